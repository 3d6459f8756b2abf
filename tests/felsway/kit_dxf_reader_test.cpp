// tests/felsway/kit_dxf_reader_test.cpp - the kit's DXF reader: damaged files refused with the line, text of both code
// rules, handles, owners, extended data, layer states, the two spaces, and the files it leaves to other back ends.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kit/kit_database.h"
#include "kit/kit_dxf_read_impl.h"
#include "kit/kit_files.h"

using namespace kit;

namespace {

/// A DXF text built pair by pair.
class Dxf {
public:
  Dxf& operator()(int code, const std::string& value) {
    text_ += std::to_string(code) + "\n" + value + "\n";
    return *this;
  }
  Dxf& operator()(int code, double value) {
    char v[64];
    snprintf(v, sizeof v, "%.12g", value);
    return (*this)(code, std::string(v));
  }
  Dxf& point(int n, double x, double y) { return (*this)(10 + n, x)(20 + n, y)(30 + n, 0.0); }
  Dxf& header(const char* version) { return (*this)(0, "SECTION")(2, "HEADER")(9, "$ACADVER")(1, version)(0, "ENDSEC"); }
  Dxf& section(const char* name) { return (*this)(0, "SECTION")(2, name); }
  Dxf& end() { return (*this)(0, "ENDSEC"); }
  Dxf& eof() { return (*this)(0, "EOF"); }
  Dxf& line(double x1, double y1, double x2, double y2) { return (*this)(0, "LINE")(8, "0").point(0, x1, y1).point(1, x2, y2); }
  std::string text() const { return text_; }

private:
  std::string text_;
};

Result<std::unique_ptr<Database>> read(const std::string& text) { return read_dxf(text, "t.dxf"); }

// A block named name holding the entities of body.
Dxf& block(Dxf& d, const char* name, const std::function<void(Dxf&)>& body) {
  d(0, "BLOCK")(8, "0")(2, name)(70, 0.0).point(0, 0, 0);
  body(d);
  return d(0, "ENDBLK")(8, "0");
}

struct Damage {
  const char* name;
  std::string text;
  const char* said;  // part of the message
  long line;         // the line the message names (0: not checked)
};

std::vector<Damage> damages() {
  std::vector<Damage> rows;
  auto add = [&](const char* name, const Dxf& d, const char* said, long line = 0) {
    rows.push_back({name, d.text(), said, line});
  };
  Dxf ok;
  ok.section("ENTITIES").line(0, 0, 1, 1).end().eof();
  // A file cut off inside an entity, and one without its EOF.
  std::string whole = ok.text();
  rows.push_back({"CutAfterGroupCode", whole.substr(0, whole.find("11\n") + 3), "cut short", 0});
  {
    Dxf d;
    d.section("ENTITIES")(0, "LINE")(8, "0");
    std::string t = d.text() + "x1\n0\n";
    rows.push_back({"CodeNotANumber", t, "a group code expected", 9});
  }
  {
    Dxf d;
    d.section("ENTITIES")(0, "LINE")(8, "0")(10, "abc")(20, 0.0).end().eof();
    add("ValueNotANumber", d, "a number expected, found \"abc\"", 9);
  }
  {
    Dxf d;
    d.section("ENTITIES")(0, "LINE")(8, "0")(2000, "x").end().eof();
    add("CodeOutOfRange", d, "group code 2000 does not exist", 9);
  }
  {
    Dxf d;
    d.section("ENTITIES")(0, "INSERT")(8, "0")(2, "NOWHERE").point(0, 0, 0).end().eof();
    add("DanglingBlockName", d, "block \"NOWHERE\", which the file does not define", 5);
  }
  {
    Dxf d;
    d.section("BLOCKS");
    block(d, "SELF", [](Dxf& b) { b(0, "INSERT")(8, "0")(2, "SELF").point(0, 1, 1); });
    d.end().eof();
    add("BlockInsertsItself", d, "inserts itself");
  }
  {
    Dxf d;
    d.section("BLOCKS");
    block(d, "A", [](Dxf& b) { b(0, "INSERT")(8, "0")(2, "B").point(0, 1, 1); });
    block(d, "B", [](Dxf& b) { b(0, "DIMENSION")(8, "0")(2, "A")(70, 0.0).point(0, 0, 0); });
    d.end().eof();
    add("BlocksInsertEachOther", d, "inserts itself");
  }
  {
    Dxf d;
    d.section("BLOCKS");
    for (int i = 0; i < 70; ++i)
      block(d, ("B" + std::to_string(i)).c_str(),
            [&](Dxf& b) { b(0, "INSERT")(8, "0")(2, "B" + std::to_string(i + 1)).point(0, 1, 0); });
    block(d, "B70", [](Dxf& b) { b.line(0, 0, 1, 0); });
    d.end().eof();
    add("NestedTooDeep", d, "nested deeper than 64");
  }
  {
    Dxf d;
    d.section("ENTITIES")(0, "LWPOLYLINE")(8, "0")(90, 1000000.0)(70, 0.0)(10, 0.0)(20, 0.0)(10, 1.0)(20, 1.0).end().eof();
    add("AbsurdVertexCount", d, "1000000 vertices announced, 2 found", 5);
  }
  {
    Dxf d;
    d.header("AC1015").section("ENTITIES")(0, "HATCH")(8, "0").point(0, 0, 0)(2, "SOLID")(70, 1.0)(71, 0.0);
    d(91, 99999.0)(92, 2.0)(72, 0.0)(73, 1.0)(93, 1.0)(10, 0.0)(20, 0.0).end().eof();
    add("AbsurdLoopCount", d, "count 99999 of group 91 is more than the entity holds");
  }
  {
    Dxf d;
    d.section("ENTITIES")(0, "VERTEX")(8, "0").point(0, 0, 0).end().eof();
    add("VertexWithoutPolyline", d, "a VERTEX that follows no POLYLINE", 5);
  }
  {
    Dxf d;
    d.section("ENTITIES")(0, "SPLINE")(8, "0")(71, 3.0)(72, 4.0)(73, 4.0)(40, 0.0)(40, 0.0)(40, 1.0)(40, 1.0);
    d.point(0, 0, 0).point(0, 1, 1).point(0, 2, 0).point(0, 3, 1).end().eof();
    add("KnotsDoNotFit", d, "knots that do not go with the control points");
  }
  return rows;
}

class KitDxfDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(KitDxfDamage, IsRefusedWithItsLine) {
  const Damage& d = GetParam();
  auto r = read(d.text);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().code, ErrorCode::BadFile) << r.error().message;
  EXPECT_NE(r.error().message.find(d.said), std::string::npos) << r.error().message;
  EXPECT_EQ(r.error().message.rfind("t.dxf: ", 0), 0u) << r.error().message;
  if (d.line) {
    EXPECT_NE(r.error().message.find("line " + std::to_string(d.line) + ":"), std::string::npos) << r.error().message;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, KitDxfDamage, ::testing::ValuesIn(damages()),
                         [](const ::testing::TestParamInfo<Damage>& i) { return std::string(i.param.name); });

// Files of other programs with a fault that leaves one object out or that the reader mends:
// the rest of the drawing is read, and the warning names the line.
struct InPart {
  const char* name;
  std::string text;
  const char* said;  // part of the warning
  long line;         // the line the warning names
  long leftOut;      // objects left out
  size_t kept;       // entities of model space
};

std::vector<InPart> inPart() {
  std::vector<InPart> rows;
  auto add = [&](const char* name, const Dxf& d, const char* said, long line, long leftOut, size_t kept) {
    rows.push_back({name, d.text(), said, line, leftOut, kept});
  };
  {
    Dxf d;
    d.section("ENTITIES").line(0, 0, 1, 1).end();
    add("NoEof", d, "before its EOF (cut short); the rest of the file is left out", 22, 1, 1);
  }
  {
    Dxf d;
    d.section("ENTITIES").line(0, 0, 1, 1).line(1, 1, 2, 2);
    std::string t = d.text() + "x1\n0\n";
    rows.push_back({"CodeNotANumberAfterALine", t, "a group code expected", 37, 1, 1});
  }
  {
    Dxf d;
    d.header("AC1015").section("TABLES")(0, "TABLE")(2, "BLOCK_RECORD")(5, "1");
    d(0, "BLOCK_RECORD")(5, "1F")(2, "*Model_Space")(0, "ENDTAB").end();
    d.section("ENTITIES")(0, "LINE")(5, "30")(330, "77")(8, "0").point(0, 0, 0).point(1, 1, 1).end().eof();
    add("DanglingOwnerHandle", d, "owner handle 77 names no block (placed in its space)", 35, 0, 1);
  }
  {
    Dxf d;
    d.section("TABLES")(0, "TABLE")(2, "LTYPE")(0, "LTYPE")(2, "DASH")(70, 0.0)(3, "")(72, 65.0)(73, 5.0)(40, 1.0);
    d(49, 0.5)(49, -0.5)(0, "ENDTAB").end().section("ENTITIES").line(0, 0, 1, 1).end().eof();
    add("DashCountAnnounced", d, "5 dashes announced, 2 found (the dashes found kept)", 9, 0, 1);
  }
  {
    Dxf d;
    d.section("ENTITIES")(0, "POLYLINE")(8, "0")(66, 1.0)(0, "VERTEX")(8, "0").point(0, 0, 0);
    d.line(0, 0, 1, 1).end().eof();
    add("PolylineWithoutSeqend", d, "a POLYLINE without SEQEND (ended here)", 5, 0, 2);
  }
  {
    Dxf d;
    d.header("AC1015").section("ENTITIES")(0, "LINE")(5, "40")(8, "0").point(0, 0, 0).point(1, 1, 1);
    d(0, "LINE")(5, "40")(8, "0").point(0, 0, 0).point(1, 1, 1).end().eof();
    add("HandleGivenTwice", d, "is given to two objects", 0, 0, 2);
  }
  {
    Dxf d;
    d.section("BLOCKS");
    block(d, "TWICE", [](Dxf& b) { b.line(0, 0, 1, 0); });
    block(d, "TWICE", [](Dxf& b) { b.line(0, 0, 2, 0); });
    d.end().section("ENTITIES")(0, "INSERT")(8, "0")(2, "TWICE").point(0, 0, 0).end().eof();
    add("BlockDefinedTwice", d, "block \"TWICE\" is defined twice (the second definition left out)", 39, 1, 1);
  }
  {
    // An ENDSEC without its SECTION (six files of other programs).
    Dxf d;
    d.section("ENTITIES").line(0, 0, 1, 1).end().end().eof();
    add("EndsecWithoutSection", d, "\"ENDSEC\" outside a section, passed over", 23, 0, 1);
  }
  {
    // An arc of radius 0 holds no curve: left out, the line beside it kept.
    Dxf d;
    d.section("ENTITIES")(0, "ARC")(8, "0").point(0, 1, 1)(40, 0.0)(50, 0.0)(51, 90.0).line(0, 0, 1, 1).end().eof();
    add("ArcOfRadiusZero", d, "ARC: radius 0", 5, 1, 1);
  }
  {
    // A value not a number in one entity leaves that entity out.
    Dxf d;
    d.section("ENTITIES").line(5, 5, 6, 6)(0, "LINE")(8, "0")(10, "abc")(20, 0.0).line(0, 0, 1, 1).end().eof();
    add("ValueNotANumberBesideLines", d, "a number expected, found \"abc\"", 25, 1, 2);
  }
  {
    Dxf d;
    d.section("ENTITIES")(0, "INSERT")(8, "0")(2, "NOWHERE").point(0, 0, 0).line(0, 0, 1, 1).end().eof();
    add("DanglingBlockNameBesideALine", d, "which the file does not define (left out)", 5, 1, 1);
  }
  return rows;
}

class KitDxfInPart : public ::testing::TestWithParam<InPart> {};

TEST_P(KitDxfInPart, KeepsTheRestAndNamesTheLine) {
  const InPart& row = GetParam();
  auto r = read(row.text);
  ASSERT_TRUE(r.ok()) << r.error().message;
  Database& db = *r.value();
  std::string all;
  bool found = false;
  for (const std::string& w : db.header.readWarnings) {
    all += w + "\n";
    if (w.find(row.said) == std::string::npos) continue;
    found = true;
    EXPECT_EQ(w.rfind("t.dxf: ", 0), 0u) << w;
    if (row.line) {
      EXPECT_NE(w.find("line " + std::to_string(row.line) + ":"), std::string::npos) << w;
    }
  }
  EXPECT_TRUE(found) << all;
  EXPECT_EQ(db.header.readLeftOut, row.leftOut) << all;
  EXPECT_EQ(db.get<BlockTableRecord>(db.modelSpace())->entities.size(), row.kept) << all;
}

INSTANTIATE_TEST_SUITE_P(Files, KitDxfInPart, ::testing::ValuesIn(inPart()),
                         [](const ::testing::TestParamInfo<InPart>& i) { return std::string(i.param.name); });

TEST(KitDxfRead, ValuesOfOtherProgramsAsTheyMeanThem) {
  // libdxfrw names the dimension style's text style in group 340; a decimal comma; an ellipse
  // whose ratio is above 1 (the axis given is the minor one).
  Dxf d;
  d.header("AC1015").section("TABLES");
  d(0, "TABLE")(2, "STYLE")(5, "3")(0, "STYLE")(5, "40")(2, "ISO")(70, 0.0)(40, 0.0)(41, 1.0)(3, "iso.shx")(0, "ENDTAB");
  d(0, "TABLE")(2, "DIMSTYLE")(5, "A")(0, "DIMSTYLE")(105, "41")(2, "Norm")(70, 0.0)(340, "ISO")(0, "ENDTAB").end();
  d.section("ENTITIES")(0, "LINE")(8, "0")(10, "1,5")(20, "-2,25")(30, "0")(11, 3.0)(21, 4.0)(31, 0.0);
  d(0, "ELLIPSE")(8, "0").point(0, 10, 10)(11, 0.0)(21, 2.0)(31, 0.0)(40, 2.5)(41, 0.0)(42, 3.14159265358979);
  d.end().eof();
  auto r = read(d.text());
  ASSERT_TRUE(r.ok()) << r.error().message;
  Database& db = *r.value();
  EXPECT_TRUE(db.header.readWarnings.empty()) << db.header.readWarnings.front();
  const DimStyleTableRecord* ds = db.get<DimStyleTableRecord>(db.findRecord(db.dimStyleTable(), "Norm"));
  ASSERT_NE(ds, nullptr);
  const TextStyleTableRecord* ts = db.get<TextStyleTableRecord>(ds->vars.dimtxsty);
  ASSERT_NE(ts, nullptr);
  EXPECT_EQ(ts->name(), "ISO");
  const BlockTableRecord* ms = db.get<BlockTableRecord>(db.modelSpace());
  ASSERT_EQ(ms->entities.size(), 2u);
  const Line* l = db.get<Line>(ms->entities[0]);
  EXPECT_DOUBLE_EQ(l->start.x, 1.5);
  EXPECT_DOUBLE_EQ(l->start.y, -2.25);
  // The file's curve: centre + (0, 2) cos t + 2.5 (-2, 0) sin t for t from 0 to pi.
  const Ellipse* e = db.get<Ellipse>(ms->entities[1]);
  ASSERT_NE(e, nullptr);
  EXPECT_LE(e->ratio, 1.0);
  for (double t = 0; t <= 3.14159265358979; t += 0.3) {
    Point3 want(10 - 5 * std::sin(t), 10 + 2 * std::cos(t), 0);
    Point3 got = e->pointAtParam(t - 3.14159265358979 / 2);
    EXPECT_NEAR(got.x, want.x, 1e-9) << t;
    EXPECT_NEAR(got.y, want.y, 1e-9) << t;
  }
  EXPECT_NEAR(e->startParam, -3.14159265358979 / 2, 1e-12);
  EXPECT_NEAR(e->endParam, 3.14159265358979 / 2, 1e-12);
}

// A coordinate in every form files write it arrives as the standard library reads it, bit for
// bit (the sign of a zero too); a decimal comma as the decimal point.
TEST(KitDxfRead, NumbersAsTheStandardLibraryReadsThem) {
  struct Row {
    const char* written;
    const char* meant;
  } rows[] = {
      {"8443.8", "8443.8"},   {"-0.0", "-0.0"},         {"0.0", "0.0"},
      {"90", "90"},           {"+1.5", "1.5"},          {" 2.5", "2.5"},
      {"2.5 ", "2.5"},        {"0012.50", "12.5"},      {"1e3", "1e3"},
      {".5", ".5"},           {"5.", "5"},              {"-.25", "-.25"},
      {"0.1", "0.1"},         {"123456789012345", "123456789012345"},
      {"1234567890123456", "1234567890123456"},         {"-12.0000000000001", "-12.0000000000001"},
      {"-1.00000000000001", "-1.00000000000001"},       {"99999.99999", "99999.99999"},
      {"1,5", "1.5"},         {"-0,125", "-0.125"},
  };
  for (const Row& r : rows) {
    // Codes right-aligned as drawing programs write them.
    const std::string text = Dxf().header("AC1015").section("ENTITIES").text() +
                             "  0\nLINE\n  8\n0\n 10\n" + r.written + "\n 20\n1.0\n 30\n0.0\n 11\n2.0\n 21\n3.0\n 31\n0.0\n" +
                             Dxf().end().eof().text();
    auto got = read(text);
    ASSERT_TRUE(got.ok()) << r.written << ": " << got.error().message;
    Database& db = *got.value();
    const BlockTableRecord* ms = db.get<BlockTableRecord>(db.modelSpace());
    ASSERT_EQ(ms->entities.size(), 1u) << r.written;
    const double x = db.get<Line>(ms->entities[0])->start.x, want = std::strtod(r.meant, nullptr);
    EXPECT_EQ(std::memcmp(&x, &want, sizeof x), 0) << r.written << ": " << x << " for " << want;
  }
}

TEST(KitDxfRead, FilesOfOtherBackEndsAreNotRead) {
  struct Row {
    std::string head;
    ErrorCode code;
    const char* said;
  } rows[] = {
      {std::string("AC1015\0\0\0\0\0\0", 12), ErrorCode::BadFile, "cut short"},  // to the DWG back end: too short
      {std::string("AutoCAD Binary DXF\r\n\x1a\0", 22), ErrorCode::NotSupported, "binary DXF"},
      {"%PDF-1.4", ErrorCode::BadFile, "neither a DXF nor a DWG file"},
  };
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kit_read_XXXXXX";
  char* name = pattern.data();
  int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  close(fd);
  for (const Row& row : rows) {
    // The first 24 bytes of such a file: its head and zeros.
    std::string head = row.head;
    head.resize(24, '\0');
    FILE* f = fopen(name, "wb");
    ASSERT_NE(f, nullptr);
    fwrite(head.data(), 1, head.size(), f);
    fclose(f);
    auto r = read_file(name);
    ASSERT_FALSE(r.ok()) << row.said;
    EXPECT_EQ(r.error().code, row.code) << r.error().message;
    EXPECT_NE(r.error().message.find(row.said), std::string::npos) << r.error().message;
  }
  unlink(name);
  // A version the kit does not read yet.
  Dxf d;
  d.header("AC1040").eof();
  auto r = read(d.text());
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().code, ErrorCode::NotSupported);
  EXPECT_NE(r.error().message.find("AC1040"), std::string::npos);
}

TEST(KitDxfRead, TextsByTheFilesCodeRule) {
  // Before 2007 code page 1252 and "\U+" escapes; from 2007 on UTF-8 (and the escapes).
  struct Row {
    const char* version;
    std::string raw;
    std::string want;
  } rows[] = {
      {"AC1009", "Caf\xE9 \x80", "Caf\xC3\xA9 \xE2\x82\xAC"},
      {"AC1015", "\\U+03A9m", "\xCE\xA9m"},
      {"AC1021", "Caf\xC3\xA9 \\U+03A9", "Caf\xC3\xA9 \xCE\xA9"},
      {"AC1032", "bad \xC3", "bad \xEF\xBF\xBD"},
  };
  for (const Row& row : rows) {
    Dxf d;
    d.header(row.version).section("ENTITIES")(0, "TEXT")(8, "0").point(0, 1, 2)(40, 2.5)(1, row.raw).end().eof();
    auto r = read(d.text());
    ASSERT_TRUE(r.ok()) << r.error().message;
    Database& db = *r.value();
    const BlockTableRecord* ms = db.get<BlockTableRecord>(db.modelSpace());
    ASSERT_EQ(ms->entities.size(), 1u);
    EXPECT_EQ(db.get<Text>(ms->entities[0])->text, row.want) << row.version;
    EXPECT_EQ(db.header.fileVersion, row.version);
  }
}

// Entities name their layers as the file writes them: a name met again is the same layer, and
// one whose bytes spell another layer's decoded name is a layer of its own (its bytes read by
// the code page).
TEST(KitDxfRead, LayersOfTheNamesAsWritten) {
  Dxf d;
  d.header("AC1015").section("ENTITIES");
  for (const char* layer : {"PARTS", "\\U+03A9m", "PARTS", "\xCE\xA9m", "\\U+03A9m", "0"}) d(0, "LINE")(8, layer).point(0, 0, 0).point(1, 1, 1);
  d.end().eof();
  auto r = read(d.text());
  ASSERT_TRUE(r.ok()) << r.error().message;
  Database& db = *r.value();
  const BlockTableRecord* ms = db.get<BlockTableRecord>(db.modelSpace());
  ASSERT_EQ(ms->entities.size(), 6u);
  std::vector<std::string> names;
  for (Id e : ms->entities) names.push_back(db.get<LayerTableRecord>(db.get<Line>(e)->layer)->name());
  const std::vector<std::string> want = {"PARTS", "\xCE\xA9m", "PARTS", "\xC3\x8E\xC2\xA9m", "\xCE\xA9m", "0"};
  EXPECT_EQ(names, want);
  EXPECT_EQ(db.get<Line>(ms->entities[0])->layer, db.get<Line>(ms->entities[2])->layer);
  EXPECT_NE(db.get<Line>(ms->entities[1])->layer, db.get<Line>(ms->entities[3])->layer);
}

TEST(KitDxfRead, HandlesOwnersExtendedDataAndLayerStates) {
  Dxf d;
  d.header("AC1015").section("TABLES");
  d(0, "TABLE")(2, "LAYER")(5, "2");
  d(0, "LAYER")(5, "10")(2, "OFF")(70, 0.0)(62, -3.0)(6, "DASHED");
  d(0, "LAYER")(5, "11")(2, "FROZEN")(70, 1.0)(62, 4.0);
  d(0, "LAYER")(5, "12")(2, "NEWVP")(70, 2.0)(62, 5.0);
  d(0, "LAYER")(5, "13")(2, "LOCKED")(70, 4.0)(62, 6.0)(0, "ENDTAB");
  d(0, "TABLE")(2, "LTYPE")(5, "5")(0, "LTYPE")(5, "14")(2, "DASHED")(70, 0.0)(3, "__ __")(72, 65.0)(73, 2.0)(40, 0.75);
  d(49, 0.5)(49, -0.25)(0, "ENDTAB");
  d(0, "TABLE")(2, "BLOCK_RECORD")(5, "1")(0, "BLOCK_RECORD")(5, "1F")(2, "*Model_Space");
  // A handle far beyond the file's size is kept under another number and still found.
  d(0, "BLOCK_RECORD")(5, "FFFFFF0")(2, "*Paper_Space")(0, "ENDTAB").end();
  d.section("ENTITIES");
  d(0, "LINE")(5, "2F")(330, "1F")(8, "OFF").point(0, 0, 0).point(1, 1, 1)(1001, "APP")(1000, "hello")(1070, 7.0);
  d(1010, 1.0)(1020, 2.0)(1030, 3.0)(1040, 0.5);
  d(0, "CIRCLE")(5, "30")(330, "FFFFFF0")(67, 1.0)(8, "NEW").point(0, 5, 5)(40, 2.0).end().eof();
  auto r = read(d.text());
  ASSERT_TRUE(r.ok()) << r.error().message;
  Database& db = *r.value();
  const Line* l = db.get<Line>(Id(0x2F));
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->owner(), db.modelSpace());
  ASSERT_EQ(l->xdata().size(), 1u);
  const XdataGroup& g = l->xdata()[0];
  EXPECT_EQ(g.application, "APP");
  ASSERT_EQ(g.items.size(), 4u);
  EXPECT_EQ(*g.items[0].text(), "hello");
  EXPECT_EQ(g.items[1].integer(), 7);
  EXPECT_TRUE(g.items[2].point() == Point3(1, 2, 3));
  EXPECT_DOUBLE_EQ(g.items[3].real(), 0.5);
  // The paper-space circle lies in the paper space, on a layer the file used without listing it.
  const BlockTableRecord* ps = db.get<BlockTableRecord>(db.paperSpace());
  ASSERT_EQ(ps->entities.size(), 1u);
  const Circle* c = db.get<Circle>(ps->entities[0]);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(db.get<LayerTableRecord>(c->layer)->name(), "NEW");
  struct State {
    const char* layer;
    bool off, frozen, newViewports, locked;
    int colour;
  } states[] = {{"OFF", true, false, false, false, 3},
                {"FROZEN", false, true, false, false, 4},
                {"NEWVP", false, false, true, false, 5},
                {"LOCKED", false, false, false, true, 6}};
  for (const State& s : states) {
    const LayerTableRecord* layer = db.get<LayerTableRecord>(db.findRecord(db.layerTable(), s.layer));
    ASSERT_NE(layer, nullptr) << s.layer;
    EXPECT_EQ(layer->off, s.off) << s.layer;
    EXPECT_EQ(layer->frozen, s.frozen) << s.layer;
    EXPECT_EQ(layer->frozenInNewViewports, s.newViewports) << s.layer;
    EXPECT_EQ(layer->locked, s.locked) << s.layer;
    EXPECT_EQ(layer->color.colorIndex(), s.colour) << s.layer;
  }
  const LayerTableRecord* off = db.get<LayerTableRecord>(db.findRecord(db.layerTable(), "off"));
  const LinetypeTableRecord* dashed = db.get<LinetypeTableRecord>(off->linetype);
  ASSERT_NE(dashed, nullptr);
  EXPECT_EQ(dashed->name(), "DASHED");
  EXPECT_EQ(dashed->dashes, (std::vector<double>{0.5, -0.25}));
}

TEST(KitDxfRead, R12SpacesSequencesAndPlanes) {
  Dxf d;
  d.section("BLOCKS");
  block(d, "$MODEL_SPACE", [](Dxf&) {});
  block(d, "PART", [](Dxf& b) { b.line(0, 0, 1, 0); });
  d.end().section("ENTITIES");
  d(0, "POLYLINE")(8, "0")(66, 1.0)(70, 1.0).point(0, 0, 0);
  d(0, "VERTEX")(8, "0").point(0, 0, 0)(42, 1.0);
  d(0, "VERTEX")(8, "0").point(0, 2, 0);
  d(0, "SEQEND")(8, "0");
  d(0, "INSERT")(8, "0")(66, 1.0)(2, "PART").point(0, 5, 5)(41, 2.0);
  d(0, "ATTRIB")(8, "0").point(0, 5, 4)(40, 1.0)(1, "V")(2, "TAG")(70, 0.0)(0, "SEQEND")(8, "0");
  // An arc whose normal points down: its ends in world coordinates mirror x.
  d(0, "ARC")(8, "0").point(0, 10, 0)(40, 2.0)(50, 0.0)(51, 90.0)(210, 0.0)(220, 0.0)(230, -1.0);
  d.end().eof();
  auto r = read(d.text());
  ASSERT_TRUE(r.ok()) << r.error().message;
  Database& db = *r.value();
  const BlockTableRecord* ms = db.get<BlockTableRecord>(db.modelSpace());
  EXPECT_EQ(ms->name(), "*Model_Space");
  ASSERT_EQ(ms->entities.size(), 3u);
  const Polyline2d* p = db.get<Polyline2d>(ms->entities[0]);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->closed);
  ASSERT_EQ(p->vertices.size(), 2u);
  EXPECT_DOUBLE_EQ(db.get<Vertex2d>(p->vertices[0])->bulge, 1.0);
  EXPECT_NE(db.get<SequenceEnd>(p->sequenceEnd), nullptr);
  const BlockReference* br = db.get<BlockReference>(ms->entities[1]);
  ASSERT_NE(br, nullptr);
  EXPECT_EQ(db.get<BlockTableRecord>(br->block)->name(), "PART");
  EXPECT_TRUE(br->scale == Vector3(2, 1, 1));
  ASSERT_EQ(br->attributes.size(), 1u);
  EXPECT_EQ(db.get<Attribute>(br->attributes[0])->tag, "TAG");
  const Arc* a = db.get<Arc>(ms->entities[2]);
  ASSERT_NE(a, nullptr);
  EXPECT_NEAR(a->centerWcs().x, -10, 1e-12);
  EXPECT_NEAR(a->startPoint().x, -12, 1e-12);
  EXPECT_NEAR(a->endPoint().y, 2, 1e-12);
}

}  // namespace

// The group pairs as the reader takes them: line ends of both kinds, codes right-aligned in
// three columns and written otherwise, values short and long (a short one is looked for its
// end a word at a time, a long one differently), empty values, comments, and the last line
// without its end; each pair with its value and the line of its code.
TEST(KitDxfPairs, EveryLineEndAndLengthGivesThePairItHolds) {
  struct Want {
    int code;
    std::string value;
    long line;
  };
  const std::string longValue(60, 'x');
  struct Row {
    const char* name;
    std::string text;
    std::vector<Want> pairs;
    bool damaged;
  } rows[] = {
      {"LineFeeds", "  0\nLINE\n 10\n1.5\n", {{0, "LINE", 1}, {10, "1.5", 3}}, false},
      {"CarriageReturns", "  0\r\nLINE\r\n  8\r\n\r\n", {{0, "LINE", 1}, {8, "", 3}}, false},
      {"LongValues", "  1\n" + longValue + "\n  1\n" + longValue + "\r\n", {{1, longValue, 1}, {1, longValue, 3}}, false},
      {"EdgesOfTheScans", "  1\n" + std::string(24, 'a') + "\n  1\n" + std::string(23, 'b') + "\r\n  1\n1234567\n  1\n12345678\n  1\n\n",
       {{1, std::string(24, 'a'), 1}, {1, std::string(23, 'b'), 3}, {1, "1234567", 5}, {1, "12345678", 7}, {1, "", 9}},
       false},
      {"Comments", "999\nnote\n  0\nEOF\n999\n" + longValue + "\n  5\nA\n", {{0, "EOF", 3}, {5, "A", 7}}, false},
      {"LastLineWithoutItsEnd", "  0\nEOF", {{0, "EOF", 1}}, false},
      {"CodesRightAligned", "  0\nLINE\n  5\n1A2\n330\n1F\n100\nAcDbEntity\n 10\n8443.8\n1001\nACAD\n  0\nEOF\n",
       {{0, "LINE", 1}, {5, "1A2", 3}, {330, "1F", 5}, {100, "AcDbEntity", 7}, {10, "8443.8", 9}, {1001, "ACAD", 11}, {0, "EOF", 13}},
       false},
      {"CodesOfOtherShapes", "0\nA\n   0\nB\n 0 \nC\n 0\t\nD\n1001\nE\n  1\r\nF\n  0\nEOF\n",
       {{0, "A", 1}, {0, "B", 3}, {0, "C", 5}, {0, "D", 7}, {1001, "E", 9}, {1, "F", 11}, {0, "EOF", 13}},
       false},
      {"ValuesAtTheEdgesOfTheWords",
       "  1\n" + std::string(7, 'a') + "\n  1\n" + std::string(8, 'b') + "\n  1\n" + std::string(15, 'c') + "\n  1\n" +
           std::string(16, 'd') + "\n  1\n" + std::string(14, 'e') + "\r\n  1\n" + std::string(15, 'f') + "\r\n  1\n\r\n  0\nEOF\n",
       {{1, std::string(7, 'a'), 1}, {1, std::string(8, 'b'), 3}, {1, std::string(15, 'c'), 5}, {1, std::string(16, 'd'), 7},
        {1, std::string(14, 'e'), 9}, {1, std::string(15, 'f'), 11}, {1, "", 13}, {0, "EOF", 15}},
       false},
      {"DamagedRightAlignedCode", "  0\nLINE\n 1x\n" + longValue + "\n", {{0, "LINE", 1}}, true},
      {"CutAfterTheCode", "  0\nLINE\n 10\n", {{0, "LINE", 1}}, true},
  };
  for (const Row& r : rows) {
    kit::dxfread::Pairs pairs(r.text);
    kit::dxfread::Pair p;
    std::vector<Want> got;
    while (pairs.next(p)) got.push_back({p.code, std::string(p.value), p.line});
    ASSERT_EQ(got.size(), r.pairs.size()) << r.name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].code, r.pairs[i].code) << r.name << " " << i;
      EXPECT_EQ(got[i].value, r.pairs[i].value) << r.name << " " << i;
      EXPECT_EQ(got[i].line, r.pairs[i].line) << r.name << " " << i;
    }
    EXPECT_EQ(!pairs.error.empty(), r.damaged) << r.name << ": " << pairs.error;
  }
}

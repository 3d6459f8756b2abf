// tests/felsway/dxf_import_test.cpp - DXF R12 files, hand-written and written by ezdxf, converted by the real felsway
// (-dxf12in); the script's geometry is rebuilt and compared with what the file holds.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "felsway_testing.h"
#include "iges_testing.h"

using namespace felsway_testing;
using namespace iges_testing;

namespace {

/// A DXF text built pair by pair.
class Dxf {
public:
  Dxf& operator()(int code, const std::string& value) {
    char c[16];
    snprintf(c, sizeof c, "%3d", code);
    text_ += std::string(c) + "\n" + value + "\n";
    return *this;
  }
  Dxf& operator()(int code, double value) {
    char v[64];
    snprintf(v, sizeof v, "%.10g", value);
    return (*this)(code, std::string(v));
  }
  Dxf& point(int n, double x, double y) { return (*this)(10 + n, x)(20 + n, y)(30 + n, 0.0); }
  Dxf& section(const char* name) { return (*this)(0, "SECTION")(2, name); }
  Dxf& end() { return (*this)(0, "ENDSEC"); }
  Dxf& entity(const char* name, const char* layer = "0") { return (*this)(0, name)(8, layer); }
  Dxf& eof() { return (*this)(0, "EOF"); }
  const std::string& text() const { return text_; }

private:
  std::string text_;
};

// The tables every hand-written file here uses: layers 0 and WALLS (colour 3, line type
// DASHED), the line types CONTINUOUS and DASHED.
Dxf& tables(Dxf& d) {
  d.section("TABLES");
  d(0, "TABLE")(2, "LTYPE")(70, 2);
  d(0, "LTYPE")(2, "CONTINUOUS")(70, 0)(3, "Solid")(72, 65)(73, 0)(40, 0.0);
  d(0, "LTYPE")(2, "DASHED")(70, 0)(3, "__ __")(72, 65)(73, 2)(40, 0.75)(49, 0.5)(49, -0.25);
  d(0, "ENDTAB");
  d(0, "TABLE")(2, "LAYER")(70, 2);
  d(0, "LAYER")(2, "0")(70, 0)(62, 7)(6, "CONTINUOUS");
  d(0, "LAYER")(2, "WALLS")(70, 0)(62, -3)(6, "DASHED");
  d(0, "ENDTAB");
  return d.end();
}

struct Circle3 {
  double cx = 0, cy = 0, r = 0;
};

// The circle through three points.
Circle3 through(const std::pair<double, double>& a, const std::pair<double, double>& b,
                const std::pair<double, double>& c) {
  double ax = a.first, ay = a.second, bx = b.first, by = b.second, cx = c.first, cy = c.second;
  double d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
  Circle3 o;
  if (std::fabs(d) < 1e-12) return o;
  double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  o.cx = (a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by)) / d;
  o.cy = (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / d;
  o.r = std::hypot(ax - o.cx, ay - o.cy);
  return o;
}

double angleOf(const Circle3& c, const std::pair<double, double>& p) {
  double a = std::atan2(p.second - c.cy, p.first - c.cx) * 180 / M_PI;
  return a < 0 ? a + 360 : a;
}

bool sameLine(const Element& e, double x1, double y1, double x2, double y2, double t = 1e-6) {
  return (nearPoint(e.points[0], x1, y1, t) && nearPoint(e.points[1], x2, y2, t)) ||
         (nearPoint(e.points[0], x2, y2, t) && nearPoint(e.points[1], x1, y1, t));
}

class DxfImport : public ::testing::Test {
protected:
  TempDir dir;
  std::string extra = "TR_UNIT mm\n";
  RunResult run;
  std::string script;
  std::string protocol;

  Script convert(const std::string& dxf) {
    std::string config = writeConfig(dir, extra);
    writeFile(dir / "in.dxf", dxf);
    run = runFelsway({"-dxf12in", dir / "in.dxf", dir / "out.aql", config});
    script = readFile(dir / "out.aql");
    protocol = readFile(dir / "dxf2drw_in_1.pro");
    return Script(script);
  }
  std::string messages() const { return run.out + protocol; }
};

TEST_F(DxfImport, GeometryTextsAndPolylinesAreRebuilt) {
  Dxf d;
  tables(d).section("ENTITIES");
  d.entity("LINE", "WALLS").point(0, 1, 2).point(1, 11, 2);
  d.entity("CIRCLE").point(0, -20, 0)(40, 5.0);
  d.entity("ARC").point(0, 1, 1)(40, 2.0)(50, 0.0)(51, 90.0);
  d.entity("POINT").point(0, 3, 4);
  d.entity("TEXT").point(0, 4, 6)(40, 2.5)(1, "Hello")(50, 0.0);
  // An open polyline whose middle segment is a half circle (bulge 1).
  d.entity("POLYLINE")(66, 1)(70, 0);
  d.entity("VERTEX").point(0, 0, 20)(42, 0.0);
  d.entity("VERTEX").point(0, 10, 20)(42, 1.0);
  d.entity("VERTEX").point(0, 10, 30)(42, 0.0);
  d.entity("SEQEND");
  d.entity("SOLID").point(0, 50, 0).point(1, 60, 0).point(2, 50, 10).point(3, 60, 10);
  d.end().eof();
  Script s = convert(d.text());
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_TRUE(s.unknown.empty()) << s.unknown[0];
  auto lines = s.ofKind("line");
  ASSERT_GE(lines.size(), 2u) << script;
  EXPECT_TRUE(sameLine(*lines[0], 1, 2, 11, 2)) << script;
  EXPECT_TRUE(sameLine(*lines[1], 0, 20, 10, 20)) << script;
  auto circles = s.ofKind("circle");
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_TRUE(nearPoint(circles[0]->points[0], -20, 0));
  EXPECT_DOUBLE_EQ(circles[0]->radius, 5);
  auto arcs = s.ofKind("arc");
  ASSERT_EQ(arcs.size(), 2u) << script;
  EXPECT_TRUE(nearPoint(arcs[0]->points[0], 3, 1) && nearPoint(arcs[0]->points[2], 1, 3)) << script;
  Circle3 half = through(arcs[1]->points[0], arcs[1]->points[1], arcs[1]->points[2]);
  EXPECT_NEAR(half.cx, 10, 1e-6);
  EXPECT_NEAR(half.cy, 25, 1e-6);
  EXPECT_NEAR(half.r, 5, 1e-6);
  auto texts = s.ofKind("text");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->text, "Hello");
  EXPECT_TRUE(nearPoint(texts[0]->points[0], 4, 6));
  EXPECT_DOUBLE_EQ(texts[0]->radius, 2.5);
  // The solid is a filled plane of its four corners in file order.
  ASSERT_EQ(s.ofKind("plane").size(), 1u) << script;
  EXPECT_EQ(s.ofKind("plane")[0]->name, "hatch_no");
  // The point (without a colour group: its layer's colour), the layers under their own names
  // with their colours, the dashed line type as the drawing's dashed type 1.
  EXPECT_NE(script.find("=ZVCreatePointRelative(E1,3,4,0,{7},{})"), std::string::npos) << script;
  EXPECT_NE(script.find("=ZVCreateLayer(\"WALLS\", \"inactive\", {3})"), std::string::npos) << script;
  EXPECT_NE(script.find("ZVCreateLine(MZ,{\"1\" 0.5}"), std::string::npos) << script;
}

TEST_F(DxfImport, CarriageReturnsAndLongLinesReadAlike) {
  Dxf d;
  std::string longText(600, 'x');
  d.section("ENTITIES");
  d.entity("TEXT").point(0, 0, 0)(40, 1.0)(1, longText);
  d.entity("LINE").point(0, 0, 0).point(1, 5, 5);
  d.end().eof();
  Script lf = convert(d.text());
  ASSERT_EQ(run.code, 0) << run.out;
  std::string crlf;
  for (char c : d.text()) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  Script withCr = convert(crlf);
  ASSERT_EQ(run.code, 0) << run.out;
  for (const Script* s : {&lf, &withCr}) {
    ASSERT_EQ(s->ofKind("text").size(), 1u) << script;
    EXPECT_EQ(s->ofKind("text")[0]->text.size(), 600u);  // the value line is read whole
    ASSERT_EQ(s->ofKind("line").size(), 1u);              // and the next pair is not shifted
    EXPECT_TRUE(sameLine(*s->ofKind("line")[0], 0, 0, 5, 5));
  }
  EXPECT_NE(messages().find("(972)"), std::string::npos);  // no HEADER: read from the start
}

TEST_F(DxfImport, InsertsPlaceTheirBlockScaledRotatedMirroredAndInArrays) {
  Dxf d;
  d.section("BLOCKS");
  d(0, "BLOCK")(8, "0")(2, "PIN")(70, 0).point(0, 1, 0);  // base point (1, 0)
  d.entity("LINE").point(0, 1, 0).point(1, 3, 0);
  d(0, "ENDBLK")(8, "0");
  d.end();
  d.section("ENTITIES");
  d.entity("INSERT")(2, "PIN").point(0, 10, 10)(41, 2.0)(42, 2.0)(43, 2.0)(50, 90.0);  // scaled, rotated
  d.entity("INSERT")(2, "PIN").point(0, -10, 0)(41, -1.0)(42, 1.0)(43, 1.0);           // mirrored in x
  d.entity("INSERT")(2, "PIN").point(0, 0, -10)(70, 2)(71, 2)(44, 10.0)(45, 5.0);      // a 2 x 2 array
  d.end().eof();
  Script s = convert(d.text());
  ASSERT_EQ(run.code, 0) << run.out;
  auto lines = s.ofKind("line");
  ASSERT_EQ(lines.size(), 6u) << script;
  EXPECT_TRUE(sameLine(*lines[0], 10, 10, 10, 14)) << script;
  EXPECT_TRUE(sameLine(*lines[1], -10, 0, -12, 0)) << script;
  const double array[4][2] = {{0, -10}, {0, -5}, {10, -10}, {10, -5}};  // columns, rows running fastest
  for (int k = 0; k < 4; ++k)
    EXPECT_TRUE(sameLine(*lines[2 + k], array[k][0], array[k][1], array[k][0] + 2, array[k][1])) << k << script;
  EXPECT_EQ(s.ofKind("group").size(), 6u);
}

// With library models an insert of a named block calls the block's model; an anonymous block
// (flag 1) is dissolved into the drawing all the same.
TEST_F(DxfImport, AnonymousBlocksAreDissolvedEvenWithLibraryModels) {
  extra += "TR_USER neu\n";
  Dxf d;
  d.section("BLOCKS");
  d(0, "BLOCK")(8, "0")(2, "PIN")(70, 0).point(0, 0, 0);
  d.entity("LINE").point(0, 0, 0).point(1, 2, 0);
  d(0, "ENDBLK")(8, "0");
  d(0, "BLOCK")(8, "0")(2, "*U1")(70, 1).point(0, 0, 0);
  d.entity("LINE").point(0, 0, 0).point(1, 0, 5);
  d(0, "ENDBLK")(8, "0");
  d.end();
  d.section("ENTITIES");
  d.entity("INSERT")(2, "PIN").point(0, 10, 10);
  d.entity("INSERT")(2, "*U1").point(0, 20, 20);
  d.end().eof();
  Script s = convert(d.text());
  ASSERT_EQ(run.code, 0) << run.out;
  auto instances = s.ofKind("instance");
  ASSERT_EQ(instances.size(), 1u) << script;
  EXPECT_EQ(instances[0]->name, "PIN");
  bool dissolved = false;
  for (const Element* l : s.ofKind("line")) dissolved = dissolved || sameLine(*l, 20, 20, 20, 25);
  EXPECT_TRUE(dissolved) << script;
  EXPECT_EQ(script.find("input_new(true,\"*U1\")"), std::string::npos) << script;
}

TEST_F(DxfImport, AttributesAndBlocksInsideBlocks) {
  Dxf d;
  d.section("BLOCKS");
  d(0, "BLOCK")(8, "0")(2, "INNER")(70, 0).point(0, 0, 0);
  d.entity("CIRCLE").point(0, 0, 0)(40, 1.0);
  d.entity("ATTDEF").point(0, 0, 2)(40, 1.0)(1, "default")(2, "TAG")(3, "prompt")(70, 0);
  d(0, "ENDBLK")(8, "0");
  d(0, "BLOCK")(8, "0")(2, "OUTER")(70, 0).point(0, 0, 0);
  d.entity("INSERT")(2, "INNER").point(0, 5, 0);
  d(0, "ENDBLK")(8, "0");
  d.end();
  d.section("ENTITIES");
  d.entity("INSERT")(66, 1)(2, "OUTER").point(0, 100, 0);
  d.entity("ATTRIB").point(0, 105, 2)(40, 1.0)(1, "M8")(2, "TAG")(70, 0);
  d.entity("SEQEND");
  d.end().eof();
  Script s = convert(d.text());
  ASSERT_EQ(run.code, 0) << run.out;
  auto circles = s.ofKind("circle");
  ASSERT_EQ(circles.size(), 1u) << script;
  EXPECT_TRUE(nearPoint(circles[0]->points[0], 105, 0)) << script;
  auto texts = s.ofKind("text");
  ASSERT_EQ(texts.size(), 1u) << script;  // the attribute, not its definition
  EXPECT_EQ(texts[0]->text, "M8");
}

TEST_F(DxfImport, FilesWrittenByEzdxfAreRebuilt) {
  if (!exists("/usr/bin/python3")) GTEST_SKIP() << "no system python";
  const char* source = getenv("WENDRA_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  std::string maker = std::string(source) + "/tests/felsway/judges/make_dxf.py";
  for (const char* seed : {"7", "11"}) {
    SCOPED_TRACE(seed);
    RunResult made = runFelsway({maker, dir / "ez.dxf", dir / "ez.txt", seed}, "", "", "/usr/bin/python3");
    if (made.code != 0 && made.err.find("ezdxf") != std::string::npos) GTEST_SKIP() << "no ezdxf";
    ASSERT_EQ(made.code, 0) << made.err;
    Script s = convert(readFile(dir / "ez.dxf"));
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_TRUE(s.unknown.empty());
    std::istringstream expected(readFile(dir / "ez.txt"));
    std::string line;
    int checked = 0;
    std::vector<bool> used(s.elements.size(), false);
    while (std::getline(expected, line)) {
      std::istringstream in(line);
      std::vector<std::string> t;
      for (std::string w; in >> w;) t.push_back(w);
      auto v = [&t](size_t i) { return i < t.size() ? std::strtod(t[i].c_str(), nullptr) : 0.0; };
      const std::string& kind = t[0];
      bool found = false;
      for (size_t i = 0; i < s.elements.size() && !found; ++i) {
        const Element& el = s.elements[i];
        if (used[i] || el.kind != kind) continue;
        if (kind == "line") {
          found = sameLine(el, v(1), v(2), v(3), v(4));
        } else if (kind == "circle") {
          found = nearPoint(el.points[0], v(1), v(2)) && near(el.radius, v(3));
        } else if (kind == "arc") {
          Circle3 k = through(el.points[0], el.points[1], el.points[2]);
          found = near(k.cx, v(1), 1e-6) && near(k.cy, v(2), 1e-6) && near(k.r, v(3), 1e-6) &&
                  near(angleOf(k, el.points[0]), v(4), 1e-6) && near(angleOf(k, el.points[2]), v(5), 1e-6);
        } else if (kind == "text") {
          std::string rest = line.substr(line.find(t[3]) + t[3].size() + 1);
          found = nearPoint(el.points[0], v(1), v(2)) && near(el.radius, v(3)) && el.text == rest;
        }
        if (found) used[i] = true;
      }
      EXPECT_TRUE(found) << line << "\n" << script;
      ++checked;
    }
    EXPECT_GE(checked, 18);
  }
}

TEST_F(DxfImport, DimensionsBecomeDimensionStatementsOrGroups) {
  // A rotated (horizontal) dimension of 40 whose block holds its lines and its text.
  Dxf d;
  d.section("HEADER")(9, "$DIMSTYLE")(2, "ISO")(9, "$DIMTXT")(40, 2.5).end();
  d.section("TABLES")(0, "TABLE")(2, "DIMSTYLE")(70, 1);
  d(0, "DIMSTYLE")(2, "ISO")(70, 0)(140, 3.5)(40, 1.0)(78, 8)(75, 1).end();
  d(0, "ENDTAB").end();
  d.section("BLOCKS");
  d(0, "BLOCK")(8, "0")(2, "*D1")(70, 1).point(0, 0, 0);
  d.entity("LINE").point(0, 0, 10).point(1, 40, 10);
  d.entity("TEXT").point(0, 18, 11)(40, 3.5)(1, "40");
  d(0, "ENDBLK")(8, "0");
  d.end();
  d.section("ENTITIES");
  d.entity("DIMENSION")(2, "*D1")(3, "")(70, 0).point(0, 0, 10).point(2, 0, 0).point(3, 0, 0).point(4, 40, 0);
  d(1, "")(50, 0.0);
  d.end().eof();
  extra += "TR_MASS ja\n";
  Script s = convert(d.text());
  ASSERT_EQ(run.code, 0) << run.out;
  auto dims = s.ofKind("lineardim");
  ASSERT_EQ(dims.size(), 1u) << script;
  EXPECT_EQ(dims[0]->name, "pointpointhor");
  EXPECT_EQ(dims[0]->text, "40");
  EXPECT_TRUE(nearPoint(dims[0]->points[0], 0, 0) && nearPoint(dims[0]->points[1], 40, 0)) << script;
  EXPECT_TRUE(nearPoint(dims[0]->points[2], 0, 10));
  // The style's first extension line is suppressed (DIMSE1): a half dimension; DIMZIN 8 shows no zeros.
  EXPECT_NE(script.find("(\"pointpointhor\",{ { \"digits\", 2 } \"left_half\" }, {\"40\""), std::string::npos)
      << script;
  // Without the dimension mode the block's drawing is a "MASS" group at the block's insertion point.
  extra = "TR_UNIT mm\n";
  Script g = convert(d.text());
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_TRUE(g.ofKind("lineardim").empty());
  ASSERT_EQ(g.ofKind("group").size(), 1u) << script;
  EXPECT_EQ(g.ofKind("group")[0]->name.rfind("MASS.", 0), 0u);
  ASSERT_EQ(g.ofKind("line").size(), 1u);
  EXPECT_TRUE(sameLine(*g.ofKind("line")[0], 0, 10, 40, 10));
}

// A long MTEXT comes in pieces: 250 bytes each in code 3, the last in code 1. Every reading
// road joins them: the text's lines arrive whole, none missing, changed or extra.
TEST_F(DxfImport, ALongMultiLineTextArrivesWholeOnEveryRoad) {
  std::vector<std::string> lines;
  std::string contents;
  for (int i = 0; i < 12; ++i) {
    std::string line = "Zeile " + std::to_string(i) + " ";
    while (line.size() < 48) line += static_cast<char>('a' + (line.size() + i) % 26);
    lines.push_back(line);
    contents += (i ? "\\P" : "") + line;
  }
  ASSERT_GT(contents.size(), 500u);
  std::string block;  // the script's text block: its lines, each closed by "|"
  for (const std::string& l : lines) block += l + "|";
  Dxf d;
  d.section("ENTITIES");
  d.entity("MTEXT").point(0, 0, 50)(40, 2.5)(71, 1);
  size_t at = 0;
  for (; contents.size() - at > 250; at += 250) d(3, contents.substr(at, 250));
  d(1, contents.substr(at));
  d.end().eof();
  const std::string config = writeConfig(dir, extra);
  writeFile(dir / "in.dxf", d.text());
  const struct {
    const char* road;
    std::string program;
    std::string mode;
  } roads[] = {{"own R12 reader", FELSWAY_BINARY, "-dxf12in"},
               {"kit road", FELSWAY_BINARY, "-dxf2drw"},
               {"felsway_pc6", FELSWAY_PC6_BINARY, "-dxf2drw"}};
  for (const auto& r : roads) {
    SCOPED_TRACE(r.road);
    run = runFelsway({r.mode, dir / "in.dxf", dir / "out.aql", config}, "", "", r.program);
    EXPECT_EQ(run.code, 0) << run.out;
    script = readFile(dir / "out.aql");
    Script s(script);
    std::vector<std::string> got;
    for (const Element* t : s.ofKind("text")) got.push_back(t->text);
    EXPECT_EQ(got, std::vector<std::string>{block}) << script;
  }
}

TEST_F(DxfImport, ALinearDimensionTurnedByItsOwnAngleArrivesAsADimensionOnEveryRoad) {
  // A linear dimension at 30 degrees between (0, 0) and (40, 0): neither horizontal, vertical nor
  // along its points. Its block holds the drawn lines and text; every reading road (the own R12
  // reader, the kit road and felsway_pc6, with dimensions as dimensions) makes a dimension of it,
  // turned by its angle, not a group of the block's parts.
  const double a = 30 * M_PI / 180;
  const double lx = 40 * std::cos(a) * std::cos(a), ly = 40 * std::cos(a) * std::sin(a);  // the second point's foot
  Dxf d;
  d.section("HEADER")(9, "$ACADVER")(1, "AC1009")(9, "$DIMSTYLE")(2, "STANDARD").end();
  d.section("TABLES")(0, "TABLE")(2, "DIMSTYLE")(70, 1);
  d(0, "DIMSTYLE")(2, "STANDARD")(70, 0)(140, 3.5)(40, 1.0).end();
  d(0, "ENDTAB").end();
  d.section("BLOCKS");
  d(0, "BLOCK")(8, "0")(2, "*D1")(70, 1).point(0, 0, 0);
  d.entity("LINE").point(0, -5, 10 - 0).point(1, lx - 5, ly + 10);
  d.entity("LINE").point(0, 0, 0).point(1, -5, 10);
  d.entity("LINE").point(0, 40, 0).point(1, lx - 5, ly + 10);
  d.entity("TEXT").point(0, 12, 18)(40, 3.5)(1, "34.64")(50, 30.0);
  d(0, "ENDBLK")(8, "0");
  d.end();
  d.section("ENTITIES");
  d.entity("DIMENSION")(2, "*D1")(3, "STANDARD")(70, 0).point(0, -5, 10).point(1, 12, 18).point(3, 0, 0);
  d.point(4, 40, 0)(1, "")(50, 30.0);
  d.end().eof();
  extra += "TR_MASS ja\n";
  const std::string config = writeConfig(dir, extra);
  writeFile(dir / "in.dxf", d.text());
  const struct {
    const char* road;
    std::string program;
    std::vector<std::string> mode;
  } roads[] = {{"own R12 reader", FELSWAY_BINARY, {"-dxf12in"}},
               {"kit road", FELSWAY_BINARY, {"-dxf2drw", "-plus"}},
               {"felsway_pc6", FELSWAY_PC6_BINARY, {"-dxf2drw", "-plus"}}};
  for (const auto& r : roads) {
    SCOPED_TRACE(r.road);
    std::vector<std::string> args = r.mode;
    args.insert(args.end(), {dir / "in.dxf", dir / "out.aql", config});
    run = runFelsway(args, "", "", r.program);
    EXPECT_EQ(run.code, 0) << run.out;
    script = readFile(dir / "out.aql");
    Script s(script);
    auto dims = s.ofKind("lineardim");
    ASSERT_EQ(dims.size(), 1u) << script;
    EXPECT_TRUE(s.ofKind("group").empty()) << script;
    EXPECT_TRUE(nearPoint(dims[0]->points[0], 0, 0) && nearPoint(dims[0]->points[1], 40, 0)) << script;
    EXPECT_NE(script.find("ZVCreateLinearDimension(\"plc1plc2\""), std::string::npos) << script;
    // The angle follows the dimension line's point: "{-5,10 }, ANGLE,".
    const size_t at = script.find("{-5,10 }, ");
    ASSERT_NE(at, std::string::npos) << script;
    EXPECT_NEAR(std::stod(script.substr(at + 10)), 30, 1e-6) << script;
  }
}

TEST_F(DxfImport, DimensionsWrittenByEzdxf) {
  if (!exists("/usr/bin/python3")) GTEST_SKIP() << "no system python";
  const char* source = getenv("WENDRA_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  std::string maker = std::string(source) + "/tests/felsway/judges/make_dxf.py";
  RunResult made = runFelsway({maker, dir / "dims.dxf", dir / "dims.txt", "dims"}, "", "", "/usr/bin/python3");
  if (made.code != 0 && made.err.find("ezdxf") != std::string::npos) GTEST_SKIP() << "no ezdxf";
  ASSERT_EQ(made.code, 0) << made.err;
  extra += "TR_MASS ja\n";
  Script s = convert(readFile(dir / "dims.dxf"));
  ASSERT_EQ(run.code, 0) << run.out;
  auto lin = s.ofKind("lineardim");
  ASSERT_EQ(lin.size(), 1u) << script;
  EXPECT_EQ(lin[0]->name, "pointpointhor");
  EXPECT_TRUE(nearPoint(lin[0]->points[0], 0, 0) && nearPoint(lin[0]->points[1], 50, 0)) << script;
  auto radius = s.ofKind("radiusdim");
  ASSERT_EQ(radius.size(), 1u) << script;
  ASSERT_EQ(radius[0]->members.size(), 1u);
  const Element& circle = s.elements[static_cast<size_t>(radius[0]->members[0])];
  EXPECT_EQ(circle.kind, "circle");
  EXPECT_TRUE(nearPoint(circle.points[0], 100, 0));
  EXPECT_DOUBLE_EQ(circle.radius, 10);
}

// ---- Damaged and unusual files --------------------------------------------------------------

struct Damage {
  const char* what;
  std::string file;
  int code;
  const char* message;  // a numbered message the run must show, or null
};

std::string small() {
  Dxf d;
  tables(d).section("ENTITIES");
  d.entity("LINE").point(0, 0, 0).point(1, 1, 0);
  d.entity("CIRCLE").point(0, 0, 0)(40, 1.0);
  d.end().eof();
  return d.text();
}

TEST_F(DxfImport, DamagedFilesEndOrderly) {
  std::vector<Damage> rows;
  std::string good = small();
  // A file cut off, or holding an entity that is not converted, is imported as far as it goes
  // and ends with 4 (not whole).
  rows.push_back({"cut in the middle of a pair", good.substr(0, good.size() / 2 + 3), 4, "(979)"});
  rows.push_back({"ENDSEC missing at the end", good.substr(0, good.find("  0\nENDSEC\n  0\nEOF")), 4, "(790)"});
  rows.push_back({"no section at all", "  0\nLINE\n 10\n1\n", 38, "(977)"});
  rows.push_back({"only a comment", "999\nnothing here\n", 38, "(977)"});
  {
    Dxf d;
    d.section("OBJECTS")(0, "DICTIONARY")(5, "C").end();
    d.section("ENTITIES").entity("LINE").point(0, 0, 0).point(1, 2, 0).end().eof();
    rows.push_back({"an unknown section is skipped", d.text(), 0, "(973)"});
  }
  {
    // A block that inserts itself, and two blocks that insert each other.
    Dxf d;
    d.section("BLOCKS");
    d(0, "BLOCK")(8, "0")(2, "SELF")(70, 0).point(0, 0, 0);
    d.entity("LINE").point(0, 0, 0).point(1, 1, 0);
    d.entity("INSERT")(2, "SELF").point(0, 1, 1);
    d(0, "ENDBLK");
    d(0, "BLOCK")(8, "0")(2, "A")(70, 0).point(0, 0, 0);
    d.entity("INSERT")(2, "B").point(0, 1, 1);
    d(0, "ENDBLK");
    d(0, "BLOCK")(8, "0")(2, "B")(70, 0).point(0, 0, 0);
    d.entity("INSERT")(2, "A").point(0, 1, 1);
    d(0, "ENDBLK");
    d.end();
    d.section("ENTITIES").entity("INSERT")(2, "SELF").point(0, 0, 0).entity("INSERT")(2, "A").point(0, 5, 5);
    d.end().eof();
    rows.push_back({"blocks that insert themselves", d.text(), 4, "(790)"});
  }
  {
    Dxf d;
    d.section("ENTITIES").entity("INSERT")(2, "X").point(0, 0, 0)(70, 2000000000)(71, 2000000000)(44, 1.0);
    d.end().eof();
    rows.push_back({"absurd array counts", d.text(), 4, "(790)"});
  }
  {
    Dxf d;
    d.section("TABLES")(0, "TABLE")(2, "LAYER")(70, 2000000000)(0, "LAYER")(2, "L")(62, 1)(0, "ENDTAB").end();
    d.section("ENTITIES").entity("LINE", "L").point(0, 0, 0).point(1, 1, 0).end().eof();
    rows.push_back({"absurd table count", d.text(), 0, nullptr});
  }
  {
    Dxf d;
    d.section("ENTITIES").entity("POLYLINE")(66, 1)(70, 64);
    d.entity("VERTEX").point(0, 0, 0).entity("VERTEX").point(0, 1, 0).entity("SEQEND");
    d.entity("LINE ").point(0, 0, 0).point(1, 1, 0);  // a name with a blank is no LINE
    d.end().eof();
    rows.push_back({"polyface mesh and a damaged name", d.text(), 4, "(978)"});
  }
  {
    // Blocks that insert the next one twice: a few kilobytes that would expand to millions of
    // instances; the file is refused.
    Dxf d;
    d.section("BLOCKS");
    const int n = 22;
    for (int i = 0; i < n; ++i) {
      d(0, "BLOCK")(8, "0")(2, "B" + std::to_string(i))(70, 0).point(0, 0, 0);
      if (i + 1 < n) {
        d.entity("INSERT")(2, "B" + std::to_string(i + 1)).point(0, 0, 0);
        d.entity("INSERT")(2, "B" + std::to_string(i + 1)).point(0, 1, 0);
      } else {
        d.entity("LINE").point(0, 0, 0).point(1, 1, 1);
      }
      d(0, "ENDBLK");
    }
    d.end().section("ENTITIES").entity("INSERT")(2, "B0").point(0, 0, 0).end().eof();
    rows.push_back({"blocks that multiply", d.text(), 38, "(982)"});
  }
  rows.push_back({"binary garbage", std::string("\x01\x02\xff\n\n\0\0\n", 8), 38, "(977)"});
  for (const Damage& row : rows) {
    SCOPED_TRACE(row.what);
    convert(row.file);
    EXPECT_EQ(run.code, row.code) << run.out;
    if (row.message) {
      EXPECT_NE(messages().find(row.message), std::string::npos) << run.out;
    }
  }
}

TEST_F(DxfImport, EmptyFileEndsWithItsCode) {
  convert("");
  EXPECT_EQ(run.code, 18);
  EXPECT_NE(messages().find("(971)"), std::string::npos) << run.out;
}

TEST_F(DxfImport, WhatIsNotConvertedIsSaidInOneLineAndEndsWithTheWarningCode) {
  // A file of a newer release read as R12 (ezdxf, make_dxf.py r2000), and an R12 file cut off
  // in its ENTITIES section: each ends with 4, not with the 0 of a full success.
  const std::string corpus = std::string(WENDRA_SOURCE_DIR) + "/tests/corpus/dxf/";
  convert(readFile(corpus + "ezdxf_r2000.dxf"));
  EXPECT_EQ(run.code, 4) << run.out;
  EXPECT_NE(messages().find("Not converted: 2 LWPOLYLINE, 1 ELLIPSE, 1 SPLINE, 1 HATCH\n"), std::string::npos)
      << messages();
  EXPECT_EQ(Script(script).ofKind("line").size(), 1u) << script;
  convert(readFile(corpus + "ezdxf_truncated.dxf"));
  EXPECT_EQ(run.code, 4) << run.out;
  EXPECT_NE(messages().find("(979)"), std::string::npos) << messages();
  EXPECT_NE(script.find("ZVRestoreSystemDefaults()"), std::string::npos);   // what was read is imported
  // The whole file: no such line; its ohm sign, which the drawing's Latin-1 cannot hold, is
  // replaced and said, and that alone ends it with 4.
  convert(readFile(corpus + "ezdxf_real_shapes.dxf"));
  EXPECT_EQ(run.code, 4) << run.out;
  EXPECT_NE(messages().find("1 texts hold characters the drawing cannot hold"), std::string::npos) << messages();
  EXPECT_EQ(messages().find("Not converted"), std::string::npos) << messages();
}

// Blocks A0 ... A(n-1), each inserting the next k times, the last holding a line; the drawing
// inserts A0 once.
std::string nestedBlocks(int n, int k) {
  Dxf d;
  d.section("BLOCKS");
  for (int i = 0; i < n; ++i) {
    d(0, "BLOCK")(8, "0")(2, "A" + std::to_string(i))(70, 0).point(0, 0, 0);
    if (i + 1 < n)
      for (int j = 0; j < k; ++j) d.entity("INSERT")(2, "A" + std::to_string(i + 1)).point(0, j, 0);
    else
      d.entity("LINE").point(0, 0, 0).point(1, 1, 1);
    d(0, "ENDBLK")(8, "0");
  }
  d.end().section("ENTITIES");
  d.entity("INSERT")(2, "A0").point(0, 0, 0);
  d.end().eof();
  return d.text();
}

TEST_F(DxfImport, BlocksNestedTooDeepOrDissolvingWithoutBoundAreRefused) {
  // 64 levels are converted; one more, and a chain of 20,000 (read once, not once per level),
  // refuse the file as the kit does; so do 24 levels inserting the next twice (16 million
  // instances from 4 kB), before they cost their memory.
  Script s = convert(nestedBlocks(64, 1));
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(s.ofKind("line").size(), 1u) << script;
  for (int levels : {65, 20000}) {
    convert(nestedBlocks(levels, 1));
    EXPECT_EQ(run.code, 38) << levels << run.out;
    EXPECT_NE(messages().find("The blocks are nested deeper than 64 levels: the file is refused."), std::string::npos)
        << messages();
    EXPECT_EQ(messages().find("(977)"), std::string::npos);
  }
  convert(nestedBlocks(24, 2));
  EXPECT_EQ(run.code, 38) << run.out;
  EXPECT_NE(messages().find("(982)"), std::string::npos) << messages();
  // The kit's readers (felsway and felsway_pc6) refuse it as well, before their walk.
  std::string config = writeConfig(dir, extra);
  for (const std::string& program : {std::string(FELSWAY_BINARY), std::string(FELSWAY_PC6_BINARY)}) {
    RunResult kit = runFelsway({"-dwgin", dir / "in.dxf", dir / "out.aql", config}, "", "", program);
    EXPECT_EQ(kit.code, 38) << program << kit.out;
    EXPECT_NE((kit.out + kit.err).find("The block references give more entities than 2000000; the file is refused"),
              std::string::npos)
        << kit.out << kit.err;
  }
  // A block inserting itself loses the insert, with a warning; the rest is converted.
  Dxf d;
  d.section("BLOCKS");
  d(0, "BLOCK")(8, "0")(2, "SELF")(70, 0).point(0, 0, 0);
  d.entity("LINE").point(0, 0, 0).point(1, 2, 0);
  d.entity("INSERT")(2, "SELF").point(0, 5, 0);
  d(0, "ENDBLK")(8, "0");
  d.end().section("ENTITIES");
  d.entity("INSERT")(2, "SELF").point(0, 0, 0);
  d.end().eof();
  s = convert(d.text());
  EXPECT_EQ(s.ofKind("line").size(), 1u) << script;
  EXPECT_NE(messages().find("(790)"), std::string::npos) << messages();
}

TEST_F(DxfImport, TheShippedConfigurationKeepsTheGeometryAtItsOwnSize) {
  // The installation's import configuration, its protocol folder in a private home: a DXF line
  // of 10 stays 10 long (not 254), and an IGES subfigure is imported (level PLUS, not G1 B1).
  const std::string home = dir / "home";
  ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
  const char* saved = getenv("HOME");
  const std::string keep = saved ? saved : "";
  setenv("HOME", home.c_str(), 1);
  const std::string config = std::string(FELSWAY_DATA_DIR) + "/iges_post.config";
  Dxf d;
  d.section("ENTITIES").entity("LINE").point(0, 0, 0).point(1, 10, 0);
  d.end().eof();
  writeFile(dir / "in.dxf", d.text());
  run = runFelsway({"-dxf12in", dir / "in.dxf", dir / "out.aql", config});
  EXPECT_EQ(run.code, 0) << run.out;
  Script dxfScript(readFile(dir / "out.aql"));
  auto lines = dxfScript.ofKind("line");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(sameLine(*lines[0], 0, 0, 10, 0)) << readFile(dir / "out.aql");
  IgesBuilder b;
  int line = b.add(110, "0.,0.,0.,4.,0.,0.;", {0, 0, 0, 0, 0, "00010000", 0});
  int def = b.add(308, "0,4HBOLT,1," + std::to_string(line) + ";");
  b.add(408, std::to_string(def) + ",30.,40.,0.,1.;");
  writeFile(dir / "in.igs", b.text());
  run = runFelsway({"-iges2drw", dir / "in.igs", dir / "out.aql", config});
  EXPECT_EQ(run.code, 0) << run.out;
  Script s(readFile(dir / "out.aql"));
  ASSERT_EQ(s.ofKind("line").size(), 1u) << readFile(dir / "out.aql");
  EXPECT_TRUE(sameLine(*s.ofKind("line")[0], 30, 40, 34, 40));
  EXPECT_TRUE(exists(home + "/.felsway/iges2drw_in_1.pro"));
  if (saved) setenv("HOME", keep.c_str(), 1);
  else unsetenv("HOME");
}

TEST_F(DxfImport, WithoutAUnitLineTheFilesOwnUnitHolds) {
  // The drawing program's shipped import configuration has no TR_UNIT line: a line of 10 in the
  // file stays 10 when the header says millimetres, and is taken as inches (254) only when the
  // header says inches or nothing; a TR_UNIT line outranks the header.
  const std::string home = dir / "home";
  ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
  const char* saved = getenv("HOME");
  const std::string keep = saved ? saved : "";
  setenv("HOME", home.c_str(), 1);
  const std::string shipped = readFile(std::string(FELSWAY_DATA_DIR) + "/dxf2drw_neu.cfg");
  ASSERT_EQ(shipped.find("TR_UNIT"), std::string::npos);
  const struct {
    int insunits, measurement;  // -1 the variable is not in the header
    const char* unitLine;
    double length;
  } cases[] = {
      {4, -1, "", 10},   {-1, 1, "", 10},  {0, 1, "", 10},   {4, 0, "", 10},           {1, 1, "", 254},
      {-1, 0, "", 254},  {-1, -1, "", 254}, {6, -1, "", 254}, {1, -1, "TR_UNIT mm\n", 10}, {4, 1, "TR_UNIT inch\n", 254},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("$INSUNITS " + std::to_string(c.insunits) + ", $MEASUREMENT " + std::to_string(c.measurement) +
                 ", " + c.unitLine);
    writeFile(dir / "in.cfg", shipped + c.unitLine);
    Dxf d;
    d.section("HEADER")(9, "$ACADVER")(1, "AC1009");
    if (c.insunits >= 0) d(9, "$INSUNITS")(70, c.insunits);
    if (c.measurement >= 0) d(9, "$MEASUREMENT")(70, c.measurement);
    d.end().section("ENTITIES").entity("LINE").point(0, 0, 0).point(1, 10, 0);
    d.end().eof();
    writeFile(dir / "in.dxf", d.text());
    run = runFelsway({"-dxf12in", dir / "in.dxf", dir / "out.aql", dir / "in.cfg"});
    EXPECT_EQ(run.code, 0) << run.out;
    Script s(readFile(dir / "out.aql"));
    ASSERT_EQ(s.ofKind("line").size(), 1u) << readFile(dir / "out.aql");
    EXPECT_TRUE(sameLine(*s.ofKind("line")[0], 0, 0, c.length, 0)) << readFile(dir / "out.aql");
  }
  if (saved) setenv("HOME", keep.c_str(), 1);
  else unsetenv("HOME");
}

}  // namespace

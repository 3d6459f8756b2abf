// tests/felsway/kit_database_test.cpp - the kit: class tests, tables, entities in blocks, refused values, the audit, the file interface.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <sstream>

#include "felsway_testing.h"
#include "kit/kit_audit.h"
#include "kit/kit_database.h"
#include "kit/kit_files.h"
#include "kit/kit_services.h"
#include "kit/kit_text.h"

using namespace kit;
using felsway_testing::TempDir;

namespace {

template <class T>
Id append(Database& db, Id block, std::unique_ptr<T> e) {
  e->setDatabaseDefaults(db);
  Result<Id> r = db.appendEntity(block, std::move(e));
  return r ? r.value() : Id();
}

std::unique_ptr<Line> line(Point3 a, Point3 b) {
  auto l = std::make_unique<Line>();
  l->start = a, l->end = b;
  return l;
}

// Collects the audit's findings.
struct Findings : AuditInfo {
  std::vector<std::string> lines;
  void printError(const std::string& a, const std::string& b, const std::string& c, const std::string& d) override {
    lines.push_back(a + "|" + b + "|" + c + "|" + d);
  }
};

std::string dxf(const Database& db, int version) {
  std::string out;
  EXPECT_TRUE(write_dxf(db, version, out).ok());
  return out;
}

TEST(KitDimension, MeasurementFromThePoints) {
  const double pi = 3.14159265358979323846;
  RotatedDimension rot;
  rot.xLine1Point = Point3(0, 0, 0), rot.xLine2Point = Point3(30, 40, 0), rot.rotation = pi / 2;
  EXPECT_DOUBLE_EQ(rot.measurement(), 40);  // along the rotation only
  AlignedDimension al;
  al.xLine1Point = Point3(0, 0, 0), al.xLine2Point = Point3(30, 40, 0);
  EXPECT_DOUBLE_EQ(al.measurement(), 50);
  RadialDimension rad;
  rad.center = Point3(1, 1, 0), rad.chordPoint = Point3(1, 6, 0);
  EXPECT_DOUBLE_EQ(rad.measurement(), 5);
  DiametricDimension dia;
  dia.chordPoint = Point3(-3, 0, 0), dia.farChordPoint = Point3(3, 0, 0);
  EXPECT_DOUBLE_EQ(dia.measurement(), 6);
  OrdinateDimension ord;
  ord.origin = Point3(10, 20, 0), ord.definingPoint = Point3(4, 27, 0);
  EXPECT_DOUBLE_EQ(ord.measurement(), 7);
  ord.useXAxis = true;
  EXPECT_DOUBLE_EQ(ord.measurement(), 6);
  // Three points: the sector that holds the arc point, the smaller one without it.
  ThreePointAngularDimension a3;
  a3.center = Point3(0, 0, 0), a3.xLine1Point = Point3(10, 0, 0), a3.xLine2Point = Point3(0, 10, 0);
  a3.arcPoint = Point3(5, 5, 0);
  EXPECT_NEAR(a3.measurement(), pi / 2, 1e-12);
  a3.arcPoint = Point3(-5, -5, 0);
  EXPECT_NEAR(a3.measurement(), 3 * pi / 2, 1e-12);
  a3.arcPoint = a3.center;
  EXPECT_NEAR(a3.measurement(), pi / 2, 1e-12);
  // Two lines crossing at (0, 0) at 60 degrees: the four sectors give 60 and 120 degrees.
  TwoLineAngularDimension a2;
  a2.xLine1Start = Point3(1, 0, 0), a2.xLine1End = Point3(2, 0, 0);
  a2.xLine2Start = Point3(0.5, std::sqrt(3.0) / 2, 0), a2.xLine2End = Point3(1, std::sqrt(3.0), 0);
  const struct { double x, y, want; } sectors[] = {
      {1, 0.2, pi / 3}, {-1, 1, 2 * pi / 3}, {-1, -0.2, pi / 3}, {1, -1, 2 * pi / 3}};
  for (const auto& s : sectors) {
    a2.arcPoint = Point3(s.x, s.y, 0);
    EXPECT_NEAR(a2.measurement(), s.want, 1e-12) << s.x << " " << s.y;
  }
  a2.xLine2End = Point3(3, 0, 0), a2.xLine2Start = Point3(4, 0, 0);
  EXPECT_EQ(a2.measurement(), 0);  // parallel lines meet nowhere
}

}  // namespace

TEST(KitClasses, ClassTestsFollowTheHierarchy) {
  struct Row {
    std::unique_ptr<Object> object;
    const ClassInfo& asked;
    bool expected;
  };
  Row rows[] = {
      {std::make_unique<RotatedDimension>(), Dimension::desc(), true},
      {std::make_unique<RotatedDimension>(), Entity::desc(), true},
      {std::make_unique<RotatedDimension>(), AlignedDimension::desc(), false},
      {std::make_unique<Attribute>(), Text::desc(), true},
      {std::make_unique<Text>(), Attribute::desc(), false},
      {std::make_unique<LayerTableRecord>(), SymbolTableRecord::desc(), true},
      {std::make_unique<LayerTableRecord>(), Entity::desc(), false},
      {std::make_unique<DictionaryWithDefault>(), Dictionary::desc(), true},
  };
  for (Row& r : rows) {
    EXPECT_EQ(r.object->isKindOf(r.asked), r.expected) << r.object->isA().name << " as " << r.asked.name;
    EXPECT_EQ(cast<Object>(r.object.get()) != nullptr, true);
  }
  Object* none = nullptr;
  EXPECT_EQ(cast<Line>(none), nullptr);
}

TEST(KitTables, RecordsByNameWithoutRegardToCaseDuplicatesAndBadNamesRefused) {
  auto db = Database::create();
  auto add = [&](const char* name) {
    auto l = std::make_unique<LayerTableRecord>();
    Status s = l->setName(name);
    if (!s.ok()) return s.code;
    Result<Id> r = db->addRecord(db->layerTable(), std::move(l));
    return r.ok() ? ErrorCode::Ok : r.error().code;
  };
  const std::string tooLong(256, 'X');
  struct Row {
    const char* name;
    ErrorCode code;
  } rows[] = {{"WALL", ErrorCode::Ok},           {"wall", ErrorCode::Duplicate}, {"", ErrorCode::InvalidInput},
              {"A<B", ErrorCode::InvalidInput},   {"*STAR", ErrorCode::InvalidInput},
              {"A B-C_$", ErrorCode::Ok},         {tooLong.c_str(), ErrorCode::InvalidInput}};
  for (const Row& r : rows) EXPECT_EQ(add(r.name), r.code) << r.name;
  EXPECT_EQ(db->findRecord(db->layerTable(), "Wall"), db->findRecord(db->layerTable(), "WALL"));
  EXPECT_FALSE(db->findRecord(db->layerTable(), "WALL").isNull());
  // A text style in the layer table is refused; the standard records exist.
  auto style = std::make_unique<TextStyleTableRecord>();
  (void)style->setName("S");
  EXPECT_EQ(db->addRecord(db->layerTable(), std::move(style)).error().code, ErrorCode::WrongClass);
  for (auto [table, name] : {std::pair{db->linetypeTable(), "BYLAYER"}, {db->linetypeTable(), "continuous"},
                             {db->layerTable(), "0"}, {db->textStyleTable(), "STANDARD"},
                             {db->dimStyleTable(), "Standard"}, {db->regAppTable(), "ACAD"}})
    EXPECT_FALSE(db->findRecord(table, name).isNull()) << name;
  // Block names may begin with '*' and then count as anonymous.
  Result<Id> b = db->addBlock("*D0");
  ASSERT_TRUE(b.ok());
  EXPECT_TRUE(db->get<BlockTableRecord>(b.value())->isAnonymous());
}

TEST(KitBlocks, VerticesBelongToThePolylineTheyFollow) {
  auto db = Database::create();
  Id ms = db->modelSpace();
  // A vertex that follows no polyline is refused.
  auto v0 = std::make_unique<Vertex2d>();
  EXPECT_EQ(db->appendEntity(ms, std::move(v0)).error().code, ErrorCode::InvalidInput);
  Id pl = append(*db, ms, std::make_unique<Polyline2d>());
  for (int i = 0; i < 3; ++i) append(*db, ms, std::make_unique<Vertex2d>());
  Id end = append(*db, ms, std::make_unique<SequenceEnd>());
  Polyline2d* p = db->get<Polyline2d>(pl);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->vertices.size(), 3u);
  EXPECT_EQ(p->sequenceEnd, end);
  EXPECT_EQ(db->get<BlockTableRecord>(ms)->entities.size(), 1u);
  // After the sequence end, or after another entity, vertices are refused again.
  EXPECT_FALSE(db->appendEntity(ms, std::make_unique<Vertex2d>()).ok());
  append(*db, ms, std::make_unique<Polyline2d>());
  append(*db, ms, line({0, 0}, {1, 1}));
  EXPECT_FALSE(db->appendEntity(ms, std::make_unique<Vertex2d>()).ok());
  // No such block.
  EXPECT_EQ(db->appendEntity(Id(99999), line({0, 0}, {1, 1})).error().code, ErrorCode::NotFound);
}

TEST(KitValues, SettersRefuseWhatNoFileCanHold) {
  Color c;
  for (int i : {-1, 257, 1000}) EXPECT_FALSE(c.setColorIndex(i)) << i;
  EXPECT_TRUE(c.setColorIndex(0));
  EXPECT_EQ(c.method(), Color::ByBlock);
  EXPECT_TRUE(c.setColorIndex(256));
  EXPECT_EQ(c.method(), Color::ByLayer);
  EXPECT_TRUE(c.setColorIndex(17));
  EXPECT_EQ(c.colorIndex(), 17);

  Ellipse e;
  struct Row {
    Vector3 major;
    double ratio;
    bool ok;
  } rows[] = {{{4, 0, 0}, 0.5, true}, {{4, 0, 0}, 1.0, true}, {{4, 0, 0}, 0.0, false},
              {{4, 0, 0}, 1.5, false}, {{0, 0, 0}, 0.5, false}, {{0, 0, 3}, 0.5, false}};
  for (const Row& r : rows)
    EXPECT_EQ(e.set({0, 0, 0}, kZAxis, r.major, r.ratio, 0, 1).ok(), r.ok) << r.ratio;
  Circle circle;
  EXPECT_FALSE(circle.setRadius(0).ok());
  EXPECT_FALSE(circle.setRadius(std::nan("")).ok());
  Text t;
  EXPECT_FALSE(t.setHeight(-1).ok());
  EXPECT_FALSE(t.setTextString("two\nlines").ok());
  Dimension d;
  EXPECT_FALSE(d.setDimensionText(std::string(256, 'x')).ok());
  EXPECT_TRUE(d.setDimensionText(std::string(255, 'x')).ok());
  BlockReference r;
  EXPECT_FALSE(r.setScaleFactors({1, 0, 1}).ok());
}

TEST(KitHatch, UserDefinedPatternMakesItsLines) {
  Hatch h;
  ASSERT_TRUE(h.setPattern(Hatch::UserDefined, "_U").ok());
  ASSERT_TRUE(h.setPatternSpace(5).ok());
  ASSERT_TRUE(h.setPatternAngle(kPi / 6).ok());
  ASSERT_EQ(h.patternLines.size(), 1u);
  ASSERT_TRUE(h.setPatternDouble(true).ok());
  ASSERT_EQ(h.patternLines.size(), 2u);
  // The offset from one line to the next is the spacing at right angles to the lines.
  for (const PatternLine& l : h.patternLines) {
    EXPECT_NEAR(l.offset.length(), 5, 1e-12);
    EXPECT_NEAR(l.offset.x * std::cos(l.angle) + l.offset.y * std::sin(l.angle), 0, 1e-12);
  }
  EXPECT_NEAR(h.patternLines[1].angle - h.patternLines[0].angle, kPi / 2, 1e-12);
  ASSERT_TRUE(h.setPattern(Hatch::Predefined, "SOLID").ok());
  EXPECT_TRUE(h.solidFill);
  EXPECT_TRUE(h.patternLines.empty());
  EXPECT_FALSE(h.appendLoop(0, {}).ok());
  EXPECT_FALSE(h.appendLoop(0, {HatchEdge::arc({0, 0}, -1, 0, 1, true)}).ok());
}

// A user-defined hatch leaves with its definition lines whole (angle 53, base point 43 and 44, offset
// 45 and 46, dash count 79) and reads back with them.
TEST(KitHatch, UserDefinedPatternLinesLeaveInTheirGroups) {
  auto db = Database::create();
  auto h = std::make_unique<Hatch>();
  ASSERT_TRUE(h->setPattern(Hatch::UserDefined, "_U").ok());
  ASSERT_TRUE(h->setPatternSpace(3).ok());
  ASSERT_TRUE(h->setPatternAngle(kPi / 6).ok());
  ASSERT_TRUE(h->setPatternDouble(true).ok());
  ASSERT_TRUE(h->appendLoop(0, {HatchEdge::line({0, 0}, {40, 0}), HatchEdge::line({40, 0}, {40, 30}),
                                HatchEdge::line({40, 30}, {0, 0})})
                  .ok());
  const std::vector<PatternLine> lines = h->patternLines;
  append(*db, db->modelSpace(), std::move(h));
  for (int version : {kVersionAC1015, kVersionAC1032}) {
    const std::string text = dxf(*db, version);
    const size_t at = text.find(" 78\n2\n");
    ASSERT_NE(at, std::string::npos) << version;
    std::string codes;
    std::istringstream in(text.substr(at));
    for (std::string code, value; std::getline(in, code) && std::getline(in, value) && code != " 98";)
      codes += code + ",";
    EXPECT_EQ(codes, " 78, 53, 43, 44, 45, 46, 79, 53, 43, 44, 45, 46, 79,") << version;
    Result<std::unique_ptr<Database>> back = read_dxf(text, "hatch.dxf");
    ASSERT_TRUE(back.ok()) << version;
    const Hatch* got = nullptr;
    for (const auto& o : back.value()->allObjects())
      if (const Hatch* x = o ? cast<Hatch>(o.get()) : nullptr) got = x;
    ASSERT_NE(got, nullptr) << version;
    EXPECT_EQ(got->patternType, Hatch::UserDefined);
    ASSERT_EQ(got->patternLines.size(), lines.size()) << version;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_NEAR(got->patternLines[i].angle, lines[i].angle, 1e-12) << version;
      EXPECT_NEAR(got->patternLines[i].offset.x, lines[i].offset.x, 1e-12) << version;
      EXPECT_NEAR(got->patternLines[i].offset.y, lines[i].offset.y, 1e-12) << version;
    }
  }
}

// Continuous lines take the pattern of lines like them (the imperial file's ANSI31 single, 45 degrees
// 0.125 apart; the custom GOST_NON-METAL crossed, 45 and 135 degrees 3 apart), turned and scaled to
// them, and keep their own definition lines in the file and when read back.
TEST(KitHatch, LinePatternTakesTheStandardNameOfItsLines) {
  struct Row {
    double angle, spacing;
    bool crossed;
    const char* name;
    int type;
    double patternAngle, scale;
  } rows[] = {
      {kPi / 4, 3, false, "ANSI31", Hatch::Predefined, 0, 24},
      {kPi / 6, 2, false, "ANSI31", Hatch::Predefined, kPi / 6 - kPi / 4, 16},
      {0, 4, true, "GOST_NON-METAL", Hatch::Custom, -kPi / 4, 4.0 / 3},
      {kPi / 3, 1.5, true, "GOST_NON-METAL", Hatch::Custom, kPi / 3 - kPi / 4, 0.5},
  };
  for (const Row& r : rows) {
    auto db = Database::create();
    auto h = std::make_unique<Hatch>();
    ASSERT_TRUE(h->setLinePattern(r.angle, r.spacing, r.crossed).ok()) << r.name;
    EXPECT_EQ(h->patternType, r.type) << r.name;
    EXPECT_EQ(h->patternName, r.name);
    EXPECT_EQ(h->crossedLines(), r.crossed) << r.name;
    EXPECT_FALSE(h->solidFill);
    EXPECT_FALSE(h->patternDouble);
    EXPECT_NEAR(h->patternAngle, r.patternAngle, 1e-15) << r.name;
    EXPECT_NEAR(h->patternScale, r.scale, 1e-12) << r.name;
    ASSERT_EQ(h->patternLines.size(), r.crossed ? 2u : 1u);
    for (size_t i = 0; i < h->patternLines.size(); ++i) {
      const PatternLine& l = h->patternLines[i];
      const double a = r.angle + static_cast<double>(i) * kPi / 2;
      EXPECT_NEAR(l.angle, a, 1e-15);
      EXPECT_NEAR((l.offset - Point2(-std::sin(a) * r.spacing, std::cos(a) * r.spacing)).length(), 0, 1e-12);
      EXPECT_TRUE(l.dashes.empty());
    }
    ASSERT_TRUE(h->appendLoop(0, {HatchEdge::line({0, 0}, {40, 0}), HatchEdge::line({40, 0}, {40, 30}),
                                  HatchEdge::line({40, 30}, {0, 0})})
                    .ok());
    const std::vector<PatternLine> lines = h->patternLines;
    append(*db, db->modelSpace(), std::move(h));
    const std::string text = dxf(*db, kVersionAC1015);
    EXPECT_NE(text.find("  2\n" + std::string(r.name) + "\n"), std::string::npos) << r.name;
    Result<std::unique_ptr<Database>> back = read_dxf(text, "hatch.dxf");
    ASSERT_TRUE(back.ok()) << r.name;
    const Hatch* got = nullptr;
    for (const auto& o : back.value()->allObjects())
      if (const Hatch* x = o ? cast<Hatch>(o.get()) : nullptr) got = x;
    ASSERT_NE(got, nullptr) << r.name;
    EXPECT_EQ(got->patternType, r.type) << r.name;
    EXPECT_EQ(got->patternName, r.name);
    EXPECT_EQ(got->crossedLines(), r.crossed) << r.name;
    EXPECT_NEAR(got->patternAngle, r.patternAngle, 1e-12) << r.name;
    EXPECT_NEAR(got->patternScale, r.scale, 1e-12) << r.name;
    ASSERT_EQ(got->patternLines.size(), lines.size()) << r.name;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_NEAR(got->patternLines[i].angle, lines[i].angle, 1e-12) << r.name;
      EXPECT_NEAR((got->patternLines[i].offset - lines[i].offset).length(), 0, 1e-12) << r.name;
    }
  }
  Hatch bad;
  EXPECT_FALSE(bad.setLinePattern(0, 0, false).ok());
  EXPECT_FALSE(bad.setLinePattern(std::nan(""), 1, false).ok());
  EXPECT_FALSE(bad.setLinePattern(0, INFINITY, true).ok());
}

TEST(KitAudit, MendsReferencesAndErasesWhatCannotBeMended) {
  auto db = Database::create();
  Id ms = db->modelSpace();
  Id badLayer = append(*db, ms, line({0, 0}, {1, 0}));
  db->get<Line>(badLayer)->layer = db->linetypeTable();  // not a layer record
  Id nan = append(*db, ms, line({0, 0}, {std::nan(""), 0}));
  Id good = append(*db, ms, line({0, 0}, {2, 0}));
  // A block that inserts itself through another one.
  Id a = db->addBlock("A").value(), b = db->addBlock("B").value();
  auto ref = [&](Id into, Id block) {
    auto r = std::make_unique<BlockReference>();
    r->block = block;
    return append(*db, into, std::move(r));
  };
  ref(a, b);
  Id closing = ref(b, a);
  Id outer = ref(ms, a);
  Id noBlock = ref(ms, Id(123456));

  Findings look;
  look.fixErrors = false;
  audit(*db, look);
  EXPECT_EQ(look.errorsFound, 4);
  EXPECT_EQ(look.errorsFixed, 0);
  EXPECT_TRUE(db->get<Line>(nan));  // nothing mended without fixErrors

  Findings fix;
  fix.fixErrors = true;
  audit(*db, fix);
  EXPECT_EQ(fix.errorsFixed, fix.errorsFound);
  EXPECT_EQ(db->get<Line>(badLayer)->layer, db->currentLayer());
  EXPECT_FALSE(db->get<Line>(nan));
  EXPECT_FALSE(db->get<BlockReference>(noBlock));
  EXPECT_FALSE(db->get<BlockReference>(closing));
  EXPECT_TRUE(db->get<BlockReference>(outer));
  EXPECT_TRUE(db->get<Line>(good));
  // A mended database audits clean.
  Findings again;
  again.fixErrors = true;
  audit(*db, again);
  EXPECT_EQ(again.errorsFound, 0) << (again.lines.empty() ? "" : again.lines[0]);
}

TEST(KitText, CodePagesAndEscapes) {
  struct Row {
    std::string eightBit, utf8, file1252;
  } rows[] = {{"M\xf6gliche \xdf", "M\xc3\xb6gliche \xc3\x9f", "M\xf6gliche \xdf"},
              {"\x80 5", "\xe2\x82\xac 5", "\x80 5"},
              {"plain", "plain", "plain"}};
  for (const Row& r : rows) {
    EXPECT_EQ(from_8bit(r.eightBit), r.utf8);
    EXPECT_EQ(to_8bit(r.utf8), r.eightBit);
    EXPECT_EQ(encode_cp1252(r.utf8), r.file1252);
    EXPECT_EQ(decode_cp1252(r.file1252), r.utf8);
  }
  // Characters outside the code page: escapes in files before 2007, '?' in 8-bit text.
  EXPECT_EQ(encode_cp1252("\xce\xa9"), "\\U+03A9");
  EXPECT_EQ(decode_cp1252("\\U+03A9x"), "\xce\xa9x");
  EXPECT_EQ(to_8bit("\xce\xa9"), "?");
  EXPECT_EQ(valid_utf8("a\xff" "b"), "a\xef\xbf\xbd" "b");
}

TEST(KitDxf, VersionsTheirHeaderNamesAndTheTextEncoding) {
  struct Row {
    int asked, written;
    const char* header;
  } rows[] = {{9, 16, "AC1009"},  {13, 16, "AC1009"}, {16, 16, "AC1009"}, {19, 23, "AC1015"}, {21, 23, "AC1015"},
              {23, 23, "AC1015"}, {25, 25, "AC1018"}, {27, 27, "AC1021"}, {29, 29, "AC1024"}, {31, 31, "AC1027"}, {33, 33, "AC1032"}};
  auto db = Database::create();
  auto t = std::make_unique<Text>();
  t->setDatabaseDefaults(*db);
  t->text = "\xc3\xb6 \xce\xa9";  // ö Ω
  ASSERT_TRUE(db->appendEntity(db->modelSpace(), std::move(t)).ok());
  for (const Row& r : rows) {
    EXPECT_EQ(dxf_written_version(r.asked), r.written) << r.asked;
    std::string out = dxf(*db, r.asked);
    EXPECT_NE(out.find(std::string("$ACADVER\n  1\n") + r.header + "\n"), std::string::npos) << r.asked;
    bool utf8 = r.written >= 27;
    EXPECT_NE(out.find(utf8 ? "\n\xc3\xb6 \xce\xa9\n" : "\n\xf6 \\U+03A9\n"), std::string::npos) << r.asked;
    // R12 files carry no handles and no objects.
    EXPECT_EQ(out.find("OBJECTS") == std::string::npos, r.written == 16) << r.asked;
  }
  EXPECT_EQ(dxf_written_version(12), -1);
  std::string out;
  EXPECT_EQ(write_dxf(*db, 12, out).code, ErrorCode::NotSupported);
}

TEST(KitDxf, RealsRoundTripAndR12LeavesOutWhatItCannotHold) {
  auto db = Database::create();
  double v = 0.1 + 0.2;
  append(*db, db->modelSpace(), line({v, -1e-300, 0}, {1e15 / 3, 0, 0}));
  auto e = std::make_unique<Ellipse>();
  ASSERT_TRUE(e->set({0, 0, 0}, kZAxis, {2, 0, 0}, 0.5, 0, 1).ok());
  append(*db, db->modelSpace(), std::move(e));
  std::string out = dxf(*db, 23);
  EXPECT_NE(out.find("\n 10\n0.30000000000000004\n"), std::string::npos);
  EXPECT_NE(out.find("\n 11\n333333333333333.3"), std::string::npos);
  SaveReport report;
  std::string r12;
  ASSERT_TRUE(write_dxf(*db, 16, r12, &report).ok());
  EXPECT_EQ(r12.find("ELLIPSE"), std::string::npos);
  ASSERT_EQ(report.warnings.size(), 1u);
  EXPECT_NE(report.warnings[0].find("Ellipse"), std::string::npos);
}

TEST(KitFiles, WriteReplacesWholeOrLeavesTheTargetAndNoTemporary) {
  TempDir dir;
  auto db = Database::create();
  std::string target = dir / "out.dxf";
  felsway_testing::writeFile(target, "old");
  Result<SaveReport> ok = write_file(*db, target, SaveType::Dxf, 23);
  ASSERT_TRUE(ok.ok()) << ok.error().message;
  EXPECT_NE(felsway_testing::readFile(target).find("AC1015"), std::string::npos);
  EXPECT_EQ(felsway_testing::listDir(dir.path()).size(), 1u);
  // A DWG file the writer refuses (a database without tables): nothing is written, the old file stays.
  felsway_testing::writeFile(target, "old");
  auto bare = Database::create(false);
  Result<SaveReport> dwg = write_file(*bare, target, SaveType::Dwg, 23);
  EXPECT_EQ(dwg.error().code, ErrorCode::InvalidInput);
  EXPECT_EQ(felsway_testing::readFile(target), "old");
  EXPECT_EQ(felsway_testing::listDir(dir.path()).size(), 1u);
  // A folder that cannot be written: the target stays, nothing is left.
  std::string locked = dir / "locked";
  mkdir(locked.c_str(), 0700);
  felsway_testing::writeFile(locked + "/out.dxf", "old");
  chmod(locked.c_str(), 0500);
  Result<SaveReport> refused = write_file(*db, locked + "/out.dxf", SaveType::Dxf, 23);
  chmod(locked.c_str(), 0700);
  if (geteuid() != 0) {
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(felsway_testing::readFile(locked + "/out.dxf"), "old");
  }
  EXPECT_EQ(felsway_testing::listDir(locked).size(), 1u);
  EXPECT_EQ(write_file(*db, dir / "no/such/folder/out.dxf", SaveType::Dxf, 23).error().code, ErrorCode::FileOpen);
}

TEST(KitFiles, KindOfAFileFromItsFirstBytes) {
  struct Row {
    std::string head;
    FileKind kind;
  } rows[] = {{"AC1015\0\0\0", FileKind::Dwg},
              {"AC1032", FileKind::Dwg},
              {std::string("AutoCAD Binary DXF\r\n\x1a\0", 22), FileKind::BinaryDxf},
              {"  0\nSECTION\n", FileKind::AsciiDxf},
              {"\xef\xbb\xbf  0\r\nSECTION", FileKind::AsciiDxf},
              {"999\ncomment\n", FileKind::AsciiDxf},
              {"hello", FileKind::Unknown},
              {"", FileKind::Unknown}};
  for (const Row& r : rows) EXPECT_EQ(file_kind(r.head), r.kind) << r.head;
}

TEST(KitServices, StartStopModulesAndTheRefusalSeam) {
  SystemServices system;
  HostAppServices host;
  stop();
  EXPECT_EQ(load_module("RecomputeDimBlock").error().code, ErrorCode::NotStarted);
  set_start_refusal(182);
  Status refused = start(&system, &host);
  EXPECT_EQ(refused.code, ErrorCode::StartRefused);
  EXPECT_NE(refused.message.find("182"), std::string::npos);
  set_start_refusal(0);
  const StaticModuleEntry map[] = {{"RecomputeDimBlock", &recompute_dim_block_module}, {nullptr, nullptr}};
  register_static_modules(map);
  ASSERT_TRUE(start(&system, &host).ok());
  EXPECT_TRUE(start(&system, &host).ok());  // a second start changes nothing
  Result<std::shared_ptr<Module>> m = load_module("RecomputeDimBlock");
  ASSERT_TRUE(m.ok());
  EXPECT_EQ(m.value()->name(), "RecomputeDimBlock");
  EXPECT_EQ(load_module("WinBitmap.gs").error().code, ErrorCode::ModuleNotFound);
  EXPECT_EQ(host.gsBitmapDevice(), nullptr);
  stop();
  EXPECT_FALSE(is_started());
}

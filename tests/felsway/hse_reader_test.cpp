// tests/felsway/hse_reader_test.cpp - the drawing text reader: plane keys, header, indexing, member walk and element readers.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "drawing_in/hse_plane_keys.h"
#include "drawing_in/hse_reader.h"
#include "entity/igs_params.h"
#include "entity/ldv_entity_table.h"
#include "felsway_testing.h"

using namespace felsway_testing;

namespace {

TEST(PlaneKeys, NumbersWalkAndGrowth) {
  PlaneKeyTable t;
  t.create(3, 0.0001);
  for (double k : {10.0, 20.0, 30.0}) t.addKey(k);
  EXPECT_EQ(t.find(20.00001), 2);
  EXPECT_EQ(t.find(10.0), 3);
  EXPECT_EQ(t.find(40.0), -1);
  // Only plane 3 and 1 have members; a 0 ends its list.
  t.addValueAt(3, 5);
  t.addValueAt(3, 0);
  t.addValueAt(3, 7);
  t.addValueAt(1, 9);
  t.addValueAt(4, 11);  // beyond the capacity: ignored
  std::vector<int> walk;
  for (int v = t.first(); v != 0; v = t.next()) walk.push_back(v);
  EXPECT_EQ(walk, (std::vector<int>{5, 9}));
  for (int i = 0; i < 11; ++i) t.addValueAt(2, 100 + i);
  EXPECT_EQ(t.totalCount(), 4 + 11);
  PlaneKeyTable empty;
  empty.create(0, 0.0001);
  EXPECT_EQ(empty.first(), 0);
}

const char* kHead =
    "TOP: Output from Wendra\n@fileversion\n#1\n#Version 1.0\n#Wendra\n\n\n@general 0\n#-5.000000\n#420.000000\n"
    "#-7.000000\n#297.000000\n#1\n#0\n\n@reference 0\n#10.000000\n#20.000000\n#0\n";

class Reader : public ::testing::Test {
protected:
  TempDir dir;
  void SetUp() override {
    ALLG_SYST_EPSL = 0.0001;
    modeFlags.word = ModeFlags::OUT | ModeFlags::G1 | ModeFlags::B1;
  }
  void TearDown() override {
    hse_reader_end();
    ldv135();
  }
  // Opens text as the export and indexes it into the entity table (one entity per record).
  int load(const std::string& text) {
    writeFile(dir / "t.txt", text);
    int r = hse_open((dir / "t.txt").c_str());
    ldv130(64);
    positions.clear();
    int p = 0, type = 0;
    ElementHeader h;
    while (hse110(&p, &type, &h) == 0)
      if (type) positions.push_back(p);
    return r;
  }
  std::vector<int> positions;
};

TEST_F(Reader, HeaderResults) {
  EXPECT_EQ(load(kHead), 0);
  EXPECT_TRUE(positions.empty());
  EXPECT_DOUBLE_EQ(hse101().x, 10.0);
  EXPECT_DOUBLE_EQ(hse_extents().maxCoordinate, 420.0);
  // The window comes as the drawing program writes it: x min, x max, y min, y max.
  EXPECT_DOUBLE_EQ(hse_extents().xMin, -5.0);
  EXPECT_DOUBLE_EQ(hse_extents().xMax, 420.0);
  EXPECT_DOUBLE_EQ(hse_extents().yMin, -7.0);
  EXPECT_DOUBLE_EQ(hse_extents().yMax, 297.0);
  // A file that ends before general has no drawing in it; a missing file cannot be opened.
  EXPECT_EQ(load("TOP: Output from Wendra\n@fileversion\n#1\n#V\n#Wendra\n"), -1);
  EXPECT_EQ(hse_open((dir / "none.txt").c_str()), -99);
  // A general block cut short by the next record.
  EXPECT_EQ(load("@general 0\n#0\n#0\n@line 1\n"), -1);
}

struct ElementCase {
  const char* name;
  const char* record;
  int result;
};

class PointAndLine : public Reader, public ::testing::WithParamInterface<ElementCase> {};

TEST_P(PointAndLine, Result) {
  const ElementCase& c = GetParam();
  ASSERT_EQ(load(std::string(kHead) + c.record), 0);
  ASSERT_FALSE(positions.empty());
  IgsLine line;
  EXPECT_EQ(hse240(1, positions[0], line), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Reader, PointAndLine,
    ::testing::Values(
        ElementCase{"Whole", "@line 2\n#l\n#1\n#visible\n#1 0 0 0 d\n#15\n#25\n#30\n#40\n#0\n#1\n#0.18\n", 0},
        // "d_line" has no plane value.
        ElementCase{"DrawnLine", "@d_line 2\n#l\n#1\n#visible\n#1 0 0 0 d\n#15\n#25\n#30\n#40\n#1\n#0.18\n", 0},
        // The next record comes before the last value.
        ElementCase{"CutShort", "@line 2\n#l\n#1\n#visible\n#1 0 0 0 d\n#15\n#25\n@line 3\n#1\n", -1},
        // A coordinate that is no number.
        ElementCase{"NoNumber", "@line 2\n#l\n#1\n#visible\n#1 0 0 0 d\n#x\n#25\n#30\n#40\n#0\n#1\n#0.18\n", -1},
        // The last value line of the file without its newline: the end of the file was reached.
        ElementCase{"NoLastNewline", "@line 2\n#l\n#1\n#visible\n#1 0 0 0 d\n#15\n#25\n#30\n#40\n#0\n#1\n#0.18", -1},
        ElementCase{"OtherKeyword", "@point 2\n#l\n#1\n#visible\n#1 0 0 0 d\n#15\n#25\n", -99}),
    [](const ::testing::TestParamInfo<ElementCase>& i) { return std::string(i.param.name); });

TEST_F(Reader, CoordinatesRelativeToTheReferencePoint) {
  ASSERT_EQ(load(std::string(kHead) + "@point 2\n#l\n#1\n#visible\n#1 0 0 0 d\n#15\n#25\n"), 0);
  IgsPoint p;
  ASSERT_EQ(hse200(1, positions[0], p), 0);
  EXPECT_DOUBLE_EQ(p.point.x, 5.0);
  EXPECT_DOUBLE_EQ(p.point.y, 5.0);
}

TEST_F(Reader, CircleDirectionAndKind) {
  ASSERT_EQ(load(std::string(kHead) +
                 "@circle 2\n#l\n#1\n#visible\n#1 0 0 0 d\n#10\n#20\n#5\n#-\n#arc\n#15\n#20\n#10\n#25\n#0\n#1\n#0.1\n"
                 "@circle 3\n#l\n#1\n#visible\n#1 0 0 0 d\n#10\n#20\n#5\n#+\n#cir\n#0\n#1\n#0.1\n"),
            0);
  IgsCircularArc a, c;
  ASSERT_EQ(hse280(1, positions[0], a), 0);
  // "-" exchanges start and end: the arc runs counter-clockwise.
  EXPECT_DOUBLE_EQ(a.arc.start.x, 0.0);
  EXPECT_DOUBLE_EQ(a.arc.start.y, 5.0);
  ASSERT_EQ(hse280(2, positions[1], c), 0);
  EXPECT_DOUBLE_EQ(c.arc.start.x, 5.0);
  EXPECT_DOUBLE_EQ(c.arc.end.x, 5.0);
}

TEST_F(Reader, EllipseAndMatrixMoveTogether) {
  ASSERT_EQ(load(std::string(kHead) +
                 "@ellips 2\n#l\n#1\n#visible\n#1 0 0 0 d\n#30\n#40\n#2\n#1\n#0\n#+\n#arc\n#32\n#40\n#30\n#41\n#0\n#1\n#0.1\n"),
            0);
  IgsConicArc c;
  IgsTransformMatrix m;
  ASSERT_EQ(hse320(1, positions[0], c, m), 0);
  EXPECT_DOUBLE_EQ(c.coefficients[2], 4.0);   // (a/b)^2
  EXPECT_DOUBLE_EQ(c.coefficients[5], -4.0);  // -a^2
  // Placed by the matrix, the definition-space start is the drawing start moved by the reference point.
  EXPECT_DOUBLE_EQ(m.matrix.T1 + c.start.x, c.conic.start.x);
  EXPECT_DOUBLE_EQ(m.matrix.T2 + c.start.y, c.conic.start.y);
  EXPECT_DOUBLE_EQ(c.conic.start.x, 22.0);
  EXPECT_DOUBLE_EQ(c.end.y, 1.0);
}

TEST(SplineSegments, KnotsSegmentsAndContinuity) {
  double x[5] = {0, 1, 3, 4, 6}, y[5] = {0, 2, 2, 0, 1};
  std::vector<double> xc, yc;
  int n = 0;
  ASSERT_EQ(hse951(x, y, 4, 3, 0, &n, xc, yc), 0);
  EXPECT_EQ(n, 1);
  // One open cubic segment is the Bezier curve of the four points: it ends at the last point.
  EXPECT_NEAR(xc[0] + xc[1] + xc[2] + xc[3], 4.0, 1e-12);
  ASSERT_EQ(hse951(x, y, 5, 3, 0, &n, xc, yc), 0);
  ASSERT_EQ(n, 2);
  // Segments meet: the end of the first is the start of the second.
  EXPECT_NEAR(xc[0] + xc[1] + xc[2] + xc[3], xc[4], 1e-12);
  EXPECT_NEAR(yc[0] + yc[1] + yc[2] + yc[3], yc[4], 1e-12);
  ASSERT_EQ(hse951(x, y, 3, 1, 0, &n, xc, yc), 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(xc[2], 0.0);
  EXPECT_EQ(xc[3], 0.0);
  EXPECT_EQ(hse951(x, y, 4, 4, 0, &n, xc, yc), -1);  // degrees above 3 have no cubic form
}

TEST_F(Reader, GroupMembersSkipTheLayerLines) {
  // The group's layer line and word ("#1") are no member ids: record 1 is a layer.
  ASSERT_EQ(load(std::string(kHead) + "@layer 1\n#n\n#0\n#visible\n#0 0 0 0 x\n#layer1\n"
                                      "@line 2\n#l\n#1\n#visible\n#1 0 0 0 d\n#15\n#25\n#30\n#40\n#0\n#1\n#0.18\n"
                                      "@group 3\n#layer1\n#1\n#2\n"),
            0);
  ASSERT_EQ(positions.size(), 3u);
  hse120();
  int member = 0;
  ASSERT_EQ(hse131(1, positions[2], &member), 0);
  EXPECT_EQ(member, positions[1]);
  EXPECT_EQ(hse131(1, positions[2], &member), 1);
}

TEST_F(Reader, GroupNamesFromTheRecordLine) {
  // The name of a group record: the rest of its line, of a contour group its file line; an export
  // before names ends the line at the id. Each record's members are read after its name.
  const std::string line = "@line 2\n#l\n#1\n#visible\n#1 0 0 0 d\n#15\n#25\n#30\n#40\n#0\n#1\n#0.18\n";
  const struct {
    const char* record;
    const char* name;
  } rows[] = {
      {"@group 3\n#layer1\n#1\n#2\n", ""},                        // unnamed, as every export before
      {"@group 3 Tavolo 1\n#layer1\n#1\n#2\n", "Tavolo 1"},       // blanks inside the name stay
      {"@group 3   Tavolo 1  \r\n#layer1\n#1\n#2\n", "Tavolo 1"}, // blanks and CR at its ends do not
      {"@group 3 \n#layer1\n#1\n#2\n", ""},                       // only blanks: unnamed
      {"@group 3 #a@b\n#layer1\n#1\n#2\n", "#a@b"},               // the record's signs inside a name
      {"@user 3\n#layer1\n#1\n#visible\n#\n#special\n", ""},      // an unnamed contour group
      {"@user 3\n#layer1\n#1\n#visible\n#Welle links\n#special\n", "Welle links"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.record);
    ASSERT_EQ(load(std::string(kHead) + "@layer 1\n#n\n#0\n#visible\n#0 0 0 0 x\n#layer1\n" + line + row.record), 0);
    ASSERT_EQ(positions.size(), 3u);
    IgsGroup g;
    ASSERT_EQ(hse600(3, positions[2], g), 0);
    EXPECT_STREQ(g.name ? g.name : "", row.name);
    EXPECT_STREQ(g.attributes.layerName.get() ? g.attributes.layerName.get() : "", "layer1");
    if (std::string(row.record).rfind("@group", 0) == 0) {
      hse120();
      int member = 0;
      ASSERT_EQ(hse131(3, positions[2], &member), 0);
      EXPECT_EQ(member, positions[1]);
    }
    hse_reader_end();
    ldv135();
  }
}

TEST_F(Reader, LongIdsAreCut) {
  std::string id(300, '7');
  ASSERT_EQ(load(std::string(kHead) + "@line " + id + "\n#l\n#1\n#visible\n#1 0 0 0 d\n#1\n#2\n#3\n#4\n#0\n#1\n#0.1\n"),
            0);
  ASSERT_EQ(positions.size(), 1u);
  IgsLine l;
  EXPECT_EQ(hse240(1, positions[0], l), 0);
}

}  // namespace

// tests/felsway/hse_dimension_parts_test.cpp - the plane part, contour and polygon readers, the frame mapping, the
// text-frame count, the dimension part readers (arrowheads, witness lines), the contour chaining and the EDX reader.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "drawing_in/edx_reader.h"
#include "drawing_in/hse_dim_impl.h"
#include "drawing_in/hse_impl.h"
#include "drawing_in/hse_reader.h"
#include "entity/igs_params.h"
#include "entity/ldv_entity_table.h"
#include "felsway_testing.h"
#include "output/dpe_output.h"
#include "text_export_testing.h"

using namespace felsway_testing;
using text_export::P;
using text_export::Writer;

namespace {

class Parts : public ::testing::Test {
protected:
  TempDir dir;
  std::vector<int> positions;
  void SetUp() override {
    ALLG_SYST_EPSL = 0.0001;
    modeFlags.word = ModeFlags::OUT | ModeFlags::G1 | ModeFlags::B1;
    hse_reset_frame();
  }
  void TearDown() override {
    hse_reader_end();
    ldv135();
    settings = SettingValues();
  }
  void load(const std::string& text) {
    writeFile(dir / "t.txt", text);
    ASSERT_EQ(hse_open((dir / "t.txt").c_str()), 0);
    ldv130(64);
    positions.clear();
    int p = 0, type = 0;
    ElementHeader h;
    while (hse110(&p, &type, &h) == 0)
      if (type) positions.push_back(p);
  }
  // Places the stream after the '@' line of record k: its parts follow.
  void at(size_t k) {
    std::string keyword, id;
    ASSERT_TRUE(hse_seek_record(positions[k], keyword, id));
    hse_discard_line();
  }
};

// ---- Planes, contours, polygons ----------------------------------------------------------------

TEST_F(Parts, PolygonPrimitivesStoreTheirPoints) {
  Writer w(1, 1, {10, 0});
  auto head = [&](const char* keyword, const char* id) {
    w.record(keyword, id);
    w.head();
  };
  head("d_polyline", "1");
  w.style();
  w.value("3");
  for (P p : {P{11, 0}, P{12, 0}, P{13, 0}}) w.point(p);  // A, B, C
  head("d_fill_polygon", "2");
  w.value("0");
  w.value("3");
  for (P p : {P{11, 0}, P{12, 0}, P{13, 0}}) w.point(p);
  head("d_fill_polygon", "3");
  w.value("0");
  w.value("3");
  for (P p : {P{11, 0}, P{12, 0}, P{11.00001, 0}}) w.point(p);  // closed within 0.0001
  head("d_rectangle", "4");
  w.point({11, 2});
  w.value(3.0);
  w.value(4.0);
  w.style();
  load(w.text());
  ASSERT_EQ(positions.size(), 4u);
  auto read = [&](size_t k, IgsCopiousData& d) { return hse710(static_cast<int>(k + 1), positions[k], d); };
  IgsCopiousData poly, fill, closed, box;
  ASSERT_EQ(read(0, poly), 0);
  ASSERT_EQ(poly.count, 3);
  EXPECT_DOUBLE_EQ(poly.points[0].x, 3);  // C, B, A
  EXPECT_DOUBLE_EQ(poly.points[2].x, 1);
  ASSERT_EQ(read(1, fill), 0);
  ASSERT_EQ(fill.count, 4);  // C, B, A, C
  EXPECT_DOUBLE_EQ(fill.points[3].x, 3);
  ASSERT_EQ(read(2, closed), 0);
  EXPECT_EQ(closed.count, 3);
  ASSERT_EQ(read(3, box), 0);
  ASSERT_EQ(box.count, 5);
  const double corners[5][2] = {{1, 2}, {4, 2}, {4, 6}, {1, 6}, {1, 2}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(box.points[i].x, corners[i][0]) << i;
    EXPECT_DOUBLE_EQ(box.points[i].y, corners[i][1]) << i;
  }
  EXPECT_EQ(entityTable[1].form, 11);
  EXPECT_EQ(std::string(entityTable[1].directory.label), "POLYLINE");
  EXPECT_EQ(entityTable[2].form, 63);
  EXPECT_EQ(entityTable[4].form, 11);
}

TEST_F(Parts, HatchNeedsG1AndB1AndANegativeIndexLeavesTheTable) {
  Writer w;
  w.hatch("1", {{0, 0}, {1, 1}});
  load(w.text());
  IgsCopiousData d;
  modeFlags.word = ModeFlags::OUT | ModeFlags::G1;
  EXPECT_EQ(hse710(1, positions[0], d), -99);
  modeFlags.word = ModeFlags::OUT | ModeFlags::G1 | ModeFlags::B1;
  entityTable[1].form = 5;
  IgsCopiousData e;
  ASSERT_EQ(hse710(-1, positions[0], e), 0);
  EXPECT_EQ(e.count, 2);
  EXPECT_EQ(entityTable[1].form, 5);
  ASSERT_EQ(hse710(1, positions[0], e), 0);
  EXPECT_EQ(entityTable[1].form, 31);
}

TEST_F(Parts, PlanePartAndContourWords) {
  Writer w(0);
  w.record("plane_part", "1");
  for (const char* v : {"deletedX", "1", "0", "hatch", "2", "30"}) w.value(v);
  w.record("contour_part", "2");
  w.head("deletedX");
  w.value("0");
  w.value("outside_2");
  w.record("contour_part", "3");
  w.head();
  w.value("0");
  w.value("sideways");
  load(w.text());
  IgsSectionedArea area;
  area.patternCode = 7;
  ASSERT_EQ(hse400(1, positions[0], area), 0);
  EXPECT_EQ(area.patternCode, 7);  // "hatch" is no pattern word
  EXPECT_EQ(area.attributes.status.blank, 0);  // only "deleted" itself blanks a plane part
  EXPECT_DOUBLE_EQ(area.distance, 2);
  IgsCompositeCurve outer, other;
  ASSERT_EQ(hse700(2, positions[1], outer), 0);
  EXPECT_EQ(outer.attributes.lineFont, 1);
  EXPECT_EQ(outer.attributes.status.blank, 1);
  other.attributes.lineFont = 3;
  ASSERT_EQ(hse700(3, positions[2], other), 0);
  EXPECT_EQ(other.attributes.lineFont, 3);  // an unknown kind word keeps the kind
  IgsSectionedArea wrong;
  EXPECT_EQ(hse400(2, positions[1], wrong), -1);
}

// ---- Frame mapping and text-frame counts ------------------------------------------------------------

TEST(FrameMapping, ScaleFromOneAxisAndIdentity) {
  struct Row {
    P a, b, c, d, in, out;
  } rows[] = {
      {{0, 0}, {10, 0}, {100, 50}, {120, 50}, {5, 5}, {110, 60}},  // scale 2 from x
      {{0, 0}, {0, 10}, {0, 0}, {0, 5}, {4, 4}, {2, 2}},           // only y differs: scale from y
      {{3, 3}, {3, 3}, {50, 50}, {70, 90}, {7, 8}, {7, 8}},        // coinciding points: identity
  };
  for (const Row& r : rows) {
    Vector3d a(r.a.x, r.a.y, 0), b(r.b.x, r.b.y, 0), c(r.c.x, r.c.y, 0), d(r.d.x, r.d.y, 0);
    hse506(&a, &b, &c, &d, 0);
    Vector3d p = hse_map(Vector3d(r.in.x, r.in.y, 9));
    EXPECT_DOUBLE_EQ(p.x, r.out.x);
    EXPECT_DOUBLE_EQ(p.y, r.out.y);
    EXPECT_DOUBLE_EQ(p.z, 9);
  }
  hse_reset_frame();
}

TEST(TextFrames, CountsByWords) {
  struct Row {
    const char *kind, *box, *translated, *comment;
    int n;
  } rows[] = {{"box_contline", "no_line", "not_translated", "no_comment", 4},
              {"box_contline", "no_line", "not_translated", "comment", 5},
              {"box_control", "no_line", "not_translated", "comment", 4},
              {"meas_theoretical", "no_line", "not_translated", "", 4},
              {"meas_raw", "no_line", "not_translated", "", 0},
              {"meas_raw", "line", "translated", "", 2}};
  for (const Row& r : rows) {
    int n = -1;
    hse507(&n, r.kind, r.box, r.translated, r.comment);
    EXPECT_EQ(n, r.n) << r.kind << " " << r.comment;
  }
}

// ---- Arrowheads and witness lines ------------------------------------------------------------------------

TEST_F(Parts, ArrowheadForms) {
  Writer w(0);
  w.record("measure", "1");
  w.dTriangle({12, 1}, {10, 0}, {10, 2});
  w.dCircle({5, 5}, 0.5);
  w.dLine({0, 0}, {2, 0});
  w.dCircle({1, 1}, 0.5);
  w.part("d_polyline");
  w.style();
  w.value("1");
  w.point({3, 3});
  w.value("EOE");
  load(w.text());
  at(0);
  struct Row {
    double height, width;
    P reference;
    int form;
  } rows[] = {{2, 2, {10, 1}, 2}, {0.5, 0.5, {5, 5}, 5}, {std::sqrt(0.5), std::sqrt(0.5), {1, 0}, 9}};
  for (const Row& r : rows) {
    IgsCopiousData d;
    double h = 0, wd = 0;
    Vector3d ref;
    int form = 0;
    ASSERT_EQ(hse515(d, h, wd, ref, form), 0);
    EXPECT_NEAR(h, r.height, 1e-12);
    EXPECT_NEAR(wd, r.width, 1e-12);
    EXPECT_DOUBLE_EQ(ref.x, r.reference.x);
    EXPECT_DOUBLE_EQ(ref.y, r.reference.y);
    EXPECT_EQ(form, r.form);
  }
  // Under a frame of scale 2 the circle's centre moves, its radius stays.
  Vector3d a(0, 0, 0), b(10, 0, 0), c(0, 0, 0), e(20, 0, 0);
  hse506(&a, &b, &c, &e, 0);
  IgsCopiousData d;
  double h = 0, wd = 0;
  Vector3d ref;
  int form = 0;
  ASSERT_EQ(hse515(d, h, wd, ref, form), 0);
  EXPECT_DOUBLE_EQ(ref.x, 2);
  EXPECT_DOUBLE_EQ(h, 0.5);
  hse_reset_frame();
  // A polyline arrowhead of one point has no base: a defined arrowhead of width 0 at the point.
  ASSERT_EQ(hse515(d, h, wd, ref, form), 0);
  EXPECT_EQ(form, 2);
  EXPECT_DOUBLE_EQ(wd, 0);
  EXPECT_DOUBLE_EQ(h, 0);
  EXPECT_DOUBLE_EQ(ref.x, 3);
}

TEST_F(Parts, WitnessLineAcceptance) {
  Writer w(0);
  w.record("measure", "1");
  w.dLine({0.005, 0}, {0.005, 10});
  w.dLine({0.02, 0}, {0.02, 10});
  w.dText("x", {0, 0});
  load(w.text());
  at(0);
  Vector3d measured(0, 0, 0), s, e;
  int count = 0;
  EXPECT_EQ(hse516(&measured, s, e, nullptr, count), 0);
  EXPECT_EQ(count, 2);
  count = 0;
  EXPECT_EQ(hse516(&measured, s, e, nullptr, count), -99);
  EXPECT_EQ(count, 0);
  // The refused line is seen again, then a part that is no line is not read.
  std::string keyword;
  int position = 0;
  ASSERT_EQ(hse_next_part(keyword, &position), 0);
  EXPECT_EQ(keyword, "d_line");
  ASSERT_EQ(hse516(nullptr, s, e, nullptr, count), 0);
  EXPECT_DOUBLE_EQ(s.x, 0.02);
  EXPECT_EQ(hse516(nullptr, s, e, nullptr, count), 0);
  ASSERT_EQ(hse_next_part(keyword, &position), 0);
  EXPECT_EQ(keyword, "d_string_angle");
}

TEST_F(Parts, PartsStopAtTheRecordsEnd) {
  Writer w(0);
  w.record("measure", "1");
  w.dLine({0, 0}, {1, 0});
  w.line("2", {5, 5}, {6, 6});
  load(w.text());
  at(0);
  std::string keyword;
  ASSERT_EQ(hse_next_part(keyword), 0);
  EXPECT_EQ(hse_skip_part(), 0);
  // The next record's values are not the measure's parts, however often one asks.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(hse_next_part(keyword), -1);
  EXPECT_EQ(hse_skip_part(), -1);
}

TEST(TextValue, CommaAndLeadingNumber) {
  EXPECT_DOUBLE_EQ(hse_text_value("12,5"), 12.5);
  EXPECT_DOUBLE_EQ(hse_text_value("30"), 30);
  EXPECT_DOUBLE_EQ(hse_text_value("R20"), 0);
}

// ---- Contour chaining ---------------------------------------------------------------------------------

TEST(ContourChaining, RectangleReversedSideAndADisjointLine) {
  ALLG_SYST_EPSL = 0.0001;
  ldv130(16);
  entityTable.entityCount = entityTable.lastIndex = 6;
  IgsSubEntity sons[6];
  const double lines[6][4] = {{0, 0, 4, 0}, {4, 3, 0, 3}, {4, 0, 4, 3}, {0, 3, 0, 0}, {9, 9, 10, 10}, {0, 0, 0, 0}};
  for (int i = 0; i < 5; ++i) {
    entityTable[i + 1].type = 110;
    sons[i].index = i + 1;
    sons[i].type = 110;
    IgsLine* l = sons[i].parameters.create<IgsLine>();
    l->line.start = Vector3d(lines[i][0], lines[i][1], 0);
    l->line.end = Vector3d(lines[i][2], lines[i][3], 0);
  }
  std::vector<std::vector<int>> contours;
  ASSERT_EQ(dpe800(sons, {0, 1, 2, 3, 4}, contours), 0);
  ASSERT_EQ(contours.size(), 2u);
  EXPECT_EQ(contours[0].size(), 4u);  // the reversed top side is joined too
  EXPECT_EQ(contours[1], (std::vector<int>{4}));
  // Every son in a composite curve (or one itself): the curves, each once.
  std::vector<int> curves, loose;
  entityTable[6].type = 102;
  for (int i = 1; i <= 4; ++i) ldv846(i, 6, 'b');
  EXPECT_EQ(dpe805(sons, 5, curves, loose), -1);
  EXPECT_EQ(curves, (std::vector<int>{6}));
  EXPECT_EQ(loose, (std::vector<int>{4}));
  ldv135();
}

// ---- EDX element files -----------------------------------------------------------------------------------

EdxReader parsed(const std::string& text, std::string* out = nullptr) {
  EdxReader r;
  r.loadBuffer(text.data(), text.size());
  testing::internal::CaptureStdout();
  r.parse();
  std::string printed = testing::internal::GetCapturedStdout();
  if (out) *out = printed;
  return r;
}

TEST(Edx, ElementsAndTheirBox) {
  EdxReader r = parsed("{.P(1,2,3)}");
  ASSERT_EQ(r.items().count(), 1);
  EXPECT_DOUBLE_EQ(r.items().at(0)->points[0].z, 3);
  EXPECT_DOUBLE_EQ(r.upper().y, 2);
  r = parsed("{.L((0,0,0),(1,0,0))}");
  ASSERT_EQ(r.items().count(), 1);
  EXPECT_DOUBLE_EQ(r.items().at(0)->points[0].x, -10);
  EXPECT_DOUBLE_EQ(r.items().at(0)->points[1].x, 10);
  EXPECT_DOUBLE_EQ(r.upper().x, 0);  // only P enters the box
  r = parsed("{.P(1,,3)}{.P(1,2)}");
  EXPECT_DOUBLE_EQ(r.items().at(0)->points[0].y, 0);
  EXPECT_DOUBLE_EQ(r.items().at(1)->points[0].z, 0);
  std::string out;
  r = parsed("{.X(1).P(1,2,3)}", &out);
  EXPECT_EQ(r.items().count(), 1);
  EXPECT_NE(out.find("Unknown element found (Starts with a dot (.X)"), std::string::npos) << out;
}

TEST(Edx, GroupsCompoundsAndHierarchy) {
  EdxReader r = parsed("{0:\"A\"{.P(1,1,1)}{0:\"B\"{.C((0,0,0),(1,0,0))}}}");
  ASSERT_EQ(r.items().count(), 4);
  EXPECT_EQ(r.items().at(0)->members, (std::vector<int>{1, 2}));
  EXPECT_EQ(r.items().at(2)->members, (std::vector<int>{3}));
  r = parsed("{0:UT1024{(0,0,0),(1,0,0),(1,1,0),(0,0,1),(2,1,0)}{1,19}}");
  ASSERT_EQ(r.items().count(), 3);
  EXPECT_EQ(r.items().at(0)->kind, EdxItem::Compound);
  EXPECT_EQ(r.items().at(0)->members, (std::vector<int>{1, 2}));
  const EdxItem* arc = r.items().at(2);
  EXPECT_EQ(arc->kind, EdxItem::Arc);
  EXPECT_DOUBLE_EQ(arc->points[0].y, 1);  // centre (1, 1, 0)
  EXPECT_DOUBLE_EQ(arc->points[1].x, 1);  // start (1, 0, 0)
  EXPECT_DOUBLE_EQ(arc->points[2].x, 2);  // end (2, 1, 0)
  EXPECT_DOUBLE_EQ(r.upper().z, 1);       // the orientation widens the box
  r = parsed("{0:\"my group\"{.P(0,0,0)}}");
  EXPECT_EQ(r.items().at(0)->name, "mygroup");
  // The hierarchy links a son group to its father; a son that is no group adds nothing, and a
  // group never comes to hold itself.
  std::string out;
  r = parsed("{0:\"G1\"{.P(0,0,0)}}{0:\"G2\"{.P(1,0,0)}}{0:\"ELSgroup\"{\"G2\",\"G1\",x}{\"P\",\"G1\",x}{\"G1\",\"G2\",x}}",
             &out);
  EXPECT_EQ(r.items().at(0)->members, (std::vector<int>{1, 2}));
  EXPECT_EQ(r.items().at(2)->members, (std::vector<int>{3}));
  EXPECT_NE(out.find("not linked"), std::string::npos) << out;
}

TEST(Edx, DamagedInputStopsAtTheRecord) {
  std::string out;
  // A record without its closing brace: reading stops there, what came before stays.
  EdxReader r = parsed("{.P(1,2,3)}{.P(4,5,6)", &out);
  EXPECT_EQ(r.items().count(), 1);
  EXPECT_NE(out.find("no closing brace"), std::string::npos) << out;
  // A group name without its closing double quote.
  r = parsed("{.P(1,2,3)}{0:\"open{.P(1,1,1)}}{.P(7,8,9)}", &out);
  EXPECT_EQ(r.items().count(), 1);
  // A coordinate token beyond the width refuses its element.
  r = parsed("{.P(" + std::string(60, '1') + ",2,3)}{.P(1,2,3)}", &out);
  EXPECT_EQ(r.items().count(), 1);
  EXPECT_NE(out.find("refused"), std::string::npos) << out;
  // Deep nesting is cut, not followed to the end of the stack.
  r = parsed(std::string(100000, '{') + ".P(1,2,3)" + std::string(100000, '}'), &out);
  EXPECT_EQ(r.items().count(), 0);
}

}  // namespace

// tests/felsway/dimension_export_test.cpp - dimensions, hatches, filled planes and contours of a text export written by
// the real felsway -drw2iges and -dxf12out, and read back by felsway -iges2drw.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "felsway_testing.h"
#include "iges_testing.h"
#include "text_export_testing.h"

using namespace felsway_testing;
using text_export::IgesEntity;
using text_export::IgesFile;
using text_export::P;
using text_export::Writer;

namespace {

class Export : public ::testing::Test {
protected:
  TempDir dir;
  std::string extra;
  RunResult run;
  std::string output;

  IgesFile iges(const Writer& w, const char* level = "-plus") { return iges(w.text(), level); }
  IgesFile iges(const std::string& text, const char* level = "-plus") {
    std::string config = writeConfig(dir, extra);
    writeFile(dir / "in.txt", text);
    run = runFelsway({"-drw2iges", level, dir / "out.igs", dir / "in.txt", config});
    output = readFile(dir / "out.igs");
    return IgesFile(output);
  }
  std::string dxf(const Writer& w) {
    std::string config = writeConfig(dir, extra);
    writeFile(dir / "in.txt", w.text());
    run = runFelsway({"-dxf12out", dir / "out.dxf", dir / "in.txt", config});
    return readFile(dir / "out.dxf");
  }
  // The export read back by the import into its script (dimension statements on).
  iges_testing::Script back(const char* level = "-plus", int code = 0) {
    std::string config = writeConfig(dir, "TR_MASS ja\n" + extra);
    RunResult in = runFelsway({"-iges2drw", level, dir / "out.igs", dir / "back.aql", config});
    EXPECT_EQ(in.code, code) << in.out;
    script = readFile(dir / "back.aql");
    return iges_testing::Script(script);
  }
  std::string script;
};

// A horizontal dimension of the points (0, 0) and (40, 0) with its line at y -10.
void linearMeasure(Writer& w, const std::string& id = "30", const char* kind = "pointpointhor",
                   const char* text = "40", const char* right = "right", const char* left = "left") {
  w.measure(id, kind, {0, 0}, {0, 0});
  for (P p : {P{0, 0}, P{40, 0}, P{0, -10}, P{40, -10}}) w.point(p);
  w.words();
  w.sides(right, left);
  if (std::string(left) == "left") w.dLine({0, 0}, {0, -12});
  if (std::string(right) == "right") w.dLine({40, 0}, {40, -12});
  w.dText(text, {17, -9});
  w.dLine({0, -10}, {40, -10});
  w.dTriangle({0, -10}, {3, -9.5}, {3, -10.5});
  w.dTriangle({40, -10}, {37, -9.5}, {37, -10.5});
}

void square(Writer& w, const std::string& prefix, double x0, double y0, double x1, double y1) {
  P c[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  for (int i = 0; i < 4; ++i) w.line(prefix + std::to_string(i + 1), c[i], c[(i + 1) % 4]);
}

const IgesEntity* part(const IgesFile& f, const IgesEntity& d, size_t i) { return f.at(d.integer(i)); }

TEST_F(Export, LinearDimensionPointsAtItsNoteLeadersAndWitnessLines) {
  for (const char* level : {"-g1b1", "-plus"}) {
    SCOPED_TRACE(level);
    Writer w;
    linearMeasure(w);
    IgesFile f = iges(w, level);
    ASSERT_EQ(run.code, 0) << run.out;
    auto dims = f.ofType(216);
    ASSERT_EQ(dims.size(), 1u) << output;
    const IgesEntity& d = *dims[0];
    EXPECT_EQ(d.label, "BEMASS  ");
    EXPECT_EQ(d.status.substr(4, 2), "01");  // annotation
    const int types[5][2] = {{212, 0}, {214, -1}, {214, -1}, {106, 40}, {106, 40}};
    for (size_t i = 0; i < 5; ++i) {
      const IgesEntity* p = part(f, d, i);
      ASSERT_NE(p, nullptr) << i;
      EXPECT_EQ(p->type, types[i][0]) << i;
      if (types[i][1] >= 0) {
        EXPECT_EQ(p->form, types[i][1]) << i;
      }
    }
    // The leaders run from the dimension line's ends to its middle (20, -10).
    const IgesEntity* l1 = part(f, d, 1);
    EXPECT_EQ(l1->integer(0), 1);
    EXPECT_DOUBLE_EQ(l1->real(4), 0);
    EXPECT_DOUBLE_EQ(l1->real(5), -10);
    EXPECT_DOUBLE_EQ(l1->real(6), 20);
    EXPECT_DOUBLE_EQ(l1->real(7), -10);
    EXPECT_EQ(l1->label, "MSPF    ");
    // The witness line starts at the measured point: p1, p1, p2.
    const IgesEntity* w1 = part(f, d, 3);
    EXPECT_EQ(w1->integer(1), 3);
    EXPECT_DOUBLE_EQ(w1->real(3), 0);
    EXPECT_DOUBLE_EQ(w1->real(4), 0);
    EXPECT_DOUBLE_EQ(w1->real(8), -12);
    EXPECT_EQ(w1->label, "MSHL    ");
    EXPECT_EQ(part(f, d, 0)->params[12], "40");
    // No text part is left over as a failed entity.
    EXPECT_EQ(run.out.find("790"), std::string::npos) << run.out;
    // Read back: the same measured points and value.
    iges_testing::Script s = back(level);
    auto back = s.ofKind("lineardim");
    ASSERT_EQ(back.size(), 1u) << script;
    EXPECT_EQ(back[0]->text, "40");
    EXPECT_TRUE(iges_testing::nearPoint(back[0]->points[0], 0, 0)) << script;
    EXPECT_TRUE(iges_testing::nearPoint(back[0]->points[1], 40, 0)) << script;
  }
}

TEST_F(Export, DimensionWithMeasuredElementsGetsItsAssociativityAtPlus) {
  Writer w;
  // Line 1 shares its id with the dimension's colour number: the member walk passes the colour
  // line over, so it is no measured element.
  w.line("1", {0, 5}, {40, 5});
  w.line("2", {0, 0}, {40, 0});
  linearMeasure(w);
  // The measured line is named before "end".
  std::string t = w.text();
  size_t at = t.find("@measure 30");
  ASSERT_NE(at, std::string::npos);
  t.insert(t.find("#end\n", at), "#2\n");
  IgesFile f = iges(t);
  ASSERT_EQ(run.code, 0) << run.out;
  auto assoc = f.ofType(402, 13);
  ASSERT_EQ(assoc.size(), 1u) << output;
  EXPECT_EQ(assoc[0]->label, "ASS.MASS");
  EXPECT_EQ(assoc[0]->integer(0), 1);
  EXPECT_EQ(assoc[0]->integer(1), 1);
  const IgesEntity* dim = f.at(assoc[0]->integer(2));
  ASSERT_NE(dim, nullptr);
  EXPECT_EQ(dim->type, 216);
  EXPECT_EQ(dim->status, "00020100");
  EXPECT_EQ(f.at(assoc[0]->integer(3))->type, 110);
  // At G1B1 the lines are written on their own and no associativity.
  f = iges(t, "-g1b1");
  EXPECT_TRUE(f.ofType(402, 13).empty());
  EXPECT_EQ(f.ofType(110).size(), 2u);
}

// A group that holds a dimension with measured elements points to the dimension's
// associativity, which stands for it at PLUS.
TEST_F(Export, AGroupOfADimensionPointsToItsAssociativity) {
  Writer w;
  w.line("2", {0, 0}, {40, 0});
  linearMeasure(w);
  std::string t = w.text();
  size_t at = t.find("@measure 30");
  ASSERT_NE(at, std::string::npos);
  t.insert(t.find("#end\n", at), "#2\n");
  t += "\n@group 40\n#layer1\n#1\n#30\n";
  IgesFile f = iges(t);
  ASSERT_EQ(run.code, 0) << run.out;
  auto assoc = f.pointersOf(402);
  int association = 0;
  for (int p : assoc)
    if (f.at(p)->form == 13) association = p;
  ASSERT_NE(association, 0) << output;
  const IgesEntity* group = nullptr;
  for (int p : assoc)
    if (f.at(p)->form != 13) group = f.at(p);
  ASSERT_NE(group, nullptr) << output;
  const std::vector<int> dims = f.pointersOf(216);
  ASSERT_EQ(dims.size(), 1u) << output;
  std::vector<int> members;
  for (int i = 1; i <= group->integer(0); ++i) members.push_back(group->integer(static_cast<size_t>(i)));
  EXPECT_NE(std::find(members.begin(), members.end(), association), members.end()) << output;
  EXPECT_EQ(std::find(members.begin(), members.end(), dims[0]), members.end()) << output;
}

TEST_F(Export, DiameterRadiusAngularAndArcLengthDimensions) {
  Writer w;
  w.circle("2", {100, 0}, 20);
  w.circle("3", {100, 100}, 20);
  // Diameter of the circle about (100, 0) of radius 20, without witness lines.
  w.measure("40", "diamofcircle", {0, 0}, {0, 0}, {"2"});
  for (P p : {P{80, 0}, P{120, 0}, P{80, 0}, P{120, 0}}) w.point(p);
  w.words("inside_text");
  w.sides("no_right", "no_left");
  w.dText("%%c40", {95, 1});
  w.dLine({80, 0}, {120, 0});
  w.dTriangle({80, 0}, {83, 0.5}, {83, -0.5});
  w.dTriangle({120, 0}, {117, 0.5}, {117, -0.5});
  // Radius 20 of the circle about (100, 100): the line from the centre to (120, 100).
  w.measure("41", "radiusofsect", {0, 0}, {0, 0}, {"3"});
  w.point({100, 100});
  w.point({120, 100});
  w.words("inside_text");
  w.value("is_longmeasure");
  w.value("arrow");
  w.dText("20", {105, 101});
  w.dLine({100, 100}, {120, 100});
  w.dTriangle({120, 100}, {117, 100.5}, {117, 99.5});
  // A right angle at (0, 100) between (10, 100) and (0, 110), its arc of radius 10.
  for (const char* kind : {"angle3points", "arclength"}) {
    w.measure(std::string(kind) == "arclength" ? "43" : "42", kind, {0, 0}, {0, 0});
    for (P p : {P{10, 100}, P{0, 110}, P{0, 100}, P{10, 100}, P{0, 110}}) w.point(p);
    w.value(10.0);
    w.words("inside_text");
    w.sides();
    w.dLine({0, 100}, {12, 100});
    w.dLine({0, 100}, {0, 112});
    w.dText("90", {6, 106});
    w.dArc({0, 100}, {10, 100}, {0, 110});
    w.dTriangle({10, 100}, {9.5, 103}, {10.5, 103});
    w.dTriangle({0, 110}, {3, 109.5}, {3, 110.5});
  }
  IgesFile f = iges(w);
  ASSERT_EQ(run.code, 0) << run.out;
  auto dia = f.ofType(206);
  ASSERT_EQ(dia.size(), 1u) << output;
  EXPECT_EQ(part(f, *dia[0], 0)->type, 212);
  EXPECT_EQ(part(f, *dia[0], 1)->type, 214);
  EXPECT_EQ(part(f, *dia[0], 2)->type, 214);
  EXPECT_DOUBLE_EQ(dia[0]->real(3), 100);  // the centre between the ends
  EXPECT_DOUBLE_EQ(dia[0]->real(4), 0);
  auto rad = f.ofType(222);
  ASSERT_EQ(rad.size(), 1u);
  EXPECT_EQ(part(f, *rad[0], 0)->type, 212);
  EXPECT_EQ(part(f, *rad[0], 0)->integer(0), 1);
  const IgesEntity* leader = part(f, *rad[0], 1);
  ASSERT_EQ(leader->type, 214);
  EXPECT_DOUBLE_EQ(leader->real(4), 120);  // from the arrowhead end to the centre
  EXPECT_DOUBLE_EQ(leader->real(6), 100);
  EXPECT_DOUBLE_EQ(rad[0]->real(2), 100);
  EXPECT_DOUBLE_EQ(rad[0]->real(3), 100);
  auto ang = f.ofType(202);
  ASSERT_EQ(ang.size(), 2u) << output;  // the arc length too, at PLUS
  for (const IgesEntity* a : ang) {
    EXPECT_EQ(f.at(a->integer(0))->type, 212);
    EXPECT_EQ(f.at(a->integer(1))->form, 40);
    EXPECT_EQ(f.at(a->integer(2))->form, 40);
    EXPECT_DOUBLE_EQ(a->real(3), 0);
    EXPECT_DOUBLE_EQ(a->real(4), 100);
    EXPECT_DOUBLE_EQ(a->real(5), 10);
    // Both leaders end at the text point 10 from the vertex, square to the chord.
    const IgesEntity* l = f.at(a->integer(6));
    ASSERT_EQ(l->type, 214);
    EXPECT_NEAR(l->real(6), 10 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(l->real(7), 100 + 10 / std::sqrt(2.0), 1e-9);
  }
  // Read back, the diameter and radius have their circles (the 402 form 13 holds them); the
  // texts and points come back.
  iges_testing::Script s = back();
  auto dias = s.ofKind("diameterdim");
  ASSERT_EQ(dias.size(), 1u) << script;
  EXPECT_EQ(dias[0]->text, "40");
  ASSERT_EQ(dias[0]->members.size(), 1u);
  EXPECT_EQ(s.elements[static_cast<size_t>(dias[0]->members[0])].kind, "circle");
  auto radii = s.ofKind("radiusdim");
  ASSERT_EQ(radii.size(), 1u) << script;
  EXPECT_EQ(radii[0]->text, "20");
  ASSERT_EQ(radii[0]->members.size(), 1u);
  EXPECT_EQ(s.elements[static_cast<size_t>(radii[0]->members[0])].kind, "circle");
  auto angles = s.ofKind("angulardim");
  ASSERT_EQ(angles.size(), 2u) << script;
  EXPECT_EQ(angles[0]->text, "90");
  EXPECT_TRUE(iges_testing::nearPoint(angles[0]->points[0], 0, 110)) << script;
  // The vertex and the two leg points.
  EXPECT_TRUE(iges_testing::nearPoint(angles[0]->points[1], 0, 100)) << script;
  EXPECT_TRUE(iges_testing::nearPoint(angles[0]->points[2], 10, 100)) << script;
  EXPECT_TRUE(iges_testing::nearPoint(angles[0]->points[3], 0, 110)) << script;
  // At G1B1 the arc length is not written (state i).
  f = iges(w, "-g1b1");
  EXPECT_EQ(f.ofType(202).size(), 1u);
}

TEST_F(Export, DimensionRecordsWithCountedParts) {
  Writer w;
  w.circle("3", {100, 100}, 20);
  w.dimension("dimension_distance", "50", "pointpointvert", {{0, 0}, {40, 0}, {0, -10}, {40, -10}});
  w.threeWords();
  for (double x : {0.0, 40.0}) {
    w.count(1);
    w.dLine({x, 0}, {x, -12});
  }
  // A second record: a witness part of two lines, one without lines.
  w.dimension("dimension_distance", "53", "pointpointhor", {{0, 50}, {40, 50}, {0, 40}, {40, 40}});
  w.threeWords();
  w.count(2);
  w.dLine({0, 50}, {0, 45});
  w.dLine({0, 45}, {0, 38});
  w.count(0);
  w.count(0);
  w.count(0);
  w.count(1);
  w.dLine({0, 40}, {40, 40});
  w.dText("40", {17, 41});
  w.count(1);
  w.dTriangle({0, -10}, {3, -9.5}, {3, -10.5});
  w.count(1);
  w.dTriangle({40, -10}, {37, -9.5}, {37, -10.5});
  w.count(1);
  w.dLine({0, -10}, {40, -10});
  w.dText("40", {17, -9});
  w.dLine({50, 50}, {60, 60});  // an extra line
  w.dimension("dimension_radius", "51", "radiusofsect", {{100, 100}, {120, 100}}, {"3"});
  w.threeWords();
  w.count(1);
  w.dTriangle({120, 100}, {117, 100.5}, {117, 99.5});
  w.count(1);
  w.dLine({100, 100}, {120, 100});
  w.dText("20", {105, 101});
  w.dimension("dimension_angular", "52", "angle3points", {{10, 100}, {0, 110}, {0, 100}, {10, 100}, {0, 110}});
  w.value(10.0);
  w.threeWords();
  w.count(1);
  w.dLine({0, 100}, {12, 100});
  w.count(1);
  w.dLine({0, 100}, {0, 112});
  w.count(1);
  w.dTriangle({10, 100}, {9.5, 103}, {10.5, 103});
  w.count(0);  // the second arrow missing
  w.count(1);
  w.dArc({0, 100}, {10, 100}, {0, 110});
  w.dText("90", {6, 106});
  w.dArc({0, 100}, {5, 100}, {0, 105});  // an extra arc
  IgesFile f = iges(w);
  ASSERT_EQ(run.code, 0) << run.out;
  auto lin = f.ofType(216);
  ASSERT_EQ(lin.size(), 2u) << output;
  // The table runs in reverse file order: the second record is written first.
  std::swap(lin[0], lin[1]);
  const int types[5] = {212, 214, 214, 106, 106};
  for (size_t i = 0; i < 5; ++i) {
    const IgesEntity* p = part(f, *lin[0], i);
    ASSERT_NE(p, nullptr) << i;
    EXPECT_EQ(p->type, types[i]) << i;
  }
  // The witness line of two lines holds the six points filled; the part without lines writes
  // nothing and its place in the dimension is 0.
  const IgesEntity* two = part(f, *lin[1], 3);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->integer(1), 6);
  EXPECT_EQ(lin[1]->integer(4), 0);
  // Both arrows missing: the leaders run from the line's ends to its middle.
  const IgesEntity* l1 = part(f, *lin[1], 1);
  ASSERT_NE(l1, nullptr);
  ASSERT_EQ(l1->type, 214);
  EXPECT_DOUBLE_EQ(l1->real(4), 0);
  EXPECT_DOUBLE_EQ(l1->real(6), 20);
  auto extra = f.ofType(110);
  ASSERT_EQ(extra.size(), 1u);
  EXPECT_EQ(extra[0]->label, "LINE    ");
  EXPECT_EQ(extra[0]->status.substr(2, 2), "01");
  EXPECT_EQ(f.ofType(100).size(), 2u);  // the circle and the extra arc
  auto rad = f.ofType(222);
  ASSERT_EQ(rad.size(), 1u);
  EXPECT_EQ(part(f, *rad[0], 1)->type, 214);
  auto ang = f.ofType(202);
  ASSERT_EQ(ang.size(), 1u);
  // The missing arrow's leader starts at the arc's far end, both leaders meet on the arc.
  const IgesEntity* l2 = f.at(ang[0]->integer(7));
  ASSERT_EQ(l2->type, 214);
  EXPECT_DOUBLE_EQ(l2->real(1), 0);  // no arrowhead
  EXPECT_EQ(run.out.find("790"), std::string::npos) << run.out;
  // Two of the leaders do not come back (the records without their parts): the import says so
  // with exit code 4.
  iges_testing::Script s = back("-plus", 4);
  auto dims = s.ofKind("lineardim");
  // The second record comes back as a linear statement from its witness line (the other side
  // has none; the first record, vertical whatever its points, as a group of its parts).
  bool found = false;
  for (const iges_testing::Element* e : dims)
    found = found || (e->text == "40" && iges_testing::nearPoint(e->points[0], 0, 50));
  EXPECT_TRUE(found) << script;
  EXPECT_EQ(s.ofKind("radiusdim").size(), 1u) << script;
}

// The polyline of a leader (214) as IGES draws it: the arrowhead point, then its segment points.
std::vector<P> leaderPolyline(const IgesEntity& l) {
  std::vector<P> out{{l.real(4), l.real(5)}};
  for (int k = 0; k < l.integer(0); ++k)
    out.push_back({l.real(6 + 2 * static_cast<size_t>(k)), l.real(7 + 2 * static_cast<size_t>(k))});
  return out;
}

double segmentDistance(P q, P a, P b) {
  double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
  return std::hypot(q.x - a.x - t * dx, q.y - a.y - t * dy);
}

// The farthest any point of the lines lies from the leaders' polylines.
double uncovered(const std::vector<std::pair<P, P>>& lines, const std::vector<std::vector<P>>& leaders) {
  double worst = 0;
  for (const auto& [a, b] : lines)
    for (int i = 0; i <= 100; ++i) {
      P q{a.x + (b.x - a.x) * i / 100.0, a.y + (b.y - a.y) * i / 100.0};
      double d = 1e300;
      for (const std::vector<P>& l : leaders)
        for (size_t k = 0; k + 1 < l.size(); ++k) d = std::min(d, segmentDistance(q, l[k], l[k + 1]));
      worst = std::max(worst, d);
    }
  return worst;
}

// IGES has no dimension lines of their own: the leaders carry them, out to the far end of an
// extension beyond an arrow, on either side and whichever way its line runs; a radius leader
// reaches the far end of its second line.
TEST_F(Export, LeadersOfDimensionRecordsReachTheFarEndsOfTheirLines) {
  using Lines = std::vector<std::pair<P, P>>;
  // The dimension line of (0, -10) to (40, -10) and the extensions beyond it.
  const P a1{0, -10}, a2{40, -10};
  const struct Linear {
    const char* what;
    Lines lines;
  } linears[] = {
      {"an extension beyond the second arrow", {{a1, a2}, {a2, {55, -10}}}},
      {"the same, drawn towards the arrow", {{a1, a2}, {{55, -10}, a2}}},
      {"an extension beyond the first arrow", {{a1, a2}, {{-12, -10}, a1}}},
      {"extensions on both sides", {{a1, a2}, {a2, {55, -10}}, {{-12, -10}, a1}}},
      {"both sides, drawn the other way", {{a1, a2}, {{-12, -10}, a1}, {{55, -10}, a2}}},
  };
  // The radius of the circle about (100, 100) through (120, 100); its text beyond the arc.
  const P c{100, 100}, r{120, 100};
  const struct Radius {
    const char* what;
    Lines lines;
  } radii[] = {
      {"a second line outwards", {{r, c}, {r, {135, 100}}}},
      {"a second line inwards", {{r, c}, {{135, 100}, r}}},
  };
  Writer w;
  int id = 60;
  for (const Linear& l : linears) {
    w.dimension("dimension_distance", std::to_string(id++), "pointpointhor", {{0, 0}, {40, 0}, a1, a2});
    w.threeWords();
    for (double x : {0.0, 40.0}) {
      w.count(1);
      w.dLine({x, 0}, {x, -12});
    }
    w.count(1);
    w.dTriangle(a1, {3, -9.5}, {3, -10.5});
    w.count(1);
    w.dTriangle(a2, {37, -9.5}, {37, -10.5});
    w.count(static_cast<int>(l.lines.size()));
    for (const auto& [p, q] : l.lines) w.dLine(p, q);
    w.dText("40", {17, -9});
  }
  w.circle("3", c, 20);
  for (const Radius& k : radii) {
    w.dimension("dimension_radius", std::to_string(id++), "radiusofsect", {c, r}, {"3"});
    w.threeWords();
    w.count(1);
    w.dTriangle(r, {117, 100.5}, {117, 99.5});
    w.count(static_cast<int>(k.lines.size()));
    for (const auto& [p, q] : k.lines) w.dLine(p, q);
    w.dText("20", {125, 101});
  }
  IgesFile f = iges(w);
  ASSERT_EQ(run.code, 0) << run.out;
  auto lin = f.ofType(216);
  ASSERT_EQ(lin.size(), std::size(linears)) << output;
  // The table runs in reverse file order.
  std::reverse(lin.begin(), lin.end());
  for (size_t i = 0; i < std::size(linears); ++i) {
    SCOPED_TRACE(linears[i].what);
    std::vector<std::vector<P>> leaders;
    for (size_t k : {1u, 2u}) {
      const IgesEntity* l = part(f, *lin[i], k);
      ASSERT_NE(l, nullptr);
      ASSERT_EQ(l->type, 214);
      leaders.push_back(leaderPolyline(*l));
    }
    EXPECT_NEAR(leaders[0][0].x, a1.x, 1e-9);  // each from its own arrowhead
    EXPECT_NEAR(leaders[1][0].x, a2.x, 1e-9);
    EXPECT_LT(uncovered(linears[i].lines, leaders), 1e-9) << output;
  }
  auto rad = f.ofType(222);
  ASSERT_EQ(rad.size(), std::size(radii)) << output;
  std::reverse(rad.begin(), rad.end());
  for (size_t i = 0; i < std::size(radii); ++i) {
    SCOPED_TRACE(radii[i].what);
    const IgesEntity* l = part(f, *rad[i], 1);
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->type, 214);
    std::vector<P> leader = leaderPolyline(*l);
    EXPECT_NEAR(leader[0].x, r.x, 1e-9);
    EXPECT_NEAR(leader[0].y, r.y, 1e-9);
    EXPECT_LT(uncovered(radii[i].lines, {leader}), 1e-9) << output;
  }
}

// The frame parts of counted records as the leaders and witness lines show them: an angular
// record's leaders meet inside the angle on its arc; a witness line of one line runs start, start,
// end; the far points of both leaders are sought with one running maximum, so the second leader
// reaches beyond its arrow only when that is farther from the first arrow than the first leader's
// far point is from the second.
TEST_F(Export, FramePartsOfCountedRecordsPlaceTheirLeadersAndWitnessPoints) {
  Writer w;
  w.dimension("dimension_angular", "52", "angle3points", {{10, 100}, {0, 110}, {0, 100}, {10, 100}, {0, 110}});
  w.value(10.0);
  w.threeWords();
  w.count(1);
  w.dLine({0, 100}, {12, 100});
  w.count(1);
  w.dLine({0, 100}, {0, 112});
  w.count(1);
  w.dTriangle({10, 100}, {9.5, 103}, {10.5, 103});
  w.count(1);
  w.dTriangle({0, 110}, {3, 109.5}, {3, 110.5});
  w.count(1);
  w.dArc({0, 100}, {10, 100}, {0, 110});
  w.dText("90", {6, 106});
  const P a1{0, -10}, a2{40, -10};
  struct Linear {
    const char* what;
    std::vector<std::pair<P, P>> lines;
    std::vector<P> first, second;  // the leaders' points after the arrowhead
  };
  const std::vector<Linear> linears = {
      {"a longer extension beyond the first arrow", {{a1, a2}, {a2, {45, -10}}, {{-12, -10}, a1}},
       {{20, -10}, {-12, -10}}, {{20, -10}}},
      {"a longer extension beyond the second arrow", {{a1, a2}, {a2, {60, -10}}, {{-12, -10}, a1}},
       {{20, -10}, {-12, -10}}, {{20, -10}, {60, -10}}},
      {"a single line", {{a1, a2}}, {{20, -10}}, {{20, -10}}},
  };
  int id = 60;
  for (const Linear& l : linears) {
    w.dimension("dimension_distance", std::to_string(id++), "pointpointhor", {{0, 0}, {40, 0}, a1, a2});
    w.threeWords();
    for (double x : {0.0, 40.0}) {
      w.count(1);
      w.dLine({x, 0}, {x, -12});
    }
    w.count(1);
    w.dTriangle(a1, {3, -9.5}, {3, -10.5});
    w.count(1);
    w.dTriangle(a2, {37, -9.5}, {37, -10.5});
    w.count(static_cast<int>(l.lines.size()));
    for (const auto& [p, q] : l.lines) w.dLine(p, q);
    w.dText("40", {17, -9});
  }
  IgesFile f = iges(w);
  ASSERT_EQ(run.code, 0) << run.out;
  auto ang = f.ofType(202);
  ASSERT_EQ(ang.size(), 1u) << output;
  const double h = 10 / std::sqrt(2.0);
  for (size_t k : {6u, 7u}) {
    const IgesEntity* l = f.at(ang[0]->integer(k));
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->type, 214);
    std::vector<P> points = leaderPolyline(*l);
    ASSERT_EQ(points.size(), 2u) << output;
    EXPECT_NEAR(points[1].x, h, 1e-9) << k;
    EXPECT_NEAR(points[1].y, 100 + h, 1e-9) << k;
  }
  auto lin = f.ofType(216);
  ASSERT_EQ(lin.size(), linears.size()) << output;
  std::reverse(lin.begin(), lin.end());  // the table runs in reverse file order
  for (size_t i = 0; i < linears.size(); ++i) {
    SCOPED_TRACE(linears[i].what);
    for (size_t k : {1u, 2u}) {
      const IgesEntity* l = part(f, *lin[i], k);
      ASSERT_NE(l, nullptr);
      ASSERT_EQ(l->type, 214);
      std::vector<P> points = leaderPolyline(*l);
      const std::vector<P>& expected = k == 1 ? linears[i].first : linears[i].second;
      ASSERT_EQ(points.size(), expected.size() + 1) << k << "\n" << output;
      for (size_t j = 0; j < expected.size(); ++j) {
        EXPECT_NEAR(points[j + 1].x, expected[j].x, 1e-9) << k << " " << j;
        EXPECT_NEAR(points[j + 1].y, expected[j].y, 1e-9) << k << " " << j;
      }
    }
    // Each witness line of one line: its start twice, then its end.
    for (size_t k : {3u, 4u}) {
      const IgesEntity* wl = part(f, *lin[i], k);
      ASSERT_NE(wl, nullptr);
      ASSERT_EQ(wl->type, 106);
      ASSERT_EQ(wl->integer(1), 3);
      const double x = k == 3 ? 0 : 40;
      const P expected[3] = {{x, 0}, {x, 0}, {x, -12}};
      for (size_t j = 0; j < 3; ++j) {
        EXPECT_NEAR(wl->real(3 + 2 * j), expected[j].x, 1e-9) << k << " " << j;
        EXPECT_NEAR(wl->real(4 + 2 * j), expected[j].y, 1e-9) << k << " " << j;
      }
    }
  }
}

// A filled arc and a dimension circle are full circles: start and end at the centre plus the
// radius along x.
TEST_F(Export, FilledArcsAndDimensionCirclesAreFullCircles) {
  for (const char* keyword : {"d_fill_arc", "d_circle"}) {
    SCOPED_TRACE(keyword);
    Writer w;
    w.record(keyword, "5");
    w.head();
    w.point({10, 20});
    w.value(3.0);
    w.style();
    IgesFile f = iges(w);
    ASSERT_EQ(run.code, 0) << run.out;
    auto circles = f.ofType(100);
    ASSERT_EQ(circles.size(), 1u) << output;
    const double expected[] = {0, 10, 20, 13, 20, 13, 20};   // ZT, centre, start, end
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_DOUBLE_EQ(circles[0]->real(i), expected[i]) << i << output;
  }
}

TEST_F(Export, HatchWithIslandAsSectionedAreaOfItsContours) {
  Writer w;
  square(w, "10.1.1.", 0, 0, 40, 30);
  w.contour("10.1.1", "outside");
  square(w, "10.1.2.", 10, 10, 20, 20);
  w.contour("10.1.2", "inside");
  w.planePart("10.1", "hatch_single", 3, 45);
  w.hatch("10.2", {{0, 0}, {30, 30}, {10, 0}, {40, 30}});
  w.plane("10");
  IgesFile f = iges(w);
  ASSERT_EQ(run.code, 0) << run.out;
  auto areas = f.ofType(230);
  ASSERT_EQ(areas.size(), 1u) << output;
  const IgesEntity& a = *areas[0];
  const IgesEntity* outer = f.at(a.integer(0));
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->type, 102);
  EXPECT_EQ(a.integer(1), 1);  // single hatch
  EXPECT_DOUBLE_EQ(a.real(5), 3);
  EXPECT_DOUBLE_EQ(a.real(6), 45);
  ASSERT_EQ(a.integer(7), 1);  // one island
  const IgesEntity* island = f.at(a.integer(8));
  ASSERT_NE(island, nullptr);
  EXPECT_EQ(island->type, 102);
  EXPECT_EQ(outer->integer(0), 4);
  EXPECT_EQ(island->integer(0), 4);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(f.at(outer->integer(static_cast<size_t>(k)))->type, 110);
  EXPECT_TRUE(f.ofType(106, 31).empty());  // not at PLUS alone: the hatch lines need G1 and B1
  // With G1B1 the area is written as a group of its boundary, hatch lines included.
  f = iges(w, "-g1b1");
  EXPECT_TRUE(f.ofType(230).empty());
  EXPECT_FALSE(f.ofType(402, 7).empty());
  ASSERT_EQ(f.ofType(106, 31).size(), 1u);
  EXPECT_EQ(f.ofType(106, 31)[0]->integer(1), 4);
}

TEST_F(Export, LooseBoundaryLinesAreChainedIntoContours) {
  Writer w;
  // The outer square with a reversed side and the lines out of order, an island apart.
  w.line("20.1.1", {0, 0}, {40, 0});
  w.line("20.1.2", {40, 30}, {0, 30});
  w.line("20.1.3", {10, 10}, {20, 10});
  w.line("20.1.4", {40, 30}, {40, 0});  // reversed
  w.line("20.1.5", {0, 30}, {0, 0});
  w.line("20.1.6", {20, 10}, {20, 20});
  w.line("20.1.7", {20, 20}, {10, 20});
  w.line("20.1.8", {10, 20}, {10, 10});
  w.planePart("20.1", "hatch_cross", 2, 0);
  IgesFile f = iges(w);
  ASSERT_EQ(run.code, 0) << run.out;
  auto areas = f.ofType(230);
  ASSERT_EQ(areas.size(), 1u) << output;
  EXPECT_EQ(areas[0]->integer(1), 16);
  const IgesEntity* outer = f.at(areas[0]->integer(0));
  ASSERT_EQ(outer->type, 102);
  EXPECT_EQ(outer->label, "KONTUR  ");
  EXPECT_EQ(outer->integer(0), 4);
  ASSERT_EQ(areas[0]->integer(7), 1);
  EXPECT_EQ(f.at(areas[0]->integer(8))->integer(0), 4);
  // Read back at PLUS the area encloses the same region: 40 x 30 less the 10 x 10 island.
  iges_testing::Script s = back();
  auto planes = s.ofKind("plane");
  ASSERT_FALSE(planes.empty()) << script;
  // Each chained contour is a square: the largest is the outer one, the others its islands.
  std::vector<double> sizes;
  for (const iges_testing::Element* c : s.ofKind("contour")) {
    if (c->members.empty() || s.elements[static_cast<size_t>(c->members[0])].kind != "line") continue;  // the union
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (int m : c->members)
      for (auto [x, y] : s.elements[static_cast<size_t>(m)].points) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
    sizes.push_back((x1 - x0) * (y1 - y0));
  }
  std::sort(sizes.rbegin(), sizes.rend());
  ASSERT_EQ(sizes.size(), 2u) << script;
  double area = sizes[0] - sizes[1];
  EXPECT_NEAR(area, 1100, 1e-6) << script;
}

// The kind of every boundary curve goes to its structure field: an outside contour 1, an inside
// one 2, and of the contours chained from loose lines the first 1 and the others 2.
TEST_F(Export, BoundaryCurvesCarryTheirKindInTheStructureField) {
  Writer w;
  square(w, "10.1.1.", 0, 0, 40, 30);
  w.contour("10.1.1", "outside");
  square(w, "10.1.2.", 10, 10, 20, 20);
  w.contour("10.1.2", "inside");
  w.planePart("10.1", "hatch_single", 3, 45);
  w.plane("10");
  square(w, "20.1.1", 100, 0, 140, 30);
  square(w, "20.1.2", 110, 10, 120, 20);
  square(w, "20.1.3", 125, 10, 135, 20);
  w.planePart("20.1", "hatch_cross", 2, 0);
  IgesFile f = iges(w);
  ASSERT_EQ(run.code, 0) << run.out;
  auto areas = f.ofType(230);
  ASSERT_EQ(areas.size(), 2u) << output;
  const int expected[2][3] = {{1, 2, 0}, {1, 2, 2}};
  for (size_t k = 0; k < 2; ++k) {
    const IgesEntity& a = *areas[k];
    ASSERT_EQ(a.integer(7), k == 0 ? 1 : 2) << output;
    std::vector<const IgesEntity*> curves{f.at(a.integer(0))};
    for (int i = 0; i < a.integer(7); ++i) curves.push_back(f.at(a.integer(8 + static_cast<size_t>(i))));
    for (size_t i = 0; i < curves.size(); ++i) {
      ASSERT_NE(curves[i], nullptr);
      EXPECT_EQ(curves[i]->type, 102);
      EXPECT_EQ(curves[i]->structure, expected[k][i]) << "area " << k << " curve " << i;
    }
  }
}

// Loose boundary lines in any order and direction are chained into contours, whichever end of a
// line meets the contour's: each contour holds the lines of one loop (every end of its lines met
// by another of them), and a run that does not close, its middle line backwards, stays one. The
// contour that encloses the others is the area's outside boundary, also when the lines of an
// island come first.
TEST_F(Export, ChainedContoursJoinTheirLinesAtEitherEnd) {
  // A hexagon whose every other side runs backwards, and a square island turned both ways.
  const P hex[6] = {{0, 0}, {40, 0}, {60, 30}, {40, 60}, {0, 60}, {-20, 30}};
  const P isl[4] = {{10, 20}, {30, 20}, {30, 40}, {10, 40}};
  auto side = [&](int k) {
    std::pair<P, P> l = k < 10 ? std::pair<P, P>{hex[k], hex[(k + 1) % 6]} : std::pair<P, P>{isl[k - 10], isl[(k - 9) % 4]};
    if (k % 2 == 1) std::swap(l.first, l.second);
    return l;
  };
  auto sides = [&](std::initializer_list<int> ks) {
    std::vector<std::pair<P, P>> v;
    for (int k : ks) v.push_back(side(k));
    return v;
  };
  struct Row {
    const char* name;
    std::vector<std::pair<P, P>> lines;  // in file order
    std::vector<size_t> sizes;           // of the contours, the outside one first
    bool closed;
  };
  const Row rows[] = {
      {"around", sides({0, 1, 2, 3, 4, 5, 10, 11, 12, 13}), {6, 4}, true},
      {"mixed", sides({3, 10, 0, 5, 12, 1, 4, 11, 2, 13}), {6, 4}, true},
      {"backwards", sides({13, 12, 11, 10, 5, 4, 3, 2, 1, 0}), {6, 4}, true},
      {"open run", {{{0, 0}, {10, 0}}, {{20, 5}, {10, 0}}, {{20, 5}, {30, 0}}}, {3}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Writer w;
    int n = 0;
    for (const auto& [a, b] : row.lines) w.line("20.1." + std::to_string(++n), a, b);
    w.planePart("20.1", "hatch_cross", 2, 0);
    IgesFile f = iges(w);
    ASSERT_EQ(run.code, 0) << run.out;
    auto areas = f.ofType(230);
    ASSERT_EQ(areas.size(), 1u) << output;
    std::vector<int> curves{areas[0]->integer(0)};
    for (int i = 0; i < areas[0]->integer(7); ++i) curves.push_back(areas[0]->integer(8 + static_cast<size_t>(i)));
    std::vector<size_t> sizes;
    for (int pointer : curves) {
      const IgesEntity* c = f.at(pointer);
      ASSERT_NE(c, nullptr);
      ASSERT_EQ(c->type, 102);
      EXPECT_EQ(c->structure, pointer == curves.front() ? 1 : 2);
      std::vector<std::pair<P, P>> lines;
      for (int i = 1; i <= c->integer(0); ++i) {
        const IgesEntity* l = f.at(c->integer(static_cast<size_t>(i)));
        ASSERT_NE(l, nullptr);
        ASSERT_EQ(l->type, 110);
        lines.push_back({P{l->real(0), l->real(1)}, P{l->real(3), l->real(4)}});
      }
      sizes.push_back(lines.size());
      if (!row.closed) continue;
      auto same = [](P p, P q) { return std::fabs(p.x - q.x) < 1e-9 && std::fabs(p.y - q.y) < 1e-9; };
      auto met = [&](size_t i, P end) {
        for (size_t j = 0; j < lines.size(); ++j)
          if (j != i && (same(end, lines[j].first) || same(end, lines[j].second))) return true;
        return false;
      };
      for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(met(i, lines[i].first)) << "member " << i << " of " << pointer;
        EXPECT_TRUE(met(i, lines[i].second)) << "member " << i << " of " << pointer;
      }
    }
    EXPECT_EQ(sizes, row.sizes) << output;
  }
}

TEST_F(Export, OwnDxfWritesDimensionLinesArrowCirclesAndBoundaries) {
  Writer w;
  linearMeasure(w);
  w.measure("31", "pointpoint", {0, 0}, {0, 0});
  for (P p : {P{0, 50}, P{40, 50}, P{0, 40}, P{40, 40}}) w.point(p);
  w.words("inside_text");
  w.sides();
  w.dLine({0, 50}, {0, 38});
  w.dLine({40, 50}, {40, 38});
  w.dText("40", {17, 41});
  w.dLine({0, 40}, {40, 40});
  w.dCircle({0, 40}, 0.5);
  w.dCircle({40, 40}, 0.5);
  square(w, "10.1.1.", 0, 0, 40, 30);
  w.contour("10.1.1", "outside");
  w.planePart("10.1", "hatch_single", 3, 45);
  w.hatch("10.2", {{0, 0}, {30, 30}});
  w.plane("10");
  std::string d = dxf(w);
  ASSERT_EQ(run.code, 0) << run.out;
  auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = d.find(what); at != std::string::npos; at = d.find(what, at + 1)) ++n;
    return n;
  };
  // Per dimension two witness lines and the dimension line, four square sides and the hatch
  // pairs' block line, the triangle arrows as their three sides (leaders); the circle arrows as
  // circles of their radius.
  EXPECT_EQ(count("  0\nLINE\n"), 2u * 3u + 4u + 1u + 2u * 3u) << d;
  EXPECT_EQ(count("  0\nCIRCLE\n"), 2u) << d;
  EXPECT_NE(d.find(" 40\n0.50000000\n"), std::string::npos);
}

TEST_F(Export, ElementFileToIgesAndDxf) {
  writeFile(dir / "in.edx",
            "{.P(1,2,3)}\n{.L((0,0,0),(1,0,0))}\n{.C((10,0,0),(2,0,0))}\n"
            "{0:UT1024{(0,0,0),(1,0,0),(1,1,0),(0,0,1),(2,1,0)}{1,19}}\n{0:\"G 1\"{.L((5,5,0),(0,1,0))}}\n");
  std::string config = writeConfig(dir);
  run = runFelsway({"-drw2iges", "-g1b1", "-edxin", dir / "out.igs", dir / "in.edx", config});
  ASSERT_EQ(run.code, 0) << run.out;
  IgesFile f(readFile(dir / "out.igs"));
  // The point is written too; the line runs 10 directions either side of its point.
  ASSERT_EQ(f.ofType(116).size(), 1u) << readFile(dir / "out.igs");
  EXPECT_DOUBLE_EQ(f.ofType(116)[0]->real(2), 3);
  EXPECT_EQ(f.ofType(110).size(), 3u);
  EXPECT_EQ(f.ofType(100).size(), 2u);
  auto groups = f.ofType(402, 7);
  ASSERT_EQ(groups.size(), 2u);
  int members = 0;
  for (const IgesEntity* g : groups) members += g->integer(0);
  EXPECT_EQ(members, 3);  // the compound's line and arc, the group's line
  bool longLine = false;
  for (const IgesEntity* l : f.ofType(110)) longLine = longLine || (l->real(0) == -10 && l->real(3) == 10);
  EXPECT_TRUE(longLine);
  run = runFelsway({"-dxf12out", "-edxin", dir / "out.dxf", dir / "in.edx", config});
  ASSERT_EQ(run.code, 0) << run.out;
  std::string d = readFile(dir / "out.dxf");
  for (const char* e : {"  0\nPOINT\n", "  0\nLINE\n", "  0\nCIRCLE\n", "  0\nARC\n"})
    EXPECT_NE(d.find(e), std::string::npos) << e << d;
  // A file that cannot be read fails the export.
  run = runFelsway({"-drw2iges", "-g1b1", "-edxin", dir / "none.igs", dir / "none.edx", config});
  EXPECT_NE(run.code, 0);
}

}  // namespace

// tests/felsway/iges_dimension_test.cpp - IGES dimensions converted by the real felsway: dimension statements (_MASS on)
// and "MASS" groups of their parts (default), leaders with arrowheads, the circle search.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "felsway_testing.h"
#include "iges_testing.h"

using namespace felsway_testing;
using namespace iges_testing;

namespace {

class Dimensions : public ::testing::Test {
protected:
  TempDir dir;
  std::string extra = "TR_MASS ja\n";
  RunResult run;
  std::string script;

  Script convert(const std::string& igs, const std::vector<std::string>& options = {"-iges2drw", "-plus"}) {
    std::string config = writeConfig(dir, extra);
    writeFile(dir / "in.igs", igs);
    std::vector<std::string> args = options;
    args.insert(args.end(), {dir / "in.igs", dir / "out.aql", config});
    run = runFelsway(args);
    script = readFile(dir / "out.aql");
    return Script(script);
  }
};

IgesBuilder::Fields dependent(int form = 0) {
  IgesBuilder::Fields f;
  f.form = form;
  f.status = "00010100";  // physically dependent annotation
  return f;
}

std::string p(int de) { return std::to_string(de); }

// A horizontal dimension of 100 between the witness lines at x 0 and x 100, text "50" above its
// middle (the text need not be the distance).
std::string linear(const std::string& text = "2H50", int leaderForm = 1) {
  IgesBuilder b;
  int note = b.add(212, "1,2,7.,3.5,1,,0.,0,0,45.,21.,0.," + text + ";", dependent());
  int l1 = b.add(214, "1,3.,1.,0.,0.,20.,45.,20.;", dependent(leaderForm));
  int l2 = b.add(214, "1,3.,1.,0.,100.,20.,55.,20.;", dependent(leaderForm));
  int w1 = b.add(106, "1,3,0.,0.,2.,0.,2.,0.,23.;", dependent(40));
  int w2 = b.add(106, "1,3,0.,100.,2.,100.,2.,100.,23.;", dependent(40));
  b.add(216, p(note) + "," + p(l1) + "," + p(l2) + "," + p(w1) + "," + p(w2) + ";");
  return b.text();
}

TEST_F(Dimensions, LinearDimensionBecomesALinearStatement) {
  Script s = convert(linear());
  ASSERT_EQ(run.code, 0) << run.out;
  auto dims = s.ofKind("lineardim");
  ASSERT_EQ(dims.size(), 1u) << script;
  EXPECT_EQ(dims[0]->name, "pointpointhor");
  EXPECT_EQ(dims[0]->text, "50");
  // The measured points are the far ends of the witness lines; the dimension line passes the
  // first arrowhead.
  EXPECT_TRUE(nearPoint(dims[0]->points[0], 0, 2)) << script;
  EXPECT_TRUE(nearPoint(dims[0]->points[1], 100, 2)) << script;
  EXPECT_TRUE(nearPoint(dims[0]->points[2], 0, 20)) << script;
  EXPECT_NE(script.find("=ZVCreateLinearDimension(\"pointpointhor\",{ { \"digits\", 0 } },{\"50\",\"\",\"\","
                        "{\"\",3.5,0.0,0,1},{0,0}},{\"\",\"\",\"\",\"\"},{0,20},0.0,{0}, E"),
            std::string::npos)
      << script;
  // The parts are written by the statement, not as elements of their own.
  EXPECT_TRUE(s.ofKind("line").empty()) << script;
  EXPECT_TRUE(s.ofKind("text").empty());
  EXPECT_TRUE(s.unknown.empty()) << s.unknown[0];
}

TEST_F(Dimensions, WithoutDimensionModeTheDimensionIsAGroupOfItsParts) {
  extra.clear();
  Script s = convert(linear());
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_TRUE(s.ofKind("lineardim").empty());
  auto groups = s.ofKind("group");
  ASSERT_EQ(groups.size(), 1u) << script;
  EXPECT_EQ(groups[0]->name.rfind("MASS.", 0), 0u) << groups[0]->name;
  // The text, two leaders of a wedge arrowhead each (the polyline and two arrow lines) and the
  // two witness lines (drawn as dashed segments).
  int texts = 0, lines = 0;
  for (int m : groups[0]->members) {
    const Element& e = s.elements[static_cast<size_t>(m)];
    texts += e.kind == "text";
    lines += e.kind == "line";
  }
  EXPECT_EQ(texts, 1) << script;
  EXPECT_GE(lines, 6) << script;
  // The wedge at the first arrowhead (0, 20) opens towards the leader's first point (45, 20).
  bool wedge = false;
  for (const Element* l : s.ofKind("line"))
    wedge = wedge || (nearPoint(l->points[0], 0, 20) && nearPoint(l->points[1], 3, 20.5));
  EXPECT_TRUE(wedge) << script;
}

TEST_F(Dimensions, ArrowheadFormsAreDrawnByTheirAssignment) {
  extra.clear();
  struct Row {
    int form;
    int arrowLines;  // lines at the first arrowhead besides the leader's polyline
    int circles;
  } rows[] = {{1, 2, 0}, {2, 3, 0}, {4, 0, 0}, {5, 0, 1}, {7, 4, 0}, {9, 1, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.form);
    Script s = convert(linear("2H50", row.form));
    ASSERT_EQ(run.code, 0) << run.out;
    int near = 0;
    for (const Element* l : s.ofKind("line"))
      for (double x : {0.0, 100.0}) {
        bool atHead = std::fabs(l->points[0].first - x) < 4 && std::fabs(l->points[1].first - x) < 4 &&
                      std::fabs(l->points[0].second - 20) < 2 && std::fabs(l->points[1].second - 20) < 2;
        near += atHead;
      }
    EXPECT_EQ(near, 2 * row.arrowLines) << script;  // both arrowheads
    EXPECT_EQ(static_cast<int>(s.ofKind("circle").size()), 2 * row.circles);
  }
}

TEST_F(Dimensions, ChainAndToleranceTexts) {
  // Deviations as smaller raised and lowered strings after the value.
  IgesBuilder b;
  int note = b.add(212,
                   "3,2,7.,3.5,1,,0.,0,0,45.,21.,0.,2H50,4,6.,2.,1,,0.,0,0,52.,23.,0.,4H+0.1,4,6.,2.,1,,0.,0,0,52.,"
                   "20.,0.,4H-0.2;",
                   dependent());
  int l1 = b.add(214, "1,3.,1.,0.,0.,20.,45.,20.;", dependent(1));
  int l2 = b.add(214, "1,3.,1.,0.,100.,20.,55.,20.;", dependent(1));
  int w1 = b.add(106, "1,3,0.,0.,2.,0.,2.,0.,23.;", dependent(40));
  int w2 = b.add(106, "1,3,0.,100.,2.,100.,2.,100.,23.;", dependent(40));
  b.add(216, p(note) + "," + p(l1) + "," + p(l2) + "," + p(w1) + "," + p(w2) + ";");
  Script s = convert(b.text());
  ASSERT_EQ(run.code, 0) << run.out;
  ASSERT_EQ(s.ofKind("lineardim").size(), 1u) << script;
  // In the order the dimension script functions read: fit, single, upper, lower.
  EXPECT_NE(script.find("{\"\",\"\",\"+0.1\",\"-0.2\"}"), std::string::npos) << script;
  // Equal deviations of both signs are one plus-minus deviation.
  IgesBuilder c;
  note = c.add(212,
               "3,2,7.,3.5,1,,0.,0,0,45.,21.,0.,2H50,4,6.,2.,1,,0.,0,0,52.,23.,0.,4H+0.1,4,6.,2.,1,,0.,0,0,52.,"
               "20.,0.,4H-0.1;",
               dependent());
  l1 = c.add(214, "1,3.,1.,0.,0.,20.,45.,20.;", dependent(1));
  l2 = c.add(214, "1,3.,1.,0.,100.,20.,55.,20.;", dependent(1));
  w1 = c.add(106, "1,3,0.,0.,2.,0.,2.,0.,23.;", dependent(40));
  w2 = c.add(106, "1,3,0.,100.,2.,100.,2.,100.,23.;", dependent(40));
  c.add(216, p(note) + "," + p(l1) + "," + p(l2) + "," + p(w1) + "," + p(w2) + ";");
  convert(c.text());
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_NE(script.find("{\"\",\"@0310.1\",\"\",\"\"}"), std::string::npos) << script;
}

TEST_F(Dimensions, RadiusDimensionFindsItsArc) {
  IgesBuilder b;
  b.add(100, "0.,0.,0.,10.,0.,10.,0.;");  // a full circle of radius 10 about the origin
  b.add(100, "0.,0.,0.,20.,0.,20.,0.;");  // a concentric circle of radius 20
  int note = b.add(212, "1,3,10.,3.5,1,,0.,0,0,12.,12.,0.,3HR10;", dependent());
  int l = b.add(214, "2,3.,1.,0.,7.0710678,7.0710678,12.,12.,20.,12.;", dependent(1));
  b.add(222, p(note) + "," + p(l) + ",0.,0.;");
  Script s = convert(b.text());
  ASSERT_EQ(run.code, 0) << run.out;
  auto dims = s.ofKind("radiusdim");
  ASSERT_EQ(dims.size(), 1u) << script;
  ASSERT_EQ(dims[0]->members.size(), 1u);
  const Element& circle = s.elements[static_cast<size_t>(dims[0]->members[0])];
  EXPECT_EQ(circle.kind, "circle");
  EXPECT_DOUBLE_EQ(circle.radius, 10);  // the arc with the dimension's radius, written once
  EXPECT_EQ(s.ofKind("circle").size(), 2u);
  EXPECT_EQ(dims[0]->text, "10");
  EXPECT_NE(script.find("{\"10\",\"\",\"\","), std::string::npos) << script;  // the R is the statement's
  EXPECT_NE(script.find("\"is_shortradiusmeasure\""), std::string::npos) << script;
}

TEST_F(Dimensions, DiameterDimensionWithAndWithoutItsCircle) {
  auto file = [](bool circle) {
    IgesBuilder b;
    if (circle) b.add(100, "0.,50.,50.,60.,50.,60.,50.;");
    int note = b.add(212, "1,2,7.,3.5,1,,0.,0,0,47.,52.,0.,2H20;", dependent());
    int l1 = b.add(214, "1,3.,1.,0.,40.,50.,46.,50.;", dependent(1));
    int l2 = b.add(214, "1,3.,1.,0.,60.,50.,54.,50.;", dependent(1));
    b.add(206, p(note) + "," + p(l1) + "," + p(l2) + ",50.,50.;");
    return b.text();
  };
  Script s = convert(file(true));
  ASSERT_EQ(run.code, 0) << run.out;
  auto dims = s.ofKind("diameterdim");
  ASSERT_EQ(dims.size(), 1u) << script;
  ASSERT_EQ(dims[0]->members.size(), 1u);
  EXPECT_EQ(s.elements[static_cast<size_t>(dims[0]->members[0])].kind, "circle");
  EXPECT_NE(script.find("=ZVCreateAngleAbsolute ( 0, \"\" )"), std::string::npos) << script;
  Script t = convert(file(false));
  ASSERT_EQ(run.code, 0) << run.out;
  auto lin = t.ofKind("lineardim");
  ASSERT_EQ(lin.size(), 1u) << script;
  EXPECT_EQ(lin[0]->name, "plc1plc2");
  EXPECT_TRUE(nearPoint(lin[0]->points[0], 40, 50) && nearPoint(lin[0]->points[1], 60, 50)) << script;
}

TEST_F(Dimensions, AngularDimensionBetweenThreePoints) {
  IgesBuilder b;
  int note = b.add(212, "1,2,10.,3.5,1,,0.,0,0,30.,12.,0.,2H45;", dependent());
  int l1 = b.add(214, "1,3.,1.,0.,40.,0.,37.,15.;", dependent(1));
  int l2 = b.add(214, "1,3.,1.,0.,28.2842712,28.2842712,37.,15.;", dependent(1));
  b.add(202, p(note) + ",0,0,0.,0.,40.," + p(l1) + "," + p(l2) + ";");
  Script s = convert(b.text());
  ASSERT_EQ(run.code, 0) << run.out;
  auto dims = s.ofKind("angulardim");
  ASSERT_EQ(dims.size(), 1u) << script;
  EXPECT_EQ(dims[0]->name, "angle3points");
  ASSERT_EQ(dims[0]->points.size(), 4u);
  EXPECT_TRUE(nearPoint(dims[0]->points[1], 0, 0)) << script;  // the vertex first
  EXPECT_NE(script.find("\"is_shortmeasure\""), std::string::npos);
}

TEST_F(Dimensions, LeadersOfAnAngularDimensionAreArcsAboutItsVertex) {
  extra.clear();
  IgesBuilder b;
  int note = b.add(212, "1,2,10.,3.5,1,,0.,0,0,30.,12.,0.,2H45;", dependent());
  // One segment point each: the first arc only, no lines besides the arrowheads.
  int l1 = b.add(214, "1,3.,1.,0.,40.,0.,36.9551859,15.3073373;", dependent(4));
  int l2 = b.add(214, "1,3.,1.,0.,28.2842712,28.2842712,36.9551859,15.3073373;", dependent(4));
  b.add(202, p(note) + ",0,0,0.,0.,40.," + p(l1) + "," + p(l2) + ";");
  Script s = convert(b.text());
  ASSERT_EQ(run.code, 0) << run.out;
  auto arcs = s.ofKind("arc");
  ASSERT_EQ(arcs.size(), 2u) << script;
  for (const Element* a : arcs) {
    // Every point of both arcs lies 40 from the vertex.
    for (const auto& q : a->points) EXPECT_NEAR(std::hypot(q.first, q.second), 40, 1e-4) << script;
  }
  EXPECT_TRUE(nearPoint(arcs[0]->points[0], 40, 0)) << script;  // the first from its arrowhead
  EXPECT_TRUE(s.ofKind("line").empty()) << script;                // drawn form 4: no arrowhead
  ASSERT_EQ(s.ofKind("group").size(), 1u);
}

TEST_F(Dimensions, DimensionedGeometryNamesTheMeasuredElements) {
  // 402 form 13: the dimension and the two lines it measures.
  IgesBuilder b;
  int a = b.add(110, "0.,0.,0.,0.,30.,0.;");
  int c = b.add(110, "100.,0.,0.,100.,30.,0.;");
  int note = b.add(212, "1,3,10.,3.5,1,,0.,0,0,45.,21.,0.,3H100;", dependent());
  int l1 = b.add(214, "1,3.,1.,0.,0.,20.,45.,20.;", dependent(1));
  int l2 = b.add(214, "1,3.,1.,0.,100.,20.,55.,20.;", dependent(1));
  int d = b.add(216, p(note) + "," + p(l1) + "," + p(l2) + ",0,0;");
  b.add(402, "1,2," + p(d) + "," + p(a) + "," + p(c) + ";", {13});
  Script s = convert(b.text());
  ASSERT_EQ(run.code, 0) << run.out;
  auto dims = s.ofKind("lineardim");
  ASSERT_EQ(dims.size(), 1u) << script;
  EXPECT_EQ(s.ofKind("line").size(), 2u);  // the measured lines, once each
  ASSERT_EQ(dims[0]->members.size(), 2u) << script;
  EXPECT_EQ(s.elements[static_cast<size_t>(dims[0]->members[0])].kind, "line");
  EXPECT_EQ(s.elements[static_cast<size_t>(dims[0]->members[1])].kind, "line");
  EXPECT_EQ(dims[0]->name, "pointpointhor");
}

// In a view, the walk over the sons of a dimensioned-geometry associativity (402 form 13) ends
// at the first son the view does not show: the sons behind it are converted on their own, each
// in its view's group, and the dimension measures none of them; the view that shows every son
// has a dimension measuring both lines.
TEST_F(Dimensions, DimensionedGeometryEndsAtASonItsViewDoesNotShow) {
  extra += "TR_VIEW ja\n";
  IgesBuilder b;
  int view1 = b.add(410, "1,1.,0,0,0,0,0,0;");
  int view2 = b.add(410, "2,1.,0,0,0,0,0,0;");
  IgesBuilder::Fields second;
  second.view = view2;
  int a = b.add(110, "0.,0.,0.,0.,30.,0.;", second);
  int c = b.add(110, "100.,0.,0.,100.,30.,0.;");
  int note = b.add(212, "1,3,10.,3.5,1,,0.,0,0,45.,21.,0.,3H100;", dependent());
  int l1 = b.add(214, "1,3.,1.,0.,0.,20.,45.,20.;", dependent(1));
  int l2 = b.add(214, "1,3.,1.,0.,100.,20.,55.,20.;", dependent(1));
  int d = b.add(216, p(note) + "," + p(l1) + "," + p(l2) + ",0,0;");
  b.add(402, "1,3," + p(d) + "," + p(a) + "," + p(c) + ";", {13});
  b.add(404, "2," + p(view1) + ",0.,0.," + p(view2) + ",500.,0.,0;");
  Script s = convert(b.text());
  ASSERT_EQ(run.code, 0) << run.out;
  // Each view group's members: their kind and first point, a dimension's measured elements after it.
  std::vector<std::string> views;
  for (const Element* g : s.ofKind("group")) {
    std::string v = g->name + ":";
    auto at = [&](const Element& e) {
      char t[80];
      std::snprintf(t, sizeof t, " %s(%g,%g)", e.kind.c_str(), e.points.empty() ? 0.0 : e.points[0].first,
                    e.points.empty() ? 0.0 : e.points[0].second);
      return std::string(t);
    };
    for (int m : g->members) {
      const Element& e = s.elements[static_cast<size_t>(m)];
      v += e.kind == "lineardim" ? " lineardim[" : at(e);
      if (e.kind != "lineardim") continue;
      for (int k : e.members) v += at(s.elements[static_cast<size_t>(k)]);
      v += " ]";
    }
    views.push_back(v);
  }
  const std::vector<std::string> expected = {"VIEW.1: lineardim[ ] line(100,0)",
                                             "VIEW.2: lineardim[ line(500,0) line(600,0) ]"};
  EXPECT_EQ(views, expected) << script;
}

TEST_F(Dimensions, DimensionModeIgnoreWritesNone) {
  extra = "TR_MASS ignore\n";
  Script s = convert(linear());
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_TRUE(s.ofKind("lineardim").empty());
  EXPECT_TRUE(s.ofKind("group").empty());
  EXPECT_TRUE(s.ofKind("line").empty()) << script;
}

TEST_F(Dimensions, UnreadableNoteFallsBackToTheGroup) {
  // Texts at different angles are no dimension text: the parts become the "MASS" group.
  IgesBuilder b;
  int note = b.add(212, "2,2,7.,3.5,1,,0.,0,0,45.,21.,0.,2H50,2,7.,3.5,1,,0.5,0,0,45.,30.,0.,2H60;", dependent());
  int l1 = b.add(214, "1,3.,1.,0.,0.,20.,45.,20.;", dependent(1));
  int l2 = b.add(214, "1,3.,1.,0.,100.,20.,55.,20.;", dependent(1));
  b.add(216, p(note) + "," + p(l1) + "," + p(l2) + ",0,0;");
  Script s = convert(b.text());
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_TRUE(s.ofKind("lineardim").empty());
  ASSERT_EQ(s.ofKind("group").size(), 1u) << script;
  EXPECT_EQ(s.ofKind("text").size(), 2u);
}

}  // namespace

// tests/felsway/iges_import_test.cpp - IGES files converted by the real felsway into scripts whose geometry is rebuilt and compared.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "felsway_testing.h"
#include "iges_testing.h"

using namespace felsway_testing;
using namespace iges_testing;

namespace {

class Import : public ::testing::Test {
protected:
  TempDir dir;
  std::string extra;
  RunResult run;
  std::string script;

  Script convert(const std::string& igs, const std::vector<std::string>& options = {"-iges2drw"}) {
    std::string config = writeConfig(dir, extra);
    writeFile(dir / "in.igs", igs);
    std::vector<std::string> args = options;
    args.insert(args.end(), {dir / "in.igs", dir / "out.aql", config});
    run = runFelsway(args);
    script = readFile(dir / "out.aql");
    return Script(script);
  }
};

// Level functions (406 form 3) name their levels' layers; a blanked one hides its layer, whose
// entities' blank digit is the layer's, while an entity blanked on a shown or unnamed level stays
// blanked. A level named nowhere, or by an empty text, keeps the level's number.
TEST_F(Import, LevelFunctionsNameTheLayersAndHideThem) {
  extra = "TR_LAYR orig\n";
  IgesBuilder b;
  auto on = [](int level, const char* status) {
    IgesBuilder::Fields f;
    f.level = level;
    f.status = status;
    f.form = 0;
    return f;
  };
  IgesBuilder::Fields hidden = on(3, "01000200"), shown = on(5, "00000200"), empty = on(9, "00000200");
  hidden.form = shown.form = empty.form = 3;
  b.add(406, "2,0,6HKontur;", hidden);
  b.add(406, "2,0,9HMitte Tr\xe4;", shown);
  b.add(406, "2,0,0H;", empty);
  const struct {
    int level;
    const char* status;
    double y;
    const char* layer;
    int blank;
  } lines[] = {{3, "01000000", 10, "Kontur", 0},   {3, "00000000", 20, "Kontur", 0},
               {5, "00000000", 30, "Mitte Tr@228", 0}, {5, "01000000", 40, "Mitte Tr@228", 1},
               {7, "01000000", 50, "iges_level7", 1},  {9, "00000000", 60, "iges_level9", 0}};
  for (const auto& l : lines) b.add(110, "0.," + std::to_string(l.y) + ",0.,10.," + std::to_string(l.y) + ",0.;", on(l.level, l.status));
  Script s = convert(b.text());
  ASSERT_EQ(run.code, 0) << run.out;
  auto made = s.ofKind("line");
  ASSERT_EQ(made.size(), std::size(lines)) << script;
  for (const auto& l : lines) {
    SCOPED_TRACE(l.y);
    const Element* found = nullptr;
    for (const Element* e : made)
      if (nearPoint(e->points[0], 0, l.y)) found = e;
    ASSERT_NE(found, nullptr) << script;
    EXPECT_EQ(found->layer, l.layer) << script;
    EXPECT_EQ(found->blank, l.blank) << script;
  }
  EXPECT_EQ(s.layerOn, (std::map<std::string, bool>{{"Kontur", false}})) << script;
  // Without the file's layers no layer can be hidden: the entities keep their blank digit.
  extra.clear();
  Script numbered = convert(b.text());
  ASSERT_EQ(run.code, 0) << run.out;
  int blanked = 0;
  for (const Element* e : numbered.ofKind("line"))
    if (nearPoint(e->points[0], 0, 10)) blanked += e->blank;
  EXPECT_EQ(blanked, 1) << script;
  EXPECT_TRUE(numbered.layerOn.empty()) << script;
}

TEST_F(Import, PlainGeometryIsRebuiltFromTheScript) {
  IgesBuilder b;
  b.add(110, "1.,2.,0.,11.,2.,0.;");
  b.add(116, "3.,4.;");                        // z missing at the record end
  b.add(100, "0.,5.,5.,10.,5.,5.,10.;");       // quarter arc about (5,5) from (10,5) to (5,10)
  b.add(100, "0.,-20.,0.,-15.,0.,-15.,0.;");   // full circle of radius 5
  b.add(106, "1,3,0.,20.,0.,30.,0.,30.,10.;", {11});   // polyline of two segments
  b.add(104, "1.,0.,4.,0.,0.,-4.,0.,2.,0.,2.,0.;", {1});  // ellipse x^2 + 4y^2 = 4, closed
  Script s = convert(b.text());
  ASSERT_EQ(run.code, 0) << run.out;
  auto lines = s.ofKind("line");
  ASSERT_EQ(lines.size(), 3u) << script;
  EXPECT_TRUE(nearPoint(lines[0]->points[0], 1, 2) && nearPoint(lines[0]->points[1], 11, 2));
  EXPECT_TRUE(nearPoint(lines[1]->points[0], 20, 0) && nearPoint(lines[1]->points[1], 30, 0));
  EXPECT_TRUE(nearPoint(lines[2]->points[0], 30, 0) && nearPoint(lines[2]->points[1], 30, 10));
  auto arcs = s.ofKind("arc");
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_TRUE(nearPoint(arcs[0]->points[0], 10, 5));
  EXPECT_TRUE(nearPoint(arcs[0]->points[1], 5 + 5 / std::sqrt(2.0), 5 + 5 / std::sqrt(2.0), 1e-6));
  EXPECT_TRUE(nearPoint(arcs[0]->points[2], 5, 10));
  auto circles = s.ofKind("circle");
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_TRUE(nearPoint(circles[0]->points[0], -20, 0));
  EXPECT_DOUBLE_EQ(circles[0]->radius, 5);
  auto ellipses = s.ofKind("ellipse");
  ASSERT_EQ(ellipses.size(), 1u);
  EXPECT_TRUE(nearPoint(ellipses[0]->points[0], 0, 0));
  EXPECT_TRUE(nearPoint(ellipses[0]->points[1], 2, 0));
  EXPECT_TRUE(nearPoint(ellipses[0]->points[2], 0, 1));
  // The point is a point statement with the point's colour and source group.
  EXPECT_NE(script.find("=ZVCreatePointRelative(E1,3,4,0,{"), std::string::npos) << script;
  EXPECT_TRUE(s.unknown.empty()) << s.unknown[0];
  EXPECT_NE(script.find("ZVRestoreSystemDefaults()"), std::string::npos);
}

TEST_F(Import, TransformationChainsApplyOwnMatrixFirst) {
  IgesBuilder b;
  // M2: translation by (100, 0); M1: rotation by 90 degrees, then M2.
  int m2 = b.add(124, "1.,0.,0.,100.,0.,1.,0.,0.,0.,0.,1.,0.;");
  IgesBuilder::Fields f1;
  f1.matrix = m2;
  int m1 = b.add(124, "0.,-1.,0.,0.,1.,0.,0.,0.,0.,0.,1.;", f1);  // T3 missing at the record end
  IgesBuilder::Fields lf;
  lf.matrix = m1;
  b.add(110, "1.,0.,0.,2.,0.,0.;", lf);
  Script s = convert(b.text());
  ASSERT_EQ(run.code, 0) << run.out;
  auto lines = s.ofKind("line");
  ASSERT_EQ(lines.size(), 1u) << script;
  EXPECT_TRUE(nearPoint(lines[0]->points[0], 100, 1)) << script;
  EXPECT_TRUE(nearPoint(lines[0]->points[1], 100, 2));
}

TEST_F(Import, InchFilesScaleEveryLength) {
  IgesBuilder b;
  b.add(110, "0.,0.,0.,1.,0.,0.;");
  b.add(100, "0.,0.,0.,2.,0.,2.,0.;");
  Script s = convert(b.text("1", "4HINCH"));
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_NE(script.find("if program.unit = \"mm\" then IGES_UNIT = true drawing_inch_mm(false) end"), std::string::npos);
  auto lines = s.ofKind("line");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(nearPoint(lines[0]->points[1], 25.4, 0));
  ASSERT_EQ(s.ofKind("circle").size(), 1u);
  EXPECT_DOUBLE_EQ(s.ofKind("circle")[0]->radius, 50.8);
}

TEST_F(Import, SplinesBecomeSplineStatements) {
  IgesBuilder b;
  // One cubic segment x = s, y = s^3 on [0, 1]: Bezier points (0,0) (1/3,0) (2/3,0) (1,1).
  b.add(112, "3,1,2,1,0.,1.,0.,1.,0.,0.,0.,0.,0.,1.,0.,0.,0.,0.,1.,0.,0.,0.,1.,3.,0.,0.,0.,0.,0.,0.,0.,0.;");
  // A closed B-spline of degree 5 on the knots 0 to 11, its curve over [5, 6]: the drawing
  // program's splines go to degree 3, so it comes out as a cubic that keeps to the curve.
  std::string knots;
  for (int i = 0; i < 5 + 5 + 2; ++i) knots += std::to_string(i) + ".,";
  std::string weights = "1.,1.,1.,1.,1.,1.,";
  std::string points = "0.,0.,0.,1.,0.,0.,2.,1.,0.,1.,2.,0.,0.,2.,0.,-1.,1.,0.,";
  b.add(126, "5,5,1,1,0,0," + knots + weights + points + "0.,1.,0.,0.,1.;");
  Script s = convert(b.text());
  ASSERT_EQ(run.code, 0) << run.out;
  auto splines = s.ofKind("spline");
  ASSERT_EQ(splines.size(), 2u) << script;
  ASSERT_EQ(splines[0]->points.size(), 4u);
  EXPECT_TRUE(nearPoint(splines[0]->points[1], 1.0 / 3, 0, 1e-9));
  EXPECT_TRUE(nearPoint(splines[0]->points[2], 2.0 / 3, 0, 1e-9));
  EXPECT_TRUE(nearPoint(splines[0]->points[3], 1, 1));
  EXPECT_FALSE(splines[0]->periodic);
  EXPECT_EQ(splines[1]->degree, 3);
  EXPECT_FALSE(splines[1]->periodic);
  ASSERT_GE(splines[1]->points.size(), 4u);
  // Its first control point is the curve's start: the blend (1, 26, 66, 26, 1) / 120 of the
  // first five points.
  EXPECT_TRUE(nearPoint(splines[1]->points[0], (26 * 1 + 66 * 2 + 26 * 1 + 0) / 120.0,
                        (26 * 0 + 66 * 1 + 26 * 2 + 2) / 120.0, 1e-6))
      << script;
}

// With splines switched off a parametric spline becomes a polygon of lines along its curve.
TEST_F(Import, SplinesSwitchedOffBecomeLines) {
  extra = "TR_SPLI nein\n";
  IgesBuilder b;
  b.add(112, "3,1,2,1,0.,1.,0.,1.,0.,0.,0.,0.,0.,1.,0.,0.,0.,0.,1.,0.,0.,0.,1.,3.,0.,0.,0.,0.,0.,0.,0.,0.;");
  Script s = convert(b.text());
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_TRUE(s.ofKind("spline").empty()) << script;
  auto lines = s.ofKind("line");
  ASSERT_GE(lines.size(), 2u) << script;
  EXPECT_TRUE(nearPoint(lines.front()->points[0], 0, 0)) << script;
  EXPECT_TRUE(nearPoint(lines.back()->points[1], 1, 1)) << script;
  for (const Element* l : lines)
    for (const auto& p : l->points) EXPECT_NEAR(p.second, std::pow(p.first, 3), 1e-9) << script;
}

TEST_F(Import, NotesBecomeTexts) {
  IgesBuilder b;
  b.add(212, "1,5,10.,2.5,1,,0.,0,0,4.,6.,0.,5HHello;");
  Script s = convert(b.text());
  ASSERT_EQ(run.code, 0) << run.out;
  auto texts = s.ofKind("text");
  ASSERT_EQ(texts.size(), 1u) << script;
  EXPECT_EQ(texts[0]->text, "Hello");
  EXPECT_TRUE(nearPoint(texts[0]->points[0], 4, 6));
  EXPECT_NE(script.find("ZVCreateTextAbsolute(TEXTFONT,0,1,\"mnone\",\"beginv\",\"Hello\""), std::string::npos);
}

// The statements of notes of every kind, of circles, arcs, ellipses, lines and points, on the roads of
// the configuration, as the script has them.
TEST_F(Import, StatementsAsTheScriptHasThem) {
  IgesBuilder b;
  b.add(212, "1,5,10.,2.5,1,,0.,0,0,4.,6.,0.,5HHello;");
  b.add(212, "1,2,4.,2.5,1,,0.5,0,0,1.,2.,0.,2HRt;");
  b.add(212, "1,3,4.,2.5,1,,0.,0,1,1.5,2.5,0.,3HVer;");
  b.add(212, "1,2,4.,2.5,1,3.14159265,0.,0,0,3.,3.,0.,2HSl;");
  b.add(212, "1,2,4.,2.5,1,,0.25,1,0,5.,5.,0.,2HM1;");
  b.add(212, "1,2,4.,2.5,1,,0.,2,0,6.,5.,0.,2HM2;");
  b.add(212, "1,7,4.,1.25,1,,0.,0,0,7.,5.,0.,7H\"a@$b\\c;");
  b.add(212, "2,2,4.,2.5,1,,0.,0,0,0.,0.,0.,2HAB,2,4.,2.5,1,,0.,0,0,4.,0.,0.,2HCD;", {2});
  b.add(212, "2,2,4.,2.5,1,,0.75,0,0,10.,10.,0.,2HEF,2,4.,2.5,1,,0.,0,0,14.,10.,0.,2HGH;", {6});
  b.add(212, "1,90,900.,2.5,1,,0.3,0,0,20.,20.,0.,90H" + std::string(90, 'x') + ";");
  b.add(100, "0.,5.,5.,10.,5.,5.,10.;");
  b.add(100, "0.,-20.,0.,-15.0000001,0.,-15.0000001,0.;");
  b.add(110, "1.123456789012,2.,0.,11.,-2.5e-7,0.;");
  b.add(116, "3.,4.;");
  b.add(116, "1e12,-4.;");
  b.add(104, "1.,0.,4.,0.,0.,-4.,0.,2.,0.,2.,0.;", {1});
  b.add(104, "1.,0.,4.,0.,0.,-4.,0.,2.,0.,0.,1.;", {1});
  // From the origin on; the file tells each road's script under a line "== <road>".
  std::string all;
  for (const char* road : {"", "TR_POIN length", "TR_KRBG sce", "TR_OBDV classic", "TR_OBDV latest"}) {
    extra = std::string(road) + "\n";
    convert(b.text());
    ASSERT_EQ(run.code, 0) << road << "\n" << run.out;
    all += "== " + std::string(road) + "\n" + script.substr(std::min(script.find("\nE1="), script.size()) + 1);
  }
  EXPECT_EQ(all, readFile(WENDRA_SOURCE_DIR "/tests/felsway/script_statements.txt"));
}

// A note is a marker note, and left out, when its first text counts four of the markers CO=,
// NR=, FLG= and TEXT= together; any other count keeps it.
TEST_F(Import, NotesHoldingFourMarkersInAllAreLeftOut) {
  struct Case {
    std::string text;
    bool kept;
  };
  const std::vector<Case> cases = {
      {"CO=1NR=2FLG=3TEXT=a", false},      // each marker once
      {"CO=1CO=2FLG=3TEXT=a", false},      // one twice, one missing: still four
      {"CO=1NR=2FLG=3", true},             // three
      {"CO=1NR=2FLG=3TEXT=aCO=2", true},   // five
      {"TEXT=aTEXT=bTEXT=cTEXT=d", false}, // one marker four times
      {"plain", true},
  };
  IgesBuilder b;
  for (const Case& c : cases)
    b.add(212, "1," + std::to_string(c.text.size()) + ",10.,2.5,1,,0.,0,0,4.,6.,0.," + std::to_string(c.text.size()) +
                   "H" + c.text + ";");
  Script s = convert(b.text());
  ASSERT_EQ(run.code, 0) << run.out;
  std::vector<std::string> expected, got;
  for (const Case& c : cases)
    if (c.kept) expected.push_back(c.text);
  for (const Element* t : s.ofKind("text")) got.push_back(t->text);
  EXPECT_EQ(got, expected) << script;
}

// A composite curve takes lines, arcs, splines, conics and composite curves as members: a point
// among its sons is no member of the contour.
TEST_F(Import, ACompositeCurveTakesCurvesOnlyAsMembers) {
  IgesBuilder b;
  IgesBuilder::Fields member;
  member.status = "00010000";  // physically dependent
  int l1 = b.add(110, "0.,0.,0.,40.,0.,0.;", member);
  int p = b.add(116, "40.,0.,0.;", member);
  int l2 = b.add(110, "40.,0.,0.,40.,20.,0.;", member);
  b.add(102, "3," + std::to_string(l1) + "," + std::to_string(p) + "," + std::to_string(l2) + ";");
  Script s = convert(b.text(), {"-iges2drw", "-plus"});
  ASSERT_EQ(run.code, 0) << run.out;
  auto contours = s.ofKind("contour");
  ASSERT_EQ(contours.size(), 1u) << script;
  std::vector<std::string> kinds;
  for (int m : contours[0]->members) kinds.push_back(s.elements[static_cast<size_t>(m)].kind);
  EXPECT_EQ(kinds, (std::vector<std::string>{"line", "line"})) << script;
}

// A flash of form 1 is one circle of its first size about its reference point; one of form 2
// has a second circle of its second size; other forms draw nothing.
TEST_F(Import, FlashesAreCirclesOfTheirSizes) {
  struct Case {
    int form;
    std::vector<double> radii;
  } cases[] = {{1, {3}}, {2, {3, 5}}, {3, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    IgesBuilder b;
    b.add(125, "10.,20.,3.,5.,0.,0;", {c.form});
    Script sc = convert(b.text(), {"-iges2drw", "-plus"});
    std::vector<double> radii;
    for (const Element* e : sc.ofKind("circle")) {
      EXPECT_TRUE(nearPoint(e->points[0], 10, 20)) << script;
      radii.push_back(e->radius);
    }
    EXPECT_EQ(radii, c.radii) << script;
  }
}

// The property that steers visibility by z level (406 form 6731) is collected: the protocol's
// statistics count it converted, with its lines, and nothing ignored.
TEST_F(Import, TheZLevelPropertyCountsAsConverted) {
  IgesBuilder b;
  int l1 = b.add(110, "0.,0.,0.,5.,0.,0.;");
  int l2 = b.add(110, "5.,0.,0.,5.,5.,0.;");
  b.add(406, "2," + std::to_string(l1) + "," + std::to_string(l2) + ";", {6731});
  convert(b.text(), {"-iges2drw", "-plus"});
  ASSERT_EQ(run.code, 0) << run.out;
  std::string protocol;
  for (const std::string& f : listDir(dir.path()))
    if (f.size() > 4 && f.compare(f.size() - 4, 4, ".pro") == 0) protocol += readFile(dir / f);
  ASSERT_FALSE(protocol.empty());
  EXPECT_NE(protocol.find("converted                       :       3\n"), std::string::npos) << protocol;
  EXPECT_EQ(protocol.find("ignored                         :"), std::string::npos) << protocol;
  EXPECT_NE(protocol.find("406  6731  :     1      1      0      0      0"), std::string::npos) << protocol;
}

// A general label with its note and leader is converted at PLUS; below PLUS it is refused (exit
// code 4, the label left in the protocol's rest).
TEST_F(Import, AGeneralLabelNeedsPlus) {
  struct Case {
    const char* level;
    int code;
    const char* labelRow;   // count, converted, special, ignored, rest
  } cases[] = {{"-g1b1", 4, "210     0  :     1      0      0      0      1"},
               {"-plus", 0, "210     0  :     1      1      0      0      0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    IgesBuilder b;
    int note = b.add(212, "1,5,10.,2.5,1,,0.,0,0,4.,6.,0.,5HHello;");
    int leader = b.add(214, "1,3.,1.,0.,0.,0.,4.,6.;", {3});
    b.add(210, std::to_string(note) + ",1," + std::to_string(leader) + ";");
    convert(b.text(), {"-iges2drw", c.level});
    EXPECT_EQ(run.code, c.code) << run.out;
    std::string protocol;
    for (const std::string& f : listDir(dir.path()))
      if (f.size() > 4 && f.compare(f.size() - 4, 4, ".pro") == 0) protocol += readFile(dir / f);
    EXPECT_NE(protocol.find(c.labelRow), std::string::npos) << protocol;
  }
}

// An arc lies at its depth ZT: a matrix that tilts its plane moves it by the depth as well.
TEST_F(Import, AnArcTiltedOutOfItsPlaneMovesByItsDepth) {
  const double c = std::cos(M_PI / 3), s = std::sin(M_PI / 3);
  for (double depth : {0.0, 5.0, -8.0}) {
    SCOPED_TRACE(depth);
    IgesBuilder b;
    char m[200];
    // Turned by 60 degrees about the x axis: (x, y, z) to (x, y c - z s, y s + z c).
    std::snprintf(m, sizeof m, "1.,0.,0.,0.,0.,%.15f,%.15f,0.,0.,%.15f,%.15f,0.;", c, -s, s, c);
    IgesBuilder::Fields own;
    own.matrix = b.add(124, m);
    char arc[200];
    std::snprintf(arc, sizeof arc, "%.3f,0.,0.,10.,0.,10.,0.;", depth);
    b.add(100, arc, own);
    Script sc = convert(b.text(), {"-iges2drw", "-plus"});
    ASSERT_EQ(run.code, 0) << run.out;
    std::vector<const Element*> curves = sc.ofKind("ellipse");
    for (const Element* e : sc.ofKind("ellipsearc")) curves.push_back(e);
    ASSERT_EQ(curves.size(), 1u) << script;
    EXPECT_TRUE(nearPoint(curves[0]->points[0], 0, -depth * s, 1e-6)) << script;
  }
}

// A conic is the same curve whichever sign its equation is written with.
TEST_F(Import, AConicWrittenWithEitherSignIsTheSameCurve) {
  std::string first;
  for (double sign : {1.0, -1.0}) {
    SCOPED_TRACE(sign);
    IgesBuilder b;
    char p[300];
    // x² / 25 + y² / 9 = 1 from (5, 0) to (0, 3), and a hyperbola x² - y² = 1 from (1, 0) to (√5, 2).
    std::snprintf(p, sizeof p, "%.1f,0.,%.1f,0.,0.,%.1f,0.,5.,0.,0.,3.;", 9 * sign, 25 * sign, -225 * sign);
    b.add(104, p, {1});
    std::snprintf(p, sizeof p, "%.1f,0.,%.1f,0.,0.,%.1f,0.,1.,0.,%.15f,2.;", sign, -sign, -sign, std::sqrt(5.0));
    b.add(104, p, {2});
    Script sc = convert(b.text(), {"-iges2drw", "-plus"});
    ASSERT_EQ(run.code, 0) << run.out;
    const std::string statements = script.substr(std::min(script.find("\nE1="), script.size()));
    if (sign == 1.0) first = statements;
    else EXPECT_EQ(statements, first);
    std::vector<const Element*> curves = sc.ofKind("ellipsearc");
    ASSERT_EQ(curves.size(), 1u) << script;
    EXPECT_TRUE(nearPoint(curves[0]->points[0], 0, 0)) << script;
  }
}

// A conic whose equation has F above 0 is read with every coefficient negated (F at most 0):
// the ellipse's first axis follows that equation. x'^2 / 16 + y'^2 / 4 = 1 about (10, 5) turned
// by 30 degrees, written with either sign, has its first axis point at the end of the major
// axis and its second at the end of the minor one.
TEST_F(Import, AConicEllipseTakesItsAxesFromTheEquationWithFNotAboveZero) {
  const double A = 1.75, B = -2.598076211353316, C = 3.2500000000000004, D = -22.00961894323342,
               E = -6.519237886466847, F = 110.34618943233421;
  const double ex = 13.464101615137755, ey = 7.0;  // where the closed ellipse starts and ends
  for (double sign : {1.0, -1.0}) {
    SCOPED_TRACE(sign);
    IgesBuilder b;
    char p[400];
    std::snprintf(p, sizeof p, "%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,0.,%.17g,%.17g,%.17g,%.17g;", sign * A, sign * B,
                  sign * C, sign * D, sign * E, sign * F, ex, ey, ex, ey);
    b.add(104, p, {1});
    Script sc = convert(b.text(), {"-iges2drw", "-plus"});
    ASSERT_EQ(run.code, 0) << run.out;
    auto ellipses = sc.ofKind("ellipse");
    ASSERT_EQ(ellipses.size(), 1u) << script;
    EXPECT_TRUE(nearPoint(ellipses[0]->points[0], 10, 5, 1e-6)) << script;
    EXPECT_TRUE(nearPoint(ellipses[0]->points[1], ex, ey, 1e-6)) << script;
    EXPECT_TRUE(nearPoint(ellipses[0]->points[2], 9, 5 + std::sqrt(3.0), 1e-6)) << script;
  }
}

// An empty slant field is the upright slant pi/2: a note of two strings stacked one below the
// other is one text of two lines (each ended by "|") when the other string's slant is written as
// pi/2, and two texts when it is written as 0.
TEST_F(Import, AnEmptySlantFieldIsUpright) {
  struct Case {
    const char* slant;  // of the second string
    std::vector<std::string> texts;
  } cases[] = {{"1.57079633", {"AB|CD|"}}, {"", {"AB|CD|"}}, {"0.", {"AB", "CD"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slant);
    IgesBuilder b;
    b.add(212, std::string("2,2,4.,2.5,1,,0.,0,0,0.,0.,0.,2HAB,2,4.,2.5,1,") + c.slant + ",0.,0,0,0.,-5.,0.,2HCD;");
    Script sc = convert(b.text(), {"-iges2drw", "-plus"});
    ASSERT_EQ(run.code, 0) << run.out;
    std::vector<std::string> texts;
    for (const Element* t : sc.ofKind("text")) texts.push_back(t->text);
    EXPECT_EQ(texts, c.texts) << script;
  }
}

TEST_F(Import, GroupsHoldTheirMembers) {
  IgesBuilder b;
  int l1 = b.add(110, "0.,0.,0.,5.,0.,0.;");
  int l2 = b.add(110, "5.,0.,0.,5.,5.,0.;");
  b.add(402, "2," + std::to_string(l1) + "," + std::to_string(l2) + ";", {7});
  Script s = convert(b.text());
  ASSERT_EQ(run.code, 0) << run.out;
  auto groups = s.ofKind("group");
  ASSERT_EQ(groups.size(), 1u) << script;
  EXPECT_EQ(groups[0]->name, "GRP.5");
  ASSERT_EQ(groups[0]->members.size(), 2u);
  for (int m : groups[0]->members) EXPECT_EQ(s.elements[static_cast<size_t>(m)].kind, "line");
  EXPECT_EQ(s.ofKind("line").size(), 2u);  // each line once
}

// A subfigure instance that is a member of a group lands inside the group, whether it is
// dissolved into its elements or kept as an instance of a library model.
TEST_F(Import, SubfigureInstancesStayInsideTheirGroup) {
  for (const char* mode : {"dissolved", "library"}) {
    SCOPED_TRACE(mode);
    extra = std::string(mode) == "library" ? "TR_USER neu\n" : "";
    IgesBuilder b;
    IgesBuilder::Fields def;
    def.status = "00010200";
    int l = b.add(110, "0.,0.,0.,10.,0.,0.;", def);
    int d = b.add(308, "0,4HPART,1," + std::to_string(l) + ";", def);
    int own = b.add(110, "0.,20.,0.,10.,20.,0.;");
    int instance = b.add(408, std::to_string(d) + ",10.,10.,0.;");
    b.add(402, "2," + std::to_string(own) + "," + std::to_string(instance) + ";", {1});
    Script s = convert(b.text(), {"-iges2drw", "-plus"});
    ASSERT_EQ(run.code, 0) << run.out;
    const bool library = std::string(mode) == "library";
    const std::string kind = library ? "instance" : "group";
    // The 402 is the group whose members are the own line and the instance.
    const Element* outer = nullptr;
    for (const auto* g : s.ofKind("group"))
      if (g->members.size() == 2) outer = g;
    ASSERT_NE(outer, nullptr) << script;
    std::vector<std::string> kinds;
    for (int m : outer->members) kinds.push_back(s.elements[static_cast<size_t>(m)].kind);
    std::sort(kinds.begin(), kinds.end());
    std::vector<std::string> expected = {kind, "line"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kinds, expected) << script;
    // The instance is made once: inside the group and nowhere else.
    EXPECT_EQ(s.ofKind(kind.c_str()).size(), library ? 1u : 2u) << script;
  }
}

// A note string whose length differs from its count gives the located warning 810, and the
// protocol goes on: the messages after it are printed as well, as many as are counted.
TEST_F(Import, ALocatedWarningLeavesTheProtocolSpeaking) {
  IgesBuilder b;
  b.add(212, "1,10,4.,2.5,1,,0.,0,0,0.,0.,0.,8HABCDEFGH;");
  b.add(212, "1,2,4.,2.5,1,,0.,0,0,0.,5.,1.,2HXY;");  // z 1: warning 940
  convert(b.text());
  ASSERT_EQ(run.code, 0) << run.out;
  const std::string protocol = readFile(dir / "iges2drw_in_1.pro");
  const size_t warning = protocol.find("*** WARNING (810) in module cee440");
  ASSERT_NE(warning, std::string::npos) << protocol;
  EXPECT_NE(protocol.find("The text length differs from the character count given.\n"
                          "Location: entity 212, parameter pointer 1, value 13, section",
                          warning),
            std::string::npos)
      << protocol;
  EXPECT_NE(protocol.find("*** WARNING (940) in module cee440", warning), std::string::npos) << protocol;
  size_t printed = 0;
  for (size_t at = protocol.find("*** WARNING ("); at != std::string::npos; at = protocol.find("*** WARNING (", at + 1))
    ++printed;
  EXPECT_NE(protocol.find(std::to_string(printed) + " warnings"), std::string::npos) << protocol;
}

// Groups of the forms 1, 7, 14 and 15 alike hold their members.
TEST_F(Import, GroupsOfEveryGroupFormHoldTheirMembers) {
  for (int form : {1, 7, 14, 15}) {
    SCOPED_TRACE(form);
    IgesBuilder b;
    int l1 = b.add(110, "0.,0.,0.,5.,0.,0.;");
    int l2 = b.add(110, "5.,0.,0.,5.,5.,0.;");
    b.add(402, "2," + std::to_string(l1) + "," + std::to_string(l2) + ";", {form});
    Script s = convert(b.text());
    ASSERT_EQ(run.code, 0) << run.out;
    auto groups = s.ofKind("group");
    ASSERT_EQ(groups.size(), 1u) << script;
    ASSERT_EQ(groups[0]->members.size(), 2u) << script;
    for (int m : groups[0]->members) EXPECT_EQ(s.elements[static_cast<size_t>(m)].kind, "line");
    EXPECT_EQ(s.ofKind("line").size(), 2u);
  }
}

// Messages 521 and 940 say what became of the entity: a form left out, a spline read on in x and
// y, a spline refused, a note laid into z = 0.
TEST_F(Import, MessagesSayWhatBecameOfTheEntity) {
  IgesBuilder b;
  const std::string segment = "0.,10.,0.,0.,0.,0.,0.,0.,";
  const std::string ends = "10.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.;";
  b.add(112, "3,1,3,1,0.,1.," + segment + "0.,0.,0.,0.," + ends);  // NDIM 3, no z terms
  b.add(112, "3,1,2,1,0.,1.," + segment + "1.,0.,0.,0.," + ends);  // a z term
  b.add(212, "1,2,4.,2.5,1,,0.,0,0,0.,5.,1.,2HXY;");
  int l = b.add(110, "0.,0.,0.,1.,0.,0.;");
  b.add(402, "1," + std::to_string(l) + ";", {5});
  convert(b.text(), {"-iges2drw", "-plus"});
  const std::string protocol = readFile(dir / "iges2drw_in_1.pro");
  for (const char* said : {"The geometry is not two-dimensional: the parametric spline's dimension is not 2; only x and y",
                           "The geometry is not two-dimensional: the parametric spline has z terms and is not converted.",
                           "The geometry is not two-dimensional: the text does not lie at z = 0 and is placed there.",
                           "Form 5 of entity type 402 is not converted."})
    EXPECT_NE(protocol.find(said), std::string::npos) << said << "\n" << protocol;
  EXPECT_EQ(protocol.find("points to an entity of the wrong type"), std::string::npos) << protocol;
}

TEST_F(Import, DissolvedSubfiguresArePlacedByTheirInstances) {
  IgesBuilder b;
  IgesBuilder::Fields def;
  def.status = "00010200";  // a physically dependent definition member
  int l = b.add(110, "0.,0.,0.,10.,0.,0.;", def);
  int d = b.add(308, "0,4HPART,1," + std::to_string(l) + ";");
  b.add(408, std::to_string(d) + ",10.,10.,0.,2.;");
  b.add(408, std::to_string(d) + ",0.,-5.,0.;");  // scale missing: 1.0
  Script s = convert(b.text(), {"-iges2drw", "-plus"});
  ASSERT_EQ(run.code, 0) << run.out;
  auto lines = s.ofKind("line");
  ASSERT_EQ(lines.size(), 2u) << script;
  EXPECT_TRUE(nearPoint(lines[0]->points[0], 10, 10) && nearPoint(lines[0]->points[1], 30, 10)) << script << run.out;
  EXPECT_TRUE(nearPoint(lines[1]->points[0], 0, -5) && nearPoint(lines[1]->points[1], 10, -5)) << script;
  EXPECT_EQ(s.ofKind("group").size(), 2u);
  EXPECT_EQ(script.find("user_mirror"), std::string::npos);
}

TEST_F(Import, SubfiguresNestedDeeperThanTheConversionFollowsEndNotWhole) {
  // Subfigure n holds the line, each one before it an instance of the next. 64 levels are
  // dissolved; of 70, the instances beyond are left out: the import says so and ends with 4.
  for (int levels : {64, 70}) {
    IgesBuilder b;
    IgesBuilder::Fields member;
    member.status = "00010200";
    int inner = b.add(308, "0,4HLAST,1," + std::to_string(b.add(110, "0.,0.,0.,10.,0.,0.;", member)) + ";", member);
    for (int i = 1; i < levels; ++i) {
      int instance = b.add(408, std::to_string(inner) + ",1.,0.,0.;", member);
      inner = b.add(308, std::to_string(i) + ",1HS,1," + std::to_string(instance) + ";", i + 1 < levels ? member : IgesBuilder::Fields());
    }
    b.add(408, std::to_string(inner) + ",0.,0.,0.;");
    Script s = convert(b.text(), {"-iges2drw", "-plus"});
    if (levels == 64) {
      EXPECT_EQ(run.code, 0) << run.out;
      EXPECT_EQ(s.ofKind("line").size(), 1u) << script;
    } else {
      EXPECT_EQ(run.code, 4) << run.out;
      EXPECT_NE(run.out.find("are left out: the import is not whole."), std::string::npos) << run.out;
    }
  }
}

TEST_F(Import, LibrarySubfiguresAreModelsCalledByInstances) {
  extra = "TR_USER neu\n";
  IgesBuilder b;
  int l = b.add(110, "0.,0.,0.,10.,0.,0.;");
  int d = b.add(308, "0,6HA B/C ,1," + std::to_string(l) + ";");
  b.add(408, std::to_string(d) + ",10.,10.,0.,2.;");
  Script s = convert(b.text(), {"-iges2drw", "-plus"});
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_NE(script.find("model_save(top,true,false,IGES_NAME)"), std::string::npos) << script;
  EXPECT_NE(script.find("input_new(true,\"A_B_C\")"), std::string::npos) << script;
  EXPECT_NE(script.find("output_save(\"A_B_C\")"), std::string::npos);
  EXPECT_NE(script.find("model_create(IGES_NAME)"), std::string::npos);
  EXPECT_NE(script.find("P1=ZVCreateLengthAbsolute(2,\"\")"), std::string::npos);
  EXPECT_NE(script.find("function user_mirror(line,user)"), std::string::npos);
  auto instances = s.ofKind("instance");
  ASSERT_EQ(instances.size(), 1u) << script;
  EXPECT_EQ(instances[0]->name, "A_B_C");
  EXPECT_TRUE(nearPoint(instances[0]->points[0], 10, 10));
  // The definition's line is written once, into its model; the drawing calls the model.
  EXPECT_EQ(s.ofKind("line").size(), 1u) << script;
  // The protocol counts the definition, its line and the instance converted.
  std::string protocol;
  for (const std::string& f : listDir(dir.path()))
    if (f.size() > 4 && f.compare(f.size() - 4, 4, ".pro") == 0) protocol += readFile(dir / f);
  EXPECT_NE(protocol.find("converted                       :       3\n"), std::string::npos) << protocol;
  EXPECT_EQ(protocol.find("ignored                         :"), std::string::npos) << protocol;
}

TEST_F(Import, SectionedAreasBecomePlanesOfTheirContour) {
  IgesBuilder b;
  IgesBuilder::Fields member;
  member.status = "00010000";  // physically dependent
  int a = b.add(110, "0.,0.,0.,10.,0.,0.;", member);
  int c = b.add(110, "10.,0.,0.,10.,10.,0.;", member);
  int d = b.add(110, "10.,10.,0.,0.,0.,0.;", member);
  int curve = b.add(102, "3," + std::to_string(a) + "," + std::to_string(c) + "," + std::to_string(d) + ";", member);
  b.add(230, std::to_string(curve) + ",16,0.,0.,0.,2.,0.7853981633974483,0;");
  Script s = convert(b.text(), {"-iges2drw", "-plus"});
  ASSERT_EQ(run.code, 0) << run.out;
  auto planes = s.ofKind("plane");
  ASSERT_EQ(planes.size(), 1u) << script;
  EXPECT_EQ(planes[0]->name, "hatch_cross");
  ASSERT_EQ(planes[0]->members.size(), 1u);
  EXPECT_EQ(s.elements[static_cast<size_t>(planes[0]->members[0])].kind, "contour");
  EXPECT_NE(script.find(",2,45,0,"), std::string::npos) << script;  // spacing 2, angle 45 degrees
  EXPECT_EQ(s.ofKind("line").size(), 3u);
}

// A composite curve of its own (not a member of anything) with a transformation matrix places its
// members by it, as the file places them: by a shift and by a turn and a shift.
TEST_F(Import, AnIndependentCompositeCurvePlacesItsMembersByItsMatrix) {
  const struct {
    const char* what;
    const char* matrix;
    double x0, y0, x1, y1;  // where the member from (0, 0) to (40, 0) lands
  } cases[] = {
      {"shift", "1.,0.,0.,100.,0.,1.,0.,0.,0.,0.,1.,0.;", 100, 0, 140, 0},
      {"turn and shift", "0.,-1.,0.,100.,1.,0.,0.,0.,0.,0.,1.,0.;", 100, 0, 100, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    IgesBuilder b;
    IgesBuilder::Fields member;
    member.status = "00010000";  // physically dependent
    int m = b.add(124, c.matrix);
    int l1 = b.add(110, "0.,0.,0.,40.,0.,0.;", member);
    int l2 = b.add(110, "40.,0.,0.,40.,20.,0.;", member);
    IgesBuilder::Fields own;
    own.matrix = m;
    b.add(102, "2," + std::to_string(l1) + "," + std::to_string(l2) + ";", own);
    Script s = convert(b.text(), {"-iges2drw", "-plus"});
    ASSERT_EQ(run.code, 0) << run.out;
    auto lines = s.ofKind("line");
    ASSERT_EQ(lines.size(), 2u) << script;
    EXPECT_TRUE(nearPoint(lines[0]->points[0], c.x0, c.y0) && nearPoint(lines[0]->points[1], c.x1, c.y1)) << script;
    ASSERT_EQ(s.ofKind("contour").size(), 1u) << script;
  }
}

// A dependent boundary curve with a matrix of its own places its members by it, and so does
// the area's own matrix.
TEST_F(Import, SectionedAreasAndTheirBoundaryCurvesApplyTheirOwnMatrices) {
  struct Case {
    bool curveMatrix, areaMatrix;
  };
  for (const Case& c : {Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(std::to_string(c.curveMatrix) + std::to_string(c.areaMatrix));
    IgesBuilder b;
    // The curve's: a move by (100, 0); the area's: a quarter turn, then a move by (0, 50).
    int shift = b.add(124, "1.,0.,0.,100.,0.,1.,0.,0.,0.,0.,1.,0.;");
    int turn = b.add(124, "0.,-1.,0.,0.,1.,0.,0.,50.,0.,0.,1.,0.;");
    IgesBuilder::Fields member;
    member.status = "00010000";  // physically dependent
    int a = b.add(110, "0.,0.,0.,10.,0.,0.;", member);
    int e = b.add(110, "10.,0.,0.,10.,10.,0.;", member);
    int d = b.add(110, "10.,10.,0.,0.,0.,0.;", member);
    IgesBuilder::Fields curveFields = member;
    if (c.curveMatrix) curveFields.matrix = shift;
    int curve = b.add(102, "3," + std::to_string(a) + "," + std::to_string(e) + "," + std::to_string(d) + ";",
                      curveFields);
    IgesBuilder::Fields areaFields;
    if (c.areaMatrix) areaFields.matrix = turn;
    b.add(230, std::to_string(curve) + ",16,0.,0.,0.,2.,0.7853981633974483,0;", areaFields);
    Script s = convert(b.text(), {"-iges2drw", "-plus"});
    ASSERT_EQ(run.code, 0) << run.out;
    ASSERT_EQ(s.ofKind("plane").size(), 1u) << script;
    auto lines = s.ofKind("line");
    ASSERT_EQ(lines.size(), 3u) << script;
    // The first line runs from the boundary's corner (0, 0), placed by the matrices.
    auto place = [&](double x, double y) {
      if (c.curveMatrix) x += 100;
      if (c.areaMatrix) {
        const double t = x;
        x = -y, y = t + 50;
      }
      return std::pair<double, double>(x, y);
    };
    auto [x0, y0] = place(0, 0);
    auto [x1, y1] = place(10, 0);
    EXPECT_TRUE(nearPoint(lines[0]->points[0], x0, y0)) << script;
    EXPECT_TRUE(nearPoint(lines[0]->points[1], x1, y1)) << script;
  }
}

TEST_F(Import, ViewsPlaceTheirEntitiesAndGroupThem) {
  extra = "TR_VIEW ja\n";
  IgesBuilder b;
  int view1 = b.add(410, "1,1.,0,0,0,0,0,0;");
  int view2 = b.add(410, "2,2.,0,0,0,0,0,0;");
  b.add(110, "0.,0.,0.,10.,0.,0.;");
  b.add(404, "2," + std::to_string(view1) + ",0.,0.," + std::to_string(view2) + ",100.,0.,0;");
  Script s = convert(b.text(), {"-iges2drw", "-plus"});
  ASSERT_EQ(run.code, 0) << run.out;
  auto lines = s.ofKind("line");
  ASSERT_EQ(lines.size(), 2u) << script;  // the line once per view
  EXPECT_TRUE(nearPoint(lines[0]->points[1], 10, 0)) << script;
  EXPECT_NE(script.find("W0=C0"), std::string::npos);  // the second view has scale 2
  EXPECT_NE(script.find("C0=ZVCreateWorldFirstRota("), std::string::npos);
  auto groups = s.ofKind("group");
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0]->name, "VIEW.1");
  EXPECT_EQ(groups[1]->name, "VIEW.2");
}

// Every view converts its entities again from their records: what the writer of one view
// does to a note (joining its strings, decoding them) must not reach the next view, and the
// lines, arcs and points of every view are the file's.
TEST_F(Import, EveryViewWritesTheEntitiesAsTheFileHasThem) {
  struct Case {
    int form;
    std::vector<std::string> texts;  // of each view
  } cases[] = {
      {0, {"AB", "CD"}},
      {2, {"ABCD"}},  // the strings joined into one text
  };
  extra = "TR_VIEW ja\n";
  for (const Case& c : cases) {
    IgesBuilder b;
    int view1 = b.add(410, "1,1.,0,0,0,0,0,0;");
    int view2 = b.add(410, "2,1.,0,0,0,0,0,0;");
    b.add(212, "2,2,4.,2.5,1,,0.,0,0,0.,0.,0.,2HAB,2,4.,2.5,1,,0.,0,0,4.,0.,0.,2HCD;", {c.form});
    b.add(110, "0.,0.,0.,10.,0.,0.;");
    b.add(100, "0.,5.,5.,10.,5.,5.,10.;");
    b.add(116, "3.,4.;");
    b.add(404, "2," + std::to_string(view1) + ",0.,0.," + std::to_string(view2) + ",100.,0.,0;");
    Script s = convert(b.text(), {"-iges2drw", "-plus"});
    ASSERT_EQ(run.code, 0) << run.out;
    auto texts = s.ofKind("text");
    ASSERT_EQ(texts.size(), 2 * c.texts.size()) << "form " << c.form << "\n" << script;
    for (size_t i = 0; i < texts.size(); ++i)
      EXPECT_EQ(texts[i]->text, c.texts[i % c.texts.size()]) << "form " << c.form << ", text " << i;
    auto lines = s.ofKind("line");
    auto arcs = s.ofKind("arc");
    ASSERT_EQ(lines.size(), 2u) << script;
    ASSERT_EQ(arcs.size(), 2u) << script;
    for (int v = 0; v < 2; ++v) {
      double dx = 100 * v;  // the second view's origin
      EXPECT_TRUE(nearPoint(lines[v]->points[0], dx, 0) && nearPoint(lines[v]->points[1], dx + 10, 0)) << script;
      EXPECT_TRUE(nearPoint(arcs[v]->points[0], dx + 10, 5) && nearPoint(arcs[v]->points[2], dx + 5, 10)) << script;
    }
    size_t points = 0;
    for (size_t at = script.find("=ZVCreatePointElement("); at != std::string::npos;
         at = script.find("=ZVCreatePointElement(", at + 1))
      ++points;
    EXPECT_EQ(points, 2u) << script;
  }
}

// ---- Damaged files -----------------------------------------------------------------

struct Damage {
  const char* what;
  std::string file;
  int code;
  const char* message;  // a numbered message the run must show, or null
};

std::string valid() {
  IgesBuilder b;
  int l = b.add(110, "0.,0.,0.,1.,0.,0.;");
  b.add(402, "1," + std::to_string(l) + ";", {7});
  return b.text();
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
  return s;
}

TEST_F(Import, DamagedFilesEndOrderly) {
  std::vector<Damage> rows;
  {
    // A member pointer beyond the directory section: refused by the link (975, an error), converted on.
    IgesBuilder b;
    b.add(110, "0.,0.,0.,1.,0.,0.;");
    b.add(402, "2,1,999;", {7});
    rows.push_back({"bad member pointer", b.text(), 4, "(975)"});
  }
  {
    // Two groups that hold each other, and a group that holds itself.
    IgesBuilder b;
    b.add(402, "1,3;", {7});
    b.add(402, "2,1,5;", {7});
    b.add(402, "1,5;", {7});
    rows.push_back({"cyclic groups", b.text(), 4, nullptr});
  }
  {
    IgesBuilder b;
    b.add(106, "1,999999999,0.,1.,2.;", {11});
    rows.push_back({"absurd point count", b.text(), 4, nullptr});
  }
  {
    IgesBuilder b;
    b.add(126, "2147483647,3,0,0,0,0,1.;");
    rows.push_back({"absurd spline size", b.text(), 4, nullptr});
  }
  {
    IgesBuilder b;
    b.add(212, "99999999,1,1.,1.,1,,0.,0,0,0.,0.,0.,1HA;");
    rows.push_back({"absurd string count", b.text(), 4, nullptr});
  }
  {
    // A matrix chain that points back to itself: an error in the protocol, so no whole import.
    IgesBuilder b;
    IgesBuilder::Fields f;
    f.matrix = 1;
    b.add(124, "1.,0.,0.,0.,0.,1.,0.,0.,0.,0.,1.,0.;", f);
    IgesBuilder::Fields lf;
    lf.matrix = 1;
    b.add(110, "0.,0.,0.,1.,0.,0.;", lf);
    rows.push_back({"cyclic matrix chain", b.text(), 4, "(442)"});
  }
  std::string good = valid();
  rows.push_back({"wrong section letter", replaceAll(good, "P0000001\n", "Q0000001\n"), 32, "(909)"});
  rows.push_back({"more directory lines than counted", replaceAll(good, "D0000004P", "D0000002P"), 32, "(350)"});
  rows.push_back({"terminate record cut off", good.substr(0, good.size() - 81), 39, "(350)"});
  rows.push_back({"record cut short", good.substr(0, good.size() - 40), 39, nullptr});
  rows.push_back({"parameter type differs", replaceAll(good, "110,0.,0.", "112,0.,0."), 4, "(900)"});
  rows.push_back({"parameter pointer beyond the section", replaceAll(good, "       1       0       1       0", "       9       0       1       0"), 4, nullptr});
  for (const Damage& row : rows) {
    SCOPED_TRACE(row.what);
    convert(row.file);
    EXPECT_EQ(run.code, row.code) << run.out;
    if (row.message) {
      std::string protocol = readFile(dir / "iges2drw_in_1.pro");
      EXPECT_NE((run.out + protocol).find(row.message), std::string::npos) << run.out;
    }
    EXPECT_LT(run.code, 128) << "signal";
  }
}

TEST_F(Import, CurvesInTheParameterPlaneOfASurfaceAreNoGeometry) {
  // A curve on a surface (142) of a 3D model: its model-space line lies in the model, its
  // parameter-space line (entity use 05) in the surface's (u, v) plane far from it.
  IgesBuilder b;
  IgesBuilder::Fields dependent;
  dependent.status = "00010000";
  IgesBuilder::Fields parametric;
  parametric.status = "00010500";
  int model = b.add(110, "1000.,1000.,0.,1100.,1000.,0.;", dependent);
  int plane = b.add(110, "0.,0.,0.,1.,0.,0.;", parametric);
  int surface = b.add(108, "0.,0.,1.,0.,0,0.,0.,0.,0.;", dependent);
  b.add(142, "0," + std::to_string(surface) + "," + std::to_string(plane) + "," + std::to_string(model) + ",2;", parametric);
  b.add(110, "1000.,1060.,0.,1100.,1060.,0.;");
  Script s = convert(b.text(), {"-iges2drw", "-plus"});
  // The surface is no element of the drawing: it is named as not converted.
  ASSERT_EQ(run.code, 4) << run.out;
  EXPECT_NE(run.out.find("Not converted: 1 Plane (108)\n"), std::string::npos) << run.out;
  auto lines = s.ofKind("line");
  ASSERT_EQ(lines.size(), 2u) << script;
  for (const Element* l : lines) EXPECT_GE(l->points[0].first, 1000.0) << script;
}

// A face of a 3D model as CAD systems write it: a trimmed surface (144) bounded by a curve on
// its surface (142), whose model-space curve (CPTR) is a composite of a line, a B-spline, a
// line and a B-spline around (500, 300) to (540, 330), and whose parameter-space curve (BPTR)
// is a composite of B-splines in the surface's (u, v) square far from the model.
std::string bspline3(double x0, double y0, double x1, double y1) {
  // A cubic Bezier segment from (x0, y0) to (x1, y1), its inner points on the chord bent by 2.
  auto num = [](double v) { return std::to_string(v) + ","; };
  double mx = x1 - x0, my = y1 - y0;
  double l = std::hypot(mx, my);
  double nx = -my / l * 2, ny = mx / l * 2;
  std::string p = num(x0) + num(y0) + "0.," + num(x0 + mx / 3 + nx) + num(y0 + my / 3 + ny) + "0.," +
                  num(x0 + 2 * mx / 3 + nx) + num(y0 + 2 * my / 3 + ny) + "0.," + num(x1) + num(y1) + "0.,";
  return "3,3,1,0,1,0,0.,0.,0.,0.,1.,1.,1.,1.,1.,1.,1.,1.," + p + "0.,1.,0.,0.,1.;";
}

std::string face(bool modelCurve, const char* curveStatus) {
  IgesBuilder b;
  IgesBuilder::Fields dependent;
  dependent.status = "00010000";
  IgesBuilder::Fields onSurface;
  onSurface.status = curveStatus;
  auto list = [](std::initializer_list<int> d) {
    std::string s = std::to_string(d.size());
    for (int x : d) s += "," + std::to_string(x);
    return s + ";";
  };
  int model = 0;
  if (modelCurve) {
    // The model-space edges, counter-clockwise.
    int e1 = b.add(110, "500.,300.,0.,540.,300.,0.;", dependent);
    int e2 = b.add(126, bspline3(540, 300, 540, 330), dependent);
    int e3 = b.add(110, "540.,330.,0.,500.,330.,0.;", dependent);
    int e4 = b.add(126, bspline3(500, 330, 500, 300), dependent);
    model = b.add(102, list({e1, e2, e3, e4}), dependent);
  }
  // The same edges in the (u, v) square of the surface.
  int u1 = b.add(126, bspline3(0, 0, 1, 0), dependent);
  int u2 = b.add(126, bspline3(1, 0, 1, 1), dependent);
  int u3 = b.add(126, bspline3(1, 1, 0, 1), dependent);
  int u4 = b.add(126, bspline3(0, 1, 0, 0), dependent);
  int parameter = b.add(102, list({u1, u2, u3, u4}), dependent);
  // A bilinear B-spline surface over the face.
  int surface = b.add(128, "1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,500.,300.,0.,540.,300.,0.,"
                           "500.,330.,0.,540.,330.,0.,0.,1.,0.,1.;", dependent);
  int curve = b.add(142, "0," + std::to_string(surface) + "," + std::to_string(parameter) + "," +
                             std::to_string(model) + ",2;", onSurface);
  b.add(144, std::to_string(surface) + ",1,0," + std::to_string(curve) + ";");
  return b.text();
}

TEST_F(Import, CurvesOnSurfacesDrawTheirModelSpaceCurveOnly) {
  struct Row {
    const char* what;
    bool modelCurve;
    const char* curveStatus;
    std::vector<std::string> options;
  };
  const Row rows[] = {
      {"parameter-space use flag on the curve", true, "00010500", {"-iges2drw", "-plus"}},
      {"geometry use flag on the curve", true, "00010000", {"-iges2drw", "-plus"}},
      {"without the PLUS level", true, "00010500", {"-iges2drw"}},
      {"no model-space curve", false, "00010500", {"-iges2drw", "-plus"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Script s = convert(face(row.modelCurve, row.curveStatus), row.options);
    // The surface is no drawing element: the import names it and ends with 4.
    EXPECT_EQ(run.code, 4) << run.out;
    size_t at = run.out.find("Not converted:");
    ASSERT_NE(at, std::string::npos) << run.out;
    std::string named = run.out.substr(at, run.out.find('\n', at) - at);
    EXPECT_NE(named.find("(128)"), std::string::npos) << run.out;
    EXPECT_NE(named.find("(144)"), std::string::npos) << run.out;
    EXPECT_EQ(named.find("(126)"), std::string::npos) << named;
    EXPECT_EQ(named.find("(102)"), std::string::npos) << named;
    EXPECT_EQ(named.find("(142)") != std::string::npos, !row.modelCurve) << named;
    // Every element lies within the model's box; nothing of the (u, v) square arrives.
    int inside = 0;
    for (const Element& e : s.elements)
      for (const auto& [x, y] : e.points) {
        EXPECT_TRUE(x > 497 && x < 543 && y > 297 && y < 333) << e.kind << " at " << x << ", " << y << "\n" << script;
        ++inside;
      }
    if (!row.modelCurve) {
      EXPECT_EQ(inside, 0) << script;
      EXPECT_TRUE(s.ofKind("contour").empty());
      continue;
    }
    // The composite of model-space curves arrives as one contour of its four edges.
    auto contours = s.ofKind("contour");
    ASSERT_EQ(contours.size(), 1u) << script;
    ASSERT_EQ(contours[0]->members.size(), 4u) << script;
    std::vector<std::string> kinds;
    for (int m : contours[0]->members) kinds.push_back(s.elements[static_cast<size_t>(m)].kind);
    EXPECT_EQ(kinds, (std::vector<std::string>{"line", "spline", "line", "spline"})) << script;
    EXPECT_EQ(s.ofKind("line").size(), 2u) << script;
    EXPECT_EQ(s.ofKind("spline").size(), 2u) << script;
    EXPECT_EQ(script.find("Die Kontur ergibt"), std::string::npos);
  }
}

// Solids written by Open CASCADE (make_iges --solids): every face a trimmed surface bounded by
// a curve on its surface. The drawing is their edges seen from above, inside the box of the
// edges Open CASCADE reads from the file; the faces are named as not converted.
TEST_F(Import, SolidsImportAsTheirEdgesInsideTheModel) {
#ifndef IGES_JUDGE
  GTEST_SKIP() << "Open CASCADE is not installed";
#else
  struct Row {
    const char* file;
    size_t contours;
  };
  for (const Row& row : {Row{"occt_box.igs", 6}, Row{"occt_cylinder.igs", 1}}) {
    SCOPED_TRACE(row.file);
    const std::string igs = std::string(WENDRA_SOURCE_DIR) + "/tests/corpus/iges/" + row.file;
    RunResult judged = runFelsway({igs}, std::string(), std::string(), IGES_JUDGE);
    ASSERT_EQ(judged.code, 0) << judged.out;
    double box[4] = {1e300, 1e300, -1e300, -1e300};
    std::istringstream lines(judged.out);
    std::string word;
    int edges = 0;
    for (std::string line; std::getline(lines, line);) {
      std::istringstream in(line);
      int type = 0;
      double length = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      if (!(in >> word) || word != "curve" || !(in >> type >> length >> x0 >> y0 >> x1 >> y1)) continue;
      ++edges;
      box[0] = std::min(box[0], x0), box[1] = std::min(box[1], y0);
      box[2] = std::max(box[2], x1), box[3] = std::max(box[3], y1);
    }
    ASSERT_GT(edges, 0) << judged.out;
    Script s = convert(readFile(igs), {"-iges2drw", "-plus"});
    EXPECT_EQ(run.code, 4) << run.out;
    size_t at = run.out.find("Not converted:");
    ASSERT_NE(at, std::string::npos) << run.out;
    std::string named = run.out.substr(at, run.out.find('\n', at) - at);
    EXPECT_NE(named.find("(144)"), std::string::npos) << named;
    EXPECT_EQ(named.find("(142)"), std::string::npos) << named;
    EXPECT_EQ(named.find("(102)"), std::string::npos) << named;
    int points = 0;
    for (const Element& e : s.elements)
      for (const auto& [x, y] : e.points) {
        ++points;
        EXPECT_TRUE(x > box[0] - 0.01 && x < box[2] + 0.01 && y > box[1] - 0.01 && y < box[3] + 0.01)
            << e.kind << " at " << x << ", " << y;
      }
    for (const Element* c : s.ofKind("circle"))
      EXPECT_TRUE(c->points[0].first - c->radius > box[0] - 0.01 && c->points[0].first + c->radius < box[2] + 0.01);
    EXPECT_GT(points, 0);
    EXPECT_EQ(s.ofKind("contour").size(), row.contours) << script;
  }
#endif
}

}  // namespace

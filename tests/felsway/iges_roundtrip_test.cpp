// tests/felsway/iges_roundtrip_test.cpp - a drawing's text export written as IGES by felsway -drw2iges and read
// back by felsway -iges2drw: the import script's geometry is the drawing's.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "felsway_testing.h"
#include "iges_testing.h"

using namespace felsway_testing;
using namespace iges_testing;

namespace {

#ifdef DRWTEXT_BINARY
bool sameLine(const Element& e, double x1, double y1, double x2, double y2) {
  return (nearPoint(e.points[0], x1, y1) && nearPoint(e.points[1], x2, y2)) ||
         (nearPoint(e.points[0], x2, y2) && nearPoint(e.points[1], x1, y1));
}

// The demonstration drawing of tests/tools/drwtext.cpp, exported at two application levels.
TEST(IgesRoundTrip, ExportedDrawingReadsBackWithItsGeometry) {
  TempDir dir;
  std::string config = writeConfig(dir);
  RunResult made = runFelsway({dir / "drawing.txt"}, "", "", DRWTEXT_BINARY);
  ASSERT_EQ(made.code, 0) << made.err;
  for (const char* level : {"-g1b1", "-plus"}) {
    SCOPED_TRACE(level);
    RunResult out = runFelsway({"-drw2iges", level, dir / "drawing.igs", dir / "drawing.txt", config});
    ASSERT_EQ(out.code, 0) << out.out;
    RunResult in = runFelsway({"-iges2drw", level, dir / "drawing.igs", dir / "drawing.aql", config});
    ASSERT_EQ(in.code, 0) << in.out;
    std::string text = readFile(dir / "drawing.aql");
    Script s(text);
    EXPECT_TRUE(s.unknown.empty()) << s.unknown[0];
    auto lines = s.ofKind("line");
    ASSERT_EQ(lines.size(), 4u) << text;
    const double expected[4][4] = {{10, 10, 110, 10}, {110, 10, 110, 60}, {0, 200, 50, 200}, {50, 200, 50, 250}};
    for (const auto& l : expected) {
      bool found = false;
      for (const Element* e : lines) found = found || sameLine(*e, l[0], l[1], l[2], l[3]);
      EXPECT_TRUE(found) << l[0] << "," << l[1] << " " << l[2] << "," << l[3] << "\n" << text;
    }
    // The half circle from (110, 60) over (60, 110) to (10, 60), and the circle of radius 25.
    auto arcs = s.ofKind("arc");
    ASSERT_EQ(arcs.size(), 1u) << text;
    EXPECT_TRUE(nearPoint(arcs[0]->points[0], 110, 60));
    EXPECT_TRUE(nearPoint(arcs[0]->points[1], 60, 110, 1e-6));
    EXPECT_TRUE(nearPoint(arcs[0]->points[2], 10, 60));
    auto circles = s.ofKind("circle");
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_TRUE(nearPoint(circles[0]->points[0], 200, 100));
    EXPECT_DOUBLE_EQ(circles[0]->radius, 25);
    // The ellipses: centre, end of the first semi-axis, end of the second.
    auto ellipses = s.ofKind("ellipse");
    ASSERT_EQ(ellipses.size(), 2u) << text;
    bool upright = false, turned = false;
    double c = 30 / std::sqrt(13.0);
    for (const Element* e : ellipses) {
      upright = upright || (nearPoint(e->points[0], 300, 150) && nearPoint(e->points[1], 340, 150, 1e-6) &&
                            nearPoint(e->points[2], 300, 170, 1e-6));
      turned = turned || (nearPoint(e->points[0], 300, 60) && nearPoint(e->points[1], 300 + 3 * c, 60 + 2 * c, 1e-4));  // the text export has six decimals
    }
    EXPECT_TRUE(upright) << text;
    EXPECT_TRUE(turned) << text;
    // The group of the two lines.
    auto groups = s.ofKind("group");
    ASSERT_EQ(groups.size(), 1u) << text;
    ASSERT_EQ(groups[0]->members.size(), 2u);
    for (int m : groups[0]->members) EXPECT_EQ(s.elements[static_cast<size_t>(m)].kind, "line");
    // The point (5, 5).
    EXPECT_NE(text.find("=ZVCreatePointRelative(E1,5,5,0,"), std::string::npos) << text;
  }
}
#endif

}  // namespace

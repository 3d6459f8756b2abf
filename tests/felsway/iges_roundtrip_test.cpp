// tests/felsway/iges_roundtrip_test.cpp - a drawing's text export written as IGES by felsway -drw2iges and read
// back by felsway -iges2drw: the import script's geometry is the drawing's.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "felsway_testing.h"
#include "iges_testing.h"
#include "text_export_testing.h"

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

// The layers of a drawing as drwtext's OUT.expected names them: number -> name and shown state.
struct DrawnLayer {
  std::string name;
  bool shown = true;
};
std::map<int, DrawnLayer> drawnLayers(const std::string& expected) {
  std::map<int, DrawnLayer> layers;
  std::istringstream in(expected);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("layer ", 0) != 0) continue;
    const size_t name = line.find(' ', 6) + 1, bar = line.rfind('|');
    DrawnLayer& l = layers[std::atoi(line.c_str() + 6)];
    l.name = line.substr(name, bar - name);
    l.shown = line.back() == '1';
  }
  return layers;
}

// The drawing of every kind on named, shown and hidden layers (drwtext OUT road), written at both
// levels and read back with the file's layers: each layer comes back by the name its level
// function carries, a hidden one switched off at the end, and its elements on it unblanked.
TEST(IgesRoundTrip, LayersComeBackWithTheirNamesAndStates) {
  TempDir dir;
  RunResult made = runFelsway({dir / "drawing.txt", "road"}, "", "", DRWTEXT_BINARY);
  ASSERT_EQ(made.code, 0) << made.err;
  const std::string expected = readFile(dir / "drawing.txt.expected");
  const std::map<int, DrawnLayer> layers = drawnLayers(expected);
  ASSERT_EQ(layers.size(), 3u) << expected;
  std::string config = writeConfig(dir), named = writeConfig(dir, "TR_LAYR orig\n");
  for (const char* level : {"-g1b1", "-plus"}) {
    SCOPED_TRACE(level);
    RunResult out = runFelsway({"-drw2iges", level, dir / "drawing.igs", dir / "drawing.txt", config});
    ASSERT_EQ(out.code, 0) << out.out;
    RunResult in = runFelsway({"-iges2drw", level, dir / "drawing.igs", dir / "drawing.aql", named});
    ASSERT_EQ(in.code, 0) << in.out;
    const std::string text = readFile(dir / "drawing.aql");
    Script s(text);
    for (const auto& [number, layer] : layers) {
      SCOPED_TRACE(layer.name);
      EXPECT_NE(std::find(s.layers.begin(), s.layers.end(), layer.name), s.layers.end()) << text;
      auto state = s.layerOn.find(layer.name);
      EXPECT_EQ(state == s.layerOn.end(), layer.shown) << text;
      if (state != s.layerOn.end()) {
        EXPECT_FALSE(state->second);
      }
    }
    // Every line and circle of the drawing on its layer, not blanked by its hidden layer.
    std::istringstream rows(expected);
    std::string row;
    int checked = 0;
    while (std::getline(rows, row)) {
      std::istringstream r(row);
      std::string kind;
      int number = 0;
      double v[4] = {};
      r >> kind >> number;
      if (kind != "line" && kind != "circle") continue;
      for (double& x : v) r >> x;
      SCOPED_TRACE(row);
      const Element* found = nullptr;
      for (const Element* e : s.ofKind(kind))
        if (kind == "line" ? sameLine(*e, v[0], v[1], v[2], v[3]) : nearPoint(e->points[0], v[0], v[1]) && near(e->radius, v[2]))
          found = e;
      ASSERT_NE(found, nullptr) << text;
      EXPECT_EQ(found->layer, layers.at(number).name);
      EXPECT_EQ(found->blank, 0);
      ++checked;
    }
    EXPECT_EQ(checked, 3);
  }
}

// The filled and hatched planes of the drawing of every kind: in the file each is its sectioned area
// with its boundary composite, in no group. It reads back without errors, each plane once on its
// own contour, each boundary line once, no group wrapping it.
TEST(IgesRoundTrip, PlaneBoundariesReadBackOnceInNoGroup) {
  TempDir dir;
  RunResult made = runFelsway({dir / "drawing.txt", "road"}, "", "", DRWTEXT_BINARY);
  ASSERT_EQ(made.code, 0) << made.err;
  std::string config = writeConfig(dir);
  RunResult out = runFelsway({"-drw2iges", "-plus", dir / "drawing.igs", dir / "drawing.txt", config});
  ASSERT_EQ(out.code, 0) << out.out;
  RunResult in = runFelsway({"-iges2drw", "-plus", dir / "drawing.igs", dir / "drawing.aql", config});
  EXPECT_EQ(in.code, 0) << in.out;
  const std::string protocol = readFile(dir / "iges2drw_drawing_1.pro");
  EXPECT_NE(protocol.find(": 0 errors,"), std::string::npos) << protocol;
  EXPECT_EQ(protocol.find("(234)"), std::string::npos) << protocol;
  const std::string text = readFile(dir / "drawing.aql");
  Script s(text);
  auto planes = s.ofKind("plane");
  ASSERT_EQ(planes.size(), 2u) << text;
  std::map<int, int> contourUses, lineUses;
  for (const Element* p : planes) {
    ASSERT_EQ(p->members.size(), 1u) << text;
    const Element& contour = s.elements[static_cast<size_t>(p->members[0])];
    ASSERT_EQ(contour.kind, "contour") << text;
    ++contourUses[p->members[0]];
    EXPECT_EQ(contour.members.size(), 4u) << text;
    for (int m : contour.members) ++lineUses[m];
  }
  for (const auto& [contour, uses] : contourUses) EXPECT_EQ(uses, 1) << contour;
  for (const auto& [line, uses] : lineUses) EXPECT_EQ(uses, 1) << line;
  EXPECT_EQ(lineUses.size(), 8u);
  // No group of a made-up name wraps a plane: its area stands on its own, as the plane did.
  for (const Element* g : s.ofKind("group")) EXPECT_NE(g->name.rfind("plane.", 0), 0u) << g->name << "\n" << text;
}

// The area enclosed by a contour of lines: its lines chained into closed loops, the largest loop
// less the loops inside it.
double enclosedArea(const Script& s, const Element& contour) {
  std::vector<std::pair<std::pair<double, double>, std::pair<double, double>>> free;
  // The lines of the contour and of the contours it unites.
  std::function<void(const Element&)> collect = [&](const Element& c) {
    for (int m : c.members) {
      const Element& e = s.elements[static_cast<size_t>(m)];
      if (e.kind == "line") free.push_back({e.points[0], e.points[1]});
      if (e.kind == "contour") collect(e);
    }
  };
  collect(contour);
  std::vector<double> loops;
  while (!free.empty()) {
    std::vector<std::pair<double, double>> ring{free[0].first, free[0].second};
    free.erase(free.begin());
    for (bool joined = true; joined;) {
      joined = false;
      for (size_t i = 0; i < free.size(); ++i) {
        auto end = ring.back();
        if (nearPoint(free[i].first, end.first, end.second)) ring.push_back(free[i].second);
        else if (nearPoint(free[i].second, end.first, end.second)) ring.push_back(free[i].first);
        else continue;
        free.erase(free.begin() + static_cast<long>(i));
        joined = true;
        break;
      }
    }
    double twice = 0;
    for (size_t i = 0; i + 1 < ring.size(); ++i)
      twice += ring[i].first * ring[i + 1].second - ring[i + 1].first * ring[i].second;
    loops.push_back(std::fabs(twice) / 2);
  }
  std::sort(loops.rbegin(), loops.rend());
  double area = loops.empty() ? 0 : loops[0];
  for (size_t i = 1; i < loops.size(); ++i) area -= loops[i];
  return area;
}

// The drawing program's own export of dimensions of every kind, a hatch with an island and a
// filled plane (drwtext OUT dims), written as IGES at both levels and read back.
TEST(IgesRoundTrip, DrawingProgramDimensionsAndHatches) {
  TempDir dir;
  RunResult made = runFelsway({dir / "drawing.txt", "dims"}, "", "", DRWTEXT_BINARY);
  ASSERT_EQ(made.code, 0) << made.err;
  std::string config = writeConfig(dir);
  std::string dimensions = writeConfig(dir, "TR_MASS ja\n");
  for (const char* level : {"-g1b1", "-plus"}) {
    SCOPED_TRACE(level);
    bool plus = std::string(level) == "-plus";
    RunResult out = runFelsway({"-drw2iges", level, dir / "drawing.igs", dir / "drawing.txt", config});
    ASSERT_EQ(out.code, 0) << out.out;
    text_export::IgesFile f(readFile(dir / "drawing.igs"));
    // Horizontal, vertical, aligned, chained and the diameter with witness lines as linear
    // dimensions; the radius; the angle and, at PLUS only, the arc length as angular dimensions.
    ASSERT_EQ(f.ofType(216).size(), 5u);
    ASSERT_EQ(f.ofType(222).size(), 1u);
    ASSERT_EQ(f.ofType(202).size(), plus ? 2u : 1u) << out.out;
    EXPECT_EQ(out.out.find("790"), std::string::npos) << out.out;
    // Note, leaders and witness lines: their places in the linear and the angular record.
    struct Layout {
      int type;
      size_t places[5];
    };
    for (const Layout& l : {Layout{216, {0, 1, 2, 3, 4}}, Layout{202, {0, 6, 7, 1, 2}}}) {
      for (const text_export::IgesEntity* d : f.ofType(l.type)) {
        const int want[5] = {212, 214, 214, 106, 106};
        for (size_t i = 0; i < 5; ++i) {
          const text_export::IgesEntity* part = f.at(d->integer(l.places[i]));
          ASSERT_NE(part, nullptr) << l.type << " part " << i;
          EXPECT_EQ(part->type, want[i]) << l.type << " part " << i;
          if (want[i] == 106) {
            EXPECT_EQ(part->form, 40);
          }
        }
      }
    }
    // The angle about its corner, the arc length about its arc's centre: vertex and radius of
    // the dimension arc.
    std::vector<std::array<double, 3>> turns, want{{300, 0, 15}};
    if (plus) want.push_back({350, 0, 13});
    for (const text_export::IgesEntity* a : f.ofType(202)) turns.push_back({a->real(3), a->real(4), a->real(5)});
    std::sort(turns.begin(), turns.end());
    ASSERT_EQ(turns.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
      for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(turns[i][k], want[i][k], 1e-9) << i << " " << k;
    // The toleranced dimension's note: the value and both deviations.
    bool toleranced = false;
    for (const text_export::IgesEntity* n : f.ofType(212))
      if (n->integer(0) == 3)
        toleranced = std::find(n->params.begin(), n->params.end(), "40") != n->params.end() &&
                     std::find(n->params.begin(), n->params.end(), "+0.1") != n->params.end() &&
                     std::find(n->params.begin(), n->params.end(), "-0.2") != n->params.end();
    EXPECT_TRUE(toleranced);
    const text_export::IgesEntity& radius = *f.ofType(222)[0];
    EXPECT_EQ(f.at(radius.integer(0))->type, 212);
    EXPECT_EQ(f.at(radius.integer(1))->type, 214);
    EXPECT_DOUBLE_EQ(radius.real(2), 260);
    EXPECT_DOUBLE_EQ(radius.real(3), 50);
    // The hatch and the filled plane: sectioned areas of their contours at PLUS, groups of their
    // boundaries at G1B1.
    auto areas = f.ofType(230);
    ASSERT_EQ(areas.size(), plus ? 2u : 0u);
    std::vector<int> boundary;
    for (const text_export::IgesEntity* a : areas) {
      const text_export::IgesEntity* curve = f.at(a->integer(0));
      ASSERT_NE(curve, nullptr);
      EXPECT_EQ(curve->type, 102);
      boundary.push_back(curve->integer(0));
    }
    std::sort(boundary.begin(), boundary.end());
    if (plus) {
      // Each a loop of four: the hatch's island is a curve of its own.
      EXPECT_EQ(boundary, (std::vector<int>{4, 4}));
      std::vector<int> islands;
      for (const text_export::IgesEntity* a : areas)
        for (int k = 0; k < a->integer(7); ++k) {
          const text_export::IgesEntity* island = f.at(a->integer(8 + k));
          ASSERT_NE(island, nullptr);
          EXPECT_EQ(island->type, 102);
          islands.push_back(island->integer(0));
        }
      EXPECT_EQ(islands, (std::vector<int>{4}));
    }
    if (!plus) continue;
    // Read back with dimension statements: the same measured points and values.
    RunResult in = runFelsway({"-iges2drw", level, dir / "drawing.igs", dir / "drawing.aql", dimensions});
    ASSERT_EQ(in.code, 0) << in.out;
    std::string text = readFile(dir / "drawing.aql");
    Script s(text);
    struct Measured {
      const char* text;
      double x1, y1, x2, y2;
    };
    const Measured linear[] = {
        {"30", 60, 0, 60, 30}, {"50", 100, 0, 130, 40}, {"30", 40, 0, 70, 0}, {"40", 180, 50, 220, 50}};
    auto lineardims = s.ofKind("lineardim");
    for (const Measured& m : linear) {
      bool found = false;
      for (const Element* e : lineardims)
        found = found || (e->text == m.text && ((nearPoint(e->points[0], m.x1, m.y1) && nearPoint(e->points[1], m.x2, m.y2)) ||
                                                (nearPoint(e->points[0], m.x2, m.y2) && nearPoint(e->points[1], m.x1, m.y1))));
      EXPECT_TRUE(found) << m.text << " " << m.x1 << "," << m.y1 << "\n" << text;
    }
    // The angle about (300, 0) between the legs along x and y; the arc length, an angular
    // dimension in IGES, comes back as one about the arc's centre (350, 0) with its own text.
    auto angles = s.ofKind("angulardim");
    ASSERT_EQ(angles.size(), 2u) << text;
    std::sort(angles.begin(), angles.end(), [](const Element* a, const Element* b) { return a->text < b->text; });
    EXPECT_EQ(angles[0]->text, "15.71");
    EXPECT_EQ(angles[1]->text, "90");
    const double corners[2][2] = {{350, 0}, {300, 0}};
    for (size_t i = 0; i < 2; ++i) {
      ASSERT_EQ(angles[i]->points.size(), 4u) << text;
      EXPECT_TRUE(nearPoint(angles[i]->points[1], corners[i][0], corners[i][1])) << text;
    }
    EXPECT_NEAR(angles[1]->points[2].second, 0, 1e-6) << text;
    EXPECT_NEAR(angles[1]->points[3].first, 300, 1e-6) << text;
    // The planes enclose the hatch's 100 x 60 less its 20 x 20 island, and the 30 x 30 plane.
    // (The contours of a union count in the union.)
    std::vector<double> enclosed;
    std::set<int> united;
    for (const Element* c : s.ofKind("contour"))
      for (int m : c->members)
        if (s.elements[static_cast<size_t>(m)].kind == "contour") united.insert(m);
    for (const Element* c : s.ofKind("contour"))
      if (!united.count(static_cast<int>(c - s.elements.data()))) enclosed.push_back(enclosedArea(s, *c));
    std::sort(enclosed.begin(), enclosed.end());
    ASSERT_EQ(enclosed.size(), 2u) << text;
    EXPECT_NEAR(enclosed[0], 900, 1e-6);
    EXPECT_NEAR(enclosed[1], 5600, 1e-6);
  }
}
#endif

}  // namespace

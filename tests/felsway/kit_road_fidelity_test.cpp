// tests/felsway/kit_road_fidelity_test.cpp - small DXF files through the kit road (-dxf2drw) by the real felsway:
// splines against their exact curves, the kinds that arrive, and the exit code of an import that leaves entities behind.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "dxf_text.h"
#include "felsway_testing.h"
#include "iges_testing.h"

using namespace felsway_testing;
using namespace iges_testing;

namespace {

using XY = std::pair<double, double>;

/// The point of a B-spline at t: de Boor on the homogeneous points.
XY deBoor(int p, const std::vector<double>& knots, const std::vector<XY>& pts, const std::vector<double>& w, double t) {
  const int n = static_cast<int>(pts.size());
  int span = p;
  while (span < n - 1 && t >= knots[static_cast<size_t>(span) + 1]) ++span;
  std::vector<double> hx(p + 1), hy(p + 1), hw(p + 1);
  for (int j = 0; j <= p; ++j) {
    const size_t i = static_cast<size_t>(span - p + j);
    const double wi = w.empty() ? 1.0 : w[i];
    hx[j] = pts[i].first * wi, hy[j] = pts[i].second * wi, hw[j] = wi;
  }
  for (int r = 1; r <= p; ++r)
    for (int j = p; j >= r; --j) {
      const size_t i = static_cast<size_t>(span - p + j);
      const double d = knots[i + p - r + 1] - knots[i];
      const double a = d > 0 ? (t - knots[i]) / d : 0;
      hx[j] = (1 - a) * hx[j - 1] + a * hx[j];
      hy[j] = (1 - a) * hy[j - 1] + a * hy[j];
      hw[j] = (1 - a) * hw[j - 1] + a * hw[j];
    }
  return {hx[p] / hw[p], hy[p] / hw[p]};
}

/// The points along the script's curves: its splines (clamped uniform B-splines on the knots
/// 0, 1, 2, ...) and its lines, as one dense list of polylines.
std::vector<std::vector<XY>> sampled(const Script& s) {
  std::vector<std::vector<XY>> out;
  for (const Element& e : s.elements) {
    if (e.kind == "line") out.push_back(e.points);
    if (e.kind != "spline" || e.points.empty()) continue;
    const int n = static_cast<int>(e.points.size()), p = std::min(e.degree, n - 1);
    std::vector<double> knots;
    for (int i = 0; i < n + p + 1; ++i) knots.push_back(i <= p ? 0 : i >= n ? n - p : i - p);
    std::vector<XY> poly;
    const int steps = 200 * (n - p);
    for (int k = 0; k <= steps; ++k) poly.push_back(deBoor(p, knots, e.points, {}, (n - p) * double(k) / steps));
    out.push_back(poly);
  }
  return out;
}

double distanceTo(const std::vector<std::vector<XY>>& curves, XY q) {
  double best = 1e300;
  for (const auto& c : curves)
    for (size_t i = 0; i + 1 < c.size(); ++i) {
      const double ax = c[i].first, ay = c[i].second, bx = c[i + 1].first - ax, by = c[i + 1].second - ay;
      const double l = bx * bx + by * by;
      double t = l > 0 ? ((q.first - ax) * bx + (q.second - ay) * by) / l : 0;
      t = std::max(0.0, std::min(1.0, t));
      best = std::min(best, std::hypot(ax + t * bx - q.first, ay + t * by - q.second));
    }
  return best;
}

class KitRoad : public ::testing::Test {
protected:
  TempDir dir;
  RunResult run;
  std::string script;
  Script convert(const std::function<void(Dxf&)>& entities, const std::function<void(Dxf&)>& blocks = nullptr,
                 const std::vector<std::string>& mode = {"-dxf2drw"}) {
    writeFile(dir / "in.dxf", dxf_file(entities, nullptr, blocks));
    std::string config = writeConfig(dir, "TR_MASS ja\nTR_VIEW nein\n");
    std::vector<std::string> args = mode;
    args.insert(args.end(), {dir / "in.dxf", dir / "out.aql", config});
    run = runFelsway(args);
    script = readFile(dir / "out.aql");
    return Script(script);
  }
};

struct SplineRow {
  const char* name;
  int degree;
  std::vector<XY> controls;
  std::vector<double> knots;
  std::vector<double> weights;  // empty: not rational
};

TEST_F(KitRoad, SplinesKeepToTheirExactCurve) {
  const double h = std::sqrt(0.5);
  const std::vector<SplineRow> rows = {
      // A rational quarter circle of radius 50 about the origin.
      {"rational quarter circle", 2, {{50, 0}, {50, 50}, {0, 50}}, {0, 0, 0, 1, 1, 1}, {1, h, 1}},
      {"cubic on uneven knots", 3, {{0, 0}, {10, 30}, {40, 35}, {60, -10}, {90, 5}, {100, 40}},
       {0, 0, 0, 0, 0.1, 0.5, 1, 1, 1, 1}, {}},
      {"rational cubic", 3, {{0, 0}, {20, 40}, {50, 40}, {70, 0}}, {0, 0, 0, 0, 1, 1, 1, 1}, {1, 3, 0.5, 1}},
      {"degree 4", 4, {{0, 0}, {10, 40}, {30, -20}, {50, 30}, {70, 0}, {80, 20}}, {0, 0, 0, 0, 0, 0.4, 1, 1, 1, 1, 1}, {}},
      {"degree 5", 5, {{0, 0}, {15, 30}, {30, -30}, {45, 30}, {60, -30}, {75, 30}, {90, 0}},
       {0, 0, 0, 0, 0, 0, 0.5, 1, 1, 1, 1, 1, 1}, {}},
  };
  for (const SplineRow& row : rows) {
    Script s = convert([&](Dxf& d) {
      d.entity("SPLINE")(100, "AcDbSpline")(70, row.weights.empty() ? 8.0 : 12.0)(71, double(row.degree));
      d(72, double(row.knots.size()))(73, double(row.controls.size()))(74, 0.0);
      for (double k : row.knots) d(40, k);
      for (size_t i = 0; i < row.controls.size(); ++i) {
        d.point(0, row.controls[i].first, row.controls[i].second);
        if (!row.weights.empty()) d(41, row.weights[i]);
      }
    });
    ASSERT_EQ(run.code, 0) << row.name << "\n" << run.out << run.err;
    auto curves = sampled(s);
    ASSERT_FALSE(curves.empty()) << row.name << "\n" << script;
    const int n = static_cast<int>(row.controls.size());
    const double a = row.knots[static_cast<size_t>(row.degree)], b = row.knots[static_cast<size_t>(n)];
    double worst = 0;
    for (int k = 0; k <= 2000; ++k) {
      XY q = deBoor(row.degree, row.knots, row.controls, row.weights, a + (b - a) * k / 2000.0);
      worst = std::max(worst, distanceTo(curves, q));
    }
    EXPECT_LT(worst, 0.01) << row.name;
    if (std::string(row.name) == "rational quarter circle") {
      double off = 0;
      for (const auto& c : curves)
        for (const XY& p : c) off = std::max(off, std::fabs(std::hypot(p.first, p.second) - 50));
      EXPECT_LT(off, 0.01) << row.name;
    }
  }
}

TEST_F(KitRoad, FitPointSplinesRunThroughTheirPointsWithTheirTangents) {
  struct Row {
    const char* name;
    std::vector<XY> fits;
    bool tangents;
    XY start, end;  // unit tangents
  };
  const std::vector<Row> rows = {
      {"three points", {{0, 0}, {20, 15}, {40, 0}}, false, {}, {}},
      {"five points with tangents", {{0, 0}, {10, 20}, {30, 25}, {50, 5}, {70, 10}}, true, {0, 1}, {1, 0}},
      {"two points", {{0, 0}, {30, 40}}, false, {}, {}},
  };
  for (const Row& row : rows) {
    Script s = convert([&](Dxf& d) {
      d.entity("SPLINE")(100, "AcDbSpline")(70, 8.0)(71, 3.0)(72, 0.0)(73, 0.0)(74, double(row.fits.size()));
      if (row.tangents) d.point(2, row.start.first, row.start.second).point(3, row.end.first, row.end.second);
      for (const XY& f : row.fits) d.point(1, f.first, f.second);
    });
    ASSERT_EQ(run.code, 0) << row.name << "\n" << run.out << run.err;
    auto curves = sampled(s);
    ASSERT_FALSE(curves.empty()) << row.name << "\n" << script;
    for (const XY& f : row.fits) EXPECT_LT(distanceTo(curves, f), 0.01) << row.name << " " << f.first << "," << f.second;
    // The curve leaves its first point along the start tangent and reaches the last along the end tangent.
    if (row.tangents) {
      const auto& first = curves.front();
      const auto& last = curves.back();
      const double sx = first[1].first - first[0].first, sy = first[1].second - first[0].second;
      const double ex = last[last.size() - 1].first - last[last.size() - 2].first,
                   ey = last[last.size() - 1].second - last[last.size() - 2].second;
      EXPECT_NEAR(std::atan2(sy, sx), std::atan2(row.start.second, row.start.first), 0.01) << row.name;
      EXPECT_NEAR(std::atan2(ey, ex), std::atan2(row.end.second, row.end.first), 0.01) << row.name;
    }
    // No more than its curve: it stays near the band of its points.
    double top = -1e300;
    for (const XY& f : row.fits) top = std::max(top, f.second);
    for (const auto& c : curves)
      for (const XY& p : c) EXPECT_LT(p.second, top + 10) << row.name;
  }
}

}  // namespace

namespace {

TEST_F(KitRoad, PointsAndThreeDimensionalPolylinesArrive) {
  // A file of points only was "No AC elements" (exit 38); a 3D polyline was dropped.
  Script s = convert([](Dxf& d) {
    d.entity("POINT").point(0, 3, 4);
    d.entity("POINT").point(0, -1, 2, 5);
    d.entity("POLYLINE")(66, 1.0)(70, 8.0).point(0, 0, 0);
    for (const XY& v : {XY{0, 0}, XY{10, 0}, XY{10, 10}}) d.entity("VERTEX").point(0, v.first, v.second, 7)(70, 32.0);
    d.entity("SEQEND");
  });
  ASSERT_EQ(run.code, 0) << run.out << run.err;
  auto points = s.ofKind("point");
  ASSERT_EQ(points.size(), 2u) << script;
  EXPECT_TRUE(nearPoint(points[0]->points[0], 3, 4));
  EXPECT_TRUE(nearPoint(points[1]->points[0], -1, 2));
  auto lines = s.ofKind("line");
  ASSERT_EQ(lines.size(), 2u) << script;
  EXPECT_TRUE(nearPoint(lines[0]->points[0], 0, 0) && nearPoint(lines[0]->points[1], 10, 0));
  EXPECT_TRUE(nearPoint(lines[1]->points[0], 10, 0) && nearPoint(lines[1]->points[1], 10, 10));
}

// The reading roads of a DXF file: the kit road, felsway_pc6 and the own R12 reader.
struct ReadingRoad {
  const char* name;
  std::string program;
  const char* mode;
};
const ReadingRoad kReadingRoads[] = {{"kit road", FELSWAY_BINARY, "-dxf2drw"},
                                     {"felsway_pc6", FELSWAY_PC6_BINARY, "-dxf2drw"},
                                     {"-dxf12in", FELSWAY_BINARY, "-dxf12in"}};

// An ordinate dimension whose file gives it no block arrives as its leader and its text: the
// ordinate along x (a leader running up) or y (one running sideways), or its own text.
TEST_F(KitRoad, OrdinateDimensionsWithoutABlockArriveAsLeaderAndText) {
  writeFile(dir / "in.dxf", dxf_file(
                                [](Dxf& d) {
                                  d.entity("DIMENSION").point(0, 0, 0).point(3, 60, 5).point(4, 60, 15)(70, 70.0);
                                  d.entity("DIMENSION").point(0, 0, 0).point(3, 20, 30).point(4, 35, 30)(70, 6.0)(1, "<> mm");
                                },
                                nullptr, nullptr));
  const std::string config = writeConfig(dir, "TR_UNIT mm\nTR_MASS ja\nTR_VIEW nein\n");
  for (const ReadingRoad& road : kReadingRoads) {
    SCOPED_TRACE(road.name);
    run = runFelsway({road.mode, dir / "in.dxf", dir / "out.aql", config}, "", "", road.program);
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    script = readFile(dir / "out.aql");
    Script s(script);
    auto lines = s.ofKind("line");
    ASSERT_EQ(lines.size(), 2u) << script;
    EXPECT_TRUE(nearPoint(lines[0]->points[0], 60, 5) && nearPoint(lines[0]->points[1], 60, 15)) << script;
    EXPECT_TRUE(nearPoint(lines[1]->points[0], 20, 30) && nearPoint(lines[1]->points[1], 35, 30)) << script;
    std::vector<std::string> texts;
    for (const Element* t : s.ofKind("text")) texts.push_back(t->text);
    EXPECT_EQ(texts, (std::vector<std::string>{"60", "30 mm"})) << script;
  }
}

// An entity the conversion refuses (a radius dimension of no radius, without a block) is counted
// as not converted in its kind's row and named: by its kind and handle, or its line.
TEST_F(KitRoad, ARefusedEntityIsCountedAsRefusedAndNamed) {
  writeFile(dir / "in.dxf", dxf_file(
                                [](Dxf& d) {
                                  d.entity("DIMENSION")(5, "2A").point(0, 0, 0).point(5, 0, 0)(70, 4.0);
                                  d.line(0, 0, 10, 0);
                                },
                                nullptr, nullptr));
  const std::string config = writeConfig(dir, "TR_UNIT mm\nTR_MASS ja\nTR_VIEW nein\nTR_STAT ja\n");
  for (const ReadingRoad& road : kReadingRoads) {
    SCOPED_TRACE(road.name);
    run = runFelsway({road.mode, dir / "in.dxf", dir / "out.aql", config}, "", "", road.program);
    EXPECT_EQ(run.code, 4) << run.out << run.err;
    const std::string said = run.out + run.err;
    if (std::string(road.mode) == "-dxf12in") {
      EXPECT_NE(said.find("Not converted: 1 Radius Dimension (222, line "), std::string::npos) << said;
    } else {
      EXPECT_NE(said.find("Not converted: DIMENSION 2A"), std::string::npos) << said;
      EXPECT_NE(said.find("DIMENSION                  :     1      0      0      0      1"), std::string::npos) << said;
    }
    EXPECT_NE(said.find("converted                       :       1\n"), std::string::npos) << said;
  }
}

TEST_F(KitRoad, AnImportThatLeavesEntitiesBehindEndsWithFourAndNamesThem) {
  struct Row {
    const char* name;
    std::function<void(Dxf&)> entities;
    int code;
    const char* said;
  };
  const std::vector<Row> rows = {
      {"whole", [](Dxf& d) { d.line(0, 0, 1, 1); }, 0, nullptr},
      {"a kind not converted", [](Dxf& d) {
         d.line(0, 0, 1, 1);
         d.entity("3DFACE").point(0, 0, 0).point(1, 1, 0).point(2, 1, 1).point(3, 0, 1);
       }, 4, "not converted: 1 3DFACE"},
      {"an entity the reader leaves out", [](Dxf& d) {
         d.line(0, 0, 1, 1);
         d.entity("ARC").point(0, 1, 1)(40, 0.0)(50, 0.0)(51, 90.0);
       }, 4, "not converted: 1 left out by the reader"},
  };
  for (const Row& row : rows) {
    convert(row.entities);
    EXPECT_EQ(run.code, row.code) << row.name << "\n" << run.out << run.err;
    if (row.said) {
      EXPECT_NE((run.out + run.err).find(row.said), std::string::npos) << row.name << "\n" << run.out << run.err;
    }
  }
}

}  // namespace

namespace {

TEST_F(KitRoad, AttributeValuesAndPlainMultiLineTexts) {
  auto blocks = [](Dxf& d) {
    d.entity("BLOCK")(2, "B1")(70, 2.0).point(0, 0, 0);
    d.line(0, 0, 5, 0);
    d.entity("ATTDEF").point(0, 0, 1)(40, 2.5)(1, "")(3, "Wert?")(2, "TAG1")(70, 0.0);
    d.entity("ENDBLK");
  };
  for (const std::vector<std::string>& mode :
       {std::vector<std::string>{"-dxf2drw"}, std::vector<std::string>{"-dwgin", "-plus"}}) {
    Script s = convert(
        [](Dxf& d) {
          d.entity("INSERT")(66, 1.0)(2, "B1").point(0, 10, 10);
          d.entity("ATTRIB").point(0, 10, 11)(40, 2.5)(1, "Wert42")(2, "TAG1")(70, 0.0);
          d.entity("ATTRIB").point(0, 10, 14)(40, 2.5)(1, "Verborgen")(2, "TAG2")(70, 1.0);
          d.entity("SEQEND");
          d.entity("MTEXT").point(0, 0, 50)(40, 3.5)(71, 1.0)(
              1, "{\\fArial|b0|i0|c0|p34;Hallo} \\A1;Welt\\PZweite \\H2.5;Zeile \\pi1.5;x {\\LUnter\\l} \\S1^2; \\U+03A9");
        },
        blocks, mode);
    // The multi-line text's ohm sign is beyond the drawing's Latin-1: replaced, and the run ends with 4.
    ASSERT_EQ(run.code, 4) << mode[0] << "\n" << run.out << run.err;
    std::vector<std::string> texts;
    for (const Element* e : s.ofKind("text")) texts.push_back(e->text);
    // (The ohm sign, beyond the 8-bit code, arrives as the drawing fonts write it.)
    // The visible attribute's value at its own place; the invisible one stays out.
    bool value = false;
    for (const Element* e : s.ofKind("text"))
      if (e->text == "Wert42") value = nearPoint(e->points[0], 10, 11);
    EXPECT_TRUE(value) << mode[0] << "\n" << script;
    EXPECT_EQ(script.find("Verborgen"), std::string::npos) << mode[0];
    EXPECT_NE(script.find("\"Hallo Welt\"\n\"Zweite Zeile x Unter 1/2 Ohm\""), std::string::npos) << mode[0] << "\n" << script;
  }
}

}  // namespace

namespace {

TEST_F(KitRoad, BlockReferencesBelowThePlusLevelAreNamedAsLeftBehind) {
  auto blocks = [](Dxf& d) {
    d.entity("BLOCK")(2, "B1")(70, 0.0).point(0, 0, 0);
    d.line(0, 0, 5, 0);
    d.entity("ENDBLK");
  };
  auto entities = [](Dxf& d) {
    d.line(0, 0, 1, 1);
    d.entity("INSERT")(2, "B1").point(0, 10, 10);
    d.entity("INSERT")(2, "B1").point(0, 20, 10);
  };
  // -dwgin's level takes no block references: the import is no whole one and says what it left.
  convert(entities, blocks, {"-dwgin"});
  EXPECT_EQ(run.code, 4) << run.out << run.err;
  EXPECT_NE((run.out + run.err).find("not converted: 2 INSERT (converted with -plus)"), std::string::npos)
      << run.out << run.err;
  Script s = convert(entities, blocks, {"-dwgin", "-plus"});
  EXPECT_EQ(run.code, 0) << run.out << run.err;
  EXPECT_EQ(s.ofKind("line").size(), 3u) << script;
}

}  // namespace

namespace {

// The colour and layer a script line stands on: the last ZVCreateSubLayer before its statement,
// or the layer a later edit(LKn,,"active",) switches back to.
struct Placed {
  std::string layer;
  int colour = -1000;
};

std::vector<Placed> placedLines(const std::string& script) {
  std::vector<Placed> out;
  std::string layer;
  std::map<std::string, std::string> kept;  // LKn -> the layer's name
  size_t at = 0;
  while (at < script.size()) {
    size_t end = script.find('\n', at);
    if (end == std::string::npos) end = script.size();
    const std::string line = script.substr(at, end - at);
    at = end + 1;
    if (size_t q = line.find("ZVCreateSubLayer ( \""); q != std::string::npos)
      layer = line.substr(q + 20, line.find('"', q + 20) - q - 20);
    if (line.rfind("LK", 0) == 0 && line.find("=AKTLAYER") != std::string::npos)
      kept[line.substr(0, line.find('='))] = layer;
    if (line.rfind("edit(LK", 0) == 0) layer = kept[line.substr(5, line.find(',') - 5)];
    if (line.find("=ZVCreateLine(") == std::string::npos) continue;
    // The colour group is the last group but one: ",{N},{})".
    const size_t c = line.rfind(",{", line.rfind(",{") - 1);
    out.push_back({layer, atoi(line.c_str() + c + 2)});
  }
  return out;
}

TEST_F(KitRoad, BlockContentTakesItsReferencesLayerAndColour) {
  auto tables = [](Dxf& d) {
    d(0, "TABLE")(2, "LAYER")(70, 3.0);
    d(0, "LAYER")(2, "0")(70, 0.0)(62, 7.0)(6, "CONTINUOUS");
    d(0, "LAYER")(2, "L1")(70, 0.0)(62, 3.0)(6, "CONTINUOUS");
    d(0, "LAYER")(2, "L2")(70, 0.0)(62, 4.0)(6, "CONTINUOUS");
    d(0, "ENDTAB");
  };
  auto blocks = [](Dxf& d) {
    d.entity("BLOCK")(2, "B1")(70, 0.0).point(0, 0, 0);
    d.entity("LINE").point(0, 0, 0).point(1, 5, 0);                // layer 0, by layer
    d.entity("LINE")(62, 0.0).point(0, 0, 1).point(1, 5, 1);       // layer 0, by block
    d.entity("LINE", "L2").point(0, 0, 2).point(1, 5, 2);          // its own layer
    d.entity("LINE", "L2")(62, 0.0).point(0, 0, 3).point(1, 5, 3); // its own layer, by block
    d.entity("ENDBLK");
  };
  writeFile(dir / "in.dxf", dxf_file(
                                [](Dxf& d) {
                                  d.entity("INSERT", "L1")(2, "B1")(62, 6.0).point(0, 20, 0);  // colour 6
                                  d.entity("INSERT", "L1")(2, "B1").point(0, 40, 0);           // by layer
                                },
                                tables, blocks));
  std::string config = writeConfig(dir, "TR_MASS ja\nTR_VIEW nein\n");
  run = runFelsway({"-dxf2drw", dir / "in.dxf", dir / "out.aql", config});
  ASSERT_EQ(run.code, 0) << run.out << run.err;
  script = readFile(dir / "out.aql");
  const std::vector<Placed> want = {{"L1", 3}, {"L1", 6}, {"L2", 4}, {"L2", 6},
                                    {"L1", 3}, {"L1", 3}, {"L2", 4}, {"L2", 3}};
  const std::vector<Placed> got = placedLines(script);
  ASSERT_EQ(got.size(), want.size()) << script;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].layer, want[i].layer) << "line " << i << "\n" << script;
    EXPECT_EQ(got[i].colour, want[i].colour) << "line " << i << "\n" << script;
  }
}

// The import road benchmark's DXF 2000 drawing in small: lines, arcs and texts on layers that
// change from entity to entity (one named in other case, one the tables do not list), text
// styles and line types switched, and numbers as files write them (signed, with exponents, a
// decimal comma, more digits than a double holds, negative zero, blanks around). Its script is
// the one the kit road gave for it before the reader and the walk were made faster, line by
// line after the header (which names the run's files and date).
TEST_F(KitRoad, TheBenchmarksDrawingGivesTheScriptItAlwaysGave) {
  const std::string dxf = readFile(std::string(KIT_DWG_DIR) + "/2000_layers_alternating.dxf");
  const std::string expected = readFile(std::string(KIT_DWG_DIR) + "/2000_layers_alternating.aql");
  ASSERT_FALSE(dxf.empty());
  ASSERT_FALSE(expected.empty());
  writeFile(dir / "in.dxf", dxf);
  const std::string config = writeConfig(dir);
  run = runFelsway({"-dxf2drw", dir / "in.dxf", dir / "out.aql", config});
  ASSERT_EQ(run.code, 0) << run.out << run.err;
  auto body = [](const std::string& script) {
    const std::string start = "show_status_percent (0)\n";
    const size_t at = script.find(start);
    return at == std::string::npos ? std::string() : script.substr(at);
  };
  const std::string got = body(readFile(dir / "out.aql")), want = body(expected);
  ASSERT_FALSE(want.empty());
  if (got == want) return;
  // The first line that differs, for the report.
  std::istringstream g(got), w(want);
  std::string a, b;
  for (int line = 1;; ++line) {
    const bool moreGot = static_cast<bool>(std::getline(g, a)), moreWant = static_cast<bool>(std::getline(w, b));
    if (!moreGot && !moreWant) break;
    if (a != b || moreGot != moreWant) {
      ADD_FAILURE() << "line " << line << " of the body: got \"" << a << "\", want \"" << b << "\"";
      break;
    }
  }
}

TEST_F(KitRoad, FourCornerSolidsRunAroundTheirOutline) {
  Script s = convert([](Dxf& d) { d.entity("SOLID").point(0, 0, 0).point(1, 10, 0).point(2, 0, 10).point(3, 10, 10); });
  ASSERT_EQ(run.code, 0) << run.out << run.err;
  auto lines = s.ofKind("line");
  ASSERT_EQ(lines.size(), 4u) << script;
  // No side crosses another: each line runs along an edge of the square.
  for (const Element* l : lines) {
    const auto& a = l->points[0];
    const auto& b = l->points[1];
    EXPECT_TRUE(std::fabs(a.first - b.first) < 1e-9 || std::fabs(a.second - b.second) < 1e-9)
        << a.first << "," << a.second << " " << b.first << "," << b.second;
  }
}

}  // namespace

namespace {

// ---- DWG files of the authoring program against its own property dump (.txt) ------------------

/// The numbers of a dump's property "; NAME = (a b c ...)" or "; NAME = a".
std::vector<double> property(const std::string& dump, const std::string& name) {
  std::vector<double> out;
  size_t at = dump.find(";   " + name + " ");
  if (at == std::string::npos) return out;
  at = dump.find("= ", at);
  if (at == std::string::npos) return out;
  const size_t end = dump.find('\n', at);
  std::string v = dump.substr(at + 2, end - at - 2);
  for (char& c : v)
    if (c == '(' || c == ')') c = ' ';
  std::istringstream in(v);
  for (std::string w; in >> w;) {
    char* stop = nullptr;
    const double d = std::strtod(w.c_str(), &stop);
    if (stop && *stop == 0) out.push_back(d);
  }
  return out;
}

std::string textProperty(const std::string& dump, const std::string& name) {
  size_t at = dump.find(";   " + name + " = \"");
  if (at == std::string::npos) return "";
  at = dump.find('"', at) + 1;
  return dump.substr(at, dump.find('"', at) - at);
}

bool near3(const std::pair<double, double>& p, const std::vector<double>& v, size_t i, double tol = 1e-3) {
  return v.size() >= i + 2 && std::fabs(p.first - v[i]) < tol && std::fabs(p.second - v[i + 1]) < tol;
}

class DwgRoad : public ::testing::TestWithParam<const char*> {};

TEST_P(DwgRoad, ScriptHoldsWhatTheAuthoringProgramDumped) {
  const std::string base = std::string(KIT_DWG_DIR) + "/" + GetParam();
  const std::string dump = readFile(base + ".txt");
  ASSERT_FALSE(dump.empty()) << base;
  TempDir dir;
  const std::string config = writeConfig(dir, "TR_MASS ja\nTR_VIEW nein\n");
  RunResult run = runFelsway({"-dwgin", "-plus", base + ".dwg", dir / "out.aql", config});
  const std::string script = readFile(dir / "out.aql");
  ASSERT_EQ(run.code, 0) << run.out << run.err;
  Script s(script);
  // The entity lies on its layer.
  const std::string layer = textProperty(dump, "Layer");
  EXPECT_NE(script.find("ZVCreateSubLayer ( \"" + layer + "\""), std::string::npos) << layer;
  const std::string kind = dump.substr(dump.find("IAcad") + 5, dump.find(' ', dump.find("IAcad")) - dump.find("IAcad") - 5);
  bool shown = false;
  if (kind == "Line") {
    auto a = property(dump, "StartPoint"), b = property(dump, "EndPoint");
    for (const Element* e : s.ofKind("line"))
      shown = shown || (near3(e->points[0], a, 0) && near3(e->points[1], b, 0)) ||
              (near3(e->points[0], b, 0) && near3(e->points[1], a, 0));
  } else if (kind == "Arc") {
    auto c = property(dump, "Center"), a = property(dump, "StartPoint"), b = property(dump, "EndPoint");
    for (const Element* e : s.ofKind("arc"))
      shown = shown || (near3(e->points[0], a, 0) && near3(e->points[2], b, 0)) ||
              (near3(e->points[0], b, 0) && near3(e->points[2], a, 0));
    EXPECT_FALSE(c.empty());
  } else if (kind == "Circle") {
    auto c = property(dump, "Center"), r = property(dump, "Radius");
    for (const Element* e : s.ofKind("circle")) shown = shown || (near3(e->points[0], c, 0) && std::fabs(e->radius - r[0]) < 1e-3);
  } else if (kind == "Point") {
    auto c = property(dump, "Coordinates");
    for (const Element* e : s.ofKind("point")) shown = shown || near3(e->points[0], c, 0);
  } else if (kind == "MText") {
    auto p = property(dump, "InsertionPoint");
    const std::string t = textProperty(dump, "TextString");
    for (const Element* e : s.ofKind("text")) shown = shown || near3(e->points[0], p, 0);
    // The text's words, in order, over its lines.
    std::string all;
    for (const Element* e : s.ofKind("text")) all += e->text;
    std::string words;
    for (char c : all) words += c == '|' ? ' ' : c;
    EXPECT_NE(words.find(t.substr(0, 20)), std::string::npos) << words;
  } else if (kind == "Spline") {
    // The curve runs through the fit points the dump shows.
    auto f = property(dump, "FitPoints");
    auto curves = sampled(s);
    shown = !curves.empty();
    for (size_t i = 0; i + 2 < f.size(); i += 3) EXPECT_LT(distanceTo(curves, {f[i], f[i + 1]}), 0.01) << i;
  } else if (kind == "3DPolyline") {
    auto c = property(dump, "Coordinates");
    for (const Element* e : s.ofKind("line")) shown = shown || near3(e->points[0], c, 0);
  } else {
    GTEST_SKIP() << kind;
  }
  EXPECT_TRUE(shown) << kind << "\n" << script;
}

INSTANTIATE_TEST_SUITE_P(Files, DwgRoad,
                         ::testing::Values("2000_Line", "2000_Arc", "2000_Point", "2000_Text", "2004_Arc", "2004_Spline",
                                           "2004_PolyLine3D", "2007_Text", "2007_circle", "2010_Spline", "2013_Spline",
                                           "2013_circle", "2018_Arc", "2018_PolyLine3D", "2018_Spline"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace

// tests/felsway/kit_road_roundtrip_test.cpp - a drawing of every element kind on shown and hidden coloured layers
// written through the kit road as DWG and DXF of every release and read back by felsway's own import: every
// element comes back with its kind, layer, colour, text and geometry.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "felsway_testing.h"
#include "iges_testing.h"

using namespace felsway_testing;
using namespace iges_testing;

namespace {

using XY = std::pair<double, double>;

// The script's elements with the layer each was made on, and the layers with their colour and state.
struct ReadBack {
  explicit ReadBack(const std::string& text) : script(text) {
    static const std::regex sublayer(R"re(AKTLAYER=ZVCreateSubLayer \( "([^"]*)", top, "active",(\d+),\{(\d+)\})re");
    static const std::regex keep(R"re(^(LK\d+)=AKTLAYER)re");
    static const std::regex again(R"re(^edit\((\w+),,"active",\))re");
    static const std::regex made(R"re(^(E\d+)=)re");
    static const std::regex status(R"re(\{"([^"]*)",(\d)\})re");
    std::map<std::string, std::string> kept;
    std::string current;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      std::smatch m;
      if (std::regex_search(line, m, sublayer)) {
        current = m[1];
        layerColour[current] = std::stoi(m[3]);
      } else if (std::regex_search(line, m, keep)) {
        kept[m[1]] = current;
      } else if (std::regex_search(line, m, again)) {
        current = kept.count(m[1]) ? kept[m[1]] : std::string();
      } else if (std::regex_search(line, m, made)) {
        auto v = script.vars.find(m[1]);
        if (v != script.vars.end() && v->second.kind == Value::Element) layerOf[v->second.element] = current;
      }
      if (line.rfind("ZVSetLayerStatus", 0) == 0)
        for (std::sregex_iterator i(line.begin(), line.end(), status), end; i != end; ++i)
          shown[(*i)[1]] = (*i)[2] == "1";
    }
  }
  Script script;
  std::map<int, std::string> layerOf;
  std::map<std::string, int> layerColour;
  std::map<std::string, bool> shown;
};

// One element of the drawing as the import gives it back: its kind, layer, colour, defining
// points (in the script's order), radius and text.
struct Want {
  const char* what;
  const char* kind;
  const char* layer;
  int colour;
  std::vector<XY> points;
  double radius;
  const char* text;
};

bool samePoints(const std::vector<XY>& got, const std::vector<XY>& want, double tolerance) {
  if (got.size() != want.size()) return false;
  for (size_t i = 0; i < got.size(); ++i)
    if (!nearPoint(got[i], want[i].first, want[i].second, tolerance)) return false;
  return true;
}

// The distance from p to the nearest of the polyline's segments.
double distanceTo(const std::vector<XY>& poly, XY p) {
  double best = 1e300;
  for (size_t i = 0; i + 1 < poly.size(); ++i) {
    const double dx = poly[i + 1].first - poly[i].first, dy = poly[i + 1].second - poly[i].second;
    const double l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((p.first - poly[i].first) * dx + (p.second - poly[i].second) * dy) / l2 : 0;
    t = std::max(0.0, std::min(1.0, t));
    best = std::min(best, std::hypot(poly[i].first + t * dx - p.first, poly[i].second + t * dy - p.second));
  }
  return best;
}

// The point of a clamped B-spline of degree p at t (de Boor).
XY deBoor(int p, const std::vector<double>& knots, const std::vector<XY>& pts, double t) {
  const int n = static_cast<int>(pts.size());
  int span = p;
  while (span < n - 1 && t >= knots[static_cast<size_t>(span) + 1]) ++span;
  std::vector<XY> d(static_cast<size_t>(p) + 1);
  for (int j = 0; j <= p; ++j) d[static_cast<size_t>(j)] = pts[static_cast<size_t>(span - p + j)];
  for (int r = 1; r <= p; ++r)
    for (int j = p; j >= r; --j) {
      const size_t i = static_cast<size_t>(span - p + j);
      const double den = knots[i + static_cast<size_t>(p - r) + 1] - knots[i];
      const double a = den > 0 ? (t - knots[i]) / den : 0;
      d[static_cast<size_t>(j)] = {(1 - a) * d[static_cast<size_t>(j) - 1].first + a * d[static_cast<size_t>(j)].first,
                                   (1 - a) * d[static_cast<size_t>(j) - 1].second + a * d[static_cast<size_t>(j)].second};
    }
  return d[static_cast<size_t>(p)];
}

// A script spline (a clamped uniform B-spline on the knots 0, 1, 2, ...) as a dense polyline.
std::vector<XY> clampedCurve(const std::vector<XY>& pts, int degree) {
  const int n = static_cast<int>(pts.size()), p = std::min(degree, n - 1);
  std::vector<double> knots;
  for (int i = 0; i < n + p + 1; ++i) knots.push_back(i <= p ? 0 : i >= n ? n - p : i - p);
  std::vector<XY> poly;
  const int steps = 100 * (n - p);
  for (int k = 0; k <= steps; ++k) poly.push_back(deBoor(p, knots, pts, (n - p) * double(k) / steps));
  return poly;
}

// The drawing's periodic spline: the closed uniform cubic B-spline of its points.
std::vector<XY> periodicCurve(const std::vector<XY>& pts) {
  std::vector<XY> poly;
  const size_t n = pts.size();
  for (size_t i = 0; i < n; ++i)
    for (int k = 0; k <= 100; ++k) {
      const double t = k / 100.0;
      const double b[4] = {(1 - t) * (1 - t) * (1 - t) / 6, (3 * t * t * t - 6 * t * t + 4) / 6,
                           (-3 * t * t * t + 3 * t * t + 3 * t + 1) / 6, t * t * t / 6};
      double x = 0, y = 0;
      for (size_t j = 0; j < 4; ++j) x += b[j] * pts[(i + j) % n].first, y += b[j] * pts[(i + j) % n].second;
      poly.emplace_back(x, y);
    }
  return poly;
}

// Every element kind the drawing (tests/corpus/text_export/every_kind.txt) holds, as its own
// values give it: lines and arcs by their points (an arc by start, middle and end), circles by
// centre and radius, ellipses by centre and axis ends (an arc also by its start and end), the
// open spline by its points, texts by their bytes at their point and height (the drawing's
// degree, plus-minus and diameter signs as @176, @177, @216, its other Latin-1 letters by their
// codes, the dimension font's signs alike), the group's lines, the hatch's contour lines and
// the distance dimension's lines and text.
const Want kDrawing[] = {
    {"line 2", "line", "Tavolo 1", 3, {{10, 10}, {110, 10}}, 0, nullptr},
    {"line 3", "line", "Kontur", 5, {{110, 10}, {110, 60}}, 0, nullptr},
    {"arc 4", "arc", "layer3", 1, {{110, 60}, {60, 110}, {10, 60}}, 0, nullptr},
    {"circle 5", "circle", "Tavolo 1", 4, {{200, 100}}, 25, nullptr},
    {"ellipse 6", "ellipse", "Kontur", 2, {{300, 150}, {340, 150}, {300, 170}}, 0, nullptr},
    {"ellipse 7 (turned)", "ellipse", "layer3", 6,
     {{300, 60}, {300 + 30 * std::cos(0.588003), 60 + 30 * std::sin(0.588003)},
      {300 - 12 * std::sin(0.588003), 60 + 12 * std::cos(0.588003)}}, 0, nullptr},
    {"ellipse arc 12", "ellipsearc", "Tavolo 1", 1, {{300, 150}, {340, 150}, {300, 170}, {340, 150}, {300, 170}}, 0,
     nullptr},
    {"point 8", "point", "Kontur", 3, {{5, 5}}, 0, nullptr},
    {"group 9, its first line", "line", "Tavolo 1", 5, {{0, 200}, {50, 200}}, 0, nullptr},
    {"group 9, its second line", "line", "Tavolo 1", 5, {{50, 200}, {50, 250}}, 0, nullptr},
    {"spline 13", "spline", "layer3", 2, {{0, 0}, {20, 40}, {50, -10}, {80, 50}, {110, 0}, {140, 30}}, 0, nullptr},
    {"text 15 (signs and letters)", "text", "Tavolo 1", 1, {{0.733375, 2}}, 3.5, "A@176B@177C@216D@176@228@223@233"},
    {"text 16 (dimension font)", "text", "layer3", 6, {{100, 10}}, 3.5, "@21620 @1770.1 45@176"},
    {"hatch 30, outer contour", "line", "Kontur", 1, {{0, 0}, {40, 0}}, 0, nullptr},
    {"hatch 30, inner contour", "line", "Kontur", 1, {{10, 10}, {20, 10}}, 0, nullptr},
    {"dimension 50, its text", "text", "layer3", 1, {{189, 17}}, 3.5, "40"},
    {"dimension 50, its first extension line", "line", "layer3", 1, {{200, 0}, {188, 0}}, 0, nullptr},
    {"dimension 50, its dimension line", "line", "layer3", 1, {{190, 0}, {190, 40}}, 0, nullptr},
};

}  // namespace

TEST(KitRoadRoundTrip, EveryElementKindComesBackFromEveryRelease) {
  TempDir dir;
  setenv("WENDRA_TEMP", (dir / "exchange").c_str(), 1);
  const std::string cfg = writeConfig(dir);
  const std::string drawing = std::string(WENDRA_SOURCE_DIR) + "/tests/corpus/text_export/every_kind.txt";
  struct Row {
    const char* mode;
    const char* release;
    const char* file;
    const char* in;
  } rows[] = {{"-dwgout", "2000", "r.dwg", "-dwgin"},    {"-dwgout", "2004", "r.dwg", "-dwgin"},
              {"-dwgout", "2010", "r.dwg", "-dwgin"},
              {"-dwgout", "2013", "r.dwg", "-dwgin"},    {"-dwgout", "2018", "r.dwg", "-dwgin"},
              {"-drw2dxf", "2000", "r.dxf", "-dxf2drw"}, {"-drw2dxf", "2004", "r.dxf", "-dxf2drw"},
              {"-drw2dxf", "2007", "r.dxf", "-dxf2drw"}, {"-drw2dxf", "2010", "r.dxf", "-dxf2drw"},
              {"-drw2dxf", "2013", "r.dxf", "-dxf2drw"}, {"-drw2dxf", "2018", "r.dxf", "-dxf2drw"}};
  for (const Row& r : rows) {
    const std::string tag = std::string(r.mode) + " " + r.release;
    RunResult out = runFelsway({r.mode, std::string("-acad") + r.release, dir / r.file, drawing, cfg}, "", dir.path());
    ASSERT_EQ(out.code, 0) << tag << out.out;
    RunResult in = runFelsway({r.in, "-plus", dir / r.file, dir / "r.aql", cfg}, "", dir.path());
    ASSERT_EQ(in.code, 0) << tag << in.out;
    // Nothing of the file is left behind or read with a warning.
    EXPECT_EQ(in.out.find("Warn"), std::string::npos) << tag << in.out;
    const ReadBack back(readFile(dir / "r.aql"));
    EXPECT_TRUE(back.script.unknown.empty()) << tag << " " << back.script.unknown.front();
    // The layers with their colours, the hidden one hidden.
    EXPECT_EQ(back.layerColour.at("Tavolo 1"), 3) << tag;
    EXPECT_EQ(back.layerColour.at("Kontur"), 1) << tag;
    EXPECT_EQ(back.layerColour.at("layer3"), 7) << tag;
    EXPECT_TRUE(back.shown.at("Tavolo 1")) << tag;
    EXPECT_FALSE(back.shown.at("Kontur")) << tag;
    EXPECT_TRUE(back.shown.at("layer3")) << tag;
    for (const Want& w : kDrawing) {
      const Element* found = nullptr;
      int index = -1;
      for (size_t i = 0; i < back.script.elements.size() && !found; ++i) {
        const Element& e = back.script.elements[i];
        if (e.kind != w.kind) continue;
        if (w.text ? e.text == w.text
                   : samePoints(e.points, w.points, 1e-6) && std::fabs(e.radius - w.radius) <= 1e-6)
          found = &e, index = static_cast<int>(i);
      }
      if (!found) {
        ADD_FAILURE() << tag << ": " << w.what << " did not come back\n" << readFile(dir / "r.aql");
        continue;
      }
      // A text at its point with its height.
      if (w.text) {
        EXPECT_TRUE(samePoints(found->points, w.points, 1e-6) && std::fabs(found->radius - w.radius) <= 1e-6)
            << tag << ": " << w.what << " at (" << found->points.at(0).first << ", " << found->points.at(0).second
            << "), height " << found->radius;
      }
      EXPECT_EQ(back.layerOf.count(index) ? back.layerOf.at(index) : "?", w.layer) << tag << ": " << w.what;
      EXPECT_EQ(found->colour, w.colour) << tag << ": " << w.what;
    }
    // The group comes back as a group of its two lines, on the group's layer; it and the second
    // group of its name (with its one line) come back apart, one named as drawn, the other with
    // a suffix (which one is the writer's order).
    int groups = 0;
    std::vector<std::string> names;
    for (const Element& g : back.script.elements) {
      if (g.kind != "group" || g.members.size() != 1) continue;
      if (samePoints(back.script.elements[static_cast<size_t>(g.members[0])].points, {{0, 270}, {50, 270}}, 1e-6))
        names.push_back(g.name);
    }
    for (size_t i = 0; i < back.script.elements.size(); ++i) {
      const Element& g = back.script.elements[i];
      if (g.kind != "group" || g.members.size() != 2) continue;
      const Element& a = back.script.elements[static_cast<size_t>(g.members[0])];
      const Element& b = back.script.elements[static_cast<size_t>(g.members[1])];
      if (!samePoints(a.points, {{0, 200}, {50, 200}}, 1e-6) || !samePoints(b.points, {{50, 200}, {50, 250}}, 1e-6))
        continue;
      ++groups;
      EXPECT_EQ(back.layerOf.count(static_cast<int>(i)) ? back.layerOf.at(static_cast<int>(i)) : "?", "Tavolo 1") << tag;
      names.push_back(g.name);
    }
    EXPECT_EQ(groups, 1) << tag;
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Welle links", "Welle links_2"})) << tag;
    // The closed spline (a periodic one of six points) runs within 0.01 of its points.
    std::vector<const Element*> closed;
    for (const Element* e : back.script.ofKind("spline"))
      if (e->points.size() > 6) closed.push_back(e);
    ASSERT_EQ(closed.size(), 1u) << tag;
    EXPECT_EQ(back.layerOf.at(static_cast<int>(closed[0] - back.script.elements.data())), "Kontur") << tag;
    EXPECT_EQ(closed[0]->colour, 4) << tag;
    const std::vector<XY> want = periodicCurve({{200, 0}, {240, -20}, {280, 10}, {270, 60}, {230, 70}, {190, 40}});
    const std::vector<XY> got = clampedCurve(closed[0]->points, closed[0]->degree);
    double worst = 0;
    for (XY p : got) worst = std::max(worst, distanceTo(want, p));
    for (XY p : want) worst = std::max(worst, distanceTo(got, p));
    EXPECT_LT(worst, 0.01) << tag;
    // The hatch comes back as a plane of its contours, hatched at its distance and angle (45 degrees).
    const std::string aql = readFile(dir / "r.aql");
    static const std::regex plane(R"re(ZVCreatePlaneOfContour\(MZ,\{"hatch_single",false\},E\d+,([-\d.e]+),([-\d.e]+),)re");
    std::smatch m;
    if (std::regex_search(aql, m, plane)) {
      EXPECT_NEAR(std::stod(m[1]), 3.0, 1e-6) << tag;
      EXPECT_NEAR(std::stod(m[2]), 0.785398 * 180 / M_PI, 1e-6) << tag;
    } else {
      ADD_FAILURE() << tag << ": the hatch did not come back\n" << aql;
    }
    int planes = 0;
    for (size_t i = 0; i < back.script.elements.size(); ++i) {
      const Element& e = back.script.elements[i];
      if (e.kind != "plane" || e.name != "hatch_single") continue;
      ++planes;
      EXPECT_EQ(back.layerOf.count(static_cast<int>(i)) ? back.layerOf.at(static_cast<int>(i)) : "?", "Kontur") << tag;
      EXPECT_EQ(e.colour, 1) << tag;
    }
    EXPECT_EQ(planes, 1) << tag;
  }
  unsetenv("WENDRA_TEMP");
}

// The line hatches of the drawing of curved hatches through DWG and DXF (felsway) and DXF (felsway_pc6) and
// back through either program: each comes back single or crossed, with its spacing and angle.
TEST(KitRoadRoundTrip, LineHatchesComeBackSingleOrCrossed) {
  TempDir dir;
  setenv("WENDRA_TEMP", (dir / "exchange").c_str(), 1);
  const std::string cfg = writeConfig(dir);
  const std::string drawing = std::string(WENDRA_SOURCE_DIR) + "/tests/corpus/text_export/curved_hatches.txt";
  const std::string felsway = FELSWAY_BINARY, pc6 = FELSWAY_PC6_BINARY;
  struct Row {
    const std::string& writer;
    const char* mode;
    const char* release;
    const char* file;
    const char* in;
  } rows[] = {{felsway, "-dwgout", "2000", "r.dwg", "-dwgin"}, {felsway, "-dwgout", "2018", "r.dwg", "-dwgin"},
              {felsway, "-drw2dxf", "2000", "r.dxf", "-dxf2drw"}, {felsway, "-drw2dxf", "2013", "r.dxf", "-dxf2drw"},
              {pc6, "-drw2dxf", "2000", "r.dxf", "-dxf2drw"}};
  // Kind, spacing and angle (degrees) of each line hatch as drawn, in that order.
  const std::vector<std::tuple<std::string, double, double>> want = {
      {"hatch_cross", 4, 0}, {"hatch_single", 2, 30}, {"hatch_single", 3, 45}};
  static const std::regex plane(
      R"re(ZVCreatePlaneOfContour\([^,]*,\{"(hatch_single|hatch_cross)",(?:true|false)\},E\d+,([-\d.e]+),([-\d.e]+),)re");
  for (const Row& r : rows)
    for (const std::string& reader : {felsway, pc6}) {
      const std::string tag = std::string(r.writer == pc6 ? "felsway_pc6 " : "felsway ") + r.mode + " " + r.release +
                              (reader == pc6 ? ", read by felsway_pc6" : ", read by felsway");
      RunResult out = runFelsway({r.mode, std::string("-acad") + r.release, dir / r.file, drawing, cfg}, "",
                                 dir.path(), r.writer);
      ASSERT_EQ(out.code, 0) << tag << out.out << out.err;
      RunResult in = runFelsway({r.in, "-plus", dir / r.file, dir / "r.aql", cfg}, "", dir.path(), reader);
      ASSERT_EQ(in.code, 0) << tag << in.out << in.err;
      const std::string aql = readFile(dir / "r.aql");
      std::vector<std::tuple<std::string, double, double>> got;
      for (std::sregex_iterator i(aql.begin(), aql.end(), plane), end; i != end; ++i)
        got.emplace_back((*i)[1], std::stod((*i)[2]), std::stod((*i)[3]));
      std::sort(got.begin(), got.end());
      ASSERT_EQ(got.size(), want.size()) << tag << "\n" << aql;
      for (size_t k = 0; k < want.size(); ++k) {
        EXPECT_EQ(std::get<0>(got[k]), std::get<0>(want[k])) << tag << " " << k;
        EXPECT_NEAR(std::get<1>(got[k]), std::get<1>(want[k]), 1e-6) << tag << " " << k;
        EXPECT_NEAR(std::get<2>(got[k]), std::get<2>(want[k]), 1e-4) << tag << " " << k;
      }
    }
  unsetenv("WENDRA_TEMP");
}

#ifdef DRWTEXT_BINARY
// The drawing program's own export of its smooth splines (tests/tools/drwtext.cpp's road drawing: "bspline"
// rows of points on the drawn curves) through the kit road as DWG and DXF and back: each comes back as one
// spline within 0.01 mm of the drawn curve.
TEST(KitRoadRoundTrip, TheDrawingsSmoothSplinesComeBackAsSplines) {
  TempDir dir;
  setenv("WENDRA_TEMP", (dir / "exchange").c_str(), 1);
  const std::string cfg = writeConfig(dir);
  RunResult made = runFelsway({dir / "road.txt", "road"}, "", "", DRWTEXT_BINARY);
  ASSERT_EQ(made.code, 0) << made.err;
  std::vector<std::vector<XY>> drawn;
  {
    std::istringstream rows(readFile(dir / "road.txt.expected"));
    for (std::string row; std::getline(rows, row);) {
      if (row.rfind("bspline ", 0) != 0) continue;
      std::istringstream values(row.substr(8));
      int layer = 0;
      values >> layer;
      std::vector<XY> curve;
      for (double x, y; values >> x >> y;) curve.emplace_back(x, y);
      drawn.push_back(curve);
    }
  }
  ASSERT_EQ(drawn.size(), 2u);
  const std::string text = readFile(dir / "road.txt");
  // The text export holds them as spline records, and the spline with a corner as two more.
  int records = 0;
  for (size_t at = text.find("\n@spline "); at != std::string::npos; at = text.find("\n@spline ", at + 1)) ++records;
  EXPECT_EQ(records, 4);
  for (const char* release : {"2000", "2004", "2007", "2010", "2013", "2018"}) {
    for (const auto& [mode, file, in] : {std::tuple<const char*, const char*, const char*>{"-dwgout", "r.dwg", "-dwgin"},
                                         {"-drw2dxf", "r.dxf", "-dxf2drw"}}) {
      const std::string tag = std::string(mode) + " " + release;
      if (std::string(mode) == "-dwgout" && std::string(release) == "2007") continue;  // refused: no 2007 DWG
      RunResult out = runFelsway({mode, std::string("-acad") + release, dir / file, dir / "road.txt", cfg}, "", dir.path());
      ASSERT_EQ(out.code, 0) << tag << out.out;
      RunResult back = runFelsway({in, "-plus", dir / file, dir / "r.aql", cfg}, "", dir.path());
      ASSERT_EQ(back.code, 0) << tag << back.out;
      const Script script(readFile(dir / "r.aql"));
      for (const std::vector<XY>& want : drawn) {
        int found = 0;
        for (const Element* e : script.ofKind("spline")) {
          if (e->degree < 1) continue;
          const std::vector<XY> got = clampedCurve(e->points, e->degree);
          double worst = 0;
          for (XY p : got) worst = std::max(worst, distanceTo(want, p));
          for (size_t k = 0; k < want.size(); k += 5) worst = std::max(worst, distanceTo(got, want[k]));
          found += worst < 0.01;
        }
        EXPECT_EQ(found, 1) << tag << ": the spline from (" << want[0].first << ", " << want[0].second << ")\n"
                            << readFile(dir / "r.aql");
      }
    }
  }
  unsetenv("WENDRA_TEMP");
}
#endif

#ifdef DRWTEXT_BINARY
namespace {

// The text the import gives a text or dimension of the drawing: a row's %%c, %%d and %%p and its
// Latin-1 letters as the script's @NNN codes.
std::string scriptText(const std::string& row) {
  std::string out;
  for (size_t i = 0; i < row.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(row[i]);
    if (row.compare(i, 3, "%%c") == 0) out += "@216", i += 2;
    else if (row.compare(i, 3, "%%d") == 0) out += "@176", i += 2;
    else if (row.compare(i, 3, "%%p") == 0) out += "@177", i += 2;
    else if (c >= 0x80) out += "@" + std::to_string(c);
    else out += static_cast<char>(c);
  }
  return out;
}

// A group's name as a block may hold it: the signs a block name may not hold become "_".
std::string blockName(std::string name) {
  for (char& c : name)
    if (std::strchr("<>/\\\":;?*|,=`", c)) c = '_';
  return name;
}

// The largest distance of the drawn points (every fifth) from the polyline through the lines' ends.
double farthest(const std::vector<XY>& drawn, const std::vector<std::vector<XY>>& pieces) {
  double worst = 0;
  for (size_t k = 0; k < drawn.size(); k += 5) {
    double best = 1e300;
    for (const std::vector<XY>& p : pieces) best = std::min(best, distanceTo(p, drawn[k]));
    worst = std::max(worst, best);
  }
  return worst;
}

}  // namespace

// The drawings of the drawing program's own text export (drwtext's road drawing of every element kind, its
// area drawing of hatches and planes, its sign drawing of texts and dimensions) through the kit road as DWG
// and DXF of every release written and back through felsway's own import, with dimensions read as
// dimensions: each row the drawing names comes back with its kind, layer, geometry and colour; the layers
// with their names, colours and states; texts with their mirror flags; dimensions as dimensions with their
// texts; groups as groups of their lines, named as drawn.
// Tolerances of the formats (README, "does not do"): a group name keeps only the signs a block name may
// hold; a layer of no colour comes back in colour 7; a plane's fill colour 0 (the background) comes back
// as 7; a spline with a corner comes back as the splines of its smooth pieces; felsway_pc6 (DWG and DXF
// 2000, its only release) gives a filled plane back as a solid hatch.
TEST(KitRoadRoundTrip, TheDrawingProgramsDrawingsComeBackFromEveryRoad) {
  TempDir dir;
  setenv("WENDRA_TEMP", (dir / "exchange").c_str(), 1);
  const std::string cfg = writeConfig(dir, "TR_MASS ja\n");
  struct Road {
    const char* mode;
    const char* release;
    const char* file;
    const char* in;
    std::string program = FELSWAY_BINARY;  // the writer and reader
  };
  std::vector<Road> roads;
  for (const char* release : {"2000", "2004", "2007", "2010", "2013", "2018"}) {
    if (std::string(release) != "2007") roads.push_back({"-dwgout", release, "r.dwg", "-dwgin"});  // no 2007 DWG
    roads.push_back({"-drw2dxf", release, "r.dxf", "-dxf2drw"});
  }
  // felsway_pc6's only release, both ways.
  roads.push_back({"-dwgout", "2000", "r.dwg", "-dwgin", FELSWAY_PC6_BINARY});
  roads.push_back({"-drw2dxf", "2000", "r.dxf", "-dxf2drw", FELSWAY_PC6_BINARY});
  for (const char* drawing : {"road", "areas", "signs"}) {
    const std::string source = dir / (std::string(drawing) + ".txt");
    RunResult made = runFelsway({source, drawing}, "", "", DRWTEXT_BINARY);
    ASSERT_EQ(made.code, 0) << made.err;
    std::vector<std::string> rows;
    {
      std::istringstream in(readFile(source + ".expected"));
      for (std::string row; std::getline(in, row);) rows.push_back(row);
    }
    const bool signs = std::string(drawing) == "signs";
    for (const Road& r : roads) {
      const bool pc6 = r.program == FELSWAY_PC6_BINARY;
      const std::string tag = std::string(drawing) + " " + r.mode + " " + r.release + (pc6 ? " felsway_pc6" : "");
      RunResult out = runFelsway({r.mode, std::string("-acad") + r.release, dir / r.file, source, cfg}, "", dir.path(),
                                 r.program);
      ASSERT_EQ(out.code, 0) << tag << out.out;
      RunResult in = runFelsway({r.in, "-plus", dir / r.file, dir / "r.aql", cfg}, "", dir.path(), r.program);
      ASSERT_EQ(in.code, 0) << tag << in.out;
      const std::string aql = readFile(dir / "r.aql");
      const ReadBack back(aql);
      const Script& script = back.script;
      EXPECT_TRUE(script.unknown.empty()) << tag << " " << script.unknown.front();
      std::map<int, std::string> layerName;
      std::vector<bool> taken(script.elements.size(), false);
      // The first element not taken yet of the kind on the layer that passes the test.
      auto find = [&](const std::string& kind, const std::string& layer, auto&& fits) -> const Element* {
        for (size_t i = 0; i < script.elements.size(); ++i) {
          const Element& e = script.elements[i];
          if (taken[i] || e.kind != kind || e.replaced || e.layer != layer || !fits(e)) continue;
          taken[i] = true;
          return &e;
        }
        return nullptr;
      };
      int dimensionsDrawn = 0;
      for (const std::string& row : rows) {
        std::istringstream w(row);
        std::string kind;
        w >> kind;
        const std::string what = tag + ": " + row.substr(0, 80);
        if (kind == "layer") {
          int n = 0, colour = 0, shown = 0;
          std::string rest;
          w >> n;
          std::getline(w >> std::ws, rest);
          const size_t bar = rest.rfind('|');
          const std::string name = rest.substr(0, bar);
          std::istringstream(rest.substr(bar + 1)) >> colour >> shown;
          layerName[n] = name;
          ASSERT_TRUE(back.layerColour.count(name)) << what << "\n" << aql;
          // The sign drawing's layer has no colour of its own (its row says 1).
          EXPECT_EQ(back.layerColour.at(name), colour == 0 || signs ? 7 : colour) << what;
          EXPECT_EQ(back.shown.at(name), shown == 1) << what;
          continue;
        }
        if (kind == "group") {
          int layer = 0;
          double y = 0;
          std::string name;
          w >> layer >> y;
          std::getline(w >> std::ws, name);
          const Element* g = find("group", layerName[layer], [&](const Element& e) {
            return e.members.size() == 1 &&
                   samePoints(script.elements[static_cast<size_t>(e.members[0])].points, {{300, y}, {350, y}}, 1e-6);
          });
          ASSERT_TRUE(g) << what << "\n" << aql;
          // A name twice: the second keeps it with a number.
          EXPECT_TRUE(g->name == blockName(name) || g->name == blockName(name) + "_2") << what << ": " << g->name;
          continue;
        }
        int layer = 0;
        w >> layer;
        const std::string on = layerName.count(layer) ? layerName[layer] : "?";
        if (kind == "line") {
          double x1, y1, x2, y2;
          w >> x1 >> y1 >> x2 >> y2;
          const Element* e = find("line", on, [&](const Element& e) {
            return samePoints(e.points, {{x1, y1}, {x2, y2}}, 1e-6) || samePoints(e.points, {{x2, y2}, {x1, y1}}, 1e-6);
          });
          ASSERT_TRUE(e) << what << "\n" << aql;
          EXPECT_EQ(e->colour, 1) << what;
        } else if (kind == "arc") {
          double cx, cy, rr, a0, a1;
          w >> cx >> cy >> rr >> a0 >> a1;
          const double s = a0 * M_PI / 180, t = a1 * M_PI / 180, m = (s + t) / 2;
          const std::vector<XY> want = {{cx + rr * std::cos(s), cy + rr * std::sin(s)},
                                        {cx + rr * std::cos(m), cy + rr * std::sin(m)},
                                        {cx + rr * std::cos(t), cy + rr * std::sin(t)}};
          const Element* e = find("arc", on, [&](const Element& e) { return samePoints(e.points, want, 1e-6); });
          ASSERT_TRUE(e) << what << "\n" << aql;
          EXPECT_EQ(e->colour, 1) << what;
        } else if (kind == "circle") {
          double cx, cy, rr;
          w >> cx >> cy >> rr;
          const Element* e = find("circle", on, [&](const Element& e) {
            return samePoints(e.points, {{cx, cy}}, 1e-6) && std::fabs(e.radius - rr) < 1e-6;
          });
          ASSERT_TRUE(e) << what << "\n" << aql;
          EXPECT_EQ(e->colour, 1) << what;
        } else if (kind == "ellipse") {
          double cx, cy, a, b, turn, start, span;
          w >> cx >> cy >> a >> b >> turn >> start >> span;
          auto at = [&](double t) {
            return XY{cx + a * std::cos(t) * std::cos(turn) - b * std::sin(t) * std::sin(turn),
                      cy + a * std::cos(t) * std::sin(turn) + b * std::sin(t) * std::cos(turn)};
          };
          const std::vector<XY> want = {{cx, cy}, at(0), at(M_PI / 2), at(start), at(start + span)};
          const Element* e = find("ellipsearc", on, [&](const Element& e) { return samePoints(e.points, want, 1e-4); });
          ASSERT_TRUE(e) << what << "\n" << aql;
          EXPECT_EQ(e->colour, 1) << what;
        } else if (kind == "spline" || kind == "bspline") {
          std::vector<XY> drawn;
          for (double x, y; w >> x >> y;) drawn.emplace_back(x, y);
          if (kind == "bspline") {
            const Element* e = find("spline", on, [&](const Element& e) {
              if (e.degree < 1) return false;
              const std::vector<XY> got = clampedCurve(e.points, e.degree);
              double worst = 0;
              for (XY p : got) worst = std::max(worst, distanceTo(drawn, p));
              return std::max(worst, farthest(drawn, {got})) < 0.01;
            });
            ASSERT_TRUE(e) << what << "\n" << aql;
            EXPECT_EQ(e->colour, 1) << what;
          } else {
            // A spline with a corner: splines on the layer, one for each smooth piece, that run
            // along it and along nothing else, no lines.
            std::vector<std::vector<XY>> pieces;
            int splines = 0;
            for (const Element& e : script.elements)
              if (e.kind == "spline" && e.layer == on && e.degree >= 1) {
                std::vector<XY> got = clampedCurve(e.points, e.degree);
                double off = 0;
                for (XY p : got) off = std::max(off, distanceTo(drawn, p));
                if (off < 0.01) pieces.push_back(std::move(got)), ++splines;
              }
            EXPECT_EQ(splines, 2) << what << "\n" << aql;
            EXPECT_LT(farthest(drawn, pieces), 0.01) << what;
          }
        } else if (kind == "point") {
          double x, y;
          w >> x >> y;
          ASSERT_TRUE(find("point", on, [&](const Element& e) { return samePoints(e.points, {{x, y}}, 1e-6); }))
              << what << "\n" << aql;
        } else if (kind == "text") {
          double x, y, height = 3.5;
          int flags = 0;
          w >> x >> y;
          if (!signs) w >> height;
          w >> flags;
          std::string text;
          std::getline(w >> std::ws, text);
          const Element* e = find("text", on, [&](const Element& e) {
            return e.text == scriptText(text) && samePoints(e.points, {{x, y}}, 1e-4);
          });
          ASSERT_TRUE(e) << what << "\n" << aql;
          EXPECT_EQ(e->mirror, flags) << what;
          EXPECT_NEAR(e->radius, height, 1e-6) << what;
          EXPECT_EQ(e->colour, 1) << what;
        } else if (kind == "hatch") {
          // road: "hatch L DEGREES DISTANCE"; areas: "hatch KIND L AREA DEGREES DISTANCE COLOUR".
          std::string pattern = "single";
          double area = 0, degrees = 0, distance = 0;
          int colour = 3;
          if (std::string(drawing) == "areas") {
            std::istringstream again(row);
            again >> kind >> pattern >> layer >> area >> degrees >> distance >> colour;
          } else {
            w >> degrees >> distance;
          }
          const std::string at = layerName.count(layer) ? layerName[layer] : "?";
          const std::string style = pattern == "solid" ? "hatch_no" : "hatch_" + pattern;
          const Element* e = find("plane", at, [&](const Element& e) {
            return e.ofContour && e.name == style && e.colour == colour &&
                   (pattern == "solid" || (std::fabs(e.distance - distance) < 1e-6 &&
                                           std::fabs(std::remainder(e.angle - degrees, 180)) < 1e-4));
          });
          EXPECT_TRUE(e) << what << "\n" << aql;
        } else if (kind == "plane") {
          // road: "plane L"; areas: "plane L AREA COLOUR" (a fill colour 0 leaves as colour 7).
          double area = 0;
          int colour = 0;
          w >> area >> colour;
          // A plane, not a solid hatch (ZVCreatePlaneOfContour), of its four sides; felsway_pc6 marks
          // no plane and gives a solid hatch of its colour (README, "does not do").
          const Element* e = find("plane", on, [&](const Element& e) {
            return (pc6 ? e.ofContour : !e.ofContour && e.members.size() == 4) && e.name == "hatch_no" &&
                   e.colour == (colour == 0 ? 7 : colour);
          });
          EXPECT_TRUE(e) << what << "\n" << aql;
        } else if (kind == "dimension") {
          ++dimensionsDrawn;
          std::string text;
          std::getline(w >> std::ws, text);
          const Element* e = nullptr;
          for (const char* k : {"lineardim", "radiusdim", "diameterdim", "angulardim"})
            if (!e) e = find(k, on, [&](const Element& e) { return e.shown == scriptText(text); });
          EXPECT_TRUE(e) << what << "\n" << aql;
        }
      }
      // Dimensions come back as dimensions, as many as were drawn, not as groups of their lines, texts and arrows.
      int dimensions = 0;
      for (const Element& e : script.elements) {
        EXPECT_NE(e.name, "MASS.0") << tag;
        dimensions += e.kind == "lineardim" || e.kind == "radiusdim" || e.kind == "diameterdim" || e.kind == "angulardim";
      }
      EXPECT_EQ(dimensions, dimensionsDrawn) << tag;
    }
  }
  unsetenv("WENDRA_TEMP");
}
// felsway_pc6's DWG 2000 of the drawing program's drawing of every kind holds its unnamed group as an
// anonymous block (*U), as the kit's does: read back by either reader the groups are those drawn, the
// unnamed one without a name, each holding its one line, and no group gathers other elements.
TEST(KitRoadRoundTrip, Pc6DwgKeepsItsUnnamedGroupAnonymous) {
  TempDir dir;
  setenv("WENDRA_TEMP", (dir / "exchange").c_str(), 1);
  const std::string cfg = writeConfig(dir, "TR_MASS ja\n");
  RunResult made = runFelsway({dir / "road.txt", "road"}, "", "", DRWTEXT_BINARY);
  ASSERT_EQ(made.code, 0) << made.err;
  RunResult out = runFelsway({"-dwgout", "-acad2000", dir / "r.dwg", dir / "road.txt", cfg}, "", dir.path(),
                             FELSWAY_PC6_BINARY);
  ASSERT_EQ(out.code, 0) << out.out;
  for (const std::string& program : {std::string(FELSWAY_BINARY), std::string(FELSWAY_PC6_BINARY)}) {
    SCOPED_TRACE(program);
    RunResult in = runFelsway({"-dwgin", "-plus", dir / "r.dwg", dir / "r.aql", cfg}, "", dir.path(), program);
    ASSERT_EQ(in.code, 0) << in.out;
    const std::string aql = readFile(dir / "r.aql");
    const Script script(aql);
    std::vector<std::string> names;
    for (const Element* g : script.ofKind("group")) {
      ASSERT_EQ(g->members.size(), 1u) << g->name << "\n" << aql;
      EXPECT_EQ(script.elements[static_cast<size_t>(g->members[0])].kind, "line") << g->name;
      names.push_back(g->name.rfind("*U", 0) == 0 ? std::string() : g->name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"", "Gruppe mit einem sehr langen Namen A",
                                               "Gruppe mit einem sehr langen Namen B", "Tavolo 1", "Tavolo 1_2",
                                               "Welle_links_"}))
        << aql;
    // The name statements name the named groups only, never an anonymous block.
    EXPECT_NE(aql.find("name (E"), std::string::npos) << aql;
    EXPECT_FALSE(std::regex_search(aql, std::regex(R"re(name \(E\d+, "\*)re"))) << aql;
  }
  unsetenv("WENDRA_TEMP");
}
// The full ellipses of drwtext's plain drawing (one turned) through DXF R12, a release without ELLIPSE,
// written by felsway and by felsway_pc6: the polylines they leave as, read back by the own R12 reader
// as lines, run within 0.001 mm of the ellipse, ends and middles alike, all the way round.
TEST(KitRoadRoundTrip, R12EllipsesLeaveWithinAMicronFromBothWriters) {
  TempDir dir;
  setenv("WENDRA_TEMP", (dir / "exchange").c_str(), 1);
  const std::string cfg = writeConfig(dir, "TR_UNIT mm\n");
  RunResult made = runFelsway({dir / "plain.txt"}, "", "", DRWTEXT_BINARY);
  ASSERT_EQ(made.code, 0) << made.err;
  const struct {
    double cx, cy, a, b, turn;
  } ellipses[] = {{300, 150, 40, 20, 0}, {300, 60, 30, 12, 0.588002603548}};
  for (const std::string& program : {std::string(FELSWAY_BINARY), std::string(FELSWAY_PC6_BINARY)}) {
    SCOPED_TRACE(program);
    RunResult out = runFelsway({"-drw2dxf", "-acad12", dir / "r12.dxf", dir / "plain.txt", cfg}, "", dir.path(), program);
    ASSERT_EQ(out.code, 0) << out.out;
    RunResult in = runFelsway({"-dxf12in", dir / "r12.dxf", dir / "r12.aql", cfg}, "", dir.path());
    ASSERT_EQ(in.code, 0) << in.out;
    const Script script(readFile(dir / "r12.aql"));
    for (const auto& e : ellipses) {
      auto at = [&](double t) {
        const double x = e.a * std::cos(t), y = e.b * std::sin(t);
        return XY{e.cx + x * std::cos(e.turn) - y * std::sin(e.turn), e.cy + x * std::sin(e.turn) + y * std::cos(e.turn)};
      };
      constexpr int kSamples = 4000;
      std::vector<XY> curve;
      for (int k = 0; k < kSamples; ++k) curve.push_back(at(2 * M_PI * k / kSamples));
      // The distance to the ellipse: the nearest sample, then its parameter refined around it.
      auto off = [&](XY p) {
        auto d = [&](double t) {
          const XY q = at(t);
          return std::hypot(p.first - q.first, p.second - q.second);
        };
        int nearest = 0;
        for (int k = 1; k < kSamples; ++k)
          if (d(2 * M_PI * k / kSamples) < d(2 * M_PI * nearest / kSamples)) nearest = k;
        double lo = 2 * M_PI * (nearest - 1) / kSamples, hi = 2 * M_PI * (nearest + 1) / kSamples;
        for (int i = 0; i < 100; ++i) {
          const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
          (d(m1) < d(m2) ? hi : lo) = d(m1) < d(m2) ? m2 : m1;
        }
        return d((lo + hi) / 2);
      };
      double worst = 0;
      int lines = 0;
      std::vector<std::vector<XY>> pieces;
      for (const Element* l : script.ofKind("line")) {
        if (off(l->points[0]) > 0.1 || off(l->points[1]) > 0.1) continue;
        ++lines;
        pieces.push_back(l->points);
        const XY middle{(l->points[0].first + l->points[1].first) / 2, (l->points[0].second + l->points[1].second) / 2};
        worst = std::max({worst, off(l->points[0]), off(l->points[1]), off(middle)});
      }
      EXPECT_GT(lines, 20) << e.a;
      EXPECT_LT(worst, 0.001) << e.a << ": " << lines << " lines";
      EXPECT_LT(farthest(curve, pieces), 0.001) << e.a;
    }
  }
  unsetenv("WENDRA_TEMP");
}
// The area drawing through the kit road's DXF R12, a release without HATCH: the solid hatch and both
// filled planes leave filled, as SOLIDs in their fill colours that cover each area once (1200 and
// twice 900 mm²), not as the solid hatch's lines 0.5 apart or bare outlines; the line hatches keep
// their lines.
TEST(KitRoadRoundTrip, R12FillsLeaveAsSolids) {
  TempDir dir;
  setenv("WENDRA_TEMP", (dir / "exchange").c_str(), 1);
  const std::string cfg = writeConfig(dir);
  RunResult made = runFelsway({dir / "areas.txt", "areas"}, "", "", DRWTEXT_BINARY);
  ASSERT_EQ(made.code, 0) << made.err;
  RunResult out = runFelsway({"-drw2dxf", "-acad12", dir / "r12.dxf", dir / "areas.txt", cfg}, "", dir.path());
  ASSERT_EQ(out.code, 0) << out.out;
  // The file's entities as their groups.
  struct Entity {
    std::string type;
    std::map<int, std::vector<std::string>> groups;
    double at(int code) const { return groups.count(code) ? std::stod(groups.at(code).front()) : 0; }
  };
  std::vector<Entity> entities;
  {
    std::istringstream in(readFile(dir / "r12.dxf"));
    for (std::string code, value; std::getline(in, code) && std::getline(in, value);) {
      if (!value.empty() && value.back() == '\r') value.pop_back();
      const int c = std::stoi(code);
      if (c == 0) entities.push_back({value, {}});
      else if (!entities.empty()) entities.back().groups[c].push_back(value);
    }
  }
  // Each area: its box, the fill colour its SOLIDs carry (a fill colour 0 leaves as 7).
  const struct {
    double x0, y0, x1, y1;
    int colour;
  } areas[] = {{200, 0, 240, 30, 5}, {200, 100, 230, 130, 7}, {250, 100, 280, 130, 3}};
  for (const auto& a : areas) {
    SCOPED_TRACE(std::to_string(a.x0) + " " + std::to_string(a.y0));
    double covered = 0;
    int solids = 0;
    for (const Entity& e : entities) {
      if (e.type != "SOLID") continue;
      const XY q[4] = {{e.at(10), e.at(20)}, {e.at(11), e.at(21)}, {e.at(13), e.at(23)}, {e.at(12), e.at(22)}};
      bool inside = true;
      for (const XY& p : q)
        inside = inside && p.first >= a.x0 - 1e-6 && p.first <= a.x1 + 1e-6 && p.second >= a.y0 - 1e-6 && p.second <= a.y1 + 1e-6;
      if (!inside) continue;
      ++solids;
      double twice = 0;
      for (int i = 0; i < 4; ++i) twice += q[i].first * q[(i + 1) % 4].second - q[(i + 1) % 4].first * q[i].second;
      covered += std::fabs(twice) / 2;
      EXPECT_EQ(static_cast<int>(e.at(62)), a.colour);
    }
    EXPECT_GE(solids, 1);
    EXPECT_NEAR(covered, (a.x1 - a.x0) * (a.y1 - a.y0), 1e-6);
    // No line runs through the area's inside.
    for (const Entity& e : entities) {
      if (e.type != "LINE") continue;
      const double mx = (e.at(10) + e.at(11)) / 2, my = (e.at(20) + e.at(21)) / 2;
      EXPECT_FALSE(mx > a.x0 + 1e-6 && mx < a.x1 - 1e-6 && my > a.y0 + 1e-6 && my < a.y1 - 1e-6)
          << "a line through (" << mx << ", " << my << ")";
    }
  }
  // The crossed hatch keeps its lines.
  int crossing = 0;
  for (const Entity& e : entities)
    crossing += e.type == "LINE" && (e.at(10) + e.at(11)) / 2 > 100 && (e.at(10) + e.at(11)) / 2 < 160 &&
                (e.at(20) + e.at(21)) / 2 > 0 && (e.at(20) + e.at(21)) / 2 < 40;
  EXPECT_GT(crossing, 20);
  unsetenv("WENDRA_TEMP");
}
#endif

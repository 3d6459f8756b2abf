// felsway/src/kit_road/dwg_in_geometry.cpp - DwgIn: lines, arcs, bulge segments, light-weight polylines and hatches with their loops.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <cstring>

#include "driver/config.h"
#include "entity/igs_hatch_loop.h"
#include "entity/igs_params.h"
#include "kit_road/dwg_graph_attr.h"
#include "kit_road/dwg_in_impl.h"

using namespace dwg_in;

namespace {

constexpr double kCentreTolerance = 0.00001;
constexpr double kDegree = 0.0174532925;

struct HatchPattern {
  const char* name;
  double degrees, dx, dy;
};

const HatchPattern kPatterns[] = {
    {"ANGLE", 0, 0, 0.275},          {"ANSI31", 45, 0, 0.125},        {"ANSI32", 45, 0, 0.375},
    {"ANSI33", 45, 0, 0.25},         {"ANSI34", 45, 0, 0.75},         {"ANSI35", 45, 0, 0.25},
    {"ANSI36", 45, 0.21875, 0.125},  {"ANSI37", 45, 0, 0.125},        {"ANSI38", 45, 0, 0.125},
    {"AR-B816", 0, 0, 8},            {"AR-B816C", 0, 8, 8},           {"AR-B88", 0, 0, 8},
    {"AR-BRELM", 0, 0, 5.334},       {"AR-BRSTD", 0, 0, 2.667},       {"AR-CONC", 50, 4.12975034, -5.89789472},
    {"AR-HBONE", 45, 4, 4},          {"AR-PARQ1", 90, 12, 12},        {"AR-RROOF", 0, 2.2, 1},
    {"AR-RSHKE", 0, 25.5, 12},       {"AR-SAND", 37.5, 1.123, 1.567}, {"BOX", 90, 0, 1},
    {"BRASS", 0, 0, 0.25},           {"BRICK", 0, 0, 0.25},           {"BRSTONE", 0, 0, 0.33},
    {"CLAY", 0, 0, 0.1875},          {"CORK", 135, 0, 0.125},         {"CROSS", 0, 0.25, 0.25},
    {"DASH", 0, 0.125, 0.125},       {"DOLMIT", 0, 0, 0.25},          {"DOTS", 0, 0.03125, 0.0625},
    {"EARTH", 0, 0.25, 0.25},        {"ESCHER", 60, -0.6, 1.039230484}, {"FLEX", 0, 0, 0.25},
    {"GRASS", 90, 0.707106781, 0.707106781}, {"GRATE", 0, 0, 0.03125}, {"HEX", 0, 0, 0.216506351},
    {"HONEY", 0, 0.1875, 0.108253175}, {"HOUND", 0, 0.25, 0.0625},    {"INSUL", 0, 0, 0.375},
    {"ACAD_ISO02W100", 0, 0, 5},     {"ACAD_ISO03W100", 0, 0, 5},     {"ACAD_ISO04W100", 0, 0.5, 24},
    {"ACAD_ISO05W100", 0, 24, -3},   {"ACAD_ISO06W100", 0, 24, -3},   {"ACAD_ISO07W100", 0, 0.5, -3},
    {"ACAD_ISO08W100", 0, 24, -3},   {"ACAD_ISO09W100", 0, 24, -3},   {"ACAD_ISO10W100", 0, 12, -3},
    {"ACAD_ISO11W100", 0, 0.5, -12}, {"ACAD_ISO12W100", 0, 12, -3},   {"ACAD_ISO13W100", 0, 12, -3},
    {"ACAD_ISO14W100", 0, 12, -3},   {"ACAD_ISO15W100", 0, 12, -3},   {"LINE", 0, 0, 0.125},
    {"MUDST", 0, 0.25, 0.25},        {"NET", 0, 0, 0.125},            {"NET3", 0, 0, 0.125},
    {"PLAST", 0, 0, 0.25},           {"PLASTI", 0, 0, 0.25},          {"SACNCR", 45, 0, 0.09375},
    {"SQUARE", 0, 0, 0.125},         {"STARS", 0, 0, 0.216506351},    {"STEEL", 45, 0, 0.125},
    {"SWAMP", 0, 0.5, 0.866025403},  {"TRANS", 0, 0, 0.25},           {"TRIANG", 60, 0.1875, 0.324759526},
    {"ZIGZAG", 0, 0.125, 0.125},
};

bool within(double v) { return std::fabs(v) <= ALLG_SYST_EPSL; }

// The bulge of a vertex as seen from above: planes whose normal points down turn the other way.
double seenBulge(double bulge, const kit::Vector3& normal) { return normal.z < 0 ? -bulge : bulge; }

// The entries one loop takes after its composite curve (the edges or the polyline segments).
int loopEntries(const kit::HatchLoop& l) {
  if (l.isPolyline()) {
    const int n = static_cast<int>(l.vertices.size());
    return (n > 0 ? n - 1 : 0) + (l.closed && n > 0 ? 1 : 0);
  }
  int k = 0;
  for (const kit::HatchEdge& e : l.edges) {
    if (e.kind == kit::HatchEdge::SplineEdge) {
      const int pts = static_cast<int>(spline_edge_path(e).size());
      k += pts > 1 ? pts - 1 : 0;
    } else {
      ++k;
    }
  }
  return k;
}

}  // namespace

double DwgIn::directionAngle(double x, double y) {
  if (x == 0) return y > 0 ? M_PI / 2 : 3 * M_PI / 2;
  if (y == 0) return x > 0 ? 0 : M_PI;
  if (x > 0 && y > 0) return std::atan(y / x);
  if (x < 0 && y > 0) return M_PI - std::atan(y / -x);
  if (x < 0 && y < 0) return std::atan(y / x) + M_PI;
  return 2 * M_PI - std::atan(-y / x);
}

double DwgIn::chordDirection(const Vector3d& a, const Vector3d& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  if (dx == 0) return dy > 0 ? M_PI / 2 : dy < 0 ? -M_PI / 2 : 0;
  return std::atan2(dy, dx);
}

int DwgIn::arcCentresFromChord(const Vector3d& a, const Vector3d& b, Vector3d& c1, Vector3d& c2, double r, double d) {
  const double e = kCentreTolerance;
  if (d < e || r < e || d > 2 * r + e) return 0;
  const double f = d * d / (2 * r * d);
  const double h = chordDirection(a, b);
  if (std::fabs(std::fabs(f) - 1) < e) {
    const double w = h + std::acos(f / std::fabs(f));
    c1 = Vector3d(a.x + r * std::cos(w), a.y + r * std::sin(w), 0);
    return 1;
  }
  if (f > 1) return 0;
  const double g = std::acos(f);
  c1 = Vector3d(a.x + r * std::cos(h + g), a.y + r * std::sin(h + g), 0);
  c2 = Vector3d(a.x + r * std::cos(h - g), a.y + r * std::sin(h - g), 0);
  return 2;
}

int DwgIn::createLine(int pass, IgsEntity* entry, const kit::Entity& e, double sx, double sy, double ex, double ey,
                      const IgsStatus& status) {
  if (pass == kDwgCount || !entry) return 1;
  if (auto* r = make_record<IgsLine>(*entry, 110, 0)) {
    r->line.start = Vector3d(sx, sy, 0);
    r->line.end = Vector3d(ex, ey, 0);
    fill_attributes(r->attributes, e, status);
  }
  return 1;
}

int DwgIn::createArc(int pass, IgsEntity* entry, const kit::Entity& e, double cx, double cy, double sx, double sy,
                     double ex, double ey, double, const IgsStatus& status) {
  if (pass == kDwgCount || !entry) return 1;
  if (auto* r = make_record<IgsCircularArc>(*entry, 100, 0)) {
    r->arc.centre = Vector3d(cx, cy, 0);
    r->arc.start = Vector3d(sx, sy, 0);
    r->arc.end = Vector3d(ex, ey, 0);
    fill_attributes(r->attributes, e, status);
  }
  return 1;
}

int DwgIn::createConicFromEdge(int pass, IgsEntity* entry, const kit::Entity& e, const ConicGeometry& edge,
                               const IgsStatus& status) {
  if (pass == kDwgCount || !entry) return 1;
  if (auto* r = make_record<IgsConicArc>(*entry, 104, 1)) {
    r->conic.copyFrom(edge);
    r->start = edge.start;
    r->end = edge.end;
    fill_attributes(r->attributes, e, status);
  }
  return 1;
}

void DwgIn::createBulgeSegment(IgsEntity* entry, const kit::Entity& e, const Vector3d& p0, double b0,
                               const Vector3d& p1, double, double theta, const IgsStatus& status) {
  if (!entry) return;
  if (within(theta)) {
    createLine(kDwgFill, entry, e, p0.x, p0.y, p1.x, p1.y, status);
    return;
  }
  Vector3d a = p0, b = p1;
  double t = theta;
  if (b0 < 0) a = p1, b = p0, t = -theta;
  const double c = std::hypot(a.x - b.x, a.y - b.y);
  const double r = within(t - M_PI) ? c / 2 : std::fabs(std::sin((M_PI - std::fabs(theta)) / 2) * c / std::sin(theta));
  Vector3d c1, c2;
  const int found = arcCentresFromChord(a, b, c1, c2, r, c);
  if (found == 0) {
    createLine(kDwgFill, entry, e, p0.x, p0.y, p1.x, p1.y, status);
    return;
  }
  Vector3d centre = c1;
  if (found == 2) {
    double sweep = directionAngle(c1.x - b.x, c1.y - b.y) - directionAngle(c1.x - a.x, c1.y - a.y);
    if (sweep < 0) sweep += 2 * M_PI;
    if (!within(sweep - t)) centre = c2;
  }
  createArc(kDwgFill, entry, e, centre.x, centre.y, a.x, a.y, b.x, b.y, r, status);
}

int DwgIn::convertPolyline(int pass, IgsEntity* table, const kit::LwPolyline& p, int first, int father,
                           const IgsStatus& status) {
  const int n = static_cast<int>(p.points.size());
  // An empty polyline counts nothing (not minus one).
  const int segments = (n > 0 ? n - 1 : 0) + (p.closed && n > 0 ? 1 : 0);
  if (pass == kDwgCount) return segments;
  bool bulged = false;
  for (double b : p.bulges) bulged = bulged || b != 0;
  auto bulgeAt = [&](int i) { return bulged ? seenBulge(p.bulgeAt(static_cast<size_t>(i)), p.normal) : 0.0; };
  auto point = [&](int i) {
    kit::Point3 w = p.pointWcs(static_cast<size_t>(i));
    return Vector3d(w.x, w.y, 0);
  };
  int written = 0;
  auto segment = [&](int from, int to) {
    const int index = first + written;
    const double b = bulgeAt(from);
    createBulgeSegment(entry_at(table, index), p, point(from), b, point(to), bulgeAt(to), 4 * std::atan(b), status);
    if (written > 0) linkToParent(pass, table, father, index);
    ++written;
  };
  for (int i = 1; i < n; ++i) segment(i - 1, i);
  if (p.closed && n > 0) segment(n - 1, 0);
  return written;
}

int DwgIn::convertHatch(int pass, IgsEntity* table, const kit::Hatch& h, int first, int, const IgsStatus& status) {
  if (h.loops.empty()) return 0;
  int counted = 1;
  for (const kit::HatchLoop& l : h.loops) counted += 1 + loopEntries(l);
  if (pass == kDwgCount) return counted;

  IgsEntity* areaEntry = entry_at(table, first);
  if (auto* area = areaEntry ? make_record<IgsSectionedArea>(*areaEntry, 230, 0) : nullptr) {
    area->passPoint = Vector3d(0, 0, 0);
    fill_attributes(area->attributes, h, status);
    if (h.solidFill) {
      area->patternCode = 0;
      area->distance = 2.0;
      area->angle = 45.0;
      dwg_graph_attr().getFillColor(h, area->attributes);
      if (const kit::XdataGroup* x = h.xdataOf(kDwgPlaneApplication))
        area->filledPlane = !x->items.empty() && x->items[0].text() && *x->items[0].text() == kDwgPlaneMark;
    } else {
      area->patternCode = h.crossedLines() ? 16 : 1;
      const HatchPattern* pattern = nullptr;
      for (const HatchPattern& p : kPatterns)
        if (h.patternName == p.name) {
          pattern = &p;
          break;
        }
      const double s = pattern ? std::hypot(pattern->dx, pattern->dy) : 0.0;
      double lineAngle = 0, lineSpacing = 0;
      if (h.firstLineFamily(lineAngle, lineSpacing)) {
        // The definition lines hold the pattern as drawn, in the file's own pattern units.
        area->distance = lineSpacing;
        area->angle = lineAngle;
      } else if (within(s)) {
        area->distance = h.patternScale;
        area->angle = h.patternAngle;
      } else {
        area->distance = h.patternScale * s;
        area->angle = h.patternAngle + pattern->degrees * kDegree;
      }
    }
  }
  int written = 1;
  // The loops exist only as parts of the hatch.
  IgsStatus part = status;
  part.subordinate = static_cast<unsigned char>(part.subordinate | 1);
  HatchLoopCollector collector;
  for (const kit::HatchLoop& l : h.loops) {
    const int curve = first + written++;
    if (IgsEntity* c = entry_at(table, curve)) {
      if (auto* r = make_record<IgsCompositeCurve>(*c, 102, 0)) fill_attributes(r->attributes, h, part);
      link_coded(table, first, curve, -1, false);
    }
    auto son = [&]() {
      const int index = first + written++;
      link_coded(table, curve, index, -1, false);
      return entry_at(table, index);
    };
    if (l.isPolyline()) {
      const int n = static_cast<int>(l.vertices.size());
      auto at = [&](int i) { return Vector3d(l.vertices[static_cast<size_t>(i)].x, l.vertices[static_cast<size_t>(i)].y, 0); };
      auto bulge = [&](int i) { return static_cast<size_t>(i) < l.bulges.size() ? l.bulges[static_cast<size_t>(i)] : 0.0; };
      for (int k = 1; k < n; ++k)
        createBulgeSegment(son(), h, at(k - 1), bulge(k - 1), at(k), bulge(k), 4 * std::atan(bulge(k - 1)), part);
      if (l.closed && n > 0)
        createBulgeSegment(son(), h, at(n - 1), bulge(n - 1), at(0), bulge(0), 4 * std::atan(bulge(n - 1)), part);
      continue;
    }
    collector.clear();
    for (const kit::HatchEdge& e : l.edges) {
      switch (e.kind) {
        case kit::HatchEdge::LineEdge:
          collector.addLine(Vector3d(e.start.x, e.start.y, 0), Vector3d(e.end.x, e.end.y, 0));
          break;
        case kit::HatchEdge::ArcEdge: {
          const kit::Point2 s = e.startPoint(), t = e.endPoint();
          const Vector3d c(e.center.x, e.center.y, 0);
          // Stored counter-clockwise: a clockwise arc runs from its end to its start.
          const kit::Point2 from = e.ccw ? s : t, to = e.ccw ? t : s;
          double a1 = directionAngle(from.x - c.x, from.y - c.y), a2 = directionAngle(to.x - c.x, to.y - c.y);
          const bool full = std::fabs(std::fabs(e.endAngle - e.startAngle) - 2 * M_PI) < 1e-9;
          if (full) a2 = a1;
          collector.addArc(c, e.radius, a1, a2, 1);
          break;
        }
        case kit::HatchEdge::EllipseEdge: {
          // Clockwise edges carry their parameters negated.
          const double t1 = e.ccw ? e.startAngle : -e.startAngle, t2 = e.ccw ? e.endAngle : -e.endAngle;
          collector.addEllipticalArc(Vector3d(e.center.x, e.center.y, 0), Vector3d(e.majorAxis.x, e.majorAxis.y, 0),
                                     e.ratio, t1, t2, e.ccw ? 1 : 0);
          break;
        }
        default: {
          // A spline edge as the lines between points on it.
          std::vector<kit::Point2> pts = spline_edge_path(e);
          for (size_t k = 1; k < pts.size(); ++k)
            collector.addLine(Vector3d(pts[k - 1].x, pts[k - 1].y, 0), Vector3d(pts[k].x, pts[k].y, 0));
          break;
        }
      }
    }
    collector.joinEdges(ALLG_SYST_EPSL);
    for (int k = 0; k < collector.count(); ++k) {
      const HatchLoopEdge& g = collector.edge(k);
      IgsEntity* entry = son();
      if (g.kind == HatchLoopEdge::Line)
        createLine(kDwgFill, entry, h, g.line.start.x, g.line.start.y, g.line.end.x, g.line.end.y, part);
      else if (g.kind == HatchLoopEdge::Arc)
        createArc(kDwgFill, entry, h, g.arc.centre.x, g.arc.centre.y, g.arc.start.x, g.arc.start.y, g.arc.end.x,
                  g.arc.end.y, g.radius, part);
      else
        createConicFromEdge(kDwgFill, entry, h, g.conic, part);
    }
  }
  return written;
}

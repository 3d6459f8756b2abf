// felsway/src/kit_road/dwg_out_composite.cpp - DwgOut for dimensions (text and geometry), leaders and their arrow solids, hatches and boundary loops.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "classlib/oxu_msg.h"
#include "driver/config.h"
#include "entity/angular_legs.h"
#include "entity/igs_params.h"
#include "kit/kit_files.h"
#include "kit/kit_text.h"
#include "kit_road/dwg_base.h"
#include "kit_road/dwg_graph_attr.h"
#include "kit_road/dwg_out.h"
#include "kit_road/dwg_out_impl.h"

namespace {

bool startsWith(const char* s, const char* p) { return std::strncmp(s, p, std::strlen(p)) == 0; }

std::string heightFactor(double f) {
  char b[64];
  snprintf(b, sizeof b, "%f;", f);
  return b;
}

// The value text differs from the measured value as the record rounds it.
bool valueDiffers(const DimensionText& t) {
  const char* v = t.valueText.c_str();
  if (!*v) return false;
  // The kit's dimension styles give the value with a decimal point: a value with a comma is its own text.
  if (std::strchr(v, ',')) return true;
  char* end = nullptr;
  std::string number = v;
  for (char& c : number)
    if (c == ',') c = '.';
  double x = strtod(number.c_str(), &end);
  if (end == number.c_str() || *end != 0) return true;
  int d = t.decimals >= 0 ? t.decimals : 0;
  double scale = std::pow(10.0, d);
  double rounded = std::round(t.measuredValue * scale) / scale;
  return std::fabs(x - rounded) > 0.5 / scale;
}

// The measured value rounded to the text's decimals (none when they are not known).
std::string measuredText(const DimensionText& t) {
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", t.decimals > 0 ? t.decimals : 0, t.measuredValue);
  return b;
}

kit::Point3 xy(const Vector3d& p) { return kit::Point3(p.x, p.y, 0); }

bool coincide(const Vector3d& a, const Vector3d& b) {
  return std::fabs(a.x - b.x) < ALLG_SYST_EPSL && std::fabs(a.y - b.y) < ALLG_SYST_EPSL;
}

// The point on the dimension arc between the two directions from the vertex. A record without
// a radius puts its arc through the text.
kit::Point3 arcPoint(const AngularDimensionData& g, const Vector3d& text) {
  const Vector3d& p0 = g.vertex;
  // Records without arc points (the dimension model fills only three, or leaves both at the
  // origin) take the legs.
  const bool unset = coincide(g.arcPoint, p0) || coincide(g.furtherPoint, p0) || coincide(g.arcPoint, g.furtherPoint);
  const Vector3d& p3 = unset ? g.firstPoint : g.arcPoint;
  const Vector3d& p4 = unset ? g.secondPoint : g.furtherPoint;
  double a3 = DwgBase::angleOf(p3.y - p0.y, p3.x - p0.x);
  double a4 = DwgBase::angleOf(p4.y - p0.y, p4.x - p0.x);
  double m = a3 + (a4 - a3) / 2;
  double r = g.radius > ALLG_SYST_EPSL ? g.radius : p0.distanceXY(text);
  return kit::Point3(p0.x + r * std::cos(m), p0.y + r * std::sin(m), 0);
}

}  // namespace

bool DwgOut::dimensionText(DimensionText& t, std::string& out) {
  out.clear();
  const char* v = t.valueText.c_str();
  if (!t.prefix.empty()) out += t.prefix.c_str();
  const std::string symbol = t.symbol.c_str();
  const unsigned char first = static_cast<unsigned char>(v[0]);
  if (symbol == "diam") {
    if (first == 0x1D || first == 0xD8 || first == 0xF8 || startsWith(v, "%%c")) t.symbol.set("");
    else out += "%%c";
  } else if (symbol == "square") {
    if (first == 0x18 || first == 0xE0) t.symbol.set("");
    else out += '\xE0';
  } else if (symbol == "almost") {
    if (first == 0x19 || first == '~') t.symbol.set("");
    else out += "~";
  }
  std::string kind = t.measureKind.c_str();
  if (kind == "meas_raw") {
    if (first == '[') t.measureKind.set(""), kind.clear();
    else out += "[";
  } else if (kind == "meas_aux") {
    if (first == '(') t.measureKind.set(""), kind.clear();
    else out += "(";
  }
  // A DXF file gives the measured value as "<>" and its style's decimals; a DWG file holds the
  // value's text itself, which a reader shows as it stands even when it takes no dimension style.
  std::string V = valueDiffers(t) ? std::string(v) : std::string("<>");
  if (dwg_written_format() == 0 && V == "<>") V = *v ? std::string(v) : measuredText(t);
  const bool fresh = dwg_written_version() >= 19;
  const bool symmetric = !t.symmetricTolerance.empty();
  const bool deviations = !t.upperDeviation.empty() || !t.lowerDeviation.empty();
  const bool fit = !t.fitCode.empty();
  if (!symmetric && !deviations && !fit) {
    out += V;
  } else if (symmetric) {
    if (fresh) out += "\\A1;" + V + "\\H" + heightFactor(t.symmetricHeight) + "%%p" + t.symmetricTolerance.c_str();
    else out += V + "%%p" + t.symmetricTolerance.c_str();
  } else if (deviations) {
    if (fresh)
      out += "\\A1;" + V + "\\H" + heightFactor(t.deviationHeight) + "\\S" + t.upperDeviation.c_str() + "^" +
             t.lowerDeviation.c_str();
    else out += V + " " + t.upperDeviation.c_str() + "/" + t.lowerDeviation.c_str();
  } else {
    if (fresh) out += V + "\\H" + heightFactor(t.fitHeight) + t.fitCode.c_str();
    else out += V + t.fitCode.c_str();
  }
  if (!t.suffix.empty()) out += t.suffix.c_str();
  for (char& c : out) c = dwg_out_sign(c);
  if (kind == "meas_raw") out += "]";
  else if (kind == "meas_aux") out += ")";
  if (out.size() > 255) {
    out.resize(255);
    return false;
  }
  return true;
}

int DwgOut::createDimension(IgsDimension& d, kit::Id block) {
  DwgOutState& s = dwg_out_state();
  if (s.dimensionAsBlock == 1) {
    IgsGroup g;
    g.attributes.copyFrom(&d.attributes);
    int r = insertBlock(g, block);
    return r == 0 ? -88 : -1;
  }
  if (s.dimensionAsBlock != 0) return -99;
  if (!s.db) return -1;
  std::string text;
  if (!dimensionText(d.text, text)) {
    oxu_msg_stream() << oxu_msg_text("DwgOut::createDimension_1", "Dimension text cut to 255 characters: ") << text;
    oxu_msg_emit(1);
  }
  std::unique_ptr<kit::Dimension> dim;
  switch (dwg_dimension_kind(d)) {
    case 1: {
      const LinearDimensionData* g = d.kindData.as<LinearDimensionData>();
      if (!g) return -1;
      auto r = std::make_unique<kit::RotatedDimension>();
      r->xLine1Point = xy(g->firstPoint);
      r->xLine2Point = xy(g->secondPoint);
      r->dimLinePoint = xy(g->linePoint);
      double rot = g->angle * M_PI / 180.0;
      if (rot > M_PI / 2 && rot < 3 * M_PI / 2) rot -= M_PI;
      r->rotation = rot;
      dim = std::move(r);
      break;
    }
    case 2: {
      const DiameterDimensionData* g = d.kindData.as<DiameterDimensionData>();
      if (!g) return -1;
      auto r = std::make_unique<kit::DiametricDimension>();
      r->chordPoint = xy(g->firstEnd);
      r->farChordPoint = xy(g->secondEnd);
      dim = std::move(r);
      break;
    }
    case 3: {
      const RadiusDimensionData* g = d.kindData.as<RadiusDimensionData>();
      if (!g) return -1;
      auto r = std::make_unique<kit::RadialDimension>();
      r->chordPoint = xy(g->arcPoint);
      r->center = xy(g->centre);
      dim = std::move(r);
      break;
    }
    case 4: {
      const AngularDimensionData* g = d.kindData.as<AngularDimensionData>();
      if (!g) return -1;
      // Readers keep a two-line angular dimension more often than a three-point one: the legs go
      // as two lines from the vertex. Readers that measure from the first leg counter-clockwise to
      // the second find the sector of the arc point so: the legs go in that order.
      const kit::Point3 arc = arcPoint(*g, d.text.textCentre);
      const bool swap = angular_legs_swapped(g->vertex, g->firstPoint, g->secondPoint, Vector3d(arc.x, arc.y, 0));
      const Vector3d& first = swap ? g->secondPoint : g->firstPoint;
      const Vector3d& second = swap ? g->firstPoint : g->secondPoint;
      // Legs on one line stay three-point.
      if (angular_legs_on_one_line(g->vertex, g->firstPoint, g->secondPoint)) {
        auto r = std::make_unique<kit::ThreePointAngularDimension>();
        r->xLine1Point = xy(first);
        r->xLine2Point = xy(second);
        r->center = xy(g->vertex);
        r->arcPoint = arc;
        dim = std::move(r);
        break;
      }
      auto r = std::make_unique<kit::TwoLineAngularDimension>();
      r->arcPoint = arc;
      r->xLine1Start = xy(g->vertex);
      r->xLine1End = xy(first);
      r->xLine2Start = xy(g->vertex);
      r->xLine2End = xy(second);
      dim = std::move(r);
      break;
    }
    case 5: {
      // No kit dimension measures an arc's length: its graphics go in as a reference to
      // the dimension's block, so that nothing of the drawing is lost.
      IgsGroup g;
      g.attributes.copyFrom(&d.attributes);
      return insertBlock(g, block) == 0 ? -88 : -1;
    }
    case 6: {
      const AngularDimensionData* g = d.kindData.as<AngularDimensionData>();
      if (!g) return -1;
      if (coincide(g->vertex, g->firstPoint) || coincide(g->vertex, g->secondPoint) ||
          coincide(g->firstPoint, g->secondPoint))
        return -1;
      auto r = std::make_unique<kit::TwoLineAngularDimension>();
      r->xLine1Start = xy(g->vertex);
      r->xLine1End = xy(g->firstPoint);
      r->xLine2Start = xy(g->vertex);
      r->xLine2End = xy(g->secondPoint);
      r->arcPoint = arcPoint(*g, d.text.textCentre);
      dim = std::move(r);
      break;
    }
    default:
      // Kinds 0 and 7 name no dimension the kit has.
      return -99;
  }
  dwg_graph_attr().setGraphAttr(d.attributes, *s.db, *dim, true, 2);
  dwg_graph_attr().setDimStyle(*dim, *s.db, d);
  (void)dim->setDimensionText(dwg_out_text(text));
  const Vector3d& at = d.text.textCentre;
  dim->textPosition = kit::Point3(at.x, at.y, 0);
  dim->useSetTextPosition = true;
  dim->setDimBlockId(block, true);
  return s.db->appendEntity(s.current, std::move(dim)) ? 0 : -1;
}

int DwgOut::createLeader(IgsLeader& l) {
  DwgOutState& s = dwg_out_state();
  if (s.leaderAsSolid == 1) return createArrowSolid(l) == 0 ? -88 : -1;
  if (s.leaderAsSolid != 0) return -99;
  auto e = std::make_unique<kit::Leader>();
  (void)e->appendVertex(kit::Point3(l.arrowPoint.x, l.arrowPoint.y, l.arrowPoint.z));
  for (int i = 0; i < l.segmentCount && l.segmentPoints; ++i)
    (void)e->appendVertex(kit::Point3(l.segmentPoints[i].x, l.segmentPoints[i].y, l.segmentPoints[i].z));
  if (e->vertices.size() < 2) return -1;
  return dwg_out_append(std::move(e), l.attributes, true, 0);
}

int DwgOut::createArrowSolid(IgsLeader& l) {
  std::vector<Vector3d> p;
  p.push_back(l.arrowPoint);
  for (int i = 0; i < l.segmentCount && l.segmentPoints; ++i) p.push_back(l.segmentPoints[i]);
  if (p.size() <= 2) return -1;
  auto e = std::make_unique<kit::Solid>();
  auto corner = [&](int i, const Vector3d& q) { (void)e->setPointAt(i, kit::Point3(q.x, q.y, q.z)); };
  corner(0, p[0]);
  corner(1, p[1]);
  corner(2, p[2]);
  corner(3, p[2]);
  if (p.size() >= 4) {
    // A quadrilateral: the file draws corners 0, 1, 3, 2, so point 4 goes to corner 2 and
    // point 3 to corner 3.
    corner(2, p[3]);
    corner(3, p[2]);
  }
  return dwg_out_append(std::move(e), l.attributes, true, 0);
}

int DwgOut::createHatch(IgsSectionedArea& area) {
  DwgOutState& s = dwg_out_state();
  if (s.hatchAsBlock == 1) {
    // The dispatcher places the block of its boundary; a solid area's loops are kept for its fill.
    s.solidFill = area.patternCode == 0;
    s.solidLoops.clear();
    if (s.solidFill) {
      s.solidAttributes = area.attributes;
      s.boundaryEnabled = 1;
      s.collecting = 0;
    }
    return -88;
  }
  if (s.hatchAsBlock != 0) return -99;
  if (!s.db) return -1;
  auto h = std::make_unique<kit::Hatch>();
  DwgGraphAttr& g = dwg_graph_attr();
  h->associative = false;
  h->pixelSize = 0;
  h->style = 0;
  if (area.patternCode != 0) {
    h->setDatabaseDefaults(*s.db);
    // The lines leave under the standard name of lines like them, turned and scaled, their own
    // definition kept: the names are those of the imperial pattern file, as the reading side takes them.
    double angle = std::fabs(area.angle) < ALLG_SYST_EPSL ? 0.0 : area.angle;
    (void)h->setLinePattern(angle, area.distance > 0 ? area.distance : 1.0, area.patternCode == 16);
    s.db->header.measurement = 0;
    g.setGraphAttr(area.attributes, *s.db, *h, true, 3);
  } else {
    h->setDatabaseDefaults(*s.db);
    (void)h->setPattern(kit::Hatch::Predefined, "SOLID");
    g.setGraphAttr(area.attributes, *s.db, *h, false, 4);
    g.setFillColor(area.attributes, *h);
    // A filled plane and a solid hatch are alike solid hatches: the plane carries its mark.
    if (area.filledPlane) {
      (void)s.db->registerApplication(kDwgPlaneApplication);
      kit::XdataItem mark;
      mark.value = std::string(kDwgPlaneMark);
      h->xdata().push_back({kDwgPlaneApplication, {mark}});
    }
  }
  kit::Result<kit::Id> id = s.db->appendEntity(s.current, std::move(h));
  if (!id) return -1;
  s.hatch = id.value();
  s.boundaryEnabled = 1;
  s.collecting = 0;
  return 0;
}

int DwgOut::beginBoundaryLoop(int) {
  DwgOutState& s = dwg_out_state();
  if (s.boundaryEnabled) {
    s.collecting = 1;
    s.edges.clear();
  }
  return 0;
}

int DwgOut::endBoundaryLoop() {
  DwgOutState& s = dwg_out_state();
  s.collecting = 0;
  if (s.boundaryEnabled && s.solidFill && !s.edges.empty()) {
    for (std::vector<kit::HatchEdge>& loop : kit::chain_edges(s.edges, 100 * ALLG_SYST_EPSL))
      s.solidLoops.push_back(std::move(loop));
  } else if (s.boundaryEnabled && !s.edges.empty()) {
    if (kit::Hatch* h = s.db ? s.db->get<kit::Hatch>(s.hatch) : nullptr)
      for (std::vector<kit::HatchEdge>& loop : kit::chain_edges(s.edges, 100 * ALLG_SYST_EPSL)) (void)h->appendLoop(0, std::move(loop));
  }
  s.edges.clear();
  return 0;
}

int DwgOut::endHatchBoundaries() {
  DwgOutState& s = dwg_out_state();
  if (s.solidFill) {
    // Filled by SOLIDs in the area's fill colour, inside the block of its boundary.
    std::vector<std::vector<kit::Point2>> polygons;
    for (const std::vector<kit::HatchEdge>& loop : s.solidLoops) polygons.push_back(dwg_out::loop_polygon(loop, 0.0005));
    for (const std::array<kit::Point2, 4>& q : dwg_out::fill_quads(polygons)) {
      auto e = std::make_unique<kit::Solid>();
      for (int i = 0; i < 4; ++i) (void)e->setPointAt(i, kit::Point3(q[static_cast<size_t>(i)].x, q[static_cast<size_t>(i)].y, 0));
      kit::Id id;
      if (dwg_out_append(std::move(e), s.solidAttributes, true, 0, &id) == 0 && s.db)
        if (kit::Solid* solid = s.db->get<kit::Solid>(id)) dwg_graph_attr().setFillColor(s.solidAttributes, *solid);
    }
    s.solidFill = false;
    s.solidLoops.clear();
  }
  // A hatch whose boundary gave no loop has nothing to fill: it goes, its boundary
  // elements stay in the drawing.
  if (s.boundaryEnabled && s.db)
    if (kit::Hatch* h = s.db->get<kit::Hatch>(s.hatch); h && h->loops.empty()) {
      h->erase();
      oxu_msg_stream() << oxu_msg_text("DwgOut::endHatchBoundaries_1", "Hatch without a closed boundary not written");
      oxu_msg_emit(1);
    }
  s.boundaryEnabled = 0;
  s.collecting = 0;
  s.hatch = kit::Id();
  return 0;
}

void DwgOut::prepareHiddenHatchLayer() {
  DwgOutState& s = dwg_out_state();
  if (!s.db) return;
  IgsAttributes none;
  std::string name = dwg_graph_attr().findStyleLayer(none, 5);
  kit::Id id = s.db->findRecord(s.db->layerTable(), kit::from_8bit(name));
  if (kit::LayerTableRecord* l = s.db->get<kit::LayerTableRecord>(id)) {
    l->off = false;
    l->frozen = false;
    l->locked = false;
  }
}

namespace dwg_out {

std::vector<kit::Point2> loop_polygon(const std::vector<kit::HatchEdge>& loop, double tolerance) {
  std::vector<kit::Point2> out;
  // Steps of a turn on a circle of radius r whose chords stay within the tolerance.
  auto steps = [&](double r, double span) {
    if (!(r > tolerance)) return 1;
    const double step = 2 * std::acos(1 - tolerance / r);
    return std::clamp(static_cast<int>(std::ceil(std::fabs(span) / step)), 1, 100000);
  };
  for (const kit::HatchEdge& e : loop) {
    switch (e.kind) {
      case kit::HatchEdge::LineEdge: out.push_back(e.start); break;
      case kit::HatchEdge::ArcEdge:
      case kit::HatchEdge::EllipseEdge: {
        double a = e.ccw ? e.startAngle : -e.startAngle, b = e.ccw ? e.endAngle : -e.endAngle;
        if (e.ccw ? b < a : b > a) b += e.ccw ? kDwgFullTurn : -kDwgFullTurn;
        const bool arc = e.kind == kit::HatchEdge::ArcEdge;
        const double r = arc ? e.radius : std::hypot(e.majorAxis.x, e.majorAxis.y);
        const int n = steps(r, b - a);
        for (int k = 0; k < n; ++k) {
          const double t = a + (b - a) * k / n;
          if (arc) {
            out.emplace_back(e.center.x + e.radius * std::cos(t), e.center.y + e.radius * std::sin(t));
          } else {
            const kit::Point2 minor(-e.majorAxis.y * e.ratio, e.majorAxis.x * e.ratio);
            out.emplace_back(e.center.x + e.majorAxis.x * std::cos(t) + minor.x * std::sin(t),
                             e.center.y + e.majorAxis.y * std::cos(t) + minor.y * std::sin(t));
          }
        }
        break;
      }
      default: {
        // Twice as many points along the curve until the points halfway lie within the
        // tolerance of the chords between them.
        int samples = std::max<int>(64, 64 * static_cast<int>(e.controlPoints.size() + e.fitPoints.size()));
        std::vector<kit::Point2> p = kit::spline_edge_points(e, samples);
        while (p.size() == static_cast<size_t>(samples) + 1 && samples < (1 << 20)) {
          std::vector<kit::Point2> finer = kit::spline_edge_points(e, 2 * samples);
          if (finer.size() != 2 * p.size() - 1) break;
          double worst = 0;
          for (size_t i = 0; i + 1 < p.size(); ++i) {
            const kit::Point2 a = p[i], b = p[i + 1], m = finer[2 * i + 1];
            const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
            const double d = len > 0 ? std::fabs((m.x - a.x) * dy - (m.y - a.y) * dx) / len : std::hypot(m.x - a.x, m.y - a.y);
            worst = std::max(worst, d);
          }
          if (worst <= tolerance) break;
          p = std::move(finer);
          samples *= 2;
        }
        if (!p.empty()) p.pop_back();  // the next edge starts there
        out.insert(out.end(), p.begin(), p.end());
      }
    }
  }
  return out;
}

std::vector<std::array<kit::Point2, 4>> fill_quads(const std::vector<std::vector<kit::Point2>>& polygons) {
  struct Edge {
    kit::Point2 a, b;  // a below b
  };
  std::vector<Edge> edges;
  std::vector<double> ys;
  for (const std::vector<kit::Point2>& p : polygons) {
    for (size_t i = 0; i < p.size(); ++i) {
      const kit::Point2 a = p[i], b = p[(i + 1) % p.size()];
      if (!std::isfinite(a.x) || !std::isfinite(a.y)) return {};
      ys.push_back(a.y);
      if (a.y != b.y) edges.push_back(a.y < b.y ? Edge{a, b} : Edge{b, a});
    }
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.a.y < r.a.y; });
  std::vector<std::array<kit::Point2, 4>> quads;
  std::vector<const Edge*> active;
  size_t next = 0;
  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    const double y0 = ys[k], y1 = ys[k + 1], ym = (y0 + y1) / 2;
    // The edges that span the strip: those begun at or below it that end at or above it.
    while (next < edges.size() && edges[next].a.y <= y0) active.push_back(&edges[next++]);
    active.erase(std::remove_if(active.begin(), active.end(), [&](const Edge* e) { return e->b.y <= y0; }),
                 active.end());
    struct Cut {
      double x0, x1, xm;
    };
    std::vector<Cut> cuts;
    for (const Edge* e : active) {
      auto at = [&](double y) { return e->a.x + (e->b.x - e->a.x) * (y - e->a.y) / (e->b.y - e->a.y); };
      cuts.push_back({at(y0), at(y1), at(ym)});
    }
    std::sort(cuts.begin(), cuts.end(), [](const Cut& l, const Cut& r) { return l.xm < r.xm; });
    for (size_t i = 0; i + 1 < cuts.size(); i += 2)
      quads.push_back({kit::Point2(cuts[i].x0, y0), kit::Point2(cuts[i + 1].x0, y0), kit::Point2(cuts[i].x1, y1),
                       kit::Point2(cuts[i + 1].x1, y1)});
  }
  return quads;
}

}  // namespace dwg_out

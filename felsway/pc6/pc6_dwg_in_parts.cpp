// felsway/pc6/pc6_dwg_in_parts.cpp - felsway_pc6's reading side: hatches with their pattern table and boundaries, dimensions with their style overrides, the attributes of read entities.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "driver/config.h"
#include "entity/igs_hatch_loop.h"
#include "entity/igs_name_list.h"
#include "entity/igs_params.h"
#include "entity/ldv_entity_table.h"
#include "kit/kit_entities.h"
#include "kit_road/dwg_graph_attr.h"
#include "pc6/pc6_dwg.h"
#include "pc6/pc6_dwg_in_impl.h"

namespace pc6 {

using namespace in;

namespace {

struct HatchPattern {
  const char* name;
  double angle, dx, dy;
};

// The first line family of the standard patterns (angles as stored, radians).
const HatchPattern kPatterns[] = {
    {"ANGLE", 0, 0, 0.275}, {"ANSI31", 0.7853981624999999, 0, 0.125}, {"ANSI32", 0.7853981624999999, 0, 0.375},
    {"ANSI33", 0.7853981624999999, 0, 0.25}, {"ANSI34", 0.7853981624999999, 0, 0.75},
    {"ANSI35", 0.7853981624999999, 0, 0.25}, {"ANSI36", 0.7853981624999999, 0.21875, 0.125},
    {"ANSI37", 0.7853981624999999, 0, 0.125}, {"ANSI38", 0.7853981624999999, 0, 0.125}, {"AR-B816", 0, 0, 8},
    {"AR-B816C", 0, 8, 8}, {"AR-B88", 0, 0, 8}, {"AR-BRELM", 0, 0, 5.334}, {"AR-BRSTD", 0, 0, 2.667},
    {"AR-CONC", 0.872664625, 4.12975034, -5.89789472}, {"AR-HBONE", 0.7853981624999999, 4, 4},
    {"AR-PARQ1", 1.5707963249999999, 12, 12}, {"AR-RROOF", 0, 2.2, 1}, {"AR-RSHKE", 0, 25.5, 12},
    {"AR-SAND", 0.6544984687500001, 1.123, 1.567}, {"BOX", 1.5707963249999999, 0, 1}, {"BRASS", 0, 0, 0.25},
    {"BRICK", 0, 0, 0.25}, {"BRSTONE", 0, 0, 0.33}, {"CLAY", 0, 0, 0.1875}, {"CORK", 2.3561944875000003, 0, 0.125},
    {"CROSS", 0, 0.25, 0.25}, {"DASH", 0, 0.125, 0.125}, {"DOLMIT", 0, 0, 0.25}, {"DOTS", 0, 0.03125, 0.0625},
    {"EARTH", 0, 0.25, 0.25}, {"ESCHER", 1.0471975500000001, -0.6, 1.039230484}, {"FLEX", 0, 0, 0.25},
    {"GRASS", 1.5707963249999999, 0.707106781, 0.707106781}, {"GRATE", 0, 0, 0.03125}, {"HEX", 0, 0, 0.216506351},
    {"HONEY", 0, 0.1875, 0.108253175}, {"HOUND", 0, 0.25, 0.0625}, {"INSUL", 0, 0, 0.375},
    {"ACAD_ISO02W100", 0, 0, 5}, {"ACAD_ISO03W100", 0, 0, 5}, {"ACAD_ISO04W100", 0, 0.5, 24},
    {"ACAD_ISO05W100", 0, 24, -3}, {"ACAD_ISO06W100", 0, 24, -3}, {"ACAD_ISO07W100", 0, 0.5, -3},
    {"ACAD_ISO08W100", 0, 24, -3}, {"ACAD_ISO09W100", 0, 24, -3}, {"ACAD_ISO10W100", 0, 12, -3},
    {"ACAD_ISO11W100", 0, 0.5, -12}, {"ACAD_ISO12W100", 0, 12, -3}, {"ACAD_ISO13W100", 0, 12, -3},
    {"ACAD_ISO14W100", 0, 12, -3}, {"ACAD_ISO15W100", 0, 12, -3}, {"LINE", 0, 0, 0.125}, {"MUDST", 0, 0.25, 0.25},
    {"NET", 0, 0, 0.125}, {"NET3", 0, 0, 0.125}, {"PLAST", 0, 0, 0.25}, {"PLASTI", 0, 0, 0.25},
    {"SACNCR", 0.7853981624999999, 0, 0.09375}, {"SQUARE", 0, 0, 0.125}, {"STARS", 0, 0, 0.216506351},
    {"STEEL", 0.7853981624999999, 0, 0.125}, {"SWAMP", 0, 0.5, 0.866025403}, {"TRANS", 0, 0, 0.25},
    {"TRIANG", 1.0471975500000001, 0.1875, 0.324759526}, {"ZIGZAG", 0, 0.125, 0.125},
};


bool same(const Vector3d& a, const Vector3d& b) {
  return std::fabs(a.x - b.x) < ALLG_SYST_EPSL && std::fabs(a.y - b.y) < ALLG_SYST_EPSL;
}

using dwg_in::make_record;

// One boundary element of a path: kind 1 line, 2 arc, 4 elliptic arc.
struct Element {
  int kind = 1;
  LineGeometry line;
  ArcGeometry arc;
  ConicGeometry conic;
  Element() = default;
  Element(const Element& o) : kind(o.kind), line(o.line) {
    arc.copyPoints(o.arc);
    conic.copyFrom(o.conic);
  }
};

// A path read from the hatch's stream.
struct Path {
  bool polyline = false;
  bool closed = false;
  std::vector<Vector3d> vertices;
  std::vector<double> bulges;
  std::vector<Element> elements;  // of an edge path, in the builder's order
};

bool readPaths(AdDataStream& st, int count, std::vector<Path>& out) {
  st.rewind();
  for (int p = 0; p < count; ++p) {
    Path path;
    long flags = 0, n = 0, sources = 0;
    if (!st.read32(flags)) return false;
    path.polyline = (flags & 2) != 0;
    if (path.polyline) {
      int bulged = 0, closed = 0;
      if (!st.read16(bulged) || !st.read16(closed) || !st.read32(n)) return false;
      path.closed = closed != 0;
      for (long k = 0; k < n; ++k) {
        double x = 0, y = 0, b = 0;
        if (!st.readDouble(x) || !st.readDouble(y) || (bulged && !st.readDouble(b))) return false;
        path.vertices.emplace_back(x, y, 0);
        path.bulges.push_back(b);
      }
    } else {
      if (!st.read32(n)) return false;
      HatchLoopCollector builder;
      for (long k = 0; k < n; ++k) {
        int type = 0;
        if (!st.read16(type)) return false;
        kit::HatchEdge e;
        e.kind = type;
        double v[7] = {};
        int ccw = 1;
        if (type == 1) {
          for (int i = 0; i < 4; ++i) st.readDouble(v[i]);
          builder.addLine(Vector3d(v[0], v[1], 0), Vector3d(v[2], v[3], 0));
        } else if (type == 2) {
          for (int i = 0; i < 5; ++i) st.readDouble(v[i]);
          st.read16(ccw);
          e.center = kit::Point2(v[0], v[1]), e.radius = v[2], e.startAngle = v[3], e.endAngle = v[4], e.ccw = ccw != 0;
          // Counter-clockwise from its first end to its last (a clockwise edge runs the other way).
          const kit::Point2 s = e.startPoint(), t = e.endPoint();
          const kit::Point2 from = e.ccw ? s : t, to = e.ccw ? t : s;
          double a1 = std::atan2(from.y - v[1], from.x - v[0]), a2 = std::atan2(to.y - v[1], to.x - v[0]);
          if (std::fabs(std::fabs(v[4] - v[3]) - 2 * M_PI) < 1e-9) a2 = a1;
          builder.addArc(Vector3d(v[0], v[1], 0), v[2], a1, a2, 1);
        } else if (type == 3) {
          for (int i = 0; i < 7; ++i) st.readDouble(v[i]);
          st.read16(ccw);
          const double t1 = ccw ? v[5] : -v[5], t2 = ccw ? v[6] : -v[6];
          builder.addEllipticalArc(Vector3d(v[0], v[1], 0), Vector3d(v[2], v[3], 0), v[4], t1, t2, ccw);
        } else if (type == 4) {
          if (!adReadSplineEdge(st, e)) return false;
          // Approximated by the lines between points on it.
          std::vector<kit::Point2> pts = dwg_in::spline_edge_path(e);
          for (size_t q = 1; q < pts.size(); ++q)
            builder.addLine(Vector3d(pts[q - 1].x, pts[q - 1].y, 0), Vector3d(pts[q].x, pts[q].y, 0));
        } else {
          return false;
        }
      }
      builder.joinEdges(ALLG_SYST_EPSL);
      for (int k = 0; k < builder.count(); ++k) {
        const HatchLoopEdge& g = builder.edge(k);
        Element el;
        el.kind = g.kind == HatchLoopEdge::Line ? 1 : g.kind == HatchLoopEdge::Arc ? 2 : 4;
        el.line = g.line;
        el.arc.copyPoints(g.arc);
        el.conic.copyFrom(g.conic);
        path.elements.push_back(el);
      }
    }
    if (!st.read32(sources)) return false;
    out.push_back(std::move(path));
  }
  return true;
}

// The entry below the upper index that equals the element (lines in either direction) and is no
// other hatch's edge (an element is a member of one contour only), else -1. Found, it becomes an
// edge of this hatch.
int findMade(int upper, const Element& el) {
  for (Made& m : state().made) {
    if (m.index >= upper || m.bounds) continue;
    bool equal = false;
    if (el.kind == 1 && m.type == 110) {
      equal = (same(m.line.start, el.line.start) && same(m.line.end, el.line.end)) ||
              (same(m.line.start, el.line.end) && same(m.line.end, el.line.start));
    } else if (el.kind == 2 && m.type == 100) {
      equal = same(m.arc.centre, el.arc.centre) && same(m.arc.start, el.arc.start) && same(m.arc.end, el.arc.end);
    } else if (el.kind == 4 && m.type == 104) {
      equal = same(m.conic.centre, el.conic.centre) && same(m.conic.start, el.conic.start) &&
              same(m.conic.end, el.conic.end) && std::fabs(m.conic.semiAxisA - el.conic.semiAxisA) < ALLG_SYST_EPSL &&
              std::fabs(m.conic.semiAxisB - el.conic.semiAxisB) < ALLG_SYST_EPSL;
    }
    if (equal) {
      m.bounds = true;
      return m.index;
    }
  }
  return -1;
}

}  // namespace

int DwgIn::convertHatch(bool countMode, IgsEntity* table, const AdEntityHeader& h, AdEntityRecord& r, int index,
                        int, const IgsStatus& status) {
  if (r.count <= 0) return 0;
  std::vector<Path> paths;
  if (!readPaths(r.data, r.count, paths)) return 0;
  IgsEntity* area = countMode ? nullptr : entry(table, index);
  if (area)
    if (auto* a = make_record<IgsSectionedArea>(*area, 230, 0)) {
      attributes(a->attributes, h, status);
      a->passPoint = Vector3d(0, 0, 0);
      // The hatched flag: 0 for a solid fill, 16 for crossed lines, 1 for any other pattern.
      a->patternCode = r.solidFill ? 0 : r.patternDouble ? 16 : 1;
      if (r.solidFill) {
        a->distance = 2.0;
        a->angle = 45.0;
      } else {
        const HatchPattern* p = nullptr;
        for (const HatchPattern& q : kPatterns)
          if (r.patternType != kit::Hatch::UserDefined && r.patternName == q.name) {
            p = &q;
            break;
          }
        const double s = p ? std::hypot(p->dx, p->dy) : 0.0;
        if (s >= ALLG_SYST_EPSL) {
          a->distance = s * r.patternSpacing;
          a->angle = p->angle + r.patternAngle;
        } else {
          a->distance = r.patternSpacing;
          a->angle = r.patternAngle;
        }
      }
    }
  int n = 1;
  // The loops exist only as parts of the hatch.
  IgsStatus part = status;
  part.subordinate = static_cast<unsigned char>(part.subordinate | 1);
  for (const Path& path : paths) {
    const int curve = index + n++;
    if (!countMode) {
      if (IgsEntity* c = entry(table, curve))
        if (auto* cc = make_record<IgsCompositeCurve>(*c, 102, 0)) attributes(cc->attributes, h, part);
      link(table, index, curve, -1, false);
    }
    auto newSon = [&]() {
      const int at = index + n++;
      if (!countMode) link(table, curve, at, -1, false);
      return at;
    };
    if (path.polyline) {
      const int v = static_cast<int>(path.vertices.size());
      auto segment = [&](int from, int to) {
        const int at = newSon();
        const double b = path.bulges[static_cast<size_t>(from)];
        const Vector3d& p1 = path.vertices[static_cast<size_t>(from)];
        const Vector3d& p2 = path.vertices[static_cast<size_t>(to)];
        Element el;
        if (std::fabs(b) >= ALLG_SYST_EPSL) {
          AdPoint c;
          double rad = 0, a1 = 0, a2 = 0;
          if (adArcFrom2PointsAndAngle(AdPoint{p1.x, p1.y, 0}, AdPoint{p2.x, p2.y, 0}, 4 * std::atan(b), c, rad, a1,
                                       a2)) {
            el.kind = 2;
            el.arc.centre = Vector3d(c.x, c.y, 0);
            el.arc.start = b < 0 ? p2 : p1;
            el.arc.end = b < 0 ? p1 : p2;
          }
        }
        if (el.kind == 1) el.line.start = p1, el.line.end = p2;
        note(at, el.kind == 1 ? 110 : 100, el.kind == 1 ? &el.line : nullptr, el.kind == 2 ? &el.arc : nullptr,
             nullptr);
        state().made.back().bounds = true;
        if (countMode) return;
        if (IgsEntity* e = entry(table, at)) {
          if (el.kind == 1) {
            if (auto* x = make_record<IgsLine>(*e, 110, 0)) x->line = el.line, attributes(x->attributes, h, part);
          } else if (auto* x = make_record<IgsCircularArc>(*e, 100, 0)) {
            x->arc.copyPoints(el.arc);
            attributes(x->attributes, h, part);
          }
        }
      };
      for (int k = 1; k < v; ++k) segment(k - 1, k);
      if (path.closed && v > 0) segment(v - 1, 0);
      continue;
    }
    for (const Element& el : path.elements) {
      // An edge that an entry made before the hatch already shows is referred to, not made again.
      const int existing = findMade(index, el);
      if (existing > 0) {
        if (!countMode) link(table, curve, existing, -1, false);
        continue;
      }
      const int at = newSon();
      note(at, el.kind == 1 ? 110 : el.kind == 2 ? 100 : 104, &el.line, &el.arc, &el.conic);
      state().made.back().bounds = true;
      if (countMode) continue;
      IgsEntity* e = entry(table, at);
      if (!e) continue;
      if (el.kind == 1) {
        if (auto* x = make_record<IgsLine>(*e, 110, 0)) x->line = el.line, attributes(x->attributes, h, part);
      } else if (el.kind == 2) {
        if (auto* x = make_record<IgsCircularArc>(*e, 100, 0)) {
          x->arc.copyPoints(el.arc);
          attributes(x->attributes, h, part);
        }
      } else if (auto* x = make_record<IgsConicArc>(*e, 104, 1)) {
        x->conic.copyFrom(el.conic);
        x->start = el.conic.start, x->end = el.conic.end;
        attributes(x->attributes, h, part);
      }
    }
  }
  return n;
}

// ---- Dimensions ---------------------------------------------------------------------------------------

int DimStyleOverrides::nextXdataItem() {
  if (next >= items.size()) {
    itemCount = 0;
    return 0;
  }
  current = items[next++];
  ++itemCount;
  return 1;
}

int DimStyleOverrides::nextOverride() {
  while (nextXdataItem()) {
    if (current.code == 1000) {
      if (!current.text.empty()) lastString = current.text;
    } else if (current.code == 1001) {
      application = adApplicationName(DwgIn::drawing(), static_cast<AdHandle>(current.integer));
    } else if (current.code == 1070) {
      const int variable = current.integer;
      if (!nextXdataItem()) return 0;
      current.code = variable;
      return 1;
    }
  }
  return 0;
}

int DimStyleOverrides::read(AdDrawing* d, const AdEntityHeader& h) {
  items = adReadXdata(d, h.handle);
  next = 0;
  while (nextOverride()) {
    const AdXdataItem& v = current;
    switch (v.code) {
      case 5: dimblk = v.text, hasDimblk = true, ++count; break;
      case 6: dimblk1 = v.text, hasDimblk1 = true, ++count; break;
      case 7: dimblk2 = v.text, hasDimblk2 = true, ++count; break;
      case 40: dimscale = v.real, ++count; break;
      case 41: dimasz = v.real, ++count; break;
      case 47: dimtp = v.real, ++count; break;
      case 48: dimtm = v.real, ++count; break;
      case 140: dimtxt = v.real, ++count; break;
      case 146: dimtfac = v.real, ++count; break;
      case 71: dimtol = v.integer; break;
      case 73: dimtih = v.integer, ++count; break;
      case 74: dimtoh = v.integer, ++count; break;
      case 78: dimzin = v.integer, ++count; break;
      case 171: dimaltd = v.integer, ++count; break;
      case 173: dimsah = v.integer, ++count; break;
      case 270: dimunit = v.integer, ++count; break;
      case 273: dimaltu = v.integer, ++count; break;
      case 145: ++positionCount; break;
      case 280:
        dimjust = v.integer, ++count;
        if (v.integer > 0) ++positionCount;
        break;
      case 2: case 3: case 4: case 42: case 43: case 44: case 45: case 46: case 72: case 75: case 76: case 77:
      case 141: case 142: case 143: case 144: case 147: case 170: case 172: case 174: case 175: case 176:
      case 177: case 178: case 271: case 272: case 274: case 275: case 281: case 282: case 283: case 284:
      case 285: case 286: case 287: case 288: case 340:
        break;
      default:
        printf("DIMSTYLE-Overrides : unknown Entry '%d'\n", v.code);
        break;
    }
  }
  return 0;
}

int DwgIn::convertDimension(bool countMode, int index, IgsEntity* table, const AdEntityHeader& h,
                            const AdEntityRecord& r, const IgsStatus& status) {
  const int kind = r.flag & 7;
  IgsEntity* rec = countMode ? nullptr : entry(table, index);
  const AdPoint* p = r.dimPoint;
  auto v = [&](int k) { return Vector3d(p[k].x, p[k].y, p[k].z); };
  auto xy = [&](int k) { return Vector3d(p[k].x, p[k].y, 0); };
  // The block's entities on layer 0 or by block take the dimension's level and colour.
  auto walkBlock = [&]() {
    dwg_in::State::Inherited saved = state().inherited;
    if (!countMode) state().inherited = inheritFrom(h, status);
    const int n = convertBlockEntities(r.blockHeader, countMode, table, index, status);
    state().inherited = std::move(saved);
    return n;
  };
  if (kind == 7) {
    // A dimension class without a record of its own: its block stands as an instance in its
    // place (one entry in both passes), so its graphics are not lost.
    if (rec)
      if (auto* g = make_record<IgsGroup>(*rec, 408, 0)) {
        g->placement.sx = g->placement.sy = g->placement.sz = 1.0;
        g->scale = 1.0;
        AdBlockHeader bh;
        if (adGetBlockHeader(drawing(), r.blockHeader, bh)) g->setNames(bh.name.c_str(), nullptr);
        attributes(g->attributes, h, status);
      }
    return 1 + walkBlock();
  }
  if (rec) {
    static const int types[7] = {216, 216, 202, 206, 222, 202, 218};
    const int type = types[kind];
    if (auto* d = make_record<IgsDimension>(*rec, type, 0)) {
      if (!r.text.empty()) d->ownText.set(r.text.c_str());
      d->kind = type;
      attributes(d->attributes, h, status);
      int pa = 0, pb = 1, pc = 2;  // the points of the default text position
      Vector3d q[4];
      switch (kind) {
        case 0:
        case 1:
          if (auto* g = static_cast<LinearDimensionData*>(d->createKindData(216))) {
            g->firstPoint = q[0] = xy(3), g->secondPoint = q[1] = xy(4), g->linePoint = q[2] = xy(0);
            g->aligned = kind == 1 ? 1 : 0;
            g->angle = kind == 1 ? (g->secondPoint - g->firstPoint).angleXY() : r.rotang;
          }
          break;
        case 2:
        case 5:
          if (auto* g = static_cast<AngularDimensionData*>(d->createKindData(202))) {
            if (kind == 5) {
              g->vertex = v(5), g->firstPoint = v(3), g->secondPoint = v(4), g->arcPoint = v(0);
            } else {
              // The legs' far points: the end of each line (the second line's end is group 10).
              g->firstPoint = v(4), g->secondPoint = v(0), g->arcPoint = v(6);
              line_intersection(g->vertex, v(4), v(3) - v(4), v(5), v(0) - v(5));
            }
            g->radius = g->vertex.distanceXY(g->arcPoint);
            q[0] = g->vertex, q[1] = g->firstPoint, q[2] = g->secondPoint, q[3] = g->arcPoint;
            pa = 1, pb = 2, pc = 3;
          }
          break;
        case 3:
          if (auto* g = static_cast<DiameterDimensionData*>(d->createKindData(206))) {
            g->firstEnd = q[0] = v(5), g->secondEnd = q[1] = v(0);
            g->linePoint = q[2] = (g->firstEnd + g->secondEnd) * 0.5;
            g->angle = (g->secondEnd - g->firstEnd).angleXY();
            g->leaderLength = r.leaderLength;
          }
          break;
        case 4:
          if (auto* g = static_cast<RadiusDimensionData*>(d->createKindData(222))) {
            g->centre = v(0), g->arcPoint = v(5), g->leaderLength = r.leaderLength;
          }
          break;
        case 6:
          if (auto* g = static_cast<OrdinateDimensionData*>(d->createKindData(218))) {
            g->firstPoint = q[0] = v(0), g->secondPoint = q[1] = v(3), g->thirdPoint = q[2] = v(4);
          }
          break;
      }
      AdDimStyle style;
      if (adGetDimStyle(drawing(), r.dimStyle, style)) {
        d->text.decimals = style.value;
        d->text.fixedDecimals = 1;
      }
      DimStyleOverrides o;
      o.read(drawing(), h);
      if (o.count > 0) {
        if (o.dimtol) {
          char t[64];
          snprintf(t, sizeof t, "%g", o.dimtp);
          d->text.upperDeviation.set(t);
          snprintf(t, sizeof t, "%g", -o.dimtm);
          d->text.lowerDeviation.set(t);
        }
        std::string arrow = o.hasDimblk1 ? o.dimblk1 : std::string();
        if (kind != 4 && o.dimsah && o.hasDimblk2) arrow = o.dimblk2;
        if (!arrow.empty()) d->arrows.append(arrow.c_str(), 0, 0);
        d->arrows.arrowSize = o.dimasz;
        if (kind != 4 && o.positionCount > 0) {
          const Vector3d P = (q[pa] + q[pb]) * 0.5 + (q[pc] - q[pb]);
          const Vector3d m = v(1);
          Vector3d offset;
          if (std::fabs(m.x - P.x) > ALLG_SYST_EPSL) offset.x = m.x - P.x;
          if (std::fabs(m.y - P.y) > ALLG_SYST_EPSL) offset.y = m.y - P.y;
          if (std::fabs(m.z - P.z) > ALLG_SYST_EPSL) offset.z = m.z - P.z;
          d->text.textPosition = offset;
        }
      }
    }
  }
  state().dimensionBlock = true;
  return 1 + walkBlock();
}

// ---- The attributes of read entities ----------------------------------------------------------------

void DwgGraphAttr::layerFromDwg(AdDrawing* d, const AdEntityHeader& h, IgsAttributes& a) {
  AdLayer l;
  if (!adGetLayer(d, h.layer, l)) return;
  ::DwgGraphAttr& g = dwg_graph_attr();
  const int k = findAssignByAcName(l.name);
  const std::string name = k >= 0 ? g.layerAssigns[static_cast<size_t>(k)].level : l.name;
  const int state = l.color < 0 ? 1 : (l.flags & 1) ? 2 : (l.flags & 2) ? 3 : 0;
  const int c = std::abs(l.color);
  const int colour = c < 255 ? g.importColor[c] : g.importFallbackColor;
  dwgLayerList.add(name.c_str(), 0, colour, state, 0);
  a.layerName.set(name.c_str());
}

int DwgGraphAttr::colorFromDwg(AdDrawing* d, const AdEntityHeader& h) {
  ::DwgGraphAttr& g = dwg_graph_attr();
  if (h.color == 256) {
    AdLayer l;
    if (!adGetLayer(d, h.layer, l)) return g.importFallbackColor;
    const int c = std::abs(l.color);
    return c < 255 ? g.importColor[c] : g.importFallbackColor;
  }
  if (h.color <= 0) return -1;
  if (h.color >= 255) return g.importFallbackColor;
  return g.importColor[h.color];
}

void DwgGraphAttr::lineStyleFromDwg(AdDrawing* d, const AdEntityHeader& h, IgsAttributes& a) {
  ::DwgGraphAttr& g = dwg_graph_attr();
  AdLinetype t;
  if (!adGetLinetype(d, h.linetype, t)) {
    // No line type record (the entity's is by layer): the layer's.
    AdLayer l;
    if (!adGetLayer(d, h.layer, l) || !adGetLinetype(d, l.linetype, t)) return;
  }
  if (kit::names_equal(t.name, "BYLAYER")) {
    AdLayer l;
    if (!adGetLayer(d, h.layer, l) || !adGetLinetype(d, l.linetype, t)) return;
  }
  if (kit::names_equal(t.name, "BYBLOCK")) {
    a.lineFont = g.defaultLineType;
    return;
  }
  if (int k = g.assignedLineTypes.findByName(t.name); k >= 0) {
    a.lineFont = g.assignedLineTypes[k].id;
    return;
  }
  int c = g.collectedLineTypes.findByName(t.name);
  if (c < 0) {
    LineTypeDef def;
    def.id = g.defaultLineType;
    def.name = t.name;
    def.description = t.description;
    def.dashCount = t.dashCount;
    def.patternLength = t.patternLength;
    for (int i = 0; i < t.dashCount && i < 6; ++i) def.dashes[i] = t.dashes[i];
    c = g.collectedLineTypes.add(def);
    g.collectedLineTypes.classify(c);
  }
  a.lineFont = g.collectedLineTypes[c].cls;
}

int DwgGraphAttr::fillAttributes(AdDrawing* d, const AdEntityHeader& h, IgsAttributes& a) {
  layerFromDwg(d, h, a);
  a.colour = colorFromDwg(d, h);
  lineStyleFromDwg(d, h, a);
  a.lineWeight = 0;
  return 0;
}

}  // namespace pc6

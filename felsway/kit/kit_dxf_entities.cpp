// felsway/kit/kit_dxf_entities.cpp - the DXF reader's entities: the common groups, extended data and every entity kind the kit knows.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <cstring>

#include "kit/kit_dxf_read_impl.h"

namespace kit::dxfread {

namespace {

constexpr double kRad = kPi / 180.0;

std::string_view trimmed(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return s.substr(a, b - a);
}

enum Kind {
  KLine, KPoint, KCircle, KArc, KEllipse, KSpline, KText, KAttdef, KAttrib, KMText, KPolyline, KVertex, KSeqend,
  KLwPolyline, KSolid, KInsert, KDimension, KOtherDimension, KLeader, KHatch, KViewport, KBlock, KEndblk, KOther
};

Kind kindOf(std::string_view t) {
  struct Row {
    const char* name;
    Kind kind;
  };
  static const Row rows[] = {
      {"LINE", KLine},         {"POINT", KPoint},        {"CIRCLE", KCircle},     {"ARC", KArc},
      {"ELLIPSE", KEllipse},   {"SPLINE", KSpline},      {"TEXT", KText},         {"ATTDEF", KAttdef},
      {"ATTRIB", KAttrib},     {"MTEXT", KMText},        {"POLYLINE", KPolyline}, {"VERTEX", KVertex},
      {"SEQEND", KSeqend},     {"LWPOLYLINE", KLwPolyline}, {"SOLID", KSolid},   {"INSERT", KInsert},
      {"DIMENSION", KDimension}, {"ARC_DIMENSION", KOtherDimension}, {"LARGE_RADIAL_DIMENSION", KOtherDimension},
      {"LEADER", KLeader},     {"HATCH", KHatch},        {"VIEWPORT", KViewport}, {"BLOCK", KBlock},
      {"ENDBLK", KEndblk},
  };
  for (const Row& r : rows)
    if (t == r.name) return r.kind;
  return KOther;
}

// The points of groups 10 to 17 (x), 20 to 27 (y), 30 to 37 (z), and the normal 210/220/230.
struct Points {
  Point3 p[8];
  Vector3 normal = kZAxis;
  bool has[8] = {};
  [[gnu::always_inline]] bool take(Reader& r, const Pair& g) {
    const int c = g.code;
    if (c >= 10 && c <= 17) return p[c - 10].x = r.real(g), has[c - 10] = true, true;
    if (c >= 20 && c <= 27) return p[c - 20].y = r.real(g), true;
    if (c >= 30 && c <= 37) return p[c - 30].z = r.real(g), true;
    if (c == 210) return normal.x = r.real(g), true;
    if (c == 220) return normal.y = r.real(g), true;
    if (c == 230) return normal.z = r.real(g), true;
    return false;
  }
};

// The groups every entity has; true when the group was one of them. Taken in the loop over
// every group of every entity, without a call.
[[gnu::always_inline]] inline bool common(Reader& r, const Pair& p, Entity& e, std::uint64_t& handle, std::uint64_t& owner, bool& paper) {
  switch (p.code) {
    case 5: handle = r.handleOf(p); return true;
    case 330:
      if (owner == 0) owner = r.handleOf(p);
      return true;
    case 8: e.layer = r.layerWritten(trimmed(p.value)); return true;
    case 6: {
      std::string n = r.text(trimmed(p.value));
      e.linetype = names_equal(n, "BYLAYER") ? r.byLayer_ : r.linetypeNamed(n);
      return true;
    }
    case 62: {
      int c = r.integer(p);
      if (!e.color.setColorIndex(c < 0 ? -c : c)) e.color = Color::byLayer();
      return true;
    }
    case 48: e.linetypeScale = r.real(p); return true;
    case 60: e.visible = r.integer(p) == 0; return true;
    case 67: paper = r.integer(p) != 0; return true;
    case 370: e.lineWeight = r.integer(p); return true;
    case 100: return true;
    default: return false;
  }
}

// Extended data from the group at i (a 1001) to the end of the object.
void xdata(Reader& r, const std::vector<Pair>& g, size_t i, kit::Object& o) {
  XdataGroup* cur = nullptr;
  for (; i < g.size() && !r.failed(); ++i) {
    const Pair& p = g[i];
    const int c = p.code;
    if (c == 1001) {
      o.xdata().push_back({r.text(trimmed(p.value)), {}});
      cur = &o.xdata().back();
      continue;
    }
    if (!cur) continue;
    XdataItem it;
    it.code = c;
    if (c >= 1000 && c <= 1009) {
      it.value = r.text(p.value);
    } else if (c >= 1010 && c <= 1019) {
      Point3 pt(r.real(p), 0, 0);
      if (i + 1 < g.size() && g[i + 1].code == c + 10) pt.y = r.real(g[++i]);
      if (i + 1 < g.size() && g[i + 1].code == c + 20) pt.z = r.real(g[++i]);
      it.value = pt;
    } else if (c >= 1040 && c <= 1042) {
      it.value = r.real(p);
    } else if (c == 1070 || c == 1071) {
      it.value = static_cast<long long>(r.integer(p));
    } else {
      continue;  // a group that extended data does not hold
    }
    cur->items.push_back(std::move(it));
  }
}

// Sequential reading of groups whose meaning goes by their order (hatch boundaries, pattern lines).
class Cursor {
public:
  Cursor(Reader& r, const std::vector<Pair>& g, size_t i, const char* what) : r_(r), g_(g), i_(i), what_(what) {}
  size_t index() const { return i_; }
  bool at(int code) const { return i_ < g_.size() && g_[i_].code == code; }
  /// The code of the group k places ahead, -1 past the end.
  int codeAhead(size_t k) const { return i_ + k < g_.size() ? g_[i_ + k].code : -1; }
  const Pair* want(int code) {
    if (r_.failed()) return nullptr;
    if (i_ >= g_.size()) {
      r_.fail(g_.empty() ? 0 : g_.back().line, std::string(what_) + ": group " + std::to_string(code) +
                                                    " expected, the entity ends (cut short)");
      return nullptr;
    }
    const Pair& p = g_[i_];
    if (p.code != code) {
      r_.fail(p.line, std::string(what_) + ": group " + std::to_string(code) + " expected, found group " +
                          std::to_string(p.code));
      return nullptr;
    }
    ++i_;
    return &p;
  }
  double real(int code) {
    const Pair* p = want(code);
    return p ? r_.real(*p) : 0;
  }
  int integer(int code) {
    const Pair* p = want(code);
    return p ? r_.integer(*p) : 0;
  }
  Point2 point(int code) {
    double x = real(code);
    double y = real(code + 10);
    return {x, y};
  }
  /// A count that the groups after it must be able to hold (each item takes at least per groups).
  int count(int code, int per) {
    const Pair* p = want(code);
    if (!p) return 0;
    int n = r_.integer(*p);
    const size_t left = g_.size() - i_;
    if (n < 0 || (per > 0 && static_cast<size_t>(n) > left / static_cast<size_t>(per))) {
      r_.fail(p->line, std::string(what_) + ": count " + std::to_string(n) + " of group " + std::to_string(code) +
                           " is more than the entity holds");
      return 0;
    }
    return n;
  }

private:
  Reader& r_;
  const std::vector<Pair>& g_;
  size_t i_;
  const char* what_;
};

// The boundary loops of a hatch, from the group after its 91.
size_t hatchLoops(Reader& r, const std::vector<Pair>& g, size_t i, int loops, Hatch& h) {
  Cursor c(r, g, i, "HATCH");
  for (int l = 0; l < loops && !r.failed(); ++l) {
    HatchLoop loop;
    loop.type = c.integer(92);
    if (loop.isPolyline()) {
      bool bulges = c.integer(72) != 0;
      loop.closed = c.integer(73) != 0;
      int n = c.count(93, 2);
      for (int k = 0; k < n && !r.failed(); ++k) {
        loop.vertices.push_back(c.point(10));
        double b = 0;
        if (bulges && c.at(42)) b = c.real(42);
        loop.bulges.push_back(b);
      }
    } else {
      int n = c.count(93, 5);
      for (int k = 0; k < n && !r.failed(); ++k) {
        HatchEdge e;
        e.kind = c.integer(72);
        switch (e.kind) {
          case HatchEdge::LineEdge:
            e.start = c.point(10);
            e.end = c.point(11);
            break;
          case HatchEdge::ArcEdge:
            e.center = c.point(10);
            e.radius = c.real(40);
            e.startAngle = c.real(50) * kRad;
            e.endAngle = c.real(51) * kRad;
            e.ccw = c.integer(73) != 0;
            break;
          case HatchEdge::EllipseEdge:
            e.center = c.point(10);
            e.majorAxis = c.point(11);
            e.ratio = c.real(40);
            e.startAngle = c.real(50) * kRad;
            e.endAngle = c.real(51) * kRad;
            e.ccw = c.integer(73) != 0;
            break;
          case HatchEdge::SplineEdge: {
            e.degree = c.integer(94);
            e.rational = c.integer(73) != 0;
            e.periodic = c.integer(74) != 0;
            int knots = c.count(95, 1);
            int controls = c.count(96, 2);
            for (int q = 0; q < knots && !r.failed(); ++q) e.knots.push_back(c.real(40));
            for (int q = 0; q < controls && !r.failed(); ++q) {
              e.controlPoints.push_back(c.point(10));
              if (c.at(42)) e.weights.push_back(c.real(42));
            }
            // Fit data may follow: a 97 with fit points or tangents after it, or one that is
            // followed by the next edge or by the loop's own 97 (the count of its sources).
            const int after = c.codeAhead(1);
            if (c.at(97) && (after == 11 || after == 12 || after == 13 || after == 72 || after == 97)) {
              int fits = c.count(97, 2);
              for (int q = 0; q < fits && !r.failed(); ++q) e.fitPoints.push_back(c.point(11));
              if (c.at(12)) c.point(12);
              if (c.at(13)) c.point(13);
            }
            break;
          }
          default:
            r.fail(i < g.size() ? g[c.index() - 1].line : 0,
                   "HATCH: boundary edge type " + std::to_string(e.kind) + " does not exist");
            return c.index();
        }
        loop.edges.push_back(std::move(e));
      }
    }
    // The boundary objects the loop was made from.
    if (c.at(97)) {
      int sources = c.count(97, 1);
      for (int k = 0; k < sources && !r.failed(); ++k) c.want(330);
    }
    h.loops.push_back(std::move(loop));
  }
  return c.index();
}

}  // namespace

std::unique_ptr<Entity> Reader::entity(const Item& o, std::uint64_t& handle, bool& paper, std::uint64_t& owner) {
  const Kind kind = kindOf(o.type);
  const std::vector<Pair>& g = o.groups;
  std::unique_ptr<Entity> e;
  // The class of a dimension goes by its type group.
  int dimType = 0;
  if (kind == KDimension)
    for (const Pair& p : g)
      if (p.code == 70) dimType = integer(p);
  switch (kind) {
    case KLine: e = std::make_unique<Line>(); break;
    case KPoint: e = std::make_unique<kit::Point>(); break;
    case KCircle: e = std::make_unique<Circle>(); break;
    case KArc: e = std::make_unique<Arc>(); break;
    case KEllipse: e = std::make_unique<Ellipse>(); break;
    case KSpline: e = std::make_unique<Spline>(); break;
    case KText: e = std::make_unique<Text>(); break;
    case KAttdef: e = std::make_unique<AttributeDefinition>(); break;
    case KAttrib: e = std::make_unique<Attribute>(); break;
    case KMText: e = std::make_unique<MText>(); break;
    case KPolyline: {
      int flags = 0;
      for (const Pair& p : g)
        if (p.code == 70) flags = integer(p);
      if (flags & (8 | 16 | 64)) {
        auto p3 = std::make_unique<Polyline3d>();
        p3->flags = flags;
        e = std::move(p3);
      } else {
        e = std::make_unique<Polyline2d>();
      }
      break;
    }
    case KVertex: e = std::make_unique<Vertex2d>(); break;
    case KSeqend: e = std::make_unique<SequenceEnd>(); break;
    case KLwPolyline: e = std::make_unique<LwPolyline>(); break;
    case KSolid: e = std::make_unique<Solid>(); break;
    case KInsert: e = std::make_unique<BlockReference>(); break;
    case KDimension:
      switch (dimType & 7) {
        case 0: e = std::make_unique<RotatedDimension>(); break;
        case 1: e = std::make_unique<AlignedDimension>(); break;
        case 2: e = std::make_unique<TwoLineAngularDimension>(); break;
        case 3: e = std::make_unique<DiametricDimension>(); break;
        case 4: e = std::make_unique<RadialDimension>(); break;
        case 5: e = std::make_unique<ThreePointAngularDimension>(); break;
        case 6: e = std::make_unique<OrdinateDimension>(); break;
        default: e = std::make_unique<Dimension>(); break;
      }
      break;
    case KOtherDimension: e = std::make_unique<Dimension>(); break;
    case KLeader: e = std::make_unique<Leader>(); break;
    case KHatch: e = std::make_unique<Hatch>(); break;
    case KViewport: e = std::make_unique<Viewport>(); break;
    case KBlock: e = std::make_unique<BlockBegin>(); break;
    case KEndblk: e = std::make_unique<BlockEnd>(); break;
    case KOther: {
      auto u = std::make_unique<UnknownEntity>();
      u->dxfName = std::string(o.type);
      e = std::move(u);
      break;
    }
  }
  if (failed()) return nullptr;
  e->layer = layerWritten("0");
  e->linetype = byLayer_;

  Points pts;
  double thickness = 0, elevation = 0;
  // Values of the kinds, gathered while the groups go by.
  double r40 = 0, r41 = 0, r42 = 0, r43 = 0, r44 = 0, r45 = 0, r50 = 0, r51 = 0, r52 = 0, r53 = 0;
  bool has41 = false, has42 = false, has43 = false, has50 = false;
  int i70 = 0, i71 = 0, i72 = 0, i73 = 0, i74 = 0, i75 = 0, i68 = 1, i69 = 0;
  int announced = -1;  // the count group of LWPOLYLINE, LEADER
  std::string s1, s2, s3, s7;
  std::string mtextPieces;
  bool stopped = false;  // the embedded object of newer MTEXT and attributes
  Spline* spline = kind == KSpline ? cast<Spline>(e.get()) : nullptr;
  LwPolyline* lw = kind == KLwPolyline ? cast<LwPolyline>(e.get()) : nullptr;
  Leader* leader = kind == KLeader ? cast<Leader>(e.get()) : nullptr;
  Hatch* hatch = kind == KHatch ? cast<Hatch>(e.get()) : nullptr;
  int splineCounts[3] = {-1, -1, -1};
  std::uint64_t annotation = 0;
  bool hatchElevation = false;

  for (size_t i = 0; i < g.size() && !failed(); ++i) {
    const Pair& p = g[i];
    if (p.code == 1001) {
      xdata(*this, g, i, *e);
      break;
    }
    if (p.code == 102) {
      std::string_view v = trimmed(p.value);
      if (!v.empty() && v[0] == '{')
        while (i + 1 < g.size() && !(g[i + 1].code == 102 && trimmed(g[i + 1].value) == "}")) ++i;
      if (i + 1 < g.size()) ++i;
      continue;
    }
    if (p.code == 101) stopped = true;
    if (stopped) continue;
    if (common(*this, p, *e, handle, owner, paper)) continue;
    const int c = p.code;
    // Kinds whose groups repeat: vertices, knots, loops.
    if (lw) {
      switch (c) {
        case 10: lw->points.push_back({real(p), 0}); continue;
        case 20:
          if (!lw->points.empty()) lw->points.back().y = real(p);
          continue;
        case 42:
          if (!lw->points.empty()) {
            lw->bulges.resize(lw->points.size(), 0.0);
            lw->bulges.back() = real(p);
          }
          continue;
        case 90: announced = integer(p); continue;
        case 70: lw->closed = (integer(p) & 1) != 0; continue;
        case 43: lw->constantWidth = real(p); continue;
        case 38: lw->elevation = real(p); continue;
        case 39: lw->thickness = real(p); continue;
        case 210: case 220: case 230: pts.take(*this, p); continue;
        default: continue;
      }
    }
    if (spline) {
      switch (c) {
        case 10: spline->controlPoints.push_back({real(p), 0, 0}); continue;
        case 20:
          if (!spline->controlPoints.empty()) spline->controlPoints.back().y = real(p);
          continue;
        case 30:
          if (!spline->controlPoints.empty()) spline->controlPoints.back().z = real(p);
          continue;
        case 11: spline->fitPoints.push_back({real(p), 0, 0}); continue;
        case 21:
          if (!spline->fitPoints.empty()) spline->fitPoints.back().y = real(p);
          continue;
        case 31:
          if (!spline->fitPoints.empty()) spline->fitPoints.back().z = real(p);
          continue;
        case 40: spline->knots.push_back(real(p)); continue;
        case 41: spline->weights.push_back(real(p)); continue;
        case 12: spline->hasStartTangent = true, spline->startTangent.x = real(p); continue;
        case 22: spline->startTangent.y = real(p); continue;
        case 32: spline->startTangent.z = real(p); continue;
        case 13: spline->hasEndTangent = true, spline->endTangent.x = real(p); continue;
        case 23: spline->endTangent.y = real(p); continue;
        case 33: spline->endTangent.z = real(p); continue;
        case 70: {
          int f = integer(p);
          spline->closed = f & 1, spline->periodic = (f & 2) != 0, spline->rational = (f & 4) != 0;
          continue;
        }
        case 71: spline->degree = integer(p); continue;
        case 72: splineCounts[0] = integer(p); continue;
        case 73: splineCounts[1] = integer(p); continue;
        case 74: splineCounts[2] = integer(p); continue;
        case 42: spline->knotTolerance = real(p); continue;
        case 43: spline->controlTolerance = real(p); continue;
        case 44: spline->fitTolerance = real(p); continue;
        case 210: case 220: case 230: pts.take(*this, p); continue;
        default: continue;
      }
    }
    if (leader) {
      switch (c) {
        case 10: leader->vertices.push_back({real(p), 0, 0}); continue;
        case 20:
          if (!leader->vertices.empty()) leader->vertices.back().y = real(p);
          continue;
        case 30:
          if (!leader->vertices.empty()) leader->vertices.back().z = real(p);
          continue;
        case 76: announced = integer(p); continue;
        case 3: leader->dimStyle = dimStyleNamed(text(trimmed(p.value))); continue;
        case 71: leader->hasArrowHead = integer(p) != 0; continue;
        case 72: leader->splined = integer(p) != 0; continue;
        case 73: leader->annotationType = integer(p); continue;
        case 340: annotation = handleOf(p); continue;
        case 210: case 220: case 230: pts.take(*this, p); continue;
        default: continue;
      }
    }
    if (hatch) {
      switch (c) {
        case 10:
          if (!hatchElevation) {
            hatchElevation = true;
            if (i + 2 < g.size() && g[i + 2].code == 30) hatch->elevation = real(g[i + 2]);
          }
          continue;
        case 210: case 220: case 230: pts.take(*this, p); continue;
        case 2: hatch->patternName = text(trimmed(p.value)); continue;
        case 70: hatch->solidFill = integer(p) != 0; continue;
        case 71: hatch->associative = integer(p) != 0; continue;
        case 91: {
          int n = integer(p);
          if (n < 0 || static_cast<size_t>(n) > (g.size() - i) / 3) {
            fail(p.line, "HATCH: count " + std::to_string(n) + " of group 91 is more than the entity holds");
            return nullptr;
          }
          i = hatchLoops(*this, g, i + 1, n, *hatch) - 1;
          continue;
        }
        case 75: hatch->style = integer(p); continue;
        case 76: hatch->patternType = integer(p); continue;
        case 52: hatch->patternAngle = real(p) * kRad; continue;
        case 41: hatch->patternScale = hatch->patternSpace = real(p); continue;
        case 77: hatch->patternDouble = integer(p) != 0; continue;
        case 78: {
          Cursor cur(*this, g, i, "HATCH");
          int n = cur.count(78, 6);
          for (int k = 0; k < n && !failed(); ++k) {
            PatternLine pl;
            pl.angle = cur.real(53) * kRad;
            pl.base.x = cur.real(43);
            pl.base.y = cur.real(44);
            pl.offset.x = cur.real(45);
            pl.offset.y = cur.real(46);
            int dashes = cur.count(79, 1);
            for (int q = 0; q < dashes && !failed(); ++q) pl.dashes.push_back(cur.real(49));
            hatch->patternLines.push_back(std::move(pl));
          }
          i = cur.index() - 1;
          continue;
        }
        case 47: hatch->pixelSize = real(p); continue;
        case 98: {
          Cursor cur(*this, g, i, "HATCH");
          int n = cur.count(98, 2);
          for (int k = 0; k < n && !failed(); ++k) hatch->seeds.push_back(cur.point(10));
          i = cur.index() - 1;
          continue;
        }
        default: continue;
      }
    }
    if (pts.take(*this, p)) continue;
    switch (c) {
      case 1: s1 = text(p.value); break;
      case 2: s2 = text(trimmed(p.value)); break;
      case 3:
        if (kind == KMText) mtextPieces += text(p.value);
        else s3 = text(p.value);
        break;
      case 7: s7 = text(trimmed(p.value)); break;
      case 38: elevation = real(p); break;
      case 39: thickness = real(p); break;
      case 40: r40 = real(p); break;
      case 41: r41 = real(p), has41 = true; break;
      case 42: r42 = real(p), has42 = true; break;
      case 43: r43 = real(p), has43 = true; break;
      case 44: r44 = real(p); break;
      case 45: r45 = real(p); break;
      case 50: r50 = real(p), has50 = true; break;
      case 51: r51 = real(p); break;
      case 52: r52 = real(p); break;
      case 53: r53 = real(p); break;
      case 66: attributesFollow_ = integer(p) != 0; break;
      case 68: i68 = integer(p); break;
      case 69: i69 = integer(p); break;
      case 70: i70 = integer(p); break;
      case 71: i71 = integer(p); break;
      case 72: i72 = integer(p); break;
      case 73: i73 = integer(p); break;
      case 74: i74 = integer(p); break;
      case 75: i75 = integer(p); break;
      default: break;
    }
  }
  if (failed()) return nullptr;

  auto bad = [&](const std::string& what) -> std::unique_ptr<Entity> {
    fail(o.line, std::string(o.type) + ": " + what);
    return nullptr;
  };
  const Vector3 n = pts.normal;
  if (n.length() < 1e-12) return bad("normal of length 0");
  auto textFrom = [&](Text& t) {
    t.position = pts.p[0];
    t.alignmentPoint = pts.has[1] ? pts.p[1] : pts.p[0];
    t.height = r40;
    t.text = s1;
    t.rotation = r50 * kRad;
    t.widthFactor = has41 ? r41 : 1.0;
    t.oblique = r51 * kRad;
    t.style = textStyleNamed(s7);
    t.mirroredX = (i71 & 2) != 0;
    t.mirroredY = (i71 & 4) != 0;
    t.hAlign = i72;
    t.thickness = thickness;
    t.normal = n;
  };
  switch (kind) {
    case KLine: {
      Line* l = static_cast<Line*>(e.get());
      l->start = pts.p[0], l->end = pts.p[1], l->thickness = thickness, l->normal = n;
      break;
    }
    case KPoint: {
      kit::Point* pt = static_cast<kit::Point*>(e.get());
      pt->position = pts.p[0], pt->thickness = thickness, pt->normal = n;
      break;
    }
    case KCircle:
    case KArc: {
      if (!(r40 > 0)) return bad("radius " + std::to_string(r40));
      if (Arc* a = cast<Arc>(e.get())) {
        a->center = pts.p[0], a->radius = r40, a->thickness = thickness, a->normal = n;
        a->startAngle = r50 * kRad, a->endAngle = r51 * kRad;
      } else {
        Circle* ci = static_cast<Circle*>(e.get());
        ci->center = pts.p[0], ci->radius = r40, ci->thickness = thickness, ci->normal = n;
      }
      break;
    }
    case KEllipse: {
      Ellipse* el = static_cast<Ellipse*>(e.get());
      double ratio = r40;
      if (ratio > 1 && ratio < 1 + 1e-6) ratio = 1;
      Vector3 major = pts.p[1];
      double start = has41 ? r41 : 0.0, end = has42 ? r42 : 2 * kPi;
      if (ratio > 1 && n.length() > 1e-12) {
        // The axis given is the minor one: the major axis is the minor one turned a quarter
        // to the left and scaled, the parameters run a quarter behind.
        const Vector3 unit = n * (1.0 / n.length());
        major = unit.cross(major) * ratio;
        ratio = 1.0 / ratio;
        start -= kPi / 2, end -= kPi / 2;
      }
      Status s = el->set(pts.p[0], n, major, ratio, start, end);
      if (!s.ok()) return bad(s.message);
      break;
    }
    case KSpline: {
      const size_t knots = spline->knots.size(), controls = spline->controlPoints.size(),
                   fits = spline->fitPoints.size();
      if ((splineCounts[0] >= 0 && static_cast<size_t>(splineCounts[0]) != knots) ||
          (splineCounts[1] >= 0 && static_cast<size_t>(splineCounts[1]) != controls) ||
          (splineCounts[2] >= 0 && static_cast<size_t>(splineCounts[2]) != fits))
        return bad("the counts of knots, control points or fit points differ from the points the entity holds");
      if (spline->degree < 1 || spline->degree > 25) return bad("degree " + std::to_string(spline->degree));
      if (controls == 0 && fits == 0) return bad("neither control points nor fit points");
      if (controls > 0 && knots != controls + static_cast<size_t>(spline->degree) + 1)
        return bad("knots that do not go with the control points");
      if (!spline->weights.empty() && spline->weights.size() != controls) return bad("a weight count");
      if (spline->weights.empty()) spline->rational = false;
      spline->normal = n;
      break;
    }
    case KText:
    case KAttdef:
    case KAttrib: {
      Text* t = static_cast<Text*>(e.get());
      textFrom(*t);
      t->vAlign = kind == KText ? i73 : i74;
      if (AttributeDefinition* ad = cast<AttributeDefinition>(t)) {
        ad->tag = s2, ad->prompt = s3, ad->flags = i70;
      } else if (Attribute* at = cast<Attribute>(t)) {
        at->tag = s2, at->flags = i70;
      }
      break;
    }
    case KMText: {
      MText* m = static_cast<MText*>(e.get());
      m->location = pts.p[0];
      m->height = r40;
      m->width = r41;
      m->attachment = i71 >= 1 && i71 <= 9 ? i71 : 1;
      m->drawingDirection = i72 ? i72 : 1;
      m->contents = mtextPieces + s1;
      m->style = textStyleNamed(s7);
      m->normal = n;
      if (pts.has[1]) m->direction = pts.p[1];
      else if (has50) m->direction = ocs_to_wcs(n, Vector3(std::cos(r50 * kRad), std::sin(r50 * kRad), 0));
      else m->direction = ocs_x_axis(n);
      if (m->direction.length() < 1e-12) return bad("text direction of length 0");
      if (r44 > 0) m->lineSpacingFactor = r44;
      break;
    }
    case KPolyline: {
      if (Polyline2d* pl = cast<Polyline2d>(e.get())) {
        pl->closed = (i70 & 1) != 0;
        pl->type = (i70 & 4) ? (i75 == 5 ? Polyline2d::QuadSpline : Polyline2d::CubicSpline)
                   : (i70 & 2) ? Polyline2d::FitCurve : Polyline2d::Simple;
        pl->elevation = pts.p[0].z;
        pl->thickness = thickness;
        pl->defaultStartWidth = r40;
        pl->defaultEndWidth = r41;
        pl->normal = n;
      }
      break;
    }
    case KVertex: {
      Vertex2d* v = static_cast<Vertex2d*>(e.get());
      v->position = pts.p[0];
      v->startWidth = r40;
      v->endWidth = r41;
      v->bulge = r42;
      v->flags = i70;
      break;
    }
    case KLwPolyline: {
      if (announced >= 0 && static_cast<size_t>(announced) != lw->points.size())
        return bad(std::to_string(announced) + " vertices announced, " + std::to_string(lw->points.size()) + " found");
      if (!lw->bulges.empty()) lw->bulges.resize(lw->points.size(), 0.0);
      lw->normal = n;
      break;
    }
    case KSolid: {
      Solid* so = static_cast<Solid*>(e.get());
      for (int k = 0; k < 4; ++k) so->corners[k] = pts.p[k];
      if (!pts.has[3]) so->corners[3] = pts.p[2];
      so->thickness = thickness;
      so->normal = n;
      break;
    }
    case KInsert: {
      BlockReference* br = static_cast<BlockReference*>(e.get());
      pendingBlockName_ = s2;
      br->position = pts.p[0];
      // A z scale of 0 (2D programs write it) flattens nothing of a drawing in its plane.
      const double zScale = has43 && r43 != 0 ? r43 : 1.0;
      Status s = br->setScaleFactors(Vector3(has41 ? r41 : 1.0, has42 ? r42 : 1.0, zScale));
      if (!s.ok()) return bad(s.message);
      br->rotation = r50 * kRad;
      br->columns = i70 > 0 ? i70 : 1;
      br->rows = i71 > 0 ? i71 : 1;
      br->columnSpacing = r44;
      br->rowSpacing = r45;
      br->normal = n;
      break;
    }
    case KDimension:
    case KOtherDimension: {
      Dimension* d = static_cast<Dimension*>(e.get());
      pendingBlockName_ = s2;
      d->dimStyle = dimStyleNamed(s3);
      d->textPosition = pts.p[1];
      d->useSetTextPosition = (dimType & 128) != 0;
      d->blockOnly = (dimType & 32) != 0;
      d->userText = s1;
      d->textRotation = r53 * kRad;
      d->normal = n;
      if (RotatedDimension* rd = cast<RotatedDimension>(d)) {
        rd->dimLinePoint = pts.p[0], rd->xLine1Point = pts.p[3], rd->xLine2Point = pts.p[4];
        rd->rotation = r50 * kRad, rd->oblique = r52 * kRad;
      } else if (AlignedDimension* ad = cast<AlignedDimension>(d)) {
        ad->dimLinePoint = pts.p[0], ad->xLine1Point = pts.p[3], ad->xLine2Point = pts.p[4];
        ad->oblique = r52 * kRad;
      } else if (TwoLineAngularDimension* t2 = cast<TwoLineAngularDimension>(d)) {
        t2->xLine1Start = pts.p[3], t2->xLine1End = pts.p[4], t2->xLine2Start = pts.p[5], t2->xLine2End = pts.p[0];
        t2->arcPoint = pts.p[6];
      } else if (DiametricDimension* dd = cast<DiametricDimension>(d)) {
        dd->farChordPoint = pts.p[0], dd->chordPoint = pts.p[5], dd->leaderLength = r40;
      } else if (RadialDimension* rad = cast<RadialDimension>(d)) {
        rad->center = pts.p[0], rad->chordPoint = pts.p[5], rad->leaderLength = r40;
      } else if (ThreePointAngularDimension* t3 = cast<ThreePointAngularDimension>(d)) {
        t3->arcPoint = pts.p[0], t3->xLine1Point = pts.p[3], t3->xLine2Point = pts.p[4], t3->center = pts.p[5];
      } else if (OrdinateDimension* od = cast<OrdinateDimension>(d)) {
        od->origin = pts.p[0], od->definingPoint = pts.p[3], od->leaderEndPoint = pts.p[4];
        od->useXAxis = (dimType & 64) != 0;
      }
      break;
    }
    case KLeader: {
      if (announced >= 0 && static_cast<size_t>(announced) != leader->vertices.size())
        return bad(std::to_string(announced) + " vertices announced, " + std::to_string(leader->vertices.size()) +
                   " found");
      if (!leader->dimStyle) leader->dimStyle = dimStyleNamed("");
      leader->normal = n;
      if (annotation)
        if (kit::Object* a = resolve(annotation)) leader->annotation = a->id();
      break;
    }
    case KHatch:
      hatch->normal = n;
      break;
    case KViewport: {
      Viewport* vp = static_cast<Viewport*>(e.get());
      vp->center = pts.p[0];
      vp->width = r40;
      vp->height = r41;
      vp->status = i68;
      vp->number = i69;
      vp->viewCenter = pts.p[2].xy();
      vp->viewDirection = pts.has[6] ? pts.p[6] : kZAxis;
      vp->viewTarget = pts.p[7];
      if (has42) vp->lensLength = r42;
      vp->viewHeight = r45;
      vp->twist = r51 * kRad;
      // R12 files keep the view in the extended data of the application ACAD ("MVIEW").
      if (const XdataGroup* x = vp->xdataOf("ACAD"); x && !x->items.empty() && x->items[0].text() &&
                                                      *x->items[0].text() == "MVIEW") {
        std::vector<const XdataItem*> pts3, reals;
        for (const XdataItem& it : x->items) {
          if (it.code == 1010) pts3.push_back(&it);
          else if (it.code == 1040) reals.push_back(&it);
        }
        if (pts3.size() >= 2) vp->viewTarget = pts3[0]->point(), vp->viewDirection = pts3[1]->point();
        if (reals.size() >= 5) {
          vp->twist = reals[0]->real();
          vp->viewHeight = reals[1]->real();
          vp->viewCenter = Point2(reals[2]->real(), reals[3]->real());
          vp->lensLength = reals[4]->real();
        }
      }
      if (vp->viewDirection.length() < 1e-12) return bad("view direction of length 0");
      break;
    }
    case KBlock:
    case KEndblk:
    case KSeqend:
    case KOther:
      break;
  }
  (void)elevation;
  (void)i73;
  return e;
}

}  // namespace kit::dxfread

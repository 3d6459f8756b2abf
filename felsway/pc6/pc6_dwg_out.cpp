// felsway/pc6/pc6_dwg_out.cpp - felsway_pc6's DwgOut: the elements as toolkit entities with release-dependent replacements, blocks, hatches, the save.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "classlib/oxu_msg.h"
#include "driver/config.h"
#include "entity/angular_legs.h"
#include "entity/chords.h"
#include "entity/igs_params.h"
#include "kit_road/dwg_base.h"
#include "kit_road/dwg_graph_attr.h"
#include "kit_road/dwg_out_impl.h"
#include "pc6/pc6_dwg.h"

namespace pc6 {

namespace {

struct OutState {
  std::unique_ptr<AdDrawing> drawing;
  AdHandle current = 0;
  AdHandle firstApplication = 0, firstLinetype = 0, firstLayer = 0;
  short ellipse = 0, spline = 0, dimension = 0, leader = 0, hatch = 0;
  int blockNumber = 0, entityNumber = 0;
  double textHeight = 3.5;
  // Hatch collection.
  bool hatchActive = false, boundary = false;
  int paths = 0;
  AdDataStream stream;
  size_t countOffset = 0;
  int announced = 0, written = 0, unwritten = 0;
  // The boundary of a hatch written as a block (R12), kept for the fill of a solid one.
  bool fillCollect = false;
  std::vector<kit::HatchEdge> fillEdges;
};

OutState& out() {
  static OutState s;
  return s;
}

constexpr double kTurn = 2 * M_PI;

double distance(const Point3d& a, const Point3d& b) { return point_distance(a, b); }

short modeFor(int v, bool replacement) {
  if (v == 1 || v == 2) return static_cast<short>(v);
  return replacement ? 1 : 0;
}

AdPoint ap(const Point3d& p) { return AdPoint{p.x, p.y, p.z}; }
AdPoint ap2(const Point3d& p) { return AdPoint{p.x, p.y, 0}; }

// Header for the element kind, then the entity in the current block.
int add(const IgsAttributes& a, AdEntityHeader& h, AdEntityRecord& r, int kind = 0, int fillColour = -1) {
  OutState& s = out();
  DwgGraphAttr::fillEntityHeader(a, s.drawing.get(), h, r, false, kind);
  if (fillColour >= 0) h.color = fillColour;
  if (!adAddEntity(s.drawing.get(), s.current, h, r)) return -1;
  return 0;
}

void start(int type, AdEntityHeader& h, AdEntityRecord& r) { adInitEntity(out().drawing.get(), type, h, r); }

int polyline(int flag, const std::vector<AdPoint>& points, const double* bulges, const IgsAttributes& a) {
  OutState& s = out();
  if (s.fillCollect) {
    const size_t n = points.size(), sides = (flag & 1) && n > 2 ? n : n - (n > 0 ? 1 : 0);
    for (size_t i = 0; i < sides; ++i) {
      const AdPoint p = points[i], q = points[(i + 1) % n];
      const double b = bulges ? bulges[i] : 0;
      if (std::fabs(b) < 1e-12) {
        s.fillEdges.push_back(kit::HatchEdge::line(kit::Point2(p.x, p.y), kit::Point2(q.x, q.y)));
        continue;
      }
      // The arc of the bulge (the tangent of a quarter of its angle), counter-clockwise for a positive one.
      const double dx = q.x - p.x, dy = q.y - p.y, k = (1 / b - b) / 4;
      const kit::Point2 c((p.x + q.x) / 2 - dy * k, (p.y + q.y) / 2 + dx * k);
      const double r = std::hypot(p.x - c.x, p.y - c.y);
      const double a1 = std::atan2(p.y - c.y, p.x - c.x), a2 = std::atan2(q.y - c.y, q.x - c.x);
      s.fillEdges.push_back(b > 0 ? kit::HatchEdge::arc(c, r, a1, a2, true) : kit::HatchEdge::arc(c, r, -a1, -a2, false));
    }
  }
  AdEntityHeader h;
  AdEntityRecord r;
  start(AdPolyline, h, r);
  r.flag = flag;
  if (add(a, h, r) != 0) return -1;
  for (size_t i = 0; i < points.size(); ++i) {
    start(AdVertex, h, r);
    r.pt0 = points[i];
    r.bulge = bulges ? bulges[i] : 0;
    if (add(a, h, r) != 0) return -1;
  }
  start(AdSeqend, h, r);
  return add(a, h, r);
}

double parameter(const Vector3d& p, const Vector3d& c, double major, double phi) {
  double dx = p.x - c.x, dy = p.y - c.y;
  double x = dx * std::cos(-phi) - dy * std::sin(-phi);
  double y = dx * std::sin(-phi) + dy * std::cos(-phi);
  double h = major * major - x * x;
  if (std::fabs(h) < ALLG_SYST_EPSL) h = 0;
  double yy = h > 0 ? std::sqrt(h) : 0;
  if (y < 0) yy = -yy;
  double t = DwgBase::angle2(yy, x);
  return t < 0 ? t + kTurn : t;
}

// A configured width factor is no key of this frame: the text's own one, or 0.66.
double widthFactor(const NoteText& t) { return settings.sendingSystem == 4 && t.widthFactor > 0 ? t.widthFactor : 0.66; }

}  // namespace

int DwgOut::release() {
  for (int r = 0; r <= 7; ++r)
    if (adVersionOfRelease(r) == settings.kitReleaseCode) return r;
  return 7;  // without a release: 2000
}

int DwgOut::init(const char* programPath) {
  OutState& s = out();
  dwgDirectionFlag = 0;
  s.blockNumber = s.entityNumber = 0;
  s.hatchActive = s.boundary = false;
  s.stream.clear();
  resetModes();
  DwgGraphAttr::reset();
  dwg_graph_attr();
  if (programPath) {
    int r = DwgBase::initDwg(programPath);
    if (r != 0) return r;
  }
  adSetErrorCallback(&DwgBase::dwgError);
  s.drawing.reset(adNewDrawing(release()));
  if (!s.drawing) {
    oxu_msg_stream() << oxu_msg_text("DwgOut::init", "Couldn't open a new file");
    oxu_msg_emit(3);
    DwgBase::reportLastError();
    return 1;
  }
  adSelectCodePage(s.drawing.get(), 850);
  s.firstApplication = adFirstApplication(s.drawing.get());
  s.firstLinetype = adFirstLinetype(s.drawing.get());
  s.firstLayer = adFirstLayer(s.drawing.get());
  s.current = adFindBlockHeader(s.drawing.get(), "*MODEL_SPACE");
  return 0;
}

AdDrawing* DwgOut::drawing() { return out().drawing.get(); }

void DwgOut::setHeaderValues(double x1, double y1, double x2, double y2) {
  if (out().drawing) adSetExtents(out().drawing.get(), AdPoint{x1, y1, 0}, AdPoint{x2, y2, 0});
}

AdHandle DwgOut::setCurrentBlock(AdHandle list) {
  AdHandle previous = out().current;
  out().current = list;
  return previous;
}
AdHandle DwgOut::currentBlock() { return out().current; }

void DwgOut::setEllipseMode(int v) { out().ellipse = modeFor(v, release() < 5); }
void DwgOut::setSplineMode(int v) { out().spline = modeFor(v, release() < 5); }
void DwgOut::setLeaderMode(int v) { out().leader = modeFor(v, release() < 5); }
void DwgOut::setHatchMode(int v) { out().hatch = modeFor(v, release() < 6); }
void DwgOut::setDimensionMode(int v) { out().dimension = modeFor(v, release() <= 0); }
int DwgOut::ellipseMode() { return out().ellipse; }
int DwgOut::splineMode() { return out().spline; }
int DwgOut::dimensionMode() { return out().dimension; }
int DwgOut::leaderMode() { return out().leader; }
int DwgOut::hatchMode() { return out().hatch; }
void DwgOut::resetModes() {
  setEllipseMode(0);
  setSplineMode(0);
  setDimensionMode(0);
  setLeaderMode(0);
  setHatchMode(0);
}
int DwgOut::nextBlockNumber() { return out().blockNumber++; }
int DwgOut::nextEntityNumber() { return out().entityNumber++; }
void DwgOut::setTextHeight(double h) { out().textHeight = h; }
double DwgOut::textHeight() { return out().textHeight; }
bool DwgOut::boundaryMode() { return out().boundary; }

int DwgOut::fillHeader(const IgsAttributes& a, AdEntityHeader& h, AdEntityRecord& r, int type, int kind) {
  h.entType = type;
  return DwgGraphAttr::fillEntityHeader(a, out().drawing.get(), h, r, true, kind);
}

// ---- Elements -----------------------------------------------------------------------------------------

int DwgOut::createPoint(IgsPoint& p) {
  AdEntityHeader h;
  AdEntityRecord r;
  start(AdPointEnt, h, r);
  r.pt0 = ap2(p.point);
  return add(p.attributes, h, r);
}

int DwgOut::createLine(IgsLine& l) {
  OutState& s = out();
  if (s.fillCollect)
    s.fillEdges.push_back(kit::HatchEdge::line(kit::Point2(l.line.start.x, l.line.start.y),
                                               kit::Point2(l.line.end.x, l.line.end.y)));
  if (s.boundary) {
    s.stream.write16(1);
    s.stream.write2d(l.line.start.x, l.line.start.y);
    s.stream.write2d(l.line.end.x, l.line.end.y);
    ++s.written;
    return 0;
  }
  AdEntityHeader h;
  AdEntityRecord r;
  start(AdLine, h, r);
  r.pt0 = ap(l.line.start);
  r.pt1 = ap(l.line.end);
  return add(l.attributes, h, r);
}

int DwgOut::createSegmentPairs(IgsCopiousData& d) {
  for (int i = 0; i + 1 < d.count; i += 2) {
    IgsLine l;
    l.line.start = d.points[i];
    l.line.end = d.points[i + 1];
    l.attributes.copyFrom(&d.attributes);
    createLine(l);
  }
  return 0;
}

int DwgOut::createCopiousChain(IgsCopiousData& d) {
  for (int i = 0; i + 1 < d.count; ++i) {
    IgsLine l;
    l.line.start = d.points[i];
    l.line.end = d.points[i + 1];
    l.attributes.copyFrom(&d.attributes);
    createLine(l);
  }
  return 0;
}

int DwgOut::createArc(IgsCircularArc& a) {
  OutState& s = out();
  const ArcGeometry& g = a.arc;
  double radius = distance(g.start, g.centre);
  double a1 = 0, a2 = kTurn;
  bool full = distance(g.start, g.end) < ALLG_SYST_EPSL;
  if (!full) {
    a1 = DwgBase::angle2(g.start.y - g.centre.y, g.start.x - g.centre.x);
    a2 = DwgBase::angle2(g.end.y - g.centre.y, g.end.x - g.centre.x);
    bool negative = a1 < 0;
    if (negative) a1 += kTurn;
    if (a2 < 0 || negative) a2 += kTurn;
  }
  if (s.fillCollect) s.fillEdges.push_back(kit::HatchEdge::arc(kit::Point2(g.centre.x, g.centre.y), radius, a1, a2, true));
  if (s.boundary) {
    s.stream.write16(2);
    s.stream.write2d(g.centre.x, g.centre.y);
    s.stream.writeDouble(radius);
    s.stream.writeDouble(a1);
    s.stream.writeDouble(a2);
    s.stream.write16(1);
    ++s.written;
    return 0;
  }
  AdEntityHeader h;
  AdEntityRecord r;
  start(full ? AdCircle : AdArc, h, r);
  r.pt0 = full ? ap(g.centre) : ap2(g.centre);
  r.radius = radius;
  r.stang = a1;
  r.endang = a2;
  return add(a.attributes, h, r);
}

int DwgOut::createEllipse(IgsConicArc& c) {
  OutState& s = out();
  if (s.ellipse == 1) return createEllipsePolyline(c);
  if (s.ellipse == 2) return -99;
  const ConicGeometry& g = c.conic;
  double major = g.semiAxisA, minor = g.semiAxisB, offset = 0;
  if (major < minor) std::swap(major, minor), offset = M_PI / 2;
  if (!(major > 0) || !(minor > 0)) return -1;
  double phi = offset + g.rotation;
  double t1 = parameter(g.start, g.centre, major, phi), t2 = parameter(g.end, g.centre, major, phi);
  if (std::fabs(t1 - t2) < ALLG_SYST_EPSL) t1 = 0, t2 = kTurn;
  double mx = major * std::cos(phi), my = major * std::sin(phi);
  if (s.boundary) {
    s.stream.write16(3);
    s.stream.write2d(g.centre.x, g.centre.y);
    s.stream.write2d(mx, my);
    s.stream.writeDouble(minor / major);
    s.stream.writeDouble(t1);
    s.stream.writeDouble(t2);
    s.stream.write16(1);
    ++s.written;
    return 0;
  }
  AdEntityHeader h;
  AdEntityRecord r;
  start(AdEllipse, h, r);
  r.pt0 = ap(g.centre);
  r.pt1 = AdPoint{mx, my, 0};
  r.ratio = minor / major;
  r.stang = t1;
  r.endang = t2;
  return add(c.attributes, h, r);
}

int DwgOut::createEllipsePolyline(IgsConicArc& c) {
  // Chords along the curve within the tolerance (it bends by at most major over its parameter).
  constexpr int kMostChords = 100000;
  const ConicGeometry& g = c.conic;
  double major = g.semiAxisA, minor = g.semiAxisB, offset = 0;
  if (major < minor) std::swap(major, minor), offset = M_PI / 2;
  if (!(major > 0) || !(minor > 0) || !std::isfinite(major) || !std::isfinite(minor)) return -1;
  const double phi = offset + g.rotation;
  double t1 = parameter(g.start, g.centre, major, phi), t2 = parameter(g.end, g.centre, major, phi);
  const bool open = distance(g.start, g.end) >= ALLG_SYST_EPSL;
  if (!open) t1 = 0, t2 = kTurn;
  double span = t2 - t1;
  if (span <= 0) span += kTurn;
  const int n = chord_count(span, major, 2, kMostChords);
  std::vector<AdPoint> points;
  const double cp = std::cos(phi), sp = std::sin(phi);
  for (int k = 0; k < n + (open ? 1 : 0); ++k) {
    const double t = t1 + span * k / n, x = major * std::cos(t), y = minor * std::sin(t);
    points.push_back(AdPoint{g.centre.x + x * cp - y * sp, g.centre.y + x * sp + y * cp, 0});
  }
  // Plain chords: no curve-fit flag, closed by the flag alone.
  return polyline(open ? 0 : 1, points, nullptr, c.attributes) == 0 ? -88 : -1;
}

namespace {
// The most chords one spline segment is cut into.
constexpr int kMostSplineChords = 20000;
}  // namespace

int DwgOut::createSpline(IgsParametricSpline& sp) {
  OutState& s = out();
  if (s.spline == 1) return createSplinePolyline(sp);
  if (s.spline == 2) return -99;
  if (sp.segmentCount < 1 || !sp.xCoefficients || !sp.yCoefficients) return -1;
  // The curve drawn, as the kit road writes it: the B-spline the reader kept (degree, control
  // points, knots), else, and for a boundary edge, the segments as cubic Bezier pieces.
  const bool recordForm = sp.degree >= 1 && sp.degree <= 25 && sp.controlPoints.size() >= 2 &&
                          sp.knots.size() == sp.controlPoints.size() + static_cast<size_t>(sp.degree) + 1;
  std::vector<kit::Point3> controls;
  std::vector<double> knots;
  if (s.boundary || !recordForm) {
    dwg_out::bezier_pieces(sp, controls, knots);
  } else {
    for (const Vector3d& p : sp.controlPoints) controls.emplace_back(p.x, p.y, 0);
    knots = sp.knots;
  }
  if (s.boundary) {
    kit::HatchEdge edge;
    edge.kind = kit::HatchEdge::SplineEdge;
    edge.degree = 3;
    edge.knots = std::move(knots);
    for (const kit::Point3& p : controls) edge.controlPoints.emplace_back(p.x, p.y);
    s.stream.write16(edge.kind);
    adWriteSplineEdge(s.stream, edge);
    ++s.written;
    return 0;
  }
  AdEntityHeader h;
  AdEntityRecord r;
  start(AdSpline, h, r);
  // The drawing's closed spline repeats its first points behind the last on uniform knots: a
  // periodic spline.
  const bool closed = distance(sp.startPoint, sp.endPoint) < ALLG_SYST_EPSL;
  const bool periodic = recordForm && sp.value4 != 0;
  r.flag = (closed || periodic ? 1 : 0) | (periodic ? 2 : 0) | 8;
  r.degree = recordForm ? sp.degree : 3;
  r.columns = static_cast<int>(knots.size());
  r.controlCount = static_cast<int>(controls.size());
  r.count = 0;
  for (double k : knots) r.data.writeDouble(k);
  for (const kit::Point3& p : controls) r.data.write3d(p.x, p.y, p.z), r.data.writeDouble(1.0);
  return add(sp.attributes, h, r);
}

int DwgOut::createSplinePolyline(IgsParametricSpline& sp) {
  const int n = sp.segmentCount;
  if (n < 1 || !sp.xCoefficients || !sp.yCoefficients) return -1;
  const bool closed = distance(sp.startPoint, sp.endPoint) < ALLG_SYST_EPSL;
  // A release without splines: chords along each segment within the tolerance, as the kit road
  // writes them (a spline-fit polyline of the segments' ends would be drawn as their chords).
  std::vector<AdPoint> points;
  for (const Vector3d& p : spline_chords(sp, kMostSplineChords)) points.push_back(AdPoint{p.x, p.y, 0});
  if (closed && points.size() > 2) points.pop_back();
  return polyline(closed ? 1 : 0, points, nullptr, sp.attributes) == 0 ? -88 : -1;
}

int DwgOut::createText(IgsGeneralNote& n) {
  int answer = 0;
  for (int i = 0; i < n.textCount; ++i) {
    NoteText& t = n.texts[i];
    AdEntityHeader h;
    AdEntityRecord r;
    start(AdText, h, r);
    r.halign = 0;
    r.height = t.boxHeight > 0 ? t.boxHeight : t.charHeight;
    setTextHeight(r.height);
    r.rotang = t.rotation;
    r.pt0 = ap2(t.start);
    r.widthfactor = widthFactor(t);
    if (t.formatted) {
      char* plain = t.plainText();
      r.text = plain ? plain : "";
      free(plain);
    } else {
      r.text = t.text.c_str();
    }
    for (char& ch : r.text) ch = ch == '\r' || ch == '\n' ? ' ' : dwg_out_sign(ch);
    // Text generation flags: 2 backwards (mirror flag 1, across the upright axis), 4 upside down
    // (mirror flag 2, across the base line).
    r.flag = ((t.flags & 1) ? 2 : 0) | ((t.flags & 2) ? 4 : 0);
    if (add(n.attributes, h, r, 1) != 0) answer = -1;
  }
  return answer;
}

// ---- Blocks ------------------------------------------------------------------------------------------------

AdHandle DwgOut::createBlockHeader(const char* raw) {
  OutState& s = out();
  if (!s.drawing) return 0;
  // A group without a name gets an anonymous block of its own, as on the kit road.
  std::string name = raw && *raw ? raw : "*U" + std::to_string(nextBlockNumber());
  AdBlockHeader b;
  if (name.size() >= 2 && name[0] == '*' && strchr("xXdDuU", name[1])) {
    b.flags = 1;
  } else {
    dwg_graph_attr().correctAcLayerName(name);
    // Two blocks of one name would put the second one's members nowhere: they stay distinct.
    std::string base = name;
    for (int n = 2; adFindBlockHeader(s.drawing.get(), name); ++n) name = base + "_" + std::to_string(n);
  }
  b.name = name;
  if (!adAddBlockHeader(s.drawing.get(), b)) return 0;
  return adFindBlockHeader(s.drawing.get(), name);
}

int DwgOut::beginBlock(const char*) {
  AdEntityHeader h;
  AdEntityRecord r;
  start(AdBlock, h, r);
  r.pt0 = AdPoint{0, 0, 0};
  return adAddEntity(out().drawing.get(), out().current, h, r) ? 0 : -1;
}

int DwgOut::endBlock() {
  AdEntityHeader h;
  AdEntityRecord r;
  start(AdEndblk, h, r);
  return adAddEntity(out().drawing.get(), out().current, h, r) ? 0 : -1;
}

int DwgOut::createInsert(IgsGroup& g, AdHandle block) {
  if (!block) return -1;
  AdEntityHeader h;
  AdEntityRecord r;
  start(AdInsert, h, r);
  r.blockHeader = block;
  r.pt0 = ap(g.origin);
  double sc = g.scale != 0 ? g.scale : 1.0;
  r.xscale = r.yscale = sc;
  r.zscale = 1.0;
  r.rotang = g.angle;
  // Reflected across the x axis after the turn is reflected first and turned back; across the
  // y axis likewise.
  if (g.mirror == 1) r.yscale = -r.yscale, r.rotang = kTurn - g.angle;
  else if (g.mirror == 2) r.xscale = -r.xscale, r.rotang = kTurn - g.angle;
  if (r.rotang >= kTurn) r.rotang -= kTurn;
  return add(g.attributes, h, r);
}

// ---- Dimensions and leaders ----------------------------------------------------------------------------------

bool DwgOut::dimensionText(DimensionText& t, std::string& text) {
  text.clear();
  if (!t.prefix.empty()) text += t.prefix.c_str();
  const char* v = t.valueText.c_str();
  const unsigned char first = static_cast<unsigned char>(v[0]);
  if (std::string(t.symbol.c_str()) == "diam" && first != 0xD8 && first != 0xF8 && strncmp(v, "%%c", 3) != 0)
    text += "%%c";
  std::string value = *v ? std::string(v) : std::string("<>");
  bool stacked = release() >= 5;
  if (!t.symmetricTolerance.empty()) {
    if (stacked) {
      char f[32];
      snprintf(f, sizeof f, "%f;", t.symmetricHeight);
      text += "\\A1;" + value + "\\H" + f + "%%p" + t.symmetricTolerance.c_str();
    } else {
      text += value + "%%p" + t.symmetricTolerance.c_str();
    }
  } else if (!t.upperDeviation.empty() || !t.lowerDeviation.empty()) {
    if (stacked) {
      char f[32];
      snprintf(f, sizeof f, "%f;", t.deviationHeight);
      text += "\\A1;" + value + "\\H" + f + "\\S" + t.upperDeviation.c_str() + "^" + t.lowerDeviation.c_str();
    } else {
      text += value + " " + t.upperDeviation.c_str() + "/" + t.lowerDeviation.c_str();
    }
  } else {
    text += value;
  }
  if (!t.suffix.empty()) text += t.suffix.c_str();
  for (char& c : text) c = dwg_out_sign(c);
  if (text.size() > 255) {
    text.resize(255);
    return false;
  }
  return true;
}

int DwgOut::createDimension(IgsDimension& d, AdHandle block) {
  OutState& s = out();
  if (s.dimension == 1 || dwg_dimension_kind(d) == 5) {
    // The dimension's block as it was drawn; an arc-length dimension has no DWG form.
    IgsGroup g;
    g.attributes.copyFrom(&d.attributes);
    return createInsert(g, block) == 0 ? -88 : -1;
  }
  if (s.dimension == 2) return -99;
  AdEntityHeader h;
  AdEntityRecord r;
  start(AdDimension, h, r);
  if (!dimensionText(d.text, r.text)) {
    oxu_msg_stream() << oxu_msg_text("DwgOut::createDimension_1", "Dimension text cut to 255 characters: ") << r.text;
    oxu_msg_emit(1);
  }
  AdPoint* p = r.dimPoint;  // group codes 10 to 16
  switch (dwg_dimension_kind(d)) {
    case 1: {
      const LinearDimensionData* g = d.kindData.as<LinearDimensionData>();
      if (!g) return -1;
      r.flag = 0;
      p[3] = ap2(g->firstPoint), p[4] = ap2(g->secondPoint), p[0] = ap2(g->linePoint);
      r.rotang = g->angle * M_PI / 180.0;
      break;
    }
    case 2: {
      const DiameterDimensionData* g = d.kindData.as<DiameterDimensionData>();
      if (!g) return -1;
      r.flag = 3;
      p[5] = ap2(g->firstEnd), p[0] = ap2(g->secondEnd);
      break;
    }
    case 3: {
      const RadiusDimensionData* g = d.kindData.as<RadiusDimensionData>();
      if (!g) return -1;
      r.flag = 4;
      p[5] = ap2(g->arcPoint), p[0] = ap2(g->centre);
      break;
    }
    case 4:
    case 6: {
      const AngularDimensionData* g = d.kindData.as<AngularDimensionData>();
      if (!g) return -1;
      // The dimension arc's point: the record's, or the middle between the legs at the radius
      // (a record without a radius puts its arc through the text).
      Vector3d arc = g->arcPoint;
      if (distance(arc, g->vertex) < ALLG_SYST_EPSL || distance(arc, g->furtherPoint) < ALLG_SYST_EPSL) {
        double a1 = DwgBase::angle2(g->firstPoint.y - g->vertex.y, g->firstPoint.x - g->vertex.x);
        double a2 = DwgBase::angle2(g->secondPoint.y - g->vertex.y, g->secondPoint.x - g->vertex.x);
        double m = a1 + (a2 - a1) / 2;
        double radius = g->radius > ALLG_SYST_EPSL ? g->radius : g->vertex.distanceXY(d.text.textCentre);
        arc = Vector3d(g->vertex.x + radius * std::cos(m), g->vertex.y + radius * std::sin(m), 0);
      }
      // Readers keep a two-line angular dimension more often than a three-point one; legs on one
      // line through the vertex give two lines without an intersection and stay three-point.
      if (!angular_legs_on_one_line(g->vertex, g->firstPoint, g->secondPoint)) {
        const bool swap = angular_legs_swapped(g->vertex, g->firstPoint, g->secondPoint, arc);
        r.flag = 2;
        p[3] = ap2(g->vertex), p[4] = ap2(swap ? g->secondPoint : g->firstPoint), p[5] = ap2(g->vertex);
        p[0] = ap2(swap ? g->firstPoint : g->secondPoint);
        p[6] = ap2(arc);
      } else {
        r.flag = 5;
        p[5] = ap2(g->vertex), p[3] = ap2(g->firstPoint), p[4] = ap2(g->secondPoint), p[0] = ap2(arc);
      }
      break;
    }
    default:
      return -99;
  }
  p[1] = ap2(d.text.textCentre);
  r.blockHeader = block;
  DwgGraphAttr::dimStyleFor(s.drawing.get(), r, d);
  return add(d.attributes, h, r, 2);
}

int DwgOut::createLeader(IgsLeader& l) {
  OutState& s = out();
  if (s.leader == 1) return createLeaderArrow(l) == 0 ? -88 : -1;
  if (s.leader == 2) return -99;
  AdEntityHeader h;
  AdEntityRecord r;
  start(AdLeader, h, r);
  r.count = l.segmentCount + 1;
  r.data.write3d(l.arrowPoint.x, l.arrowPoint.y, l.arrowPoint.z);
  for (int i = 0; i < l.segmentCount && l.segmentPoints; ++i)
    r.data.write3d(l.segmentPoints[i].x, l.segmentPoints[i].y, l.segmentPoints[i].z);
  r.annotation = 3;
  return add(l.attributes, h, r);
}

int DwgOut::createLeaderArrow(IgsLeader& l) {
  std::vector<Vector3d> p{l.arrowPoint};
  for (int i = 0; i < l.segmentCount && l.segmentPoints; ++i) p.push_back(l.segmentPoints[i]);
  if (p.size() < 3) return -1;
  AdEntityHeader h;
  AdEntityRecord r;
  start(AdSolid, h, r);
  r.pt0 = ap(p[0]), r.pt1 = ap(p[1]), r.pt2 = ap(p[2]), r.pt3 = ap(p[2]);
  // Files draw the corners 1, 2, 4, 3: a fourth point goes to the third corner.
  if (p.size() >= 4) r.pt2 = ap(p[3]), r.pt3 = ap(p[2]);
  return add(l.attributes, h, r);
}

// ---- Hatches -----------------------------------------------------------------------------------------------------

int DwgOut::beginHatch() {
  OutState& s = out();
  s.fillEdges.clear();
  s.fillCollect = s.hatch == 1;
  if (s.hatch != 0) return 0;
  s.hatchActive = true;
  s.stream.clear();
  s.paths = 0;
  s.unwritten = 0;
  return 0;
}

int DwgOut::beginBoundaryPath(int edges) {
  OutState& s = out();
  if (!s.hatchActive) return 0;
  s.boundary = true;
  ++s.paths;
  s.stream.write32(1);
  s.countOffset = s.stream.size();
  s.stream.write32(edges);
  s.announced = std::max(edges, 0);  // -1: a path of loose elements, whose count is unknown
  s.written = 0;
  return 0;
}

int DwgOut::endBoundaryPath(int members) {
  OutState& s = out();
  if (!s.hatchActive || !s.boundary) return 0;
  s.boundary = false;
  if (members >= 0) s.announced = members;
  s.stream.patch32(s.countOffset, s.written);
  s.stream.write32(0);
  if (s.announced > s.written) s.unwritten += s.announced - s.written;
  return 0;
}

int DwgOut::CreateHatch(IgsSectionedArea& area, AdHandle block) {
  OutState& s = out();
  if (s.hatch == 1) {
    // The block holds the boundary in drawing coordinates: its reference sits at the origin.
    IgsGroup g;
    g.attributes.copyFrom(&area.attributes);
    return createInsert(g, block) == 0 ? -88 : -1;
  }
  if (s.hatch == 2) return -99;
  if (!s.hatchActive) return -1;
  if (s.unwritten > 0) {
    oxu_msg_stream() << oxu_msg_text("DwgOut::CreateHatch_1", "Solid hatch not converted since ") << s.unwritten
                     << oxu_msg_text("DwgOut::CreateHatch_2", " segment[s] could not created.");
    oxu_msg_emit(2);
    return -1;
  }
  if (s.paths == 0) return -1;
  AdEntityHeader h;
  AdEntityRecord r;
  start(AdHatch, h, r);
  r.count = s.paths;
  r.data = s.stream;
  double angle = std::fabs(area.angle) < ALLG_SYST_EPSL ? 0.0 : area.angle;
  int kind;
  if (area.patternCode != 0) {
    // The line family itself: the toolkit names the standard pattern of such lines.
    r.solidFill = 0;
    r.patternSpacing = area.distance > 0 ? area.distance : 1.0;
    r.patternAngle = angle;
    r.patternBase = ap2(area.passPoint);
    r.patternDouble = area.patternCode == 16 ? 1 : 0;
    kind = 3;
  } else {
    r.patternName = "SOLID";
    r.solidFill = 1;
    r.patternType = 1;
    kind = area.attributes.colour > 0 ? 4 : 5;
    return add(area.attributes, h, r, kind, dwg_graph_attr().exportFillIndex(area.attributes.colour));
  }
  return add(area.attributes, h, r, kind);
}

int DwgOut::fillHatchBlock(const IgsSectionedArea& area) {
  OutState& s = out();
  if (!s.fillCollect || area.patternCode != 0 || s.fillEdges.empty()) return 0;
  // Filled by SOLIDs in the area's fill colour, inside the block of its boundary, as the kit road fills it.
  std::vector<std::vector<kit::Point2>> polygons;
  for (const std::vector<kit::HatchEdge>& loop : kit::chain_edges(s.fillEdges, 100 * ALLG_SYST_EPSL))
    polygons.push_back(dwg_out::loop_polygon(loop, 0.0005));
  int answer = 0;
  for (const std::array<kit::Point2, 4>& q : dwg_out::fill_quads(polygons)) {
    AdEntityHeader h;
    AdEntityRecord r;
    start(AdSolid, h, r);
    r.pt0 = AdPoint{q[0].x, q[0].y, 0}, r.pt1 = AdPoint{q[1].x, q[1].y, 0};
    r.pt2 = AdPoint{q[2].x, q[2].y, 0}, r.pt3 = AdPoint{q[3].x, q[3].y, 0};
    if (add(area.attributes, h, r, 0, dwg_graph_attr().exportFillIndex(area.attributes.colour)) != 0) answer = -1;
  }
  return answer;
}

int DwgOut::endHatch() {
  OutState& s = out();
  s.fillCollect = false;
  s.fillEdges.clear();
  s.hatchActive = false;
  s.boundary = false;
  s.stream.clear();
  return 0;
}

void DwgOut::hideFilledHiddenHatchLayer() {
  OutState& s = out();
  if (!s.drawing) return;
  IgsAttributes none;
  std::string name = DwgGraphAttr::layerForKind(none, 5);
  AdHandle layer = adFindLayer(s.drawing.get(), name);
  if (layer) adSetLayerState(s.drawing.get(), layer, true, false, false, false);
}

int DwgOut::saveFile(const char* file) {
  OutState& s = out();
  oxu_msg_stream() << oxu_msg_text("DwgOut::saveFile_1", "Writing file ") << (file ? file : "");
  oxu_msg_emit(0);
  std::string why;
  if (!s.drawing || !adSaveFile(s.drawing.get(), file, dwg_written_format(), release(), &why)) {
    oxu_msg_stream() << oxu_msg_text("DwgOut::saveFile_3", "Writing file failed: ") << why;
    oxu_msg_emit(2);
    return -1;
  }
  if (!why.empty()) {
    oxu_msg_stream() << oxu_msg_text("DwgOut::saveFile_4", "Note on the file: ") << why;
    oxu_msg_emit(1);
  }
  oxu_msg_stream() << oxu_msg_text("DwgOut::saveFile_2", "Writing file finished");
  oxu_msg_emit(5);
  return 0;
}

}  // namespace pc6

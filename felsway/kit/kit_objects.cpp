// felsway/kit/kit_objects.cpp - class descriptions, colours, names, error texts and the entities' and records' setters.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/kit_objects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kit/kit_database.h"
#include "kit/kit_entities.h"
#include "kit/kit_tables.h"

namespace kit {

// Each description is constant data, its parent's by address: a class test (cast, isKindOf)
// reads it without a guard for its first use.
#define KIT_DESC(T, DXF, PARENT) constinit const ClassInfo T::kClassInfo{#T, DXF, &PARENT::kClassInfo};

constinit const ClassInfo Object::kClassInfo{"Object", "", nullptr};
KIT_DESC(Entity, "", Object)
KIT_DESC(Point, "POINT", Entity)
KIT_DESC(Line, "LINE", Entity)
KIT_DESC(Circle, "CIRCLE", Entity)
KIT_DESC(Arc, "ARC", Entity)
KIT_DESC(Ellipse, "ELLIPSE", Entity)
KIT_DESC(Spline, "SPLINE", Entity)
KIT_DESC(Text, "TEXT", Entity)
KIT_DESC(AttributeDefinition, "ATTDEF", Text)
KIT_DESC(Attribute, "ATTRIB", Text)
KIT_DESC(MText, "MTEXT", Entity)
KIT_DESC(Polyline2d, "POLYLINE", Entity)
KIT_DESC(Polyline3d, "POLYLINE", Entity)
KIT_DESC(Vertex2d, "VERTEX", Entity)
KIT_DESC(SequenceEnd, "SEQEND", Entity)
KIT_DESC(LwPolyline, "LWPOLYLINE", Entity)
KIT_DESC(Solid, "SOLID", Entity)
KIT_DESC(BlockReference, "INSERT", Entity)
KIT_DESC(Dimension, "DIMENSION", Entity)
KIT_DESC(RotatedDimension, "DIMENSION", Dimension)
KIT_DESC(AlignedDimension, "DIMENSION", Dimension)
KIT_DESC(RadialDimension, "DIMENSION", Dimension)
KIT_DESC(DiametricDimension, "DIMENSION", Dimension)
KIT_DESC(ThreePointAngularDimension, "DIMENSION", Dimension)
KIT_DESC(TwoLineAngularDimension, "DIMENSION", Dimension)
KIT_DESC(OrdinateDimension, "DIMENSION", Dimension)
KIT_DESC(Leader, "LEADER", Entity)
KIT_DESC(Hatch, "HATCH", Entity)
KIT_DESC(Viewport, "VIEWPORT", Entity)
KIT_DESC(BlockBegin, "BLOCK", Entity)
KIT_DESC(BlockEnd, "ENDBLK", Entity)
KIT_DESC(UnknownEntity, "", Entity)
KIT_DESC(SymbolTableRecord, "", Object)
KIT_DESC(BlockTableRecord, "BLOCK_RECORD", SymbolTableRecord)
KIT_DESC(LayerTableRecord, "LAYER", SymbolTableRecord)
KIT_DESC(LinetypeTableRecord, "LTYPE", SymbolTableRecord)
KIT_DESC(TextStyleTableRecord, "STYLE", SymbolTableRecord)
KIT_DESC(DimStyleTableRecord, "DIMSTYLE", SymbolTableRecord)
KIT_DESC(RegAppTableRecord, "APPID", SymbolTableRecord)
KIT_DESC(ViewportTableRecord, "VPORT", SymbolTableRecord)
KIT_DESC(ViewTableRecord, "VIEW", SymbolTableRecord)
KIT_DESC(UcsTableRecord, "UCS", SymbolTableRecord)
KIT_DESC(SymbolTable, "TABLE", Object)
KIT_DESC(Dictionary, "DICTIONARY", Object)
KIT_DESC(DictionaryWithDefault, "ACDBDICTIONARYWDFLT", Dictionary)
KIT_DESC(Placeholder, "ACDBPLACEHOLDER", Object)
KIT_DESC(Layout, "LAYOUT", Object)
KIT_DESC(XRecord, "XRECORD", Object)
KIT_DESC(UnknownObject, "", Object)

// ---- Values -------------------------------------------------------------------------------

bool Color::setColorIndex(int i) {
  if (i == 256) *this = byLayer();
  else if (i == 0) *this = byBlock();
  else if (i >= 1 && i <= 255) *this = index(i);
  else return false;
  return true;
}

bool Color::setColorMethod(Method m) {
  if (m == ByLayer) *this = byLayer();
  else if (m == ByBlock) *this = byBlock();
  else if (m == ByIndex && method_ != ByIndex) *this = index(7);
  else if (m != ByIndex) return false;
  return true;
}

const char* error_text(ErrorCode code) {
  switch (code) {
    case ErrorCode::Ok: return "no error";
    case ErrorCode::NullId: return "null object id";
    case ErrorCode::WrongClass: return "object of the wrong class";
    case ErrorCode::NotFound: return "not found";
    case ErrorCode::Duplicate: return "duplicate record name";
    case ErrorCode::InvalidInput: return "invalid input";
    case ErrorCode::NotStarted: return "the kit is not started";
    case ErrorCode::StartRefused: return "the kit could not be started";
    case ErrorCode::ModuleNotFound: return "module not found";
    case ErrorCode::FileOpen: return "file cannot be opened";
    case ErrorCode::FileRead: return "file cannot be read";
    case ErrorCode::FileWrite: return "file cannot be written";
    case ErrorCode::BadFile: return "damaged file";
    case ErrorCode::NotSupported: return "not supported";
  }
  return "unknown error";
}

bool names_equal(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::string name_key(const std::string& name) {
  std::string k = name;
  for (char& c : k)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return k;
}

double XdataItem::real() const {
  if (const double* d = std::get_if<double>(&value)) return *d;
  if (const long long* i = std::get_if<long long>(&value)) return static_cast<double>(*i);
  return 0;
}

long long XdataItem::integer() const {
  if (const long long* i = std::get_if<long long>(&value)) return *i;
  if (const double* d = std::get_if<double>(&value)) return static_cast<long long>(*d);
  return 0;
}

Point3 XdataItem::point() const {
  if (const Point3* p = std::get_if<Point3>(&value)) return *p;
  return Point3();
}

const XdataGroup* Object::xdataOf(const std::string& app) const {
  for (const XdataGroup& g : xdata_)
    if (names_equal(g.application, app)) return &g;
  return nullptr;
}

// ---- Entities -------------------------------------------------------------------------------

void Entity::setDatabaseDefaults(const Database& db) {
  layer = db.currentLayer();
  linetype = db.byLayerLinetype();
  color = Color::byLayer();
  lineWeight = kLineWeightByLayer;
  linetypeScale = 1.0;
}

Status Entity::setColorIndex(int index) {
  if (!color.setColorIndex(index)) return status(ErrorCode::InvalidInput, "colour index " + std::to_string(index));
  return status_ok();
}

Status Circle::setRadius(double r) {
  if (!finite(r) || r <= 0) return status(ErrorCode::InvalidInput, "radius not positive");
  radius = r;
  return status_ok();
}

Status Arc::setRadius(double r) {
  if (!finite(r) || r <= 0) return status(ErrorCode::InvalidInput, "radius not positive");
  radius = r;
  return status_ok();
}

Status Ellipse::set(const Point3& c, const Vector3& n, const Vector3& major, double r, double start, double end) {
  double len = major.length(), nl = n.length();
  if (!finite(c) || !finite(major) || !finite(n) || !finite(start) || !finite(end) || !finite(r))
    return status(ErrorCode::InvalidInput, "ellipse value not finite");
  if (len <= 1e-12 || nl <= 1e-12) return status(ErrorCode::InvalidInput, "ellipse axis of length 0");
  if (std::fabs(major.dot(n)) > 1e-9 * len * nl) return status(ErrorCode::InvalidInput, "major axis not in the plane");
  if (r <= 0 || r > 1 + 1e-12) return status(ErrorCode::InvalidInput, "radius ratio outside (0, 1]");
  center = c, normal = n * (1.0 / nl), majorAxis = major, ratio = std::min(r, 1.0), startParam = start,
  endParam = end;
  return status_ok();
}

Status Spline::setNurbsData(int deg, bool rat, bool cl, bool per, std::vector<Point3> controls,
                            std::vector<double> k, std::vector<double> w, double tolerance) {
  if (deg < 1 || deg > 25) return status(ErrorCode::InvalidInput, "spline degree");
  if (!controls.empty() && !k.empty() && k.size() != controls.size() + deg + 1)
    return status(ErrorCode::InvalidInput, "knot count does not go with the control points");
  if (!w.empty() && w.size() != controls.size()) return status(ErrorCode::InvalidInput, "weight count");
  degree = deg, rational = rat && !w.empty(), closed = cl, periodic = per;
  controlPoints = std::move(controls), knots = std::move(k), weights = std::move(w);
  knotTolerance = tolerance > 0 ? tolerance : 1e-10;
  controlTolerance = tolerance;
  return status_ok();
}

Status Spline::setFitPointAt(int i, const Point3& p) {
  if (!finite(p) || i < 0 || i > static_cast<int>(fitPoints.size()))
    return status(ErrorCode::InvalidInput, "fit point index or value");
  if (i == static_cast<int>(fitPoints.size())) fitPoints.push_back(p);
  else fitPoints[static_cast<size_t>(i)] = p;
  // A spline defined by fit points holds no control data of its own.
  controlPoints.clear();
  knots.clear();
  weights.clear();
  rational = false;
  return status_ok();
}

void Text::setDatabaseDefaults(const Database& db) {
  Entity::setDatabaseDefaults(db);
  style = db.currentTextStyle();
}

Status Text::setHeight(double h) {
  if (!finite(h) || h <= 0) return status(ErrorCode::InvalidInput, "text height not positive");
  height = h;
  return status_ok();
}

Status Text::setWidthFactor(double f) {
  if (!finite(f) || f <= 0 || f > 100) return status(ErrorCode::InvalidInput, "width factor");
  widthFactor = f;
  return status_ok();
}

Status Text::setTextString(const std::string& t) {
  if (t.size() > 65535 || t.find_first_of("\r\n") != std::string::npos)
    return status(ErrorCode::InvalidInput, "text holds a line end or is too long");
  text = t;
  return status_ok();
}

void MText::setDatabaseDefaults(const Database& db) {
  Entity::setDatabaseDefaults(db);
  style = db.currentTextStyle();
}

Status Solid::setPointAt(int i, const Point3& p) {
  if (i < 0 || i > 3 || !finite(p)) return status(ErrorCode::InvalidInput, "solid corner");
  corners[i] = p;
  return status_ok();
}

Status BlockReference::setScaleFactors(const Vector3& s) {
  if (!finite(s) || s.x == 0 || s.y == 0 || s.z == 0) return status(ErrorCode::InvalidInput, "scale factor 0");
  scale = s;
  return status_ok();
}

void Dimension::setDatabaseDefaults(const Database& db) {
  Entity::setDatabaseDefaults(db);
  dimStyle = db.currentDimStyle();
}

Status Dimension::setDimensionText(const std::string& t) {
  if (t.size() > 255) return status(ErrorCode::InvalidInput, "dimension text longer than 255 characters");
  if (t.find_first_of("\r\n") != std::string::npos) return status(ErrorCode::InvalidInput, "line end in the text");
  userText = t;
  return status_ok();
}

namespace {

// The angle from direction a counter-clockwise to direction b, in [0, 2 pi).
double ccw_angle(const Point3& a, const Point3& b) {
  double t = std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
  return t < 0 ? t + 2 * M_PI : t;
}

// The angle of the sector between the rays u and v from the vertex that holds the direction
// p (the arc point's); the smaller sector when p lies on neither side.
double sector_angle(const Point3& u, const Point3& v, const Point3& p) {
  const double uv = ccw_angle(u, v);
  if (p.x == 0 && p.y == 0) return uv <= M_PI ? uv : 2 * M_PI - uv;
  return ccw_angle(u, p) <= uv ? uv : 2 * M_PI - uv;
}

}  // namespace

double Dimension::measurement() const {
  if (const RotatedDimension* r = cast<RotatedDimension>(this)) {
    const Point3 d = r->xLine2Point - r->xLine1Point;
    return std::fabs(d.x * std::cos(r->rotation) + d.y * std::sin(r->rotation));
  }
  if (const AlignedDimension* a = cast<AlignedDimension>(this)) return (a->xLine2Point - a->xLine1Point).length();
  if (const RadialDimension* rd = cast<RadialDimension>(this)) return (rd->chordPoint - rd->center).length();
  if (const DiametricDimension* dd = cast<DiametricDimension>(this)) return (dd->farChordPoint - dd->chordPoint).length();
  if (const ThreePointAngularDimension* t3 = cast<ThreePointAngularDimension>(this))
    return sector_angle(t3->xLine1Point - t3->center, t3->xLine2Point - t3->center, t3->arcPoint - t3->center);
  if (const TwoLineAngularDimension* t2 = cast<TwoLineAngularDimension>(this)) {
    // The two lines cut the plane into four sectors at their crossing; the measured one holds
    // the arc point.
    const Point3 d1 = t2->xLine1End - t2->xLine1Start, d2 = t2->xLine2End - t2->xLine2Start;
    const double den = d1.x * d2.y - d1.y * d2.x;
    if (den == 0) return 0;
    const Point3 w = t2->xLine2Start - t2->xLine1Start;
    const double s = (w.x * d2.y - w.y * d2.x) / den;
    const Point3 c{t2->xLine1Start.x + s * d1.x, t2->xLine1Start.y + s * d1.y, 0};
    const Point3 arc = toWcs(t2->arcPoint);
    const Point3 p{arc.x - c.x, arc.y - c.y, 0};
    const Point3 rays[4] = {d1, d2, Point3{-d1.x, -d1.y, 0}, Point3{-d2.x, -d2.y, 0}};
    int start = 0;
    for (int i = 1; i < 4; ++i)
      if (ccw_angle(rays[i], p) < ccw_angle(rays[start], p)) start = i;
    double span = 2 * M_PI;
    for (int i = 0; i < 4; ++i) {
      const double t = ccw_angle(rays[start], rays[i]);
      if (i != start && t > 0 && t < span) span = t;
    }
    return span;
  }
  if (const OrdinateDimension* o = cast<OrdinateDimension>(this))
    return std::fabs(o->useXAxis ? o->definingPoint.x - o->origin.x : o->definingPoint.y - o->origin.y);
  return 0;
}

void Leader::setDatabaseDefaults(const Database& db) {
  Entity::setDatabaseDefaults(db);
  dimStyle = db.currentDimStyle();
}

Status Leader::appendVertex(const Point3& p) {
  if (!finite(p)) return status(ErrorCode::InvalidInput, "leader vertex not finite");
  vertices.push_back(p);
  return status_ok();
}

HatchEdge HatchEdge::line(Point2 s, Point2 e) {
  HatchEdge h;
  h.kind = LineEdge, h.start = s, h.end = e;
  return h;
}

HatchEdge HatchEdge::arc(Point2 c, double r, double a1, double a2, bool counter) {
  HatchEdge h;
  h.kind = ArcEdge, h.center = c, h.radius = r, h.startAngle = a1, h.endAngle = a2, h.ccw = counter;
  return h;
}

HatchEdge HatchEdge::ellipse(Point2 c, Point2 major, double r, double t1, double t2, bool counter) {
  HatchEdge h;
  h.kind = EllipseEdge, h.center = c, h.majorAxis = major, h.ratio = r, h.startAngle = t1, h.endAngle = t2,
  h.ccw = counter;
  return h;
}

namespace {
Point2 ellipsePoint(const HatchEdge& e, double t) {
  Point2 minor(-e.majorAxis.y * e.ratio, e.majorAxis.x * e.ratio);
  return e.center + e.majorAxis * std::cos(t) + minor * std::sin(t);
}
Point2 arcPoint(const HatchEdge& e, double a) {
  return e.center + Point2(std::cos(a), std::sin(a)) * e.radius;
}
}  // namespace

Point2 HatchEdge::startPoint() const {
  switch (kind) {
    case LineEdge: return start;
    case ArcEdge: return arcPoint(*this, ccw ? startAngle : -startAngle);
    case EllipseEdge: return ellipsePoint(*this, ccw ? startAngle : -startAngle);
    default:
      if (!fitPoints.empty()) return fitPoints.front();
      return controlPoints.empty() ? Point2() : controlPoints.front();
  }
}

Point2 HatchEdge::endPoint() const {
  switch (kind) {
    case LineEdge: return end;
    case ArcEdge: return arcPoint(*this, ccw ? endAngle : -endAngle);
    case EllipseEdge: return ellipsePoint(*this, ccw ? endAngle : -endAngle);
    default:
      if (!fitPoints.empty()) return fitPoints.back();
      return controlPoints.empty() ? Point2() : controlPoints.back();
  }
}

namespace {

HatchEdge reversed(const HatchEdge& e) {
  HatchEdge r = e;
  if (e.kind == HatchEdge::LineEdge) {
    std::swap(r.start, r.end);
  } else if (e.kind == HatchEdge::ArcEdge || e.kind == HatchEdge::EllipseEdge) {
    // The other way round: clockwise edges carry their angles negated.
    r.ccw = !e.ccw;
    r.startAngle = -e.endAngle;
    r.endAngle = -e.startAngle;
  } else {
    std::reverse(r.controlPoints.begin(), r.controlPoints.end());
    std::reverse(r.fitPoints.begin(), r.fitPoints.end());
    std::reverse(r.weights.begin(), r.weights.end());
    double last = r.knots.empty() ? 0 : r.knots.back(), first = r.knots.empty() ? 0 : r.knots.front();
    std::reverse(r.knots.begin(), r.knots.end());
    for (double& k : r.knots) k = last + first - k;
  }
  return r;
}

bool near(const Point2& a, const Point2& b, double tolerance) {
  return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance;
}

}  // namespace

std::vector<std::vector<HatchEdge>> chain_edges(const std::vector<HatchEdge>& edges, double tolerance) {
  std::vector<std::vector<HatchEdge>> loops;
  std::vector<char> used(edges.size(), 0);
  for (size_t first = 0; first < edges.size(); ++first) {
    if (used[first]) continue;
    used[first] = 1;
    std::vector<HatchEdge> loop{edges[first]};
    for (bool joined = true; joined && !near(loop.back().endPoint(), loop.front().startPoint(), tolerance);) {
      joined = false;
      for (size_t k = first + 1; k < edges.size(); ++k) {
        if (used[k]) continue;
        if (near(edges[k].startPoint(), loop.back().endPoint(), tolerance)) loop.push_back(edges[k]);
        else if (near(edges[k].endPoint(), loop.back().endPoint(), tolerance)) loop.push_back(reversed(edges[k]));
        else continue;
        used[k] = 1;
        joined = true;
        break;
      }
    }
    loops.push_back(std::move(loop));
  }
  return loops;
}

Status Hatch::setPattern(int type, const std::string& name) {
  if (type < UserDefined || type > Custom || name.empty()) return status(ErrorCode::InvalidInput, "hatch pattern");
  patternType = type;
  patternName = name;
  solidFill = type == Predefined && names_equal(name, "SOLID");
  makePatternLines();
  return status_ok();
}

Status Hatch::setPatternAngle(double a) {
  if (!finite(a)) return status(ErrorCode::InvalidInput, "pattern angle");
  patternAngle = a;
  makePatternLines();
  return status_ok();
}

Status Hatch::setPatternSpace(double s) {
  if (!finite(s) || s <= 0) return status(ErrorCode::InvalidInput, "pattern spacing not positive");
  patternSpace = s;
  makePatternLines();
  return status_ok();
}

Status Hatch::setPatternDouble(bool d) {
  patternDouble = d;
  makePatternLines();
  return status_ok();
}

Status Hatch::setLinePattern(double a, double s, bool crossed) {
  if (!finite(a) || !finite(s) || s <= 0) return status(ErrorCode::InvalidInput, "hatch lines");
  // The lines first, as a user-defined pattern makes them; the name of a pattern of the same lines
  // then keeps them (readers that know named patterns only, LibreCAD among them, drop "_U").
  patternType = UserDefined;
  solidFill = false;
  patternAngle = a;
  patternSpace = s;
  patternDouble = crossed;
  makePatternLines();
  patternAngle = a - kPi / 4;
  patternDouble = false;  // the crossing is the pattern's own
  if (crossed) {
    // Lines at 45 and 135 degrees, 3 apart, as LibreCAD's library holds them; no pattern file of the
    // authoring program knows the name, so the pattern is a custom one, drawn by its definition lines.
    constexpr double kCrossedLineSpacing = 3;
    patternType = Custom;
    patternName = kCrossedLinePattern;
    patternScale = s / kCrossedLineSpacing;
  } else {
    constexpr double kStandardLineSpacing = 0.125;  // ANSI31's in the imperial pattern file
    patternType = Predefined;
    patternName = "ANSI31";
    patternScale = s / kStandardLineSpacing;
  }
  return status_ok();
}

bool Hatch::crossedLines() const {
  if (solidFill) return false;
  if (patternType == UserDefined) return patternDouble;
  return names_equal(patternName, kCrossedLinePattern) || names_equal(patternName, "ANSI37") ||
         names_equal(patternName, "NET");
}

bool Hatch::firstLineFamily(double& angle, double& spacing) const {
  if (solidFill || patternLines.empty()) return false;
  const PatternLine& l = patternLines.front();
  const double d = std::hypot(l.offset.x, l.offset.y);
  if (!finite(l.angle) || !finite(d) || d <= 1e-9) return false;
  angle = l.angle;
  spacing = d;
  return true;
}

void Hatch::makePatternLines() {
  patternLines.clear();
  if (solidFill || patternType != UserDefined) return;
  auto lineAt = [&](double a) {
    PatternLine l;
    l.angle = a;
    // The offset from one line to the next: the spacing at right angles to the lines.
    l.offset = Point2(-std::sin(a) * patternSpace, std::cos(a) * patternSpace);
    patternLines.push_back(l);
  };
  lineAt(patternAngle);
  if (patternDouble) lineAt(patternAngle + kPi / 2);
}

Status Hatch::appendLoop(int type, std::vector<HatchEdge> edges) {
  if (edges.empty()) return status(ErrorCode::InvalidInput, "hatch loop without edges");
  for (const HatchEdge& e : edges) {
    bool ok = finite(e.start) && finite(e.end) && finite(e.center) && finite(e.radius) && finite(e.majorAxis) &&
              finite(e.ratio) && finite(e.startAngle) && finite(e.endAngle);
    if (e.kind == HatchEdge::ArcEdge) ok = ok && e.radius > 0;
    if (e.kind == HatchEdge::EllipseEdge) ok = ok && e.ratio > 0 && e.ratio <= 1 && e.majorAxis.length() > 0;
    if (!ok) return status(ErrorCode::InvalidInput, "hatch edge");
  }
  HatchLoop l;
  l.type = type & ~HatchLoop::Polyline;
  l.edges = std::move(edges);
  loops.push_back(std::move(l));
  return status_ok();
}

Status Hatch::appendPolylineLoop(int type, std::vector<Point2> vertices, std::vector<double> b, bool cl) {
  if (vertices.size() < 2) return status(ErrorCode::InvalidInput, "polyline loop of fewer than two vertices");
  for (const Point2& p : vertices)
    if (!finite(p)) return status(ErrorCode::InvalidInput, "polyline loop vertex");
  if (!b.empty() && b.size() != vertices.size()) return status(ErrorCode::InvalidInput, "bulge count");
  HatchLoop l;
  l.type = type | HatchLoop::Polyline;
  l.vertices = std::move(vertices);
  l.bulges = std::move(b);
  l.closed = cl;
  loops.push_back(std::move(l));
  return status_ok();
}

// ---- Records ----------------------------------------------------------------------------------

Status SymbolTableRecord::setName(const std::string& n) {
  if (n.empty() || n.size() > 255) return status(ErrorCode::InvalidInput, "record name empty or too long");
  for (unsigned char c : n)
    if (c < 32 || strchr("<>/\\\":;?*|=`", c)) {
      if (c == '*' && allowsStar()) continue;
      return status(ErrorCode::InvalidInput, "record name \"" + n + "\" holds a character not allowed");
    }
  if (n.find('*', 1) != std::string::npos) return status(ErrorCode::InvalidInput, "'*' inside a record name");
  name_ = n;
  return status_ok();
}

bool BlockTableRecord::isLayout() const {
  return names_equal(name(), "*Model_Space") || names_equal(name(), "*Paper_Space") ||
         name().compare(0, 12, "*Paper_Space") == 0;
}

Status LinetypeTableRecord::setDashes(std::vector<double> d) {
  if (d.size() > 12) return status(ErrorCode::InvalidInput, "more than 12 dashes");
  double sum = 0;
  for (double v : d) {
    if (!finite(v)) return status(ErrorCode::InvalidInput, "dash length not finite");
    sum += std::fabs(v);
  }
  dashes = std::move(d);
  patternLength = sum;
  return status_ok();
}

Id SymbolTable::find(const std::string& name) const {
  auto it = index_.find(name_key(name));
  return it == index_.end() ? Id() : it->second;
}

Id Dictionary::find(const std::string& key) const {
  for (const auto& [k, v] : entries)
    if (names_equal(k, key)) return v;
  return Id();
}

}  // namespace kit

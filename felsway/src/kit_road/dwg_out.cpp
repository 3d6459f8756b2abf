// felsway/src/kit_road/dwg_out.cpp - DwgOut: start, substitution flags, points, lines, copious data, arcs, ellipses, splines, texts, blocks, inserts, the save.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit_road/dwg_out.h"

#include "kit/kit_file_io.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "classlib/oxu_exchange.h"
#include "classlib/oxu_msg.h"
#include "driver/config.h"
#include "entity/chords.h"
#include "entity/igs_dxf_tables.h"
#include "entity/igs_params.h"
#include "kit/kit_audit.h"
#include "kit/kit_files.h"
#include "kit/kit_text.h"
#include "kit_road/dwg_base.h"
#include "kit_road/dwg_graph_attr.h"
#include "kit_road/dwg_out_impl.h"

namespace {

double distance(const Point3d& a, const Point3d& b) { return point_distance(a, b); }

short byVersion(int v, int threshold) {
  if (v == 1 || v == 2) return static_cast<short>(v);
  return dwg_written_version() < threshold ? 1 : 0;
}

// The configured text width factor: taken between 0.1 and 2.9, 0 when none was given.
double configuredWidthFactor() {
  const std::string& v = configRecord.values[KEY_WTXT];
  if (v.empty()) return 0;
  double x = 0;
  if (sscanf(v.c_str(), "%lf", &x) != 1 || x < 0.1 || x > 2.9) return 0;
  return x;
}

// The report of the audit: the file in the exchange folder and the verdict on the console.
class AuditReport : public kit::AuditInfo {
public:
  AuditReport() {
    name_ = oxu_exchange_path("Audit_report.txt");
    // A new file in its place: a link planted in a shared exchange folder is not followed.
    file_ = name_.empty() ? nullptr : kit::create_in_place(name_.c_str(), "w");
  }
  ~AuditReport() override {
    if (errors_) printf("Audit : Check \"%s\" for errors.\n", name_.c_str());
    else printf("Audit : ok.\n");
    if (file_) fclose(file_);
  }
  void printError(const std::string& a, const std::string& b, const std::string& c, const std::string& d) override {
    errors_ = 1;
    if (file_) fprintf(file_, "%s %s %s %s\n", a.c_str(), b.c_str(), c.c_str(), d.c_str());
  }
  void printInfo(const std::string& text) override {
    if (file_) fprintf(file_, "%s\n", text.c_str());
  }

private:
  int errors_ = 0;
  std::string name_;
  FILE* file_ = nullptr;
};

}  // namespace

std::string dwg_out_text(const std::string& text) {
  std::string out = kit::from_8bit(text);
  if (dwg_written_version() < kit::kVersionAC1021) return out;
  std::string signs;
  signs.reserve(out.size());
  for (size_t i = 0; i < out.size(); ++i) {
    const char c = i + 2 < out.size() && out[i] == '%' && out[i + 1] == '%' ? out[i + 2] : 0;
    const char* sign = c == 'd' || c == 'D' ? "\xC2\xB0"             // U+00B0
                       : c == 'p' || c == 'P' ? "\xC2\xB1"           // U+00B1
                       : c == 'c' || c == 'C' ? "\xC3\x98" : nullptr;  // U+00D8, the drawing's own 0xD8
    if (sign) {
      signs += sign;
      i += 2;
    } else if (c == '%') {  // "%%%", a percent sign of its own
      signs += "%%%";
      i += 2;
    } else {
      signs += out[i];
    }
  }
  return signs;
}

DwgOutState& dwg_out_state() {
  static DwgOutState s;
  return s;
}

int dwg_out_append(std::unique_ptr<kit::Entity> e, const IgsAttributes& a, bool takeDefaults, int kind, kit::Id* id) {
  DwgOutState& s = dwg_out_state();
  if (!s.db || !e) return -1;
  dwg_graph_attr().setGraphAttr(a, *s.db, *e, takeDefaults, kind);
  kit::Result<kit::Id> r = s.db->appendEntity(s.current, std::move(e));
  if (!r) return -1;
  if (id) *id = r.value();
  return 0;
}

int DwgOut::init(const char* programDirectory) {
  DwgOutState& s = dwg_out_state();
  dwgInputMode = 0;
  s.dimensionNumber = s.hatchNumber = s.blockNumber = 0;
  s.boundaryEnabled = s.collecting = 0;
  s.edges.clear();
  s.solidFill = false;
  s.solidLoops.clear();
  s.hatch = kit::Id();
  setEllipseAsPolyline(0);
  setSplineAsPolyline(0);
  setDimensionAsBlock(0);
  setLeaderAsSolid(0);
  setHatchAsBlock(0);
  if (programDirectory) {
    int r = DwgBase::initKit();
    if (r != 0) return r;
  }
  s.db = dwg_services().createDatabase(true);
  if (!s.db) return 1;
  (void)s.db->registerApplication("ODA");
  s.current = s.db->modelSpace();
  return 0;
}

kit::Database* DwgOut::database() { return dwg_out_state().db.get(); }

kit::Id DwgOut::setCurrentBlock(kit::Id block) {
  kit::Id previous = dwg_out_state().current;
  dwg_out_state().current = block;
  return previous;
}

kit::Id DwgOut::currentBlock() { return dwg_out_state().current; }

void DwgOut::activateModelSpace() {
  DwgOutState& s = dwg_out_state();
  if (s.db) s.db->activateModelSpace();
  // The release of the configuration is known now: flags not forced follow it.
  setEllipseAsPolyline(s.ellipseAsPolyline == 2 ? 2 : 0);
  setSplineAsPolyline(s.splineAsPolyline == 2 ? 2 : 0);
  setDimensionAsBlock(s.dimensionAsBlock == 2 ? 2 : 0);
  setLeaderAsSolid(s.leaderAsSolid == 2 ? 2 : 0);
  setHatchAsBlock(s.hatchAsBlock == 2 ? 2 : 0);
}

void DwgOut::setEllipseAsPolyline(int v) { dwg_out_state().ellipseAsPolyline = byVersion(v, 19); }
void DwgOut::setSplineAsPolyline(int v) { dwg_out_state().splineAsPolyline = byVersion(v, 19); }
void DwgOut::setDimensionAsBlock(int v) { dwg_out_state().dimensionAsBlock = byVersion(v, 10); }
void DwgOut::setLeaderAsSolid(int v) { dwg_out_state().leaderAsSolid = byVersion(v, 19); }
void DwgOut::setHatchAsBlock(int v) { dwg_out_state().hatchAsBlock = byVersion(v, 21); }
int DwgOut::ellipseAsPolyline() { return dwg_out_state().ellipseAsPolyline; }
int DwgOut::splineAsPolyline() { return dwg_out_state().splineAsPolyline; }
int DwgOut::dimensionAsBlock() { return dwg_out_state().dimensionAsBlock; }
int DwgOut::leaderAsSolid() { return dwg_out_state().leaderAsSolid; }
int DwgOut::hatchAsBlock() { return dwg_out_state().hatchAsBlock; }

int DwgOut::nextDimensionNumber() { return dwg_out_state().dimensionNumber++; }
int DwgOut::nextHatchNumber() { return dwg_out_state().hatchNumber++; }
int DwgOut::nextBlockNumber() { return dwg_out_state().blockNumber++; }

// ---- Simple elements --------------------------------------------------------------------------------

int DwgOut::createPoint(IgsPoint& p) {
  auto e = std::make_unique<kit::Point>();
  e->position = kit_point(p.point.x, p.point.y, p.point.z);
  return dwg_out_append(std::move(e), p.attributes, true, 0);
}

int DwgOut::createLine(IgsLine& l) {
  DwgOutState& s = dwg_out_state();
  if (s.collecting) {
    s.edges.push_back(kit::HatchEdge::line(kit::Point2(l.line.start.x, l.line.start.y),
                                           kit::Point2(l.line.end.x, l.line.end.y)));
    if (!s.solidFill) return 0;  // a solid area of R12 keeps its boundary drawn
  }
  auto e = std::make_unique<kit::Line>();
  e->start = kit_point(l.line.start.x, l.line.start.y, l.line.start.z);
  e->end = kit_point(l.line.end.x, l.line.end.y, l.line.end.z);
  return dwg_out_append(std::move(e), l.attributes, true, 0);
}

namespace {
int segment(const Vector3d& a, const Vector3d& b, const IgsAttributes& attributes) {
  IgsLine l;
  l.line.start = a;
  l.line.end = b;
  l.attributes.copyFrom(&attributes);
  return DwgOut::createLine(l);
}
}  // namespace

int DwgOut::createCopiousPolyline(IgsCopiousData& d) {
  for (int i = 0; i + 1 < d.count; ++i) segment(d.points[i], d.points[i + 1], d.attributes);
  return 0;
}

int DwgOut::createCopiousLines(IgsCopiousData& d) {
  for (int i = 1; i + 1 < d.count; i += 2) segment(d.points[i], d.points[i + 1], d.attributes);
  return 0;
}

int DwgOut::createCopiousPairs(IgsCopiousData& d) {
  for (int i = 0; i + 1 < d.count; i += 2) segment(d.points[i], d.points[i + 1], d.attributes);
  return 0;
}

int DwgOut::createArc(IgsCircularArc& a) {
  DwgOutState& s = dwg_out_state();
  const ArcGeometry& g = a.arc;
  double r = distance(g.start, g.centre);
  if (!(r > 0)) return -1;
  if (distance(g.start, g.end) >= ALLG_SYST_EPSL) {
    double a1 = DwgBase::angleOf(g.start.y - g.centre.y, g.start.x - g.centre.x);
    double a2 = DwgBase::angleOf(g.end.y - g.centre.y, g.end.x - g.centre.x);
    if (a1 < 0) {
      a1 += kDwgFullTurn;
      a2 += kDwgFullTurn;
    } else if (a2 < 0) {
      a2 += kDwgFullTurn;
    }
    if (s.collecting) {
      s.edges.push_back(kit::HatchEdge::arc(kit::Point2(g.centre.x, g.centre.y), r, a1, a2, true));
      if (!s.solidFill) return 0;
    }
    auto e = std::make_unique<kit::Arc>();
    e->center = kit_point(g.centre.x, g.centre.y, g.centre.z);
    e->radius = r;
    e->startAngle = a1;
    e->endAngle = a2;
    return dwg_out_append(std::move(e), a.attributes, true, 0);
  }
  if (s.collecting) {
    s.edges.push_back(kit::HatchEdge::arc(kit::Point2(g.centre.x, g.centre.y), r, 0, kDwgFullTurn, true));
    if (!s.solidFill) return 0;
  }
  auto e = std::make_unique<kit::Circle>();
  e->center = kit_point(g.centre.x, g.centre.y, g.centre.z);
  e->radius = r;
  return dwg_out_append(std::move(e), a.attributes, true, 0);
}

namespace {

// The 2D polyline substitute: vertices with bulges, then the sequence end.
int polylineSubstitute(int type, bool closed, const Vector3d* points, const double* bulges, int count,
                       const IgsAttributes& attributes) {
  auto pl = std::make_unique<kit::Polyline2d>();
  pl->type = type;
  pl->closed = closed;
  if (dwg_out_append(std::move(pl), attributes, true, 0) != 0) return -1;
  DwgOutState& s = dwg_out_state();
  // The boundary of a solid area of R12, its curves as these chords.
  if (s.collecting && s.solidFill)
    for (int i = 0; i + 1 < count + (closed ? 1 : 0); ++i) {
      const Vector3d& a = points[i];
      const Vector3d& b = points[(i + 1) % count];
      s.edges.push_back(kit::HatchEdge::line(kit::Point2(a.x, a.y), kit::Point2(b.x, b.y)));
    }
  for (int i = 0; i < count; ++i) {
    auto v = std::make_unique<kit::Vertex2d>();
    v->setDatabaseDefaults(*s.db);
    v->position = kit_point(points[i].x, points[i].y, 0);
    v->bulge = bulges ? bulges[i] : 0.0;
    if (!s.db->appendEntity(s.current, std::move(v))) return -1;
  }
  auto end = std::make_unique<kit::SequenceEnd>();
  end->setDatabaseDefaults(*s.db);
  if (!s.db->appendEntity(s.current, std::move(end))) return -1;
  return 0;
}

// The parameter of a point of the ellipse (relative to the centre, turned back by theta).
double ellipseParameter(const Vector3d& p, const Vector3d& c, double a, double theta) {
  double dx = p.x - c.x, dy = p.y - c.y;
  double x = dx * std::cos(-theta) - dy * std::sin(-theta);
  double y = dx * std::sin(-theta) + dy * std::cos(-theta);
  double h = a * a - x * x;
  if (std::fabs(h) < ALLG_SYST_EPSL) h = 0;
  double yy = h > 0 ? std::sqrt(h) : 0;
  if (y < 0) yy = -yy;
  double t = DwgBase::angleOf(yy, x);
  if (t < 0) t += kDwgFullTurn;
  return t;
}

// The most chords one curve or one spline segment is cut into.
constexpr int kMostChords = 20000;

}  // namespace

int DwgOut::createEllipse(IgsConicArc& c) {
  DwgOutState& s = dwg_out_state();
  ConicGeometry& g = c.conic;
  if (s.ellipseAsPolyline != 0 && s.ellipseAsPolyline != 1) return -99;
  double a = g.semiAxisA, b = g.semiAxisB, offset = 0;
  if (a < b) std::swap(a, b), offset = M_PI / 2;
  if (!(a > 0) || !(b > 0)) return -1;
  double theta = offset + g.rotation;
  double t1 = ellipseParameter(g.start, g.centre, a, theta);
  double t2 = ellipseParameter(g.end, g.centre, a, theta);
  bool closed = std::fabs(t1 - t2) < ALLG_SYST_EPSL;
  if (closed) t1 = 0, t2 = kDwgFullTurn;
  if (s.ellipseAsPolyline == 1) {
    // A release without ellipses: chords along the curve within the tolerance (the ellipse bends
    // by at most a over its parameter).
    double span = t2 - t1;
    if (span <= 0) span += kDwgFullTurn;
    const int n = chord_count(span, a, 2, kMostChords);
    std::vector<Vector3d> points;
    points.reserve(static_cast<size_t>(n) + 1);
    const double ct = std::cos(theta), st = std::sin(theta);
    for (int k = 0; k <= n; ++k) {
      if (closed && k == n) break;
      const double t = t1 + span * k / n;
      const double x = a * std::cos(t), y = b * std::sin(t);
      points.emplace_back(g.centre.x + x * ct - y * st, g.centre.y + x * st + y * ct, 0);
    }
    int r = polylineSubstitute(kit::Polyline2d::Simple, closed, points.data(), nullptr, static_cast<int>(points.size()),
                               c.attributes);
    return r == 0 ? -88 : -1;
  }
  kit::Point2 major(a * std::cos(theta), a * std::sin(theta));
  if (s.collecting) {
    // An open ellipse arc is an elliptical edge too: the boundary keeps the curve itself.
    s.edges.push_back(kit::HatchEdge::ellipse(kit::Point2(g.centre.x, g.centre.y), major, b / a, t1, t2, true));
    return 0;
  }
  auto e = std::make_unique<kit::Ellipse>();
  if (!e->set(kit_point(g.centre.x, g.centre.y, g.centre.z), kit::kZAxis, kit::Vector3(major.x, major.y, 0), b / a, t1,
              t2)
           .ok())
    return -1;
  return dwg_out_append(std::move(e), c.attributes, true, 0);
}

namespace dwg_out {

// The spline's polynomial segments as cubic Bezier pieces: control points 3N + 1, knots 0 .. N, each
// inner one of multiplicity 3 (4 at the ends), the same curve. Segment i runs over the breakpoint
// span h from 0 to h.
void bezier_pieces(const IgsParametricSpline& sp, std::vector<kit::Point3>& controls, std::vector<double>& knots) {
  int n = sp.segmentCount;
  controls.clear(), knots.clear();
  knots.insert(knots.end(), 4, 0.0);
  for (int i = 0; i < n; ++i) {
    double h = sp.breakpoints ? sp.breakpoints[i + 1] - sp.breakpoints[i] : 1.0;
    if (!(h > 0)) h = 1.0;
    const double* cx = &sp.xCoefficients[4 * i];
    const double* cy = &sp.yCoefficients[4 * i];
    double x[4] = {cx[0], cx[1] * h, cx[2] * h * h, cx[3] * h * h * h};
    double y[4] = {cy[0], cy[1] * h, cy[2] * h * h, cy[3] * h * h * h};
    if (i == 0) controls.emplace_back(x[0], y[0], 0);
    controls.emplace_back(x[0] + x[1] / 3, y[0] + y[1] / 3, 0);
    controls.emplace_back(x[0] + 2 * x[1] / 3 + x[2] / 3, y[0] + 2 * y[1] / 3 + y[2] / 3, 0);
    controls.emplace_back(x[0] + x[1] + x[2] + x[3], y[0] + y[1] + y[2] + y[3], 0);
    knots.insert(knots.end(), i + 1 < n ? 3 : 4, static_cast<double>(i + 1));
  }
}

}  // namespace dwg_out

int DwgOut::createSpline(IgsParametricSpline& sp) {
  DwgOutState& s = dwg_out_state();
  int n = sp.segmentCount;
  if (n < 1 || !sp.xCoefficients || !sp.yCoefficients) return -1;
  bool closed = distance(sp.startPoint, sp.endPoint) < ALLG_SYST_EPSL;
  if (s.splineAsPolyline == 1) {
    // A release without splines: chords along each segment within the tolerance.
    std::vector<Vector3d> points = spline_chords(sp, kMostChords);
    if (closed && points.size() > 2) points.pop_back();
    int r = polylineSubstitute(kit::Polyline2d::Simple, closed, points.data(), nullptr, static_cast<int>(points.size()),
                               sp.attributes);
    return r == 0 ? -88 : -1;
  }
  if (s.splineAsPolyline != 0) return -99;
  std::vector<kit::Point3> controls;
  std::vector<double> knots;
  bool recordForm = sp.degree >= 1 && sp.degree <= 25 && sp.controlPoints.size() >= 2 &&
                    sp.knots.size() == sp.controlPoints.size() + static_cast<size_t>(sp.degree) + 1;
  if (s.collecting || !recordForm) {
    // A boundary edge or a spline known only by its segments: clamped cubic pieces.
    dwg_out::bezier_pieces(sp, controls, knots);
  } else {
    for (const Vector3d& p : sp.controlPoints) controls.push_back(kit_point(p.x, p.y, 0));
    knots = sp.knots;
  }
  if (s.collecting) {
    kit::HatchEdge edge;
    edge.kind = kit::HatchEdge::SplineEdge;
    edge.degree = 3;
    edge.knots = knots;
    for (const kit::Point3& p : controls) edge.controlPoints.emplace_back(p.x, p.y);
    s.edges.push_back(std::move(edge));
    return 0;
  }
  auto e = std::make_unique<kit::Spline>();
  // The drawing's closed spline repeats its first points behind the last on uniform knots: a
  // periodic spline.
  bool periodic = recordForm && sp.value4 != 0;
  int degree = recordForm ? sp.degree : 3;
  if (!e->setNurbsData(degree, false, closed || periodic, periodic, std::move(controls), std::move(knots), {}, 1e-9)
           .ok())
    return -1;
  return dwg_out_append(std::move(e), sp.attributes, true, 0);
}

int DwgOut::createTexts(IgsGeneralNote& n) {
  DwgOutState& s = dwg_out_state();
  DwgGraphAttr& g = dwg_graph_attr();
  int answer = 0;
  double configured = configuredWidthFactor();
  for (int i = 0; i < n.textCount; ++i) {
    NoteText& t = n.texts[i];
    auto e = std::make_unique<kit::Text>();
    g.setGraphAttr(n.attributes, *s.db, *e, true, 1);
    g.setTextStyle(n.attributes, *e, *s.db);
    e->hAlign = e->vAlign = 0;
    double height = t.boxHeight > 0 ? t.boxHeight : t.charHeight;
    if (e->setHeight(height).ok()) g.dimTextHeight = height;
    e->rotation = t.rotation;
    e->position = kit_point(t.start.x, t.start.y, t.start.z);
    std::string text;
    if (t.formatted) {
      char* plain = t.plainText();
      text = plain ? plain : "";
      free(plain);
    } else {
      text = t.text.c_str();
    }
    // The drawing's own degree, plus-minus and diameter codes leave as the signs.
    for (char& c : text) {
      if (c == '\r' || c == '\n') c = ' ';
      else c = dwg_out_sign(c);
    }
    (void)e->setTextString(
        dwg_out_text(dxf_text_signs(text, t.style.fontName.isSet() ? t.style.fontName.c_str() : nullptr)));
    // Mirror flag 1 (across the axis upright on the base line) draws the text backwards, 2
    // (across the base line) upside down.
    e->mirroredX = (t.flags & 1) != 0;
    e->mirroredY = (t.flags & 2) != 0;
    double factor = configured > 0 ? configured : settings.sendingSystem == 4 ? t.widthFactor : 0.66;
    (void)e->setWidthFactor(factor);
    kit::Result<kit::Id> id = s.db->appendEntity(s.current, std::move(e));
    if (!id) answer = -1;
  }
  return answer;
}

// ---- Blocks -------------------------------------------------------------------------------------------

kit::Id DwgOut::createBlockRecord(const char* rawName) {
  DwgOutState& s = dwg_out_state();
  if (!s.db) return kit::Id();
  // A group without a name gets an anonymous block of its own ("*U"), which reads back as a group
  // without a name.
  std::string name = rawName && *rawName ? rawName : "*U" + std::to_string(nextBlockNumber());
  bool anonymous = name.size() >= 2 && name[0] == '*' && std::strchr("xXdDuU", name[1]);
  if (!anonymous) {
    // A group's block keeps the group's name; a name taken before gets a number.
    dwg_graph_attr().correctAcLayerName(name);
    const std::string base = name;
    size_t max = static_cast<size_t>(dwg_graph_attr().maxNameLength());
    for (int n = 2; s.db->findRecord(s.db->blockTable(), kit::from_8bit(name)); ++n) {
      std::string suffix = "_" + std::to_string(n);
      name = base.substr(0, std::min(base.size(), max - suffix.size())) + suffix;
    }
  }
  kit::Result<kit::Id> id = s.db->addBlock(kit::from_8bit(name));
  return id ? id.value() : kit::Id();
}

int DwgOut::insertAnonymousBlock(const IgsAttributes& a, kit::Id block, kit::Id owner) {
  DwgOutState& s = dwg_out_state();
  if (!s.db || !s.db->get<kit::BlockTableRecord>(block)) return -1;
  auto e = std::make_unique<kit::BlockReference>();
  e->block = block;
  dwg_graph_attr().setGraphAttr(a, *s.db, *e, true, 0);
  return s.db->appendEntity(owner, std::move(e)) ? 0 : -1;
}

int DwgOut::insertBlock(IgsGroup& g, kit::Id block) {
  DwgOutState& s = dwg_out_state();
  if (!s.db || !s.db->get<kit::BlockTableRecord>(block)) return -1;
  auto e = std::make_unique<kit::BlockReference>();
  e->block = block;
  e->position = kit_point(g.origin.x, g.origin.y, g.origin.z);
  double sc = g.scale != 0 ? g.scale : 1.0;
  kit::Vector3 scale(sc, sc, 1.0);
  double r = g.angle;
  // A mirrored instance turns the other way: reflecting across the x axis after the turn by r
  // is the reflection first and the turn by -r; across the y axis likewise.
  if (g.mirror == 1) scale.y = -scale.y, r = kDwgFullTurn - r;
  else if (g.mirror == 2) scale.x = -scale.x, r = kDwgFullTurn - r;
  if (r >= kDwgFullTurn) r -= kDwgFullTurn;
  if (!e->setScaleFactors(scale).ok()) return -1;
  e->rotation = r;
  return dwg_out_append(std::move(e), g.attributes, true, 0);
}

// ---- The save -------------------------------------------------------------------------------------------

int DwgOut::saveFile(const char* fileName) {
  DwgOutState& s = dwg_out_state();
  std::string name = fileName ? fileName : "";
  oxu_msg_stream() << oxu_msg_text("DwgOut::saveFile_1", "Writing file ") << name;
  oxu_msg_emit(0);
  if (!s.db) return -1;
  int result = 0, error = 0;
  {
    AuditReport report;
    report.fixErrors = true;
    report.reportDestination = 3;
    kit::audit(*s.db, report);
    kit::SaveType type = dwg_written_format() == 0 ? kit::SaveType::Dwg : kit::SaveType::Dxf;
    kit::Result<kit::SaveReport> saved = kit::write_file(*s.db, name, type, dwg_written_version());
    if (!saved) {
      // A failure of the system is named once, by the caller, with the system's reason (errno is
      // left at it); any other reason is given here.
      const kit::Error& e = saved.error();
      const std::string reason = errno ? std::strerror(errno) : "";
      const bool system = (e.code == kit::ErrorCode::FileOpen || e.code == kit::ErrorCode::FileWrite) &&
                          !reason.empty() && e.message.size() > reason.size() &&
                          e.message.compare(e.message.size() - reason.size(), reason.size(), reason) == 0;
      error = system ? errno : 0;
      if (!system) {
        oxu_msg_stream() << oxu_msg_text("DwgOut::saveFile_3", "Writing file failed: ") << e.message;
        oxu_msg_emit(2);
      }
      result = -1;
    } else {
      for (const std::string& w : saved.value().warnings) {
        oxu_msg_stream() << oxu_msg_text("DwgOut::saveFile_4", "Note on the file: ") << w;
        oxu_msg_emit(1);
      }
      oxu_msg_stream() << oxu_msg_text("DwgOut::saveFile_2", "Writing file finished");
      oxu_msg_emit(5);
    }
  }
  errno = error;
  return result;
}

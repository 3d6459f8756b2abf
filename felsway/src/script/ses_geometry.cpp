// felsway/src/script/ses_geometry.cpp - ses200-ses330: point, line, circle, arc and ellipse statements.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <initializer_list>

#include "convert/cee_convert.h"
#include "driver/config.h"
#include "messages/mfa_messages.h"
#include "script/ses_impl.h"

namespace {

bool dxfOwn() { return modeFlags.has(ModeFlags::DXF) && settings.kitRoad == 0; }

// The shortest line a road keeps: the kit roads keep every line the drawing can hold (one of
// length 0 it cannot), the others none within the system tolerance.
double shortestLine() { return settings.kitRoad != 0 ? 0.0 : ALLG_SYST_EPSL; }

// "E<n>=<function>(<Z>,<line type>," with the message context and the layer and z steps done.
template <std::size_t N>
int begin(int entry, const IgsAttributes& a, const char (&function)[N]) {
  int n = scriptState.elementCounter;
  if (ses_room(N + 1, 1)) {
    ScriptCursor line;
    line.element(n);
    line.put('=');
    line.chars(function, N - 1);
    line.put('(');
    line.close();
  }
  ses_element_head(entry, a);
  return n;
}

// "E<a>,E<b>,...", the elements of a statement.
void elements(std::initializer_list<int> list) {
  if (!ses_room(list.size(), list.size())) return;
  ScriptCursor line;
  bool first = true;
  for (int n : list) {
    if (!first) line.put(',');
    first = false;
    line.element(n);
  }
  line.close();
}

// Ends the statement and records it.
void finish(int entry, const IgsAttributes& a, int n, IdList& ids) {
  ses_statement_tail(entry, a);
  ses1100(n, ids);
  ++scriptState.elementCounter;
  ++scriptState.statementCounter;
}

void steps(int entry, const IgsAttributes& a) {
  ses_layer_step(entry, a);
  ses231(entry);
}

}  // namespace

int ses200(int entry, const IgsPoint& point, const TransformMatrix* m, IdList& ids) {
  mfa130(entry, 0);
  // A point statement makes a point handle, no element: the point element follows it, on the
  // point's layer, and is what lists and groups record.
  if (entry > 0) ses_layer_step(entry, point.attributes);
  Vector3d p = ses_transformed(point.point, m);
  int n = ses1001(entry, &point.attributes, nullptr, p);
  int k = ses_next_element();
  const IgsAttributes& a = point.attributes;
  ses_line(E(k) + "=ZVCreatePointElement(" + E(n) + (a.status.blank == 1 ? ",1," : ",0,") + ses870(a.colour) + "," +
           ses_source_group(entry) + ")");
  ses1100(k, ids);
  ++scriptState.statementCounter;
  return 0;
}

int ses240(int entry, const IgsLine& line, const TransformMatrix* m, IdList& ids) {
  mfa130(entry, 0);
  const IgsAttributes& a = line.attributes;
  const double shortest = shortestLine();
  if (point_distance(line.line.start, line.line.end) <= shortest) {
    mfa110("ses240", 640, 1);
    return -1;
  }
  steps(entry, a);
  Vector3d s = ses_transformed(line.line.start, m), t = ses_transformed(line.line.end, m);
  if (s.distanceXY(t) <= shortest) {
    mfa110("ses240", 641, 1);
    return -1;
  }
  if (ses190_line(s, t) != 0) return -99;
  ses_point_prefetch(s);
  ses_point_prefetch(t);
  int S = ses1000(nullptr, s);
  int T = ses1000(&s, t);
  if (S == T) {
    mfa110("ses240", 641, 1);
    return -1;
  }
  int n = begin(entry, a, "ZVCreateLine");
  elements({S, T});
  finish(entry, a, n, ids);
  return 0;
}

int ses280(int entry, IgsCircularArc& arc, const TransformMatrix* m, IdList& ids) {
  mfa130(entry, 0);
  const IgsAttributes& a = arc.attributes;
  steps(entry, a);
  const ArcGeometry& g = arc.arc;
  bool full = dxfOwn() && entityTable.valid(entry) ? entityTable[entry].form == 0
                                                    : point_distance(g.start, g.end) <= ALLG_SYST_EPSL;
  bool tilted = m && !m->identity && (std::fabs(m->R13) > ALLG_SYST_EPSL || std::fabs(m->R23) > ALLG_SYST_EPSL);
  Vector3d tc = ses_transformed(g.centre, m), ts = ses_transformed(g.start, m), te = ses_transformed(g.end, m);
  if (tilted) {
    // The arc's two vectors in its plane (towards the start, and a quarter turn on) seen from
    // above are conjugate semi-diameters of the ellipse it projects to: the statement takes the
    // principal ones. An arc seen edge-on is the part of a line it covers.
    Vector3d q(g.centre.x - (g.start.y - g.centre.y), g.centre.y + (g.start.x - g.centre.x), g.centre.z);
    if (ses190_arc(ts, tc, te) != 0) return -99;
    const Vector3d tq = ses_transformed(q, m);
    const double f1x = ts.x - tc.x, f1y = ts.y - tc.y, f2x = tq.x - tc.x, f2y = tq.y - tc.y;
    const double t0 = 0.5 * std::atan2(2 * (f1x * f2x + f1y * f2y), (f1x * f1x + f1y * f1y) - (f2x * f2x + f2y * f2y));
    const double ax = f1x * std::cos(t0) + f2x * std::sin(t0), ay = f1y * std::cos(t0) + f2y * std::sin(t0);
    const double bx = -f1x * std::sin(t0) + f2x * std::cos(t0), by = -f1y * std::sin(t0) + f2y * std::cos(t0);
    const double radius = std::hypot(g.start.x - g.centre.x, g.start.y - g.centre.y);
    double sweep = 2 * M_PI;
    if (!full) {
      sweep = std::atan2(g.end.y - g.centre.y, g.end.x - g.centre.x) -
              std::atan2(g.start.y - g.centre.y, g.start.x - g.centre.x);
      if (sweep <= 0) sweep += 2 * M_PI;
    }
    const double a1 = std::hypot(ax, ay), b1 = std::hypot(bx, by);
    if (a1 <= ALLG_SYST_EPSL) {
      mfa110("ses280", 630, 1);
      return -1;
    }
    if (b1 <= ALLG_SYST_EPSL * radius / 100) {
      // Edge-on: the points C + cos(t - t0) A of t from 0 to the sweep.
      double lo = std::cos(-t0), hi = lo;
      auto reach = [&](double t) {
        if (t >= -1e-12 && t <= sweep + 1e-12) lo = std::min(lo, std::cos(t - t0)), hi = std::max(hi, std::cos(t - t0));
      };
      reach(sweep);
      for (int k = -4; k <= 4; ++k) reach(t0 + k * M_PI);
      IgsLine seen;
      seen.attributes.copyFrom(&a);
      seen.line.start = Vector3d(tc.x + lo * ax, tc.y + lo * ay, 0);
      seen.line.end = Vector3d(tc.x + hi * ax, tc.y + hi * ay, 0);
      return ses240(entry, seen, nullptr, ids);
    }
    int C = ses1000(nullptr, tc);
    int S = ses1000(&tc, Vector3d(tc.x + ax, tc.y + ay, tc.z));
    int A = ses1000(&tc, Vector3d(tc.x + bx, tc.y + by, tc.z));
    if (C == S || C == A || S == A) {
      mfa110("ses280", 630, 1);
      return -1;
    }
    if (full) {
      int n = begin(entry, a, "ZVCreateEllipse");
      ses_chars("\"no_axes\",", 10);
      elements({C, S, A});
      ses_statement_tail(entry, a);
      ++scriptState.elementCounter;
      ++scriptState.statementCounter;
      ses1100(n, ids);
      return 0;
    }
    // An arc is its elliptic arc alone: the whole ellipse beside it would draw the rest of
    // the circle too. Seen from below (the normal pointing down) it runs the other way round.
    int B = ses1000(&tc, ts);
    int V = ses1000(&tc, ses_transformed(g.end, m));
    if (C == B || C == V || B == V) {
      mfa110("ses280", 630, 1);
      return -1;
    }
    int from = B, to = V;
    if (m->R33 < 0) from = V, to = B;
    int k = begin(entry, a, "ZVCreateEllipseArc");
    ses_chars("\"no_axes\",", 10);
    elements({C, S, A, from, to});
    ses_statement_tail(entry, a);
    ses1100(k, ids);
    ++scriptState.elementCounter;
    ++scriptState.statementCounter;
    return 0;
  }
  // An arc whose span is all but the whole circle (359.999 degrees: its ends meet within the
  // point tolerance, or its half angle is taken for none) is the full circle: its three points
  // would fall on one.
  auto nearlyFull = [&]() {
    if (point_distance(tc, ts) <= ALLG_SYST_EPSL) return false;
    double span = std::atan2(g.end.y - g.centre.y, g.end.x - g.centre.x) -
                  std::atan2(g.start.y - g.centre.y, g.start.x - g.centre.x);
    if (span < 0) span += 2 * M_PI;
    return span > M_PI;
  };
  if (!full) {
    Vector3d mid = g.midPoint();
    if (ses190_arc(ts, tc, te) != 0) return -99;
    arc.arcTransformed.centre = tc;
    arc.arcTransformed.start = ts;
    arc.arcTransformed.end = te;
    // An arc's ends are the points of the elements they meet within the point tolerance, and may
    // move by as much; through three points its centre would then move by the radius over the
    // arc's height times that. An arc lower than a tenth of its radius is written about its centre.
    const Vector3d tm = ses_transformed(mid, m);
    const double height = point_distance(tm, Vector3d((ts.x + te.x) / 2, (ts.y + te.y) / 2, (ts.z + te.z) / 2));
    if (settings.arcForm == 1 || height < 0.1 * point_distance(tc, ts)) {
      int C = ses1000(nullptr, tc);
      int S = ses1000(&tc, ts);
      int T = ses1000(&tc, te);
      if (S == T && nearlyFull()) return ses280_circle(entry, arc, tc, ts, te, ids);
      if (S == T) {
        mfa130(entry, 0);
        mfa110("ses280", 630, 1);
        return -1;
      }
      int n = begin(entry, a, "ZVCreateArcCenter");
      ses_chars("\"no_axes\",", 10);
      elements({S, C, T});
      ses_chars(",", 1);
      ses_real(point_distance(tc, ts));
      finish(entry, a, n, ids);
      return 0;
    }
    ses_point_prefetch(ts);
    ses_point_prefetch(te);
    ses_point_prefetch(tm);
    int S = ses1000(nullptr, ts);
    int T = ses1000(&ts, te);
    int M = ses1000(&ts, tm);
    if ((S == T || M == S || M == T) && nearlyFull()) return ses280_circle(entry, arc, tc, ts, te, ids);
    if (S == T || M == S || M == T) {
      mfa130(entry, 0);
      mfa110("ses280", 630, 1);
      return -1;
    }
    int n = begin(entry, a, "ZVCreateArc");
    ses_chars("\"no_axes\",", 10);
    elements({S, M, T});
    finish(entry, a, n, ids);
    return 0;
  }
  double r = point_distance(ts, tc);
  if (r <= ALLG_SYST_EPSL) {
    mfa110("ses280", 630, 1);
    return -1;
  }
  Vector3d ts2 = ts;
  if (ses190_arc(ts, tc, ts2) != 0) return -99;
  return ses280_circle(entry, arc, tc, ts, te, ids);
}

int ses280_circle(int entry, IgsCircularArc& arc, const Vector3d& tc, const Vector3d& ts, const Vector3d& te,
                  IdList& ids) {
  const IgsAttributes& a = arc.attributes;
  arc.arcTransformed.centre = tc;
  arc.arcTransformed.start = ts;
  arc.arcTransformed.end = te;
  int C = ses1000(nullptr, tc);
  int n = begin(entry, a, "ZVCreateCircle");
  ses_chars("\"no_axes\",", 10);
  ses_element(C);
  ses_chars(",", 1);
  ses_real(scriptState.unitFactor * point_distance(ts, tc));
  finish(entry, a, n, ids);
  return 0;
}

int ses330(int entry, const IgsConicArc& conic, const TransformMatrix* m, IdList& ids) {
  mfa130(entry, 0);
  const IgsAttributes& a = conic.attributes;
  Vector3d centre, axis1, axis2;
  double zt = conic.coefficients[6];
  if (settings.kitRoad) {
    const ConicGeometry& g = conic.conic;
    centre = g.centre;
    axis1 = centre + Vector3d(g.semiAxisA * std::cos(g.rotation), g.semiAxisA * std::sin(g.rotation), 0);
    axis2 = centre + Vector3d(g.semiAxisB * std::cos(g.rotation + M_PI / 2), g.semiAxisB * std::sin(g.rotation + M_PI / 2), 0);
  } else {
    const double* k = conic.coefficients;
    double A = k[0], B = k[1], Cc = k[2], D = k[3], Ee = k[4], F = k[5];
    auto value = [&](const Vector3d& p) { return A * p.x * p.x + B * p.x * p.y + Cc * p.y * p.y + D * p.x + Ee * p.y + F; };
    for (const Vector3d* p : {&conic.start, &conic.end})
      if (F != 0 && std::fabs(value(*p) / F) > ALLG_SYST_EPSL) {
        mfa130(entry, 0);
        mfa110("ses330", 475, 1);
      }
    double theta = B != 0 ? 0.5 * std::atan2(B, A - Cc) : 0;
    double c = std::cos(theta), s = std::sin(theta);
    double A1 = A * c * c + B * c * s + Cc * s * s;
    double C1 = A * s * s - B * c * s + Cc * c * c;
    double D1 = D * c + Ee * s;
    double E1 = Ee * c - D * s;
    if (A1 == 0 || C1 == 0) {
      mfa110("ses330", 492, 1);
      return -1;
    }
    double x0 = -D1 / (2 * A1), y0 = -E1 / (2 * C1);
    double F1 = A1 * x0 * x0 + C1 * y0 * y0 + D1 * x0 + E1 * y0 + F;
    if (A1 * F1 > 0 || C1 * F1 > 0) {
      mfa110("ses330", 492, 1);
      return -1;
    }
    double ra = std::sqrt(-F1 / A1), rb = std::sqrt(-F1 / C1);
    centre = Vector3d(x0 * c - y0 * s, x0 * s + y0 * c, zt);
    axis1 = Vector3d((x0 + ra) * c - y0 * s, (x0 + ra) * s + y0 * c, zt);
    axis2 = Vector3d(x0 * c - (y0 + rb) * s, x0 * s + (y0 + rb) * c, zt);
  }
  ses_layer_step(entry, a);
  ses231(entry);
  Vector3d tc = ses_transformed(centre, m), t1 = ses_transformed(axis1, m), t2 = ses_transformed(axis2, m);
  if (ses190_arc(tc, t1, t2) != 0) return -99;
  int C = ses1000(nullptr, tc);
  int P1 = ses1000(&tc, t1);
  int P2 = ses1000(&tc, t2);
  if (C == P1 || C == P2 || P1 == P2) {
    mfa110("ses330", 470, 1);
    return -88;
  }
  Vector3d ts = ses_transformed(conic.start, m), te = ses_transformed(conic.end, m);
  if (point_distance(ts, te) > ALLG_SYST_EPSL) {
    int S = ses1000(&tc, ts);
    int V = ses1000(&tc, te);
    if (C == S || C == V || S == V) {
      mfa110("ses330", 470, 1);
      return -1;
    }
    int from = S, to = V;
    if (m && !m->identity && m->R33 < 0) from = V, to = S;
    int n = begin(entry, a, "ZVCreateEllipseArc");
    ses_chars("\"no_axes\",", 10);
    elements({C, P1, P2, from, to});
    finish(entry, a, n, ids);
    return 0;
  }
  int n = begin(entry, a, "ZVCreateEllipse");
  ses_chars("\"no_axes\",", 10);
  elements({C, P1, P2});
  finish(entry, a, n, ids);
  return 0;
}

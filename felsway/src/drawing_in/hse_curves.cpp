// felsway/src/drawing_in/hse_curves.cpp - hse320, hse360, hse951, hse952: ellipse arcs with their matrix, splines as cubic segments.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "driver/config.h"
#include "driver/zti_tables.h"
#include "drawing_in/hse_impl.h"
#include "drawing_in/hse_reader.h"
#include "entity/igs_params.h"
#include "entity/ldv_entity_table.h"
#include "messages/mfa_messages.h"
#include "messages/trc_trace.h"

namespace {

void setEntity(int index, int type, const char* label) {
  if (!entityTable.valid(index)) return;
  IgsEntity& e = entityTable[index];
  e.type = type;
  e.form = 0;
  snprintf(e.directory.label, sizeof e.directory.label, "%-8.8s", label);
}

double clamped(double v) { return std::fabs(v) < ALLG_SYST_EPSL ? 0.0 : v; }

// Definition-space coordinates of a drawing point: rotated back about the centre.
void toDefinitionSpace(const Vector3d& p, const IgsTransformMatrix& m, Vector3d& out) {
  const TransformMatrix& r = m.matrix;
  double dx = p.x - r.T1, dy = p.y - r.T2;
  out.x = dx * r.R11 + dy * r.R21;
  out.y = dy * r.R11 - dx * r.R21;
  out.z = 0;
}

}  // namespace

int hse320(int entityIndex, int drawingPosition, IgsConicArc& conic, IgsTransformMatrix& matrix) {
  trc_enter("hse320");
  conic.coefficients[0] = 1;
  for (int i = 1; i < 7; ++i) conic.coefficients[i] = 0;
  conic.value1 = conic.value2 = 0;
  TransformMatrix& m = matrix.matrix;
  m.identity = 0;
  m.R13 = m.R23 = m.R31 = m.R32 = m.T3 = 0;
  m.R33 = 1;
  Vector3d ref = hse101();
  int version = hse_file_version();
  setEntity(entityIndex, 104, "ELBG");
  std::string keyword, id;
  hse_seek_record(drawingPosition, keyword, id);
  hse_discard_line();
  if (settings.testLevel == 99)
    printf("hse320_hole_elbg_datn : ID  %s Offset %d Type   %s\n", id.c_str(), drawingPosition, keyword.c_str());
  bool full = keyword == "d_ellips", drawn = keyword == "d_arc_ellips";
  if (keyword != "ellips" && !full && !drawn) return trc_exit(), -1;
  HseValues v;
  IgsAttributes& a = conic.attributes;
  ConicGeometry& g = conic.conic;
  std::string t;
  if (version != 0) {
    if (v.text(t)) a.layerName.set(t.c_str());
    v.word(t);
  }
  if (keyword == "ellips") {
    ColorValue c;
    if (v.word(t)) a.status.blank = t == "deleted" ? 1 : 0;
    if (v.text(t)) {
      hse153(t, c);
      a.colour = hse_colour_number(c);
    }
  }
  double cx = 0, cy = 0, A = 0, B = 0, angle = 0;
  v.real(cx) && v.real(cy);
  if (drawn) v.real(g.start.x) && v.real(g.start.y) && v.real(g.end.x) && v.real(g.end.y);
  v.real(A) && v.real(B) && v.real(angle);
  if (!v.ok) return trc_exit(), -1;
  m.T1 = cx;
  m.T2 = cy;
  g.centre = Vector3d(cx, cy, 0);
  g.semiAxisA = A;
  g.semiAxisB = B;
  g.rotation = angle;
  conic.coefficients[5] = -std::pow(A, 2);
  conic.coefficients[2] = B != 0 ? std::pow(A / B, 2) : 0;
  double cs = clamped(std::cos(angle)), sn = clamped(std::sin(angle));
  m.R11 = cs;
  m.R12 = sn == 0 ? 0.0 : -sn;
  m.R21 = sn;
  m.R22 = cs;
  if (full) {
    g.start = g.end = Vector3d(cx + A, cy, 0);
    conic.start = conic.end = Vector3d(A, 0, 0);
  } else {
    std::string direction;
    v.text(direction);
    if (drawn) {
      // The conic writer needs the end points in the ellipse's own plane too.
      toDefinitionSpace(g.start, matrix, conic.start);
      toDefinitionSpace(g.end, matrix, conic.end);
    } else {
      std::string kind;
      v.word(kind);
      if (v.ok && kind == "cir") {
        g.start = g.end = Vector3d(cx + A * std::cos(angle), cy + A * std::sin(angle), 0);
        conic.start = conic.end = Vector3d(A, 0, 0);
      } else if (v.ok) {
        v.real(g.start.x) && v.real(g.start.y) && v.real(g.end.x) && v.real(g.end.y);
        g.start.z = g.end.z = 0;
        toDefinitionSpace(g.start, matrix, conic.start);
        toDefinitionSpace(g.end, matrix, conic.end);
        if (hse_ellipse_version() == 2) v.real(conic.value1) && v.real(conic.value2);
      }
      double plane = 0;
      if (v.real(plane)) a.level = hse_plane_level(plane, "hse320");
    }
  }
  int style = 0;
  double width = 0;
  if (v.integer(style)) a.lineFont = zti220(style);
  if (v.real(width)) a.lineWeight = zti320(width);
  if (!v.ok) return trc_exit(), -1;
  if (textReader.endReached) {
    hse_clear();
    return trc_exit(), -1;
  }
  if (settings.testLevel == 99) printf("hse320_hole_elbg_datn : ok  \n");
  // The reference point moves the ellipse in the drawing and its matrix alike; the points
  // in the ellipse's own plane do not change.
  g.start -= ref;
  g.end -= ref;
  g.centre -= ref;
  m.T1 -= ref.x;
  m.T2 -= ref.y;
  m.T3 -= ref.z;
  trc_exit();
  return 0;
}

namespace {

// The knots of a spline of n points: closed, 0 .. n + 2d (the first d points repeated behind the
// last); open, clamped: d + 1 zeros, 1 .. n - d - 1, d + 1 times n - d.
std::vector<double> spline_knots(int n, int d, bool closed) {
  int N = closed ? n : n - d;
  int K = closed ? n + 2 * d + 1 : n + d + 1;
  std::vector<double> knot(static_cast<size_t>(K), 0.0);
  for (int i = 0; i < K; ++i) {
    if (closed) knot[static_cast<size_t>(i)] = i;
    else if (i <= d) knot[static_cast<size_t>(i)] = 0;
    else if (i < n) knot[static_cast<size_t>(i)] = i - d;
    else knot[static_cast<size_t>(i)] = N;
  }
  return knot;
}

}  // namespace

int hse951(const double* x, const double* y, int n, int degree, int closed, int* segmentCount,
           std::vector<double>& xc, std::vector<double>& yc) {
  trc_enter("hse951");
  const int d = degree;
  int N = closed ? n : n - d;
  if (d < 0 || d > 3 || N < 1 || !x || !y) return trc_exit(), -1;
  std::vector<double> knot;
  try {
    knot = spline_knots(n, d, closed != 0);
    xc.assign(static_cast<size_t>(4) * N, 0.0);
    yc.assign(static_cast<size_t>(4) * N, 0.0);
  } catch (const std::bad_alloc&) {
    mfa100("hse951", 370, 2);
    return trc_exit(), -1;
  }
  static const double binomial[4][4] = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 1, 0}, {1, 3, 3, 1}};
  for (int i = 0; i < N; ++i) {
    for (int axis = 0; axis < 2; ++axis) {
      const double* c = axis == 0 ? x : y;
      double P[4] = {0, 0, 0, 0};
      for (int k = 0; k <= d; ++k) P[k] = c[i + k];
      for (int j = 1; j <= d; ++j)
        for (int k = d; k >= j; --k) {
          double span = knot[static_cast<size_t>(i + d + k - j + 1)] - knot[static_cast<size_t>(i + k)];
          P[k] = span != 0 ? (P[k] - P[k - 1]) / span : 0;
        }
      for (int j = 1; j <= d - 1; ++j) {
        double s = knot[static_cast<size_t>(i + d)] - knot[static_cast<size_t>(i + j)];
        for (int k = j - 1; k >= 0; --k) P[k] = P[k] + s * P[k + 1];
      }
      for (int j = 0; j <= d; ++j) P[j] *= binomial[d][j];
      for (int j = d + 1; j <= 3; ++j) P[j] = 0;
      std::vector<double>& out = axis == 0 ? xc : yc;
      for (int j = 0; j < 4; ++j) out[static_cast<size_t>(4 * i + j)] = P[j];
    }
  }
  if (segmentCount) *segmentCount = N;
  trc_exit();
  return 0;
}

int hse952(const std::vector<double>& xc, const std::vector<double>& yc, int N, int degree, const char* status,
           int colour, double planeValue, IgsParametricSpline& s) {
  trc_enter("hse952");
  if (N < 1 || xc.size() < static_cast<size_t>(4) * N || yc.size() < static_cast<size_t>(4) * N)
    return trc_exit(), -1;
  if (s.allocate(N) != 0) {
    mfa100("hse952", 370, 2);
    return trc_exit(), -1;
  }
  s.splineType = 6;
  s.continuity = degree - 1;
  s.dimensions = 2;
  for (int i = 0; i <= N; ++i) s.breakpoints[i] = i;
  for (int i = 0; i < 4 * N; ++i) {
    s.xCoefficients[i] = xc[static_cast<size_t>(i)];
    s.yCoefficients[i] = yc[static_cast<size_t>(i)];
    s.zCoefficients[i] = 0;
  }
  for (int axis = 0; axis < 2; ++axis) {
    const std::vector<double>& c = axis == 0 ? xc : yc;
    size_t last = static_cast<size_t>(4) * (N - 1);
    double A = c[last], B = c[last + 1], C = c[last + 2], D = c[last + 3];
    double* t = s.terminal + 4 * axis;
    t[0] = A + B + C + D;
    t[1] = B + 2 * C + 3 * D;
    t[2] = C + 3 * D;
    t[3] = D;
  }
  for (int i = 8; i < 12; ++i) s.terminal[i] = 0;
  s.startPoint = Vector3d(xc[0], yc[0], 0);
  s.endPoint = Vector3d(s.terminal[0], s.terminal[4], 0);
  s.attributes.status.blank = status && strcmp(status, "deleted") == 0 ? 1 : 0;
  s.attributes.colour = colour;
  s.attributes.level = hse_plane_keys() ? hse_plane_level(planeValue, "hse952") : 0;
  trc_exit();
  return 0;
}

int hse360(int entityIndex, int drawingPosition, IgsParametricSpline& s) {
  trc_enter("hse360");
  int version = hse_file_version();
  Vector3d ref = hse101();
  std::string keyword, id;
  hse_seek_record(drawingPosition, keyword, id);
  hse_discard_line();
  if (keyword != "spline") return trc_exit(), -1;
  HseValues v;
  std::string t, status, kind;
  if (version != 0) {
    if (v.text(t)) s.attributes.layerName.set(t.c_str());
    v.word(t);
  }
  ColorValue colour;
  double width = 0, plane = 0;
  int degree = 0, n = 0;
  v.word(status);
  if (v.text(t)) hse153(t, colour);
  v.real(width) && v.word(kind) && v.integer(degree) && v.real(plane) && v.integer(n);
  if (!v.ok) return trc_exit(), -1;
  bool closed = kind != "non_periodic_urbs";
  // The segments hold cubics: degrees above 3 cannot be converted; an open spline needs
  // more points than its degree.
  if (degree < 0 || degree > 3 || n < 1 || (!closed && n <= degree)) return trc_exit(), -1;
  std::vector<double> x, y;
  try {
    x.resize(static_cast<size_t>(n + (closed ? degree : 0)));
    y.resize(x.size());
  } catch (const std::bad_alloc&) {
    mfa100("hse360", 370, 2);
    return trc_exit(), -1;
  }
  for (int i = 0; i < n && v.ok; ++i) {
    v.real(x[static_cast<size_t>(i)]) && v.real(y[static_cast<size_t>(i)]);
    x[static_cast<size_t>(i)] -= ref.x;
    y[static_cast<size_t>(i)] -= ref.y;
  }
  if (!v.ok) return trc_exit(), -1;
  for (int k = 0; closed && k < degree; ++k) {
    x[static_cast<size_t>(n + k)] = x[static_cast<size_t>(k)];
    y[static_cast<size_t>(n + k)] = y[static_cast<size_t>(k)];
  }
  std::vector<double> xc, yc;
  int N = 0;
  if (hse951(x.data(), y.data(), n, degree, closed ? 1 : 0, &N, xc, yc) != 0) return trc_exit(), -1;
  s.attributes.lineWeight = zti320(width);
  if (hse952(xc, yc, N, degree, status.c_str(), hse_colour_number(colour), plane, s) != 0) return trc_exit(), -1;
  s.value4 = closed ? 1 : 0;
  // The B-spline itself, for the writers that keep curves as control points and knots.
  if (degree >= 1) {
    try {
      s.knots = spline_knots(n, degree, closed);
      s.controlPoints.clear();
      for (size_t i = 0; i < x.size(); ++i) s.controlPoints.emplace_back(x[i], y[i], 0);
      s.degree = degree;
    } catch (const std::bad_alloc&) {
      s.knots.clear(), s.controlPoints.clear(), s.degree = 0;
    }
  }
  setEntity(entityIndex, 112, "SPLINE");
  if (textReader.endReached) {
    hse_clear();
    return trc_exit(), -1;
  }
  trc_exit();
  return 0;
}

// felsway/src/kit_road/dwg_in_spline.cpp - DwgIn: a kit spline as a B-spline record, with its knots and weights, or as the cubic through its fit points.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <vector>

#include "entity/igs_params.h"
#include "kit_road/dwg_in_impl.h"

namespace {

struct XY {
  double x = 0, y = 0;
};

XY operator+(XY a, XY b) { return {a.x + b.x, a.y + b.y}; }
XY operator-(XY a, XY b) { return {a.x - b.x, a.y - b.y}; }
XY operator*(XY a, double s) { return {a.x * s, a.y * s}; }
double length(XY a) { return std::hypot(a.x, a.y); }

// The cubic basis functions that are not zero at u in the span [knots[span], knots[span + 1]).
void cubicBasis(const std::vector<double>& knots, int span, double u, double n[4]) {
  double left[4], right[4];
  n[0] = 1;
  for (int j = 1; j <= 3; ++j) {
    left[j] = u - knots[span + 1 - j];
    right[j] = knots[span + j] - u;
    double saved = 0;
    for (int r = 0; r < j; ++r) {
      const double d = right[r + 1] + left[j - r];
      const double t = d != 0 ? n[r] / d : 0;
      n[r] = saved + right[r + 1] * t;
      saved = left[j - r] * t;
    }
    n[j] = saved;
  }
}

// The end derivative (per unit of the chord parameter) of the parabola through three points
// at parameters 0, u1, u2 at its first point.
XY parabolaStart(XY q0, XY q1, XY q2, double u1, double u2) {
  const XY d1 = (q1 - q0) * (1 / u1), d2 = (q2 - q1) * (1 / (u2 - u1));
  return d1 - (d2 - d1) * (u1 / u2);
}

}  // namespace

namespace dwg_in {

std::vector<kit::Point2> spline_edge_path(const kit::HatchEdge& e) {
  // An edge known by its fit points alone runs along the cubic through them, as a spline would.
  if (!kit::spline_edge_valid(e) && e.fitPoints.size() >= 2) {
    kit::Spline sp;
    for (const kit::Point2& f : e.fitPoints) sp.fitPoints.emplace_back(f.x, f.y, 0);
    sp.closed = e.periodic;
    IgsBSplineCurve r;
    if (fill_spline(sp, r) && r.m >= 1) {
      kit::HatchEdge b;
      b.kind = kit::HatchEdge::SplineEdge;
      b.degree = r.m;
      b.knots.assign(r.knots.get(), r.knots.get() + r.k + r.m + 2);
      for (int i = 0; i <= r.k; ++i) b.controlPoints.emplace_back(r.controlPoints[i].x, r.controlPoints[i].y);
      if (kit::spline_edge_valid(b)) return spline_edge_path(b);
    }
  }
  // Halves the lines until the curve's point halfway along each lies within 0.0005 mm of its line,
  // so that the lines keep within 0.001 mm of the curve anywhere.
  constexpr double kTolerance = 0.0005;
  constexpr int kMostLines = 4096;
  auto off = [](const kit::Point2& a, const kit::Point2& b, const kit::Point2& p) {
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0.0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
  };
  int lines = 16;
  std::vector<kit::Point2> coarse = kit::spline_edge_points(e, lines);
  while (lines < kMostLines) {
    std::vector<kit::Point2> fine = kit::spline_edge_points(e, 2 * lines);
    if (fine.size() != 2 * coarse.size() - 1) break;  // not sampled along a curve
    bool near = true;
    for (std::size_t k = 0; near && k + 1 < coarse.size(); ++k) near = off(coarse[k], coarse[k + 1], fine[2 * k + 1]) <= kTolerance;
    if (near) break;
    coarse = std::move(fine);
    lines *= 2;
  }
  return coarse;
}

bool fill_spline(const kit::Spline& sp, IgsBSplineCurve& r) {
  const int n = static_cast<int>(sp.controlPoints.size());
  const int p = sp.degree;
  // By control points: the curve as the file defines it, with its knots and weights.
  if (n >= 2 && p >= 1 && n >= p + 1) {
    if (r.allocate(n - 1, p) != 0) return false;
    const bool knotsFit = sp.knots.size() == static_cast<size_t>(n + p + 1);
    for (int i = 0; i < n + p + 1; ++i) {
      if (knotsFit) {
        r.knots[i] = sp.knots[static_cast<size_t>(i)];
      } else {
        // No knots of their own: the clamped uniform ones.
        r.knots[i] = i <= p ? 0.0 : i >= n ? static_cast<double>(n - p) : static_cast<double>(i - p);
      }
    }
    const bool rational = sp.rational && sp.weights.size() == static_cast<size_t>(n);
    for (int i = 0; i < n; ++i) {
      r.weights[i] = rational ? sp.weights[static_cast<size_t>(i)] : 1.0;
      r.controlPoints[i] = Vector3d(sp.controlPoints[static_cast<size_t>(i)].x, sp.controlPoints[static_cast<size_t>(i)].y, 0);
    }
    r.polynomial = rational ? 0 : 1;
    r.startParameter = r.knots[p];
    r.endParameter = r.knots[n];
    return true;
  }
  // By fit points only: the cubic that runs through them on their chord lengths, with the
  // file's end tangents (else those of the parabola through the three points at each end).
  std::vector<XY> q;
  for (const kit::Point3& f : sp.fitPoints)
    if (q.empty() || length(XY{f.x, f.y} - q.back()) > 1e-12) q.push_back({f.x, f.y});
  if (sp.closed && q.size() >= 3 && length(q.front() - q.back()) > 1e-12) q.push_back(q.front());
  const int m = static_cast<int>(q.size()) - 1;  // the last fit point's index
  if (m < 1) return false;
  if (m == 1) {
    if (r.allocate(1, 1) != 0) return false;
    const double k[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) r.knots[i] = k[i];
    for (int i = 0; i < 2; ++i) r.weights[i] = 1, r.controlPoints[i] = Vector3d(q[static_cast<size_t>(i)].x, q[static_cast<size_t>(i)].y, 0);
    r.polynomial = 1;
    r.startParameter = 0, r.endParameter = 1;
    return true;
  }
  std::vector<double> u(static_cast<size_t>(m) + 1, 0.0);
  double total = 0;
  for (int k = 1; k <= m; ++k) total += length(q[static_cast<size_t>(k)] - q[static_cast<size_t>(k) - 1]);
  for (int k = 1; k <= m; ++k)
    u[static_cast<size_t>(k)] = u[static_cast<size_t>(k) - 1] +
                                length(q[static_cast<size_t>(k)] - q[static_cast<size_t>(k) - 1]) / total;
  u[static_cast<size_t>(m)] = 1;
  auto tangent = [&](bool has, const kit::Vector3& t, XY estimate) {
    const double l = std::hypot(t.x, t.y);
    // The file gives the direction; its length is that of the whole chord, as for the estimate.
    if (has && l > 1e-12) return XY{t.x / l, t.y / l} * total;
    return estimate;
  };
  XY d0, dm;
  if (sp.closed && m >= 3 && length(q.front() - q.back()) <= 1e-12) {
    // A closed curve runs smoothly through its first point.
    const double span = u[1] + (1 - u[static_cast<size_t>(m) - 1]);
    const XY through = (q[1] - q[static_cast<size_t>(m) - 1]) * (1 / span);
    d0 = tangent(sp.hasStartTangent, sp.startTangent, through);
    dm = tangent(sp.hasEndTangent, sp.endTangent, through);
  } else {
    const size_t e = static_cast<size_t>(m);
    d0 = tangent(sp.hasStartTangent, sp.startTangent, parabolaStart(q[0], q[1], q[2], u[1], u[2]));
    // The end: the parabola of the last three points run backwards.
    XY back = parabolaStart(q[e], q[e - 1], q[e - 2], 1 - u[e - 1], 1 - u[e - 2]);
    dm = tangent(sp.hasEndTangent, sp.endTangent, back * -1.0);
  }
  // m + 3 control points on the knots 0 0 0 0 u1 .. u(m-1) 1 1 1 1.
  const int count = m + 3;
  std::vector<double> knots(static_cast<size_t>(count) + 4);
  for (int i = 0; i < 4; ++i) knots[static_cast<size_t>(i)] = 0, knots[static_cast<size_t>(count + i)] = 1;
  for (int k = 1; k < m; ++k) knots[static_cast<size_t>(k + 3)] = u[static_cast<size_t>(k)];
  std::vector<XY> P(static_cast<size_t>(count));
  P[0] = q[0];
  P[1] = q[0] + d0 * (u[1] / 3);
  P[static_cast<size_t>(count) - 1] = q[static_cast<size_t>(m)];
  P[static_cast<size_t>(count) - 2] = q[static_cast<size_t>(m)] - dm * ((1 - u[static_cast<size_t>(m) - 1]) / 3);
  // The inner points: at u(k) the curve is N(k) P(k) + N(k+1) P(k+1) + N(k+2) P(k+2) = Q(k),
  // tridiagonal in P(2) .. P(m) (Thomas' algorithm).
  const int unknowns = m - 1;
  std::vector<double> a(static_cast<size_t>(unknowns)), b(static_cast<size_t>(unknowns)), c(static_cast<size_t>(unknowns));
  std::vector<XY> rhs(static_cast<size_t>(unknowns));
  for (int k = 1; k < m; ++k) {
    double nb[4];
    cubicBasis(knots, k + 3, u[static_cast<size_t>(k)], nb);  // nb[0..3]: P(k) .. P(k+3); P(k+3) is 0 here
    const size_t row = static_cast<size_t>(k) - 1;
    a[row] = nb[0], b[row] = nb[1], c[row] = nb[2];
    rhs[row] = q[static_cast<size_t>(k)];
    if (k == 1) rhs[row] = rhs[row] - P[1] * a[row], a[row] = 0;
    if (k == m - 1) rhs[row] = rhs[row] - P[static_cast<size_t>(m) + 1] * c[row], c[row] = 0;
  }
  for (size_t i = 1; i < static_cast<size_t>(unknowns); ++i) {
    if (b[i - 1] == 0) return false;
    const double w = a[i] / b[i - 1];
    b[i] -= w * c[i - 1];
    rhs[i] = rhs[i] - rhs[i - 1] * w;
  }
  for (size_t i = static_cast<size_t>(unknowns); i-- > 0;) {
    if (b[i] == 0) return false;
    XY v = rhs[i];
    if (i + 1 < static_cast<size_t>(unknowns)) v = v - P[i + 3] * c[i];
    P[i + 2] = v * (1 / b[i]);
  }
  if (r.allocate(count - 1, 3) != 0) return false;
  for (int i = 0; i < count + 4; ++i) r.knots[i] = knots[static_cast<size_t>(i)];
  for (int i = 0; i < count; ++i) r.weights[i] = 1, r.controlPoints[i] = Vector3d(P[static_cast<size_t>(i)].x, P[static_cast<size_t>(i)].y, 0);
  r.polynomial = 1;
  r.startParameter = 0, r.endParameter = 1;
  return true;
}

}  // namespace dwg_in

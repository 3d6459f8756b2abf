// felsway/kit/kit_geometry.cpp - the planes of entities: the arbitrary axis rule, points of arcs and ellipses in world coordinates.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>

#include "kit/kit_entities.h"

namespace kit {

namespace {

Vector3 unit(const Vector3& v) {
  double l = v.length();
  return l > 0 ? v * (1.0 / l) : kZAxis;
}

}  // namespace

Vector3 ocs_x_axis(const Vector3& normal) {
  const Vector3 n = unit(normal);
  const double limit = 1.0 / 64.0;
  // Near the world Z axis the X axis is world Y x N, else world Z x N.
  Vector3 x = std::fabs(n.x) < limit && std::fabs(n.y) < limit ? Vector3(0, 1, 0).cross(n) : kZAxis.cross(n);
  return unit(x);
}

Point3 ocs_to_wcs(const Vector3& normal, const Point3& p) {
  if (normal.x == 0 && normal.y == 0 && normal.z > 0) return p;
  const Vector3 n = unit(normal);
  const Vector3 x = ocs_x_axis(n);
  const Vector3 y = unit(n.cross(x));
  return x * p.x + y * p.y + n * p.z;
}

Point3 Arc::startPoint() const {
  return ocs_to_wcs(normal, center + Point3(radius * std::cos(startAngle), radius * std::sin(startAngle), 0));
}

Point3 Arc::endPoint() const {
  return ocs_to_wcs(normal, center + Point3(radius * std::cos(endAngle), radius * std::sin(endAngle), 0));
}

Point3 Ellipse::pointAtParam(double t) const {
  const Vector3 n = unit(normal);
  const Vector3 minor = n.cross(majorAxis) * ratio;
  return center + majorAxis * std::cos(t) + minor * std::sin(t);
}

void Text::boundingPoints(Point3& low, Point3& high) const {
  size_t chars = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++chars;  // UTF-8: one character per lead byte
  const double w = 0.75 * height * widthFactor * static_cast<double>(chars);
  const double h = height;
  const double ca = std::cos(rotation), sa = std::sin(rotation);
  // The box from the start point, along the baseline and up.
  const Point3 base = positionWcs();
  Point3 corners[4];
  const double u[4] = {0, w, w, 0}, v[4] = {0, 0, h, h};
  for (int k = 0; k < 4; ++k) {
    Point3 local(u[k] * ca - v[k] * sa, u[k] * sa + v[k] * ca, 0);
    corners[k] = base + ocs_to_wcs(normal, local) - ocs_to_wcs(normal, Point3());
  }
  low = high = corners[0];
  for (const Point3& c : corners) {
    low = Point3(std::min(low.x, c.x), std::min(low.y, c.y), std::min(low.z, c.z));
    high = Point3(std::max(high.x, c.x), std::max(high.y, c.y), std::max(high.z, c.z));
  }
}

bool spline_edge_valid(const HatchEdge& e) {
  const size_t n = e.controlPoints.size();
  const int p = e.degree;
  return n >= 2 && p >= 1 && e.knots.size() == n + static_cast<size_t>(p) + 1 &&
         e.knots[static_cast<size_t>(p)] < e.knots[n];
}

std::vector<Point2> spline_edge_points(const HatchEdge& e, int samples) {
  const size_t n = e.controlPoints.size();
  const int p = e.degree;
  if (!spline_edge_valid(e)) return !e.fitPoints.empty() ? e.fitPoints : e.controlPoints;
  if (samples < 1) samples = 1;
  const bool weighted = e.rational && e.weights.size() == n;
  const double t0 = e.knots[static_cast<size_t>(p)], t1 = e.knots[n];
  std::vector<Point2> out;
  std::vector<double> wx(static_cast<size_t>(p) + 1), wy(static_cast<size_t>(p) + 1), ww(static_cast<size_t>(p) + 1);
  for (int k = 0; k <= samples; ++k) {
    const double t = k == samples ? t1 : t0 + (t1 - t0) * k / samples;
    // The knot span of t (the last span for the end).
    size_t span = static_cast<size_t>(p);
    while (span + 1 < n && e.knots[span + 1] <= t) ++span;
    // de Boor on homogeneous points.
    for (int j = 0; j <= p; ++j) {
      const size_t i = span - static_cast<size_t>(p) + static_cast<size_t>(j);
      const double w = weighted ? e.weights[i] : 1.0;
      wx[static_cast<size_t>(j)] = e.controlPoints[i].x * w;
      wy[static_cast<size_t>(j)] = e.controlPoints[i].y * w;
      ww[static_cast<size_t>(j)] = w;
    }
    for (int r = 1; r <= p; ++r)
      for (int j = p; j >= r; --j) {
        const size_t i = span - static_cast<size_t>(p) + static_cast<size_t>(j);
        const double a0 = e.knots[i], a1 = e.knots[i + static_cast<size_t>(p) + 1 - static_cast<size_t>(r)];
        const double a = a1 > a0 ? (t - a0) / (a1 - a0) : 0.0;
        const size_t J = static_cast<size_t>(j);
        wx[J] = (1 - a) * wx[J - 1] + a * wx[J];
        wy[J] = (1 - a) * wy[J - 1] + a * wy[J];
        ww[J] = (1 - a) * ww[J - 1] + a * ww[J];
      }
    const size_t P = static_cast<size_t>(p);
    const double w = ww[P] != 0 ? ww[P] : 1.0;
    out.push_back(Point2(wx[P] / w, wy[P] / w));
  }
  return out;
}

}  // namespace kit

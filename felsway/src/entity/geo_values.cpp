// felsway/src/entity/geo_values.cpp - the geometry values and their tolerance rules.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "entity/geo_values.h"

#include <cmath>
#include <numbers>

#include "driver/config.h"

namespace {

// The translator's historical constants; results must match them, not the full double pi.
constexpr double kPi = 3.14159265;
constexpr double kHalfPi = 1.57079633;
constexpr double kThreeHalfPi = 4.71238898;
constexpr double kTwoPi = 6.283185307179586;

double eps() { return ALLG_SYST_EPSL; }

double zeroSmall(double v) { return std::fabs(v) <= eps() / 100 ? 0.0 : v; }

// One row of R*p + T; a sum whose exponent lies more than 35 below the largest term's is
// cancellation noise and becomes exactly 0.
double transformRow(double a, double b, double c, double x, double y, double z, double t) {
  double p1 = a * x, p2 = b * y, p3 = c * z;
  double sum = p1 + p2 + p3 + t;
  int e = 0, big = 0, k = 0;
  std::frexp(sum, &e);
  std::frexp(p1, &big);
  std::frexp(p2, &k);
  if (k > big) big = k;
  std::frexp(p3, &k);
  if (k > big) big = k;
  std::frexp(t, &k);
  if (k > big) big = k;
  return big - e > 35 ? 0.0 : sum;
}

}  // namespace

double Vector3d::length() const { return std::sqrt(x * x + y * y + z * z); }

double Vector3d::normalize() {
  double len = length();
  if (len > eps() / 100) {
    x /= len, y /= len, z /= len;
  } else {
    x = y = z = 0;
  }
  return len;
}

Vector3d Vector3d::unit(double* len) const {
  Vector3d u(*this);
  double l = u.normalize();
  if (len) *len = l;
  return u;
}

double Vector3d::angleXY() const {
  double tol = 10 * eps();
  if (std::fabs(y) < tol) return x >= 0 ? 0.0 : kPi;
  if (std::fabs(x) < tol) return y > 0 ? kHalfPi : kThreeHalfPi;
  double a = std::atan(y / x);
  if (x > 0 && y > 0) return a;
  a += kPi;
  if (x > 0 && y < 0) a += kPi;
  return a;
}

double Vector3d::angleTo(const Vector3d& v) const {
  double from = unit().angleXY();
  double to = v.unit().angleXY();
  double d = to - from;
  if (to < from) d += kTwoPi;
  if (std::fabs(d - kTwoPi) < eps() / 100) d = 0;
  return d;
}

double Vector3d::distanceXY(const Point3d& q) const {
  double dx = x - q.x, dy = y - q.y;
  return std::sqrt(dx * dx + dy * dy);
}

void Vector3d::setCross(const Vector3d& a, const Vector3d& b) {
  double cx = a.y * b.z - a.z * b.y;
  double cy = a.z * b.x - a.x * b.z;
  double cz = a.x * b.y - a.y * b.x;
  x = cx, y = cy, z = cz;
}

void Vector3d::rotateZ(double a) {
  double c = std::cos(a), s = std::sin(a);
  double nx = c * x - s * y;
  double ny = s * x + c * y;
  x = zeroSmall(nx);
  y = zeroSmall(ny);
}

namespace {

// One coordinate through the unit rows of R*p + T (R the unit matrix, T zero) with the other
// two coordinates finite: transformRow's sum is the coordinate itself (the other terms are
// zeros), and its largest term's exponent that of the coordinate or, below 1, that of a zero;
// a zero of either sign comes out as 0 (zeroSmall's, with a tolerance not below 0). The
// exponent frexp gives lies below -35 exactly when |v| < 2^-36 (subnormals included), so
// the bound is compared without frexp.
double unitRow(double v, double tolerance) {
  const double a = std::fabs(v);
  return a < 0x1p-36 || a <= tolerance ? 0.0 : v;
}

bool unitMatrix(const TransformMatrix& m) {
  return m.R11 == 1 && m.R22 == 1 && m.R33 == 1 && m.R12 == 0 && m.R13 == 0 && m.R21 == 0 && m.R23 == 0 &&
         m.R31 == 0 && m.R32 == 0 && m.T1 == 0 && m.T2 == 0 && m.T3 == 0;
}

}  // namespace

void Vector3d::transform(const TransformMatrix* m) {
  if (!m || m->identity) return;
  // The kit road's scale matrix of scale 1 on every record: the same values, without the sums.
  if (const double tolerance = eps() / 100;
      unitMatrix(*m) && std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && tolerance >= 0) {
    x = unitRow(x, tolerance);
    y = unitRow(y, tolerance);
    z = unitRow(z, tolerance);
    return;
  }
  double nx = transformRow(m->R11, m->R12, m->R13, x, y, z, m->T1);
  double ny = transformRow(m->R21, m->R22, m->R23, x, y, z, m->T2);
  double nz = transformRow(m->R31, m->R32, m->R33, x, y, z, m->T3);
  x = zeroSmall(nx);
  y = zeroSmall(ny);
  z = zeroSmall(nz);
}

void Vector3d::setTransformed(const Point3d& p, const TransformMatrix* m) {
  assign(p);
  transform(m);
}

int Vector3d::parallelTo(const Vector3d& v) const {
  double la = length(), lb = v.length();
  double tol = eps() / 10;
  if (la < tol || lb < tol) return 0;
  double c = dot(v) / (la * lb);
  if (c >= 1 - tol) return 1;
  if (c <= -1 + tol) return -1;
  return 0;
}

bool Vector3d::isSame(const Point3d& p) const {
  double tol = 100 * eps();
  return std::fabs(x - p.x) < tol && std::fabs(y - p.y) < tol && std::fabs(z - p.z) < tol;
}

bool Vector3d::insideBox(const Point3d& a, const Point3d& b) const {
  double minX = std::fmin(a.x, b.x), maxX = std::fmax(a.x, b.x);
  double minY = std::fmin(a.y, b.y), maxY = std::fmax(a.y, b.y);
  bool inX = minX <= x && x <= maxX;
  bool inY = minY <= y && y <= maxY;
  if (maxX - minX < eps() / 100) return inY;
  if (maxY - minY < eps() / 100) return inX;
  return inX && inY;
}

bool Vector3d::onSegment(const Point3d& a, const Point3d& b) const {
  Vector3d va(a);
  if (va.isSame(b)) return isSame(a);
  if (isSame(a) || isSame(b)) return true;
  Vector3d n = Vector3d(b) - a;
  n.normalize();
  if (foldDistance(a, n) > 10 * eps()) return false;
  return insideBox(a, b);
}

Vector3d Vector3d::foldOntoLine(const Point3d& base, const Vector3d& direction) const {
  Vector3d rel = *this - base;
  double d = rel.length();
  if (d <= eps() / 10000000000.0) return Vector3d(base);
  Vector3d u = direction.unit();
  double c = rel.unit().dot(u);
  Vector3d along = u * d;
  return c >= 0 ? Vector3d(base) + along : Vector3d(base) - along;
}

double Vector3d::foldDistance(const Point3d& base, const Vector3d& direction) const {
  return point_distance(*this, foldOntoLine(base, direction));
}

double Vector3d::refineIntersection(const Point3d& a, const Vector3d& da, const Point3d& b,
                                    const Vector3d& db) {
  Vector3d fa = foldOntoLine(a, da);
  Vector3d fb = foldOntoLine(b, db);
  assign((fa + fb) * 0.5);
  return point_distance(fa, fb);
}

double point_distance(const Point3d& p, const Point3d& q) {
  double dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

int line_intersection(Vector3d& result, const Vector3d& a, const Vector3d& da, const Vector3d& b,
                      const Vector3d& db) {
  if (a.isSame(b)) {
    result = a;
    return 2;
  }
  Vector3d ua = da.unit(), ub = db.unit();
  if (ua.parallelTo(ub)) {
    result = Vector3d(9999999.9, 9999999.9, 9999999.9);
    return 0;
  }
  double det = ua.x * ub.y - ua.y * ub.x;
  if (std::fabs(det) <= eps() / 1000000) return 0;
  Vector3d r = a - b;
  double u = (ua.x * r.y - ua.y * r.x) / det;
  Vector3d s(b.x + u * ub.x, b.y + u * ub.y, 0);
  result = s;
  for (int i = 0; i < 10; ++i) {
    double dist = s.refineIntersection(a, ua, b, ub);
    result = s;
    if (dist < eps() / 10000000000.0) break;
  }
  return 1;
}

double direction_degrees(double dx, double dy) {
  if (dx == 0) return dy >= 0 ? 90.0 : 270.0;
  double a = std::atan(dy / dx) * 180.0 / std::numbers::pi;
  if (dx < 0) a += 180.0;
  return a;
}

void TransformMatrix::copyFrom(const TransformMatrix* src) {
  if (!src) {
    clear();
    identity = 1;
    return;
  }
  *this = *src;
}

void TransformMatrix::compose(const TransformMatrix* b) {
  if (identity) {
    if (b) *this = *b;
    return;
  }
  if (!b || b->identity) return;
  const TransformMatrix& a = *this;
  const double ar[3][3] = {{a.R11, a.R12, a.R13}, {a.R21, a.R22, a.R23}, {a.R31, a.R32, a.R33}};
  const double br[3][3] = {{b->R11, b->R12, b->R13}, {b->R21, b->R22, b->R23}, {b->R31, b->R32, b->R33}};
  double c[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double v = ar[i][0] * br[0][j] + ar[i][1] * br[1][j] + ar[i][2] * br[2][j];
      c[i][j] = std::fabs(v) < eps() / 100 ? 0.0 : v;
    }
  Vector3d t(b->T1, b->T2, b->T3);
  t.transform(this);
  TransformMatrix out;
  out.identity = 0;
  out.R11 = c[0][0], out.R12 = c[0][1], out.R13 = c[0][2];
  out.R21 = c[1][0], out.R22 = c[1][1], out.R23 = c[1][2];
  out.R31 = c[2][0], out.R32 = c[2][1], out.R33 = c[2][2];
  out.T1 = t.x, out.T2 = t.y, out.T3 = t.z;
  *this = out;
}

void TransformMatrix::composeCopy(const TransformMatrix* a, const TransformMatrix* b) {
  TransformMatrix tmp;
  if (a) tmp = *a;
  tmp.compose(b);
  *this = tmp;
}

void InstanceTransform::reset() {
  mirror = 0;
  sx = sy = sz = 1.0;
  angle = 0;
  basePoint.clear();
  translation.clear();
}

int InstanceTransform::toMatrix(TransformMatrix& m) {
  double tol = eps() / 100;
  if (std::fabs(angle) <= tol && mirror == 0 && std::fabs(sx - 1) <= tol && std::fabs(sy - 1) <= tol &&
      std::fabs(sz - 1) <= tol && std::fabs(translation.x) <= tol && std::fabs(translation.y) <= tol &&
      std::fabs(translation.z) <= tol) {
    m.identity = 1;
    return 1;
  }
  m.identity = 0;
  double w = 1, v = 1;
  if (sx < 0) {
    w = -1;
    mirror ^= 2;
  }
  if (sy < 0) {
    v = -1;
    mirror ^= 1;
  }
  double c = std::cos(angle), s = std::sin(angle);
  m.R11 = c, m.R12 = -s, m.R13 = 0;
  m.R21 = s, m.R22 = c, m.R23 = 0;
  m.R31 = 0, m.R32 = 0, m.R33 = 1;
  if (mirror == 1 || mirror == 3) {
    m.R21 = -m.R21, m.R22 = -m.R22, m.R33 = -1;
  }
  if (mirror == 2 || mirror == 3) {
    m.R11 = -m.R11, m.R12 = -m.R12, m.R33 = -1;
  }
  double* r[9] = {&m.R11, &m.R12, &m.R13, &m.R21, &m.R22, &m.R23, &m.R31, &m.R32, &m.R33};
  for (double* p : r)
    if (std::fabs(*p) < tol) *p = 0;
  double fx = w * sx, fy = v * sy;
  m.R11 *= fx, m.R12 *= fx, m.R13 *= fx;
  m.R21 *= fy, m.R22 *= fy, m.R23 *= fy;
  m.R31 *= sz, m.R32 *= sz, m.R33 *= sz;
  m.T1 = translation.x, m.T2 = translation.y, m.T3 = translation.z;
  return 0;
}

void ArcGeometry::copyPoints(const ArcGeometry& other) {
  centre = other.centre;
  start = other.start;
  end = other.end;
}

Vector3d ArcGeometry::pointAtHalfAngle(double a) const {
  Vector3d r = start - centre;
  r.rotateZ(a / 2);
  return centre + r;
}

Vector3d ArcGeometry::midPoint() const {
  Vector3d s = start - centre;
  Vector3d e = end - centre;
  return pointAtHalfAngle(s.angleTo(e));
}

void ConicGeometry::clear() {
  start.clear(), end.clear(), centre.clear();
  semiAxisA = semiAxisB = rotation = 0;
  vertexCount = 0;
  vertices.reset();
  bulges.reset();
}

void ConicGeometry::copyFrom(const ConicGeometry& other) {
  start = other.start;
  end = other.end;
  centre = other.centre;
  semiAxisA = other.semiAxisA;
  semiAxisB = other.semiAxisB;
  rotation = other.rotation;
}

Vector3d ConicGeometry::pointAt(double t) const {
  Vector3d p;
  if (semiAxisA != 0) {
    p = Vector3d(semiAxisA, 0, 0);
    p.rotateZ(t);
    p.y *= semiAxisB / semiAxisA;
  } else {
    // A zero first axis leaves the ellipse a segment on its own y axis (no division by it).
    p = Vector3d(0, semiAxisB * std::sin(t), 0);
  }
  p.rotateZ(rotation);
  return centre + p;
}

namespace {

// Slope of the normal of the axis-parallel ellipse at (x, y); near-zero denominators give 1e21.
double normalSlope(double x, double y, double a, double b, double cx, double cy) {
  const double big = 1e21;
  double fy = 2 * a * a * (y - cy);
  double s, s2;
  if (std::fabs(fy) > 1e-9) {
    s = -2 * b * b * (x - cx) / fy;
    s2 = -(2 * b * b + 2 * a * a * s * s) / fy;
  } else {
    s = s2 = big;
  }
  double xc, yc;
  if (std::fabs(s2) > 1e-9) {
    xc = x - s * (1 + s * s) / s2;
    yc = y + (1 + s * s) / s2;
  } else {
    xc = yc = big;
  }
  return std::fabs(x - xc) > 1e-9 ? (y - yc) / (x - xc) : big;
}

// The start or end point projected onto the auxiliary circle, as a direction in degrees.
double auxiliaryAngle(const Vector3d& p, const Vector3d& centre, double a, double cosR, double sinR) {
  double x = p.x - centre.x, y = p.y - centre.y;
  double xr = x * cosR + y * sinR;
  double yr = -x * sinR + y * cosR;
  double h = std::sqrt(std::fabs(a * a - xr * xr));
  yr = yr < 0 ? -h : h;
  return direction_degrees(xr, yr);
}

}  // namespace

int ConicGeometry::approximateByArcs() {
  vertices.reset();
  bulges.reset();
  vertexCount = 0;
  const double a = semiAxisA, b = semiAxisB;
  const double cosR = std::cos(rotation), sinR = std::sin(rotation);
  const double deg = std::numbers::pi / 180.0;
  double step = 5.0;
  double a1 = 0, a2 = 0;
  bool isArc = point_distance(start, end) > eps();
  int count;
  if (isArc) {
    a1 = std::fmod(auxiliaryAngle(start, centre, a, cosR, sinR) + 360, 360);
    a2 = std::fmod(auxiliaryAngle(end, centre, a, cosR, sinR) + 360, 360);
    if (a1 > a2) a2 += 360;
    double d = std::fabs(a2 - a1);
    count = std::fmod(d, 5.0) == 0 ? static_cast<int>(std::floor(d / 5)) + 1
                                   : static_cast<int>(std::floor(d / 5)) + 2;
  } else {
    // 16 vertices once about the ellipse; the writer closes the polyline.
    count = 16;
    step = 360.0 / 16;
  }
  std::unique_ptr<Vector3d[]> v(new (std::nothrow) Vector3d[count]);
  std::unique_ptr<double[]> bl(new (std::nothrow) double[count]());
  if (!v || !bl) return 0;
  double t0 = isArc ? a1 : 0;
  for (int i = 0; i < count; ++i) {
    double t1 = t0 + step;
    if (isArc && t1 > a2) t1 = a2;
    double c0 = std::cos(t0 * deg), s0 = std::sin(t0 * deg);
    double c1 = std::cos(t1 * deg), s1 = std::sin(t1 * deg);
    v[i] = Vector3d(c0 * a * cosR + centre.x - s0 * b * sinR, c0 * a * sinR + centre.y + s0 * b * cosR, 0);
    double m0 = normalSlope(a * c0 + centre.x, b * s0 + centre.y, a, b, centre.x, centre.y);
    double m1 = normalSlope(a * c1 + centre.x, b * s1 + centre.y, a, b, centre.x, centre.y);
    double theta = std::atan((m0 - m1) / (1 + m0 * m1));
    bl[i] = std::fabs(std::tan(theta / 4));
    t0 = t1;
  }
  vertices = std::move(v);
  bulges = std::move(bl);
  vertexCount = count;
  return count;
}

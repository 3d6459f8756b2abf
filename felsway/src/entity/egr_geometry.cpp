// felsway/src/entity/egr_geometry.cpp - egr: points, lines, circles, their intersections and matrix decompositions.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "entity/egr_geometry.h"

#include <cmath>
#include <utility>

#include "driver/config.h"
#include "entity/ldv_impl.h"

namespace {

double eps() { return ALLG_SYST_EPSL; }

bool pureXY(const TransformMatrix& m) { return m.R13 == 0 && m.R23 == 0 && m.R31 == 0 && m.R32 == 0; }

// Steps 2 and 3 of egr380: rotation with mirror, small entries zeroed, no translation.
void rotationWithMirror(double a, int mirror, TransformMatrix& m) {
  m.identity = 0;
  double c = std::cos(a), s = std::sin(a);
  m.R11 = m.R22 = c;
  m.R12 = -s;
  m.R21 = s;
  m.R13 = m.R23 = m.R31 = m.R32 = 0;
  m.R33 = 1;
  if (mirror == 1) {
    m.R21 = -m.R21, m.R22 = -m.R22, m.R33 = -1;
  } else if (mirror == 2) {
    m.R11 = -m.R11, m.R12 = -m.R12, m.R33 = -1;
  }
  double* r[9] = {&m.R11, &m.R12, &m.R13, &m.R21, &m.R22, &m.R23, &m.R31, &m.R32, &m.R33};
  for (double* p : r)
    if (std::fabs(*p) < eps() / 100) *p = 0;
  m.T1 = m.T2 = m.T3 = 0;
}

}  // namespace

Vector3d egr200(const Vector3d& x, const Vector3d& c, double r) {
  TraceScope trace("egr200");
  Vector3d u = x - c;
  double len = std::sqrt(u.x * u.x + u.y * u.y);
  // x on the centre has no direction: the point then lies on the x axis through c.
  if (len <= 0) return c + Vector3d(r, 0, 0);
  u.x /= len;
  u.y /= len;
  u.scale(r);
  return c + u;
}

Vector3d egr210(const Vector3d& x, const Vector3d& p, const Vector3d& d) {
  TraceScope trace("egr210");
  return x.foldOntoLine(p, d);
}

Vector3d egr220(const Vector3d& p, const Vector3d& n, const Vector3d& a, double* distance) {
  TraceScope trace("egr220");
  Vector3d foot = p + n * (a - p).dot(n);
  if (distance) *distance = point_distance(a, foot);
  return foot;
}

int egr230(const Vector3d& c, const Vector3d& s, const Vector3d& r, Vector3d* out, double* distance) {
  TraceScope trace("egr230");
  if (c.isSame(r)) {
    if (out) *out = Vector3d();
    if (distance) *distance = 0;
    return -1;
  }
  double radius = point_distance(c, s);
  if (radius < eps() / 100) {
    if (out) *out = c;
    if (distance) *distance = point_distance(c, r);
    return -1;
  }
  Vector3d near = egr200(r, c, radius);
  if (out) *out = near;
  if (distance) *distance = point_distance(near, r);
  return 0;
}

double egr300(const Vector3d& x, const Vector3d& p, const Vector3d& d, const Vector3d& c, double r, Vector3d* out) {
  TraceScope trace("egr300");
  Vector3d q = egr210(x, p, d);
  Vector3d s = egr200(x, c, r);
  if (out) *out = (q + s) * 0.5;
  return q.distanceXY(s);
}

double egr310(const Vector3d& x, const Vector3d& a, const Vector3d& da, const Vector3d& b, const Vector3d& db,
              Vector3d* out) {
  TraceScope trace("egr310");
  Vector3d qa = egr210(x, a, da);
  Vector3d qb = egr210(x, b, db);
  if (out) *out = (qa + qb) * 0.5;
  return point_distance(qa, qb);
}

int egr320(const Vector3d& a, const Vector3d& da, const Vector3d& b, const Vector3d& db, Vector3d* out) {
  TraceScope trace("egr320");
  Vector3d ua = da.unit(), ub = db.unit();
  Vector3d d = a - b;
  double tol = eps() / 1000000;
  if (std::fabs(d.x) < tol && std::fabs(d.y) < tol && std::fabs(d.z) < tol) {
    if (out) *out = a;
    return 2;
  }
  if (ua.parallelTo(ub)) {
    if (out) *out = Vector3d(9999999.0, 9999999.0, 9999999.0);
    return 0;
  }
  double det = ua.x * ub.y - ua.y * ub.x;
  if (std::fabs(det) <= tol) return -1;
  double u = (ua.x * d.y - ua.y * d.x) / det;
  Vector3d point(b.x + u * ub.x, b.y + u * ub.y, 0);
  for (int i = 0; i < 10; ++i) {
    Vector3d next;
    double step = egr310(point, a, ua, b, ub, &next);
    point = next;
    if (step < eps() / 10000000000.0) break;
  }
  if (out) *out = point;
  return 1;
}

int egr355(double* angle, const TransformMatrix* m) {
  TraceScope trace("egr355");
  if (!angle || !m || m->identity) return 0;
  double c = m->R11, e = -m->R12;
  double a;
  if (std::fabs(c) > eps() / 100) {
    a = std::atan(e / c);
    if (c < 0) a += 3.14159265;
    if (a < 0) a += 6.283185307179586;
  } else {
    a = e > 0 ? 1.57079633 : 4.71238898;
  }
  *angle += a;
  return 0;
}

int egr356(const TransformMatrix* m, double* angle, int* mirror, double* scale) {
  TraceScope trace("egr356");
  if (mirror) *mirror = egr390(m) > 0 ? 0 : 1;
  double det = 1.0;
  egr990(m, &det);
  if (scale) *scale = std::cbrt(det);
  if (m && !m->identity && pureXY(*m)) egr355(angle, m);
  return 0;
}

int egr380(const Vector3d* p, double a, int mirror, TransformMatrix* out) {
  TraceScope trace("egr380");
  if (!out) return -1;
  double tol = eps() / 100;
  if (std::fabs(a) <= tol && mirror == 0 && (!p || (std::fabs(p->x) <= tol && std::fabs(p->y) <= tol))) {
    out->identity = 1;
    return 0;
  }
  rotationWithMirror(a, mirror, *out);
  if (p) {
    Vector3d q = *p;
    q.transform(out);
    out->T1 = -q.x;
    out->T2 = -q.y;
    out->T3 = 0;
  }
  return 0;
}

int egr381(const Vector3d* t, double a, double s, int mirror, TransformMatrix* out) {
  TraceScope trace("egr381");
  if (!out) return -1;
  double tol = eps() / 100;
  if (std::fabs(a) <= tol && mirror == 0 && std::fabs(std::fabs(s) - 1) <= tol &&
      (!t || (std::fabs(t->x) <= tol && std::fabs(t->y) <= tol && std::fabs(t->z) <= tol))) {
    out->identity = 1;
    return 0;
  }
  rotationWithMirror(a, mirror, *out);
  double* r[9] = {&out->R11, &out->R12, &out->R13, &out->R21, &out->R22,
                  &out->R23, &out->R31, &out->R32, &out->R33};
  for (double* v : r) *v *= s;
  if (t) {
    out->T1 = t->x;
    out->T2 = t->y;
    out->T3 = t->z;
  }
  return 0;
}

double egr390(const TransformMatrix* m) {
  TraceScope trace("egr390");
  if (!m || m->identity) return 1.0;
  double d = 1.0;
  egr990(m, &d);
  if (d < 0 || !pureXY(*m)) return d;
  return m->R33;
}

Vector3d egr410(const Vector3d& v) {
  TraceScope trace("egr410");
  Vector3d n(-v.y, v.x, 0);
  n.normalize();
  return n;
}

Vector3d egr660(const Vector3d& a, const Vector3d& b) {
  TraceScope trace("egr660");
  Vector3d c;
  c.setCross(a, b);
  return c;
}

int egr910(const Vector3d& c, double r, const Vector3d& p, const Vector3d& d, Vector3d* p1, Vector3d* p2) {
  TraceScope trace("egr910");
  const double tol = eps() / 100;
  Vector3d n(-d.y, d.x, d.z);
  n.normalize();
  double dist = (c - p).dot(n);
  if (std::fabs(dist) > r + tol) return 0;
  Vector3d u = d.unit();
  Vector3d a, b;
  int result = 2;
  if (std::fabs(dist) < tol) {
    a = c + u * r;
    b = c - u * r;
  } else {
    Vector3d nu(-u.y, u.x, u.z);
    Vector3d foot = c - nu * dist;
    if (std::fabs(r - std::fabs(dist)) < tol) {
      a = b = foot;
      result = 1;
    } else {
      double h2 = r * r - dist * dist;
      if (h2 < 0 && std::fabs(h2) < 1e-10) h2 = 0;
      if (h2 < 0) return 0;
      double h = std::sqrt(h2);
      b = foot + u * h;
      a = foot - u * h;
    }
  }
  for (int i = 0; i < 10; ++i) {
    Vector3d na, nb;
    double sa = egr300(a, p, d, c, r, &na);
    double sb = egr300(b, p, d, c, r, &nb);
    a = na;
    b = nb;
    if (sa < eps() / 10000000000.0 || sb < eps() / 10000000000.0) break;
  }
  if (p1) *p1 = a;
  if (p2) *p2 = b;
  return result;
}

int egr985(const Vector3d& s, const Vector3d& e, const Vector3d& c, const Vector3d& r) {
  TraceScope trace("egr985");
  Vector3d vs = s - c;
  return vs.angleTo(r - c) < vs.angleTo(e - c) ? 1 : 0;
}

int egr975(const Vector3d& s, const Vector3d& e, const Vector3d& c, const Vector3d& r) {
  TraceScope trace("egr975");
  if (r.isSame(s) || r.isSame(e)) return 1;
  Vector3d near;
  double distance = 0;
  if (egr230(c, s, r, &near, &distance) != 0) return 0;
  if (distance > eps() / 100) return 0;
  return s.isSame(e) ? 1 : egr985(s, e, c, r);
}

int egr990(const TransformMatrix* m, double* determinant) {
  TraceScope trace("egr990");
  double d = 1.0;
  if (m && !m->identity)
    d = m->R11 * (m->R22 * m->R33 - m->R23 * m->R32) - m->R12 * (m->R21 * m->R33 - m->R23 * m->R31) +
        m->R13 * (m->R21 * m->R32 - m->R22 * m->R31);
  int result = -1;
  if (std::fabs(std::fabs(d) - 1) <= eps() / 100) {
    d = 1.0;
    result = 0;
  }
  if (determinant) *determinant = d;
  return result;
}

double int_pow(double base, double exponent) {
  TraceScope trace("int_pow");
  double v = 1.0;
  long n = static_cast<long>(exponent);
  for (long i = 0; i < n; ++i) v *= base;
  return v;
}

int swap_points(Vector3d& a, Vector3d& b) {
  std::swap(a, b);
  return 0;
}

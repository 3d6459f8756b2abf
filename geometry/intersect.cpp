// geometry/intersect.cpp - intersections of segments, circles, arcs and ellipses.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/intersect.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "core/mglist.h"
#include "core/transform.h"
#include "geometry/angles.h"
#include "geometry/arc_data.h"
#include "geometry/dim_params.h"
#include "geometry/ellipse_data.h"
#include "geometry/roots.h"
#include "geometry/segment.h"

namespace {

constexpr double pi = std::numbers::pi;
constexpr double two_pi = 2.0 * std::numbers::pi;
constexpr double touch_tol = 1e-5;

bool finite(const C_point& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

void add_front(T_point_list& list, int& n, const C_point& p) {
    list.insert(new C_point(p));
    ++n;
}

void add_back(T_point_list& list, int& n, const C_point& p) {
    list.append(new C_point(p));
    ++n;
}

// p at the front (or the back) of the on list when it lies on both elements, else of the off list.
void add_front_to(bool onBoth, const C_point& p, T_point_list& on, T_point_list& off, int& nOn,
                  int& nOff) {
    if (onBoth)
        add_front(on, nOn, p);
    else
        add_front(off, nOff, p);
}

void add_back_to(bool onBoth, const C_point& p, T_point_list& on, T_point_list& off, int& nOn,
                 int& nOff) {
    if (onBoth)
        add_back(on, nOn, p);
    else
        add_back(off, nOff, p);
}

// The sweep test widened by w at both ends of the sweep (the end the arc starts from and
// the end it reaches), whichever way the arc runs.
int in_widened_sweep(double start, double span, double angle, double w) {
    if (span >= 0.0) return angle_in_sweep(start - w, span + 2.0 * w, angle);
    return angle_in_sweep(start + w, span - 2.0 * w, angle);
}

// The arc test of a point on the circle: the sweep itself, then once more widened by
// touch_tol / radius (not for radius 0).
bool on_arc(const C_arc_data& c, double start, double span, const C_point& p) {
    const double a = direction_angle(c.cp, p);
    if (angle_in_sweep(start, span, a)) return true;
    const double r = std::fabs(c.rad);
    return r > 0.0 && in_widened_sweep(start, span, a, touch_tol / r);
}

double segment_squared_distance(const C_segment& s, const C_point& p) {
    const C_point d = s.end - s.start;
    const double l2 = d.x * d.x + d.y * d.y;
    double t = 0.0;
    if (l2 > 0.0) t = std::fmax(0.0, std::fmin(1.0, ((p.x - s.start.x) * d.x + (p.y - s.start.y) * d.y) / l2));
    return p.distance2(C_point(s.start.x + t * d.x, s.start.y + t * d.y));
}

double line_distance(const C_segment& s, const C_point& p) {
    const C_point d = s.end - s.start;
    const double l = d.length();
    if (!(l > 0.0)) return p.distance(s.start);
    return std::fabs((p.x - s.start.x) * d.y - (p.y - s.start.y) * d.x) / l;
}

// Image of the full ellipse under an affine map: the images of two conjugate semi-diameters
// turned into principal axes. Start and span are not needed by the callers.
C_ellipse_data transform_full_ellipse(const C_ellipse_data& e, const C_transform& t) {
    const double c = std::cos(e.ang), s = std::sin(e.ang);
    const C_point o = t.apply(C_point(0.0, 0.0));
    auto linear = [&](double x, double y) { return t.apply(C_point(x, y)) - o; };
    const C_point u = linear(e.a * c, e.a * s);
    const C_point v = linear(-e.b * s, e.b * c);
    const double k = u.x * v.x + u.y * v.y;
    C_point p1 = u, p2 = v;
    const double uu = u.x * u.x + u.y * u.y, vv = v.x * v.x + v.y * v.y;
    const double W = vv - uu;
    const double den = W + std::sqrt(W * W + 4.0 * k * k);
    if (std::fabs(k) > 1e-14 * (uu + vv) && den != 0.0) {
        const double tau = -2.0 * k / den;
        const double n = std::sqrt(1.0 + tau * tau);
        const double cc = 1.0 / n, ss = tau / n;
        p1 = C_point(cc * u.x + ss * v.x, cc * u.y + ss * v.y);
        p2 = C_point(-ss * u.x + cc * v.x, -ss * u.y + cc * v.y);
    }
    C_ellipse_data r;
    r.cp = t.apply(e.cp);
    r.ang = vector_angle(p1.x, p1.y);
    r.a = p1.length();
    r.b = p2.length();
    r.start = 0.0;
    r.span = 8.0;
    return r;
}

} // namespace

bool segment_crossing(const C_segment& s1, const C_segment& s2, C_point& p, bool& on) {
    const C_point d1 = s1.end - s1.start, d2 = s2.end - s2.start;
    const C_point w = s2.start - s1.start;
    const double det = d2.x * d1.y - d1.x * d2.y;
    if (!std::isfinite(det) || std::fabs(det) <= 1e-7) return false;
    const double t = (d2.x * w.y - w.x * d2.y) / det;
    const double u = (d1.x * w.y - w.x * d1.y) / det;
    p = C_point(s1.start.x + t * d1.x, s1.start.y + t * d1.y);
    if (!finite(p)) return false;
    // Within both parameter ranges the tolerances (never negative) change nothing.
    on = t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0;
    if (!on) {
        // The tolerance of a segment longer than 1e-8 is below 1e-4: a parameter further out than
        // 1e-3 stays out without the lengths.
        const auto far_out = [](double v, const C_point& d) {
            return (v < -1e-3 || v > 1.001) && d.x * d.x + d.y * d.y >= 1e-16;
        };
        if (far_out(t, d1) || far_out(u, d2)) return true;
        const double l1 = d1.length(), l2 = d2.length();
        const double t1 = l1 > 0.0 ? 1e-12 / l1 : 0.0;
        const double t2 = l2 > 0.0 ? 1e-12 / l2 : 0.0;
        on = t >= -t1 && t <= 1.0 + t1 && u >= -t2 && u <= 1.0 + t2;
    }
    return true;
}

void intersect_segments(const C_segment& s1, const C_segment& s2, T_point_list& on,
                        T_point_list& off, int& nOn, int& nOff) {
    nOn = 0;
    nOff = 0;
    C_point p;
    bool onBoth = false;
    if (segment_crossing(s1, s2, p, onBoth)) add_front_to(onBoth, p, on, off, nOn, nOff);
}

void intersect_segment_circle(const C_segment& s, const C_arc_data& c, T_point_list& on,
                              T_point_list& off, int& nOn, int& nOff) {
    nOn = 0;
    nOff = 0;
    double x1 = s.start.x, y1 = s.start.y, x2 = s.end.x, y2 = s.end.y;
    double cx = c.cp.x, cy = c.cp.y;
    double dx = x2 - x1, dy = y2 - y1;
    if (dx == 0.0 && dy == 0.0) return;  // no carrier
    const bool steep = std::fabs(dx) < std::fabs(dy);
    if (steep) {
        std::swap(x1, y1);
        std::swap(x2, y2);
        std::swap(cx, cy);
        std::swap(dx, dy);
    }
    const double m = dy / dx;
    const double k = (y1 - cy) - m * (x1 - cx);
    const double n = m * m + 1.0;
    const double F = c.rad * c.rad * n - k * k;
    if (!std::isfinite(F) || !std::isfinite(cx) || !std::isfinite(cy)) return;
    if (F < -touch_tol) return;
    C_point pts[2];
    int count = 0;
    if (F >= touch_tol) {
        const double r = std::sqrt(F);
        pts[count++] = C_point((-m * k + r) / n, (k + m * r) / n);
        pts[count++] = C_point((-m * k - r) / n, (k - m * r) / n);
    } else {
        pts[count++] = C_point(-m * k / n, k / n);
    }
    const double lo = std::fmin(x1, x2) - cx - touch_tol;
    const double hi = std::fmax(x1, x2) - cx + touch_tol;
    for (int i = 0; i < count; ++i) {
        const bool inside = pts[i].x >= lo && pts[i].x <= hi;
        C_point p(pts[i].x + cx, pts[i].y + cy);
        if (steep) std::swap(p.x, p.y);
        add_front_to(inside && on_arc(c, c.start, c.span, p), p, on, off, nOn, nOff);
    }
}

void intersect_circles(const C_arc_data& c1, const C_arc_data& c2, T_point_list& on,
                       T_point_list& off, int& nOn, int& nOff) {
    nOn = 0;
    nOff = 0;
    const double r1 = std::fabs(c1.rad), r2 = std::fabs(c2.rad);
    const double d = c1.cp.distance(c2.cp);
    if (!std::isfinite(d) || !std::isfinite(r1) || !std::isfinite(r2)) return;
    if (d < touch_tol || r1 < touch_tol || r1 + r2 + touch_tol < d || d + r1 + touch_tol < r2 ||
        d + r2 + touch_tol < r1)
        return;
    const double h = (r1 * r1 + d * d - r2 * r2) / (2.0 * r1 * d);
    const double phi = direction_angle(c1.cp, c2.cp);
    double angles[2];
    int count = 0;
    if (std::fabs(std::fabs(h) - 1.0) < touch_tol) {
        angles[count++] = phi + (h > 0.0 ? 0.0 : pi);
    } else if (h > 1.0 || h < -1.0) {
        // Nested or apart within the tolerance band: the arc cosine is undefined.
        return;
    } else {
        const double g = std::acos(h);
        angles[count++] = phi + g;
        angles[count++] = phi - g;
    }
    const double w1 = r1 > 0.0 ? touch_tol / r1 : 0.0;
    const double w2 = r2 > 0.0 ? touch_tol / r2 : 0.0;
    for (int i = 0; i < count; ++i) {
        const C_point p(c1.cp.x + r1 * std::cos(angles[i]), c1.cp.y + r1 * std::sin(angles[i]));
        const bool in1 = in_widened_sweep(c1.start, c1.span, direction_angle(c1.cp, p), w1);
        const bool in2 = in_widened_sweep(c2.start, c2.span, direction_angle(c2.cp, p), w2);
        add_front_to(in1 && in2, p, on, off, nOn, nOff);
    }
}

void intersect_line_circle_param(double p, double q, T_point_list& on, T_point_list& off,
                                 int& nOn, int& nOff, const C_point& P0, const C_point& D,
                                 double start, double span, const C_arc_data& circle) {
    nOn = 0;
    nOff = 0;
    const double len = D.length();
    if (!(len > 0.0) || !std::isfinite(len) || !finite(P0)) return;
    const double o = p * p - q;
    if (!std::isfinite(o) || o < -touch_tol) return;
    double ts[2];
    int count = 0;
    if (std::fabs(o) > touch_tol) {
        ts[count++] = std::sqrt(std::fabs(o)) - p;
        ts[count++] = -p - std::sqrt(std::fabs(o));
    } else {
        ts[count++] = -p;
    }
    const double slack = touch_tol / len;
    for (int i = 0; i < count; ++i) {
        const double t = ts[i];
        const C_point pt(P0.x + t * D.x, P0.y + t * D.y);
        const bool inside = !(t < -slack || t > 1.0 + slack);
        add_front_to(inside && on_arc(circle, start, span, pt), pt, on, off, nOn, nOff);
    }
}

void intersect_segment_ellipse(const C_segment& s, const C_ellipse_data& e, T_point_list& on,
                               T_point_list& off, int& nOn, int& nOff) {
    nOn = 0;
    nOff = 0;
    const double c = std::cos(e.ang), sn = std::sin(e.ang);
    auto to_local = [&](const C_point& p) {
        const double dx = p.x - e.cp.x, dy = p.y - e.cp.y;
        return C_point(dx * c + dy * sn, -dx * sn + dy * c);
    };
    const C_point H = to_local(s.start);
    const C_point E = to_local(s.end);
    const C_point D = E - H;
    const double a2 = e.a * e.a, b2 = e.b * e.b;
    const double L = b2 * D.x * D.x + a2 * D.y * D.y;
    if (!(L > 0.0) || !std::isfinite(L)) return;  // zero-length segment or degenerate ellipse
    const double p = (b2 * D.x * H.x + a2 * D.y * H.y) / L;
    const double q = (b2 * H.x * H.x + a2 * H.y * H.y - a2 * b2) / L;
    const double o = p * p - q;
    if (!std::isfinite(o) || o < -touch_tol) return;
    double ts[2];
    int count = 0;
    if (std::fabs(o) <= touch_tol) {
        ts[count++] = -p;
    } else {
        ts[count++] = -p + std::sqrt(o);
        ts[count++] = -p - std::sqrt(o);
    }
    for (int i = 0; i < count; ++i) {
        const double lx = H.x + ts[i] * D.x, ly = H.y + ts[i] * D.y;
        const C_point pt(e.cp.x + lx * c - ly * sn, e.cp.y + lx * sn + ly * c);
        if (!finite(pt)) continue;
        if (!ellipse_is_on_curve(e, pt) || line_distance(s, pt) > touch_tol) continue;
        const bool inside =
            ellipse_is_within_arc(e, pt) && segment_squared_distance(s, pt) <= touch_tol;
        add_back_to(inside, pt, on, off, nOn, nOff);
    }
}

void intersect_ellipse_circle_canonical(double a, double b, double cx, double cy, double r,
                                        C_mplist& points) {
    if (std::fabs(cy) < 1e-4) cy = 0.0;
    if (cy != 0.0) {
        const double g = b * b / (a * a);
        const double h = (1.0 - g) / (2.0 * cy);
        const double m = -cx / cy;
        const double k = (b * b - r * r + cx * cx + cy * cy) / (2.0 * cy);
        const double coeff[5] = {h * h, 2.0 * h * m, 2.0 * h * k + m * m + g, 2.0 * k * m,
                                 k * k - b * b};
        double roots[5];
        const int n = RootOfPolynom(4, roots, coeff);
        for (int i = 0; i < n; ++i) {
            const double x = roots[i];
            const C_point p(x, h * x * x + m * x + k);
            if (finite(p)) points.append(p);
        }
        return;
    }
    const double g = 1.0 - b * b / (a * a);
    if (g == 0.0 && cx == 0.0) return;  // concentric circles: nothing or everything
    const double coeff[3] = {g, -2.0 * cx, b * b - r * r + cx * cx};
    double roots[2];
    const int n = RootOfPolynom(2, roots, coeff);
    for (int i = 0; i < n; ++i) {
        const double x = roots[i];
        double w = (1.0 - x * x / (a * a)) * b * b;
        // A touching point at a vertex comes out a rounding error beyond it (w < 0) or
        // beside it (w > 0); both count as the one vertex point.
        if (std::fabs(w) <= 1e-12 * b * b) w = 0.0;
        if (!(w >= 0.0)) continue;
        points.append(C_point(x, std::sqrt(w)));
        if (w > 1e-15) points.append(C_point(x, -std::sqrt(w)));
    }
}

void intersect_ellipses(const C_ellipse_data& e1, const C_ellipse_data& e2, T_point_list& on,
                        T_point_list& off, int& nOn, int& nOff) {
    nOn = 0;
    nOff = 0;
    // The scaling below divides by e1's first semi-axis as well.
    if (std::fabs(e2.a) < touch_tol || std::fabs(e2.b) < touch_tol) return;
    if (std::fabs(e1.a) < touch_tol || std::fabs(e1.b) < touch_tol) return;
    if (!finite(e1.cp) || !finite(e2.cp) || !std::isfinite(e1.ang) || !std::isfinite(e2.ang))
        return;
    C_ellipse_data k1 = e1, k2 = e2;
    for (C_ellipse_data* k : {&k1, &k2}) {
        if (k->a < k->b) {
            std::swap(k->a, k->b);
            k->ang += pi / 2.0;
        }
    }
    C_transform scale, rot, move;
    scale.scaling(10000.0 * k2.b / (k2.a * k1.a), 10000.0 / k1.a);
    rot.rotation(-k2.ang);
    move.translation(C_point(-k1.cp.x, -k1.cp.y));
    const C_transform M = scale * rot * move;
    const C_ellipse_data t1 = transform_full_ellipse(k1, M);
    const C_ellipse_data t2 = transform_full_ellipse(k2, M);
    C_transform R;
    R.rotation(-t1.ang);
    const C_point centre = R.apply(t2.cp);
    C_mplist points;
    intersect_ellipse_circle_canonical(t1.a, t1.b, centre.x, centre.y, t2.a, points);
    const C_transform back = (R * M).inverse();
    for (int i = 0; i < points.count(); ++i) {
        const C_point p = back.apply(points[i]);
        if (!finite(p)) continue;
        const bool inside = ellipse_is_within_arc(e1, p) && ellipse_is_within_arc(e2, p);
        add_back_to(inside, p, on, off, nOn, nOff);
    }
}

void intersect_ellipses_extended(const C_ellipse_data& e1, const C_ellipse_data& e2,
                                 T_point_list& on, T_point_list& off, int& nOn, int& nOff) {
    intersect_ellipses(e1, e2, on, off, nOn, nOff);
    const C_ellipse_data* pair[2][2] = {{&e1, &e2}, {&e2, &e1}};
    for (const auto& pr : pair) {
        const C_ellipse_data& e = *pr[0];
        const C_ellipse_data& other = *pr[1];
        if (!(std::fabs(e.span) < two_pi)) continue;
        for (double t : {e.start, e.start + e.span}) {
            const C_point p = ellipse_point(e, t);
            if (p.distance2(ellipse_nearest_point(other, p)) < 1e-6) on.append(new C_point(p));
        }
    }
    nOn = on.count();
}

void intersect_ellipse_arc(const C_ellipse_data& e, const C_arc_data& c, T_point_list& on,
                           T_point_list& off, int& nOn, int& nOff) {
    intersect_ellipses(e, c.toEllipseData(), on, off, nOn, nOff);
}

void intersect_dimension_lines(const C_dim_params& dp, const C_segment& s, T_point_list& on,
                               T_point_list& off, int& nOn, int& nOff) {
    nOn = 0;
    nOff = 0;
    const int kind = dp.type & 0x7f;
    if (kind == 1 || kind == 2 || kind == 4) return;
    double angle = 0.0, shift = 0.0;
    if (dp.hv & 0x01) {
        angle = 0.0;
        shift = dp.p2.y - dp.p1.y;
    } else if (dp.hv & 0x02) {
        angle = pi / 2.0;
        shift = dp.p1.x - dp.p2.x;
    } else {
        angle = direction_angle(dp.p1, dp.p2);
    }
    const C_point n(std::cos(angle + pi / 2.0), std::sin(angle + pi / 2.0));
    const C_point A = dp.p1 + n * dp.lld;
    const C_point B = dp.p2 + n * (dp.lld - shift);
    const bool keepLegs = (dp.nc & 0x06) != 0;
    C_segment lines[3];
    int count = 0;
    if (!((dp.sh & 0x01) && !keepLegs)) lines[count++] = C_segment(dp.p1, A);
    if (!((dp.sh & 0x02) && !keepLegs)) lines[count++] = C_segment(dp.p2, B);
    if (!((dp.nc & 0x01) && (dp.nc & 0x04))) lines[count++] = C_segment(A, B);
    for (int i = 0; i < count; ++i) {
        int a = 0, b = 0;
        intersect_segments(s, lines[i], on, off, a, b);
        nOn += a;
        nOff += b;
    }
}

void intersect_ellipse_contour(const C_ellipse_data& e, const T_point_list& polyline,
                               T_point_list& on, T_point_list& off, int& nOn, int& nOff) {
    C_tslist_iter<C_point> it(polyline);
    const C_point* prev = it.next();
    if (prev == nullptr) return;
    while (const C_point* p = it.next()) {
        int a = 0, b = 0;
        intersect_segment_ellipse(C_segment(*prev, *p), e, on, off, a, b);
        nOn += a;
        nOff += b;
        prev = p;
    }
}

// elements/ellipse/ellipse_geometry.cpp - CELLIPSE queries: range tests, tangent points, foci, boxes,
// nearest points, the region test, direction points, the arc length, the affine map, the
// approximation by circular arcs and the intersections.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/box.h"
#include "core/slist.h"
#include "core/transform.h"
#include "geometry/angles.h"
#include "elements/arc/arc.h"
#include "elements/ellipse/ellipse.h"
#include "geometry/intersect.h"
#include "geometry/segment.h"

namespace {

constexpr double pi = std::numbers::pi;
constexpr double two_pi = 2.0 * std::numbers::pi;
// End-point tests compare squared distances with this.
constexpr double end_point_tolerance = 1e-6;
// Semi-axes below this are not approximated by arcs.
constexpr double min_approximated_axis = 1e-6;
// Arcs of the approximation with a chord this short or shorter are left out.
constexpr double min_arc_chord = 1e-6;

C_point place(const C_ellipse_data& e, double x, double y) {
    const double c = std::cos(e.ang), s = std::sin(e.ang);
    return C_point(e.cp.x + x * c - y * s, e.cp.y + x * s + y * c);
}

C_point to_local(const C_ellipse_data& e, const C_point& q) {
    const double c = std::cos(e.ang), s = std::sin(e.ang);
    const double dx = q.x - e.cp.x, dy = q.y - e.cp.y;
    return C_point(dx * c + dy * s, -dx * s + dy * c);
}

C_ellipse_data normalized(const C_ellipse_data& e) {
    C_ellipse_data n = e;
    normalize_ellipse(n);
    return n;
}

// A circle-shaped record as an arc: the arc's angles are the parameters turned by the axis angle.
C_arc_data as_circle(const C_ellipse_data& e) {
    return C_arc_data(e.cp, e.a, e.ang + e.start, e.span);
}

bool is_arc_type(int type) {
    return type == 12 || type == 16 || type == 26;
}

bool is_ellipse_type(int type) {
    return type == ellipse_type_code || type == 17;
}

// The ellipse intersection service: the ellipse against another element by its type code.
void intersect_with(const C_ellipse_data& e, C_geometric* other, C_tslist<C_point>& real,
                    C_tslist<C_point>& apparent, int& realCount, int& apparentCount, bool extended) {
    realCount = 0;
    apparentCount = 0;
    if (!other) return;
    const int type = other->getType();
    // getDataPoi is asked only of the classes that have a geometry record.
    if (type == 11) {
        if (const auto* s = static_cast<const C_segment*>(other->getDataPoi()))
            intersect_segment_ellipse(*s, e, real, apparent, realCount, apparentCount);
    } else if (is_arc_type(type)) {
        if (const auto* a = static_cast<const C_arc_data*>(other->getDataPoi()))
            intersect_ellipse_arc(e, *a, real, apparent, realCount, apparentCount);
    } else if (is_ellipse_type(type)) {
        if (const auto* o = static_cast<const C_ellipse_data*>(other->getDataPoi())) {
            if (extended)
                intersect_ellipses_extended(e, *o, real, apparent, realCount, apparentCount);
            else
                intersect_ellipses(e, *o, real, apparent, realCount, apparentCount);
        }
    }
}

// Five-point Gauss-Legendre rule on [lo, hi].
template <class F>
double gauss5(const F& f, double lo, double hi) {
    static constexpr double x[5] = {0.0, 0.5384693101056831, -0.5384693101056831, 0.9061798459386640,
                                    -0.9061798459386640};
    static constexpr double w[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                    0.2369268850561891, 0.2369268850561891};
    const double m = 0.5 * (lo + hi), h = 0.5 * (hi - lo);
    double sum = 0.0;
    for (int i = 0; i < 5; ++i) sum += w[i] * f(m + h * x[i]);
    return sum * h;
}

template <class F>
double adaptive_gauss(const F& f, double lo, double hi, double whole, double tolerance, int depth) {
    const double mid = 0.5 * (lo + hi);
    const double left = gauss5(f, lo, mid), right = gauss5(f, mid, hi);
    if (depth <= 0 || std::fabs(left + right - whole) <= tolerance) return left + right;
    return adaptive_gauss(f, lo, mid, left, tolerance / 2.0, depth - 1) +
           adaptive_gauss(f, mid, hi, right, tolerance / 2.0, depth - 1);
}

} // namespace

// --- free functions ----------------------------------------------------------------------------

void ellipse_tangent_points(const C_ellipse_data& e, double phi, C_point& q1, C_point& q2) {
    q1 = q2 = e.cp;
    if (!std::isfinite(phi) || !std::isfinite(e.ang)) return;
    double psi = phi - e.ang;
    if (phi < e.ang) psi += two_pi;
    if (std::fabs(psi) > 64.0 * two_pi) psi = std::fmod(psi, two_pi);
    while (psi > two_pi) psi -= two_pi;
    while (psi < 0.0) psi += two_pi;
    C_point l1, l2;
    if (std::fabs(psi - pi / 2.0) < 0.00001) {
        l1 = C_point(-e.a, 0.0);
        l2 = C_point(e.a, 0.0);
    } else if (std::fabs(psi - 3.0 * pi / 2.0) < 0.00001) {
        l1 = C_point(e.a, 0.0);
        l2 = C_point(-e.a, 0.0);
    } else {
        const double tau = std::tan(psi);
        const double m = std::sqrt(e.a * e.a * tau * tau + e.b * e.b);
        // A flat ellipse along the direction has every point as a tangent point: the centre.
        if (!(m > 0.0) || !std::isfinite(m)) return;
        const double x = e.a * e.a * tau / m, y = e.b * e.b / m;
        if (psi >= 3.0 * pi / 2.0 || psi <= pi / 2.0) {
            l1 = C_point(-x, y);
            l2 = C_point(x, -y);
        } else {
            l1 = C_point(x, -y);
            l2 = C_point(-x, y);
        }
    }
    q1 = place(e, l1.x, l1.y);
    q2 = place(e, l2.x, l2.y);
}

void transform_ellipse(C_ellipse_data& e, const C_transform& t) {
    const C_point s = t.apply(e.cp);
    const C_point p = t.apply(ellipse_point(e, e.start));
    const C_point q = t.apply(ellipse_point(e, e.start + e.span / 2.0));
    const C_point r = t.apply(ellipse_point(e, e.start + e.span));
    const C_point uImage = t.apply(place(e, e.a, 0.0));
    const C_point vImage = t.apply(place(e, 0.0, e.b));
    const C_point u = uImage - s, v = vImage - s;
    const double k = u.x * v.x + u.y * v.y;
    const double uu = u.x * u.x + u.y * u.y, vv = v.x * v.x + v.y * v.y;
    C_point p1 = uImage, p2 = vImage;
    // Conjugate semi-diameters that are not perpendicular are turned into the principal axes.
    // The test is relative, so that small ellipses are mapped as exactly as large ones.
    if (std::fabs(k) >= 1e-10 * (uu + vv)) {
        const double w = vv - uu;
        const double tau = -2.0 * k / (w + std::sqrt(w * w + 4.0 * k * k));
        const double n = std::sqrt(1.0 + tau * tau);
        const double c = 1.0 / n, sigma = tau / n;
        p1 = s + u * c + v * sigma;
        p2 = s - u * sigma + v * c;
    }
    const bool full = std::fabs(e.span) >= two_pi;
    e.cp = s;
    e.ang = direction_angle(s, p1);
    e.a = std::fabs(to_local(e, p1).x);
    e.b = std::fabs(to_local(e, p2).y);
    if (full) {
        // Full ellipses of either sense stay full.
        e.start = 0.0;
        e.span = ellipse_full_span;
        return;
    }
    e.start = ellipse_parameter(e, p);
    const double end = ellipse_parameter(e, r);
    e.span = end - e.start;
    if (end < e.start) e.span += two_pi;
    // The middle point tells whether the map turned the sense (a mirror).
    if (!ellipse_is_within_arc(e, q)) e.span -= two_pi;
}

double ellipse_arc_length(const C_ellipse_data& e) {
    if (!std::isfinite(e.a) || !std::isfinite(e.b) || !std::isfinite(e.start) || !std::isfinite(e.span)) return 0.0;
    const double sweep = std::min(std::fabs(e.span), two_pi);
    if (sweep == 0.0 || (e.a == 0.0 && e.b == 0.0)) return 0.0;
    const double lo = e.span < 0.0 ? e.start - sweep : e.start;
    const double a2 = e.a * e.a, b2 = e.b * e.b;
    auto speed = [a2, b2](double t) {
        const double s = std::sin(t), c = std::cos(t);
        return std::sqrt(a2 * s * s + b2 * c * c);
    };
    // Panels no wider than a sixteenth turn, each refined until it agrees with its halves.
    const int panels = std::max(1, static_cast<int>(std::ceil(sweep / (two_pi / 16.0))));
    const double h = sweep / panels;
    const double tolerance = 1e-13 * (std::fabs(e.a) + std::fabs(e.b)) * h;
    double length = 0.0;
    for (int i = 0; i < panels; ++i) {
        const double a = lo + i * h, b = a + h;
        length += adaptive_gauss(speed, a, b, gauss5(speed, a, b), tolerance, 30);
    }
    return length;
}

// --- range tests, tangent points, foci ---------------------------------------------------------

bool CELLIPSE::isWithinArc(const C_point& q) const {
    return ellipse_is_within_arc(e_, q);
}

bool CELLIPSE::isOnEllipse(const C_point& q) const {
    return ellipse_is_on_curve(e_, q);
}

void CELLIPSE::tangentPoints(double phi, C_point& q1, C_point& q2) {
    e_.ang = std::atan2(std::sin(e_.ang), std::cos(e_.ang));
    ellipse_tangent_points(e_, phi, q1, q2);
}

void CELLIPSE::foci(C_point& f1, C_point& f2) const {
    const double a = std::fabs(e_.a), b = std::fabs(e_.b);
    if (a > b) {
        const double f = std::sqrt(a * a - b * b);
        f1.polar(e_.cp, f, e_.ang);
        f2.polar(e_.cp, f, e_.ang + pi);
    } else {
        const double f = std::sqrt(b * b - a * a);
        f1.polar(e_.cp, f, e_.ang + pi / 2.0);
        f2.polar(e_.cp, f, e_.ang + 3.0 * pi / 2.0);
    }
}

// --- boxes -------------------------------------------------------------------------------------

void CELLIPSE::getBox(C_box& box) const {
    // The tangent points need the axis angle in (-π, π]; a copy takes it there, so that asking
    // for the box never changes the stored record.
    C_ellipse_data c = e_;
    c.ang = std::atan2(std::sin(c.ang), std::cos(c.ang));
    C_point extremes[4];
    ellipse_tangent_points(c, pi / 2.0, extremes[0], extremes[1]);
    ellipse_tangent_points(c, pi, extremes[2], extremes[3]);
    C_point points[6];
    int n = 0;
    const bool full = std::fabs(e_.span) >= two_pi;
    for (const C_point& p : extremes)
        if (full || isWithinArc(p)) points[n++] = p;
    if (!full) {
        points[n++] = startPoint();
        points[n++] = endPoint();
    }
    box.min = box.max = points[0];
    for (int i = 1; i < n; ++i) {
        box.min.x = std::min(box.min.x, points[i].x);
        box.min.y = std::min(box.min.y, points[i].y);
        box.max.x = std::max(box.max.x, points[i].x);
        box.max.y = std::max(box.max.y, points[i].y);
    }
}

C_box CELLIPSE::getBox() const {
    C_box box;
    getBox(box);
    box.min.x = std::min(box.min.x, e_.cp.x);
    box.min.y = std::min(box.min.y, e_.cp.y);
    box.max.x = std::max(box.max.x, e_.cp.x);
    box.max.y = std::max(box.max.y, e_.cp.y);
    return box;
}

// --- distances and nearest points ----------------------------------------------------------------

C_point CELLIPSE::lotPoint(C_point p) const {
    return ellipse_lot_point(e_, p);
}

double CELLIPSE::lot(C_point p) const {
    return p.distance(lotPoint(p));
}

C_point CELLIPSE::nearestPoint(const C_point& p) const {
    return ellipse_nearest_point(e_, p);
}

double CELLIPSE::distance(const C_point& p) const {
    return p.distance(nearestPoint(p));
}

double CELLIPSE::squaredDistance(const C_point& p) const {
    if (e_.a == e_.b) return CARC(as_circle(e_)).squaredDistance(p);
    return p.distance2(nearestPoint(p));
}

C_point CELLIPSE::nearestEndPoint(const C_point& p) const {
    if (e_.a == e_.b) return CARC(as_circle(e_)).nearestEndPoint(p);
    C_point f1, f2;
    foci(f1, f2);
    const C_point candidates[] = {e_.cp, startPoint(), endPoint(), f1, f2};
    C_point best = candidates[0];
    double bestDistance = p.distance2(best);
    for (const C_point& c : candidates) {
        const double d = p.distance2(c);
        if (d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    return best;
}

double CELLIPSE::endPointDistance(const C_point& p) const {
    if (e_.a == e_.b) return CARC(as_circle(e_)).endPointDistance(p);
    return p.distance2(nearestEndPoint(p));
}

void CELLIPSE::significantPoint(C_point& out) const {
    out = pointAt(e_.start + e_.span / 2.0);
}

C_point CELLIPSE::significantPoint() const {
    return pointAt(e_.start + e_.span / 2.0);
}

// --- point tests -------------------------------------------------------------------------------

unsigned char CELLIPSE::whichPoint(C_point p) const {
    return p == e_.cp ? 1 : 0;
}

C_point CELLIPSE::getOppositePoint(const C_point& p) const {
    return p.distance2(startPoint()) < end_point_tolerance ? endPoint() : startPoint();
}

bool CELLIPSE::testPoint(const C_point& p) const {
    // The normalised record gives the same two end points; the element keeps its own.
    const C_ellipse_data n = normalized(e_);
    return p.distance2(ellipse_point(n, n.start)) < end_point_tolerance ||
           p.distance2(ellipse_point(n, n.start + n.span)) < end_point_tolerance;
}

std::int16_t CELLIPSE::insideSection(C_point p) const {
    const C_ellipse_data n = normalized(e_);
    C_ellipse_data whole = n;
    whole.start = 0.0;
    whole.span = two_pi;
    C_tslist<C_point> real, apparent;
    int realCount = 0, apparentCount = 0;
    intersect_segment_ellipse(C_segment(n.cp, p), whole, real, apparent, realCount, apparentCount);
    real.deleteAll();
    apparent.deleteAll();
    if (realCount > 0) return 0;
    const bool big = std::fabs(n.span) > pi;
    const C_segment chord(ellipse_point(n, n.start), ellipse_point(n, n.start + n.span));
    intersect_segments(chord, C_segment(n.cp, p), real, apparent, realCount, apparentCount);
    real.deleteAll();
    apparent.deleteAll();
    const bool crossed = realCount > 0;
    return (big && !crossed) || (!big && crossed) ? 1 : 0;
}

C_point CELLIPSE::getDirPoint(const C_point& p) const {
    const C_ellipse_data n = normalized(e_);
    if (p.distance2(ellipse_point(n, n.start)) < end_point_tolerance)
        return ellipse_point(n, n.start + n.span / 128.0);
    return ellipse_point(n, n.start + 127.0 * n.span / 128.0);
}

C_point CELLIPSE::getLeftPoint(const C_point& p) const {
    const C_point s = startPoint(), e = endPoint();
    const double side = (e.x - s.x) * (p.y - s.y) - (e.y - s.y) * (p.x - s.x);
    C_point r = side > 0.0 ? e : s;
    if (insideSection(p)) r = getOppositePoint(r);
    return r;
}

double CELLIPSE::getLength() const {
    return ellipse_arc_length(e_);
}

void CELLIPSE::swap() {
    e_.start += e_.span;
    e_.span = -e_.span;
}

int CELLIPSE::insidePolygon(const C_tslist<C_point>& polygon, C_tslist<C_point>& out) const {
    out.deleteAll();
    if (!e_.cp.isInsidePolygon(polygon)) return 0;
    out.append(new C_point(e_.cp));
    return 1;
}

// --- intersections -----------------------------------------------------------------------------

void CELLIPSE::intersectExtended(C_geometric* other, C_tslist<C_point>& real, C_tslist<C_point>& apparent,
                                 int& realCount, int& apparentCount) {
    intersect_with(e_, other, real, apparent, realCount, apparentCount, true);
}

void CELLIPSE::intersect(C_geometric* other, C_tslist<C_point>& real, C_tslist<C_point>& apparent,
                         int& realCount, int& apparentCount) {
    intersect_with(e_, other, real, apparent, realCount, apparentCount, false);
}

void CELLIPSE::intersectContour(const C_tslist<C_point>& contour, C_tslist<C_point>& real,
                                C_tslist<C_point>& apparent, int& realCount, int& apparentCount) {
    intersect_ellipse_contour(e_, contour, real, apparent, realCount, apparentCount);
}

// --- transformation ----------------------------------------------------------------------------

void CELLIPSE::approximateByArcs(int n, C_tslist<C_geometric>& arcs) {
    if (n < 1 || !(std::fabs(e_.a) >= min_approximated_axis) || !(std::fabs(e_.b) >= min_approximated_axis))
        return;
    normalize();
    const double a = e_.a, b = e_.b, k = b / a;
    const double a4 = a * a * a * a, b4 = b * b * b * b, a2b2 = a * a * b * b;
    auto curvature_radius = [&](const C_point& p) {
        return a2b2 * std::pow(p.x * p.x / a4 + p.y * p.y / b4, 1.5);
    };
    C_transform move, turn;
    move.translation(e_.cp);
    turn.rotation(e_.ang);
    const C_transform placement = move * turn;
    // The work is done in the ellipse's own frame.
    C_ellipse_data local = e_;
    local.cp = C_point(0.0, 0.0);
    local.ang = 0.0;
    const double h = (pi / 2.0) / n;
    const double end = e_.start + e_.span;
    for (double theta = std::floor(e_.start / h) * h; theta < end; theta += h) {
        const double theta1 = theta + h;
        C_point p(a * std::cos(theta), k * a * std::sin(theta));
        C_point w(a * std::cos(theta1), k * a * std::sin(theta1));
        // End pieces are cut to the arc before their circles are made, so they meet the arc's ends
        // exactly and all pieces join into a closed chain.
        if (e_.start > theta) p = ellipse_point(local, e_.start);
        if (end < theta1) w = ellipse_point(local, end);
        if (!(p.distance(w) > min_arc_chord)) continue;
        const double r = (curvature_radius(p) + curvature_radius(w)) / 2.0;
        // The chord turned by a quarter about its midpoint lies on the perpendicular bisector;
        // its end lies on the inner side of the curve.
        const C_point m = (p + w) / 2.0;
        const C_point turnedStart(m.x - (p.y - m.y), m.y + (p.x - m.x));
        const C_point turnedEnd(m.x - (w.y - m.y), m.y + (w.x - m.x));
        C_tslist<C_point> real, apparent;
        int realCount = 0, apparentCount = 0;
        intersect_segment_circle(C_segment(turnedStart, turnedEnd), C_arc_data(p, r, 0.0, two_pi), real,
                                 apparent, realCount, apparentCount);
        bool found = false;
        C_point centre;
        double best = 0.0;
        for (C_tslist<C_point>* list : {&real, &apparent}) {
            C_tslist_iter<C_point> it(*list);
            while (C_point* c = it.next()) {
                const double d = c->distance2(turnedEnd);
                if (!found || d < best) {
                    found = true;
                    best = d;
                    centre = *c;
                }
            }
            list->deleteAll();
        }
        if (!found) continue;
        auto* arc = new CARC(centre, p, w);
        arc->transformValue(placement);
        arcs.append(arc);
    }
}

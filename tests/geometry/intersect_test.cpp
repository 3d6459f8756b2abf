// tests/geometry/intersect_test.cpp - intersections of segments, circles, arcs and ellipses:
// edge-case tables and random cases checked against a brute-force crossing search.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/intersect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "core/mglist.h"
#include "geometry/angles.h"
#include "geometry/arc_data.h"
#include "geometry/dim_params.h"
#include "geometry/ellipse_data.h"
#include "geometry/segment.h"

namespace {

constexpr double pi = std::numbers::pi;
constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();

// Runs one intersection into fresh lists and keeps the points as values.
struct Result {
    std::vector<C_point> on, off;
    int nOn = -1, nOff = -1;
};

template <class F>
Result run(F f) {
    T_point_list on, off;
    Result r;
    f(on, off, r.nOn, r.nOff);
    while (C_point* p = on.get()) {
        r.on.push_back(*p);
        delete p;
    }
    while (C_point* p = off.get()) {
        r.off.push_back(*p);
        delete p;
    }
    return r;
}

Result segments(const C_segment& a, const C_segment& b) {
    return run([&](auto& on, auto& off, int& n1, int& n2) { intersect_segments(a, b, on, off, n1, n2); });
}
Result segment_circle(const C_segment& s, const C_arc_data& c) {
    return run([&](auto& on, auto& off, int& n1, int& n2) { intersect_segment_circle(s, c, on, off, n1, n2); });
}
Result circles(const C_arc_data& a, const C_arc_data& b) {
    return run([&](auto& on, auto& off, int& n1, int& n2) { intersect_circles(a, b, on, off, n1, n2); });
}
Result segment_ellipse(const C_segment& s, const C_ellipse_data& e) {
    return run([&](auto& on, auto& off, int& n1, int& n2) { intersect_segment_ellipse(s, e, on, off, n1, n2); });
}
Result ellipses(const C_ellipse_data& a, const C_ellipse_data& b) {
    return run([&](auto& on, auto& off, int& n1, int& n2) { intersect_ellipses(a, b, on, off, n1, n2); });
}
Result ellipse_arc(const C_ellipse_data& e, const C_arc_data& c) {
    return run([&](auto& on, auto& off, int& n1, int& n2) { intersect_ellipse_arc(e, c, on, off, n1, n2); });
}

C_ellipse_data ellipse(C_point cp, double a, double b, double ang, double start = 0.0,
                       double span = 8.0) {
    C_ellipse_data e;
    e.cp = cp;
    e.a = a;
    e.b = b;
    e.ang = ang;
    e.start = start;
    e.span = span;
    return e;
}

C_arc_data circle(C_point cp, double r, double start = 0.0, double span = 2 * pi) {
    return C_arc_data(cp, r, start, span);
}

bool near(const C_point& p, const C_point& q, double tol) {
    return p.distance(q) <= tol;
}

bool contains(const std::vector<C_point>& v, const C_point& p, double tol) {
    for (const auto& q : v)
        if (near(p, q, tol)) return true;
    return false;
}

// Signed distance-like functions whose zero set is each full curve.
double line_fn(const C_segment& s, const C_point& p) {
    const C_point d = s.end - s.start;
    return (d.x * (p.y - s.start.y) - d.y * (p.x - s.start.x)) / d.length();
}
double circle_fn(const C_arc_data& c, const C_point& p) {
    return p.distance(c.cp) - std::fabs(c.rad);
}
double ellipse_fn(const C_ellipse_data& e, const C_point& p) {
    const double cs = std::cos(e.ang), sn = std::sin(e.ang);
    const double x = (p.x - e.cp.x) * cs + (p.y - e.cp.y) * sn;
    const double y = -(p.x - e.cp.x) * sn + (p.y - e.cp.y) * cs;
    return std::sqrt(x * x / (e.a * e.a) + y * y / (e.b * e.b)) - 1.0;
}

// Crossings of a parametrised curve with the zero set of f: a dense scan of the parameter
// with bisection at every sign change. Touching points are not crossings and are left to
// the tangent tables.
std::vector<C_point> crossings(const std::function<C_point(double)>& curve, double t0, double t1,
                               const std::function<double(const C_point&)>& f) {
    std::vector<C_point> out;
    const int steps = 20000;
    double a = t0, fa = f(curve(t0));
    for (int i = 1; i <= steps; ++i) {
        const double b = t0 + (t1 - t0) * i / steps, fb = f(curve(b));
        if (fa * fb < 0.0) {
            double lo = a, hi = b, flo = fa;
            for (int k = 0; k < 100; ++k) {
                const double m = 0.5 * (lo + hi), fm = f(curve(m));
                if (flo * fm <= 0.0) {
                    hi = m;
                } else {
                    lo = m;
                    flo = fm;
                }
            }
            out.push_back(curve(0.5 * (lo + hi)));
        }
        a = b;
        fa = fb;
    }
    return out;
}

double seg_param(const C_segment& s, const C_point& p) {
    const C_point d = s.end - s.start;
    return ((p.x - s.start.x) * d.x + (p.y - s.start.y) * d.y) / (d.x * d.x + d.y * d.y);
}

// Distance of an angle from the sweep's boundary, to skip classification near a limit.
double sweep_margin(double start, double span, double angle) {
    if (std::fabs(span) >= 2 * pi) return 1e9;
    const double e1 = std::fabs(std::remainder(angle - start, 2 * pi));
    const double e2 = std::fabs(std::remainder(angle - start - span, 2 * pi));
    return std::min(e1, e2);
}

bool in_sweep(double start, double span, double angle) {
    return angle_in_sweep(start, span, angle) != 0;
}

// ---------------------------------------------------------------- segments

TEST(IntersectSegments, Table) {
    struct Case {
        const char* why;
        C_segment a, b;
        int on, off;
        C_point at;
    } cases[] = {
        {"crossing", {{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}, 1, 0, {1, 1}},
        {"meet at end points", {{0, 0}, {1, 0}}, {{1, 0}, {1, 5}}, 1, 0, {1, 0}},
        {"end within 1e-12 of the other", {{0, 0}, {1, 0}}, {{1 + 5e-13, -1}, {1 + 5e-13, 1}}, 1, 0, {1, 0}},
        {"end 2e-12 short", {{0, 0}, {1, 0}}, {{1 + 2e-12, -1}, {1 + 2e-12, 1}}, 0, 1, {1, 0}},
        {"extensions only", {{0, 0}, {1, 0}}, {{3, 1}, {3, 2}}, 0, 1, {3, 0}},
        {"far beyond the end", {{0, 0}, {1, 0}}, {{1.0011, -1}, {1.0011, 1}}, 0, 1, {1.0011, 0}},
        {"a tiny segment's tolerance reaches past its ends", {{0, 0}, {1e-13, 0}}, {{5e-13, -5e6}, {5e-13, 5e6}}, 1, 0,
         {5e-13, 0}},
        {"parallel", {{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}, 0, 0, {}},
        {"collinear overlapping", {{0, 0}, {2, 0}}, {{1, 0}, {3, 0}}, 0, 0, {}},
        {"zero length", {{1, 1}, {1, 1}}, {{0, 0}, {2, 2}}, 0, 0, {}},
        {"NaN coordinate", {{nan_value, 0}, {1, 1}}, {{0, 1}, {1, 0}}, 0, 0, {}},
    };
    for (const auto& c : cases) {
        const Result r = segments(c.a, c.b);
        EXPECT_EQ(r.nOn, c.on) << c.why;
        EXPECT_EQ(r.nOff, c.off) << c.why;
        ASSERT_EQ(r.on.size() + r.off.size(), static_cast<size_t>(c.on + c.off)) << c.why;
        for (const auto& p : r.on) EXPECT_TRUE(near(p, c.at, 1e-9)) << c.why;
        for (const auto& p : r.off) EXPECT_TRUE(near(p, c.at, 1e-9)) << c.why;
    }
}

TEST(IntersectSegments, NewPointsGoToTheFrontAndCountersRestart) {
    T_point_list on, off;
    int n1 = 7, n2 = 7;
    intersect_segments({{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}, on, off, n1, n2);
    intersect_segments({{0, 0}, {4, 0}}, {{3, -1}, {3, 1}}, on, off, n1, n2);
    EXPECT_EQ(n1, 1);
    EXPECT_EQ(n2, 0);
    C_point* first = on.get();
    EXPECT_TRUE(near(*first, {3, 0}, 1e-12));
    delete first;
    on.deleteAll();
    off.deleteAll();
}

TEST(IntersectSegments, RandomAgainstParameters) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> U(-10, 10);
    int onCount = 0;
    for (int i = 0; i < 400; ++i) {
        const C_segment a({U(rng), U(rng)}, {U(rng), U(rng)});
        const C_segment b({U(rng), U(rng)}, {U(rng), U(rng)});
        const Result r = segments(a, b);
        ASSERT_EQ(r.on.size() + r.off.size(), 1u);
        const C_point p = r.on.empty() ? r.off[0] : r.on[0];
        EXPECT_NEAR(line_fn(a, p), 0.0, 1e-9);
        EXPECT_NEAR(line_fn(b, p), 0.0, 1e-9);
        const double t = seg_param(a, p), u = seg_param(b, p);
        const bool inside = t >= 0 && t <= 1 && u >= 0 && u <= 1;
        EXPECT_EQ(!r.on.empty(), inside) << i;
        onCount += inside;
    }
    EXPECT_GT(onCount, 50);
}

// ---------------------------------------------------------------- segment and circle

TEST(IntersectSegmentCircle, Table) {
    const C_arc_data unit = circle({0, 0}, 1);
    const C_arc_data upper = circle({0, 0}, 1, 0, pi);  // the upper half
    struct Case {
        const char* why;
        C_segment s;
        C_arc_data c;
        int on, off;
    } cases[] = {
        {"through the centre", {{-2, 0}, {2, 0}}, unit, 2, 0},
        {"steep, through the centre", {{0, -2}, {0, 2}}, unit, 2, 0},
        {"ends inside", {{-0.5, 0}, {0.5, 0}}, unit, 0, 2},
        {"one end inside", {{0, 0}, {2, 0}}, unit, 1, 1},
        {"tangent", {{-2, 1}, {2, 1}}, unit, 1, 0},
        {"tangent, steep", {{1, -2}, {1, 2}}, unit, 1, 0},
        {"misses", {{-2, 1.1}, {2, 1.1}}, unit, 0, 0},
        {"half circle: lower point off", {{0, -2}, {0, 2}}, upper, 1, 1},
        {"end 5e-6 short of the circle", {{0, 0}, {1 - 5e-6, 0}}, unit, 1, 1},
        {"end 5e-5 short of the circle", {{0, 0}, {1 - 5e-5, 0}}, unit, 0, 2},
        {"zero-length segment", {{1, 0}, {1, 0}}, unit, 0, 0},
        {"NaN centre", {{-2, 0}, {2, 0}}, circle({nan_value, 0}, 1), 0, 0},
    };
    for (const auto& c : cases) {
        const Result r = segment_circle(c.s, c.c);
        EXPECT_EQ(r.nOn, c.on) << c.why;
        EXPECT_EQ(r.nOff, c.off) << c.why;
        for (const auto& p : r.on) EXPECT_NEAR(circle_fn(c.c, p), 0.0, 1e-9) << c.why;
    }
}

TEST(IntersectSegmentCircle, ArcEndsAreWidenedAtBothEnds) {
    // The arc from 0 to π/2 touches the segment x = 1 at its start and the segment y = 1 at
    // its end; a hair beyond either limit still counts within 1e-5 / radius.
    const C_arc_data quarter = circle({0, 0}, 1, 0, pi / 2);
    const double beyond = 3e-6;
    const Result atStart = segment_circle({{-2, -beyond}, {2, -beyond}}, quarter);
    const Result atEnd = segment_circle({{-beyond, -2}, {-beyond, 2}}, quarter);
    EXPECT_EQ(atStart.nOn, 1);
    EXPECT_EQ(atEnd.nOn, 1);
    // The same for a clockwise arc from π/2 down to 0.
    const C_arc_data clockwise = circle({0, 0}, 1, pi / 2, -pi / 2);
    EXPECT_EQ(segment_circle({{-2, -beyond}, {2, -beyond}}, clockwise).nOn, 1);
    EXPECT_EQ(segment_circle({{-beyond, -2}, {-beyond, 2}}, clockwise).nOn, 1);
    // Well beyond: off.
    EXPECT_EQ(segment_circle({{-2, -0.01}, {2, -0.01}}, quarter).nOn, 0);
}

TEST(IntersectSegmentCircle, RandomAgainstBruteForce) {
    std::mt19937 rng(21);
    std::uniform_real_distribution<double> U(-10, 10), R(0.5, 8), A(0, 2 * pi), S(-6, 6);
    int checked = 0;
    for (int i = 0; i < 400; ++i) {
        const C_segment s({U(rng), U(rng)}, {U(rng), U(rng)});
        const C_arc_data c = circle({U(rng), U(rng)}, R(rng), A(rng), S(rng));
        const Result r = segment_circle(s, c);
        ASSERT_EQ(r.nOn, static_cast<int>(r.on.size()));
        ASSERT_EQ(r.nOff, static_cast<int>(r.off.size()));
        std::vector<C_point> all = r.on;
        all.insert(all.end(), r.off.begin(), r.off.end());
        for (const auto& p : all) {
            EXPECT_NEAR(circle_fn(c, p), 0.0, 1e-7) << i;
            EXPECT_NEAR(line_fn(s, p), 0.0, 1e-7) << i;
        }
        // The carrier crosses the full circle where the circle crosses the carrier.
        const auto expect = crossings([&](double t) { return C_point(c.cp.x + c.rad * std::cos(t), c.cp.y + c.rad * std::sin(t)); },
                                      0, 2 * pi, [&](const C_point& p) { return line_fn(s, p); });
        if (expect.size() == 2) {
            EXPECT_EQ(all.size(), 2u) << i;
        }
        for (const auto& p : expect) EXPECT_TRUE(contains(all, p, 1e-6)) << i;
        for (const auto& p : all) {
            const double t = seg_param(s, p), ang = direction_angle(c.cp, p);
            const double len = s.start.distance(s.end);
            if (std::fabs(t) * len < 1e-3 || std::fabs(t - 1) * len < 1e-3) continue;
            if (sweep_margin(c.start, c.span, ang) * c.rad < 1e-3) continue;
            const bool inside = t > 0 && t < 1 && in_sweep(c.start, c.span, ang);
            EXPECT_EQ(contains(r.on, p, 1e-12), inside) << i;
            ++checked;
        }
    }
    EXPECT_GT(checked, 200);
}

// ---------------------------------------------------------------- circles

TEST(IntersectCircles, Table) {
    struct Case {
        const char* why;
        C_arc_data a, b;
        int on, off;
    } cases[] = {
        {"two points", circle({0, 0}, 2), circle({3, 0}, 2), 2, 0},
        {"touching from outside", circle({0, 0}, 1), circle({2, 0}, 1), 1, 0},
        {"touching from inside", circle({0, 0}, 3), circle({1, 0}, 2), 1, 0},
        {"nested, not touching", circle({0, 0}, 5), circle({1, 0}, 1), 0, 0},
        {"apart", circle({0, 0}, 1), circle({3, 0}, 1), 0, 0},
        {"concentric", circle({0, 0}, 1), circle({0, 0}, 2), 0, 0},
        {"coincident", circle({0, 0}, 1), circle({0, 0}, 1), 0, 0},
        {"zero radius", circle({0, 0}, 0), circle({1, 0}, 1), 0, 0},
        {"negative radius counts by magnitude", circle({0, 0}, -2), circle({3, 0}, 2), 2, 0},
        {"upper half arc: lower point off", circle({0, 0}, 2, 0, pi), circle({3, 0}, 2), 1, 1},
        {"NaN radius", circle({0, 0}, nan_value), circle({3, 0}, 2), 0, 0},
    };
    for (const auto& c : cases) {
        const Result r = circles(c.a, c.b);
        EXPECT_EQ(r.nOn, c.on) << c.why;
        EXPECT_EQ(r.nOff, c.off) << c.why;
        for (const auto& p : r.on) {
            EXPECT_NEAR(circle_fn(c.a, p), 0.0, 1e-9) << c.why;
            EXPECT_NEAR(circle_fn(c.b, p), 0.0, 1e-4) << c.why;  // touching within the band
        }
    }
}

TEST(IntersectCircles, RandomAgainstBruteForce) {
    std::mt19937 rng(31);
    std::uniform_real_distribution<double> U(-6, 6), R(0.5, 6), A(0, 2 * pi), S(-6, 6);
    int checked = 0;
    for (int i = 0; i < 400; ++i) {
        const C_arc_data a = circle({U(rng), U(rng)}, R(rng), A(rng), S(rng));
        const C_arc_data b = circle({U(rng), U(rng)}, R(rng), A(rng), S(rng));
        const Result r = circles(a, b);
        std::vector<C_point> all = r.on;
        all.insert(all.end(), r.off.begin(), r.off.end());
        const auto expect = crossings([&](double t) { return C_point(a.cp.x + a.rad * std::cos(t), a.cp.y + a.rad * std::sin(t)); },
                                      0, 2 * pi, [&](const C_point& p) { return circle_fn(b, p); });
        // Near-touching pairs fall in the touching band (one point instead of two).
        const double d = a.cp.distance(b.cp);
        const double h = (a.rad * a.rad + d * d - b.rad * b.rad) / (2 * a.rad * d);
        if (std::fabs(std::fabs(h) - 1) < 1e-4) continue;
        EXPECT_EQ(all.size(), expect.size()) << i;
        for (const auto& p : expect) EXPECT_TRUE(contains(all, p, 1e-6)) << i;
        for (const auto& p : all) {
            const double aa = direction_angle(a.cp, p), ab = direction_angle(b.cp, p);
            if (sweep_margin(a.start, a.span, aa) < 1e-3 || sweep_margin(b.start, b.span, ab) < 1e-3) continue;
            EXPECT_EQ(contains(r.on, p, 1e-12), in_sweep(a.start, a.span, aa) && in_sweep(b.start, b.span, ab)) << i;
            ++checked;
        }
    }
    EXPECT_GT(checked, 200);
}

// ---------------------------------------------------------------- line against circle by parameter

TEST(IntersectLineCircleParam, ChordOfTheUnitCircle) {
    // P0 + t·D with P0 = (−2, 0), D = (4, 0): t² − t + 3/16 = 0 → p = −1/2, q = 3/16.
    const C_arc_data unit = circle({0, 0}, 1, 0, pi / 2);
    const Result r = run([&](auto& on, auto& off, int& n1, int& n2) {
        intersect_line_circle_param(-0.5, 3.0 / 16.0, on, off, n1, n2, {-2, 0}, {4, 0}, unit.start, unit.span, unit);
    });
    EXPECT_EQ(r.nOn, 1);   // (1, 0): the start of the quarter arc
    EXPECT_EQ(r.nOff, 1);  // (−1, 0): outside the sweep
    ASSERT_EQ(r.on.size(), 1u);
    EXPECT_TRUE(near(r.on[0], {1, 0}, 1e-12));
    const Result none = run([&](auto& on, auto& off, int& n1, int& n2) {
        intersect_line_circle_param(0, 1, on, off, n1, n2, {0, 0}, {0, 0}, 0, 1, unit);
    });
    EXPECT_EQ(none.nOn + none.nOff, 0);
}

// ---------------------------------------------------------------- segment and ellipse

TEST(IntersectSegmentEllipse, Table) {
    const C_ellipse_data e = ellipse({0, 0}, 5, 2, 0);
    const C_ellipse_data upper = ellipse({0, 0}, 5, 2, 0, 0, pi);
    const C_ellipse_data turned = ellipse({1, 1}, 5, 2, pi / 2);
    struct Case {
        const char* why;
        C_segment s;
        C_ellipse_data e;
        int on, off;
    } cases[] = {
        {"major axis", {{-6, 0}, {6, 0}}, e, 2, 0},
        {"minor axis", {{0, -3}, {0, 3}}, e, 2, 0},
        {"ends inside", {{-1, 0}, {1, 0}}, e, 0, 2},
        {"tangent at the top", {{-5, 2}, {5, 2}}, e, 1, 0},
        {"misses", {{-5, 2.1}, {5, 2.1}}, e, 0, 0},
        {"upper half: lower point off", {{0, -3}, {0, 3}}, upper, 1, 1},
        {"turned ellipse", {{-5, 1}, {7, 1}}, turned, 2, 0},
        {"zero-length segment", {{5, 0}, {5, 0}}, e, 0, 0},
        {"degenerate ellipse", {{-6, 0}, {6, 0}}, ellipse({0, 0}, 0, 0, 0), 0, 0},
        {"NaN", {{-6, nan_value}, {6, 0}}, e, 0, 0},
    };
    for (const auto& c : cases) {
        const Result r = segment_ellipse(c.s, c.e);
        EXPECT_EQ(r.nOn, c.on) << c.why;
        EXPECT_EQ(r.nOff, c.off) << c.why;
        for (const auto& p : r.on) EXPECT_NEAR(ellipse_fn(c.e, p), 0.0, 1e-9) << c.why;
    }
}

TEST(IntersectSegmentEllipse, RandomAgainstBruteForce) {
    std::mt19937 rng(41);
    std::uniform_real_distribution<double> U(-10, 10), R(0.5, 8), A(0, 2 * pi), S(-6, 6);
    int checked = 0, found = 0;
    for (int i = 0; i < 400; ++i) {
        const C_segment s({U(rng), U(rng)}, {U(rng), U(rng)});
        const C_ellipse_data e = ellipse({U(rng), U(rng)}, R(rng), R(rng), A(rng), A(rng), S(rng));
        const Result r = segment_ellipse(s, e);
        ASSERT_EQ(r.nOn, static_cast<int>(r.on.size()));
        ASSERT_EQ(r.nOff, static_cast<int>(r.off.size()));
        std::vector<C_point> all = r.on;
        all.insert(all.end(), r.off.begin(), r.off.end());
        for (const auto& p : all) {
            EXPECT_NEAR(ellipse_fn(e, p), 0.0, 1e-7) << i;
            EXPECT_NEAR(line_fn(s, p), 0.0, 1e-7) << i;
        }
        const auto expect = crossings([&](double t) { return ellipse_point(e, t); }, 0, 2 * pi,
                                      [&](const C_point& p) { return line_fn(s, p); });
        for (const auto& p : expect) EXPECT_TRUE(contains(all, p, 1e-6)) << i;
        found += static_cast<int>(expect.size());
        for (const auto& p : all) {
            const double t = seg_param(s, p), len = s.start.distance(s.end);
            if (std::fabs(t) * len < 1e-3 || std::fabs(t - 1) * len < 1e-3) continue;
            const double par = ellipse_parameter(e, p);
            if (sweep_margin(e.start, e.span, par) < 1e-2) continue;
            EXPECT_EQ(contains(r.on, p, 1e-12), t > 0 && t < 1 && in_sweep(e.start, e.span, par)) << i;
            ++checked;
        }
    }
    EXPECT_GT(found, 200);
    EXPECT_GT(checked, 200);
}

// ---------------------------------------------------------------- ellipses

TEST(IntersectEllipseCircleCanonical, Cases) {
    C_mplist pts;
    intersect_ellipse_circle_canonical(5, 2, 0, 0, 3, pts);  // concentric: x² (1 − 4/25) = 5
    EXPECT_EQ(pts.count(), 4);
    pts.clear();
    intersect_ellipse_circle_canonical(5, 5, 0, 0, 3, pts);  // concentric circles: nothing
    EXPECT_EQ(pts.count(), 0);
    pts.clear();
    // Internally touching at the vertex (5, 0): the rounding beyond the vertex is kept.
    intersect_ellipse_circle_canonical(5, 2, 4.5, 0, 0.5, pts);
    ASSERT_GE(pts.count(), 1);
    for (int i = 0; i < pts.count(); ++i) EXPECT_TRUE(near(pts[i], {5, 0}, 1e-6));
    pts.clear();
    intersect_ellipse_circle_canonical(5, 2, 1, 3, 1.5, pts);
    for (int i = 0; i < pts.count(); ++i) {
        EXPECT_NEAR(pts[i].x * pts[i].x / 25 + pts[i].y * pts[i].y / 4, 1.0, 1e-9);
        EXPECT_NEAR(pts[i].distance({1, 3}), 1.5, 1e-9);
    }
    EXPECT_EQ(pts.count(), 2);
}

TEST(IntersectEllipses, Table) {
    const C_ellipse_data e = ellipse({0, 0}, 5, 2, 0);
    struct Case {
        const char* why;
        C_ellipse_data a, b;
        int on, off;
    } cases[] = {
        {"crossed axes", e, ellipse({0, 0}, 5, 2, pi / 2), 4, 0},
        {"b < a swapped internally", e, ellipse({0, 0}, 2, 5, 0), 4, 0},
        {"touching from outside", e, ellipse({0, 3}, 3, 1, 0), 1, 0},
        {"circle touching inside at the vertex", e, ellipse({4.5, 0}, 0.5, 0.5, 0), 1, 0},
        {"apart", e, ellipse({20, 0}, 5, 2, 0), 0, 0},
        {"coincident", e, e, 0, 0},
        {"upper half", ellipse({0, 0}, 5, 2, 0, 0, pi), ellipse({0, 0}, 5, 2, pi / 2), 2, 2},
        {"degenerate second", e, ellipse({1, 1}, 0, 3, 0), 0, 0},
        {"degenerate first", ellipse({1, 1}, 3, 0, 0), e, 0, 0},
        {"NaN centre", e, ellipse({nan_value, 0}, 3, 1, 0), 0, 0},
    };
    for (const auto& c : cases) {
        const Result r = ellipses(c.a, c.b);
        EXPECT_EQ(r.nOn, c.on) << c.why;
        EXPECT_EQ(r.nOff, c.off) << c.why;
        for (const auto& p : r.on) {
            EXPECT_NEAR(ellipse_fn(c.a, p), 0.0, 1e-5) << c.why;
            EXPECT_NEAR(ellipse_fn(c.b, p), 0.0, 1e-5) << c.why;
        }
    }
}

TEST(IntersectEllipses, RandomAgainstBruteForce) {
    std::mt19937 rng(51);
    std::uniform_real_distribution<double> U(-6, 6), R(0.5, 8), A(0, 2 * pi), S(-6, 6);
    int checked = 0, found = 0;
    for (int i = 0; i < 300; ++i) {
        const C_ellipse_data a = ellipse({U(rng), U(rng)}, R(rng), R(rng), A(rng), A(rng), S(rng));
        const C_ellipse_data b = ellipse({U(rng), U(rng)}, R(rng), R(rng), A(rng), A(rng), S(rng));
        const Result r = ellipses(a, b);
        std::vector<C_point> all = r.on;
        all.insert(all.end(), r.off.begin(), r.off.end());
        for (const auto& p : all) {
            EXPECT_NEAR(ellipse_fn(a, p), 0.0, 1e-6) << i;
            EXPECT_NEAR(ellipse_fn(b, p), 0.0, 1e-6) << i;
        }
        const auto expect = crossings([&](double t) { return ellipse_point(a, t); }, 0, 2 * pi,
                                      [&](const C_point& p) { return ellipse_fn(b, p); });
        EXPECT_EQ(all.size(), expect.size()) << i;
        for (const auto& p : expect) EXPECT_TRUE(contains(all, p, 1e-5)) << i;
        found += static_cast<int>(expect.size());
        for (const auto& p : all) {
            const double pa = ellipse_parameter(a, p), pb = ellipse_parameter(b, p);
            if (sweep_margin(a.start, a.span, pa) < 1e-2 || sweep_margin(b.start, b.span, pb) < 1e-2) continue;
            EXPECT_EQ(contains(r.on, p, 1e-12), in_sweep(a.start, a.span, pa) && in_sweep(b.start, b.span, pb)) << i;
            ++checked;
        }
    }
    EXPECT_GT(found, 300);
    EXPECT_GT(checked, 300);
}

TEST(IntersectEllipses, EllipseAndArc) {
    const C_ellipse_data e = ellipse({0, 0}, 5, 2, 0);
    // The circle of radius 3 meets the ellipse at x² = 125/21, y² = 9 − x²: four points;
    // the upper half arc keeps two.
    const Result full = ellipse_arc(e, circle({0, 0}, 3));
    EXPECT_EQ(full.nOn, 4);
    const Result half = ellipse_arc(e, circle({0, 0}, 3, 0, pi));
    EXPECT_EQ(half.nOn, 2);
    EXPECT_EQ(half.nOff, 2);
    for (const auto& p : half.on) EXPECT_GT(p.y, 0.0);
    EXPECT_EQ(ellipse_arc(e, circle({0, 0}, 0)).nOn, 0);  // zero radius
}

TEST(IntersectEllipses, ExtendedAddsTouchingEndPoints) {
    // The upper half of e ends at (−5, 0), which lies on the second ellipse (a vertex
    // where the two only touch, so the plain intersection may or may not report it).
    const C_ellipse_data half = ellipse({0, 0}, 5, 2, 0, 0, pi);
    const C_ellipse_data other = ellipse({-8, 0}, 3, 1, 0);
    T_point_list on, off;
    int n1 = 0, n2 = 0;
    intersect_ellipses_extended(half, other, on, off, n1, n2);
    EXPECT_EQ(n1, on.count());
    bool hasEnd = false;
    C_tslist_iter<C_point> it(on);
    while (const C_point* p = it.next()) hasEnd = hasEnd || near(*p, {-5, 0}, 1e-6);
    EXPECT_TRUE(hasEnd);
    on.deleteAll();
    off.deleteAll();
    // The limit is a squared distance of 1e-6: an end 0.0009 away is added, 0.0011 not.
    for (const auto& [gap, added] : {std::pair{0.0009, 1}, std::pair{0.0011, 0}}) {
        intersect_ellipses_extended(half, ellipse({-8 - gap, 0}, 3, 1, 0), on, off, n1, n2);
        EXPECT_EQ(n1, added) << gap;
        on.deleteAll();
        off.deleteAll();
    }
}

TEST(IntersectEllipses, ContourKeepsIncomingCounts) {
    const C_ellipse_data e = ellipse({0, 0}, 5, 2, 0);
    T_point_list poly;
    poly.append(new C_point(-6, 0));
    poly.append(new C_point(6, 0));
    poly.append(new C_point(6, 1));
    poly.append(new C_point(0, 1));
    T_point_list on, off;
    int n1 = 10, n2 = 20;
    intersect_ellipse_contour(e, poly, on, off, n1, n2);
    // (−6,0)-(6,0): two on; (6,0)-(6,1): its carrier x = 6 misses; (6,1)-(0,1): one on, one off.
    EXPECT_EQ(n1, 13);
    EXPECT_EQ(n2, 21);
    EXPECT_EQ(on.count(), 3);
    on.deleteAll();
    off.deleteAll();
    poly.deleteAll();
}

// ---------------------------------------------------------------- dimension lines

TEST(IntersectDimensionLines, LinesBySwitches) {
    C_dim_params dp;
    dp.p1 = {0, 0};
    dp.p2 = {10, 0};
    dp.lld = 5;  // dimension line y = 5, extension lines x = 0 and x = 10 up to it
    const C_segment across({-1, 3}, {11, 3});   // both extension lines
    const C_segment vertical({5, -1}, {5, 9});  // the dimension line only
    struct Case {
        const char* why;
        unsigned char sh, nc, type;
        C_segment s;
        int on;
    } cases[] = {
        {"both extension lines", 0, 0, 0, across, 2},
        {"first left out", 1, 0, 0, across, 1},
        {"both left out", 3, 0, 0, across, 0},
        {"left out but nc keeps them", 3, 2, 0, across, 2},
        {"dimension line", 0, 0, 0, vertical, 1},
        {"dimension line hidden by nc bits 0 and 2", 0, 5, 0, vertical, 0},
        {"angle kind has no lines", 0, 0, 1, across, 0},
        {"diameter kind has no lines", 0, 0, 4, across, 0},
        {"axonometric linear keeps them", 0, 0, 0x80, across, 2},
    };
    for (const auto& c : cases) {
        dp.sh = c.sh;
        dp.nc = c.nc;
        dp.type = c.type;
        T_point_list on, off;
        int n1 = -1, n2 = -1;
        intersect_dimension_lines(dp, c.s, on, off, n1, n2);
        EXPECT_EQ(n1, c.on) << c.why;
        EXPECT_EQ(on.count(), n1) << c.why;
        EXPECT_EQ(off.count(), n2) << c.why;
        on.deleteAll();
        off.deleteAll();
    }
    // Horizontal form: the second extension line is shortened by the height difference.
    dp.sh = dp.nc = dp.type = 0;
    dp.hv = 1;
    dp.p2 = {10, 2};
    T_point_list on, off;
    int n1 = 0, n2 = 0;
    intersect_dimension_lines(dp, C_segment({9, 4}, {11, 4}), on, off, n1, n2);
    EXPECT_EQ(n1, 1);  // x = 10 from y = 2 up to y = 5
    C_point* p = on.get();
    EXPECT_TRUE(near(*p, {10, 4}, 1e-12));
    delete p;
    on.deleteAll();
    off.deleteAll();
}

} // namespace

namespace {

// ---------------------------------------------------------------- random tangent cases

TEST(IntersectTangent, RandomTouchingPairsGiveTheTouchingPoint) {
    std::mt19937 rng(61);
    std::uniform_real_distribution<double> U(-10, 10), R(0.5, 8), A(0, 2 * pi);
    int segCircle = 0, circleCircle = 0, segEllipse = 0, ellCircle = 0;
    const int n = 200;
    for (int i = 0; i < n; ++i) {
        const C_point c(U(rng), U(rng));
        const double r = R(rng), th = A(rng);
        const C_point p(c.x + r * std::cos(th), c.y + r * std::sin(th));
        const C_point t(-std::sin(th), std::cos(th));
        // A segment tangent to the circle.
        const Result sc = segment_circle({p - t * 3.0, p + t * 2.0}, circle(c, r));
        segCircle += sc.nOn == 1 && sc.nOff == 0 && near(sc.on[0], p, 1e-6);
        // A circle touching from outside or from inside.
        const double r2 = R(rng);
        const C_point u(std::cos(th), std::sin(th));
        const C_arc_data other = i % 2 ? circle(c + u * (r + r2), r2) : circle(c + u * (r - r2), std::fabs(r2));
        if (i % 2 == 0 && std::fabs(r - r2) < 0.1) {
            ++circleCircle;  // nearly coincident: not a clean touch
        } else {
            const Result cc = circles(circle(c, r), other);
            circleCircle += cc.nOn == 1 && cc.nOff == 0 && near(cc.on[0], p, 1e-6);
        }
        // A segment tangent to an ellipse, and a circle touching it from outside.
        const C_ellipse_data e = ellipse(c, R(rng), R(rng), A(rng));
        const C_point q = ellipse_point(e, th);
        const C_point d = ellipse_point(e, th + 1e-7) - ellipse_point(e, th - 1e-7);
        const C_point dt = d / d.length();
        const Result se = segment_ellipse({q - dt * 3.0, q + dt * 2.0}, e);
        segEllipse += se.nOn == 1 && se.nOff == 0 && near(se.on[0], q, 1e-5);
        const C_point nrm(dt.y, -dt.x);  // outward for a counter-clockwise parameter
        const double rho = R(rng);
        const Result ec = ellipse_arc(e, circle(q + nrm * rho, rho));
        bool allNear = true;
        for (const auto& x : ec.on) allNear = allNear && near(x, q, 1e-3);
        EXPECT_TRUE(allNear) << i;
        ellCircle += ec.nOn >= 1 && allNear;
    }
    EXPECT_EQ(segCircle, n);
    EXPECT_EQ(circleCircle, n);
    EXPECT_EQ(segEllipse, n);
    EXPECT_EQ(ellCircle, n);
}

// Two ellipses that touch: an ellipse and a circle touching it from outside, both
// stretched along x (an affine map keeps the contact).
TEST(IntersectTangent, RandomTouchingEllipses) {
    std::mt19937 rng(71);
    std::uniform_real_distribution<double> U(-10, 10), R(0.5, 8), A(0, 2 * pi), X(0.3, 3);
    const int n = 200;
    int found = 0;
    for (int i = 0; i < n; ++i) {
        const C_ellipse_data e = ellipse({U(rng), U(rng)}, R(rng), R(rng), 0.0);
        const double th = A(rng), rho = R(rng), sx = X(rng);
        const C_point q = ellipse_point(e, th);
        const C_point d(-e.a * std::sin(th), e.b * std::cos(th));
        const C_point nrm = C_point(d.y, -d.x) / d.length();
        const C_point c = q + nrm * rho;
        const C_ellipse_data e1 = ellipse({e.cp.x * sx, e.cp.y}, e.a * sx, e.b, 0.0);
        const C_ellipse_data e2 = ellipse({c.x * sx, c.y}, rho * sx, rho, 0.0);
        const C_point touch(q.x * sx, q.y);
        const Result r = ellipses(e1, e2);
        bool allNear = true;
        for (const auto& p : r.on) allNear = allNear && near(p, touch, 1e-3 * std::max(1.0, sx));
        EXPECT_TRUE(allNear) << i;
        found += r.nOn >= 1 && allNear;
    }
    EXPECT_EQ(found, n);
}

} // namespace

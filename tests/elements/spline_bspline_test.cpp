// tests/elements/spline_bspline_test.cpp - a spline's Hermite chain as a uniform B-spline: the
// exact control points of chains that are B-splines (open and closed, degrees 1 to 3), the finer
// fit of a smooth chain that is not, and the chains no uniform B-spline follows.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/spline/spline_bspline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/spline_curve.h"

namespace {

// The Hermite chain of a uniform B-spline, one segment a span: nodes and end derivatives of each
// polynomial piece (from four of its points, exact for a cubic).
C_spline_curve chain_of(const C_uniform_bspline& b) {
    C_spline_curve c;
    const int spans = b.spans();
    for (int i = 0; i < spans; ++i) {
        C_point p[4];
        for (int k = 0; k < 4; ++k) p[k] = b.pointAt(i + (k == 3 ? 1.0 : k / 3.0));
        auto combine = [&](double a, double e, double f, double g) {
            return C_point((a * p[0].x + e * p[1].x + f * p[2].x + g * p[3].x) / 2,
                           (a * p[0].y + e * p[1].y + f * p[2].y + g * p[3].y) / 2);
        };
        if (i == 0) c.points.append(p[0]);
        c.points.append(combine(-11, 18, -9, 2));
        c.points.append(combine(-2, 9, -18, 11));
        c.points.append(p[3]);
    }
    if (b.closed) {
        c.typ = spline_closed_flag;
        c.node(spans) = c.node(0);
    }
    return c;
}

// The largest distance between the curve and the B-spline at the same parameter, densely.
double apart(const C_spline_curve& c, const C_uniform_bspline& b) {
    const int perSegment = b.spans() / c.segmentCount();
    double worst = 0;
    for (int i = 0; i < c.segmentCount(); ++i)
        for (int k = 0; k <= 100; ++k) {
            const C_point p = c.pointAt(k / 100.0, i), q = b.pointAt((i + k / 100.0) * perSegment);
            worst = std::max(worst, std::hypot(p.x - q.x, p.y - q.y));
        }
    return worst;
}

// The distance from p to a fine chain of points.
double to_chain(const C_point& p, const std::vector<C_point>& chain) {
    double best = HUGE_VAL;
    for (std::size_t j = 0; j + 1 < chain.size(); ++j) {
        const C_point a = chain[j], d = chain[j + 1] - a;
        const double l = d.x * d.x + d.y * d.y;
        const double t = l > 0 ? std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / l, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(a.x + t * d.x - p.x, a.y + t * d.y - p.y));
    }
    return best;
}

TEST(SplineBspline, ChainsOfUniformBsplinesGiveBackTheirControlPoints) {
    const std::vector<C_point> points = {{0, 0}, {20, 40}, {50, -10}, {80, 50}, {110, 0}, {140, 30}, {170, -20}};
    struct Case {
        int degree;
        bool closed;
        int controls;  // of the points above
    };
    const Case cases[] = {{3, false, 7}, {3, false, 4}, {3, true, 6}, {3, true, 4}, {2, false, 6},
                          {2, true, 5},  {1, false, 5}, {1, true, 4}};
    for (const Case& t : cases) {
        SCOPED_TRACE(testing::Message() << "degree " << t.degree << (t.closed ? " closed " : " open ") << t.controls);
        C_uniform_bspline b;
        b.degree = t.degree;
        b.closed = t.closed;
        b.controls.assign(points.begin(), points.begin() + t.controls);
        const C_spline_curve chain = chain_of(b);
        ASSERT_EQ(chain.segmentCount(), t.closed ? t.controls : t.controls - t.degree);
        C_uniform_bspline found;
        double deviation = 1;
        ASSERT_TRUE(uniform_bspline_of(chain, spline_bspline_tolerance, found, &deviation));
        EXPECT_EQ(found.degree, t.degree);
        EXPECT_EQ(found.closed, t.closed);
        ASSERT_EQ(found.controls.size(), b.controls.size());
        for (std::size_t i = 0; i < b.controls.size(); ++i) {
            EXPECT_NEAR(found.controls[i].x, b.controls[i].x, 1e-7) << i;
            EXPECT_NEAR(found.controls[i].y, b.controls[i].y, 1e-7) << i;
        }
        EXPECT_LT(deviation, 1e-8);
        EXPECT_LT(apart(chain, found), 1e-8);
    }
}

TEST(SplineBspline, ASmoothChainThatIsNoBsplineGetsMoreSpans) {
    // Interpolated tangents with chords of different length: the chain is smooth in shape but its
    // speed jumps at the nodes, so one span a segment cannot follow it.
    for (bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "closed" : "open");
    C_spline_curve c;
    for (C_point p : {C_point(0, 0), C_point(10, 8), C_point(40, -5), C_point(45, 20), C_point(90, 10)}) c.appendNode(p);
    if (closed) c.close();
    ASSERT_TRUE(c.interpolate());
    C_uniform_bspline found;
    double deviation = 1;
    ASSERT_TRUE(uniform_bspline_of(c, spline_bspline_tolerance, found, &deviation));
    EXPECT_EQ(found.degree, 3);
    EXPECT_GT(found.spans(), c.segmentCount());
    EXPECT_EQ(found.spans() % c.segmentCount(), 0);
    EXPECT_LE(deviation, spline_bspline_tolerance);
    // Both ways within the tolerance, densely: the B-spline's points near the curve's fine chain, the
    // curve's points near the B-spline's.
    std::vector<C_point> chain, drawn;
    for (int k = 0; k <= 20 * found.spans(); ++k) chain.push_back(found.pointAt(k / 20.0));
    for (int i = 0; i < c.segmentCount(); ++i)
        for (int k = i == 0 ? 0 : 1; k <= 1000; ++k) drawn.push_back(c.pointAt(k / 1000.0, i));
    double worst = 0;
    for (const C_point& p : chain) worst = std::max(worst, to_chain(p, drawn));
    for (std::size_t k = 0; k < drawn.size(); k += 25) worst = std::max(worst, to_chain(drawn[k], chain));
    EXPECT_LE(worst, spline_bspline_tolerance + 2e-4);
    EXPECT_EQ(found.closed, closed);
    if (closed) continue;
    // The ends stay where the spline ends.
    EXPECT_NEAR(found.controls.front().x, 0, 1e-9);
    EXPECT_NEAR(found.controls.front().y, 0, 1e-9);
    EXPECT_NEAR(found.controls.back().x, 90, 1e-9);
    EXPECT_NEAR(found.controls.back().y, 10, 1e-9);
    }
}

TEST(SplineBspline, ChainsNoUniformBsplineFollowsAreRefused) {
    // A corner inside the chain: the direction turns at node 1.
    C_spline_curve corner;
    for (C_point p : {C_point(0, 200), C_point(30, 30), C_point(30, -30), C_point(60, 200), C_point(30, 30),
                      C_point(30, 30), C_point(120, 240)})
        corner.points.append(p);
    // Nothing to fit: a single node, and a point that is not a number.
    C_spline_curve dot;
    dot.appendNode(C_point(1, 1));
    C_spline_curve broken;
    for (C_point p : {C_point(0, 0), C_point(1, 0), C_point(NAN, 0), C_point(1, 1)}) broken.points.append(p);
    for (const C_spline_curve* c : {&corner, &dot, &broken}) {
        C_uniform_bspline found;
        double deviation = 0;
        EXPECT_FALSE(uniform_bspline_of(*c, spline_bspline_tolerance, found, &deviation));
        EXPECT_GT(deviation, spline_bspline_tolerance);
    }
}

}  // namespace

// tests/elements/circle3_test.cpp - C_3elements: the circles touching three circles, lines or
// a mix, the parallel cases, the choice of the offered circle and the failures.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/arc/circle3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "elements/arc/arc.h"
#include "elements/arc/arcwc.h"
#include "elements/line/line.h"
#include "tests/elements/arc_testing.h"

using namespace arc_testing;

namespace {

class Circle3Test : public ArcFixture {};

// How far a circle is from touching an element: 0 when it touches.
double touch_error(const CARC& c, const C_geometric& e) {
    if (e.getType() == line_type_code) {
        const C_segment& s = static_cast<const CLINE&>(e).segment();
        const C_point v = s.end - s.start;
        const double d = std::fabs((c.centre() - s.start).x * v.y - (c.centre() - s.start).y * v.x) / v.length();
        return std::fabs(d - c.radius());
    }
    const CARC& o = static_cast<const CARC&>(e);
    const double d = c.centre().distance(o.centre());
    return std::min(std::fabs(d - (c.radius() + o.radius())), std::fabs(d - std::fabs(c.radius() - o.radius())));
}

// All eight sign triples of the general case, as the construction step runs them.
T_tangent_circles all_triples(C_3elements& solver, C_point pick) {
    T_tangent_circles circles;
    solver.makeorientnoparallel(pick);
    C_tangent_row rows[3];
    for (int n = 0; n <= 7; ++n) {
        solver.flipSign(n);
        solver.present3ele(rows);
        solver.AlgNoparallel(rows, circles);
    }
    return circles;
}

// The distinct circles of a list (centre and radius within tol).
std::vector<const CARC*> distinct(const T_tangent_circles& circles, double tol = 1e-6) {
    std::vector<const CARC*> out;
    for (const auto& c : circles) {
        bool seen = false;
        for (const CARC* o : out)
            seen = seen || (c->centre().distance(o->centre()) < tol && std::fabs(c->radius() - o->radius()) < tol);
        if (!seen) out.push_back(c.get());
    }
    return out;
}

bool contains(const T_tangent_circles& circles, C_point centre, double radius, double tol = 1e-4) {
    for (const auto& c : circles)
        if (c->centre().distance(centre) < tol && std::fabs(c->radius() - radius) < tol) return true;
    return false;
}

TEST_F(Circle3Test, ThreeCirclesGiveEightCirclesTwice) {
    CARC a(C_point(0, 0), 2.0), b(C_point(10, 0), 3.0), c(C_point(5, 8), 1.5);
    auto solver = make_3elements(&a, &b, &c);
    ASSERT_NE(solver, nullptr);
    EXPECT_EQ(solver->status(), 0);
    T_tangent_circles circles = all_triples(*solver, C_point(5, 3));
    ASSERT_EQ(circles.size(), 16u);
    EXPECT_EQ(distinct(circles).size(), 8u);
    for (const auto& k : circles)
        for (const CARC* e : {&a, &b, &c}) EXPECT_LT(touch_error(*k, *e), 1e-9);
    EXPECT_TRUE(contains(circles, C_point(5.5293, 1.7290), 7.7933));   // encloses all three
    EXPECT_TRUE(contains(circles, C_point(4.4093, 3.1290), 3.4067));   // touches all from outside
    for (const auto& k : circles) EXPECT_EQ(k->span(), 7.0);
}

TEST_F(Circle3Test, TriangleGivesTheIncircleAndTheExcircles) {
    CLINE l1(C_point(0, 0), C_point(10, 0)), l2(C_point(10, 0), C_point(5, 8)), l3(C_point(5, 8), C_point(0, 0));
    auto solver = make_3elements(&l1, &l2, &l3);
    ASSERT_NE(solver, nullptr);
    EXPECT_EQ(solver->status(), 0);
    T_tangent_circles circles = all_triples(*solver, C_point(5, 2));
    EXPECT_EQ(circles.size(), 8u);   // one circle per sign triple
    for (const auto& k : circles)
        for (const CLINE* e : {&l1, &l2, &l3}) EXPECT_LT(touch_error(*k, *e), 1e-9);
    EXPECT_TRUE(contains(circles, C_point(5, 2.7712), 2.7712));
    EXPECT_EQ(distinct(circles).size(), 4u);
}

TEST_F(Circle3Test, MixedElementsTouchAllThree) {
    CLINE line(C_point(-10, -1), C_point(20, -1));
    CARC a(C_point(0, 2), 1.0), b(C_point(6, 3), 2.0);
    CLINE l2(C_point(0, 10), C_point(10, 0));
    struct Case {
        const char* why;
        C_geometric *e0, *e1, *e2;
    };
    const Case cases[] = {
        {"one line, two circles", &a, &line, &b},
        {"two lines, one circle", &line, &a, &l2},
    };
    for (const Case& c : cases) {
        auto solver = make_3elements(c.e0, c.e1, c.e2);
        ASSERT_NE(solver, nullptr) << c.why;
        EXPECT_EQ(solver->status(), 0) << c.why;
        T_tangent_circles circles = all_triples(*solver, C_point(3, 0));
        EXPECT_FALSE(circles.empty()) << c.why;
        for (const auto& k : circles)
            for (const C_geometric* e : {c.e0, c.e1, c.e2}) EXPECT_LT(touch_error(*k, *e), 1e-7) << c.why;
    }
}

TEST_F(Circle3Test, ConcentricCirclesFixTheRadius) {
    CARC outer(C_point(0, 0), 5.0), inner(C_point(0, 0), 3.0), third(C_point(4, 4), 1.0);
    // The concentric pair is moved to the front whatever the pick order.
    auto solver = make_3elements(&third, &outer, &inner);
    ASSERT_NE(solver, nullptr);
    EXPECT_EQ(solver->status(), 2);
    double radius = 0.0;
    EXPECT_EQ(solver->makeorient2parallel(radius), 0);
    EXPECT_EQ(radius, 1.0);
    T_tangent_circles circles;
    C_tangent_row rows[3];
    solver->present3ele(rows);
    EXPECT_EQ(solver->Alg2parallel(radius, rows, circles), 1);
    ASSERT_FALSE(circles.empty());
    for (const auto& k : circles) {
        EXPECT_NEAR(k->radius(), 1.0, 1e-12);
        EXPECT_NEAR(k->centre().distance(C_point(0, 0)), 4.0, 1e-9);
        for (const CARC* e : {&outer, &inner, &third}) EXPECT_LT(touch_error(*k, *e), 1e-9);
    }
    // With a line: the circle between the two touches the line moved to either side.
    CLINE line(C_point(-10, 1), C_point(10, 1));
    auto mixed = make_3elements(&outer, &line, &inner);
    EXPECT_EQ(mixed->status(), 2);
    T_tangent_circles found;
    ASSERT_EQ(find_tangent_circles(&outer, &line, &inner, C_point(0, 4), found), 4);
    for (const auto& k : found) EXPECT_NEAR(k->radius(), 1.0, 1e-12);
}

TEST_F(Circle3Test, ParallelLinesFixTheRadius) {
    CLINE a(C_point(0, 0), C_point(10, 0)), b(C_point(10, 6), C_point(0, 6));
    CARC circle(C_point(5, 6), 1.0);   // across the upper line
    CLINE cross(C_point(3, -5), C_point(4, 10));
    for (C_geometric* third : {static_cast<C_geometric*>(&circle), static_cast<C_geometric*>(&cross)}) {
        T_tangent_circles found;
        ASSERT_GT(find_tangent_circles(&a, &b, third, C_point(5, 3), found), 0);
        for (const auto& k : found) {
            EXPECT_NEAR(k->radius(), 3.0, 1e-12);
            for (const C_geometric* e : {static_cast<C_geometric*>(&a), static_cast<C_geometric*>(&b), third})
                EXPECT_LT(touch_error(*k, *e), 1e-9);
        }
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Circle3Test, NoSolutionCanBeSought) {
    CLINE a(C_point(0, 0), C_point(10, 0)), b(C_point(0, 1), C_point(10, 1)), c(C_point(10, 2), C_point(0, 2));
    T_tangent_circles found;
    EXPECT_EQ(find_tangent_circles(&a, &b, &c, C_point(5, 1), found), 0);
    CARC p(C_point(0, 0), 1.0), q(C_point(0, 0), 2.0), r(C_point(0, 0), 3.0);
    EXPECT_EQ(make_3elements(&p, &q, &r)->status(), 3);
    EXPECT_EQ(find_tangent_circles(&p, &q, &r, C_point(5, 1), found), 0);
    // Three circles with centres on one line leave the closed form without a finite circle.
    CARC u(C_point(0, 0), 1.0), v(C_point(5, 0), 1.0), w(C_point(10, 0), 1.0);
    EXPECT_EQ(find_tangent_circles(&u, &v, &w, C_point(5, 3), found), 0);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(boxes(), (std::vector<int>{815, 815, 815}));
    // Only lines and circles take part.
    EXPECT_EQ(make_3elements(&a, &b, nullptr), nullptr);
}

TEST_F(Circle3Test, TheOfferedCircleComesFirst) {
    CARC a(C_point(0, 0), 2.0), b(C_point(10, 0), 3.0), c(C_point(5, 8), 1.5);
    T_tangent_circles found;
    ASSERT_EQ(find_tangent_circles(&a, &b, &c, C_point(4.4, 3.1), found), 16);
    // Picked outside all three: the circle touching them from outside, nearest the pick.
    EXPECT_NEAR(found[0]->radius(), 3.4067, 1e-4);
    // Three lines prefer the smallest circle.
    CLINE l1(C_point(0, 0), C_point(10, 0)), l2(C_point(10, 0), C_point(5, 8)), l3(C_point(5, 8), C_point(0, 0));
    T_tangent_circles lines;
    ASSERT_GT(find_tangent_circles(&l1, &l2, &l3, C_point(5, 2), lines), 0);
    EXPECT_NEAR(lines[0]->radius(), 2.7712, 1e-4);
}

TEST_F(Circle3Test, SidesAndTheirWalk) {
    CARC a(C_point(0, 0), 2.0), b(C_point(10, 0), 3.0), c(C_point(5, 8), 1.5);
    auto solver = make_3elements(&a, &b, &c);
    solver->makeorientnoparallel(C_point(0.5, 0));   // inside the first circle only
    EXPECT_EQ(solver->side(0), -1);
    EXPECT_EQ(solver->side(1), 1);
    // The Gray-code walk visits every triple once.
    std::vector<int> seen;
    for (int n = 0; n <= 7; ++n) {
        solver->flipSign(n);
        seen.push_back((solver->side(0) > 0) * 4 + (solver->side(1) > 0) * 2 + (solver->side(2) > 0));
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Axis circles and arcs stand for their whole circles.
    CARCWC axis(C_point(0, 0), 2.0);
    CARC partial(C_arc_data(C_point(10, 0), 3.0, 0.0, 0.5));
    auto mixed = make_3elements(&axis, &partial, &c);
    ASSERT_NE(mixed, nullptr);
    EXPECT_EQ(static_cast<CARC*>(mixed->element(1))->span(), two_pi);
    EXPECT_EQ(mixed->element(3), nullptr);
}

} // namespace

// tests/core/geometry_values_test.cpp - C_point, C_box, C_transform and C_typeset against hand-computed values.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/box.h"
#include "core/point.h"
#include "core/slist.h"
#include "core/transform.h"
#include "core/typeset.h"

#include <gtest/gtest.h>
#include <cmath>
#include <numbers>
#include <sstream>
#include <vector>

namespace {

constexpr double pi = std::numbers::pi;

void expect_near(const C_point& p, double x, double y) {
    EXPECT_NEAR(p.x, x, 1e-12);
    EXPECT_NEAR(p.y, y, 1e-12);
}

void expect_matrix(const C_transform& t, const double (&want)[3][3]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(t.m[i][j], want[i][j], 1e-12) << "m" << i << j;
}

C_tslist<C_point>* points(std::vector<C_point> v) {
    auto* list = new C_tslist<C_point>;
    for (const C_point& p : v) list->append(new C_point(p));
    return list;
}

void free_points(C_tslist<C_point>* list) {
    list->deleteAll();
    delete list;
}

} // namespace

// ---- C_point

TEST(Point, ArithmeticAndLengths) {
    C_point p(3, 4), q(1, 2);
    expect_near(p + q, 4, 6);
    expect_near(p - q, 2, 2);
    expect_near(-p, -3, -4);
    expect_near(p * 2, 6, 8);
    expect_near(p / 2, 1.5, 2);
    expect_near(p.scaled(q), 3, 8);
    C_point r = p;
    r += q;
    expect_near(r, 4, 6);
    r -= C_point(4, 6);
    expect_near(r, 0, 0);
    r.set(1, -1);
    r *= 3;
    expect_near(r, 3, -3);
    double x = 0, y = 0;
    r.get(x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, -3);
    expect_near(r.reset(), 0, 0);
    EXPECT_DOUBLE_EQ(p.length(), 5);
    EXPECT_DOUBLE_EQ(p.distance(q), std::sqrt(8.0));
    EXPECT_DOUBLE_EQ(p.distance2(q), 8);
}

TEST(Point, EqualityUsesToleranceOnEachAxis) {
    EXPECT_EQ(C_point(1, 1), C_point(1 + 0.5e-12, 1 - 0.5e-12));
    EXPECT_FALSE(C_point(1, 1) == C_point(1 + 2e-12, 1));
    EXPECT_FALSE(C_point(1, 1) == C_point(1, 1 - 2e-12));
}

TEST(Point, FromRecordTakesItsFirstPoint) {
    struct Arc {
        C_point centre;
        double radius;
    } arc{{2, 5}, 1};
    expect_near(C_point(static_cast<const void*>(&arc)), 2, 5);
    expect_near(C_point(static_cast<const void*>(nullptr)), 0, 0);
}

TEST(Point, PolarNormalAndBetween) {
    C_point p;
    expect_near(p.polar(C_point(1, 1), 2, pi / 2), 1, 3);
    expect_near(C_point(1, 1).offsetNormal(2, 0), 1, 3);   // left of +x is +y
    expect_near(C_point(1, 1).offsetNormal(2, pi / 2), -1, 1);
    EXPECT_TRUE(C_point(1, 1).isBetween(C_point(2, 0), C_point(0, 2)));
    EXPECT_TRUE(C_point(2, 0).isBetween(C_point(2, 0), C_point(0, 2)));
    EXPECT_FALSE(C_point(2.0000001, 1).isBetween(C_point(2, 0), C_point(0, 2)));
}

TEST(Point, AngleTo) {
    struct Row {
        C_point to;
        double angle;
    } rows[] = {
        {{1, 0}, 0},          {{0, 1}, pi / 2},       {{0, -1}, -pi / 2}, {{0, 0}, 0},
        {{-1, 0}, pi},        {{-1, -1}, -3 * pi / 4}, {{1, 1}, pi / 4},
        {{-1, -0.0}, pi},  // a negative zero must not give -pi
    };
    for (const Row& row : rows) EXPECT_NEAR(C_point(0, 0).angleTo(row.to), row.angle, 1e-15) << row.to;
}

TEST(Point, ComparePointPointers) {
    C_point a(1, 5), b(2, 0), c(1, 6), d(1 + 1e-13, 5);
    const C_point *pa = &a, *pb = &b, *pc = &c, *pd = &d;
    EXPECT_EQ(compare_point_pointers(&pa, &pb), -1);
    EXPECT_EQ(compare_point_pointers(&pb, &pa), 1);
    EXPECT_EQ(compare_point_pointers(&pa, &pc), -1);
    EXPECT_EQ(compare_point_pointers(&pc, &pa), 1);
    EXPECT_EQ(compare_point_pointers(&pa, &pd), 0);

    C_tslist<C_point> list;
    list.append(&b);
    list.append(&a);
    list.append(&c);
    list.sort(compare_point_pointers);
    EXPECT_EQ(list.get(), &b);
    EXPECT_EQ(list.get(), &c);
    EXPECT_EQ(list.get(), &a);
}

TEST(Point, InsidePolygon) {
    // An L shape: the notch at the top right is outside. The test ray runs at 45 degrees, so
    // the points on integer diagonals send it exactly through a vertex (counted once).
    C_tslist<C_point>* shape = points({{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}, {0, 0}});
    const struct {
        C_point p;
        short inside;
    } rows[] = {
        {{1.2, 0.5}, 1}, {{0.5, 3.1}, 1}, {{3.3, 1.1}, 1}, {{3.1, 3.3}, 0}, {{-1.5, 1}, 0}, {{5, 5.5}, 0},
        {{1, 1}, 1},   // ray leaves through the inner corner (2, 2)
        {{1, 3}, 1},   // ray through the vertex (2, 4)
        {{3, 1}, 1},   // ray through the vertex (4, 2)
        {{-1, 1}, 0},  // ray enters at (0, 2) and leaves through the vertex (2, 4)
        {{3, 3}, 0},
    };
    for (const auto& row : rows) EXPECT_EQ(row.p.isInsidePolygon(*shape), row.inside) << row.p;
    free_points(shape);

    // The centre of a square: the ray leaves through the corner (4, 4).
    C_tslist<C_point>* square = points({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}});
    EXPECT_EQ(C_point(2, 2).isInsidePolygon(*square), 1);
    EXPECT_EQ(C_point(1, 1).isInsidePolygon(*square), 1);
    EXPECT_EQ(C_point(-1, -1).isInsidePolygon(*square), 0);  // touches (0, 0) and (4, 4) going through
    free_points(square);
    C_tslist<C_point> empty;
    EXPECT_EQ(C_point(0, 0).isInsidePolygon(empty), 0);
}

TEST(Point, StreamOutput) {
    std::ostringstream out;
    out << C_point(1.5, -2);
    EXPECT_EQ(out.str(), "(1.5, -2)");
}

// ---- C_box

TEST(Box, ConstructionOrdersCorners) {
    C_box b(C_point(3, 1), C_point(1, 4));
    expect_near(b.min, 1, 1);
    expect_near(b.max, 3, 4);
    b.set(5, 5, -5, -6);
    double x0, y0, x1, y1;
    b.getCorners(x0, y0, x1, y1);
    EXPECT_EQ(x0, -5);
    EXPECT_EQ(y0, -6);
    EXPECT_EQ(x1, 5);
    EXPECT_EQ(y1, 5);
    EXPECT_EQ(C_box(2, 2, 0, 0), C_box(C_point(0, 0), C_point(2, 2)));
    C_box zero, other('x');
    EXPECT_FALSE(zero.isEmpty());
    EXPECT_EQ(other, zero);
}

TEST(Box, EmptyBoxAndUnion) {
    C_box empty('i');
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.min.x, 3.3687952353e+38);
    EXPECT_EQ(empty.max.x, -3.3687952353e+38);
    EXPECT_LT(empty.min.x, 3.40282e+38);

    C_box b(1, 2, 3, 4);
    EXPECT_EQ(empty.united(b), b);
    EXPECT_EQ(b.united(empty), b);
    C_box u = empty;
    u.unite(b);
    EXPECT_EQ(u, b);
    u.unite(empty);
    EXPECT_EQ(u, b);
    EXPECT_EQ(b.united(C_box(-1, 3, 2, 9)), C_box(-1, 2, 3, 9));

    C_box otherEmpty;
    otherEmpty.min.set(5, 7);
    otherEmpty.max.set(1, 7);
    EXPECT_TRUE(otherEmpty.isEmpty());
    EXPECT_EQ(empty.united(otherEmpty), empty);  // two empty boxes: the first operand's
    EXPECT_EQ(otherEmpty.united(empty), otherEmpty);
}

TEST(Box, ContainmentAndOverlap) {
    C_box b(0, 0, 2, 1);
    EXPECT_TRUE(b.isInside(b));
    EXPECT_TRUE(C_box(0.5, 0.5, 1, 1).isInside(b));
    EXPECT_FALSE(C_box(-0.1, 0.5, 1, 1).isInside(b));
    EXPECT_TRUE(b.intersects(C_box(2.00005, 0, 3, 1)));
    EXPECT_TRUE(C_box(2.00005, 0, 3, 1).intersects(b));
    EXPECT_FALSE(b.intersects(C_box(2.001, 0, 3, 1)));
    EXPECT_FALSE(b.intersects(C_box(0, 1.001, 2, 3)));

    EXPECT_TRUE(b.containsPoint(C_point(0, 0)));
    EXPECT_TRUE(b.containsPoint(C_point(2 + 5e-7, 1 + 5e-7)));
    EXPECT_TRUE(b.containsPoint(C_point(-5e-7, 0)));
    EXPECT_FALSE(b.containsPoint(C_point(2 + 2e-6, 0.5)));
    const C_point border[] = {{0, 0}, {1, 0}, {2, 0.5}, {1, 1}, {0, 0.5}, {2, 1}};
    for (const C_point& p : border) {
        EXPECT_FALSE(b.containsStrict(p.x, p.y)) << p;
        EXPECT_FALSE(b.containsPointStrict(p)) << p;
    }
    EXPECT_TRUE(b.containsPointStrict(C_point(1, 0.5)));
}

TEST(Box, FromPointList) {
    C_tslist<C_point>* one = points({{2, 3}});
    C_box single(*one);
    expect_near(single.min, 2, 3);
    expect_near(single.max, 2, 3);
    free_points(one);

    C_tslist<C_point>* many = points({{1, 5}, {-2, 7}, {4, -1}});
    EXPECT_EQ(C_box(*many), C_box(-2, -1, 4, 7));
    free_points(many);

    C_tslist<C_point> none;
    C_box zero(none);
    EXPECT_FALSE(zero.isEmpty());
    EXPECT_EQ(zero, C_box());
}

TEST(Box, TransformAndOutline) {
    C_box b(1, 0, 3, 1);
    C_transform turn;
    turn.rotation(pi / 2);
    b.transform(turn);
    expect_near(b.min, -1, 1);
    expect_near(b.max, 0, 3);

    C_tslist<C_point> outline;
    C_box(0, 0, 2, 1).appendCorners(outline);
    const C_point want[] = {{0, 0}, {0, 1}, {2, 1}, {2, 0}, {0, 0}};
    EXPECT_EQ(outline.count(), 5);
    C_tslist_iter<C_point> it(outline);
    for (const C_point& w : want) EXPECT_EQ(*it.next(), w);
    outline.deleteAll();
}

TEST(Box, CompareAreaAndOutput) {
    C_box a(0, 0, 2, 3), b(0, 0, 3, 2), c(0, 0, 1, 1);
    EXPECT_EQ(a.compareArea(b), 0);
    EXPECT_EQ(a.compareArea(C_box(0, 0, 2, 3.000001)), 0);
    EXPECT_EQ(a.compareArea(c), 1);
    EXPECT_EQ(c.compareArea(a), -1);
    std::ostringstream out;
    out << C_box(0, -1.5, 2, 3);
    EXPECT_EQ(out.str(), "(0, -1.5),(2, 3)\n");
}

// ---- C_transform

TEST(Transform, ZeroMatrixByDefault) {
    C_transform t;
    expect_near(t.apply(C_point(5, -7)), 0, 0);
    EXPECT_EQ(t.determinant(), 0);
}

TEST(Transform, BuildersOverwriteAllElements) {
    C_transform t;
    t.set(9, 9, 9, 9, 9, 9);
    t.translation(C_point(2, 3));
    expect_matrix(t, {{1, 0, 2}, {0, 1, 3}, {0, 0, 1}});
    t.scaling(2, -1);
    expect_matrix(t, {{2, 0, 0}, {0, -1, 0}, {0, 0, 1}});
    t.rotationAbout(pi / 2, C_point(5, 6));
    expect_matrix(t, {{0, -1, 5}, {1, 0, 6}, {0, 0, 1}});
    t.mirror('M');
    expect_matrix(t, {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}});
    t.mirror('u');
    expect_matrix(t, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    t.mirror('x');
    expect_matrix(t, {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}});
}

TEST(Transform, ProductOrderMatters) {
    C_transform move, turn;
    move.translation(C_point(2, 0));
    turn.rotation(pi / 2);
    // move x turn: rotate first, then move.
    expect_matrix(move * turn, {{0, -1, 2}, {1, 0, 0}, {0, 0, 1}});
    // turn x move: move first, then rotate (the move turns too).
    expect_matrix(turn * move, {{0, -1, 0}, {1, 0, 2}, {0, 0, 1}});
    expect_near((move * turn).apply(C_point(1, 0)), 2, 1);
    expect_near((turn * move).apply(C_point(1, 0)), 0, 3);

    C_transform in_place = move;
    in_place.multiply(turn);
    expect_matrix(in_place, {{0, -1, 2}, {1, 0, 0}, {0, 0, 1}});

    C_transform a, b;
    a.set(1, 2, 3, 4, 5, 6);
    b.set(-1, 0, 2, 3, 1, -2);
    // Hand product of the two 3x3 matrices with third row 0 0 1.
    expect_matrix(a * b, {{5, 2, 1}, {11, 5, 4}, {0, 0, 1}});
    expect_matrix(b * a, {{-1, -2, -1}, {7, 11, 13}, {0, 0, 1}});
}

TEST(Transform, RotationAboutPointAndReflections) {
    C_transform t;
    t.rotationAboutPoint(C_point(1, 0), pi / 2);
    expect_near(t.apply(C_point(2, 0)), 1, 1);
    expect_near(t.apply(C_point(1, 0)), 1, 0);

    struct Row {
        C_point a, b, p, image;
    } rows[] = {
        {{0, 0}, {1, 1}, {1, 0}, {0, 1}},      // diagonal
        {{1, 1}, {0, 0}, {1, 0}, {0, 1}},      // same line, points swapped
        {{2, 0}, {2, 7}, {3, 5}, {1, 5}},      // vertical x = 2
        {{0, 1}, {5, 1}, {3, 4}, {3, -2}},     // horizontal y = 1
        {{0, 1}, {-1, 2}, {0, 0}, {1, 1}},     // falling line x + y = 1
        {{3, 3}, {3, 3}, {4, -2}, {4, -2}},    // one point: identity
    };
    for (const Row& row : rows) {
        t.reflection(row.a, row.b);
        C_point image = t.apply(row.p);
        EXPECT_NEAR(image.x, row.image.x, 1e-12) << row.a << row.b;
        EXPECT_NEAR(image.y, row.image.y, 1e-12) << row.a << row.b;
    }
    t.reflection(C_point(0, 0), C_point(1, 1));
    EXPECT_TRUE(t.isReflection());
    t.rotation(0.3);
    EXPECT_FALSE(t.isReflection());
}

TEST(Transform, DeterminantAndInverse) {
    C_transform a;
    a.set(2, 1, 3, 1, 3, -1);
    EXPECT_NEAR(a.determinant(), 5, 1e-12);
    C_transform full;
    full.set(1, 2, 3, 4, 5, 6);
    full.setColumn(0, 1, 4, 7);
    full.m[2][1] = 8;
    full.m[2][2] = 10;
    // | 1 2 3 ; 4 5 6 ; 7 8 10 | = -3
    EXPECT_NEAR(full.determinant(), -3, 1e-12);

    for (const C_transform* t : {&a, &full}) {
        C_transform product = *t * t->inverse();
        expect_matrix(product, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    }
    C_transform move, back;
    move.translation(C_point(2, -3));
    back.translation(C_point(-2, 3));
    expect_matrix(move.inverse(), back.m);

    C_transform singular;
    singular.set(1, 2, 3, 2, 4, 6);
    singular.m[2][2] = 0;
    singular.setColumn(2, 3, 6, 0);
    C_transform same = singular.inverse();
    expect_matrix(same, singular.m);
    expect_matrix(C_transform().inverse(), C_transform().m);
}

TEST(Transform, SolveAngleAndAccess) {
    C_transform t;
    C_point target(-5, -5);
    t.set(1, 1, 2, 1, -1, 0);
    EXPECT_EQ(t.solve(target), 1);
    expect_near(target, 1, 1);
    t.set(1, 1, 2, 2, 2, 4);
    target.set(-5, -5);
    EXPECT_EQ(t.solve(target), 0);
    expect_near(target, -5, -5);

    t.rotation(0.5);
    EXPECT_NEAR(t.angle(), 0.5, 1e-15);
    t.set(0, -1, 0, 1, 0, 0);
    EXPECT_EQ(t.angle(), pi / 2);
    t.set(0, 1, 0, -1, 0, 0);
    EXPECT_EQ(t.angle(), -pi / 2);
    t.set(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(t.angle(), 0);

    t.set(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(t.at(1, 2), 6);
    EXPECT_EQ(t.at(2, 2), 1);
    EXPECT_EQ(t.at(3, 0), 0);
    EXPECT_EQ(t.at(0, -1), 0);
    t.setColumn(3, 9, 9, 9);  // no such column: nothing changes
    expect_matrix(t, {{1, 2, 3}, {4, 5, 6}, {0, 0, 1}});
}

// ---- C_typeset

TEST(Typeset, MaskModulo32) {
    C_typeset lines(11, 12, 0);
    for (int code : {11, 12, 43, 44}) EXPECT_TRUE(lines.contains(code)) << code;
    for (int code : {13, 0, 7, 36}) EXPECT_FALSE(lines.contains(code)) << code;

    C_typeset stops(11, 0, 12);  // codes after the closing 0 are not taken
    EXPECT_TRUE(stops.contains(11));
    EXPECT_FALSE(stops.contains(12));

    C_typeset zero(0);  // the first code is always taken
    EXPECT_TRUE(zero.contains(0));
    EXPECT_TRUE(zero.contains(32));

    C_typeset refs(32, 34, 36, 0);
    EXPECT_TRUE(refs.contains(0));
    EXPECT_TRUE(refs.contains(4));
    EXPECT_FALSE(refs.contains(33));

    C_typeset both = lines | refs;
    EXPECT_TRUE(both.contains(12) && both.contains(34));
    EXPECT_EQ(both, C_typeset(34, 12, 32, 36, 11, 0));
    EXPECT_FALSE(both == lines);
}

// tests/elements/arc_geometry_test.cpp - CARC queries: distances and nearest points, points by
// code and by end, region tests, intersections, tangency terms, tangents and snap marks.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "display/recording_display.h"
#include "core/slist.h"
#include "core/transform.h"
#include "elements/arc/arc.h"
#include "elements/line/line.h"
#include "tests/elements/arc_testing.h"

using namespace arc_testing;

namespace {

class ArcGeometryTest : public ArcFixture {};

CARC arc_of(double cx, double cy, double r, double start, double span) {
    return CARC(C_arc_data(C_point(cx, cy), r, start, span));
}

int count_and_free(C_tslist<C_point>& list) {
    int n = list.count();
    list.deleteAll();
    return n;
}

// --- boxes ---------------------------------------------------------------------------------------

// The box of an arc: its end points and each axis point that angle_in_arc puts on the arc,
// for spans of both signs, beyond a turn, across 0 and 2π, at the axis angles, far angles and
// values that are not finite.
TEST_F(ArcGeometryTest, BoxHoldsTheAxisPointsTheAngleRuleFindsOnTheArc) {
    const double pi = 3.141592653589793, inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double angles[] = {0.0, -0.0, pi / 2.0, pi, 4.71238898038469, 2.0 * pi, -pi / 2.0, 0.3, 5.9, 1e3, -1e9, 7.0};
    const double spans[] = {0.0, 0.2, pi / 2.0, pi, 1.5 * pi, 2.0 * pi, 7.0, -0.2, -pi, -2.0 * pi, -9.0, 1e-12};
    auto expected_box = [pi](const CARC& a) {
        const C_arc_data& d = a.arcData();
        C_box box(a.startPoint(), a.endPoint());
        auto widen = [&box](double x, double y) {
            box.min.x = std::min(box.min.x, x);
            box.min.y = std::min(box.min.y, y);
            box.max.x = std::max(box.max.x, x);
            box.max.y = std::max(box.max.y, y);
        };
        if (angle_in_arc(d.start, d.span, 0.0)) widen(d.cp.x + d.rad, d.cp.y);
        if (angle_in_arc(d.start, d.span, pi / 2.0)) widen(d.cp.x, d.cp.y + d.rad);
        if (angle_in_arc(d.start, d.span, pi)) widen(d.cp.x - d.rad, d.cp.y);
        if (angle_in_arc(d.start, d.span, 4.71238898038469)) widen(d.cp.x, d.cp.y - d.rad);
        return box;
    };
    auto same = [](const C_box& a, const C_box& b) {
        return std::memcmp(&a.min, &b.min, sizeof a.min) == 0 && std::memcmp(&a.max, &b.max, sizeof a.max) == 0;
    };
    int checked = 0;
    for (double start : angles)
        for (double span : spans) {
            const CARC a = arc_of(3.0, -2.0, 1.5, start, span);
            C_box box;
            a.getBox(box);
            EXPECT_TRUE(same(box, expected_box(a))) << "start " << start << " span " << span;
            ++checked;
        }
    for (double start : {nan, inf, 0.5})
        for (double span : {nan, -inf, 1.0}) {
            C_arc_data d(C_point(1.0, 1.0), 2.0, 0.0, 1.0);
            d.start = start;
            d.span = span;
            const CARC a(d);
            C_box box;
            a.getBox(box);
            EXPECT_TRUE(same(box, expected_box(a))) << "start " << start << " span " << span;
        }
    EXPECT_EQ(checked, 144);
}

// --- distances -----------------------------------------------------------------------------------

TEST_F(ArcGeometryTest, DistancesAndNearestPoints) {
    struct Case {
        const char* why;
        CARC arc;
        C_point p;
        double distance;
        C_point nearest;
    };
    const Case cases[] = {
        {"full circle, outside", arc_of(0, 0, 2, 0, 7.0), {5, 0}, 3.0, {2, 0}},
        {"full circle, inside", arc_of(0, 0, 2, 0, 7.0), {0, 1}, 1.0, {0, 2}},
        {"quarter, direction on the arc", arc_of(0, 0, 2, 0, pi / 2), {3, 3}, std::sqrt(18.0) - 2, {std::sqrt(2.0), std::sqrt(2.0)}},
        // Beyond the end: the end point counts, not the circle.
        {"quarter, beyond the end", arc_of(0, 0, 2, 0, pi / 2), {-3, 1}, std::sqrt(9.0 + 1.0), {0, 2}},
        {"quarter, beyond the start", arc_of(0, 0, 2, 0, pi / 2), {1, -3}, std::sqrt(1.0 + 9.0), {2, 0}},
        // A clockwise full circle covers every direction.
        {"clockwise full circle", arc_of(0, 0, 2, 1.0, -two_pi), {0, -7}, 5.0, {0, -2}},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.arc.distance(c.p), c.distance, 1e-12) << c.why;
        EXPECT_NEAR(c.arc.lot(c.p), c.distance, 1e-12) << c.why;
        EXPECT_NEAR(c.arc.squaredDistance(c.p), c.distance * c.distance, 1e-11) << c.why;
        EXPECT_TRUE(near_point(c.arc.nearestPoint(c.p), c.nearest, 1e-12)) << c.why;
    }
    // lotPoint is on the full circle whatever the extent.
    EXPECT_TRUE(near_point(arc_of(0, 0, 2, 0, pi / 2).lotPoint(C_point(-5, 0)), C_point(-2, 0), 1e-12));
    // Equally far from both ends the end point wins.
    CARC half = arc_of(0, 0, 1, 0, pi);
    EXPECT_TRUE(near_point(half.nearestPoint(C_point(0, -5)), half.endPoint()));
}

TEST_F(ArcGeometryTest, EndPointDistanceAndNearestEndPoint) {
    CARC circle = arc_of(0, 0, 2, 0, 7.0);
    EXPECT_EQ(circle.endPointDistance(C_point(5, 0)), 25.0);   // to the centre
    EXPECT_TRUE(near_point(circle.nearestEndPoint(C_point(5, 0)), C_point(0, 0)));
    CARC cwCircle = arc_of(0, 0, 2, 0, -two_pi);
    EXPECT_EQ(cwCircle.endPointDistance(C_point(5, 0)), 25.0);

    CARC q = arc_of(0, 0, 2, 0, pi / 2);
    EXPECT_NEAR(q.endPointDistance(C_point(3, 0)), 1.0, 1e-12);
    EXPECT_TRUE(near_point(q.nearestEndPoint(C_point(3, 0)), C_point(2, 0)));
    // An end point exactly as far as the centre loses to the centre.
    EXPECT_TRUE(near_point(q.nearestEndPoint(C_point(1, -10)), C_point(0, 0)));
    // The extra point wins a tie with the winning end point.
    C_arc_data d = q.arcData();
    d.flags = 1;
    d.auxPoint = C_point(4, 0);
    q.setArcData(d);
    EXPECT_TRUE(near_point(q.nearestEndPoint(C_point(3, 0)), C_point(4, 0)));
    // The extra point never counts for endPointDistance.
    EXPECT_NEAR(q.endPointDistance(C_point(4, 0)), 4.0, 1e-12);
}

TEST_F(ArcGeometryTest, SignificantPointAndLength) {
    CARC q = arc_of(0, 0, 2, 0, pi / 2);
    EXPECT_TRUE(near_point(q.significantPoint(), C_point(std::sqrt(2.0), std::sqrt(2.0)), 1e-12));
    C_point out;
    arc_of(1, 1, 2, 0, -two_pi).significantPoint(out);
    EXPECT_TRUE(near_point(out, C_point(1, 1)));
    EXPECT_NEAR(q.getLength(), pi, 1e-12);
    EXPECT_NEAR(arc_of(0, 0, 2, 0, 7.0).getLength(), 2 * two_pi, 1e-12);
    EXPECT_NEAR(arc_of(0, 0, 2, 1, -1.5).getLength(), 3.0, 1e-12);
}

// --- points by code and by end -----------------------------------------------------------------

TEST_F(ArcGeometryTest, PointCodes) {
    C_arc_data d(C_point(0, 0), 2.0, 0.0, pi / 2);
    d.auxPoint = C_point(5, 5);
    CARC q(d);
    EXPECT_EQ(q.whichPoint(C_point(0, 0)), 1);
    EXPECT_EQ(q.whichPoint(q.startPoint()), 2);
    EXPECT_EQ(q.whichPoint(q.endPoint()), 3);
    EXPECT_EQ(q.whichPoint(C_point(5, 5)), 0);   // not flagged
    EXPECT_TRUE(near_point(q.getPoint(4), C_point(0, 0)));
    d.flags = 1;
    q.setArcData(d);
    EXPECT_EQ(q.whichPoint(C_point(5, 5)), 4);
    EXPECT_TRUE(near_point(q.getPoint(4), C_point(5, 5)));
    EXPECT_TRUE(near_point(q.getPoint(0x102), q.startPoint()));   // the low byte counts
    CARC circle = arc_of(0, 0, 2, 0, 7.0);
    EXPECT_EQ(circle.whichPoint(circle.startPoint()), 0);
    EXPECT_TRUE(near_point(circle.getPoint(2), C_point(0, 0)));
}

TEST_F(ArcGeometryTest, EndsDesignatedWithinAThousandth) {
    CARC q = arc_of(0, 0, 2, 0, pi / 2);
    EXPECT_TRUE(near_point(q.getOppositePoint(C_point(2.0009, 0)), q.endPoint()));
    EXPECT_TRUE(near_point(q.getOppositePoint(C_point(2.0011, 0)), q.startPoint()));
    EXPECT_TRUE(q.testPoint(C_point(0, 2.0009)));
    EXPECT_FALSE(q.testPoint(C_point(0, 2.0011)));
}

TEST_F(ArcGeometryTest, DirPointNormalizesTheArc) {
    CARC circle = arc_of(0, 0, 1, 0, 7.0);
    circle.getDirPoint(C_point(1, 0));
    EXPECT_EQ(circle.span(), two_pi);
    CARC cw = arc_of(0, 0, 1, pi / 2, -pi / 2);   // runs from (0, 1) to (1, 0)
    const C_point p = cw.getDirPoint(C_point(0, 1));
    EXPECT_NEAR(cw.span(), pi / 2, 1e-15);
    EXPECT_NEAR(cw.startAngle(), 0.0, 1e-15);
    // (0, 1) is now the end: the point lies just inside from there.
    EXPECT_TRUE(near_point(p, C_point(std::cos(pi / 2 - pi / 256), std::sin(pi / 2 - pi / 256)), 1e-12));
}

TEST_F(ArcGeometryTest, LeftPointOfTheChord) {
    CARC q = arc_of(0, 0, 2, 0, pi / 2);   // chord from (2, 0) to (0, 2)
    EXPECT_TRUE(near_point(q.getLeftPoint(C_point(0, 0)), q.endPoint()));      // left of the chord
    EXPECT_TRUE(near_point(q.getLeftPoint(C_point(3, 3)), q.startPoint()));    // right of it
    // Right of the chord but in the segment: the other end.
    EXPECT_TRUE(near_point(q.getLeftPoint(C_point(1.2, 1.2)), q.endPoint()));
}

// --- region tests ------------------------------------------------------------------------------

TEST_F(ArcGeometryTest, InsideSection) {
    struct Case {
        const char* why;
        CARC arc;
        C_point p;
        int expected;
    };
    const Case cases[] = {
        {"centre side of a quarter's chord", arc_of(0, 0, 2, 0, pi / 2), {0.5, 0.5}, 0},
        {"between the chord and the arc", arc_of(0, 0, 2, 0, pi / 2), {1.2, 1.2}, 1},
        {"outside the circle", arc_of(0, 0, 2, 0, pi / 2), {2, 2}, 0},
        {"three quarters: behind the centre", arc_of(0, 0, 2, 0, 3 * pi / 2), {-1, 0}, 1},
        {"three quarters: the cut-off corner", arc_of(0, 0, 2, 0, 3 * pi / 2), {1.2, -1.2}, 0},
        {"full circle: anywhere inside", arc_of(0, 0, 2, 0, 7.0), {1, 1}, 1},
        {"full circle: its centre", arc_of(0, 0, 2, 0, 7.0), {0, 0}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.arc.insideSection(c.p), c.expected) << c.why;
}

TEST_F(ArcGeometryTest, InsidePolygon) {
    C_tslist<C_point> square;
    for (C_point p : {C_point(-1, -1), C_point(3, -1), C_point(3, 3), C_point(-1, 3), C_point(-1, -1)})
        square.append(new C_point(p));
    C_tslist<C_point> out;
    out.append(new C_point(99, 99));   // emptied first
    EXPECT_EQ(arc_of(0, 0, 2, 0, pi / 2).insidePolygon(square, out), 3);   // S, E and the centre
    C_tslist_iter<C_point> it(out);
    EXPECT_TRUE(near_point(*it.next(), C_point(2, 0)));
    EXPECT_TRUE(near_point(*it.next(), C_point(0, 2), 1e-12));
    EXPECT_TRUE(near_point(*it.next(), C_point(0, 0)));
    // Only the start inside, and the centre outside.
    EXPECT_EQ(arc_of(4, 0, 2, pi, pi / 2).insidePolygon(square, out), 1);
    EXPECT_EQ(arc_of(0, 0, 2, 0, 7.0).insidePolygon(square, out), 1);   // the centre
    out.deleteAll();
    square.deleteAll();
}

// --- intersections -----------------------------------------------------------------------------

TEST_F(ArcGeometryTest, IntersectByTheOthersKind) {
    CARC circle = arc_of(0, 0, 2, 0, 7.0);
    CLINE through(C_point(-5, 0), C_point(5, 0));
    CLINE shortLine(C_point(-1, 0), C_point(1, 0));
    CARC other = arc_of(3, 0, 2, 0, 7.0);
    struct Case {
        const char* why;
        C_geometric* other;
        int real, apparent;
    };
    const Case cases[] = {
        {"a line through the circle", &through, 2, 0},
        {"a line ending inside: apparent points", &shortLine, 0, 2},
        {"another circle", &other, 2, 0},
    };
    for (const Case& c : cases) {
        C_tslist<C_point> real, apparent;
        int nReal = 0, nApparent = 0;
        circle.intersect(c.other, real, apparent, nReal, nApparent);
        EXPECT_EQ(nReal, c.real) << c.why;
        EXPECT_EQ(nApparent, c.apparent) << c.why;
        EXPECT_EQ(count_and_free(real), c.real) << c.why;
        EXPECT_EQ(count_and_free(apparent), c.apparent) << c.why;
    }
}

TEST_F(ArcGeometryTest, TouchingAndEndToEndContacts) {
    CARC circle = arc_of(0, 0, 2, 0, 7.0);
    CLINE touching(C_point(-5, 2), C_point(5, 2));
    C_tslist<C_point> real, apparent;
    int nReal = 0, nApparent = 0;
    circle.intersect(&touching, real, apparent, nReal, nApparent);
    EXPECT_EQ(nReal, 1);
    real.deleteAll();
    circle.intersectVisibleParts(&touching, real, apparent, nReal, nApparent);
    EXPECT_EQ(nReal, 0);
    EXPECT_TRUE(real.isEmpty());

    // Two arcs of one circle meeting end to end: the circles give nothing, the ends do.
    CARC a = arc_of(0, 0, 2, 0, pi / 2);
    CARC b = arc_of(0, 0, 2, pi / 2, pi / 2);
    nReal = nApparent = 0;
    a.intersectExtended(&b, real, apparent, nReal, nApparent);
    EXPECT_EQ(nReal, 2);   // b's start on a, and a's end on b: the same point twice
    C_tslist_iter<C_point> it(real);
    while (C_point* p = it.next()) EXPECT_TRUE(near_point(*p, C_point(0, 2), 1e-12));
    real.deleteAll();
    apparent.deleteAll();
}

TEST_F(ArcGeometryTest, ContourCountsAddUp) {
    CARC circle = arc_of(0, 0, 2, 0, 7.0);
    C_tslist<C_point> contour;
    for (C_point p : {C_point(-5, 0), C_point(5, 0), C_point(5, 1), C_point(-5, 1)}) contour.append(new C_point(p));
    C_tslist<C_point> real, apparent;
    int nReal = 1, nApparent = 0;   // counts start from their values
    circle.intersectContour(contour, real, apparent, nReal, nApparent);
    EXPECT_EQ(nReal, 1 + 2 + 2);
    EXPECT_EQ(real.count(), 4);
    real.deleteAll();
    apparent.deleteAll();
    contour.deleteAll();
}

TEST_F(ArcGeometryTest, FreeIntersectionFunctions) {
    C_point p1(7, 7), p2(7, 7);
    const C_arc_data a(C_point(0, 0), 2.0, 0.0, two_pi);
    EXPECT_EQ(arc_arc_intersections(a, C_arc_data(C_point(3, 0), 2.0, 0.0, two_pi), p1, p2), 2);
    EXPECT_NEAR(p1.x, 1.5, 1e-12);
    EXPECT_NEAR(p2.x, 1.5, 1e-12);
    EXPECT_NEAR(p1.y, -p2.y, 1e-12);
    C_point untouched(7, 7);
    EXPECT_EQ(arc_arc_intersections(a, C_arc_data(C_point(9, 0), 2.0, 0.0, two_pi), untouched, untouched), 0);
    EXPECT_EQ(untouched.x, 7.0);

    // circle_meets_arc takes an apparent point when there is no real one.
    CARC q = arc_of(0, 0, 2, pi, pi / 2);   // the lower left quarter
    C_point out(7, 7);
    EXPECT_EQ(circle_meets_arc(q, C_point(3, 0), 2.0, out), 1);
    EXPECT_NEAR(out.x, 1.5, 1e-12);
    EXPECT_EQ(circle_meets_arc(q, C_point(30, 0), 2.0, out), 0);
    EXPECT_NEAR(out.x, 1.5, 1e-12);
}

// --- tangency ------------------------------------------------------------------------------------

TEST_F(ArcGeometryTest, TangentTermsDescribeTheTouchingCircles) {
    // A circle of centre X and value t touches when |X - c| = |t - s|, s = k r.
    for (double r : {0.4, 3.0}) {
        for (int k : {1, -1}) {
            CARC circle = arc_of(2, -1, r, 0, 7.0);
            double a, c, b;
            C_point n;
            circle.getTangentTerms(a, n, c, b, k);
            const double s = k * r;
            for (double t : {-2.5, 0.7, 5.0}) {
                const double d = std::fabs(t - s);
                const C_point x(2 + d * std::cos(0.3), -1 + d * std::sin(0.3));
                const double value = a * (x.x * x.x + x.y * x.y - t * t) + n.x * x.x + n.y * x.y + c + b * t;
                EXPECT_NEAR(value, 0.0, 1e-9) << "r " << r << " k " << k << " t " << t;
            }
        }
    }
}

TEST_F(ArcGeometryTest, TangenteMovesALineUntilItTouches) {
    CARC circle = arc_of(0, 0, 2, 0, 7.0);
    // A line that cuts the circle moves outwards.
    CLINE cutting(C_point(-5, 1), C_point(5, 1));
    EXPECT_EQ(circle.tangente(&cutting), 1);
    EXPECT_TRUE(near_point(cutting.startPoint(), C_point(-5, 2), 1e-9));
    EXPECT_TRUE(near_point(cutting.endPoint(), C_point(5, 2), 1e-9));
    // A short line whose foot lies beside it: its nearer end lands on the tangent point.
    CLINE beside(C_point(3, 5), C_point(6, 5));
    EXPECT_EQ(circle.tangente(&beside), 1);
    EXPECT_TRUE(near_point(beside.startPoint(), C_point(0, 2), 1e-9));
    EXPECT_TRUE(near_point(beside.endPoint(), C_point(3, 2), 1e-9));
    // Through the centre there is no side to choose: the line stays.
    CLINE throughCentre(C_point(-5, 0), C_point(5, 0));
    EXPECT_EQ(circle.tangente(&throughCentre), 0);
    EXPECT_EQ(throughCentre.startPoint().y, 0.0);
    // Only lines are moved.
    CARC other = arc_of(9, 9, 1, 0, 7.0);
    EXPECT_EQ(circle.tangente(&other), 1);
    EXPECT_EQ(other.centre().x, 9.0);
    // The touching point must lie on the arc itself.
    CARC upper = arc_of(0, 0, 2, 0, pi);
    CLINE below(C_point(-5, -1), C_point(5, -1));
    EXPECT_EQ(upper.tangente(&below), 0);
}

TEST_F(ArcGeometryTest, TangentPointFrom) {
    CARC circle = arc_of(0, 0, 1, 0, pi / 2);
    CLINE line(C_point(0, -5), C_point(2, 0));   // its start is farther from the arc's start
    const C_point t = circle.tangentPointFrom(&line, 2);
    EXPECT_NEAR(t.distance(C_point(0, 0)), 1.0, 1e-12);
    // The tangent from (0, -5) is perpendicular to the radius at the tangent point.
    const C_point r = t;
    const C_point v = t - C_point(0, -5);
    EXPECT_NEAR(r.x * v.x + r.y * v.y, 0.0, 1e-12);
    // The far end inside the circle has no tangent: no point is made up.
    CLINE inside(C_point(0.2, 0.1), C_point(0.3, 0.2));
    EXPECT_EQ(circle.tangentPointFrom(&inside, 3).x, HUGE_VAL);
    CARC other = arc_of(5, 5, 1, 0, 7.0);
    EXPECT_TRUE(near_point(circle.tangentPointFrom(&other, 2), C_point(std::sqrt(0.5), std::sqrt(0.5)), 1e-12));
    EXPECT_EQ(circle.tangentPointFrom(nullptr, 2).y, HUGE_VAL);
}

// --- marks ---------------------------------------------------------------------------------------

TEST_F(ArcGeometryTest, SnapAndEndMarks) {
    C_recording_display device;
    arc_of(1, 1, 1, 0, pi).collectSnapPoints(&device);
    EXPECT_EQ(device.text(), "drawCross 1 1 mode=0\ndrawCross 2 1 mode=0\ndrawCross 0 1 mode=0\n");
    device.clearLog();
    arc_of(1, 1, 1, 0, 7.0).collectSnapPoints(&device);
    EXPECT_EQ(device.text(), "drawCross 1 1 mode=0\n");
    device.clearLog();
    CARC circle = arc_of(1, 1, 1, 0, 7.0);
    circle.collectEndPoint(&device, echo_mode, 2);   // even a full circle marks its start
    circle.collectEndPoint(&device, echo_mode, 4);
    EXPECT_EQ(device.text(), "drawCross 2 1 mode=2\n");
}

} // namespace

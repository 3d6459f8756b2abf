// tests/commands/point_element_dimension_test.cpp - the dimension between two points caught on
// elements and the dimension between two lines or over an arc, driven from their start: the
// dimensions they make and hook to their elements, the refusals (arc-length style, element
// scales, lines that do not meet, a place on the corner, a full circle) and the free-point
// warning, which a new start does not carry over from an earlier command.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "commands/handlers/dimension_actions.h"
#include "commands/handlers/pick_inputs.h"
#include "elements/arc/arc.h"
#include "elements/line/line.h"
#include "tests/commands/dimension_fixture.h"

namespace {

using namespace command_testing;

constexpr double half_pi = 1.5707963267948966;

class Point_element_dimension : public Dimension_test {
protected:
    ~Point_element_dimension() override { free_dimension_point_flag = 0; }
    int count(const std::vector<int>& v, int n) { return static_cast<int>(std::count(v.begin(), v.end(), n)); }
};

TEST_F(Point_element_dimension, PointDimensionHooksTheElementsItsPointsWereCaughtOn) {
    C_geometric* left = add(new CLINE(C_point(0, 0), C_point(0, 20)));
    C_geometric* right = add(new CLINE(C_point(30, 0), C_point(30, 20)));
    start(41);
    h.catchButton(0, 0);
    EXPECT_EQ(h.step(), 1);
    h.catchButton(30, 0);
    EXPECT_EQ(h.step(), 2);
    h.move(15, -10);
    h.point(15, -10);
    EXPECT_EQ(h.step(), 0);   // repeating: ready for the next dimension
    ASSERT_EQ(dimensions().size(), 1u);
    CDIMENSION* d = dimensions()[0];
    EXPECT_TRUE(spans(*d, C_point(0, 0), C_point(30, 0)));
    EXPECT_NEAR(d->measure(0), 30.0, 1e-9);
    EXPECT_EQ(d->params().e1, left);
    EXPECT_EQ(d->params().e2, right);
    EXPECT_NEAR(d->referencePoint(1).y, -10.0, 1e-9);   // the dimension line at the third point

    // The second run: free points give a dimension hooked to nothing.
    h.point(0, 40);
    h.point(30, 40);
    h.point(15, 50);
    ASSERT_EQ(dimensions().size(), 2u);
    EXPECT_TRUE(spans(*dimensions()[1], C_point(0, 40), C_point(30, 40)));
    EXPECT_EQ(dimensions()[1]->params().e1, nullptr);
    EXPECT_EQ(dimensions()[1]->params().e2, nullptr);
    EXPECT_EQ(h.prompts(), (std::vector<int>{96, 97, 90, 96, 97, 90, 96}));
}

TEST_F(Point_element_dimension, PointDimensionRefusesTheArcLengthStyleAndMixedScales) {
    struct Case {
        const char* what;
        unsigned char hv;
        double lineScale;
        int message;
    };
    const Case cases[] = {
        {"arc-length style", 0x10, 1.0, 647},
        {"a point on a line of scale 2 and a free point", 0x00, 2.0, 199},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.cancel();
        h.clearLogs();
        settings.dimensionStyle().hv = c.hv;
        auto* line = new CLINE(C_point(0, 0), C_point(40, 0));
        line->setScale(c.lineScale);
        add(line);
        start(41);
        h.catchButton(0, 0);
        h.point(0, 30);
        EXPECT_EQ(h.step(), 0);
        ASSERT_FALSE(h.boxes().empty());
        EXPECT_EQ(h.boxes().back(), c.message);
        h.point(10, 10);   // a fresh first point, not a dimension place
        EXPECT_EQ(h.step(), 1);
        EXPECT_TRUE(dimensions().empty());
        h.cancel();
        discard(line);
    }
}

TEST_F(Point_element_dimension, AFreePointOfAnEarlierCommandIsNotWarnedAbout) {
    add(new CLINE(C_point(0, 0), C_point(30, 0)));
    // A free point given in an earlier command leaves the flag set.
    free_dimension_point_flag = 1;
    start(41);
    h.catchButton(0, 0);
    h.catchButton(30, 0);   // both caught on the line's ends: no warning
    EXPECT_EQ(count(h.boxes(), 959), 0);
    h.point(15, 10);
    ASSERT_EQ(dimensions().size(), 1u);
    // A free point warns once.
    h.point(0, 50);
    h.point(30, 50);
    EXPECT_EQ(count(h.boxes(), 959), 1);
    EXPECT_EQ(h.step(), 2);
}

TEST_F(Point_element_dimension, APointCaughtOnACrossingIsReportedOnceAndHooksNothing) {
    // A crossing is caught only between elements of different scales.
    add(new CLINE(C_point(1, 5), C_point(21, 5)));
    auto* other = new CLINE(C_point(5, 1), C_point(5, 21));
    other->setScale(2.0);
    add(other);
    start(41);
    h.catchButton(5.2, 5.2);
    h.point(30, 5);
    EXPECT_EQ(h.step(), 2);
    EXPECT_EQ(count(h.boxes(), 1029), 1);
    h.point(15, 20);
    ASSERT_EQ(dimensions().size(), 1u);
    EXPECT_TRUE(spans(*dimensions()[0], C_point(5, 5), C_point(30, 5)));
    EXPECT_EQ(dimensions()[0]->params().e1, nullptr);
    // The report is not carried into the next dimension.
    h.point(0, 40);
    h.point(30, 40);
    EXPECT_EQ(count(h.boxes(), 1029), 1);
}

TEST_F(Point_element_dimension, ElementDimensionMeasuresTheAngleOfTwoLinesInTheChosenQuadrant) {
    C_geometric* a = add(new CLINE(C_point(0, 0), C_point(20, 0)));
    C_geometric* b = add(new CLINE(C_point(0, 0), C_point(0, 20)));
    start(54);
    h.rightButton(10, 0);
    EXPECT_EQ(h.step(), 1);
    h.rightButton(0, 10);
    EXPECT_EQ(h.step(), 2);
    h.move(7, 7);
    h.point(7, 7);
    EXPECT_EQ(h.step(), 3);
    h.move(9, 9);
    h.point(9, 9);
    EXPECT_EQ(h.step(), 0);
    EXPECT_EQ(h.prompts(), (std::vector<int>{190, 99, 195, 90, 190}));
    ASSERT_EQ(dimensions().size(), 1u);
    CDIMENSION* d = dimensions()[0];
    EXPECT_EQ(d->kind(), dim_kind_angle);
    EXPECT_NEAR(d->measure(0), half_pi, 1e-9);
    EXPECT_TRUE(near(d->params().intersection, C_point(0, 0)));
    const C_geometric* first = linked_partner(*d, -1);
    EXPECT_TRUE(first == a || first == b);
}

TEST_F(Point_element_dimension, ElementDimensionOverAnArcSkipsTheSecondLine) {
    // Centre (0, 0), radius 10, from 0 over a quarter turn.
    C_geometric* arc = add(new CARC(C_point(0, 0), C_point(10, 0), C_point(0, 10)));
    start(54);
    h.rightButton(10 * std::cos(0.4), 10 * std::sin(0.4));
    EXPECT_EQ(h.step(), 3);
    h.move(12, 12);
    h.point(12, 12);
    EXPECT_EQ(h.step(), 0);
    EXPECT_EQ(h.prompts(), (std::vector<int>{190, 90, 190}));
    ASSERT_EQ(dimensions().size(), 1u);
    EXPECT_NEAR(dimensions()[0]->measure(0), half_pi, 1e-9);
    EXPECT_EQ(linked_partner(*dimensions()[0], -1), arc);

    // A full circle is no curve for this dimension: the pick is refused.
    add(new CARC(C_point(100, 0), 10.0));
    h.rightButton(110, 0);
    EXPECT_EQ(h.step(), 0);
    EXPECT_EQ(dimensions().size(), 1u);
}

TEST_F(Point_element_dimension, ElementDimensionRefusals) {
    struct Case {
        const char* what;
        C_point a0, a1, b0, b1;   // the two lines
        C_point pickA, pickB;
        C_point quadrant, place;
        unsigned char hv;
        int message;
        int stepAfterSecond;
    };
    const Case cases[] = {
        {"parallel lines", {0, 0}, {20, 0}, {0, 10}, {20, 10}, {10, 0}, {10, 10}, {}, {}, 0x00, 191, 0},
        {"arc-length style", {0, 0}, {20, 0}, {0, 0}, {0, 20}, {10, 0}, {0, 10}, {}, {}, 0x10, 647, 0},
        {"place on the corner", {0, 0}, {20, 0}, {0, 0}, {0, 20}, {10, 0}, {0, 10}, {7, 7}, {0, 0}, 0x00, 843, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.cancel();
        h.clearLogs();
        settings.dimensionStyle().hv = c.hv;
        C_geometric* a = add(new CLINE(c.a0, c.a1));
        C_geometric* b = add(new CLINE(c.b0, c.b1));
        start(54);
        h.rightButton(c.pickA.x, c.pickA.y);
        h.rightButton(c.pickB.x, c.pickB.y);
        EXPECT_EQ(h.step(), c.stepAfterSecond);
        if (c.stepAfterSecond == 2) {
            h.point(c.quadrant.x, c.quadrant.y);
            h.point(c.place.x, c.place.y);
            EXPECT_EQ(h.step(), 0);
        }
        ASSERT_FALSE(h.boxes().empty());
        EXPECT_EQ(h.boxes().back(), c.message);
        EXPECT_TRUE(dimensions().empty());
        h.cancel();
        discard(a);
        discard(b);
    }
}

} // namespace

// tests/commands/circle_commands_test.cpp - the circle, arc and ellipse commands driven from
// their start to the element they make: radius and diameter steps with their typed digits,
// three-point circles and arcs with their coinciding and collinear points, the circle through
// two points with a typed radius, ellipses by corner point and by typed semi-axes, and the
// axonometric variants chosen when the command is created.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "elements/arc/arc.h"
#include "geometry/arc_data.h"
#include "geometry/ellipse_data.h"
#include "elements/line/line.h"
#include "tests/commands/command_fixture.h"

namespace {

using namespace command_testing;

constexpr double pi = 3.141592653589793;

C_arc_data arc_of(C_geometric* e) {
    return *static_cast<C_arc_data*>(e->getDataPoi());
}

C_ellipse_data ellipse_of(C_geometric* e) {
    return *static_cast<C_ellipse_data*>(e->getDataPoi());
}

class Circle_commands : public Command_test {};

TEST_F(Circle_commands, CircleByCentreAndPointWithTheRadiusStep) {
    settings.setFullCircleMode(1);
    start(5);
    h.point(1, 1);
    EXPECT_EQ(h.step(), 1);
    EXPECT_EQ(h.lastPrompt(), 1107);
    h.move(4, 5);
    EXPECT_EQ(h.lastPrompt(), 1107);   // the echo keeps the radius prompt
    // ... with the buttons and keys of the point question, whichever button catches.
    EXPECT_EQ(h.promptText(), std::string(C_message(1107).shownText()) + "   (" +
                                  C_message(settings.catchButton() ? 1422 : 1421).shownText() + ")");
    EXPECT_GT(h.display().count("drawArc"), 0);
    h.point(4, 5);
    ASSERT_EQ(ofType(12).size(), 1u);
    const C_arc_data a = arc_of(ofType(12)[0]);
    EXPECT_TRUE(near(a.cp, C_point(1, 1)));
    EXPECT_DOUBLE_EQ(a.rad, 5.0);
    EXPECT_GE(a.span, 2 * pi);
}

TEST_F(Circle_commands, WithoutFullCircleModeTheDiameterStepIsTaken) {
    settings.setFullCircleMode(0);
    start(5);
    h.point(0, 0);
    EXPECT_EQ(h.step(), 2);
    EXPECT_EQ(h.lastPrompt(), 1106);
}

TEST_F(Circle_commands, ADigitAfterTheCentreTypesTheRadiusOrTheDiameter) {
    struct Case {
        int fullCircle;
        const char* typed;
        double radius;
    };
    const Case cases[] = {{1, "7", 7.0}, {0, "7", 3.5}};
    for (const Case& c : cases) {
        settings.setFullCircleMode(c.fullCircle);
        for (C_geometric* e : elements()) h.database().deleteElement(e);
        start(5);
        h.point(2, 3);
        h.messages().answerText(c.typed);
        h.pressKey('7');
        ASSERT_EQ(ofType(12).size(), 1u) << c.fullCircle;
        EXPECT_DOUBLE_EQ(arc_of(ofType(12)[0]).rad, c.radius);
        EXPECT_TRUE(near(arc_of(ofType(12)[0]).cp, C_point(2, 3)));
    }
}

TEST_F(Circle_commands, ANegativeTypedRadiusIsAskedAgainAndCanBeLeft) {
    start(5);
    h.point(0, 0);
    h.messages().answerText("-3");
    h.messages().answerCancel();
    h.pressKey('3');
    EXPECT_EQ(h.boxes().back(), 211);
    EXPECT_TRUE(ofType(12).empty());
    EXPECT_EQ(h.step(), 1);   // the step still waits for the radius
}

TEST_F(Circle_commands, CircleWithEqualPointsIsRefused) {
    start(5);
    h.point(3, 3);
    h.point(3, 3);
    EXPECT_EQ(h.boxes().back(), 292);
    EXPECT_TRUE(ofType(12).empty());
    EXPECT_EQ(h.step(), 0);
}

TEST_F(Circle_commands, AxisCircleWithEqualPointsHasRadiusZero) {
    start(50);
    h.point(3, 3);
    h.point(3, 3);
    ASSERT_EQ(ofType(16).size(), 1u);
    EXPECT_EQ(arc_of(ofType(16)[0]).rad, 0.0);
}

TEST_F(Circle_commands, ThreePointCircles) {
    struct Case {
        C_point p[3];
        bool made;
        C_point centre;
        double radius;
        int message;
    };
    const Case cases[] = {
        {{C_point(1, 0), C_point(0, 1), C_point(-1, 0)}, true, C_point(0, 0), 1.0, 0},
        {{C_point(0, 0), C_point(2, 0), C_point(2, 0)}, true, C_point(1, 0), 1.0, 0},   // two equal: diameter
        {{C_point(0, 0), C_point(2, 0), C_point(0, 0)}, true, C_point(1, 0), 1.0, 0},   // first and third equal
        {{C_point(0, 0), C_point(1, 0), C_point(2, 0)}, false, C_point(), 0.0, 153},
        {{C_point(1, 1), C_point(1, 1), C_point(1, 1)}, false, C_point(), 0.0, 292},
    };
    for (const Case& c : cases) {
        for (C_geometric* e : elements()) h.database().deleteElement(e);
        h.clearLogs();
        start(6);
        for (const C_point& p : c.p) h.point(p.x, p.y);
        EXPECT_EQ(h.step(), 0);
        if (c.made) {
            ASSERT_EQ(ofType(12).size(), 1u);
            EXPECT_TRUE(near(arc_of(ofType(12)[0]).cp, c.centre, 1e-9)) << arc_of(ofType(12)[0]).cp;
            EXPECT_NEAR(arc_of(ofType(12)[0]).rad, c.radius, 1e-9);
        } else {
            EXPECT_TRUE(ofType(12).empty());
            ASSERT_FALSE(h.boxes().empty());
            EXPECT_EQ(h.boxes().back(), c.message);
        }
    }
}

TEST_F(Circle_commands, ATypedRadiusKeyAtAThreePointCircleIsRefused) {
    start(6);
    h.point(0, 0);
    h.point(1, 1);
    h.messages().answerNumber(4);
    h.pressKey('r', 0, 0);   // the r key pushes a point, the do-it sees the key
    EXPECT_EQ(h.boxes().back(), 808);
    EXPECT_TRUE(ofType(12).empty());
}

TEST_F(Circle_commands, ArcByCentreStartAndEndDirection) {
    start(7);
    h.point(0, 0);
    h.point(5, 0);
    h.point(0, 20);
    ASSERT_EQ(ofType(12).size(), 1u);
    const C_arc_data a = arc_of(ofType(12)[0]);
    EXPECT_DOUBLE_EQ(a.rad, 5.0);
    EXPECT_NEAR(a.start, 0.0, 1e-12);
    EXPECT_NEAR(a.span, pi / 2, 1e-12);
}

TEST_F(Circle_commands, ThreePointArcsRunThroughTheMiddlePoint) {
    struct Case {
        C_point p[3];
        double start, span;
    };
    const Case cases[] = {
        {{C_point(1, 0), C_point(0, 1), C_point(-1, 0)}, 0.0, pi},
        {{C_point(-1, 0), C_point(0, 1), C_point(1, 0)}, pi, -pi},
        {{C_point(0, 1), C_point(1, 0), C_point(0, -1)}, 3 * pi / 2, pi},
    };
    for (const Case& c : cases) {
        for (C_geometric* e : elements()) h.database().deleteElement(e);
        start(8);
        for (const C_point& p : c.p) h.point(p.x, p.y);
        ASSERT_EQ(ofType(12).size(), 1u);
        const C_arc_data a = arc_of(ofType(12)[0]);
        EXPECT_NEAR(a.rad, 1.0, 1e-12);
        EXPECT_NEAR(a.start, c.start, 1e-9);
        EXPECT_NEAR(a.span, c.span, 1e-9);
    }
}

TEST_F(Circle_commands, ThreePointArcWithEqualStartAndEndShowsMessage153) {
    start(8);
    h.point(0, 0);
    h.point(1, 1);
    h.point(0, 0);
    EXPECT_EQ(h.boxes().back(), 153);
    EXPECT_TRUE(ofType(12).empty());
}

TEST_F(Circle_commands, CircleThroughTwoPointsWithATypedRadius) {
    start(73);
    h.point(0, 0);
    h.messages().answerNumber(4);   // below half the distance: refused
    h.messages().answerNumber(5);
    h.point(10, 0);
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0], 211);
    ASSERT_EQ(ofType(12).size(), 1u);
    const C_arc_data a = arc_of(ofType(12)[0]);
    EXPECT_TRUE(near(a.cp, C_point(5, 0), 1e-9));
    EXPECT_DOUBLE_EQ(a.rad, 5.0);
    // The question offered half the distance.
    bool offered = false;
    for (const auto& entry : h.messages().log())
        if (entry.number == 399) offered = offered || std::atof(entry.offered.text()) == 5.0;
    EXPECT_TRUE(offered);
}

TEST_F(Circle_commands, TheCentreLiesLeftOfTheWay) {
    start(73);
    h.point(0, 0);
    h.messages().answerNumber(13);
    h.point(24, 0);
    ASSERT_EQ(ofType(12).size(), 1u);
    EXPECT_TRUE(near(arc_of(ofType(12)[0]).cp, C_point(12, 5), 1e-9)) << arc_of(ofType(12)[0]).cp;
}

TEST_F(Circle_commands, ARefusedRadiusQuestionCanBeLeft) {
    start(73);
    h.point(0, 0);
    h.messages().answerNumber(1);
    h.messages().answerCancel();
    h.point(10, 0);
    EXPECT_TRUE(ofType(12).empty());
    EXPECT_EQ(h.step(), 0);
}

TEST_F(Circle_commands, EllipseByCentreAxisAndCorner) {
    struct Case {
        C_point axis, corner;
        double a, b, angle;
    };
    const Case cases[] = {
        {C_point(0, 10), C_point(3, 5), 5, 3, pi / 2},   // no exchange
        {C_point(10, 0), C_point(3, 5), 5, 3, pi / 2},   // exchanged, turned
    };
    for (const Case& c : cases) {
        for (C_geometric* e : elements()) h.database().deleteElement(e);
        start(9);
        h.point(0, 0);
        EXPECT_EQ(h.lastPrompt(), 13);
        h.point(c.axis.x, c.axis.y);
        EXPECT_EQ(h.lastPrompt(), 12);
        h.point(c.corner.x, c.corner.y);
        ASSERT_EQ(ofType(13).size(), 1u);
        const C_ellipse_data e = ellipse_of(ofType(13)[0]);
        EXPECT_NEAR(e.a, c.a, 1e-9);
        EXPECT_NEAR(e.b, c.b, 1e-9);
        EXPECT_NEAR(e.ang, c.angle, 1e-9);
    }
}

TEST_F(Circle_commands, EllipseWithTypedSemiAxesAtAScale) {
    settings.setScale(2.0);
    start(9);
    h.point(0, 0);
    h.point(10, 0);
    h.pressKey('a');
    h.messages().answerText("20");
    h.pressKey('2');
    h.pressKey('b');
    h.messages().answerText("10");
    h.pressKey('1');
    ASSERT_EQ(ofType(13).size(), 1u);
    const C_ellipse_data e = ellipse_of(ofType(13)[0]);
    EXPECT_NEAR(e.a, 10.0, 1e-9);
    EXPECT_NEAR(e.b, 5.0, 1e-9);
    EXPECT_NEAR(e.ang, 0.0, 1e-12);
}

TEST_F(Circle_commands, OrthogonalInputSkipsTheAxisStep) {
    settings.setOrthoOn(1);
    settings.setOrthoAngle(pi / 6);
    start(9);
    h.point(0, 0);
    EXPECT_EQ(h.step(), 2);
    EXPECT_EQ(h.lastPrompt(), 12);
    h.point(4, 1);
    ASSERT_EQ(ofType(13).size(), 1u);
    const C_ellipse_data e = ellipse_of(ofType(13)[0]);
    const double angle = std::fmod(e.ang, pi / 2);
    EXPECT_NEAR(angle, pi / 6, 1e-9);
}

TEST_F(Circle_commands, AxisEllipseKeepsTheSemiAxesAsGiven) {
    start(52);
    h.point(0, 0);
    h.point(10, 0);
    h.point(3, 5);
    ASSERT_EQ(ofType(17).size(), 1u);
    const C_ellipse_data e = ellipse_of(ofType(17)[0]);
    EXPECT_NEAR(e.a, 3.0, 1e-9);
    EXPECT_NEAR(e.b, 5.0, 1e-9);
}

TEST_F(Circle_commands, TheVariantIsChosenByTheAxonometricViewWhenCreated) {
    program_axo().setCrosshairMode(1);
    start(5);
    EXPECT_EQ(h.command()->stepCount(), 2);
    h.point(0, 0);
    EXPECT_EQ(h.lastPrompt(), 6);
    h.point(10, 0);
    EXPECT_EQ(ofType(13).size(), 1u);   // the circle of the plane as an ellipse
    program_axo().setCrosshairMode(0);
    start(5);
    EXPECT_EQ(h.command()->stepCount(), 3);
}

TEST_F(Circle_commands, AxonometricArcsAndThreePointCirclesAreEllipses) {
    program_axo().setCrosshairMode(1);
    program_axo().setPlane(axo_plane_ij);
    start(6);
    h.point(0, 0);
    h.point(10, 0);
    h.point(5, 4);
    EXPECT_EQ(ofType(13).size(), 1u);
    start(7);
    h.point(0, 0);
    h.point(10, 0);
    h.point(0, 10);
    EXPECT_EQ(ofType(13).size(), 2u);
    start(8);
    h.point(0, 0);
    h.point(5, 5);
    h.point(10, 0);
    EXPECT_EQ(ofType(13).size(), 3u);
    EXPECT_TRUE(ofType(12).empty());
}

}  // namespace

// tests/commands/tangent_commands_test.cpp - each tangent command run from its start to the
// element it makes: a circle of typed radius tangent to two circles, a line turned tangent
// to a circle, the tangent from a point (also axonometric), common tangents, circles
// tangent to three elements, and fillet circles with their candidates.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "commands/framework/handlers.h"
#include "elements/arc/arc.h"
#include "geometry/arc_data.h"
#include "geometry/segment.h"
#include "elements/line/line.h"
#include "tests/commands/command_fixture.h"

namespace {

using namespace command_testing;

C_arc_data arc_of(C_geometric* e) {
    return *static_cast<C_arc_data*>(e->getDataPoi());
}

C_segment segment_of(C_geometric* e) {
    return *static_cast<C_segment*>(e->getDataPoi());
}

// The distance of a point from the carrier of a segment.
double carrier_distance(const C_segment& s, const C_point& p) {
    const C_point d = s.end - s.start;
    return std::fabs(d.x * (p.y - s.start.y) - d.y * (p.x - s.start.x)) / d.length();
}

class Tangent_commands : public Command_test {
protected:
    Tangent_commands() { tangent_circle_radius_before = 10.0; }
    double tangent_circle_radius_before;
};

TEST_F(Tangent_commands, CircleOfATypedRadiusTouchingTwoCircles) {
    add(new CARC(C_point(0, 0), 10.0));
    add(new CARC(C_point(20, 0), 10.0));
    start(27);
    h.point(-10, 0);
    h.messages().answerNumber(5);
    h.point(20, 10);   // above the centre line: the upper of the two circles
    ASSERT_EQ(ofType(12).size(), 3u);
    const C_arc_data made = arc_of(ofType(12)[2]);
    EXPECT_NEAR(made.rad, 5.0, 1e-9);
    EXPECT_TRUE(near(made.cp, C_point(10, std::sqrt(15.0 * 15.0 - 10.0 * 10.0)), 1e-6)) << made.cp;
}

TEST_F(Tangent_commands, CirclesTooFarApartShowMessage108AndANegativeRadiusMessage211) {
    add(new CARC(C_point(0, 0), 10.0));
    add(new CARC(C_point(100, 0), 10.0));
    start(27);
    h.point(-10, 0);
    h.messages().answerNumber(-1);   // refused; 10 is offered next
    h.messages().answerNumber(5);
    h.point(110, 0);
    const auto boxes = h.boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], 211);
    EXPECT_EQ(boxes[1], 108);
    EXPECT_EQ(ofType(12).size(), 2u);
    EXPECT_EQ(h.step(), 0);
}

TEST_F(Tangent_commands, ARefusedRadiusQuestionCanBeLeft) {
    add(new CARC(C_point(0, 0), 10.0));
    add(new CARC(C_point(20, 0), 10.0));
    start(27);
    h.point(-10, 0);
    h.messages().answerNumber(-1);
    h.messages().answerCancel();
    h.point(30, 0);
    EXPECT_EQ(h.boxes(), std::vector<int>{211});
    EXPECT_EQ(ofType(12).size(), 2u);
    EXPECT_EQ(h.step(), 0);
}

TEST_F(Tangent_commands, LineMadeTangentToACircle) {
    add(new CARC(C_point(0, 0), 5.0));
    C_geometric* line = add(new CLINE(C_point(-10, 8), C_point(10, 9)));
    start(28);
    h.point(0, 5);
    h.point(0, 8.5);
    EXPECT_EQ(h.step(), 0);
    EXPECT_NEAR(carrier_distance(segment_of(line), C_point(0, 0)), 5.0, 1e-6);
}

TEST_F(Tangent_commands, TangentFromAPointTouchesOnThePickedSide) {
    C_geometric* circle = add(new CARC(C_point(0, 0), 5.0));
    start(30);
    EXPECT_EQ(h.lastPrompt(), 436);
    h.point(0, 5);
    EXPECT_EQ(h.lastPrompt(), 437);
    h.move(10, 0);
    EXPECT_GT(h.display().count("drawStyledLine"), 0);
    h.pressKey(event_return, 10, 0);
    const auto lines = ofType(11);
    ASSERT_EQ(lines.size(), 1u);
    const C_segment s = segment_of(lines[0]);
    EXPECT_TRUE(near(s.start, C_point(2.5, 4.330127018922193), 1e-6)) << s.start;
    EXPECT_TRUE(near(s.end, C_point(10, 0)));
    EXPECT_GT(circle->links().count(), 0);   // the tangent follows the circle
}

TEST_F(Tangent_commands, APointInsideTheCircleMakesNoTangent) {
    add(new CARC(C_point(0, 0), 5.0));
    start(30);
    h.point(0, 5);
    h.pressKey(event_return, 1, 1);
    EXPECT_TRUE(ofType(11).empty());
    bool shown78 = false;
    for (int n : h.prompts()) shown78 = shown78 || n == 78;
    EXPECT_TRUE(shown78);
}

TEST_F(Tangent_commands, TheAxonometricVariantPicksEllipses) {
    add(new CARC(C_point(0, 0), 5.0));
    program_axo().setCrosshairMode(1);
    start(30);
    EXPECT_EQ(h.point(0, 5), -1);   // a circle is no ellipse
    EXPECT_EQ(h.step(), 0);
}

TEST_F(Tangent_commands, CommonTangentsOuterAndInner) {
    add(new CARC(C_point(0, 0), 5.0));
    add(new CARC(C_point(20, 0), 5.0));
    start(31);
    h.point(0, 5);
    h.point(20, 5);   // both picks above the centre line: the outer tangent
    ASSERT_EQ(ofType(11).size(), 1u);
    const C_segment outer = segment_of(ofType(11)[0]);
    EXPECT_NEAR(outer.start.y, 5.0, 1e-6);
    EXPECT_NEAR(outer.end.y, 5.0, 1e-6);
    h.point(0, 5);
    h.point(20, -5);   // picks on opposite sides: the inner tangent crosses the centre line
    ASSERT_EQ(ofType(11).size(), 2u);
    const C_segment inner = segment_of(ofType(11)[1]);
    EXPECT_LT(inner.start.y * inner.end.y, 0.0);
    EXPECT_NEAR(carrier_distance(inner, C_point(0, 0)), 5.0, 1e-6);
    EXPECT_NEAR(carrier_distance(inner, C_point(20, 0)), 5.0, 1e-6);
}

// The triangle (0,0) (20,0) (0,20) and its in- and excircles.
class Three_elements : public Tangent_commands {
protected:
    void triangle() {
        add(new CLINE(C_point(0, 0), C_point(20, 0)));
        add(new CLINE(C_point(0, 0), C_point(0, 20)));
        add(new CLINE(C_point(20, 0), C_point(0, 20)));
        start(195);
        h.point(10, 0);
        h.point(0, 10);
        h.point(10, 10);
    }
};

TEST_F(Three_elements, TheCatchButtonCyclesAndAnotherButtonInsertsTheShownCandidate) {
    triangle();
    EXPECT_EQ(h.step(), 3);
    const int n = settings.pendingPartCount();
    ASSERT_GE(n, 4);
    C_geometric* first = settings.pendingElement();
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(h.catchButton(5, 5), 3);
        EXPECT_EQ(settings.pendingElement(), settings.pendingPart((i + 1) % n));
    }
    EXPECT_EQ(settings.pendingElement(), first);   // back to the first
    const C_point shown = static_cast<CARC*>(first)->centre();
    const double radius = static_cast<CARC*>(first)->radius();
    h.point(5, 5);
    EXPECT_EQ(h.step(), 0);
    ASSERT_EQ(ofType(12).size(), 1u);
    EXPECT_TRUE(near(arc_of(ofType(12)[0]).cp, shown));
    EXPECT_DOUBLE_EQ(arc_of(ofType(12)[0]).rad, radius);
    EXPECT_EQ(settings.pendingPartCount(), 0);
    EXPECT_EQ(settings.pendingElement(), nullptr);
}

TEST_F(Three_elements, AnotherCommandDiscardsThePendingCandidates) {
    triangle();
    ASSERT_GT(settings.pendingPartCount(), 0);
    start(2);
    EXPECT_EQ(settings.pendingPartCount(), 0);
    EXPECT_EQ(settings.pendingElement(), nullptr);
    EXPECT_TRUE(ofType(12).empty());
}

TEST_F(Three_elements, AnElementPickedTwiceIsRefused) {
    add(new CLINE(C_point(0, 0), C_point(20, 0)));
    start(195);
    h.point(10, 0);
    EXPECT_EQ(h.point(10, 0), -1);
    EXPECT_EQ(h.step(), 1);
}

TEST_F(Tangent_commands, FilletCirclesAskTheRadiusUntilItIsPositive) {
    h.messages().answerNumber(0);
    h.messages().answerNumber(5);
    start(286);
    EXPECT_EQ(h.boxes(), std::vector<int>{136});
    EXPECT_DOUBLE_EQ(settings.filletRadius(), 5.0);
}

TEST_F(Tangent_commands, ALeftRadiusQuestionKeepsTheRadius) {
    h.messages().answerNumber(-2);
    h.messages().answerCancel();
    start(286);
    EXPECT_DOUBLE_EQ(settings.filletRadius(), 20.0);
    EXPECT_EQ(h.step(), 0);
}

TEST_F(Tangent_commands, FilletCircleBetweenTwoCircles) {
    add(new CARC(C_point(0, 0), 10.0));
    add(new CARC(C_point(30, 0), 10.0));
    h.messages().answerNumber(5);
    start(286);
    h.point(10, 0);
    h.point(20, 0);
    EXPECT_EQ(h.step(), 2);
    const int n = settings.pendingPartCount();
    ASSERT_GT(n, 0);
    for (int i = 0; i < n; ++i) h.catchButton(0, 0);
    EXPECT_EQ(settings.pendingState(), 0);
    const C_point m = static_cast<CARC*>(settings.pendingElement())->centre();
    h.point(15, 10);
    EXPECT_EQ(h.step(), 0);
    const auto fillets = ofType(26);
    ASSERT_EQ(fillets.size(), 1u);
    const C_arc_data f = arc_of(fillets[0]);
    EXPECT_TRUE(near(f.cp, m));
    EXPECT_DOUBLE_EQ(f.rad, 5.0);
    // Its ends touch both circles.
    C_point s, e;
    s.polar(f.cp, f.rad, f.start);
    e.polar(f.cp, f.rad, f.start + f.span);
    EXPECT_NEAR(std::min(s.distance(C_point(0, 0)), s.distance(C_point(30, 0))), 10.0, 1e-6);
    EXPECT_NEAR(std::min(e.distance(C_point(0, 0)), e.distance(C_point(30, 0))), 10.0, 1e-6);
    EXPECT_EQ(settings.pendingPartCount(), 0);
}

TEST_F(Tangent_commands, ConcentricCirclesGiveNoFilletCandidate) {
    add(new CARC(C_point(0, 0), 10.0));
    add(new CARC(C_point(0, 0), 20.0));
    h.messages().answerNumber(5);
    start(286);
    h.point(10, 0);
    h.point(20, 0);
    EXPECT_EQ(h.step(), 0);
    EXPECT_EQ(settings.pendingPartCount(), 0);
}

}  // namespace

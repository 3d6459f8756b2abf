// tests/commands/spline_commands_test.cpp - the spline commands driven from their start: open
// splines with their asked end directions and chord tangents, closed splines, knots moved with
// their tangents, added inside a segment and beyond an end, deleted, and smoothing; the knot
// echo shows the segments next to the knot.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "commands/handlers/spline_actions.h"
#include "elements/spline/spline.h"
#include "tests/commands/command_fixture.h"

namespace {

using namespace command_testing;

class Spline_commands : public Command_test {
protected:
    // The catalogue numbers of the text questions asked.
    std::vector<int> questions() {
        std::vector<int> out;
        for (const auto& e : h.messages().log())
            if (e.event == C_scripted_message_sink::T_event::ask_text) out.push_back(e.number);
        return out;
    }
    C_spline* spline(int i = 0) {
        auto all = ofType(23);
        return i < static_cast<int>(all.size()) ? static_cast<C_spline*>(all[i]) : nullptr;
    }
    C_spline* addSpline(std::initializer_list<C_point> nodes, bool closed = false) {
        auto* s = new C_spline();
        for (const C_point& p : nodes) s->appendNode(p);
        if (closed) s->close();
        s->interpolate();
        add(s);
        return s;
    }
};

TEST_F(Spline_commands, OpenSplineThroughThePointsWithTheOfferedEndDirections) {
    h.messages().answerOffered();
    h.messages().answerOffered();
    start(118);
    h.run({click(0, 0), click(10, 0), click(20, 10), click(20, 10)});
    EXPECT_EQ(h.step(), 0);
    C_spline* s = spline();
    ASSERT_NE(s, nullptr);
    const C_spline_curve& c = s->curve();
    ASSERT_EQ(c.segmentCount(), 2);
    EXPECT_FALSE(c.isClosed());
    EXPECT_TRUE(near(c.node(0), C_point(0, 0)));
    EXPECT_TRUE(near(c.node(2), C_point(20, 10)));
    // The defaults keep the chords: out of node 0 along the first, into node 2 along the last.
    EXPECT_TRUE(near(c.outTangent(0), C_point(10, 0), 1e-6));
    EXPECT_TRUE(near(c.inTangent(2), C_point(10, 10), 1e-6));
    // The inner knot's tangent is parallel to the chord between its neighbours.
    const C_point t = c.outTangent(1);
    EXPECT_NEAR(t.x * 10 - t.y * 20, 0.0, 1e-9);
    EXPECT_EQ(questions(), (std::vector<int>{578, 579}));
}

TEST_F(Spline_commands, TypedEndAnglesTurnTheEndTangents) {
    h.messages().answerNumber(90);    // start: upwards
    h.messages().answerNumber(0);     // end: the vector back from the end turned by 180 degrees more
    start(118);
    h.run({click(0, 0), click(10, 0), click(10, 0)});
    C_spline* s = spline();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->segmentCount(), 1);
    EXPECT_TRUE(near(s->curve().outTangent(0), C_point(0, 10), 1e-6));
    EXPECT_TRUE(near(s->curve().inTangent(1), C_point(-10, 0), 1e-6));
}

TEST_F(Spline_commands, ClosedSplineRepeatsItsFirstKnot) {
    start(120);
    h.run({click(0, 0), click(10, 0), click(5, 8), click(5, 8)});
    C_spline* s = spline();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isClosed());
    ASSERT_EQ(s->segmentCount(), 3);
    EXPECT_TRUE(near(s->curve().node(3), C_point(0, 0)));
    EXPECT_TRUE(questions().empty());   // no end directions to ask
}

TEST_F(Spline_commands, APointGivenTwiceAfterOnePointMakesNothing) {
    start(118);
    h.run({click(3, 3), click(3, 3)});
    EXPECT_EQ(spline(), nullptr);
    EXPECT_EQ(h.step(), 0);
    // The next spline starts afresh.
    h.messages().answerOffered();
    h.messages().answerOffered();
    h.run({click(0, 0), click(5, 0), click(5, 0)});
    ASSERT_NE(spline(), nullptr);
    EXPECT_EQ(spline()->segmentCount(), 1);
}

TEST_F(Spline_commands, CancelledDrawingErasesItsRubberLines) {
    start(118);
    h.run({click(0, 0), click(10, 0), click(20, 0)});
    const int before = h.display().count("lineTo");
    h.start(make_command(121));   // another command replaces it
    EXPECT_GT(h.display().count("lineTo"), before);
    EXPECT_EQ(spline(), nullptr);
}

TEST_F(Spline_commands, MovingAKnotAndSettingItsTangent) {
    addSpline({C_point(0, 0), C_point(10, 0), C_point(20, 0)});
    start(119);
    h.point(10.2, 0.1);   // picks the spline near knot 1
    EXPECT_EQ(h.step(), 1);
    h.move(10, 5);
    h.point(10, 5);
    EXPECT_EQ(h.step(), 2);
    h.move(12, 5);
    h.point(12, 5);
    EXPECT_EQ(h.step(), 0);
    const C_spline_curve& c = spline()->curve();
    EXPECT_TRUE(near(c.node(1), C_point(10, 5)));
    EXPECT_TRUE(near(c.inTangent(1), C_point(4, 0)));
    EXPECT_TRUE(near(c.outTangent(1), C_point(4, 0)));
    EXPECT_TRUE(near(c.node(0), C_point(0, 0)));
}

TEST_F(Spline_commands, MovingTheFirstKnotOfAClosedSplineMovesItsClosingKnot) {
    addSpline({C_point(0, 0), C_point(10, 0), C_point(5, 8)}, true);
    start(119);
    h.point(0.1, 0.1);
    h.point(-2, -2);
    h.move(0, -2);
    h.point(0, -2);
    const C_spline_curve& c = spline()->curve();
    EXPECT_TRUE(near(c.node(0), C_point(-2, -2)));
    EXPECT_TRUE(near(c.node(3), C_point(-2, -2)));
    EXPECT_TRUE(near(c.inTangent(3), c.outTangent(0)));
}

TEST_F(Spline_commands, KnotEchoShowsOnlyTheSegmentsBesideTheKnot) {
    struct Case {
        bool closed;
        C_point pick;
        int segments;
    };
    for (const Case& k : {Case{false, C_point(0, 0.1), 1}, Case{false, C_point(10, 0.1), 2},
                          Case{true, C_point(0, 0.1), 2}}) {
        SCOPED_TRACE(k.segments);
        h.manager().cancelAction();
        for (C_geometric* e : elements()) h.database().deleteElement(e);
        addSpline({C_point(0, 0), C_point(10, 0), C_point(20, 5)}, k.closed);
        start(119);
        h.point(k.pick.x, k.pick.y);
        h.clearLogs();
        h.move(3, 3);
        // Each drawn segment is one path of the flattened cubic.
        EXPECT_EQ(h.display().count("flushPath"), k.segments);
    }
}

TEST_F(Spline_commands, AddingAKnotInsideASegmentOrBeyondTheEnd) {
    addSpline({C_point(0, 0), C_point(10, 0), C_point(20, 0)});
    start(130);
    h.point(5, 0);
    EXPECT_EQ(h.step(), 0);
    EXPECT_EQ(spline()->segmentCount(), 3);
    // At the end knot the spline grows and the new knot is placed.
    h.point(20, 0);
    EXPECT_EQ(h.step(), 1);
    EXPECT_EQ(spline()->segmentCount(), 4);
    h.point(30, 5);
    h.move(32, 5);
    h.point(32, 5);
    EXPECT_EQ(h.step(), 0);
    EXPECT_TRUE(near(spline()->curve().node(4), C_point(30, 5)));
    // An inner knot is refused.
    h.point(10, 0);
    EXPECT_EQ(h.step(), 0);
    EXPECT_EQ(spline()->segmentCount(), 4);
}

TEST_F(Spline_commands, AddingAtTheFirstKnotPutsTheNewKnotInFront) {
    addSpline({C_point(0, 0), C_point(10, 0)});
    start(130);
    h.point(0, 0);
    EXPECT_EQ(h.step(), 1);
    h.point(-10, 0);
    h.move(-8, 0);
    h.point(-8, 0);
    const C_spline_curve& c = spline()->curve();
    ASSERT_EQ(c.segmentCount(), 2);
    EXPECT_TRUE(near(c.node(0), C_point(-10, 0)));
    EXPECT_TRUE(near(c.node(1), C_point(0, 0)));
}

TEST_F(Spline_commands, AKnotOfAClosedSplineIsNotAdded) {
    addSpline({C_point(0, 0), C_point(10, 0), C_point(5, 8)}, true);
    start(130);
    h.point(10, 0);
    EXPECT_EQ(h.step(), 0);
    EXPECT_EQ(spline()->segmentCount(), 3);
}

TEST_F(Spline_commands, DeletingKnotsDownToTheShortestSpline) {
    struct Case {
        bool closed;
        std::vector<C_point> nodes;
        int after;
    };
    const std::vector<Case> cases = {
        {false, {C_point(0, 0), C_point(10, 0), C_point(20, 0)}, 1},
        {false, {C_point(0, 0), C_point(10, 0)}, 1},
        {true, {C_point(0, 0), C_point(10, 0), C_point(5, 8)}, 2},
        {true, {C_point(0, 0), C_point(10, 0)}, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.nodes.size());
        h.manager().cancelAction();
        for (C_geometric* e : elements()) h.database().deleteElement(e);
        auto* s = new C_spline();
        for (const C_point& p : k.nodes) s->appendNode(p);
        if (k.closed) s->close();
        add(s);
        start(116);
        h.point(10, 0.1);
        EXPECT_EQ(spline()->segmentCount(), k.after);
    }
}

TEST_F(Spline_commands, SmoothingGivesChordTangents) {
    auto* s = new C_spline();
    for (const C_point& p : {C_point(0, 0), C_point(10, 0), C_point(20, 10)}) s->appendNode(p);
    add(s);
    ASSERT_TRUE(near(s->curve().outTangent(1), C_point(0, 0)));
    start(121);
    h.point(10, 0);
    const C_point t = s->curve().outTangent(1);
    EXPECT_GT(t.length(), 0.0);
    EXPECT_NEAR(t.x * 10 - t.y * 20, 0.0, 1e-9);
}

TEST_F(Spline_commands, APickBesideEverySplineIsRejected) {
    addSpline({C_point(0, 0), C_point(10, 0)});
    start(116);
    EXPECT_EQ(h.point(50, 50), -1);
    EXPECT_EQ(spline()->segmentCount(), 1);
}

} // namespace

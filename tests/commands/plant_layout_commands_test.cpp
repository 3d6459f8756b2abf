// tests/commands/plant_layout_commands_test.cpp - the plant-layout commands run as a user
// would: cross points at 1 to 4 spacings per arm, straight pipes with and without their axis,
// a pipe continued from a wall, bends from a direction point or a wall and with a typed angle,
// routes with bends and with sharp corners ended by a repeated point; and the pipe point
// input's mouse buttons, letter entry and bend-angle key.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "commands/framework/asm_data.h"
#include "commands/handlers/pipe_actions.h"
#include "core/message.h"
#include "elements/arc/arc.h"
#include "elements/base/element.h"
#include "elements/line/line.h"
#include "elements/pipe/pipe.h"
#include "geometry/arc_data.h"
#include "tests/commands/command_fixture.h"

namespace {

using namespace command_testing;
constexpr double pi = std::numbers::pi;

class Plant_layout : public Command_test {
protected:
    Plant_layout() {
        settings.setPipeNominalWidth(10.0);
        settings.setPipeBendFactor(1.5);
        settings.setCrossPointDistance(10.0);
        settings.setCrossPointAngle(0.0);
        program_pipe() = C_pipe();
    }
    ~Plant_layout() override {
        h.manager().cancelAction();
        program_pipe() = C_pipe();
    }
    // Starts a plant-layout command, leaving its questions as offered.
    void begin(int n) {
        h.messages().answerOffered();
        h.messages().answerOffered();
        start(n);
        h.messages().clear();
    }
    std::vector<CLINE*> lines() {
        std::vector<CLINE*> out;
        for (C_geometric* e : ofType(11)) out.push_back(static_cast<CLINE*>(e));
        return out;
    }
    std::vector<CARC*> arcs() {
        std::vector<CARC*> out;
        for (C_geometric* e : ofType(12)) out.push_back(static_cast<CARC*>(e));
        return out;
    }
    // Whether a line runs between the two points (either way).
    bool hasLine(C_point a, C_point b, double tolerance = 1e-6) {
        for (CLINE* l : lines()) {
            const C_segment& s = l->segment();
            if ((near(s.start, a, tolerance) && near(s.end, b, tolerance)) ||
                (near(s.start, b, tolerance) && near(s.end, a, tolerance)))
                return true;
        }
        return false;
    }
    int axisCount() {
        int n = 0;
        for (C_geometric* e : elements())
            if (auto* element = dynamic_cast<C_element*>(e); element && element->lineType() == 2) ++n;
        return n;
    }
};

// --- 131 ------------------------------------------------------------------------------------------

TEST_F(Plant_layout, CrossPointsCountEachArmFromTheFirstCross) {
    begin(131);
    h.point(0, 0);
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_TRUE(hasLine(C_point(-2.5, 0), C_point(2.5, 0)));
    EXPECT_TRUE(hasLine(C_point(0, -2.5), C_point(0, 2.5)));
    // Four clicks towards the right-hand arm: crosses at 1, 2, 3 and 4 spacings.
    for (int i = 1; i <= 4; ++i) h.point(200, 3);
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(hasLine(C_point(10.0 * i - 2.5, 0), C_point(10.0 * i + 2.5, 0))) << i;
    // Another arm starts counting from 1; the first arm keeps its count.
    h.point(1, 50);
    EXPECT_TRUE(hasLine(C_point(-2.5, 10), C_point(2.5, 10)));
    h.point(200, 0);
    EXPECT_TRUE(hasLine(C_point(47.5, 0), C_point(52.5, 0)));
    EXPECT_EQ(lines().size(), 14u);

    // A new start begins a new grid, turned by the angle asked (30 degrees), crosses at scale 1.
    settings.setScale(2.0);
    h.messages().answerNumber(30);
    h.messages().answerNumber(20);
    start(131);
    h.point(100, 100);
    h.point(200, 157);   // along the turned arm
    const C_point expected = C_point(100, 100) + C_point(std::cos(pi / 6), std::sin(pi / 6)) * 20.0;
    const C_point v = C_point(std::cos(pi / 6), std::sin(pi / 6)) * 2.5;
    EXPECT_TRUE(hasLine(expected - v, expected + v)) << "5 long at drawing scale 2 too";
    EXPECT_DOUBLE_EQ(settings.scale(), 2.0);
}

// The angle of the grid is offered in the user's angle unit and taken back from it.
TEST_F(Plant_layout, TheCrossAngleIsAskedInTheUsersUnit) {
    struct Case {
        int unit;
        double shown;
    } cases[] = {{360, 30.0}, {400, 100.0 / 3}};
    const int unit = settings.angleUnit();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        settings.setAngleUnit(c.unit);
        settings.setCrossPointAngle(pi / 6);
        h.clearLogs();
        h.messages().answerOffered();
        h.messages().answerOffered();
        start(131);
        std::vector<double> offered;
        for (const auto& e : h.messages().log())
            if (e.event == C_scripted_message_sink::T_event::ask_text && e.number == 624)
                offered.push_back(std::stod(e.offered.str()));
        ASSERT_EQ(offered.size(), 1u);
        EXPECT_NEAR(offered[0], c.shown, 0.005);   // shown to two places
        EXPECT_NEAR(settings.crossPointAngle(), pi / 6, 1e-4);
        h.manager().cancelAction();
    }
    settings.setAngleUnit(unit);
}

// --- 132 ------------------------------------------------------------------------------------------

TEST_F(Plant_layout, AStraightPipeIsTwoWallsAndItsAxis) {
    begin(132);
    h.point(0, 0);
    EXPECT_EQ(h.lastPrompt(), 628);
    h.move(50, 0);   // the preview follows; nothing is inserted
    EXPECT_TRUE(lines().empty());
    h.point(100, 0);
    EXPECT_EQ(h.step(), 0);
    EXPECT_EQ(lines().size(), 3u);
    EXPECT_TRUE(hasLine(C_point(0, 5), C_point(100, 5)));
    EXPECT_TRUE(hasLine(C_point(0, -5), C_point(100, -5)));
    EXPECT_TRUE(hasLine(C_point(0, 0), C_point(100, 0)));
    EXPECT_EQ(axisCount(), 1);

    // With the axis switch off, two walls only.
    program_pipe().setCentreLineSwitch("0");
    h.point(0, 50);
    h.point(0, 150);
    EXPECT_EQ(lines().size(), 5u);
    EXPECT_EQ(axisCount(), 1);

    // The same point twice: message 292, nothing drawn.
    h.point(10, 10);
    h.clearLogs();
    h.point(10, 10);
    EXPECT_EQ(h.boxes(), std::vector<int>{292});
    EXPECT_EQ(lines().size(), 5u);
}

TEST_F(Plant_layout, APipeStartedOnAWallContinuesStraight) {
    add(new CLINE(C_point(0, 0), C_point(50, 0)));   // a wall of an earlier pipe
    begin(132);
    h.catchButton(49, 1);   // near its end: caught with the element
    h.point(120, 37);       // the end click is off to the side
    // The new axis lies on the larger-y side of the wall at half the width, straight on.
    EXPECT_TRUE(hasLine(C_point(50, 5), C_point(120, 5)));
    EXPECT_TRUE(hasLine(C_point(50, 0), C_point(120, 0)));
    EXPECT_TRUE(hasLine(C_point(50, 10), C_point(120, 10)));

    // With the catch switch off the start is taken as caught, not continued.
    program_pipe().setSecondSwitch("0");
    h.catchButton(49, 1);
    h.point(50, 40);
    EXPECT_TRUE(hasLine(C_point(50, 0), C_point(50, 40))) << "the axis from the caught end";
}

// A pipe caught at the end of an arc of an earlier pipe goes on along the arc's tangent there.
TEST_F(Plant_layout, APipeStartedOnAnArcWallContinuesAlongItsTangent) {
    add(new CARC(C_arc_data(C_point(0, 0), 50, 0, pi / 2)));   // ends at (0, 50), heading -x
    begin(132);
    h.catchButton(1, 49.9);
    h.point(-70, 37);
    EXPECT_TRUE(hasLine(C_point(0, 55), C_point(-70, 55)));
    EXPECT_TRUE(hasLine(C_point(0, 50), C_point(-70, 50)));
    EXPECT_TRUE(hasLine(C_point(0, 60), C_point(-70, 60)));
}

// --- 133 ------------------------------------------------------------------------------------------

TEST_F(Plant_layout, ABendFromADirectionPointNeedsThreePoints) {
    begin(133);
    h.point(0, 0);
    EXPECT_EQ(h.step(), 1) << "a free start asks for the direction";
    h.point(10, 0);
    EXPECT_EQ(h.step(), 2);
    h.point(30, 30);
    EXPECT_EQ(h.step(), 0);
    auto a = arcs();
    ASSERT_EQ(a.size(), 3u);
    // The axis arc: radius 1.5 x 10 about the centre on the end's side, leaving (0, 0) along x.
    const CARC* axis = nullptr;
    for (CARC* arc : a)
        if (arc->lineType() == 2) axis = arc;
    ASSERT_NE(axis, nullptr);
    const C_arc_data& d = axis->arcData();
    EXPECT_TRUE(near(d.cp, C_point(0, 15)));
    EXPECT_DOUBLE_EQ(d.rad, 15.0);
    EXPECT_NEAR(d.span, std::atan2(15.0, 30.0) + pi / 2, 1e-9);
}

TEST_F(Plant_layout, ABendOnAWallNeedsTwoPointsAndATypedAngleTurnsOnce) {
    add(new CLINE(C_point(0, 0), C_point(50, 0)));
    begin(133);
    h.catchButton(49, 1);
    EXPECT_EQ(h.step(), 2) << "the wall gives the direction";
    // w with 90 degrees: the bend turns by exactly a quarter, towards the end point's side.
    h.messages().answerNumber(90);
    h.pressKey('w', 70, 40);
    EXPECT_EQ(h.step(), 0);
    const CARC* axis = nullptr;
    for (CARC* arc : arcs())
        if (arc->lineType() == 2) axis = arc;
    ASSERT_NE(axis, nullptr);
    EXPECT_NEAR(axis->arcData().span, pi / 2, 1e-12);
    EXPECT_TRUE(near(axis->arcData().cp, C_point(50, 20))) << "leaves the old pipe straight on";
    EXPECT_EQ(program_pipe().preparedSweep, 0.0);
    // The next bend computes its sweep again; a w left without a value places nothing.
    h.point(0, 100);
    h.point(10, 100);
    h.messages().answerCancel();
    EXPECT_EQ(h.pressKey('w', 30, 130), -1);
    EXPECT_EQ(arcs().size(), 3u);
    h.point(30, 130);
    for (CARC* arc : arcs())
        if (arc->lineType() == 2 && near(arc->arcData().cp, C_point(0, 115))) {
            EXPECT_NEAR(arc->arcData().span, std::atan2(15.0, 30.0) + pi / 2, 1e-9);
        }
    EXPECT_EQ(arcs().size(), 6u);
}

// A bend caught at the start of a wall leaves the wall backwards, away from the pipe it ends.
TEST_F(Plant_layout, ABendOnTheStartOfAWallLeavesItBackwards) {
    add(new CLINE(C_point(0, 0), C_point(50, 0)));
    begin(133);
    h.catchButton(1, 1);
    EXPECT_EQ(h.step(), 2);
    h.messages().answerNumber(90);
    h.pressKey('w', -70, 40);
    EXPECT_EQ(h.step(), 0);
    const CARC* axis = nullptr;
    for (CARC* arc : arcs())
        if (arc->lineType() == 2) axis = arc;
    ASSERT_NE(axis, nullptr);
    EXPECT_NEAR(std::fabs(axis->arcData().span), pi / 2, 1e-12);
    EXPECT_TRUE(near(axis->arcData().cp, C_point(0, 20)));
    // Both ends of the quarter: on the wall's end at (0, 5), and up at (-15, 20).
    for (const C_point& end : {axis->startPoint(), axis->endPoint()})
        EXPECT_TRUE(near(end, C_point(0, 5)) || near(end, C_point(-15, 20))) << end.x << " " << end.y;
}

// --- 135 and 136 ------------------------------------------------------------------------------------

TEST_F(Plant_layout, ARouteWithBendsEndsOnARepeatedPoint) {
    begin(135);
    h.point(0, 0);
    h.point(100, 0);
    EXPECT_EQ(h.step(), 2);
    h.move(100, 60);
    EXPECT_TRUE(lines().empty()) << "previews insert nothing";
    h.point(100, 100);
    EXPECT_EQ(h.step(), 2);
    // The leg up to the bend and the bend around the corner.
    EXPECT_TRUE(hasLine(C_point(0, 0), C_point(85, 0)));
    ASSERT_EQ(arcs().size(), 3u);
    // The same point again: the last leg is still drawn and the route ends.
    h.point(100, 100);
    EXPECT_EQ(h.step(), 0);
    EXPECT_TRUE(hasLine(C_point(100, 15), C_point(100, 100)));
    EXPECT_EQ(lines().size(), 6u);
    EXPECT_EQ(arcs().size(), 3u);
    // A new route starts from a new start point.
    h.point(0, 200);
    EXPECT_EQ(h.step(), 1);
}

TEST_F(Plant_layout, ARouteWithSharpCornersMeetsAtTheCorner) {
    begin(136);
    h.point(0, 0);
    h.point(100, 0);
    h.point(100, 100);
    h.point(100, 100);
    EXPECT_EQ(h.step(), 0);
    EXPECT_TRUE(arcs().empty());
    EXPECT_TRUE(hasLine(C_point(0, 0), C_point(100, 0)));
    EXPECT_TRUE(hasLine(C_point(100, 0), C_point(100, 5))) << "the axes meet in the corner";
    EXPECT_TRUE(hasLine(C_point(100, 5), C_point(100, 100))) << "the last leg from the mitre on";
    EXPECT_TRUE(hasLine(C_point(0, 5), C_point(95, 5))) << "the inner wall cut at the mitre";
}

// --- the pipe point input -----------------------------------------------------------------------------

class Pipe_probe : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point, std::int16_t code) override {
        points.push_back(*data->point(0));
        auto it = data->elementIterator();
        entries.clear();
        while (C_geometric* e = it->next()) entries.push_back(e);
        codes.push_back(code);
        return 0;
    }
    std::vector<C_point> points;
    std::vector<C_geometric*> entries;
    std::vector<std::int16_t> codes;
};

class Pipe_point_input : public Plant_layout {
protected:
    void probe() {
        action_ = new Pipe_probe;
        h.start(new C_asm(action_repeating, 1,
                          std::vector<C_asm_step*>{new C_asm_step(0, 0, new C_pipe_point_input, new C_echo, action_,
                                                                  new C_help, new C_message(627))}));
    }
    Pipe_probe* action_ = nullptr;
};

TEST_F(Pipe_point_input, LetterEntryWithClicksAndTypedValues) {
    probe();
    // X, a click for x = 30, then 20 typed for Y.
    EXPECT_EQ(h.pressKey('X'), -1);
    EXPECT_EQ(h.promptText(), "X: [ 0.000000 ]:");
    EXPECT_EQ(h.point(30, 7), -1);
    EXPECT_EQ(h.promptText(), "X= 30.00   Y: [ 0.000000 ]:");
    h.messages().answerText("20");
    h.pressKey('2');
    ASSERT_EQ(action_->points.size(), 1u);
    EXPECT_TRUE(near(action_->points.back(), C_point(30, 20)));
    EXPECT_EQ(action_->codes.back(), event_typed_value);
    ASSERT_EQ(action_->entries.size(), 1u);
    EXPECT_EQ(action_->entries[0], no_element_marker());

    // Relative: x 5 and y 5 from the reference point (10, 10).
    h.cancel();
    probe();
    typed_entry.refPoint = C_point(10, 10);
    h.pressKey('x');
    h.messages().answerText("5");
    h.pressKey('5');
    EXPECT_EQ(h.promptText(), "x=  5.00   y: [ 0.000000 ]:");
    h.messages().answerText("5");
    h.pressKey('5');
    EXPECT_TRUE(near(action_->points.back(), C_point(15, 15)));
    EXPECT_TRUE(near(typed_entry.refPoint, C_point(15, 15))) << "the accepted point is the new reference";

    // Any other key with nothing asked leaves no point.
    const std::size_t n = action_->points.size();
    EXPECT_EQ(h.pressKey('q'), -1);
    EXPECT_EQ(h.typedValue(1, 1), -1);
    EXPECT_EQ(action_->points.size(), n);
}

TEST_F(Pipe_point_input, MouseButtonsAndTheirEntries) {
    CLINE* wall = static_cast<CLINE*>(add(new CLINE(C_point(20, 20), C_point(60, 20))));
    probe();
    // The catching button with the catch switch on: the end point and the line.
    h.catchButton(59, 21);
    EXPECT_TRUE(near(action_->points.back(), C_point(60, 20)));
    EXPECT_EQ(action_->entries.back(), wall);
    // The right button: the nearest point, the no-element marker.
    h.rightButton(40, 22);
    EXPECT_TRUE(near(action_->points.back(), C_point(40, 20)));
    EXPECT_EQ(action_->entries.back(), no_element_marker());
    // The catch switch off, near the origin: the origin, with the marker.
    program_pipe().setSecondSwitch("0");
    h.catchButton(0.5, 0.5);
    EXPECT_TRUE(near(action_->points.back(), C_point(0, 0)));
    EXPECT_EQ(action_->entries.back(), no_element_marker());
    // Nothing there: message 56, rejected.
    h.clearLogs();
    settings.setOrigin(C_point(1000, 1000));
    EXPECT_EQ(h.catchButton(300, 300), -1);
    EXPECT_EQ(h.boxes(), std::vector<int>{56});
    // w: the angle in the angle unit, the cursor point, the marker.
    h.messages().answerNumber(100);
    settings.setAngleUnit(400);
    h.pressKey('w', 3, 4);
    EXPECT_NEAR(program_pipe().preparedSweep, pi / 2, 1e-12);
    EXPECT_TRUE(near(action_->points.back(), C_point(3, 4)));
    EXPECT_EQ(action_->entries.back(), no_element_marker());
}

}  // namespace

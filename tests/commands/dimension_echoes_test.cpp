// tests/commands/dimension_echoes_test.cpp - the previews of the dimension commands: every step
// whose echo is not the base draws at the cursor and keeps the command where it stands; and the
// handlers of the linear and angle dimensions that the origin and dimension commands put into
// their steps (the linear dimension between two points, the angle over an arc or two lines).
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <typeinfo>
#include <vector>

#include "commands/catalogue/catalogue.h"
#include "commands/handlers/common_actions.h"
#include "commands/handlers/dimension_actions.h"
#include "commands/handlers/dimension_edit_actions.h"
#include "commands/handlers/pick_inputs.h"
#include "commands/handlers/point_wrappers.h"
#include "core/message.h"
#include "elements/arc/arc.h"
#include "elements/line/line.h"
#include "tests/commands/dimension_fixture.h"

namespace {

using namespace command_testing;

bool base_echo(const C_echo* e) {
    return typeid(*e) == typeid(C_echo);
}

class Dimension_echoes : public Dimension_test {};

// Each command is driven through its steps; before every event the cursor moves, and a step with
// a preview must draw it without leaving its step.
TEST_F(Dimension_echoes, EveryPreviewDrawsAtTheCursor) {
    struct Run {
        int command;
        std::vector<Event> events;
    };
    add(new CARC(C_point(200, 0), 10.0));
    add(new CLINE(C_point(300, 0), C_point(340, 0)));
    add(new CLINE(C_point(300, 0), C_point(300, 40)));
    CDIMENSION* d = linear(C_point(0, -100), C_point(40, -100), C_point(20, -90));
    const C_point on = on_line(*d);
    settings.setFullCircleMode(0);
    const std::vector<Run> runs = {
        {57, {click(0, 0), click(0.5, 0), click(0.25, 5), click(10, 8), click(1, 0), click(12, 9)}},
        {58, {click(0, 50), click(50, 50), click(25, 60), click(80, 50)}},
        {56, {click(0, 0), click(30, 40)}},
        {96, {click(0, 0), click(20, 0), click(10, 5), click(10, 8)}},
        {97, {click(0, 0), click(20, 0), click(10, 5), click(10, 8)}},
        {40, {pick(200, 10), click(220, 5), click(225, 12)}},
        {104, {pick(320, 0), pick(300, 20), click(307, 7), click(308, 8)}},
        {287, {click(0, 0), click(10, 0), click(0, 10), click(7, 7), click(-10, 0)}},
        {290, {click(5, 5), click(15, 25)}},
        {88, {pick(on.x, on.y), click(20, -80)}},
        {115, {pick(on.x, on.y), click(30, -70)}},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.command);
        h.cancel();
        start(r.command);
        for (const Event& e : r.events) {
            const int step = h.step();
            h.display().clearLog();
            h.move(e.at.x + 1.0, e.at.y + 2.0);
            EXPECT_EQ(h.step(), step);
            const C_asm_step* s = h.command()->step(step);
            if (!base_echo(s->echo)) {
                EXPECT_FALSE(h.display().lines().empty()) << "step " << step;
            }
            h.event(e);
        }
        EXPECT_EQ(h.command()->data().faults(), 0) << "a handler read below the point stack";
    }
}

TEST_F(Dimension_echoes, LinearDimensionKeepsTheStyleFormAndChecksItsPoints) {
    h.start(make_command(41));   // the point dimension
    h.point(0, 0);
    h.point(30, 40);
    h.move(15, 30);
    h.point(15, 30);
    ASSERT_EQ(dimensions().size(), 1u);
    EXPECT_EQ(dimensions()[0]->params().hv, 0);   // unlike a chain, no aligned form is forced
    EXPECT_NEAR(dimensions()[0]->measure(0), 50.0, 1e-9);

    // A typed length pending at the second point is dropped with message 1029.
    h.point(0, 100);
    h.command()->data().setValue(1.0);
    h.point(20, 100);
    const std::vector<int> boxes = h.boxes();
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), 1029), boxes.end());
    EXPECT_EQ(h.step(), 2);

    // The arc-length style: message 647 and back to the first point.
    h.cancel();
    settings.dimensionStyle().hv = 0x10;
    h.point(0, 200);
    h.point(20, 200);
    EXPECT_EQ(h.boxes().back(), 647);
    EXPECT_EQ(h.step(), 0);
}

TEST_F(Dimension_echoes, AngleOverAnArcNeedsNoSecondLine) {
    CARC* arc = static_cast<CARC*>(add(new CARC(C_point(0, 0), C_point(10, 0), C_point(0, 10))));
    h.start(make_command(54));   // the element dimension
    h.rightButton(7.0710678, 7.0710678);
    EXPECT_EQ(h.step(), 3);
    h.move(9, 9);
    EXPECT_FALSE(h.display().lines().empty());
    h.point(9, 9);
    ASSERT_EQ(dimensions().size(), 1u);
    EXPECT_EQ(dimensions()[0]->kind(), dim_kind_angle);
    EXPECT_NEAR(dimensions()[0]->measure(0), std::acos(0.0), 1e-9);
    EXPECT_EQ(linked_partner(*dimensions()[0], -1), arc);
}

TEST_F(Dimension_echoes, AngleTextOnTheVertexIsRefused) {
    add(new CLINE(C_point(0, 0), C_point(20, 0)));
    add(new CLINE(C_point(0, 0), C_point(0, 20)));
    h.start(make_command(54));   // the element dimension
    h.rightButton(10, 0);
    h.rightButton(0, 10);
    h.point(7, 7);
    h.event(snap(0, 0));   // the text point caught on the corner itself
    EXPECT_EQ(h.boxes().back(), 843);
    EXPECT_TRUE(dimensions().empty());
    EXPECT_EQ(h.step(), 0);
}

}  // namespace

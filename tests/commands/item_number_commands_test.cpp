// tests/commands/item_number_commands_test.cpp - item numbers, balloons and coordinate points
// driven from their start: consecutive numbers, the negative number of an anchor caught on a
// circle, the echo that shows the next number, balloons associated with the group at their
// anchor, unattached balloons, coordinate points placed and deleted.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "commands/handlers/item_number_actions.h"
#include "elements/arc/arc.h"
#include "elements/group/group.h"
#include "elements/hatch/hatch.h"
#include "elements/line/line.h"
#include "elements/point/coordpoint.h"
#include "elements/text/balloon.h"
#include "elements/text/posnumber.h"
#include "tests/commands/command_fixture.h"

namespace {

using namespace command_testing;

class Item_number_commands : public Command_test {
protected:
    Item_number_commands() {
        reset_item_numbers();
        next_balloon_number = 1;
        balloon_number_step = 1;
    }
    ~Item_number_commands() override {
        h.manager().cancelAction();
        reset_item_numbers();
        next_balloon_number = 1;
        balloon_number_step = 1;
    }
    std::vector<CPOSNUMBER*> items() {
        std::vector<CPOSNUMBER*> out;
        for (C_geometric* e : ofType(22)) out.push_back(static_cast<CPOSNUMBER*>(e));
        return out;
    }
    std::vector<CBALLOON*> balloons() {
        std::vector<CBALLOON*> out;
        for (C_geometric* e : ofType(35)) out.push_back(static_cast<CBALLOON*>(e));
        return out;
    }
};

TEST_F(Item_number_commands, ItemNumbersCountUpOneAfterAnother) {
    start(114);
    h.run({click(0, 0), click(20, 10), click(5, 5), click(30, 20)});
    EXPECT_EQ(h.step(), 0);
    const auto placed = items();
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0]->number(), 1);
    EXPECT_EQ(placed[1]->number(), 2);
    EXPECT_EQ(placed[0]->referenceNumber(), coord_table_number);
    EXPECT_TRUE(near(placed[0]->leader().start, C_point(0, 0)));
    EXPECT_EQ(next_item_number, 3);
}

TEST_F(Item_number_commands, AnAnchorOnACircleGivesTheNegativeNumberByTheButton) {
    add(new CARC(C_point(0, 0), 10.0));
    struct Case {
        std::int16_t code;
        int number;
    };
    // The catching and the right button look for the element; the other button does not.
    const Case cases[] = {{1003, -1}, {1001, -2}, {1002, 3}};
    start(114);
    for (const Case& k : cases) {
        h.event(k.code, C_point(10, 0));
        h.point(30, 30);
        ASSERT_FALSE(items().empty());
        EXPECT_EQ(items().back()->number(), k.number) << k.code;
    }
}

TEST_F(Item_number_commands, TheEchoShowsTheNumberTheNextOneGets) {
    next_item_number = 7;
    start(114);
    h.point(0, 0);
    h.clearLogs();
    h.move(20, 20);
    EXPECT_GT(h.display().count("drawText"), 0);
    EXPECT_EQ(next_item_number, 7);   // the echo does not count
    h.point(20, 20);
    EXPECT_EQ(items().back()->number(), 7);
}

TEST_F(Item_number_commands, BalloonsTakeTheHatchAtTheirAnchorFirst) {
    C_tslist<C_geometric> boundary;
    const C_point c[4] = {C_point(0, 0), C_point(10, 0), C_point(10, 10), C_point(0, 10)};
    for (int i = 0; i < 4; ++i) boundary.append(new CLINE(c[i], c[(i + 1) % 4]));
    auto* hatch = new CHATCH(boundary);
    boundary.clear();
    add(hatch);
    add(new CLINE(C_point(0, 0.2), C_point(10, 0.2)));   // nearer to the anchor than the hatch
    balloon_number_step = 5;
    start(289);
    h.run({snap(5, 0.15), click(30, 30)});
    ASSERT_EQ(balloons().size(), 1u);
    EXPECT_EQ(balloons()[0]->target(), hatch);
    EXPECT_EQ(balloons()[0]->number(), 1);
    EXPECT_EQ(next_balloon_number, 6);
    // Anchored on nothing: no target.
    h.run({click(100, 100), click(120, 120)});
    ASSERT_EQ(balloons().size(), 2u);
    EXPECT_EQ(balloons()[1]->target(), nullptr);
    EXPECT_EQ(balloons()[1]->number(), 6);
}

TEST_F(Item_number_commands, ABalloonCaughtOnALineIsLinkedToIt) {
    C_geometric* line = add(new CLINE(C_point(0, 0), C_point(10, 0)));
    start(289);
    h.run({pick(5, 0), click(30, 30)});
    ASSERT_EQ(balloons().size(), 1u);
    EXPECT_EQ(balloons()[0]->target(), line);
}

TEST_F(Item_number_commands, CoordinatePointsArePlacedOnceAndDeleted) {
    add(new CLINE(C_point(0, 0), C_point(10, 0)));
    start(2);   // a line command to come back to
    h.start(make_command(277));
    EXPECT_NE(h.suspended(), nullptr);
    h.point(400, 400);
    const auto points = ofType(33);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(static_cast<CCOORDPOINT*>(points[0])->number(), coord_table_number);
    EXPECT_EQ(h.suspended(), nullptr);   // the line command runs again
    start(279);
    EXPECT_EQ(h.point(5, 0), -1);   // a line is not picked
    h.point(400, 400);
    EXPECT_TRUE(ofType(33).empty());
    EXPECT_EQ(ofType(11).size(), 1u);
}

} // namespace

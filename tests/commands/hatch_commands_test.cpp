// tests/commands/hatch_commands_test.cpp - the hatch commands driven from their start: a hatch
// deleted (also out of the selection), dissolved into its members after a yes and kept after a
// no, and the pattern element of the pattern hatch chosen twice.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "commands/handlers/hatch_actions.h"
#include "elements/hatch/hatch.h"
#include "elements/line/line.h"
#include "tests/commands/command_fixture.h"

namespace {

using namespace command_testing;

class Hatch_commands : public Command_test {
protected:
    ~Hatch_commands() override {
        h.manager().cancelAction();
        delete hatch_pattern_element;
        hatch_pattern_element = nullptr;
    }
    CHATCH* addSquareHatch() {
        C_tslist<C_geometric> boundary;
        const C_point c[4] = {C_point(0, 0), C_point(10, 0), C_point(10, 10), C_point(0, 10)};
        for (int i = 0; i < 4; ++i) boundary.append(new CLINE(c[i], c[(i + 1) % 4]));
        auto* hatch = new CHATCH(boundary);
        boundary.clear();
        add(hatch);
        return hatch;
    }
};

TEST_F(Hatch_commands, DeletingAHatchTakesItOutOfTheSelection) {
    CHATCH* hatch = addSquareHatch();
    h.database().select(hatch);
    start(83);
    EXPECT_EQ(h.point(5, 0), 0);
    EXPECT_TRUE(ofType(18).empty());
    EXPECT_TRUE(h.selection().isEmpty());
    EXPECT_EQ(h.step(), 0);
}

TEST_F(Hatch_commands, DissolvingGivesTheMembersBackOnlyAfterYes) {
    addSquareHatch();
    h.messages().answerYesNo(false);
    start(158);
    h.point(5, 0);
    EXPECT_EQ(ofType(18).size(), 1u);
    EXPECT_TRUE(ofType(11).empty());
    h.messages().answerYesNo(true);
    start(158);
    h.point(5, 0);
    EXPECT_TRUE(ofType(18).empty());
    EXPECT_EQ(ofType(11).size(), 4u);
    EXPECT_EQ(h.database().insertSlot(h.database().insertIndex()) == nullptr ||
                  h.database().insertSlot(h.database().insertIndex())->getType() != 18,
              true);
}

TEST_F(Hatch_commands, ThePatternElementIsACopyOfTheLastChoice) {
    C_geometric* first = add(new CLINE(C_point(0, 0), C_point(10, 0)));
    C_geometric* second = add(new CLINE(C_point(0, 50), C_point(20, 50)));
    start(150);
    h.point(5, 0);
    ASSERT_NE(hatch_pattern_element, nullptr);
    EXPECT_NE(hatch_pattern_element, first);
    start(150);
    h.point(5, 50);
    ASSERT_NE(hatch_pattern_element, nullptr);
    EXPECT_NE(hatch_pattern_element, second);
    EXPECT_NEAR(hatch_pattern_element->getLength(), 20.0, 1e-9);
    EXPECT_EQ(ofType(11).size(), 2u);   // the drawing keeps its elements
}

} // namespace

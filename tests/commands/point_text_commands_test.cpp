// tests/commands/point_text_commands_test.cpp - the parallel, point, text and placeholder
// commands driven from their start: parallels at a distance and through points (the distance
// question and what the setting keeps), points, texts, the file-name position as a one-shot
// command inside a line, the point-taking placeholders, the retired numbers and the numbers
// that start nothing.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/segment.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "elements/point/marker.h"
#include "elements/spline/spline.h"
#include "elements/text/text.h"
#include "tests/commands/command_fixture.h"

namespace {

using namespace command_testing;

C_segment segment_of(C_geometric* e) {
    return *static_cast<C_segment*>(e->getDataPoi());
}

class Point_text_commands : public Command_test {};

TEST_F(Point_text_commands, ParallelAtTheAskedDistanceOnTheCursorsSide) {
    add(new CLINE(C_point(0, 0), C_point(10, 0)));
    h.messages().answerNumber(5);
    start(70);
    EXPECT_DOUBLE_EQ(settings.offsetDistance(), 5.0);
    h.point(5, 1);
    h.point(5, -1);
    const auto lines = ofType(11);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NEAR(segment_of(lines[1]).start.y, 5.0, 1e-9);
    EXPECT_NEAR(segment_of(lines[2]).start.y, -5.0, 1e-9);
}

TEST_F(Point_text_commands, ADistanceNotAboveZeroIsRefusedAndTheOldOneKept) {
    settings.setOffsetDistance(7.0);
    h.messages().answerNumber(-2);
    start(70);
    EXPECT_EQ(h.boxes(), std::vector<int>{211});
    EXPECT_DOUBLE_EQ(settings.offsetDistance(), 7.0);
}

TEST_F(Point_text_commands, AParallelThroughEachPointAndTheDistanceUnchanged) {
    add(new CLINE(C_point(0, 0), C_point(10, 0)));
    start(262);
    h.point(5, 0.5);
    EXPECT_EQ(h.step(), 1);
    h.point(3, 3);
    h.point(4, 7);
    EXPECT_EQ(h.step(), 1);
    const auto lines = ofType(11);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NEAR(segment_of(lines[1]).start.y, 3.0, 1e-9);
    EXPECT_NEAR(segment_of(lines[2]).start.y, 7.0, 1e-9);
    EXPECT_DOUBLE_EQ(settings.offsetDistance(), 10.0);
}

TEST_F(Point_text_commands, SplinesAndPointsOnTheElementGiveNoOffset) {
    auto* spline = new C_spline();
    spline->appendNode(C_point(0, 50));
    spline->appendNode(C_point(10, 55));
    spline->appendNode(C_point(20, 50));
    add(spline);
    add(new CLINE(C_point(0, 0), C_point(10, 0)));
    h.messages().answerOffered();
    start(70);
    h.point(10, 54);
    EXPECT_EQ(h.boxes().back(), 289);
    h.point(5, 0);   // on the line: no side to offset to
    EXPECT_EQ(h.boxes().back(), 289);
    EXPECT_EQ(ofType(11).size(), 1u);
}

TEST_F(Point_text_commands, PointAndText) {
    start(10);
    h.point(3, 4);
    ASSERT_EQ(ofType(8).size(), 1u);
    EXPECT_TRUE(near(static_cast<CMARKER*>(ofType(8)[0])->position(), C_point(3, 4)));
    settings.textStyle().text = "AB";
    settings.textStyle().countLines();
    start(23);
    EXPECT_EQ(h.lastPrompt(), 72);
    h.clearLogs();
    h.move(20, 20);
    EXPECT_EQ(h.display().count("moveTo"), 1);   // the frame of the text at the cursor
    EXPECT_EQ(h.display().count("lineTo"), 4);
    h.point(20, 20);
    EXPECT_EQ(ofType(14).size(), 1u);
}

// No empty, invisible text is placed: an empty current text is asked for first; without an
// answer nothing is placed and a message says so.
TEST_F(Point_text_commands, AnEmptyTextIsAskedForAndNeverPlaced) {
    settings.textStyle().text = "";
    settings.textStyle().countLines();
    start(23);
    h.messages().answerCancel();
    h.point(20, 20);
    EXPECT_TRUE(ofType(14).empty());
    EXPECT_EQ(h.messages().boxNumbers(), std::vector<int>{1458});
    h.messages().answerText("");
    h.point(20, 20);
    EXPECT_TRUE(ofType(14).empty());
    h.messages().answerText("Welle");
    h.point(30, 20);
    ASSERT_EQ(ofType(14).size(), 1u);
    EXPECT_STREQ(static_cast<CTEXT*>(ofType(14)[0])->textData().text.text(), "Welle\n");
    // The answer became the current text: the next point places it without a question.
    h.point(40, 20);
    EXPECT_EQ(ofType(14).size(), 2u);
    EXPECT_EQ(h.messages().pendingAnswers(), 0u);
}

TEST_F(Point_text_commands, TheFileNamePositionInsideARunningLine) {
    settings.setDefaultTextLayer(12);
    start(2);
    h.point(0, 0);
    start(294);
    EXPECT_EQ(h.suspended() != nullptr, true);
    h.point(5, 5);
    ASSERT_EQ(ofType(8).size(), 1u);
    EXPECT_STREQ(static_cast<CMARKER*>(ofType(8)[0])->nameText().text(), "pos_filename");
    EXPECT_EQ(ofType(8)[0]->getLayer(), 12);
    EXPECT_EQ(h.step(), 1);   // the line goes on where it was
    h.point(10, 0);
    ASSERT_EQ(ofType(11).size(), 1u);
    EXPECT_TRUE(near(segment_of(ofType(11)[0]).end, C_point(0, 0)));
}

TEST_F(Point_text_commands, TwoPointPromptNeverShowsItsLastSteps) {
    start(10);
    start(271);
    h.point(1, 1);
    EXPECT_EQ(h.lastPrompt(), 1087);
    h.point(2, 2);
    for (int n : h.prompts()) {
        EXPECT_NE(n, 1088);
        EXPECT_NE(n, 1089);
    }
    EXPECT_EQ(h.suspended(), nullptr);
    EXPECT_EQ(h.lastPrompt(), 18);   // the point command goes on
    EXPECT_TRUE(elements().empty());
}

TEST_F(Point_text_commands, PickGroupAndPointsChangesNothing) {
    auto* group = new C_group();
    (new CLINE(C_point(0, 0), C_point(10, 0)))->link(*group);
    add(group);
    h.database().setGroupsOpen(0);   // groups are picked whole
    start(270);
    EXPECT_EQ(h.point(5, 0), 1);
    h.point(20, 20);
    h.point(30, 30);
    EXPECT_EQ(h.step(), 0);
    EXPECT_EQ(elements().size(), 1u);
}

// A point question names the keyboard's way to the point beside the buttons: Return at the
// cursor and the letters of the typed coordinates; a step that picks no point does not.
TEST_F(Point_text_commands, APointQuestionNamesReturnAndTheTypedCoordinates) {
    start(2);
    const std::string prompt = h.promptText();
    for (const char* word : {"Links: fangen", "Mitte: frei", "Return", "x y X Y l w"})
        EXPECT_NE(prompt.find(word), std::string::npos) << prompt;
    EXPECT_EQ(prompt.rfind(C_message(1).text(), 0), 0u) << prompt;
    // The whole of it fits the prompt line (100 characters).
    EXPECT_LE(prompt.size(), 100u) << prompt;
}

TEST_F(Point_text_commands, RetiredNumbersShowTheirTextAndTakePoints) {
    start(123);
    EXPECT_EQ(h.promptText(), command_testing::prompt_with_buttons("function no longer supported"));
    EXPECT_EQ(h.point(1, 1), 0);
    EXPECT_EQ(h.step(), 0);
    EXPECT_TRUE(elements().empty());
}

TEST_F(Point_text_commands, NumbersWithoutACommandLeaveTheCurrentOneRunning) {
    for (int n : {153, 155, 156, 157}) {
        start(2);
        h.point(0, 0);
        h.clearLogs();
        C_asm* running = h.command();
        start(n);
        EXPECT_EQ(h.boxes(), std::vector<int>{699}) << n;
        EXPECT_EQ(h.command(), running);
        EXPECT_EQ(h.step(), 1);
    }
}

TEST_F(Point_text_commands, OneShotPlaceholdersReturnAfterAPoint) {
    for (int n : {196, 198, 200}) {
        start(10);
        start(n);
        EXPECT_NE(h.suspended(), nullptr) << n;
        h.point(7, 7);
        EXPECT_EQ(h.suspended(), nullptr) << n;
        EXPECT_EQ(h.lastPrompt(), 18) << n;
        EXPECT_TRUE(near(typed_entry.refPoint, C_point(7, 7)));
    }
    EXPECT_TRUE(elements().empty());
}

TEST_F(Point_text_commands, OldGroupsAreNeverFound) {
    add(new CLINE(C_point(0, 0), C_point(10, 0)));
    start(154);
    EXPECT_EQ(h.lastPrompt(), 689);
    EXPECT_EQ(h.point(5, 0), -1);
    start(201);
    h.point(1, 1);
    EXPECT_EQ(h.step(), 1);
    EXPECT_EQ(h.point(5, 0), -1);
    EXPECT_EQ(h.lastPrompt(), 689);
}

TEST_F(Point_text_commands, TheDragPointShowsNoEcho) {
    start(198);
    h.clearLogs();
    h.move(3, 3);
    h.move(4, 4);
    EXPECT_TRUE(h.display().lines().empty());
}

}  // namespace

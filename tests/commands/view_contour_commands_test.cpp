// tests/commands/view_contour_commands_test.cpp - the view, contour, group, origin, output and
// group-order commands driven from their start to their result: zoom windows in any corner
// order, pan at the same scale, the view ring stepping back, the drawing extent, sub-screen
// refusals and minimum sizes, the outside program waiting for its position, contours as
// selections (the window kept after each contour), groups entered and deleted, the origin, the
// angles from elements, the argument prompt, the drawing order and fill colours of planes, and
// plots that are not available.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "commands/framework/asm_data.h"
#include "commands/handlers/common_actions.h"
#include "commands/handlers/contour_actions.h"
#include "commands/handlers/plane_actions.h"
#include "commands/handlers/view_actions.h"
#include "display/display.h"
#include "core/process.h"
#include "core/screen_colours.h"
#include "commands/handlers/pick_inputs.h"
#include "elements/group/group.h"
#include "elements/hatch/plane.h"
#include "elements/line/line.h"
#include "tests/commands/command_fixture.h"

namespace {

using namespace command_testing;

constexpr double pi = 3.141592653589793;

bool same_box(const C_box& a, const C_box& b, double tolerance = 1e-6) {
    return near(a.min, b.min, tolerance) && near(a.max, b.max, tolerance);
}

class View_contour_commands : public Command_test {
protected:
    ~View_contour_commands() override { release_contour_pieces(); }
    // A closed square of four lines with its lower left corner at (x, y).
    void square(double x, double y, double side) {
        add(new CLINE(C_point(x, y), C_point(x + side, y)));
        add(new CLINE(C_point(x + side, y), C_point(x + side, y + side)));
        add(new CLINE(C_point(x + side, y + side), C_point(x, y + side)));
        add(new CLINE(C_point(x, y + side), C_point(x, y)));
    }
    C_display& main() { return h.display(); }
};

TEST_F(View_contour_commands, ZoomWindowGivesTheSameViewForEveryCornerOrder) {
    main().resetView(C_box(0, 0, 1000, 1000));
    start(12);
    h.point(100, 100);
    h.point(300, 300);
    const C_box first = main().viewBox();
    EXPECT_TRUE(first.containsPoint(C_point(100, 100)) && first.containsPoint(C_point(300, 300)));
    main().resetView(C_box(0, 0, 1000, 1000));
    start(12);
    h.point(300, 100);
    h.point(100, 300);
    EXPECT_TRUE(same_box(main().viewBox(), first));
}

TEST_F(View_contour_commands, PanKeepsTheScaleAndCentresTheClick) {
    main().resetView(C_box(0, 0, 200, 200));
    const C_box before = main().viewBox();
    start(100);
    h.point(300, 50);
    const C_box after = main().viewBox();
    EXPECT_NEAR(after.max.x - after.min.x, before.max.x - before.min.x, 1e-6);
    EXPECT_NEAR((after.min.x + after.max.x) / 2, 300, 1e-6);
    EXPECT_NEAR((after.min.y + after.max.y) / 2, 50, 1e-6);
}

TEST_F(View_contour_commands, TheViewRingStepsBackAndTheWholeAreaEmptiesIt) {
    main().resetView(C_box(0, 0, 420, 297));
    const C_box whole = main().viewBox();
    start(12);
    h.point(0, 0);
    h.point(100, 100);
    const C_box zoomed = main().viewBox();
    start(12);
    h.point(10, 10);
    h.point(20, 20);
    EXPECT_EQ(make_command(78), nullptr);   // without sub-screens: at once, no command
    EXPECT_TRUE(same_box(main().viewBox(), zoomed));
    EXPECT_EQ(make_command(78), nullptr);
    EXPECT_TRUE(same_box(main().viewBox(), whole));
    EXPECT_EQ(make_command(79), nullptr);
    EXPECT_TRUE(same_box(main().viewBox(), whole));
    EXPECT_EQ(make_command(78), nullptr);   // an emptied ring changes nothing
    EXPECT_TRUE(same_box(main().viewBox(), whole));
}

// Command 79 goes to the whole area at once from any depth of the ring, and leaves nothing to
// step back to.
TEST_F(View_contour_commands, TheWholeAreaComesAtOnceFromAnyDepth) {
    for (int zooms : {1, 2, 3}) {
        SCOPED_TRACE(zooms);
        main().resetView(C_box(0, 0, 420, 297));
        const C_box whole = main().viewBox();
        for (int i = 0; i < zooms; ++i) {
            start(12);
            h.point(10 * i, 10 * i);
            h.point(10 * i + 100.0 / (i + 1), 10 * i + 100.0 / (i + 1));
        }
        ASSERT_FALSE(same_box(main().viewBox(), whole));
        EXPECT_EQ(make_command(79), nullptr);
        EXPECT_TRUE(same_box(main().viewBox(), whole));
        EXPECT_EQ(make_command(78), nullptr);
        EXPECT_TRUE(same_box(main().viewBox(), whole));
    }
}

TEST_F(View_contour_commands, DrawingExtentAndTrueSize) {
    square(0, 0, 100);
    main().resetView(C_box(0, 0, 1000, 1000));
    start(205);
    h.point(1, 1);
    const C_box v = main().viewBox();
    EXPECT_TRUE(v.containsPoint(C_point(-9, -9)) && v.containsPoint(C_point(109, 109)));
    EXPECT_FALSE(v.containsPoint(C_point(-200, 50)) && v.containsPoint(C_point(300, 50)));

    settings.setScale(2.0);
    const C_box t = true_size_box(C_box(0, 0, 420, 297));
    EXPECT_NEAR(t.max.x - t.min.x, 420 / (2.0 * settings.zoomFactor()), 1e-9);
    EXPECT_NEAR((t.min.x + t.max.x) / 2, 210, 1e-9);
    EXPECT_TRUE(same_box(true_size_box(C_box(0, 0, 0, 0)), C_box(0, 0, 0, 0)));
}

struct Recording_host : C_view_host {
    C_box rect, region;
    int opened = 0;
    C_string display, position;
    int sameScreen = -1;
    void openSubscreen(const C_box& r, const C_box& g) override {
        rect = r;
        region = g;
        ++opened;
    }
    void pixelSize(int& w, int& h) override { w = h = 1000; }
    void startProgramAt(const char* d, const char* p, int s) override {
        display = d;
        position = p;
        sameScreen = s;
    }
};

TEST_F(View_contour_commands, SubscreensRefuseTinyRegionsAndKeepTheirMinimumSize) {
    Recording_host host;
    view_host = &host;
    start(32);
    h.point(0, 0);
    h.point(0.1, 0.1);   // 10000 pixels per unit
    h.event(1002, C_point(10, 100));
    h.event(1002, C_point(20, 90));
    EXPECT_EQ(host.opened, 0);
    ASSERT_FALSE(h.boxes().empty());
    EXPECT_EQ(h.boxes().back(), 562);

    start(32);
    h.point(0, 0);
    h.point(100, 100);
    h.event(1002, C_point(10, 100));
    h.event(1002, C_point(5, 120));   // left of and above the first corner
    ASSERT_EQ(host.opened, 1);
    EXPECT_TRUE(same_box(host.region, C_box(0, 0, 100, 100)));
    EXPECT_TRUE(same_box(host.rect, C_box(10, 50, 60, 100)));
    view_host = nullptr;
}

TEST_F(View_contour_commands, ProgramWindowPositionsAboveTenThousandChooseTheOtherScreen) {
    Recording_host host;
    view_host = &host;
    start(62);
    h.event(1002, C_point(10250.7, 30.2));
    EXPECT_STREQ(host.position.text(), "+250+30");
    EXPECT_EQ(host.sameScreen, 0);
    start(62);
    h.event(1002, C_point(40, 10060));
    EXPECT_STREQ(host.position.text(), "+40+60");
    EXPECT_EQ(host.sameScreen, 1);
    view_host = nullptr;
}

// The outside program that waits for its window position starts there after the click.
TEST_F(View_contour_commands, TheProgramWaitingForItsPositionStartsThere) {
    C_tool_starter& starter = tool_starter();
    const C_tool_starter::Hooks kept = starter.hooks;
    std::vector<std::string> launched;
    int commandStarted = 0;
    starter.hooks.windowPlacement = [] { return 3; };
    starter.hooks.startCommand = [&](int n, const char*) {
        commandStarted = n;
        return 0;
    };
    starter.hooks.launch = [&](const std::vector<std::string>& words, bool, int) {
        launched = words;
        return 0;
    };
    starter.execute(14, "xclock %POS% 80x24+0+0");
    EXPECT_EQ(commandStarted, 62);
    EXPECT_TRUE(launched.empty());
    start(62);
    h.event(1002, C_point(250.7, 30.2));
    EXPECT_EQ(launched, (std::vector<std::string>{"xclock", "-geometry", "80x24+250+30"}));
    starter.hooks = kept;
    starter.words.clear();
    starter.placeholderIndex = -1;
}

TEST_F(View_contour_commands, WindowContourKeepsItsWindowAfterEachContour) {
    square(0, 0, 10);
    square(20, 0, 10);
    start(169);
    h.point(-5, -5);
    h.point(40, 15);
    EXPECT_EQ(h.step(), 2);
    h.point(5, 5);
    EXPECT_EQ(h.selection().count(), 4);
    EXPECT_EQ(h.step(), 2);
    EXPECT_EQ(h.command()->data().pointCount(), 2);
    h.point(25, 5);   // the same window, no new corners
    EXPECT_EQ(h.selection().count(), 8);
    EXPECT_EQ(static_cast<int>(elements().size()), 8);   // the drawing keeps only its own lines
}

TEST_F(View_contour_commands, ContourSelectionStartsEmptyAndGroupsOnRequest) {
    square(0, 0, 10);
    C_geometric* extra = add(new CLINE(C_point(50, 50), C_point(60, 60)));
    h.database().select(extra);
    start(43);
    EXPECT_EQ(h.selection().count(), 0);   // the constructor emptied it
    h.rightButton(5, 0);
    EXPECT_EQ(h.selection().count(), 4);
    start(247);
    EXPECT_EQ(h.selection().count(), 0);
    h.rightButton(10, 5);
    ASSERT_EQ(ofType(15).size(), 1u);
    C_string name;
    ofType(15)[0]->getName(name);
    EXPECT_STREQ(name.text(), "3D_GROUP");
}

// Groups are picked whole at their edge whether the drawing's groups are open for picking
// their members or not; a click that hits no group says so.
TEST_F(View_contour_commands, GroupsAreEnteredDeletedAndDissolvedAfterTheQuestion) {
    for (bool open : {false, true}) {
        SCOPED_TRACE(open ? "groups open" : "groups closed");
        for (C_geometric* g : ofType(15)) h.database().deleteElement(g);
        for (C_geometric* l : ofType(11)) h.database().deleteElement(l);
        h.database().resetHotGroup();
        auto make = [&](double y) {
            C_tslist<C_geometric> members;
            members.append(new CLINE(C_point(0, y), C_point(10, y)));
            members.append(new CLINE(C_point(10, y), C_point(10, y + 5)));
            auto* group = new C_group(members);
            members.clear();
            group->setDisplayFlag(true);   // as a group read from a drawing
            add(group);
            return group;
        };
        C_group* group = make(0);
        if (open) h.database().enableAutoRedraw();
        else h.database().disableAutoRedraw();
        start(21);
        h.point(5, 0);
        EXPECT_EQ(h.database().hotGroup(), group);
        h.database().resetHotGroup();
        start(21);
        h.point(500, 500);
        ASSERT_FALSE(h.boxes().empty());
        EXPECT_EQ(h.boxes().back(), 257);

        start(29);
        h.clearLogs();
        h.point(500, 500);
        EXPECT_EQ(h.boxes(), std::vector<int>{257});
        h.messages().answerYesNo(false);
        h.point(5, 0);
        EXPECT_EQ(ofType(15).size(), 1u);
        h.messages().answerYesNo(true);
        h.point(5, 0);
        EXPECT_EQ(ofType(15).size(), 0u);
        EXPECT_EQ(ofType(11).size(), 0u);

        // A command picking a group with its pick input (134, "Gruppe wählen") takes the group
        // at its edge too, and its prompt names the buttons.
        C_group* picked = make(20);
        start(134);
        EXPECT_NE(h.promptText().find(C_message(1316).shownText()), std::string::npos) << h.promptText();
        h.cancel();
        {
            C_group_like_pick_input pick;
            C_asm_data data;
            C_point at(5, 20);
            EXPECT_EQ(pick.input(&data, &at, event_catch_button), 0);
            EXPECT_EQ(data.takeElement(), picked);
        }
        h.database().unlink(picked);   // out with its members
        h.database().deleteElement(picked);

        // Dissolved: the members stay, in the drawing's root, the group is gone.
        make(50);
        start(33);
        h.clearLogs();
        h.point(500, 500);
        EXPECT_EQ(h.boxes(), std::vector<int>{257});
        h.messages().answerYesNo(false);
        h.point(5, 50);
        EXPECT_EQ(ofType(15).size(), 1u);
        h.messages().answerYesNo(true);
        h.point(10, 52);
        EXPECT_EQ(ofType(15).size(), 0u);
        const auto lines = ofType(11);
        ASSERT_EQ(lines.size(), 2u);
        for (C_geometric* l : lines) EXPECT_EQ(l->owner(), h.database().rootGroup());
        h.cancel();
    }
}

TEST_F(View_contour_commands, OriginAndAnglesFromElements) {
    start(42);
    h.point(30, 40);
    EXPECT_TRUE(near(settings.origin(), C_point(30, 40)));
    EXPECT_TRUE(near(typed_entry.refPoint, C_point(0, 0)));

    add(new CLINE(C_point(10, 10), C_point(0, 0)));   // drawn right to left
    start(53);
    h.point(5, 5);
    EXPECT_EQ(settings.orthoOn(), 1);
    EXPECT_NEAR(settings.orthoAngle(), pi / 4, 1e-12);
    start(267);
    h.point(5, 5);
    EXPECT_NEAR(settings.directionAngle(), pi / 4, 1e-12);
    EXPECT_EQ(settings.directionMode(), 32);
}

TEST_F(View_contour_commands, TheArgumentBecomesThePrompt) {
    command_argument_text = "abc";
    start(159);
    EXPECT_EQ(h.promptText(), command_testing::prompt_with_buttons("abc"));
    command_argument_text = nullptr;
    start(0);
    EXPECT_EQ(h.promptText(), command_testing::prompt_with_buttons(""));
}

TEST_F(View_contour_commands, PlaneColoursWrapAndGroupsOfDifferentOwnersStay) {
    C_tslist<C_geometric> outline;
    outline.append(new CLINE(C_point(0, 0), C_point(10, 0)));
    outline.append(new CLINE(C_point(10, 0), C_point(10, 10)));
    outline.append(new CLINE(C_point(10, 10), C_point(0, 0)));
    auto* plane = new CPLANE(outline);
    outline.clear();
    add(plane);
    start(163);
    h.rightButton(10, 5);
    EXPECT_EQ(plane->fillColour(), std::max(fill_colour_count, 1) - 1);
    h.catchButton(10, 5);
    EXPECT_EQ(plane->fillColour(), 0);
    h.typedValue(10, 5);
    EXPECT_EQ(plane->fillColour(), 0);
}

TEST_F(View_contour_commands, EqualPointsAreRefused) {
    A_distinct_points action;
    C_asm_data data;
    data.pushPoint(C_point(1, 2));
    data.pushPoint(C_point(3, 4));
    EXPECT_EQ(action.DoIt(&data, C_point(3, 4), 1002), 0);
    data.pushPoint(C_point(3, 4));
    EXPECT_EQ(action.DoIt(&data, C_point(3, 4), 1002), 1);
    EXPECT_EQ(h.boxes(), std::vector<int>{479});
}

TEST_F(View_contour_commands, AStyledLineFallsApartIntoItsDashes) {
    auto* styled = static_cast<CLINE*>(add(new CLINE(C_point(0, 0), C_point(100, 0))));
    styled->setLineType(5);
    auto* plain = add(new CLINE(C_point(0, 20), C_point(100, 20)));
    A_dissolve_dashes action;
    for (C_geometric* e : {static_cast<C_geometric*>(plain), static_cast<C_geometric*>(styled)}) {
        C_asm_data data;
        data.pushPoint(C_point(50, 0));
        data.appendElement(e);
        EXPECT_EQ(action.DoIt(&data, C_point(50, 0), 1002), 0);
    }
    std::vector<C_geometric*> lines = ofType(11);
    ASSERT_GT(lines.size(), 2u);
    int dashes = 0;
    for (C_geometric* e : lines) {
        EXPECT_NE(e, styled);
        if (e == plain) continue;
        ++dashes;
        const auto* s = static_cast<const C_segment*>(e->getDataPoi());
        EXPECT_TRUE(s->start.x >= -1e-9 && s->end.x <= 100 + 1e-9 && std::abs(s->start.y) < 1e-9) << s->start.x;
    }
    EXPECT_GT(dashes, 1);
}

TEST_F(View_contour_commands, APlotThatCannotRunSaysWhy) {
    // Plotter 9 has no device in the plot configuration.
    const int plotter = settings.plotMode();
    settings.setPlotMode(9);
    start(24);
    h.point(0, 0);
    h.point(10, 10);
    settings.setPlotMode(plotter);
    ASSERT_FALSE(h.boxes().empty());
    EXPECT_EQ(h.boxes().back(), 174);
}

}  // namespace

// tests/commands/area_scale_actions_test.cpp - the do-its that hand contours and a reference
// line to the area module (names, ownership, the slant limit, the computation started) and
// those that change the element scale of the selection (the ratio, the kept drawing scale,
// hidden layers, the refused question).
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/framework/asm_data.h"
#include "commands/handlers/area_scale_actions.h"
#include "elements/arc/arc.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "tests/commands/command_fixture.h"

namespace {

using namespace command_testing;

class Area_scale_actions : public Command_test {
protected:
    ~Area_scale_actions() override {
        math_export().clearExports();
        math_export().run = nullptr;
    }
    // The do-it on the picked element with the points (the last one is point 0).
    template <class Action>
    int run(Action& action, C_geometric* picked, std::vector<C_point> points) {
        C_asm_data data;
        for (const C_point& p : points) data.pushPoint(p);
        if (picked) data.appendElement(picked);
        return action.DoIt(&data, points.back(), 1002);
    }
    std::vector<std::string> exportedNames() {
        std::vector<std::string> names;
        C_tslist_iter<C_geometric> it(math_export().exportList);
        while (C_geometric* e = it.next()) names.push_back(e->name().text());
        return names;
    }
    const C_segment& segment(C_geometric* line) { return *static_cast<const C_segment*>(line->getDataPoi()); }
};

TEST_F(Area_scale_actions, BothContourSignsHandOverTheSamePiecesUnderTheirNames) {
    C_geometric* bottom = add(new CLINE(C_point(0, 0), C_point(10, 0)));
    add(new CLINE(C_point(10, 0), C_point(10, 10)));
    add(new CLINE(C_point(10, 10), C_point(0, 0)));
    const int before = h.database().elementCount();
    A_contour_plus plus;
    A_contour_minus minus;
    EXPECT_EQ(run(plus, bottom, {C_point(5, 0)}), 0);
    EXPECT_EQ(run(minus, bottom, {C_point(5, 0)}), 0);
    EXPECT_EQ(exportedNames(), (std::vector<std::string>{"CONTOUR_+", "CONTOUR_-"}));
    C_tslist_iter<C_geometric> it(math_export().exportList);
    while (C_geometric* g = it.next()) {
        EXPECT_EQ(g->getType(), 15);
        int members = 0;
        C_member_iter m(*g->asGroup());
        while (m.next()) ++members;
        EXPECT_EQ(members, 3);
        EXPECT_FALSE(h.database().rootGroup() == g->owner());
    }
    EXPECT_EQ(h.database().elementCount(), before);   // the drawing keeps its own lines
}

TEST_F(Area_scale_actions, OnlyAHorizontalOrVerticalLineIsAReference) {
    std::vector<std::pair<int, const char*>> started;
    math_export().run = [&](int subcode, const char* argument) {
        started.push_back({subcode, argument});
        return 0;
    };
    struct Case {
        C_geometric* element;
        int answer;
        int box;   // the message shown, 0 none
        std::size_t exported;
    };
    const Case cases[] = {
        {add(new CLINE(C_point(0, 0), C_point(100, 0.000005))), 0, 0, 1},
        {add(new CLINE(C_point(5, 0), C_point(5, 80))), 0, 0, 2},
        {add(new CLINE(C_point(0, 0), C_point(100, 0.00002))), -1, 592, 2},
        {add(new CARC(C_point(50, 50), 5.0)), -1, 0, 2},
    };
    for (const Case& c : cases) {
        h.clearLogs();
        A_reference_line action;
        EXPECT_EQ(run(action, c.element, {C_point(0, 0)}), c.answer);
        EXPECT_EQ(h.boxes(), c.box ? std::vector<int>{c.box} : std::vector<int>{});
        EXPECT_EQ(math_export().exportList.count(), static_cast<int>(c.exported));
    }
    EXPECT_EQ(exportedNames(), (std::vector<std::string>{"REFERENCE", "REFERENCE"}));
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].first, 5);
    EXPECT_STREQ(started[0].second, "arg");
    // Copies: the drawing's lines stay where they are.
    EXPECT_EQ(cases[0].element->owner(), h.database().rootGroup());

    // Without the area module the computation is not available.
    math_export().run = nullptr;
    h.clearLogs();
    A_reference_line action;
    EXPECT_EQ(run(action, cases[1].element, {C_point(0, 0)}), 0);
    EXPECT_EQ(h.boxes(), std::vector<int>{49});
}

TEST_F(Area_scale_actions, TheSelectionTakesThePickedScaleAboutThePointAndHiddenLayersStay) {
    C_geometric* shown = add(new CLINE(C_point(10, 0), C_point(20, 0)));
    C_geometric* hidden = add(new CLINE(C_point(10, 5), C_point(20, 5)));
    static_cast<C_element*>(hidden)->setLayer(7);
    C_geometric* model = add(new CLINE(C_point(0, 50), C_point(5, 50)));
    model->setScale(2.0);
    h.database().select(shown);
    h.database().select(hidden);
    C_layer_table& layers = settings.layerTable();
    const int kept = layers.state(7);
    layers.endShowAll();
    layers.setOff(7);

    A_adopt_element_scale refused;
    h.messages().answerYesNo(false);
    run(refused, model, {C_point(0, 0), C_point(2, 50)});
    EXPECT_TRUE(near(segment(shown).end, C_point(20, 0)));

    A_adopt_element_scale action;   // the drawing scale (1) kept now
    settings.setScale(4.0);
    h.messages().answerYesNo(true);
    run(action, model, {C_point(0, 0), C_point(2, 50)});
    layers.setState(7, kept);
    layers.showAll();
    EXPECT_TRUE(near(segment(shown).start, C_point(20, 0), 1e-9));
    EXPECT_TRUE(near(segment(shown).end, C_point(40, 0), 1e-9));
    EXPECT_DOUBLE_EQ(shown->getScale(), 0.5);
    EXPECT_TRUE(near(segment(hidden).end, C_point(20, 5)));
    EXPECT_DOUBLE_EQ(hidden->getScale(), 1.0);
}

TEST_F(Area_scale_actions, TheSelectionTakesTheDrawingScaleOfTheStart) {
    C_geometric* line = add(new CLINE(C_point(10, 0), C_point(20, 0)));
    h.database().select(line);
    settings.setScale(2.0);
    A_scale_selection action;
    settings.setScale(1.0);
    h.messages().answerYesNo(false);
    run(action, nullptr, {C_point(0, 0)});
    EXPECT_DOUBLE_EQ(line->getScale(), 1.0);
    h.messages().answerYesNo(true);
    run(action, nullptr, {C_point(0, 0)});
    EXPECT_DOUBLE_EQ(line->getScale(), 2.0);
    EXPECT_TRUE(near(segment(line).start, C_point(5, 0), 1e-9));
    EXPECT_TRUE(near(segment(line).end, C_point(10, 0), 1e-9));
}

} // namespace

// tests/commands/value_text_commands_test.cpp - the value-text commands driven from their start:
// copies of the template placed and turned, their label asked and placed with the text style
// given back afterwards, no template or another kind, the label moved by the display mode,
// edited, cancelled, picked and deleted.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "commands/handlers/value_text_actions.h"
#include "dimension/vardim.h"
#include "elements/text/valuetext.h"
#include "tests/commands/command_fixture.h"

namespace {

using namespace command_testing;

class Value_text_commands : public Command_test {
protected:
    Value_text_commands() {
        savedStyle_ = settings.textStyle();
        savedMode_ = value_display_mode;
    }
    ~Value_text_commands() override {
        h.manager().cancelAction();
        delete value_text_template;
        value_text_template = nullptr;
        settings.textStyle() = savedStyle_;
        value_display_mode = savedMode_;
    }

    static C_valuetext_record record(int kind, const char* label, double value, C_point at = C_point()) {
        C_valuetext_record r;
        r.position = at;
        r.kind = static_cast<std::int16_t>(kind);
        r.label.text = label;
        r.label.position = at;
        r.value = value;
        return r;
    }
    void useTemplate(int kind, const char* label = "T", double value = 0.0) {
        value_text_template = new CVALUETEXT(record(kind, label, value));
    }
    std::vector<CVALUETEXT*> valueTexts() {
        std::vector<CVALUETEXT*> out;
        for (C_geometric* e : ofType(28)) out.push_back(static_cast<CVALUETEXT*>(e));
        return out;
    }

    C_text_data savedStyle_;
    int savedMode_ = 0;
};

TEST_F(Value_text_commands, SymbolsWithoutLabelArePlacedTurnedTowardsTheDirection) {
    useTemplate(3);
    start(177);
    h.run({click(10, 10), click(10, 20)});
    EXPECT_EQ(h.step(), 0);
    h.run({click(40, 0), click(40, 0)});   // the direction on the base point: unrotated
    const auto placed = valueTexts();
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_TRUE(near(placed[0]->position(), C_point(10, 10)));
    EXPECT_NEAR(placed[0]->angle(), std::atan2(1.0, 0.0), 1e-9);
    EXPECT_TRUE(near(placed[1]->position(), C_point(40, 0)));
    EXPECT_NEAR(placed[1]->angle(), 0.0, 1e-12);
    for (const auto& e : h.messages().log())   // no label is asked for this kind
        EXPECT_NE(e.event, C_scripted_message_sink::T_event::ask_text);
}

TEST_F(Value_text_commands, LabelAskedAndPlacedTheTextStyleComesBack) {
    useTemplate(0);
    const C_text_data before = settings.textStyle();
    h.messages().answerText("Bohrung");
    start(178);
    h.run({click(10, 10), click(20, 10)});
    ASSERT_EQ(h.step(), 2);
    // While the label is placed the text style is the label's.
    EXPECT_EQ(settings.textStyle().text.str(), "Bohrung");
    h.point(30, 35);
    EXPECT_EQ(h.step(), 0);
    const auto placed = valueTexts();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0]->label().text.str(), "Bohrung");
    EXPECT_EQ(placed[0]->label().lines, 1);
    EXPECT_TRUE(near(placed[0]->label().position, C_point(30, 35)));
    EXPECT_EQ(settings.textStyle().text.str(), before.text.str());
    EXPECT_FLOAT_EQ(settings.textStyle().height, before.height);
    // A second one gets its own label.
    h.messages().answerText("Senkung");
    h.run({click(50, 10), click(60, 10), click(70, 20)});
    ASSERT_EQ(valueTexts().size(), 2u);
    EXPECT_EQ(valueTexts()[1]->label().text.str(), "Senkung");
    EXPECT_EQ(valueTexts()[0]->label().text.str(), "Bohrung");
}

TEST_F(Value_text_commands, AKindWithoutLabelLeavesTheTextStyleAlone) {
    // A label asked and placed earlier left its saved style behind.
    useTemplate(0);
    h.messages().answerText("alt");
    start(178);
    h.run({click(0, 0), click(10, 0), click(5, 5)});
    delete value_text_template;
    useTemplate(4, "ohne");
    settings.textStyle().text = "Stil";
    h.run({click(20, 0), click(30, 0)});
    ASSERT_EQ(h.step(), 2);
    h.point(25, 5);
    EXPECT_EQ(settings.textStyle().text.str(), "Stil");
    EXPECT_EQ(valueTexts().back()->label().text.str(), "ohne");
}

TEST_F(Value_text_commands, OrthogonalInputTurnsThePlacedLabel) {
    useTemplate(1);
    settings.setOrthoOn(1);
    settings.setOrthoAngle(0.5);
    h.messages().answerText("X");
    start(178);
    h.run({click(0, 0), click(10, 0), click(5, 5)});
    ASSERT_EQ(valueTexts().size(), 1u);
    EXPECT_NEAR(valueTexts()[0]->label().angle, 0.5, 1e-12);
}

TEST_F(Value_text_commands, ACancelledLabelKeepsTheCopyAndStartsOver) {
    useTemplate(2, "Vorlage");
    h.messages().answerCancel();
    start(178);
    h.run({click(0, 0), click(10, 0)});
    EXPECT_EQ(h.step(), 0);
    ASSERT_EQ(valueTexts().size(), 1u);
    EXPECT_EQ(valueTexts()[0]->label().text.str(), "Vorlage");
}

TEST_F(Value_text_commands, WithoutATemplateOrWithAnUnknownKind) {
    start(177);
    h.run({click(0, 0), click(10, 0)});
    EXPECT_EQ(h.step(), 1);   // stays at the direction step
    EXPECT_TRUE(valueTexts().empty());
    start(178);
    h.run({click(0, 0), click(10, 0)});
    EXPECT_EQ(h.step(), 0);
    EXPECT_TRUE(valueTexts().empty());
    // A kind above 6: every direction click inserts a copy, the command stays at the step.
    useTemplate(9);
    start(177);
    h.run({click(0, 0), click(10, 0), click(0, 10)});
    EXPECT_EQ(h.step(), 1);
    EXPECT_EQ(valueTexts().size(), 2u);
    EXPECT_GE(h.command()->data().pointCount(), 3);
}

TEST_F(Value_text_commands, MovingTheLabelShowsItByTheDisplayMode) {
    struct Case {
        int mode;
        const char* label;
        double value;
        const char* shown;
    };
    const Case cases[] = {
        {0, "L", 12.5, "L = 12.50"}, {0, "L", 0.0, "L"},   {0, "", 12.5, ""},
        {2, "L", 12.5, "12.50"},     {2, "L", 0.0, "L"},   {1, "L", 12.5, "L"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.mode) + " " + k.label);
        h.manager().cancelAction();
        for (C_geometric* e : elements()) h.database().deleteElement(e);
        settings.textStyle() = savedStyle_;
        value_display_mode = k.mode;
        add(new CVALUETEXT(record(3, k.label, k.value, C_point(20, 20))));
        start(179);
        h.point(20, 20);
        ASSERT_EQ(h.step(), 1);
        EXPECT_EQ(settings.textStyle().text.str(), k.shown);
        h.point(50, 60);
        EXPECT_EQ(h.step(), 0);
        EXPECT_TRUE(near(valueTexts()[0]->label().position, C_point(50, 60)));
        EXPECT_EQ(valueTexts()[0]->label().text.str(), k.label);   // the label itself stays
        EXPECT_EQ(settings.textStyle().text.str(), savedStyle_.text.str());
    }
}

TEST_F(Value_text_commands, EditingTheLabel) {
    auto* vt = static_cast<CVALUETEXT*>(add(new CVALUETEXT(record(0, "alt", 1.0, C_point(5, 5)))));
    h.messages().answerText("neu");
    start(180);
    h.point(5, 5);
    EXPECT_EQ(vt->label().text.str(), "neu");
    EXPECT_EQ(vt->label().longestLine, 3);
    // A cancel keeps it.
    h.messages().answerCancel();
    h.point(5, 5);
    EXPECT_EQ(vt->label().text.str(), "neu");
}

TEST_F(Value_text_commands, AnEmptyLabelStartsFromTheDimensionStyleAtTheSymbol) {
    auto* vt = static_cast<CVALUETEXT*>(add(new CVALUETEXT(record(0, "", 1.0, C_point(7, 8)))));
    vt->label().position = C_point(100, 100);
    h.messages().answerText("M8");
    start(180);
    h.point(7, 8);
    EXPECT_EQ(h.messages().log().back().offered.str(), "");
    EXPECT_EQ(vt->label().text.str(), "M8");
    EXPECT_TRUE(near(vt->label().position, C_point(7, 8)));
    EXPECT_FLOAT_EQ(vt->label().height, settings.dimensionTextStyle().height);
}

TEST_F(Value_text_commands, PickingChangesNothingDeletingRemoves) {
    add(new CVALUETEXT(record(0, "a", 1.0, C_point(5, 5))));
    start(181);
    EXPECT_EQ(h.point(5, 5), 0);
    EXPECT_EQ(valueTexts().size(), 1u);
    start(186);
    EXPECT_EQ(h.point(4000, 4000), -1);   // nothing there
    h.point(5, 5);
    EXPECT_TRUE(valueTexts().empty());
}

TEST_F(Value_text_commands, APlacedValueTextFollowsItsVariableDimension) {
    useTemplate(3);
    start(177);
    h.run({click(10, 5), click(20, 5)});
    ASSERT_EQ(valueTexts().size(), 1u);
    CVALUETEXT* vt = valueTexts()[0];
    auto* v = new CVARDIM();
    C_dim_params d = settings.dimensionStyle();
    d.type = 0;
    d.p1 = C_point(0, 0);
    d.p2 = C_point(10, 0);
    v->params() = d;
    v->setFixPoint(1);   // p1 stays, what hangs on p2 moves
    v->setValue(15.0);
    v->setAppliedValue(15.0);
    add(v);
    vt->associate(role_vardim_first, v, nullptr);
    v->applyValue();
    // The copy is linked like the template's placements: it follows the applied value.
    ASSERT_EQ(vt->acceptsLink(role_vardim_first, v, nullptr), 1);
    vt->updateFromLink(role_vardim_first, v, nullptr);
    EXPECT_TRUE(near(vt->position(), C_point(15, 5), 1e-9));
}

} // namespace

// tests/commands/command_harness_test.cpp - the command harness end to end: a command that draws
// lines and one that selects what it picks, checked through the database, the selection, the
// prompts, the steps and the recording display; and what the harness installs and restores.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/commands/command_harness.h"

#include <gtest/gtest.h>

#include "commands/framework/asm.h"
#include "commands/framework/handlers.h"
#include "core/message.h"
#include "core/typeset.h"
#include "elements/line/line.h"

namespace {

using namespace command_testing;

// Takes the cursor as it comes.
class take_point : public C_input {
public:
    std::int16_t input(C_asm_data* data, C_point* cursor, std::int16_t code) override {
        if (code < event_typed_value || code > event_catch_button) return 1;   // keys: not a point
        data->pushPoint(*cursor);
        return 0;
    }
};

// Picks the line nearest to the cursor; nothing there rejects with message 56.
class pick_line : public C_input {
public:
    std::int16_t input(C_asm_data* data, C_point* cursor, std::int16_t) override {
        C_database* db = C_database::instance;
        C_geometric* e = db->findElementsAt(*cursor, 32768, db->rootGroup(), C_typeset(11, 0));
        if (!e) {
            C_message(56).showBox();
            return 1;
        }
        data->pushPoint(*cursor);
        data->appendElement(e);
        return 0;
    }
};

class A_line : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point, std::int16_t) override {
        auto* line = new CLINE(*data->point(1), *data->point(0));
        C_database::instance->insert(line);
        line->draw(C_database_view::current->mainDisplay(), normal_mode);
        return 0;
    }
};

class A_select_picked : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point, std::int16_t) override {
        while (C_geometric* e = data->takeElement()) C_database::instance->select(e);
        return 0;
    }
};

// Repeating, two steps: 520 start point, 521 end point; the line is drawn and the command
// starts over.
class line_command : public C_asm {
public:
    line_command()
        : C_asm(action_repeating, 2,
                {new C_asm_step(1, 1, new take_point, new C_echo, new C_action, new C_help, new C_message(520)),
                 new C_asm_step(0, 0, new take_point, new C_echo, new A_line, new C_help, new C_message(521))}) {}
};

// One-shot, one step: 530, select the picked line.
class select_command : public C_asm {
public:
    select_command()
        : C_asm(action_one_shot, 1,
                {new C_asm_step(0, 0, new pick_line, new C_echo, new A_select_picked, new C_help,
                                new C_message(530))}) {}
};

TEST(CommandHarness, DrivesACommandAndShowsWhatItDid) {
    Command_harness h;
    h.start(new line_command);
    EXPECT_EQ(h.step(), 0);
    EXPECT_EQ(h.lastPrompt(), 520);
    EXPECT_EQ(h.run({click(0, 0), key('q'), click(10, 0)}), 0);
    EXPECT_EQ(h.step(), 0);
    EXPECT_EQ(h.prompts(), (std::vector<int>{520, 521, 521, 520}));
    EXPECT_EQ(h.database().elementCount(), 2);   // the root and the line
    EXPECT_EQ(h.display().count("drawStyledLine"), 1);
    EXPECT_NE(h.display().text().find("drawStyledLine 0 0 10 0"), std::string::npos) << h.display().text();
    EXPECT_EQ(h.echoResets(), 3) << "the start and the two accepted events";
}

TEST(CommandHarness, AOneShotCommandSelectsAndGivesWayToTheSuspendedOne) {
    Command_harness h;
    h.start(new line_command);
    h.run({click(0, 0), click(10, 0)});
    h.point(0, 5);   // the next line started
    h.clearLogs();

    h.start(new select_command);
    EXPECT_EQ(h.lastPrompt(), 530);
    EXPECT_EQ(h.rightButton(50, 50), -1) << "nothing there";
    EXPECT_EQ(h.boxes(), (std::vector<int>{56}));
    EXPECT_EQ(h.rightButton(5, 0.1), 0);
    ASSERT_EQ(h.selection().count(), 1);
    EXPECT_NE(dynamic_cast<CLINE*>(h.selection().get()), nullptr);
    EXPECT_EQ(h.lastPrompt(), 521) << "the line command waits for its end point again";
    EXPECT_EQ(h.step(), 1);
    h.point(0, 15);
    EXPECT_EQ(h.database().elementCount(), 3);
}

TEST(CommandHarness, InstallsItselfForItsLifetime) {
    C_database* before = C_database::instance;
    C_database_view* view = C_database_view::current;
    {
        Command_harness h;
        EXPECT_EQ(C_database::instance, &h.database());
        ASSERT_NE(C_database_view::current, nullptr);
        EXPECT_EQ(C_database_view::current->mainDisplay(), &h.display());
        C_message(520).show();
        EXPECT_EQ(h.lastPrompt(), 520);
        EXPECT_EQ(h.step(), -1) << "no command yet";
        EXPECT_EQ(h.event(1002, C_point(0, 0)), -1);
    }
    EXPECT_EQ(C_database::instance, before);
    EXPECT_EQ(C_database_view::current, view);
}

}  // namespace

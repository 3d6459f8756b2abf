// tests/shell/dispatcher_test.cpp - the dispatcher: statuses and their messages, the function
// table, the echo around calls, coordinate locks, its own keys, commands replaced while their
// handler runs, and the end of a command by Escape.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/dispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "commands/framework/asm.h"
#include "commands/framework/handlers.h"
#include "commands/handlers/document_link_actions.h"
#include "commands/handlers/drag_echoes.h"
#include "commands/handlers/typed_entry.h"
#include "commands/handlers/value_text_actions.h"
#include "database/drawing_file.h"
#include "elements/text/valuetext.h"
#include "elements/line/line.h"
#include "geometry/segment.h"
#include "elements/point/refdrawing.h"
#include "filecmds/file_commands.h"
#include "tests/shell/shell_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr double pi = 3.141592653589793;

class Answer : public C_function {
public:
    explicit Answer(int r) : r_(r) {}
    int execute(int, const char*) override { return r_; }
    void set(int r) { r_ = r; }

private:
    int r_;
};

int echo_erases = 0;
class Counting_echo : public C_echo {
public:
    void echo(C_asm_data*, C_point, int flags) override {
        if (flags & echo_erase) ++echo_erases;
    }
};

bool tracked_deleted = false;
class Tracked_asm : public C_asm {
public:
    using C_asm::C_asm;
    ~Tracked_asm() override { tracked_deleted = true; }
};

class Callback_action : public C_action {
public:
    explicit Callback_action(std::function<void()> f) : f_(std::move(f)) {}
    std::int16_t DoIt(C_asm_data*, C_point, std::int16_t) override {
        f_();
        return 0;
    }

private:
    std::function<void()> f_;
};

class Help_count : public C_help {
public:
    void help() override { ++calls; }
    static inline int calls = 0;
};

C_asm* one_step(int kind, C_echo* echo = nullptr, C_action* action = nullptr, C_help* help = nullptr) {
    return new C_asm(kind, 1,
                     {new C_asm_step(0, 0, new C_input, echo ? echo : new C_echo, action ? action : new C_action,
                                     help ? help : new C_help, new C_message(56))});
}

class Dispatcher_test : public Shell_test {
protected:
    void SetUp() override {
        Shell_test::SetUp();
        dispatcher_ = std::make_unique<C_dispatcher>();
        ASSERT_EQ(dispatcher_->init(), 0);
        sink_.clear();
    }
    void TearDown() override {
        dispatcher_.reset();
        Shell_test::TearDown();
    }
    std::unique_ptr<C_dispatcher> dispatcher_;
};

TEST_F(Dispatcher_test, StatusesBecomeMessages) {
    Answer answer(0);
    dispatcher_->setFunction(25, &answer);
    struct Row {
        int function;
        int status;
        int answered;
        std::vector<int> boxes;
        const char* text;   // the box's text, "" for no check
    };
    file_commands->setCurrentName("eins.wdn");
    file_commands->setFileName(2, "zwei.wdn");
    file_commands->setFileName(9, "neun.wdn");
    const Row rows[] = {
        {25, 0, 0, {}, ""},
        {25, 1, 1, {}, ""},
        {25, 34, 34, {34}, ""},
        {25, 2105, 2105, {0}, ""},   // only 13, 119 and 122 carry file names
        {13, 2093, 93, {93}, "zwei.wdn:\n"},
        {13, 1093, 93, {93}, "eins.wdn:\n"},
        {13, 9093, 1093, {1093}, "neun.wdn:\n"},
        {13, 12003, 4003, {0}, ":\n"},
        {13, 996, 996, {}, ""},    // a folder run's summary named the failures already
        {25, 996, 996, {996}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.function) + " " + std::to_string(row.status));
        sink_.clear();
        answer.set(row.status);
        dispatcher_->setFunction(row.function, &answer);
        EXPECT_EQ(dispatcher_->call(row.function, 0, ""), row.answered);
        EXPECT_EQ(sink_.boxNumbers(), row.boxes);
        if (*row.text) {
            ASSERT_FALSE(sink_.log().empty());
            EXPECT_EQ(std::string(sink_.log().back().text.text()).rfind(row.text, 0), 0u) << sink_.log().back().text.text();
        }
    }
    // 9093 carries message 1093 after the ninth name.
    answer.set(9093);
    sink_.clear();
    dispatcher_->call(13, 0, "");
    EXPECT_EQ(std::string(sink_.log().back().text.text()), std::string("neun.wdn:\n") + C_message(1093).text());
}

TEST_F(Dispatcher_test, TheTableAnswers49ForEmptySlotsAndNumbersOutside) {
    const int empty[] = {0, 24, 29, 33, 42, 45, 48, 57, 59, 66, 79, 83, 89, 91, 94, 98, 103, 106, 108, 112, 131, 136, 139};
    for (int n : empty) {
        sink_.clear();
        EXPECT_EQ(dispatcher_->call(n, 0, ""), 49) << n;
        EXPECT_EQ(sink_.boxNumbers(), std::vector<int>{49}) << n;
    }
    for (int n : {140, 1000, -1}) EXPECT_EQ(dispatcher_->call(n, 0, ""), 49) << n;
    // 68 is the base function.
    sink_.clear();
    EXPECT_EQ(dispatcher_->call(68, 0, ""), 34);
    EXPECT_EQ(sink_.boxNumbers(), std::vector<int>{34});
    // The published file command object is the one in slot 13; the no-ops answer 0.
    EXPECT_EQ(dispatcher_->function(13), file_commands);
    for (int n : {70, 107, 114}) EXPECT_EQ(dispatcher_->call(n, 0, ""), 0) << n;
}

TEST_F(Dispatcher_test, ThePartLoaderMakesTheTemplateThatTheValueTextCommandsPlace) {
    // Function 96 was missing from the table: the placing commands 177 and 178 had no template
    // and placed nothing. The kinds 3 to 5 place at once (177), 0, 1, 2 and 6 ask the label
    // (748, 178); kinds above 6 go to 178 too, and have no label.
    const fs::path symbol = user() / "symbol.wdn";
    {
        C_database part;
        part.insert(new CLINE(C_point(0, 0), C_point(2, 0)));
        ASSERT_TRUE(save_drawing_file(symbol.c_str(), part, 1).ok());
    }
    struct Row {
        int kind;
        bool asksLabel;
    } rows[] = {{3, false}, {4, false}, {5, false}, {0, true}, {2, true}, {6, true}, {9, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        sink_.clear();
        EXPECT_EQ(dispatcher_->call(96, row.kind, symbol.c_str()), 0);
        ASSERT_NE(value_text_template, nullptr);
        EXPECT_EQ(value_text_template->kind(), row.kind);
        ASSERT_NE(placement_symbol, nullptr);
        ASSERT_NE(dispatcher_->currentAction(), nullptr);
        const int before = database_.elementCount();
        if (row.asksLabel) sink_.answerText("R1");
        dispatcher_->event(1002, C_point(10, 10));
        dispatcher_->event(1002, C_point(10, 20));
        EXPECT_EQ(database_.elementCount(), before + 1);
        const std::vector<int> shown = sink_.shownNumbers();
        EXPECT_EQ(std::count(shown.begin(), shown.end(), 748), row.asksLabel ? 1 : 0);
        dispatcher_->cancelAction();
    }
    // A drawing that cannot be read: message 749, no template, nothing started.
    sink_.clear();
    EXPECT_EQ(dispatcher_->call(96, 3, (user() / "missing.wdn").c_str()), 749);
    EXPECT_EQ(value_text_template, nullptr);
    EXPECT_EQ(sink_.boxNumbers(), std::vector<int>{749});
}

// Functions 120 and 123 read the picture of a linked symbol's template and start its placing
// command (280, 283); a drawing that cannot be read leaves no template and starts nothing (1123).
TEST_F(Dispatcher_test, TheLinkedSymbolLoadersMakeTheTemplatesThatTheirCommandsPlace) {
    const fs::path symbol = user() / "sheet_symbol.wdn";
    {
        C_database part;
        part.insert(new CLINE(C_point(0, 0), C_point(4, 0)));
        ASSERT_TRUE(save_drawing_file(symbol.c_str(), part, 1).ok());
    }
    const std::pair<int, int> rows[] = {{120, 32}, {123, 34}};
    for (const auto& [function, type] : rows) {
        SCOPED_TRACE(function);
        sink_.clear();
        EXPECT_EQ(dispatcher_->call(function, 0, symbol.c_str()), 0);
        CREFDRAWING* made = linked_template_of(type);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getType(), type);
        ASSERT_NE(made->drawing(), nullptr);
        EXPECT_STREQ(made->fileName().text(), symbol.c_str());
        ASSERT_NE(dispatcher_->currentAction(), nullptr);
        EXPECT_EQ(dispatcher_->currentAction()->stepCount(), 2);
        EXPECT_EQ(sink_.shownNumbers().back(), type == 32 ? 1120 : 1135);
        dispatcher_->cancelAction();
        sink_.clear();
        EXPECT_EQ(dispatcher_->call(function, 0, (user() / "missing.wdn").c_str()), 1123);
        EXPECT_EQ(linked_template_of(type), nullptr);
    }
}

TEST_F(Dispatcher_test, CallsEraseTheEchoExceptForFileAndStarterFunctions) {
    dispatcher_->startAction(one_step(action_repeating, new Counting_echo));
    Answer done(0);
    for (int n : {13, 16, 20, 96, 105, 25}) dispatcher_->setFunction(n, &done);
    for (int n : {13, 16, 20, 96, 105}) {
        echo_erases = 0;
        dispatcher_->call(n, 0, "");
        EXPECT_EQ(echo_erases, 0) << n;
    }
    echo_erases = 0;
    dispatcher_->call(25, 0, "");
    EXPECT_EQ(echo_erases, 2);   // before and after the function
    // An empty slot still erases it once.
    echo_erases = 0;
    dispatcher_->call(24, 0, "");
    EXPECT_EQ(echo_erases, 1);
}

TEST_F(Dispatcher_test, CoordinateLocksMoveTheCursor) {
    struct Row {
        char key;
        double value;
        int ortho;
        C_point cursor;
        C_point expected;
    };
    const Row rows[] = {
        {'X', 10.0, 0, {3, 4}, {10, 4}},
        {'y', -2.0, 0, {3, 4}, {3, -2}},
        {'L', 10.0, 0, {3, 4}, {6, 8}},            // towards the cursor at the typed distance
        {'L', 5.0, 1, {3, 1}, {5, 0}},             // snapped to the nearest axis
        {'L', 5.0, 1, {1, 3}, {0, 5}},
        {'L', 5.0, 1, {1, -1}, {0, -5}},           // exactly diagonal (d = π/4): o + 3π/2
        {'W', pi / 2, 0, {7, 3}, {0, 3}},          // onto the vertical line through the reference
        {'Q', 1.0, 0, {7, 3}, {7, 3}},             // no lock
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(1, row.key));
        typed_entry.pendingAxis = row.key;
        typed_entry.firstValue = row.value;
        settings.setOrthoOn(row.ortho);
        settings.setOrthoAngle(0.0);
        dispatcher_->motion(row.cursor);
        EXPECT_NEAR(dispatcher_->lastPoint().x, row.expected.x, 1e-9);
        EXPECT_NEAR(dispatcher_->lastPoint().y, row.expected.y, 1e-9);
    }
    settings.setOrthoOn(0);
    typed_entry.pendingAxis = 0;
}

TEST(DispatcherSnap, OrthogonalSnappingPicksTheNearestAxis) {
    const double o = 0.0;
    EXPECT_DOUBLE_EQ(C_dispatcher::snapOrthogonal(o, 0.1), 0.0);
    EXPECT_DOUBLE_EQ(C_dispatcher::snapOrthogonal(o, pi / 2 - 0.1), pi / 2);
    EXPECT_DOUBLE_EQ(C_dispatcher::snapOrthogonal(o, pi + 0.3), pi);
    EXPECT_DOUBLE_EQ(C_dispatcher::snapOrthogonal(o, -pi / 2 + 0.2), 3 * pi / 2);
    EXPECT_DOUBLE_EQ(C_dispatcher::snapOrthogonal(pi / 6, pi / 6 + pi / 2), pi / 6 + pi / 2);
}

TEST_F(Dispatcher_test, OwnKeysAnswerWithoutTheCommand) {
    Help_count::calls = 0;
    dispatcher_->startAction(one_step(action_repeating, nullptr, nullptr, new Help_count));
    database_.insert(new CLINE(C_point(0, 0), C_point(1, 1)));
    sink_.clear();
    dispatcher_->event('e', C_point());
    ASSERT_EQ(sink_.log().size(), 2u);   // the box, then the step prompt again
    EXPECT_EQ(std::string(sink_.log()[0].text.text()), std::string(C_message(59).text()) + ": " +
                                                            std::to_string(database_.elementCount()));
    EXPECT_EQ(sink_.log()[1].number, 56);
    sink_.clear();
    dispatcher_->event('H', C_point());
    EXPECT_EQ(Help_count::calls, 1);
    EXPECT_TRUE(sink_.log().empty());   // the help leaves the prompt line alone
    sink_.clear();
    dispatcher_->event('v', C_point());
    EXPECT_EQ(std::string(sink_.log()[0].text.text()), "   Wendra 2011.1  rev. 1");
    sink_.clear();
    dispatcher_->event('P', C_point());
    EXPECT_EQ(sink_.boxNumbers().size(), 0u);
}

TEST_F(Dispatcher_test, OneShotCommandsSuspendAndResume) {
    C_asm* idle = dispatcher_->currentAction();
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->kind(), action_repeating);
    C_asm* first = one_step(action_one_shot);
    dispatcher_->startAction(first);
    EXPECT_EQ(dispatcher_->suspendedAction(), idle);
    // A second one-shot command replaces the first; the idle command stays suspended.
    C_asm* second = one_step(action_one_shot);
    dispatcher_->startAction(second);
    EXPECT_EQ(dispatcher_->currentAction(), second);
    EXPECT_EQ(dispatcher_->suspendedAction(), idle);
    // Its step 0 done: the idle command goes on.
    dispatcher_->event(1002, C_point(1, 1));
    EXPECT_EQ(dispatcher_->currentAction(), idle);
    EXPECT_EQ(dispatcher_->suspendedAction(), nullptr);
    dispatcher_->startAction(nullptr);
    EXPECT_EQ(dispatcher_->currentAction(), idle);
}

TEST_F(Dispatcher_test, ACommandReplacedInItsOwnHandlerGoesAfterTheHandler) {
    tracked_deleted = false;
    bool deletedInside = true;
    auto* action = new Callback_action([&] {
        // A nested dialog loop's event starts another command over this one.
        dispatcher_->startAction(one_step(action_repeating));
        deletedInside = tracked_deleted;
    });
    dispatcher_->startAction(new Tracked_asm(action_repeating, 1,
                                             {new C_asm_step(0, 0, new C_input, new C_echo, action, new C_help,
                                                             new C_message(56))}));
    dispatcher_->event(1002, C_point(2, 2));
    EXPECT_FALSE(deletedInside);
    EXPECT_TRUE(tracked_deleted);
    EXPECT_EQ(dispatcher_->manager().pendingDeletions(), 0);
}

TEST_F(Dispatcher_test, EscapeAtTheDirectionOfACopyKeepsTheCopyAndEndsTheCommand) {
    C_asm* idle = dispatcher_->currentAction();
    const int before = database_.elementCount();
    auto* line = new CLINE(C_point(0, 0), C_point(10, 0));
    database_.insert(line);
    database_.select(line);
    ASSERT_EQ(dispatcher_->call(20, 20, "arg"), 0);   // copy the selection
    ASSERT_NE(dispatcher_->currentAction(), idle);
    dispatcher_->event(1002, C_point(0, 0));
    dispatcher_->event(1002, C_point(20, 5));
    dispatcher_->motion(C_point(20, 50));
    dispatcher_->endCommand();
    EXPECT_EQ(database_.elementCount(), before + 2);
    EXPECT_EQ(dispatcher_->currentAction()->stepCount(), 1) << "the idle command is current";
    bool copied = false;
    C_tslist_iter<C_geometric> it(*database_.selection());
    while (C_geometric* e = it.next()) {
        const C_segment* s = static_cast<const C_segment*>(e->getDataPoi());
        copied = copied || (s->start.x == 20 && s->start.y == 5 && s->end.x == 30 && s->end.y == 5);
    }
    EXPECT_TRUE(copied) << "the copy lies at the target, unturned";
}

TEST_F(Dispatcher_test, DrawingInformationWithoutAPath) {
    dispatcher_->event('z', C_point());
    // Without a main screen nothing is shown, but the text goes to the text style.
    const std::string text = settings.textStyle().text.text();
    EXPECT_NE(text.find(C_message(157).text()), std::string::npos);
    EXPECT_NE(text.find(C_message(971).text()), std::string::npos);
}

} // namespace

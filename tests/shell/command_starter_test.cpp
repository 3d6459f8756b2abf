// tests/shell/command_starter_test.cpp - built-in function 20 in the dispatcher's table: a
// command number starts its command, numbers outside the catalogue answer 49, numbers without
// a command leave the running one in place, and the argument text of every call is kept.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "commands/catalogue/catalogue.h"
#include "commands/framework/asm.h"
#include "shell/dispatcher.h"
#include "tests/shell/shell_fixture.h"

namespace {

class Command_starter : public Shell_test {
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

TEST_F(Command_starter, ANumberStartsItsCommand) {
    ASSERT_NE(dispatcher_->function(20), nullptr);
    const int before = database_.elementCount();
    EXPECT_EQ(dispatcher_->call(20, 2, "arg"), 0);
    ASSERT_NE(dispatcher_->currentAction(), nullptr);
    EXPECT_EQ(dispatcher_->currentAction()->stepCount(), 2);
    dispatcher_->event(1002, C_point(0, 0));
    dispatcher_->event(1002, C_point(10, 0));
    EXPECT_EQ(database_.elementCount(), before + 1);
}

TEST_F(Command_starter, NumbersOutsideTheCatalogueAnswer49AndKeepTheArgument) {
    C_asm* idle = dispatcher_->currentAction();
    static const char first[] = "first", second[] = "second";
    EXPECT_EQ(dispatcher_->call(20, 307, first), 49);
    EXPECT_EQ(command_argument_text, first);
    EXPECT_EQ(sink_.boxNumbers(), std::vector<int>{49});
    EXPECT_EQ(dispatcher_->call(20, -1, second), 49);
    EXPECT_EQ(command_argument_text, second);
    EXPECT_EQ(dispatcher_->currentAction(), idle);
}

TEST_F(Command_starter, ANumberWithoutACommandLeavesTheRunningOne) {
    dispatcher_->call(20, 3, "arg");
    C_asm* chain = dispatcher_->currentAction();
    dispatcher_->event(1002, C_point(0, 0));
    sink_.clear();
    EXPECT_EQ(dispatcher_->call(20, 229, "arg"), 0);
    EXPECT_EQ(dispatcher_->currentAction(), chain);
    EXPECT_EQ(chain->current(), 1);
    EXPECT_TRUE(sink_.boxNumbers().empty());
    // A number whose factory is not built yet.
    int unbuilt = 0;
    while (unbuilt < command_count && command_factory(unbuilt)) ++unbuilt;
    if (unbuilt < command_count) {
        EXPECT_EQ(dispatcher_->call(20, unbuilt, "arg"), 0) << unbuilt;
        EXPECT_EQ(dispatcher_->currentAction(), chain) << unbuilt;
    }
    EXPECT_EQ(dispatcher_->call(20, 155, "arg"), 0);
    EXPECT_EQ(sink_.boxNumbers(), std::vector<int>{699});
    EXPECT_EQ(dispatcher_->currentAction(), chain);
}

}  // namespace

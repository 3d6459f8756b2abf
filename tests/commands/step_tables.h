// tests/commands/step_tables.h - checks a command's steps against a table written from its
// command table: the command class and kind, and per step the prompt, the input, echo, do-it
// and help classes and the two next steps.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>
#include <vector>

#include "commands/framework/asm.h"
#include "commands/framework/handlers.h"
#include "core/message.h"

namespace step_tables {

inline std::string name_of(const std::type_info& t) {
    int status = 0;
    char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string s = status == 0 && d ? d : t.name();
    std::free(d);
    return s;
}

/// The dynamic class of the object, "null" for none.
template <class T>
std::string class_of(const T* p) {
    return p ? name_of(typeid(*p)) : "null";
}

struct Step {
    int prompt;   // -1: a text prompt
    const char* input;
    const char* echo;
    const char* action;
    int next0, next1;
};

struct Command {
    int number;
    const char* name;
    int kind;
    std::vector<Step> steps;
};

/// The command built by the factory of `number` is catalogue::`name` of the kind with these
/// steps.
inline void expect_steps(const C_asm* command, int number, const char* name, int kind, const std::vector<Step>& steps) {
    ASSERT_TRUE(command) << number;
    const std::string where = std::to_string(number) + " " + name;
    EXPECT_EQ(class_of(command), std::string("catalogue::") + name) << where;
    EXPECT_EQ(command->kind(), kind) << where;
    ASSERT_EQ(command->stepCount(), static_cast<int>(steps.size())) << where;
    for (int i = 0; i < command->stepCount(); ++i) {
        const C_asm_step* s = command->step(i);
        const Step& t = steps[static_cast<std::size_t>(i)];
        const std::string at = where + " step " + std::to_string(i);
        ASSERT_TRUE(s && s->prompt) << at;
        EXPECT_EQ(s->prompt->number(), t.prompt) << at;
        EXPECT_EQ(class_of(s->input), t.input) << at;
        EXPECT_EQ(class_of(s->echo), t.echo) << at;
        EXPECT_EQ(class_of(s->action), t.action) << at;
        EXPECT_EQ(class_of(s->help), "C_help") << at;
        EXPECT_EQ(s->nextOn0, t.next0) << at;
        EXPECT_EQ(s->nextOn1, t.next1) << at;
    }
}

} // namespace step_tables

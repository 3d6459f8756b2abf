// commands/catalogue/placeholder_commands.cpp - catalogue numbers without a working function:
// the retired numbers that show a fixed text and accept points, the numbers that answer with
// message 699 and start nothing, and the one-shot commands that take a point or pick an old
// group and change nothing.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/catalogue/catalogue.h"

#include "commands/framework/handlers.h"
#include "commands/handlers/common_actions.h"
#include "commands/handlers/drag_echoes.h"
#include "commands/handlers/pick_inputs.h"
#include "commands/handlers/point_input.h"
#include "commands/handlers/point_wrappers.h"
#include "core/message.h"
#include "core/string.h"

namespace catalogue {

namespace {

const C_string& retired_function_text() {
    static const C_string text("function no longer supported");
    return text;
}

} // namespace

class retired_function : public C_asm {
public:
    retired_function()
        : C_asm(action_repeating, 1,
                steps_last_first({
                    make_step(0, 0, new C_point_input, new C_echo, new C_action, new C_message(retired_function_text())),
                })) {}
};

class pick_old_group : public C_asm {
public:
    pick_old_group()
        : C_asm(action_one_shot, 1,
                steps_last_first({
                    make_step(0, 0, new C_old_group_pick_input, new C_echo, new A_pick_old_group, new C_message(689)),
                })) {}
};

class take_point : public C_asm {
public:
    take_point()
        : C_asm(action_one_shot, 1,
                steps_last_first({
                    make_step(0, 0, new C_ref_pop_input, new C_echo, new A_take_point, new C_message(825)),
                })) {}
};

class take_drag_point : public C_asm {
public:
    take_drag_point()
        : C_asm(action_one_shot, 1,
                steps_last_first({
                    make_step(0, 0, new C_ref_pop_input, new C_idle_echo, new A_take_drag_point, new C_message(235)),
                })) {}
};

class take_point_2 : public C_asm {
public:
    take_point_2()
        : C_asm(action_one_shot, 1,
                steps_last_first({
                    make_step(0, 0, new C_ref_pop_input, new C_echo, new A_take_point_2, new C_message(825)),
                })) {}
};

class take_point_and_old_group : public C_asm {
public:
    take_point_and_old_group()
        : C_asm(action_one_shot, 2,
                steps_last_first({
                    make_step(0, 0, new C_old_group_pick_input, new C_echo, new A_pick_old_group, new C_message(689)),
                    make_step(1, 1, new C_ref_pop_input, new C_echo, new A_take_point, new C_message(825)),
                })) {}
};

// Message 699 and no command.
C_asm* no_longer_available() {
    C_message(699).showBox();
    return nullptr;
}

C_asm* no_command() {
    return nullptr;
}

} // namespace catalogue

void register_placeholder_commands(T_command_factory* table) {
    using namespace catalogue;
    for (int n = 122; n <= 125; ++n) table[n] = build_command<retired_function>;
    table[153] = no_longer_available;
    table[154] = build_command<pick_old_group>;
    table[155] = no_longer_available;
    table[156] = no_longer_available;
    table[157] = no_longer_available;
    table[196] = build_command<take_point>;
    table[198] = build_command<take_drag_point>;
    table[200] = build_command<take_point_2>;
    table[201] = build_command<take_point_and_old_group>;
    table[229] = no_command;
}

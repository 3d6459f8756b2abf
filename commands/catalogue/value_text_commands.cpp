// commands/catalogue/value_text_commands.cpp - the value-text commands: placing copies of the
// template (with or without their label), moving and editing the label, picking and deleting.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/catalogue/catalogue.h"

#include "commands/framework/handlers.h"
#include "commands/handlers/drag_echoes.h"
#include "commands/handlers/echoes.h"
#include "commands/handlers/pick_inputs.h"
#include "commands/handlers/point_wrappers.h"
#include "commands/handlers/value_text_actions.h"
#include "core/message.h"

namespace catalogue {

class place_value_symbol : public C_asm {
public:
    place_value_symbol()
        : C_asm(action_repeating, 2,
                steps_last_first({
                    make_step(0, 1, new C_ortho_ref_input, new C_rotate_echo, new A_place_value_text, new C_message(751)),
                    make_step(1, 1, new C_ref_pop_input, new C_move_echo, new C_action, new C_message(750)),
                })) {}
};

// The text step's answer 1 never comes (its do-it answers 0).
class place_value_symbol_text : public C_asm {
public:
    place_value_symbol_text()
        : C_asm(action_repeating, 3,
                steps_last_first({
                    make_step(0, 0, new C_ref_point_input, new C_text_frame_echo, new A_move_value_label, new C_message(752)),
                    make_step(2, 0, new C_ortho_ref_input, new C_rotate_echo, new A_place_value_text, new C_message(751)),
                    make_step(1, 1, new C_ref_pop_input, new C_move_echo, new C_action, new C_message(750)),
                })) {}
};

class move_value_text : public C_asm {
public:
    move_value_text()
        : C_asm(action_repeating, 2,
                steps_last_first({
                    make_step(0, 1, new C_ref_point_input, new C_text_frame_echo, new A_move_value_label, new C_message(752)),
                    make_step(1, 1, new C_value_text_pick_input, new C_echo, new A_take_value_label, new C_message(755)),
                })) {}
};

// One pick step with the do-it.
template <class Action>
class value_text_pick_command : public C_asm {
public:
    value_text_pick_command()
        : C_asm(action_repeating, 1,
                steps_last_first({
                    make_step(0, 0, new C_value_text_pick_input, new C_echo, new Action, new C_message(755)),
                })) {}
};

class edit_value_text : public value_text_pick_command<A_edit_value_label> {};
class pick_value_text : public value_text_pick_command<A_accept_pick> {};
class delete_value_text : public value_text_pick_command<A_delete_value_text> {};

} // namespace catalogue

void register_value_text_commands(T_command_factory* table) {
    using namespace catalogue;
    table[177] = build_command<place_value_symbol>;
    table[178] = build_command<place_value_symbol_text>;
    table[179] = build_command<move_value_text>;
    table[180] = build_command<edit_value_text>;
    table[181] = build_command<pick_value_text>;
    table[186] = build_command<delete_value_text>;
}

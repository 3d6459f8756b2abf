// commands/catalogue/text_commands.cpp - the text and name commands: writing a new text, editing
// a text once or repeatedly, deleting texts, copying a text's string and pasting it into another,
// editing the name and the ST attribute of a group-like element.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/catalogue/catalogue.h"

#include "commands/framework/handlers.h"
#include "commands/handlers/edit_actions.h"
#include "commands/handlers/pick_inputs.h"
#include "commands/handlers/point_wrappers.h"
#include "commands/handlers/text_actions.h"
#include "core/message.h"

namespace catalogue {

namespace {

// One text pick step with the do-it.
template <class Action>
std::vector<C_asm_step*> text_pick_step(int prompt) {
    return steps_last_first({
        make_step(0, 0, new C_text_pick_input, new C_echo, new Action, new C_message(prompt)),
    });
}

} // namespace

class edit_text_once : public C_asm {
public:
    edit_text_once() : C_asm(action_one_shot, 1, text_pick_step<A_edit_text>(149)) {}
};

class new_text : public C_asm {
public:
    new_text()
        : C_asm(action_repeating, 1,
                steps_last_first({
                    make_step(0, 0, new C_pop_element_input, new C_echo, new A_create_text, new C_message(245)),
                })) {}
};

class delete_text : public C_asm {
public:
    delete_text() : C_asm(action_repeating, 1, text_pick_step<A_delete_text>(665)) {}
};

class copy_text : public C_asm {
public:
    copy_text() : C_asm(action_repeating, 1, text_pick_step<A_copy_text>(680)) {}
};

class paste_text : public C_asm {
public:
    paste_text() : C_asm(action_repeating, 1, text_pick_step<A_paste_text>(681)) {}
};

class edit_text : public C_asm {
public:
    edit_text() : C_asm(action_repeating, 1, text_pick_step<A_edit_text>(149)) {}
};

class edit_name : public C_asm {
public:
    edit_name()
        : C_asm(action_repeating, 1,
                steps_last_first({
                    make_step(0, 0, new C_group_like_pick_input, new C_echo, new A_rename_element, new C_message(489)),
                })) {}
};

class edit_st_attribute : public C_asm {
public:
    edit_st_attribute()
        : C_asm(action_repeating, 1,
                steps_last_first({
                    make_step(0, 0, new C_group_like_pick_input, new C_echo, new A_set_st_attribute, new C_message(489)),
                })) {}
};

} // namespace catalogue

void register_text_commands(T_command_factory* table) {
    using namespace catalogue;
    table[47] = build_command<edit_text_once>;
    table[63] = build_command<new_text>;
    table[144] = build_command<delete_text>;
    table[151] = build_command<copy_text>;
    table[152] = build_command<paste_text>;
    table[193] = build_command<edit_name>;
    table[194] = build_command<edit_st_attribute>;
    table[272] = build_command<edit_text>;
}

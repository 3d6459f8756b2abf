// commands/catalogue/group_order_commands.cpp - the group-order and filled-plane commands:
// planes made inside a group, the drawing order of a group's members, the hot group, a plane's
// fill colour, its values and deleting a plane.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/catalogue/catalogue.h"

#include "commands/framework/handlers.h"
#include "commands/handlers/common_actions.h"
#include "commands/handlers/element_info_actions.h"
#include "commands/handlers/pick_inputs.h"
#include "commands/handlers/plane_actions.h"
#include "core/message.h"

namespace catalogue {


template <class Input, class Action, int Prompt, int Kind = action_repeating>
class one_pick : public C_asm {
public:
    one_pick()
        : C_asm(Kind, 1,
                steps_last_first({make_step(0, 0, new Input, new C_echo, new Action, new C_message(Prompt))})) {}
};

class plane_from_selection
    : public one_pick<C_group_like_pick_input, A_plane_from_selection, 714, action_one_shot> {};
class plane_in_group : public one_pick<C_group_like_pick_input, A_fill_region, 714> {};
class bring_to_front : public one_pick<C_group_like_pick_input, A_relink_plane, 718> {};
class cycle_fill_colour : public one_pick<C_plane_pick_input, A_cycle_plane_colour, 724> {};
class move_to_hot_group : public one_pick<C_group_like_pick_input, A_plane_to_hot_group, 733> {};
class delete_plane : public one_pick<C_plane_pick_input, A_delete_plane, 732> {};
class plane_values : public one_pick<C_plane_pick_input, A_element_info, 732> {};

class swap_order : public C_asm {
public:
    swap_order()
        : C_asm(action_repeating, 2,
                steps_last_first({
                    make_step(0, 0, new C_group_like_pick_input, new C_echo, new A_swap_planes, new C_message(715)),
                    make_step(1, 1, new C_group_like_pick_input, new C_echo, new A_blink_picked, new C_message(715)),
                })) {}
};

} // namespace catalogue

void register_group_order_commands(T_command_factory* table) {
    using namespace catalogue;
    table[160] = build_command<plane_from_selection>;
    table[161] = build_command<bring_to_front>;
    table[162] = build_command<swap_order>;
    table[163] = build_command<cycle_fill_colour>;
    table[164] = build_command<move_to_hot_group>;
    table[166] = build_command<delete_plane>;
    table[167] = build_command<plane_values>;
    table[168] = build_command<plane_in_group>;
}

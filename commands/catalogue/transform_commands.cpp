// commands/catalogue/transform_commands.cpp - the commands that move, copy, turn, mirror and
// multiply one element, repeat the last transformation, give an element another scale, move
// it into another group and transfer it into or out of the axonometric plane.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/catalogue/catalogue.h"

#include "commands/framework/handlers.h"
#include "commands/handlers/common_actions.h"
#include "commands/handlers/drag_echoes.h"
#include "commands/handlers/pick_inputs.h"
#include "commands/handlers/point_input.h"
#include "commands/handlers/point_wrappers.h"
#include "commands/handlers/transform_actions.h"
#include "core/message.h"

namespace catalogue {

class move_rotate : public C_place_and_turn {
public:
    move_rotate()
        : C_place_and_turn(action_repeating, 4,
                steps_last_first({
                    make_step(2, 2, new C_ortho_ref_input, new C_move_rotate_element_echo, new A_move_element, new C_message(356)),
                    make_step(3, 3, new C_ref_pop_input, new C_move_element_echo, new C_action, new C_message(274)),
                    make_step(2, 2, new C_ref_pop_input, new C_echo, new C_action, new C_message(273)),
                    make_step(1, 0, new C_top_element_pick_input, new C_echo, new A_check_movable, new C_message(272)),
                })) {}
};

class copy_rotate : public C_place_and_turn {
public:
    copy_rotate()
        : C_place_and_turn(action_repeating, 4,
                steps_last_first({
                    make_step(2, 2, new C_ortho_ref_input, new C_move_rotate_element_echo, new A_copy_element, new C_message(355)),
                    make_step(3, 3, new C_ref_pop_input, new C_move_element_echo, new C_action, new C_message(277)),
                    make_step(2, 2, new C_ref_pop_input, new C_echo, new C_action, new C_message(276)),
                    make_step(1, 1, new C_top_element_pick_input, new C_echo, new A_blink_first_picked, new C_message(275)),
                })) {}
};

class rotate : public C_asm {
public:
    rotate()
        : C_asm(action_repeating, 4,
                steps_last_first({
                    make_step(3, 0, new C_rotate_key_input, new C_rotate_element_echo, new A_rotate_element, new C_message(385)),
                    make_step(3, 1, new C_ref_pop_input, new C_echo, new A_distinct_points, new C_message(384)),
                    make_step(2, 2, new C_ref_pop_input, new C_echo, new C_action, new C_message(279)),
                    make_step(1, 0, new C_top_element_pick_input, new C_echo, new A_check_movable, new C_message(278)),
                })) {}
};

class mirror_copy : public C_asm {
public:
    mirror_copy()
        : C_asm(action_repeating, 2,
                steps_last_first({
                    make_step(1, 0, new C_line_pick_input, new C_echo, new A_mirror_copy_element, new C_message(283)),
                    make_step(1, 1, new C_top_element_pick_input, new C_echo, new A_blink_first_picked, new C_message(281)),
                })) {}
};

class mirror : public C_asm {
public:
    mirror()
        : C_asm(action_repeating, 2,
                steps_last_first({
                    make_step(1, 0, new C_line_pick_input, new C_echo, new A_mirror_element, new C_message(283)),
                    make_step(1, 1, new C_top_element_pick_input, new C_echo, new A_blink_first_picked, new C_message(281)),
                })) {}
};

class copy_series : public C_asm {
public:
    copy_series()
        : C_asm(action_repeating, 3,
                steps_last_first({
                    make_step(0, 0, new C_ref_pop_input, new C_echo, new A_copy_element_repeated, new C_message(334)),
                    make_step(2, 2, new C_ref_pop_input, new C_echo, new C_action, new C_message(333)),
                    make_step(1, 1, new C_top_element_pick_input, new C_echo, new A_blink_first_picked, new C_message(332)),
                })) {}
};

class repeat_transformation : public C_asm {
public:
    repeat_transformation()
        : C_asm(action_repeating, 1,
                steps_last_first({
                    make_step(0, 0, new C_top_element_pick_input, new C_echo, new A_repeat_transformation, new C_message(763)),
                })) {}
};

class set_element_scale : public C_asm {
public:
    set_element_scale()
        : C_asm(action_one_shot, 2,
                steps_last_first({
                    make_step(0, 0, new C_pop_element_input, new C_echo, new A_apply_drawing_scale, new C_message(409)),
                    make_step(1, 1, new C_top_element_pick_input, new C_echo, new A_blink_first_picked, new C_message(401)),
                })) {}
};

class rescale_by_element : public C_asm {
public:
    rescale_by_element()
        : C_asm(action_one_shot, 3,
                steps_last_first({
                    make_step(0, 0, new C_drawn_element_pick_input, new C_echo, new A_match_element_scale, new C_message(405)),
                    make_step(2, 2, new C_pop_element_input, new C_echo, new C_action, new C_message(410)),
                    make_step(1, 1, new C_top_element_pick_input, new C_echo, new A_blink_first_picked, new C_message(404)),
                })) {}
};

class transfer_into_plane : public C_asm {
public:
    transfer_into_plane()
        : C_asm(action_repeating, 3,
                steps_last_first({
                    make_step(2, 2, new C_ref_pop_input, new C_move_element_echo, new A_to_axo_plane, new C_message(651)),
                    make_step(2, 2, new C_ref_pop_input, new C_echo, new C_action, new C_message(650)),
                    make_step(1, 0, new C_top_element_pick_input, new C_echo, new A_blink_first_picked, new C_message(648)),
                })) {}
};

class transfer_out_of_plane : public C_asm {
public:
    transfer_out_of_plane()
        : C_asm(action_repeating, 3,
                steps_last_first({
                    make_step(2, 2, new C_ref_pop_input, new C_move_element_echo, new A_from_axo_plane, new C_message(651)),
                    make_step(2, 2, new C_ref_pop_input, new C_echo, new C_action, new C_message(650)),
                    make_step(1, 0, new C_top_element_pick_input, new C_echo, new A_blink_first_picked, new C_message(649)),
                })) {}
};

class regroup_by_element : public C_asm {
public:
    regroup_by_element()
        : C_asm(action_one_shot, 2,
                steps_last_first({
                    make_step(0, 0, new C_xy_point_input, new C_echo, new A_move_into_group_at, new C_message(1275)),
                    make_step(1, 1, new C_top_element_pick_input, new C_echo, new A_blink_picked, new C_message(1274)),
                })) {}
};

class regroup_into_group : public C_asm {
public:
    regroup_into_group()
        : C_asm(action_one_shot, 2,
                steps_last_first({
                    make_step(0, 0, new C_group_like_pick_input, new C_echo, new A_move_into_group, new C_message(1278)),
                    make_step(1, 1, new C_top_element_pick_input, new C_echo, new A_blink_picked, new C_message(1277)),
                })) {}
};

} // namespace catalogue

void register_transform_commands(T_command_factory* table) {
    using namespace catalogue;
    table[64] = build_command<move_rotate>;
    table[65] = build_command<copy_rotate>;
    table[66] = build_command<rotate>;
    table[67] = build_command<mirror_copy>;
    table[68] = build_command<copy_series>;
    table[74] = build_command<set_element_scale>;
    table[75] = build_command<rescale_by_element>;
    table[137] = build_command<transfer_into_plane>;
    table[139] = build_command<transfer_out_of_plane>;
    table[185] = build_command<repeat_transformation>;
    table[248] = build_command<mirror>;
    table[296] = build_command<regroup_by_element>;
    table[298] = build_command<regroup_into_group>;
}

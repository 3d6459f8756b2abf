// commands/catalogue/bar_commands.cpp - the profile-bar commands: a bend by three points (172),
// cutting a corner (175, 232) or from a first point (233), one straight piece (174, 231), a
// chain of pieces and bends (176), a strand in one strand group (230), the totals of a strand
// (234), the stretch of pieces with their lengths (235, 236), the ordered length (237) and the
// attribute tag of an element (173). Number 229 has no command.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/catalogue/catalogue.h"

#include "commands/framework/handlers.h"
#include "commands/handlers/bar_actions.h"
#include "commands/handlers/common_actions.h"
#include "commands/handlers/echoes.h"
#include "commands/handlers/pick_inputs.h"
#include "commands/handlers/point_input.h"
#include "commands/handlers/point_wrappers.h"
#include "core/message.h"

namespace catalogue {

namespace {

C_asm_step* bar_step(int next0, int next1, C_input* input, C_echo* echo, C_action* action, int prompt) {
    return make_step(next0, next1, input, echo, action, new C_message(prompt));
}

} // namespace

class bar_by_points : public C_asm {
public:
    bar_by_points()
        : C_asm(action_repeating, 3,
                steps_last_first({
                    bar_step(0, 0, new C_circle_key_input, new C_bar_points_echo, new A_bar_bend_by_points, 774),
                    bar_step(2, 2, new C_point_input, new C_echo, new A_bar_direction_point, 642),
                    bar_step(1, 1, new C_ref_point_input, new C_echo, new C_action, 772),
                })) {}
};

class show_tag : public C_asm {
public:
    show_tag()
        : C_asm(action_repeating, 1,
                steps_last_first({bar_step(0, 0, new C_top_element_pick_input, new C_echo, new A_show_tag, 20)})) {}
};

class bar_from_point : public C_asm {
public:
    bar_from_point()
        : C_asm(action_repeating, 2,
                steps_last_first({
                    bar_step(0, 0, new C_ref_point_input, new C_bar_direction_echo, new C_bar_step_handler3, 628),
                    bar_step(1, 1, new C_ref_point_input, new C_echo, new C_action, 627),
                })) {}
};

class bar_angled : public C_asm {
public:
    bar_angled()
        : C_asm(action_repeating, 3,
                steps_last_first({
                    bar_step(0, 0, new C_point_input, new C_bar_angle_echo, new A_bar_bend_angled, 774),
                    bar_step(2, 2, new C_point_input, new C_echo, new A_bar_direction_point, 772),
                    bar_step(1, 1, new C_ref_point_input, new C_echo, new C_action, 773),
                })) {}
};

class bar_chain : public C_asm {
public:
    bar_chain()
        : C_asm(action_repeating, 3,
                steps_last_first({
                    bar_step(1, 1, new C_circle_key_input, new C_bar_points_echo, new A_bar_bend_by_points, 774),
                    bar_step(2, 1, new C_ref_point_input, new C_bar_length_echo, new C_bar_step_handler, 628),
                    bar_step(1, 1, new C_ref_point_input, new C_echo, new C_action, 627),
                })) {}
};

class bar_strand : public C_asm {
public:
    bar_strand()
        : C_asm(action_repeating, 3,
                steps_last_first({
                    bar_step(1, 1, new C_circle_key_input, new C_bar_pair_echo, new C_bar_step_handler2, 774),
                    bar_step(2, 1, new C_ref_point_input, new C_bar_free_echo, new A_bar_leg_point, 773),
                    bar_step(1, 1, new C_ref_point_input, new C_echo, new C_action, 627),
                })) {}
};

class bar_single : public C_asm {
public:
    bar_single()
        : C_asm(action_repeating, 2,
                steps_last_first({
                    bar_step(0, 0, new C_ref_point_input, new C_bar_free_echo, new A_bar_straight_ortho, 628),
                    bar_step(1, 1, new C_ref_point_input, new C_echo, new C_action, 627),
                })) {}
};

class bar_corner : public C_asm {
public:
    bar_corner()
        : C_asm(action_repeating, 3,
                steps_last_first({
                    bar_step(0, 0, new C_circle_key_input, new C_bar_parallel_echo, new A_bar_bend_parallel, 774),
                    bar_step(2, 2, new C_point_input, new C_bar_mirror_echo, new A_bar_mirror_point, 772),
                    bar_step(1, 1, new C_ref_point_input, new C_echo, new C_action, 773),
                })) {}
};

class bar_from_line : public C_asm {
public:
    bar_from_line()
        : C_asm(action_repeating, 3,
                steps_last_first({
                    bar_step(0, 0, new C_circle_key_input, new C_bar_line_echo, new A_bar_bend_from_line, 774),
                    bar_step(2, 1, new C_point_input, new C_bar_mirror_echo, new A_bar_mirror_point, 772),
                    bar_step(1, 0, new C_ref_point_input, new C_echo, new C_action, 642),
                })) {}
};

class strand_length : public C_asm {
public:
    strand_length()
        : C_asm(action_repeating, 1,
                steps_last_first({bar_step(0, 0, new C_group_like_pick_input, new C_echo, new A_strand_totals, 917)})) {}
};

class stretch_bars : public C_asm {
public:
    stretch_bars()
        : C_asm(action_repeating, 4,
                steps_last_first({
                    bar_step(0, 0, new C_ref_point_input, new C_echo, new A_bar_stretch_lengths, 123),
                    bar_step(3, 3, new C_ref_point_input, new C_echo, new C_action, 122),
                    bar_step(2, 2, new C_window_pick_input, new C_rectangle_echo, new A_blink_picked, 143),
                    bar_step(1, 1, new C_point_input, new C_echo, new C_action, 142),
                })) {}
};

class stretch_bars_polygon : public C_asm {
public:
    stretch_bars_polygon()
        : C_asm(action_repeating, 4,
                steps_last_first({
                    bar_step(0, 0, new C_ref_point_input, new C_echo, new A_bar_stretch_lengths2, 123),
                    bar_step(3, 3, new C_ref_point_input, new C_echo, new C_action, 122),
                    bar_step(2, 2, new C_polygon_select_input, new C_polygon_echo, new A_blink_picked, 125),
                    bar_step(1, 1, new C_point_input, new C_echo, new C_action, 124),
                })) {}
};

class bar_order_length : public C_asm {
public:
    bar_order_length()
        : C_asm(action_repeating, 1,
                steps_last_first({bar_step(0, 0, new C_group_like_pick_input, new C_echo, new A_edit_bar_length, 489)})) {}
};

} // namespace catalogue

void register_bar_commands(T_command_factory* table) {
    using namespace catalogue;
    table[172] = build_command<bar_by_points>;
    table[173] = build_command<show_tag>;
    table[174] = build_command<bar_from_point>;
    table[175] = build_command<bar_angled>;
    table[176] = build_command<bar_chain>;
    table[230] = build_command<bar_strand>;
    table[231] = build_command<bar_single>;
    table[232] = build_command<bar_corner>;
    table[233] = build_command<bar_from_line>;
    table[234] = build_command<strand_length>;
    table[235] = build_command<stretch_bars>;
    table[236] = build_command<stretch_bars_polygon>;
    table[237] = build_command<bar_order_length>;
}

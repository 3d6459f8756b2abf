// commands/catalogue/selection_commands.cpp - the commands that build and shrink the
// selection, move it into a group, and move, copy, rotate, mirror and multiply it.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/catalogue/catalogue.h"

#include "commands/framework/handlers.h"
#include "commands/handlers/common_actions.h"
#include "commands/handlers/drag_echoes.h"
#include "commands/handlers/echoes.h"
#include "commands/handlers/handler_support.h"
#include "commands/handlers/pick_inputs.h"
#include "commands/handlers/point_input.h"
#include "commands/handlers/point_wrappers.h"
#include "commands/handlers/selection_actions.h"
#include "database/database.h"
#include "core/message.h"

namespace catalogue {

namespace {

void clear_selection() {
    if (C_database* db = drawing()) db->clearSelection();
}

std::vector<C_asm_step*> pick_steps(int prompt, C_action* action) {
    return {make_step(0, 0, new C_top_element_pick_input, new C_echo, action, new C_message(prompt))};
}

std::vector<C_asm_step*> window_steps(int first, int second, C_action* action) {
    return steps_last_first({
        make_step(0, 0, new C_layer_window_select_input, new C_rectangle_echo, action, new C_message(second)),
        make_step(1, 1, new C_point_input, new C_echo, new C_action, new C_message(first)),
    });
}

std::vector<C_asm_step*> polygon_steps(int first, int second, C_action* action) {
    return steps_last_first({
        make_step(0, 0, new C_layer_polygon_select_input, new C_polygon_echo, action, new C_message(second)),
        make_step(1, 1, new C_point_input, new C_echo, new C_action, new C_message(first)),
    });
}

// Moving and copying: base point, target point, direction point.
std::vector<C_asm_step*> move_steps(int base, int target, int direction, C_action* action) {
    return steps_last_first({
        make_step(1, 1, new C_ortho_ref_input, new C_move_rotate_elements_echo, action, new C_message(direction)),
        make_step(2, 2, new C_ref_pop_input, new C_move_elements_echo, new C_action, new C_message(target)),
        make_step(1, 1, new C_ref_pop_input, new C_echo, new A_selection_box, new C_message(base)),
    });
}

} // namespace

class select_element : public C_asm {
public:
    select_element() : C_asm(action_repeating, 1, pick_steps(35, new A_select_add)) {}
};

class select_element_anew : public C_asm {
public:
    select_element_anew() : C_asm(action_repeating, 1, pick_steps(35, new A_select_add)) { clear_selection(); }
};

class deselect_element : public C_asm {
public:
    deselect_element() : C_asm(action_repeating, 1, pick_steps(36, new A_select_remove)) {}
};

class select_window : public C_asm {
public:
    select_window() : C_asm(action_repeating, 2, window_steps(140, 141, new A_select_add)) {}
};

class select_window_anew : public C_asm {
public:
    select_window_anew() : C_asm(action_repeating, 2, window_steps(140, 141, new A_select_add)) { clear_selection(); }
};

class deselect_window : public C_asm {
public:
    deselect_window() : C_asm(action_repeating, 2, window_steps(31, 32, new A_select_remove)) {}
};

class select_polygon : public C_asm {
public:
    select_polygon() : C_asm(action_repeating, 2, polygon_steps(24, 25, new A_select_add)) {}
};

class select_polygon_anew : public C_asm {
public:
    select_polygon_anew() : C_asm(action_repeating, 2, polygon_steps(24, 25, new A_select_add)) { clear_selection(); }
};

class deselect_fence : public C_asm {
public:
    deselect_fence() : C_asm(action_repeating, 2, polygon_steps(812, 813, new A_select_remove)) {}
};

class regroup_to_element_group : public C_asm {
public:
    regroup_to_element_group()
        : C_asm(action_one_shot, 1,
                {make_step(0, 0, new C_xy_point_input, new C_echo, new A_selection_to_group_at_point,
                           new C_message(1273))}) {}
};

class regroup_to_group : public C_asm {
public:
    regroup_to_group()
        : C_asm(action_one_shot, 1,
                {make_step(0, 0, new C_group_like_pick_input, new C_echo, new A_selection_to_group,
                           new C_message(1276))}) {}
};

class mirror_copy_selection : public C_asm {
public:
    mirror_copy_selection()
        : C_asm(action_repeating, 1,
                {make_step(0, 0, new C_line_pick_input, new C_echo, new A_mirror_copy_selection, new C_message(53))}) {
        warn_copy_without_groups();
    }
};

class mirror_selection : public C_asm {
public:
    mirror_selection()
        : C_asm(action_repeating, 1,
                {make_step(0, 0, new C_line_pick_input, new C_echo, new A_mirror_selection, new C_message(53))}) {}
};

class rotate_selection : public C_asm {
public:
    rotate_selection()
        : C_asm(action_repeating, 3,
                steps_last_first({
                    make_step(2, 0, new C_rotate_key_input, new C_rotate_selection_echo, new A_rotate_selection,
                              new C_message(387)),
                    make_step(2, 0, new C_ref_pop_input, new C_echo, new A_distinct_points, new C_message(386)),
                    make_step(1, 0, new C_ref_pop_input, new C_echo, new C_action, new C_message(28)),
                })) {}
};

class move_selection : public C_place_and_turn {
public:
    move_selection() : C_place_and_turn(action_repeating, 3, move_steps(167, 168, 358, new A_move_selection)) {}
};

class copy_selection : public C_place_and_turn {
public:
    copy_selection() : C_place_and_turn(action_repeating, 3, move_steps(26, 27, 357, new A_copy_selection)) {
        warn_copy_without_groups();
    }
};

class copy_selection_repeated : public C_asm {
public:
    copy_selection_repeated()
        : C_asm(action_repeating, 2,
                steps_last_first({
                    make_step(1, 1, new C_ref_point_input, new C_echo, new A_array_copy_selection, new C_message(338)),
                    make_step(1, 1, new C_ref_point_input, new C_echo, new C_action, new C_message(337)),
                })) {
        warn_copy_without_groups();
    }
};

class scale_selection_to_element : public C_asm {
public:
    scale_selection_to_element()
        : C_asm(action_one_shot, 2,
                steps_last_first({
                    make_step(0, 0, new C_drawn_element_pick_input, new C_echo, new A_scale_selection_to_element,
                              new C_message(407)),
                    make_step(1, 1, new C_point_input, new C_echo, new C_action, new C_message(411)),
                })) {}
};

class rescale_selection : public C_asm {
public:
    rescale_selection()
        : C_asm(action_one_shot, 1,
                {make_step(0, 0, new C_point_input, new C_echo, new A_rescale_selection, new C_message(412))}) {}
};

// Into (138) and out of (140) the axonometric plane: base point, target point.
std::vector<C_asm_step*> plane_steps(C_action* transfer) {
    return steps_last_first({
        make_step(1, 1, new C_ref_pop_input, new C_echo, new A_selection_box, new C_message(652)),
        make_step(2, 2, new C_ref_pop_input, new C_move_elements_echo, transfer, new C_message(653)),
        make_step(1, 1, new C_ref_pop_input, new C_echo, new A_selection_box, new C_message(652)),
    });
}

class selection_into_axo_plane : public C_asm {
public:
    selection_into_axo_plane() : C_asm(action_repeating, 3, plane_steps(new A_axo_transfer_selection)) {}
};

class selection_from_axo_plane : public C_asm {
public:
    selection_from_axo_plane() : C_asm(action_repeating, 3, plane_steps(new A_axo_return_selection)) {}
};

} // namespace catalogue

void register_selection_commands(T_command_factory* table) {
    using namespace catalogue;
    table[11] = build_command<select_element>;
    table[13] = build_command<mirror_copy_selection>;
    table[14] = build_command<rotate_selection>;
    table[15] = build_command<move_selection>;
    table[16] = build_command<select_polygon>;
    table[17] = build_command<select_window>;
    table[18] = build_command<deselect_window>;
    table[19] = build_command<deselect_element>;
    table[20] = build_command<copy_selection>;
    table[69] = build_command<copy_selection_repeated>;
    table[76] = build_command<scale_selection_to_element>;
    table[77] = build_command<rescale_selection>;
    table[101] = build_command<select_element_anew>;
    table[102] = build_command<select_window_anew>;
    table[103] = build_command<select_polygon_anew>;
    table[138] = build_command<selection_into_axo_plane>;
    table[140] = build_command<selection_from_axo_plane>;
    table[197] = build_command<deselect_fence>;
    table[249] = build_command<mirror_selection>;
    table[297] = build_command<regroup_to_element_group>;
    table[299] = build_command<regroup_to_group>;
}

// commands/catalogue/spline_commands.cpp - the spline commands: open and closed splines through
// clicked points, moving, adding and deleting knots, smoothing.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/catalogue/catalogue.h"

#include "commands/framework/handlers.h"
#include "commands/handlers/echoes.h"
#include "commands/handlers/pick_inputs.h"
#include "commands/handlers/point_wrappers.h"
#include "commands/handlers/spline_actions.h"
#include "core/message.h"

namespace catalogue {

namespace {

std::vector<C_asm_step*> spline_drawing_steps(int closed) {
    return steps_last_first({
        make_step(1, 0, new C_ref_pop_input, new C_rubber_line_echo, new A_spline_through_points(closed),
                  new C_message(576)),
        make_step(1, 0, new C_ref_pop_input, new C_echo, new C_action, new C_message(576)),
    });
}

// The knot placement and tangent steps after a first step with the do-it.
std::vector<C_asm_step*> knot_steps(int prompt, C_action* first) {
    return steps_last_first({
        make_step(0, 0, new C_pop_element_input, new C_spline_knot_echo, new A_modify_spline, new C_message(577)),
        make_step(2, 0, new C_ref_pop_input, new C_spline_knot_echo, new A_place_spline_knot, new C_message(584)),
        make_step(1, 0, new C_spline_pick_input, new C_echo, first, new C_message(prompt)),
    });
}

} // namespace

class draw_spline : public C_asm {
public:
    draw_spline() : C_asm(action_repeating, 2, spline_drawing_steps(0)) {}
};

class draw_closed_spline : public C_asm {
public:
    draw_closed_spline() : C_asm(action_repeating, 2, spline_drawing_steps(1)) {}
};

class move_spline_node : public C_asm {
public:
    move_spline_node() : C_asm(action_repeating, 3, knot_steps(583, new A_pick_spline_knot)) {}
};

class insert_spline_node : public C_asm {
public:
    insert_spline_node() : C_asm(action_repeating, 3, knot_steps(580, new A_add_spline_knot)) {}
};

class delete_spline_node : public C_asm {
public:
    delete_spline_node()
        : C_asm(action_repeating, 1,
                steps_last_first({
                    make_step(0, 0, new C_spline_pick_input, new C_echo, new A_delete_spline_knot, new C_message(581)),
                })) {}
};

class smooth_spline : public C_asm {
public:
    smooth_spline()
        : C_asm(action_repeating, 1,
                steps_last_first({
                    make_step(0, 0, new C_spline_pick_input, new C_echo, new A_smooth_spline, new C_message(582)),
                })) {}
};

} // namespace catalogue

void register_spline_commands(T_command_factory* table) {
    using namespace catalogue;
    table[116] = build_command<delete_spline_node>;
    table[118] = build_command<draw_spline>;
    table[119] = build_command<move_spline_node>;
    table[120] = build_command<draw_closed_spline>;
    table[121] = build_command<smooth_spline>;
    table[130] = build_command<insert_spline_node>;
}

// commands/catalogue/circle_commands.cpp - the commands that draw circles, arcs and ellipses.
// Numbers 5 to 8 build their axonometric variant (the circle of the current plane drawn as
// an ellipse) when axonometric drawing is on as they are created.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/catalogue/catalogue.h"

#include "commands/framework/handlers.h"
#include "commands/handlers/circle_actions.h"
#include "commands/handlers/common_actions.h"
#include "commands/handlers/echoes.h"
#include "commands/handlers/point_input.h"
#include "commands/handlers/point_wrappers.h"
#include "core/message.h"

namespace catalogue {

class circle : public C_asm {
public:
    circle()
        : C_asm(action_repeating, 3,
                steps_last_first({
                    make_step(0, 0, new C_ref_point_input, new C_circle_echo, new A_circle, new C_message(1106)),
                    make_step(0, 0, new C_ref_point_input, new C_circle_echo, new A_circle, new C_message(1107)),
                    make_step(1, 2, new C_ref_point_input, new C_point_marks_echo, new A_circle_input_choice, new C_message(5)),
                })) {}
};

class axo_circle : public C_asm {
public:
    axo_circle()
        : C_asm(action_repeating, 2,
                steps_last_first({
                    make_step(0, 0, new C_ref_point_input, new C_axo_circle_echo, new A_axo_circle, new C_message(6)),
                    make_step(1, 1, new C_ref_point_input, new C_point_marks_echo, new C_action, new C_message(5)),
                })) {}
};

template <class Echo, class Action>
std::vector<C_asm_step*> three_point_circle_steps() {
    return steps_last_first({
        make_step(0, 0, new C_point_input, new Echo, new Action, new C_message(417)),
        make_step(2, 2, new C_point_input, new C_point_marks_echo, new C_action, new C_message(398)),
        make_step(1, 1, new C_point_input, new C_point_marks_echo, new C_action, new C_message(397)),
    });
}

class circle_3_points : public C_asm {
public:
    circle_3_points()
        : C_asm(action_repeating, 3, three_point_circle_steps<C_circle_three_points_echo, A_circle_three_points>()) {}
};

class axo_circle_3_points : public C_asm {
public:
    axo_circle_3_points()
        : C_asm(action_repeating, 3,
                three_point_circle_steps<C_axo_three_point_circle_echo, A_axo_circle_three_points>()) {}
};

template <class Echo, class Action>
std::vector<C_asm_step*> centre_arc_steps() {
    return steps_last_first({
        make_step(0, 0, new C_point_input, new Echo, new Action, new C_message(8)),
        make_step(2, 2, new C_point_input, new C_point_marks_echo, new C_action, new C_message(7)),
        make_step(1, 1, new C_ref_point_input, new C_point_marks_echo, new C_action, new C_message(418)),
    });
}

class arc : public C_asm {
public:
    arc() : C_asm(action_repeating, 3, centre_arc_steps<C_arc_centre_echo, A_arc_centre>()) {}
};

class axo_arc : public C_asm {
public:
    axo_arc() : C_asm(action_repeating, 3, centre_arc_steps<C_axo_arc_centre_echo, A_axo_arc_centre>()) {}
};

template <class Echo, class Action>
std::vector<C_asm_step*> three_point_arc_steps() {
    return steps_last_first({
        make_step(0, 0, new C_point_input, new Echo, new Action, new C_message(8)),
        make_step(2, 2, new C_point_input, new C_point_marks_echo, new C_action, new C_message(19)),
        make_step(1, 1, new C_point_input, new C_point_marks_echo, new C_action, new C_message(7)),
    });
}

class arc_3_points : public C_asm {
public:
    arc_3_points() : C_asm(action_repeating, 3, three_point_arc_steps<C_arc_three_points_echo, A_arc_three_points>()) {}
};

class axo_arc_3_points : public C_asm {
public:
    axo_arc_3_points()
        : C_asm(action_repeating, 3, three_point_arc_steps<C_axo_arc_three_points_echo, A_axo_arc_three_points>()) {}
};

template <class Echo, class Action>
std::vector<C_asm_step*> ellipse_steps() {
    return steps_last_first({
        make_step(0, 0, new C_ab_point_input, new Echo, new Action, new C_message(12)),
        make_step(2, 2, new C_point_input, new C_point_marks_echo, new C_action, new C_message(13)),
        make_step(1, 2, new C_ref_point_input, new C_point_marks_echo, new A_ellipse_axis_choice, new C_message(152)),
    });
}

class ellipse : public C_asm {
public:
    ellipse() : C_asm(action_repeating, 3, ellipse_steps<C_ellipse_echo, A_ellipse>()) {}
};

class axis_ellipse : public C_asm {
public:
    axis_ellipse() : C_asm(action_repeating, 3, ellipse_steps<C_axis_ellipse_echo, A_axis_ellipse>()) {}
};

class axis_circle : public C_asm {
public:
    axis_circle()
        : C_asm(action_repeating, 3,
                steps_last_first({
                    make_step(0, 0, new C_ref_point_input, new C_axis_circle_echo, new A_axis_circle, new C_message(1106)),
                    make_step(0, 0, new C_ref_point_input, new C_axis_circle_echo, new A_axis_circle, new C_message(1107)),
                    make_step(1, 2, new C_ref_point_input, new C_point_marks_echo, new A_circle_input_choice, new C_message(5)),
                })) {}
};

class axis_circle_3_points : public C_asm {
public:
    axis_circle_3_points()
        : C_asm(action_repeating, 3,
                steps_last_first({
                    make_step(0, 0, new C_ref_point_input, new C_axis_circle_three_points_echo, new A_axis_circle_three_points,
                              new C_message(417)),
                    make_step(2, 2, new C_ref_point_input, new C_point_marks_echo, new C_action, new C_message(398)),
                    make_step(1, 1, new C_ref_point_input, new C_point_marks_echo, new C_action, new C_message(397)),
                })) {}
};

class circle_2_points_radius : public C_asm {
public:
    circle_2_points_radius()
        : C_asm(action_repeating, 2,
                steps_last_first({
                    make_step(0, 0, new C_ref_point_input, new C_point_marks_echo, new A_circle_two_points_radius,
                              new C_message(398)),
                    make_step(1, 1, new C_ref_point_input, new C_point_marks_echo, new A_clear_picked, new C_message(397)),
                })) {}
};

// The variant is chosen once, when the command is created.
template <class Plain, class Axonometric>
C_asm* by_view() {
    if (axo_active()) return new Axonometric;
    return new Plain;
}

} // namespace catalogue

void register_circle_commands(T_command_factory* table) {
    using namespace catalogue;
    table[5] = by_view<circle, axo_circle>;
    table[6] = by_view<circle_3_points, axo_circle_3_points>;
    table[7] = by_view<arc, axo_arc>;
    table[8] = by_view<arc_3_points, axo_arc_3_points>;
    table[9] = build_command<ellipse>;
    table[50] = build_command<axis_circle>;
    table[51] = build_command<axis_circle_3_points>;
    table[52] = build_command<axis_ellipse>;
    table[73] = build_command<circle_2_points_radius>;
}

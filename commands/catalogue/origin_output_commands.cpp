// commands/catalogue/origin_output_commands.cpp - the idle command of 21 numbers, the command
// that shows its starter's argument as prompt, the drawing and grid origins, the angles taken
// from elements, the dimension between two points and between two elements, the window plots
// and raster exports and the two three-point commands.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/catalogue/catalogue.h"

#include "commands/framework/handlers.h"
#include "commands/handlers/common_actions.h"
#include "commands/handlers/contour_actions.h"
#include "commands/handlers/dimension_actions.h"
#include "commands/handlers/echoes.h"
#include "commands/handlers/output_actions.h"
#include "commands/handlers/pick_inputs.h"
#include "commands/handlers/point_input.h"
#include "commands/handlers/point_wrappers.h"
#include "core/message.h"
#include "core/string.h"
#include "elements/group/axo.h"

namespace catalogue {

// The prompt text of idle: empty, and nothing changes it.
const C_string& idle_prompt_text() {
    static const C_string text;
    return text;
}

// The argument of the last start of show_argument_prompt, kept for its prompt.
C_string& argument_prompt_text() {
    static C_string text;
    return text;
}

class idle : public C_asm {
public:
    idle()
        : C_asm(action_repeating, 1,
                steps_last_first({make_step(0, 0, new C_point_input, new C_echo, new C_action,
                                            new C_message(idle_prompt_text()))})) {}
};

class show_argument_prompt : public C_asm {
public:
    show_argument_prompt()
        : C_asm(action_repeating, 1,
                steps_last_first({make_step(0, 0, new C_point_input, new C_echo, new C_action,
                                            new C_message(take_argument()))})) {}

private:
    static const C_string& take_argument() {
        argument_prompt_text() = command_argument_text ? command_argument_text : "";
        return argument_prompt_text();
    }
};

// The two steps of a window: first corner, second corner with its rubber box and the do-it.
std::vector<C_asm_step*> window_steps(int first, int second, C_action* action) {
    return steps_last_first({
        make_step(0, 0, new C_point_input, new C_rectangle_echo, action, new C_message(second)),
        make_step(1, 1, new C_point_input, new C_echo, new C_action, new C_message(first)),
    });
}

class plot_window_to_file : public C_asm {
public:
    plot_window_to_file() : C_asm(action_one_shot, 2, window_steps(144, 145, new A_plot_window)) {}
};
class plot_window_oce : public C_asm {
public:
    plot_window_oce() : C_asm(action_one_shot, 2, window_steps(144, 145, new A_spool_window)) {}
};
class export_window_tiff : public C_asm {
public:
    export_window_tiff() : C_asm(action_one_shot, 2, window_steps(1282, 1283, new A_raster_window(1))) {}
};
class export_window_pdf : public C_asm {
public:
    export_window_pdf() : C_asm(action_one_shot, 2, window_steps(1282, 1283, new A_raster_window(2))) {}
};
class export_window_jpg : public C_asm {
public:
    export_window_jpg() : C_asm(action_one_shot, 2, window_steps(1282, 1283, new A_raster_window(3))) {}
};

class grid_origin_at_point : public C_asm {
public:
    grid_origin_at_point()
        : C_asm(action_one_shot, 1,
                steps_last_first({make_step(0, 0, new C_ref_pop_input, new C_echo, new A_set_grid_origin,
                                            new C_message(121))})) {}
};

class origin_at_point : public C_asm {
public:
    origin_at_point()
        : C_asm(action_one_shot, 1,
                steps_last_first({make_step(0, 0, new C_ref_pop_input, new C_echo, new A_set_origin,
                                            new C_message(131))})) {}
};

// The projection plane goes back to 0 (the coordinate display follows the plane).
class ortho_angle_from_element : public C_asm {
public:
    ortho_angle_from_element()
        : C_asm(action_one_shot, 1,
                steps_last_first({make_step(0, 0, new C_edge_pick_input, new C_echo, new A_ortho_from_element,
                                            new C_message(1431))})) {
        program_axo().setPlane(0);
    }
};

class direction_from_line : public C_asm {
public:
    direction_from_line()
        : C_asm(action_one_shot, 1,
                steps_last_first({make_step(0, 0, new C_straight_pick_input, new C_echo, new A_direction_from_line,
                                            new C_message(1432))})) {}
};

// Two points caught on elements (or free), then the dimension line's place. A new start forgets
// a free point that an earlier command left behind, so only this command's points are warned of.
class point_dimension : public C_asm {
public:
    point_dimension()
        : C_asm(action_repeating, 3,
                steps_last_first({
                    make_step(0, 0, new C_pop_element_input, new C_linear_dimension_echo, new A_linear_dimension,
                              new C_message(90)),
                    make_step(2, 0, new C_dimension_point_input, new C_dimension_rubber_echo,
                              new A_check_dimension_points, new C_message(97)),
                    make_step(1, 1, new C_dimension_point_input, new C_echo, new A_blink_first_picked,
                              new C_message(96)),
                })) {
        free_dimension_point_flag = 0;
    }
};

// Two lines, their quadrant and the place of the dimension line; an arc or fillet picked first
// goes straight to the place.
class element_dimension : public C_asm {
public:
    element_dimension()
        : C_asm(action_repeating, 4,
                steps_last_first({
                    make_step(0, 0, new C_pop_element_input, new C_angle_dimension_echo, new A_angle_dimension,
                              new C_message(90)),
                    make_step(3, 3, new C_pop_element_input, new C_angle_quadrant_echo, new C_action,
                              new C_message(195)),
                    make_step(2, 0, new C_line_pick_input, new C_echo, new A_check_angle_lines, new C_message(99)),
                    make_step(1, 3, new C_open_curve_pick_input, new C_echo, new A_angle_first_element,
                              new C_message(190)),
                })) {}
};

std::vector<C_asm_step*> three_point_steps(int first) {
    return steps_last_first({
        make_step(0, 0, new C_xy_point_input, new C_echo, new C_action, new C_message(first + 2)),
        make_step(2, 2, new C_xy_point_input, new C_echo, new C_action, new C_message(first + 1)),
        make_step(1, 1, new C_xy_point_input, new C_echo, new C_action, new C_message(first)),
    });
}

class collect_three_points : public C_asm {
public:
    collect_three_points() : C_asm(action_one_shot, 3, three_point_steps(455)) {}
};
class collect_three_points_2 : public C_asm {
public:
    collect_three_points_2() : C_asm(action_one_shot, 3, three_point_steps(452)) {}
};

// One factory per idle number: the entries are distinct functions.
template <int N>
C_asm* make_idle() {
    return new idle;
}

} // namespace catalogue

void register_origin_output_commands(T_command_factory* table) {
    using namespace catalogue;
    table[0] = make_idle<0>;
    table[98] = make_idle<98>;
    table[107] = make_idle<107>;
    table[145] = make_idle<145>;
    table[146] = make_idle<146>;
    table[147] = make_idle<147>;
    table[206] = make_idle<206>;
    table[209] = make_idle<209>;
    table[210] = make_idle<210>;
    table[219] = make_idle<219>;
    table[220] = make_idle<220>;
    table[238] = make_idle<238>;
    table[239] = make_idle<239>;
    table[242] = make_idle<242>;
    table[243] = make_idle<243>;
    table[244] = make_idle<244>;
    table[245] = make_idle<245>;
    table[246] = make_idle<246>;
    table[251] = make_idle<251>;
    table[252] = make_idle<252>;
    table[24] = build_command<plot_window_to_file>;
    table[39] = build_command<grid_origin_at_point>;
    table[41] = build_command<point_dimension>;
    table[42] = build_command<origin_at_point>;
    table[53] = build_command<ortho_angle_from_element>;
    table[54] = build_command<element_dimension>;
    table[94] = build_command<collect_three_points>;
    table[95] = build_command<collect_three_points_2>;
    table[159] = build_command<show_argument_prompt>;
    table[165] = build_command<plot_window_oce>;
    table[267] = build_command<direction_from_line>;
    table[300] = build_command<export_window_tiff>;
    table[301] = build_command<export_window_pdf>;
    table[302] = build_command<export_window_jpg>;
}

// commands/catalogue/dimension_commands.cpp - the commands that create and edit dimensions:
// circles and ellipses, measuring, chains, running dimensions, the forms of kinds 8 and 16,
// running angles, point dimensions, deleting, unit factors and the dimension dialog; rewriting
// the value, taking the style or the arrow kind, moving the text or the dimension line and the
// angle between two lines. The chain command marks its last dimension however it ends.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/catalogue/catalogue.h"

#include "commands/framework/handlers.h"
#include "commands/handlers/common_actions.h"
#include "commands/handlers/dimension_actions.h"
#include "commands/handlers/dimension_edit_actions.h"
#include "commands/handlers/pick_inputs.h"
#include "commands/handlers/point_wrappers.h"
#include "core/message.h"

namespace catalogue {

// --- creation ----------------------------------------------------------------------------------------

class dimension_circle : public C_asm {
public:
    dimension_circle()
        : C_asm(action_repeating, 3,
                steps_last_first({
                    make_step(0, 0, new C_pop_element_input, new C_circle_dimension_echo, new A_circle_dimension,
                              new C_message(90)),
                    make_step(2, 2, new C_pop_element_input, new C_circle_points_echo, new C_action, new C_message(98)),
                    make_step(2, 1, new C_curve_pick_input, new C_echo, new A_check_circle_element, new C_message(1420)),
                })) {}
};

class measure_distance : public C_asm {
public:
    measure_distance()
        : C_asm(action_repeating, 2,
                steps_last_first({
                    make_step(0, 0, new C_dimension_point_input, new C_dimension_rubber_echo,
                              new A_measure_dimension_value, new C_message(97)),
                    make_step(1, 1, new C_dimension_point_input, new C_echo, new C_action, new C_message(96)),
                })) {}
};

class chain_dimension : public C_asm {
public:
    chain_dimension()
        : C_asm(action_repeating, 6,
                steps_last_first({
                    make_step(4, 4, new C_pop_element_input, new C_dimension_text_place_echo,
                              new A_chain_dimension_next_text, new C_message(90)),
                    make_step(4, 5, new C_dimension_point_input, new C_echo, new A_chain_dimension_next,
                              new C_message(97)),
                    make_step(4, 4, new C_pop_element_input, new C_dimension_text_place_echo, new A_chain_dimension_text,
                              new C_message(90)),
                    make_step(4, 3, new C_pop_element_input, new C_dimension_position_echo, new A_chain_dimension_first,
                              new C_message(90)),
                    make_step(2, 0, new C_dimension_point_input, new C_dimension_rubber_echo, new A_check_dimension_scale,
                              new C_message(97)),
                    make_step(1, 1, new C_dimension_point_input, new C_echo, new C_action, new C_message(96)),
                })) {}
    /// However the command ends, its last dimension is marked.
    ~chain_dimension() override {
        data().dropDeletedElements();
        A_chain_finish finish;
        finish.DoIt(&data(), C_point(0.0, 0.0), 0);
    }
};

class nc_base_dimension : public C_asm {
public:
    nc_base_dimension()
        : C_asm(action_repeating, 4,
                steps_last_first({
                    make_step(3, 3, new C_dimension_point_input, new C_echo, new A_running_dimension_next,
                              new C_message(266)),
                    make_step(3, 0, new C_pop_element_input, new C_dimension_position_echo,
                              new A_running_dimension_first, new C_message(265)),
                    make_step(2, 0, new C_dimension_point_input, new C_dimension_rubber_echo, new A_check_dimension_scale,
                              new C_message(268)),
                    make_step(1, 1, new C_dimension_point_input, new C_echo, new C_action, new C_message(264)),
                })) {}
};

class delete_dimension : public C_asm {
public:
    delete_dimension()
        : C_asm(action_repeating, 1,
                steps_last_first({
                    make_step(0, 0, new C_dimension_pick_input, new C_echo, new A_delete_dimension, new C_message(89)),
                })) {}
};

class kind8_dimension : public C_asm {
public:
    kind8_dimension()
        : C_asm(action_repeating, 4,
                steps_last_first({
                    make_step(0, 0, new C_pop_element_input, new C_four_point_dimension_echo,
                              new A_four_point_dimension(8), new C_message(90)),
                    make_step(3, 0, new C_pop_element_input, new C_three_point_position_echo,
                              new A_three_point_dimension(8), new C_message(90)),
                    make_step(2, 2, new C_pop_element_input, new C_three_point_echo, new C_action, new C_message(97)),
                    make_step(2, 1, new C_dimension_point_input, new C_echo, new A_check_oriented_style,
                              new C_message(96)),
                })) {}
};

class kind16_dimension : public C_asm {
public:
    kind16_dimension()
        : C_asm(action_repeating, 4,
                steps_last_first({
                    make_step(0, 0, new C_pop_element_input, new C_four_point_kind16_echo,
                              new A_four_point_dimension(16), new C_message(90)),
                    make_step(3, 0, new C_pop_element_input, new C_three_point_kind16_echo,
                              new A_three_point_dimension(16), new C_message(90)),
                    make_step(2, 2, new C_pop_element_input, new C_three_point_echo, new C_action, new C_message(97)),
                    make_step(1, 1, new C_dimension_point_input, new C_echo, new A_check_oriented_style,
                              new C_message(96)),
                })) {}
};

class apply_dimension_unit : public C_asm {
public:
    apply_dimension_unit()
        : C_asm(action_repeating, 1,
                steps_last_first({
                    make_step(0, 0, new C_dimension_pick_input, new C_echo, new A_apply_dimension_unit(1),
                              new C_message(821)),
                })) {}
};

class nc_chain_from_dimension : public C_asm {
public:
    nc_chain_from_dimension()
        : C_asm(action_repeating, 2,
                steps_last_first({
                    make_step(1, 1, new C_dimension_point_input, new C_echo, new A_running_dimension_next,
                              new C_message(266)),
                    make_step(1, 0, new C_running_dimension_pick_input, new C_echo, new A_check_running_dimension,
                              new C_message(844)),
                })) {}
};

class dimension_dialog : public C_asm {
public:
    dimension_dialog()
        : C_asm(action_one_shot, 1,
                steps_last_first({
                    make_step(0, 0, new C_dimension_pick_input, new C_echo, new A_dimension_info_dialog,
                              new C_message(871)),
                })) {}
};

class angle_3_points_chain : public C_asm {
public:
    angle_3_points_chain()
        : C_asm(action_repeating, 5,
                steps_last_first({
                    make_step(4, 4, new C_dimension_point_input, new C_echo, new A_running_angle_next,
                              new C_message(1142)),
                    make_step(4, 0, new C_pop_element_input, new C_running_angle_echo, new A_running_angle_first,
                              new C_message(90)),
                    make_step(3, 0, new C_dimension_point_input, new C_echo, new C_action, new C_message(1142)),
                    make_step(2, 2, new C_dimension_point_input, new C_echo, new C_action, new C_message(1141)),
                    make_step(1, 1, new C_dimension_point_input, new C_echo, new C_action, new C_message(1140)),
                })) {}
};

class angle_chain_from_dimension : public C_asm {
public:
    angle_chain_from_dimension()
        : C_asm(action_repeating, 2,
                steps_last_first({
                    make_step(1, 1, new C_dimension_point_input, new C_echo, new A_running_angle_next,
                              new C_message(1142)),
                    make_step(1, 0, new C_dimension_aux_point_input, new C_echo, new C_action, new C_message(1143)),
                })) {}
};

class coordinate_dimension : public C_asm {
public:
    coordinate_dimension()
        : C_asm(action_repeating, 2,
                steps_last_first({
                    make_step(0, 0, new C_pop_element_input, new C_kind64_echo, new A_kind64_dimension,
                              new C_message(1157)),
                    make_step(1, 0, new C_dimension_point_input, new C_echo, new C_action, new C_message(1156)),
                })) {}
};

class apply_second_unit : public C_asm {
public:
    apply_second_unit()
        : C_asm(action_repeating, 1,
                steps_last_first({
                    make_step(0, 0, new C_dimension_pick_input, new C_echo, new A_apply_dimension_unit(2),
                              new C_message(821)),
                })) {}
};

// --- editing -----------------------------------------------------------------------------------------

class reset_dimension_text : public C_asm {
public:
    reset_dimension_text()
        : C_asm(action_repeating, 1,
                steps_last_first({
                    make_step(0, 0, new C_dimension_pick_input, new C_echo, new A_reformat_dimension_value,
                              new C_message(89)),
                })) {}
};

class apply_dimension_style : public C_asm {
public:
    apply_dimension_style()
        : C_asm(action_repeating, 1,
                steps_last_first({
                    make_step(0, 0, new C_dimension_pick_input, new C_echo, new A_apply_dimension_style,
                              new C_message(89)),
                })) {}
};

class move_dimension_line : public C_asm {
public:
    move_dimension_line()
        : C_asm(action_repeating, 2,
                steps_last_first({
                    make_step(0, 0, new C_pop_element_input, new C_move_dimension_line_echo, new A_move_dimension_line,
                              new C_message(90)),
                    make_step(1, 0, new C_dimension_pick_input, new C_echo, new A_pick_dimension_for_move,
                              new C_message(89)),
                })) {}
};

class dimension_line_angle : public C_asm {
public:
    dimension_line_angle()
        : C_asm(action_repeating, 4,
                steps_last_first({
                    make_step(0, 0, new C_pop_element_input, new C_lines_angle_dimension_echo,
                              new A_lines_angle_dimension, new C_message(90)),
                    make_step(3, 3, new C_pop_element_input, new C_lines_angle_quadrant_echo, new C_action,
                              new C_message(195)),
                    make_step(2, 0, new C_line_pick_input, new C_echo, new A_check_angle_lines, new C_message(99)),
                    make_step(1, 0, new C_line_pick_input, new C_echo, new A_blink_first_picked, new C_message(190)),
                })) {}
};

class move_dimension_text : public C_asm {
public:
    move_dimension_text()
        : C_asm(action_repeating, 2,
                steps_last_first({
                    make_step(0, 0, new C_pop_element_input, new C_move_dimension_text_echo, new A_move_dimension_text,
                              new C_message(90)),
                    make_step(1, 0, new C_dimension_pick_input, new C_echo, new A_pick_dimension_for_move,
                              new C_message(89)),
                })) {}
};

class apply_dimension_arrow : public C_asm {
public:
    apply_dimension_arrow()
        : C_asm(action_repeating, 1,
                steps_last_first({
                    make_step(0, 0, new C_dimension_pick_input, new C_echo, new A_apply_dimension_arrow,
                              new C_message(89)),
                })) {}
};

} // namespace catalogue

void register_dimension_commands(T_command_factory* table) {
    using namespace catalogue;
    table[40] = build_command<dimension_circle>;
    table[56] = build_command<measure_distance>;
    table[57] = build_command<chain_dimension>;
    table[58] = build_command<nc_base_dimension>;
    table[59] = build_command<delete_dimension>;
    table[85] = build_command<reset_dimension_text>;
    table[86] = build_command<apply_dimension_style>;
    table[88] = build_command<move_dimension_line>;
    table[96] = build_command<kind8_dimension>;
    table[97] = build_command<kind16_dimension>;
    table[104] = build_command<dimension_line_angle>;
    table[115] = build_command<move_dimension_text>;
    table[199] = build_command<apply_dimension_unit>;
    table[204] = build_command<nc_chain_from_dimension>;
    table[216] = build_command<dimension_dialog>;
    table[287] = build_command<angle_3_points_chain>;
    table[288] = build_command<angle_chain_from_dimension>;
    table[290] = build_command<coordinate_dimension>;
    table[292] = build_command<apply_dimension_arrow>;
    table[293] = build_command<apply_second_unit>;
}

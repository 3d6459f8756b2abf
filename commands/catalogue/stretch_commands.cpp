// commands/catalogue/stretch_commands.cpp - the commands that stretch the elements of a window
// or fence, stretch so that a dimension shows a typed value, move an element's end and change
// its length. Commands 38, 89, 90 and 91 differ only in their prompt.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/catalogue/catalogue.h"

#include "commands/framework/handlers.h"
#include "commands/handlers/common_actions.h"
#include "commands/handlers/echoes.h"
#include "commands/handlers/pick_inputs.h"
#include "commands/handlers/point_input.h"
#include "commands/handlers/point_wrappers.h"
#include "commands/handlers/stretch_actions.h"
#include "core/message.h"

namespace catalogue {

class stretch_window : public C_asm {
public:
    stretch_window()
        : C_asm(action_repeating, 4,
                steps_last_first({
                    make_step(0, 0, new C_ref_point_input, new C_echo, new A_stretch_window, new C_message(123)),
                    make_step(3, 3, new C_ref_point_input, new C_echo, new C_action, new C_message(122)),
                    make_step(2, 2, new C_window_select_input, new C_rectangle_echo, new A_blink_picked, new C_message(143)),
                    make_step(1, 1, new C_point_input, new C_echo, new C_action, new C_message(142)),
                })) {}
};

class stretch_polygon : public C_asm {
public:
    stretch_polygon()
        : C_asm(action_repeating, 4,
                steps_last_first({
                    make_step(0, 0, new C_ref_point_input, new C_echo, new A_stretch_polygon, new C_message(123)),
                    make_step(3, 3, new C_ref_point_input, new C_echo, new C_action, new C_message(122)),
                    make_step(2, 2, new C_polygon_select_input, new C_polygon_echo, new A_blink_picked, new C_message(125)),
                    make_step(1, 1, new C_point_input, new C_echo, new C_action, new C_message(124)),
                })) {}
};

class stretch_to_dimension_polygon : public C_asm {
public:
    stretch_to_dimension_polygon()
        : C_asm(action_repeating, 3,
                steps_last_first({
                    make_step(0, 2, new C_polygon_select_input, new C_polygon_echo, new A_stretch_to_value_polygon,
                              new C_message(519)),
                    make_step(2, 2, new C_pop_element_input, new C_echo, new C_action, new C_message(518)),
                    make_step(1, 0, new C_dimension_pick_input, new C_echo, new A_ask_dimension_value, new C_message(523)),
                })) {}
};

class stretch_to_dimension_window : public C_asm {
public:
    stretch_to_dimension_window()
        : C_asm(action_repeating, 3,
                steps_last_first({
                    make_step(0, 2, new C_window_select_input, new C_rectangle_echo, new A_stretch_to_value_window,
                              new C_message(522)),
                    make_step(2, 2, new C_pop_element_input, new C_echo, new C_action, new C_message(521)),
                    make_step(1, 0, new C_dimension_pick_input, new C_echo, new A_ask_dimension_value, new C_message(523)),
                })) {}
};

class move_end_point : public C_asm {
public:
    move_end_point()
        : C_asm(action_repeating, 2,
                steps_last_first({
                    make_step(0, 0, new C_nearest_cut_input, new C_trim_echo, new A_trim_element, new C_message(126)),
                    make_step(1, 0, new C_drawn_element_pick_input, new C_echo, new A_blink_and_erase_picked,
                              new C_message(416)),
                })) {}
};

/// The length change with its prompt.
template <int prompt>
class change_length : public C_asm {
public:
    change_length()
        : C_asm(action_repeating, 1,
                steps_last_first({
                    make_step(0, 0, new C_drawn_element_pick_input, new C_echo, new A_change_length, new C_message(prompt)),
                })) {}
};

using change_length_400 = change_length<400>;
using change_length_413 = change_length<413>;
using change_length_414 = change_length<414>;
using change_length_415 = change_length<415>;

} // namespace catalogue

void register_stretch_commands(T_command_factory* table) {
    using namespace catalogue;
    table[34] = build_command<stretch_window>;
    table[35] = build_command<stretch_polygon>;
    table[37] = build_command<move_end_point>;
    table[38] = build_command<change_length_400>;
    table[89] = build_command<change_length_413>;
    table[90] = build_command<change_length_414>;
    table[91] = build_command<change_length_415>;
    table[108] = build_command<stretch_to_dimension_polygon>;
    table[110] = build_command<stretch_to_dimension_window>;
}

// commands/catalogue/item_number_commands.cpp - item numbers and balloons with a leader, and
// coordinate points placed and deleted.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/catalogue/catalogue.h"

#include "commands/framework/handlers.h"
#include "commands/handlers/item_number_actions.h"
#include "commands/handlers/pick_inputs.h"
#include "commands/handlers/point_wrappers.h"
#include "core/message.h"

namespace catalogue {

class place_item_number : public C_asm {
public:
    place_item_number()
        : C_asm(action_repeating, 2,
                steps_last_first({
                    make_step(0, 0, new C_pop_element_input, new C_item_number_echo, new A_place_item_number,
                              new C_message(536)),
                    make_step(1, 0, new C_ref_pop_input, new C_echo, new A_keep_first_code, new C_message(535)),
                })) {}
};

class place_coordinate_point : public C_asm {
public:
    place_coordinate_point()
        : C_asm(action_one_shot, 1,
                steps_last_first({
                    make_step(0, 0, new C_pop_element_input, new C_coord_point_echo, new A_place_coord_point,
                              new C_message(1126)),
                })) {}
};

class delete_coordinate_point : public C_asm {
public:
    delete_coordinate_point()
        : C_asm(action_repeating, 1,
                steps_last_first({
                    make_step(0, 0, new C_coord_point_pick_input, new C_echo, new A_delete_coord_point,
                              new C_message(1127)),
                })) {}
};

class place_balloon : public C_asm {
public:
    place_balloon()
        : C_asm(action_repeating, 2,
                steps_last_first({
                    make_step(0, 0, new C_pop_element_input, new C_balloon_echo, new A_place_balloon, new C_message(1148)),
                    make_step(1, 0, new C_ref_pop_input, new C_echo, new A_keep_first_code, new C_message(1147)),
                })) {}
};

} // namespace catalogue

void register_item_number_commands(T_command_factory* table) {
    using namespace catalogue;
    table[114] = build_command<place_item_number>;
    table[277] = build_command<place_coordinate_point>;
    table[279] = build_command<delete_coordinate_point>;
    table[289] = build_command<place_balloon>;
}

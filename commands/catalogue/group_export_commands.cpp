// commands/catalogue/group_export_commands.cpp - saving a picked group as a part file, the
// two commands that pick a group and take a point, and handing a group to the drawing-number
// coupling.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/catalogue/catalogue.h"

#include "commands/framework/handlers.h"
#include "commands/handlers/common_actions.h"
#include "commands/handlers/coupling_actions.h"
#include "commands/handlers/output_actions.h"
#include "commands/handlers/pick_inputs.h"
#include "commands/handlers/point_wrappers.h"
#include "core/message.h"

namespace catalogue {

// Step 0 picks and blinks the group (back to step 0 on 1), step 1 takes the origin point.
std::vector<C_asm_step*> group_point_steps(C_action* action) {
    return steps_last_first({
        make_step(0, 0, new C_ref_pop_input, new C_echo, action, new C_message(234)),
        make_step(1, 0, new C_group_like_pick_input, new C_echo, new A_blink_picked, new C_message(242)),
    });
}

class save_group_as_part : public C_asm {
public:
    save_group_as_part() : C_asm(action_repeating, 2, group_point_steps(new A_save_group)) {}
};
class pick_group_point_1 : public C_asm {
public:
    pick_group_point_1() : C_asm(action_one_shot, 2, group_point_steps(new A_pick_group_point_1)) {}
};
class pick_group_point_2 : public C_asm {
public:
    pick_group_point_2() : C_asm(action_one_shot, 2, group_point_steps(new A_pick_group_point_2)) {}
};

class nc_export_frame : public C_asm {
public:
    nc_export_frame() : C_asm(action_one_shot, 2, group_point_steps(new A_hand_over_drawing)) {}
};
class nc_frame_number : public C_asm {
public:
    nc_frame_number()
        : C_asm(action_one_shot, 1,
                steps_last_first({make_step(0, 0, new C_group_like_pick_input, new C_echo, new A_number_operation,
                                            new C_message(1132))})) {}
};

} // namespace catalogue

void register_group_export_commands(T_command_factory* table) {
    using namespace catalogue;
    table[60] = build_command<save_group_as_part>;
    table[268] = build_command<pick_group_point_1>;
    table[269] = build_command<pick_group_point_2>;
    table[273] = build_command<nc_export_frame>;
    table[274] = build_command<nc_frame_number>;
}

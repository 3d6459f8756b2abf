// commands/catalogue/fillet_commands.cpp - the commands that put a fillet or a chamfer into a
// corner, change or rebuild a fillet, and cut two lines back to their corner. The fillet
// commands ask the fillet radius as they are created, the chamfer its length and angle.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/catalogue/catalogue.h"

#include "commands/framework/handlers.h"
#include "commands/handlers/common_actions.h"
#include "commands/handlers/fillet_actions.h"
#include "commands/handlers/pick_inputs.h"
#include "commands/handlers/point_input.h"
#include "core/message.h"

namespace catalogue {

class fillet : public C_asm {
public:
    fillet()
        : C_asm(action_repeating, 1,
                steps_last_first({
                    make_step(0, 0, new C_point_input, new C_echo, new A_fillet_at_point, new C_message(20)),
                })) {
        ask_fillet_radius();
    }
};

class fillet_untrimmed : public C_asm {
public:
    fillet_untrimmed()
        : C_asm(action_repeating, 1,
                steps_last_first({
                    make_step(0, 0, new C_point_input, new C_echo, new A_fillet_at_point_keep_arcs, new C_message(20)),
                })) {
        ask_fillet_radius();
    }
};

class fillet_two_elements : public C_asm {
public:
    fillet_two_elements()
        : C_asm(action_repeating, 2,
                steps_last_first({
                    make_step(0, 1, new C_top_element_pick_input, new C_echo, new A_fillet_two_elements, new C_message(20)),
                    make_step(1, 0, new C_top_element_pick_input, new C_echo, new A_check_fillet_element, new C_message(20)),
                })) {
        ask_fillet_radius();
    }
};

class change_fillet_radius : public C_asm {
public:
    change_fillet_radius()
        : C_asm(action_repeating, 1,
                steps_last_first({
                    make_step(0, 0, new C_fillet_pick_input, new C_echo, new A_change_fillet_radius, new C_message(20)),
                })) {
        ask_fillet_radius();
    }
};

class rebuild_fillet : public C_asm {
public:
    rebuild_fillet()
        : C_asm(action_repeating, 1,
                steps_last_first({
                    make_step(0, 0, new C_fillet_pick_input, new C_echo, new A_rebuild_fillet, new C_message(20)),
                })) {}
};

class chamfer : public C_asm {
public:
    chamfer()
        : C_asm(action_repeating, 2,
                steps_last_first({
                    make_step(0, 0, new C_line_pick_input, new C_echo, new A_chamfer_lines, new C_message(835)),
                    make_step(1, 0, new C_line_pick_input, new C_echo, new A_blink_picked, new C_message(166)),
                })) {
        ask_chamfer_values();
    }
};

class trim_corner : public C_asm {
public:
    trim_corner()
        : C_asm(action_repeating, 2,
                steps_last_first({
                    make_step(0, 0, new C_line_pick_input, new C_echo, new A_corner_lines, new C_message(1105)),
                    make_step(1, 0, new C_line_pick_input, new C_echo, new A_blink_picked, new C_message(1105)),
                })) {}
};

C_asm* make_fillet_26() {
    return new fillet;
}

} // namespace catalogue

void register_fillet_commands(T_command_factory* table) {
    using namespace catalogue;
    table[22] = build_command<fillet>;
    table[25] = build_command<chamfer>;
    table[26] = make_fillet_26;
    table[55] = build_command<fillet_two_elements>;
    table[184] = build_command<change_fillet_radius>;
    table[214] = build_command<rebuild_fillet>;
    table[278] = build_command<trim_corner>;
    table[306] = build_command<fillet_untrimmed>;
}

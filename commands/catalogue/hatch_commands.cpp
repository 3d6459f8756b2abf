// commands/catalogue/hatch_commands.cpp - the hatch commands: deleting and dissolving a hatch,
// choosing the pattern element of the pattern hatch, stepping a solid hatch's fill colour, and
// the value dialogs of a picked curve or text and of a picked hatch.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/catalogue/catalogue.h"

#include "commands/framework/handlers.h"
#include "commands/handlers/element_info_actions.h"
#include "commands/handlers/hatch_actions.h"
#include "commands/handlers/pick_inputs.h"
#include "core/message.h"

namespace catalogue {

class delete_hatch : public C_asm {
public:
    delete_hatch()
        : C_asm(action_repeating, 1,
                steps_last_first({
                    make_step(0, 0, new C_hatch_pick_input, new C_echo, new A_delete_hatch, new C_message(375)),
                })) {}
};

class pick_hatch_pattern : public C_asm {
public:
    pick_hatch_pattern()
        : C_asm(action_one_shot, 1,
                steps_last_first({
                    make_step(0, 0, new C_top_element_pick_input, new C_echo, new A_pick_hatch_pattern, new C_message(705)),
                })) {}
};

class dissolve_hatch : public C_asm {
public:
    dissolve_hatch()
        : C_asm(action_one_shot, 1,
                steps_last_first({
                    make_step(0, 0, new C_hatch_pick_input, new C_echo, new A_dissolve_hatch, new C_message(706)),
                })) {}
};

class cycle_hatch_colour : public C_asm {
public:
    cycle_hatch_colour()
        : C_asm(action_repeating, 1,
                steps_last_first({
                    make_step(0, 0, new C_hatch_pick_input, new C_echo, new A_cycle_hatch_colour, new C_message(1223)),
                })) {}
};

class element_values : public C_asm {
public:
    element_values()
        : C_asm(action_one_shot, 1,
                steps_last_first({
                    make_step(0, 0, new C_drawn_element_pick_input, new C_echo, new A_element_info, new C_message(291)),
                })) {}
};

class hatch_values : public C_asm {
public:
    hatch_values()
        : C_asm(action_one_shot, 1,
                steps_last_first({
                    make_step(0, 0, new C_hatch_pick_input, new C_echo, new A_element_info, new C_message(460)),
                })) {}
};

} // namespace catalogue

void register_hatch_commands(T_command_factory* table) {
    using namespace catalogue;
    table[83] = build_command<delete_hatch>;
    table[150] = build_command<pick_hatch_pattern>;
    table[158] = build_command<dissolve_hatch>;
    table[71] = build_command<element_values>;
    table[93] = build_command<hatch_values>;
    table[295] = build_command<cycle_hatch_colour>;
}

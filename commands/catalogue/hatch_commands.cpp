// commands/catalogue/hatch_commands.cpp - the hatch commands: deleting and dissolving a hatch,
// choosing the pattern element of the pattern hatch.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/catalogue/catalogue.h"

#include "commands/framework/handlers.h"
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

} // namespace catalogue

void register_hatch_commands(T_command_factory* table) {
    using namespace catalogue;
    table[83] = build_command<delete_hatch>;
    table[150] = build_command<pick_hatch_pattern>;
    table[158] = build_command<dissolve_hatch>;
}

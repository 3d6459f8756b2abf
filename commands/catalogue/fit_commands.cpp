// commands/catalogue/fit_commands.cpp - the fit commands: attaching the current fit to a
// dimension, showing a fit table row's dimensions and a dimension's row, removing a fit and
// switching the display of a fit's deviations. All repeat with one step.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/catalogue/catalogue.h"

#include "commands/framework/handlers.h"
#include "commands/handlers/fit_actions.h"
#include "commands/handlers/pick_inputs.h"
#include "commands/handlers/point_input.h"
#include "core/message.h"

namespace catalogue {

namespace {

// The one step of every fit command.
template <class Input, class Action>
std::vector<C_asm_step*> fit_step(int prompt) {
    return steps_last_first({make_step(0, 0, new Input, new C_echo, new Action, new C_message(prompt))});
}

} // namespace

class dimension_fit : public C_asm {
public:
    dimension_fit() : C_asm(action_repeating, 1, fit_step<C_dimension_pick_input, A_fit_dimension>(854)) {}
};

class show_fit_row_dimensions : public C_asm {
public:
    show_fit_row_dimensions() : C_asm(action_repeating, 1, fit_step<C_point_input, A_show_fit_row>(855)) {}
};

class show_dimension_fit_row : public C_asm {
public:
    show_dimension_fit_row()
        : C_asm(action_repeating, 1, fit_step<C_dimension_pick_input, A_show_dimension_row>(856)) {}
};

class remove_fit_dimension : public C_asm {
public:
    remove_fit_dimension() : C_asm(action_repeating, 1, fit_step<C_dimension_pick_input, A_remove_fit>(904)) {}
};

class toggle_fit_display : public C_asm {
public:
    toggle_fit_display()
        : C_asm(action_repeating, 1, fit_step<C_dimension_pick_input, A_toggle_fit_display>(946)) {}
};

} // namespace catalogue

void register_fit_commands(T_command_factory* table) {
    using namespace catalogue;
    table[211] = build_command<dimension_fit>;
    table[212] = build_command<show_fit_row_dimensions>;
    table[213] = build_command<show_dimension_fit_row>;
    table[215] = build_command<remove_fit_dimension>;
    table[228] = build_command<toggle_fit_display>;
}

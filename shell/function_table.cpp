// shell/function_table.cpp - which object stands at which number of the built-in function
// table. Slots whose functions come with later work stay empty and answer 49 meanwhile.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/dispatcher.h"

#include "commands/catalogue/catalogue.h"
#include "filecmds/file_commands.h"
#include "shell/view_functions.h"

void C_dispatcher::buildTable() {
    auto own = [&](int n, C_function* f) {
        owned_[n].reset(f);
        table_[n] = f;
    };
    own(2, new C_view_window_function);
    own(12, new C_screen_flag_function);
    auto* files = new C_file_commands(this);
    file_commands = files;
    own(13, files);
    own(20, new C_action_starter(this, manager_));
    own(21, new C_view_command);
    own(68, new C_function);
    own(70, new C_noop_function);
    own(97, new C_value_display_function);
    own(107, new C_noop_function(this));
    own(114, new C_noop_function(this));
}

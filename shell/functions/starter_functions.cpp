// shell/functions/starter_functions.cpp - command starters, menus and outside tools.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/functions/starter_functions.h"

#include <cstdio>
#include <string>

#include "database/database.h"
#include "core/format.h"
#include "core/message.h"
#include "core/path.h"
#include "core/platform.h"
#include "core/process.h"
#include "shell/functions/choice_list.h"
#include "shell/main_screen.h"
#include "shell/main_window.h"
#include "shell/menu/picture.h"
#include "shell/program_start.h"
#include "settings/settings.h"
#include "shell/view_functions.h"

int C_menu_choice_function::execute(int subcode, const char* argument) {
    if (!main_screen) return 0;
    switch (subcode) {
    case 0: return main_screen->loadMainMenu(argument ? argument : "");
    case 1: return main_screen->loadSubMenu(argument ? argument : "");
    case 2: {
        C_string name("");
        if (!C_message(47).askString(name) || !name.text()[0]) return 0;
        return main_screen->loadMainMenu(name.text());
    }
    case 3: {
        const char* list = "c:\\temp\\menuauswahl.txt";
        const char* answer = "c:\\temp\\aktuelles_menu.txt";
        if (auto p = exchange_path(list)) remove_file(*p);
        if (auto p = exchange_path(answer)) remove_file(*p);
        write_choice_list(list, "menu");
        if (main_window) main_window->repaint();
        run_program("panelpick", nullptr);
        std::string chosen;
        if (!read_choice_answer(answer, chosen)) return 0;
        return main_screen->loadSubMenu(chosen.c_str());
    }
    default:
        return 0;
    }
}

int C_font_editor_function::execute(int, const char*) {
    start_program("glyphcraft", nullptr);
    return 0;
}

int C_menu_editor_function::execute(int, const char*) {
    (void)start_companion({"menucraft"});
    return 0;
}

int C_selection_command_function::commandFor(int subcode, bool empty) {
    static const int none[12] = {64, 65, 66, 67, 68, 74, 75, 137, 139, 248, 296, 298};
    static const int some[12] = {15, 20, 14, 13, 69, 77, 76, 138, 140, 249, 297, 299};
    if (subcode < 0 || subcode > 11) return -1;
    return empty ? none[subcode] : some[subcode];
}

int C_selection_command_function::execute(int subcode, const char*) {
    C_database* db = C_database::instance;
    const int n = commandFor(subcode, !db || db->selection()->isEmpty());
    return n < 0 ? 0 : start_command(*this, n);
}

int C_system_command_function::execute(int, const char* argument) {
    if (!argument || !argument[0]) return 0;
    std::fputs("D_system unter NT nicht moeglich\n", stdout);
    std::fflush(stdout);
    const int status = run_user_command_line(argument);
    if (status == 0) return 0;
    return status == 256 ? 381 : 148;
}

int C_pick_command_function::execute(int, const char*) {
    const bool first = settings.pickCommandChoice(0) != 0, second = settings.pickCommandChoice(1) != 0;
    const int n = first ? (second ? 89 : 38) : (second ? 91 : 90);
    return start_command(*this, n);
}

int C_command_function::execute(int, const char*) {
    if (settings.dimensionStyle().hv & 0x20) return 0;
    return start_command(*this, 267);
}

int C_linestyle_edit_function::execute(int subcode, const char*) {
    const std::string path = native_path(expand_path(format_string("~/lib/linestyles/%d", subcode)));
    run_program(text_editor_program.text(), path.c_str(), nullptr);
    return 0;
}

int C_measure_start_function::execute(int, const char*) {
    if (settings.editorLoop() != 0) return start_command(*this, 272);
    if (radio_121_pressed) {
        C_picture_radio* pressed = radio_121_pressed;
        C_picture_radio* previous = radio_121_previous;
        // The one-shot command leaves the button that was on before it.
        pressed->switchOff();
        if (previous) previous->setState("1");
    }
    return start_command(*this, 47);
}

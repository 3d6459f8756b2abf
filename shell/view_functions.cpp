// shell/view_functions.cpp - the view and redraw functions.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/view_functions.h"

#include "core/box.h"
#include "core/database/database.h"
#include "elements/text/valuetext.h"
#include "shell/main_screen.h"
#include "shell/screen_display.h"
#include "shell/settings/settings.h"

int C_view_window_function::execute(int subcode, const char*) {
    C_screen_display* s = screen_display;
    if (!s) return 0;
    C_database* db = C_database::instance;
    if (subcode == 0) {
        s->resetView(*settings.drawingArea());
        s->clear();
        if (db) db->redrawAll(s);
    } else if (subcode == 1) {
        s->previousView();
        s->clear();
        if (db) db->redrawWindow(s, s->viewBox());
    }
    return 0;
}

int C_screen_flag_function::execute(int, const char* argument) {
    if (!main_screen) return 0;
    if (argument && argument[0] == '0')
        main_screen->clearFlag();
    else
        main_screen->setFlag();
    return 0;
}

int C_view_command::execute(int subcode, const char* argument) {
    C_screen_display* s = screen_display;
    if (!screen_ready || !s) return 0;
    C_database* db = C_database::instance;
    if (subcode == 0) {
        s->clear();
        for (int i = 0; i < s->subscreenCount(); ++i) {
            C_canvas_display* v = s->subscreen(i);
            if (v && db) db->redrawWindow(v, v->viewBox());
        }
        s->alone([&] {
            if (db) db->redrawWindow(s, s->viewBox());
        });
    } else if (subcode == 1 && argument) {
        const C_box box = *reinterpret_cast<const C_box*>(argument);
        C_canvas_display* kept = s->activeTarget();
        s->selectTarget();
        C_canvas_display* t = s->activeTarget();
        t->eraseBox(box);
        if (db) db->redrawWindow(t, box);
        s->setActiveTarget(kept);
        s->selectTarget();
    }
    return 0;
}

int C_value_display_function::execute(int subcode, const char*) {
    value_display_mode = subcode;
    return 0;
}

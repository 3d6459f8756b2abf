// shell/view_functions.cpp - the view and redraw functions.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/view_functions.h"

#include "core/box.h"
#include "database/database.h"
#include "devices/nctop_view.h"
#include "core/message.h"
#include "elements/base/geometric.h"
#include "elements/group/group.h"
#include "elements/point/refdrawing.h"
#include "elements/text/valuetext.h"
#include "commands/handlers/clipboard_actions.h"
#include "commands/handlers/document_link_actions.h"
#include "commands/handlers/drag_echoes.h"
#include "commands/handlers/value_text_actions.h"
#include "core/path.h"
#include "elements/base/database_view.h"
#include "elements/base/factory.h"
#include "shell/main_screen.h"
#include "shell/screen_display.h"
#include "settings/settings.h"

int C_view_window_function::execute(int subcode, const char*) {
    C_screen_display* s = screen_display;
    if (!s) return 0;
    C_database* db = C_database::instance;
    if (subcode == 0) {
        C_box sheet = *settings.drawingArea();
        if (settings.sheetMargin() != 0) {
            // A thin margin, so that lines on the sheet's edge stay in sight.
            const double mx = (sheet.max.x - sheet.min.x) * 0.03, my = (sheet.max.y - sheet.min.y) * 0.03;
            sheet = C_box(sheet.min.x - mx, sheet.min.y - my, sheet.max.x + mx, sheet.max.y + my);
        }
        s->resetView(sheet);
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
            if (v) nctop_draw_all(nctop_view(), v);
        }
        s->alone([&] {
            if (db) db->redrawWindow(s, s->viewBox());
            nctop_draw_all(nctop_view(), s);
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

namespace {

// "The drawing cannot be read" of the part loader.
constexpr int part_load_failed_message = 749;
// "The reference drawing cannot be read" of the linked symbol loaders.
constexpr int reference_load_failed_message = 1123;

} // namespace

int C_part_loader_function::execute(int subcode, const char* argument) {
    auto* group = new C_group;
    replace_placement_symbol(nullptr);
    delete value_text_template;
    value_text_template = nullptr;
    const C_string name(expand_path(argument ? argument : ""));
    C_display* display = C_database_view::current ? C_database_view::current->mainDisplay() : nullptr;
    const double scale = settings.digitizerScale();
    C_geometric* loaded =
        group->insertDrawing(name, display, &settings.layerTable(), scale, C_point(0.0, 0.0), nullptr);
    if (loaded != group) delete group;
    if (!loaded) return part_load_failed_message;
    loaded_element_count = static_cast<int>(element_factory::elementsRead);
    replace_placement_symbol(loaded);
    C_valuetext_record record;
    record.kind = static_cast<std::int16_t>(subcode);
    record.fileName = name;
    record.symbol = loaded;
    record.scale = scale;
    value_text_template = new CVALUETEXT(record);
    return start_command(*this, subcode >= 3 && subcode <= 5 ? 177 : 178);
}

int C_linked_symbol_loader_function::execute(int, const char* argument) {
    auto* group = new C_group;
    replace_placement_symbol(nullptr);
    replace_linked_template(type_, nullptr);
    const C_string name(expand_path(argument ? argument : ""));
    C_display* display = C_database_view::current ? C_database_view::current->mainDisplay() : nullptr;
    const double scale = settings.digitizerScale();
    C_geometric* loaded =
        group->insertDrawing(name, display, &settings.layerTable(), scale, C_point(0.0, 0.0), nullptr);
    if (loaded != group) delete group;
    if (!loaded) return reference_load_failed_message;
    loaded_element_count = static_cast<int>(element_factory::elementsRead);
    replace_placement_symbol(loaded);
    const C_group* picture = loaded->asGroup();
    CREFDRAWING* symbol = type_ == refdrawing_alt_type_code
                              ? new CREFDRAWINGALT(C_point(0.0, 0.0), 0.0, name, picture, C_string(), scale)
                              : new CREFDRAWING(C_point(0.0, 0.0), 0.0, name, picture, C_string(), scale);
    replace_linked_template(type_, symbol);
    return start_command(*this, type_ == refdrawing_alt_type_code ? 283 : 280);
}

int start_command(const C_function& f, int n) {
    C_event_sink* d = f.dispatcher();
    return d ? d->call(20, n, "arg") : 0;
}

bool switch_value(const char* argument, bool current, bool& out) {
    const char c = argument ? argument[0] : '\0';
    if (c == '0') out = false;
    else if (c == '1') out = true;
    else if (c == '2') out = !current;
    else return false;
    return true;
}

int C_display_toggle_function::execute(int, const char* argument) {
    C_screen_display* s = screen_display;
    if (!s) return 0;
    bool on = false;
    if (!switch_value(argument, s->isCrosshairOn() != 0, on)) return 0;
    auto apply = [on](C_canvas_display* v) {
        if (on) v->crosshairOn();
        else v->crosshairOff();
    };
    for (int i = 0; i < s->subscreenCount(); ++i)
        if (C_canvas_display* v = s->subscreen(i)) apply(v);
    apply(s);
    return 0;
}

int C_database_toggle_function::execute(int, const char* argument) {
    C_database* db = C_database::instance;
    if (!db) return 0;
    bool closed = false;
    if (!switch_value(argument, db->groupsOpen() == 0, closed)) return 0;
    db->setGroupsOpen(closed ? 0 : 1);
    return 0;
}

int C_subscreen_refresh_function::execute(int, const char*) {
    if (screen_display) screen_display->refreshSubscreens();
    return 0;
}

C_box C_view_all_function::marginBox(const C_box& b) {
    const double mx = (b.max.x - b.min.x) / 10.0, my = (b.max.y - b.min.y) / 10.0;
    return C_box(b.min.x - mx, b.min.y - my, b.max.x + mx, b.max.y + my);
}

int C_view_all_function::execute(int, const char*) {
    C_database* db = C_database::instance;
    C_screen_display* s = screen_display;
    if (!db || db->rootGroup()->isEmpty()) {
        C_message(849).showBox();
        return 0;
    }
    if (s && s->subscreenCount() > 0) return start_command(*this, 205);
    if (!s) return 0;
    C_group* root = db->rootGroup();
    root->recomputeBox();
    C_box b;
    root->getBox(b);
    s->zoomToBox(marginBox(b), 1);
    s->clear();
    db->redrawWindow(s, s->viewBox());
    return 0;
}

bool C_true_size_function::trueSizeBox(const C_box& a, double zoomFactor, double scale, C_box& out) {
    // The divisor is the width of the A3 sheet; the area's right edge, not its width, is used.
    const double f = zoomFactor * scale * a.max.x / 420.0;
    if (!(f > 0.0)) return false;
    const double w = a.max.x - a.min.x, h = a.max.y - a.min.y;
    const double dx = (w - w / f) / 2.0, dy = (h - h / f) / 2.0;
    out = C_box(a.min.x + dx, a.min.y + dy, a.max.x - dx, a.max.y - dy);
    return true;
}

int C_true_size_function::execute(int, const char*) {
    C_screen_display* s = screen_display;
    if (s && s->subscreenCount() > 0) return start_command(*this, 264);
    if (!s) return 0;
    C_box box;
    // A zoom factor or scale of 0 gives no box: the view stays.
    if (!trueSizeBox(*settings.drawingArea(), settings.zoomFactor(), settings.scale(), box)) return 0;
    s->zoomToBox(box, 1);
    s->clear();
    if (C_database* db = C_database::instance) db->redrawWindow(s, s->viewBox());
    return 0;
}

int C_rescale_function::execute(int, const char*) {
    if (C_database* db = C_database::instance) db->rootGroup()->refreshScale();
    C_view_command().execute(0, nullptr);
    return 0;
}

int C_redraw_all_function::execute(int subcode, const char*) {
    C_database* db = C_database::instance;
    if (!db || !screen_display) return 0;
    if (subcode != 0) db->redrawAll(screen_display);
    else db->redrawHotGroup(screen_display);
    return 0;
}

int C_redraw_selection_function::execute(int, const char*) {
    C_database* db = C_database::instance;
    if (!db || !screen_display) return 0;
    C_tslist_iter<C_geometric> it(*db->selection());
    while (C_geometric* e = it.next()) e->draw(screen_display, normal_mode);
    return 0;
}

// shell/functions/sheet_functions.cpp - quit, paper format, settings save and reload, new
// drawing and the fit of the drawing into the drawing area.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/functions/sheet_functions.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "commands/handlers/area_scale_actions.h"
#include "commands/handlers/item_number_actions.h"
#include "commands/handlers/typed_entry.h"
#include "database/database.h"
#include "display/stroke_font.h"
#include "core/format.h"
#include "core/message.h"
#include "core/message_sink.h"
#include "dialogs/btx.h"
#include "elements/base/geometric.h"
#include "elements/group/group.h"
#include "filecmds/file_commands.h"
#include "shell/dispatcher.h"
#include "shell/main_screen.h"
#include "shell/main_window.h"
#include "shell/screen_display.h"
#include "settings/settings.h"
#include "shell/view_functions.h"

void (*C_quit_function::exitHook)(int) = std::exit;

bool changes_may_go(C_event_sink* dispatcher, int question) {
    C_database* db = C_database::instance;
    if (!db || !db->isModified()) return true;
    switch (C_message(question).askSaveChanges()) {
    case T_save_answer::discard: return true;
    case T_save_answer::cancel: return false;
    case T_save_answer::save: break;
    }
    // Saving is the file commands' (function 13, subcode 48). Any status but done, or a drawing
    // that is still changed afterwards (a file name question answered with cancel), means
    // that nothing was saved: the changes stay.
    if (!dispatcher) return false;
    const int status = dispatcher->call(13, 48, own_format_save_text);
    if (status != status_done && status != status_done_prompt) return false;
    return !(C_database::instance && C_database::instance->isModified());
}

int C_quit_function::execute(int, const char*) {
    if (!changes_may_go(dispatcher(), 45)) return 0;
    if (file_commands && settings.writeProtection()) file_commands->releaseOwnLock();
    exitHook(0);
    return 0;
}

std::string C_paper_format_function::statusText(int format, double x, double y) {
    if (format == -1) return format_string(" Format :  %s\n X=%6.2lf\n Y=%6.2lf", C_message(931).text(), x, y);
    return format_string(" Format :  DIN A%d\n X=%6.2lf\n Y=%6.2lf", format, x, y);
}

int C_paper_format_function::execute(int subcode, const char* argument) {
    const std::string label = C_message(930).text();
    C_box b = *settings.drawingArea();
    double x0, y0, x1, y1;
    b.getCorners(x0, y0, x1, y1);
    double X = x1, Y = y1;
    C_screen_display* s = screen_display;
    C_database* db = C_database::instance;
    if (subcode == 1) {
        X = std::fabs(x1 - x0);
        Y = std::fabs(y1 - y0);
        C_message(0).askDoubleLabeled(format_string("%s: X :", label.c_str()), X);
        C_message(0).askDoubleLabeled(format_string("%s: X = %6.2lf Y :", label.c_str(), X), Y);
        b = C_box(x0, y0, x0 + X, y0 + Y);
    } else if (subcode == 2) {
        int n = settings.paperFormat() == -1 ? 3 : settings.paperFormat();
        for (;;) {
            if (!C_message(155).askInt(n)) {
                n = settings.paperFormat() == -1 ? 3 : settings.paperFormat();
                break;
            }
            if (n >= 0 && n <= 6) break;
        }
        settings.setPaperFormat(n);
        const C_box* sheet = settings.drawingArea();
        X = sheet->max.x - sheet->min.x;
        Y = sheet->max.y - sheet->min.y;
        b = C_box(x0, y0, x0 + X, y0 + Y);
    } else if (subcode == 3) {
        const char c = argument ? argument[0] : '\0';
        bool fit = false;
        if (c == '0') fit = false;
        else if (c == '1') fit = true;
        else if (c == '2') fit = settings.fitToSheet() != 1;
        else fit = settings.fitToSheet() == 1;
        if (c == '0' || c == '1' || c == '2') {
            if (s) {
                if (fit) s->limitToBox(b);
                else s->restoreFullArea(b);
            }
            settings.setFitToSheet(fit ? 1 : 0);
            if (s) {
                s->clear();
                if (db) db->redrawWindow(s, b);
            }
        }
    }
    settings.setDrawingArea(b);
    if (main_screen && main_screen->paperFormatBox()) {
        main_screen->paperFormatBox()->clear();
        main_screen->paperFormatBox()->setText(statusText(settings.paperFormat(), X, Y).c_str());
    }
    if (s) s->resetView(b);
    if (subcode != 3 && s) {
        if (settings.fitToSheet() == 1) {
            s->limitToBox(b);
        } else {
            s->clear();
            if (db) db->redrawAll(s);
        }
    }
    return 0;
}

int C_settings_save_function::execute(int, const char*) {
    if (C_message(258).askYesNo()) (void)settings.save();
    return 0;
}

int C_settings_reload_function::execute(int, const char* argument) {
    if (!C_message(259).askYesNo()) return 0;
    const int unit = settings.angleUnit();
    (void)settings.load();
    settings.showScale(settings.scale());
    settings.setDrawingArea(*settings.drawingArea());
    if (settings.angleUnit() != unit && main_screen && main_screen->angleUnitBox()) {
        main_screen->angleUnitBox()->clear();
        main_screen->angleUnitBox()->setText(
            format_string(" %s", C_message(settings.angleUnit() == 400 ? 961 : 962).text()));
    }
    return C_paper_format_function().execute(10000, argument);
}

int C_new_drawing_function::execute(int, const char*) {
    C_database* old = C_database::instance;
    const int groupsOpen = old ? old->groupsOpen() : 0;
    const bool modified = old && old->isModified();
    const bool interactive = message_boxes_enabled != 0;
    if (modified && interactive) {
        // With layers hidden the warning of 496 comes first: unseen elements go too.
        if (!settings.layerTable().isShowAll() && !C_message(496).askYesNo()) return 0;
        if (!changes_may_go(dispatcher(), 203)) return 0;
    }
    auto* d = dynamic_cast<C_dispatcher*>(dispatcher());
    if (interactive && d) d->cancelAction();
    if (old) old->clearSelection();
    // The move and rotate handlers keep their reference point between commands.
    typed_entry.refPoint = C_point(0.0, 0.0);
    reset_item_numbers();
    // The area module's contours belong to the drawing that goes.
    math_export().discardPicked();
    math_export().discardExported();
    if (old) {
        C_geometric::bulkDelete = true;
        C_geometric::suppressLinkNotification = true;
        delete old;
        C_geometric::bulkDelete = false;
        C_geometric::suppressLinkNotification = false;
    }
    clear_font_chain();
    C_database* db = new C_database;
    C_database::instance = db;
    db->setGroupsOpen(static_cast<std::uint8_t>(groupsOpen));
    if (C_screen_display* s = screen_display) {
        s->resetView(*settings.drawingArea());
        s->clear();
    }
    settings.setOrigin(C_point(0.0, 0.0));
    if (file_commands) {
        if (settings.writeProtection()) file_commands->releaseOwnLock();
        file_commands->setCurrentPath("");
        file_commands->setCurrentName("");
    }
    C_layer_table& layers = settings.layerTable();
    layers.clearNames();
    layers.setDefaultDimensionLayer(settings.dimensionLayer());
    layers.setDefaultHatchLayer(settings.hatchLayer());
    layers.setDefaultTextLayer(settings.defaultTextLayer());
    layers.setDefaultPelmatronikLayer(settings.pelmatronikLayer());
    if (main_window) main_window->setWindowTitle(QString::fromLatin1(format_string("Wendra 2011: %d", static_cast<int>(::getpid()))));
    return 0;
}

double C_fit_to_paper_function::fitFactor(const C_box& d, const C_box& a) {
    const double w = d.max.x - d.min.x, h = d.max.y - d.min.y;
    if (!(w > 0.0) || !(h > 0.0)) return 0.0;
    const double sy = (a.max.y - a.min.y) / h, sx = (a.max.x - a.min.x) / w;
    return sx <= sy ? sx : sy;
}

int C_fit_to_paper_function::execute(int, const char*) {
    if (!C_message(1246).askYesNo()) return 0;
    C_database* db = C_database::instance;
    if (!db || db->rootGroup()->isEmpty()) return 0;
    if (screen_display && screen_display->subscreenCount() > 0) return 0;
    C_group* root = db->rootGroup();
    root->recomputeBox();
    C_box d;
    root->getBox(d);
    // A drawing without width or height has no factor (it would divide by zero).
    const double s = fitFactor(d, *settings.drawingArea());
    if (s <= 0.0) return 0;
    const C_point o = settings.origin();
    const int texts = settings.scaleTexts(), dimTexts = settings.scaleDimensionTexts();
    settings.setScaleTexts(1);
    settings.setScaleDimensionTexts(1);
    C_transform move;
    move.translation(C_point(o.x - d.min.x, o.y - d.min.y));
    root->transform(move);
    C_transform toOrigin, scale, back;
    toOrigin.translation(C_point(-o.x, -o.y));
    scale.scaling(s, s);
    back.translation(o);
    root->transform(back * scale * toOrigin);
    root->multiplyScale(1.0 / s);
    settings.setScaleTexts(texts);
    settings.setScaleDimensionTexts(dimTexts);
    C_view_command().execute(0, nullptr);
    return 0;
}

// shell/functions/selection_functions.cpp - attributes to the selection, deleting by kind,
// the rings of the last deletions and insertions, select all and the pending element.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/functions/selection_functions.h"

#include <cmath>
#include <vector>

#include "commands/handlers/construction.h"
#include "database/database.h"
#include "database/undo.h"
#include "shell/dispatcher.h"
#include "core/message.h"
#include "elements/base/geometric.h"
#include "elements/group/group.h"
#include "shell/screen_display.h"
#include "shell/screen_palette.h"
#include "settings/settings.h"
#include "settings/typesets.h"
#include "shell/view_functions.h"

namespace {

constexpr int type_dimension = 7;
constexpr int type_point = 8;
constexpr int type_group = 15;
constexpr int type_help_line = 24;

std::vector<C_geometric*> selected(C_database* db) {
    std::vector<C_geometric*> out;
    if (!db) return out;
    C_tslist_iter<C_geometric> it(*db->selection());
    while (C_geometric* e = it.next()) out.push_back(e);
    return out;
}

void draw(C_geometric* e, int mode) {
    if (screen_display) e->draw(screen_display, static_cast<T_drawmode>(mode));
}

// Walks the group: members of the type, and with the auxiliary rule the auxiliary members
// that are neither points nor help lines, are erased and removed after the ring is done.
void delete_by_kind(C_database& db, C_group& group, int type, bool auxiliary) {
    std::vector<C_geometric*> collected;
    C_member_iter it(group);
    while (C_geometric* m = it.next()) {
        const int t = m->getType();
        if (t == type_group) {
            delete_by_kind(db, static_cast<C_group&>(*m), type, auxiliary);
        } else if (t == type || (auxiliary && m->isAuxiliary() && t != type_point && t != type_help_line)) {
            draw(m, 1);
            collected.push_back(m);
        }
    }
    for (C_geometric* m : collected) db.remove(m);
}

} // namespace

int C_attribute_function::execute(int subcode, const char*) {
    static const int questions[20] = {422, 421, 423, 867,  868,  869,  1032, 1059, 1114, 1111,
                                      1112, 1109, 1110, 1113, 1115, 1166, 1167, 1168, 1183, 1224};
    if (subcode < 0 || subcode > 19) return 0;
    C_database* db = C_database::instance;
    if (subcode == 7) {
        int colour = settings.fillColour();
        C_message(1059).askInt(colour);
        if (colour < 0 || colour >= static_cast<int>(screen_palette.fill.size())) {
            C_message(722).showBox();
            return 0;
        }
        for (C_geometric* e : selected(db))
            if (e->isSelectable() && e->isLayerShown()) e->setFillColor(colour);
        C_view_command().execute(0, nullptr);
        return 0;
    }
    if (!C_message(questions[subcode]).askYesNo()) return 0;
    if (subcode == 19) {
        if (db) db->rootGroup()->applyTextGeometry();
        return 0;
    }
    const bool redraws = subcode == 0 || subcode == 1 || subcode == 2 || subcode == 5;
    for (C_geometric* e : selected(db)) {
        const bool reachable = subcode == 2 ? e->isLayerShown() : e->isSelectable() && e->isLayerShown();
        if (!reachable) continue;
        if (redraws) draw(e, 1);
        switch (subcode) {
        case 0: e->changeColor(static_cast<unsigned char>(settings.currentColour())); break;
        case 1: e->changeLineType(static_cast<unsigned char>(settings.currentLineType())); break;
        case 2: e->setScale(settings.scale()); break;
        case 3: e->applyTextFont(); break;
        case 4: e->applyDimensionFont(); break;
        case 5: e->changePen(static_cast<unsigned char>(settings.currentPen())); break;
        case 6: e->applyTextHeight(); break;
        case 8: e->applyTextMode(); break;
        case 9: e->applyTextLineSpacing(); break;
        case 10: e->applyTextCharSpacing(); break;
        case 11: e->applyTextAngle(); break;
        case 12: e->applyTextWidthFactor(); break;
        case 13: e->applyTextSlant(); break;
        case 14: e->applyTextGeometry(); break;
        case 15: e->applyDimensionTextHeight(); break;
        case 16: e->applyDimensionTextWidth(); break;
        case 17: e->applyDimensionFlags(); break;
        case 18: e->applyHatchSetting(); break;
        default: break;
        }
        if (redraws) draw(e, 0);
    }
    return 0;
}

int C_delete_auxiliary_function::execute(int subcode, const char*) {
    if (subcode < 0 || subcode > 2) return 0;
    static const int questions[3] = {679, 947, 1285};
    const int question = settings.layerTable().isShowAll() ? questions[subcode] : 496;
    if (!C_message(question).askYesNo()) return 0;
    C_database* db = C_database::instance;
    if (!db || !db->hotGroup()) return 0;
    const int type = subcode == 0 ? type_help_line : subcode == 1 ? type_point : 0;
    delete_by_kind(*db, *db->hotGroup(), type, subcode == 2);
    return 0;
}

int C_database_function::execute(int, const char*) {
    if (C_database* db = C_database::instance) db->restoreLastRemoved();
    return 0;
}

namespace {

constexpr int message_nothing_to_undo = 1311;

} // namespace

int C_clear_selection_function::execute(int, const char*) {
    C_database* db = C_database::instance;
    if (!db) return 0;
    db->clearSelection();
    // The last change is taken back, whatever it was: the command's undo record or the
    // transformation of the selection when nothing was inserted after it, else the newest
    // insertion.
    C_geometric* newest = db->lastInserted();
    C_undo_record& record = program_undo();
    if (record.valid && record.newestInsert == newest) {
        // The command that recorded may be gone: its point stack is not touched.
        record.commandData = nullptr;
        (void)record.undo(dynamic_cast<C_dispatcher*>(dispatcher()));
        record.setValid(0);
        C_view_command().execute(0, "");
        return 0;
    }
    if (construction().undoable() && construction().newestInsert() == newest) {
        if (construction().undoTransform()) C_view_command().execute(0, "");
        return 0;
    }
    C_geometric* undone = newest;
    if (!undone) {
        C_message(message_nothing_to_undo).showBox();
        return 0;
    }
    C_box box = undone->getBox();
    db->undoLastInsert();
    // Undo erases the element in the background colour, which cuts gaps into whatever it
    // crossed: its box (and a few pixels for the pen) is drawn again with what lies there.
    if (undone && screen_display) {
        const double margin = 3.0 * std::abs(screen_display->toDrawing(1, 0).x - screen_display->toDrawing(0, 0).x);
        box.min.x -= margin;
        box.min.y -= margin;
        box.max.x += margin;
        box.max.y += margin;
        C_view_command().execute(1, reinterpret_cast<const char*>(&box));
    }
    return 0;
}

void (*dimension_arrow_hook)(C_geometric& dimension, int arrow) = nullptr;

int C_dimension_style_function::execute(int, const char*) {
    for (C_geometric* e : selected(C_database::instance)) {
        if (e->getType() != type_dimension) continue;
        draw(e, 1);
        if (dimension_arrow_hook) dimension_arrow_hook(*e, settings.dimensionStyle().arrow);
        draw(e, 0);
    }
    return 0;
}

int C_select_all_function::execute(int, const char*) {
    C_database* db = C_database::instance;
    if (!db) return 0;
    C_group* root = db->rootGroup();
    root->recomputeBox();
    C_box b;
    root->getBox(b);
    db->clearSelection();
    C_tslist<C_geometric> found;
    if (db->selectInWindow(b, found, 0, db->hotGroup(), any_element_types)) {
        while (C_geometric* e = found.get())
            if (e->isLayerShown()) db->select(e);
    }
    found.clear();
    return 0;
}

int C_pending_discard_function::execute(int, const char*) {
    C_geometric* pending = settings.pendingElement();
    if (!pending) return 0;
    draw(pending, 1);
    for (int i = 0; i < settings.pendingPartCount(); ++i)
        if (C_geometric* part = settings.pendingPart(i)) delete part;
    settings.setPendingElement(nullptr);
    settings.clearPendingParts();
    settings.setPendingState(0);
    return 0;
}

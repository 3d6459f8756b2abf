// commands/handlers/sheet_metal_actions.cpp - the do-its and picks of the sheet-metal commands
// and the placing of the merged unfolding.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/handlers/sheet_metal.h"

#include <cmath>
#include <numbers>

#include "commands/framework/asm_data.h"
#include "commands/handlers/clipboard_actions.h"
#include "commands/handlers/drag_echoes.h"
#include "commands/handlers/handler_support.h"
#include "commands/handlers/symbol_actions.h"
#include "core/message.h"
#include "core/pointer_map.h"
#include "core/transform.h"
#include "core/typeset.h"
#include "database/contour_builder.h"
#include "database/database.h"
#include "elements/arc/arc.h"
#include "elements/line/line.h"
#include "settings/settings.h"

namespace {

const C_typeset& blech_types() {
    static const C_typeset types(11, 31, 12, 16, 26, 0);
    return types;
}

// The holder, or message 903.
C_blech_contour* holder() {
    if (!blech_contour) C_message(903).showBox();
    return blech_contour;
}

// The picked element: null for the finish marker (answered in finish).
C_geometric* picked(C_asm_data* data, bool& finish) {
    C_geometric* e = data->takeElement();
    finish = e == no_element_marker();
    return finish ? nullptr : e;
}

bool full_circle(C_geometric* e) {
    if (e->getType() == 16) return true;
    auto* a = dynamic_cast<CARC*>(e);
    return a && std::fabs(a->span()) >= 6.283185307179586;
}

// The sheet-metal element that follows in the chain: a full circle taken as half a turn from
// the chain end, clockwise when the pick is on the left of chain end to centre. Exactly
// half a turn, so the chain carries on from the circle's opposite point.
C_blech_geometric* next_element(C_blech_contour& c, C_geometric* source, const C_point& pick) {
    if (!full_circle(source)) return make_blech_element(source);
    auto* a = dynamic_cast<CARC*>(source);
    if (!a) return nullptr;
    const C_point centre = a->centre();
    const CLINE towards(c.chainEnd(), centre);
    const double span = towards.sideOf(pick) == 1 ? -std::numbers::pi : std::numbers::pi;
    return new C_blech_arc(source, C_arc_data(centre, a->radius(), direction_angle(centre, c.chainEnd()), span));
}

constexpr int outline_list = 0;
constexpr int cut_list = 2;

// A new chain in the list from the picked element (a cut turned like the area); 1 ends the
// step (no holder, or the finish marker).
std::int16_t start_chain(C_asm_data* data, int list) {
    C_blech_contour* c = holder();
    if (!c) return 1;
    bool finish = false;
    C_geometric* source = picked(data, finish);
    if (finish) return 1;
    C_blech_geometric* e = make_blech_element(source);
    if (!e) return 0;
    c->resetChain(C_point(0.0, 0.0));
    if (list == cut_list) c->orientLikeArea(e);
    c->addToList(list, e);
    mark_blech_source(source);
    return 0;
}

} // namespace

std::int16_t C_blech_pick_input::input(C_asm_data* data, C_point* cursor, std::int16_t code) {
    data->pushPoint(*cursor);
    if (code == 1001) {
        data->appendElement(no_element_marker());
        return 0;
    }
    C_database* db = inArea_ ? (blech_contour ? blech_contour->separateDatabase() : nullptr) : drawing();
    C_geometric* e = db ? db->findElementsAt(*cursor, 32768, db->rootGroup(), blech_types()) : nullptr;
    if (!e) return 1;
    data->appendElement(e);
    return 0;
}

std::int16_t A_blech_start::DoIt(C_asm_data* data, C_point, std::int16_t) {
    return start_chain(data, outline_list);
}

std::int16_t A_blech_add::DoIt(C_asm_data* data, C_point, std::int16_t) {
    C_blech_contour* c = holder();
    if (!c) return 1;
    bool finish = false;
    C_geometric* source = picked(data, finish);
    if (finish) {
        if (settings.sheetMetalMode() != 2 && c->automatic()) c->runAutomatic(0);
        return 1;
    }
    C_blech_geometric* e = source ? next_element(*c, source, *data->point(0)) : nullptr;
    if (!e) return 0;
    if (!c->appendToChain(0, e)) {
        C_message(574).showBox();
        delete e;
        return 0;
    }
    mark_blech_source(source);
    return 0;
}

std::int16_t A_blech_area::DoIt(C_asm_data* data, C_point, std::int16_t) {
    C_blech_contour* c = holder();
    if (!c) return 1;
    bool finish = false;
    C_geometric* start = picked(data, finish);
    C_database* db = drawing();
    if (!start || !db) return 0;
    C_tslist<C_geometric> contour;
    int number = 0;
    C_string text;
    {
        C_contour_builder builder(db, start, *data->point(0), 1, &contour, &number, &text, blech_types());
        if (number != 0 || builder.outcome() != C_contour_builder::T_outcome::closed) {
            contour.deleteAll();
            if (number) C_message::compose(1, number, 2, " ", 2, text).showBox();
            return 0;
        }
    }
    blink_list(contour);
    c->resetChain(C_point(0.0, 0.0));
    C_database* area = c->newSeparateDatabase();
    bool first = true;
    while (C_geometric* piece = contour.get()) {
        area->insert(piece);
        C_blech_geometric* e = make_blech_element(piece);
        if (!e) continue;
        if (first) {
            c->addToList(1, e);
            first = false;
        } else if (!c->appendToChain(1, e)) {
            delete e;
        }
    }
    return 0;
}

std::int16_t A_blech_cut_start::DoIt(C_asm_data* data, C_point, std::int16_t) {
    return start_chain(data, cut_list);
}

std::int16_t A_blech_cut_next::DoIt(C_asm_data* data, C_point, std::int16_t) {
    C_blech_contour* c = holder();
    if (!c) return 1;
    c->restoreAttributes(0, screen_display_of_drawing());
    auto& cut = c->list(0);
    auto& cuts = c->list(2);
    cuts.insert(cuts.begin(), cut.begin(), cut.end());
    c->clearList(0);
    bool finish = false;
    C_geometric* source = picked(data, finish);
    if (finish) {
        if (c->automatic()) c->runAutomatic(2);
        return 1;
    }
    C_blech_geometric* e = make_blech_element(source);
    if (!e) return 0;
    c->addToList(2, nullptr);
    c->orientLikeArea(e);
    c->addToList(2, e);
    mark_blech_source(source);
    return 0;
}

std::int16_t A_blech_window::DoIt(C_asm_data* data, C_point, std::int16_t) {
    C_blech_contour* c = holder();
    if (!c) return 1;
    c->setCorrectionStart(*data->point(0));
    while (C_geometric* source = data->takeElement()) {
        if (source == no_element_marker()) continue;
        if (C_blech_geometric* e = make_blech_element(source)) c->addToList(1, e);
    }
    data->clear();
    return 0;
}

std::int16_t A_blech_place::DoIt(C_asm_data* data, C_point, std::int16_t) {
    // Nothing merged: the step waits.
    if (!placement_symbol || !drawing()) return 1;
    const C_point at = data->pointCount() > 1 ? *data->point(1) : *data->point(0);
    C_geometric* copy = place_copy(placement_symbol, at, placement_angle(at, *data->point(0)));
    if (!copy) return 1;
    // The next placement starts from this one.
    data->clear();
    data->pushPoint(at);
    data->appendElement(copy);
    return 0;
}

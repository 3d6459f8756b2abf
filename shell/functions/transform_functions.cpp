// shell/functions/transform_functions.cpp - applying the pending transformation to the
// selection and recording it for the construction executor.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/functions/transform_functions.h"

#include <vector>

#include "commands/handlers/construction.h"
#include "database/database.h"
#include "database/undo.h"
#include "core/message.h"
#include "core/pending_transform.h"
#include "core/pointer_map.h"
#include "elements/base/geometric.h"
#include "elements/group/group.h"
#include "shell/screen_display.h"
#include "shell/view_functions.h"

namespace {

void draw(C_geometric* e, int mode) {
    if (screen_display) e->draw(screen_display, static_cast<T_drawmode>(mode));
}

// Every element out of the selection, in order.
std::vector<C_geometric*> take_selection(C_database& db) {
    std::vector<C_geometric*> out;
    while (C_geometric* e = db.selection()->get()) out.push_back(e);
    return out;
}

void record(const C_transform& m, std::vector<C_geometric*> first, std::vector<C_geometric*> third, int kind) {
    construction().setParameters(m, std::move(first), {}, std::move(third), kind);
    construction().setMode(1);
    // The drawing's last change now: the menu's undo takes this back, not an older record.
    program_undo().setValid(0);
    construction().markUndoable(C_database::instance ? C_database::instance->lastInserted() : nullptr);
}

} // namespace

int C_construction_function::execute(int, const char*) {
    construction().execute(dispatcher());
    return 0;
}

int C_transform_start_function::execute(int, const char*) {
    C_database* db = C_database::instance;
    if (!db || db->selection()->isEmpty()) return start_command(*this, 185);
    C_event_sink* d = dispatcher();
    return d ? d->call(100, 0, "arg") : 0;
}

int C_transform_function::execute(int, const char*) {
    C_database* db = C_database::instance;
    if (!db) return 0;
    const C_transform m = pending_transform.matrix();
    const int mode = pending_transform.mode();
    switch (mode) {
    case 1:
    case 3: {
        std::vector<C_geometric*> sel;
        C_tslist_iter<C_geometric> it(*db->selection());
        while (C_geometric* e = it.next()) sel.push_back(e);
        for (C_geometric* e : sel) {
            if (!e->isLayerShown()) continue;
            if (e->hasDisplayFlag()) draw(e, 1);
            e->setDisplayFlag(true);
            if (!e->isLinked()) db->insert(e);
        }
        std::vector<C_geometric*> moved;
        for (C_geometric* e : sel) {
            if (!e->isLayerShown()) continue;
            e->transform(m);
            draw(e, 0);
            moved.push_back(e);
        }
        record(m, std::move(moved), {}, 18);
        return 0;
    }
    case 2:
    case 5: {
        if (mode == 5) C_message(764).showBox();
        C_pointer_map map;
        std::vector<C_geometric*> sources, copies;
        for (C_geometric* e : take_selection(*db)) {
            sources.push_back(e);
            e->putOutList();
            draw(e, 0);
            copies.push_back(e->copyFor(map));
        }
        std::vector<C_geometric*> made;
        for (C_geometric* c : copies) {
            if (!c) continue;
            c->remapLinks(map);
            c->setDisplayFlag(true);
            if (mode == 2) {
                db->insert(c);
                c->transform(m);
                db->selection()->append(c);
                c->putInList();
            } else {
                if (!c->isLinked()) db->insert(c);
                transform_shown(c, m);
                db->selection()->append(c);
                c->putInList();
            }
            made.push_back(c);
            draw(c, 0);
        }
        record(m, std::move(sources), std::move(made), mode == 2 ? 19 : 21);
        return 0;
    }
    case 4: {
        std::vector<C_geometric*> sources = take_selection(*db);
        for (C_geometric* e : sources) {
            e->putOutList();
            draw(e, 1);
            draw(e, 0);
        }
        C_pointer_map map;
        std::vector<C_geometric*> working = sources, all;
        for (int round = 0; round < pending_transform.flag(); ++round) {
            std::vector<C_geometric*> next;
            for (C_geometric* e : working) {
                C_geometric* c = e->copyFor(map);
                if (!c) continue;
                c->remapLinks(map);
                c->setDisplayFlag(true);
                db->insert(c);
                c->transform(m);
                draw(c, 0);
                next.push_back(c);
                all.push_back(c);
            }
            working.swap(next);
        }
        record(m, {}, std::move(all), 20);
        for (C_geometric* e : sources) {
            e->putInList();
            db->selection()->insert(e);
            draw(e, 0);
        }
        return 0;
    }
    case 6: {
        std::vector<C_geometric*> moved;
        for (C_geometric* e : take_selection(*db)) {
            draw(e, 1);
            transform_shown(e, m);
            moved.push_back(e);
            draw(e, 0);
        }
        for (C_geometric* e : moved) db->selection()->append(e);
        record(m, std::move(moved), {}, 27);
        return 0;
    }
    default:
        return 0;
    }
}

// commands/handlers/edit_support.cpp - what the editing do-its share.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/handlers/edit_support.h"

#include <cmath>

#include "commands/framework/asm_data.h"
#include "commands/handlers/handler_support.h"
#include "links/assoc_list.h"
#include "commands/handlers/construction.h"
#include "database/database.h"
#include "database/undo.h"
#include "core/pointer_map.h"
#include "elements/base/geometric.h"
#include "settings/settings.h"

bool same_scale(const C_geometric* a, const C_geometric* b) {
    return std::fabs(a->getScale() - b->getScale()) < element_scale_tolerance;
}

void change_in_place(C_geometric* element, const std::function<void()>& change) {
    C_display* display = screen_display_of_drawing();
    C_update_list update(element);
    draw_element(element, highlight_mode);
    update.redraw(display, highlight_mode);
    change();
    update.execute();
    draw_element(element, normal_mode);
    update.redraw(display, normal_mode);
}

C_geometric* linked_copy(const C_geometric* element, C_pointer_map& map, bool layerRule) {
    C_geometric* copy = element->copyFor(map);
    if (!copy) return nullptr;
    if (layerRule && settings.insertCommand() == 207) copy->toCurrentLayer();
    copy->remapLinks(map);
    return copy;
}

void fill_list(C_mglist& list, std::initializer_list<C_geometric*> elements) {
    for (C_geometric* e : elements)
        if (e) list.append(e);
}

std::vector<C_point> intersections(C_geometric* a, C_geometric* b, bool withApparent) {
    std::vector<C_point> out;
    if (!a || !b) return out;
    C_tslist<C_point> real, apparent;
    int nReal = 0, nApparent = 0;
    a->intersect(b, real, apparent, nReal, nApparent);
    for (C_tslist<C_point>* list : {&real, &apparent}) {
        if (list == &apparent && !withApparent) break;
        C_tslist_iter<C_point> it(*list);
        while (const C_point* q = it.next()) out.push_back(*q);
    }
    real.deleteAll();
    apparent.deleteAll();
    return out;
}

bool nearest_of(const std::vector<C_point>& points, const C_point& p, C_point& out) {
    bool found = false;
    double best = 0.0;
    for (const C_point& q : points) {
        const double d = q.distance2(p);
        if (!found || d < best) {
            best = d;
            out = q;
            found = true;
        }
    }
    return found;
}

C_undo_record& fresh_undo_record() {
    C_undo_record& r = program_undo();
    r.setValid(0);
    // The recording that follows is the last change the menu's undo takes back; the
    // handlers record after their insertions.
    construction().clearUndoable();
    r.valid = 1;
    r.newestInsert = C_database::instance ? C_database::instance->lastInserted() : nullptr;
    return r;
}

C_watched_elements::C_watched_elements(const std::vector<C_geometric*>& elements) {
    for (C_geometric* e : elements) list_.appendElement(e);
    list_.watchElements();
}

C_geometric* C_watched_elements::take() {
    list_.dropDeletedElements();
    return list_.takeElement();
}

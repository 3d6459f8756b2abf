// commands/handlers/plane_actions.cpp - the do-its of the group-order and filled-plane
// commands.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/handlers/plane_actions.h"

#include "commands/framework/asm_data.h"
#include "commands/handlers/contour_actions.h"
#include "commands/handlers/handler_support.h"
#include "core/database/database.h"
#include "core/screen_colours.h"
#include "elements/base/database_view.h"
#include "elements/base/geometric.h"
#include "elements/group/group.h"
#include "elements/hatch/plane.h"
#include "shell/settings/typesets.h"

namespace group_order {

namespace {

C_geometric* picked(C_asm_data* data, int index) {
    auto it = data->elementIterator();
    C_geometric* e = nullptr;
    for (int i = 0; i <= index; ++i) e = it->next();
    return e == no_element_marker() ? nullptr : e;
}

void redraw_views() {
    if (C_database_view::current) C_database_view::current->redrawViews();
}

void blink_one(C_geometric* e) {
    C_tslist<C_geometric> one;
    one.append(e);
    blink_list(one);
    one.clear();
}

bool is_text(const C_geometric* e) {
    return e->getType() == 14 || e->getType() == 36;
}

// Makes the group hot for the life of the scope and gives the drawing its hot group back.
class Hot_group_scope {
public:
    Hot_group_scope(C_database& db, C_group* group) : db_(db), kept_(db.hotGroup()) { db.group_hot(group); }
    ~Hot_group_scope() {
        if (!kept_ || kept_ == db_.rootGroup()) db_.resetHotGroup();
        else db_.group_hot(kept_);
    }
    Hot_group_scope(const Hot_group_scope&) = delete;
    Hot_group_scope& operator=(const Hot_group_scope&) = delete;

private:
    C_database& db_;
    C_group* kept_;
};

// The plane of the boundary becomes the group's last member; false when the list is empty
// (no plane), which then stays as it was.
bool plane_into_group(C_tslist<C_geometric>& boundary, C_group& group) {
    if (boundary.isEmpty()) return false;
    auto* plane = new CPLANE(boundary);
    plane->link(group);
    return true;
}

} // namespace

std::int16_t A_fill_region::DoIt(C_asm_data* data, C_point, std::int16_t) {
    C_geometric* e = picked(data, 0);
    C_database* db = drawing();
    C_group* group = e ? e->asGroup() : nullptr;
    if (!group || !db) return 77;
    const C_point at = *data->point(0);
    Hot_group_scope hot(*db, group);
    C_geometric* start = db->findElementsAt(at, 0, db->hotGroup(), conic_text_types);
    if (!start) return 79;
    if (is_text(start)) return 720;
    C_tslist<C_geometric> boundary;
    if (!build_contour(start, at, boundary, db)) {
        boundary.deleteAll();
        return 0;   // the builder has shown its message
    }
    if (!plane_into_group(boundary, *group)) return 720;
    draw_element(group, 0);
    return 0;
}

std::int16_t A_plane_from_selection::DoIt(C_asm_data* data, C_point, std::int16_t) {
    C_geometric* e = picked(data, 0);
    C_database* db = drawing();
    C_group* group = e ? e->asGroup() : nullptr;
    if (!db) return 77;
    C_tslist<C_geometric>* selection = db->selection();
    if (selection->isEmpty()) return 719;
    if (!group) return 77;
    C_tslist<C_geometric> boundary;
    C_tslist_iter<C_geometric> it(*selection);
    while (C_geometric* s = it.next()) {
        const bool inGroup = s->owner() && s->owner() != db->rootGroup();
        if (C_geometric* member = inGroup ? s->copy() : s) boundary.append(member);
    }
    // Unmarked first: the plane takes the elements of the top group over.
    db->clearSelection();
    if (!plane_into_group(boundary, *group)) return 720;
    draw_element(group, 0);
    return 0;
}

int fill_colour_count() {
    return fill_rgb_size;
}

std::int16_t A_relink_plane::DoIt(C_asm_data* data, C_point, std::int16_t) {
    C_geometric* e = picked(data, 0);
    if (!e || !e->owner()) return 77;
    C_group* g = e->owner();
    e->unlink();
    e->link(*g);
    draw_element(e, 0);
    return 0;
}

std::int16_t A_swap_planes::DoIt(C_asm_data* data, C_point, std::int16_t) {
    C_geometric* a = picked(data, 0);
    C_geometric* b = picked(data, 1);
    if (!a || !b) return 77;
    blink_one(b);
    if (a->owner() != b->owner()) return 716;
    if (a != b) a->replaceInRing(b);
    redraw_views();
    return 0;
}

std::int16_t A_cycle_plane_colour::DoIt(C_asm_data* data, C_point, std::int16_t code) {
    C_geometric* e = picked(data, 0);
    if (!e || e->getType() != 27) return 723;
    auto* plane = static_cast<CPLANE*>(e);
    const int n = fill_colour_count();
    int colour = plane->fillColour();
    if (code == event_right_button || code == event_other_button) {
        if (--colour < 0) colour = n - 1;
    } else if (code == event_catch_button) {
        if (++colour >= n) colour = 0;
    }
    plane->setFillColor(colour);
    draw_element(plane->owner() ? static_cast<C_geometric*>(plane->owner()) : plane, 0);
    return 0;
}

std::int16_t A_plane_to_hot_group::DoIt(C_asm_data* data, C_point, std::int16_t) {
    C_geometric* e = picked(data, 0);
    C_group* hot = hot_group();
    if (!e || !hot) return 77;
    blink_one(e);
    // Linked again, it becomes the last member of the hot group.
    e->unlink();
    e->link(*hot);
    redraw_views();
    return 0;
}

std::int16_t A_delete_plane::DoIt(C_asm_data* data, C_point, std::int16_t) {
    C_geometric* e = picked(data, 0);
    C_database* db = drawing();
    if (!e || !db) return 77;
    draw_element(e, 1);
    db->remove(e);
    return 0;
}

} // namespace group_order

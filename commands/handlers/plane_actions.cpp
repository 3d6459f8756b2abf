// commands/handlers/plane_actions.cpp - the do-its of the group-order and filled-plane
// commands.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/handlers/plane_actions.h"

#include "commands/framework/asm_data.h"
#include "commands/handlers/handler_support.h"
#include "core/database/database.h"
#include "core/screen_colours.h"
#include "elements/base/database_view.h"
#include "elements/base/geometric.h"
#include "elements/group/group.h"
#include "elements/hatch/plane.h"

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

} // namespace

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

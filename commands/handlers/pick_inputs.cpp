// commands/handlers/pick_inputs.cpp - the element-pick inputs and the special inputs.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/handlers/pick_inputs.h"

#include <cmath>
#include <cstring>

#include "commands/framework/asm_data.h"
#include "commands/handlers/handler_support.h"
#include "commands/handlers/typed_entry.h"
#include "core/box.h"
#include "database/database.h"
#include "core/format.h"
#include "core/message.h"
#include "core/platform.h"
#include "core/transform.h"
#include "elements/arc/arc.h"
#include "elements/base/geometric.h"
#include "elements/interaction/grid.h"
#include "settings/settings.h"
#include "settings/typesets.h"

int free_dimension_point_flag = 0;

namespace {

constexpr int all_depth = 32768;
using B = C_element_pick_base;

bool is_mouse(std::int16_t code) {
    return code == event_right_button || code == event_other_button || code == event_catch_button;
}

// Arcs, axis circles and fillets: the span of their circle.
double arc_span(C_geometric* e) {
    const int t = e->getType();
    if (t != 12 && t != 16 && t != 26) return 0.0;
    return static_cast<const C_arc_data*>(e->getDataPoi())->span;
}

bool already_picked(C_asm_data* data, const C_geometric* e) {
    auto it = data->elementIterator();
    while (C_geometric* p = it->next())
        if (p == e) return true;
    return false;
}

// The polygon of the stack, last pushed first, closed by the last pushed point.
void stack_polygon(C_asm_data* data, C_tslist<C_point>& polygon) {
    const int n = data->pointCount();
    for (int i = 0; i < n; ++i) polygon.append(new C_point(*data->point(i)));
    if (n > 0) polygon.append(new C_point(*data->point(0)));
}

// Takes the elements on hidden layers out of the list; answers whether any went.
bool drop_hidden(C_tslist<C_geometric>& list) {
    C_tslist<C_geometric> kept;
    bool dropped = false;
    while (C_geometric* e = list.get()) {
        if (e->isLayerShown()) kept.append(e);
        else dropped = true;
    }
    while (C_geometric* e = kept.get()) list.append(e);
    return dropped;
}

} // namespace

// --- the common pick -------------------------------------------------------------------------

std::int16_t C_element_pick_base::input(C_asm_data* data, C_point* cursor, std::int16_t) {
    C_database* db = drawing();
    if (rules_ & cursor_first) data->pushPoint(*cursor);
    C_geometric* e = nullptr;
    if (db) {
        // A pick of group-like elements at the top takes the group whole, also while the
        // drawing's groups are open for picking their members.
        const bool whole = depth_ == 0 && types_.contains(15) && !types_.contains(11);
        const std::uint8_t open = db->groupsOpen();
        if (whole) db->setGroupsOpen(0);
        e = db->findElementsAt(*cursor, depth_, db->hotGroup(), types_);
        if (whole) db->setGroupsOpen(open);
    }
    if (!e) return 1;
    if ((rules_ & hidden_refused) && !e->isLayerShown()) {
        C_message(23).showBox();
        return 1;
    }
    const int type = e->getType();
    if ((rules_ & no_full_circle) && (type == 12 || type == 26) && arc_span(e) >= two_pi) return 1;
    if ((rules_ & no_full_span) && arc_span(e) >= two_pi) return 1;
    if ((rules_ & not_picked_yet) && already_picked(data, e)) return 1;
    if (check(e) != 0) return 1;
    if (rules_ & scale_all) adopt_element_scale(e, true);
    else if (rules_ & scale_skip_groups) adopt_element_scale(e, false);
    else if ((rules_ & scale_skip_group_only) && type != 15 && type != 25) adopt_element_scale(e, true);
    if (!(rules_ & (cursor_first | push_no_point))) data->pushPoint(*cursor);
    data->appendElement(e);
    accepted(e);
    return 0;
}

C_help_line_pick_input::C_help_line_pick_input() : B(C_typeset(24, 0), all_depth, cursor_first) {}
C_value_text_pick_input::C_value_text_pick_input() : B(C_typeset(28, 0), all_depth, cursor_first) {}
C_ref_drawing_pick_input::C_ref_drawing_pick_input() : B(C_typeset(32, 0), all_depth, cursor_first) {}
C_ref_drawing_alt_pick_input::C_ref_drawing_alt_pick_input() : B(C_typeset(34, 0), all_depth, cursor_first) {}
C_coord_point_pick_input::C_coord_point_pick_input() : B(C_typeset(33, 0), all_depth, cursor_first) {}
C_edge_pick_input::C_edge_pick_input() : B(C_typeset(11, 24, 12, 26, 0), all_depth, no_full_circle) {}
C_straight_pick_input::C_straight_pick_input() : B(C_typeset(11, 24, 0), all_depth, 0) {}
C_segment_hit_input::C_segment_hit_input() : B(line_arc_types, all_depth, cursor_first) {}
C_segment_or_button_input::C_segment_or_button_input() : B(line_arc_types, all_depth, cursor_first) {}
C_layer_pick_input::C_layer_pick_input() : B(curve_text_types, all_depth, cursor_first) {}
C_plane_pick_input::C_plane_pick_input() : B(C_typeset(27, 0), all_depth, 0) {}

C_old_group_pick_input::C_old_group_pick_input() : B(C_typeset(25, 0), 0, 0) {}
C_open_curve_pick_input::C_open_curve_pick_input() : B(C_typeset(11, 31, 12, 26, 0), all_depth, no_full_circle) {}
C_text_pick_input::C_text_pick_input() : B(C_typeset(14, 36, 0), all_depth, cursor_first) {}
C_fillet_pick_input::C_fillet_pick_input() : B(C_typeset(26, 0), all_depth, cursor_first) {}
C_line_arc_pick_input::C_line_arc_pick_input() : B(C_typeset(11, 31, 12, 26, 0), all_depth, cursor_first) {}
C_spline_pick_input::C_spline_pick_input() : B(C_typeset(23, 0), all_depth, cursor_first) {}
C_curve_pick_input::C_curve_pick_input() : B(conic_types, all_depth, cursor_first) {}
C_dimension_pick_input::C_dimension_pick_input() : B(dimension_types, all_depth, push_no_point) {}
C_scaled_element_pick_input::C_scaled_element_pick_input()
    : B(plain_element_types, 0, cursor_first | hidden_refused | scale_skip_group_only) {}
C_hatch_pick_input::C_hatch_pick_input() : B(hatch_types, 0, cursor_first) {}

namespace {

// The colour-stepping picks: the catching button steps on, the other one back.
int stepping_pick_buttons() {
    return settings.catchButton() != 0 ? pick_buttons_middle_catches : pick_buttons_left_catches;
}

} // namespace

int C_plane_pick_input::buttonsMessage() const { return stepping_pick_buttons(); }
int C_hatch_pick_input::buttonsMessage() const { return stepping_pick_buttons(); }
C_top_element_pick_input::C_top_element_pick_input()
    : B(any_element_types, 0, cursor_first | hidden_refused | scale_skip_groups) {}
C_contour_pick_input::C_contour_pick_input() : B(conic_text_types, all_depth, cursor_first) {}
C_shape_pick_input::C_shape_pick_input() : B(any_but_plane_types, all_depth, cursor_first) {}
C_any_element_pick_input::C_any_element_pick_input() : B(any_element_types, all_depth, cursor_first) {}
C_group_like_pick_input::C_group_like_pick_input() : B(group_types, 0, cursor_first) {}
C_tagged_group_pick_input::C_tagged_group_pick_input() : B(group_types, 0, cursor_first) {}
C_line_pick_input::C_line_pick_input() : B(line_types, all_depth, 0) {}
C_ellipse_pick_input::C_ellipse_pick_input() : B(ellipse_types, all_depth, cursor_first) {}
C_arc_pick_input::C_arc_pick_input() : B(arc_types, all_depth, cursor_first) {}
C_segment_pick_input::C_segment_pick_input() : B(line_arc_types, all_depth, cursor_first | no_full_span) {}
C_new_curve_pick_input::C_new_curve_pick_input() : B(line_arc_types, all_depth, cursor_first | not_picked_yet) {}
C_drawn_element_pick_input::C_drawn_element_pick_input() : B(curve_text_types, all_depth, cursor_first | scale_all) {}

std::int16_t C_segment_or_button_input::input(C_asm_data* data, C_point* cursor, std::int16_t code) {
    if (code != event_right_button) return C_element_pick_base::input(data, cursor, code);
    data->pushPoint(*cursor);
    data->appendElement(no_element_marker());
    return 0;
}

void C_layer_pick_input::accepted(C_geometric* element) {
    const int layer = element->getLayer();
    if (layer >= 1 && layer <= 254) settings.setCurrentLayer(layer);
    else C_message(82).showBox();
}

std::int16_t C_tagged_group_pick_input::input(C_asm_data* data, C_point* cursor, std::int16_t code) {
    const std::int16_t r = C_element_pick_base::input(data, cursor, code);
    if (r != 0) C_message(1033).showBox();
    return r;
}

std::int16_t C_tagged_group_pick_input::check(C_geometric* element) {
    const C_string tag = element->getAttribute("MORLEX_TAG");
    return std::strncmp(tag.text(), "XXXX", 4) == 0 ? 0 : 1;
}

// --- special inputs ----------------------------------------------------------------------------

std::int16_t C_raw_button_input::input(C_asm_data* data, C_point* cursor, std::int16_t code) {
    if (!is_mouse(code)) return 1;
    data->pushPoint(*cursor);
    return 0;
}

std::int16_t C_button_only_input::input(C_asm_data*, C_point*, std::int16_t code) {
    return is_mouse(code) ? 0 : 1;
}

std::int16_t C_display_name_input::input(C_asm_data* data, C_point* cursor, std::int16_t code) {
    if (is_mouse(code)) {
        data->pushPoint(*cursor);
        data->setText("");
        return 0;
    }
    if (code != 'd' && code != 'D') return 1;
    C_string host(host_name(49).c_str());
    if (host.isEmpty()) host = "unix";
    C_message(818).askString(host);
    int display = 0, screen = 0;
    C_message(819).askInt(display);
    C_message(820).askInt(screen);
    data->pushPoint(*cursor);
    data->setText(format_string("%s:%d.%d", host.text(), display, screen));
    return 0;
}

std::int16_t C_dimension_point_input::input(C_asm_data* data, C_point* cursor, std::int16_t code) {
    static const C_typeset types(28, 11, 12, 16, 23, 31, 26, 13, 17, 8, 0);
    C_database* db = drawing();
    if (!db) return 1;
    C_group* group = settings.pointInputSwitch() ? db->rootGroup() : db->hotGroup();
    C_point p = *cursor;
    switch (code) {
    case event_catch_button: {
        C_geometric* e = nullptr;
        const int kind = db->pickNearest(p, e, all_depth, group, types);
        if (kind == 0) {
            C_message(56).showAsNote();   // said in the prompt line: the drafter goes on clicking
            return 1;
        }
        data->pushPoint(p);
        if (kind == 1 && e) {
            data->appendElement(e);
        } else {
            if (kind == 2) data->setValue(1.0);
            data->appendElement(no_element_marker());
        }
        return 0;
    }
    case event_other_button:
        data->pushPoint(program_grid().constrainPoint(p));
        data->appendElement(no_element_marker());
        free_dimension_point_flag = 1;
        return 0;
    case event_right_button: {
        if (C_geometric* e = db->findElementsAt(p, all_depth, group, types)) p = e->nearestPoint(*cursor);
        data->pushPoint(p);
        data->appendElement(no_element_marker());
        free_dimension_point_flag = 1;
        return 0;
    }
    default:
        return 1;
    }
}

namespace {

std::int16_t polygon_select(C_asm_data* data, C_point* cursor, std::int16_t code, bool layers) {
    data->pushPoint(*cursor);
    if (code == event_other_button) return 1;
    C_database* db = drawing();
    if (!db) return 0;
    C_tslist<C_point> polygon;
    stack_polygon(data, polygon);
    C_tslist<C_geometric> found;
    db->selectInPolygon(polygon, found, 0, db->hotGroup(), any_element_types);
    polygon.deleteAll();
    const bool dropped = layers && drop_hidden(found);
    if (!found.isEmpty()) data->addSelection(found, compare_element_addresses);
    if (dropped) C_message(23).showBox();
    return 0;
}

} // namespace

std::int16_t C_polygon_select_input::input(C_asm_data* data, C_point* cursor, std::int16_t code) {
    return polygon_select(data, cursor, code, false);
}

std::int16_t C_layer_polygon_select_input::input(C_asm_data* data, C_point* cursor, std::int16_t code) {
    return polygon_select(data, cursor, code, true);
}

std::int16_t C_window_select_input::input(C_asm_data* data, C_point* cursor, std::int16_t code) {
    if (C_point_input::input(data, cursor, code) != 0) return 1;
    C_database* db = drawing();
    if (!db) return 0;
    const C_box window(*data->point(1), *data->point(0));
    C_tslist<C_geometric> found;
    db->selectInWindow(window, found, 0, db->hotGroup(), any_element_types);
    if (!found.isEmpty()) data->addSelection(found, compare_element_addresses);
    return 0;
}

std::int16_t C_layer_window_select_input::input(C_asm_data* data, C_point* cursor, std::int16_t code) {
    if (C_point_input::input(data, cursor, code) != 0) return 1;
    C_database* db = drawing();
    if (!db) return 0;
    const C_box window(*data->point(1), *data->point(0));
    C_tslist<C_geometric> found;
    db->selectInWindow(window, found, 0, db->hotGroup(), any_element_types);
    const bool dropped = drop_hidden(found);
    data->clear();
    data->addSelection(found, compare_element_addresses);
    if (dropped) C_message(23).showBox();
    return 0;
}

std::int16_t C_polygon_point_input::input(C_asm_data* data, C_point* cursor, std::int16_t code) {
    data->pushPoint(*cursor);
    return code == event_other_button ? 1 : 0;
}

std::int16_t C_rotate_key_input::input(C_asm_data* data, C_point* cursor, std::int16_t code) {
    if (code != 'w' && code != 'W') return C_pop_element_input::input(data, cursor, code);
    double number = 0.0;
    C_message(280).askDouble(number);
    const int units = settings.angleUnit() > 0 ? settings.angleUnit() : 360;
    C_transform t;
    t.rotationAboutPoint(*data->point(1), number * two_pi / units);
    const C_point p = t.apply(*data->point(0));
    data->pushPoint(p);
    move_pointer(p);
    return 0;
}

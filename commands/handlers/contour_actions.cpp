// commands/handlers/contour_actions.cpp - the do-its of the contour, group, layer and origin
// commands.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/handlers/contour_actions.h"

#include <cmath>
#include <vector>

#include "commands/framework/asm_data.h"
#include "commands/handlers/handler_support.h"
#include "commands/handlers/offset_chain.h"
#include "commands/handlers/typed_entry.h"
#include "core/box.h"
#include "database/contour_builder.h"
#include "database/database.h"
#include "display/line_style.h"
#include "core/message.h"
#include "core/typeset.h"
#include "elements/arc/arc.h"
#include "elements/base/database_view.h"
#include "elements/base/element.h"
#include "elements/base/geometric.h"
#include "elements/group/group.h"
#include "elements/interaction/grid.h"
#include "elements/line/line.h"
#include "elements/text/text.h"
#include "settings/settings.h"
#include "settings/typesets.h"

namespace {

constexpr int all_depth = 32768;

// Lines, type 31, arcs, circles, fillets and ellipses.
const C_typeset& chain_types() {
    static const C_typeset types(11, 31, 12, 16, 26, 13, 17, 0);
    return types;
}
// The elements copied into the window of command 169, and those the start is chosen from.
const C_typeset& window_copy_types() {
    static const C_typeset types(11, 12, 13, 16, 17, 26, 31, 0);
    return types;
}

// Pieces selected by a contour command and owned here.
std::vector<C_geometric*>& owned_pieces() {
    static std::vector<C_geometric*> pieces;
    return pieces;
}

bool is_text(const C_geometric* e) {
    return e->getType() == 14 || e->getType() == 36;
}

C_geometric* first_picked(C_asm_data* data) {
    auto it = data->elementIterator();
    C_geometric* e = it->next();
    return e == no_element_marker() ? nullptr : e;
}

void redraw_after_group_change() {
    if (!settings.redrawOnGroupChange()) return;
    if (C_database* db = drawing())
        if (C_display* d = screen_display_of_drawing()) db->redrawAll(d);
}

void blink_one(C_geometric* e) {
    C_tslist<C_geometric> one;
    one.append(e);
    blink_list(one);
    one.clear();
}

// The four sides of a text's box as new lines; the text joins the framed texts.
void text_frame(C_geometric* text, C_tslist<C_geometric>& pieces) {
    C_point c[4];
    static_cast<CTEXT*>(text)->boxCorners(c);
    for (int i = 0; i < 4; ++i) pieces.append(new CLINE(c[i], c[(i + 1) % 4]));
    if (C_database* db = drawing()) db->boundaryTexts().push_back(text);
}

} // namespace

void release_contour_pieces() {
    C_database* db = drawing();
    for (C_geometric* e : owned_pieces()) {
        if (e->isLinked()) continue;   // a group or the drawing took it over
        if (db) db->deselect(e);
        delete e;
    }
    owned_pieces().clear();
}

bool build_contour(C_geometric* start, C_point at, C_tslist<C_geometric>& pieces, C_database* in) {
    C_database* db = in ? in : C_database::holding(start);
    if (!db) db = drawing();
    if (!db || !start) return false;
    int error = 0;
    C_string text;
    C_contour_builder builder(db, start, at, 1, &pieces, &error, &text, chain_types());
    if (builder.outcome() == C_contour_builder::T_outcome::failed) {
        if (error != 0) C_message::compose(1, error, 2, text).showBox();
        pieces.deleteAll();
        return false;
    }
    return builder.outcome() == C_contour_builder::T_outcome::closed && !pieces.isEmpty();
}

void select_contour_pieces(C_tslist<C_geometric>& pieces) {
    blink_list(pieces);
    C_database* db = drawing();
    while (C_geometric* e = pieces.get()) {
        e->setDisplayFlag(false);
        owned_pieces().push_back(e);
        if (db) db->select(e);
        else e->putInList();
    }
}

// --- contours --------------------------------------------------------------------------------

std::int16_t A_element_contour::DoIt(C_asm_data* data, C_point, std::int16_t) {
    C_geometric* e = first_picked(data);
    if (!e) return 0;
    C_tslist<C_geometric> pieces;
    if (is_text(e)) text_frame(e, pieces);
    else if (!build_contour(e, *data->point(0), pieces)) return 0;
    select_contour_pieces(pieces);
    return 0;
}

std::int16_t A_select_element_contour::DoIt(C_asm_data* data, C_point, std::int16_t) {
    C_geometric* e = first_picked(data);
    if (!e || is_text(e)) return 0;
    C_tslist<C_geometric> pieces;
    if (build_contour(e, *data->point(0), pieces)) select_contour_pieces(pieces);
    return 0;
}

std::int16_t A_contour_group::DoIt(C_asm_data* data, C_point, std::int16_t) {
    C_geometric* e = first_picked(data);
    C_database* db = drawing();
    if (!e || is_text(e) || !db) return 0;
    C_tslist<C_geometric> pieces;
    if (!build_contour(e, *data->point(0), pieces)) return 0;
    select_contour_pieces(pieces);
    db->groupSelection3D();
    return 0;
}

std::int16_t A_window_contour::DoIt(C_asm_data* data, C_point, std::int16_t) {
    const C_point a = *data->point(2);
    const C_point b = *data->point(1);
    const C_point inner = *data->point(0);
    C_database* db = drawing();
    if (db) {
        const C_box window(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmax(a.x, b.x), std::fmax(a.y, b.y));
        C_tslist<C_geometric> inside;
        db->selectInWindow(window, inside, all_depth, db->hotGroup(), window_copy_types());
        if (!inside.isEmpty()) {
            C_database scratch;
            while (C_geometric* e = inside.get()) scratch.insert(e->copy());
            C_geometric* start =
                scratch.findElementsAt(inner, all_depth, scratch.hotGroup(), window_copy_types());
            C_tslist<C_geometric> pieces;
            if (start && build_contour(start, inner, pieces, &scratch)) select_contour_pieces(pieces);
        }
    }
    data->clear();
    data->pushPoint(a);
    data->pushPoint(b);
    return 0;
}

// --- groups ------------------------------------------------------------------------------------

namespace {

constexpr int message_no_group = 257;
constexpr int message_hidden_layer = 23;
constexpr int message_dissolve_question = 707;

// The group-like element at the point (depth 0, hot group), picked whole: while groups are
// open for picking their members, a click on a group's edge would find the member only.
C_geometric* group_like_at(C_database& db, const C_point& point) {
    const std::uint8_t open = db.groupsOpen();
    db.setGroupsOpen(0);
    C_geometric* e = db.findElementsAt(point, 0, db.hotGroup(), group_types);
    db.setGroupsOpen(open);
    return e;
}

} // namespace

std::int16_t A_enter_group_at::DoIt(C_asm_data* data, C_point, std::int16_t) {
    C_database* db = drawing();
    if (!db) return 0;
    C_geometric* e = db->findElementsAt(*data->point(0), all_depth, db->rootGroup(), any_element_types);
    if (!e || !e->owner()) return 0;
    C_group* g = e->owner();
    db->group_hot(g);
    blink_one(g);
    redraw_after_group_change();
    return 0;
}

std::int16_t A_enter_group::DoIt(C_asm_data* data, C_point, std::int16_t) {
    C_database* db = drawing();
    if (!db) return 0;
    C_geometric* e = group_like_at(*db, *data->point(0));
    C_group* g = e ? e->asGroup() : nullptr;
    if (!g) {
        C_message(257).showBox();
        return 0;
    }
    blink_one(g);
    db->group_hot(g);
    redraw_after_group_change();
    return 0;
}

std::int16_t A_delete_group::DoIt(C_asm_data* data, C_point, std::int16_t) {
    C_database* db = drawing();
    if (!db) return 0;
    C_geometric* e = group_like_at(*db, *data->point(0));
    if (!e) {
        C_message(message_no_group).showBox();
        return 0;
    }
    if (e->getType() == 18 || e->getType() == 25) return 0;
    if (!e->isLayerShown()) {
        C_message(message_hidden_layer).showBox();
        return 0;
    }
    blink_one(e);
    if (C_message(87).askYesNo() != 1) return 0;
    draw_element(e, 1);
    db->deselect(e);
    // Out of the drawing first: a linked group that is deleted hands its members to its owner,
    // and these go with it.
    db->unlink(e);
    db->deleteElement(e);
    redraw_after_group_change();
    return 0;
}

std::int16_t A_dissolve_group::DoIt(C_asm_data* data, C_point, std::int16_t) {
    C_database* db = drawing();
    if (!db) return 0;
    C_geometric* e = group_like_at(*db, *data->point(0));
    C_group* g = e && e->getType() == group_type_code ? e->asGroup() : nullptr;
    if (!g) {
        C_message(message_no_group).showBox();
        return 0;
    }
    if (!g->isLayerShown()) {
        C_message(message_hidden_layer).showBox();
        return 0;
    }
    blink_one(g);
    if (C_message(message_dissolve_question).askYesNo() != 1) return 0;
    // The members go to the group's owner where the group stood; the group itself goes.
    if (db->hotGroup() == g) db->leaveHotGroup();
    C_group* owner = g->owner() ? g->owner() : db->rootGroup();
    db->deselect(g);
    g->putOutList();
    db->unlink(g);
    db->forgetInsert(g);
    while (C_geometric* member = g->takeFirst()) member->link(*owner);
    owner->recomputeBox();
    delete g;
    redraw_after_group_change();
    return 0;
}

std::int16_t A_print_element::DoIt(C_asm_data* data, C_point, std::int16_t) {
    if (C_geometric* e = first_picked(data)) e->print();
    return 0;
}

std::int16_t A_select_layer::DoIt(C_asm_data* data, C_point, std::int16_t) {
    C_geometric* picked = first_picked(data);
    C_database* db = drawing();
    if (!picked || !db) return 0;
    const unsigned char layer = picked->getLayer();
    db->clearSelection();
    C_group* root = db->rootGroup();
    root->recomputeBox();
    C_tslist<C_geometric> found;
    db->selectInWindow(root->getBox(), found, 0, db->hotGroup(), any_element_types);
    while (C_geometric* e = found.get())
        if (e->isLayerShown() && e->getLayer() == layer) db->select(e);
    return 0;
}

// --- origin and angles ---------------------------------------------------------------------------

std::int16_t A_set_grid_origin::DoIt(C_asm_data* data, C_point, std::int16_t) {
    program_grid().setOrigin(*data->point(0));
    return 0;
}

std::int16_t A_set_origin::DoIt(C_asm_data* data, C_point, std::int16_t) {
    settings.setOrigin(*data->point(0));
    typed_entry.refPoint = C_point(0.0, 0.0);
    if (C_database_view::current) C_database_view::current->redrawViews();
    return 0;
}

double fold_half_turn(double angle) {
    while (angle > pi_value / 2.0) angle -= pi_value;
    while (angle < -pi_value / 2.0) angle += pi_value;
    return angle;
}

namespace {

double segment_angle(C_geometric* e) {
    const C_segment s = *static_cast<const C_segment*>(e->getDataPoi());
    return std::atan2(s.end.y - s.start.y, s.end.x - s.start.x);
}

} // namespace

std::int16_t A_ortho_from_element::DoIt(C_asm_data* data, C_point, std::int16_t) {
    C_geometric* e = first_picked(data);
    if (!e) return 1;
    const int type = e->getType();
    double angle = 0.0;
    if (type == 11 || type == 24) {
        blink_one(e);
        angle = segment_angle(e);
    } else if (type == 12 || type == 26) {
        blink_one(e);
        const C_arc_data a = *static_cast<const C_arc_data*>(e->getDataPoi());
        if (std::fabs(a.span) >= two_pi) return 0;
        const C_point click = *data->point(0);
        const C_point p0 = a.cp + C_point(std::cos(a.start), std::sin(a.start)) * a.rad;
        const C_point p1 = a.cp + C_point(std::cos(a.start + a.span), std::sin(a.start + a.span)) * a.rad;
        const C_point end = click.distance(p0) <= click.distance(p1) ? p0 : p1;
        angle = std::atan2(end.y - a.cp.y, end.x - a.cp.x) + pi_value / 2.0;
    } else {
        C_message(166).showBox();
        return 1;
    }
    settings.setOrthoAngle(fold_half_turn(angle));
    settings.setOrthoOn(1);
    return 0;
}

std::int16_t A_direction_from_line::DoIt(C_asm_data* data, C_point, std::int16_t) {
    C_geometric* e = first_picked(data);
    if (!e || (e->getType() != 11 && e->getType() != 24)) {
        C_message(166).showBox();
        return 1;
    }
    blink_one(e);
    settings.setDirectionAngle(fold_half_turn(segment_angle(e)));
    settings.setDirectionMode(32);
    return 0;
}

// --- points and line styles ----------------------------------------------------------------------

std::int16_t A_dissolve_dashes::DoIt(C_asm_data* data, C_point, std::int16_t) {
    C_geometric* e = first_picked(data);
    auto* element = dynamic_cast<C_element*>(e);
    C_database* db = drawing();
    if (!element || !db || element->lineType() <= 2) return 0;
    const unsigned char type = e->getType();
    const bool isLine = type == 11;
    if (!isLine && type != 12 && type != 26) return 0;
    C_linestyle style(element->lineType());
    if (style.isInvalid()) return 0;
    const C_attributes attributes = element->attributeRecord();
    if (isLine) {
        const C_segment s = *static_cast<const C_segment*>(e->getDataPoi());
        style.setLine(s.start, s.end);
    } else {
        const C_arc_data a = *static_cast<const C_arc_data*>(e->getDataPoi());
        style.setArc(a.cp, a.rad, a.start, a.span);
    }
    draw_element(e, highlight_mode);
    db->remove(e);
    while (C_geometric* dash = isLine ? style.lineDashes(attributes) : style.arcDashes(attributes))
        insert_and_draw(dash);
    return 0;
}

// --- offset contours -----------------------------------------------------------------------------

namespace {

constexpr int message_no_offset = 289;
constexpr int message_cannot_offset_type = 161;

// The types an offset contour takes from the selection.
bool offset_type(const C_geometric* e) {
    switch (e->getType()) {
    case 11: case 12: case 13: case 14: case 16: case 17: case 26: case 36: return true;
    default: return false;
    }
}

// Among copies of the selection, the closed contour through the selected element closest to
// the point; false for an empty selection or when no contour closes.
bool selected_contour(C_database& scratch, C_point at, C_tslist<C_geometric>& pieces) {
    C_database* db = drawing();
    if (!db || db->selection()->isEmpty()) return false;
    C_geometric* start = nullptr;
    double best = 0.0;
    C_tslist_iter<C_geometric> it(*db->selection());
    while (C_geometric* e = it.next()) {
        C_geometric* copy = e->copy();
        if (!copy) continue;
        scratch.insert(copy);
        if (!chain_types().contains(copy->getType())) continue;
        const double d = copy->distance(at);
        if (!start || d < best) {
            start = copy;
            best = d;
        }
    }
    return start && build_contour(start, at, pieces, &scratch);
}

// Offsets the pieces on the side of the point; the parallels replace the selection.
std::int16_t offset_pieces(C_tslist<C_geometric>& pieces, C_point at) {
    C_tslist<C_geometric> parallels;
    { C_offset_chain chain(pieces, at, parallels); }
    pieces.deleteAll();
    C_database* db = drawing();
    if (parallels.isEmpty() || !db) {
        parallels.deleteAll();
        C_message(message_no_offset).showBox();
        return 1;
    }
    db->clearSelection();
    while (C_geometric* e = parallels.get()) {
        insert_and_draw(e);
        db->select(e);
    }
    return 0;
}

} // namespace

std::int16_t A_offset_contour::DoIt(C_asm_data* data, C_point, std::int16_t) {
    const C_point at = *data->point(0);
    C_database scratch;
    C_tslist<C_geometric> pieces;
    if (!selected_contour(scratch, at, pieces)) return 1;
    return offset_pieces(pieces, at);
}

std::int16_t A_offset_contour_through_point::DoIt(C_asm_data* data, C_point, std::int16_t) {
    C_database* db = drawing();
    if (!db) return 1;
    {
        C_tslist_iter<C_geometric> it(*db->selection());
        while (C_geometric* e = it.next()) {
            if (offset_type(e)) continue;
            C_message(message_cannot_offset_type).showBox();
            db->clearSelection();
            return 1;
        }
    }
    const C_point at = *data->point(0);
    C_database scratch;
    C_tslist<C_geometric> pieces;
    if (!selected_contour(scratch, at, pieces)) return 1;
    double distance = 0.0;
    bool any = false;
    C_tslist_iter<C_geometric> it(pieces);
    while (C_geometric* e = it.next()) {
        const double d = e->distance(at);
        if (!any || d < distance) distance = d;
        any = true;
    }
    const double saved = settings.offsetDistance();
    settings.setOffsetDistance(distance * settings.lengthUnitFactor() * settings.scale());
    const std::int16_t answer = offset_pieces(pieces, at);
    settings.setOffsetDistance(saved);
    return answer;
}

// tools/iges2drw/iges_composite.cpp - composite curves (groups, or filled planes when closed)
// and copious data (points, polylines, section lines, witness lines).
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/iges2drw/iges_converter.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/slist.h"
#include "elements/group/group.h"
#include "elements/hatch/plane.h"
#include "elements/line/line.h"
#include "elements/point/marker.h"
#include "settings/settings.h"
#include "tools/iges2drw/iges_vectors.h"

iges_pt3 bspline_point_at(iges_record* r, double u);

namespace {

C_point xy(const iges_pt3& p) { return C_point(p.x, p.y); }

std::vector<iges_pt3> copious_points(const iges_copious_data_member& m);

/// The start (end = false) or end point of a member in its own coordinates; false for a kind
/// that has none.
bool member_end(iges_record* r, bool end, iges_pt3& out) {
    switch (r->kind) {
    case iges_circular_arc: {
        const auto& m = r->iges.circular_arc();
        const iges_pt2& p = end ? m.end : m.start;
        out = {p.x, p.y, m.zt};
        return true;
    }
    case iges_conic_arc: {
        const auto& m = r->iges.conic_arc();
        const iges_pt2& p = end ? m.end : m.start;
        out = {p.x, p.y, m.zt};
        return true;
    }
    case iges_line: out = end ? r->iges.line().end : r->iges.line().start; return true;
    case iges_point: out = r->iges.point().p; return true;
    case iges_copious_data: {
        const std::vector<iges_pt3> points = copious_points(r->iges.copious_data());
        if (points.empty()) return false;
        out = end ? points.back() : points.front();
        return true;
    }
    case iges_parametric_spline: {
        const auto& m = r->iges.parametric_spline();
        if (end) {
            out = {m.derivatives.xcoeff.a, m.derivatives.ycoeff.a, m.derivatives.zcoeff.a};
        } else {
            if (m.coeff_list.empty()) return false;
            const auto& s = m.coeff_list.front();
            out = {s.xcoeff.a, s.ycoeff.a, s.zcoeff.a};
        }
        return true;
    }
    case iges_ratio_b_spline: {
        const auto& m = r->iges.ratio_b_spline();
        out = bspline_point_at(r, end ? m.end_p : m.start_p);
        return true;
    }
    default: return false;
    }
}

} // namespace

/// 0 when the first member's start and the last member's end coincide within 0.00001.
int composite_is_open(iges_record* first, iges_record* last) {
    if (!first || !last) return 1;
    iges_pt3 s, e;
    if (!member_end(first, false, s) || !member_end(last, true, e)) return 1;
    return same_value_tol(s.x, e.x, 0.00001) && same_value_tol(s.y, e.y, 0.00001) && same_value_tol(s.z, e.z, 0.00001) ? 0
                                                                                                                      : 1;
}

void C_iges_converter::inheritAttributes(iges_record* parent, iges_record* member) {
    if (!parent || !member || memberInheritance != 1 || parent->hierarchy != global_top_down) return;
    member->line_font.num = parent->line_font.num;
    member->level.num = parent->level.num;
    member->color.num = parent->color.num;
    member->blank_stat = parent->blank_stat;
    member->line_weight = parent->line_weight;
}

int C_iges_converter::convertCompositeCurve(iges_record* r, const C_iges_chain& chain) {
    if (!r) return 0;
    if (!convertFlags[iges_composite_curve]) {
        r->conv_state = 2;
        return 0;
    }
    if (r->severity > 1 || !viewAccepts(r)) return 0;
    auto* group = new C_group();
    C_group* outerComposite = compositeGroup;
    compositeGroup = group;
    int savedMode = insertionMode;
    insertionMode = insert_composite;
    if (!applyAttributes(r)) {
        insertionMode = savedMode;
        compositeGroup = outerComposite;
        delete group;
        return 0;
    }
    const std::string* layer = config.layerFor("COMP_CURVE");
    int savedForced = forcedLayer;
    forcedLayer = layer ? std::atoi(layer->c_str()) : -1;
    const auto& members = r->iges.composite_curve().elem_lst;
    bool closed = false;
    if (!members.empty() && config.mapValue("102tocontour") == 1 && !clipping)
        closed = composite_is_open(members.front(), members.back()) == 0;
    C_iges_chain own = chain;
    own.insert(own.begin(), r);
    for (iges_record* member : members) {
        if (!member) continue;
        member->conv_state = 0;
        inheritAttributes(r, member);
        switch (member->kind) {
        case iges_circular_arc:
        case iges_conic_arc:
        case iges_line:
        case iges_parametric_spline:
        case iges_point:
        case iges_ratio_b_spline:
        case iges_copious_data: convertEntity(member, own); break;
        default: std::printf("Element %d nicht in COMPOSITE-CURVE enthalten\n", iges_type_table[member->kind].type); break;
        }
    }
    r->conv_state = 2;
    insertionMode = savedMode;
    forcedLayer = savedForced;
    compositeGroup = outerComposite;
    if (!closed || insertionMode == insert_boundary) {
        switch (insertionMode) {
        case insert_associativity: group->link(*assocGroup); break;
        case insert_annotation: group->link(*annotationGroup); break;
        case insert_boundary: boundaryList.push_back(group); break;
        case insert_composite:
            // A composite curve inside another is no member of it; it goes to the drawing.
        default: group->link(*database->rootGroup()); break;
        }
        return 1;
    }
    // A closed curve: a filled plane of copies of its elements. The plane takes the
    // elements themselves as its boundary (the older contour held them in a group).
    C_tslist<C_geometric> boundary;
    C_member_iter it(*group);
    while (C_geometric* e = it.next()) boundary.append(e->copy());
    delete group;
    int fill = config.colorFor(99);
    contourFillColour = fill < 0 || fill > 8 ? 0 : fill;
    int savedFill = settings.fillColour();
    int savedLayer = settings.currentLayer();
    settings.setFillColor(contourFillColour);
    settings.setCurrentLayer(attributes.layer);
    auto* plane = new CPLANE(boundary);
    settings.setFillColor(savedFill);
    settings.setCurrentLayer(savedLayer);
    lastContour = plane;
    switch (insertionMode) {
    case insert_associativity: plane->link(*assocGroup); break;
    case insert_annotation: plane->link(*annotationGroup); break;
    default: plane->link(*database->rootGroup()); break;
    }
    return 1;
}

// --- copious data --------------------------------------------------------------------------------

namespace {

/// Places a group made by a copious-data form; an empty one is dropped.
int place_group(C_iges_converter& c, C_group* group, iges_record* r) {
    r->conv_state = 2;
    C_member_iter it(*group);
    if (!it.next()) {
        delete group;
        return 1;
    }
    switch (c.insertionMode) {
    case insert_associativity: group->link(*c.assocGroup); break;
    case insert_composite: group->link(*c.compositeGroup); break;
    case insert_annotation: group->link(*c.annotationGroup); break;
    case insert_boundary: c.boundaryList.push_back(group); break;
    default: group->link(*c.database->rootGroup()); break;
    }
    return 1;
}

/// A segment into the group, clipped when clipping is on; false when nothing remains.
void add_segment(C_iges_converter& c, C_group* group, iges_pt3 p, iges_pt3 q) {
    if (c.clipping && c.clipSegment(p, q) == 0) return;
    auto* line = new CLINE(xy(p), xy(q), c.attributes);
    c.lastLine = line;
    line->link(*group);
}

} // namespace

int C_iges_converter::convertCopiousData(iges_record* r, const C_iges_chain& chain) {
    // A damaged file can point a dimension's line at a record of another kind.
    if (!r || !std::holds_alternative<iges_copious_data_member>(r->iges.value)) return 0;
    if (!convertFlags[iges_copious_data]) {
        r->conv_state = 2;
        return 0;
    }
    if (r->severity > 0 || !viewAccepts(r) || !applyAttributes(r)) return 0;
    int form = r->form_nr;
    if (form == 1 || form == 2 || form == 3) return convertCopiousPoints(r, chain);
    if (form == 11 || form == 63) return convertCopiousPath(r, chain);
    if (form == 12 || form == 13) return convertCopiousPath3D(r, chain);
    if (form >= 31 && form <= 38) return convertSectionLines(r, chain);
    if (form == 40) return convertWitnessLine(r, chain);
    r->conv_state = 2;
    return 1;
}

namespace {

/// The points of copious data: pairs with their common z, or the points of triples and
/// sextuples (a point and a vector) with their own z.
std::vector<iges_pt3> copious_points(const iges_copious_data_member& m) {
    std::vector<iges_pt3> out;
    if (m.interp_flag == 1) {
        for (const iges_pt2& q : m.elem_lst_2d) out.push_back({q.x, q.y, m.z_val});
        return out;
    }
    std::size_t stride = m.interp_flag == 2 ? 3 : 6;
    for (std::size_t k = 0; k + 2 < m.elem_lst_3d.size(); k += stride)
        out.push_back({m.elem_lst_3d[k], m.elem_lst_3d[k + 1], m.elem_lst_3d[k + 2]});
    return out;
}

/// The interpolation flag that the form's points have: 1 pairs (forms 1, 11, 63), 2 triples
/// (2, 12), 3 sextuples (3, 13).
int copious_flag_of_form(int form) { return form == 2 || form == 12 ? 2 : form == 3 || form == 13 ? 3 : 1; }

} // namespace

int C_iges_converter::convertCopiousPoints(iges_record* r, const C_iges_chain& chain) {
    const auto& m = r->iges.copious_data();
    if (m.interp_flag != copious_flag_of_form(r->form_nr)) return 0;
    C_iges_chain own = chain;
    own.insert(own.begin(), r);
    auto* group = new C_group();
    // Points in space are seen from above: their z is dropped after the matrices.
    for (iges_pt3 p : copious_points(m)) {
        carryPoints(9, own, 1, &p);
        if (clipping && !insideClipBox(p)) continue;
        auto* marker = new CMARKER(attributes, xy(p), 0, 0.0);
        marker->setFlags(static_cast<std::uint8_t>(marker->flags() | state_auxiliary));
        lastPoint = marker;
        marker->link(*group);
    }
    ++protocol.count_412;
    return place_group(*this, group, r);
}

int C_iges_converter::convertCopiousPath(iges_record* r, const C_iges_chain& chain) {
    const auto& m = r->iges.copious_data();
    if (m.interp_flag != 1) return 0;
    C_iges_chain own = chain;
    own.insert(own.begin(), r);
    auto* group = new C_group();
    iges_pt3 previous;
    for (std::size_t i = 0; i < m.elem_lst_2d.size(); ++i) {
        iges_pt3 p{m.elem_lst_2d[i].x, m.elem_lst_2d[i].y, m.z_val};
        carryPoints(4, own, 1, &p);
        if (i > 0) add_segment(*this, group, previous, p);
        previous = p;
    }
    if (r->form_nr == 63)
        ++protocol.count_413;
    else
        ++protocol.count_411;
    return place_group(*this, group, r);
}

int C_iges_converter::convertCopiousPath3D(iges_record* r, const C_iges_chain& chain) {
    const auto& m = r->iges.copious_data();
    if (m.interp_flag != copious_flag_of_form(r->form_nr)) return 0;
    C_iges_chain own = chain;
    own.insert(own.begin(), r);
    auto* group = new C_group();
    // A polyline in space is seen from above, like the other curves in space.
    std::vector<iges_pt3> points = copious_points(m);
    iges_pt3 previous;
    for (std::size_t i = 0; i < points.size(); ++i) {
        iges_pt3 p = points[i];
        carryPoints(4, own, 1, &p);
        if (i > 0) add_segment(*this, group, previous, p);
        previous = p;
    }
    ++protocol.count_424;
    return place_group(*this, group, r);
}

int C_iges_converter::convertSectionLines(iges_record* r, const C_iges_chain& chain) {
    if (const std::string* layer = config.layerFor("SECTION"))
        attributes.layer = static_cast<unsigned char>(std::atoi(layer->c_str()) & 0xFF);
    const auto& m = r->iges.copious_data();
    if (m.interp_flag != 1) return 0;
    C_iges_chain own = chain;
    own.insert(own.begin(), r);
    auto* group = new C_group();
    // An unpaired last point has no partner: it is left out.
    for (std::size_t i = 0; i + 1 < m.elem_lst_2d.size(); i += 2) {
        iges_pt3 p[2] = {{m.elem_lst_2d[i].x, m.elem_lst_2d[i].y, m.z_val},
                         {m.elem_lst_2d[i + 1].x, m.elem_lst_2d[i + 1].y, m.z_val}};
        carryPoints(4, own, 2, p);
        add_segment(*this, group, p[0], p[1]);
    }
    ++protocol.count_414;
    return place_group(*this, group, r);
}

int C_iges_converter::convertWitnessLine(iges_record* r, const C_iges_chain& chain) {
    const auto& m = r->iges.copious_data();
    if (m.interp_flag != 1) return 0;
    C_iges_chain own = chain;
    own.insert(own.begin(), r);
    auto* group = new C_group();
    for (std::size_t i = 1; i + 1 < m.elem_lst_2d.size(); ++i) {
        iges_pt3 p[2] = {{m.elem_lst_2d[i].x, m.elem_lst_2d[i].y, m.z_val},
                         {m.elem_lst_2d[i + 1].x, m.elem_lst_2d[i + 1].y, m.z_val}};
        carryPoints(4, own, 2, p);
        add_segment(*this, group, p[0], p[1]);
    }
    return place_group(*this, group, r);
}

int C_iges_converter::witnessLinePoints(iges_record* r, C_point& first, C_point& second, C_point& last,
                                        const C_iges_chain& chain) {
    if (!r || r->severity > 0 || !viewAccepts(r) || r->kind != iges_copious_data) return 0;
    const auto& m = r->iges.copious_data();
    if (m.interp_flag != 1) return 0;
    if (m.elem_lst_2d.size() > 2) {
        C_iges_chain own = chain;
        own.insert(own.begin(), r);
        iges_pt3 p[3] = {{m.elem_lst_2d[0].x, m.elem_lst_2d[0].y, m.z_val},
                         {m.elem_lst_2d[1].x, m.elem_lst_2d[1].y, m.z_val},
                         {m.elem_lst_2d.back().x, m.elem_lst_2d.back().y, m.z_val}};
        carryPoints(4, own, 3, p);
        first = xy(p[0]);
        second = xy(p[1]);
        last = xy(p[2]);
    }
    r->conv_state = 2;
    return 1;
}

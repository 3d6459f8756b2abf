// cadscript/cad_groups.cpp - groups of elements made earlier, contours of their copies, and the
// hatches and filled planes made from them.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdlib>
#include <cstring>

#include "cadscript/cad_functions.h"
#include "cadscript/cad_impl.h"
#include <numbers>

#include "core/screen_colours.h"
#include "elements/hatch/hatch.h"
#include "elements/hatch/plane.h"
#include "settings/settings.h"
#include "elements/group/group.h"

namespace {

// The element of a member handle: the one the handle loaded, or, for a handle of another type,
// the one loaded before. Null ends the walk (the member did not read or nothing is loaded).
C_geometric* member_element(const aql_value* member, const char* name) {
    int type, serial;
    if (!__get_type_nr(member, type, serial)) return nullptr;
    return current_script_element(name);
}

// ZVCreateContourOfElements and ZVCreateContourUnion: one operation under two names.
void make_contour(aql_value* args, int count, aql_value* result, const char* name) {
    if (!script_count_ok(count, 5, name)) return;
    double level;
    const bool readMembers = __get_real(&args[0], level);
    auto* contour = new C_group;
    record_script_contour(contour);
    if (readMembers) {
        if (args[1].kind != aql_kind_group) {
            script_report(report_wrong_kind, name);
        } else {
            for (aql_group_node* node = aql_group_first(args[1].g); node; node = node->next) {
                if (node->value->kind != aql_kind_group) break;
                C_geometric* e = member_element(node->value, name);
                if (!e) break;
                C_geometric* copy = e->copy();
                if (!copy) continue;
                if (copy->isLinked()) copy->unlink();
                copy->link(*contour);
            }
        }
    }
    make_element_handle(result, contour);
}

// The style group {word, boolean}: false (reported) when it has another shape.
bool read_style(const aql_value* v, const char*& word, const char* name) {
    if (v->kind != aql_kind_group) {
        script_report(report_wrong_kind, name);
        return false;
    }
    aql_group_node* first = aql_group_first(v->g);
    if (!first) {
        script_report(report_empty_group, name);
        return false;
    }
    bool flag;
    if (!__get_string(first->value, word)) return false;
    if (!first->next) {
        script_report(report_wrong_kind, name);
        return false;
    }
    return __get_boolean(first->next->value, flag);
}

// Reads distance, angle and integer, stopping at the first failed read; the colour is read
// regardless (0 for none).
bool read_family(aql_value* args, double& distance, double& angle, int& colour) {
    int unused;
    const bool read = __get_real(&args[3], distance) && __get_real(&args[4], angle) && __get_int(&args[5], unused);
    if (!__get_color(&args[6], colour)) colour = 0;
    return read;
}

C_hatch_params family(double distance, double angle) {
    C_hatch_params p = settings.hatchParams();
    p.pen = 0;
    p.lineType = 0;
    p.colour = 1;
    p.distance = distance;
    p.angle = angle * std::numbers::pi / 180.0;
    return p;
}

bool is_fill_colour(int colour) { return colour >= 0 && colour < fill_colour_count; }

// A crossed hatch: its family again at right angles.
void add_crossing(CHATCH& hatch, const char* word) {
    if (std::strcmp(word, "hatch_cross") != 0 || hatch.families().empty()) return;
    C_hatch_params second = hatch.families().front();
    second.angle += std::numbers::pi / 2.0;
    hatch.appendFamily(second);
}

void finish_plane(aql_value* result, C_geometric* plane, C_tslist<C_geometric>& boundary) {
    // A plane that took the drawing's current layer by default lies on the script's layer, as
    // the elements around it do; a hatch layer of the settings or a fill colour's layer stays.
    const int layer = cad_state().current_layer;
    if (layer >= 1 && layer <= highest_layer_number && plane->getLayer() == settings.currentLayer())
        plane->setLayer(static_cast<unsigned char>(layer));
    make_element_handle(result, plane);
    link_into_target(plane);
    boundary.clear();
}

} // namespace

void ZVCreateGroup(aql_value*, aql_value* args, int count, aql_value* result) {
    const char* name = "ZVCreateGroup";
    if (!script_count_ok(count, 5, name)) return;
    // Without a group to put it in, a new group could only take elements away from a drawing.
    if (!import_target_group()) return;
    auto* group = new C_group;
    C_cad_state& s = cad_state();
    bool collected = true;
    if (args[1].kind != aql_kind_group) {
        script_report(report_wrong_kind, name);
    } else {
        for (aql_group_node* node = aql_group_first(args[1].g); node; node = node->next) {
            if (node->value->kind != aql_kind_group) continue;
            C_geometric* e = member_element(node->value, name);
            if (!e) {
                collected = false;
                break;
            }
            // A group that holds the target group cannot go into it.
            if (e == import_target_group()) continue;
            if (e->getType() == 15 && static_cast<C_group*>(e)->containsRecursive(import_target_group())) continue;
            if (e->isLinked()) e->unlink();
            C_string xp = e->getAttribute("world_xp");
            C_string yp = e->getAttribute("world_yp");
            C_string scale = e->getAttribute("scale");
            e->setAttribute("", "");
            // An element placed in a world carries all three in memory; the drawing file leaves
            // out those that hold their defaults (0, 0, 1), so one read from a file may have fewer.
            const bool placed = !xp.isEmpty() || !yp.isEmpty() || !scale.isEmpty();
            const double x = xp.isEmpty() ? 0.0 : std::strtod(xp.text(), nullptr);
            const double y = yp.isEmpty() ? 0.0 : std::strtod(yp.text(), nullptr);
            if (placed && (scale.isEmpty() || std::strtod(scale.text(), nullptr) == 1.0))
                e->setWorld(C_point(s.worldX - x, s.worldY - y), 1.0);
            e->link(*group);
        }
    }
    if (collected) {
        int flag, colour;
        if (__get_int(&args[2], flag)) __get_color(&args[3], colour);
    }
    make_element_handle(result, group);
    link_into_target(group);
}

void ZVCreateContourOfElements(aql_value*, aql_value* args, int count, aql_value* result) {
    make_contour(args, count, result, "ZVCreateContourOfElements");
}

void ZVCreateContourUnion(aql_value*, aql_value* args, int count, aql_value* result) {
    make_contour(args, count, result, "ZVCreateContourUnion");
}

void ZVCreatePlaneOfContour(aql_value*, aql_value* args, int count, aql_value* result) {
    const char* name = "ZVCreatePlaneOfContour";
    if (!script_count_ok(count, 8, name)) return;
    const char* word;
    if (!read_style(&args[1], word, name)) return;
    int type, serial;
    const bool readsContour = __get_type_nr(&args[2], type, serial);
    if (readsContour && type != element_handle_type) return;
    C_geometric* contour = readsContour ? current_script_element(name) : nullptr;
    if (readsContour && !contour) return;
    if (contour && contour->getType() != 15) {
        // Only a group has members to take.
        script_report(report_wrong_kind, name);
        return;
    }
    double distance, angle;
    int colour;
    // A distance or angle that is no number leaves the hatch undefined: nothing is made, and the
    // contour keeps its members.
    if (!read_family(args, distance, angle, colour) || !import_target_group()) return;
    // The contour's members, those of its sub-groups one by one (a union of contours, a boundary
    // with islands, gives the hatch its elements, not groups of them).
    C_tslist<C_geometric> boundary;
    if (contour) static_cast<C_group*>(contour)->flatten(boundary, true);
    const bool solid = std::strcmp(word, "hatch_no") == 0;
    auto* hatch = new CHATCH(family(distance, angle), boundary, solid ? 1 : 0);
    if (solid) hatch->setPen(static_cast<unsigned char>(is_fill_colour(colour) ? colour : 1));
    else add_crossing(*hatch, word);
    finish_plane(result, hatch, boundary);
}

void ZVCreatePlane(aql_value*, aql_value* args, int count, aql_value* result) {
    const char* name = "ZVCreatePlane";
    if (!script_count_ok(count, 8, name)) return;
    const char* word;
    if (!read_style(&args[1], word, name)) return;
    std::vector<C_geometric*> elements;
    if (args[2].kind == aql_kind_group)
        for (aql_group_node* node = aql_group_first(args[2].g); node; node = node->next) {
            if (node->value->kind != aql_kind_group) break;
            C_geometric* e = member_element(node->value, name);
            if (!e) break;
            elements.push_back(e);
        }
    double distance, angle;
    int colour;
    if (!read_family(args, distance, angle, colour) || !import_target_group()) return;
    C_tslist<C_geometric> boundary;
    for (C_geometric* e : elements)
        if (C_geometric* copy = e->copy()) {
            if (copy->isLinked()) copy->unlink();
            boundary.append(copy);
        }
    C_geometric* plane;
    if (std::strcmp(word, "hatch_no") != 0) {
        auto* hatch = new CHATCH(family(distance, angle), boundary, 0);
        add_crossing(*hatch, word);
        plane = hatch;
    } else {
        plane = new CPLANE(boundary);
        plane->setFillColor(is_fill_colour(colour) ? colour : 0);
    }
    finish_plane(result, plane, boundary);
}

// aql/cad/cad_groups.cpp - groups of elements made earlier, contours of their copies, and the
// hatches and filled planes made from them.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdlib>

#include "aql/cad/cad_functions.h"
#include "aql/cad/cad_impl.h"
#include "elements/base/factory.h"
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

// Hatches and filled planes have no element class in this program yet: the rows read their
// style and make no element.
void make_plane(aql_value* args, int count, const char* name) {
    if (!script_count_ok(count, 8, name)) return;
    const char* word;
    if (!read_style(&args[1], word, name)) return;
    if (!element_factory::find(18) || !element_factory::find(27)) script_report_unavailable(name);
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
            if (!xp.isEmpty() && !yp.isEmpty() && !scale.isEmpty() && std::strtod(scale.text(), nullptr) == 1.0)
                e->setWorld(C_point(s.worldX - std::strtod(xp.text(), nullptr), s.worldY - std::strtod(yp.text(), nullptr)),
                            1.0);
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

void ZVCreatePlaneOfContour(aql_value*, aql_value* args, int count, aql_value*) {
    make_plane(args, count, "ZVCreatePlaneOfContour");
}

void ZVCreatePlane(aql_value*, aql_value* args, int count, aql_value*) {
    make_plane(args, count, "ZVCreatePlane");
}

// commands/handlers/edit_support.h - what the editing do-its share: changing an element in
// place with its dependents, copies with the layer rule, the scale test of two elements and
// plain lists of the undo record.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <functional>
#include <initializer_list>
#include <vector>

#include "commands/framework/asm_data.h"
#include "core/mglist.h"
#include "core/point.h"

class C_geometric;
class C_pointer_map;
class C_undo_record;

/// Two elements are combined only when their scales differ by less than this.
constexpr double element_scale_tolerance = 0.00001;
/// The scales of the two elements differ by less than the tolerance.
bool same_scale(const C_geometric* a, const C_geometric* b);

/// Erases the element and its dependents, runs the change, lets the dependents follow and
/// draws the element and its dependents again.
void change_in_place(C_geometric* element, const std::function<void()>& change);

/// A copy for the map with its links remapped through it; put on the current layer when
/// layerRule is set and the settings' copy layer mode is 207. Null for a class without copies.
C_geometric* linked_copy(const C_geometric* element, C_pointer_map& map, bool layerRule);

/// A list of the elements given (nulls left out).
void fill_list(C_mglist& list, std::initializer_list<C_geometric*> elements);

/// The intersections of a with b: the real ones, then (withApparent) those of the extensions.
std::vector<C_point> intersections(C_geometric* a, C_geometric* b, bool withApparent);
/// The point of the list nearest to p (the earlier one on a tie); false for an empty list.
bool nearest_of(const std::vector<C_point>& points, const C_point& p, C_point& out);

/// The undo record for a new recording, made invalid first (a new recording does not free the
/// copies that the record it replaces owns, fillet and chamfer kinds, invalidating does), then
/// valid again and marked as the drawing's last change, after its newest insertion.
C_undo_record& fresh_undo_record();

/// Elements to be worked through one by one while the work may destroy some of them (taking
/// an element out of the drawing replaces the fillets it carried): take never answers a
/// destroyed one.
class C_watched_elements {
public:
    /// The elements, in order; watched from now on.
    explicit C_watched_elements(const std::vector<C_geometric*>& elements);
    /// The next element not destroyed; null at the end.
    C_geometric* take();

private:
    C_asm_data list_;
};

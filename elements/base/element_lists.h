// elements/base/element_lists.h - functions on element lists: blinking, deleting, finding
// duplicates, classifying polygons, group depth, chaining lines, arcs and ellipses into
// contours, and writing the area and centroid module's input ("~Modul_in.math").
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Element lists hold element pointers and own no element, except where a function says that
// it deletes one.
#pragma once
#include <cstdint>
#include <memory>

#include "display/drawmode.h"
#include "core/point.h"
#include "core/slist.h"

class C_geometric;
class C_group;
class C_member_iter;

using T_element_list = C_tslist<C_geometric>;

/// The name of the area module's input file (in the user directory).
constexpr const char* area_module_input_file = "~Modul_in.math";
/// Arcs an ellipse is approximated by in the area module's input.
constexpr int area_module_ellipse_arcs = 9;

/// Draws every element highlighted, shows it, waits 500 ms, draws them normally and shows it
/// again (through the database's view; without one nothing is shown and nothing waits).
void blink_elements(T_element_list& elements, C_display* display);
/// Empties the list, deleting each element.
void delete_elements(T_element_list& elements);
/// The list's first element is the pattern; all elements leave the list, the pattern's
/// copies (isaCopyOf) going to layer and everything else to rest. Answers whether rest
/// received anything.
bool move_duplicates_to_layer(T_element_list& list, unsigned char layer, T_element_list& rest);
/// As move_duplicates_to_layer, but the copies of the pattern are taken out of the drawing and
/// deleted.
bool delete_duplicates(T_element_list& list, T_element_list& rest);

/// Nesting depth: 1 + the groups between the element's group and the root group (1 for root
/// members and for elements in no group), limited to 100. With no drawing the outermost
/// group stands for the root.
int group_depth(const C_geometric& element);
/// True when the hot group is the root, or the walk up from the element meets the hot group
/// before the root or ends at an element without a group; true without a drawing.
bool is_in_hot_group(const C_geometric& element);
/// The element's intersections with the polygon are added to real and count. Answers 1 inside,
/// 0 outside, and for an element that crosses the border -1, or 1 when the settings take
/// crossing elements and count is not 0.
int classify_in_polygon(C_geometric& element, const C_tslist<C_point>& polygon,
                        C_tslist<C_point>& real, int& count);

/// List comparison over two slots that each hold an element pointer: -2 when either is null,
/// 0 for the same element, 1 when the second is the lower address, else -1.
int compare_element_pointers(const void* a, const void* b);
/// Compares two slots holding plain words instead of pointers, for sorting lists: 0 equal,
/// 1 if the second is lower, else -1.
int compare_words(const void* a, const void* b);

/// The start and end point of a line, arc, axis circle, fillet, ellipse or axis ellipse;
/// false for other elements.
bool curve_end_points(C_geometric& element, C_point& start, C_point& end);
/// Builds one connected chain of lines, arcs and ellipses, each turned to end where the next
/// begins; what does not join stays in the list. Free point elements met are deleted (points of
/// a group stay members and only leave the list), and once the chain has begun a point ends it.
/// Any other element leaves the list and sets error to 1.
void chain_elements(T_element_list& list, T_element_list& chain, int& error);
/// Orders the elements into one chain growing at its end; the elements of groups named
/// "3D_GROUP_STORED" are left out. The ordered elements go to output and back into the list.
/// An element that is no line, arc or ellipse sets error to 1; the list then gets its elements
/// back and output stays as it was.
void order_contour_elements(T_element_list& list, T_element_list& output, int& error);

/// Turns an ellipse (type 13 or 17) into that many new arcs appended to the list; installed by
/// the ellipse element. Null: ellipses cannot be exported.
extern void (*ellipse_to_arcs)(C_geometric& ellipse, int pieces, T_element_list& arcs);

/// Writes "~Modul_in.math" for a list of contour groups and lines named "CONTOUR_+",
/// "CONTOUR_-" or "REFERENCE". The elements themselves are not changed (a group's members may
/// be turned round to form its chain). Answers 0; -2 for an empty list (nothing written); -1
/// when the file cannot be written or an element, a name or a group member cannot be exported,
/// and a previous file is then left as it was. commonScale is the element scale of all
/// exported pieces, -1.0 when they differ.
std::int16_t write_area_module_input(T_element_list& list, double& commonScale);

/// Keeps a member iterator over a group for as long as it lives.
class C_member_holder {
public:
    explicit C_member_holder(const C_group& group);
    ~C_member_holder();
    C_member_holder(const C_member_holder&) = delete;
    C_member_holder& operator=(const C_member_holder&) = delete;

    C_member_iter& iterator() { return *iterator_; }
    /// The next member; null at the end.
    C_geometric* next();

private:
    std::unique_ptr<C_member_iter> iterator_;
};

// commands/handlers/contour_actions.h - the do-its of the contour, group, layer and origin
// commands: closed contours as a selection or a group (also inside a window), the hot group,
// deleting groups, the debug dump, the selection of a layer, the drawing and grid origins,
// the angles taken from elements and the offset contours of the selection.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The contour builder answers free copies of the pieces it walked. Pieces that are only
// selected stay owned here (not in the drawing) until the next contour command starts or
// they are made part of the drawing (a group takes them).
#pragma once
#include <cstdint>

#include "commands/framework/handlers.h"

class C_database;
class C_geometric;
template <class T> class C_tslist;

/// Deletes the contour pieces of earlier selections that nothing took over.
void release_contour_pieces();
/// Builds the closed contour from start at the point (mode 1, the contour element types).
/// An error shows its composed message and leaves pieces empty; answers whether it closed.
/// The contour is built in the database given, else in the one holding start.
bool build_contour(C_geometric* start, C_point at, C_tslist<C_geometric>& pieces, C_database* in = nullptr);
/// Blinks the pieces and selects them (display flag cleared, in-list mark); they stay owned
/// here.
void select_contour_pieces(C_tslist<C_geometric>& pieces);

/// 43: the contour from the picked element; a text contributes the four sides of its box.
class A_element_contour : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 170: the contour from the picked element as a selection.
class A_select_element_contour : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 247: the contour from the picked element, made into a "3D_GROUP" group.
class A_contour_group : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 169: the contour around point 0, built from copies of what lies in the window spanned by
/// points 2 and 1; the corners are pushed back so the step runs again with them.
class A_window_contour : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 84: the group of the element nearest to point 0 becomes the hot group.
class A_enter_group_at : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 21: the group-like element at point 0 becomes the hot group (message 257 when none).
class A_enter_group : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 29: the group-like element at point 0 is deleted after the question 87; a click that hits
/// none says so (257).
class A_delete_group : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 33: the group at point 0 is dissolved after the question 707: its members stay where they
/// are, in the group's owner; a click that hits no group says so (257).
class A_dissolve_group : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 36: the debug dump of the picked element on standard output.
class A_print_element : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 305: selects the elements of the hot group on the picked element's layer when shown.
class A_select_layer : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 141: a picked line, arc or fillet of a line style (line type above 2) is replaced by the
/// style's dashes, each an element of its own; other elements stay.
class A_dissolve_dashes : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 134 and 171: the group was picked; nothing else.
class A_group_134 : public C_action {};
class A_group_171 : public C_action {};
/// 39: the grid origin moves to point 0.
class A_set_grid_origin : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 42: the drawing origin moves to point 0, the relative reference point becomes (0, 0), all
/// views are redrawn.
class A_set_origin : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 53: the base angle of rotated orthogonal input from a line, help line, arc or fillet.
class A_ortho_from_element : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 267: the settings' direction angle from a line or help line; the direction mode 32.
class A_direction_from_line : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};

/// The angle folded into [-π/2, π/2] by steps of π.
double fold_half_turn(double angle);

/// 109: the closed contour through the selected element nearest to point 0 (built among
/// copies of the selection) offset on the point's side by the settings' offset distance; the
/// new elements replace the selection.
class A_offset_contour : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 263: as 109, offset by the distance from point 0 to the contour; the settings' distance is
/// the same afterwards. A selected element that cannot be offset: message 161, the selection
/// cleared.
class A_offset_contour_through_point : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};

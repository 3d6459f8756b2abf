// commands/handlers/point_wrappers.h - inputs that run the standard point input and add one
// decision: the reference point of relative entry, a right-button element dropped again, the
// orthogonal projection, the intersection with a second element, a direction typed relative
// to the last segment, or the elements inside a window.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Whenever the standard input rejects, the wrapper rejects too and does nothing else.
#pragma once
#include <cstdint>

#include "commands/handlers/point_input.h"

/// Afterwards the reference point is the last point (orthogonally snapped from the point
/// before while rotated orthogonal input is on and the running command chains
/// orthogonally), less the origin.
class C_ref_point_input : public C_point_input {
public:
    std::int16_t input(C_asm_data* data, C_point* cursor, std::int16_t code) override;
};

/// A right-button point keeps the point on the element but not the element.
class C_pop_element_input : public C_point_input {
public:
    std::int16_t input(C_asm_data* data, C_point* cursor, std::int16_t code) override;
};

/// C_pop_element_input, then the reference point is the last point less the origin.
class C_ref_pop_input : public C_pop_element_input {
public:
    std::int16_t input(C_asm_data* data, C_point* cursor, std::int16_t code) override;
};

/// C_pop_element_input with the point projected onto the orthogonal axes through the
/// reference point (unless a typed angle takes precedence), which it then becomes.
class C_ortho_ref_input : public C_pop_element_input {
public:
    std::int16_t input(C_asm_data* data, C_point* cursor, std::int16_t code) override;
};

/// The right button pushes the intersection, nearest the cursor, of the first picked element
/// with the element under the cursor; other codes are the standard input.
class C_nearest_cut_input : public C_input {
public:
    std::int16_t input(C_asm_data* data, C_point* cursor, std::int16_t code) override;
};

/// Keys w and W ask an angle relative to the last segment and push a point far away in that
/// direction from the last point.
class C_circle_key_input : public C_point_input {
public:
    std::int16_t input(C_asm_data* data, C_point* cursor, std::int16_t code) override;
};

/// The standard input; the groups, lines, arcs, circles and fillets inside the window of the
/// last two points join the picked elements.
class C_window_pick_input : public C_point_input {
public:
    std::int16_t input(C_asm_data* data, C_point* cursor, std::int16_t code) override;
};

/// The picked-list comparison of selections: by address.
int compare_element_addresses(const void* a, const void* b);

// commands/handlers/circle_actions.h - do-its of the circle, arc and ellipse commands:
// circles from centre and point (plain, with centre lines, axonometric), circles and arcs
// through three points, arcs from a centre, the two-point circle of a typed radius, and
// ellipses from centre, axis point and either a corner or typed semi-axes.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Point 0 is the most recently pushed point. Message 292 reports coinciding defining points,
// 153 three collinear points, 808 a typed radius or diameter where three points are needed.
#pragma once
#include <cstdint>

#include "commands/framework/handlers.h"

/// Arms the typed radius or diameter and chooses its step: 0 radius, 1 diameter.
class A_circle_input_choice : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
class A_circle : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
class A_axis_circle : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
class A_axo_circle : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
class A_circle_three_points : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
class A_axis_circle_three_points : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
class A_axo_circle_three_points : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
class A_arc_centre : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
class A_axo_arc_centre : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
class A_arc_three_points : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
class A_axo_arc_three_points : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The circle through points 1 and 0 whose radius is asked (no less than half the distance),
/// centred on the left when going from point 1 to point 0.
class A_circle_two_points_radius : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// With orthogonal input on, pushes the axis point and skips the axis step (1).
class A_ellipse_axis_choice : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The ellipse about point 2, axis towards point 1, by the corner point 0 or the typed
/// semi-axes; the longer semi-axis becomes the first.
class A_ellipse : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The same with centre lines, the semi-axes as given.
class A_axis_ellipse : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};

// commands/handlers/spline_actions.h - the do-its and the echo of the spline commands: a spline
// through clicked points (open with typed end directions, or closed), moving a knot and setting
// its tangent, adding and deleting knots, and recomputing the automatic tangents.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The knot commands work on a working spline of two segments (the knot before, the moved knot,
// the knot after) that the pick do-it owns; the picked list holds the edited spline first and
// the working spline second, and the data's value holds the knot index plus 0.1.
#pragma once
#include <cstdint>

#include "commands/framework/handlers.h"
#include "core/point.h"

class C_spline;

/// Step 1 of the spline drawing: a rubber segment per new point; the same point twice ends the
/// input and builds the spline through the points (closed, or open with the end directions
/// asked with messages 578 and 579).
class A_spline_through_points : public C_action {
public:
    explicit A_spline_through_points(int closed) : closed_(closed) {}
    /// A cancelled drawing leaves no rubber lines.
    ~A_spline_through_points() override;
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;

private:
    C_asm_data* data_ = nullptr;
    int closed_;
};

/// Step 0 of moving a knot: the knot nearest to the click, the working spline around it.
class A_pick_spline_knot : public C_action {
public:
    ~A_pick_spline_knot() override;
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;

protected:
    /// Clears the data, builds the working spline around the knot nearest to the click and
    /// picks the spline and the working spline; 0. A knot index of 0 or more is taken instead
    /// of the nearest knot.
    std::int16_t pickKnot(C_asm_data* data, C_spline* spline, const C_point& click, int knot = -1);

private:
    C_spline* working_ = nullptr;
};

/// Step 0 of adding a knot: splits the segment at the click, or extends an open spline at an
/// end knot and continues as the knot pick.
class A_add_spline_knot : public A_pick_spline_knot {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};

/// Step 1: the working spline's middle knot goes to the point.
class A_place_spline_knot : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};

/// Step 2: the knot and its tangents go from the working spline into the spline.
class A_modify_spline : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};

/// Removes the knot nearest to the click; too short a spline answers 1.
class A_delete_spline_knot : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};

/// The automatic tangents anew.
class A_smooth_spline : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};

/// The two segments of the working spline around the knot: the knot at the cursor (no point
/// stacked yet), then its tangent following the cursor.
class C_spline_knot_echo : public C_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;
};

/// The knot of the curve (0..n) nearest to p; the first of equal distances wins.
int nearest_spline_knot(const C_spline& spline, const C_point& p);

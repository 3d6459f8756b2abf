// commands/handlers/tangent_actions.h - the do-its of the tangent commands: the circle of a
// typed radius touching two circles, the arc's tangent construction with a line, the tangent
// from a point (plain and to the picture of a plane circle), the common tangent of two
// circles, the circles touching three elements and the fillet circle of two circles, each with
// its choice among the candidates.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The candidates of the last two live in the settings' pending list from the step that
// computes them until one is accepted or the command goes.
#pragma once
#include <cstdint>

#include "commands/framework/handlers.h"

/// The radius offered by command 27 (10 at start): the last one entered.
extern double tangent_circle_radius;

class A_tangent_circle_radius : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
class A_element_tangent : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
class A_tangent_from_point : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
class A_axo_tangent_from_point : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The outer tangent when the pick points lie on one side of the centre line, else the inner.
class A_common_tangent : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
class A_three_element_circle : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 1003 shows the next candidate (1); 1001 and 1002 insert a copy of the shown one (0).
class A_choose_candidate : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
class A_fillet_circles_candidates : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 1003 shows the next candidate (1); 1001 and 1002 build the fillet of the shown one (0).
class A_fillet_circles_choose : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};

// commands/handlers/line_actions.h - do-its of the line commands: line and chain, a chain
// with an arrow head at its end, help line, rectangle, regular polygon, a help line cut
// between crossings, and the bisector of two lines.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// How the end point of a line, help line or chain segment is found: with the right button,
// the ray from the previous point to the cursor stops on the element under the cursor (or
// at that element's nearest point); with the other main button it snaps orthogonally or to
// the plane axes; any other way it is the input's last point unchanged.
#pragma once
#include <cstdint>

#include "commands/framework/handlers.h"

class A_line : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
class A_help_line : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// A chain; the last point given again ends it with a two-stroke arrow head.
class A_arrow_line : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
    bool lineMade() const { return lineMade_ != 0; }

private:
    std::int16_t lineMade_ = 0;
    double lastDirection_ = 0.0;
};
/// Two or four sides over the diagonal point 1 - point 0, as the rectangle mode says.
class A_rectangle : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Asks the corner count (6 offered); fewer than three: message 16 and 1.
class A_ask_polygon_sides : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The regular polygon about point 1 through point 0, with a point at its centre.
class A_regular_polygon : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// A line on the piece of the picked help line between its crossings nearest the cursor.
class A_help_line_piece : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The bisector of the two picked lines: its points pushed (message 767 when none).
class A_bisector : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The start point projected onto the bisector.
class A_bisector_start : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The line on the bisector from the start point to the projected end point.
class A_bisector_line : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};

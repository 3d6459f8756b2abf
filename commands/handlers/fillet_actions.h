// commands/handlers/fillet_actions.h - the do-its of the fillet, chamfer and corner commands:
// a fillet at a point or between two picked elements, a fillet's new radius or rebuild, the
// chamfer of two lines and the corner cut of two lines.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "commands/framework/handlers.h"

/// The fillet of the settings' radius between the two elements nearest the cursor (lines,
/// arcs, circles; ellipses too while axonometric drawing is on), both trimmed, linked to it and
/// recorded (undo kind 14). Message 201 without exactly two, 702 for different scales, 908 for
/// a point on a line whose near end is no end of the other line (answer 1). Else 0.
class A_fillet_at_point : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;

protected:
    virtual bool keepArcs() const { return false; }
};
/// The same; the fillet leaves its elements as they are.
class A_fillet_at_point_keep_arcs : public A_fillet_at_point {
protected:
    bool keepArcs() const override { return true; }
};
/// A picked line or arc blinks (0); an ellipse only while axonometric drawing is on (else 1
/// without a message); anything else: message 201, the data cleared, 1.
class A_check_fillet_element : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Fillets the two picked elements, each cut back on the side it was picked: 201 for
/// unsupported kinds, 702 for unequal scales, 807 when no fillet fits; otherwise 0.
class A_fillet_two_elements : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The picked fillet computed again with the settings' radius (undo kind 15); message 201
/// for a fillet without its two elements; 0.
class A_change_fillet_radius : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The selection cleared; the picked fillet replaced, in its group, by a new one computed
/// between its two elements; 0.
class A_rebuild_fillet : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The chamfer line of the settings' length and angle between the two picked lines, both
/// shortened (undo kind 23); messages 187, 837, 838 or 191 when it cannot be made; 0.
class A_chamfer_lines : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Both picked lines cut at their one intersection, each keeping the side of its pick point
/// (undo kind 29); message 191 without one; 0.
class A_corner_lines : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};

/// Asks the fillet radius (message 91, the settings' radius offered) and stores it: a value
/// not above 0 shows message 136 and asks again; a question that brings no new value while
/// the radius is not positive ends it, the settings unchanged.
void ask_fillet_radius();
/// Asks the chamfer length (message 839; a negative one is stored as its absolute value) and
/// angle (message 864, in angle units, brought into 0 .. one turn) and stores them.
void ask_chamfer_values();

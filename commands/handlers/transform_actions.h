// commands/handlers/transform_actions.h - the do-its that move, copy, turn, mirror and
// multiply one picked element, apply the pending transformation again, give an element the
// drawing scale or another element's scale, move it into another group and transfer it into
// or out of the axonometric plane.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every movement leaves its mode and matrix in the pending transformation and records itself
// in the undo record; copies go through a fresh pointer map so that links inside a copy name
// the copies.
#pragma once
#include <cstdint>

#include "commands/framework/handlers.h"

/// A dimension attached to elements (a link of role -1): message 504, data cleared, 1; any
/// other first picked element blinks: 0.
class A_check_movable : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Moves the last picked element from the base point (2) to the target (1), turned towards
/// the direction point (0); the target and the element stay as the data (fillets stay put).
class A_move_element : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The same on a new copy, which becomes the picked element.
class A_copy_element : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Turns the picked element about the centre (2) from the reference (1) to the new direction;
/// an angle of 0: message 219.
class A_rotate_element : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Asks an angle (339) and a count (340; negative: 211 and again) and inserts that many
/// copies, each the previous one moved from point 1 to point 0 and turned by the angle.
class A_copy_element_repeated : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// A mirrored copy of the element about the picked line; the copy stays picked. The element
/// as its own line: message 217.
class A_mirror_copy_element : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The element itself mirrored about the picked line.
class A_mirror_element : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The pending transformation applied to the picked element by its mode; nothing before the
/// first transformation.
class A_repeat_transformation : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
class A_repeat_move : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
class A_repeat_copy : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
class A_repeat_rotate : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
class A_repeat_copies : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
class A_repeat_mirror_copy : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
class A_repeat_mirror : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Holds the drawing scale of the command's start; the drawing scale goes back to it, and on
/// yes to question 402 the first picked element takes it about point 0.
class A_apply_drawing_scale : public C_action {
public:
    A_apply_drawing_scale();
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;

private:
    double scale_;
};
/// Holds the drawing scale of the command's start; on yes to question 406 the first picked
/// element is rescaled about point 0 by the second's scale over it.
class A_match_element_scale : public C_action {
public:
    A_match_element_scale();
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;

private:
    double scale_;
};
/// Replaces the last picked element by its image through the current plane's matrix about
/// point 1, moved to point 0.
class A_to_axo_plane : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The same through the inverse matrix.
class A_from_axo_plane : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Moves the picked element into the group of the element at point 0; message 257 when there
/// is none, and for a group that is the element itself or lies inside it.
class A_move_into_group_at : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Moves the first picked element into the second when that is a group (else message 257,
/// also for the element itself or a group inside it).
class A_move_into_group : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};

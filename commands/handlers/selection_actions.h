// commands/handlers/selection_actions.h - the do-its of the selection commands: adding picked
// elements to the selection and taking them out, moving the selection into a group, and
// moving, copying, rotating, mirroring and multiplying the selection.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every transformation leaves its matrix in the pending transformation (so that it can be
// applied again) and, with its elements, in the construction record. Point 0 is the last
// pushed point.
#pragma once
#include <cstdint>
#include <vector>

#include "commands/framework/handlers.h"
#include "core/slist.h"

class C_database;
class C_geometric;
class C_group;

/// The elements of the list in its order.
std::vector<C_geometric*> elements_of(const C_tslist<C_geometric>& list);
/// Empties the selection, every element un-highlighted and drawn normally; answers them in
/// selection order.
std::vector<C_geometric*> release_selection(C_database& db);

/// The picked elements join the selection (each once), highlighted; they blink. An empty
/// selection takes the picked list in its order, several picked elements are merged into a
/// non-empty one in descending address order. 0.
class A_select_add : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The picked elements blink and leave the selection; those that were selected are drawn
/// normally. 0.
class A_select_remove : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The selection moves into the group that holds the element of the whole drawing nearest to
/// point 0; message 257 when there is none. Nothing is redrawn. 0.
class A_selection_to_group_at_point : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The selection moves into the picked plain group; message 257 for any other element. 0.
class A_selection_to_group : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};

/// Moves every selected element into the group (out of its own group first). An element that
/// is the group or holds it stays where it is, so no group ever contains itself. Answers how
/// many moved.
int move_selection_into_group(C_group& target);

/// The drag box becomes the union of the boxes of the selection (unchanged when it is empty). 0.
class A_selection_box : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Point 2 base, point 1 target, point 0 direction: the selection turned about the base
/// towards the direction and moved to the target (elements on hidden layers stay); the
/// target becomes the only point, the next base. 0.
class A_move_selection : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The same for copies: the selected elements stay, unselected; the copies become the
/// selection. 0.
class A_copy_selection : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Point 2 centre, point 1 reference, point 0 (or the cursor for the mouse buttons) target:
/// the selection turned by the angle between the two directions; a zero angle shows message
/// 219. Centre and the turned reference are stacked again. 0.
class A_rotate_selection : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Copies of the selection mirrored at the picked line become the selection. 0.
class A_mirror_copy_selection : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The selection mirrored in place at the picked line (dependents not updated). 0.
class A_mirror_selection : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Point 1 base, point 0 target: asks a turn (message 339) and a count (message 340, 1
/// offered, again after message 211 while negative) and makes that many copies,
/// each the one before turned about the base and moved by target - base. 0.
class A_array_copy_selection : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};

/// Holds the drawing scale of the command's start. Shows it, blinks the selection and asks
/// message 408; on yes every selected element on a shown layer is rescaled about point 1 by
/// the first picked element's scale over the held one, dependents updated. 0.
class A_scale_selection_to_element : public C_action {
public:
    A_scale_selection_to_element();
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;

private:
    double scale_;
};
/// Holds the drawing scale of the command's start. Shows it, blinks the selection and asks
/// message 403; on yes every selected element takes that scale about point 0, dependents
/// updated. 0.
class A_rescale_selection : public C_action {
public:
    A_rescale_selection();
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;

private:
    double scale_;
};

/// Point 1 base, point 0 target: every shown selected element is replaced by its image under
/// the current plane's matrix about the base, moved to the target; the images become the
/// selection and the target the only point. 0.
class A_axo_transfer_selection : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The same with the inverse matrix: out of the plane into the drawing plane.
class A_axo_return_selection : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};

/// The warning of the copy commands: when the last window selection took elements out of
/// groups and the copy warning is on, messages 967 and 975 in one box.
void warn_copy_without_groups();

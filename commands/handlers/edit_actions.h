// commands/handlers/edit_actions.h - the do-its of the editing commands: splitting two
// elements at their crossings, deleting an element, cutting out the piece between crossings,
// dividing into equal parts, cutting along a window or fence, the perpendicular and the
// perpendicular bisector, the gap where an element crosses another, and the plain and axis
// forms of circles and ellipses.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "commands/framework/handlers.h"

/// Where one picked element (on a shown layer) is cut by the other into several pieces, it
/// is replaced by them; both are tried. Answers 0.
class A_split_pair : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The selection emptied; the picked element removed from the drawing; 0.
class A_delete_element : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Picked elements on shown layers erased and removed (else message 23); 0.
class A_delete_shown_element : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// As A_delete_shown_element for the first picked element, the selection emptied first.
class A_delete_shown_element_reset : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Deletes the stretch of the picked element between the crossings closest to the cursor,
/// leaving the remainder as pieces. 79 when nothing is picked, 23 for a hidden element.
class A_cut_out_piece : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Asks the number of parts (284; below 1: 285 and again) and replaces the element by a group
/// of that many equal parts; ellipses, splines and texts: message 21.
class A_divide_element : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Cuts the elements crossing the rectangle of two stacked points, or the fence of all of
/// them, after question 346; the pieces inside join the selection.
class A_cut_along_polygon : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The line from the foot of the cursor on the picked element to the cursor (right button:
/// ended where it meets the element caught); 1 for kinds without a foot.
class A_perpendicular_line : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Pushes a far point and the middle of the picked line's or arc's chord: the perpendicular
/// bisector runs through them. Message 806 without one (answer 1).
class A_perpendicular_bisector : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The start point: the foot of the cursor on the bisector, or with the right button where
/// the line towards it meets the element caught.
class A_bisector_first_end : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The line on the bisector from the start point to the foot of the cursor; message 292 when
/// they coincide (answer 1).
class A_bisector_second_end : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Cuts a gap of the break distance into the element picked last where it crosses the first
/// picked element; an element lying wholly inside the gap is removed. 1 without two elements
/// or for a spline as the first.
class A_break_element : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// An arc or circle becomes an axis circle and back (attributes and arc data kept); 1 when
/// nothing is picked.
class A_toggle_circle_axes : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// An ellipse becomes an axis ellipse and back.
class A_toggle_ellipse_axes : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};

/// Asks a new name for the picked element (message 797, its name offered); more than 50
/// characters: message 792. Nothing picked: message 791.
class A_rename_element : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Asks the value of the picked element's attribute "ST" (message 799) and stores it as
/// "1 1 <value>"; more than 50 characters: message 800. Nothing picked: message 791.
class A_set_st_attribute : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};

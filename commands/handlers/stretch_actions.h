// commands/handlers/stretch_actions.h - the do-its, input and echo of the commands that
// stretch the elements of a window or fence, stretch so that a dimension shows a typed value,
// move one end of an element and change an element's length.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "commands/framework/asm_data.h"
#include "commands/framework/handlers.h"

/// Stretches the picked elements inside the window of points 3 and 2 by the vector from the
/// base point (1) to the target (0; see the target rules); undo kind 11.
class A_stretch_window : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The same for the fence of the points from 2 down to the oldest; undo kind 12.
class A_stretch_polygon : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Takes the picked dimension and asks its new value (message 520, the shown value offered);
/// both stay in the data.
class A_ask_dimension_value : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Stretches the elements in the window of points 1 and 0 by what makes the dimension show
/// the value; undo kind 12.
class A_stretch_to_value_window : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The same for the fence of all stacked points.
class A_stretch_to_value_polygon : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Blinks the first picked element and erases it, so that only the echo shows it; 0.
class A_blink_and_erase_picked : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Moves the end of the picked element nearest its pick point (1) to the target (0); a target
/// not strictly inside 1.5 times the drawing area's corner: message 553 and 1. Fillets and
/// elements on hidden layers stay. The changed element is named "trim_ok".
class A_trim_element : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The picked element with its end nearest the pick point moved to the cursor. When it goes,
/// the element it showed last loses the name "trim_ok", or is drawn again when unchanged.
class C_trim_echo : public C_echo {
public:
    ~C_trim_echo() override;
    void echo(C_asm_data* data, C_point cursor, int flags) override;

private:
    void show(C_geometric* element);
    C_geometric* shown_ = nullptr;
    C_asm_data watch_;   ///< notes when the element shown is destroyed
};
/// Asks the value to add (a length, or an angle for arcs, circles and ellipses) and changes
/// the picked element by it with the two pick command choices; a hidden element: data
/// cleared, 1.
class A_change_length : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};

/// Asks the change value (message 127 with the angle or length unit, the last value offered;
/// a value entered becomes the last value): in angle units, or a length in drawing units.
double ask_change_value(std::int16_t angleMode);
/// The last change value (10 at start), shared by lengths and angles.
extern double last_change_value;

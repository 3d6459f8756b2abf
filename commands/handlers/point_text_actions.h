// commands/handlers/point_text_actions.h - the do-its of the point, text and offset commands:
// a point element, the point that marks where the file name is written, a text of the current
// style, and the offset of an element at the set distance or through a point.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "commands/framework/handlers.h"

class A_point : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The point named "pos_filename", on the default text layer when one is set.
class A_file_name_position : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Shown when the text to place is still empty after it was asked for.
constexpr int no_text_message = 1458;

/// Places the settings' current text at the point; an empty one is asked for, and without a
/// text nothing is placed (message 1458).
class A_text_at_point : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Offsets the picked element by the set distance towards the cursor; for splines and
/// elements without an offset: message 289, answer 1.
class A_offset : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The offset of the picked element (kept picked) through the last point; the set distance
/// is the same afterwards.
class A_offset_through_point : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};

// commands/handlers/common_actions.h - do-its shared by many commands (blinking the picked
// elements, emptying the picked list, fixed answers), the do-its of the placeholder
// commands, and the built-in function that discards pending candidates.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "commands/framework/handlers.h"
#include "core/function.h"

/// Blinks the first picked element; 0.
class A_blink_first_picked : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Blinks every picked element (highlighted for 500 ms); 0.
class A_blink_picked : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Empties the picked-element list; 0.
class A_clear_picked : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The last two points equal: message 479 and 1; else 0.
class A_distinct_points : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Answer 0, respectively 1, and do nothing else.
class A_answer_zero : public C_action {
public:
    std::int16_t DoIt(C_asm_data*, C_point, std::int16_t) override { return 0; }
};
class A_answer_one : public C_action {
public:
    std::int16_t DoIt(C_asm_data*, C_point, std::int16_t) override { return 1; }
};

// The placeholders: nothing done, 0.
class A_pick_old_group : public C_action {};
class A_take_point : public C_action {};
class A_take_drag_point : public C_action {};
class A_take_point_2 : public C_action {};

/// Erases the pending candidate, deletes all candidates of the pending list, and resets the
/// pending element, list and index; answers 0 and ignores its arguments.
class C_clear_pending_function : public C_function {
public:
    int execute(int subcode, const char* argument) override;
};

// commands/handlers/hatch_actions.h - the do-its of the hatch commands: deleting a hatch,
// dissolving it into its members, keeping a copy of an element as the pattern element of the
// pattern hatch, and stepping the fill colour of a solid hatch.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "commands/framework/handlers.h"

class C_geometric;

/// The element the pattern hatch repeats (a copy, owned here; outside the drawing); null at
/// the start.
extern C_geometric* hatch_pattern_element;

/// The picked hatch leaves the selection and the drawing; a hidden layer: message 23; 0.
class A_delete_hatch : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// After a yes to message 707 the members of the picked hatch go back to its group and the
/// hatch is deleted; 0.
class A_dissolve_hatch : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// A copy of the picked element replaces the pattern element and blinks; 0.
class A_pick_hatch_pattern : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The fill colour of the picked solid hatch one down (buttons 1001, 1002) or up (1003),
/// wrapping within the fill colours; the hatch is drawn again; 0. Anything but a solid hatch
/// answers not_a_solid_hatch, which resets the command.
class A_cycle_hatch_colour : public C_action {
public:
    static constexpr std::int16_t not_a_solid_hatch = 723;
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};

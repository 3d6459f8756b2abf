// commands/handlers/hatch_actions.h - the do-its of the hatch commands: deleting a hatch,
// dissolving it into its members, and keeping a copy of an element as the pattern element of
// the pattern hatch; the pick of any element on a shown layer that adopts its scale.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "commands/framework/handlers.h"
#include "commands/handlers/pick_inputs.h"

class C_geometric;

/// The element the pattern hatch repeats (a copy, owned here; outside the drawing); null at
/// the start.
extern C_geometric* hatch_pattern_element;

/// Pushes the cursor and picks the nearest element of any kind; one on a hidden layer gives
/// message 23 and is rejected; the scale of an element other than a group, hatch, plane or
/// code 25 becomes the drawing scale.
class C_scale_pick_input : public C_element_pick_base {
public:
    C_scale_pick_input();
};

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

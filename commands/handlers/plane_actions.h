// commands/handlers/plane_actions.h - do-its of the filled-plane commands: making a plane from
// the closed contour around a point inside a group or from the selection, its position in
// the group's member ring (drawing order), its fill colour, moving it into the hot group,
// and removing it.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A refusal answers neither 0 nor 1, so the command resets: 77 nothing picked, 79 nothing at
// the point, 716 elements of several groups, 719 empty selection, 720 no plane made, 723 none.
#pragma once
#include <cstdint>

#include "commands/framework/handlers.h"

/// A plane from the contour around point 0 inside the picked group, linked into it as its
/// last member.
class A_fill_region : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// A plane from the selected elements (copies of those inside groups) linked into the picked
/// element; the selection is emptied.
class A_plane_from_selection : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The picked element becomes the last member of its group (drawn last).
class A_relink_plane : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The two picked elements of one group exchange their places in its ring.
class A_swap_planes : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The fill colour of the picked plane one down (1001, 1002) or up (1003), wrapping.
class A_cycle_plane_colour : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The picked element moves into the hot group as its last member.
class A_plane_to_hot_group : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The picked element leaves the drawing.
class A_delete_plane : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};

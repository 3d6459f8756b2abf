// commands/handlers/plane_actions.h - the do-its of the group-order and filled-plane commands
// that this family needs: the drawing order of a group's members, the hot group, the fill
// colour of a plane and deleting a plane.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// They live in their own namespace: the filled-plane family of the annotation commands keeps
// do-its of these names, and these give way to them when both are there.
#pragma once
#include <cstdint>

#include "commands/framework/handlers.h"

namespace group_order {

/// 161: the picked element becomes the head of its group's ring again; 77 when none.
class A_relink_plane : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 162: the two picked elements exchange their ring places; 716 for different groups.
class A_swap_planes : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 163: the plane's fill colour one down (1001, 1002) or up (1003), wrapping; 723 for no plane.
class A_cycle_plane_colour : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 164: the picked element moves into the hot group as its last member.
class A_plane_to_hot_group : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 166: the picked plane leaves the drawing.
class A_delete_plane : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};

/// The number of fill colours (the main window's fill table).
int fill_colour_count();

} // namespace group_order

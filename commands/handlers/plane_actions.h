// commands/handlers/plane_actions.h - the do-its of the group-order and filled-plane commands
// that this family needs: planes made inside a group, the drawing order of a group's members,
// the hot group, the fill colour of a plane and deleting a plane.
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

/// 168: a plane of the closed contour around point 0, starting at the element there inside the
/// picked group, becomes the group's last member; 79 when no element lies there, 720 for a
/// text or when no plane results. A failed contour shows the builder's message and answers 0.
class A_fill_region : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 160: a plane of the selected elements (copies of those inside a group) becomes the picked
/// group's last member and the selection is cleared; 719 for an empty selection.
class A_plane_from_selection : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};

/// The number of fill colours (the main window's fill table).
int fill_colour_count();

} // namespace group_order

// tests/commands/edit_catalogue_structure_test.cpp - the factories of the fillet, transformation,
// stretch and editing commands against their step tables: the command class, its kind, and for
// every step the prompt, the input, echo, do-it and help classes and the two next steps.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/framework/handlers.h"
#include "core/message.h"
#include "tests/commands/command_fixture.h"
#include "tests/commands/step_tables.h"

namespace {

using namespace command_testing;
using namespace step_tables;

const char* const P = "C_point_input";
const char* const R = "C_ref_point_input";
const char* const RPOP = "C_ref_pop_input";
const char* const POP = "C_pop_element_input";
const char* const TOP = "C_top_element_pick_input";
const char* const LINE = "C_line_pick_input";
const char* const DRAWN = "C_drawn_element_pick_input";
const char* const FILLET = "C_fillet_pick_input";
const char* const E = "C_echo";
const char* const A = "C_action";
const char* const BLINK = "A_blink_picked";
const char* const BLINK1 = "A_blink_first_picked";

const std::vector<Command>& tables() {
    static const std::vector<Command> t = {
        // fillets and chamfers
        {22, "fillet", 1, {{20, P, E, "A_fillet_at_point", 0, 0}}},
        {26, "fillet", 1, {{20, P, E, "A_fillet_at_point", 0, 0}}},
        {306, "fillet_untrimmed", 1, {{20, P, E, "A_fillet_at_point_keep_arcs", 0, 0}}},
        {55, "fillet_two_elements", 1,
         {{20, TOP, E, "A_check_fillet_element", 1, 0}, {20, TOP, E, "A_fillet_two_elements", 0, 1}}},
        {184, "change_fillet_radius", 1, {{20, FILLET, E, "A_change_fillet_radius", 0, 0}}},
        {214, "rebuild_fillet", 1, {{20, FILLET, E, "A_rebuild_fillet", 0, 0}}},
        {25, "chamfer", 1, {{166, LINE, E, BLINK, 1, 0}, {835, LINE, E, "A_chamfer_lines", 0, 0}}},
        {278, "trim_corner", 1, {{1105, LINE, E, BLINK, 1, 0}, {1105, LINE, E, "A_corner_lines", 0, 0}}},
        // transformations
        {64, "move_rotate", 1,
         {{272, TOP, E, "A_check_movable", 1, 0}, {273, RPOP, E, A, 2, 2},
          {274, RPOP, "C_move_element_echo", A, 3, 3},
          {356, "C_ortho_ref_input", "C_move_rotate_element_echo", "A_move_element", 2, 2}}},
        {65, "copy_rotate", 1,
         {{275, TOP, E, BLINK1, 1, 1}, {276, RPOP, E, A, 2, 2}, {277, RPOP, "C_move_element_echo", A, 3, 3},
          {355, "C_ortho_ref_input", "C_move_rotate_element_echo", "A_copy_element", 2, 2}}},
        {66, "rotate", 1,
         {{278, TOP, E, "A_check_movable", 1, 0}, {279, RPOP, E, A, 2, 2}, {384, RPOP, E, "A_distinct_points", 3, 1},
          {385, "C_rotate_key_input", "C_rotate_element_echo", "A_rotate_element", 3, 0}}},
        {67, "mirror_copy", 1, {{281, TOP, E, BLINK1, 1, 1}, {283, LINE, E, "A_mirror_copy_element", 1, 0}}},
        {248, "mirror", 1, {{281, TOP, E, BLINK1, 1, 1}, {283, LINE, E, "A_mirror_element", 1, 0}}},
        {68, "copy_series", 1,
         {{332, TOP, E, BLINK1, 1, 1}, {333, RPOP, E, A, 2, 2}, {334, RPOP, E, "A_copy_element_repeated", 0, 0}}},
        {185, "repeat_transformation", 1, {{763, TOP, E, "A_repeat_transformation", 0, 0}}},
        // scale, regrouping, plane transfer
        {74, "set_element_scale", 0, {{401, TOP, E, BLINK1, 1, 1}, {409, POP, E, "A_apply_drawing_scale", 0, 0}}},
        {75, "rescale_by_element", 0,
         {{404, TOP, E, BLINK1, 1, 1}, {410, POP, E, A, 2, 2}, {405, DRAWN, E, "A_match_element_scale", 0, 0}}},
        {137, "transfer_into_plane", 1,
         {{648, TOP, E, BLINK1, 1, 0}, {650, RPOP, E, A, 2, 2}, {651, RPOP, "C_move_element_echo", "A_to_axo_plane", 2, 2}}},
        {139, "transfer_out_of_plane", 1,
         {{649, TOP, E, BLINK1, 1, 0}, {650, RPOP, E, A, 2, 2}, {651, RPOP, "C_move_element_echo", "A_from_axo_plane", 2, 2}}},
        {296, "regroup_by_element", 0, {{1274, TOP, E, BLINK, 1, 1}, {1275, "C_xy_point_input", E, "A_move_into_group_at", 0, 0}}},
        {298, "regroup_into_group", 0,
         {{1277, TOP, E, BLINK, 1, 1}, {1278, "C_group_like_pick_input", E, "A_move_into_group", 0, 0}}},
        // stretching, end points, lengths
        {34, "stretch_window", 1,
         {{142, P, E, A, 1, 1}, {143, "C_window_select_input", "C_rectangle_echo", BLINK, 2, 2}, {122, R, E, A, 3, 3},
          {123, R, E, "A_stretch_window", 0, 0}}},
        {35, "stretch_polygon", 1,
         {{124, P, E, A, 1, 1}, {125, "C_polygon_select_input", "C_polygon_echo", BLINK, 2, 2}, {122, R, E, A, 3, 3},
          {123, R, E, "A_stretch_polygon", 0, 0}}},
        {108, "stretch_to_dimension_polygon", 1,
         {{523, "C_dimension_pick_input", E, "A_ask_dimension_value", 1, 0}, {518, POP, E, A, 2, 2},
          {519, "C_polygon_select_input", "C_polygon_echo", "A_stretch_to_value_polygon", 0, 2}}},
        {110, "stretch_to_dimension_window", 1,
         {{523, "C_dimension_pick_input", E, "A_ask_dimension_value", 1, 0}, {521, POP, E, A, 2, 2},
          {522, "C_window_select_input", "C_rectangle_echo", "A_stretch_to_value_window", 0, 2}}},
        {37, "move_end_point", 1,
         {{416, DRAWN, E, "A_blink_and_erase_picked", 1, 0}, {126, "C_nearest_cut_input", "C_trim_echo", "A_trim_element", 0, 0}}},
        {38, "change_length<400>", 1, {{400, DRAWN, E, "A_change_length", 0, 0}}},
        {89, "change_length<413>", 1, {{413, DRAWN, E, "A_change_length", 0, 0}}},
        {90, "change_length<414>", 1, {{414, DRAWN, E, "A_change_length", 0, 0}}},
        {91, "change_length<415>", 1, {{415, DRAWN, E, "A_change_length", 0, 0}}},
        // splitting, cutting, deleting, constructions, axis forms
        {44, "split_at_crossing", 1, {{956, DRAWN, E, BLINK, 1, 1}, {957, DRAWN, E, "A_split_pair", 0, 0}}},
        {45, "delete_element", 1, {{146, "C_scaled_element_pick_input", E, "A_delete_element", 0, 0}}},
        {46, "delete_segment", 1, {{147, DRAWN, E, "A_cut_out_piece", 0, 0}}},
        {48, "perpendicular_line", 1,
         {{159, DRAWN, E, A, 1, 0}, {160, R, "C_element_foot_echo", "A_perpendicular_line", 0, 0}}},
        {49, "perpendicular_bisector", 1,
         {{163, "C_segment_pick_input", E, "A_perpendicular_bisector", 1, 0},
          {164, R, "C_perpendicular_echo", "A_bisector_first_end", 2, 2},
          {165, R, "C_perpendicular_echo", "A_bisector_second_end", 0, 0}}},
        {81, "cut_window_select", 1, {{342, POP, E, A, 1, 1}, {343, POP, "C_rectangle_echo", "A_cut_along_polygon", 0, 0}}},
        {82, "cut_polygon_select", 1,
         {{344, POP, E, A, 1, 1}, {345, "C_polygon_point_input", "C_polygon_echo", "A_cut_along_polygon", 0, 0}}},
        {92, "gap_at_crossing", 1, {{425, DRAWN, E, BLINK, 1, 1}, {426, DRAWN, E, "A_break_element", 1, 0}}},
        {117, "divide_element", 1, {{20, DRAWN, E, "A_divide_element", 0, 0}}},
        {202, "toggle_circle_axes", 1, {{836, "C_arc_pick_input", E, "A_toggle_circle_axes", 0, 0}}},
        {203, "toggle_ellipse_axes", 1, {{836, "C_ellipse_pick_input", E, "A_toggle_ellipse_axes", 0, 0}}},
    };
    return t;
}

class Edit_catalogue_structure : public Command_test {};

TEST_F(Edit_catalogue_structure, EveryFactoryBuildsItsStepTable) {
    // The fillet commands ask the radius and the chamfer its values as they are created: the
    // offered values are taken.
    for (const Command& c : tables()) {
        for (int i = 0; i < 3; ++i) h.messages().answerOffered();
        std::unique_ptr<C_asm> command(make_command(c.number));
        h.messages().clear();
        expect_steps(command.get(), c.number, c.name, c.kind, c.steps);
    }
}

TEST_F(Edit_catalogue_structure, NumbersThatShareAClassHaveFactoriesOfTheirOwn) {
    EXPECT_NE(command_factory(22), command_factory(26));
    for (int a : {38, 89, 90, 91})
        for (int b : {38, 89, 90, 91})
            if (a != b) {
                EXPECT_NE(command_factory(a), command_factory(b)) << a << " " << b;
            }
}

}  // namespace

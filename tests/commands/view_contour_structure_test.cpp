// tests/commands/view_contour_structure_test.cpp - the factories of the view, sub-screen,
// contour, group, layer, origin, dimension, output, group-order and group export commands
// against their step tables: class, kind, and per step the prompt, the handler classes and the
// next steps; both variants of the commands that depend on open sub-screens.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/framework/handlers.h"
#include "commands/handlers/output_actions.h"
#include "commands/handlers/view_actions.h"
#include "core/message.h"
#include "tests/commands/command_fixture.h"
#include "tests/commands/step_tables.h"

namespace {

using namespace command_testing;
using step_tables::class_of;
using step_tables::expect_steps;
using step_tables::Step;

struct Command {
    int number;
    bool subscreens;
    const char* name;
    int kind;
    std::vector<Step> steps;
};

const char* const P = "C_point_input";
const char* const XY = "C_xy_point_input";
const char* const POP = "C_pop_element_input";
const char* const RPOP = "C_ref_pop_input";
const char* const GROUP = "C_group_like_pick_input";
const char* const E = "C_echo";
const char* const DIMPOINT = "C_dimension_point_input";
const char* const BOX = "C_rectangle_echo";
const char* const A = "C_action";

const std::vector<Command>& tables() {
    static const std::vector<Command> t = {
        // views and sub-screens
        {12, false, "zoom_window", 0, {{138, XY, E, A, 1, 1}, {139, XY, BOX, "A_zoom_window", 0, 0}}},
        {12, true, "zoom_window_in", 0,
         {{138, XY, E, A, 1, 1}, {139, XY, BOX, A, 2, 2}, {567, POP, E, "A_zoom_window_in", 0, 0}}},
        {32, false, "open_subscreen", 0,
         {{554, POP, E, A, 1, 1},
          {555, POP, BOX, A, 2, 2},
          {556, "C_raw_button_input", "C_view_cursor_echo_a", A, 3, 3},
          {557, "C_raw_button_input", "C_view_cursor_echo_b", "A_open_subscreen", 0, 0}}},
        {62, false, "place_tool_window", 0, {{811, "C_display_name_input", E, "A_place_program_window", 0, 0}}},
        {78, true, "previous_view", 0, {{569, POP, E, "A_previous_view_in", 0, 0}}},
        {79, true, "full_view", 0, {{568, POP, E, "A_view_all_in", 0, 0}}},
        {100, false, "pan_view", 0, {{502, POP, E, "A_pan", 0, 0}}},
        {100, true, "pan_view_in", 0, {{502, RPOP, E, A, 1, 1}, {570, POP, E, "A_pan_in", 0, 0}}},
        {205, false, "fit_drawing_window", 0, {{567, POP, E, "A_zoom_extents", 0, 0}}},
        {264, false, "real_size_window", 0, {{567, POP, E, "A_zoom_true_size", 0, 0}}},
        // contours, groups and layers
        {21, false, "enter_group", 0, {{86, P, E, "A_enter_group", 0, 0}}},
        {29, false, "delete_group", 1, {{88, P, E, "A_delete_group", 0, 0}}},
        {33, false, "dissolve_group", 1, {{1312, P, E, "A_dissolve_group", 0, 0}}},
        // Asks with the pick prompt 35: message 1 is the line commands' first point.
        {36, false, "print_element", 1, {{35, "C_top_element_pick_input", E, "A_print_element", 0, 0}}},
        {43, false, "select_contour", 1, {{137, "C_contour_pick_input", E, "A_element_contour", 0, 0}}},
        {72, false, "scale_from_curve", 0, {{371, "C_drawn_element_pick_input", E, "A_blink_first_picked", 0, 0}}},
        {84, false, "hot_group_from_element", 0, {{377, XY, E, "A_enter_group_at", 0, 0}}},
        {134, false, "pick_group", 0, {{489, GROUP, E, "A_group_134", 0, 0}}},
        {169, false, "select_contour_in_window", 1,
         {{736, P, E, A, 1, 1}, {737, P, BOX, A, 2, 0}, {137, P, E, "A_window_contour", 2, 0}}},
        {170, false, "select_element_contour", 1,
         {{137, "C_contour_pick_input", E, "A_select_element_contour", 0, 0}}},
        {171, false, "pick_group_2", 0, {{489, GROUP, E, "A_group_171", 0, 0}}},
        {109, false, "offset_contour", 1, {{290, P, E, "A_offset_contour", 0, 0}}},
        {263, false, "offset_contour_through_point", 1, {{1028, P, E, "A_offset_contour_through_point", 0, 0}}},
        {247, false, "contour_to_3d_group", 1, {{137, "C_contour_pick_input", E, "A_contour_group", 0, 0}}},
        {291, false, "layer_from_element", 0, {{1158, "C_layer_pick_input", E, "A_blink_first_picked", 0, 0}}},
        {305, false, "select_layer_of_element", 0, {{1288, "C_top_element_pick_input", E, "A_select_layer", 0, 0}}},
        // origin, direction, output, idle
        {24, false, "plot_window_to_file", 0, {{144, P, E, A, 1, 1}, {145, P, BOX, "A_plot_window", 0, 0}}},
        {165, false, "plot_window_oce", 0, {{144, P, E, A, 1, 1}, {145, P, BOX, "A_spool_window", 0, 0}}},
        {300, false, "export_window_tiff", 0, {{1282, P, E, A, 1, 1}, {1283, P, BOX, "A_raster_window", 0, 0}}},
        {301, false, "export_window_pdf", 0, {{1282, P, E, A, 1, 1}, {1283, P, BOX, "A_raster_window", 0, 0}}},
        {302, false, "export_window_jpg", 0, {{1282, P, E, A, 1, 1}, {1283, P, BOX, "A_raster_window", 0, 0}}},
        {39, false, "grid_origin_at_point", 0, {{121, RPOP, E, "A_set_grid_origin", 0, 0}}},
        {42, false, "origin_at_point", 0, {{131, RPOP, E, "A_set_origin", 0, 0}}},
        {53, false, "ortho_angle_from_element", 0, {{1431, "C_edge_pick_input", E, "A_ortho_from_element", 0, 0}}},
        {267, false, "direction_from_line", 0, {{1432, "C_straight_pick_input", E, "A_direction_from_line", 0, 0}}},
        // dimensions between two points and between two elements
        {41, false, "point_dimension", 1,
         {{96, DIMPOINT, E, "A_blink_first_picked", 1, 1},
          {97, DIMPOINT, "C_dimension_rubber_echo", "A_check_dimension_points", 2, 0},
          {90, POP, "C_linear_dimension_echo", "A_linear_dimension", 0, 0}}},
        {54, false, "element_dimension", 1,
         {{190, "C_open_curve_pick_input", E, "A_angle_first_element", 1, 3},
          {99, "C_line_pick_input", E, "A_check_angle_lines", 2, 0},
          {195, POP, "C_angle_quadrant_echo", A, 3, 3},
          {90, POP, "C_angle_dimension_echo", "A_angle_dimension", 0, 0}}},
        {94, false, "collect_three_points", 0, {{455, XY, E, A, 1, 1}, {456, XY, E, A, 2, 2}, {457, XY, E, A, 0, 0}}},
        {95, false, "collect_three_points_2", 0, {{452, XY, E, A, 1, 1}, {453, XY, E, A, 2, 2}, {454, XY, E, A, 0, 0}}},
        {159, false, "show_argument_prompt", 1, {{-1, P, E, A, 0, 0}}},
        // group order and planes
        {160, false, "plane_from_selection", 0, {{714, GROUP, E, "A_plane_from_selection", 0, 0}}},
        {167, false, "plane_values", 1, {{732, "C_plane_pick_input", E, "A_element_info", 0, 0}}},
        {168, false, "plane_in_group", 1, {{714, GROUP, E, "A_fill_region", 0, 0}}},
        {161, false, "bring_to_front", 1, {{718, GROUP, E, "A_relink_plane", 0, 0}}},
        {162, false, "swap_order", 1,
         {{715, GROUP, E, "A_blink_picked", 1, 1}, {715, GROUP, E, "A_swap_planes", 0, 0}}},
        {163, false, "cycle_fill_colour", 1, {{724, "C_plane_pick_input", E, "A_cycle_plane_colour", 0, 0}}},
        {164, false, "move_to_hot_group", 1, {{733, GROUP, E, "A_plane_to_hot_group", 0, 0}}},
        {166, false, "delete_plane", 1, {{732, "C_plane_pick_input", E, "A_delete_plane", 0, 0}}},
        // group export
        {60, false, "save_group_as_part", 1, {{242, GROUP, E, "A_blink_picked", 1, 0}, {234, RPOP, E, "A_save_group", 0, 0}}},
        {268, false, "pick_group_point_1", 0,
         {{242, GROUP, E, "A_blink_picked", 1, 0}, {234, RPOP, E, "A_pick_group_point_1", 0, 0}}},
        {269, false, "pick_group_point_2", 0,
         {{242, GROUP, E, "A_blink_picked", 1, 0}, {234, RPOP, E, "A_pick_group_point_2", 0, 0}}},
        {273, false, "nc_export_frame", 0,
         {{242, GROUP, E, "A_blink_picked", 1, 0}, {234, RPOP, E, "A_hand_over_drawing", 0, 0}}},
        {274, false, "nc_frame_number", 0, {{1132, GROUP, E, "A_number_operation", 0, 0}}},
    };
    return t;
}

// A host with or without open sub-screens.
struct Subscreen_host : C_view_host {
    int count = 0;
    int subscreenCount() override { return count; }
};

class View_contour_structure : public Command_test {
protected:
    View_contour_structure() { view_host = &host; }
    ~View_contour_structure() override { view_host = nullptr; }
    Subscreen_host host;
};

TEST_F(View_contour_structure, EveryFactoryBuildsItsStepTable) {
    for (const Command& c : tables()) {
        host.count = c.subscreens ? 1 : 0;
        std::unique_ptr<C_asm> command(make_command(c.number));
        expect_steps(command.get(), c.number, c.name, c.kind, c.steps);
    }
}

TEST_F(View_contour_structure, TheTwentyIdleNumbersShareOneClassWithAnEmptyPrompt) {
    const int numbers[] = {0, 98, 107, 145, 146, 147, 206, 209, 210, 219,
                           220, 238, 239, 242, 243, 244, 245, 246, 251, 252};
    for (int n : numbers) {
        std::unique_ptr<C_asm> command(make_command(n));
        ASSERT_TRUE(command) << n;
        EXPECT_EQ(class_of(command.get()), "catalogue::idle") << n;
        EXPECT_EQ(command->kind(), action_repeating) << n;
        ASSERT_EQ(command->stepCount(), 1) << n;
        EXPECT_STREQ(command->step(0)->prompt->text(), "") << n;
        EXPECT_EQ(class_of(command->step(0)->input), "C_point_input") << n;
    }
    // Distinct factories, one per number.
    EXPECT_NE(command_factory(0), command_factory(98));
}

TEST_F(View_contour_structure, PreviousAndFullViewMakeNoCommandWithoutSubscreens) {
    host.count = 0;
    EXPECT_EQ(make_command(78), nullptr);
    EXPECT_EQ(make_command(79), nullptr);
    host.count = 2;
    std::unique_ptr<C_asm> previous(make_command(78));
    std::unique_ptr<C_asm> full(make_command(79));
    EXPECT_TRUE(previous && full);
}

TEST_F(View_contour_structure, TheRasterExportsCarryTheirKinds) {
    for (int n : {300, 301, 302}) {
        std::unique_ptr<C_asm> command(make_command(n));
        auto* action = dynamic_cast<A_raster_window*>(command->step(1)->action);
        ASSERT_NE(action, nullptr) << n;
        EXPECT_EQ(action->kind(), n - 299) << n;
    }
}

}  // namespace

// tests/commands/parts_catalogue_structure_test.cpp - the step tables of the parts libraries'
// commands: profile bars and attribute tags, sheet metal, MORLEX and fasteners, written from
// their command tables (prompt, handlers, next steps after the do-it's 0 and 1).
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "commands/catalogue/catalogue.h"
#include "tests/commands/command_fixture.h"
#include "tests/commands/step_tables.h"

namespace {

using step_tables::Step;

const char* const P = "C_point_input";
const char* const E = "C_echo";
const char* const A = "C_action";
const char* const R = "C_ref_point_input";
const char* const KEY = "C_circle_key_input";
const char* const PICK = "C_blech_pick_input";
// The two placing steps of the unfolded blank: its place with the moving preview, then its
// direction with the turning preview (the direction step waits while nothing was merged).
#define PLACE(next) Step{896, "C_ref_pop_input", "C_move_echo", "C_action", next, next}
#define TURN(next0, next1) Step{897, "C_ortho_ref_input", "C_rotate_echo", "A_blech_place", next0, next1}

struct Command {
    int number;
    const char* name;
    int kind;
    std::vector<Step> steps;
};

const std::vector<Command>& tables() {
    static const std::vector<Command> t = {
        // Profile bars and attribute tags.
        {172, "bar_by_points", 1,
         {{772, R, E, A, 1, 1}, {642, P, E, "A_bar_direction_point", 2, 2},
          {774, KEY, "C_bar_points_echo", "A_bar_bend_by_points", 0, 0}}},
        {173, "show_tag", 1, {{20, "C_top_element_pick_input", E, "A_show_tag", 0, 0}}},
        {174, "bar_from_point", 1, {{627, R, E, A, 1, 1}, {628, R, "C_bar_direction_echo", "C_bar_step_handler3", 0, 0}}},
        {175, "bar_angled", 1,
         {{773, R, E, A, 1, 1}, {772, P, E, "A_bar_direction_point", 2, 2},
          {774, P, "C_bar_angle_echo", "A_bar_bend_angled", 0, 0}}},
        {176, "bar_chain", 1,
         {{627, R, E, A, 1, 1}, {628, R, "C_bar_length_echo", "C_bar_step_handler", 2, 1},
          {774, KEY, "C_bar_points_echo", "A_bar_bend_by_points", 1, 1}}},
        {230, "bar_strand", 1,
         {{627, R, E, A, 1, 1}, {773, R, "C_bar_free_echo", "A_bar_leg_point", 2, 1},
          {774, KEY, "C_bar_pair_echo", "C_bar_step_handler2", 1, 1}}},
        {231, "bar_single", 1, {{627, R, E, A, 1, 1}, {628, R, "C_bar_free_echo", "A_bar_straight_ortho", 0, 0}}},
        {232, "bar_corner", 1,
         {{773, R, E, A, 1, 1},
          {772, P, "C_bar_mirror_echo", "A_bar_mirror_point", 2, 2},
          {774, KEY, "C_bar_parallel_echo", "A_bar_bend_parallel", 0, 0}}},
        {233, "bar_from_line", 1,
         {{642, R, E, A, 1, 0},
          {772, P, "C_bar_mirror_echo", "A_bar_mirror_point", 2, 1},
          {774, KEY, "C_bar_line_echo", "A_bar_bend_from_line", 0, 0}}},
        {234, "strand_length", 1, {{917, "C_group_like_pick_input", E, "A_strand_totals", 0, 0}}},
        {235, "stretch_bars", 1,
         {{142, P, E, A, 1, 1},
          {143, "C_window_pick_input", "C_rectangle_echo", "A_blink_picked", 2, 2},
          {122, "C_ref_point_input", E, A, 3, 3},
          {123, "C_ref_point_input", E, "A_bar_stretch_lengths", 0, 0}}},
        {236, "stretch_bars_polygon", 1,
         {{124, P, E, A, 1, 1},
          {125, "C_polygon_select_input", "C_polygon_echo", "A_blink_picked", 2, 2},
          {122, "C_ref_point_input", E, A, 3, 3},
          {123, "C_ref_point_input", E, "A_bar_stretch_lengths2", 0, 0}}},
        {237, "bar_order_length", 1, {{489, "C_group_like_pick_input", E, "A_edit_bar_length", 0, 0}}},
        // Sheet metal.
        {221, "sheet_strip", 0, {{911, PICK, E, "A_blech_start", 1, 0}, {890, PICK, E, "A_blech_add", 1, 0}}},
        {222, "sheet_tray", 0,
         {{892, PICK, E, "A_blech_area", 1, 0},
          {893, PICK, E, "A_blech_cut_start", 2, 0},
          {912, PICK, E, "A_blech_start", 3, 4},
          {894, PICK, E, "A_blech_add", 3, 4},
          {893, PICK, E, "A_blech_cut_next", 2, 0}}},
        {223, "place_unfolded", 0, {PLACE(1), TURN(0, 1)}},
        {224, "sheet_window", 0,
         {{899, P, E, A, 1, 1},
          {900, "C_window_select_input", "C_rectangle_echo", "A_blink_picked", 2, 2},
          {901, "C_ref_pop_input", E, "A_blech_window", 3, 0},
          {912, PICK, E, "A_blech_start", 4, 0},
          {894, PICK, E, "A_blech_add", 4, 0}}},
        {225, "sheet_strip_place", 0,
         {{911, PICK, E, "A_blech_start", 1, 0}, {890, PICK, E, "A_blech_add", 1, 2}, PLACE(3), TURN(0, 3)}},
        {226, "sheet_tray_place", 0,
         {{892, PICK, E, "A_blech_area", 1, 0},
          {893, PICK, E, "A_blech_cut_start", 2, 0},
          {912, PICK, E, "A_blech_start", 3, 4},
          {894, PICK, E, "A_blech_add", 3, 4},
          {893, PICK, E, "A_blech_cut_next", 2, 5},
          PLACE(6),
          TURN(0, 6)}},
        {227, "sheet_window_place", 0,
         {{899, P, E, A, 1, 1},
          {900, "C_window_select_input", "C_rectangle_echo", "A_blink_picked", 2, 2},
          {901, "C_ref_pop_input", E, "A_blech_window", 3, 0},
          {912, PICK, E, "A_blech_start", 4, 0},
          {894, PICK, E, "A_blech_add", 4, 5},
          PLACE(6),
          TURN(0, 6)}},
        // MORLEX.
        {253, "morlex_place", 0,
         {{1010, "C_ref_pop_input", "C_morlex_position_echo", "A_morlex_position", 1, 0},
          {1011, "C_ref_pop_input", "C_morlex_direction_echo", "A_morlex_insert", 0, 0}}},
        {254, "morlex_points_2", 1, {{1002, P, E, A, 1, 0}, {1003, P, E, "A_morlex_value", 0, 0}}},
        {255, "morlex_points_3", 0, {{1004, P, E, A, 1, 0}, {1005, P, E, "A_morlex_value", 0, 0}}},
        {260, "morlex_points_1", 0, {{1000, P, E, A, 1, 0}, {1001, P, E, "A_morlex_value", 0, 0}}},
        {256, "morlex_line", 0, {{1006, "C_line_pick_input", E, "A_morlex_value", 0, 0}}},
        {257, "morlex_arc", 0, {{1007, "C_any_element_pick_input", E, "A_morlex_value", 0, 0}}},
        {258, "morlex_tag_1", 0, {{1008, "C_tagged_group_pick_input", E, "A_morlex_value", 0, 0}}},
        {259, "morlex_tag_2", 0, {{1009, "C_tagged_group_pick_input", E, "A_morlex_value", 0, 0}}},
        {261, "morlex_tag_3", 0, {{1009, "C_tagged_group_pick_input", E, "A_morlex_value", 0, 0}}},
        // Fasteners.
        {87, "insert_fastener", 0,
         {{440, P, E, A, 1, 1}, {441, P, E, "A_screw_sizes", 2, 2}, {394, P, E, A, 3, 3},
          {472, P, E, "A_screw_place", 0, 0}}},
        {250, "insert_fastener_default", 0, {{394, P, E, "A_screw_place_plan", 0, 0}}},
    };
    return t;
}

class Parts_catalogue_structure : public command_testing::Command_test {};

TEST_F(Parts_catalogue_structure, EveryCommandBuildsItsStepTable) {
    for (const Command& c : tables()) {
        std::unique_ptr<C_asm> command(make_command(c.number));
        step_tables::expect_steps(command.get(), c.number, c.name, c.kind, c.steps);
    }
}

TEST_F(Parts_catalogue_structure, TheMorlexValueCommandsTakeTheirPointsOrElement) {
    struct Value {
        int number;
        std::vector<int> prompts;
    };
    for (const Value& v : std::vector<Value>{{254, {1002, 1003}}, {255, {1004, 1005}}, {256, {1006}}, {257, {1007}},
                                             {258, {1008}}, {259, {1009}}, {260, {1000, 1001}}, {261, {1009}}}) {
        std::unique_ptr<C_asm> command(make_command(v.number));
        ASSERT_TRUE(command) << v.number;
        ASSERT_EQ(command->stepCount(), static_cast<int>(v.prompts.size())) << v.number;
        for (int i = 0; i < command->stepCount(); ++i)
            EXPECT_EQ(command->step(i)->prompt->number(), v.prompts[static_cast<std::size_t>(i)]) << v.number;
        EXPECT_EQ(step_tables::class_of(command->step(command->stepCount() - 1)->action), "A_morlex_value");
    }
    EXPECT_EQ(std::unique_ptr<C_asm>(make_command(254))->kind(), 1);
    EXPECT_EQ(make_command(229), nullptr);
}

} // namespace

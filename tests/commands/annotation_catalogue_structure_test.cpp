// tests/commands/annotation_catalogue_structure_test.cpp - the factories of the text, name,
// value-text, hatch, value dialog, item number, balloon, coordinate point and spline commands
// against their step tables: the command class and kind, and per step the prompt, the input,
// echo, do-it and help classes and the two next steps.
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

const char* const E = "C_echo";
const char* const A = "C_action";
const char* const RPOP = "C_ref_pop_input";
const char* const POP = "C_pop_element_input";
const char* const TEXT = "C_text_pick_input";
const char* const SPLINE = "C_spline_pick_input";
const char* const VALUE = "C_value_text_pick_input";
const char* const KNOT = "C_spline_knot_echo";

const std::vector<Command>& tables() {
    static const std::vector<Command> t = {
        // texts, names
        {47, "edit_text_once", 0, {{149, TEXT, E, "A_edit_text", 0, 0}}},
        {63, "new_text", 1, {{245, POP, E, "A_create_text", 0, 0}}},
        {144, "delete_text", 1, {{665, TEXT, E, "A_delete_text", 0, 0}}},
        {151, "copy_text", 1, {{680, TEXT, E, "A_copy_text", 0, 0}}},
        {152, "paste_text", 1, {{681, TEXT, E, "A_paste_text", 0, 0}}},
        {193, "edit_name", 1, {{489, "C_group_like_pick_input", E, "A_rename_element", 0, 0}}},
        {194, "edit_st_attribute", 1, {{489, "C_group_like_pick_input", E, "A_set_st_attribute", 0, 0}}},
        {272, "edit_text", 1, {{149, TEXT, E, "A_edit_text", 0, 0}}},
        // hatches
        {83, "delete_hatch", 1, {{375, "C_hatch_pick_input", E, "A_delete_hatch", 0, 0}}},
        {150, "pick_hatch_pattern", 0, {{705, "C_top_element_pick_input", E, "A_pick_hatch_pattern", 0, 0}}},
        {158, "dissolve_hatch", 0, {{706, "C_hatch_pick_input", E, "A_dissolve_hatch", 0, 0}}},
        {295, "cycle_hatch_colour", 1, {{1223, "C_hatch_pick_input", E, "A_cycle_hatch_colour", 0, 0}}},
        // value dialogs
        {71, "element_values", 0, {{291, "C_drawn_element_pick_input", E, "A_element_info", 0, 0}}},
        {93, "hatch_values", 0, {{460, "C_hatch_pick_input", E, "A_element_info", 0, 0}}},
        // item numbers, balloons, coordinate points
        {114, "place_item_number", 1,
         {{535, RPOP, E, "A_keep_first_code", 1, 0}, {536, POP, "C_item_number_echo", "A_place_item_number", 0, 0}}},
        {277, "place_coordinate_point", 0, {{1126, POP, "C_coord_point_echo", "A_place_coord_point", 0, 0}}},
        {279, "delete_coordinate_point", 1, {{1127, "C_coord_point_pick_input", E, "A_delete_coord_point", 0, 0}}},
        {289, "place_balloon", 1,
         {{1147, RPOP, E, "A_keep_first_code", 1, 0}, {1148, POP, "C_balloon_echo", "A_place_balloon", 0, 0}}},
        // splines
        {116, "delete_spline_node", 1, {{581, SPLINE, E, "A_delete_spline_knot", 0, 0}}},
        {118, "draw_spline", 1,
         {{576, RPOP, E, A, 1, 0}, {576, RPOP, "C_rubber_line_echo", "A_spline_through_points", 1, 0}}},
        {119, "move_spline_node", 1,
         {{583, SPLINE, E, "A_pick_spline_knot", 1, 0},
          {584, RPOP, KNOT, "A_place_spline_knot", 2, 0},
          {577, POP, KNOT, "A_modify_spline", 0, 0}}},
        {120, "draw_closed_spline", 1,
         {{576, RPOP, E, A, 1, 0}, {576, RPOP, "C_rubber_line_echo", "A_spline_through_points", 1, 0}}},
        {121, "smooth_spline", 1, {{582, SPLINE, E, "A_smooth_spline", 0, 0}}},
        {130, "insert_spline_node", 1,
         {{580, SPLINE, E, "A_add_spline_knot", 1, 0},
          {584, RPOP, KNOT, "A_place_spline_knot", 2, 0},
          {577, POP, KNOT, "A_modify_spline", 0, 0}}},
        // value texts
        {177, "place_value_symbol", 1,
         {{750, RPOP, "C_move_echo", A, 1, 1}, {751, "C_ortho_ref_input", "C_rotate_echo", "A_place_value_text", 0, 1}}},
        {178, "place_value_symbol_text", 1,
         {{750, RPOP, "C_move_echo", A, 1, 1},
          {751, "C_ortho_ref_input", "C_rotate_echo", "A_place_value_text", 2, 0},
          {752, "C_ref_point_input", "C_text_frame_echo", "A_move_value_label", 0, 0}}},
        {179, "move_value_text", 1,
         {{755, VALUE, E, "A_take_value_label", 1, 1},
          {752, "C_ref_point_input", "C_text_frame_echo", "A_move_value_label", 0, 1}}},
        {180, "edit_value_text", 1, {{755, VALUE, E, "A_edit_value_label", 0, 0}}},
        {181, "pick_value_text", 1, {{755, VALUE, E, "A_accept_pick", 0, 0}}},
        {186, "delete_value_text", 1, {{755, VALUE, E, "A_delete_value_text", 0, 0}}},
    };
    return t;
}

class Annotation_catalogue_structure : public Command_test {};

TEST_F(Annotation_catalogue_structure, EveryFactoryBuildsItsStepTable) {
    for (const Command& c : tables()) {
        std::unique_ptr<C_asm> command(make_command(c.number));
        expect_steps(command.get(), c.number, c.name, c.kind, c.steps);
    }
}

TEST_F(Annotation_catalogue_structure, EveryPromptHasItsCatalogueText) {
    for (const Command& c : tables())
        for (const Step& s : c.steps) EXPECT_STRNE(C_message(s.prompt).text(), "") << c.number << " " << s.prompt;
    for (int n : {23, 151, 578, 579, 748, 791, 792, 797, 799, 800}) EXPECT_STRNE(C_message(n).text(), "") << n;
}

} // namespace

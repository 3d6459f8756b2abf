// tests/commands/dimension_structure_test.cpp - the factories of the dimension and fit commands
// against their step tables: class, kind, and for every step the prompt, the input, echo and
// do-it classes, the help and the two next steps; the kinds and unit numbers that the shared
// do-it classes carry.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/framework/handlers.h"
#include "commands/handlers/dimension_actions.h"
#include "commands/handlers/dimension_edit_actions.h"
#include "core/message.h"
#include "tests/commands/command_fixture.h"
#include "tests/commands/step_tables.h"

namespace {

using namespace command_testing;
using namespace step_tables;

const char* const DP = "C_dimension_point_input";
const char* const POP = "C_pop_element_input";
const char* const PICK = "C_dimension_pick_input";
const char* const E = "C_echo";
const char* const A = "C_action";

const std::vector<Command>& dimension_tables() {
    static const std::vector<Command> tables = {
        {40, "dimension_circle", 1,
         {{1420, "C_curve_pick_input", E, "A_check_circle_element", 2, 1},
          {98, POP, "C_circle_points_echo", A, 2, 2},
          {90, POP, "C_circle_dimension_echo", "A_circle_dimension", 0, 0}}},
        {56, "measure_distance", 1,
         {{96, DP, E, A, 1, 1}, {97, DP, "C_dimension_rubber_echo", "A_measure_dimension_value", 0, 0}}},
        {57, "chain_dimension", 1,
         {{96, DP, E, A, 1, 1},
          {97, DP, "C_dimension_rubber_echo", "A_check_dimension_scale", 2, 0},
          {90, POP, "C_dimension_position_echo", "A_chain_dimension_first", 4, 3},
          {90, POP, "C_dimension_text_place_echo", "A_chain_dimension_text", 4, 4},
          {97, DP, E, "A_chain_dimension_next", 4, 5},
          {90, POP, "C_dimension_text_place_echo", "A_chain_dimension_next_text", 4, 4}}},
        {58, "nc_base_dimension", 1,
         {{264, DP, E, A, 1, 1},
          {268, DP, "C_dimension_rubber_echo", "A_check_dimension_scale", 2, 0},
          {265, POP, "C_dimension_position_echo", "A_running_dimension_first", 3, 0},
          {266, DP, E, "A_running_dimension_next", 3, 3}}},
        {59, "delete_dimension", 1, {{89, PICK, E, "A_delete_dimension", 0, 0}}},
        {85, "reset_dimension_text", 1, {{89, PICK, E, "A_reformat_dimension_value", 0, 0}}},
        {86, "apply_dimension_style", 1, {{89, PICK, E, "A_apply_dimension_style", 0, 0}}},
        {88, "move_dimension_line", 1,
         {{89, PICK, E, "A_pick_dimension_for_move", 1, 0},
          {90, POP, "C_move_dimension_line_echo", "A_move_dimension_line", 0, 0}}},
        {96, "kind8_dimension", 1,
         {{96, DP, E, "A_check_oriented_style", 2, 1},
          {97, POP, "C_three_point_echo", A, 2, 2},
          {90, POP, "C_three_point_position_echo", "A_three_point_dimension", 3, 0},
          {90, POP, "C_four_point_dimension_echo", "A_four_point_dimension", 0, 0}}},
        {97, "kind16_dimension", 1,
         {{96, DP, E, "A_check_oriented_style", 1, 1},
          {97, POP, "C_three_point_echo", A, 2, 2},
          {90, POP, "C_three_point_kind16_echo", "A_three_point_dimension", 3, 0},
          {90, POP, "C_four_point_kind16_echo", "A_four_point_dimension", 0, 0}}},
        {104, "dimension_line_angle", 1,
         {{190, "C_line_pick_input", E, "A_blink_first_picked", 1, 0},
          {99, "C_line_pick_input", E, "A_check_angle_lines", 2, 0},
          {195, POP, "C_lines_angle_quadrant_echo", A, 3, 3},
          {90, POP, "C_lines_angle_dimension_echo", "A_lines_angle_dimension", 0, 0}}},
        {115, "move_dimension_text", 1,
         {{89, PICK, E, "A_pick_dimension_for_move", 1, 0},
          {90, POP, "C_move_dimension_text_echo", "A_move_dimension_text", 0, 0}}},
        {199, "apply_dimension_unit", 1, {{821, PICK, E, "A_apply_dimension_unit", 0, 0}}},
        {204, "nc_chain_from_dimension", 1,
         {{844, "C_running_dimension_pick_input", E, "A_check_running_dimension", 1, 0},
          {266, DP, E, "A_running_dimension_next", 1, 1}}},
        {216, "dimension_dialog", 0, {{871, PICK, E, "A_dimension_info_dialog", 0, 0}}},
        {287, "angle_3_points_chain", 1,
         {{1140, DP, E, A, 1, 1},
          {1141, DP, E, A, 2, 2},
          {1142, DP, E, A, 3, 0},
          {90, POP, "C_running_angle_echo", "A_running_angle_first", 4, 0},
          {1142, DP, E, "A_running_angle_next", 4, 4}}},
        {288, "angle_chain_from_dimension", 1,
         {{1143, "C_dimension_aux_point_input", E, A, 1, 0}, {1142, DP, E, "A_running_angle_next", 1, 1}}},
        {290, "coordinate_dimension", 1,
         {{1156, DP, E, A, 1, 0}, {1157, POP, "C_kind64_echo", "A_kind64_dimension", 0, 0}}},
        {292, "apply_dimension_arrow", 1, {{89, PICK, E, "A_apply_dimension_arrow", 0, 0}}},
        {293, "apply_second_unit", 1, {{821, PICK, E, "A_apply_dimension_unit", 0, 0}}},
        {211, "dimension_fit", 1, {{854, PICK, E, "A_fit_dimension", 0, 0}}},
        {212, "show_fit_row_dimensions", 1, {{855, "C_point_input", E, "A_show_fit_row", 0, 0}}},
        {213, "show_dimension_fit_row", 1, {{856, PICK, E, "A_show_dimension_row", 0, 0}}},
        {215, "remove_fit_dimension", 1, {{904, PICK, E, "A_remove_fit", 0, 0}}},
        {228, "toggle_fit_display", 1, {{946, PICK, E, "A_toggle_fit_display", 0, 0}}},
    };
    return tables;
}

class Dimension_structure : public Command_test {};

TEST_F(Dimension_structure, EveryFactoryBuildsItsStepTable) {
    for (const Command& c : dimension_tables()) {
        std::unique_ptr<C_asm> command(make_command(c.number));
        expect_steps(command.get(), c.number, c.name, c.kind, c.steps);
    }
}

// The do-it classes that several commands share carry the command's kind or unit.
TEST_F(Dimension_structure, SharedDoItsCarryTheirCommandsNumbers) {
    struct Case {
        int command, step, expected;
    };
    auto kind_of = [](const C_asm& c, int step) {
        const C_action* a = c.step(step)->action;
        if (auto* t = dynamic_cast<const A_three_point_dimension*>(a)) return t->kind();
        if (auto* f = dynamic_cast<const A_four_point_dimension*>(a)) return f->kind();
        if (auto* u = dynamic_cast<const A_apply_dimension_unit*>(a)) return u->which();
        return -1;
    };
    for (const Case& k : {Case{96, 2, 8}, Case{96, 3, 8}, Case{97, 2, 16}, Case{97, 3, 16}, Case{199, 0, 1},
                          Case{293, 0, 2}}) {
        std::unique_ptr<C_asm> command(make_command(k.command));
        ASSERT_TRUE(command);
        EXPECT_EQ(kind_of(*command, k.step), k.expected) << k.command << " step " << k.step;
    }
}

TEST_F(Dimension_structure, EveryPromptHasItsText) {
    for (const Command& c : dimension_tables())
        for (const Step& s : c.steps) EXPECT_STRNE(C_message(s.prompt).text(), "") << c.number << " " << s.prompt;
    for (int n : {23, 199, 202, 647, 817, 843, 948, 955, 959}) EXPECT_STRNE(C_message(n).text(), "") << n;
}

}  // namespace

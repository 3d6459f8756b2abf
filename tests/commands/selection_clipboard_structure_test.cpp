// tests/commands/selection_clipboard_structure_test.cpp - the factories of the selection and
// clipboard families against their step tables: the command class and kind, and for every
// step the prompt, the input, echo, do-it and help classes and the two next steps; what the
// constructors do besides (clearing or blinking the selection); 265 and 266 as two factories
// of one class.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/framework/handlers.h"
#include "commands/handlers/clipboard_actions.h"
#include "core/message.h"
#include "elements/line/line.h"
#include "tests/commands/command_fixture.h"
#include "tests/commands/step_tables.h"

namespace {

using namespace command_testing;
using namespace step_tables;

const char* const P = "C_point_input";
const char* const R = "C_ref_point_input";
const char* const RPOP = "C_ref_pop_input";
const char* const POP = "C_pop_element_input";
const char* const ORTHO = "C_ortho_ref_input";
const char* const PICK = "C_top_element_pick_input";
const char* const WIN = "C_layer_window_select_input";
const char* const POLY = "C_layer_polygon_select_input";
const char* const E = "C_echo";
const char* const RECT = "C_rectangle_echo";
const char* const FENCE = "C_polygon_echo";
const char* const MOVE = "C_move_echo";
const char* const TURN = "C_rotate_echo";
const char* const A = "C_action";

const std::vector<Command>& tables() {
    static const std::vector<Command> t = {
        // Building and shrinking the selection.
        {11, "select_element", 1, {{35, PICK, E, "A_select_add", 0, 0}}},
        {101, "select_element_anew", 1, {{35, PICK, E, "A_select_add", 0, 0}}},
        {19, "deselect_element", 1, {{36, PICK, E, "A_select_remove", 0, 0}}},
        {16, "select_polygon", 1, {{24, P, E, A, 1, 1}, {25, POLY, FENCE, "A_select_add", 0, 0}}},
        {103, "select_polygon_anew", 1, {{24, P, E, A, 1, 1}, {25, POLY, FENCE, "A_select_add", 0, 0}}},
        {17, "select_window", 1, {{140, P, E, A, 1, 1}, {141, WIN, RECT, "A_select_add", 0, 0}}},
        {102, "select_window_anew", 1, {{140, P, E, A, 1, 1}, {141, WIN, RECT, "A_select_add", 0, 0}}},
        {18, "deselect_window", 1, {{31, P, E, A, 1, 1}, {32, WIN, RECT, "A_select_remove", 0, 0}}},
        {197, "deselect_fence", 1, {{812, P, E, A, 1, 1}, {813, POLY, FENCE, "A_select_remove", 0, 0}}},
        {297, "regroup_to_element_group", 0,
         {{1273, "C_xy_point_input", E, "A_selection_to_group_at_point", 0, 0}}},
        {299, "regroup_to_group", 0, {{1276, "C_group_like_pick_input", E, "A_selection_to_group", 0, 0}}},
        // Transforming the selection.
        {13, "mirror_copy_selection", 1, {{53, "C_line_pick_input", E, "A_mirror_copy_selection", 0, 0}}},
        {249, "mirror_selection", 1, {{53, "C_line_pick_input", E, "A_mirror_selection", 0, 0}}},
        {14, "rotate_selection", 1,
         {{28, RPOP, E, A, 1, 0},
          {386, RPOP, E, "A_distinct_points", 2, 0},
          {387, "C_rotate_key_input", "C_rotate_selection_echo", "A_rotate_selection", 2, 0}}},
        {15, "move_selection", 1,
         {{167, RPOP, E, "A_selection_box", 1, 1},
          {168, RPOP, "C_move_elements_echo", A, 2, 2},
          {358, ORTHO, "C_move_rotate_elements_echo", "A_move_selection", 1, 1}}},
        {20, "copy_selection", 1,
         {{26, RPOP, E, "A_selection_box", 1, 1},
          {27, RPOP, "C_move_elements_echo", A, 2, 2},
          {357, ORTHO, "C_move_rotate_elements_echo", "A_copy_selection", 1, 1}}},
        {69, "copy_selection_repeated", 1, {{337, R, E, A, 1, 1}, {338, R, E, "A_array_copy_selection", 1, 1}}},
        {76, "scale_selection_to_element", 0,
         {{411, P, E, A, 1, 1}, {407, "C_drawn_element_pick_input", E, "A_scale_selection_to_element", 0, 0}}},
        {77, "rescale_selection", 0, {{412, P, E, "A_rescale_selection", 0, 0}}},
        {138, "selection_into_axo_plane", 1,
         {{652, RPOP, E, "A_selection_box", 1, 1},
          {653, RPOP, "C_move_elements_echo", "A_axo_transfer_selection", 2, 2},
          {652, RPOP, E, "A_selection_box", 1, 1}}},
        {140, "selection_from_axo_plane", 1,
         {{652, RPOP, E, "A_selection_box", 1, 1},
          {653, RPOP, "C_move_elements_echo", "A_axo_return_selection", 2, 2},
          {652, RPOP, E, "A_selection_box", 1, 1}}},
        // The clipboard drawing.
        {182, "copy_window_to_clipboard", 0,
         {{756, P, E, A, 1, 1}, {757, WIN, RECT, "A_select_add", 2, 0}, {758, RPOP, E, "A_copy_to_clipboard", 0, 0}}},
        {189, "clip_window", 1,
         {{756, POP, E, A, 1, 1},
          {757, POP, RECT, "A_cut_out_selection", 2, 0},
          {758, RPOP, E, "A_cut_to_clipboard", 0, 0}}},
        {190, "clip_fence", 1,
         {{787, POP, E, A, 1, 1},
          {788, "C_polygon_point_input", FENCE, "A_cut_out_selection", 2, 0},
          {758, RPOP, E, "A_cut_to_clipboard", 0, 0}}},
        {191, "clip_selection", 1, {{758, RPOP, E, "A_copy_to_clipboard", 0, 0}}},
        // Placing the clipboard group.
        {218, "clip_paste", 1,
         {{759, RPOP, MOVE, "A_paste_rotated_shown", 1, 1}, {760, ORTHO, TURN, "A_paste_clipboard", 0, 1}}},
        {303, "clip_show_on_layer", 1,
         {{759, RPOP, MOVE, "A_paste_rotated_to_layer", 1, 1}, {760, ORTHO, TURN, "A_clip_show", 0, 1}}},
        {304, "clip_show", 1,
         {{759, RPOP, MOVE, "A_paste_rotated_shown", 1, 1}, {760, ORTHO, TURN, "A_clip_show", 0, 1}}},
        {61, "paste_rotated_to_layer", 1,
         {{235, RPOP, MOVE, "A_paste_rotated_to_layer", 1, 1}, {241, ORTHO, TURN, "A_paste_clipboard", 0, 1}}},
        {106, "paste_rotated_shown", 1,
         {{235, RPOP, MOVE, "A_paste_rotated_shown", 1, 1}, {241, ORTHO, TURN, "A_paste_clipboard", 0, 1}}},
        {111, "place_label", 1,
         {{235, RPOP, MOVE, "A_paste_rotated_to_layer", 1, 1}, {241, ORTHO, TURN, "A_paste_clipboard", 0, 1}}},
        {112, "place_label", 1,
         {{235, RPOP, MOVE, "A_paste_rotated_to_layer", 1, 1}, {241, ORTHO, TURN, "A_paste_clipboard", 0, 1}}},
        {113, "place_label", 1,
         {{235, RPOP, MOVE, "A_paste_rotated_to_layer", 1, 1}, {241, ORTHO, TURN, "A_paste_clipboard", 0, 1}}},
        {207, "place_rotated_to_layer", 1,
         {{235, RPOP, MOVE, "A_paste_rotated_to_layer", 1, 1},
          {241, ORTHO, TURN, "A_place_rotated_to_layer", 0, 1}}},
        {208, "place_rotated_shown", 1,
         {{235, RPOP, MOVE, "A_paste_rotated_shown", 1, 1}, {241, ORTHO, TURN, "A_place_rotated_to_layer", 0, 1}}},
        {183, "paste_clipboard_rotated", 1,
         {{759, RPOP, MOVE, "A_paste_rotated_to_layer", 1, 1}, {760, ORTHO, TURN, "A_paste_clipboard", 0, 1}}},
        {217, "place_paste_buffer", 1,
         {{878, RPOP, MOVE, "A_paste_rotated_to_layer", 1, 1}, {879, ORTHO, TURN, "A_paste_clipboard", 0, 1}}},
        {265, "paste_clipboard", 1, {{235, RPOP, MOVE, "A_paste_clipboard", 0, 0}}},
        {266, "paste_clipboard", 1, {{235, RPOP, MOVE, "A_paste_clipboard", 0, 0}}},
    };
    return t;
}

class Selection_clipboard_structure : public Command_test {};

TEST_F(Selection_clipboard_structure, EveryFactoryBuildsItsStepTable) {
    for (const Command& c : tables()) {
        std::unique_ptr<C_asm> command(make_command(c.number));
        expect_steps(command.get(), c.number, c.name, c.kind, c.steps);
    }
}

TEST_F(Selection_clipboard_structure, NumbersOfOneClassHaveDistinctFactories) {
    EXPECT_NE(command_factory(265), command_factory(266));
    EXPECT_NE(command_factory(111), command_factory(112));
    EXPECT_NE(command_factory(112), command_factory(113));
}

TEST_F(Selection_clipboard_structure, TheLabelCommandsAskTheLabelBuilderForTheirKind) {
    static std::vector<int> kinds;
    kinds.clear();
    label_group_builder = [](int kind) { kinds.push_back(kind); };
    for (int n : {111, 112, 113}) delete make_command(n);
    label_group_builder = nullptr;
    EXPECT_EQ(kinds, (std::vector<int>{1, 2, 3}));
    delete make_command(111);   // without a builder the clipboard is left as it is
}

TEST_F(Selection_clipboard_structure, TheCutCommandsClearTheSelectionAndTheCopyBlinksIt) {
    auto* a = add(new CLINE(C_point(0, 0), C_point(10, 0)));
    for (int n : {189, 190}) {
        h.database().select(a);
        // Created and dropped at once: the selection is cleared all the same.
        std::unique_ptr<C_asm> command(make_command(n));
        EXPECT_TRUE(h.selection().isEmpty()) << n;
        EXPECT_FALSE(a->isInList()) << n;
    }
    h.clearLogs();
    delete make_command(191);
    EXPECT_EQ(h.display().count("drawStyledLine"), 0) << "an empty selection does not blink";
    h.database().select(a);
    h.clearLogs();
    delete make_command(191);
    EXPECT_GT(h.display().count("drawStyledLine"), 0);
    EXPECT_EQ(h.selection().count(), 1);
    h.database().clearSelection();
}

}  // namespace

// tests/commands/screw_test.cpp - the fastener library: the selection of built-in functions 55
// and 56, the size tables and drawing scripts of the builder, the length choice and blind hole,
// and M10 through bolts with washers and nut placed by commands 87 and 250 in every view, their
// widths read from the shipped tables.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "commands/framework/asm_data.h"
#include "commands/handlers/screw_builder.h"
#include "commands/handlers/screw_part.h"
#include "core/message.h"
#include "core/path.h"
#include "core/platform.h"
#include "elements/arc/arc.h"
#include "elements/base/element.h"
#include "elements/line/line.h"
#include "tests/commands/command_fixture.h"

namespace command_testing {
namespace {

constexpr double pi = 3.141592653589793;

class Screw_test : public Command_test {
protected:
    Screw_test() { reset(); }
    ~Screw_test() override { reset(); }
    static void reset() {
        C_screw_part& p = screw_part();
        p.resetPoints();
        p.setScrewName("");
        p.setView("AUFRISS");
        p.setBlindHole(0);
        p.setCentreLines(0);
        p.holeData() = C_screw_hole{};
        screw_requests() = C_screw_requests{};
        settings.setScale(1.0);
    }
    // A builder with a row of variables 1.. and the drawing script run on the text.
    static int run(C_screw_builder& b, const std::string& script) { return b.runScriptText(script); }
    static std::vector<C_geometric*> made(C_screw_builder& b) {
        std::vector<C_geometric*> out;
        C_tslist_iter<C_geometric> it(b.elements);
        while (C_geometric* e = it.next()) out.push_back(e);
        return out;
    }
    // The variables line of the size of a shipped table.
    static std::vector<double> shipped_variables(const char* part, int size) {
        std::ifstream in(native_path(std::string(expand_path("$lib/screw/")) + part + ".var"));
        std::string line;
        std::vector<std::string> lines;
        while (std::getline(in, line)) lines.push_back(line);
        for (std::size_t i = 2; i + 2 < lines.size(); i += 3)
            if (std::stoi(lines[i]) == size) {
                std::vector<double> v{0.0};
                std::istringstream s(lines[i + 2]);
                double x;
                while (s >> x) v.push_back(x);
                return v;
            }
        return {};
    }
    static double width(C_geometric* g) {
        const C_box b = g->getBox();
        return b.max.x - b.min.x;
    }
    static std::vector<C_geometric*> members(C_geometric* g) {
        std::vector<C_geometric*> out;
        if (C_group* group = g ? g->asGroup() : nullptr) {
            C_member_iter it(*group);
            while (C_geometric* e = it.next()) out.push_back(e);
        }
        return out;
    }
    // The part group of the assembly named by its designation's beginning.
    C_geometric* part_named(const char* name) {
        for (C_geometric* g : members(elements().at(0)))
            if (g->name().startsWith(name)) return g;
        return nullptr;
    }
};

// --- the selection -------------------------------------------------------------------------------

TEST_F(Screw_test, The_selection_holds_nineteen_texts_a_side_and_removes_by_beginning) {
    C_screw_part& p = screw_part();
    for (int i = 0; i < 19; ++i) EXPECT_EQ(p.addParameter(("schraubeDIN125-" + std::to_string(i)).c_str()), 0);
    EXPECT_EQ(p.addParameter("schraubeDIN127"), 0xffff);
    EXPECT_EQ(p.parameterCount(), 19);
    p.removeParameter("schraubeDIN125-1");   // -1 and -10 .. -18
    EXPECT_EQ(p.parameterCount(), 9);
    EXPECT_EQ(p.parameter(0).str(), "schraubeDIN125-0");
    EXPECT_EQ(p.parameter(1).str(), "schraubeDIN125-2");

    C_screw_selection_function f55;
    struct Call {
        int subcode;
        const char* argument;
        int answer;
    };
    for (const Call& c : std::vector<Call>{{1, "1schraubeDIN555", 0}, {1, "1schraubeDIN125", 0},
                                           {1, "0schraubeDIN555", 0}, {3, "schraubeDIN933", 0},
                                           {4, "MUTTERRISS", 0}, {5, "1", 0}, {9, "", -1}})
        EXPECT_EQ(f55.execute(c.subcode, c.argument), c.answer) << c.subcode;
    EXPECT_EQ(p.optionCount(), 1);
    EXPECT_EQ(p.option(0).str(), "schraubeDIN125");
    EXPECT_EQ(p.screwName().str(), "schraubeDIN933");
    EXPECT_EQ(p.viewName().str(), "MUTTERRISS");
    EXPECT_EQ(p.centreLines(), 1);
    f55.execute(4, "SCHRAEG");
    EXPECT_EQ(p.viewName().str(), "AUFRISS");
    f55.execute(6, "");
    EXPECT_EQ(p.viewName().str(), "SACKLOCH");
    EXPECT_EQ(p.blindHole(), 1);
    p.uniteHeadStack(C_box(0, 0, 5, 5));
    C_screw_menu_function f56;
    EXPECT_EQ(f56.execute(1, "SCHRAUBEN"), 0);
    EXPECT_TRUE(stack_unset(p.headStack()));
    f55.execute(7, "");
    EXPECT_EQ(p.optionCount() + p.parameterCount(), 0);
}

TEST_F(Screw_test, Designations_go_by_the_beginning_of_the_script_name) {
    EXPECT_EQ(screw_designation("schraubeDIN9330").str(), "Sechskantschraube DIN 933");
    EXPECT_EQ(screw_designation("schraubeDIN7991x").str(), "Senkschraube DIN 7991");
    EXPECT_EQ(screw_designation("schraubeDIN12").str(), "schraubeDIN12");
    EXPECT_EQ(screw_parts_list_text(C_string("Scheibe DIN 125 - M10")).str(), "1 1  DIN 125 - M10");
    EXPECT_TRUE(screw_parts_list_text(C_string("Scheibe")).isEmpty());
}

// --- tables -------------------------------------------------------------------------------------

TEST_F(Screw_test, Size_tables_read_their_lists_and_the_block_of_the_size) {
    C_screw_builder b;
    std::string many;
    for (int i = 1; i <= 60; ++i) many += std::to_string(i) + " ";
    EXPECT_EQ(b.readSizeListText(many + "\n1 2\n", 0), 1);
    EXPECT_EQ(b.sizeCount, 49);
    default_message_sink().clear();
    h.clearLogs();
    EXPECT_EQ(b.readSizeListText("8 10 12\n1 2\n", 3), 0);   // the second list is short
    EXPECT_EQ(h.messages().boxNumbers(), std::vector<int>{480});

    const std::string table = "8 10\n1.25 1.5\n8\n1.25 20 25\n1 2 3\n10 M10\n1.5 25 30 35\n4 5 6\n";
    b.size = 10;
    ASSERT_EQ(b.readSizeRowText(table), 1);
    EXPECT_DOUBLE_EQ(b.pitch, 1.5);
    EXPECT_EQ(b.rowCount, 3);
    EXPECT_DOUBLE_EQ(b.rowValues[2], 35);
    EXPECT_EQ(b.variableCount, 3);
    EXPECT_DOUBLE_EQ(b.variables[1], 4);
    EXPECT_DOUBLE_EQ(b.variables[0], 0);
    b.size = 8;
    ASSERT_EQ(b.readSizeRowText("8\n0\n8\n0 5\n9\n"), 1);   // pitch 0 keeps the pitch
    EXPECT_DOUBLE_EQ(b.pitch, 1.5);
    EXPECT_EQ(b.readSizeRowText("8\n"), -1);
    EXPECT_EQ(b.readSizeRowText("8\n0\n8\n0 5\n"), -2);
    EXPECT_EQ(b.readSizeRowText("8\n0\nM8\n0 5\n1\n"), -3);
}

TEST_F(Screw_test, A_screw_row_of_more_than_fifty_variables_is_refused) {
    C_screw_builder b;
    std::string vars;
    for (int i = 1; i <= 60; ++i) vars += "1 ";
    b.size = 10;
    ASSERT_EQ(b.readSizeRowText("10\n1.5\n10\n1.5 30\n" + vars + "\n"), 1);
    EXPECT_EQ(b.variableCount, 60);
    h.clearLogs();
    EXPECT_FALSE(b.saveRow());
    EXPECT_EQ(h.messages().boxNumbers(), std::vector<int>{474});
    vars.clear();
    for (int i = 1; i <= 50; ++i) vars += std::to_string(i) + " ";
    b.readSizeRowText("10\n1.5\n10\n1.5 30\n" + vars + "\n");
    EXPECT_TRUE(b.saveRow());
    b.variables[50] = -1;
    b.restoreRow();
    EXPECT_DOUBLE_EQ(b.variables[50], 50);
}

// --- scripts ------------------------------------------------------------------------------------

struct Declare_case {
    const char* line;
    bool parses;
    double result;   // variable 5 afterwards
};

TEST_F(Screw_test, Declare_lines_compute_their_target_from_named_values_and_variables) {
    C_screw_builder b;
    b.length = 140;
    b.pitch = 1.5;
    screw_part().holeData().clampLength = 20;
    const std::vector<Declare_case> cases = {
        {"5 KLEM 3 +", true, 23},          // clamp length plus variable 3
        {"5 LAENGE 2 % 3", true, 2 - 3},
        {"5 LAENGE 2 & -3", true, 2 - 3},
        {"5 LAENGE 2 =", true, 140},
        {"5 GEWINDE 2 =", true, 0},        // GEWINDECHECK comes first
        {"5 LAENGE 2 - 0", true, 138},     // B = 0 subtracts nothing
        {"5 LAENGE 2 - -7", true, 145},    // B = -7 adds variable 7
        {"5 LAENGE 2 - 3 4", true, 138},   // n = 2: only A
        {"-5 LAENGE 2 ABS> 3", true, 3},   // 9 > |2|
        {"5 LAENGE 2 <ABS 3", true, 9},    // 9 < |2| fails: unchanged
        {"5 LAENGE 2 >< 3 4", true, 3},    // L = 140: variable B
        {"5 LAENGE 2 >< 3", false, 9},
        {"5 LAENGE 2 % 3 4", false, 9},
        {"5 LAENGE 2 * 3", false, 9},
        {"5 BREITE 2 =", false, 9},
        {"100 LAENGE 2 =", false, 9},
        {"5 LAENGE 100 =", false, 9},
        {"5 LAENGE 2", false, 9},
        {"5 LAENGE 2 + 1 2 3 4", false, 9},
    };
    for (const Declare_case& c : cases) {
        for (int i = 1; i < 10; ++i) b.variables[i] = i;
        b.variables[5] = 9;
        b.threadLength = 0;
        EXPECT_EQ(b.declare(c.line), c.parses) << c.line;
        EXPECT_DOUBLE_EQ(b.variables[5], c.result) << c.line;
    }
    // 0.9 x 140 = 126 below variable 3 = 130: the thread length becomes 140 - 3 x 1.5.
    b.variables[3] = 130;
    ASSERT_TRUE(b.declare("5 LAENGE 2 >< 3 4"));
    EXPECT_DOUBLE_EQ(b.threadLength, 135.5);
    b.variables[3] = 100;
    ASSERT_TRUE(b.declare("5 LAENGE 2 >< 3 4"));
    EXPECT_DOUBLE_EQ(b.threadLength, 100);
}

struct Script_case {
    const char* name;
    const char* script;
    int result;
    int elements;
};

TEST_F(Screw_test, Scripts_run_the_section_of_the_view_and_stop_at_unknown_lines) {
    const std::vector<Script_case> cases = {
        {"lines, arcs and a full circle", "GRUNDRISS\nL 0 0 1 2 2 0\nENDE\nAUFRISS\nL 0 0 1 2 2 0\nm 1 0 1 0 0 0 2 0\n"
                                          "K 1 0 0 1 -1 0 2 0\nENDE\n", 0, 3},
        {"no section for the view", "GRUNDRISS\nL 0 0 1 2 2 0\nENDE\n", 0, 0},
        {"an empty line stops with failure", "AUFRISS\nL 0 0 1 2 2 0\n\nL 0 0 1 2 2 0\nENDE\n", -1, 1},
        {"an unknown line", "AUFRISS\nX 0 0 1 2 2 0\n", -1, 0},
        {"the end of the file after a drawing line", "AUFRISS\nL 0 0 1 2 2 0", 0, 1},
        {"END_DECLARE as the last line", "AUFRISS\nDECLARE\n5 LAENGE 0 =\nEND_DECLARE\n", -1, 0},
        {"DECLARE without its end", "AUFRISS\nDECLARE\n5 LAENGE 0 =\n", -1, 0},
        {"a failing DECLARE line", "AUFRISS\nDECLARE\n5 LAENGE 100 =\nEND_DECLARE\nL 0 0 1 2 2 0\n", -1, 0},
        {"DECLARE then a drawing line", "AUFRISS\nDECLARE\n5 LAENGE 0 =\nEND_DECLARE\nL 0 0 5 0 2 0\nENDE\n", 0, 1},
        {"a variable beyond 99 drops the element", "AUFRISS\nL 0 0 100 2 2 0\nL 0 0 1\nL 0 0 1 2 2 0\n", 0, 1},
        {"three points on a line make no arc", "AUFRISS\nK 1 0 2 0 -1 0 2 0\n", 0, 0},
    };
    for (const Script_case& c : cases) {
        SCOPED_TRACE(c.name);
        C_screw_builder b;
        b.variables[1] = 10;
        b.variables[2] = 5;
        b.length = 40;
        EXPECT_EQ(run(b, c.script), c.result);
        EXPECT_EQ(static_cast<int>(made(b).size()), c.elements);
    }
}

TEST_F(Screw_test, Drawing_lines_take_their_colour_and_line_type_and_the_drawing_scale) {
    settings.setScale(2.0);
    C_screw_builder b;
    b.variables[1] = 10;
    b.variables[2] = 5;
    ASSERT_EQ(run(b, "AUFRISS\nL 0 0 1 0 258 1\nM 1 0 1 0 0 0 2 0\nM 1 0 0 -1 0 0 2 0\nM 0 -1 1 0 0 0 2 0\n"), 0);
    const std::vector<C_geometric*> e = made(b);
    ASSERT_EQ(e.size(), 4u);
    auto* line = dynamic_cast<CLINE*>(e[0]);
    EXPECT_NEAR(line->segment().end.x, 5.0, 1e-12);   // 10 mm at 1:2
    EXPECT_EQ(line->colour(), 2);                      // the low byte of 258
    EXPECT_EQ(line->lineType(), 1);
    auto* full = dynamic_cast<CARC*>(e[1]);
    EXPECT_DOUBLE_EQ(full->span(), 7.0);
    EXPECT_NEAR(dynamic_cast<CARC*>(e[2])->span(), 1.5 * pi, 1e-12);   // the end direction below the start
    EXPECT_NEAR(dynamic_cast<CARC*>(e[3])->span(), 0.5 * pi, 1e-12);
}

// --- the length and the blind hole ---------------------------------------------------------------

struct Length_case {
    const char* name;
    double requested;
    bool blind;
    double length;   // 0: none fits
};

TEST_F(Screw_test, The_length_is_the_first_standard_length_that_spans_the_stacks_or_the_one_requested) {
    const std::vector<Length_case> cases = {
        {"minimum 28.5: the first length above", 0, false, 30},
        {"a requested standard length", 35, false, 35},
        {"a requested length out of range", 25, false, 30},
        {"a blind hole: minimum 2 + 20 + 12", 0, true, 35},
    };
    for (const Length_case& c : cases) {
        SCOPED_TRACE(c.name);
        C_screw_builder b;
        const double lengths[] = {25, 30, 35};
        for (double l : lengths) b.savedLengths[b.savedLengthCount++] = l;
        b.pitch = 1.5;
        b.size = 10;
        b.requestedLength = c.requested;
        reset();
        screw_part().setBlindHole(c.blind ? 1 : 0);
        screw_part().holeData().clampLength = 20;
        screw_part().uniteHeadStack(C_box(-10, 20, 10, 22));
        screw_part().uniteNutStack(C_box(-10, -2, 10, 0));
        EXPECT_TRUE(b.chooseLength());
        EXPECT_DOUBLE_EQ(b.length, c.length);
        EXPECT_DOUBLE_EQ(screw_part().holeData().minProtrusion, 4.5);
    }
    reset();
    screw_part().holeData().clampLength = 20;
    screw_part().uniteHeadStack(C_box(-10, 20, 10, 22));
    screw_part().uniteNutStack(C_box(-10, -2, 10, 0));
    C_screw_builder b;
    b.savedLengths[b.savedLengthCount++] = 25;
    b.pitch = 1.5;
    b.partName = "schraubeDIN933";
    h.clearLogs();
    EXPECT_FALSE(b.chooseLength());
    ASSERT_EQ(h.messages().boxNumbers(), std::vector<int>{449});
    EXPECT_NE(h.boxTexts()[0].find(" 28.50"), std::string::npos) << h.boxTexts()[0];
}

TEST_F(Screw_test, A_blind_hole_checks_its_thread_and_core_depths) {
    C_screw_part& p = screw_part();
    p.setView("SACKLOCH");
    p.setBlindHole(1);
    p.holeData().clampLength = 10;
    p.uniteHeadStack(C_box(-10, 0, 10, 2));
    screw_requests().threadDiameter = 10;
    p.setScrewName("schraubeDIN933");
    C_asm_data data;
    for (int i = 0; i < 4; ++i) data.pushPoint(C_point(0, 0));
    C_screw_builder b;
    b.partName = "schraubeDIN933";
    p.holeData().throughHole = 11;
    ASSERT_TRUE(b.buildScrew(&data, 3));
    EXPECT_DOUBLE_EQ(b.size, 10);
    b.requestedLength = 25;
    h.clearLogs();
    h.messages().answerNumber(20);   // thread depth below the default 23.5
    h.messages().answerOffered();    // core depth: the default 26.5
    EXPECT_FALSE(b.buildScrew(&data, 4));
    std::vector<std::string> offered;
    for (const auto& e : h.messages().log())
        if (e.event == C_scripted_message_sink::T_event::ask_text) offered.push_back(e.offered.str());
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(std::stod(offered[0]), 23.5);
    EXPECT_EQ(std::stod(offered[1]), 26.5);
    EXPECT_EQ(h.messages().boxNumbers(), (std::vector<int>{447, 449}));   // then the length list
    h.messages().answerOffered();
    h.messages().answerOffered();
    EXPECT_TRUE(b.buildScrew(&data, 4));
    EXPECT_DOUBLE_EQ(p.holeData().threadDepth, 23.5);
    EXPECT_DOUBLE_EQ(p.holeData().coreDepth, 26.5);
    EXPECT_DOUBLE_EQ(p.holeData().threadHole, 10.2);
}

// Built-in 55: centre lines on and off by "1" and "0" only, a view of subcode 4 ends a blind
// hole.
TEST_F(Screw_test, The_selection_switches_centre_lines_by_their_digit_and_a_view_ends_a_blind_hole) {
    C_screw_selection_function f55;
    struct Switch {
        const char* argument;
        int lines;
    };
    for (const Switch& c : {Switch{"1", 1}, Switch{"x", 1}, Switch{"0", 0}, Switch{"", 0}, Switch{"1", 1}}) {
        f55.execute(5, c.argument);
        EXPECT_EQ(screw_part().centreLines(), c.lines) << c.argument;
    }
    f55.execute(6, "");
    ASSERT_EQ(screw_part().blindHole(), 1);
    f55.execute(4, "SEITENRISS");
    EXPECT_EQ(screw_part().blindHole(), 0);
    EXPECT_EQ(screw_part().viewName().str(), "SEITENRISS");
}

// The size is the largest listed one not above 0.975 times the through hole.
TEST_F(Screw_test, The_size_is_the_largest_listed_within_the_hole_less_its_play) {
    struct Case {
        double hole, size;
    } cases[] = {{12.4, 12}, {12.31, 12}, {12.3, 10}, {11, 10}, {10.26, 10}, {10.25, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hole);
        C_screw_builder b;
        for (double size : {8.0, 10.0, 12.0}) b.sizes[b.sizeCount++] = size;
        screw_part().holeData().throughHole = c.hole;
        ASSERT_TRUE(b.chooseSize());
        EXPECT_DOUBLE_EQ(b.size, c.size);
    }
}

// A blind hole whose core is shallower than the default is refused with 446, as is a thread
// deeper than the core.
TEST_F(Screw_test, A_blind_hole_refuses_a_core_shallower_than_its_default) {
    struct Case {
        const char* name;
        double thread, core;   // 0: as offered (23.5 and 26.5)
        int box;               // 0: accepted
    } cases[] = {{"as offered", 0, 0, 0},     {"a deeper core", 0, 30, 0},     {"a core below 26.5", 0, 26, 446},
                 {"thread below core", 24, 25, 446}, {"thread deeper than core", 28, 27, 446}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        C_screw_part& p = screw_part();
        p.setView("SACKLOCH");
        p.setBlindHole(1);
        p.holeData().clampLength = 10;
        p.uniteHeadStack(C_box(-10, 0, 10, 2));
        C_screw_builder b;
        for (double l : {20.0, 25.0}) b.savedLengths[b.savedLengthCount++] = l;
        b.pitch = 1.5;
        b.size = 10;
        b.requestedLength = 25;
        b.partName = "schraubeDIN933";
        h.clearLogs();
        if (c.thread) h.messages().answerNumber(c.thread); else h.messages().answerOffered();
        if (c.core) h.messages().answerNumber(c.core); else h.messages().answerOffered();
        C_asm_data data;
        const bool built = b.buildScrew(&data, 4);
        const std::vector<int> boxes = h.messages().boxNumbers();
        if (c.box) {
            EXPECT_FALSE(built);
            ASSERT_FALSE(boxes.empty());
            EXPECT_EQ(boxes.front(), c.box);
        } else {
            EXPECT_TRUE(std::find(boxes.begin(), boxes.end(), 446) == boxes.end());
            EXPECT_TRUE(std::find(boxes.begin(), boxes.end(), 447) == boxes.end());
        }
        b.deleteElements();
    }
}

// Without a pitch the screw stands out by 5 at least.
TEST_F(Screw_test, Without_a_pitch_the_screw_stands_out_by_five) {
    struct Case {
        std::vector<double> lengths;
        double length;
    } cases[] = {{{26, 27, 28}, 27}, {{26.9, 27.1}, 27.1}, {{26, 26.9}, 0}};
    for (const Case& c : cases) {
        reset();
        screw_part().holeData().clampLength = 20;
        screw_part().uniteHeadStack(C_box(-10, 20, 10, 21));
        screw_part().uniteNutStack(C_box(-10, -1, 10, 0));   // 1 + 20 + 1 + 5 = 27
        C_screw_builder b;
        for (double l : c.lengths) b.savedLengths[b.savedLengthCount++] = l;
        b.pitch = 0;
        b.size = 10;
        b.partName = "schraubeDIN933";
        EXPECT_EQ(b.chooseLength(), c.length != 0);
        if (c.length != 0) {
            EXPECT_DOUBLE_EQ(b.length, c.length);
        }
        EXPECT_DOUBLE_EQ(screw_part().holeData().minProtrusion, 5.0);
    }
}

// A plan view keeps a head-side part only when it covers more than the outline so far: a part
// of the screw's own size is dropped, a larger one stays.
TEST_F(Screw_test, A_plan_view_keeps_the_parts_larger_than_what_lies_above_them) {
    struct Case {
        const char* name;
        double first, second;   // half sizes of the two parts; the screw's is 2
        std::vector<std::string> kept;
    } cases[] = {{"equal to the screw", 2, 3, {"second", "screw"}},
                 {"larger, then smaller", 5, 3, {"first", "screw"}},
                 {"growing", 3, 4, {"first", "second", "screw"}},
                 {"the same twice", 3, 3, {"first", "screw"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        C_screw_part& p = screw_part();
        p.setView("GRUNDRISS");
        for (const char* o : {"a", "b"}) p.addParameter(o);
        C_screw_builder b;
        auto square = [](double r, const char* name) {
            auto* g = new C_group;
            (new CLINE(C_point(-r, -r), C_point(r, r)))->link(*g);
            g->setName(name);
            return g;
        };
        b.groups.append(square(c.first, "first"));
        b.groups.append(square(c.second, "second"));
        b.groups.append(square(2, "screw"));
        b.finishScrew();
        std::vector<std::string> names;
        while (C_geometric* g = b.groups.get()) {
            names.push_back(g->name().str());
            delete g;
        }
        EXPECT_EQ(names, c.kept);
    }
}

// With orthogonal input the clamp length is the projection of the second clamp point onto the
// nearest axis through the first.
TEST_F(Screw_test, With_orthogonal_input_the_clamp_length_is_along_an_axis) {
    const int ortho = settings.orthoOn();
    const double angle = settings.orthoAngle();
    struct Case {
        int on;
        C_point p2;
        double clamp;
    } cases[] = {{1, C_point(3, 0), 20}, {1, C_point(-4, 5), 15}, {0, C_point(15, 0), 25}};
    for (const Case& c : cases) {
        reset();
        settings.setOrthoOn(c.on);
        settings.setOrthoAngle(0);
        screw_part().setScrewName("schraubeDINnone");   // nothing is built
        screw_requests().threadDiameter = 10;
        C_asm_data data;
        for (const C_point& q : {C_point(0, 20), c.p2, C_point(0, 20), C_point(0, -50)}) data.pushPoint(q);   // P1 to P4
        A_screw_place place;
        (void)place.DoIt(&data, C_point(0, -50), 1004);
        EXPECT_NEAR(screw_part().holeData().clampLength, c.clamp, 1e-9) << c.p2.x << " " << c.p2.y;
    }
    settings.setOrthoOn(ortho);
    settings.setOrthoAngle(angle);
}

// --- placing --------------------------------------------------------------------------------------

struct View_case {
    const char* view;
    bool nutShown;
    double headWidth;   // from the table's variables: 2 x (e / 2) or 2 x (s / 2)
    const char* screwName;
};

// M10 through bolts DIN 933 with a washer DIN 125 under the head and a washer and a nut DIN 555 on
// the other side, clamping 20 between (0, 20) and (0, 0): in the elevations 2 + 20 + 2 + 8 and 4.5
// protrusion need 40.
// A blind hole's screw reaches 1.2 x size beyond the head-side stack and the clamped parts:
// with washer 2, clamp 20 and size 10 the shortest is 34, whatever the nut side holds.
TEST_F(Screw_test, A_blind_hole_takes_the_first_length_beyond_the_stack_the_clamp_and_a_size_and_a_fifth) {
    struct Case {
        const char* name;
        std::vector<double> lengths;
        double length;   // 0: none fits
    };
    const std::vector<Case> cases = {
        {"every millimetre: the shortest", {30, 31, 32, 33, 34, 35, 36}, 34},
        {"the minimum itself fits", {33, 34}, 34},
        {"just below the minimum: none", {25, 33.99}, 0},
        {"no upper limit", {33, 5000}, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        screw_part().setBlindHole(1);
        screw_part().holeData().clampLength = 20;
        screw_part().uniteHeadStack(C_box(-10, 20, 10, 22));
        screw_part().uniteNutStack(C_box(-10, -9, 10, 0));   // not part of a blind hole
        C_screw_builder b;
        for (double l : c.lengths) b.savedLengths[b.savedLengthCount++] = l;
        b.pitch = 1.5;
        b.size = 10;
        b.partName = "schraubeDIN933";
        h.clearLogs();
        EXPECT_EQ(b.chooseLength(), c.length != 0);
        if (c.length != 0) {
            EXPECT_DOUBLE_EQ(b.length, c.length);
        } else {
            ASSERT_EQ(h.messages().boxNumbers(), std::vector<int>{449});
            EXPECT_NE(h.boxTexts()[0].find(" 34.00"), std::string::npos) << h.boxTexts()[0];
        }
    }
}

TEST_F(Screw_test, M10_through_bolts_stack_their_washers_and_nut_in_every_view) {
    const std::vector<double> bolt = shipped_variables("schraubeDIN933", 10);
    const std::vector<double> washer = shipped_variables("schraubeDIN125", 10);
    const std::vector<double> nut = shipped_variables("schraubeDIN555", 10);
    ASSERT_FALSE(bolt.empty() || washer.empty() || nut.empty());
    // Plan views stack nothing: only the clamp length and the protrusion count there.
    const char* stacked = "Sechskantschraube DIN 933 - M10 x 40";
    const char* plan = "Sechskantschraube DIN 933 - M10 x 25";
    const std::vector<View_case> views = {{"AUFRISS", true, 2 * bolt[1], stacked},
                                          {"SEITENRISS", true, 2 * bolt[3], stacked},
                                          {"GRUNDRISS", false, 2 * bolt[1], plan},
                                          {"MUTTERRISS", true, 0, plan},
                                          {"SACKLOCH", false, 2 * bolt[1], "Sechskantschraube DIN 933 - M10 x 35"}};
    for (const View_case& v : views) {
        SCOPED_TRACE(v.view);
        while (C_geometric* e = h.database().rootGroup()->first()) h.database().deleteElement(e);
        reset();
        start(2);   // a repeating command ends the one-shot commands of the last case
        C_screw_selection_function f55;
        f55.execute(3, "schraubeDIN933");
        f55.execute(2, "1schraubeDIN125");
        f55.execute(1, "1schraubeDIN125");
        f55.execute(1, "1schraubeDIN555");
        const bool blind = std::string(v.view) == "SACKLOCH";
        if (blind)
            f55.execute(6, "");
        else
            f55.execute(4, v.view);
        start(87);
        h.point(0, 20);
        h.messages().answerNumber(10);   // thread diameter
        h.messages().answerNumber(0);    // length: none wished
        h.point(0, 0);
        h.point(0, 20);
        if (blind) {
            // A blind hole needs 2 + 20 + 1.2 x 10: 35; thread and core depth as offered.
            h.messages().answerOffered();
            h.messages().answerOffered();
        }
        h.messages().answerOffered();   // the size built instead of the one asked: confirmed
        h.point(0, -50);   // the axis downwards: no turn
        ASSERT_EQ(elements().size(), 1u) << ::testing::PrintToString(h.messages().shownNumbers());
        C_geometric* assembly = elements()[0];
        C_geometric* screw = part_named(v.screwName);
        ASSERT_TRUE(screw) << assembly->name().str();
        if (std::string(v.view) == "MUTTERRISS") {
            // Seen from below the parts are walked washer, nut: the nut lies within the washer.
            EXPECT_NEAR(width(part_named("Scheibe DIN 125 - M10")), 2 * washer[2], 1e-6);
            EXPECT_FALSE(part_named("Sechskantmutter"));
            EXPECT_NEAR(width(screw), 2 * bolt[5], 1e-6);   // the tip: its thread's outer circle
            continue;
        }
        EXPECT_NEAR(width(screw), v.headWidth, 1e-6);
        C_geometric* w = part_named("Scheibe DIN 125 - M10");
        ASSERT_TRUE(w);
        EXPECT_NEAR(width(w), 2 * washer[2], 1e-6);
        if (std::string(v.view) == "GRUNDRISS") {
            EXPECT_EQ(members(assembly).size(), 2u);   // the washer is wider than the head
            continue;
        }
        EXPECT_NEAR(part_named("Scheibe")->getBox().min.y, 20.0, 1e-6);   // on the clamped parts
        EXPECT_NEAR(screw->getBox().max.y, 22 + bolt[4], 1e-6);              // the head on the washer
        if (blind) {
            EXPECT_FALSE(part_named("Sechskantmutter"));
            EXPECT_NEAR(screw->getBox().min.y, 22 - 35.0, 1e-6);
            continue;
        }
        C_geometric* n = part_named("Sechskantmutter DIN 555 - M10");
        ASSERT_TRUE(n);
        EXPECT_NEAR(n->getBox().max.y, -2.0, 1e-6);   // below the second washer
        EXPECT_NEAR(n->getBox().min.y, -2.0 - nut[4], 1e-6);
        // Across the corners in the front view, across the flats from the side.
        EXPECT_NEAR(width(n), std::string(v.view) == "AUFRISS" ? 2 * nut[1] : 2 * nut[3], 1e-6);
        EXPECT_NEAR(screw->getBox().min.y, 22 - 40.0, 1e-6);
        EXPECT_EQ(screw->getAttribute("ST").str(), "1 1  DIN 933 - M10 x 40");
    }
}

// A partly threaded bolt (DIN 931 M10 x 45: thread 26) must reach into the nut with its thread:
// 45 - 26 = 19 of shank fit a clamp length of 19.1, not of 18.9 (message 473, nothing built).
TEST_F(Screw_test, The_thread_must_reach_beyond_the_clamped_parts) {
    struct Case {
        double clamp;
        bool built;
    } cases[] = {{18.9, false}, {19.1, true}, {30, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clamp);
        while (C_geometric* e = h.database().rootGroup()->first()) h.database().deleteElement(e);
        reset();
        start(2);
        C_screw_selection_function f55;
        f55.execute(3, "schraubeDIN931");
        f55.execute(4, "AUFRISS");
        start(87);
        h.point(0, c.clamp);
        h.messages().answerNumber(10);
        h.messages().answerNumber(0);
        h.point(0, 0);
        h.clearLogs();
        if (c.built) h.messages().answerOffered();   // the size built is asked for: confirmed
        h.point(0, c.clamp);
        h.point(0, -50);
        const std::vector<int> boxes = h.messages().boxNumbers();
        EXPECT_EQ(std::find(boxes.begin(), boxes.end(), 473) != boxes.end(), !c.built) << ::testing::PrintToString(boxes);
        EXPECT_EQ(elements().size(), c.built ? 1u : 0u);
    }
}

TEST_F(Screw_test, A_requested_length_is_built_and_a_refused_confirmation_builds_nothing) {
    C_screw_selection_function f55;
    f55.execute(3, "schraubeDIN933");
    start(87);
    h.point(0, 20);
    h.messages().answerNumber(10);
    h.messages().answerNumber(35);
    h.point(0, 0);
    h.point(0, 20);
    h.messages().answerText("");   // 10 x 35 built as asked: the question 442 takes the default
    h.point(0, -50);
    ASSERT_EQ(elements().size(), 1u);
    EXPECT_EQ(elements()[0]->name().str(), "Sechskantschraube DIN 933 - M10 x 35");

    start(87);
    h.point(0, 20);
    h.messages().answerNumber(10);
    h.messages().answerNumber(33);   // not a standard length: 10 x 25 is built instead
    h.point(0, 0);
    h.point(0, 20);
    h.messages().answerText("nein");
    h.point(0, -50);
    EXPECT_EQ(elements().size(), 1u);

    // "Abbruch" on the question never confirms, whatever the offered text: nothing is placed
    // and the command starts over.
    for (bool offered : {false, true}) {
        SCOPED_TRACE(offered ? "the offered text accepted" : "cancelled");
        start(87);
        h.point(0, 20);
        h.messages().answerNumber(10);
        h.messages().answerNumber(33);
        h.point(0, 0);
        h.point(0, 20);
        if (offered) h.messages().answerOffered();
        else h.messages().answerCancel();
        h.point(0, -50);
        EXPECT_EQ(elements().size(), offered ? 2u : 1u);
        EXPECT_EQ(h.step(), 0);
    }
}

// A built size that differs from the request is asked about: an answer beginning with n or N
// cancels, any other answer (or the offered text) inserts.
TEST_F(Screw_test, A_differing_size_is_cancelled_by_an_answer_beginning_with_n_of_either_case) {
    struct Case {
        const char* answer;
        bool inserted;
    };
    const Case cases[] = {{"nein", false}, {"Nein", false}, {"N", false}, {"ja", true}, {"Ja", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        while (C_geometric* e = h.database().rootGroup()->first()) h.database().deleteElement(e);
        reset();
        C_screw_builder b;
        b.size = 10;
        b.length = 30;
        b.requestedDiameter = 10;
        b.requestedLength = 35;
        auto* g = new C_group;
        (new CLINE(C_point(-5, 0), C_point(5, 20)))->link(*g);
        b.groups.append(g);
        h.clearLogs();
        h.messages().answerText(c.answer);
        b.insertAssembly();
        std::vector<int> asked;
        for (const auto& e : h.messages().log())
            if (e.event == C_scripted_message_sink::T_event::ask_text) asked.push_back(e.number);
        EXPECT_EQ(asked, std::vector<int>{468});
        EXPECT_EQ(elements().size(), c.inserted ? 1u : 0u);
        EXPECT_TRUE(b.groups.isEmpty());
    }
}

// Centre lines run through the middle of the assembly's box and stand out by 0.15 of its
// height (and in plan views of its width) on both sides.
TEST_F(Screw_test, Centre_lines_stand_out_of_the_assembly_by_fifteen_hundredths) {
    struct Case {
        const char* view;
        std::size_t lines;
    };
    for (const Case& c : {Case{"AUFRISS", 1}, Case{"GRUNDRISS", 2}}) {
        SCOPED_TRACE(c.view);
        while (C_geometric* e = h.database().rootGroup()->first()) h.database().deleteElement(e);
        reset();
        screw_part().setView(c.view);
        screw_part().setCentreLines(1);
        C_screw_builder b;
        b.size = b.requestedDiameter = 10;
        b.length = b.requestedLength = 30;
        auto* g = new C_group;
        (new CLINE(C_point(0, 0), C_point(40, 20)))->link(*g);   // box 40 wide, 20 high
        b.groups.append(g);
        h.messages().answerText("");
        b.insertAssembly();
        ASSERT_EQ(elements().size(), 1u);
        std::vector<C_box> centre;
        for (C_geometric* m : members(elements()[0]))
            if (auto* l = dynamic_cast<C_element*>(m); l && m->getType() == 11 && l->lineType() == 2)
                centre.push_back(m->getBox());
        ASSERT_EQ(centre.size(), c.lines);
        EXPECT_NEAR(centre[0].min.x, 20, 1e-9);
        EXPECT_NEAR(centre[0].max.x, 20, 1e-9);
        EXPECT_NEAR(centre[0].min.y, -3, 1e-9);
        EXPECT_NEAR(centre[0].max.y, 23, 1e-9);
        if (c.lines == 2) {
            EXPECT_NEAR(centre[1].min.x, -6, 1e-9);
            EXPECT_NEAR(centre[1].max.x, 46, 1e-9);
            EXPECT_NEAR(centre[1].min.y, 10, 1e-9);
            EXPECT_NEAR(centre[1].max.y, 10, 1e-9);
        }
    }
}

// The side view hides the screw's members that lie within 0.56 x size of the axis along the
// clamp length; members reaching beyond that zone stay.
TEST_F(Screw_test, The_side_view_hides_the_screw_within_the_clamp_zone) {
    struct Case {
        const char* name;
        C_point a, b;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"across the shank, within 5.6", C_point(-5.5, -5), C_point(5.5, -5), false},
        {"along the axis within the zone", C_point(0, -9), C_point(0, -1), false},
        {"wider than 5.6", C_point(-5.7, -5), C_point(5.7, -5), true},
        {"one side beyond 5.6", C_point(0, -5), C_point(5.65, -5), true},
        {"above the clamped parts", C_point(0, -5), C_point(0, 1), true},
        {"below the clamped parts", C_point(0, -11), C_point(0, -5), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        screw_part().setView("SEITENRISS");
        screw_part().holeData().clampLength = 10;
        C_screw_builder b;
        b.size = 10;
        auto* screw = new C_group;
        (new CLINE(c.a, c.b))->link(*screw);
        screw->setName("Sechskantschraube DIN 933 - M10 x 30");
        b.groups.append(screw);
        b.finishScrew();
        C_geometric* g = b.groups.get();
        ASSERT_TRUE(g);
        EXPECT_EQ(members(g).size(), c.kept ? 1u : 0u);
        delete g;
        EXPECT_TRUE(b.groups.isEmpty());
    }
}

TEST_F(Screw_test, Zero_diameters_reset_command_87) {
    start(87);
    h.point(0, 20);
    h.messages().answerNumber(0);
    h.messages().answerNumber(0);
    h.point(0, 0);
    EXPECT_EQ(h.step(), 0);
}

// The values command 250 hands the library for a nominal diameter: the value of question 428
// and the clamping length by the diameter's band, both sides of the band limits.
TEST_F(Screw_test, Command_250_takes_the_values_of_the_diameter_band) {
    struct Case {
        double d, value, clamp;
    };
    const Case cases[] = {{1.5, 12, 10}, {1.6, 16, 12}, {2.9, 16, 12}, {3, 30, 20},  {7.9, 30, 20},
                          {8, 60, 40},   {19.9, 60, 40}, {20, 100, 70}, {36, 200, 150}};
    for (const Case& c : cases) {
        reset();
        screw_part().setScrewName("schraubeDINnone");   // no script: nothing is built
        h.messages().answerNumber(c.d);
        C_asm_data data;
        data.pushPoint(C_point(30, 20));
        A_screw_place_plan place;
        (void)place.DoIt(&data, C_point(30, 20), 1002);
        EXPECT_DOUBLE_EQ(screw_requests().length, c.value) << c.d;
        EXPECT_DOUBLE_EQ(screw_part().holeData().clampLength, c.clamp) << c.d;
        EXPECT_DOUBLE_EQ(screw_part().holeData().throughHole, 1.1 * c.d) << c.d;
    }
}

// 87 with no nominal diameter takes the hole diameter asked next; a screw whose script cannot
// be built resets the command and leaves no part in the drawing.
TEST_F(Screw_test, A_hole_diameter_alone_and_a_failed_joint) {
    C_screw_selection_function f55;
    f55.execute(3, "schraubeDINnone");
    start(87);
    h.point(0, 20);
    h.messages().answerNumber(0);
    h.messages().answerNumber(9);
    h.messages().answerNumber(40);
    h.point(0, 0);
    EXPECT_DOUBLE_EQ(screw_part().holeData().throughHole, 9.0);
    h.point(0, 0);
    h.point(0, 20);
    EXPECT_DOUBLE_EQ(screw_part().holeData().clampLength, 20.0) << "the distance of the first two points";
    EXPECT_EQ(h.step(), 0);
    EXPECT_TRUE(elements().empty());
}

struct Plan_case {
    const char* name;
    C_point pick;
    double threadDiameter;
    double turn;          // of the assembly
    double clampLength;   // from the thread diameter's row
};

TEST_F(Screw_test, Command_250_places_a_plan_view_turned_by_the_side_of_the_pick) {
    const std::vector<Plan_case> cases = {{"below the axis: upside down", C_point(30, -20), 10, -pi, 40},
                                          {"above the axis: a full turn", C_point(30, 20), 10, -2 * pi, 40},
                                          {"a hole diameter only: the smallest row", C_point(30, 20), 0, -2 * pi, 10}};
    for (const Plan_case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        screw_part().setView("GRUNDRISS");
        screw_part().addParameter("schraubeDIN125");
        h.messages().answerNumber(c.threadDiameter);
        if (c.threadDiameter == 0) h.messages().answerNumber(11);
        h.messages().answerOffered();   // the size built: confirmed
        C_asm_data data;
        data.pushPoint(c.pick);
        A_screw_place_plan place;
        EXPECT_EQ(place.DoIt(&data, c.pick, 1002), 0);
        EXPECT_NEAR(place.builder().angle, c.turn, 1e-8);
        EXPECT_DOUBLE_EQ(screw_part().holeData().clampLength, c.clampLength);
        if (c.threadDiameter == 0) {
            EXPECT_DOUBLE_EQ(screw_requests().length, 12);
        }
        // The washer alone (no screw) takes the size the hole gives: M10 for 11 mm.
        ASSERT_FALSE(elements().empty());
        C_geometric* washer = elements().back();
        EXPECT_EQ(washer->name().str(), "Scheibe DIN 125 - M10");
        const C_box b = washer->getBox();
        EXPECT_NEAR((b.min.x + b.max.x) / 2, c.pick.x, 1e-9);
        EXPECT_NEAR((b.min.y + b.max.y) / 2, c.pick.y, 1e-9);
    }
}

TEST_F(Screw_test, Three_nut_side_parts_of_a_view_from_below_are_walked_second_first_third) {
    C_screw_part& p = screw_part();
    p.setView("MUTTERRISS");
    for (const char* o : {"a", "b", "c"}) p.addOption(o);
    C_screw_builder b;
    auto square = [](double r, const char* name) {
        auto* g = new C_group;
        (new CLINE(C_point(-r, -r), C_point(r, r)))->link(*g);
        g->setName(name);
        return g;
    };
    // First, second, third option parts, then the screw: the second is the largest, so walking
    // it first drops the others.
    b.groups.append(square(2, "first"));
    b.groups.append(square(5, "second"));
    b.groups.append(square(3, "third"));
    b.groups.append(square(1, "screw"));
    b.finishScrew();
    std::vector<std::string> names;
    while (C_geometric* g = b.groups.get()) {
        names.push_back(g->name().str());
        delete g;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"second", "screw"}));
}

} // namespace
} // namespace command_testing

// tests/shell/command_line_test.cpp - the command line of wendra: words, quoted names and the
// six start forms.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "shell/program_start.h"

namespace {

const std::set<std::string> existing = {"plan.wdn", "my drawing.wdn", "a b.wdn"};

C_start_request analyse(const std::string& line) {
    return analyse_command_line(split_command_line(line), [](const std::string& n) { return existing.count(n) > 0; });
}

TEST(CommandLine, WordsSplitAtRunsOfBlanks) {
    EXPECT_EQ(split_command_line("wendra  a   b "), (std::vector<std::string>{"wendra", "a", "b"}));
    EXPECT_TRUE(split_command_line("   ").empty());
    std::string many = "w";
    for (int i = 0; i < 150; ++i) many += " x";
    EXPECT_EQ(split_command_line(many).size(), 100u);
}

TEST(CommandLine, ArgumentsWithBlanksAreQuotedForTheAnalysis) {
    char a0[] = "wendra", a1[] = "my drawing.wdn", a2[] = "x";
    char* argv[] = {a0, a1, a2};
    EXPECT_EQ(join_arguments(3, argv), "wendra \"my drawing.wdn\" x");
    // The analysis joins the quoted name back.
    C_start_request r = analyse(join_arguments(2, argv));
    EXPECT_EQ(r.form, T_start_form::open);
    EXPECT_EQ(r.drawing, "my drawing.wdn");
}

struct Case {
    const char* line;
    T_start_form form;
    const char* drawing;
    const char* conversion;
    const char* title0;
    const char* title1;
};

TEST(CommandLine, StartForms) {
    const Case cases[] = {
        // No word after the program: an empty drawing.
        {"wendra", T_start_form::none, "", "", "", ""},
        // An existing drawing is opened; a missing one gives an empty drawing.
        {"wendra plan.wdn", T_start_form::open, "plan.wdn", "", "", ""},
        {"wendra gone.wdn", T_start_form::none, "gone.wdn", "", "", ""},
        // Quoted names are joined with single blanks and cut at the closing quote.
        {"wendra \"my drawing.wdn\"", T_start_form::open, "my drawing.wdn", "", "", ""},
        {"wendra \"a  b.wdn\" rest", T_start_form::open, "a b.wdn", "", "", ""},
        {"wendra \"my drawing.wdn", T_start_form::open, "my drawing.wdn", "", "", ""},
        // A name and two more words: the existing drawing ignores them ...
        {"wendra plan.wdn head.dxf table.txt", T_start_form::open, "plan.wdn", "", "", ""},
        // ... a missing one takes them as the title block.
        {"wendra new.wdn head.dxf table.txt", T_start_form::open_title_block, "new.wdn", "", "head.dxf", "table.txt"},
        // Conversions.
        {"wendra -pdf_convert plan.wdn", T_start_form::pdf_conversion, "", "plan.wdn", "", ""},
        {"wendra -tiff_convert \"my drawing.wdn\"", T_start_form::tiff_conversion, "", "my drawing.wdn", "", ""},
        {"wendra -pdf_convert gone.wdn", T_start_form::conversion_missing, "", "gone.wdn", "", ""},
        // Four words with a missing file: the last rule makes the option the drawing name.
        {"wendra -pdf_convert gone.wdn x", T_start_form::open_title_block, "-pdf_convert", "gone.wdn", "gone.wdn", "x"},
        // An option alone is a drawing name.
        {"wendra -pdf_convert", T_start_form::none, "-pdf_convert", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        C_start_request r = analyse(c.line);
        EXPECT_EQ(r.form, c.form);
        EXPECT_EQ(r.drawing, c.drawing);
        EXPECT_EQ(r.conversionFile, c.conversion);
        EXPECT_EQ(r.titleWords[0], c.title0);
        EXPECT_EQ(r.titleWords[1], c.title1);
    }
}

TEST(CommandLine, OutsideProgramsAddTheirFolderToTheSearchPath) {
    const char* old = std::getenv("PATH");
    const std::string kept = old ? old : "";
    EXPECT_STREQ(outside_program(C_string("notepad"), "wordpad.exe").text(), "wordpad.exe");
    EXPECT_EQ(std::string(std::getenv("PATH") ? std::getenv("PATH") : ""), kept);
    EXPECT_STREQ(outside_program(C_string("/opt/office/bin/calc"), "excel.exe").text(), "calc");
    EXPECT_EQ(std::string(std::getenv("PATH")), kept + ":/opt/office/bin");
    EXPECT_STREQ(outside_program(C_string("c:\\tools\\edit.exe"), "wordpad.exe").text(), "edit.exe");
    setenv("PATH", kept.c_str(), 1);
}

} // namespace

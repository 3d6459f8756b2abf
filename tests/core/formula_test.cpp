// tests/core/formula_test.cpp - values, error counts and caret texts of C_formula.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formula.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct ValueCase {
    const char* text;
    double value;
    int errors;
};

// Values of the grammar levels, the statement loop and the tables, with the error count.
const ValueCase kValueCases[] = {
    {"", 0, 0},
    {"   ; ;\n ;", 0, 0},
    {"42", 42, 0},
    {"r=5;2*pi*r", 31.41592653589793, 0},
    {"r=5", 0, 0},                 // an assignment's own value
    {"r=5\nr*2", 10, 0},           // a newline separates statements
    {"1<2+3", 4, 0},               // comparisons on the level of + and -
    {"3>2", 1, 0},
    {"2*3+4", 10, 0},
    {"2+3*4", 14, 0},
    {"8-2-1", 5, 0},               // left to right
    {"8/2/2", 2, 0},
    {"-2*3", -6, 0},
    {"--2", 2, 0},
    {"!0", 1, 0},
    {"!5", 0, 0},
    {"(1+2)*3", 9, 0},
    {"0.5&1", 0, 0},               // integer parts
    {"2&1.5", 1, 0},
    {"1&0+5", 1, 0},               // & takes a whole expression on the right
    {"1|0", 1, 0},
    {"0|0.9", 0, 0},
    {"1?2:3", 2, 0},
    {"0?2:3", 3, 0},
    {"1?2", 0, 1},                 // ": fehlt"
    {"1/0", 0, 1},
    {"1/0*5", 5, 1},               // the term stops at the zero divisor; "*" ends the statement
    {"x+1", 1, 1},
    {"x+x", 0, 1},                 // the second read finds the created variable
    {"foo(2)", 0, 1},
    {"foo(2)+foo(3)", 0, 1},
    {"(1+2", 0, 1},
    {"sqrt(16", 0, 1},
    {"2)3", 3, 0},                 // the stopping token is dropped silently
    {"2 3", 2, 0},                 // so is a number where an operator belongs
    {"2 # 3", 3, 1},
    {"1,5", 1, 0},                 // callers turn commas into points first
    {"1.5.7", 1.5, 0},             // digits, points and commas after a number are skipped
    {"*3", 0, 1},                  // "Elementarteil erwartet"
    {"pi=3;pi", 3, 0},             // the constants are ordinary variables
    {"e", 2.718281828459045, 0},
    {"sin(pi/2)", 1, 0},
    {"cos(0)+log(1)", 1, 0},
    {"cbrt(0)", 0, 0},
    {"Pi", 0, 1},                  // names are case-sensitive
    {"a1=2;a1*a1", 4, 0},          // letters then digits make one name
};

TEST(FormulaTest, ValuesAndErrorCounts) {
    for (const ValueCase& c : kValueCases) {
        C_formula f;
        double v = f.evaluate(c.text);
        EXPECT_DOUBLE_EQ(v, c.value) << "text: " << c.text;
        EXPECT_EQ(f.errorCount(), c.errors) << "text: " << c.text << "\n" << f.errorText();
        EXPECT_EQ(f.hasNoErrors(), c.errors == 0) << "text: " << c.text;
    }
}

TEST(FormulaTest, CubeRootFollowsExpOfLog) {
    C_formula f;
    EXPECT_NEAR(f.evaluate("cbrt(27)"), 3.0, 1e-12);
    EXPECT_TRUE(std::isnan(f.evaluate("cbrt(-8)")));
    EXPECT_TRUE(f.hasNoErrors());
}

struct CaretCase {
    const char* text;
    const char* error_text;
};

// The whole input, p - 1 blanks for cursor position p, a caret, the message.
const CaretCase kCaretCases[] = {
    {"1/0", "1/0\n  ^\nDivision durch Null\n"},
    {"x+1", "x+1\n ^\nVariable nicht gefunden\n"},
    {"foo(2)", "foo(2)\n   ^\nFunktion nicht gefunden\n"},
    {"(1+2", "(1+2\n   ^\n) fehlt\n"},
    {"2 # 3", "2 # 3\n  ^\nfalscher Befehl\n"},
    {"1?2", "1?2\n  ^\n: fehlt\n"},
    {")", ")\n^\nElementarteil erwartet\n"},      // position 1: no blank
    {"x", "x\n^\nVariable nicht gefunden\n"},
    {"y+z", "y+z\n ^\nVariable nicht gefunden\ny+z\n  ^\nVariable nicht gefunden\n"},
};

TEST(FormulaTest, ErrorTextPutsCaretUnderCursor) {
    for (const CaretCase& c : kCaretCases) {
        C_formula f;
        f.evaluate(c.text);
        EXPECT_EQ(f.errorText().str(), c.error_text) << "text: " << c.text;
    }
}

TEST(FormulaTest, UnknownFunctionIsEnteredWithoutFunction) {
    C_formula f;
    f.evaluate("foo(2)");
    C_formula::C_function_entry* entry = f.findFunction("foo");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->function, nullptr);
    // A function defined later under that name is used by the next evaluation.
    f.defineFunction("foo", [](double x) { return 2 * x; });
    EXPECT_DOUBLE_EQ(f.evaluate("foo(4)"), 8.0);
    EXPECT_EQ(f.errorCount(), 1);   // errors accumulate over the object's life
}

TEST(FormulaTest, DefineVariableCreatesSilentlyAndKeepsEntries) {
    C_formula f;
    C_formula::C_variable* v = f.defineVariable("breite");
    EXPECT_DOUBLE_EQ(v->value, 0.0);
    v->value = 12.5;
    EXPECT_EQ(f.defineVariable("breite"), v);
    EXPECT_DOUBLE_EQ(f.evaluate("breite*2"), 25.0);
    EXPECT_TRUE(f.hasNoErrors());
}

TEST(FormulaTest, BucketHashOfSignedBytes) {
    // h = (h << 1) ^ c: "ab" is (97 << 1) ^ 98 = 160, 160 % 23 = 22.
    EXPECT_EQ(C_formula::bucketOf("ab"), 160 % 23);
    EXPECT_EQ(C_formula::bucketOf(""), 0);
    // A byte above 127 counts negative: h = -4 (0xFC), abs 4.
    EXPECT_EQ(C_formula::bucketOf("\xfc"), 4);
    // Long names wrap without trouble and stay within the table.
    std::string long_name(200, 'z');
    int b = C_formula::bucketOf(long_name.c_str());
    EXPECT_GE(b, 0);
    EXPECT_LT(b, C_formula::bucket_count);
}

TEST(FormulaTest, LongNamesAreCutToTheNameBuffer) {
    std::string a(60, 'a');
    std::string text = a + "=7;" + std::string(51, 'a');
    C_formula f;
    EXPECT_DOUBLE_EQ(f.evaluate(text.c_str()), 7.0);
    EXPECT_TRUE(f.hasNoErrors());
}

TEST(FormulaTest, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    for (const char* unit : {"(", "-", "!", "1&", "sin("}) {
        std::string text;
        for (int i = 0; i < 200000; ++i) text += unit;
        text += "1";
        C_formula f;
        double v = f.evaluate(text.c_str());
        EXPECT_FALSE(f.hasNoErrors()) << unit;
        EXPECT_FALSE(std::isinf(v)) << unit;
        EXPECT_LE(f.errorText().length(), C_formula::max_error_text + static_cast<int>(2 * text.size() + 64))
            << unit;
    }
    // Moderate nesting is still evaluated.
    std::string text(200, '(');
    text += "2";
    text += std::string(200, ')');
    C_formula f;
    EXPECT_DOUBLE_EQ(f.evaluate(text.c_str()), 2.0);
    EXPECT_TRUE(f.hasNoErrors());
}

} // namespace

// tests/cadscript/cad_texts_test.cpp - texts: codes, fonts, the alignment table and the three text
// functions.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cad_fixture.h"

#include <numbers>

#include "elements/text/text.h"

using namespace cad_testing;

namespace {

TEST(TextCodes, PercentUAndOAreRemoved) {
    EXPECT_EQ(strip_text_codes("%uABC%u"), "ABC");
    EXPECT_EQ(strip_text_codes("A%oB"), "AB");
    EXPECT_EQ(strip_text_codes("50%"), "50%");
    EXPECT_EQ(strip_text_codes("%d%%"), "%d%%");
    EXPECT_EQ(strip_text_codes("ABC"), "ABC");
    EXPECT_EQ(strip_text_codes(""), "");
    EXPECT_EQ(strip_text_codes("AB%u"), "AB");
    EXPECT_EQ(strip_text_codes("A%%uB"), "A%B");
}

TEST(TextAlignment, OffsetsByWord) {
    const struct {
        const char* word;
        double x, y;
    } cases[] = {{"beginv", 0, 0},      {"beginm", 0, -1},   {"begin", 0, -2},     {"beginu", 0, -2},
                 {"middlev", -4, 0},    {"middlem", -4, -1}, {"middle", -4, -2},   {"endv", -8, 0},
                 {"endm", -8, -1},      {"xend", -8, -2},    {"left", 0, 0},       {"", 0, 0},
                 // Only the variant and one letter exactly: more or less is the top line.
                 {"beginvx", 0, -2},    {"xbeginv", 0, -2},  {"endmv", -8, -2},    {"middlev ", -4, -2}};
    for (const auto& c : cases) EXPECT_TRUE(near(text_alignment_offset(c.word, 8, 2), c.x, c.y)) << c.word;
    // The reading of the last word is kept: each word again, after itself, after the others and
    // after words too long to be kept.
    const std::string longWord = std::string(40, 'x') + "middlev", longerWord = longWord + "m";
    for (int round = 0; round < 2; ++round)
        for (const auto& c : cases) {
            EXPECT_TRUE(near(text_alignment_offset(c.word, 8, 2), c.x, c.y)) << c.word;
            EXPECT_TRUE(near(text_alignment_offset(c.word, 8, 2), c.x, c.y)) << c.word;
            EXPECT_TRUE(near(text_alignment_offset(longWord.c_str(), 8, 2), -4, -2));
            EXPECT_TRUE(near(text_alignment_offset(c.word, 6, 4), c.x * 0.75, c.y * 2)) << c.word;
            EXPECT_TRUE(near(text_alignment_offset(longerWord.c_str(), 8, 2), -4, -2));
        }
}

class Texts : public CadTest {
protected:
    void SetUp() override {
        CadTest::SetUp();
        C_text_data& style = settings.textStyle();
        style.angle = 0.0;
        style.charSpacing = 0.2f;
        style.lineSpacing = 1.0f;
        style.slant = 0.0f;
    }
    CTEXT* only_text() {
        auto all = elements();
        return all.size() == 1 && all[0]->getType() == 14 ? static_cast<CTEXT*>(all[0]) : nullptr;
    }
};

const char* const place = "C0=ZVGetWorld ()\nO=ZVCreatePointOrigin(C0,\"\")\nP=ZVCreatePointRelative(O,10,20,0,{0},{})\n";

TEST_F(Texts, FontsComeFromTheImportTables) {
    C_import_settings& s = import_settings();
    s.otherFontFactor = 0.5;
    ASSERT_TRUE(s.addFontMap("ARIAL", "normal"));
    ASSERT_TRUE(s.addFontMap("ARIAL", "second"));   // the first pair wins
    ASSERT_TRUE(s.addFontFactor("ROMAN", 1.5));
    C_text_data t;
    map_script_font(t, "ARIAL", 2.0);
    EXPECT_STREQ(t.font.text(), "normal");
    EXPECT_FLOAT_EQ(t.widthFactor, 1.0f);   // 0.5 x 2
    map_script_font(t, "ROMAN", 2.0);
    EXPECT_STREQ(t.font.text(), "std");
    EXPECT_FLOAT_EQ(t.widthFactor, 3.0f);
    map_script_font(t, "arial", 2.0);   // exact names only
    EXPECT_STREQ(t.font.text(), "std");
    map_script_font(t, "ARIAL", 1.0);   // from the font it has to the pair's, and kept
    EXPECT_STREQ(t.font.text(), "normal");
    map_script_font(t, "ARIAL", 1.0);
    EXPECT_STREQ(t.font.text(), "normal");
    C_text_data unnamed;
    unnamed.font = C_string();
    map_script_font(unnamed, "ROMAN", 1.0);
    EXPECT_STREQ(unnamed.font.text(), "std");
    EXPECT_FALSE(unnamed.font.isNull());
    for (int i = 2; i < import_font_pair_limit; ++i) ASSERT_TRUE(s.addFontMap("x", "y"));
    EXPECT_FALSE(s.addFontMap("one", "too many"));
}

TEST_F(Texts, AbsoluteTextsHangFromTheirPoint) {
    ASSERT_EQ(run(std::string(place) + "T=ZVCreateTextAbsolute(\"f\",0,1,\"\",\"middle\",\"%uABCD%u\",P,2.5,0,0,{3},{})\n"),
              0);
    CTEXT* text = only_text();
    ASSERT_NE(text, nullptr);
    const C_text_data& t = text->textData();
    EXPECT_STREQ(t.text.text(), "ABCD\n");
    EXPECT_EQ(t.lines, 1);
    EXPECT_EQ(t.longestLine, 4);
    EXPECT_FLOAT_EQ(t.height, 2.5f);
    // W = 4 x 0.7 x 2.5 x 1 x 1.2 = 8.4: offset (-4.2, -2.5) below the point one height lower.
    EXPECT_TRUE(near(t.position, 10 - 4.2, 20 - 2.5 - 2.5, 1e-6));
    EXPECT_EQ(text->colour(), 3);
}

TEST_F(Texts, RotatedTextsAndBlocks) {
    ASSERT_EQ(run(std::string(place) + "T=ZVCreateTextAnglepos(\"f\",10,1,\"\",\"beginv\",\"AB\",P,2,90,0,0,{1},{})\n"),
              0);
    CTEXT* text = only_text();
    ASSERT_NE(text, nullptr);
    const C_text_data& t = text->textData();
    EXPECT_NEAR(t.angle, std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(t.slant, 10 * std::numbers::pi / 180, 1e-6);
    // P - R(0, h) with R the quarter turn: (10 + 2, 20), the absolute text turned about P.
    EXPECT_TRUE(near(t.position, 12, 20, 1e-9));
    text->unlink();
    delete text;
    // At any angle and alignment the rotated text is the unrotated one turned about its point.
    for (const char* align : {"beginv", "middlem", "endt"}) {
        SCOPED_TRACE(align);
        const std::string call = std::string(",0,1,\"\",\"") + align + "\",\"Pos 12\",P,3.5,";
        ASSERT_EQ(run(std::string(place) + "T=ZVCreateTextAbsolute(\"f\"" + call + "0,0,{1},{})\n"), 0);
        CTEXT* flat = only_text();
        ASSERT_NE(flat, nullptr);
        const C_point p0 = flat->textData().position;
        flat->unlink();
        delete flat;
        ASSERT_EQ(run(std::string(place) + "T=ZVCreateTextAnglepos(\"f\"" + call + "30,0,0,{1},{})\n"), 0);
        CTEXT* turned = only_text();
        ASSERT_NE(turned, nullptr);
        const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
        const C_point d = p0 - C_point(10, 20);
        EXPECT_TRUE(near(turned->textData().position, 10 + c * d.x - s * d.y, 20 + s * d.x + c * d.y, 1e-9));
        turned->unlink();
        delete turned;
    }

    ASSERT_EQ(run(std::string(place) + "T=ZVCreateTextBlock(\"f\",0,1,\"\",\"beginv\",{\"A\",\"BB\"},P,2,0,0,0,{1},{})\n"),
              0);
    text = only_text();
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->textData().text.text(), "A\nBB\n");
    EXPECT_EQ(text->textData().lines, 2);
    EXPECT_EQ(text->textData().longestLine, 2);
    EXPECT_FLOAT_EQ(text->textData().lineSpacing, 0.7f);
    EXPECT_TRUE(near(text->textData().position, 10, 20 - 0.7, 1e-6));
}

// A line spacing after the source group (a foreign multi-line text's own pitch): the block's
// spacing, and the point half of it above the last line's place; a number out of reach or none
// leaves the drawing's 0.7.
TEST_F(Texts, BlocksTakeTheirLineSpacingAfterTheSourceGroup) {
    const struct {
        const char* spacing;   // the argument after the source group
        float want;
    } rows[] = {{"", 0.7f},      {",0.6666667", 0.6666667f}, {",2", 2.0f},  {",-0.5", -0.5f},
                {",-1", 0.7f},   {",10.5", 0.7f},            {",\"x\"", 0.7f}, {",{1}", 0.7f}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.spacing);
        for (C_geometric* e : elements()) {
            e->unlink();
            delete e;
        }
        ASSERT_EQ(run(std::string(place) + "T=ZVCreateTextBlock(\"f\",0,1,\"\",\"beginv\",{\"A\",\"BB\",\"C\"},P,2,0,0,0,{1},{}" +
                      r.spacing + ")\n"),
                  0);
        CTEXT* text = only_text();
        ASSERT_NE(text, nullptr);
        const C_text_data& t = text->textData();
        EXPECT_EQ(t.lines, 3);
        EXPECT_FLOAT_EQ(t.lineSpacing, r.want);
        // "beginv": the point half the spacing below P, the last line's base line as far above it.
        EXPECT_TRUE(near(t.position, 10, 20 - 0.5 * r.want * 2, 1e-6));
        // The first line stands two pitches above the last.
        EXPECT_NEAR(t.blockHeight(), 3 * 2 * (1 + r.want), 1e-5);
    }
}

// The record's text as countLines leaves it: a line feed after a last line that has none, none
// added to an empty text or after an empty last line; lines and the longest line counted.
TEST_F(Texts, RecordTextsEndAsCountingTheLinesEndsThem) {
    struct Row {
        const char* call;   // the text argument(s) in the script's notation
        const char* text;
        int lines, longest;
    } rows[] = {
        {"A:\"T2\"", "T2\n", 1, 2},
        {"A:\"\"", "", 0, 0},
        {"A:\"%u%o\"", "", 0, 0},
        {"A:\"%uAB%o\"", "AB\n", 1, 2},
        {"A:\"50%\"", "50%\n", 1, 3},
        {"R:\"%u%uX\"", "X\n", 1, 1},
        {"A:\"fifteen chars..\"", "fifteen chars..\n", 1, 15},
        {"R:\"x\"", "x\n", 1, 1},
        {"R:\"\"", "", 0, 0},
        {"B:{\"A\",\"\"}", "A\n", 1, 1},
        {"B:{\"\",\"CCC\"}", "\nCCC\n", 2, 3},
        {"B:{\"\"}", "", 0, 0},
        {"B:{\"\",\"\"}", "\n", 1, 0},
    };
    for (const Row& r : rows) {
        for (C_geometric* e : elements()) {
            e->unlink();
            delete e;
        }
        const std::string arg = r.call + 2;
        std::string call;
        if (r.call[0] == 'A')
            call = "T=ZVCreateTextAbsolute(\"f\",0,1,\"\",\"beginv\"," + arg + ",P,2.5,0,0,{3},{})\n";
        else if (r.call[0] == 'R')
            call = "T=ZVCreateTextAnglepos(\"f\",0,1,\"\",\"beginv\"," + arg + ",P,2,30,0,0,{1},{})\n";
        else
            call = "T=ZVCreateTextBlock(\"f\",0,1,\"\",\"beginv\"," + arg + ",P,2,0,0,0,{1},{})\n";
        ASSERT_EQ(run(std::string(place) + call), 0) << r.call;
        CTEXT* text = only_text();
        ASSERT_NE(text, nullptr) << r.call;
        const C_text_data& t = text->textData();
        EXPECT_FALSE(t.text.isNull()) << r.call;
        EXPECT_STREQ(t.text.text(), r.text) << r.call;
        EXPECT_EQ(t.lines, r.lines) << r.call;
        EXPECT_EQ(t.longestLine, r.longest) << r.call;
    }
}

// The element's font is the pair's or "std", whatever font the settings' style has; the style
// keeps its font and text.
TEST_F(Texts, TheFontIsChosenAndTheStyleKeepsItsTexts) {
    ASSERT_TRUE(import_settings().addFontMap("MAPPED", "normal"));
    struct Row {
        const char* styleFont;   // null: none
        const char* foreign;
        const char* font;
    } rows[] = {
        {"normal", "MAPPED", "normal"}, {"std", "MAPPED", "normal"}, {nullptr, "MAPPED", "normal"},
        {"std", "OTHER", "std"},        {"normal", "OTHER", "std"},  {nullptr, "OTHER", "std"},
        {"", "OTHER", "std"},
    };
    for (const Row& r : rows)
        for (const char* function : {"A", "R", "B"}) {
            SCOPED_TRACE(std::string(r.styleFont ? r.styleFont : "(none)") + " " + r.foreign + " " + function);
            for (C_geometric* e : elements()) {
                e->unlink();
                delete e;
            }
            C_text_data& style = settings.textStyle();
            style.font = r.styleFont;
            style.text = "style text";
            const std::string head = std::string("(\"") + r.foreign + "\",0,1,\"\",\"beginv\",";
            std::string call;
            if (function[0] == 'A')
                call = "T=ZVCreateTextAbsolute" + head + "\"AB\",P,2.5,0,0,{3},{})\n";
            else if (function[0] == 'R')
                call = "T=ZVCreateTextAnglepos" + head + "\"AB\",P,2,30,0,0,{1},{})\n";
            else
                call = "T=ZVCreateTextBlock" + head + "{\"AB\"},P,2,0,0,0,{1},{})\n";
            ASSERT_EQ(run(std::string(place) + call), 0);
            CTEXT* text = only_text();
            ASSERT_NE(text, nullptr);
            EXPECT_STREQ(text->textData().font.text(), r.font);
            EXPECT_STREQ(text->textData().text.text(), "AB\n");
            EXPECT_EQ(style.font.isNull(), r.styleFont == nullptr);
            EXPECT_STREQ(style.font.text(), r.styleFont ? r.styleFont : "");
            EXPECT_STREQ(style.text.text(), "style text");
        }
}

TEST_F(Texts, WorldScaleDividesTheHeight) {
    ASSERT_EQ(run(std::string(place) + "W=ZVCreateWorldFirstRota(O,0,2)\n"
                                       "T=ZVCreateTextAbsolute(\"f\",0,1,\"\",\"beginv\",\"X\",O,5,0,0,{1},{})\n"),
              0);
    CTEXT* text = only_text();
    ASSERT_NE(text, nullptr);
    // 2.5 in the record, scaled by 2 when placed in the world.
    EXPECT_NEAR(text->textData().height, 5.0, 1e-6);
    EXPECT_DOUBLE_EQ(text->getScale(), 0.5);
}

TEST_F(Texts, ArgumentsOfTheWrongKindMakeNoText) {
    const char* const calls[] = {
        "T=ZVCreateTextAbsolute(7,0,1,\"\",\"middle\",\"A\",P,2.5,0,0,{3},{})\n",
        "T=ZVCreateTextAbsolute(\"f\",0,1,\"\",\"middle\",7,P,2.5,0,0,{3},{})\n",
        "T=ZVCreateTextAbsolute(\"f\",0,1,\"\",\"middle\",\"A\",C0,2.5,0,0,{3},{})\n",
        "T=ZVCreateTextAnglepos(\"f\",0,1,\"\",\"middle\",\"A\",P,2.5,0,0,{3})\n",
        "T=ZVCreateTextBlock(\"f\",0,1,\"\",\"middle\",\"A\",P,2.5,0,0,0,{3},{})\n",
    };
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        const int before = reports();
        ASSERT_EQ(run(std::string(place) + call), 0);
        EXPECT_EQ(only_text(), nullptr);
        EXPECT_GT(reports(), before);
    }
}

} // namespace

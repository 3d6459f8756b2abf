// tests/display/stroke_font_test.cpp - reading font files, laying texts out in cells, the font
// chain and the fallback to the default font.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/stroke_font.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "core/message_sink.h"
#include "core/path.h"
#include "tests/core/env_fixture.h"
#include "display/recording_display.h"
#include "core/transform.h"
#include "geometry/arc_data.h"
#include "geometry/attributes.h"
#include "geometry/segment.h"
#include "geometry/text_data.h"

namespace {

void use_shipped_data() {
    static bool done = false;
    if (done) return;
    done = true;
    if (const char* data = std::getenv("WENDRA_TEST_DATA")) setenv("WENDRA", data, 1);
    reset_path_state_for_testing();
}

// A character 65 ('A') of one vertical stroke on the left edge of its cell, 66 of one arc.
const char kSmallFont[] =
    "Wendra Font\n"
    "5.0 A\n"
    "32 96\n"
    "first skipped line\n"
    "second skipped line\n"
    "65 l 0 0 0 1000 ;\n"
    "66 c 350 500 0 3.1415927 200 ;\n";

std::string font_with(const std::string& header, const std::string& characters = "65 l 0 0 0 1000 ;\n") {
    return header + characters;
}

C_text_data text_of(const char* s, double height = 1000.0) {
    C_text_data t;
    t.text = s;
    t.height = static_cast<float>(height);
    t.charSpacing = 0.0f;
    t.lineSpacing = 0.0f;
    t.countLines();
    return t;
}

/// The start points of the drawn strokes, in drawing order.
std::vector<C_point> stroke_starts(const C_recording_display& d) {
    std::vector<C_point> out;
    for (const std::string& line : d.lines()) {
        double x0, y0, x1, y1;
        if (std::sscanf(line.c_str(), "drawStyledLine %lf %lf %lf %lf", &x0, &y0, &x1, &y1) == 4)
            out.emplace_back(x0, y0);
    }
    return out;
}

} // namespace

TEST(FontFile, HeaderVariants) {
    struct Row {
        const char* name;
        std::string file;
        int result;
    } rows[] = {
        {"version 5.0 with A", font_with("Wendra Font\n5.0 A\n32 96\nx\ny\n"), font_loaded},
        {"version 4.9 with B", font_with("Wendra Font\n4.9 B\n32 96\nx\ny\n"), font_loaded},
        {"version 4.9 with A is refused", font_with("Wendra Font\n4.9 A\n32 96\nx\ny\n"), font_bad_header},
        {"first line not the title: codes on line 2", font_with("Another font\n32 96\nx\ny\n"), font_loaded},
        {"CR LF line ends", font_with("Wendra Font\r\n5.0 A\r\n32 96\r\nx\r\ny\r\n", "65 l 0 0 0 1000 ;\r\n"),
         font_loaded},
        {"32 + 224 = 256 is accepted", font_with("Wendra Font\n5.0 A\n32 224\nx\ny\n"), font_loaded},
        {"32 + 225 is refused", font_with("Wendra Font\n5.0 A\n32 225\nx\ny\n"), font_bad_header},
        {"a negative first code must not wrap the sum", font_with("Wendra Font\n5.0 A\n-1 10\nx\ny\n"),
         font_bad_header},
        {"a count missing", font_with("Wendra Font\n5.0 A\n32\nx\ny\n"), font_bad_header},
        {"the skipped lines missing", "Wendra Font\n5.0 A\n32 96\nx", font_bad_header},
        {"an empty file", "", font_bad_header},
        {"a code below the range ends the reading", font_with("Wendra Font\n5.0 A\n32 96\nx\ny\n", "31 ;\n"),
         font_bad_characters},
        {"a code above the range", font_with("Wendra Font\n5.0 A\n32 96\nx\ny\n", "65 ;\n128 ;\n"),
         font_bad_characters},
        {"garbage in the stroke numbers", font_with("Wendra Font\n5.0 A\n32 96\nx\ny\n", "65 l 0 0 zero ;\n"),
         font_bad_characters},
        {"no characters at all", "Wendra Font\n5.0 A\n32 96\nx\ny\n", font_loaded},
    };
    for (const Row& row : rows) {
        C_font font("test", row.file);
        EXPECT_EQ(font.loadResult(), row.result) << row.name;
        if (row.result == font_loaded) {
            EXPECT_GT(font.characterCount(), 0u) << row.name;
            EXPECT_TRUE(font.loadError().isEmpty()) << row.name;
        } else {
            EXPECT_EQ(font.characterCount(), 0u) << row.name;
            EXPECT_FALSE(font.loadError().isEmpty()) << row.name;
        }
    }
}

TEST(FontFile, ErrorsNameTheLine) {
    C_font font("test", font_with("Wendra Font\n5.0 A\n32 96\nx\ny\n", "65 ;\n66 ;\n300 ;\n"));
    EXPECT_EQ(font.loadResult(), font_bad_characters);
    EXPECT_EQ(std::string(font.loadError().text()).rfind("Zeile 8:", 0), 0u) << font.loadError().text();
}

TEST(FontFile, PiecesAreKeptNewestFirstAndRepeatedCodesAdd) {
    C_font font("test", font_with("Wendra Font\n5.0 A\n32 96\nx\ny\n",
                                  "65 l 0 0 1 1 x c 5 5 0 1 2 ;\n65 l 9 9 8 8 ;\n"));
    ASSERT_EQ(font.loadResult(), font_loaded);
    const auto* newest = dynamic_cast<const C_glyph_line*>(font.glyph(65));
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(newest->x1, 9);
    const auto* arc = dynamic_cast<const C_glyph_arc*>(newest->next);
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->radius, 2);
    EXPECT_FLOAT_EQ(arc->span, 1.0f);
    ASSERT_NE(arc->next, nullptr);
    EXPECT_EQ(arc->next->next, nullptr);
    EXPECT_EQ(font.glyph(66), nullptr);
    EXPECT_EQ(font.glyph(20), nullptr);
}

TEST(FontFile, ShippedFontsLoad) {
    use_shipped_data();
    for (const char* name : {"std", "DIN1", "mass"}) {
        C_font font(name, nullptr);
        EXPECT_EQ(font.loadResult(), font_loaded) << name << " " << font.loadError().text();
        EXPECT_EQ(font.firstCode(), 24u) << name;
        EXPECT_EQ(font.characterCount(), 232u) << name;
        // Every sign a text can hold draws: all of Latin-1 but the blanks (space, no-break
        // space) and the program's own codes square, almost, diameter, degree and plus-minus.
        for (unsigned code = 33; code <= 255; ++code) {
            if (code == 127 || (code >= 128 && code < 0xA1)) continue;
            EXPECT_NE(font.glyph(code), nullptr) << name << " " << code;
        }
        for (unsigned code : {24u, 25u, 29u, 30u, 31u}) EXPECT_NE(font.glyph(code), nullptr) << name << " " << code;
        EXPECT_EQ(font.glyph(0xA0), nullptr) << name;
    }
    C_font mass("mass", nullptr);
    EXPECT_NE(dynamic_cast<const C_glyph_arc*>(mass.glyph(125)->next), nullptr);  // diameter circle
    C_font missing("no such font", nullptr);
    EXPECT_EQ(missing.loadResult(), font_not_found);
    EXPECT_EQ(missing.characterCount(), 0u);
}

// --- layout ----------------------------------------------------------------------------

TEST(FontLayout, CentredLineStartsAtColumnTwo) {
    C_recording_display d;
    C_font font("test", kSmallFont);
    C_text_data t = text_of("AAA");
    t.alignment = 1;
    t.longestLine = 8;
    font.drawText(t, &d, C_attributes(), normal_mode);
    const auto starts = stroke_starts(d);
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_NEAR(starts[0].x, 2 * 700.0, 1e-9);
    EXPECT_NEAR(starts[2].x, 4 * 700.0, 1e-9);
    t.alignment = 2;
    d.clearLog();
    font.drawText(t, &d, C_attributes(), normal_mode);
    EXPECT_NEAR(stroke_starts(d)[0].x, 5 * 700.0, 1e-9);
}

TEST(FontLayout, LinesStepDownFromTheTop) {
    C_recording_display d;
    C_font font("test", kSmallFont);
    C_text_data t = text_of("A\nA");
    t.lineSpacing = 0.5f;  // top = 2 x 1000 x 1.5 = 3000
    font.drawText(t, &d, C_attributes(), normal_mode);
    const auto starts = stroke_starts(d);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_NEAR(starts[0].y, 2000, 1e-9);
    EXPECT_NEAR(starts[1].y, 500, 1e-9);

    // Lines beyond the line count are not drawn; missing lines stay empty.
    d.clearLog();
    t.lines = 1;
    font.drawText(t, &d, C_attributes(), normal_mode);
    EXPECT_EQ(stroke_starts(d).size(), 1u);
    d.clearLog();
    t.text = "A";
    t.lines = 3;
    font.drawText(t, &d, C_attributes(), normal_mode);
    EXPECT_EQ(stroke_starts(d).size(), 1u);
}

TEST(FontLayout, SlantRotationHeightAndSpacing) {
    C_recording_display d;
    C_font font("test", kSmallFont);
    C_text_data t = text_of("A");
    t.slant = 0.2f;
    font.drawText(t, &d, C_attributes(), normal_mode);
    double x0, y0, x1, y1;
    ASSERT_EQ(std::sscanf(d.lines()[0].c_str(), "drawStyledLine %lf %lf %lf %lf", &x0, &y0, &x1, &y1), 4);
    EXPECT_NEAR(x1 - x0, 1000 * std::tan(0.2f), 1e-3);  // the top moves right by 1000 tan(0.2)

    // Height 10, width factor 0.5, spacing 0.2, turned by 90° about (5, 5): the second
    // character's stroke starts 700 x 1.2 / 100 = 8.4 further along the rotated base line.
    d.clearLog();
    t = text_of("AA", 10.0);
    t.widthFactor = 0.5f;
    t.charSpacing = 0.2f;
    t.angle = 3.14159265358979 / 2;
    t.position = C_point(5, 5);
    font.drawText(t, &d, C_attributes(), normal_mode);
    const auto starts = stroke_starts(d);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_NEAR(starts[0].x, 5, 1e-6);
    EXPECT_NEAR(starts[1].x, 5, 1e-6);
    EXPECT_NEAR(starts[1].y - starts[0].y, 700 * 1.2 * 10 * 0.5 / 1000, 1e-6);
}

TEST(FontLayout, ArcPiecesGoThroughTheTransformedArc) {
    C_recording_display d;
    d.setExpand(false);
    C_font font("test", kSmallFont);
    font.drawText(text_of("B", 2000.0), &d, C_attributes(), normal_mode);
    ASSERT_EQ(d.lines().size(), 1u);
    EXPECT_EQ(d.lines()[0].rfind("drawArcTransformed [2 0 0 0 2 0] 350 500 200 0 3.14159", 0), 0u)
        << d.lines()[0];
}

TEST(FontLayout, CodesOutsideTheFontLeaveEmptyCells) {
    C_recording_display d;
    C_font font("test", kSmallFont);
    font.drawText(text_of("\x01" "A\xff"), &d, C_attributes(), normal_mode);
    const auto starts = stroke_starts(d);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_NEAR(starts[0].x, 700, 1e-9);  // the A still sits in the second cell
    d.clearLog();
    C_text_data empty = text_of("");
    font.drawText(empty, &d, C_attributes(), normal_mode);
    EXPECT_TRUE(d.lines().empty());
}

// What a font hands a device, value by value: the segments and arcs in order, and the boxes it
// offers as a pixel apart (their order among the strokes is free).
namespace {

struct Stroke_log : C_vector_display {
    std::vector<double> strokes;
    std::vector<double> boxes;
    void drawLines(const C_segment* segments, int count, const C_attributes&, T_drawmode) override {
        for (int i = 0; i < count; ++i)
            strokes.insert(strokes.end(), {1.0, segments[i].start.x, segments[i].start.y, segments[i].end.x,
                                           segments[i].end.y});
    }
    void drawArcTransformed(const C_transform* t, const C_arc_data& arc, const C_attributes&, T_drawmode) override {
        strokes.push_back(2.0);
        for (const auto& row : t->m) strokes.insert(strokes.end(), std::begin(row), std::end(row));
        strokes.insert(strokes.end(), {arc.cp.x, arc.cp.y, arc.rad, arc.start, arc.span});
    }
    bool drawDot(const C_box& box, const C_attributes&, T_drawmode) override {
        boxes.insert(boxes.end(), {box.min.x, box.min.y, box.max.x, box.max.y});
        return false;
    }
};

bool same_values(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
    return true;
}

} // namespace

// The cells of a text are the products base x translation x slant of its layout: the strokes
// drawn with those products, character by character, are the text's strokes to the last bit,
// for ordinary texts and for texts whose numbers overflow or are not numbers.
TEST(FontLayout, CellsAreTheProductsOfTheLayout) {
    use_shipped_data();
    C_font mixed("mixed", std::string(kSmallFont) + "67 l 0 0 700 1000 c 350 500 1 2 300 l 0 1000 700 0 ;\n");
    const C_font& std_font = default_font();
    ASSERT_GT(std_font.characterCount(), 0u);
    struct Row {
        const char* name;
        const C_font* font;
        const char* text;
        double x, y, angle, height;
        float slant, width, spacing, lineSpacing;
        int alignment;
    };
    const double inf = HUGE_VAL, nan = std::nan("");
    const Row rows[] = {
        {"plain", &std_font, "M12x1.5", 1234.567, 89.01, 0.0, 2.5, 0.0f, 1.0f, 0.2f, 1.0f, 0},
        {"at the origin", &std_font, "Ra 0,8", 0.0, 0.0, 0.0, 3.5, 0.0f, 1.0f, 0.2f, 1.0f, 0},
        {"turned, slanted, centred", &std_font, "AB\nC\nDEF", -77.3, 10.25, 0.7, 5.0, 0.3f, 0.8f, 0.35f, 0.6f, 1},
        {"turned back, right", &std_font, "Welle\nDIN 471", 3e5, -2e4, -2.9, 0.7, -0.4f, 1.7f, -0.1f, 0.0f, 2},
        {"arcs between lines", &mixed, "CACBC", 5.0, 6.0, 0.3, 10.0, 0.1f, 1.0f, 0.2f, 1.0f, 0},
        {"far out", &std_font, "x1", 1e300, -1e300, 0.1, 3e30, 0.0f, 1.0f, 3e30f, 1.0f, 0},
        {"huge spacing", &mixed, "CC\nC", 1.0, 1.0, 0.0, 3e38, 0.5f, 3e38f, 3e30f, 3e30f, 1},
        {"position not finite", &mixed, "AC", inf, 2.0, 0.0, 2.5, 0.0f, 1.0f, 0.2f, 1.0f, 0},
        {"angle not a number", &mixed, "CA", 1.0, 2.0, nan, 2.5, 0.0f, 1.0f, 0.2f, 1.0f, 0},
        {"height not finite", &mixed, "CB", 1.0, 2.0, 0.0, inf, 0.2f, 1.0f, 0.2f, 1.0f, 0},
        {"slant of a quarter turn", &mixed, "AC", 1.0, 2.0, 0.0, 2.5, 1.5707964f, 1.0f, 0.2f, 1.0f, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        C_text_data t;
        t.text = r.text;
        t.position = C_point(r.x, r.y);
        t.angle = r.angle;
        t.height = static_cast<float>(r.height);
        t.slant = r.slant;
        t.widthFactor = r.width;
        t.charSpacing = r.spacing;
        t.lineSpacing = r.lineSpacing;
        t.alignment = static_cast<std::int16_t>(r.alignment);
        t.countLines();
        Stroke_log drawn;
        r.font->drawText(t, &drawn, C_attributes(), normal_mode);

        // The layout as products, one character at a time.
        Stroke_log expected;
        C_transform slant;
        slant.scaling(1.0, 1.0);
        if (t.slant != 0.0f) slant.m[0][1] = std::tan(t.slant);
        C_transform turn, size;
        turn.rotationAbout(t.angle, t.position);
        size.scaling(double(t.height) * t.widthFactor / 1000.0, double(t.height) / 1000.0);
        const C_transform base = turn * size;
        const double lineStep = 1000.0 * (1.0 + double(t.lineSpacing));
        const double pitch = 700.0 * (1.0 + double(t.charSpacing));
        const double top = std::trunc(t.lines * lineStep);
        const std::string all = r.text;
        std::size_t from = 0;
        for (int i = 0; i < t.lines; ++i) {
            std::size_t to = all.find('\n', from);
            if (to == std::string::npos) to = all.size();
            const int n = static_cast<int>(to - from);
            int column = t.alignment == 1 ? (t.longestLine - n) / 2 : t.alignment == 2 ? t.longestLine - n : 0;
            for (std::size_t k = from; k < to; ++k, ++column) {
                C_transform move;
                move.translation(C_point(column * pitch, top - i * lineStep - 1000.0));
                r.font->drawCharacter(static_cast<unsigned char>(all[k]), base * move * slant, &expected,
                                      C_attributes(), normal_mode);
            }
            from = to + 1;
        }
        EXPECT_FALSE(expected.strokes.empty());
        EXPECT_TRUE(same_values(drawn.strokes, expected.strokes));
        EXPECT_TRUE(same_values(drawn.boxes, expected.boxes));
    }
}

// --- the chain and the fallback --------------------------------------------------------

TEST(FontChain, LoadsOnceAndFallsBackToTheDefaultFont) {
    use_shipped_data();
    clear_font_chain();
    C_scripted_message_sink sink;
    C_message_sink* before = set_message_sink(&sink);

    C_font* din = lookup_font("DIN1");
    EXPECT_EQ(lookup_font("DIN1"), din);
    EXPECT_EQ(font_chain(), din);
    C_font* missing = lookup_font("missing");
    EXPECT_EQ(font_chain(), missing);  // newest first
    EXPECT_EQ(missing->next(), din);
    EXPECT_EQ(missing->characterCount(), 0u);
    EXPECT_EQ(lookup_font("missing"), missing);  // not read again
    EXPECT_EQ(lookup_font(""), &default_font());
    EXPECT_TRUE(default_font().hasName("std"));
    EXPECT_TRUE(sink.log().empty());  // a missing font is the text reader's to report

    // A text in a missing font draws like one in the default font.
    C_recording_display d;
    C_text_data t = text_of("Ab", 5.0);
    d.drawText(t, C_attributes(), normal_mode);
    const std::string plain = d.text().substr(d.text().find('\n'));
    d.clearLog();
    t.font = "missing";
    d.drawText(t, C_attributes(), normal_mode);
    EXPECT_EQ(d.text().substr(d.text().find('\n')), plain);
    EXPECT_GT(d.count("drawStyledLine"), 3);

    clear_font_chain();
    EXPECT_EQ(font_chain(), nullptr);
    set_message_sink(before);
}

TEST(FontChain, ADamagedFontIsReportedOnceAndTextsStillDraw) {
    use_shipped_data();
    default_font();  // "std" from the shipped fonts
    // An installation folder with only a damaged font.
    wendra_testing::Temp_dir tmp("stroke_font_test");
    const std::string dir = tmp.path();
    std::string font = dir + "/font";
    std::filesystem::create_directories(font);
    std::FILE* f = std::fopen((font + "/broken").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("Wendra Font\n5.0 A\n32 96\nx\ny\n65 l 0 0 0 1000 ;\n999 ;\n", f);
    std::fclose(f);
    setenv("WENDRA", dir.c_str(), 1);
    reset_path_state_for_testing();
    clear_font_chain();
    C_scripted_message_sink sink;
    C_message_sink* before = set_message_sink(&sink);

    C_font* broken = lookup_font("broken");
    lookup_font("broken");
    EXPECT_EQ(broken->loadResult(), font_bad_characters);
    ASSERT_EQ(sink.log().size(), 1u);
    EXPECT_NE(std::string(sink.log()[0].text.text()).find("\"broken\""), std::string::npos);
    EXPECT_NE(std::string(sink.log()[0].text.text()).find("Zeile 7"), std::string::npos)
        << sink.log()[0].text.text();
    C_recording_display d;
    C_text_data t = text_of("A", 5.0);
    t.font = "broken";
    d.drawText(t, C_attributes(), normal_mode);
    EXPECT_GT(d.count("drawStyledLine"), 1);  // the default font's A, not the broken one
    EXPECT_EQ(sink.log().size(), 1u);

    set_message_sink(before);
    clear_font_chain();
    if (const char* data = std::getenv("WENDRA_TEST_DATA")) setenv("WENDRA", data, 1);
    reset_path_state_for_testing();
}

// tests/iges2drw/notes_test.cpp - general notes into texts, leaders into lines, arcs and
// arrowheads, general labels, and the main and tolerance texts of a dimension's note.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/iges2drw/iges2drw_testing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "elements/text/text.h"

namespace {

constexpr double pi = 3.141592653589793;

using Iges2drwNotes = Iges2drwTest;

/// The parameters of one string of a general note, in the order a 212 record lists them.
std::string note_string(const std::string& text, double width, double height, int font = 1, double slant = pi / 2,
                        double angle = 0, int mirror = 0, int vertical = 0, double x = 0, double y = 0) {
    char b[300];
    std::snprintf(b, sizeof b, "%d,%.6f,%.6f,%d,%.12f,%.12f,%d,%d,%.6f,%.6f,0.,%dH%s", static_cast<int>(text.size()), width,
                  height, font, slant, angle, mirror, vertical, x, y, static_cast<int>(text.size()), text.c_str());
    return b;
}

std::vector<CTEXT*> texts_of(const std::vector<C_geometric*>& all) { return of_type<CTEXT>(all, 14); }

TEST_F(Iges2drwNotes, NotesBecomeTexts) {
    struct Case {
        const char* name;
        std::string strings;
        int count;
        const char* firstText;
        double slant, angle, height, widthFactorSign;
    } cases[] = {
        {"two strings", "2," + note_string("AB", 7, 5) + "," + note_string("CD", 7, 5, 1, pi / 2, 0, 0, 0, 0, 10), 2, "AB\n", 0,
         0, 5, 1},
        {"vertical", "1," + note_string("ABC", 5, 5, 1, pi / 2, 0, 0, 1), 1, "A\nB\nC\n", 0, 0, 5, 1},
        {"slant 0.5", "1," + note_string("X", 3.5, 5, 1, 0.5), 1, "X\n", pi / 4, 0, 5, 1},
        {"slant 3.0", "1," + note_string("X", 3.5, 5, 1, 3.0), 1, "X\n", -pi / 4, 0, 5, 1},
        {"turned", "1," + note_string("X", 3.5, 5, 1, pi / 2, pi / 6), 1, "X\n", 0, pi / 6, 5, 1},
        {"mirror 1", "1," + note_string("X", 3.5, 5, 1, pi / 2, 0, 1), 1, "X\n", 0, pi, -5, -1},
        {"mirror 2", "1," + note_string("X", 3.5, 5, 1, pi / 2, 0, 2), 1, "X\n", 0, 0, -5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iges_test_file f;
        f.add(212, c.strings);
        ASSERT_EQ(convert(f, "map:drawing_to_0=0"), 0);
        std::vector<CTEXT*> t = texts_of(leaves());
        ASSERT_EQ(static_cast<int>(t.size()), c.count);
        const C_text_data& d = t[0]->textData();
        EXPECT_EQ(d.text, c.firstText);
        EXPECT_NEAR(d.slant, c.slant, 1e-6);
        EXPECT_NEAR(std::remainder(d.angle - c.angle, 2 * pi), 0, 1e-9);
        EXPECT_NEAR(d.height, c.height, 1e-6);
        EXPECT_GT(d.widthFactor * c.widthFactorSign, 0);
        if (std::string(c.name) == "two strings") {
            EXPECT_EQ(t[1]->textData().text, "CD\n");
        }
    }
}

// The strings of a note that stand one line pitch below each other, in one font, size and
// direction, are the lines of one text (as the drawing's texts leave, a string a line): they come
// back as that text, its line spacing from the pitch, placed by its last line; strings placed
// otherwise stay texts of their own.
TEST_F(Iges2drwNotes, StringsALinePitchApartAreOneText) {
    const double h = 5, a = pi / 6;
    // String k's start: k pitches of 1.5 heights below the first, at (10, 40), turned by `turn`;
    // each character 3.5 wide.
    auto below = [&](const char* text, int k, double turn, double height = 5, double shift = 0) {
        const double d = 1.5 * h * k, cs = std::cos(turn), sn = std::sin(turn);
        return note_string(text, 3.5 * static_cast<double>(std::strlen(text)), height, 1, pi / 2, turn, 0, 0,
                           10 + d * sn + shift * cs, 40 - d * cs + shift * sn);
    };
    const struct {
        const char* name;
        std::string strings;
        std::vector<std::string> texts;
        double turn;
    } cases[] = {
        {"two lines", "2," + below("Zeile 1", 0, 0) + "," + below("Zeile 2", 1, 0), {"Zeile 1\nZeile 2\n"}, 0},
        {"three lines turned", "3," + below("A", 0, a) + "," + below("BB", 1, a) + "," + below("C", 2, a),
         {"A\nBB\nC\n"}, a},
        {"beside", "2," + below("A", 0, 0) + "," + below("B", 1, 0, 5, 2), {"A\n", "B\n"}, 0},
        {"above", "2," + below("A", 0, 0) + "," + below("B", -1, 0), {"A\n", "B\n"}, 0},
        {"another height", "2," + below("A", 0, 0) + "," + below("B", 1, 0, 4), {"A\n", "B\n"}, 0},
    };
    for (const auto& x : cases) {
        SCOPED_TRACE(x.name);
        iges_test_file f;
        f.add(212, x.strings);
        ASSERT_EQ(convert(f, "map:drawing_to_0=0"), 0);
        std::vector<CTEXT*> t = texts_of(leaves());
        std::vector<std::string> got;
        for (const CTEXT* e : t) got.push_back(e->textData().text.text());
        EXPECT_EQ(got, x.texts);
        if (x.texts.size() != 1 || t.size() != 1) continue;
        const C_text_data& d = t[0]->textData();
        const int n = static_cast<int>(std::count(x.texts[0].begin(), x.texts[0].end(), '\n'));
        EXPECT_EQ(d.lines, n);
        EXPECT_NEAR(d.lineSpacing, 0.5, 1e-6);
        EXPECT_NEAR(std::remainder(d.angle - x.turn, 2 * pi), 0, 1e-9);
        // The last line stands one line spacing above the text's place.
        const double last = 1.5 * h * (n - 1) + 0.5 * h;
        EXPECT_TRUE(near_point(d.position, 10 + last * std::sin(x.turn), 40 - last * std::cos(x.turn), 1e-6))
            << d.position.x << " " << d.position.y;
    }
}

TEST_F(Iges2drwNotes, FontFactorAndWidth) {
    iges_test_file f;
    // 2 characters, box width 7 and height 5: width factor 7 / (2 × 1.5 × 5 × 0.7) = 2/3 with
    // the spacing 0.5; with the font factor 2.0 the spacing is 1.0.
    f.add(212, "2," + note_string("AB", 7, 5, 1) + "," + note_string("CD", 7, 5, 1001, pi / 2, 0, 0, 0, 0, 10));
    ASSERT_EQ(convert(f, "fontfac:1001=2.0\nfont:1001=\"symbol\""), 0);
    std::vector<CTEXT*> t = texts_of(leaves());
    ASSERT_EQ(t.size(), 2u);
    EXPECT_NEAR(t[0]->textData().charSpacing, 0.5, 1e-6);
    EXPECT_NEAR(t[0]->textData().widthFactor, 2.0 / 3.0, 1e-6);
    EXPECT_NEAR(t[1]->textData().charSpacing, 1.0, 1e-6);
    EXPECT_EQ(t[1]->textData().font, "symbol");
    EXPECT_NEAR(t[1]->textData().widthFactor, 7.0 / (2 * 2.0 * 5 * 0.7), 1e-6);
}

TEST_F(Iges2drwNotes, LeaderForms) {
    struct Case {
        int form;
        std::size_t lines;
    } cases[] = {{4, 2}, {1, 4}, {2, 5}, {3, 5}, {11, 5}, {9, 3}, {10, 3}, {5, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        iges_test_file f;
        // Head (0, 0), two segment points (10, 0) and (10, 10); arrowhead 3 by 1.
        f.add(214, "2,3.,1.,0.,0.,0.,10.,0.,10.,10.", c.form);
        ASSERT_EQ(convert(f, "map:drawing_to_0=0"), 0);
        std::vector<CLINE*> lines = of_type<CLINE>(leaves(), 11);
        ASSERT_EQ(lines.size(), c.lines);
        EXPECT_TRUE(near_point(lines[0]->startPoint(), 0, 0));
        EXPECT_TRUE(near_point(lines[1]->endPoint(), 10, 10));
        if (c.form == 1) {
            // The barbs along the first segment: (3, ±0.5).
            EXPECT_TRUE(near_point(lines[2]->endPoint(), 3, -0.5, 1e-9) || near_point(lines[2]->endPoint(), 3, 0.5, 1e-9));
        }
        if (c.form == 9) {
            // One slash, not turned with the leader.
            EXPECT_TRUE(near_point(lines[2]->startPoint(), 0.5, 1.5, 1e-9));
            EXPECT_TRUE(near_point(lines[2]->endPoint(), -0.5, -1.5, 1e-9));
        }
    }
}

TEST_F(Iges2drwNotes, AngularLeaders) {
    struct Case {
        const char* name;
        std::string points;
        std::size_t arcs, lines;
    } cases[] = {
        // Head (10, 0), the segment points on the circle of radius 10 about the vertex.
        {"two segment points", "2,3.,1.,0.,10.,0.,8.660254037844386,5.,0.,10.", 2, 0},
        {"three segment points", "3,3.,1.,0.,10.,0.,8.660254037844386,5.,0.,10.,-5.,10.", 2, 3},
        {"first point on the head", "2,3.,1.,0.,10.,0.,10.,0.,0.,10.", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iges_test_file f;
        int leader = f.add(214, c.points, 1);
        f.entities.back().status = "00010000";
        // An angular dimension with its vertex at the origin, decomposed (no "2xxtodimension").
        f.add(202, "0,0,0,0.,0.,10.," + std::to_string(leader) + ",0");
        ASSERT_EQ(convert(f, "map:2xxtodimension=0\nmap:drawing_to_0=0"), 0);
        std::vector<C_geometric*> all = leaves();
        std::vector<CARC*> arcs = of_type<CARC>(all, 12);
        ASSERT_EQ(arcs.size(), c.arcs);
        for (CARC* a : arcs) {
            EXPECT_TRUE(near_point(a->centre(), 0, 0));
            EXPECT_NEAR(a->radius(), 10, 1e-9);
        }
        EXPECT_EQ(of_type<CLINE>(all, 11).size(), c.lines + 2) << "segments and the two arrow lines";
    }
}

TEST_F(Iges2drwNotes, GeneralLabel) {
    iges_test_file f;
    int note = f.add(212, "1," + note_string("LABEL", 10, 5));
    f.entities.back().status = "00010000";
    int leader = f.add(214, "1,3.,1.,0.,0.,0.,10.,10.", 4);
    f.entities.back().status = "00010000";
    f.add(210, std::to_string(note) + ",1," + std::to_string(leader));
    ASSERT_EQ(convert(f, "map:drawing_to_0=0"), 0);
    std::vector<C_geometric*> top = members_of(root());
    ASSERT_EQ(top.size(), 1u);
    std::vector<C_geometric*> parts = leaves_of(*static_cast<C_group*>(top[0]));
    ASSERT_EQ(texts_of(parts).size(), 1u);
    EXPECT_EQ(texts_of(parts)[0]->textData().text, "LABEL\n");
    EXPECT_EQ(of_type<CLINE>(parts, 11).size(), 1u);
}

} // namespace

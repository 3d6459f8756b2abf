// tests/dxf/dxf2drw_newer_kinds_test.cpp - the DXF reader's pieces for the entities of DXF 2000
// and later: MTEXT's formatting codes, the line type of a dash pattern, the B-spline chain and
// the cubic through fit points, and LWPOLYLINE, ELLIPSE, SPLINE, MTEXT and HATCH in a block.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/dxf/dxf_testing.h"
#include "tools/dxf/dxf2drw/config.h"
#include "tools/dxf/dxf2drw/convert_impl.h"
#include "tools/dxf/dxf2drw/curves.h"
#include "tools/dxf/dxf2drw/importer.h"
#include "tools/dxf/dxf2drw/source.h"

using namespace dxf2drw;
using dxf_testing::C_captured;
using dxf_testing::pairs;

namespace {

double distance_to_chain(const C_point& p, const std::vector<C_point>& chain) {
    double best = 1e300;
    for (std::size_t i = 1; i < chain.size(); ++i) {
        C_point d = chain[i] - chain[i - 1];
        double l = d.dot(d);
        double t = l == 0 ? 0 : std::fmax(0.0, std::fmin(1.0, (p - chain[i - 1]).dot(d) / l));
        best = std::fmin(best, (p - (chain[i - 1] + d * t)).length());
    }
    return best;
}

} // namespace

TEST(Dxf2drwMtext, FormattingCodesAndLines) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"plain", "Hallo", {"Hallo"}},
        {"codes with values", "\\A1;{\\fArial|b0|i0;Hallo} \\pi1.5;\\H2.5x;\\W0.8;\\Q15;\\T1.1;\\C1;\\c255;x",
         {"Hallo x"}},
        {"underline and overline", "{\\LUnter\\l}strich \\Oauf\\o", {"Unterstrich auf"}},
        {"line ends", "a\\Pb\\P\\Pc", {"a", "b", "", "c"}},
        {"escaped signs", "\\\\ \\{ \\} a\\~b", {"\\ { } a\xA0" "b"}},  // a fixed space: 0xA0
        {"fraction", "\\S1/2; \\S3^4; \\S5#6;", {"1/2 3/4 5/6"}},
        // The diameter sign U+2300 is Latin-1's own, as the translator gives it.
        {"code points", "\\U+00D6l \\U+00b0 \\U+2300", {"\xD6l \xB0 \xD8"}},
        {"carets", "a^Ib^Jc", {"a b", "c"}},
        // A backslash before anything else stays with it; an unfinished code ends the text.
        {"unknown code", "\\X", {"\\X"}},
        {"unfinished value", "ab\\H2.5", {"ab"}},
    };
    for (const Case& c : cases) EXPECT_EQ(mtext_lines(c.text), c.lines) << c.what;
}

TEST(Dxf2drwLineTypes, DashPatterns) {
    struct Case {
        const char* what;
        std::vector<double> dashes;
        int type;
    } cases[] = {
        {"continuous", {}, 0},
        {"dashed", {0.5, -0.25}, 1},
        {"hidden", {0.25, -0.125}, 1},
        {"dots alone", {0.0, -0.25}, 1},
        {"centre", {1.25, -0.25, 0.25, -0.25}, 2},
        {"dash-dot", {0.5, -0.25, 0.0, -0.25}, 2},
        {"border: two dashes, a dot", {0.5, -0.25, 0.5, -0.25, 0.0, -0.25}, 2},
        {"phantom", {1.25, -0.25, 0.25, -0.25, 0.25, -0.25}, 61},
        {"divide", {0.5, -0.25, 0.0, -0.25, 0.0, -0.25}, 61},
        {"no gap", {1.0}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(line_type_of_pattern(c.dashes), c.type) << c.what;
}

TEST(Dxf2drwCurves, RationalCircleWithinTheTolerance) {
    // A whole circle of radius 10 as nine weighted points of degree 2.
    const double w = std::sqrt(0.5);
    C_nurbs s;
    s.degree = 2;
    s.control = {{10, 0}, {10, 10}, {0, 10}, {-10, 10}, {-10, 0}, {-10, -10}, {0, -10}, {10, -10}, {10, 0}};
    s.weights = {1, w, 1, w, 1, w, 1, w, 1};
    s.knots = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    ASSERT_TRUE(s.isValid());
    for (double tolerance : {0.01, 0.002}) {
        std::vector<C_point> chain = flatten(s, tolerance);
        for (const C_point& p : chain) EXPECT_NEAR(p.length(), 10.0, 1e-9);
        // The chords' sag stays below the tolerance, and not far below (not needlessly fine).
        double sag = 0.0;
        for (std::size_t i = 1; i < chain.size(); ++i) sag = std::fmax(sag, 10.0 - ((chain[i] + chain[i - 1]) * 0.5).length());
        EXPECT_LT(sag, tolerance);
        EXPECT_GT(sag, tolerance / 8);
        EXPECT_NEAR(chain.front().x, 10.0, 1e-12);
        EXPECT_NEAR(chain.back().x, 10.0, 1e-12);
    }
}

TEST(Dxf2drwCurves, BadSplinesAreDrawnThroughTheirPoints) {
    struct Case {
        const char* what;
        std::vector<double> knots;
        std::vector<double> weights;
        int degree;
    } cases[] = {
        {"too few knots", {0, 0, 0, 1, 1}, {}, 2},
        {"falling knots", {0, 0, 0, 1, 0.5, 1, 1, 1}, {}, 2},
        {"a zero weight", {0, 0, 0, 0.5, 1, 1, 1}, {1, 0, 1, 1}, 2},
        {"degree beyond reason", {0, 0, 0, 0.5, 1, 1, 1}, {}, 99},
        {"no parameter range", {1, 1, 1, 1, 1, 1, 1}, {}, 2},
    };
    for (const Case& c : cases) {
        C_nurbs s;
        s.degree = c.degree;
        s.knots = c.knots;
        s.weights = c.weights;
        s.control = {{0, 0}, {1, 1}, {2, 0}, {3, 1}};
        EXPECT_FALSE(s.isValid()) << c.what;
        EXPECT_EQ(flatten(s, 0.01).size(), 4u) << c.what;
    }
}

TEST(Dxf2drwCurves, WildNumbersEndSoon) {
    // Points at the end of the doubles: the distances overflow; the chain stays short.
    C_nurbs s;
    s.degree = 3;
    s.control = {{0, 0}, {1e308, -1e308}, {-1e308, 1e308}, {1e308, 1e308}};
    s.knots = {0, 0, 0, 0, 1, 1, 1, 1};
    ASSERT_TRUE(s.isValid());
    EXPECT_LE(flatten(s, 0.002).size(), 200100u);   // the budget, one point more a piece
    s.control = {{0, 0}, {1e9, -1e9}, {-1e9, 1e9}, {1e9, 1e9}};
    EXPECT_LE(flatten(s, 0.002).size(), 200100u);   // the budget, one point more a piece
}

TEST(Dxf2drwCurves, InterpolationPassesThroughTheFitPoints) {
    std::vector<C_point> fit = {{0, 0}, {10, 10}, {20, 0}, {30, 5}, {45, -5}};
    for (bool tangents : {false, true}) {
        C_nurbs s = interpolate(fit, tangents, C_point(0, 1), tangents, C_point(1, -1));
        ASSERT_TRUE(s.isValid());
        EXPECT_EQ(s.control.size(), fit.size() + 2);
        std::vector<C_point> chain = flatten(s, 0.002);
        for (const C_point& p : fit) EXPECT_LT(distance_to_chain(p, chain), 1e-9) << tangents;
        if (tangents) {
            // The curve leaves along the start tangent.
            C_point d = s.at(1e-6) - s.at(0);
            EXPECT_NEAR(d.x / d.length(), 0.0, 1e-4);
        }
    }
    // Two points without tangents: the straight line.
    std::vector<C_point> two = flatten(interpolate({{0, 0}, {4, 3}}, false, {}, false, {}), 0.01);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NEAR(two[1].x, 4.0, 1e-12);
}

TEST(Dxf2drwNewerKinds, InABlockDefinition) {
    dxf_testing::use_shipped_data();
    auto section = [](const char* name, const std::string& body) {
        return pairs({{0, "SECTION"}, {2, name}}) + body + pairs({{0, "ENDSEC"}});
    };
    std::string body =
        pairs({{0, "LWPOLYLINE"}, {8, "0"}, {90, "3"}, {70, "1"}, {10, "0"}, {20, "0"}, {42, "1"}, {10, "10"},
               {20, "0"}, {10, "10"}, {20, "5"}}) +
        pairs({{0, "ELLIPSE"}, {8, "0"}, {62, "0"}, {10, "1"}, {20, "2"}, {11, "4"}, {21, "0"}, {40, "0.5"},
               {41, "0"}, {42, "3.141592653589793"}}) +
        pairs({{0, "SPLINE"}, {8, "0"}, {70, "8"}, {71, "1"}, {72, "4"}, {73, "2"}, {40, "0"}, {40, "0"}, {40, "1"},
               {40, "1"}, {10, "0"}, {20, "0"}, {10, "3"}, {20, "4"}}) +
        pairs({{0, "MTEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "2"}, {71, "7"}, {1, "a\\Pb"}}) +
        pairs({{0, "HATCH"}, {8, "0"}, {2, "SOLID"}, {70, "1"}, {71, "0"}, {91, "1"}, {92, "2"}, {72, "0"},
               {73, "1"}, {93, "3"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "0"}, {10, "1"}, {20, "1"}, {97, "0"},
               {75, "1"}, {76, "1"}, {98, "0"}});
    std::string block = pairs({{0, "BLOCK"}, {8, "0"}, {2, "B"}, {70, "0"}, {10, "0"}, {20, "0"}}) + body +
                        pairs({{0, "ENDBLK"}, {8, "0"}});
    std::string text = section("HEADER", "") + section("BLOCKS", block) +
                       section("ENTITIES", pairs({{0, "INSERT"}, {8, "0"}, {2, "B"}, {10, "100"}, {20, "0"},
                                                  {41, "2"}, {42, "2"}})) +
                       pairs({{0, "EOF"}});
    C_dxf_source source(text.data(), text.size());
    C_import_config config;
    C_captured out, err;
    C_dxf_importer importer(0, config, source, out.file(), err.file());
    importer.readHeader();
    importer.readTables();
    importer.readBlocks();
    importer.readEntities();
    EXPECT_EQ(importer.leftOut(), "");
    // The insertion's group holds the polyline's group, the ellipse, the spline's group, the text
    // and the hatch's group, all scaled by 2 about (100, 0).
    const C_group& root = importer.drawing().root();
    ASSERT_EQ(root.count(), 1);
    const C_group* insert = root.first()->asGroup();
    ASSERT_NE(insert, nullptr);
    std::vector<int> kinds;
    for_each_member_oldest_first(*insert, [&](C_geometric& e) {
        kinds.push_back(e.getType());
        if (e.getType() == type_ellipse) {
            const C_ellipse_data& d = static_cast<CELLIPSE&>(e).data();
            EXPECT_NEAR(d.cx, 102, 1e-9);
            EXPECT_NEAR(d.a, 8, 1e-9);
            EXPECT_NEAR(d.b, 4, 1e-9);
            EXPECT_NEAR(d.span, pi, 1e-9);
        }
        if (C_group* g = e.asGroup()) kinds.push_back(-g->count());
    });
    EXPECT_EQ(kinds, (std::vector<int>{type_group, -3, type_ellipse, type_group, -1, type_text, type_group, -3}));
}

TEST(Dxf2drwNewerKinds, AHatchWhoseCountsClaimMoreThanItListsIsLeftOutAndNamed) {
    // A boundary path claiming 10^9 edges (group 93) that lists one arrived as a group of one
    // line with exit 0; the path count (91) was caught. Every count of a path, told true and
    // told too high.
    dxf_testing::use_shipped_data();
    using Pairs = std::initializer_list<std::pair<int, const char*>>;
    auto hatch = [](const char* paths, const char* edges, const char* vertices) {
        // Path 1: edges, one line; path 2: a polyline of three vertices.
        const Pairs head{{0, "HATCH"}, {8, "0"}, {2, "SOLID"}, {70, "1"}, {71, "0"}, {91, paths}};
        const Pairs edgePath{{92, "1"}, {93, edges}, {72, "1"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {97, "0"}};
        const Pairs polylinePath{{92, "2"}, {72, "0"}, {73, "1"}, {93, vertices}, {10, "0"}, {20, "0"},
                                 {10, "1"},  {20, "0"}, {10, "1"}, {20, "1"}, {97, "0"}};
        const Pairs tail{{75, "1"}, {76, "1"}, {98, "0"}};
        return pairs(head) + pairs(edgePath) + pairs(polylinePath) + pairs(tail);
    };
    struct Case {
        const char* what;
        const char* paths;
        const char* edges;
        const char* vertices;
        const char* leftOut;
        const char* claim;   // the line on standard error
    } cases[] = {
        {"counts true", "2", "1", "3", "", ""},
        {"paths claimed", "1000000000", "1", "3", "1 HATCH", "(91: 1000000000, 2)"},
        {"edges claimed", "2", "1000000000", "3", "1 HATCH", "(93: 1000000000, 1)"},
        {"two edges claimed", "2", "2", "3", "1 HATCH", "(93: 2, 1)"},
        {"vertices claimed", "2", "1", "1000000000", "1 HATCH", "(93: 1000000000, 3)"},
        {"four vertices claimed", "2", "1", "4", "1 HATCH", "(93: 4, 3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = pairs({{0, "SECTION"}, {2, "ENTITIES"}}) + hatch(c.paths, c.edges, c.vertices) +
                           pairs({{0, "ENDSEC"}, {0, "EOF"}});
        C_dxf_source source(text.data(), text.size());
        C_import_config config;
        C_captured out, err;
        C_dxf_importer importer(0, config, source, out.file(), err.file());
        importer.readEntities();
        EXPECT_EQ(importer.leftOut(), c.leftOut);
        if (*c.claim) {
            EXPECT_NE(err.text().find(c.claim), std::string::npos) << err.text();
            EXPECT_EQ(importer.drawing().root().count(), 0);
        } else {
            // The line of the first path and the three sides of the second.
            ASSERT_EQ(importer.drawing().root().count(), 1);
            const C_group* group = importer.drawing().root().first()->asGroup();
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(group->count(), 4);
        }
    }
}

TEST(Dxf2drwNewerKinds, AnMtextBeyondTheRecordArrivesCutAndSaysSo) {
    dxf_testing::use_shipped_data();
    const std::string chunk(249, 'x');
    for (int chunks : {100, 140}) {
        std::string body = pairs({{0, "SECTION"}, {2, "ENTITIES"}, {0, "MTEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "2"}});
        for (int i = 0; i < chunks; ++i) body += pairs({{3, (chunk + "\\P").c_str()}});
        body += pairs({{1, "Ende"}, {0, "ENDSEC"}, {0, "EOF"}});
        C_dxf_source source(body.data(), body.size());
        C_import_config config;
        C_captured out, err;
        C_dxf_importer importer(0, config, source, out.file(), err.file());
        importer.readEntities();
        ASSERT_EQ(importer.drawing().root().count(), 1);
        const C_text_data& t = static_cast<const CTEXT*>(importer.drawing().root().first())->data();
        if (chunks == 100) {
            // 100 lines of 249 and the last: whole.
            EXPECT_EQ(importer.leftOut(), "");
            EXPECT_EQ(t.lineCount, 101);
            EXPECT_EQ(t.text.size(), 100u * 250 + 5);
        } else {
            EXPECT_EQ(importer.leftOut(), "");
            EXPECT_EQ(importer.cutTexts(), "1 MTEXT");
            EXPECT_EQ(t.text.size(), 32767u);
            EXPECT_EQ(t.text.back(), '\n');
            EXPECT_EQ(t.lineCount, 32767 / 250 + 1);
        }
        EXPECT_EQ(t.longestLine, 249);
    }
}

TEST(Dxf2drwNewerKinds, CodePointsOfText) {
    // A TEXT of a file whose code page lacks a character holds it as \U+XXXX.
    dxf_testing::use_shipped_data();
    std::string body = pairs({{0, "SECTION"}, {2, "ENTITIES"}, {0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"},
                              {40, "2"}, {1, "\\U+00D6l \\U+2300 \\U+00e9t\\U+00E \\X \\U+00D6A"},
                              {0, "ENDSEC"}, {0, "EOF"}});
    C_dxf_source source(body.data(), body.size());
    C_import_config config;
    C_captured out, err;
    C_dxf_importer importer(0, config, source, out.file(), err.file());
    importer.readEntities();
    ASSERT_EQ(importer.drawing().root().count(), 1);
    // Four digits make the character; a fifth is text again.
    EXPECT_EQ(static_cast<const CTEXT*>(importer.drawing().root().first())->data().text,
              "\xD6l \xD8 \xE9t\\U+00E \\X \xD6" "A\n");  // U+2300: the diameter sign
}

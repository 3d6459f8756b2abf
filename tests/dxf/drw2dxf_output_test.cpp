// tests/dxf/drw2dxf_output_test.cpp - the DXF text drw2dxf writes for small drawings built byte
// by byte: HEADER, tables, entity records, block definitions, dimension blocks, part lists, item
// numbers and markers, the record reading and the statistics.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "tests/dxf/drawing_bytes.h"
#include "tests/dxf/dxf_testing.h"
#include "tools/dxf/drw2dxf/converter.h"
#include "tools/dxf/drw2dxf/program.h"

using dxf_testing::C_captured;
using dxf_testing::C_drawing_bytes;
using dxf_testing::message;

namespace {

constexpr double pi = 3.141592653589793;

struct C_result {
    int code = 0;
    std::string dxf, err;

    /// The text between the section's head and its ENDSEC.
    std::string section(const char* name) const {
        std::string head = std::string("  0\nSECTION\n  2\n") + name + "\n";
        std::size_t a = dxf.find(head);
        if (a == std::string::npos) return {};
        a += head.size();
        return dxf.substr(a, dxf.find("  0\nENDSEC\n", a) - a);
    }
    /// The definition of a block, from its name to its ENDBLK.
    std::string block(const std::string& name) const {
        std::string blocks = section("BLOCKS");
        std::size_t a = blocks.find("  2\n" + name + "\n");
        if (a == std::string::npos) return {};
        return blocks.substr(a, blocks.find("ENDBLK", a) - a);
    }
    int count(const std::string& text, const std::string& what) const {
        int n = 0;
        for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
        return n;
    }
};

C_result convert(const C_drawing_bytes& d, const std::string& config = "", char letter = 'e', int mode = 0,
                 std::size_t capacity = SIZE_MAX) {
    dxf_testing::use_shipped_data();
    C_result r;
    C_captured out, err;
    r.code = drw2dxf::convert_drawing_buffer(d.bytes.data(), d.bytes.size(), config, mode, letter, r.dxf, out.file(),
                                             err.file(), capacity);
    r.err = err.text() + out.text();
    return r;
}

// Entity records of a text, read as pairs of lines: each from its code-0 pair with the kind
// (the code line may carry blanks or a tab) up to the next code-0 pair.
std::vector<std::string> records(const std::string& text, const std::string& kind) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    auto code0 = [](const std::string& l) {
        std::size_t a = l.find_first_not_of(" \t");
        return a != std::string::npos && l.substr(a, l.find_last_not_of(" \t") - a + 1) == "0";
    };
    std::vector<std::string> out;
    std::string* current = nullptr;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        if (code0(lines[i])) current = lines[i + 1] == kind ? &out.emplace_back() : nullptr;
        if (current) *current += lines[i] + "\n" + lines[i + 1] + "\n";
    }
    return out;
}

} // namespace

// --- the frame -----------------------------------------------------------------------------------

TEST(Drw2dxfFrame, HeaderSection) {
    struct Case {
        const char* what;
        const char* paper;
        const char* scale;
        const char* expected;
    } cases[] = {
        {"DIN A3 in landscape", "DIN 3", "1:1",
         "  9\n$EXTMAX\n 10\n420.000000\n 20\n297.000000\n  9\n$LIMMAX\n 10\n420.000000\n 20\n297.000000\n"
         "  9\n$DIMLFAC\n 40\n1.000000\n"},
        {"a free format", "FREE 0 0 500 300", "1:1", "$EXTMAX\n 10\n500.000000\n 20\n300.000000\n"},
        {"scale 1:2", "DIN 4", "1:2", "$EXTMAX\n 10\n297.000000\n 20\n210.000000\n"},
    };
    for (const Case& k : cases) {
        C_drawing_bytes d({{1, "A"}}, k.paper, k.scale);
        d.line(0, 0, 1, 1);
        C_result r = convert(d);
        ASSERT_EQ(r.code, 0) << k.what << r.err;
        EXPECT_NE(r.section("HEADER").find(k.expected), std::string::npos) << k.what << "\n" << r.section("HEADER");
        EXPECT_NE(r.section("HEADER").find("$LTSCALE\n 40\n1.1\n"), std::string::npos);
        // The texts are the drawing's Latin-1: readers take them as code page 1252, which they
        // apply by the release that comes first.
        EXPECT_NE(r.section("HEADER").find("  9\n$DWGCODEPAGE\n  3\nANSI_1252\n"), std::string::npos);
        EXPECT_EQ(r.section("HEADER").rfind("  9\n$ACADVER\n  1\nAC1009\n", 0), 0u);
    }
    C_drawing_bytes d({{1, "A"}}, "DIN 4", "1:2");
    EXPECT_NE(convert(d).section("HEADER").find("$DIMLFAC\n 40\n2.000000\n"), std::string::npos);
}

TEST(Drw2dxfFrame, LineTypesInThreeNameSets) {
    // Row n is the drawing's line type n, the last row its type 61, each named and patterned as the
    // drawing draws it.
    C_drawing_bytes d;
    d.line(0, 0, 1, 1);
    C_result e = convert(d, "", 'e');
    std::string ltypes = e.section("TABLES");
    EXPECT_NE(ltypes.find("  0\nLTYPE\n  2\nCONTINUOUS\n 70\n   64\n  3\nSolid line\n 72\n   65\n 73\n     0\n 40\n"
                          "0.000000\n  0\nLTYPE\n"),
              std::string::npos);
    EXPECT_EQ(e.count(ltypes, " 70\n   64\n"), 26);
    EXPECT_EQ(e.count(ltypes, " 72\n   65\n"), 26);
    const struct {
        char option;
        const char* entry;
    } rows[] = {
        {'e', "  2\nDASHDOT\n 70\n   64\n  3\nDash dot ____ . ____ .\n 72\n   65\n 73\n     4\n 40\n9.200000\n"
              " 49\n6.000000\n 49\n-1.500000\n 49\n0.200000\n 49\n-1.500000\n  0\n"},
        {'e', "  2\nDASHDOTDOTDOTLONG\n 70\n   64\n  3\nLong dash three dots ________ . . .\n 72\n   65\n"
              " 73\n     8\n 40\n18.600000\n 49\n12.000000\n"},
        // The drawing's own dash-dot-dot: dash 6, three gaps 1.5, two dots 0.2, one period 10.9.
        {'e', "  2\nDASHDOTDOT\n 70\n   64\n  3\nDash dot dot ____ . . ____ . .\n 72\n   65\n 73\n     6\n"
              " 40\n10.900000\n 49\n6.000000\n 49\n-1.500000\n 49\n0.200000\n 49\n-1.500000\n 49\n0.200000\n"
              " 49\n-1.500000\n  0\n"},
        {'d', "  2\nSTRICHZWEIPUNKT\n 70\n   64\n"},
        {'d', "  2\nGESTRICHELT\n 70\n   64\n  3\nDashed __ __ __ __\n 72\n   65\n 73\n     2\n 40\n7.000000\n"
              " 49\n4.000000\n 49\n-3.000000\n  0\n"},
        {'f', "  2\nTIRETDEUXPTS\n 70\n   64\n"},
        {'f', "  2\nTIRETPT\n 70\n   64\n"},
    };
    for (const auto& r : rows)
        EXPECT_NE(convert(d, "", r.option).section("TABLES").find(r.entry), std::string::npos) << r.entry;
    EXPECT_EQ(ltypes.find("  2\nGESTRICHELT\n"), std::string::npos);   // German names only with "d"
    // A line of each built-in type carries the row that draws it; a type beyond the rows is solid.
    C_drawing_bytes types;
    for (int t : {1, 2, 61, 7, 30}) types.line(0, t, 1, t, 1, t, 1);
    std::vector<std::string> lines = records(convert(types, "", 'e').section("ENTITIES"), "LINE");
    ASSERT_EQ(lines.size(), 5u);
    const char* names[] = {"DASHED", "DASHDOT", "DASHDOTDOT", "DASHDOTDOTDOTLONG", "CONTINUOUS"};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_NE(lines[i].find(std::string("  6\n") + names[i] + "\n"), std::string::npos) << lines[i];
}

TEST(Drw2dxfFrame, LineTypePatternLengthIsTheSumOfItsElements) {
    // Every row: the pattern length (40) is the sum of its element lengths (49) taken without
    // their sign, as readers that take the total as the period require.
    C_drawing_bytes d;
    d.line(0, 0, 1, 1);
    std::vector<std::string> ltypes = records(convert(d, "", 'e').section("TABLES"), "LTYPE");
    ASSERT_EQ(ltypes.size(), static_cast<std::size_t>(drw2dxf::line_type_row_count));
    for (const std::string& entry : ltypes) {
        double total = -1.0, sum = 0.0;
        int elements = 0, declared = -1;
        std::istringstream in(entry);
        std::string code, value;
        while (std::getline(in, code) && std::getline(in, value)) {
            const int c = std::stoi(code);
            if (c == 40) total = std::stod(value);
            if (c == 73) declared = std::stoi(value);
            if (c == 49) sum += std::fabs(std::stod(value)), ++elements;
        }
        EXPECT_EQ(elements, declared) << entry;
        EXPECT_NEAR(total, sum, 1e-6) << entry;
    }
}

TEST(Drw2dxfFrame, LayerTable) {
    // Layer "0", the layers of displayed elements (each once, with the first element's values),
    // the configured layers.
    C_drawing_bytes d({{1, "Teil 1/2"}, {2, "Zwei"}});
    d.line(0, 0, 1, 1, 3, 1, 1);
    d.line(0, 0, 2, 2, 4, 0, 1);
    d.line(0, 0, 3, 3, 5, 0, 4);
    d.line(0, 0, 4, 4, 6, 0, 2, 11, 0x03);   // hidden: its layer is not listed
    C_result r = convert(d, "layer:dimension=MASSE\nlayer:helpgeo=Teil_1_2\n");
    ASSERT_EQ(r.code, 0) << r.err;
    std::string tables = r.section("TABLES");
    std::size_t layer = tables.find("  0\nTABLE\n  2\nLAYER\n");
    ASSERT_NE(layer, std::string::npos);
    std::string table = tables.substr(layer, tables.find("ENDTAB", layer) - layer);
    EXPECT_EQ(table, "  0\nTABLE\n  2\nLAYER\n 70\n     4\n"
                     "  0\nLAYER\n  2\n0\n 70\n     0\n 62\n     7\n  6\nCONTINUOUS\n"
                     "  0\nLAYER\n  2\nTEIL_1_2\n 70\n     0\n 62\n     3\n  6\nDASHED\n"
                     "  0\nLAYER\n  2\n4\n 70\n     0\n 62\n     5\n  6\nCONTINUOUS\n"
                     "  0\nLAYER\n  2\nMASSE\n 70\n     0\n 62\n     7\n  6\nCONTINUOUS\n  0\n");
    EXPECT_NE(r.section("ENTITIES").find("  8\nTEIL_1_2\n"), std::string::npos);
    // Without a displayed element the table holds layer "0".
    C_drawing_bytes none;
    none.line(0, 0, 1, 1, 1, 0, 1, 11, 0x03);
    std::string t = convert(none).section("TABLES");
    EXPECT_NE(t.find("  2\nLAYER\n 70\n     1\n  0\nLAYER\n  2\n0\n 70\n     0\n 62\n     7\n"), std::string::npos);
}

TEST(Drw2dxfFrame, LayersLeaveWithNameColourLineTypeAndState) {
    // Each row: a drawing layer with one line on it, and the LAYER entry it gives. A name keeps
    // what R12 allows (upper-cased); a layer that is not shown has its colour negative.
    struct Case {
        const char* what;
        const char* name;   // Latin-1, as the drawing stores it
        std::uint8_t state;
        int colour, lineType;
        const char* entry;
    } cases[] = {
        {"blanks and lower case", "Tisch 1 oben", 0x06, 3, 7, "TISCH_1_OBEN\n 70\n     0\n 62\n     3\n  6\nDASHDOTDOTDOTLONG\n"},
        {"an umlaut and a sharp s, one byte each", "Ma\xdf \xd6l", 0x05, 4, 1,
         "MA___L\n 70\n     0\n 62\n     4\n  6\nDASHED\n"},
        {"the signs R12 allows stay", "a-b_c$d", 0x06, 5, 0, "A-B_C$D\n 70\n     0\n 62\n     5\n  6\nCONTINUOUS\n"},
        {"hidden: a negative colour", "Verdeckt", 0x04, 2, 61, "VERDECKT\n 70\n     0\n 62\n    -2\n  6\nDASHDOTDOT\n"},
        {"shown while every layer is shown", "Alle", 0x0C, 6, 0, "ALLE\n 70\n     0\n 62\n     6\n  6\nCONTINUOUS\n"},
        {"colour 0, which a layer cannot have: 7", "Null", 0x06, 0, 0, "NULL\n 70\n     0\n 62\n     7\n  6\n"},
        {"colour 0 on a hidden layer", "NullAus", 0x04, 0, 0, "NULLAUS\n 70\n     0\n 62\n    -7\n  6\n"},
        {"blanks at the end go, 31 characters stay", "abcdefghijklmnopqrstuvwxyz0123456789   ", 0x06, 1, 0,
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234\n 70\n"},
        {"an unnamed layer by its number", "", 0x04, 1, 0, "7\n 70\n     0\n 62\n    -1\n"},
    };
    for (const Case& k : cases) {
        C_drawing_bytes d({{7, k.name, k.state}});
        d.line(0, 0, 1, 1, k.colour, k.lineType, 7);
        C_result r = convert(d);
        ASSERT_EQ(r.code, 0) << k.what << r.err;
        std::string name = std::string(k.entry).substr(0, std::string(k.entry).find('\n'));
        EXPECT_NE(r.section("TABLES").find(std::string("  0\nLAYER\n  2\n") + k.entry), std::string::npos)
            << k.what << "\n" << r.section("TABLES");
        EXPECT_NE(r.section("ENTITIES").find("  8\n" + name + "\n"), std::string::npos) << k.what;
    }
    // Layers the configuration names are DXF names too, in the entities and in the table.
    C_drawing_bytes d({{1, "A"}});
    d.line(0, 0, 1, 1, 1, 0, 1, 24);
    C_result r = convert(d, "layer:consline=\"hilfs linien\"\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.section("ENTITIES").find("  8\nHILFS_LINIEN\n"), std::string::npos) << r.section("ENTITIES");
    EXPECT_NE(r.section("TABLES").find("  2\nHILFS_LINIEN\n"), std::string::npos);
}

TEST(Drw2dxfFrame, WriteFailuresAndExitCodes) {
    C_drawing_bytes d;
    for (int i = 0; i < 2000; ++i) d.line(i, 0, i, 1);
    struct Case {
        const char* what;
        std::size_t capacity;
        const char* section;
    } cases[] = {
        {"the HEADER does not fit", 100, " HEADER"},
        {"the TABLES do not fit", 500, " TABLES"},
    };
    for (const Case& k : cases) {
        C_result r = convert(d, "", 'e', 0, k.capacity);
        EXPECT_EQ(r.code, 20) << k.what;
        EXPECT_NE(r.err.find(message(139) + k.section), std::string::npos) << k.what << r.err;
    }
    C_result cut = convert(d, "", 'e', 0, 20000);
    EXPECT_EQ(cut.code, 20);
    EXPECT_NE(cut.err.find(message(139) + " ENTITIES"), std::string::npos) << "a failed write is named: " << cut.err;
    // Not a drawing; a configuration line without its line end.
    C_drawing_bytes text;
    text.bytes = "kein Zeichnungskopf\n";
    C_result no = convert(text);
    EXPECT_EQ(no.code, 1);
    EXPECT_NE(no.err.find(message(131)), std::string::npos);
    EXPECT_EQ(convert(d, "map:line=1").code, 6);
}

// --- entity records ------------------------------------------------------------------------------

TEST(Drw2dxfEntities, ArcsAndCircles) {
    struct Case {
        const char* what;
        double start, span;
        const char* expected;
    } cases[] = {
        {"a quarter counterclockwise", 0, pi / 2, "  0\nARC\n  8\nA\n  6\nCONTINUOUS\n 62\n1\n 10\n10.000000\n 20\n"
                                                  "20.000000\n 40\n5.000000\n 50\n0.000000\n 51\n90.000000\n"},
        {"a quarter clockwise: the ends exchanged", 0, -pi / 2, " 50\n270.000000\n 51\n0.000000\n"},
        {"a span of more than a full turn", 1, 7.0, "  0\nCIRCLE\n  8\nA\n  6\nCONTINUOUS\n 62\n1\n 10\n10.000000\n"
                                                   " 20\n20.000000\n 40\n5.000000\n"},
    };
    for (const Case& k : cases) {
        C_drawing_bytes d;
        d.arc(10, 20, 5, k.start, k.span);
        C_result r = convert(d);
        EXPECT_NE(r.section("ENTITIES").find(k.expected), std::string::npos) << k.what << "\n" << r.section("ENTITIES");
    }
}

TEST(Drw2dxfEntities, AxisCircles) {
    C_drawing_bytes d;
    d.arc(0, 0, 10, 0, 7.0, 16, pi / 4);
    // With group blocks: an INSERT of NARC, turned; NARC once, with the by-block line type.
    C_result r = convert(d, "", 'd');
    EXPECT_NE(r.section("ENTITIES").find("  2\nNARC\n  6\nAUSGEZOGEN\n 62\n1\n 10\n0.000000\n 20\n0.000000\n 41\n"
                                         "10.000000\n 42\n10.000000\n 50\n45.000000\n"),
              std::string::npos)
        << r.section("ENTITIES");
    EXPECT_NE(r.block("NARC").find("  6\nBYBLOCK\n 62\n0\n"), std::string::npos);
    // Without: the circle and its cross, 2.3 radii long, on line type 2 and colour 1.
    C_result flat = convert(d, "map:geogrpstruct=0\n");
    std::vector<std::string> lines = records(flat.section("ENTITIES"), "LINE");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("  6\nDASHDOT\n 62\n1\n 10\n11.500000\n 20\n0.000000\n 11\n-11.500000\n"), std::string::npos);
    EXPECT_NE(lines[1].find(" 10\n0.000000\n 20\n11.500000\n 11\n0.000000\n 21\n-11.500000\n"), std::string::npos);
    EXPECT_EQ(records(flat.section("ENTITIES"), "CIRCLE").size(), 1u);
    EXPECT_TRUE(flat.block("NARC").empty());
}

TEST(Drw2dxfEntities, TextLines) {
    C_drawing_bytes d;
    d.textElement(0, 0, "ab\ncd", 2.5f, 2, 10, 0, 0.5f);
    d.textElement(0, 50, "abc", 2.5f, 1, 8, 1);
    d.textElement(0, 80, "\nxy", 2.0f, 2, 2, 2);
    C_result r = convert(d, "font:std=STANDARD\n");
    std::vector<std::string> texts = records(r.section("ENTITIES"), "TEXT");
    ASSERT_EQ(texts.size(), 4u);
    // Line k at (n - k) x pitch + height x line spacing from the reference point. The blanks
    // before a line place it in its field; none follow it, which a reader would keep as text.
    EXPECT_NE(texts[0].find(" 20\n5.000000\n 40\n2.500000\n  1\nab\n  7\nSTANDARD\n 72\n     0\n"),
              std::string::npos)
        << texts[0];
    EXPECT_NE(texts[1].find(" 20\n1.250000\n 40\n2.500000\n  1\ncd\n 72\n     0\n 41\n0.800000\n 50\n"
                            "0.000000\n 51\n0.0\n  7\nSTANDARD\n"),
              std::string::npos)
        << texts[1];
    EXPECT_NE(texts[2].find("  1\n  abc\n"), std::string::npos);
    // A text that begins with a line end has one line less to place.
    EXPECT_NE(texts[3].find(" 20\n82.000000\n 40\n2.000000\n  1\nxy\n"), std::string::npos) << texts[3];
    EXPECT_EQ(texts[0].find("  6\n"), std::string::npos);   // texts carry no line type
}

// The drawing's sign codes 0x1D, 0x1E and 0x1F are the diameter, degree and plus-minus signs in
// every font: they leave as DXF's %%c, %%d and %%p, at top level and inside a group, never as
// the raw bytes. The dimension font's "}", "|" and "~" do so in that font only; Latin-1's own
// signs and umlauts stay as they are.
TEST(Drw2dxfEntities, SignCodesBecomeControlCodes) {
    const struct {
        const char* font;
        const char* text;
        const char* written;
    } cases[] = {
        {"std", "\x1D" "20 30\x1E \x1F" "0.1", "%%c20 30%%d %%p0.1"},
        {"DIN1", "\x1E\x1F\x1D", "%%d%%p%%c"},
        {"mass", "\x1D" "5 }6 |7 ~8", "%%c5 %%c6 %%d7 %%p8"},
        {"std", "}6 |7 ~8", "}6 |7 ~8"},
        {"std", "\xD8" "20 \xB0 \xB1 Ma\xDF" "e \xD6l", "\xD8" "20 \xB0 \xB1 Ma\xDF" "e \xD6l"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        C_drawing_bytes d;
        d.head(14, 0x0B).attrs().textRecord(0, 0, c.text, 2.5f, 1, 0, 0, 1.0f, 0, c.font);
        d.group();
        d.head(14, 0x0B).attrs().textRecord(0, 10, c.text, 2.5f, 1, 0, 0, 1.0f, 0, c.font);
        d.end();
        C_result r = convert(d);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.section("ENTITIES").find(std::string("  1\n") + c.written + "\n"), std::string::npos)
            << r.section("ENTITIES");
        EXPECT_NE(r.block("H0001").find(std::string("  1\n") + c.written + "\n"), std::string::npos)
            << r.block("H0001");
        for (char raw : {'\x1D', '\x1E', '\x1F'}) EXPECT_EQ(r.dxf.find(raw), std::string::npos);
    }
}

TEST(Drw2dxfEntities, Splines) {
    struct Case {
        const char* what;
        std::string config;
        std::initializer_list<std::pair<double, double>> points;
        std::size_t least, most;
    } cases[] = {
        {"a straight segment: its ends only", "", {{0, 0}, {10, 0}, {10, 0}, {10, 0}}, 2, 2},
        {"a strongly curved segment", "approx:spline=1.0\n", {{0, 0}, {0, 30}, {0, -30}, {10, 0}}, 4, 64},
        {"a tolerance of 0 is bounded", "approx:spline=0\n", {{0, 0}, {0, 30}, {0, -30}, {10, 0}}, 64, 4097},
        {"two segments share their joint", "", {{0, 0}, {10, 0}, {10, 0}, {10, 0}, {10, 0}, {10, 0}, {20, 0}}, 3, 3},
    };
    for (const Case& k : cases) {
        C_drawing_bytes d;
        d.spline(k.points);
        C_result r = convert(d, k.config);
        std::string e = r.section("ENTITIES");
        ASSERT_NE(e.find("  0\nPOLYLINE\n  8\nA\n  6\nCONTINUOUS\n 62\n1\n 66\n1\n 70\n0\n"), std::string::npos) << k.what;
        std::size_t n = records(e, "VERTEX").size();
        EXPECT_GE(n, k.least) << k.what;
        EXPECT_LE(n, k.most) << k.what;
        EXPECT_NE(e.find("  0\nSEQEND\n"), std::string::npos) << k.what;
    }
}

TEST(Drw2dxfEntities, EllipsesAsShapeBlocks) {
    C_drawing_bytes d;
    d.ellipse(0, 0, 4, 2, pi / 6, 0, 2 * pi);
    d.ellipse(10, 0, 4, 2, 0, 0.5, 1.0);
    d.ellipse(20, 0, 4, 2, 0, 0.5, -1.0);
    d.ellipse(30, 0, 4, 2, 0, 0, 2 * pi, 17);
    C_result r = convert(d);
    std::string e = r.section("ENTITIES");
    EXPECT_NE(e.find("  2\nNELLIPSE\n  6\nCONTINUOUS\n 62\n1\n 10\n0.000000\n 20\n0.000000\n 41\n4.000000\n 42\n"
                     "2.000000\n 50\n30.000000\n"),
              std::string::npos);
    EXPECT_NE(e.find("  2\nELLIPSE0\n"), std::string::npos);
    EXPECT_NE(e.find("  2\nELLIPSE1\n"), std::string::npos);
    EXPECT_NE(e.find("  2\nSELLIPSE\n"), std::string::npos);
    EXPECT_NE(r.block("ELLIPSE0").find(" 50\n28.647890\n 51\n85.943669\n"), std::string::npos) << r.block("ELLIPSE0");
    // A section drawn clockwise becomes the same arc counterclockwise.
    EXPECT_NE(r.block("ELLIPSE1").find(" 50\n-28.647890\n 51\n28.647890\n"), std::string::npos) << r.block("ELLIPSE1");
    EXPECT_EQ(r.count(r.section("BLOCKS"), "BLOCK\n  8\n0\n  2\nNELLIPSE\n"), 1);
}

TEST(Drw2dxfEntities, ValueTextMarkers) {
    struct Case {
        const char* what;
        std::string config;
        std::uint8_t state;
        int inserts, attribs;
    } cases[] = {
        {"three lines", "", 0x0B, 1, 3},
        {"switched off", "map:memarker=0\n", 0x0B, 0, 0},
        {"hidden", "", 0x03, 0, 0},
    };
    for (const Case& k : cases) {
        C_drawing_bytes d;
        d.valueText(100, 50, "a\nb\nc", 3, 1, k.state);
        C_result r = convert(d, k.config);
        std::string e = r.section("ENTITIES");
        std::vector<std::string> inserts = records(e, "INSERT");
        ASSERT_EQ(static_cast<int>(inserts.size()), k.inserts) << k.what;
        EXPECT_EQ(static_cast<int>(records(e, "ATTRIB").size()), k.attribs) << k.what;
        if (k.inserts) {
            EXPECT_NE(inserts[0].find(" 66\n1\n  2\nN_memarker\n"), std::string::npos);
            EXPECT_EQ(records(e, "SEQEND").size(), 1u);
            std::vector<std::string> attribs = records(e, "ATTRIB");
            EXPECT_NE(attribs[0].find(" 10\n105.000000\n 20\n67.500000\n"), std::string::npos) << attribs[0];
            EXPECT_NE(attribs[1].find("  2\nNe_marker\n 70\n     8\n"), std::string::npos);
        }
        // The marker block is made at the first marker, whatever its state and switch.
        std::string block = r.block("N_memarker");
        EXPECT_EQ(r.count(block, "   0\nLINE\n"), 3) << k.what;
        EXPECT_EQ(r.count(block, "   0\nCIRCLE\n"), 1) << k.what;
    }
    C_drawing_bytes none;
    none.line(0, 0, 1, 1);
    EXPECT_TRUE(convert(none).block("N_memarker").empty());
}

// --- blocks --------------------------------------------------------------------------------------

TEST(Drw2dxfBlocks, GroupsAndHatchGroups) {
    // Two top-level groups, a hatch group inside the first, a nested group, a later top-level
    // hatch group.
    C_drawing_bytes d;
    d.group();
    d.line(0, 0, 1, 0);
    d.group("N_hatch");
    d.line(0, 1, 1, 1);
    d.end();
    d.group();
    d.line(0, 2, 1, 2);
    d.end();
    d.end();
    d.group();
    d.line(5, 5, 6, 6);
    d.end();
    d.group("N_hatch");
    d.line(9, 9, 8, 8);
    d.end();
    d.line(7, 7, 7, 8);
    C_result r = convert(d);
    ASSERT_EQ(r.code, 0) << r.err;
    std::string e = r.section("ENTITIES");
    std::vector<std::string> inserts = records(e, "INSERT");
    ASSERT_EQ(inserts.size(), 3u) << e;
    EXPECT_NE(inserts[0].find("  2\nH0001\n 10\n0.0\n 20\n0.0\n 50\n0.0\n"), std::string::npos);
    EXPECT_NE(inserts[1].find("  2\nH0002\n"), std::string::npos);
    EXPECT_NE(inserts[2].find("  2\n*X2\n"), std::string::npos);
    EXPECT_EQ(records(e, "LINE").size(), 1u);
    std::string blocks = r.section("BLOCKS");
    // The inner blocks come first; the outer holds their INSERTs on layer 0.
    EXPECT_LT(blocks.find("  2\n*X1\n 70\n    65\n"), blocks.find("  2\nH0001\n"));
    EXPECT_LT(blocks.find("  2\nU0000\n 70\n     0\n"), blocks.find("  2\nH0001\n"));
    std::string h1 = r.block("H0001");
    EXPECT_NE(h1.find("  0\nINSERT\n  8\n0\n  2\n*X1\n 10\n0.0\n 20\n0.0\n 50\n0.0\n"), std::string::npos);
    EXPECT_NE(h1.find("  2\nU0000\n"), std::string::npos);
    EXPECT_NE(r.block("*X1").find("   0\nLINE\n   8\n0\n"), std::string::npos);   // hatch lines on layer 0
    // With the hatch switch off the block is still written, but not inserted.
    C_result off = convert(d, "map:hatch=0\n");
    EXPECT_NE(off.block("*X1").find(" 70\n    65\n"), std::string::npos);
    EXPECT_EQ(off.block("H0001").find("*X1"), std::string::npos);
    EXPECT_EQ(records(off.section("ENTITIES"), "INSERT").size(), 2u);
    // A group switch of 2 is no 1: no group INSERT.
    EXPECT_EQ(records(convert(d, "map:group=2\n").section("ENTITIES"), "INSERT").size(), 1u);
}

TEST(Drw2dxfBlocks, NamedGroupsBecomeBlocksOfTheirNames) {
    // Top-level groups: named, named alike, named like a numbered block, unnamed, the drawing
    // program's dimension group; inside the first a named and an unnamed group.
    C_drawing_bytes d;
    d.group("Welle links");
    d.line(0, 0, 1, 0);
    d.group("innen \xe4");
    d.line(0, 1, 1, 1);
    d.end();
    d.group();
    d.line(0, 2, 1, 2);
    d.end();
    d.end();
    d.group("Welle links");
    d.line(0, 3, 1, 3);
    d.end();
    d.group("h0001");
    d.line(0, 4, 1, 4);
    d.end();
    d.group();
    d.line(0, 5, 1, 5);
    d.end();
    d.group("Axe");
    d.line(0, 6, 1, 6);
    d.end();
    d.group("N_dim");
    d.line(0, 7, 1, 7);
    d.end();
    struct Case {
        const char* what;
        const char* config;
        std::vector<std::string> inserts;   // the blocks the ENTITIES insert, in order
        std::vector<std::string> inner;     // the blocks the first one inserts
    } cases[] = {
        {"by their names", "",
         {"WELLE_LINKS", "WELLE_LINKS_2", "H0001_2", "H0004", "AXE", "H0006"}, {"INNEN__", "U0001"}},
        {"numbered with groupname 0", "map:groupname=0\n",
         {"H0001", "H0002", "H0003", "H0004", "H0005", "H0006"}, {"U0000", "U0001"}},
    };
    for (const Case& k : cases) {
        C_result r = convert(d, k.config);
        ASSERT_EQ(r.code, 0) << k.what << r.err;
        std::vector<std::string> inserts;
        for (const std::string& i : records(r.section("ENTITIES"), "INSERT"))
            inserts.push_back(i.substr(i.find("  2\n") + 4, i.find("\n 10\n") - i.find("  2\n") - 4));
        EXPECT_EQ(inserts, k.inserts) << k.what;
        for (const std::string& name : k.inserts) EXPECT_FALSE(r.block(name).empty()) << k.what << " " << name;
        std::string first = r.block(k.inserts[0]);
        for (const std::string& name : k.inner) {
            EXPECT_NE(first.find("  0\nINSERT\n  8\n0\n  2\n" + name + "\n"), std::string::npos) << k.what << " " << name;
            EXPECT_NE(r.block(name).find("   0\nLINE\n"), std::string::npos) << k.what << " " << name;
        }
    }
    // A named block whose name has an X second is no anonymous block.
    EXPECT_NE(convert(d).block("AXE").find("  2\nAXE\n 70\n     0\n"), std::string::npos);
}

// A group's INSERT lies on the layer of the group's first displayed element (as the drawing's
// text export gives a group's layer), named or not, also when that element lies in an inner group;
// a group of nothing displayed stays on layer 0.
TEST(Drw2dxfBlocks, GroupInsertsLieOnTheLayerOfTheirFirstElement) {
    C_drawing_bytes d({{1, "A"}, {3, "Kontur"}, {4, "Mitte"}});
    d.group();
    d.line(0, 0, 1, 0, 1, 0, 3);
    d.line(0, 1, 1, 1, 1, 0, 4);
    d.end();
    d.group("Welle");
    d.line(0, 2, 1, 2, 1, 0, 4);
    d.end();
    d.group();
    d.group();
    d.line(0, 3, 1, 3, 1, 0, 3);
    d.end();
    d.end();
    d.group();
    d.line(0, 4, 1, 4, 1, 0, 4, 11, 0x03);   // not displayed
    d.end();
    C_result r = convert(d);
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::string> inserts = records(r.section("ENTITIES"), "INSERT");
    ASSERT_EQ(inserts.size(), 4u);
    EXPECT_NE(inserts[0].find("  8\nKONTUR\n  2\nH0001\n"), std::string::npos) << inserts[0];
    EXPECT_NE(inserts[1].find("  8\nMITTE\n  2\nWELLE\n"), std::string::npos) << inserts[1];
    EXPECT_NE(inserts[2].find("  8\nKONTUR\n  2\nH0003\n"), std::string::npos) << inserts[2];
    EXPECT_NE(inserts[3].find("  8\n0\n  2\nH0004\n"), std::string::npos) << inserts[3];
}

TEST(Drw2dxfBlocks, GroupsWithoutBlocks) {
    C_drawing_bytes d;
    d.group();
    d.line(0, 0, 1, 0);
    d.line(0, 1, 1, 1);
    d.line(0, 2, 1, 2);
    d.end();
    d.group("N_shatch");
    d.line(5, 5, 6, 6);
    d.group();   // a group inside the left-out one is left out too
    d.line(5, 6, 6, 7);
    d.end();
    d.line(5, 7, 6, 8);
    d.end();
    d.line(9, 9, 8, 8);
    C_result r = convert(d, "map:geogrpstruct=0\nmap:shatch=0\n");
    ASSERT_EQ(r.code, 0) << r.err;
    std::string e = r.section("ENTITIES");
    EXPECT_TRUE(records(e, "INSERT").empty());
    std::vector<std::string> lines = records(e, "LINE");
    ASSERT_EQ(lines.size(), 4u) << e;
    EXPECT_NE(lines[3].find(" 10\n9.000000\n"), std::string::npos);
    EXPECT_EQ(r.section("BLOCKS").find("H0001"), std::string::npos);
}

TEST(Drw2dxfBlocks, NestingLimit) {
    for (int levels : {50, 51}) {
        C_drawing_bytes d;
        for (int i = 0; i < levels; ++i) d.group();
        d.line(0, 0, 1, 1);
        for (int i = 0; i < levels; ++i) d.end();
        C_result r = convert(d);
        if (levels == 50) {
            EXPECT_EQ(r.code, 0) << r.err;
        } else {
            EXPECT_EQ(r.code, 20);
            EXPECT_NE(r.err.find(message(140) + " 50"), std::string::npos);
        }
    }
}

TEST(Drw2dxfBlocks, ShapesTextsAndLayersInsideGroups) {
    C_drawing_bytes d({{1, "A"}, {2, "B"}});
    d.group();
    d.ellipse(0, 0, 4, 2, 0, 0, 2 * pi);
    d.ellipse(0, 0, 4, 2, 0, 0, 2 * pi);
    d.ellipse(0, 0, 4, 2, 0, 0.1, 1);
    d.ellipse(0, 0, 4, 2, 0, 0.2, 1);
    d.head(14, 0x0B).attrs().textRecord(0, 0, "a|b\nc}\nd~", 2.0f, 3, 10, 2, 1.0f, 0, "mass");
    d.textElement(0, 30, "e|f{g}~", 2.0f, 1, 10, 0);
    d.line(0, 0, 5, 5, 1, 0, 2, 24, 0x1B);   // an auxiliary construction line
    d.arc(0, 0, 3, 0, -pi / 2);
    d.end();
    d.ellipse(0, 0, 4, 2, 0, 0.1, 1);
    C_result r = convert(d, "layer:helpgeo=HILFE\n");
    ASSERT_EQ(r.code, 0) << r.err;
    std::string h = r.block("H0001");
    EXPECT_EQ(r.count(h, "0\nINSERT\n  8\nA\n  2\nNELLIPSE\n"), 2) << h;
    EXPECT_NE(h.find("  2\nBELLIPSE1\n"), std::string::npos);
    EXPECT_NE(h.find("  2\nBELLIPSE2\n"), std::string::npos);
    EXPECT_NE(r.section("ENTITIES").find("  2\nELLIPSE0\n"), std::string::npos);
    EXPECT_EQ(r.count(r.section("BLOCKS"), "BLOCK\n  8\n0\n  2\nNELLIPSE\n"), 1);
    // Right-justified lines, the first two pitches and a base from the reference point; the
    // signs of the dimension font as the control codes %%d, %%c and %%p; in another font the
    // same characters stay.
    EXPECT_NE(h.find("  1\n       a%%db\n"), std::string::npos) << h;
    EXPECT_NE(h.find("  1\ne|f{g}~"), std::string::npos) << h;
    EXPECT_NE(h.find(" 20\n10.000000\n 40\n2.000000\n  1\n       a"), std::string::npos) << h;
    EXPECT_NE(h.find("  1\n        c%%c\n"), std::string::npos);
    EXPECT_NE(h.find("  1\n        d%%p\n"), std::string::npos);
    EXPECT_NE(h.find("   0\nLINE\n   8\nHILFE\n"), std::string::npos);
    EXPECT_NE(h.find("   0\nARC\n   8\nA\n  6\nCONTINUOUS\n 62\n1\n 10\n0.000000\n 20\n0.000000\n 40\n3.000000\n 50\n"
                     "270.000000\n 51\n0.000000\n"),
              std::string::npos)
        << h;
    // The layer the configuration names is defined.
    EXPECT_NE(r.section("TABLES").find("  2\nHILFE\n"), std::string::npos);
}

// --- dimensions ----------------------------------------------------------------------------------

TEST(Drw2dxfDimensions, HorizontalDimension) {
    C_drawing_bytes d;
    C_drawing_bytes::C_dimension dim;
    dim.arrows = 0;   // open arrowheads, 15 degrees
    d.dimension(dim);
    C_result r = convert(d);
    ASSERT_EQ(r.code, 0) << r.err;
    std::string b = r.block("*D1");
    ASSERT_FALSE(b.empty()) << r.section("BLOCKS");
    EXPECT_NE(b.find(" 70\n    65\n"), std::string::npos);
    std::vector<std::string> lines;
    for (std::size_t p = b.find("   0\nLINE\n"); p != std::string::npos; p = b.find("   0\nLINE\n", p + 1))
        lines.push_back(b.substr(p, b.find("   0\n", p + 5) - p));
    ASSERT_EQ(lines.size(), 7u);   // two extension lines, the dimension line, two arrows of two lines
    EXPECT_NE(lines[0].find(" 10\n0.000000\n 20\n0.000000\n 11\n0.000000\n 21\n11.500000\n"), std::string::npos);
    EXPECT_NE(lines[1].find(" 10\n100.000000\n 20\n0.000000\n 11\n100.000000\n 21\n11.500000\n"), std::string::npos);
    EXPECT_NE(lines[2].find(" 10\n0.000000\n 20\n10.000000\n 11\n100.000000\n 21\n10.000000\n"), std::string::npos);
    // The first arrow points left from (0, 10), the second right from (100, 10).
    EXPECT_NE(lines[3].find(" 10\n0.000000\n 20\n10.000000\n 11\n3.622222\n 21\n9.029429\n"), std::string::npos)
        << lines[3];
    EXPECT_NE(lines[5].find(" 10\n100.000000\n 20\n10.000000\n 11\n96.377778\n 21\n10.970571\n"), std::string::npos)
        << lines[5];
    // The text centred on (50, 10 + h / 4 + text distance).
    double length = 1.2 * 3 * 3.5 * 0.7;
    char expected[128];
    std::snprintf(expected, sizeof expected, " 10\n%lf\n 20\n%lf\n", 50 - length / 2, 10 + 3.5 / 4 + 1);
    EXPECT_NE(b.find(expected), std::string::npos) << b;
    EXPECT_NE(b.find("  1\n100\n"), std::string::npos);
    // The entity that names the block.
    EXPECT_NE(r.section("ENTITIES").find("  0\nDIMENSION\n  8\nA\n  2\n*D1\n  6\nCONTINUOUS\n 62\n1\n 10\n100.000000\n"
                                         " 20\n10.000000\n 11\n50.000000\n 21\n10.000000\n 70\n    0\n  1\n<>\n 13\n"
                                         "0.000000\n 23\n0.000000\n 14\n100.000000\n 24\n0.000000\n"),
              std::string::npos)
        << r.section("ENTITIES");
}

// The DIMENSION entity's text point (11) stands between the dimension's two points at the text's
// share, wherever the dimension lies and whichever way it runs.
TEST(Drw2dxfDimensions, TheTextPointStandsAtTheDimension) {
    const struct {
        double p1x, p2x, f, x;
    } cases[] = {{0, 100, 0.5, 50}, {102, 160, 0.5, 131}, {102, 160, 0.25, 116.5}, {160, 102, 0.25, 145.5},
                 {-40, -10, 1.4, 2}};
    for (const auto& c : cases) {
        C_drawing_bytes d({{1, "A"}});
        C_drawing_bytes::C_dimension dim;
        dim.p1x = c.p1x, dim.p2x = c.p2x, dim.f = c.f, dim.p1y = dim.p2y = 20;
        d.dimension(dim);
        const std::vector<std::string> dims = records(convert(d).section("ENTITIES"), "DIMENSION");
        ASSERT_EQ(dims.size(), 1u);
        char at[64];
        std::snprintf(at, sizeof at, "\n 11\n%lf\n 21\n30.000000\n", c.x);
        EXPECT_NE(dims[0].find(at), std::string::npos) << c.p1x << " " << c.p2x << " " << c.f << "\n" << dims[0];
    }
}

TEST(Drw2dxfDimensions, FormsTextsAndTerminators) {
    auto block_of = [](C_drawing_bytes::C_dimension dim) {
        C_drawing_bytes d;
        d.dimension(dim);
        return convert(d).block("*D1");
    };
    C_drawing_bytes::C_dimension outside;
    outside.f = 1.4;
    double length = 1.2 * 3 * 3.5 * 0.7;
    char far[64];
    std::snprintf(far, sizeof far, " 11\n%lf\n 21\n10.000000\n", 140 + length);
    EXPECT_NE(block_of(outside).find(std::string(" 10\n-10.000000\n 20\n10.000000\n") + far), std::string::npos);

    C_drawing_bytes::C_dimension radius;
    radius.kind = 2, radius.orientation = 0, radius.p1x = 0, radius.p2x = 10, radius.d = 0;
    std::string rb = block_of(radius);
    int solids = 0;
    for (std::size_t p = rb.find("SOLID"); p != std::string::npos; p = rb.find("SOLID", p + 1)) ++solids;
    EXPECT_EQ(solids, 1) << rb;   // one terminator, at the point on the arc
    int lines = 0;
    for (std::size_t p = rb.find("LINE\n"); p != std::string::npos; p = rb.find("LINE\n", p + 1)) ++lines;
    EXPECT_EQ(lines, 1);          // no extension lines

    C_drawing_bytes::C_dimension none;
    none.arrows = 3;
    std::string nb = block_of(none);
    EXPECT_EQ(nb.find("SOLID"), std::string::npos);

    C_drawing_bytes::C_dimension metres;
    metres.unit = 0.001, metres.value = "2.5";
    EXPECT_NE(block_of(metres).find("  1\n2.5m\n"), std::string::npos);

    C_drawing_bytes::C_dimension zeros;
    zeros.value = "2.500";
    EXPECT_NE(block_of(zeros).find("  1\n2.5\n"), std::string::npos);

    // A symmetric tolerance: the plus-minus sign before the whole value, whatever sign the
    // drawing holds before it (none, its own plus-minus, the dimension font's, a plus).
    for (const char* upper : {"0.05", "~0.05", "\x1F" "0.05", "+0.05"}) {
        C_drawing_bytes::C_dimension held;
        held.tolerance = 1, held.upper = upper;
        EXPECT_NE(block_of(held).find("  1\n%%p0.05\n"), std::string::npos) << upper << "\n" << block_of(held);
    }
    C_drawing_bytes::C_dimension symmetric;
    symmetric.tolerance = 1, symmetric.upper = "+0.1";
    std::string sb = block_of(symmetric);
    EXPECT_NE(sb.find("  1\n%%p0.1\n"), std::string::npos) << sb;
    double start = 50 - (1.2 * 3 * 3.5 * 0.7 + (0.2 * 0.6666667 + 1) * 4 * 3.5 * 0.6666667 * 0.7) / 2;
    char at[96];
    std::snprintf(at, sizeof at, " 10\n%lf\n 20\n%lf\n", start + 1.2 * 3 * 3.5 * 0.7, 10 + 3.5 / 4 + 1 + 0.5 * 3.5);
    EXPECT_NE(sb.find(at), std::string::npos) << sb;

    // A kind the writer does not draw makes no block and takes no number.
    C_drawing_bytes d;
    C_drawing_bytes::C_dimension angle;
    angle.kind = 1;
    d.dimension(angle);
    d.dimension(C_drawing_bytes::C_dimension{});
    C_result r = convert(d);
    EXPECT_FALSE(r.block("*D1").empty());
    EXPECT_TRUE(r.block("*D2").empty());
    EXPECT_EQ(records(r.section("ENTITIES"), "DIMENSION").size(), 1u);
}

// --- part lists, item numbers, records, statistics -----------------------------------------------

TEST(Drw2dxfRecords, PartListsItemNumbersAndFields) {
    C_drawing_bytes d({{1, "A"}});
    d.partList();
    d.group();
    d.line(0, 0, 10, 0);
    d.line(0, 5, 10, 5);
    d.end();
    d.textElement(1, 1, "Welle", 2.5f, 1, 5);
    d.end();
    d.partList(0x03);   // hidden: no block, no number
    d.end();
    d.partList();
    d.end();
    d.itemNumber(50, 50);
    // A link with five data bytes, an empty name and a line type without mapping.
    d.head(11, 0x0B, "", {5}).attrs(1, 30, 1);
    d.f64(1).f64(2).f64(3).f64(4);
    C_result r = convert(d);
    ASSERT_EQ(r.code, 0) << r.err;
    std::string pl = r.block("N_PL0001");
    EXPECT_EQ(r.count(pl, "   0\nLINE\n"), 2) << pl;
    EXPECT_EQ(r.count(pl, "   0\nTEXT\n"), 1);
    EXPECT_FALSE(r.block("N_PL0002").empty());
    EXPECT_TRUE(r.block("N_PL0003").empty());
    std::string e = r.section("ENTITIES");
    EXPECT_NE(e.find("  2\nN_PL0001\n"), std::string::npos);
    EXPECT_NE(e.find("  2\nN_PL0002\n"), std::string::npos);
    EXPECT_NE(e.find("  0\nINSERT\n  8\nA\n  2\nN_PC0001\n"), std::string::npos);
    std::string pc = r.block("N_PC0001");
    EXPECT_EQ(r.count(pc, "   0\nLINE\n"), 2);
    EXPECT_NE(pc.find("  1\n3\n"), std::string::npos);
    std::vector<std::string> lines = records(e, "LINE");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("  6\nCONTINUOUS\n 62\n1\n 10\n1.000000\n 20\n2.000000\n"), std::string::npos) << lines[0];
}

TEST(Drw2dxfRecords, LineTypeAndColourMappings) {
    C_drawing_bytes d;
    d.line(0, 0, 1, 1, 5, 3, 1);
    d.arc(0, 0, 1, 0, 1);
    d.head(12).attrs(5, 3, 1);
    d.f64(0).f64(0).f64(2).f64(0).f64(1);
    struct Case {
        const char* what;
        std::string config;
        const char* line;
        const char* arcLayer;
    } cases[] = {
        {"no mapping: the row of the number", "", "  6\nFREEHAND\n 62\n5\n", "A"},
        {"mapped to a name of the table", "ltype:3=DASHDOT\ncolor:5=1\n", "  6\nDASHDOT\n 62\n1\n", "A"},
        {"mapped to a name of the former table", "ltype:3=PHANTOM\n", "  6\nDASHDOTDOT\n 62\n5\n", "A"},
        {"mapped to an unknown name", "ltype:3=SCHLANGE\n", "  6\nCONTINUOUS\n 62\n5\n", "A"},
        {"layer by line type and colour as read", "color:5=1\nltype_layer:35=DREI\n", "  6\nFREEHAND\n 62\n1\n",
         "DREI"},
    };
    for (const Case& k : cases) {
        C_result r = convert(d, k.config);
        ASSERT_EQ(r.code, 0) << k.what << r.err;
        std::string e = r.section("ENTITIES");
        EXPECT_NE(records(e, "LINE")[0].find(k.line), std::string::npos) << k.what << "\n" << e;
        std::vector<std::string> arcs = records(e, "ARC");
        ASSERT_EQ(arcs.size(), 2u) << k.what;
        EXPECT_NE(arcs[1].find(std::string("  8\n") + k.arcLayer + "\n"), std::string::npos) << k.what;
    }
}

TEST(Drw2dxfRecords, UnknownRecordsAreSkippedInBothPasses) {
    C_drawing_bytes d;
    d.line(0, 0, 1, 1);
    d.head(35).attrs();   // a record of a kind without a body reader
    for (int i = 0; i < 40; ++i) d.u8(static_cast<std::uint8_t>(i));
    d.head(10).attrs();
    d.f64(7);
    d.group();
    d.line(2, 2, 3, 3);
    d.end();
    d.line(4, 4, 5, 5);
    C_result r = convert(d);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(records(r.section("ENTITIES"), "LINE").size(), 2u);
    EXPECT_EQ(records(r.section("ENTITIES"), "INSERT").size(), 1u);
    EXPECT_EQ(r.count(r.block("H0001"), "   0\nLINE\n"), 1);
}

TEST(Drw2dxfStatistics, LogLines) {
    drw2dxf::DxfStatistics s;
    s.setPaths("in.wdn", "out.dxf");
    s.countRead(11), s.countWritten(11), s.countRead(11), s.countWritten(11), s.countRead(12), s.countWritten(12);
    s.countRead(99);
    std::tm now{};
    now.tm_mday = 2, now.tm_mon = 2, now.tm_year = 125, now.tm_hour = 8, now.tm_min = 7;
    std::string log = s.logText(now);
    EXPECT_EQ(log.substr(0, log.find(message(57))), message(51) + " 2006 Rev. 1\n" + message(52) + "\n" + message(53) +
                                                         " in.wdn\n" + message(54) + " out.dxf\n" + message(55) +
                                                         " 02.03.25\n" + message(56) + " 08:07\n\n");
    char row[128];
    std::snprintf(row, sizeof row, "%-40s%-15d%-15d\n", message(62).c_str(), 2, 2);
    EXPECT_NE(log.find(row), std::string::npos);
    std::snprintf(row, sizeof row, "%-40s%-15d%-15d\n", message(63).c_str(), 1, 1);
    EXPECT_NE(log.find(row), std::string::npos);
    std::snprintf(row, sizeof row, "%-40s%-15d%-15d\n", message(59).c_str(), 0, 0);
    EXPECT_NE(log.find(row), std::string::npos);
    EXPECT_EQ(std::string(row).size(), 71u);
    // Every row's name stands apart from its counts: a blank at least in the 40th column.
    std::istringstream rows(log.substr(log.find(message(58))));
    std::string text;
    std::getline(rows, text);
    for (int slot = 0; slot < drw2dxf::DxfStatistics::slot_count; ++slot) {
        ASSERT_TRUE(std::getline(rows, text)) << slot;
        ASSERT_GT(text.size(), 40u) << text;
        EXPECT_EQ(text[39], ' ') << text;
    }
}

TEST(Drw2dxfFrame, CommandLine) {
    using drw2dxf::C_command;
    struct Case {
        const char* what;
        std::vector<std::string> words;
        C_command::Action action;
        int mode;
        const char* destination;
        std::string letters;
    } cases[] = {
        {"the version", {"drw2dxf", "Version"}, C_command::version, 0, "", ""},
        {"too few words", {"drw2dxf", "a.wdn"}, C_command::usage, 0, "", ""},
        {"a destination of two words, then an option", {"drw2dxf", "a.wdn", "b", "c.dxf", "-e"}, C_command::convert, 0,
         "b c.dxf", "e"},
        {"an option and -sw as the last word", {"drw2dxf", "a.wdn", "b.dxf", "-d", "-sw"}, C_command::convert, 1, "b.dxf",
         "ds"},
        {"-sw alone is an option word", {"drw2dxf", "a.wdn", "b.dxf", "-sw"}, C_command::convert, 0, "b.dxf", "s"},
        {"a path in word 0", {"/usr/bin/drw2dxf", "a.wdn", "b.dxf"}, C_command::convert, 0, "b.dxf", ""},
        {"another name: title blocks", {"tbl2dxf", "a.wdn", "b.dxf", "-f"}, C_command::convert, 2, "b.dxf", "f"},
        {"an extension is another name", {"drw2dxf.exe", "a.wdn", "b.dxf"}, C_command::convert, 2, "b.dxf", ""},
    };
    for (const Case& k : cases) {
        C_command c = drw2dxf::parse_command_line(k.words);
        EXPECT_EQ(c.action, k.action) << k.what;
        if (k.action != C_command::convert) continue;
        EXPECT_EQ(c.mode, k.mode) << k.what;
        EXPECT_EQ(c.destination, k.destination) << k.what;
        EXPECT_EQ(std::string(c.letters.begin(), c.letters.end()), k.letters) << k.what;
    }
}

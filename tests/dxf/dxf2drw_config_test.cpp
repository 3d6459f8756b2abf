// tests/dxf/dxf2drw_config_test.cpp - the DXF reader's configuration lines and lookups, the
// character conversion tables, the report of unmapped names and the protocol.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "tests/dxf/dxf_testing.h"
#include "tools/dxf/dxf2drw/config.h"
#include "tools/dxf/dxf2drw/protocol.h"

using namespace dxf2drw;
using dxf_testing::C_captured;
using dxf_testing::message;

namespace {

class Dxf2drwConfig : public ::testing::Test {
protected:
    void SetUp() override { dxf_testing::use_shipped_data(); }
};

} // namespace

TEST_F(Dxf2drwConfig, AnEmptyFileMapsNothing) {
    C_import_config c;
    C_captured err;
    EXPECT_EQ(c.loadText("", err.file()), 0);
    EXPECT_EQ(c.isEnabled("LINE"), 1);
    EXPECT_EQ(c.switchValue("NATIONALITY"), 0);
    EXPECT_EQ(c.colourFor(5), -1);
    EXPECT_EQ(c.penFor(5), -1);
    EXPECT_EQ(c.lineTypeFor("ZIGZAG"), -1);
    EXPECT_EQ(c.fontFor("STANDARD"), nullptr);
    EXPECT_EQ(c.fontFactor(nullptr), 1.0);
    EXPECT_EQ(c.layerFor("DIMENSION"), nullptr);
    EXPECT_EQ(err.text(), "");
}

TEST_F(Dxf2drwConfig, LinesAndLookups) {
    C_import_config c;
    C_captured err;
    const char* text =
        "# comment\n"
        "map:TEXT=0\n"
        "map:TEXT=1\n"                       // the first entry wins
        "color : 1 = 3   # blanks go\n"
        "nc_color:1=3\n"
        "ltype:DASHED=\t2\n"
        "font:STANDARD=\"my\tfont x\"\n"     // quoted blanks stay, tabs and quotes go
        "fontfac:STANDARD=1.5\n"
        "fontefac:STANDARD=0.8\n"
        "layer:DIMENSION=MASS\n"
        "layer:SOLID=\n"
        "konv:NATIONALITY\n"                 // no value: 0
        "konv:ZEICHEN_UMSETZUNG=1\n"
        "unknown:KEY=1\n";
    ASSERT_EQ(c.loadText(text, err.file()), 0);
    EXPECT_EQ(c.isEnabled("TEXT"), 0);
    EXPECT_EQ(c.colourFor(1), 3);
    EXPECT_EQ(c.penFor(1), 2);
    EXPECT_EQ(c.lineTypeFor("DASHED"), 2);
    EXPECT_EQ(c.lineTypeFor("dashed"), 2);   // DXF names in any case
    ASSERT_NE(c.fontFor("STANDARD"), nullptr);
    EXPECT_EQ(*c.fontFor("STANDARD"), "myfont x");
    std::string standard = "STANDARD";
    EXPECT_EQ(c.fontFactor(&standard), 1.5);
    EXPECT_EQ(c.widthFactor(&standard), 0.8);
    ASSERT_NE(c.layerFor("DIMENSION"), nullptr);
    EXPECT_EQ(*c.layerFor("DIMENSION"), "MASS");
    EXPECT_EQ(c.layerFor("SOLID"), nullptr);
    EXPECT_EQ(c.layerTargets(), std::vector<std::string>{"MASS"});
    EXPECT_EQ(c.switchValue("NATIONALITY"), 0);
    EXPECT_EQ(c.switchValue("ZEICHEN_UMSETZUNG"), 1);
    EXPECT_EQ(err.text(), "");
}

TEST_F(Dxf2drwConfig, TitleBlockNamesComeFirst) {
    C_import_config c;
    C_captured err;
    c.addTitleBlockLineTypes();
    ASSERT_EQ(c.loadText("ltype:GETRENNT=9\nltype:RAND=16\n", err.file()), 0);
    EXPECT_EQ(c.lineTypeFor("GETRENNT"), 2);
    EXPECT_EQ(c.lineTypeFor("PHANTOM"), 3);
    EXPECT_EQ(c.lineTypeFor("RAND"), 16);
}

TEST_F(Dxf2drwConfig, FaultyLines) {
    std::string long80(81, 'x');
    struct Case {
        const char* what;
        std::string text;
        int result;
        int message;
    } cases[] = {
        {"a line of 255 characters", "map:" + std::string(251, 'A') + "\n", 1, 111},
        {"a last line without line end", "map:LINE=0", 1, 111},
        {"a key of 81 characters", long80 + ":LINE=0\n", 0, 112},
        {"a first value of 81 characters", "map:" + long80 + "=0\n", 0, 113},
        {"a second value of 81 characters", "font:STANDARD=" + long80 + "\n", 0, 114},
    };
    for (const Case& k : cases) {
        C_import_config c;
        C_captured err;
        EXPECT_EQ(c.loadText(k.text, err.file()), k.result) << k.what;
        EXPECT_EQ(err.text(), message(k.message) + "\n") << k.what;
    }
    // A line of 254 characters is whole.
    C_import_config c;
    C_captured err;
    std::string line = "map:LINE=0 #";
    line += std::string(254 - line.size(), '-');
    EXPECT_EQ(c.loadText(line + "\n", err.file()), 0);
    EXPECT_EQ(c.isEnabled("LINE"), 0);
    EXPECT_EQ(err.text(), "");
}

TEST_F(Dxf2drwConfig, ConversionTables) {
    C_char_table table;
    C_captured err;
    EXPECT_TRUE(C_import_config::parseConversionTable("K", "# remark\n196 65\nnot a pair\n246 111\n", table, err.file()));
    EXPECT_EQ(table[196], 65);
    EXPECT_EQ(table[246], 111);
    EXPECT_EQ(table[65], 65);
    EXPECT_EQ(err.text(), "");
    EXPECT_FALSE(C_import_config::parseConversionTable("K", "65 200\n0 5\n", table, err.file()));
    EXPECT_EQ(err.text(), "K Umsetzung 65 200 nicht moeglich\nK Umsetzung 0 5 nicht moeglich\n");

    C_import_config c;
    C_captured missing;
    EXPECT_EQ(c.conversionTable("NOSUCH_to_std", missing.file()), nullptr);
    EXPECT_EQ(missing.text(), "Kann NOSUCH_to_std nicht zum Lesen oeffnen\n");
    // The shipped table for the style STANDARD and the font std.
    C_captured shipped;
    const C_char_table* s = c.conversionTable("STANDARD_to_std", shipped.file());
    ASSERT_NE(s, nullptr) << shipped.text();
    EXPECT_EQ((*s)[147], '"');
    EXPECT_EQ(c.conversionTable("STANDARD_to_std", shipped.file()), s);   // from the cache
}

// The standard names without a configuration line: the drawing's nearest line type by the
// pattern, solid only for the continuous line.
TEST_F(Dxf2drwConfig, StandardLineTypesByTheirPattern) {
    const struct {
        const char* name;
        int type;
    } rows[] = {{"CONTINUOUS", 0}, {"Continuous", 0}, {"DASHED", 1},    {"HIDDEN2", 1},    {"DOT", 1},
                {"CENTER", 2},     {"DASHDOTX2", 2},  {"BORDER", 2},    {"PHANTOM", 61},   {"DIVIDE2", 61},
                {"GESTRICHELT", 1}, {"MITTE", 2},     {"VERDECKT", 1},  {"AXES", 2},       {"FANTOME", 61},
                {"ZIGZAG", -1},    {"BYLAYER", -1}};
    C_import_config c;
    for (const auto& r : rows) EXPECT_EQ(c.lineTypeFor(r.name), r.type) << r.name;
    EXPECT_EQ(c.unknown().reportText(), message(118) + "\nZIGZAG\nBYLAYER\n\n");
}

TEST_F(Dxf2drwConfig, UnknownNamesReport) {
    C_unknown_names none;
    EXPECT_EQ(none.reportText(), "");
    C_import_config c;
    for (int n : {7, 3, 7, 250}) c.colourFor(n);
    c.fontFor("ALPHA");
    c.fontFor("BETA");
    c.lineTypeFor("ZIGZAG");
    EXPECT_EQ(c.unknown().reportText(), message(116) + "\n250\n7\n3\n\n" + message(117) + "\nBETA\nALPHA\n\n" +
                                            message(118) + "\nZIGZAG\n\n");
}

TEST_F(Dxf2drwConfig, ProtocolCountsAndText) {
    C_import_protocol p;
    p.count(1, "LINE");
    p.count(0, "LINE");
    p.count(1, "ATTDEF");   // counted as not converted whatever the flag
    p.count(1, "VERTEX");   // not a counted name
    p.count(1, "SONSTIGE");
    EXPECT_EQ(p.readCount(0), 2);
    EXPECT_EQ(p.convertedCount(0), 1);
    EXPECT_EQ(p.readCount(14), 1);
    EXPECT_EQ(p.convertedCount(14), 0);
    EXPECT_EQ(p.convertedCount(16), 0);
    p.setFileNames("in.dxf", "out.wdn");
    std::tm now{};
    now.tm_mday = 7, now.tm_mon = 0, now.tm_year = 105, now.tm_hour = 14, now.tm_min = 3;
    C_unknown_names unknown;
    std::string t = p.text(unknown, now);
    EXPECT_EQ(t.substr(0, t.find(message(7))), message(1) + " 2.3 Rev. 1\n" + message(2) + "\n" + message(3) +
                                                    " in.dxf\n" + message(4) + " out.wdn\n" + message(5) +
                                                    " 07.01.05\n" + message(6) + " 14:03\n\n");
    char row[256];
    std::snprintf(row, sizeof row, "%-40s%-15d%-15d\n", message(9).c_str(), 2, 1);
    EXPECT_NE(t.find(row), std::string::npos);
    std::snprintf(row, sizeof row, "\n%s\n%-40s%-15d%-15d\n", message(26).c_str(), message(23).c_str(), 1, 0);
    EXPECT_NE(t.find(row), std::string::npos);
}

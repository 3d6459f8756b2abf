// tests/dxf/drw2dxf_config_test.cpp - the configuration of drw2dxf: lines, lookups, defaults.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "tests/dxf/dxf_testing.h"
#include "tools/dxf/drw2dxf/dxf_config.h"

using drw2dxf::DxfConfig;
using dxf_testing::C_captured;
using dxf_testing::message;

TEST(Drw2dxfConfig, AnEmptyFile) {
    dxf_testing::use_shipped_data();
    DxfConfig c;
    C_captured err;
    ASSERT_EQ(c.readText("", err.file()), 0);
    EXPECT_EQ(c.isOn("geogrpstruct"), 1);
    EXPECT_EQ(c.isOn("ltype_to_layer"), 1);
    EXPECT_EQ(c.layerFor("helpgeo"), nullptr);
    EXPECT_EQ(c.colourFor(5), -1);
    EXPECT_EQ(c.lineTypeNameFor(3), nullptr);
    EXPECT_EQ(c.ltypeToLayer(3, 5), nullptr);
    EXPECT_EQ(c.styleFor("std"), nullptr);
    EXPECT_EQ(c.fontFactor("std"), 1.0);
    EXPECT_EQ(c.approxFor("spline"), 1.0);
}

TEST(Drw2dxfConfig, LinesAndLookups) {
    dxf_testing::use_shipped_data();
    DxfConfig c;
    C_captured err;
    const char* text =
        "map:group=0  # a comment after the value\n"
        "layer:hatch = SCHRAFF\n"
        "layer:hatch=ZWEITER\n"                 // the first entry wins
        "layer:spline=\"mit blank\"\n"          // blanks inside quotes stay, the quotes go
        "font:mass=\"Mass Stil\"\n"
        "color:5=1\n"
        "ltype:3=PHANTOM\n"
        "ltype_layer:35=DREI\n"
        "ltype_layer:12=DREI\n"                 // the same layer once in the distinct list
        "ltype_layer:40=vier\n"                 // layers as DXF names
        "font:std=STANDARD\n"
        "approx:spline=0.25\n"                  // without any fontfac entry
        "unbekannt:x=1\n"
        "layer:ohne_wert\n";
    ASSERT_EQ(c.readText(text, err.file()), 0) << err.text();
    EXPECT_EQ(c.isOn("group"), 0);
    ASSERT_NE(c.layerFor("hatch"), nullptr);
    EXPECT_EQ(*c.layerFor("hatch"), "SCHRAFF");
    EXPECT_EQ(*c.styleFor("mass"), "Mass Stil");
    EXPECT_EQ(*c.layerFor("spline"), "MIT_BLANK");   // a layer as a DXF name
    EXPECT_EQ(c.layerFor("ohne_wert"), nullptr);
    EXPECT_EQ(c.colourFor(5), 1);
    EXPECT_EQ(*c.lineTypeNameFor(3), "PHANTOM");
    EXPECT_EQ(*c.ltypeToLayer(3, 5), "DREI");
    ASSERT_EQ(c.ltypeLayers().size(), 2u);
    EXPECT_EQ(c.ltypeLayers()[0], (std::pair<std::string, int>{"DREI", 35}));
    EXPECT_EQ(c.ltypeLayers()[1], (std::pair<std::string, int>{"VIER", 40}));
    EXPECT_EQ(*c.styleFor("std"), "STANDARD");
    EXPECT_FLOAT_EQ(static_cast<float>(c.approxFor("spline")), 0.25f);
    EXPECT_EQ(c.layerValues(), (std::vector<std::string>{"SCHRAFF", "ZWEITER", "MIT_BLANK"}));
}

TEST(Drw2dxfConfig, FaultsAndTitleBlocks) {
    dxf_testing::use_shipped_data();
    struct Case {
        const char* what;
        std::string text;
        int result, message;
    } cases[] = {
        {"a last line without its line end", "map:group=1", 1, 111},
        {"a line of 255 characters", std::string(255, 'x') + "\n", 1, 111},
        {"a kind of 81 characters", std::string(81, 'k') + ":a=1\n", 0, 112},
        {"a key of 81 characters", "map:" + std::string(81, 'k') + "=1\n", 0, 113},
        {"a value of 81 characters", "layer:a=" + std::string(81, 'v') + "\n", 0, 114},
    };
    for (const Case& k : cases) {
        DxfConfig c;
        C_captured err;
        EXPECT_EQ(c.readText(k.text, err.file()), k.result) << k.what;
        EXPECT_EQ(err.text(), message(k.message) + "\n") << k.what;
    }
    DxfConfig title;
    title.addTitleBlockLineTypes();
    C_captured err;
    ASSERT_EQ(title.readText("ltype:2=RAND\nltype:5=RAND\n", err.file()), 0);
    EXPECT_EQ(*title.lineTypeNameFor(2), "GETRENNT");
    EXPECT_EQ(*title.lineTypeNameFor(3), "PHANTOM");
    EXPECT_EQ(*title.lineTypeNameFor(5), "RAND");
}

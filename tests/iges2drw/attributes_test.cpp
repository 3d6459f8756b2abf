// tests/iges2drw/attributes_test.cpp - what the drawing takes from the IGES file beside the
// geometry: the drawing header from the Global section, layers from levels, and colours, line
// types, pens and blanking from the directory entries.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/iges2drw/iges2drw_testing.h"

#include "core/layer_table.h"
#include "database/drawing_header.h"
#include "settings/settings.h"

namespace {

using Iges2drwAttributes = Iges2drwTest;

iges_test_entity line(int level = 0, int colour = 0, int font = 0, int weight = 0) {
    iges_test_entity e;
    e.type = 110;
    e.params = "0.,0.,0.,10.,0.,0.";
    e.level = level;
    e.colour = colour;
    e.lineFont = font;
    e.weight = weight;
    return e;
}

TEST_F(Iges2drwAttributes, HeaderFromTheGlobalSection) {
    struct Case {
        const char* name;
        const char* created;
        const char* modified;
        const char* createdLine;
        const char* modifiedLine;
    } cases[] = {
        {"both dates", "230101.120000", "230102.133000", "01.01.23 12:00", "02.01.23 13:30"},
        {"modification date not of 13 characters", "230101.120000", "2301", "01.01.23 12:00", "01.01.23 12:00"},
        {"four-digit year (IGES 5)", "20250131.120000", "", "31.01.25 12:00", "31.01.25 12:00"},
        {"four-digit years both", "20250131.120000", "20250201.093000", "31.01.25 12:00", "01.02.25 09:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iges_test_file f;
        f.global = std::string("1H,,1H;,,,,,32,38,6,308,15,,2.5,2,2HMM,1,0.0,") + std::to_string(std::strlen(c.created)) +
                   "H" + c.created + ",0.0001,100.0,,,11,0," +
                   (std::strlen(c.modified) ? std::to_string(std::strlen(c.modified)) + "H" + c.modified : "");
        f.add(line());
        ASSERT_EQ(convert(f, "map:drawing_to_0=0"), 0);
        const C_drawing_header& h = *converter->database->header();
        EXPECT_EQ(h.line(C_drawing_header::created_line), c.createdLine);
        EXPECT_EQ(h.line(C_drawing_header::modified_line), c.modifiedLine);
        EXPECT_EQ(h.line(C_drawing_header::scale_line), "1:2.5");
        EXPECT_EQ(h.line(C_drawing_header::origin_line), "0.000000 0.000000");
        EXPECT_EQ(h.line(C_drawing_header::number_line), "NONE_NR%$");
    }
}

TEST_F(Iges2drwAttributes, LayersFromLevels) {
    iges_test_file f;
    f.add(line(1));
    f.add(line(3));
    f.add(line(300));   // beyond the drawing's layers: named after the level
    f.add(line(0));
    f.add(line(255));   // no layer of a drawing file
    f.add(line(300));
    ASSERT_EQ(convert(f, "layer:texts=\"IGES Texte\""), 0);
    C_layer_table& layers = settings.layerTable();
    EXPECT_EQ(layers.layerName(1), "1");
    EXPECT_EQ(layers.layerName(3), "3");
    EXPECT_EQ(layers.layerName(2), "300") << "the first free layer";
    EXPECT_EQ(layers.layerName(4), "0");
    EXPECT_EQ(layers.layerName(5), "255");
    EXPECT_EQ(layers.layerName(6), "IGES Texte") << "configured names take the next free layers";
    for (int n : {1, 2, 3, 4, 5, 6}) EXPECT_NE(layers.visibilityState(n), 0) << "layer " << n << " is shown";
    ASSERT_NE(converter->config.layerFor("texts"), nullptr);
    EXPECT_EQ(*converter->config.layerFor("texts"), "6");
    std::vector<CLINE*> lines = of_type<CLINE>(leaves(), 11);
    ASSERT_EQ(lines.size(), 6u);
    const int expected[] = {1, 3, 2, 4, 5, 2};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(lines[static_cast<std::size_t>(i)]->layer(), expected[i]) << i;
    // The drawing program reads the same layers from the file.
    layers.clearNames();
    for (int n = 0; n <= 255; ++n) layers.setState(n, 0);
    std::unique_ptr<C_database> db = reload(path("out.wdn"));
    EXPECT_EQ(layers.layerName(2), "300");
    EXPECT_EQ(layers.layerName(6), "IGES Texte");
    EXPECT_NE(layers.visibilityState(2), 0);
}

TEST_F(Iges2drwAttributes, ColoursLineTypesAndPens) {
    iges_test_file f;
    int def = f.add(314, "100.,0.,0.,3HRED");
    f.entities.back().colour = 4;   // the definition's own colour number
    struct Case {
        iges_test_entity entity;
        int colour, lineType, pen;
    } cases[] = {
        // IGES colours in the drawing's numbering (green 3, blue 5, black 7); out of range 1.
        {line(0, 3), 3, 0, 1},       {line(0, 9), 1, 0, 1},          {line(0, 0), 1, 0, 1},
        {line(0, -def), 5, 0, 1},    {line(0, -1000), 1, 0, 1},      // pointer to nothing
        // Line fonts: dashed, phantom (dash-dot-dot), centre line (dash-dot), dotted, none.
        {line(0, 1, 2), 7, 1, 1},    {line(0, 1, 3), 7, 61, 1},      {line(0, 1, 4), 7, 2, 1},
        {line(0, 1, 5), 7, 5, 1},    {line(0, 1, 7), 7, 0, 1},
        // Widths with the Global unit 10.0 / 1000: 0.3 gives pen 2, 1.61 pen 8, 0.84 pen 4.
        {line(0, 1, 0, 30), 7, 0, 2}, {line(0, 1, 0, 161), 7, 0, 8}, {line(0, 1, 0, 84), 7, 0, 4},
        {line(0, 1, 0, 29), 7, 0, 1},
    };
    for (const Case& c : cases) f.add(c.entity);
    ASSERT_EQ(convert(f), 0);
    std::vector<CLINE*> lines = of_type<CLINE>(leaves(), 11);
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i]->colour(), cases[i].colour);
        EXPECT_EQ(lines[i]->lineType(), cases[i].lineType);
        EXPECT_EQ(lines[i]->pen(), cases[i].pen);
    }
}

TEST_F(Iges2drwAttributes, ConfiguredMappings) {
    iges_test_file f;
    f.add(line(0, 3, 4, 50));
    ASSERT_EQ(convert(f, "color:3=5\nltype:4=3\nlweight:0.2=1\nlweight:0.4=6\nlweight:0.9=7"), 0);
    std::vector<CLINE*> lines = of_type<CLINE>(leaves(), 11);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->colour(), 5);
    EXPECT_EQ(lines[0]->lineType(), 3);
    EXPECT_EQ(lines[0]->pen(), 6) << "0.5 lies below 0.4 + (0.9 - 0.4) / 2";
}

TEST_F(Iges2drwAttributes, BlankedEntitiesAreLeftOut) {
    iges_test_file f;
    iges_test_entity blanked = line();
    blanked.status = "01000000";
    f.add(blanked);
    f.add(line());
    ASSERT_EQ(convert(f), 0);
    EXPECT_EQ(of_type<CLINE>(leaves(), 11).size(), 1u);
    EXPECT_EQ(iges_record_at(1)->conv_state, 2);
}

} // namespace

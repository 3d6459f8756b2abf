// tests/colour/colorblend_model_test.cpp - colorblend without a display: the triangle's and the
// bar's numbers, the mixer, the description file, the colour-name database and the text of the
// resource file.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <X11/Xresource.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/colour/colorblend/description.h"
#include "tools/colour/colorblend/mixing.h"
#include "tools/colour/colorblend/name_database.h"
#include "tools/colour/colorblend/resource_file.h"
#include "tests/core/env_fixture.h"

namespace {

TEST(Tangle, GeometryOfTwelveRows) {
    const C_tangle_geometry g(12);
    EXPECT_EQ(g.base(), 360);
    EXPECT_EQ(g.height(), 311);
    EXPECT_EQ(g.widgetWidth(), 361);
    EXPECT_EQ(g.widgetHeight(), 312);
    EXPECT_EQ(g.side(), 30);
    EXPECT_EQ(g.height() / g.rows(), 25);   // the row height
    EXPECT_EQ(g.count(), 144);
    EXPECT_EQ(g.rowStart(1), 23);            // the bottom row holds 2 x 12 - 1 triangles
    EXPECT_EQ(g.start().x, 180);
    EXPECT_EQ(g.start().y, 240);
    // The first triangle of the bottom row points up; its neighbour down.
    const C_small_triangle first = g.triangle(0), second = g.triangle(1), top = g.triangle(143);
    EXPECT_EQ(first.corners[0].x, 0);
    EXPECT_EQ(first.corners[0].y, 311);
    EXPECT_EQ(first.corners[1].x, 15);
    EXPECT_EQ(first.corners[1].y, 286);
    EXPECT_EQ(second.corners[0].y, 286);
    EXPECT_EQ(second.corners[1].y, 311);
    EXPECT_EQ(first.centre.y, 311 - 311 / 24);
    EXPECT_EQ(top.corners[1].x, 180);        // the apex triangle
    EXPECT_EQ(top.corners[1].y, 311 - 25 * 12);
    // Fewer rows when the colour map is full.
    const C_tangle_geometry g7(7);
    EXPECT_EQ(g7.side(), 51);
    EXPECT_EQ(g7.base(), 357);
}

TEST(Tangle, InsideSharesAndTheirInverse) {
    const C_tangle_geometry g(12);
    struct Point {
        int x, y;
        bool inside;
    };
    const Point points[] = {
        {180, 0, false},   // the apex: 0 is not below 0
        {0, 311, false},   // 180 x 1.732050807569 is not below 311
        {180, 1, true},
        {180, 311, true},
        {180, 312, false},
        {10, 300, true},
        {10, 290, false},
        {179, 207, true},
    };
    for (const Point& p : points) EXPECT_EQ(g.inside(p.x, p.y), p.inside) << p.x << "," << p.y;

    // Red at the apex, green bottom right, blue bottom left.
    float s[3];
    g.shares(180, 1, s);
    EXPECT_GT(s[0], 0.95f);
    g.shares(359, 311, s);
    EXPECT_GT(s[1], 0.95f);
    g.shares(1, 311, s);
    EXPECT_GT(s[2], 0.95f);
    g.shares(179, 207, s);
    EXPECT_NEAR(s[0] + s[1] + s[2], 1.0f, 1e-6f);

    // Equal shares and shares summing to less than 0.001 both give the centre.
    for (const float v : {1.f / 3, 0.5f, 0.0001f, 0.f}) {
        const C_tangle_point c = g.pointOf(v, v, v);
        EXPECT_EQ(c.x, 179) << v;
        EXPECT_EQ(c.y, 207) << v;
    }
    // Shares of a point lead back to it within a pixel or two.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{180, 100}, {120, 250}, {250, 280}, {179, 207}}) {
        g.shares(x, y, s);
        const C_tangle_point back = g.pointOf(s[0], s[1], s[2]);
        EXPECT_NEAR(back.x, x, 2) << x << "," << y;
        EXPECT_NEAR(back.y, y, 2) << x << "," << y;
    }
    // Shares outside 0..1 are clamped, never a point outside the widget.
    const C_tangle_point clamped = g.pointOf(7.f, -3.f, 0.f);
    EXPECT_GE(clamped.x, 0);
    EXPECT_LE(clamped.y, 311);
    // The small triangles are painted with their largest share at full intensity.
    unsigned short rgb[3];
    g.colourOf(143, rgb);
    EXPECT_GE(rgb[0], 65534);
}

TEST(Pullbar, PaintingSteps) {
    using S = C_pullbar_step;
    // max 0.5 and the pointer at the end: shown 1, the fill to the middle, the marker at the end.
    C_pullbar_paint bar;
    auto steps = bar.repaint(0.5f, 1.f, 255);
    EXPECT_EQ(bar.fillEnd(), 127);
    EXPECT_EQ(bar.marker(), 255);
    ASSERT_EQ(steps.size(), 2u);   // the old marker at 0 lies under the new fill
    EXPECT_EQ(steps[0].kind, S::fill_strip);
    EXPECT_EQ(steps[0].to, 127);
    EXPECT_EQ(steps[1].kind, S::line);
    EXPECT_EQ(steps[1].from, 255);
    // Length 255 and shown 0.4: 102 pixels filled.
    C_pullbar_paint second;
    second.repaint(0.4f, 0.4f, 255);
    EXPECT_EQ(second.fillEnd(), 102);
    // Shrinking the fill over the old marker: cleared with the strip, the new marker drawn.
    steps = bar.repaint(0.2f, 0.2f, 255);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].kind, S::clear_strip);
    EXPECT_EQ(steps[0].from, 51);
    EXPECT_EQ(steps[0].to, 127);
    EXPECT_EQ(steps[1].kind, S::clear_strip);
    EXPECT_EQ(steps[1].from, 255);
    EXPECT_EQ(steps[2].from, 51);
    // Nothing changed: nothing painted. Not realised: only remembered.
    EXPECT_TRUE(bar.repaint(0.2f, 0.2f, 255).empty());
    EXPECT_TRUE(bar.repaint(0.9f, 0.9f, 255, false).empty());
    EXPECT_EQ(bar.fillEnd(), 229);
}

TEST(Mixer, NumbersOfTheMix) {
    struct Case {
        int r, g, b;
        const char* label;
        float max;
        float shares[3];
    };
    const Case cases[] = {
        {255, 0, 0, "[100%]", 1.f / 3, {1, 0, 0}},
        {255, 255, 255, "[300%]", 1.f, {1.f / 3, 1.f / 3, 1.f / 3}},
        {0, 0, 0, "[  0%]", 1.f, {1.f / 3, 1.f / 3, 1.f / 3}},
        {0, 0, 128, "[ 50%]", 1.f / 3, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        C_mixer m;
        m.setFromColor(c.r, c.g, c.b);
        EXPECT_EQ(m.percentageLabel(), c.label);
        EXPECT_NEAR(m.barMax(), c.max, 1e-6);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(m.shares()[i], c.shares[i], 1e-6);
        int r, g, b;
        m.mixed(r, g, b);   // mixed again: at most one step lower
        EXPECT_LE(c.r - r, 1);
        EXPECT_LE(c.g - g, 1);
        EXPECT_LE(c.b - b, 1);
        EXPECT_EQ(m.percentageLabel(), "");   // the label stays
    }
    // Red with the bar dragged to its end: the fill stays at a third, the colour at 255.
    C_mixer red;
    red.setFromColor(255, 0, 0);
    red.barMoved(1.f);
    EXPECT_NEAR(red.value(), 1.f / 3, 1e-6);
    int r, g, b;
    red.mixed(r, g, b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 0);
    // Towards a pure primary with the bar at its end: the maximum falls, the largest stays 255.
    C_mixer m;
    m.setFromColor(255, 255, 255);
    m.barMoved(1.f);
    const float shares[3] = {0.8f, 0.1f, 0.1f};
    m.triangleMoved(shares);
    EXPECT_NEAR(m.barMax(), 1 / 2.4f, 1e-6);
    m.mixed(r, g, b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 31);
    // A bar move, another percentage, the first position again: the first label comes back.
    C_mixer p;
    p.setFromColor(255, 255, 255);
    p.barMoved(0.5f);
    EXPECT_EQ(p.percentageLabel(), "[150%]");
    p.setFromColor(10, 10, 10);
    EXPECT_EQ(p.percentageLabel(), "[ 11%]");
    p.barMoved(0.5f);
    EXPECT_EQ(p.percentageLabel(), "[150%]");
}

TEST(Description, FileAndEntries) {
    const char* text =
        "COLORBLEND DESCRIPTION FILE v1\r\n"
        "myapp*\n"
        "free text\n"
        "# comment\n"
        "#another\n"
        "Entries\t3\n"
        "Text colour\tforeground\tred\tFRAME_BOX\n"
        "Back\t\t\tbackground\t\t#102030\t  BACK_BOX extra\n"   // runs of tabs, blanks before the kind
        "Blank kind\tborderColor\tnavy blue CURSOR_BOX\n"          // blank, not tab: all in the colour
        "between\n"
        "END of entries\n"
        "Pairs 2\n"
        "fontList\t9x15 extra\n"
        "geometry\n"
        "not read\n";
    const C_description d = parse_description(text);
    EXPECT_EQ(d.target, "myapp*");
    ASSERT_EQ(d.entries.size(), 3u);
    EXPECT_EQ(d.entries[0].label, "Text colour");
    EXPECT_EQ(d.entries[0].kind, T_box_kind::frame_box);
    EXPECT_EQ(d.entries[1].resource, "background");
    EXPECT_EQ(d.entries[1].defaultColour, "#102030");
    EXPECT_EQ(d.entries[1].kind, T_box_kind::back_box);
    EXPECT_EQ(d.entries[2].defaultColour, "navy blue CURSOR_BOX");
    EXPECT_EQ(d.entries[2].kind, T_box_kind::line_box);
    ASSERT_EQ(d.pairs.size(), 2u);
    EXPECT_EQ(d.pairs[0].name, "fontList");
    EXPECT_EQ(d.pairs[0].value, "9x15");
    EXPECT_EQ(d.pairs[1].value, "");

    // More entries announced than follow before END: END and what follows are entries.
    const C_description more = parse_description("COLORBLEND DESCRIPTION FILE\nt\nx\nN 3\nA\ta\tred\nEND\nP 1\n");
    ASSERT_EQ(more.entries.size(), 3u);
    EXPECT_EQ(more.entries[1].label, "END");
    EXPECT_TRUE(more.pairs.empty());
    // A last line without LF is not read; an empty file has nothing.
    EXPECT_EQ(parse_description("COLORBLEND DESCRIPTION FILE\nt\nx\nN 1\nA\ta\tred").entries.size(), 0u);
    EXPECT_TRUE(parse_description("").entries.empty());
    EXPECT_TRUE(is_description("COLORBLEND DESCRIPTION FILE x\n"));
    EXPECT_FALSE(is_description("COLORBLEND\n"));
    // The table holds 100 entries; further lines are read past, so the pairs still come.
    std::string big = "COLORBLEND DESCRIPTION FILE\nt\nx\nN 130\n";
    for (int i = 0; i < 130; ++i) big += "E" + std::to_string(i) + "\tr\tred\n";
    big += "END\nP 1\nk\tv\n";
    const C_description d130 = parse_description(big);
    EXPECT_EQ(d130.entries.size(), 100u);
    ASSERT_EQ(d130.pairs.size(), 1u);
    EXPECT_EQ(d130.pairs[0].value, "v");
    // A line of 2000 characters goes on as the next line.
    const C_description longLine =
        parse_description("COLORBLEND DESCRIPTION FILE\nt\nx\nN 2\n" + std::string(2000, 'L') + "\nEND\n");
    ASSERT_EQ(longLine.entries.size(), 2u);
    EXPECT_EQ(longLine.entries[0].label.size(), 1023u);
}

TEST(Description, TitleAndSavedValues) {
    EXPECT_EQ(description_title_name("c:\\desc\\Kqb400colors0x.cbd"), "colors");
    EXPECT_EQ(description_title_name("/home/u/my0file0.cbd"), "my0file0");
    EXPECT_EQ(description_title_name("plain"), "plain");
    const std::string padded = "navy blue           ";
    EXPECT_EQ(saved_colour_value(&padded, 0, 0, 128), "navy blue");
    EXPECT_EQ(saved_colour_value(nullptr, 1, 2, 255), "#0102ff");
    const std::string exact(23, 'n'), longer(24, 'n');
    EXPECT_EQ(saved_colour_value(&exact, 0, 0, 0), exact);
    EXPECT_EQ(saved_colour_value(&longer, 16, 32, 48), "#102030");   // never cut into another name
}

TEST(NameDatabase, LinesLookupAndNearest) {
    const C_name_database db = C_name_database::fromText(
        "! X.Org colour names\n"
        "  0   0 128\t\tnavy blue\n"
        "255   0   0 red\n"
        "256   0   0 too bright\n"
        "-1 0 0 negative\n"
        "1 2 missing\n"
        "\n"
        "0 0 255 blue\n"
        "0 0 254 also blue-ish\n"
        "10 10 10 a name of twenty-five chars\n"
        "255 0 0 red again\n");
    ASSERT_EQ(db.colours().size(), 6u);
    EXPECT_EQ(db.colours()[0].name, "navy blue           ");
    EXPECT_EQ(db.colours()[4].name, "a name of twenty-fiv");
    int r = -1, g = -1, b = -1;
    EXPECT_EQ(db.lookup("red", r, g, b), 2);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(db.lookup("navy blue           ", r, g, b), 1);
    EXPECT_EQ(db.lookup("Red", r, g, b), 0);   // case counts
    EXPECT_EQ(db.nearest(0, 0, 250), 3);       // also blue-ish, 4 away
    EXPECT_EQ(db.nearest(255, 0, 0), 1);       // an exact match, the first of two
    EXPECT_EQ(db.nearest(0, 0, 255), 2);
    EXPECT_EQ(db.nearest(128, 0, 0), 4);       // the grey is nearer than red
    // At equal distances the earlier colour wins.
    EXPECT_EQ(C_name_database::fromText("0 0 0 black\n0 0 2 dark\n").nearest(0, 0, 1), 0);
    EXPECT_EQ(C_name_database().nearest(1, 2, 3), -1);
    C_name_database missing;
    EXPECT_FALSE(missing.load("/nonexistent/rgb.txt"));
    // Debian's database reads as a whole.
    C_name_database debian;
    if (debian.load("/usr/share/X11/rgb.txt")) {
        EXPECT_GT(debian.colours().size(), 700u);
        EXPECT_GT(debian.lookup("navy blue", r, g, b), 0);
        EXPECT_EQ(b, 128);
    }
}

TEST(ResourceFile, TextAsTheResourceManagerWritesIt) {
    XrmInitialize();
    XrmDatabase db = nullptr;
    XrmPutStringResource(&db, "myapp*.foreground", "navy blue");
    XrmPutStringResource(&db, "myapp.background", " leading");
    XrmPutStringResource(&db, "myapp.odd", "back\\slash\nline");
    const std::string text = resource_database_text(db);
    EXPECT_NE(text.find("myapp*foreground:\tnavy blue\n"), std::string::npos) << text;
    EXPECT_NE(text.find("myapp.background:\t\\ leading\n"), std::string::npos) << text;
    EXPECT_NE(text.find("myapp.odd:\tback\\\\slash\\n\\\nline\n"), std::string::npos) << text;
    // Read back by the resource manager, every value is the same.
    XrmDatabase back = XrmGetStringDatabase(text.c_str());
    char* type = nullptr;
    XrmValue v{};
    ASSERT_TRUE(XrmGetResource(back, "myapp.odd", "Program.Name", &type, &v));
    EXPECT_STREQ(static_cast<char*>(v.addr), "back\\slash\nline");
    ASSERT_TRUE(XrmGetResource(back, "myapp.background", "Program.Name", &type, &v));
    EXPECT_STREQ(static_cast<char*>(v.addr), " leading");
    XrmDestroyDatabase(back);
    EXPECT_EQ(resource_database_text(nullptr), "");

    // Saving replaces the file whole, or leaves what was there.
    wendra_testing::Temp_dir dir("colorblend-save");
    const std::string path = dir.sub("Xdefaults");
    ASSERT_TRUE(write_resource_file(path.c_str(), db));
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
    EXPECT_FALSE(write_resource_file(dir.sub("Xdefaults/below").c_str(), db));   // a file is no folder
    std::filesystem::create_directories(dir.sub("taken/inside"));
    EXPECT_FALSE(write_resource_file(dir.sub("taken").c_str(), db));             // a folder in its place
    EXPECT_TRUE(std::filesystem::is_directory(dir.sub("taken/inside")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);   // no temporary left
    XrmDestroyDatabase(db);
}

// The lines of a text (LF ends a line).
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Saving sets its resources in the file as it was: a resource it sets to the value the file
// holds keeps its line byte for byte, another value replaces the line in its place, one the file
// lacks is added at the end; comments, empty lines, other resources and their order stay. A
// file written with CR LF is read and written without the CR.
TEST(ResourceFile, SavingKeepsTheFileAndChangesOnlyWhatItSets) {
    XrmInitialize();
    const std::string file =
        "! wendra_colors.cfg - the screen colours\r\n"
        "lumbard.Background:\tgray38\r\n"
        "lumbard.Menucolor1:\tgray60\r\n"
        "\r\n"
        "# a directive the manager skips\r\n"
        "lumbard.Menucolor2:   khaki\r\n"              // the same value after blanks: kept as written
        "lumbard.Menucolor3 :\tred\r\n"                // a blank before the colon: the same resource
        "lumbard*Menucolor4:\tred\r\n"                 // a loose binding is another resource
        "lumbard.ScreenColor0:\t#fe4133\\\r\n"         // a value that goes on in the next line
        "ff\r\n"
        "lumbard.Menucolor5:\tred\r\n"
        "no separator here\r\n"
        "lumbard.Cursor:\tred";                        // a last line without its line end
    const std::vector<C_resource_setting> settings = {
        {"lumbard.Menucolor1", "gray60"},             // unchanged
        {"lumbard.Menucolor2", "khaki"},              // unchanged
        {"lumbard.Menucolor3", "blue"},
        {"lumbard.Menucolor4", "green"},
        {"lumbard.ScreenColor0", "#000000"},
        {"lumbard.Menucolor5", "wheat"},
        {"lumbard.Menucolor5", "plum"},               // the later setting wins
        {"lumbard*.Menucolor6", " lead\\ing"},
    };
    const std::string out = updated_resource_text(file, settings);
    const std::vector<std::string> expected = {
        "! wendra_colors.cfg - the screen colours",
        "lumbard.Background:\tgray38",
        "lumbard.Menucolor1:\tgray60",
        "",
        "# a directive the manager skips",
        "lumbard.Menucolor2:   khaki",
        "lumbard.Menucolor3:\tblue",
        "lumbard*Menucolor4:\tred",
        "lumbard.ScreenColor0:\t#000000",
        "lumbard.Menucolor5:\tplum",
        "no separator here",
        "lumbard.Cursor:\tred",
        "lumbard.Menucolor4:\tgreen",
        "lumbard*Menucolor6:\t\\ lead\\\\ing",
    };
    const std::vector<std::string> got = lines_of(out);
    // Missing, changed and extra lines alike show here.
    EXPECT_EQ(got, expected) << out;
    EXPECT_EQ(out.find('\r'), std::string::npos);
    EXPECT_EQ(out.back(), '\n');
    // The manager reads every value as it was set or kept.
    XrmDatabase db = XrmGetStringDatabase(out.c_str());
    const std::pair<const char*, const char*> values[] = {
        {"lumbard.Background", "gray38"}, {"lumbard.Menucolor1", "gray60"}, {"lumbard.Menucolor2", "khaki"},
        {"lumbard.Menucolor3", "blue"},   {"lumbard.Menucolor4", "green"},  {"lumbard.ScreenColor0", "#000000"},
        {"lumbard.Menucolor5", "plum"},   {"lumbard.Menucolor6", " lead\\ing"}, {"lumbard.Cursor", "red"},
    };
    for (const auto& [name, value] : values) {
        char* type = nullptr;
        XrmValue v{};
        ASSERT_TRUE(XrmGetResource(db, name, "Program.Name", &type, &v)) << name;
        EXPECT_STREQ(static_cast<char*>(v.addr), value) << name;
    }
    XrmDestroyDatabase(db);
    // Saved twice without a change, the file stays as it is.
    EXPECT_EQ(updated_resource_text(out, settings), out);
    // Without a file, the settings alone.
    EXPECT_EQ(updated_resource_text("", {{"a.b", "c"}}), "a.b:\tc\n");
    EXPECT_EQ(resource_text_without_cr("a:\tb\r\nc:\td\r\r\ne\rf\r"), "a:\tb\nc:\td\r\ne\rf");
}

} // namespace

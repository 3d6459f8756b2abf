// tests/core/colour_file_test.cpp - the colour file: the readers' rules, the editor's cells and
// labels, writing back in column order with every other line kept, and safe replacement.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/colour_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "core/file_stream.h"
#include "tests/core/env_fixture.h"

namespace {

using wendra_testing::Temp_dir;

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ColourFileRules, SingleColoursCountsAndMenuColours) {
    const C_colour_file f = C_colour_file::fromText(
        "# lumbard.Cursor:\tred\r\n"                  // found anywhere in the line, a comment too
        "lumbard.ScreenColor11:\t#111111\n"
        "lumbard.ScreenColor1:\t#010101\textra\n"     // the value ends at the next TAB
        "lumbard.Border: wheat\n"                     // no TAB after the colon
        "lumbard.ScreenNcolors: 20\n"
        "lumbard.FillNcolors:\n"
        "lumbard.Menucolor3:\tslate blue\n"           // the value ends at the blank
        "lumbard.Menucolor25:\tred\n"                 // outside 0..19
        "lumbard.Menucolor4:\tred\n"
        "lumbard.Menucolor4:\tblue\n"                 // a later line wins
        "lumbard.Menucolor5:\n"                       // named, but without a value
        "menucraft.Background:\tlight gray\n");
    std::string v;
    EXPECT_EQ(f.value("Cursor", v), C_colour_file::T_found::value);
    EXPECT_EQ(v, "red");
    // The key includes its number: pen 2's key does not match pen 12's line.
    EXPECT_EQ(f.value("ScreenColor1", v), C_colour_file::T_found::value);
    EXPECT_EQ(v, "#010101");
    EXPECT_EQ(f.value("Border", v), C_colour_file::T_found::no_value);
    EXPECT_EQ(f.value("Passiv", v), C_colour_file::T_found::no_line);

    EXPECT_EQ(f.count("lumbard.ScreenNcolors", 16, 16, 0), 20);
    EXPECT_EQ(f.count("lumbard.FillNcolors", 7, 0, 0), 0);   // a line without a piece
    EXPECT_EQ(C_colour_file::fromText("x\n").count("lumbard.ScreenNcolors", 16, 16, 0), 16);
    EXPECT_EQ(C_colour_file().count("lumbard.ScreenNcolors", 16, 16, 0), 16);   // not opened

    const auto menu = f.menuColours();
    EXPECT_TRUE(menu[3].set);
    EXPECT_EQ(menu[3].value, "slate");
    EXPECT_EQ(menu[4].value, "blue");
    EXPECT_TRUE(menu[5].set);
    EXPECT_FALSE(menu[5].hasValue);
    EXPECT_FALSE(menu[0].set);
    EXPECT_TRUE(f.secondPiece("menucraft.Background", v));
    EXPECT_EQ(v, "light");
}

TEST(ColourFileRules, AFileThatCannotBeReadIsNotOpened) {
    EXPECT_FALSE(C_colour_file("/nonexistent/wendra_colors.cfg").opened());
    Temp_dir dir("colour");
    std::ofstream(dir.sub("c.cfg")) << "lumbard.Cursor:\tred\n";
    const C_colour_file f(dir.sub("c.cfg").c_str());
    EXPECT_TRUE(f.opened());
    EXPECT_EQ(f.lines().size(), 1u);
}

// Every key the editor shows, with its cell and label; and keys it keeps as other lines.
TEST(ColourTable, KeysCellsAndLabels) {
    struct Row {
        const char* key;
        bool shown;
        int row, column;
        const char* label;
    };
    const Row rows[] = {
        {"lumbard.ScreenColor0", true, 0, 0, "    Stift 1"},
        {"lumbard.ScreenColor19", true, 19, 0, "    Stift 20"},
        {"lumbard.ScreenColor20", false, 0, 0, ""},           // beyond the 20 rows
        {"lumbard.ScreenColor-1", false, 0, 0, ""},           // a sign is no plain number
        {"lumbard.ScreenColorX", false, 0, 0, ""},            // no number: never pen 1
        {"lumbard.ScreenNcolors", false, 0, 0, ""},
        {"lumbard.FillNcolors", false, 0, 0, ""},
        {"lumbard.FillColor0", false, 0, 0, ""},
        {"lumbard.FillColor1", true, 0, 3, "    F\xc3\xbcllfarbe 1"},
        {"lumbard.FillColor20", true, 19, 3, "    F\xc3\xbcllfarbe 20"},
        {"lumbard.FillColor21", false, 0, 0, ""},
        {"lumbard.LayerColor0", false, 0, 0, ""},
        {"lumbard.LayerColor16", true, 15, 2, "    Ebene 16"},
        {"lumbard.Menucolor0", false, 0, 0, ""},
        {"lumbard.Menucolor7", true, 6, 4, "    Men\xc3\xbc" "farbe 7"},
        {"lumbard.ScreenEcho", true, 0, 1, "    Farbe Echo"},
        {"lumbard.Alist1", true, 1, 1, "    Arbeitsliste Farbe 1"},
        {"lumbard.Alist2", true, 2, 1, "    Arbeitsliste Farbe 2"},
        {"lumbard.Passiv", true, 3, 1, "    nichtaktive Gruppe"},
        {"lumbard.Cursor", true, 4, 1, "    Cursor"},
        {"lumbard.Border", true, 5, 1, "    Rand"},
        {"lumbard.InpBorder", true, 6, 1, "    Eingaberand"},
        {"lumbard.Foreground", true, 7, 1, "    Vordergrund"},
        {"lumbard.Background", true, 8, 1, "    Hintergrund"},
        {"lumbard.SubBackground", true, 9, 1, "    Ausschnitte"},
        {"lumbard.Border2", false, 0, 0, ""},                 // not the border's key
        {"menucraft.Foreground", false, 0, 0, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        int row = -1, column = -1;
        std::string label;
        ASSERT_EQ(colour_key_to_cell(r.key, row, column, label), r.shown);
        if (!r.shown) continue;
        EXPECT_EQ(row, r.row);
        EXPECT_EQ(column, r.column);
        EXPECT_EQ(label, r.label);
        EXPECT_EQ(colour_cell_to_key(label), r.key);   // the exact inverse
    }
    EXPECT_EQ(colour_cell_to_key("no label"), "no label");
    EXPECT_STREQ(colour_column_header(3), "F\xc3\xbcllfarben");
}

TEST(ColourTable, WritesInColumnOrderKeepingEveryOtherLine) {
    const char* file =
        "lumbard.Menucolor2:\t#000002\n"
        "! a comment\n"
        "\n"                                            // an empty line is kept, and what follows
        "lumbard.LayerColor1:\taquamarine\r\n"
        "lumbard.FillColor0:\tyellow\n"
        "lumbard.Cursor: red\n"                         // no TAB: kept, no colour taken from it
        "lumbard.Cursor:\t#ff0000\n"
        "lumbard.Background:\tgray38\n"
        "lumbard.ScreenColor30:\t#303030\n"             // beyond the table
        "lumbard.ScreenColor0:\t#fe4133\n"
        "lumbard.Alist1:\t#aaaaaa\n"
        "lumbard.Alist1:\t#bbbbbb\n"                    // a later line for the same cell wins
        "lumbard.ScreenNcolors:\t16\n"
        "lumbard.FillColor3:\t\n"                       // shown, without a value
        "Abschlu\xdf";                                  // a last line without LF, Latin-1
    C_colour_table t = C_colour_table::fromText(file);
    EXPECT_EQ(t.cell(0, 0).label, "    Stift 1");
    EXPECT_EQ(t.cell(1, 1).value, "#bbbbbb");
    EXPECT_EQ(t.cell(0, 2).value, "aquamarine");
    EXPECT_EQ(t.cell(2, 3).label, "    F\xc3\xbcllfarbe 3");
    EXPECT_EQ(t.cell(2, 3).value, "");
    EXPECT_TRUE(t.cell(5, 0).label.empty());
    t.cell(8, 1).value = "#616161";   // the editor puts its colours back as "#rrggbb"
    EXPECT_EQ(t.text(),
              "lumbard.ScreenColor0:\t#fe4133\n"
              "lumbard.Alist1:\t#bbbbbb\n"
              "lumbard.Cursor:\t#ff0000\n"
              "lumbard.Background:\t#616161\n"
              "lumbard.LayerColor1:\taquamarine\n"
              "lumbard.FillColor3:\t\n"
              "lumbard.Menucolor2:\t#000002\n"
              "! a comment\n"
              "\n"
              "lumbard.FillColor0:\tyellow\n"
              "lumbard.Cursor: red\n"
              "lumbard.ScreenColor30:\t#303030\n"
              "lumbard.ScreenNcolors:\t16\n"
              "Abschlu\xdf\n");
    // Written back and read again, nothing moves.
    EXPECT_EQ(C_colour_table::fromText(t.text()).text(), t.text());
}

TEST(ColourTable, ReplacingTheFileIsAllOrNothing) {
    Temp_dir dir("colour");
    const std::string path = dir.sub("wendra_colors.cfg");
    bool exists = true;
    auto missing = read_colour_file_text(path.c_str(), exists);
    ASSERT_TRUE(missing.ok());
    EXPECT_FALSE(exists);

    ASSERT_TRUE(write_colour_file_text(path.c_str(), "lumbard.Cursor:\t#ff0000\r\n").ok());
    EXPECT_EQ(read_all(path), "lumbard.Cursor:\t#ff0000\r\n");
    auto back = read_colour_file_text(path.c_str(), exists);
    ASSERT_TRUE(back.ok());
    EXPECT_TRUE(exists);

    // A folder that cannot take the temporary file: an error, the old file as it was, and
    // the streams' shared failure flag as before.
    ASSERT_EQ(chmod(dir.path().c_str(), 0500), 0);
    if (geteuid() != 0) {
        EXPECT_FALSE(write_colour_file_text(path.c_str(), "new").ok());
        EXPECT_EQ(read_all(path), "lumbard.Cursor:\t#ff0000\r\n");
    }
    chmod(dir.path().c_str(), 0700);
    EXPECT_FALSE(write_colour_file_text((dir.sub("no/such/folder/x.cfg")).c_str(), "new").ok());
    EXPECT_EQ(C_file_stream::writeFailed, 0);

    // A file that exists but cannot be read is an error, never an empty text.
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    if (geteuid() != 0) {
        EXPECT_FALSE(read_colour_file_text(path.c_str(), exists).ok());
    }
    chmod(path.c_str(), 0600);
    // A folder in the file's place cannot be read either.
    std::filesystem::create_directory(dir.sub("folder.cfg"));
    EXPECT_FALSE(read_colour_file_text(dir.sub("folder.cfg").c_str(), exists).ok());
}

} // namespace

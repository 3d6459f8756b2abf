// tools/menucraft/options.h - the start-up values of the menu editors: their command lines and
// the window layout computed from them.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <vector>

/// The start-up values; fixed once the options are read.
struct C_editor_options {
    std::string controlMenu = "me_std_user";
    int controlWidth = 376;   ///< cw
    int areaWidth = 676;      ///< W, also the window width
    int areaHeight = 125;     ///< H
    bool noLine = false;      ///< X editor: no guide line
    std::string display;      ///< X editor: "-display" value ("" none)
    bool hasPosition = false; ///< a "-geometry" gave x and y
    int x = 282;
    int y = 240;

    static constexpr int top = 74;   ///< T, the top band
    static constexpr int box = 32;   ///< B, a text box

    int windowHeight() const { return top + 3 * box + 2 * areaHeight + 1; }
    int label1Y() const { return top + box; }
    int area1Y() const { return top + 2 * box; }
    int label2Y() const { return top + 2 * box + areaHeight; }
    int area2Y() const { return top + 3 * box + areaHeight; }
};

/// The usage text both editors print on standard output for a bad option.
/// What an unknown option shows (catalogue messages 1467 and 1468, Latin-1): "menucraft: ",
/// the note that the option is unknown, and the usage line; each line ended.
std::string editor_usage_text();

/// Reads the options after the program name, left to right; xEditor adds "-display" and makes
/// "-noline" and "-geometry" take effect. 0, or 2 for an unknown option or a missing value
/// (the values read before it are kept).
int parse_editor_options(const std::vector<std::string>& words, bool xEditor, C_editor_options& out);

/// The X editor's command line: every argument split again at blanks (quotes have no meaning).
std::vector<std::string> split_command_words(int argc, char** argv);

/// An X geometry "[=][W][xH][{+-}X{+-}Y]": which parts it gives; negative offsets are
/// returned as they are written (-0 as a negative zero, flagged).
struct C_x_geometry {
    bool hasWidth = false, hasHeight = false, hasX = false, hasY = false;
    bool xNegative = false, yNegative = false;
    int width = 0, height = 0, x = 0, y = 0;
};
/// False when the text is not a geometry (nothing is then taken from it).
bool parse_x_geometry_text(const std::string& text, C_x_geometry& out);

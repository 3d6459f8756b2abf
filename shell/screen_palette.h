// shell/screen_palette.h - the screen colours of the views: single colours, the screen and
// fill colour tables and the menu colours, read from the colour file "wendra_colors.cfg".
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main window fills `screen_palette` when it is built; until then (tools, tests) it holds
// the defaults. Reading a colour file also fills the RGB tables of core/screen_colours.h.
#pragma once
#include <string>
#include <vector>

#include <QColor>

#include "core/colour_file.h"

constexpr int menu_colour_count = 20;

struct C_screen_palette {
    QColor background;
    QColor foreground;
    QColor subBackground;
    QColor screenEcho;
    /// Element colours 0..plainCount-1, then Alist1, Alist2, Passiv and 16 layer colours.
    std::vector<QColor> screen;
    int plainCount = 16;
    /// Fill colours; entry 0 is the background colour.
    std::vector<QColor> fill;
    QColor menu[menu_colour_count];
    bool menuSet[menu_colour_count] = {};

    /// The defaults of every colour (as with a colour file that cannot be opened).
    C_screen_palette();
    /// The screen colour of an index; an index beyond the table gives colour 0.
    const QColor& screenColour(int index) const {
        if (index < 0 || index >= static_cast<int>(screen.size())) index = 0;
        return screen[static_cast<std::size_t>(index)];
    }
    /// The fill colour of an index; beyond the table colour 0.
    const QColor& fillColour(int index) const;
};

/// A colour name: "#rrggbb", an X11 colour name, or a name Qt knows; invalid otherwise.
QColor colour_from_name(const char* name);

/// The palette of the program's views.
extern C_screen_palette screen_palette;

/// The colour of "lumbard.<key>:" in a colour file (core/colour_file.h): its value as a colour
/// name; without a matching line, or when the file was not opened, the default name. A value
/// that is no colour (or a matching line without a TAB) gives the default too, and adds a line
/// "<key>: <value>" to the report when there is one.
QColor palette_lookup(const C_colour_file& file, const char* key, const char* defaultName,
                      std::string* report = nullptr);
/// The palette of a colour file: single colours, screen and fill colour tables, menu colours;
/// also fills the RGB tables and the three highlight indexes. A file that was not opened gives
/// every colour its default. A menu colour whose value is no colour stays undefined (its
/// buttons take the window's colours). Returns the report of the values that are no colours,
/// one line each ("" when every value was read).
std::string read_screen_palette(const C_colour_file& file, C_screen_palette& palette);

// shell/screen_palette.cpp - the colour file and the palette of the views.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/screen_palette.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/format.h"
#include "core/platform.h"
#include "core/screen_colours.h"
#include "core/x11_colours.h"

C_screen_palette screen_palette;

QColor colour_from_name(const char* name) {
    if (!name) return QColor();
    int r, g, b;
    if (name[0] != '#' && x11_colour(name, r, g, b)) return QColor(r, g, b);
    return QColor(QString::fromLatin1(name));
}

namespace {

const char* const default_screen_colours[16] = {
    "#fe4133", "#8af3ff", "#feed58", "#ffc575", "#82feb7", "#ffb6ca", "#aa8dff", "#649862",
    "#1978d5", "#ff9f5c", "#ffb355", "#ffea50", "#dafe87", "#aaffab", "#80ffce", "#7b85ea"};

// Element and layer colours are limited to the RGB tables; larger counts in a file are cut.
constexpr int max_plain_colours = screen_rgb_size - 19;

} // namespace

C_screen_palette::C_screen_palette() {
    background = colour_from_name("gray38");
    foreground = colour_from_name("medium turquoise");
    subBackground = colour_from_name("black");
    screenEcho = colour_from_name("white");
    for (int i = 0; i < 16; ++i) screen.push_back(colour_from_name(default_screen_colours[i]));
    screen.push_back(colour_from_name("pink"));
    screen.push_back(colour_from_name("IndianRed"));
    screen.push_back(colour_from_name("slate blue"));
    for (int j = 0; j < 16; ++j) screen.push_back(colour_from_name("aquamarine"));
    fill.push_back(background);
    for (int i = 1; i < 16; ++i) fill.push_back(colour_from_name("yellow"));
}

const QColor& C_screen_palette::fillColour(int index) const {
    if (index < 0 || index >= static_cast<int>(fill.size())) index = 0;
    return fill[static_cast<std::size_t>(index)];
}

namespace {

// A report line for a value that is no colour; control characters shown as \ooo.
void report_value(std::string* report, const std::string& key, const std::string& value) {
    if (!report) return;
    std::string shown;
    for (char c : value) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) shown += format_string("\\%03o", static_cast<unsigned>(u));
        else shown += c;
    }
    *report += key + ": \"" + shown + "\"\n";
}

} // namespace

QColor palette_lookup(const C_colour_file& file, const char* key, const char* defaultName, std::string* report) {
    if (!file.opened()) return colour_from_name(defaultName);
    std::string value;
    switch (file.value(key, value)) {
    case C_colour_file::T_found::no_line: return colour_from_name(defaultName);
    case C_colour_file::T_found::no_value: value.clear(); break;
    case C_colour_file::T_found::value: {
        const QColor colour = colour_from_name(value.c_str());
        if (colour.isValid()) return colour;
        break;
    }
    }
    report_value(report, std::string("lumbard.") + key, value);
    return colour_from_name(defaultName);
}

std::string read_screen_palette(const C_colour_file& file, C_screen_palette& p) {
    std::string report;
    auto lookup = [&file, &report](const char* key, const char* defaultName) {
        return palette_lookup(file, key, defaultName, &report);
    };
    auto keep_rgb = [](const QColor& c, std::uint16_t& r, std::uint16_t& g, std::uint16_t& b) {
        r = static_cast<std::uint16_t>(c.red());
        g = static_cast<std::uint16_t>(c.green());
        b = static_cast<std::uint16_t>(c.blue());
    };
    p.foreground = lookup("Foreground", "medium turquoise");
    p.background = lookup("Background", "gray38");
    p.subBackground = lookup("SubBackground", "black");
    p.screenEcho = lookup("ScreenEcho", "white");

    // Fill colours: F = count + 1, entry 0 the background.
    int f = file.count("lumbard.FillNcolors", 16, 1, 1);
    if (f < 1) f = 1;
    if (f > fill_rgb_size) f = fill_rgb_size;
    fill_colour_count = f;
    p.fill.assign(1, p.background);
    fill_rgb.red[0] = 255;
    fill_rgb.green[0] = 255;
    fill_rgb.blue[0] = 254;
    for (int i = 1; i < f; ++i) {
        p.fill.push_back(lookup(format_string("FillColor%d", i), "yellow"));
        keep_rgb(p.fill.back(), fill_rgb.red[i], fill_rgb.green[i], fill_rgb.blue[i]);
    }

    // Screen colours: N element colours, three highlight colours, 16 layer colours.
    int n = file.count("lumbard.ScreenNcolors", 16, 16, 0);
    if (n < 0) n = 0;
    if (n > max_plain_colours) n = max_plain_colours;
    p.plainCount = n;
    p.screen.clear();
    for (int i = 0; i < n; ++i) {
        p.screen.push_back(lookup(format_string("ScreenColor%d", i), default_screen_colours[i % 16]));
        keep_rgb(p.screen.back(), screen_rgb.red[i], screen_rgb.green[i], screen_rgb.blue[i]);
    }
    p.screen.push_back(lookup("Alist1", "pink"));
    p.screen.push_back(lookup("Alist2", "IndianRed"));
    p.screen.push_back(lookup("Passiv", "slate blue"));
    highlight_colour_1 = static_cast<std::uint8_t>(n);
    highlight_colour_2 = static_cast<std::uint8_t>(n + 1);
    passive_colour = static_cast<std::uint8_t>(n + 2);
    for (int j = 0; j < 16; ++j) {
        const int i = n + 3 + j;
        p.screen.push_back(lookup(format_string("LayerColor%d", j), "aquamarine"));
        keep_rgb(p.screen.back(), screen_rgb.red[i], screen_rgb.green[i], screen_rgb.blue[i]);
    }

    // Menu colours: later lines override earlier ones.
    const auto menu = file.menuColours();
    for (int i = 0; i < menu_colour_count; ++i) {
        const C_colour_file::T_menu_colour& m = menu[static_cast<std::size_t>(i)];
        p.menuSet[i] = false;
        p.menu[i] = QColor();
        if (!m.set) continue;
        const QColor colour = m.hasValue ? colour_from_name(m.value.c_str()) : QColor();
        if (colour.isValid()) {
            p.menuSet[i] = true;
            p.menu[i] = colour;
        } else {
            report_value(&report, format_string("lumbard.Menucolor%d", i), m.value);
        }
    }
    return report;
}

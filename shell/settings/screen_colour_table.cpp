// shell/settings/screen_colour_table.cpp - the screen colour table and its defaults.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/settings/screen_colour_table.h"

namespace {

// The default screen colours of the colour file ("ScreenColor0" to "ScreenColor15").
constexpr std::uint8_t default_colours[16][3] = {
    {0xfe, 0x41, 0x33}, {0x8a, 0xf3, 0xff}, {0xfe, 0xed, 0x58}, {0xff, 0xc5, 0x75},
    {0x82, 0xfe, 0xb7}, {0xff, 0xb6, 0xca}, {0xaa, 0x8d, 0xff}, {0x64, 0x98, 0x62},
    {0x19, 0x78, 0xd5}, {0xff, 0x9f, 0x5c}, {0xff, 0xb3, 0x55}, {0xff, 0xea, 0x50},
    {0xda, 0xfe, 0x87}, {0xaa, 0xff, 0xab}, {0x80, 0xff, 0xce}, {0x7b, 0x85, 0xea}};

std::uint8_t component(int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

} // namespace

C_screen_colour_table::C_screen_colour_table() {
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) rgb_[i][c] = default_colours[i][c];
}

bool C_screen_colour_table::setCount(int count) {
    if (count < 0 || count > screen_colour_limit) return false;
    count_ = count;
    return true;
}

bool C_screen_colour_table::setColour(int index, int red, int green, int blue) {
    if (index < 0 || index >= screen_colour_limit) return false;
    rgb_[index][0] = component(red);
    rgb_[index][1] = component(green);
    rgb_[index][2] = component(blue);
    return true;
}

void C_screen_colour_table::colour(int index, int& red, int& green, int& blue) const {
    if (index < 0 || index >= screen_colour_limit) {
        red = green = blue = 0;
        return;
    }
    red = rgb_[index][0];
    green = rgb_[index][1];
    blue = rgb_[index][2];
}

C_screen_colour_table& screen_colour_table() {
    static C_screen_colour_table table;
    return table;
}

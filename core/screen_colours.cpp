// core/screen_colours.cpp - the process-wide colour tables.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/screen_colours.h"

C_rgb_tables screen_rgb;
C_fill_rgb_tables fill_rgb;
std::uint8_t highlight_colour_1 = 16;
std::uint8_t highlight_colour_2 = 17;
std::uint8_t passive_colour = 18;
int fill_colour_count = 16;

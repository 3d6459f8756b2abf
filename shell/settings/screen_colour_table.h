// shell/settings/screen_colour_table.h - the screen colours as red, green and blue values (0..255)
// with their count, and the number of fill colours: what the script functions match colours
// against. The main window fills it from the colour file; tests set it.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

/// The most screen colours the table holds (the script functions' comparison table).
constexpr int screen_colour_limit = 32;

class C_screen_colour_table {
public:
    /// The 16 default screen colours of the colour file, 17 fill colours.
    C_screen_colour_table();

    int count() const { return count_; }
    /// Refused (false, nothing changed) outside 0..32.
    bool setCount(int count);
    /// Refused outside 0..31; the components are limited to 0..255.
    bool setColour(int index, int red, int green, int blue);
    /// Components of an index; outside the table all three are 0.
    void colour(int index, int& red, int& green, int& blue) const;

    /// Fill colours 0..fillCount-1 (entry 0 is the background); at least 1.
    int fillCount() const { return fillCount_; }
    void setFillCount(int count) { fillCount_ = count < 1 ? 1 : count; }

private:
    int count_ = 16;
    int fillCount_ = 17;
    std::uint8_t rgb_[screen_colour_limit][3] = {};
};

/// The program's table.
C_screen_colour_table& screen_colour_table();

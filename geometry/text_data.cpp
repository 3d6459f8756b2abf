// geometry/text_data.cpp - copies and line metrics of C_text_data.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/text_data.h"

#include <algorithm>
#include <cstdint>

namespace {

// The counts are 16-bit fields of the file record; a longer text saturates rather than
// wrapping to a negative height.
std::int16_t saturate(long n) {
    return static_cast<std::int16_t>(std::min<long>(n, INT16_MAX));
}

} // namespace

// The assignment holds the copy rule; `reserved` of a new copy keeps its default.
C_text_data::C_text_data(const C_text_data& other) { *this = other; }

C_text_data& C_text_data::operator=(const C_text_data& other) {
    if (this == &other) return *this;
    position = other.position;
    angle = other.angle;
    slant = other.slant;
    height = other.height;
    widthFactor = other.widthFactor;
    charSpacing = other.charSpacing;
    lineSpacing = other.lineSpacing;
    alignment = other.alignment;
    lines = other.lines;
    longestLine = other.longestLine;
    font = other.font;
    text = other.text;
    return *this;
}

void C_text_data::countLines() {
    lines = 0;
    longestLine = 0;
    const char* p = text.data();
    if (p == nullptr) return;
    long nLines = 0, longest = 0, count = 0;
    for (; *p; ++p) {
        if (*p == '\n') {
            ++nLines;
            longest = std::max(longest, count);
            count = 0;
        } else {
            ++count;
        }
    }
    if (count > 0) {
        ++nLines;
        longest = std::max(longest, count);
        text += "\n";
    }
    lines = saturate(nLines);
    longestLine = saturate(longest);
}

void C_text_data::countCharacters() {
    longestLine = 0;
    if (text.data() == nullptr) return;
    text += "\n";
    longestLine = saturate(text.length());
}

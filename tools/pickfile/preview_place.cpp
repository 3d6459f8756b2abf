// tools/pickfile/preview_place.cpp - the preview window's place beside the file selector.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/pickfile/preview_place.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

std::string selector_frame_text(const C_screen_rect& f) {
    return std::to_string(f.x) + " " + std::to_string(f.y) + " " + std::to_string(f.width) + " " +
           std::to_string(f.height);
}

std::optional<C_screen_rect> parse_selector_frame(std::string_view text) {
    const std::string s(text);
    const char* p = s.c_str();
    long v[4];
    for (long& n : v) {
        char* end = nullptr;
        errno = 0;
        n = std::strtol(p, &end, 10);
        if (end == p || errno != 0 || n < -100000 || n > 100000) return std::nullopt;
        p = end;
    }
    while (*p == ' ') ++p;
    if (*p != '\0' || v[2] <= 0 || v[3] <= 0) return std::nullopt;
    return C_screen_rect{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3])};
}

C_screen_rect preview_place(const C_screen_rect& sel, const C_screen_rect& screen, int width, int height, int gap) {
    const int left = screen.x, top = screen.y, right = screen.x + screen.width, bottom = screen.y + screen.height;
    auto clampX = [&](int x) { return std::max(left, std::min(x, right - width)); };
    auto clampY = [&](int y) { return std::max(top, std::min(y, bottom - height)); };
    if (sel.x + sel.width + gap + width <= right) return {sel.x + sel.width + gap, clampY(sel.y), width, height};
    if (sel.x - gap - width >= left) return {sel.x - gap - width, clampY(sel.y), width, height};
    if (sel.y + sel.height + gap + height <= bottom) return {clampX(sel.x), sel.y + sel.height + gap, width, height};
    if (sel.y - gap - height >= top) return {clampX(sel.x), sel.y - gap - height, width, height};
    return {right - width, top, width, height};
}

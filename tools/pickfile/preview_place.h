// tools/pickfile/preview_place.h - where the preview window stands: beside the file selector,
// never over it (its buttons stay free). The selector hands its frame to the preview program
// in an environment variable.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <optional>
#include <string>
#include <string_view>

/// The selector's frame as the preview program reads it: "x y width height" on the screen.
inline constexpr const char* selector_frame_variable = "WENDRA_SELECTOR_FRAME";

struct C_screen_rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const C_screen_rect&) const = default;
};

/// The variable's text of a frame, and the frame of a text (none when it is not four integers
/// with a positive width and height).
std::string selector_frame_text(const C_screen_rect& frame);
std::optional<C_screen_rect> parse_selector_frame(std::string_view text);

/// The preview's place (its size given) on the screen: right of the selector, else left of it,
/// else below, else above, each with a gap and within the screen; the screen's upper right
/// corner when there is no room beside the selector at all.
C_screen_rect preview_place(const C_screen_rect& selector, const C_screen_rect& screen, int width, int height,
                            int gap = 12);

// geometry/text_data.h - C_text_data, a text with its style and line metrics.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "core/point.h"
#include "core/string.h"

class C_text_data {
public:
    C_point position;             ///< reference point
    double angle = 0.0;           ///< rotation, radians
    float slant = 0.0f;           ///< slant angle, radians
    float height = 2.5f;
    float widthFactor = 1.0f;
    float charSpacing = 0.2f;     ///< pitch = 0.7 · height · widthFactor · (1 + charSpacing)
    float lineSpacing = 1.0f;     ///< line pitch = height · (1 + lineSpacing)
    unsigned char alignment = 0;  ///< 0 left, 1 centred, 2 right
    /// Carried in the text element's file record; copies leave it alone.
    unsigned char reserved = 0;
    std::int16_t lines = 0;       ///< filled by countLines
    std::int16_t longestLine = 0; ///< filled by countLines
    C_string font;
    C_string text;                ///< lines separated by line feeds

    C_text_data() = default;
    /// Copies every field but `reserved`.
    C_text_data(const C_text_data& other);
    C_text_data& operator=(const C_text_data& other);

    /// lines × height × (lineSpacing + 1).
    double blockHeight() const {
        return lines * static_cast<double>(height) * (static_cast<double>(lineSpacing) + 1.0);
    }
    /// longestLine × 0.7 × height × widthFactor × (charSpacing + 1).
    double lineWidth() const {
        return longestLine * 0.7 * static_cast<double>(height) * static_cast<double>(widthFactor) *
               (static_cast<double>(charSpacing) + 1.0);
    }
    /// Sets `lines` and `longestLine` from the text and terminates an unterminated last line
    /// with a line feed. Counts beyond 32767 stay at 32767.
    void countLines();
    /// Appends a line feed to a non-empty text and stores its byte count in `longestLine`
    /// (at most 32767); `lines` is not changed.
    void countCharacters();
};

// tools/dxf/dxf2drw/convert_impl.h - helpers the entity converters and the insertion code of
// C_dxf_importer share.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tools/dxf/dxf2drw/geometry.h"
#include "tools/dxf/dxf2drw/model.h"

namespace dxf2drw {

constexpr double degree = two_pi / 360.0;

/// A value compared with a keyword over the keyword's length.
inline bool starts_with(const std::string& value, const char* keyword) {
    return value.compare(0, std::strlen(keyword), keyword) == 0;
}

/// DXF's "BYLAYER" in any case.
inline bool is_by_layer(const std::string& name) {
    static const char word[] = "BYLAYER";
    if (name.size() != 7) return false;
    for (std::size_t i = 0; i < 7; ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != word[i]) return false;
    return true;
}

/// Where a TEXT or ATTRIB stands and how it is aligned.
struct C_text_place {
    C_point point;
    C_point alignPoint;
    bool hasAlignPoint = false;
    int horizontal = 0;   ///< group code 72, the DXF horizontal justification as read
    int vertical = 0;     ///< 73 (TEXT) or 74 (ATTRIB): 0 baseline, 1 bottom, 2 middle, 3 top
    double rotation = 0.0;
    int generation = 0;   ///< 71: 2 drawn backwards, 4 upside down

    /// The drawing's reference point, angle and justification: the alignment point when the
    /// text is aligned by it; top and middle move down by the height or half of it; then the
    /// point moves across the baseline by height times line spacing. A text drawn backwards
    /// or upside down is the drawing's mirrored text: negative height and width factor (a
    /// backward one also turned by a half turn); both mirrors are a half turn.
    void apply(C_text_data& t) const {
        bool byAlignPoint = hasAlignPoint && (horizontal == 1 || horizontal == 2 || horizontal == 4 || vertical != 0);
        C_point p = byAlignPoint ? alignPoint : point;
        t.alignment = static_cast<std::uint8_t>(horizontal == 1 || horizontal == 4 ? 1 : horizontal == 2 ? 2 : 0);
        double h = t.height;
        double down = vertical == 3 ? h : (vertical == 2 || (horizontal == 4 && vertical == 0)) ? h / 2 : 0.0;
        p = p + C_point(std::sin(rotation) * down, -std::cos(rotation) * down);
        double s = t.lineSpacing;
        t.x = p.x + h * s * std::sin(rotation);
        t.y = p.y - h * s * std::cos(rotation);
        t.angle = rotation;
        const bool backward = (generation & 2) != 0, upsideDown = (generation & 4) != 0;
        if (backward || upsideDown) {
            const double a = backward ? rotation + 3.14159265358979323846 : rotation;
            const double sign = backward != upsideDown ? -1.0 : 1.0;
            t.x = p.x + sign * h * s * std::sin(a);
            t.y = p.y - sign * h * s * std::cos(a);
            t.angle = a;
            t.height = static_cast<float>(sign * h);
            t.widthFactor = static_cast<float>(sign * t.widthFactor);
        }
    }
};

/// The segment of a polyline from one vertex to the next: a line, or with an included angle
/// (4 atan of the DXF bulge) other than 0 the arc of that angle; none for a segment of zero
/// length.
std::unique_ptr<C_element> polyline_segment(const C_attributes& a, const C_point& from, const C_point& to,
                                            double includedAngle);

/// DXF's "\U+XXXX" (four hexadecimal digits) at position i appended to out as Latin-1
/// ('?' beyond it): the characters it took, 0 when no such sequence stands there.
std::size_t code_point_at(const std::string& text, std::size_t i, std::string& out);
/// Every "\U+XXXX" of a TEXT as its character.
void decode_code_points(std::string& text);
/// Appends the drawing's Latin-1 form of the character u: itself up to 0xFF, the diameter and
/// micro signs Latin-1's own, the ohm sign the word "Ohm" and anything else '?' (as the
/// translator's roads give them); the last two count as lost characters.
void append_latin1(std::string& out, unsigned long u);
/// The characters lost so far in the run.
long lost_characters();

/// The lines of an MTEXT's text without its formatting codes: "\P" ends a line, "\~" is a
/// blank, "\\", "\{" and "\}" the signs themselves, "\U+XXXX" the character (Latin-1, '?'
/// beyond it), a stacked fraction "\Sa^b;" a/b; the other codes and the braces go.
std::vector<std::string> mtext_lines(const std::string& text);

/// The "%%" sequences and the bytes 127 to 129 of a DXF text (see entities.cpp); true when a
/// special sign was made. Without allSequences only "%%c", "%%d" and "%%p" are known.
bool decode_special_characters(std::string& text, bool allSequences);

} // namespace dxf2drw

// dimension/dimension_impl.h - small helpers the dimension sources share: constants, polar points,
// directions, angle normalising, the guarded division and the side and foot tests of a line.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cmath>
#include <numbers>

#include "core/point.h"

class CLINE;
class C_dim_params;

namespace dimension_impl {

constexpr double pi = std::numbers::pi;
constexpr double two_pi = 2.0 * std::numbers::pi;
constexpr double half_pi = std::numbers::pi / 2.0;

/// c + r (cos a, sin a).
inline C_point polar(const C_point& c, double r, double a) {
    return C_point(c.x + r * std::cos(a), c.y + r * std::sin(a));
}

/// Direction from a to b in [0, 2π).
inline double dir(const C_point& a, const C_point& b) {
    return direction_angle(a, b);
}

/// Into [0, 2π) by whole turns.
inline double normalised(double a) {
    if (!std::isfinite(a)) return 0.0;
    a = std::fmod(a, two_pi);
    if (a < 0.0) a += two_pi;
    return a;
}

/// 2π subtracted once above 2π, added once below 0.
inline double normalised_once(double a) {
    if (a > two_pi) return a - two_pi;
    if (a < 0.0) return a + two_pi;
    return a;
}

/// a / b, or 0 when b is zero: a zero-length dimension line gives neutral offsets.
inline double safe_div(double a, double b) {
    return b != 0.0 && std::isfinite(b) ? a / b : 0.0;
}

/// 1 when the angle falls within start .. start + span, after limiting the span to one turn
/// and reducing the angles to [0, 2π).
inline bool angle_in_range(double start, double span, double angle) {
    if (span > two_pi) span = two_pi;
    if (span < -two_pi) span = -two_pi;
    if (span < 0.0) {
        start += span;
        span = -span;
    }
    const double s = normalised(start);
    const double a = normalised(angle);
    double d = a - s;
    if (d < 0.0) d += two_pi;
    return d <= span + 1e-11;
}

/// +1 on the left of the line a->b, -1 on the right, 0 on it.
int side_of(const C_point& a, const C_point& b, const C_point& p);
/// Perpendicular foot of p on line a-b (a itself when a = b).
C_point foot_on(const C_point& a, const C_point& b, const C_point& p);

/// The corner of two lines: the vertex (the crossing of their carriers, or the start of la for
/// parallel lines) and on each line the end that lies towards its pick from the vertex (the
/// farther end when the pick does not tell).
void corner_of_two_lines(const CLINE& la, const CLINE& lb, const C_point& pickA, const C_point& pickB,
                         C_point& vertex, C_point& onA, C_point& onB);

/// Every field of the parameters bit for bit the same, the links and their point codes aside.
bool same_params(const C_dim_params& a, const C_dim_params& b);

/// Enters the reader of old binary dimension records in the old-layout reader table.
void install_old_format_reader();

} // namespace dimension_impl

// elements/arc_impl.h - helpers shared by the arc, fillet, axis circle and tangent circle
// files: owned point lists, angle reduction and the plain segment geometry they read.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cmath>
#include <numbers>

#include "core/point.h"
#include "core/slist.h"
#include "elements/segment.h"

namespace arc_impl {

constexpr double pi = std::numbers::pi;
constexpr double two_pi = 6.283185307179586;

/// The two point lists of an intersection; the points are freed with the lists.
struct C_point_lists {
    C_tslist<C_point> real;
    C_tslist<C_point> apparent;
    int realCount = 0;
    int apparentCount = 0;

    C_point_lists() = default;
    C_point_lists(const C_point_lists&) = delete;
    C_point_lists& operator=(const C_point_lists&) = delete;
    ~C_point_lists() {
        real.deleteAll();
        apparent.deleteAll();
    }
    bool empty() const { return real.isEmpty() && apparent.isEmpty(); }
    /// Copies of every point, the real ones first, each list in its order.
    template <class F>
    void forEach(F visit) const {
        C_tslist_iter<C_point> r(real);
        while (C_point* p = r.next()) visit(*p);
        C_tslist_iter<C_point> a(apparent);
        while (C_point* p = a.next()) visit(*p);
    }
};

/// Brings an angle into [0, 2π] by whole turns (2π itself stays); a non-finite angle is
/// answered as it is, so that no loop runs for ever.
inline double reduce_angle(double a) {
    if (!std::isfinite(a)) return a;
    if (a < -64.0 * two_pi || a > 64.0 * two_pi) a -= std::floor(a / two_pi) * two_pi;
    while (a < 0.0) a += two_pi;
    while (a > two_pi) a -= two_pi;
    return a;
}

/// The foot of the perpendicular from p on the carrier of s; s.start for a degenerate s.
inline C_point segment_foot(const C_segment& s, const C_point& p) {
    if (s.start == s.end) return s.start;
    const C_point v = s.end - s.start;
    const C_point d = p - s.start;
    const double t = (d.x * v.x + d.y * v.y) / (v.x * v.x + v.y * v.y);
    return s.start + v * t;
}

/// 0 when p lies on the carrier of s, +1 on its left, -1 on its right.
int segment_side(const C_segment& s, const C_point& p);

/// The distance from p to the carrier of s (to s.start for a degenerate s).
inline double segment_lot(const C_segment& s, const C_point& p) {
    return segment_foot(s, p).distance(p);
}

/// Both ends moved by d to the side of the carrier on which pick lies; a pick on the
/// carrier gives s itself.
C_segment segment_offset(const C_segment& s, const C_point& pick, double d);

/// The end of s and of t that stay at a corner picked at p (out1 on s, out2 on t).
void segment_relation(const C_segment& s, const C_point& p, const C_segment& t, C_point& out1,
                      C_point& out2);

/// The rotation that turns reference into s (directions of the segments, not reduced).
double segment_angle_to(const C_segment& s, const C_segment& reference);

} // namespace arc_impl

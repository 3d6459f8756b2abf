// elements/arc/arc_impl.h - helpers shared by the arc, fillet, axis circle and tangent circle
// files: owned point lists and angle reduction.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cmath>
#include <numbers>

#include "core/point.h"
#include "core/slist.h"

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
    // Far angles by the exact remainder: a - floor(a / 2π) * 2π can miss by far more than a
    // turn (rounding at large magnitudes), and the loops would then run for ages.
    if (a < -64.0 * two_pi || a > 64.0 * two_pi) a = std::fmod(a, two_pi);
    while (a < 0.0) a += two_pi;
    while (a > two_pi) a -= two_pi;
    return a;
}

} // namespace arc_impl

// core/box.h - C_box, the axis-parallel rectangle of extents and windows.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Empty means min.x > max.x (only x decides). The empty box that starts a union has
// min = (empty_box_limit, 0), max = (-empty_box_limit, 0).
#pragma once
#include "core/point.h"

#include <iosfwd>

class C_transform;
template <class T> class C_tslist;

/// Exactly this double, which lies below the largest float.
constexpr double empty_box_limit = 3.3687952353e+38;

class C_box {
public:
    C_point min;
    C_point max;

    /// Both corners (0, 0).
    C_box() = default;
    C_box(const C_box&) = default;
    C_box(const C_point& a, const C_point& b) { set(a.x, a.y, b.x, b.y); }
    C_box(double x0, double y0, double x1, double y1) { set(x0, y0, x1, y1); }
    /// 'i' gives the empty box, any other kind both corners (0, 0).
    explicit C_box(char kind);
    /// The tightest box around the points; for no points both corners are (0, 0).
    explicit C_box(const C_tslist<C_point>& points);
    ~C_box() = default;

    C_box& operator=(const C_box&) = default;
    /// Both corners equal under `C_point::operator==`.
    bool operator==(const C_box& b) const { return min == b.min && max == b.max; }

    /// Orders each axis so that min holds the lower value and max the higher.
    void set(double x0, double y0, double x1, double y1);
    void getCorners(double& x0, double& y0, double& x1, double& y1) const;

    bool isEmpty() const { return min.x > max.x; }
    /// Strictly inside: every border point is outside.
    bool containsStrict(double x, double y) const;
    bool containsPointStrict(const C_point& p) const { return containsStrict(p.x, p.y); }
    /// Inclusive, with a margin of 1e-6.
    bool containsPoint(const C_point& p) const;
    /// This box lies in b, borders included.
    bool isInside(const C_box& b) const;
    /// Overlap, or less than 0.0001 apart.
    bool intersects(const C_box& b) const {
        return max.x + 0.0001 >= b.min.x && max.y + 0.0001 >= b.min.y && b.max.x + 0.0001 >= min.x &&
               b.max.y + 0.0001 >= min.y;
    }
    /// The union; an empty operand yields the other (two empty boxes: this one).
    C_box united(const C_box& b) const;
    C_box& unite(const C_box& b);
    /// Becomes the smallest box holding the images of the four corners.
    void transform(const C_transform& t);
    /// Appends the closed outline (five new points, owned by the list).
    void appendCorners(C_tslist<C_point>& points) const;
    /// 0 when the absolute areas differ by less than 0.00001, 1 when this one is larger, else -1.
    int compareArea(const C_box& b) const;
};

/// Writes "(min.x, min.y),(max.x, max.y)\n".
std::ostream& operator<<(std::ostream& out, const C_box& b);

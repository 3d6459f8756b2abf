// core/transform.h - C_transform, the homogeneous 3x3 plane transformation.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Row-major m[i][j] acting on column vectors (x, y, 1). Products apply right to left:
// translation(c) * rotation(a) rotates first. Each builder sets all nine elements of its
// matrix and returns it.
#pragma once
#include "core/point.h"

class C_transform {
public:
    double m[3][3] = {};

    /// The zero matrix, not the identity.
    C_transform() = default;

    C_transform& translation(const C_point& d);
    C_transform& scaling(double sx, double sy);
    /// Counter-clockwise rotation about the origin.
    C_transform& rotation(double a);
    /// Rotation about the origin, then a move by t.
    C_transform& rotationAbout(double a, const C_point& t);
    /// Rotation about centre c.
    C_transform& rotationAboutPoint(const C_point& c, double a);
    /// The top two rows in reading order; the bottom row becomes 0 0 1.
    C_transform& set(double m00, double m01, double m02, double m10, double m11, double m12);
    /// 'M'/'m' mirrors at the x axis, 'U'/'u' is the identity; any other kind leaves m11 = 0.
    C_transform& mirror(char kind);
    /// Mirror at the line through a and b; the identity when a equals b.
    C_transform& reflection(const C_point& a, const C_point& b);

    /// Sets column j (0..2) to (a, b, c); another j changes nothing.
    void setColumn(int j, double a, double b, double c);
    /// Element (i, j), or 0.0 for an index outside 0..2.
    double at(int i, int j) const;

    /// This becomes this x b.
    C_transform& multiply(const C_transform& b);
    C_transform operator*(const C_transform& b) const;

    C_point apply(const C_point& p) const;
    double determinant() const;
    /// The inverse by Cramer's rule; an unchanged copy when the determinant is exactly 0.
    C_transform inverse() const;
    /// Solves the 2x2 system of the first two columns against the third into target: 1, or 0
    /// with target untouched when that system's determinant is within 1e-7 of zero.
    int solve(C_point& target) const;
    /// The angle the x axis is turned to: atan2(m10, m00).
    double angle() const;
    /// The linear part has the form of a mirror.
    bool isReflection() const;
};

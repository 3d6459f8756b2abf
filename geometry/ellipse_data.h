// geometry/ellipse_data.h - C_ellipse_data, the geometry of an ellipse or elliptic arc,
// and the parameter and range tests that the ellipse intersections share with the element.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "core/point.h"

/// Centre, semi-axes a (along `ang`) and b, axis angle, start parameter and signed span
/// (eccentric parameter, radians; |span| >= 2π is a full ellipse). The exact layout of an
/// ellipse element's geometry.
class C_ellipse_data {
public:
    C_point cp;
    double a = 0.0;
    double b = 0.0;
    double ang = 0.0;
    double start = 0.0;
    double span = 0.0;

    C_ellipse_data() = default;
    C_ellipse_data(const C_ellipse_data&) = default;
    C_ellipse_data& operator=(const C_ellipse_data&) = default;

    C_ellipse_data& assign(const C_ellipse_data& other) { return *this = other; }
};

/// Point at parameter t: (a cos t, b sin t) rotated by ang and moved to cp.
C_point ellipse_point(const C_ellipse_data& e, double t);
/// Parameter in [0, 2π) where the ray from cp through q meets the ellipse.
double ellipse_parameter(const C_ellipse_data& e, const C_point& q);
/// The same arc with 0 <= span <= 2π and 0 <= start <= 2π (a clockwise arc is turned round).
void normalize_ellipse(C_ellipse_data& e);
/// The range test: the parameter of q lies in the arc widened by 0.001; always true for a
/// full ellipse, false for a NaN.
bool ellipse_is_within_arc(const C_ellipse_data& e, const C_point& q);
/// On-curve test along the ray from cp through q: q must be within 0.1 of where that ray
/// meets the ellipse.
bool ellipse_is_on_curve(const C_ellipse_data& e, const C_point& q);
/// The foot of the perpendicular from q on the full ellipse nearest to q (closed form by
/// the quartic); cp when there is none. A circle-shaped record (a = b) uses the circle.
C_point ellipse_lot_point(const C_ellipse_data& e, const C_point& q);
/// The point of the arc nearest to q: the foot when q's parameter lies in the range, else
/// the nearer end point (the end point on a tie).
C_point ellipse_nearest_point(const C_ellipse_data& e, const C_point& q);

// tools/iges2drw/iges_vectors.h - the small numeric helpers of the conversion: comparisons,
// three-dimensional vectors, the oriented angle and the quadratic of the clipping.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "tools/igeslib/iges_record.h"

constexpr double iges_half_pi = 1.5707963267948966;
constexpr double iges_pi = 3.141592653589793;
constexpr double iges_two_pi = 6.283185307179586;

/// |a - b| < 1e-10.
bool same_value(double a, double b);
/// |a - b| < max(tolerance, 1e-10).
bool same_value_tol(double a, double b, double tolerance);
bool same_point3(double x1, double y1, double z1, double x2, double y2, double z2);
/// atan(a / b); ±π/2 by the sign of a when |b| < 0.00001.
double safe_atan(double a, double b);

iges_pt3 vec3_cross_values(const iges_pt3& a, const iges_pt3& b);
double vec3_dot_values(const iges_pt3& a, const iges_pt3& b);
iges_pt3 vec3_add(const iges_pt3& a, const iges_pt3& b);
iges_pt3 vec3_sub(const iges_pt3& a, const iges_pt3& b);
void vec3_scale(iges_pt3& v, double f);
iges_pt3 vec3_scale_values(const iges_pt3& v, double f);
double vec3_length(const iges_pt3& v);
/// v / |v| when |v| > 0.00001, else v unchanged.
void vec3_normalize_nonzero(iges_pt3& v);
/// v / |v| without a check.
iges_pt3 vec3_unit(const iges_pt3& v);
/// The angle from a to b in [0, π], turned to 2π - angle when a × b points along r; 0 for a
/// vector shorter than 0.00001.
void vec3_oriented_angle(double& angle, const iges_pt3& a, const iges_pt3& b, const iges_pt3& r);
/// Determinant of the rotation part of a matrix record.
double matrix3_determinant(const iges_transform_member& m);
/// The distance of q from the line p1-p2, negative on its right-hand side.
double signed_line_distance(const iges_pt2& p1, const iges_pt2& p2, const iges_pt2& q);
iges_pt2 midpoint2(const iges_pt2& a, const iges_pt2& b);

/// 0 for |x| < 1e-10, 1 for x >= 0, -1 otherwise.
int sign_of(double x);
/// p + (q - p) f.
iges_pt3 point3_toward(const iges_pt3& p, const iges_pt3& q, double f);
/// The real roots of a x² + b x + c with the clipping's tolerance; count 0, 1 (both outputs
/// the root) or 2.
void solve_quadratic(double a, double b, double c, int& count, double& r1, double& r2);
/// The angle in [0, 2π) through which an arc of axis w turns from Q to P about C.
double arc_angle_between(const iges_pt3& p, const iges_pt3& c, const iges_pt3& q, const iges_pt3& w);
/// Direction from (x0, y0) to (x1, y1) in [0, 2π); π/2 or 3π/2 when dx = 0.
double direction_angle(double x0, double y0, double x1, double y1);

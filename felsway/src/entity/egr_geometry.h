// felsway/src/entity/egr_geometry.h - egr: elementary geometry routines in the XY plane and matrix decompositions.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Results are returned by value (no shared result buffers), so a caller never sees a value
// overwritten by a later call. Degenerate input gives -1 (or 0 for "none"); nothing prints.
#pragma once

#include "entity/geo_values.h"

/// The point at distance r from c towards x (x and y of x - c divided by their XY length).
Vector3d egr200(const Vector3d& x, const Vector3d& c, double r);
/// x folded onto the line (p, d): same distance from p, on x's side; p when x is at p.
Vector3d egr210(const Vector3d& x, const Vector3d& p, const Vector3d& d);
/// Perpendicular foot of a on the line through p with unit direction n; distance gets the gap.
Vector3d egr220(const Vector3d& p, const Vector3d& n, const Vector3d& a, double* distance);
/// Nearest point to r of the circle about c through s, and its distance; 0, -1 when r is at c
/// (origin, 0) or the radius is below eps/100 (c and |c - r|).
int egr230(const Vector3d& c, const Vector3d& s, const Vector3d& r, Vector3d* out, double* distance);
/// One refinement step towards a line-circle intersection; the XY distance of the two folds.
double egr300(const Vector3d& x, const Vector3d& p, const Vector3d& d, const Vector3d& c, double r, Vector3d* out);
/// One refinement step towards a line-line intersection; the distance of the two folds.
double egr310(const Vector3d& x, const Vector3d& a, const Vector3d& da, const Vector3d& b, const Vector3d& db,
              Vector3d* out);
/// Intersection of two lines: 2 same base point, 1 found, 0 parallel (9999999.0 in all
/// three), -1 near-zero determinant (out unchanged).
int egr320(const Vector3d& a, const Vector3d& da, const Vector3d& b, const Vector3d& db, Vector3d* out);
/// Adds the rotation angle of m to angle (m null or identity: unchanged); 0.
int egr355(double* angle, const TransformMatrix* m);
/// Mirror flag, uniform scale and, for a pure XY matrix, the rotation added to angle; 0.
int egr356(const TransformMatrix* m, double* angle, int* mirror, double* scale);
/// Rotation by a with mirror type 1 (y) or 2 (x), moving p (or nothing) to the origin; 0.
int egr380(const Vector3d* p, double a, int mirror, TransformMatrix* out);
/// Rotation by a with mirror type, uniform scale s and translation t (or none); 0.
int egr381(const Vector3d* t, double a, double s, int mirror, TransformMatrix* out);
/// Orientation of m: 1.0 for none or identity, else the determinant or R33.
double egr390(const TransformMatrix* m);
/// The unit normal (-v.y, v.x, 0).
Vector3d egr410(const Vector3d& v);
/// a x b.
Vector3d egr660(const Vector3d& a, const Vector3d& b);
/// Line-circle intersection: 2 points, 1 tangent (both points the foot), 0 none.
int egr910(const Vector3d& c, double r, const Vector3d& p, const Vector3d& d, Vector3d* p1, Vector3d* p2);
/// 1 if r is on the arc about c running counter-clockwise from s to e (s = e: full circle).
int egr975(const Vector3d& s, const Vector3d& e, const Vector3d& c, const Vector3d& r);
/// 1 when the ccw angle from s - c to r - c is smaller than that from s - c to e - c.
int egr985(const Vector3d& s, const Vector3d& e, const Vector3d& c, const Vector3d& r);
/// Determinant of the 3x3 part (1.0 for none or identity); 0 when it is +-1 within eps/100
/// (given as 1.0), else -1.
int egr990(const TransformMatrix* m, double* determinant);
/// base to the power of the exponent truncated to a whole number (1.0 for exponents below 1).
double int_pow(double base, double exponent);
int swap_points(Vector3d& a, Vector3d& b);

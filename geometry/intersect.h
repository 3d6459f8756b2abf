// geometry/intersect.h - intersections of segments, circles, arcs and ellipses.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Each function fills two point lists: `on` with points on both operands (within that
// function's tolerances), `off` with points only on an extension (past a segment's end or
// outside an arc's sweep). The points are new and belong to the caller, who deletes them
// (C_tslist::deleteAll). Counters start at 0, except in `intersect_ellipse_contour`, and
// count the points added by the call. Segment and circle functions insert at the list's
// front; ellipse functions append. Degenerate operands give nothing: zero-length
// segments, concentric circles, radii and semi-axes under 1e-5 in circle and ellipse
// pairs, and coordinates that are not numbers.
#pragma once
#include "core/point.h"
#include "core/slist.h"

class C_segment;
class C_arc_data;
class C_ellipse_data;
class C_dim_params;
class C_mplist;

using T_point_list = C_tslist<C_point>;

/// The point of intersect_segments without a list: false when it gives none, else the point and
/// whether it lies on both.
bool segment_crossing(const C_segment& s1, const C_segment& s2, C_point& p, bool& on);

/// Crossing of the carriers; on when its parameters lie in [−1e-12/|s|, 1 + 1e-12/|s|]
/// along both. Parallel carriers (determinant at most 1e-7) give nothing.
void intersect_segments(const C_segment& s1, const C_segment& s2, T_point_list& on,
                        T_point_list& off, int& nOn, int& nOff);

/// The carrier against the full circle (one touching point when the discriminant lies within
/// 1e-5 of 0); on when within the segment (±1e-5 along its major axis) and the arc.
void intersect_segment_circle(const C_segment& s, const C_arc_data& c, T_point_list& on,
                              T_point_list& off, int& nOn, int& nOff);

/// At most two points, one for touching circles (cosine within 1e-5 of ±1). A point is on
/// when it lies in both arcs, each extended at both ends by 1e-5 / its radius.
void intersect_circles(const C_arc_data& c1, const C_arc_data& c2, T_point_list& on,
                       T_point_list& off, int& nOn, int& nOff);

/// The line P0 + t·D where t² + 2p·t + q = 0, against the sweep (start, span) about the
/// centre of `circle`; on when t lies in [0, 1] (±1e-5/|D|) and the direction in the sweep.
void intersect_line_circle_param(double p, double q, T_point_list& on, T_point_list& off,
                                 int& nOn, int& nOff, const C_point& P0, const C_point& D,
                                 double start, double span, const C_arc_data& circle);

/// The carrier against the ellipse; a root is kept when it lies on the ellipse and within
/// 1e-5 of the carrier, and it is on when it also lies in the ellipse's range and within
/// squared distance 1e-5 of the segment.
void intersect_segment_ellipse(const C_segment& s, const C_ellipse_data& e, T_point_list& on,
                               T_point_list& off, int& nOn, int& nOff);

/// Appends the points of the axis-parallel ellipse x²/a² + y²/b² = 1 on the circle of
/// radius r about (cx, cy).
void intersect_ellipse_circle_canonical(double a, double b, double cx, double cy, double r,
                                        C_mplist& points);

/// Both ellipses (full curves) met, then split by the range tests of both.
void intersect_ellipses(const C_ellipse_data& e1, const C_ellipse_data& e2, T_point_list& on,
                        T_point_list& off, int& nOn, int& nOff);

/// `intersect_ellipses` and then the start and end points of each ellipse that is not full
/// and lies within squared distance 1e-6 of the other (appended to `on`); nOn becomes the
/// length of `on`.
void intersect_ellipses_extended(const C_ellipse_data& e1, const C_ellipse_data& e2,
                                 T_point_list& on, T_point_list& off, int& nOn, int& nOff);

/// The circle or arc taken as an ellipse, then `intersect_ellipses`.
void intersect_ellipse_arc(const C_ellipse_data& e, const C_arc_data& c, T_point_list& on,
                           T_point_list& off, int& nOn, int& nOff);

/// The segment against the extension lines and the dimension line of a linear dimension;
/// the counters are the sums over those lines. Angle, radius and diameter kinds add nothing.
void intersect_dimension_lines(const C_dim_params& dp, const C_segment& s, T_point_list& on,
                               T_point_list& off, int& nOn, int& nOff);

/// Each pair of consecutive points of the polyline as a segment against the ellipse; the
/// counters keep their incoming values and grow.
void intersect_ellipse_contour(const C_ellipse_data& e, const T_point_list& polyline,
                               T_point_list& on, T_point_list& off, int& nOn, int& nOff);

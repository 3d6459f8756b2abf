// geometry/angles.h - direction angles, sweep tests and the projection onto rotated axes.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/point.h"  // vector_angle, direction_angle

/// Direction of (x, y) in [0, 2π] from the arc tangent of the smaller ratio; 0 for (0, 0).
double full_angle(double x, double y);
/// 1 when angle is within the sweep from start through span (1e-11 slack at the end); spans
/// of magnitude 2π and more are full circles. Non-finite arguments give 0.
int angle_in_sweep(double start, double span, double angle);
/// Projects target onto whichever of the lines through base at axisAngle + k·π/2 is
/// nearest.
C_point ortho_point(const C_point& base, const C_point& target, double axisAngle);

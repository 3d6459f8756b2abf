// felsway/src/entity/chords.cpp - the chord count of a curve drawn as chords.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "entity/chords.h"

#include <algorithm>
#include <cmath>

#include "entity/igs_params.h"

int chord_count(double span, double bend, int least, int most, double tolerance) {
  if (!(span > 0) || !(bend > 0) || !std::isfinite(span) || !std::isfinite(bend)) return least;
  const double n = std::ceil(span * std::sqrt(bend / (8 * tolerance)));
  if (!(n < most)) return most;
  return std::max(least, static_cast<int>(n));
}

std::vector<Vector3d> spline_chords(const IgsParametricSpline& sp, int most) {
  std::vector<Vector3d> points;
  if (!sp.xCoefficients || !sp.yCoefficients) return points;
  for (int i = 0; i < sp.segmentCount; ++i) {
    const double h = sp.breakpoints && sp.breakpoints[i + 1] - sp.breakpoints[i] > 0
                         ? sp.breakpoints[i + 1] - sp.breakpoints[i]
                         : 1.0;
    const double* cx = &sp.xCoefficients[4 * i];
    const double* cy = &sp.yCoefficients[4 * i];
    const double bend = std::hypot(2 * std::fabs(cx[2]) + 6 * std::fabs(cx[3]) * h,
                                   2 * std::fabs(cy[2]) + 6 * std::fabs(cy[3]) * h);
    const int k = chord_count(h, bend, 1, most);
    for (int j = i == 0 ? 0 : 1; j <= k; ++j) {
      const double u = h * j / k;
      points.emplace_back(cx[0] + u * (cx[1] + u * (cx[2] + u * cx[3])), cy[0] + u * (cy[1] + u * (cy[2] + u * cy[3])), 0);
    }
  }
  return points;
}

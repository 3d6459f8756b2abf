// felsway/src/entity/angular_legs.cpp - the legs of an angular dimension written as two lines.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "entity/angular_legs.h"

#include <cmath>

#include "driver/config.h"

namespace {

// The counter-clockwise turn (0 to 2 pi) from the direction vertex-from to the direction vertex-to.
double ccw_from(const Vector3d& vertex, const Vector3d& from, const Vector3d& to) {
  double t = std::atan2(to.y - vertex.y, to.x - vertex.x) - std::atan2(from.y - vertex.y, from.x - vertex.x);
  while (t < 0) t += 2 * M_PI;
  while (t >= 2 * M_PI) t -= 2 * M_PI;
  return t;
}

}  // namespace

bool angular_legs_on_one_line(const Vector3d& vertex, const Vector3d& first, const Vector3d& second) {
  const Vector3d a = first - vertex, b = second - vertex;
  const double la = std::hypot(a.x, a.y), lb = std::hypot(b.x, b.y);
  return la < ALLG_SYST_EPSL || lb < ALLG_SYST_EPSL || std::fabs(a.x * b.y - a.y * b.x) < 1e-9 * la * lb;
}

bool angular_legs_swapped(const Vector3d& vertex, const Vector3d& first, const Vector3d& second, const Vector3d& arc) {
  return ccw_from(vertex, first, arc) > ccw_from(vertex, first, second);
}

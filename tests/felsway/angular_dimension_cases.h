// tests/felsway/angular_dimension_cases.h - the angular dimensions both DWG writers (the kit road
// and felsway_pc6) are given, and what each must leave: two lines from the vertex in
// counter-clockwise order around the arc point, the arc point on the middle direction at the
// radius, without a radius at the text's distance (13) from the vertex; legs on one line
// through the vertex stay three-point.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "entity/geo_values.h"
#include "kit/kit_entities.h"

namespace felsway_testing {

/// The legs from the vertex, the radius, and what comes out: two lines or three points, the arc
/// point's distance from the vertex and direction. The text stands at (5, 12) from the vertex.
struct AngleCase {
  Vector3d first, second;
  double radius;
  bool twoLines;
  double arcRadius, arcAngle;
};

inline const AngleCase angle_cases[] = {{Vector3d(10, 0, 0), Vector3d(0, 10, 0), 5, true, 5, M_PI / 4},
                                        {Vector3d(10, 0, 0), Vector3d(0, 10, 0), 0, true, 13, M_PI / 4},
                                        {Vector3d(10, 0, 0), Vector3d(-10, 0, 0), 5, false, 5, M_PI / 2},
                                        {Vector3d(0, 10, 0), Vector3d(10, 0, 0), 0, true, 13, M_PI / 4}};

/// Checks the dimension a writer left for c with its vertex at (0, y): two, the last two-line
/// angular dimension, or three, the last three-point one.
inline void expect_angle(const AngleCase& c, double y, const kit::TwoLineAngularDimension* two,
                         const kit::ThreePointAngularDimension* three, double tolerance) {
  kit::Point3 arc;
  if (c.twoLines) {
    ASSERT_TRUE(two);
    EXPECT_EQ(two->xLine1Start, kit::Point3(0, y, 0));
    EXPECT_EQ(two->xLine1End, kit::Point3(10, y, 0));  // counter-clockwise from line 1 to line 2
    EXPECT_EQ(two->xLine2Start, kit::Point3(0, y, 0));
    EXPECT_EQ(two->xLine2End, kit::Point3(0, y + 10, 0));
    arc = two->arcPoint;
  } else {
    ASSERT_TRUE(three);
    EXPECT_EQ(three->center, kit::Point3(0, y, 0));
    EXPECT_EQ(three->xLine2Point, kit::Point3(-10, y, 0));
    arc = three->arcPoint;
  }
  EXPECT_NEAR(arc.x, c.arcRadius * std::cos(c.arcAngle), tolerance);
  EXPECT_NEAR(arc.y, y + c.arcRadius * std::sin(c.arcAngle), tolerance);
}

}  // namespace felsway_testing

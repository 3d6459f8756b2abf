// felsway/src/entity/angular_legs.h - the legs of an angular dimension written as two lines.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "entity/geo_values.h"

/// Whether the legs from the vertex lie on one line (or one has no length): two lines from the
/// vertex then have no intersection that tells the angle.
bool angular_legs_on_one_line(const Vector3d& vertex, const Vector3d& first, const Vector3d& second);

/// Whether the legs go the other way round: readers measure from the first line counter-clockwise
/// to the second and find the sector of the arc point so.
bool angular_legs_swapped(const Vector3d& vertex, const Vector3d& first, const Vector3d& second, const Vector3d& arc);

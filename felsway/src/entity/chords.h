// felsway/src/entity/chords.h - chords in place of curves, where a format or release draws none.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "entity/geo_values.h"

struct IgsParametricSpline;

/// How far a chord may lie from its curve (mm) where a release draws a curve as chords.
constexpr double kChordTolerance = 0.0005;

/// The number of chords, between least and most, that keeps each chord over a parameter span
/// within the tolerance of a curve whose second derivative is at most bend: a chord over the step
/// d lies at most bend d² / 8 off. A span or bend that is no positive finite number gives least.
int chord_count(double span, double bend, int least, int most, double tolerance = kChordTolerance);

/// The ends of chords along every segment of a parametric spline, each chord within the
/// tolerance of its segment and at most `most` a segment; the segments' common ends once.
std::vector<Vector3d> spline_chords(const IgsParametricSpline& sp, int most);

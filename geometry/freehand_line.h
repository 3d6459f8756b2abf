// geometry/freehand_line.h - C_freehand_line, the point generator of the freehand break line
// (line type 3): irregular steps along a line, swinging alternately to either side of it.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <random>

#include "core/point.h"

class C_freehand_line {
public:
    static constexpr double minimum_amplitude = 0.3;
    static constexpr double amplitude_fraction = 0.047;
    static constexpr double amplitude_limit = 1.7;
    static constexpr double minimum_step = 3.937;
    static constexpr double step_fraction = 0.97;
    static constexpr double step_limit = 5.37;

    /// Sets up the line from start to end and seeds the generator from the length truncated to
    /// an integer, so that a line looks the same every time it is drawn.
    void start(const C_point& from, const C_point& to);
    /// 1 with the next point, or 0 at the end (the caller then draws the last piece up to the
    /// end point). Lines of non-finite length yield no points.
    int nextPoint(C_point& out);

    double length() const { return length_; }
    double direction() const { return direction_; }
    double maximumAmplitude() const { return maxAmplitude_; }
    double maximumStep() const { return maxStep_; }
    /// The signed distance of the last point from the line (1.0 at the start).
    double lateralOffset() const { return lateral_; }
    /// The distance along the line reached so far.
    double travelled() const { return travelled_; }

private:
    /// A uniform number in [0, 1).
    double uniform();

    C_point start_;
    C_point end_;
    double length_ = 1.0;
    double maxAmplitude_ = 0.0;
    double lateral_ = 1.0;
    double maxStep_ = 0.0;
    double step_ = 0.0;
    double travelled_ = 0.0;
    double direction_ = 0.0;
    double radius_ = 0.0;
    double polarAngle_ = 0.0;
    C_point point_;
    std::mt19937 random_;
};

// tools/dxf/dxf2drw/curves.h - the rational B-splines of DXF's SPLINE entities and hatch edges:
// evaluation, a chain of points within a tolerance, and the cubic through fit points.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <vector>

#include "tools/dxf/dxf2drw/geometry.h"

namespace dxf2drw {

/// A B-spline of any degree with optional weights (empty: all 1).
struct C_nurbs {
    int degree = 3;
    std::vector<double> knots;
    std::vector<C_point> control;
    std::vector<double> weights;

    /// Degree, control points and knots fit together (the knots rise, n + degree + 1 of them);
    /// a spline that does not is drawn through its control points.
    bool isValid() const;
    /// The parameter range: knots[degree] to knots[n].
    double first() const;
    double last() const;
    /// The point of parameter u (de Boor in homogeneous coordinates).
    C_point at(double u) const;
};

/// Points along the spline, its ends included, such that no point of the curve lies farther
/// than tolerance from the chain (checked at three inner points of every piece).
std::vector<C_point> flatten(const C_nurbs& s, double tolerance);

/// The cubic through the fit points: chord-length parameters, the knots at those parameters,
/// the first derivatives at both ends given (hasTangents) or estimated from the first and last
/// points. Two points give the straight line.
C_nurbs interpolate(const std::vector<C_point>& fit, bool hasStartTangent, C_point startTangent, bool hasEndTangent,
                    C_point endTangent);

} // namespace dxf2drw

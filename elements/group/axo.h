// elements/group/axo.h - C_axo, the axonometric projection: axis angles and factors taken
// from the settings, and the matrices mapping each of the three coordinate planes to the
// drawing and back.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A plane's number is the sum of its axes' bits (i 1, j 2, k 4): 3 for i-j, 5 for i-k,
// 6 for j-k; other numbers count as 3.
#pragma once
#include <cstdint>

#include "core/point.h"
#include "core/transform.h"

class C_segment;

/// The plane numbers.
enum : std::int16_t { axo_plane_ij = 3, axo_plane_ik = 5, axo_plane_jk = 6 };

/// The axonometry types with fixed angles or text angles.
constexpr int axo_type_isometric = 1;
constexpr int axo_type_fixed = 3;

class C_axo {
public:
    /// Crosshair mode 0, plane 5, then initFromSettings.
    C_axo();

    /// The factors, foreshortenings and matrices from the settings' type and angles; the
    /// isometric type sets the settings' angles to 30°, 150° and 90° first. Angles for which
    /// the axonometry formulas have no value give the factors 1.
    void initFromSettings();

    std::int16_t crosshairMode() const { return crosshairMode_; }
    /// Stores the mode and tells the crosshair (crosshairNotify, when set).
    void setCrosshairMode(std::int16_t mode);
    /// The crosshair's mode setter; null while there is no crosshair.
    static void (*crosshairNotify)(std::int16_t mode);

    std::int16_t plane() const { return plane_; }
    /// Stores the plane, then tells the drawing grid (planeNotify, when set).
    void setPlane(std::int16_t plane);
    /// The drawing grid's plane setter; null while there is no grid.
    static void (*planeNotify)(std::int16_t plane);

    /// The plane's factor: f1 in plane 5, f2 in plane 6, f3 in any other.
    double planeFactor() const { return planeFactor(plane_); }
    double planeFactor(int plane) const;
    /// The two axis angles of the plane: 5 (A, C), 6 (C, B), otherwise (B, A).
    C_point planeAxisAngles(int plane) const;
    /// The foreshortenings of the current plane's axes: 5 (c1, c3), 6 (c3, c2), otherwise (c2, c1).
    C_point planeAxisFactors() const;
    /// The text angle of the current (or given) plane.
    double planeTextAngle() const { return planeTextAngle(plane_); }
    double planeTextAngle(int plane) const;

    /// First set, current plane: 5 P5, 6 Q6, otherwise Q3, and the inverses.
    const C_transform& planeMatrix() const;
    const C_transform& planeInverseMatrix() const;
    /// Second set: 5 P5, 6 P6, otherwise P3, and the inverses.
    const C_transform& planeMatrix2() const { return planeMatrix2(plane_); }
    const C_transform& planeMatrix2(int plane) const;
    const C_transform& planeInverseMatrix2() const { return planeInverseMatrix2(plane_); }
    const C_transform& planeInverseMatrix2(int plane) const;

    /// Plane coordinates of a drawing point.
    C_point projectPoint(const C_point& p, int plane) const;
    /// The drawing point of plane coordinates.
    C_point projectPointWith(const C_point& uv, int plane) const;
    /// projectPoint(b) - projectPoint(a).
    C_point planeDelta(const C_point& a, const C_point& b, int plane) const;
    /// b moved onto the nearer of the current plane's two axis directions through a; b itself
    /// when the two directions are parallel.
    C_point snapToPlaneAxis(const C_point& a, const C_point& b) const;
    /// The semi-axes (a, b) of the ellipse of the plane's axis ratio, turned by angle about
    /// centre, that passes through the point.
    C_point ellipseRadii(const C_point& centre, const C_point& point, double angle, int plane) const;
    /// Bit 1 (plane 3), 2 (plane 6), 4 (plane 5) for each plane whose second axis the segment
    /// runs along (its first plane coordinate zero, up to rounding).
    int axisParallelPlanes(const C_segment& s) const;
    /// The bits of both segments or'ed; the second segment's bits go to secondBits.
    int axisParallelPlanes(const C_segment& s1, const C_segment& s2, int& secondBits) const;

    double f1() const { return f1_; }
    double f2() const { return f2_; }
    double f3() const { return f3_; }
    double c1() const { return c1_; }
    double c2() const { return c2_; }
    double c3() const { return c3_; }

private:
    /// The two unit axis directions of the plane (eA, eB, eC per the plane's axes).
    void planeDirections(int plane, C_point& e1, C_point& e2) const;

    std::int16_t crosshairMode_ = 0;
    std::int16_t plane_ = axo_plane_ik;
    double f1_ = 1.0, f2_ = 1.0, f3_ = 1.0;
    double c1_ = 1.0, c2_ = 1.0, c3_ = 1.0;
    // First set P5, Q6, Q3; second set P5, P6, P3; inverses of P5, P6, P3, Q6, Q3.
    C_transform p5_, q6_, q3_, p6_, p3_;
    C_transform p5Inverse_, p6Inverse_, p3Inverse_, q6Inverse_, q3Inverse_;
};

/// The one axonometry of the program, made from the settings on first use.
C_axo& program_axo();

/// The axonometric transform mode: 1 while elements are projected into the axonometric view
/// (and while a drawing is inserted), 2 while they are projected back, 0 otherwise.
extern std::int16_t axo_transform_mode;

// tools/dxf/dxf2drw/geometry.h - points, boxes, matrices, angle helpers and the DIN paper sizes
// of the DXF reader's element model.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "tools/dxf/common/direction.h"

namespace dxf2drw {

constexpr double pi = 3.14159265358979323846;
constexpr double two_pi = 2.0 * pi;

struct C_point {
    double x = 0.0;
    double y = 0.0;

    C_point() = default;
    C_point(double px, double py) : x(px), y(py) {}
    C_point operator+(const C_point& o) const { return {x + o.x, y + o.y}; }
    C_point operator-(const C_point& o) const { return {x - o.x, y - o.y}; }
    C_point operator*(double f) const { return {x * f, y * f}; }
    /// Both coordinate differences below 1e-12.
    bool operator==(const C_point& o) const;
    double dot(const C_point& o) const { return x * o.x + y * o.y; }
    double length() const;
};

/// (xmin, ymin, xmax, ymax).
struct C_box {
    double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0;
    /// The box spanned by two points, corners in order.
    static C_box spanning(const C_point& p, const C_point& q);
};

/// 3 x 3 row-major matrix acting on column vectors (x, y, 1).
class C_transform {
public:
    /// All nine entries 0.
    C_transform() = default;
    static C_transform identity();
    static C_transform translation(double dx, double dy);
    static C_transform scaling(double sx, double sy);
    static C_transform rotation(double alpha);
    /// R(alpha) moved by (tx, ty): an element's own frame into the drawing.
    static C_transform placement(double alpha, double tx, double ty);
    static C_transform rotationAboutPoint(double px, double py, double alpha);

    /// this = this x m.
    void multiply(const C_transform& m) { *this = *this * m; }
    C_transform operator*(const C_transform& m) const;
    C_point apply(const C_point& p) const;
    /// True when the matrix keeps circles circles (a rotation, mirror or uniform scaling,
    /// with any translation).
    bool isSimilarity() const;

    double m[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
};

/// Direction of (dx, dy) in [0, 2 pi); the zero vector gives 3 pi / 2.
inline double directionAngle(double dx, double dy) { return dxf_common::direction_angle(dx, dy); }
inline double directionAngleTo(const C_point& p, const C_point& q) { return directionAngle(q.x - p.x, q.y - p.y); }
/// atan2 of q - p in (-pi, pi].
double angleTo(const C_point& p, const C_point& q);
C_point polar(const C_point& centre, double r, double alpha);
/// x between a and b, bounds included, in either order.
bool isBetween(double a, double x, double b);
/// Whether the angle lies in the section (start, span); see the arc and ellipse normalising.
bool angleInArc(double start, double span, double angle);
/// Limits the span to [-2 pi, 2 pi], moves a negative span's sweep into the start, and brings
/// the start into [0, 2 pi].
void normalizeSection(double& start, double& span);

/// DIN A0 to A6 (landscape): the format number of a box of exactly that size, else -1.
int dinFormatOf(double x1, double y1, double x2, double y2);
/// The box (0, 0, width, height) of format 0..6.
C_box dinPaperBox(int n);

} // namespace dxf2drw

// core/point.h - C_point, the plane point and vector value of all geometry.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <iosfwd>

template <class T> class C_tslist;

/// Tolerance of point equality (each coordinate); 1e-12 unless set otherwise.
double point_tolerance();
void set_point_tolerance(double tolerance);

class C_point {
public:
    double x = 0.0;
    double y = 0.0;

    C_point() = default;
    C_point(double px, double py) : x(px), y(py) {}
    C_point(const C_point&) = default;
    /// Copy of the first point of a geometry record (segment, arc or ellipse data); null gives (0, 0).
    explicit C_point(const void* record);
    ~C_point() = default;

    C_point& operator=(const C_point&) = default;

    void set(double px, double py) { x = px; y = py; }
    void get(double& px, double& py) const { px = x; py = y; }
    C_point& reset() { x = 0.0; y = 0.0; return *this; }

    C_point& operator+=(const C_point& p) { x += p.x; y += p.y; return *this; }
    C_point& operator-=(const C_point& p) { x -= p.x; y -= p.y; return *this; }
    C_point& operator*=(double f) { x *= f; y *= f; return *this; }
    C_point operator*(double f) const { return C_point(x * f, y * f); }
    C_point operator/(double f) const { return C_point(x / f, y / f); }
    C_point operator+(const C_point& p) const { return C_point(x + p.x, y + p.y); }
    C_point operator-(const C_point& p) const { return C_point(x - p.x, y - p.y); }
    C_point operator-() const { return C_point(-x, -y); }
    /// Component-wise product (x q.x, y q.y).
    C_point scaled(const C_point& q) const { return C_point(x * q.x, y * q.y); }

    /// Both coordinates differ by less than `point_tolerance()`.
    bool operator==(const C_point& p) const;

    double distance(const C_point& p) const;
    double distance2(const C_point& p) const;
    double length() const;

    /// Makes this the point at distance r and angle a from centre, and returns it.
    C_point& polar(const C_point& centre, double r, double a);
    /// A copy shifted by d to the left of direction a.
    C_point offsetNormal(double d, double a) const;
    /// Direction to p in (-pi, pi]; 0 for the same point.
    double angleTo(const C_point& p) const;
    /// 1 when the point lies inside the closed polygon (odd number of crossings), else 0.
    short isInsidePolygon(const C_tslist<C_point>& polygon) const;
    /// Inside the closed box spanned by a and b, without tolerance.
    bool isBetween(const C_point& a, const C_point& b) const;
};

/// Angle of (dx, dy) in [0, 2π), with 3π/2 for the zero vector and 0 if a component is
/// NaN.
double vector_angle(double dx, double dy);
/// `vector_angle` of to − from.
double direction_angle(const C_point& from, const C_point& to);

/// Sort comparison of two slots that each hold a `C_point*`: 0 for equal points,
/// else ordered by x, then y (1 when a is the greater, -1 otherwise).
int compare_point_pointers(const void* a, const void* b);

/// Writes "(x, y)" in the stream's number format.
std::ostream& operator<<(std::ostream& out, const C_point& p);

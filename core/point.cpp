// core/point.cpp - C_point: equality tolerance, distances, angles and the polygon test.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/point.h"

#include "core/slist.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <ostream>

namespace {
constexpr double pi = std::numbers::pi;
double tolerance = 1e-12;
} // namespace

double point_tolerance() { return tolerance; }
void set_point_tolerance(double t) { tolerance = t; }

C_point::C_point(const void* record) {
    if (record == nullptr) return;
    double xy[2];
    std::memcpy(xy, record, sizeof xy);
    x = xy[0];
    y = xy[1];
}

bool C_point::operator==(const C_point& p) const {
    return std::fabs(x - p.x) < tolerance && std::fabs(y - p.y) < tolerance;
}

double C_point::distance(const C_point& p) const { return std::sqrt(distance2(p)); }

double C_point::distance2(const C_point& p) const {
    const double dx = p.x - x;
    const double dy = p.y - y;
    return dx * dx + dy * dy;
}

double C_point::length() const { return std::sqrt(x * x + y * y); }

C_point& C_point::polar(const C_point& centre, double r, double a) {
    x = centre.x + r * std::cos(a);
    y = centre.y + r * std::sin(a);
    return *this;
}

C_point C_point::offsetNormal(double d, double a) const {
    return C_point(x - d * std::sin(a), y + d * std::cos(a));
}

double C_point::angleTo(const C_point& p) const {
    const double dx = p.x - x;
    const double dy = p.y - y;
    if (dx == 0.0) return dy > 0.0 ? std::numbers::pi / 2 : dy < 0.0 ? -std::numbers::pi / 2 : 0.0;
    const double a = std::atan2(dy, dx);
    return a <= -std::numbers::pi ? std::numbers::pi : a;  // -0.0 behind: keep (-pi, pi]
}

bool C_point::isBetween(const C_point& a, const C_point& b) const {
    const bool inX = a.x <= b.x ? (a.x <= x && x <= b.x) : (b.x <= x && x <= a.x);
    const bool inY = a.y <= b.y ? (a.y <= y && y <= b.y) : (b.y <= y && y <= a.y);
    return inX && inY;
}

// Crossings of the ray from this point towards (9.9e30, 9.9e30) with the edges. An edge counts
// when its ends lie on different sides of the ray's carrier, an end on the carrier taken as the
// right side, and the crossing lies ahead. Counting both edges at a vertex the ray passes
// through (a crossing test with closed ends) would put the centre of an axis-parallel square
// outside, since the 45-degree ray leaves through its corner.
short C_point::isInsidePolygon(const C_tslist<C_point>& polygon) const {
    const C_point ray = C_point(9.9e30, 9.9e30) - *this;
    const auto left = [&](const C_point& q) { return ray.x * (q.y - y) - ray.y * (q.x - x) > 0.0; };
    C_tslist_iter<C_point> it(polygon);
    const C_point* prev = it.next();
    if (prev == nullptr) return 0;
    int crossings = 0;
    while (const C_point* p = it.next()) {
        if (left(*prev) != left(*p)) {
            const C_point edge = *p - *prev;
            const C_point start = *prev - *this;
            // Ray parameter of the crossing: start x edge / ray x edge.
            const double t = (start.x * edge.y - start.y * edge.x) / (ray.x * edge.y - ray.y * edge.x);
            if (t >= 0.0) ++crossings;
        }
        prev = p;
    }
    return static_cast<short>(crossings % 2);
}

int compare_point_pointers(const void* a, const void* b) {
    const C_point& p = **static_cast<const C_point* const*>(a);
    const C_point& q = **static_cast<const C_point* const*>(b);
    if (p == q) return 0;
    if (p.x != q.x) return p.x > q.x ? 1 : -1;
    return p.y > q.y ? 1 : -1;
}

std::ostream& operator<<(std::ostream& out, const C_point& p) {
    return out << "(" << p.x << ", " << p.y << ")";
}

double vector_angle(double dx, double dy) {
    if (dx == 0.0) return dy > 0.0 ? pi / 2.0 : 3.0 * pi / 2.0;
    if (dy == 0.0) {
        if (dx > 0.0) return 0.0;
        if (dx < 0.0) return pi;
        return 0.0;
    }
    if (dx > 0.0) {
        if (dy > 0.0) return std::atan(dy / dx);
        if (dy < 0.0) return 2.0 * pi - std::atan(-dy / dx);
    } else if (dx < 0.0) {
        if (dy > 0.0) return pi - std::atan(dy / -dx);
        if (dy < 0.0) return std::atan(dy / dx) + pi;
    }
    return 0.0;  // a NaN component
}

double direction_angle(const C_point& from, const C_point& to) {
    return vector_angle(to.x - from.x, to.y - from.y);
}


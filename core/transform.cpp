// core/transform.cpp - C_transform: builders, products, inverse and the small solver.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/transform.h"


#include <cmath>
#include <numbers>

namespace {

C_transform& load(C_transform& t, double m00, double m01, double m02, double m10, double m11,
                  double m12) {
    t.m[0][0] = m00;
    t.m[0][1] = m01;
    t.m[0][2] = m02;
    t.m[1][0] = m10;
    t.m[1][1] = m11;
    t.m[1][2] = m12;
    t.m[2][0] = 0.0;
    t.m[2][1] = 0.0;
    t.m[2][2] = 1.0;
    return t;
}

} // namespace

C_transform& C_transform::translation(const C_point& d) { return load(*this, 1, 0, d.x, 0, 1, d.y); }

C_transform& C_transform::scaling(double sx, double sy) { return load(*this, sx, 0, 0, 0, sy, 0); }

C_transform& C_transform::rotation(double a) {
    // Most turns are none: cos 0 is 1 and sin ±0 is ±0, without the calls.
    const double c = a == 0.0 ? 1.0 : std::cos(a);
    const double s = a == 0.0 ? a : std::sin(a);
    return load(*this, c, -s, 0, s, c, 0);
}

C_transform& C_transform::rotationAbout(double a, const C_point& t) {
    rotation(a);
    m[0][2] = t.x;
    m[1][2] = t.y;
    return *this;
}

C_transform& C_transform::rotationAboutPoint(const C_point& c, double a) {
    C_transform there, turn, back;
    there.translation(c);
    turn.rotation(a);
    back.translation(-c);
    return *this = there * turn * back;
}

C_transform& C_transform::set(double m00, double m01, double m02, double m10, double m11, double m12) {
    return load(*this, m00, m01, m02, m10, m11, m12);
}

C_transform& C_transform::mirror(char kind) {
    double m11 = 0.0;
    if (kind == 'M' || kind == 'm')
        m11 = -1.0;
    else if (kind == 'U' || kind == 'u')
        m11 = 1.0;
    return load(*this, 1, 0, 0, 0, m11, 0);
}

C_transform& C_transform::reflection(const C_point& a, const C_point& b) {
    if (a == b) return mirror('U');
    double theta;
    if (a.y == b.y)
        theta = 0.0;
    else if (a.x == b.x)
        theta = std::numbers::pi / 2;
    else {
        // From the lower point up, so the angle lies in (0, pi).
        theta = a.y < b.y ? direction_angle(a, b) : direction_angle(b, a);
    }
    C_transform there, turn, flip, unturn, back;
    there.translation(a);
    turn.rotation(theta);
    flip.mirror('M');
    unturn.rotation(-theta);
    back.translation(-a);
    return *this = there * turn * flip * unturn * back;
}

void C_transform::setColumn(int j, double a, double b, double c) {
    if (j < 0 || j > 2) return;
    m[0][j] = a;
    m[1][j] = b;
    m[2][j] = c;
}

double C_transform::at(int i, int j) const {
    if (i < 0 || i > 2 || j < 0 || j > 2) return 0.0;
    return m[i][j];
}

C_transform C_transform::operator*(const C_transform& b) const {
    C_transform r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k) sum += m[i][k] * b.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

C_transform& C_transform::multiply(const C_transform& b) { return *this = *this * b; }

C_point C_transform::apply(const C_point& p) const {
    return C_point(m[0][0] * p.x + m[0][1] * p.y + m[0][2], m[1][0] * p.x + m[1][1] * p.y + m[1][2]);
}

double C_transform::determinant() const {
    return m[0][0] * m[1][1] * m[2][2] + m[1][0] * m[2][1] * m[0][2] + m[2][0] * m[0][1] * m[1][2] -
           (m[0][2] * m[1][1] * m[2][0] + m[1][2] * m[0][0] * m[2][1] + m[2][2] * m[1][0] * m[0][1]);
}

C_transform C_transform::inverse() const {
    const double det = determinant();
    if (det == 0.0) return *this;
    C_transform r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            C_transform t = *this;
            t.setColumn(i, j == 0 ? 1 : 0, j == 1 ? 1 : 0, j == 2 ? 1 : 0);
            r.m[i][j] = t.determinant() / det;
        }
    return r;
}

int C_transform::solve(C_point& target) const {
    const double det = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    if (!(std::fabs(det) > 1e-7)) return 0;
    target.x = (m[0][2] * m[1][1] - m[1][2] * m[0][1]) / det;
    target.y = (m[0][0] * m[1][2] - m[1][0] * m[0][2]) / det;
    return 1;
}

double C_transform::angle() const {
    if (m[0][0] == 0.0) return m[1][0] > 0.0 ? std::numbers::pi / 2 : m[1][0] < 0.0 ? -std::numbers::pi / 2 : 0.0;
    return std::atan2(m[1][0], m[0][0]);
}

bool C_transform::isReflection() const {
    return std::fabs(m[0][0] + m[1][1]) < 0.00001 && std::fabs(m[0][1] - m[1][0]) < 0.00001;
}

// tools/dxf/dxf2drw/curves.cpp - rational B-splines: de Boor, the chain within a tolerance and
// the interpolating cubic.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/dxf/dxf2drw/curves.h"

#include <cmath>
#include <cstddef>

namespace dxf2drw {

namespace {

// A file may ask for any degree; the evaluation holds degree + 1 points.
constexpr int max_degree = 25;
// Beyond this many fit points the dense system costs too much: the chain through them.
constexpr std::size_t max_fit_points = 1000;
// Pieces of a knot span before the tolerance decides, and the deepest halving after.
constexpr int pieces_per_span = 4;
constexpr int max_depth = 24;
// No curve becomes more lines than this, however wild its points.
constexpr std::size_t max_chain = 200000;

double cross(const C_point& a, const C_point& b) {
    return std::fabs(a.x * b.y - a.y * b.x);
}

double distance_to_segment(const C_point& p, const C_point& a, const C_point& b) {
    C_point d = b - a;
    double l = d.dot(d);
    double t = l == 0.0 ? 0.0 : std::fmax(0.0, std::fmin(1.0, (p - a).dot(d) / l));
    return (p - (a + d * t)).length();
}

// The non-zero basis functions of degree p at u in the span k (The NURBS Book, A2.2).
void basis_functions(const std::vector<double>& U, std::size_t k, double u, int p, double* N) {
    double left[max_degree + 1], right[max_degree + 1];
    N[0] = 1.0;
    for (int j = 1; j <= p; ++j) {
        left[j] = u - U[k + 1 - static_cast<std::size_t>(j)];
        right[j] = U[k + static_cast<std::size_t>(j)] - u;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            double d = right[r + 1] + left[j - r];
            double t = d == 0.0 ? 0.0 : N[r] / d;
            N[r] = saved + right[r + 1] * t;
            saved = left[j - r] * t;
        }
        N[j] = saved;
    }
}

// The span k with U[k] <= u < U[k + 1] inside [U[p], U[n]] (the last span for u = U[n]).
std::size_t find_span(const std::vector<double>& U, std::size_t n, int p, double u) {
    std::size_t lo = static_cast<std::size_t>(p), hi = n;
    if (u >= U[n]) {
        std::size_t k = n - 1;
        while (k > lo && U[k] >= U[n]) --k;
        return k;
    }
    if (u <= U[lo]) {
        std::size_t k = lo;
        while (k + 1 < n && U[k + 1] <= u) ++k;
        return k;
    }
    while (hi - lo > 1) {
        std::size_t mid = (lo + hi) / 2;
        if (u < U[mid]) hi = mid;
        else lo = mid;
    }
    return lo;
}

void flatten_piece(const C_nurbs& s, double a, double b, const C_point& pa, const C_point& pb, double tolerance,
                   int depth, std::vector<C_point>& out) {
    const double m = (a + b) / 2;
    const C_point pm = s.at(m);
    bool close = depth >= max_depth || out.size() >= max_chain;
    if (!close) {
        const C_point q1 = s.at((a + m) / 2), q3 = s.at((m + b) / 2);
        // A point beyond the doubles (a file's wild numbers) is not halved further either.
        close = !(distance_to_segment(pm, pa, pb) > tolerance || distance_to_segment(q1, pa, pb) > tolerance ||
                  distance_to_segment(q3, pa, pb) > tolerance);
    }
    if (close) {
        out.push_back(pb);
        return;
    }
    flatten_piece(s, a, m, pa, pm, tolerance, depth + 1, out);
    flatten_piece(s, m, b, pm, pb, tolerance, depth + 1, out);
}

// Gaussian elimination with partial pivoting of A x = b for both coordinates; false when A is
// singular.
bool solve(std::vector<std::vector<double>>& A, std::vector<C_point>& b) {
    const std::size_t n = A.size();
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t pivot = c;
        for (std::size_t r = c + 1; r < n; ++r)
            if (std::fabs(A[r][c]) > std::fabs(A[pivot][c])) pivot = r;
        if (std::fabs(A[pivot][c]) < 1e-300) return false;
        std::swap(A[c], A[pivot]);
        std::swap(b[c], b[pivot]);
        for (std::size_t r = c + 1; r < n; ++r) {
            double f = A[r][c] / A[c][c];
            if (f == 0.0) continue;
            for (std::size_t k = c; k < n; ++k) A[r][k] -= f * A[c][k];
            b[r] = b[r] - b[c] * f;
        }
    }
    for (std::size_t c = n; c-- > 0;) {
        C_point v = b[c];
        for (std::size_t k = c + 1; k < n; ++k) v = v - b[k] * A[c][k];
        b[c] = v * (1.0 / A[c][c]);
    }
    return true;
}

C_nurbs straight(const std::vector<C_point>& points) {
    // A chain of degree 1 through the points: knots 0, 0, 1, 2, ..., n - 1, n - 1.
    C_nurbs s;
    s.degree = 1;
    s.control = points;
    s.knots.push_back(0.0);
    for (std::size_t i = 0; i < points.size(); ++i) s.knots.push_back(static_cast<double>(i));
    s.knots.push_back(static_cast<double>(points.size() - 1));
    return s;
}

} // namespace

bool C_nurbs::isValid() const {
    if (degree < 1 || degree > max_degree || control.size() < static_cast<std::size_t>(degree) + 1) return false;
    if (knots.size() != control.size() + static_cast<std::size_t>(degree) + 1) return false;
    if (!weights.empty() && weights.size() != control.size()) return false;
    for (std::size_t i = 1; i < knots.size(); ++i)
        if (!(knots[i] >= knots[i - 1]) || !std::isfinite(knots[i])) return false;
    for (double w : weights)
        if (!(w > 0.0) || !std::isfinite(w)) return false;
    return last() > first();
}

double C_nurbs::first() const {
    return knots[static_cast<std::size_t>(degree)];
}

double C_nurbs::last() const {
    return knots[control.size()];
}

C_point C_nurbs::at(double u) const {
    const int p = degree;
    const std::size_t k = find_span(knots, control.size(), p, u);
    double N[max_degree + 1];
    basis_functions(knots, k, u, p, N);
    double x = 0.0, y = 0.0, w = 0.0;
    for (int j = 0; j <= p; ++j) {
        std::size_t i = k - static_cast<std::size_t>(p) + static_cast<std::size_t>(j);
        double wi = weights.empty() ? 1.0 : weights[i];
        x += N[j] * wi * control[i].x;
        y += N[j] * wi * control[i].y;
        w += N[j] * wi;
    }
    return w == 0.0 ? control[k] : C_point(x / w, y / w);
}

std::vector<C_point> flatten(const C_nurbs& s, double tolerance) {
    std::vector<C_point> out;
    if (!s.isValid()) return s.control;
    const std::size_t n = s.control.size();
    C_point last = s.at(s.first());
    out.push_back(last);
    for (std::size_t k = static_cast<std::size_t>(s.degree); k < n; ++k) {
        double a = s.knots[k], b = s.knots[k + 1];
        if (!(b > a)) continue;
        if (s.degree == 1) {
            // Straight between the knots.
            out.push_back(last = s.at(b));
            continue;
        }
        for (int i = 0; i < pieces_per_span; ++i) {
            double u0 = a + (b - a) * i / pieces_per_span;
            double u1 = i + 1 == pieces_per_span ? b : a + (b - a) * (i + 1) / pieces_per_span;
            C_point p1 = s.at(u1);
            flatten_piece(s, u0, u1, last, p1, tolerance, 0, out);
            last = p1;
        }
    }
    return out;
}

C_nurbs interpolate(const std::vector<C_point>& fit, bool hasStartTangent, C_point startTangent, bool hasEndTangent,
                    C_point endTangent) {
    const std::size_t count = fit.size();
    if (count < 2 || count > max_fit_points) return straight(fit);
    if (count < 3 && !(hasStartTangent && hasEndTangent)) return straight(fit);
    // Chord-length parameters.
    std::vector<double> t(count, 0.0);
    double total = 0.0;
    for (std::size_t i = 1; i < count; ++i) total += (fit[i] - fit[i - 1]).length();
    if (!(total > 0.0)) return straight(fit);
    double run = 0.0;
    for (std::size_t i = 1; i < count; ++i) {
        run += (fit[i] - fit[i - 1]).length();
        t[i] = run / total;
    }
    t[count - 1] = 1.0;

    // The end derivatives: their directions given or estimated from five points (the directions
    // of the neighbouring chords weighted by the turns beside them), their length the total chord.
    if (!hasStartTangent || !hasEndTangent) {
        const std::size_t n = count;
        // q[1..n-1] the chords, q[0], q[n], q[n+1] and q[-1] (at n+2) extrapolated.
        std::vector<C_point> q(n + 3);
        for (std::size_t k = 0; k + 1 < n; ++k) q[k + 1] = fit[k + 1] - fit[k];
        q[0] = q[1] * 2.0 - q[2];
        q[n] = q[n - 1] * 2.0 - q[n - 2];
        q[n + 1] = q[n] * 2.0 - q[n - 1];
        q[n + 2] = q[0] * 2.0 - q[1];
        auto weighted = [&](const C_point& before0, const C_point& before1, const C_point& after0,
                            const C_point& after1, const C_point& a, const C_point& b) {
            double v1 = cross(before0, before1), v2 = cross(after0, after1);
            double alpha = v1 + v2 == 0.0 ? 0.5 : v1 / (v1 + v2);
            return a * (1.0 - alpha) + b * alpha;
        };
        if (!hasStartTangent) startTangent = weighted(q[n + 2], q[0], q[1], q[2], q[0], q[1]);
        if (!hasEndTangent) endTangent = weighted(q[n - 2], q[n - 1], q[n], q[n + 1], q[n - 1], q[n]);
    }
    auto scaled = [total](C_point v) {
        double l = v.length();
        return l > 0.0 ? v * (total / l) : v;
    };
    startTangent = scaled(startTangent);
    endTangent = scaled(endTangent);

    // Cubic with the knots at the inner parameters and two more control points for the end
    // derivatives (The NURBS Book, 9.2.2).
    C_nurbs s;
    s.degree = 3;
    const std::size_t m = count + 2;   // control points
    s.knots.assign(4, 0.0);
    for (std::size_t i = 1; i + 1 < count; ++i) s.knots.push_back(t[i]);
    s.knots.insert(s.knots.end(), 4, 1.0);
    std::vector<std::vector<double>> A(m, std::vector<double>(m, 0.0));
    std::vector<C_point> b(m);
    std::size_t row = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (i == count - 1) {
            A[row][m - 2] = -1.0;
            A[row][m - 1] = 1.0;
            b[row] = endTangent * ((1.0 - s.knots[m - 1]) / 3.0);
            ++row;
        }
        const std::size_t k = find_span(s.knots, m, 3, t[i]);
        double N[4];
        basis_functions(s.knots, k, t[i], 3, N);
        for (int j = 0; j <= 3; ++j) A[row][k - 3 + static_cast<std::size_t>(j)] = N[j];
        b[row] = fit[i];
        ++row;
        if (i == 0) {
            A[row][0] = -1.0;
            A[row][1] = 1.0;
            b[row] = startTangent * (s.knots[4] / 3.0);
            ++row;
        }
    }
    if (!solve(A, b)) return straight(fit);
    s.control = b;
    return s;
}

} // namespace dxf2drw

// tools/iges2drw/iges_bezier.cpp - Bezier form and cubic approximation of rational B-splines.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/iges2drw/iges_bezier.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The last degree each refusing operation reported.
int reported_to_cubic = -1;
int reported_iterate = -1;
int reported_insert = -1;
int reported_value = -1;

using values = std::array<double, bezier_array_size>;

/// The highest degree whose candidate comes from the degree reduction.
constexpr int reduction_limit = 9;

void report_degree(int& memory, int degree, int spans, bool withSpans) {
    if (memory == degree) return;
    memory = degree;
    if (withSpans)
        std::fprintf(stderr, "Spline 126 degree=%d L=%d: cannot handle degree > %d\n", degree, spans, bezier_max_degree);
    else
        std::fprintf(stderr, "Spline 126 degree=%d: cannot handle degree > %d\n", degree, bezier_max_degree);
}

/// Boehm's rule: one knot u inserted into (knots, x, y, w) of degree m and spans l; false when
/// u lies outside the domain or the degree is beyond the limit.
bool knot_insert(int m, int& l, double u, std::vector<double>& t, std::vector<double>& x, std::vector<double>& y,
                 std::vector<double>& w) {
    if (m > bezier_max_degree) {
        report_degree(reported_insert, m, l, true);
        return false;
    }
    int k = -1;
    for (int i = m - 1; i <= l - 1 + m - 1 && i + 1 < static_cast<int>(t.size()); ++i)
        if (t[static_cast<std::size_t>(i)] <= u && u < t[static_cast<std::size_t>(i + 1)]) {
            k = i;
            break;
        }
    if (k < 0) {
        std::fprintf(stderr, "Spline 126 degree=%d L=%d: knot %g is not in range %g...%g\n", m, l, u,
                     t[static_cast<std::size_t>(m - 1)], t[static_cast<std::size_t>(l + m - 1)]);
        return false;
    }
    values nx{}, ny{}, nw{};
    for (int j = k - m + 2; j <= k + 1; ++j) {
        std::size_t J = static_cast<std::size_t>(j);
        double a = (u - t[J - 1]) / (t[J + static_cast<std::size_t>(m) - 1] - t[J - 1]);
        double nwj = a * w[J] + (1 - a) * w[J - 1];
        std::size_t o = static_cast<std::size_t>(j - (k - m + 2));
        nw[o] = nwj;
        nx[o] = (a * w[J] * x[J] + (1 - a) * w[J - 1] * x[J - 1]) / nwj;
        ny[o] = (a * w[J] * y[J] + (1 - a) * w[J - 1] * y[J - 1]) / nwj;
    }
    std::size_t at = static_cast<std::size_t>(k + 1);
    x.insert(x.begin() + static_cast<long>(at), 0.0);
    y.insert(y.begin() + static_cast<long>(at), 0.0);
    w.insert(w.begin() + static_cast<long>(at), 0.0);
    for (int j = k - m + 2; j <= k + 1; ++j) {
        std::size_t o = static_cast<std::size_t>(j - (k - m + 2));
        x[static_cast<std::size_t>(j)] = nx[o];
        y[static_cast<std::size_t>(j)] = ny[o];
        w[static_cast<std::size_t>(j)] = nw[o];
    }
    t.insert(t.begin() + static_cast<long>(k + 1), u);
    ++l;
    return true;
}

/// The de Casteljau triangle at t on copies, in place: position j holds level n − j.
void casteljau_in_place(int n, double* b, double* w, double t) {
    for (int r = 1; r <= n; ++r)
        for (int j = 0; j <= n - r; ++j) {
            double nw = (1 - t) * w[j] + t * w[j + 1];
            b[j] = ((1 - t) * w[j] * b[j] + t * w[j + 1] * b[j + 1]) / nw;
            w[j] = nw;
        }
}

double cubic_value(const std::array<double, 4>& p, double t) {
    double s = 1 - t;
    return s * s * s * p[0] + 3 * s * s * t * p[1] + 3 * s * t * t * p[2] + t * t * t * p[3];
}

void move_rotate(double& xo, double& yo, double px, double py, double ox, double oy, double angle) {
    double x = px + ox, y = py + oy, c = std::cos(angle), s = std::sin(angle);
    xo = c * x - s * y;
    yo = s * x + c * y;
}

void rotate_move(double& xo, double& yo, double px, double py, double angle, double ox, double oy) {
    double c = std::cos(angle), s = std::sin(angle);
    xo = c * px - s * py + ox;
    yo = s * px + c * py + oy;
}

void cross3(double* out, const double* a, const double* b) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

int crossings(const double* x, const double* y, const double* w, int n, double flatness, double* results, int room,
              int count, int depth) {
    bool above = true, below = true;
    for (int i = 0; i <= n; ++i) {
        above &= y[i] > 0;
        below &= y[i] < 0;
    }
    if (above || below) return count;
    if (depth < 60 && !bezier_is_flat(x, y, n, flatness)) {
        values lx, rx, ly, ry, lw, rw;
        bezier_split(n, x, w, 0.5, lx.data(), rx.data(), lw.data(), rw.data());
        bezier_split(n, y, w, 0.5, ly.data(), ry.data(), lw.data(), rw.data());
        count = crossings(lx.data(), ly.data(), lw.data(), n, flatness, results, room, count, depth + 1);
        return crossings(rx.data(), ry.data(), rw.data(), n, flatness, results, room, count, depth + 1);
    }
    if (y[0] * y[n] > 0) return count;
    double value = y[n] == y[0] ? x[0] : [&] {
        double e = y[n] / (y[n] - y[0]);
        return e * x[0] + (1 - e) * x[n];
    }();
    if (count < room) results[count] = value;
    return count + 1;
}

} // namespace

// --- evaluation and splitting ----------------------------------------------------------------------

double bezier_eval(int n, const double* b, const double* w, double t, double* tangent) {
    values q{}, v{};
    for (int i = 0; i <= n; ++i) {
        q[static_cast<std::size_t>(i)] = b[i];
        v[static_cast<std::size_t>(i)] = w ? w[i] : 1.0;
    }
    for (int r = 1; r <= n; ++r) {
        if (r == n && tangent) *tangent = n * (q[1] - q[0]);
        for (int j = 0; j <= n - r; ++j) {
            std::size_t J = static_cast<std::size_t>(j);
            double nw = t * v[J + 1] + (1 - t) * v[J];
            q[J] = (t * v[J + 1] * q[J + 1] + (1 - t) * v[J] * q[J]) / nw;
            v[J] = nw;
        }
    }
    if (n == 0 && tangent) *tangent = 0.0;
    return q[0];
}

void bezier_split(int n, const double* b, const double* w, double t, double* left, double* right, double* leftW,
                  double* rightW) {
    values rb{}, rw{}, lb{}, lw{};
    for (int i = 0; i <= n; ++i) {
        rb[static_cast<std::size_t>(i)] = b[i];
        rw[static_cast<std::size_t>(i)] = w ? w[i] : 1.0;
        lb[static_cast<std::size_t>(i)] = b[n - i];
        lw[static_cast<std::size_t>(i)] = w ? w[n - i] : 1.0;
    }
    casteljau_in_place(n, rb.data(), rw.data(), t);
    casteljau_in_place(n, lb.data(), lw.data(), 1 - t);
    for (int i = 0; i <= n; ++i) {
        right[i] = rb[static_cast<std::size_t>(i)];
        rightW[i] = rw[static_cast<std::size_t>(i)];
        left[i] = lb[static_cast<std::size_t>(n - i)];
        leftW[i] = lw[static_cast<std::size_t>(n - i)];
    }
}

int bezier_weights_differ(int n, const double* w) {
    for (int i = 1; i <= n; ++i)
        if (w[i] != w[0]) return 1;
    return 0;
}

void bezier_reduce_degree(double* result, const double* p, int n) {
    values P{};
    for (int i = 0; i <= n; ++i) P[static_cast<std::size_t>(i)] = p[i];
    while (n > 3) {
        values F{}, G{}, Q{};
        F[0] = P[0];
        for (int i = 1; i <= n - 2; ++i) F[static_cast<std::size_t>(i)] = (n * P[static_cast<std::size_t>(i)] - i * F[static_cast<std::size_t>(i - 1)]) / (n - i);
        G[static_cast<std::size_t>(n - 1)] = P[static_cast<std::size_t>(n)];
        for (int i = n - 1; i >= 1; --i)
            G[static_cast<std::size_t>(i - 1)] = (n * P[static_cast<std::size_t>(i)] - (n - i) * G[static_cast<std::size_t>(i)]) / i;
        Q[0] = P[0];
        Q[static_cast<std::size_t>(n - 1)] = P[static_cast<std::size_t>(n)];
        for (int i = 1; i <= n - 2; ++i) {
            double lambda = static_cast<double>(i) / (n - 1);
            Q[static_cast<std::size_t>(i)] = lambda * G[static_cast<std::size_t>(i)] + (1 - lambda) * F[static_cast<std::size_t>(i)];
        }
        P = Q;
        --n;
    }
    for (int i = 0; i < 4; ++i) result[i] = P[static_cast<std::size_t>(i)];
}

bool bezier_is_flat(const double* x, const double* y, int n, double flatness) {
    for (int i = 1; i < n; ++i)
        if (!(std::fabs(line_distance(x[i], y[i], x[0], y[0], x[n], y[n])) <= flatness)) return false;
    return true;
}

double line_distance(double qx, double qy, double ax, double ay, double bx, double by) {
    double l = std::hypot(bx - ax, by - ay);
    if (l < 1e-6) return std::hypot(qx - ax, qy - ay);
    return (ay * qx + ax * by + bx * qy - bx * ay - by * qx - ax * qy) / l;
}

int bezier_axis_crossings(const double* x, const double* y, const double* w, int n, double flatness, double* results,
                          int room) {
    values ones;
    ones.fill(1.0);
    return crossings(x, y, w ? w : ones.data(), n, flatness, results, room, 0, 0);
}

double bspline_value(int m, int l, double u, const double* t, const double* p, const double* w) {
    if (m > bezier_max_degree) {
        report_degree(reported_value, m, l, true);
        return 0.0;
    }
    int k = -1;
    for (int i = m - 1; i <= l - 1 + m - 1; ++i)
        if (t[i] <= u && u <= t[i + 1]) {
            k = i;
            break;
        }
    if (k < 0) {
        std::fprintf(stderr, "Spline 126 degree=%d L=%d: knot %g is not in range %g...%g\n", m, l, u, t[m - 1], t[l + m - 1]);
        return 0.0;
    }
    values q{}, v{};
    for (int i = 0; i <= m; ++i) {
        q[static_cast<std::size_t>(i)] = p[k - m + 1 + i];
        v[static_cast<std::size_t>(i)] = w[k - m + 1 + i];
    }
    for (int r = 1; r <= m; ++r)
        for (int i = k + 1; i >= k + r - m + 1; --i) {
            std::size_t j = static_cast<std::size_t>(i - (k - m + 1));
            double ta = t[i + m - r], tb = t[i - 1];
            if (ta == tb) return q[j];
            double a = (u - tb) / (ta - tb);
            double nv = a * v[j] + (1 - a) * v[j - 1];
            q[j] = (a * v[j] * q[j] + (1 - a) * v[j - 1] * q[j - 1]) / nv;
            v[j] = nv;
        }
    return q[static_cast<std::size_t>(m)];
}

// --- the Bezier form ---------------------------------------------------------------------------

RationalBezier::RationalBezier(int m, int l, double v0, double v1, const double* knots, const double* x, const double* y,
                               const double* weights)
    : degree_(m) {
    if (m < 1 || l < 1) return;
    std::size_t nk = static_cast<std::size_t>(l - 1 + 2 * m);
    std::vector<double> t(knots, knots + nk);
    x_.assign(x, x + l + m);
    y_.assign(y, y + l + m);
    w_.assign(weights, weights + l + m);
    // The knots to insert: every breakpoint to full multiplicity, and the trimming
    // parameters as breakpoints of their own.
    std::vector<double> insert;
    int runs = 0;
    for (std::size_t i = 0; i < nk;) {
        double u = t[i];
        std::size_t j = i;
        while (j < nk && t[j] == u) ++j;
        int mult = static_cast<int>(j - i);
        if (mult > m) {
            std::printf("Spline 126 degree=%d: found %d-multiple knot %f --> %s\n", m, mult, u, "creating null-segment(s)");
            while (mult > m) {
                ++runs;
                mult -= m;
            }
        }
        for (int k = mult; k < m; ++k) insert.push_back(u);
        ++runs;
        double next = j < nk ? t[j] : u;
        bool last = j >= nk;
        for (double v : {v0, v1})
            if (u < v && (v < next || last)) {
                for (int k = 0; k < m; ++k) insert.push_back(v);
                ++runs;
            }
        i = j;
    }
    count_ = runs - 1;
    int spans = l;
    std::size_t requested = insert.size();
    for (double u : insert) knot_insert(m, spans, u, t, x_, y_, w_);
    // Every run of equal knots now has a multiple of m values.
    for (std::size_t i = 0; i < t.size();) {
        std::size_t j = i;
        while (j < t.size() && t[j] == t[i]) ++j;
        if ((j - i) % static_cast<std::size_t>(m) != 0)
            std::fprintf(stderr, "Spline 126 degree=%d L=%d: bad node sequence: %d times %f\n", m, l, static_cast<int>(j - i),
                         t[i]);
        i = j;
    }
    long expected = static_cast<long>(l) + m + static_cast<long>(requested);
    if (static_cast<long>(count_) * m + 1 != expected)
        std::fprintf(stderr, "Spline 126 degree=%d L=%d: unexpected size error %ld != %ld\n", m, l,
                     static_cast<long>(count_) * m + 1, expected);
    // Trimming to [v0, v1].
    std::size_t i0 = 0, i1 = 0;
    for (std::size_t k = 0; k < t.size(); k += static_cast<std::size_t>(m)) {
        if (t[k] == v0) i0 = k;
        if (t[k] == v1) i1 = k;
    }
    int s0 = static_cast<int>(i0) / m, s1 = static_cast<int>(i1) / m;
    count_ = std::max(0, s1 - s0);
    std::size_t used = static_cast<std::size_t>(count_) * static_cast<std::size_t>(m) + 1;
    std::size_t from = static_cast<std::size_t>(s0) * static_cast<std::size_t>(m);
    if (from + used > x_.size()) {
        count_ = 0;
        x_.clear();
        y_.clear();
        w_.clear();
        return;
    }
    if (from > 0) {
        x_.erase(x_.begin(), x_.begin() + static_cast<long>(from));
        y_.erase(y_.begin(), y_.begin() + static_cast<long>(from));
        w_.erase(w_.begin(), w_.begin() + static_cast<long>(from));
    }
    x_.resize(used);
    y_.resize(used);
    w_.resize(used);
}

// --- the approximation -------------------------------------------------------------------------

ApproxBezier::ApproxBezier(double tolerance, const double* offset) {
    (void)tolerance;
    if (offset) {
        offsetValue_ = {offset[0], offset[1], offset[2]};
        offset_ = offsetValue_.data();
    }
}

ApproxBezier::ApproxBezier(const RationalBezier& form, double tolerance, const double* offset)
    : ApproxBezier(tolerance, offset) {
    int m = form.degree();
    for (int i = 0; i < form.count() && !failed_; ++i) {
        const double* x = form.xAt(i);
        const double* y = form.yAt(i);
        const double* w = form.wAt(i);
        CubicSegment c;
        if (m == 1) {
            if (toCubic(1, x, y, c)) append(c);
        } else if ((m == 2 || m == 3) && !offset_ && !bezier_weights_differ(m, w)) {
            if (toCubic(m, x, y, c)) append(c);
        } else {
            iterate(m, x, y, w, tolerance, 0);
        }
    }
}

const double* ApproxBezier::xValues(int i) const {
    return i >= 0 && i < count() ? segments_[static_cast<std::size_t>(i)].x.data() : nullptr;
}

const double* ApproxBezier::yValues(int i) const {
    return i >= 0 && i < count() ? segments_[static_cast<std::size_t>(i)].y.data() : nullptr;
}

int ApproxBezier::offsetPolygon(int n, double* x, double* y) const {
    if (!offset_) return 1;
    std::vector<double> ax(static_cast<std::size_t>(n)), ay(ax), bx(ax), by(ax);
    for (int i = 0; i < n; ++i) {
        double d[3] = {x[i + 1] - x[i], y[i + 1] - y[i], 0.0};
        double l = std::hypot(d[0], d[1]);
        // A leg of no length keeps the direction of none: it is moved by nothing.
        if (l > 0) d[0] /= l, d[1] /= l;
        double s[3];
        cross3(s, offset_, d);
        ax[static_cast<std::size_t>(i)] = x[i] + s[0];
        ay[static_cast<std::size_t>(i)] = y[i] + s[1];
        bx[static_cast<std::size_t>(i)] = x[i + 1] + s[0];
        by[static_cast<std::size_t>(i)] = y[i + 1] + s[1];
    }
    std::vector<double> nx(x, x + n + 1), ny(y, y + n + 1);
    nx[0] = ax[0];
    ny[0] = ay[0];
    nx[static_cast<std::size_t>(n)] = bx[static_cast<std::size_t>(n - 1)];
    ny[static_cast<std::size_t>(n)] = by[static_cast<std::size_t>(n - 1)];
    for (int i = 0; i + 1 < n; ++i) {
        std::size_t I = static_cast<std::size_t>(i), N = I + 1;
        double phi = std::atan2(by[N] - ay[N], bx[N] - ax[N]);
        double a0, a1, b0, b1;
        move_rotate(a0, a1, ax[I], ay[I], -ax[N], -ay[N], -phi);
        move_rotate(b0, b1, bx[I], by[I], -ax[N], -ay[N], -phi);
        if (std::fabs(a1) < 1e-8 && std::fabs(b1) < 1e-8) {
            nx[N] = (bx[I] + ax[N]) / 2;
            ny[N] = (by[I] + ay[N]) / 2;
        } else if (std::fabs(b1 - a1) < 1e-8) {
            return 0;
        } else {
            double s = b1 / (b1 - a1);
            double px = (1 - s) * b0 + s * a0;
            rotate_move(nx[N], ny[N], px, 0.0, phi, ax[N], ay[N]);
        }
    }
    for (int i = 0; i <= n; ++i) {
        x[i] = nx[static_cast<std::size_t>(i)];
        y[i] = ny[static_cast<std::size_t>(i)];
    }
    return 1;
}

bool ApproxBezier::toCubic(int n, const double* x, const double* y, CubicSegment& out, const double* w) const {
    if (n > bezier_max_degree) {
        report_degree(reported_to_cubic, n, 0, false);
        return false;
    }
    values cx{}, cy{};
    for (int i = 0; i <= n; ++i) {
        cx[static_cast<std::size_t>(i)] = x[i];
        cy[static_cast<std::size_t>(i)] = y[i];
    }
    if (offset_ && !offsetPolygon(n, cx.data(), cy.data())) return false;
    auto one = [&](const values& p, std::array<double, 4>& q) {
        switch (n) {
        case 1: q = {p[0], p[0], p[1], p[1]}; break;
        case 2: q = {p[0], p[0] / 3 + 2 * p[1] / 3, 2 * p[1] / 3 + p[2] / 3, p[2]}; break;
        case 3: q = {p[0], p[1], p[2], p[3]}; break;
        default:
            if (n <= reduction_limit) {
                bezier_reduce_degree(q.data(), p.data(), n);
            } else {
                // The degree reduction grows rounding errors with every degree it takes off;
                // beyond a few its cubic is noise. The cubic through the ends with the curve's
                // end tangents converges instead.
                double r0 = w ? w[1] / w[0] : 1.0, r1 = w ? w[n - 1] / w[n] : 1.0;
                q = {p[0], p[0] + r0 * n * (p[1] - p[0]) / 3, p[static_cast<std::size_t>(n)] - r1 * n * (p[static_cast<std::size_t>(n)] - p[static_cast<std::size_t>(n - 1)]) / 3,
                     p[static_cast<std::size_t>(n)]};
            }
            break;
        }
    };
    one(cx, out.x);
    one(cy, out.y);
    return true;
}

int ApproxBezier::isClose(int n, const double* x, const double* y, const double* w, const CubicSegment& c, double t,
                          double tol) const {
    double dx = 0, dy = 0;
    double px = bezier_eval(n, x, w, t, &dx);
    double py = bezier_eval(n, y, w, t, &dy);
    double phi, expected;
    if (!offset_) {
        double qx = cubic_value(c.x, t), qy = cubic_value(c.y, t);
        if ((qx - px) * (qx - px) + (qy - py) * (qy - py) < tol * tol) return 1;
        phi = std::atan2(dy, dx) + 1.5707963267948966;
        expected = 0.0;
    } else {
        double d[3] = {dx, dy, 0.0};
        double l = std::hypot(dx, dy);
        if (l > 0) d[0] /= l, d[1] /= l;
        double s[3];
        cross3(s, offset_, d);
        phi = std::atan2(s[1], s[0]);
        expected = std::hypot(s[0], s[1]);
    }
    double tx[4], ty[4];
    for (int i = 0; i < 4; ++i)
        move_rotate(tx[i], ty[i], c.x[static_cast<std::size_t>(i)], c.y[static_cast<std::size_t>(i)], -px, -py, -phi);
    double found[4];
    int k = bezier_axis_crossings(tx, ty, nullptr, 3, tol / 10, found, 4);
    if (k >= 4) {
        std::fprintf(stderr, "Spline 126 degree=%d: internal error in intersect()\n", n);
        return 0;
    }
    if (k == 0) return 0;
    double best = HUGE_VAL;
    for (int i = 0; i < k; ++i) best = std::min(best, (found[i] - expected) * (found[i] - expected));
    return best < tol * tol ? 1 : 0;
}

void ApproxBezier::iterate(int n, const double* x, const double* y, const double* w, double tol, int depth) {
    struct pending {
        values x, y, w;
        int depth;
    };
    if (n > bezier_max_degree) {
        report_degree(reported_iterate, n, 0, false);
        return;
    }
    // The halves wait on a stack of their own: the right half below the left one, so that the
    // pieces come in curve order.
    std::vector<pending> stack(1);
    for (int i = 0; i <= n; ++i) {
        stack[0].x[static_cast<std::size_t>(i)] = x[i];
        stack[0].y[static_cast<std::size_t>(i)] = y[i];
        stack[0].w[static_cast<std::size_t>(i)] = w[i];
    }
    stack[0].depth = depth;
    while (!stack.empty()) {
        pending p = stack.back();
        stack.pop_back();
        if (p.depth > bezier_depth_limit || work_ > bezier_work_limit) {
            failed_ = true;
            return;
        }
        CubicSegment c;
        if (toCubic(n, p.x.data(), p.y.data(), c, p.w.data())) {
            bool close = true;
            for (int i = 1; i < n && close; ++i) {
                work_ += static_cast<double>(n) * n + bezier_check_cost;
                close = isClose(n, p.x.data(), p.y.data(), p.w.data(), c, double(i) / n, tol);
            }
            if (close) {
                append(c);
                continue;
            }
        }
        pending left, right;
        bezier_split(n, p.x.data(), p.w.data(), 0.5, left.x.data(), right.x.data(), left.w.data(), right.w.data());
        bezier_split(n, p.y.data(), p.w.data(), 0.5, left.y.data(), right.y.data(), left.w.data(), right.w.data());
        left.depth = right.depth = p.depth + 1;
        stack.push_back(right);
        stack.push_back(left);
    }
}

const char* bezier_help_text() {
    return "ApproxBezier::iterate : Iterations > 1000 : program stopped!\n"
           "Help : \n"
           "   Arise the approximation value for rational B-Splines. \n"
           "   While setting a greater value for 'approx : spline_126' in iges2drw.cfg\n"
           "or do not convert Rational-B-Splines. Set map:126 = 0 in  iges2drw.cfg\n";
}

void bezier_depth_help() { std::printf("%s", bezier_help_text()); }

// tools/iges2drw/iges_bezier.h - rational B-splines brought into piecewise rational Bezier
// form (RationalBezier) and approximated by cubic Bezier pieces (ApproxBezier), with the
// numeric helpers of both: de Casteljau and de Boor evaluation, splitting, degree elevation
// and reduction, offset control polygons and the crossings of a cubic with a line.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Degrees 1 to 49 are handled (working arrays of 50 values). The approximation keeps its
// pending halves on an explicit stack, so the depth limit of 1000 costs no call stack; a curve
// whose halvings stay within that depth but never end (coordinates far beyond the tolerance)
// stops at a budget of work instead, as the depth limit does.
#pragma once
#include <array>
#include <vector>

constexpr int bezier_array_size = 50;
constexpr int bezier_max_degree = 49;
constexpr int bezier_depth_limit = 1000;
/// The most work one curve's approximation spends on its closeness checks, in units of about
/// 3 ns (a check costs its degree squared for the evaluation and some 2000 for the crossings);
/// beyond it the approximation stops as at the depth limit.
constexpr double bezier_check_cost = 2000;
constexpr double bezier_work_limit = 1e8;

/// A planar rational B-spline as rational Bezier pieces of degree M: segment i takes the M + 1
/// x, y and weight values from index i·M on, so neighbouring segments share their end values.
class RationalBezier {
public:
    /// Knots: the L − 1 + 2M values of the IGES knot sequence without its first and last;
    /// x, y, weights: L + M values. The form is trimmed to [v0, v1].
    RationalBezier(int degree, int spans, double v0, double v1, const double* knots, const double* x, const double* y,
                   const double* weights);
    int degree() const { return degree_; }
    int count() const { return count_; }
    const double* xAt(int i) const { return x_.data() + static_cast<std::size_t>(i) * degree_; }
    const double* yAt(int i) const { return y_.data() + static_cast<std::size_t>(i) * degree_; }
    const double* wAt(int i) const { return w_.data() + static_cast<std::size_t>(i) * degree_; }

private:
    std::vector<double> x_, y_, w_;
    int degree_ = 0;
    int count_ = 0;
};

/// One cubic Bezier piece.
struct CubicSegment {
    std::array<double, 4> x{}, y{};
};

/// The cubic pieces of a rational Bezier form within a tolerance, optionally offset.
class ApproxBezier {
public:
    /// offset: null for the plain curve, else (x, y, z): every point moves by offset × unit
    /// tangent. The form may be destroyed afterwards.
    ApproxBezier(const RationalBezier& form, double tolerance, const double* offset);
    ApproxBezier(double tolerance, const double* offset);

    int count() const { return static_cast<int>(segments_.size()); }
    /// The four control values of piece i; null out of range.
    const double* xValues(int i) const;
    const double* yValues(int i) const;
    void append(const CubicSegment& s) { segments_.push_back(s); }
    /// True when a segment needed more than 1000 halvings, or the curve more work than its
    /// budget: the approximation stopped there.
    bool failed() const { return failed_; }

    /// Approximates one rational Bezier segment, appending its pieces in curve order.
    void iterate(int n, const double* x, const double* y, const double* w, double tolerance, int depth);
    /// The cubic candidate of a polynomial segment (exact for degrees 1 to 3; degrees 4 to 9
    /// reduced, higher ones the cubic of the end points and end tangents, for which the
    /// weights are used when given); false when there is none (a degree beyond the limit, an
    /// offset polygon that cannot be formed).
    bool toCubic(int n, const double* x, const double* y, CubicSegment& out, const double* w = nullptr) const;
    /// 1 when the candidate lies within the tolerance of the true (offset) curve at t.
    int isClose(int n, const double* x, const double* y, const double* w, const CubicSegment& c, double t,
                double tolerance) const;
    /// The offset polygon of a control polygon, in place; 0 when it cannot be formed.
    int offsetPolygon(int n, double* x, double* y) const;

private:
    std::vector<CubicSegment> segments_;
    const double* offset_ = nullptr;
    std::array<double, 3> offsetValue_{};
    bool failed_ = false;
    double work_ = 0;
};

/// One coordinate of the rational B-spline at u (de Boor); 0.0 outside the domain or for a
/// degree beyond the limit (both reported).
double bspline_value(int degree, int spans, double u, const double* knots, const double* values, const double* weights);
/// The rational Bezier value at t; with tangent, n × the difference of the last two
/// intermediate values.
double bezier_eval(int n, const double* b, const double* w, double t, double* tangent = nullptr);
/// The two halves at t with their weights.
void bezier_split(int n, const double* b, const double* w, double t, double* left, double* right, double* leftW,
                  double* rightW);
/// 1 when a weight differs from the first.
int bezier_weights_differ(int n, const double* w);
/// Reduces values of degree n > 3 to degree 3 (four values in result).
void bezier_reduce_degree(double* result, const double* values, int n);
/// The x values of the crossings of a cubic (any degree) with the x axis, at most `room`
/// of them (the count may be larger); the search splits at most 60 times deep.
int bezier_axis_crossings(const double* x, const double* y, const double* w, int n, double flatness, double* results,
                          int room);
bool bezier_is_flat(const double* x, const double* y, int n, double flatness);
double line_distance(double qx, double qy, double ax, double ay, double bx, double by);

/// The five lines of help of the depth limit.
const char* bezier_help_text();
/// Writes them to standard output.
void bezier_depth_help();

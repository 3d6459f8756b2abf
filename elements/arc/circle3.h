// elements/arc/circle3.h - C_3elements and its four solvers for the circles tangent to three
// given lines or circles.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Tangency to element i, for centre X and signed value t, is the condition
//     A·(|X|² − t²) + N·X + C + B·t = 0
// with that element's terms (A, N, C, B) for its side sign; the circle's radius is |t|. The
// general case has a closed-form solution; one pair of parallel lines or concentric circles
// is handled by intersecting offset curves.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/point.h"

class C_geometric;
class CARC;

/// The tangency terms of one element.
struct C_tangent_row {
    double a = 0.0;
    C_point n;
    double c = 0.0;
    double b = 0.0;
};

/// Circles found by a solver: new full circles (current attributes), owned by the list.
using T_tangent_circles = std::vector<std::unique_ptr<CARC>>;

class C_3elements {
public:
    C_3elements() = default;
    C_3elements(const C_3elements&) = delete;
    C_3elements& operator=(const C_3elements&) = delete;
    /// Destroys the element copies.
    virtual ~C_3elements();

    /// The solver's copy of element index (0 to 2); null for another index.
    virtual C_geometric* element(std::int16_t index) const;
    /// 0 general case, 2 elements 0 and 1 are a parallel pair, 3 nothing can be solved.
    virtual std::int16_t status() const { return status_; }
    /// Parallel case: the side signs and the radius every solution circle has; 0.
    virtual int makeorient2parallel(double& radius);
    /// General case: the side signs from the pick point; the answer says whether the smallest
    /// circle is to be preferred.
    virtual int makeorientnoparallel(C_point pick);
    /// Row i from element i's tangency terms with its side sign.
    virtual void present3ele(C_tangent_row rows[3]);
    /// Parallel case solve; 1 with at least one circle.
    virtual int Alg2parallel(double radius, const C_tangent_row rows[3], T_tangent_circles& circles);
    /// General solve: two circles (1), or none (0) when the quadratic has no real root or the
    /// elements leave the formulas without a finite circle (collinear centres, for instance).
    virtual int AlgNoparallel(const C_tangent_row rows[3], T_tangent_circles& circles);

    /// n = 1 to 7 walk through the other seven sign triples; other n do nothing.
    void flipSign(int n);
    int side(int i) const { return sides_[i]; }

protected:
    /// Takes over the copies.
    void setElements(C_geometric* e0, C_geometric* e1, C_geometric* e2);
    /// Appends the full circle (centre, |t|); false when the values are not finite.
    static bool addCircle(const C_point& centre, double t, T_tangent_circles& circles);

    /// The side signs; an element whose sign no rule sets keeps +1.
    int sides_[3] = {1, 1, 1};
    std::int16_t status_ = 0;
    C_geometric* elements_[3] = {};
};

class C_3circles : public C_3elements {
public:
    C_3circles(C_geometric* e0, C_geometric* e1, C_geometric* e2);
    int makeorient2parallel(double& radius) override;
    int makeorientnoparallel(C_point pick) override;
    void present3ele(C_tangent_row rows[3]) override;
    int Alg2parallel(double radius, const C_tangent_row rows[3], T_tangent_circles& circles) override;
};

class C_1line2circles : public C_3elements {
public:
    /// The three elements in pick order, one of them the line.
    C_1line2circles(C_geometric* e0, C_geometric* e1, C_geometric* e2);
    int makeorient2parallel(double& radius) override;
    int makeorientnoparallel(C_point pick) override;
    void present3ele(C_tangent_row rows[3]) override;
    int Alg2parallel(double radius, const C_tangent_row rows[3], T_tangent_circles& circles) override;
};

class C_2lines1circle : public C_3elements {
public:
    /// The three elements in pick order, one of them the circle.
    C_2lines1circle(C_geometric* e0, C_geometric* e1, C_geometric* e2);
    int makeorient2parallel(double& radius) override;
    int makeorientnoparallel(C_point pick) override;
    void present3ele(C_tangent_row rows[3]) override;
    int Alg2parallel(double radius, const C_tangent_row rows[3], T_tangent_circles& circles) override;
};

class C_3lines : public C_3elements {
public:
    C_3lines(C_geometric* e0, C_geometric* e1, C_geometric* e2);
    int makeorient2parallel(double& radius) override;
    int makeorientnoparallel(C_point pick) override;
    void present3ele(C_tangent_row rows[3]) override;
    int Alg2parallel(double radius, const C_tangent_row rows[3], T_tangent_circles& circles) override;
    /// One circle from the linear form of the three line conditions.
    int AlgNoparallel(const C_tangent_row rows[3], T_tangent_circles& circles) override;
};

/// The solver for the kinds of the three picked elements (lines, or arcs, axis circles and
/// fillets as their circles); null when one of them is neither.
std::unique_ptr<C_3elements> make_3elements(C_geometric* e0, C_geometric* e1, C_geometric* e2);

/// The circles offered for three picked elements and the pick point, the chosen one first:
/// the smallest when the solver prefers it, else the one whose centre is nearest the pick;
/// in the general case followed by the circles of the seven other sign triples. Message 815
/// when no circle can be found. Answers the number of circles.
int find_tangent_circles(C_geometric* e0, C_geometric* e1, C_geometric* e2, C_point pick,
                         T_tangent_circles& circles);

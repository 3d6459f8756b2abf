// tools/areacalc/math_element.h - MathElement and its lines and circular arcs: the five
// boundary integrals of an element (area, static and second moments) and its length.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every integral runs along the element in its own direction of travel: area = ∫ y dx,
// Sx = ∫ y²/2 dx, Sy = ∫ x·y dx, Ixx = ∫ y³/3 dx, Iyy = ∫ x²·y dx. Summed over a closed contour
// they give the enclosed area and its moments (Green's theorem). The arc formulas rely on
// y >= 0, which the exchange file guarantees.
#pragma once
#include <cstdint>

/// asin(v), with 0 for |v| < 1e-7 and ±pi/2 for |v| >= 0.9999999.
double clampedAsin(double v);
/// Quadrant code of an angle: 1, 2, 4 or 8 for the first to the fourth quadrant; the axes go
/// to the quadrant before them (pi/2 gives 1, pi gives 2, 3pi/2 gives 4), 0 and 2pi to 1 and 8.
std::int16_t quadrantOf(double angle);
/// 1 when the angle lies on the arc from start over span (either sense), else 0.
std::int16_t angleOnArc(double start, double span, double angle);

class MathElement {
public:
    virtual ~MathElement() = default;
    /// Each answers 0, or -1 when the element cannot give the value (the base).
    virtual std::int16_t area(double& a) const;
    virtual std::int16_t secondMoments(double& ixx, double& iyy) const;
    virtual std::int16_t moments(double& sx, double& sy) const;
    /// The static moments in the order the accumulation takes them.
    virtual std::int16_t staticMoments(double& sy, double& sx) const;
    /// -1.0 for the base.
    virtual double length() const;
};

class MathLine : public MathElement {
public:
    MathLine() = default;
    MathLine(double x1, double y1, double x2, double y2) : x1_(x1), y1_(y1), x2_(x2), y2_(y2) {}

    std::int16_t area(double& a) const override;
    std::int16_t secondMoments(double& ixx, double& iyy) const override;
    std::int16_t moments(double& sx, double& sy) const override;
    std::int16_t staticMoments(double& sy, double& sx) const override;
    double length() const override;

private:
    double x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
};

/// A piece of an arc that stays inside one quadrant of its circle, so that y is a function of
/// x on it.
class MathArcPiece : public MathElement {
public:
    MathArcPiece() = default;
    MathArcPiece(double cx, double cy, double radius, double start, double span, std::int16_t quadrant)
        : cx_(cx), cy_(cy), r_(radius), start_(start), span_(span), quadrant_(quadrant) {}

    std::int16_t area(double& a) const override;
    std::int16_t secondMoments(double& ixx, double& iyy) const override;
    std::int16_t moments(double& sx, double& sy) const override;
    std::int16_t staticMoments(double& sy, double& sx) const override;
    double length() const override;

    double start() const { return start_; }
    double span() const { return span_; }
    std::int16_t quadrant() const { return quadrant_; }

private:
    /// +1 on the upper half (codes 1 and 2), -1 on the lower.
    double sigma() const { return quadrant_ == 1 || quadrant_ == 2 ? 1.0 : -1.0; }
    double ua() const;
    double ub() const;

    double cx_ = 0, cy_ = 0, r_ = 0, start_ = 0, span_ = 0;
    std::int16_t quadrant_ = 1;
};

class MathArc : public MathElement {
public:
    static constexpr int max_pieces = 5;

    MathArc() = default;
    /// Centre, radius, and start angle and span in radians (counterclockwise positive); spans of
    /// magnitude 2pi or more make one full turn.
    MathArc(double cx, double cy, double radius, double start, double span);

    std::int16_t area(double& a) const override;
    std::int16_t secondMoments(double& ixx, double& iyy) const override;
    std::int16_t moments(double& sx, double& sy) const override;
    std::int16_t staticMoments(double& sy, double& sx) const override;
    double length() const override;

    int pieceCount() const { return pieces_; }
    const MathArcPiece& piece(int i) const { return piece_[i]; }
    /// The quadrant codes of the first and the last piece.
    std::int16_t endQuadrants() const { return quadrants_; }

private:
    double cx_ = 0, cy_ = 0, span_ = 0, start_ = 0, r_ = 0;
    std::int16_t pieces_ = 0;
    std::int16_t quadrants_ = 0;
    MathArcPiece piece_[max_pieces];
};

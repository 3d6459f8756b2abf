// felsway/src/classlib/oxu_roots.h - closed-form roots of polynomials up to degree four.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/// x^3 + a x^2 + b x + c = 0. Case 1: roots[0] real, roots[1], roots[2] the real
/// and imaginary part of a complex pair; 2 a double root; 3 a triple root; 4 three distinct roots.
void solveCubic(double a, double b, double c, double e, double roots[3], int* caseCode);
/// a4 x^4 + ... + a0 = 0, its effective degree judged with tolerance e. Root pairs 0-1 and
/// 2-3 get a code each: two real roots 2, one real root 1, complex pair (real, imaginary) 0, unused -1.
void solvePolynomial(double a4, double a3, double a2, double a1, double a0, double e, int* degree,
                     double roots[4], int codes[2]);

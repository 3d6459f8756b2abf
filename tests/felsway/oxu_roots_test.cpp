// tests/felsway/oxu_roots_test.cpp - roots of cubics and polynomials up to degree four.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "classlib/oxu_roots.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Roots, Cubic) {
  double r[3];
  int c = 0;
  solveCubic(-6, 11, -6, 1e-9, r, &c);
  EXPECT_EQ(c, 4);
  EXPECT_NEAR(r[0], 1, 1e-9);
  EXPECT_NEAR(r[1], 2, 1e-9);
  EXPECT_NEAR(r[2], 3, 1e-9);
  solveCubic(-3, 3, -1, 1e-9, r, &c);
  EXPECT_EQ(c, 3);
  EXPECT_NEAR(r[0], 1, 1e-9);
  solveCubic(0, -3, 2, 1e-9, r, &c);  // (x - 1)^2 (x + 2)
  EXPECT_EQ(c, 2);
  EXPECT_NEAR(r[0], -2, 1e-9);
  EXPECT_NEAR(r[1], 1, 1e-9);
  EXPECT_NEAR(r[2], 1, 1e-9);
  solveCubic(0, 0, -8, 1e-9, r, &c);  // x^3 = 8: one real root and a pair
  EXPECT_EQ(c, 1);
  EXPECT_NEAR(r[0], 2, 1e-9);
  EXPECT_NEAR(r[1], -1, 1e-9);
  EXPECT_NEAR(r[2], std::sqrt(3.0), 1e-9);
}

TEST(Roots, Polynomial) {
  struct {
    double a[5];
    int degree, code0, code1;
    double roots[4];
  } rows[] = {
      {{0, 0, 1, -3, 2}, 2, 2, -1, {2, 1, 0, 0}},
      {{0, 0, 1, 0, 1}, 2, 0, -1, {0, 1, 0, 0}},
      {{0, 0, 0, 2, -4}, 1, 1, -1, {2, 0, 0, 0}},
      {{0, 0, 0, 0, 0}, 0, -1, -1, {0, 0, 0, 0}},
      {{0, 0, 0, 0, 3}, -1, -1, -1, {0, 0, 0, 0}},
      {{0, 1, -6, 11, -6}, 3, 2, 1, {1, 2, 3, 0}},
      {{1, 0, -5, 0, 4}, 4, 2, 2, {-2, -1, 1, 2}},
  };
  for (auto& r : rows) {
    int degree = 9, codes[2] = {9, 9};
    double roots[4] = {9, 9, 9, 9};
    solvePolynomial(r.a[0], r.a[1], r.a[2], r.a[3], r.a[4], 1e-9, &degree, roots, codes);
    EXPECT_EQ(degree, r.degree) << r.a[0] << r.a[1] << r.a[2] << r.a[3] << r.a[4];
    EXPECT_EQ(codes[0], r.code0);
    EXPECT_EQ(codes[1], r.code1);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(roots[i], r.roots[i], 1e-7) << "root " << i;
  }
}

TEST(Roots, QuarticWithComplexPairs) {
  int degree = 0, codes[2];
  double roots[4];
  solvePolynomial(1, 0, 0, 0, 1, 1e-12, &degree, roots, codes);  // x^4 + 1
  EXPECT_EQ(degree, 4);
  EXPECT_EQ(codes[0], 0);
  EXPECT_EQ(codes[1], 0);
  EXPECT_NEAR(std::fabs(roots[0]), std::sqrt(0.5), 1e-9);
  EXPECT_NEAR(std::fabs(roots[1]), std::sqrt(0.5), 1e-9);
}

}  // namespace

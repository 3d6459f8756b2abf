// felsway/src/classlib/oxu_roots.cpp - Cardano for cubics, Ferrari for quartics.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "classlib/oxu_roots.h"

#include <cmath>

void solveCubic(double a, double b, double c, double e, double roots[3], int* caseCode) {
  e = std::fabs(e);
  double t = -a / 3;
  double q = t * t - b / 3;
  double r = (t * t - b / 2) * t - c / 2;
  double d = r * r - q * q * q;
  int code;
  if (d > e) {
    double u = std::exp(2.0 / 3.0 * std::log(std::fabs(r) + std::sqrt(d)));
    double w = q * q + u * u;
    double m = -2 * r * u / ((u - q) * (u - q) + w);
    roots[0] = t - 2 * m;
    roots[1] = t + m;
    roots[2] = 2 * std::sqrt(3 * d) * u / ((u + q) * (u + q) + w);
    code = 1;
  } else if (d < -e) {
    double phi = std::acos(-r / std::sqrt(r * r - d));
    double c3 = std::cos(phi / 3);
    double s = std::sqrt(3 * (1 - c3 * c3));
    double w = std::sqrt(q);
    roots[0] = t - 2 * w * c3;
    roots[1] = t + w * c3 - w * s;
    roots[2] = t + w * c3 + w * s;
    code = 4;
  } else if (std::fabs(r) < e || q < 0) {
    roots[0] = roots[1] = roots[2] = t;
    code = 3;
  } else {
    double w = std::sqrt(q);
    if (r > 0) {
      roots[0] = roots[1] = t - w;
      roots[2] = t + 2 * w;
    } else {
      roots[0] = t - 2 * w;
      roots[1] = roots[2] = t + w;
    }
    code = 2;
  }
  if (caseCode) *caseCode = code;
}

void solvePolynomial(double a4, double a3, double a2, double a1, double a0, double e, int* degree,
                     double roots[4], int codes[2]) {
  e = std::fabs(e);
  for (int i = 0; i < 4; ++i) roots[i] = 0;
  codes[0] = codes[1] = -1;
  int n;
  if (std::fabs(a4) > e) n = 4;
  else if (std::fabs(a3) > e) n = 3;
  else if (std::fabs(a2) > e) n = 2;
  else if (std::fabs(a1) > e) n = 1;
  else n = std::fabs(a0) <= e ? 0 : -1;
  if (degree) *degree = n;
  if (n == 1) {
    codes[0] = 1;
    roots[0] = -a0 / a1;
  } else if (n == 2) {
    double d = a1 * a1 - 4 * a2 * a0;
    if (d > e) {
      codes[0] = 2;
      roots[0] = (-a1 + std::sqrt(d)) / (2 * a2);
      roots[1] = (-a1 - std::sqrt(d)) / (2 * a2);
    } else {
      codes[0] = 0;
      roots[0] = -a1 / (2 * a2);
      roots[1] = std::sqrt(std::fabs(d)) / (2 * a2);
    }
  } else if (n == 3) {
    double r[3];
    int c = 0;
    solveCubic(a2 / a3, a1 / a3, a0 / a3, e, r, &c);
    if (c == 1) {
      codes[0] = 1;
      codes[1] = 0;
      roots[0] = r[0];
      roots[2] = r[1];
      roots[3] = r[2];
    } else {
      codes[0] = 2;
      codes[1] = 1;
      roots[0] = r[0];
      roots[1] = r[1];
      roots[2] = r[2];
    }
  } else if (n == 4) {
    double t = -a3 / (4 * a4);
    double B = -a2 / (4 * a4);
    double C = -a1 / (8 * a4);
    double D = -a0 / (4 * a4);
    double p = 3 * t * t + 2 * B;
    double q = (t * t + B) * t + C;
    double r = ((3 * t * t + 4 * B) * t + 2 * C) * t + B * B + D;
    double y3[3];
    int c = 0;
    solveCubic(-2 * p, p * p + r, q * q - p * r, e, y3, &c);
    double y = y3[0];
    double s = std::sqrt(std::fabs(p - y));
    double sigma = q >= 0 ? 1.0 : -1.0;
    double m = 2 * sigma * std::sqrt(std::fabs((y - p) * y + r));
    double u1 = std::sqrt(std::fabs(y - m));
    double u2 = std::sqrt(std::fabs(y + m));
    double am = std::fabs(m);
    if (y >= am) {
      codes[0] = codes[1] = 2;
      roots[0] = t - s - u1;
      roots[1] = t - s + u1;
      roots[2] = t + s - u2;
      roots[3] = t + s + u2;
    } else if (y >= -am) {
      codes[0] = 2;
      codes[1] = 0;
      if (m > 0) {
        roots[0] = t + s - u2;
        roots[1] = t + s + u2;
        roots[2] = t - s;
        roots[3] = u1;
      } else {
        roots[0] = t - s - u1;
        roots[1] = t - s + u1;
        roots[2] = t + s;
        roots[3] = u2;
      }
    } else {
      codes[0] = codes[1] = 0;
      roots[0] = t - s;
      roots[1] = u1;
      roots[2] = t + s;
      roots[3] = u2;
    }
  }
}

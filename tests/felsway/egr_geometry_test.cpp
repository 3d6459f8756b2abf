// tests/felsway/egr_geometry_test.cpp - the elementary geometry routines and their degenerate cases.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "driver/config.h"
#include "entity/egr_geometry.h"

namespace {

class Egr : public ::testing::Test {
protected:
  void SetUp() override { ALLG_SYST_EPSL = 0.0001; }
  const double eps = 0.0001;
};

TEST_F(Egr, PointTowardsKeepsTheScaledZDifference) {
  Vector3d p = egr200(Vector3d(3, 4, 1), Vector3d(), 10);
  EXPECT_DOUBLE_EQ(p.x, 6);
  EXPECT_DOUBLE_EQ(p.y, 8);
  EXPECT_DOUBLE_EQ(p.z, 10);
  Vector3d q = egr200(Vector3d(2, 2, 0), Vector3d(2, 2, 0), 1);  // no direction: still finite
  EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
}

TEST_F(Egr, FootOfPerpendicularAndNormal) {
  double d = 0;
  Vector3d f = egr220(Vector3d(0, 1, 0), Vector3d(1, 0, 0), Vector3d(3, 5, 0), &d);
  EXPECT_DOUBLE_EQ(f.x, 3);
  EXPECT_DOUBLE_EQ(f.y, 1);
  EXPECT_DOUBLE_EQ(d, 4);
  Vector3d n = egr410(Vector3d(0, 2, 0));
  EXPECT_DOUBLE_EQ(n.x, -1);
  EXPECT_DOUBLE_EQ(n.y, 0);
  Vector3d c = egr660(Vector3d(1, 0, 0), Vector3d(0, 1, 0));
  EXPECT_EQ(c.z, 1);
}

TEST_F(Egr, NearestCirclePoint) {
  Vector3d out;
  double d = -1;
  EXPECT_EQ(egr230(Vector3d(), Vector3d(2, 0, 0), Vector3d(0, 5, 0), &out, &d), 0);
  EXPECT_NEAR(out.y, 2, 1e-12);
  EXPECT_NEAR(d, 3, 1e-12);
  EXPECT_EQ(egr230(Vector3d(1, 1, 0), Vector3d(2, 0, 0), Vector3d(1, 1, 0), &out, &d), -1);
  EXPECT_EQ(out.x, 0);
  EXPECT_EQ(d, 0);
  EXPECT_EQ(egr230(Vector3d(), Vector3d(1e-8, 0, 0), Vector3d(3, 4, 0), &out, &d), -1);
  EXPECT_DOUBLE_EQ(d, 5);
}

TEST_F(Egr, LineIntersectionResults) {
  Vector3d out(7, 7, 7);
  // A = B gives 2 and A even for parallel lines
  EXPECT_EQ(egr320(Vector3d(1, 2, 0), Vector3d(1, 0, 0), Vector3d(1, 2, 0), Vector3d(1, 0, 0), &out), 2);
  EXPECT_EQ(out.x, 1);
  EXPECT_EQ(egr320(Vector3d(), Vector3d(1, 0, 0), Vector3d(0, 1, 0), Vector3d(1, 0, 0), &out), 0);
  EXPECT_EQ(out.x, 9999999.0);
  EXPECT_EQ(egr320(Vector3d(0, 0, 0), Vector3d(1, 0, 0), Vector3d(3, -2, 0), Vector3d(0, 1, 0), &out), 1);
  EXPECT_NEAR(out.x, 3, 1e-9);
  EXPECT_NEAR(out.y, 0, 1e-9);
}

TEST_F(Egr, LineCircleIntersection) {
  Vector3d a, b;
  // through the centre
  EXPECT_EQ(egr910(Vector3d(), 2, Vector3d(-5, 0, 0), Vector3d(1, 0, 0), &a, &b), 2);
  EXPECT_NEAR(std::fabs(a.x), 2, 1e-9);
  EXPECT_NEAR(a.x, -b.x, 1e-9);
  // tangent: both points at the foot of the perpendicular
  EXPECT_EQ(egr910(Vector3d(), 2, Vector3d(-5, 2, 0), Vector3d(1, 0, 0), &a, &b), 1);
  EXPECT_NEAR(a.x, 0, 1e-9);
  EXPECT_NEAR(a.y, 2, 1e-9);
  EXPECT_NEAR(b.y, 2, 1e-9);
  // secant
  EXPECT_EQ(egr910(Vector3d(), 2, Vector3d(-5, 1, 0), Vector3d(1, 0, 0), &a, &b), 2);
  EXPECT_NEAR(a.x, -std::sqrt(3.0), 1e-9);
  EXPECT_NEAR(b.x, std::sqrt(3.0), 1e-9);
  // too far
  EXPECT_EQ(egr910(Vector3d(), 2, Vector3d(-5, 2.1, 0), Vector3d(1, 0, 0), &a, &b), 0);
}

TEST_F(Egr, PointOnArc) {
  Vector3d s(1, 0, 0), e(0, 1, 0), c;
  double r = 1 + 0.5 * eps / 100;
  EXPECT_EQ(egr975(s, e, c, Vector3d(r * std::cos(0.7), r * std::sin(0.7), 0)), 1);
  EXPECT_EQ(egr975(s, e, c, Vector3d(-1, 0, 0)), 0);                 // on the circle, outside the arc
  EXPECT_EQ(egr975(s, e, c, Vector3d(0.5, 0.5, 0)), 0);              // off the circle
  EXPECT_EQ(egr975(s, s, c, Vector3d(-1, 0, 0)), 1);                 // a full circle
  EXPECT_EQ(egr975(s, e, c, e), 1);
  EXPECT_EQ(egr985(s, e, c, Vector3d(-1, 0, 0)), 0);
}

TEST_F(Egr, DeterminantAndOrientation) {
  TransformMatrix mirror;
  mirror.R11 = 1, mirror.R22 = -1, mirror.R33 = 1;
  double d = 0;
  EXPECT_EQ(egr990(&mirror, &d), 0);  // -1 is given as 1.0
  EXPECT_EQ(d, 1.0);
  TransformMatrix scaled;
  scaled.R11 = scaled.R22 = scaled.R33 = 2;
  EXPECT_EQ(egr990(&scaled, &d), -1);
  EXPECT_DOUBLE_EQ(d, 8);
  EXPECT_EQ(egr990(nullptr, &d), 0);
  EXPECT_EQ(d, 1.0);

  TransformMatrix m;
  ASSERT_EQ(egr380(nullptr, 0.5, 1, &m), 0);
  EXPECT_EQ(m.R33, -1);
  EXPECT_EQ(egr390(&m), -1);
  EXPECT_EQ(egr390(nullptr), 1.0);
  int flag = -1;
  double angle = 0, scale = 0;
  egr356(&m, &angle, &flag, &scale);
  EXPECT_EQ(flag, 1);
  EXPECT_DOUBLE_EQ(scale, 1);
}

TEST_F(Egr, MatrixFromPlacementRoundTrip) {
  TransformMatrix m;
  EXPECT_EQ(egr381(nullptr, 0, 1, 0, &m), 0);
  EXPECT_EQ(m.identity, 1);

  Vector3d t(5, 6, 0);
  ASSERT_EQ(egr381(&t, M_PI / 6, 2, 0, &m), 0);
  EXPECT_EQ(m.identity, 0);
  EXPECT_EQ(m.T1, 5);
  double angle = 0, scale = 0;
  int flag = -1;
  egr356(&m, &angle, &flag, &scale);
  EXPECT_NEAR(angle, M_PI / 6, 1e-9);
  EXPECT_NEAR(scale, 2, 1e-12);
  EXPECT_EQ(flag, 0);

  // egr380 moves the reference point to the origin
  Vector3d p(3, 1, 0);
  ASSERT_EQ(egr380(&p, M_PI / 2, 0, &m), 0);
  Vector3d q = p;
  q.transform(&m);
  EXPECT_NEAR(q.x, 0, 1e-9);
  EXPECT_NEAR(q.y, 0, 1e-9);
  ASSERT_EQ(egr380(nullptr, 0, 0, &m), 0);
  EXPECT_EQ(m.identity, 1);
}

TEST_F(Egr, RotationAngleOfAMatrix) {
  struct Case {
    double angle;
  } cases[] = {{0.3}, {M_PI / 2}, {2.5}, {4}, {3 * M_PI / 2}, {5.5}};
  for (const Case& c : cases) {
    TransformMatrix m;
    ASSERT_EQ(egr380(nullptr, c.angle, 0, &m), 0);
    double a = 1;  // egr355 adds to the angle
    egr355(&a, &m);
    EXPECT_NEAR(a - 1, c.angle, 1e-6) << c.angle;
  }
  double unchanged = 2;
  egr355(&unchanged, nullptr);
  EXPECT_EQ(unchanged, 2);
}

TEST_F(Egr, PowerAndSwap) {
  EXPECT_DOUBLE_EQ(int_pow(2.5, 2), 6.25);
  EXPECT_DOUBLE_EQ(int_pow(7, 0), 1.0);
  EXPECT_DOUBLE_EQ(int_pow(2, 3.9), 8);
  Vector3d a(1, 2, 3), b(4, 5, 6);
  EXPECT_EQ(swap_points(a, b), 0);
  EXPECT_EQ(a.x, 4);
  EXPECT_EQ(b.z, 3);
}

}  // namespace

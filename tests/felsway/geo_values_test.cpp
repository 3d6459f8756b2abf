// tests/felsway/geo_values_test.cpp - vectors, matrices, placements and shape records with their tolerances.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "driver/config.h"
#include "entity/geo_values.h"

namespace {

class GeoValues : public ::testing::Test {
protected:
  void SetUp() override { ALLG_SYST_EPSL = 0.0001; }
};

TransformMatrix translation(double x, double y, double z) {
  TransformMatrix m;
  m.R11 = m.R22 = m.R33 = 1;
  m.T1 = x, m.T2 = y, m.T3 = z;
  return m;
}

TEST_F(GeoValues, ConstructedMatrixIsTheZeroMatrixButNullSourceGivesIdentity) {
  TransformMatrix zero;
  Vector3d p(3, 4, 5);
  p.transform(&zero);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  EXPECT_EQ(p.z, 0);

  TransformMatrix id;
  id.R11 = 7;  // values of an identity-flagged matrix are ignored
  id.copyFrom(nullptr);
  EXPECT_EQ(id.identity, 1);
  Vector3d q(3, 4, 5);
  q.transform(&id);
  EXPECT_EQ(q.x, 3);
  EXPECT_EQ(q.y, 4);
  EXPECT_EQ(q.z, 5);
  q.transform(nullptr);
  EXPECT_EQ(q.x, 3);
}

TEST_F(GeoValues, ComposeWithIdentityOnEitherSide) {
  TransformMatrix a;
  a.copyFrom(nullptr);
  TransformMatrix b = translation(1, 2, 3);
  a.compose(&b);
  EXPECT_EQ(a.identity, 0);
  EXPECT_EQ(a.T1, 1);
  EXPECT_EQ(a.T3, 3);

  TransformMatrix c = translation(5, 0, 0);
  TransformMatrix id;
  id.copyFrom(nullptr);
  c.compose(&id);
  EXPECT_EQ(c.T1, 5);
  c.compose(nullptr);
  EXPECT_EQ(c.T1, 5);
}

TEST_F(GeoValues, ComposeAppliesTheSecondMatrixFirst) {
  // a: rotation by 90 degrees; b: translation by (1, 0, 0). a o b maps the origin to (0, 1).
  TransformMatrix a;
  a.R12 = -1, a.R21 = 1, a.R33 = 1;
  TransformMatrix b = translation(1, 0, 0);
  TransformMatrix c;
  c.composeCopy(&a, &b);
  Vector3d p;
  p.transform(&c);
  EXPECT_NEAR(p.x, 0, 1e-12);
  EXPECT_NEAR(p.y, 1, 1e-12);
  // composeCopy leaves its sources alone
  EXPECT_EQ(a.T1, 0);
  // Either source may be the result itself: the conversions compose in place.
  TransformMatrix after = b, before = a;
  after.composeCopy(&a, &after);
  before.composeCopy(&before, &b);
  for (const TransformMatrix* m : {&after, &before}) {
    Vector3d q;
    q.transform(m);
    EXPECT_NEAR(q.x, 0, 1e-12);
    EXPECT_NEAR(q.y, 1, 1e-12);
  }
}

TEST_F(GeoValues, SmallResultsAndCancellationNoiseBecomeZero) {
  TransformMatrix m = translation(1e-7, 0, 0);
  Vector3d p;
  p.transform(&m);
  EXPECT_EQ(p.x, 0);  // at most eps/100 = 1e-6

  // 1e12 - 1e12 + 1e-3: the sum lies more than 35 binary orders below its terms.
  TransformMatrix big;
  big.R11 = 1, big.R12 = -1, big.R22 = 1, big.R33 = 1;
  big.T1 = 1e-3;
  Vector3d q(1e12, 1e12, 0);
  q.transform(&big);
  EXPECT_EQ(q.x, 0);
  Vector3d r(10, 10, 0);
  r.transform(&big);
  EXPECT_NEAR(r.x, 1e-3, 1e-12);
}

// The unit matrix (the kit road's scale 1 on every record) takes a quicker way through
// transform: each point must come out bit for bit as through the full row sums, which a matrix
// whose off-diagonal terms are 1e-300 (too small to change a sum that is not cut) still takes.
TEST_F(GeoValues, TheUnitMatrixGivesWhatTheFullSumsGive) {
  auto unit = [](double off, double shift) {
    TransformMatrix m;
    m.R11 = m.R22 = m.R33 = 1;
    m.R12 = m.R13 = m.R21 = m.R23 = m.R31 = m.R32 = off;
    m.T1 = m.T2 = m.T3 = shift;
    return m;
  };
  const TransformMatrix quick = unit(0.0, 0.0), negativeZeros = unit(-0.0, -0.0), full = unit(1e-300, 0.0);
  // Zeros of both signs, values the 35 binary orders cut and the edge of that cut (2^-36 is
  // kept, the double below it is not), tolerance edges (eps/100 = 1e-6), plain coordinates, a
  // large one.
  const double values[] = {0.0,    -0.0,          4.9e-324, -5e-12,      1e-11, 2e-11,  0x1p-36,
                           -0x1p-36, std::nextafter(0x1p-36, 0.0), 0x1p-37, 1e-6, -1.0000001e-6,
                           3e-6,   -3.25,         8443.8,   1e15};
  auto bits = [](double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  // The tolerance of the settings and none: then only the cut at 35 binary orders makes zeros.
  for (double tolerance : {0.0001, 0.0})
  for (double x : values)
    for (double y : values) {
      ALLG_SYST_EPSL = tolerance;
      const Vector3d start(x, y, -x);
      Vector3d a = start, b = start, c = start;
      a.transform(&quick);
      b.transform(&negativeZeros);
      c.transform(&full);
      EXPECT_EQ(bits(a.x), bits(c.x)) << x << " " << y;
      EXPECT_EQ(bits(a.y), bits(c.y)) << x << " " << y;
      EXPECT_EQ(bits(a.z), bits(c.z)) << x << " " << y;
      EXPECT_EQ(bits(b.x), bits(c.x)) << x << " " << y;
      EXPECT_EQ(bits(b.y), bits(c.y)) << x << " " << y;
    }
  // A coordinate that is no number spoils the others' sums, as it always did.
  Vector3d n(1, std::nan(""), 0);
  n.transform(&quick);
  EXPECT_TRUE(std::isnan(n.x));
}

TEST_F(GeoValues, AngleXYUsesTheHistoricalConstants) {
  EXPECT_EQ(Vector3d(1, 0, 0).angleXY(), 0);
  EXPECT_EQ(Vector3d(-1, 0, 0).angleXY(), 3.14159265);
  EXPECT_EQ(Vector3d(0, 1, 0).angleXY(), 1.57079633);
  EXPECT_EQ(Vector3d(0, -1, 0).angleXY(), 4.71238898);
  double a = Vector3d(1, -1, 0).angleXY();
  EXPECT_GT(a, 3 * M_PI / 2);
  EXPECT_LT(a, 2 * M_PI);
  EXPECT_NEAR(Vector3d(-1, -1, 0).angleXY(), 3.14159265 + M_PI / 4, 1e-9);
  // within 10*eps of an axis counts as on it
  EXPECT_EQ(Vector3d(1, 5e-4, 0).angleXY(), 0);
}

TEST_F(GeoValues, AngleToOfEqualDirectionsIsZeroNeverTwoPi) {
  Vector3d a(1, 1, 0), b(2, 2, 0);
  EXPECT_EQ(a.angleTo(b), 0);
  EXPECT_NEAR(Vector3d(1, 0, 0).angleTo(Vector3d(0, -1, 0)), 4.71238898, 1e-12);
  EXPECT_NEAR(Vector3d(0, -1, 0).angleTo(Vector3d(1, 0, 0)), 6.283185307179586 - 4.71238898, 1e-12);
}

TEST_F(GeoValues, NormalizeOfATinyVectorGivesZero) {
  Vector3d t(1e-7, 0, 0);
  EXPECT_DOUBLE_EQ(t.normalize(), 1e-7);
  EXPECT_EQ(t.x, 0);
  Vector3d v(3, 4, 0);
  double len = 0;
  Vector3d u = v.unit(&len);
  EXPECT_EQ(len, 5);
  EXPECT_DOUBLE_EQ(u.x, 0.6);
  EXPECT_EQ(v.x, 3);  // unit leaves the vector alone
}

TEST_F(GeoValues, RotateZZeroesSmallComponents) {
  Vector3d v(1, 0, 7);
  v.rotateZ(M_PI / 2);
  EXPECT_EQ(v.x, 0);
  EXPECT_NEAR(v.y, 1, 1e-15);
  EXPECT_EQ(v.z, 7);
}

TEST_F(GeoValues, ParallelAndSamePointTolerances) {
  EXPECT_EQ(Vector3d(1, 0, 0).parallelTo(Vector3d(5, 0, 0)), 1);
  EXPECT_EQ(Vector3d(1, 0, 0).parallelTo(Vector3d(-5, 0, 0)), -1);
  EXPECT_EQ(Vector3d(1, 0, 0).parallelTo(Vector3d(1, 1, 0)), 0);
  EXPECT_EQ(Vector3d(1, 0, 0).parallelTo(Vector3d(1e-6, 0, 0)), 0);  // shorter than eps/10
  Vector3d p(1, 1, 1);
  EXPECT_TRUE(p.isSame(Vector3d(1 + 0.0099, 1, 1)));
  EXPECT_FALSE(p.isSame(Vector3d(1 + 0.0101, 1, 1)));
}

TEST_F(GeoValues, LineIntersectionCases) {
  Vector3d out(-1, -1, -1);
  // same base point: that point, whatever the directions
  EXPECT_EQ(line_intersection(out, Vector3d(2, 3, 0), Vector3d(1, 0, 0), Vector3d(2, 3, 0), Vector3d(1, 0, 0)), 2);
  EXPECT_EQ(out.x, 2);
  EXPECT_EQ(out.y, 3);
  EXPECT_EQ(line_intersection(out, Vector3d(0, 0, 0), Vector3d(1, 0, 0), Vector3d(0, 1, 0), Vector3d(-2, 0, 0)), 0);
  EXPECT_EQ(out.x, 9999999.9);
  EXPECT_EQ(out.z, 9999999.9);
  EXPECT_EQ(line_intersection(out, Vector3d(0, 0, 0), Vector3d(1, 1, 0), Vector3d(4, 0, 0), Vector3d(0, 1, 0)), 1);
  EXPECT_NEAR(out.x, 4, 1e-9);
  EXPECT_NEAR(out.y, 4, 1e-9);
}

TEST_F(GeoValues, PointOnSegmentAndInBox) {
  Vector3d a(0, 0, 0), b(10, 0, 0);
  EXPECT_TRUE(Vector3d(5, 0, 0).onSegment(a, b));
  EXPECT_TRUE(Vector3d(5, 0.0009, 0).onSegment(a, b));   // within 10*eps of the line
  EXPECT_FALSE(Vector3d(5, 0.0011, 0).onSegment(a, b));
  EXPECT_FALSE(Vector3d(11, 0, 0).onSegment(a, b));
  EXPECT_TRUE(Vector3d(10, 0, 0).onSegment(a, b));
  EXPECT_TRUE(a.onSegment(a, a));
  EXPECT_FALSE(Vector3d(1, 0, 0).onSegment(a, a));
  // a box without height tests x only
  EXPECT_TRUE(Vector3d(5, 3, 0).insideBox(a, b));
  EXPECT_FALSE(Vector3d(5, 3, 0).insideBox(a, Vector3d(10, 1, 0)));
}

TEST_F(GeoValues, FoldOntoLineKeepsTheDistanceOnThePointsSide) {
  Vector3d base(1, 1, 0), dir(1, 0, 0);
  Vector3d f = Vector3d(1, 4, 0).foldOntoLine(base, dir);  // perpendicular: c = 0 counts as >= 0
  EXPECT_NEAR(f.x, 4, 1e-12);
  Vector3d g = Vector3d(-2, 1, 0).foldOntoLine(base, dir);
  EXPECT_NEAR(g.x, -2, 1e-12);
  EXPECT_EQ(Vector3d(5, 1, 0).foldDistance(base, dir), 0);
}

TEST_F(GeoValues, InstanceTransformNeutralAndMirrored) {
  InstanceTransform t;
  t.reset();
  TransformMatrix m;
  EXPECT_EQ(t.toMatrix(m), 1);
  EXPECT_EQ(m.identity, 1);

  t.sx = -2;  // a negative x scale mirrors in x: bit 1
  t.translation = Vector3d(1, 2, 3);
  EXPECT_EQ(t.toMatrix(m), 0);
  EXPECT_EQ(t.mirror, 2);
  EXPECT_EQ(m.identity, 0);
  EXPECT_EQ(m.R11, -2);  // the mirror flips cos 0, w*sx = 2 scales it: x maps to -2x
  EXPECT_EQ(m.R22, 1);
  EXPECT_EQ(m.R33, -1);
  EXPECT_EQ(m.T2, 2);

  InstanceTransform r;
  r.reset();
  r.angle = M_PI / 2;
  r.mirror = 1;
  ASSERT_EQ(r.toMatrix(m), 0);
  EXPECT_EQ(m.R11, 0);  // cos(pi/2) below eps/100
  EXPECT_EQ(m.R21, -1);
  EXPECT_EQ(m.R33, -1);
}

TEST_F(GeoValues, ArcMidPointAndSegmentLength) {
  ArcGeometry a;
  a.centre = Vector3d(1, 1, 0);
  a.start = Vector3d(3, 1, 0);
  a.end = Vector3d(1, 3, 0);
  a.depth = 5;
  Vector3d m = a.midPoint();
  EXPECT_NEAR(m.x, 1 + std::sqrt(2.0), 1e-6);
  EXPECT_NEAR(m.y, 1 + std::sqrt(2.0), 1e-6);
  EXPECT_DOUBLE_EQ(segment_length(a), 2);
  ArcGeometry b;
  b.depth = 9;
  b.copyPoints(a);
  EXPECT_EQ(b.depth, 9);
  EXPECT_EQ(b.end.y, 3);
}

TEST_F(GeoValues, DirectionDegrees) {
  EXPECT_EQ(direction_degrees(0, -1), 270);
  EXPECT_EQ(direction_degrees(0, 0), 90);
  EXPECT_DOUBLE_EQ(direction_degrees(-1, 0), 180);
  EXPECT_DOUBLE_EQ(direction_degrees(1, -1), -45);
}

TEST_F(GeoValues, EllipseApproximationVertexCounts) {
  struct Case {
    double degrees;
    int count;
  } cases[] = {{90, 19}, {92, 20}, {12, 4}};
  for (const Case& c : cases) {
    ConicGeometry g;
    g.semiAxisA = 4;
    g.semiAxisB = 2;
    g.centre = Vector3d(10, 0, 0);
    g.start = g.pointAt(0);
    g.end = g.pointAt(c.degrees * M_PI / 180);
    EXPECT_EQ(g.approximateByArcs(), c.count) << c.degrees;
    EXPECT_EQ(g.vertexCount, c.count);
    EXPECT_NEAR(g.vertices[0].x, 14, 1e-9);
    for (int i = 0; i < g.vertexCount; ++i) EXPECT_TRUE(std::isfinite(g.bulges[i]));
  }
  ConicGeometry closed;
  closed.semiAxisA = 3;
  closed.semiAxisB = 1;
  EXPECT_EQ(closed.approximateByArcs(), 16);
  // the 16 vertices go once about the ellipse: the last one lies just before the first
  EXPECT_GT(closed.vertices[15].y, -1.0001);
  EXPECT_LT(closed.vertices[15].y, 0);
  ConicGeometry copy;
  copy.copyFrom(closed);
  EXPECT_EQ(copy.vertexCount, 0);
  EXPECT_FALSE(copy.vertices);
  EXPECT_EQ(copy.semiAxisA, 3);
}

TEST_F(GeoValues, EllipsePointWithZeroFirstAxisIsFinite) {
  ConicGeometry g;
  g.semiAxisB = 2;
  Vector3d p = g.pointAt(M_PI / 2);
  EXPECT_EQ(p.x, 0);
  EXPECT_NEAR(p.y, 2, 1e-12);
}

}  // namespace

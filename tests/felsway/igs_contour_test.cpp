// tests/felsway/igs_contour_test.cpp - contour growth, end points, chain ordering and the repair of open loops.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "driver/config.h"
#include "entity/igs_contour.h"

namespace {

class ContourTest : public ::testing::Test {
protected:
  void SetUp() override { ALLG_SYST_EPSL = 0.0001; }
  const double eps = 0.0001;

  static std::vector<std::pair<Vector3d, Vector3d>> lines(const Contour& c) {
    std::vector<std::pair<Vector3d, Vector3d>> out;
    for (int i = 0; i < c.count; ++i) out.push_back({c.segments[i].startPoint(), c.segments[i].endPoint()});
    return out;
  }
  // The angles come from the historical constants (pi as 3.14159265): a few 1e-9 off.
  static void expectPoint(const Vector3d& p, double x, double y) {
    EXPECT_NEAR(p.x, x, 1e-7);
    EXPECT_NEAR(p.y, y, 1e-7);
  }
};

const Vector3d A(0, 0, 0), B(1, 0, 0), C(1, 1, 0), D(0, 1, 0);

TEST_F(ContourTest, GrowthKeepsOneSlotFree) {
  Contour c;
  EXPECT_EQ(c.capacity, 0);
  EXPECT_EQ(c.addPoint(A), 1);
  EXPECT_EQ(c.capacity, 10);
  EXPECT_EQ(c.pointsOnly, 1);
  for (int i = 1; i < 9; ++i) c.addPoint(Vector3d(i, 0, 0));
  EXPECT_EQ(c.capacity, 10);
  EXPECT_EQ(c.addLine(A, B), 10);  // the 10th add at count 9 = capacity - 1 doubles
  EXPECT_EQ(c.capacity, 20);
  EXPECT_EQ(c.pointsOnly, 0);
  EXPECT_EQ(c.segments[4].startPoint().x, 4);  // moved, not lost
  c.release();
  EXPECT_EQ(c.count, 0);
  EXPECT_EQ(c.capacity, 0);
  EXPECT_EQ(c.pointsOnly, 1);
}

TEST_F(ContourTest, ArcEndsFollowTheDirectionFlag) {
  ArcSegment a;
  a.radius = 1;
  a.startAngle = 0;
  a.endAngle = M_PI / 2;
  a.arc.start.z = 5;
  a.computeEnds();
  expectPoint(a.arc.start, 1, 0);
  expectPoint(a.arc.end, 0, 1);
  EXPECT_EQ(a.arc.start.z, 5);
  a.counterClockwise = 0;
  a.computeEnds();
  expectPoint(a.arc.start, 0, 1);
  expectPoint(a.arc.end, 1, 0);
}

TEST_F(ContourTest, EllipseSegmentNormalisesItsAxis) {
  Contour c;
  c.addEllipseArc(Vector3d(1, 1, 0), Vector3d(0, 4, 0), 0.5, 0, M_PI / 2, 1);
  EllipseSegment* e = c.segments[0].geometry.as<EllipseSegment>();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->conic.semiAxisA, 4);
  EXPECT_EQ(e->conic.semiAxisB, 2);
  EXPECT_EQ(e->conic.rotation, 1.57079633);
  EXPECT_EQ(e->majorAxis.y, 1);
  e->computeEnds();
  expectPoint(e->conic.start, 1, 5);    // parameter 0 on the major axis
  EXPECT_NEAR(e->conic.end.x, -1, 1e-6);  // parameter pi/2 on the minor axis
  ContourSegment copy;
  copy.copyFrom(c.segments[0]);
  EXPECT_EQ(copy.kind, 4);
  EXPECT_NE(copy.geometry.as<EllipseSegment>(), e);
  expectPoint(copy.endPoint(), e->conic.end.x, e->conic.end.y);
}

TEST_F(ContourTest, ClosedFirstSegmentEndsTheWorkAtOnce) {
  Contour c;
  c.addLine(A, A);
  c.addLine(C, D);
  EXPECT_EQ(c.orderSegments(), 1);
  EXPECT_EQ(c.closeLoop(), 0);
  expectPoint(c.segments[1].startPoint(), 1, 1);
}

TEST_F(ContourTest, OrderingCases) {
  struct Case {
    const char* name;
    std::vector<std::pair<Vector3d, Vector3d>> in;
    int result;
    std::vector<std::pair<Vector3d, Vector3d>> out;
  } cases[] = {
      {"square A-B, C-D, B-C, D-A",
       {{A, B}, {C, D}, {B, C}, {D, A}},
       1,
       {{D, A}, {A, B}, {B, C}, {C, D}}},
      {"triangle with a reversed side keeps its stored directions",
       {{A, B}, {C, B}, {C, A}},
       1,
       {{A, B}, {C, B}, {C, A}}},
      {"unrelated line between the sides goes last",
       {{A, B}, {Vector3d(5, 5, 0), Vector3d(6, 6, 0)}, {B, C}, {C, A}},
       1,
       {{A, B}, {B, C}, {C, A}, {Vector3d(5, 5, 0), Vector3d(6, 6, 0)}}},
      {"single open line", {{A, B}}, 1, {{A, B}}},
      {"two disjoint lines", {{A, B}, {C, D}}, 0, {{A, B}, {C, D}}},
  };
  for (const Case& k : cases) {
    Contour c;
    for (const auto& l : k.in) c.addLine(l.first, l.second);
    EXPECT_EQ(c.orderSegments(), k.result) << k.name;
    auto got = lines(c);
    ASSERT_EQ(got.size(), k.out.size()) << k.name;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_TRUE(got[i].first.isSame(k.out[i].first) && got[i].second.isSame(k.out[i].second))
          << k.name << " segment " << i;
    }
  }
}

TEST_F(ContourTest, JoinAndCloseTolerances) {
  Contour apart;
  apart.addLine(A, B);
  apart.addLine(Vector3d(1 + 2 * eps, 0, 0), C);  // 2*eps apart: no join
  apart.addLine(Vector3d(5, 5, 0), Vector3d(6, 6, 0));
  EXPECT_EQ(apart.orderSegments(), 0);

  Contour nearly;
  nearly.addLine(A, B);
  nearly.addLine(B, C);
  nearly.addLine(C, Vector3d(0, 50 * eps, 0));  // the last end 50*eps from the first start
  nearly.addLine(Vector3d(7, 7, 0), Vector3d(8, 8, 0));
  EXPECT_EQ(nearly.orderSegments(), 1);  // closed, though one segment is left over
}

TEST_F(ContourTest, CloseLoopProjectsAFreeArc) {
  for (short ccw : {1, 0}) {
    Contour c;
    c.addArc(Vector3d(), 1, 0.3, 1.2, ccw);
    ArcSegment* a = c.segments[0].geometry.as<ArcSegment>();
    a->arc.start = Vector3d(3, 3, 0);  // end points away from everything
    a->arc.end = Vector3d(-3, 3, 0);
    c.addLine(Vector3d(0, 2, 0), Vector3d(2, 0, 0));
    EXPECT_EQ(c.closeLoop(), 1);
    if (ccw) {
      expectPoint(a->arc.start, 1, 0);
      expectPoint(a->arc.end, 0, 1);
    } else {
      expectPoint(a->arc.start, 0, 1);
      expectPoint(a->arc.end, 1, 0);
    }
    EXPECT_EQ(a->startAngle, 0.3);  // angles, radius and flag stay
    EXPECT_EQ(a->radius, 1);
  }
}

TEST_F(ContourTest, CloseLoopPullsAnArcEndOntoItsNeighbour) {
  // The arc's end meets the next segment's start; its start meets nothing: the start
  // becomes the end of the previous segment, the end stays.
  Contour c;
  c.addLine(Vector3d(5, 0, 0), Vector3d(2, 0.5, 0));
  c.addArc(Vector3d(), 2, 0, 1, 1);
  ArcSegment* a = c.segments[1].geometry.as<ArcSegment>();
  a->arc.start = Vector3d(2, 0, 0);
  a->arc.end = Vector3d(0, 2, 0);
  c.addLine(Vector3d(0, 2, 0), Vector3d(0, 9, 0));
  EXPECT_EQ(c.closeLoop(), 1);
  expectPoint(a->arc.start, 2, 0.5);
  expectPoint(a->arc.end, 0, 2);
}

TEST_F(ContourTest, EllipticalArcsAreSkippedByTheRepair) {
  // line, ellipse, arc: the arc is compared with the end of the line, not of the ellipse.
  Contour c;
  c.addLine(Vector3d(9, 9, 0), Vector3d(1, 0, 0));
  c.addEllipseArc(Vector3d(20, 20, 0), Vector3d(3, 0, 0), 0.5, 0, 1, 1);
  EllipseSegment* e = c.segments[1].geometry.as<EllipseSegment>();
  e->computeEnds();
  Vector3d es = e->conic.start, ee = e->conic.end;
  c.addArc(Vector3d(), 1, 0, 1, 1);
  ArcSegment* a = c.segments[2].geometry.as<ArcSegment>();
  a->arc.start = Vector3d(1 + 0.5 * eps, 0, 0);  // meets the line's end (P)
  a->arc.end = Vector3d(0, 7, 0);
  EXPECT_EQ(c.closeLoop(), 1);
  expectPoint(a->arc.end, 9, 9);  // s meets P: the end becomes N, the first segment's start
  expectPoint(e->conic.start, es.x, es.y);
  expectPoint(e->conic.end, ee.x, ee.y);
}

}  // namespace

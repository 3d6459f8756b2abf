// tests/felsway/dwg_out_test.cpp - the kit road's writers: arcs, ellipses, splines, copious data, texts, blocks and inserts, substitutes, dimensions, leaders, hatches, the save.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <sstream>

#include "classlib/oxu_msg.h"
#include "driver/config.h"
#include "entity/igs_params.h"
#include "angular_dimension_cases.h"
#include "felsway_testing.h"
#include "kit/kit_database.h"
#include "kit/kit_files.h"
#include "kit_road/dwg_base.h"
#include "kit_road/dwg_graph_attr.h"
#include "kit_road/dwg_out.h"
#include "kit_road/dwg_out_impl.h"
#include "kit_road/kit_road.h"

using felsway_testing::TempDir;

namespace {

constexpr double kDeg = M_PI / 180;

class Writers : public ::testing::Test {
protected:
  void SetUp() override {
    oxu_msg_set_sink(&messages);
    saved = {settings.kitReleaseCode, settings.kitOutputKind, settings.sendingSystem, configRecord.values[KEY_WTXT]};
    release(23);
    settings.kitOutputKind = 1;
  }
  void TearDown() override {
    oxu_msg_set_sink(nullptr);
    settings.kitReleaseCode = saved.release;
    settings.kitOutputKind = saved.kind;
    settings.sendingSystem = saved.sending;
    configRecord.values[KEY_WTXT] = saved.width;
  }
  // A fresh database written for the kit's file version v.
  void release(int v) {
    settings.kitReleaseCode = v;
    ASSERT_EQ(DwgOut::init(nullptr), 0);
  }
  kit::Database& db() { return *DwgOut::database(); }
  std::vector<kit::Entity*> entities(kit::Id block = kit::Id()) {
    std::vector<kit::Entity*> out;
    const kit::BlockTableRecord* b = db().get<kit::BlockTableRecord>(block ? block : db().modelSpace());
    for (kit::Id id : b->entities)
      if (kit::Entity* e = db().get<kit::Entity>(id)) out.push_back(e);
    return out;
  }
  template <class T>
  T* last() {
    auto all = entities();
    return all.empty() ? nullptr : kit::cast<T>(all.back());
  }
  static void attributes(IgsAttributes& a, int colour = 1) {
    a.reset();
    a.layerName.set("L");
    a.colour = colour;
    a.lineFont = 1;
  }

  struct Saved {
    int release, kind, sending;
    std::string width;
  } saved;
  std::ostringstream messages;
};

IgsCircularArc arcRecord(Vector3d c, double r, double a1, double a2) {
  IgsCircularArc a;
  a.attributes.reset();
  a.arc.centre = c;
  a.arc.start = Vector3d(c.x + r * std::cos(a1 * kDeg), c.y + r * std::sin(a1 * kDeg), 0);
  a.arc.end = Vector3d(c.x + r * std::cos(a2 * kDeg), c.y + r * std::sin(a2 * kDeg), 0);
  return a;
}

IgsCopiousData copious(int n) {
  IgsCopiousData d;
  d.attributes.reset();
  for (int i = 0; i < n; ++i) d.addPoint(Vector3d(i, i * i, 0), 0);
  return d;
}

}  // namespace

TEST_F(Writers, ArcAnglesAndFullCircles) {
  struct Row {
    double a1, a2;
    double want1, want2;
  } rows[] = {{-30, 60, 330, 420}, {350, 10, 350, 370}, {10, 350, 10, 350}, {200, 300, 200, 300}, {0, 90, 0, 90}};
  for (const Row& r : rows) {
    IgsCircularArc a = arcRecord(Vector3d(5, 5, 0), 2, r.a1, r.a2);
    ASSERT_EQ(DwgOut::createArc(a), 0);
    kit::Arc* e = last<kit::Arc>();
    ASSERT_TRUE(e) << r.a1;
    EXPECT_NEAR(e->startAngle, r.want1 * kDeg, 1e-9) << r.a1 << " " << r.a2;
    EXPECT_NEAR(e->endAngle, r.want2 * kDeg, 1e-9) << r.a1 << " " << r.a2;
    EXPECT_NEAR(e->radius, 2, 1e-12);
  }
  IgsCircularArc full = arcRecord(Vector3d(1, 2, 0), 3, 40, 40);
  ASSERT_EQ(DwgOut::createArc(full), 0);
  kit::Circle* c = last<kit::Circle>();
  ASSERT_TRUE(c);
  EXPECT_NEAR(c->radius, 3, 1e-12);
}

TEST_F(Writers, EllipseAxesAndParameters) {
  IgsConicArc c;
  c.attributes.reset();
  ConicGeometry& g = c.conic;
  g.centre = Vector3d(10, 10, 0);
  g.semiAxisA = 2;  // the shorter one first: the major axis turns by a quarter
  g.semiAxisB = 5;
  g.rotation = 0;
  g.start = Vector3d(10, 15, 0);  // on the major axis: parameter 0
  g.end = Vector3d(8, 10, 0);     // the end of the minor axis: parameter pi/2
  ASSERT_EQ(DwgOut::createEllipse(c), 0);
  kit::Ellipse* e = last<kit::Ellipse>();
  ASSERT_TRUE(e);
  EXPECT_NEAR(e->majorAxis.x, 0, 1e-12);
  EXPECT_NEAR(e->majorAxis.y, 5, 1e-12);
  EXPECT_NEAR(e->ratio, 0.4, 1e-12);
  EXPECT_NEAR(e->startParam, 0, 1e-9);
  EXPECT_NEAR(e->endParam, M_PI / 2, 1e-9);
  g.end = g.start;
  ASSERT_EQ(DwgOut::createEllipse(c), 0);
  EXPECT_NEAR(last<kit::Ellipse>()->endParam, 2 * M_PI, 1e-12);
}

TEST_F(Writers, CopiousDataByForm) {
  struct Row {
    int (*writer)(IgsCopiousData&);
    std::vector<std::pair<int, int>> segments;
  } rows[] = {{&DwgOut::createCopiousLines, {{1, 2}, {3, 4}}},
              {&DwgOut::createCopiousPairs, {{0, 1}, {2, 3}}},
              {&DwgOut::createCopiousPolyline, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}}};
  for (const Row& r : rows) {
    release(23);
    IgsCopiousData d = copious(5);
    EXPECT_EQ(r.writer(d), 0);
    auto all = entities();
    ASSERT_EQ(all.size(), r.segments.size());
    for (size_t k = 0; k < all.size(); ++k) {
      kit::Line* l = kit::cast<kit::Line>(all[k]);
      ASSERT_TRUE(l);
      EXPECT_EQ(l->start.x, r.segments[k].first);
      EXPECT_EQ(l->end.x, r.segments[k].second);
    }
  }
}

TEST_F(Writers, GroupBlocksTakeTheGroupsNames) {
  // A group's block: its name with '_' for what the release forbids, a suffix for a name taken
  // before (a hatch's anonymous block's too), never an anonymous block itself; a group without a
  // name gets an anonymous block of its own, which reads back as a group without a name.
  ASSERT_TRUE(DwgOut::createBlockRecord("*X12"));
  const struct {
    int release;
    const char* in;
    const char* out;
  } rows[] = {{23, "Tavolo 1", "Tavolo 1"},  {23, "Tavolo 1", "Tavolo 1_2"}, {23, "Welle/links*", "Welle_links_"},
              {23, "*X12", "_X12"},          {23, "*D3", "_D3"},              {23, "", "*U0"},
              {23, "", "*U1"},           {16, "Tavolo 1", "TAVOLO_1"}};
  int release = 23;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.in);
    if (r.release != release) this->release(release = r.release);
    IgsAttributes a;
    DwgBlock b = kit_road().beginBlock(r.in, a);
    ASSERT_NE(b.block, 0u);
    kit_road().endBlock(b);
    const kit::BlockTableRecord* record = db().get<kit::BlockTableRecord>(kit::Id(b.block));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name(), r.out);
    EXPECT_EQ(record->isAnonymous(), !*r.in);
  }
}

TEST_F(Writers, BlockNamesAndMirroredInserts) {
  struct Names {
    const char* in;
    const char* out;
  } names[] = {{"*X12", "*X12"}, {"*d3", "*d3"}, {"bolt m8", "bolt m8"}, {"bolt m8", "bolt m8_2"}, {"", "*U0"}, {"", "*U1"}};
  for (const Names& n : names) {
    kit::Id b = DwgOut::createBlockRecord(n.in);
    ASSERT_TRUE(b) << n.in;
    EXPECT_EQ(db().get<kit::BlockTableRecord>(b)->name(), n.out);
  }
  EXPECT_TRUE(db().get<kit::BlockTableRecord>(db().findRecord(db().blockTable(), "*X12"))->isAnonymous());
  kit::Id block = DwgOut::createBlockRecord("PART");
  // Scale 2, 30 degrees: mirrored across the x axis and across the y axis.
  struct Row {
    int mirror;
    double sx, sy, rotation;
  } rows[] = {{0, 2, 2, 30}, {1, 2, -2, 330}, {2, -2, 2, 330}};
  for (const Row& r : rows) {
    IgsGroup g;
    attributes(g.attributes);
    g.origin = Vector3d(100, 50, 0);
    g.scale = 2;
    g.angle = 30 * kDeg;
    g.mirror = r.mirror;
    ASSERT_EQ(DwgOut::insertBlock(g, block), 0);
    kit::BlockReference* ref = last<kit::BlockReference>();
    ASSERT_TRUE(ref);
    EXPECT_DOUBLE_EQ(ref->scale.x, r.sx);
    EXPECT_DOUBLE_EQ(ref->scale.y, r.sy);
    EXPECT_DOUBLE_EQ(ref->scale.z, 1);
    EXPECT_NEAR(ref->rotation, r.rotation * kDeg, 1e-12) << r.mirror;
    // The block's point (1, 0) lands where the drawing's own placement puts it.
    double x = 1, y = 0;
    double c = std::cos(30 * kDeg), s = std::sin(30 * kDeg);
    double px = 2 * (c * x - s * y), py = 2 * (s * x + c * y);
    if (r.mirror == 1) py = -py;
    if (r.mirror == 2) px = -px;
    double qx = ref->scale.x * x, qy = ref->scale.y * y;
    double gx = std::cos(ref->rotation) * qx - std::sin(ref->rotation) * qy;
    double gy = std::sin(ref->rotation) * qx + std::cos(ref->rotation) * qy;
    EXPECT_NEAR(gx, px, 1e-12) << r.mirror;
    EXPECT_NEAR(gy, py, 1e-12) << r.mirror;
  }
  IgsGroup none;
  EXPECT_EQ(DwgOut::insertBlock(none, kit::Id(987654)), -1);
}

TEST_F(Writers, TextWidthFactorBySenderAndConfiguration) {
  struct Row {
    int sender;
    const char* configured;
    double want;
  } rows[] = {{4, "", 0.8}, {99, "", 0.66}, {4, "1.5", 1.5}, {99, "5", 0.66}};
  for (const Row& r : rows) {
    settings.sendingSystem = r.sender;
    configRecord.values[KEY_WTXT] = r.configured;
    IgsGeneralNote n;
    attributes(n.attributes);
    ASSERT_EQ(n.addText("Wert \xf6", nullptr, Vector3d(1, 2, 0), 3.5, 0.5, 0, 0.8, 0), 0);
    n.texts[0].boxHeight = 3.5;
    ASSERT_EQ(DwgOut::createTexts(n), 0);
    kit::Text* t = last<kit::Text>();
    ASSERT_TRUE(t);
    EXPECT_NEAR(t->widthFactor, r.want, 1e-12) << r.sender << " " << r.configured;
    EXPECT_EQ(t->text, "Wert \xc3\xb6");
    EXPECT_NEAR(t->rotation, 0.5, 1e-12);
    EXPECT_NEAR(t->height, 3.5, 1e-12);
  }
}

TEST_F(Writers, SubstitutesByFileVersion) {
  struct Row {
    int version;
    int ellipse, spline, dimension, leader, hatch;
  } rows[] = {{9, 1, 1, 1, 1, 1},  {16, 1, 1, 0, 1, 1}, {19, 0, 0, 0, 0, 1},
              {21, 0, 0, 0, 0, 0}, {23, 0, 0, 0, 0, 0}, {29, 0, 0, 0, 0, 0}};
  for (const Row& r : rows) {
    release(r.version);
    EXPECT_EQ(DwgOut::ellipseAsPolyline(), r.ellipse) << r.version;
    EXPECT_EQ(DwgOut::splineAsPolyline(), r.spline) << r.version;
    EXPECT_EQ(DwgOut::dimensionAsBlock(), r.dimension) << r.version;
    EXPECT_EQ(DwgOut::leaderAsSolid(), r.leader) << r.version;
    EXPECT_EQ(DwgOut::hatchAsBlock(), r.hatch) << r.version;
  }
  // A release from the configuration, known only at the walk, decides there.
  release(23);
  settings.kitReleaseCode = 16;
  DwgOut::activateModelSpace();
  EXPECT_EQ(DwgOut::ellipseAsPolyline(), 1);
  // Flag 2 stays and writes nothing.
  DwgOut::setEllipseAsPolyline(2);
  IgsConicArc c;
  c.conic.semiAxisA = 2;
  c.conic.semiAxisB = 1;
  EXPECT_EQ(DwgOut::createEllipse(c), -99);
}

TEST_F(Writers, TheR12SubstitutesOfEllipsesAndSplines) {
  release(16);
  IgsConicArc c;
  c.attributes.reset();
  c.conic.centre = Vector3d(0, 0, 0);
  c.conic.semiAxisA = 4;
  c.conic.semiAxisB = 2;
  c.conic.start = c.conic.end = Vector3d(4, 0, 0);
  EXPECT_EQ(DwgOut::createEllipse(c), -88);
  kit::Polyline2d* p = last<kit::Polyline2d>();
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->closed);
  // Plain chords (no fit flag: their vertices are drawn straight) on the ellipse, each within
  // 0.004 mm of it.
  EXPECT_EQ(p->type, kit::Polyline2d::Simple);
  EXPECT_TRUE(db().get<kit::SequenceEnd>(p->sequenceEnd));
  ASSERT_GE(p->vertices.size(), 16u);
  std::vector<kit::Point3> ring;
  for (kit::Id v : p->vertices) {
    const kit::Point3& q = db().get<kit::Vertex2d>(v)->position;
    EXPECT_NEAR(q.x * q.x / 16 + q.y * q.y / 4, 1, 1e-9);
    EXPECT_EQ(db().get<kit::Vertex2d>(v)->bulge, 0);
    ring.push_back(q);
  }
  for (size_t i = 0; i < ring.size(); ++i) {
    const kit::Point3& a = ring[i];
    const kit::Point3& b = ring[(i + 1) % ring.size()];
    const double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
    // The chord's middle lies inside the ellipse by less than the tolerance along its normal.
    const double scale = std::sqrt(mx * mx / 16 + my * my / 4);
    EXPECT_LT(std::hypot(mx / scale - mx, my / scale - my), 0.004) << i;
  }
  // Two segments: (u, u^2), then (1 + u, 1 + 2u), each over 0 .. 1.
  IgsParametricSpline s;
  s.attributes.reset();
  ASSERT_EQ(s.allocate(2), 0);
  for (int i = 0; i <= 2; ++i) s.breakpoints[i] = i;
  s.xCoefficients[1] = 1, s.yCoefficients[2] = 1;
  s.xCoefficients[4] = 1, s.xCoefficients[5] = 1, s.yCoefficients[4] = 1, s.yCoefficients[5] = 2;
  s.startPoint = Vector3d(0, 0, 0);
  s.endPoint = Vector3d(2, 3, 0);
  s.continuity = 2;
  int answer = DwgOut::createSpline(s);
  EXPECT_EQ(answer, -88);
  kit::Polyline2d* sp = last<kit::Polyline2d>();
  ASSERT_TRUE(sp);
  EXPECT_EQ(sp->type, kit::Polyline2d::Simple);
  EXPECT_FALSE(sp->closed);
  ASSERT_GE(sp->vertices.size(), 4u);
  std::vector<kit::Point3> chain;
  for (kit::Id v : sp->vertices) chain.push_back(db().get<kit::Vertex2d>(v)->position);
  EXPECT_EQ(chain.front().x, 0);
  EXPECT_EQ(chain.back().x, 2);
  EXPECT_EQ(chain.back().y, 3);
  // Every vertex on the curve; every chord of the parabola within 0.004 mm of it; the straight
  // segment in one piece.
  auto onCurve = [](double x) { return x <= 1 ? x * x : 2 * x - 1; };
  int straight = 0;
  for (size_t i = 0; i < chain.size(); ++i) {
    EXPECT_NEAR(chain[i].y, onCurve(chain[i].x), 1e-12) << i;
    if (i == 0) continue;
    const double mx = (chain[i - 1].x + chain[i].x) / 2, my = (chain[i - 1].y + chain[i].y) / 2;
    EXPECT_LT(std::fabs(my - onCurve(mx)), 0.004) << i;
    straight += chain[i - 1].x >= 1;
  }
  EXPECT_EQ(straight, 1);
  // Natively, a spline known by its segments only: the same curve as cubic Bezier pieces.
  release(23);
  ASSERT_EQ(DwgOut::createSpline(s), 0);
  kit::Spline* k = last<kit::Spline>();
  ASSERT_TRUE(k);
  EXPECT_TRUE(k->fitPoints.empty());
  EXPECT_EQ(k->degree, 3);
  EXPECT_FALSE(k->closed);
  EXPECT_EQ(k->knots, (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}));
  const double bezier[7][2] = {{0, 0}, {1.0 / 3, 0}, {2.0 / 3, 1.0 / 3}, {1, 1}, {4.0 / 3, 5.0 / 3}, {5.0 / 3, 7.0 / 3},
                               {2, 3}};
  ASSERT_EQ(k->controlPoints.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    EXPECT_NEAR(k->controlPoints[i].x, bezier[i][0], 1e-12) << i;
    EXPECT_NEAR(k->controlPoints[i].y, bezier[i][1], 1e-12) << i;
  }
  // The B-spline the reader kept goes out as it is; a closed one as a periodic spline.
  s.degree = 1;
  s.controlPoints = {Vector3d(0, 0, 0), Vector3d(1, 1, 0), Vector3d(2, 3, 0)};
  s.knots = {0, 0, 1, 2, 2};
  ASSERT_EQ(DwgOut::createSpline(s), 0);
  k = last<kit::Spline>();
  ASSERT_TRUE(k);
  EXPECT_EQ(k->degree, 1);
  EXPECT_EQ(k->knots, s.knots);
  ASSERT_EQ(k->controlPoints.size(), 3u);
  EXPECT_EQ(k->controlPoints[2].y, 3);
  EXPECT_FALSE(k->periodic);
  s.value4 = 1;
  s.knots = {0, 1, 2, 3, 4};
  ASSERT_EQ(DwgOut::createSpline(s), 0);
  k = last<kit::Spline>();
  ASSERT_TRUE(k);
  EXPECT_TRUE(k->closed && k->periodic);
  EXPECT_EQ(k->knots, s.knots);
  // Knots that do not go with the control points: the segments' pieces instead.
  s.knots = {0, 1};
  ASSERT_EQ(DwgOut::createSpline(s), 0);
  EXPECT_EQ(last<kit::Spline>()->controlPoints.size(), 7u);
}

TEST_F(Writers, LeadersAndTheirArrowSolids) {
  auto leader = [](int n) {
    IgsLeader l;
    l.attributes.reset();
    l.arrowPoint = Vector3d(0, 0, 0);
    l.segmentCount = n - 1;
    l.segmentPoints.reset(new Vector3d[static_cast<size_t>(std::max(n - 1, 1))]);
    for (int i = 1; i < n; ++i) l.segmentPoints[i - 1] = Vector3d(i, i % 2, 0);
    return l;
  };
  IgsLeader three = leader(3);
  ASSERT_EQ(DwgOut::createLeader(three), 0);
  ASSERT_EQ(last<kit::Leader>()->vertices.size(), 3u);
  DwgOut::setLeaderAsSolid(1);
  ASSERT_EQ(DwgOut::createLeader(three), -88);
  kit::Solid* s = last<kit::Solid>();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->corners[3], s->corners[2]);  // a triangle
  IgsLeader four = leader(4);
  ASSERT_EQ(DwgOut::createLeader(four), -88);
  s = last<kit::Solid>();
  // Drawn 0, 1, 3, 2: the four points in their order.
  EXPECT_EQ(s->corners[0], kit::Point3(0, 0, 0));
  EXPECT_EQ(s->corners[1], kit::Point3(1, 1, 0));
  EXPECT_EQ(s->corners[3], kit::Point3(2, 0, 0));
  EXPECT_EQ(s->corners[2], kit::Point3(3, 1, 0));
  IgsLeader two = leader(2);
  EXPECT_EQ(DwgOut::createLeader(two), -1);
}

TEST_F(Writers, DimensionTexts) {
  struct Row {
    const char* name;
    int version;
    const char *symbol, *kind, *value, *symmetric, *upper, *lower, *fit, *prefix, *suffix;
    double measured;
    std::string want;
  } rows[] = {
      {"measured", 23, "", "", "", "", "", "", "", "", "", 25, "<>"},
      {"diameter", 23, "diam", "", "25", "", "", "", "", "", "", 25, "%%c<>"},
      {"diameter sign in the value", 23, "diam", "", "\xd8" "25", "", "", "", "", "", "", 25, "\xd8" "25"},
      {"own value", 23, "", "", "26", "", "", "", "", "", "", 25, "26"},
      {"raw measure", 23, "", "meas_raw", "", "", "", "", "", "", "", 25, "[<>]"},
      {"raw measure in brackets", 23, "", "meas_raw", "[30]", "", "", "", "", "", "", 25, "[30]"},
      {"auxiliary", 23, "", "meas_aux", "", "", "", "", "", "", "", 25, "(<>)"},
      {"symmetric old", 16, "", "", "", "0.1", "", "", "", "", "", 25, "<>%%p0.1"},
      {"symmetric new", 23, "", "", "", "0.1", "", "", "", "", "", 25, "\\A1;<>\\H0.700000;%%p0.1"},
      {"deviations old", 16, "", "", "", "", "+0.1", "-0.2", "", "", "", 25, "<> +0.1/-0.2"},
      {"deviations new", 23, "", "", "", "", "+0.1", "-0.2", "", "", "", 25, "\\A1;<>\\H0.700000;\\S+0.1^-0.2"},
      {"fit", 23, "", "", "", "", "", "", "H7", "", "", 25, "<>\\H0.700000;H7"},
      {"prefix and suffix", 23, "square", "", "", "", "", "", "", "M", "x", 25, "M\xe0<>x"},
  };
  for (const Row& r : rows) {
    release(r.version);
    DimensionText t;
    t.symbol.set(r.symbol);
    t.measureKind.set(r.kind);
    t.valueText.set(r.value);
    t.symmetricTolerance.set(r.symmetric);
    t.upperDeviation.set(r.upper);
    t.lowerDeviation.set(r.lower);
    t.fitCode.set(r.fit);
    t.prefix.set(r.prefix);
    t.suffix.set(r.suffix);
    t.symmetricHeight = t.deviationHeight = t.fitHeight = 0.7;
    t.measuredValue = r.measured;
    t.decimals = 0;
    std::string out;
    EXPECT_TRUE(DwgOut::dimensionText(t, out));
    EXPECT_EQ(out, r.want) << r.name;
  }
  // A DWG file holds the value itself where a DXF file has "<>": the drawing's own value text (its decimal
  // comma too), else the measured value at the text's decimals, so that a reader that takes no dimension
  // style (LibreCAD's DWG reader shows the standard style's four decimals) shows what the drawing shows.
  settings.kitOutputKind = 0;
  const struct {
    const char* name;
    const char *symbol, *value, *symmetric;
    int decimals;
    const char* want;
  } dwgRows[] = {
      {"the drawing's value", "", "117,91", "", 2, "117,91"},
      {"no value text", "", "", "", 2, "117.91"},
      {"no decimals", "", "", "", 0, "118"},
      {"diameter", "diam", "117,91", "", 2, "%%c117,91"},
      {"symmetric", "", "117,91", "0.1", 2, "\\A1;117,91\\H0.700000;%%p0.1"},
      {"own value", "", "26", "", 0, "26"},
  };
  for (const auto& r : dwgRows) {
    DimensionText t;
    t.symbol.set(r.symbol);
    t.valueText.set(r.value);
    t.symmetricTolerance.set(r.symmetric);
    t.symmetricHeight = 0.7;
    t.measuredValue = 117.9101;
    t.decimals = r.decimals;
    std::string out;
    EXPECT_TRUE(DwgOut::dimensionText(t, out));
    EXPECT_EQ(out, r.want) << r.name;
  }
  settings.kitOutputKind = 1;
  // In a DXF file the style's decimal point gives the value: one with the drawing's decimal comma is written.
  for (const auto& [value, want] : {std::pair<const char*, const char*>{"117,91", "117,91"}, {"117.91", "<>"}}) {
    DimensionText t;
    t.valueText.set(value);
    t.measuredValue = 117.9101;
    t.decimals = 2;
    std::string out;
    EXPECT_TRUE(DwgOut::dimensionText(t, out));
    EXPECT_EQ(out, want) << value;
  }
  DimensionText longText;
  longText.prefix.set(std::string(300, 'p').c_str());
  std::string out;
  EXPECT_FALSE(DwgOut::dimensionText(longText, out));
  EXPECT_EQ(out.size(), 255u);
}

TEST_F(Writers, DimensionsByKind) {
  kit::Id block = DwgOut::createBlockRecord("*D0");
  auto dimension = [&](int type, int kindCode) {
    auto d = std::make_unique<IgsDimension>();
    d->attributes.reset();
    d->attributes.layerName.set("DIMS");
    d->kind = type;
    d->kindCode = kindCode;
    d->createKindData(type);
    return d;
  };
  // A distance dimension at 180 degrees turns to 0.
  auto lin = dimension(216, 1);
  LinearDimensionData* l = lin->kindData.as<LinearDimensionData>();
  l->firstPoint = Vector3d(0, 0, 0), l->secondPoint = Vector3d(40, 0, 0), l->linePoint = Vector3d(0, 10, 0);
  l->angle = 180;
  lin->text.textCentre = Vector3d(20, 12, 0);
  ASSERT_EQ(DwgOut::createDimension(*lin, block), 0);
  kit::RotatedDimension* r = last<kit::RotatedDimension>();
  ASSERT_TRUE(r);
  EXPECT_NEAR(r->rotation, 0, 1e-12);
  EXPECT_EQ(r->block, block);
  EXPECT_TRUE(r->useSetTextPosition);
  EXPECT_EQ(r->textPosition, kit::Point3(20, 12, 0));
  EXPECT_EQ(db().get<kit::DimStyleTableRecord>(r->dimStyle)->name(), "KV_DIST");
  // The model's diameter records carry kind code 1: the type decides.
  auto dia = dimension(206, 1);
  DiameterDimensionData* dd = dia->kindData.as<DiameterDimensionData>();
  dd->firstEnd = Vector3d(-5, 0, 0), dd->secondEnd = Vector3d(5, 0, 0);
  ASSERT_EQ(DwgOut::createDimension(*dia, block), 0);
  kit::DiametricDimension* di = last<kit::DiametricDimension>();
  ASSERT_TRUE(di);
  EXPECT_EQ(di->chordPoint, kit::Point3(-5, 0, 0));
  EXPECT_EQ(di->farChordPoint, kit::Point3(5, 0, 0));
  EXPECT_EQ(db().get<kit::DimStyleTableRecord>(di->dimStyle)->name(), "KV_DIA");
  // Angles, away from the origin, where the model leaves the arc points it does not fill.
  for (const felsway_testing::AngleCase& c : felsway_testing::angle_cases) {
    SCOPED_TRACE(c.radius);
    auto ang = dimension(202, 4);
    AngularDimensionData* a = ang->kindData.as<AngularDimensionData>();
    const Vector3d v(0, 200, 0);
    a->vertex = v, a->firstPoint = v + c.first, a->secondPoint = v + c.second;
    a->arcPoint = Vector3d(0, 0, 0), a->furtherPoint = Vector3d(0, 0, 0), a->radius = c.radius;
    ang->text.textCentre = v + Vector3d(5, 12, 0);
    ASSERT_EQ(DwgOut::createDimension(*ang, block), 0);
    felsway_testing::expect_angle(c, 200, last<kit::TwoLineAngularDimension>(), last<kit::ThreePointAngularDimension>(),
                                  1e-12);
  }
  // Two lines through one point: nothing.
  auto two = dimension(202, 6);
  AngularDimensionData* b = two->kindData.as<AngularDimensionData>();
  b->vertex = b->firstPoint = Vector3d(1, 1, 0);
  b->secondPoint = Vector3d(4, 4, 0);
  size_t before = entities().size();
  EXPECT_EQ(DwgOut::createDimension(*two, block), -1);
  EXPECT_EQ(entities().size(), before);
  // An arc length: its block as a reference; kinds 0 and 7: nothing.
  auto arcLength = dimension(202, 5);
  EXPECT_EQ(DwgOut::createDimension(*arcLength, block), -88);
  EXPECT_TRUE(last<kit::BlockReference>());
  for (int k : {0, 7}) {
    auto none = dimension(0, k);
    EXPECT_EQ(DwgOut::createDimension(*none, block), -99) << k;
  }
  // With dimension-as-block the block goes in as a reference.
  release(9);
  kit::Id b9 = DwgOut::createBlockRecord("*D1");
  EXPECT_EQ(DwgOut::createDimension(*lin, b9), -88);
  EXPECT_EQ(last<kit::BlockReference>()->block, b9);
}

TEST_F(Writers, HatchesTheirPatternAndLoops) {
  IgsSectionedArea area;
  attributes(area.attributes, 3);
  area.patternCode = 16;
  area.angle = 0.00001;
  area.distance = 4;
  ASSERT_EQ(DwgOut::createHatch(area), 0);
  // A rectangle whose third side comes backwards, and an island.
  DwgOut::beginBoundaryLoop(4);
  auto side = [](double x1, double y1, double x2, double y2) {
    IgsLine l;
    l.attributes.reset();
    l.line.start = Vector3d(x1, y1, 0), l.line.end = Vector3d(x2, y2, 0);
    DwgOut::createLine(l);
  };
  side(0, 0, 10, 0);
  side(10, 0, 10, 10);
  side(0, 10, 10, 10);
  side(0, 10, 0, 0);
  side(4, 4, 6, 4);
  side(6, 4, 5, 6);
  side(5, 6, 4, 4);
  DwgOut::endBoundaryLoop();
  DwgOut::endHatchBoundaries();
  EXPECT_TRUE(entities().size() == 1);  // the sides went into the hatch
  kit::Hatch* h = last<kit::Hatch>();
  ASSERT_TRUE(h);
  // Crossed lines at angle 0 (0.00001 counts as 0), 4 apart: the custom GOST_NON-METAL (45 and 135
  // degrees, 3 apart) turned by -45 degrees and scaled by 4 / 3, its definition the drawing's own two
  // families.
  EXPECT_EQ(h->patternType, kit::Hatch::Custom);
  EXPECT_EQ(h->patternName, "GOST_NON-METAL");
  EXPECT_DOUBLE_EQ(h->patternAngle, -kit::kPi / 4);
  EXPECT_DOUBLE_EQ(h->patternScale, 4.0 / 3);
  EXPECT_FALSE(h->patternDouble);
  ASSERT_EQ(h->patternLines.size(), 2u);
  EXPECT_EQ(h->patternLines[0].angle, 0);
  EXPECT_NEAR(h->patternLines[1].angle, kit::kPi / 2, 1e-15);
  EXPECT_NEAR((h->patternLines[0].offset - kit::Point2(0, 4)).length(), 0, 1e-12);
  EXPECT_NEAR((h->patternLines[1].offset - kit::Point2(-4, 0)).length(), 0, 1e-12);
  EXPECT_EQ(db().header.measurement, 0);
  ASSERT_EQ(h->loops.size(), 2u);
  ASSERT_EQ(h->loops[0].edges.size(), 4u);
  for (size_t k = 0; k < 4; ++k) {
    const kit::HatchEdge& e = h->loops[0].edges[k];
    const kit::HatchEdge& next = h->loops[0].edges[(k + 1) % 4];
    EXPECT_NEAR((e.endPoint() - next.startPoint()).length(), 0, 1e-12) << k;
  }
  EXPECT_EQ(h->color.colorIndex(), 3);
  // A fill of the drawing's fill colour 0 is a fill in a colour of its own, never "by block"; a hatch
  // without a loop goes.
  IgsSectionedArea solid;
  attributes(solid.attributes, 0);
  ASSERT_EQ(DwgOut::createHatch(solid), 0);
  EXPECT_EQ(last<kit::Hatch>()->patternName, "SOLID");
  EXPECT_EQ(last<kit::Hatch>()->color.colorIndex(), 7);
  DwgOut::endHatchBoundaries();
  attributes(solid.attributes, 2);
  ASSERT_EQ(DwgOut::createHatch(solid), 0);
  EXPECT_EQ(last<kit::Hatch>()->patternName, "SOLID");
  DwgOut::endHatchBoundaries();
  EXPECT_EQ(entities().size(), 1u);
  EXPECT_EQ(last<kit::Hatch>(), h);
  EXPECT_NE(messages.str().find("Hatch without a closed boundary not written"), std::string::npos);
  release(16);
  EXPECT_EQ(DwgOut::createHatch(area), -88);
}

TEST_F(Writers, SaveChecksTheFileAndAuditsIntoTheExchangeFolder) {
  TempDir dir;
  setenv("WENDRA_TEMP", (dir / "exchange").c_str(), 1);
  IgsLine l;
  attributes(l.attributes);
  l.line.end = Vector3d(1, 1, 0);
  DwgOut::createLine(l);
  testing::internal::CaptureStdout();
  errno = 0;
  EXPECT_EQ(DwgOut::saveFile((dir / "no/folder/out.dxf").c_str()), -1);
  // A failure of the system is left to the caller to name, once, with the reason errno gives.
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(messages.str().find("Writing file failed: "), std::string::npos) << messages.str();
  EXPECT_EQ(DwgOut::saveFile((dir / "out.dxf").c_str()), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Audit : ok.\n"), std::string::npos) << out;
  EXPECT_TRUE(felsway_testing::exists(dir / "exchange/Audit_report.txt"));
  EXPECT_NE(felsway_testing::readFile(dir / "out.dxf").find("AC1015"), std::string::npos);
  // Damage the audit mends: reported, and the file still written.
  kit::Line* e = last<kit::Line>();
  e->layer = db().linetypeTable();
  testing::internal::CaptureStdout();
  EXPECT_EQ(DwgOut::saveFile((dir / "out.dxf").c_str()), 0);
  out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Audit : Check \"" + dir.path() + "exchange/Audit_report.txt\" for errors."), std::string::npos)
      << out;
  unsetenv("WENDRA_TEMP");
  // DWG: a file of release 2000 that the kit reads back.
  settings.kitOutputKind = 0;
  EXPECT_EQ(DwgOut::saveFile((dir / "out.dwg").c_str()), 0);
  EXPECT_EQ(felsway_testing::readFile(dir / "out.dwg").substr(0, 6), "AC1015");
  EXPECT_TRUE(kit::read_file(dir / "out.dwg").ok());
}

TEST(DwgBaseAngles, DirectionOfAPoint) {
  struct Row {
    double y, x, want;
  } rows[] = {{1, 0, M_PI / 2}, {-1, 0, -M_PI / 2}, {0, 0, 0}, {0, -1, M_PI}, {1, 1, M_PI / 4}};
  for (const Row& r : rows) EXPECT_NEAR(DwgBase::angleOf(r.y, r.x), r.want, 1e-12) << r.y << " " << r.x;
}

// The polygon an R12 fill is cut from keeps within 0.0005 mm of a spline edge of its loop, a curve
// that bends tightly as well as one that is nearly straight: the chords of a fixed number of points
// along it would leave a sliver of the area unfilled.
TEST(DwgOutFill, ASplineEdgesPolygonKeepsWithinTheTolerance) {
  // Cubic arches over a span of 100 mm, their inner control points (x1, h) and (x2, h): high, flat and
  // one whose inner points cross over, which makes a tight bend.
  const struct {
    double x1, x2, height;
  } arches[] = {{0, 100, 100}, {0, 100, 10}, {0, 100, 1}, {400, -300, 300}, {1000, -900, 50}};
  for (const auto& a : arches) {
    SCOPED_TRACE(std::to_string(a.x1) + " " + std::to_string(a.x2) + " " + std::to_string(a.height));
    kit::HatchEdge e;
    e.kind = kit::HatchEdge::SplineEdge;
    e.degree = 3;
    e.knots = {0, 0, 0, 0, 1, 1, 1, 1};
    e.controlPoints = {kit::Point2(0, 0), kit::Point2(a.x1, a.height), kit::Point2(a.x2, a.height), kit::Point2(100, 0)};
    const std::vector<kit::Point2> polygon = dwg_out::loop_polygon({e, kit::HatchEdge::line(kit::Point2(100, 0), kit::Point2(0, 0))}, 0.0005);
    ASSERT_GT(polygon.size(), 3u);
    // Every point of the curve near the polygon's sides.
    double worst = 0;
    for (const kit::Point2& p : kit::spline_edge_points(e, 20000)) {
      double nearest = 1e9;
      for (std::size_t i = 0; i < polygon.size(); ++i) {
        const kit::Point2 s = polygon[i], t = polygon[(i + 1) % polygon.size()];
        const double dx = t.x - s.x, dy = t.y - s.y, l2 = dx * dx + dy * dy;
        const double u = l2 > 0 ? std::clamp(((p.x - s.x) * dx + (p.y - s.y) * dy) / l2, 0.0, 1.0) : 0;
        nearest = std::min(nearest, std::hypot(p.x - s.x - u * dx, p.y - s.y - u * dy));
      }
      worst = std::max(worst, nearest);
    }
    EXPECT_LE(worst, 0.0005) << polygon.size() << " corners";
  }
}

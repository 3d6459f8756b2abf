// tests/felsway_pc6/pc6_writer_test.cpp - felsway_pc6's DWG road: the toolkit operations over the kit, its start and error reports, the layer glue, the writers.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "classlib/oxu_msg.h"
#include "driver/config.h"
#include "entity/igs_params.h"
#include "kit/kit_database.h"
#include "kit/kit_services.h"
#include "kit_road/dwg_graph_attr.h"
#include "pc6/pc6_dwg.h"
#include "tests/felsway/angular_dimension_cases.h"

using namespace pc6;

namespace {

constexpr double kDeg = M_PI / 180;

int lastCallback = 0;
void remember(int n) { lastCallback = n; }

class Toolkit : public ::testing::Test {
protected:
  void SetUp() override {
    oxu_msg_set_sink(&messages);
    oxu_msg_set_threshold(0);
    saved = settings;
    settings.olderToolkit = 1;
    settings.kitOutputKind = 1;
    release(7);
  }
  void TearDown() override {
    oxu_msg_set_sink(nullptr);
    settings = saved;
    kit::set_start_refusal(0);
    dwg_graph_attr().mode = 0;
  }
  // A fresh drawing of a release number.
  void release(int r) {
    settings.kitReleaseCode = adVersionOfRelease(r);
    ASSERT_EQ(pc6::DwgOut::init(nullptr), 0);
  }
  kit::Database& db() { return *pc6::DwgOut::drawing()->db; }
  std::vector<kit::Entity*> entities(AdHandle block = 0) {
    std::vector<kit::Entity*> out;
    const kit::BlockTableRecord* b =
        db().get<kit::BlockTableRecord>(block ? kit::Id(block) : db().modelSpace());
    for (kit::Id id : b->entities)
      if (kit::Entity* e = db().get<kit::Entity>(id)) out.push_back(e);
    return out;
  }
  template <class T>
  T* last() {
    auto all = entities();
    return all.empty() ? nullptr : kit::cast<T>(all.back());
  }
  static IgsAttributes attributes(const char* level, int colour = 1, int font = 1) {
    IgsAttributes a;
    a.reset();
    if (level) a.layerName.set(level);
    a.colour = colour;
    a.lineFont = font;
    return a;
  }
  std::string layerOf(const IgsAttributes& a) {
    IgsLine l;
    l.attributes.copyFrom(&a);
    l.line.end = Vector3d(1, 0, 0);
    pc6::DwgOut::createLine(l);
    kit::Line* e = last<kit::Line>();
    return e ? db().get<kit::LayerTableRecord>(e->layer)->name() : "";
  }

  SettingValues saved;
  std::ostringstream messages;
};

}  // namespace

TEST(DataStream, WritesReadsAndPatches) {
  AdDataStream s;
  s.write16(-3);
  size_t at = s.size();
  s.write32(7);
  s.write3d(1.5, -2, 3);
  s.patch32(at, 70000);
  s.rewind();
  int a = 0;
  long b = 0;
  double x = 0, y = 0, z = 0, extra = 0;
  ASSERT_TRUE(s.read16(a) && s.read32(b) && s.readDouble(x) && s.readDouble(y) && s.readDouble(z));
  EXPECT_EQ(a, -3);
  EXPECT_EQ(b, 70000);
  EXPECT_EQ(x, 1.5);
  EXPECT_EQ(y, -2);
  EXPECT_FALSE(s.readDouble(extra));
  EXPECT_TRUE(s.atEnd());
}

TEST_F(Toolkit, EntitiesTheKitRefusesAreReportedThroughTheCallback) {
  adSetErrorCallback(&remember);
  AdDrawing* d = pc6::DwgOut::drawing();
  AdEntityHeader h;
  AdEntityRecord r;
  adInitEntity(d, AdCircle, h, r);
  EXPECT_EQ(h.color, 256);
  EXPECT_EQ(h.layer, adFirstLayer(d));
  r.radius = 0;
  lastCallback = 0;
  EXPECT_FALSE(adAddEntity(d, d->modelSpace, h, r));
  EXPECT_NE(lastCallback, 0);
  r.radius = 2;
  EXPECT_TRUE(adAddEntity(d, d->modelSpace, h, r));
  EXPECT_NE(h.handle, 0u);
  EXPECT_FALSE(adAddEntity(d, 999999, h, r));  // no such entity list
  AdLayer l;
  adInitLayer(l);
  l.name = "OFF";
  l.color = -3;
  ASSERT_TRUE(adAddLayer(d, l));
  const kit::LayerTableRecord* off = db().get<kit::LayerTableRecord>(kit::Id(adFindLayer(d, "off")));
  ASSERT_TRUE(off);
  EXPECT_TRUE(off->off);
  EXPECT_EQ(off->color.colorIndex(), 3);
  EXPECT_FALSE(adAddLayer(d, l));  // twice
}

TEST_F(Toolkit, StartPathRuleErrorsAndTheReadingSide) {
  struct Row {
    const char* program;
    const char* file;
  } rows[] = {{"/opt/cad/bin/felsway_pc6", "/opt/cad/bin/felsway/msc/adinit.dat"},
              {"/opt/cad/bin/", "/opt/cad/bin/felsway/msc/adinit.dat"},
              {"felsway_pc6", "felsway/msc/adinit.dat"}};
  for (const Row& r : rows) {
    pc6::DwgBase::reset();
    EXPECT_EQ(pc6::DwgBase::initDwg(r.program), 0);
    EXPECT_EQ(pc6::DwgBase::initFilePath(), r.file);
  }
  // A second call answers 0 without starting again: the refusal does not reach it.
  kit::set_start_refusal(182);
  EXPECT_EQ(pc6::DwgBase::initDwg("/x/felsway_pc6"), 0);
  pc6::DwgBase::reset();
  messages.str("");
  EXPECT_EQ(pc6::DwgBase::initDwg("/x/felsway_pc6"), -2);
  std::string s = messages.str();
  EXPECT_NE(s.find("Program Error: Unable to initialize the DWG kit with /x/felsway/msc/adinit.dat"), std::string::npos)
      << s;
  EXPECT_NE(s.find("DWG error #182: initialisation file not found"), std::string::npos) << s;
  EXPECT_NE(s.find("try moving adinit.dat to the directory shown above"), std::string::npos);
  kit::set_start_refusal(5);
  messages.str("");
  EXPECT_EQ(pc6::DwgBase::initDwg("/x/felsway_pc6"), -1);
  EXPECT_EQ(messages.str().find("try moving"), std::string::npos);
  // The reading side without a path: the fatal message, the toolkit untouched.
  kit::set_start_refusal(0);
  pc6::DwgBase::reset();
  messages.str("");
  EXPECT_EQ(pc6::DwgIn::init(nullptr), -1);
  EXPECT_NE(messages.str().find("Fatal Error: Installation pathname missing. Can not continue!"), std::string::npos);
  EXPECT_EQ(dwgDirectionFlag, 1);
  EXPECT_TRUE(pc6::DwgBase::initFilePath().empty());
  dwgDirectionFlag = 0;
}

TEST_F(Toolkit, LayerGlue) {
  // The default pattern EXPORT_# and no assignment: EXPORT_A1.
  dwg_graph_attr().setLayerDefault("EXPORT_#", 0, 7);
  EXPECT_EQ(layerOf(attributes("A1")), "EXPORT_A1");
  // No level name and the pattern #: EMPTY.
  dwg_graph_attr().setLayerDefault("#", 0, 7);
  messages.str("");
  EXPECT_EQ(layerOf(attributes(nullptr)), "EMPTY");
  EXPECT_NE(messages.str().find("Empty Layername in intermediate file. Using 'EMPTY'"), std::string::npos);
  // Without any default layer the entity keeps the layer its header was given.
  int mode = dwg_graph_attr().unassignedMode;
  dwg_graph_attr().unassignedMode = 0;
  EXPECT_EQ(layerOf(attributes("B2")), "0");
  dwg_graph_attr().unassignedMode = mode;
  // In the second mode colour and line type stay the toolkit's.
  dwg_graph_attr().mode = 1;
  IgsLine l;
  l.attributes = attributes("C", 5, 2);
  l.line.end = Vector3d(1, 1, 0);
  ASSERT_EQ(pc6::DwgOut::createLine(l), 0);
  kit::Line* e = last<kit::Line>();
  EXPECT_EQ(e->color.method(), kit::Color::ByLayer);
  EXPECT_EQ(e->linetype, db().byLayerLinetype());
  // A colour: 1 to 255 through the table, negative by layer, 0 by block.
  dwg_graph_attr().mode = 0;
  for (auto [colour, index] : {std::pair{4, 4}, {-2, 256}, {0, 0}}) {
    AdEntityHeader h;
    pc6::DwgGraphAttr::colorToDwg(attributes("L", colour), h);
    EXPECT_EQ(h.color, index) << colour;
  }
}

TEST_F(Toolkit, ReplacementsByRelease) {
  struct Row {
    int release;
    int ellipse, spline, dimension, leader, hatch;
  } rows[] = {{0, 1, 1, 1, 1, 1}, {4, 1, 1, 0, 1, 1}, {5, 0, 0, 0, 0, 1}, {6, 0, 0, 0, 0, 0}, {7, 0, 0, 0, 0, 0}};
  for (const Row& r : rows) {
    release(r.release);
    EXPECT_EQ(pc6::DwgOut::ellipseMode(), r.ellipse) << r.release;
    EXPECT_EQ(pc6::DwgOut::splineMode(), r.spline) << r.release;
    EXPECT_EQ(pc6::DwgOut::dimensionMode(), r.dimension) << r.release;
    EXPECT_EQ(pc6::DwgOut::leaderMode(), r.leader) << r.release;
    EXPECT_EQ(pc6::DwgOut::hatchMode(), r.hatch) << r.release;
  }
  // Without a release the drawing is written as 2000.
  settings.kitReleaseCode = -1;
  EXPECT_EQ(pc6::DwgOut::release(), 7);
}

TEST_F(Toolkit, ArcsConicsTextsAndInserts) {
  struct ArcRow {
    double a1, a2, want1, want2;
  } arcs[] = {{350, 10, 350, 370}, {10, 350, 10, 350}, {200, 300, 200, 300}};
  for (const ArcRow& r : arcs) {
    IgsCircularArc a;
    a.attributes.reset();
    a.arc.centre = Vector3d(0, 0, 0);
    a.arc.start = Vector3d(std::cos(r.a1 * kDeg), std::sin(r.a1 * kDeg), 0);
    a.arc.end = Vector3d(std::cos(r.a2 * kDeg), std::sin(r.a2 * kDeg), 0);
    ASSERT_EQ(pc6::DwgOut::createArc(a), 0);
    kit::Arc* e = last<kit::Arc>();
    ASSERT_TRUE(e);
    EXPECT_NEAR(e->startAngle, r.want1 * kDeg, 1e-9);
    EXPECT_NEAR(e->endAngle, r.want2 * kDeg, 1e-9);
  }
  // A conic whose first semi-axis is the shorter: turned by a quarter.
  IgsConicArc c;
  c.attributes.reset();
  c.conic.semiAxisA = 1;
  c.conic.semiAxisB = 3;
  c.conic.rotation = 0.2;
  c.conic.start = c.conic.end = Vector3d(std::cos(0.2), std::sin(0.2), 0);
  ASSERT_EQ(pc6::DwgOut::createEllipse(c), 0);
  kit::Ellipse* el = last<kit::Ellipse>();
  ASSERT_TRUE(el);
  EXPECT_NEAR(std::atan2(el->majorAxis.y, el->majorAxis.x), 0.2 + M_PI / 2, 1e-12);
  // A text from another system: width factor 0.66.
  settings.sendingSystem = 99;
  IgsGeneralNote n;
  n.attributes.reset();
  n.addText("t", nullptr, Vector3d(1, 1, 0), 2.5, 0, 0, 0.9, 0);
  ASSERT_EQ(pc6::DwgOut::createText(n), 0);
  EXPECT_NEAR(last<kit::Text>()->widthFactor, 0.66, 1e-12);
  // *X and *d names are anonymous; named blocks stay apart.
  for (const char* name : {"*X3", "*d4"}) {
    AdHandle b = pc6::DwgOut::createBlockHeader(name);
    ASSERT_NE(b, 0u);
    EXPECT_TRUE(db().get<kit::BlockTableRecord>(kit::Id(b))->isAnonymous()) << name;
  }
  AdHandle p1 = pc6::DwgOut::createBlockHeader("part"), p2 = pc6::DwgOut::createBlockHeader("PART");
  EXPECT_EQ(db().get<kit::BlockTableRecord>(kit::Id(p1))->name(), "part");
  EXPECT_EQ(db().get<kit::BlockTableRecord>(kit::Id(p2))->name(), "PART_2");
  // A mirrored instance of 30 degrees: y scale negated, 330 degrees.
  IgsGroup g;
  g.attributes.reset();
  g.angle = 30 * kDeg;
  g.scale = 1;
  g.mirror = 1;
  ASSERT_EQ(pc6::DwgOut::createInsert(g, p1), 0);
  kit::BlockReference* ref = last<kit::BlockReference>();
  EXPECT_EQ(ref->scale.y, -1);
  EXPECT_NEAR(ref->rotation, 330 * kDeg, 1e-12);
}

TEST_F(Toolkit, AnAngularDimensionLeavesAsTwoLinesFromItsVertex) {
  AdHandle block = pc6::DwgOut::createBlockHeader("*D0");
  ASSERT_NE(block, 0u);
  for (const felsway_testing::AngleCase& c : felsway_testing::angle_cases) {
    SCOPED_TRACE(c.radius);
    IgsDimension d;
    d.attributes.reset();
    d.kind = 202;
    d.kindCode = 4;
    auto* g = static_cast<AngularDimensionData*>(d.createKindData(202));
    ASSERT_TRUE(g);
    g->vertex = Vector3d(0, 0, 0), g->firstPoint = c.first, g->secondPoint = c.second;
    g->radius = c.radius;
    d.text.textCentre = Vector3d(5, 12, 0);
    ASSERT_EQ(pc6::DwgOut::createDimension(d, block), 0);
    felsway_testing::expect_angle(c, 0, last<kit::TwoLineAngularDimension>(), last<kit::ThreePointAngularDimension>(), 1e-9);
  }
}

TEST_F(Toolkit, HatchPathsAndTheirCount) {
  auto rectangle = [](double x, double y, double w) {
    for (int k = 0; k < 4; ++k) {
      IgsLine l;
      l.attributes.reset();
      double px[5] = {x, x + w, x + w, x, x}, py[5] = {y, y, y + w, y + w, y};
      l.line.start = Vector3d(px[k], py[k], 0);
      l.line.end = Vector3d(px[k + 1], py[k + 1], 0);
      pc6::DwgOut::createLine(l);
    }
  };
  IgsSectionedArea area;
  area.attributes = attributes("H", 2);
  area.patternCode = 1;
  area.distance = 3;
  pc6::DwgOut::beginHatch();
  pc6::DwgOut::beginBoundaryPath(4);
  rectangle(0, 0, 10);
  pc6::DwgOut::endBoundaryPath();
  pc6::DwgOut::beginBoundaryPath(4);
  rectangle(3, 3, 2);
  pc6::DwgOut::endBoundaryPath();
  ASSERT_EQ(pc6::DwgOut::CreateHatch(area, 0), 0);
  pc6::DwgOut::endHatch();
  kit::Hatch* h = last<kit::Hatch>();
  ASSERT_TRUE(h);
  EXPECT_EQ(h->loops.size(), 2u);
  // Lines at angle 0, 3 apart: ANSI31 turned by -45 degrees and scaled by 24, with the drawing's line.
  EXPECT_EQ(h->patternName, "ANSI31");
  EXPECT_EQ(h->patternType, kit::Hatch::Predefined);
  EXPECT_DOUBLE_EQ(h->patternScale, 24);
  EXPECT_DOUBLE_EQ(h->patternAngle, -kit::kPi / 4);
  ASSERT_EQ(h->patternLines.size(), 1u);
  EXPECT_EQ(h->patternLines[0].angle, 0);
  EXPECT_NEAR(h->patternLines[0].offset.y, 3, 1e-12);
  EXPECT_EQ(entities().size(), 1u);  // the sides went into the paths
  // Crossed lines at 30 degrees, 3 apart: the custom GOST_NON-METAL (45 and 135 degrees, 3 apart) turned
  // by -15 degrees at scale 1, with the drawing's two lines.
  IgsSectionedArea crossed;
  crossed.attributes = attributes("H", 2);
  crossed.patternCode = 16;
  crossed.distance = 3;
  crossed.angle = kit::kPi / 6;
  pc6::DwgOut::beginHatch();
  pc6::DwgOut::beginBoundaryPath(4);
  rectangle(20, 0, 10);
  pc6::DwgOut::endBoundaryPath();
  ASSERT_EQ(pc6::DwgOut::CreateHatch(crossed, 0), 0);
  pc6::DwgOut::endHatch();
  kit::Hatch* x = last<kit::Hatch>();
  ASSERT_TRUE(x && x != h);
  EXPECT_EQ(x->patternName, "GOST_NON-METAL");
  EXPECT_EQ(x->patternType, kit::Hatch::Custom);
  EXPECT_DOUBLE_EQ(x->patternScale, 1);
  EXPECT_DOUBLE_EQ(x->patternAngle, kit::kPi / 6 - kit::kPi / 4);
  EXPECT_FALSE(x->patternDouble);
  ASSERT_EQ(x->patternLines.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const double a = kit::kPi / 6 + static_cast<double>(i) * kit::kPi / 2;
    EXPECT_NEAR(x->patternLines[i].angle, a, 1e-15) << i;
    EXPECT_NEAR(x->patternLines[i].offset.x, -3 * std::sin(a), 1e-12) << i;
    EXPECT_NEAR(x->patternLines[i].offset.y, 3 * std::cos(a), 1e-12) << i;
  }
  // A path announcing more edges than were written: the hatch is refused with the message.
  pc6::DwgOut::beginHatch();
  pc6::DwgOut::beginBoundaryPath(6);
  rectangle(0, 0, 1);
  pc6::DwgOut::endBoundaryPath();
  messages.str("");
  EXPECT_EQ(pc6::DwgOut::CreateHatch(area, 0), -1);
  EXPECT_NE(messages.str().find("Solid hatch not converted since 2 segment[s] could not created."), std::string::npos);
  pc6::DwgOut::endHatch();
}

namespace {

// One cubic segment from (0, 0) to (30, 10): x = 30 t, y = 10 t^2 on a breakpoint span of 1.
void oneSegment(IgsParametricSpline& s) {
  s.allocate(1);
  s.attributes.reset();
  s.breakpoints[0] = 0, s.breakpoints[1] = 1;
  s.xCoefficients[1] = 30;
  s.yCoefficients[2] = 10;
  s.startPoint = Vector3d(0, 0, 0);
  s.endPoint = Vector3d(30, 10, 0);
}

}  // namespace

TEST_F(Toolkit, SplinesLeaveWithControlPointsAndKnotsAlsoAsBoundaryEdges) {
  struct Row {
    const char* name;
    int degree;                     // of the reader's B-spline; 0: the segments only
    std::vector<Vector3d> controls;
    std::vector<double> knots;
    std::vector<Vector3d> wantControls;
    std::vector<double> wantKnots;
  };
  const std::vector<Row> rows = {
      // The segment's Bezier points: P0, P0 + x'/3, ..., the end.
      {"segments only", 0, {}, {}, {{0, 0, 0}, {10, 0, 0}, {20, 10.0 / 3, 0}, {30, 10, 0}}, {0, 0, 0, 0, 1, 1, 1, 1}},
      {"the reader's B-spline", 2, {{0, 0, 0}, {10, 20, 0}, {20, -5, 0}, {30, 10, 0}}, {0, 0, 0, 1, 2, 2, 2},
       {{0, 0, 0}, {10, 20, 0}, {20, -5, 0}, {30, 10, 0}}, {0, 0, 0, 1, 2, 2, 2}},
  };
  for (const Row& row : rows) {
    release(7);
    IgsParametricSpline s;
    oneSegment(s);
    s.degree = row.degree, s.controlPoints = row.controls, s.knots = row.knots;
    ASSERT_EQ(pc6::DwgOut::createSpline(s), 0) << row.name;
    kit::Spline* e = last<kit::Spline>();
    ASSERT_TRUE(e) << row.name;
    EXPECT_EQ(e->degree, row.degree ? row.degree : 3) << row.name;
    EXPECT_TRUE(e->fitPoints.empty()) << row.name;
    ASSERT_EQ(e->controlPoints.size(), row.wantControls.size()) << row.name;
    for (size_t i = 0; i < row.wantControls.size(); ++i)
      EXPECT_TRUE(std::fabs(e->controlPoints[i].x - row.wantControls[i].x) < 1e-12 &&
                  std::fabs(e->controlPoints[i].y - row.wantControls[i].y) < 1e-12)
          << row.name << " control point " << i;
    EXPECT_EQ(e->knots, row.wantKnots) << row.name;
  }
  // In a boundary path the spline is an edge of the loop (the segments as Bezier pieces), closed by a line.
  release(7);
  IgsSectionedArea area;
  area.attributes = attributes("H", 2);
  area.patternCode = 1;
  area.distance = 3;
  pc6::DwgOut::beginHatch();
  pc6::DwgOut::beginBoundaryPath(2);
  IgsParametricSpline s;
  oneSegment(s);
  ASSERT_EQ(pc6::DwgOut::createSpline(s), 0);
  IgsLine l;
  l.attributes.reset();
  l.line.start = Vector3d(30, 10, 0);
  pc6::DwgOut::createLine(l);
  pc6::DwgOut::endBoundaryPath();
  ASSERT_EQ(pc6::DwgOut::CreateHatch(area, 0), 0) << messages.str();
  pc6::DwgOut::endHatch();
  ASSERT_EQ(entities().size(), 1u);  // the hatch alone
  kit::Hatch* h = last<kit::Hatch>();
  ASSERT_TRUE(h);
  ASSERT_EQ(h->loops.size(), 1u);
  const std::vector<kit::HatchEdge>& edges = h->loops[0].edges;
  ASSERT_EQ(edges.size(), 2u);
  EXPECT_EQ(edges[0].kind, kit::HatchEdge::SplineEdge);
  EXPECT_EQ(edges[0].degree, 3);
  EXPECT_EQ(edges[0].controlPoints.size(), 4u);
  EXPECT_EQ(edges[0].knots.size(), 8u);
  EXPECT_EQ(edges[1].kind, kit::HatchEdge::LineEdge);
}

// tests/felsway/kit_road_import_test.cpp - the kit road's reading side in the process: the records of the entity
// table that a DXF file gives (segments, hatches, texts, viewports, dimensions, blocks and attributes, levels,
// colours, line types), the scale matrices, and the counting pass that reserves what the filling pass writes.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>
#include <sstream>

#include "classlib/oxu_msg.h"
#include "driver/config.h"
#include "driver/stt_driver.h"
#include "entity/igs_drawing_list.h"
#include "entity/igs_name_list.h"
#include "entity/igs_params.h"
#include "entity/ldv_entity_table.h"
#include "felsway_testing.h"
#include "dxf_text.h"
#include "kit/kit_database.h"
#include "kit/kit_files.h"
#include "kit_road/dwg_in.h"

using felsway_testing::Dxf;
using felsway_testing::dxf_file;
using felsway_testing::TempDir;
using felsway_testing::writeFile;

namespace {

/// A whole file: the entities, blocks and tables that the callbacks write.
std::string drawing(const std::function<void(Dxf&)>& entities, const std::function<void(Dxf&)>& blocks = nullptr,
                    const std::function<void(Dxf&)>& tables = nullptr) {
  return dxf_file(entities, tables, blocks);
}

bool at(const Vector3d& p, double x, double y) { return std::fabs(p.x - x) < 1e-9 && std::fabs(p.y - y) < 1e-9; }

class Reading : public ::testing::Test {
protected:
  void SetUp() override {
    oxu_msg_set_sink(&messages);
    savedScale = settings.scale;
  }
  void TearDown() override {
    oxu_msg_set_sink(nullptr);
    settings.scale = savedScale;
    DwgIn::releaseDatabase();
  }
  /// Reads the text as a file: the read's answer; the counted records in counted.
  int read(const std::string& text) {
    DwgIn::releaseDatabase();
    dwgLayerList.clear();
    writeFile(dir / "in.dxf", text);
    int r = DwgIn::ReadFile((dir / "in.dxf").c_str());
    counted = DwgIn::reserved();
    return r;
  }
  /// The records that are no layer records; the filling pass wrote exactly what was counted.
  int records() {
    int n = 0;
    for (int i = 1; i <= entityTable.entityCount; ++i)
      if (entityTable[i].type != 8888) ++n;
    return n;
  }
  std::vector<int> ofType(int type) {
    std::vector<int> out;
    for (int i = 1; i <= entityTable.entityCount; ++i)
      if (entityTable[i].type == type) out.push_back(i);
    return out;
  }
  template <class R>
  R* record(int i) {
    return entityTable[i].parameters.as<R>();
  }
  std::vector<int> sons(int i) {
    std::vector<int> out;
    for (EntityLink* l = entityTable[i].sons; l; l = l->next) out.push_back(l->index);
    return out;
  }
  void agrees() {
    EXPECT_EQ(records(), counted) << "the filling pass wrote another number of records than counted";
    EXPECT_EQ(DwgIn::refusedWrites(), 0);
  }
  TempDir dir;
  std::ostringstream messages;
  double savedScale = 1.0;
  int counted = 0;
};

TEST_F(Reading, BulgedSegmentsAreCounterClockwiseArcsOrLines) {
  struct Row {
    double bulge;
    int type;
    double cx, cy, sx, sy, ex, ey;
  } rows[] = {
      {1, 100, 1, 0, 0, 0, 2, 0},     // a half circle to the left of the way
      {-1, 100, 1, 0, 2, 0, 0, 0},    // the other way round: start and end swap
      {0, 110, 0, 0, 0, 0, 2, 0},     // a line
      {1e-9, 110, 0, 0, 0, 0, 2, 0},  // an included angle below the tolerance
      {0.41421356237309503, 100, 1, 1, 0, 0, 2, 0},  // a quarter circle below the way
  };
  for (const Row& r : rows) {
    ASSERT_EQ(read(drawing([&](Dxf& d) {
      d.entity("LWPOLYLINE")(90, 2.0)(70, 0.0)(10, 0.0)(20, 0.0)(42, r.bulge)(10, 2.0)(20, 0.0);
    })), 0) << messages.str();
    agrees();
    ASSERT_EQ(entityTable[1].type, r.type) << r.bulge;
    if (r.type == 110) {
      EXPECT_TRUE(at(record<IgsLine>(1)->line.start, r.sx, r.sy) && at(record<IgsLine>(1)->line.end, r.ex, r.ey));
    } else {
      const ArcGeometry& a = record<IgsCircularArc>(1)->arc;
      EXPECT_TRUE(at(a.centre, r.cx, r.cy)) << r.bulge << ": " << a.centre.x << " " << a.centre.y;
      EXPECT_TRUE(at(a.start, r.sx, r.sy) && at(a.end, r.ex, r.ey)) << r.bulge;
    }
  }
}

TEST_F(Reading, PolylineSegmentsCountAsTheyAreWritten) {
  struct Row {
    const char* name;
    std::vector<std::pair<double, double>> points;
    bool closed;
    int segments;
  } rows[] = {
      {"open", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, false, 3},
      {"closed", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true, 4},
      {"one closed vertex", {{5, 5}}, true, 1},
      {"no vertex", {}, true, 0},
  };
  for (const Row& r : rows) {
    ASSERT_EQ(read(drawing([&](Dxf& d) {
      d.line(-10, -10, -9, -9);  // so that every file has something to convert
      d.entity("LWPOLYLINE")(90, static_cast<double>(r.points.size()))(70, r.closed ? 1.0 : 0.0);
      for (auto& p : r.points) d(10, p.first)(20, p.second);
    })), 0) << r.name;
    SCOPED_TRACE(r.name);
    agrees();
    EXPECT_EQ(counted, 1 + r.segments) << r.name;
  }
  // The single closed vertex: a line of length 0.
  ASSERT_EQ(read(drawing([](Dxf& d) { d.entity("LWPOLYLINE")(90, 1.0)(70, 1.0)(10, 5.0)(20, 5.0); })), 0);
  ASSERT_EQ(entityTable[1].type, 110);
  EXPECT_TRUE(at(record<IgsLine>(1)->line.start, 5, 5) && at(record<IgsLine>(1)->line.end, 5, 5));
  // Nothing that converts: an empty table, which the import makes an empty drawing.
  EXPECT_EQ(read(drawing([](Dxf& d) { d.entity("LWPOLYLINE")(90, 0.0)(70, 0.0); })), 0);
  EXPECT_EQ(counted, 0);
  EXPECT_EQ(messages.str().find("No AC elements to convert in file "), std::string::npos) << messages.str();
}

TEST_F(Reading, ArcEndsSwapWhenTheNormalPointsDownNotForThickness) {
  ASSERT_EQ(read(drawing([](Dxf& d) {
    d.entity("ARC").point(0, 10, 0)(39, 5.0)(40, 2.0)(50, 0.0)(51, 90.0);
    d.entity("ARC").point(0, 10, 0)(40, 2.0)(50, 0.0)(51, 90.0)(210, 0.0)(220, 0.0)(230, -1.0);
  })), 0);
  agrees();
  const ArcGeometry& thick = record<IgsCircularArc>(1)->arc;
  EXPECT_TRUE(at(thick.start, 12, 0) && at(thick.end, 10, 2));
  // Mirrored in x (the plane seen from above): about (-10, 0), counter-clockwise from (-10, 2) to (-12, 0).
  const ArcGeometry& down = record<IgsCircularArc>(2)->arc;
  EXPECT_TRUE(at(down.centre, -10, 0));
  EXPECT_TRUE(at(down.start, -10, 2) && at(down.end, -12, 0));
}

// A pattern's spacing and angle: its first definition line's when it has one, else the pattern table's
// times the scale; crossed lines, of a double hatch or a crossed pattern of any case, come as code 16.
TEST_F(Reading, HatchPatternsGiveDistanceAndAngle) {
  struct Row {
    const char* pattern;
    bool solid;
    int type;
    double scale, angleDegrees;
    std::vector<std::pair<double, double>> lines;  // definition lines: angle (degrees), spacing
    int code;
    double distance, angle;
  } rows[] = {
      {"ANSI31", false, 1, 2, 0, {}, 1, 0.25, 45 * 0.0174532925},
      {"ANSI31", false, 1, 2, 30, {}, 1, 0.25, 30 * M_PI / 180 + 45 * 0.0174532925},
      {"NET3", false, 1, 1, 0, {}, 1, 0.125, 0},
      {"ANSI37", false, 1, 1, 0, {}, 16, 0.125, 45 * 0.0174532925},
      {"NET", false, 1, 2, 0, {}, 16, 0.25, 0},
      {"GOST_NON-METAL", false, 2, 4.0 / 3, -45, {{0, 4}, {90, 4}}, 16, 4, 0},
      {"gost_non-metal", false, 2, 0.5, 15, {{60, 1.5}, {150, 1.5}}, 16, 1.5, M_PI / 3},
      {"_U", false, 0, 2, 30, {{30, 2}, {120, 2}}, 16, 2, M_PI / 6},  // a double user-defined hatch
      {"_U", false, 0, 2, 30, {{30, 2}}, 1, 2, M_PI / 6},
      {"SOLID", true, 1, 1, 0, {}, 0, 2.0, 45.0},  // the number 45, not a quarter turn
      {"MYOWN", false, 1, 3, 0.5 * 180 / M_PI, {}, 1, 3, 0.5},  // not in the table: the scale and the angle
  };
  for (const Row& r : rows) {
    const std::string tag = std::string(r.pattern) + " " + std::to_string(r.lines.size());
    ASSERT_EQ(read(drawing([&](Dxf& d) {
      d.entity("HATCH").point(0, 0, 0)(2, r.pattern)(70, r.solid ? 1.0 : 0.0)(71, 0.0)(91, 1.0);
      d(92, 2.0)(72, 0.0)(73, 1.0)(93, 3.0)(10, 0.0)(20, 0.0)(10, 1.0)(20, 0.0)(10, 0.0)(20, 1.0)(97, 0.0);
      d(75, 0.0)(76, static_cast<double>(r.type));
      if (r.solid) return;
      d(52, r.angleDegrees)(41, r.scale)(77, r.lines.size() == 2 && r.type == 0 ? 1.0 : 0.0);
      d(78, static_cast<double>(r.lines.size()));
      for (auto [degrees, spacing] : r.lines) {
        const double a = degrees * M_PI / 180;
        d(53, degrees)(43, 0.0)(44, 0.0)(45, -std::sin(a) * spacing)(46, std::cos(a) * spacing)(79, 0.0);
      }
    })), 0) << tag;
    agrees();
    const IgsSectionedArea* a = record<IgsSectionedArea>(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->patternCode, r.code) << tag;
    EXPECT_NEAR(a->distance, r.distance, 1e-12) << tag;
    EXPECT_NEAR(a->angle, r.angle, 1e-9) << tag;
  }
}

TEST_F(Reading, HatchLoopsBecomeCompositeCurvesOfTheirEdges) {
  auto square = [](Dxf& d, double x) {
    d(92, 1.0)(93, 4.0);
    const double p[5][2] = {{x, 0}, {x + 1, 0}, {x + 1, 1}, {x, 1}, {x, 0}};
    for (int k = 0; k < 4; ++k) d(72, 1.0)(10, p[k][0])(20, p[k][1])(11, p[k + 1][0])(21, p[k + 1][1]);
    d(97, 0.0);
  };
  ASSERT_EQ(read(drawing([&](Dxf& d) {
    d.entity("HATCH").point(0, 0, 0)(2, "SOLID")(70, 1.0)(71, 0.0)(91, 2.0);
    square(d, 0);
    square(d, 5);
    d(75, 0.0)(76, 1.0);
  })), 0);
  agrees();
  EXPECT_EQ(counted, 11);  // 1 + 2 x (1 + 4)
  EXPECT_EQ(sons(1), (std::vector<int>{2, 7}));
  EXPECT_EQ(sons(2), (std::vector<int>{3, 4, 5, 6}));
  EXPECT_EQ(entityTable[2].type, 102);
  EXPECT_EQ(entityTable[6].type, 110);
  // A spline edge is approximated by lines rather than dropping the hatch: lines within a
  // hundredth of a millimetre of the curve (y = 16 t (1 - t) at x = 10 t) and the closing line,
  // and the loop still closes.
  ASSERT_EQ(read(drawing([&](Dxf& d) {
    d.entity("HATCH").point(0, 0, 0)(2, "SOLID")(70, 1.0)(71, 0.0)(91, 1.0)(92, 1.0)(93, 2.0);
    d(72, 4.0)(94, 2.0)(73, 0.0)(74, 0.0)(95, 6.0)(96, 3.0);
    for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}) d(40, k);
    d(10, 0.0)(20, 0.0)(10, 5.0)(20, 8.0)(10, 10.0)(20, 0.0);
    d(72, 1.0)(10, 10.0)(20, 0.0)(11, 0.0)(21, 0.0)(97, 0.0)(75, 0.0)(76, 1.0);
  })), 0);
  agrees();
  const std::vector<int> edges = sons(2);
  ASSERT_GE(edges.size(), 17u);
  EXPECT_EQ(counted, 1 + 1 + static_cast<int>(edges.size()));
  const std::size_t curveLines = edges.size() - 1;
  EXPECT_TRUE(at(record<IgsLine>(edges.front())->line.start, 0, 0));
  EXPECT_TRUE(at(record<IgsLine>(edges[curveLines / 2 - 1])->line.end, 5, 4));  // the curve's middle
  EXPECT_TRUE(at(record<IgsLine>(edges[curveLines - 1])->line.end, 10, 0));
  EXPECT_TRUE(at(record<IgsLine>(edges.back())->line.end, 0, 0));
  for (std::size_t k = 0; k < curveLines; ++k) {
    const LineGeometry& g = record<IgsLine>(edges[k])->line;
    const double x = (g.start.x + g.end.x) / 2, t = x / 10;
    EXPECT_LE(std::fabs((g.start.y + g.end.y) / 2 - 16 * t * (1 - t)), 0.01) << k;
    if (k > 0) {
      EXPECT_TRUE(at(g.start, record<IgsLine>(edges[k - 1])->line.end.x, record<IgsLine>(edges[k - 1])->line.end.y));
    }
  }
}

TEST_F(Reading, TextsStartAtTheirAlignmentAndTakeTheirPositionCode) {
  struct Row {
    int h, v;
    bool atAlignment;
    int code;
  } rows[] = {{0, 0, false, 7}, {1, 0, true, 8}, {2, 0, true, 9}, {3, 0, true, 5}, {4, 0, true, 5}, {5, 0, false, 7},
              {0, 1, true, 7},  {0, 2, true, 4}, {0, 3, true, 1}, {1, 2, true, 5}, {2, 3, true, 3}, {3, 1, true, 8}};
  for (const Row& r : rows) {
    ASSERT_EQ(read(drawing([&](Dxf& d) {
      d.entity("TEXT").point(0, 1, 2)(40, 2.5)(1, "T")(72, static_cast<double>(r.h)).point(1, 5, 6);
      d(73, static_cast<double>(r.v));
    })), 0);
    const NoteText& t = record<IgsGeneralNote>(1)->texts[0];
    EXPECT_TRUE(r.atAlignment ? at(t.start, 5, 6) : at(t.start, 1, 2)) << r.h << " " << r.v;
    EXPECT_EQ(t.positionCode, r.code) << r.h << " " << r.v;
    EXPECT_EQ(t.slant, 0.0);  // upright: 0, not the quarter turn of the drawing's text reader
  }
}

TEST_F(Reading, MultiLineTextsGiveOneStringPerParagraph) {
  struct Row {
    const char* contents;
    std::vector<std::string> lines;
    int form;
  } rows[] = {{"A\\PB\\PC", {"A", "B", "C"}, 6}, {"\\PB", {" ", "B"}, 6}, {"one", {"one"}, 0}, {"", {}, 0}};
  for (const Row& r : rows) {
    ASSERT_EQ(read(drawing([&](Dxf& d) {
      d.line(0, 0, 1, 1);
      d.entity("MTEXT").point(0, 3, 4)(40, 2.0)(71, 1.0)(1, r.contents);
    })), 0) << r.contents;
    agrees();
    const IgsGeneralNote* n = record<IgsGeneralNote>(2);
    ASSERT_NE(n, nullptr);
    ASSERT_EQ(n->textCount, static_cast<int>(r.lines.size())) << r.contents;
    for (size_t k = 0; k < r.lines.size(); ++k) {
      EXPECT_STREQ(n->texts[k].text.c_str(), r.lines[k].c_str());
      EXPECT_TRUE(at(n->texts[k].start, 3, 4));
    }
    EXPECT_EQ(entityTable[2].form, r.form) << r.contents;
  }
}

TEST_F(Reading, TheScaleFactorScalesTheFirstRecordsOfTheScaledKinds) {
  settings.scale = 2.0;
  ASSERT_EQ(read(drawing(
                [](Dxf& d) {
                  d.line(0, 0, 1, 0);
                  d.entity("TEXT").point(0, 0, 0)(40, 3.5)(1, "x");
                  d.entity("LWPOLYLINE")(90, 3.0)(70, 0.0)(10, 0.0)(20, 0.0)(10, 1.0)(20, 0.0)(10, 1.0)(20, 1.0);
                  d.entity("INSERT")(2, "B").point(0, 0, 0);
                },
                [](Dxf& d) { d(0, "BLOCK")(8, "0")(2, "B")(70, 0.0).point(0, 0, 0)(0, "ENDBLK")(8, "0"); })),
            0);
  auto scaled = [&](int i) {
    const IgsTransformMatrix* m = entityTable[i].matrix.get();
    return m && m->matrix.R11 == 2.0 && m->matrix.R22 == 2.0 && m->matrix.R33 == 1.0;
  };
  EXPECT_TRUE(scaled(1));   // the line
  EXPECT_TRUE(scaled(2));   // the text, whose box height is scaled as well
  EXPECT_DOUBLE_EQ(record<IgsGeneralNote>(2)->texts[0].boxHeight, 7.0);
  EXPECT_TRUE(scaled(3));   // the polyline's first segment
  EXPECT_FALSE(scaled(4));  // but not its further ones
  EXPECT_EQ(entityTable[5].type, 408);
  EXPECT_FALSE(entityTable[5].matrix);
}

TEST_F(Reading, ViewportsGiveTheDrawingAndItsViews) {
  struct Row {
    const char* name;
    double vx, vy, vz;  // the view direction
    double ax[3], ay[3];
  } rows[] = {
      {"plan", 0, 0, 1, {1, 0, 0}, {0, 1, 0}},
      // The arbitrary axis rule: a front view stays upright.
      {"front", 0, -1, 0, {1, 0, 0}, {0, 0, 1}},
  };
  for (const Row& r : rows) {
    ASSERT_EQ(read(drawing([&](Dxf& d) {
      d.entity("VIEWPORT")(67, 1.0).point(0, 210, 148)(40, 420.0)(41, 297.0)(68, 1.0)(69, 1.0);
      d.entity("VIEWPORT")(67, 1.0).point(0, 200, 150)(40, 160.0)(41, 100.0)(68, 2.0)(69, 2.0).point(2, 1000, 1000);
      d(16, r.vx)(26, r.vy)(36, r.vz)(45, 400.0);
    })), 0) << r.name;
    agrees();
    ASSERT_EQ(entityTable[1].type, 404);
    ASSERT_EQ(entityTable[2].type, 410);
    const IgsView* v = record<IgsView>(2);
    EXPECT_DOUBLE_EQ(v->scale, 0.25);
    EXPECT_DOUBLE_EQ(DwgIn::viewportScale(), 0.25);
    EXPECT_TRUE(at(*v->clipMin, 680, 800) && at(*v->clipMax, 1320, 1200));
    const TransformMatrix& m = v->viewMatrix->matrix;
    EXPECT_NEAR(m.R11, r.ax[0], 1e-12) << r.name;
    EXPECT_NEAR(m.R21, r.ax[1], 1e-12) << r.name;
    EXPECT_NEAR(m.R31, r.ax[2], 1e-12) << r.name;
    EXPECT_NEAR(m.R12, r.ay[0], 1e-12) << r.name;
    EXPECT_NEAR(m.R22, r.ay[1], 1e-12) << r.name;
    EXPECT_NEAR(m.R32, r.ay[2], 1e-12) << r.name;
    ASSERT_EQ(drawingList.count, 1);
    ASSERT_EQ(drawingList[0].viewCount, 1);
    EXPECT_EQ(drawingList[0].views[0].viewIndex, 2);
    EXPECT_TRUE(at(record<IgsDrawing>(1)->viewOrigins[0], -50, -100));
  }
  // A viewport of height 0 shows nothing: its scale is 1.
  ASSERT_EQ(read(drawing([](Dxf& d) {
    d.entity("VIEWPORT")(67, 1.0).point(0, 0, 0)(40, 10.0)(41, 0.0)(68, 2.0)(69, 3.0)(45, 40.0);
  })), 0);
  EXPECT_DOUBLE_EQ(record<IgsView>(1)->scale, 1.0);
}

TEST_F(Reading, DimensionsGiveTheirKindsRecords) {
  auto dim = [](Dxf& d, int type, std::function<void(Dxf&)> points) {
    d.entity("DIMENSION")(70, static_cast<double>(type))(1, "");
    points(d);
  };
  ASSERT_EQ(read(drawing([&](Dxf& d) {
    dim(d, 0, [](Dxf& x) { x.point(0, 0, 10).point(3, 0, 0).point(4, 10, 0)(50, 30.0); });
    dim(d, 1, [](Dxf& x) { x.point(0, 3, 0).point(3, 0, 0).point(4, 0, 5); });
    dim(d, 5, [](Dxf& x) { x.point(0, 3, 4, 7).point(3, 1, 0).point(4, 0, 1).point(5, 0, 0); });
    dim(d, 2, [](Dxf& x) { x.point(3, 0, 0).point(4, 1, 0).point(5, 0, 1).point(0, 1, 1).point(6, 3, 3); });
    dim(d, 3, [](Dxf& x) { x.point(5, -2, 0).point(0, 2, 0)(40, 1.5); });
    dim(d, 3, [](Dxf& x) { x.point(5, 2, 0).point(0, -2, 0); });
    d.entity("DIMENSION")(70, 4.0)(1, "<> mm").point(0, 1, 1).point(5, 4, 5)(40, 2.0);
  })), 0);
  agrees();
  auto kind = [&](int i) { return record<IgsDimension>(i); };
  const auto* rotated = kind(1)->kindData.as<LinearDimensionData>();
  EXPECT_EQ(entityTable[1].type, 216);
  EXPECT_EQ(rotated->aligned, 0);
  EXPECT_NEAR(rotated->angle, M_PI / 6, 1e-12);
  const auto* aligned = kind(2)->kindData.as<LinearDimensionData>();
  EXPECT_EQ(aligned->aligned, 1);
  EXPECT_NEAR(aligned->angle, M_PI / 2, 1e-8);
  EXPECT_EQ(entityTable[3].type, 202);
  EXPECT_NEAR(kind(3)->kindData.as<AngularDimensionData>()->radius, 5, 1e-12);  // z does not count
  // Two parallel lines: no vertex.
  EXPECT_DOUBLE_EQ(kind(4)->kindData.as<AngularDimensionData>()->vertex.x, 9999999.9);
  const auto* diameter = kind(5)->kindData.as<DiameterDimensionData>();
  EXPECT_EQ(entityTable[5].type, 206);
  EXPECT_TRUE(at(diameter->linePoint, 0, 0));
  EXPECT_NEAR(diameter->angle, 0, 1e-12);
  EXPECT_DOUBLE_EQ(diameter->leaderLength, 1.5);
  EXPECT_NEAR(kind(6)->kindData.as<DiameterDimensionData>()->angle, M_PI, 1e-8);
  EXPECT_FALSE(kind(1)->ownText.isSet());  // an empty text is the measured value
  EXPECT_STREQ(kind(7)->ownText.c_str(), "<> mm");
  EXPECT_EQ(entityTable[7].type, 222);
}

// A paper space whose last record is a dimension without a block: the model space after it
// still gets the definition record the count reserved for it.
TEST_F(Reading, ModelSpaceAfterAPaperSpaceDimensionIsWrittenAsCounted) {
  ASSERT_EQ(read(drawing([&](Dxf& d) {
    d.line(0, 0, 10, 0);
    d.line(0, 5, 10, 5);
    d.entity("DIMENSION")(67, 1.0)(70, 0.0).point(0, 0, 0).point(3, 0, 0).point(4, 10, 0);
  })), 0);
  agrees();
  EXPECT_EQ(ofType(110).size(), 2u);
}

TEST_F(Reading, BlocksEachInsertionItsOwnDefinitionAndAttributes) {
  const auto blocks = [](Dxf& d) {
    d(0, "BLOCK")(8, "0")(2, "B")(70, 2.0).point(0, 1, 1);
    d.line(1, 1, 2, 1);
    d.entity("ATTDEF").point(0, 0, 0)(40, 1.0)(1, "d")(3, "prompt")(2, "TAG")(70, 0.0);
    d.entity("ATTDEF").point(0, 0, 1)(40, 1.0)(1, "d")(3, "prompt")(2, "TAG")(70, 0.0);
    d(0, "ENDBLK")(8, "0");
    // A dimension's block that inserts B: the dimension's entities, no definition under it.
    d(0, "BLOCK")(8, "0")(2, "*D1")(70, 1.0).point(0, 0, 0);
    d.line(0, 0, 9, 0);
    d.entity("INSERT")(2, "B").point(0, 0, 0);
    d(0, "ENDBLK")(8, "0");
    // A dimension class without a record of its own.
    d(0, "BLOCK")(8, "0")(2, "*D2")(70, 1.0).point(0, 0, 0);
    d.line(0, 0, 0, 9);
    d(0, "ENDBLK")(8, "0");
  };
  ASSERT_EQ(read(drawing(
                [](Dxf& d) {
                  d.entity("INSERT")(66, 1.0)(2, "B").point(0, 10, 0);
                  d.entity("ATTRIB").point(0, 10, 0)(40, 1.0)(1, "own value  ")(2, "TAG")(70, 0.0);
                  d.entity("ATTRIB").point(0, 10, 1)(40, 1.0)(72, 1.0).point(1, 12, 3)(1, "v2")(2, "TAG")(70, 0.0);
                  d(0, "SEQEND")(8, "0");
                  d.entity("INSERT")(2, "B").point(0, 20, 0);
                  d.entity("DIMENSION")(2, "*D1")(70, 0.0).point(0, 0, 1).point(3, 0, 0).point(4, 9, 0);
                  d.entity("ARC_DIMENSION")(2, "*D2").point(0, 0, 0);
                },
                blocks)),
            0);
  agrees();
  const std::vector<int> instances = ofType(408);
  ASSERT_EQ(instances.size(), 4u);  // two insertions of B, B in the dimension's block, the arc dimension
  // Each insertion: its own definition (the block's base point) and its own copy of the line.
  for (int i : {instances[0], instances[1]}) {
    ASSERT_EQ(entityTable[i + 1].type, 308);
    EXPECT_TRUE(at(record<IgsGroup>(i + 1)->placement.basePoint, 1, 1));
    EXPECT_EQ(entityTable[i + 2].type, 110);
    // The definitions keep both attribute definitions, the second under a tag of its own.
    const AttributeDefinitionList& defs = record<IgsGroup>(i + 1)->blockAttributes;
    ASSERT_EQ(defs.count, 2);
    EXPECT_STREQ(defs.first->next->tag, "TAG2");
  }
  // The attributes reach their own instance, not the list of no instance.
  const AttributeDefinitionList& own = record<IgsGroup>(instances[0])->blockAttributes;
  ASSERT_EQ(own.count, 2);
  EXPECT_STREQ(own.first->value, "own value");  // trailing blanks go
  EXPECT_STREQ(own.first->next->tag, "TAG2");
  EXPECT_TRUE(at(own.first->next->position, 12, 3));  // aligned: its alignment point
  EXPECT_EQ(record<IgsGroup>(instances[1])->blockAttributes.count, 0);
  EXPECT_EQ(globalParameters.attributes.count, 0);
  // The dimension holds its block's entities directly; the insertion inside still gets its definition.
  const int dimension = ofType(216).front();
  EXPECT_EQ(entityTable[dimension + 1].type, 110);
  EXPECT_EQ(entityTable[dimension + 2].type, 408);
  EXPECT_EQ(entityTable[dimension + 3].type, 308);
  // The arc dimension stands as an instance of its block in its place.
  EXPECT_STREQ(record<IgsGroup>(instances[3])->name, "*D2");
  EXPECT_EQ(entityTable[instances[3] + 1].type, 308);
}

TEST_F(Reading, LevelsColoursAndLineTypes) {
  const auto tables = [](Dxf& d) {
    d(0, "TABLE")(2, "LTYPE");
    d(0, "LTYPE")(2, "CONTINUOUS")(70, 0.0)(3, "Solid")(72, 65.0)(73, 0.0)(40, 0.0);
    d(0, "LTYPE")(2, "DASHED")(70, 0.0)(3, "__ __")(72, 65.0)(73, 2.0)(40, 0.75)(49, 0.5)(49, -0.25)(0, "ENDTAB");
    d(0, "TABLE")(2, "LAYER");
    d(0, "LAYER")(2, "0")(70, 0.0)(62, 7.0)(6, "CONTINUOUS");
    d(0, "LAYER")(2, "OFFFROZEN")(70, 1.0)(62, -3.0)(6, "DASHED");
    d(0, "LAYER")(2, "NEWVP")(70, 2.0)(62, 4.0)(6, "CONTINUOUS");
    d(0, "LAYER")(2, "LOCKED")(70, 4.0)(62, 5.0)(6, "CONTINUOUS");
    d(0, "LAYER")(2, "OFF")(70, 0.0)(62, -6.0)(6, "CONTINUOUS")(0, "ENDTAB");
  };
  ASSERT_EQ(read(drawing(
                [](Dxf& d) {
                  d.entity("LINE", "OFFFROZEN").point(0, 0, 0).point(1, 1, 0);
                  d.entity("LINE", "NEWVP").point(0, 0, 0).point(1, 1, 0)(62, 0.0);
                  d.entity("LINE", "LOCKED").point(0, 0, 0).point(1, 1, 0)(62, 255.0)(6, "BYBLOCK");
                  d.entity("LINE", "OFF").point(0, 0, 0).point(1, 1, 0)(62, 9.0)(6, "DASHED");
                },
                nullptr, tables)),
            0);
  agrees();
  struct Row {
    const char* level;
    int state, colour;  // the level list
    int entityColour, lineFont;
  } rows[] = {
      {"OFFFROZEN", 2, 3, 3, 1},  // off and frozen: frozen; by layer: the layer's colour and line type (dashed)
      {"NEWVP", 3, 4, 7, 0},      // by block outside every block: the foreground colour
      {"LOCKED", 0, 5, 5, 0},     // locked alone keeps the level on; 255 gives the fallback colour; by block the default line type, solid
      {"OFF", 1, 6, 9, 1},
  };
  for (int k = 0; k < 4; ++k) {
    const Row& r = rows[k];
    const IgsLine* l = record<IgsLine>(k + 1);
    EXPECT_STREQ(l->attributes.layerName.c_str(), r.level);
    EXPECT_EQ(l->attributes.colour, r.entityColour) << r.level;
    EXPECT_EQ(l->attributes.lineFont, r.lineFont) << r.level;
    int current = 0, index = 0;
    ASSERT_GT(dwgLayerList.find(r.level, &current, &index), 0) << r.level;
    const NameList* n = &dwgLayerList;
    while (n && strcmp(n->name.c_str(), r.level) != 0) n = n->next;
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->state, r.state) << r.level;
    EXPECT_EQ(n->colour, r.colour) << r.level;
    // Its layer record follows the entity records.
    ASSERT_GT(index, 4);
    EXPECT_EQ(entityTable[index].type, 8888);
    EXPECT_STREQ(entityTable[index].parameters.as<IgsLayer>()->name.c_str(), r.level);
    EXPECT_EQ(entityTable[index].parameters.as<IgsLayer>()->attributes.status.blank, r.state != 0 ? 1 : 0);
  }
}

TEST_F(Reading, FilesThatCannotBeLoadedEndWithTheirName) {
  struct Row {
    const char* name;
    std::string text;
    const char* reason;
  } rows[] = {
      {"a damaged DWG file", std::string("AC1015") + std::string(40, '\0'), "damaged"},
      {"a file cut short", drawing([](Dxf& d) { d.line(0, 0, 1, 1); }).substr(0, 90), "cut short"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(read(r.text), -1) << r.name;
    EXPECT_NE(messages.str().find("Cannot load AC file " + std::string(dir / "in.dxf")), std::string::npos)
        << messages.str();
    EXPECT_NE(messages.str().find(r.reason), std::string::npos) << messages.str();
    messages.str("");
  }
}

TEST_F(Reading, BlockReferencesBeyondTheVisitLimitRefuseTheFile) {
  // Every block inserts the next twice: 2^10 lines in the end. With a limit of 100 entities a
  // pass the file is refused before the walk; with the usual limit it is read whole.
  const auto blocks = [](Dxf& d) {
    for (int i = 0; i < 10; ++i) {
      d(0, "BLOCK")(8, "0")(2, "B" + std::to_string(i))(70, 0.0).point(0, 0, 0);
      for (int k = 0; k < 2; ++k) d.entity("INSERT")(2, "B" + std::to_string(i + 1)).point(0, k, 0);
      d(0, "ENDBLK")(8, "0");
    }
    d(0, "BLOCK")(8, "0")(2, "B10")(70, 0.0).point(0, 0, 0);
    d.line(0, 0, 1, 0);
    d(0, "ENDBLK")(8, "0");
  };
  const std::string file = drawing([](Dxf& d) { d.entity("INSERT")(2, "B0").point(0, 0, 0); }, blocks);
  DwgIn::setVisitLimit(100);
  const int r = read(file);
  DwgIn::setVisitLimit(0);
  EXPECT_EQ(r, -1);
  EXPECT_NE(messages.str().find("The block references give more entities than 100; the file is refused"),
            std::string::npos)
      << messages.str();
  messages.str("");
  ASSERT_EQ(read(file), 0);
  agrees();
  EXPECT_GT(counted, 2048);  // every line of the 2^10 instances of B10 is met
  EXPECT_EQ(messages.str().find("more entities than"), std::string::npos) << messages.str();
}

}  // namespace

TEST_F(Reading, EachConversionCountsWhatItsOwnInputLeftBehind) {
  // One database converted again and again, as a fuzzer does with its inputs, after a long run
  // has brought the counter of entities not converted close to its end: every conversion
  // counts only its own two faces.
  const std::string file = drawing([](Dxf& d) {
    d.line(0, 0, 1, 1);
    for (int k = 0; k < 2; ++k) d.entity("3DFACE").point(0, 0, 0).point(1, 1, 1, 0).point(2, 1, 1).point(3, 0, 1);
  });
  kit::Result<std::unique_ptr<kit::Database>> db = kit::read_dxf(file, "in.dxf");
  ASSERT_TRUE(db.ok());
  for (int run = 0; run < 300; ++run) {
    importCounters.notConverted = std::numeric_limits<int>::max() - 1;
    dwgLayerList.clear();
    messages.str("");
    ASSERT_EQ(DwgIn::convertDatabase(*db.value(), "in.dxf"), 0) << run;
    ldv135();
    ASSERT_EQ(importCounters.notConverted, 2) << run;
    ASSERT_NE(messages.str().find("not converted: 2 3DFACE"), std::string::npos) << run << messages.str();
  }
}

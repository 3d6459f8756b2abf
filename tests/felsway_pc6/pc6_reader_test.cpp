// tests/felsway_pc6/pc6_reader_test.cpp - felsway_pc6's reading side in the process: plane matrices from the entity's
// plane to world coordinates, hatches that share their boundary with earlier entries, style overrides of dimensions,
// leaders, views, the layer states of the older toolkit's glue, and the counting pass that reserves what is written.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "classlib/oxu_msg.h"
#include "entity/igs_drawing_list.h"
#include "entity/igs_name_list.h"
#include "entity/igs_params.h"
#include "entity/ldv_entity_table.h"
#include "tests/felsway/felsway_testing.h"
#include "tests/felsway/dxf_text.h"
#include "kit/kit_entities.h"
#include "pc6/pc6_dwg.h"

using felsway_testing::Dxf;
using felsway_testing::dxf_file;
using felsway_testing::TempDir;
using felsway_testing::writeFile;

namespace {

std::string drawing(const std::function<void(Dxf&)>& entities, const std::function<void(Dxf&)>& tables = nullptr,
                    const std::function<void(Dxf&)>& blocks = nullptr) {
  return dxf_file(entities, tables, blocks);
}

bool at(const Vector3d& p, double x, double y) { return std::fabs(p.x - x) < 1e-9 && std::fabs(p.y - y) < 1e-9; }

Vector3d apply(const TransformMatrix& m, const Vector3d& p) {
  return Vector3d(m.R11 * p.x + m.R12 * p.y + m.R13 * p.z + m.T1, m.R21 * p.x + m.R22 * p.y + m.R23 * p.z + m.T2,
                  m.R31 * p.x + m.R32 * p.y + m.R33 * p.z + m.T3);
}

class Reading : public ::testing::Test {
protected:
  void SetUp() override { oxu_msg_set_sink(&messages); }
  void TearDown() override {
    oxu_msg_set_sink(nullptr);
    pc6::DwgIn::reset();
  }
  int read(const std::string& text) {
    pc6::DwgIn::reset();
    dwgLayerList.clear();
    writeFile(dir / "in.dxf", text);
    testing::internal::CaptureStdout();
    int r = pc6::DwgIn::ReadFile((dir / "in.dxf").c_str());
    out = testing::internal::GetCapturedStdout();
    return r;
  }
  template <class R>
  R* record(int i) {
    return entityTable[i].parameters.as<R>();
  }
  std::vector<int> sons(int i) {
    std::vector<int> r;
    for (EntityLink* l = entityTable[i].sons; l; l = l->next) r.push_back(l->index);
    return r;
  }
  /// The counting pass reserved exactly what the converting pass made.
  void agrees() {
    int counted = -1, generated = -1;
    sscanf(out.c_str() + out.find("CountItems: "), "CountItems: %d", &counted);
    sscanf(out.c_str() + out.find("GenerateItems: "), "GenerateItems: %d", &generated);
    EXPECT_EQ(generated + 1, counted) << out;
    EXPECT_EQ(messages.str().find("differ"), std::string::npos) << messages.str();
  }
  TempDir dir;
  std::ostringstream messages;
  std::string out;
};

TEST_F(Reading, PlaneMatricesMapTheEntitysPlaneToWorldCoordinates) {
  struct Row {
    double nx, ny, nz;
  } rows[] = {{0, 0, -1}, {0.3, 0.2, 0.93}, {1, 0, 0}, {0.001, 0.002, 1}};
  for (const Row& r : rows) {
    ASSERT_EQ(read(drawing([&](Dxf& d) {
      d.entity("CIRCLE").point(0, 3, 4, 1)(40, 2.0)(210, r.nx)(220, r.ny)(230, r.nz);
    })), 0);
    agrees();
    const IgsTransformMatrix* m = entityTable[1].matrix.get();
    ASSERT_NE(m, nullptr);
    // The centre in the circle's plane, taken through the matrix, lies where the arbitrary axis
    // rule puts it in world coordinates (ezdxf's and the kit's rule).
    const kit::Point3 want = kit::ocs_to_wcs(kit::Vector3(r.nx, r.ny, r.nz), kit::Point3(3, 4, 1));
    const ArcGeometry& a = record<IgsCircularArc>(1)->arc;
    const Vector3d got = apply(m->matrix, a.centre);
    EXPECT_NEAR(got.x, want.x, 1e-9) << r.nx << " " << r.ny << " " << r.nz;
    EXPECT_NEAR(got.y, want.y, 1e-9);
    EXPECT_NEAR(got.z, want.z, 1e-9);
  }
  // Lines keep their world coordinates: no matrix.
  ASSERT_EQ(read(drawing([](Dxf& d) { d.line(0, 0, 1, 1)(210, 0.0)(220, 0.0)(230, -1.0); })), 0);
  EXPECT_FALSE(entityTable[1].matrix);
}

TEST_F(Reading, HatchBoundariesReferToEqualEntriesMadeBefore) {
  ASSERT_EQ(read(drawing([](Dxf& d) {
    d.line(1, 0, 0, 0);  // the first edge of the loop, the other way round
    d.entity("HATCH").point(0, 0, 0)(2, "SOLID")(70, 1.0)(71, 0.0)(91, 1.0)(92, 1.0)(93, 3.0);
    d(72, 1.0)(10, 0.0)(20, 0.0)(11, 1.0)(21, 0.0);
    d(72, 1.0)(10, 1.0)(20, 0.0)(11, 0.0)(21, 1.0);
    d(72, 1.0)(10, 0.0)(20, 1.0)(11, 0.0)(21, 0.0)(97, 0.0)(75, 0.0)(76, 1.0);
  })), 0);
  agrees();
  ASSERT_EQ(entityTable[2].type, 230);
  ASSERT_EQ(entityTable[3].type, 102);
  // The loop's first son is the line before the hatch; two new edges follow.
  EXPECT_EQ(sons(3), (std::vector<int>{1, 4, 5}));
  EXPECT_EQ(entityTable.entityCount - 1, 5);  // the entries, without the layer record
}

// A pattern's spacing and angle: its first definition line's when it has one, else the pattern table's
// times the scale; crossed lines, of a double hatch or a crossed pattern of any case, come as code 16.
TEST_F(Reading, HatchPatternsAndArcEdges) {
  struct Row {
    const char* pattern;
    int type;
    double scale, angleDegrees;
    std::vector<std::pair<double, double>> lines;  // definition lines: angle (degrees), spacing
    int code;
    double distance, angle;
  } rows[] = {{"ANSI31", 1, 2, 0, {}, 1, 0.25, 0.7853981624999999},
              {"NET", 1, 1, 0, {}, 16, 0.125, 0},
              {"NET3", 1, 1, 0, {}, 1, 0.125, 0},
              {"ANSI37", 1, 2, 0, {}, 16, 0.25, 0.7853981624999999},
              {"GOST_NON-METAL", 2, 4.0 / 3, -45, {{0, 4}, {90, 4}}, 16, 4, 0},
              {"gost_non-metal", 2, 0.5, 15, {{60, 1.5}, {150, 1.5}}, 16, 1.5, M_PI / 3},
              {"_U", 0, 2, 30, {{30, 2}, {120, 2}}, 16, 2, M_PI / 6},  // a double user-defined hatch
              {"_U", 0, 2, 30, {{30, 2}}, 1, 2, M_PI / 6},
              {"UNKNOWN", 1, 3, 0.5 * 180 / M_PI, {}, 1, 3, 0.5}};
  for (const Row& r : rows) {
    const std::string tag = std::string(r.pattern) + " " + std::to_string(r.lines.size());
    ASSERT_EQ(read(drawing([&](Dxf& d) {
      d.entity("HATCH").point(0, 0, 0)(2, r.pattern)(70, 0.0)(71, 0.0)(91, 1.0)(92, 1.0)(93, 2.0);
      // A half circle counter-clockwise from -90 to 90 degrees: the right half.
      d(72, 2.0)(10, 0.0)(20, 0.0)(40, 1.0)(50, -90.0)(51, 90.0)(73, 1.0);
      d(72, 1.0)(10, 0.0)(20, 1.0)(11, 0.0)(21, -1.0)(97, 0.0)(75, 0.0)(76, static_cast<double>(r.type));
      d(52, r.angleDegrees)(41, r.scale)(77, r.lines.size() == 2 && r.type == 0 ? 1.0 : 0.0);
      d(78, static_cast<double>(r.lines.size()));
      for (auto [degrees, spacing] : r.lines) {
        const double a = degrees * M_PI / 180;
        d(53, degrees)(43, 0.0)(44, 0.0)(45, -std::sin(a) * spacing)(46, std::cos(a) * spacing)(79, 0.0);
      }
    })), 0) << tag;
    agrees();
    const IgsSectionedArea* a = record<IgsSectionedArea>(1);
    EXPECT_EQ(a->patternCode, r.code) << tag;
    EXPECT_NEAR(a->distance, r.distance, 1e-12) << tag;
    EXPECT_NEAR(a->angle, r.angle, 1e-12) << tag;
    const ArcGeometry& arc = record<IgsCircularArc>(3)->arc;
    EXPECT_TRUE(at(arc.start, 0, -1) && at(arc.end, 0, 1)) << arc.start.x << " " << arc.start.y;
  }
}

TEST_F(Reading, DimensionStyleOverridesFromExtendedData) {
  const auto tables = [](Dxf& d) { d(0, "TABLE")(2, "APPID")(0, "APPID")(2, "ACAD")(70, 0.0)(0, "ENDTAB"); };
  struct Row {
    const char* name;
    std::vector<std::pair<int, double>> overrides;  // group code, value
    double arrowSize;
    bool moved;
  } rows[] = {
      {"tolerance only", {{71, 1}}, 0, false},  // counts nothing: nothing applied
      {"arrow size", {{41, 2.5}}, 2.5, false},
      {"justification 0", {{280, 0}}, 0, false},  // an override, but the text stays
      {"text vertical position", {{145, 1}, {41, 1.0}}, 1.0, true},
  };
  for (const Row& r : rows) {
    ASSERT_EQ(read(drawing(
                  [&](Dxf& d) {
                    d.entity("DIMENSION")(70, 1.0)(1, "").point(0, 10, 5).point(1, 3, 9).point(3, 0, 0).point(4, 10, 0);
                    d(1001, "ACAD")(1000, "DSTYLE")(1002, "{");
                    for (auto [code, value] : r.overrides) {
                      d(1070, static_cast<double>(code));
                      if (code == 41 || code == 145) d(1040, value);
                      else d(1070, value);
                    }
                    d(1002, "}");
                  },
                  tables)),
              0) << r.name;
    agrees();
    const IgsDimension* dim = record<IgsDimension>(1);
    ASSERT_NE(dim, nullptr);
    EXPECT_DOUBLE_EQ(dim->arrows.arrowSize, r.arrowSize) << r.name;
    // The moved text: its offset from the default position (the middle of the points, moved
    // to the dimension line at the second extension line): (3, 9) - (5, 5).
    EXPECT_EQ(at(dim->text.textPosition, -2, 4), r.moved) << r.name;
  }
}

TEST_F(Reading, TwoLineAngleTakesTheFarPointsOfBothLines) {
  ASSERT_EQ(read(drawing([](Dxf& d) {
    // Both lines start at the vertex (0, 0).
    d.entity("DIMENSION")(70, 2.0)(1, "").point(3, 0, 0).point(4, 10, 0).point(5, 0, 0).point(0, 7, 7).point(6, 3, 3);
  })), 0);
  const AngularDimensionData* a = record<IgsDimension>(1)->kindData.as<AngularDimensionData>();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(at(a->vertex, 0, 0));
  EXPECT_TRUE(at(a->firstPoint, 10, 0));
  EXPECT_TRUE(at(a->secondPoint, 7, 7));
  EXPECT_NEAR(a->radius, std::hypot(3, 3), 1e-12);
}

TEST_F(Reading, LeadersAndViewports) {
  const auto tables = [](Dxf& d) {
    d(0, "TABLE")(2, "DIMSTYLE")(0, "DIMSTYLE")(2, "PLAIN")(70, 0.0)(0, "DIMSTYLE")(2, "TICKS")(70, 0.0)(5, "ARCHTICK");
    d(0, "ENDTAB");
  };
  ASSERT_EQ(read(drawing(
                [](Dxf& d) {
                  d.entity("LEADER")(3, "PLAIN")(76, 2.0).point(0, 0, 0).point(0, 5, 5);
                  d.entity("LEADER")(3, "TICKS")(76, 2.0).point(0, 0, 0).point(0, 5, 5);
                  // A paper-space line before the sheet's viewport has no drawing to join; one after it has.
                  d.entity("LINE")(67, 1.0).point(0, 0, 0).point(1, 1, 0);
                  d.entity("VIEWPORT")(67, 1.0).point(0, 210, 148)(40, 420.0)(41, 297.0)(68, 1.0)(69, 1.0);
                  d.entity("VIEWPORT")(67, 1.0).point(0, 200, 150)(40, 160.0)(41, 100.0)(68, 2.0)(69, 2.0);
                  d.point(2, 1000, 1000)(16, 0.0)(26, -1.0)(36, 0.0)(45, 400.0);
                  d.entity("LINE")(67, 1.0).point(0, 0, 0).point(1, 2, 0);
                },
                tables)),
            0);
  agrees();
  // Paper space comes first: the line (1), the sheet (2), the view (3), the line after them (4);
  // then model space's leaders (5, 6).
  EXPECT_EQ(entityTable[5].form, 1);
  EXPECT_EQ(entityTable[6].form, 0);  // a style with an arrow block: the console asks for the file
  EXPECT_NE(out.find("Leadernamen-Auswertung"), std::string::npos) << out;
  ASSERT_EQ(entityTable[2].type, 404);
  ASSERT_EQ(entityTable[3].type, 410);
  const IgsView* v = record<IgsView>(3);
  EXPECT_DOUBLE_EQ(v->scale, 0.25);
  // A front view keeps its up: X stays (1, 0, 0), Y becomes world Z.
  EXPECT_NEAR(v->viewMatrix->matrix.R11, 1, 1e-12);
  EXPECT_NEAR(v->viewMatrix->matrix.R32, 1, 1e-12);
  EXPECT_TRUE(at(record<IgsDrawing>(2)->viewOrigins[0], -50, -100));
  EXPECT_EQ(sons(2), (std::vector<int>{4}));
}

TEST_F(Reading, LayerStatesOfTheToolkitsGlue) {
  const auto tables = [](Dxf& d) {
    d(0, "TABLE")(2, "LAYER");
    d(0, "LAYER")(2, "OFFFROZEN")(70, 1.0)(62, -3.0)(6, "CONTINUOUS");
    d(0, "LAYER")(2, "FROZEN")(70, 1.0)(62, 4.0)(6, "CONTINUOUS");
    d(0, "LAYER")(2, "NEWVP")(70, 2.0)(62, 5.0)(6, "CONTINUOUS")(0, "ENDTAB");
  };
  ASSERT_EQ(read(drawing(
                [](Dxf& d) {
                  for (const char* l : {"OFFFROZEN", "FROZEN", "NEWVP"}) d.entity("LINE", l).point(0, 0, 0).point(1, 1, 0);
                },
                tables)),
            0);
  // Off comes first here: an off layer that is also frozen is off (1).
  struct Row {
    const char* name;
    int state;
  } rows[] = {{"OFFFROZEN", 1}, {"FROZEN", 2}, {"NEWVP", 3}};
  for (const Row& r : rows) {
    const NameList* n = &dwgLayerList;
    while (n && strcmp(n->name.c_str(), r.name) != 0) n = n->next;
    ASSERT_NE(n, nullptr) << r.name;
    EXPECT_EQ(n->state, r.state) << r.name;
  }
}

// A dimension without a block leaves no mark behind: the block of the insertion after it still
// makes the insertion's definition, with the block's line under it.
TEST_F(Reading, ADimensionWithoutABlockLeavesTheNextBlockItsDefinition) {
  const auto blocks = [](Dxf& d) {
    d.entity("BLOCK")(2, "B")(70, 0.0).point(0, 0, 0);
    d.line(0, 0, 5, 0);
    d.entity("ENDBLK");
  };
  ASSERT_EQ(read(drawing(
                [](Dxf& d) {
                  d.entity("DIMENSION")(70, 0.0).point(0, 0, 0).point(3, 0, 0).point(4, 10, 0);
                  d.entity("INSERT")(2, "B").point(0, 20, 0);
                },
                nullptr, blocks)),
            0);
  agrees();
  int instance = 0;
  for (int i = 1; i < entityTable.entityCount; ++i)
    if (entityTable[i].type == 408) instance = i;
  ASSERT_GT(instance, 0);
  ASSERT_EQ(sons(instance).size(), 1u);
  const int definition = sons(instance)[0];
  EXPECT_EQ(entityTable[definition].type, 308);
  ASSERT_EQ(sons(definition).size(), 1u);
  EXPECT_EQ(entityTable[sons(definition)[0]].type, 110);
}

TEST_F(Reading, ADwgFileCannotBeLoaded) {
  EXPECT_EQ(read(std::string("AC1018") + std::string(64, '\0')), -1);
  EXPECT_NE(messages.str().find("Cannot load AC file " + std::string(dir / "in.dxf")), std::string::npos)
      << messages.str();
}

}  // namespace

// tests/felsway/dxf_reader_test.cpp - the own DXF R12 reader in the process: tables, HEADER variables, the entity
// attributes, object coordinates, texts, polylines, blocks, inserts, dimensions and viewports in the entity table.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "driver/config.h"
#include "driver/scl_utils.h"
#include "driver/stt_sections.h"
#include "dxf_in/dxf_reader.h"
#include "dxf_out/dxf_writer.h"
#include "entity/igs_drawing_list.h"
#include "entity/ldv_entity_table.h"
#include "felsway_testing.h"

namespace {

class Reader : public ::testing::Test {
protected:
  void SetUp() override { felsway_testing::resetGlobals(); }
  void TearDown() override {
    stt849();
    dxf_reader_reset();
    ldv135();
    drawingList.destroy();
  }

  // Reads the text as the import step does, without converting it; the sections read.
  int read(const std::string& text) {
    modeFlags.word = 0x4011;
    settings.kitRoad = 0;
    stt510();
    stt520();
    ldv135();
    drawingList.destroy();
    subfigureDefinitionCount = 0;
    buffer = text;
    FILE* f = fmemopen(buffer.data(), buffer.size(), "r");
    if (!f) return -1;
    dxf_header_pass(f);
    ldv130(100);
    int n = dxf_section_loop(f);
    fclose(f);
    return n;
  }
  // The first entity of a type (after start).
  int find(int type, int after = 0) {
    for (int i = after + 1; i <= entityTable.entityCount; ++i)
      if (entityTable[i].type == type) return i;
    return 0;
  }
  template <class R>
  R* record(int entry) {
    return entry ? entityTable[entry].parameters.as<R>() : nullptr;
  }
  std::string buffer;
};

std::string pairs(std::initializer_list<std::pair<int, std::string>> list) {
  std::string s;
  for (const auto& p : list) s += std::to_string(p.first) + "\n" + p.second + "\n";
  return s;
}

std::string entities(const std::string& body) {
  return pairs({{0, "SECTION"}, {2, "ENTITIES"}}) + body + pairs({{0, "ENDSEC"}, {0, "EOF"}});
}

TEST_F(Reader, LineTypesLayersAndStyles) {
  std::string t = pairs({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LTYPE"}, {70, "5"}});
  struct Row {
    const char* name;
    int count;
    const char* d0;
    const char* d1;
    const char* length;
    int style;
  } rows[] = {
      // the drawing's line types: dashed, dotted as dashed, solid without a gap
      {"A", 2, "0.5", "-0.25", "0.75", 1}, {"B", 2, "-0.25", "0.5", "0.75", 1}, {"C", 2, "0.5", "0.25", "0.75", 0},
      {"D", 0, nullptr, nullptr, "0", 0},  {"E", 3, "1", "1", "3", 0},           {"F", 2, nullptr, nullptr, "1", 1},
      {"G", 4, "1", "1", "4", 2},          {"H", 6, "1", "1", "6", 61},  // centre line dash-dot, phantom dash-dot-dot
  };
  for (const Row& r : rows) {
    t += pairs({{0, "LTYPE"}, {2, r.name}, {70, "0"}, {73, std::to_string(r.count)}, {40, r.length}});
    if (r.d0) t += pairs({{49, r.d0}, {49, r.d1}});
  }
  t += pairs({{0, "ENDTAB"}, {0, "TABLE"}, {2, "LAYER"}, {70, "2"}});
  t += pairs({{0, "LAYER"}, {2, "WALLS"}, {70, "5"}, {62, "-7"}, {6, "A"}});
  t += pairs({{0, "LAYER"}, {2, "WALLS"}, {70, "0"}, {62, "2"}, {6, "B"}});
  t += pairs({{0, "ENDTAB"}, {0, "TABLE"}, {2, "DIMSTYLE"}, {70, "0"}});
  for (int i = 0; i < 15; ++i) t += pairs({{0, "DIMSTYLE"}, {2, "S" + std::to_string(i)}, {140, "2.5"}, {75, "1"}});
  t += pairs({{0, "ENDTAB"}, {0, "TABLE"}, {2, "STYLE"}, {70, "1"}});
  t += pairs({{0, "STYLE"}, {2, "NORM"}, {3, "TXT.SHX"}, {41, "0.8"}, {0, "ENDTAB"}});
  // A table of a later release (handle and subclass before the count) yields nothing.
  t += pairs({{0, "TABLE"}, {2, "VIEW"}, {5, "1F"}, {100, "AcDbSymbolTable"}, {70, "1"}, {0, "ENDTAB"}});
  t += pairs({{0, "ENDSEC"}, {0, "EOF"}});
  ASSERT_GE(read(t), 1);
  ASSERT_EQ(dxfLineTypes.count, 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(dxfLineTypes[i].styleClass, rows[i].style) << rows[i].name;
  ASSERT_EQ(dxfLayers.count, 2);
  EXPECT_EQ(dxfLayers[0].colour, 7);
  EXPECT_EQ(dxfLayers[0].flags, 5);
  EXPECT_EQ(dxf120("WALLS"), 1);  // the later of equal names
  ASSERT_EQ(dxfDimStyles.count, 15);
  EXPECT_EQ(dxfDimStyles.capacity, 32);  // 15 at first, grown after the 15th
  EXPECT_EQ(dxfDimStyles[14].dimse1, 1);
  EXPECT_DOUBLE_EQ(dxfDimStyles[14].dimtxt, 2.5);
  ASSERT_EQ(dxfTextStyles.count, 1);
  EXPECT_DOUBLE_EQ(dxfTextStyles[0].widthFactor, 0.8);
  // The TABLES section made the drawing entity.
  EXPECT_NE(find(404), 0);
}

TEST_F(Reader, HeaderVariablesAndTheCurrentDimensionStyle) {
  std::string t = pairs({{0, "SECTION"}, {2, "HEADER"}, {9, "$DIMSTYLE"}, {2, "ISO"}, {9, "$DIMTXT"}, {40, "3.5"},
                         {9, "$DIMSE2"}, {40, "1"},  // an unexpected code: dropped
                         {9, "$SPLINETYPE"}, {70, "5"}, {0, "ENDSEC"}});
  t += pairs({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "DIMSTYLE"}, {70, "1"}, {0, "DIMSTYLE"}, {2, "ISO"},
              {0, "ENDTAB"}, {0, "ENDSEC"}});
  t += entities(pairs({{0, "DIMENSION"}, {8, "0"}, {2, "*D1"}, {3, ""}, {70, "33"}}) +
                pairs({{0, "DIMENSION"}, {8, "0"}, {2, "*D2"}, {3, "NONE"}, {70, "7"}}));
  ASSERT_GE(read(t), 3);
  EXPECT_DOUBLE_EQ(dxfHeader.dimensions.dimtxt, 3.5);
  EXPECT_EQ(dxfHeader.dimensions.dimse2, 0);
  EXPECT_EQ(dxfHeader.splineType, 5);
  int d = find(216);
  ASSERT_NE(d, 0);  // 33: aligned with the text-position bit
  EXPECT_EQ(record<IgsDimension>(d)->styleIndex, 0);  // the HEADER's current style
  int other = find(444);
  ASSERT_NE(other, 0);
  EXPECT_EQ(record<IgsDimension>(other)->styleIndex, -1);
}

TEST_F(Reader, AttributesColoursLineTypesAndDroppedThirdDimension) {
  std::string t = pairs({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LTYPE"}, {70, "1"}, {0, "LTYPE"},
                         {2, "DASHED"}, {73, "0"}, {0, "ENDTAB"}, {0, "TABLE"}, {2, "LAYER"}, {70, "1"},
                         {0, "LAYER"}, {2, "0"}, {62, "3"}, {6, "DASHED"}, {0, "ENDTAB"}, {0, "ENDSEC"}});
  t += pairs({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {8, "0"}, {2, "B"}, {62, "5"}, {70, "0"}, {10, "0"},
              {20, "0"}, {0, "LINE"}, {8, "0"}, {6, "BYBLOCK"}, {0, "ENDBLK"}, {0, "ENDSEC"}});
  t += entities(pairs({{0, "LINE"}, {8, "0"}, {62, "256"}}) + pairs({{0, "LINE"}, {8, "X"}, {62, "256"}}) +
                pairs({{0, "LINE"}, {8, "0"}, {6, "HIDDEN"}}) +
                pairs({{0, "LINE"}, {8, "0"}, {39, "2.5"}, {38, "1"}, {67, "1"}}));
  ASSERT_GE(read(t), 3);
  int block = find(308);
  int inBlock = find(110);
  ASSERT_NE(inBlock, 0);
  EXPECT_EQ(entityTable[inBlock].directory.colour, 3);  // no colour group: BYLAYER, layer 0's
  EXPECT_EQ(entityTable[inBlock].directory.lineWeight, 25);  // BYBLOCK
  EXPECT_EQ(entityTable[inBlock].directory.status[3], '1');
  ASSERT_NE(entityTable[inBlock].fathers, nullptr);
  EXPECT_EQ(entityTable[inBlock].fathers->index, block);
  int byLayer = find(110, inBlock), unknownLayer = find(110, byLayer), hidden = find(110, unknownLayer),
      thick = find(110, hidden);
  EXPECT_EQ(entityTable[byLayer].directory.colour, 3);
  EXPECT_EQ(entityTable[byLayer].directory.lineFont, 0);  // the layer's DASHED
  // A layer the table does not hold is made, white: BYLAYER is its colour.
  EXPECT_EQ(entityTable[unknownLayer].directory.colour, 7);
  ASSERT_EQ(entityTable[unknownLayer].directory.level, 1);
  EXPECT_EQ(dxfLayers[1].name, "X");
  EXPECT_EQ(entityTable[byLayer].directory.level, 0);
  // HIDDEN without an LTYPE entry: an entry of the dashed kind its name tells.
  ASSERT_EQ(entityTable[hidden].directory.lineFont, 1);
  EXPECT_STREQ(dxfLineTypes[1].name.c_str(), "HIDDEN");
  EXPECT_EQ(dxfLineTypes[1].styleClass, 1);
  EXPECT_EQ(messageErrors, 1);  // error 940 once, for thickness and elevation together
  ASSERT_NE(entityTable[thick].fathers, nullptr);  // paper space: a son of the drawing
  EXPECT_EQ(entityTable[entityTable[thick].fathers->index].type, 404);
}

TEST_F(Reader, GeometryTextsAndObjectCoordinates) {
  std::string body =
      pairs({{0, "ARC"}, {8, "0"}, {10, "1"}, {20, "1"}, {40, "2"}, {50, "0"}, {51, "90"}}) +
      pairs({{0, "CIRCLE"}, {8, "0"}, {10, "5"}, {20, "0"}, {40, "1"}, {210, "0"}, {220, "0"}, {230, "-1"}}) +
      pairs({{0, "TEXT"}, {8, "0"}, {1, "A\\PB"}, {40, "2"}, {51, "15"}, {71, "6"}, {7, "NORM"}}) +
      pairs({{0, "SHAPE"}, {8, "0"}, {2, "S"}, {41, "0"}}) +
      pairs({{0, "SOLID"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {12, "0"}, {22, "1"}, {13, "1"},
             {23, "1"}});
  std::string t = pairs({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "STYLE"}, {70, "1"}, {0, "STYLE"},
                         {2, "NORM"}, {3, "TXT.SHX"}, {0, "ENDTAB"}, {0, "ENDSEC"}}) +
                  entities(body);
  ASSERT_GE(read(t), 2);
  auto* arc = record<IgsCircularArc>(find(100));
  ASSERT_NE(arc, nullptr);
  EXPECT_EQ(entityTable[find(100)].form, 1);
  EXPECT_NEAR(arc->arc.start.x, 3, 1e-12);
  EXPECT_NEAR(arc->arc.end.x, 1, 1e-12);
  EXPECT_NEAR(arc->arc.end.y, 3, 1e-12);
  int circle = find(100, find(100));
  ASSERT_NE(entityTable[circle].matrix, nullptr);
  Vector3d c = record<IgsCircularArc>(circle)->arc.centre;
  c.transform(&entityTable[circle].matrix->matrix);
  EXPECT_NEAR(c.x, -5, 1e-12);  // the extrusion (0, 0, -1) mirrors X
  auto* note = record<IgsGeneralNote>(find(212));
  ASSERT_NE(note, nullptr);
  ASSERT_EQ(note->textCount, 1);
  EXPECT_STREQ(note->texts[0].text.c_str(), "A\\PB");  // entered as it stands
  EXPECT_EQ(note->texts[0].flags, 3);
  EXPECT_NEAR(note->texts[0].slant, 75 * M_PI / 180, 1e-12);
  EXPECT_STREQ(note->texts[0].style.fontName.c_str(), "txt");
  EXPECT_DOUBLE_EQ(record<IgsGroup>(find(408))->scale, 1.0);
  auto* solid = record<IgsCopiousData>(find(106));
  ASSERT_NE(solid, nullptr);
  EXPECT_EQ(entityTable[find(106)].form, 63);
  ASSERT_EQ(solid->count, 4);
  // The file stores the corners 1, 2, 4, 3; the outline runs over them in order.
  EXPECT_DOUBLE_EQ(solid->points[2].x, 1);
  EXPECT_DOUBLE_EQ(solid->points[2].y, 1);
  EXPECT_DOUBLE_EQ(solid->points[3].x, 0);
  EXPECT_DOUBLE_EQ(solid->points[3].y, 1);
}

TEST_F(Reader, Polylines) {
  auto vertex = [](const char* x, const char* y, const char* bulge) {
    return pairs({{0, "VERTEX"}, {8, "V"}, {10, x}, {20, y}, {42, bulge}});
  };
  auto polyline = [&](const char* flags) {
    return pairs({{0, "POLYLINE"}, {8, "P"}, {66, "1"}, {70, flags}}) + vertex("0", "0", "0") +
           vertex("10", "0", "1") + vertex("10", "10", "0") + pairs({{0, "LINE"}, {8, "0"}}) +
           pairs({{0, "SEQEND"}, {8, "V"}});
  };
  std::string t = pairs({{0, "SECTION"}, {2, "HEADER"}, {9, "$SPLINETYPE"}, {70, "5"}, {0, "ENDSEC"}}) +
                  entities(polyline("0") + polyline("1") + polyline("3") + polyline("5") + polyline("64") +
                           pairs({{0, "POINT"}, {8, "0"}}));
  ASSERT_GE(read(t), 2);
  int open = find(106), closed = find(106, open), fitted = find(106, closed);
  ASSERT_NE(fitted, 0);
  auto* a = record<IgsCopiousData>(open);
  ASSERT_EQ(a->count, 3);
  EXPECT_DOUBLE_EQ(a->vertexValues[1], 1);
  EXPECT_EQ(entityTable[open].form, 11);
  auto* b = record<IgsCopiousData>(closed);
  ASSERT_EQ(b->count, 4);  // closed: the first point again
  EXPECT_DOUBLE_EQ(b->points[3].x, 0);
  EXPECT_DOUBLE_EQ(b->vertexValues[3], 0);
  EXPECT_EQ(record<IgsCopiousData>(fitted)->count, 3);  // closed and curve-fit: no closing point
  auto* spline = record<IgsBSplineCurve>(find(126));
  ASSERT_NE(spline, nullptr);
  EXPECT_EQ(spline->k, 2);
  EXPECT_EQ(spline->m, 2);  // $SPLINETYPE 5
  EXPECT_EQ(spline->closed, 1);
  EXPECT_EQ(find(106, fitted), 0);  // the mesh makes no entry
  EXPECT_NE(find(116), 0);          // and the entity after it is read
  // No LAYER table: the layers the entities name are made in the order met.
  ASSERT_EQ(dxfLayers.count, 2);
  EXPECT_EQ(dxfLayers[entityTable[open].directory.level].name, "P");
}

TEST_F(Reader, BlocksInsertsAndDimensions) {
  std::string t = pairs({{0, "SECTION"}, {2, "ENTITIES"}});
  // An insert before its block, a block of two names (the later wins), arrays and scales.
  t += pairs({{0, "INSERT"}, {8, "0"}, {2, "B"}, {10, "0"}, {20, "0"}, {70, "3"}, {71, "2"}, {44, "10"},
              {45, "5"}, {50, "90"}});
  t += pairs({{0, "INSERT"}, {8, "0"}, {2, "B"}, {41, "2"}, {42, "2"}, {43, "2"}});
  t += pairs({{0, "INSERT"}, {8, "0"}, {2, "B"}, {41, "2"}, {42, "3"}, {43, "1"}});
  t += pairs({{0, "DIMENSION"}, {8, "0"}, {2, "*D3"}, {70, "1"}, {13, "0"}, {23, "0"}, {14, "10"}, {24, "0"},
              {12, "0"}, {22, "0"}});
  t += pairs({{0, "DIMENSION"}, {8, "0"}, {2, "*D4"}, {70, "4"}, {10, "0"}, {20, "0"}, {15, "5"}, {25, "0"},
              {40, "5"}});
  t += pairs({{0, "ENDSEC"}, {0, "SECTION"}, {2, "BLOCKS"}});
  t += pairs({{0, "BLOCK"}, {8, "0"}, {2, "B"}, {70, "0"}, {10, "0"}, {20, "0"}, {0, "LINE"}, {8, "0"},
              {0, "ENDBLK"}});
  t += pairs({{0, "BLOCK"}, {8, "0"}, {2, "B"}, {70, "0"}, {10, "10"}, {20, "5"}, {0, "CIRCLE"}, {8, "0"},
              {0, "ENDBLK"}});
  t += pairs({{0, "BLOCK"}, {8, "0"}, {2, "*D3"}, {70, "1"}, {10, "0"}, {20, "0"}, {0, "LINE"}, {8, "0"},
              {0, "TEXT"}, {8, "0"}, {1, "10"}, {0, "ENDBLK"}});
  t += pairs({{0, "ENDSEC"}, {0, "EOF"}});
  ASSERT_GE(read(t), 2);
  // Six array instances, column by column, rows varying fastest.
  const double offsets[6][2] = {{0, 0}, {-5, 0}, {0, 10}, {-5, 10}, {0, 20}, {-5, 20}};
  int i = 0;
  for (int k = 0; k < 6; ++k) {
    i = find(408, i);
    ASSERT_NE(i, 0);
    auto* g = record<IgsGroup>(i);
    EXPECT_NEAR(g->origin.x, offsets[k][0], 1e-9) << k;
    EXPECT_NEAR(g->origin.y, offsets[k][1], 1e-9) << k;
  }
  int uniform = find(408, i), nonUniform = find(408, uniform);
  EXPECT_DOUBLE_EQ(record<IgsGroup>(uniform)->scale, 2);
  EXPECT_FALSE(entityTable[uniform].matrix);
  EXPECT_DOUBLE_EQ(record<IgsGroup>(nonUniform)->scale, 1);
  EXPECT_EQ(record<IgsGroup>(nonUniform)->value & 1, 1);
  ASSERT_TRUE(entityTable[nonUniform].matrix);
  EXPECT_DOUBLE_EQ(entityTable[nonUniform].matrix->matrix.R22, 3);
  // Every instance names the block read last: the one with base point (10, 5).
  ASSERT_NE(entityTable[uniform].sons, nullptr);
  int block = entityTable[uniform].sons->index;
  ASSERT_TRUE(entityTable[block].matrix);
  EXPECT_DOUBLE_EQ(entityTable[block].matrix->matrix.T1, -10);
  EXPECT_EQ(entityTable[entityTable[block].sons->index].type, 100);
  // The aligned dimension took the slot of its block and its entities; its old slot is empty.
  int dim = find(216);
  ASSERT_NE(dim, 0);
  EXPECT_EQ(entityTable[dim].sonCount, 2);
  EXPECT_EQ(entityTable[entityTable[dim].sons->index].fathers->index, dim);
  auto* lin = record<IgsDimension>(dim)->kindData.as<LinearDimensionData>();
  ASSERT_NE(lin, nullptr);
  EXPECT_EQ(lin->aligned, 1);
  EXPECT_DOUBLE_EQ(lin->secondPoint.x, 10);
  int empty = 0;
  for (int k = 1; k <= entityTable.entityCount; ++k) empty += entityTable[k].type == 0;
  EXPECT_EQ(empty, 1);
  // The radius dimension without block keeps its slot and has no sons.
  int radius = find(222);
  ASSERT_NE(radius, 0);
  EXPECT_EQ(entityTable[radius].sonCount, 0);
  EXPECT_DOUBLE_EQ(record<IgsDimension>(radius)->kindData.as<RadiusDimensionData>()->leaderLength, 5);
  EXPECT_EQ(subfigureDefinitionCount, 2);  // three blocks, one taken by a dimension
}

TEST_F(Reader, DrawingAndViewports) {
  auto viewport = [](const char* number, const char* status, const char* x) {
    return pairs({{0, "VIEWPORT"}, {8, "0"}, {10, x}, {20, "50"}, {40, "100"}, {41, "80"}, {68, status},
                  {69, number}});
  };
  std::string t = pairs({{0, "SECTION"}, {2, "TABLES"}, {0, "ENDSEC"}}) +
                  entities(viewport("1", "1", "0") + viewport("2", "1", "100") + viewport("3", "0", "200") +
                           viewport("4", "2", "300"));
  ASSERT_GE(read(t), 2);
  ASSERT_EQ(drawingList.count, 1);
  ASSERT_EQ(drawingList[0].viewCount, 2);
  auto* d = record<IgsDrawing>(drawingList[0].drawingIndex);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->viewCount, 2);
  EXPECT_DOUBLE_EQ(d->viewOrigins[0].x, 50);
  EXPECT_DOUBLE_EQ(d->viewOrigins[0].y, 10);
  EXPECT_DOUBLE_EQ(d->viewOrigins[1].x, 250);
  EXPECT_EQ(record<IgsView>(drawingList[0].views[1].viewIndex)->viewNumber, 4);
  EXPECT_EQ(messageWarnings, 4);  // no HEADER, no BLOCKS section, and the two viewports that make no view
}

TEST_F(Reader, PairsAreWholeLinesAndTheLineCounterCountsThem) {
  std::string longName(400, 'N');
  std::string t = entities(pairs({{0, "LINE"}, {8, longName}, {999, "a comment"}, {10, "  1.5e1"}}) +
                           "  0\r\nPOINT\r\n  8\r\n0\r\n");
  ASSERT_GE(read(t), 1);
  int line = find(110);
  ASSERT_NE(line, 0);
  EXPECT_DOUBLE_EQ(record<IgsLine>(line)->line.start.x, 15);
  EXPECT_EQ(entityTable[line].directory.sequence, 5);  // the code line of "0 LINE"
  EXPECT_NE(find(116), 0);                              // the CR LF pairs read alike
}

}  // namespace

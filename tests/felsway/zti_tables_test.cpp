// tests/felsway/zti_tables_test.cpp - global.cfg and the line style, width, colour, leader and line-type tables.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver/zti_tables.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include <cmath>
#include <string>

#include "driver/config.h"
#include "dxf_out/dxf_writer.h"
#include "felsway_testing.h"
#include "entity/geo_values.h"
#include "entity/igs_attributes.h"
#include "entity/igs_params.h"
#include "entity/ldv_entity_table.h"

using namespace felsway_testing;

namespace {

class Tables : public ::testing::Test {
protected:
  TempDir dir;
  void SetUp() override {
    resetGlobals();
    zti_reset();
    translatorSession.assignmentRoot = dir.path();
    translatorSession.assignmentDirectory = dir.path();
    modeFlags.word = ModeFlags::IN;
  }
  void TearDown() override {
    zti_reset();
    dxf_linetype_release();
    ldv135();
    resetGlobals();
  }
  std::string quiet(int (*load)()) {
    testing::internal::CaptureStdout();
    int r = load();
    std::string out = testing::internal::GetCapturedStdout();
    result = r;
    return out;
  }
  int result = 0;
};

TEST_F(Tables, GlobalCfgRangesAndRounding) {
  writeFile(dir / "global.cfg",
            "/* limits */\nTXTV_INDX 7.6 0\nTXTH_INDX 8 0\nABMA_RAHM 5.7 0\nMAXM_KRBG_ITPO 2 0\nSLSH_WINK 30 0\n"
            "HOEH_DICK_FAKT 0 0\nMAXM_SPLI_FAKT 9.5\nALLG_SYST_EPSL 0.001 0\nUNKNOWN_KEY 3\nBEZG_PNKT_NAME \"abc\"\n"
            "TEXT_ESCP_ZCHN \"0123456789\"\nLEER_FEHL_MELD \"\"\n");
  std::string out = quiet(zti100);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(TXTV_INDX, 8);        // 7.6 passes 1..7 truncated and is stored rounded
  EXPECT_EQ(TXTH_INDX, 2);        // 8 is refused
  EXPECT_EQ(ABMA_RAHM, 6);
  EXPECT_EQ(MAXM_KRBG_ITPO, 33);  // 2 < v < 128 on the number itself
  EXPECT_DOUBLE_EQ(SLSH_WINK, static_cast<double>(30.0f) * 3.14159265 / 180.0);
  EXPECT_DOUBLE_EQ(HOEH_DICK_FAKT, 1.0);
  EXPECT_DOUBLE_EQ(MAXM_SPLI_FAKT, 9.5);
  EXPECT_DOUBLE_EQ(ALLG_SYST_EPSL, static_cast<double>(0.001f));  // single precision
  EXPECT_EQ(BEZG_PNKT_NAME, "abc");
  EXPECT_EQ(TEXT_ESCP_ZCHN, "><#/");  // ten characters are too many
  EXPECT_EQ(LEER_FEHL_MELD, "errormessage");
  EXPECT_EQ(messageWarnings, 5);
  // A missing global.cfg: error 150, -1.
  translatorSession.assignmentRoot = dir / "none/";
  out = quiet(zti100);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(messageErrors, 1);
  ALLG_SYST_EPSL = 0.0001;
  TEXT_ESCP_ZCHN = "><#/";
  BEZG_PNKT_NAME = "BEZUGSPUNKT";
  LEER_FEHL_MELD.clear();
  TXTV_INDX = 4;
  ABMA_RAHM = 0;
  SLSH_WINK = 45.0 * 3.14159265 / 180.0;
  MAXM_SPLI_FAKT = 1.0;
}

TEST_F(Tables, LineStyles) {
  std::string lines;
  for (int i = 0; i < 70; ++i) lines += std::to_string(i + 10) + "," + std::to_string(i + 100) + "\n";
  writeFile(dir / "linestyle.cfg", "header line\n0,5\n" + lines);
  ASSERT_EQ(zti200(), 0);
  EXPECT_EQ(zti_line_styles()[0].lineFont, 2);  // a font of 0 is stored as 2
  EXPECT_EQ(zti_line_styles()[0].lineStyle, 5);
  EXPECT_EQ(zti_line_styles()[63].lineFont, 72);  // the first 64 lines only
  EXPECT_EQ(zti220(100), 10);
  EXPECT_EQ(zti220(999), 1);
  EXPECT_EQ(zti240(10), 100);
  // A font the table does not name gets the drawing's type of its pattern: none is solid.
  EXPECT_EQ(zti240(0), 0);
  EXPECT_EQ(zti240(555), 0);
  // DXF and DWG runs read no linestyle.cfg; the kit road passes values through.
  modeFlags.word = 0x8001;
  settings.kitRoad = 1;
  EXPECT_EQ(zti200(), 0);
  EXPECT_EQ(zti220(100), 100);
  EXPECT_EQ(zti240(10), 10);
}

TEST_F(Tables, LineWidths) {
  globalParameters.maxLineWeightGradations = 20;
  globalParameters.maxLineWeightWidth = 7.0f;
  zti300();
  EXPECT_NEAR(zti_line_weight_factor(), 0.35, 1e-6);  // the width is a 4-byte value
  EXPECT_EQ(zti320(0.7), 2);
  EXPECT_NEAR(zti340(3), 3 * 0.35, 1e-6);
  settings.sendingSystem = 11;  // Ashlar
  EXPECT_DOUBLE_EQ(zti340(3), 0.5);
  EXPECT_DOUBLE_EQ(zti340(9), 2.0);
  settings.sendingSystem = 99;
  EXPECT_DOUBLE_EQ(zti340(0), 0.0001);
  globalParameters.maxLineWeightGradations = 0;  // no division by zero
  zti300();
  EXPECT_DOUBLE_EQ(zti_line_weight_factor(), 1.0);
  modeFlags.word = 0x4011;
  zti300();
  EXPECT_EQ(zti320(0.35), 35);
  EXPECT_DOUBLE_EQ(zti340(50), 0.5);
  EXPECT_DOUBLE_EQ(zti340(0), 0.5);
  settings.obdVersion = 1;
  EXPECT_DOUBLE_EQ(zti340(2), 2.0);
}

// Every width a damaged file can give, in the DXF and the IGES modes, becomes a weight number an
// int holds: the largest or smallest one past its range, 0 for no number.
TEST_F(Tables, LineWidthsOfEveryDoubleStayWithinTheWeightNumbers) {
  globalParameters.maxLineWeightGradations = 20;
  globalParameters.maxLineWeightWidth = 7.0f;
  const double inf = std::numeric_limits<double>::infinity(), big = std::numeric_limits<double>::max();
  const struct {
    double width;
    int dxf, iges;
  } rows[] = {{0.35, 35, 1},
              {-0.35, -35, 0},
              {6.66667e37, INT_MAX, INT_MAX},
              {-6.66667e37, INT_MIN, INT_MIN},
              {big, INT_MAX, INT_MAX},
              {-big, INT_MIN, INT_MIN},
              {inf, INT_MAX, INT_MAX},
              {-inf, INT_MIN, INT_MIN},
              {std::numeric_limits<double>::quiet_NaN(), 0, 0},
              {std::numeric_limits<double>::denorm_min(), 0, 0},
              {2.2e7, INT_MAX, 62857144},
              {2.1e7, 2100000000, 60000001}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.width);
    modeFlags.word = 0x4011;
    zti300();
    EXPECT_EQ(zti320(r.width), r.dxf);
    modeFlags.word = ModeFlags::IN;
    zti300();
    EXPECT_EQ(zti320(r.width), r.iges);
  }
}

TEST_F(Tables, ColourClasses) {
  writeFile(dir / "color.cfg", "2,17\n4,17\n1,3\n1,5\n9,1\nxx\n");
  std::string out = quiet(zti500);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(messageWarnings, 1);  // class 9
  EXPECT_EQ(zti520(17), 4);       // the highest class that lists it
  EXPECT_EQ(zti520(99), 0);
  short r = 0, g = 0, b = 0;
  EXPECT_EQ(zti540(1, &r, &g, &b), 3);
  EXPECT_EQ(zti540(9, &r, &g, &b), 3);  // outside 0..8: class 1
  EXPECT_EQ(zti540(12, &r, &g, &b), 3);
  EXPECT_EQ(zti540(5, &r, &g, &b), 0);  // empty class
}

TEST_F(Tables, ColourDefinitionsOfAPlusExport) {
  modeFlags.word = ModeFlags::OUT | ModeFlags::PLUS;
  writeFile(dir / "color.cfg", "2,17\n");
  ASSERT_EQ(zti500(), 0);
  ASSERT_EQ(ldv130(2), 0);
  entityTable.entityCount = entityTable.lastIndex = 2;
  ColorValue red;
  red.number = 17;
  red.red = 255;
  red.name.set("rot");
  int iges = -9, definition = -9;
  ASSERT_EQ(zti521(red, &iges, &definition), 0);
  EXPECT_EQ(iges, 2);
  EXPECT_EQ(definition, 3);
  EXPECT_EQ(entityTable[3].type, 314);
  EXPECT_EQ(entityTable[3].state, 'd');
  // The same colour again: the same entity. Another colour: its own entry.
  ASSERT_EQ(zti521(red, &iges, &definition), 0);
  EXPECT_EQ(definition, 3);
  ColorValue blue;
  blue.number = 4;
  blue.blue = 255;
  ASSERT_EQ(zti521(blue, &iges, &definition), 0);
  EXPECT_EQ(definition, 4);
  EXPECT_EQ(entityTable[3].parameters.as<IgsColorDefinition>()->red, 100);
  EXPECT_EQ(entityTable[4].parameters.as<IgsColorDefinition>()->blue, 100);
  // Read back as an import would: minus a DE pointer.
  short r = 0, g = 0, b = 0;
  EXPECT_EQ(zti540(-5, &r, &g, &b), -17);  // entry 3 has the DE pointer 5
  EXPECT_EQ(r, 255);
  EXPECT_EQ(b, 0);
  ColorValue bad;
  bad.red = -1;
  zti521(bad, &iges, &definition);
  EXPECT_EQ(definition, -2);
  modeFlags.word = ModeFlags::OUT;
  zti521(red, &iges, &definition);
  EXPECT_EQ(definition, -1);
}

TEST_F(Tables, ColourValueTable) {
  std::string lines;
  for (int i = 0; i < 70; ++i) lines += "c" + std::to_string(i) + " " + std::to_string(i) + " 1 2 3\n";
  writeFile(dir / "farbtabelle.zuor", lines + "broken x\n");
  ASSERT_EQ(zti510(), 0);
  int count = 0;
  const ColorValue* values = zti_colour_values(&count);
  ASSERT_EQ(count, 71);
  EXPECT_EQ(values[69].number, 69);
  EXPECT_EQ(values[70].number, 0);  // numbers that do not scan are 0
  std::remove((dir / "farbtabelle.zuor").c_str());
  EXPECT_EQ(zti510(), -1);
}

TEST_F(Tables, Leaders) {
  EXPECT_EQ(zti620(0), 1);
  writeFile(dir / "leader.cfg", "3,7\n12,4\n1,2\n");
  std::string out = quiet(zti600);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(messageWarnings, 1);  // form 12
  EXPECT_EQ(zti620(7), 3);
  EXPECT_EQ(zti640(3), 7);
  EXPECT_EQ(zti620(99), 1);
  EXPECT_EQ(zti640(11), 0);  // reset forms keep arrow kind 0
  writeFile(dir / "leader.cfg", "");
  ASSERT_EQ(zti600(), 0);
  EXPECT_EQ(zti620(0), 1);  // every arrow kind 0 gives form 1
  // In the DXF modes no pair is loaded: form 0 gives 0, every other form 1.
  zti_reset();
  EXPECT_EQ(zti640(0), 0);
  EXPECT_EQ(zti640(4), 1);
}

TEST_F(Tables, DxfLineTypes) {
  modeFlags.word = 0x400E;
  writeFile(dir / "dxf_linetypes.zuor",
            "/* comment */\n0,  \"CONTINUOUS\",Solid,0.0,0\n1,DASHED, \"__ __\",0.75,2,0.5,-0.25\n");
  ASSERT_EQ(zti201(), 0);
  ASSERT_EQ(dxf_linetype_count(), 2);
  EXPECT_STREQ(dxf_linetype_name(0), "CONTINUOUS");
  EXPECT_EQ(dxfLineTypes[1].dashCount, 2);
  EXPECT_DOUBLE_EQ(dxfLineTypes[1].dashLengths[1], -0.25);
  EXPECT_STREQ(dxfLineTypes[1].description.c_str(), "__ __");
  // Own DXF: an index into the line-type table, whose entry holds the drawing's type; an entity
  // of no entry (an undefined or missing line type) is solid, not dashed.
  EXPECT_EQ(zti240(0), 0);
  EXPECT_EQ(zti240(1), 1);
  EXPECT_EQ(zti240(5), 0);
  EXPECT_EQ(zti240(-1), 0);
  // Export: the drawing's type is the key of the table (no linestyle.cfg on DXF runs).
  for (int type : {0, 1, 2, 3, 61}) EXPECT_EQ(zti220(type), type);
  std::remove((dir / "dxf_linetypes.zuor").c_str());
  testing::internal::CaptureStdout();
  EXPECT_EQ(zti201(), -1);
  testing::internal::GetCapturedStdout();
  modeFlags.word = ModeFlags::IN;
  EXPECT_EQ(zti201(), 0);  // IGES runs read none
}

// The shipped tables of both DXF roads are keyed by the drawing's line types and give each its
// own pattern in millimetres.
TEST_F(Tables, TheShippedDxfLineTypesAreTheDrawings) {
  modeFlags.word = 0x400E;
  struct Row {
    int type;
    const char* name;
    int dashes;
    double length;
  } rows[] = {{0, "CONTINUOUS", 0, 0.0}, {1, "DASHED", 2, 7.0}, {2, "DASHDOT", 4, 9.2}, {61, "DIVIDE", 6, 10.9}};
  for (const char* road : {"/assign/dxf", "/assign/dwg"}) {
    dxf_linetype_release();
    translatorSession.assignmentDirectory = std::string(FELSWAY_DATA_DIR) + road;
    ASSERT_EQ(zti201(), 0) << road;
    ASSERT_EQ(dxf_linetype_count(), 4) << road;
    for (int i = 0; i < 4; ++i) {
      const Row& r = rows[i];
      EXPECT_EQ(dxf_linetype_style(i), r.type) << road;
      EXPECT_STREQ(dxf_linetype_name(i), r.name) << road;
      EXPECT_EQ(dxfLineTypes[i].dashCount, r.dashes) << road;
      EXPECT_NEAR(dxfLineTypes[i].patternLength, r.length, 1e-6) << road;
      double sum = 0;
      for (int k = 0; k < r.dashes; ++k) sum += std::fabs(dxfLineTypes[i].dashLengths[k]);
      EXPECT_NEAR(sum, r.length, 1e-6) << r.name;
      EXPECT_EQ(zti240(i), r.type) << r.name;  // read back as it was written
    }
  }
  dxf_linetype_release();
}

TEST_F(Tables, MissingTablesAreReported) {
  for (int (*load)() : {zti200, zti500, zti600}) {
    mfa_reset_counters();
    quiet(load);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(messageErrors, 1);
  }
}

}  // namespace

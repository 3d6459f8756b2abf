// tests/felsway/hse_dimension_record_test.cpp - hse500 in the process: kinds and angles, the distance form, blanked and
// arc-length records, text overrides, diameters turned linear, radius R flags, frame mapping, records cut short.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "driver/stt_sections.h"
#include "drawing_in/hse_dim_impl.h"
#include "drawing_in/hse_dimension.h"
#include "drawing_in/hse_reader.h"
#include "entity/igs_params.h"
#include "entity/ldv_entity_table.h"
#include "felsway_testing.h"
#include "output/gte_writer.h"
#include "text_export_testing.h"

using namespace felsway_testing;
using text_export::P;
using text_export::Writer;

namespace {

class Record : public ::testing::Test {
protected:
  TempDir dir;
  std::vector<int> positions;
  void SetUp() override {
    ALLG_SYST_EPSL = 0.0001;
    modeFlags.word = ModeFlags::OUT | ModeFlags::PLUS;
    for (FILE*& f : translatorSession.sectionFiles) f = tmpfile();
    translatorSession.workFile = translatorSession.sectionFiles[3];
    clearSectionCounts(sectionRecord);
    sectionRecord.d = sectionRecord.p = 1;
    iges_reset_output();
  }
  void TearDown() override {
    hse_reader_end();
    ldv135();
    for (FILE*& f : translatorSession.sectionFiles) {
      if (f) fclose(f);
      f = nullptr;
    }
    translatorSession.workFile = nullptr;
    settings = SettingValues();
  }
  void load(const std::string& text) {
    writeFile(dir / "t.txt", text);
    ASSERT_EQ(hse_open((dir / "t.txt").c_str()), 0);
    ldv130(64);
    positions.clear();
    int p = 0, type = 0;
    ElementHeader h;
    while (hse110(&p, &type, &h) == 0)
      if (type) positions.push_back(p);
    entityTable.entityCount = entityTable.lastIndex = static_cast<int>(positions.size());
    for (int i = 1; i <= entityTable.entityCount; ++i) entityTable[i].state = 'w';
  }
  int read(size_t k, IgsDimension& d) { return hse500(static_cast<int>(k + 1), positions[k], d); }
};

// A linear measure of kind with its points, words and parts: witness lines from P1 and P2, a text,
// the dimension line P3-P4 and two triangles.
void linear(Writer& w, const std::string& id, const char* kind, P p1, P p2, P p3, P p4,
            const std::vector<std::string>& texts = {"10"}) {
  w.measure(id, kind, {0, 0}, {0, 0});
  for (P p : {p1, p2, p3, p4}) w.point(p);
  w.words();
  w.sides();
  w.dLine(p1, p3);
  w.dLine(p2, p4);
  for (const std::string& t : texts) w.dText(t, {p3.x, p3.y + 1});
  w.dLine(p3, p4);
  w.dTriangle(p3, {p3.x + 1, p3.y + 1}, {p3.x + 1, p3.y - 1});
  w.dTriangle(p4, {p4.x - 1, p4.y + 1}, {p4.x - 1, p4.y - 1});
}

TEST_F(Record, LinearKindsAndTheirAngles) {
  struct Row {
    const char* kind;
    P p3, p4;
    int orientation;
    double angle;
  } rows[] = {{"pointpointvert", {0, 0}, {10, 0}, 2, 90},  // whatever the points
              {"pointpointhor", {0, 0}, {0, 10}, 1, 0},
              {"pointpoint", {0, 0}, {10, 0}, 0, 0},     // P3 - P4 points at 180 degrees: folded
              {"pointpoint", {0, 0}, {0, 10}, 0, 90},    // 270 degrees folded
              {"pointpoint", {0, 0}, {10, 10}, 0, 225}};  // stays
  Writer w;
  int k = 0;
  for (const Row& r : rows) linear(w, std::to_string(++k), r.kind, r.p3, r.p4, r.p3, r.p4);
  load(w.text());
  for (size_t i = 0; i < 5; ++i) {
    IgsDimension d;
    ASSERT_EQ(read(i, d), 0) << i;
    const LinearDimensionData* g = d.kindData.as<LinearDimensionData>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->orientation, rows[i].orientation) << i;
    EXPECT_NEAR(g->angle, rows[i].angle, 1e-6) << i;  // angleXY takes pi as 3.14159265
    EXPECT_EQ(entityTable[static_cast<int>(i) + 1].type, 216);
    EXPECT_EQ(d.partCount, 5);
  }
}

// The record form ("dimension_distance"): the direction of P4 - P3 gives the angle; a line that
// points left is folded onto 0 degrees and one that points down onto 90, any other keeps its own.
TEST_F(Record, DistanceRecordsFoldLeftAndDownOntoTheAxes) {
  struct Row {
    P p3, p4;
    double angle;
  } rows[] = {{{40, -10}, {0, -10}, 0},  // 180 degrees
              {{0, 10}, {0, 0}, 90},     // 270 degrees
              {{0, -10}, {40, -10}, 0},  {{0, 0}, {0, 10}, 90},
              {{10, 10}, {0, 0}, 225},   {{0, 0}, {10, -10}, 315}};
  Writer w;
  int k = 0;
  for (const Row& r : rows) {
    w.dimension("dimension_distance", std::to_string(++k), "pointpoint", {{0, 0}, {40, 0}, r.p3, r.p4});
    w.threeWords();
    for (int part = 0; part < 5; ++part) w.count(0);
  }
  load(w.text());
  ASSERT_EQ(positions.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    IgsDimension d;
    ASSERT_EQ(read(i, d), 0) << i;
    const LinearDimensionData* g = d.kindData.as<LinearDimensionData>();
    ASSERT_NE(g, nullptr) << i;
    EXPECT_EQ(g->orientation, 0) << i;
    EXPECT_NEAR(g->angle, rows[i].angle, 1e-5) << i;  // angleXY takes pi as 3.14159265
  }
}

TEST_F(Record, TextOverrideWhenTheTextIsNotTheMeasure) {
  struct Row {
    std::vector<std::string> texts;
    double length;
    const char* override_;
  } rows[] = {{{"25.5"}, 25.5, nullptr}, {{"30"}, 25.5, "30"}, {{"12,5"}, 12.5, nullptr}, {{"R"}, 7, nullptr},
              {{"5", "30", "30"}, 5, "30"}};
  Writer w;
  int k = 0;
  for (const Row& r : rows) linear(w, std::to_string(++k), "pointpointhor", {0, 0}, {r.length, 0}, {0, -5}, {r.length, -5}, r.texts);
  load(w.text());
  for (size_t i = 0; i < std::size(rows); ++i) {
    IgsDimension d;
    ASSERT_EQ(read(i, d), 0) << i;
    if (rows[i].override_) EXPECT_STREQ(d.ownText.get(), rows[i].override_) << i;
    else EXPECT_EQ(d.ownText.get(), nullptr) << i;
  }
}

// The tolerance of a dimension as its posttext word states it: "minismax" one plus-minus value,
// whatever sign its text has; "minandmax" two deviations.
TEST_F(Record, PosttextStatesTheKindOfTolerance) {
  struct Row {
    const char* posttext;
    std::vector<std::string> deviations;
    const char* symmetric;
    const char* upper;
    const char* lower;
  } rows[] = {{"minismax", {"0.05"}, "0.05", nullptr, nullptr},
              {"minismax", {"+0.05"}, "0.05", nullptr, nullptr},
              {"minismax", {"%%p0.05"}, "0.05", nullptr, nullptr},
              {"minandmax", {"+0.1", "-0.2"}, nullptr, "+0.1", "-0.2"},
              {"minandmax", {"+0.05"}, nullptr, "+0.05", nullptr},
              {"no_posttext", {}, nullptr, nullptr, nullptr}};
  Writer w;
  int k = 0;
  for (const Row& r : rows) {
    const P p1{0, 0}, p2{40, 0}, p3{0, -5}, p4{40, -5};
    w.measure(std::to_string(++k), "pointpointhor", {0, 0}, {0, 0});
    for (P p : {p1, p2, p3, p4}) w.point(p);
    w.words("outside_text", "meas_normal", "no_line", "no_comment", 0, r.posttext);
    w.sides();
    w.dLine(p1, p3);
    w.dLine(p2, p4);
    w.dText("40", {18, -4});
    double y = -4;
    for (const std::string& t : r.deviations) w.dText(t, {24, y += 1.5}, 2.5);
    w.dLine(p3, p4);
  }
  load(w.text());
  auto text = [](const OwnedText& t) { return t.isSet() && *t.c_str() ? std::string(t.c_str()) : std::string("-"); };
  for (size_t i = 0; i < std::size(rows); ++i) {
    IgsDimension d;
    ASSERT_EQ(read(i, d), 0) << i;
    const Row& r = rows[i];
    EXPECT_EQ(text(d.text.symmetricTolerance), r.symmetric ? r.symmetric : "-") << i;
    EXPECT_EQ(text(d.text.upperDeviation), r.upper ? r.upper : "-") << i;
    EXPECT_EQ(text(d.text.lowerDeviation), r.lower ? r.lower : "-") << i;
  }
}

// The dimension font's sign of the record's symbol leaves the value text: the kit road's symbol
// word carries it; the own DXF R12 and IGES roads write the diameter as their own sign.
TEST_F(Record, TheDimensionFontsSignBecomesTheOutputsOwn) {
  struct Row {
    const char* symbol;
    int road;  // 0 kit, 1 own DXF R12, 2 IGES
    const char* text;
    const char* leaves;
  } rows[] = {{"diam", 0, "}50", "50"},          {"diam", 1, "}50", "%%c50"}, {"diam", 2, "}50", "\xD8" "50"},
              {"square", 0, "{20", "20"},        {"almost", 0, "\x7f" "20", "20"},
              {"square", 2, "{20", "{20"},       {"", 0, "}50", "}50"},  {"diam", 0, "50", "50"},
              {"diam", 2, "50}", "50}"}};
  for (const Row& r : rows) {
    settings.kitRoad = r.road == 0;
    modeFlags.word = r.road == 1 ? ModeFlags::OUT | ModeFlags::DXF : ModeFlags::OUT | ModeFlags::PLUS;
    hse_dim_symbol() = r.symbol;
    std::string t = r.text;
    hse_dim_symbol_sign(t);
    EXPECT_EQ(t, r.leaves) << r.symbol << " " << r.road << " " << r.text;
  }
  hse_dim_symbol().clear();
}

TEST_F(Record, ManyTextsFormOneNoteUnderOneEntry) {
  Writer w;
  linear(w, "1", "pointpointhor", {0, 0}, {8, 0}, {0, -5}, {8, -5}, {"1", "2", "3", "4", "5", "6", "7", "8"});
  load(w.text());
  IgsDimension d;
  ASSERT_EQ(read(0, d), 0);
  // One new entry: the note, written and done; no text entry is left waiting.
  int notes = 0, waiting = 0;
  for (int i = 2; i <= entityTable.entityCount; ++i) {
    notes += entityTable[i].type == 212;
    waiting += entityTable[i].state == 'w';
  }
  EXPECT_EQ(notes, 1);
  EXPECT_EQ(waiting, 0);
  // Without any text the dimension is not read.
  Writer none;
  linear(none, "1", "pointpointhor", {0, 0}, {8, 0}, {0, -5}, {8, -5}, {});
  load(none.text());
  IgsDimension e;
  EXPECT_EQ(read(0, e), -1);
}

TEST_F(Record, DiameterWithAWitnessLineBecomesLinear) {
  Writer w;
  w.measure("1", "diamofcircle", {0, 0}, {0, 0});
  for (P p : {P{0, 0}, P{20, 0}, P{0, -5}, P{20, -5}}) w.point(p);
  w.words();
  w.sides("no_right", "left");
  w.dLine({0, 0}, {0, -6});
  w.dText("20", {8, -4});
  w.dLine({0, -5}, {20, -5});
  w.measure("2", "diamofcircle", {0, 0}, {0, 0});
  for (P p : {P{0, 0}, P{20, 0}, P{0, 0}, P{20, 0}}) w.point(p);
  w.words("inside_text");
  w.sides("no_right", "no_left");
  w.dText("20", {8, 1});
  w.dLine({0, 0}, {20, 0});
  load(w.text());
  IgsDimension a, b;
  ASSERT_EQ(read(0, a), 0);
  EXPECT_EQ(entityTable[1].type, 216);
  EXPECT_EQ(a.kindCode & 7, 1);
  EXPECT_EQ(a.partCount, 5);
  ASSERT_EQ(read(1, b), 0);
  EXPECT_EQ(entityTable[2].type, 206);
  EXPECT_EQ(b.partCount, 3);
  const DiameterDimensionData* g = b.kindData.as<DiameterDimensionData>();
  ASSERT_NE(g, nullptr);
  EXPECT_DOUBLE_EQ(g->linePoint.x, 10);  // the centre between the ends
}

TEST_F(Record, BlankedArcLengthDistanceFormAndRadiusFlag) {
  Writer w;
  linear(w, "1", "pointpointhor", {0, 0}, {10, 0}, {0, -5}, {10, -5});
  std::string t = w.text();
  size_t at = t.find("#visible", t.find("@measure 1"));
  t.replace(at, 8, "#deleted");
  Writer more(1);
  // An arc length.
  more.measure("2", "arclength", {0, 0}, {0, 0});
  for (P p : {P{10, 0}, P{0, 10}, P{0, 0}, P{10, 0}, P{0, 10}}) more.point(p);
  more.value(10.0);
  more.words("inside_text");
  more.sides();
  more.dLine({0, 0}, {12, 0});
  more.dLine({0, 0}, {0, 12});
  more.dText("15.71", {6, 6});
  more.dArc({0, 0}, {10, 0}, {0, 10});
  // A radius in the distance form: no text words, no sides; and one in the keyword form with "R".
  more.record("measure_distance", "3");
  more.head();
  more.value("end");
  more.value("radiusofsect");
  for (double v : {100.0, 100.0, 120.0, 100.0}) more.value(v);
  more.value("no_line");
  more.dText("20", {105, 101});
  more.dLine({100, 100}, {120, 100});
  more.dTriangle({120, 100}, {117, 100.5}, {117, 99.5});
  more.measure("4", "radiusofsect", {0, 0}, {0, 0});
  more.point({100, 100});
  more.point({120, 100});
  more.words("inside_text");
  more.value("is_longmeasure");
  more.value("arrow");
  more.dText("R", {103, 101});
  more.dText("20", {105, 101});
  more.dLine({100, 100}, {120, 100});
  more.dTriangle({120, 100}, {117, 100.5}, {117, 99.5});
  std::string m = more.text();
  t += m.substr(m.find("\n@measure 2"));
  load(t);
  IgsDimension blanked, shown, arcG1, arcPlus, distance, flagged;
  settings.blankedFlag = 0;
  EXPECT_EQ(read(0, blanked), -99);
  settings.blankedFlag = 1;
  EXPECT_EQ(read(0, shown), 0);
  EXPECT_EQ(shown.attributes.status.blank, 1);
  modeFlags.word = ModeFlags::OUT | ModeFlags::G1 | ModeFlags::B1;
  EXPECT_EQ(read(1, arcG1), -99);
  modeFlags.word = ModeFlags::OUT | ModeFlags::PLUS;
  ASSERT_EQ(read(1, arcPlus), 0);
  EXPECT_EQ(entityTable[2].type, 202);
  EXPECT_EQ(arcPlus.partCount, 5);
  // The distance form's radius is assembled as one with its arrow and the text outside.
  ASSERT_EQ(read(2, distance), 0);
  EXPECT_EQ(entityTable[3].type, 222);
  EXPECT_EQ(distance.partCount, 2);
  ASSERT_EQ(read(3, flagged), 0);
  const RadiusDimensionData* g = flagged.kindData.as<RadiusDimensionData>();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->flag, 1);
  EXPECT_EQ(distance.kindData.as<RadiusDimensionData>()->flag, 0);
}

TEST_F(Record, FrameMappingCarriesThePartsOntoTheGeometry) {
  Writer w;
  // The parts are drawn at half size about the origin; the geometry lies at (100, 50).
  w.measure("1", "pointpointhor", {0, 0}, {10, 0});
  for (P p : {P{100, 50}, P{120, 50}, P{100, 40}, P{120, 40}}) w.point(p);
  w.words();
  w.sides();
  w.dLine({0, 0}, {0, -5});
  w.dLine({10, 0}, {10, -5});
  w.dText("20", {4, -4});
  w.dLine({0, -5}, {10, -5});
  load(w.text());
  IgsDimension d;
  ASSERT_EQ(read(0, d), 0);
  // Both witness lines were taken for their measured points: the mapping put them there.
  EXPECT_EQ(d.partCount, 5);
  EXPECT_NE(d.parts[3].value, 0);
  EXPECT_NE(d.parts[4].value, 0);
  EXPECT_EQ(d.ownText.get(), nullptr);  // the mapped line is 20 long, as its text says
}

// A measure of four text-frame lines (measure kind "box_control") after its text.
void framed(Writer& w, const std::string& id) {
  w.measure(id, "pointpointhor", {0, 0}, {0, 0});
  for (P p : {P{0, 0}, P{10, 0}, P{0, -5}, P{10, -5}}) w.point(p);
  w.words("outside_text", "box_control");
  w.sides();
  w.dLine({0, 0}, {0, -6});
  w.dLine({10, 0}, {10, -6});
  w.dText("10", {4, -4});
  for (int k = 0; k < 4; ++k) w.dLine({3.0 + k, -4}, {4.0 + k, -3});
  w.dLine({0, -5}, {10, -5});
}

TEST_F(Record, TextFrameLinesWithFrameGraphicsAndTheClassicOrder) {
  Writer w;
  framed(w, "1");
  load(w.text());
  modeFlags.word = ModeFlags::OUT | ModeFlags::G1 | ModeFlags::B1;  // no colour definitions
  struct Row {
    int graphics, classic;
    long written;  // entities: note, two leaders, two witness lines, and the frame lines
  } rows[] = {{0, 0, 5}, {1, 0, 9}, {1, 1, 5}};
  for (const Row& r : rows) {
    settings.graphicsFlag = r.graphics;
    settings.obdVersion = r.classic ? 1 : 9999;
    long before = sectionRecord.d;
    IgsDimension d;
    int result = read(0, d);
    if (r.classic) {
      // The classic order reads the texts first and skips the frame parts unwritten; this
      // record's order does not suit it, but nothing of its frame is written.
      EXPECT_LE((sectionRecord.d - before) / 2, 5) << result;
      continue;
    }
    ASSERT_EQ(result, 0) << r.graphics;
    EXPECT_EQ((sectionRecord.d - before) / 2, r.written) << r.graphics;
  }
}

TEST_F(Record, DistanceFormDiameterSymbol) {
  Writer w;
  for (const char* id : {"1", "2"}) {
    w.record("measure_distance", id);
    w.head();
    w.value("end");
    w.value("pointpoint");
    for (P p : {P{0, 0}, P{20, 0}, P{0, -5}, P{20, -5}}) w.value(Writer::num(p.x) + " " + Writer::num(p.y));
    w.value("no_line");
    for (int side = 0; side < 2; ++side) w.count(0);  // no witness lines
    for (int side = 0; side < 2; ++side) {
      w.count(1);
      w.dTriangle({side ? 20.0 : 0.0, -5}, {side ? 19.0 : 1.0, -4}, {side ? 19.0 : 1.0, -6});
    }
    w.count(1);
    w.dLine({0, -5}, {20, -5});
    w.dText("%%c", {5, -4});
    if (std::string(id) == "1") w.dText("20", {8, -4});
  }
  load(w.text());
  IgsDimension two, one;
  ASSERT_EQ(read(0, two), 0);
  EXPECT_STREQ(two.text.symbol.get(), "diam");
  EXPECT_EQ(two.partCount, 5);
  ASSERT_EQ(read(1, one), 0);
  EXPECT_EQ(one.text.symbol.get(), nullptr);
}

TEST_F(Record, ARecordWithoutEndStopsAtItsEnd) {
  Writer w;
  w.record("measure", "1");
  w.head();
  w.value("2");
  w.value("3");
  w.line("2", {0, 0}, {5, 5});
  load(w.text());
  IgsDimension d;
  EXPECT_EQ(read(0, d), -1);
  IgsLine l;
  EXPECT_EQ(hse240(2, positions[1], l), 0);  // the next record is untouched
  // A file that ends inside the ids.
  Writer cut;
  cut.record("measure", "1");
  cut.head();
  cut.value("2");
  load(cut.text());
  IgsDimension e;
  EXPECT_EQ(read(0, e), -1);
}

}  // namespace

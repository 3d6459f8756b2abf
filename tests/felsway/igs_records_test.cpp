// tests/felsway/igs_records_test.cpp - parameter records, note texts, sub-entities and the attribute block.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "driver/config.h"
#include "entity/igs_attributes.h"
#include "entity/igs_params.h"

namespace {

struct FreeText {
  void operator()(char* p) const { std::free(p); }
};
using Text = std::unique_ptr<char, FreeText>;

// Every type and form that has a record class, with the class it must get.
struct TypeCase {
  int type;
  int form;
  RecordClass cls;
};
const TypeCase kTypes[] = {
    {100, 0, RecordClass::CircularArc},    {102, 0, RecordClass::CompositeCurve},
    {104, 0, RecordClass::ConicArc},       {106, 12, RecordClass::CopiousData},
    {108, 0, RecordClass::Plane},          {110, 0, RecordClass::Line},
    {112, 0, RecordClass::ParametricSpline}, {116, 0, RecordClass::Point},
    {118, 0, RecordClass::Surface},        {120, 0, RecordClass::Surface},
    {122, 0, RecordClass::Surface},        {999, 0, RecordClass::Surface},
    {124, 0, RecordClass::TransformMatrix}, {125, 0, RecordClass::Flash},
    {126, 0, RecordClass::BSplineCurve},   {202, 0, RecordClass::Dimension},
    {206, 0, RecordClass::Dimension},      {216, 0, RecordClass::Dimension},
    {218, 0, RecordClass::Dimension},      {220, 0, RecordClass::Dimension},
    {222, 0, RecordClass::Dimension},      {444, 0, RecordClass::Dimension},
    {402, 13, RecordClass::Dimension},     {210, 0, RecordClass::GeneralLabel},
    {212, 0, RecordClass::GeneralNote},    {6050, 0, RecordClass::GeneralNote},
    {6051, 0, RecordClass::GeneralNote},   {214, 0, RecordClass::Leader},
    {228, 0, RecordClass::GeneralSymbol},  {230, 0, RecordClass::SectionedArea},
    {308, 0, RecordClass::Group},          {408, 0, RecordClass::Group},
    {409, 0, RecordClass::Group},          {402, 1, RecordClass::Group},
    {402, 7, RecordClass::Group},          {402, 14, RecordClass::Group},
    {402, 15, RecordClass::Group},         {314, 0, RecordClass::ColorDefinition},
    {404, 0, RecordClass::Drawing},        {406, 0, RecordClass::Property},
    {410, 0, RecordClass::View},           {8888, 0, RecordClass::Layer},
};

TEST(RecordClasses, EveryTypeGetsItsClassAndOthersNone) {
  for (const TypeCase& c : kTypes) EXPECT_EQ(record_class_for(c.type, c.form), c.cls) << c.type << "/" << c.form;
  EXPECT_EQ(record_class_for(402, 3), RecordClass::None);
  EXPECT_EQ(record_class_for(402, 4), RecordClass::None);
  EXPECT_EQ(record_class_for(0, 0), RecordClass::None);
  EXPECT_EQ(record_class_for(196, 0), RecordClass::None);
}

// Build, duplicate and release the record of every type: the copy must own its own attribute
// texts (run under LeakSanitizer, every allocation must come back).
TEST(RecordClasses, EveryRecordBuildsCopiesAndReleases) {
  for (const TypeCase& c : kTypes) {
    OwnedRecord r;
    ASSERT_NE(record_create(r, c.type, c.form), nullptr) << c.type;
    IgsAttributes* a = record_attributes(r);
    if (c.cls == RecordClass::Drawing) {
      EXPECT_EQ(a, nullptr);
    } else {
      ASSERT_NE(a, nullptr) << c.type;
      a->layerName.set("L1");
      a->colour = 3;
    }
    OwnedRecord copy;
    ASSERT_EQ(record_duplicate(copy, r), 0) << c.type;
    OwnedRecord fresh;
    ASSERT_NE(record_create(fresh, c.type, c.form), nullptr);
    EXPECT_EQ(record_copy(fresh, r, c.type, c.form), 0) << c.type;
    if (a) {
      IgsAttributes* b = record_attributes(copy);
      ASSERT_NE(b, nullptr);
      EXPECT_NE(b->layerName.get(), a->layerName.get());
      EXPECT_STREQ(b->layerName.c_str(), "L1");
      EXPECT_EQ(b->colour, 3);
    }
    record_release_by_type(r, c.type, c.form, false);
    EXPECT_FALSE(r);
  }
}

TEST(RecordClasses, CopyRefusesAMismatchedClass) {
  OwnedRecord line, arc;
  record_create(line, 110, 0);
  record_create(arc, 100, 0);
  EXPECT_EQ(record_copy(line, arc, 100, 0), -1);
  EXPECT_EQ(record_copy(line, arc, 110, 0), -1);
  EXPECT_EQ(line.as<IgsCircularArc>(), nullptr);
}

// A borrowed record is read as its class like an owned one, survives moves as borrowed, is
// duplicated into an owned copy and is never freed by its holder (the owner frees it once;
// AddressSanitizer and LeakSanitizer check both).
TEST(RecordClasses, BorrowedRecordsAreReadAsTheirClassAndNeverFreed) {
  auto check = [](auto* tag, const char* name) {
    using T = std::remove_pointer_t<decltype(tag)>;
    OwnedRecord owner;
    T* own = owner.create<T>();
    ASSERT_NE(own, nullptr) << name;
    own->attributes.layerName.set("L7");
    {
      OwnedRecord holder;
      holder.create<IgsLayer>();  // replaced (and freed) by the borrowed record
      EXPECT_EQ(holder.borrow(own), own) << name;
      EXPECT_TRUE(holder.borrowed()) << name;
      EXPECT_FALSE(owner.borrowed()) << name;
      EXPECT_EQ(holder.as<T>(), own) << name;
      EXPECT_EQ(holder.as<IgsLayer>(), nullptr) << name;
      EXPECT_EQ(record_attributes(holder), &own->attributes) << name;
      OwnedRecord copy;
      ASSERT_EQ(record_duplicate(copy, holder), 0) << name;
      EXPECT_FALSE(copy.borrowed()) << name;
      ASSERT_NE(copy.as<T>(), nullptr) << name;
      EXPECT_NE(copy.as<T>(), own) << name;
      EXPECT_STREQ(copy.as<T>()->attributes.layerName.c_str(), "L7") << name;
      OwnedRecord moved(std::move(holder));
      EXPECT_FALSE(holder);
      EXPECT_TRUE(moved.borrowed()) << name;
      moved.reset();
      EXPECT_FALSE(moved);
      holder.borrow(own);
    }  // the holder goes out of scope still borrowing
    EXPECT_EQ(owner.as<T>(), own) << name;
    EXPECT_STREQ(own->attributes.layerName.c_str(), "L7") << name;
  };
  check(static_cast<IgsPoint*>(nullptr), "point");
  check(static_cast<IgsLine*>(nullptr), "line");
  check(static_cast<IgsCircularArc*>(nullptr), "arc");
  check(static_cast<IgsGeneralNote*>(nullptr), "note");
}

TEST(RecordClasses, UnknownTypeIsReportedAndStillFreed) {
  OwnedRecord r;
  IgsLine* line = r.create<IgsLine>();
  line->attributes.layerName.set("kept until the release");
  testing::internal::CaptureStdout();
  record_release_by_type(r, 4711, 0, false);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Unbekannter Typ (4711) beim freigeben"), std::string::npos);
  EXPECT_FALSE(r);  // freed as the class it was made as; LeakSanitizer checks the text

  OwnedRecord s;
  s.create<IgsTransformMatrix>();
  testing::internal::CaptureStdout();
  record_release_by_type(s, 124, 0, true);  // sub-entities never carry matrices
  EXPECT_NE(testing::internal::GetCapturedStdout().find("(124)"), std::string::npos);
}

TEST(ParameterRecords, ConstructionDefaults) {
  IgsView v;
  IgsGroup g;
  EXPECT_EQ(v.scale, 1.0);
  EXPECT_EQ(g.scale, 1.0);
  EXPECT_EQ(g.placement.sx, 0);
  EXPECT_EQ(g.angle, 0);
  EXPECT_EQ(g.name, nullptr);
  EXPECT_EQ(v.viewNumber, 0);
  IgsSectionedArea s;
  EXPECT_EQ(s.patternCode, 0);
  IgsGeneralSymbol sym;
  for (char c : sym.name) EXPECT_EQ(c, 0);
  IgsCircularArc arc;
  EXPECT_EQ(arc.attributes.scale, 0.0);
  EXPECT_EQ(arc.extraCount, 0);
}

TEST(ParameterRecords, CircularArcCopyKeepsTheTargetsDepths) {
  IgsCircularArc src;
  src.zDisplacement = 4;
  src.arc.centre = Vector3d(1, 2, 0);
  src.arc.depth = 9;
  src.arcTransformed.end = Vector3d(5, 5, 0);
  src.arcTransformed.depth = 8;
  IgsCircularArc dst;
  dst.arc.depth = 1;
  dst.arcTransformed.depth = 2;
  dst.copyFrom(src);
  EXPECT_EQ(dst.zDisplacement, 4);
  EXPECT_EQ(dst.arc.centre.y, 2);
  EXPECT_EQ(dst.arcTransformed.end.x, 5);
  EXPECT_EQ(dst.arc.depth, 1);
  EXPECT_EQ(dst.arcTransformed.depth, 2);
}

TEST(ParameterRecords, NoteCopyHasIndependentStrings) {
  IgsGeneralNote src;
  for (const char* t : {"one", "two", "three"}) ASSERT_EQ(src.addText(t, "Arial", Vector3d(), 2, 0, 0, 1, 0), 0);
  src.workValue = 7;
  {
    IgsGeneralNote copy;
    copy.copyFrom(src);
    ASSERT_EQ(copy.textCount, 3);
    EXPECT_EQ(copy.workValue, 0);
    for (int i = 0; i < 3; ++i) {
      EXPECT_STREQ(copy.texts[i].text.c_str(), src.texts[i].text.c_str());
      EXPECT_NE(copy.texts[i].text.get(), src.texts[i].text.get());
      EXPECT_NE(copy.texts[i].style.fontName.get(), src.texts[i].style.fontName.get());
    }
    copy.clear();
    EXPECT_EQ(copy.textCount, 0);
  }
  EXPECT_STREQ(src.texts[2].text.c_str(), "three");
  EXPECT_STREQ(src.texts[0].style.fontName.c_str(), "Arial");
}

TEST(ParameterRecords, AddTextEstimatesTheWidth) {
  IgsGeneralNote note;
  ASSERT_EQ(note.addText("il", "", Vector3d(1, 2, 0), 2.0, 0.5, 0.1, 1.0, 3), 0);
  ASSERT_EQ(note.textCount, 1);
  const NoteText& t = note.texts[0];
  EXPECT_NEAR(t.boxWidth, 1.66, 1e-12);
  EXPECT_EQ(t.length, 2);
  EXPECT_EQ(t.boxHeight, 2.0);
  EXPECT_EQ(t.charHeight, 2.0);
  EXPECT_EQ(t.rotation, 0.5);
  EXPECT_EQ(t.slant, 0.1);
  EXPECT_EQ(t.fontCode, 1);
  EXPECT_EQ(t.flags, 3);
  EXPECT_FALSE(t.style.fontName.isSet());  // an empty font name is not stored
  EXPECT_EQ(t.start.y, 2);
}

TEST(ParameterRecords, CharacterWidthClasses) {
  struct Case {
    const char* text;
    double width;
  } cases[] = {{"!.:i|", 5 * 0.33}, {"\"()1I\xB0", 6 * 0.67}, {"',;`l", 5 * 0.5}, {"0<>j\xA7", 5 * 0.84}, {"Mw", 2}};
  for (const Case& c : cases) {
    NoteText t;
    t.text.set(c.text);
    t.charHeight = 1;
    t.widthFactor = 1;
    EXPECT_NEAR(t.estimateWidth(), c.width, 1e-12) << c.text;
  }
}

TEST(ParameterRecords, PlainTextRemovesFormattingCodes) {
  NoteText t;
  t.formatted = 1;
  t.text.set("\\A1;ab\\P{\\fArial|b0;x}");
  Text plain(t.plainText());
  EXPECT_STREQ(plain.get(), "abx");
  EXPECT_STREQ(t.style.fontName.c_str(), "Arial");

  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a\\H2.5;b", "ab"},           // height code up to ';'
      {"\\S1^2;", "12"},             // stacked fraction
      {"\\U+00B0x", "x"},            // a Unicode code: all seven characters go
      {"say \"hi\"", "say \\\"hi\\\""},  // quotes escaped
      {"\xB1" "0.1", "\xF1" "0.1"},  // a raw 0xB1 is the plus-minus code
      {"\\Fromans.shx;t", "t"},
      {"end\\", "end"},              // a trailing backslash cannot read past the text
  };
  for (const Case& c : cases) {
    NoteText n;
    n.formatted = 1;
    n.text.set(c.in);
    Text p(n.plainText());
    EXPECT_STREQ(p.get(), c.out) << c.in;
  }
  NoteText raw;
  raw.text.set("{\\P}");
  Text copy(raw.plainText());
  EXPECT_STREQ(copy.get(), "{\\P}");
}

TEST(ParameterRecords, NoteTextEmptinessAndBlank) {
  NoteText t;
  EXPECT_EQ(t.emptiness(), 1);
  t.length = 1;
  t.text.set("");
  EXPECT_EQ(t.emptiness(), 2);
  t.text.set("  ");
  EXPECT_EQ(t.emptiness(), 0);
  EXPECT_EQ(t.isBlank(), 1);
  t.text.set(" x");
  EXPECT_EQ(t.isBlank(), 0);
}

TEST(ParameterRecords, CopiousDataGrowsItsValuesOnDemand) {
  ALLG_SYST_EPSL = 0.0001;
  IgsCopiousData d;
  ASSERT_EQ(d.addPoint(Vector3d(0, 0, 0), 0), 0);
  ASSERT_EQ(d.addPoint(Vector3d(1, 0, 0), 0), 0);
  EXPECT_FALSE(d.vertexValues);
  EXPECT_EQ(d.capacity, 2);
  ASSERT_EQ(d.addPoint(Vector3d(2, 0, 0), 0.5), 0);
  ASSERT_TRUE(d.vertexValues);
  EXPECT_EQ(d.count, 3);
  EXPECT_EQ(d.capacity, 4);
  EXPECT_EQ(d.vertexValues[0], 0);
  EXPECT_EQ(d.vertexValues[1], 0);
  EXPECT_EQ(d.vertexValues[2], 0.5);
  for (int i = 0; i < 20; ++i) d.addPoint(Vector3d(i, 1, 0), i % 2 ? 0.25 : 0);
  EXPECT_EQ(d.count, 23);
  EXPECT_EQ(d.points[22].x, 19);
  EXPECT_EQ(d.vertexValues[22], 0.25);
  EXPECT_EQ(d.vertexValues[21], 0);

  // A copy can keep growing: its arrays are exactly count long.
  IgsCopiousData c;
  c.copyFrom(d);
  EXPECT_EQ(c.capacity, c.count);
  ASSERT_EQ(c.addPoint(Vector3d(9, 9, 9), 0), 0);
  EXPECT_EQ(c.count, 24);
  EXPECT_EQ(c.vertexValues[2], 0.5);
}

TEST(ParameterRecords, ArrayRecordsCopyDeeply) {
  IgsParametricSpline s;
  ASSERT_EQ(s.allocate(2), 0);
  s.breakpoints[2] = 7;
  s.zCoefficients[7] = 3;
  s.terminal[11] = 4;
  IgsParametricSpline sc;
  sc.copyFrom(s);
  EXPECT_EQ(sc.breakpoints[2], 7);
  EXPECT_EQ(sc.zCoefficients[7], 3);
  EXPECT_EQ(sc.terminal[11], 4);
  EXPECT_NE(sc.breakpoints.get(), s.breakpoints.get());

  IgsBSplineCurve b;
  ASSERT_EQ(b.allocate(3, 2), 0);
  b.knots[6] = 1;
  b.weights[3] = 0.5;
  b.controlPoints[3] = Vector3d(1, 2, 3);
  b.planar = 1, b.closed = 2, b.polynomial = 3, b.periodic = 4;
  b.value = 9;
  b.startParameter = 0.25;
  b.endParameter = 0.75;
  b.normal = Vector3d(0, 0, 1);
  b.attributes.colour = 5;
  IgsBSplineCurve bc;
  bc.copyFrom(b);
  EXPECT_EQ(bc.k, 3);
  EXPECT_EQ(bc.m, 2);
  EXPECT_EQ(bc.knots[6], 1);
  EXPECT_EQ(bc.weights[3], 0.5);
  EXPECT_EQ(bc.controlPoints[3].z, 3);
  EXPECT_NE(bc.knots.get(), b.knots.get());
  EXPECT_EQ(bc.planar + 10 * bc.closed + 100 * bc.polynomial + 1000 * bc.periodic, 4321);
  EXPECT_EQ(bc.startParameter, 0.25);
  EXPECT_EQ(bc.endParameter, 0.75);
  EXPECT_EQ(bc.normal.z, 1);
  EXPECT_EQ(bc.attributes.colour, 5);
  EXPECT_EQ(bc.value, 0);  // the further int stays with the source
  EXPECT_EQ(b.allocate(-1, 2), -1);

  IgsLeader l;
  l.segmentCount = 2;
  l.segmentPoints.reset(new Vector3d[2]);
  l.segmentPoints[1] = Vector3d(8, 0, 0);
  IgsLeader lc;
  lc.copyFrom(l);
  EXPECT_EQ(lc.segmentPoints[1].x, 8);

  IgsSectionedArea a;
  a.patternName.set("ANSI31");
  a.word = 5;
  IgsSectionedArea ac;
  ac.patternName.set("old");  // replaced, not leaked
  ac.copyFrom(a);
  EXPECT_STREQ(ac.patternName.c_str(), "ANSI31");
  EXPECT_EQ(ac.word, 5);
}

TEST(ParameterRecords, GroupNamesAreFreedOnceWhenShared) {
  IgsGroup g;
  g.setNames("BLOCK_A", nullptr);
  EXPECT_EQ(g.shortName, g.name);
  g.blockAttributes.addDefinition("TAG", "Prompt", "x", Vector3d(), 2, 0, 0, 1, 0, 1);
  IgsGroup c;
  c.copyFrom(g);
  EXPECT_STREQ(c.name, "BLOCK_A");
  EXPECT_NE(c.name, g.name);
  EXPECT_EQ(c.blockAttributes.count, 1);
  IgsGroup moved(std::move(g));
  EXPECT_EQ(g.name, nullptr);
  EXPECT_STREQ(moved.shortName, "BLOCK_A");
  moved.setNames("FULL", "BASE");
  EXPECT_STREQ(moved.shortName, "BASE");
}

TEST(ParameterRecords, ViewCopyTakesItsMatrixAndCorners) {
  IgsView v;
  v.viewNumber = 3;
  v.name.set("FRONT");
  v.scale = 2;
  v.clipMin.reset(new Vector3d(1, 1, 0));
  v.viewMatrix.reset(new IgsTransformMatrix());
  v.viewMatrix->matrix.R11 = 5;
  IgsView c;
  c.copyFrom(v);
  EXPECT_EQ(c.viewNumber, 3);
  EXPECT_STREQ(c.name.c_str(), "FRONT");
  EXPECT_EQ(c.scale, 2);
  ASSERT_TRUE(c.clipMin);
  EXPECT_FALSE(c.clipMax);
  ASSERT_TRUE(c.viewMatrix);
  EXPECT_NE(c.viewMatrix.get(), v.viewMatrix.get());
  EXPECT_EQ(c.viewMatrix->matrix.R11, 5);
}

TEST(ParameterRecords, DimensionCopyDuplicatesKindDataTextsAndParts) {
  IgsDimension d;
  d.kind = 216;
  auto* lin = static_cast<LinearDimensionData*>(d.createKindData(216));
  ASSERT_NE(lin, nullptr);
  lin->secondPoint = Vector3d(10, 0, 0);
  d.text.setValueText("25", 3.5);
  d.arrows.append("_CLOSED", 1, 2);
  d.partCount = 1;
  d.parts.reset(new IgsSubEntity[1]);
  d.parts[0].type = 110;
  d.parts[0].parameters.create<IgsLine>()->line.end = Vector3d(4, 0, 0);
  d.word = 9;
  IgsDimension c;
  c.copyFrom(d);
  ASSERT_NE(c.kindData.as<LinearDimensionData>(), nullptr);
  EXPECT_NE(c.kindData.as<LinearDimensionData>(), lin);
  EXPECT_EQ(c.kindData.as<LinearDimensionData>()->secondPoint.x, 10);
  EXPECT_STREQ(c.text.valueText.c_str(), "25");
  EXPECT_EQ(c.arrows.count, 1);
  ASSERT_EQ(c.partCount, 1);
  ASSERT_NE(c.parts[0].parameters.as<IgsLine>(), nullptr);
  EXPECT_EQ(c.parts[0].parameters.as<IgsLine>()->line.end.x, 4);
  EXPECT_EQ(c.word, 9);
  EXPECT_EQ(d.createKindData(999), nullptr);
  EXPECT_FALSE(d.kindData);
}

TEST(ParameterRecords, ColourDefinitionAssignmentSharesTheName) {
  IgsColorDefinition src;
  src.name = static_cast<char*>(std::malloc(5));
  std::strcpy(src.name, "ROT_");
  src.red = 100;
  src.attributes.layerName.set("deep");
  {
    IgsColorDefinition local;
    local = src;
    EXPECT_EQ(local.name, src.name);
    EXPECT_EQ(local.red, 100);
    EXPECT_NE(local.attributes.layerName.get(), src.attributes.layerName.get());
    local.name = nullptr;  // what the colour-definition conversion does before the local goes
  }
  EXPECT_STREQ(src.name, "ROT_");
  IgsColorDefinition deep;
  deep.copyFrom(src);
  EXPECT_NE(deep.name, src.name);
}

TEST(ParameterRecords, FlashAndMatrixWholeRecordAssignment) {
  IgsFlash f;
  f.reference = Vector3d(1, 2, 3);
  f.rotation = 0.5;
  f.attributes.auxText.set("a");
  IgsFlash g;
  g = f;
  EXPECT_EQ(g.reference.z, 3);
  EXPECT_EQ(g.rotation, 0.5);
  EXPECT_NE(g.attributes.auxText.get(), f.attributes.auxText.get());
  IgsTransformMatrix m;
  m.matrix.identity = 1;
  m.value = 4;
  IgsTransformMatrix n;
  n = m;
  EXPECT_EQ(n.matrix.identity, 1);
  EXPECT_EQ(n.value, 4);
}

TEST(SubEntities, CopyAllocatesNothingTheTargetLacks) {
  IgsSubEntity src;
  src.index = 3;
  src.type = 110;
  src.matrix.reset(new IgsTransformMatrix());
  src.matrix->matrix.T1 = 9;
  src.parameters.create<IgsLine>()->line.end = Vector3d(2, 0, 0);
  src.outputCount = 2;
  src.outputIds.reset(new int[2]{11, 12});

  IgsSubEntity bare;
  bare.copyFrom(src);
  EXPECT_EQ(bare.index, 3);
  EXPECT_FALSE(bare.matrix);
  EXPECT_FALSE(bare.parameters);
  ASSERT_EQ(bare.outputCount, 2);
  EXPECT_EQ(bare.outputIds[1], 12);
  EXPECT_NE(bare.outputIds.get(), src.outputIds.get());

  IgsSubEntity held;
  held.matrix.reset(new IgsTransformMatrix());
  held.parameters.create<IgsLine>();
  held.copyFrom(src);
  EXPECT_EQ(held.matrix->matrix.T1, 9);
  EXPECT_EQ(held.parameters.as<IgsLine>()->line.end.x, 2);

  IgsSubEntity deep;
  deep.duplicateFrom(src);
  ASSERT_TRUE(deep.matrix);
  ASSERT_NE(deep.parameters.as<IgsLine>(), nullptr);
  deep.release();
  EXPECT_EQ(deep.type, 0);
  EXPECT_FALSE(deep.parameters);
}

TEST(SubEntities, GrowArrayMovesOwnership) {
  IgsSubEntity* a = new IgsSubEntity[2];
  a[1].parameters.create<IgsPoint>()->point = Vector3d(5, 0, 0);
  IgsSubEntity* b = IgsSubEntity::growArray(a, 2, 5);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(b[1].parameters.as<IgsPoint>(), nullptr);
  EXPECT_EQ(b[1].parameters.as<IgsPoint>()->point.x, 5);
  EXPECT_FALSE(b[4].parameters);
  delete[] b;
}

TEST(Attributes, ResetCopyAndWorkValue) {
  IgsAttributes a;
  EXPECT_EQ(a.scale, 0.0);
  a.reset();
  EXPECT_EQ(a.scale, 1.0);
  a.workValue = 5;
  a.level = 12;
  a.layerName.set("BOLTS");
  IgsStatus st;
  st.set(1, 2, 3, 1);
  a.status = st;
  IgsAttributes b;
  b.auxText.set("old text, freed by the copy");
  b.copyFrom(&a);
  EXPECT_EQ(b.workValue, 0);
  EXPECT_EQ(b.level, 12);
  EXPECT_EQ(b.scale, 1.0);
  EXPECT_EQ(b.status.entityUse, 3);
  EXPECT_STREQ(b.layerName.c_str(), "BOLTS");
  EXPECT_FALSE(b.auxText.isSet());  // a copy of a block without that text holds none, not ""
  b.copyFrom(nullptr);
  EXPECT_EQ(b.level, 12);
  b = b;  // self-assignment keeps the block
  EXPECT_STREQ(b.layerName.c_str(), "BOLTS");
  IgsStatus s2;
  s2.set(0, 1, 0, 2);
  b.resetWithStatus(s2);
  EXPECT_FALSE(b.layerName.isSet());
  EXPECT_EQ(b.status.hierarchy, 2);
  EXPECT_EQ(b.scale, 1.0);
}

TEST(Attributes, SubfigureNamesSharedOrNotAreFreedOnce) {
  SubfigureName* table = new SubfigureName[3];
  table[0].igesName = static_cast<char*>(std::malloc(4));
  std::strcpy(table[0].igesName, "SUB");
  table[0].extractedName = table[0].igesName;
  table[2].igesName = static_cast<char*>(std::calloc(1, 2));
  table[2].extractedName = static_cast<char*>(std::calloc(1, 2));
  table[2].useCount = 4;
  SubfigureName* grown = SubfigureName::growArray(table, 3, 8);
  ASSERT_NE(grown, nullptr);
  EXPECT_STREQ(grown[0].extractedName, "SUB");
  EXPECT_EQ(grown[2].useCount, 4);
  for (int i = 3; i < 8; ++i) EXPECT_EQ(grown[i].igesName, nullptr);
  grown[0].release();
  EXPECT_EQ(grown[0].igesName, nullptr);
  delete[] grown;
}

TEST(Attributes, GlobalParametersReset) {
  GlobalParameters g;
  g.modelScale = 4;
  g.unitFlag = 2;
  std::strcpy(g.author, "me");
  g.attributes.addDefinition("A", nullptr, nullptr, Vector3d(), 1, 0, 0, 1, 0, 0);
  g.buffer1.set("x");
  g.reset();
  EXPECT_EQ(g.modelScale, 1.0);
  EXPECT_EQ(g.unitFlag, 0);
  EXPECT_EQ(g.author[0], 0);
  EXPECT_EQ(g.attributes.count, 0);
  EXPECT_EQ(g.attributes.first, nullptr);
  EXPECT_FALSE(g.buffer1.isSet());
}

}  // namespace

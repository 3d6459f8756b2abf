// tests/felsway/igs_dimension_text_test.cpp - text styles, dimension texts from three sources, arrows, attribute definitions.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "driver/config.h"
#include "entity/igs_attdef.h"
#include "entity/igs_dimension_text.h"
#include "entity/igs_dxf_tables.h"
#include "entity/igs_params.h"
#include "entity/ldv_services.h"

namespace {

std::string take(char* text) {
  std::string s = text ? text : "(null)";
  std::free(text);
  return s;
}

class DimText : public ::testing::Test {
protected:
  void SetUp() override {
    ALLG_SYST_EPSL = 0.0001;
    saved_ = entityModelServices;
    entityModelServices = EntityModelServices();
  }
  void TearDown() override { entityModelServices = saved_; }

  static IgsGeneralNote note(std::initializer_list<const char*> texts, double height = 2.5) {
    IgsGeneralNote n;
    for (const char* t : texts) n.addText(t, nullptr, Vector3d(1, 2, 0), height, 0, 0, 1, 0);
    return n;
  }
  static NoteText text(const char* s, double height) {
    NoteText t;
    t.text.set(s);
    t.length = static_cast<int>(std::strlen(s));
    t.boxHeight = height;
    t.boxWidth = 4;
    return t;
  }

  EntityModelServices saved_;
};

TEST_F(DimText, TextStyleFontRules) {
  TextStyle s;
  s.set("STD", "romans.shx", 3, 2.5, 0.8, 0.1);
  EXPECT_STREQ(s.fontName.c_str(), "romans");
  EXPECT_STREQ(s.fontFile.c_str(), "romans.shx");
  EXPECT_EQ(s.fontKind, 20);
  EXPECT_EQ(s.styleNumber, 3);
  s.set(nullptr, "romans.ttf", 0, 0, 0, 0);
  EXPECT_STREQ(s.fontName.c_str(), "romans.ttf");
  EXPECT_FALSE(s.fontFile.isSet());
  EXPECT_FALSE(s.styleName.isSet());
  EXPECT_EQ(s.fontKind, 0);
  s.set(nullptr, "ROMANS.SHX", 0, 0, 0, 0);
  EXPECT_STREQ(s.fontName.c_str(), "ROMANS");
  s.set(nullptr, "shx", 0, 0, 0, 0);  // shorter than the extension
  EXPECT_STREQ(s.fontName.c_str(), "shx");
  s.setNames(nullptr, "f.shx", nullptr);
  EXPECT_STREQ(s.fontName.c_str(), "shx");
  EXPECT_STREQ(s.fontFile.c_str(), "f.shx");
  TextStyle c;
  c.copyFrom(s);
  EXPECT_NE(c.fontFile.get(), s.fontFile.get());
  EXPECT_STREQ(c.fontFile.c_str(), "f.shx");
  char* name = c.fontNameCopy();
  EXPECT_STREQ(name, "shx");
  std::free(name);
}

TEST_F(DimText, Setters) {
  DimensionText t;
  t.setValueText("<>", 3);
  EXPECT_TRUE(t.valueText.isSet());
  EXPECT_STREQ(t.valueText.c_str(), "");
  t.appendPrefix("M");
  t.appendPrefix("M");
  EXPECT_STREQ(t.prefix.c_str(), "M");
  t.appendPrefix("10");
  EXPECT_STREQ(t.prefix.c_str(), "M10");
  t.appendPrefix(nullptr);
  t.appendPrefix("");
  EXPECT_STREQ(t.prefix.c_str(), "M10");
  t.appendSuffix("mm", 1);
  EXPECT_STREQ(t.suffix.c_str(), " mm");
  t.appendSuffix("x", 0);
  EXPECT_STREQ(t.suffix.c_str(), " mmx");
  t.setUpperDeviation("", 1);  // empty deviations are ignored
  EXPECT_FALSE(t.upperDeviation.isSet());
  EXPECT_EQ(t.extraTextCount, 0);
}

TEST_F(DimText, SymmetricToleranceMovesFitAndDeviations) {
  DimensionText t;
  t.setFitCode("H7", 2);
  t.setDeviations("+0.1", "-0.1", 1.5);
  t.setSymmetricTolerance("0.05", 2);
  EXPECT_STREQ(t.prefix.c_str(), "H7");          // the fit code became the prefix
  EXPECT_FALSE(t.fitCode.isSet());
  EXPECT_FALSE(t.upperDeviation.isSet());        // dropped: a prefix exists now
  EXPECT_STREQ(t.suffix.c_str(), "-0.1");        // the lower deviation moves into the suffix
  EXPECT_STREQ(t.symmetricTolerance.c_str(), "0.05");
  EXPECT_EQ(t.extraTextCount, 4);
}

TEST_F(DimText, FromDrawingTextsSortsDeviations) {
  struct Case {
    const char* upper;
    const char* lower;
    const char* wantUpper;
    const char* wantLower;
  } cases[] = {
      {"+0.1", "-0.05", "+0.1", "-0.05"},
      {"+1.0", "0.2", "+1", "+0.2"},     // an unsigned deviation does not replace the value
      {"+0.1", "0", "+0.1", "0"},
      {"0,00001", "-0,3", "0", "-0.3"},  // below eps gives "0"; ',' counts as '.'
      {"-0.3", "-0.1", "-0.1", "-0.3"},  // arriving smallest first, still upper above lower
  };
  for (const Case& c : cases) {
    NoteText texts[3] = {text("25.00", 3.5), text(c.upper, 2.5), text(c.lower, 2.5)};
    DimensionText d;
    EXPECT_EQ(d.fromDrawingTexts(texts, 3, 25.0), 0) << c.upper;
    EXPECT_STREQ(d.valueText.c_str(), "25.00");
    EXPECT_EQ(d.decimals, 2);
    EXPECT_EQ(d.measuredValue, 25.0);
    EXPECT_STREQ(d.upperDeviation.c_str(), c.wantUpper) << c.upper;
    EXPECT_STREQ(d.lowerDeviation.c_str(), c.wantLower) << c.lower;
    EXPECT_EQ(d.deviationHeight, 2.5);
  }
}

TEST_F(DimText, FromDrawingTextsWordsSymbolsAndFailures) {
  DimensionText none;
  EXPECT_EQ(none.fromDrawingTexts(nullptr, 0, 1), -1);

  NoteText fit[2] = {text("\x9B" "40", 3.5), text("H7", 3.5)};
  DimensionText d;
  EXPECT_EQ(d.fromDrawingTexts(fit, 2, 40), 0);
  EXPECT_STREQ(d.symbol.c_str(), "diam");
  EXPECT_STREQ(d.valueText.c_str(), " 40");
  EXPECT_STREQ(d.fitCode.c_str(), "H7");

  NoteText two[3] = {text("60", 3.5), text("H7", 3.5), text("k6", 3.5)};
  DimensionText w;
  EXPECT_EQ(w.fromDrawingTexts(two, 3, 60), 0);
  EXPECT_STREQ(w.upperDeviation.c_str(), "H7");  // two words: fit text and word become the deviations
  EXPECT_STREQ(w.lowerDeviation.c_str(), "k6");
  EXPECT_STREQ(w.fitCode.c_str(), "");

  NoteText plus[2] = {text("12", 3.5), text("%%p0.1", 3.5)};
  DimensionText p;
  EXPECT_EQ(p.fromDrawingTexts(plus, 2, 12), 0);
  EXPECT_STREQ(p.symmetricTolerance.c_str(), "0.1");

  NoteText alone[1] = {text("17", 3)};
  DimensionText a;
  EXPECT_EQ(a.fromDrawingTexts(alone, 1, 17), -1);  // nothing besides the value
  EXPECT_STREQ(a.valueText.c_str(), "17");
}

TEST_F(DimText, FromNoteCodes) {
  IgsGeneralNote dia = note({"\\U+2205<>"});
  dia.attributes.colour = 4;
  DimensionText d;
  EXPECT_EQ(d.fromNote(&dia, 1), 2);
  EXPECT_STREQ(d.prefix.c_str(), "%%c");
  EXPECT_STREQ(d.valueText.c_str(), "");  // the measured value
  EXPECT_EQ(d.colour, 4);

  IgsGeneralNote fit = note({"\\A1;<> H7"});
  DimensionText f;
  f.fromNote(&fit, 1);
  EXPECT_EQ(f.alignment, 1);
  EXPECT_STREQ(f.fitCode.c_str(), "H7");
  EXPECT_STREQ(f.valueText.c_str(), "");

  IgsGeneralNote tol = note({"<> %%p0.05mm"});
  DimensionText t;
  t.fromNote(&tol, 1);
  EXPECT_STREQ(t.symmetricTolerance.c_str(), "0.05");
  EXPECT_STREQ(t.suffix.c_str(), "mm");

  IgsGeneralNote stack = note({"\\fArial|b0;12\\S+0.1^-0.2;"}, 2);
  DimensionText s;
  s.fromNote(&stack, 1);
  EXPECT_STREQ(s.style.fontName.c_str(), "Arial");
  EXPECT_STREQ(s.upperDeviation.c_str(), "+0.1");
  EXPECT_STREQ(s.lowerDeviation.c_str(), "-0.2");
  EXPECT_STREQ(s.valueText.c_str(), "12");
  EXPECT_EQ(s.deviationHeight, 2);

  IgsGeneralNote words = note({"Tiefe 12,5"});
  DimensionText w;
  EXPECT_EQ(w.fromNote(&words, 0), 4);  // the number at the end of the prefix becomes the value
  EXPECT_STREQ(w.prefix.c_str(), "Tiefe ");
  EXPECT_STREQ(w.valueText.c_str(), "12,5");
  EXPECT_EQ(w.decimals, 1);

  IgsGeneralNote plain = note({"M8x1"});
  DimensionText m;
  m.fromNote(&plain, 0);
  EXPECT_EQ(m.decimals, -1);
  EXPECT_FALSE(m.valueText.isSet());

  DimensionText n;
  EXPECT_EQ(n.fromNote(nullptr, 1), -1);
}

TEST_F(DimText, FromNoteSurvivesLongAndBrokenCodes) {
  std::string big(5000, '7');
  IgsGeneralNote longNote = note({big.c_str(), "\\", "\\S", "\\U+00", "\\f", "\\C1"});
  DimensionText d;
  d.fromNote(&longNote, 1);  // no fixed buffer to overrun, no read past a truncated code
  EXPECT_STREQ(d.valueText.c_str(), big.c_str());
}

TEST_F(DimText, FromDimensionTolerancesOfTheStyle) {
  struct Case {
    double tp, tm;
    const char* sym;
    const char* up;
    const char* low;
  } cases[] = {
      {0.1, 0.1, "@+-0.100000", "", ""},
      {0.2, 0.1, "", "@+0.200000", "@-0.100000"},
      {0, 0, "", "", ""},
  };
  for (const Case& c : cases) {
    IgsDimension dim;
    dim.ownText.set("30");
    DxfDimStyleEntry style;
    style.dimtol = 1;
    style.dimtp = c.tp;
    style.dimtm = c.tm;
    style.dimtxt = 2;
    style.dimscale = 2;
    DimensionText t;
    EXPECT_EQ(t.fromDimension(dim, style), 0);
    EXPECT_STREQ(t.valueText.c_str(), "30");
    EXPECT_STREQ(t.symmetricTolerance.c_str(), c.sym);
    EXPECT_STREQ(t.upperDeviation.c_str(), c.up);
    EXPECT_STREQ(t.lowerDeviation.c_str(), c.low);
    if (*c.sym) {
      EXPECT_NEAR(t.symmetricHeight, 3.6, 1e-12);  // 0.9 * DIMTXT * DIMSCALE
    }
  }
}

IgsGeneralNote* noteWithOneString(const IgsDimension&) {
  IgsGeneralNote* n = new IgsGeneralNote();
  n->addText("4", nullptr, Vector3d(), 3, 0, 0, 1, 0);
  return n;
}

TEST_F(DimText, FromDimensionOverrideReplacesTheFirstString) {
  entityModelServices.ses506 = noteWithOneString;
  IgsDimension dim;
  dim.ownText.set("R45");  // longer and not beginning with "4"
  DxfDimStyleEntry style;
  DimensionText t;
  t.fromDimension(dim, style);
  EXPECT_STREQ(t.prefix.c_str(), "R");
  EXPECT_STREQ(t.valueText.c_str(), "45");
  IgsDimension same;
  same.ownText.set("45");  // begins with the note's text: the note stays
  DimensionText u;
  u.fromDimension(same, style);
  EXPECT_STREQ(u.valueText.c_str(), "4");
}

TEST_F(DimText, ScriptGroups) {
  DimensionText t;
  t.setValueText("25", 3.5);
  t.appendPrefix("M");
  t.setStyleFont("romans");
  t.setColour(3);
  t.textPosition = Vector3d(7, 8, 0);
  Vector3d p(1, 2, 0);
  EXPECT_EQ(take(t.valueTextScript(2, &p)), "{\"25\",\"M\",\"\",{\"romans\",7,0.0,0,1},{1,2,0},{3}}");
  t.textAngle = 3.14159265 / 2;
  t.valueHeight = 0;
  EXPECT_EQ(take(t.valueTextScript(1, nullptr)), "{\"25\",\"M\",\"\",{\"romans\",3.5,90,0,1},{7,8,0},{3}}");
  t.setFitCode("H7", 2);
  t.setDeviations("+0.1", "-0.2", 1);
  EXPECT_EQ(take(t.toleranceScript()), "{\"H7\",\"\",\"+0.1\",\"-0.2\"}");
}

TEST_F(DimText, CopyIsDeepAndSkipsTheWorkFields) {
  DimensionText t;
  t.setValueText("10", 3);
  t.setSymbol("diam");
  t.style.fontName.set("isocp");
  t.textAngle = 1;
  t.scratch = "work";
  DimensionText c;
  c.copyFrom(t);
  EXPECT_STREQ(c.valueText.c_str(), "10");
  EXPECT_NE(c.valueText.get(), t.valueText.get());
  EXPECT_STREQ(c.style.fontName.c_str(), "isocp");
  EXPECT_EQ(c.textAngle, 0);
  EXPECT_TRUE(c.scratch.empty());
  c.release();
  EXPECT_FALSE(c.valueText.isSet());
  EXPECT_FALSE(c.style.fontName.isSet());
}

TEST_F(DimText, ArrowList) {
  ArrowList a;
  EXPECT_EQ(take(a.toScriptText()), "{0}");
  a.arrowSize = 2.5;
  a.defaultCode = 5;
  a.append("_CLOSED", 1, 3);
  a.append(nullptr, 0, 0);
  EXPECT_EQ(a.cursor, 1);
  EXPECT_EQ(take(a.toScriptText()), "{2,{\"empty\",2.500000,{3}}{\"\",2.500000,{5}}}");
  a.setCode(2, 7);
  EXPECT_EQ(a.codes[0], 3);
  EXPECT_EQ(a.codes[1], 7);
  a.setCode(3, 9);  // a list shorter than n gets an entry
  EXPECT_EQ(a.count, 3);
  EXPECT_EQ(a.codes[2], 9);
  ArrowList c;
  c.copyFrom(a);
  EXPECT_EQ(c.count, 3);
  EXPECT_STREQ(c.names[0].c_str(), "_CLOSED");
  EXPECT_NE(c.names[0].get(), a.names[0].get());
  EXPECT_EQ(a.ensureBuffer(1000), 0);
  EXPECT_GE(a.bufferSize, 1000);
  EXPECT_STREQ(arrow_script_name("DATUMBLANK"), "triemty");
  EXPECT_STREQ(arrow_script_name("_INTEGRAL"), "integral");
  EXPECT_STREQ(arrow_script_name("__NONE"), "");
}

TEST(AttributeDefinitions, UniqueTagsAndNumbers) {
  AttributeDefinitionList list;
  testing::internal::CaptureStdout();
  for (int i = 0; i < 3; ++i) {
    char* tag = list.uniqueTag("A");
    list.addDefinition(tag, "Prompt", "default", Vector3d(), 2.5, 0, 0, 1, 0, 1);
    std::free(tag);
  }
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(list.count, 3);
  EXPECT_STREQ(list.first->tag, "A");
  EXPECT_STREQ(list.first->next->tag, "A2");
  EXPECT_STREQ(list.first->next->next->tag, "A3");
  EXPECT_NE(out.find("name changed to A2 !"), std::string::npos);
  EXPECT_NE(out.find("name changed to A3 !"), std::string::npos);
  EXPECT_EQ(list.lookup("A2")->number, 2);
  EXPECT_EQ(list.lookup("B"), nullptr);

  list.count = 99;  // the numbering follows the chain, not the count
  EXPECT_EQ(list.append()->number, 4);
}

TEST(AttributeDefinitions, AttributeValuesLoseTrailingBlanks) {
  AttributeDefinitionList list;
  TextStyle style;
  style.fontName.set("romans");
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"ab  ", "ab"}, {" ", " "}, {"   ", " "}, {"a b", "a b"}};
  for (const Case& c : cases) EXPECT_EQ(list.addAttribute("T", c.in, style, Vector3d(), 1, 0, 0, 1, 0, 1), 0);
  int i = 0;
  for (AttributeDefinition* e = list.first; e; e = e->next, ++i) {
    EXPECT_STREQ(e->value, cases[i].out);
    EXPECT_STREQ(e->style.fontName.c_str(), "romans");
    EXPECT_EQ(e->kind, 1);
  }
  EXPECT_EQ(list.count, 4);
}

TEST(AttributeDefinitions, CopySkipsSlantStyleAndVisibility) {
  AttributeDefinitionList src;
  TextStyle style;
  style.fontName.set("x");
  src.addAttribute("T", "v", style, Vector3d(1, 2, 3), 2, 0.5, 0.3, 0.8, 4, 1);
  src.addDefinition("D", "P", "d", Vector3d(), 3, 0, 0, 1, 0, 0);
  AttributeDefinitionList copy;
  copy.copyFrom(src);
  ASSERT_EQ(copy.count, 2);
  const AttributeDefinition* e = copy.first;
  EXPECT_STREQ(e->tag, "T");
  EXPECT_NE(e->tag, src.first->tag);
  EXPECT_STREQ(e->value, "v");
  EXPECT_EQ(e->slant, 0);
  EXPECT_FALSE(e->style.fontName.isSet());
  EXPECT_EQ(e->visible, 0);
  EXPECT_EQ(e->rotation, 0.5);
  EXPECT_EQ(e->widthFactor, 0.8);
  EXPECT_EQ(e->alignment, 4);
  EXPECT_EQ(e->position.z, 3);
  EXPECT_STREQ(e->next->defaultValue, "d");
  EXPECT_EQ(e->next->next, nullptr);

  AttributeDefinitionPlacement placement;
  placement.height = 9;
  placement.visible = 1;
  copy.first->setPlacement(placement);
  EXPECT_EQ(copy.first->height, 9);
  EXPECT_STREQ(copy.first->tag, "T");  // nothing else changes
  copy.release();
  EXPECT_EQ(copy.first, nullptr);
}

TEST(AttributeDefinitions, BorrowedValuesAreNotFreed) {
  static char borrowed[] = "not owned";
  AttributeDefinition* e = new AttributeDefinition();
  e->kind = 2;
  e->value = borrowed;
  e->destroy(1);  // must not free the borrowed text
  SUCCEED();
}

}  // namespace

// tests/felsway/fon_fonts_test.cpp - font tables: encoding into runs, decoding of foreign escapes, script escapes.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver/fon_fonts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "driver/config.h"
#include "felsway_testing.h"

using namespace felsway_testing;

namespace {

class Fonts : public ::testing::Test {
protected:
  TempDir dir;
  void SetUp() override {
    resetGlobals();
    fon_reset();
    translatorSession.assignmentDirectory = dir.path();
    modeFlags.word = ModeFlags::OUT;
    settings.messageLevel = -1;
  }
  void TearDown() override {
    fon_reset();
    resetGlobals();
  }
  // font1.cfg maps the printable ASCII letters to themselves, except those left out.
  void font1(const std::string& leaveOut) {
    std::string t = "/ font 1\n";
    for (int c = 32; c < 127; ++c)
      if (leaveOut.find(static_cast<char>(c)) == std::string::npos) t += std::to_string(c) + "," + std::to_string(c) + "\n";
    writeFile(dir / "font1.cfg", t);
  }
};

TEST_F(Fonts, EncodeWithFontOne) {
  font1("");
  unsigned char c = 'A';
  int f = 1;
  fon_encode_char("str", c, f);
  EXPECT_EQ(c, 65);
  EXPECT_EQ(f, 1);
}

TEST_F(Fonts, CharacterOfAnotherFontSplitsTheRun) {
  font1("A");
  writeFile(dir / "charset.cfg", "65,1002\n120,1\n121,1\n");
  writeFile(dir / "font1002.cfg", "90,65\n");  // output code 90 stands for 'A'
  std::vector<FontRun> runs;
  ASSERT_EQ(fon100("str", "xAy", runs), 3);
  EXPECT_EQ(runs[0].text, "x");
  EXPECT_EQ(runs[0].font, 1);
  EXPECT_EQ(runs[1].text, "Z");
  EXPECT_EQ(runs[1].font, 1002);
  EXPECT_EQ(runs[2].text, "y");
  EXPECT_EQ(runs[2].font, 1);
}

TEST_F(Fonts, LongTextGivesRunsOf509) {
  font1("");
  std::vector<FontRun> runs;
  ASSERT_EQ(fon100("str", std::string(1200, 'q').c_str(), runs), 3);
  EXPECT_EQ(runs[0].text.size(), 509u);
  EXPECT_EQ(runs[1].text.size(), 509u);
  EXPECT_EQ(runs[2].text.size(), 182u);
  ASSERT_EQ(fon100("str", "ab\r", runs), 1);
  EXPECT_EQ(runs[0].text, "ab");  // a trailing carriage return is dropped
}

TEST_F(Fonts, MissingTables) {
  // Font 1 missing: printable ASCII stays, others become blanks, nothing is reported.
  unsigned char c = 'k';
  int f = 1;
  fon_encode_char("str", c, f);
  EXPECT_EQ(c, 'k');
  c = 0xE9;
  fon_encode_char("str", c, f);
  EXPECT_EQ(c, ' ');
  EXPECT_EQ(messageWarnings, 1);  // the missing charset.cfg is a warning
  // A text block keeps an umlaut of font 1, in an own DXF run too.
  modeFlags.word = 0x400E;
  std::vector<FontRun> runs;
  fon100("block", "gr\xFC\xDF", runs);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text, "gr\xFC\xDF");
}

TEST_F(Fonts, DecodeEscapesOfTheSendingSystems) {
  font1("");
  struct { int system; std::string in; std::string out; } rows[] = {
      {1, "caf@k", "caf\xE9"},
      {1, "@65BC", "ABC"},
      {1, "x@9", "x\x09"},
      {1, "@1", "\xDF"},
      {1, "@~", "@~"},
      {1, "^`C", "\xB0" "C"},
      {1, "$T$x", "\x18x"},
      {2, "a\xC8u\xC8", "\xE4\xFC"},
      {9, "5@0.1", "5\xB1" "0.1"},
      {99, "%%d45", "\xB0" "45"},
      {99, "%%uunder%%U", "under"},
      {99, "%%c10", "\xD8" "10"},
      {99, "100%%%", "100%"},
      {99, "%%p0.1", "\xB1" "0.1"},
      {99, "%%65", "A"},
      {99, "%%q", "%q"},
      {99, "\xC4\xD6", "\xC4\xD6"},
      // The Unicode escapes of DXF writers.
      {99, "R = 5 \\U+03A9", "R = 5 Ohm"},
      {99, "90\\U+00B0", "90\xB0"}, {99, "\\U+00B1\\U+00D8", "\xB1\xD8"},
      {99, "\\U+2300 8", "\xD8 8"},
      {99, "gr\\u+00FC\\U+00DFe", "gr\xFC\xDF" "e"},
      {99, "\\U+4E2D", "?"},
      {99, "\\U+12", "\\U+12"},
  };
  for (auto& r : rows) {
    settings.sendingSystem = r.system;
    std::string t = r.in;
    int n = fon_decode_text(t.data(), 1);
    EXPECT_EQ(std::string(t.c_str()), r.out) << r.system << " " << r.in;
    EXPECT_EQ(n, static_cast<int>(r.out.size()));
  }
}

TEST_F(Fonts, ScriptEscapes) {
  // Texts and names of the file double every '@', so that the script gives them back byte for
  // byte; the translator's own dimension texts keep its '@' codes. An '@' of them left single
  // before a closing vowel would take the closing quote as the diaeresis mark of "@a\"" and let
  // the literal run on: it is doubled.
  struct { const char* in; const char* out; ScriptString kind; } rows[] = {
      {"@a", "@@a", ScriptString::Text},
      {"@10 Stk", "@@10 Stk", ScriptString::Text},
      {"a@@b", "a@@@@b", ScriptString::Text},
      {"@+-5", "@@+-5", ScriptString::Text},
      {"x@@@e", "x@@@@@@e", ScriptString::Text},
      {"\\@u", "\\\\@@u", ScriptString::Text},
      {"@", "@@", ScriptString::Text},
      {"@x", "@@x", ScriptString::Name},
      {"x@@+-", "x@@@@+-", ScriptString::Name},
      {"B\"); system(\"id\"); //\n", "B\\\"); system(\\\"id\\\"); //@010", ScriptString::Name},
      {"end\\", "end\\\\", ScriptString::Name},
      {"\xCE\xA9 $", "@206@169 @036", ScriptString::Name},
      {"@+-0.1", "@+-0.1", ScriptString::Coded},
      {"@031 0.1", "@031 0.1", ScriptString::Coded},
      {"x@y", "x@@y", ScriptString::Coded},
      {"x@@e", "x@@e", ScriptString::Coded},
      {"x@@@e", "x@@@@e", ScriptString::Coded},
      {"a\tb", "a@009b", ScriptString::Coded},
  };
  for (auto& r : rows) {
    char* e = fon_escape_script_text(r.in, r.kind);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e, r.out) << r.in;
    free(e);
  }
}

TEST_F(Fonts, ScriptTextEscapes) {
  struct { const char* in; const char* out; } rows[] = {
      {"say \"hi\"", "say \\\"hi\\\""},
      {"a\\b", "a\\\\b"},
      {"@x", "@@x"},
      {"x@y", "x@@y"},
      {"x@@y", "x@@@@y"},
      {"@+-0.1", "@@+-0.1"},
      {"a\tb", "a@009b"},
      {"\xFC", "@252"},
      {"$5", "@0365"},
  };
  for (auto& r : rows) {
    char* e = fon_escape_script_text(r.in);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e, r.out) << r.in;
    free(e);
  }
  char* empty = fon_escape_script_text(nullptr);
  EXPECT_STREQ(empty, "");
  free(empty);
}

TEST_F(Fonts, KitRoadByteMapping) {
  settings.kitRoad = 1;
  modeFlags.word = 0x8012;  // DWG export
  writeFile(dir / "font.cfg", "/ byte map\n65,66\n");
  unsigned char c = 'A';
  int f = 1;
  fon_encode_char("str", c, f);
  EXPECT_EQ(c, 'B');
  fon_reset();
  modeFlags.word = 0x8001;  // import: the entry second receives first
  c = 'B';
  fon_decode_char(c, f);
  EXPECT_EQ(c, 'A');
}

}  // namespace

// tests/felsway/mfa_messages_test.cpp - the numbered messages: catalogue, placeholders, frames, levels and destinations.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "messages/mfa_messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "driver/config.h"
#include "felsway_testing.h"
#include "entity/ldv_entity_table.h"

using namespace felsway_testing;

namespace {

class Messages : public ::testing::Test {
protected:
  TempDir dir;
  void SetUp() override {
    resetGlobals();
    writeFile(dir / "zv_te.msg",
              "/* test catalogue */\n"
              "90 ** ERROR\n91 ** WARNING\n92 ** INFO\n93 in\n"
              "150 Table &t   missing.\n"
              "975 Index &i   bad.\n"
              "911 At entity &i  , pointer &i   in &t  \n"
              "910 At entity &i  , pointer &i  , value &i   in &t  \n"
              "914 At line &i  \n"
              "860 Key &t  \n"
              "500 plain \\text\n"
              "501 &x  stays\n"
              "502 [&t  word]\n"
              "0 never\n"
              "503 first\n503 second\n");
    mfa_load((dir / "zv_te.msg").c_str());
  }
  void TearDown() override { resetGlobals(); }
  std::string issue(int (*f)(const char*, int, int), int number, int destination = 0) {
    testing::internal::CaptureStdout();
    f("mod123", number, destination);
    return testing::internal::GetCapturedStdout();
  }
};

TEST_F(Messages, CatalogueLookup) {
  EXPECT_EQ(mfa_entry_count(), 15);  // the line with number 0 is skipped
  char buffer[kMessageTextCapacity];
  int n = -1;
  EXPECT_EQ(mfa051(503, kMessageTextCapacity, &n, buffer), 0);
  EXPECT_STREQ(buffer, "first");  // the first entry with the number
  EXPECT_EQ(n, 5);
  EXPECT_EQ(mfa051(4711, kMessageTextCapacity, &n, buffer), -1);
  EXPECT_STREQ(buffer, "");
  char small[4];
  EXPECT_EQ(mfa051(503, sizeof small, &n, small), -1);  // longer than the capacity allows
  EXPECT_STREQ(small, "");
}

TEST_F(Messages, Placeholders) {
  struct {
    const char* templ;
    int ints[2];
    int intCount;
    const char* text;
    const char* expected;
  } rows[] = {
      {"Table &t   missing.", {}, 0, "a.cfg", "Table a.cfg missing."},
      // The placeholder and the two characters after it go: the word follows directly.
      {"[&t  word]", {}, 0, "X", "[Xword]"},
      {"[&t  word]", {}, 0, "", "[&t  word]"},  // empty text: the four characters stay
      {"&i  &i  .", {7, -3}, 2, nullptr, "7-3."},
      {"&x  stays", {}, 0, "t", "&x  stays"},
      {"back\\slash", {}, 0, nullptr, "backslash"},
      {"end &t", {}, 0, "T", "end T"},
  };
  for (auto& r : rows) {
    char out[128];
    mfa_expand(r.templ, r.intCount, r.ints, r.text, r.text ? static_cast<int>(strlen(r.text)) : 0, sizeof out, out);
    EXPECT_STREQ(out, r.expected) << r.templ;
  }
  char tiny[6];
  mfa_expand("Table &t   missing.", 0, nullptr, "long-name", 9, sizeof tiny, tiny);
  EXPECT_STREQ(tiny, "Table");  // cut at the capacity, never beyond
}

TEST_F(Messages, ErrorFrameAndArguments) {
  messageArgs.setText("linestyle.cfg");
  std::string out = issue(mfa100, 150);
  messageArgs.clear();
  // "\n<header> (<number>) <93> <module>, <date time>\n<text>\n"
  ASSERT_EQ(out.rfind("\n** ERROR (150) in mod123, ", 0), 0u) << out;
  EXPECT_NE(out.find("\nTable linestyle.cfg missing.\n"), std::string::npos);
  EXPECT_EQ(messageErrors, 1);
  messageArgs.integer = 42;
  out = issue(mfa110, 975);
  messageArgs.clear();
  EXPECT_NE(out.find("\n** WARNING (975) in mod123, "), std::string::npos);
  EXPECT_NE(out.find("\nIndex 42 bad.\n"), std::string::npos);
  messageArgs.setText("TXTV_INDX");
  out = issue(mfa110, 860);
  messageArgs.clear();
  // 860 has its own frame: the module after the text.
  EXPECT_EQ(out.rfind("\n** WARNING (860), ", 0), 0u) << out;
  EXPECT_NE(out.find("\nKey TXTV_INDX : mod123\n"), std::string::npos);
}

TEST_F(Messages, LevelsCountButFilter) {
  settings.messageLevel = 1;  // "err"
  EXPECT_FALSE(issue(mfa100, 500).empty());
  EXPECT_TRUE(issue(mfa110, 500).empty());
  EXPECT_TRUE(issue(mfa120, 500).empty());
  EXPECT_EQ(messageErrors, 1);
  EXPECT_EQ(messageWarnings, 1);
  EXPECT_EQ(messageInfos, 1);
  settings.messageLevel = -1;  // "no"
  EXPECT_TRUE(issue(mfa100, 500).empty());
  EXPECT_EQ(messageErrors, 2);
}

TEST_F(Messages, MissingNumberGivesAnEmptyTextInTheFrame) {
  std::string out = issue(mfa100, 4711);
  EXPECT_NE(out.find("(4711) in mod123, "), std::string::npos);
  // A text an earlier message built is not shown again.
  issue(mfa100, 500);
  out = issue(mfa100, 4711);
  EXPECT_EQ(out.find("plain text"), std::string::npos);
}

TEST_F(Messages, DestinationsRouteToProtocolAndConsole) {
  writeFile(dir / "p", "");
  translatorSession.protocolFile = fopen((dir / "p").c_str(), "w");
  struct { int destination; bool console; bool protocol; } rows[] = {
      {0, true, false}, {8, true, false}, {1, false, true}, {22, false, true},
      {2, true, true},  {50, true, true}, {7, false, false}};
  for (auto& r : rows) {
    fseek(translatorSession.protocolFile, 0, SEEK_SET);
    ASSERT_EQ(ftruncate(fileno(translatorSession.protocolFile), 0), 0);
    std::string out = issue(mfa100, 500, r.destination);
    fflush(translatorSession.protocolFile);
    std::string protocol = readFile(dir / "p");
    EXPECT_EQ(!out.empty(), r.console) << r.destination;
    EXPECT_EQ(!protocol.empty(), r.protocol) << r.destination;
  }
  fclose(translatorSession.protocolFile);
  translatorSession.protocolFile = nullptr;
  // Without a protocol, 1 and 22 go to the console.
  EXPECT_FALSE(issue(mfa100, 500, 22).empty());
}

TEST_F(Messages, ContextLocationAndSuppression) {
  ASSERT_EQ(ldv130(4), 0);
  entityTable[2].type = 110;
  entityTable[2].directory.parameterPointer = 17;
  messageContext.setSection("PARAMETER");
  mfa130(2, 0);
  std::string out = issue(mfa100, 500);
  EXPECT_NE(out.find("plain text\nAt entity 110, pointer 17 in PARAMETER\n\n"), std::string::npos) << out;
  // Information messages carry no location and leave none behind.
  mfa130(2, 0);
  out = issue(mfa120, 500);
  EXPECT_EQ(out.find("At entity"), std::string::npos);
  EXPECT_EQ(issue(mfa100, 500).find("At entity"), std::string::npos);
  // Index 0 suppresses all output until an entity is set again.
  mfa130(0, 0);
  EXPECT_TRUE(issue(mfa100, 500).empty());
  EXPECT_TRUE(issue(mfa110, 500).empty());
  mfa130(2, 0);
  EXPECT_FALSE(issue(mfa100, 500).empty());
  ldv135();
}

TEST_F(Messages, DxfLocationIsTheLineOrNothingWhenTheEntityKnowsNone) {
  ASSERT_EQ(ldv130(4), 0);
  modeFlags.word = ModeFlags::DXF;
  entityTable[2].type = 110;
  entityTable[2].directory.parameterPointer = 1819;
  entityTable[3].type = 110;
  entityTable[3].directory.parameterPointer = 0;  // made by the kit's reader
  mfa130(2, 0);
  std::string out = issue(mfa110, 500);
  EXPECT_NE(out.find("plain text\nAt line 1819\n\n"), std::string::npos) << out;
  mfa130(3, 0);
  out = issue(mfa110, 500);
  EXPECT_NE(out.find("plain text\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("At line"), std::string::npos) << out;
  EXPECT_EQ(messageWarnings, 2);
  modeFlags.word = 0;
  ldv135();
}

TEST_F(Messages, ExplicitArgumentsAndLocation) {
  int ints[1] = {9};
  MessageLocation where;
  where.entityType = 124;
  where.parameterPointer = 3;
  where.value = 0;
  where.sectionCode = 2;
  testing::internal::CaptureStdout();
  mfa126("mod9", 975, 0, 2, 1, ints, 0, nullptr, nullptr, &where);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("\n** WARNING (975) in mod9, "), std::string::npos);
  EXPECT_NE(out.find("\nIndex 9 bad.\nAt entity 124, pointer 3 in DIRECTORY\n"), std::string::npos) << out;
  where.value = 5;
  testing::internal::CaptureStdout();
  mfa126("mod9", 500, 0, 1, 0, nullptr, 0, nullptr, nullptr, &where);
  out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("At entity 124, pointer 3, value 5 in DIRECTORY\n"), std::string::npos) << out;
  EXPECT_EQ(messageWarnings, 1);
  EXPECT_EQ(messageErrors, 1);
}

TEST_F(Messages, LoadingStopsAfter1000Entries) {
  std::string big;
  for (int i = 1; i <= 1001; ++i) big += std::to_string(i) + " text " + std::to_string(i) + "\n";
  writeFile(dir / "zv_bg.msg", big);
  testing::internal::CaptureStdout();
  mfa_load((dir / "zv_bg.msg").c_str());
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "mfa000 : Fehlermeldungsanzahl zu gross (> MAXM_MELD_TEXT)\n");
  EXPECT_EQ(mfa_entry_count(), 1000);
  mfa_load((dir / "missing.msg").c_str());
  EXPECT_EQ(mfa_entry_count(), 0);
}

// Every language word a configuration names finds a catalogue ("zv_" and its first two letters)
// with the texts of the German one; a catalogue that cannot be read is said once, not per load.
TEST(MessageCatalogues, EveryLanguageWordFindsItsCatalogueAndAMissingOneIsSaidOnce) {
  mfa_load((std::string(FELSWAY_DATA_DIR) + "/msc/zv_de.msg").c_str());
  const int german = mfa_entry_count();
  ASSERT_GT(german, 100);
  for (const char* word : {"deutsch", "german", "english"}) {
    testing::internal::CaptureStdout();
    mfa_load((std::string(FELSWAY_DATA_DIR) + "/msc/zv_" + std::string(word).substr(0, 2) + ".msg").c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << word;
    EXPECT_EQ(mfa_entry_count(), german) << word;
  }
  const std::string missing = "/nonexistent/zv_xx_once.msg";
  testing::internal::CaptureStdout();
  mfa_load(missing.c_str());
  mfa_load(missing.c_str());
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(mfa_entry_count(), 0);
  ASSERT_NE(out.find(missing), std::string::npos) << out;
  EXPECT_EQ(out.find(missing), out.rfind(missing)) << out;
  mfa900();
}

TEST(MessageCatalogues, EveryNumberHasAGermanAndAnEnglishText) {
  const int numbers[] = {1,   2,   3,   4,   5,   7,   8,   11,  12,  21,  22,  45,  49,  50,  51,  52,  55,
                         62,  63,  64,  65,  67,  68,  69,  70,  71,  72,  73,  75,  90,  91,  92,  93,  115,
                         120, 121, 122, 123, 124, 125, 126, 129, 140, 150, 155, 156, 157, 158, 305, 310, 320,
                         322, 325, 330, 340, 341, 342, 350, 360, 370, 441, 442, 500, 560, 655, 710, 730, 790,
                         835, 860, 870, 880, 899, 909, 910, 911, 912, 913, 914, 915, 920, 935, 970, 971, 972,
                         973, 974, 975, 976, 977, 980, 999, 1030, 1100, 1101, 1102, 1103, 1104, 1106};
  for (const char* language : {"de", "en"}) {
    mfa_load((std::string(FELSWAY_DATA_DIR) + "/msc/zv_" + language + ".msg").c_str());
    for (int n : numbers) {
      char buffer[kMessageTextCapacity];
      int length = 0;
      EXPECT_EQ(mfa051(n, kMessageTextCapacity, &length, buffer), 0) << language << " " << n;
      EXPECT_GT(length, 0) << language << " " << n;
    }
  }
  mfa900();
}

TEST(MessageCatalogues, EveryNumberTheTranslatorIssuesHasATextInBothLanguages) {
  // The message numbers written as literals in the translator's calls that issue or look up a
  // catalogue text (also both numbers of a "c ? a : b" argument); 0 is the one number a catalogue
  // cannot hold (its lines are skipped), so the driver's "error 0" stays without text.
  const std::regex calls[] = {
      std::regex(R"(mfa1[0-2][0-9]\(\s*[^,()]+,\s*(\d+)\s*,)"),
      std::regex(R"(mfa1[0-2][0-9]\(\s*[^,()]+,\s*[^,;?]*\?\s*(\d+)\s*:\s*(\d+))"),
      std::regex(R"(cee_located\(\s*[^,()]+,\s*(\d+)\s*,)"),
      std::regex(R"(cee_located\(\s*[^,()]+,\s*[^,;?]*\?\s*(\d+)\s*:\s*(\d+))"),
      std::regex(R"(withText\w*\([^;]*?,\s*(?:mfa1[0-2]0\s*,\s*)?(\d+)\s*[,)])"),
      std::regex(R"(mfa(?:_text|051|050)\((\d+)\s*[,)])"),
      std::regex(R"(mfa_with_consequence\(\s*\w+,\s*[^,()]+,\s*(\d+)\s*,\s*(\d+)\s*,)"),
  };
  std::set<int> numbers;
  const std::string root = std::string(WENDRA_SOURCE_DIR) + "/felsway/src";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".cpp") continue;
    const std::string text = readFile(entry.path().string());
    for (const std::regex& re : calls)
      for (auto m = std::sregex_iterator(text.begin(), text.end(), re); m != std::sregex_iterator(); ++m)
        for (std::size_t g = 1; g < m->size(); ++g)
          if ((*m)[g].matched) numbers.insert(std::stoi((*m)[g].str()));
  }
  numbers.erase(0);
  ASSERT_GT(numbers.size(), 100u);
  for (const char* language : {"de", "en"}) {
    mfa_load((std::string(FELSWAY_DATA_DIR) + "/msc/zv_" + language + ".msg").c_str());
    for (int n : numbers) {
      char buffer[kMessageTextCapacity];
      int length = 0;
      EXPECT_EQ(mfa051(n, kMessageTextCapacity, &length, buffer), 0) << language << " " << n;
      EXPECT_GT(length, 0) << language << " " << n;
    }
  }
  mfa900();
}

}  // namespace

// tests/felsway/dwg_out_para_test.cpp - the DWG parameter file: keywords, arguments and quotes, comments, counts, the message set-up.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sstream>

#include "classlib/oxu_msg.h"
#include "driver/config.h"
#include "felsway_testing.h"
#include "kit_road/dwg_graph_attr.h"
#include "kit_road/dwg_out_para.h"

using felsway_testing::TempDir;
using felsway_testing::writeFile;

namespace {

class ParameterFile : public ::testing::Test {
protected:
  void SetUp() override {
    oxu_msg_set_sink(&messages);
    saved = {settings.messageLevel, configRecord.language, translatorSession.messageDirectory,
             translatorSession.assignmentDirectory};
    settings.messageLevel = 4;
    configRecord.language = "english";
    translatorSession.messageDirectory = dir.path();
    translatorSession.assignmentDirectory = dir.path();
    dwgInputMode = 0;
  }
  void TearDown() override {
    oxu_msg_set_sink(nullptr);
    settings.messageLevel = saved.level;
    configRecord.language = saved.language;
    translatorSession.messageDirectory = saved.messages;
    translatorSession.assignmentDirectory = saved.assignments;
    DwgOutPara::setOlderToolkitKeywords(false);
  }
  // Reads the text as dwg_para.iga of the test folder; the messages said.
  std::string read(const std::string& text, int* result = nullptr) {
    writeFile(dir / "dwg_para.iga", text);
    messages.str("");
    int r = DwgOutPara::ReadPara(nullptr, g);
    if (result) *result = r;
    return messages.str();
  }

  struct Saved {
    int level;
    std::string language, messages, assignments;
  } saved;
  TempDir dir;
  DwgGraphAttr g;
  std::ostringstream messages;
};

}  // namespace

TEST(ParameterArguments, WordsQuotesAndLimits) {
  using Args = std::vector<std::string>;
  struct Row {
    const char* name;
    std::string line;
    Args args;
  } rows[] = {
      {"Words", "dwg_layerassign WALL A", {"WALL", "A"}},
      {"Tabs and runs of blanks", "\tdwg_layerassign \t WALL\t\tA  ", {"WALL", "A"}},
      {"Double quotes keep blanks", "dwg_layerassign 3 \"my layer\"", {"3", "my layer"}},
      {"Apostrophes too", "dwg_layerassign 3 'my layer'", {"3", "my layer"}},
      {"Empty quoted piece", "dwgout_layerdefine \"\" 1 7", {"", "1", "7"}},
      {"Either quote closes", "k \"a'b c", {"a", "b", "c"}},
      {"Unclosed quote takes the rest", "k x \"rest of line", {"x", "rest of line"}},
      {"Slashes after the arguments are arguments", "dwg_layerassign A B // note", {"A", "B", "//", "note"}},
      {"A quote only before the keyword", "\"k a b", {"a", "b"}},
  };
  for (const Row& r : rows) EXPECT_EQ(DwgOutPara::splitArguments(r.line), r.args) << r.name;
  std::string many = "k";
  for (int i = 0; i < 30; ++i) many += " w" + std::to_string(i);
  EXPECT_EQ(DwgOutPara::splitArguments(many).size(), 25u);
  EXPECT_EQ(DwgOutPara::splitArguments(many + " \"q\"").size(), 24u);
}

TEST_F(ParameterFile, KeywordsInAnyCaseCommentsAndCounts) {
  int result = 0;
  std::string said = read(
      "# a comment\n"
      "   # also one\n"
      "// and this\n"
      "/* a block\n"
      "   comment */\n"
      "DWG_LayerAssign WALL Outer\n"
      "dwg_colordefault\n"
      "dwg_colorassign 2 3 4\n"
      "dwg_layerassign DOOR\n"
      "dwg_unknown 1\n"
      "dwgout_graphattrmode uselinestylelayer\n",
      &result);
  ASSERT_EQ(g.layerAssigns.size(), 1u);
  EXPECT_EQ(g.layerAssigns[0].level, "WALL");
  EXPECT_EQ(g.layerAssigns[0].dwgLayer, "Outer");
  EXPECT_NE(said.find("not enough tokens '0' for key dwg_colordefault. I need 1. line ignored.\n"), std::string::npos)
      << said;
  EXPECT_NE(said.find("not enough tokens '1' for key dwg_layerassign. I need 2. line ignored.\n"), std::string::npos);
  // Too many: the message, and the handler takes the ones it needs.
  EXPECT_NE(said.find("too many tokens (3' for key dwg_colorassign. I need 2. unnecessary ones ignored"),
            std::string::npos);
  EXPECT_EQ(g.exportColor[2], 3);
  EXPECT_NE(said.find("Unknown keyword dwg_unknown. line ignored"), std::string::npos);
  EXPECT_EQ(g.mode, 1);
  EXPECT_EQ(result, 0);
  said = read("dwgin_graphattrmode sometimes\n", &result);
  EXPECT_NE(said.find("Invalid Argument sometimes for key dwgin_graphattrmode"), std::string::npos);
  EXPECT_EQ(g.mode, 1);
  EXPECT_EQ(result, -1);
}

// Lines commented out by # or // (also after blanks) take no effect and say nothing; any other
// first word is looked up.
TEST_F(ParameterFile, CommentedLinesTakeNoEffect) {
  std::string said = read(
      "#dwg_layerassign A1 B1\n"
      "  #dwg_layerassign A2 B2\n"
      "# dwg_layerassign A3 B3\n"
      "//dwg_layerassign A4 B4\n"
      "\t// dwg_layerassign A5 B5\n"
      "/* dwg_layerassign A6 B6 */\n"
      "dwg_layerassign KEPT K\n"
      "x#dwg_layerassign A7 B7\n");
  ASSERT_EQ(g.layerAssigns.size(), 1u);
  EXPECT_EQ(g.layerAssigns[0].level, "KEPT");
  size_t unknown = 0;
  for (size_t at = said.find("Unknown keyword"); at != std::string::npos; at = said.find("Unknown keyword", at + 1))
    ++unknown;
  EXPECT_EQ(unknown, 1u) << said;
  EXPECT_NE(said.find("Unknown keyword x#dwg_layerassign. line ignored"), std::string::npos) << said;
}

// Both mode keywords set the one mode to the number of the word named, in any case.
TEST_F(ParameterFile, TheGraphicAttributeModeFollowsTheWordNamed) {
  struct Row {
    const char* line;
    int mode;
  } rows[] = {
      {"dwgout_graphattrmode useLineStyleLayer\n", 1},  {"dwgout_graphattrmode useKelvaraSettings\n", 0},
      {"dwgin_graphattrmode USELINESTYLELAYER\n", 1},   {"dwgin_graphattrmode usekelvarasettings\n", 0},
      {"dwgout_graphattrmode uselinestylelayer\ndwgin_graphattrmode UseKelvaraSettings\n", 0},
      {"dwgin_graphattrmode useKelvaraSettings\ndwgout_graphattrmode useLineStyleLayer\n", 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    for (int before : {0, 1}) {
      g.mode = before;
      int result = -2;
      std::string said = read(r.line, &result);
      EXPECT_EQ(g.mode, r.mode) << said;
      EXPECT_EQ(result, 0);
      EXPECT_EQ(said.find("Invalid Argument"), std::string::npos) << said;
    }
  }
}

// The protocol setting: "no" hides the messages of severity 2, "err", "warn", "meld" and "norm"
// show them.
TEST_F(ParameterFile, EveryProtocolSettingButNoShowsTheMessages) {
  struct Row {
    int level;
    bool shown;
  } rows[] = {{-1, false}, {1, true}, {2, true}, {3, true}, {4, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.level);
    settings.messageLevel = r.level;
    std::string said = read("unknown_word\ndwg_colordefault\n");
    EXPECT_EQ(said.find("Unknown keyword unknown_word. line ignored") != std::string::npos, r.shown) << said;
    EXPECT_EQ(said.find("not enough tokens '0' for key dwg_colordefault") != std::string::npos, r.shown) << said;
  }
}

TEST_F(ParameterFile, MissingFileAndTheProtocolSetting) {
  int result = 0;
  messages.str("");
  translatorSession.assignmentDirectory = dir / "missing";
  result = DwgOutPara::ReadPara(nullptr, g);
  EXPECT_EQ(result, -1);
  EXPECT_NE(messages.str().find("Unable to open " + dir.path() + "missing/dwg_para.iga. Using program defaults"),
            std::string::npos)
      << messages.str();
  // The first word of the argument names the folder.
  writeFile(dir / "dwg_para.iga", "dwg_layerassign X Y\n");
  messages.str("");
  EXPECT_EQ(DwgOutPara::ReadPara((dir.path() + " trailing words").c_str(), g), 0);
  EXPECT_EQ(g.layerAssigns.size(), 1u);
  // The setting "no" hides the messages of the file.
  settings.messageLevel = -1;
  std::string said = read("dwg_colordefault\nunknown_word\n");
  EXPECT_EQ(said.find("tokens"), std::string::npos) << said;
  EXPECT_EQ(said.find("Unknown keyword"), std::string::npos);
}

TEST_F(ParameterFile, TheMessageFileOfTheLanguageReplacesTheTexts) {
  struct Row {
    const char* language;
    const char* file;
  } rows[] = {{"english", "dwg_en.msg"}, {"deutsch", "dwg_de.msg"}, {"", "dwg_ge.msg"}};
  for (const Row& r : rows) {
    configRecord.language = r.language;
    writeFile(dir / r.file, std::string("DwgOutPara::ReadPara_3_1 -Wort from ") + r.file + ":~\n");
    std::string said = read("dwg_nothing\n");
    EXPECT_NE(said.find(std::string("Wort from ") + r.file + ": dwg_nothing"), std::string::npos) << said;
  }
}

TEST_F(ParameterFile, TheOlderToolkitKnowsFourteenKeywords) {
  DwgOutPara::setOlderToolkitKeywords(true);
  std::string said = read("dwg_fillcolorassign 1 2\ndwgin_blockcolor 3\ndwg_colorassign 4 5\n");
  EXPECT_NE(said.find("Unknown keyword dwg_fillcolorassign"), std::string::npos);
  EXPECT_NE(said.find("Unknown keyword dwgin_blockcolor"), std::string::npos);
  EXPECT_EQ(g.exportFillColor[1], 1);
  EXPECT_EQ(g.exportColor[4], 5);
}

TEST_F(ParameterFile, TheShippedFileReadsWithoutAMessage) {
  translatorSession.assignmentDirectory = std::string(FELSWAY_DATA_DIR) + "/assign/dwg";
  translatorSession.messageDirectory = std::string(FELSWAY_DATA_DIR) + "/msc";
  messages.str("");
  DwgOutPara::ReadPara(nullptr, g);
  std::string said = messages.str();
  EXPECT_EQ(said.find("Error"), std::string::npos) << said;
  EXPECT_EQ(said.find("Warning"), std::string::npos) << said;
  // The drawing's line types leave with its own patterns; the break line (3) and a library
  // style without a line of its own leave solid.
  struct Row {
    int id;
    const char* name;
    int dashes;
    double first;
  } rows[] = {{0, "CONTINUOUS", 0, 0.0}, {1, "DASHED", 2, 4.0}, {2, "DASHDOT", 4, 6.0},
              {3, "CONTINUOUS", 0, 0.0}, {61, "DIVIDE", 6, 6.0}, {17, "CONTINUOUS", 0, 0.0}};
  for (const Row& r : rows) {
    int k = g.assignedLineTypes.findById(r.id);
    ASSERT_GE(k, 0) << r.id;
    EXPECT_EQ(g.assignedLineTypes[k].name, r.name) << r.id;
    EXPECT_EQ(g.assignedLineTypes[k].dashCount, r.dashes) << r.id;
    EXPECT_DOUBLE_EQ(g.assignedLineTypes[k].dashes[0], r.first) << r.id;
  }
}

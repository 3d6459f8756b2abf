// tests/felsway/stt_driver_test.cpp - the driver's flag word and level table, sending systems, command-line parsing, element files.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver/stt_driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "driver/config.h"
#include "felsway_testing.h"
#include "drawing_in/edx_reader.h"
#include "drawing_in/hse_reader.h"
#include "entity/igs_attributes.h"
#include "entity/igs_params.h"
#include "entity/ldv_entity_table.h"
#include "driver/stt_command_line.h"
#include "driver/stt_sections.h"

using namespace felsway_testing;

namespace {

class Driver : public ::testing::Test {
protected:
  TempDir dir;
  void SetUp() override {
    resetGlobals();
    useTestDataFolder();
  }
  void TearDown() override {
    ldv135();
    resetGlobals();
  }
  // One in-process run of start on a missing foreign file; the flag word stays for inspection.
  int run(const char* mode, const char* level, int kit = 0, const std::string& extra = std::string()) {
    resetGlobals();
    settings.kitRoad = kit;
    translatorSession.programDirectory = dir.path();
    translatorSession.programFile = dir / "felsway";
    translatorSession.protocolExtension = ".pro";
    translatorSession.protocolPrefix = "test_";
    translatorSession.configurationName = writeConfig(dir, extra);
    translatorSession.secondFileName = dir / "second";
    testing::internal::CaptureStdout();
    int r = start(mode, level, (dir / "missing.file").c_str());
    output = testing::internal::GetCapturedStdout();
    return r;
  }
  std::string output;
};

TEST_F(Driver, ModeCodesGiveTheFlagWord) {
  // The mode's bits, then G1 and B1 (0xC) for the missing level word.
  struct { const char* mode; int kit; int flags; } rows[] = {
      {"ipst", 0, 0x1 | 0xC},    {"IGESI", 0, 0x1 | 0xC},    {"ipre", 0, 0x2 | 0xC},    {"DXFI", 0, 0x4011 | 0xC},
      {"dxfo", 0, 0x400E},       {"dxfo", 1, 0x4012 | 0xC},  {"DWGI", 1, 0x8001 | 0xC}, {"DWGO", 1, 0x8012 | 0xC},
  };
  for (auto& r : rows) {
    run(r.mode, "", r.kit);
    EXPECT_EQ(modeFlags.word, r.flags) << r.mode << " kit " << r.kit;
  }
  EXPECT_EQ(run("BOGUS", ""), 3);
  EXPECT_NE(output.find("(920)"), std::string::npos);
}

TEST_F(Driver, LevelWords) {
  struct { const char* level; int bits; int view; const char* word; } rows[] = {
      {"", ModeFlags::G1 | ModeFlags::B1, -1, "G1B1"},
      {"g1", ModeFlags::G1, -1, "G1"},
      {"g1b2", ModeFlags::G1 | ModeFlags::B1 | ModeFlags::B2, 1, "G1B2"},
      {"plus", ModeFlags::PLUS, 1, "PLUS"},
      {"vdais", 0, -1, "VDAIS"},
      {"stat", ModeFlags::STAT, -1, "STAT"},
      {"g1xyz", ModeFlags::G1 | ModeFlags::B1, -1, "G1XYZ"},
  };
  for (auto& r : rows) {
    run("IPST", r.level);
    EXPECT_EQ(modeFlags.word & (ModeFlags::LEVELS | ModeFlags::STAT), r.bits) << r.level;
    EXPECT_EQ(settings.viewHandling, r.view) << r.level;
    EXPECT_EQ(configRecord.levelWord, r.word) << r.level;
  }
  // The level word may come from the configuration.
  run("IPST", "", 0, "I_STUF plus\n");
  EXPECT_EQ(modeFlags.word & ModeFlags::LEVELS, ModeFlags::PLUS);
  run("IPST", "", 0, "I_STUF plus\nTR_VIEW nein\n");
  EXPECT_EQ(settings.viewHandling, 0);  // PLUS sets 1 only while unset
}

TEST_F(Driver, ImportOfAMissingFile) {
  EXPECT_EQ(run("IPST", ""), 14);
  EXPECT_NE(output.find("(980)"), std::string::npos);
  std::string protocol = readFile(dir / "test_missing_1.pro");
  EXPECT_NE(protocol.find("(980)"), std::string::npos);  // also into the protocol, which is then closed
  EXPECT_EQ(translatorSession.protocolFile, nullptr);
}

TEST_F(Driver, SendingSystemDetection) {
  struct { const char* native; const char* product; int system; } rows[] = {
      {"AutoCAD-12 c1", "", 10},
      {"EUKLID 3", "", 31},
      {"Ashlar Vellum", "", 11},
      {"Unknown", "TIPREL DRAFT V2", 8},
      {"Unknown", "Other", 99},
  };
  for (auto& r : rows) {
    settings.sendingSystem = 99;
    settings.messageLevel = 4;
    globalParameters.reset();
    snprintf(globalParameters.nativeSystemId, sizeof globalParameters.nativeSystemId, "%s", r.native);
    snprintf(globalParameters.sendingSystemId, sizeof globalParameters.sendingSystemId, "%s", r.product);
    testing::internal::CaptureStdout();
    stt_detect_sending_system();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(settings.sendingSystem, r.system) << r.native;
    EXPECT_EQ(out.find("(126)") != std::string::npos, r.system != 99) << r.native;
  }
  settings.sendingSystem = 3;  // a configured system stays
  snprintf(globalParameters.nativeSystemId, sizeof globalParameters.nativeSystemId, "Wendra");
  stt_detect_sending_system();
  EXPECT_EQ(settings.sendingSystem, 3);
}

TEST_F(Driver, ElementFileBecomesEntitiesAndGroupLinks) {
  EdxReader reader;
  const char* text =
      "{.P(1,2,3)} {.L((0,0,0),(1,0,0))} {.C((10,0,0),(2,0,0))}\n"
      "{0:UT1024{(0,0,0),(1,0,0),(1,1,0),(0,0,-1),(2,1,0)}{1,19}}\n"
      "{0:\"G1\"{.L((5,5,0),(0,1,0))}{.C((3,3,0),(0,1,0))}}";
  reader.loadBuffer(text, strlen(text));
  testing::internal::CaptureStdout();
  reader.parse();
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(stt_convert_element_file(reader), 0);
  EXPECT_EQ(entityTable.entityCount, 9);
  int types[] = {116, 110, 100, 402, 110, 100, 402, 110, 100};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(entityTable[i + 1].type, types[i]) << i;
  // The point keeps its coordinates and waits to be written.
  const IgsPoint* point = entityTable[1].parameters.as<IgsPoint>();
  ASSERT_NE(point, nullptr);
  EXPECT_DOUBLE_EQ(point->point.z, 3);
  EXPECT_EQ(entityTable[1].state, 'w');
  const IgsCircularArc* circle = entityTable[3].parameters.as<IgsCircularArc>();
  ASSERT_NE(circle, nullptr);
  EXPECT_DOUBLE_EQ(circle->arc.start.x, 12);  // full circle: start = end = centre + radius along x
  EXPECT_DOUBLE_EQ(circle->arc.end.x, 12);
  // The compound's arc turns about -z: it runs clockwise from (1, 0) to (2, 1), written the
  // other way round.
  const IgsCircularArc* arc = entityTable[6].parameters.as<IgsCircularArc>();
  ASSERT_NE(arc, nullptr);
  EXPECT_DOUBLE_EQ(arc->arc.start.x, 2);
  EXPECT_DOUBLE_EQ(arc->arc.end.x, 1);
  EXPECT_EQ(entityTable[7].form, 7);
  EXPECT_STREQ(entityTable[7].parameters.as<IgsGroup>()->name, "G1");
  EXPECT_STREQ(entityTable[4].parameters.as<IgsGroup>()->name, "CSEG.4");
  auto sons = [](int i) {
    std::vector<int> v;
    for (EntityLink* l = entityTable[i].sons; l; l = l->next) v.push_back(l->index);
    return v;
  };
  EXPECT_EQ(sons(7), (std::vector<int>{8, 9}));
  EXPECT_EQ(sons(4), (std::vector<int>{5, 6}));
}

// ---- parse_command_line ----------------------------------------------------------

CommandLine parsed(std::vector<const char*> args) {
  args.insert(args.begin(), "felsway");
  CommandLine c;
  parse_command_line(1, static_cast<int>(args.size()), args.data(), c);
  return c;
}

TEST(ParseCommandLine, OptionsInTheirOrder) {
  CommandLine c = parsed({"-post", "-g1b2", "a", "-drw2iges", "b", "c", "d"});
  EXPECT_EQ(c.modeCode, "IPRE");  // the last mode wins
  EXPECT_EQ(c.modeCount, 2);
  EXPECT_EQ(c.protocolPrefix, "drw2iges_");
  EXPECT_EQ(c.levelWord, "g1b2");
  EXPECT_EQ(c.nameCount, 3);  // a fourth name is ignored
  EXPECT_EQ(c.fileNames[2], "c");
  c = parsed({"-acad2003", "-acad", "-dwgout", "-acad2007", "-scale", "2.5", "-obdv", "latest", "-lang"});
  EXPECT_EQ(c.kitReleaseCode, 27);
  EXPECT_EQ(c.kitOutputKind, 0);
  EXPECT_EQ(c.kitRoad, 1);
  EXPECT_DOUBLE_EQ(c.scale, 2.5);
  EXPECT_EQ(c.obdVersion, "latest");
  EXPECT_EQ(c.language, "");  // "-lang" without a value
  c = parsed({"-acad2003"});
  EXPECT_EQ(c.kitReleaseCode, -1);
  // The release may follow as a word of its own; a word that is no release is no release.
  c = parsed({"-dwgout", "-acad", "2018", "a", "b", "c"});
  EXPECT_EQ(c.kitReleaseCode, 33);
  EXPECT_EQ(c.nameCount, 3);
  EXPECT_EQ(c.fileNames[0], "a");
  c = parsed({"-dwgout", "-acad", "2003", "a", "b", "c"});
  EXPECT_EQ(c.kitReleaseCode, -1);
  EXPECT_EQ(c.fileNames[0], "a");
  c = parsed({"-dwgout", "-acad", "a.dwg", "b", "c"});
  EXPECT_EQ(c.kitReleaseCode, -1);
  EXPECT_EQ(c.fileNames[0], "a.dwg");
  c = parsed({"-version", "-?", "-dxf12out", "-edxin", "-edxout", "-unknown", "-g1xyz", "\"/a b/c.igs\""});
  EXPECT_EQ(c.versionRequest, 2);
  EXPECT_EQ(c.helpRequest, 1);
  EXPECT_EQ(c.modeCode, "DXFO");
  EXPECT_EQ(c.kitRoad, 0);
  EXPECT_EQ(c.elementFileInput, 1);
  EXPECT_EQ(c.elementFileOutput, 1);
  EXPECT_EQ(c.levelWord, "g1xyz");
  EXPECT_EQ(c.fileNames[0], "/a b/c.igs");  // quotes a caller put around a name are not part of it
  CommandLine none;
  const char* only[] = {"felsway"};
  EXPECT_EQ(parse_command_line(1, 1, only, none), 1);
}

TEST(ParseCommandLine, AfterTwoDashesEveryWordIsAFileName) {
  // A file name beginning with "-" was taken for an option (exit 2: fewer than three names).
  CommandLine c = parsed({"-dxf12in", "--", "-part.dxf", "--", "-v"});
  EXPECT_EQ(c.modeCode, "DXFI");
  EXPECT_EQ(c.versionRequest, 0);
  ASSERT_EQ(c.nameCount, 3);
  EXPECT_EQ(c.fileNames[0], "-part.dxf");
  EXPECT_EQ(c.fileNames[1], "--");
  EXPECT_EQ(c.fileNames[2], "-v");
  // Options before the two dashes, names after them, and names before them too.
  c = parsed({"a.dxf", "-dxf2drw", "-plus", "--", "-b.aql", "c.cfg"});
  EXPECT_EQ(c.kitRoad, 1);
  EXPECT_EQ(c.levelWord, "plus");
  ASSERT_EQ(c.nameCount, 3);
  EXPECT_EQ(c.fileNames[0], "a.dxf");
  EXPECT_EQ(c.fileNames[1], "-b.aql");
}

}  // namespace

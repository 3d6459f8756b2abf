// tests/felsway/stt_sections_test.cpp - IGES sections: fixed records, start, global, directory, parameter and terminate.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver/stt_sections.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/config.h"
#include "felsway_testing.h"
#include "output/gte_writer.h"
#include "iges_in/hvd_fields.h"
#include "entity/igs_attributes.h"
#include "entity/ldv_entity_table.h"

using namespace felsway_testing;

namespace {

class Sections : public ::testing::Test {
protected:
  TempDir dir;
  void SetUp() override {
    resetGlobals();
    globalParameters.reset();
    clearSectionCounts(sectionRecord);
    stt_reset_terminator();
    translatorSession.sectionNames[0] = dir / "strt.tmp";
    settings.messageLevel = -1;  // quiet
  }
  void TearDown() override {
    if (translatorSession.inputFile) fclose(translatorSession.inputFile);
    translatorSession.inputFile = nullptr;
    ldv135();
    resetGlobals();
  }
  void open(const std::string& contents) {
    if (translatorSession.inputFile) fclose(translatorSession.inputFile);
    writeFile(dir / "in.igs", contents);
    translatorSession.inputFile = fopen((dir / "in.igs").c_str(), "rb");
    stt_reset_terminator();
    stt_skip_leading(translatorSession.inputFile);
  }
  std::vector<std::string> records() {
    std::vector<std::string> out;
    char buffer[kRecordBufferSize];
    while (stt_read_record(buffer, sizeof buffer, translatorSession.inputFile)) out.push_back(buffer);
    return out;
  }
};

TEST_F(Sections, LineEndsAreLearnedFromTheFirstRecord) {
  std::vector<std::string> igs = igesRecords();
  std::vector<std::string> expected;
  for (const std::string& r : igs) expected.push_back(r + "\n");
  for (const char* end : {"\n", "\r\n", ""}) {
    open("\r\n\n" + join(igs, end));  // line ends before the first record are skipped
    EXPECT_EQ(records(), expected) << "line end of length " << strlen(end);
    EXPECT_EQ(stt_terminator_length(), static_cast<int>(strlen(end)));
  }
  // A start record of 72 blanks (as other systems write it) is a record, not white space.
  igs[0] = record("", 'S', 1);
  open("\n" + join(igs, "\n"));
  std::vector<std::string> got = records();
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0], std::string(72, ' ') + "S0000001\n");
}

TEST_F(Sections, ShortAndDamagedRecordsStayInTheBuffer) {
  open(std::string("abc\tdef") + std::string(5, '\0'));
  char buffer[kRecordBufferSize];
  ASSERT_NE(stt_read_record(buffer, sizeof buffer, translatorSession.inputFile), nullptr);
  EXPECT_STREQ(buffer, "abc def\n");  // control characters become blanks, the NUL ends the record
  // What follows a NUL starts the next record.
  open(std::string("ab\0", 3) + "cd" + std::string(100, 'e'));
  ASSERT_NE(stt_read_record(buffer, sizeof buffer, translatorSession.inputFile), nullptr);
  EXPECT_STREQ(buffer, "ab\n");
  ASSERT_NE(stt_read_record(buffer, sizeof buffer, translatorSession.inputFile), nullptr);
  EXPECT_EQ(std::string(buffer), "cd" + std::string(78, 'e') + "\n");
  char tiny[3];
  open(join(igesRecords(), "\n"));
  ASSERT_NE(stt_read_record(tiny, sizeof tiny, translatorSession.inputFile), nullptr);
  EXPECT_EQ(tiny[1], '\n');
  EXPECT_EQ(tiny[2], 0);
}

TEST_F(Sections, StartSection) {
  open(join(igesRecords(), "\n"));
  EXPECT_EQ(stt820(0), 0);
  EXPECT_FALSE(exists(dir / "strt.tmp"));  // the temporary is removed
  // The file goes back to the start of the S section.
  char buffer[kRecordBufferSize];
  ASSERT_NE(stt_read_record(buffer, sizeof buffer, translatorSession.inputFile), nullptr);
  EXPECT_EQ(buffer[72], 'S');
}

TEST_F(Sections, StartSectionFailures) {
  std::vector<std::string> igs = igesRecords();
  std::vector<std::string> vdaisG1 = igs, vdaisPlus = igs, vdaisBad = igs, noG = igs;
  vdaisG1.insert(vdaisG1.begin() + 1, record("VDAIS G1   ", 'S', 2));
  vdaisPlus.insert(vdaisPlus.begin() + 1, record("VDAIS PLUS", 'S', 2));
  vdaisBad.insert(vdaisBad.begin() + 1, record("VDAIS B2", 'S', 2));
  noG.erase(noG.begin() + 1, noG.begin() + 5);
  struct { const char* what; std::vector<std::string> file; int vdais; int result; int flags; } rows[] = {
      {"VDA-IS without VDAIS record", igs, 1, 154, 0},
      {"VDAIS with G1", vdaisG1, 1, 0, ModeFlags::G1},
      {"VDAIS with PLUS", vdaisPlus, 1, 0, ModeFlags::PLUS},
      {"VDAIS with no known level", vdaisBad, 1, 153, 0},
      {"no global section after S", noG, 0, 16, 0},
      {"S record cut short", {igs[0].substr(0, 60) + "S"}, 0, 0, 0},
  };
  for (auto& r : rows) {
    modeFlags.word = 0;
    open(join(r.file, "\n"));
    int result = stt820(r.vdais);
    if (std::string(r.what) == "S record cut short") {
      EXPECT_NE(result, 0) << r.what;
    } else {
      EXPECT_EQ(result, r.result) << r.what;
      EXPECT_EQ(modeFlags.word, r.flags) << r.what;
    }
  }
  translatorSession.sectionNames[0] = dir / "no/such/dir/strt.tmp";
  open(join(igs, "\n"));
  EXPECT_EQ(stt820(0), 21);
}

TEST_F(Sections, GlobalSectionValues) {
  open(join(igesRecords("SDRC Master Series 1 Drafting V9"), "\n"));
  ASSERT_EQ(stt820(0), 0);
  ASSERT_EQ(stt830(), 0);
  const GlobalParameters& g = globalParameters;
  EXPECT_EQ(g.parameterDelimiter, ',');
  EXPECT_EQ(g.recordDelimiter, ';');
  EXPECT_STREQ(g.sendingSystemId, "TEST");
  EXPECT_STREQ(g.fileName, "test.igs");
  EXPECT_STREQ(g.nativeSystemId, "SDRC Master Series 1 Drafting V9");
  EXPECT_EQ(g.doubleMagnitude, 308);
  EXPECT_EQ(g.unitFlag, 2);
  EXPECT_STREQ(g.unitName, "MM");
  EXPECT_EQ(g.maxLineWeightGradations, 8);  // defaulted
  EXPECT_FLOAT_EQ(g.maxLineWeightWidth, 1.0f);
  EXPECT_STREQ(g.dateTime, "230101.120000");
  EXPECT_DOUBLE_EQ(g.maxCoordinate, 100.0);
  EXPECT_STREQ(g.author, "Author");
  EXPECT_EQ(g.versionFlag, 6);
  settings.sendingSystem = 99;
  stt_detect_sending_system();
  EXPECT_EQ(settings.sendingSystem, 1);
}

TEST_F(Sections, GlobalSectionRules) {
  auto globalOf = [&](const std::string& g) {
    std::vector<std::string> r{record("s", 'S', 1)};
    for (size_t i = 0; i < g.size(); i += 72) r.push_back(record(g.substr(i, 72), 'G', static_cast<int>(i / 72 + 1)));
    r.push_back(record("", 'T', 1));
    open(join(r, "\n"));
    EXPECT_EQ(stt820(0), 0);
    return stt830();
  };
  MINM_RESO_WERT = 0.01;
  // Own delimiters, a resolution below the minimum, a scale of 0, parameters 21-24 missing.
  EXPECT_EQ(globalOf("1H//1H#/2Hab/2Hcd/2Hef/2Hgh/32/38/6/308/15/2Hij/0.0/1/4HINCH/0/2.5/2H01/1.0D-5/5.#"), 0);
  EXPECT_EQ(globalParameters.parameterDelimiter, '/');
  EXPECT_EQ(globalParameters.recordDelimiter, '#');
  EXPECT_DOUBLE_EQ(globalParameters.modelScale, 1.0);
  EXPECT_EQ(globalParameters.maxLineWeightGradations, 8);  // 0 counts as defaulted
  EXPECT_DOUBLE_EQ(globalParameters.minResolution, 0.01);  // raised to the minimum
  EXPECT_FLOAT_EQ(globalParameters.maxLineWeightWidth, 2.5f);
  MINM_RESO_WERT = 0.0001;
  // A parameter among 1..20 that does not read gives -n. A malformed integer reads as 0
  // and the reading goes on, so this section ends before parameter 13.
  EXPECT_EQ(globalOf("1H,,1H;,4HTEST,8Htest.igs,2Hxx,3H1.0,32,abc,6,308,15;"), -13);
  EXPECT_EQ(globalOf("1H,,1H;,4HTEST;"), -4);
  EXPECT_EQ(globalOf("X,1H;;"), -1);
}

TEST_F(Sections, DirectorySectionLongerThanAnnounced) {
  std::vector<std::string> igs = igesRecords();
  open(join(igs, "\n"));
  ASSERT_EQ(stt820(0), 0);
  ASSERT_EQ(stt830(), 0);
  ASSERT_EQ(ldv130(4), 0);
  sectionRecord.d = 2;
  sectionRecord.p = 1;
  long position = ftell(translatorSession.inputFile);
  EXPECT_EQ(stt950('D'), 0);
  EXPECT_EQ(entityTable.entityCount, 1);
  EXPECT_EQ(entityTable[1].type, 110);
  // The same section against a terminate record that announces one line only.
  ldv135();
  ASSERT_EQ(ldv130(4), 0);
  fseek(translatorSession.inputFile, position, SEEK_SET);
  sectionRecord.d = 1;
  EXPECT_EQ(stt950('D'), -3);
}

TEST_F(Sections, ParameterSectionGoesToTheWorkFile) {
  open(join(igesRecords(), "\n"));
  ASSERT_EQ(stt820(0), 0);
  ASSERT_EQ(stt830(), 0);
  ASSERT_EQ(ldv130(4), 0);
  sectionRecord.d = 2;
  ASSERT_EQ(stt950('D'), 0);
  translatorSession.workFile = fopen((dir / "parm").c_str(), "wb");
  EXPECT_EQ(stt950('P'), 0);
  fclose(translatorSession.workFile);
  translatorSession.workFile = nullptr;
  std::string parm = readFile(dir / "parm");
  EXPECT_EQ(parm.size(), 81u);
  EXPECT_EQ(parm.substr(0, 8), "110,0.,0");
  // A record of no expected section: 909 and a failure.
  open(join({record("x", 'D', 1), record("y", 'Q', 2)}, "\n"));
  ldv135();
  ASSERT_EQ(ldv130(4), 0);
  sectionRecord.d = 4;
  EXPECT_NE(stt950('D'), 0);
}

// stt950 reads a section in large blocks: its records, the work file and where it leaves the
// stream are those of reading record by record, for damaged records and across the blocks too.
TEST_F(Sections, SectionReadAsRecordByRecord) {
  auto parameters = [](int count, const std::string& lineEnd) {
    std::string text;
    for (int n = 1; n <= count; ++n) text += record("110,0.,0.,0.," + std::to_string(n) + ".,0.,0.;", 'P', n) + lineEnd;
    return text;
  };
  const std::string p1 = record("110,1.,2.;", 'P', 1), p2 = record("110,3.,4.;", 'P', 2);
  const std::string t = record("S0000001G0000001D0000002P0000002", 'T', 1);
  struct Case {
    const char* name;
    std::string lineEnd;  // of the start record, which teaches it
    std::string section;  // what follows the start record
  };
  const Case cases[] = {
      {"line feeds", "\n", p1 + "\n" + p2 + "\n" + t + "\n"},
      {"no line ends", "", p1 + p2 + t},
      {"CR LF across blocks", "\r\n", parameters(20000, "\r\n") + t + "\r\n"},
      {"odd lengths across blocks", "\n", parameters(15000, "\n\n\n") + t},
      {"line end longer than learned", "\n", p1 + "\r\n" + p2 + "\r\n" + t},
      {"NUL in a record", "\n", p1.substr(0, 30) + std::string(1, '\0') + p1.substr(31) + "\n" + p2 + "\n" + t},
      {"control characters", "\n", "110,\t1.,\v2.;" + p1.substr(12) + "\n" + p2 + "\n" + t},
      {"end of file in a record", "\n", p1 + "\n" + p2.substr(0, 40)},
      {"NUL as the last character", "\n", p1 + "\n" + std::string(1, '\0')},
      {"NUL before the last characters", "\n", p1 + "\n" + std::string("\0ab", 3)},
      {"NUL after the last characters", "\n", p1 + "\n" + std::string("ab\0", 3)},
      {"end of file after the section", "\n", p1 + "\n" + p2 + "\n"},
      {"record of no section", "\n", p1 + "\n" + record("x", 'Q', 1) + "\n" + t},
      {"directory record after", "\n", p1 + "\n" + record("x", 'D', 1) + "\n"},
  };
  char buffer[kRecordBufferSize];
  // A file, which is mapped, and a stream in memory, which is read in blocks.
  for (bool inMemory : {false, true})
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (inMemory ? " in memory" : " in a file"));
    const std::string contents = record("start", 'S', 1) + c.lineEnd + c.section;
    open(contents);
    if (inMemory) {
      fclose(translatorSession.inputFile);
      translatorSession.inputFile = fmemopen(const_cast<char*>(contents.data()), contents.size(), "rb");
      ASSERT_NE(translatorSession.inputFile, nullptr);
    }
    FILE* in = translatorSession.inputFile;
    ASSERT_NE(stt_read_record(buffer, sizeof buffer, in), nullptr);
    const long first = ftell(in);
    // Record by record: the parameter records, then the stream where the section ends.
    std::string expected;
    int result = 0;
    long end = 0;
    for (;;) {
      long at = ftell(in);
      if (!stt_read_record(buffer, sizeof buffer, in)) {
        result = -1;
        end = ftell(in);
        break;
      }
      if (buffer[72] == 'P') {
        expected.append(buffer, 81);
        continue;
      }
      result = buffer[72] == 'D' || buffer[72] == 'T' ? 0 : -2;
      end = result == 0 ? at : ftell(in);
      break;
    }
    fseek(in, first, SEEK_SET);
    const std::string work = dir / "parm";
    translatorSession.workFile = fopen(work.c_str(), "wb");
    EXPECT_EQ(stt950('P'), result);
    EXPECT_EQ(ftell(in), end);
    fclose(translatorSession.workFile);
    translatorSession.workFile = nullptr;
    EXPECT_EQ(readFile(work), expected);
    // The same records collected in memory and read back as the work file is read.
    fseek(in, first, SEEK_SET);
    stt_collect_parameters();
    EXPECT_EQ(stt950('P'), result);
    bool lost = true;
    EXPECT_EQ(stt_collected_parameters(&lost), static_cast<long>(expected.size()));
    EXPECT_FALSE(lost);
    FILE* copy = stt_parameter_stream();
    ASSERT_NE(copy, nullptr);
    std::string back(expected.size() + 10, 'x');
    back.resize(fread(back.data(), 1, back.size(), copy));
    EXPECT_EQ(back, expected);
    // A seek beyond the end works as in a file; a read there gives nothing.
    EXPECT_EQ(fseek(copy, static_cast<long>(expected.size()) + 500, SEEK_SET), 0);
    EXPECT_EQ(ftell(copy), static_cast<long>(expected.size()) + 500);
    EXPECT_EQ(fread(buffer, 1, 81, copy), 0u);
    EXPECT_NE(fseek(copy, -1, SEEK_SET), 0);
    if (expected.size() >= 162) {
      ASSERT_EQ(fseek(copy, 81, SEEK_SET), 0);
      ASSERT_EQ(fread(buffer, 1, 81, copy), 81u);
      EXPECT_EQ(std::string(buffer, 81), expected.substr(81, 81));
    }
    fclose(copy);
  }
}

// An entity's parameter text is the same read from the work file, from the records kept in
// memory and into a caller's buffer of any size.
TEST_F(Sections, ParameterTextsReadAlikeFromEveryRoad) {
  const std::vector<std::string> texts = {
      "110,1.,2.,3.,4.,5.,6.;",  "  110,1.,2.;", "0110,1.;", "112,1.;", "110;", "+110,7.;", "100,1.,2.,",
      "3.,4.,5.,6.,",            "7.;",          "116,1.,", "2.;",       "110,8.,9.;", "212,1,4H",
      "abcd,5.;",                "110  ,1.;",    "1101,2.;"};
  std::string section;
  for (std::size_t i = 0; i < texts.size(); ++i) section += record(texts[i], 'P', static_cast<int>(i + 1)) + "\n";
  const std::string t = record("S0000001G0000002D0000002P" + std::to_string(texts.size()), 'T', 1);
  sectionRecord.p = static_cast<long>(texts.size());
  // type, first record, announced records
  const struct {
    int type, first, count;
  } entities[] = {{110, 1, 1}, {110, 2, 1}, {110, 3, 1}, {110, 4, 1}, {110, 5, 1}, {110, 6, 1}, {100, 7, 3},
                  {100, 7, 1}, {116, 10, 2}, {116, 10, 1}, {110, 12, 1}, {212, 13, 2}, {110, 15, 1},
                  {110, 16, 1}, {1101, 16, 1}, {110, 16, 5}, {110, 0, 1}, {110, 1, 0}};
  auto readAll = [&](char* buffer, std::size_t size) {
    std::vector<std::string> out;
    for (const auto& e : entities) {
      char* text = hvd800_in(e.type, e.first, e.count, buffer, size);
      out.push_back(text ? text : "(none)");
      if (text && text != buffer) free(text);
    }
    return out;
  };
  open(record("start", 'S', 1) + "\n" + section + t + "\n");
  char line[kRecordBufferSize];
  ASSERT_NE(stt_read_record(line, sizeof line, translatorSession.inputFile), nullptr);
  const long first = ftell(translatorSession.inputFile);
  translatorSession.workFile = fopen((dir / "parm").c_str(), "wb");
  ASSERT_EQ(stt950('P'), 0);
  fclose(translatorSession.workFile);
  translatorSession.workFile = fopen((dir / "parm").c_str(), "rb");
  const std::vector<std::string> expected = readAll(nullptr, 0);
  EXPECT_EQ(expected[0], "1.,2.,3.,4.,5.,6.;" + std::string(42, ' '));
  // The type field as the integer reader reads it: blanks, zeros, a sign; the record's end.
  const std::pair<int, std::string> read[] = {{1, "1.,2.;"}, {2, "1.;"}, {3, "(none)"}, {4, ";"}, {5, "7.;"},
                                              {12, "1.;"},   {13, "(none)"}, {14, "2.;"}};
  for (const auto& [k, text] : read)
    EXPECT_EQ(expected[static_cast<std::size_t>(k)].substr(0, text.size()), text) << k;
  EXPECT_EQ(expected[6].substr(0, 3), "1.,");
  EXPECT_EQ(expected[7], expected[6]);  // the delimiter found beyond the announced records
  char small[65], large[1024];
  EXPECT_EQ(readAll(small, sizeof small), expected);
  EXPECT_EQ(readAll(large, sizeof large), expected);
  fclose(translatorSession.workFile);
  // The records kept in memory, read in place.
  fseek(translatorSession.inputFile, first, SEEK_SET);
  stt_collect_parameters();
  ASSERT_EQ(stt950('P'), 0);
  bool lost = true;
  stt_collected_parameters(&lost);
  ASSERT_FALSE(lost);
  translatorSession.workFile = stt_parameter_stream();
  translatorSession.workFileRead = nullptr;
  ASSERT_NE(translatorSession.workFile, nullptr);
  EXPECT_EQ(readAll(nullptr, 0), expected);
  EXPECT_EQ(readAll(small, sizeof small), expected);
  EXPECT_EQ(readAll(large, sizeof large), expected);
  fclose(translatorSession.workFile);
  translatorSession.workFile = nullptr;
}

TEST_F(Sections, TerminateRecordIsFoundFromTheEnd) {
  for (const char* end : {"\n", "\r\n", ""}) {
    open(join(igesRecords(), end));
    clearSectionCounts(sectionRecord);
    ASSERT_EQ(hvd950(), 0) << strlen(end);
    EXPECT_EQ(sectionRecord.s, 1);
    EXPECT_EQ(sectionRecord.g, 2);
    EXPECT_EQ(sectionRecord.d, 2);
    EXPECT_EQ(sectionRecord.p, 1);
  }
  std::vector<std::string> noT = igesRecords();
  noT.pop_back();
  open(join(noT, "\n"));
  EXPECT_NE(hvd950(), 0);
}

TEST_F(Sections, WrittenSectionsReadBack) {
  configRecord.levelWord = "G1B1";
  configRecord.foreignFileName = "out.igs";
  configRecord.author = "Tester";
  configRecord.company = "A company, with comma";
  stt810();
  EXPECT_STREQ(globalParameters.sendingSystemId, "VERS2010.1-G1B1");
  EXPECT_EQ(globalParameters.integerBits, 32);
  EXPECT_EQ(globalParameters.maxLineWeightGradations, 10000);
  EXPECT_EQ(strlen(globalParameters.dateTime), 13u);
  GlobalParameters written;
  written = GlobalParameters();
  std::string writtenNative = globalParameters.nativeSystemId;
  // S, G and T records through the section temporaries, then read as a file.
  for (int i : {0, 1, 4}) {
    translatorSession.sectionNames[i] = dir / ("s" + std::to_string(i));
    translatorSession.sectionFiles[i] = fopen(translatorSession.sectionNames[i].c_str(), "w");
  }
  sectionRecord.g = sectionRecord.d = sectionRecord.p = 1;
  translatorSession.assignmentDirectory = FELSWAY_DATA_DIR "/assign/iges/";
  iges_reset_output();
  ASSERT_EQ(gte100(), 0);
  ASSERT_EQ(sse100(), 0);
  sectionRecord.d = 3;  // as if two directory lines and one parameter line were written
  sectionRecord.p = 2;
  ASSERT_EQ(gte200(), 0);
  for (int i : {0, 1, 4}) fclose(translatorSession.sectionFiles[i]), translatorSession.sectionFiles[i] = nullptr;
  std::string file = readFile(dir / "s0") + readFile(dir / "s1") + readFile(dir / "s4");
  size_t lines = 0;
  for (size_t start = 0; start < file.size(); start = file.find('\n', start) + 1, ++lines) {
    size_t end = file.find('\n', start);
    ASSERT_EQ(end - start, 80u) << "record " << lines;
  }
  long gLines = static_cast<long>(readFile(dir / "s1").size() / 81);
  EXPECT_GE(gLines, 3);
  long sLines = static_cast<long>(readFile(dir / "s0").size() / 81);
  EXPECT_NE(file.find(gte_terminate_record(sLines, gLines, 2, 1)), std::string::npos) << file;
  globalParameters.reset();
  open(file);
  ASSERT_EQ(stt820(0), 0);
  ASSERT_EQ(stt830(), 0);
  EXPECT_STREQ(globalParameters.nativeSystemId, writtenNative.c_str());
  EXPECT_STREQ(globalParameters.organisation, "");  // read and dropped
  EXPECT_STREQ(globalParameters.author, "TESTER");  // the author is written in capitals
  EXPECT_STREQ(globalParameters.unitName, "MM");
  EXPECT_EQ(globalParameters.maxLineWeightGradations, 10000);
  clearSectionCounts(sectionRecord);
  ASSERT_EQ(hvd950(), 0);
  EXPECT_EQ(sectionRecord.g, gLines);
  EXPECT_EQ(gte_terminate_record(1, 2, 3, 4),
            "S0000001G0000002D0000003P0000004                                        T      1\n");
}

}  // namespace

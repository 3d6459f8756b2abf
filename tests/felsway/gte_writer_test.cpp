// tests/felsway/gte_writer_test.cpp - IGES sections: the parameter line packer, rounding, directory lines, terminate line.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "driver/stt_sections.h"
#include "entity/ldv_entity_table.h"
#include "felsway_testing.h"
#include "output/gte_writer.h"

using namespace felsway_testing;

namespace {

class Packer : public ::testing::Test {
protected:
  TempDir dir;
  FILE* file = nullptr;
  void SetUp() override {
    file = fopen((dir / "p").c_str(), "w");
    iges_reset_output();
    iges_set_sequence_limit(9999999);
    sectionRecord.d = 7;
    counter = 1;
  }
  void TearDown() override { iges_set_sequence_limit(9999999); }
  void pack(const std::string& t) { vds840(file, &counter, t.c_str(), 'P', 64); }
  std::vector<std::string> lines() {
    fclose(file);
    std::vector<std::string> out;
    std::string all = readFile(dir / "p");
    for (size_t s = 0, e; (e = all.find('\n', s)) != std::string::npos; s = e + 1) out.push_back(all.substr(s, e - s));
    return out;
  }
  long counter = 1;
};

std::string pline(const std::string& text, int seq) {
  char b[96];
  snprintf(b, sizeof b, "%-64s%8dP%7d", text.c_str(), 7, seq);
  return b;
}

TEST_F(Packer, RealsAreTrimmedAndWrittenWithD) {
  pack("110,");
  pack("1.500000000000E+02,");
  pack("1.000000000000E+00;");
  EXPECT_EQ(lines(), (std::vector<std::string>{pline("110,1.5D+02,1.0D+00;", 1)}));
}

TEST_F(Packer, ExactlyFullLineWaitsForTheRecordEnd) {
  std::string t(63, '1');
  pack(t + ",");  // 64 columns: not written yet
  pack("2;");
  EXPECT_EQ(lines(), (std::vector<std::string>{pline(t + ",", 1), pline("2;", 2)}));
}

TEST_F(Packer, LongStringsRunOnAndCountsStayWithTheirString) {
  std::string used(10, '9');
  pack(used.substr(0, 9) + ",");
  std::string s100(100, 'a');
  pack("100H" + s100 + ",");
  pack("5;");
  std::vector<std::string> l = lines();
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0], pline(used.substr(0, 9) + ",100H" + s100.substr(0, 50), 1));
  EXPECT_EQ(l[1], pline(s100.substr(0, 50) + ",5;", 2));
}

TEST_F(Packer, CountThatDoesNotFitStartsANewLine) {
  std::string used(62, '1');
  pack(used + ",");
  pack("12Habcdefghijkl;");
  EXPECT_EQ(lines(), (std::vector<std::string>{pline(used + ",", 1), pline("12Habcdefghijkl;", 2)}));
}

TEST_F(Packer, SequenceNumbersPastSevenColumnsAreRefused) {
  iges_set_sequence_limit(1);
  pack("1;");
  pack("2;");
  EXPECT_TRUE(iges_overflow());
  EXPECT_EQ(lines().size(), 1u);
}

TEST(Rounding, FourDigits) {
  struct Row {
    double value;
    const char* text;
  } rows[] = {{0.0001, "1.000000000000E-04"},
              {0.00123456, "1.234000000000E-03"},
              {0.00123491, "1.235000000000E-03"},
              {9.99996E-05, "1.000000000000E-04"}};
  for (const Row& r : rows) {
    char out[64];
    gte_round_real(r.value, 4, out, sizeof out);
    EXPECT_STREQ(out, r.text) << r.value;
  }
}

TEST(Directory, LabelAndSubscript) {
  IgsDirectoryEntry e;
  e.type = e.type2 = 110;
  e.parameterPointer = 3;
  e.lineFont = 1;
  e.parameterLineCount = 1;
  memcpy(e.status, "00000001", 9);
  strcpy(e.label, "LINE");
  e.subscript = 0;
  sectionRecord.d = 11;
  std::string a, b;
  vds800(e, a, b);
  EXPECT_EQ(a, "     110       3       0       1       0       0       0       000000001D     11\n");
  EXPECT_EQ(b, "     110       0       0       1       0                LINE           1D     12\n");
  EXPECT_EQ(sectionRecord.d, 13);
  EXPECT_EQ(gte_terminate_record(10, 4, 12, 30),
            "S0000010G0000004D0000012P0000030                                        T      1\n");
}

}  // namespace

// tests/felsway/oxu_msg_test.cpp - the DWG side's message system: message file, levels, headers, commands.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "classlib/oxu_msg.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "felsway_testing.h"

using namespace felsway_testing;

namespace {

class OxuMsg : public ::testing::Test {
protected:
  TempDir dir;
  std::ostringstream sink;
  void SetUp() override {
    oxu_msg_set_sink(&sink);
    oxu_msg_set_threshold(0);
    oxu_msg_reset();
  }
  void TearDown() override {
    oxu_msg_set_sink(nullptr);
    oxu_msg_set_threshold(0);
  }
};

TEST_F(OxuMsg, TextsFromTheMessageFile) {
  writeFile(dir / "dwg_de.msg",
            "DwgOutPara::ReadPara_3_10 - longer key\r\n"
            "DwgOutPara::ReadPara_3_1 - word~\n"
            "Other_1_1\t-Text with\ttab~~\n");
  ASSERT_EQ(oxu_msg_load((dir / "dwg_de.msg").c_str()), 0);
  // The blank after '-' belongs to the text; '~' becomes a blank.
  EXPECT_STREQ(oxu_msg_text("DwgOutPara::ReadPara_3_1", "default"), " word ");
  // A longer key does not match its prefix; the carriage return is cut.
  EXPECT_STREQ(oxu_msg_text("DwgOutPara::ReadPara_3_10", "default"), " longer key");
  EXPECT_STREQ(oxu_msg_text("Other_1_1", "x"), "Text with\ttab  ");
  EXPECT_STREQ(oxu_msg_text("Missing_1_1", "Unknown keyword~"), "Unknown keyword ");
}

TEST_F(OxuMsg, LevelsThresholdAndContinuation) {
  oxu_msg_set_threshold(2);
  oxu_msg_stream() << "warning text";
  oxu_msg_emit(1);
  EXPECT_EQ(sink.str(), "");
  EXPECT_STREQ(oxu_msg_buffer(), "");  // emptied anyway
  oxu_msg_stream() << "continued";
  oxu_msg_emit(5);  // compared with level 1: nothing either
  EXPECT_EQ(sink.str(), "");
  oxu_msg_stream() << "bad " << 42;
  oxu_msg_emit(2);
  oxu_msg_stream() << "more";
  oxu_msg_emit(5);
  EXPECT_EQ(sink.str(), "Error: bad 42\n       more\n");
}

TEST_F(OxuMsg, ComposedTextIsCutAtTheBuffer) {
  oxu_msg_stream() << std::string(600, 'x');
  EXPECT_EQ(std::string(oxu_msg_buffer()).size(), static_cast<size_t>(kOxuMsgBufferSize - 1));
  oxu_msg_reset();
}

TEST_F(OxuMsg, MissingFileIsReportedAndDefaultsStay) {
  int err = oxu_msg_load((dir / "none.msg").c_str());
  EXPECT_NE(err, 0);
  EXPECT_NE(sink.str().find("Warning: unable to obtain status of message file "), std::string::npos) << sink.str();
  EXPECT_NE(sink.str().find(". Using defaults (english) \n"), std::string::npos);
  EXPECT_NE(sink.str().find("System errno is "), std::string::npos);
  EXPECT_STREQ(oxu_msg_text("_HeaderMsgWarn", "Warning: "), "Warning: ");
}

TEST_F(OxuMsg, Commands) {
  oxu_msg_load((dir / "none.msg").c_str());
  sink.str("");
  const char* all[] = {"all"};
  oxu_msg_command(1, all);
  EXPECT_EQ(sink.str(), "no internal messages present\n");
  sink.str("");
  const char* app[] = {"msgApp", "from the file"};
  oxu_msg_command(2, app);
  EXPECT_EQ(sink.str(), "Error: from the file\n");
  sink.str("");
  oxu_msg_command(0, nullptr);
  EXPECT_EQ(sink.str(), "Error: mode missing for msg\n");
  sink.str("");
  const char* bad[] = {"bogus"};
  oxu_msg_command(1, bad);
  EXPECT_EQ(sink.str(), "Error: invalid argument for msg: bogus\n");
  sink.str("");
  oxu_msg_stream() << "pending";
  const char* flush[] = {"flush"};
  oxu_msg_command(1, flush);
  EXPECT_EQ(sink.str(), "pending");
}

}  // namespace

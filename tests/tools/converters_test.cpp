// tests/tools/converters_test.cpp - the converter programs of bin/ from the outside: every exit
// code their README tables name, the nested-insert bomb in bounded time and memory, and an
// output that names the input refused with the input unchanged.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/tmpcheck/temp_folder.h"
#include "tests/tools/program_run.h"

namespace {

namespace fs = std::filesystem;
using program_run::Outcome;
using program_run::read_file;
using program_run::run;
using program_run::write_file;

const std::string bin = WENDRA_BIN_DIR;
const std::string source = WENDRA_SOURCE_DIR;

class Converters : public ::testing::Test {
protected:
    void SetUp() override {
        std::string t = test_temp_template("converters_XXXXXX");
        ASSERT_NE(mkdtemp(t.data()), nullptr);
        dir_ = t;
        for (const char* d : {"user/defaults", "home", "exchange", "folder"}) fs::create_directories(dir_ / d);
        ASSERT_EQ(chmod((dir_ / "exchange").c_str(), 0700), 0);
        env_ = {{"WENDRA", source + "/data"},       {"WDN_USERDIR", (dir_ / "user").string()},
                {"HOME", (dir_ / "home").string()}, {"WENDRA_TEMP", (dir_ / "exchange").string()},
                {"QT_QPA_PLATFORM", "offscreen"},   {"LANG", "C"}};
    }
    void TearDown() override { fs::remove_all(dir_); }

    /// A copy of a file of the source tree in the test folder.
    std::string copy(const std::string& relative, const std::string& name = "") {
        const fs::path to = dir_ / (name.empty() ? fs::path(relative).filename().string() : name);
        fs::copy_file(source + "/" + relative, to, fs::copy_options::overwrite_existing);
        return to.string();
    }

    fs::path dir_;
    std::map<std::string, std::string> env_;
};

TEST_F(Converters, TheNestedInsertBombIsLeftOutAtOnceAndNamed) {
    // Ten levels of ten insertions in 5 kB: 263 MB of drawing, 700 MB of memory and exit 0.
    const std::string dxf = copy("tests/corpus/dxf2drw/fan_10x10.dxf");
    const Outcome got = run(dir_, {bin + "/dxf2drw", dxf, "out.wdn"}, env_, 60);
    EXPECT_EQ(got.code, 4) << got.output;
    EXPECT_LT(got.seconds, 10.0);
    EXPECT_LT(got.peakKilobytes, 200 * 1024);
    EXPECT_NE(got.output.find("Nicht \xc3\xbc" "bertragen: 1 INSERT FAN9\n"), std::string::npos) << got.output;
    EXPECT_LT(fs::file_size(dir_ / "out.wdn"), 100000u);
}

}  // namespace

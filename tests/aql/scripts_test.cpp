// tests/aql/scripts_test.cpp - every script of tests/aql/scripts run through the real aqlrun:
// its standard output, standard error and exit code against the files beside it (NAME.out,
// NAME.err, NAME.code with 0 when missing, NAME.args with the words after the script).
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "run_aqlrun.h"

namespace {

using namespace aql_testing;

fs::path scripts_dir() { return fs::path(std::getenv("WENDRA_SOURCE_DIR")) / "tests/aql/scripts"; }

std::vector<std::string> script_names() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(scripts_dir()))
        if (e.path().extension() == ".aql") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ScriptTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ScriptTest, MatchesExpectedOutput) {
    const std::string name = GetParam();
    temp_dir dir;
    // Each run works on a copy, so that scripts may write files of their own.
    for (const auto& e : fs::directory_iterator(scripts_dir())) fs::copy(e.path(), dir.path() / e.path().filename());
    std::vector<std::string> words = {name + ".aql"};
    fs::path args = scripts_dir() / (name + ".args");
    if (fs::exists(args)) {
        std::istringstream in(read_file(args));
        for (std::string w; in >> w;) words.push_back(w);
    }
    // A German locale must change nothing.
    run_result r = run_aqlrun(dir.path(), words, {"LC_ALL=de_DE.UTF-8"});
    int code = 0;
    fs::path code_file = scripts_dir() / (name + ".code");
    if (fs::exists(code_file)) code = std::atoi(read_file(code_file).c_str());
    EXPECT_EQ(r.code, code) << r.err;
    EXPECT_EQ(r.out, read_file(scripts_dir() / (name + ".out")));
    EXPECT_EQ(r.err, read_file(scripts_dir() / (name + ".err")));
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptTest, ::testing::ValuesIn(script_names()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace

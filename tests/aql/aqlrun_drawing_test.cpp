// tests/aql/aqlrun_drawing_test.cpp - aqlrun --drawing and its files: a drawing that would replace its own script
// or configuration, a configuration that cannot be read, and runs that report errors; each with its exit code.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "run_aqlrun.h"

namespace {

using namespace aql_testing;

const char* kLine =
    "C0=ZVGetWorld ()\nO=ZVCreatePointOrigin(C0,\"\")\nA=ZVCreatePointRelative(O,10,0,0,{0},{})\n"
    "E1=ZVCreateLine(0,{\"2\" 0.1},O,A,0,{5},{})\n";

TEST(AqlrunDrawing, ADrawingThatWouldReplaceItsInputIsRefused) {
    // The drawing named as the script or the configuration, in every way a name can: 7, and
    // the file stays as it was.
    struct Row {
        const char* what;
        const char* input;  // "script" or "config"
        std::string (*make)(const fs::path&);
    } rows[] = {
        {"the same path", "script", [](const fs::path& d) { return (d / "in.aql").string(); }},
        {"the same file through ./", "script", [](const fs::path&) { return std::string("./in.aql"); }},
        {"a symbolic link to it", "script", [](const fs::path& d) {
             fs::create_symlink(d / "in.aql", d / "soft.wdn");
             return (d / "soft.wdn").string();
         }},
        {"a hard link to it", "script", [](const fs::path& d) {
             fs::create_hard_link(d / "in.aql", d / "hard.wdn");
             return (d / "hard.wdn").string();
         }},
        {"the configuration", "config", [](const fs::path& d) { return (d / "felsway.config").string(); }},
        {"a link to the configuration", "config", [](const fs::path& d) {
             fs::create_symlink(d / "felsway.config", d / "cfg.wdn");
             return (d / "cfg.wdn").string();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        temp_dir dir;
        write_file(dir.path() / "in.aql", kLine);
        write_file(dir.path() / "felsway.config", "TRAN_SPLINE nein\n");
        const std::string out = row.make(dir.path());
        run_result r = run_aqlrun(dir.path(), {"--drawing", out, "--config", "felsway.config", "in.aql"});
        EXPECT_EQ(r.code, 7) << r.err;
        EXPECT_NE(r.err.find(std::string("itself: nothing is imported, nothing overwritten")), std::string::npos) << r.err;
        EXPECT_EQ(read_file(dir.path() / "in.aql"), kLine);
        EXPECT_EQ(read_file(dir.path() / "felsway.config"), "TRAN_SPLINE nein\n");
    }
}

TEST(AqlrunDrawing, AConfigurationThatCannotBeReadImportsNothing) {
    temp_dir dir;
    write_file(dir.path() / "in.aql", kLine);
    fs::create_directory(dir.path() / "folder.config");
    write_file(dir.path() / "locked.config", "TRAN_SPLINE nein\n");
    chmod((dir.path() / "locked.config").c_str(), 0);
    std::vector<std::string> configs{"missing.config", "folder.config"};
    if (geteuid() != 0) configs.push_back("locked.config");
    for (const std::string& config : configs) {
        SCOPED_TRACE(config);
        run_result r = run_aqlrun(dir.path(), {"--drawing", "out.wdn", "--config", config, "in.aql"});
        EXPECT_EQ(r.code, 6) << r.err;
        EXPECT_NE(r.err.find("aqlrun: cannot read " + config + ": "), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir.path() / "out.wdn"));
    }
}

TEST(AqlrunDrawing, ARunThatReportsErrorsEndsWithFive) {
    // The drawing is saved with what the run made, and the code says the run was not clean:
    // errors in the script's error file, and an error file that cannot be written at all.
    struct Row {
        const char* what;
        std::string script;
        const char* errorFile;  // what it must hold, when the file can be written
    } rows[] = {
        {"errors logged to the error file", std::string("file \"dxf_aql.err\" error_output\n") + kLine + "undefined_function(1)\n",
         "unrecognised function called"},
        {"an error file that cannot be written", std::string("file \"no/such/dir/dxf_aql.err\" error_output\n") + kLine,
         nullptr},
        {"errors on standard error", std::string(kLine) + "x = 1 / 0\n", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        temp_dir dir;
        write_file(dir.path() / "in.aql", row.script);
        run_result r = run_aqlrun(dir.path(), {"--drawing", "out.wdn", "in.aql"});
        EXPECT_EQ(r.code, 5) << r.err;
        EXPECT_NE(r.err.find("aqlrun: the run of in.aql reported errors; out.wdn is saved"), std::string::npos) << r.err;
        EXPECT_TRUE(fs::exists(dir.path() / "out.wdn"));
        if (row.errorFile) {
            EXPECT_NE(read_file(dir.path() / "dxf_aql.err").find(row.errorFile), std::string::npos);
        }
    }
    // A clean run still ends with 0.
    temp_dir dir;
    write_file(dir.path() / "in.aql", std::string("file \"dxf_aql.err\" error_output\n") + kLine);
    EXPECT_EQ(run_aqlrun(dir.path(), {"--drawing", "out.wdn", "in.aql"}).code, 0);
}

} // namespace

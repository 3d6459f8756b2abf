// tests/tools/drwdump_test.cpp - drwdump as a program: what is not a drawing file (missing, a
// folder, a FIFO, a device) is named with the reason and refused without waiting.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "database/database.h"
#include "database/drawing_file.h"
#include "elements/line/line.h"
#include "elements/text/valuetext.h"
#include "tests/aql/run_aqlrun.h"

namespace {

using namespace aql_testing;

TEST(Drwdump, WhatIsNoRegularFileIsRefusedWithTheReason) {
    temp_dir dir;
    fs::create_directory(dir.path() / "folder.wdn");
    ASSERT_EQ(mkfifo((dir.path() / "fifo.wdn").c_str(), 0600), 0);
    struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"missing.wdn", "No such file or directory"},
        {"folder.wdn", "it is a folder"},
        {"fifo.wdn", "it is not a regular file"},   // used to wait for a writer
        {"/dev/zero", "it is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        run_result r = run_program_in(fs::absolute("../bin/drwdump"), dir.path(), {c.file}, {}, 0, 20000);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, std::string("drwdump: ") + c.file + ": the file cannot be opened (" + c.reason + ")\n");
    }
    // A drawing is read as before.
    run_result sample = run_program_in(fs::absolute("../bin/drwdump"), dir.path(),
                                       {std::string(WENDRA_SOURCE_DIR) + "/data/samples/sample.wdn"}, {}, 0, 20000);
    EXPECT_EQ(sample.code, 0) << sample.err;
    EXPECT_NE(sample.out.find("elements: "), std::string::npos);
}

// A value text whose symbol file is gone: the drawing is read whole (exit 0, no box, which would
// stop every load no one watches), and the missing file is said. The count leaves the root
// group out.
TEST(Drwdump, AMissingSymbolFileIsSaidAndTheDrawingIsWhole) {
    temp_dir dir;
    const std::string drawing = (dir.path() / "valuetext.wdn").string();
    {
        C_database db;
        db.insert(new CLINE(C_point(0, 0), C_point(10, 0)));
        C_valuetext_record r;
        r.position = C_point(10, 5);
        r.fileName = (dir.path() / "gone.wdn").c_str();
        r.label.text = "R1@12\n";
        db.insert(new CVALUETEXT(r));
        ASSERT_TRUE(save_drawing_file(drawing.c_str(), db).ok());
    }
    run_result r = run_program_in(fs::absolute("../bin/drwdump"), dir.path(), {drawing}, {}, 0, 20000);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("elements: 2\n"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("Symboldatei kann nicht gelesen werden: " + (dir.path() / "gone.wdn").string()), std::string::npos)
        << r.err;
}

} // namespace

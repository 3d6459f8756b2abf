// tests/tools/bin_files_test.cpp - every program of bin/ that reads a named file: a FIFO,
// /dev/zero and a folder are refused at once with a message, and an output file that replaces
// a 0600 file keeps that mode.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A program that waited for a FIFO's writer, read /dev/zero without end or threw on a folder
// ran into the time limit here (it is then killed); "at once" is within a second of what the
// same program needs to refuse a missing file, so that a slow start on a busy machine counts
// for nothing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/tools/program_run.h"
#include "tests/tmpcheck/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string bin = WENDRA_BIN_DIR;
const std::string source = WENDRA_SOURCE_DIR;

using program_run::Outcome;
using program_run::read_file;
using program_run::write_file;

// The program with its words in dir, its outputs collected; killed after limit seconds.
Outcome run(const fs::path& dir, const std::vector<std::string>& words, const std::map<std::string, std::string>& env,
            double limit = 20) {
    return program_run::run(dir, words, env, limit);
}

// The words of a run in dir: "{in}" is replaced by the input, a word starting with "@" by a
// copy in dir of the source tree's file of that name (the programs write their protocols
// beside their inputs).
std::vector<std::string> words_for(const std::vector<std::string>& pattern, const std::string& in,
                                   const fs::path& dir) {
    std::vector<std::string> w;
    for (const std::string& p : pattern) {
        if (p == "{in}") {
            w.push_back(in);
        } else if (p[0] == '@') {
            const fs::path copy = dir / fs::path(p).filename();
            fs::copy_file(source + "/" + p.substr(1), copy, fs::copy_options::overwrite_existing);
            w.push_back(copy.string());
        } else {
            w.push_back(p);
        }
    }
    w[0] = bin + "/" + w[0];
    return w;
}

class BinFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string t = test_temp_template("bin_files_XXXXXX");
        ASSERT_NE(mkdtemp(t.data()), nullptr);
        dir_ = t;
        fs::create_directories(dir_ / "user" / "defaults");
        fs::create_directories(dir_ / "home");
        fs::create_directories(dir_ / "exchange");
        fs::create_directories(dir_ / "folder");
        ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
        write_file(dir_ / "c.cfg", "TR_PROT " + dir_.string() + "\nTR_TEMP " + dir_.string() + "\nTR_LANG english\n");
        write_file(dir_ / "empty.aql", "`nothing` nl\n");
        env_ = {{"WENDRA", source + "/data"},       {"WDN_USERDIR", (dir_ / "user").string()},
                {"HOME", (dir_ / "home").string()}, {"WENDRA_TEMP", (dir_ / "exchange").string()},
                {"QT_QPA_PLATFORM", "offscreen"},   {"LANG", "C"}};
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    std::map<std::string, std::string> env_;
};

// Each program with the bad input in the place of the file it reads.
struct Reader {
    const char* name;
    std::vector<std::string> words;
    bool goesOn = false;   // a file the program can do without: it says so and goes on
};

const Reader readers[] = {
    {"iges2drw", {"iges2drw", "{in}", "out.wdn"}},
    {"drw2iges", {"drw2iges", "{in}", "out.igs"}},
    {"dxf2drw", {"dxf2drw", "{in}", "out.wdn"}},
    {"dxf2tbl", {"dxf2tbl", "{in}", "out.tbl"}},
    {"drw2dxf", {"drw2dxf", "{in}", "out.dxf"}},
    {"tbl2dxf", {"tbl2dxf", "{in}", "out.dxf"}},
    {"drwdump", {"drwdump", "{in}"}},
    {"aqlrun", {"aqlrun", "{in}"}},
    {"aqlrun --drawing", {"aqlrun", "--drawing", "out.wdn", "{in}"}},
    {"aqlrun --drawing --config", {"aqlrun", "--drawing", "out.wdn", "--config", "{in}", "empty.aql"}, true},
    {"felsway -post", {"felsway", "-post", "{in}", "out.aql", "c.cfg"}},
    {"felsway -dxf12in", {"felsway", "-dxf12in", "{in}", "out.aql", "c.cfg"}},
    {"felsway -dwgin", {"felsway", "-dwgin", "{in}", "out.aql", "c.cfg"}},
    {"felsway -pre", {"felsway", "-pre", "-g1b1", "out.igs", "{in}", "c.cfg"}},
    {"felsway -dxf12out", {"felsway", "-dxf12out", "out.dxf", "{in}", "c.cfg"}},
    {"felsway -drw2dxf", {"felsway", "-drw2dxf", "out.dxf", "{in}", "c.cfg"}},
    {"felsway -dwgout", {"felsway", "-dwgout", "out.dwg", "{in}", "c.cfg"}},
    {"felsway configuration", {"felsway", "-post", "@tests/corpus/iges/geometry.igs", "out.aql", "{in}"}, true},
    {"felsway_pc6 -dwgin", {"felsway_pc6", "-dwgin", "{in}", "out.aql", "c.cfg"}},
    {"felsway_pc6 -dwgout", {"felsway_pc6", "-dwgout", "out.dwg", "{in}", "c.cfg"}},
    {"wendra -pdf_convert", {"wendra", "-pdf_convert", "{in}"}},
    {"wendra -tiff_convert", {"wendra", "-tiff_convert", "{in}"}},
};

TEST_F(BinFiles, AFifoADeviceAndAFolderAreRefusedAtOnceWithAMessage) {
    const std::string bad[] = {(dir_ / "fifo").string(), "/dev/zero", (dir_ / "folder").string()};
    for (const Reader& r : readers) {
        SCOPED_TRACE(r.name);
        const Outcome missing = run(dir_, words_for(r.words, (dir_ / "missing").string(), dir_), env_);
        for (const std::string& in : bad) {
            // A folder is what the conversions of the drawing program take.
            if (in == bad[2] && std::string(r.name).rfind("wendra", 0) == 0) continue;
            SCOPED_TRACE(in);
            const Outcome got = run(dir_, words_for(r.words, in, dir_), env_, missing.seconds + 10);
            EXPECT_LT(got.seconds, missing.seconds + 1.0) << "waited or read without end";
            if (!r.goesOn) {
                EXPECT_GT(got.code, 0) << got.output;
            }
            EXPECT_FALSE(got.output.empty()) << "no message";
            for (const auto& e : fs::directory_iterator(dir_)) {
                const std::string name = e.path().filename().string();
                EXPECT_TRUE((r.goesOn || name.rfind("out.", 0) != 0) && name.find(".out.") == std::string::npos)
                    << "left behind: " << name;
            }
            for (const char* name : {"out.wdn", "out.aql"}) fs::remove(dir_ / name);
        }
    }
}

TEST_F(BinFiles, TheFixedInputOfAreacalcIsRefusedAtOnce) {
    const fs::path input = dir_ / "user" / "Modul_in.math";
    const Outcome missing = run(dir_, {bin + "/areacalc", "a"}, env_);
    for (const char* kind : {"fifo", "device", "folder"}) {
        SCOPED_TRACE(kind);
        if (std::string(kind) == "fifo") {
            ASSERT_EQ(mkfifo(input.c_str(), 0600), 0);
        }
        if (std::string(kind) == "device") {
            ASSERT_EQ(symlink("/dev/zero", input.c_str()), 0);
        }
        if (std::string(kind) == "folder") fs::create_directory(input);
        const Outcome got = run(dir_, {bin + "/areacalc", "a"}, env_, missing.seconds + 10);
        EXPECT_LT(got.seconds, missing.seconds + 1.0);
        EXPECT_EQ(got.code, 2) << got.output;
        EXPECT_NE(got.output.find("Modul_in.math"), std::string::npos) << got.output;
        fs::remove(input);
    }
}

// Each program with a good input, writing over a 0600 file.
struct Writer {
    const char* name;
    std::vector<std::string> words;
    const char* output;   // the file it replaces, relative to the test folder
};

const Writer writers[] = {
    {"iges2drw", {"iges2drw", "@tests/corpus/iges/geometry.igs", "out.wdn"}, "out.wdn"},
    {"drw2iges", {"drw2iges", "@tests/corpus/drawing/curves_mode1.wdb", "out.igs"}, "out.igs"},
    {"dxf2drw", {"dxf2drw", "@tests/corpus/dxf/ezdxf_basic.dxf", "out.wdn"}, "out.wdn"},
    {"drw2dxf", {"drw2dxf", "@tests/corpus/drawing/curves_mode1.wdb", "out.dxf"}, "out.dxf"},
    {"areacalc", {"areacalc", "a"}, "user/Modul_out.math"},
    {"aqlrun file", {"aqlrun", "file.aql"}, "out.txt"},
    {"aqlrun --drawing", {"aqlrun", "--drawing", "out.wdn", "empty.aql"}, "out.wdn"},
    {"felsway -post", {"felsway", "-post", "@tests/corpus/iges/geometry.igs", "out.aql", "c.cfg"}, "out.aql"},
    {"felsway -dxf12in", {"felsway", "-dxf12in", "@tests/corpus/dxf/ezdxf_basic.dxf", "out.aql", "c.cfg"}, "out.aql"},
    {"felsway -pre", {"felsway", "-pre", "-g1b1", "out.igs", "@tests/corpus/text_export/demo.txt", "c.cfg"}, "out.igs"},
    {"felsway -dxf12out", {"felsway", "-dxf12out", "out.dxf", "@tests/corpus/text_export/demo.txt", "c.cfg"}, "out.dxf"},
    {"felsway -drw2dxf", {"felsway", "-drw2dxf", "out.dxf", "@tests/corpus/text_export/demo.txt", "c.cfg"}, "out.dxf"},
    {"felsway -dwgout", {"felsway", "-dwgout", "out.dwg", "@tests/corpus/text_export/demo.txt", "c.cfg"}, "out.dwg"},
    {"felsway_pc6 -dwgout", {"felsway_pc6", "-dwgout", "out.dwg", "@tests/corpus/text_export/demo.txt", "c.cfg"},
     "out.dwg"},
};

TEST_F(BinFiles, AReplacedFileKeepsItsMode) {
    // The new file was made with 0666 less umask: a private file became readable for all.
    write_file(dir_ / "user" / "Modul_in.math", read_file(source + "/tests/corpus/math_input/annulus.math"));
    write_file(dir_ / "file.aql", "file \"out.txt\"\n`new content` nl\n");
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        const fs::path out = dir_ / w.output;
        write_file(out, "old");
        ASSERT_EQ(chmod(out.c_str(), 0600), 0);
        const Outcome got = run(dir_, words_for(w.words, "", dir_), env_);
        EXPECT_EQ(got.code, 0) << got.output;
        EXPECT_NE(read_file(out), "old") << "not written";
        struct stat st {};
        ASSERT_EQ(stat(out.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        fs::remove(out);
    }
}

TEST_F(BinFiles, Drw2dxfNamesEveryFileItCannotReadOrWrite) {
    // Each of them ended with exit 2 (20 for the full disk) and not a word.
    ASSERT_EQ(symlink("loop", (dir_ / "loop").c_str()), 0);
    const std::string drawing = source + "/tests/corpus/drawing/curves_mode1.wdb";
    struct Case {
        std::string in, out;
        int code;
        const char* shown;
    } cases[] = {
        {(dir_ / "missing").string(), "out.dxf", 2, "No such file or directory"},
        {(dir_ / "folder").string(), "out.dxf", 2, "it is a folder"},
        {(dir_ / "fifo").string(), "out.dxf", 2, "it is not a regular file"},
        {(dir_ / "loop").string(), "out.dxf", 2, "Too many levels of symbolic links"},
        {drawing, (dir_ / "folder").string(), 4, "Is a directory"},
        {drawing, "/dev/full", 20, "Die DXF-Datei kann nicht geschrieben werden."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in + " " + c.out);
        const Outcome got = run(dir_, {bin + "/drw2dxf", c.in, c.out}, env_);
        EXPECT_EQ(got.code, c.code) << got.output;
        EXPECT_NE(got.output.find(c.shown), std::string::npos) << got.output;
    }
}

TEST_F(BinFiles, ALinkPlantedInASharedExchangeFolderIsNotFollowed) {
    // The reports of fixed names in the exchange folder overwrote the file a link of another
    // user named.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link away";
    const fs::path shared = dir_ / "exchange";
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    write_file(dir_ / "victim", "precious");
    struct Case {
        const char* report;
        std::vector<std::string> words;
    } cases[] = {
        {"dxf_prot.txt", {"drw2dxf", "@tests/corpus/drawing/curves_mode1.wdb", "out.dxf"}},
        {"Audit_report.txt", {"felsway", "-drw2dxf", "out.dxf", "@tests/corpus/text_export/demo.txt", "c.cfg"}},
        {"Audit_report.txt", {"felsway", "-dwgout", "out.dwg", "@tests/corpus/text_export/demo.txt", "c.cfg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[1]);
        const fs::path link = shared / c.report;
        fs::remove(link);
        ASSERT_EQ(symlink((dir_ / "victim").c_str(), link.c_str()), 0);
        ASSERT_EQ(lchown(link.c_str(), 4321, 4321), 0);
        const Outcome got = run(dir_, words_for(c.words, "", dir_), env_);
        EXPECT_EQ(got.code, 0) << got.output;
        EXPECT_EQ(read_file(dir_ / "victim"), "precious");
        // The report takes the link's place, or goes into the private folder that a program of
        // the core's exchange folder makes inside a shared one.
        const fs::path inside = shared / ("wendra-" + std::to_string(geteuid())) / c.report;
        EXPECT_TRUE(!fs::is_symlink(link) || fs::is_regular_file(inside)) << "the report went through the link or nowhere";
    }
}

TEST_F(BinFiles, ALinkOfOnesOwnIsAlwaysWrittenThroughAndALoopIsRefused) {
    // A live link was followed, but a dangling or looping one was replaced by a file.
    write_file(dir_ / "user" / "Modul_in.math", read_file(source + "/tests/corpus/math_input/annulus.math"));
    write_file(dir_ / "file.aql", "file \"out.txt\"\n`new content` nl\n");
    for (const Writer& w : writers) {
        if (std::string(w.name) == "areacalc" || std::string(w.name) == "aqlrun file") continue;
        const fs::path out = dir_ / w.output;
        {
            SCOPED_TRACE(std::string(w.name) + ", a dangling link");
            ASSERT_EQ(symlink("folder/named.out", out.c_str()), 0);
            const Outcome got = run(dir_, words_for(w.words, "", dir_), env_);
            EXPECT_EQ(got.code, 0) << got.output;
            EXPECT_TRUE(fs::is_symlink(out)) << "the link was replaced";
            EXPECT_GT(fs::exists(dir_ / "folder" / "named.out") ? fs::file_size(dir_ / "folder" / "named.out") : 0u, 0u);
            fs::remove(out);
            fs::remove(dir_ / "folder" / "named.out");
        }
        {
            SCOPED_TRACE(std::string(w.name) + ", a link to itself");
            ASSERT_EQ(symlink(w.output, out.c_str()), 0);
            const Outcome got = run(dir_, words_for(w.words, "", dir_), env_);
            EXPECT_NE(got.code, 0) << got.output;
            EXPECT_TRUE(fs::is_symlink(out)) << "the link was replaced";
            EXPECT_EQ(fs::read_symlink(out), w.output);
            for (const auto& e : fs::directory_iterator(dir_)) {
                const std::string n = e.path().filename().string();
                // The protocol beside the output may be there; a temporary may not.
                EXPECT_TRUE(n.rfind(w.output, 0) != 0 || n == w.output || n == std::string(w.output) + ".log")
                    << "left behind: " << n;
            }
            fs::remove(out);
        }
    }
}

TEST_F(BinFiles, AHomePastThePathLimitIsSaidAndTheProtocolGoesToTheWorkingFolder) {
    // felsway's protocol went silently into the working folder at 4,090 characters of HOME, and
    // from 4,100 on into a folder literally named "~" there ("./~/.felsway/NAME.pro").
    const std::string config = source + "/data/felsway/iges_post.config";
    const std::string dxf = source + "/tests/corpus/dxf/ezdxf_basic.dxf";
    for (std::size_t length : {4090u, 4100u, 5000u}) {
        SCOPED_TRACE(std::to_string(length) + " characters of HOME");
        std::map<std::string, std::string> env = env_;
        env["HOME"] = "/" + std::string(length - 1, 'h');
        const Outcome got = run(dir_, {bin + "/felsway", "-dxf12in", dxf, "out.aql", config}, env);
        EXPECT_EQ(got.code, 0) << got.output;
        EXPECT_FALSE(fs::exists(dir_ / "~")) << "a folder named ~";
        // Warning 870 names the folder (as far as a message holds), and the protocol is named.
        EXPECT_NE(got.output.find("WARNUNG (870)"), std::string::npos) << got.output;
        EXPECT_NE(got.output.find("Das Verzeichnis /hhhh"), std::string::npos) << got.output;
        EXPECT_NE(got.output.find(": ./dxf2drw_ezdxf_basic_1.pro"), std::string::npos) << got.output;
        bool protocol = false;
        for (const auto& e : fs::directory_iterator(dir_)) protocol = protocol || e.path().extension() == ".pro";
        EXPECT_TRUE(protocol) << "no protocol in the working folder";
        std::error_code ignored;
        fs::remove_all(dir_ / "~", ignored);
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().extension() == ".pro" || e.path().filename() == "out.aql") fs::remove(e.path());
    }
}

TEST_F(BinFiles, EveryWriterTakesTheLongestNamesTheFolderTakes) {
    // Output names of 249 characters and more were refused (iges2drw and drw2iges 1, dxf2drw 2,
    // aqlrun --drawing 3, drw2dxf 4 "Der Dateiname ist zu lang"): the temporary beside the
    // file, NAME.XXXXXX, was longer than a name may be.
    write_file(dir_ / "user" / "Modul_in.math", read_file(source + "/tests/corpus/math_input/annulus.math"));
    const long longest = pathconf(dir_.c_str(), _PC_NAME_MAX);
    for (const Writer& w : writers) {
        if (std::string(w.name) == "areacalc") continue;   // its file name is fixed
        for (long length : {200L, 230L, 248L, 249L, 250L, 252L, 254L, 255L}) {
            if (length > longest) continue;
            const std::string extension = fs::path(w.output).extension().string();
            const std::string name = std::string(static_cast<std::size_t>(length) - extension.size(), 'L') + extension;
            SCOPED_TRACE(std::string(w.name) + ", " + std::to_string(length) + " characters");
            std::vector<std::string> words = w.words;
            for (std::string& word : words)
                if (word == w.output) word = name;
            write_file(dir_ / "file.aql", "file \"" + name + "\"\n`new content` nl\n");
            const Outcome got = run(dir_, words_for(words, "", dir_), env_);
            EXPECT_EQ(got.code, 0) << got.output;
            EXPECT_GT(fs::exists(dir_ / name) ? fs::file_size(dir_ / name) : 0u, 0u) << "not written";
            for (const auto& e : fs::directory_iterator(dir_)) {
                const std::string n = e.path().filename().string();
                // A temporary of the output (its protocol, NAME.log, may lie beside it).
                const bool temporary = (n.rfind(name.substr(0, 100), 0) == 0 || n.rfind("." + name.substr(0, 100), 0) == 0) &&
                                       n != name && n != name + ".log";
                EXPECT_FALSE(temporary) << "left behind: " << n;
                if (temporary) fs::remove(e.path());
            }
            fs::remove(dir_ / name);
            std::error_code ignored;
            fs::remove(dir_ / (name + ".log"), ignored);   // none beside a name of the longest length
        }
    }
}

}  // namespace

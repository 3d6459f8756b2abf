// tests/tools/converters_test.cpp - the converter programs of bin/ from the outside: every exit
// code their README tables name, the nested-insert bomb in bounded time and memory, and an
// output that names the input refused with the input unchanged.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/tmpcheck/temp_folder.h"
#include "tests/tools/program_run.h"
#include "tests/tools/x_session.h"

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

// The words of a run: "@path" is a copy in the test folder of the source tree's file, "DIR/..."
// a path in the test folder; word 0 is the program in bin/.
std::vector<std::string> words_for(const std::vector<std::string>& pattern, const fs::path& dir) {
    std::vector<std::string> w;
    for (const std::string& p : pattern) {
        if (p[0] == '@') {
            const fs::path copy = dir / fs::path(p).filename();
            fs::copy_file(source + "/" + p.substr(1), copy, fs::copy_options::overwrite_existing);
            w.push_back(copy.string());
        } else if (p.rfind("DIR/", 0) == 0) {
            w.push_back((dir / p.substr(4)).string());
        } else {
            w.push_back(p);
        }
    }
    w[0] = bin + "/" + w[0];
    return w;
}

// Ten copies of the block below at six levels: a million lines, long enough to be interrupted.
std::string wide_dxf() {
    std::string t = "  0\nSECTION\n  2\nHEADER\n  0\nENDSEC\n  0\nSECTION\n  2\nBLOCKS\n";
    for (int level = 0; level < 6; ++level) {
        t += "  0\nBLOCK\n  8\n0\n  2\nW" + std::to_string(level) + "\n 70\n0\n 10\n0\n 20\n0\n";
        for (int i = 0; i < 10; ++i)
            t += level == 0 ? "  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 11\n1\n 21\n1\n"
                            : "  0\nINSERT\n  8\n0\n  2\nW" + std::to_string(level - 1) + "\n 10\n" + std::to_string(i) + "\n 20\n0\n";
        t += "  0\nENDBLK\n";
    }
    return t + "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nINSERT\n  8\n0\n  2\nW5\n 10\n0\n 20\n0\n  0\nENDSEC\n  0\nEOF\n";
}

TEST_F(Converters, EachExitCodeOfTheReadmeTables) {
    // The README had the input and output codes of dxf2drw the wrong way round and did not
    // list most codes of drw2dxf; iges2drw ended with 0 on entities claiming a thousand million
    // items and named a full disk "Input/output error".
    write_file(dir_ / "empty.dxf", "");
    write_file(dir_ / "bad.wdb", "not a drawing\n");
    write_file(dir_ / "wide.dxf", wide_dxf());
    ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    // An installation with the message catalogues alone, and one without anything.
    fs::create_directories(dir_ / "bare" / "lib");
    fs::create_directories(dir_ / "none");
    for (const char* c : {"messages_dxf", "messages_iges"})
        fs::copy_file(source + "/data/lib/" + c, dir_ / "bare" / "lib" / c);
    const std::string bare = (dir_ / "bare").string(), none = (dir_ / "none").string();
    // drw2dxf's installation without its font table, and with one of a line too long.
    for (const char* kind : {"nofonts", "badfonts"}) {
        fs::create_directories(dir_ / kind / "lib");
        fs::create_directories(dir_ / kind / "dxf");
        fs::copy_file(source + "/data/lib/messages_dxf", dir_ / kind / "lib" / "messages_dxf");
        fs::copy_file(source + "/data/dxf/drw2dxf.cfg", dir_ / kind / "dxf" / "drw2dxf.cfg");
    }
    write_file(dir_ / "badfonts" / "dxf" / "dxf_fonts.tbl", "  0\nSTYLE\n" + std::string(300, 'x') + "\n");
    const std::string noFonts = (dir_ / "nofonts").string(), badFonts = (dir_ / "badfonts").string();
    const std::string dxf = "@tests/corpus/dxf/ezdxf_basic.dxf", drawing = "@tests/corpus/drawing/curves_mode1.wdb";
    const std::string iges = "@tests/corpus/iges/geometry.igs";
    const std::string full = "Auf dem Ger\xc3\xa4t ist kein Speicherplatz mehr verf\xc3\xbc" "gbar";
    const std::string missing = "Die Datei oder der Ordner ist nicht vorhanden";
    const std::string too_large = "Die Datei ist zu gro\xc3\x9f";
    struct Row {
        std::vector<std::string> words;
        int code;
        std::string shown;
        std::map<std::string, std::string> env = {};
        program_run::Signal_when when = {};
        long fileLimit = 0;   // a full disk beyond this many bytes
    };
    const Row rows[] = {
        {{"dxf2drw", dxf, "out.wdn"}, 0, "... Umsetzung beendet."},
        {{"dxf2drw", "v"}, 1, "DXF2DRW: Version 2.3 Rev. 1"},
        {{"dxf2tbl", "v"}, 1, "DXF2TBL: Version 2.3 Rev. 1"},
        {{"dxf2drw", "a"}, 1, "Aufruf:"},
        {{"dxf2drw", dxf, "out.wdn"}, 1, "Unable to open DXF2DRW-Messagefile", {{"WENDRA", none}}},
        {{"dxf2drw", "DIR/empty.dxf", "out.wdn"}, 1, "Unerwartetes Ende der DXF-Datei."},
        {{"dxf2drw", dxf, "DIR/nodir/out.wdn"}, 2, "nodir/out.wdn: " + missing},
        {{"dxf2drw", dxf, "/dev/full"}, 2, "/dev/full: " + full},
        {{"dxf2drw", dxf, "ezdxf_basic.dxf"}, 2, "DXF-Datei und Zeichnung sind dieselbe Datei."},
        {{"dxf2drw", "DIR/missing.dxf", "out.wdn"}, 3, "missing.dxf: No such file or directory"},
        {{"dxf2drw", "DIR/fifo", "out.wdn"}, 3, "fifo: it is not a regular file"},
        {{"dxf2drw", "@tests/corpus/dxf2drw/fan_10x10.dxf", "out.wdn"}, 4, "Nicht \xc3\xbc" "bertragen: 1 INSERT FAN9"},
        {{"dxf2drw", dxf, "out.wdn"}, 6, "Die Konfigurationsdatei fehlt oder ist fehlerhaft.", {{"WENDRA", bare}}},
        {{"dxf2drw", "DIR/wide.dxf", "out.wdn"}, 20, "... Signal 15", {}, {"Umsetzung beginnt", SIGTERM}},

        {{"drw2dxf", drawing, "out.dxf"}, 0, "... Umsetzung beendet."},
        {{"drw2dxf", "v"}, 1, "DRW2DXF: Version 2006 Rev. 1"},
        {{"drw2dxf", "a"}, 1, "Usage:"},
        {{"drw2dxf", drawing, "out.dxf"}, 1, "Unable to open DRW2DXF-Messagefile", {{"WENDRA", none}}},
        {{"drw2dxf", "DIR/bad.wdb", "out.dxf"}, 1, "Die Datei ist keine Zeichnung."},
        {{"drw2dxf", "DIR/missing.wdb", "out.dxf"}, 2, "missing.wdb: No such file or directory"},
        {{"drw2dxf", drawing, "DIR/nodir/out.dxf"}, 4, "Die DXF-Datei kann nicht geschrieben werden."},
        {{"drw2dxf", drawing, "curves_mode1.wdb"}, 4, "DXF-Datei und Zeichnung sind dieselbe Datei."},
        {{"drw2dxf", drawing, "out.dxf"}, 5, "Eine tempor\xc3\xa4re Datei kann nicht ge\xc3\xb6" "ffnet werden",
         {{"WENDRA_TEMP", (dir_ / "bad.wdb").string()}}},
        {{"drw2dxf", drawing, "out.dxf"}, 6, "Die Konfigurationsdatei fehlt oder ist fehlerhaft.", {{"WENDRA", bare}}},
        {{"drw2dxf", drawing, "out.dxf"}, 6, "Eine Zeile der Schrifttabelle dxf_fonts.tbl ist zu lang", {{"WENDRA", badFonts}}},
        {{"drw2dxf", drawing, "out.dxf"}, 0, "... Umsetzung beendet.", {{"WENDRA", noFonts}}},
        {{"drw2dxf", drawing, "/dev/full"}, 20, "Die DXF-Datei kann nicht geschrieben werden."},

        {{"iges2drw", iges, "out.wdn"}, 0, "Umsetzung beendet"},
        {{"iges2drw", "v"}, 1, "DORERID: Version"},
        {{"iges2drw", "a", "b", "c"}, 1, "Usage : "},
        {{"iges2drw", "DIR/missing.igs", "out.wdn"}, 1, "missing.igs: " + missing},
        {{"iges2drw", iges, "out.wdn"}, 1, "out.wdn: " + too_large, {}, {}, 4096},
        {{"iges2drw", iges, "out.wdn"}, 1, "Die Konfigurationsdatei kann nicht gelesen werden", {{"WENDRA", bare}}},
        {{"iges2drw", "@tests/corpus/igeslib/claims_a_billion.igs", "out.wdn"}, 4,
         "Nicht umgesetzt: 1 Zusammengesetzte Kurve (102), 1 Copious Data (106)"},

        {{"drw2iges", drawing, "out.igs"}, 0, "Umsetzung beendet"},
        {{"drw2iges", "v"}, 1, "Version"},
        {{"drw2iges", "a"}, 1, "Usage : "},
        {{"drw2iges", "DIR/missing.wdb", "out.igs"}, 1, "missing.wdb: " + missing},
        {{"drw2iges", drawing, "out.igs"}, 1, "out.igs: " + too_large, {}, {}, 4096},
        {{"drw2iges", drawing, "out.igs"}, 1, "Die Konfigurationsdatei", {{"WENDRA", bare}}},
    };
    for (const Row& row : rows) {
        std::string trace;
        for (const std::string& w : row.words) trace += w + " ";
        for (const auto& [k, v] : row.env) trace += k + "=" + v + " ";
        SCOPED_TRACE(trace);
        std::map<std::string, std::string> env = env_;
        for (const auto& [k, v] : row.env) env[k] = v;
        const Outcome got = run(dir_, words_for(row.words, dir_), env, 60, row.when, {row.fileLimit});
        EXPECT_EQ(got.code, row.code) << got.output;
        EXPECT_NE(got.output.find(row.shown), std::string::npos) << got.output;
        fs::remove(dir_ / "out.wdn");
    }
    // colorblend: 1 for its usage, a description it cannot open or that is none, no display.
    if (!x_testing::tools_available()) GTEST_SKIP() << "Xvfb or xdotool missing";
    x_testing::Session x(24);
    ASSERT_TRUE(x.ok());
    write_file(dir_ / "none.cbd", "NOT A DESCRIPTION\n");
    write_file(dir_ / "good.cbd", "COLORBLEND DESCRIPTION FILE\ntestapp\nENTRIES 1\nText\ttextColor\tred\tFULL_BOX\nEND\n");
    struct Colour_row {
        std::vector<std::string> words;
        int code;
        std::string shown;
        bool display = true;
    } colourRows[] = {
        {{}, 1, "Usage: colorblend <description file>"},
        {{"a", "b"}, 1, "Unknown argument: b"},
        {{(dir_ / "missing.cbd").string()},
         1,
         "Die Beschreibungsdatei kann nicht gelesen werden: " + (dir_ / "missing.cbd").string()},
        {{(dir_ / "none.cbd").string()}, 1, "Das ist keine Beschreibungsdatei von colorblend: " + (dir_ / "none.cbd").string()},
        {{"-help", (dir_ / "good.cbd").string()}, 0, "Known arguments are:"},
        {{(dir_ / "good.cbd").string()}, 1, "colorblend: Die Anzeige kann nicht ge\xc3\xb6" "ffnet werden: :1999", false},
    };
    for (const Colour_row& row : colourRows) {
        std::string trace;
        for (const std::string& w : row.words) trace += w + " ";
        SCOPED_TRACE("colorblend " + trace + (row.display ? "" : "without a display"));
        std::vector<std::string> words{bin + "/colorblend"};
        words.insert(words.end(), row.words.begin(), row.words.end());
        std::map<std::string, std::string> env = env_;
        env["DISPLAY"] = row.display ? x.display() : ":1999";
        const Outcome got = run(dir_, words, env, 20);
        EXPECT_EQ(got.code, row.code) << got.output;
        EXPECT_NE(got.output.find(row.shown), std::string::npos) << got.output;
    }
}

TEST_F(Converters, LayersBeyondTheDrawingsLastAreNamedOnceOnEveryRoadInUtf8) {
    // The own DXF road's script gave one line "Argument von falscher Art in ZVCreateLayer" for
    // each layer beyond the drawing's last (99,749 for 100,000 layers), the kit road's one line
    // in Latin-1 ("h\xe4lt") on a UTF-8 terminal.
    std::string dxf = "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n1000\n";
    for (int i = 0; i < 1000; ++i) dxf += "  0\nLAYER\n  2\nLY" + std::to_string(i) + "\n 70\n0\n 62\n1\n  6\nCONTINUOUS\n";
    dxf += "  0\nENDTAB\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n";
    for (int i = 0; i < 1000; ++i)
        dxf += "  0\nLINE\n  8\nLY" + std::to_string(i) + "\n 10\n0\n 20\n0\n 11\n1\n 21\n" + std::to_string(i + 1) + "\n";
    write_file(dir_ / "layers.dxf", dxf + "  0\nENDSEC\n  0\nEOF\n");
    write_file(dir_ / "c.cfg", "TR_PROT " + dir_.string() + "/\nTR_TEMP " + dir_.string() + "/\nTR_LANG english\n");
    std::map<std::string, std::string> env = env_;
    env["LANG"] = "C.UTF-8";
    for (const char* road : {"-dxf12in", "-dxf2drw"}) {
        SCOPED_TRACE(road);
        const Outcome script = run(dir_, {bin + "/felsway", road, (dir_ / "layers.dxf").string(), "l.aql", "c.cfg"}, env);
        ASSERT_EQ(script.code, 0) << script.output;
        const Outcome got = run(dir_, {bin + "/aqlrun", "--drawing", "l.wdn", "l.aql"}, env);
        EXPECT_EQ(got.code, 4) << got.output;
        EXPECT_EQ(got.output.find("Argument von falscher Art"), std::string::npos) << got.output;
        // The line and the summary's line of it.
        std::size_t lines = 0;
        for (std::size_t at = got.output.find("Mehr Layer"); at != std::string::npos; at = got.output.find("Mehr Layer", at + 1))
            ++lines;
        EXPECT_EQ(lines, 2u) << got.output;
        EXPECT_NE(got.output.find("Mehr Layer, als die Zeichnung h\xc3\xa4lt: h\xc3\xb6" "chstens 254 benannte Layer; 74"),
                  std::string::npos)
            << got.output;
        EXPECT_EQ(got.output.find('\xe4'), std::string::npos) << "Latin-1 on a UTF-8 terminal";
    }
}

TEST_F(Converters, AnOutputThatNamesTheInputIsRefusedAndTheInputStays) {
    // iges2drw and drw2iges compared the names only: "./name" replaced the input.
    struct Program {
        const char* name;
        const char* input;   // in the source tree
        const char* shown;
    } programs[] = {
        {"dxf2drw", "tests/corpus/dxf/ezdxf_basic.dxf", "DXF-Datei und Zeichnung sind dieselbe Datei."},
        {"dxf2tbl", "tests/corpus/dxf/ezdxf_basic.dxf", "DXF-Datei und Zeichnung sind dieselbe Datei."},
        {"drw2dxf", "tests/corpus/drawing/curves_mode1.wdb", "DXF-Datei und Zeichnung sind dieselbe Datei."},
        {"tbl2dxf", "tests/corpus/drawing/curves_mode1.wdb", "DXF-Datei und Zeichnung sind dieselbe Datei."},
        {"iges2drw", "tests/corpus/iges/geometry.igs", "Source and Destination file have the same name!"},
        {"drw2iges", "tests/corpus/drawing/curves_mode1.wdb", "Source and Destination file have the same name!"},
    };
    enum Form { same_path, dot_slash, absolute, own_link, hard_link };
    for (const Program& p : programs) {
        for (Form form : {same_path, dot_slash, absolute, own_link, hard_link}) {
            SCOPED_TRACE(std::string(p.name) + " form " + std::to_string(form));
            const fs::path input = dir_ / ("in" + fs::path(p.input).extension().string());
            fs::copy_file(source + "/" + p.input, input, fs::copy_options::overwrite_existing);
            const std::string before = read_file(input);
            std::string output = input.filename().string();
            if (form == dot_slash) output = "./" + output;
            if (form == absolute) output = input.string();
            if (form == own_link) {
                output = "link" + input.extension().string();
                fs::create_symlink(input.filename(), dir_ / output);
            }
            if (form == hard_link) {
                output = "hard" + input.extension().string();
                fs::create_hard_link(input, dir_ / output);
            }
            const Outcome got = run(dir_, {bin + "/" + p.name, input.filename().string(), output}, env_);
            EXPECT_GT(got.code, 0) << got.output;
            EXPECT_NE(got.output.find(p.shown), std::string::npos) << got.output;
            EXPECT_EQ(read_file(input), before) << "the input was replaced";
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(input))) << "the input is no longer the file it was";
            if (form == own_link) {
                EXPECT_TRUE(fs::is_symlink(dir_ / output));
            }
            for (const auto& e : fs::directory_iterator(dir_))
                if (e.path().filename().string()[0] != '.' && e.is_regular_file() && e.path() != input &&
                    e.path().filename() != output)
                    ADD_FAILURE() << "left behind: " << e.path().filename();
            fs::remove(dir_ / output);
            fs::remove(input);
        }
    }
}

// A block of `lines` lines (line j from (j, 0) to (j, 1)) inserted as an array of columns x
// rows, 100 apart in x and 50 in y.
std::string array_dxf(long columns, long rows, int lines) {
    std::string t = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n"
                    "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  8\n0\n  2\nB\n 70\n0\n 10\n0\n 20\n0\n 30\n0\n  3\nB\n";
    for (int j = 0; j < lines; ++j)
        t += "  0\nLINE\n  8\n0\n 10\n" + std::to_string(j) + "\n 20\n0\n 30\n0\n 11\n" + std::to_string(j) +
             "\n 21\n1\n 31\n0\n";
    return t + "  0\nENDBLK\n  8\n0\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nINSERT\n  8\n0\n  2\nB\n"
               " 10\n0\n 20\n0\n 30\n0\n 70\n" + std::to_string(columns) + "\n 71\n" + std::to_string(rows) +
               "\n 44\n100\n 45\n50\n  0\nENDSEC\n  0\nEOF\n";
}

// The start points of the lines of a drawing dump, sorted.
std::vector<std::pair<double, double>> line_starts(const std::string& dump) {
    std::vector<std::pair<double, double>> starts;
    for (std::size_t at = dump.find("I am a CLINE"); at != std::string::npos; at = dump.find("I am a CLINE", at + 1)) {
        const std::size_t p = dump.find("\np1(", at);
        double x = 0, y = 0;
        if (p != std::string::npos && std::sscanf(dump.c_str() + p + 4, "%lf, %lf", &x, &y) == 2) starts.emplace_back(x, y);
    }
    std::sort(starts.begin(), starts.end());
    return starts;
}

TEST_F(Converters, AnArrayInsertionPlacesEveryCopyOnEveryRoad) {
    // A 3 x 2 array gave one copy on the kit road, felsway_pc6 and dxf2drw, exit 0 and not a
    // word; an array of 32767 x 32767 copies of a 1,000-line block passed the bound of
    // 2,000,000 elements that single insertions obey.
    write_file(dir_ / "c.cfg", "TR_PROT " + dir_.string() + "\nTR_TEMP " + dir_.string() + "\nTR_LANG english\nTR_UNIT mm\n");
    struct Road {
        const char* name;
        std::vector<std::string> translator;   // empty: dxf2drw writes the drawing itself
    } roads[] = {
        {"dxf2drw", {}},
        {"felsway -dxf12in", {"felsway", "-dxf12in"}},
        {"felsway -dxf2drw", {"felsway", "-dxf2drw", "-plus"}},
        {"felsway -dwgin", {"felsway", "-dwgin", "-plus"}},
        {"felsway_pc6 -dxf2drw", {"felsway_pc6", "-dxf2drw", "-plus"}},
        {"felsway_pc6 -dwgin", {"felsway_pc6", "-dwgin", "-plus"}},
    };
    struct Array {
        long columns, rows;
        int lines;
    } arrays[] = {{1, 1, 2}, {3, 2, 2}, {1, 7, 1}, {5, 1, 3}, {40, 25, 2},
                  // past the bound: counted first, and not made
                  {1001, 1000, 1}, {32767, 32767, 1000}};
    constexpr long bound = 2000000;
    for (const Array& a : arrays) {
        write_file(dir_ / "array.dxf", array_dxf(a.columns, a.rows, a.lines));
        const long copies = a.columns * a.rows;
        const bool beyond = copies * (1 + a.lines) > bound;
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(road.name) + ": " + std::to_string(a.columns) + " x " + std::to_string(a.rows) +
                         " of " + std::to_string(a.lines));
            fs::remove(dir_ / "out.wdn");
            int code = 0;
            double seconds = 0;
            std::string said;
            if (road.translator.empty()) {
                const Outcome got = run(dir_, {bin + "/dxf2drw", (dir_ / "array.dxf").string(), "out.wdn"}, env_, 60);
                code = got.code, seconds = got.seconds, said = got.output;
            } else {
                std::vector<std::string> words = road.translator;
                words[0] = bin + "/" + words[0];
                for (const char* w : {"array.dxf", "in.aql", "c.cfg"}) words.push_back((dir_ / w).string());
                const Outcome made = run(dir_, words, env_, 60);
                code = made.code, seconds = made.seconds, said = made.output;
                if (made.code == 0 || made.code == 4) {
                    const Outcome ran = run(dir_, {bin + "/aqlrun", "--drawing", "out.wdn", "--config", "c.cfg", "in.aql"}, env_, 120);
                    EXPECT_EQ(ran.code, 0) << ran.output;
                    seconds += ran.seconds;
                }
            }
            const auto starts = fs::exists(dir_ / "out.wdn")
                                    ? line_starts(run(dir_, {bin + "/drwdump", "out.wdn"}, env_, 60).output)
                                    : std::vector<std::pair<double, double>>{};
            if (!beyond) {
                EXPECT_EQ(code, 0) << said;
                std::vector<std::pair<double, double>> expected;
                for (long r = 0; r < a.rows; ++r)
                    for (long c = 0; c < a.columns; ++c)
                        for (int j = 0; j < a.lines; ++j) expected.emplace_back(100.0 * c + j, 50.0 * r);
                std::sort(expected.begin(), expected.end());
                EXPECT_EQ(starts.size(), expected.size());
                EXPECT_TRUE(starts == expected) << "the copies are not where the array puts them";
            } else {
                // Refused or cut, and said so, at once.
                EXPECT_NE(code, 0) << said;
                EXPECT_LT(static_cast<long>(starts.size()), copies * a.lines);
                EXPECT_LT(seconds, 20.0);
            }
        }
    }
}

// A DXF 2000 file of one entity and one line after it; the entity's pairs as "code\nvalue\n".
std::string one_entity_dxf(const std::string& entity) {
    return "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n" + entity +
           "  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n1\n 31\n0\n  0\nENDSEC\n  0\nEOF\n";
}

TEST_F(Converters, CountsThatLieAreNamedOnEveryRoad) {
    // dxf2drw took an LWPOLYLINE claiming 2^31 - 1 vertices, a HATCH claiming 10^9 paths and a
    // SPLINE claiming 2 * 10^9 knots with exit 0 and no word; iges2drw a group (402) or a
    // subfigure (308) claiming 10^9 members and listing one.
    write_file(dir_ / "c.cfg", "TR_PROT " + dir_.string() + "\nTR_TEMP " + dir_.string() + "\nTR_LANG english\nTR_UNIT mm\n");
    std::string spline = "  0\nSPLINE\n  8\n0\n210\n0\n220\n0\n230\n1\n 70\n8\n 71\n3\n 72\n2000000000\n 73\n4\n 74\n0\n";
    for (const char* k : {"0", "0", "0", "0", "1", "1", "1", "1"}) spline += " 40\n" + std::string(k) + "\n";
    for (int i = 0; i < 4; ++i) spline += " 10\n" + std::to_string(i) + "\n 20\n" + std::to_string(i % 2) + "\n 30\n0\n";
    struct File {
        const char* name;
        std::string text;   // empty: a file of the corpus
        const char* kind;   // what the converter names
    } dxfs[] = {
        {"lwpolyline.dxf", one_entity_dxf("  0\nLWPOLYLINE\n  8\n0\n 90\n2147483647\n 70\n0\n 10\n0\n 20\n0\n"),
         "LWPOLYLINE (90: 2147483647, 1)"},
        {"hatch.dxf",
         one_entity_dxf("  0\nHATCH\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n  2\nSOLID\n 70\n1\n 71\n0\n 91\n1000000000\n 92\n1\n"
                        " 93\n1\n 72\n1\n 10\n0\n 20\n0\n 11\n1\n 21\n0\n 97\n0\n 75\n0\n 76\n1\n 98\n0\n"),
         "HATCH (91: 1000000000, 1)"},
        {"spline.dxf", one_entity_dxf(spline), "SPLINE (72: 2000000000, 8)"},
    };
    for (const File& f : dxfs) {
        write_file(dir_ / f.name, f.text);
        SCOPED_TRACE(f.name);
        const Outcome own = run(dir_, {bin + "/dxf2drw", (dir_ / f.name).string(), "out.wdn"}, env_);
        EXPECT_EQ(own.code, 4) << own.output;
        EXPECT_NE(own.output.find(f.kind), std::string::npos) << own.output;
        for (const char* road : {"-dxf2drw", "-dwgin", "-dxf12in"}) {
            for (const char* program : {"felsway", "felsway_pc6"}) {
                if (std::string(program) == "felsway_pc6" && std::string(road) == "-dxf12in") continue;
                SCOPED_TRACE(std::string(program) + " " + road);
                const Outcome got = run(dir_, {bin + "/" + program, road, "-plus", (dir_ / f.name).string(), "in.aql", "c.cfg"}, env_);
                EXPECT_TRUE(got.code == 4 || got.code == 38) << got.code << "\n" << got.output;
            }
        }
    }
    for (const char* igs : {"claims_a_billion.igs", "claims_a_billion_group.igs", "claims_a_billion_subfigure.igs"}) {
        SCOPED_TRACE(igs);
        const std::string in = copy(std::string("tests/corpus/igeslib/") + igs);
        const Outcome own = run(dir_, {bin + "/iges2drw", in, "out.wdn"}, env_);
        EXPECT_EQ(own.code, 4) << own.output;
        const std::string kind = std::string(igs) == "claims_a_billion_group.igs"       ? "(402)"
                                 : std::string(igs) == "claims_a_billion_subfigure.igs" ? "(308)"
                                                                                         : "(102)";
        EXPECT_NE(own.output.find("Nicht umgesetzt: "), std::string::npos) << own.output;
        EXPECT_NE(own.output.find(kind), std::string::npos) << own.output;
        const Outcome kit = run(dir_, {bin + "/felsway", "-iges2drw", in, "in.aql", "c.cfg"}, env_);
        EXPECT_EQ(kit.code, 4) << kit.output;
    }
}

TEST_F(Converters, ALongTextArrivesCutToTheLongestATextHoldsAndIsSaidToBeCut) {
    // A 10 MB TEXT arrived cut to 32,766 characters with "Nicht übertragen: 1 TEXT".
    for (std::size_t n : {std::size_t{32766}, std::size_t{32767}, std::size_t{32768}, std::size_t{10000000}}) {
        SCOPED_TRACE(std::to_string(n) + " characters");
        std::string text(n, 'x');
        text[0] = 'A';
        write_file(dir_ / "long.dxf", one_entity_dxf("  0\nTEXT\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n 40\n2.5\n  1\n" + text + "\n"));
        const Outcome got = run(dir_, {bin + "/dxf2drw", (dir_ / "long.dxf").string(), "out.wdn"}, env_, 60);
        const bool cut = n > 32767;
        EXPECT_EQ(got.code, cut ? 4 : 0) << got.output;
        EXPECT_EQ(got.output.find("Nicht \xc3\xbc" "bertragen"), std::string::npos) << got.output;
        EXPECT_EQ(got.output.find("Gek\xc3\xbcrzt auf 32767 Zeichen: 1 TEXT") != std::string::npos, cut) << got.output;
        const std::string dump = run(dir_, {bin + "/drwdump", "out.wdn"}, env_, 60).output;
        const std::size_t at = dump.find("\ntext = A");
        ASSERT_NE(at, std::string::npos);
        const std::size_t end = dump.find_first_not_of('x', at + 9);
        EXPECT_EQ(end - (at + 8), std::min<std::size_t>(n, 32767));
    }
}

}  // namespace

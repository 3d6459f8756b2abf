// tests/cadscript/cad_import_test.cpp - the import run, the import settings of the translator
// configuration, `aqlrun --drawing`, and IGES files converted by the real felsway and imported.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cad_fixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <sstream>
#include <set>

#include "../felsway/iges_testing.h"
#include "cadscript/import_run.h"
#include "core/file_stream.h"
#include "core/message.h"
#include "database/drawing_file.h"
#include "dimension/dimension.h"
#include "elements/arc/arc.h"
#include "elements/ellipse/ellipse.h"
#include "elements/line/line.h"
#include "elements/spline/spline.h"
#include "elements/point/marker.h"
#include "elements/text/text.h"
#include <cstring>
#include "tests/aql/run_aqlrun.h"

using namespace cad_testing;
namespace fs = std::filesystem;

namespace {

class Import : public CadTest {};

TEST_F(Import, FailedLoadsAreFailuresAndRunNothing) {
    EXPECT_EQ(run_import_script((dir_ / "missing.aql").string().c_str(), db().rootGroup()), -3);
    const std::string broken = write("broken.aql", "C0=ZVGetWorld ()\nwhile do\n");
    EXPECT_EQ(run_import_script(broken.c_str(), db().rootGroup()), -2);
    EXPECT_TRUE(elements().empty());
    EXPECT_EQ(cad_state().worldSerial, 0);   // nothing of the script ran

    const std::string good =
        write("good.aql",
              "C0=ZVGetWorld ()\nO=ZVCreatePointOrigin(C0,\"\")\nA=ZVCreatePointRelative(O,1,0,0,{0},{})\n"
              "L=ZVCreateLine(0,{\"1\" 0.1},O,A,0,{1},{})\nK=ZVCreateContourOfElements(0,{L},0,0,0)\n"
              "if aql_arg_0 != \"arg_1\" or aql_arg_1 != 1001 then L=ZVCreateLine(0,{\"1\" 0.1},O,A,0,{1},{}) end\n"
              "undefined_function(1)\n");
    auto* merge = new C_group;
    int code = 0;
    EXPECT_EQ(run_import_script(good.c_str(), merge, &code), 0);
    EXPECT_EQ(code, -1);   // a run-time error of the script does not fail the import
    EXPECT_EQ(merge->memberCount(), 1);
    EXPECT_EQ(import_target_group(), merge);
    // The contour went with the run; its handle is no longer valid.
    EXPECT_EQ(script_element(2), nullptr);
    delete merge;
    EXPECT_EQ(import_target_group(), nullptr);
}

TEST_F(Import, AnImportStartsNoProgramAndLoadsNoCode) {
    // Every way a script could start a program or load code, also through call_by_group and a
    // function of the script; each call is refused with a report naming it.
    const std::string marker = (dir_ / "started").string();
    const std::string script = write(
        "guard.aql",
        "system(\"touch " + marker + "\")\nexec(\"/usr/bin/touch\", \"" + marker + "\")\n"
        "call_by_group(\"system\", {\"touch " + marker + "\"})\n"
        "function f(c) system(c) end\nf(\"touch " + marker + "\")\n"
        "h = load_library(\"libc.so.6\")\ndllcall(h, \"system\", \"touch " + marker + "\")\n");
    const int before = cad_state().reportCount;
    EXPECT_EQ(run_import_script(script.c_str(), db().rootGroup()), 0);
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_EQ(cad_state().reportCount - before, 6);
    EXPECT_NE(cad_state().lastReport.find("dllcall"), std::string::npos) << cad_state().lastReport;
    // Outside an import the interpreter's own functions are there again.
    aql_register_libraries();
    EXPECT_EQ(aql_run_file(write("plain.aql", "system(\"touch " + marker + "\")\n").c_str(), nullptr), 0);
    EXPECT_TRUE(fs::exists(marker));
}

TEST_F(Import, LayersBeyondTheTableAreMergedAndNamedOnce) {
    // A translator script with more layers than a drawing holds gave one "Argument von falscher
    // Art in ZVCreateSubLayer" per layer beyond the limit (749 lines for 1,000 layers).
    for (int layers : {100, 254, 255, 1000}) {
        SCOPED_TRACE(std::to_string(layers) + " layers");
        cad_state().highest_layer = 0;   // a new run: the table is taken from the start
        std::string text;
        for (int round = 0; round < 2; ++round)   // every layer switched to twice
            for (int i = 0; i < layers; ++i)
                text += "AKTLAYER=ZVCreateSubLayer(\"L" + std::to_string(i) + "\", top, \"active\", 0, 1)\n";
        const std::string script = write("layers.aql", text);
        const int before = cad_state().reportCount;
        EXPECT_EQ(run_import_script(script.c_str(), db().rootGroup()), 0);
        const int merged = layers > 254 ? layers - 254 : 0;
        EXPECT_EQ(cad_state().reportCount - before, merged > 0 ? 1 : 0) << cad_state().lastReport;
        if (merged > 0) {
            const std::string& said = cad_state().lastReport;
            EXPECT_NE(said.find(std::string(C_message(1300).text()) + " 254 "), std::string::npos) << said;
            EXPECT_NE(said.find(" " + std::to_string(merged) + " " + C_message(1302).text() + " "), std::string::npos) << said;
            EXPECT_EQ(said.find("ZVCreateSubLayer"), std::string::npos) << said;
        }
    }
}

TEST_F(Import, TheErrorFileOfAnImportIsNotWrittenThroughALink) {
    const fs::path victim = dir_ / "victim";
    aql_testing::write_file(victim, "keep\n");
    fs::create_symlink(victim, dir_ / "dxf_aql.err");
    const std::string script =
        write("err.aql", "file \"" + (dir_ / "dxf_aql.err").string() + "\" error_output\nundefined_function(1)\n");
    EXPECT_EQ(run_import_script(script.c_str(), db().rootGroup()), 0);
    EXPECT_EQ(aql_testing::read_file(victim), "keep\n");
    EXPECT_TRUE(fs::is_symlink(dir_ / "dxf_aql.err"));
    // Without the link the file is made.
    fs::remove(dir_ / "dxf_aql.err");
    EXPECT_EQ(run_import_script(script.c_str(), db().rootGroup()), 0);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir_ / "dxf_aql.err")));
}

TEST_F(Import, SettingsComeFromTheTranslatorConfiguration) {
    const std::string config = write("felsway.config",
                                     "TR_LANG english\n"
                                     "TRANIN_Wendra_Font ARIAL normal\n"
                                     "DWGIN_Wendra_Font TXT iso\n"
                                     "TRAN_Wendra_fontfac ARIAL 0.8\n"
                                     "TRAN_Wendra_fontfac_others 0.9\n"
                                     "DWGIN_Wendra_dimheight_fac 1.5\n"
                                     "OTHER_Wendra_Font X Y\n"
                                     "TRANIN_SPLINE Nein\n");
    C_import_settings& s = import_settings();
    ASSERT_TRUE(load_import_settings(config.c_str(), true));
    ASSERT_EQ(s.fontMap.size(), 2u);
    EXPECT_STREQ(s.fontMap[1].drawing.text(), "iso");
    ASSERT_EQ(s.fontFactors.size(), 1u);
    EXPECT_DOUBLE_EQ(s.fontFactors[0].factor, 0.8);
    EXPECT_DOUBLE_EQ(s.otherFontFactor, 0.9);
    EXPECT_DOUBLE_EQ(s.dimensionHeightFactor, 1.5);
    EXPECT_TRUE(s.splineAsLines);
    // A merge keeps the spline switch; a second reading starts from empty tables.
    const std::string other = write("other.config", "TRAN_SPLINE Ja\n");
    ASSERT_TRUE(load_import_settings(other.c_str(), false));
    EXPECT_TRUE(s.fontMap.empty());
    EXPECT_DOUBLE_EQ(s.otherFontFactor, 1.0);
    EXPECT_TRUE(s.splineAsLines);
    ASSERT_TRUE(load_import_settings(other.c_str(), true));
    EXPECT_FALSE(s.splineAsLines);
    EXPECT_FALSE(load_import_settings((dir_ / "none.config").string().c_str(), true));
}

// --- the real programs -------------------------------------------------------------------------

/// Runs a program of this build (build/bin) in dir and collects its output.
aql_testing::run_result run_program(const char* name, const fs::path& dir, const std::vector<std::string>& words) {
    aql_testing::run_result r;
    const fs::path program = fs::absolute(fs::path("../bin") / name);
    fs::path out = dir / ".out", err = dir / ".err";
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0 || !freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(120);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(123);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = aql_testing::read_file(out);
    r.err = aql_testing::read_file(err);
    return r;
}

class Programs : public CadTest {
protected:
    /// Reads the drawing aqlrun saved into the fixture's database.
    void load(const fs::path& drawing) {
        db_ = std::make_unique<C_database>();
        C_database::instance = db_.get();
        set_import_target_group(db_->rootGroup());
        wendra::Result<int> read = read_drawing_file(drawing.string().c_str(), *db_, nullptr);
        ASSERT_TRUE(read.ok()) << wendra::to_text(read.error());
    }
    template <class T>
    std::vector<T*> ofType(int type) {
        std::vector<T*> out;
        for (C_geometric* e : elements())
            if (e->getType() == type) out.push_back(static_cast<T*>(e));
        return out;
    }
};

TEST_F(Programs, AqlrunImportsIntoADrawingFile) {
    write("s.aql", "C0=ZVGetWorld ()\nBLNK=ZVCreateLayer(\"255\", \"inactive\", {0})\nL=ZVCreateLayer(\"walls\", \"active\", {0})\n"
                   "O=ZVCreatePointOrigin(C0,\"\")\nA=ZVCreatePointRelative(O,10,0,0,{0},{})\n"
                   "E1=ZVCreateLine(0,{\"2\" 0.1},O,A,0,{5},{})\nQ=ZVCreatePointRelative(O,100,0,0,{0},{})\n"
                   "C0=ZVCreateWorldFirstRota(Q,0,2)\nW0=C0\nE2=ZVCreateCircle(0,{\"1\" 0.1},\"no_axes\",O,3,0,{7},{})\n"
                   "C0=ZVGetWorld ()\nE3=ZVCreateLine(0,{\"1\" 0.1},O,A,0,{4},{})\nC0=ZVSetWorld(W0)\n"
                   "E4=ZVCreateLine(0,{\"1\" 0.1},O,A,0,{4},{})\nX=ZVCreateLine(0,{\"1\" 0.1},O,A)\n");
    aql_testing::run_result r = run_program("aqlrun", dir_, {"--drawing", "out.wdn", "s.aql"});
    // X has too few arguments: its report, the summary, and the status of refused elements;
    // the drawing is saved all the same.
    ASSERT_EQ(r.code, 4) << r.err;
    EXPECT_NE(r.err.find("ZVCreateLine"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("aqlrun: 1 element refused by the CAD script functions:\n"), std::string::npos) << r.err;
    load(dir_ / "out.wdn");
    auto lines = ofType<CLINE>(11);
    auto arcs = ofType<CARC>(12);
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(lines[0]->lineType(), 2);
    EXPECT_EQ(lines[0]->colour(), 5);
    EXPECT_EQ(lines[0]->layer(), 1);
    EXPECT_STREQ(settings.layerTable().layerName(1).text(), "walls");
    EXPECT_TRUE(near(arcs[0]->centre(), 100, 0));
    EXPECT_DOUBLE_EQ(arcs[0]->radius(), 6.0);
    EXPECT_TRUE(near(lines[1]->endPoint(), 10, 0));    // the base world
    EXPECT_TRUE(near(lines[2]->endPoint(), 120, 0));   // back in world 1
    EXPECT_STREQ(lines[2]->getAttribute("world_xp").text(), "100.000000");

    write("clean.aql", "C0=ZVGetWorld ()\nO=ZVCreatePointOrigin(C0,\"\")\nA=ZVCreatePointRelative(O,10,0,0,{0},{})\n"
                       "E1=ZVCreateLine(0,{\"2\" 0.1},O,A,0,{5},{})\n");
    aql_testing::run_result clean = run_program("aqlrun", dir_, {"--drawing", "clean.wdn", "clean.aql"});
    EXPECT_EQ(clean.code, 0) << clean.err;
    EXPECT_EQ(clean.err.find("refused"), std::string::npos) << clean.err;
    // aqlrun leaves the drawing in place at its end: the saved drawing and what the script wrote
    // to its files are complete all the same.
    write("files.aql", "file \"files_aql.err\" error_output\nfile \"files_out.txt\"\n`made` nl\n"
                       "C0=ZVGetWorld ()\nO=ZVCreatePointOrigin(C0,\"\")\nA=ZVCreatePointRelative(O,10,0,0,{0},{})\n"
                       "E1=ZVCreateLine(0,{\"2\" 0.1},O,A,0,{5},{})\nundefined_function(1)\n`done` nl\n");
    aql_testing::run_result files = run_program("aqlrun", dir_, {"--drawing", "files.wdn", "files.aql"});
    // The run's error (in the error file) is no success: the drawing is saved, the code says so.
    EXPECT_EQ(files.code, 5) << files.err;
    EXPECT_EQ(aql_testing::read_file(dir_ / "files_out.txt"), "made\ndone\n");
    EXPECT_NE(aql_testing::read_file(dir_ / "files_aql.err").find("line 8 : unrecognised function called"), std::string::npos);
    load(dir_ / "files.wdn");
    EXPECT_EQ(ofType<CLINE>(11).size(), 1u);
    EXPECT_EQ(run_program("aqlrun", dir_, {"--drawing", "out.wdn", "missing.aql"}).code, 253);
    write("bad.aql", "while do\n");
    EXPECT_EQ(run_program("aqlrun", dir_, {"--drawing", "out.wdn", "bad.aql"}).code, 254);
    EXPECT_EQ(run_program("aqlrun", dir_, {"--drawing", "nowhere/out.wdn", "s.aql"}).code, 3);
    EXPECT_EQ(run_program("aqlrun", dir_, {"--drawing", "out.wdn"}).code, 2);
}

// The drawing of an import holds no world record at its default: an element of the base world
// has no tag at all, one of another world keeps exactly the values that differ (and the records
// a script gave it), read back as they went out. Every export of the drawing gives the same bytes
// whether its elements carry the default records or not.
TEST_F(Programs, AnImportedDrawingHoldsNoDefaultWorldRecord) {
    write("w.aql", "C0=ZVGetWorld ()\nO=ZVCreatePointOrigin(C0,\"\")\nA=ZVCreatePointRelative(O,10,0,0,{0},{})\n"
                   "E1=ZVCreateLine(0,{\"1\" 0.1},O,A,0,{4},{})\nE2=ZVCreateCircle(0,{\"1\" 0.1},\"no_axes\",O,3,0,{7},{})\n"
                   "E3=ZVCreateTextAbsolute(\"f\",0,1,\"\",\"beginv\",\"abc\",O,2.5,0,0,{1},{})\n"
                   "Q=ZVCreatePointRelative(O,100,0,0,{0},{})\nR=ZVCreatePointRelative(O,0,-7.25,0,{0},{})\n"
                   "C0=ZVCreateWorldFirstRota(Q,0,2)\nE4=ZVCreateLine(0,{\"1\" 0.1},O,A,0,{4},{})\n"
                   "C0=ZVCreateWorldFirstRota(R,0,1)\nE5=ZVCreateLine(0,{\"1\" 0.1},O,A,0,{4},{})\n");
    aql_testing::run_result r = run_program("aqlrun", dir_, {"--drawing", "w.wdn", "w.aql"});
    ASSERT_EQ(r.code, 0) << r.err;
    load(dir_ / "w.wdn");
    std::vector<std::string> tags;
    for (C_geometric* e : elements()) tags.push_back(e->tag().str());
    const std::vector<std::string> expected = {
        "", "", "",
        "world_xp@10@100.000000@scale@8@2.000000@",   // the world at (100, 0) of scale 2
        "world_xp@10@100.000000@world_yp@9@-7.250000@",   // (100, -7.25) of scale 1
    };
    EXPECT_EQ(tags, expected);

    auto exports = [this] {
        const int saved = settings.outputMode();
        std::vector<std::string> out;
        for (int mode : {1, 2, 3, 4, 5, 6, 7, 9, 10, 11}) {
            settings.setOutputMode(mode);
            std::vector<unsigned char> sink;
            {
                C_output_file file(sink);
                db_->store(file);
            }
            out.emplace_back(sink.begin(), sink.end());
        }
        settings.setOutputMode(saved);
        return out;
    };
    const std::vector<std::string> without = exports();
    for (C_geometric* e : elements())
        for (auto [name, value] : {std::pair{"world_xp", "0.000000"}, std::pair{"world_yp", "0.000000"},
                                   std::pair{"scale", "1.000000"}})
            if (e->getAttribute(name).isEmpty()) e->setAttribute(name, value);
    EXPECT_EQ(elements()[0]->tag(), "world_xp@8@0.000000@world_yp@8@0.000000@scale@8@1.000000@");
    const std::vector<std::string> with = exports();
    ASSERT_EQ(with.size(), without.size());
    for (std::size_t i = 0; i < with.size(); ++i) EXPECT_TRUE(with[i] == without[i]) << "export " << i;
}

TEST_F(Programs, IgesFilesConvertedByTheTranslatorGiveTheirGeometry) {
    if (!fs::exists(fs::absolute("../bin/felsway"))) GTEST_SKIP() << "felsway is not built";
    iges_testing::IgesBuilder b;
    b.add(110, "1.,2.,0.,11.,2.,0.;");
    b.add(100, "0.,5.,5.,10.,5.,5.,10.;");        // quarter arc about (5, 5) from (10, 5) to (5, 10)
    b.add(100, "0.,-20.,0.,-15.,0.,-15.,0.;");    // full circle of radius 5
    b.add(106, "1,3,0.,20.,0.,30.,0.,30.,10.;", {11});   // polyline of two segments
    b.add(104, "1.,0.,4.,0.,0.,-4.,0.,2.,0.,2.,0.;", {1});   // ellipse x² + 4y² = 4
    // One cubic segment x = s, y = s³ on [0, 1]: a spline from (0, 0) to (1, 1).
    b.add(112, "3,1,2,1,0.,1.,0.,1.,0.,0.,0.,0.,0.,1.,0.,0.,0.,0.,1.,0.,0.,0.,1.,3.,0.,0.,0.,0.,0.,0.,0.,0.;");
    aql_testing::write_file(dir_ / "in.igs", b.text());
    aql_testing::write_file(dir_ / "felsway.config",
                            "TR_PROT " + dir_.string() + "\nTR_TEMP " + dir_.string() + "\nTR_LANG english\n");
    aql_testing::run_result t = run_program("felsway", dir_, {"-iges2drw", "in.igs", "in.aql", "felsway.config"});
    ASSERT_EQ(t.code, 0) << t.out << t.err;
    aql_testing::run_result r =
        run_program("aqlrun", dir_, {"--drawing", "in.wdn", "--config", "felsway.config", "in.aql"});
    ASSERT_EQ(r.code, 0) << r.err;
    load(dir_ / "in.wdn");
    auto lines = ofType<CLINE>(11);
    auto arcs = ofType<CARC>(12);
    auto ellipses = ofType<CELLIPSE>(13);
    ASSERT_EQ(lines.size(), 3u) << aql_testing::read_file(dir_ / "in.aql");
    EXPECT_TRUE(near(lines[0]->startPoint(), 1, 2, 1e-6) && near(lines[0]->endPoint(), 11, 2, 1e-6));
    EXPECT_TRUE(near(lines[1]->startPoint(), 20, 0, 1e-6) && near(lines[1]->endPoint(), 30, 0, 1e-6));
    EXPECT_TRUE(near(lines[2]->startPoint(), 30, 0, 1e-6) && near(lines[2]->endPoint(), 30, 10, 1e-6));
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_TRUE(near(arcs[0]->centre(), 5, 5, 1e-6));
    EXPECT_NEAR(arcs[0]->radius(), 5, 1e-6);
    EXPECT_TRUE(near(arcs[0]->startPoint(), 10, 5, 1e-6));
    EXPECT_TRUE(near(arcs[0]->endPoint(), 5, 10, 1e-6));
    EXPECT_TRUE(near(arcs[1]->centre(), -20, 0, 1e-6));
    EXPECT_TRUE(arcs[1]->isFullCircle());
    EXPECT_NEAR(arcs[1]->radius(), 5, 1e-6);
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_TRUE(near(ellipses[0]->centre(), 0, 0, 1e-6));
    EXPECT_NEAR(ellipses[0]->semiAxisA(), 2, 1e-6);
    EXPECT_NEAR(ellipses[0]->semiAxisB(), 1, 1e-6);
    auto splines = ofType<C_spline>(spline_type_code);
    ASSERT_EQ(splines.size(), 1u);
    const C_spline_curve& c = splines[0]->curve();
    EXPECT_TRUE(near(c.firstNode(), 0, 0, 1e-6));
    EXPECT_TRUE(near(c.lastNode(), 1, 1, 1e-6));
    EXPECT_TRUE(near(c.pointAt(0.5, 0), 0.5, 0.125, 1e-6));
}

// --- names and texts of an imported file are data, never statements ----------------------------

/// A DXF R12 text built pair by pair.
class Dxf_text {
public:
    Dxf_text& operator()(int code, const std::string& value) {
        text_ += std::to_string(code) + "\n" + value + "\n";
        return *this;
    }
    Dxf_text& operator()(int code, double value) {
        char v[64];
        std::snprintf(v, sizeof v, "%.10g", value);
        return (*this)(code, std::string(v));
    }
    Dxf_text& point(int n, double x, double y) { return (*this)(10 + n, x)(20 + n, y)(30 + n, 0.0); }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

/// A layer, a text style whose font, a block, a text and an insert all carry the name; the text
/// value is the name too.
std::string named_dxf(const std::string& name) {
    Dxf_text d;
    d(0, "SECTION")(2, "TABLES");
    d(0, "TABLE")(2, "LAYER")(70, 2.0);
    d(0, "LAYER")(2, "0")(70, 0.0)(62, 7.0)(6, "CONTINUOUS");
    d(0, "LAYER")(2, name)(70, 0.0)(62, 3.0)(6, "CONTINUOUS");
    d(0, "ENDTAB");
    d(0, "TABLE")(2, "STYLE")(70, 1.0);
    d(0, "STYLE")(2, "NAMED")(70, 0.0)(40, 0.0)(41, 1.0)(50, 0.0)(71, 0.0)(42, 2.5)(3, name)(4, "");
    d(0, "ENDTAB")(0, "ENDSEC");
    d(0, "SECTION")(2, "BLOCKS");
    d(0, "BLOCK")(8, "0")(2, name)(70, 0.0).point(0, 0, 0)(3, name);
    d(0, "LINE")(8, "0").point(0, 0, 0).point(1, 4, 0);
    d(0, "ENDBLK")(8, "0")(0, "ENDSEC");
    d(0, "SECTION")(2, "ENTITIES");
    d(0, "LINE")(8, name).point(0, 0, 0).point(1, 10, 0);
    d(0, "TEXT")(8, name).point(0, 5, 6)(40, 2.5)(1, name)(7, "NAMED");
    d(0, "INSERT")(8, "0")(2, name).point(0, 30, 40);
    d(0, "ENDSEC")(0, "EOF");
    return d.text();
}

/// An IGES file whose unit name, note and subfigure carry the name.
std::string named_iges(const std::string& name) {
    const std::string h = std::to_string(name.size()) + "H" + name;
    iges_testing::IgesBuilder b;
    int line = b.add(110, "0.,0.,0.,4.,0.,0.;", {0, 0, 0, 0, 0, "00010000", 0});
    int def = b.add(308, "0," + h + ",1," + std::to_string(line) + ";");
    b.add(408, std::to_string(def) + ",30.,40.,0.,1.;");
    b.add(110, "0.,0.,0.,10.,0.,0.;");
    b.add(212, "1," + std::to_string(name.size()) + ",20.,2.5,1,1.5707963,0.,0,0,5.,6.,0.," + h + ";");
    return b.text("3", h);
}

TEST_F(Programs, AnInstallationFolderWithABlankInItsPathImports) {
    if (!fs::exists(fs::absolute("../bin/felsway"))) GTEST_SKIP() << "felsway is not built";
    // The translator in "<dir>/an installation/bin" finds its data in share/wendra beside it.
    const fs::path prefix = dir_ / "an installation";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share");
    fs::create_directory_symlink(fs::path(WENDRA_SOURCE_DIR) / "data", prefix / "share/wendra");
    std::error_code linked;
    fs::create_hard_link(fs::absolute("../bin/felsway"), prefix / "bin/felsway", linked);
    if (linked) fs::copy_file(fs::absolute("../bin/felsway"), prefix / "bin/felsway");
    iges_testing::IgesBuilder b;
    b.add(110, "1.,2.,0.,11.,2.,0.;");
    aql_testing::write_file(dir_ / "in.igs", b.text());
    aql_testing::write_file(dir_ / "felsway.config",
                            "TR_PROT " + dir_.string() + "\nTR_TEMP " + dir_.string() + "\nTR_LANG english\n");
    const std::string program = (prefix / "bin/felsway").string();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir_.c_str()) != 0 || !freopen(".out", "w", stdout)) _exit(120);
        execl(program.c_str(), program.c_str(), "-iges2drw", "in.igs", "in.aql", "felsway.config",
              static_cast<char*>(nullptr));
        _exit(123);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << aql_testing::read_file(dir_ / ".out");
    const std::string script = aql_testing::read_file(dir_ / "in.aql");
    EXPECT_NE(script.find("include \"" + (prefix / "share/wendra/felsway/aql/felsway_createfunc.inc").string() + "\""),
              std::string::npos)
        << script;
    aql_testing::run_result r = run_program("aqlrun", dir_, {"--drawing", "in.wdn", "in.aql"});
    ASSERT_EQ(r.code, 0) << r.err << script;
    load(dir_ / "in.wdn");
    EXPECT_EQ(ofType<CLINE>(11).size(), 1u);
}

TEST_F(Programs, TextsOnSeveralLayersReachTheDrawingWithTheirLayers) {
    if (!fs::exists(fs::absolute("../bin/felsway"))) GTEST_SKIP() << "felsway is not built";
    // Three DXF layers and three IGES levels, each with a line and a text; the dump of the
    // imported drawing shows every layer with its name and every text on its layer.
    Dxf_text d;
    d(0, "SECTION")(2, "TABLES")(0, "TABLE")(2, "LAYER")(70, 4.0);
    for (const char* layer : {"0", "OUTLINE", "HIDDEN", "NOTES"})
        d(0, "LAYER")(2, layer)(70, 0.0)(62, 7.0)(6, "CONTINUOUS");
    d(0, "ENDTAB")(0, "ENDSEC")(0, "SECTION")(2, "ENTITIES");
    iges_testing::IgesBuilder b;
    const char* layers[] = {"OUTLINE", "HIDDEN", "NOTES"};
    for (int i = 0; i < 3; ++i) {
        const std::string text = std::string("Text on ") + layers[i];
        d(0, "LINE")(8, layers[i]).point(0, 0, 10.0 * i).point(1, 50, 10.0 * i);
        d(0, "TEXT")(8, layers[i]).point(0, 5, 10.0 * i + 2)(40, 2.5)(1, text);
        iges_testing::IgesBuilder::Fields f;
        f.level = i + 1;
        b.add(110, "0.," + std::to_string(10 * i) + ".,0.,50.," + std::to_string(10 * i) + ".,0.;", f);
        b.add(212, "1," + std::to_string(text.size()) + ",30.,2.5,1,0.,0.,0,0,5.," + std::to_string(10 * i + 2) +
                       ".,0.," + std::to_string(text.size()) + "H" + text + ";",
              f);
    }
    d(0, "ENDSEC")(0, "EOF");
    aql_testing::write_file(dir_ / "in.dxf", d.text());
    aql_testing::write_file(dir_ / "in.igs", b.text());
    aql_testing::write_file(dir_ / "felsway.config", "TR_PROT " + dir_.string() + "\nTR_TEMP " + dir_.string() +
                                                         "\nTR_LANG english\nTR_LAYR orig\nTR_UNIT mm\n");
    for (const char* mode : {"-dxf12in", "-iges2drw"}) {
        SCOPED_TRACE(mode);
        const bool dxf = std::strcmp(mode, "-dxf12in") == 0;
        aql_testing::run_result t =
            run_program("felsway", dir_, {mode, dxf ? "in.dxf" : "in.igs", "in.aql", "felsway.config"});
        ASSERT_EQ(t.code, 0) << t.out;
        aql_testing::run_result r = run_program("aqlrun", dir_, {"--drawing", "in.wdn", "in.aql"});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(aql_testing::read_file(dir_ / (dxf ? "dxf_aql.err" : "iges_aql.err")), "");
        aql_testing::run_result dump = run_program("drwdump", dir_, {"in.wdn"});
        ASSERT_EQ(dump.code, 0) << dump.err;
        load(dir_ / "in.wdn");
        std::vector<CTEXT*> texts = ofType<CTEXT>(text_type_code);
        ASSERT_EQ(texts.size(), 3u) << dump.out;
        std::set<int> used;
        for (int i = 0; i < 3; ++i) {
            const std::string name = dxf ? layers[i] : "iges_level" + std::to_string(i + 1);
            const std::string text = std::string("Text on ") + layers[i];
            EXPECT_NE(dump.out.find(": " + name + " (state"), std::string::npos) << dump.out;
            EXPECT_NE(dump.out.find("text = " + text), std::string::npos) << dump.out;
            CTEXT* t = nullptr;
            for (CTEXT* c : texts)
                if (std::string(c->textData().text.text()) == text + "\n") t = c;
            ASSERT_NE(t, nullptr) << text;
            EXPECT_EQ(settings.layerTable().layerName(t->layer()), name.c_str());
            used.insert(t->layer());
        }
        EXPECT_EQ(used.size(), 3u);
        settings.layerTable().clearNames();
    }
}

// The distance from p to the polyline through the points.
double polyline_distance(const C_point& p, const std::vector<C_point>& line) {
    double best = 1e300;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const C_point a = line[i], b = line[i + 1];
        const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
        double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0.0;
        t = std::fmax(0.0, std::fmin(1.0, t));
        best = std::fmin(best, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
    }
    return best;
}

TEST_F(Programs, IgesCurvesOfAnotherSystemKeepWithinAHundredthOfAMillimetre) {
    if (!fs::exists(fs::absolute("../bin/felsway"))) GTEST_SKIP() << "felsway is not built";
    // Written by Open CASCADE (make_iges): a blank start record, a date of four-digit year, a
    // quartic and a cubic on non-uniform knots, a rational full circle and a rational quarter.
    const fs::path source = fs::path(WENDRA_SOURCE_DIR) / "tests";
    fs::copy_file(source / "corpus/iges/occt_curves.igs", dir_ / "in.igs");
    std::map<std::string, std::vector<C_point>> expected;
    std::istringstream samples(aql_testing::read_file(source / "felsway/judges/occt_curves.samples"));
    std::string word, name;
    double x, y;
    while (samples >> word >> name >> x >> y) expected[name].push_back(C_point(x, y));
    ASSERT_EQ(expected.size(), 4u);
    aql_testing::write_file(dir_ / "felsway.config", "TR_PROT " + dir_.string() + "\nTR_TEMP " + dir_.string() +
                                                         "\nTR_LANG english\nTR_DATP ja\n");
    aql_testing::run_result t = run_program("felsway", dir_, {"-iges2drw", "-plus", "in.igs", "in.aql", "felsway.config"});
    ASSERT_EQ(t.code, 0) << t.out;
    EXPECT_NE(t.out.find("28.12.2026 08:56:11"), std::string::npos) << t.out;   // 20261228.085611
    aql_testing::run_result r = run_program("aqlrun", dir_, {"--drawing", "in.wdn", "in.aql"});
    ASSERT_EQ(r.code, 0) << r.err;
    load(dir_ / "in.wdn");
    std::vector<C_point> imported;
    for (C_spline* sp : ofType<C_spline>(spline_type_code)) {
        const C_spline_curve& c = sp->curve();
        for (int i = 0; i < c.segmentCount(); ++i)
            for (int k = 0; k <= 32; ++k) imported.push_back(c.pointAt(k / 32.0, i));
    }
    ASSERT_FALSE(imported.empty());
    std::vector<C_point> all;
    for (const auto& [curve, points] : expected) {
        double worst = 0;
        for (const C_point& p : points) {
            double best = 1e300;
            for (C_spline* sp : ofType<C_spline>(spline_type_code)) {
                const C_spline_curve& c = sp->curve();
                int segment;
                double u;
                c.nearestParameter(p, segment, u);
                const C_point q = c.pointAt(u, segment);
                best = std::fmin(best, std::hypot(q.x - p.x, q.y - p.y));
            }
            worst = std::fmax(worst, best);
        }
        EXPECT_LE(worst, 0.01) << curve;
    }
    // Nothing beside the curves: every imported point lies on one of them.
    double worst = 0;
    for (const C_point& p : imported) {
        double best = 1e300;
        for (const auto& [curve, points] : expected) best = std::fmin(best, polyline_distance(p, points));
        worst = std::fmax(worst, best);
    }
    EXPECT_LE(worst, 0.01);
}

TEST_F(Programs, DxfShapesOfOtherSystemsComeOutAsTheyAre) {
    if (!fs::exists(fs::absolute("../bin/felsway"))) GTEST_SKIP() << "felsway is not built";
    // Written by ezdxf (make_dxf.py shapes): an ARC of 0 to 360 degrees, a SOLID, a text and the
    // same text turned by 30 degrees at (100, 20), a text of height 2.5 in a block inserted at
    // scale 2, a POINT, and the escape \U+03A9.
    fs::copy_file(fs::path(WENDRA_SOURCE_DIR) / "tests/corpus/dxf/ezdxf_real_shapes.dxf", dir_ / "in.dxf");
    aql_testing::write_file(dir_ / "felsway.config", "TR_PROT " + dir_.string() + "\nTR_TEMP " + dir_.string() +
                                                         "\nTR_LANG english\nDX_UNIT mm\n");
    aql_testing::run_result t = run_program("felsway", dir_, {"-dxf12in", "in.dxf", "in.aql", "felsway.config"});
    // The ohm sign is beyond the drawing's Latin-1: replaced ("Ohm"), said, and the run ends with 4.
    ASSERT_EQ(t.code, 4) << t.out;
    aql_testing::run_result r = run_program("aqlrun", dir_, {"--drawing", "in.wdn", "in.aql"});
    ASSERT_EQ(r.code, 0) << r.err;
    load(dir_ / "in.wdn");
    auto arcs = ofType<CARC>(12);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_TRUE(arcs[0]->isFullCircle());
    EXPECT_TRUE(near(arcs[0]->centre(), 50, 50, 1e-9));
    EXPECT_NEAR(arcs[0]->radius(), 10, 1e-9);
    // The SOLID is a filled plane whose outline runs round its corners: (0, 0), (20, 0), (20, 10),
    // (0, 10); no line lies beside it.
    EXPECT_TRUE(ofType<CLINE>(11).empty());
    auto planes = ofType<C_group>(27);
    ASSERT_EQ(planes.size(), 1u);
    std::vector<CLINE*> lines;
    {
        C_member_iter it(*planes[0]);
        while (C_geometric* e = it.next())
            if (e->getType() == 11) lines.push_back(static_cast<CLINE*>(e));
    }
    ASSERT_EQ(lines.size(), 4u);
    const C_point corners[] = {C_point(0, 0), C_point(20, 0), C_point(20, 10), C_point(0, 10)};
    // Each side once, whichever way the plane runs round.
    for (int i = 0; i < 4; ++i) {
        const C_point a = corners[i], b = corners[(i + 1) % 4];
        int sides = 0;
        for (CLINE* l : lines)
            sides += (near(l->startPoint(), a.x, a.y, 1e-9) && near(l->endPoint(), b.x, b.y, 1e-9)) ||
                     (near(l->startPoint(), b.x, b.y, 1e-9) && near(l->endPoint(), a.x, a.y, 1e-9));
        EXPECT_EQ(sides, 1) << i;
    }
    std::map<std::string, std::vector<CTEXT*>> texts;
    for (CTEXT* c : ofType<CTEXT>(text_type_code)) texts[c->textData().text.text()].push_back(c);
    for (C_group* g : ofType<C_group>(group_type_code)) {
        C_member_iter it(*g);
        while (C_geometric* e = it.next())
            if (e->getType() == text_type_code) texts[static_cast<CTEXT*>(e)->textData().text.text()].push_back(static_cast<CTEXT*>(e));
    }
    ASSERT_EQ(texts["Pos 12\n"].size(), 2u);
    CTEXT* flat = texts["Pos 12\n"][0];
    CTEXT* turned = texts["Pos 12\n"][1];
    if (flat->textData().angle != 0) std::swap(flat, turned);
    EXPECT_NEAR(turned->textData().angle, std::numbers::pi / 6, 1e-6);
    const C_point d = flat->textData().position - C_point(100, 20);
    const double c = std::cos(std::numbers::pi / 6), sn = std::sin(std::numbers::pi / 6);
    EXPECT_TRUE(near(turned->textData().position, 100 + c * d.x - sn * d.y, 20 + sn * d.x + c * d.y, 1e-6));
    ASSERT_EQ(texts["IN BLOCK\n"].size(), 1u);
    EXPECT_FLOAT_EQ(texts["IN BLOCK\n"][0]->textData().height, 5.0f);
    EXPECT_EQ(texts["R = 5 Ohm\n"].size(), 1u);
    auto points = ofType<CMARKER>(marker_type_code);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_TRUE(near(points[0]->position(), 70, 80, 1e-9));
}

// The lines (end points, the lower first) and circles (centre, radius) of the drawing, inside
// groups as well, rounded to a millionth so that they sort alike.
void collect_curves(const C_group& g, std::vector<std::array<double, 4>>& lines, std::vector<std::array<double, 3>>& circles) {
    auto r = [](double v) { return std::round(v * 1e6) / 1e6; };
    C_member_iter it(g);
    while (C_geometric* e = it.next()) {
        if (e->getType() == group_type_code) {
            collect_curves(*static_cast<C_group*>(e), lines, circles);
        } else if (e->getType() == 11) {
            const C_point a = static_cast<CLINE*>(e)->startPoint(), b = static_cast<CLINE*>(e)->endPoint();
            std::array<double, 4> l = {r(a.x), r(a.y), r(b.x), r(b.y)};
            if (std::make_pair(l[2], l[3]) < std::make_pair(l[0], l[1])) l = {l[2], l[3], l[0], l[1]};
            lines.push_back(l);
        } else if (e->getType() == 12) {
            const CARC* c = static_cast<CARC*>(e);
            circles.push_back({r(c->centre().x), r(c->centre().y), r(c->radius())});
        }
    }
}

TEST_F(Programs, SubfigureInstancesKeptAsModelsKeepTheirGeometry) {
    if (!fs::exists(fs::absolute("../bin/felsway"))) GTEST_SKIP() << "felsway is not built";
    // A subfigure of two lines and a circle, kept as a model and placed as it is at (0, 50);
    // mirrored at (100, 50): a DXF INSERT seen from below (extrusion (0, 0, -1): mirrored in x)
    // and an IGES instance under a matrix that mirrors y about it, both mirrored element
    // by element into a group of their own; at (200, 50) an INSERT of scale -1 (turned half a
    // turn). Every instance comes out as the same file with dissolved subfigures gives it.
    Dxf_text d;
    d(0, "SECTION")(2, "TABLES")(0, "TABLE")(2, "LAYER")(70, 1.0);
    d(0, "LAYER")(2, "0")(70, 0.0)(62, 7.0)(6, "CONTINUOUS")(0, "ENDTAB")(0, "ENDSEC");
    d(0, "SECTION")(2, "BLOCKS")(0, "BLOCK")(8, "0")(2, "PIN")(70, 0.0).point(0, 0, 0);
    d(0, "LINE")(8, "0").point(0, 0, 0).point(1, 10, 0);
    d(0, "LINE")(8, "0").point(0, 10, 0).point(1, 10, 5);
    d(0, "CIRCLE")(8, "0").point(0, 2, 3)(40, 1.0);
    d(0, "ENDBLK")(8, "0")(0, "ENDSEC")(0, "SECTION")(2, "ENTITIES");
    d(0, "INSERT")(8, "0")(2, "PIN").point(0, 0, 50);
    d(0, "INSERT")(8, "0")(2, "PIN").point(0, 100, 50)(41, 1.0)(42, 1.0)(43, 1.0)(210, 0.0)(220, 0.0)(230, -1.0);
    d(0, "INSERT")(8, "0")(2, "PIN").point(0, 200, 50)(41, -1.0)(42, -1.0)(43, 1.0);
    d(0, "ENDSEC")(0, "EOF");
    iges_testing::IgesBuilder b;
    iges_testing::IgesBuilder::Fields member;
    member.status = "00010200";  // physically dependent, a definition's
    const int l1 = b.add(110, "0.,0.,0.,10.,0.,0.;", member), l2 = b.add(110, "10.,0.,0.,10.,5.,0.;", member);
    const int c = b.add(100, "0.,2.,3.,3.,3.,3.,3.;", member);
    const int def = b.add(308, "0,3HPIN,3," + std::to_string(l1) + "," + std::to_string(l2) + "," + std::to_string(c) + ";");
    iges_testing::IgesBuilder::Fields mirror;   // half a turn about x: y and z reversed
    mirror.matrix = b.add(124, "1.,0.,0.,0.,0.,-1.,0.,0.,0.,0.,-1.,0.;");
    b.add(408, std::to_string(def) + ",0.,50.,0.,1.;");
    b.add(408, std::to_string(def) + ",100.,50.,0.,1.;", mirror);
    aql_testing::write_file(dir_ / "in.dxf", d.text());
    aql_testing::write_file(dir_ / "in.igs", b.text());
    using Lines = std::vector<std::array<double, 4>>;
    using Circles = std::vector<std::array<double, 3>>;
    const struct {
        std::vector<std::string> mode;   // the translator's mode words
        const char* file;
        Lines lines;
        Circles circles;
    } cases[] = {
        {{"-dxf12in"},
         "in.dxf",
         {{0, 50, 10, 50}, {10, 50, 10, 55}, {90, 50, 100, 50}, {90, 50, 90, 55}, {190, 50, 200, 50}, {190, 45, 190, 50}},
         {{2, 53, 1}, {98, 53, 1}, {198, 47, 1}}},
        {{"-iges2drw", "-plus"},
         "in.igs",
         {{0, 50, 10, 50}, {10, 50, 10, 55}, {100, 50, 110, 50}, {110, 45, 110, 50}},
         {{2, 53, 1}, {102, 47, 1}}},
    };
    auto near_all = [](const auto& got, const auto& want) {
        if (got.size() != want.size()) return false;
        for (std::size_t i = 0; i < got.size(); ++i)
            for (std::size_t j = 0; j < got[i].size(); ++j)
                if (std::fabs(got[i][j] - want[i][j]) > 1e-6) return false;
        return true;
    };
    for (const auto& k : cases) {
        for (const char* word : {"neu", "aufl"}) {
            SCOPED_TRACE(k.mode[0] + " " + word);
            const bool kept = std::strcmp(word, "neu") == 0;
            aql_testing::write_file(dir_ / "felsway.config", "TR_PROT " + dir_.string() + "\nTR_TEMP " + dir_.string() +
                                                                 "\nTR_LANG english\nTR_USER " + word + "\nDX_UNIT mm\n");
            std::vector<std::string> words = k.mode;
            words.insert(words.end(), {k.file, "in.aql", "felsway.config"});
            aql_testing::run_result t = run_program("felsway", dir_, words);
            ASSERT_EQ(t.code, 0) << t.out;
            const std::string script = aql_testing::read_file(dir_ / "in.aql");
            EXPECT_EQ(script.find("=user_mirror(") != std::string::npos, kept) << script;
            aql_testing::run_result r = run_program("aqlrun", dir_, {"--drawing", "in.wdn", "in.aql"});
            ASSERT_EQ(r.code, 0) << r.err;
            EXPECT_EQ(r.err, "");
            aql_testing::run_result dump = run_program("drwdump", dir_, {"in.wdn"});
            ASSERT_EQ(dump.code, 0) << dump.err;
            load(dir_ / "in.wdn");
            Lines lines;
            Circles circles;
            collect_curves(*db().rootGroup(), lines, circles);
            std::sort(lines.begin(), lines.end());
            std::sort(circles.begin(), circles.end());
            Lines want_lines = k.lines;
            Circles want_circles = k.circles;
            std::sort(want_lines.begin(), want_lines.end());
            std::sort(want_circles.begin(), want_circles.end());
            std::ostringstream got;
            for (const auto& l : lines) got << l[0] << " " << l[1] << " " << l[2] << " " << l[3] << "\n";
            for (const auto& c : circles) got << c[0] << " " << c[1] << " r " << c[2] << "\n";
            EXPECT_TRUE(near_all(lines, want_lines)) << got.str() << script;
            EXPECT_TRUE(near_all(circles, want_circles)) << got.str();
            // Each instance is one group of the drawing.
            EXPECT_EQ(ofType<C_group>(group_type_code).size(), k.circles.size()) << dump.out;
        }
    }
}

TEST_F(Programs, NamesAndTextsOfAnImportedFileComeBackAndRunNothing) {
    if (!fs::exists(fs::absolute("../bin/felsway"))) GTEST_SKIP() << "felsway is not built";
    // Each name tries to leave its string literal and make a layer PWNED or write a file PWNED.
    // Names and texts come back as they are ("@@" stays two '@').
    struct Case {
        std::string name;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"BOLT\", {}, 0, 7, 0); ZVCreateLayer(\"PWNED\", \"active\", {1}); E99=ZVCreateGroup (\"X", ""},
        {"a\\\"); ZVCreateLayer(\\\"PWNED\\\",\\\"active\\\",{1}); //", ""},
        {"ends in a backslash\\", ""},
        {"@a", ""},
        {"x@@@e", ""},
        {"semi;colon [bracket] `grave` \xdcml\xe4ut \xdf $HOME 100%", ""},
        {"\"); file \"PWNED\" output \"", ""},
        {"@ZVCreateLayer(\"PWNED\",\"active\",{1})", ""},
    };
    const std::string config = (dir_ / "felsway.config").string();
    aql_testing::write_file(config, "TR_PROT " + dir_.string() + "\nTR_TEMP " + dir_.string() +
                                        "\nTR_LANG english\nTR_UNIT mm\n");
    for (const Case& c : cases) {
        const std::string& name = c.name;
        const std::string text = c.text.empty() ? name : c.text;
        SCOPED_TRACE(name);
        for (const char* kind : {"dxf", "iges"}) {
            SCOPED_TRACE(kind);
            const bool dxf = std::strcmp(kind, "dxf") == 0;
            aql_testing::write_file(dir_ / "in.file", dxf ? named_dxf(name) : named_iges(name));
            // The script's own name holds the name as well (without the folder separator).
            std::string file = name;
            for (char& c : file)
                if (c == '/') c = '_';
            file = "s " + file + "\n.aql";
            // IGES at the extended level: G1 B1 take no subfigures.
            std::vector<std::string> words = {"-dxf12in", "in.file", file, config};
            if (!dxf) words = {"-iges2drw", "-plus", "in.file", file, config};
            aql_testing::run_result t = run_program("felsway", dir_, words);
            ASSERT_TRUE(t.code == 0 || t.code == 4) << t.out << t.err;
            aql_testing::run_result r =
                run_program("aqlrun", dir_, {"--drawing", "out.wdn", "--config", config, file});
            const std::string script = aql_testing::read_file(dir_ / file);
            ASSERT_EQ(r.code, 0) << r.err << script;
            EXPECT_EQ(r.err.find("syntax"), std::string::npos) << r.err << script;
            EXPECT_FALSE(fs::exists(dir_ / "PWNED")) << script;
            load(dir_ / "out.wdn");
            C_layer_table& layers = settings.layerTable();
            bool layer = false;
            for (int n = 1; n < C_layer_table::layer_count; ++n) {
                EXPECT_STRNE(layers.layerName(n).text(), "PWNED") << script;
                if (layers.layerName(n) == name.c_str()) layer = true;
            }
            // The DXF layer comes back by its name; IGES levels have numbers.
            if (dxf) {
                EXPECT_TRUE(layer) << script;
            }
            std::vector<CTEXT*> texts = ofType<CTEXT>(text_type_code);
            ASSERT_EQ(texts.size(), 1u) << script;
            EXPECT_STREQ(texts[0]->textData().text.text(), (text + "\n").c_str()) << script;
            if (dxf) {
                EXPECT_EQ(texts[0]->layer(), ofType<CLINE>(11)[0]->layer()) << script;
            }
            // The line, the text and the group of the block's line: nothing more, nothing less.
            EXPECT_EQ(elements().size(), 3u) << script;
            fs::remove(dir_ / file);
            settings.layerTable().clearNames();
        }
        // A dimension whose text holds the name before and after its value (ezdxf, the word
        // HOSTILE in the corpus file), written as a dimension statement.
        std::string dimension =
            aql_testing::read_file(fs::path(WENDRA_SOURCE_DIR) / "tests/corpus/dxf/ezdxf_dimension_text.dxf");
        for (std::size_t at; (at = dimension.find("HOSTILE")) != std::string::npos;) dimension.replace(at, 7, name);
        aql_testing::write_file(dir_ / "dim.dxf", dimension);
        aql_testing::write_file(dir_ / "dim.config", aql_testing::read_file(config) + "TR_MASS ja\n");
        aql_testing::run_result t = run_program("felsway", dir_, {"-dxf12in", "dim.dxf", "dim.aql", "dim.config"});
        ASSERT_EQ(t.code, 0) << t.out;
        const std::string script = aql_testing::read_file(dir_ / "dim.aql");
        ASSERT_NE(script.find("ZVCreateLinearDimension"), std::string::npos) << script;
        aql_testing::run_result r = run_program("aqlrun", dir_, {"--drawing", "dim.wdn", "dim.aql"});
        ASSERT_EQ(r.code, 0) << r.err << script;
        EXPECT_FALSE(fs::exists(dir_ / "PWNED")) << script;
        load(dir_ / "dim.wdn");
        for (int n = 1; n < C_layer_table::layer_count; ++n)
            EXPECT_STRNE(settings.layerTable().layerName(n).text(), "PWNED") << script;
        EXPECT_EQ(ofType<C_geometric>(dimension_type_code).size(), 1u) << script;
    }
}

} // namespace

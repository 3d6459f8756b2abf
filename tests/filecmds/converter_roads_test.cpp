// tests/filecmds/converter_roads_test.cpp - the exchange formats 2 and 3 with the real converter
// programs: the drawing program opens DXF files that ezdxf wrote and IGES files that Open CASCADE
// wrote and holds what those readers read from them; its exports, symbol exports and the DXF
// copy on save start drw2dxf and drw2iges, and the files pass ezdxf's read and audit and Open
// CASCADE's load check with the drawing's elements; merges hold what the converters read.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <numbers>

#include "elements/arc/arc.h"
#include "elements/ellipse/ellipse.h"
#include "elements/line/line.h"
#include "elements/line/linehelp.h"
#include "tests/filecmds/file_fixture.h"
#include "tests/iges2drw/occt_curves.h"

namespace {

using namespace file_testing;

#ifndef CONVERTER_BIN_DIR
#define CONVERTER_BIN_DIR ""
#endif
#ifndef SYSTEM_PYTHON
#define SYSTEM_PYTHON ""
#endif
#ifndef DRAWING_JSON
#define DRAWING_JSON ""
#endif
#ifndef MAKE_DRAWING
#define MAKE_DRAWING ""
#endif
#ifndef OCCT_CURVE_WRITER
#define OCCT_CURVE_WRITER ""
#endif
#ifndef OCCT_SAMPLE_JUDGE
#define OCCT_SAMPLE_JUDGE ""
#endif
#ifndef IGES_JUDGE
#define IGES_JUDGE ""
#endif

const fs::path ezdxf_judge = WENDRA_SOURCE_DIR "/tests/filecmds/judges/ezdxf_judge.py";

bool have(const char* tool) { return *tool && fs::exists(tool); }

/// What a program printed (standard output and error) and its exit code.
struct Ran {
    int status = -1;
    std::string out;
};

Ran run(const std::vector<std::string>& argv) {
    std::string command;
    for (const std::string& a : argv) {
        std::string quoted = "'";
        for (char c : a) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        command += quoted + "' ";
    }
    command += "2>&1 </dev/null";
    Ran r;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
        const int status = pclose(p);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return r;
}

/// The file commands' names of the converters, linked to the built programs first on the
/// search path.
class Converter_roads : public File_test {
protected:
    Converter_roads() {
        const fs::path built = CONVERTER_BIN_DIR;
        if (built.empty() || !fs::exists(built / "dxf2drw")) return;
        const fs::path bin = folder / "bin";
        fs::create_directories(bin);
        for (const char* name : {"dxf2drw", "dxf2tbl", "drw2dxf", "tbl2dxf", "iges2drw", "drw2iges"})
            if (fs::exists(built / name)) fs::create_symlink(built / name, bin / name);
        path_.emplace("PATH", (bin.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "")).c_str());
        ready_ = true;
    }
    ~Converter_roads() override { fs::remove_all(File_environment::root / "user" / "iges"); }

    /// Opens the file with the exchange format into the empty drawing; the drawing as the
    /// program now holds it, saved as a drawing. The window title names the drawing made of the
    /// file opened (its name with ".wdn", beside it), not the converter's temporary drawing.
    fs::path open(const fs::path& file, int format) {
        dispatcher.call(43, 0, "");
        settings.setOutputMode(format);
        files->setCurrentName(file.c_str());
        const int status = files->execute(52, "");
        settings.setOutputMode(1);
        EXPECT_EQ(status, 0) << file;
        const fs::path own = format == 1 ? file : file.parent_path() / (file.stem().string() + ".wdn");
        EXPECT_EQ(files->windowTitle().str().rfind("Wendra 2011: " + own.string() + " (", 0), 0u) << files->windowTitle().str();
        const fs::path shown = folder / (file.stem().string() + "-shown.wdn");
        EXPECT_TRUE(save_drawing_file(shown.c_str(), h.database(), 1).ok());
        return shown;
    }
    /// Exports the drawing with the exchange format under the name (the title offered, an
    /// existing file replaced).
    int exportAs(const fs::path& name, int format) {
        settings.setOutputMode(format);
        files->setCurrentName(name.c_str());
        h.messages().clear();
        h.messages().answerOffered();
        h.messages().answerYesNo(true);
        const int status = files->execute(51, "");
        settings.setOutputMode(1);
        return status;
    }
    /// The drawing of the harness as the converters read it (output mode 2 or 3).
    fs::path converterDrawing(const char* name, int mode = 2) {
        const fs::path p = folder / name;
        EXPECT_TRUE(save_drawing_file(p.c_str(), h.database(), mode).ok());
        settings.setOutputMode(1);
        return p;
    }
    /// The user folder's iges2drw configuration keeps the file's coordinates, so that Open
    /// CASCADE's reading and the drawing share them.
    static void igesKeepsCoordinates() {
        const std::string base = read_text(File_environment::installation / "iges" / "iges2drw.cfg");
        write_text(File_environment::root / "user" / "iges" / "iges2drw.cfg", "map:drawing_to_0=0\n" + base);
    }
    /// The temporary drawings the roads make in the user folder.
    static std::vector<std::string> userTemporaries() {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(File_environment::root / "user")) {
            const std::string n = e.path().filename().string();
            if (n.starts_with("dxf-") || n.starts_with("igs-")) out.push_back(n);
        }
        return out;
    }
    /// The elements of the drawing, groups opened.
    std::vector<C_geometric*> leavesOfDrawing() {
        std::vector<C_geometric*> out;
        C_leaf_iter it(*h.database().rootGroup());
        while (C_geometric* e = it.next()) out.push_back(e);
        return out;
    }
    bool ready_ = false;
    std::optional<wendra_testing::Scoped_env> path_;
};

// --- exchange format 2 -------------------------------------------------------------------------

// The dxf2drw judge's documents (every entity kind; insertions with attributes, nested, scaled,
// turned and mirrored, and dimensions; in R12 and 2000), opened by the drawing program: every
// element ezdxf reads is in the drawing with its layer, colour, pen and line type, and the
// drawing shows what the converter itself makes of the file. A path with blanks is one argument;
// the program switch reaches dxf2drw (its configuration makes every colour black); the title
// block formats start dxf2tbl. A file cut short ends dxf2drw with exit code 1: the drawing
// program answers 1093, and nothing is left of the conversion.
TEST_F(Converter_roads, DxfFilesOpenWithExchangeFormat2) {
    if (!ready_ || !have(SYSTEM_PYTHON) || !have(DRAWING_JSON)) GTEST_SKIP() << "dxf2drw, ezdxf or drawing_json missing";
    const fs::path written = folder / "ezdxf mit blank";
    fs::create_directories(written);
    const Ran w = run({SYSTEM_PYTHON, ezdxf_judge.string(), "write", written.string()});
    ASSERT_EQ(w.status, 0) << w.out;
    struct Row {
        const char* file;
        int format;
        int programSwitch;
        const char* program;
        const char* config;
    } rows[] = {
        {"entities_R12.dxf", 2, 0, "dxf2drw", "dxf2drw.cfg"},   {"entities_R2000.dxf", 2, 0, "dxf2drw", "dxf2drw.cfg"},
        {"inserts_R12.dxf", 2, 0, "dxf2drw", "dxf2drw.cfg"},    {"inserts_R2000.dxf", 2, 0, "dxf2drw", "dxf2drw.cfg"},
        {"entities_R2000.dxf", 2, 1, "dxf2drw", "sw_dxf2drw.cfg"}, {"inserts_R12.dxf", 2, 1, "dxf2drw", "sw_dxf2drw.cfg"},
        {"inserts_R2000.dxf", 7, 0, "dxf2tbl", "dxf2tbl.cfg"},  {"entities_R12.dxf", 8, 0, "dxf2tbl", "dxf2tbl.cfg"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.file) + " format " + std::to_string(r.format) + (r.programSwitch ? " -sw" : ""));
        settings.setDxfProgramSwitch(r.programSwitch);
        const fs::path dxf = written / r.file;
        const fs::path shown = open(dxf, r.format);
        const Ran judged = run({SYSTEM_PYTHON, ezdxf_judge.string(), "opened", dxf.string(), shown.string(),
                                DRAWING_JSON, File_environment::installation.string(), r.config});
        EXPECT_EQ(judged.status, 0) << judged.out;
        const fs::path alone = folder / "alone.wdn";
        std::vector<std::string> argv{(fs::path(CONVERTER_BIN_DIR) / r.program).string(), dxf.string(), alone.string()};
        if (r.programSwitch) argv.push_back("-sw");
        // dxf2drw and dxf2tbl end with 4 when they leave kinds out (the R2000 files LWPOLYLINE, ELLIPSE ...);
        // the file command opens what it wrote all the same.
        const int status = run(argv).status;
        ASSERT_TRUE(status == 0 || status == 4) << status;
        EXPECT_EQ(dump(shown), dump(alone));
    }
    settings.setDxfProgramSwitch(0);

    const std::string whole = read_text(written / "entities_R12.dxf");
    const fs::path cut = written / "abgeschnitten.dxf";
    write_text(cut, whole.substr(0, whole.find("LINE", whole.find("ENTITIES")) + 20));
    dispatcher.call(43, 0, "");
    settings.setOutputMode(2);
    files->setCurrentName(cut.c_str());
    EXPECT_EQ(files->execute(52, ""), 1093);
    settings.setOutputMode(1);
    EXPECT_EQ(elementCount(), 0);
    EXPECT_EQ(userTemporaries(), std::vector<std::string>{});
}

// An opened DXF file is a new drawing named after it: "Speichern" asks for the drawing's name,
// offering NAME.wdn beside the file, and writes a drawing there, the DXF file unchanged; the
// next "Speichern" saves there again without a question, and the export still writes DXF.
TEST_F(Converter_roads, SavingAnOpenedDxfFileSavesADrawingBesideIt) {
    if (!ready_) GTEST_SKIP() << "dxf2drw missing";
    line(0, 0, 40, 0);
    line(40, 0, 40, 25);
    const fs::path dxf = folder / "Schraube mit Blank.dxf";
    ASSERT_EQ(exportAs(dxf, 2), 0);
    const std::string before = read_text(dxf);
    ASSERT_FALSE(before.empty());
    (void)open(dxf, 2);
    settings.setOutputMode(2);   // the format stays chosen, as the user left it
    const fs::path own = folder / "Schraube mit Blank.wdn";
    auto questions = [this] {
        std::vector<std::string> offered;
        for (const auto& e : h.messages().log())
            if (e.event == C_scripted_message_sink::T_event::ask_text) offered.push_back(e.offered.str());
        return offered;
    };
    h.messages().clear();
    h.messages().answerOffered();   // the name
    h.messages().answerOffered();   // the title
    EXPECT_EQ(files->execute(48, "arg"), 0);
    const auto asked = questions();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), own.string()) << "the first save asks for the name, offering NAME.wdn beside";
    EXPECT_EQ(files->currentPath().str(), own.string());
    EXPECT_EQ(settings.outputMode(), 2);
    EXPECT_EQ(read_text(dxf), before) << "the DXF file is left as it was";
    ASSERT_TRUE(fs::is_regular_file(own));
    EXPECT_EQ(read_text(own).rfind("Wendra Drawing", 0), 0u) << "a drawing of ours";
    line(0, 25, 40, 25);
    h.messages().clear();
    h.messages().answerOffered();   // the title, if it is asked
    EXPECT_EQ(files->execute(48, "arg"), 0);
    for (const std::string& offered : questions()) EXPECT_NE(offered, own.string()) << "saved again where it was saved";
    C_database back;
    ASSERT_TRUE(read_drawing_file(own.c_str(), back, nullptr).ok());
    EXPECT_EQ(back.elementCount(), h.database().elementCount()) << "the second save wrote the new line too";
    EXPECT_EQ(read_text(dxf), before);
    // The export keeps the exchange format.
    const fs::path exported = folder / "export.dxf";
    ASSERT_EQ(exportAs(exported, 2), 0);
    EXPECT_NE(read_text(exported).find("ENTITIES"), std::string::npos);
    // A new drawing is no longer the DXF file's.
    dispatcher.call(43, 0, "");
    EXPECT_FALSE(files->importedDrawing());
    settings.setOutputMode(1);
}

// The export with exchange format 2 and the DXF copy of a native save, of a drawing of every
// element kind the converter writes, and the title block export of a drawing of lines, arcs and
// texts: ezdxf reads each file with no error,
// its audit finds no error and makes no fix, and its entities (insertions and dimensions through
// their blocks) are the drawing's, in the line-type names of the language setting; the program
// switch reaches drw2dxf (its configuration writes the colours as 7). A target folder that does
// not exist ends drw2dxf with exit code 4: the export answers 1094 and leaves no file; no
// temporary drawing or working file of the converter is left.
TEST_F(Converter_roads, ExportsAndCopiesJudgedByEzdxf) {
    if (!ready_ || !have(SYSTEM_PYTHON) || !have(DRAWING_JSON) || !have(MAKE_DRAWING))
        GTEST_SKIP() << "drw2dxf, ezdxf, drawing_json or make_drawing missing";
    const fs::path every = folder / "alle.wdn";
    const Ran made = run({MAKE_DRAWING, every.string(), "1", "all"});
    ASSERT_EQ(made.status, 0) << made.out;
    (void)open(every, 1);
    const fs::path judgedDrawing = converterDrawing("alle-wandler.wdn");
    struct Row {
        const char* what;
        int format;
        int copy;   // the DXF copy mode of a native save (format 1)
        const char* language;
        int programSwitch;
        const char* names;   // the judge's line-type names
        fs::path dxf;
    } rows[] = {
        {"export", 2, 0, "E", 0, "-e", folder / "export.dxf"},
        {"export with the switch", 2, 0, "D", 1, "-d", folder / "export sw.dxf"},
        {"copy beside the drawing", 1, 2, "F", 0, "-f", folder / "kopie.dxf"},
        {"copy into its folder", 1, 1, "N", 0, "-d", folder / "dxf" / "kopie.dxf"},
    };
    settings.setFolder(112, "./dxf");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        settings.setDxfLanguage(r.language);
        settings.setDxfProgramSwitch(r.programSwitch);
        settings.setDxfBackup(r.copy);
        ASSERT_EQ(exportAs(r.copy ? folder / "kopie" : r.dxf, r.format), 0);
        ASSERT_TRUE(fs::exists(r.dxf));
        std::vector<std::string> argv{SYSTEM_PYTHON, ezdxf_judge.string(), "exported", judgedDrawing.string(),
                                      r.dxf.string(), r.names, DRAWING_JSON};
        if (r.programSwitch) argv.push_back("sw");
        const Ran judged = run(argv);
        EXPECT_EQ(judged.status, 0) << judged.out;
    }
    settings.setDxfBackup(0);
    settings.setDxfProgramSwitch(0);
    settings.setFolder(112, "");

    // A title block (lines, arcs and texts) through tbl2dxf, started in the current folder;
    // the automatic extension off, which gives title blocks the drawing's ".wdn".
    const fs::path block = folder / "kopf.wdn";
    ASSERT_EQ(run({MAKE_DRAWING, block.string(), "1", "plain"}).status, 0);
    (void)open(block, 1);
    settings.setAutoExtension(0);
    settings.setDxfLanguage("D");
    ASSERT_EQ(exportAs(folder / "kopf.dxf", 7), 0);
    settings.setAutoExtension(1);
    const Ran judged = run({SYSTEM_PYTHON, ezdxf_judge.string(), "exported", converterDrawing("kopf-wandler.wdn").string(),
                            (folder / "kopf.dxf").string(), "-d", DRAWING_JSON});
    EXPECT_EQ(judged.status, 0) << judged.out;

    EXPECT_EQ(exportAs(folder / "fehlt" / "export.dxf", 2), 1094);
    EXPECT_FALSE(fs::exists(folder / "fehlt"));
    EXPECT_EQ(userTemporaries(), std::vector<std::string>{});
    // drw2dxf's working files in the exchange folder go; its protocol and dxf2drw's stay
    // (one for each DXF file it read).
    std::vector<std::string> exchange, protocols;
    for (const auto& e : fs::directory_iterator(File_environment::root / "exchange")) {
        const std::string name = e.path().filename().string();
        if (name.size() > 8 && name.compare(name.size() - 8, 8, ".dxf.log") == 0)
            protocols.push_back(name);
        else if (name != "dxf_prot.txt" && name != "dirname.txt")
            exchange.push_back(name);
    }
    EXPECT_EQ(exchange, std::vector<std::string>{});
    EXPECT_FALSE(protocols.empty());
}

// --- exchange format 3 -------------------------------------------------------------------------

// Files Open CASCADE writes (lines and circles under matrices, tilted circles, ellipses,
// composite curves), opened with exchange format 3: every edge Open CASCADE reads lies on an
// element of the drawing within 1e-6 and every element is met; with the shipped configuration
// the drawing is what iges2drw itself makes of the file. A file that is no IGES file ends
// iges2drw with an error: 1093, nothing left.
TEST_F(Converter_roads, IgesFilesOpenWithExchangeFormat3) {
    if (!ready_ || !have(OCCT_CURVE_WRITER) || !have(OCCT_SAMPLE_JUDGE))
        GTEST_SKIP() << "iges2drw or Open CASCADE's tools missing";
    for (const char* kind : {"lines", "circles", "tilted", "mirrored", "mixed", "ellipses", "composite"}) {
        SCOPED_TRACE(kind);
        const fs::path iges = folder / (std::string(kind) + " teil.igs");
        const Ran w = run({OCCT_CURVE_WRITER, iges.string(), kind});
        ASSERT_EQ(w.status, 0) << w.out;

        const fs::path shown = open(iges, 3);
        const fs::path alone = folder / "alone.wdn";
        ASSERT_EQ(run({(fs::path(CONVERTER_BIN_DIR) / "iges2drw").string(), iges.string(), alone.string()}).status, 0);
        EXPECT_EQ(dump(shown), dump(alone));

        igesKeepsCoordinates();
        (void)open(iges, 3);
        fs::remove_all(File_environment::root / "user" / "iges");
        const Ran judged = run({OCCT_SAMPLE_JUDGE, iges.string(), "9"});
        ASSERT_EQ(judged.status, 0) << judged.out;
        occt_curves::expect_same_curves(occt_curves::occt_edges(judged.out), leavesOfDrawing());
    }

    const fs::path text = folder / "kein.igs";
    write_text(text, "no IGES file\n");
    dispatcher.call(43, 0, "");
    settings.setOutputMode(3);
    files->setCurrentName(text.c_str());
    EXPECT_EQ(files->execute(52, ""), 1093);
    settings.setOutputMode(1);
    EXPECT_EQ(elementCount(), 0);
    EXPECT_EQ(userTemporaries(), std::vector<std::string>{});
}

// The export with exchange format 3 starts drw2iges: Open CASCADE loads the file of the drawing
// of every element kind with no failure of its load check, and its directory and parameter
// sections are the ones drw2iges writes for the drawing saved for the converters (output mode
// 3, where hatches are groups of lines); the curves Open CASCADE reads from the export of a
// drawing of curves lie on the drawing's elements within 1e-6. A target folder that does not
// exist: 1094, no file.
TEST_F(Converter_roads, IgesExportJudgedByOpenCascade) {
    if (!ready_ || !have(IGES_JUDGE) || !have(OCCT_SAMPLE_JUDGE)) GTEST_SKIP() << "drw2iges or Open CASCADE's judges missing";
    const fs::path every = folder / "every kind.wdb";
    fs::copy_file(WENDRA_SOURCE_DIR "/tests/corpus/drawing/every_kind_902.wdb", every);
    (void)open(every, 1);
    ASSERT_GT(elementCount(), 20);
    ASSERT_EQ(exportAs(folder / "alle", 3), 0);
    const fs::path igs = folder / "alle.igs";
    const Ran judged = run({IGES_JUDGE, igs.string()});
    ASSERT_EQ(judged.status, 0) << judged.out;
    EXPECT_NE(judged.out.find("load 0\n"), std::string::npos) << judged.out.substr(0, 400);
    for (const char* kind : {"entity 100 0", "entity 104 1", "entity 110 0", "entity 112 0", "entity 212 0",
                             "entity 214 3", "entity 216 0", "entity 402 7"})
        EXPECT_NE(judged.out.find(std::string(kind) + "\n"), std::string::npos) << kind;
    // Columns 73 on name the section: S and G hold names and dates, T the counts.
    auto directoryAndParameters = [](const fs::path& file) {
        std::string out;
        for (const std::string& line : split(read_text(file), '\n'))
            if (line.size() >= 73 && (line[72] == 'D' || line[72] == 'P')) out += line + "\n";
        return out;
    };
    const fs::path saved = converterDrawing("alle-wandler.wdn", 3);
    const fs::path alone = folder / "alone.igs";
    ASSERT_EQ(run({(fs::path(CONVERTER_BIN_DIR) / "drw2iges").string(), saved.string(), alone.string()}).status, 0);
    EXPECT_GT(directoryAndParameters(igs).size(), 10000u);
    EXPECT_EQ(directoryAndParameters(igs), directoryAndParameters(alone));

    // A drawing of curves: Open CASCADE's edges are its elements.
    dispatcher.call(43, 0, "");
    line(10, 10, 110, 10);
    h.database().insert(new CARC(C_point(60, 60), 50.0));
    h.database().insert(new CARC(C_arc_data(C_point(200, 100), 25, 0.5, 2.0)));
    h.database().insert(new CLINEHELP(C_point(0, 200), C_point(50, 250)));
    C_ellipse_data e;
    e.cp = C_point(300, 60), e.a = 30, e.b = 12, e.ang = std::atan2(2.0, 3.0), e.start = 0.5, e.span = 2.5;
    h.database().insert(new CELLIPSE(C_attributes(), e));
    e.cp = C_point(300, 150), e.ang = 0, e.start = 0, e.span = 2 * std::numbers::pi;
    h.database().insert(new CELLIPSE(C_attributes(), e));
    ASSERT_EQ(exportAs(folder / "kurven.igs", 3), 0);
    const Ran sampled = run({OCCT_SAMPLE_JUDGE, (folder / "kurven.igs").string(), "9"});
    ASSERT_EQ(sampled.status, 0) << sampled.out;
    occt_curves::expect_same_curves(occt_curves::occt_edges(sampled.out), leavesOfDrawing());

    EXPECT_EQ(exportAs(folder / "fehlt" / "kurven.igs", 3), 1094);
    EXPECT_FALSE(fs::exists(folder / "fehlt"));
    EXPECT_EQ(userTemporaries(), std::vector<std::string>{});
}

// --- symbol export -----------------------------------------------------------------------------

// The pending group exported as a symbol with exchange formats 2 and 3 starts drw2dxf and
// drw2iges on the group moved so that the reference point is the origin: ezdxf reads and audits
// the DXF file without an error and its entities are the moved curves, and the edges Open
// CASCADE reads from the IGES file lie on them within 1e-6. The temporary symbol file goes.
TEST_F(Converter_roads, SymbolExportsThroughTheConverters) {
    if (!ready_ || !have(SYSTEM_PYTHON) || !have(DRAWING_JSON) || !have(OCCT_SAMPLE_JUDGE))
        GTEST_SKIP() << "the converters, ezdxf or Open CASCADE missing";
    const C_point reference(30, 20);
    // Lines, a circle, an arc and a turned elliptic arc, shifted by (dx, dy).
    auto curves = [](double dx, double dy) {
        std::vector<C_geometric*> out;
        out.push_back(new CLINE(C_point(30 + dx, 20 + dy), C_point(130 + dx, 20 + dy)));
        out.push_back(new CLINE(C_point(130 + dx, 20 + dy), C_point(130 + dx, 80 + dy)));
        out.push_back(new CARC(C_point(80 + dx, 50 + dy), 20.0));
        out.push_back(new CARC(C_arc_data(C_point(60 + dx, 110 + dy), 15, 0.25, 2.5)));
        C_ellipse_data e;
        e.cp = C_point(170 + dx, 60 + dy), e.a = 25, e.b = 10, e.ang = 0.6, e.start = 0.3, e.span = 4.0;
        out.push_back(new CELLIPSE(C_attributes(), e));
        return out;
    };
    dispatcher.call(43, 0, "");
    for (C_geometric* e : curves(-reference.x, -reference.y)) h.database().insert(e);
    const fs::path moved = converterDrawing("verschoben.wdn");
    struct Row {
        int format;
        const char* file;
    } rows[] = {{2, "symbol teil.dxf"}, {3, "symbol teil.igs"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        auto* group = new C_group;
        for (C_geometric* e : curves(0, 0)) e->link(*group);
        replace_placement_symbol(group);
        files->setReferencePoint(reference);
        files->setExchangeName((folder / r.file).c_str());
        settings.setOutputMode(r.format);
        settings.setDxfLanguage("D");
        h.messages().clear();
        h.messages().answerOffered();   // the symbol's title
        EXPECT_EQ(files->execute(54, ""), 0);
        settings.setOutputMode(1);
        EXPECT_EQ(h.boxes(), std::vector<int>{});
        EXPECT_EQ(placement_symbol, nullptr);
        ASSERT_TRUE(fs::exists(folder / r.file));
        if (r.format == 2) {
            const Ran judged = run({SYSTEM_PYTHON, ezdxf_judge.string(), "exported", moved.string(),
                                    (folder / r.file).string(), "-d", DRAWING_JSON});
            EXPECT_EQ(judged.status, 0) << judged.out;
        } else {
            const Ran sampled = run({OCCT_SAMPLE_JUDGE, (folder / r.file).string(), "9"});
            ASSERT_EQ(sampled.status, 0) << sampled.out;
            occt_curves::expect_same_curves(occt_curves::occt_edges(sampled.out), leavesOfDrawing());
        }
    }
    EXPECT_EQ(userTemporaries(), std::vector<std::string>{});
}

// --- merge -------------------------------------------------------------------------------------

// A DXF file (exchange format 2, with and without the program switch; the title block format 8
// through dxf2tbl) and an IGES file (format 3) merged into a drawing that already holds a line:
// the pending group holds what the converter itself makes of the file, on the write layer, the
// line stays alone in the drawing, and the placing command starts (not for the title block). A file the converter
// refuses is 2249 with nothing pending. Neither way leaves a temporary drawing or protocol.
TEST_F(Converter_roads, MergesHoldWhatTheConvertersRead) {
    if (!ready_ || !have(SYSTEM_PYTHON) || !have(OCCT_CURVE_WRITER)) GTEST_SKIP() << "the converters, ezdxf or Open CASCADE missing";
    const fs::path written = folder / "zum einfuegen";
    fs::create_directories(written);
    const Ran w = run({SYSTEM_PYTHON, ezdxf_judge.string(), "write", written.string()});
    ASSERT_EQ(w.status, 0) << w.out;
    ASSERT_EQ(run({OCCT_CURVE_WRITER, (written / "teil b.igs").string(), "mixed"}).status, 0);
    const std::string whole = read_text(written / "entities_R12.dxf");
    write_text(written / "kurz.dxf", whole.substr(0, whole.find("LINE", whole.find("ENTITIES")) + 20));
    write_text(written / "kein.igs", "no IGES file\n");
    const double factor = settings.symbolFactor();
    settings.setSymbolFactor(1.0);
    const int writeLayer = settings.currentLayer();
    settings.setCurrentLayer(9);
    struct Row {
        const char* file;
        int format;
        int programSwitch;
        std::vector<const char*> converter;   // the program and its switches after the two files
        int status;
    } rows[] = {
        {"inserts_R2000.dxf", 2, 0, {"dxf2drw"}, 0},
        {"entities_R12.dxf", 2, 1, {"dxf2drw", "-sw"}, 0},
        {"entities_R2000.dxf", 8, 0, {"dxf2tbl", "-Z"}, 0},
        {"teil b.igs", 3, 0, {"iges2drw"}, 0},
        {"kurz.dxf", 2, 0, {}, 2249},
        {"kein.igs", 3, 0, {}, 2249},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.file) + " format " + std::to_string(r.format) + (r.programSwitch ? " -sw" : ""));
        dispatcher.call(43, 0, "");
        dispatcher.calls.clear();
        line(-50, -50, -10, -10);
        const std::string before = dumpDrawing();
        settings.setOutputMode(r.format);
        settings.setDxfProgramSwitch(r.programSwitch);
        files->setExchangeName((written / r.file).c_str());
        EXPECT_EQ(files->execute(55, ""), r.status);
        settings.setOutputMode(1);
        settings.setDxfProgramSwitch(0);
        EXPECT_EQ(userTemporaries(), std::vector<std::string>{});
        EXPECT_EQ(dumpDrawing(), before) << "nothing is in the drawing before it is placed";
        if (r.status != 0) {
            EXPECT_EQ(placement_symbol, nullptr);
            EXPECT_TRUE(dispatcher.of(20).empty());
            continue;
        }
        const auto starts = dispatcher.of(20);
        if (r.format == 8) EXPECT_TRUE(starts.empty());
        else EXPECT_TRUE(starts.size() == 1 && starts[0].subcode == 265);   // placed by one click

        const fs::path alone = folder / "alone.wdn";
        std::vector<std::string> argv{(fs::path(CONVERTER_BIN_DIR) / r.converter[0]).string(), (written / r.file).string(),
                                      alone.string()};
        argv.insert(argv.end(), r.converter.begin() + 1, r.converter.end());
        // 4: the converter wrote the drawing but left kinds of the file out.
        const int status = run(argv).status;
        ASSERT_TRUE(status == 0 || status == 4) << status;
        // The pending group's members in an empty drawing are the converter's drawing.
        auto* pending = dynamic_cast<C_group*>(placement_symbol);
        ASSERT_NE(pending, nullptr);
        placement_symbol = nullptr;
        dispatcher.call(43, 0, "");
        while (C_geometric* m = pending->takeFirst()) h.database().insert(m);
        delete pending;
        EXPECT_EQ(dumpDrawing(), std::regex_replace(dump(alone), std::regex("Ebene = [0-9]+"), "Ebene = 9"));
    }
    settings.setSymbolFactor(factor);
    settings.setCurrentLayer(writeLayer);
}

} // namespace

// tests/filecmds/folder_conversions_test.cpp - the folder runs with fake converters and a fake
// translator: drawings to DXF into one folder, to DWG beside them and DWG or DXF files back to
// drawings, directory conversions to pictures and re-saving; file names byte for byte, colliding
// targets, the summary and its status, the questions and their failures, the settings put back,
// the DWG export's configuration, release, program and PDM groups, and the temporary files.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>

#include "cadscript/cad_functions.h"
#include "elements/hatch/plane.h"
#include "filecmds/dwg_roads.h"
#include "filecmds/folder_runs.h"
#include "tests/filecmds/file_fixture.h"

namespace {

using namespace file_testing;

constexpr const char* line_script =
    "C0=ZVGetWorld ()\nO=ZVCreatePointOrigin(C0,\"\")\nA=ZVCreatePointRelative(O,30,5,0,{0},{})\n"
    "B=ZVCreatePointRelative(O,40,25,0,{0},{})\nL=ZVCreateLine(0,{\"1\" 0.1},A,B,0,{1},{})\n";

// A stand-in for hp2xx that writes a picture into its -f file.
constexpr const char* fake_hp2xx = R"sh(#!/bin/sh
prev=""; for a in "$@"; do [ "$prev" = "-f" ] && out="$a"; prev="$a"; done
printf 'picture\n' > "$out"
)sh";

class Folder_runs : public File_test {
protected:
    Folder_runs() {
        src = folder / "Quelle mit Blank";
        fs::create_directories(src);
        fake("FAKE_SCRIPT", (folder / "import.aql").string());
        write_text(folder / "import.aql", line_script);
    }
    ~Folder_runs() override { fs::remove_all(File_environment::root / "user" / "felsway"); }
    /// The starts of one program.
    static std::vector<Start> startsOf(const char* program) {
        std::vector<Start> out;
        for (const Start& s : starts())
            if (s.program == program) out.push_back(s);
        return out;
    }
    /// The text of the last message window.
    std::string lastBox() {
        const auto texts = h.boxTexts();
        return texts.empty() ? std::string() : texts.back();
    }
    std::vector<std::string> groupNamesOf() {
        std::vector<std::string> names;
        C_tree_iter it(*h.database().rootGroup());
        while (C_geometric* e = it.next())
            if (e->getType() == group_type_code) names.push_back(e->name().str());
        return names;
    }
    void expectStateBack(int mode) {
        EXPECT_EQ(message_boxes_enabled, 1);
        EXPECT_EQ(settings.outputMode(), mode);
        EXPECT_EQ(elementCount(), 0) << "the drawing is empty after a run";
    }
    fs::path src;
};

// --- to DXF ------------------------------------------------------------------------------------------

TEST_F(Folder_runs, DrawingsToDxfInOneFolder) {
    fs::create_directories(src / "sub");
    drawingFile(src / "x.wdn", 2);
    drawingFile(src / "sub" / "x.wdn", 3);
    drawingFile(src / "Grundplatte Ma\xc3\x9f.wdn", 1);
    drawingFile(src / "Fl\x81nsch.old", 1);   // a byte of the console code page stays as it is
    write_text(src / "notes.txt", "keine Zeichnung\n");
    settings.setOutputMode(3);
    h.messages().answerText(src.c_str());   // 1053: the source folder
    h.messages().answerText("ziel");        // 1046: relative to the source folder
    EXPECT_EQ(files->execute(73, ""), folder_run_failed_status);
    const fs::path target = src / "ziel";
    std::vector<std::string> targets;
    for (const Start& s : startsOf("drw2dxf")) targets.push_back(s.args[1]);
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets, (std::vector<std::string>{(target / "Fl\x81nsch.old.dxf").string(),
                                                 (target / "Grundplatte Ma\xc3\x9f.wdn.dxf").string(),
                                                 (target / "x.wdn.dxf").string()}));
    // The second x.wdn is named, the first one's file is not overwritten.
    EXPECT_EQ(read_text(target / "x.wdn.dxf"), "exported by drw2dxf\n");
    const std::string summary = lastBox();
    EXPECT_NE(summary.find("3 " + std::string(C_message(folder_converted_message).text())), std::string::npos);
    EXPECT_NE(summary.find(folder_count_text(1, folder_skipped_message, false)), std::string::npos) << summary;
    EXPECT_EQ(summary.find("1 Dateien"), std::string::npos) << summary;
    EXPECT_NE(summary.find((src / "x.wdn").string() + ": " + C_message(folder_collision_message).text()),
              std::string::npos)
        << summary;
    EXPECT_EQ(h.messages().shownNumbers(), (std::vector<int>{1117, 1053, 1118, 1046, -1}));   // -1: the summary
    expectStateBack(3);
    // The source folder stays recorded: 72 converts again into the same target at once.
    h.messages().clear();
    EXPECT_EQ(files->execute(72, ""), folder_run_failed_status);
    EXPECT_EQ(h.messages().shownNumbers(), (std::vector<int>{-1}));
    EXPECT_EQ(startsOf("drw2dxf").size(), 6u);
}

TEST_F(Folder_runs, QuestionsAndFoldersThatFail) {
    drawingFile(src / "a.wdn", 1);
    // Unsaved changes and "no": the save-as command runs, nothing is converted.
    line(0, 0, 1, 1);
    h.database().setModified(1);
    h.messages().answerText(src.c_str());
    h.messages().answerYesNo(false);   // 1040
    h.messages().answerCancel();       // the save-as question
    EXPECT_EQ(files->execute(81, ""), 0);
    EXPECT_TRUE(starts().empty());
    h.database().setModified(0);
    // A source folder that cannot be entered: 4238 under the entered folder.
    h.messages().answerText((folder / "fehlt").c_str());
    EXPECT_EQ(files->execute(83, ""), 4238);
    EXPECT_STREQ(files->statusFileName(4).text(), (folder / "fehlt").c_str());
    // A DXF target that can be neither entered nor made: 4050.
    write_text(folder / "datei", "x");
    h.messages().answerText(src.c_str());
    h.messages().answerText((folder / "datei" / "ziel").c_str());
    EXPECT_EQ(files->execute(73, ""), 4050);
    // A cancelled question: 0 and nothing else.
    h.messages().answerCancel();
    EXPECT_EQ(files->execute(73, ""), 0);
    EXPECT_TRUE(starts().empty());
    EXPECT_EQ(message_boxes_enabled, 1);
    EXPECT_EQ(settings.outputMode(), 1);
}

// --- to DWG and back ----------------------------------------------------------------------------------

TEST_F(Folder_runs, DrawingsToDwgBesideThem) {
    drawingFile(src / "plan.WDN", 1);
    drawingFile(src / "plan.old", 1);
    drawingFile(src / "b.wdn", 1);
    drawingFile(src / "b.WDN", 1);
    setExit("felsway", 0);
    h.messages().answerText(src.c_str());
    EXPECT_EQ(files->execute(81, ""), folder_run_failed_status);
    std::vector<std::string> targets;
    for (const Start& s : startsOf("felsway")) {
        EXPECT_EQ(s.args[0], "-dwgout");
        EXPECT_EQ(s.directory, File_environment::installation.string());
        targets.push_back(fs::path(s.args[2]).filename().string());
    }
    // Only a drawing extension is cut; b.WDN and b.wdn would both be b.dwg.
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets, (std::vector<std::string>{"b.dwg", "plan.dwg", "plan.old.dwg"}));
    EXPECT_NE(lastBox().find(C_message(folder_collision_message).text()), std::string::npos);
    EXPECT_EQ(current_directory(), src.string()) << "the folder stays the current directory";
    // A translator that fails is named and fails the run.
    fs::remove(src / "b.WDN");
    fs::remove(File_environment::root / "starts.log");
    setExit("felsway", 7);
    EXPECT_EQ(files->execute(80, ""), folder_run_failed_status);
    EXPECT_NE(lastBox().find("3 " + std::string(C_message(folder_failed_message).text())), std::string::npos);
    setExit("felsway", 0);
    EXPECT_EQ(files->execute(80, ""), 0);
    expectStateBack(1);
}

// A run takes regular files and links to them only: a pipe would block the import, a link back
// to the tree would walk it forever.
TEST_F(Folder_runs, OnlyRegularFilesAreWalked) {
    drawingFile(src / "a.wdn", 1);
    drawingFile(folder / "draussen.wdn", 1);
    fs::create_symlink(folder / "draussen.wdn", src / "verweis.wdn");
    fs::create_symlink(src, src / "schleife");
    ASSERT_EQ(::mkfifo((src / "rohr.wdn").c_str(), 0600), 0);
    setExit("felsway", 0);
    h.messages().answerText(src.c_str());
    EXPECT_EQ(files->execute(81, ""), 0);
    std::vector<std::string> targets;
    for (const Start& s : startsOf("felsway")) targets.push_back(s.args[2]);
    EXPECT_EQ(targets, (std::vector<std::string>{(src / "a.dwg").string(), (src / "verweis.dwg").string()}));
    EXPECT_NE(lastBox().find("2 " + std::string(C_message(folder_converted_message).text())), std::string::npos)
        << lastBox();
}

TEST_F(Folder_runs, TheDwgExportsConfigurationReleaseAndProgram) {
    fs::create_directories(File_environment::root / "user" / "felsway");
    write_text(File_environment::root / "user" / "felsway" / "dwgout.cfg",
               "TRAN_ACAD 2000\nDWGOUT_Wendra_Font a b\nTRANOUT_Wendra_Font c d\nTRAN_Wendra_Font e f\nTRAN_ACAD 2004\n");
    line(0, 0, 10, 0);
    auto* head = new C_group;
    head->setName("XX_HEAD");
    (new CLINE(C_point(0, 0), C_point(5, 5)))->link(*head);
    h.database().insert(head);
    settings.setPdmFrame(1);
    const fs::path kept = folder / "text-export.txt";
    fake("FAKE_KEEP", kept.string());
    struct Row {
        bool plane;
        int dwgSwitch;
        const char* program;
        const char* acad;
    } const rows[] = {
        {false, 0, "felsway", "-acad2004"},   // the last TRAN_ACAD line wins
        {false, 1, "dwgferry", "-acad2004"},
        {true, 1, "felsway", "-acad2000"},
        {true, 0, "felsway", "-acad2000"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.plane << r.dwgSwitch);
        if (r.plane && elementCount() == 2) {
            C_tslist<C_geometric> contour;
            contour.append(new CLINE(C_point(0, 0), C_point(20, 0)));
            contour.append(new CLINE(C_point(20, 0), C_point(20, 20)));
            contour.append(new CLINE(C_point(20, 20), C_point(0, 20)));
            contour.append(new CLINE(C_point(0, 20), C_point(0, 0)));
            h.database().insert(new CPLANE(contour));
        }
        settings.setDwgConverterSwitch(r.dwgSwitch);
        settings.setOutputMode(4);
        fs::remove(File_environment::root / "starts.log");
        EXPECT_EQ(files->exportDwg(C_string((folder / "aus.dwg").c_str())), 0);
        const auto s = starts();
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0].program, r.program);
        ASSERT_EQ(s[0].args.size(), 5u);
        EXPECT_EQ(s[0].args[0], "-dwgout");
        EXPECT_EQ(s[0].args[1], r.acad);
        EXPECT_EQ(s[0].args[2], (folder / "aus.dwg").string());
        EXPECT_EQ(s[0].args[4], (File_environment::root / "user" / "felsway" / "dwgout.cfg").string());
        EXPECT_FALSE(fs::exists(s[0].args[3])) << "the text export is removed";
        EXPECT_EQ(settings.outputMode(), 4);
        // The export leaves the title block out; the drawing keeps it.
        EXPECT_EQ(read_text(kept).find("XX_HEAD"), std::string::npos);
        EXPECT_EQ(groupNamesOf(), (std::vector<std::string>{"XX_HEAD"}));
        // Three font lines are three pairs, also after a second export.
        EXPECT_EQ(import_settings().fontMap.size(), 3u);
    }
    settings.setDwgConverterSwitch(0);
    setExit("felsway", 3);
    EXPECT_EQ(files->exportDwg(C_string((folder / "aus.dwg").c_str())), 6094);
    EXPECT_STREQ(files->statusFileName(6).text(), (folder / "aus.dwg").c_str());
}

TEST_F(Folder_runs, DwgAndDxfFilesBackToDrawings) {
    write_text(src / "plan.DXF", "0\nSECTION\n");
    write_text(src / "teil.dxf", "0\nTEXT\n1\n20 \xb1 1\n");
    write_text(src / "sub" / "welle.dwg", "AC1015");
    write_text(src / "notes.txt", "keine Zeichnung\n");
    fs::create_directories(File_environment::root / "user" / "felsway");
    write_text(File_environment::root / "user" / "felsway" / "dwgin.cfg",
               "DWGIN_Wendra_Font Arial std\nTRANIN_Wendra_Font Times std\nDWGIN_Wendra_fontfac_others 0.8\n"
               "DWGIN_Wendra_dimheight_fac\n");
    settings.setOrigin(C_point(7.0, 3.0));
    h.messages().answerText(src.c_str());
    EXPECT_EQ(files->execute(83, ""), 0);
    const auto s = startsOf("felsway");
    ASSERT_EQ(s.size(), 3u);
    for (const Start& start : s) {
        EXPECT_EQ(std::vector<std::string>(start.args.begin(), start.args.begin() + 2),
                  (std::vector<std::string>{"-dwgin", "-plus"}));
        EXPECT_EQ(start.args[4], (File_environment::root / "user" / "felsway" / "dwgin.cfg").string());
    }
    // plan.DXF and welle.dwg are read as they are; teil.dxf through a copy without 0xB1.
    EXPECT_EQ(s[0].args[2], (src / "plan.DXF").string());
    EXPECT_EQ(s[1].args[2], (src / "sub" / "welle.dwg").string());
    EXPECT_NE(s[2].args[2], (src / "teil.dxf").string());
    for (const char* name : {"plan.wdn", "sub/welle.wdn", "teil.wdn"}) {
        EXPECT_TRUE(fs::exists(src / name)) << name;
        EXPECT_NE(dump(src / name).find("CLINE"), std::string::npos) << name;
    }
    EXPECT_FALSE(fs::exists(src / "notes.txt.wdn"));
    // The drawing lies on the origin: the line of the script runs from (30, 5) to (40, 25).
    C_database read;
    ASSERT_TRUE(read_drawing_file((src / "plan.wdn").c_str(), read, nullptr).ok());
    read.rootGroup()->recomputeBox();
    EXPECT_NEAR(read.rootGroup()->getBox().min.x, 7.0, 1e-9);
    EXPECT_NEAR(read.rootGroup()->getBox().min.y, 3.0, 1e-9);
    // Only the DWGIN_ keys: one font pair, the factors.
    EXPECT_EQ(import_settings().fontMap.size(), 1u);
    EXPECT_DOUBLE_EQ(import_settings().otherFontFactor, 0.8);
    EXPECT_DOUBLE_EQ(import_settings().dimensionHeightFactor, 0.0);
    expectStateBack(1);
    settings.setOrigin(C_point(0.0, 0.0));
    // A failing translator leaves no drawing and no temporary file.
    for (const char* name : {"plan.wdn", "sub/welle.wdn", "teil.wdn"}) fs::remove(src / name);
    setExit("felsway", 31);
    EXPECT_EQ(files->execute(82, ""), folder_run_failed_status);
    for (const char* name : {"plan.wdn", "sub/welle.wdn", "teil.wdn"}) EXPECT_FALSE(fs::exists(src / name)) << name;
    for (const auto& e : fs::directory_iterator(File_environment::root / "user"))
        EXPECT_EQ(e.path().filename().string().rfind("dwg-", 0), std::string::npos) << e.path();
}

TEST(FolderImportSettings, OnlyTheDwgInKeys) {
    const char text[] = "DWGIN_Wendra_fontfac Arial 0.9\nDWGIN_Wendra_fontfac_others\nTRAN_Wendra_Font A B\n"
                        "DWGIN_SPLINE Nein\n";
    import_settings().splineAsLines = true;
    parse_folder_import_settings(text, sizeof text - 1);
    EXPECT_EQ(import_settings().fontFactors.size(), 1u);
    EXPECT_TRUE(import_settings().fontMap.empty());
    EXPECT_DOUBLE_EQ(import_settings().otherFontFactor, 0.0);   // a missing number reads as 0
    EXPECT_TRUE(import_settings().splineAsLines);                // the spline switch keeps its value
    import_settings().splineAsLines = false;
    EXPECT_EQ(parse_dwg_export_release("TRAN_ACAD 2000\nTRAN_ACAD 12\n", 27), "12");
    EXPECT_EQ(parse_dwg_export_release("", 0), "14");
}

// --- directory conversions and re-saving ---------------------------------------------------------------

TEST_F(Folder_runs, DirectoryToPicturesInOneFolder) {
    const fs::path bin = folder / "bin";
    write_text(bin / "hp2xx", fake_hp2xx);
    fs::permissions(bin / "hp2xx", fs::perms::owner_all);
    wendra_testing::Scoped_env path("PATH", (bin.string() + ":" + std::getenv("PATH")).c_str());
    fs::create_directories(src / "sub");
    fs::create_directories(src / "zwei");
    drawingFile(src / "plan.dxf.wdn", 1);
    drawingFile(src / "sub" / "plan.WDN", 1);
    drawingFile(src / "welle", 1);
    drawingFile(src / "zwei" / "welle.wdn", 1);
    fs::create_directories(folder / "bilder");
    settings.setFolder(152, (folder / "bilder").c_str());
    h.messages().answerText(src.c_str());   // 1175
    h.messages().answerOffered();           // 1046: the TIFF target folder of the settings
    EXPECT_EQ(files->execute(88, ""), folder_run_failed_status);
    EXPECT_EQ(h.messages().shownNumbers(), (std::vector<int>{1117, 1175, 1118, 1046, -1}));
    for (const char* name : {"plan.dxf.tif", "plan.tif", "welle.tif"})
        EXPECT_EQ(read_text(folder / "bilder" / name), "picture\n") << name;
    EXPECT_NE(lastBox().find((src / "zwei" / "welle.wdn").string() + ": " + C_message(folder_collision_message).text()),
              std::string::npos)
        << lastBox();
    EXPECT_STREQ(files->workDirectoryName().text(), (folder / "bilder").c_str());
    expectStateBack(1);
    // A target folder that is not there: 4238.
    h.messages().answerText(src.c_str());
    h.messages().answerText((folder / "fehlt").c_str());
    EXPECT_EQ(files->execute(97, ""), 4238);
}

// A drawing that cannot be read fails the run, by every road: it is never counted among the
// files of another kind. Files of other kinds are skipped, also when their content is no
// drawing.
TEST_F(Folder_runs, AnUnreadableDrawingIsAFailureNeverSkipped) {
    const fs::path bin = folder / "bin";
    write_text(bin / "hp2xx", fake_hp2xx);
    fs::permissions(bin / "hp2xx", fs::perms::owner_all);
    write_text(bin / "ps2pdf", "#!/bin/sh\nfor a in \"$@\"; do last=\"$a\"; done\nprintf 'pdf\\n' > \"$last\"\n");
    fs::permissions(bin / "ps2pdf", fs::perms::owner_all);
    wendra_testing::Scoped_env path("PATH", (bin.string() + ":" + std::getenv("PATH")).c_str());
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool fails;
        bool asRootToo;
    };
    const Case cases[] = {
        {"zerstoert.wdn", [](const fs::path& p) { write_text(p, "\x01\x02 kein Kopf\n"); }, true, true},
        {"leer.WDN", [](const fs::path& p) { write_text(p, ""); }, true, true},
        {"gesperrt.wdn",
         [](const fs::path& p) {
             drawingFile(p, 1);
             fs::permissions(p, fs::perms::none);
         },
         true, false},
        {"notizen.txt", [](const fs::path& p) { write_text(p, "keine Zeichnung\n"); }, false, true},
        {"ohne_endung", [](const fs::path& p) { write_text(p, "\x01\x02\n"); }, false, true},
    };
    const bool root = geteuid() == 0;   // root reads every file
    for (const Case& c : cases) {
        if (root && !c.asRootToo) continue;
        SCOPED_TRACE(c.name);
        const fs::path tree = folder / (std::string("Baum ") + c.name);
        fs::create_directories(tree);
        drawingFile(tree / "gut.wdn", 1);
        c.make(tree / c.name);
        files->setConversionInput(tree.c_str());
        for (const int format : {14, 12}) {
            SCOPED_TRACE(format);
            auto converted = files->convertAtStart(format);
            const std::string summary = converted.ok() ? converted.value() : converted.error().message;
            EXPECT_EQ(!converted.ok(), c.fails) << summary;
            const std::string failedLine = (tree / c.name).string() + ": ";
            EXPECT_EQ(summary.find(failedLine) != std::string::npos, c.fails) << summary;
            // The second run also skips the first run's picture.
            const int skipped = (c.fails ? 0 : 1) + (format == 12 ? 1 : 0);
            EXPECT_NE(summary.find(folder_count_text(skipped, folder_skipped_message, true)),
                      std::string::npos)
                << summary;
        }
        // The menu's run to DXF names it as well.
        h.messages().answerText(tree.c_str());
        h.messages().answerText((folder / (std::string("dxf ") + c.name)).c_str());
        EXPECT_EQ(files->execute(73, ""), c.fails ? folder_run_failed_status : 0);
        EXPECT_EQ(lastBox().find((tree / c.name).string() + ": ") != std::string::npos, c.fails) << lastBox();
        fs::permissions(tree / c.name, fs::perms::owner_all);
    }
}

// A drawing that the program opens in part (nine bytes of the shipped sample changed, in its
// header and preview or among its records) is converted as far as it is read, its damage named
// in the summary; into the source folder itself every picture lies beside its drawing, so two
// drawings of one name in different subfolders keep theirs apart.
TEST_F(Folder_runs, ADamagedDrawingIsConvertedAndEachPictureLiesBesideItsDrawing) {
    const fs::path bin = folder / "bin";
    write_text(bin / "hp2xx", fake_hp2xx);
    fs::permissions(bin / "hp2xx", fs::perms::owner_all);
    write_text(bin / "ps2pdf", "#!/bin/sh\nfor a in \"$@\"; do last=\"$a\"; done\nprintf 'pdf\\n' > \"$last\"\n");
    fs::permissions(bin / "ps2pdf", fs::perms::owner_all);
    wendra_testing::Scoped_env path("PATH", (bin.string() + ":" + std::getenv("PATH")).c_str());
    const fs::path tree = folder / "Baum";
    fs::create_directories(tree / "sub");
    drawingFile(tree / "teil.wdn", 1);
    drawingFile(tree / "sub" / "teil.wdn", 2);
    const std::string sample = read_text(File_environment::installation / "samples" / "sample.wdn");
    ASSERT_GT(sample.size(), 1000u);
    const fs::path damaged = tree / "sub" / "beschaedigt.wdn";
    // The places where the changed bytes leave a drawing the program opens in part.
    std::vector<std::pair<std::string, std::string>> cases;   // the bytes, the damage said
    for (std::size_t at = 40; cases.size() < 3 && at + 9 < sample.size(); at += 211) {
        std::string bytes = sample;
        bytes.replace(at, 9, "\x01\xff\x7f\x00\x80zz\x02\xfe", 9);
        write_text(damaged, bytes);
        files->setCurrentName(damaged.c_str());
        const int opened = files->importFile(3);
        const std::string detail = files->takeStatusDetail();
        if (opened == partly_read_status && !detail.empty()) cases.push_back({bytes, detail});
    }
    ASSERT_FALSE(cases.empty()) << "no damage the program opens in part";

    for (const auto& [bytes, damage] : cases) {
        write_text(damaged, bytes);
        for (const int format : {14, 12}) {
            SCOPED_TRACE(format);
            files->setConversionInput(tree.c_str());
            auto converted = files->convertAtStart(format);
            const std::string summary = converted.ok() ? converted.value() : converted.error().message;
            ASSERT_TRUE(converted.ok()) << summary;
            const char* extension = format == 14 ? ".pdf" : ".tif";
            for (const fs::path& d : {tree / "teil.wdn", tree / "sub" / "teil.wdn", damaged}) {
                const fs::path picture = fs::path(d).replace_extension(extension);
                EXPECT_TRUE(fs::exists(picture)) << picture << "\n" << summary;
                fs::remove(picture);
            }
            EXPECT_NE(summary.find("3 " + catalogue_text(folder_converted_message, true)), std::string::npos) << summary;
            EXPECT_NE(summary.find("0 " + catalogue_text(folder_failed_message, true)), std::string::npos) << summary;
            EXPECT_NE(summary.find(damaged.string() + ": " + latin1_to_utf8(damage)), std::string::npos) << summary;
        }
    }
}

TEST_F(Folder_runs, ResavingKeepsEveryOtherFile) {
    struct Case {
        const char* name;
        std::vector<const char*> files;          // drawings made first
        std::vector<const char*> notDrawings;    // other files made first
        int autoExtension;
        std::vector<const char*> after;           // every file afterwards
        bool failed;
    } const cases[] = {
        {"in place", {"a.wdn"}, {}, 1, {"a.wdn"}, false},
        {"upper case becomes lower", {"a.WDN"}, {}, 1, {"a.wdn"}, false},
        {"never over another a.wdn", {"a.WDN", "a.wdn"}, {}, 1, {"a.WDN", "a.wdn"}, true},
        {"another extension", {"a.old"}, {}, 1, {"a.old.wdn"}, false},
        {"no extension", {"a"}, {}, 1, {"a.wdn"}, false},
        {"a beside a.wdn", {"a", "a.wdn"}, {}, 1, {"a", "a.wdn"}, true},
        {"symbols and safety copies", {"a.sym", "a.SYM", "a.auto"}, {}, 1, {"a.SYM", "a.auto", "a.sym"}, false},
        {"no drawings", {}, {"a.txt", "b.dxf"}, 1, {"a.txt", "b.dxf"}, false},
        {"switch off", {"a.old", "b"}, {}, 0, {"a.old", "b"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = folder / c.name;
        fs::create_directories(dir);
        for (const char* f : c.files) drawingFile(dir / f, 2);
        for (const char* f : c.notDrawings) write_text(dir / f, "text\n");
        fs::create_directories(dir);
        settings.setAutoExtension(c.autoExtension);
        h.messages().answerText(dir.c_str());
        EXPECT_EQ(files->execute(101, ""), c.failed ? folder_run_failed_status : 0);
        std::vector<std::string> after;
        for (const auto& e : fs::directory_iterator(dir)) after.push_back(e.path().filename().string());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, std::vector<std::string>(c.after.begin(), c.after.end()));
        for (const std::string& f : after) {
            if (f.find(".txt") == std::string::npos && f.find(".dxf") == std::string::npos) {
                EXPECT_NE(dump(dir / f).find("CLINE"), std::string::npos) << f;
            }
        }
    }
    settings.setAutoExtension(1);
    expectStateBack(1);
}

TEST_F(Folder_runs, StoreDrawingAsSetsTheNumberAndKeepsTheOldFileOnFailure) {
    line(0, 0, 1, 1);
    h.database().header()->numberLine() = "4711%$x";
    EXPECT_EQ(files->storeDrawingAs(C_string((folder / "n.wdn").c_str())), 0);
    C_database read;
    ASSERT_TRUE(read_drawing_file((folder / "n.wdn").c_str(), read, nullptr).ok());
    EXPECT_EQ(read.header()->numberLinePrefix().str(), "NONE_NR");
    EXPECT_EQ(files->storeDrawingAs(C_string((folder / "fehlt" / "n.wdn").c_str())), 1);
    fs::create_directories(folder / "ordner.wdn");
    EXPECT_EQ(files->storeDrawingAs(C_string((folder / "ordner.wdn").c_str())), 1);
    EXPECT_TRUE(fs::is_directory(folder / "ordner.wdn"));
}

} // namespace

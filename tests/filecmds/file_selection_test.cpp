// tests/filecmds/file_selection_test.cpp - the file selector "pickfile" in every mode (a fake
// that logs its arguments and writes its answer file): where it starts, its flag and "_",
// the command reset, which name receives the answer, and the process directory afterwards;
// its exit codes and answer files; the typed road and the wrappers' reset status.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "commands/handlers/output_actions.h"
#include "filecmds/file_selection.h"
#include "tests/filecmds/file_fixture.h"

namespace {

using namespace file_testing;

class File_selection : public File_test {
protected:
    File_selection() {
        fs::create_directories(folder / "start");
        fs::create_directories(folder / "chosen");
        fs::create_directories(folder / "frames");
        fs::create_directories(folder / "layers");
        settings.setFolder(171, (folder / "frames").c_str());
        settings.setFolder(177, (folder / "layers").c_str());
        files->setWorkDirectory((folder / "start").c_str());
        files->setUseFileSelector(1);
    }
    ~File_selection() override {
        settings.setFolder(171, "");
        settings.setFolder(177, "");
    }
    void answer(const std::string& directory, const std::string& file, int exitCode) {
        fake("FAKE_ANSWER", directory + "\\n" + file + "\\n");
        setExit("pickfile", exitCode);
    }
    bool resetCalled() const {
        for (const auto& c : dispatcher.of(20))
            if (c.subcode == 0 && c.argument == "arg") return true;
        return false;
    }
    /// The name the mode answers into.
    std::string registerOf(int mode) const {
        if ((mode >= 51 && mode <= 53) || mode == 100 || mode == 104 || mode == 105) return files->currentName().str();
        if (mode >= 54 && mode <= 56) return files->exchangeName().str();
        if (mode >= 85 && mode <= 87) return files->tableFileName().str();
        if (mode >= 90 && mode <= 93) return files->layerFileName().str();
        return "";
    }
};

TEST_F(File_selection, EveryModeStartsAndAnswersAsItShould) {
    struct Row {
        int mode;
        const char* flag;
        bool underscore;
        bool reset;
        const char* start;   // "work", "exchange", "frames", "layers"
        bool hasRegister;
        bool keepsDirectory;
    };
    const Row rows[] = {
        {50, "1", false, true, "work", false, false},      {51, "0", false, true, "work", true, false},
        {52, "1", false, true, "work", true, false},       {53, "1", false, true, "work", true, false},
        {54, "0", false, false, "exchange", true, false},  {55, "1", false, false, "exchange", true, false},
        {56, "1", false, false, "exchange", true, false},  {57, "1", false, true, "work", false, false},
        {58, "1", false, true, "work", false, false},      {59, "1", false, true, "work", false, false},
        {60, "1", true, false, "work", false, false},      {61, "1", false, true, "work", false, false},
        {66, "1", true, false, "work", false, false},      {72, "1", true, false, "work", false, false},
        {80, "1", true, false, "work", false, false},      {82, "1", true, false, "work", false, false},
        {84, "1", true, false, "work", false, false},      {85, "1", false, true, "work", true, false},
        {86, "1", false, true, "work", true, false},       {87, "1", false, true, "work", true, false},
        {89, "1", true, false, "work", false, false},      {90, "1", false, true, "work", true, false},
        {91, "0", false, true, "layers", true, true},      {92, "1", false, true, "work", true, false},
        {93, "1", false, true, "layers", true, true},      {96, "1", true, false, "work", false, false},
        {98, "1", true, false, "work", false, false},      {100, "1", false, true, "frames", true, true},
        {102, "1", true, false, "work", false, false},     {104, "1", false, true, "frames", true, true},
        {105, "0", false, false, "work", true, false},
    };
    fs::create_directories(folder / "exchange");
    write_text(folder / "exchange" / "teil.dxf", "0\nEOF\n");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode);
        (void)chdir(folder.c_str());
        fs::remove(File_environment::root / "starts.log");
        dispatcher.calls.clear();
        files->setWorkDirectory((folder / "start").c_str());
        files->setExchangeName((folder / "exchange" / "teil.dxf").c_str());
        answer((folder / "chosen").string(), "plan.wdn", 1);
        EXPECT_EQ(files->selectFile(r.mode, 7), 1);
        const auto s = starts();
        ASSERT_EQ(s.size(), 1u);
        std::vector<std::string> expected{r.flag,
                                          r.start == std::string("work")       ? (folder / "start").string()
                                          : r.start == std::string("exchange") ? (folder / "exchange").string()
                                          : r.start == std::string("frames")   ? (folder / "frames").string()
                                                                               : (folder / "layers").string(),
                                          "7"};
        if (r.underscore) expected.push_back("_");
        EXPECT_EQ(s[0].args, expected);
        EXPECT_EQ(resetCalled(), r.reset);
        if (r.hasRegister) {
            EXPECT_EQ(registerOf(r.mode), (folder / "chosen" / "plan.wdn").string());
        }
        if (r.keepsDirectory) {
            EXPECT_EQ(current_directory(), folder.string());
        } else {
            EXPECT_EQ(current_directory(), (folder / "chosen").string());
            EXPECT_EQ(files->typedDirectory().str(), (folder / "chosen").string());
            EXPECT_EQ(files->workDirectoryName().str(), (folder / "chosen").string());
        }
    }
}

TEST_F(File_selection, ExitCodesAndAnswerFiles) {
    const std::string chosen = (folder / "chosen").string();
    files->setCurrentName("vorher.wdn");
    // Nothing chosen: no answer is read, the process directory stays.
    answer(chosen, "plan.wdn", 0);
    (void)chdir(folder.c_str());
    EXPECT_EQ(files->selectFile(52, 3), 0);
    EXPECT_EQ(current_directory(), (folder / "start").string());   // step 2 entered the work directory
    EXPECT_STREQ(files->currentName().text(), "vorher.wdn");
    // Only a directory chosen (exit code 2): the directory change stands, the name does not.
    answer(chosen, "plan.wdn", 2);
    EXPECT_EQ(files->selectFile(52, 3), 0);
    EXPECT_EQ(current_directory(), chosen);
    EXPECT_STREQ(files->currentName().text(), "vorher.wdn");
    // A file chosen but the answer has one line: the directory changes, the name stays.
    fake("FAKE_ANSWER", (folder / "start").string() + "\\n");
    setExit("pickfile", 1);
    EXPECT_EQ(files->selectFile(52, 3), 1);
    EXPECT_EQ(current_directory(), (folder / "start").string());
    EXPECT_STREQ(files->currentName().text(), "vorher.wdn");
    // An empty answer file answers 0.
    fake("FAKE_ANSWER", "");
    fs::remove(File_environment::root / "exchange" / "dirname.txt");
    EXPECT_EQ(files->selectFile(52, 3), 0);
    // The selector cannot be started: it says so, and an answer file left over from an
    // earlier run is not read (neither its directory nor its name).
    write_text(File_environment::root / "exchange" / "dirname.txt", chosen + "\nalt.wdn\n");
    h.messages().clear();
    {
        wendra_testing::Scoped_env path("PATH", "/nonexistent");
        EXPECT_EQ(files->selectFile(52, 3), 0);
    }
    EXPECT_EQ(h.boxes(), (std::vector<int>{1490}));
    EXPECT_EQ(current_directory(), (folder / "start").string());
    EXPECT_STREQ(files->currentName().text(), "vorher.wdn");
}

TEST_F(File_selection, SpecialStartsOfMakeDirectoryAndLayerFiles) {
    // Mode 57: a typed directory that does not exist stays the work directory, so that
    // make-directory can create it.
    answer((folder / "neu").string(), "", 3);
    EXPECT_EQ(files->selectFile(57, 3), 0);
    EXPECT_EQ(files->workDirectoryName().str(), (folder / "neu").string());
    EXPECT_EQ(files->execute(57, ""), 0);
    EXPECT_TRUE(fs::is_directory(folder / "neu"));
    // Mode 91 with the layer folder "nein" starts in the work directory.
    settings.setFolder(177, "nein");
    files->setWorkDirectory((folder / "start").c_str());
    answer((folder / "chosen").string(), "ebenen.txt", 1);
    fs::remove(File_environment::root / "starts.log");
    EXPECT_EQ(files->selectFile(91, 10), 1);
    ASSERT_EQ(starts().size(), 1u);
    EXPECT_EQ(starts()[0].args[1], (folder / "start").string());
}

// Only a save-as (and an open into an empty drawing) takes the chosen drawing's header; a
// file picked for deletion leaves the open drawing's header alone.
TEST_F(File_selection, TheChosenDrawingsHeaderOnlyForSaveAs) {
    const fs::path other = drawingFile(folder / "chosen" / "anders.wdn", 2);
    {
        C_database db;
        ASSERT_TRUE(read_drawing_file(other.c_str(), db, nullptr).ok());
        db.header()->titleLine() = "Titel der Datei";
        ASSERT_TRUE(save_drawing_file(other.c_str(), db, 1).ok());
    }
    line(0, 0, 1, 1);
    line(0, 1, 1, 2);
    h.database().header()->titleLine() = "Eigener Titel";
    answer((folder / "chosen").string(), "anders.wdn", 1);
    EXPECT_EQ(files->selectFile(53, 3), 1);
    EXPECT_STREQ(h.database().header()->titleLine().text(), "Eigener Titel");
    EXPECT_EQ(files->selectFile(51, 3), 1);
    EXPECT_STREQ(h.database().header()->titleLine().text(), "Titel der Datei");
}

// A drawing read in part: "Speichern" starts the save dialog in the file's folder with the
// name beside the file in its name box, once; the next dialog proposes nothing.
TEST_F(File_selection, TheSaveDialogOfADrawingReadInPartProposesItsName) {
    const fs::path source = drawingFile(folder / "chosen" / "welle.wdn", 4);
    std::string bytes = read_text(source);
    const std::string line_start("\xCC\xCC\xCC\xCC\x0B", 5);
    const std::size_t at = bytes.find(line_start, bytes.find(line_start) + 1);
    ASSERT_NE(at, std::string::npos);
    bytes.insert(at + 30, "\x01\x02\x03");
    write_text(source, bytes);
    files->setUseFileSelector(0);
    files->setCurrentName(source.c_str());
    ASSERT_EQ(files->execute(52, ""), partly_read_status);
    files->setUseFileSelector(1);

    fs::remove(File_environment::root / "starts.log");
    answer((folder / "chosen").string(), "welle_gelesen.wdn", 1);
    h.messages().answerOffered();   // the title line
    EXPECT_EQ(files->save(), 0);
    std::vector<Start> s = starts();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].args, (std::vector<std::string>{"0", (folder / "chosen").string(), "0", "welle_gelesen.wdn"}));
    EXPECT_TRUE(fs::exists(folder / "chosen" / "welle_gelesen.wdn"));

    fs::remove(File_environment::root / "starts.log");
    answer((folder / "chosen").string(), "andere.wdn", 1);
    h.messages().answerOffered();
    EXPECT_EQ(files->saveAsAsk(), 0);
    s = starts();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].args.size(), 3u);
}

// A DXF file opened into the empty drawing: "Speichern" starts the save dialog in the DXF file's
// folder with NAME.wdn in its name box, again after a cancel, and writes the drawing there;
// then the drawing has its file and "Speichern" asks no name.
TEST_F(File_selection, TheSaveDialogOfAnImportedDrawingProposesItsName) {
    fake("FAKE_DRAWING", drawingFile(folder / "umgewandelt.wdn", 3).string());
    fs::create_directories(folder / "import");
    const fs::path dxf = folder / "import" / "platte.dxf";
    write_text(dxf, "foreign\n");
    settings.setOutputMode(2);
    files->setUseFileSelector(0);
    files->setCurrentName(dxf.c_str());
    ASSERT_EQ(files->execute(52, ""), 0);
    ASSERT_TRUE(files->importedDrawing());
    files->setUseFileSelector(1);
    files->setWorkDirectory((folder / "start").c_str());
    const std::vector<std::string> offered{"0", (folder / "import").string(), "0", "platte.wdn"};

    fs::remove(File_environment::root / "starts.log");
    answer((folder / "import").string(), "", 2);
    EXPECT_EQ(files->execute(48, "arg"), 0);
    answer((folder / "import").string(), "platte.wdn", 1);
    h.messages().answerOffered();   // the title line
    EXPECT_EQ(files->execute(48, "arg"), 0);
    const std::vector<Start> s = starts();
    ASSERT_EQ(s.size(), 2u);
    for (const Start& run : s) EXPECT_EQ(run.args, offered);
    const fs::path own = folder / "import" / "platte.wdn";
    ASSERT_TRUE(fs::is_regular_file(own));
    EXPECT_EQ(read_text(own).rfind("Wendra Drawing", 0), 0u);
    EXPECT_EQ(read_text(dxf), "foreign\n");
    EXPECT_EQ(files->currentPath().str(), own.string());

    fs::remove(File_environment::root / "starts.log");
    h.messages().answerOffered();
    EXPECT_EQ(files->execute(48, "arg"), 0);
    EXPECT_TRUE(starts().empty()) << "saved again where it was saved";
}

// The window as a picture: the selector starts beside the drawing with NAME.pdf, NAME.tif or
// NAME.jpg in its name box; the picture's name does not become the drawing's.
TEST_F(File_selection, AWindowsPictureIsOfferedBesideTheDrawing) {
    const fs::path drawing = drawingFile(folder / "chosen" / "welle.wdn", 2);
    files->setCurrentPath(drawing.c_str());
    files->setCurrentName(drawing.c_str());
    const fs::path names = folder / "names";
    fake("FAKE_SELECTOR_NAMES", names.string());
    struct Case {
        int kind;        // the window command's raster kind
        int fileKind;    // the selector's filter
        const char* name;
    } const cases[] = {{2, 12, "welle.pdf"}, {1, 9, "welle.tif"}, {3, 11, "welle.jpg"}};
    for (const Case& c : cases) {
        fs::remove(names);
        fs::remove(File_environment::root / "starts.log");
        answer((folder / "chosen").string(), "", 2);
        output_service().setRasterFormat(C_box(0, 0, 10, 10), c.kind);
        C_string chosen;
        EXPECT_EQ(output_service().selectFile(105, c.fileKind, chosen), 0) << c.name;
        const std::vector<Start> s = starts();
        ASSERT_EQ(s.size(), 1u) << c.name;
        ASSERT_GE(s[0].args.size(), 2u);
        EXPECT_EQ(s[0].args[1], (folder / "chosen").string()) << c.name;
        EXPECT_EQ(read_text(names), std::string(c.name) + "\n");
    }
    // Chosen: the picture's name comes back, the drawing's stays.
    answer((folder / "chosen").string(), "fenster.pdf", 1);
    output_service().setRasterFormat(C_box(0, 0, 10, 10), 2);
    C_string chosen;
    EXPECT_EQ(output_service().selectFile(105, 12, chosen), 1);
    EXPECT_EQ(chosen.str(), (folder / "chosen" / "fenster.pdf").string());
    EXPECT_EQ(files->currentName().str(), drawing.string());
    settings.setOutputMode(1);
}

// A wrapper whose selector answers nothing returns the dispatcher to command 0 and answers
// that call's status; the typed road answers 0 on a cancel.
TEST_F(File_selection, WrappersFallBackToTheIdleCommand) {
    dispatcher.answers[20] = 7;
    answer("", "", 0);
    for (int op : {2, 3, 4, 5, 6, 9, 13, 15, 46, 11, 42}) {
        dispatcher.calls.clear();
        EXPECT_EQ(files->execute(op, ""), 7) << op;
        EXPECT_TRUE(resetCalled()) << op;
    }
    // Operation 18 uses the selector whatever the flag says, with mode 52 and kind 4.
    files->setUseFileSelector(0);
    fs::remove(File_environment::root / "starts.log");
    EXPECT_EQ(files->execute(18, ""), 7);
    ASSERT_EQ(starts().size(), 1u);
    EXPECT_EQ(starts()[0].args[2], "4");
    // The typed road: cancelled questions answer 0 and start nothing.
    dispatcher.calls.clear();
    for (int op : {2, 3, 4, 5, 6, 9, 13, 15, 22, 46, 11, 42}) {
        h.messages().answerCancel();
        EXPECT_EQ(files->execute(op, ""), 0) << op;
    }
    EXPECT_TRUE(dispatcher.of(20).empty());
}

TEST_F(File_selection, KindsFollowTheFormatWithTheAutomaticExtension) {
    struct Row {
        int mode;
        int kind;   // of the open (default 0)
    };
    const Row rows[] = {{1, 0}, {2, 2}, {10, 2}, {3, 5}, {11, 5}, {9, 6}, {4, 0}, {12, 0}};
    for (const Row& r : rows) {
        settings.setOutputMode(r.mode);
        settings.setAutoExtension(1);
        EXPECT_EQ(files->kindByFormat(0), r.kind) << r.mode;
        settings.setAutoExtension(0);
        EXPECT_EQ(files->kindByFormat(0), 3) << r.mode;
    }
}

TEST(Selector_answer, LinesAndLimits) {
    struct Row {
        std::string text;
        bool hasDirectory, hasFile;
        std::string directory, file;
    };
    const Row rows[] = {
        {"", false, false, "", ""},
        {"/a\n", true, false, "/a", ""},
        {"/a\r\nb.wdn\r\n", true, true, "/a", "b.wdn"},
        {"/a\nb.wdn", true, true, "/a", "b.wdn"},
        {std::string("/a\0x\nb\n", 7), true, true, "/a", "b"},
        {std::string(3000, 'x') + "\nb\n", true, true, std::string(1023, 'x'), "b"},
    };
    for (const Row& r : rows) {
        const C_selector_answer a = parse_selector_answer(r.text.data(), r.text.size());
        EXPECT_EQ(a.hasDirectory, r.hasDirectory);
        EXPECT_EQ(a.hasFile, r.hasFile);
        EXPECT_EQ(a.directory, r.directory);
        EXPECT_EQ(a.file, r.file);
    }
}

// "Speichern unter" with the shipped settings makes the new name the drawing's file: the
// title names it and the next "Speichern" writes it; key 156 at 0 keeps the old name.
TEST_F(File_selection, SaveAsMakesTheNewNameCurrent) {
    line(0, 0, 10, 10);
    const fs::path first = folder / "chosen" / "erste.wdn";
    drawingFile(first, 1);
    for (const int keep : {1, 0}) {
        SCOPED_TRACE(keep);
        settings.setQuickSaveName(keep);
        files->setCurrentName(first.c_str());
        files->setCurrentPath(first.c_str());
        const std::string name = keep ? "Welle_L\xc3\xa4nge" : "andere";
        answer((folder / "chosen").string(), name + ".wdn", 1);
        h.messages().answerOffered();   // the title line
        EXPECT_EQ(files->saveAsAsk(), 0);
        const fs::path written = folder / "chosen" / (name + ".wdn");
        ASSERT_TRUE(fs::exists(written));
        const std::string current = keep ? written.string() : first.string();
        EXPECT_EQ(files->currentPath().str(), current);
        if (keep) {
            EXPECT_NE(files->windowTitle().view().find(current), std::string_view::npos) << files->windowTitle().text();
        }
        // "Speichern": the drawing's file, with the title question.
        const auto before = fs::file_size(current);
        line(20, 20, 30, 30);
        h.messages().answerOffered();
        EXPECT_EQ(files->save(), 0);
        EXPECT_GT(fs::file_size(current), before);
    }
}

// After an export ("Format DXF", then "Speichern unter") the drawing itself is still unsaved.
// Saving before its changes go writes the drawing in its own format: without a file of its
// own the name question offers the exported name without the exchange extension (the
// drawing kind, not the DXF files); with its file it is saved there. The exchange format
// stays for the export commands.
TEST_F(File_selection, SavingBeforeChangesGoWritesTheDrawingNotTheExport) {
    files->setUseFileSelector(0);
    settings.setOutputMode(2);
    for (const char* typed : {"plan", "plan.dxf"}) {
        SCOPED_TRACE(typed);
        line(0, 0, 10, 10);
        files->setCurrentPath("");
        files->setCurrentName((folder / "chosen" / "plan").c_str());
        h.messages().clear();
        h.messages().answerText((folder / "chosen" / typed).c_str());   // the name
        h.messages().answerOffered();                                  // the title line
        ASSERT_EQ(files->saveAsAsk(), 0);
        ASSERT_TRUE(h.database().isModified());
        ASSERT_TRUE(files->currentPath().isEmpty());

        h.messages().clear();
        h.messages().answerOffered();   // the name question
        h.messages().answerOffered();   // the title line
        // The questions reach it as operation 48 with its own text.
        EXPECT_EQ(std::string(typed) == "plan" ? files->saveInOwnFormat() : files->execute(48, own_format_save_text), 0);
        ASSERT_FALSE(h.messages().log().empty());
        EXPECT_EQ(h.messages().log().front().number, 220);
        EXPECT_EQ(h.messages().log().front().offered.str(), (folder / "chosen" / "plan").string());
        const fs::path drawing = folder / "chosen" / "plan.wdn";
        ASSERT_TRUE(fs::exists(drawing));
        EXPECT_NE(dump(drawing).find("CLINE"), std::string::npos);
        EXPECT_FALSE(h.database().isModified());
        EXPECT_EQ(files->currentPath().str(), drawing.string());
        EXPECT_EQ(settings.outputMode(), 2);
        fs::remove(drawing);
        fs::remove(folder / "chosen" / "plan.dxf");
    }
    // With its file: saved there again, no name asked, the format still DXF.
    const fs::path own = drawingFile(folder / "chosen" / "eigene.wdn", 1);
    files->setCurrentPath(own.c_str());
    line(20, 20, 30, 30);
    const auto before = fs::file_size(own);
    h.messages().clear();
    h.messages().answerOffered();   // the title line
    EXPECT_EQ(files->saveInOwnFormat(), 0);
    EXPECT_GT(fs::file_size(own), before);
    EXPECT_EQ(dump(own).find("CLINE") != std::string::npos, true);
    EXPECT_FALSE(h.database().isModified());
    for (const auto& m : h.messages().log()) EXPECT_NE(m.number, 220);
    EXPECT_EQ(settings.outputMode(), 2);
    // Operation 48 with any other text is the export of the chosen format.
    line(60, 60, 70, 70);
    files->setCurrentPath("");
    files->setCurrentName((folder / "chosen" / "export").c_str());
    h.messages().clear();
    h.messages().answerOffered();   // the name
    h.messages().answerOffered();   // the title line
    EXPECT_EQ(files->execute(48, "arg"), 0);
    EXPECT_TRUE(fs::exists(folder / "chosen" / "export.dxf"));
    EXPECT_FALSE(fs::exists(folder / "chosen" / "export.wdn"));
    EXPECT_TRUE(h.database().isModified());
    files->setCurrentPath(own.c_str());
    // The drawing's own format leaves save as it is.
    settings.setOutputMode(1);
    line(40, 40, 50, 50);
    h.messages().answerOffered();
    EXPECT_EQ(files->saveInOwnFormat(), 0);
    EXPECT_FALSE(h.database().isModified());
}

// A crash save opened does not become the drawing's file: "Speichern" asks for a name (the
// save-as road, offering the name without ".wdb") and never writes "<name>.wdb.wdn"; the
// drawing counts as changed.
TEST_F(File_selection, CrashSaveAndPlainOpen) {
    settings.setQuickSaveName(1);
    const fs::path crash = drawingFile(folder / "chosen" / "Wendra24813.wdb", 2);
    answer((folder / "chosen").string(), "Wendra24813.wdb", 1);
    ASSERT_EQ(files->openCrashSave(), 0);
    EXPECT_EQ(starts().back().args[2], "4");   // the crash saves' filter
    EXPECT_TRUE(files->currentPath().isEmpty());
    EXPECT_TRUE(h.database().isModified());
    files->setUseFileSelector(0);
    h.messages().clear();
    h.messages().answerOffered();   // the name question
    h.messages().answerOffered();   // the title line
    EXPECT_EQ(files->save(), 0);
    ASSERT_FALSE(h.messages().log().empty());
    EXPECT_EQ(h.messages().log().front().number, 220);
    EXPECT_EQ(h.messages().log().front().offered.str(), (folder / "chosen" / "Wendra24813").string());
    EXPECT_TRUE(fs::exists(folder / "chosen" / "Wendra24813.wdn"));
    EXPECT_FALSE(fs::exists(folder / "chosen" / "Wendra24813.wdb.wdn"));
}

// A drawing opened from its file into the empty drawing counts as unchanged: quitting asks
// nothing.
TEST_F(File_selection, ADrawingOpenedFromItsFileIsUnchanged) {
    const fs::path plain = drawingFile(folder / "chosen" / "plan.wdn", 3);
    files->setCurrentName("");
    files->setUseFileSelector(1);
    answer((folder / "chosen").string(), "plan.wdn", 1);
    ASSERT_EQ(files->importAsk(0), 0);
    EXPECT_EQ(files->currentPath().str(), plain.string());
    EXPECT_FALSE(h.database().isModified());
}

// A name typed into a question is Latin-1; the file is the system's UTF-8 name, and the
// question offers a UTF-8 name in Latin-1.
TEST_F(File_selection, TypedNamesAreTheSystemsNames) {
    line(0, 0, 10, 10);
    files->setUseFileSelector(0);
    files->setCurrentName((folder / "Wellen_\xc3\xbc" "bersicht.wdn").c_str());
    h.messages().answerText((folder / "Welle_L\xe4nge").string().c_str());
    h.messages().answerOffered();
    EXPECT_EQ(files->saveAsAsk(), 0);
    EXPECT_EQ(h.messages().log().front().offered.str(), (folder / "Wellen_\xfc" "bersicht.wdn").string());
    EXPECT_TRUE(fs::exists(folder / "Welle_L\xc3\xa4nge.wdn"));
}

} // namespace

// tests/filecmds/view_exchange_test.cpp - the views exchanged with an outside 3D program (the
// fixed files in the exchange folder, the converter's unique output, the ".sm" drawing for the
// 3D system) and the plot-file batch over a folder of drawings.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "filecmds/plot_road.h"
#include "tests/filecmds/file_fixture.h"

namespace {

using namespace file_testing;

class View_exchange : public File_test {
protected:
    ~View_exchange() override {
        plot_device_name = savedName_;
        plot_window_to_file = savedPlot_;
        fs::remove(File_environment::root / "exchange" / "TmpView2_3");
        fs::remove(File_environment::root / "exchange" / "TmpView3_2");
    }
    decltype(plot_device_name) savedName_ = plot_device_name;
    decltype(plot_window_to_file) savedPlot_ = plot_window_to_file;
};

TEST_F(View_exchange, The2dViewOfThe3dProgram) {
    fake("FAKE_DRAWING", drawingFile(folder / "ansicht.wdn", 4).string());
    EXPECT_EQ(files->execute(32, ""), 0);
    EXPECT_EQ(elementCount(), 4);
    const auto s = starts();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].program, "trimorph");
    ASSERT_EQ(s[0].args.size(), 4u);
    EXPECT_EQ(s[0].args[0], (File_environment::root / "exchange" / "TmpView3_2").string());
    EXPECT_EQ(s[0].args[1].rfind((File_environment::root / "exchange" / "mrph-").string(), 0), 0u);
    EXPECT_FALSE(fs::exists(s[0].args[1])) << "the converter's output is deleted after reading";
    // A drawing with elements asks first; a failing converter gives 93.
    h.messages().answerYesNo(false);
    EXPECT_EQ(files->execute(32, ""), 0);
    EXPECT_EQ(elementCount(), 4);
    setExit("trimorph", 1);
    h.messages().answerYesNo(true);
    EXPECT_EQ(files->execute(32, ""), 93);
    // Not a drawing: 93.
    setExit("trimorph", 0);
    write_text(folder / "kein.wdn", "kein\n");
    fake("FAKE_DRAWING", (folder / "kein.wdn").string());
    h.messages().answerYesNo(true);
    EXPECT_EQ(files->execute(32, ""), 93);
    EXPECT_EQ(elementCount(), 4);
}

TEST_F(View_exchange, TheViewForThe3dProgramEndsTheProgramOnlyAsAsked) {
    line(0, 0, 10, 10);
    h.database().setModified(1);
    EXPECT_EQ(files->execute(31, ""), 0);
    EXPECT_TRUE(fs::exists(File_environment::root / "exchange" / "TmpView2_3"));
    EXPECT_NE(read_text(File_environment::root / "exchange" / "TmpView2_3").find("\nWendra 3D CURVE\n"), std::string::npos);
    // The end-of-program function was asked; the drawing still counts as changed for it.
    ASSERT_EQ(dispatcher.of(1).size(), 1u);
    EXPECT_EQ(h.database().isModified(), 1);
    EXPECT_EQ(settings.outputMode(), 1);
}

TEST_F(View_exchange, TheDrawingForThe3dSystem) {
    auto* g = new C_group;
    g->setName("3D_GROUP");
    (new CLINE(C_point(0, 0), C_point(1, 0)))->link(*g);
    h.database().insert(g);
    line(5, 5, 6, 6);
    h.database().setModified(1);
    h.messages().answerText("welle.s");
    EXPECT_EQ(files->execute(29, ""), 0);
    EXPECT_STREQ(files->currentName().text(), "welle.s.sm");
    const fs::path sm = folder / "welle.s.sm";
    ASSERT_TRUE(fs::exists(sm));
    const std::string bytes = read_text(sm);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x00\x08\x00\x00", 4)) << "the block file's trailer";
    EXPECT_EQ(elementCount(), 1) << "the 3D group left the drawing";
    EXPECT_EQ(h.database().isModified(), 1);
    EXPECT_EQ(settings.outputMode(), 1);
    // The name "part.sm" is not extended; an existing file is overwritten only on "yes".
    h.messages().answerText("welle.s.sm");
    h.messages().answerYesNo(false);
    EXPECT_EQ(files->execute(29, ""), 0);
    EXPECT_EQ(read_text(sm), bytes);
}

TEST_F(View_exchange, ThePlotFileBatch) {
    fs::create_directories(folder / "quelle" / "unter");
    drawingFile(folder / "quelle" / "a.wdn", 2);
    drawingFile(folder / "quelle" / "unter" / "b.wdn", 3);
    write_text(folder / "quelle" / "notiz.txt", "kein\n");
    static std::vector<std::string> plotted;
    plotted.clear();
    plot_window_to_file = [](const std::string& device, const C_box&, double, const char* path, int, int& word) {
        plotted.push_back(std::string(path) + " " + device + " " + std::to_string(word));
        return true;
    };
    // Without a plotter device name: 174 after the first drawing, message windows on again.
    plot_device_name = [](int) { return std::string(); };
    files->setTypedDirectory((folder / "quelle").c_str());
    h.messages().answerText((folder / "plots").c_str());
    EXPECT_EQ(files->execute(66, ""), 174);
    EXPECT_EQ(message_boxes_enabled, 1);
    EXPECT_TRUE(plotted.empty());
    // With one: every drawing below the folder, into the target folder; the text file is
    // skipped.
    plot_device_name = [](int) { return std::string("HR"); };
    // The drawing the last run read is unchanged: giving it up asks nothing.
    h.messages().answerText((folder / "quelle").c_str());   // the folder of the drawings
    h.messages().answerText((folder / "plots").c_str());    // the target folder
    EXPECT_EQ(files->execute(65, ""), 0);
    EXPECT_EQ(plotted, (std::vector<std::string>{(folder / "plots" / "a.wdn.HR").string() + " HR 3",
                                                 (folder / "plots" / "b.wdn.HR").string() + " HR 3"}));
    EXPECT_TRUE(fs::is_directory(folder / "plots"));
    EXPECT_EQ(message_boxes_enabled, 1);
    // An unsaved drawing: "no" to the question saves it first.
    line(0, 0, 1, 1);
    h.database().setModified(1);
    files->setCurrentName((folder / "vorher").c_str());
    h.messages().answerYesNo(false);
    h.messages().answerOffered();   // the name of the save
    h.messages().answerOffered();   // its title
    EXPECT_EQ(files->execute(66, ""), 0);
    EXPECT_TRUE(fs::exists(folder / "vorher.wdn"));
    // A source folder that does not exist: 4238.
    h.messages().answerText((folder / "fehlt").c_str());
    EXPECT_EQ(files->execute(65, ""), 4238);
}

} // namespace

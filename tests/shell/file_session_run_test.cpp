// tests/shell/file_session_run_test.cpp - a drafter's session with the file commands under a
// real X server with a window manager, driven from outside with xdotool: the program started
// from an installed prefix with no companion on PATH, a drawing saved under a name with an
// umlaut through the file selector, saved again, the window closed, the drawing opened through
// the selector, PDF files of a window and of the drawing, and a plot into a named file. The
// screenshots of every step are kept in build/test-artefacts/file-session.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <QImage>

#include "tests/shell/program_runner.h"
#include "tests/shell/screen_fixture.h"
#include "tests/shell/x_session_fixture.h"   // last: it brings the X headers

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace x_session;

class File_session_run : public X_session_test {
protected:
    void SetUp() override {
        X_session_test::SetUp();
        if (IsSkipped()) return;
        // An installed prefix: the programs in bin, the installation directory beside it; no
        // companion is on PATH.
        const fs::path built = fs::path(program_testing::program_path()).parent_path();
        prefix_ = root_ / "prefix";
        fs::create_directories(prefix_ / "bin");
        fs::create_directories(prefix_ / "share");
        for (const char* p : {"wendra", "pickfile", "drwpeek"}) {
            if (!fs::exists(built / p)) GTEST_SKIP() << p << " is not built";
            fs::copy_file(built / p, prefix_ / "bin" / p);
        }
        const char* data = std::getenv("WENDRA_TEST_DATA");
        fs::create_directory_symlink(fs::canonical(data ? data : WENDRA_SOURCE_DIR "/data"), prefix_ / "share" / "wendra");
        work_ = root_ / "Zeichnungen";
        fs::create_directories(work_);
        setenv("WENDRA_PROGRAM", (prefix_ / "bin" / "wendra").c_str(), 1);
        // The window manager keeps dialogs above the windows they belong to and gives focus.
        if (fs::exists("/usr/bin/openbox")) {
            const std::string log = (root_ / "openbox.log").string();
            wm_ = spawn({"/usr/bin/openbox", "--sm-disable"}, log);
            std::this_thread::sleep_for(700ms);
        }
        shots_ = screen_artefacts("file-session");
    }
    void TearDown() override {
        unsetenv("WENDRA_PROGRAM");
        if (wm_ > 0) {
            kill(wm_, SIGTERM);
            waitpid(wm_, nullptr, 0);
        }
        X_session_test::TearDown();
    }
    // The program as the README starts it, from the prefix, with PATH=/usr/bin:/bin.
    std::map<std::string, std::string> sessionEnv() {
        auto e = env();
        e["PATH"] = "/usr/bin:/bin";
        e["WENDRA"] = "";   // found from the program's own place
        e["HOME"] = user().string();
        return e;
    }

    fs::path prefix_, work_;
    pid_t wm_ = -1;
};

// A drawing with one damaged spot, opened from the command line: the box names what was passed
// over, the part that was read is shown under no file name, "Speichern" asks for a name and
// offers one beside the file, and the damaged file stays as it is.
TEST_F(File_session_run, ADamagedDrawingIsSaidAndItsFileStays) {
    shots_ = screen_artefacts("damaged-drawing");
    const fs::path sample = fs::path(WENDRA_SOURCE_DIR) / "data" / "samples" / "sample.wdn";
    std::string bytes = program_testing::read_file(sample);
    const std::string marker("\xCC\xCC\xCC\xCC", 4);
    std::size_t at = bytes.find(marker);
    for (int i = 0; i < 6 && at != std::string::npos; ++i) at = bytes.find(marker, at + 5);
    ASSERT_NE(at, std::string::npos);
    bytes.insert(at - 3, "\x01\x02\x03\x04\x05\x06\x07\x08\x09");
    const fs::path damaged = work_ / "Beschaedigt.wdn";
    std::ofstream(damaged, std::ios::binary) << bytes;

    Session s({damaged.string()}, sessionEnv(), work_);
    ASSERT_TRUE(s.started());
    std::string out = s.send("wait 800\nmodal\n");
    shot("damaged-open");
    EXPECT_NE(out.find("bytes skipped at byte"), std::string::npos) << out;
    EXPECT_NE(out.find(damaged.string()), std::string::npos) << out;
    answerModal(s, "OK");
    const unsigned long main = windowOf(s);
    ASSERT_NE(main, 0u) << s.err();
    EXPECT_GT(number_after(s.send("wait 200\nelements\n"), "elements"), 2);
    EXPECT_NE(title(main).find("Beschaedigt_gelesen.wdn"), std::string::npos) << title(main);
    shot("damaged-read");

    // "Speichern": the name question comes (no quick save over the file) and offers the new name.
    std::vector<Button> menu = parse_buttons(s.send("buttons\n"));
    const Button* save = shown_function(menu, 13, 48);
    ASSERT_NE(save, nullptr);
    clickButton(*save);
    // The selector starts in the damaged file's folder; the name is typed there.
    chooseInSelector("Beschaedigt_gelesen.wdn", "damaged-save", main);
    acceptQuestions(s, "damaged-save");
    EXPECT_EQ(program_testing::read_file(damaged), bytes) << "the damaged file was written over";
    EXPECT_TRUE(fs::exists(work_ / "Beschaedigt_gelesen.wdn")) << "the drawing was not saved beside its file";
    shot("damaged-saved");
    ASSERT_TRUE(close_window(xvfb_->display(), main));
    if (s.wait(10000) != 0) {
        answerModal(s, "Verwerfen");
        s.wait(10000);
    }
}

TEST_F(File_session_run, ADraftersFileSessionFromAnInstalledPrefix) {
    const std::string name = "Welle_L\xc3\xa4nge";   // typed as the user types it (UTF-8 keys)
    // The selector starts in the work directory, at first the user directory.
    const fs::path drawing = user() / (name + ".wdn");
    {
        Session s({}, sessionEnv(), work_);
        ASSERT_TRUE(s.started());
        s.send("wait 400\n");
        const unsigned long main = windowOf(s);
        ASSERT_NE(main, 0u) << s.err();
        const int empty = number_after(s.send("elements\n"), "elements");
        shot("start");

        // The line command: the prompt names the buttons and the keys; a left click in empty space says in
        // the prompt line that nothing was caught, without a box; two free points draw it.
        auto menu = parse_buttons(s.send("buttons\n"));
        const Button* line = shown_function(menu, 20, 2);
        ASSERT_NE(line, nullptr);
        clickButton(*line);
        std::string prompt = line_after(s.send("wait 200\nprompt\n"), "prompt");
        EXPECT_NE(prompt.find(text_of(1)), std::string::npos) << prompt;
        EXPECT_NE(prompt.find(text_of(1421)), std::string::npos) << prompt;
        const auto a = screenOf(s, 60, 120), b = screenOf(s, 220, 180), far = screenOf(s, 300, 60);
        clickAt(far.first, far.second, 1);
        std::string out = s.send("wait 200\nmodal\nprompt\n");
        EXPECT_NE(out.find("modal none"), std::string::npos) << out;
        EXPECT_NE(line_after(out, "prompt").find(text_of(56)), std::string::npos) << out;
        shot("nothing-caught");
        if (out.find("modal none") == std::string::npos) answerModal(s, "OK");
        clickAt(a.first, a.second, 2);
        clickAt(b.first, b.second, 2);
        EXPECT_EQ(number_after(s.send("wait 200\nelements\n"), "elements"), empty + 1);
        // Escape ends the command: the idle command's prompt comes back.
        xdo({"key", "Escape"});
        prompt = line_after(s.send("wait 200\nprompt\n"), "prompt");
        EXPECT_EQ(prompt.find(text_of(1)), std::string::npos) << prompt;
        shot("line");

        // A dimension of the line: after its first point the prompt asks for the second.
        const Button* dimension = shown_function(menu, 20, 41);
        ASSERT_NE(dimension, nullptr);
        clickButton(*dimension);
        prompt = line_after(s.send("wait 200\nprompt\n"), "prompt");
        EXPECT_NE(prompt.find(text_of(96)), std::string::npos) << prompt;
        clickAt(a.first, a.second, 1);
        prompt = line_after(s.send("wait 200\nprompt\n"), "prompt");
        EXPECT_EQ(prompt.find(text_of(96)), std::string::npos) << prompt;
        EXPECT_NE(prompt.find(text_of(97)), std::string::npos) << prompt;
        shot("dimension-second-point");
        xdo({"key", "Escape"});
        EXPECT_EQ(number_after(s.send("wait 200\nelements\n"), "elements"), empty + 1);

        // "Speichern unter" through the selector, with an umlaut in the name.
        const Button* saveAs = findInMenus(s, 13, 3, menu);
        ASSERT_NE(saveAs, nullptr) << "no \"Speichern unter\" in the file menus";
        clickButton(*saveAs);
        chooseInSelector(name, "save-as", main);
        acceptQuestions(s, "save-as");
        EXPECT_TRUE(fs::exists(drawing)) << "the drawing was not saved as " << drawing;
        EXPECT_NE(title(main).find(drawing.string()), std::string::npos) << title(main);
        shot("saved-as");

        // A circle, then "Speichern": the same file, now with the circle.
        menu = parse_buttons(s.send("buttons\n"));
        const Button* circle = shown_function(menu, 20, 5);
        ASSERT_NE(circle, nullptr);
        clickButton(*circle);
        const auto c = screenOf(s, 150, 150), r = screenOf(s, 180, 150);
        s.send("wait 200\n");
        clickAt(c.first, c.second, 2);
        clickAt(r.first, r.second, 2);
        EXPECT_EQ(number_after(s.send("wait 200\nelements\n"), "elements"), empty + 2);
        const auto before = fs::last_write_time(drawing);
        const Button* save = shown_function(menu, 13, 48);
        ASSERT_NE(save, nullptr);
        clickButton(*save);
        acceptQuestions(s, "save");
        EXPECT_GT(fs::last_write_time(drawing), before) << "Speichern did not write the drawing's own file";
        std::string listing;
        for (const auto& entry : fs::directory_iterator(user())) listing += entry.path().filename().string() + "\n";
        std::ofstream(shots_ / "ls.txt") << listing;
        EXPECT_NE(listing.find(name + ".wdn\n"), std::string::npos) << listing;
        EXPECT_EQ(listing.find(".wdn.wdn"), std::string::npos) << listing;
        shot("saved");

        // A further change, then the window's close: the question, answered with "Verwerfen".
        s.send("modify\n");
        ASSERT_TRUE(close_window(xvfb_->display(), main));
        out = s.send("wait 400\nmodal\n");
        EXPECT_NE(out.find("modal SaveQuestionDialog"), std::string::npos) << out;
        shot("quit-question");
        EXPECT_TRUE(answerModal(s, "Verwerfen")) << out;
        EXPECT_EQ(s.wait(10000), 0) << s.err();
    }

    // Opened again through "Öffnen" in the selector: the drawing with both elements; the PDF
    // of a window and of the drawing; a plot into a named file; quitting asks nothing.
    Session s({}, sessionEnv(), work_);
    ASSERT_TRUE(s.started());
    s.send("wait 400\n");
    const unsigned long main = windowOf(s);
    const int empty = number_after(s.send("elements\n"), "elements");
    std::vector<Button> menu;
    const Button* open = findInMenus(s, 13, 2, menu);
    ASSERT_NE(open, nullptr) << "no \"Öffnen\" in the file menus";
    clickButton(*open);
    chooseInSelector(name + ".wdn", "open", main);
    acceptQuestions(s, "open");
    EXPECT_EQ(number_after(s.send("elements\n"), "elements"), empty + 2);
    EXPECT_NE(title(main).find(drawing.string()), std::string::npos) << title(main);
    shot("opened");

    // The window as PDF: two corners, then the selector names the file.
    const fs::path windowPdf = user() / "Fenster.pdf", drawingPdf = user() / (name + ".pdf");
    const Button* windowAsPdf = findInMenus(s, 20, 301, menu);
    if (!windowAsPdf) {
        ADD_FAILURE() << "no \"Fenster als PDF\" in the file menus";
    } else {
        clickButton(*windowAsPdf);
        const auto p = screenOf(s, 20, 20), q = screenOf(s, 300, 260);
        s.send("wait 200\n");
        clickAt(p.first, p.second, 2);
        clickAt(q.first, q.second, 2);
        if (waitWindow(selector_title_, 5s)) chooseInSelector("Fenster.pdf", "window-pdf", main);
        acceptQuestions(s, "window-pdf");
        EXPECT_TRUE(fs::exists(windowPdf)) << "no PDF of the window";
        shot("window-pdf");
    }
    // The drawing as PDF: the exchange format PDF ("Ausgabeformat 14"), "Speichern unter" a
    // PDF name, and the drawing's own format again.
    // (The file menu first: loading it selects its radio button "Format Wendra".)
    const Button* pdf = findInMenus(s, 13, 3, menu);
    ASSERT_NE(pdf, nullptr);
    s.send("call 10 397 arg\nwait 100\n");
    clickButton(*pdf);
    chooseInSelector(name + ".pdf", "drawing-pdf", main);
    acceptQuestions(s, "drawing-pdf");
    s.send("call 10 153 arg\nwait 100\n");
    shot("drawing-pdf");
    for (const fs::path& file : {windowPdf, drawingPdf}) {
        if (!fs::exists(file)) {
            ADD_FAILURE() << "no PDF " << file;
            continue;
        }
        // Rendered, the page shows drawn pixels.
        const fs::path page = shots_ / (file.stem().string() + "-page");
        const std::string render = "pdftoppm -png -r 40 -f 1 -l 1 '" + file.string() + "' '" + page.string() + "'";
        EXPECT_EQ(std::system(render.c_str()), 0) << render;
        QImage image;
        for (const auto& entry : fs::directory_iterator(shots_))
            if (entry.path().filename().string().rfind(page.filename().string(), 0) == 0)
                image.load(QString::fromStdString(entry.path().string()));
        ASSERT_FALSE(image.isNull()) << file;
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 160;
        EXPECT_GT(dark, 20) << file << ": nothing drawn on the page";
    }

    // A plot into a named file: the question offers the plot folder's file; the message line
    // names the file written.
    const Button* plot = findInMenus(s, 7, 0, menu);
    ASSERT_NE(plot, nullptr) << "no \"Plot in eine Datei\" in the menus";
    clickButton(*plot);
    std::string out = s.send("wait 300\nmodal\n");
    EXPECT_NE(out.find(text_of(1493)), std::string::npos) << out;
    const fs::path plotFile = work_ / "Welle.plt";
    xdo({"key", "ctrl+a"});
    xdo({"type", "--delay", "20", plotFile.string()});
    shot("plot-name");
    xdo({"key", "Return"});
    out = s.send("wait 400\nprompt\nmodal\n");
    EXPECT_TRUE(fs::exists(plotFile)) << out;
    EXPECT_NE(line_after(out, "prompt").find(text_of(1492)), std::string::npos) << out;
    EXPECT_NE(line_after(out, "prompt").find("Welle.plt  in "), std::string::npos) << out;
    shot("plotted");
    if (out.find("modal none") == std::string::npos) answerModal(s, "OK");

    // A narrowed window keeps its information column at the right edge.
    {
        std::istringstream w(line_after(s.send("window\n"), "window"));
        unsigned long id = 0;
        int wx = 0, wy = 0;
        w >> id >> wx >> wy;
        xdo({"windowsize", "--sync", std::to_string(main), "900", "800"});
        s.send("wait 400\n");
        const std::string narrowed = shot("narrowed");
        const QImage image(QString::fromStdString(narrowed));
        ASSERT_FALSE(image.isNull());
        // The column's boxes are light, the menu area and the drawing area are dark.
        int light = 0;
        for (int y = wy + 5; y < wy + 120; ++y)
            for (int x = wx + 900 - 140; x < wx + 900 - 10; ++x) light += qGray(image.pixel(x, y)) > 180;
        EXPECT_GT(light, 5000) << "the information column is not at the right edge of the narrowed window";
    }

    // Nothing changed since the drawing was opened: the close asks nothing.
    ASSERT_TRUE(close_window(xvfb_->display(), main));
    const int status = s.wait(10000);
    if (status != 0) {
        shot("close-asked");
        ADD_FAILURE() << "closing an unchanged drawing did not end the program: " << s.send("modal\n");
        answerModal(s, "Verwerfen");
        s.wait(10000);
    }
}

} // namespace

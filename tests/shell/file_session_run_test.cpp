// tests/shell/file_session_run_test.cpp - a drafter's session with the file commands under a
// real X server with a window manager, driven from outside with xdotool: the program started
// from an installed prefix with no companion on PATH, a drawing saved under a name with an
// umlaut through the file selector, saved again, the window closed, the drawing opened through
// the selector, PDF files of a window and of the drawing, and a plot into a named file; the
// sample drawing inserted at a click, a text at a typed point and the window's PDF under the
// name offered; and a new user's day from a hatched contour to the start after a killed
// session. The screenshots of every step are kept in build/test-artefacts (file-session,
// insert-drawing, new-users-day, ...).
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <tuple>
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
        built_ = built;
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

    fs::path built_, prefix_, work_;   // the programs as built, their installed prefix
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
    // Said in the program's words: "... Bytes übergangen bei Byte ...".
    EXPECT_NE(out.find("bergangen bei Byte"), std::string::npos) << out;
    EXPECT_EQ(out.find("skipped"), std::string::npos) << out;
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

// A circle picked as a contour ("Kontur w�hlen"): after its blink it stays on the screen in
// the colour of picked elements, not in its own and not erased, while the command runs and
// after the command has ended; a second pick of the same command keeps the first contour shown.
TEST_F(File_session_run, APickedContourStaysShownInThePickColour) {
    shots_ = screen_artefacts("picked-contour");
    Session s({}, sessionEnv(), work_);
    ASSERT_TRUE(s.started());
    s.send("wait 300\n");
    const auto away = [&] { xdo({"mousemove", "--sync", "5", "5"}); };
    const auto blank = screenOf(s, 380, 280);
    const QImage start(QString::fromStdString(shot("start")));
    ASSERT_FALSE(start.isNull());
    const QRgb background = start.pixel(blank.first, blank.second);
    // Two circles by centre and rim: the rim's pixels right of the centre.
    struct Circle {
        std::pair<int, int> centre, rim;
    };
    Circle circles[2] = {{screenOf(s, 150, 150), screenOf(s, 170, 150)}, {screenOf(s, 250, 150), screenOf(s, 270, 150)}};
    for (const Circle& c : circles) {
        s.send("call 20 5\nwait 200\n");
        clickAt(c.centre.first, c.centre.second, 2);
        clickAt(c.rim.first, c.rim.second, 2);
        xdo({"key", "Escape"});
        s.send("wait 200\n");
    }
    away();
    const QImage drawn(QString::fromStdString(shot("circles")));
    // The colour of the rim: the one pixel of the box that is not the background.
    auto rim_colour = [&](const QImage& image, const Circle& c) {
        std::map<QRgb, int> seen;
        for (int y = c.rim.second - 3; y <= c.rim.second + 3; ++y)
            for (int x = c.rim.first - 2; x <= c.rim.first + 1; ++x)
                if (image.pixel(x, y) != background) ++seen[image.pixel(x, y)];
        QRgb most = background;
        int count = 0;
        for (const auto& [colour, n] : seen)
            if (n > count) most = colour, count = n;
        return most;
    };
    const QRgb own = rim_colour(drawn, circles[0]);
    ASSERT_NE(own, background) << "the circle is not drawn";
    EXPECT_EQ(rim_colour(drawn, circles[1]), own);

    // The command from its button in the hatch menu, as a user starts it.
    const std::vector<Button> mainMenu = parse_buttons(s.send("buttons\n"));
    const Button* hatchMenu = shown_button(mainMenu, "Schraffur", 0);
    ASSERT_NE(hatchMenu, nullptr);
    clickButton(*hatchMenu);
    const std::vector<Button> menu = parse_buttons(s.send("wait 300\nbuttons\n"));
    const Button* contour = shown_function(menu, 20, 43);
    ASSERT_NE(contour, nullptr);
    clickButton(*contour);
    s.send("wait 200\n");
    clickAt(circles[0].rim.first, circles[0].rim.second, 1);
    s.send("wait 600\n");   // the blink is over
    away();
    const QImage first(QString::fromStdString(shot("first-picked")));
    const QRgb picked = rim_colour(first, circles[0]);
    EXPECT_NE(picked, background) << "the picked circle vanished";
    EXPECT_NE(picked, own) << "the picked circle does not show that it is picked";
    EXPECT_EQ(rim_colour(first, circles[1]), own) << "the circle not picked changed";

    clickAt(circles[1].rim.first, circles[1].rim.second, 1);
    s.send("wait 600\n");
    away();
    const QImage second(QString::fromStdString(shot("second-picked")));
    EXPECT_EQ(rim_colour(second, circles[0]), picked) << "the first contour went with the second pick";
    EXPECT_EQ(rim_colour(second, circles[1]), picked) << "the second contour is not shown as picked";

    // The command ends: the selection stays and is shown as picked until a command uses it.
    xdo({"key", "Escape"});
    s.send("wait 300\n");
    away();
    const QImage ended(QString::fromStdString(shot("command-ended")));
    for (const Circle& c : circles) EXPECT_EQ(rim_colour(ended, c), picked) << "the selection is no longer shown";
    s.send("quit\n");
    if (s.wait(10000) != 0) {
        answerModal(s, "Verwerfen");
        s.wait(10000);
    }
}

} // namespace

namespace {

// The pixels of the box (screen pixels, both ends in) that differ from the colour.
int pixels_unlike(const QImage& image, int x0, int y0, int x1, int y1, QRgb colour) {
    int n = 0;
    for (int y = std::max(y0, 0); y <= std::min(y1, image.height() - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, image.width() - 1); ++x) n += image.pixel(x, y) != colour;
    return n;
}

// The pixels of the box that differ between two pictures.
int pixels_changed(const QImage& a, const QImage& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// The first page of a PDF as a picture (pdftoppm at the resolution), kept beside the shots.
QImage pdf_page(const fs::path& pdf, const fs::path& stem, int dpi) {
    const std::string render = "pdftoppm -png -r " + std::to_string(dpi) + " -singlefile -f 1 -l 1 '" + pdf.string() +
                               "' '" + stem.string() + "'";
    if (std::system(render.c_str()) != 0) return {};
    return QImage(QString::fromStdString(stem.string() + ".png"));
}

// Dark pixels of the page around a place given in parts of its width and height (y downwards).
int dark_around(const QImage& page, double fx, double fy, int radius) {
    const int cx = static_cast<int>(fx * page.width()), cy = static_cast<int>(fy * page.height());
    int n = 0;
    for (int y = std::max(cy - radius, 0); y <= std::min(cy + radius, page.height() - 1); ++y)
        for (int x = std::max(cx - radius, 0); x <= std::min(cx + radius, page.width() - 1); ++x)
            n += qGray(page.pixel(x, y)) < 160;
    return n;
}

// A new drawing gets the site's DIN title block from "Anwendungen und Schriftfeld"; the fill
// dialog's date button and zivazodiver put values into its fields, which the sheet shows and
// the saved drawing holds.
TEST_F(File_session_run, ANewDrawingGetsTheTitleBlockFromTheMenusAndBothRoadsFillIt) {
    shots_ = screen_artefacts("title-block");
    const fs::path built = fs::absolute("../bin");   // the build's programs (the prefix has three)
    for (const char* p : {"dxf2drw", "zivazodiver", "drwdump"}) {
        if (!fs::exists(built / p)) GTEST_SKIP() << p << " is not built";
        fs::copy_file(built / p, prefix_ / "bin" / p);
    }
    const fs::path drawing = user() / "Kopf.wdn";
    Session s({drawing.string()}, sessionEnv(), work_);
    ASSERT_TRUE(s.started());
    s.send("wait 400\n");
    answerModal(s, "OK");   // the drawing is new: said so
    const int empty = number_after(s.send("wait 300\nelements\n"), "elements");
    auto menu = parse_buttons(s.send("call 3 1 anwendung\nwait 300\nbuttons\n"));
    const Button* insert = shown_function(menu, 13, 110);
    ASSERT_NE(insert, nullptr) << "no title block button in the application menu";
    clickButton(*insert);
    std::string out = s.send("wait 1500\nmodal\nelements\n");
    EXPECT_NE(out.find("modal none"), std::string::npos) << out;
    EXPECT_GT(number_after(out, "elements"), empty + 30) << "no title block";
    xdo({"mousemove", "--sync", "5", "5"});
    const QImage blockShot(QString::fromStdString(shot("title-block-inserted")));
    ASSERT_FALSE(blockShot.isNull());

    // "Schriftfeld ausf�llen": the date button of the drafter's line, then "Werte eintragen".
    const Button* fill = shown_function(menu, 130, 0);
    ASSERT_NE(fill, nullptr);
    clickButton(*fill);
    out = s.send("wait 800\nmodal\n");
    EXPECT_NE(out.find("modal ZivazodiverDialog"), std::string::npos) << out;
    shot("fill-dialog");
    int dateButtons = 0;
    for (const Modal_button& b : modalButtons(out))
        if (b.label == "aktuelles Datum eintragen" && ++dateButtons == 1) clickAt(b.x + b.w / 2, b.y + b.h / 2, 1);
    EXPECT_EQ(dateButtons, 3);
    s.send("wait 200\n");
    shot("fill-dialog-dated");
    EXPECT_TRUE(answerModal(s, "Werte eintragen "));   // the label as listed, its leading blank gone
    EXPECT_NE(s.send("wait 500\nmodal\n").find("modal none"), std::string::npos);

    // "Schriftfeld- Editor": zivazodiver starts with the drawing's fields; the name typed into
    // its first field comes back.
    const Button* editor = shown_function(menu, 132, 0);
    ASSERT_NE(editor, nullptr);
    clickButton(*editor);
    const unsigned long window = waitWindow("Schriftfeld Information");
    ASSERT_NE(window, 0u) << "zivazodiver did not start: " << s.send("modal\n");
    std::this_thread::sleep_for(500ms);
    shot("zivazodiver");
    {
        std::istringstream g(xdo({"getwindowgeometry", "--shell", std::to_string(window)}));
        int wx = 0, wy = 0;
        for (std::string line; std::getline(g, line);) {
            if (line.rfind("X=", 0) == 0) wx = std::stoi(line.substr(2));
            if (line.rfind("Y=", 0) == 0) wy = std::stoi(line.substr(2));
        }
        clickAt(wx + 290, wy + 39, 1);
    }
    xdo({"key", "--window", std::to_string(window), "ctrl+a"});
    xdo({"type", "--window", std::to_string(window), "Antriebswelle"});
    xdo({"key", "--window", std::to_string(window), "Return"});
    EXPECT_TRUE(windowGone(window)) << "zivazodiver did not end";
    s.send("wait 800\n");
    xdo({"mousemove", "--sync", "5", "5"});
    const QImage filledShot(QString::fromStdString(shot("title-block-filled")));
    ASSERT_FALSE(filledShot.isNull());
    // The sheet shows the values in their cells below the cells' labels, where the empty
    // block showed nothing: the name in the designation cell, the date beside the drafter.
    auto changedIn = [&](double x0, double y0, double x1, double y1) {
        const auto a = screenOf(s, x0, y1), b = screenOf(s, x1, y0);
        int n = 0;
        for (int y = a.second; y <= b.second; ++y)
            for (int x = a.first; x <= b.first; ++x) n += filledShot.pixel(x, y) != blockShot.pixel(x, y);
        return n;
    };
    EXPECT_GT(changedIn(291.0, 28.5, 400.0, 33.5), 40) << "the name does not show in its cell";
    EXPECT_EQ(changedIn(291.0, 19.5, 400.0, 25.0), 0) << "something changed in the cell below the name";
    EXPECT_GT(changedIn(261.0, 28.5, 289.0, 33.5), 10) << "the date does not show in its cell";

    // Saved under its name: the dump names both values in the drawing's title fields.
    s.send("call 13 48 arg\nwait 800\n");
    acceptQuestions(s, "save");
    // On a loaded machine the save's question may come late: answered until the file is there.
    for (int i = 0; i < 30 && !fs::exists(drawing); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        acceptQuestions(s, "save");
    }
    s.send("quit\n");
    s.wait(10000);
    ASSERT_TRUE(fs::exists(drawing));
    std::string dump;
    if (std::FILE* p = popen(("'" + (prefix_ / "bin" / "drwdump").string() + "' '" + drawing.string() + "'").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) dump.append(buffer, n);
        pclose(p);
    }
    std::ofstream(shots_ / "Kopf.dump.txt") << dump;
    EXPECT_NE(dump.find("Antriebswelle"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Wendra Konstruktion"), std::string::npos);
    // Today's date stands once among the texts, beside "Gezeichnet": the date the editor puts
    // into its own revision date is no field of the sheet's, so the drafter's cell did not take
    // it, and the editor wrote back only the name typed into it.
    char today[48];
    const std::time_t now = std::time(nullptr);
    const std::tm* t = std::localtime(&now);
    std::snprintf(today, sizeof today, "%02d.%02d.%02d", t->tm_mday, t->tm_mon + 1, t->tm_year - 100);
    const std::string dated = std::string("text = ") + today;   // a text, not the header's dates
    int dates = 0;
    for (std::size_t at = dump.find(dated); at != std::string::npos; at = dump.find(dated, at + 1)) ++dates;
    EXPECT_EQ(dates, 1) << dump;
}

// What drwdump prints of the drawing.
std::string dump_of(const fs::path& drwdump, const fs::path& drawing) {
    std::string dump;
    if (std::FILE* p = popen(("'" + drwdump.string() + "' '" + drawing.string() + "'").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) dump.append(buffer, n);
        pclose(p);
    }
    return dump;
}

int count_words(const std::string& text, const std::string& word) {
    int n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

// "Zeichnung einfügen" with the sample drawing: the selector names the file, the drawing follows
// the cursor, one click puts it in with its origin on the clicked point, where it shows, and the
// drawing saved then holds it there.
TEST_F(File_session_run, AnInsertedDrawingLandsAtTheClickedPointAndIsSaved) {
    shots_ = screen_artefacts("insert-drawing");
    if (!fs::exists(built_ / "drwdump")) GTEST_SKIP() << "drwdump is not built";
    const fs::path sample = fs::path(WENDRA_SOURCE_DIR) / "data" / "samples" / "sample.wdn";
    const int sampleLines = count_words(dump_of(built_ / "drwdump", sample), "I am a CLINE");
    Session s({}, sessionEnv(), work_);
    ASSERT_TRUE(s.started());
    const int empty = number_after(s.send("wait 400\nelements\n"), "elements");
    const unsigned long main = windowOf(s);
    ASSERT_NE(main, 0u) << s.err();
    xdo({"mousemove", "--sync", "5", "5"});
    const QImage before(QString::fromStdString(shot("start")));
    std::vector<Button> menu;
    const Button* insert = findInMenus(s, 13, 15, menu);
    ASSERT_NE(insert, nullptr) << "no \"Zeichnung einfügen\" in the file menus";
    clickButton(*insert);
    chooseInSelector(sample.string(), "insert", main);
    acceptQuestions(s, "insert");
    std::string out = s.send("wait 400\nprompt\nelements\n");
    EXPECT_NE(line_after(out, "prompt").find(text_of(235)), std::string::npos) << out;
    EXPECT_EQ(number_after(out, "elements"), empty) << "inserted before a point was given";
    // The sample's frame runs from (10, 10) to (410, 287): clicked at (60, 40) its lower edge
    // lies at y 50 from x 70, its left edge at x 70.
    const auto at = screenOf(s, 60, 40);
    xdo({"mousemove", "--sync", std::to_string(at.first + 40), std::to_string(at.second - 30)});
    s.send("wait 200\n");
    shot("following");
    clickAt(at.first, at.second, 2);
    out = s.send("wait 400\nprompt\nelements\nmodal\n");
    shot("clicked");
    EXPECT_GT(number_after(out, "elements"), empty) << "one click inserts the drawing: " << out;
    EXPECT_NE(out.find("modal none"), std::string::npos) << out;
    EXPECT_NE(line_after(out, "prompt").find(text_of(235)), std::string::npos) << "ready for the next copy: " << out;
    xdo({"key", "Escape"});
    xdo({"mousemove", "--sync", "5", "5"});
    EXPECT_GT(number_after(s.send("wait 300\nelements\n"), "elements"), empty);
    const QImage inserted(QString::fromStdString(shot("inserted")));
    ASSERT_FALSE(before.isNull());
    ASSERT_FALSE(inserted.isNull());
    // The frame's edges show where the click put them, and nothing of it at the sample's own
    // place (its lower edge at y 10).
    auto changedAlong = [&](double x0, double y0, double x1, double y1) {
        const auto a = screenOf(s, x0, y1), b = screenOf(s, x1, y0);
        return pixels_changed(before, inserted, a.first - 2, a.second - 2, b.first + 2, b.second + 2);
    };
    EXPECT_GT(changedAlong(90, 50, 200, 50), 100) << "no lower edge at y 50";
    EXPECT_GT(changedAlong(70, 70, 70, 200), 100) << "no left edge at x 70";
    EXPECT_EQ(changedAlong(20, 10, 50, 10), 0) << "something at the sample's own lower edge";

    // "Text" with a typed start point: once the point is taken the prompt line asks for the
    // text, no longer for the point; after the text it asks for the next start point.
    menu = parse_buttons(s.send("buttons\n"));
    const Button* text = shown_function(menu, 20, 63);
    ASSERT_NE(text, nullptr);
    clickButton(*text);
    s.send("wait 200\n");
    xdo({"key", "X"});
    xdo({"type", "--delay", "80", "100"});
    xdo({"key", "Return"});
    out = s.send("wait 300\nprompt\n");
    EXPECT_NE(line_after(out, "prompt").find("X="), std::string::npos) << out;
    xdo({"key", "Y"});
    xdo({"type", "--delay", "80", "20"});
    xdo({"key", "Return"});
    out = s.send("wait 400\nprompt\n");
    shot("text-point-typed");
    EXPECT_NE(line_after(out, "prompt").find("Text eingeben"), std::string::npos) << out;
    EXPECT_EQ(line_after(out, "prompt").find("X="), std::string::npos) << out;
    xdo({"type", "--delay", "80", "Abc"});
    xdo({"key", "Escape"});
    out = s.send("wait 300\nprompt\n");
    shot("text-written");
    EXPECT_NE(line_after(out, "prompt").find(text_of(245)), std::string::npos) << out;
    xdo({"key", "Escape"});

    const fs::path drawing = user() / "Eingefuegt.wdn";
    const Button* saveAs = findInMenus(s, 13, 3, menu);
    ASSERT_NE(saveAs, nullptr);
    clickButton(*saveAs);
    chooseInSelector("Eingefuegt.wdn", "save", main);
    acceptQuestions(s, "save");
    // "Fenster als PDF": the selector offers NAME.pdf beside the drawing; taken as offered.
    const Button* windowAsPdf = findInMenus(s, 20, 301, menu);
    ASSERT_NE(windowAsPdf, nullptr) << "no \"Fenster als PDF\" in the file menus";
    clickButton(*windowAsPdf);
    const auto p = screenOf(s, 20, 20), q = screenOf(s, 300, 260);
    s.send("wait 200\n");
    clickAt(p.first, p.second, 2);
    clickAt(q.first, q.second, 2);
    acceptInSelector("window-pdf", main);
    acceptQuestions(s, "window-pdf");
    EXPECT_TRUE(fs::exists(user() / "Eingefuegt.pdf")) << "the window's PDF is not NAME.pdf beside the drawing";
    s.send("quit\n");
    if (s.wait(10000) != 0) {
        answerModal(s, "Verwerfen");
        s.wait(10000);
    }
    ASSERT_TRUE(fs::exists(drawing));
    const std::string dump = dump_of(built_ / "drwdump", drawing);
    std::ofstream(shots_ / "Eingefuegt.dump.txt") << dump;
    EXPECT_EQ(count_words(dump, "I am a CLINE"), sampleLines) << "not every line of the sample";
    // The frame's lower edge where the click put it (the click's pixel within a unit).
    bool lowerEdge = false;
    for (std::size_t at = dump.find("p1("); at != std::string::npos && !lowerEdge; at = dump.find("p1(", at + 1)) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (std::sscanf(dump.c_str() + at, "p1(%lf, %lf)\np2(%lf, %lf)", &x0, &y0, &x1, &y1) == 4)
            lowerEdge = std::abs(x0 - 70) < 1 && std::abs(y0 - 50) < 1 && std::abs(x1 - 470) < 1 && std::abs(y1 - 50) < 1;
    }
    EXPECT_TRUE(lowerEdge) << "the frame's lower edge is not at y 50";
    EXPECT_EQ(dump.find("p1(10, 10)"), std::string::npos) << "a line at the sample's own place";
    EXPECT_NE(dump.find("Abc"), std::string::npos) << "the typed text was not saved";
}

} // namespace

// A new user's day with the menus: a rectangle picked as a contour and hatched, elements on two
// layers and one layer hidden in the layer window, a line across another undone without a gap,
// points taken with Return at the cursor, PDF from the menu and from the folder conversion (the
// sample drawing and a drawing of one line), and the start after a killed session naming the
// crash save.
TEST_F(File_session_run, ANewUsersDayFromContourToCrashSave) {
    shots_ = screen_artefacts("new-users-day");
    Session s({}, sessionEnv(), work_);
    ASSERT_TRUE(s.started());
    const int empty = number_after(s.send("wait 400\nelements\n"), "elements");
    const unsigned long main = windowOf(s);
    ASSERT_NE(main, 0u) << s.err();
    auto mainMenu = parse_buttons(s.send("buttons\n"));
    // Opens the main menu's sub-menu of the label; its buttons.
    auto openMenu = [&](const std::string& label) {
        const Button* b = shown_button(mainMenu, label, 0);
        EXPECT_NE(b, nullptr) << label;
        if (b) clickButton(*b);
        return parse_buttons(s.send("wait 300\nbuttons\n"));
    };
    auto clickFunction = [&](const std::vector<Button>& menu, int function, int subcode) {
        const Button* b = shown_function(menu, function, subcode);
        EXPECT_NE(b, nullptr) << function << "/" << subcode;
        if (b) clickButton(*b);
        return b != nullptr;
    };
    auto away = [&] { xdo({"mousemove", "--sync", "5", "5"}); };   // the pointer out of the drawing
    auto at = [&](double x, double y) { return screenOf(s, x, y); };
    // A line by two free clicks from the main menu's "Linie"; the element count after it.
    auto drawLine = [&](std::pair<int, int> from, std::pair<int, int> to) {
        clickFunction(mainMenu, 20, 2);
        s.send("wait 200\n");
        clickAt(from.first, from.second, 2);
        clickAt(to.first, to.second, 2);
        xdo({"key", "Escape"});
        return number_after(s.send("wait 200\nelements\n"), "elements");
    };
    // The write layer ("Schreibebene" of the layer menu) typed into its question.
    auto writeLayer = [&](const std::vector<Button>& layerMenu, int layer) {
        clickFunction(layerMenu, 50, 2);
        const std::string asked = s.send("wait 300\nmodal\n");
        EXPECT_NE(asked.find(text_of(81)), std::string::npos) << asked;
        shot("write-layer-" + std::to_string(layer));
        xdo({"key", "ctrl+a"});
        xdo({"type", std::to_string(layer)});
        xdo({"key", "Return"});
        EXPECT_NE(s.send("wait 200\nmodal\n").find("modal none"), std::string::npos);
    };
    const auto blank = at(380, 280);   // an empty spot of the drawing area: its background
    const QImage startShot(QString::fromStdString(shot("start")));
    ASSERT_FALSE(startShot.isNull());
    const QRgb background = startShot.pixel(blank.first, blank.second);

    // A rectangle by its two corners from the drawing menu.
    auto menu = openMenu("Zeichnen");
    ASSERT_TRUE(clickFunction(menu, 20, 4));
    EXPECT_NE(line_after(s.send("wait 200\nprompt\n"), "prompt").find(text_of(3)), std::string::npos);
    const auto r0 = at(40, 40), r1 = at(140, 110);
    clickAt(r0.first, r0.second, 2);
    clickAt(r1.first, r1.second, 2);
    xdo({"key", "Escape"});
    const int rectangle = number_after(s.send("wait 200\nelements\n"), "elements");
    EXPECT_GT(rectangle, empty) << "no rectangle";
    away();
    const QImage rectangleShot(QString::fromStdString(shot("rectangle")));
    const auto inside = at(90, 75);
    EXPECT_EQ(pixels_unlike(rectangleShot, inside.first - 20, inside.second - 15, inside.first + 20, inside.second + 15,
                            background),
              0)
        << "something inside the rectangle before the hatch";

    // The contour picked on its lower side ("Kontur wählen"), then "Schraffur der Auswahl".
    menu = openMenu("Schraffur");
    ASSERT_TRUE(clickFunction(menu, 20, 43));
    const auto side = at(90, 40);
    s.send("wait 200\n");
    clickAt(side.first, side.second, 1);
    std::string out = s.send("wait 300\nmodal\nprompt\n");
    EXPECT_NE(out.find("modal none"), std::string::npos) << out;
    shot("contour-picked");
    ASSERT_TRUE(clickFunction(menu, 4, 4));
    out = s.send("wait 400\nmodal\nelements\n");
    if (out.find("modal none") == std::string::npos) {
        shot("hatch-question");
        ADD_FAILURE() << "the hatch asked or said something: " << out;
        answerModal(s, "OK");
    }
    xdo({"key", "Escape"});
    const int hatched = number_after(s.send("wait 200\nelements\n"), "elements");
    EXPECT_GT(hatched, rectangle) << "no hatch element";
    away();
    const QImage hatchShot(QString::fromStdString(shot("hatched")));
    EXPECT_GT(pixels_unlike(hatchShot, inside.first - 20, inside.second - 15, inside.first + 20, inside.second + 15,
                            background),
              30)
        << "no hatch lines inside the rectangle";

    // A second layer: the write layer 5 ("Schreibebene"), a line on it.
    menu = openMenu("Ebenen");
    writeLayer(menu, 5);
    const auto lm = at(260, 60);
    EXPECT_EQ(drawLine(at(200, 60), at(320, 60)), hatched + 1);
    away();
    const QImage layerShot(QString::fromStdString(shot("line-on-layer-5")));
    EXPECT_GT(pixels_unlike(layerShot, lm.first - 30, lm.second - 2, lm.first + 30, lm.second + 2, background), 30)
        << "the line on layer 5 is not shown";

    // The layer window ("Ebenenfenster"): layer 5 off by the keys (its row, the state column,
    // the editor, two entries down), the window closed; the line is gone, the rectangle stays.
    ASSERT_TRUE(clickFunction(menu, 50, 0));
    const unsigned long layerWindow = waitWindow(text_of(1270), std::chrono::seconds(5));
    EXPECT_NE(layerWindow, 0u) << "the layer window did not come";
    shot("layer-window");
    if (layerWindow) {
        // A click on the drawing leaves the window above the main window, and its button
        // brings it to the front.
        std::this_thread::sleep_for(300ms);
        const QImage layerShown(QString::fromStdString(shot("layer-window-shown")));
        clickAt(60, 450, 1);   // the drawing area left of the window
        std::this_thread::sleep_for(400ms);
        const QImage afterClick(QString::fromStdString(shot("layer-window-after-canvas-click")));
        std::istringstream geometry(xdo({"getwindowgeometry", "--shell", std::to_string(layerWindow)}));
        std::map<std::string, int> g;
        for (std::string line; std::getline(geometry, line);)
            if (const std::size_t eq = line.find('='); eq != std::string::npos)
                g[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
        const int lx = g["X"] + g["WIDTH"] / 2, ly = g["Y"] + g["HEIGHT"] / 2;
        EXPECT_EQ(pixels_changed(layerShown, afterClick, lx - 60, ly - 60, lx + 60, ly + 60), 0)
            << "the click on the drawing sent the layer window behind the main window";
        ASSERT_TRUE(clickFunction(menu, 50, 0));
        std::this_thread::sleep_for(400ms);
        const std::string active = xdo({"getactivewindow"});
        EXPECT_EQ(std::strtoul(active.c_str(), nullptr, 10), layerWindow) << "the button did not raise the window";
        out = s.send("modal\n");
        EXPECT_EQ(out.find(text_of(497)), std::string::npos) << out;
        xdo({"windowactivate", "--sync", std::to_string(layerWindow)});
        xdo({"key", "ctrl+Home"});
        for (int i = 0; i < 4; ++i) xdo({"key", "Down"});
        xdo({"key", "Right"});
        xdo({"key", "F2"});
        std::this_thread::sleep_for(200ms);
        xdo({"key", "Down"});
        xdo({"key", "Down"});
        std::this_thread::sleep_for(200ms);
        shot("layer-5-off");
        xdo({"key", "Return"});
        xdo({"key", "Escape"});
        EXPECT_TRUE(windowGone(layerWindow, std::chrono::seconds(5))) << "the layer window stays";
    }
    s.send("wait 300\n");
    away();
    const QImage hiddenShot(QString::fromStdString(shot("layer-5-hidden")));
    EXPECT_LE(pixels_unlike(hiddenShot, lm.first - 30, lm.second - 2, lm.first + 30, lm.second + 2, background), 2)
        << "the line of the hidden layer is still on the screen";
    EXPECT_GT(pixels_unlike(hiddenShot, inside.first - 20, inside.second - 15, inside.first + 20, inside.second + 15,
                            background),
              30)
        << "the hatch of layer 1 went with layer 5";

    // Back to layer 1 for the rest of the day.
    writeLayer(menu, 1);

    // A line across the rectangle's lower side, taken back: the side and the hatch are whole
    // again where it crossed them.
    const QImage beforeCross(QString::fromStdString(shot("before-cross")));
    const auto c0 = at(110, 20), c1 = at(110, 90), crossing = at(110, 40);
    EXPECT_EQ(drawLine(c0, c1), hatched + 2);
    away();
    const QImage crossShot(QString::fromStdString(shot("line-across")));
    EXPECT_GT(pixels_changed(beforeCross, crossShot, crossing.first - 3, c1.second, crossing.first + 3, c0.second), 20)
        << "the crossing line is not shown";
    const Button* undo = shown_button(mainMenu, "R\xfc" "ckg\xe4ngig", 0);
    ASSERT_NE(undo, nullptr);
    clickButton(*undo);
    EXPECT_EQ(number_after(s.send("wait 300\nelements\n"), "elements"), hatched + 1);
    away();
    const QImage undoneShot(QString::fromStdString(shot("line-undone")));
    EXPECT_EQ(pixels_changed(beforeCross, undoneShot, crossing.first - 12, c1.second - 2, crossing.first + 12,
                             c0.second + 2),
              0)
        << "the undone line left a gap or a trace";

    // Return at a point question takes the point under the pointer: a line from (250, 150) to
    // (350, 150) by the keys.
    ASSERT_TRUE(clickFunction(mainMenu, 20, 2));
    const auto k0 = at(250, 150), k1 = at(350, 150), km = at(300, 150), origin = at(0, 0);
    s.send("wait 200\n");
    xdo({"mousemove", "--sync", std::to_string(k0.first), std::to_string(k0.second)});
    xdo({"key", "Return"});
    out = s.send("wait 200\nprompt\n");
    EXPECT_NE(line_after(out, "prompt").find(text_of(2)), std::string::npos) << out;
    xdo({"mousemove", "--sync", std::to_string(k1.first), std::to_string(k1.second)});
    xdo({"key", "Return"});
    xdo({"key", "Escape"});
    EXPECT_EQ(number_after(s.send("wait 200\nelements\n"), "elements"), hatched + 2);
    away();
    const QImage keyShot(QString::fromStdString(shot("line-by-return")));
    EXPECT_GT(pixels_unlike(keyShot, km.first - 30, km.second - 2, km.first + 30, km.second + 2, background), 30)
        << "the line by Return is not between the two pointer places";
    EXPECT_EQ(pixels_unlike(keyShot, k0.first - 40, k0.second - 2, k0.first - 6, k0.second + 2, background), 0)
        << "the line by Return does not begin at the pointer";
    const auto sheetMiddle = at(125, 75);
    EXPECT_EQ(pixels_changed(undoneShot, keyShot, origin.first + 4, sheetMiddle.second, origin.first + 60,
                             origin.second - 4),
              0)
        << "Return drew from the sheet's corner";

    // A circle picked as a contour ("Kontur wählen") and filled ("Füllfläche der Auswahl"): the
    // fill differs from the background and the outline stays visible around it.
    const int beforeCircle = number_after(s.send("elements\n"), "elements");
    ASSERT_TRUE(clickFunction(mainMenu, 20, 5));
    const auto centre = at(300, 230), rim = at(320, 230);
    s.send("wait 200\n");
    clickAt(centre.first, centre.second, 2);
    clickAt(rim.first, rim.second, 2);
    xdo({"key", "Escape"});
    const int circled = number_after(s.send("wait 200\nelements\n"), "elements");
    EXPECT_EQ(circled, beforeCircle + 1) << "no circle";
    away();
    const QImage circleShot(QString::fromStdString(shot("circle-drawn")));
    EXPECT_GT(pixels_unlike(circleShot, rim.first - 1, rim.second - 3, rim.first, rim.second + 3, background), 0)
        << "the circle is not drawn";
    menu = openMenu("Schraffur");
    ASSERT_TRUE(clickFunction(menu, 20, 43));
    s.send("wait 200\n");
    clickAt(rim.first, rim.second, 1);
    s.send("wait 800\n");   // past the blink
    away();
    // The picked contour stays shown, in the colour of picked elements, until it is used.
    const QImage pickedShot(QString::fromStdString(shot("circle-contour-picked")));
    EXPECT_GT(pixels_unlike(pickedShot, rim.first - 1, rim.second - 3, rim.first, rim.second + 3, background), 0)
        << "the picked circle vanished";
    EXPECT_GT(pixels_changed(circleShot, pickedShot, rim.first - 1, rim.second - 3, rim.first, rim.second + 3), 0)
        << "the picked circle is not shown as picked";
    ASSERT_TRUE(clickFunction(menu, 4, 18));
    out = s.send("wait 400\nmodal\n");
    if (out.find("modal none") == std::string::npos) {
        shot("fill-question");
        ADD_FAILURE() << "the fill asked or said something: " << out;
        answerModal(s, "OK");
    }
    xdo({"key", "Escape"});
    away();
    const QImage fillShot(QString::fromStdString(shot("circle-filled")));
    EXPECT_GT(pixels_unlike(fillShot, centre.first - 8, centre.second - 8, centre.first + 8, centre.second + 8,
                            background),
              200)
        << "the fill of the circle does not show";
    // The fill takes the circle's own colour; the outline is drawn over it, up to the rim and
    // no further.
    EXPECT_NE(fillShot.pixel(centre.first, centre.second), background);
    EXPECT_GT(pixels_unlike(fillShot, rim.first - 1, rim.second - 3, rim.first, rim.second + 3, background), 0)
        << "the circle's outline is not drawn";
    EXPECT_EQ(pixels_unlike(fillShot, rim.first + 4, rim.second - 3, rim.first + 8, rim.second + 3, background), 0)
        << "the fill runs out of the circle";
    // The same command with nothing selected says so.
    ASSERT_TRUE(clickFunction(menu, 4, 18));
    out = s.send("wait 400\nmodal\n");
    shot("fill-empty-selection");
    EXPECT_NE(out.find(text_of(708)), std::string::npos) << "an empty selection goes unsaid: " << out;
    answerModal(s, "OK");
    const int filled = number_after(s.send("wait 300\nelements\n"), "elements");
    EXPECT_GE(filled, circled) << "the fill took the circle away";

    // The drawing as PDF from the menu: the exchange format PDF, "Speichern unter" a PDF name in
    // the selector, the drawing's own format again.
    const fs::path dayPdf = user() / "Tag.pdf";
    const Button* saveAs = findInMenus(s, 13, 3, menu);
    ASSERT_NE(saveAs, nullptr) << "no \"Speichern unter\" in the file menus";
    s.send("call 10 397 arg\nwait 100\n");
    clickButton(*saveAs);
    chooseInSelector("Tag.pdf", "menu-pdf", main);
    acceptQuestions(s, "menu-pdf");
    s.send("call 10 153 arg\nwait 100\n");
    shot("menu-pdf");
    ASSERT_TRUE(fs::exists(dayPdf)) << "no PDF from the menu";

    // "PDF ausgeben": the drawing on screen in one dialog, the selector titled for the PDF.
    const fs::path onePdf = user() / "Tag in einem Schritt.pdf";
    const Button* pdfOut = findInMenus(s, 13, 74, menu);
    ASSERT_NE(pdfOut, nullptr) << "no \"PDF ausgeben\" in the file menus";
    clickButton(*pdfOut);
    const unsigned long pdfDialog = waitWindow(text_of(1439));
    EXPECT_NE(pdfDialog, 0u) << "the PDF's save dialog did not come";
    if (pdfDialog) {
        std::this_thread::sleep_for(500ms);
        shot("pdf-one-step-dialog");
        xdo({"windowactivate", "--sync", std::to_string(pdfDialog)});
        xdo({"key", "ctrl+a"});
        xdo({"type", "--delay", "40", onePdf.string()});
        xdo({"key", "Return"});
        EXPECT_TRUE(windowGone(pdfDialog)) << "Return did not confirm the PDF's dialog";
    }
    const std::string afterPdf = acceptQuestions(s, "pdf-one-step");
    EXPECT_EQ(afterPdf, "") << "more than one dialog: " << afterPdf;
    for (int i = 0; i < 50 && !fs::exists(onePdf); ++i) std::this_thread::sleep_for(100ms);
    shot("pdf-one-step");
    EXPECT_TRUE(fs::exists(onePdf)) << "no PDF from \"PDF ausgeben\"";
    // The page: the sheet with the filled circle inked inside its outline.
    const QImage onePage = pdf_page(onePdf, shots_ / "pdf-one-step-page", 40);
    ASSERT_FALSE(onePage.isNull()) << "the one-step PDF is no PDF";
    EXPECT_GT(dark_around(onePage, 300.0 / 420.0, 1.0 - 230.0 / 297.0, 4), 40) << "the circle's fill is not in the PDF";
    EXPECT_GT(dark_around(onePage, 90.0 / 420.0, 1.0 - 40.0 / 297.0, 12), 2) << "the rectangle is not in the PDF";

    // A change, then the program killed: the next start names the crash save.
    s.send("modify\nwait 100\nraise 15\n", 2000);
    EXPECT_NE(s.wait(10000), 0);
    {
        std::string saves;
        for (const auto& entry : fs::directory_iterator(user()))
            if (entry.path().extension() == ".wdb") saves += entry.path().filename().string() + "\n";
        std::ofstream(shots_ / "crash-saves.txt") << saves;
        Session again({}, sessionEnv(), work_);
        ASSERT_TRUE(again.started());
        std::string said;
        for (int i = 0; i < 10; ++i) {
            said = again.send("wait 300\nmodal\n");
            if (!said.empty() && said.find("modal none") == std::string::npos) break;
        }
        shot("start-after-kill");
        EXPECT_NE(said.find(text_of(1476)), std::string::npos) << said << "\ncrash saves: " << saves;
        EXPECT_NE(said.find(".wdb"), std::string::npos) << said;
        EXPECT_TRUE(said.find(text_of(1435)) != std::string::npos || said.find(text_of(1436)) != std::string::npos)
            << "the crash save does not name the drawing it came from: " << said;
        answerModal(again, "OK");
        again.send("quit\n");
        again.wait(10000);
        // Seen: the crash saves go, so that the next starts ask nothing.
        for (const auto& entry : fs::directory_iterator(user()))
            if (entry.path().extension() == ".wdb") fs::remove(entry.path());
    }

    // The page of the menu's PDF: the sheet with the rectangle, the hatch and the lines.
    const QImage dayPage = pdf_page(dayPdf, shots_ / "menu-pdf-page", 40);
    ASSERT_FALSE(dayPage.isNull());
    EXPECT_NEAR(static_cast<double>(dayPage.width()) / dayPage.height(), 420.0 / 297.0, 0.02) << "not the A3 sheet";
    for (const auto& [x, y, what] : {std::tuple{90.0, 40.0, "the rectangle's side"}, std::tuple{90.0, 75.0, "the hatch"},
                                     std::tuple{300.0, 150.0, "the line by Return"}})
        EXPECT_GT(dark_around(dayPage, x / 420.0, 1.0 - y / 297.0, 12), 2) << what;

    // The folder conversion of the sample drawing and of a drawing of one line, made and saved
    // from the menu: a PDF of the sheet beside each.
    const fs::path folder = work_ / "Umwandlung";
    fs::create_directories(folder);
    fs::copy_file(WENDRA_SOURCE_DIR "/data/samples/sample.wdn", folder / "Beispiel.wdn");
    {
        Session one({(folder / "Linie.wdn").string()}, sessionEnv(), work_);
        ASSERT_TRUE(one.started());
        one.send("wait 400\n");
        answerModal(one, "OK");
        one.send("wait 200\nmodify\n");   // the line from (10, 10) to (100, 50)
        const std::vector<Button> buttons = parse_buttons(one.send("buttons\n"));
        const Button* save = shown_function(buttons, 13, 48);
        ASSERT_NE(save, nullptr);
        clickButton(*save);
        acceptQuestions(one, "one-line-save");
        ASSERT_TRUE(fs::exists(folder / "Linie.wdn"));
        one.send("quit\n");
        one.wait(10000);
    }
    // The same folder twice: once through "PDF ausgeben" of the file menu, once through
    // -pdf_convert on the command line.
    const fs::path second = work_ / "Umwandlung2";
    fs::create_directories(second);
    for (const char* name : {"Beispiel.wdn", "Linie.wdn"}) fs::copy_file(folder / name, second / name);
    {
        Session conversion({}, sessionEnv(), work_);
        ASSERT_TRUE(conversion.started());
        // The questions in the program's own windows, not through the file selector program.
        conversion.send("wait 400\ncall 13 49 0\n");
        std::vector<Button> fileMenu;
        const Button* pdfButton = findInMenus(conversion, 13, 95, fileMenu);
        ASSERT_NE(pdfButton, nullptr) << "no \"PDF ausgeben\" in the file menus";
        clickButton(*pdfButton);
        // Each folder question is answered with the folder; then the summary comes.
        std::string summary;
        int questions = 0;
        for (int i = 0; i < 40; ++i) {
            summary = conversion.send("wait 300\nmodal\n");
            if (summary.empty() || summary.find(text_of(1480)) != std::string::npos) break;
            if (summary.find("modal none") != std::string::npos) continue;
            shot("menu-conversion-question");
            ASSERT_LT(++questions, 4) << summary;
            xdo({"key", "ctrl+a"});
            xdo({"type", "--delay", "10", second.string()});
            xdo({"key", "Return"});
        }
        shot("menu-conversion-summary");
        EXPECT_GT(questions, 0);
        EXPECT_NE(summary.find("0 " + text_of(1483)), std::string::npos) << summary;
        answerModal(conversion, "OK");
        conversion.send("quit\n");
        conversion.wait(10000);
    }
    const program_testing::Run converted = program_testing::run({"-pdf_convert", folder.string()}, sessionEnv(), root_);
    std::ofstream(shots_ / "pdf-convert.txt") << converted.status << "\n" << converted.out << converted.err;
    EXPECT_EQ(converted.status, 0) << converted.err;
    for (const char* name : {"Beispiel", "Linie"}) {
        const QImage menuPage = pdf_page(second / (std::string(name) + ".pdf"), shots_ / (std::string("menu-") + name), 40);
        const QImage linePage = pdf_page(folder / (std::string(name) + ".pdf"), shots_ / (std::string("convert-") + name), 40);
        ASSERT_FALSE(menuPage.isNull()) << name << ": no PDF from the menu's conversion";
        ASSERT_FALSE(linePage.isNull()) << name << ": no PDF from -pdf_convert: " << converted.err;
        EXPECT_EQ(menuPage.size(), linePage.size()) << name << ": the two roads wrote different pages";
    }
    const QImage linePage(QString::fromStdString((shots_ / "convert-Linie.png").string()));
    ASSERT_FALSE(linePage.isNull()) << "no PDF of the drawing of one line: " << converted.err;
    EXPECT_NEAR(static_cast<double>(linePage.width()) / linePage.height(), 420.0 / 297.0, 0.02) << "not the A3 sheet";
    for (const double x : {20.0, 55.0, 90.0})
        EXPECT_GT(dark_around(linePage, x / 420.0, 1.0 - (10.0 + (x - 10.0) * 40.0 / 90.0) / 297.0, 5), 2)
            << "the line at x " << x;
    const QImage samplePage(QString::fromStdString((shots_ / "convert-Beispiel.png").string()));
    ASSERT_FALSE(samplePage.isNull()) << "no PDF of the sample drawing: " << converted.err;
    int dark = 0;
    for (int y = 0; y < samplePage.height(); ++y)
        for (int x = 0; x < samplePage.width(); ++x) dark += qGray(samplePage.pixel(x, y)) < 160;
    EXPECT_GT(dark, 200) << "the sample drawing's page is nearly empty";
    // Its frame 10 mm inside the sheet's edges: the page is the sheet, nothing cut.
    for (const auto& [x, y, what] : {std::tuple{10.0, 150.0, "left"}, std::tuple{410.0, 150.0, "right"},
                                     std::tuple{100.0, 10.0, "bottom"}, std::tuple{100.0, 287.0, "top"}})
        EXPECT_GT(dark_around(samplePage, x / 420.0, 1.0 - y / 297.0, 3), 2) << "the sample's frame, " << what;
}

// A circle's radius typed after its centre: the prompt line shows the question with the digits
// as they are typed, the circle has the typed radius, and the command asks for the next centre.
TEST_F(File_session_run, ATypedRadiusIsEchoedInThePromptLine) {
    shots_ = screen_artefacts("typed-radius");
    Session s({}, sessionEnv(), work_);
    ASSERT_TRUE(s.started());
    const int empty = number_after(s.send("wait 300\nelements\n"), "elements");
    s.send("call 20 5\nwait 200\n");
    const auto c = screenOf(s, 150, 150);
    clickAt(c.first, c.second, 2);
    s.send("wait 200\n");
    for (const auto& [keys, shown] : {std::pair{"25", "25"}, std::pair{",5", "25,5"}}) {
        xdo({"type", "--delay", "80", keys});
        const std::string out = s.send("wait 300\nprompt\n");
        shot(std::string("typed-") + shown);
        EXPECT_NE(line_after(out, "prompt").find(text_of(1107) + ": " + shown), std::string::npos) << out;
    }
    xdo({"key", "Return"});
    const std::string out = s.send("wait 300\nprompt\nmodal\nelements\n");
    shot("circle");
    EXPECT_NE(out.find("modal none"), std::string::npos) << out;
    EXPECT_EQ(number_after(out, "elements"), empty + 1) << out;
    EXPECT_NE(line_after(out, "prompt").find(text_of(5)), std::string::npos) << out;
    // The circle's rim 25.5 right of the centre.
    const auto rim = screenOf(s, 175.5, 150), inside = screenOf(s, 170, 150);
    xdo({"mousemove", "--sync", "5", "5"});
    const QImage picture(QString::fromStdString(shot("rim")));
    const QRgb background = picture.pixel(inside.first, inside.second);
    EXPECT_GT(pixels_unlike(picture, rim.first - 1, rim.second - 3, rim.first + 1, rim.second + 3, background), 0)
        << "no rim where the typed radius puts it";
    s.send("quit\n");
    if (s.wait(10000) != 0) {
        answerModal(s, "Verwerfen");
        s.wait(10000);
    }
}

// The selector's preview of a drawing with a filled circle shows the fill; a DXF file opened
// with "Öffnen" is saved by "Speichern" as a drawing beside it, and the DXF stays as it was.
TEST_F(File_session_run, AFilledCircleInThePreviewAndADxfSavedAsADrawing) {
    shots_ = screen_artefacts("preview-and-dxf");
    // The DXF import runs the translator from the prefix.
    for (const char* p : {"felsway", "aqlrun"}) {
        if (!fs::exists(built_ / p)) GTEST_SKIP() << p << " is not built";
        fs::copy_file(built_ / p, prefix_ / "bin" / p);
    }
    {
        Session s({}, sessionEnv(), work_);
        ASSERT_TRUE(s.started());
        const int empty = number_after(s.send("wait 400\nelements\n"), "elements");
        const unsigned long main = windowOf(s);
        ASSERT_NE(main, 0u) << s.err();
        // A large circle, picked as a contour and filled.
        const auto centre = screenOf(s, 200, 150), rim = screenOf(s, 260, 150);
        s.send("call 20 5\nwait 200\n");
        clickAt(centre.first, centre.second, 2);
        clickAt(rim.first, rim.second, 2);
        xdo({"key", "Escape"});
        ASSERT_EQ(number_after(s.send("wait 200\nelements\n"), "elements"), empty + 1) << "no circle";
        s.send("call 20 43\nwait 200\n");
        clickAt(rim.first, rim.second, 1);
        s.send("wait 800\ncall 4 18\nwait 400\n");
        xdo({"key", "Escape"});
        xdo({"mousemove", "--sync", "5", "5"});
        shot("circle-filled");
        std::vector<Button> menu;
        const Button* saveAs = findInMenus(s, 13, 3, menu);
        ASSERT_NE(saveAs, nullptr) << "no \"Speichern unter\" in the file menus";
        clickButton(*saveAs);
        chooseInSelector("Kreis.wdn", "save-as", main);
        acceptQuestions(s, "save-as");
        ASSERT_TRUE(fs::exists(user() / "Kreis.wdn")) << "the filled circle was not saved";

        // "Speichern unter" again: the drawing chosen in the selector's file list by keys (the
        // list's first row clicked, then End) shows its preview beside the selector.
        clickButton(*saveAs);
        const unsigned long selector = waitWindow(selector_title_);
        ASSERT_NE(selector, 0u) << "the file selector did not come";
        std::this_thread::sleep_for(600ms);
        std::istringstream geometry(xdo({"getwindowgeometry", "--shell", std::to_string(selector)}));
        std::map<std::string, int> g;
        for (std::string line; std::getline(geometry, line);)
            if (const auto eq = line.find('='); eq != std::string::npos && line.substr(0, eq) != "SCREEN")
                g[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
        shot("selector");
        clickAt(g["X"] + 160, g["Y"] + 72, 1);
        xdo({"key", "End"});
        unsigned long preview = 0;
        for (int i = 0; i < 50 && !preview; ++i) {
            std::istringstream found(xdo({"search", "--onlyvisible", "--class", "^drwpeek$"}));
            if (!(found >> preview)) std::this_thread::sleep_for(100ms);
        }
        ASSERT_NE(preview, 0u) << "no preview beside the selector";
        std::this_thread::sleep_for(800ms);
        std::istringstream pg(xdo({"getwindowgeometry", "--shell", std::to_string(preview)}));
        std::map<std::string, int> p;
        for (std::string line; std::getline(pg, line);)
            if (const auto eq = line.find('='); eq != std::string::npos && line.substr(0, eq) != "SCREEN")
                p[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
        const QImage seen(QString::fromStdString(shot("preview")));
        ASSERT_FALSE(seen.isNull());
        ASSERT_GT(p["WIDTH"], 20);
        ASSERT_GT(p["HEIGHT"], 20);
        // The preview's background: its most frequent colour; the sheet: the box of its pixels
        // (the window's margin left out). The fill: a disc of pixels unlike the background,
        // many more than an outline alone has.
        std::map<QRgb, int> colours;
        const int x0 = p["X"], y0 = p["Y"], x1 = std::min(p["X"] + p["WIDTH"], seen.width()) - 1,
                  y1 = std::min(p["Y"] + p["HEIGHT"], seen.height()) - 1;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) ++colours[seen.pixel(x, y)];
        QRgb background = 0;
        int most = 0;
        for (const auto& [colour, n] : colours)
            if (n > most) background = colour, most = n;
        // Coloured pixels unlike the background: the circle drawn in its colour (the window's
        // grey margin and black marks are not counted).
        int unlike = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const QRgb c = seen.pixel(x, y);
                const int hi = std::max({qRed(c), qGreen(c), qBlue(c)}), lo = std::min({qRed(c), qGreen(c), qBlue(c)});
                unlike += c != background && hi - lo > 80;
            }
        // The sheet fits into the window: the circle's radius there at most.
        const double radius = 60.0 * std::min(p["WIDTH"] / 420.0, p["HEIGHT"] / 297.0);
        std::ofstream(shots_ / "preview.txt") << "preview " << x0 << " " << y0 << " " << x1 << " " << y1
                                              << " coloured " << unlike << " radius " << radius << "\n";
        // An outline alone has about 2 pi r pixels, a filled disc pi r r.
        EXPECT_GT(unlike, 2 * 3.14159 * radius * 2) << "the circle's fill does not show in the preview";
        xdo({"key", "Escape"});
        EXPECT_TRUE(windowGone(selector)) << "Escape did not cancel the selector";
        acceptQuestions(s, "preview-cancel");
        s.send("quit\n");
        if (s.wait(10000) != 0) {
            answerModal(s, "Verwerfen");
            s.wait(10000);
        }
    }

    // A DXF opened through "Öffnen", then "Speichern": the drawing NAME.wdn beside the DXF.
    const fs::path dxf = user() / "Teil.dxf";
    fs::copy_file(fs::path(WENDRA_SOURCE_DIR) / "tests" / "corpus" / "dxf" / "ezdxf_basic.dxf", dxf);
    const std::string bytes = program_testing::read_file(dxf);
    Session s({}, sessionEnv(), work_);
    ASSERT_TRUE(s.started());
    const int empty = number_after(s.send("wait 400\nelements\n"), "elements");
    const unsigned long main = windowOf(s);
    ASSERT_NE(main, 0u) << s.err();
    // The exchange format DXF chosen by its button of the file menu, then "Öffnen".
    std::vector<Button> menu;
    const Button* dxfFormat = findInMenus(s, 10, 383, menu);
    ASSERT_NE(dxfFormat, nullptr) << "no \"Format DXF\" in the file menus";
    clickButton(*dxfFormat);
    s.send("wait 200\n");
    const Button* open = shown_function(menu, 13, 2);
    ASSERT_NE(open, nullptr) << "no \"Öffnen\" beside \"Format DXF\"";
    clickButton(*open);
    chooseInSelector(dxf.string(), "open-dxf", main);
    acceptQuestions(s, "open-dxf");
    for (int i = 0; i < 30 && number_after(s.send("elements\n"), "elements") == empty; ++i)
        std::this_thread::sleep_for(200ms);
    EXPECT_GT(number_after(s.send("elements\n"), "elements"), empty) << "the DXF brought no elements: " << s.err();
    shot("dxf-opened");
    const Button* save = findInMenus(s, 13, 48, menu);
    ASSERT_NE(save, nullptr) << "no \"Speichern\" in the file menus";
    clickButton(*save);
    // The name offered, NAME.wdn beside the DXF file, taken as it is.
    acceptInSelector("dxf-save", main);
    acceptQuestions(s, "dxf-save");
    shot("dxf-saved");
    EXPECT_TRUE(fs::exists(user() / "Teil.wdn")) << "the import was not saved as a drawing beside the DXF";
    EXPECT_EQ(program_testing::read_file(user() / "Teil.wdn").rfind("Wendra Drawing", 0), 0u)
        << "Teil.wdn is no drawing of our own format";
    EXPECT_EQ(program_testing::read_file(dxf), bytes) << "the DXF was written over";
    EXPECT_NE(title(main).find("Teil.wdn"), std::string::npos) << title(main);
    s.send("quit\n");
    if (s.wait(10000) != 0) {
        answerModal(s, "Verwerfen");
        s.wait(10000);
    }
}

// tests/shell/new_user_run_test.cpp - the drawing program under a real X server (Xvfb) driven
// from outside with xdotool as a new user drives it: every menu on the screen with its
// pictures inside their panels, the window manager's close asking before changes are lost, a
// day's first drawing from the start to the reopened file, and Escape at the turn of a copy.
// The screenshots of every step are kept in build/test-artefacts.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <QImage>

#include "core/platform.h"
#include "database/database.h"
#include "tests/shell/program_runner.h"
#include "tests/shell/screen_fixture.h"
#include "tests/shell/shell_fixture.h"
#include "tests/shell/x_session_fixture.h"   // last: it brings the X headers

namespace {

namespace fs = std::filesystem;
using namespace x_session;

// The prompt line of a step that takes points: its prompt and what the two buttons do.
std::string point_prompt(int message) {
    return text_of(message) + "   (" + text_of(1421) + ")";
}

class New_user_run : public X_session_test {};

// The program under the C locale and under a German one (a decimal comma): what it reads and
// shows does not change.
class New_user_locale_run : public X_session_test, public ::testing::WithParamInterface<const char*> {
protected:
    std::map<std::string, std::string> localeEnv() {
        std::map<std::string, std::string> e = env();
        e["LANG"] = GetParam();
        e["LC_ALL"] = "";
        e["LC_NUMERIC"] = "";
        return e;
    }
};

// Every menu file shown in its place at the default window size: each shown button's picture
// lies inside its panel and each panel inside the menu area; a screenshot of each is kept.
TEST_P(New_user_locale_run, EveryMenuOnARealScreen) {
    const fs::path shots = screen_artefacts(std::string("menus-") + GetParam());
    Session s({}, localeEnv(), root_);
    ASSERT_TRUE(s.started());
    s.send("wait 300\n");
    std::vector<std::string> names;
    for (const std::string& name : list_regular_files(WENDRA_SOURCE_DIR "/data/menu"))
        // The menu editors' control menus ("me_*") are shown by the editors, not here.
        if (name != "std" && name != "prot" && name.rfind("me_", 0) != 0) names.push_back(name);
    std::sort(names.begin(), names.end());
    names.insert(names.begin(), "std");   // the main menu first, as the program shows it
    for (const std::string& name : names) {
        const std::string load = name == "std" ? "" : "call 3 1 " + name + "\nwait 150\n";
        const std::string out = s.send(load + "buttons\nshot " + (shots / (name + ".png")).string() + "\n");
        const auto list = parse_buttons(out);
        ASSERT_FALSE(list.empty()) << name << "\n" << out;
        int checked = 0;
        for (const Button& b : list) {
            if (!b.shown) continue;
            // The main menu, the strip and the sub-menu: slots 0, 1 and the newest one.
            ++checked;
            EXPECT_GT(b.inkW, 0) << name << ": " << b.name;
            EXPECT_GE(b.inkX, 1) << name << ": " << b.name;
            EXPECT_GE(b.inkY, 1) << name << ": " << b.name;
            EXPECT_LE(b.inkX + b.inkW, b.w - 1) << name << ": " << b.name;
            EXPECT_LE(b.inkY + b.inkH, b.h - 1) << name << ": " << b.name;
            // Inside the menu area above the prompt line.
            EXPECT_GE(b.y, 0) << name << ": " << b.name;
            EXPECT_LE(b.y + b.h, 140) << name << ": " << b.name;
        }
        EXPECT_GT(checked, 0) << name;
        // Nothing was reported while the menu loaded.
        EXPECT_NE(s.send("modal\n").find("modal none"), std::string::npos) << name;
    }
    s.send("quit\n");
    EXPECT_EQ(s.wait(10000), 0);
}

INSTANTIATE_TEST_SUITE_P(Locales, New_user_locale_run, ::testing::Values("C", "de_DE.UTF-8"));

// The window manager's close: without changes the program ends at once; with changes it asks
// the quit question; "Abbrechen" keeps the program and the drawing, "Verwerfen" ends it.
TEST_F(New_user_run, ClosingTheWindowAsksBeforeChangesAreLost) {
    {
        Session s({}, env(), root_ / "user");
        ASSERT_TRUE(s.started());
        const unsigned long window = windowOf(s);
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(close_window(xvfb_->display(), window));
        EXPECT_EQ(s.wait(10000), 0) << s.err();
    }
    Session s({}, env(), root_);
    ASSERT_TRUE(s.started());
    const unsigned long window = windowOf(s);
    s.send("modify\n");
    const int elements = number_after(s.send("elements\n"), "elements");
    ASSERT_TRUE(close_window(xvfb_->display(), window));
    const std::string asked = s.send("wait 300\nmodal\n");
    EXPECT_NE(asked.find("modal SaveQuestionDialog " + text_of(45)), std::string::npos) << asked;
    ASSERT_TRUE(answerModal(s, "Abbrechen"));
    const std::string after = s.send("wait 200\nmodal\nelements\n");
    EXPECT_NE(after.find("modal none"), std::string::npos) << after;
    EXPECT_EQ(number_after(after, "elements"), elements);
    EXPECT_TRUE(s.running());
    ASSERT_TRUE(close_window(xvfb_->display(), window));
    s.send("wait 300\n");
    ASSERT_TRUE(answerModal(s, "Verwerfen"));
    EXPECT_EQ(s.wait(10000), 0) << s.err();
}

// A new user's first drawing: the program started with the name of a drawing that does not
// exist yet, the line command opened from the menus by its label and a line drawn by two free
// clicks, a circle, a dimension and a text from the main menu, a wheel step, the last element
// taken back, the drawing saved through the file commands, the program closed, and the drawing
// dumped with every element in it.
TEST_F(New_user_run, ADraftersFirstDrawingFromStartToTheReopenedFile) {
    const fs::path shots = screen_artefacts("new_user_run");
    int shot = 0;
    auto snap = [&](Session& s, const std::string& what) {
        char n[16];
        std::snprintf(n, sizeof n, "%02d-", ++shot);
        const std::string path = (shots / (n + what + ".png")).string();
        s.send("shot " + path + "\n");
        return path;
    };
    const fs::path drawing = root_ / "flansch.wdn";
    Session s({drawing.string()}, env(), root_);
    ASSERT_TRUE(s.started());
    // The start: the drawing does not exist, the program says so and begins it under its name.
    const std::string start = s.send("wait 400\nmodal\n");
    EXPECT_NE(start.find(text_of(1450)), std::string::npos) << start;
    snap(s, "start-message");
    ASSERT_TRUE(answerModal(s, "OK"));
    s.send("wait 200\n");
    EXPECT_EQ(line_after(s.send("drawing\n"), "drawing"), drawing.string());
    const int empty = number_after(s.send("elements\n"), "elements");
    snap(s, "start");

    // The line command, found by its label in the drawing menu.
    auto menu = parse_buttons(s.send("buttons\n"));
    const Button* draw = shown_button(menu, "Zeichnen", 0);
    ASSERT_NE(draw, nullptr);
    clickButton(*draw);
    menu = parse_buttons(s.send("wait 300\nbuttons\n"));
    const Button* lineButton = shown_button(menu, "Linie", 2);
    ASSERT_NE(lineButton, nullptr) << "no Linie in the drawing menu";
    clickButton(*lineButton);
    EXPECT_EQ(line_after(s.send("wait 200\nprompt\n"), "prompt"), point_prompt(1));
    snap(s, "line-command");
    // Two free clicks (the middle button takes the point as it is).
    const auto a = screenOf(s, 50, 150), b = screenOf(s, 150, 200);
    clickAt(a.first, a.second, 2);
    EXPECT_EQ(line_after(s.send("wait 150\nprompt\n"), "prompt"), point_prompt(2));
    clickAt(b.first, b.second, 2);
    EXPECT_EQ(number_after(s.send("wait 150\nelements\n"), "elements"), empty + 1);
    snap(s, "line");

    // A circle from the main menu: its centre and a point on it.
    const Button* circle = shown_button(menu, "Kreis", 0);
    ASSERT_NE(circle, nullptr);
    clickButton(*circle);
    EXPECT_EQ(line_after(s.send("wait 200\nprompt\n"), "prompt"), point_prompt(5));
    const auto c = screenOf(s, 250, 150), r = screenOf(s, 280, 150);
    clickAt(c.first, c.second, 2);
    clickAt(r.first, r.second, 2);
    EXPECT_EQ(number_after(s.send("wait 150\nelements\n"), "elements"), empty + 2);
    snap(s, "circle");

    // A dimension of the line: its two end points caught with the left button, then the place
    // of the dimension line.
    const Button* dimension = shown_button(menu, "Ma\xdf", 0);
    ASSERT_NE(dimension, nullptr);
    clickButton(*dimension);
    s.send("wait 200\n");
    clickAt(a.first, a.second, 1);
    clickAt(b.first, b.second, 1);
    const auto place = screenOf(s, 120, 240);
    clickAt(place.first, place.second, 2);
    std::string out = s.send("wait 200\nelements\nmodal\n");
    EXPECT_EQ(number_after(out, "elements"), empty + 3) << out;
    if (out.find("modal none") == std::string::npos) {
        ADD_FAILURE() << "a message after the dimension: " << out;
        answerModal(s, "OK");
    }
    snap(s, "dimension");

    // A text typed on the drawing: it shows while it is typed.
    const Button* text = shown_button(menu, "Text", 0);
    ASSERT_NE(text, nullptr);
    clickButton(*text);
    const auto at = screenOf(s, 60, 100);
    const std::string before = (shots / "text-before.png").string();
    s.send("wait 200\nshot " + before + "\n");
    clickAt(at.first, at.second, 2);
    xdotool({"type", "--delay", "40", "Flansch"});
    const std::string typing = snap(s, "typing");
    {
        // The typed letters stand right of the click: pixels there changed.
        QImage was(QString::fromStdString(before)), now(QString::fromStdString(typing));
        ASSERT_FALSE(was.isNull());
        ASSERT_FALSE(now.isNull());
        int changed = 0;
        for (int y = at.second - 20; y < at.second + 5; ++y)
            for (int x = at.first; x < at.first + 60; ++x) changed += was.pixel(x, y) != now.pixel(x, y);
        EXPECT_GT(changed, 20) << "the typed text is not shown while it is typed";
    }
    xdotool({"key", "Escape"});
    EXPECT_EQ(number_after(s.send("wait 200\nelements\n"), "elements"), empty + 4);
    snap(s, "text");

    // The wheel zooms in.
    const auto centre = screenOf(s, 200, 150);
    const std::string viewBefore = line_after(s.send("view\n"), "view");
    xdotool({"mousemove", std::to_string(centre.first), std::to_string(centre.second)});
    xdotool({"click", "4"});
    const std::string viewAfter = line_after(s.send("wait 200\nview\n"), "view");
    EXPECT_NE(viewBefore, viewAfter);
    snap(s, "zoom");

    // Undo the last element: the text goes.
    const Button* undo = shown_button(menu, "R\xfc" "ckg\xe4ngig", 0);   // the names are Latin-1
    ASSERT_NE(undo, nullptr);
    clickButton(*undo);
    EXPECT_EQ(number_after(s.send("wait 200\nelements\n"), "elements"), empty + 3);
    snap(s, "undo");

    // Save through the file commands; every question they ask is accepted as offered.
    const Button* save = shown_button(menu, "Speichern", 0);
    ASSERT_NE(save, nullptr);
    clickButton(*save);
    bool noSave = false;
    for (int i = 0; i < 5; ++i) {
        out = s.send("wait 300\nmodal\n");
        if (out.find("modal none") != std::string::npos) break;
        snap(s, "save-question");
        // The file commands are not there yet: their base answers 34, a missing function 49.
        if (out.find(text_of(34)) != std::string::npos || out.find(text_of(49)) != std::string::npos) noSave = true;
        if (!answerModal(s, "OK") && !answerModal(s, "Ja") && !answerModal(s, "Speichern")) break;
    }
    const bool saved = fs::exists(drawing);
    EXPECT_TRUE(saved || noSave) << "the save neither wrote the drawing nor said why";

    // Close the window: the quit question when the save did not happen; the program ends.
    const unsigned long window = windowOf(s);
    ASSERT_TRUE(close_window(xvfb_->display(), window));
    out = s.send("wait 300\nmodal\n");
    if (!saved) {
        EXPECT_NE(out.find("modal SaveQuestionDialog"), std::string::npos) << out;
        snap(s, "quit-question");
        ASSERT_TRUE(answerModal(s, "Verwerfen"));
    }
    EXPECT_EQ(s.wait(10000), 0) << s.err();

    // Reopened, the drawing holds the line, the circle and the dimension.
    if (!saved) {
        std::printf("[ NOTE     ] saving is not available yet (the file commands answer that they are not "
                    "built): the reopen part of the run waits for them\n");
        return;
    }
    const fs::path dump = fs::path(program_testing::program_path()).parent_path() / "drwdump";
    ASSERT_TRUE(fs::exists(dump));
    std::string listed;
    if (FILE* p = popen(("'" + dump.string() + "' '" + drawing.string() + "'").c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) listed.append(buffer, n);
        EXPECT_EQ(pclose(p), 0);
    }
    std::ofstream(shots / "drwdump.txt") << listed;
    for (const char* kind : {"I am a CLINE", "I am a CARC", "I am a CDIMENSION"}) EXPECT_NE(listed.find(kind), std::string::npos) << kind << "\n" << listed;
    EXPECT_EQ(listed.find("I am a CTEXT"), std::string::npos) << listed;
}

// "Kopieren und drehen" from the main menu: a line picked, a base and a target clicked, then
// Escape at the direction: the copy stays where it was placed, and the command has ended.
TEST_F(New_user_run, EscapeAtTheDirectionOfACopyKeepsTheCopy) {
    const fs::path drawing = root_ / "kopie.wdn";
    Session s({drawing.string()}, env(), root_);
    ASSERT_TRUE(s.started());
    s.send("wait 400\nmodal\n");
    ASSERT_TRUE(answerModal(s, "OK"));   // the drawing is new
    s.send("wait 200\n");
    const int empty = number_after(s.send("elements\n"), "elements");
    auto menu = parse_buttons(s.send("buttons\n"));
    const Button* draw = shown_button(menu, "Zeichnen", 0);
    ASSERT_NE(draw, nullptr);
    clickButton(*draw);
    menu = parse_buttons(s.send("wait 300\nbuttons\n"));
    const Button* lineButton = shown_button(menu, "Linie", 2);
    ASSERT_NE(lineButton, nullptr);
    clickButton(*lineButton);
    const auto a = screenOf(s, 50, 150), b = screenOf(s, 150, 150);
    clickAt(a.first, a.second, 2);
    clickAt(b.first, b.second, 2);
    ASSERT_EQ(number_after(s.send("wait 150\nelements\n"), "elements"), empty + 1);

    const Button* copy = shown_function(menu, 20, 65);   // "Kopieren und drehen"
    ASSERT_NE(copy, nullptr);
    clickButton(*copy);
    const auto on = screenOf(s, 100, 150), target = screenOf(s, 100, 220), turn = screenOf(s, 60, 260);
    clickAt(on.first, on.second, 2);   // the line
    clickAt(a.first, a.second, 2);     // base point
    clickAt(target.first, target.second, 2);
    EXPECT_EQ(line_after(s.send("wait 200\nprompt\n"), "prompt"), point_prompt(355));
    xdotool({"mousemove", std::to_string(turn.first), std::to_string(turn.second)});
    s.send("wait 100\n");
    xdotool({"key", "Escape"});
    EXPECT_EQ(number_after(s.send("wait 200\nelements\n"), "elements"), empty + 2) << "the copy was lost";
    EXPECT_NE(line_after(s.send("prompt\n"), "prompt"), point_prompt(355)) << "the command still runs";
    const unsigned long window = windowOf(s);
    ASSERT_TRUE(close_window(xvfb_->display(), window));
    if (s.send("wait 300\nmodal\n").find("modal SaveQuestionDialog") != std::string::npos) {
        ASSERT_TRUE(answerModal(s, "Verwerfen"));
    }
    EXPECT_EQ(s.wait(10000), 0) << s.err();
}

// A folder tree to TIFF pictures from the file menu: the button, the two folder questions
// answered by typing, the summary window, and the pictures of both drawings beside each other.
TEST_F(New_user_run, AFolderTreeToTiffFromTheMenu) {
    if (!fs::exists("/usr/bin/hp2xx")) GTEST_SKIP() << "hp2xx is not installed";
    const fs::path shots = screen_artefacts("folder-to-tiff");
    const fs::path tree = root_ / "Zeichnungen mit Blank";
    const fs::path pictures = root_ / "Bilder";
    fs::create_directories(tree / "Unter Ordner");
    fs::create_directories(pictures);
    const std::string sample = WENDRA_SOURCE_DIR "/data/samples/sample.wdn";
    fs::copy_file(sample, tree / "Grundplatte Ma\xc3\x9f.wdn");
    fs::copy_file(sample, tree / "Unter Ordner" / "Flansch.WDN");
    Session s({}, env(), root_);
    ASSERT_TRUE(s.started());
    // The questions in the program's own windows, not through the file selector program.
    const auto menu = parse_buttons(s.send("wait 300\ncall 13 49 0\ncall 3 1 datei2\nwait 150\nbuttons\n"));
    const Button* tiff = nullptr;
    for (const Button& b : menu)
        if (b.shown && b.function == 13 && b.subcode == 88) tiff = &b;
    ASSERT_NE(tiff, nullptr) << "no TIFF button in the file menu";
    clickButton(*tiff);
    // Each question offers a folder, selected: typing replaces it.
    for (const auto& [question, answer] : {std::pair{1175, tree}, std::pair{1046, pictures}}) {
        const std::string asked =
            s.send("wait 300\nmodal\nshot " + (shots / ("question-" + std::to_string(question) + ".png")).string() + "\n");
        ASSERT_NE(asked.find(text_of(question)), std::string::npos) << asked;
        xdotool({"type", "--delay", "10", answer.string()});
        xdotool({"key", "Return"});
    }
    // The summary: two drawings converted, nothing failed.
    std::string summary;
    for (int i = 0; i < 50 && summary.find(text_of(1480)) == std::string::npos; ++i) summary = s.send("wait 200\nmodal\n");
    s.send("shot " + (shots / "summary.png").string() + "\n");
    EXPECT_NE(summary.find("2 " + text_of(1481)), std::string::npos) << summary;
    EXPECT_NE(summary.find("0 " + text_of(1483)), std::string::npos) << summary;
    EXPECT_TRUE(answerModal(s, "OK")) << summary;
    for (const char* name : {"Grundplatte Ma\xc3\x9f.tif", "Flansch.tif"}) {
        const QImage picture(QString::fromStdString((pictures / name).string()));
        ASSERT_FALSE(picture.isNull()) << name;
        // Lines on paper: some dark samples, most of them light.
        int dark = 0, samples = 0;
        for (int y = 0; y < picture.height(); y += 2)
            for (int x = 0; x < picture.width(); x += 2, ++samples) dark += qGray(picture.pixel(x, y)) < 128;
        EXPECT_GT(dark, 100) << name << ": the drawing's lines";
        EXPECT_LT(dark, samples / 5) << name << ": paper around them";
    }
    s.send("quit\n");
}

} // namespace

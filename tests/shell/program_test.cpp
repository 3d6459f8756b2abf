// tests/shell/program_test.cpp - the wendra program as a whole: conversion runs and their exit
// statuses, and, under a real X server (Xvfb), the sample drawing on the screen, a wheel step
// and a shortcut, checked on screenshots the program takes of itself.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <QColor>
#include <QImage>

#include "core/message.h"
#include "database/database.h"
#include "filecmds/folder_runs.h"
#include "tests/shell/program_runner.h"
#include "tests/shell/shell_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string sample_path() {
    const char* data = std::getenv("WENDRA_TEST_DATA");
    return std::string(data ? data : WENDRA_SOURCE_DIR "/data") + "/samples/sample.wdn";
}

// A catalogue text as the program writes it on a terminal.
std::string terminal_text(int message) {
    return latin1_to_utf8(C_message(message).text());
}

class Program_test : public Shell_test {
protected:
    void SetUp() override {
        Shell_test::SetUp();
        if (!fs::exists(program_testing::program_path())) GTEST_SKIP() << "the program is not built";
    }
    std::map<std::string, std::string> env(const char* platform = "offscreen") {
        return {{"QT_QPA_PLATFORM", platform},
                {"WDN_USERDIR", user().string()},
                {"WENDRA_TEMP", (root_ / "temp").string()}};
    }
    /// The program on the X server of `display`, driven by the self-test script "script.txt" of
    /// the user directory.
    program_testing::Run run_on_screen(const std::string& display, const std::vector<std::string>& args) {
        auto e = env("xcb");
        e["DISPLAY"] = display;
        e["WENDRA_SELFTEST"] = (user() / "script.txt").string();
        return program_testing::run(args, e, root_);
    }
};

TEST_F(Program_test, AConversionWithoutItsFileFailsWithoutAWindow) {
    for (const char* option : {"-pdf_convert", "-tiff_convert"}) {
        const auto r = program_testing::run({option, (root_ / "missing.wdn").string()}, env(), root_);
        EXPECT_EQ(r.status, 1) << option;
        EXPECT_NE(r.err.find(terminal_text(238)), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("missing.wdn"), std::string::npos) << r.err;
    }
}

std::string Program_runner_log(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every drawing of the tree becomes a picture beside it; the summary goes to standard output,
// and a run in which anything failed ends with status 1 and names it.
TEST_F(Program_test, ConversionsOfAFolderTree) {
    if (!fs::exists("/usr/bin/hp2xx") || !fs::exists("/usr/bin/ps2pdf")) GTEST_SKIP() << "hp2xx or ps2pdf missing";
    const fs::path tree = root_ / "Zeichnungen mit Blank";
    fs::create_directories(tree / "Unter Ordner");
    fs::copy_file(sample_path(), tree / "Grundplatte Ma\xc3\x9f.wdn");
    fs::copy_file(sample_path(), tree / "Unter Ordner" / "Flansch.WDN");
    std::ofstream(tree / "notes.txt") << "keine Zeichnung\n";
    // The second run skips the first run's pictures too. A batch run needs no display: none
    // is set and no platform chosen (as under cron or env -i).
    auto noDisplay = env();
    noDisplay["QT_QPA_PLATFORM"] = "";
    noDisplay["DISPLAY"] = "";
    noDisplay["WAYLAND_DISPLAY"] = "";
    noDisplay["XDG_RUNTIME_DIR"] = "";
    // Qt then takes a runtime folder of its own in the temporary folder: the test's.
    fs::create_directories(root_ / "tmp");
    noDisplay["TMPDIR"] = (root_ / "tmp").string();
    for (const auto& [option, skipped] : {std::pair{"-pdf_convert", "1 "}, std::pair{"-tiff_convert", "3 "}}) {
        const int skippedText = skipped[0] == '1' ? 1314 : 1482;   // "1 Datei übersprungen"
        const auto r = program_testing::run({option, tree.string()}, noDisplay, root_);
        EXPECT_EQ(r.status, 0) << option << r.err << "\n" << Program_runner_log(root_ / "temp" / "tifflog.txt");
        EXPECT_NE(r.out.find("2 " + terminal_text(1481)), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(skipped + terminal_text(skippedText)), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(" \xc3\xbc" "bersprungen"), std::string::npos) << "UTF-8 on the terminal: " << r.out;
        EXPECT_EQ(r.out.find("VM Used"), std::string::npos) << "the converters' own output: " << r.out;
        EXPECT_EQ(r.err.find("VM Used"), std::string::npos) << "the converters' own output: " << r.err;
        EXPECT_EQ(r.err.find("hp2xx"), std::string::npos) << "the converters' own output: " << r.err;
        EXPECT_EQ(r.err.find("XDG_RUNTIME_DIR"), std::string::npos) << "Qt's note on the runtime folder: " << r.err;
    }
    for (const char* name : {"Grundplatte Ma\xc3\x9f.pdf", "Unter Ordner/Flansch.pdf", "Grundplatte Ma\xc3\x9f.tif",
                             "Unter Ordner/Flansch.tif"})
        EXPECT_TRUE(fs::is_regular_file(tree / name)) << name;
    EXPECT_FALSE(fs::exists(tree / "Flansch.pdf"));
    EXPECT_FALSE(QImage(QString::fromStdString((tree / "Unter Ordner" / "Flansch.tif").string())).isNull());
    // A second drawing of the same name in the subfolder gets its own picture beside it; one
    // whose end is cut off is converted as far as the program reads it, its damage named.
    fs::copy_file(sample_path(), tree / "Unter Ordner" / "Grundplatte Ma\xc3\x9f.wdn");
    fs::copy_file(sample_path(), tree / "kaputt.wdn");
    fs::resize_file(tree / "kaputt.wdn", fs::file_size(tree / "kaputt.wdn") - 40);
    const auto r = program_testing::run({"-pdf_convert", tree.string()}, env(), root_);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("kaputt.wdn: " + terminal_text(994)), std::string::npos) << r.out;
    EXPECT_TRUE(fs::is_regular_file(tree / "kaputt.pdf"));
    EXPECT_EQ(r.out.find(terminal_text(1484)), std::string::npos) << r.out;
    EXPECT_TRUE(fs::is_regular_file(tree / "Unter Ordner" / "Grundplatte Ma\xc3\x9f.pdf"));
    // A file instead of a folder converts nothing and fails.
    const auto f = program_testing::run({"-tiff_convert", sample_path()}, env(), root_);
    EXPECT_EQ(f.status, 1);
    EXPECT_NE(f.err.find(terminal_text(238)), std::string::npos) << f.err;
}

// Entries of the tree that are no files at all are skipped, counted and named; none of them
// is waited for or read.
TEST_F(Program_test, EntriesThatAreNoFilesAreSkippedCountedAndNamed) {
    // A FIFO, a link to /dev/zero and a link loop named *.wdn were counted nowhere: "1
    // umgewandelt, 0 übersprungen, 0 fehlgeschlagen" for five entries.
    if (!fs::exists("/usr/bin/hp2xx") || !fs::exists("/usr/bin/ps2pdf")) GTEST_SKIP() << "hp2xx or ps2pdf missing";
    const fs::path tree = root_ / "Baum";
    fs::create_directories(tree / "unten");
    fs::copy_file(sample_path(), tree / "gut.wdn");
    ASSERT_EQ(mkfifo((tree / "fifo.wdn").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", tree / "null.wdn");
    fs::create_symlink("kreis.wdn", tree / "kreis.wdn");
    fs::create_symlink("nirgends", tree / "unten" / "weg.wdn");
    fs::create_directory_symlink(tree / "unten", tree / "ordner.wdn");   // a folder: neither counted nor followed
    const std::vector<std::string> others = {"fifo.wdn", "null.wdn", "kreis.wdn", "unten/weg.wdn"};
    for (const char* option : {"-pdf_convert", "-tiff_convert"}) {
        SCOPED_TRACE(option);
        const auto r = program_testing::run({option, tree.string()}, env(), root_);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("1 " + terminal_text(1313)), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(std::to_string(others.size()) + " " + terminal_text(1482)), std::string::npos) << r.out;
        for (const std::string& name : others) {
            EXPECT_NE(r.out.find((tree / name).string() + ": " + terminal_text(folder_not_a_file_message)), std::string::npos)
                << name << "\n" << r.out;
        }
        const fs::path picture = tree / (std::string(option) == "-pdf_convert" ? "gut.pdf" : "gut.tif");
        EXPECT_TRUE(fs::is_regular_file(picture));
        fs::remove(picture);
    }
}

// A drawing that cannot be read is a failure of the run (status 1, named on standard error),
// never a file of another kind.
TEST_F(Program_test, AnUnreadableDrawingFailsTheConversion) {
    if (!fs::exists("/usr/bin/hp2xx") || !fs::exists("/usr/bin/ps2pdf")) GTEST_SKIP() << "hp2xx or ps2pdf missing";
    const fs::path tree = root_ / "Baum";
    fs::create_directories(tree);
    fs::copy_file(sample_path(), tree / "gut.wdn");
    std::ofstream(tree / "zerstoert.wdn") << "\x01\x02 kein Kopf einer Zeichnung\n";
    for (const char* option : {"-pdf_convert", "-tiff_convert"}) {
        const auto r = program_testing::run({option, tree.string()}, env(), root_);
        EXPECT_EQ(r.status, 1) << option << r.out;
        EXPECT_NE(r.err.find((tree / "zerstoert.wdn").string() + ": " + terminal_text(93)), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("1 " + terminal_text(1315)), std::string::npos) << r.err;
    }
}

// A drawing named at start that cannot be opened: its message under the name, and the
// program runs on with an empty drawing of that name (a later save writes there).
TEST_F(Program_test, ADrawingThatCannotBeOpenedGivesItsMessage) {
    fs::create_directories(root_ / "folder.wdn");
    std::ofstream(root_ / "notes.wdn") << "Einkaufszettel\n";
    std::ofstream(root_ / "locked.wdn") << "Wendra Drawing 600\n";
    fs::permissions(root_ / "locked.wdn", fs::perms::none);
    const bool root = geteuid() == 0;   // root reads every file
    struct Case {
        const char* file;
        int message;
    } const cases[] = {
        {"missing.wdn", 1450},
        {"folder.wdn", 1451},
        {"notes.wdn", 93},
        {"locked.wdn", 1452},
    };
    for (const Case& c : cases) {
        if (root && c.message == 1452) continue;
        const std::string path = (root_ / c.file).string();
        writeUserFile("script.txt", "wait 200\nmodal\nanswer OK\nwait 100\nmodal\ndrawing\nelements\nquit\n");
        auto e = env();
        e["WENDRA_SELFTEST"] = (user() / "script.txt").string();
        const auto r = program_testing::run({path}, e, root_);
        ASSERT_EQ(r.status, 0) << c.file << r.err;
        const std::string expected = "modal ShortMessageBox " + path + ":|" + C_message(c.message).text() + "\n";
        EXPECT_NE(r.out.find(expected), std::string::npos) << c.file << "\n" << r.out;
        EXPECT_NE(r.out.find("answered OK\nmodal none\ndrawing " + path + "\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("elements " + std::to_string(C_database().elementCount()) + "\n"), std::string::npos)
            << r.out;
    }
    fs::permissions(root_ / "locked.wdn", fs::perms::owner_all);
}

// --- under Xvfb -------------------------------------------------------------------------------

using program_testing::Xvfb;

struct Shown {
    std::vector<std::pair<int, int>> pixels;
    std::vector<std::vector<double>> views;
};

Shown parse(const std::string& out) {
    Shown s;
    std::istringstream in(out);
    for (std::string word; in >> word;) {
        if (word == "pixel") {
            int x, y;
            in >> x >> y;
            s.pixels.push_back({x, y});
        } else if (word == "view") {
            std::vector<double> v(5);
            for (double& d : v) in >> d;
            s.views.push_back(v);
        }
    }
    return s;
}

// Whether the colour appears within a pixel of (x, y).
bool colour_near(const QImage& image, int x, int y, const QColor& colour) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= image.width() || py >= image.height()) continue;
            if (image.pixelColor(px, py).rgb() == colour.rgb()) return true;
        }
    return false;
}

TEST_F(Program_test, TheSampleDrawingOnARealScreen) {
    if (!fs::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    Xvfb x;
    if (x.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    // Shortcuts on; F5 (Qt key 16777268) is bound to function 2 by the installation's file.
    // The wheel towards the user zooming in about the centre, and the whole sheet edge to edge
    // (keys 182, 190, 192 at 0), as this run measures them.
    writeUserFile("defaults/Pdefaults", "179\t1\n182\t0\n190\t0\n192\t0\n");
    const std::string shot0 = (root_ / "shot0.png").string(), shot1 = (root_ / "shot1.png").string();
    writeUserFile("script.txt",
                  "wait 300\n"
                  "locate 10 150\n"      // the sheet frame, pen 1
                  "locate 60 150\n"      // the flange outline, pen 0
                  "locate 100 150\n"     // inside the bore: the background
                  "locate 270 150\n"     // the side view, pen 3
                  "locate 210 148.5\n"   // the centre of the view: the opened drawing's A3 sheet
                  "grab " + shot0 + "\n"
                  "view\n"
                  "wheel -120\n"         // towards the user: zoom in
                  "view\n"
                  "locate 270 150\n"
                  "locate 210 148.5\n"
                  "grab " + shot1 + "\n"
                  "key 16777268\n"
                  "view\n"
                  "quit\n");
    const auto r = run_on_screen(x.display(), {sample_path()});
    ASSERT_EQ(r.status, 0) << r.err;
    const Shown s = parse(r.out);
    ASSERT_EQ(s.pixels.size(), 7u) << r.out;
    ASSERT_EQ(s.views.size(), 3u) << r.out;

    QImage before(QString::fromStdString(shot0));
    ASSERT_FALSE(before.isNull());
    EXPECT_TRUE(colour_near(before, s.pixels[0].first, s.pixels[0].second, QColor("#8af3ff")));
    EXPECT_TRUE(colour_near(before, s.pixels[1].first, s.pixels[1].second, QColor("#fe4133")));
    EXPECT_EQ(before.pixelColor(s.pixels[2].first, s.pixels[2].second).rgb(), QColor(97, 97, 97).rgb());

    // The wheel step scales the latest view by 1 - 0.07 x 5 about its centre.
    const double f = 1.0 - 0.07f * 5;
    EXPECT_NEAR(s.views[1][4], f, 1e-6);
    EXPECT_EQ(s.views[1][0], s.views[0][0]);   // the history keeps the view the factor applies to
    EXPECT_TRUE(colour_near(before, s.pixels[3].first, s.pixels[3].second, QColor("#ffc575")));
    // The centre stays; the side view moves away from it by 1 / f, and is drawn there.
    EXPECT_NEAR(s.pixels[6].first, s.pixels[4].first, 1);
    EXPECT_NEAR(s.pixels[5].first - s.pixels[6].first, (s.pixels[3].first - s.pixels[4].first) / f, 3.0);   // pixels are rounded
    QImage after(QString::fromStdString(shot1));
    ASSERT_FALSE(after.isNull());
    EXPECT_TRUE(colour_near(after, s.pixels[5].first, s.pixels[5].second, QColor("#ffc575")));
    EXPECT_FALSE(colour_near(after, s.pixels[3].first, s.pixels[3].second, QColor("#ffc575")));

    // F5 reached function 2: the whole drawing area, the factor reset.
    const auto& v = s.views[2];
    EXPECT_DOUBLE_EQ(v[4], 1.0);
    const bool heightFits = std::abs(v[1]) < 1e-6 && std::abs(v[3] - 297.0) < 1e-6;
    const bool widthFits = std::abs(v[0]) < 1e-6 && std::abs(v[2] - 420.0) < 1e-6;
    EXPECT_TRUE(heightFits || widthFits) << v[0] << " " << v[1] << " " << v[2] << " " << v[3];
}

// Command 2 started through built-in function 20, two clicks of the main button: the line is
// in the drawing and on the screen.
TEST_F(Program_test, ALineDrawnByTwoClicksAppearsOnTheCanvas) {
    if (!fs::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    Xvfb x;
    if (x.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    const std::string shot0 = (root_ / "before.png").string(), shot1 = (root_ / "line.png").string();
    writeUserFile("script.txt",
                  "wait 300\n"
                  "elements\n"
                  "locate 150 125\n"   // the middle of the line to come
                  "grab " + shot0 + "\n"
                  "call 20 2\n"
                  "click 100 100 1002\n"
                  "click 200 150 1002\n"
                  "wait 100\n"
                  "elements\n"
                  "grab " + shot1 + "\n"
                  "quit\n");
    const auto r = run_on_screen(x.display(), {});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream in(r.out);
    std::vector<int> counts, statuses;
    int px = -1, py = -1;
    for (std::string word; in >> word;) {
        int n = 0;
        if (word == "elements" && in >> n) counts.push_back(n);
        else if (word == "status" && in >> n) statuses.push_back(n);
        else if (word == "pixel") in >> px >> py;
    }
    ASSERT_EQ(counts.size(), 2u) << r.out;
    EXPECT_EQ(counts[1], counts[0] + 1) << r.out;
    EXPECT_EQ(statuses, std::vector<int>{0});
    QImage before(QString::fromStdString(shot0)), after(QString::fromStdString(shot1));
    ASSERT_FALSE(before.isNull());
    ASSERT_FALSE(after.isNull());
    const QRgb background = before.pixelColor(px, py).rgb();
    bool drawn = false;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) drawn = drawn || after.pixelColor(px + dx, py + dy).rgb() != background;
    EXPECT_TRUE(drawn) << "nothing drawn at " << px << " " << py;
}

struct C_button_line {
    int slot, function, subcode;
    char kind;
    int state, shown, x, y, w, h;
};

std::vector<std::vector<C_button_line>> button_lists(const std::string& out) {
    std::vector<std::vector<C_button_line>> lists;
    std::istringstream in(out);
    bool inList = false;
    for (std::string line; std::getline(in, line);) {
        std::istringstream l(line);
        std::string word;
        l >> word;
        if (line == "buttons end") {
            if (!inList) lists.emplace_back();
            inList = false;
            continue;
        }
        if (word != "button") continue;
        if (!inList) lists.emplace_back();
        inList = true;
        C_button_line b{};
        l >> b.slot >> b.function >> b.subcode >> b.kind >> b.state >> b.shown >> b.x >> b.y >> b.w >> b.h;
        lists.back().push_back(b);
    }
    return lists;
}

const C_button_line* find_button(const std::vector<C_button_line>& list, int slot, int f, int s) {
    for (const auto& b : list)
        if (b.slot == slot && b.function == f && b.subcode == s) return &b;
    return nullptr;
}

// The colours inside a button's picture.
int colours_in(const QImage& image, const C_button_line& b) {
    std::set<QRgb> seen;
    for (int y = b.y + 2; y < b.y + b.h - 2; ++y)
        for (int x = b.x + 2; x < b.x + b.w - 2; ++x) seen.insert(image.pixel(x, y));
    return static_cast<int>(seen.size());
}

TEST_F(Program_test, TheStandardMenuOnARealScreen) {
    if (!fs::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    Xvfb x;
    if (x.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    const std::string shot0 = (root_ / "menu0.png").string(), shot1 = (root_ / "menu1.png").string(),
                      shot2 = (root_ / "menu2.png").string();
    writeUserFile("script.txt",
                  "wait 300\n"
                  "buttons\n"
                  "grab " + shot0 + "\n"
                  "press 3 1 raster\n"   // the sub-menu button of the grid menu
                  "wait 200\n"
                  "buttons\n"
                  "grab " + shot1 + "\n"
                  "press 5 0\n"          // the grid snapping toggle in that menu
                  "wait 100\n"
                  "buttons\n"
                  "grab " + shot2 + "\n"
                  "quit\n");
    const auto r = run_on_screen(x.display(), {sample_path()});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lists = button_lists(r.out);
    ASSERT_EQ(lists.size(), 3u) << r.out;
    // "std" in slot 0: 48 shown buttons and the hidden ones of the pictogram menus; "prot" in 1.
    int shown = 0, hidden = 0;
    for (const auto& b : lists[0]) {
        if (b.slot != 0) continue;
        (b.shown ? shown : hidden) += 1;
    }
    EXPECT_EQ(shown, 48);
    EXPECT_GT(hidden, 0);
    ASSERT_NE(find_button(lists[0], 1, 21, 0), nullptr);
    // The screenshot shows the pictures: foreground and background inside a button.
    QImage before(QString::fromStdString(shot0));
    ASSERT_FALSE(before.isNull());
    const C_button_line* sub = find_button(lists[0], 0, 3, 1);
    ASSERT_NE(sub, nullptr);
    EXPECT_GE(colours_in(before, *sub), 2);
    // The sub-menu request was carried out by the main window after the press (the queue is
    // empty again) and the sub-menu is shown; the press left a history copy in the strip menu.
    EXPECT_NE(r.out.find("pressed 3 1 queued 0\n"), std::string::npos) << r.out;
    const C_button_line* toggle = find_button(lists[1], 2, 5, 0);
    ASSERT_NE(toggle, nullptr) << r.out;
    EXPECT_EQ(toggle->state, 0);
    int copies = 0;
    for (const auto& b : lists[1]) copies += b.slot == 1 && b.function == 3 && b.subcode == 1;
    EXPECT_EQ(copies, 1);
    // The toggle keeps its new state; its colours change with it.
    QImage open(QString::fromStdString(shot1)), after(QString::fromStdString(shot2));
    ASSERT_FALSE(open.isNull());
    ASSERT_FALSE(after.isNull());
    EXPECT_GE(colours_in(open, *toggle), 2);
    const C_button_line* pressed = find_button(lists[2], 2, 5, 0);
    ASSERT_NE(pressed, nullptr);
    EXPECT_EQ(pressed->state, 1);
    EXPECT_NE(open.pixel(toggle->x + 1, toggle->y + 1), after.pixel(toggle->x + 1, toggle->y + 1));
}

} // namespace

// The view commands started through built-in function 20 on the sample drawing: a zoom window
// by two clicks, a pan to a click, the previous view, the whole drawing area and the drawing's
// extent, each seen in the view box and on the screenshots.
TEST_F(Program_test, ViewCommandsChangeWhatTheCanvasShows) {
    if (!fs::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    Xvfb x;
    if (x.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    const std::string shot0 = (root_ / "whole.png").string(), shot1 = (root_ / "zoomed.png").string(),
                      shot2 = (root_ / "panned.png").string(), shot3 = (root_ / "back.png").string();
    writeUserFile("script.txt",
                  "wait 300\n"
                  "view\n"
                  "locate 270 150\n"      // the side view, pen 3
                  "grab " + shot0 + "\n"
                  "call 20 12\n"
                  "click 260 120 1002\n"
                  "click 320 180 1002\n"
                  "wait 100\n"
                  "view\n"
                  "locate 270 150\n"
                  "grab " + shot1 + "\n"
                  "call 20 100\n"
                  "click 270 130 1002\n"
                  "wait 100\n"
                  "view\n"
                  "locate 270 150\n"
                  "grab " + shot2 + "\n"
                  "call 20 78\n"
                  "wait 100\n"
                  "view\n"
                  "grab " + shot3 + "\n"
                  "call 20 79\n"
                  "wait 100\n"
                  "view\n"
                  "call 20 205\n"
                  "click 250 150 1002\n"
                  "wait 100\n"
                  "view\n"
                  "quit\n");
    const auto r = run_on_screen(x.display(), {sample_path()});
    ASSERT_EQ(r.status, 0) << r.err;
    const Shown s = parse(r.out);
    ASSERT_EQ(s.pixels.size(), 3u) << r.out;
    ASSERT_EQ(s.views.size(), 6u) << r.out;
    std::size_t started = 0;
    for (std::size_t at = r.out.find("status 0\n"); at != std::string::npos; at = r.out.find("status 0\n", at + 1)) ++started;
    EXPECT_EQ(started, 5u) << r.out;
    for (const auto& v : s.views) EXPECT_DOUBLE_EQ(v[4], 1.0);
    // A clicked point is off by up to half a pixel of the view it was clicked in.
    const double slack = 1.0;

    // The zoom window: the clicked box is shown whole and fills one direction.
    const auto& zoomed = s.views[1];
    EXPECT_LE(zoomed[0], 260 + slack);
    EXPECT_LE(zoomed[1], 120 + slack);
    EXPECT_GE(zoomed[2], 320 - slack);
    EXPECT_GE(zoomed[3], 180 - slack);
    EXPECT_TRUE(std::abs(zoomed[2] - zoomed[0] - 60) < slack || std::abs(zoomed[3] - zoomed[1] - 60) < slack);
    EXPECT_NEAR((zoomed[0] + zoomed[2]) / 2, 290, slack);
    EXPECT_NEAR((zoomed[1] + zoomed[3]) / 2, 150, slack);
    // The pan: the same size about the click.
    const auto& panned = s.views[2];
    EXPECT_NEAR(panned[2] - panned[0], zoomed[2] - zoomed[0], 1e-5);   // six decimals printed
    EXPECT_NEAR(panned[3] - panned[1], zoomed[3] - zoomed[1], 1e-5);
    EXPECT_NEAR((panned[0] + panned[2]) / 2, 270, slack);
    EXPECT_NEAR((panned[1] + panned[3]) / 2, 130, slack);
    // The previous view is the zoom window again.
    for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(s.views[3][k], zoomed[k]) << k;
    // The whole drawing area fits the canvas.
    const auto& whole = s.views[4];
    const bool heightFits = std::abs(whole[1]) < 1e-6 && std::abs(whole[3] - 297.0) < 1e-6;
    const bool widthFits = std::abs(whole[0]) < 1e-6 && std::abs(whole[2] - 420.0) < 1e-6;
    EXPECT_TRUE(heightFits || widthFits) << whole[0] << " " << whole[1] << " " << whole[2] << " " << whole[3];
    // The drawing's extent: the sheet frame (x 10 to 410) with a tenth of its width around it.
    const auto& extent = s.views[5];
    EXPECT_LE(extent[0], 10 - 40);
    EXPECT_GE(extent[2], 410 + 40);
    EXPECT_NEAR((extent[0] + extent[2]) / 2, 210, slack);

    // The screenshots: the side view's left edge (pen 3) is drawn where each view puts it and
    // is gone from where the view before had it.
    const QColor side("#ffc575");
    const auto [p0, p1, p2] = std::tuple(s.pixels[0], s.pixels[1], s.pixels[2]);
    EXPECT_GT(std::abs(p1.first - p0.first), 50);
    EXPECT_GT(std::abs(p2.first - p1.first), 50);
    QImage before(QString::fromStdString(shot0)), zoom(QString::fromStdString(shot1)),
        pan(QString::fromStdString(shot2)), back(QString::fromStdString(shot3));
    ASSERT_FALSE(before.isNull() || zoom.isNull() || pan.isNull() || back.isNull());
    EXPECT_TRUE(colour_near(before, p0.first, p0.second, side));
    EXPECT_TRUE(colour_near(zoom, p1.first, p1.second, side));
    EXPECT_FALSE(colour_near(zoom, p0.first, p0.second, side));
    EXPECT_TRUE(colour_near(pan, p2.first, p2.second, side));
    EXPECT_FALSE(colour_near(pan, p1.first, p1.second, side));
    EXPECT_TRUE(colour_near(back, p1.first, p1.second, side));
    EXPECT_FALSE(colour_near(back, p2.first, p2.second, side));
}

// tests/colour/colorblend_screen_test.cpp - colorblend on a private X server at depths 24 and 8:
// the entries load from the resource file, the mixer's bar and the colour box show the mix,
// "find" takes the nearest name, "save" writes a file that xrdb reads, and the start's errors.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/colour_file.h"
#include "core/format.h"
#include "shell/screen_palette.h"
#include "tests/tools/gui_testing.h"
#include "tests/tools/x_session.h"
#include "tests/core/env_fixture.h"
#include "tools/colour/qcolormix/colour_window.h"

// Xlib's window type goes by XWindow here: Window is qcolormix's dialog.
#define Window XWindow
#include <X11/Xlib.h>
#undef Window

namespace fs = std::filesystem;
using x_testing::Session;

using gui_testing::read_all;

namespace {

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    int cx() const { return x + w / 2; }
    int cy() const { return y + h / 2; }
};

// The child windows of a window in creation order (the toolkit stacks each new window below
// the ones before), with their places on the screen.
std::vector<std::pair<XWindow, Box>> children(Display* d, XWindow w) {
    std::vector<std::pair<XWindow, Box>> out;
    XWindow root, parent, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &kids, &n)) return out;
    for (unsigned i = 0; i < n; ++i) {
        XWindowAttributes a;
        XGetWindowAttributes(d, kids[i], &a);
        XWindow child;
        int x, y;
        XTranslateCoordinates(d, kids[i], root, 0, 0, &x, &y, &child);
        out.push_back({kids[i], {x, y, a.width, a.height}});
    }
    if (kids) XFree(kids);
    std::reverse(out.begin(), out.end());
    return out;
}

const char* const description =
    "COLORBLEND DESCRIPTION FILE\n"
    "testapp\n"
    "the test's colours\n"
    "# three entries\n"
    "ENTRIES 3\n"
    "Textfarbe\ttextColor\tred\tFULL_BOX\n"
    "Rahmen\tborderColor\t#00ff00\tFRAME_BOX\n"
    "Zeiger\tpointerColor\tno such colour\tCURSOR_BOX\n"
    "END\n"
    "PAIRS 1\n"
    "fontName\t9x15\n";

const char* const names =
    "255 0 0\t\tred\n"
    "0 0 255\t\tblue\n"
    "0 255 0\t\tgreen\n"
    "255 255 255\t\twhite\n";

class Colorblend_screen : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (!x_testing::tools_available()) GTEST_SKIP() << "Xvfb or xdotool missing";
        root_ = dir_.path();
        std::ofstream(root_ / "test.cbd") << description;
        std::ofstream(root_ / "rgb.txt") << names;
        // The text colour from the resource file; the frame colour from the description. The
        // file's lines end with CR LF, as a Windows editor writes them: the CR is no part of a value.
        std::ofstream(root_ / "Xdefaults") << "! the user's file\r\ntestapp.textColor:\t#0000f0\r\nother.keep:\tyes\r\n";
    }
    std::map<std::string, std::string> env() const {
        return {{"WENDRA", WENDRA_SOURCE_DIR "/data"}, {"WDN_USERDIR", root_.string()}, {"XENVIRONMENT", ""}};
    }
    std::vector<std::string> args() const {
        return {x_testing::program("colorblend"), "-file", (root_ / "Xdefaults").string(), "-database",
                (root_ / "rgb.txt").string(), (root_ / "test.cbd").string()};
    }

    wendra_testing::Temp_dir dir_{"colorblend"};
    fs::path root_;
};

TEST_P(Colorblend_screen, EntriesMixFindAndSave) {
    Session x(GetParam());
    ASSERT_TRUE(x.ok());
    const pid_t pid = x.start(args(), env(), (root_ / "out.txt").string(), (root_ / "err.txt").string());
    const unsigned long shell = x.window("colorblend");
    ASSERT_NE(shell, 0u) << read_all(root_ / "err.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto top = children(x.x(), shell);
    ASSERT_EQ(top.size(), 1u);   // the form
    // In creation order: titel, find, reload, save, end, listframe, swframe, txtlabel, vallabel, bar, tri, cbox.
    auto form = children(x.x(), top[0].first);
    ASSERT_EQ(form.size(), 12u);
    const Box find = form[1].second, reload = form[2].second, save = form[3].second, end = form[4].second;
    const Box bar = form[9].second, tri = form[10].second, cbox = form[11].second;
    EXPECT_EQ(tri.w, 361);
    EXPECT_EQ(tri.h, 312);
    EXPECT_EQ(cbox.w, 360);
    EXPECT_EQ(bar.w, 255);
    (void)reload;
    (void)end;

    // Entry 0 is current with the resource file's #0000f0: the box and the picture show it.
    QImage shot = x.grab();
    const QRgb loaded = qRgb(0, 0, 0xf0);
    EXPECT_GT(x_testing::count_colour(shot, cbox.x, cbox.y, cbox.w, cbox.h, loaded), cbox.w * cbox.h * 9 / 10);
    // The bar's fill (the stipple, half of its pixels white) reaches (0 + 0 + 240) / 765 of the bar.
    const int white = x_testing::count_colour(shot, bar.x, bar.y, bar.w, bar.h, qRgb(255, 255, 255));
    EXPECT_NEAR(white, (240 * 255 / 765) * bar.h / 2, bar.h * 3) << white;

    // The entry buttons: swframe > clip > helpframe > cbframe, buframe, blankframe.
    auto clip = children(x.x(), form[6].first);
    ASSERT_FALSE(clip.empty());
    auto help = children(x.x(), clip[0].first);
    ASSERT_EQ(help.size(), 1u);
    auto frames = children(x.x(), help[0].first);
    ASSERT_EQ(frames.size(), 3u);
    auto buttons = children(x.x(), frames[1].first);
    ASSERT_EQ(buttons.size(), 3u);
    // Entry 1 took its default colour: its box becomes green when it is picked.
    x.click(buttons[1].second.cx(), buttons[1].second.cy());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    shot = x.grab();
    EXPECT_GT(x_testing::count_colour(shot, cbox.x, cbox.y, cbox.w, cbox.h, qRgb(0, 255, 0)), cbox.w * cbox.h * 9 / 10);
    // Green at 100 %: dragging the bar fully out leaves a third filled and the colour as it was.
    x.drag(bar.x + 20, bar.cy(), bar.x + bar.w + 40, bar.cy());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    shot = x.grab();
    EXPECT_GT(x_testing::count_colour(shot, cbox.x, cbox.y, cbox.w, cbox.h, qRgb(0, 255, 0)), cbox.w * cbox.h * 9 / 10);
    const int third = x_testing::count_colour(shot, bar.x, bar.y, bar.w, bar.h, qRgb(255, 255, 255));
    EXPECT_NEAR(third, 85 * bar.h / 2, bar.h * 3) << third;
    // A drag near the triangle's apex mixes red into the frame colour.
    x.drag(tri.x + 180, tri.y + 200, tri.x + 180, tri.y + 40);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    shot = x.grab();
    const QRgb mixed = shot.pixel(cbox.cx(), cbox.cy());
    EXPECT_GT(qRed(mixed), 200);
    EXPECT_LT(qGreen(mixed), 100);

    // Back to entry 0 and "find": the nearest name is blue, exactly.
    x.click(buttons[0].second.cx(), buttons[0].second.cy());
    x.click(find.cx(), find.cy());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    shot = x.grab();
    EXPECT_GT(x_testing::count_colour(shot, cbox.x, cbox.y, cbox.w, cbox.h, qRgb(0, 0, 255)), cbox.w * cbox.h * 9 / 10);

    // "save": the entries by name or as "#rrggbb", the pair, the user's other line kept.
    x.click(save.cx(), save.cy());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string saved = read_all(root_ / "Xdefaults");
    EXPECT_NE(saved.find("testapp.textColor:\tblue\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("testapp.borderColor:\t#"), std::string::npos) << saved;
    EXPECT_NE(saved.find("testapp.pointerColor:\tblack\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("testapp.fontName:\t9x15\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("other.keep:\tyes\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.rfind("! the user's file\n", 0), 0u) << saved;   // the comment stays, first
    EXPECT_EQ(saved.find('\r'), std::string::npos) << saved;
    // The warning label came: the form has one child more until the next action.
    EXPECT_EQ(children(x.x(), top[0].first).size(), 13u);
    // xrdb reads the file as it is.
    const std::string xrdbOut = (root_ / "xrdb.txt").string();
    const pid_t xrdb = x_testing::spawn({"/usr/bin/xrdb", "-nocpp", "-n", (root_ / "Xdefaults").string()},
                                        x_testing::environment({{"DISPLAY", x.display()}}), xrdbOut);
    ASSERT_NE(xrdb, 0);
    EXPECT_EQ(x_testing::wait_for(xrdb, 10000), 0);
    EXPECT_NE(read_all(xrdbOut).find("testapp.textColor:\tblue"), std::string::npos) << read_all(xrdbOut);

    // "reload" takes the warning away; "end" ends with 0.
    x.click(reload.cx(), reload.cy());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(children(x.x(), top[0].first).size(), 12u);
    x.click(end.cx(), end.cy());
    EXPECT_EQ(x.finish(pid), 0) << read_all(root_ / "err.txt");
}

INSTANTIATE_TEST_SUITE_P(Depths, Colorblend_screen, ::testing::Values(24, 8));

// The lines of a file (LF ends a line), sorted: two of them compare as wholes, so that what is
// missing, changed and extra all show.
std::vector<std::string> sorted_lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The lines of a with the line starting with key replaced (or added when there is none).
std::vector<std::string> with_line(std::vector<std::string> lines, const std::string& key, const std::string& line) {
    auto it = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(key, 0) == 0; });
    if (it != lines.end()) *it = line;
    else lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The colour editors used in turn, as a user does: qcolormix changes two colours, colorblend
// mixes a menu colour and saves, qcolormix opens and takes the file again, and the drawing
// program reads it. Each step keeps every line it did not change (comments too), writes LF
// only, and the drawing program takes every colour as written with nothing to report.
TEST_F(Colorblend_screen, TheColourEditorsInTurnKeepTheColourFileWhole) {
    gui_testing::application("colorblend_screen_test");
    const fs::path cfg = root_ / "defaults" / "wendra_colors.cfg";
    fs::create_directories(cfg.parent_path());
    fs::copy_file(WENDRA_SOURCE_DIR "/data/lib/wendra_colors.cfg", cfg);
    const std::string shipped = read_all(cfg);

    // qcolormix: pen 1 and the background.
    {
        ::Window w(cfg.string());
        w.setCellColour(0, 0, QColor(0x12, 0x34, 0x56));
        w.setCellColour(8, 1, QColor(0x20, 0x30, 0x40));
        w.verify();
    }
    const std::string mixed = read_all(cfg);
    EXPECT_EQ(mixed.find('\r'), std::string::npos);
    EXPECT_EQ(sorted_lines(mixed),
              with_line(with_line(sorted_lines(shipped), "lumbard.ScreenColor0:", "lumbard.ScreenColor0:\t#123456"),
                        "lumbard.Background:", "lumbard.Background:\t#203040"));

    // colorblend on the menu colours: entry 0 mixed in the triangle, then "save".
    Session x(24);
    ASSERT_TRUE(x.ok());
    const std::vector<std::string> a = {x_testing::program("colorblend"), "-file", cfg.string(), "-database",
                                        (root_ / "rgb.txt").string(), WENDRA_SOURCE_DIR "/data/lib/colorblend/menucolors.cbd"};
    const pid_t pid = x.start(a, env(), (root_ / "out.txt").string(), (root_ / "err.txt").string());
    const unsigned long shell = x.window("colorblend");
    ASSERT_NE(shell, 0u) << read_all(root_ / "err.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto top = children(x.x(), shell);
    ASSERT_EQ(top.size(), 1u);
    auto form = children(x.x(), top[0].first);
    ASSERT_EQ(form.size(), 12u);
    const Box save = form[3].second, end = form[4].second, tri = form[10].second, cbox = form[11].second;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const QRgb before = x.grab().pixel(cbox.cx(), cbox.cy());
    x.drag(tri.x + 180, tri.y + 200, tri.x + 180, tri.y + 40);
    QRgb chosen = before;
    for (int i = 0; i < 100 && chosen == before; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        chosen = x.grab().pixel(cbox.cx(), cbox.cy());
    }
    ASSERT_NE(chosen, before) << "the mix did not change the colour box";
    // The drag's last motion settles the mix: the box keeps its colour.
    for (QRgb last = 0; last != chosen;) {
        last = chosen;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        chosen = x.grab().pixel(cbox.cx(), cbox.cy());
    }
    x.click(save.cx(), save.cy());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    x.click(end.cx(), end.cy());
    EXPECT_EQ(x.finish(pid), 0) << read_all(root_ / "err.txt");
    const std::string blended = read_all(cfg);
    EXPECT_EQ(blended.find('\r'), std::string::npos);
    EXPECT_EQ(blended.find("\\015"), std::string::npos);
    // The file as qcolormix left it, in its order, then the 20 menu colours it lacked.
    ASSERT_EQ(blended.substr(0, mixed.size()), mixed);
    const std::vector<std::string> added = sorted_lines(blended.substr(mixed.size()));
    ASSERT_EQ(added.size(), 20u) << blended.substr(mixed.size());
    const std::string mixedValue = format_string("#%02x%02x%02x", qRed(chosen), qGreen(chosen), qBlue(chosen));
    EXPECT_EQ(sorted_lines(blended.substr(mixed.size()))[0], "lumbard.Menucolor0:\t" + mixedValue);
    EXPECT_NE(blended.find("lumbard.Menucolor1:\tgray60\n"), std::string::npos);
    EXPECT_NE(blended.find("lumbard.Menucolor19:\tgray90\n"), std::string::npos);

    // qcolormix again, taking the file without a change: nothing is lost.
    {
        ::Window w(cfg.string());
        w.verify();
    }
    const std::string again = read_all(cfg);
    EXPECT_EQ(again.find('\r'), std::string::npos);
    EXPECT_EQ(sorted_lines(again), sorted_lines(blended));

    // The drawing program: every colour as written, nothing to report.
    C_screen_palette p;
    EXPECT_EQ(read_screen_palette(C_colour_file(cfg.c_str()), p), "");
    EXPECT_EQ(p.screen[0], QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(p.background, QColor(0x20, 0x30, 0x40));
    EXPECT_EQ(p.foreground, QColor(72, 209, 204));
    EXPECT_EQ(p.screen[1], QColor(0x8a, 0xf3, 0xff));
    EXPECT_EQ(p.fill[15], QColor(0x00, 0x80, 0x80));
    ASSERT_TRUE(p.menuSet[0]);
    EXPECT_EQ(p.menu[0], QColor(chosen));
    for (int i = 1; i < 20; ++i) EXPECT_TRUE(p.menuSet[i]) << i;
    EXPECT_EQ(p.menu[1], QColor(153, 153, 153));   // gray60
    EXPECT_EQ(p.menu[19], QColor(229, 229, 229));  // gray90
}

TEST_F(Colorblend_screen, StartErrors) {
    Session x(24);
    ASSERT_TRUE(x.ok());
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* out;
        const char* err;
    };
    std::ofstream(root_ / "bad.cbd") << "NOT A DESCRIPTION\n";
    const std::string p = x_testing::program("colorblend");
    // The description file that cannot be taken is named, with the system's reason.
    const std::string missing = "Die Beschreibungsdatei kann nicht gelesen werden: " + (root_ / "missing.cbd").string() +
                                ": " + std::strerror(ENOENT) + "\n";
    const std::string bad = "Das ist keine Beschreibungsdatei von colorblend: " + (root_ / "bad.cbd").string() + "\n";
    const Case cases[] = {
        {{p}, 1, "", "Usage: colorblend <description file>\n"},
        {{p, "a", "b", "c"}, 1, "", "Unknown argument: b\nUnknown argument: c\nKnown arguments are:\n"},
        {{p, (root_ / "missing.cbd").string()}, 1, missing.c_str(), ""},
        {{p, (root_ / "bad.cbd").string()}, 1, bad.c_str(), ""},
        {{p, "-help", (root_ / "test.cbd").string()}, 0, "", "Known arguments are:\n-help                          - Print this message\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const pid_t pid = x.start(c.args, env(), (root_ / "o.txt").string(), (root_ / "e.txt").string());
        EXPECT_EQ(x.finish(pid), c.status);
        EXPECT_EQ(read_all(root_ / "o.txt").substr(0, std::string(c.out).size()), c.out);
        EXPECT_EQ(read_all(root_ / "e.txt").substr(0, std::string(c.err).size()), c.err);
    }
    // A display that cannot be opened is said in German, with its name.
    const pid_t pid = x_testing::spawn({p, (root_ / "test.cbd").string()},
                                       x_testing::environment({{"DISPLAY", ":4711"}, {"WENDRA", WENDRA_SOURCE_DIR "/data"}}),
                                       (root_ / "o.txt").string(), (root_ / "e.txt").string());
    ASSERT_NE(pid, 0);
    EXPECT_EQ(x_testing::wait_for(pid, 10000), 1);
    EXPECT_EQ(read_all(root_ / "e.txt"), "colorblend: Die Anzeige kann nicht ge\xc3\xb6" "ffnet werden: :4711\n");
}

TEST_F(Colorblend_screen, AFifoAsTheResourceFileIsRefusedAtOnce) {
    // The X library read the file named by -file itself and waited in the open for a writer.
    Session x(24);
    ASSERT_TRUE(x.ok());
    const fs::path fifo = root_ / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::vector<std::string> a = args();
    a[2] = fifo.string();
    const pid_t pid = x.start(a, env(), (root_ / "out.txt").string(), (root_ / "err.txt").string());
    const std::string said = fifo.string() + ": it is not a regular file";
    for (int i = 0; i < 100 && read_all(root_ / "err.txt").find(said) == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_NE(read_all(root_ / "err.txt").find(said), std::string::npos) << read_all(root_ / "err.txt");
    // It goes on with the entries of the description: its window comes up.
    EXPECT_NE(x.window("colorblend"), 0u);
    (void)pid;
}

} // namespace

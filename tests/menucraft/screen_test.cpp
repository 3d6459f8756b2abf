// tests/menucraft/screen_test.cpp - the menu editors on a private X server, driven by xdotool
// and checked by pixels read back from the screen: menucraft and xmenucraft show their areas,
// place the template on the 25-pixel grid, move, replace, delete and save; xmenucraft draws
// its guide line and shows no menu colours on a one-bit screen; and the hand-off from
// menucraft to iconpaint and back.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <thread>

#include "tests/tools/x_session.h"
#include "tools/menucraft/menu_file.h"

namespace fs = std::filesystem;
using x_testing::Session;

namespace {

constexpr QRgb black = 0x000000;
constexpr QRgb white = 0xffffff;

// A menu of three buttons at x = 0, 25, 50: a filled square, a frame, a cross.
std::string three_buttons(const std::string& kind = "T0,0,0,0") {
    std::string t = "Wendra Menu\n5.6 A\n3\n676 125\nWendra-Menue <drei>\n";
    for (int i = 0; i < 3; ++i) {
        t += kind + " 2 " + std::to_string(i) + " b" + std::to_string(i) + "\targ\t=24x24+" + std::to_string(25 * i) + "+0\t";
        for (int y = 0; y < 24; ++y) {
            std::uint32_t row = 0;
            for (int x = 0; x < 24; ++x) {
                const bool on = i == 0 ? (x >= 4 && x < 20 && y >= 4 && y < 20)
                                       : i == 1 ? (x == 2 || x == 21 || y == 2 || y == 21) : (x == y || x == 23 - y);
                if (on) row |= 1u << x;
            }
            char buf[32];
            std::snprintf(buf, sizeof buf, "%x %x ", row & 0xffffu, row >> 16);
            t += buf;
        }
        t += "\n";
    }
    return t;
}

class Screen_test : public ::testing::Test {
protected:
    void SetUp() override {
        if (!x_testing::tools_available()) GTEST_SKIP() << "Xvfb or xdotool missing";
        std::string pattern = Session::tmp_file("menucraft-screen-XXXXXX");
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = fs::canonical(pattern);
        fs::create_directories(root_ / "user" / "defaults");
        fs::create_directories(root_ / "user" / "menu");
        fs::create_directories(root_ / "temp");
        std::ofstream(root_ / "user" / "menu" / "drei") << three_buttons();
    }
    void TearDown() override {
        session_.reset();
        std::error_code ec;
        if (!root_.empty()) fs::remove_all(root_, ec);
    }
    std::map<std::string, std::string> env() const {
        const char* data = std::getenv("WENDRA_TEST_DATA");
        const std::string bin = fs::absolute("../bin").string();
        const char* path = std::getenv("PATH");
        return {{"WENDRA", data ? data : WENDRA_SOURCE_DIR "/data"},
                {"WDN_USERDIR", (root_ / "user").string()},
                {"WENDRA_TEMP", (root_ / "temp").string()},
                {"HOME", root_.string()},
                {"PATH", bin + ":" + (path ? path : "/usr/bin:/bin")},
                {"LANG", lang_},
                {"LC_ALL", ""},
                {"LC_NUMERIC", ""}};
    }
    bool open(int depth = 24) {
        session_ = std::make_unique<Session>(depth);
        return session_->ok();
    }
    /// Polls the screen until the test holds; the last picture stays in shot_.
    bool waitFor(const std::function<bool(const QImage&)>& test, int timeoutMs = 5000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        do {
            shot_ = session_->grab();
            if (test(shot_)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        } while (std::chrono::steady_clock::now() < end);
        keep("timeout");
        return false;
    }
    /// Keeps the last picture where WENDRA_SCREENSHOTS points (for a look by eye).
    void keep(const std::string& name) {
        if (const char* dir = std::getenv("WENDRA_SCREENSHOTS"))
            shot_.save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
    }
    void typeLine(const std::string& text) {
        session_->xdotool({"type", "--delay", "20", text});
        session_->xdotool({"key", "Return"});
    }
    QRgb at(int x, int y) const { return shot_.pixel(x, y) & 0xffffff; }
    /// The pixels of the 16 x 16 square at (x, y) of the screen that are ink.
    int inkIn(int x, int y, QRgb ink = black) const { return x_testing::count_colour(shot_, x, y, 16, 16, ink); }
    /// The records of a saved menu as (subcode, x, y).
    static std::set<std::tuple<int, int, int>> places(const fs::path& file) {
        C_menu_file f;
        std::set<std::tuple<int, int, int>> out;
        if (read_menu_file(file.c_str(), C_menu_read_rules(), nullptr, f) != 0) return out;
        for (const C_menu_record& r : f.records) out.insert({r.subcode, r.x, r.y});
        return out;
    }

    fs::path root_;
    std::unique_ptr<Session> session_;
    QImage shot_;
    std::string lang_ = "C";   // the programs' locale
};

// The screen tests run in the C locale and in a German one (numbers in files read alike).
class Locale_screen_test : public Screen_test, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        Screen_test::SetUp();
        lang_ = GetParam();
    }
};

// The control buttons of the user menu: row 1 holds 1 2 3 4 5 10 11 6 ..., row 2 7 8 16 ...
struct Control {
    int column, row;
};
constexpr Control load1{1, 0}, save1{2, 0}, edit_picture{7, 0}, end_editor{0, 0}, delete_mode{0, 1}, move_mode{2, 1};

} // namespace

TEST_P(Locale_screen_test, MenucraftEditsAndSaves) {
    ASSERT_TRUE(open());
    const pid_t pid = session_->start({x_testing::program("menucraft")}, env());
    const unsigned long win = session_->window("Menucraft");
    ASSERT_NE(win, 0u);
    int wx = 0, wy = 0, ww = 0, wh = 0;
    ASSERT_TRUE(session_->geometry(win, wx, wy, ww, wh));
    EXPECT_EQ(ww, 676);
    EXPECT_EQ(wh, 421);
    // The point (x, y) of menu area 1, the control button at (column, row).
    auto area1 = [&](int x, int y) { return std::pair<int, int>{wx - 1 + x, wy + 138 + y}; };
    auto control = [&](Control c) { return std::pair<int, int>{wx - 1 + 25 * c.column + 13, wy - 1 + 25 * c.row + 13}; };
    auto click = [&](std::pair<int, int> p, int button = 1) { session_->click(p.first, p.second, button); };
    const QRgb grey = 0xc0c0c0;
    ASSERT_TRUE(waitFor([&](const QImage& s) {
        // Both menu areas are empty in the window's background; the control menu has its buttons.
        return x_testing::count_colour(s, wx + 10, wy + 160, 600, 90, grey) == 600 * 90 &&
               x_testing::count_colour(s, wx + 10, wy + 320, 600, 90, grey) == 600 * 90 &&
               x_testing::count_colour(s, wx, wy, 370, 50, black) > 500;
    }));
    keep("menucraft-start");

    // Load menu 1 through the control menu and the question.
    click(control(load1));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    typeLine("drei");
    const auto [b0x, b0y] = area1(1, 1);
    ASSERT_TRUE(waitFor([&](const QImage&) { return inkIn(b0x + 4, b0y + 4) == 256; }));
    keep("menucraft-loaded");

    // A click on an empty place puts the template there, snapped to the grid: its frame at
    // (125, 50) of the area, its blank picture inside.
    click(area1(137, 62));
    const auto [tx, ty] = area1(125, 50);
    ASSERT_TRUE(waitFor([&](const QImage&) {
        return at(tx, ty) == black && at(tx + 25, ty + 25) == black && at(tx + 12, ty) == black &&
               x_testing::count_colour(shot_, tx + 1, ty + 1, 24, 24, black) == 0;
    }));

    // Move: the cross follows the pointer and stays where the next click puts it.
    click(control(move_mode));
    click(area1(62, 12));
    session_->xdotool({"mousemove", "--sync", std::to_string(area1(312, 80).first), std::to_string(area1(312, 80).second)});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    session_->xdotool({"click", "1"});   // where the pointer is (a synced move there would wait)
    const auto [mx, my] = area1(312 - 12 + 1, 80 - 12 + 1);
    ASSERT_TRUE(waitFor([&](const QImage&) { return at(mx, my) == black && at(mx + 11, my + 11) == black; }));
    keep("menucraft-moved");
    EXPECT_EQ(x_testing::count_colour(shot_, area1(51, 1).first, area1(51, 1).second, 24, 24, black), 0);

    // Pick up the square (left click), then replace the frame by it (right click).
    click(area1(12, 12));
    click(area1(37, 12), 3);
    const auto [fx, fy] = area1(26 + 4, 1 + 4);
    ASSERT_TRUE(waitFor([&](const QImage&) { return inkIn(fx, fy) == 256; }));
    // The preview shows the square three times enlarged at the top right.
    EXPECT_EQ(x_testing::count_colour(shot_, wx + 676 - 70 + 12, wy + 1 + 12, 48, 48, black), 48 * 48);

    // Delete the placed template.
    click(control(delete_mode));
    click(area1(137, 62));
    ASSERT_TRUE(waitFor([&](const QImage&) { return at(tx + 12, ty) == grey; }));
    keep("menucraft-edited");

    // Save under a name: the file lands in the user's menu folder.
    click(control(save1));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    typeLine("gespeichert");
    const fs::path saved = root_ / "user" / "menu" / "gespeichert";
    for (int i = 0; i < 100 && !fs::exists(saved); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The square twice (the second in the frame's place), the cross where it was moved to.
    EXPECT_EQ(places(saved), (std::set<std::tuple<int, int, int>>{{0, 0, 0}, {0, 25, 0}, {2, 300, 68}}));

    click(control(end_editor));
    EXPECT_EQ(session_->finish(pid), 0);
}

TEST_F(Screen_test, HandOffToIconpaintAndBack) {
    ASSERT_TRUE(open());
    const pid_t pid = session_->start({x_testing::program("menucraft")}, env());
    const unsigned long win = session_->window("Menucraft");
    ASSERT_NE(win, 0u);
    int wx = 0, wy = 0, ww = 0, wh = 0;
    ASSERT_TRUE(session_->geometry(win, wx, wy, ww, wh));
    session_->click(wx - 1 + 25 * edit_picture.column + 13, wy - 1 + 13);
    // Its title names the exchange file where it lies.
    const unsigned long paint = session_->window("Icon Editor - " + (root_ / "temp" / "me_bm.pic").string());
    ASSERT_NE(paint, 0u);
    EXPECT_TRUE(fs::exists(root_ / "temp" / "me_bm.pic"));
    int px = 0, py = 0, pw = 0, ph = 0;
    ASSERT_TRUE(session_->geometry(paint, px, py, pw, ph));
    // Pencil strokes in the editing area (cells of 11 pixels from (32, 52) of the window).
    const int ex = px + 32, ey = py + 52;
    session_->drag(ex + 2 * 11 + 5, ey + 3 * 11 + 5, ex + 21 * 11 + 5, ey + 3 * 11 + 5);
    session_->click(ex + 5, ey + 5);
    ASSERT_TRUE(waitFor([&](const QImage&) { return at(ex + 12 * 11 + 5, ey + 3 * 11 + 5) == black; }));
    keep("iconpaint-drawn");
    // "Speichern", then "Beenden": the menu editor reads the picture back.
    session_->click(px + 530, py + 74);
    session_->click(px + 530, py + 114);
    const int prevX = wx + 676 - 70, prevY = wy + 1;
    ASSERT_TRUE(waitFor([&](const QImage&) {
        // Row 3 of the picture, three times enlarged: columns 2 to 21 inked; pixel (0, 0) too.
        return x_testing::count_colour(shot_, prevX + 6, prevY + 9, 60, 3, black) == 180 &&
               x_testing::count_colour(shot_, prevX, prevY, 3, 3, black) == 9;
    }, 8000));
    keep("menucraft-back");
    EXPECT_FALSE(fs::exists(root_ / "temp" / "me_bm.pic"));
    EXPECT_FALSE(fs::exists(root_ / "temp" / "me_bm.pic~"));
    session_->click(wx - 1 + 13, wy - 1 + 13);
    EXPECT_EQ(session_->finish(pid), 0);
}

INSTANTIATE_TEST_SUITE_P(Locales, Locale_screen_test, ::testing::Values("C", "de_DE.UTF-8"));

// A stop signal while the icon editor is open ends both, and the exchange file goes: the menu
// editor used to end alone, its icon editor stayed open and me_bm.pic stayed behind.
TEST_F(Screen_test, AStopSignalWhileTheIconEditorIsOpenEndsBoth) {
    ASSERT_TRUE(open());
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        const pid_t pid = session_->start({x_testing::program("menucraft")}, env());
        const unsigned long win = session_->window("Menucraft");
        ASSERT_NE(win, 0u);
        int wx = 0, wy = 0, ww = 0, wh = 0;
        ASSERT_TRUE(session_->geometry(win, wx, wy, ww, wh));
        // Away first: a synced move to where the pointer already is would wait.
        session_->xdotool({"mousemove", "0", "0"});
        session_->click(wx - 1 + 25 * edit_picture.column + 13, wy - 1 + 13);
        const std::string title = "Icon Editor - " + (root_ / "temp" / "me_bm.pic").string();
        ASSERT_NE(session_->window(title), 0u);
        kill(pid, signal);
        EXPECT_EQ(session_->finish(pid), 128 + signal);
        std::string out;
        for (int i = 0; i < 50; ++i) {
            out.clear();
            session_->xdotool({"search", "--onlyvisible", "--name", "^Icon Editor"}, &out);
            if (out.empty()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_EQ(out, "") << "the icon editor is still open";
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(root_ / "temp")) left.push_back(e.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{});
    }
}


// An unknown option: both editors say so in German, with their usage, and end with 2.
TEST_F(Screen_test, AnUnknownOptionIsSaidInGerman) {
    for (const char* program : {"menucraft", "xmenucraft"}) {
        SCOPED_TRACE(program);
        const fs::path out = root_ / "usage.out";
        const pid_t pid = x_testing::spawn({x_testing::program(program), "-unbekannt"}, x_testing::environment(env()),
                                           out.string());
        ASSERT_NE(pid, 0);
        EXPECT_EQ(x_testing::wait_for(pid, 10000), 2);
        std::ifstream in(out, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
                  "menucraft: unbekannte Option\nAufruf: menucraft [-d] [-noline] [-menue BREITExH\xc3\x96HE]\n");
    }
}

class X_screen_test : public Screen_test {
protected:
    pid_t startX(const std::vector<std::string>& args) {
        std::vector<std::string> argv{x_testing::program("xmenucraft"), "-geometry", "+0+0"};
        argv.insert(argv.end(), args.begin(), args.end());
        return session_->start(argv, env(), (root_ / "x.out").string(), (root_ / "x.err").string());
    }
    void useColours() {
        // Lines ended by CR LF, as an older colour editor wrote them: the CR is no part of a value.
        std::ofstream(root_ / "user" / "defaults" / "wendra_colors.cfg")
            << "lumbard.Menucolor1:\tred\r\nlumbard.Menucolor2:\tyellow\r\n";
        std::ofstream(root_ / "user" / "menu" / "farbig") << three_buttons("T1,2,2,1");
    }
    // The window's inner origin: the border of 2 pixels at 0, 0.
    static constexpr int ox = 2, oy = 2;
    static std::pair<int, int> area1(int x, int y) { return {ox + x, oy + 138 + 1 + y}; }
    static std::pair<int, int> control(Control c) { return {ox + 25 * c.column + 13, oy + 25 * c.row + 13}; }
    void click(std::pair<int, int> p, int button = 1) { session_->click(p.first, p.second, button); }
};

class X_locale_test : public X_screen_test, public ::testing::WithParamInterface<const char*> {};

TEST_P(X_locale_test, XmenucraftEditsSavesAndDrawsTheGuideLine) {
    lang_ = GetParam();
    ASSERT_TRUE(open());
    const pid_t pid = startX({});
    ASSERT_NE(session_->window("menucraft"), 0u);
    // The guide line at x = 376 of both areas.
    ASSERT_TRUE(waitFor([&](const QImage& s) {
        return x_testing::count_colour(s, area1(376, 0).first, area1(376, 5).second, 1, 100, black) == 100 &&
               x_testing::count_colour(s, area1(376, 0).first, area1(0, 200).second, 1, 80, black) == 80 &&
               x_testing::count_colour(s, area1(10, 10).first, area1(10, 10).second, 300, 100, white) == 30000;
    }));
    keep("xmenucraft-start");
    // Load by typing the name into the message box.
    click(control(load1));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    typeLine("drei");
    ASSERT_TRUE(waitFor([&](const QImage&) { return inkIn(area1(5, 5).first, area1(5, 5).second) == 256; }));
    // Place the template on the grid, move the cross, delete the template, save.
    click(area1(137, 62));
    const auto [tx, ty] = area1(125, 50);
    ASSERT_TRUE(waitFor([&](const QImage&) { return at(tx, ty) == black && at(tx + 25, ty + 12) == black; }));
    click(control(move_mode));
    click(area1(62, 12));
    session_->xdotool({"mousemove", "--sync", std::to_string(area1(212, 90).first), std::to_string(area1(212, 90).second)});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    session_->xdotool({"click", "1"});
    ASSERT_TRUE(waitFor([&](const QImage&) { return at(area1(201, 79).first, area1(201, 79).second) == black; }));
    click(area1(37, 12), 3);   // the frame replaced by the template
    click(control(delete_mode));
    click(area1(137, 62));
    ASSERT_TRUE(waitFor([&](const QImage&) { return at(tx + 12, ty) == white; }));
    keep("xmenucraft-edited");
    click(control(save1));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    typeLine("xgespeichert");
    const fs::path saved = root_ / "user" / "menu" / "xgespeichert";
    for (int i = 0; i < 100 && !fs::exists(saved); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The square, the blank template in the frame's place, the cross where it was moved to.
    EXPECT_EQ(places(saved), (std::set<std::tuple<int, int, int>>{{0, 0, 0}, {0, 25, 0}, {2, 200, 78}}));
    click(control(end_editor));
    EXPECT_EQ(session_->finish(pid), 0);
}

// The menu colours of the colour file, on a screen of 24 planes and on one of a single plane.
INSTANTIATE_TEST_SUITE_P(Locales, X_locale_test, ::testing::Values("C", "de_DE.UTF-8"));

class X_colour_test : public X_screen_test, public ::testing::WithParamInterface<int> {};

TEST_P(X_colour_test, NoLineAndMenuColoursByScreenDepth) {
    const int depth = GetParam();
    const bool colours = depth > 1;
    useColours();
    // This Xvfb may refuse screens of one plane ("Couldn't add screen").
    if (!open(depth)) GTEST_SKIP() << "the X server cannot make a screen of depth " << depth;
    const pid_t pid = startX({"-noline"});
    ASSERT_NE(session_->window("menucraft"), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    click(control(load1));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    typeLine("farbig");
    const auto [sx, sy] = area1(5, 5);
    const QRgb ink = colours ? 0xff0000 : black;
    ASSERT_TRUE(waitFor([&](const QImage&) { return inkIn(sx, sy, ink) == 256; }));
    keep(std::string("xmenucraft-colours-") + std::to_string(depth));
    // The square's background: yellow, or white on one plane; no guide line anywhere.
    EXPECT_EQ(at(sx - 2, sy - 2), colours ? 0xffff00u : white);
    EXPECT_EQ(x_testing::count_colour(shot_, area1(376, 0).first, area1(376, 40).second, 1, 60, black), 0);
    click(control(end_editor));
    EXPECT_EQ(session_->finish(pid), 0);
}

INSTANTIATE_TEST_SUITE_P(Depths, X_colour_test, ::testing::Values(24, 1));

TEST_F(X_screen_test, AFifoAsTheColourFileIsPassedOverAtOnce) {
    // The X library read the colour file itself and waited in the open for a writer for ever.
    const fs::path colours = root_ / "user" / "defaults" / "wendra_colors.cfg";
    ASSERT_EQ(mkfifo(colours.c_str(), 0600), 0);
    ASSERT_TRUE(open());
    const pid_t pid = startX({});
    ASSERT_NE(session_->window("menucraft"), 0u);
    click(control(end_editor));
    EXPECT_EQ(session_->finish(pid), 0);
    std::ifstream err(root_ / "x.err");
    const std::string said((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_NE(said.find(colours.string() + ": it is not a regular file"), std::string::npos) << said;
}

// tests/pickfile/pickfile_screen_test.cpp - pickfile and drwpeek on a private X server, driven by
// xdotool: exit codes and the answer file, the filter, one preview at a time and none outliving
// the dialog; the preview's picture on the screen and its end with its control file.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <signal.h>

#include <QGuiApplication>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/core/env_fixture.h"
#include "tests/pickfile/drawings.h"
#include "tests/tools/gui_testing.h"
#include "tests/tools/x_session.h"

namespace fs = std::filesystem;
using namespace pickfile_testing;
using Clock = std::chrono::steady_clock;

using gui_testing::read_all;

namespace {

void gui() {
    static int argc = 1;
    static char name[] = "pickfile_screen_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* a = new QGuiApplication(argc, argv);
    (void)a;
}

class Pickfile_screen : public ::testing::Test {
protected:
    void SetUp() override {
        if (!x_testing::tools_available()) GTEST_SKIP() << "Xvfb or xdotool missing";
        gui();
        root_ = dir_.path();
        fs::create_directories(root_ / "d");
        fs::create_directories(root_ / "x");
        fs::create_directories(root_ / "a b");
        std::ofstream(root_ / "d" / "a902.wdn", std::ios::binary) << drawing_bytes("9.0 2", "Flansch", preview_bmp());
        std::ofstream(root_ / "d" / "b688.wdn", std::ios::binary) << drawing_bytes("6.8 8", "Alt", "");
        std::ofstream(root_ / "d" / "c.txt") << "not a drawing\n";
        std::ofstream(root_ / "a b" / "z.wdn", std::ios::binary) << drawing_bytes("9.0 2", "Z", preview_bmp());
        std::ofstream(root_ / "d" / "n.wdn", std::ios::binary) << drawing_bytes("9.0 2", "ohne Bild", "");
    }
    std::map<std::string, std::string> env() const {
        const char* path = std::getenv("PATH");
        return {{"WENDRA", WENDRA_SOURCE_DIR "/data"},
                {"WENDRA_TEMP", (root_ / "x").string()},
                {"PATH", fs::absolute("../bin").string() + ":" + (path ? path : "/usr/bin:/bin")}};
    }
    std::vector<std::string> control_files() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(root_ / "x"))
            if (e.path().filename().string().rfind("pickfile_ctr_", 0) == 0) out.push_back(e.path().string());
        return out;
    }
    // Waits until the condition holds; false after the timeout.
    template <class F>
    static bool eventually(F f, int ms = 5000) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            if (f()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return f();
    }
    // Windows named drwpeek on the screen.
    static int previews(x_testing::Session& x) {
        std::string out;
        x.xdotool({"search", "--onlyvisible", "--class", "^drwpeek$"}, &out);
        return static_cast<int>(std::count(out.begin(), out.end(), '\n'));
    }

    wendra_testing::Temp_dir dir_{"pickfile-screen"};
    fs::path root_;
};

TEST_F(Pickfile_screen, ExitCodesAndTheAnswerFile) {
    x_testing::Session x(24);
    ASSERT_TRUE(x.ok());
    const std::string program = x_testing::program("pickfile");
    const std::string d = (root_ / "d").string();
    const fs::path answer = root_ / "x" / "dirname.txt";

    // Cancel: the start directory and the proposed name, exit code 2.
    pid_t pid = x.start({program, "1", d, "3", "_"}, env());
    ASSERT_NE(x.window("Wendra - Datei"), 0u);
    x.xdotool({"key", "Escape"});
    EXPECT_EQ(x.finish(pid), 2);
    EXPECT_EQ(read_all(answer), d + "\r\n_\r\n");

    // The last drawing of the list is chosen: the filter shows drawings only; exit code 1.
    pid = x.start({program, "1", d, "3"}, env());
    ASSERT_NE(x.window("Wendra - Datei"), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    x.xdotool({"key", "shift+Tab"});
    x.xdotool({"key", "End"});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    x.xdotool({"key", "Return"});
    EXPECT_EQ(x.finish(pid), 1);
    EXPECT_EQ(read_all(answer), d + "\r\n" + d + "/n.wdn\r\n");

    // A start directory with a blank that arrives as two words; a missing one gives the current.
    pid = x.start({program, "0", (root_ / "a").string(), "b", "3"}, env());
    ASSERT_NE(x.window("Wendra - Datei"), 0u);
    x.xdotool({"key", "Escape"});
    EXPECT_EQ(x.finish(pid), 2);
    EXPECT_EQ(read_all(answer), (root_ / "a b").string() + "\r\n\r\n");
    pid = x.start({program, "0", (root_ / "missing").string(), "3"}, env());
    ASSERT_NE(x.window("Wendra - Datei"), 0u);
    x.xdotool({"key", "Escape"});
    EXPECT_EQ(x.finish(pid), 2);
    EXPECT_EQ(read_all(answer), fs::current_path().string() + "\r\n\r\n");

    // Too few words: the message, exit code -1, no answer written.
    fs::remove(answer);
    pid = x.start({program, "1"}, env());
    ASSERT_NE(x.window(" "), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    x.xdotool({"key", "Return"});
    EXPECT_EQ(x.finish(pid), 255);
    EXPECT_FALSE(fs::exists(answer));

    // An exchange folder that cannot be made: no answer, exit code 0.
    auto blocked = env();
    std::ofstream(root_ / "file") << "x";
    blocked["WENDRA_TEMP"] = (root_ / "file" / "x").string();
    pid = x.start({program, "1", d, "3"}, blocked);
    ASSERT_NE(x.window("Wendra - Datei"), 0u);
    x.xdotool({"key", "Escape"});
    EXPECT_EQ(x.finish(pid), 0);
}

TEST_F(Pickfile_screen, OnePreviewAtATimeAndNoneOutlivesTheDialog) {
    x_testing::Session x(24);
    ASSERT_TRUE(x.ok());
    const pid_t pid = x.start({x_testing::program("pickfile"), "1", (root_ / "d").string(), "3"}, env());
    ASSERT_NE(x.window("Wendra - Datei"), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    x.xdotool({"key", "shift+Tab"});
    x.xdotool({"key", "Home"});   // a902.wdn: its preview
    ASSERT_TRUE(eventually([&] { return previews(x) == 1; })) << control_files().size();
    EXPECT_EQ(control_files().size(), 1u);
    x.xdotool({"key", "Down"});   // b688.wdn: no preview, the last one ends
    EXPECT_TRUE(eventually([&] { return previews(x) == 0; }, 1000));
    EXPECT_TRUE(control_files().empty());
    x.xdotool({"key", "Up"});
    ASSERT_TRUE(eventually([&] { return previews(x) == 1; }));
    ASSERT_EQ(control_files().size(), 1u);
    EXPECT_NE(control_files()[0].find("_" + std::to_string(pid) + "_2.txt"), std::string::npos) << control_files()[0];
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(previews(x), 1);
    x.xdotool({"key", "Escape"});
    EXPECT_EQ(x.finish(pid), 2);
    const auto ended = Clock::now();
    EXPECT_TRUE(control_files().empty());
    EXPECT_TRUE(eventually([&] { return previews(x) == 0; }, 1000));
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - ended).count(), 400);
}

// A selector stopped while a preview is shown ends with 128 + N, and its preview with it: the
// control file was left, and the preview stayed on the screen.
TEST_F(Pickfile_screen, AStoppedSelectorEndsItsPreviewToo) {
    x_testing::Session x(24);
    ASSERT_TRUE(x.ok());
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        const pid_t pid = x.start({x_testing::program("pickfile"), "1", (root_ / "d").string(), "3"}, env());
        ASSERT_NE(x.window("Wendra - Datei"), 0u);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        x.xdotool({"key", "shift+Tab"});
        x.xdotool({"key", "Home"});   // a902.wdn: its preview
        ASSERT_TRUE(eventually([&] { return previews(x) == 1; })) << control_files().size();
        kill(pid, signal);
        EXPECT_EQ(x.finish(pid), 128 + signal);
        EXPECT_TRUE(control_files().empty());
        EXPECT_TRUE(eventually([&] { return previews(x) == 0; }, 1000));
    }
}

// Under a window manager the preview stands beside the selector and leaves its buttons free:
// right of it, and left of it when the selector stands at the screen's right edge.
TEST_F(Pickfile_screen, ThePreviewStandsBesideTheSelector) {
    if (!fs::exists("/usr/bin/openbox")) GTEST_SKIP() << "openbox missing";
    x_testing::Session x(24);
    ASSERT_TRUE(x.ok());
    const pid_t wm = x.start({"/usr/bin/openbox", "--sm-disable"}, {});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const pid_t pid = x.start({x_testing::program("pickfile"), "1", (root_ / "d").string(), "3"}, env());
    const unsigned long dialog = x.window("Wendra - Datei");
    ASSERT_NE(dialog, 0u);
    auto preview_window = [&]() -> unsigned long {
        std::string out;
        x.xdotool({"search", "--onlyvisible", "--class", "^drwpeek$"}, &out);
        return out.empty() ? 0 : std::stoul(out.substr(0, out.find('\n')));
    };
    auto apart = [&](const char* where) {
        SCOPED_TRACE(where);
        int dx = 0, dy = 0, dw = 0, dh = 0, px = 0, py = 0, pw = 0, ph = 0;
        ASSERT_TRUE(x.geometry(dialog, dx, dy, dw, dh));
        unsigned long preview = 0;
        ASSERT_TRUE(eventually([&] { return (preview = preview_window()) != 0; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(x.geometry(preview, px, py, pw, ph));
        const bool overlap = px < dx + dw && dx < px + pw && py < dy + dh && dy < py + ph;
        EXPECT_FALSE(overlap) << "dialog " << dx << "," << dy << " " << dw << "x" << dh << "; preview " << px << ","
                              << py << " " << pw << "x" << ph;
        fs::create_directories(WENDRA_ARTEFACT_DIR "/pickfile");
        x.grab().save(QString(WENDRA_ARTEFACT_DIR "/pickfile/preview_beside_%1.png").arg(where));
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    x.xdotool({"key", "shift+Tab"});
    x.xdotool({"key", "Home"});   // a902.wdn: its preview
    apart("right");
    // The selector at the screen's right edge: the preview goes to its left.
    x.xdotool({"windowmove", std::to_string(dialog), "760", "200"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    x.xdotool({"key", "Down"});
    x.xdotool({"key", "Up"});
    apart("left");
    x.xdotool({"key", "Escape"});
    EXPECT_EQ(x.finish(pid), 2);
    (void)wm;
}

TEST_F(Pickfile_screen, ThePreviewShowsTheStoredPictureWhileItsControlFileExists) {
    x_testing::Session x(24);
    ASSERT_TRUE(x.ok());
    const std::string drwpeek = x_testing::program("drwpeek");
    const fs::path control = root_ / "x" / "pickfile_ctr_1_1.txt";
    std::ofstream(control) << "1";
    // A path with a blank, split into two words as a command line would be.
    const pid_t pid = x.start({drwpeek, (root_ / "a").string(), "b/z.wdn", control.string()}, env());
    ASSERT_TRUE(eventually([&] { return previews(x) == 1; }));
    std::string found;
    x.xdotool({"search", "--onlyvisible", "--class", "^drwpeek$"}, &found);
    const unsigned long window = std::stoul(found);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int wx, wy, ww, wh;
    ASSERT_TRUE(x.geometry(window, wx, wy, ww, wh));
    EXPECT_EQ(wx, 885);
    EXPECT_EQ(wy, 290);
    EXPECT_EQ(ww, 315);
    EXPECT_EQ(wh, 170);
    const QImage shot = x.grab();
    EXPECT_EQ(shot.pixel(wx + 10, wy + 10) & 0xffffff, 0xff0000u);   // the picture's red half
    EXPECT_EQ(shot.pixel(wx + 100, wy + 50) & 0xffffff, 0x0000ffu);  // its blue half, unscaled
    fs::remove(control);
    const auto removed = Clock::now();
    EXPECT_EQ(x.finish(pid, 2000), 0);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - removed).count(), 150);
}

TEST_F(Pickfile_screen, APreviewThatShowsNothingEndsAsWell) {
    x_testing::Session x(24);
    ASSERT_TRUE(x.ok());
    const std::string drwpeek = x_testing::program("drwpeek");
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    std::ofstream(root_ / "x" / "pickfile_ctr_1_2.txt") << "2";
    const Case cases[] = {
        {"no preview section", {drwpeek, (root_ / "d" / "n.wdn").string(), (root_ / "x" / "pickfile_ctr_1_2.txt").string()}},
        {"not a drawing", {drwpeek, (root_ / "d" / "c.txt").string(), "c:\\temp\\pickfile_ctr_1_2.txt"}},
        {"missing drawing", {drwpeek, (root_ / "none.wdn").string(), (root_ / "x" / "pickfile_ctr_1_2.txt").string()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(root_ / "x" / "pickfile_ctr_1_2.txt") << "2";
        const pid_t pid = x.start(c.args, env());
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        EXPECT_EQ(previews(x), 0);
        fs::remove(root_ / "x" / "pickfile_ctr_1_2.txt");
        const auto removed = Clock::now();
        EXPECT_EQ(x.finish(pid, 2000), 0);
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - removed).count(), 150);
    }
    // No control file named, or too few words: it ends at once.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{drwpeek, (root_ / "d" / "a902.wdn").string(), "other"}, {drwpeek, "x"}, {drwpeek}}) {
        const pid_t pid = x.start(args, env());
        EXPECT_EQ(x.finish(pid, 2000), 0);
    }
}

} // namespace

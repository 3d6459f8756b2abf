// tests/filecmds/user_run_test.cpp - the file menu under a real X server, used as a user would
// with mouse clicks and keys (xdotool): open a drawing through the file selector, change it,
// save, save under a new name, import an IGES file through the translator and a DXF file
// through the DXF program, save, quit, reopen and find every change in the drawing file; and
// every button of the file menu "DAT" either does its job or says why not.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>

#include "tests/filecmds/x_session.h"
#include "tests/tmpcheck/temp_folder.h"

namespace {

using namespace x_testing;

// The file selector of the run: each start takes the first line "EXIT|FOLDER|FILE" of the
// queue as its answer (none: nothing chosen) and logs its arguments.
constexpr const char* queue_pickfile = R"sh(#!/bin/sh
printf '%s\n' "$*" >> "$PICK_LOG"
line=$(head -n 1 "$PICK_QUEUE" 2>/dev/null)
[ -n "$line" ] || exit 0
sed -i 1d "$PICK_QUEUE"
code=${line%%|*}; rest=${line#*|}; dir=${rest%%|*}; file=${rest#*|}
printf '%s\n%s\n' "$dir" "$file" > "$WENDRA_TEMP/dirname.txt"
exit "$code"
)sh";

// The DXF program of the run: the translator's own DXF reader writes the script, which aqlrun
// runs into the drawing the converter answers with.
constexpr const char* translating_dxf2drw = R"sh(#!/bin/sh
work=$(mktemp -d "${TMPDIR:-/tmp}/dxf2drw-XXXXXX") || exit 1
cd "$work" || exit 1
felsway -dxf12in -plus "$1" "$work/dxf.aql" "$WENDRA/felsway/dxf2drw_neu.cfg" > /dev/null &&
  aqlrun --drawing "$2" "$work/dxf.aql" > /dev/null
status=$?
cd / && rm -rf "$work"
exit "$status"
)sh";

class User_run : public ::testing::Test {
protected:
    User_run() {
        std::string tmpl = test_temp_template("wendra-user-run-XXXXXX");
        if (mkdtemp(tmpl.data())) root = fs::canonical(tmpl);
        bin = fs::absolute("../bin");
        fs::create_directories(root / "user" / "defaults");
        // "Speichern unter" leaves the drawing's own file as it was (key 156 at 0): the run saves
        // the opened drawing again after it.
        write(root / "user" / "defaults" / "Pdefaults", "156\t0\n");
        fs::create_directories(root / "exchange");
        fs::create_directories(root / "fake");
        write(root / "fake" / "pickfile", queue_pickfile);
        write(root / "fake" / "dxf2drw", translating_dxf2drw);
        for (const char* p : {"pickfile", "dxf2drw"}) fs::permissions(root / "fake" / p, fs::perms::owner_all);
        // The program finds its companions beside itself first: a copy of it beside the fakes
        // takes them, the rest (the translator, aqlrun) comes from PATH.
        fs::copy_file(bin / "wendra", root / "fake" / "wendra");
        const char* data = std::getenv("WENDRA_TEST_DATA");
        installation = fs::canonical(data ? data : WENDRA_SOURCE_DIR "/data");
        fs::copy_file(installation / "samples" / "sample.wdn", root / "flansch.wdn");
        fs::copy_file(fs::path(WENDRA_SOURCE_DIR) / "tests" / "corpus" / "iges" / "geometry.igs", root / "teil.igs");
        fs::copy_file(fs::path(WENDRA_SOURCE_DIR) / "tests" / "corpus" / "dxf" / "ezdxf_basic.dxf", root / "teil.dxf");
    }
    ~User_run() override {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    static void write(const fs::path& p, const std::string& text) {
        std::ofstream out(p, std::ios::binary);
        out << text;
    }
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::map<std::string, std::string> environment(const std::string& display, const std::string& selfTest = "") {
        return {{"DISPLAY", display},
                {"WDN_USERDIR", (root / "user").string()},
                {"HOME", (root / "user").string()},
                {"WENDRA", installation.string()},
                {"WENDRA_TEMP", (root / "exchange").string()},
                {"WENDRA_SELFTEST", selfTest},
                {"PICK_QUEUE", (root / "queue").string()},
                {"PICK_LOG", (root / "picks").string()},
                {"QT_QPA_PLATFORM", "xcb"},
                {"PATH", (root / "fake").string() + ":" + bin.string() + ":/usr/bin:/bin"}};
    }
    void start(const std::string& display, const std::vector<std::string>& args, const std::string& selfTest = "") {
        std::vector<std::string> argv{(root / "fake" / "wendra").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        pid_ = spawn(argv, environment(display, selfTest), root / "out.txt", root / "err.txt");
        ASSERT_GT(pid_, 0);
    }
    /// Waits for the program's main window. When none shows: whether the program still runs,
    /// the windows on the display and what the program wrote to its error output.
    ::testing::AssertionResult mainWindowShown(const Desktop& desk, std::string& main) {
        if (wait_for([&] { return !(main = desk.mainWindow()).empty(); }, 30s)) return ::testing::AssertionSuccess();
        std::string state = "is still running";
        if (ended(0ms))
            state = WIFEXITED(endStatus_) ? "ended with exit code " + std::to_string(WEXITSTATUS(endStatus_))
                                          : "ended by signal " + std::to_string(WTERMSIG(endStatus_));
        return ::testing::AssertionFailure() << "no main window; the program " << state << "; windows:\n"
                                             << desk.run({"search", "--name", ".", "getwindowname", "%@"})
                                             << "error output:\n"
                                             << read(root / "err.txt");
    }
    /// True when the program ended by itself within the time; endStatus_ then holds how.
    bool ended(std::chrono::milliseconds timeout = 10s) {
        const bool done = wait_for([&] { return waitpid(pid_, &endStatus_, WNOHANG) == pid_; }, timeout);
        if (done) pid_ = -1;
        return done;
    }
    void answer(const std::string& line) {
        std::ofstream q(root / "queue", std::ios::app);
        q << line << "\n";
    }
    int picks() const {
        std::ifstream in(root / "picks");
        int n = 0;
        for (std::string l; std::getline(in, l);) ++n;
        return n;
    }
    std::string lastPick() const {
        std::ifstream in(root / "picks");
        std::string last;
        for (std::string l; std::getline(in, l);) last = l;
        return last;
    }
    std::string dump(const fs::path& file) const { return capture({(bin / "drwdump").string(), file.string()}); }
    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

    /// The places of the file menu's buttons, the main menu's and the sheet menu's, as the
    /// test mode lists them after the sub-menus were opened by clicks.
    void discoverMenus(const Xvfb& x) {
        const std::string script = (root / "discover.txt").string();
        write(script, "wait 300\nbuttons\nwait 3000\nbuttons\nwait 3000\nbuttons\nwait 3000\nbuttons\nquit\n");
        start(x.display(), {}, script);
        Desktop desk(x.display());
        std::string main;
        ASSERT_TRUE(mainWindowShown(desk, main));
        auto listsShown = [&](int n) {
            return wait_for([&] { return count(read(root / "out.txt"), "buttons end\n") >= n; });
        };
        ASSERT_TRUE(listsShown(1));
        const auto first = button_lists(read(root / "out.txt"))[0];
        // The main menu's sub-menu buttons by their labels: the file menu, the sheet menu and
        // the drawing menu (the line command).
        auto sub = [&](const char* label) {
            for (const Button& b : first)
                if (b.slot == 0 && b.function == 3 && b.subcode == 1 && b.shown && b.name == label) return b;
            return Button{};
        };
        fileMenuButton = sub("Datei");
        sheetMenuButton = sub("Blatt");
        commandMenuButton = sub("Zeichnen");
        ASSERT_EQ(fileMenuButton.function, 3);
        ASSERT_EQ(sheetMenuButton.function, 3);
        ASSERT_EQ(commandMenuButton.function, 3);
        desk.click(main, fileMenuButton);
        ASSERT_TRUE(listsShown(2));
        desk.click(main, commandMenuButton);
        ASSERT_TRUE(listsShown(3));
        desk.click(main, sheetMenuButton);
        ASSERT_TRUE(listsShown(4));
        ASSERT_TRUE(ended());
        const auto lists = button_lists(read(root / "out.txt"));
        for (const Button& b : lists[1])
            if (b.slot > 1 && b.shown && (b.function == 13 || b.function == 10)) fileMenu.push_back(b);
        for (const Button& b : lists[2])
            if (b.slot > 1 && b.shown && b.function == 20) commands[b.subcode] = b;
        for (const Button& b : lists[3])
            if (b.slot > 1 && b.shown && b.function == 1) quitButton = b;
        fs::remove(root / "out.txt");
    }
    const Button* fileButton(int function, int subcode) const {
        for (const Button& b : fileMenu)
            if (b.function == function && b.subcode == subcode) return &b;
        return nullptr;
    }

    fs::path root, bin, installation;
    Button fileMenuButton{}, sheetMenuButton{}, commandMenuButton{}, quitButton{};
    std::vector<Button> fileMenu;
    std::map<int, Button> commands;

private:
    pid_t pid_ = -1;
    int endStatus_ = 0;
};

TEST_F(User_run, OpenChangeSaveImportQuitAndReopen) {
    if (!fs::exists("/usr/bin/Xvfb") || !fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "Xvfb or xdotool is missing";
    if (!fs::exists(bin / "felsway") || !fs::exists(bin / "aqlrun")) GTEST_SKIP() << "the translator is not built";
    Xvfb x;
    if (x.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    discoverMenus(x);
    ASSERT_EQ(fileMenu.size(), 26u);
    ASSERT_TRUE(commands.count(2));
    ASSERT_EQ(quitButton.function, 1);
    const std::string original = dump(root / "flansch.wdn");
    const int lines = count(original, "I am a CLINE");

    start(x.display(), {});
    Desktop desk(x.display());
    std::string main;
    ASSERT_TRUE(mainWindowShown(desk, main));
    auto fileMenuClick = [&](int function, int subcode) {
        desk.click(main, fileMenuButton);
        std::this_thread::sleep_for(300ms);
        const Button* b = fileButton(function, subcode);
        ASSERT_NE(b, nullptr) << function << " " << subcode;
        desk.click(main, *b);
    };

    // Open through the file selector.
    answer("1|" + root.string() + "|flansch.wdn");
    fileMenuClick(13, 2);
    ASSERT_TRUE(wait_for([&] { return desk.title(main).find("flansch.wdn") != std::string::npos; }))
        << desk.title(main);

    // Change it: a line by the line command and two clicks on the canvas.
    desk.click(main, commandMenuButton);
    std::this_thread::sleep_for(300ms);
    desk.click(main, commands[2]);
    std::this_thread::sleep_for(300ms);
    desk.click(main, 400, 500);
    std::this_thread::sleep_for(200ms);
    desk.click(main, 800, 650);
    std::this_thread::sleep_for(300ms);

    // Save: one question, the title, answered by Return.
    const auto before = fs::last_write_time(root / "flansch.wdn");
    fileMenuClick(13, 48);
    ASSERT_TRUE(desk.answerDialog(main, {"Return"}));
    ASSERT_TRUE(wait_for([&] { return fs::last_write_time(root / "flansch.wdn") != before; }));

    // Save under a new name chosen in the selector.
    answer("1|" + root.string() + "|neu.wdn");
    fileMenuClick(13, 3);
    ASSERT_TRUE(desk.answerDialog(main, {"Return"}));
    ASSERT_TRUE(wait_for([&] { return fs::exists(root / "neu.wdn"); }));

    // Import an IGES file through the translator and a DXF file through the DXF program; the
    // drawing has elements, so each asks first ("j": yes).
    for (auto [format, file] : std::vector<std::pair<int, std::string>>{{384, "teil.igs"}, {154, "teil.dxf"}}) {
        SCOPED_TRACE(file);
        fileMenuClick(10, format);
        std::this_thread::sleep_for(300ms);
        answer("1|" + root.string() + "|" + file);
        const int picked = picks();
        desk.click(main, *fileButton(13, 2));
        ASSERT_TRUE(desk.answerDialog(main, {"j"}));
        ASSERT_TRUE(wait_for([&] { return picks() > picked; }));
        std::this_thread::sleep_for(1500ms);
        ASSERT_TRUE(desk.dialog(main).empty()) << "a message box: the import failed";
    }

    // Back to the drawing format, save again and quit from the sheet menu: nothing is asked.
    fileMenuClick(10, 153);
    std::this_thread::sleep_for(300ms);
    const auto saved = fs::last_write_time(root / "flansch.wdn");
    desk.click(main, *fileButton(13, 48));
    ASSERT_TRUE(desk.answerDialog(main, {"Return"}));
    ASSERT_TRUE(wait_for([&] { return fs::last_write_time(root / "flansch.wdn") != saved; }));
    desk.click(main, sheetMenuButton);
    std::this_thread::sleep_for(300ms);
    desk.click(main, quitButton);
    ASSERT_TRUE(ended()) << read(root / "err.txt");

    // Reopened, the drawing holds every change: the line, the IGES file's and the DXF file's
    // elements; the copy saved under the new name holds the line.
    const std::string script = (root / "reopen.txt").string();
    write(script, "wait 500\nelements\nquit\n");
    fs::remove(root / "out.txt");
    start(x.display(), {(root / "flansch.wdn").string()}, script);
    ASSERT_TRUE(ended());
    const std::string out = read(root / "out.txt");
    const std::string now = dump(root / "flansch.wdn");
    const std::string copy = dump(root / "neu.wdn");
    EXPECT_EQ(count(copy, "I am a CLINE"), lines + 1);
    EXPECT_GT(count(now, "I am a CLINE"), lines + 1) << "the imported files' lines";
    EXPECT_GT(count(now, "I am a C"), count(copy, "I am a C") + 1);
    const std::size_t at = out.find("elements ");
    const std::size_t dumped = now.find("elements: ");
    ASSERT_NE(at, std::string::npos) << out;
    ASSERT_NE(dumped, std::string::npos);
    // The test mode's count holds the root group, the dump's only the drawing's elements.
    EXPECT_EQ(std::stoi(out.substr(at + 9)) - 1, std::stoi(now.substr(dumped + 10))) << "the program reads what the dump reads";
    EXPECT_GT(std::stoi(now.substr(dumped + 10)), std::stoi(original.substr(original.find("elements: ") + 10)) + 2);
}

// Every button of the file menu: it starts the file selector or shows a question or a message
// (closed here with Escape, "n" or Return); the exchange format buttons change the kind of file
// the selector offers to open.
TEST_F(User_run, EveryButtonOfTheFileMenuAnswers) {
    if (!fs::exists("/usr/bin/Xvfb") || !fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "Xvfb or xdotool is missing";
    Xvfb x;
    if (x.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    discoverMenus(x);
    ASSERT_EQ(fileMenu.size(), 26u);
    start(x.display(), {});
    Desktop desk(x.display());
    std::string main;
    ASSERT_TRUE(mainWindowShown(desk, main));
    const std::map<int, std::string> kindOfFormat{{153, "0"}, {384, "5"}, {383, "2"}, {356, "6"}, {155, "5"}, {154, "2"}};
    for (const Button& b : fileMenu) {
        SCOPED_TRACE(::testing::Message() << b.function << " " << b.subcode);
        desk.click(main, fileMenuButton);
        std::this_thread::sleep_for(300ms);
        const int picked = picks();
        desk.click(main, b);
        if (b.function == 10) {
            // The format, then open: the selector offers the format's kind of file.
            std::this_thread::sleep_for(300ms);
            desk.click(main, *fileButton(13, 2));
            ASSERT_TRUE(wait_for([&] { return picks() > picked; }));
            const std::string args = lastPick();
            EXPECT_EQ(args.substr(args.rfind(' ') + 1), kindOfFormat.at(b.subcode)) << args;
            continue;
        }
        bool answered = false;
        wait_for([&] { return picks() > picked || !desk.dialog(main).empty(); }, 3s);
        // A question or message, perhaps two in a row: each is closed.
        for (int k = 0; k < 3 && !desk.dialog(main).empty(); ++k) {
            answered = true;
            const std::string d = desk.dialog(main);
            desk.run({"windowfocus", "--sync", d, "key", "Escape"});
            if (wait_for([&] { return desk.dialog(main) != d; }, 1s)) continue;
            desk.run({"windowfocus", "--sync", d, "key", "n"});
            if (wait_for([&] { return desk.dialog(main) != d; }, 1s)) continue;
            desk.run({"windowfocus", "--sync", d, "key", "Return"});
            wait_for([&] { return desk.dialog(main) != d; }, 1s);
        }
        EXPECT_TRUE(answered || picks() > picked) << "the button did nothing visible";
        EXPECT_TRUE(desk.dialog(main).empty());
    }
}

} // namespace

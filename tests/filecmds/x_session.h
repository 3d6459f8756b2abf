// tests/filecmds/x_session.h - the drawing program under a real X server driven as a user
// would: an Xvfb of its own, the program started in the background, mouse clicks and keys
// through xdotool, and the menu buttons' places as the program's test mode reports them.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <fcntl.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/tools/xvfb_server.h"

extern char** environ;

namespace x_testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

/// Starts a program with the environment (entries replace or add; an empty value removes one);
/// standard output and error go to the files. The process id, -1 when it did not start.
inline pid_t spawn(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                   const fs::path& out, const fs::path& err) {
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!env.count(entry.substr(0, entry.find('=')))) envText.push_back(entry);
    }
    for (const auto& [name, value] : env)
        if (!value.empty()) envText.push_back(name + "=" + value);
    std::vector<char*> envp, argv;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> a = args;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    pid_t pid = -1;
    // A program copied just before can be refused as busy for a moment (ETXTBSY): it is
    // started again a little later. Any other failure is named.
    int error = 0;
    for (int attempt = 0; attempt < 50; ++attempt) {
        error = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
        if (error != ETXTBSY) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (error != 0) {
        pid = -1;
        std::fprintf(stderr, "spawn %s: %s\n", argv[0], std::strerror(error));
    }
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

/// The output of a command (standard output only).
inline std::string capture(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {}) {
    const fs::path out = fs::temp_directory_path() / ("x-capture-" + std::to_string(getpid()));
    const pid_t pid = spawn(args, env, out, "/dev/null");
    if (pid > 0) waitpid(pid, nullptr, 0);
    std::ifstream in(out);
    std::ostringstream s;
    s << in.rdbuf();
    fs::remove(out);
    return s.str();
}

/// Waits until the condition holds; false after the timeout.
inline bool wait_for(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return condition();
}

/// An X server of its own on a free display, ended with the object.
class Xvfb {
public:
    Xvfb() { pid_ = x_testing::start_xvfb(24, display_); }
    ~Xvfb() { x_testing::stop_xvfb(pid_); }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = 0;
    std::string display_;
};

/// One menu button as the test mode lists it.
struct Button {
    int slot, function, subcode;
    char kind;
    int state, shown, x, y, w, h;
    std::string name;   ///< the button's label ("" when the test mode does not list it)
};

/// The button lists of the test mode's output, one per "buttons" command.
inline std::vector<std::vector<Button>> button_lists(const std::string& out) {
    std::vector<std::vector<Button>> lists(1);
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line == "buttons end") {
            lists.emplace_back();
            continue;
        }
        std::istringstream l(line);
        std::string word;
        if (!(l >> word) || word != "button") continue;
        Button b{};
        l >> b.slot >> b.function >> b.subcode >> b.kind >> b.state >> b.shown >> b.x >> b.y >> b.w >> b.h;
        // After the window place: the screen place and the inked part of the picture, then the name.
        int skip = 0;
        for (int k = 0; k < 6 && (l >> skip); ++k) {
        }
        std::getline(l >> std::ws, b.name);
        lists.back().push_back(b);
    }
    lists.pop_back();
    return lists;
}

/// xdotool on the display: mouse clicks in window coordinates and keys into windows.
class Desktop {
public:
    explicit Desktop(std::string display) : display_(std::move(display)) {}
    std::string run(std::vector<std::string> args) const {
        args.insert(args.begin(), "xdotool");
        return capture(args, {{"DISPLAY", display_}});
    }
    /// The visible windows of the drawing program (its main window first when it is shown).
    std::vector<std::string> windows() const {
        std::vector<std::string> ids;
        std::istringstream in(run({"search", "--onlyvisible", "--class", "wendra"}));
        for (std::string id; in >> id;) ids.push_back(id);
        return ids;
    }
    std::string mainWindow() const {
        std::istringstream in(run({"search", "--onlyvisible", "--name", "^Wendra 2011"}));
        std::string id;
        in >> id;
        return id;
    }
    std::string title(const std::string& window) const {
        std::string t = run({"getwindowname", window});
        while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
        return t;
    }
    void click(const std::string& window, int x, int y) const {
        run({"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"});
    }
    void click(const std::string& window, const Button& b) const { click(window, b.x + b.w / 2, b.y + b.h / 2); }
    /// The one window besides the main window (a dialog); "" when there is none.
    std::string dialog(const std::string& main) const {
        for (const std::string& w : windows())
            if (w != main) return w;
        return "";
    }
    /// Waits for a dialog and sends it the keys (xdotool key names); false when none came.
    bool answerDialog(const std::string& main, const std::vector<std::string>& keys,
                      std::chrono::milliseconds timeout = 10s) const {
        std::string d;
        if (!wait_for([&] { return !(d = dialog(main)).empty(); }, timeout)) return false;
        std::this_thread::sleep_for(200ms);
        std::vector<std::string> args{"windowfocus", "--sync", d, "key", "--delay", "50"};
        args.insert(args.end(), keys.begin(), keys.end());
        run(args);
        return wait_for([&] { return dialog(main) != d; }, 5s);
    }
    void type(const std::string& window, const std::string& text) const {
        run({"windowfocus", "--sync", window, "type", "--delay", "20", text});
    }

private:
    std::string display_;
};

}  // namespace x_testing

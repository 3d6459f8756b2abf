// tests/shell/x_session_fixture.h - what the runs of the drawing program under a real X server
// share: the menu buttons as the test mode lists them, xdotool from outside (clicks, keys,
// windows by name), screenshots from outside, the program's answers read from its output,
// modal dialogs answered by a click, and the file selector filled in at the keyboard.
// Include it last: the X headers' macros (Status, None, Bool) must not meet the Qt headers.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <vector>

#include <QImage>

#include "core/message.h"
#include "tests/shell/program_runner.h"
#include "tests/shell/screen_fixture.h"
#include "tests/tools/x_session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace x_session {

/// One "button" line of the test mode.
struct Button {
    int slot = 0, function = 0, subcode = 0;
    char kind = 0;
    int state = 0, shown = 0, x = 0, y = 0, w = 0, h = 0, screenX = 0, screenY = 0;
    int inkX = 0, inkY = 0, inkW = 0, inkH = 0;
    std::string name;
};

inline std::vector<Button> parse_buttons(const std::string& out) {
    std::vector<Button> list;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        std::istringstream l(line);
        std::string word;
        if (!(l >> word) || word != "button") continue;
        Button b;
        l >> b.slot >> b.function >> b.subcode >> b.kind >> b.state >> b.shown >> b.x >> b.y >> b.w >> b.h >> b.screenX >>
            b.screenY >> b.inkX >> b.inkY >> b.inkW >> b.inkH;
        std::getline(l >> std::ws, b.name);
        list.push_back(b);
    }
    return list;
}

/// The shown button of the name (in the slot, when one is given).
inline const Button* shown_button(const std::vector<Button>& list, const std::string& name, int slot = -1) {
    for (const Button& b : list)
        if (b.shown && b.name == name && (slot < 0 || b.slot == slot)) return &b;
    return nullptr;
}

/// The shown button that calls the function with the subcode.
inline const Button* shown_function(const std::vector<Button>& list, int function, int subcode) {
    for (const Button& b : list)
        if (b.shown && b.function == function && b.subcode == subcode) return &b;
    return nullptr;
}

/// The number after a word of the output ("elements 3"); -1 when it is not there.
inline int number_after(const std::string& out, const std::string& word) {
    const std::size_t at = out.rfind(word + " ");
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + word.size() + 1);
}

inline std::string line_after(const std::string& out, const std::string& word) {
    const std::size_t at = out.rfind(word + " ");
    if (at == std::string::npos) return "";
    const std::size_t end = out.find('\n', at);
    return out.substr(at + word.size() + 1, end - at - word.size() - 1);
}

/// The catalogue text as the program shows it (Latin-1 in both).
inline std::string text_of(int message) {
    return C_message(message).text();
}

/// Sends the window manager's close request (WM_DELETE_WINDOW) to the window, as a window
/// manager does when its close button is pressed.
inline bool close_window(const std::string& display, unsigned long window) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(d, window, False, NoEventMask, &e);
    XFlush(d);
    XCloseDisplay(d);
    return sent != 0;
}

/// The whole screen as the user sees it, from outside (the program may be waiting for the
/// file selector and cannot take its own screenshot then).
inline bool grab_screen(const std::string& display, const std::filesystem::path& png) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    const Window root = DefaultRootWindow(d);
    XWindowAttributes a;
    XGetWindowAttributes(d, root, &a);
    XImage* image = XGetImage(d, root, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes,
                              ZPixmap);
    bool ok = false;
    if (image) {
        QImage out(a.width, a.height, QImage::Format_RGB32);
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) out.setPixel(x, y, static_cast<QRgb>(XGetPixel(image, x, y)) | 0xff000000u);
        ok = out.save(QString::fromStdString(png.string()), "PNG");
        XDestroyImage(image);
    }
    XCloseDisplay(d);
    return ok;
}

/// The window that stays on top of another (WM_TRANSIENT_FOR), 0 when none is set.
inline unsigned long transient_for(const std::string& display, unsigned long window) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return 0;
    Window owner = 0;
    if (!XGetTransientForHint(d, window, &owner)) owner = 0;
    XCloseDisplay(d);
    return owner;
}

} // namespace x_session

/// A screen test that drives the program from outside as a user does.
class X_session_test : public Screen_shell_test {
protected:
    using Button = x_session::Button;
    using Session = program_testing::Session;

    /// Starts a program on the test's display with the test's user as HOME and PATH=/usr/bin:/bin,
    /// its output into the log; its process id, -1 when it did not start.
    pid_t spawn(const std::vector<std::string>& args, const std::string& log) {
        const pid_t pid = x_testing::spawn(
            args, {"DISPLAY=" + xvfb_->display(), "HOME=" + user().string(), "PATH=/usr/bin:/bin"}, log, log);
        return pid > 0 ? pid : -1;
    }
    /// xdotool on the test's display; what it printed.
    std::string xdo(std::vector<std::string> args) {
        namespace fs = std::filesystem;
        args.insert(args.begin(), "xdotool");
        const fs::path out = root_ / "xdo.out";
        std::string command;
        for (const std::string& a : args) {
            std::string quoted = "'";
            for (char c : a) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
            command += quoted + "' ";
        }
        command = "DISPLAY=" + xvfb_->display() + " " + command + " > '" + out.string() + "' 2>/dev/null";
        (void)std::system(command.c_str());
        std::string text = program_testing::read_file(out);
        fs::remove(out);
        return text;
    }
    std::string title(unsigned long window) {
        std::string t = xdo({"getwindowname", std::to_string(window)});
        while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
        return t;
    }
    /// The first visible window whose name matches, waited for.
    unsigned long waitWindow(const std::string& name, std::chrono::milliseconds timeout = std::chrono::seconds(15)) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            std::istringstream in(xdo({"search", "--onlyvisible", "--name", name}));
            unsigned long id = 0;
            if (in >> id) return id;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return 0;
    }
    bool windowGone(unsigned long id, std::chrono::milliseconds timeout = std::chrono::seconds(15)) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            const std::string visible = xdo({"search", "--onlyvisible", "--name", "."});
            if (visible.find(std::to_string(id)) == std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    /// A numbered screenshot of the whole screen in the run's folder (shots_); its path.
    std::string shot(const std::string& what) {
        char n[16];
        std::snprintf(n, sizeof n, "%02d-", ++shot_);
        const std::filesystem::path path = shots_ / (n + what + ".png");
        EXPECT_TRUE(x_session::grab_screen(xvfb_->display(), path)) << what;
        return path.string();
    }
    /// A click of a mouse button (1 left, 2 middle, 3 right, 4/5 the wheel) at a screen point.
    void clickAt(int x, int y, int button) {
        xdo({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
        xdo({"click", std::to_string(button)});
    }
    void clickButton(const Button& b) { clickAt(b.screenX + b.w / 2, b.screenY + b.h / 2, 1); }
    /// The screen point of a drawing point.
    std::pair<int, int> screenOf(Session& s, double x, double y) {
        const std::string window = s.send("window\n");
        const std::string pixel = s.send("locate " + std::to_string(x) + " " + std::to_string(y) + "\n");
        std::istringstream w(x_session::line_after(window, "window")), p(x_session::line_after(pixel, "pixel"));
        unsigned long id = 0;
        int wx = 0, wy = 0, px = 0, py = 0;
        w >> id >> wx >> wy;
        p >> px >> py;
        return {wx + px, wy + py};
    }
    unsigned long windowOf(Session& s) {
        std::istringstream w(x_session::line_after(s.send("window\n"), "window"));
        unsigned long id = 0;
        w >> id;
        return id;
    }
    /// Clicks the button of the modal dialog that bears the text, from outside.
    bool answerModal(Session& s, const std::string& text) {
        for (const Modal_button& b : modalButtons(s.send("modal\n")))
            if (b.label == text) {
                clickAt(b.x + b.w / 2, b.y + b.h / 2, 1);
                return true;
            }
        return false;
    }
    /// A button of the modal dialog, as the session's "modal" answer lists it.
    struct Modal_button {
        std::string label;
        int x, y, w, h;
    };
    static std::vector<Modal_button> modalButtons(const std::string& out) {
        std::vector<Modal_button> buttons;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) {
            std::istringstream l(line);
            std::string word;
            Modal_button b;
            if (!(l >> word >> b.x >> b.y >> b.w >> b.h) || word != "modalbutton") continue;
            std::getline(l >> std::ws, b.label);
            buttons.push_back(b);
        }
        return buttons;
    }
    /// Accepts every question as offered (Return) until none is left; the texts asked.
    std::string acceptQuestions(Session& s, const std::string& what) {
        std::string asked;
        for (int i = 0; i < 6; ++i) {
            const std::string out = s.send("wait 300\nmodal\n");
            if (out.empty() || out.find("modal none") != std::string::npos) break;
            asked += out;
            shot(what + "-question");
            xdo({"key", "Return"});
        }
        return asked;
    }
    /// Opens a menu of the main menu's "Datei" or "Blatt" family by its buttons and answers
    /// the button of the function in it.
    const Button* findInMenus(Session& s, int function, int subcode, std::vector<Button>& menu) {
        menu = x_session::parse_buttons(s.send("buttons\n"));
        if (const Button* b = x_session::shown_function(menu, function, subcode)) return b;
        for (const char* name : {"datei", "datei2", "blatt"}) {
            menu = x_session::parse_buttons(s.send(std::string("call 3 1 ") + name + "\nwait 200\nbuttons\n"));
            if (const Button* b = x_session::shown_function(menu, function, subcode)) return b;
        }
        return nullptr;
    }
    /// The selector's window once it has come, belongs to the main window and has the keys
    /// (shot with the suffix); 0 when it did not come.
    unsigned long activeSelector(const std::string& what, unsigned long main, const std::string& suffix) {
        using namespace std::chrono_literals;
        const unsigned long selector = waitWindow(selector_title_);
        EXPECT_NE(selector, 0u) << what << ": the file selector did not come";
        if (!selector) return 0;
        std::this_thread::sleep_for(500ms);
        EXPECT_EQ(x_session::transient_for(xvfb_->display(), selector), main)
            << what << ": the selector belongs to the window";
        shot(what + suffix);
        xdo({"windowactivate", "--sync", std::to_string(selector)});
        return selector;
    }
    /// The selector: waits for its window, types the name into its file name field and
    /// confirms with Return at the keyboard, wherever the focus is. The selector's window.
    unsigned long chooseInSelector(const std::string& name, const std::string& what, unsigned long main) {
        using namespace std::chrono_literals;
        const unsigned long selector = activeSelector(what, main, "-selector");
        if (!selector) return 0;
        xdo({"key", "ctrl+a"});
        xdo({"type", "--delay", "60", name});
        std::this_thread::sleep_for(1200ms);   // the preview of a chosen drawing comes meanwhile
        shot(what + "-typed");
        // A click on the drawing program's window: the selector stays on top and keeps the keys.
        clickAt(20, 600, 1);
        std::this_thread::sleep_for(300ms);
        shot(what + "-main-clicked");
        xdo({"key", "Return"});
        EXPECT_TRUE(windowGone(selector)) << what << ": Return did not confirm the selector";
        return selector;
    }

    /// The selector: waits for its window and confirms what it offers with Return, nothing
    /// typed. The selector's window.
    unsigned long acceptInSelector(const std::string& what, unsigned long main) {
        const unsigned long selector = activeSelector(what, main, "-offered");
        if (!selector) return 0;
        xdo({"key", "Return"});
        EXPECT_TRUE(windowGone(selector)) << what << ": Return did not confirm the selector";
        return selector;
    }

    std::filesystem::path shots_;
    int shot_ = 0;
    const std::string selector_title_ = "^Wendra - Datei ausw";
};

// shell/dispatcher.cpp - motions with coordinate locks, the dispatcher's own keys, built-in
// function calls and their statuses.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/dispatcher.h"

#include <cmath>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "commands/framework/asm.h"
#include "commands/framework/handlers.h"
#include "commands/handlers/construction.h"
#include "commands/handlers/typed_entry.h"
#include "database/database.h"
#include "database/drawing_header.h"
#include "database/spatial_index.h"
#include "core/format.h"
#include "core/message.h"
#include "filecmds/file_commands.h"
#include "filecmds/folder_runs.h"
#include "shell/main_screen.h"
#include "settings/settings.h"

C_dispatcher* main_dispatcher = nullptr;

namespace {

constexpr double two_pi = 6.283185307179586;
constexpr double quarter_pi = two_pi / 8.0;
// The far point of the guide lines of the direction locks.
constexpr double lock_reach = 100000.0;

C_point foot_on_line(const C_point& p, const C_point& from, double angle) {
    const C_point to(from.x + lock_reach * std::cos(angle), from.y + lock_reach * std::sin(angle));
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double t = ((p.x - from.x) * dx + (p.y - from.y) * dy) / (dx * dx + dy * dy);
    return C_point(from.x + t * dx, from.y + t * dy);
}

// Functions that leave the command's echo on the canvas (file commands, command starters).
bool keeps_echo(int function) {
    return function == 13 || function == 16 || function == 20 || function == 96 || function == 105;
}

// Functions that only change the view and redraw (view window, redraw, sub-screen refresh,
// whole drawing, true size): they keep the index the drawing keeps for redraws.
bool only_shows(int function) {
    return function == 2 || function == 21 || function == 101 || function == 109 || function == 116;
}

void show_text_box(const char* text) {
    C_message_copy(text).showBox();
}

} // namespace

C_dispatcher::C_dispatcher() {
    buildTable();
}

C_dispatcher::~C_dispatcher() {
    if (main_dispatcher == this) main_dispatcher = nullptr;
}

int C_dispatcher::init() {
    std::vector<C_asm_step*> steps{
        new C_asm_step(0, 0, new C_input, new C_echo, new C_action, new C_help, new C_message_copy("     "))};
    manager_.startAction(new C_asm(action_repeating, 1, std::move(steps)));
    return manager_.currentAction() ? 0 : 1;
}

double C_dispatcher::snapOrthogonal(double o, double a) {
    if (o < 0.0) o += two_pi;
    if (a < 0.0) a += two_pi;
    double d = o - a + two_pi;
    while (d > two_pi) d -= two_pi;
    if (d < quarter_pi || d >= 7.0 * quarter_pi) return o;
    if (d <= 3.0 * quarter_pi) return o + 3.0 * two_pi / 4.0;
    if (d < 5.0 * quarter_pi) return o + two_pi / 2.0;
    return o + two_pi / 4.0;
}

C_point C_dispatcher::applyLock(C_point p) {
    const double v = typed_entry.firstValue;
    const C_point& origin = settings.origin();
    const C_point relative(typed_entry.refPoint.x + origin.x, typed_entry.refPoint.y + origin.y);
    switch (typed_entry.pendingAxis) {
    case 'X':
    case 'x':
        p.x = v;
        break;
    case 'Y':
    case 'y':
        p.y = v;
        break;
    case 'W':
    case 'w':
        p = foot_on_line(p, relative, v);
        break;
    case 'a':
    case 'b':
        p = foot_on_line(p, typed_entry.offsetPreview, typed_entry.offsetDirection);
        break;
    case 'L':
    case 'l': {
        const C_point ref = typed_entry.pendingAxis == 'L' ? origin : relative;
        double a = std::atan2(p.y - ref.y, p.x - ref.x);
        if (settings.orthoOn()) a = snapOrthogonal(settings.orthoAngle(), a);
        p = C_point(ref.x + std::cos(a) * v, ref.y + std::sin(a) * v);
        break;
    }
    default:
        break;
    }
    return p;
}

void C_dispatcher::motion(C_point p) {
    p = applyLock(p);
    if (C_cursor_hook* hook = settings.cursorHook()) hook->show(p);
    manager_.motion(p);
}

void C_dispatcher::event(std::int16_t code, C_point p) {
    C_action_manager::Busy busy(manager_);
    switch (code) {
    case 'C':
    case 'c':
        show_text_box(format_string("   Erstellungsdatum: %s", "16.06.2011 "));
        break;
    case 'E':
    case 'e': {
        const int count = C_database::instance ? C_database::instance->elementCount() : 0;
        std::string text = C_message(59).text();
        text += format_string(": %d", count);
        show_text_box(text.c_str());
        break;
    }
    case 'H':
    case 'h':
        // The help leaves the prompt line as it put it.
        if (C_asm* current = manager_.currentAction()) current->help();
        return;
    case 'P':
    case 'p':
        break;
    case 'V':
    case 'v':
        show_text_box(format_string("   Wendra 2011.1  rev. %d", 1));
        break;
    case 'Z':
    case 'z':
        showDrawingInformation();
        break;
    default:
        // The action manager resumes a finished one-shot command and refreshes the prompt.
        manager_.event(code, p);
        return;
    }
    manager_.showPrompt();
}

void C_dispatcher::showDrawingInformation() {
    std::string text = C_message(157).text();
    text += ": ";
    text += settings.defaultDirectory().text();
    int lines = 2;
    const C_string path = file_commands ? file_commands->currentPath() : C_string("");
    if (path.text()[0] != '\0') {
        C_drawing_header* header = C_database::instance ? C_database::instance->header() : nullptr;
        auto line = [&](int message, const char* value) {
            text += "\n";
            text += C_message(message).text();
            text += ": ";
            text += value;
        };
        line(40, path.text());
        line(250, header ? header->titleLine().text() : "");
        line(968, header ? header->createdLine().text() : "");
        line(969, header ? header->modifiedLine().text() : "");
        lines = 5;
        struct stat st;
        if (::stat(path.text(), &st) == 0) {
            line(970, format_string("%d", static_cast<int>(st.st_size)));
            lines = 6;
        }
    } else {
        text += "\n";
        text += C_message(971).text();
    }
    settings.textStyle().text = text.c_str();
    settings.textStyle().countLines();
    if (main_screen) main_screen->showText(text.c_str(), 105, 170, 800, 40 * lines);
}

int C_dispatcher::callNamed(const char*, const char*) {
    return 0;
}

C_function* C_dispatcher::function(int n) const {
    return n >= 0 && n < builtin_function_count ? table_[n] : nullptr;
}

void C_dispatcher::setFunction(int n, C_function* function) {
    if (n > 0 && n < builtin_function_count) table_[n] = function;
}

void C_dispatcher::endCommand() {
    manager_.concludeAction();
    (void)call(20, 0, "arg");
}

int C_dispatcher::call(int function, int subcode, const char* argument) {
    C_action_manager::Busy busy(manager_);
    // Any other function may change elements in place anywhere in the drawing.
    std::optional<C_edit_scope> edit;
    if (!only_shows(function)) edit.emplace();
    typed_entry.orthoChain = 0;
    auto eraseEcho = [&] {
        if (keeps_echo(function)) return;
        if (C_asm* current = manager_.currentAction()) current->echo(C_point(0.0, 0.0), echo_erase);
    };
    eraseEcho();
    // A recorded construction belongs to the call that follows it only (function 71).
    if (function != 71) construction().setMode(0);
    C_function* f = this->function(function);
    if (!f) {
        showStatus(status_no_function);
        return status_no_function;
    }
    const int r = f->execute(subcode, argument);
    // The function may have started or ended commands: read the current one again.
    eraseEcho();
    if (r == status_done || r == status_done_prompt) {
        if (C_asm* current = manager_.currentAction()) current->showPrompt();
        return r;
    }
    // A folder run that failed in part has said so in its summary window: no second box.
    if (function == 13 && r == folder_run_failed_status) return r;
    if ((function == 13 || function == 119 || function == 122) && r > 1000) {
        const int k = r / 1000;
        const C_string name = file_commands ? file_commands->statusFileName(k) : C_string("");
        const int number = r > 9000 ? r - 8000 : r % 1000;
        // A number outside the catalogue shows message 0 under the name.
        const int shown = number >= 0 && number < message_catalogue_size ? number : 0;
        const std::string detail = file_commands ? file_commands->takeStatusDetail() : std::string();
        if (detail.empty())
            C_message(2, name, 2, ":\n", 1, shown).showBox();
        else
            C_message(2, name, 2, ":\n", 1, shown, 2, "\n", 2, detail.c_str()).showBox();
        return number;
    }
    showStatus(r);
    return r;
}

int C_dispatcher::startAction(C_asm* command) {
    return manager_.startAction(command);
}

void C_dispatcher::resumeAction() {
    manager_.resumeAction();
}

void C_dispatcher::cancelAction() {
    manager_.cancelAction();
}

void C_dispatcher::showStatus(int n) {
    C_message(n).showBox();
}

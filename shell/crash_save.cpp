// shell/crash_save.cpp - the fatal-signal handler and the recovery file.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/crash_save.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include "database/database.h"
#include "database/drawing_file.h"
#include "database/drawing_header.h"
#include "core/error.h"
#include "core/file_stream.h"
#include "core/message.h"
#include "core/path.h"
#include "core/platform.h"
#include "core/process.h"
#include "settings/settings.h"

// SIGABRT too: abort and std::terminate end the program as a fault does.
const int crash_signals[] = {1, 2, 3, 4, 5, SIGABRT, 7, 8, 10, 11, 12, 13, 15, 24, 25, 29, 30, 31, 0};

namespace {

volatile std::sig_atomic_t save_running = 0;
volatile std::sig_atomic_t deferred_signal = 0;
int wake_pipe[2] = {-1, -1};
QSocketNotifier* wake_notifier = nullptr;

// The texts of the report, taken from the catalogue at installation, so that the handler
// reads no file.
char banner[96] = "Wendra 2011";
char lost_text[256] = "";
char saved_text[256] = "";
constexpr const char* separator = "*************************************************\n";

void put(const char* text) {
    if (text) write_fully(STDERR_FILENO, text);
}

void put_number(int n) {
    char digits[16];
    int i = 0;
    unsigned u = n < 0 ? static_cast<unsigned>(-n) : static_cast<unsigned>(n);
    do {
        digits[i++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u && i < 15);
    if (n < 0) put("-");
    char out[16];
    int k = 0;
    while (i > 0) out[k++] = digits[--i];
    out[k] = '\0';
    put(out);
}

// The catalogue's format filled with the texts: "%s" takes the next one (two at most) and
// "%%" is a percent sign; every other '%' is kept as it is, so an installation's catalogue
// cannot make the formatting read what was not passed. At most size - 1 characters.
void fill_format(char* out, std::size_t size, const char* format, const char* first, const char* second) {
    const char* args[2] = {first, second};
    int used = 0;
    std::size_t n = 0;
    auto add = [&](char c) {
        if (n + 1 < size) out[n++] = c;
    };
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's' && used < 2) {
            for (const char* a = args[used++]; *a; ++a) add(*a);
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            add('%');
            ++p;
        } else {
            add(*p);
        }
    }
    out[n] = '\0';
}

void prepare_texts() {
    // The banner is the catalogue's format with the product name and the year, 95 characters.
    fill_format(banner, sizeof banner, C_message(481).text(), "Wendra", "2011");
    std::snprintf(lost_text, sizeof lost_text, "%s", C_message(482).text());
    std::snprintf(saved_text, sizeof saved_text, "%s", C_message(483).text());
}

std::function<std::string()>& origin_source() {
    static std::function<std::string()> source;
    return source;
}

// The name of the drawing beside its save; a name that cannot be written only goes unsaid.
void write_origin(const std::string& save) {
    const std::string name = origin_source() ? origin_source()() : std::string();
    const int fd = create_replacing(crash_origin_file(save));
    if (fd < 0) return;
    (void)write_fully(fd, name + "\n");
    ::close(fd);
}

bool save_to(const std::string& path) {
    if (path.empty()) return false;
    // Always the native drawing file, whatever export mode the settings hold.
    return save_drawing_file(path.c_str(), *C_database::instance, 1).ok();
}

void signal_handler(int sig, siginfo_t* info, void*) {
    if (save_running) {
        put("... Signal ");
        put_number(sig);
        put("\n");
        std::signal(sig, SIG_DFL);
        put(banner);
        put("\n");
        abandon_output_files();
        _exit(crash_exit_second);
    }
    // Sent by a process (kill, raise): the event loop saves in normal context, unless a sent
    // signal is waiting already (the loop does not come round) or there is no loop. abort
    // raises its signal itself and ends the process as soon as the handler returns: it saves
    // here.
    const bool sent = info && info->si_code <= 0 && sig != SIGABRT;
    if (sent && wake_notifier && !deferred_signal) {
        deferred_signal = sig;
        pending_fatal_signal = sig;   // a wait for a started program does not hold it up
        const unsigned char byte = static_cast<unsigned char>(sig);
        if (::write(wake_pipe[1], &byte, 1) == 1) return;
    }
    on_fatal_signal(sig);
}

// std::terminate (an exception no one caught, among others) would abort without the save.
[[noreturn]] void on_terminate() {
    put("... std::terminate\n");
    on_fatal_signal(SIGABRT);
}

} // namespace

std::string crash_file_name(int pid) {
    return "Wendra" + std::to_string(pid) + ".wdb";
}

std::string crash_primary_path(int pid) {
    const std::string name = crash_file_name(pid);
    return native_path(expand_path(("~" + name).c_str()));
}

std::string crash_fallback_path(int pid) {
    return native_path("c:\\temp\\" + crash_file_name(pid));
}

namespace {

// "Wendra", digits, ".wdb".
bool is_crash_file_name(const std::string& name) {
    constexpr std::size_t head = 6, tail = 4;
    if (name.size() <= head + tail || name.compare(0, head, "Wendra") != 0 ||
        name.compare(name.size() - tail, tail, ".wdb") != 0)
        return false;
    for (std::size_t i = head; i < name.size() - tail; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

} // namespace

std::vector<std::string> waiting_crash_saves() {
    std::vector<std::string> found;
    std::vector<std::string> folders;
    for (const std::string& path : {crash_primary_path(0), crash_fallback_path(0)}) {
        const std::string folder = folder_of(path);
        if (folder.empty() || std::find(folders.begin(), folders.end(), folder) != folders.end()) continue;
        folders.push_back(folder);
        for (const std::string& name : list_regular_files(folder))
            if (is_crash_file_name(name)) found.push_back(join_path(folder, name));
    }
    return found;
}

std::string crash_origin_file(const std::string& save) {
    return save + ".name";
}

void set_crash_origin_source(std::function<std::string()> source) {
    origin_source() = std::move(source);
}

std::string crash_saves_notice(const std::vector<std::string>& saves) {
    if (saves.empty()) return std::string();
    std::string text = C_message(crash_saves_waiting_message).text();
    for (const std::string& path : saves) {
        text += "\n    " + drawing_text(path);
        // A save of an earlier version has no name beside it.
        const std::string origin = crash_origin_file(path);
        if (!is_regular_file(origin)) continue;
        auto name = read_regular_file(origin.c_str());
        if (!name.ok()) continue;
        std::string drawing = name.value();
        while (!drawing.empty() && (drawing.back() == '\n' || drawing.back() == '\r')) drawing.pop_back();
        text += "   (";
        text += drawing.empty() ? std::string(C_message(crash_origin_new_message).text())
                                : std::string(C_message(crash_origin_message).text()) + " " + drawing_text(drawing);
        text += ")";
    }
    text += "\n";
    text += C_message(crash_saves_open_message).text();
    return text;
}

void on_fatal_signal(int sig) {
    const int pid = static_cast<int>(::getpid());
    if (sig != 0) {
        put("... Signal ");
        put_number(sig);
        put("\n");
    }
    if (save_running) {
        if (sig > 0) std::signal(sig, SIG_DFL);
        put(banner);
        put("\n");
        abandon_output_files();
        _exit(crash_exit_second);
    }
    save_running = 1;
    // A file the program was writing when the signal came (a save, a picture), and the work
    // folders of the converters it had started, go; the crash save writes its own file whole.
    abandon_output_files();
    C_database* db = C_database::instance;
    if (!db || !db->isModified()) _exit(crash_exit_done);

    settings.layerTable().showAll();
    db->header()->titleLine() = "Wendrasave";
    std::string path = crash_primary_path(pid);
    if (!save_to(path)) {
        path = crash_fallback_path(pid);
        if (!save_to(path)) {
            put(banner);
            put("\n");
            put(lost_text);
            put("\n");
            _exit(crash_exit_unwritable);
        }
    }
    write_origin(path);
    put(separator);
    put(banner);
    put("\n");
    put(saved_text);
    put("\n\t'");
    put(path.c_str());
    put("'\n");
    put(separator);
    _exit(crash_exit_done);
}

void install_crash_handlers() {
    prepare_texts();
    fatal_crash_save = on_fatal_signal;
    std::set_terminate(on_terminate);
    if (QCoreApplication::instance() && wake_pipe[0] < 0 && ::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        wake_notifier = new QSocketNotifier(wake_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(wake_notifier, &QSocketNotifier::activated, [] {
            unsigned char byte = 0;
            while (::read(wake_pipe[0], &byte, 1) == 1) {
            }
            on_fatal_signal(deferred_signal);
        });
    }
    // An own stack, so that a stack overflow can still be saved.
    static char alternate[64 * 1024];
    stack_t ss{};
    ss.ss_sp = alternate;
    ss.ss_size = sizeof alternate;
    sigaltstack(&ss, nullptr);
    struct sigaction sa{};
    sa.sa_sigaction = signal_handler;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    for (const int* s = crash_signals; *s; ++s) sigaction(*s, &sa, nullptr);
}

void set_crash_save_running_for_testing(bool running) {
    save_running = running ? 1 : 0;
}

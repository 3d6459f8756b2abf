// aql/sys.cpp - the interpreter's system services on Linux.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "aql/sys.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "aql/version.h"
#include "core/process.h"

extern const aql_version_info aql_version_sys = {__FILE__, __DATE__, __TIME__};

namespace {

sys_message_sink message_sink = nullptr;
char print_buffer[4096];

} // namespace

void sys_message(const char* text) {
    if (!message_sink || !text) return;
    if (std::strlen(text) > static_cast<std::size_t>(sys_message_limit)) {
        std::string cut(text, sys_message_limit);
        message_sink(cut.c_str());
        return;
    }
    message_sink(text);
}

sys_message_sink sys_set_message_sink(sys_message_sink sink) {
    sys_message_sink old = message_sink;
    message_sink = sink;
    return old;
}

std::string sys_format_message(const char* format, const char* operand) {
    std::string text;
    if (!format) format = "";
    const char* s = operand ? std::strstr(format, "%s") : nullptr;
    if (s) {
        text.assign(format, s);
        text += operand;
        text += s + 2;
    } else {
        text = format;
    }
    if (text.size() > static_cast<std::size_t>(sys_message_limit)) text.resize(sys_message_limit);
    return text;
}

std::string sys_message_text(int, int, const char* format, const char* operand) {
    std::string text = sys_format_message(format, operand);
    sys_message(text.c_str());
    return text;
}

int sys_message_show(int, int, const char* format, const char* operand) {
    std::string text = sys_format_message(format, operand);
    sys_message(text.c_str());
    return static_cast<int>(text.size()) + 1;
}

void sys_print(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(print_buffer, sizeof print_buffer, format, args);
    va_end(args);
    sys_print_flush();
}

void sys_print_flush() {
    std::fputs(print_buffer, stdout);
    print_buffer[0] = 0;
}

const char* sys_login_name() {
    static char name[51];
    const char* login = getlogin();
    if (!login) {
        std::fputs("sys: getlogin failed. return 'unknown'\n", stdout);
        std::strcpy(name, "unknown");
    } else if (std::strlen(login) > 50) {
        std::fputs("sys: getlogin failed. return 'unknown'\n", stdout);
        std::fputs("sys: getlogin got a too small buffer for loginname.\n", stdout);
        std::strcpy(name, "unknown");
    } else {
        std::strcpy(name, login);
    }
    return name;
}

int sys_uname(sys_uname_block* block) {
    struct utsname u;
    std::memset(block, 0, sizeof *block);
    if (uname(&u) != 0) {
        std::strcpy(block->sysname, "Linux");
        std::strcpy(block->nodename, "UNKNOWN");
        std::strcpy(block->release, "0.0");
        std::strcpy(block->version, "UNKNOWN");
        std::strcpy(block->machine, "UNKNOWN");
        return 0;
    }
    std::snprintf(block->sysname, sizeof block->sysname, "%s", u.sysname);
    std::snprintf(block->nodename, sizeof block->nodename, "%s", u.nodename[0] ? u.nodename : "UNKNOWN");
    int major = 0, minor = 0;
    std::sscanf(u.release, "%d.%d", &major, &minor);
    std::snprintf(block->release, sizeof block->release, "%d.%d", major, minor);
    std::strcpy(block->version, "UNKNOWN");
    std::snprintf(block->machine, sizeof block->machine, "%s", u.machine);
    return 0;
}

struct sys_dir_handle {
    std::vector<sys_dir_entry> entries;
    std::size_t next = 0;
};

sys_dir_handle* sys_dir_open(const char* directory) {
    std::string dir = directory && *directory ? directory : ".";
    for (char& c : dir)
        if (c == '\\') c = '/';
    DIR* d = opendir(dir.c_str());
    if (!d) return nullptr;
    auto* h = new sys_dir_handle;
    while (dirent* e = readdir(d)) {
        sys_dir_entry entry;
        entry.name = e->d_name;
        struct stat st;
        std::string full = dir + "/" + entry.name;
        if (stat(full.c_str(), &st) == 0) {
            entry.directory = S_ISDIR(st.st_mode);
            entry.read_only = access(full.c_str(), W_OK) != 0;
            entry.archive = S_ISREG(st.st_mode);
        }
        entry.hidden = entry.name[0] == '.';
        h->entries.push_back(std::move(entry));
    }
    closedir(d);
    if (h->entries.empty()) {
        delete h;
        return nullptr;
    }
    return h;
}

const sys_dir_entry* sys_dir_next(sys_dir_handle* handle) {
    if (!handle || handle->next >= handle->entries.size()) return nullptr;
    return &handle->entries[handle->next++];
}

void sys_dir_close(sys_dir_handle* handle) { delete handle; }

int sys_system(const char* command) { return run_user_command_line(command ? command : ""); }

void sys_signal_text(int signal) {
    const char* text;
    switch (signal) {
    case 2: text = "interrupt (rubout) received\n"; break;
    case 4: text = "illegal instruction (not reset when caught)\n"; break;
    case 8: text = "floating point error \n"; break;
    case 11: text = "segment violation\n"; break;
    case 15: text = "terminate \n"; break;
    case 21: text = "Ctrl-Break \n"; break;
    case 22: text = "abnormal termination \n"; break;
    default: text = " unrecognised signal received \n"; break;
    }
    sys_print("%s", text);
}

sys_signal_handler sys_set_signal_handlers(sys_signal_handler handler) {
    std::signal(SIGFPE, handler);
    std::signal(SIGABRT, handler);
    sys_signal_handler old = std::signal(SIGINT, handler);
    std::signal(SIGILL, handler);
    std::signal(SIGTERM, handler);
    return old;
}

int sys_ticks_per_second(int clock_kind) { return clock_kind == 3 ? 1000 : 0; }

void sys_times_init(long times[4]) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    long ms = static_cast<long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    for (int i = 0; i < 4; ++i) times[i] = ms;
}

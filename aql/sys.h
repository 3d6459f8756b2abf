// aql/sys.h - the interpreter's system services: the message sink and message texts, the
// shared print buffer, login and system names, directory listing, commands and signals.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

/// The longest text the message sink takes; longer texts are cut.
constexpr int sys_message_limit = 1023;

/// The message sink of the interpreter: hands the text (cut to 1023 characters) to the
/// installed sink function, which by default shows nothing.
void sys_message(const char* text);
/// Installs the sink function (null: show nothing) and answers the previous one.
using sys_message_sink = void (*)(const char* text);
sys_message_sink sys_set_message_sink(sys_message_sink sink);

/// Formats the message (the operand substituted for %s, if any), truncated to 1023
/// characters, passes it to sys_message and answers it. Number and severity are ignored.
std::string sys_message_text(int number, int severity, const char* format, const char* operand = nullptr);
/// The same text, only made: nothing is handed on.
std::string sys_format_message(const char* format, const char* operand);
/// Hands the same text to sys_message only; answers its length plus one.
int sys_message_show(int number, int severity, const char* format, const char* operand);

/// Formats into the shared print buffer and prints it on standard output at once.
void sys_print(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Prints whatever the shared print buffer holds to standard output, then clears it.
void sys_print_flush();

/// The user's login name (at most 50 characters), "unknown" when the system cannot give it.
const char* sys_login_name();

/// What the system reports about itself, as the `program` object's attributes show it.
struct sys_uname_block {
    char sysname[256];
    char nodename[256];
    char release[256];
    char version[256];
    char machine[256];
};
int sys_uname(sys_uname_block* block);

/// One entry of a directory listing.
struct sys_dir_entry {
    std::string name;
    bool directory = false;
    bool archive = false;
    bool hidden = false;
    bool read_only = false;
    bool system = false;
};
struct sys_dir_handle;
/// Starts a listing of the directory; null when it cannot be read or holds nothing.
sys_dir_handle* sys_dir_open(const char* directory);
/// The next entry, null at the end.
const sys_dir_entry* sys_dir_next(sys_dir_handle* handle);
void sys_dir_close(sys_dir_handle* handle);

/// Runs a user's command line through the shell; answers its status.
int sys_system(const char* command);

/// Prints the text of a signal through the print buffer.
void sys_signal_text(int signal);
/// Installs the handler for SIGFPE, SIGABRT, SIGINT, SIGILL, SIGSEGV and SIGTERM; answers
/// the previous handler of SIGINT.
using sys_signal_handler = void (*)(int);
sys_signal_handler sys_set_signal_handlers(sys_signal_handler handler);

/// 1000 for clock kind 3, else 0.
int sys_ticks_per_second(int clock_kind);
/// Sets four time words to the millisecond tick count.
void sys_times_init(long times[4]);

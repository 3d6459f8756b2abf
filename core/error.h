// core/error.h - the core error hook: fatal internal errors of the core classes, by place and code.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/// Number of fixed error texts (codes 0..41).
constexpr int core_error_count = 42;

/// The fixed texts, indexed by code; codes 33 to 35 are empty texts.
extern const char* const core_error_texts[core_error_count];

using T_core_error_hook = void (*)(const char* place, int code);

/// The hook through which the core classes report an error they cannot continue from.
/// Tests replace it; the program keeps `report_fatal_error`.
extern T_core_error_hook core_error_hook;

/// Writes "place: text\n" to standard error, runs the crash save (`fatal_crash_save` with
/// signal 0) and ends the process with exit status 1. A code out of range prints an empty text.
[[noreturn]] void report_fatal_error(const char* place, int code);

/// Crash save that `report_fatal_error` calls. The application shell installs it once there
/// is a drawing; it saves a changed drawing as a crash copy and terminates the process.
/// Null, the default, saves nothing.
extern void (*fatal_crash_save)(int signal_number);

/// Text of a code, "" for codes out of range.
const char* core_error_text(int code);

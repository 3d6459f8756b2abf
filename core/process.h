// core/process.h - starting other programs, and C_tool_starter (built-in function 17).
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Programs are started with an argument vector through posix_spawn, found beside our own
// executable first and then along PATH (find_program); no shell is involved except in
// run_user_command_line. Every started program gets "HOME" and "WDN_USERDIR" set to the user
// directory and, when we have none, "WENDRA" set to the installation directory.
#pragma once
#include <csignal>
#include <functional>
#include <string>
#include <vector>

/// Modes of spawn_argv and run_in_terminal.
enum T_spawn_mode { spawn_wait = 0, spawn_no_wait = 1 };

/// At most this many arguments follow the program name; further ones are ignored.
inline constexpr int max_program_arguments = 98;
/// At most this many entries of a list run in a terminal window.
inline constexpr int max_terminal_entries = 93;

/// Starts the program (then its arguments, ended by a null pointer) and waits for it.
/// Answers its exit status, 128 + the signal number when a signal ended it, -1 when it
/// cannot be started.
int run_program(const char* program, ...) __attribute__((sentinel));

/// Starts the program (then its arguments, ended by a null pointer) without waiting.
/// Answers its process id, -1 when it cannot be started. It leaves no zombie behind.
int start_program(const char* program, ...) __attribute__((sentinel));

/// The common start of both: argv[0] is the program, the list ends with a null pointer.
/// spawn_wait answers as run_program, spawn_no_wait as start_program; an empty list gives -1.
int spawn_argv(const char* const* argv, int mode);
int spawn_argv(const std::vector<std::string>& argv, int mode);
/// Starts the list and waits as spawn_argv with spawn_wait, passing on every SIGTERM, SIGHUP and
/// SIGINT that reaches us meanwhile and waiting on: we stop when it stops, and its status is
/// ours (-1 when it cannot be started). Our handlers of those signals are put back afterwards;
/// passed, when given, gets the last signal passed on (0: none).
int spawn_passing_stop_signals(const std::vector<std::string>& argv, int* passed = nullptr);
/// Starts the list and waits, its standard output written into the file `output` (made or
/// emptied, 0600), and its standard error into `errors` the same way unless that is empty;
/// answers as run_program, -1 also when a file cannot be opened.
int run_program_output_to(const std::vector<std::string>& argv, const std::string& output,
                          const std::string& errors = std::string());

/// A fatal signal that a handler put off to normal context (the crash save cannot run inside
/// the handler): set there, 0 otherwise. While we wait for a started program, a signal noted
/// here ends that program (SIGTERM, SIGKILL after a second) and runs `fatal_crash_save` at
/// once instead of after the program has ended.
extern volatile std::sig_atomic_t pending_fatal_signal;

/// Holds SIGTERM, SIGHUP and SIGINT back in the calling thread while it lives: a helper thread
/// started meanwhile never takes them, so that they reach the main thread, whose handlers know
/// the files being written.
class C_stop_signals_held_back {
public:
    C_stop_signals_held_back();
    ~C_stop_signals_held_back();
    C_stop_signals_held_back(const C_stop_signals_held_back&) = delete;
    C_stop_signals_held_back& operator=(const C_stop_signals_held_back&) = delete;

private:
    sigset_t before_;
};

/// Gives every program started from now on the variable in its environment (replacing one of
/// ours of that name); an empty value leaves it out. Our own environment stays as it is.
void set_child_variable(const std::string& name, const std::string& value);
/// The variable that names the window (an X window id in decimal) that a started dialog
/// program stays on top of: the file selector above the drawing program's window, the
/// preview above the selector.
inline constexpr const char* transient_window_variable = "WENDRA_TRANSIENT_FOR";
/// The variables that give the file selector the title of its window and the file name it
/// proposes, for one run (Latin-1, as the messages are).
inline constexpr const char* selector_title_variable = "WENDRA_SELECTOR_TITLE";
inline constexpr const char* selector_name_variable = "WENDRA_SELECTOR_NAME";

/// The full path of the program that every start of ours runs: a name with a '/' is taken as
/// it is; otherwise the executable regular file of that name beside our own executable (the
/// companion programs are installed there), else the first "<PATH entry>/<name>"; "" when
/// none.
std::string find_program(const char* name);
/// Message 1490 followed by the program's name in a message window: the program could not be
/// started (not found beside us nor along PATH, or not executable). The callers' own
/// messages about the failed job follow it.
void show_start_failure(const char* program);
/// Starts the list and waits as spawn_argv; a program that cannot be started is reported with
/// show_start_failure and gives -1.
int run_companion(const std::vector<std::string>& argv);
/// The same without waiting (the process id, or -1 after the report).
int start_companion(const std::vector<std::string>& argv);
/// The folder of our own executable (from /proc/self/exe); "" when it cannot be read.
std::string own_executable_directory();
/// Makes own_executable_directory answer the folder (empty: the real one again). Only for
/// tests, which are not installed beside the companions.
void set_executable_directory_for_testing(const std::string& directory);

/// The command list of a terminal window: "xterm", "-fn", "9x15", "-g", "=80x24-50-100",
/// "-e" followed by the first max_terminal_entries entries of argv.
std::vector<std::string> terminal_command(const char* const* argv);
/// Runs the list in a terminal window (terminal_command) with the given mode.
int run_in_terminal(const char* const* argv, int mode);

/// Runs a command line that the user typed or configured through "/bin/sh -c" and waits.
/// Only for the user's own command lines: the program's own starts use argument vectors.
/// Answers as run_program.
int run_user_command_line(const char* command_line);

/// The tool starter (built-in function 17): runs a configured command line by a start mode,
/// with the "%POS%" placeholder for the tool's window position.
///
/// Modes: 1 terminal and wait, 2 terminal without waiting, 3 and 13 wait, 4 and 14 no wait,
/// 15 message 915 then no wait; any other shows message 49 and starts nothing. Above 10 a
/// "%POS%" followed by a further word is a placeholder: it becomes "-geometry" with that
/// word as the value, or, when the window placement setting is 3, command 62 lets the user
/// pick the position first and calls placeAndRun.
class C_tool_starter {
public:
    /// What the starter needs of the program around it. An unset hook shows the message in
    /// a message box (C_message::showBox), answers 0 (placement, command start) or starts
    /// the list for real (launch).
    struct Hooks {
        /// Shows a catalogue message in a message window.
        std::function<void(int number)> showMessage;
        /// The window placement setting.
        std::function<int()> windowPlacement;
        /// Built-in function 20: starts interactive command `number`; answers its status.
        std::function<int(int number, const char* argument)> startCommand;
        /// Starts the word list, in a terminal window or not, with spawn_wait/spawn_no_wait.
        std::function<int(const std::vector<std::string>& words, bool terminal, int mode)> launch;
    };

    /// Splits the command line at blanks and tabs (at most 90 words), expands each word
    /// ("~/Wendra/" and "~\Wendra\" -> HOME and the rest from the separator on, "~x" -> HOME
    /// followed by "x", "$x" -> the installation directory followed by "x") and runs it by
    /// the mode. Answers 0, or the status of command 62 when that picks the position.
    int execute(int subcode, const char* argument);

    /// Finishes a line that waited for its window position and runs it by the remembered
    /// mode: with a position, the geometry word keeps its size part ("80x24" of "80x24+0+0")
    /// followed by the position, or becomes the position when it has no size part; without
    /// one it stays. Nothing happens when no placeholder is pending. Answers 0.
    int placeAndRun(const char* position);

    Hooks hooks;
    /// The start mode of the last command line.
    int mode = 0;
    /// The expanded words of the last command line.
    std::vector<std::string> words;
    /// Index of "%POS%" in words, -1 when there is none.
    int placeholderIndex = -1;

    static constexpr int max_words = 90;

private:
    void runByMode();
};

/// The one tool starter of the program.
C_tool_starter& tool_starter();

// aql/aql.h - the embedding interface of the aql interpreter: sessions, host operations,
// run-time error reports, hooks and the registration of the function libraries.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The interpreter is headless. What it needs of the program around it comes through the
// hooks below (prompting, messages, running further scripts) and through the function
// library that the host hands to aql_register_libraries (the CAD script functions).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "aql/aql_msc.h"

struct aql_context;
struct aql_node;
struct aql_designator;
struct aql_session;

/// Event codes of the session callback.
enum { aql_event_created = 1, aql_event_destroyed = 2 };
using aql_event_callback = void (*)(int event, aql_session* session, aql_session* other, std::intptr_t* user_word);

/// The embedding handle of one loaded script.
struct aql_session {
    aql_context* context = nullptr;
    std::intptr_t user_word = 0;
    aql_event_callback event_callback = nullptr;
};

// --- sessions ------------------------------------------------------------------------------

/// Loads the script (null path: an empty program) into a new program object. The load's
/// result code (0, -1, -2, -3) is aql_session_result_code afterwards.
aql_session* aql_session_create(aql_session* session, const char* path, aql_event_callback callback);
/// Destroys the program object, then tells the callback (event 2).
void aql_session_destroy(aql_session* session);
/// The same for a program that exits next: the output is flushed and the files are closed as
/// aql_session_destroy does, the program object's memory is left to the exit (it stays
/// reachable; sanitizer builds take it apart as aql_session_destroy does).
void aql_session_end_for_exit(aql_session* session);
/// Runs the program with the argument value; answers the result code.
int aql_session_run(aql_session* session, aql_value* argument);
/// Runs the program with a group of the argc texts as strings.
int aql_session_run_args(aql_session* session, int argc, const char* const* argv);
/// The program object's result code.
int aql_session_result_code(const aql_session* session);
int aql_session_evaluate(aql_session* session, aql_node* expression, aql_value* result, bool comma_decimal,
                         bool quiet_errors, bool lenient_truth);

// --- host operations -----------------------------------------------------------------------

using aql_undefined_name_callback = void (*)(aql_designator* designator);
aql_node* aql_session_compile_expression(aql_session* session, const char* text, bool comma_decimal, bool quiet_errors,
                                         aql_undefined_name_callback callback, bool resolve_designators);
/// Calls a script function by name with up to ten argument pointers ended by a null.
int aql_session_call_function(aql_session* session, const char* name, aql_value* result, ...);
int aql_session_call_function_value(aql_session* session, const aql_value* function, aql_value* result, ...);
int aql_session_evaluate_text(aql_session* session, char* text, aql_value* result, bool comma_decimal,
                              bool quiet_errors, bool lenient_truth);
int aql_session_evaluate_const_text(aql_session* session, const char* text, aql_value* result, bool comma_decimal,
                                    bool quiet_errors, bool lenient_truth);
aql_session* aql_current_session();
void aql_forget_reported_errors();
int aql_run_file_args(const char* file, int argc, const char* const* argv);
int aql_run_file(const char* file, aql_value* argument);
int aql_run_file_once(const char* file, aql_value* argument, aql_event_callback callback);
void* aql_program_alloc(std::size_t bytes);
double aql_session_set_precision(aql_session* session, double epsilon);
aql_context* aql_session_make_current(aql_session* session);
void aql_set_current_program(aql_context* program);
aql_context* aql_current_program();
/// Sets the stop flag of the current program (from outside a signal handler).
void aql_request_stop();
bool aql_is_running();
/// Evaluates an expression text in the current program, else in the session's program; -1
/// (and a message) when there is neither.
int aql_evaluate_expression(const char* text, aql_value* result, aql_session* session);
/// Shows the prompt through the prompt hook, reads one reply line and reads a value from it
/// as data.
void aql_prompt_and_read(aql_context* program, const char* prompt, aql_value* result);
/// Reads a value written as data (numbers, words, quoted texts), else as an expression.
int aql_read_value(aql_context* program, char* text, aql_value* result, bool comma_decimal);

/// The progress lines beginning with four dashes.
extern bool aql_verbose;

// --- hooks ---------------------------------------------------------------------------------

/// Asks: shows the prompt, writes the reply (at most 1000 characters) into reply when given.
using aql_prompt_hook = void (*)(const char* prompt, char* reply);
using aql_message_hook = void (*)(const char* file, int line, const char* text, const char* argument, int one,
                                  int severity);
using aql_run_file_hook = int (*)(const char* file, aql_value* argument, aql_event_callback callback);
aql_prompt_hook aql_set_prompt_hook(aql_prompt_hook hook);
aql_message_hook aql_set_message_hook(aql_message_hook hook);
aql_run_file_hook aql_set_run_file_hook(aql_run_file_hook hook);
aql_prompt_hook aql_get_prompt_hook();
aql_message_hook aql_get_message_hook();
void aql_default_prompt_hook(const char* prompt, char* reply);
void aql_default_message_hook(const char* file, int line, const char* text, const char* argument, int one,
                              int severity);

/// Size of a reply buffer of the prompt hook (1000 characters and a terminator).
constexpr int aql_reply_size = 1001;

// --- run-time error reports -----------------------------------------------------------------

constexpr int aql_severity = 6;
/// The run-time error of memory that cannot be had; the script then stops.
constexpr int aql_message_out_of_memory = 195;
constexpr int aql_error_code(int number, int severity) { return number + severity * 16384; }

void aql_report_message(int number, int severity, const char* message);
void aql_report_error(int number, int severity, const char* format, const char* operand);
void aql_report_text(const char* text, int code);
void aql_report_at(int number, int severity, const char* format, const char* operand, const char* cursor);
int aql_syntax_error(int number, int severity, const char* message, char** cursor);
bool aql_dispatch_unique();

/// The last-error record read through "errmes".
struct aql_last_error {
    const char* position = nullptr;
    aql_string* text = nullptr;
    bool pending = false;
    bool locate_pending = false;
    int code = 0;
    int line = 0;
    aql_string* file = nullptr;
};
aql_last_error& aql_last_error_record();

/// The current program's error stream when a `file` statement redirected it, else null.
std::FILE* aql_current_error_stream();
/// While set, the files that `file` statements open for output refuse a symbolic link in their
/// place ("cannot write on specified file"); the import run of a translator script sets it.
/// Answers the previous setting.
bool aql_refuse_output_links(bool refused);
/// For programs that run one script and end: memory that cannot be had (a pool, a string, a
/// group, the C++ heap) is reported as the run-time error "out of memory" and the program
/// ends at once with the exit code, its output flushed; no caller goes on without the memory.
/// Installs the C++ heap's handler too, and silences the pool's notes of the shortage. Off (0)
/// by default: the error then ends the script.
void aql_end_program_on_out_of_memory(int exit_code);
/// With true, a running script no longer takes SIGINT as its interruption: the signal is left
/// to the program's own handler (a run that saves its result must not save it interrupted).
void aql_leave_interrupt_to_program(bool left);

// --- libraries ---------------------------------------------------------------------------------

/// Declares the runtime and registers the function libraries once, in this order: the
/// host's CAD script functions (when given), "standard functions", "io functions",
/// "sys functions"; a name is looked up in the reverse order. Later calls do nothing.
void aql_register_libraries(aql_function_library* cad_library = nullptr, const char* cad_name = nullptr,
                            const aql_builtin_row* cad_table = nullptr);
/// The clean-up at program end (run then by itself): every registered library leaves the list;
/// a later aql_register_libraries registers them again.
void aql_unregister_libraries();

// aql/aql.cpp - the program object and its entry points, sessions and host operations, the
// run-time error reports with their recorder, the hooks and the signal handling of a run.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "aql/aql.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "aql/aql_func.h"
#include "aql/aql_impl.h"
#include "aql/aql_out.h"
#include "aql/sys.h"
#include "aql/version.h"

extern const aql_version_info aql_version_aql = {__FILE__, __DATE__, __TIME__};

aql_context* aql_current = nullptr;
bool aql_verbose = false;
volatile std::sig_atomic_t aql_signal_pending_flag = 0;

namespace {

bool interrupt_left_to_program = false;
volatile std::sig_atomic_t pending_interrupt = 0;
volatile std::sig_atomic_t pending_second_interrupt = 0;
volatile std::sig_atomic_t pending_fault = 0;
volatile std::sig_atomic_t pending_second_fault = 0;

aql_prompt_hook prompt_hook = aql_default_prompt_hook;
aql_message_hook message_hook = aql_default_message_hook;
aql_run_file_hook run_file_hook = aql_run_file_once;

std::set<std::pair<const char*, int>>& report_history() {
    static auto* h = new std::set<std::pair<const char*, int>>;
    return *h;
}
bool hook_running = false;

// The handlers only record: the statement loop reports (aql_check_signals).
void on_interrupt(int) {
    aql_context* c = aql_current;
    if (!c) return;
    if (c->stop_flag) {
        pending_second_interrupt = 1;
    } else {
        c->stop_flag = 1;
        pending_interrupt = 1;
    }
    aql_signal_pending_flag = 1;
}

void on_fault(int) {
    aql_context* c = aql_current;
    if (!c) return;
    if (c->stop_flag) {
        pending_second_fault = 1;
    } else {
        c->stop_flag = 2;
        pending_fault = 1;
    }
    aql_signal_pending_flag = 1;
}

// Makes a program current for the time of an entry point and counts it as in use, so that
// delete_aql never destroys a program that is running or waiting for a program it called.
struct current_guard {
    aql_context* saved;
    aql_context* program;
    explicit current_guard(aql_context* c) : saved(aql_current), program(c) {
        aql_current = c;
        if (c) ++c->active;
    }
    ~current_guard() {
        if (program) --program->active;
        aql_current = saved;
    }
};

struct handler_guard {
    struct sigaction old_int, old_fpe;
    handler_guard() { aql_install_handlers(&old_int, &old_fpe); }
    ~handler_guard() { aql_restore_handlers(&old_int, &old_fpe); }
};

void close_streams(aql_context* c) {
    // Each stream is switched back before it is closed, so that a failure of the close is
    // reported on a stream that is open: the output's on the error output, if it is another.
    std::FILE* out = c->output_stream;
    std::FILE* err = c->error_stream;
    const aql_output_file* outRecord = c->current_output_record;
    const aql_output_file* errRecord = c->current_error_record;
    c->output_stream = stdout;
    c->current_output_record = nullptr;
    if (err == out) {
        c->error_stream = stdout;
        c->current_error_record = nullptr;
    }
    if (out && out != stdout) c->close_output_stream(out, outRecord);
    c->error_stream = stdout;
    c->current_error_record = nullptr;
    if (err && err != stdout && err != out) c->close_output_stream(err, errRecord);
}

} // namespace

void aql_install_handlers(struct sigaction* old_int, struct sigaction* old_fpe) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sa.sa_handler = on_interrupt;
    if (interrupt_left_to_program)
        sigaction(SIGINT, nullptr, old_int);
    else
        sigaction(SIGINT, &sa, old_int);
    sa.sa_handler = on_fault;
    sigaction(SIGFPE, &sa, old_fpe);
}

void aql_restore_handlers(const struct sigaction* old_int, const struct sigaction* old_fpe) {
    sigaction(SIGINT, old_int, nullptr);
    sigaction(SIGFPE, old_fpe, nullptr);
}

void aql_check_signals() {
    aql_signal_pending_flag = 0;
    if (pending_interrupt) {
        pending_interrupt = 0;
        aql_report_message(2, aql_severity, "aql program interrupted - please finish current command");
    }
    if (pending_second_interrupt) {
        pending_second_interrupt = 0;
        sys_message("interrupted aql program - please quit");
    }
    if (pending_fault) {
        pending_fault = 0;
        aql_report_message(4, aql_severity, "floating point or integer operand error");
    }
    if (pending_second_fault) {
        pending_second_fault = 0;
        sys_message("floating point or integer operand error - please quit");
    }
}

// --- the program object ----------------------------------------------------------------------

aql_context::aql_context(const char* path, aql_session* owner) {
    aql_register_libraries();
    empty_value = aql_value_invalid();
    result_value = aql_value_invalid();
    debug_prompt = new aql_string("");
    aql_output().flush_all();
    current_guard guard(this);
    session = owner;
    tree_pool = new mem_pool(10000, "aql statement tree");
    sort_pool = new fixed_mem_pool(20, 200, "aql_sorttree_space");
    aql_last_error& e = aql_last_error_record();
    e.pending = false;
    e.code = 0;
    e.line = 0;
    output_stream = stdout;
    error_stream = stdout;
    stack_base = static_cast<aql_value*>(mem_calloc(aql_stack_slots, sizeof(aql_value)));
    stack_top = stack_base;
    global_frame.base = stack_base;
    current_frame = &global_frame;
    main_function = new_node(st_function, nullptr);
    auto* info = static_cast<aql_function_info*>(tree_pool->alloc(sizeof(aql_function_info)));
    std::memset(info, 0, sizeof *info);
    info->name = "main";
    info->slot_count = 1;
    main_function->d.p = info;
    current_scope = main_function;
    globals.size = aql_globals_buckets;
    globals.buckets = static_cast<aql_global_entry**>(mem_calloc(aql_globals_buckets, sizeof(aql_global_entry*)));
    globals.count = 0;
    globals.grows = true;
    // A program's globals live as long as it: carved one after another, without a block header.
    globals.entry_pool = new mem_pool(64 * 1024, "aql globals");
    if (path) {
        top_level_list = true;
        result_code = load_source(path, &main_function->a.n, main_function);
        top_level_list = false;
        aql_finish_function(main_function);
        if (result_code != 0)
            main_function = nullptr;
        else
            std::snprintf(source_name, sizeof source_name, "%s", path);
    }
    current_position = nullptr;
}

aql_context::~aql_context() {
    current_guard guard(this);
    aql_output().flush_all();
    if (output_stream) std::fflush(output_stream);
    close_streams(this);
    report_history().clear();
    for (int i = 0; i < globals.size; ++i) {
        aql_global_entry* e = globals.buckets[i];
        while (e) {
            aql_global_entry* next = e->next;
            aql_value_release(&e->value);
            e = next;
        }
    }
    delete globals.entry_pool;
    mem_free(globals.buckets);
    for (aql_value* v = stack_base; v < stack_base + aql_stack_slots; ++v) aql_value_release(v);
    mem_free(stack_base);
    for (aql_data_file* d = data_files; d; d = d->next) aql_release_data_file(d);
    aql_end_mention_notes(mention_notes);  // its threads read the texts
    for (int i = 0; i < include_count; ++i) delete include_buffers[i];
    for (aql_string_rep*& t : translation_table)
        if (t) aql_string_rep_release(t);
    // Values still holding a constant's text keep their own reference.
    for (aql_string_rep* t : constant_texts) aql_string_rep_release(t);
    constant_texts.clear();
    delete tree_pool;
    delete sort_pool;
    aql_value_release(&result_value);
    aql_value_release(&empty_value);
    for (aql_deferred_error& d : deferred_errors) {
        delete d.format;
        delete d.operand;
    }
    delete debug_prompt;
}

int aql_context::run(aql_value* argument) {
    handler_guard handlers;
    current_guard guard(this);
    aql_value* saved_argument = run_argument;
    run_argument = argument;
    std::srand(static_cast<unsigned>(std::clock() + std::time(nullptr)));
    aql_link_declarations();
    // A second run needs the text of the first one's statements kept as text back.
    if (!restore_passed_text()) {
        run_argument = saved_argument;
        return -3;
    }
    if (main_function) {
        call_user_function(main_function, nullptr, 0, &result_value);
        aql_output().flush_all();
        if (output_stream) std::fflush(output_stream);
        close_streams(this);
    }
    if (aql_signal_pending_flag) aql_check_signals();
    if (aql_verbose) {
        char name[256];
        fut_extend_filename(source_name, name);
        std::printf("---- aql exit %s - return code = %d\n", name, result_code);
    }
    run_argument = saved_argument;
    return result_code;
}

aql_node* aql_context::compile_expression(const char* text, bool comma, bool quiet, aql_undefined_name_callback callback,
                                          bool resolve) {
    current_guard guard(this);
    aql_undefined_name_callback saved_callback = undefined_name_callback;
    undefined_name_callback = callback;
    aql_link_declarations();
    bool saved_quiet = quiet_errors, saved_comma = comma_decimal, saved_resolve = resolve_designators;
    int saved_code = result_code;
    const char* saved_position = current_position;
    const char* saved_text = expression_text;
    quiet_errors = quiet;
    comma_decimal = comma;
    resolve_designators = resolve;
    // The parser writes temporary terminators: it works on a copy kept in the tree pool.
    std::size_t n = std::strlen(text);
    char* copy = static_cast<char*>(tree_pool->alloc(n + 1));
    std::memcpy(copy, text, n + 1);
    expression_text = copy;
    expression_mode = true;
    current_position = copy;
    char* cursor = aql_skip_blanks(copy);
    result_code = 0;
    aql_node* tree = parse_select(&cursor);
    while (aql_is_blank(*cursor)) ++cursor;
    if (*cursor && result_code >= -1) aql_syntax_error(172, aql_severity, "invalid expression", &cursor);
    if (result_code < -1) {
        tree = nullptr;
        result_code = saved_code < 0 ? saved_code : -1;
    } else {
        result_code = saved_code;
    }
    current_position = saved_position;
    expression_text = saved_text;
    quiet_errors = saved_quiet;
    comma_decimal = saved_comma;
    resolve_designators = saved_resolve;
    undefined_name_callback = saved_callback;
    return tree;
}

int aql_context::evaluate(aql_node* tree, aql_value* result, bool comma, bool quiet, bool lenient) {
    current_guard guard(this);
    handler_guard handlers;
    bool saved_comma = comma_decimal, saved_quiet = quiet_errors, saved_lenient = lenient_truth;
    comma_decimal = comma;
    quiet_errors = quiet;
    lenient_truth = lenient;
    aql_link_declarations();
    expression_mode = true;
    current_position = nullptr;
    aql_value v = aql_value_invalid();
    if (tree)
        evaluate_node(tree, &v);
    else if (result_code >= 0)
        result_code = -1;
    aql_value_assign(result, &v);
    aql_value_release(&v);
    comma_decimal = saved_comma;
    quiet_errors = saved_quiet;
    lenient_truth = saved_lenient;
    return 0;
}

int aql_context::evaluate_text(char* text, aql_value* result, bool comma, bool quiet, bool lenient) {
    aql_node* tree = compile_expression(text, comma, quiet, nullptr, true);
    return evaluate(tree, result, comma, quiet, lenient);
}

int aql_context::call_function(const char* name, aql_value* result, aql_value** arguments) {
    current_guard guard(this);
    aql_link_declarations();
    int distance = 0;
    aql_node* scope = current_scope ? current_scope : main_function;
    aql_node* f = scope ? aql_find_function(scope, name, &distance) : nullptr;
    if (!f || !main_function) return -1;
    call_with_argument_array(f, arguments, distance, result);
    return 0;
}

int aql_context::call_function_value(const aql_value* function, aql_value* result, aql_value** arguments) {
    if (function->kind != aql_kind_function || !function->fn) return -1;
    aql_context* owner = function->f.program ? function->f.program : this;
    if (!owner->main_function) return -1;
    current_guard guard(owner);
    aql_link_declarations();
    owner->call_with_argument_array(function->fn, arguments, 0, result);
    return 0;
}

int aql_context::read_value(char* text, aql_value* result, bool comma) {
    current_guard guard(this);
    handler_guard handlers;
    const char* saved_text = expression_text;
    expression_text = text;
    expression_mode = true;
    aql_value v = aql_value_invalid();
    char* cursor = text;
    read_text_value(&cursor, &v, true, comma);
    // Anything but spaces after the value on its line: the whole text is an expression.
    char* p = cursor;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p && *p != '\n' && *p != '\r') {
        cursor = text;
        read_text_value(&cursor, &v, false, comma);
        while (aql_is_blank(*cursor)) ++cursor;
        if (*cursor) {
            aql_value_clear(&v);
            aql_report_message(172, aql_severity, "invalid expression");
        }
    }
    aql_value_assign(result, &v);
    aql_value_release(&v);
    expression_text = saved_text;
    return 0;
}

int aql_evaluate_expression(const char* text, aql_value* result, aql_session* session) {
    aql_context* program = aql_current ? aql_current : (session ? session->context : nullptr);
    if (!program) {
        sys_message("wrong version of aql_evaluate expression called - see aql.h");
        return -1;
    }
    std::string copy(text ? text : "");
    return program->evaluate_text(copy.data(), result, false, false, false);
}

void aql_prompt_and_read(aql_context* program, const char* prompt, aql_value* result) {
    char reply[aql_reply_size] = {};
    aql_output().flush_all();
    prompt_hook(prompt, reply);
    current_guard guard(program);
    char* cursor = reply;
    program->read_text_value(&cursor, result, true, program->comma_decimal);
}

int aql_read_value(aql_context* program, char* text, aql_value* result, bool comma_decimal) {
    return program->read_value(text, result, comma_decimal);
}

const aql_value* aql_run_argument() { return aql_current ? aql_current->run_argument : nullptr; }

// --- sessions ------------------------------------------------------------------------------

aql_session* aql_session_create(aql_session* session, const char* path, aql_event_callback callback) {
    aql_session* previous = aql_current ? aql_current->session : nullptr;
    session->context = new aql_context(path, session);
    session->user_word = 0;
    session->event_callback = callback;
    if (callback) callback(aql_event_created, session, previous, &session->user_word);
    return session;
}

void aql_session_destroy(aql_session* session) {
    if (session->context) {
        delete session->context;
        session->context = nullptr;
    }
    if (session->event_callback) session->event_callback(aql_event_destroyed, session, nullptr, &session->user_word);
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized_build = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
constexpr bool sanitized_build = true;
#else
constexpr bool sanitized_build = false;
#endif
#else
constexpr bool sanitized_build = false;
#endif

// The program objects left to the exit, reachable from here.
std::vector<aql_context*> programs_left;

} // namespace

void aql_session_end_for_exit(aql_session* session) {
    aql_context* c = session->context;
    if (sanitized_build || !c) {
        aql_session_destroy(session);
        return;
    }
    {
        // What the destructor does that is seen outside the program object.
        current_guard guard(c);
        aql_output().flush_all();
        if (c->output_stream) std::fflush(c->output_stream);
        close_streams(c);
        report_history().clear();
    }
    programs_left.push_back(c);
    session->context = nullptr;
    if (session->event_callback) session->event_callback(aql_event_destroyed, session, nullptr, &session->user_word);
}

int aql_session_run(aql_session* session, aql_value* argument) {
    return session->context ? session->context->run(argument) : -3;
}

int aql_session_run_args(aql_session* session, int argc, const char* const* argv) {
    aql_value group = aql_value_invalid();
    aql_value_set_new_group(&group);
    for (int i = 0; i < argc; ++i) {
        aql_value v = aql_value_invalid();
        aql_value_set_text(&v, argv[i]);
        aql_group_append_move(group.g, &v);
    }
    int code = aql_session_run(session, &group);
    aql_value_release(&group);
    return code;
}

int aql_session_result_code(const aql_session* session) { return session->context ? session->context->result_code : -3; }

int aql_session_evaluate(aql_session* session, aql_node* expression, aql_value* result, bool comma, bool quiet,
                         bool lenient) {
    return session->context->evaluate(expression, result, comma, quiet, lenient);
}

aql_node* aql_session_compile_expression(aql_session* session, const char* text, bool comma, bool quiet,
                                         aql_undefined_name_callback callback, bool resolve) {
    return session->context->compile_expression(text, comma, quiet, callback, resolve);
}

namespace {

int collect_arguments(aql_value* first, std::va_list args, aql_value** out) {
    int n = 0;
    aql_value* p = first;
    while (p && n < 10) {
        out[n++] = p;
        p = va_arg(args, aql_value*);
    }
    out[n] = nullptr;
    return n;
}

} // namespace

int aql_session_call_function(aql_session* session, const char* name, aql_value* result, ...) {
    aql_value* args[11];
    std::va_list list;
    va_start(list, result);
    aql_value* first = va_arg(list, aql_value*);
    collect_arguments(first, list, args);
    va_end(list);
    return session->context->call_function(name, result, args);
}

int aql_session_call_function_value(aql_session* session, const aql_value* function, aql_value* result, ...) {
    aql_value* args[11];
    std::va_list list;
    va_start(list, result);
    aql_value* first = va_arg(list, aql_value*);
    collect_arguments(first, list, args);
    va_end(list);
    return session->context->call_function_value(function, result, args);
}

int aql_session_evaluate_text(aql_session* session, char* text, aql_value* result, bool comma, bool quiet,
                              bool lenient) {
    return session->context->evaluate_text(text, result, comma, quiet, lenient);
}

int aql_session_evaluate_const_text(aql_session* session, const char* text, aql_value* result, bool comma, bool quiet,
                                    bool lenient) {
    std::string copy(text);
    return session->context->evaluate_text(copy.data(), result, comma, quiet, lenient);
}

aql_session* aql_current_session() { return aql_current ? aql_current->session : nullptr; }

void aql_forget_reported_errors() {
    if (aql_current && !hook_running) report_history().clear();
}

int aql_run_file_args(const char* file, int argc, const char* const* argv) {
    aql_value group = aql_value_invalid();
    aql_value_set_new_group(&group);
    for (int i = 0; i < argc; ++i) {
        aql_value v = aql_value_invalid();
        aql_value_set_text(&v, argv[i]);
        aql_group_append_move(group.g, &v);
    }
    int code = run_file_hook(file, &group, nullptr);
    aql_value_release(&group);
    return code;
}

int aql_run_file(const char* file, aql_value* argument) { return run_file_hook(file, argument, nullptr); }

int aql_run_file_once(const char* file, aql_value* argument, aql_event_callback callback) {
    aql_session session;
    aql_session_create(&session, file, callback);
    int code = aql_session_run(&session, argument);
    aql_session_destroy(&session);
    return code;
}

void* aql_program_alloc(std::size_t bytes) { return aql_current ? aql_current->tree_pool->alloc(bytes) : nullptr; }

double aql_session_set_precision(aql_session* session, double epsilon) {
    double old = session->context->epsilon;
    session->context->epsilon = epsilon;
    return old;
}

aql_context* aql_session_make_current(aql_session* session) {
    aql_context* old = aql_current;
    aql_current = session->context;
    return old;
}

void aql_set_current_program(aql_context* program) { aql_current = program; }
aql_context* aql_current_program() { return aql_current; }

void aql_request_stop() {
    if (aql_current) aql_current->stop_flag = 1;
}

bool aql_is_running() { return aql_current != nullptr; }

std::FILE* aql_current_error_stream() {
    if (!aql_current || !aql_current->error_stream || aql_current->error_stream == stdout) return nullptr;
    return aql_current->error_stream;
}

// --- hooks ---------------------------------------------------------------------------------

aql_prompt_hook aql_set_prompt_hook(aql_prompt_hook hook) {
    aql_prompt_hook old = prompt_hook;
    prompt_hook = hook ? hook : aql_default_prompt_hook;
    return old;
}
aql_message_hook aql_set_message_hook(aql_message_hook hook) {
    aql_message_hook old = message_hook;
    message_hook = hook ? hook : aql_default_message_hook;
    return old;
}
aql_run_file_hook aql_set_run_file_hook(aql_run_file_hook hook) {
    aql_run_file_hook old = run_file_hook;
    run_file_hook = hook ? hook : aql_run_file_once;
    return old;
}
aql_prompt_hook aql_get_prompt_hook() { return prompt_hook; }
aql_message_hook aql_get_message_hook() { return message_hook; }

void aql_default_prompt_hook(const char* prompt, char* reply) {
    aql_output().flush_all();
    std::fputs(prompt, stdout);
    std::fflush(stdout);
    if (!reply) return;
    int n = 0;
    int c;
    while (n < aql_reply_size - 1 && (c = std::fgetc(stdin)) != EOF && c != '\n') reply[n++] = static_cast<char>(c);
    reply[n] = 0;
}

void aql_default_message_hook(const char* file, int line, const char* text, const char*, int, int) {
    std::string out;
    if (std::strcmp(file, "_memory_") != 0) {
        char head[400];
        std::snprintf(head, sizeof head, "+++ %.300s --- line %d +++\n\n", file, line);
        out = head;
    }
    out += text;
    std::fputs(out.c_str(), stdout);
    std::FILE* err = aql_current && aql_current->error_stream ? aql_current->error_stream : nullptr;
    if (err && err != stdout) std::fputs(text, err);
}

// --- reports -------------------------------------------------------------------------------

aql_last_error& aql_last_error_record() {
    static aql_last_error* e = new aql_last_error;
    return *e;
}

namespace {

// Records an error; true when it was suppressed as a repetition.
long reports_recorded = 0;

bool record_error(const char* position, const char* text, int code) {
    ++reports_recorded;
    aql_context* c = aql_current;
    if (!c) {
        sys_message(text);
        return false;
    }
    if (c->quiet_errors || (c->current_error_record && c->current_error_record->null_device)) return false;
    auto key = std::make_pair(position, code);
    bool repeated = report_history().count(key) != 0;
    aql_last_error& e = aql_last_error_record();
    e.position = position;
    if (!e.text) e.text = new aql_string();
    e.text->copy_text(text);
    e.pending = true;
    e.code = code;
    int severity = code / 16384;
    bool standard_errors = !c->error_stream || c->error_stream == stdout;
    if (repeated) {
        if (c->short_messages && standard_errors && message_hook != aql_default_message_hook) {
            hook_running = true;
            message_hook("_memory_", 0, text, "", 1, severity);
            hook_running = false;
        }
        return true;
    }
    report_history().insert(key);
    const char* file = "_memory_";
    int line = 1;
    c->locate(position, &file, &line);
    e.line = line;
    if (!e.file) e.file = new aql_string();
    e.file->copy_text(file);
    e.locate_pending = false;
    if (standard_errors && message_hook != aql_default_message_hook) {
        hook_running = true;
        message_hook(file, line, text, "", 1, severity);
        hook_running = false;
        return false;
    }
    if (std::strcmp(file, "_memory_") != 0) {
        std::string line_text = "*** ";
        line_text += file;
        char number[32];
        std::snprintf(number, sizeof number, " --- line %d : ", line);
        line_text += number;
        line_text += text;
        line_text += "\n";
        sys_message(line_text.c_str());
    }
    return false;
}

bool deferring() {
    aql_context* c = aql_current;
    return c && c->deferred_next != 0 && !aql_dispatch_unique();
}

void defer(int number, int severity, const char* format, const char* operand, bool finished_text) {
    aql_context* c = aql_current;
    aql_deferred_error& slot = c->deferred_errors[c->deferred_next];
    delete slot.format;
    delete slot.operand;
    slot.severity = severity;
    slot.number = number;
    slot.format = new aql_string(format ? format : "");
    slot.operand = new aql_string(operand ? operand : "");
    slot.finished_text = finished_text;
    if (c->deferred_next < aql_deferred_slots - 1) ++c->deferred_next;
    ++c->deferred_total;
}

void report_now(int number, int severity, const char* format, const char* operand) {
    aql_context* c = aql_current;
    std::string text = sys_format_message(format, operand);
    record_error(c ? c->current_position : nullptr, text.c_str(), aql_error_code(number, severity));
    if (!c) return;
    if (c->result_code >= 0) c->result_code = -1;
    if (c->stop_on_error == 1) c->stop_flag = 1;
}

} // namespace

long aql_reports_recorded() { return reports_recorded; }

void aql_report_message(int number, int severity, const char* message) {
    if (deferring()) {
        defer(number, severity, message, nullptr, false);
        return;
    }
    report_now(number, severity, message, nullptr);
}

void aql_report_error(int number, int severity, const char* format, const char* operand) {
    if (deferring()) {
        defer(number, severity, format, operand, false);
        return;
    }
    report_now(number, severity, format, operand);
}

void aql_report_text(const char* text, int code) {
    if (deferring()) {
        defer(code, 0, text, nullptr, true);
        return;
    }
    aql_context* c = aql_current;
    record_error(c ? c->current_position : nullptr, text, code);
    if (!c) return;
    if (c->result_code == 0) c->result_code = 1;
    if (c->stop_on_error == 1) c->stop_flag = 1;
}

void aql_report_at(int number, int severity, const char* format, const char* operand, const char* cursor) {
    std::string text = sys_format_message(format, operand);
    record_error(cursor, text.c_str(), aql_error_code(number, severity));
}

int aql_syntax_error(int number, int severity, const char* message, char** cursor) {
    aql_context* c = aql_current;
    std::string text = sys_format_message(message, nullptr);
    // An error met at the line feed that ends a line (after a group, for example) belongs to
    // that line: the line feed itself would count as the next one.
    char* at = c ? c->line_end_position(*cursor) : *cursor;
    bool repeated = record_error(at, text.c_str(), aql_error_code(number, severity));
    if (!repeated && c && !c->expression_text && !c->quiet_errors &&
        !(c->current_error_record && c->current_error_record->null_device))
        aql_show_error_context(text.c_str(), *cursor);
    char* p = *cursor;
    while (*p && *p != '\n') ++p;
    while (*p && static_cast<unsigned char>(*p) < 33) ++p;
    *cursor = p;
    if (c) ++c->syntax_error_count;
    if (c && c->result_code >= -1) c->result_code = -2;
    return -2;
}

bool aql_dispatch_unique() {
    aql_context* c = aql_current;
    if (!c || !c->dispatch_name) return true;
    int providers = 0;
    for (aql_function_library* lib = aql_function_libraries(); lib; lib = lib->next) {
        aql_value v = aql_value_invalid();
        lib->find(c->dispatch_name, &v);
        if (v.kind == aql_kind_object) ++providers;
        aql_value_release(&v);
        if (providers > 1) return false;
    }
    for (aql_callable_source* cs = aql_callable_sources(); cs; cs = cs->next_callable) {
        if (!cs->source) continue;
        aql_value v = aql_value_invalid();
        cs->source->resolve(c->dispatch_name, &v);
        if (v.kind == aql_kind_object && v.o && v.o->type && v.o->type->callables) ++providers;
        aql_value_release(&v);
        if (providers > 1) return false;
    }
    return true;
}

// --- libraries -------------------------------------------------------------------------------

namespace {

// The exit code of a program that ends when memory runs out; 0: the script ends instead.
int out_of_memory_exit = 0;

[[noreturn]] void end_for_lack_of_memory() {
    std::fflush(nullptr);
    std::_Exit(out_of_memory_exit);
}

// Memory that cannot be had ends the script: the run-time error, then the program stops (or,
// in a program that runs one script, ends at once: its callers need not see the null).
void report_out_of_memory(std::size_t) {
    static bool reporting = false;
    if (reporting) {
        // The report itself found no memory.
        if (out_of_memory_exit) {
            std::fputs("out of memory\n", stderr);   // unbuffered: needs no memory
            end_for_lack_of_memory();
        }
        return;
    }
    reporting = true;
    aql_context* c = aql_current;
    aql_report_message(aql_message_out_of_memory, aql_severity, "out of memory");
    if (out_of_memory_exit) end_for_lack_of_memory();
    if (c) {
        if (c->result_code >= 0) c->result_code = -1;
        c->stop_flag = 1;
    }
    reporting = false;
}

// operator new failed: the reserve makes room for the report, which ends the program.
void new_failed() {
    mem_release_reserve();
    report_out_of_memory(0);
    end_for_lack_of_memory();
}

bool libraries_registered = false;

// Made with the first registration, so that it is destroyed before the library records of
// the modules that registered earlier: at program end the list names none of them any more.
struct library_cleanup {
    ~library_cleanup() { aql_unregister_libraries(); }
};

} // namespace

void aql_leave_interrupt_to_program(bool left) { interrupt_left_to_program = left; }

void aql_end_program_on_out_of_memory(int exit_code) {
    out_of_memory_exit = exit_code;
    // Only the message a user can act on: the pool's notes ask to go on, which the end forbids.
    mem_set_shortage_notes(exit_code == 0);
    std::set_new_handler(exit_code ? new_failed : nullptr);
}

void aql_unregister_libraries() {
    while (aql_function_library* first = aql_function_libraries()) aql_unregister_library(first);
    libraries_registered = false;
}

void aql_register_libraries(aql_function_library* cad_library, const char* cad_name, const aql_builtin_row* cad_table) {
    if (libraries_registered) return;
    libraries_registered = true;
    static library_cleanup cleanup;
    (void)cleanup;
    mem_set_failure_hook(report_out_of_memory);
    aql_declare_runtime();
    if (cad_library) aql_register_library(cad_library, cad_name ? cad_name : "wrs_functions", cad_table);
    aql_register_builtin_libraries();
    aql_link_declarations();
}

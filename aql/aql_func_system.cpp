// aql/aql_func_system.cpp - the system and program-control built-ins: system and exec,
// getenv and putenv, date, other scripts (aql, delete_aql), eval, call_by_group, the result
// code and error behaviour, break, verbose, the message switches, memory_use and the
// display_ messages.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "aql/aql.h"
#include "aql/aql_func_impl.h"
#include "aql/aql_impl.h"
#include "aql/aql_out.h"
#include "aql/mem.h"
#include "aql/sys.h"
#include "core/process.h"

namespace {

void message(int number, const char* text) { aql_report_message(number, aql_severity, text); }

bool is_string(const aql_value* v) { return v->kind == aql_kind_string; }
const char* text_of(const aql_value* v) { return aql_string_rep_text(v->s); }

// Arguments after the first that system and exec pass on.
constexpr int max_passed_arguments = 27;

// Everything the script wrote so far reaches its stream before a started program writes.
void flush_output() {
    aql_output().flush_all();
    if (aql_current && aql_current->output_stream) std::fflush(aql_current->output_stream);
    std::fflush(stdout);
}

// A script path as the loader resolves it: "!" (then optionally "/" and "\") names the
// directory of the running script's file.
std::string resolve_script(const char* name) {
    std::string resolved = name;
    if (resolved.empty() || resolved[0] != '!' || !aql_current) return resolved;
    std::size_t skip = 1;
    if (resolved.size() > skip && resolved[skip] == '/') ++skip;
    if (resolved.size() > skip && resolved[skip] == '\\') ++skip;
    std::string dir = aql_current->source_name;
    std::size_t cut = dir.find_last_of("/\\");
    dir = cut == std::string::npos ? std::string() : dir.substr(0, cut + 1);
    return dir + resolved.substr(skip);
}

void no_argument_expected(int count, const char* name) {
    if (count != 0) aql_report_error(188, aql_severity, "%s argument error : no argument expected", name);
}

void display(aql_value* args, int count, int message_class, const char* signature) {
    if (count != 1 || !is_string(&args[0])) {
        sys_message_show(189, aql_severity, "method argument error : valid arguments are : %s", signature);
        return;
    }
    int n;
    const char* bytes = aql_string_bytes(&args[0], &n);
    std::string text(bytes, static_cast<std::size_t>(n));
    for (char& c : text)
        if (c == '%') c = '\n';
    aql_output().flush_all();
    aql_get_message_hook()("_memory_", 0, text.c_str(), "", 1, message_class);
}

} // namespace

// --- commands and programs ---------------------------------------------------------------------

void aql_builtin_system(aql_value*, aql_value* args, int count, aql_value* result) {
    if (count < 1 || !is_string(&args[0])) {
        message(34, "error in system arguments");
        return;
    }
    // The command line has no fixed length: a cut line could run another command.
    std::string line = text_of(&args[0]);
    for (int a = 1; a < count && a <= max_passed_arguments; ++a) {
        line += ' ';
        line += aql_argument_text(&args[a]);
    }
    flush_output();
    int status = run_user_command_line(line.c_str());
    if (status < 0) {
        message(33, "system error");
        return;
    }
    aql_value_set_int(result, status);
}

void aql_builtin_exec(aql_value*, aql_value* args, int count, aql_value* result) {
    if (count < 1 || !is_string(&args[0])) {
        message(141, "error in exec arguments");
        return;
    }
    // Argument texts keep their full length: a cut argument would name something else.
    std::vector<std::string> argv{text_of(&args[0])};
    for (int a = 1; a < count && a <= max_passed_arguments; ++a) argv.push_back(aql_argument_text(&args[a]));
    flush_output();
    aql_value_set_int(result, spawn_argv(argv, spawn_wait));
}

void aql_builtin_getenv(aql_value*, aql_value* args, int count, aql_value* result) {
    if (count != 1 || !is_string(&args[0])) {
        message(73, "wrong arguments to getenv");
        return;
    }
    if (const char* value = std::getenv(text_of(&args[0]))) aql_value_set_text(result, value);
}

void aql_builtin_putenv(aql_value*, aql_value* args, int count, aql_value*) {
    const char* text = count == 1 && is_string(&args[0]) ? text_of(&args[0]) : nullptr;
    const char* equals = text ? std::strchr(text, '=') : nullptr;
    if (!equals || equals == text) {
        message(194, "wrong arguments to putenv");
        return;
    }
    std::string name(text, equals);
    setenv(name.c_str(), equals + 1, 1);
}

void aql_builtin_date(aql_value*, aql_value*, int count, aql_value* result) {
    if (count != 0) {
        message(37, "too many arguments to date");
        return;
    }
    aql_value_set_date(result, static_cast<std::int64_t>(std::time(nullptr)));
}

// --- other scripts and expressions -----------------------------------------------------------------

void aql_builtin_aql(aql_value*, aql_value* args, int count, aql_value* result) {
    if (count < 1 || !is_string(&args[0])) {
        message(32, "invalid argument to aql");
        return;
    }
    std::string file = resolve_script(text_of(&args[0]));
    aql_value group = aql_value_invalid();
    aql_value_set_new_group(&group);
    aql_group_append(group.g, &args[0]);
    for (int a = 1; a < count && a <= 28; ++a) aql_group_append(group.g, &args[a]);
    flush_output();
    int code = aql_run_file(file.c_str(), &group);
    aql_value_release(&group);
    aql_value_set_int(result, code);
    if (code == -3) aql_report_error(31, aql_severity, "cannot open AQL file", file.c_str());
}

void aql_builtin_delete_aql(aql_value*, aql_value* args, int count, aql_value*) {
    if (count != 1 || args[0].kind != aql_kind_object || !args[0].o || args[0].o->type != &aql_type_aql_program() ||
        !args[0].o->data) {
        message(32, "invalid argument to aql");
        return;
    }
    auto* session = static_cast<aql_session*>(args[0].o->data);
    // A program that runs, or waits for a program it called, cannot go.
    if (session->context && session->context->active > 0) {
        message(32, "invalid argument to aql");
        return;
    }
    flush_output();
    // Every copy of the value shares this object record: none reaches the session again.
    args[0].o->type = &aql_type_deleted_object();
    args[0].o->data = nullptr;
    aql_session_destroy(session);
    delete session;
}

void aql_builtin_eval(aql_value*, aql_value* args, int count, aql_value* result) {
    aql_context* c = aql_current;
    if (count != 1 || !is_string(&args[0]) || !c) {
        message(44, "wrong arguments to eval");
        return;
    }
    // The parser writes temporary terminators and the tree refers to its text: a copy that
    // lives as long as the tree.
    int n;
    const char* bytes = aql_string_bytes(&args[0], &n);
    char* copy = static_cast<char*>(c->tree_pool->alloc(static_cast<std::size_t>(n) + 2));
    std::memcpy(copy, bytes, static_cast<std::size_t>(n));
    copy[n] = copy[n + 1] = 0;
    char* cursor = copy;
    aql_value v = aql_value_invalid();
    c->read_text_value(&cursor, &v, false, c->comma_decimal);
    aql_value_assign(result, &v);
    aql_value_release(&v);
}

void aql_builtin_call_by_group(aql_value*, aql_value* args, int count, aql_value* result) {
    if (count != 2 || !is_string(&args[0]) || args[1].kind != aql_kind_group || !aql_current) {
        sys_message_show(189, aql_severity, "method argument error : valid arguments are : %s",
                         "call_by_group(name: string, args : group)");
        return;
    }
    std::vector<aql_value> values;
    for (aql_group_node* n = aql_group_first(args[1].g); n && values.size() < aql_max_arguments; n = n->next) {
        values.push_back(aql_value_invalid());
        aql_value_assign(&values.back(), n->value);
    }
    int n = static_cast<int>(values.size());
    values.resize(aql_argument_array, aql_value_invalid());
    std::string name = text_of(&args[0]);
    aql_current->dispatch_builtin(name.c_str(), values.data(), n, result);
    for (aql_value& v : values) aql_value_release(&v);
}

// --- program behaviour and messages ------------------------------------------------------------------

void aql_builtin_return_code(aql_value*, aql_value* args, int count, aql_value*) {
    if (count != 1 || args[0].kind != aql_kind_integer) {
        message(59, "wrong argument to return_code");
        return;
    }
    if (aql_current) aql_current->result_code = args[0].i;
}

void aql_builtin_error_response(aql_value*, aql_value* args, int count, aql_value*) {
    const char* t = count == 1 && is_string(&args[0]) ? text_of(&args[0]) : "";
    bool stop = std::strcmp(t, "stop") == 0;
    if (!stop && std::strcmp(t, "continue") != 0) {
        message(61, "wrong argument to error_response");
        return;
    }
    if (aql_current) aql_current->stop_on_error = stop ? 1 : 0;
}

void aql_builtin_break(aql_value*, aql_value* args, int count, aql_value*) {
    if (count > 1 || (count == 1 && !is_string(&args[0]))) {
        message(38, "bad argument(s) to  break");
        return;
    }
    aql_context* c = aql_current;
    if (!c) return;
    c->debug_mode = true;
    c->debug_prompt->copy_text(count == 1 ? text_of(&args[0]) : "%f line %n : %l --- break > ");
}

void aql_builtin_verbose(aql_value*, aql_value* args, int count, aql_value*) {
    if (count != 1 || args[0].kind != aql_kind_boolean) {
        message(39, "wrong argument to verbose");
        return;
    }
    aql_verbose = args[0].i != 0;
}

void aql_builtin_short_messages(aql_value*, aql_value* args, int count, aql_value* result) {
    if (count != 1 || args[0].kind != aql_kind_boolean || !aql_current) return;
    bool previous = aql_current->short_messages;
    aql_current->short_messages = args[0].i != 0;
    aql_value_set_bool(result, previous);
}

void aql_builtin_enable_messages(aql_value*, aql_value*, int count, aql_value*) {
    if (count != 0) {
        no_argument_expected(count, "enable_messages");
        return;
    }
    if (aql_current) aql_current->quiet_errors = false;
}

void aql_builtin_disable_messages(aql_value*, aql_value*, int count, aql_value*) {
    if (count != 0) {
        no_argument_expected(count, "disable_messages");
        return;
    }
    if (aql_current) aql_current->quiet_errors = true;
}

void aql_builtin_memory_use(aql_value*, aql_value*, int count, aql_value* result) {
    if (count != 0) {
        no_argument_expected(count, "memory_use");
        return;
    }
    long used = mem_check();
    aql_value_set_int(result, used > 2147483647L ? 2147483647 : static_cast<std::int32_t>(used));
}

void aql_builtin_display_error(aql_value*, aql_value* args, int count, aql_value*) {
    display(args, count, 1, "display_error(string)");
}

void aql_builtin_display_warning(aql_value*, aql_value* args, int count, aql_value*) {
    display(args, count, 2, "display_warning(string)");
}

void aql_builtin_display_info(aql_value*, aql_value* args, int count, aql_value*) {
    display(args, count, 3, "display_info(string)");
}

// aql/aql_func.cpp - the tables of the interpreter's built-in functions and the
// value-inspection built-ins type, empty, object_type, subobject and search.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Rows whose built-in is not part of this build carry a name and no function: calling one
// reports "unrecognised function called".
#include "aql/aql_func.h"

#include "aql/aql.h"
#include "aql/version.h"

extern const aql_version_info aql_version_aql_func = {__FILE__, __DATE__, __TIME__};

namespace {

const aql_builtin_row standard_rows[] = {
    {"empty", aql_builtin_empty}, {"search", aql_builtin_search}, {"type", aql_builtin_type},
    {"object_type", aql_builtin_object_type}, {"subobject", aql_builtin_subobject},
    {"get", nullptr}, {"relget", nullptr},
    {"sqrt", nullptr}, {"exp", nullptr}, {"sin", nullptr}, {"cos", nullptr}, {"tan", nullptr},
    {"asin", nullptr}, {"acos", nullptr}, {"atan", nullptr}, {"atan2", nullptr}, {"log", nullptr},
    {"ln", nullptr}, {"abs", nullptr}, {"min", nullptr}, {"max", nullptr},
    {"len", nullptr},
    {"real", nullptr}, {"int", nullptr},
    {"chr", nullptr},
    {"aql", nullptr}, {"aql_special", nullptr}, {"new_aql", nullptr}, {"new_aql_special", nullptr},
    {"delete_aql", nullptr}, {"system", nullptr},
    {"read", nullptr},
    {"date", nullptr}, {"break", nullptr},
    {"cd", nullptr}, {"wd", nullptr},
    {"string", nullptr}, {"pos", nullptr}, {"rpos", nullptr},
    {"close", nullptr}, {"line", nullptr},
    {"mod", nullptr}, {"round", nullptr},
    {"prompt", nullptr},
    {"verbose", nullptr},
    {"index", nullptr}, {"set", nullptr}, {"substr", nullptr}, {"replicate", nullptr},
    {"eval", nullptr},
    {"uppercase", nullptr}, {"lowercase", nullptr},
    {"parse_keyword", nullptr}, {"parse_name", nullptr}, {"parse_number", nullptr}, {"parse_line", nullptr},
    {"parse_back_blanks", nullptr}, {"parse_move", nullptr},
    {"existf", nullptr}, {"existd", nullptr},
    {"return_code", nullptr},
    {"file_access", nullptr},
    {"error_response", nullptr},
    {"translation_table", nullptr}, {"translate", nullptr},
    {"file_extend", nullptr},
    {"getenv", nullptr}, {"putenv", nullptr},
    {"random", nullptr},
    {"encrypt", nullptr},
    {"short_messages", nullptr}, {"enable_messages", nullptr}, {"disable_messages", nullptr},
    {"memory_use", nullptr}, {"display_error", nullptr}, {"display_warning", nullptr}, {"display_info", nullptr},
    {"call_by_group", nullptr},
    {"mkdir", nullptr}, {"rmdir", nullptr}, {"fcopy", nullptr}, {"fremove", nullptr},
    {nullptr, nullptr},
};

const aql_builtin_row io_rows[] = {
    {"bin_open", nullptr}, {"bin_close", nullptr}, {"bin_write", nullptr}, {"bin_write_short", nullptr},
    {"bin_write_byte", nullptr}, {"parse_string", nullptr}, {"read_string", nullptr}, {"parse_comment", nullptr},
    {"bin_read_int", nullptr}, {"bin_read_short", nullptr}, {"bin_read_byte", nullptr},
    {nullptr, nullptr},
};

const aql_builtin_row sys_rows[] = {
    {"dir", nullptr}, {"exec", nullptr}, {"enum_printers", nullptr}, {"load_library", nullptr},
    {"free_library", nullptr}, {"dllcall", nullptr}, {"switch_show_activity", nullptr},
    {nullptr, nullptr},
};

aql_function_library standard_library;
aql_function_library io_library;
aql_function_library sys_library;

} // namespace

const aql_builtin_row* aql_standard_functions() { return standard_rows; }
const aql_builtin_row* aql_io_functions() { return io_rows; }
const aql_builtin_row* aql_sys_functions() { return sys_rows; }

aql_object_type& aql_type_file_descriptor() {
    static aql_object_type* t = new aql_object_type("file_descriptor");
    return *t;
}

void aql_register_builtin_libraries() {
    aql_type_file_descriptor();
    aql_register_library(&standard_library, "standard functions", standard_rows);
    aql_register_library(&io_library, "io functions", io_rows);
    aql_register_library(&sys_library, "sys functions", sys_rows);
}

void aql_unregister_builtin_libraries() {
    aql_unregister_library(&sys_library);
    aql_unregister_library(&io_library);
    aql_unregister_library(&standard_library);
}

void aql_builtin_type(aql_value*, aql_value* args, int count, aql_value* result) {
    if (count != 1) {
        aql_report_message(8, aql_severity, "invalid argument to type");
        return;
    }
    const aql_value* v = &args[0];
    if (v->kind == aql_kind_object) {
        aql_value_set_text(result, v->o && v->o->type ? v->o->type->name : "");
        return;
    }
    const char* name = aql_kind_name(v->kind);
    aql_value_set_text(result, name ? name : "");
}

void aql_builtin_empty(aql_value*, aql_value* args, int count, aql_value* result) {
    if (count != 1 || args[0].kind != aql_kind_group) {
        aql_report_message(7, aql_severity, "invalid argument to empty");
        return;
    }
    aql_value_set_bool(result, aql_group_first(args[0].g) == nullptr);
}

void aql_builtin_object_type(aql_value*, aql_value* args, int count, aql_value* result) {
    if (count != 1 || args[0].kind != aql_kind_object || !args[0].o) {
        aql_report_message(9, aql_severity, "invalid argument to object_type");
        return;
    }
    aql_value_set_object(result, &aql_type_meta_object(), args[0].o->type);
}

void aql_builtin_subobject(aql_value*, aql_value* args, int count, aql_value* result) {
    if (count != 1 || args[0].kind != aql_kind_object || !args[0].o) {
        aql_report_message(10, aql_severity, "invalid argument to subobject");
        return;
    }
    aql_value out = aql_value_invalid();
    aql_value_set_new_group(&out);
    if (aql_object_type* t = args[0].o->type)
        for (aql_delegate* d = t->delegates; d; d = d->next) {
            aql_value sub = aql_value_invalid();
            d->accessor(&args[0], &sub);
            if (sub.kind != aql_kind_invalid) aql_group_append_move(out.g, &sub);
            aql_value_release(&sub);
        }
    aql_value_release(result);
    *result = out;
}

void aql_builtin_search(aql_value*, aql_value* args, int count, aql_value* result) {
    if (count != 1 || args[0].kind != aql_kind_string) {
        aql_report_message(24, aql_severity, "invalid argument to search");
        return;
    }
    const char* name = aql_string_rep_text(args[0].s);
    for (aql_symbol_source* s = aql_symbol_sources(); s && result->kind == aql_kind_invalid; s = s->next)
        s->resolve(name, result);
}

// aql/aql_func.cpp - the built-in function tables of the interpreter, and the built-ins that
// inspect a value: type, empty, object_type, subobject, search.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// aql_special, new_aql and new_aql_special are names without a function; calling one reports
// "unrecognised function called". The rows themselves live in aql_func_*.cpp.
#include "aql/aql_func.h"

#include "aql/aql.h"
#include "aql/aql_func_impl.h"
#include "aql/aql_out.h"
#include "aql/futils.h"
#include "aql/version.h"
#include "core/platform.h"

extern const aql_version_info aql_version_aql_func = {__FILE__, __DATE__, __TIME__};

namespace {

const aql_builtin_row standard_rows[] = {
    {"empty", aql_builtin_empty}, {"search", aql_builtin_search}, {"type", aql_builtin_type},
    {"object_type", aql_builtin_object_type}, {"subobject", aql_builtin_subobject},
    {"get", aql_builtin_get}, {"relget", aql_builtin_relget},
    {"sqrt", aql_builtin_sqrt}, {"exp", aql_builtin_exp}, {"sin", aql_builtin_sin}, {"cos", aql_builtin_cos},
    {"tan", aql_builtin_tan}, {"asin", aql_builtin_asin}, {"acos", aql_builtin_acos}, {"atan", aql_builtin_atan},
    {"atan2", aql_builtin_atan2}, {"log", aql_builtin_log}, {"ln", aql_builtin_ln}, {"abs", aql_builtin_abs},
    {"min", aql_builtin_min}, {"max", aql_builtin_max},
    {"len", aql_builtin_len},
    {"real", aql_builtin_real}, {"int", aql_builtin_int},
    {"chr", aql_builtin_chr},
    {"aql", aql_builtin_aql}, {"aql_special", nullptr}, {"new_aql", nullptr}, {"new_aql_special", nullptr},
    {"delete_aql", aql_builtin_delete_aql}, {"system", aql_builtin_system},
    {"read", aql_builtin_read},
    {"date", aql_builtin_date}, {"break", aql_builtin_break},
    {"cd", aql_builtin_cd}, {"wd", aql_builtin_wd},
    {"string", aql_builtin_string}, {"pos", aql_builtin_pos}, {"rpos", aql_builtin_rpos},
    {"close", aql_builtin_close}, {"line", aql_builtin_line},
    {"mod", aql_builtin_mod}, {"round", aql_builtin_round},
    {"prompt", aql_builtin_prompt},
    {"verbose", aql_builtin_verbose},
    {"index", aql_builtin_index}, {"set", aql_builtin_set}, {"substr", aql_builtin_substr},
    {"replicate", aql_builtin_replicate},
    {"eval", aql_builtin_eval},
    {"uppercase", aql_builtin_uppercase}, {"lowercase", aql_builtin_lowercase},
    {"parse_keyword", aql_builtin_parse_keyword}, {"parse_name", aql_builtin_parse_name},
    {"parse_number", aql_builtin_parse_number}, {"parse_line", aql_builtin_parse_line},
    {"parse_back_blanks", aql_builtin_parse_back_blanks}, {"parse_move", aql_builtin_parse_move},
    {"existf", aql_builtin_existf}, {"existd", aql_builtin_existd},
    {"return_code", aql_builtin_return_code},
    {"file_access", aql_builtin_file_access},
    {"error_response", aql_builtin_error_response},
    {"translation_table", aql_builtin_translation_table}, {"translate", aql_builtin_translate},
    {"file_extend", aql_builtin_file_extend},
    {"getenv", aql_builtin_getenv}, {"putenv", aql_builtin_putenv},
    {"random", aql_builtin_random},
    {"encrypt", aql_builtin_encrypt},
    {"short_messages", aql_builtin_short_messages}, {"enable_messages", aql_builtin_enable_messages},
    {"disable_messages", aql_builtin_disable_messages}, {"memory_use", aql_builtin_memory_use},
    {"display_error", aql_builtin_display_error}, {"display_warning", aql_builtin_display_warning},
    {"display_info", aql_builtin_display_info}, {"call_by_group", aql_builtin_call_by_group},
    {"mkdir", aql_builtin_mkdir}, {"rmdir", aql_builtin_rmdir}, {"fcopy", aql_builtin_fcopy},
    {"fremove", aql_builtin_fremove},
    {nullptr, nullptr},
};

const aql_builtin_row io_rows[] = {
    {"bin_open", aql_builtin_bin_open}, {"bin_close", aql_builtin_bin_close}, {"bin_write", aql_builtin_bin_write},
    {"bin_write_short", aql_builtin_bin_write_short}, {"bin_write_byte", aql_builtin_bin_write_byte},
    {"parse_string", aql_builtin_parse_string}, {"read_string", aql_builtin_read_string},
    {"parse_comment", aql_builtin_parse_comment}, {"bin_read_int", aql_builtin_bin_read_int},
    {"bin_read_short", aql_builtin_bin_read_short}, {"bin_read_byte", aql_builtin_bin_read_byte},
    {nullptr, nullptr},
};

const aql_builtin_row sys_rows[] = {
    {"dir", aql_builtin_dir}, {"exec", aql_builtin_exec}, {"enum_printers", aql_builtin_enum_printers},
    {"load_library", aql_builtin_load_library}, {"free_library", aql_builtin_free_library},
    {"dllcall", aql_builtin_dllcall}, {"switch_show_activity", aql_builtin_switch_show_activity},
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

// --- helpers shared by the rows ------------------------------------------------------------------

bool aql_number_argument(const aql_value* v, double* x) {
    switch (v->kind) {
    case aql_kind_real: *x = v->d; return true;
    case aql_kind_integer: *x = static_cast<double>(v->i); return true;
    case aql_kind_boolean: *x = v->i ? 1.0 : 0.0; return true;
    default: return false;
    }
}

std::string aql_argument_text(const aql_value* v) {
    aql_string collected("");
    aql_string_output out(&collected);
    out.put_value(v, 0, 0, 0, false);
    out.finish();
    return std::string(collected.text(), static_cast<std::size_t>(collected.length()));
}

std::string aql_os_file_name(const char* name, bool expand) {
    if (!name) return std::string();
    if (!expand) return native_path(name);
    aql_string e = fut_extend(name);
    return native_path(std::string_view(e.text(), static_cast<std::size_t>(e.length())));
}

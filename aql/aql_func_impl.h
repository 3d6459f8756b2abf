// aql/aql_func_impl.h - the rows of the three built-in function tables and the helpers that
// several of them share. Every row follows the calling contract of aql_builtin_function.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

#include "aql/aql_msc.h"

/// The signature of every row.
#define AQL_BUILTIN(name) void name(aql_value* self, aql_value* args, int count, aql_value* result)

// --- shared helpers ----------------------------------------------------------------------------

/// A real, an integer or a boolean (0 or 1) as a double; false for every other kind.
bool aql_number_argument(const aql_value* v, double* x);
/// The text of a value as the value output writes it with no width, precision or format.
std::string aql_argument_text(const aql_value* v);
/// The file-system form of a script's file name, with its "#", "+" or "~" expanded first
/// when expand is set.
std::string aql_os_file_name(const char* name, bool expand);
/// The byte text of a string value (it may hold zero bytes) and its length.
inline const char* aql_string_bytes(const aql_value* v, int* length) {
    *length = v->s ? v->s->length : 0;
    return aql_string_rep_text(v->s);
}

// --- numbers -----------------------------------------------------------------------------------
AQL_BUILTIN(aql_builtin_sqrt);
AQL_BUILTIN(aql_builtin_exp);
AQL_BUILTIN(aql_builtin_sin);
AQL_BUILTIN(aql_builtin_cos);
AQL_BUILTIN(aql_builtin_tan);
AQL_BUILTIN(aql_builtin_asin);
AQL_BUILTIN(aql_builtin_acos);
AQL_BUILTIN(aql_builtin_atan);
AQL_BUILTIN(aql_builtin_atan2);
AQL_BUILTIN(aql_builtin_log);
AQL_BUILTIN(aql_builtin_ln);
AQL_BUILTIN(aql_builtin_abs);
AQL_BUILTIN(aql_builtin_min);
AQL_BUILTIN(aql_builtin_max);
AQL_BUILTIN(aql_builtin_real);
AQL_BUILTIN(aql_builtin_int);
AQL_BUILTIN(aql_builtin_mod);
AQL_BUILTIN(aql_builtin_round);
AQL_BUILTIN(aql_builtin_random);

// --- strings -----------------------------------------------------------------------------------
AQL_BUILTIN(aql_builtin_len);
AQL_BUILTIN(aql_builtin_chr);
AQL_BUILTIN(aql_builtin_string);
AQL_BUILTIN(aql_builtin_pos);
AQL_BUILTIN(aql_builtin_rpos);
AQL_BUILTIN(aql_builtin_index);
AQL_BUILTIN(aql_builtin_set);
AQL_BUILTIN(aql_builtin_substr);
AQL_BUILTIN(aql_builtin_replicate);
AQL_BUILTIN(aql_builtin_uppercase);
AQL_BUILTIN(aql_builtin_lowercase);
AQL_BUILTIN(aql_builtin_translation_table);
AQL_BUILTIN(aql_builtin_translate);

/// 1-based position of the first (last) occurrence of the needle in the text, overlapping
/// occurrences included; 0 when the needle is empty or absent. Linear in both lengths.
int aql_find_first(const char* text, int length, const char* needle, int needle_length);
int aql_find_last(const char* text, int length, const char* needle, int needle_length);

// --- data files and prompting --------------------------------------------------------------------
AQL_BUILTIN(aql_builtin_get);
AQL_BUILTIN(aql_builtin_relget);
AQL_BUILTIN(aql_builtin_line);
AQL_BUILTIN(aql_builtin_close);
AQL_BUILTIN(aql_builtin_read);
AQL_BUILTIN(aql_builtin_prompt);
AQL_BUILTIN(aql_builtin_parse_keyword);
AQL_BUILTIN(aql_builtin_parse_name);
AQL_BUILTIN(aql_builtin_parse_number);
AQL_BUILTIN(aql_builtin_parse_line);
AQL_BUILTIN(aql_builtin_parse_back_blanks);
AQL_BUILTIN(aql_builtin_parse_move);
AQL_BUILTIN(aql_builtin_parse_string);
AQL_BUILTIN(aql_builtin_read_string);
AQL_BUILTIN(aql_builtin_parse_comment);

// --- files, directories and binary files ----------------------------------------------------------
AQL_BUILTIN(aql_builtin_cd);
AQL_BUILTIN(aql_builtin_wd);
AQL_BUILTIN(aql_builtin_existf);
AQL_BUILTIN(aql_builtin_existd);
AQL_BUILTIN(aql_builtin_file_access);
AQL_BUILTIN(aql_builtin_file_extend);
AQL_BUILTIN(aql_builtin_mkdir);
AQL_BUILTIN(aql_builtin_rmdir);
AQL_BUILTIN(aql_builtin_fcopy);
AQL_BUILTIN(aql_builtin_fremove);
AQL_BUILTIN(aql_builtin_dir);
AQL_BUILTIN(aql_builtin_bin_open);
AQL_BUILTIN(aql_builtin_bin_close);
AQL_BUILTIN(aql_builtin_bin_write);
AQL_BUILTIN(aql_builtin_bin_write_short);
AQL_BUILTIN(aql_builtin_bin_write_byte);
AQL_BUILTIN(aql_builtin_bin_read_int);
AQL_BUILTIN(aql_builtin_bin_read_short);
AQL_BUILTIN(aql_builtin_bin_read_byte);

// --- system and program control ----------------------------------------------------------------
AQL_BUILTIN(aql_builtin_aql);
AQL_BUILTIN(aql_builtin_delete_aql);
AQL_BUILTIN(aql_builtin_system);
AQL_BUILTIN(aql_builtin_exec);
AQL_BUILTIN(aql_builtin_date);
AQL_BUILTIN(aql_builtin_break);
AQL_BUILTIN(aql_builtin_verbose);
AQL_BUILTIN(aql_builtin_eval);
AQL_BUILTIN(aql_builtin_return_code);
AQL_BUILTIN(aql_builtin_error_response);
AQL_BUILTIN(aql_builtin_getenv);
AQL_BUILTIN(aql_builtin_putenv);
AQL_BUILTIN(aql_builtin_short_messages);
AQL_BUILTIN(aql_builtin_enable_messages);
AQL_BUILTIN(aql_builtin_disable_messages);
AQL_BUILTIN(aql_builtin_memory_use);
AQL_BUILTIN(aql_builtin_display_error);
AQL_BUILTIN(aql_builtin_display_warning);
AQL_BUILTIN(aql_builtin_display_info);
AQL_BUILTIN(aql_builtin_call_by_group);

// --- enciphered scripts --------------------------------------------------------------------------
AQL_BUILTIN(aql_builtin_encrypt);

// --- printers and dynamic libraries ----------------------------------------------------------------
AQL_BUILTIN(aql_builtin_enum_printers);
AQL_BUILTIN(aql_builtin_load_library);
AQL_BUILTIN(aql_builtin_free_library);
AQL_BUILTIN(aql_builtin_dllcall);
AQL_BUILTIN(aql_builtin_switch_show_activity);

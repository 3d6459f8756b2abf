// filecmds/coupling_messages.h - what a coupling with a parts-list and drawing server would
// exchange: the 14 message names, the 13-field record, its text form, and building,
// reading and checking such messages.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// No command sends or reads these messages yet; the module stands ready for a coupling.
//
// Text form, 13 lines: field i, a blank, the character count of line i + 1 with its line
// feed, and a line feed; the last line carries the count 0.
#pragma once
#include <string_view>

#include "core/string.h"

constexpr int coupling_name_count = 14;
constexpr int coupling_name_size = 50;
constexpr int coupling_field_count = 13;
/// The most characters a field holds in the text form.
constexpr int coupling_field_limit = 124;

using T_coupling_names = char[coupling_name_count][coupling_name_size];

struct C_coupling_record {
    C_string fields[coupling_field_count];
};

/// Fills the table with the 14 names ("QUERY_PARTSLIST" ... "NEW_DRAWING").
void coupling_name_table(T_coupling_names& table);
/// The default record: every entry the preformatted line "NONE 0\n", entry 10 "1 0\n".
void coupling_default_fields(C_coupling_record& record);
/// A fresh message: field 0 "13", field 10 "1", all others "NONE".
void coupling_reset_fields(C_coupling_record& record);
/// The text form of the record (fields longer than the limit are cut); answers 0.
int coupling_format(const C_coupling_record& record, C_string& text);
/// Reads a message in text form (untrusted input): at most 13 lines, each field cut to the
/// limit, trailing blanks and line feeds removed; fields beyond the line count stay empty. 0
/// when field 2 begins with name, -1 otherwise and for no text.
int coupling_parse(C_coupling_record& record, const char* text, const char* name);
/// The same over a buffer that need not end in NUL; a NUL byte in it ends the text.
int coupling_parse(C_coupling_record& record, std::string_view text, const char* name);
/// 0 if the text starts one of the 14 names, -1 otherwise (null included).
int coupling_is_known_name(const char* text);
/// Empties the 13 fields.
void coupling_release_fields(C_coupling_record& record);

// filecmds/title_block_functions.h - the built-in functions that edit a drawing's title fields:
// 130 and 134 with the program's own title-block dialogs, 132 with the title-block editor
// zivazodiver through two exchange files, 135 from the PDM system's information file; the
// exchange files' records and the re-anchoring of a field whose lines changed.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <array>
#include <cstddef>
#include <string>

#include "core/function.h"
#include "core/string.h"

class C_geometric;
class C_group;
class CTEXT;

/// Records of the exchange files (title fields 1 to 49).
constexpr int exchange_title_fields = 49;
/// The drawing program's file and the editor's answer, in the exchange folder.
constexpr const char* title_block_request_file = "wdn_zivazodiver.dat";
constexpr const char* title_block_answer_file = "wdn_zivazodiver_neu.dat";

/// The title fields below the group by field number (slots 1 to 69; a missing field and slot
/// 0 null).
std::array<CTEXT*, 70> collect_title_fields(C_group& root);

/// The drawing's field number that the editor's record (1 to 49) stands for: the drawing
/// numbers its fields as the program's own dialog shows them (4 Gezeichnet, 3 its date, 14
/// Index, 12 Blatt, 50 Maßstab, ...), the editor lays its records out its own way (5 "Zeichnung
/// erstellt", 6 its date, 3 "Stand", 40 "Blatt-Nr.", 38 "Maßstab", ...). 0 for a record whose
/// label no field of the drawing's has (the revision date 4, the edges, ...) and out of range.
int exchange_record_field(int record);

/// The request's bytes: for records 1 to 49 a 2-byte big-endian length and the text of the
/// record's field, the value without one final line feed, " " for a missing field.
std::string title_block_request(CTEXT* const* fields);

/// One record's value as the request sends it (the value the editor shows).
std::string title_block_request_value(CTEXT* field);

/// What an answer file holds: the records read (a damaged or short file is read as far as it
/// goes) and their values, "ßßßßß" read as the empty value.
struct C_title_block_answer {
    int records = 0;
    std::array<std::string, exchange_title_fields> values;
};
C_title_block_answer parse_title_block_answer(const char* data, std::size_t size);

/// The field's text becomes the value; its box keeps its upper-left corner, so added lines
/// grow downwards, and the owning group takes the new box in.
void relayout_title_field(CTEXT& field, const C_string& value);

/// Built-in function 130: ZivazodiverDialog, fields 1 to 59 taken back; 0.
class C_title_block_dialog_command : public C_function {
public:
    using C_function::C_function;
    int execute(int subcode, const char* argument) override;
};
/// Built-in function 134: ZivazodiverDialog_KZD, fields 1 to 69 taken back; 0.
class C_title_block_variant_command : public C_function {
public:
    using C_function::C_function;
    int execute(int subcode, const char* argument) override;
};
/// Built-in function 132: fields 1 to 49 through zivazodiver (a stale answer is removed
/// first; an answer counts only when the editor ended with exit code 0); 0.
class C_title_block_exchange_command : public C_function {
public:
    using C_function::C_function;
    int execute(int subcode, const char* argument) override;
};
/// Built-in function 135: the title fields from the drawing's ".pdminfo" file (message 1279
/// when there is none); 0.
class C_pdm_info_command : public C_function {
public:
    using C_function::C_function;
    int execute(int subcode, const char* argument) override;
};

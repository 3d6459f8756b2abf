// tools/igeslib/iges_reader.h - the IGES file reader: sections, lines, entries and parameter
// values of one file, the check pass, the number parsers, and the directory table it fills.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// One module state: one file is read at a time, start to end. The reader never stops a
// program: what it finds wrong becomes severities, diagnostic entries and texts. The whole
// file is taken into memory first, so tests and the fuzz target read buffers
// (iges_load_buffer) and the programs read files (iges_load).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/igeslib/iges_record.h"

struct iges_global;

/// Section kinds by the letter in column 73.
enum iges_section : int {
    section_bad = 0, section_binary = 1, section_compressed = 2, section_start = 3,
    section_global = 4, section_directory = 5, section_parameter = 6, section_terminate = 7
};

/// Value kinds of a parameter.
enum iges_value_kind : std::int32_t {
    value_invalid = 0, value_integer = 1, value_real = 2, value_string = 3, value_pointer = 4,
    value_empty = 5
};

/// One parsed parameter.
struct iges_param {
    std::int32_t kind = value_invalid;
    std::int32_t int_value = 0;
    std::int32_t int_status = 0;
    double real_value = 0.0;
    std::int32_t real_status = 0;
    std::string string_value;
    std::int32_t string_status = 0;

    static iges_param integer(std::int32_t v) { iges_param p; p.kind = value_integer; p.int_value = v; return p; }
    static iges_param real(double v) { iges_param p; p.kind = value_real; p.real_value = v; return p; }
    static iges_param string(std::string s) { iges_param p; p.kind = value_string; p.string_value = std::move(s); return p; }
};

// Status bits of the number parsers.
enum : std::int32_t {
    parse_invalid = 0x01,     ///< no value (set by the checks)
    parse_stopped = 0x02,     ///< a character that is no part of the number
    parse_blank = 0x04,       ///< blanks inside the number
    parse_overflow = 0x20,    ///< above the largest accepted integer
};
/// Real status bit of an integer taken where a real was wanted: no parameter diagnostic.
constexpr std::int32_t real_from_integer = 0x20;

/// Severities of the status words.
int iges_int_severity(int status);
int iges_real_severity(int status);
int iges_string_severity(int status);
/// Sequence numbers and fixed-width directory fields (blanks do not count).
int iges_field_severity(int status);

/// Integer from a text: '+' is ignored, a '-' anywhere negates, blanks are skipped (bit 4),
/// other characters stop (bit 2), and so does exceeding the largest integer (bits 0x20 and 2).
/// Stops at the end of the text, at a character of code 30 or at the parameter delimiter.
std::int32_t iges_parse_int(std::string_view text, std::int32_t& status);
/// Real of a text: mantissa digits, '.', 'D', 'E', 'd' or 'e' and an integer exponent; '+'
/// ignored, '-' anywhere negates, any other character stops. An exponent that did not parse
/// cleanly is ignored. A value beyond the range of a double gives 0 with status 0x10.
double iges_parse_real(std::string_view text, std::int32_t& status);

/// The name text of a section kind ("Start Section" ...).
std::string iges_section_name(int kind);

/// Counts of one section in the check pass.
struct iges_section_count {
    int lines = 0;
    int highest = 0;
    bool out_of_order = false;
};

/// The one reader state.
struct iges_reader_state {
    std::string file_name;
    std::string data;          ///< the whole file
    std::size_t pos = 0;       ///< the next record's first byte
    bool line_mode = true;

    char line[81] = {};        ///< the current record, 80 columns
    int cursor = 0;            ///< column index
    int last_col = 63;         ///< last data column index
    int section = section_start;
    int last_seq = 0;
    char param_delim = ',';
    char record_delim = ';';
    std::int64_t max_int = 2147483647;
    bool end_of_section = false;
    bool end_of_entry = false;
    bool end_of_file = false;
    int entry_ptr = 0;
    int entry_lines = 0;

    int highest_de = 0;
    std::vector<iges_record*> table;   ///< slots 0..count, slot 0 empty
    int count = 0;
    bool out_of_memory = false;
    bool open_failed = false;

    std::vector<std::string> start_texts;
    std::vector<std::string> messages;       ///< texts of the check pass
    std::vector<iges_diag> global_diags;
    iges_global* global = nullptr;

    iges_section_count sections[8];
    /// Per kind: entities read, with diagnostics of other severities, of severity 2, of 3.
    int stats[4][iges_kind_count] = {};
};

/// The reader state (never null).
iges_reader_state& iges_state();

/// Resets flags, line, cursor, sequence number and directory pointer, sets the last data
/// column to 63 and clears the message texts.
void iges_reader_reset();
/// Releases what an earlier read left, resets, sets the Global defaults, then reads the file
/// named by iges_state().file_name.
void iges_load();
/// The same over bytes in memory (tests, the fuzz target).
void iges_load_buffer(std::string_view bytes);
/// The whole read of the bytes already taken (data and file name set).
void iges_read_file();
/// Frees the file bytes, the texts, the Global diagnostics, every record of the table, the
/// table and the Global record. The state is ready for the next file.
void iges_release_all();

/// The record of a directory sequence number: null unless it is positive, odd and its slot
/// (number + 1) / 2 lies within the table.
iges_record* iges_record_at(int sequence);
/// The four statistics arrays.
const int (&iges_statistics())[4][iges_kind_count];

// --- line and section operations (used by the decoding) -------------------------------------

/// Reads the next line. Bits: 2 end of file, 1 the section had ended (both fail, answer
/// false); 4 and 0x10 a line of another section (ends section and entry); 0x20 the sequence
/// number is not the last one plus 1; 0x800 a new parameter entry begins (ends the entry).
bool iges_next_line(int& status);
void iges_begin_section();
void iges_finish_section();
void iges_begin_pd_entry();
/// Ends the entry: status 0 on the record delimiter, 0x200 parameters left unread, 0x100
/// the entry had ended already; then the lines up to the next entry are passed over, and
/// bit 0x80 tells that the entry's line count differs from the expected one.
int iges_end_entry(int expectedLines);
/// The section kind of the current line.
int iges_line_section();
/// The sequence number of the current line and its parse status.
int iges_line_sequence(std::int32_t& status);
/// The next parameter of the current entry.
iges_param iges_read_param();
/// True when the entry has no more parameters: the record delimiter is next, or the entry
/// or section ended. Blanks and continuation lines are passed over.
bool iges_entry_over();
/// Wanted type (value_integer, value_real, value_string, value_pointer) against the value:
/// converts or flags it and answers its severity.
int iges_param_check(int wanted, iges_param& value);

// tools/igeslib/iges_reader.cpp - the IGES file reader: records of a file in memory, the check
// pass, lines, sections, entries, the parameter tokenizer and the number parsers.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/igeslib/iges_reader.h"

#include "core/platform.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <new>

#include "tools/igeslib/iges_decode.h"

namespace {

iges_reader_state the_state;

bool is_blank(char c) { return c == ' '; }

/// The end of the file's content: trailing white space (blank lines, a last line end) holds
/// no record.
std::size_t content_end(const std::string& data) {
    std::size_t end = data.size();
    while (end > 0) {
        char c = data[end - 1];
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != '\f' && c != '\v' && c != '\0') break;
        --end;
    }
    return end;
}

std::size_t data_end = 0;

/// The record at pos into out (80 columns); false at the end of the file. In line mode a line
/// shorter than 80 columns is padded with blanks (its blanks were stripped) and a line end of
/// CR LF counts as one; a longer line whose columns beyond 80 are not all blanks reads as 80
/// blanks. In record mode a last record cut short reads as 80 blanks.
bool read_record_at(const iges_reader_state& s, std::size_t& pos, char* out) {
    if (pos >= data_end) return false;
    const char* base = s.data.data();
    std::memset(out, ' ', 80);
    out[80] = '\0';
    if (s.line_mode) {
        const char* p = base + pos;
        std::size_t rest = data_end - pos;
        const void* nl = std::memchr(p, '\n', rest);
        std::size_t len = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - p) : rest;
        pos = nl ? pos + len + 1 : data_end;
        if (len > 0 && p[len - 1] == '\r') --len;
        if (len <= 80) {
            std::memcpy(out, p, len);
        } else {
            bool tailBlank = true;
            for (std::size_t i = 80; i < len && tailBlank; ++i) tailBlank = p[i] == ' ' || p[i] == '\t' || p[i] == '\r';
            if (tailBlank) std::memcpy(out, p, 80);
        }
        return true;
    }
    std::size_t rest = data_end - pos;
    if (rest >= 80) {
        std::memcpy(out, base + pos, 80);
        pos += 80;
    } else {
        pos = data_end;
    }
    return true;
}

int section_of(char letter) {
    switch (letter) {
    case 'B': return section_binary;
    case 'C': return section_compressed;
    case 'S': return section_start;
    case 'G': return section_global;
    case 'D': return section_directory;
    case 'P': return section_parameter;
    case 'T': return section_terminate;
    default: return section_bad;
    }
}

int parse_field(const char* text, int width, std::int32_t& status) {
    return iges_parse_int(std::string_view(text, static_cast<std::size_t>(width)), status);
}

/// The sequence number of a record (columns 74-80).
int sequence_of(const char* line, std::int32_t& status) { return parse_field(line + 73, 7, status); }

/// Blanks from the cursor, continuing on the entry's next lines; false when the data of the
/// entry or section ended on the way (or the file).
bool skip_blanks(iges_reader_state& s) {
    for (;;) {
        while (s.cursor <= s.last_col && is_blank(s.line[s.cursor])) ++s.cursor;
        if (s.cursor <= s.last_col) return true;
        int status = 0;
        if (!iges_next_line(status)) return false;
        s.cursor = 0;
        if (s.end_of_entry || s.end_of_section) return false;
    }
}

/// The first column from `from` that holds a delimiter; last_col + 1 when the line has none.
int next_delimiter(const iges_reader_state& s, int from) {
    int k = from;
    while (k <= s.last_col && s.line[k] != s.param_delim && s.line[k] != s.record_delim) ++k;
    return k;
}

/// Moves the cursor onto column k and past it when it holds the parameter delimiter.
void step_over(iges_reader_state& s, int k) {
    s.cursor = k;
    if (k <= s.last_col && s.line[k] == s.param_delim) ++s.cursor;
}

std::string_view columns(const iges_reader_state& s, int from, int to) {
    return std::string_view(s.line + from, static_cast<std::size_t>(to > from ? to - from : 0));
}

/// A Hollerith string whose count stands in columns cursor .. h - 1 and whose "H" is in h.
void read_hollerith(iges_reader_state& s, int h, iges_param& p) {
    p.kind = value_string;
    std::int32_t st = 0;
    std::string_view countText = columns(s, s.cursor, h);
    int count = iges_parse_int(countText, st);
    bool digits = countText.find_first_of("0123456789") != std::string_view::npos;
    int pos = h + 1;
    if (!digits || (st & (parse_stopped | parse_overflow)) || count < 0) {
        p.string_status |= 0x08;
    } else {
        int taken = 0;
        while (taken < count) {
            if (pos > s.last_col) {
                int ls = 0;
                if (!iges_next_line(ls) || s.end_of_entry || s.end_of_section) {
                    p.string_status |= 0x10;
                    pos = 0;
                    break;
                }
                pos = 0;
                continue;
            }
            char c = s.line[pos++];
            if (p.string_value.size() < 255)
                p.string_value.push_back(c);
            else
                p.string_status |= 0x04;
            ++taken;
        }
    }
    s.cursor = pos;
    if (s.end_of_entry || s.end_of_section) return;
    // On to the next delimiter.
    for (;;) {
        if (s.cursor > s.last_col) {
            int ls = 0;
            if (!iges_next_line(ls)) return;
            s.cursor = 0;
            if (s.end_of_entry || s.end_of_section) return;
            continue;
        }
        char c = s.line[s.cursor];
        if (c == s.param_delim) {
            ++s.cursor;
            return;
        }
        if (c == s.record_delim) return;
        if (is_blank(c)) p.string_status |= 0x02;
        ++s.cursor;
    }
}

void append_message(const std::string& text) { the_state.messages.push_back(text); }

/// The check pass over all records: per section the lines, the highest sequence number and
/// whether the numbers ran out of order; the texts of what is wrong; 3 for a file that cannot
/// be read (sections out of order, no directory or no parameter data), else 0.
int check_sections() {
    iges_reader_state& s = the_state;
    for (auto& c : s.sections) c = iges_section_count{};
    int current = section_start;
    int previous = 0;
    bool terminate = false;
    bool orderError = false;
    bool moreLines = false;
    char line[81];
    char termLine[81];
    std::memset(termLine, ' ', 80);
    termLine[80] = '\0';
    std::size_t pos = 0;
    while (read_record_at(s, pos, line)) {
        if (terminate) {
            moreLines = true;
            break;
        }
        int kind = section_of(line[72]);
        if (kind > current) {
            current = kind;
            previous = 0;
        } else if (kind != section_bad && kind != current) {
            orderError = true;
            break;
        }
        iges_section_count& c = s.sections[current];
        ++c.lines;
        std::int32_t st = 0;
        int seq = sequence_of(line, st);
        if (iges_field_severity(st) != 3) {
            if (seq > c.highest) c.highest = seq;
            if (seq != previous + 1) c.out_of_order = true;
            previous = seq;
        }
        if (current == section_terminate) {
            terminate = true;
            std::memcpy(termLine, line, 81);
        }
    }
    int result = 0;
    if (orderError) {
        append_message("****** fataler Fehler sections ungeordnet ");
        result = 3;
    }
    if (terminate) {
        for (int k = section_start; k <= section_parameter; ++k) {
            const iges_section_count& c = s.sections[k];
            std::string name = iges_section_name(k);
            if (c.out_of_order) append_message("message sections not in correct order");
            int group = k - section_start;
            std::int32_t st = 0;
            std::string_view digits(termLine + group * 8 + 1, 7);
            int given = iges_parse_int(digits, st);
            bool blank = digits.find_first_not_of(' ') == std::string_view::npos;
            if (blank || iges_field_severity(st) == 3)
                append_message("Anzahl Zeilen der " + name + "in der termsec nicht lesbar ");
            else if (c.lines != c.highest)
                append_message("Zeilen der " + name + "sind unvollstaendigt");
            else if (given != c.lines)
                append_message("Anzahl der Zeilen der " + name + "stimmen nicht mit den Angaben in der termsec ueberein");
        }
        if (moreLines) append_message("zusaetzliche Zeilen nach Ende der Termsec ");
    } else {
        append_message("no terminate section");
    }
    if (s.sections[section_directory].lines == 0) {
        append_message(" ********* fatal_error empty de-section");
        result = 3;
    }
    if (s.sections[section_parameter].lines == 0) {
        append_message(" ********* fatal_error empty pd-section");
        result = 3;
    }
    s.highest_de = s.sections[section_directory].highest;
    s.end_of_file = s.end_of_section = s.end_of_entry = false;
    return result;
}

/// Takes the first record as the current line; false for an empty file.
bool read_first_line(iges_reader_state& s) {
    s.pos = 0;
    s.end_of_file = s.end_of_section = s.end_of_entry = false;
    s.cursor = 0;
    if (!read_record_at(s, s.pos, s.line)) {
        s.end_of_file = true;
        return false;
    }
    return true;
}

void read_start_section() {
    iges_reader_state& s = the_state;
    for (;;) {
        s.start_texts.emplace_back(s.line, 72);
        int st = 0;
        if (!iges_next_line(st) || s.end_of_section) break;
    }
}

} // namespace

iges_reader_state& iges_state() { return the_state; }

// --- numbers and severities ----------------------------------------------------------------------

int iges_int_severity(int status) {
    if (status & (0x01 | 0x20)) return 3;
    if (status & (0x02 | 0x10)) return 2;
    if (status & 0x08) return 1;
    return 0;
}

int iges_real_severity(int status) {
    if (status & (0x01 | 0x10)) return 3;
    if (status & 0x02) return 2;
    if (status & (0x04 | 0x08 | 0x20 | 0x40 | 0x80)) return 1;
    return 0;
}

int iges_string_severity(int status) {
    if (status & (0x01 | 0x08)) return 3;
    if (status & 0x10) return 2;
    if (status & 0x04) return 1;
    return 0;
}

int iges_field_severity(int status) {
    status &= ~0x04;
    if (status & (0x01 | 0x20)) return 3;
    if (status & 0x02) return 2;
    if (status & (0x08 | 0x10)) return 1;
    return 0;
}

std::int32_t iges_parse_int(std::string_view text, std::int32_t& status) {
    status = 0;
    const std::int64_t limit = the_state.max_int;
    std::int64_t value = 0;
    bool negative = false;
    for (char c : text) {
        if (c == 30 || c == the_state.param_delim) break;
        if (c == '+') continue;
        if (c == '-') {
            negative = true;
            continue;
        }
        if (c >= '0' && c <= '9') {
            std::int64_t next = value * 10 + (c - '0');
            if (next > limit) {
                status |= parse_overflow | parse_stopped;
                break;
            }
            value = next;
            continue;
        }
        if (c == ' ') {
            status |= parse_blank;
            continue;
        }
        status |= parse_stopped;
        break;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

double iges_parse_real(std::string_view text, std::int32_t& status) {
    status = 0;
    std::string number;
    std::string fraction;
    bool negative = false;
    bool point = false;
    long exponent = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == the_state.param_delim) break;
        if (c == '+') continue;
        if (c == '-') {
            negative = true;
            continue;
        }
        if (c >= '0' && c <= '9') {
            (point ? fraction : number).push_back(c);
            continue;
        }
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c == 'D' || c == 'E' || c == 'd' || c == 'e') {
            std::int32_t es = 0;
            std::int32_t e = iges_parse_int(text.substr(i + 1), es);
            if ((es & ~parse_blank) == 0) exponent = e;
        }
        break;
    }
    std::string digits = (number.empty() ? "0" : number) + "." + (fraction.empty() ? "0" : fraction) + "e" +
                         std::to_string(exponent);
    double value = 0.0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
        // A tiny value is 0; a value beyond the range of a double is no value.
        bool tiny = exponent < 0;
        value = 0.0;
        if (!tiny) status |= 0x10;
    } else if (ec != std::errc()) {
        value = 0.0;
        status |= 0x10;
    }
    return negative ? -value : value;
}

std::string iges_section_name(int kind) {
    switch (kind) {
    case section_binary: return "Binary Section";
    case section_compressed: return "Compressed Section";
    case section_start: return "Start Section";
    case section_global: return "Global Section";
    case section_directory: return "Directory Entry (DE) Section";
    case section_parameter: return "Parameter Data (PD) Section";
    case section_terminate: return "Terminate Section";
    default: return "Bad Section";
    }
}

// --- lines and sections --------------------------------------------------------------------------

int iges_line_section() { return section_of(the_state.line[72]); }

int iges_line_sequence(std::int32_t& status) { return sequence_of(the_state.line, status); }

bool iges_next_line(int& status) {
    iges_reader_state& s = the_state;
    status = 0;
    if (s.end_of_file) {
        status = 0x02;
        return false;
    }
    if (s.end_of_section) {
        status = 0x01;
        return false;
    }
    if (!read_record_at(s, s.pos, s.line)) {
        s.end_of_file = true;
        status = 0x02;
        return false;
    }
    s.cursor = 0;
    int kind = section_of(s.line[72]);
    if (kind != s.section && kind != section_bad) {
        status |= 0x04 | 0x10;
        s.end_of_section = s.end_of_entry = true;
        return true;
    }
    std::int32_t st = 0;
    int seq = sequence_of(s.line, st);
    if (seq != s.last_seq + 1) status |= 0x20;
    if (iges_field_severity(st) != 3) s.last_seq = seq;
    if (s.section == section_parameter) {
        std::int32_t ps = 0;
        int ptr = parse_field(s.line + 65, 7, ps);
        if (iges_field_severity(ps) == 3) {
            s.end_of_entry = true;
            status |= 0x01;
        } else if (ptr == s.entry_ptr) {
            ++s.entry_lines;
        } else {
            s.end_of_entry = true;
            status |= 0x800;
        }
    }
    return true;
}

void iges_begin_section() {
    iges_reader_state& s = the_state;
    s.section = section_of(s.line[72]);
    std::int32_t st = 0;
    int seq = sequence_of(s.line, st);
    if (iges_field_severity(st) != 3) s.last_seq = seq;
    s.last_col = s.section == section_parameter ? 63 : 71;
    s.cursor = 0;
}

void iges_finish_section() {
    the_state.end_of_section = false;
    the_state.end_of_entry = false;
}

void iges_begin_pd_entry() {
    iges_reader_state& s = the_state;
    std::int32_t st = 0;
    s.entry_ptr = parse_field(s.line + 65, 7, st);
    s.entry_lines = 1;
    s.end_of_entry = false;
    s.cursor = 0;
}

int iges_end_entry(int expectedLines) {
    iges_reader_state& s = the_state;
    int status;
    if (s.end_of_entry || s.end_of_section) {
        status = 0x100;
    } else {
        int c = s.cursor;
        while (c <= s.last_col && is_blank(s.line[c])) ++c;
        status = c <= s.last_col && s.line[c] == s.record_delim ? 0 : 0x200;
    }
    if (s.section == section_parameter) {
        // The rest of the entry's lines (text after the delimiter) up to the next entry.
        int st = 0;
        while (!s.end_of_entry && !s.end_of_section && iges_next_line(st)) {
        }
        if (s.entry_lines != expectedLines) status |= 0x80;
    } else {
        int st = 0;
        if (!s.end_of_section) iges_next_line(st);
        s.end_of_entry = false;
    }
    return status;
}

// --- parameters ----------------------------------------------------------------------------------

iges_param iges_read_param() {
    iges_reader_state& s = the_state;
    iges_param p;
    auto ended = [&]() {
        p.kind = value_invalid;
        p.int_status = s.end_of_section ? 0x04 : 0x01;
        return p;
    };
    if (s.end_of_section || s.end_of_entry) return ended();
    if (!skip_blanks(s)) return ended();
    char c = s.line[s.cursor];
    if (c == s.record_delim) {
        p.kind = value_empty;
        return p;
    }
    if (c == s.param_delim) {
        p.kind = value_empty;
        ++s.cursor;
        return p;
    }
    int j = s.cursor;
    while (j <= s.last_col) {
        char d = s.line[j];
        if (!(d == ' ' || d == '+' || d == '-' || (d >= '0' && d <= '9'))) break;
        ++j;
    }
    if (j > s.last_col) {
        p.kind = value_integer;
        p.int_value = iges_parse_int(columns(s, s.cursor, s.last_col + 1), p.int_status);
        p.int_status |= 0x40;
        s.cursor = s.last_col + 1;
        return p;
    }
    char d = s.line[j];
    if (d == s.param_delim || d == s.record_delim) {
        p.kind = value_integer;
        p.int_value = iges_parse_int(columns(s, s.cursor, j), p.int_status);
        step_over(s, j);
        return p;
    }
    if (d == '.' || d == 'D' || d == 'E') {
        int k = next_delimiter(s, j);
        p.kind = value_real;
        p.real_value = iges_parse_real(columns(s, s.cursor, k), p.real_status);
        step_over(s, k);
        return p;
    }
    if (d == 'H') {
        read_hollerith(s, j, p);
        return p;
    }
    int k = next_delimiter(s, j);
    step_over(s, k);
    p.kind = value_invalid;
    p.int_status = parse_invalid;
    return p;
}

bool iges_entry_over() {
    iges_reader_state& s = the_state;
    if (s.end_of_section || s.end_of_entry) return true;
    if (!skip_blanks(s)) return true;
    return s.line[s.cursor] == s.record_delim;
}

int iges_param_check(int wanted, iges_param& value) {
    int want = wanted == value_pointer ? value_integer : wanted;
    if (value.kind == want || value.kind == value_empty) {
        switch (value.kind) {
        case value_integer: return iges_int_severity(value.int_status);
        case value_real: return iges_real_severity(value.real_status);
        case value_string: return iges_string_severity(value.string_status);
        default: return 0;
        }
    }
    if (value.kind == value_invalid && want == value_integer) {
        value.int_status |= parse_invalid;
        return 3;
    }
    if (value.kind == value_integer && want == value_real) {
        value.kind = value_real;
        value.real_value = value.int_value;
        value.real_status = real_from_integer;
        return 1;
    }
    if (want == value_real || wanted == value_pointer) {
        value.kind = value_real;
        value.real_status |= 0x01;
        return 3;
    }
    if (want == value_integer) {
        value.kind = value_integer;
        value.int_status |= 0x01;
        return 3;
    }
    value.kind = value_string;
    value.string_status |= 0x01;
    return 3;
}

// --- the whole read ------------------------------------------------------------------------------

void iges_reader_reset() {
    iges_reader_state& s = the_state;
    s.end_of_section = s.end_of_entry = s.end_of_file = false;
    std::memset(s.line, ' ', 80);
    s.line[80] = '\0';
    s.cursor = 0;
    s.last_seq = 0;
    s.entry_ptr = 0;
    s.entry_lines = 0;
    s.last_col = 63;
    s.messages.clear();
}

void iges_read_file() {
    iges_reader_state& s = the_state;
    s.global_diags.clear();
    s.count = 0;
    s.open_failed = false;
    data_end = content_end(s.data);
    if (data_end == 0) {
        s.open_failed = true;
        return;
    }
    // Line mode when the first record is followed by a line end within 81 columns.
    std::size_t probe = data_end < 82 ? data_end : 82;
    s.line_mode = std::memchr(s.data.data(), '\n', probe) != nullptr;
    if (check_sections() == 3) {
        s.open_failed = true;
        return;
    }
    if (!read_first_line(s)) {
        s.open_failed = true;
        return;
    }
    iges_begin_section();
    if (s.section == section_start) {
        read_start_section();
        iges_finish_section();
    }
    iges_begin_section();
    if (s.section == section_global) {
        int status = 0;
        iges_read_global(status);
        iges_finish_section();
    }
    if (s.out_of_memory) return;
    iges_begin_section();
    if (s.section == section_directory) {
        // The table holds the entries numbered within the section's own lines: a sequence
        // number beyond them is damage, not a reason for a table of millions of slots.
        int highest = s.highest_de;
        int lines = s.sections[section_directory].lines;
        if (highest > lines) highest = lines;
        s.count = highest / 2;
        try {
            s.table.assign(static_cast<std::size_t>(s.count) + 1, nullptr);
        } catch (const std::bad_alloc&) {
            s.out_of_memory = true;
            s.count = 0;
            s.table.clear();
        }
        if (!s.out_of_memory) {
            iges_read_directory();
            iges_resolve_de_refs();
        }
        iges_finish_section();
    }
    if (s.out_of_memory) return;
    iges_begin_section();
    if (s.section == section_parameter) {
        std::memset(s.stats, 0, sizeof s.stats);
        iges_read_parameters();
        iges_fill_missing();
        iges_finish_section();
    }
}

void iges_load() {
    iges_reader_state& s = the_state;
    std::string name = s.file_name;
    iges_release_all();
    s.file_name = name;
    iges_reader_reset();
    iges_global_init();
    s.data.clear();
    // Only a regular file, read up to its size: a FIFO or a device is an open failure.
    auto bytes = read_regular_file(s.file_name.c_str());
    if (!bytes) {
        s.open_failed = true;
        s.global_diags.clear();
        s.count = 0;
        return;
    }
    s.data = std::move(bytes.value());
    iges_read_file();
}

void iges_load_buffer(std::string_view bytes) {
    iges_reader_state& s = the_state;
    iges_release_all();
    iges_reader_reset();
    iges_global_init();
    s.data.assign(bytes.data(), bytes.size());
    iges_read_file();
}

void iges_release_all() {
    iges_reader_state& s = the_state;
    std::string().swap(s.data);
    s.start_texts.clear();
    s.messages.clear();
    s.global_diags.clear();
    for (std::size_t i = 1; i < s.table.size(); ++i)
        if (s.table[i]) iges_record_free(s.table[i]->kind, s.table[i]);
    std::vector<iges_record*>().swap(s.table);
    s.count = 0;
    delete s.global;
    s.global = nullptr;
    s.out_of_memory = false;
    s.open_failed = false;
    s.highest_de = 0;
    s.param_delim = ',';
    s.record_delim = ';';
    s.max_int = 2147483647;
    std::memset(s.stats, 0, sizeof s.stats);
}

iges_record* iges_record_at(int sequence) {
    const iges_reader_state& s = the_state;
    if (sequence <= 0 || sequence % 2 == 0) return nullptr;
    int slot = (sequence + 1) / 2;
    if (slot > s.count || static_cast<std::size_t>(slot) >= s.table.size()) return nullptr;
    return s.table[static_cast<std::size_t>(slot)];
}

const int (&iges_statistics())[4][iges_kind_count] { return the_state.stats; }

// core/colour_file.cpp - the colour file's lines, its reading rules and the editor's table.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/colour_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/file_stream.h"
#include "core/format.h"
#include "core/platform.h"

namespace {

// Lines of a text: each ends at LF (the CRs before it dropped); a last line without LF counts
// unless it is empty.
std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last) end = text.size();
        std::string line(text.substr(start, end - start));
        while (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The pieces of a text cut at ": ,\t" as strtok makes them.
std::vector<std::string> pieces(std::string_view text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    auto separator = [](char c) { return c == ':' || c == ' ' || c == ',' || c == '\t'; };
    while (i < text.size()) {
        while (i < text.size() && separator(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !separator(text[i])) ++i;
        if (i > start) out.emplace_back(text.substr(start, i - start));
    }
    return out;
}

// The first piece after a position, read as atoi reads it; false when there is none.
bool first_piece_number(std::string_view rest, int& value) {
    const std::vector<std::string> p = pieces(rest);
    if (p.empty()) return false;
    value = std::atoi(p.front().c_str());
    return true;
}

struct T_numbered_key {
    const char* key;
    int column;
    int first;          // the smallest number shown
    int rowOffset;      // row = number - rowOffset
    int labelOffset;    // the label's number = number + labelOffset
    const char* label;  // UTF-8, with its four leading blanks
};

// In the order the keys are tested; a key that begins with an earlier entry never reaches a
// later one.
constexpr T_numbered_key numbered_keys[] = {
    {"lumbard.ScreenColor", 0, 0, 0, 1, "    Stift "},
    {"lumbard.FillColor", 3, 1, 1, 0, "    F\xc3\xbcllfarbe "},
    {"lumbard.LayerColor", 2, 1, 1, 0, "    Ebene "},
    {"lumbard.Menucolor", 4, 1, 1, 0, "    Men\xc3\xbc" "farbe "},
};

struct T_fixed_key {
    const char* key;
    const char* label;
};

// Column 1, row = index.
constexpr T_fixed_key fixed_keys[] = {
    {"lumbard.ScreenEcho", "    Farbe Echo"},
    {"lumbard.Alist1", "    Arbeitsliste Farbe 1"},
    {"lumbard.Alist2", "    Arbeitsliste Farbe 2"},
    {"lumbard.Passiv", "    nichtaktive Gruppe"},
    {"lumbard.Cursor", "    Cursor"},
    {"lumbard.Border", "    Rand"},
    {"lumbard.InpBorder", "    Eingaberand"},
    {"lumbard.Foreground", "    Vordergrund"},
    {"lumbard.Background", "    Hintergrund"},
    {"lumbard.SubBackground", "    Ausschnitte"},
};

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// A plain decimal number (digits only, at most six of them): its value; -1 otherwise.
int plain_number(std::string_view text) {
    if (text.empty() || text.size() > 6) return -1;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

} // namespace

// --- the reading rules -----------------------------------------------------------------------

C_colour_file::C_colour_file(const char* path) {
    bool exists = false;
    auto text = read_colour_file_text(path ? path : "", exists);
    if (!text.ok() || !exists) return;
    *this = fromText(text.value());
}

C_colour_file C_colour_file::fromText(std::string_view text) {
    C_colour_file file;
    file.opened_ = true;
    file.lines_ = split_lines(text);
    return file;
}

C_colour_file::T_found C_colour_file::value(const char* key, std::string& value) const {
    const std::string pattern = std::string("lumbard.") + key + ":";
    for (const std::string& line : lines_) {
        if (line.find(pattern) == std::string::npos) continue;
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) return T_found::no_value;
        std::size_t end = line.find('\t', tab + 1);
        if (end == std::string::npos) end = line.size();
        value = line.substr(tab + 1, end - tab - 1);
        return T_found::value;
    }
    return T_found::no_line;
}

int C_colour_file::count(const char* pattern, int fallback, int emptyValue, int add) const {
    if (!opened_) return fallback;
    const std::size_t length = std::strlen(pattern);
    for (const std::string& line : lines_) {
        const std::size_t at = line.find(pattern);
        if (at == std::string::npos) continue;
        int value = 0;
        return first_piece_number(std::string_view(line).substr(at + length), value) ? value + add : emptyValue;
    }
    return fallback;
}

std::array<C_colour_file::T_menu_colour, colour_file_menu_count> C_colour_file::menuColours() const {
    std::array<T_menu_colour, colour_file_menu_count> menu;
    static constexpr std::string_view key = "lumbard.Menucolor";
    for (const std::string& line : lines_) {
        const std::size_t at = line.find(key);
        if (at == std::string::npos) continue;
        int number = 0;
        if (!first_piece_number(std::string_view(line).substr(at + key.size()), number) || number < 0 ||
            number >= colour_file_menu_count)
            continue;
        const std::vector<std::string> p = pieces(line);
        T_menu_colour& m = menu[static_cast<std::size_t>(number)];
        m.set = true;
        m.hasValue = p.size() >= 2;
        m.value = m.hasValue ? p[1] : std::string();
    }
    return menu;
}

bool C_colour_file::secondPiece(const char* key, std::string& value) const {
    for (const std::string& line : lines_) {
        if (line.find(key) == std::string::npos) continue;
        const std::vector<std::string> p = pieces(line);
        if (p.size() < 2) return false;
        value = p[1];
        return true;
    }
    return false;
}

// --- the editor's table ------------------------------------------------------------------------

const char* colour_column_header(int column) {
    static const char* const headers[colour_table_columns] = {"Stifte/Eigenfarben", "Allgemein", "Ebenen",
                                                              "F\xc3\xbcllfarben", "Men\u00fcfarben"};
    return column >= 0 && column < colour_table_columns ? headers[column] : "";
}

bool colour_key_to_cell(std::string_view key, int& row, int& column, std::string& label) {
    for (const T_numbered_key& k : numbered_keys) {
        if (!starts_with(key, k.key)) continue;
        const int n = plain_number(key.substr(std::strlen(k.key)));
        if (n < k.first || n - k.rowOffset >= colour_table_rows) return false;
        row = n - k.rowOffset;
        column = k.column;
        label = k.label + std::to_string(n + k.labelOffset);
        return true;
    }
    for (std::size_t i = 0; i < std::size(fixed_keys); ++i) {
        if (!starts_with(key, fixed_keys[i].key)) continue;
        // The fixed keys are whole keys: "lumbard.Border" does not take "lumbard.BorderX".
        if (key.size() != std::strlen(fixed_keys[i].key)) return false;
        row = static_cast<int>(i);
        column = 1;
        label = fixed_keys[i].label;
        return true;
    }
    return false;
}

std::string colour_cell_to_key(std::string_view label) {
    for (const T_numbered_key& k : numbered_keys) {
        if (!starts_with(label, k.label)) continue;
        const int m = plain_number(label.substr(std::strlen(k.label)));
        if (m < 0) return std::string(label);
        return k.key + std::to_string(m - k.labelOffset);
    }
    for (const T_fixed_key& k : fixed_keys)
        if (label == k.label) return k.key;
    return std::string(label);
}

C_colour_table C_colour_table::fromText(std::string_view text) {
    C_colour_table table;
    for (const std::string& line : split_lines(text)) {
        // Split at ":" TAB, dropping empty parts.
        std::vector<std::string_view> parts;
        std::string_view rest(line);
        while (true) {
            const std::size_t at = rest.find(":\t");
            const std::string_view part = rest.substr(0, at);
            if (!part.empty()) parts.push_back(part);
            if (at == std::string_view::npos) break;
            rest.remove_prefix(at + 2);
        }
        int row = 0, column = 0;
        std::string label;
        // A key without its separator is the whole line: it never names a cell, so the line
        // is kept, and a colour is neither lost nor replaced by it.
        const bool separated = line.find(":\t") != std::string::npos;
        if (!parts.empty() && separated && colour_key_to_cell(parts[0], row, column, label)) {
            T_cell& c = table.cell(row, column);
            c.label = label;
            c.value = parts.size() > 1 ? std::string(parts[1]) : std::string();
        } else {
            table.others_.push_back(line);
        }
    }
    return table;
}

std::string C_colour_table::text() const {
    std::string out;
    for (int c = 0; c < colour_table_columns; ++c)
        for (int r = 0; r < colour_table_rows; ++r) {
            const T_cell& cell = this->cell(r, c);
            if (cell.label.empty()) continue;
            out += colour_cell_to_key(cell.label);
            out += ":\t";
            // A CR before the line end reads as nothing: a value that ends in one is written without.
            std::string_view value = cell.value;
            while (!value.empty() && value.back() == '\r') value.remove_suffix(1);
            out += value;
            out += '\n';
        }
    for (const std::string& line : others_) {
        out += line;
        out += '\n';
    }
    return out;
}

// --- files ---------------------------------------------------------------------------------------

wendra::Result<std::string> read_colour_file_text(const char* path, bool& exists) {
    exists = file_exists(path);
    if (!exists) return std::string();
    std::FILE* f = open_file(path, "rb");
    if (!f)
        return wendra::Error{colour_file_unreadable, std::strerror(errno), path};
    std::string text;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return wendra::Error{colour_file_unreadable, "read error", path};
    return text;
}

wendra::Status write_colour_file_text(const char* path, std::string_view text) {
    // The stream's failure flag is shared by all streams: this write reports through its own
    // result and leaves the flag as it found it.
    const std::int16_t before = C_file_stream::writeFailed;
    C_file_stream::writeFailed = 0;
    bool created = false, failed = true;
    {
        int status = 0;
        C_output_file out(path, &status);
        created = status == 0;
        if (created) {
            if (!text.empty()) out.write(text.data(), static_cast<unsigned>(text.size()), 0);
            failed = !out.close() || C_file_stream::writeFailed;
        }
    }
    C_file_stream::writeFailed = before;
    if (!created) return wendra::Error{colour_file_write_failed, "cannot be created", path};
    if (failed) return wendra::Error{colour_file_write_failed, "cannot be written", path};
    return wendra::Status::success();
}

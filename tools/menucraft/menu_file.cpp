// tools/menucraft/menu_file.cpp - the menu editors' menu file reader and writer.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/menucraft/menu_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/format.h"
#include "core/platform.h"

// --- counters --------------------------------------------------------------------------------

void C_subcode_counters::startReading() {
    value_[0] = 1;
    value_[1] = 101;
    value_[2] = 201;
    value_[3] = 301;
}

void C_subcode_counters::count(int function, int subcode) {
    if (function != 95 || subcode > 400) return;
    const int i = subcode < 100 ? 0 : subcode < 200 ? 1 : subcode < 300 ? 2 : 3;
    value_[i] = std::max(value_[i], subcode);
}

int C_subcode_counters::number(int function, int subcode) {
    if (function != 95) return subcode;
    switch (subcode) {
    case 10000: return ++value_[0];
    case 10100: return ++value_[1];
    case 10200: return ++value_[2];
    case 10300: return ++value_[3];
    default: return subcode;
    }
}

// --- kind word -------------------------------------------------------------------------------

namespace {

// strtol on a view: the number at the front of s (base 0: decimal, 0x hexadecimal, 0 octal);
// false when s does not begin with one. used gets the characters taken.
bool leading_number(std::string_view s, int base, long& value, std::size_t& used) {
    char buf[32];
    const std::size_t n = std::min(s.size(), sizeof buf - 1);
    std::copy_n(s.data(), n, buf);
    buf[n] = '\0';
    char* end = nullptr;
    errno = 0;
    value = std::strtol(buf, &end, base);
    used = static_cast<std::size_t>(end - buf);
    if (errno == ERANGE) value = value < 0 ? -2147483647L : 2147483647L;
    return used > 0;
}

} // namespace

void parse_kind_word(std::string_view word, C_menu_record& r, const std::function<bool(int)>& colourDefined) {
    r.kind = word.empty() ? '\0' : word[0];
    r.mark = '-';
    r.group = 0;
    for (int& c : r.colours) c = 0;
    if (word.empty()) return;
    std::string_view p = word.substr(1);
    if (r.kind == 'R' || r.kind == 'r') {
        long g = 0;
        std::size_t used = 0;
        if (!leading_number(p, 0, g, used) || g < 1 || g > 199) return;
        r.group = static_cast<int>(g);
        p.remove_prefix(used);
    }
    if (r.kind == 'R' || r.kind == 'r' || r.kind == 'G') {
        if (p.empty() || (p[0] != '+' && p[0] != '-')) return;
        r.mark = p[0];
        p.remove_prefix(1);
    }
    int n[4];
    for (int i = 0; i < 4; ++i) {
        long v = 0;
        std::size_t used = 0;
        if (!leading_number(p, 0, v, used)) return;
        if (v < 1 || v > 19 || !colourDefined || !colourDefined(static_cast<int>(v))) return;
        n[i] = static_cast<int>(v);
        p.remove_prefix(used);
        if (i < 3) {
            if (p.empty() || p[0] != ',') return;
            p.remove_prefix(1);
        }
    }
    for (int i = 0; i < 4; ++i) r.colours[i] = n[i];
}

std::string kind_word(const C_menu_record& r) {
    char buf[96];
    const int* c = r.colours;
    switch (r.kind) {
    case 'G':
        std::snprintf(buf, sizeof buf, "%c%c%d,%d,%d,%d", r.kind, r.mark, c[0], c[1], c[2], c[3]);
        break;
    case 'R':
    case 'r':
        // The group is written as the unsigned byte it is: 128 to 255 stay positive.
        std::snprintf(buf, sizeof buf, "%c%d%c%d,%d,%d,%d", r.kind, r.group & 0xFF, r.mark, c[0], c[1], c[2], c[3]);
        break;
    default:
        std::snprintf(buf, sizeof buf, "%c%d,%d,%d,%d", r.kind, c[0], c[1], c[2], c[3]);
        break;
    }
    return buf;
}

// --- reader ----------------------------------------------------------------------------------

namespace {

// A cursor over one record line.
struct C_field_cursor {
    std::string_view line;
    std::size_t pos = 0;

    // Up to the delimiter or the width, whichever comes first; the rest of the field and
    // the delimiter are skipped.
    std::string_view field(char delimiter, std::size_t width) {
        const std::size_t start = pos;
        std::size_t end = line.find(delimiter, pos);
        if (end == std::string_view::npos) end = line.size();
        pos = end < line.size() ? end + 1 : end;
        return line.substr(start, std::min(end - start, width));
    }
    // A decimal integer after white space, as a stream reads it; false when there is none.
    bool integer(int& out) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
        long v = 0;
        std::size_t used = 0;
        if (!leading_number(line.substr(pos), 10, v, used)) return false;
        pos += used;
        out = static_cast<int>(std::clamp(v, -2147483647L, 2147483647L));
        return true;
    }
};

// "=WxH+X+Y" split at '=', 'x', '+' and '-': the numbers in the order W, H, X, Y.
void parse_plain_geometry(std::string_view g, int* out[4]) {
    std::size_t i = 0;
    int k = 0;
    while (i < g.size() && k < 4) {
        while (i < g.size() && (g[i] == '=' || g[i] == 'x' || g[i] == '+' || g[i] == '-')) ++i;
        if (i >= g.size()) break;
        std::size_t end = i;
        while (end < g.size() && g[end] != '=' && g[end] != 'x' && g[end] != '+' && g[end] != '-') ++end;
        long v = 0;
        std::size_t used = 0;
        // atoi: a piece without a number gives 0.
        *out[k++] = leading_number(g.substr(i, end - i), 10, v, used) ? static_cast<int>(v) : 0;
        i = end;
    }
}

// The X geometry form: [=][W][{xX}H][{+-}X{+-}Y]; the offsets keep their sign.
void parse_x_geometry(std::string_view g, int* out[4]) {
    std::size_t i = 0;
    long v = 0;
    std::size_t used = 0;
    if (i < g.size() && g[i] == '=') ++i;
    if (i < g.size() && g[i] != '+' && g[i] != '-' && g[i] != 'x' && g[i] != 'X') {
        if (!leading_number(g.substr(i), 10, v, used)) return;
        *out[0] = static_cast<int>(v);
        i += used;
    }
    if (i < g.size() && (g[i] == 'x' || g[i] == 'X')) {
        ++i;
        if (!leading_number(g.substr(i), 10, v, used)) return;
        *out[1] = static_cast<int>(v);
        i += used;
    }
    for (int k = 2; k < 4 && i < g.size(); ++k) {
        if (g[i] != '+' && g[i] != '-') return;
        const bool minus = g[i] == '-';
        ++i;
        if (i < g.size() && (g[i] == '+' || g[i] == '-')) return;
        if (!leading_number(g.substr(i), 10, v, used)) return;
        *out[k] = static_cast<int>(minus ? -v : v);
        i += used;
    }
}

std::string_view chomp(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

} // namespace

int read_menu_text(std::string_view text, const C_menu_read_rules& rules, C_subcode_counters* counters,
                   C_menu_file& out) {
    out = C_menu_file();
    std::size_t pos = 0;
    int number = 0;
    // A refusal names the line it stopped at: the one read last, or the missing one after it.
    auto refuse = [&](int status) {
        out.refusedLine = number;
        return status;
    };
    auto nextLine = [&](std::string_view& line) {
        ++number;
        if (pos >= text.size()) return false;
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        line = text.substr(pos, end - pos);
        pos = end + 1;
        return true;
    };
    std::string_view line;
    if (!nextLine(line)) return refuse(menu_file_bad_header);
    line = chomp(line);
    if (line != "Wendra Menu" && line != "Gorvaine Menu") return refuse(menu_file_bad_header);
    // Line 2: the version number and, after blanks, the letter A.
    if (!nextLine(line)) return refuse(menu_file_bad_header);
    {
        std::string l(line.substr(0, 64));
        char* end = nullptr;
        const double version = c_strtod(l.c_str(), &end);
        if (end == l.c_str()) return refuse(menu_file_bad_header);
        while (*end == ' ' || *end == '\t') ++end;
        if (!(version >= 4.0) || *end != 'A') return refuse(menu_file_bad_header);
    }
    if (!nextLine(line)) return refuse(menu_file_bad_header);
    C_field_cursor c3{line};
    if (!c3.integer(out.count)) return refuse(menu_file_bad_header);
    if (!nextLine(line)) return refuse(menu_file_bad_header);
    C_field_cursor c4{line};
    if (!c4.integer(out.panelWidth) || !c4.integer(out.panelHeight)) return refuse(menu_file_bad_header);
    if (rules.maxPanelWidth > 0 && out.panelWidth > rules.maxPanelWidth) return refuse(menu_file_bad_header);
    if (rules.maxPanelHeight > 0 && out.panelHeight > rules.maxPanelHeight) return refuse(menu_file_bad_header);
    // Line 5, the title, must be there.
    if (!nextLine(line)) return refuse(menu_file_bad_header);

    if (counters) counters->startReading();
    while (static_cast<int>(out.records.size()) < out.count && nextLine(line)) {
        C_field_cursor c{line};
        C_menu_record r;
        parse_kind_word(c.field(' ', 19), r, rules.colourDefined);
        if (r.kind != 'T' && r.kind != 'G' && r.kind != 'R' && r.kind != 'r') return refuse(menu_file_refused);
        // A record cut short before its numbers ends the file.
        if (!c.integer(r.function) || !c.integer(r.subcode)) break;
        if (c.pos < line.size() && line[c.pos] == ' ') ++c.pos;
        r.name = std::string(c.field('\t', 99));
        r.argument = std::string(c.field('\t', 99));
        const std::string_view geometry = c.field('\t', 99);
        r.width = 10;
        r.height = 10;
        r.x = 0;
        r.y = 0;
        int* parts[4] = {&r.width, &r.height, &r.x, &r.y};
        if (rules.signedGeometry) parse_x_geometry(geometry, parts);
        else parse_plain_geometry(geometry, parts);
        if (r.width < 1 || r.height < 1 || r.width > max_picture_side || r.height > max_picture_side)
            return refuse(menu_file_refused);
        // Missing words of a picture cut short are blank.
        r.words.assign(static_cast<std::size_t>(r.height * r.wordsPerRow()), 0);
        for (std::uint16_t& w : r.words) {
            if (c.pos >= line.size()) break;
            const std::string_view word = c.field(' ', 9);
            long v = 0;
            std::size_t used = 0;
            if (leading_number(word, 16, v, used)) w = static_cast<std::uint16_t>(v);
        }
        if (counters) counters->count(r.function, r.subcode);
        out.records.push_back(std::move(r));
    }
    if (out.records.empty()) {
        // No record promised: the count is at fault.
        if (out.count < 1) number = 3;
        return refuse(menu_file_refused);
    }
    return menu_file_ok;
}

int read_menu_file(const char* path, const C_menu_read_rules& rules, C_subcode_counters* counters,
                   C_menu_file& out) {
    out = C_menu_file();
    if (!path || !*path) return menu_file_not_found;
    const std::string native = native_path(path);
    if (native.empty() || !is_regular_file(native)) return menu_file_not_found;
    std::ifstream in(native, std::ios::binary);
    if (!in) return menu_file_not_found;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return menu_file_not_found;
    return read_menu_text(text, rules, counters, out);
}

// --- writer ----------------------------------------------------------------------------------

bool blank_menu_text(std::string_view text) {
    return text.find_first_not_of(" \t\n") == std::string_view::npos;
}

namespace {

void append_field(std::string& out, std::string_view text) {
    for (char ch : text) out += ch == '\t' || ch == '\n' || ch == '\r' ? ' ' : ch;
}

} // namespace

std::string menu_record_line(const C_menu_record& r) {
    std::string out = kind_word(r);
    char buf[128];
    std::snprintf(buf, sizeof buf, " %d %d ", r.function, r.subcode);
    out += buf;
    append_field(out, r.name);
    out += '\t';
    append_field(out, r.argument);
    out += '\t';
    std::snprintf(buf, sizeof buf, "=%dx%d+%d+%d\t", r.width, r.height, r.x, r.y);
    out += buf;
    out.reserve(out.size() + r.words.size() * 5);
    for (std::uint16_t w : r.words) {
        std::snprintf(buf, sizeof buf, "%hx ", static_cast<unsigned short>(w));
        out += buf;
    }
    return out;
}

void menu_panel_size(const std::vector<C_menu_record>& records, int areaHeight, int& width, int& height) {
    // A file read from elsewhere may place a button near the end of the number range.
    long long w = main_menu_width, h = areaHeight;
    for (const C_menu_record& r : records) {
        w = std::max(w, static_cast<long long>(r.x) + r.width + 2);
        h = std::max(h, static_cast<long long>(r.y) + r.height + 2);
    }
    width = static_cast<int>(std::min<long long>(w, 2147483647LL));
    height = static_cast<int>(std::min<long long>(h, 2147483647LL));
}

std::string menu_file_text(const std::string& name, std::vector<C_menu_record>& records, int areaHeight,
                           C_subcode_counters& counters) {
    int w = 0, h = 0;
    menu_panel_size(records, areaHeight, w, h);
    std::string out = "Wendra Menu\n5.6 A\n" + std::to_string(records.size()) + "\n" + std::to_string(w) + " " +
                      std::to_string(h) + "\nWendra-Menue <";
    append_field(out, name);
    out += ">\n";
    for (C_menu_record& r : records) {
        if (blank_menu_text(r.name)) r.name = "TempButton";
        if (blank_menu_text(r.argument)) r.argument = "arg";
        r.subcode = counters.number(r.function, r.subcode);
        out += menu_record_line(r);
        out += '\n';
    }
    return out;
}

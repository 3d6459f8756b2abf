// tools/dxf/dxf2drw/config.cpp - reading the DXF reader's configuration, its lookups, the
// character conversion tables and the report of unmapped names.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/dxf/dxf2drw/config.h"

#include <cctype>
#include <cstring>

#include "core/format.h"
#include "core/path.h"
#include "core/platform.h"
#include "core/string.h"
#include "tools/dxf/common/catalogue.h"
#include "tools/dxf/common/config_lines.h"

namespace dxf2drw {

namespace {

std::string locate(const std::string& name) {
    C_string path;
    find_in_prefix_dirs(" dxf", name.c_str(), path);
    return path.str();
}

std::string fold_case(const std::string& s) {
    std::string u = s;
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
}

} // namespace

template <class V>
void C_import_config::C_table<V>::add(const std::string& key, const V& value) {
    first.emplace(key, value);
    folded.emplace(fold_case(key), value);
}

template <class V>
const V* C_import_config::C_table<V>::find(const std::string& key) const {
    auto it = first.find(key);
    if (it != first.end()) return &it->second;
    auto f = folded.find(fold_case(key));
    return f == folded.end() ? nullptr : &f->second;
}

bool C_unknown_names::C_byte_order::operator()(const std::string& a, const std::string& b) const {
    // std::string compares as unsigned characters already; greatest first.
    return b < a;
}

std::string C_unknown_names::reportText() const {
    using dxf_common::message_text;
    std::string t;
    auto title = [&t](int message) {
        t += message_text(message);
        t += '\n';
    };
    if (!colours_.empty()) {
        title(116);
        for (int c : colours_) t += std::to_string(c) + "\n";
        t += "\n";
    }
    if (!fonts_.empty()) {
        title(117);
        for (const std::string& f : fonts_) t += f + "\n";
        t += "\n";
    }
    if (!lineTypes_.empty()) {
        title(118);
        for (const std::string& l : lineTypes_) t += l + "\n";
        t += "\n";
    }
    return t;
}

void C_unknown_names::report(std::FILE* out) const {
    std::string t = reportText();
    std::fwrite(t.data(), 1, t.size(), out);
}

const char* C_import_config::fileName(int mode) {
    switch (mode) {
    case 1: return "sw_dxf2drw.cfg";
    case 2: return "dxf2tbl.cfg";
    default: return "dxf2drw.cfg";
    }
}

int C_import_config::load(int mode, std::FILE* out, std::FILE* err) {
    if (mode == 2) addTitleBlockLineTypes();
    std::string path = locate(fileName(mode));
    std::fprintf(out, "dxf2drw.cfg : %s\n", native_path(path).c_str());  // as the file system names it
    std::string text;
    if (!dxf_common::read_text_file(path, text)) return 1;
    return loadText(text, err);
}

void C_import_config::addTitleBlockLineTypes() {
    // Whatever the file says: the first entry of a name wins.
    ltype_.add("AUSGEZOGEN", 0);
    ltype_.add("GESTRICHELT", 1);
    ltype_.add("GETRENNT", 2);
    ltype_.add("PHANTOM", 3);
}

int C_import_config::loadText(const std::string& text, std::FILE* err) {
    return dxf_common::for_each_config_line(text, err, [&](const std::string& line) { addLine(line, err); });
}

void C_import_config::addLine(const std::string& raw, std::FILE* err) {
    dxf_common::C_config_line l = dxf_common::split_config_line(raw);
    if (l.kind.empty() || !dxf_common::config_fields_fit(l, err)) return;
    const std::string& key = l.kind;
    const std::string& first = l.key;
    const std::string& second = l.value;
    int number = c_atoi(second.c_str());
    if (key == "map") {
        map_.add(first, number);
    } else if (key == "konv") {
        konv_.add(first, number);
    } else if (key == "layer") {
        layer_.add(first, second);
        if (!second.empty()) layerTargets_.push_back(second);
    } else if (key == "color") {
        colour_.emplace(c_atoi(first.c_str()), number);
    } else if (key == "nc_color") {
        pen_.emplace(c_atoi(first.c_str()), number - 1);
    } else if (key == "ltype") {
        ltype_.add(first, number);
    } else if (key == "font") {
        font_.add(first, second);
    } else if (key == "fontfac") {
        fontfac_.add(first, c_atof(second.c_str()));
    } else if (key == "fontefac") {
        fontefac_.add(first, c_atof(second.c_str()));
    }
}

int C_import_config::isEnabled(const std::string& kind) const {
    const int* v = map_.find(kind);
    return v ? *v : 1;
}

int C_import_config::switchValue(const std::string& name) const {
    const int* v = konv_.find(name);
    return v ? *v : 0;
}

const std::string* C_import_config::layerFor(const std::string& kind) const {
    const std::string* v = layer_.find(kind);
    return v && !v->empty() ? v : nullptr;
}

int C_import_config::colourFor(int dxfColour) {
    auto it = colour_.find(dxfColour);
    if (it != colour_.end()) return it->second;
    unknown_.addColour(dxfColour);
    return -1;
}

int C_import_config::colourLookup(int dxfColour) const {
    auto it = colour_.find(dxfColour);
    return it == colour_.end() ? -1 : it->second;
}

int C_import_config::penFor(int dxfColour) const {
    auto it = pen_.find(dxfColour);
    return it == pen_.end() ? -1 : it->second;
}

int standard_line_type(const std::string& name) {
    std::string n;
    for (char c : name) n += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto starts = [&](const char* word) { return n.rfind(word, 0) == 0; };
    // The line types of CAD systems' standard files, English, German and French, by their
    // pattern: solid, dashed (hidden and dotted lines too), dash-dot (centre, border), dash-dot-dot.
    for (const char* w : {"CONTINUOUS", "AUSGEZOGEN"})
        if (n == w) return 0;
    for (const char* w : {"PHANTOM", "DIVIDE", "GETRENNT", "FANTOME", "DIVISE"})
        if (starts(w)) return 61;
    for (const char* w : {"CENTER", "CENTRE", "DASHDOT", "BORDER", "MITTE", "STRICHPUNKT", "RAND", "AXES", "TIRETPT",
                          "BORDURE"})
        if (starts(w)) return 2;
    for (const char* w : {"DASHED", "HIDDEN", "DOT", "GESTRICHELT", "VERDECKT", "PUNKT", "DISCONTINU", "CACHE",
                          "POINTILLE"})
        if (starts(w)) return 1;
    return -1;
}

int C_import_config::configuredLineType(const std::string& name) const {
    const int* v = ltype_.find(name);
    return v ? *v : -1;
}

int C_import_config::lineTypeFor(const std::string& name) {
    if (const int* v = ltype_.find(name)) return *v;
    // A standard name the configuration does not map: the drawing's type of its pattern.
    const int standard = standard_line_type(name);
    if (standard >= 0) return standard;
    unknown_.addLineType(name);
    return -1;
}

const std::string* C_import_config::fontFor(const std::string& style) {
    if (const std::string* v = font_.find(style)) return v;
    unknown_.addFont(style);
    return nullptr;
}

double C_import_config::fontFactor(const std::string* style) const {
    if (!style) return 1.0;
    const double* v = fontfac_.find(*style);
    return v ? *v : 1.0;
}

double C_import_config::widthFactor(const std::string* style) const {
    if (!style) return 1.0;
    const double* v = fontefac_.find(*style);
    return v ? *v : 1.0;
}

bool C_import_config::parseConversionTable(const std::string& key, const std::string& text, C_char_table& table,
                                           std::FILE* err) {
    for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c);
    bool valid = true;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line[0] == '#') continue;
        int from = 0, to = 0;
        // A line without two numbers contributes nothing.
        if (std::sscanf(line.c_str(), "%d %d", &from, &to) != 2) continue;
        if (from >= 1 && from <= 255 && to >= 1 && to <= 127) {
            table[static_cast<std::size_t>(from)] = static_cast<std::uint8_t>(to);
        } else {
            std::fprintf(err, "%s Umsetzung %d %d nicht moeglich\n", key.c_str(), from, to);
            valid = false;
        }
    }
    return valid;
}

const C_char_table* C_import_config::conversionTable(const std::string& key, std::FILE* err) {
    auto it = conversions_.find(key);
    if (it != conversions_.end()) return &it->second;
    std::string text;
    if (!dxf_common::read_text_file(locate(key), text)) {
        std::fprintf(err, "Kann %s nicht zum Lesen oeffnen\n", key.c_str());
        return nullptr;
    }
    C_char_table table;
    if (!parseConversionTable(key, text, table, err)) return nullptr;
    return &conversions_.emplace(key, table).first->second;
}

} // namespace dxf2drw

// tools/menucraft/options.cpp - the menu editors' command lines.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/menucraft/options.h"

#include <cstdlib>

#include "core/message.h"

namespace {

bool starts(const std::string& word, const char* prefix) {
    return word.rfind(prefix, 0) == 0;
}

// The digits at the front of s as atoi reads them (0 without any).
int atoi_of(const std::string& s, std::size_t from = 0) {
    return from < s.size() ? std::atoi(s.c_str() + from) : 0;
}

} // namespace

int parse_editor_options(const std::vector<std::string>& words, bool xEditor, C_editor_options& out) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        const bool valueFollows = i + 1 < words.size();
        if (starts(w, "-alp")) {
            out.controlMenu = "me_std_alp";
            out.controlWidth = 275;
        } else if (starts(w, "-noline")) {
            if (xEditor) out.noLine = true;
        } else if (xEditor && w == "-display" && valueFollows) {
            out.display = words[++i];
        } else if (w == "-geometry" && valueFollows) {
            const std::string& g = words[++i];
            C_x_geometry geo;
            if (xEditor && parse_x_geometry_text(g, geo) && geo.hasX && geo.hasY) {
                out.hasPosition = true;
                out.x = geo.x;
                out.y = geo.y;
            }
        } else if (starts(w, "-d")) {
            out.controlMenu = "me_std_developer";
            out.controlWidth = 275;
        } else if (starts(w, "-menue") && valueFollows) {
            const std::string& v = words[i + 1];
            out.areaWidth = atoi_of(v);
            // The height follows the first 'x' that stands before the last two characters.
            const std::size_t x = v.find_first_of("xX");
            if (x != std::string::npos && v.size() >= 2 && x < v.size() - 2) {
                out.areaHeight = atoi_of(v, x + 1);
                ++i;
            }
        } else {
            return 2;
        }
    }
    return 0;
}

std::vector<std::string> split_command_words(int argc, char** argv) {
    std::vector<std::string> out;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        std::size_t p = 0;
        while (p < a.size()) {
            while (p < a.size() && (a[p] == ' ' || a[p] == '\t')) ++p;
            const std::size_t start = p;
            while (p < a.size() && a[p] != ' ' && a[p] != '\t') ++p;
            if (p > start) out.push_back(a.substr(start, p - start));
        }
    }
    return out;
}

bool parse_x_geometry_text(const std::string& text, C_x_geometry& out) {
    C_x_geometry g;
    std::size_t i = 0;
    auto number = [&](int& value) {
        const std::size_t start = i;
        long v = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            if (v < 1000000) v = v * 10 + (text[i] - '0');
            ++i;
        }
        value = static_cast<int>(v);
        return i > start;
    };
    if (i < text.size() && text[i] == '=') ++i;
    if (i < text.size() && text[i] >= '0' && text[i] <= '9') g.hasWidth = number(g.width);
    if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
        ++i;
        if (!number(g.height)) return false;
        g.hasHeight = true;
    }
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        g.xNegative = text[i++] == '-';
        if (!number(g.x)) return false;
        if (g.xNegative) g.x = -g.x;
        g.hasX = true;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            g.yNegative = text[i++] == '-';
            if (!number(g.y)) return false;
            if (g.yNegative) g.y = -g.y;
            g.hasY = true;
        }
    }
    if (i != text.size()) return false;
    out = g;
    return true;
}

std::string editor_usage_text() {
    return std::string("menucraft: ") + C_message(1467).text() + "\n" + C_message(1468).text() + "\n";
}

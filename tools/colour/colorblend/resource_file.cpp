// tools/colour/colorblend/resource_file.cpp - writing the X resource file.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/colour/colorblend/resource_file.h"

#include <algorithm>
#include <cstdio>

#include "core/file_stream.h"

namespace {

// The specifier in the manager's form: loose bindings as '*', tight ones as '.'.
std::string specifier_text(XrmBindingList bindings, XrmQuarkList quarks) {
    std::string out;
    bool first = true;
    for (; *quarks; ++bindings, ++quarks) {
        if (*bindings == XrmBindLoosely) out += '*';
        else if (!first) out += '.';
        first = false;
        out += XrmQuarkToString(*quarks);
    }
    return out;
}

// A value as the manager writes it: a leading blank or TAB escaped, backslashes doubled, line
// feeds and control characters as escapes.
std::string value_text(const char* s, unsigned n) {
    std::string out;
    if (n && (*s == ' ' || *s == '\t')) out += '\\';
    while (n--) {
        const char c = *s++;
        if (c == '\n') {
            out += n ? "\\n\\\n" : "\\n";
        } else if (c == '\\') {
            out += "\\\\";
        } else if ((c < ' ' && c != '\t') || (static_cast<unsigned char>(c) >= 0x7f && static_cast<unsigned char>(c) < 0xa0)) {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(c));
            out += octal;
        } else {
            out += c;
        }
    }
    return out;
}

Bool add_entry(XrmDatabase*, XrmBindingList bindings, XrmQuarkList quarks, XrmRepresentation* type, XrmValue* value,
               XPointer closure) {
    std::string& out = *reinterpret_cast<std::string*>(closure);
    static const XrmQuark string_quark = XrmPermStringToQuark("String");
    const bool isString = *type == string_quark;
    if (!isString) out += '!';
    out += specifier_text(bindings, quarks);
    unsigned n = value->size;
    if (isString) {
        out += ":\t";
        if (n) --n;   // the stored terminator
    } else {
        out += '=';
        out += XrmRepresentationToString(*type);
        out += ":\t";
    }
    out += value_text(static_cast<const char*>(value->addr), n);
    out += '\n';
    return False;
}

// The resource a specifier names, in the manager's form ("" for none).
std::string canonical_specifier(std::string_view specifier) {
    constexpr std::size_t most = 100;
    if (specifier.empty() || specifier.size() > 4000) return std::string();
    const std::string text(specifier);
    XrmBinding bindings[most + 1];
    XrmQuark quarks[most + 1];
    // The manager writes up to the terminator; a specifier of more names than room is none.
    std::size_t names = 1;
    for (char c : text)
        if (c == '.' || c == '*') ++names;
    if (names > most) return std::string();
    XrmStringToBindingQuarkList(text.c_str(), bindings, quarks);
    return specifier_text(bindings, quarks);
}

// A line that goes on in the next one: it ends in an odd number of backslashes.
bool continues(std::string_view line) {
    std::size_t n = 0;
    while (n < line.size() && line[line.size() - 1 - n] == '\\') ++n;
    return n % 2 == 1;
}

} // namespace

std::string resource_database_text(XrmDatabase db) {
    std::string out;
    if (!db) return out;
    XrmQuark empty = NULLQUARK;
    XrmEnumerateDatabase(db, &empty, &empty, XrmEnumAllLevels, add_entry, reinterpret_cast<XPointer>(&out));
    return out;
}

bool write_resource_file(const char* path, XrmDatabase db) {
    return write_resource_text(path, resource_database_text(db));
}

bool write_resource_text(const char* path, std::string_view text) {
    const std::int16_t before = C_file_stream::writeFailed;
    C_file_stream::writeFailed = 0;
    bool ok = false;
    {
        int status = 0;
        C_output_file out(path, &status);
        if (status == 0) {
            if (!text.empty()) out.write(text.data(), static_cast<unsigned>(text.size()), 0);
            ok = out.close() && !C_file_stream::writeFailed;
        }
    }
    C_file_stream::writeFailed = before;
    return ok;
}

std::string resource_text_without_cr(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && (i + 1 == text.size() || text[i + 1] == '\n'))) out += text[i];
    return out;
}

std::string updated_resource_text(std::string_view text, const std::vector<C_resource_setting>& settings) {
    // The settings by resource, the last one of a resource winning, in the order of their first
    // appearance.
    struct T_wanted {
        std::string specifier;
        std::string value;
        bool written = false;
    };
    std::vector<T_wanted> wanted;
    for (const C_resource_setting& s : settings) {
        const std::string key = canonical_specifier(s.specifier);
        if (key.empty()) continue;
        auto it = std::find_if(wanted.begin(), wanted.end(), [&](const T_wanted& w) { return w.specifier == key; });
        const std::string value = value_text(s.value.data(), static_cast<unsigned>(s.value.size()));
        if (it == wanted.end()) wanted.push_back({key, value});
        else it->value = value;
    }

    const std::string plain = resource_text_without_cr(text);
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < plain.size();) {
        std::size_t end = plain.find('\n', start);
        if (end == std::string::npos) end = plain.size();
        lines.push_back(std::string_view(plain).substr(start, end - start));
        start = end + 1;
    }
    std::string out;
    for (std::size_t i = 0; i < lines.size();) {
        // One entry: a line and the lines it continues into.
        std::size_t last = i;
        while (last + 1 < lines.size() && continues(lines[last])) ++last;
        std::string_view first = lines[i];
        const std::size_t begin = first.find_first_not_of(" \t");
        T_wanted* match = nullptr;
        std::string_view held;
        if (begin != std::string_view::npos && first[begin] != '!' && first[begin] != '#') {
            const std::size_t colon = first.find(':', begin);
            if (colon != std::string_view::npos) {
                std::string_view spec = first.substr(begin, colon - begin);
                while (!spec.empty() && (spec.back() == ' ' || spec.back() == '\t')) spec.remove_suffix(1);
                const std::string key = canonical_specifier(spec);
                for (T_wanted& w : wanted)
                    if (!key.empty() && w.specifier == key) match = &w;
                held = first.substr(colon + 1);
                const std::size_t v = held.find_first_not_of(" \t");
                held = v == std::string_view::npos ? std::string_view() : held.substr(v);
            }
        }
        if (match && !(last == i && held == match->value)) {
            out += match->specifier + ":\t" + match->value + '\n';
        } else {
            for (std::size_t k = i; k <= last; ++k) {
                out += lines[k];
                out += '\n';
            }
        }
        if (match) match->written = true;
        i = last + 1;
    }
    for (const T_wanted& w : wanted)
        if (!w.written) out += w.specifier + ":\t" + w.value + '\n';
    return out;
}

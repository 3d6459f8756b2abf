// tools/igeslib/iges_config_text.cpp - configuration lines and the message catalogue.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/igeslib/iges_config_text.h"

#include "core/platform.h"

#include <sstream>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>

int iges_cfg_next_line(std::FILE* in, std::string& line) {
    line.clear();
    int c;
    bool any = false;
    while ((c = std::fgetc(in)) != EOF) {
        any = true;
        if (c == '\n') break;
        line.push_back(static_cast<char>(c));
        if (line.size() > 254) {
            // Read on to the line end so that a caller that goes on finds the next line.
            while ((c = std::fgetc(in)) != EOF && c != '\n') {
            }
            return -1;
        }
    }
    if (!any) return 0;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return 1;
}

int iges_cfg_split(const std::string& raw, iges_cfg_line& out) {
    std::string line = raw.substr(0, raw.find('#'));
    std::string clean;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (c == '\t' || c == '\r' || c == '\n') continue;
        if (c == ' ' && !quoted) continue;
        clean.push_back(c);
    }
    out = iges_cfg_line{};
    std::size_t colon = clean.find(':');
    if (colon == std::string::npos) {
        out.section = clean;
    } else {
        out.section = clean.substr(0, colon);
        std::size_t eq = clean.find('=', colon + 1);
        if (eq == std::string::npos) {
            out.key = clean.substr(colon + 1);
        } else {
            out.key = clean.substr(colon + 1, eq - colon - 1);
            out.value = clean.substr(eq + 1);
        }
    }
    if (out.section.size() >= 81) return 103;
    if (out.key.size() > 80) return 104;
    if (out.value.size() > 80) return 105;
    return 0;
}

int iges_cfg_int(const std::string& text) { return std::atoi(text.c_str()); }

double iges_cfg_real(const std::string& text) { return std::atof(text.c_str()); }

const iges_cfg_entry* iges_cfg_by_key(const iges_cfg_list& list, const std::string& key) {
    for (const auto& e : list)
        if (e.key == key) return &e;
    return nullptr;
}

const iges_cfg_entry* iges_cfg_by_number(const iges_cfg_list& list, int number) {
    for (const auto& e : list)
        if (iges_cfg_int(e.key) == number) return &e;
    return nullptr;
}

namespace {

void report(int message) { std::fprintf(stderr, "%s\n", iges_msg(message)); }

} // namespace

int iges_cfg_read(std::FILE* in, iges_cfg_long_part long_part,
                  const std::function<void(const std::string& section, const iges_cfg_entry& entry)>& take) {
    std::string line;
    int result = 0;
    try {
        for (;;) {
            int got = iges_cfg_next_line(in, line);
            if (got == 0) break;
            if (got < 0) {
                report(102);
                result = 1;
                break;
            }
            iges_cfg_line part;
            if (int bad = iges_cfg_split(line, part); bad != 0) {
                report(bad);
                if (long_part == iges_cfg_long_part::skip) continue;
                result = 1;
                break;
            }
            iges_cfg_entry e;
            e.key = part.key;
            e.text = part.value;
            e.number = iges_cfg_int(part.value);
            e.real = iges_cfg_real(part.value);
            take(part.section, e);
        }
    } catch (const std::bad_alloc&) {
        report(100);
        std::fclose(in);
        std::exit(1);
    }
    std::fclose(in);
    return result;
}

bool iges_catalogue::load(const std::string& path) {
    auto bytes = read_regular_file(path.c_str());
    if (!bytes) return false;
    std::istringstream in(std::move(bytes.value()));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::size_t i = 0;
        while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
        if (i == 0) continue;
        int number = std::atoi(line.substr(0, i).c_str());
        if (number < 0 || number >= slots) continue;
        if (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        texts_[static_cast<std::size_t>(number)] = line.substr(i);
    }
    loaded_ = true;
    return true;
}

const std::string& iges_catalogue::text(int number) const {
    if (number < 0 || number >= slots) number = 0;
    return texts_[static_cast<std::size_t>(number)];
}

iges_catalogue& iges_messages() {
    static iges_catalogue catalogue;
    return catalogue;
}

const char* iges_msg(int number) { return iges_messages().text(number).c_str(); }

namespace {

std::tm local_now() {
    std::time_t t = std::time(nullptr);
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

} // namespace

std::tm (*iges_clock)() = local_now;

void protocol_date_time(std::string& date, std::string& time) {
    std::tm t = iges_clock();
    char year[16];
    std::snprintf(year, sizeof year, "%04d", t.tm_year + 1900);
    std::size_t n = std::strlen(year);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02d.%02d.%c%c", t.tm_mday, t.tm_mon + 1, year[n - 2], year[n - 1]);
    date = buffer;
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", t.tm_hour, t.tm_min);
    time = buffer;
}

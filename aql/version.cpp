// aql/version.cpp - the version list of the interpreter's source files.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "aql/version.h"

#include <cstdio>
#include <cstring>

#include "aql/aql_msc.h"

extern const aql_version_info aql_version_version = {__FILE__, __DATE__, __TIME__};
extern const aql_version_info aql_version_mem;
extern const aql_version_info aql_version_sys;
extern const aql_version_info aql_version_string;
extern const aql_version_info aql_version_aql_msc;
extern const aql_version_info aql_version_aql_out;
extern const aql_version_info aql_version_parser;
extern const aql_version_info aql_version_aql;
extern const aql_version_info aql_version_futils;
extern const aql_version_info aql_version_aql_func;

namespace {

aql_version_record* records = nullptr;

char* copy(const char* text) {
    std::size_t n = std::strlen(text) + 1;
    char* c = new char[n];
    std::memcpy(c, text, n);
    return c;
}

} // namespace

void aql_register_version(aql_version_record* record, const char* file, const char* date, const char* time) {
    record->file = copy(file);
    record->date = copy(date);
    record->time = copy(time);
    record->next = records;
    records = record;
}

void aql_register_versions() {
    static bool done = false;
    if (done) return;
    done = true;
    // The runtime first, then the parser and evaluator, then the built-ins.
    const aql_version_info* infos[] = {&aql_version_string, &aql_version_aql_msc, &aql_version_version,
                                       &aql_version_mem,    &aql_version_sys,     &aql_version_aql_out,
                                       &aql_version_parser, &aql_version_aql,     &aql_version_futils,
                                       &aql_version_aql_func};
    for (const aql_version_info* i : infos) aql_register_version(new aql_version_record, i->file, i->date, i->time);
}

const aql_version_record* aql_version_records() { return records; }

void aql_version_list(aql_value* result) {
    aql_value_set_new_group(result);
    for (aql_version_record* r = records; r; r = r->next) {
        char text[1200];
        std::snprintf(text, sizeof text, "%s:%s:%s", r->file, r->date, r->time);
        aql_value v = aql_value_invalid();
        aql_value_set_text(&v, text);
        aql_group_append_move(result->g, &v);
    }
}

void aql_version_date_text(const char* date, char out[16]) {
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char month[16] = {};
    int day = 0, year = 0;
    std::sscanf(date, "%15s%d%d", month, &day, &year);
    int m = 0;
    for (int i = 0; i < 12; ++i)
        if (std::strcmp(month, months[i]) == 0) m = i + 1;
    std::snprintf(out, 16, "%.2d%.2d%.2d", year % 100, m, day);
}

void aql_version_dates(aql_value* result) {
    aql_value_set_new_group(result);
    for (aql_version_record* r = records; r; r = r->next) {
        char date[16];
        aql_version_date_text(r->date, date);
        aql_value pair = aql_value_invalid();
        aql_value_set_new_group(&pair);
        aql_value v = aql_value_invalid();
        aql_value_set_text(&v, date);
        aql_group_append_move(pair.g, &v);
        aql_value_set_text(&v, r->file);
        aql_group_append_move(pair.g, &v);
        aql_group_append_move(result->g, &pair);
    }
}

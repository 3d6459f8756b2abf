// tests/aql/test_library.cpp - the shared library that library_test calls through dllcall. Its
// functions take the records of the dllcall convention (16 bytes: kind, unused, value).
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct record {
    std::int32_t kind;
    std::int32_t unused;
    union {
        double d;
        std::int32_t i;
        unsigned char b;
        const char* s;
    } value;
};

char* copy_out(const std::string& text) {
    char* p = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(p, text.c_str(), text.size() + 1);
    return p;
}

} // namespace

extern "C" {

// The sum of the numeric arguments as a real.
unsigned char aql_test_add(record* result, std::int32_t count, record* args) {
    double sum = 0;
    for (int i = 0; i < count; ++i) sum += args[i].kind == 1 ? args[i].value.d : args[i].value.i;
    result->kind = 1;
    result->value.d = sum;
    return 1;
}

// "kind:value" for every argument, joined by blanks, in a text of malloc.
unsigned char aql_test_describe(record* result, std::int32_t count, record* args) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        char item[300];
        switch (args[i].kind) {
        case 1: std::snprintf(item, sizeof item, "1:%g", args[i].value.d); break;
        case 2: std::snprintf(item, sizeof item, "2:%d", args[i].value.i); break;
        case 4: std::snprintf(item, sizeof item, "4:%.200s", args[i].value.s); break;
        case 64: std::snprintf(item, sizeof item, "64:%d", args[i].value.b); break;
        default: std::snprintf(item, sizeof item, "%d:-", args[i].kind); break;
        }
        if (!text.empty()) text += ' ';
        text += item;
    }
    result->kind = 4;
    result->value.s = copy_out(text);
    return 1;
}

// The count times 10, plus 1 when the record pointer is null.
unsigned char aql_test_count(record* result, std::int32_t count, record* args) {
    result->kind = 2;
    result->value.i = count * 10 + (args == nullptr ? 1 : 0);
    return 1;
}

unsigned char aql_test_next(record* result, std::int32_t, record* args) {
    result->kind = 2;
    result->value.i = args[0].value.i + 1;
    return 1;
}

unsigned char aql_test_not(record* result, std::int32_t, record* args) {
    result->kind = 64;
    result->value.b = args[0].value.b ? 0 : 1;
    return 1;
}

unsigned char aql_test_fail(record*, std::int32_t, record*) { return 0; }

unsigned char aql_test_null_text(record* result, std::int32_t, record*) {
    result->kind = 4;
    result->value.s = nullptr;
    return 1;
}

unsigned char aql_test_odd_kind(record* result, std::int32_t, record*) {
    result->kind = 99;
    return 1;
}
}

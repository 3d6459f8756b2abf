// core/format.cpp - rotating format buffers and C-locale number conversion.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/format.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {

locale_t c_locale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

// Switches the calling thread to the C locale for one conversion.
class CLocaleScope {
public:
    CLocaleScope() : old_(uselocale(c_locale())) {}
    ~CLocaleScope() { uselocale(old_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t old_;
};

char format_buffers[format_buffer_count][format_buffer_size];
int format_next = 0;

} // namespace

int c_vsnprintf(char* buffer, std::size_t size, const char* format, va_list args) {
    CLocaleScope scope;
    return std::vsnprintf(buffer, size, format, args);
}

int c_snprintf(char* buffer, std::size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = c_vsnprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

const char* vformat_string(const char* format, va_list args) {
    if (format_next >= format_buffer_count) format_next = 0;
    char* buffer = format_buffers[format_next];
    buffer[0] = '\0';
    if (format) c_vsnprintf(buffer, format_buffer_size, format, args);
    ++format_next;
    return buffer;
}

const char* format_string(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const char* s = vformat_string(format, args);
    va_end(args);
    return s;
}

double c_strtod(const char* text, char** end) {
    return strtod_l(text, end, c_locale());
}

long c_strtol(const char* text, char** end, int base) {
    return strtol_l(text, end, base, c_locale());
}

double c_atof(const char* text) {
    return text ? c_strtod(text) : 0.0;
}

int c_atoi(const char* text) {
    return text ? static_cast<int>(c_strtol(text)) : 0;
}

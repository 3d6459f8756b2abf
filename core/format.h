// core/format.h - format_string: printf-style texts in ten rotating buffers, and
// locale-independent number conversion for every file and text export.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdarg>
#include <cstddef>

/// Size of one rotating buffer; a result is cut at format_buffer_size - 1 characters.
constexpr std::size_t format_buffer_size = 50000;
constexpr int format_buffer_count = 10;

/// Formats into the next of ten static buffers and returns it; the text stays valid for the
/// next nine calls. Numbers are formatted in the C locale whatever the program's locale is.
const char* format_string(const char* format, ...) __attribute__((format(printf, 1, 2)));
const char* vformat_string(const char* format, va_list args);

/// snprintf in the C locale (a German locale must never write a decimal comma into a file).
int c_snprintf(char* buffer, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int c_vsnprintf(char* buffer, std::size_t size, const char* format, va_list args);

/// strtod and strtol in the C locale.
double c_strtod(const char* text, char** end = nullptr);
long c_strtol(const char* text, char** end = nullptr, int base = 10);
/// atof and atoi in the C locale: text that is not a number gives 0; null gives 0.
double c_atof(const char* text);
int c_atoi(const char* text);

// aql/aql_out.h - the buffer scripts print text and values into, and how each kind of value
// is spelt out.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>

#include "aql/aql_msc.h"

/// Collects text and hands it to its sink after a line feed, at the early-flush threshold
/// (inside groups and blanks) or at the flush limit. The base sink only reports that the
/// text did not fit.
class aql_output_buffer {
public:
    static constexpr int size = 4000;

    aql_output_buffer();
    virtual ~aql_output_buffer() = default;
    aql_output_buffer(const aql_output_buffer&) = delete;
    aql_output_buffer& operator=(const aql_output_buffer&) = delete;

    /// Takes the characters from the buffer start up to end.
    virtual void sink(char* end);

    void put_text(const char* text);
    void put_bytes(const char* bytes, std::size_t n);
    void put_spaces(int n);
    void flush_before(char* p);
    void break_line(char* p);
    void advance(int n);
    /// Writes one value with a width (negative: left-justified), a precision and a conversion
    /// letter (0 for the default).
    void put_value(const aql_value* v, int width, int precision, char conversion, bool precision_given,
                   bool line_breaking = false);
    void put_value_exact(const aql_value* v, int width, int precision, char conversion, bool line_breaking = false);
    /// The sink takes everything; writing restarts at the start.
    void flush_all();
    /// Forgets the pending text.
    void reset() {
        pos = buffer;
        *pos = 0;
    }
    const char* text() const { return buffer; }
    std::size_t pending() const { return static_cast<std::size_t>(pos - buffer); }

    bool full_precision = false;
    char* pos;
    char* early;
    char* limit;
    char buffer[size];

private:
    void place(const char* text, std::size_t n);
    void put_group(const aql_value* v, int width, int precision, char conversion, bool precision_given,
                   bool line_breaking);
    void cut(char* p, bool line_breaking);
};

/// The sink of the output statements: the current program's output stream.
class aql_file_output : public aql_output_buffer {
public:
    void sink(char* end) override;
};

/// Collects everything into a string (the sink appends).
class aql_string_output : public aql_output_buffer {
public:
    explicit aql_string_output(aql_string* target) : target_(target) {}
    void sink(char* end) override;
    /// Appends what is still pending.
    void finish() { flush_all(); }

private:
    aql_string* target_;
};

/// The one output buffer of the output statements.
aql_file_output& aql_output();
/// Strings in double quotes with inner quotes escaped (group elements).
extern bool aql_quote_mode;

/// printf under the C locale, whatever the process's locale is.
std::size_t aql_format_c(char* out, std::size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

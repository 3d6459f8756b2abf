// aql/aql_func_data.cpp - the built-ins that read the current data file at its cursor (get,
// relget, line, close and the parse_ family) and the ones that ask the user (read, prompt,
// read_string).
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>
#include <cstring>
#include <string>

#include "aql/aql.h"
#include "aql/aql_func_impl.h"
#include "aql/aql_impl.h"
#include "aql/aql_out.h"

namespace {

void message(int number, const char* text) { aql_report_message(number, aql_severity, text); }

aql_data_file* data_file() { return aql_current ? aql_current->current_data_file : nullptr; }

// The text of a data file is the loader's writable buffer.
char* cursor_of(aql_data_file* d) { return const_cast<char*>(d->position); }

// Reads one value at the cursor as data; the cursor ends right after the value, never
// before where the reading began.
void read_at_cursor(aql_data_file* d, aql_value* result) {
    char* begin = cursor_of(d);
    char* cursor = begin;
    aql_value v = aql_value_invalid();
    aql_current->read_text_value(&cursor, &v, true, aql_current->comma_decimal);
    // An expression read as data may itself have closed or switched the data file.
    if (aql_current->current_data_file == d && d->start) {
        if (cursor > d->end) cursor = const_cast<char*>(d->end);
        while (cursor > begin && aql_is_blank(cursor[-1])) --cursor;
        d->position = cursor;
    }
    aql_value_assign(result, &v);
    aql_value_release(&v);
}

// The prompt hook: shows the prompt and reads at most 1000 bytes of answer into reply.
void ask(const char* prompt, char* reply) {
    aql_output().flush_all();
    aql_get_prompt_hook()(prompt, reply);
}

} // namespace

void aql_builtin_get(aql_value*, aql_value* args, int count, aql_value* result) {
    if (count > 1) {
        message(52, "wrong arguments to get");
        return;
    }
    if (count == 1 && (args[0].kind != aql_kind_integer || !aql_current || !aql_current->seek_data_line(args[0].i))) {
        message(51, "invalid line number in get");
        return;
    }
    aql_data_file* d = data_file();
    if (!d) {
        if (aql_current) aql_prompt_and_read(aql_current, "> ", result);
        return;
    }
    read_at_cursor(d, result);
}

void aql_builtin_relget(aql_value*, aql_value* args, int count, aql_value* result) {
    if (count != 1 || args[0].kind != aql_kind_integer) {
        message(57, "wrong arguments to relget");
        return;
    }
    // Without a data file there is nothing to move in: nothing happens.
    aql_data_file* d = data_file();
    if (!d) return;
    const char* s = d->start;
    const char* c = d->position;
    while (c > s && c[-1] != '\n') --c;
    d->position = c;
    std::int64_t n = args[0].i;
    if (n > 0) {
        const char* p = c;
        while (n > 0) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(d->end - p)));
            if (!nl) return;
            p = nl + 1;
            --n;
        }
        d->position = p;
    } else if (n < 0) {
        const char* p = c;
        while (n < 0) {
            if (p == s) return;
            --p;  // over the line feed that ends the line before
            ++n;
            while (p > s && p[-1] != '\n') --p;
        }
        d->position = p;
    }
    read_at_cursor(d, result);
}

void aql_builtin_line(aql_value*, aql_value*, int count, aql_value* result) {
    if (count != 0) {
        message(58, "too many arguments to line");
        return;
    }
    if (data_file()) aql_value_set_int(result, aql_current->current_data_line());
}

void aql_builtin_close(aql_value*, aql_value*, int count, aql_value*) {
    if (count != 0) {
        message(62, "too many arguments to close");
        return;
    }
    aql_data_file* d = data_file();
    if (!d) return;
    for (aql_data_file** p = &aql_current->data_files; *p; p = &(*p)->next)
        if (*p == d) {
            *p = d->next;
            break;
        }
    aql_release_data_file(d);
    aql_current->current_data_file = nullptr;
}

void aql_builtin_parse_keyword(aql_value*, aql_value* args, int count, aql_value* result) {
    aql_data_file* d = data_file();
    if (count != 1 || args[0].kind != aql_kind_string || !d) {
        message(53, "wrong arguments to parse_keyword");
        return;
    }
    const char* word = aql_string_rep_text(args[0].s);
    char* cursor = cursor_of(d);
    bool matched;
    if (*word) {
        matched = aql_scan_keyword(&cursor, word);
    } else {
        // The empty keyword is always there: only the blanks are passed over.
        cursor = aql_skip_blanks(cursor);
        matched = true;
    }
    if (matched) d->position = cursor;
    aql_value_set_bool(result, matched);
}

void aql_builtin_parse_name(aql_value*, aql_value*, int count, aql_value* result) {
    aql_data_file* d = data_file();
    if (count != 0 || !d) {
        message(54, "wrong arguments to parse_name");
        return;
    }
    char name[32];
    char* cursor = cursor_of(d);
    bool found = aql_scan_name(&cursor, name);
    d->position = cursor;
    if (found) aql_value_set_text(result, name);
}

void aql_builtin_parse_number(aql_value*, aql_value*, int count, aql_value* result) {
    aql_data_file* d = data_file();
    if (count != 0 || !d) {
        message(56, "error in parse_number");
        return;
    }
    char* cursor = cursor_of(d);
    std::int32_t i = 0;
    double x = 0;
    int kind = aql_scan_number(&cursor, &i, &x, true);
    if (kind == 1)
        aql_value_set_int(result, i);
    else if (kind == 2)
        aql_value_set_real(result, x);
    else
        return;
    d->position = cursor;
}

void aql_builtin_parse_line(aql_value*, aql_value*, int count, aql_value* result) {
    aql_data_file* d = data_file();
    if (count != 0 || !d) {
        message(55, "error in parse_line");
        return;
    }
    const char* p = d->position;
    if (p >= d->end) return;
    const char* e = p;
    while (e < d->end && *e != '\n' && *e != '\r') ++e;
    aql_value_set_bytes(result, p, static_cast<int>(e - p));
    if (e < d->end) {
        if (*e == '\r' && e + 1 < d->end && e[1] == '\n')
            e += 2;
        else
            ++e;
    }
    d->position = e;
}

void aql_builtin_parse_back_blanks(aql_value*, aql_value*, int count, aql_value*) {
    aql_data_file* d = data_file();
    if (count != 0 || !d) {
        aql_report_error(189, aql_severity, "method argument error : valid arguments are : %s", "parse_back_blanks()");
        return;
    }
    while (d->position > d->start && d->position[-1] == ' ') --d->position;
}

void aql_builtin_parse_move(aql_value*, aql_value* args, int count, aql_value*) {
    aql_data_file* d = data_file();
    if (count != 1 || args[0].kind != aql_kind_integer || !d) {
        aql_report_error(189, aql_severity, "method argument error : valid arguments are : %s", "parse_move(integer)");
        return;
    }
    std::int64_t at = (d->position - d->start) + static_cast<std::int64_t>(args[0].i);
    if (at >= 0 && at <= d->end - d->start) d->position = d->start + at;
}

void aql_builtin_parse_string(aql_value*, aql_value*, int count, aql_value* result) {
    aql_data_file* d = data_file();
    if (count != 0 || !d) {
        message(88, "wrong argument to parse_string");
        return;
    }
    char* cursor = cursor_of(d);
    char *begin = nullptr, *end = nullptr;
    bool complete = aql_read_text_item(&cursor, &begin, &end, ' ');
    d->position = cursor;
    if (complete) aql_value_set_bytes(result, begin, static_cast<int>(end - begin));
}

void aql_builtin_parse_comment(aql_value*, aql_value*, int count, aql_value* result) {
    aql_data_file* d = data_file();
    if (count != 0 || !d) {
        message(90, "wrong argument to parse_comment");
        return;
    }
    char* begin = cursor_of(d);
    char* cursor = begin;
    aql_skip_comments(&cursor);
    bool passed = false;
    for (const char* p = begin; p < cursor; ++p)
        if (static_cast<unsigned char>(*p) > 32) passed = true;
    if (passed) d->position = cursor;
    aql_value_set_bool(result, passed);
}

void aql_builtin_read(aql_value*, aql_value* args, int count, aql_value* result) {
    if (count != 1 || args[0].kind != aql_kind_string) {
        message(35, "read argument must be a string");
        return;
    }
    if (aql_current) aql_prompt_and_read(aql_current, aql_string_rep_text(args[0].s), result);
}

void aql_builtin_prompt(aql_value*, aql_value* args, int count, aql_value*) {
    if (count != 1 || args[0].kind != aql_kind_string) {
        message(36, "prompt argument must be a string");
        return;
    }
    ask(aql_string_rep_text(args[0].s), nullptr);
}

void aql_builtin_read_string(aql_value*, aql_value* args, int count, aql_value* result) {
    if (count > 1 || (count == 1 && args[0].kind != aql_kind_string)) {
        message(89, "wrong argument to read_string");
        return;
    }
    char reply[aql_reply_size] = {};
    ask(count == 1 ? aql_string_rep_text(args[0].s) : " > ", reply);
    reply[aql_reply_size - 1] = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(reply);
    while (*p >= 1 && *p <= 22) ++p;
    const unsigned char* e = p;
    while (*e >= 23) ++e;
    aql_value_set_bytes(result, reinterpret_cast<const char*>(p), static_cast<int>(e - p));
}

// aql/parser.cpp - scanning operations, source loading, include files and the statement parser.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <locale.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <algorithm>
#include <cstring>
#include <string>
#include <atomic>
#include <chrono>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "aql/aql_crypt.h"
#include "aql/aql_impl.h"
#include "aql/sys.h"
#include "aql/version.h"
#include "core/process.h"

extern const aql_version_info aql_version_parser = {__FILE__, __DATE__, __TIME__};

namespace {

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_char(char c) { return is_letter(c) || is_digit(c) || c == '_'; }

// Deepest nesting of statements and expressions the parser follows.
constexpr int max_parse_depth = 3000;

} // namespace

// --- scanning ------------------------------------------------------------------------------

namespace {

// aql_scan_name, each kept character also handed to the hasher.
template <class Hasher>
bool scan_name_with(char** cursor, char buffer[32], Hasher& hasher) {
    char* p = aql_skip_blanks(*cursor);
    buffer[0] = 0;
    if (!is_letter(*p) && *p != '$') {
        *cursor = p;
        return false;
    }
    // The first 31 characters are kept.
    const char* start = p;
    hasher.add(*p++);
    for (; aql_name_char_kind(*p); ++p)
        if (p - start < 31) hasher.add(*p);
    const std::size_t n = std::min(static_cast<std::size_t>(p - start), std::size_t{31});
    std::memcpy(buffer, start, n);
    buffer[n] = 0;
    *cursor = aql_skip_blanks(p);
    return true;
}

struct no_hasher {
    void add(char) {}
};

} // namespace

bool aql_scan_name(char** cursor, char buffer[32]) {
    no_hasher none;
    return scan_name_with(cursor, buffer, none);
}

namespace {

// aql_scan_name, and the aql_global_hash of the name it keeps.
bool scan_name_hashed(char** cursor, char buffer[32], std::uint32_t* hash) {
    aql_global_hasher hasher;
    if (!scan_name_with(cursor, buffer, hasher)) return false;
    if (!hasher.hash(hash)) *hash = aql_global_hash(buffer);
    return true;
}

constexpr double powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

} // namespace

int aql_scan_number(char** cursor, std::int32_t* integer, double* real, bool comma_decimal) {
    char* start = *cursor;
    char* p = aql_skip_blanks(start);
    bool negative = false;
    if (aql_scan_keyword(&p, "-"))
        negative = true;
    else
        aql_scan_keyword(&p, "+");
    int base = 10;
    if (p[0] == '0' && p[1] == 'x') {
        base = 16;
        p += 2;
    }
    double value = 0;
    int digits = 0;
    char* literal = p;  // the digits start here: the literal for an exactly rounded conversion
    std::uint64_t hex = 0;
    // The decimal digits as one integer while it is exact, and the digits after the point.
    std::uint64_t mantissa = 0;
    int mantissa_digits = 0, fraction_digits = 0;
    while (true) {
        char c = *p;
        int d;
        if (is_digit(c))
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        value = value * base + d;
        if (base == 16) hex = hex * 16 + static_cast<std::uint64_t>(d);
        if (mantissa_digits < 19) mantissa = mantissa * 10 + static_cast<std::uint64_t>(d);
        ++mantissa_digits;
        ++digits;
        ++p;
    }
    int kind = digits > 0 ? 1 : 0;
    if (base == 16) {
        if (kind == 0) {
            *cursor = start;
            return 0;
        }
        if (digits <= 8) {
            std::uint32_t low = static_cast<std::uint32_t>(hex);
            if (negative) low = 0u - low;
            *integer = static_cast<std::int32_t>(low);
            *cursor = aql_skip_blanks(p);
            return 1;
        }
        *real = negative ? -value : value;
        *cursor = aql_skip_blanks(p);
        return 2;
    }
    bool fraction = false;
    if (*p == '.' || (comma_decimal && *p == ',' && !(static_cast<unsigned char>(p[1]) <= 32))) {
        // A lone point after nothing is no number.
        if (kind == 0 && !is_digit(p[1])) {
            *cursor = start;
            return 0;
        }
        fraction = true;
        ++p;
        while (is_digit(*p)) {
            if (mantissa_digits < 19) mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
            ++mantissa_digits;
            ++fraction_digits;
            ++p;
        }
        kind = 2;
    }
    if (kind == 0) {
        *cursor = start;
        return 0;
    }
    bool exponent = false;
    if (*p == 'e' || *p == 'E') {
        char* q = p + 1;
        if (*q == '-' || *q == '+') ++q;
        if (!is_digit(*q)) {
            *cursor = q;
            return 0;
        }
        while (is_digit(*q)) ++q;
        p = q;
        exponent = true;
        kind = 2;
    }
    *cursor = aql_skip_blanks(p);
    if (kind == 1 && !fraction && !exponent) {
        if (value >= 2147483647.0) {
            kind = 2;
        } else {
            std::int32_t v = static_cast<std::int32_t>(value);
            *integer = negative ? -v : v;
            return 1;
        }
    }
    // Both the digits (below 2^53) and the power of ten are exact doubles: their quotient is
    // the correctly rounded value, as strtod gives it.
    if (!exponent && mantissa_digits <= 19 && mantissa <= (std::uint64_t{1} << 53) && fraction_digits <= 22) {
        const double d = static_cast<double>(mantissa) / powers_of_ten[fraction_digits];
        *real = negative ? -d : d;
        return 2;
    }
    // The literal as it stands, its decimal comma as a point.
    std::string text(literal, p);
    for (char& c : text)
        if (c == ',') c = '.';
    static locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    errno = 0;
    double d = strtod_l(text.c_str(), nullptr, c_locale);
    if (errno == ERANGE || std::isinf(d)) return -2;
    *real = negative ? -d : d;
    return 2;
}

bool aql_scan_bracketed(char** cursor, char opening, char* buffer, int size) {
    char word[2] = {opening, 0};
    char* p = *cursor;
    if (!aql_scan_keyword(&p, word)) return false;
    char closing = opening == '(' ? ')' : opening == '[' ? ']' : opening == '{' ? '}' : opening;
    int n = 0;
    while (*p && *p != closing) {
        if (n >= size - 1) return false;
        buffer[n++] = *p++;
    }
    if (!*p) return false;
    buffer[n] = 0;
    *cursor = p + 1;
    return true;
}

bool aql_scan_delimited(char** cursor, const char* delimiter, aql_string* out) {
    char* p = *cursor;
    if (!aql_scan_keyword(&p, delimiter)) return false;
    char* e = std::strstr(p, delimiter);
    if (!e) return false;
    out->copy_text_prefix(p, static_cast<int>(e - p), true);
    *cursor = e + std::strlen(delimiter);
    return true;
}

void aql_expect_end(char** cursor) {
    if (!aql_scan_keyword(cursor, "end")) aql_syntax_error(97, aql_severity, "end expected at", cursor);
}

// --- positions and error context -----------------------------------------------------------

namespace {

// The bytes of one block of the line index of an include buffer.
constexpr std::size_t locate_block = 256;

// Newlines less 0x02 bytes (the scanner's marks of the newlines it decoded) in [p, end),
// stopping at the text's end.
int count_lines(const char* p, const char* end) {
    int n = 0;
    for (; p < end && *p; ++p) {
        if (*p == '\n') ++n;
        if (*p == 2) --n;
    }
    return n;
}

// Bytes equal to c in the word x, each as its high bit.
inline std::uint64_t bytes_equal(std::uint64_t x, unsigned char c) {
    const std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
    const std::uint64_t t = x ^ (0x0101010101010101ull * c);
    return ~(((t & low7) + low7) | t | low7);
}

// The count of high bits of bytes_equal's answer.
inline int marks(std::uint64_t m) { return static_cast<int>(((m >> 7) * 0x0101010101010101ull) >> 56); }

// count_lines, eight bytes at a time up to a word that holds the text's end; bytes up to
// text_end may be read.
int count_lines_fast(const char* p, const char* end, const char* text_end) {
    int n = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: each byte lane counts its newlines and marks (at most 16 of each
    // per lane before the lanes are summed), and a lane that meets the text's end sends the rest
    // to the word loop below.
    const __m128i newline = _mm_set1_epi8('\n');
    const __m128i mark = _mm_set1_epi8(2);
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 16 * 16 && text_end - p >= 16 * 16) {
        __m128i lines = zero, marks_seen = zero, ends = zero;
        for (int k = 0; k < 16; ++k) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
            lines = _mm_sub_epi8(lines, _mm_cmpeq_epi8(x, newline));
            marks_seen = _mm_sub_epi8(marks_seen, _mm_cmpeq_epi8(x, mark));
            ends = _mm_or_si128(ends, _mm_cmpeq_epi8(x, zero));
        }
        if (_mm_movemask_epi8(ends)) break;
        const __m128i l = _mm_sad_epu8(lines, zero);
        const __m128i m = _mm_sad_epu8(marks_seen, zero);
        n += _mm_cvtsi128_si32(l) + _mm_extract_epi16(l, 4) - _mm_cvtsi128_si32(m) - _mm_extract_epi16(m, 4);
        p += 16 * 16;
    }
#endif
    while (end - p >= 8) {
        std::uint64_t x;
        std::memcpy(&x, p, 8);
        if (bytes_equal(x, 0)) break;
        n += marks(bytes_equal(x, '\n')) - marks(bytes_equal(x, 2));
        p += 8;
    }
    return n + count_lines(p, end);
}

} // namespace

void aql_context::extend_line_index(int file, std::size_t block) {
    const char* start = include_buffers[file]->text();
    const char* text_end = start + include_buffers[file]->size();
    std::vector<int>& blocks = include_lines[file];
    if (blocks.empty()) blocks.push_back(1);
    while (blocks.size() <= block) {
        const char* b = start + (blocks.size() - 1) * locate_block;
        blocks.push_back(blocks.back() + count_lines_fast(b, b + locate_block, text_end));
    }
}

void aql_context::locate(const char* position, const char** file, int* line) {
    const char* start = nullptr;
    const char* name = "_memory_";
    if (position) {
        for (int i = 0; i < include_count && !start; ++i) {
            fut_file* f = include_buffers[i];
            if (f->text() && position >= f->text() && position <= f->text() + f->size()) {
                start = f->text();
                name = short_messages ? "_memory_" : f->name();
                // The block index grows only up to the block asked for: the text before a
                // position the parser reports is decoded already, so a line counted once stays.
                const std::size_t k = static_cast<std::size_t>(position - start) / locate_block;
                extend_line_index(i, k);
                *file = name;
                *line = include_lines[i][k] + count_lines(start + k * locate_block, position + 1);
                return;
            }
        }
        for (aql_data_file* d = data_files; d && !start; d = d->next)
            if (d->start && position >= d->start && position <= d->end) {
                start = d->start;
                name = d->name;
            }
        if (!start && expression_text) start = expression_text;
    }
    *file = name;
    if (!start || !position || position < start) {
        *line = 1;
        return;
    }
    int n = 1;
    for (const char* p = start; p <= position && *p; ++p) {
        if (*p == '\n') ++n;
        if (*p == 2) --n;
    }
    *line = n;
}

char* aql_context::line_end_position(char* position) {
    if (!position || *position != '\n') return position;
    const char* start = nullptr;
    for (int i = 0; i < include_count && !start; ++i) {
        fut_file* f = include_buffers[i];
        if (f->text() && position >= f->text() && position <= f->text() + f->size()) start = f->text();
    }
    for (aql_data_file* d = data_files; d && !start; d = d->next)
        if (d->start && position >= d->start && position <= d->end) start = d->start;
    if (!start && expression_text && position >= expression_text) start = expression_text;
    return start && position > start ? position - 1 : position;
}

namespace {
void pause_run_prescan(aql_context* c);
} // namespace

void aql_show_error_context(const char* message, char* cursor) {
    if (!cursor) return;
    aql_context* c = aql_current;
    const char* text_start = nullptr;
    if (c)
        for (int i = 0; i < c->include_count; ++i) {
            fut_file* f = c->include_buffers[i];
            if (f->text() && cursor >= f->text() && cursor <= f->text() + f->size()) text_start = f->text();
        }
    if (!text_start) return;
    // The mark is written into the text: the helper threads stop reading it first.
    pause_run_prescan(c);
    aql_hold_mention_notes(c->mention_notes, true);
    char* mark = cursor;
    if (*mark && mark > text_start) --mark;
    while (mark > text_start && aql_is_blank(*mark)) --mark;
    char saved = *mark;
    *mark = '@';
    const char* p = mark;
    while (p > text_start && p[-1] != '\n') --p;
    if (p > text_start) {
        --p;
        while (p > text_start && p[-1] != '\n') --p;
    }
    // The copy stays in its buffer of about 1000 characters, at most five lines.
    char context[1000];
    std::size_t n = 0;
    int lines = 0;
    auto put = [&](char ch) {
        if (n < sizeof context - 1) context[n++] = ch;
    };
    put(' ');
    put('>');
    put(' ');
    for (; lines < 5; ++p) {
        if (!*p) {
            put('\n');
            put(' ');
            put('>');
            put(' ');
            break;
        }
        put(*p);
        if (*p == '\n') {
            ++lines;
            if (lines < 5) {
                put(' ');
                put('>');
                put(' ');
            }
        }
    }
    context[n] = 0;
    *mark = saved;
    aql_hold_mention_notes(c->mention_notes, false);
    std::string out = std::string(message) + "\n" + context + "\n\n";
    sys_message(out.c_str());
}

// --- loading ---------------------------------------------------------------------------------

int aql_context::load_source(const char* path, aql_node** list, aql_node* scope) {
    int saved_code = result_code;
    result_code = 0;
    std::string resolved = path ? path : "";
    if (!resolved.empty() && resolved[0] == '!') {
        std::size_t skip = 1;
        if (resolved.size() > skip && resolved[skip] == '/') ++skip;
        if (resolved.size() > skip && resolved[skip] == '\\') ++skip;
        std::string dir = source_name;
        std::size_t cut = dir.find_last_of("/\\");
        dir = cut == std::string::npos ? std::string() : dir.substr(0, cut + 1);
        resolved = dir + resolved.substr(skip);
    }
    char saved_name[256];
    std::memcpy(saved_name, source_name, sizeof source_name);
    std::snprintf(source_name, sizeof source_name, "%s", resolved.c_str());
    fut_file* file = nullptr;
    if (include_count < aql_max_includes) {
        file = new fut_file(resolved.c_str(), true);
        include_buffers[include_count++] = file;
    } else {
        std::fputs("aql --- too many include files\n", stdout);
    }
    if (file && file->text()) {
        if (aql_verbose) std::printf("---- reading from %s\n", resolved.c_str());
        char* body = nullptr;
        // An enciphered program (first word "key") is deciphered in its buffer first.
        const aql_source_form form = aql_decipher_source(file->text(), file->size(), &body);
        include_plain[include_count - 1] = form == aql_source_plain;
        if (form == aql_source_refused) {
            result_code = -3;
        } else {
            // The text is the file's (zero after its end) while it is parsed.
            prescan_text_end = form == aql_source_plain && top_level_list ? file->text() + file->size() : nullptr;
            parse_statements(&body, list, scope);
        }
    } else if (result_code >= -2) {
        result_code = -3;
    }
    int result = result_code;
    result_code = saved_code;
    std::memcpy(source_name, saved_name, sizeof source_name);
    return result;
}

int aql_context::parse_text(char* text, aql_node** list, aql_node* scope) {
    if (!text) return -3;
    int saved = result_code;
    result_code = 0;
    parse_statements(&text, list, scope);
    int result = result_code;
    result_code = saved;
    return result;
}

// --- statements ------------------------------------------------------------------------------

namespace {

void append_statement(aql_node**& tail, aql_node* n) {
    if (!n) return;
    *tail = n;
    while (*tail) tail = &(*tail)->next;
}

bool word_ahead(char* p, const char* word) { return aql_scan_keyword(&p, word); }

} // namespace

aql_node* aql_context::new_node(std::uint16_t kind, const char* position) {
    auto* n = static_cast<aql_node*>(tree_pool->alloc(sizeof(aql_node)));
    std::memset(n, 0, sizeof *n);
    n->kind = kind;
    n->position = position;
    return n;
}

aql_string_rep* aql_context::constant_text(aql_node* node) {
    if (!node->c.p) {
        if ((node->kind & aql_kind_mask) == ex_nl)
            node->c.p = aql_string_rep_new("\n", 1);
        else
            node->c.p = aql_string_rep_new(node->a.t, static_cast<int>(node->b.i));
        constant_texts.push_back(static_cast<aql_string_rep*>(node->c.p));
    }
    return static_cast<aql_string_rep*>(node->c.p);
}

char* aql_context::pool_text(const char* begin, const char* end) {
    std::size_t n = static_cast<std::size_t>(end - begin);
    char* t = static_cast<char*>(tree_pool->alloc(n + 1));
    std::memcpy(t, begin, n);
    t[n] = 0;
    return t;
}

namespace {

// Parses "(" args ")" into a chain of argument nodes; answers the count, -1 on error.
int parse_arguments(aql_context* c, char** cursor, aql_node** list) {
    char* p = *cursor;
    if (!aql_scan_keyword(&p, "(")) return -1;
    *list = nullptr;
    aql_node** tail = list;
    int count = 0;
    if (aql_scan_keyword(&p, ")")) {
        *cursor = p;
        return 0;
    }
    while (true) {
        aql_node* arg = c->new_node(st_argument, p);
        char* before = p;
        int errors_before = c->syntax_error_count;
        arg->a.n = c->parse_or(&p);
        (void)before;
        if (c->syntax_error_count != errors_before) {
            *cursor = p;
            return -1;
        }
        *tail = arg;
        tail = &arg->next;
        if (++count > aql_max_arguments) {
            *cursor = p;
            aql_syntax_error(104, aql_severity, "error in argument list", cursor);
            return -1;
        }
        if (aql_scan_keyword(&p, ",")) continue;
        if (aql_scan_keyword(&p, ")")) break;
        *cursor = p;
        aql_syntax_error(104, aql_severity, "error in argument list", cursor);
        return -1;
    }
    *cursor = p;
    return count;
}

bool is_plain_variable(const aql_node* e) {
    if (!e || (e->kind & aql_kind_mask) != ex_designator) return false;
    const aql_designator* d = e->a.des;
    return !d->qualifiers && !(d->flags & des_element_relative) && d->distance != aql_distance_unbound;
}

} // namespace

// A call of `name` with the argument text at the cursor: a user call when a function of that
// name is visible, else a call by name. Answers the call record (kind 6 or 26) or null.
namespace {

aql_node* make_call(aql_context* c, char** cursor, const char* name, const char* position, aql_node* scope,
                    aql_node* args, int count);

} // namespace

aql_node* aql_parse_call(aql_context* c, char** cursor, const char* name, const char* position, aql_node* scope) {
    aql_node* args = nullptr;
    int count = parse_arguments(c, cursor, &args);
    if (count < 0) return nullptr;
    return make_call(c, cursor, name, position, scope, args, count);
}

namespace {

// The call record of `name` with its arguments parsed.
aql_node* make_call(aql_context* c, char** cursor, const char* name, const char* position, aql_node* scope,
                    aql_node* args, int count) {
    int distance = 0;
    aql_node* f = aql_find_function(scope, name, &distance);
    if (f) {
        aql_function_info* info = aql_function_info_of(f);
        if (count != info->parameter_count) {
            aql_syntax_error(103, aql_severity, "wrong number of arguments", cursor);
            return nullptr;
        }
        int k = 1;
        for (aql_node* a = args; a; a = a->next, ++k) {
            aql_node* param = info->parameters[k];
            if (param->c.i && !is_plain_variable(a->a.n)) {
                aql_syntax_error(102, aql_severity, "cannot pass expression or constant as var argument", cursor);
                return nullptr;
            }
        }
        aql_node* call = c->new_node(st_user_call, position);
        call->a.n = f;
        call->b.n = args;
        call->c.i = distance;
        return call;
    }
    char* dummy = const_cast<char*>("");
    aql_designator* d = c->parse_designator(&dummy, name, scope);
    d->flags |= des_plain_name;
    aql_node* call = c->new_node(st_call, position);
    call->a.des = d;
    call->b.n = args;
    return call;
}

} // namespace

namespace {

// Marks a '+' right side whose left (or, with no designator on the left, right) operand is
// the target variable, so that appending to its group or string happens in place.
void mark_target(aql_node* rhs, int distance, std::intptr_t slot, aql_value* cell) {
    if (!rhs || (rhs->kind & aql_kind_mask) != ex_plus) return;
    auto same = [&](const aql_node* e) {
        if (!e || (e->kind & aql_kind_mask) != ex_designator) return false;
        const aql_designator* d = e->a.des;
        if (d->flags & des_element_relative) return false;
        if (d->distance != distance) return false;
        return distance == aql_distance_global ? d->cell == cell : d->slot == slot;
    };
    bool left_is_designator = rhs->a.n && (rhs->a.n->kind & aql_kind_mask) == ex_designator;
    if (same(rhs->a.n) || (!left_is_designator && same(rhs->b.n))) rhs->kind |= aql_target_mark;
}

} // namespace

// name = expression, with the binding found or declared.
static aql_node* parse_assignment(aql_context* c, char** cursor, const char* name, const char* position,
                                  aql_node* scope) {
    int distance;
    std::intptr_t slot;
    bool is_var;
    aql_value* cell = aql_lookup_variable(scope, name, &distance, &slot, &is_var);
    if (distance == aql_distance_unbound) {
        if (c->strict_declaration) {
            aql_syntax_error(99, aql_severity, "variable not defined", cursor);
            return nullptr;
        }
        if (scope == c->main_function) {
            cell = aql_declare_global(name);
            distance = aql_distance_global;
        } else {
            slot = aql_declare_local(scope, name);
            distance = 0;
        }
    }
    int errors_before = c->syntax_error_count;
    aql_node* rhs = c->parse_select(cursor);
    if (!rhs) {
        if (c->syntax_error_count == errors_before) aql_syntax_error(98, aql_severity, "invalid right operand to assignment", cursor);
        return nullptr;
    }
    mark_target(rhs, distance, slot, cell);
    aql_node* n = c->new_node(is_var ? st_assign_var : st_assign, position);
    n->a.i = distance;
    if (distance == aql_distance_global)
        n->b.cell = cell;
    else
        n->b.i = slot;
    n->c.n = rhs;
    return n;
}

namespace {

aql_node* parse_function_definition(aql_context* c, char** cursor, const char* position, aql_node* scope,
                                    aql_node**& tail) {
    char name[32];
    if (!aql_scan_name(cursor, name)) {
        aql_syntax_error(111, aql_severity, "error in function declaration", cursor);
        return nullptr;
    }
    if (!aql_scan_keyword(cursor, "(")) {
        aql_syntax_error(112, aql_severity, "missing '(' in function declaration", cursor);
        return nullptr;
    }
    // Parameters: slots 1, 2, ... in written order; the symbol list is newest first.
    aql_node* params = nullptr;
    int count = 0;
    while (true) {
        bool is_var = aql_scan_keyword(cursor, "var");
        char pname[32];
        if (aql_scan_name(cursor, pname)) {
            aql_node* p = c->new_node(sym_parameter, *cursor);
            p->a.t = c->pool_text(pname, pname + std::strlen(pname));
            p->b.i = ++count;
            p->c.i = is_var ? 1 : 0;
            p->next = params;
            params = p;
        }
        if (aql_scan_keyword(cursor, ",")) continue;
        break;
    }
    if (!aql_scan_keyword(cursor, ")")) {
        aql_syntax_error(111, aql_severity, "error in function declaration", cursor);
        return nullptr;
    }
    int distance = 0;
    aql_node* existing = aql_find_function(scope, name, &distance);
    aql_node* f = nullptr;
    bool place = false;
    if (!existing || distance > 0) {
        f = c->new_node(st_function, position);
        f->b.n = params;
        f->c.n = scope;
        auto* info = static_cast<aql_function_info*>(c->tree_pool->alloc(sizeof(aql_function_info)));
        std::memset(info, 0, sizeof *info);
        info->name = c->pool_text(name, name + std::strlen(name));
        f->d.p = info;
        aql_finish_function(f);
        // The function symbol "+name" in the enclosing scope.
        std::string plus = std::string("+") + name;
        aql_node* sym = c->new_node(sym_function, position);
        sym->a.t = c->pool_text(plus.data(), plus.data() + plus.size());
        sym->d.i = aql_name_hash(name);  // compared before the name by aql_find_function
        aql_note_function_name(aql_name_hash(name));
        sym->b.i = (scope->b.n ? scope->b.n->b.i : 0) + 1;
        sym->c.n = f;
        sym->next = scope->b.n;
        scope->b.n = sym;
        aql_finish_function(scope);
        place = true;
    } else {
        aql_function_info* info = aql_function_info_of(existing);
        if (existing->a.n == aql_forward_marker() && info->parameter_count == count) {
            existing->b.n = params;
            existing->position = position;
            aql_finish_function(existing);
            f = existing;
        } else {
            if (existing->a.n == aql_forward_marker())
                aql_syntax_error(109, aql_severity, "forward declaration with different argument count", cursor);
            else
                aql_syntax_error(110, aql_severity, "function declared twice", cursor);
            // The body is still parsed (into a function of its own) so that its "end"
            // does not end the enclosing list.
            f = c->new_node(st_function, position);
            f->b.n = params;
            f->c.n = scope;
            auto* info2 = static_cast<aql_function_info*>(c->tree_pool->alloc(sizeof(aql_function_info)));
            std::memset(info2, 0, sizeof *info2);
            info2->name = c->pool_text(name, name + std::strlen(name));
            f->d.p = info2;
            aql_finish_function(f);
        }
    }
    if (aql_scan_keyword(cursor, "forward")) {
        if (f->a.n == nullptr) f->a.n = aql_forward_marker();
    } else {
        f->a.n = nullptr;
        c->parse_statements(cursor, &f->a.n, f);
        aql_finish_function(f);
        aql_expect_end(cursor);
    }
    if (place) append_statement(tail, f);
    return nullptr;
}

} // namespace

// --- the plain statements of a large script, scanned ahead of the load ---
//
// Helper threads scan the text of a top-level list ahead of the parse, in chunks, and note for
// each statement start they reach (a line's first word, or where a plain statement before it
// leaves the cursor) what scan_plain_text finds there; the parse, arriving at such a position,
// takes the note instead of scanning. A note is the same pure function of the same bytes, and
// the text does not change while the threads read it: whatever may write into it (every parse
// of a statement, a message showing its context) first stops them (pause), and they start
// again from the next plain statement. A window of chunks is noted at a time.

namespace {

bool scan_plain_text(char* start, aql_plain_text* out);

std::size_t prescan_min_bytes = std::size_t{1} << 20;
int prescan_workers = 2;
int prescan_chunk_shift = 16;
bool prescan_waits = false;

} // namespace

void aql_set_plain_prescan(std::size_t min_bytes, int workers, int chunk_shift) {
    prescan_min_bytes = min_bytes;
    prescan_workers = workers;
    prescan_chunk_shift = chunk_shift;
}

void aql_set_prescan_waits(bool waits) { prescan_waits = waits; }

namespace {

// The helper threads and their window of chunks, for notes of any kind: Notes holds one chunk's
// notes (notes, a vector of notes by position) and notes the statement at a position (add: the
// length to the next statement the reader arrives at, or 0 when the line's rest is not noted).
template <class Notes>
class prescan_ring {
public:
    using note = typename Notes::note;
    prescan_ring(const char* end, int workers, int chunk_shift) : end_(end), shift_(chunk_shift), workers_(workers) {}
    ~prescan_ring() {
        pause();
        quit_.store(true);
        wake();
        for (std::thread& t : threads_) t.join();
    }
    prescan_ring(const prescan_ring&) = delete;
    prescan_ring& operator=(const prescan_ring&) = delete;

    /// The note of the statement at p, or null when there is none (yet).
    const note* find(const char* p) {
        if (!running_ || p < from_ || p >= end_) return nullptr;
        const auto offset = static_cast<std::size_t>(p - from_);
        const auto k = static_cast<std::int64_t>(offset >> shift_);
        if (k != chunk_) {
            if (k < chunk_) return nullptr;
            chunk_ = k;
            index_ = 0;
            ready_ = false;
            main_chunk_.store(k);
            if (waiting_.load()) wake();
        }
        slot& s = slots_[k % ring];
        if (!ready_) {
            if (s.ready.load(std::memory_order_acquire) != k && !(prescan_waits && wait_ready(s, k))) return nullptr;
            ready_ = true;
        }
        const auto at = static_cast<std::uint32_t>(offset - (static_cast<std::size_t>(k) << shift_));
        const auto& notes = s.notes.notes;
        while (index_ < notes.size() && notes[index_].position < at) ++index_;
        if (index_ < notes.size() && notes[index_].position == at) return &notes[index_];
        return nullptr;
    }
    /// The notes of the chunk of the note find gave last.
    const Notes& found_in() const { return slots_[chunk_ % ring].notes; }
    /// A statement at p that the reader takes without writing into the text: once a few have
    /// passed since the last pause, the threads scan again from there.
    void quiet(const char* p) {
        if (running_ || ++quiet_count_ < resume_after || p >= end_) return;
        resume(p);
    }
    /// Returns when no thread reads the text any more.
    void pause() {
        quiet_count_ = 0;
        if (!running_) return;
        running_ = false;
        stop_.store(true);
        while (readers_.load() != 0) std::this_thread::yield();
    }
    /// Returns when no thread reads the text, keeping what they have noted; from release on
    /// they read nothing before floor (a statement's start).
    void hold(const char* floor) {
        held_.store(true);
        floor_.store(floor);
        while (readers_.load() != 0) std::this_thread::yield();
    }
    void release() {
        held_.store(false);
        wake();
    }

private:
    // Cache lines of their own: the threads write their slots' vectors as they scan.
    struct alignas(64) slot {
        std::atomic<std::int64_t> ready{-1};  // the chunk whose notes it holds
        std::atomic<bool> busy{false};        // a thread writes them
        Notes notes;
    };
    static constexpr int ring = Notes::ring;
    // Statements taken after a pause before the threads start again.
    static constexpr int resume_after = 16;

    void wake() {
        signal_.fetch_add(1);
        signal_.notify_all();
    }

    // Whether the notes of chunk k come within a second.
    static bool wait_ready(const slot& s, std::int64_t k) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (s.ready.load(std::memory_order_acquire) != k) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::yield();
        }
        return true;
    }

    void resume(const char* from) {
        from_ = from;
        next_claim_.store(0);
        main_chunk_.store(0);
        for (slot& s : slots_) s.ready.store(-1);
        chunk_ = -1;
        held_.store(false);
        generation_.fetch_add(1);
        stop_.store(false);
        running_ = true;
        try {
            const C_stop_signals_held_back helpers;
            while (static_cast<int>(threads_.size()) < workers_) threads_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            workers_ = 0;  // the reader scans alone where no thread has noted
        }
        wake();
    }

public:
    /// Starts the threads at from.
    void start(const char* from) { resume(from); }

private:
    // While the reader holds the threads: not counted as a reader, this thread waits; false
    // when they were stopped (and maybe started again) meanwhile.
    bool wait_held() {
        const std::uint32_t generation = generation_.load();
        while (held_.load() && !stop_.load()) {
            readers_.fetch_sub(1);
            waiting_.fetch_add(1);
            const std::uint32_t seen = signal_.load();
            if (held_.load() && !stop_.load()) signal_.wait(seen);
            waiting_.fetch_sub(1);
            readers_.fetch_add(1);
        }
        return !stop_.load() && generation_.load() == generation;
    }

    // Scans chunk k into its slot; false when the scan stopped or the chunk was passed.
    bool scan_chunk(std::int64_t k, slot& s) {
        const char* chunk = from_ + (static_cast<std::size_t>(k) << shift_);
        const char* limit = chunk + (std::size_t{1} << shift_);
        if (limit > end_ || limit < chunk) limit = end_;
        char* p = const_cast<char*>(chunk);
        const char* floor = floor_.load();
        if (floor && p <= floor) {
            if (floor >= limit) return false;
            p = const_cast<char*>(floor);  // the reader arrives there
        } else if (k > 0 && p[-1] != '\n') {
            p = static_cast<char*>(std::memchr(p, '\n', static_cast<std::size_t>(end_ - p)));
            if (!p) return true;
            ++p;
        }
        while (p < limit) {
            if (held_.load(std::memory_order_relaxed)) {
                if (!wait_held()) return false;
                floor = floor_.load();
                if (floor && p < floor) {
                    if (floor >= limit) return false;
                    p = const_cast<char*>(floor);
                }
            }
            if (stop_.load(std::memory_order_relaxed) || k < main_chunk_.load(std::memory_order_relaxed)) return false;
            // The line's first word, where the reader arrives after the blanks before it.
            char* q = p;
            while (q < end_ && *q != '\n' && aql_is_blank(*q)) ++q;
            if (q >= limit) break;
            if (*q == '\n') {
                p = q + 1;
                continue;
            }
            // The statements the reader arrives at one after the other.
            bool held = false;
            while (q < limit && aql_name_char_kind(*q) == 1) {
                if (held_.load(std::memory_order_relaxed)) {
                    held = true;
                    break;
                }
                const std::uint32_t length = s.notes.add(q, static_cast<std::uint32_t>(q - chunk));
                if (!length) break;
                q += length;
                if (Notes::after_blanks)
                    while (aql_is_blank(*q)) ++q;
            }
            if (held) {
                p = q;  // from this statement on when the reader lets go
                continue;
            }
            if (q >= limit) break;
            // The next line.
            char* next = static_cast<char*>(std::memchr(q, '\n', static_cast<std::size_t>(end_ - q)));
            if (!next) break;
            p = next + 1;
        }
        return true;
    }

    void work() {
        std::uint32_t finished = 0;  // the generation this thread has no more work of
        std::uint32_t claim_generation = 0;
        std::int64_t k = -1;  // the chunk claimed
        while (true) {
            waiting_.fetch_add(1);
            const std::uint32_t seen = signal_.load();
            const std::uint32_t generation = generation_.load();
            const bool idle = generation == finished || held_.load() ||
                              (k >= 0 && claim_generation == generation && k >= main_chunk_.load() + ring);
            if (quit_.load()) {
                waiting_.fetch_sub(1);
                return;
            }
            if (idle) signal_.wait(seen);
            waiting_.fetch_sub(1);
            if (idle) continue;
            readers_.fetch_add(1);
            const bool stopped = stop_.load() || generation_.load() != generation;
            if (stopped || held_.load()) {
                readers_.fetch_sub(1);
                if (stopped) {
                    finished = generation;
                    k = -1;
                }
                continue;
            }
            if (k < 0 || claim_generation != generation) {
                k = next_claim_.fetch_add(1);
                claim_generation = generation;
                if (static_cast<std::size_t>(k) > static_cast<std::size_t>(end_ - from_) >> shift_) {
                    readers_.fetch_sub(1);
                    finished = generation;
                    k = -1;
                    continue;
                }
            }
            if (k >= main_chunk_.load() + ring) {
                readers_.fetch_sub(1);  // the window is full: wait for the reader
                continue;
            }
            slot& s = slots_[k % ring];
            bool taken = false;
            while (!taken && k >= main_chunk_.load() && !stop_.load() && !held_.load()) {
                bool expected = false;
                taken = s.busy.compare_exchange_weak(expected, true);
                if (!taken) std::this_thread::yield();
            }
            if (!taken) {
                // Held: the chunk is still this thread's.
                if (stop_.load() || k < main_chunk_.load()) k = -1;
                readers_.fetch_sub(1);
                continue;
            }
            if (k >= main_chunk_.load()) {
                s.ready.store(-1);
                s.notes.clear();
                if (scan_chunk(k, s)) s.ready.store(k, std::memory_order_release);
            }
            s.busy.store(false);
            readers_.fetch_sub(1);
            k = -1;
        }
    }

    const char* const end_;
    const int shift_;
    int workers_;
    alignas(64) slot slots_[ring];
    std::vector<std::thread> threads_;
    // Set by the reader while no thread reads (stopped).
    const char* from_ = nullptr;
    char apart_[64];
    std::atomic<std::int64_t> next_claim_{0};
    std::atomic<std::int64_t> main_chunk_{0};  // the chunk the reader is in; those before it are free
    std::atomic<bool> stop_{true};
    std::atomic<bool> quit_{false};
    std::atomic<bool> held_{false};
    std::atomic<const char*> floor_{nullptr};
    std::atomic<int> readers_{0};  // threads that may read the text
    std::atomic<int> waiting_{0};
    std::atomic<std::uint32_t> generation_{0};  // one for each start
    std::atomic<std::uint32_t> signal_{0};
    // The reader's own.
    char apart_more_[64];
    bool running_ = false;
    int quiet_count_ = 0;
    std::int64_t chunk_ = -1;
    std::size_t index_ = 0;
    bool ready_ = false;
};

// The load's notes: what scan_plain_text finds at each statement start.
struct load_notes {
    struct note {
        std::uint32_t position;  // in its chunk
        aql_plain_text text;
    };
    static constexpr int ring = 16;
    static constexpr bool after_blanks = false;  // a plain statement's length takes them
    std::vector<note> notes;
    void clear() { notes.clear(); }
    std::uint32_t add(char* q, std::uint32_t position) {
        note n;
        n.position = position;
        const bool plain = scan_plain_text(q, &n.text);
        notes.push_back(n);
        return plain && n.text.one_line ? n.text.length : 0;
    }
};

} // namespace

class aql_plain_prescan : public prescan_ring<load_notes> {
public:
    using prescan_ring::prescan_ring;
    const aql_plain_text* note_at(const char* p) {
        const note* n = find(p);
        return n ? &n->text : nullptr;
    }
};

namespace {

// Made and given back out of line: parse_statements and its cold part stay the size they are.
__attribute__((noinline)) aql_plain_prescan* start_prescan(const char* end) {
    return new aql_plain_prescan(end, prescan_workers, prescan_chunk_shift);
}

__attribute__((noinline)) void end_prescan(aql_plain_prescan* prescan) { delete prescan; }

// Whether the name of length n at p is a word that parse_statements takes before it comes to
// assignments and calls.
bool statement_word(const char* p, std::size_t n) {
    struct word {
        const char* text;
        std::size_t length;
    };
    static constexpr word words[] = {{"case", 4}, {"do", 2},     {"otherwise", 9}, {"end", 3},     {"else", 4},
                                     {"escape", 6}, {"file", 4},  {"for", 3},       {"function", 8}, {"glob", 4},
                                     {"if", 2},   {"include", 7}, {"nl", 2},        {"return", 6},  {"sp", 2},
                                     {"switch", 6}, {"var", 3},   {"while", 5}};
    if (n < 2 || n > 9) return false;
    switch (p[0]) {
    case 'c': case 'd': case 'o': case 'e': case 'f': case 'g': case 'i': case 'n': case 'r': case 's':
    case 'v': case 'w': break;
    default: return false;
    }
    for (const word& w : words)
        if (w.length == n && std::memcmp(w.text, p, n) == 0) return true;
    return false;
}

} // namespace

void aql_context::parse_statements(char** cursor, aql_node** list, aql_node* scope) {
    aql_node** tail = list;
    while (*tail) tail = &(*tail)->next;
    if (++parse_depth > max_parse_depth || aql_native_stack_low()) {
        // Nesting this deep would exhaust the native stack: the rest of the text is refused.
        aql_syntax_error(100, aql_severity, "unrecognised statement", cursor);
        *cursor += std::strlen(*cursor);
        --parse_depth;
        return;
    }
    aql_node* saved_scope = current_scope;
    current_scope = scope;
    const bool top = top_level_list && scope == main_function;
    top_level_list = false;
    aql_node* text_run = nullptr;  // the statements kept as text that the next one may join
    // A large text of a top-level list is scanned ahead by helper threads.
    const char* text_end = prescan_text_end;
    prescan_text_end = nullptr;
    aql_plain_prescan* const saved_prescan = plain_prescan;
    aql_plain_prescan* prescan = nullptr;
    if (top && text_end && prescan_workers > 0 && text_end > *cursor &&
        static_cast<std::size_t>(text_end - *cursor) >= prescan_min_bytes)
        prescan = start_prescan(text_end);
    plain_prescan = prescan;
    // Whether this list notes the mentions of names in its text, from the first statement that
    // could be kept as text on (for the values given back as the runs pass their last mentions).
    bool noting = false;
    while (true) {
        char* p = *cursor;
        while (aql_is_blank(*p)) ++p;
        *cursor = p;
        const char* position = p;
        current_position = p;
        char ch = *p;
        if (noting)
            aql_note_mentions(mention_notes, p);
        else if (top && text_end && !mention_notes && p < text_end && tree_pool->held() >= aql_statement_tree_budget())
            noting = start_mention_notes(p, text_end);
        if (!ch || (parse_stop && p >= parse_stop)) break;
        // What the text alone tells of a statement that may be kept as text, from the note of
        // the helper threads when there is one. Any other statement may write into the text:
        // they stop first.
        const aql_plain_text* known = nullptr;
        aql_plain_text scanned;
        if (prescan) {
            if (aql_name_char_kind(ch) == 1 && ch != escape_char && !expression_mode && !comma_decimal &&
                !strict_declaration && tree_pool->held() >= aql_statement_tree_budget()) {
                known = prescan->note_at(p);
                if (!known) {
                    scan_plain_text(p, &scanned);
                    known = &scanned;
                }
                if (!known->length || !known->one_line ||
                    statement_word(p, known->target_end ? known->target_end : known->callee_end))
                    known = nullptr;
            }
            if (known)
                prescan->quiet(p);
            else
                prescan->pause();
        }
        if (ch == escape_char) {
            char* start = p + 1;
            char* q = start;
            while (*q && *q != escape_char) {
                if (*q == '\r') *q = ' ';
                ++q;
            }
            if (!*q) {
                if (q > start) {
                    aql_node* n = new_node(st_text, position);
                    n->a.t = start;
                    n->b.t = q;
                    append_statement(tail, n);
                }
                *cursor = q;
                break;
            }
            char* text_end = q;
            char* next = q + 1;
            if (q[1] == escape_char) {
                text_end = q + 1;  // a doubled escape character stands for itself
                next = q + 1;
            }
            if (text_end > start) {
                aql_node* n = new_node(st_text, position);
                n->a.t = start;
                n->b.t = text_end;
                append_statement(tail, n);
            }
            *cursor = next;
            continue;
        }
        aql_node* made = nullptr;
        switch (ch) {
        case '/': {
            aql_skip_comments(cursor);
            if (**cursor == '/') aql_syntax_error(118, aql_severity, "invalid comment", cursor);
            continue;
        }
        case ';': ++*cursor; continue;
        case '[': {
            ++*cursor;
            aql_node* n = new_node(st_substitute, position);
            n->a.n = parse_select(cursor);
            if (aql_scan_keyword(cursor, ";")) {
                char* q = *cursor;
                if (*q != ';' && *q != ']') n->b.n = parse_or(cursor);
                if (aql_scan_keyword(cursor, ";")) {
                    aql_node* fmt = new_node(0, position);
                    char* r = *cursor;
                    if (*r && std::strchr("EGXefgx", *r)) {
                        fmt->a.i = *r;
                        ++*cursor;
                    } else {
                        fmt->a.i = 'g';
                    }
                    if (**cursor != ']') fmt->b.n = parse_or(cursor);
                    n->c.n = fmt;
                }
            }
            if (!aql_scan_keyword(cursor, "]")) {
                aql_syntax_error(101, aql_severity, "syntax error in substitute", cursor);
                continue;
            }
            made = n;
            break;
        }
        default: break;
        }
        if (made) {
            append_statement(tail, made);
            continue;
        }
        // Words that end the list.
        if ((ch == 'c' && word_ahead(p, "case")) || (ch == 'd' && word_ahead(p, "do")) ||
            (ch == 'o' && word_ahead(p, "otherwise")) || (ch == 'e' && (word_ahead(p, "end") || word_ahead(p, "else"))))
            break;
        if (ch == 'e' && p[1] == 's' && aql_scan_keyword(cursor, "escape")) {
            escape_char = **cursor;
            if (escape_char) ++*cursor;
            continue;
        }
        if (ch == 'f' && aql_scan_keyword(cursor, "file")) {
            aql_node* n = new_node(st_file, position);
            if (!aql_scan_keyword(cursor, "<screen>")) {
                n->a.n = parse_or(cursor);
                if (!n->a.n) {
                    aql_syntax_error(105, aql_severity, "error in file statement", cursor);
                    continue;
                }
            }
            std::intptr_t flags = 0;
            if (aql_scan_keyword(cursor, "error_output"))
                flags |= 1;
            else if (aql_scan_keyword(cursor, "input"))
                flags |= 2;
            else
                aql_scan_keyword(cursor, "output");
            if (!(flags & 2) && aql_scan_keyword(cursor, "append")) flags |= 8;
            if (!(flags & 10) && aql_scan_keyword(cursor, "overwrite")) flags |= 4;
            n->c.i = flags;
            append_statement(tail, n);
            continue;
        }
        if (ch == 'f' && aql_scan_keyword(cursor, "for")) {
            char name[32];
            if (!aql_scan_name(cursor, name) || !aql_scan_keyword(cursor, "in")) {
                aql_syntax_error(108, aql_severity, "syntax error in for statement", cursor);
                continue;
            }
            int distance;
            std::intptr_t slot;
            bool is_var;
            aql_lookup_variable(scope, name, &distance, &slot, &is_var);
            bool refused = false;
            if (distance == 0 && is_var) {
                aql_syntax_error(182, aql_severity, "var argument cannot be used as a loop variable", cursor);
                refused = true;
            }
            if (distance != 0) slot = aql_declare_local(scope, name);
            aql_node* n = new_node(st_for, position);
            aql_node* pair = new_node(0, position);
            pair->a.n = parse_select(cursor);
            n->b.i = slot;
            n->c.n = pair;
            bool ok = true;
            if (aql_scan_keyword(cursor, "separate")) {
                if (!aql_scan_keyword(cursor, "by")) {
                    aql_syntax_error(107, aql_severity, "separate by expected", cursor);
                    ok = false;
                }
                parse_statements(cursor, &pair->b.n, scope);
                if (!aql_scan_keyword(cursor, "do")) {
                    aql_syntax_error(106, aql_severity, "do keyword expected", cursor);
                    ok = false;
                }
            } else {
                aql_scan_keyword(cursor, "do");
            }
            parse_statements(cursor, &n->a.n, scope);
            aql_expect_end(cursor);
            if (ok && !refused && pair->a.n) append_statement(tail, n);
            continue;
        }
        if (ch == 'f' && aql_scan_keyword(cursor, "function")) {
            parse_function_definition(this, cursor, position, scope, tail);
            continue;
        }
        if (ch == 'g' && aql_scan_keyword(cursor, "glob")) {
            if (scope != main_function) {
                aql_syntax_error(100, aql_severity, "unrecognised statement", cursor);
                continue;
            }
            char name[32];
            if (!aql_scan_name(cursor, name)) {
                aql_syntax_error(100, aql_severity, "unrecognised statement", cursor);
                continue;
            }
            int distance;
            std::intptr_t slot;
            bool is_var;
            aql_lookup_variable(scope, name, &distance, &slot, &is_var);
            if (distance == aql_distance_unbound) aql_declare_glob(name);
            if (aql_scan_keyword(cursor, "=")) append_statement(tail, parse_assignment(this, cursor, name, position, scope));
            continue;
        }
        if (ch == 'i' && aql_scan_keyword(cursor, "if")) {
            aql_node* n = new_node(st_if, position);
            n->b.n = parse_select(cursor);
            bool has_then = aql_scan_keyword(cursor, "then");
            if (!has_then) aql_syntax_error(115, aql_severity, "no then statement found", cursor);
            aql_node* then_list = nullptr;
            parse_statements(cursor, &then_list, scope);
            if (has_then) n->a.n = then_list;
            if (aql_scan_keyword(cursor, "else")) parse_statements(cursor, &n->c.n, scope);
            aql_expect_end(cursor);
            append_statement(tail, n);
            continue;
        }
        if (ch == 'i' && aql_scan_keyword(cursor, "include")) {
            char* name = *cursor;
            char* e = name;
            std::string file;
            char saved;
            if (*name == '"') {
                // A name in double quotes may hold blanks; it is read as a string constant.
                char* begin = nullptr;
                char* end = nullptr;
                char* q = name;
                if (!aql_read_text_item(&q, &begin, &end, '"')) {
                    aql_syntax_error(121, aql_severity, "invalid string constant", cursor);
                    continue;
                }
                file.assign(begin, end);
                e = q;
                saved = *e;
            } else {
                while (static_cast<unsigned char>(*e) > 32) ++e;
                saved = *e;
                *e = 0;
                file = name;
            }
            aql_node* included = nullptr;
            char* include_position = const_cast<char*>(position);
            top_level_list = top;
            int code = load_source(file.c_str(), &included, scope);
            top_level_list = false;
            *e = saved;
            *cursor = e;
            if (code == -3) {
                char* at = include_position;
                aql_syntax_error(116, aql_severity, "cannot open include file", &at);
            }
            if (code != 0) {
                included = nullptr;
                if (result_code >= -1) result_code = -2;
            }
            while (aql_is_blank(**cursor)) ++*cursor;
            append_statement(tail, included);
            continue;
        }
        if (ch == 'n' && aql_scan_keyword(cursor, "nl")) {
            append_statement(tail, new_node(st_nl, position));
            continue;
        }
        if (ch == 'r' && aql_scan_keyword(cursor, "return")) {
            aql_node* n = new_node(st_return, position);
            if (aql_scan_keyword(cursor, "(")) {
                n->a.n = parse_select(cursor);
                if (!aql_scan_keyword(cursor, ")")) {
                    aql_syntax_error(117, aql_severity, "error in return statement", cursor);
                    continue;
                }
            }
            append_statement(tail, n);
            continue;
        }
        if (ch == 's' && aql_scan_keyword(cursor, "sp")) {
            aql_node* n = new_node(st_sp, position);
            n->a.n = parse_or(cursor);
            append_statement(tail, n);
            continue;
        }
        if (ch == 's' && aql_scan_keyword(cursor, "switch")) {
            aql_node* n = new_node(st_switch, position);
            n->b.n = parse_or(cursor);
            aql_node** cases = &n->a.n;
            bool cases_ok = true;
            while (cases_ok && aql_scan_keyword(cursor, "case")) {
                aql_node* k = new_node(st_case, *cursor);
                k->b.n = parse_or(cursor);
                if (!k->b.n || **cursor != ':') {
                    aql_syntax_error(114, aql_severity, "error in case selector", cursor);
                    cases_ok = false;
                    break;
                }
                ++*cursor;
                parse_statements(cursor, &k->a.n, scope);
                *cases = k;
                cases = &k->next;
            }
            if (cases_ok) {
                char* q = aql_skip_blanks(*cursor);
                if (std::strncmp(q, "otherwise", 9) == 0 && !std::isalnum(static_cast<unsigned char>(q[9])) &&
                    q[9] != '_') {
                    *cursor = q + 9;
                    if (**cursor == ':') {
                        ++*cursor;
                        parse_statements(cursor, &n->c.n, scope);
                    } else {
                        *cursor = aql_skip_blanks(*cursor);
                    }
                }
                aql_expect_end(cursor);
            } else {
                // Skip to this switch's end so that the rest of the file keeps its structure.
                aql_node* rest = nullptr;
                parse_statements(cursor, &rest, scope);
                while (aql_scan_keyword(cursor, "case") || aql_scan_keyword(cursor, "otherwise")) {
                    while (**cursor && **cursor != '\n') ++*cursor;
                    parse_statements(cursor, &rest, scope);
                }
                aql_expect_end(cursor);
            }
            append_statement(tail, n);
            continue;
        }
        if (ch == 'v' && aql_scan_keyword(cursor, "var")) {
            char name[32];
            if (!aql_scan_name(cursor, name)) {
                aql_syntax_error(100, aql_severity, "unrecognised statement", cursor);
                continue;
            }
            if (scope != main_function) {
                aql_declare_local(scope, name);
            } else {
                int distance;
                std::intptr_t slot;
                bool is_var;
                aql_lookup_variable(scope, name, &distance, &slot, &is_var);
                if (distance == aql_distance_unbound) aql_declare_global(name);
            }
            if (aql_scan_keyword(cursor, "=")) append_statement(tail, parse_assignment(this, cursor, name, position, scope));
            continue;
        }
        if (ch == 'w' && aql_scan_keyword(cursor, "while")) {
            aql_node* n = new_node(st_while, position);
            n->b.n = parse_or(cursor);
            if (!aql_scan_keyword(cursor, "do")) {
                aql_syntax_error(113, aql_severity, "syntax error in while statement", cursor);
                continue;
            }
            parse_statements(cursor, &n->a.n, scope);
            aql_expect_end(cursor);
            append_statement(tail, n);
            continue;
        }
        // Assignment or call.
        if (top && keep_as_text(cursor, tail, position, scope, text_run, known)) continue;
        parse_assignment_or_call(cursor, tail, position, scope);
    }
    if (prescan) end_prescan(prescan);
    if (noting) aql_note_mentions(mention_notes, text_end);
    plain_prescan = saved_prescan;
    current_scope = saved_scope;
    --parse_depth;
}

bool aql_context::start_mention_notes(const char* from, const char* end) {
    for (int i = 0; i < include_count; ++i) {
        const fut_file* f = include_buffers[i];
        if (!include_plain[i] || !f || !f->text() || f->text() + f->size() != end || from < f->text()) continue;
        const bool large = prescan_workers > 0 && static_cast<std::size_t>(end - from) >= prescan_min_bytes;
        mention_notes = aql_start_mention_notes(from, end, large ? prescan_workers : 0, prescan_chunk_shift);
        mention_file = i;
        return true;
    }
    return false;
}

void aql_context::parse_assignment_or_call(char** cursor, aql_node**& tail, const char* position, aql_node* scope) {
    char name[32];
    char* q = *cursor;
    if (!aql_scan_name(&q, name)) {
        aql_syntax_error(100, aql_severity, "unrecognised statement", cursor);
        return;
    }
    *cursor = q;
    if (**cursor == '(') {
        aql_node* call = aql_parse_call(this, cursor, name, position, scope);
        append_statement(tail, call);
        return;
    }
    if (**cursor == '.') {
        aql_designator* d = parse_designator(cursor, name, scope);
        if (**cursor == '(') {
            aql_node* args = nullptr;
            int count = parse_arguments(this, cursor, &args);
            if (count < 0) return;
            aql_node* call = new_node(st_call, position);
            call->a.des = d;
            call->b.n = args;
            append_statement(tail, call);
            return;
        }
        if (aql_scan_keyword(cursor, "=")) {
            bool dynamic = aql_scan_keyword(cursor, "DYNAMIC");
            aql_node* n = new_node(st_assign_designator, position);
            n->a.des = d;
            int errors_before = syntax_error_count;
            n->b.n = parse_select(cursor);
            if (!n->b.n) {
                if (syntax_error_count == errors_before) aql_syntax_error(98, aql_severity, "invalid right operand to assignment", cursor);
                return;
            }
            n->c.i = dynamic ? 1 : 0;
            append_statement(tail, n);
            return;
        }
        aql_syntax_error(100, aql_severity, "unrecognised statement", cursor);
        return;
    }
    if (aql_scan_keyword(cursor, "=")) {
        append_statement(tail, parse_assignment(this, cursor, name, position, scope));
        return;
    }
    aql_syntax_error(100, aql_severity, "unrecognised statement", cursor);
}

// --- top-level statements kept as text ------------------------------------------------------
//
// A translator script holds hundreds of thousands of top-level assignments and calls; their
// trees would take a kilobyte and more each. Past the budget, each such statement is parsed as
// usual (so that its errors are reported and nothing runs when there are any; a plain call or
// assignment of a call is checked by a scan of its text instead), then its tree
// is given back and its text kept: a run of them becomes one st_reparse statement, parsed
// again, run and given back when the program reaches it. Parsing decodes string constants in
// place, so the text of each statement is restored after the first parse and after each later
// one. The second parse sees what the first saw: the same escape character and number format,
// the main scope's symbols of that time and only the globals declared before the statement.

namespace {

// The text a statement kept as text may span: a longer one keeps its tree.
constexpr std::size_t text_window = 1024;
// The text of one run of statements kept as text, so that its tree stays small.
constexpr std::ptrdiff_t text_run_limit = 64 * 1024;

void release_constant_texts(std::vector<aql_string_rep*>& texts, std::size_t keep) {
    for (std::size_t i = keep; i < texts.size(); ++i) aql_string_rep_release(texts[i]);
    texts.resize(keep);
}

// --- the plain statements of a translator script, checked without a tree ---
//
// Most statements kept as text are one call or an assignment of one call whose arguments are
// numbers, strings, names and groups of them, on one line:
//     E5=ZVCreatePointRelative(E1,5062.8,9563.8,0,{0},{})
//     edit(LY0,,"active",)
// For these a scan of the text tells that the parser would accept the statement without a
// message and where it would leave the cursor; anything else (a blank the scan does not take,
// an escape sequence, an operator, a word of the language, a line end) is left to the parser.

bool plain_space(char c) { return c == ' ' || c == '\t'; }

char* skip_plain_spaces(char* p) {
    while (plain_space(*p)) ++p;
    return p;
}

// Words that the expression parser takes at an operand's start or after an operand.
bool expression_word(const char* p, std::size_t n) {
    struct word {
        const char* text;
        std::size_t length;
    };
    static constexpr word words[] = {{"or", 2},   {"OR", 2},    {"and", 3},   {"AND", 3},   {"in", 2},   {"mod", 3},
                                     {"where", 5}, {"sort", 4},  {"not", 3},   {"NOT", 3},   {"nl", 2},   {"true", 4},
                                     {"false", 5}, {"valid", 5}, {"select", 6}, {"from", 4}, {"FUNCTION", 8}};
    if (n < 2 || n > 8) return false;
    switch (p[0]) {
    case 'o': case 'O': case 'a': case 'A': case 'i': case 'm': case 'w':
    case 's': case 'n': case 'N': case 't': case 'f': case 'v': case 'F': break;
    default: return false;
    }
    for (const word& w : words)
        if (w.length == n && std::memcmp(w.text, p, n) == 0) return true;
    return false;
}

// The end of the name at p (a letter, then letters, digits and "_"), or null.
char* plain_name_end(char* p) {
    if (aql_name_char_kind(*p) != 1) return nullptr;
    ++p;
    while (aql_name_char_kind(*p)) ++p;
    return p;
}

// A number without exponent, as the number scanner reads it, or a sign and such a number;
// the end, or null.
char* plain_number_end(char* p) {
    char* start = p;
    if (*p == '-' || *p == '+') ++p;
    if (p[0] == '0' && p[1] == 'x') return nullptr;
    int digits = 0;
    while (is_digit(*p)) ++p, ++digits;
    if (*p == '.') {
        ++p;
        while (is_digit(*p)) ++p, ++digits;
    }
    if (digits == 0 || p - start > 30) return nullptr;
    // "e", a letter or a second point would change the number or make it none.
    if (is_name_char(*p) || *p == '.' || *p == '$') return nullptr;
    return p;
}

// A string constant without escapes and "@" sequences; the end after its closing quote, or null.
char* plain_string_end(char* p) {
    for (++p;; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"') return p + 1;
        if (c <= 22 || c == '\\' || c == '@') return nullptr;
    }
}

// A number, string or name operand: its end, or null. A name must stand alone (no qualifier,
// no call) and be no word of the language.
char* plain_operand_end(char* p) {
    if (*p == '"') return plain_string_end(p);
    if (is_letter(*p)) {
        char* e = plain_name_end(p);
        if (expression_word(p, static_cast<std::size_t>(e - p))) return nullptr;
        const char next = *skip_plain_spaces(e);
        if (next == '.' || next == '(' || next == '[') return nullptr;
        return e;
    }
    if (is_digit(*p) || *p == '-' || *p == '+' || *p == '.') return plain_number_end(p);
    return nullptr;
}

// A group of plain operands, separated by commas or by blanks: the end after its "}", or null.
char* plain_group_end(char* p) {
    p = skip_plain_spaces(p + 1);
    if (*p == '}') return p + 1;
    while (true) {
        p = plain_operand_end(p);
        if (!p) return nullptr;
        char* q = skip_plain_spaces(p);
        if (*q == '}') return q + 1;
        if (*q == ',') {
            q = skip_plain_spaces(q + 1);
            if (*q == '}') return nullptr;
            p = q;
            continue;
        }
        // Separated by blanks alone: a sign or a word would join the two elements.
        if (q == p || !(*q == '"' || is_digit(*q) || is_letter(*q))) return nullptr;
        if (is_letter(*q)) {
            char* e = plain_name_end(q);
            if (expression_word(q, static_cast<std::size_t>(e - q))) return nullptr;
        }
        p = q;
    }
}

// The name from start to end as the scanner keeps it (its first 31 characters), zero bytes
// after it.
void keep_name(char name[32], const char* start, const char* end) {
    const std::size_t n = std::min(static_cast<std::size_t>(end - start), std::size_t{31});
    // Copied in two overlapping runs of bytes of a fixed length, reading nothing past the name.
    std::memset(name, 0, 32);
    if (n >= 16) {
        std::memcpy(name, start, 16);
        std::memcpy(name + n - 16, start + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(name, start, 8);
        std::memcpy(name + n - 8, start + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(name, start, 4);
        std::memcpy(name + n - 4, start + n - 4, 4);
    } else if (n > 0) {
        name[0] = start[0];
        name[n / 2] = start[n / 2];
        name[n - 1] = start[n - 1];
    }
}

// Two names of 32 bytes, zero after their end.
inline __attribute__((always_inline)) bool same_name(const char* a, const char* b) {
    std::uint64_t x[4], y[4];
    std::memcpy(x, a, sizeof x);
    std::memcpy(y, b, sizeof y);
    return ((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2]) | (x[3] ^ y[3])) == 0;
}

// The argument list at p ("(" ... ")", arguments may be left out); the end after ")" and the
// count, or null.
char* plain_arguments_end(char* p, int* count) {
    p = skip_plain_spaces(p + 1);
    *count = 0;
    if (*p == ')') return p + 1;
    while (true) {
        if (*p == '{')
            p = plain_group_end(p);
        else if (*p != ',' && *p != ')')
            p = plain_operand_end(p);
        if (!p) return nullptr;
        if (++*count > aql_max_arguments) return nullptr;
        p = skip_plain_spaces(p);
        if (*p == ')') return p + 1;
        if (*p != ',') return nullptr;
        p = skip_plain_spaces(p + 1);
    }
}

} // namespace

namespace {

// What check_plain_statement finds in the text alone at start: false when the statement is not
// plain. Reads the statement, the blanks after it and the word after them, and nothing else.
bool scan_plain_text(char* start, aql_plain_text* out) {
    out->length = 0;
    char* name_end = plain_name_end(start);
    if (!name_end) return false;
    char* p = skip_plain_spaces(name_end);
    char* target_end = nullptr;
    char* callee = start;
    if (*p == '=') {
        target_end = name_end;
        callee = skip_plain_spaces(p + 1);
        name_end = plain_name_end(callee);
        if (!name_end || expression_word(callee, static_cast<std::size_t>(name_end - callee))) return false;
        p = skip_plain_spaces(name_end);
    }
    if (*p != '(') return false;
    int count = 0;
    char* end = plain_arguments_end(p, &count);
    if (!end) return false;
    // The parser leaves the cursor after the blanks that follow.
    while (static_cast<unsigned char>(*end) >= 1 && static_cast<unsigned char>(*end) <= 32) ++end;
    if (static_cast<signed char>(*end) < 0) return false;
    if (target_end) {
        // Nothing may follow that the expression parser would take as more of the right side.
        char next = *end;
        if (is_letter(next)) {
            char* e = plain_name_end(end);
            if (expression_word(end, static_cast<std::size_t>(e - end))) return false;
        } else if (next != 0 && next != ';' && next != '$' && next != '`') {
            return false;
        }
    }
    const auto length = static_cast<std::size_t>(end - start);
    // A statement longer than the window is parsed (its offsets need not fit then).
    out->one_line = length <= text_window && !std::memchr(start, '\n', length - 1);
    out->length = static_cast<std::uint32_t>(std::min<std::size_t>(length, UINT32_MAX));
    if (!out->one_line) return true;
    out->target_end = static_cast<std::uint16_t>(target_end ? target_end - start : 0);
    out->callee = static_cast<std::uint16_t>(callee - start);
    out->callee_end = static_cast<std::uint16_t>(name_end - start);
    out->count = static_cast<std::uint8_t>(count);
    out->target_hash = 0;
    if (target_end) {
        // The hash of the name as the scanner keeps it (its first 31 characters).
        aql_global_hasher hasher;
        const char* kept_end = start + std::min<std::ptrdiff_t>(target_end - start, 31);
        for (const char* c = start; c < kept_end; ++c) hasher.add(*c);
        if (!hasher.hash(&out->target_hash)) {
            char name[32];
            keep_name(name, start, target_end);
            out->target_hash = aql_global_hash(name);
        }
    }
    return true;
}

} // namespace

bool aql_context::check_plain_statement(char* start, aql_node* scope, const aql_plain_text& text) {
    // A user function checks the count of its arguments and its var parameters.
    char callee[32];
    keep_name(callee, start + text.callee, start + text.callee_end);
    const int count = text.count;
    // Names found to be no function of the scope are known so while its symbols stay the same
    // (a function declared later is put in front of them).
    plain_callee_memo& memo = plain_callees;
    const bool memo_holds = !scope->c.n;
    if (memo_holds && (memo.scope != scope || memo.symbols != scope->b.n)) {
        memo.scope = scope;
        memo.symbols = scope->b.n;
        memo.count = 0;
    }
    if (memo_holds)
        for (int k = 0; k < memo.count; ++k)
            if (same_name(memo.names[k], callee)) return true;
    int distance = 0;
    if (aql_node* f = aql_find_function(scope, callee, &distance)) {
        aql_function_info* info = aql_function_info_of(f);
        if (count != info->parameter_count) return false;
        for (int k = 1; k <= count; ++k)
            if (info->parameters[k]->c.i) return false;
    } else if (memo_holds) {
        std::memcpy(memo.names[memo.next], callee, sizeof callee);
        memo.next = (memo.next + 1) % plain_callee_memo::capacity;
        if (memo.count < plain_callee_memo::capacity) ++memo.count;
    }
    return true;
}

// The assignment's target (its name from start to end) found or declared, as parse_assignment
// does it.
aql_global_entry* aql_context::bind_plain_target(const char* start, const char* end, std::uint32_t hash,
                                                 aql_node* scope) {
    char name[32];
    keep_name(name, start, end);
    // The run names its targets in its text.
    const bool binding = aql_set_text_binding(true);
    aql_global_entry* e = aql_bind_global_entry(scope, name, hash);
    aql_set_text_binding(binding);
    return e;
}

namespace {

// Notes the target of the statement that has joined the run (the run reads them in order); a
// statement that is not plain gives them up, since the run is parsed then, and so does a lack of
// memory (target_capacity UINT32_MAX: given up).
void keep_plain_target(aql_text_statements* record, aql_global_entry* target) {
    if (record->target_capacity == UINT32_MAX) return;
    if (record->all_plain && record->target_count == record->target_capacity) {
        const std::uint32_t capacity = record->target_capacity ? record->target_capacity * 2 : 64;
        auto* grown = static_cast<aql_global_entry**>(mem_realloc(record->targets, sizeof(aql_global_entry*) * capacity));
        if (grown) {
            record->targets = grown;
            record->target_capacity = capacity;
        }
    }
    if (!record->all_plain || record->target_count == record->target_capacity) {
        mem_free(record->targets);
        record->targets = nullptr;
        record->target_count = 0;
        record->target_capacity = UINT32_MAX;
        return;
    }
    record->targets[record->target_count++] = target;
}

} // namespace

bool aql_context::keep_as_text(char** cursor, aql_node**& tail, const char* position, aql_node* scope,
                               aql_node*& run, const aql_plain_text* known) {
    if (expression_mode || tree_pool->held() < aql_statement_tree_budget()) return false;
    char* start = *cursor;
    const std::uint32_t serial = aql_next_global_serial();
    // A statement of the translator ends with its line: the window (the text up to the first
    // line feed, at most text_window bytes) ends there too. A plain statement's text holds no
    // NUL, so it lies in the window when it is short enough and no line feed comes before its
    // last byte.
    bool plain = false;
    aql_plain_text scanned;
    if (!comma_decimal && !strict_declaration) {
        if (!known) {
            scan_plain_text(start, &scanned);
            known = &scanned;
        }
        plain = known->length && known->one_line && check_plain_statement(start, scope, *known);
    }
    aql_global_entry* target = nullptr;
    if (plain) {
        if (known->target_end) target = bind_plain_target(start, start + known->target_end, known->target_hash, scope);
        *cursor = start + known->length;
    } else {
        // The parse may write into the text: the helper threads stop reading it first.
        if (plain_prescan) plain_prescan->pause();
        std::size_t window = strnlen(start, text_window);
        if (const void* line_end = std::memchr(start, '\n', window))
            window = static_cast<std::size_t>(static_cast<const char*>(line_end) - start) + 1;
        char pristine[text_window];
        std::memcpy(pristine, start, window);
        const mem_pool::mark mark = tree_pool->remember();
        const std::size_t texts = constant_texts.size();
        const int errors = syntax_error_count;
        const int code = result_code;
        const long reports = aql_reports_recorded();
        aql_node* made = nullptr;
        aql_node** made_tail = &made;
        parse_assignment_or_call(cursor, made_tail, position, scope);
        const std::size_t length = static_cast<std::size_t>(*cursor - start);
        if (!made || length == 0 || length > window || syntax_error_count != errors || result_code != code ||
            aql_reports_recorded() != reports) {
            // An error, a message, or a statement longer than the window: kept as a tree.
            append_statement(tail, made);
            run = nullptr;
            return true;
        }
        std::memcpy(start, pristine, length);
        release_constant_texts(constant_texts, texts);
        tree_pool->rollback(mark);
    }
    auto* record = run ? static_cast<aql_text_statements*>(run->c.p) : nullptr;
    if (record && tail == &run->next && record->escape_char == escape_char && record->comma_decimal == comma_decimal &&
        record->strict_declaration == strict_declaration && record->scope_symbols == scope->b.n &&
        record->next_serial == serial && *cursor - run->a.t <= text_run_limit) {
        run->b.t = *cursor;
        record->next_serial = aql_next_global_serial();
        record->all_plain = record->all_plain && plain;
        keep_plain_target(record, target);
        return true;
    }
    record = static_cast<aql_text_statements*>(tree_pool->alloc(sizeof(aql_text_statements)));
    record->escape_char = escape_char;
    record->comma_decimal = comma_decimal;
    record->strict_declaration = strict_declaration;
    record->scope_symbols = scope->b.n;
    record->first_serial = serial;
    record->next_serial = aql_next_global_serial();
    record->all_plain = plain;
    record->targets = nullptr;
    record->target_count = record->target_capacity = 0;
    keep_plain_target(record, target);
    run = new_node(st_reparse, position);
    run->a.t = start;
    run->b.t = *cursor;
    run->c.p = record;
    append_statement(tail, run);
    return true;
}

// --- the trees of plain statements, built from their text ---
//
// A plain statement (see check_plain_statement) gives with these the tree the parser gives it:
// the same nodes, values, positions and bindings, made with the parser's own scanners but
// without its walk through every level of the expression grammar.

// An operand of a plain argument list or group, as parse_or gives it.
aql_node* aql_context::build_plain_operand(char** c) {
    char* p = aql_skip_blanks(*c);
    std::uint16_t sign = 0;
    const char* sign_position = *c;
    if (*p == '-' || *p == '+') {
        // The additive level takes the sign; the factor is the number after it.
        sign = *p == '-' ? ex_negate : ex_unary_plus;
        *c = p + 1;
        p = aql_skip_blanks(*c);
    }
    *c = p;
    aql_node* result;
    if (*p == '"') {
        char* begin;
        char* end;
        if (!aql_read_text_item(c, &begin, &end, '"')) return nullptr;
        result = new_node(ex_string, p);
        result->a.t = pool_text(begin, end);
        result->b.i = end - begin;
        constant_text(result);
    } else if (aql_name_char_kind(*p) == 1) {
        char name[32];
        aql_scan_name(c, name);
        aql_designator* d = parse_designator(c, name, current_scope);
        result = new_node(ex_designator, p);
        result->a.des = d;
    } else {
        std::int32_t i = 0;
        double d = 0;
        const int kind = aql_scan_number(c, &i, &d, comma_decimal);
        if (kind != 1 && kind != 2) return nullptr;
        result = new_node(kind == 1 ? ex_integer : ex_real, p);
        if (kind == 1)
            result->a.i = i;
        else
            result->a.d = d;
    }
    if (sign) {
        aql_node* n = new_node(sign, sign_position);
        n->b.n = result;
        result = n;
    }
    return result;
}

// The argument list at the cursor, as parse_arguments gives it; the count, or -1.
int aql_context::build_plain_arguments(char** cursor, aql_node** list) {
    char* p = *cursor;
    if (!aql_scan_keyword(&p, "(")) return -1;
    *list = nullptr;
    aql_node** tail = list;
    int count = 0;
    if (aql_scan_keyword(&p, ")")) {
        *cursor = p;
        return 0;
    }
    while (true) {
        aql_node* arg = new_node(st_argument, p);
        p = aql_skip_blanks(p);
        if (*p == '{') {
            aql_node* group = new_node(ex_group, p);
            char* q = p + 1;
            aql_node** elements = &group->a.n;
            if (!aql_scan_group_end(&q)) {
                while (true) {
                    aql_node* element = new_node(ex_group, q);
                    element->a.n = build_plain_operand(&q);
                    if (!element->a.n) return -1;
                    *elements = element;
                    elements = &element->b.n;
                    if (aql_scan_keyword(&q, ",")) continue;
                    if (aql_scan_group_end(&q)) break;
                }
            }
            p = q;
            arg->a.n = group;
        } else if (*p != ',' && *p != ')') {
            arg->a.n = build_plain_operand(&p);
            if (!arg->a.n) return -1;
        }
        *tail = arg;
        tail = &arg->next;
        ++count;
        if (aql_scan_keyword(&p, ",")) continue;
        if (aql_scan_keyword(&p, ")")) break;
        return -1;
    }
    *cursor = p;
    return count;
}

// The tree of the plain statement at the cursor (the cursor left where the parser leaves it),
// or null when it is not one.
aql_node* aql_context::build_plain_statement(char** cursor, const char* position) {
    char name[32];
    char* q = *cursor;
    if (!aql_scan_name(&q, name)) return nullptr;
    if (*q == '(') {
        aql_node* args = nullptr;
        const int count = build_plain_arguments(&q, &args);
        if (count < 0) return nullptr;
        aql_node* call = make_call(this, &q, name, position, main_function, args, count);
        if (!call) return nullptr;
        *cursor = q;
        return call;
    }
    if (*q != '=') return nullptr;
    char* callee = aql_skip_blanks(q + 1);
    // The target found or declared, as parse_assignment does it.
    int distance;
    std::intptr_t slot;
    bool is_var;
    aql_value* cell = aql_lookup_variable(main_function, name, &distance, &slot, &is_var);
    if (distance == aql_distance_unbound) {
        cell = aql_declare_global(name);
        distance = aql_distance_global;
    }
    char callee_name[32];
    q = callee;
    if (!aql_scan_name(&q, callee_name) || *q != '(') return nullptr;
    aql_node* args = nullptr;
    const int count = build_plain_arguments(&q, &args);
    if (count < 0) return nullptr;
    aql_node* call = make_call(this, &q, callee_name, callee, current_scope, args, count);
    if (!call) return nullptr;
    aql_node* rhs = new_node(ex_call, callee);
    rhs->a.n = call;
    aql_node* n = new_node(is_var ? st_assign_var : st_assign, position);
    n->a.i = distance;
    if (distance == aql_distance_global)
        n->b.cell = cell;
    else
        n->b.i = slot;
    n->c.n = rhs;
    *cursor = q;
    return n;
}

// --- plain statements run straight from their text ---
//
// A plain statement that calls a built-in by name needs no tree: its arguments are constants,
// variables and groups of them, which read the same at once as when the tree is evaluated
// (nothing in them has an effect), so they are evaluated as they are read, into the argument
// array that call_named_function would fill, and the built-in is called as it calls it. A
// statement that calls a function of the script, names an unbound variable or otherwise leaves
// the common road gets its tree.

namespace {

// The short decimal number at the cursor (digits, a point and digits, no sign) as
// aql_scan_number reads it, the cursor left where it leaves it: 1 an integer, 2 a real; 0 (the
// cursor untouched) when the number is one of the others.
int plain_decimal(char** cursor, std::int32_t* integer, double* real, bool comma_decimal) {
    char* p = *cursor;
    if (!is_digit(*p) || (p[0] == '0' && p[1] == 'x')) return 0;
    std::uint64_t mantissa = 0;
    int digits = 0, fraction_digits = 0;
    for (; is_digit(*p); ++p, ++digits) mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
    const bool fraction = *p == '.';
    if (fraction)
        for (++p; is_digit(*p); ++p, ++digits, ++fraction_digits) mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
    if (*p == 'e' || *p == 'E' || *p == '.' || (comma_decimal && *p == ',') || digits > 19 ||
        mantissa > (std::uint64_t{1} << 53))
        return 0;
    if (!fraction) {
        if (digits > 9) return 0;
        *integer = static_cast<std::int32_t>(mantissa);
        *cursor = aql_skip_blanks(p);
        return 1;
    }
    *real = static_cast<double>(mantissa) / powers_of_ten[fraction_digits];
    *cursor = aql_skip_blanks(p);
    return 2;
}

} // namespace

aql_string_rep* aql_plain_call::constant_text(const char* begin, const char* end) {
    const auto length = static_cast<std::int32_t>(end - begin);
    for (int k = 0; k < text_count; ++k) {
        aql_string_rep* r = texts[k];
        if (r->length == length && r->buffer && std::memcmp(r->buffer, begin, static_cast<std::size_t>(length)) == 0) {
            aql_string_rep_ref(r);
            return r;
        }
    }
    aql_string_rep* r = aql_string_rep_new(begin, length);
    // Only a text that holds its bytes is shared (an empty one has no buffer).
    if (!r->buffer || r->length != length) return r;
    if (text_count == text_capacity)
        aql_string_rep_release(texts[text_next]);
    else
        ++text_count;
    texts[text_next] = r;
    text_next = (text_next + 1) % text_capacity;
    aql_string_rep_ref(r);
    return r;
}

void aql_plain_call::forget_texts() {
    for (int k = 0; k < text_count; ++k) aql_string_rep_release(texts[k]);
    text_count = text_next = 0;
}

namespace {

bool same_constant(const aql_value& a, const aql_value& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
    case aql_kind_real: return std::memcmp(&a.d, &b.d, sizeof a.d) == 0;
    case aql_kind_integer: return a.i == b.i;
    case aql_kind_string: return a.s == b.s;
    default: return false;
    }
}

void drop_group(aql_plain_call::constant_group& e) {
    aql_group_release(&e.group);
    e.group = nullptr;
    for (int k = 0; k < e.count; ++k) aql_value_clear(&e.values[k]);
    e.count = 0;
    e.lent = false;
}

} // namespace

[[gnu::always_inline]] inline void aql_plain_call::lend(constant_group& e, aql_value* arg) {
    ++e.group->refs;
    arg->kind = aql_kind_group;
    arg->g = e.group;
    e.lent = groups_lent = true;
}

void aql_plain_call::abandon_arguments() {
    for (aql_value& v : args) aql_value_clear(&v);
    std::memset(static_cast<void*>(args), 0, sizeof args);
    return_groups();
}

bool aql_plain_call::lend_group(char** cursor, aql_value* arg) {
    const char* p = *cursor;
    for (constant_group& e : groups) {
        if (!e.group || e.lent || e.group->refs != 1 || e.text[1] != p[1]) continue;
        // Bytes compared one by one: a mismatch stops before the end of the text.
        int k = 0;
        while (k < e.length && p[k] == e.text[k]) ++k;
        if (k != e.length) continue;
        lend(e, arg);
        char* q = *cursor + e.length - 1;  // at its "}"
        aql_scan_group_end(&q);
        *cursor = q;
        return true;
    }
    return false;
}

void aql_plain_call::keep_group(const char* begin, const char* end, const aql_value* arg) {
    const auto length = static_cast<int>(end - begin);
    if (length > constant_group::text_capacity) return;
    aql_value found[constant_group::value_capacity];
    int count = 0;
    for (aql_group_node* n = arg->g->first; n; n = n->next) {
        const std::uint16_t kind = n->value->kind;
        if (count == constant_group::value_capacity ||
            (kind != aql_kind_real && kind != aql_kind_integer && kind != aql_kind_string))
            return;
        found[count++] = *n->value;
    }
    constant_group* slot = nullptr;
    for (constant_group& e : groups)
        if (!e.group) {
            slot = &e;
            break;
        }
    if (!slot) {
        slot = &groups[group_next];
        group_next = (group_next + 1) % group_capacity;
        if (slot->lent) return;  // lent to an argument of this call
        drop_group(*slot);
    }
    slot->group = arg->g;
    ++slot->group->refs;
    slot->length = length;
    std::memcpy(slot->text, begin, static_cast<std::size_t>(length));
    slot->head = text_head(begin, end);
    slot->count = count;
    for (int k = 0; k < count; ++k) {
        slot->values[k] = found[k];
        if (found[k].kind == aql_kind_string) aql_string_rep_ref(found[k].s);
    }
    slot->lent = groups_lent = true;
}

void aql_plain_call::return_groups() {
    if (!groups_lent) return;
    groups_lent = false;
    for (constant_group& e : groups) {
        if (!e.lent) continue;
        e.lent = false;
        bool same = e.group->refs == 1;
        int k = 0;
        for (aql_group_node* n = e.group->first; same && n; n = n->next)
            same = k < e.count && same_constant(*n->value, e.values[k++]);
        if (!same || k != e.count) drop_group(e);
    }
}

void aql_plain_call::forget_groups() {
    for (constant_group& e : groups)
        if (e.group) drop_group(e);
    group_next = 0;
    groups_lent = false;
}

// An operand of a plain argument list or group, evaluated as the node build_plain_operand
// makes of it; false when it is to be left to the tree.
bool aql_context::read_plain_operand(char** c, aql_value* out, aql_plain_call* call) {
    char* p = aql_skip_blanks(*c);
    char sign = 0;
    if (*p == '-' || *p == '+') {
        sign = *p;
        *c = p + 1;
        p = aql_skip_blanks(*c);
    }
    *c = p;
    if (*p == '"') {
        if (sign) return false;
        char* begin;
        char* end;
        if (!aql_read_text_item(c, &begin, &end, '"')) return false;
        out->kind = aql_kind_string;
        out->s = call->constant_text(begin, end);
        return true;
    }
    if (aql_name_char_kind(*p) == 1) {
        if (sign) return false;
        char name[32];
        std::uint32_t hash;
        scan_name_hashed(c, name, &hash);
        // As parse_designator: no qualifier follows a plain name, the blanks after it are passed.
        *c = aql_skip_blanks(*c);
        return read_plain_variable(name, hash, out);
    }
    std::int32_t i = 0;
    double d = 0;
    int kind = plain_decimal(c, &i, &d, comma_decimal);
    if (kind == 0) kind = aql_scan_number(c, &i, &d, comma_decimal);
    if (kind == 1) {
        out->kind = aql_kind_integer;
        // ex_negate of an integer wraps.
        out->i = sign == '-' ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(i)) : i;
        return true;
    }
    if (kind == 2) {
        out->kind = aql_kind_real;
        out->d = sign == '-' ? -d : d;
        return true;
    }
    return false;
}

namespace {

// Whether the n bytes at p (aligned to 16, n a multiple of 16) are all zero; unrolled, since n
// is known.
template <std::size_t n>
bool all_zero_bytes(const void* p) {
    static_assert(n % 16 == 0);
    const auto* b = static_cast<const unsigned char*>(p);
#if defined(__SSE2__)
    __m128i any = _mm_setzero_si128();
#pragma GCC unroll 128
    for (std::size_t i = 0; i < n; i += 16) any = _mm_or_si128(any, _mm_load_si128(reinterpret_cast<const __m128i*>(b + i)));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xFFFF;
#else
    unsigned char any = 0;
    for (std::size_t i = 0; i < n; ++i) any |= b[i];
    return any == 0;
#endif
}

} // namespace

namespace {

// The end of the name of e at p when the name there is that one, else null.
char* known_name_end(char* p, const aql_global_entry* e) {
    std::size_t n = 0;
    while (e->name[n] && p[n] == e->name[n]) ++n;
    return e->name[n] || aql_name_char_kind(p[n]) ? nullptr : p + n;
}

} // namespace

// The plain assignment's target (name, its hash) found or declared as parse_assignment does
// it, unless bound already; false when it is a var parameter, which the tree handles.
[[gnu::always_inline]] inline bool aql_context::take_plain_target(aql_plain_call* call, const char (&name)[32], std::uint32_t hash, bool bound) {
    bool is_var = false;
    if (!bound) call->cell = aql_bind_global_hashed(main_function, name, hash, &call->distance, &call->slot, &is_var);
    // A new name may hide a built-in this run has called.
    for (int k = 0; k < call->builtin_count; ++k)
        if (same_name(call->builtins[k], name)) call->builtin_count = 0;
    if (is_var) return false;
    call->assigns = true;
    return true;
}

// The value of the variable name (its hash) copied to out, as its designator evaluates; false
// when the name is unbound.
[[gnu::always_inline]] inline bool aql_context::read_plain_variable(const char* name, std::uint32_t hash, aql_value* out) {
    int distance;
    std::intptr_t slot;
    bool is_var;
    aql_value* cell = aql_lookup_variable_hashed(main_function, name, hash, &distance, &slot, &is_var);
    if (distance == aql_distance_unbound) return false;
    const aql_value* v = distance == aql_distance_global ? cell : slot_of(distance, slot, nullptr);
    if (is_var && v->kind == aql_kind_reference) v = v->ref;
    aql_value_copy(out, v);
    return true;
}

// The callee of a plain call by name (make_call): no function of the script and no variable of
// that name; its dispatch memo found or made. False when the call is left to the tree.
bool aql_context::take_plain_callee(aql_plain_call* call, const char (&name)[32]) {
    call->memo = nullptr;
    for (int k = 0; k < call->builtin_count && !call->memo; ++k)
        if (same_name(call->builtins[k], name)) call->memo = &call->memos[k];
    if (!call->memo) {
        int distance = 0;
        if (aql_find_function(main_function, name, &distance)) return false;
        std::intptr_t slot;
        bool is_var;
        aql_lookup_variable(main_function, name, &distance, &slot, &is_var);
        if (distance != aql_distance_unbound) return false;
        if (call->builtin_count < aql_plain_call::builtin_capacity) {
            const int k = call->builtin_count++;
            std::memcpy(call->builtins[k], name, sizeof name);
            call->memo = &call->memos[k];
            call->memo->forget();
        }
    }
    std::memcpy(call->name, name, sizeof name);
    return true;
}

bool aql_context::read_plain_call(char** cursor, aql_plain_call* call, aql_global_entry* known) {
    char name[32] = {};
    char* q = *cursor;
    call->assigns = false;
    char* known_end = known ? known_name_end(q, known) : nullptr;
    if (known_end && *(known_end = aql_skip_blanks(known_end)) == '=') {
        // The target bound as the check bound it.
        call->cell = aql_bind_global_again(known);
        if (!call->cell) known_end = nullptr;
    } else {
        known_end = nullptr;
    }
    if (known_end) {
        q = known_end;
        call->distance = aql_distance_global;
        call->slot = 0;
        aql_copy_name(name, sizeof name, known->name);
    }
    std::uint32_t hash = 0;
    if (!known_end && !scan_name_hashed(&q, name, &hash)) return false;
    if (*q == '=') {
        if (!take_plain_target(call, name, hash, known_end != nullptr)) return false;
        q = aql_skip_blanks(q + 1);
        std::memset(name, 0, sizeof name);
        if (!aql_scan_name(&q, name)) return false;
    }
    if (*q != '(') return false;
    if (!take_plain_callee(call, name)) return false;
    // The arguments as build_plain_arguments reads them.
    char* p = q;
    aql_scan_keyword(&p, "(");
    int count = 0;
    bool whole = true;
    if (!aql_scan_keyword(&p, ")")) {
        while (whole) {
            p = aql_skip_blanks(p);
            aql_value* arg = &call->args[count];
            if (*p == '{' && call->lend_group(&p, arg)) {
                // a kept group of the same text
            } else if (*p == '{') {
                aql_value_set_new_group(arg);
                char* g = p + 1;
                bool constant = true;
                if (!aql_scan_group_end(&g)) {
                    while (true) {
                        char* e = aql_skip_blanks(g);
                        if (*e == '-' || *e == '+') e = aql_skip_blanks(e + 1);
                        if (aql_name_char_kind(*e) == 1) constant = false;
                        aql_value element = aql_value_invalid();
                        if (!read_plain_operand(&g, &element, call)) {
                            aql_value_release(&element);
                            whole = false;
                            break;
                        }
                        aql_group_append_move(arg->g, &element);
                        if (aql_scan_keyword(&g, ",")) continue;
                        if (aql_scan_group_end(&g)) break;
                    }
                }
                if (whole && constant) {
                    const char* close = g;
                    while (close[-1] != '}') --close;
                    call->keep_group(p, close, arg);
                }
                p = g;
            } else if (*p != ',' && *p != ')') {
                whole = read_plain_operand(&p, arg, call);
            }
            if (!whole || ++count > aql_max_arguments) {
                whole = false;
                break;
            }
            if (aql_scan_keyword(&p, ",")) continue;
            if (aql_scan_keyword(&p, ")")) break;
            whole = false;
        }
    }
    call->count = count;
    if (!whole) {
        call->abandon_arguments();
        return false;
    }
    *cursor = p;
    return true;
}

// --- the plain statements of runs, read ahead ---
//
// While a large text's runs of plain statements are read and run, helper threads read their
// text ahead (the load's window of chunks) into notes: what read_plain_call finds in the text
// alone, the operands decoded. The run takes a statement's note where there is one and reads
// the text itself otherwise, and does all that depends on the program's state itself: the
// bindings, the lookups, the texts and groups it lends, the call. The threads read only text
// that nothing writes into while they read it: they are held at the end of each run (before
// its text is given back, reading nothing before the next run afterwards) and stopped before
// anything else may write into the text (a parse, a message's context).

struct aql_run_operand {
    enum : std::uint8_t { empty, integer, real, string, name, group };
    std::uint8_t kind;
    std::uint16_t elements;  // of a group: the operands after it
    std::uint16_t begin;     // a string's text, a name, a group's text ("{" to after "}")
    std::uint16_t end;
    union {
        std::int32_t i;
        double d;
        std::uint32_t hash;  // of a name, as scan_name_hashed gives it
        std::uint64_t head;  // of a group: its text's first 8 bytes, zero bytes after its end
    };
};

struct aql_run_note {
    std::uint32_t position;  // in its chunk
    std::uint32_t first;     // its first operand in the chunk's list
    std::uint32_t target_hash;
    std::uint16_t length;      // where read_plain_call leaves the cursor
    std::uint16_t target_end;  // the end of the target's name, 0 for a call
    std::uint16_t callee;
    std::uint16_t callee_end;
    std::uint16_t count;  // of the arguments
};

namespace {

// The end of the name scan_name_with has found at p.
char* scanned_name_end(char* p) {
    for (++p; aql_name_char_kind(*p); ++p) {}
    return p;
}

// An operand as read_plain_operand reads its text (no decimal commas); false when not sure.
bool decode_plain_operand(char** c, char* start, std::vector<aql_run_operand>& out) {
    char* p = aql_skip_blanks(*c);
    char sign = 0;
    if (*p == '-' || *p == '+') {
        sign = *p;
        *c = p + 1;
        p = aql_skip_blanks(*c);
    }
    *c = p;
    aql_run_operand op{};
    if (*p == '"') {
        if (sign) return false;
        // A text without escapes and "@" sequences is read as it stands.
        for (const char* r = p + 1; *r != '"'; ++r)
            if (static_cast<unsigned char>(*r) <= 22 || *r == '\\' || *r == '@') return false;
        char* begin;
        char* end;
        if (!aql_read_text_item(c, &begin, &end, '"')) return false;
        op.kind = aql_run_operand::string;
        op.begin = static_cast<std::uint16_t>(begin - start);
        op.end = static_cast<std::uint16_t>(end - start);
    } else if (aql_name_char_kind(*p) == 1) {
        if (sign) return false;
        char name[32];
        if (!scan_name_hashed(c, name, &op.hash)) return false;
        *c = aql_skip_blanks(*c);
        op.kind = aql_run_operand::name;
        op.begin = static_cast<std::uint16_t>(p - start);
        op.end = static_cast<std::uint16_t>(scanned_name_end(p) - start);
    } else {
        std::int32_t i = 0;
        double d = 0;
        int kind = plain_decimal(c, &i, &d, false);
        if (kind == 0) kind = aql_scan_number(c, &i, &d, false);
        if (kind == 1) {
            op.kind = aql_run_operand::integer;
            op.i = sign == '-' ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(i)) : i;
        } else if (kind == 2) {
            op.kind = aql_run_operand::real;
            op.d = sign == '-' ? -d : d;
        } else {
            return false;
        }
    }
    out.push_back(op);
    return true;
}

// The statement at start as read_plain_call reads its text (no decimal commas), its operands
// appended to out; false (out as it was) when not sure.
bool decode_plain_statement(char* start, aql_run_note* n, std::vector<aql_run_operand>& out) {
    // Offsets of 16 bits: the text a helper reads of a statement stays below that.
    constexpr std::ptrdiff_t longest = 60000;
    const std::size_t first = out.size();
    auto fail = [&] {
        out.resize(first);
        return false;
    };
    char name[32];
    std::uint32_t hash = 0;
    char* q = start;
    if (!scan_name_hashed(&q, name, &hash)) return false;
    n->first = static_cast<std::uint32_t>(first);
    n->target_end = 0;
    n->target_hash = 0;
    n->callee = 0;
    n->callee_end = static_cast<std::uint16_t>(scanned_name_end(start) - start);
    if (*q == '=') {
        n->target_end = n->callee_end;
        n->target_hash = hash;
        q = aql_skip_blanks(q + 1);
        if (q - start > longest) return false;
        char* callee = q;
        if (!aql_scan_name(&q, name)) return false;
        n->callee = static_cast<std::uint16_t>(callee - start);
        n->callee_end = static_cast<std::uint16_t>(scanned_name_end(callee) - start);
    }
    if (*q != '(') return false;
    char* p = q;
    aql_scan_keyword(&p, "(");
    int count = 0;
    if (!aql_scan_keyword(&p, ")")) {
        while (true) {
            p = aql_skip_blanks(p);
            if (p - start > longest) return fail();
            if (*p == '{') {
                const std::size_t at = out.size();
                aql_run_operand group{};
                group.kind = aql_run_operand::group;
                group.begin = static_cast<std::uint16_t>(p - start);
                out.push_back(group);
                char* g = p + 1;
                if (!aql_scan_group_end(&g)) {
                    while (true) {
                        if (!decode_plain_operand(&g, start, out) || g - start > longest) return fail();
                        if (aql_scan_keyword(&g, ",")) continue;
                        if (aql_scan_group_end(&g)) break;
                    }
                }
                const char* close = g;
                while (close[-1] != '}') --close;
                out[at].end = static_cast<std::uint16_t>(close - start);
                out[at].elements = static_cast<std::uint16_t>(out.size() - at - 1);
                out[at].head = aql_plain_call::text_head(p, close);
                p = g;
            } else if (*p != ',' && *p != ')') {
                if (!decode_plain_operand(&p, start, out)) return fail();
            } else {
                out.push_back(aql_run_operand{});
            }
            if (++count > aql_max_arguments) return fail();
            if (aql_scan_keyword(&p, ",")) continue;
            if (aql_scan_keyword(&p, ")")) break;
            return fail();
        }
    }
    if (p - start > longest) return fail();
    n->count = static_cast<std::uint16_t>(count);
    n->length = static_cast<std::uint16_t>(p - start);
    return true;
}

// The run's notes of one chunk.
struct run_notes {
    using note = aql_run_note;
    static constexpr int ring = 8;
    static constexpr bool after_blanks = true;  // the run passes them before the next statement
    std::vector<note> notes;
    std::vector<aql_run_operand> operands;
    void clear() {
        notes.clear();
        operands.clear();
    }
    std::uint32_t add(char* q, std::uint32_t position) {
        aql_run_note n{};
        if (!decode_plain_statement(q, &n, operands)) return 0;
        n.position = position;
        notes.push_back(n);
        return n.length;
    }
};

} // namespace

class aql_run_prescan : public prescan_ring<run_notes> {
public:
    aql_run_prescan(const char* end, int workers, int chunk_shift) : prescan_ring(end, workers, chunk_shift), end(end) {}
    const char* const end;
    const char* next = nullptr;  // where the run that goes on with them starts, at the earliest
};

aql_run_prescan_holder::~aql_run_prescan_holder() { end(); }

void aql_run_prescan_holder::end() {
    delete threads;
    threads = nullptr;
}

namespace {

void pause_run_prescan(aql_context* c) {
    if (c && c->run_prescan.threads) c->run_prescan.threads->pause();
}

} // namespace

bool aql_plain_call::lend_noted_group(const char* begin, int length, std::uint64_t head, aql_value* arg) {
    for (constant_group& e : groups) {
        // The text first.
        if (e.head != head || e.length != length || !e.group || e.lent || e.group->refs != 1 ||
            (length > 8 && std::memcmp(begin + 8, e.text + 8, static_cast<std::size_t>(length - 8)) != 0))
            continue;
        lend(e, arg);
        return true;
    }
    return false;
}

bool aql_context::read_noted_operand(const char* start, const aql_run_operand& op, aql_value* out, aql_plain_call* call) {
    switch (op.kind) {
    case aql_run_operand::integer:
        out->kind = aql_kind_integer;
        out->i = op.i;
        return true;
    case aql_run_operand::real:
        out->kind = aql_kind_real;
        out->d = op.d;
        return true;
    case aql_run_operand::string:
        out->kind = aql_kind_string;
        out->s = call->constant_text(start + op.begin, start + op.end);
        return true;
    default: break;
    }
    char name[32];
    keep_name(name, start + op.begin, start + op.end);
    return read_plain_variable(name, op.hash, out);
}

bool aql_context::read_noted_call(char** cursor, const aql_run_note& note, const aql_run_operand* operands,
                                  aql_plain_call* call, aql_global_entry* known) {
    char* const start = *cursor;
    char name[32];
    call->assigns = false;
    bool known_target = false;
    if (known && note.target_end && known_name_end(start, known)) {
        // The target bound as the check bound it.
        call->cell = aql_bind_global_again(known);
        known_target = call->cell != nullptr;
    }
    if (known_target) {
        call->distance = aql_distance_global;
        call->slot = 0;
    }
    if (note.target_end) {
        keep_name(name, start, start + note.target_end);
        if (!take_plain_target(call, name, note.target_hash, known_target)) return false;
    }
    keep_name(name, start + note.callee, start + note.callee_end);
    if (!take_plain_callee(call, name)) return false;
    int count = 0;
    bool whole = true;
    const aql_run_operand* op = operands;
    for (; count < note.count; ++count) {
        aql_value* arg = &call->args[count];
        // Numbers and left-out arguments here, the rest out of line (arg is all zero bytes).
        switch (op->kind) {
        case aql_run_operand::integer:
            arg->kind = aql_kind_integer;
            arg->i = op++->i;
            continue;
        case aql_run_operand::real:
            arg->kind = aql_kind_real;
            arg->d = op++->d;
            continue;
        case aql_run_operand::empty: ++op; continue;
        default: break;
        }
        if (op->kind == aql_run_operand::group) {
            const aql_run_operand* element = op + 1;
            const aql_run_operand* after = element + op->elements;
            if (!call->lend_noted_group(start + op->begin, op->end - op->begin, op->head, arg)) {
                aql_value_set_new_group(arg);
                bool constant = true;
                for (; element < after; ++element) {
                    if (element->kind == aql_run_operand::name) constant = false;
                    aql_value v = aql_value_invalid();
                    if (!read_noted_operand(start, *element, &v, call)) {
                        aql_value_release(&v);
                        whole = false;
                        break;
                    }
                    aql_group_append_move(arg->g, &v);
                }
                if (whole && constant) call->keep_group(start + op->begin, start + op->end, arg);
            }
            op = after;
        } else {
            whole = read_noted_operand(start, *op++, arg, call);
        }
        if (!whole) break;
    }
    call->count = count;
    if (!whole) {
        call->abandon_arguments();
        return false;
    }
    *cursor = start + note.length;
    return true;
}

bool aql_context::run_plain_call(aql_plain_call* call) {
    // As execute runs an st_assign or st_call, and call_named_function the call by name.
    aql_value* target = nullptr;
    aql_value v = aql_value_invalid();
    if (!stop_flag) {
        if (call->assigns)
            target = call->distance == aql_distance_global ? call->cell : slot_of(call->distance, call->slot, nullptr);
        dispatch_builtin(call->name, call->args, call->count, target ? &v : &result_value, call->memo);
    }
    // The arguments given back and the array all zero bytes again. A built-in may write past
    // its arguments: the rest is given back too when any byte of the array is not zero then.
    for (int i = 0; i < call->count; ++i) aql_value_release(&call->args[i]);
    std::memset(static_cast<void*>(call->args), 0, sizeof(aql_value) * static_cast<std::size_t>(call->count));
    if (!all_zero_bytes<sizeof call->args>(call->args)) {
        for (aql_value& a : call->args) aql_value_release(&a);
        std::memset(static_cast<void*>(call->args), 0, sizeof call->args);
    }
    call->return_groups();
    if (target) {
        aql_value_release(target);
        *target = v;
    }
    if (stop_flag) {
        if (aql_signal_pending_flag) aql_check_signals();
        if (stop_flag == 2) aql_report_message(171, aql_severity, "floating point or integer overflow");
        return true;
    }
    return false;
}

bool aql_context::run_text_statements(const aql_node* s) {
    const auto* record = static_cast<const aql_text_statements*>(s->c.p);
    char* start = const_cast<char*>(s->a.t);
    aql_global_view& view = aql_current_global_view();
    // The parse state of the run and the program's own, swapped in and out around each parse.
    struct parse_state {
        char escape;
        bool comma, strict;
        aql_node* symbols;
        aql_global_view view;
        const char* stop;
    };
    parse_state parsing = {record->escape_char, record->comma_decimal, record->strict_declaration,
                           record->scope_symbols, {record->first_serial, true}, s->b.t};
    parse_state running{};
    auto install = [&](const parse_state& p) {
        escape_char = p.escape;
        comma_decimal = p.comma;
        strict_declaration = p.strict;
        main_function->b.n = p.symbols;
        view = p.view;
        parse_stop = p.stop;
    };
    auto enter = [&] {
        running = {escape_char, comma_decimal, strict_declaration, main_function->b.n, view, parse_stop};
        install(parsing);
    };
    auto leave = [&] {
        parsing.view = view;
        install(running);
    };
    const char* saved_position = current_position;
    const mem_pool::mark mark = tree_pool->remember();
    const std::size_t texts = constant_texts.size();
    aql_node* list = nullptr;
    aql_node** tail = &list;
    char* cursor = start;
    bool returned = false;
    bool stopped = false;
    // The runs parse in their text: the notes of mentions are read to the end first.
    if (mention_notes) aql_complete_mention_notes(mention_notes);
    aql_run_prescan* const ahead = run_prescan_of(s);
    if (record->all_plain && !debug_mode && !undefined_name_callback) {
        // Every statement of the run is plain: each is read and run in turn, a call of a
        // built-in straight from its text, any other from its tree. Nothing a plain statement
        // reads is changed by running the ones before it, except the variables, which its
        // tree would read when it runs, just after them.
        aql_plain_call call;
        std::memset(static_cast<void*>(call.args), 0, sizeof call.args);
        call.builtin_count = 0;
        call.text_count = call.text_next = 0;
        for (aql_plain_call::constant_group& e : call.groups) e = {};
        call.group_next = 0;
        call.groups_lent = false;
        for (aql_dispatch_memo& m : call.memos) m.valid = false;
        // The targets the check bound, one for each statement in turn.
        const std::uint32_t target_count = record->targets ? record->target_count : 0;
        // The first run of these statements gives back the values nothing reads any more.
        const bool releasing = record->target_capacity != UINT32_MAX && plan_dying_globals(s);
        std::uint32_t ordinal = 0;
        while (true) {
            char* p = cursor;
            while (aql_is_blank(*p)) ++p;
            cursor = p;
            // A statement run may have turned the debugger on: the rest steps through it.
            if (!*p || p >= parsing.stop || aql_name_char_kind(*p) != 1 || debug_mode || undefined_name_callback) break;
            enter();
            current_position = p;
            aql_node* const run_scope = current_scope;
            current_scope = main_function;
            aql_global_entry* const known = ordinal < target_count ? record->targets[ordinal] : nullptr;
            // The targets of the statements a few ahead, and their globals.
            if (ordinal + 16 < target_count) {
                __builtin_prefetch(record->targets + ordinal + 16);
                __builtin_prefetch(record->targets[ordinal + 4]);
            }
            ++ordinal;
            const aql_run_note* note = ahead ? ahead->find(p) : nullptr;
            if (note) {
                // The notes come from the threads' caches: those of the statements a few ahead
                // are fetched while this one runs.
                const run_notes& in = ahead->found_in();
                if (note + 8 < in.notes.data() + in.notes.size()) {
                    const aql_run_operand* soon = in.operands.data() + note[4].first;
                    __builtin_prefetch(note + 8);
                    __builtin_prefetch(soon);
                    __builtin_prefetch(soon + 4);
                    __builtin_prefetch(soon + 8);
                }
            }
            // The names that reading the statement binds are in the text of the run.
            const bool binding = aql_set_text_binding(true);
            const bool direct = note ? read_noted_call(&cursor, *note, ahead->found_in().operands.data() + note->first, &call, known)
                                     : read_plain_call(&cursor, &call, known);
            if (ahead) ahead->quiet(p);
            aql_node* n = direct ? nullptr : build_plain_statement(&cursor, p);
            aql_set_text_binding(binding);
            current_scope = run_scope;
            leave();
            if (!direct && !n) {
                cursor = p;
                break;
            }
            current_position = p;
            if (direct ? run_plain_call(&call) : execute(n)) {
                returned = stopped = true;
                break;
            }
            if (releasing) release_dying_globals(cursor);
        }
        for (aql_dispatch_memo& m : call.memos) m.forget();
        call.forget_texts();
        call.forget_groups();
        if (!stopped && cursor != start) saved_position = current_position;
    }
    if (!stopped) {
        // Parsing decodes string constants in place: the text is restored after it. (Reading
        // plain statements changes none of their text.)
        char* const rest = cursor;
        // The parse writes into the text: the helper threads stop reading it first.
        if (ahead && rest < s->b.t) ahead->pause();
        const std::string pristine(static_cast<const char*>(rest), s->b.t);
        enter();
        top_level_list = false;
        parse_statements(&cursor, tail, main_function);
        std::memcpy(rest, pristine.data(), pristine.size());
        leave();
        current_position = saved_position;
        returned = execute(list);
    }
    release_constant_texts(constant_texts, texts);
    tree_pool->rollback(mark);
    // The targets are read once: a second run binds them itself.
    auto* kept = const_cast<aql_text_statements*>(record);
    mem_free(kept->targets);
    kept->targets = nullptr;
    kept->target_count = 0;
    kept->target_capacity = UINT32_MAX;
    if (ahead) {
        // The threads go on with the next run when it follows at once; they read nothing of
        // this one's text any more, which may be given back now.
        const aql_node* next = s->next;
        if (!returned && !stop_flag && next && next->kind == st_reparse && next->a.t >= s->b.t && next->a.t < ahead->end &&
            static_cast<const aql_text_statements*>(next->c.p)->all_plain) {
            ahead->hold(s->b.t);
            ahead->next = next->a.t;
        } else {
            run_prescan.end();
        }
    }
    pass_text_statements(s);
    return returned;
}

bool aql_context::plan_dying_globals(const aql_node* s) {
    if (dying_file == -2) {
        dying_file = -1;
        // The notes serve this one list.
        struct notes_ended {
            aql_context* c;
            ~notes_ended() {
                aql_end_mention_notes(c->mention_notes);
                c->mention_notes = nullptr;
            }
        } ended{this};
        int file = -1;
        for (int i = 0; i < include_count; ++i) {
            const fut_file* f = include_buffers[i];
            if (include_plain[i] && f && f->text() && s->a.t >= f->text() && s->b.t <= f->text() + f->size()) file = i;
        }
        if (file < 0) return false;
        // What the other files name is kept; a file without its text could name anything.
        for (int i = 0; i < include_count; ++i) {
            if (i == file) continue;
            const fut_file* f = include_buffers[i];
            if (!f || !f->text()) return false;
            aql_last_global_mentions(f->text(), f->text() + f->size(), nullptr);
        }
        const fut_file* f = include_buffers[file];
        // The notes of the load tell the same as a reading of the text from the run on, unless
        // the run begins inside a run of name characters.
        const char* from = mention_notes && mention_file == file ? aql_mention_notes_from(mention_notes) : nullptr;
        if (!from || s->a.t < from || (s->a.t != from && aql_name_char_kind(s->a.t[-1])) ||
            !aql_noted_global_mentions(mention_notes, s->a.t, &dying))
            aql_last_global_mentions(s->a.t, f->text() + f->size(), &dying);
        dying_file = file;
    }
    if (dying_file < 0) return false;
    const fut_file* f = include_buffers[dying_file];
    return f && f->text() && s->a.t >= f->text() && s->b.t <= f->text() + f->size() && !dying.empty();
}

void aql_context::release_dying_globals(const char* cursor) {
    while (dying_next < dying.size() && dying[dying_next].at < cursor) {
        aql_global_entry* e = dying[dying_next++].entry;
        if (!(e->marks & aql_global_pinned)) aql_value_clear(&e->value);
    }
    if (dying_next == dying.size() && !dying.empty()) {
        // All given back: the list goes too.
        std::vector<aql_global_mention>().swap(dying);
        dying_next = 0;
    }
}

aql_run_prescan* aql_context::run_prescan_of(const aql_node* s) {
    const auto* record = static_cast<const aql_text_statements*>(s->c.p);
    aql_run_prescan* ahead = run_prescan.threads;
    const bool plain = record->all_plain && !record->comma_decimal && !debug_mode && !undefined_name_callback;
    if (ahead) {
        if (plain && s->a.t == ahead->next) {
            ahead->release();
            return ahead;
        }
        run_prescan.end();
    }
    if (!plain || prescan_workers <= 0) return nullptr;
    // The threads read the rest of a large script loaded from a file.
    for (int i = 0; i < include_count; ++i) {
        const fut_file* f = include_buffers[i];
        const char* end = f->text() ? f->text() + f->size() : nullptr;
        if (!include_plain[i] || !end || s->a.t < f->text() || s->b.t > end) continue;
        if (static_cast<std::size_t>(end - s->a.t) < prescan_min_bytes) return nullptr;
        ahead = new aql_run_prescan(end, prescan_workers, prescan_chunk_shift);
        ahead->start(s->a.t);
        run_prescan.threads = ahead;
        return ahead;
    }
    return nullptr;
}

namespace {

// What stays of the passed text before the next statement: an error's context shows the
// lines before it.
constexpr std::ptrdiff_t passed_margin = 16 * 1024;

} // namespace

void aql_context::pass_text_statements(const aql_node* s) {
    const std::size_t block = aql_text_release_block();
    if (block == SIZE_MAX || debug_mode) return;
    if (s->a.t != passed_end || passed_file < 0) {
        passed_file = -1;
        for (int i = 0; i < include_count; ++i) {
            const fut_file* f = include_buffers[i];
            if (include_plain[i] && f->text() && s->a.t >= f->text() && s->b.t <= f->text() + f->size()) {
                passed_file = i;
                break;
            }
        }
        passed_start = s->a.t;
    }
    passed_end = s->b.t;
    if (passed_file < 0) return;
    // The next statement's margin and a whole block behind it, or nothing yet.
    const auto least = static_cast<std::ptrdiff_t>(std::min<std::size_t>(block, PTRDIFF_MAX / 2)) + passed_margin;
    if (passed_end - passed_start < least) return;
    const char* to = passed_end - passed_margin;
    fut_file* f = include_buffers[passed_file];
    // Lines after the given-back text are counted from the index, which must span it first.
    extend_line_index(passed_file, static_cast<std::size_t>(to - f->text()) / locate_block + 1);
    f->release(passed_start, to);
    passed_start = to;
}

bool aql_context::restore_passed_text() {
    run_prescan.end();
    passed_file = -1;
    passed_start = passed_end = nullptr;
    bool whole = true;
    for (int i = 0; i < include_count; ++i)
        if (include_buffers[i]->has_released() && !include_buffers[i]->restore()) whole = false;
    return whole;
}

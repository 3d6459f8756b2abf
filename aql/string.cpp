// aql/string.cpp - aql_string and the text item and comment scanners.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "aql/string.h"

#include <cstring>
#include <string>

#include "aql/mem.h"
#include "aql/version.h"

extern const aql_version_info aql_version_string = {__FILE__, __DATE__, __TIME__};

namespace {

// Stands in for a representation that could not be allocated: an empty text that no handle
// ever writes into (its count never reaches 0; every writer detaches or refuses first).
aql_string_rep* unallocated_rep() {
    static aql_string_rep rep{nullptr, 0, 0, 1 << 30};
    return &rep;
}

aql_string_rep* new_rep() {
    auto* r = static_cast<aql_string_rep*>(mem_alloc(sizeof(aql_string_rep)));
    if (!r) {
        ++unallocated_rep()->refs;
        return unallocated_rep();
    }
    r->buffer = nullptr;
    r->length = 0;
    r->capacity = 0;
    r->refs = 1;
    return r;
}

constexpr long long largest_buffer = 0x7fffffff;

// A buffer of n bytes; null, the failure reported (out of memory, or a text longer than a
// length can hold), when it cannot be had: the caller then leaves its string as it was.
char* new_buffer(long long n) {
    if (n <= 0) return nullptr;
    if (n > largest_buffer) {
        mem_fail(static_cast<std::size_t>(n));
        return nullptr;
    }
    return static_cast<char*>(mem_alloc(static_cast<std::size_t>(n)));
}

// The capacity of a buffer that grows geometrically to hold need bytes.
long long grown_capacity(long long capacity, long long need) {
    long long cap = capacity * 2;
    if (cap < need) cap = need;
    if (cap < 16) cap = 16;
    if (cap > largest_buffer && need <= largest_buffer) cap = largest_buffer;
    return cap;
}

int text_length(const char* text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

bool inside(const aql_string_rep* r, const char* p) {
    return r->buffer && p >= r->buffer && p < r->buffer + r->capacity;
}

// Grows an unshared representation to hold need bytes (doubling); false when it cannot.
bool grow_geometrically(aql_string_rep* rep, long long need, const char*& bytes) {
    if (rep == unallocated_rep()) return false;
    if (rep->capacity >= need) return true;
    const long long cap = grown_capacity(rep->capacity, need);
    if (cap > largest_buffer) {
        mem_fail(static_cast<std::size_t>(need));
        return false;
    }
    std::ptrdiff_t offset = inside(rep, bytes) ? bytes - rep->buffer : -1;
    char* b = static_cast<char*>(mem_realloc(rep->buffer, static_cast<std::size_t>(cap)));
    if (!b) return false;
    if (!rep->buffer) b[0] = 0;
    rep->buffer = b;
    rep->capacity = static_cast<std::int32_t>(cap);
    if (offset >= 0) bytes = b + offset;
    return true;
}

} // namespace

aql_string_rep* aql_string_rep_new(const char* text, int length, int capacity) {
    aql_string_rep* r = new_rep();
    if (r == unallocated_rep()) return r;
    if (capacity < length + 1) capacity = length + 1;
    r->buffer = new_buffer(capacity);
    if (!r->buffer) return r;   // empty
    if (length) std::memcpy(r->buffer, text, static_cast<std::size_t>(length));
    r->buffer[length] = 0;
    r->length = length;
    r->capacity = capacity;
    return r;
}

void aql_string_rep_append_growing(aql_string_rep* rep, const char* bytes, int n) {
    // The caller holds the only reference that matters (the target of an in-place append):
    // the representation grows whatever its count says.
    if (n <= 0) return;
    if (!grow_geometrically(rep, static_cast<long long>(rep->length) + n + 1, bytes)) return;
    std::memmove(rep->buffer + rep->length, bytes, static_cast<std::size_t>(n));
    rep->length += n;
    rep->buffer[rep->length] = 0;
}

void aql_string_rep_release(aql_string_rep* rep) {
    if (--rep->refs <= 0) {
        mem_free(rep->buffer);
        mem_free(rep);
    }
}

aql_string::aql_string() : rep_(new_rep()) {}

aql_string::aql_string(const char* text, int min_capacity) : rep_(new_rep()) {
    if (rep_ == unallocated_rep()) return;
    int l = text_length(text);
    int cap = l + 1 > min_capacity ? l + 1 : min_capacity;
    rep_->buffer = new_buffer(cap);
    if (!rep_->buffer) return;
    if (l) std::memcpy(rep_->buffer, text, static_cast<std::size_t>(l));
    rep_->buffer[l] = 0;
    rep_->length = l;
    rep_->capacity = cap;
}

aql_string::aql_string(const aql_string& other) : rep_(other.rep_) { ++rep_->refs; }

aql_string aql_string::adopt(aql_string_rep* rep) { return aql_string(rep); }

aql_string_rep* aql_string::detach_rep_keep() {
    aql_string_rep* r = rep_;
    rep_ = nullptr;
    return r;
}

aql_string_rep* aql_string::detach_rep() {
    aql_string_rep* r = rep_;
    rep_ = new_rep();
    return r;
}

void aql_string::release() {
    if (!rep_) return;
    aql_string_rep_release(rep_);
    rep_ = nullptr;
}

void aql_string::share(const aql_string& other) {
    ++other.rep_->refs;
    if (rep_) aql_string_rep_release(rep_);
    rep_ = other.rep_;
}

aql_string aql_string::clone(int min_capacity) const {
    if (!rep_->buffer) return aql_string();
    aql_string s(text(), min_capacity);
    return s;
}

// A new private representation of n bytes; the text is kept when copy_text is set. False, the
// string unchanged, when the memory cannot be had.
bool aql_string::detach_to(long long n, bool copy_text) {
    char* b = nullptr;
    if (n > 0) {
        b = new_buffer(n);
        if (!b) return false;
    }
    aql_string_rep* r = new_rep();
    if (r == unallocated_rep()) {
        --r->refs;
        mem_free(b);
        return false;
    }
    if (b) {
        r->buffer = b;
        r->capacity = static_cast<std::int32_t>(n);
        if (copy_text && rep_->buffer) {
            std::memcpy(r->buffer, rep_->buffer, static_cast<std::size_t>(rep_->length) + 1);
            r->length = rep_->length;
        } else {
            r->buffer[0] = 0;
        }
    }
    aql_string_rep_release(rep_);
    rep_ = r;
    return true;
}

bool aql_string::grow(long long n) {
    if (rep_->capacity >= n) return true;
    if (rep_ == unallocated_rep()) return detach_to(n, false);
    char* b = new_buffer(n);
    if (!b) return false;
    if (rep_->buffer)
        std::memcpy(b, rep_->buffer, static_cast<std::size_t>(rep_->length) + 1);
    else
        b[0] = 0;
    mem_free(rep_->buffer);
    rep_->buffer = b;
    rep_->capacity = static_cast<std::int32_t>(n);
    return true;
}

bool aql_string::make_unique(long long n) {
    if (rep_->length >= n) n = static_cast<long long>(rep_->length) + 1;
    if (rep_->refs > 1) return detach_to(n, true);
    return grow(n);
}

bool aql_string::clear(long long n) {
    if (n == 0) n = rep_->capacity;
    if (rep_->refs > 1) {
        if (!detach_to(n, false)) return false;
    } else if (rep_->capacity < n) {
        char* b = new_buffer(n);
        if (!b) return false;
        mem_free(rep_->buffer);
        rep_->buffer = b;
        rep_->capacity = static_cast<std::int32_t>(n);
    }
    if (rep_->buffer) rep_->buffer[0] = 0;
    rep_->length = 0;
    return true;
}

int aql_string::set_capacity(int n) {
    if (n != rep_->capacity && rep_->length < n && rep_ != unallocated_rep()) {
        char* b = new_buffer(n);
        if (!b) return rep_->capacity;
        if (rep_->buffer)
            std::memcpy(b, rep_->buffer, static_cast<std::size_t>(rep_->length) + 1);
        else
            b[0] = 0;
        mem_free(rep_->buffer);
        rep_->buffer = b;
        rep_->capacity = n;
    }
    return rep_->capacity;
}

void aql_string::assign_text(const char* text) {
    std::string keep;
    if (text && inside(rep_, text)) {
        keep = text;
        text = keep.c_str();
    }
    int l = text_length(text);
    if (rep_->refs > 1) {
        if (!detach_to(l + 1, false)) return;
    } else if (rep_->capacity < l + 1) {
        char* b = new_buffer(l + 1);
        if (!b) return;
        mem_free(rep_->buffer);
        rep_->buffer = b;
        rep_->capacity = l + 1;
    }
    if (l) std::memcpy(rep_->buffer, text, static_cast<std::size_t>(l));
    rep_->buffer[l] = 0;
    rep_->length = l;
}

void aql_string::copy_from(const aql_string& other) {
    if (rep_ == other.rep_ || (rep_->buffer && rep_->buffer == other.rep_->buffer)) return;
    if (rep_->length == other.rep_->length &&
        (rep_->length == 0 || std::memcmp(text(), other.text(), static_cast<std::size_t>(rep_->length)) == 0))
        return;
    int l = other.length();
    if (!clear(static_cast<long long>(l) + 1)) return;
    std::memcpy(rep_->buffer, other.text(), static_cast<std::size_t>(l) + 1);
    rep_->length = l;
}

void aql_string::copy_text(const char* text) {
    std::string keep;
    if (text && inside(rep_, text)) {
        keep = text;
        text = keep.c_str();
    }
    int l = text_length(text);
    if (!clear(static_cast<long long>(l) + 1)) return;
    if (l) std::memcpy(rep_->buffer, text, static_cast<std::size_t>(l));
    rep_->buffer[l] = 0;
    rep_->length = l;
}

void aql_string::copy_prefix(const aql_string& other, int n, bool truncate_tail) {
    if (other.length() < n) {
        copy_from(other);
        return;
    }
    if (rep_ == other.rep_ || (rep_->buffer && rep_->buffer == other.rep_->buffer)) return;
    if (rep_->length == other.length() && std::memcmp(text(), other.text(), static_cast<std::size_t>(rep_->length)) == 0)
        return;
    if (!(n < rep_->length ? make_unique(static_cast<long long>(n) + 1) : clear(static_cast<long long>(n) + 1)))
        return;
    std::memcpy(rep_->buffer, other.text(), static_cast<std::size_t>(n));
    if (rep_->length < n || truncate_tail) {
        rep_->length = n;
        rep_->buffer[n] = 0;
    }
}

void aql_string::copy_text_prefix(const char* text, int n, bool truncate_tail) {
    std::string keep;
    if (text && inside(rep_, text)) {
        keep = text;
        text = keep.c_str();
    }
    int l = 0;
    if (text)
        while (l < n && text[l]) ++l;
    if (!(l < rep_->length ? make_unique(static_cast<long long>(l) + 1) : clear(static_cast<long long>(l) + 1)))
        return;
    if (l) std::memcpy(rep_->buffer, text, static_cast<std::size_t>(l));
    if (l != n || rep_->length < n || truncate_tail) {
        rep_->length = l;
        rep_->buffer[l] = 0;
    }
}

void aql_string::append(const aql_string& other) {
    int k = other.length();
    if (k == 0) return;
    bool self = other.rep_ == rep_;
    if (!make_unique(static_cast<long long>(rep_->length) + k + 1)) return;
    const char* src = self ? rep_->buffer : other.text();
    std::memmove(rep_->buffer + rep_->length, src, static_cast<std::size_t>(k));
    rep_->length += k;
    rep_->buffer[rep_->length] = 0;
}

void aql_string::append_text(const char* text) { append_text_prefix(text, 0x7fffffff); }

void aql_string::append_prefix(const aql_string& other, int n) {
    int k = other.length() < n ? other.length() : n;
    if (k <= 0) return;
    bool self = other.rep_ == rep_;
    if (!make_unique(static_cast<long long>(rep_->length) + k + 1)) return;
    const char* src = self ? rep_->buffer : other.text();
    std::memmove(rep_->buffer + rep_->length, src, static_cast<std::size_t>(k));
    rep_->length += k;
    rep_->buffer[rep_->length] = 0;
}

void aql_string::append_text_prefix(const char* text, int n) {
    if (!text) return;
    int k = 0;
    while (k < n && text[k]) ++k;
    if (k == 0) return;
    std::ptrdiff_t offset = inside(rep_, text) ? text - rep_->buffer : -1;
    if (!make_unique(static_cast<long long>(rep_->length) + k + 1)) return;
    const char* src = offset >= 0 ? rep_->buffer + offset : text;
    std::memmove(rep_->buffer + rep_->length, src, static_cast<std::size_t>(k));
    rep_->length += k;
    rep_->buffer[rep_->length] = 0;
}

void aql_string::append_char(char c) {
    if (rep_->refs > 1 || rep_->capacity < rep_->length + 2)
        if (!make_unique(static_cast<long long>(rep_->length) + 6)) return;
    rep_->buffer[rep_->length++] = c;
    rep_->buffer[rep_->length] = 0;
}

void aql_string::append_bytes_growing(const char* bytes, int n) {
    if (n <= 0) return;
    const long long need = static_cast<long long>(rep_->length) + n + 1;
    if (rep_->refs > 1) {
        if (!make_unique(need)) return;
    } else if (!grow_geometrically(rep_, need, bytes)) {
        return;
    }
    std::memmove(rep_->buffer + rep_->length, bytes, static_cast<std::size_t>(n));
    rep_->length += n;
    rep_->buffer[rep_->length] = 0;
}

void aql_string::truncate(int n) {
    if (n < 0 || n >= rep_->length) return;
    if (rep_->refs > 1 && !detach_to(rep_->capacity, true)) return;
    rep_->length = n;
    rep_->buffer[n] = 0;
}

void aql_string::pad(int n, char fill) {
    if (rep_->length >= n) return;
    if (!make_unique(static_cast<long long>(n) + 1)) return;
    for (int i = rep_->length; i < n; ++i) rep_->buffer[i] = fill;
    rep_->buffer[n] = 0;
    if (fill != 0) rep_->length = n;
}

void aql_string::set_length(int n) {
    if (n < 1)
        rep_->length = rep_->buffer ? static_cast<int>(std::strlen(rep_->buffer)) : 0;
    else
        rep_->length = n;
}

char* aql_string::copy_out(char* out) const {
    if (!out) out = static_cast<char*>(mem_alloc(static_cast<std::size_t>(rep_->length) + 1));
    if (!out) return nullptr;
    std::memcpy(out, text(), static_cast<std::size_t>(rep_->length) + 1);
    return out;
}

int aql_string::find_char(char c) const {
    const char* t = text();
    if (c == 0) return rep_->length;
    for (int i = 0; i < rep_->length; ++i)
        if (t[i] == c) return i;
    return -1;
}

int aql_string::find_last_char(signed char c) const {
    if (!rep_->buffer) return c == 0 ? 0 : -1;
    for (int i = rep_->length; i >= 0; --i)
        if (static_cast<signed char>(rep_->buffer[i]) == c) return i;
    return -1;
}

int aql_string::find_any(const char* set) const {
    const char* t = text();
    for (int i = 0; i < rep_->length; ++i)
        if (std::strchr(set, t[i])) return i;
    return -1;
}

aql_string aql_string_concat_char(const aql_string& s, char c) {
    aql_string r(s.text(), s.length() + 10);
    r.append_char(c);
    return r;
}

aql_string aql_string_concat_text(const aql_string& s, const char* text) {
    aql_string r(s.text(), s.length() + text_length(text) + 1);
    r.append_text(text);
    return r;
}

aql_string aql_string_concat(const aql_string& s, const aql_string& t) {
    aql_string r(s.text(), s.length() + t.length() + 1);
    r.append(t);
    return r;
}

bool aql_string_equal(const aql_string& a, const aql_string& b) {
    if (a.rep() == b.rep()) return true;
    if (a.rep()->buffer && a.rep()->buffer == b.rep()->buffer) return true;
    if (a.length() != b.length()) return false;
    if (a.length() == 0) return true;
    if (!a.rep()->buffer || !b.rep()->buffer) return false;
    return std::memcmp(a.rep()->buffer, b.rep()->buffer, static_cast<std::size_t>(a.length())) == 0;
}

// --- scanning ----------------------------------------------------------------------------

int aql_accented_letter(char letter, char mark) {
    // Rows: base letters; columns: grave, acute, circumflex, diaeresis, tilde, ring, ligature e.
    static const char bases[] = "AaEeIiOoUun";
    static const char marks[] = "`'^\"~oe";
    static const unsigned char table[11][7] = {
        {192, 193, 194, 196, 195, 197, 198}, // A
        {224, 225, 226, 228, 227, 229, 230}, // a
        {200, 201, 202, 203, 0, 0, 0},       // E
        {232, 233, 234, 235, 0, 0, 0},       // e
        {204, 205, 206, 207, 0, 0, 0},       // I
        {236, 237, 238, 239, 0, 0, 0},       // i
        {210, 211, 212, 214, 213, 0, 0},     // O
        {242, 243, 244, 246, 245, 0, 0},     // o
        {217, 218, 219, 220, 0, 0, 0},       // U
        {249, 250, 251, 252, 0, 0, 0},       // u
        {0, 0, 0, 0, 241, 0, 0},             // n
    };
    const char* b = letter ? std::strchr(bases, letter) : nullptr;
    const char* m = mark ? std::strchr(marks, mark) : nullptr;
    if (!b || !m) return 0;
    return table[b - bases][m - marks];
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Decodes one "@" sequence at p (p points after the "@"); answers the byte and the length
// consumed after the "@", or -1 when the "@" stays as typed.
int decode_at(const char* p, int* used) {
    char c = p[0];
    switch (c) {
    case '#': *used = 1; return 24;
    case '=': *used = 1; return 25;
    case 'm': *used = 1; return 181;
    case '%': *used = 1; return 176;
    case 'c': *used = 1; return 231;
    case '?': *used = 1; return 191;
    case '@': *used = 1; return '@';
    default: break;
    }
    if (is_digit(c) && !is_digit(p[1])) {
        *used = 1;
        return c - '0';
    }
    if (c == '/' && p[1] == '0') { *used = 2; return 29; }
    if (c == '+' && p[1] == '-') { *used = 2; return 177; }
    if (c == '|' && p[1] == '_') { *used = 2; return 27; }
    if (c == 's' && p[1] == 's') { *used = 2; return 223; }
    if (is_digit(c) && is_digit(p[1]) && !is_digit(p[2])) {
        *used = 2;
        return (c - '0') * 10 + (p[1] - '0');
    }
    if (c && p[1]) {
        int a = aql_accented_letter(c, p[1]);
        if (a) {
            *used = 2;
            return a;
        }
    }
    if (is_digit(c) && is_digit(p[1]) && is_digit(p[2])) {
        int v = (c - '0') * 100 + (p[1] - '0') * 10 + (p[2] - '0');
        if (v < 256) {
            *used = 3;
            return v;
        }
    }
    return -1;
}

bool stops_quoted(unsigned char c) { return c <= 22; }

} // namespace

bool aql_read_text_item(char** cursor, char** begin, char** end, char stop) {
    char* p = *cursor;
    if (!*p) {
        *begin = *end = p;
        return false;
    }
    bool complete;
    if (*p != '"') {
        *begin = p;
        while (*p && *p != stop && static_cast<unsigned char>(*p) > 22) ++p;
        *end = p;
        complete = true;
    } else {
        char* r = p + 1;
        char* w = r;
        *begin = w;
        int newlines = 0;
        complete = false;
        while (true) {
            unsigned char c = static_cast<unsigned char>(*r);
            if (c == '"') {
                complete = true;
                break;
            }
            if (stops_quoted(c)) break;
            char out = static_cast<char>(c);
            ++r;
            if (c == '\\') {
                unsigned char e = static_cast<unsigned char>(*r);
                if (stops_quoted(e)) break;
                if (e == 'n') {
                    out = '\n';
                    ++newlines;
                    ++r;
                } else if (e == 't') {
                    out = '\t';
                    ++r;
                } else if (e >= '0' && e <= '7') {
                    int v = 0, k = 0;
                    while (k < 3 && *r >= '0' && *r <= '7') {
                        v = v * 8 + (*r - '0');
                        ++r;
                        ++k;
                    }
                    out = static_cast<char>(v);
                    if (out == '\n') ++newlines;
                } else {
                    out = static_cast<char>(e);
                    ++r;
                }
            }
            if (out == '@') {
                int used = 0;
                int v = decode_at(r, &used);
                if (v >= 0) {
                    out = static_cast<char>(v);
                    r += used;
                }
            }
            // A text without escapes is left as it is (its pages may be the file's, not copies).
            if (*w != out) *w = out;
            ++w;
        }
        *end = w;
        // The space freed by decoding: one 0x02 per produced line feed, then blanks.
        char* f = w;
        for (; f < r && newlines > 0; ++f, --newlines) *f = 2;
        for (; f < r; ++f) *f = ' ';
        p = complete ? r + 1 : r;
        if (!complete) {
            *cursor = p;
            return false;
        }
    }
    while (*p && static_cast<unsigned char>(*p) <= 32) ++p;
    *cursor = p;
    return complete;
}

char aql_skip_comment_run(char** cursor) {
    char* p = *cursor;
    while (true) {
        if (p[0] == '/' && p[1] == '*') {
            char* e = std::strstr(p + 2, "*/");
            p = e ? e + 2 : p + std::strlen(p);
        } else if (p[0] == '/' && p[1] == '/') {
            while (*p && *p != '\n') ++p;
        } else {
            break;
        }
        while (*p && static_cast<unsigned char>(*p) <= 32) ++p;
    }
    *cursor = p;
    return *p;
}

// aql/string.h - aql_string, the shared, counted, copy-on-write text of the interpreter, and
// the two scanning routines of quoted text items and comments.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

/// The shared representation; a null buffer reads as "".
struct aql_string_rep {
    char* buffer = nullptr;
    std::int32_t length = 0;
    std::int32_t capacity = 0;
    std::int32_t refs = 1;
};

/// A handle to a shared representation: copies share it, and a write through a shared handle
/// first gives that handle its own copy. Capacities are exact unless a member says otherwise.
class aql_string {
public:
    /// Empty: a representation without buffer.
    aql_string();
    /// A copy of the text (null gives "" with a buffer) with at least min_capacity bytes.
    explicit aql_string(const char* text, int min_capacity = 0);
    /// Shares other's representation.
    aql_string(const aql_string& other);
    aql_string& operator=(const aql_string& other) {
        share(other);
        return *this;
    }
    ~aql_string() { release(); }

    /// Takes over one reference to rep (no count change).
    static aql_string adopt(aql_string_rep* rep);
    /// Gives up the handle's reference without releasing it; the handle becomes empty-less.
    aql_string_rep* detach_rep();
    /// Gives up the reference and leaves the handle null (it must not be used again).
    aql_string_rep* detach_rep_keep();
    aql_string_rep* rep() const { return rep_; }

    /// Drops the handle's reference (the handle must not be used afterwards except by share).
    void release();
    /// Shares other's representation; its count is raised before ours is dropped (self-share safe).
    void share(const aql_string& other);
    /// A new unshared string with the same text and at least min_capacity bytes.
    aql_string clone(int min_capacity = 0) const;

    /// These four make room for n bytes (the text kept by the first two); false, the string
    /// unchanged, when the memory cannot be had (the failure is reported through mem_fail).
    bool make_unique(long long n);
    bool grow(long long n);
    bool clear(long long n = 0);
    int set_capacity(int n);

    void assign_text(const char* text);
    void copy_from(const aql_string& other);
    void copy_text(const char* text);
    void copy_prefix(const aql_string& other, int n, bool truncate);
    void copy_text_prefix(const char* text, int n, bool truncate);

    void append(const aql_string& other);
    void append_text(const char* text);
    void append_prefix(const aql_string& other, int n);
    void append_text_prefix(const char* text, int n);
    void append_char(char c);
    /// Appends n bytes, growing the buffer geometrically (in-place appends of a one-holder text).
    void append_bytes_growing(const char* bytes, int n);

    void truncate(int n);
    void pad(int n, char fill);
    void set_length(int n);
    /// Copies text and terminator into buffer, or into a new mem_alloc block when null (null
    /// when that cannot be had).
    char* copy_out(char* buffer) const;

    int find_char(char c) const;
    int find_last_char(signed char c) const;
    int find_any(const char* set) const;

    const char* text() const { return rep_->buffer ? rep_->buffer : ""; }
    char* buffer() { return rep_->buffer; }
    int length() const { return rep_->length; }
    int capacity() const { return rep_->capacity; }
    int refs() const { return rep_->refs; }

private:
    explicit aql_string(aql_string_rep* rep) : rep_(rep) {}
    bool detach_to(long long n, bool copy_text);
    aql_string_rep* rep_;
};

/// New strings made of s and one character, s and a text, s and t.
aql_string aql_string_concat_char(const aql_string& s, char c);
aql_string aql_string_concat_text(const aql_string& s, const char* text);
aql_string aql_string_concat(const aql_string& s, const aql_string& t);
/// Equality of two strings (same representation or buffer, else byte for byte).
bool aql_string_equal(const aql_string& a, const aql_string& b);

/// Representation-level helpers for values, which hold a bare representation pointer.
aql_string_rep* aql_string_rep_new(const char* text, int length, int capacity = 0);
/// Appends to an unshared representation, growing its buffer geometrically.
void aql_string_rep_append_growing(aql_string_rep* rep, const char* bytes, int n);
inline void aql_string_rep_ref(aql_string_rep* rep) { ++rep->refs; }
void aql_string_rep_release(aql_string_rep* rep);
inline const char* aql_string_rep_text(const aql_string_rep* rep) { return rep && rep->buffer ? rep->buffer : ""; }

/// The ISO 8859-1 letter of a base letter and a mark (grave, ', ^, ", ~, o, e); 0 if none.
int aql_accented_letter(char letter, char mark);

/// Reads one item at the cursor: a quoted text (decoded in place) or the characters up to
/// the stop character or a control character. Answers whether the item is complete.
bool aql_read_text_item(char** cursor, char** begin, char** end, char stop);
/// Passes over comments of both kinds and the blanks behind them; answers the character reached.
char aql_skip_comment_run(char** cursor);
/// The same; the parser asks at every operand, and most of them start no comment.
inline char aql_skip_comments(char** cursor) { return **cursor == '/' ? aql_skip_comment_run(cursor) : **cursor; }

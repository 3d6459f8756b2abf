// core/string.h - C_string, the text value of the whole program, and the two scanners
// C_string_scanner (blank/tab separated words) and C_field_scanner (tab separated fields).
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

/// One owned, NUL-terminated 8-bit character buffer, or null.
///
/// Null is the empty string. A string made from an empty C text holds an allocated text of
/// length 0; both forms have length 0 and behave alike except in operator==,
/// equalsIgnoreCase and startsWith. No length or capacity is stored: every change allocates
/// exactly the new length plus the terminator. Copies are deep. Characters are bytes.
class C_string {
public:
    /// Empty (null).
    C_string() noexcept = default;
    /// A copy of s; null gives the empty (null) string, "" gives an allocated empty text.
    C_string(const char* s);
    /// n copies of c (n = 0: an allocated empty text; n < 0: the empty string).
    C_string(char c, std::int16_t n);
    /// A copy; an empty source (null or allocated empty) gives null.
    C_string(const C_string& other);
    /// Takes over the other's text; the other becomes null.
    C_string(C_string&& other) noexcept : text_(other.text_) { other.text_ = nullptr; }
    /// A copy of the characters of a std::string / std::string_view (always allocated).
    explicit C_string(std::string_view s);
    ~C_string();

    /// The characters for reading; for the empty (null) string a shared static "" (never null).
    const char* text() const noexcept { return text_ ? text_ : empty_text; }
    /// The raw pointer (null for the null string). Callers may change characters in place,
    /// not the length.
    char* data() noexcept { return text_; }
    const char* data() const noexcept { return text_; }
    /// Number of characters, 0 when empty.
    int length() const noexcept;
    /// True for both empty forms.
    bool isEmpty() const noexcept { return !text_ || !*text_; }
    /// True only for the null form.
    bool isNull() const noexcept { return !text_; }

    /// Replaces the text by a copy of s (null gives the empty string). s may point into this
    /// string's own text.
    C_string& operator=(const char* s);
    /// Replaces the text by a copy of the other's text (an empty other gives null).
    C_string& operator=(const C_string& other);
    C_string& operator=(C_string&& other) noexcept;

    /// Replaces the text by the first n characters of s (a block of n + 1 bytes, NUL at
    /// position n; if s is shorter the text ends with s). Null s or n < 0 gives the empty
    /// string; n = 0 gives an allocated empty text.
    void assign(int n, const char* s);
    /// Used on an empty string (to read stored strings of known length): allocates room for
    /// n characters (zero-filled) with the terminator at position n and returns the writable
    /// block for the caller to fill. A text held before is released first. n < 1 leaves the
    /// string empty (null) and returns null.
    char* reserve(int n);

    /// Appends s; null is ignored.
    C_string& operator+=(const char* s);
    /// Appends the other's text.
    C_string& operator+=(const C_string& other);
    /// A new string: this text followed by s (null s: a plain copy).
    C_string operator+(const char* s) const;
    C_string operator+(const C_string& other) const;

    /// Text to double in the C locale (strtod rules), 0.0 when empty or not a number.
    double toDouble() const;
    /// Text to int in the C locale (atoi rules: blanks, sign, digits), 0 when empty.
    int toInt() const;

    /// True when this string is null and s is null, or both are non-null and equal
    /// character by character (so null != "" and an allocated "" != a null s).
    bool operator==(const char* s) const noexcept;
    bool operator!=(const char* s) const noexcept { return !(*this == s); }
    /// Same rule with the other's raw pointer: null == null, null != allocated "".
    bool operator==(const C_string& other) const noexcept { return *this == other.text_; }
    bool operator!=(const C_string& other) const noexcept { return !(*this == other.text_); }
    /// As operator==, ASCII letters compared without regard to case.
    bool equalsIgnoreCase(const char* s) const noexcept;
    /// False for a null string; otherwise true when the text begins with s (every allocated
    /// text starts with ""). A null s counts as "".
    bool startsWith(const char* s) const noexcept;

    /// The characters of text in front of the first occurrence of pattern; the whole text
    /// when pattern does not occur; empty when pattern is empty.
    static C_string before(const C_string& text, const C_string& pattern);
    /// The characters following the first occurrence of pattern; empty when it does not
    /// occur; the whole text when pattern is empty.
    static C_string after(const C_string& text, const C_string& pattern);

    /// Replaces each tab by blanks up to the next column that is a multiple of width
    /// (columns of the new text, from 0). Nothing for an empty string, a negative width or
    /// a text without tabs. Width 0 removes the tabs.
    void expandTabs(int width);
    /// Deletes a CR in front of LF or CR and puts a blank into every empty line
    /// («\nA\n\nB» -> « \nA\n \nB»), for a line splitter that drops empty pieces.
    void padEmptyLines();

    /// Reads the whole regular file without line-end conversion and returns 1 (a file of
    /// length 0 gives an allocated empty text); returns 0 and leaves the string empty when the
    /// file cannot be opened, is not a regular file or cannot be read in full.
    int readFile(const char* path);
    int readFile(const C_string& path) { return readFile(path.data()); }
    /// Creates or truncates the file (mode 0666 before umask) and writes the text with each
    /// LF written as CR LF; returns 1, or 0 when the file cannot be opened or written.
    int writeFile(const char* path) const;
    int writeFile(const C_string& path) const { return writeFile(path.data()); }
    /// Replaces the text by the next line of the stream (the characters up to the next LF,
    /// which is consumed and not stored; any length). Returns 1 when the stream has reached
    /// its end (the last line without LF comes with 1), -1 when the stream is in a failed
    /// state, 0 otherwise. An empty line gives an allocated empty text.
    int readLine(std::istream& in);

    /// Conveniences for C++ code.
    std::string str() const { return std::string(text()); }
    std::string_view view() const noexcept { return std::string_view(text()); }

    /// The shared static empty text answered by text() of a null string.
    static const char empty_text[1];

private:
    void adopt(char* block) noexcept;   // releases the old text, keeps block
    char* text_ = nullptr;
};

/// s followed by the text of t (null s: a copy of t).
C_string operator+(const char* s, const C_string& t);
/// Same rule as C_string::operator==(const char*), with the operands swapped.
inline bool operator==(const char* s, const C_string& t) noexcept { return t == s; }
inline bool operator!=(const char* s, const C_string& t) noexcept { return !(t == s); }
/// Byte order of the texts (null sorts as ""), for ordered containers.
bool operator<(const C_string& a, const C_string& b) noexcept;
/// Writes text() (for diagnostics and test output).
std::ostream& operator<<(std::ostream& os, const C_string& s);

/// Creates or truncates the file at path (as given; mode 0666 before umask) and writes data
/// whole, interrupted calls retried; false when it cannot be opened, written or closed. With
/// removeOnFailure a regular file that failed is deleted, so no partial file is left.
bool write_whole_file(const char* path, std::string_view data, bool removeOnFailure);

/// Hash of the characters (null hashes as ""), for unordered containers.
template <>
struct std::hash<C_string> {
    std::size_t operator()(const C_string& s) const noexcept {
        return std::hash<std::string_view>()(s.view());
    }
};

/// A forward cursor over the text of a C_string yielding blank/tab separated words.
/// The scanned string must outlive the scanner and stay unchanged while it is scanned.
class C_string_scanner {
public:
    /// Cursor at the first character (null for a null string).
    explicit C_string_scanner(const C_string& s) noexcept : cursor_(s.data()) {}
    C_string_scanner(C_string&&) = delete;   // would scan a destroyed temporary

    /// Skips blanks and tabs, takes the characters up to the next blank, tab or end into
    /// target and returns their number; the cursor stays on the separator. At the end the
    /// target becomes empty and 0 is returned.
    int nextWord(C_string& target);
    /// As nextWord with the single delimiter as separator; runs of delimiters count as one,
    /// so no empty token is returned.
    int nextToken(C_string& target, char delimiter);
    /// Moves past exactly one character (the separator under the cursor), then takes up to n
    /// characters into target and returns their number; at the end nothing is skipped or
    /// taken, the target becomes empty and 0 is returned.
    int nextChars(int n, C_string& target);
    /// Next word as an integer: returns 1; returns 0 and leaves target unchanged when no word
    /// is left.
    int nextInt(int& target);
    /// Next word as a double: returns 1; returns 0 and leaves target unchanged when no word
    /// is left.
    int nextDouble(double& target);

    /// The reading position (null for a null string); for tests and diagnostics.
    const char* position() const noexcept { return cursor_; }

private:
    int take(C_string& target, const char* separators);
    const char* cursor_;
};

/// A forward cursor over the text of a C_string yielding tab separated fields (blanks belong
/// to the field; runs of tabs count as one separator, so empty fields are skipped).
class C_field_scanner {
public:
    explicit C_field_scanner(const C_string& s) noexcept : cursor_(s.data()) {}
    C_field_scanner(C_string&&) = delete;

    /// Skips tabs, takes the characters up to the next tab or end into target and returns
    /// their number (0 and an empty target at the end).
    int nextField(C_string& target);
    /// Next field as an integer, returns 1; when no field is left sets target to 0, returns 0.
    int nextInt(int& target);
    /// As nextInt for a long (also sets 0 when no field is left).
    int nextLong(long& target);
    /// Next field as an integer, returns 1; when no field is left returns 0, target unchanged.
    int nextIntKeep(int& target);
    /// Next field as a double, returns 1; returns 0 and leaves target unchanged at the end.
    int nextDouble(double& target);
    /// As nextDouble, stored as a float.
    int nextFloat(float& target);

    const char* position() const noexcept { return cursor_; }

private:
    const char* cursor_;
};

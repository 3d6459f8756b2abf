// core/string.h - C_string, the text value of the whole program, and the two scanners
// C_string_scanner (blank/tab separated words) and C_field_scanner (tab separated fields).
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

/// An owned, NUL-terminated buffer of 8-bit characters, or null.
///
/// Null counts as the empty string. Built from an empty C text, a string holds an allocated
/// zero-length text instead; the two forms have length 0 and only operator==,
/// equalsIgnoreCase and startsWith tell them apart. There is no stored length or capacity:
/// each change allocates exactly length + 1 bytes. Copies are deep; characters are bytes.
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
    /// The raw pointer, null for the null string. Characters may be changed in place, the length
    /// may not.
    char* data() noexcept { return text_; }
    const char* data() const noexcept { return text_; }
    /// Number of characters, 0 when empty.
    int length() const noexcept;
    /// True for both empty forms.
    bool isEmpty() const noexcept { return !text_ || !*text_; }
    /// True only for the null form.
    bool isNull() const noexcept { return !text_; }

    /// Copies s in (null gives the empty string); s may point into this string's own
    /// text.
    C_string& operator=(const char* s);
    /// Copies the other's text in; an empty other gives null.
    C_string& operator=(const C_string& other);
    C_string& operator=(C_string&& other) noexcept;

    /// Takes n characters from s into a block of n + 1 bytes with NUL at index n, stopping early
    /// at the end of a shorter s. Null s or negative n give the empty string, n = 0 an
    /// allocated empty text.
    void assign(int n, const char* s);
    /// For reading stored strings of known length into an empty string: allocates n zeroed
    /// characters plus the terminator at index n and returns the block for the caller to
    /// write. Any previous text is released first. For n < 1 the string stays null and null is
    /// returned.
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

    /// True when both this string and s are null, or both are non-null with the same
    /// characters; so null != "" and an allocated "" != a null s.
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

    /// What precedes the first match of pattern in text: all of text if pattern is absent,
    /// nothing if pattern is empty.
    static C_string before(const C_string& text, const C_string& pattern);
    /// What follows the first match of pattern in text: nothing if pattern is absent, all of text
    /// if pattern is empty.
    static C_string after(const C_string& text, const C_string& pattern);

    /// Expands tabs with blanks to the next multiple of width (counting columns of the result
    /// from 0). An empty string, a negative width or no tab leave the text as it is;
    /// width 0 deletes the tabs.
    void expandTabs(int width);
    /// Deletes a CR in front of LF or CR and puts a blank into every empty line
    /// («\nA\n\nB» -> « \nA\n \nB»), for a line splitter that drops empty pieces.
    void padEmptyLines();

    /// Reads a regular file whole, with line ends as they are, and answers 1 (an empty file
    /// gives an allocated empty text). Answers 0 with the string left empty when opening fails,
    /// the path names no regular file, or the file is not read completely.
    int readFile(const char* path);
    int readFile(const C_string& path) { return readFile(path.data()); }
    /// Creates or truncates the file (mode 0666 before umask) and writes the text with each
    /// LF written as CR LF; returns 1, or 0 when the file cannot be opened or written.
    int writeFile(const char* path) const;
    int writeFile(const C_string& path) const { return writeFile(path.data()); }
    /// Replaces the text by the stream's next line, of any length; the LF ending it is consumed
    /// but not kept. Answers 1 once the stream is at its end (including for a final line
    /// without LF), -1 if the stream has failed, else 0. An empty line yields an allocated
    /// empty text.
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

    /// Passes blanks and tabs, copies the word that follows (up to a blank, tab or the end) into
    /// target and answers its length, leaving the cursor on the separator. With nothing left,
    /// target is emptied and 0 answered.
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

    /// Passes tabs, copies the field up to the next tab or the end into target and answers its
    /// length; at the end 0 and an empty target.
    int nextField(C_string& target);
    /// Next field as an int: 1; with no field left, target = 0 and the answer is 0.
    int nextInt(int& target);
    /// As nextInt for a long (also sets 0 when no field is left).
    int nextLong(long& target);
    /// Next field as an int: 1; with no field left, 0 and target keeps its value.
    int nextIntKeep(int& target);
    /// Next field as a double, returns 1; returns 0 and leaves target unchanged at the end.
    int nextDouble(double& target);
    /// As nextDouble, stored as a float.
    int nextFloat(float& target);

    const char* position() const noexcept { return cursor_; }

private:
    const char* cursor_;
};

// geometry/token_buffer.h - C_token_buffer and read_token: delimited text fields read from
// a stream by the menu and font file readers.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <iosfwd>
#include <memory>

/// A field buffer of capacity + 1 bytes (owned, initially empty) and its delimiter.
class C_token_buffer {
public:
    /// A negative capacity counts as 0.
    C_token_buffer(int capacity, char delimiter);
    C_token_buffer(const C_token_buffer&) = delete;
    C_token_buffer& operator=(const C_token_buffer&) = delete;

    int capacity() const { return capacity_; }
    char delimiter() const { return delimiter_; }
    const char* text() const { return buffer_.get(); }

private:
    friend std::istream& read_token(std::istream& in, C_token_buffer& token);
    int capacity_;
    std::unique_ptr<char[]> buffer_;
    char delimiter_;
};

/// Reads up to capacity − 1 characters before the delimiter (which is not stored), keeping
/// white space; then, if the stream is still good, drops everything through the next
/// delimiter or line feed. An empty field keeps the stream good; input ending before any
/// character sets the fail state, like the standard get.
std::istream& read_token(std::istream& in, C_token_buffer& token);
inline std::istream& operator>>(std::istream& in, C_token_buffer& token) {
    return read_token(in, token);
}

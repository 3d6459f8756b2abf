// geometry/fixed_text.h - C_fixed_text, a text value in a fixed 256-character buffer.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/// A zero-terminated text of at most 255 characters, copied by value. Every operation cuts
/// its result at 255 characters, so the buffer can never overflow; null texts count as "".
class C_fixed_text {
public:
    static constexpr int capacity = 256;

    C_fixed_text() { buf_[0] = '\0'; }
    C_fixed_text(const char* text);
    C_fixed_text(const C_fixed_text& other) = default;
    C_fixed_text& operator=(const C_fixed_text& other) = default;

    const char* text() const { return buf_; }
    void assign(const char* text);
    int length() const;
    /// Number of '/'-separated components: 0 for "", 1 for any one-character text.
    int componentCount() const;

    C_fixed_text operator+(const char* text) const;
    C_fixed_text operator+=(const char* text);
    /// This text without the longest suffix it shares with the argument.
    C_fixed_text operator-(const char* text) const;
    C_fixed_text operator-=(const char* text);
    /// Without the last n components (and without a trailing '/' that is not the first
    /// character).
    C_fixed_text withoutLast(int n) const;
    /// What follows the n-th '/' counted from the end; all of the text if it has fewer.
    C_fixed_text lastComponents(int n) const;

private:
    char buf_[capacity];
};

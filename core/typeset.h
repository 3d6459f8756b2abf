// core/typeset.h - C_typeset, a set of element type codes as a 32-bit mask.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Bit (code mod 32) stands for a code; the element codes 7..36 share no bit, and numbers that
// differ from a code by a multiple of 32 test like it.
#pragma once
#include <cstdint>
#include <type_traits>

class C_typeset {
public:
    std::uint32_t mask = 0;

    /// The codes up to the first 0 that follows the first: C_typeset(11, 12, 0). The first code
    /// is always taken, 0 included.
    template <class... Codes>
        requires(std::is_integral_v<Codes> && ...)
    explicit C_typeset(int first, Codes... rest) : mask(bit(first)) {
        bool open = true;
        ((open = open && rest != 0, mask |= open ? bit(static_cast<int>(rest)) : 0u), ...);
    }
    ~C_typeset() = default;

    bool contains(int code) const { return (mask & bit(code)) != 0; }
    C_typeset operator|(const C_typeset& s) const { return fromMask(mask | s.mask); }
    bool operator==(const C_typeset& s) const { return mask == s.mask; }

private:
    static std::uint32_t bit(int code) { return std::uint32_t{1} << (static_cast<unsigned>(code) & 31u); }
    static C_typeset fromMask(std::uint32_t m) {
        C_typeset s(0);
        s.mask = m;
        return s;
    }
};

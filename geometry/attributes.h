// geometry/attributes.h - C_attributes, pen, line type, colour, layer and scale of an element.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <bit>
#include <cstdint>

class C_attributes {
public:
    unsigned char pen = 0;
    unsigned char lineType = 0;
    unsigned char colour = 1;
    unsigned char layer = 1;
    double scale = 1.0;

    C_attributes() = default;
    C_attributes(const C_attributes&) = default;
    C_attributes& operator=(const C_attributes&) = default;

    C_attributes& assign(const C_attributes& other) { return *this = other; }
    /// Every field the same, the scale bit for bit.
    bool sameBits(const C_attributes& o) const {
        return pen == o.pen && lineType == o.lineType && colour == o.colour && layer == o.layer &&
               std::bit_cast<std::uint64_t>(scale) == std::bit_cast<std::uint64_t>(o.scale);
    }
};

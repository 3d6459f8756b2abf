// display/display_list.h - C_display_list: the path and element operations a drawing routine
// gave a device, kept in their order with their arguments so that they can be given to any
// device again.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/memory_block.h"
#include "core/point.h"
#include "display/drawmode.h"
#include "geometry/arc_data.h"
#include "geometry/attributes.h"
#include "geometry/segment.h"
#include "geometry/text_data.h"

class C_display;

class C_display_list {
public:
    void clear();
    bool empty() const { return items_.empty(); }
    void setAttributes(const C_attributes& attributes, T_drawmode mode);
    void moveTo(const C_point& p);
    void lineTo(const C_point& p);
    void flushPath();
    void drawStyledLine(const C_segment& segment, const C_attributes& attributes, T_drawmode mode);
    void drawArc(const C_arc_data& arc, const C_attributes& attributes, T_drawmode mode);
    void drawText(const C_text_data& text, const C_attributes& attributes, T_drawmode mode);
    /// The operations in their order on the device.
    void replay(C_display& device) const;
    /// A block of memory replay reads.
    using Block = C_memory_block;
    static constexpr int most_blocks = 8;
    /// The blocks replay reads: the lists of each kind and the first text's characters and font
    /// name; answers their count.
    int blocks(Block* out) const;

private:
    enum class Op : std::uint8_t { attributes, move, line, flush, styled_line, arc, text };
    struct Item {
        Op op;
        T_drawmode mode;
        std::uint32_t value;       // index into the list of the operation's kind
        std::uint32_t attributes;  // index into attributes_
    };
    std::uint32_t keep(const C_attributes& a);

    std::vector<Item> items_;
    std::vector<C_attributes> attributes_;
    std::vector<C_point> points_;
    std::vector<C_segment> segments_;
    std::vector<C_arc_data> arcs_;
    std::vector<C_text_data> texts_;
};

// display/display_list.cpp - operations kept and given again.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/display_list.h"

#include "display/display.h"

void C_display_list::clear() {
    items_.clear();
    attributes_.clear();
    points_.clear();
    segments_.clear();
    arcs_.clear();
    texts_.clear();
}

// Routines set the same attributes again and again: a record equal to the last one is shared.
std::uint32_t C_display_list::keep(const C_attributes& a) {
    if (!attributes_.empty() && attributes_.back().sameBits(a))
        return static_cast<std::uint32_t>(attributes_.size() - 1);
    attributes_.push_back(a);
    return static_cast<std::uint32_t>(attributes_.size() - 1);
}

void C_display_list::setAttributes(const C_attributes& attributes, T_drawmode mode) {
    items_.push_back({Op::attributes, mode, 0, keep(attributes)});
}

void C_display_list::moveTo(const C_point& p) {
    points_.push_back(p);
    items_.push_back({Op::move, normal_mode, static_cast<std::uint32_t>(points_.size() - 1), 0});
}

void C_display_list::lineTo(const C_point& p) {
    points_.push_back(p);
    items_.push_back({Op::line, normal_mode, static_cast<std::uint32_t>(points_.size() - 1), 0});
}

void C_display_list::flushPath() {
    items_.push_back({Op::flush, normal_mode, 0, 0});
}

void C_display_list::drawStyledLine(const C_segment& segment, const C_attributes& attributes, T_drawmode mode) {
    segments_.push_back(segment);
    items_.push_back({Op::styled_line, mode, static_cast<std::uint32_t>(segments_.size() - 1), keep(attributes)});
}

void C_display_list::drawArc(const C_arc_data& arc, const C_attributes& attributes, T_drawmode mode) {
    arcs_.push_back(arc);
    items_.push_back({Op::arc, mode, static_cast<std::uint32_t>(arcs_.size() - 1), keep(attributes)});
}

void C_display_list::drawText(const C_text_data& text, const C_attributes& attributes, T_drawmode mode) {
    texts_.push_back(text);
    items_.push_back({Op::text, mode, static_cast<std::uint32_t>(texts_.size() - 1), keep(attributes)});
}

int C_display_list::blocks(Block* out) const {
    int n = 0;
    auto add = [&](const void* at, std::size_t size) {
        if (at && size) out[n++] = Block{at, size};
    };
    add(items_.data(), items_.size() * sizeof(Item));
    add(attributes_.data(), attributes_.size() * sizeof(C_attributes));
    add(points_.data(), points_.size() * sizeof(C_point));
    add(segments_.data(), segments_.size() * sizeof(C_segment));
    add(arcs_.data(), arcs_.size() * sizeof(C_arc_data));
    add(texts_.data(), texts_.size() * sizeof(C_text_data));
    if (!texts_.empty()) {
        add(texts_.front().text.text(), 1);
        add(texts_.front().font.text(), 1);
    }
    return n;
}

void C_display_list::replay(C_display& device) const {
    for (const Item& i : items_) {
        switch (i.op) {
        case Op::attributes: device.setAttributes(attributes_[i.attributes], i.mode); break;
        case Op::move: device.moveTo(points_[i.value]); break;
        case Op::line: device.lineTo(points_[i.value]); break;
        case Op::flush: device.flushPath(); break;
        case Op::styled_line: device.drawStyledLine(segments_[i.value], attributes_[i.attributes], i.mode); break;
        case Op::arc: device.drawArc(arcs_[i.value], attributes_[i.attributes], i.mode); break;
        case Op::text: device.drawText(texts_[i.value], attributes_[i.attributes], i.mode); break;
        }
    }
}

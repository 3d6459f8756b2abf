// elements/text/label_impl.cpp - the shared parts of item numbers, balloons and value texts.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/text/label_impl.h"

#include <cstring>

#include "settings/settings.h"

namespace label_impl {

namespace {

bool same_text(const C_string& a, const C_string& b) {
    return std::strcmp(a.text(), b.text()) == 0;
}

void store_after_position(C_output_file& out, const C_text_data& t) {
    out.writeValue(t.angle);
    for (float v : {t.slant, t.height, t.widthFactor, t.charSpacing, t.lineSpacing}) out.writeValue(v);
    out.writeValue(t.alignment);
    out.writeValue(t.reserved);
    out.writeValue(t.lines);
    out.writeValue(t.longestLine);
    out.writeString(t.font);
    out.writeString(t.text);
}

} // namespace

void start_label(C_element& element, C_text_data& t) {
    t.height = settings.textStyle().height;
    t.font = settings.textStyle().font;
    t.lineSpacing = 0.5f;
    element.setColor(static_cast<unsigned char>(settings.currentColour()));
    element.setPen(static_cast<unsigned char>(settings.currentPen()));
    element.setLineType(0);
}

void store_text_fields(C_output_file& out, const C_text_data& t) {
    out.writeValue(t.position.x);
    out.writeValue(t.position.y);
    store_after_position(out, t);
}

void store_text_fields(C_output_file& out, const C_text_data& t, const C_point& origin) {
    out.writeValue(t.position.x - origin.x);
    out.writeValue(t.position.y - origin.y);
    store_after_position(out, t);
}

bool retrieve_text_fields(C_input_file& in, C_text_data& d) {
    if (!in.readValue(d.position.x) || !in.readValue(d.position.y) || !in.readValue(d.angle) ||
        !in.readValue(d.slant) || !in.readValue(d.height) || !in.readValue(d.widthFactor) ||
        !in.readValue(d.charSpacing) || !in.readValue(d.lineSpacing) || !in.readValue(d.alignment) ||
        !in.readValue(d.reserved) || !in.readValue(d.lines) || !in.readValue(d.longestLine))
        return false;
    return in.readString(d.font) == 2 && in.readString(d.text) == 2;
}

bool same_label(const C_text_data& a, const C_text_data& b) {
    return a.position == b.position && a.angle == b.angle && a.slant == b.slant && a.height == b.height &&
           a.widthFactor == b.widthFactor && a.charSpacing == b.charSpacing && a.lineSpacing == b.lineSpacing &&
           a.alignment == b.alignment && a.lines == b.lines && a.longestLine == b.longestLine &&
           same_text(a.font, b.font) && same_text(a.text, b.text);
}

void unite_text_box(C_box& box, const C_text_data& t) {
    C_point c[4];
    text_box_corners(t, c);
    box.unite(C_box(c[0], c[2]));
    box.unite(C_box(c[1], c[3]));
}

C_attributes leader_attributes(const C_element& element) {
    C_attributes lines = element.attributeRecord();
    lines.colour = 1;
    if (settings.colorMode() == 1) lines.pen = 0;
    return lines;
}

} // namespace label_impl

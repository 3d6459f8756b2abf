// elements/text/label_impl.h - the parts that item numbers and balloons have in common: the
// text fields of their records (value texts write them too), the label comparison, the leader
// attributes and the drawing of leader and label.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/file_stream.h"
#include "display/display.h"
#include "elements/base/element.h"
#include "elements/text/text.h"
#include "geometry/text_data.h"

namespace label_impl {

/// Height and font of the settings' text style, line spacing 0.5; the element takes the
/// settings' current colour and pen and line type 0.
void start_label(C_element& element, C_text_data& t);

/// The text fields closing the record: position, angle, the five measures, alignment, the
/// reserved byte, the line counts, font and text.
void store_text_fields(C_output_file& out, const C_text_data& t);
/// The same with the position relative to origin.
void store_text_fields(C_output_file& out, const C_text_data& t, const C_point& origin);
/// Reads what store_text_fields writes into t; false when the stream runs short.
bool retrieve_text_fields(C_input_file& in, C_text_data& t);

/// Same position, angle, measures, alignment, line counts, font and text.
bool same_label(const C_text_data& a, const C_text_data& b);

/// Widens the box by the text's box.
void unite_text_box(C_box& box, const C_text_data& t);

/// The element's attributes in colour 1, pen 0 in colour mode 1: the leader lines' record.
C_attributes leader_attributes(const C_element& element);

/// Output modes 9 to 11: an empty line, the '@' parts (exportParts) and their group record.
template <class Parts>
void store_export_group(C_output_file& out, const C_element& element, Parts exportParts) {
    out.writeLine("", 0);
    const int n = export_record_counter++;
    exportParts(out);
    store_parts_group(out, n, element.layer());
}

/// Draws the lines (drawLines gets their attributes) and the label with the element's draw
/// pen; the element's own pen is restored after.
template <class Lines>
void draw_label(C_element& element, C_display* display, T_drawmode mode, const C_text_data& t, Lines drawLines) {
    if (!display) return;
    const unsigned char savedPen = element.selectDrawPen();
    drawLines(leader_attributes(element));
    display->drawText(t, element.attributes(), mode);
    element.setPen(savedPen);
}

/// The pen pass: the lines for pen 0 or 1, the label for pen 0 or the element's colour.
template <class Lines>
void draw_label_pen(const C_element& element, C_display* display, T_drawmode mode, int pen, const C_text_data& t,
                    Lines drawLines) {
    if (!display) return;
    if (pen == 0 || pen == 1) {
        C_attributes lines = element.attributeRecord();
        lines.colour = 1;
        drawLines(lines);
    }
    if (pen == 0 || pen == element.colour()) display->drawText(t, element.attributes(), mode);
}

} // namespace label_impl

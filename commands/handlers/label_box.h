// commands/handlers/label_box.h - label boxes, one framed row of cells (text; symbol and
// text; or symbol and two texts) built as the placement symbol of commands 111 to 113, and
// built-in functions 23 (the symbol drawing) and 104 (the reference point's position).
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/function.h"
#include "core/point.h"
#include "core/string.h"

class C_group;
class C_text_data;

/// The registers kept for the whole run.
struct C_label_box_registers {
    C_string symbolName;
    C_string text1;
    C_string text2;
    /// The reference point on the box: 0 middle of the left edge, 1 of the bottom edge, 2 of
    /// the right edge, 3 of the top edge.
    int anchor = 0;
};
C_label_box_registers& label_box_registers();

/// The version of the symbol drawing read last.
extern int symbol_drawing_version;

/// Built-in 23: subcode 0 names the symbol drawing; 0.
class C_symbol_name_function : public C_function {
public:
    using C_function::C_function;
    int execute(int subcode, const char* argument) override;
};

/// Built-in 104: subcodes 0 to 3 choose the anchor style; 0.
class C_anchor_style_function : public C_function {
public:
    using C_function::C_function;
    int execute(int subcode, const char* argument) override;
};

/// The label box of mode 1 (one text), 2 (symbol and text 2) or 3 (symbol, text 2, text 1),
/// its texts asked, as the placement symbol; none after message 249 when the symbol drawing
/// cannot be read.
void build_label_box(int mode);
/// The symbol drawing found along ".,~,!,$" as a group moved to its origin at the drawing's
/// scale; none for a missing file, a file that is no drawing or one older than version 400.
C_group* load_symbol_drawing(const char* name);
/// A text of the style in the cell from a to b, centred, linked into the group.
void place_cell_text(C_group& group, const C_point& a, const C_point& b, const C_text_data& style, const C_string& text);
/// The cell height of the style (at least 7) and the width of a text in it.
double label_cell_height(const C_text_data& style);
double label_text_width(const C_text_data& style, const C_string& text);

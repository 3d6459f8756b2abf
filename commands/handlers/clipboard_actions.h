// commands/handlers/clipboard_actions.h - the clipboard: cutting a window or polygon of the
// drawing out into the selection, writing the selection as the clipboard drawing "~CandP",
// and placing copies of the placement symbol (the clipboard group held in memory).
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The clipboard drawing is a native drawing file in the user directory: the drawing's header
// with the title "CandP", the number "NONE_NR" and the base point as origin, the layer table,
// the duplicate-link list and one group of the clipboard's elements. Point 0 is the last
// pushed point.
#pragma once
#include <cstdint>

#include "commands/framework/handlers.h"

class C_geometric;
class C_group;

/// The clipboard drawing's name before expansion.
constexpr const char* clipboard_file_name = "~CandP";

/// Writes the group as the clipboard drawing with point 0 of the data as base point: 0 when
/// it was written; 1 without a drawing header, or, after message 251, when the file cannot be
/// created or written (the previous clipboard drawing then stays). The live drawing's header
/// and the settings' output mode are the same afterwards as before.
std::int16_t write_clipboard(C_asm_data* data, C_group* group);

/// The selection becomes copies of what lies inside the frame of the stacked points (the
/// rectangle of two points, else the closed polygon of all): elements crossing the frame
/// give their inside pieces; a dimension needs both measured points and its text position
/// inside, a hatch no member crossed. The drawing is not changed. 0.
class A_cut_out_selection : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The selection goes to the clipboard drawing and then out of the drawing: empty selection,
/// message 919 and 1. The elements are deleted only once the file was written; when it could
/// not be, they stay where they were, selected, and 1 is answered.
class A_cut_to_clipboard : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Copies of the selection go to the clipboard drawing; the selected elements stay,
/// unselected: empty selection, message 233 and 1; a failed write 1; else 0.
class A_copy_to_clipboard : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};

/// The placement symbol goes to the layer for new elements. 0.
class A_paste_rotated_to_layer : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Unless every layer is shown, the placement symbol keeps only its members on shown layers;
/// with none left it is dropped. 0.
class A_paste_rotated_shown : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// A copy of the placement symbol with its origin at the base point (point 1 when two points
/// are stacked, else point 0), turned towards point 0, goes into the drawing and becomes the
/// only picked element; the base point the only point. No symbol: 1; else 0.
class A_paste_clipboard : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The same with point 1 always the base point.
class A_place_rotated_to_layer : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The copy of A_paste_clipboard is drawn and taken out of the drawing again: only its
/// picture stays until the next redraw. No symbol: 1; else 0.
class A_clip_show : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};

/// The label builder of the file commands: replaces the placement symbol by a new label group
/// of kind 1 (a framed text), 2 (the configured symbol with one text) or 3 (with two texts).
/// Installed by the file commands; while it is null the label commands place what the
/// clipboard holds.
extern void (*label_group_builder)(int kind);

/// Replaces the placement symbol, deleting the old one without telling the elements it was
/// linked to; null empties it.
void replace_placement_symbol(C_geometric* symbol);

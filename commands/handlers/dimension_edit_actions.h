// commands/handlers/dimension_edit_actions.h - step handlers that alter or remove a dimension:
// deletion (keeping the fit table and running rows in order), a new value, applying the
// current style, unit factor or arrow kind, the information dialog, and moving the
// dimension line or text with a preview.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Dimensions on hidden layers are refused with message 23; a variable dimension (its value
// is owned by its variable) with message 817 wherever the value would change. Each change
// undraws, edits and redraws the dimension.
#pragma once
#include <cstdint>
#include <memory>

#include "commands/framework/handlers.h"
#include "commands/handlers/dimension_actions.h"

class CDIMENSION;
class DimensionInfoDialog;

/// Deletes the picked dimension. A running master, and a member that carries the master's far
/// end, ask message 948 first (yes keeps the dimension); only a confirmed deletion takes the
/// dimension out of the fit table and clears its fit and tolerance texts.
class A_delete_dimension : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The value text rewritten from the measured value (the fixed-text bits 0x50 cleared).
class A_reformat_dimension_value : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The flags, tolerance form, decimals, text height and unit factor of the style; the text
/// placed again where it stands.
class A_apply_dimension_style : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The unit factor (1) or the second unit factor (2) of the settings and the style's unit word.
class A_apply_dimension_unit : public C_action {
public:
    explicit A_apply_dimension_unit(int which) : which_(which) {}
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
    int which() const { return which_; }

private:
    int which_;
};
/// The arrow kind of the style.
class A_apply_dimension_arrow : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The work copy of the picked dimension on the current layer: the picked list becomes (work
/// copy, dimension). The copy is never inserted; the handler owns it until the next pick or the
/// end of the command, so that a command left between its steps frees it.
class A_pick_dimension_for_move : public C_action {
public:
    A_pick_dimension_for_move();
    ~A_pick_dimension_for_move() override;
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;

private:
    std::unique_ptr<CDIMENSION> copy_;
};
/// The dimension recomputed through the cursor with its text placed there by kind; the elements
/// that depend on it follow.
class A_move_dimension_line : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The dimension's text at the cursor (a running dimension keeps it as an offset from its
/// extension line end).
class A_move_dimension_text : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The dimension information dialog for the picked dimension; 1 without one.
class A_dimension_info_dialog : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};

/// The preview of the work copy with its line through the cursor.
class C_move_dimension_line_echo : public C_dimension_preview_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;
};
/// The preview of the work copy with its text at the cursor.
class C_move_dimension_text_echo : public C_dimension_preview_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;
};

/// The arrow byte as the dialog's three choices: style m (1-6), end e (1-3), form f (1-4); the
/// bits kept for the styles 5 and 6 go to kept.
void decode_arrow_kind(int arrow, int& m, int& e, int& f, int& kept);
/// The arrow byte of the three choices.
int encode_arrow_kind(int m, int e, int f, int kept);

/// Runs the dimension dialog modally: 1 accepted. The program runs it with exec(); tests put a
/// scripted runner here.
extern int (*run_dimension_dialog)(DimensionInfoDialog& dialog);

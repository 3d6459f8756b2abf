// commands/handlers/text_actions.h - the do-its of the text commands: a new text typed on the
// drawing or entered in the text dialog, a text edited in the dialog or in the outside editor,
// copied into and pasted from the text buffer, deleted.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <functional>

#include "commands/framework/handlers.h"
#include "core/string.h"

/// The dialogs the text do-its open; tests replace them.
struct C_text_entry_services {
    /// The text dialog with the title at (x, y), width x height; true and the text when it
    /// was accepted. The default runs the program's text dialog in the fixed-pitch font.
    std::function<bool(const char* title, int x, int y, int width, int height, C_string& text)> editText;
    /// Waits for one key and answers its code. The default waits in the key dialog.
    std::function<int()> waitKey;
};
C_text_entry_services& text_entry_services();

/// Removes every carriage return that a line feed or another carriage return follows.
void strip_carriage_returns(C_string& text);

/// Outside editing: the text goes into a private temporary file, the outside editor runs on it
/// and is waited for, the file is read back and deleted. True and the new text only when the
/// editor ended with status 0 and left a text that is not empty.
bool edit_in_outside_editor(const C_string& program, C_string& text);

/// A new text at point 0, typed or from the dialog (settings key 170); 0.
class A_create_text : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The picked text edited in the dialog or the outside editor (key 172), its top-left corner
/// kept; an empty result removes it. No text: message 151 and 1.
class A_edit_text : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The picked text's string into the text buffer; 0.
class A_copy_text : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The text buffer into the picked text; 0.
class A_paste_text : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The picked text leaves the drawing (the selection emptied first); a hidden layer:
/// message 23; 0.
class A_delete_text : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};


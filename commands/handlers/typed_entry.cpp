// commands/handlers/typed_entry.cpp - the keyboard-entry record.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/handlers/typed_entry.h"

#include "core/message.h"

C_typed_entry typed_entry;

C_typed_entry::~C_typed_entry() {
    dropPrompt();
}

void C_typed_entry::dropPrompt() {
    delete entryPrompt;
    entryPrompt = nullptr;
}

void C_typed_entry::renewPrompt() {
    dropPrompt();
    entryPrompt = new C_message_copy(promptText.text());
}

// commands/framework/action_manager.cpp - starting, suspending and resuming commands.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/framework/action_manager.h"

#include <optional>

#include "commands/framework/asm.h"
#include "commands/framework/handlers.h"
#include "commands/handlers/typed_entry.h"
#include "core/message.h"
#include "database/spatial_index.h"

C_action_manager::~C_action_manager() {
    delete current_;
    delete suspended_;
    for (C_asm* c : graveyard_) delete c;
}

void C_action_manager::dispose(C_asm* command) {
    if (!command) return;
    if (busy_ > 0)
        graveyard_.push_back(command);
    else
        delete command;
}

void C_action_manager::disposePending() {
    // Deleting may run destructors that start nothing, but take the list first anyway.
    std::vector<C_asm*> gone;
    gone.swap(graveyard_);
    for (C_asm* c : gone) delete c;
}

void C_action_manager::eraseEcho(bool goes) {
    if (!current_) return;
    if (goes) {
        // It is deleted or reset next: elements destroyed under it need no message.
        current_->data().dropDeletedElements();
        current_->data().clearFaults();
    }
    current_->echo(C_point(0.0, 0.0), echo_erase);
}

int C_action_manager::startAction(C_asm* command) {
    // Null, or a command that already runs here: nothing changes.
    if (!command || command == current_ || command == suspended_) return 0;
    eraseEcho(command->kind() != action_one_shot || suspended_ != nullptr);
    if (command->kind() == action_one_shot) {
        // A one-shot command started over nothing suspends nothing.
        if (!suspended_)
            suspended_ = current_;
        else
            dispose(current_);
    } else {
        dispose(current_);
        dispose(suspended_);
        suspended_ = nullptr;
    }
    current_ = command;
    current_->reset();
    return 0;
}

void C_action_manager::resumeAction() {
    if (!suspended_) return;
    eraseEcho(true);
    dispose(current_);
    current_ = suspended_;
    suspended_ = nullptr;
    // Elements it picked may have gone while it waited: then it starts over.
    if (current_->checkData()) return;
    current_->echo(lastPoint_, echo_draw);
    current_->showPrompt();
}

void C_action_manager::cancelAction() {
    if (!current_) return;
    eraseEcho(true);
    current_->reset();
}

void C_action_manager::concludeAction() {
    if (!current_) return;
    Busy busy(*this);
    std::optional<C_edit_scope> edit;
    if (current_->changesDrawing()) edit.emplace();
    current_->conclude();
}

int C_action_manager::event(std::int16_t code, C_point point) {
    if (!current_) return -1;
    Busy busy(*this);
    // A step may change elements in place anywhere in the drawing.
    std::optional<C_edit_scope> edit;
    if (current_->changesDrawing()) edit.emplace();
    int answer = current_->handleEvent(code, point);
    if (answer == 0 && current_->kind() == action_one_shot && suspended_) resumeAction();
    showPrompt();
    return answer;
}

void C_action_manager::showPrompt() {
    if (typed_entry.axis && typed_entry.entryPrompt) {
        typed_entry.renewPrompt();
        typed_entry.entryPrompt->show();
    } else if (current_) {
        current_->showPrompt();
    }
}

void C_action_manager::motion(C_point point) {
    Busy busy(*this);
    lastPoint_ = point;
    if (current_) current_->echo(point, echo_both);
}

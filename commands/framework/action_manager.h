// commands/framework/action_manager.h - C_action_manager, the current and the suspended command
// and what happens to them when commands start, finish and take events.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The dispatcher owns one and keeps the rest of the event handling for itself: the keys it
// answers, the coordinate locks applied to the cursor, the built-in functions. Tests drive
// commands through it the way the dispatcher does.
#pragma once
#include <cstdint>
#include <vector>

#include "core/point.h"

class C_asm;

class C_action_manager {
public:
    C_action_manager() = default;
    /// Deletes the current and the suspended command.
    ~C_action_manager();
    C_action_manager(const C_action_manager&) = delete;
    C_action_manager& operator=(const C_action_manager&) = delete;

    /// Marks a call into the commands (an event, a motion, a built-in function): commands
    /// replaced meanwhile are deleted only when the outermost call has returned, since a
    /// handler of theirs may still be on the stack (nested dialog loops).
    class Busy {
    public:
        explicit Busy(C_action_manager& manager) : manager_(manager) { ++manager_.busy_; }
        ~Busy() {
            if (--manager_.busy_ == 0) manager_.disposePending();
        }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        C_action_manager& manager_;
    };

    /// Commands waiting for their deletion (while a call into the commands runs).
    int pendingDeletions() const { return static_cast<int>(graveyard_.size()); }

    /// The command that takes the events; null before the first start.
    C_asm* currentAction() const { return current_; }
    /// The command a one-shot command interrupted; null when none.
    C_asm* suspendedAction() const { return suspended_; }
    /// The cursor of the last motion (after the dispatcher applied its locks).
    const C_point& lastPoint() const { return lastPoint_; }

    /// Installs and resets the command (null: no change), erasing the current command's echo
    /// first. A repeating command deletes both the current and the suspended one; a one-shot
    /// command suspends the current one, unless one is suspended already, in which case the
    /// current one is deleted. Answers 0.
    int startAction(C_asm* command);
    /// Ends the current command and makes the suspended one current again at the step where
    /// it was interrupted, with its echo and its prompt; one whose picked elements were
    /// destroyed meanwhile is reset with a message instead. Nothing when none is suspended.
    void resumeAction();
    /// Erases the current command's echo and resets it.
    void cancelAction();
    /// The current command ends by the Escape key: it finishes what it can (C_asm::conclude)
    /// before the caller starts the next one.
    void concludeAction();
    /// An event for the current command (the dispatcher keeps its own keys): the command's
    /// handleEvent; a one-shot command back at step 0 over a suspended one gives way to it.
    /// Then the prompt line is refreshed (showPrompt). Answers what handleEvent answered, -1
    /// when no command is current.
    int event(std::int16_t code, C_point point);
    /// The prompt after an event: while a value is typed the keyboard entry's prompt, made
    /// anew from its text, else the current step's prompt.
    void showPrompt();
    /// A cursor motion: keeps the point as the last point and draws the current command's
    /// echo there (erase and draw).
    void motion(C_point point);

private:
    /// The current command's echo at (0, 0) with flag 1; goes: the command is deleted or
    /// reset next.
    void eraseEcho(bool goes);
    /// Deletes the command now, or when the outermost Busy ends.
    void dispose(C_asm* command);
    void disposePending();

    int busy_ = 0;
    std::vector<C_asm*> graveyard_;
    C_asm* current_ = nullptr;
    C_asm* suspended_ = nullptr;
    C_point lastPoint_;
};

// shell/dispatcher.h - C_dispatcher, the one object through which every input reaches the
// commands: cursor motions with their coordinate locks, events, the keys it answers itself,
// the table of numbered built-in functions and the messages of their statuses.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The running and the suspended command are kept by its C_action_manager. Built-in
// functions may run nested event loops (modal dialogs) that enter the dispatcher again, so
// nothing here keeps a command pointer across a call out.
#pragma once
#include <array>
#include <memory>

#include "commands/framework/action_manager.h"
#include "core/function.h"

class C_asm;

class C_dispatcher : public C_event_sink {
public:
    /// Fills the function table; the objects it creates belong to the dispatcher.
    C_dispatcher();
    /// Deletes the commands and the function objects it created (not the shared ones).
    ~C_dispatcher() override;
    C_dispatcher(const C_dispatcher&) = delete;
    C_dispatcher& operator=(const C_dispatcher&) = delete;

    /// Makes the idle command (one repeating step that accepts points and does nothing)
    /// current; 0.
    int init();

    void motion(C_point p) override;
    void event(std::int16_t code, C_point p) override;
    /// Does nothing; 0.
    int callNamed(const char* name, const char* argument) override;
    /// Runs built-in function `function`: 49 (and message 49) for a number outside the table
    /// or an empty slot; another status than 0 and 1 is shown as its message.
    int call(int function, int subcode, const char* argument) override;
    /// The running command finishes what it can without its last point, then command 0 starts.
    void endCommand() override;

    /// Makes the command current (null: nothing); the dispatcher owns it from then on. 0.
    int startAction(C_asm* command);
    /// Ends the current one-shot command and lets the suspended command go on.
    void resumeAction();
    /// The current command back to its first step.
    void cancelAction();
    /// Catalogue message n in a message box.
    void showStatus(int n);

    C_asm* currentAction() const { return manager_.currentAction(); }
    C_asm* suspendedAction() const { return manager_.suspendedAction(); }
    /// The cursor of the last motion after its coordinate lock.
    const C_point& lastPoint() const { return manager_.lastPoint(); }
    C_action_manager& manager() { return manager_; }

    /// The object in slot n; null for an empty slot or a number outside the table.
    C_function* function(int n) const;
    /// Puts an object into slot n (not owned; tests and functions that live elsewhere).
    void setFunction(int n, C_function* function);

    /// The cursor position after the pending coordinate lock (exposed for tests).
    static C_point applyLock(C_point p);
    /// The nearest of the four orthogonal directions about the base angle o.
    static double snapOrthogonal(double o, double a);

private:
    void buildTable();
    void showDrawingInformation();

    C_action_manager manager_;
    std::array<C_function*, builtin_function_count> table_{};
    std::array<std::unique_ptr<C_function>, builtin_function_count> owned_;
};

/// The program's dispatcher (null until program start made it).
extern C_dispatcher* main_dispatcher;

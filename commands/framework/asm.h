// commands/framework/asm.h - C_asm, one interactive command as a state machine of numbered
// steps, and C_asm_step, the record of one step.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A command is built by its constructor (one class per catalogue command, adding no data) and
// is inert until the dispatcher resets it; from then on each input event runs through
// handleEvent: erase the echo, the step's input (a rejection answers -1), the do-it, whose
// answer 0 or 1 chooses the next step (step 0 closes the cycle and clears the picked data) and
// any other answer resets the command; then the new step's echo.
//
// Faults that would end the program elsewhere reset the command with a message instead: a
// handler that reads a point below the stack, picked elements destroyed between the
// command's events or while it was suspended, a step record that names a step that does not
// exist (reported to the core error hook first).
#pragma once
#include <cstdint>
#include <vector>

#include "commands/framework/asm_data.h"
#include "core/point.h"

class C_action;
class C_echo;
class C_help;
class C_input;
class C_message;

/// Command kinds.
enum : int {
    action_one_shot = 0,   ///< suspends the current command and gives way to it when done
    action_repeating = 1,  ///< replaces the current and the suspended command
};

/// One step: the steps that follow the do-it's answers 0 and 1, the four handlers and the
/// prompt, all owned (each may be null).
class C_asm_step {
public:
    C_asm_step(int nextOn0, int nextOn1, C_input* input, C_echo* echo, C_action* action, C_help* help,
               C_message* prompt)
        : nextOn0(nextOn0), nextOn1(nextOn1), input(input), echo(echo), action(action), help(help),
          prompt(prompt) {}
    ~C_asm_step();
    C_asm_step(const C_asm_step&) = delete;
    C_asm_step& operator=(const C_asm_step&) = delete;

    int nextOn0;
    int nextOn1;
    C_input* input;
    C_echo* echo;
    C_action* action;
    C_help* help;
    C_message* prompt;
};

class C_asm {
public:
    /// Stores the kind and takes the steps in step-number order; a null pointer ends the list
    /// like its end. A step beyond the count reports "c_asm (Constructor)" with code 30 to the
    /// core error hook and is deleted; fewer steps than the count report code 31. Shows
    /// nothing: the command becomes active through reset.
    C_asm(int kind, int stepCount, std::vector<C_asm_step*> steps);
    /// Deletes every step with its handlers and prompt; the picked elements stay.
    virtual ~C_asm();
    C_asm(const C_asm&) = delete;
    C_asm& operator=(const C_asm&) = delete;

    /// Back to step 0: picked data cleared, step 0's prompt shown, the canvas echo forgotten,
    /// step 0's echo drawn at the last point, the keyboard entry dropped and a rotated
    /// orthogonal input that the entry switched off switched on again.
    void reset();
    /// Runs one input event through the current step; answers -1 when the input rejected
    /// it, else the step that is current afterwards (0: back at the start).
    int handleEvent(std::int16_t code, C_point cursor);
    /// Keeps the point as the last point and calls the current step's echo (flags 1 erase,
    /// 2 draw, 3 both).
    void echo(C_point point, std::uint8_t flags);
    /// The current step's help.
    void help();
    /// Shows the current step's prompt in the prompt line.
    void showPrompt() const;
    int kind() const { return kind_; }
    /// Whether the command's steps may change the drawing (most do); one that only changes the
    /// view answers false, and its events keep the index the drawing keeps for redraws.
    virtual bool changesDrawing() const { return true; }

    /// When the picked data noted a fault (a point below the stack, a destroyed element),
    /// shows it, drops the destroyed elements and resets the command: 1; else 0. The
    /// dispatcher calls it before it resumes a suspended command.
    int checkData();

    C_asm_data& data() { return data_; }
    const C_asm_data& data() const { return data_; }
    int stepCount() const { return stepCount_; }
    /// Step i; null for an index outside the steps.
    C_asm_step* step(int i) const;
    /// The step that waits for the next event.
    int current() const { return current_; }
    const C_point& lastPoint() const { return lastPoint_; }

private:
    void callEcho(C_point cursor, int flags);
    void showFaults();

    C_asm_data data_;
    int stepCount_;
    std::vector<C_asm_step*> steps_;
    int current_ = 0;
    int kind_;
    C_point lastPoint_{0.0, 0.0};
};

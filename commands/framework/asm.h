// commands/framework/asm.h - C_asm, an interactive command run as a state machine of numbered
// steps, and C_asm_step, the record describing one step.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Each catalogue command is a constructor-only subclass; it stays idle until the dispatcher
// resets it. handleEvent then takes every input event through: echo erased, the step's input
// (-1 rejects the event), the do-it, whose 0 or 1 selects the following step (step 0 ends the
// cycle and drops the picked data) while any other value resets the command, and finally the
// echo of the step now current.
//
// Situations that would bring the program down elsewhere reset the command with a message
// instead: a handler reading below the bottom of the point stack, picked elements deleted
// between events or during suspension, and a step record pointing at a missing step (which
// also goes to the core error hook).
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
    /// Keeps the kind and the steps ordered by step number; a null pointer ends the list early.
    /// A step numbered past the count goes to the core error hook as "c_asm (Constructor)", code
    /// 30, and is deleted; too few steps give code 31. Nothing is shown until reset activates
    /// the command.
    C_asm(int kind, int stepCount, std::vector<C_asm_step*> steps);
    /// Deletes every step with its handlers and prompt; the picked elements stay.
    virtual ~C_asm();
    C_asm(const C_asm&) = delete;
    C_asm& operator=(const C_asm&) = delete;

    /// Restarts at step 0: the picked data is dropped, step 0's prompt and echo (at the last
    /// point) are shown, the canvas echo is forgotten, keyboard entry ends, and rotated
    /// orthogonal input comes back on if the entry had turned it off.
    void reset();
    /// Runs one input event through the current step; answers -1 when the input rejected
    /// it, else the step that is current afterwards (0: back at the start).
    int handleEvent(std::int16_t code, C_point cursor);
    /// Keeps the point as the last point and calls the current step's echo (flags 1 erase,
    /// 2 draw, 3 both).
    void echo(C_point point, std::uint8_t flags);
    /// The current step's help.
    void help();
    /// Puts the prompt of the step now current into the prompt line.
    void showPrompt() const;
    /// The command is about to end by the Escape key: a step that can do without its last
    /// point finishes here. The base finishes nothing.
    virtual void conclude() {}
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

protected:
    /// Runs the current step's do-it as if its input had taken the point (the echo erased
    /// first), and moves on to the step its answer names.
    void finishStep(C_point point);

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

/// A command that places something by a base and a target point and then turns it towards a
/// direction point: Escape at the direction keeps the placement, unturned.
class C_place_and_turn : public C_asm {
public:
    using C_asm::C_asm;
    void conclude() override;
};

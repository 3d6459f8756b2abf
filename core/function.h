// core/function.h - C_function, the base of the numbered built-in functions, and C_event_sink,
// the interface through which canvases, menu buttons and shortcuts reach the dispatcher.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Both live in the base so that every layer (the settings, the commands, the file commands)
// can derive a built-in function or call one by number without knowing the shell.
#pragma once
#include <cstdint>

#include "core/point.h"

/// Slots of the built-in function table (numbers 0 to 139).
constexpr int builtin_function_count = 140;
/// Statuses with a fixed meaning: done (0 and 1), the answer of the base, no such function.
enum : int {
    status_done = 0,
    status_done_prompt = 1,
    status_not_implemented = 34,
    status_no_function = 49,
};

/// Receiver of the program's input. The base ignores every call and answers 0 where an int is
/// expected.
class C_event_sink {
public:
    virtual ~C_event_sink();
    /// The cursor moved to p (drawing coordinates).
    virtual void motion(C_point p);
    /// An input event: a mouse code (1001 to 1003) or a key character, at p.
    virtual void event(std::int16_t code, C_point p);
    /// A function called by name (menu buttons without a number).
    virtual int callNamed(const char* name, const char* argument);
    /// Built-in function `function` with subcode and argument; answers its status.
    virtual int call(int function, int subcode, const char* argument);
    /// Holds its place in the order; does nothing.
    virtual void reserved(int a, int b);
    /// The Escape key ends the running command: the base starts command 0 (function 20), as
    /// a menu's reset does.
    virtual void endCommand();
};

/// A built-in function with a number. execute answers a status: 0 or 1 when finished, otherwise
/// a catalogue message number for the dispatcher to show.
class C_function {
public:
    C_function() = default;
    /// A function that starts commands and calls other functions through its owner.
    explicit C_function(C_event_sink* owner) : owner_(owner) {}
    virtual ~C_function();
    C_function(const C_function&) = delete;
    C_function& operator=(const C_function&) = delete;

    /// The base answers 34.
    virtual int execute(int subcode, const char* argument);
    /// The owning dispatcher; null for functions made without one.
    C_event_sink* dispatcher() const { return owner_; }

private:
    C_event_sink* owner_ = nullptr;
};

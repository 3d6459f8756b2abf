// commands/framework/handlers.h - the four handler roles of a command step: C_input accepts or
// rejects an event, C_echo draws rubber-band geometry, C_action does the step's work, C_help
// answers the H key; and the echo switches they share with the canvas.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every handler belongs to exactly one step, which deletes it. Each base has one operation;
// the destructors are virtual for all four roles, so a handler of any role may own what it
// needs.
#pragma once
#include <cstdint>

#include "core/point.h"

class C_asm_data;

/// Event codes that reach commands; other codes are key characters.
enum : std::int16_t {
    event_typed_value = 1000,    ///< a value typed on the keyboard
    event_right_button = 1001,
    event_other_button = 1002,   ///< the main button that does not catch points
    event_catch_button = 1003,   ///< the point-catching button (chosen by a setting)
    event_return = 4,            ///< the Return key
    event_enter = 5,             ///< the Enter key
};

/// Echo flags: bit 1 erases the echo drawn for the previous cursor, bit 2 draws it.
enum : int { echo_erase = 1, echo_draw = 2, echo_both = 3 };

/// The echo refresh flag: set by every echo handler's construction, after every step change and
/// when the canvas view changes; echoes that keep a cached drawing build it anew while it is
/// set and then clear it.
extern std::int16_t new_echo_flag;
/// The canvas's request to rebuild its echo cache before the next echo; every echo handler's
/// destruction clears it.
extern std::int16_t canvas_echo_restart;
/// How the canvas shows what echo handlers draw in echo mode: 0 into the drawing image (no
/// echo), 1 as a path painted over the image, 2 as a picture moved from the echo start point
/// to the echo current point and turned by the echo angle about the start point.
extern std::int16_t canvas_echo_kind;
/// The move and turn of the echo picture of the main view (drawing coordinates, radians).
extern C_point canvas_echo_start;
/// Set while a command wants the horizontal cross (the canvas's second cursor shape).
extern std::int16_t horizontal_cross_flag;
extern C_point canvas_echo_current;
extern double canvas_echo_angle;

class C_input {
public:
    C_input() = default;
    virtual ~C_input();
    /// 0 accepts the event, anything else rejects it. The handler may change the cursor and
    /// push points or pick elements. The base accepts every event.
    virtual std::int16_t input(C_asm_data* data, C_point* cursor, std::int16_t code);
    /// True for the inputs that take a point from the two main buttons (one catches, the
    /// other takes the point as it is): their steps' prompts name the buttons.
    virtual bool takesPoints() const { return false; }
    /// The message that names what the buttons and keys do, shown after the prompts of the
    /// input's steps; 0 for none. Inputs that take points name the catching button.
    virtual int buttonsMessage() const;
};

/// The messages that name the buttons of a point question: the left button catches (the
/// settings' catch button 0), the middle one does; the mouse takes the point as it is.
inline constexpr int buttons_left_catches = 1421;
inline constexpr int buttons_middle_catches = 1422;
inline constexpr int buttons_at_cursor = 1430;
/// The same for the picks whose do-it tells the two main buttons apart.
inline constexpr int pick_buttons_left_catches = 1433;
inline constexpr int pick_buttons_middle_catches = 1434;
/// The picks that take an element with either button.
inline constexpr int pick_buttons_either = 1316;


class C_echo {
public:
    /// Sets the echo refresh flag.
    C_echo();
    /// Clears the canvas's echo-cache request.
    virtual ~C_echo();
    /// Erases (flags bit 1) and draws (bit 2) the echo for the cursor; only the low 8 bits of
    /// the flags count. The base draws nothing.
    virtual void echo(C_asm_data* data, C_point cursor, int flags);
};

class C_action {
public:
    C_action() = default;
    virtual ~C_action();
    /// The step's work. 0 or 1 pick the next step; anything else resets the command. The base
    /// answers 0 without doing anything.
    virtual std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code);
};

class C_help {
public:
    C_help() = default;
    virtual ~C_help();
    /// The base does nothing.
    virtual void help();
};

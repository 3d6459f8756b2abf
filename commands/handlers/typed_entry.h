// commands/handlers/typed_entry.h - C_typed_entry, the one record of the keyboard coordinate
// entry that the point inputs write and the command framework and the dispatcher read.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The point inputs (commands/handlers/point_input.h) write it; the command framework turns a
// completed entry into the typed-value event and the dispatcher locks the cursor to a fixed
// value.
#pragma once
#include <cstdint>

#include "core/point.h"
#include "core/string.h"

class C_message;

struct C_typed_entry {
    /// The letter whose value is asked now; 0 when no keyboard entry runs.
    std::int16_t axis = 0;
    /// The letter whose value was typed; the next do-it then sees the event as code 1000.
    std::int16_t pendingAxis = 0;
    /// The value fixed for pendingAxis: a drawing coordinate (x, X, y, Y), a length in
    /// drawing units (l, L) or an angle in radians (w, W).
    double firstValue = 0.0;
    /// Reference point for relative entry, measured from the drawing origin.
    C_point refPoint;
    /// Set by commands whose point input snaps orthogonally to the previous point; every
    /// built-in function call clears it.
    std::int16_t orthoChain = 0;
    /// The guide line of the offset locks 'a' and 'b': a point and a direction (radians).
    C_point offsetPreview;
    double offsetDirection = 0.0;
    /// The text of the entry prompt.
    C_string promptText;
    /// The prompt made from promptText (owned), shown instead of the step's prompt while a
    /// value is typed; null when none.
    C_message* entryPrompt = nullptr;
    /// 1 while rotated orthogonal input is switched off for an angle entry.
    std::int16_t orthoRestore = 0;
    /// Its base angle (radians), restored when the entry ends.
    double savedOrthoAngle = 0.0;

    /// The fixed value as typed (user units), shown in the prompt.
    double firstShown = 0.0;
    /// 0 while a typed or clicked angle takes precedence over the orthogonal snap of the
    /// reference inputs; they set it again.
    std::int16_t angleFree = 1;
    /// Set by the circle commands after the centre: a digit starts the radius or diameter.
    std::int16_t digitArmed = 0;
    /// The last values of the r, d and s keys and of the direct digits (user units).
    double lastRadius = 0.0;
    double lastDiameter = 0.0;
    double polygonSide = 0.0;
    double polygonAngle = 0.0;

    /// The offsets of the a/b entry, their last typed values (starting values of the
    /// questions) and the suffix of the offset asked next.
    double offsetA = 0.0;
    double offsetB = 0.0;
    double lastOffsetA = 10.0;
    double lastOffsetB = 10.0;
    C_string offsetSuffix;

    C_typed_entry() = default;
    ~C_typed_entry();
    C_typed_entry(const C_typed_entry&) = delete;
    C_typed_entry& operator=(const C_typed_entry&) = delete;

    /// Deletes the entry prompt and sets it to null.
    void dropPrompt();
    /// Drops the entry prompt and makes a new one from promptText.
    void renewPrompt();
    /// Back to idle: no letter asked or fixed, no prompt, values cleared, a rotated
    /// orthogonal input switched off by the entry switched on again.
    void clearEntry();
};

/// " [ 0.000000 ]:", appended to every prompt of the letter entry.
extern const char* const typed_entry_suffix;
/// The words for a length and an angle in the polar prompts (messages 883 and 932).
const char* typed_length_label();
const char* typed_angle_label();

/// The corner count of the regular polygon (6 at start): the polygon commands set it, the
/// s key of the point input reads it.
extern int polygon_corner_count;

/// The program's keyboard-entry record.
extern C_typed_entry typed_entry;

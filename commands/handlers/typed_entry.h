// commands/handlers/typed_entry.h - C_typed_entry, the one record of the keyboard coordinate
// entry that the point inputs write and the command framework and the dispatcher read.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Only the fields that the command framework and the dispatcher use are here; the point
// inputs add theirs.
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
    /// The reference point of relative entry, relative to the drawing origin.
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

    C_typed_entry() = default;
    ~C_typed_entry();
    C_typed_entry(const C_typed_entry&) = delete;
    C_typed_entry& operator=(const C_typed_entry&) = delete;

    /// Deletes the entry prompt and sets it to null.
    void dropPrompt();
    /// Drops the entry prompt and makes a new one from promptText.
    void renewPrompt();
};

/// The program's keyboard-entry record.
extern C_typed_entry typed_entry;

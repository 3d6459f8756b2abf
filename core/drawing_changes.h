// core/drawing_changes.h - the count of changes of the drawings and the edit scopes open: what
// is kept between redraws (the index of a drawing, the drawn form of an element) holds while
// the count is what it was and no edit is open.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

/// A number that changes with every change of a drawing counted (note_drawing_change) and with
/// every edit that opens or closes.
std::uint64_t drawing_change_count();
/// Counts a change of some drawing: everything kept between redraws is made anew.
void note_drawing_change();
/// A call that may change elements in place begins (they nest) and ends; each counts a change.
void open_drawing_edit();
void close_drawing_edit();
/// Whether such a call is running: nothing kept is used then.
bool drawing_edit_open();

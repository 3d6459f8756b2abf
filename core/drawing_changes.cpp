// core/drawing_changes.cpp - the count of drawing changes and of the edits open.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/drawing_changes.h"

namespace {

std::uint64_t change_count = 0;
int open_edits = 0;

} // namespace

std::uint64_t drawing_change_count() {
    return change_count;
}

void note_drawing_change() {
    ++change_count;
}

void open_drawing_edit() {
    ++open_edits;
    ++change_count;
}

void close_drawing_edit() {
    --open_edits;
    ++change_count;
}

bool drawing_edit_open() {
    return open_edits > 0;
}

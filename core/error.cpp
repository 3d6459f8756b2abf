// core/error.cpp - the core error hook and its fixed texts.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/error.h"

#include <cstdio>
#include <cstdlib>

const char* const core_error_texts[core_error_count] = {
    "get from empty C_slist",
    "out of memory",
    "currentLayer out of bounds",
    "element alreday removed from database",
    "element not found",
    "element found",
    "parameter out of bounds",
    "can't insert an item",
    "can't remove an item",
    "can't open output file",
    "unknown datatype detected",
    "error on appending in tree",
    "can't open input file",
    "element already added to database",
    "list isn't empty",
    "element not removed from database",
    "no more points",
    "geometric belongs to someone",
    "geometric is already linked",
    "geometric is not linked",
    "can't open a X display",
    "can't create a X window",
    "can't create a X cursor",
    "name of color not in 'rgb' database",
    "can't get hardware color",
    "fatal error on X-I/O",
    "X server does not support my cursor size",
    "can't open a X font",
    "can't make a Pixmap or Bitmap",
    "can't retrive data associated with the event-sending X window",
    "Too many states",
    "Too few states",
    "virtual base function called",
    "",
    "",
    "",
    "Something strange happend",
    "out of range",
    "no elements in data",
    "try to insert or append nil pointer",
    "no enough points",
    "Don't like linked geometrics",
};

T_core_error_hook core_error_hook = report_fatal_error;
void (*fatal_crash_save)(int) = nullptr;

const char* core_error_text(int code) {
    if (code < 0 || code >= core_error_count) return "";
    return core_error_texts[code];
}

void report_fatal_error(const char* place, int code) {
    std::fprintf(stderr, "%s: %s\n", place ? place : "", core_error_text(code));
    std::fflush(stderr);
    if (fatal_crash_save) fatal_crash_save(0);
    std::exit(1);
}

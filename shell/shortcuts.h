// shell/shortcuts.h - the keyboard shortcuts: keys and extra mouse buttons bound to numbered
// built-in functions by the file "~\defaults\shortcuts.cfg".
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string_view>

#include "core/string.h"

/// Entries the table holds; further lines of the file are ignored.
constexpr int shortcut_capacity = 50;

struct C_shortcut {
    int key = 0;        ///< Qt key code (without modifiers) or Qt mouse-button value
    int function = 0;
    int subcode = 0;
    C_string argument;
};

struct C_shortcut_table {
    C_shortcut entries[shortcut_capacity];
    short count = 0;

    /// Fills the table from a file's text (lines of tab-separated fields: name, key code,
    /// function, subcode, argument, comment; '#' lines are comments; a missing function or
    /// subcode is the previous line's; a key code of 0 adds nothing).
    void parse(std::string_view text);
    /// The first entry of the key; null when none.
    const C_shortcut* find(int key) const;
};

/// The program's table.
extern C_shortcut_table shortcut_table;

/// Reads "~\defaults\shortcuts.cfg" into the table, first copying the installation's
/// "$\lib\shortcuts.cfg" there when the user has none. A file that cannot be read leaves the
/// table empty.
void load_shortcuts();

/// The shortcut of a key when the settings switch them on (key 179); null otherwise.
const C_shortcut* find_shortcut(int key);

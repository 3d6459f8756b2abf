// shell/functions/starter_functions.h - built-in functions that start commands by the state
// of the drawing or the settings (16, 65, 117, 121), load or choose menus (3), and start
// outside programs: the font editor (11), the menu editor (14), a command line of the user
// (18) and the text editor on a line-style file (118).
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Programs are started by name through the process start of the core with argument vectors;
// only function 18 hands a line to the command interpreter, because running the user's own
// command line is its purpose.
#pragma once
#include "core/function.h"

class C_menu_choice_function : public C_function {
public:
    int execute(int subcode, const char* argument) override;
};

class C_font_editor_function : public C_function {
public:
    int execute(int subcode, const char* argument) override;
};

class C_menu_editor_function : public C_function {
public:
    int execute(int subcode, const char* argument) override;
};

class C_selection_command_function : public C_function {
public:
    using C_function::C_function;
    int execute(int subcode, const char* argument) override;
    /// The command of the subcode (0..11) for an empty or a filled selection; -1 outside.
    static int commandFor(int subcode, bool selectionEmpty);
};

class C_system_command_function : public C_function {
public:
    /// "" answers 0; exit status 0 answers 0, 256 (the interpreter's status of exit code 1
    /// on the system this came from) 381, any other 148.
    int execute(int subcode, const char* argument) override;
};

class C_pick_command_function : public C_function {
public:
    using C_function::C_function;
    int execute(int subcode, const char* argument) override;
};

class C_command_function : public C_function {
public:
    using C_function::C_function;
    int execute(int subcode, const char* argument) override;
};

class C_linestyle_edit_function : public C_function {
public:
    using C_function::C_function;
    int execute(int subcode, const char* argument) override;
};

class C_measure_start_function : public C_function {
public:
    using C_function::C_function;
    int execute(int subcode, const char* argument) override;
};

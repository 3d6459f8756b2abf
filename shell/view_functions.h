// shell/view_functions.h - the built-in functions that move the view and redraw: 2 (whole
// drawing area, previous view), 12 (main-screen switch), 21 (redraw every view or a region),
// and the functions that do nothing (70, 107, 114).
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "core/function.h"

class C_view_window_function : public C_function {
public:
    /// 0: the settings' drawing area; 1: the previous view; other subcodes nothing. 0.
    int execute(int subcode, const char* argument) override;
};

class C_screen_flag_function : public C_function {
public:
    /// '0' clears the main screen's switch, any other first character sets it. 0.
    int execute(int subcode, const char* argument) override;
};

class C_view_command : public C_function {
public:
    /// 0: every view erased and redrawn; 1: the region whose C_box the argument points to,
    /// on the active view. Nothing before the first main menu. 0.
    int execute(int subcode, const char* argument) override;
};

class C_noop_function : public C_function {
public:
    using C_function::C_function;
    int execute(int, const char*) override { return 0; }
};

/// Built-in function 97: the subcode becomes the value display mode of value texts. 0.
class C_value_display_function : public C_function {
public:
    int execute(int subcode, const char* argument) override;
};

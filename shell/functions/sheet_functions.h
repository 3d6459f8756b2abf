// shell/functions/sheet_functions.h - the built-in functions on the drawing as a whole and its
// sheet: 1 quit, 6 paper format, 8 save and 9 reload the settings, 43 new drawing, 126 fit
// the drawing into the drawing area.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

#include "core/box.h"
#include "core/function.h"

class C_quit_function : public C_function {
public:
    /// Asks message 45 for a changed drawing; on yes ends the process with exit code 0.
    int execute(int subcode, const char* argument) override;
    /// How the process ends (std::exit; tests replace it).
    static void (*exitHook)(int status);
};

class C_paper_format_function : public C_function {
public:
    /// 1 free format, 2 DIN A0..A6, 3 the canvas fitted to the sheet ('0', '1', '2'); every
    /// subcode then applies the drawing area to the view and the paper-format box. 0.
    int execute(int subcode, const char* argument) override;
    /// The text of the paper-format box for a format (-1 free) and the two numbers.
    static std::string statusText(int format, double x, double y);
};

class C_settings_save_function : public C_function {
public:
    int execute(int subcode, const char* argument) override;
};

class C_settings_reload_function : public C_function {
public:
    int execute(int subcode, const char* argument) override;
};

class C_new_drawing_function : public C_function {
public:
    using C_function::C_function;
    /// Asks before a changed drawing is given up; then a new, empty database. 0.
    int execute(int subcode, const char* argument) override;
};

class C_fit_to_paper_function : public C_function {
public:
    using C_function::C_function;
    /// After a yes to message 1246: the drawing moved to the origin and scaled into the
    /// drawing area. A drawing without extent in x or y changes nothing. 0.
    int execute(int subcode, const char* argument) override;
    /// The scale factor for the drawing box in the area; 0 when the box has no extent.
    static double fitFactor(const C_box& drawing, const C_box& area);
};

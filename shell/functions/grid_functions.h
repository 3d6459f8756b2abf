// shell/functions/grid_functions.h - the construction aids of point input: 5 the grid, 84 the
// axonometry (on, drawing plane, axis angles), 85 the pipe bend factor, 86 and 87 the pipe
// builder's centre-line and catch switches.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "core/function.h"

class C_crosshair_function : public C_function {
public:
    int execute(int subcode, const char* argument) override;
};

class C_axonometry_function : public C_function {
public:
    int execute(int subcode, const char* argument) override;
    /// The test of subcode 4 for the two angles in radians with a tenth of an angle unit t.
    static bool anglesAccepted(double ai, double aj, double t);
};

class C_factor_function : public C_function {
public:
    int execute(int subcode, const char* argument) override;
};

class C_pipe_switch_a_function : public C_function {
public:
    int execute(int subcode, const char* argument) override;
};

class C_pipe_switch_b_function : public C_function {
public:
    int execute(int subcode, const char* argument) override;
};

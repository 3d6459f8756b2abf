// shell/functions/transform_functions.h - the transformation of the selection: 99 starts it
// (command 185 without a selection), 100 applies the pending transformation by its mode and
// records it in the construction record, 71 runs the construction executor on that record.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "core/function.h"

class C_construction_function : public C_function {
public:
    using C_function::C_function;
    int execute(int subcode, const char* argument) override;
};

class C_transform_start_function : public C_function {
public:
    using C_function::C_function;
    int execute(int subcode, const char* argument) override;
};

class C_transform_function : public C_function {
public:
    using C_function::C_function;
    /// Modes 1 and 3 move, 2 copies once, 4 copies the copy count times, 5 copies and 6
    /// moves with only the members on shown layers; other modes change nothing. 0.
    int execute(int subcode, const char* argument) override;
};

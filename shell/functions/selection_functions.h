// shell/functions/selection_functions.h - the built-in functions that change elements without
// a command: 22 current attributes to the selection, 44 delete help lines, points or auxiliary
// elements, 60 take back the last deletion, 64 clear the selection and take back the last
// insertion, 78 the arrow kind to selected dimensions, 113 select everything visible; and the
// discard of a command's pending element.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "core/function.h"

class C_attribute_function : public C_function {
public:
    int execute(int subcode, const char* argument) override;
};

class C_delete_auxiliary_function : public C_function {
public:
    int execute(int subcode, const char* argument) override;
};

class C_database_function : public C_function {
public:
    int execute(int subcode, const char* argument) override;
};

class C_clear_selection_function : public C_function {
public:
    using C_function::C_function;
    int execute(int subcode, const char* argument) override;
};

class C_dimension_style_function : public C_function {
public:
    int execute(int subcode, const char* argument) override;
};

class C_select_all_function : public C_function {
public:
    using C_function::C_function;
    int execute(int subcode, const char* argument) override;
};

class C_pending_discard_function : public C_function {
public:
    int execute(int subcode, const char* argument) override;
};

class C_geometric;
/// Gives a dimension the arrow kind (set by the dimensions; null: nothing changes).
extern void (*dimension_arrow_hook)(C_geometric& dimension, int arrow);

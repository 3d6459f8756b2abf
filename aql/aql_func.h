// aql/aql_func.h - the interpreter's own function libraries "standard functions", "io
// functions" and "sys functions", and the value-inspection built-ins.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "aql/aql_msc.h"

/// Registers the three libraries in their order (and declares "file_descriptor").
void aql_register_builtin_libraries();
/// Takes them off the library list again.
void aql_unregister_builtin_libraries();

const aql_builtin_row* aql_standard_functions();
const aql_builtin_row* aql_io_functions();
const aql_builtin_row* aql_sys_functions();
aql_object_type& aql_type_file_descriptor();

void aql_builtin_type(aql_value* self, aql_value* args, int count, aql_value* result);
void aql_builtin_empty(aql_value* self, aql_value* args, int count, aql_value* result);
void aql_builtin_object_type(aql_value* self, aql_value* args, int count, aql_value* result);
void aql_builtin_subobject(aql_value* self, aql_value* args, int count, aql_value* result);
void aql_builtin_search(aql_value* self, aql_value* args, int count, aql_value* result);

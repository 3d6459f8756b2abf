// cadscript/import_run.h - the import run of a translator script: pre-scan, interpreter session,
// the import target group and the argument {"arg_1", 1001}; and the import settings of the
// translator configuration that the file commands read before it.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <cstddef>

class C_group;

/// Runs the script once into the group (the root group on import, a fresh group on merge).
/// Answers 0 when it loaded and ran; otherwise the load result and nothing runs:
/// -3 unreadable, -2 syntax errors, -1 any other load error.
/// The run's own result (a script's run-time error does not fail the import) goes to runCode
/// if given. Contours left without a plane are freed at the end.
/// While it runs, the built-ins that start programs or load code (system, exec, load_library,
/// dllcall) are refused with a script report, so an imported file cannot trigger them; files
/// written by its `file` statements (the error file) are never opened through a link.
/// With exiting set (the program ends after the import) the interpreter's memory is left to
/// the process exit rather than torn down.
int run_import_script(const char* scriptPath, C_group* target, int* runCode = nullptr, bool exiting = false);

struct aql_builtin_row;
/// The rows that an import run refuses, ended by a row of nulls.
const aql_builtin_row* import_refused_functions();

/// Fills the import settings from the translator configuration file: both font tables emptied
/// and both factors 1.0 first, then the "..._Wendra_Font", "..._Wendra_fontfac",
/// "..._Wendra_fontfac_others" and "..._Wendra_dimheight_fac" lines (an import takes the
/// prefixes "DWGIN_", "TRANIN_" and "TRAN_", a merge the first two); for an import (not a
/// merge) the spline switch is cleared and set by a "..._SPLINE" line with "Nein", "nein", "No"
/// or "no". False, with the reason in words, when the file cannot be read (only a regular file
/// is; the settings are then the cleared ones).
bool load_import_settings(const char* configPath, bool import, std::string* reason = nullptr);
/// The same from the file's bytes (null: none).
void parse_import_settings(const char* data, std::size_t size, bool import);

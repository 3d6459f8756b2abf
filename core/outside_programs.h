// core/outside_programs.h - the outside programs the program start chose from the settings.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "core/string.h"

extern C_string text_editor_program;
extern C_string spreadsheet_program;
extern C_string word_processor_program;

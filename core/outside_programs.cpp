// core/outside_programs.cpp - the outside programs' names.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outside_programs.h"

C_string text_editor_program;
C_string spreadsheet_program;
C_string word_processor_program;

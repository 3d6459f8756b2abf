// felsway/src/script/ses_writer.h - the aql script writer's entries that the driver and configuration call.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The writer itself is not part of this build yet: the script head answers that
// the script cannot be written (-7), so an import ends with exit code 37.
#pragma once

#include <string>
#include <vector>

void ses_module_start();
void ses_module_release();
/// Script head; 0, -6 no memory, -7 the script file cannot be written.
int ses721();
/// Closing step of the import; 0.
int ses_close_import();
/// Export preparation; 0.
int ses421();
/// Adds a copy of a drawing-program font name (key _Wendra_Font).
void ses_add_own_font(const char* name);
/// The drawing program's own fonts, in the order added.
const std::vector<std::string>& ses_own_fonts();
/// Foreign font names met in a file of the drawing program itself, in the order met.
std::vector<std::string>& foreignFontList();

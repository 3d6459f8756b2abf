// felsway/src/script/ses_impl.h - helpers shared by the script writer's files.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "driver/fon_fonts.h"
#include "entity/geo_values.h"
#include "script/ses_writer.h"

/// Writes the text and a line end.
void ses_line(const std::string& text);
/// Every string the script takes from outside data goes through these: the text escaped for a
/// script string literal (fon_escape_script_text), and the same in double quotes.
std::string ses_escaped(const std::string& text, ScriptString kind = ScriptString::Text);
/// The text escaped as ses_escaped gives it, written to the script.
void ses_escaped_text(const char* text, ScriptString kind = ScriptString::Text);
/// A name (layer, block, group, font, file, unit) as a quoted literal that reads back byte for byte.
std::string ses_quoted_name(const std::string& name);
/// A note's text as a quoted literal.
std::string ses_quoted_text(const std::string& text);
/// "E<n>".
std::string E(int n);
/// Appends "E<n>".
void ses_append_element(std::string& line, int n);
/// Appends the real as ses_format_real writes it.
void ses_append_real(std::string& line, double value);
/// The current element counter, which then advances.
int ses_next_element();
/// The object database version is the classic one.
bool ses_classic();
void ses_registry_free();
void ses_registry_set_tolerance(double t);
/// Sizes the empty point registry for about that many points.
void ses_registry_reserve(std::size_t points);
void ses_lengths_free();
void ses_layer_status();
/// The own DXF and IGES roads: the layers of the file that are off or frozen (DXF) or whose level
/// function is blanked (IGES) are switched off at the end.
void ses_file_layer_status();
void ses_set_library_mode(bool on);
/// Whether the script's head saved the working folder as HOME (the subfigure models come first).
bool ses_home_saved();
/// The origin record: element number and offset.
struct OriginRecord {
  int element = 0;
  double x = 0;
  double y = 0;
  bool present = false;
};
extern OriginRecord originRecord;
/// Applies the matrix to p (none: unchanged).
inline Vector3d ses_transformed(const Vector3d& p, const TransformMatrix* m) {
  Vector3d q = p;
  if (m) q.transform(m);
  return q;
}
/// Line type number and width of an attribute block.
void ses_line_type_of(const IgsAttributes& a, int* type, double* width);
/// Writes "<Z>,<line type>," for an element of the block.
void ses_element_head(int entry, const IgsAttributes& a);
void ses_convert_note_text(NoteText& s);
void ses_contour_end();

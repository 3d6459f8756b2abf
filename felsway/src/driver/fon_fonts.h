// felsway/src/driver/fon_fonts.h - fon: character and font tables between the drawing program and IGES/DXF texts.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

#include <string>
#include <vector>

void fon_reset();
void fon_close();
/// Loads a table file (0 = charset.cfg); 0, -1.
int fon140(int font);
bool fon_is_umlaut(int c);
/// Drawing character c of font f to its output code; f may change.
void fon_encode_char(const char* kind, unsigned char& c, int& font);
/// One run of fon100: an output text and its font.
struct FontRun {
  std::string text;
  int font = 1;
};
/// Splits text into runs of one output font (at most 509 characters each).
int fon100(const char* kind, const char* text, std::vector<FontRun>& runs);
/// Output code c of font f to the drawing character; f may become 1.
void fon_decode_char(unsigned char& c, int& font);
/// Expands escape sequences and decodes every character in place; the new length.
int fon_decode_text(char* text, int font);
/// fon_decode_text on a record's text; the new length, also stored in *length.
int fon_decode_text_record(char* text, int font, int* length);
/// What a script string literal holds: a note's text, whose '@' sequences are the drawing
/// program's own character codes and stay so, or a name (layer, block, font, file), which the
/// script reads back byte for byte.
/// Text and Name: a text or name of the file, given back byte for byte (every '@' doubled).
/// Coded: a dimension text the translator built, whose '@' codes ("@+-", "@031") stay codes.
enum class ScriptString { Text, Name, Coded };
/// A new heap text (malloc) escaped for a script string literal; null when memory is short.
/// Quotes, backslashes, control characters, bytes above 126 and '$' never reach the script as
/// they are, so no text from outside can end the literal.
/// A text longer than the drawing holds (kMaxScriptText characters) is cut there; the first cut
/// of a run gives warning 984, fon_cut_texts counts them (fon_reset starts again).
char* fon_escape_script_text(const char* text, ScriptString kind = ScriptString::Text);
constexpr std::size_t kMaxScriptText = 32767;
long fon_cut_texts();

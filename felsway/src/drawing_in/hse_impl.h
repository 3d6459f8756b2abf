// felsway/src/drawing_in/hse_impl.h - the reader's stream and value-line primitives shared by the element readers.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The stream is a FILE read byte by byte without line-end translation. A value line is the
// text after its '#' up to the newline (a carriage return stays part of the line). Words end
// at blanks, tabs and carriage returns. Texts longer than the reader's buffers are cut to the
// buffer and reported (warning 1005), never written past them.
#pragma once

#include <cstdio>
#include <string>

#include "drawing_in/hse_plane_keys.h"
#include "entity/geo_values.h"

struct IgsAttributes;

/// Widths of the reader's buffers.
constexpr size_t kKeywordWidth = 31;
constexpr size_t kIdWidth = 127;
constexpr size_t kLineWidth = 4095;

struct TextExportReader {
  FILE* file = nullptr;
  std::string fileName;
  long length = 0;
  bool endReached = false;  // a read met the end of the file
  Vector3d reference;
  double extents[4] = {0, 0, 0, 0};  // x min, y min, x max, y max
  double maxCoordinate = 0;
  int fileVersion = 0;
  std::string versionText;
  std::string producer;
  int ellipseVersion = 0;
  bool planeTable = false;
  PlaneKeyTable planes;
  int headerResult = -99;
  // member walk
  int walkState = 0;
};
extern TextExportReader textReader;

/// Reads one byte; EOF marks the end as reached.
int hse_getc();
/// Discards the rest of the current line (the newline too).
void hse_discard_line();
/// Clears the end mark and the stream's error state.
void hse_clear();
/// Stream offset and seeking by drawing position.
long hse_offset();
bool hse_seek_offset(long offset);
/// Seeks to the record and reads its keyword and id (cut to their widths); the rest of the
/// '@' line stays unread. False when the position is outside the file.
bool hse_seek_record(int drawingPosition, std::string& keyword, std::string& id);
/// The next word of the current line (blanks before it skipped), at most width characters.
std::string hse_line_word(size_t width = kLineWidth);
/// Reads the rest of the current line (newline consumed, not stored), at most width characters.
std::string hse_rest_of_line(size_t width = kLineWidth);

/// Positions the stream after the '#' of the next value line: 0; -1 at an '@' (consumed) or
/// the end of the file.
int hse_seek_value();
/// Next value line as text (hse151 line text); the search result when missing.
int hse_value_text(std::string& text, size_t width = kLineWidth);
/// First word of the next value line (hse151 word); its line is consumed.
int hse_value_word(std::string& word, size_t width = kLineWidth);
/// hse151 integer and real: -1 when the value line is missing or holds no number.
int hse_value_int(int& value);
int hse_value_real(double& value);
/// hse151 point: x and y of one value line, z 0.
int hse_value_point(Vector3d& point);
/// hse152 colour line.
int hse_value_colour(ColorValue& colour);
/// hse153: a colour from a text (number, red, green, blue, name).
int hse153(const std::string& line, ColorValue& colour);
/// hse135: position of the next value line (the stream stands after its '#').
int hse135(int* drawingPosition);
/// hse140: the first word of the next value line, not consumed (EOE lines passed over).
int hse140(int* drawingPosition, std::string& word);
/// hse145: value words up to "EOE"; 0 found, -1 when the record or file ended first.
int hse145();
/// Reads a text of declared length over several lines (line breaks count one).
std::string hse_read_lines(size_t length);

/// Numbers from a text: leading blanks, then strtod / strtol; false when none.
bool hse_parse_real(const char* text, double& value, const char** end = nullptr);
bool hse_parse_int(const char* text, int& value, const char** end = nullptr);

/// Plane number of a plane value, or 0 with warning 1010 from module.
int hse_plane_level(double planeValue, const char* module);
/// Colour of a colour value through the colour assignment: the number, or minus the directory
/// pointer of its colour definition.
int hse_colour_number(const ColorValue& colour);
/// Warning 1005: a text longer than the reader's buffer was cut.
void hse_report_cut(size_t width);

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

#include "driver/zti_tables.h"
#include "drawing_in/hse_plane_keys.h"
#include "entity/geo_values.h"
#include "entity/igs_attributes.h"
#include "messages/mfa_messages.h"

/// Widths of the reader's buffers.
constexpr size_t kKeywordWidth = 31;
constexpr size_t kIdWidth = 127;
constexpr size_t kLineWidth = 4095;

int hse_file_version();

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

/// Moves the stream past the '#' of the following value line: 0. -1 at an '@', which stays
/// unread so later searches also stop at the record end, or at the end of file.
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
/// hse140: the first word of the next value line, not consumed (EOE lines passed over): the
/// stream stands before that line's '#', so hse135 and the value readers find it next.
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

// Values read one after the other: the first missing or unreadable one ends the record (a word
// longer than its width is cut, with the reader's note).
struct HseValues {
  bool ok = true;
  bool text(std::string& t, size_t width = kLineWidth) {
    if (ok && hse_value_text(t, width) != 0) ok = false;
    return ok;
  }
  bool word(std::string& w, size_t width = kLineWidth) {
    std::string t;
    if (!text(t)) return false;
    size_t i = t.find_first_not_of(" \t");
    size_t j = i == std::string::npos ? i : t.find_first_of(" \t\r", i);
    w = i == std::string::npos ? std::string() : t.substr(i, j == std::string::npos ? j : j - i);
    if (w.size() > width) {
      hse_report_cut(width);
      w.resize(width);
    }
    return true;
  }
  bool real(double& v) {
    std::string t;
    if (text(t) && !hse_parse_real(t.c_str(), v)) {
      hse_clear();
      ok = false;
    }
    return ok;
  }
  bool integer(int& v) {
    std::string t;
    if (text(t) && !hse_parse_int(t.c_str(), v)) {
      hse_clear();
      ok = false;
    }
    return ok;
  }
};

// One record of the simple readers: every value line missing or unreadable ends the record
// with warning 1000 from the reader.
class HseRecord {
public:
  explicit HseRecord(const char* module) : module_(module) {}
  bool failed() const { return failed_; }
  // The next value line's text; false (warning 1000) when the record ends first.
  bool text(std::string& t) {
    if (failed_) return false;
    if (hse_value_text(t) != 0) return fail();
    return true;
  }
  bool word(std::string& w) {
    std::string t;
    if (!text(t)) return false;
    size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    size_t j = i;
    while (j < t.size() && t[j] != ' ' && t[j] != '\t' && t[j] != '\r') ++j;
    w = t.substr(i, j - i);
    return true;
  }
  bool real(double& v) {
    std::string t;
    if (!text(t)) return false;
    return hse_parse_real(t.c_str(), v) ? true : fail();
  }
  bool integer(int& v) {
    std::string t;
    if (!text(t)) return false;
    return hse_parse_int(t.c_str(), v) ? true : fail();
  }
  bool colour(ColorValue& c) {
    std::string t;
    if (!text(t)) return false;
    hse153(t, c);
    return true;
  }
  // The layer line and the passed-over word of a versioned file.
  bool layer(IgsAttributes& a) {
    if (hse_file_version() == 0) return true;
    std::string t, w;
    if (!text(t) || !text(w)) return false;
    a.layerName.set(t.c_str());
    return true;
  }
  bool status(IgsAttributes& a) {
    std::string w;
    if (!word(w)) return false;
    a.status.blank = w == "deleted" ? 1 : 0;
    return true;
  }
  bool colourAttribute(IgsAttributes& a) {
    ColorValue c;
    if (!colour(c)) return false;
    a.colour = hse_colour_number(c);
    return true;
  }
  bool plane(IgsAttributes& a) {
    double p = 0;
    if (!real(p)) return false;
    a.level = hse_plane_level(p, module_);
    return true;
  }
  bool style(IgsAttributes& a) {
    int s = 0;
    if (!integer(s)) return false;
    a.lineFont = zti220(s);
    return true;
  }
  bool width(IgsAttributes& a) {
    double w = 0;
    if (!real(w)) return false;
    a.lineWeight = zti320(w);
    return true;
  }
  // The record's end: -1 when it failed or the end of the file was reached.
  int finish() {
    if (failed_) return -1;
    if (textReader.endReached) {
      hse_clear();
      return -1;
    }
    return 0;
  }

private:
  bool fail() {
    if (!failed_) mfa110(module_, 1000, 1);
    failed_ = true;
    hse_clear();
    return false;
  }
  const char* module_;
  bool failed_ = false;
};

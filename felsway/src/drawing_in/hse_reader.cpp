// felsway/src/drawing_in/hse_reader.cpp - hse: the text export stream, its header, the indexing pass, value lines and the member walk.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing_in/hse_reader.h"
#include "driver/scl_utils.h"

#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "driver/config.h"
#include "driver/stt_driver.h"
#include "driver/zti_tables.h"
#include "drawing_in/hse_impl.h"
#include "entity/igs_attributes.h"
#include "entity/ldv_entity_table.h"
#include "entity/ldv_services.h"
#include "messages/mfa_messages.h"
#include "messages/trc_trace.h"

TextExportReader textReader;

namespace {

// ---- The element-id index -------------------------------------------------------

// Leading decimal number of an id, the sub-key after the one separator character that
// follows it. An id without a number, or 0, has no key.
bool splitId(const std::string& id, long& key, std::string& sub) {
  size_t i = 0;
  long v = 0;
  while (i < id.size() && id[i] >= '0' && id[i] <= '9') {
    if (v < LONG_MAX / 10) v = v * 10 + (id[i] - '0');
    ++i;
  }
  if (i == 0 || v == 0) return false;
  key = v;
  sub = i + 1 < id.size() ? id.substr(i + 1) : std::string();
  return true;
}

struct IdNode {
  int value = 0;
  std::vector<std::pair<std::string, int>> subs;
};

class IdIndex {
public:
  void insert(const std::string& id, int value) {
    long key;
    std::string sub;
    if (!splitId(id, key, sub)) return;
    auto [it, fresh] = nodes_.try_emplace(key);
    if (fresh) it->second.value = value;
    if (!sub.empty()) it->second.subs.emplace_back(sub, value);
  }
  int lookup(const std::string& id) const {
    long key;
    std::string sub;
    if (!splitId(id, key, sub)) return 0;
    auto it = nodes_.find(key);
    if (it == nodes_.end()) return 0;
    if (sub.empty()) return it->second.value;
    for (const auto& s : it->second.subs)
      if (s.first == sub) return s.second;
    return 0;
  }
  // The cursor walks the sub-entries of the id's number; for an id with a sub-key, those
  // whose sub-key extends it by a separator and more text.
  void rewind(const std::string& id) {
    cursorNode_ = nullptr;
    cursor_ = 0;
    prefix_.clear();
    long key;
    std::string sub;
    if (!splitId(id, key, sub)) return;
    auto it = nodes_.find(key);
    if (it == nodes_.end()) return;
    cursorNode_ = &it->second;
    prefix_ = sub;
  }
  int next() {
    if (!cursorNode_) return 0;
    while (cursor_ < cursorNode_->subs.size()) {
      const auto& s = cursorNode_->subs[cursor_++];
      if (prefix_.empty()) return s.second;
      if (s.first.size() > prefix_.size() + 1 && s.first.compare(0, prefix_.size(), prefix_) == 0) return s.second;
    }
    return 0;
  }
  void clear() {
    nodes_.clear();
    cursorNode_ = nullptr;
  }

private:
  std::map<long, IdNode> nodes_;
  const IdNode* cursorNode_ = nullptr;
  size_t cursor_ = 0;
  std::string prefix_;
};

IdIndex idIndex;
int walkLinesToPass = 0;

struct KeywordType {
  const char* keyword;
  int type;
};
constexpr KeywordType kKeywordTypes[] = {
    {"line", 110},           {"d_line", 110},        {"circle", 100},           {"d_circle", 100},
    {"d_fill_arc", 100},     {"d_arc_3p", 100},      {"point", 116},            {"d_point", 116},
    {"symbol", 210},         {"ellips", 104},        {"d_ellips", 104},         {"d_arc_ellips", 104},
    {"spline", 112},         {"contour_part", 102},  {"contour", 102},          {"plane_part", 230},
    {"hatch", 106},          {"d_multiline", 106},   {"d_polyline", 106},       {"d_rectangle", 106},
    {"d_fill_rectangle", 106}, {"d_triangle", 106},  {"d_nonfill_triangle", 106}, {"d_fill_polygon", 106},
    {"plane", 402},          {"group", 402},         {"grafic", 402},           {"measure", 444},
    {"measure_distance", 444}, {"dimension_angular", 444}, {"dimension_diameter", 444},
    {"dimension_distance", 444}, {"dimension_radius", 444}, {"userdef", 308},  {"userref", 408},
    {"user", 408},           {"layer", 8888},        {"text", 212},             {"variable", 212},
    {"d_string_angle", 212}, {"d_string_angle_em", 212}, {"textblock", 212},
};

int typeOfKeyword(const std::string& k) {
  for (const KeywordType& t : kKeywordTypes)
    if (k == t.keyword) return t.type;
  return 0;
}

bool isBlank(int c) { return c == ' ' || c == '\t'; }
bool endsWord(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == EOF; }

// Skips lines up to the next '@' line (the '@' consumed); false at the end of the file.
bool skipToRecord() {
  for (;;) {
    int c = hse_getc();
    if (c == EOF) return false;
    if (c == '@') return true;
    if (c != '\n') hse_discard_line();
  }
}

// Reads count values of a header block; -1 (warning 1000) when an '@' comes first; the
// values go to out when given.
int headerValues(int count, std::vector<std::string>* out) {
  while (count > 0) {
    int c = hse_getc();
    if (c == EOF) return 0;
    if (c == '\n') continue;
    if (c == '@') {
      mfa110("hse100", 1000, 1);
      return -1;
    }
    if (c != '#') {
      hse_discard_line();
      continue;
    }
    std::string v = hse_rest_of_line();
    if (out) out->push_back(v);
    --count;
  }
  return 0;
}

int readHeader() {
  TextExportReader& r = textReader;
  r.reference = Vector3d();
  if (settings.testLevel >= 5)
    printf("hse100_init_hole_cads_elem : Oeffne Datei (%s) zum Lesen der CAD-Daten\n", r.fileName.c_str());
  if (!r.file) r.file = scl_open_read(r.fileName.c_str(), "rb");
  if (!r.file) return -99;
  std::string keyword;
  std::vector<std::string> general;
  // Up to "general": a file that ends before it has no drawing in it.
  while (keyword != "general") {
    if (!skipToRecord()) {
      hse_clear();
      return -1;
    }
    keyword = hse_line_word(4096);
    hse_discard_line();
    std::vector<std::string> values;
    // The frame of felsway_pc6 does not read "elemversion".
    int want = keyword == "fileversion"                              ? 3
               : keyword == "elemversion" && !settings.olderToolkit ? 1
               : keyword == "general"                               ? 5
                                                                     : 0;
    if (want == 0) continue;  // passed over with its value lines by the next skip
    if (headerValues(want, &values) != 0) return -1;
    if (r.endReached) {
      hse_clear();
      return -1;
    }
    auto word = [&](size_t i) {
      std::string w;
      const char* s = values[i].c_str();
      while (isBlank(*s)) ++s;
      while (*s && !endsWord(static_cast<unsigned char>(*s)) && w.size() < 99) w += *s++;
      return w;
    };
    if (keyword == "fileversion") {
      hse_parse_int(values[0].c_str(), r.fileVersion);
      r.versionText = word(1);
      r.producer = word(2);
      if (r.producer.compare(0, 6, "Wendra") == 0) settings.sendingSystem = 4;
    } else if (keyword == "elemversion") {
      std::string w = word(0);
      if (w.compare(0, 6, "ellips") == 0) {
        const char* s = values[0].c_str();
        while (isBlank(*s)) ++s;
        while (*s && !endsWord(static_cast<unsigned char>(*s))) ++s;
        hse_parse_int(s, r.ellipseVersion);
      }
    } else {
      general = values;
    }
  }
  // The plane keys follow the five values of general.
  int n = 0;
  hse_parse_int(general[4].c_str(), n);
  if (n > 0) {
    r.planes.create(n, ALLG_SYST_EPSL);
    int got = 0;
    while (got < n) {
      int c = hse_getc();
      if (c == EOF) break;
      if (c == '\n') continue;
      if (c == '@') {
        mfa100("hse100", 1000, 1);
        hse_seek_offset(hse_offset() - 1);
        break;
      }
      if (c != '#') {
        hse_discard_line();
        continue;
      }
      double key = 0;
      hse_parse_real(hse_rest_of_line().c_str(), key);
      r.planes.addKey(key);
      ++got;
    }
  } else {
    // The drawing program's own export names no plane keys: its elements carry their layers in
    // the layer records, which is no fault to warn of.
    r.planes.create(0, ALLG_SYST_EPSL);
  }
  r.planeTable = true;
  if (r.endReached) {
    hse_clear();
    return -1;
  }
  // The drawing program writes the window as x min, x max, y min, y max; the extents are held
  // as x min, y min, x max, y max.
  static constexpr int held_at[4] = {0, 2, 1, 3};
  for (int i = 0; i < 4; ++i) hse_parse_real(general[static_cast<size_t>(i)].c_str(), r.extents[held_at[i]]);
  r.maxCoordinate = 0;
  for (double e : r.extents)
    if (std::abs(e) > r.maxCoordinate) r.maxCoordinate = std::abs(e);
  if (settings.testLevel >= 5) {
    printf("hse100_init_hole_cads_elem : Extremwerte : %f %f %f %f\n", r.extents[2], r.extents[0], r.extents[3],
           r.extents[1]);
    printf("hse100_init_hole_cads_elem : maxm_koor = %f\n", r.maxCoordinate);
  }
  if (skipToRecord()) {
    keyword = hse_line_word(4096);
    hse_discard_line();
    if (keyword == "reference") {
      std::vector<std::string> values;
      if (headerValues(3, &values) != 0) return -1;
      if (values.size() < 3 || r.endReached) {
        hse_clear();
        return -1;
      }
      hse_parse_real(values[0].c_str(), r.reference.x);
      hse_parse_real(values[1].c_str(), r.reference.y);
      hse_parse_real(values[2].c_str(), r.reference.z);
    }
  }
  hse_clear();
  fseek(r.file, 0, SEEK_END);
  r.length = ftell(r.file);
  fseek(r.file, 0, SEEK_SET);
  hse_clear();
  // Drawing positions are 32-bit: a larger text cannot be indexed.
  if (r.length > INT_MAX) return -1;
  return 0;
}

// Wrappers of the entity model's services (positions travel as element ids there).
int serviceHse100() { return hse100(); }
int serviceHse110(int* position, int* type, ElementHeader* header) { return hse110(position, type, header); }
int serviceHse131(int entry, int position, int* member) { return hse131(entry, position, member); }

}  // namespace

// ---- Stream primitives ---------------------------------------------------------------

int hse_getc() {
  TextExportReader& r = textReader;
  if (!r.file) {
    r.endReached = true;
    return EOF;
  }
  int c = getc_unlocked(r.file);
  if (c == EOF) r.endReached = true;
  return c;
}

void hse_discard_line() {
  for (int c = hse_getc(); c != '\n' && c != EOF; c = hse_getc()) {}
}

void hse_clear() {
  textReader.endReached = false;
  if (textReader.file) clearerr(textReader.file);
}

long hse_offset() { return textReader.file ? ftell(textReader.file) : 0; }

bool hse_seek_offset(long offset) {
  TextExportReader& r = textReader;
  if (!r.file || offset < 0) return false;
  hse_clear();
  return fseek(r.file, offset, SEEK_SET) == 0;
}

std::string hse_line_word(size_t width) {
  std::string w;
  int c = hse_getc();
  while (isBlank(c)) c = hse_getc();
  bool cut = false;
  while (!endsWord(c)) {
    if (w.size() < width) w += static_cast<char>(c);
    else cut = true;
    c = hse_getc();
  }
  // The character that ended the word stays for the caller's line handling.
  if (c != EOF) ungetc(c, textReader.file);
  if (cut) hse_report_cut(width);
  return w;
}

std::string hse_rest_of_line(size_t width) {
  std::string t;
  bool cut = false;
  for (int c = hse_getc(); c != '\n' && c != EOF; c = hse_getc()) {
    if (t.size() < width) t += static_cast<char>(c);
    else cut = true;
  }
  if (cut) hse_report_cut(width);
  return t;
}

bool hse_seek_record(int drawingPosition, std::string& keyword, std::string& id) {
  TextExportReader& r = textReader;
  keyword.clear();
  id.clear();
  long offset = r.length - drawingPosition;
  if (!r.file || drawingPosition <= 0 || offset < 1 || offset > r.length) return false;
  if (!hse_seek_offset(offset)) return false;
  keyword = hse_line_word(4096);
  id = hse_line_word(kIdWidth);
  return true;
}

int hse_seek_value() {
  for (;;) {
    int c = hse_getc();
    if (c == '#') return 0;
    // The '@' stays unread: every further search stops at the record's end too.
    if (c == '@') {
      ungetc(c, textReader.file);
      return -1;
    }
    if (c == EOF) {
      hse_clear();
      textReader.endReached = true;
      return -1;
    }
    if (c != '\n') hse_discard_line();
  }
}

int hse_value_text(std::string& text, size_t width) {
  int r = hse_seek_value();
  if (r != 0) return r;
  text = hse_rest_of_line(width);
  return 0;
}

int hse_value_word(std::string& word, size_t width) {
  int r = hse_seek_value();
  if (r != 0) return r;
  word = hse_line_word(width);
  hse_discard_line();
  return 0;
}

bool hse_parse_real(const char* text, double& value, const char** end) {
  if (!text) return false;
  char* e = nullptr;
  errno = 0;
  double v = strtod(text, &e);
  if (e == text) return false;
  value = v;
  if (end) *end = e;
  return true;
}

bool hse_parse_int(const char* text, int& value, const char** end) {
  if (!text) return false;
  char* e = nullptr;
  errno = 0;
  long v = strtol(text, &e, 10);
  if (e == text || errno == ERANGE || v > INT_MAX || v < INT_MIN) return false;
  value = static_cast<int>(v);
  if (end) *end = e;
  return true;
}

int hse_value_int(int& value) {
  std::string t;
  int r = hse_value_text(t);
  if (r != 0) return r;
  return hse_parse_int(t.c_str(), value) ? 0 : -1;
}

int hse_value_real(double& value) {
  std::string t;
  int r = hse_value_text(t);
  if (r != 0) return r;
  return hse_parse_real(t.c_str(), value) ? 0 : -1;
}

int hse_value_point(Vector3d& point) {
  std::string t;
  int r = hse_value_text(t);
  if (r != 0) return r;
  const char* e = nullptr;
  if (!hse_parse_real(t.c_str(), point.x, &e) || !hse_parse_real(e, point.y)) return -1;
  point.z = 0;
  return 0;
}

int hse153(const std::string& line, ColorValue& colour) {
  const char* s = line.c_str();
  int v[4] = {0, 0, 0, 0};
  for (int& x : v) {
    const char* e = nullptr;
    if (!hse_parse_int(s, x, &e)) break;
    s = e;
  }
  colour.number = static_cast<short>(v[0]);
  colour.red = static_cast<short>(v[1]);
  colour.green = static_cast<short>(v[2]);
  colour.blue = static_cast<short>(v[3]);
  while (isBlank(*s)) ++s;
  std::string name;
  while (*s && !endsWord(static_cast<unsigned char>(*s)) && name.size() < kLineWidth) name += *s++;
  colour.name.set(name.empty() ? nullptr : name.c_str());
  return 0;
}

int hse_value_colour(ColorValue& colour) {
  std::string t;
  int r = hse_value_text(t);
  if (r != 0) return r;
  return hse153(t, colour);
}

int hse135(int* drawingPosition) {
  int r = hse_seek_value();
  if (r != 0) return r;
  if (drawingPosition) *drawingPosition = static_cast<int>(textReader.length - hse_offset());
  return 0;
}

int hse140(int* drawingPosition, std::string& word) {
  for (;;) {
    int r = hse_seek_value();
    if (r != 0) return r;
    long at = hse_offset();
    word = hse_line_word();
    if (word != "EOE") {
      if (drawingPosition) *drawingPosition = static_cast<int>(textReader.length - at);
      // Back before the '#': the next value-line search finds this line again.
      hse_seek_offset(at - 1);
      return 0;
    }
  }
}

int hse145() {
  for (;;) {
    std::string w;
    if (hse_value_word(w) != 0) return -1;
    if (w == "EOE") return 0;
  }
}

std::string hse_read_lines(size_t length) {
  std::string t = hse_rest_of_line(length < kLineWidth ? length : kLineWidth);
  if (length + 1 >= 4096) return t;
  size_t used = t.empty() ? 1 : t.size();
  while (used < length && !textReader.endReached) {
    std::string next = hse_rest_of_line(length - used - 1 < kLineWidth ? length - used - 1 : kLineWidth);
    t += '\n';
    t += next;
    used += 1 + next.size();
  }
  return t;
}

int hse_plane_level(double planeValue, const char* module) {
  // Without plane keys a plane value names no level (and is no fault).
  if (textReader.planes.count() == 0) return 0;
  int n = textReader.planes.find(planeValue);
  if (n < 0) {
    mfa110(module, 1010, 1);
    return 0;
  }
  return n;
}

int hse_colour_number(const ColorValue& colour) {
  int number = 0, definition = -1;
  zti521(colour, &number, &definition);
  if (definition > 0 && entityTable.valid(definition)) return -entityTable[definition].directory.sequence;
  return number;
}

void hse_report_cut(size_t width) {
  messageArgs.integer = static_cast<int>(width);
  mfa110("hse", 1005, 1);
  messageArgs.clear();
}

// ---- Start, header and indexing ------------------------------------------------------

void hse_reader_start() {
  TextExportReader& r = textReader;
  if (r.file) fclose(r.file);
  r.file = nullptr;
  r.length = 0;
  r.planes.release();
  r.planeTable = false;
  r.headerResult = -99;
}

void hse_reader_end() {
  TextExportReader& r = textReader;
  r.planes.release();
  r.planeTable = false;
  idIndex.clear();
  if (r.file) fclose(r.file);
  r.file = nullptr;
  r.length = 0;
}

int hse_open(const char* fileName) {
  trc_enter("hse100");
  TextExportReader& r = textReader;
  std::string name = fileName ? fileName : "";
  hse_reader_end();
  r = TextExportReader();
  r.fileName = name;
  r.headerResult = readHeader();
  trc_exit();
  return r.headerResult;
}

int hse100() { return hse_open(translatorSession.secondFileName.c_str()); }

int hse_open_stream(FILE* file) {
  trc_enter("hse100");
  TextExportReader& r = textReader;
  hse_reader_end();
  r = TextExportReader();
  r.file = file;
  r.headerResult = readHeader();
  trc_exit();
  return r.headerResult;
}

int hse_header_result() { return textReader.headerResult; }

int hse110(int* drawingPosition, int* entityType, ElementHeader* header) {
  trc_enter("hse110");
  TextExportReader& r = textReader;
  if (!r.file || r.length == 0) return trc_exit(), -99;
  if (!skipToRecord()) {
    hse_clear();
    return trc_exit(), -99;
  }
  long offset = hse_offset();
  int position = static_cast<int>(r.length - offset);
  show_progress(" ", offset, r.length * 100 / 99);
  std::string keyword = hse_line_word(4096);
  if (keyword.size() > kKeywordWidth) {
    hse_report_cut(kKeywordWidth);
    keyword.resize(kKeywordWidth);
  }
  std::string id = hse_line_word(kIdWidth);
  int type = typeOfKeyword(keyword);
  auto name = [&](const std::string& word) {
    if (!header || word.empty()) return;
    snprintf(header->name, sizeof header->name, "%s", word.c_str());
    if (word.size() >= sizeof header->name) hse_report_cut(sizeof header->name - 1);
    header->nameCount += 1;
  };
  if (keyword == "userdef") {
    int c;
    while ((c = hse_getc()) != '#' && c != EOF) {}
    if (c == '#') name(hse_line_word(kIdWidth));
  } else if (keyword == "userref") {
    std::string t;
    hse_discard_line();
    if (r.fileVersion != 0) {
      hse_value_text(t);
      hse_value_word(t);
    }
    hse_value_text(t);
    hse_value_text(t);
    std::string w;
    if (hse_value_word(w, kIdWidth) == 0) name(w);
  }
  if (keyword != "userref") hse_discard_line();
  if (type != 0) idIndex.insert(id, position);
  if (drawingPosition) *drawingPosition = position;
  if (entityType) *entityType = type;
  trc_exit();
  return 0;
}

Vector3d hse101() { return textReader.reference; }

const DrawingExtents& hse_extents() {
  static DrawingExtents e;
  const TextExportReader& r = textReader;
  e.xMin = r.extents[0];
  e.yMin = r.extents[1];
  e.xMax = r.extents[2];
  e.yMax = r.extents[3];
  e.maxCoordinate = r.maxCoordinate;
  return e;
}

int hse_file_version() { return textReader.fileVersion; }

void hse_set_extents(double xMin, double yMin, double xMax, double yMax) {
  TextExportReader& r = textReader;
  r.extents[0] = xMin, r.extents[1] = yMin, r.extents[2] = xMax, r.extents[3] = yMax;
  r.maxCoordinate = 0;
  for (double e : r.extents)
    if (std::abs(e) > r.maxCoordinate) r.maxCoordinate = std::abs(e);
}
int hse_ellipse_version() { return textReader.ellipseVersion; }
PlaneKeyTable* hse_plane_keys() { return textReader.planeTable ? &textReader.planes : nullptr; }

// ---- Member walk -------------------------------------------------------------------

void hse120() {
  textReader.walkState = 0;
  walkLinesToPass = 0;
}

int hse131(int entityIndex, int drawingPosition, int* memberPosition) {
  trc_enter("hse131");
  TextExportReader& r = textReader;
  int& state = r.walkState;
  if (state == 0) {
    std::string keyword, id;
    if (!hse_seek_record(drawingPosition, keyword, id)) return trc_exit(), -2;
    if (keyword == "group" || keyword == "layer") {
      state = 1;
      // The layer line and its word of a versioned group are no member ids.
      walkLinesToPass = keyword == "group" && r.fileVersion != 0 ? 2 : 0;
    } else if (keyword == "measure" || keyword == "measure_distance" || keyword.compare(0, 10, "dimension_") == 0) {
      // The state word and the colour line, after the layer line and its word of a versioned
      // file, come before the ids of the dimensioned elements.
      state = 1;
      walkLinesToPass = r.fileVersion != 0 ? 4 : 2;
    } else if (keyword == "plane" || keyword == "user" || keyword == "userdef" || keyword == "contour_part" ||
               keyword == "contour" || keyword == "plane_part" || keyword == "grafic") {
      idIndex.rewind(id);
      state = 2;
    } else if (keyword == "userref") {
      state = 3;
    } else {
      return trc_exit(), -2;
    }
    hse_discard_line();
    if (state == 1) {
      while (walkLinesToPass > 0) {
        int c = hse_getc();
        if (c == EOF) {
          hse_clear();
          return trc_exit(), 1;
        }
        if (c == '@') return trc_exit(), -2;
        if (c == '#') --walkLinesToPass;
        if (c != '\n') hse_discard_line();
      }
    }
  }
  if (state == 1) {
    for (;;) {
      int c = hse_getc();
      if (c == EOF) {
        hse_clear();
        return trc_exit(), 1;
      }
      if (c == '\n') continue;
      if (c == '@') return trc_exit(), 1;
      if (c != '#') {
        hse_discard_line();
        continue;
      }
      std::string w = hse_line_word(kIdWidth);
      hse_discard_line();
      if (w == "end") return trc_exit(), 1;
      int p = idIndex.lookup(w);
      if (p != 0) {
        if (memberPosition) *memberPosition = p;
        return trc_exit(), 0;
      }
    }
  }
  if (state == 2) {
    int p = idIndex.next();
    if (p == 0) return trc_exit(), 1;
    if (memberPosition) *memberPosition = p;
    return trc_exit(), 0;
  }
  // State 3: the next definition of the reference's name that is not yet its son.
  EntityTable& t = entityTable;
  if (!t.valid(entityIndex) || !t[entityIndex].elementHeader || !t[entityIndex].elementHeader->name[0])
    return trc_exit(), 1;
  const char* wanted = t[entityIndex].elementHeader->name;
  for (int i = 1; i <= t.entityCount && t.valid(i); ++i) {
    IgsEntity& e = t[i];
    if (e.type != 308 || !e.elementHeader || strcmp(e.elementHeader->name, wanted) != 0) continue;
    bool linked = false;
    for (EntityLink* f = e.fathers; f; f = f->next)
      if (f->index == entityIndex) linked = true;
    if (linked) continue;
    if (memberPosition) *memberPosition = e.elementId();
    return trc_exit(), 0;
  }
  return trc_exit(), 1;
}

int hse211(const char*, int*) { return -1; }

// ---- Services and driver questions ------------------------------------------------------

void hse_register_services() {
  EntityModelServices& s = entityModelServices;
  s.hse100 = serviceHse100;
  s.hse110 = serviceHse110;
  s.hse120 = hse120;
  s.hse131 = serviceHse131;
  s.hse211 = hse211;
}

std::string hse800(const char* firstFile) {
  if (settings.testLevel >= 5) printf("/* hse800_hole_zchg_name :   '%s';*/\n", firstFile ? firstFile : "");
  return "cad_2d";
}

int hse805() { return 0; }
int hse810(double) { return 0; }

int hse820(float* resolution) {
  if (resolution) *resolution = static_cast<float>(MINM_RESO_WERT);
  return 0;
}


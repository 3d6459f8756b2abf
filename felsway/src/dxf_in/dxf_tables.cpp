// felsway/src/dxf_in/dxf_tables.cpp - hvd500, hvd502: the group record; stt840, stt842: HEADER variables and the four tables.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "classlib/oxu_string.h"
#include "driver/config.h"
#include "driver/scl_utils.h"
#include "dxf_in/dxf_impl.h"
#include "dxf_out/dxf_writer.h"
#include "messages/mfa_messages.h"
#include "messages/trc_trace.h"

DxfGroupRecord dxfGroups;
DxfHeaderRecord dxfHeader;
RecordArray<DxfDimStyleEntry> dxfDimStyles;
RecordArray<DxfTextStyleEntry> dxfTextStyles;

namespace {

// A table's first capacity: the count the file announces, bounded (the array grows by
// itself), so that a damaged count asks for no absurd block of memory.
constexpr int kMaxFirstCapacity = 1024;

int firstCapacity(int count, int fallback) {
  if (count <= 0) return fallback;
  return count < kMaxFirstCapacity ? count : kMaxFirstCapacity;
}

template <class T>
int createTable(RecordArray<T>& table, int count, int fallback, const char* module) {
  table.destroy();  // a second table of the kind replaces the first
  if (table.create(firstCapacity(count, fallback)) != 0) {
    mfa100(module, 370, 2);
    return -1;
  }
  return 0;
}

// After an append: a full table grows to (capacity + 1) * 2.
template <class T>
int grown(RecordArray<T>& table, const char* module) {
  if (table.count < table.capacity) return 0;
  if (table.grow((table.capacity + 1) * 2) != 0) {
    mfa100(module, 370, 2);
    return -1;
  }
  return 0;
}

// The next free record of a table, or null (no array, or it could not grow).
template <class T>
T* nextRecord(RecordArray<T>& table) {
  if (!table.data || table.count >= table.capacity) return nullptr;
  T& r = table.data[table.count];
  r.clear();
  return &r;
}

void setText(OwnedText& target, const std::string& value) { target.setN(value.data(), value.size()); }

}  // namespace

// ---- Numbers and the group record ------------------------------------------------------------

double dxf_real(const std::string& v) {
  const char* p = v.c_str();
  const char* end = p + v.size();
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  if (p < end && *p == '+') ++p;
  double d = 0;
  if (scl_plain_decimal(p, end, &d)) return d;
  auto r = std::from_chars(p, end, d);
  if (r.ec != std::errc() || !std::isfinite(d)) return 0;
  return d;
}

int dxf_int(const std::string& v) {
  long n = std::strtol(v.c_str(), nullptr, 10);
  if (n > 2147483647L) n = 2147483647L;
  if (n < -2147483647L) n = -2147483647L;
  return static_cast<int>(n);
}

void DxfGroupRecord::clear() {
  for (std::string& t : texts) t.clear();
  continued.clear();
  for (Vector3d& p : points) p = Vector3d();
  thickness = 0;
  for (double& r : reals) r = 0;
  dashes.clear();
  for (double& a : angles) a = 0;
  colour = follows = paperSpace = viewportStatus = viewportNumber = 0;
  colourGiven = colourOff = false;
  for (int& i : ints) i = 0;
  for (double& r : reals140) r = 0;
  for (int& i : ints170) i = 0;
  extrusion = Vector3d();
}

void DxfHeaderRecord::clear() {
  dimensions.clear();
  dimStyle.reset();
  splineType = 0;
  insUnits = -1;
  measurement = -1;
}

int hvd500(int code, const std::string& value) {
  DxfGroupRecord& g = dxfGroups;
  if (code >= 1 && code <= 9) g.texts[code - 1] = value;
  if (code == 3) g.continued += value;
  else if (code >= 10 && code <= 18) g.points[code - 10].x = dxf_real(value);
  else if (code >= 20 && code <= 28) g.points[code - 20].y = dxf_real(value);
  else if (code >= 30 && code <= 38) g.points[code - 30].z = dxf_real(value);
  else if (code == 39) g.thickness = dxf_real(value);
  else if (code >= 40 && code <= 48) g.reals[code - 40] = dxf_real(value);
  else if (code == 49) g.dashes.push_back(dxf_real(value));
  else if (code >= 50 && code <= 58) g.angles[code - 50] = dxf_real(value);
  else if (code == 62) {
    const int c = dxf_int(value);
    g.colour = std::abs(c);
    g.colourGiven = true;
    g.colourOff = c < 0;
  }
  else if (code == 66) g.follows = dxf_int(value);
  else if (code == 67) g.paperSpace = dxf_int(value);
  else if (code == 68) g.viewportStatus = dxf_int(value);
  else if (code == 69) g.viewportNumber = dxf_int(value);
  else if (code >= 70 && code <= 78) g.ints[code - 70] = dxf_int(value);
  else if (code >= 140 && code <= 148) g.reals140[code - 140] = dxf_real(value);
  else if (code >= 170 && code <= 178) g.ints170[code - 170] = dxf_int(value);
  else if (code == 210) g.extrusion.x = dxf_real(value);
  else if (code == 220) g.extrusion.y = dxf_real(value);
  else if (code == 230) g.extrusion.z = dxf_real(value);
  return 0;
}

namespace {

// Files of release 2007 and later (AC1021 on) hold their strings in UTF-8, whatever their code
// page says; the older ones hold the code page's 8-bit characters as the drawing does.
bool utf8Strings = false;

}  // namespace

int dxf_read_pair(FILE* stream, int* code, std::string& value) {
  const int r = scl521(stream, code, value);
  // Bytes that are no UTF-8 stay as they are.
  if (r == 0 && utf8Strings && !std::all_of(value.begin(), value.end(), [](char c) { return c >= 0; }))
    value = oxu_utf8_to_latin1(value, true);
  return r;
}

namespace {
long objectLine = 0;
}  // namespace

long dxf_object_line() { return objectLine; }

int hvd502(FILE* stream, long* position, int* code, std::string& value) {
  trc_enter("hvd502");
  dxfGroups.clear();
  objectLine = dxfLineCounter;
  if (position) *position = dxfLineCounter;
  while (dxf_read_pair(stream, code, value) == 0) {
    if (*code == 0 || *code > 1005) return trc_exit(), 0;
    hvd500(*code, value);
  }
  trc_exit();
  return -1;
}

// ---- HEADER ------------------------------------------------------------------------------------

namespace {

enum class Slot { Int, Real, Text, Style, Spline, Units, Measurement };
struct HeaderVariable {
  const char* name;
  int code;
  Slot slot;
  int DxfDimStyleEntry::*integer;
  double DxfDimStyleEntry::*real;
  OwnedText DxfDimStyleEntry::*text;
};

using E = DxfDimStyleEntry;
const HeaderVariable kVariables[] = {
    {"$DIMALT", 70, Slot::Int, &E::dimalt, nullptr, nullptr},
    {"$DIMALTD", 70, Slot::Int, &E::dimaltd, nullptr, nullptr},
    {"$DIMALTF", 40, Slot::Real, nullptr, &E::dimaltf, nullptr},
    {"$DIMAPOST", 1, Slot::Text, nullptr, nullptr, &E::dimapost},
    {"$DIMASZ", 40, Slot::Real, nullptr, &E::dimasz, nullptr},
    {"$DIMBLK", 1, Slot::Text, nullptr, nullptr, &E::dimblk},
    {"$DIMBLK1", 1, Slot::Text, nullptr, nullptr, &E::dimblk1},
    {"$DIMBLK2", 1, Slot::Text, nullptr, nullptr, &E::dimblk2},
    {"$DIMCLRD", 70, Slot::Int, &E::dimclrd, nullptr, nullptr},
    {"$DIMCLRE", 70, Slot::Int, &E::dimclre, nullptr, nullptr},
    {"$DIMCLRT", 70, Slot::Int, &E::dimclrt, nullptr, nullptr},
    {"$DIMDLE", 40, Slot::Real, nullptr, &E::dimdle, nullptr},
    {"$DIMDLI", 40, Slot::Real, nullptr, &E::dimdli, nullptr},
    {"$DIMEXE", 40, Slot::Real, nullptr, &E::dimexe, nullptr},
    {"$DIMEXO", 40, Slot::Real, nullptr, &E::dimexo, nullptr},
    {"$DIMLFAC", 40, Slot::Real, nullptr, &E::dimlfac, nullptr},
    {"$DIMGAP", 40, Slot::Real, nullptr, &E::dimgap, nullptr},
    {"$DIMLIM", 70, Slot::Int, &E::dimlim, nullptr, nullptr},
    {"$DIMPOST", 1, Slot::Text, nullptr, nullptr, &E::dimpost},
    {"$DIMRND", 40, Slot::Real, nullptr, &E::dimrnd, nullptr},
    {"$DIMSAH", 70, Slot::Int, &E::dimsah, nullptr, nullptr},
    {"$DIMSCALE", 40, Slot::Real, nullptr, &E::dimscale, nullptr},
    {"$DIMSE1", 70, Slot::Int, &E::dimse1, nullptr, nullptr},
    {"$DIMSE2", 70, Slot::Int, &E::dimse2, nullptr, nullptr},
    {"$DIMSOXD", 70, Slot::Int, &E::dimsoxd, nullptr, nullptr},
    {"$DIMSTYLE", 2, Slot::Style, nullptr, nullptr, nullptr},
    {"$DIMTAD", 70, Slot::Int, &E::dimtad, nullptr, nullptr},
    {"$DIMTIH", 70, Slot::Int, &E::dimtih, nullptr, nullptr},
    {"$DIMTIX", 70, Slot::Int, &E::dimtix, nullptr, nullptr},
    {"$DIMTM", 40, Slot::Real, nullptr, &E::dimtm, nullptr},
    {"$DIMTOFL", 70, Slot::Int, &E::dimtofl, nullptr, nullptr},
    {"$DIMTOH", 70, Slot::Int, &E::dimtoh, nullptr, nullptr},
    {"$DIMTOL", 70, Slot::Int, &E::dimtol, nullptr, nullptr},
    {"$DIMTP", 40, Slot::Real, nullptr, &E::dimtp, nullptr},
    {"$DIMTSZ", 40, Slot::Real, nullptr, &E::dimtsz, nullptr},
    {"$DIMTVP", 40, Slot::Real, nullptr, &E::dimtvp, nullptr},
    {"$DIMTXT", 40, Slot::Real, nullptr, &E::dimtxt, nullptr},
    {"$DIMZIN", 70, Slot::Int, &E::dimzin, nullptr, nullptr},
    {"$SPLINETYPE", 70, Slot::Spline, nullptr, nullptr, nullptr},
    {"$INSUNITS", 70, Slot::Units, nullptr, nullptr, nullptr},
    {"$MEASUREMENT", 70, Slot::Measurement, nullptr, nullptr, nullptr},
};

bool startsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

// A variable named by a code-9 pair: its value pair is read and kept when it has the expected code.
void headerVariable(FILE* f, const std::string& name) {
  const HeaderVariable* v = nullptr;
  for (const HeaderVariable& h : kVariables)
    if (name == h.name) v = &h;
  if (!v) return;
  int code = 0;
  std::string value;
  if (dxf_read_pair(f, &code, value) != 0 || code != v->code) return;
  DxfDimStyleEntry& d = dxfHeader.dimensions;
  switch (v->slot) {
    case Slot::Int: d.*(v->integer) = dxf_int(value); break;
    case Slot::Real: d.*(v->real) = dxf_real(value); break;
    case Slot::Text: setText(d.*(v->text), value); break;
    case Slot::Style: setText(dxfHeader.dimStyle, value); break;
    case Slot::Spline: dxfHeader.splineType = dxf_int(value); break;
    case Slot::Units: dxfHeader.insUnits = dxf_int(value); break;
    case Slot::Measurement: dxfHeader.measurement = dxf_int(value); break;
  }
}

}  // namespace

int stt840(FILE* f) {
  trc_enter("stt840");
  int code = 0;
  std::string value;
  bool header = false, inside = false;
  utf8Strings = false;
  while (dxf_read_pair(f, &code, value) == 0) {
    if (!inside) {
      if (code == 0 && startsWith(value, "SECTION")) inside = true;
      continue;
    }
    if (code == 0 && startsWith(value, "ENDSEC")) {
      trc_exit();
      return header ? 0 : -1;
    }
    if (code == 2 && startsWith(value, "HEADER")) header = true;
    else if (code == 9 && value == "$ACADVER") {
      if (dxf_read_pair(f, &code, value) == 0 && code == 1)
        utf8Strings = value.size() >= 6 && startsWith(value, "AC") && value.compare(0, 6, "AC1021") >= 0;
    } else if (code == 9) headerVariable(f, value);
  }
  trc_exit();
  return -1;
}

// ---- Table records --------------------------------------------------------------------------------

int dxf_line_style(int dashCount, double d0, double d1, double length) {
  // The drawing's line types: 0 solid, 1 dashed, 2 dash-dot, 61 dash-dot-dot.
  switch (dashCount) {
    case 0: return 0;
    case 2:
      if ((d0 > d1 && length - d0 < 0.001) || (d0 > 0 && d1 > 0 && d0 + d1 == length)) return 0;
      return 1;  // dashed, and dotted as its nearest
    case 4: return 2;   // dash, gap, dot, gap: centre line
    case 6: return 61;  // dash and two dots: phantom
    default: return d0 < 0 || d1 < 0 ? 1 : 0;  // a pattern with gaps is at least dashed
  }
}

namespace {

// The layers by name, for the look-up of every entity's layer: brought up to date with the
// table's new records at each look-up; made anew for a new table (and whenever the table
// holds fewer records than were indexed, or a record no longer has its indexed name).
struct LayerIndex {
  std::unordered_map<std::string, int> byName;
  int indexed = 0;
  void reset() {
    byName.clear();
    indexed = 0;
  }
} layerIndex;

int findLayer(const char* name) {
  const RecordArray<DxfLayerEntry>& t = dxfLayers;
  LayerIndex& x = layerIndex;
  if (!t.data || t.count < x.indexed) x.reset();
  for (; x.indexed < t.count; ++x.indexed) {
    const OwnedText& n = t.data[x.indexed].name;
    x.byName[n.isSet() ? n.c_str() : ""] = x.indexed;  // the last of equal names wins
  }
  auto it = x.byName.find(name);
  if (it == x.byName.end()) return -1;
  if (t.data[it->second].name == name) return it->second;
  x.reset();  // a record changed in place: the slow way, once
  return dxf_table_find(t, name);
}

}  // namespace

int dxf100(int count) {
  layerIndex.reset();
  return createTable(dxfLayers, count, 10, "dxf100");
}

int dxf110() {
  DxfLayerEntry* r = nextRecord(dxfLayers);
  if (!r) return -1;
  const DxfGroupRecord& g = dxfGroups;
  setText(r->name, g.text(2));
  r->flags = g.ints[0] & 7;
  r->colour = g.colourGiven ? g.colour : 7;
  r->hidden = g.colourOff || (g.ints[0] & 1) != 0;
  setText(r->lineTypeName, g.text(6));
  ++dxfLayers.count;
  return grown(dxfLayers, "dxf110");
}

int dxf_layer_colour(int index) {
  return index >= 0 && index < dxfLayers.count && dxfLayers.data ? dxfLayers[index].colour : 7;
}

int dxf120(const char* name) {
  // An entity without a layer is on "0"; a layer the LAYER table does not hold (or a file
  // without the table) is made, white and continuous, as DXF readers do.
  const char* n = name && *name ? name : "0";
  int found = findLayer(n);
  if (found >= 0) return found;
  if (!dxfLayers.data && createTable(dxfLayers, 0, 10, "dxf120") != 0) return -1;
  DxfLayerEntry* r = nextRecord(dxfLayers);
  if (!r) return -1;
  r->name.set(n);
  r->colour = 7;
  r->lineTypeName.set("CONTINUOUS");
  const int index = dxfLayers.count++;
  return grown(dxfLayers, "dxf120") == 0 ? index : -1;
}
int dxf190() {
  layerIndex.reset();
  dxfLayers.destroy();
  return 0;
}

int dxf200(int count) { return createTable(dxfLineTypes, count, 10, "dxf200"); }

int dxf210() {
  DxfLineTypeEntry* r = nextRecord(dxfLineTypes);
  if (!r) return -1;
  const DxfGroupRecord& g = dxfGroups;
  int dashes = static_cast<int>(g.dashes.size());
  // The array holds every code-49 value read; a dash count above them reads zeros, never
  // beyond the array.
  int size = dashes > g.ints[3] ? dashes : g.ints[3];
  if (size > 0) {
    r->dashLengths.reset(new (std::nothrow) double[static_cast<size_t>(size)]());
    if (!r->dashLengths) {
      r->clear();
      mfa100("dxf210", 370, 2);
      return -1;
    }
    for (int i = 0; i < dashes; ++i) r->dashLengths[i] = g.dashes[static_cast<size_t>(i)];
  }
  setText(r->name, g.text(2));
  setText(r->description, g.text(3));
  r->flags = g.ints[0];
  r->alignment = g.ints[2];
  r->dashCount = g.ints[3];
  r->patternLength = g.reals[0];
  double d0 = dashes > 0 ? g.dashes[0] : 0, d1 = dashes > 1 ? g.dashes[1] : 0;
  r->styleClass = dxf_line_style(r->dashCount, d0, d1, r->patternLength);
  ++dxfLineTypes.count;
  return grown(dxfLineTypes, "dxf210");
}

int dxf220(const char* name) { return dxf_table_find(dxfLineTypes, name); }

int dxf_line_style_of_name(const char* name) {
  std::string n = name ? name : "";
  for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto has = [&](const char* part) { return n.find(part) != std::string::npos; };
  if (has("PHANTOM") || has("DIVIDE") || has("DASHDOTDOT") || has("ISO05") || has("ISO06") || has("ISO09"))
    return 61;
  if (has("CENTER") || has("CENTRE") || has("DASHDOT") || has("ISO04") || has("ISO10") || has("ISO08")) return 2;
  if (has("DOT") || has("ISO07")) return 1;
  if (has("DASH") || has("HIDDEN") || has("ISO02") || has("ISO03")) return 1;
  return 0;
}

int dxf_line_type_index(const char* name) {
  int index = dxf220(name);
  if (index >= 0 || !name || !*name) return index;
  // A line type the file names without defining it: an entry of the style its name tells
  // (HIDDEN dashed, CENTER dash-dot), so that it does not fall back to the solid line; any
  // other name has no entry and is solid.
  const int style = dxf_line_style_of_name(name);
  if (style == 0) return -1;
  dxf211(style, name, "", 0.0, 0, nullptr);
  return dxf220(name);
}
int dxf290() {
  dxfLineTypes.destroy();
  return 0;
}

int dxf300(int count) { return createTable(dxfDimStyles, count, 15, "dxf300"); }

int dxf310() {
  DxfDimStyleEntry* r = nextRecord(dxfDimStyles);
  if (!r) return -1;
  const DxfGroupRecord& g = dxfGroups;
  setText(r->name, g.text(2));
  OwnedText* texts[5] = {&r->dimpost, &r->dimapost, &r->dimblk, &r->dimblk1, &r->dimblk2};
  for (int i = 0; i < 5; ++i) setText(*texts[i], g.text(3 + i));
  double* reals[9] = {&r->dimscale, &r->dimasz, &r->dimexo, &r->dimdli, &r->dimexe,
                      &r->dimrnd,   &r->dimdle, &r->dimtp,  &r->dimtm};
  for (int i = 0; i < 9; ++i) *reals[i] = g.reals[i];
  int* ints[8] = {&r->dimtol, &r->dimlim, &r->dimtih, &r->dimtoh, &r->dimse1, &r->dimse2, &r->dimtad, &r->dimzin};
  for (int i = 0; i < 8; ++i) *ints[i] = g.ints[1 + i];
  double* reals140[8] = {&r->dimtxt, &r->dimcen, &r->dimtsz, &r->dimaltf,
                         &r->dimlfac, &r->dimtvp, &r->dimtfac, &r->dimgap};
  for (int i = 0; i < 8; ++i) *reals140[i] = g.reals140[i];
  int* ints170[9] = {&r->dimalt, &r->dimaltd, &r->dimtofl, &r->dimsah, &r->dimtix,
                     &r->dimsoxd, &r->dimclrd, &r->dimclre, &r->dimclrt};
  for (int i = 0; i < 9; ++i) *ints170[i] = g.ints170[i];
  ++dxfDimStyles.count;
  return grown(dxfDimStyles, "dxf310");
}

int dxf320(const char* name) {
  if (name && *name) return dxf_table_find(dxfDimStyles, name);
  if (!dxfHeader.dimStyle.isSet()) return -1;
  return dxf_table_find(dxfDimStyles, dxfHeader.dimStyle.c_str());
}

int dxf390() {
  dxfDimStyles.destroy();
  return 0;
}

int dxf400(int count) { return createTable(dxfTextStyles, count, 15, "dxf400"); }

int dxf410() {
  DxfTextStyleEntry* r = nextRecord(dxfTextStyles);
  if (!r) return -1;
  const DxfGroupRecord& g = dxfGroups;
  setText(r->name, g.text(2));
  r->fixedHeight = g.reals[0];
  r->widthFactor = g.reals[1];
  r->obliqueAngle = g.angles[0];
  r->lastHeight = g.reals[2];
  setText(r->fontFile, g.text(3));
  setText(r->bigFontFile, g.text(4));
  ++dxfTextStyles.count;
  return grown(dxfTextStyles, "dxf410");
}

int dxf420(const char* name) {
  if (!name || !*name) return -1;
  return dxf_table_find(dxfTextStyles, name);
}

int dxf490() {
  dxfTextStyles.destroy();
  return 0;
}

// ---- TABLES ----------------------------------------------------------------------------------------

int stt842(FILE* f) {
  trc_enter("stt842");
  ldv819();
  int code = 0;
  std::string value;
  while (dxf_read_pair(f, &code, value) == 0) {
    if (code == 0 && startsWith(value, "ENDSEC")) break;
    if (!(code == 0 && startsWith(value, "TABLE"))) continue;
    bool pending = false;
    for (;;) {
      if (!pending && dxf_read_pair(f, &code, value) != 0) break;
      pending = false;
      if (code == 0 && value == "ENDTAB") break;
      int (*create)(int) = nullptr;
      int (*append)() = nullptr;
      if (code == 2) {
        if (value == "LTYPE") create = dxf200, append = dxf210;
        else if (value == "LAYER") create = dxf100, append = dxf110;
        else if (value == "DIMSTYLE") create = dxf300, append = dxf310;
        else if (value == "STYLE") create = dxf400, append = dxf410;
      }
      if (!create) continue;
      std::string name = value;
      // The table's count (70); the later releases write its handle, owner and subclass
      // (5, 330, 100, 102 groups) before it, and may give no count before the first record.
      bool read = true;
      while ((read = dxf_read_pair(f, &code, value) == 0) && code != 70 && code != 0) {
      }
      if (!read) break;
      if (create(code == 70 ? dxf_int(value) : 0) != 0) continue;
      if (code == 70 && dxf_read_pair(f, &code, value) != 0) break;
      pending = true;
      while (code == 0 && value == name) {
        long position = 0;
        if (hvd502(f, &position, &code, value) != 0) break;
        append();
      }
    }
  }
  trc_exit();
  return 0;
}

// felsway/src/drawing_in/hse_dimensions.cpp - hse500 dimension records, hse501 keyword tables, hse506 frame mapping, hse507 text frames, the dimension texts.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing_in/hse_dimension.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include "driver/stt_sections.h"

#include "driver/config.h"
#include "driver/zti_tables.h"
#include "drawing_in/hse_dim_impl.h"
#include "drawing_in/hse_impl.h"
#include "drawing_in/hse_reader.h"
#include "entity/ldv_entity_table.h"
#include "messages/mfa_messages.h"
#include "messages/trc_trace.h"
#include "output/dpe_output.h"

const KeywordValue kDimensionKinds[11] = {
    {"pointpointhor", 1},   {"pointpointvert", 1}, {"pointpoint", 1},     {"plc1plc2", 1},
    {"chain", 0x8001},      {"radiusofsect", 0xb}, {"diamofcircle", 2},   {"angle3points", 0x44},
    {"anglesector", 0x44},  {"angle2lines", 0x46}, {"arclength", 0x1005}};
const KeywordValue kDimensionStates[2] = {{"deleted", 1}, {"visible", 0}};

namespace {

const KeywordValue kPretext[] = {{"no_pretext", 0}, {"pretext", 1}};
const KeywordValue kPosttext[] = {{"no_posttext", 0}, {"minandmax", 9}, {"minismax", 0x40}, {"fit", 0x40}};
const KeywordValue kTextPosition[] = {{"outside_text", 0}, {"inside_text", 1}};
const KeywordValue kChainTextPosition[] = {{"outside_text", 1}, {"inside_text", 1}};
const KeywordValue kRight[] = {{"no_right", 0}, {"right", 1}};
const KeywordValue kLeft[] = {{"no_left", 0}, {"left", 1}};
const KeywordValue kRightArrow[] = {{"no_right_arrow", 0}, {"right_arrow", 1}};
const KeywordValue kLeftArrow[] = {{"no_left_arrow", 0}, {"left_arrow", 1}};
const KeywordValue kShort[] = {{"is_shortmeasure", 1}, {"is_longmeasure", 0}};
const KeywordValue kArrow[] = {{"no_arrow", 0}, {"arrow", 1}};

struct Frame {
  double scale = 1.0;
  double dx = 0;
  double dy = 0;
} frame;

std::vector<int> partList;

bool startsWith(const std::string& s, const char* prefix) { return s.compare(0, strlen(prefix), prefix) == 0; }

// The value lines of the record, each failure remembered: the first one is the answer.
struct Values {
  int result = 0;
  bool ok() const { return result == 0; }
  bool word(std::string& w) {
    if (result != 0) return false;
    int r = hse_value_word(w);
    if (r != 0) result = r;
    return result == 0;
  }
  bool looked(const KeywordValue* table, int n, int* value, std::string* kept = nullptr) {
    std::string w;
    if (!word(w)) return false;
    if (kept) *kept = w;
    if (hse501(w, table, n, value) != 0) result = -1;
    return result == 0;
  }
  bool real(double& v) {
    if (result != 0) return false;
    int r = hse_value_real(v);
    if (r != 0) {
      hse_clear();
      result = -1;
    }
    return result == 0;
  }
  bool integer(int& v) {
    if (result != 0) return false;
    int r = hse_value_int(v);
    if (r != 0) {
      hse_clear();
      result = -1;
    }
    return result == 0;
  }
  bool pointReals(Vector3d& p) {
    p.z = 0;
    return real(p.x) && real(p.y);
  }
  bool pointLine(Vector3d& p) {
    if (result != 0) return false;
    if (hse_value_point(p) != 0) {
      hse_clear();
      result = -1;
    }
    return result == 0;
  }
};

double degrees(double radians) { return radians * 180.0 / M_PI; }

// The direction of a linear dimension line folded onto 0 and 90 degrees.
double foldedAngle(const Vector3d& from, const Vector3d& to) {
  double a = (to - from).angleXY();
  while (a > 2 * M_PI) a -= 2 * M_PI;
  if (std::fabs(a - M_PI) < ALLG_SYST_EPSL) a = 0;
  else if (std::fabs(a - 3 * M_PI / 2) < ALLG_SYST_EPSL) a = M_PI / 2;
  return degrees(a);
}

}  // namespace

// ---- Tables, frame mapping, text frames -----------------------------------------------

int hse501(const std::string& word, const KeywordValue* table, int count, int* value) {
  for (int i = 0; i < count; ++i)
    if (word == table[i].word) {
      if (value) *value = table[i].value;
      return 0;
    }
  return -1;
}

int hse506(Vector3d* a, const Vector3d* b, Vector3d* c, const Vector3d* d, int mode) {
  if (!a) return 0;
  if (mode == 0) {
    double dx = b ? b->x - a->x : 0, dy = b ? b->y - a->y : 0;
    if (dx == 0 && dy == 0) {
      frame = Frame();
      return 0;
    }
    const Vector3d& C = *c;
    const Vector3d& D = *d;
    frame.scale = std::fabs(dy) < std::fabs(dx) ? (D.x - C.x) / dx : (D.y - C.y) / dy;
    frame.dx = C.x - frame.scale * a->x;
    frame.dy = C.y - frame.scale * a->y;
    return 0;
  }
  Vector3d& target = c ? *c : *a;
  double x = frame.scale * a->x + frame.dx, y = frame.scale * a->y + frame.dy;
  target.x = x;
  target.y = y;
  return 0;
}

Vector3d hse_map(const Vector3d& p) {
  Vector3d q = p;
  hse506(&q, nullptr, nullptr, nullptr, 1);
  return q;
}

void hse_reset_frame() { frame = Frame(); }

int hse507(int* count, const std::string& measureKind, const std::string& box, const std::string& translated,
           const std::string& comment) {
  int n = 0;
  if (measureKind == "box_contline") n = startsWith(comment, "no_") ? 4 : 5;
  else if (measureKind == "box_control" || measureKind == "meas_theoretical" || measureKind == "theoretical") n = 4;
  if (!startsWith(box, "no_")) ++n;
  if (!startsWith(translated, "not_")) ++n;
  if (settings.testLevel >= 5) {
    printf("hse507 : measkind '%s', measbox '%s', translated '%s', posttext '%s'\n", measureKind.c_str(), box.c_str(),
           translated.c_str(), comment.c_str());
    printf("         Erkannte Anzahl der Massrahmenelemente -> %d\n", n);
  }
  if (count) *count = n;
  return 0;
}

// ---- Part access ------------------------------------------------------------------------

int hse_next_part(std::string& keyword, int* position) { return hse140(position, keyword); }

int hse_skip_part() { return hse145(); }

void hse_scratch(int type, int form, const char* label) {
  if (!entityTable.entries) return;
  IgsEntity& e = entityTable[0];
  e.type = type;
  e.form = form;
  snprintf(e.directory.label, sizeof e.directory.label, "%-8.8s", label);
}

int hse_part_entry(int type, int form, const char* label, const char* module) {
  int k = ldv125();
  if (k < 0) {
    mfa100(module, 370, 2);
    return -1;
  }
  IgsEntity& e = entityTable[k];
  e.type = type;
  e.form = form;
  e.directory.resetForOutputLabelled(label);
  return k;
}

std::vector<int>& hse_part_list() { return partList; }

void hse_dimension_entity(int entityIndex, int type) {
  if (!entityTable.valid(entityIndex)) return;
  IgsEntity& e = entityTable[entityIndex];
  e.type = type;
  e.form = 0;
  snprintf(e.directory.label, sizeof e.directory.label, "%-8.8s", "BEMASS");
}

// ---- Texts ----------------------------------------------------------------------------------

double hse_text_value(const char* text) {
  std::string t = text ? text : "";
  for (char& c : t)
    if (c == ',') c = '.';
  char* end = nullptr;
  double v = strtod(t.c_str(), &end);
  return end == t.c_str() ? 0.0 : v;
}

std::string& hse_dim_symbol() {
  static std::string symbol;
  return symbol;
}

void hse_dim_symbol_sign(std::string& text) {
  const std::string& symbol = hse_dim_symbol();
  const char sign = symbol == "diam" ? '}' : symbol == "square" ? '{' : symbol == "almost" ? '\x7f' : 0;
  if (!sign || text.empty() || text[0] != sign) return;
  if (settings.kitRoad) text.erase(0, 1);
  else if (symbol == "diam") text = hse_output_signs("\x1d") + text.substr(1);
}

int DimensionTexts::read(int position, const char* module) {
  // One entry holds the note, whatever the number of text parts: an entry per part would be
  // left waiting and end as a failed entity.
  if (noteIndex <= 0) {
    noteIndex = ldv125();
    if (noteIndex < 0) {
      noteIndex = 0;
      mfa100(module, 370, 2);
      return -1;
    }
    entityTable[noteIndex].type = 212;
  }
  IgsGeneralNote scratch;
  if (hse440(noteIndex, position, scratch) != 0) {
    hse_skip_part();
    return 0;
  }
  for (int i = 0; i < scratch.textCount; ++i) {
    strings.emplace_back();
    strings.back().copyFrom(scratch.texts[i]);
    if (!hse_dim_symbol().empty() && strings.back().text.isSet()) {
      std::string t = strings.back().text.c_str();
      hse_dim_symbol_sign(t);
      strings.back().text.set(t.c_str());
    }
    if (trackLargest) {
      double v = hse_text_value(scratch.texts[i].text.c_str());
      if (v > largest) {
        largest = v;
        largestAt = static_cast<int>(strings.size()) - 1;
      }
    }
  }
  return 0;
}

void DimensionTexts::fillNote(IgsGeneralNote& note) const {
  note.clear();
  if (strings.empty()) return;
  note.texts.reset(new (std::nothrow) NoteText[strings.size()]);
  if (!note.texts) return;
  note.textCount = static_cast<int>(strings.size());
  for (size_t i = 0; i < strings.size(); ++i) note.texts[i].copyFrom(strings[i]);
}

int DimensionTexts::writeNote(const IgsAttributes& attributes, int& pointer) {
  if (noteIndex <= 0) {
    noteIndex = ldv125();
    if (noteIndex < 0) {
      noteIndex = 0;
      mfa100("hse500", 370, 2);
      return -1;
    }
  }
  IgsGeneralNote note;
  fillNote(note);
  note.attributes.copyFrom(&attributes);
  note.attributes.status.subordinate = 1;
  entityTable[noteIndex].type = 212;
  entityTable[noteIndex].directory.resetForOutput();
  pointer = static_cast<int>(sectionRecord.d);
  partList.assign(1, pointer);
  dpe440(noteIndex, note);
  dpe_store_level_bits(noteIndex);
  ldv701(noteIndex, 'd');
  return 0;
}

// ---- hse500 ------------------------------------------------------------------------------

int hse500(int entityIndex, int drawingPosition, IgsDimension& d) {
  trc_enter("hse500");
  // What the record's words say holds for this record's parts only.
  struct RecordWords {
    RecordWords() { clear(); }
    ~RecordWords() { clear(); }
    static void clear() {
      hse_dim_symmetric() = false;
      hse_dim_symbol().clear();
    }
  } words;
  Vector3d ref = hse101();
  std::string keyword, id;
  hse_seek_record(drawingPosition, keyword, id);
  hse_discard_line();
  if (settings.testLevel >= 4)
    printf("hse500_hole_mass_datn : ID %s Offset %d Type   %s\n", id.c_str(), drawingPosition, keyword.c_str());
  if (entityTable.valid(entityIndex)) entityTable[entityIndex].type = 216;
  if (keyword == "dimension_distance") return trc_exit(), DimDis(entityIndex, d);
  if (keyword == "dimension_diameter") return trc_exit(), DimDia(entityIndex, d);
  if (keyword == "dimension_radius") return trc_exit(), DimRam(entityIndex, d);
  if (keyword == "dimension_angular") return trc_exit(), DimAng(entityIndex, d);
  bool distance = keyword == "measure_distance";
  if (!distance && keyword != "measure") return trc_exit(), -1;
  Values v;
  std::string w;
  if (hse_file_version() != 0) {
    std::string layer;
    if (hse_value_text(layer) != 0) return trc_exit(), -1;
    d.attributes.layerName.set(layer.c_str());
    v.word(w);
  }
  int state = 0;
  if (!v.looked(kDimensionStates, 2, &state)) return trc_exit(), v.result;
  d.attributes.status.blank = static_cast<unsigned char>(state);
  ColorValue colour;
  if (hse_value_colour(colour) != 0) return trc_exit(), -1;
  d.attributes.colour = hse_colour_number(colour);
  // The ids of the dimensioned elements; a record that ends before "end" ends the reading.
  do {
    if (!v.word(w)) return trc_exit(), -1;
  } while (w != "end");
  std::string kindWord;
  int kind = 0;
  if (!v.looked(kDimensionKinds, 11, &kind, &kindWord)) return trc_exit(), -1;
  Vector3d a, b;
  if (!distance) {
    if (!v.pointReals(a) || !v.pointReals(b)) return trc_exit(), v.result;
    a -= ref;
    b -= ref;
  }
  d.kindCode = kind;
  int family = kind & 7;
  int type = family == 1 ? 216 : family == 2 ? 206 : family == 3 ? 222 : 202;
  void* record = d.createKindData(type);
  if (!record) {
    mfa100("hse500", 370, 2);
    return trc_exit(), -1;
  }
  d.kind = type;
  Vector3d p[5];
  double r = 0;
  if (family == 1 || family == 2) {
    for (int k = 0; k < 4; ++k)
      if (!(distance && family == 1 ? v.pointLine(p[k]) : v.pointReals(p[k]))) return trc_exit(), v.result;
    for (int k = 0; k < 4; ++k) p[k] -= ref;
    p[0].z = p[1].z = 0;
    hse506(&a, &b, &p[0], &p[1], 0);
    if (family == 1) {
      LinearDimensionData* l = static_cast<LinearDimensionData*>(record);
      l->firstPoint = p[0];
      l->secondPoint = p[1];
      l->linePoint = p[2];
      if (kindWord == "pointpointhor") l->orientation = 1, l->angle = 0.0;
      else if (kindWord == "pointpointvert") l->orientation = 2, l->angle = 90.0;
      else l->angle = foldedAngle(p[3], p[2]);
    } else {
      DiameterDimensionData* m = static_cast<DiameterDimensionData*>(record);
      m->firstEnd = p[0];
      m->secondEnd = p[1];
      m->linePoint = p[2];
      m->angle = degrees((p[2] - p[3]).angleXY());
    }
  } else if (family == 3) {
    if (entityTable.valid(entityIndex)) entityTable[entityIndex].type = 222;
    if (!v.pointReals(p[0]) || !v.pointReals(p[1])) return trc_exit(), v.result;
    p[0] -= ref;
    p[1] -= ref;
    p[0].z = 0;
    hse506(&a, &b, &p[0], &p[1], 0);
    RadiusDimensionData* m = static_cast<RadiusDimensionData*>(record);
    m->centre = p[0];
    m->arcPoint = p[1];
  } else {
    if (entityTable.valid(entityIndex)) entityTable[entityIndex].type = 202;
    for (Vector3d& q : p)
      if (!v.pointReals(q)) return trc_exit(), v.result;
    if (!v.real(r)) return trc_exit(), v.result;
    for (Vector3d& q : p) q -= ref;
    p[0].z = p[1].z = p[2].z = 0;
    hse506(&a, &b, &p[0], &p[1], 0);
    AngularDimensionData* m = static_cast<AngularDimensionData*>(record);
    m->vertex = p[2];
    m->firstPoint = p[0];
    m->secondPoint = p[1];
    m->arcPoint = p[3];
    m->furtherPoint = p[4];
    m->radius = r;
  }
  // The text words of the keyword form; the distance form carries only the box word. Its
  // radius and angular records get the values of a dimension with both sides, their arrows,
  // the text outside and no frame.
  int inside = 0, arcs = 0, right = 1, left = 1, rightArrow = 1, leftArrow = 1, shortFlag = 0, arrow = 1;
  int frameCount = 0;
  std::string comment, translated, measureKind, box;
  if (!distance) {
    int unused = 0;
    std::string symbol;
    v.looked(kPretext, 2, &unused) && v.word(symbol);
    if (v.ok() && (symbol == "diam" || symbol == "square" || symbol == "almost")) {
      d.text.setSymbol(symbol.c_str());
      hse_dim_symbol() = symbol;
    }
    std::string posttext;
    v.looked(kPosttext, 4, &unused, &posttext) && v.word(comment) &&
        v.looked((kind & 0x8000) ? kChainTextPosition : kTextPosition, 2, &inside) && v.word(translated) &&
        v.word(measureKind);
    if (v.ok() && (measureKind == "meas_raw" || measureKind == "meas_aux")) d.text.setMeasureKind(measureKind.c_str());
    hse_dim_symmetric() = v.ok() && posttext == "minismax";
  }
  v.word(box);
  if (!distance) {
    v.integer(arcs);
    if (family == 3) v.looked(kShort, 2, &shortFlag) && v.looked(kArrow, 2, &arrow);
    else
      v.looked(kRight, 2, &right) && v.looked(kLeft, 2, &left) && v.looked(kRightArrow, 2, &rightArrow) &&
          v.looked(kLeftArrow, 2, &leftArrow);
    hse507(&frameCount, measureKind, box, translated, comment);
  }
  if (!v.ok()) return trc_exit(), v.result;
  if (settings.blankedFlag == 0 && state == 1) return trc_exit(), -99;
  int result;
  if (family == 1 || family == 2) {
    result = distance ? hse502(entityIndex, d, kind, p[1], p[0], p[3], p[2])
                      : hse502(entityIndex, d, kind, p[1], p[0], p[3], p[2], inside, frameCount, arcs, right, left,
                               rightArrow, leftArrow);
  } else if (family == 3) {
    result = hse503(entityIndex, d, shortFlag, p[0], inside, frameCount, arcs, arrow);
  } else if (family == 5 && !modeFlags.has(ModeFlags::PLUS)) {
    return trc_exit(), -99;
  } else {
    result = hse504(entityIndex, d, kind, p[2], p[0], p[1], p[3], p[4], r, inside, frameCount, arcs, right, left,
                    rightArrow, leftArrow);
  }
  if (result != 0) return trc_exit(), result;
  // The part loop reads up to the record's end: for the file's last record that is the end of
  // the file, which is no failure.
  hse_clear();
  if (settings.testLevel >= 4) printf("hse500_hole_mass_datn : ok \n");
  trc_exit();
  return 0;
}

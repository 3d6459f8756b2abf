// felsway/src/driver/zti_tables.cpp - zti: global.cfg and the assignment tables of the run.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver/zti_tables.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "convert/cee_convert.h"
#include "driver/config.h"
#include "output/dpe_output.h"
#include "dxf_out/dxf_writer.h"
#include "entity/geo_values.h"
#include "entity/igs_params.h"
#include "entity/ldv_entity_table.h"
#include "messages/mfa_messages.h"
#include "driver/scl_utils.h"
#include "driver/stt_sections.h"
#include "messages/trc_trace.h"

namespace {

constexpr int kLineStylePairs = 64;
constexpr int kColourClasses = 9;
constexpr int kClassColours = 255;
constexpr int kLeaderPairs = 11;
constexpr int kLineWidths = 256;

LineStylePair lineStyles[kLineStylePairs];
double lineWeightFactor = 1.0;
int classCount[kColourClasses];
int classColours[kColourClasses][kClassColours];
ColorValue* colourValues = nullptr;
int colourValueCount = 0;
int colourValueCapacity = 0;
LeaderPair leaders[kLeaderPairs];
double lineWidths[kLineWidths];
int lineWidthCount = 0;

struct DefinedColour {
  int entity;
  short red, green, blue;
};
DefinedColour* defined = nullptr;
int definedCount = 0;
int definedCapacity = 0;

bool dxfOrDwg() { return modeFlags.has(ModeFlags::DXF | ModeFlags::DWG); }
bool igesRun() { return !dxfOrDwg(); }
bool kit() { return settings.kitRoad != 0; }

void missing(const char* module, const std::string& name, int destination = 0) {
  messageArgs.setText(name.c_str());
  mfa100(module, 150, destination);
  messageArgs.clear();
}

// Opens a table for reading; a missing one is reported for module (message 150).
FILE* openTable(const char* module, const std::string& name) {
  FILE* f = scl_open_read(name.c_str(), "rb");
  if (!f) missing(module, name);
  return f;
}

void rejected(const char* key) {
  messageArgs.setText(key);
  mfa110("zti100", 860, 0);
  messageArgs.clear();
}

// A line of at most 81 characters (no comment handling); false at the end.
bool readShortLine(FILE* f, char* buffer, int size) {
  if (!fgets(buffer, size, f)) return false;
  size_t n = strlen(buffer);
  if (n > 0 && buffer[n - 1] != '\n' && !feof(f)) {
    int c;  // the rest of an over-long line is skipped
    while ((c = fgetc(f)) != EOF && c != '\n') {}
  }
  return true;
}

// "%ld,%ld" of a table line.
bool scanPair(const char* line, long& a, long& b) { return sscanf(line, "%ld , %ld", &a, &b) == 2; }

bool parseFloat(const char* text, float& out) {
  while (*text == ' ' || *text == '\t') ++text;
  if (*text == '+') ++text;
  const char* end = text;
  while (*end && *end != ' ' && *end != '\t') ++end;
  auto [p, ec] = std::from_chars(text, end, out);
  return ec == std::errc() && p != text;
}

long rounded(double v) { return static_cast<long>(v + 0.5); }

struct IntKey {
  const char* key;
  int* target;
  long low, high;
  bool exclusive;  // MAXM_KRBG_ITPO: 2 < v < 128, checked on the number itself
};

struct RealKey {
  const char* key;
  double* target;
  double low, high;
  bool lowInclusive, highInclusive;
};

}  // namespace

int zti100() {
  trc_enter("zti100");
  std::string name = translatorSession.assignmentRoot + "global.cfg";
  FILE* f = openTable("zti100", name);
  if (!f) return trc_exit(), -1;
  ALLG_SYST_EPSL = 0.0001;
  MINM_RESO_WERT = 0.0001;
  const IntKey ints[] = {
      {"MAXM_KRBG_ITPO", &MAXM_KRBG_ITPO, 2, 128, true}, {"ABMA_RAHM", &ABMA_RAHM, 0, 5, false},
      {"WIMA_RAHM", &WIMA_RAHM, 0, 5, false},            {"BOMA_RAHM", &BOMA_RAHM, 0, 5, false},
      {"RAMA_RAHM", &RAMA_RAHM, 0, 5, false},            {"DUMA_RAHM", &DUMA_RAHM, 0, 5, false},
      {"TXTV_INDX", &TXTV_INDX, 1, 7, false},            {"TXTH_INDX", &TXTH_INDX, 1, 7, false},
      {"TXTM_INDX", &TXTM_INDX, 1, 7, false},            {"TXTT_INDX", &TXTT_INDX, 1, 7, false},
      {"TXTN_INDX", &TXTN_INDX, 1, 7, false},            {"TXTP_INDX", &TXTP_INDX, 1, 7, false},
      {"TXTB_INDX", &TXTB_INDX, 1, 7, false},            {"TXTS_INDX", &TXTS_INDX, 1, 7, false}};
  const RealKey reals[] = {{"HYPB_ITPO_FAKT", &HYPB_ITPO_FAKT, 0.1, 5, true, false},
                           {"PARB_ITPO_FAKT", &PARB_ITPO_FAKT, 0.1, 5, true, false},
                           {"MAXM_SPLI_FAKT", &MAXM_SPLI_FAKT, 0.1, 10, false, false},
                           {"HOEH_DICK_FAKT", &HOEH_DICK_FAKT, 0, 10, false, false}};
  struct TextKey {
    const char* key;
    std::string* target;
    size_t limit;
    const char* fallback;
  } texts[] = {{"TEXT_ESCP_ZCHN", &TEXT_ESCP_ZCHN, 9, "><#/"},
               {"BEZG_PNKT_NAME", &BEZG_PNKT_NAME, 81, "BEZUGSPUNKT"},
               {"LEER_FEHL_MELD", &LEER_FEHL_MELD, 81, "errormessage"}};

  char line[82];
  while (scl510(f, line, sizeof line)) {
    char key[82] = {};
    const char* p = line;
    while (*p == ' ' || *p == '\t') ++p;
    size_t k = 0;
    while (*p && *p != ' ' && *p != '\t' && k < sizeof key - 1) key[k++] = *p++;
    if (k == 0) continue;
    bool done = false;
    for (const TextKey& t : texts) {
      if (strcmp(key, t.key) != 0) continue;
      done = true;
      const char* open = strchr(line, '"');
      std::string value;
      if (open) {
        const char* close = strchr(open + 1, '"');
        value = close ? std::string(open + 1, close) : std::string(open + 1);
      }
      if (value.empty() || value.size() > t.limit) {
        rejected(t.key);
        *t.target = t.fallback;
      } else {
        *t.target = value;
      }
    }
    if (done) continue;
    float number = 0;
    bool scanned = parseFloat(p, number);
    double v = number;  // single precision, as the table's format has it
    auto check = [&](auto accept, auto store) {
      if (!scanned) return;  // a number that does not scan leaves the setting as it is
      if (accept()) store();
      else rejected(key);
    };
    if (strcmp(key, "ALLG_SYST_EPSL") == 0) {
      check([] { return true; }, [&] { ALLG_SYST_EPSL = v; });
      continue;
    }
    if (strcmp(key, "MINM_RESO_WERT") == 0) {
      check([] { return true; }, [&] { MINM_RESO_WERT = v; });
      continue;
    }
    if (strcmp(key, "SLSH_WINK") == 0) {
      check([&] { return v > 0 && v < 90; }, [&] { SLSH_WINK = v * 3.14159265 / 180.0; });
      continue;
    }
    for (const IntKey& i : ints) {
      if (strcmp(key, i.key) != 0) continue;
      long truncated = static_cast<long>(v);
      check([&] { return i.exclusive ? (v > i.low && v < i.high) : (truncated >= i.low && truncated <= i.high); },
            [&] { *i.target = static_cast<int>(rounded(v)); });
      done = true;
      break;
    }
    if (done) continue;
    for (const RealKey& r : reals) {
      if (strcmp(key, r.key) != 0) continue;
      check([&] {
        bool lowOk = r.lowInclusive ? v >= r.low : v > r.low;
        bool highOk = r.highInclusive ? v <= r.high : v < r.high;
        return lowOk && highOk;
      },
            [&] { *r.target = v; });
      break;
    }
  }
  fclose(f);
  trc_exit();
  return 0;
}

int zti200() {
  trc_enter("zti200");
  if (!igesRun()) {
    trc_exit();
    return 0;
  }
  std::string name = translatorSession.assignmentDirectory + "linestyle.cfg";
  FILE* f = openTable("zti200", name);
  if (!f) return trc_exit(), -1;
  for (LineStylePair& p : lineStyles) p = {2, 1};
  char line[82];
  int n = 0;
  while (n < kLineStylePairs && readShortLine(f, line, sizeof line)) {
    long font = 0, style = 0;
    if (!scanPair(line, font, style)) continue;
    lineStyles[n++] = {font <= 0 ? 2 : static_cast<int>(font), static_cast<int>(style)};
  }
  fclose(f);
  trc_exit();
  return 0;
}

int zti201() {
  trc_enter("zti201");
  if (igesRun()) {
    trc_exit();
    return 0;
  }
  std::string name = translatorSession.assignmentDirectory + "/" + "dxf_linetypes.zuor";
  FILE* f = openTable("zti200", name);
  if (!f) return trc_exit(), -1;
  char line[128];
  while (scl510(f, line, sizeof line)) {
    std::vector<std::string> fields;
    std::string field;
    for (const char* c = line;; ++c) {
      if (*c == ',' || *c == 0) {
        fields.push_back(field);
        field.clear();
        if (*c == 0) break;
      } else {
        field += *c;
      }
    }
    auto text = [&](size_t i) {
      std::string t = i < fields.size() ? fields[i] : std::string();
      std::string out;
      size_t s = 0;
      while (s < t.size() && t[s] == ' ') ++s;
      for (; s < t.size(); ++s)
        if (t[s] != '"') out += t[s];
      return out;
    };
    auto number = [&](size_t i) {
      double v = 0;
      if (i < fields.size()) {
        float f32 = 0;
        if (parseFloat(fields[i].c_str(), f32)) v = f32;
      }
      return v;
    };
    long lineStyle = fields.empty() ? 0 : strtol(fields[0].c_str(), nullptr, 10);
    long dashCount = fields.size() > 4 ? strtol(fields[4].c_str(), nullptr, 10) : 0;
    // A line of 128 characters holds at most 64 dash fields.
    if (dashCount < 0) dashCount = 0;
    if (dashCount > 64) dashCount = 64;
    std::vector<double> dashes(static_cast<size_t>(dashCount));
    for (long i = 0; i < dashCount; ++i) dashes[static_cast<size_t>(i)] = number(5 + static_cast<size_t>(i));
    dxf211(static_cast<int>(lineStyle), text(1).c_str(), text(2).c_str(), number(3), static_cast<int>(dashCount),
           dashes.data());
  }
  fclose(f);
  trc_exit();
  return 0;
}

int zti220(int lineStyle) {
  trc_enter("zti220");
  // DXF and DWG runs carry the drawing's line type itself: the line-type tables of those roads
  // (dxf_linetypes.zuor, dwg_para.iga) are keyed by it, and no linestyle.cfg is read for them.
  if (dxfOrDwg()) return trc_exit(), lineStyle;
  for (const LineStylePair& p : lineStyles)
    if (p.lineStyle == lineStyle) return trc_exit(), p.lineFont;
  trc_exit();
  return 1;
}

int zti_solid_line_font() { return dxfOrDwg() ? 0 : 1; }

int zti_drawing_line_type(int pattern) {
  switch (pattern) {
    case 2: return 1;   // dashed
    case 3: return 61;  // phantom: dash-dot-dot
    case 4: return 2;   // centre line: dash-dot
    case 5: return 1;   // dotted: the script's nearest, short dashes
    default: return 0;  // solid, and every pattern the drawing has no nearer type for
  }
}

int zti240(int value) {
  trc_enter("zti240");
  if (kit()) return trc_exit(), value;
  if (modeFlags.has(ModeFlags::DXF)) {
    // The entry's line type is the drawing's; an entity of no entry (an undefined or missing
    // line type) is solid.
    int r = value >= 0 && value < dxf_linetype_count() ? dxf_linetype_style(value) : 0;
    trc_exit();
    return r;
  }
  if (value > 0)
    for (const LineStylePair& p : lineStyles)
      if (p.lineFont == value) return trc_exit(), p.lineStyle;
  trc_exit();
  return zti_drawing_line_type(value > 0 ? value : 1);
}

int zti300() {
  trc_enter("zti300");
  lineWeightFactor = 1.0;
  if (igesRun()) {
    int gradations = globalParameters.maxLineWeightGradations;
    // A global section without gradations gives no factor; 1.0 keeps widths finite.
    if (gradations > 0) lineWeightFactor = globalParameters.maxLineWeightWidth / gradations;
    if (lineWeightFactor <= 0) lineWeightFactor = 1.0;
  }
  trc_exit();
  return 0;
}

int zti320(double width) {
  const double n = dxfOrDwg() ? width * 100 : width / lineWeightFactor + 0.5;
  // A damaged file's width gives a number a weight can hold: no overflow of the int.
  if (std::isnan(n)) return 0;
  if (n >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (n <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(n);
}

double zti340(int n) {
  trc_enter("zti340");
  double w;
  if (kit()) {
    w = n / 100.0;
    if (w < 0.0001) w = 0.5;
  } else if (modeFlags.has(ModeFlags::DXF)) {
    w = settings.obdVersion == 1 ? n : n / 100.0;
    if (w < 0.0001) w = 0.5;
  } else {
    w = n * lineWeightFactor;
    if (w < 0.0001) w = 0.0001;
    if (settings.sendingSystem == 11) {
      static const double ashlar[] = {0.18, 0.25, 0.35, 0.5, 0.7, 1.0};
      w = n >= 0 && n <= 5 ? ashlar[n] : 2.0;
    }
    if (settings.obdVersion == 1) {
      // The first listed width that reaches the computed one.
      for (int i = 0; i < lineWidthCount; ++i) {
        if (lineWidths[i] + ALLG_SYST_EPSL >= w) {
          w = lineWidths[i];
          break;
        }
      }
    }
  }
  trc_exit();
  return w;
}

int zti500() {
  trc_enter("zti500");
  if (kit()) return trc_exit(), 0;
  std::string name = translatorSession.assignmentDirectory + "color.cfg";
  FILE* f = openTable("zti500", name);
  if (!f) return trc_exit(), -1;
  for (int& c : classCount) c = 0;
  char line[82];
  while (readShortLine(f, line, sizeof line)) {
    long cls = 0, colour = 0;
    if (!scanPair(line, cls, colour)) continue;
    if (cls < 0 || cls >= kColourClasses) {
      mfa110("ini", 500, 1);
      continue;
    }
    // A full class has no room for further colours; they are skipped.
    if (classCount[cls] < kClassColours) classColours[cls][classCount[cls]++] = static_cast<int>(colour);
  }
  fclose(f);
  trc_exit();
  return 0;
}

ColorValue* growColourValues(ColorValue* old, int oldCount, int newCount) {
  ColorValue* fresh = new (std::nothrow) ColorValue[newCount > 0 ? newCount : 1];
  if (!fresh) return nullptr;
  for (int i = 0; i < oldCount && i < newCount && old; ++i) {
    fresh[i].number = old[i].number;
    fresh[i].red = old[i].red;
    fresh[i].green = old[i].green;
    fresh[i].blue = old[i].blue;
    fresh[i].name = std::move(old[i].name);
    old[i].clear();
  }
  delete[] old;
  return fresh;
}

int zti510() {
  trc_enter("zti510");
  delete[] colourValues;
  colourValueCount = 0;
  colourValues = new (std::nothrow) ColorValue[64];
  colourValueCapacity = colourValues ? 64 : 0;
  if (!colourValues) {
    mfa100("zti510", 370, 2);
    trc_exit();
    return -1;
  }
  std::string name = translatorSession.assignmentDirectory + "/" + "farbtabelle.zuor";
  FILE* f = scl_open_read(name.c_str(), "rb");
  if (!f) return trc_exit(), -1;
  if (settings.testLevel > 4) printf("-> zti510 : Einlesen der Farbdefinitionstabelle : %s\n", name.c_str());
  char line[82];
  while (scl510(f, line, sizeof line)) {
    char colourName[82] = {};
    long number = 0, red = 0, green = 0, blue = 0;
    sscanf(line, "%81s %ld %ld %ld %ld", colourName, &number, &red, &green, &blue);
    if (settings.testLevel > 4)
      printf("-> zti510 : Name : %s (%ld,%ld,%ld), nummer = %ld\n", colourName, red, green, blue, number);
    if (colourValueCount >= colourValueCapacity) {
      ColorValue* grown = growColourValues(colourValues, colourValueCount, 2 * colourValueCapacity);
      if (!grown) {
        mfa100("zti510", 370, 2);
        break;
      }
      colourValues = grown;
      colourValueCapacity *= 2;
    }
    ColorValue& c = colourValues[colourValueCount++];
    c.number = static_cast<short>(number);
    c.red = static_cast<short>(red);
    c.green = static_cast<short>(green);
    c.blue = static_cast<short>(blue);
  }
  fclose(f);
  trc_exit();
  return 0;
}

int zti520(int colour) {
  trc_enter("zti520");
  if (kit() && dxfOrDwg()) return trc_exit(), colour;
  int result = 0;
  for (int cls = 0; cls < kColourClasses; ++cls)
    for (int i = 0; i < classCount[cls]; ++i)
      if (classColours[cls][i] == colour) {
        result = cls;
        break;
      }
  trc_exit();
  return result;
}

void resetDefinedColours() { definedCount = 0; }

void releaseDefinedColours() {
  free(defined);
  defined = nullptr;
  definedCount = definedCapacity = 0;
}

int reserveDefinedColour() {
  if (definedCount >= definedCapacity) {
    int capacity = definedCapacity == 0 ? 10 : 2 * definedCapacity;
    auto* grown = static_cast<DefinedColour*>(realloc(defined, sizeof(DefinedColour) * static_cast<size_t>(capacity)));
    if (!grown) return -1;
    defined = grown;
    definedCapacity = capacity;
  }
  return definedCount;
}

int zti521(const ColorValue& colour, int* igesColour, int* definition) {
  trc_enter("zti521");
  int dummy1 = 0, dummy2 = 0;
  if (!igesColour) igesColour = &dummy1;
  if (!definition) definition = &dummy2;
  if (kit() && dxfOrDwg()) {
    *igesColour = colour.number;
    *definition = -1;
    trc_exit();
    return 0;
  }
  int a = zti520(colour.number);
  if (colour.red < 0 || colour.green < 0 || colour.blue < 0) {
    *definition = -2;
  } else if (modeFlags.has(ModeFlags::PLUS)) {
    *definition = -1;
    // A colour that the colour table lists leaves with the table's red, green and blue, by which
    // the import finds its number again: the drawing's own components (its screen's, or none
    // without a screen) would merge colours or lead to another number.
    ColorValue listed;
    listed.number = colour.number;
    listed.red = colour.red, listed.green = colour.green, listed.blue = colour.blue;
    if (!colourValues) zti510();
    for (int i = 0; i < colourValueCount; ++i)
      if (colourValues[i].number == colour.number) {
        listed.red = colourValues[i].red, listed.green = colourValues[i].green, listed.blue = colourValues[i].blue;
        break;
      }
    for (int i = 0; i < definedCount; ++i) {
      const DefinedColour& d = defined[i];
      if (entityTable.valid(d.entity) && entityTable[d.entity].type == 314 && d.red == listed.red &&
          d.green == listed.green && d.blue == listed.blue) {
        *definition = d.entity;
        break;
      }
    }
    if (*definition == -1) {
      // Appended after every entry handed out so far, so that each colour
      // definition keeps its own entry.
      int index = (entityTable.lastIndex > entityTable.entityCount ? entityTable.lastIndex : entityTable.entityCount) + 1;
      bool room = true;
      while (room && index >= entityTable.capacity) room = ldv131() == 0;
      int slot = room ? reserveDefinedColour() : -1;
      if (room && slot >= 0) {
        IgsEntity& e = entityTable[index];
        e.release();
        e.type = 314;
        e.form = 0;
        e.state = 'w';
        IgsColorDefinition* record = e.parameters.create<IgsColorDefinition>();
        if (record) {
          record->red = listed.red * 100 / 255;
          record->green = listed.green * 100 / 255;
          record->blue = listed.blue * 100 / 255;
          record->name = colour.name.get() ? strdup(colour.name.get()) : nullptr;
          record->value = colour.number;
          record->attributes.reset();
          record->attributes.colour = a;
          if (index > entityTable.lastIndex) entityTable.lastIndex = index;
          dpe314(index, *record, sectionRecord);
          defined[slot] = {index, listed.red, listed.green, listed.blue};
          ++definedCount;
          *definition = index;
        }
      }
    }
  } else {
    *definition = -1;
  }
  *igesColour = a;
  trc_exit();
  return 0;
}

int zti540(int c, short* red, short* green, short* blue) {
  trc_enter("zti540");
  if (kit()) return trc_exit(), c < 0 ? 0 : c;
  if (c < 0) {
    IgsColorDefinition local;
    int result = 0;
    if (cee314(entry_from_pointer(c), &local) == 0) {
      const int r = static_cast<int>(local.red) * 255 / 100, g = static_cast<int>(local.green) * 255 / 100,
                b = static_cast<int>(local.blue) * 255 / 100;
      if (red) *red = static_cast<short>(r);
      if (green) *green = static_cast<short>(g);
      if (blue) *blue = static_cast<short>(b);
      result = -local.value;
      // A definition that holds a colour of the colour table, as the export writes the table's
      // colours, is that colour's number; any other stays a colour by its components.
      auto percent = [](int v) { return v * 100 / 255 * 255 / 100; };
      for (int i = 0; i < colourValueCount; ++i)
        if (colourValues[i].number == local.value && percent(colourValues[i].red) == r &&
            percent(colourValues[i].green) == g && percent(colourValues[i].blue) == b)
          result = local.value;
    }
    local.name = nullptr;  // the name stays with the entry's record
    trc_exit();
    return result;
  }
  // DXF colour numbers beyond the eight classes are the drawing's own numbers already.
  if (modeFlags.has(ModeFlags::DXF) && c > 8 && c <= 255) return trc_exit(), c;
  int cls = c <= 8 ? c : 1;
  trc_exit();
  return classCount[cls] > 0 ? classColours[cls][0] : 0;
}

int zti600() {
  trc_enter("zti600");
  if (!igesRun() || kit()) return trc_exit(), 0;
  std::string name = translatorSession.assignmentDirectory + "leader.cfg";
  FILE* f = openTable("zti600", name);
  if (!f) return trc_exit(), -1;
  for (int i = 0; i < kLeaderPairs; ++i) leaders[i] = {i + 1, 0};
  char line[82];
  int n = 0;
  while (n < kLeaderPairs && readShortLine(f, line, sizeof line)) {
    long form = 0, arrow = 0;
    if (!scanPair(line, form, arrow)) continue;
    if (form >= 1 && form <= 11) leaders[n] = {static_cast<int>(form), static_cast<int>(arrow)};
    else mfa110("zti600", 710, 1);
    ++n;
  }
  fclose(f);
  trc_exit();
  return 0;
}

int zti620(int arrowKind) {
  for (const LeaderPair& p : leaders)
    if (p.arrowKind == arrowKind && p.form != 0) return p.form;
  return 1;
}

int zti640(int leaderForm) {
  // Without loaded pairs (the DXF and DWG modes) every pair is (0, 0): form 0 gives 0.
  for (const LeaderPair& p : leaders)
    if (p.form == leaderForm) return p.arrowKind;
  return 1;
}

const LineStylePair* zti_line_styles() { return lineStyles; }
double zti_line_weight_factor() { return lineWeightFactor; }
int zti_class_count(int cls) { return cls >= 0 && cls < kColourClasses ? classCount[cls] : 0; }
const int* zti_class_colours(int cls) { return cls >= 0 && cls < kColourClasses ? classColours[cls] : nullptr; }
const ColorValue* zti_colour_values(int* count) {
  if (count) *count = colourValueCount;
  return colourValues;
}
const LeaderPair* zti_leaders() { return leaders; }

void zti_set_line_widths(const double* widths, int count) {
  lineWidthCount = 0;
  for (int i = 0; widths && i < count && i < kLineWidths; ++i) lineWidths[lineWidthCount++] = widths[i];
}

void zti_reset() {
  for (LineStylePair& p : lineStyles) p = {0, 0};
  for (LeaderPair& p : leaders) p = {0, 0};
  for (int& c : classCount) c = 0;
  lineWeightFactor = 1.0;
  delete[] colourValues;
  colourValues = nullptr;
  colourValueCount = colourValueCapacity = 0;
  lineWidthCount = 0;
  releaseDefinedColours();
}

// felsway/src/script/ses_session.cpp - ses100-ses104: session defaults, view worlds, layers; ses210-ses231: element arguments.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "convert/cee_convert.h"
#include "driver/config.h"
#include "driver/zti_tables.h"
#include "dxf_out/dxf_writer.h"
#include "entity/igs_attributes.h"
#include "entity/igs_dxf_tables.h"
#include "entity/igs_level_names.h"
#include "entity/igs_name_list.h"
#include "entity/ldv_entity_table.h"
#include "messages/mfa_messages.h"
#include "script/ses_impl.h"

namespace {

bool kit() { return settings.kitRoad != 0; }
bool dxfMode() { return modeFlags.has(ModeFlags::DXF); }
bool sourceLayers() { return settings.layerNaming != 0; }

// The layer tree: distinct levels in ascending order; the first level is kept as it is,
// every later negative level counts as 0.
std::vector<int> levels;
bool treeStarted = false;

// The layer switches of the kit road. The first switch to a layer makes it with
// ZVCreateSubLayer and keeps its handle; a later one makes that layer active with edit, as the
// R12 road switches (the same layer table and current layer, without the script function's
// call). That holds while the layer is certainly made and found by its text: a layer that is
// blanked, named by a number outside 1..255, or made when the script's layers may have filled
// the table is switched with ZVCreateSubLayer every time.
// Each such layer's text with the statement that makes it active again.
std::map<std::string, std::string, std::less<>> layerHandles;
// The layer texts the script has made so far and the highest layer number it named: together
// an upper bound of the highest layer the script run has taken.
std::set<std::string> layerTexts;
int highestNamedLayer = 0;
constexpr int highest_layer_number = 255;

// The number the script run reads from a layer text (cadscript's layer_number): 0 for a name.
long layer_text_number(const std::string& text) {
  const auto first = static_cast<unsigned char>(text.empty() ? '\0' : text[0]);
  if (!std::isdigit(first) && first != '+' && first != '-' && !std::isspace(first)) return 0;
  errno = 0;
  const long n = std::strtol(text.c_str(), nullptr, 10);
  if (errno == ERANGE || n > 100000 || n < -100000) return -1;
  return n;
}

int layer_bound() { return highestNamedLayer + static_cast<int>(layerTexts.size()); }

}  // namespace

void ses_note_layer_text(const std::string& text) {
  const long n = layer_text_number(text);
  if (n == 0)
    layerTexts.insert(text);
  else if (n >= 1 && n < highest_layer_number && n > highestNamedLayer)
    highestNamedLayer = static_cast<int>(n);
}

void ses_forget_layer_handles() { layerHandles.clear(); }

const char* ses_mode_prefix() { return dxfMode() ? "dxf_" : kit() ? "dwg_" : "iges_"; }

int ses100() {
  std::string prefix = ses_mode_prefix();
  ses_line("C0=ZVGetWorld ()");
  if (settings.textMode != 3) {
    ses_line("// Benoetigte (verwendete) Systemeinstellungen ermitteln");
    ses_line("TEXTFONT=ZVGetDefaultFont()");
    ses_line("ZVSetSessionDefaults()");
  }
  ses_line(sourceLayers() ? "BLNK=ZVCreateLayer(\"blanked\", \"inactive\", {0})"
                          : "BLNK=ZVCreateLayer(\"255\", \"inactive\", {0})");
  ses_forget_layer_handles();
  ses_note_layer_text(sourceLayers() ? "blanked" : "255");
  ses_line("Z=ZVCreateLengthAbsolute(0,\"\")");
  ses_line("MZ=ZVCreateLengthAbsolute(0,\"" + prefix + "mz\")");
  ses_line("DZ=ZVCreateLengthAbsolute(1,\"" + prefix + "dz\")");
  int n = ses_next_element();
  ses_line(E(n) + "=ZVCreatePointOrigin(C0,\"" + prefix + "origin\")");
  double s = globalParameters.modelScale;
  if (!kit() && std::fabs(s - 1.0) > ALLG_SYST_EPSL) {
    int m = ses_next_element();
    ses_line("C0=ZVCreateWorldFirstRota(" + E(n) + ",0.0," + ses_format_real(s) + ")");
    ses_line(E(m) + "=ZVCreatePointOrigin(C0,\"\")");
    n = m;
  }
  // The kit roads keep the file's points apart down to what the script's offsets hold, so that
  // a short line's ends do not move onto its neighbours'.
  ses_registry_set_tolerance(kit() ? ALLG_SYST_EPSL / 100 : ALLG_SYST_EPSL);
  // Most elements make two points or more, each on a tile of its own in a large drawing.
  ses_registry_reserve(2 * static_cast<std::size_t>(entityTable.entityCount > 0 ? entityTable.entityCount : 0));
  ses_set_origin(n, 0, 0);
  return 0;
}

int ses101(double scale, const Vector3d* origin) {
  ses_line("W0=C0");
  ses_line("POS0=E1");
  int p = 1;
  if (origin) p = ses1000(nullptr, *origin);
  ses_line("C0=ZVCreateWorldFirstRota(" + E(p) + ",0.0," + ses_format_real(scale) + ")");
  ses_line("E1=ZVCreatePointOrigin(C0,\"\")");
  return 0;
}

int ses102() {
  ses_line("C0=ZVSetWorld(W0)");
  ses_line("E1=POS0");
  return 0;
}

int ses103(const char* name) {
  if (!name) return 0;
  int current = 0, layerEntity = 0;
  int number = dwgLayerList.find(name, &current, &layerEntity);
  if (number > 0 && !current) {
    if (entityTable.valid(layerEntity)) {
      if (auto* layer = entityTable[layerEntity].parameters.as<IgsLayer>()) ses104(layerEntity, *layer);
      entityTable[layerEntity].state = 'd';
    }
    dwgLayerList.markCurrent(name);
  }
  return number;
}

int ses104(int, const IgsLayer& layer) {
  int blank = layer.attributes.status.blank == 1 ? 1 : 0;
  // A switch back, once for every entity whose layer is not the one before: found by the
  // text without a copy of it.
  if (blank == 0) {
    auto known = sourceLayers() ? layerHandles.find(std::string_view(layer.name.c_str()))
                                : layerHandles.find(std::to_string(layer.value));
    if (known != layerHandles.end()) {
      ses_line(known->second);
      return 0;
    }
  }
  std::string name = sourceLayers() ? std::string(layer.name.c_str()) : std::to_string(layer.value);
  // Made now, certainly: a text read as a name while the table cannot be full yet, or a
  // number the table holds.
  const long number = layer_text_number(name);
  const bool certain = number == 0 ? layer_bound() < highest_layer_number - 1
                                   : number >= 1 && number <= highest_layer_number;
  ses_line("AKTLAYER=ZVCreateSubLayer ( " + ses_quoted_name(name) + ", top, \"active\"," + std::to_string(blank) + "," +
           ses870(layer.attributes.colour) + ")");
  ses_note_layer_text(name);
  if (blank == 0 && certain) {
    const std::string handle = "LK" + std::to_string(layerHandles.size() + 1);
    ses_line(handle + "=AKTLAYER");
    layerHandles.emplace(name, "edit(" + handle + ",,\"active\",)");
  }
  return 0;
}

int ses_layer_tree_insert(int level) {
  if (!treeStarted) {
    levels.clear();
    treeStarted = true;
  } else if (level < 0) {
    level = 0;
  }
  auto it = std::lower_bound(levels.begin(), levels.end(), level);
  if (it != levels.end() && *it == level) return 0;
  try {
    levels.insert(it, level);
  } catch (...) {
    return -1;
  }
  return 1;
}

void ses_layer_tree_free() {
  levels.clear();
  treeStarted = false;
}

int ses_layer_tree_build(bool (*filter)(int entry)) {
  ses_layer_tree_free();
  // A level met again at once is in the tree (but for the first, kept as it is even below 0).
  bool again = false;
  int previous = 0;
  for (int i = 1; i <= entityTable.entityCount; ++i) {
    if (filter && !filter(i)) continue;
    const int level = entityTable[i].directory.level;
    if (again && level == previous) continue;
    again = treeStarted;
    previous = level;
    if (ses_layer_tree_insert(level) < 0) return -1;
  }
  return 0;
}

namespace {

// The level function an IGES file gave the level, or null.
const IgesLevelName* igesLevel(int level) { return kit() || dxfMode() ? nullptr : igs_level_name(level); }

std::string layerName(int level) {
  if (const IgesLevelName* named = igesLevel(level)) return named->name;
  std::string base = kit() ? (dxfMode() ? "dxf_level" : "dwg_level") : dxfMode() ? "dxf_level" : "iges_level";
  return level < 0 ? base + "_" + std::to_string(-level) : base + std::to_string(level);
}

}  // namespace

void ses_write_layers() {
  for (int level : levels) {
    if (sourceLayers()) {
      if (dxfMode()) {
        std::string var = level == -1 ? "LY_1" : "LY" + std::to_string(level);
        // The own DXF reader's LAYER table names the level and gives its colour.
        bool table = !kit() && level >= 0 && level < dxfLayers.count;
        std::string name = level == -1 ? std::string("-1") : table ? dxfLayers[level].name.c_str() : layerName(level);
        int colour = 0;
        if (table) {
          short r = 0, g = 0, b = 0;
          colour = zti540(dxfLayers[level].colour, &r, &g, &b);
        }
        ses_line(var + "=ZVCreateLayer(" + ses_quoted_name(name) + ", \"inactive\", {" + std::to_string(colour) + "})");
        ses_note_layer_text(name);
      } else {
        // The layer switch names LY<n> in every mode, so every mode assigns it.
        std::string var = level < 0 ? "LY_" + std::to_string(-level) : "LY" + std::to_string(level);
        ses_line(var + "=ZVCreateLayer(" + ses_quoted_name(layerName(level)) + ", \"inactive\",{0})");
        ses_note_layer_text(layerName(level));
      }
      scriptState.lastLayer = 0;
    } else if (!scriptState.zMechanism) {
      if (level >= 0)
        ses_line("Z" + std::to_string(level) + "=ZVCreateLengthSum(MZ,ZVCreateLengthProd(" +
                 std::to_string(-level) + ",DZ,\"\"),\"\")");
      else
        ses_line("Z_" + std::to_string(-level) + "=ZVCreateLengthSum(MZ,ZVCreateLengthProd(" +
                 std::to_string(-level) + ",DZ,\"\"),\"\")");
    }
  }
}

void ses_write_layer0_activation() {
  // Every layer statement makes its layer current: without the activation the elements of
  // level 0, for which the layer switch writes nothing, would land on the last layer written.
  if (sourceLayers() && std::binary_search(levels.begin(), levels.end(), 0)) ses_line("edit(LY0,,\"active\",)");
}

void ses_layer_status() {
  if (!dwgLayerList.name.isSet() && dwgLayerList.number == 0) return;
  std::string line = "ZVSetLayerStatus ( { ";
  int width = 21;
  bool first = true;
  for (const NameList* r = &dwgLayerList; r; r = r->next) {
    if (!r->name.isSet()) break;
    if (!first) line += ",";
    first = false;
    std::string layer = sourceLayers() ? std::string(r->name.c_str()) : std::to_string(r->number);
    line += "{" + ses_quoted_name(layer) + "," + (r->state ? "0" : "1") + "}";
    width += sourceLayers() ? static_cast<int>(layer.size()) + 8 : 3;
    if (width > 80) {
      ses_line(line);
      line.clear();
      width = 0;
    }
  }
  ses_line(line + "})");
}

void ses_file_layer_status() {
  if (kit() || !sourceLayers()) return;
  std::string list;
  for (int level : levels) {
    std::string hidden;
    if (!dxfMode()) {
      // An IGES level whose level function is blanked.
      const IgesLevelName* named = igesLevel(level);
      if (!named || !named->hidden) continue;
      hidden = named->name;
    } else {
      if (level < 0 || level >= dxfLayers.count || !dxfLayers[level].hidden) continue;
      hidden = dxfLayers[level].name.c_str();
    }
    if (!list.empty()) list += ",";
    list += "{" + ses_quoted_name(hidden) + ",0}";
  }
  if (!list.empty()) ses_line("ZVSetLayerStatus ( { " + list + " })");
}

// ---- Element arguments and z-levels -------------------------------------------------------

namespace {

// A level as layer names carry it: its number, "_" and the number for a level below zero; the end.
char* put_level(char* p, char* end, int level) {
  if (level < 0) *p++ = '_';
  return std::to_chars(p, end, level < 0 ? -static_cast<long>(level) : static_cast<long>(level)).ptr;
}

}  // namespace

void ses220(int, int level) {
  if (scriptState.zMechanism) {
    if (scriptState.zState == -1) printf("z-mechanism badly initialized\n");
    ses_text(scriptState.zState != 0 ? "Z" : "MZ");
    scriptState.zState = 0;
  } else if (sourceLayers()) {
    ses_text("MZ");
  } else {
    char buffer[24] = {'Z'};
    char* p = put_level(buffer + 1, buffer + sizeof buffer, level);
    ses_chars(buffer, static_cast<std::size_t>(p - buffer));
  }
}

namespace {

// {"<type>" <width>}, as the line type argument of the present object database writes it; the end.
char* putLineType(char* p, int lineType, double width) {
  *p++ = '{';
  *p++ = '"';
  p = std::to_chars(p, p + 16, lineType).ptr;
  *p++ = '"';
  *p++ = ' ';
  p += ses_format_real_to(p, width);
  *p++ = '}';
  return p;
}

}  // namespace

void ses210(int lineType, double width) {
  static const char* names[] = {"solid", "dashed", "dashdotted", "dashdotdotted", "dotted", "broken",
                                "solid_invisiblepart_dashed"};
  char buffer[96];
  if (settings.obdVersion == 1) {
    if (lineType < 1 || lineType > 7) lineType = 1;
    int w = static_cast<int>(width);
    if (w > 3) w = 3;
    snprintf(buffer, sizeof buffer, "{\"%s\" %d}", names[lineType - 1], w);
  } else if (settings.obdVersion == 99) {
    if (lineType < 1 || lineType > 7) lineType = 1;
    snprintf(buffer, sizeof buffer, "{\"%s\"%#.3g}", names[lineType - 1], width);
  } else {
    // {"<type>" <width>}, built without printf: every element statement has it, mostly the same
    // one as the statement before.
    static struct {
      int lineType = 0;
      std::uint64_t width = 0;
      std::size_t length = 0;  // 0: nothing kept
      char text[96];
    } last;
    std::uint64_t bits;
    std::memcpy(&bits, &width, sizeof bits);
    if (last.length == 0 || last.lineType != lineType || last.width != bits) {
      last.lineType = lineType;
      last.width = bits;
      last.length = static_cast<std::size_t>(putLineType(last.text, lineType, width) - last.text);
    }
    ses_chars(last.text, last.length);
    ++scriptState.statementCounter;
    return;
  }
  ses_text(buffer);
  ++scriptState.statementCounter;
}

void ses230(int, int level) {
  if (!sourceLayers() || level == scriptState.lastLayer) return;
  char buffer[48] = "edit(LY";
  char* p = put_level(buffer + 7, buffer + 24, level);
  static constexpr char kActive[] = ",,\"active\",)\n";
  std::memcpy(p, kActive, sizeof kActive - 1);
  ses_chars(buffer, static_cast<std::size_t>(p - buffer) + sizeof kActive - 1);
  scriptState.lastLayer = level;
}

namespace {

int zAssign(int entry, int depth) {
  if (depth > 64 || !entityTable.valid(entry)) return 0;
  scriptState.zState = 0;
  IgsEntity& e = entityTable[entry];
  for (EntityLink* f = e.fathers; f; f = f->next) {
    if (!entityTable.valid(f->index)) continue;
    IgsEntity& father = entityTable[f->index];
    if (father.type != 406 || father.form != 6731) continue;
    int i = 0;
    for (EntityLink* s = father.sons; s && s->index != entry; s = s->next) ++i;
    if (i != 0) {
      if (i != scriptState.lastZIndex) {
        ses_line("Z=ZVCreateLengthSum(MZ,ZVCreateLengthProd(" + std::to_string(i) + ",DZ,\"\"),\"\")");
        scriptState.lastZIndex = i;
      }
      scriptState.zState = 1;
    }
    return 1;
  }
  for (EntityLink* f = e.fathers; f; f = f->next)
    if (zAssign(f->index, depth + 1) == 1) return 1;
  return 0;
}

}  // namespace

int ses231(int entry) {
  if (!scriptState.zMechanism) return 0;
  return zAssign(entry, 0);
}

void ses_layer_step(int entry, const IgsAttributes& a) {
  const char* name = cee195(entry, a);
  if (name) ses103(name);
  else ses230(entry, a.level);
}

void ses_line_type_of(const IgsAttributes& a, int* type, double* width) {
  *type = zti240(a.lineFont);
  *width = zti340(a.lineWeight);
}

void ses_element_head(int entry, const IgsAttributes& a) {
  int type = 1;
  double width = 0;
  ses_line_type_of(a, &type, &width);
  if (!scriptState.zMechanism && settings.obdVersion != 1 && settings.obdVersion != 99) {
    // "<Z>,<line type>," as ses220 and ses210 write it, kept for the level and line type of the
    // statement before: most statements repeat it.
    static struct {
      bool named = false;
      int level = 0;
      int lineType = 0;
      std::uint64_t width = 0;
      std::size_t length = 0;  // 0: nothing kept
      char text[160];
    } last;
    const bool named = sourceLayers();
    std::uint64_t bits;
    std::memcpy(&bits, &width, sizeof bits);
    if (last.length == 0 || last.named != named || (!named && last.level != a.level) || last.lineType != type ||
        last.width != bits) {
      char* p = last.text;
      if (named) {
        *p++ = 'M';
        *p++ = 'Z';
      } else {
        *p++ = 'Z';
        p = put_level(p, last.text + 24, a.level);
      }
      *p++ = ',';
      p = putLineType(p, type, width);
      *p++ = ',';
      last.named = named;
      last.level = a.level;
      last.lineType = type;
      last.width = bits;
      last.length = static_cast<std::size_t>(p - last.text);
    }
    ses_chars(last.text, last.length);
    ++scriptState.statementCounter;
    return;
  }
  ses220(entry, a.level);
  ses_text(",");
  ses210(type, width);
  ses_text(",");
}

void ses_statement_tail(int entry, const IgsAttributes& a) {
  char buffer[2 * kAttributeChars + 8];
  buffer[0] = buffer[2] = ',';
  buffer[1] = a.status.blank == 1 ? '1' : '0';
  char* p = buffer + 3;
  p += ses870_to(p, a.colour);
  *p++ = ',';
  p += ses_source_group_to(p, entry);
  *p++ = ')';
  *p++ = '\n';
  ses_chars(buffer, static_cast<std::size_t>(p - buffer));
}

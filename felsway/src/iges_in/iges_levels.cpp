// felsway/src/iges_in/iges_levels.cpp - the level functions of an IGES file: layer names and hidden layers.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "iges_in/iges_levels.h"

#include <cstdlib>
#include <string>

#include "driver/config.h"
#include "entity/igs_level_names.h"
#include "entity/ldv_entity_table.h"
#include "iges_in/pov_parsers.h"

namespace {

bool blanked(const IgsDirectoryEntry& d) { return d.status[0] != '\0' && d.status[1] == '1'; }

// The name a level function carries: its second value, after the function code.
std::string functionText(int entry) {
  ParamCursor c(entry);
  if (!c.ok()) return std::string();
  int count = 0, code = 0;
  if (c.integer(count) <= 0 || count < 2 || c.integer(code) <= 0) return std::string();
  char* text = nullptr;
  std::string name;
  if (c.string(text) > 0 && text) name = text;
  std::free(text);
  return name;
}

}  // namespace

int pov_level_functions() {
  igs_level_names_clear();
  EntityTable& t = entityTable;
  bool hidden = false;
  for (int i = 1; i <= t.entityCount && t.valid(i); ++i) {
    const IgsDirectoryEntry& d = t.entries[i].directory;
    if (d.type != 406 || d.form != 3) continue;
    std::string name = functionText(i);
    if (name.empty()) continue;
    igs_level_name_set(d.level, name, blanked(d));
    hidden = hidden || blanked(d);
  }
  // Only where the script makes the file's layers can a layer be hidden in their place.
  if (hidden && settings.layerNaming != 0) {
    for (int i = 1; i <= t.entityCount && t.valid(i); ++i) {
      IgsDirectoryEntry& d = t.entries[i].directory;
      if (d.type == 406 && d.form == 3) continue;
      const IgesLevelName* level = igs_level_name(d.level);
      if (level && level->hidden && blanked(d)) d.status[1] = '0';
    }
  }
  return 0;
}

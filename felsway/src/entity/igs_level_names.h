// felsway/src/entity/igs_level_names.h - the names and hidden states of IGES levels, as level functions (406 form 3) give them.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

struct IgesLevelName {
  std::string name;
  bool hidden = false;  // the level function was blanked: the layer is hidden, not its entities
};

/// Forgets every level's name (a new file is read).
void igs_level_names_clear();
/// The name of the level; the first name given to a level stays.
void igs_level_name_set(int level, const std::string& name, bool hidden);
/// The level's name and state, or null when the file names it nowhere.
const IgesLevelName* igs_level_name(int level);
/// True when the file names at least one level.
bool igs_level_names_any();

// felsway/src/entity/igs_level_names.cpp - the names and hidden states of IGES levels.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "entity/igs_level_names.h"

#include <map>

namespace {

std::map<int, IgesLevelName> names;

}  // namespace

void igs_level_names_clear() { names.clear(); }

void igs_level_name_set(int level, const std::string& name, bool hidden) { names.emplace(level, IgesLevelName{name, hidden}); }

const IgesLevelName* igs_level_name(int level) {
  auto n = names.find(level);
  return n == names.end() ? nullptr : &n->second;
}

bool igs_level_names_any() { return !names.empty(); }

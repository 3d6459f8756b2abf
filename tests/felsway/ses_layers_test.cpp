// tests/felsway/ses_layers_test.cpp - the layer tree: the distinct levels of the entities in ascending order, the
// first kept as it is, every later one below zero counted as zero.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "entity/ldv_entity_table.h"
#include "felsway_testing.h"
#include "script/ses_impl.h"

namespace {

std::string layerLines(const std::vector<int>& levels, bool (*filter)(int) = nullptr) {
  felsway_testing::resetGlobals();
  ses_module_start();
  ldv130(static_cast<int>(levels.size()) + 1);
  for (int level : levels) entityTable[ldv125()].directory.level = level;
  std::FILE* f = std::tmpfile();
  scriptState.stream = f;
  std::string text;
  if (ses_layer_tree_build(filter) == 0) {
    ses_write_layers();
    ses_flush_script();
    std::rewind(f);
    char b[256];
    while (std::fgets(b, sizeof b, f)) text += std::string(b, 3) + " ";
  }
  scriptState.stream = nullptr;
  std::fclose(f);
  ses_module_release();
  ldv135();
  return text;
}

bool evenEntries(int entry) { return entry % 2 == 0; }

TEST(LayerTree, DistinctLevelsInOrder) {
  const struct {
    std::vector<int> levels;
    const char* lines;  // the start of each layer statement
  } cases[] = {
      {{5, 5, 5, 3, 3, 7, 5}, "Z3= Z5= Z7= "},
      {{-3, -3, 5, 5, -2, 7, 7, 0, -1, 5}, "Z_3 Z0= Z5= Z7= "},
      {{-3, -3, 5}, "Z_3 Z0= Z5= "},  // the second -3 counts as 0
      {{-3, 4, -3, -3}, "Z_3 Z0= Z4= "},
      {{-1}, "Z_1 "},
      {{0, 0, -4, -4}, "Z0= "},
      {{}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(layerLines(c.levels), c.lines) << c.lines;
  // Of the entries the filter takes only: the first of them keeps its level below zero.
  EXPECT_EQ(layerLines({-2, -5, -5, 6, -5, 6}, evenEntries), "Z_5 Z6= ");
}

}  // namespace

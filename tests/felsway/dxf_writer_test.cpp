// tests/felsway/dxf_writer_test.cpp - the own DXF R12 writer's block names: the rule of its layer
// names (upper case, A-Z 0-9 $ _ -, 31 characters), unique within the 31.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "driver/config.h"
#include "dxf_out/dxf_writer.h"
#include "entity/igs_attributes.h"
#include "felsway_testing.h"

using namespace felsway_testing;

namespace {

TEST(DxfWriterBlocks, NamesByTheRuleOfR12LayerNames) {
  TempDir dir;
  const std::string blocks = dir / "blocks", entities = dir / "entities";
  FILE* savedBlocks = translatorSession.sectionFiles[3];
  FILE* savedEntities = translatorSession.sectionFiles[4];
  translatorSession.sectionFiles[3] = fopen(blocks.c_str(), "w");
  translatorSession.sectionFiles[4] = fopen(entities.c_str(), "w");
  ASSERT_TRUE(translatorSession.sectionFiles[3] && translatorSession.sectionFiles[4]);
  dxf_reset_output();
  const struct {
    const char* group;
    const char* block;
  } rows[] = {
      {"Welle links", "WELLE_LINKS"},
      {"Welle links", "WELLE_LINKS_2"},                               // a second group of the name
      {"Lager \xe4 m8/2", "LAGER___M8_2"},                            // a Latin-1 byte is one character
      {"a-b_c$d", "A-B_C$D"},                                         // what R12 allows stays
      {"*X0", "_X0"},                                                 // never an anonymous block's name
      {"Welle links 2a der Baugruppe 4711", "WELLE_LINKS_2A_DER_BAUGRUPPE_47"},   // 31 characters
      {"Welle links 2a der Baugruppe 4711", "WELLE_LINKS_2A_DER_BAUGRUPPE__2"},   // the suffix within them
      {"", "*U0"},  // an unnamed group: an anonymous block
      {"", "*U1"},
  };
  IgsAttributes a;
  for (const auto& r : rows) {
    dxf_begin_block(r.group, a);
    dxf_put("  0\nPOINT\n  8\n0\n 10\n0.0\n 20\n0.0\n");
    dxf_end_block(true, 0, 0, 1, 0);
  }
  fclose(translatorSession.sectionFiles[3]);
  fclose(translatorSession.sectionFiles[4]);
  translatorSession.sectionFiles[3] = savedBlocks;
  translatorSession.sectionFiles[4] = savedEntities;
  dxf_reset_output();
  const std::string b = readFile(blocks), e = readFile(entities);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.group);
    // An anonymous block is flagged so (70 = 1), a named one not.
    EXPECT_NE(b.find(std::string("  2\n") + r.block + "\n 70\n" + (r.block[0] == '*' ? "     1\n" : "     0\n")),
              std::string::npos)
        << b;
    EXPECT_NE(b.find(std::string("  3\n") + r.block + "\n"), std::string::npos);
    EXPECT_NE(e.find(std::string("INSERT\n  8\n0\n  2\n") + r.block + "\n"), std::string::npos) << e;
  }
}

}  // namespace

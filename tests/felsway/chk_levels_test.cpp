// tests/felsway/chk_levels_test.cpp - the IGES application level of each entity type and the level names.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver/chk_levels.h"

#include <gtest/gtest.h>

#include "driver/config.h"
#include "entity/ldv_entity_table.h"

namespace {

TEST(Levels, EntityTypesAndForms) {
  struct { int type, form, bits; } rows[] = {
      {104, 0, ModeFlags::G1},   {104, 3, ModeFlags::G1},  {104, 4, 0},
      {106, 1, ModeFlags::G1},   {106, 63, ModeFlags::G1}, {106, 12, ModeFlags::G2}, {106, 13, ModeFlags::G3},
      {106, 40, ModeFlags::B1},  {106, 31, ModeFlags::B1}, {106, 20, 0},
      {214, 0, 0},               {214, 1, ModeFlags::B1},  {214, 11, ModeFlags::PLUS}, {214, 12, 0},
      {230, 5, ModeFlags::PLUS}, {402, 7, ModeFlags::G1},  {402, 3, ModeFlags::B2},  {402, 13, ModeFlags::PLUS},
      {402, 14, 0},              {406, 16, ModeFlags::G1}, {406, 6731, ModeFlags::PLUS}, {406, 1, 0},
      {110, 9, ModeFlags::G1},   {124, 0, ModeFlags::G1},  {120, 0, ModeFlags::G3},  {444, 0, ModeFlags::B1},
      {212, 0, ModeFlags::B1},   {410, 0, ModeFlags::B2},  {108, 1, ModeFlags::B2},  {314, 0, ModeFlags::PLUS},
      {308, 0, ModeFlags::PLUS}, {126, 0, 0},              {0, 0, 0}};
  for (auto& r : rows) EXPECT_EQ(chk002(r.type, r.form), r.bits) << r.type << "/" << r.form;
}

TEST(Levels, EntityOfTheTable) {
  ASSERT_EQ(ldv130(3), 0);
  entityTable[1].type = 106;
  entityTable[1].form = 12;
  EXPECT_EQ(chk001(1), ModeFlags::G2);
  EXPECT_EQ(chk001(99), 0);
  ldv135();
}

TEST(Levels, Names) {
  struct { int flags; const char* name; } rows[] = {
      {0, "??  "},
      {ModeFlags::B1, "B1  "},
      {ModeFlags::G3, "G3  "},
      {ModeFlags::G1 | ModeFlags::B1, "G1B1"},
      {ModeFlags::G1 | ModeFlags::B2, "G1B2"},
      {ModeFlags::G2 | ModeFlags::B2, "G2B2"},
      {ModeFlags::G1 | ModeFlags::B1 | ModeFlags::PLUS, "PLUS"},
      {ModeFlags::G1 | ModeFlags::STAT, "----"},
      {0x1000, "----"},
  };
  for (auto& r : rows) EXPECT_STREQ(chk010(r.flags), r.name) << r.flags;
}

}  // namespace

// felsway/src/driver/chk_levels.cpp - chk: the IGES application level of entity types and level names.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver/chk_levels.h"

#include <cstring>
#include <initializer_list>

#include "driver/config.h"
#include "entity/ldv_entity_table.h"
#include "messages/trc_trace.h"

namespace {

char levelName[5];

bool inList(int type, std::initializer_list<int> list) {
  for (int t : list)
    if (t == type) return true;
  return false;
}

}  // namespace

int chk002(int type, int form) {
  trc_enter("chk002");
  int bits = 0;
  switch (type) {
    case 104:
      bits = form >= 0 && form <= 3 ? ModeFlags::G1 : 0;
      break;
    case 106:
      if (form == 1 || form == 11 || form == 63) bits = ModeFlags::G1;
      else if (form == 2 || form == 12) bits = ModeFlags::G2;
      else if (form == 3 || form == 13) bits = ModeFlags::G3;
      else if ((form >= 31 && form <= 38) || form == 40) bits = ModeFlags::B1;
      break;
    case 214:
      if (form == 1 || form == 4 || form == 9 || form == 10) bits = ModeFlags::B1;
      else if (form == 2 || form == 3 || (form >= 5 && form <= 8) || form == 11) bits = ModeFlags::PLUS;
      break;
    case 230:
      bits = ModeFlags::PLUS;
      break;
    case 402:
      if (form == 1 || form == 7 || form == 15) bits = ModeFlags::G1;
      else if (form == 3) bits = ModeFlags::B2;
      else if (form == 13) bits = ModeFlags::PLUS;
      break;
    case 406:
      if (form == 16) bits = ModeFlags::G1;
      else if (form == 15 || form == 6731) bits = ModeFlags::PLUS;
      break;
    default:
      if (inList(type, {100, 102, 110, 112, 116, 124})) bits = ModeFlags::G1;
      else if (inList(type, {114, 118, 120, 122})) bits = ModeFlags::G3;
      else if (inList(type, {202, 206, 210, 212, 216, 218, 220, 222, 444})) bits = ModeFlags::B1;
      else if (inList(type, {108, 404, 410})) bits = ModeFlags::B2;
      else if (inList(type, {125, 228, 308, 314, 408})) bits = ModeFlags::PLUS;
      break;
  }
  trc_exit();
  return bits;
}

const char* chk010(int flags) {
  trc_enter("chk010");
  const char* name = "??  ";
  if (flags & ModeFlags::G1) name = "G1  ";
  else if (flags & ModeFlags::G2) name = "G2  ";
  else if (flags & ModeFlags::G3) name = "G3  ";
  else if (flags & ModeFlags::B1) name = "B1  ";
  else if (flags & ModeFlags::B2) name = "B2  ";
  auto both = [flags](int a, int b) { return (flags & a) && (flags & b); };
  if (both(ModeFlags::G1, ModeFlags::B1)) name = "G1B1";
  else if (both(ModeFlags::G1, ModeFlags::B2)) name = "G1B2";
  else if (both(ModeFlags::G2, ModeFlags::B1)) name = "G2B1";
  else if (both(ModeFlags::G2, ModeFlags::B2)) name = "G2B2";
  else if (both(ModeFlags::G3, ModeFlags::B1)) name = "G3B1";
  else if (both(ModeFlags::G3, ModeFlags::B2)) name = "G3B2";
  if (flags & ModeFlags::PLUS) name = "PLUS";
  if (flags & (ModeFlags::STAT | 0x1000)) name = "----";
  memcpy(levelName, name, 5);
  trc_exit();
  return levelName;
}

int chk001(int entityIndex) {
  if (!entityTable.valid(entityIndex)) return 0;
  const IgsEntity& e = entityTable[entityIndex];
  return chk002(e.type, e.form);
}

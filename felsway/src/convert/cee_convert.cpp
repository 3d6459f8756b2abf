// felsway/src/convert/cee_convert.cpp - the converters' driver entries (the converters are still absent).
// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/cee_convert.h"

#include "entity/igs_params.h"
#include "entity/ldv_entity_table.h"

SubfigureName* subfigureNames = nullptr;
int subfigureNameCount = 0;

int cee100() { return -1; }

int cee314(int entityIndex, IgsColorDefinition* out) {
  if (!out || !entityTable.valid(entityIndex) || entityTable[entityIndex].type != 314) return -1;
  IgsEntity& e = entityTable[entityIndex];
  auto* record = e.parameters.as<IgsColorDefinition>();
  if (!record) return -1;
  *out = *record;  // whole-record assignment: the name is shared, the caller drops it
  if (e.state != 'd') e.state = 'd';
  return 0;
}

// felsway/src/dpe_output.cpp - the output dispatcher's entries (the entity writers are still absent).
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dpe_output.h"

#include "ldv_entity_table.h"

int dpe100() { return -1; }

void dpe314(int entityIndex, const IgsColorDefinition&, SectionRecord&) {
  if (entityTable.valid(entityIndex)) entityTable[entityIndex].state = 'd';
}

// felsway/src/output/dpe_output.cpp - the output dispatcher's entries (the entity writers are still absent).
// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/dpe_output.h"

#include "entity/ldv_entity_table.h"

int dpe100() { return -1; }

void dpe314(int entityIndex, const IgsColorDefinition&, SectionRecord&) {
  if (entityTable.valid(entityIndex)) entityTable[entityIndex].state = 'd';
}

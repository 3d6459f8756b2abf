// felsway/src/convert/cee_attributes.cpp - cee800-cee820, cee314, cee195: attribute blocks, transformation chains, colours.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <cstdlib>

#include "convert/cee_convert.h"
#include "driver/config.h"
#include "iges_in/pov_parsers.h"
#include "messages/mfa_messages.h"
#include "messages/sta_statistics.h"
#include "messages/trc_trace.h"

void cee800(IgsAttributes& a, const IgsDirectoryEntry& d) {
  a.lineFont = d.lineFont;
  a.level = d.level;
  a.levelCount = 1;
  a.lineWeight = d.lineWeight;
  a.colour = d.colour;
  ldv600(a, d);
}

int cee820(int entry, TransformMatrix* out) {
  trc_enter("cee820");
  if (entry == 0) return trc_exit(), 0;
  if (!entityTable.valid(entry) || entityTable[entry].type != 124) {
    mfa100("cee820", 440, 1);
    return trc_exit(), -1;
  }
  IgsEntity& e = entityTable[entry];
  auto* r = e.parameters.as<IgsTransformMatrix>();
  if (!r) {
    r = e.parameters.create<IgsTransformMatrix>();
    if (!r) {
      mfa100("cee820", 370, 2);
      return trc_exit(), -1;
    }
    r->matrix.identity = 1;
    ParamCursor c(entry);
    if (!c.ok()) {
      e.parameters.reset();
      return trc_exit(), -1;
    }
    TransformMatrix& m = r->matrix;
    double* fields[12] = {&m.R11, &m.R12, &m.R13, &m.T1, &m.R21, &m.R22, &m.R23, &m.T2,
                          &m.R31, &m.R32, &m.R33, &m.T3};
    for (int k = 0; k < 12; ++k) {
      int got = c.real(*fields[k]);
      if (got < 0 || (got == 0 && k < 11)) {
        e.parameters.reset();
        return trc_exit(), -1;
      }
    }
    m.identity = 0;
  }
  if (out) *out = r->matrix;
  trc_exit();
  return 0;
}

int cee810(int entry) {
  trc_enter("cee810");
  if (!entityTable.valid(entry)) return trc_exit(), 0;
  MatrixLink* chain = nullptr;
  ldv500(entry, &chain);
  std::unique_ptr<IgsTransformMatrix> result;
  for (MatrixLink* l = chain; l; l = l->next) {
    TransformMatrix m;
    if (cee820(l->index, &m) != 0) {
      mfa130(l->index, 0);
      mfa110("cee810", 320, 1);
      ldv701(l->index, 'e');
      continue;
    }
    if (entityTable[l->index].state != 'd') ldv701(l->index, 'd');
    if (!result) {
      result.reset(new (std::nothrow) IgsTransformMatrix());
      if (!result) break;
      result->matrix = m;
    } else {
      result->matrix.compose(&m);
    }
  }
  matrix_links_free(chain);
  if (result && result->matrix.identity) result.reset();
  entityTable[entry].matrix = std::move(result);
  trc_exit();
  return 0;
}

int cee314(int entityIndex, IgsColorDefinition* out) {
  trc_enter("cee314");
  if (!out || !entityTable.valid(entityIndex) || entityTable[entityIndex].type != 314) return trc_exit(), -1;
  IgsEntity& e = entityTable[entityIndex];
  auto* record = e.parameters.as<IgsColorDefinition>();
  if (!record) return trc_exit(), -1;
  *out = *record;  // whole-record assignment: the name is shared, the caller drops it
  if (settings.testLevel >= 5)
    printf("-> cee314 : Ausgewaehlte Farbe %d aus RGB-Werten : %f %f %f\n", record->value, record->red,
           record->green, record->blue);
  if (e.state != 'd') ldv701(entityIndex, 'd');
  trc_exit();
  return 0;
}

const char* cee195(int, const IgsAttributes& attributes) {
  const char* name = attributes.layerName.get();
  return name && *name ? name : nullptr;
}

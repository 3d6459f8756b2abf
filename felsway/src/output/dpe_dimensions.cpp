// felsway/src/output/dpe_dimensions.cpp - dpe500 dimensions and dpe505 dimensions with their measured geometry (402 form 13).
// SPDX-License-Identifier: GPL-3.0-or-later
#include <new>
#include "driver/stt_sections.h"

#include "drawing_in/hse_dimension.h"
#include "dwg/dwg_kit.h"
#include "entity/igs_params.h"
#include "entity/ldv_entity_table.h"
#include "messages/mfa_messages.h"
#include "messages/trc_trace.h"
#include "output/dpe_output.h"
#include "output/gte_writer.h"
#include "output/vds_records.h"

namespace {

// Reads the dimension and writes its entity; with forced, the entity carries those status
// digits and the read ones go to saved.
int writeDimension(int i, int position, IgsDimension& d, const IgsStatus* forced, IgsStatus* saved) {
  // On the kit road the reader writes the dimension's parts into a block of their own.
  const bool kit = dwg_road_writing();
  DwgBlock block = kit ? dwg_road().dimensionBegin() : DwgBlock();
  int r = hse500(i, position, d);
  if (kit) dwg_road().dimensionPartsEnd(block);
  if (r != 0) return r;
  if (kit) return dwg_road().dimension(d, block);
  if (forced) {
    if (saved) *saved = d.attributes.status;
    d.attributes.status = *forced;
  }
  if (dpe_iges()) {
    long start = sectionRecord.p;
    int type = entityTable.valid(i) ? entityTable[i].type : 0;
    switch (type) {
      case 202: vds514(d); break;
      case 206: vds518(d); break;
      case 216: vds510(d); break;
      case 222: vds512(d); break;
      default: break;
    }
    EntryFields f = dpe_fields(type, entityTable.valid(i) ? entityTable[i].form : 0, d.attributes);
    f.status.entityUse = 1;
    dpe_write_entry(i, start, f);
  }
  return 0;
}

}  // namespace

int dpe500(int i, int position, IgsDimension& d) {
  trc_enter("dpe500");
  d.geometry.reset();
  d.geometryCount = 0;
  int r = writeDimension(i, position, d, nullptr, nullptr);
  trc_exit();
  return r;
}

int dpe505(int i, int position, IgsDimension& d) {
  trc_enter("dpe505");
  SonArray sons;
  if (!sons.make(dpe_son_capacity(i, "dpe505", false, 1))) return mfa100("dpe505", 370, 2), trc_exit(), -1;
  sons.count = 1;  // slot 0 is the dimension's
  IgsStatus dependent;
  dependent.set(0, 2, 0, 0);
  dpe150(sons.walk(i, nullptr, 0, 2, 0, 0));
  IgsStatus saved;
  int r = writeDimension(i, position, d, &dependent, &saved);
  if (r != 0) return trc_exit(), r;
  sons.data[0].index = i;
  sons.data[0].value = entityTable[i].directory.sequence;
  d.geometry.reset(sons.data);
  d.geometryCount = sons.count;
  sons.data = nullptr;
  sons.count = sons.capacity = 0;
  if (dpe_iges()) {
    long start = sectionRecord.p;
    vds505(d);
    d.attributes.status = saved;
    int k = ldv125();
    if (k < 0) {
      mfa100("dpe505", 370, 2);
      d.geometry.reset();
      d.geometryCount = 0;
      return trc_exit(), -1;
    }
    IgsEntity& a = entityTable[k];
    a.type = 402;
    a.form = 13;
    a.directory.resetForOutput();
    EntryFields f;
    f.type = 402;
    f.form = 13;
    f.lineFont = 1;
    f.level = dpe_layer_level(d.attributes);
    f.plane = d.attributes.level;
    f.status = saved;
    if (dpe_layer_hidden(f.level)) f.status.blank = 1;
    f.label = "ASS.MASS";
    f.subscript = i;
    dpe_write_entry(k, start, f);
    dpe_store_level_bits(k);
    ldv701(k, 'd');
    // Parents that record the dimension point to its associativity.
    entityTable[i].directory.sequence = entityTable[k].directory.sequence;
  }
  d.geometry.reset();
  d.geometryCount = 0;
  trc_exit();
  return 0;
}

// felsway/src/output/dpe_groups.cpp - dpe600/640 groups, dpe680/690 subfigures, dpe580 names, dpe888 layers, dpe900 the plane list.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "driver/chk_levels.h"
#include "driver/config.h"
#include "driver/stt_sections.h"
#include "drawing_in/hse_impl.h"
#include "drawing_in/hse_reader.h"
#include "dwg/dwg_kit.h"
#include "dxf_out/dxf_writer.h"
#include "entity/egr_geometry.h"
#include "entity/igs_params.h"
#include "entity/ldv_entity_table.h"
#include "messages/mfa_messages.h"
#include "messages/trc_trace.h"
#include "output/dpe_output.h"
#include "output/gte_writer.h"
#include "output/vds_records.h"

namespace {

struct SubfigureEntry {
  std::string name;
  std::string instanceName;  // the name the instances give (the definition's full name may differ)
  std::string text;
  int pointer = 0;
  std::uint64_t kitBlock = 0;
};
std::vector<SubfigureEntry> subfigureList;
// The kit block the last subfigure definition was written into.
std::uint64_t definitionBlock = 0;

void storeLevelBits(int index) { dpe_store_level_bits(index); }

int sonCapacity(int index, const char* module, bool correct) { return dpe_son_capacity(index, module, correct, 0); }

// The layer as the level of its number (the record's id) with its name as a level function
// property on that level; the property's colour and line font are the layer's, its blank digit
// its hidden state.
int writeLevel(int i, int position, const IgsLayer& layer) {
  std::string keyword, id;
  hse_seek_record(position, keyword, id);
  int number = std::atoi(id.c_str());
  if (number < 0) number = 0;
  dpe_layer_enter(number, layer.name.c_str(), layer.shown);
  // A colour of its own may write its colour definition first.
  int colour = layer.colour.number > 0 ? hse_colour_number(layer.colour) : 0;
  long start = sectionRecord.p;
  vds583(vds_level_name(layer.name.c_str(), number));
  EntryFields f;
  f.type = 406;
  f.form = 3;
  f.level = number;
  f.lineFont = layer.attributes.lineFont;
  f.colour = colour;
  f.status.set(layer.shown ? 0 : 1, 0, 2, 0);
  f.label = "LAYER";
  dpe_write_entry(i, start, f);
  return 0;
}

// A name property (406 form 15) of the text on the owner's layer, written as a new entry; its
// index, -1 without memory.
int writeNameProperty(const std::string& text, const IgsAttributes& owner) {
  IgsStatus status;
  status.set(0, 2, 0, 0);
  int k = ldv125();
  if (k < 0) return -1;
  entityTable[k].type = 406;
  entityTable[k].form = 15;
  IgsProperty* name = entityTable[k].parameters.create<IgsProperty>();
  if (!name) return -1;
  name->attributes.resetWithStatus(status);
  name->attributes.layerName.set(owner.layerName.get());
  name->valueCount = 1;
  name->data.set(text.c_str());
  dpe580(k, *name);
  storeLevelBits(k);
  ldv701(k, 'd');
  return k;
}

// The directory sequence of a named group's name property, written first; 0 for a group without
// a name, -1 without memory.
int groupNameProperty(const IgsGroup& group) {
  const std::string text = vds_name_text(group.name ? group.name : "");
  if (text.empty()) return 0;
  const int k = writeNameProperty(text, group.attributes);
  return k < 0 ? -1 : entityTable[k].directory.sequence;
}

}  // namespace

void dpe_subfigures_clear() { subfigureList.clear(); }

int dpe600(int i, int position, IgsGroup& group, int* counter) {
  trc_enter("dpe600");
  SonArray sons;
  if (!sons.make(sonCapacity(i, "dpe600", false))) return trc_exit(), -1;
  group.value = counter ? *counter : 0;
  int r = hse600(i, position, group);
  if (r != 0) {
    if (r != -99) mfa100("dpe600", 510, 0);
    return trc_exit(), r;
  }
  bool dxf = dpe_own_dxf();
  bool kit = dwg_road_writing();
  if (dxf) dxf_begin_block(group.name, group.attributes);
  DwgBlock block = kit ? dwg_road().beginBlock(group.name, group.attributes) : DwgBlock();
  dpe150(sons.walk(i, counter, 0, 2, 0, 0));
  if (kit) dwg_road().endBlock(block);
  if (sons.count == 0) {
    if (dxf) dxf_discard_block();
    mfa110("dpe600", 230, 1);
    return trc_exit(), -1;
  }
  if (dxf) {
    dxf_end_block(true, 0, 0, 1.0, 0.0);
  } else if (kit) {
    dwg_road().insertBlock(group, block.block);
  } else if (dpe_iges()) {
    // A named group carries its name as a name property, written first, through the group's
    // property pointer.
    const int name = groupNameProperty(group);
    if (name < 0) return trc_exit(), -1;
    long start = sectionRecord.p;
    vds600(group, sons.data, sons.count, name);
    EntryFields f = dpe_fields(402, 7, group.attributes);
    dpe_write_entry(i, start, f);
  }
  if (counter) ++*counter;
  trc_exit();
  return 0;
}

int dpe580(int i, IgsProperty& p) {
  trc_enter("dpe580");
  long start = sectionRecord.p;
  vds580(p);
  EntryFields f;
  f.type = 406;
  f.form = entityTable.valid(i) ? entityTable[i].form : 15;
  f.level = dpe_layer_level(p.attributes);
  f.plane = p.attributes.level;
  f.status.set(1, 1, 2, 2);
  f.label = "NAME";
  dpe_write_entry(i, start, f);
  trc_exit();
  return 0;
}

int dpe640(int i, int position, IgsGroup& group, int* counter) {
  trc_enter("dpe640");
  bool iges = dpe_iges();
  SonArray sons;
  if (!sons.make(sonCapacity(i, "dpe640", false) + (iges ? 2 : 0))) return trc_exit(), -1;
  group.value = counter ? *counter : 0;
  int r = hse600(i, position, group);
  if (r != 0) {
    if (r != -99) mfa100("dpe640", 510, 0);
    return trc_exit(), r;
  }
  // A group with a reference point leads its members with its name and that point (the import
  // takes both from there); any other group names itself by a name property through its
  // property pointer, as every reader of IGES knows a name, and holds its members alone.
  const bool referenced = group.origin.x != 0 || group.origin.y != 0 || group.origin.z != 0;
  if (iges && referenced) sons.count = 2;
  // On the kit road a group is a block and its reference; a plane's members stay in place.
  bool kit = dwg_road_writing() && entityTable[i].groupFlag == 0;
  DwgBlock block = kit ? dwg_road().beginBlock(group.name, group.attributes) : DwgBlock();
  // So on the IGES road: a plane (a hatch or a filled area and its boundary) is its sectioned
  // area, which holds the boundary, standing on its own; no group of a made-up name wraps it.
  // Its members are the area's own: physically dependent, the area itself stands on its own.
  const bool plane = iges && entityTable[i].groupFlag != 0;
  dpe150(sons.walk(i, counter, 0, plane ? 1 : 2, 0, 0));
  if (kit) dwg_road().endBlock(block);
  if (plane) {
    if (sons.count == 0) {
      mfa110("dpe640", 230, 1);
      return trc_exit(), -1;
    }
  } else if (iges && !referenced) {
    if (sons.count == 0) {
      mfa110("dpe640", 230, 1);
      return trc_exit(), -1;
    }
    const int name = groupNameProperty(group);
    if (name < 0) return trc_exit(), -1;
    long start = sectionRecord.p;
    vds600(group, sons.data, sons.count, name);
    EntryFields f = dpe_fields(402, entityTable[i].form, group.attributes);
    f.status.hierarchy = 1;
    dpe_write_entry(i, start, f);
  } else if (iges) {
    IgsStatus status;
    status.set(0, 2, 0, 0);
    // The group's name as a property, its reference point, then the group itself.
    int k = writeNameProperty(vds_name_text(group.name ? group.name : ""), group.attributes);
    if (k < 0) return trc_exit(), -1;
    sons.data[0].index = k;
    sons.data[0].value = entityTable[k].directory.sequence;
    int q = ldv125();
    if (q < 0) return trc_exit(), -1;
    entityTable[q].type = 116;
    IgsPoint* point = entityTable[q].parameters.create<IgsPoint>();
    if (!point) return trc_exit(), -1;
    point->attributes.resetWithStatus(status);
    point->attributes.layerName.set(group.attributes.layerName.get());
    point->point = group.origin;
    dpe200(q, *point);
    sons.data[1].index = q;
    sons.data[1].value = entityTable[q].directory.sequence;
    storeLevelBits(q);
    ldv701(q, 'd');
    long start = sectionRecord.p;
    vds600(group, sons.data, sons.count);
    EntryFields f = dpe_fields(402, entityTable[i].form, group.attributes);
    f.status.hierarchy = 1;
    dpe_write_entry(i, start, f);
  } else if (sons.count == 0) {
    mfa110("dpe640", 230, 1);
    return trc_exit(), -1;
  } else if (kit) {
    dwg_road().insertBlock(group, block.block);
  }
  if (counter) ++*counter;
  trc_exit();
  return 0;
}

int dpe690(int d, int ownSons, IgsGroup& definition, IgsSubEntity* members, int memberCount) {
  trc_enter("dpe690");
  SonArray sons;
  int counter = 0;
  definitionBlock = 0;
  if (dwg_road_writing()) {
    DwgBlock block = dwg_road().beginBlock(definition.name, definition.attributes);
    if (ownSons && sons.make(sonCapacity(d, "dpe690", true))) dpe150(sons.walk(d, &counter, 0, 1, 0, 0));
    dwg_road().endBlock(block);
    definitionBlock = block.block;
    return trc_exit(), 0;
  }
  if (ownSons) {
    if (!sons.make(sonCapacity(d, "dpe690", true))) return trc_exit(), -1;
    dpe150(sons.walk(d, &counter, 0, 1, 0, 0));
    members = sons.data;
    memberCount = sons.count;
  }
  if (dpe_iges()) {
    long start = sectionRecord.p;
    vds690(definition, members, memberCount);
    EntryFields f;
    f.type = 308;
    f.lineFont = 1;
    f.level = dpe_layer_level(definition.attributes);
    f.plane = definition.attributes.level;
    f.status.set(dpe_blank_digit(definition.attributes), 1, 2, 0);
    dpe_write_entry(d, start, f);
  }
  trc_exit();
  return 0;
}

int dpe680(int i, int position, IgsGroup& instance, int* counter) {
  trc_enter("dpe680");
  SonArray sons;
  if (!sons.make(sonCapacity(i, "dpe680", false) + 1)) return trc_exit(), -1;
  instance.value = counter ? *counter : 0;
  int r = hse680(i, position, instance);
  if (r != 0) {
    // A group of the drawing (no subfigure instance, -88) goes out by its members as it should:
    // only a record that cannot be read is worth the warning.
    if (r != -88) mfa110("dpe680", 511, 1);
    return trc_exit(), r;
  }
  int definitionPointer = -99;
  bool found = false;
  const bool kit = dwg_road_writing();
  std::uint64_t kitBlock = 0;
  for (const SubfigureEntry& s : subfigureList)
    if (instance.name && (s.name == instance.name || (kit && s.instanceName == instance.name))) {
      definitionPointer = s.pointer;
      kitBlock = s.kitBlock;
      found = true;
      break;
    }
  int matrixPointer = 0;
  TransformMatrix m;
  egr380(nullptr, instance.angle, instance.mirror, &m);
  if (!m.identity && dpe_iges()) {
    int k = ldv125();
    if (k < 0) return trc_exit(), -1;
    entityTable[k].type = 124;
    IgsTransformMatrix matrix;
    matrix.matrix = m;
    entityTable[k].directory.resetForOutputLabelled("TRFMATRX");
    dpe360(k, matrix);
    matrixPointer = entityTable[k].directory.sequence;
    storeLevelBits(k);
    ldv701(k, 'd');
  }
  if (found) {
    ldv251(i, 'd');
  } else {
    int mode = settings.subfigureHandling;
    int counterHere = 0;
    int first = entityTable[i].sons && entityTable[i].sons->index > 0 ? entityTable[i].sons->index : 0;
    bool ownDefinition = first && entityTable[first].type == 308;
    // On the kit road the members of a definition made here go into its block.
    DwgBlock block = kit && !ownDefinition ? dwg_road().beginBlock(instance.name, instance.attributes) : DwgBlock();
    if (mode == 1 || mode == 2) dpe150(sons.walk(i, &counterHere, 0, 1, 0, 0));
    else ldv200(i, 'i');
    if (kit && !ownDefinition) {
      dwg_road().endBlock(block);
      kitBlock = block.block;
    }
    if (mode == 1 && sons.count == 0) {
      mfa110("dpe680", 230, 1);
      return trc_exit(), -1;
    }
    int d = 0;
    IgsGroup definition;
    if (ownDefinition) {
      d = first;
      hse680(d, entityTable[d].elementId(), definition);
      entityTable[d].type = 308;
      dpe690(d, 1, definition, nullptr, 0);
      if (kit) kitBlock = definitionBlock;
    } else {
      d = ldv125();
      if (d < 0) return trc_exit(), -1;
      entityTable[d].type = 308;
      entityTable[d].dependence = entityTable[i].dependence;
      definition.setNames(instance.name, instance.shortName != instance.name ? instance.shortName : nullptr);
      definition.attributes.copyFrom(&instance.attributes);
      if (!kit) dpe690(d, 0, definition, sons.data, sons.count);
    }
    definitionPointer = static_cast<int>(sectionRecord.d - 2);
    storeLevelBits(d);
    ldv701(d, 'd');
    if (counter) ++*counter;
    SubfigureEntry e;
    e.name = definition.name ? definition.name : (instance.name ? instance.name : "");
    e.instanceName = instance.name ? instance.name : "";
    e.pointer = definitionPointer;
    e.kitBlock = kitBlock;
    subfigureList.push_back(std::move(e));
  }
  if (kit) {
    dwg_road().insertBlock(instance, kitBlock);
  } else if (dpe_iges()) {
    long start = sectionRecord.p;
    vds680(instance, definitionPointer);
    EntryFields f = dpe_fields(408, 0, instance.attributes);
    f.status.entityUse = 0;
    f.matrix = matrixPointer;
    dpe_write_entry(i, start, f);
  }
  trc_exit();
  return found ? -10 : 0;
}

int dpe888(int i, int position, IgsLayer& layer) {
  trc_enter("dpe888");
  int r = hse888(i, position, layer);
  if (r != 0) mfa100("dpe888", 510, 0);
  else if (dwg_road_writing()) dwg_road().layerRecord(layer);
  else if (dpe_own_dxf()) dxf_define_layer(layer.name.c_str(), layer.attributes.lineFont, layer.colour.number, layer.shown);
  else if (dpe_iges()) r = writeLevel(i, position, layer);
  trc_exit();
  return r;
}

int dpe900(int, int) {
  trc_enter("dpe900");
  if (!dpe_iges()) return trc_exit(), -1;
  IgsSubEntity* members = nullptr;
  int count = 0;
  // The list groups the entities by plane: the levels (their layers) give way to the planes
  // for it and come back afterwards.
  std::vector<int> levels(static_cast<size_t>(entityTable.lastIndex + 1), 0);
  for (int k = 1; k <= entityTable.lastIndex && entityTable.valid(k); ++k) {
    levels[static_cast<size_t>(k)] = entityTable[k].directory.level;
    entityTable[k].directory.level = dpe_written_plane(k);
  }
  int listed = hse900(0, 0, &members, &count);
  for (int k = 1; k <= entityTable.lastIndex && entityTable.valid(k); ++k)
    entityTable[k].directory.level = levels[static_cast<size_t>(k)];
  if (listed != 0) return trc_exit(), -1;
  int k = ldv125();
  if (k < 0) {
    delete[] members;
    return trc_exit(), -1;
  }
  entityTable[k].type = 406;
  entityTable[k].form = 6731;
  entityTable[k].directory.resetForOutputLabelled("SI-LIST");
  long start = sectionRecord.p;
  vds610(406, members, count);
  EntryFields f;
  f.type = 406;
  f.form = 6731;
  f.lineFont = 1;
  f.lineWeight = 871;
  f.colour = 871;
  dpe_write_entry(k, start, f);
  storeLevelBits(k);
  ldv701(k, 'd');
  delete[] members;
  trc_exit();
  return 0;
}

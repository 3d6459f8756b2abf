// felsway/src/convert/cee_subfigure.cpp - cee640, cee641, cee680, cee681, cee870: subfigure definitions and instances.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "convert/cee_impl.h"
#include "driver/config.h"
#include "entity/egr_geometry.h"
#include "dxf_in/dxf_reader.h"
#include "iges_in/pov_parsers.h"
#include "messages/mfa_messages.h"
#include "messages/trc_trace.h"
#include "script/ses_writer.h"

extern int subfigureNameCapacity;

namespace {

void fehler(const char* text, int entry) {
  if (settings.testLevel >= 2) {
    printf(text, entry);
    printf("\n");
  }
}

// A fresh group record of the entry with its attributes; null (error 370) without memory.
IgsGroup* freshGroup(int entry, const char* name) {
  IgsEntity& e = entityTable[entry];
  auto* r = e.parameters.create<IgsGroup>();
  if (!r) {
    mfa100(name, 370, 2);
    return nullptr;
  }
  cee800(r->attributes, e.directory);
  return r;
}

// The instance record of a 408 (reference point and scale); -1 when it cannot be read.
IgsGroup* instanceRecord(int entry, const char* name) {
  IgsEntity& e = entityTable[entry];
  if (auto* r = e.parameters.as<IgsGroup>()) return r;
  auto* r = freshGroup(entry, name);
  if (!r) return nullptr;
  r->scale = 1.0;
  ParamCursor c(entry);
  std::string prefix = std::string("FEHLER (") + name + ") : ";
  if (!c.ok()) {
    mfa100(name, 760, 1);
    fehler((prefix + "PD-Datensatz des 408'ers mit Index %d konnte nicht geholt werden !").c_str(), entry);
    e.parameters.reset();
    return nullptr;
  }
  int d = 0;
  if (c.pointer(d) < 0) {
    fehler((prefix + "1. Parameter (Pointer) des 408'ers mit Index %d konnte nicht ermittelt werden !").c_str(), entry);
    e.parameters.reset();
    return nullptr;
  }
  const char* axes[3] = {"X", "Y", "Z"};
  double* v[3] = {&r->origin.x, &r->origin.y, &r->origin.z};
  for (int k = 0; k < 3; ++k)
    if (c.real(*v[k]) < 0) {
      fehler((prefix + "Referenzpunkt (" + axes[k] + "-wert) des 408'ers mit Index %d konnte nicht ermittelt werden !")
                 .c_str(),
             entry);
      e.parameters.reset();
      return nullptr;
    }
  double scale = 1.0;
  if (c.real(scale) < 0 || scale < ALLG_SYST_EPSL) scale = 1.0;
  r->scale = scale;
  if (cee810(entry) != 0) {
    fehler((prefix + "beim Ermitteln der Transformationsmatrix des 408'ers mit Index %d !").c_str(), entry);
    return nullptr;
  }
  return r;
}

// The definition's own record: depth and name.
IgsGroup* definitionRecord(int entry, bool replaceBlanks, const char* name) {
  IgsEntity& e = entityTable[entry];
  if (auto* r = e.parameters.as<IgsGroup>()) return r;
  auto* r = freshGroup(entry, name);
  if (!r) return nullptr;
  ParamCursor c(entry);
  if (!c.ok()) {
    mfa100(name, 760, 1);
    e.parameters.reset();
    return nullptr;
  }
  char* text = nullptr;
  if (c.integer(r->value) < 0 || c.string(text) < 0) {
    std::free(text);
    e.parameters.reset();
    return nullptr;
  }
  std::string n = text ? text : "";
  std::free(text);
  while (!n.empty() && n.back() == ' ') n.pop_back();
  if (replaceBlanks) {
    bool replaced = false;
    for (char& ch : n)
      if (ch == ' ') ch = '_', replaced = true;
    if (replaced) {
      mfa130(entry, 0);
      mfa110(name, 898, 2);
    }
  }
  r->setNames(n.c_str(), nullptr);
  cee810(entry);
  return r;
}

// A name the systems keep for their devices (with or without an extension, in any case).
bool deviceName(const std::string& name) {
  std::string stem = name.substr(0, name.find('.'));
  for (char& c : stem) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* d : {"con", "prn", "aux", "nul"})
    if (stem == d) return true;
  return stem.size() == 4 && (stem.compare(0, 3, "com") == 0 || stem.compare(0, 3, "lpt") == 0) && stem[3] >= '1' &&
         stem[3] <= '9';
}

}  // namespace

int cee870(int entry, IgsGroup* record) {
  const char* iges = record->shortName ? record->shortName : record->name ? record->name : "";
  for (int i = 0; i < subfigureNameCount; ++i) {
    SubfigureName& s = subfigureNames[i];
    if (!s.igesName || std::strcmp(s.igesName, iges) != 0) continue;
    ++s.useCount;
    if (s.entityIndex != entry) {
      messageArgs.setText(iges);
      mfa130(entry, 0);
      mfa110("cee870", settings.subfigureHandling == 2 ? 891 : 897, 1);
      messageArgs.clear();
    }
    int result = entityTable.valid(s.entityIndex) && entityTable[s.entityIndex].state == 'e' ? -1 : -10;
    if (settings.testLevel >= 2) printf("-> cee870 : last Definition of Subfigure '%s' used\n", record->name);
    record->setNames(s.extractedName, iges);
    return result;
  }
  std::string written = record->name ? record->name : "";
  bool replaced = false;
  for (char& ch : written)
    if (ch == '/' || ch == '\\' || ch == ' ' || ch == '[' || ch == ']') ch = '_', replaced = true;
  // The name becomes a file name: an empty one, a hidden one ("." first, also "." and ".."),
  // and a device name are no subfigure's and are replaced.
  if (written.empty()) {
    written = "_" + std::to_string(entry);
    replaced = true;
  } else if (written[0] == '.') {
    written[0] = '_';
    replaced = true;
  } else if (deviceName(written)) {
    written = "_" + written;
    replaced = true;
  }
  if (replaced) {
    for (int i = 0; i < subfigureNameCount; ++i)
      if (subfigureNames[i].extractedName && written == subfigureNames[i].extractedName) {
        std::string digits = std::to_string(entry);
        size_t keep = 8 > digits.size() ? 8 - digits.size() : 0;
        written = written.substr(0, keep) + digits;
        break;
      }
    if (settings.testLevel >= 2)
      printf("-> cee870 : New Subfigurename '%s' extracted from '%s'\n", written.c_str(), iges);
    messageArgs.setText(iges);
    mfa110("cee870", 893, 2);
    messageArgs.setText(written.c_str());
    mfa110("cee870", 894, 2);
    messageArgs.clear();
  }
  std::string igesName = iges;
  if (subfigureNameCount >= subfigureNameCapacity) {
    int fresh = subfigureNameCapacity ? subfigureNameCapacity * 2 : 10;
    SubfigureName* grown = SubfigureName::growArray(subfigureNames, subfigureNameCapacity, fresh);
    if (!grown) {
      mfa100("cee870", 370, 2);
      return -1;
    }
    subfigureNames = grown;
    subfigureNameCapacity = fresh;
  }
  SubfigureName& s = subfigureNames[subfigureNameCount++];
  s.release();
  s.entityIndex = entry;
  s.useCount = 1;
  s.igesName = strdup(igesName.c_str());
  s.extractedName = strdup(written.c_str());
  record->setNames(written.c_str(), igesName.c_str());
  std::string dir = translatorSession.subfigureDirectory;
  std::string file = dir.empty() ? written + ".udo" : dir + "/" + written + ".udo";
  if (settings.subfigureHandling == 0 && access(file.c_str(), R_OK) == 0) {
    messageArgs.setText(igesName.c_str());
    mfa130(entry, 0);
    mfa110("cee870", 892, 2);
    messageArgs.clear();
    cee180(entry);
    ldv251(entry, 'o');
    return -10;
  }
  return 0;
}

int cee680(int entry, IgsGroup* record) {
  trc_enter("cee680");
  IgsGroup* r = definitionRecord(entry, true, "cee680");
  if (!r) return trc_exit(), -1;
  record->setNames(r->name, r->name);
  int result = cee870(entry, record);
  if (result != 0) {
    ldv251(entry, 'o');
    return trc_exit(), result;
  }
  cee180(entry);
  const char* name = record->name ? record->name : "";
  if (settings.testLevel >= 2) printf("-> cee680 : Begin of Subfigure '%s' (%d)\n", name, entry);
  if (ses600(entry, name) != 0) return trc_exit(), -1;
  IdList ids(entityTable[entry].sonCount > 0 ? entityTable[entry].sonCount : 4);
  TransformMatrix conversion = entityTable[entry].matrix ? entityTable[entry].matrix->matrix : cee_identity();
  int written = -1;
  cee_convert_sons(entry, nullptr, &conversion, nullptr, 0, ids, &written);
  if (ids.count == 0) {
    mfa130(entry, 0);
    mfa100("cee680", 231, 1);
    ses620(name);
    return trc_exit(), -1;
  }
  if (settings.testLevel >= 2) printf("-> cee680 : End   of Subfigure '%s' (%d)\n", name, entry);
  ses620(name);
  for (EntityLink* l = entityTable[entry].sons; l; l = l->next)
    if (entityTable.valid(l->index)) {
      entityTable[l->index].outputCount = 0;
      entityTable[l->index].outputIds.reset();
    }
  trc_exit();
  return 0;
}

int cee640(int entry, IgsGroup* record, std::unique_ptr<IgsTransformMatrix>* out) {
  trc_enter("cee640");
  IgsGroup* r = instanceRecord(entry, "cee640");
  if (!r) return trc_exit(), -1;
  if (entityTable[entry].matrix) {
    out->reset(new (std::nothrow) IgsTransformMatrix());
    if (*out) (*out)->copyFrom(*entityTable[entry].matrix);
  }
  record->copyFrom(*r);
  int id = 0, code = 0, son = 0;
  if (ldv011(entry, &id, &code, &son) != 0 || !entityTable.valid(son)) {
    out->reset();
    ldv701(entry, 'e');
    fehler("FEHLER (cee640) : 408 mit Index %d hat keinen Sohn !", entry);
    return trc_exit(), -1;
  }
  if (entityTable[son].type != 308) {
    int ints[2] = {entityTable[son].type, 408};
    cee_located("cee640", 225, 2, 1, entry);
    (void)ints;
    return trc_exit(), -1;
  }
  IgsGroup definition;
  int result = cee680(son, &definition);
  record->setNames(definition.name, definition.shortName);
  if (result == 0) ldv251(son, 'd');
  else if (result == -10) ldv251(son, 'o'), result = 0;
  else ldv251(son, 'e');
  trc_exit();
  return result;
}

int cee641(int entry, IgsGroup* record, const TransformMatrix* outer, const TransformMatrix* group,
           std::unique_ptr<IgsTransformMatrix>* out, IdList& ids) {
  trc_enter("cee641");
  // Instances nested deeper than this, or more of them than this in one run, are not dissolved:
  // a few kilobytes of nested blocks inserting each other twice would otherwise expand without
  // bound in time, script size and stack.
  constexpr int kMaxNesting = 64;
  if (conversionState.instanceNesting >= kMaxNesting ||
      conversionState.dissolvedInstances >= conversionState.dissolvedLimit) {
    mfa130(entry, 0);
    mfa100("cee641", 790, 1);
    ++conversionState.undissolved;
    return trc_exit(), -1;
  }
  ++conversionState.dissolvedInstances;
  entityTable[entry].writtenType = 402;
  IgsGroup* r = instanceRecord(entry, "cee641");
  if (!r) return trc_exit(), -1;
  TransformMatrix own = cee_identity();
  if (entityTable[entry].matrix) own = entityTable[entry].matrix->matrix;
  record->copyFrom(*r);
  TransformMatrix instance;
  egr381(&r->origin, r->angle, r->scale, r->mirror, &instance);
  double savedScale = conversionState.instanceScale;
  conversionState.instanceScale = conversionState.instanceNesting == 0 ? r->scale : savedScale * r->scale;
  ++conversionState.instanceNesting;
  TransformMatrix placed;
  placed.composeCopy(&instance, &own);
  int id = 0, code = 0, son = 0;
  int result = -1;
  if (ldv011(entry, &id, &code, &son) != 0 || !entityTable.valid(son)) {
    ldv701(entry, 'e');
    fehler("FEHLER (cee641) : 408 mit Index %d hat keinen Sohn !", entry);
  } else if (entityTable[son].type != 308) {
    cee_located("cee641", 225, 2, 1, entry);
  } else {
    IgsEntity& d = entityTable[son];
    d.writtenType = 402;
    IgsGroup* def = definitionRecord(son, false, "cee681");
    if (def) {
      record->setNames(def->name, nullptr);
      TransformMatrix conversion = d.matrix ? d.matrix->matrix : cee_identity();
      Vector3d b = def->placement.basePoint;
      if (b.length() > ALLG_SYST_EPSL) {
        conversion.identity = 0;
        if (!d.matrix) conversion.R11 = conversion.R22 = conversion.R33 = 1, conversion.T1 = conversion.T2 = conversion.T3 = 0;
        conversion.T1 -= b.x, conversion.T2 -= b.y, conversion.T3 -= b.z;
      }
      TransformMatrix combined;
      combined.composeCopy(&placed, &conversion);
      if (group) combined.composeCopy(group, &combined);
      ldv251(son, 'w');
      ses497(son, record->name);
      int written = -1;
      // A DXF block's entities on layer "0" and in colour BYBLOCK (or BYLAYER on "0") take the
      // insert's layer and colour for this insert; their own attributes come back after it.
      std::vector<std::pair<IgsAttributes*, IgsAttributes>> inherited;
      if (modeFlags.has(ModeFlags::DXF) && !settings.kitRoad)
        for (EntityLink* l = d.sons; l; l = l->next) {
          const unsigned takes = dxf_block_inheritance(l->index);
          IgsAttributes* a = takes && entityTable.valid(l->index) ? record_attributes(entityTable[l->index].parameters) : nullptr;
          if (!a) continue;
          try {
            inherited.emplace_back(a, *a);
          } catch (...) {
            break;
          }
          const IgsAttributes& from = r->attributes;
          if (takes & kDxfTakesLayer) {
            a->level = from.level;
            a->layerName.set(from.layerName.get());
          }
          if (takes & kDxfTakesColour) a->colour = from.colour;
          else if (takes & kDxfTakesLayerColour)
            a->colour = dxf_layer_colour(from.level);
        }
      cee_convert_sons(son, outer, &combined, nullptr, 0, ids, &written);
      for (auto& [a, own] : inherited) *a = own;
      if (ids.count == 0) {
        fehler("FEHLER (cee681) : Keine Sohnelemente beim 308'er mit Index %d erzeugt !", son);
        mfa130(son, 0);
        mfa100("cee681", 230, 1);
      } else {
        result = 0;
      }
      ses498(son, record->name);
    }
    ldv251(son, result == 0 ? 'c' : 'e');
  }
  if (conversionState.instanceNesting > 0) --conversionState.instanceNesting;
  conversionState.instanceScale = savedScale;
  out->reset();
  trc_exit();
  return result == 0 ? -88 : -1;
}

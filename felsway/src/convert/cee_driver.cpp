// felsway/src/convert/cee_driver.cpp - cee100, cee180, cee150: the conversion driver, the definition pass and the dispatcher.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <cstring>
#include <new>

#include "convert/cee_convert.h"
#include "convert/cee_impl.h"
#include "driver/config.h"
#include "driver/stt_driver.h"
#include "driver/stt_sections.h"
#include "entity/igs_drawing_list.h"
#include "entity/ldv_services.h"
#include "messages/mfa_messages.h"
#include "messages/sta_statistics.h"
#include "messages/trc_trace.h"
#include "script/ses_writer.h"

SubfigureName* subfigureNames = nullptr;
int subfigureNameCount = 0;
int subfigureNameCapacity = 0;
CurrentView currentView;
ConversionState conversionState;

void CollectedList::clear() {
  for (int i = 0; i < count; ++i) entries[i].release();
  count = 0;
}

void CollectedList::release() {
  if (block.data()) {
    for (int i = capacity; i-- > 0;) entries[i].~IgsSubEntity();  // as delete[] does
    block.reset();
  } else {
    delete[] entries;
  }
  entries = nullptr;
  count = capacity = 0;
}

bool CollectedList::grow(int fresh) {
  IgsSubEntity* grown = nullptr;
  if (!block.data()) {
    grown = IgsSubEntity::growArray(entries, capacity, fresh);
    if (!grown) return false;
  } else {
    grown = new (std::nothrow) IgsSubEntity[fresh > 0 ? fresh : 1];
    if (!grown) return false;
    for (int i = 0; i < capacity && i < fresh; ++i) grown[i] = std::move(entries[i]);
    for (int i = capacity; i-- > 0;) entries[i].~IgsSubEntity();
    block.reset();
  }
  entries = grown;
  capacity = fresh;
  return true;
}

namespace {

// The root walk's list memory, made ready (zero) ahead of cee100.
FilledBlock rootListMemory;

}  // namespace

void cee_prepare_root_list(int entries) {
  if (entries <= 0) return;
  const unsigned char zeros[16] = {};
  rootListMemory.start(static_cast<std::size_t>(entries) * sizeof(IgsSubEntity), zeros);
}

void cee_clear_subfigure_names() {
  delete[] subfigureNames;
  subfigureNames = nullptr;
  subfigureNameCount = subfigureNameCapacity = 0;
}

void cee_reset() {
  currentView = CurrentView();
  long limit = conversionState.dissolvedLimit;  // a setting of the process, not of the run
  conversionState = ConversionState();
  conversionState.dissolvedLimit = limit;
  cee_clear_subfigure_names();
}

bool plusLevel() { return modeFlags.has(ModeFlags::PLUS); }
bool b1Level() { return modeFlags.has(ModeFlags::B1); }

void cee_warning190(int entry) {
  mfa130(entry, 0);
  mfa110("cee150", 190, conversionState.warning190 == 0 ? 2 : 1);
  ++conversionState.warning190;
}

void cee_located(const char* module, int number, int severity, int kind, int entry) {
  if (!entityTable.valid(entry)) return;
  IgsEntity& e = entityTable[entry];
  MessageLocation where;
  where.entityType = e.type;
  where.parameterPointer = e.directory.parameterPointer;
  where.value = 0;
  where.sectionCode = 3;
  mfa126(module, number, severity, kind, 0, nullptr, 0, nullptr, nullptr, &where);
}

// ---- The definition pass ---------------------------------------------------------------

int cee180(int entry) {
  trc_enter("cee180");
  int found = 0;
  for (int guard = 0; guard <= entityTable.entityCount; ++guard) {
    int id = 0, code = 0;
    int start = entry;
    if (ldv012(start, &id, &code, &found) != 0 || !entityTable.valid(found)) break;
    if (entityTable[found].state != 'w' && entityTable[found].state != 'r') continue;
    int result;
    if (!plusLevel()) {
      cee_warning190(found);
      result = -1;
    } else {
      IgsGroup record;
      result = cee680(found, &record);
    }
    if (result == 0) ldv701(found, 'd');
    else if (result == -99) ldv701(found, 'i');
    else if (result == -1) ldv701(found, 'e');
    else if (result == -10 && entityTable[found].state == 'w') ldv701(found, 'o');
  }
  trc_exit();
  return 0;
}

// ---- The conversion driver ---------------------------------------------------------------

namespace {

void protocol(int level, const char* text) {
  if (settings.testLevel >= level) fputs(text, stdout);
}

}  // namespace

int cee100() {
  trc_enter("cee100");
  currentView = CurrentView();
  conversionState.warning190 = 0;
  entityTable.countDone = 1;
  cee_clear_subfigure_names();
  conversionState.libraryModels = ses_library_mode() ? 1 : 0;
  cee_mark_surface_curves();
  CollectedList list;
  constexpr int kFirstCapacity = 50;
  if (rootListMemory.size() >= kFirstCapacity * sizeof(IgsSubEntity)) {
    // Room for every entity at once, in memory faulted in ahead.
    const int n = static_cast<int>(std::min<std::size_t>(rootListMemory.size() / sizeof(IgsSubEntity), INT_MAX));
    list.block = rootListMemory.take();
    list.entries = static_cast<IgsSubEntity*>(list.block.data());
    for (int i = 0; i < n; ++i) new (&list.entries[i]) IgsSubEntity;
    list.capacity = n;
  } else {
    rootListMemory.reset();
    list.entries = new (std::nothrow) IgsSubEntity[kFirstCapacity];
    if (!list.entries) {
      mfa100("cee100", 370, 2);
      return trc_exit(), -1;
    }
    list.capacity = kFirstCapacity;
  }
  int result = 0;
  bool views = settings.viewHandling > 0 && drawingList.count > 0 &&
               !(settings.kitRoad && drawingList[0].viewCount == 0);
  char line[256];
  if (views) {
    IdList ids(20);
    int viewTotal = 0;
    for (int d = 0; d < drawingList.count; ++d) {
      viewTotal += drawingList[d].viewCount;
      if (settings.subfigureHandling != 2) cee180(drawingList[d].drawingIndex);
    }
    if (viewTotal) entityTable.progressTotal *= viewTotal;
    int begun = 0;
    for (int d = 0; d < drawingList.count; ++d) {
      DrawingEntry& de = drawingList[d];
      snprintf(line, sizeof line, "-> cee100 : Begin of %d. Drawing (Number of Drawings : %d)\n", d + 1,
               drawingList.count);
      protocol(1, line);
      if (de.viewCount == 0) {
        mfa130(de.drawingIndex, 0);
        mfa100("cee100", 435, 2);
      }
      for (int j = 0; j < de.viewCount; ++j) {
        int v = de.views[j].viewIndex;
        if (!entityTable.valid(v)) continue;
        StatisticsRecord stats;
        sta100(stats);
        if (settings.subfigureHandling == 2) cee_clear_subfigure_names();
        entityTable.countDone = 0;
        ldv251(de.drawingIndex, 'i');
        entityTable.countDone = 1;
        auto* view = entityTable[v].parameters.as<IgsView>();
        currentView.entity = v;
        currentView.position = j;
        currentView.number = view ? view->viewNumber : 0;
        list.clear();
        ids.count = 0;
        IgsView prepared;
        cee270(v, &prepared);
        std::unique_ptr<TransformMatrix> matrix;
        bool scaled = false;
        if (settings.worldHandling == 1 && view && std::fabs(view->scale - 1.0) > ALLG_SYST_EPSL) {
          auto* drawing = entityTable[de.drawingIndex].parameters.as<IgsDrawing>();
          Vector3d origin = drawing && drawing->viewOrigins && j < drawing->viewCount ? drawing->viewOrigins[j] : Vector3d();
          ses101(view->scale, &origin);
          scaled = true;
          double s = view->scale;
          view->scale = 1.0;
          cee831(v, -1, &matrix);
          view->scale = s;
        } else {
          cee831(v, de.drawingIndex, &matrix);
        }
        delete currentView.matrix;
        currentView.matrix = matrix.release();
        if (settings.viewNumber != 0 && settings.viewNumber != currentView.number) {
          ldv701(v, 'i');
          if (scaled) ses102();
          delete currentView.matrix;
          currentView.matrix = nullptr;
          continue;
        }
        ++begun;
        if (prepared.name.isSet())
          snprintf(line, sizeof line, "-> cee100 : Begin of %d. View (Nr.: %d), Name : %s\n", begun,
                   currentView.number, prepared.name.c_str());
        else
          snprintf(line, sizeof line, "-> cee100 : Begin of %d. View (Nr.: %d)\n", begun, currentView.number);
        protocol(1, line);
        result = cee150(0, currentView.matrix, nullptr, nullptr, 0, list);
        if (list.count > 0) result = cee160(0, currentView.matrix, nullptr, list, ids);
        ses270(v, prepared, currentView.matrix, ids);
        ldv251(v, 'd');
        if (scaled) ses102();
        sta151(stats, translatorSession.entityTableName.c_str());
        if (settings.consoleStatistics) sta515(nullptr, prepared.name.c_str(), stats);
        if (translatorSession.protocolFile) sta515(translatorSession.protocolFile, prepared.name.c_str(), stats);
        sta154(stats);
        if (j + 1 < de.viewCount) {
          entityModelServices.converterGroupMode = settings.subfigureHandling;
          ldv201('w');
          ldv061();
          entityTable.scanCursors[2] = entityTable.entityCount + 1;
        }
        snprintf(line, sizeof line, "-> cee100 : End   of %d. View (Nr.: %d)\n", begun, currentView.number);
        protocol(1, line);
        delete currentView.matrix;
        currentView.matrix = nullptr;
      }
      ldv251(de.drawingIndex, 'w');
      currentView.entity = 0;
      currentView.number = -99;
      list.clear();
      cee150(de.drawingIndex, nullptr, nullptr, nullptr, 0, list);
      if (list.count > 0) cee160(de.drawingIndex, nullptr, nullptr, list, ids);
      ldv701(de.drawingIndex, 'd');
      snprintf(line, sizeof line, "-> cee100 : End   of %d. Drawing (Number of Drawings : %d)\n", d + 1,
               drawingList.count);
      protocol(1, line);
    }
  } else {
    if (entityTable.drawingsPresent && settings.viewHandling <= 0) {
      mfa110("cee100", 445, 2);
      protocol(1, "-> cee100 : Viewbehandlung ausgeschaltet\n,            es werden alle Drawings/Views ignoriert !\n");
    } else if (entityTable.drawingsPresent && drawingList.count == 0) {
      mfa110("cee100", 436, 2);
      protocol(1, "-> cee100 : Kein Drawing in der IGES-Datei\n,            es werden alle Views ignoriert !\n");
    }
    IdList none;
    result = cee150(0, nullptr, nullptr, nullptr, 0, list);
    if (list.count > 0) result = cee160(0, nullptr, nullptr, list, none);
  }
  list.clear();
  list.release();
  ses820();
  // Texts that lost characters to the drawing's Latin-1: said with their number, and the
  // import is no whole one.
  if (conversionState.textsLosingCharacters > 0) {
    messageArgs.integer = static_cast<int>(conversionState.textsLosingCharacters);
    const std::string line = mfa800(985);
    mfa110("cee100", 985, 2);
    std::fprintf(stderr, "%s\n", line.c_str());  // the one line of the run on standard error
    importCounters.notConverted += static_cast<int>(conversionState.textsLosingCharacters);
  }
  trc_exit();
  return result;
}

int cee_script_convert() {
  if (ses721() != 0) return -7;
  return cee100() == 0 ? 0 : -5;
}

// ---- The dispatcher ----------------------------------------------------------------------

int cee150(int father, const TransformMatrix* outer, const TransformMatrix* group, const int* allowed,
           int allowedCount, CollectedList& list) {
  trc_enter("cee150");
  int guard = 0;
  for (;;) {
    if (++guard > 4 * entityTable.entityCount + 16) break;  // every walk ends; this only bounds damage
    int entry = 0;
    if (father == 0) {
      int id = 0, code = 0;
      if (ldv005(&entry, &id, &code) != 0 || !entityTable.valid(entry)) break;
      if (conversionState.libraryModels && entityTable.scanCursors[2] > entityTable.entityCount) {
        conversionState.libraryModels = 0;
        subfigureDefinitionCount = 0;
        if (settings.subfigureHandling != 2 && plusLevel()) ses_main_model_start();
      }
    } else {
      int id = 0, code = 0, son = 0;
      int r = ldv011(father, &id, &code, &son);
      if (r == -3) {
        ldv701(father, 'e');
        break;
      }
      if (r != 0) break;
      entry = son;
      if (!entityTable.valid(entry)) continue;
    }
    IgsEntity& e = entityTable[entry];
    if (e.state == 'r') {
      if (settings.testLevel >= 5 && father)
        printf("cee150 : Element %d/%d (Index : %d) als Sohn mehrfach in Element %d/%d (Index : %d) vorhanden !\n",
               e.type, e.form, entry, entityTable[father].type, entityTable[father].form, father);
      continue;
    }
    if (father && e.onPath) continue;  // a cyclic son structure: the entity is being converted above
    // Entity use 05, a curve in the parameter plane of a surface (of a 3D model's curve on a
    // surface): its coordinates are no model coordinates and no geometry of the drawing.
    // A curve on a surface (142) is itself no parameter-plane curve, whatever its use flag says;
    // the dispatcher decides by its model-space curve.
    const char* status = e.directory.status;
    if (e.type != 142 && (status[4] == '0' || status[4] == ' ') && status[5] == '5') {
      ldv701(entry, 'i');
      continue;
    }
    // The parameter-plane curves of curves on surfaces are no geometry of the drawing; the
    // surfaces themselves are left behind (named at the end), what lies below them with them.
    if (SurfaceRole role = cee_surface_role(entry); role != SurfaceRole::none) {
      ldv701(entry, role == SurfaceRole::surface ? 'e' : 'i');
      continue;
    }
    if (cee190(entry, currentView.number) != 0) {
      ldv701(entry, 'i');
      if (father && entityTable[father].type == 402 && entityTable[father].form == 13) break;
      continue;
    }
    if (allowedCount > 0) {
      bool ok = false;
      for (int k = 0; k < allowedCount; ++k) ok = ok || allowed[k] == e.type;
      if (!ok) {
        int ints[2] = {e.type, entityTable[father].type};
        MessageLocation where;
        where.entityType = entityTable[father].type;
        where.parameterPointer = entityTable[father].directory.parameterPointer;
        where.value = 0;
        where.sectionCode = -1;
        mfa126("cee150", 225, 1, 2, 2, ints, 0, nullptr, nullptr, &where);
        continue;
      }
    }
    if (father) ses900(father, entry);
    if (list.count + 1 > list.capacity) {
      int fresh = list.capacity ? list.capacity * 2 : 25;
      if (!list.grow(fresh)) {
        mfa100("cee150", 370, 2);
        list.count = 0;
        trc_exit();
        return -1;
      }
    }
    IgsSubEntity& slot = list.entries[list.count];
    slot.release();
    slot.index = entry;
    slot.type = e.type;
    slot.form = e.form;
    e.onPath = true;
    int result = cee_dispatch(entry, outer, group, slot, father == 0);
    entityTable[entry].onPath = false;
    bool kept = result == 0 || result == -88;
    if (result == -2) {  // a plane record could not be made: the walk stops
      trc_exit();
      return -1;
    }
    if (kept && slot.parameters) {
      ++list.count;
    } else {
      slot.release();
    }
    IgsEntity& after = entityTable[entry];
    if (after.state != 'd' && after.state != 'c') {
      if (kept) {
        if (!(settings.kitRoad && after.state == 'i')) ldv701(entry, 'r');
      } else if (result == -99) {
        ldv701(entry, 'i');
      } else if (result == -10) {
        ldv701(entry, 'w');
        after.sonCursor = after.sons;
      } else if (result == -1) {
        ldv701(entry, 'e');
      }
    }
  }
  trc_exit();
  return 0;
}

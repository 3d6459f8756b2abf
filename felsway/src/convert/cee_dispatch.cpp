// felsway/src/convert/cee_dispatch.cpp - the dispatcher's type table and the compound converters (groups, contours,
// areas, labels, symbols, unknown entities, subfigures).
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "convert/cee_impl.h"
#include "driver/config.h"
#include "entity/egr_geometry.h"
#include "iges_in/pov_parsers.h"
#include "messages/mfa_messages.h"
#include "messages/sta_statistics.h"
#include "messages/trc_trace.h"
#include "script/ses_writer.h"

extern int subfigureNameCapacity;

TransformMatrix cee_identity() {
  TransformMatrix m;
  m.copyFrom(nullptr);
  return m;
}

TransformMatrix cee_conversion_matrix(int entry, const IgsAttributes& a, const TransformMatrix* parent) {
  TransformMatrix m = cee_identity();
  if (entityTable.valid(entry) && entityTable[entry].matrix) m = entityTable[entry].matrix->matrix;
  int sub = a.status.subordinate;
  if ((sub == 1 || sub == 3) && parent) m.composeCopy(parent, &m);
  return m;
}

int cee_convert_sons(int entry, const TransformMatrix* outer, const TransformMatrix* group, const int* allowed,
                     int allowedCount, IdList& ids, int* result) {
  CollectedList sons;
  int capacity = entityTable[entry].sonCount > 0 ? entityTable[entry].sonCount : 10;
  sons.entries = new (std::nothrow) IgsSubEntity[capacity];
  if (!sons.entries) {
    mfa100("cee150", 370, 2);
    *result = -1;
    return 0;
  }
  sons.capacity = capacity;
  int before = ids.count;
  int r = cee150(entry, outer, group, allowed, allowedCount, sons);
  if (r == 0 && sons.count > 0) r = cee160(entry, outer, group, sons, ids);
  else if (sons.count == 0) r = -1;
  *result = r;
  int collected = sons.count;
  sons.clear();
  sons.release();
  (void)before;
  return collected;
}

namespace {

template <class R>
R* ensureRecord(int entry) {
  IgsEntity& e = entityTable[entry];
  R* r = e.parameters.as<R>();
  if (!r) {
    r = e.parameters.create<R>();
    if (!r) {
      mfa100("cee150", 370, 2);
      return nullptr;
    }
    cee800(r->attributes, e.directory);
    cee810(entry);
  }
  return r;
}

// The entity's sons gathered under its conversion; false without memory.
bool gatherSons(int entry, const TransformMatrix* outer, const TransformMatrix& conversion, CollectedList& sons) {
  const IgsEntity& e = entityTable[entry];
  sons.capacity = e.sonCount > 0 ? e.sonCount : 10;
  sons.entries = new (std::nothrow) IgsSubEntity[sons.capacity];
  if (!sons.entries) return false;
  cee150(entry, outer, &conversion, nullptr, 0, sons);
  return true;
}

void depthLine(const char* format, const char* name, int depth) {
  if (settings.testLevel <= 1) return;
  if (name) printf(format, name, depth);
  else printf(format, depth);
  printf("\n");
}

// The name property (406 form 15) that a group's property pointers name: its entry, 0 none.
int groupNameProperty(int entry) {
  ParamCursor c(entry);
  if (!c.ok()) return 0;
  // The members, then the associativities, then the properties, each a count and its pointers.
  int found = 0;
  for (int list = 0; list < 3; ++list) {
    int n = 0;
    if (c.integer(n) < 0 || n < 0 || !c.fits(n, 1)) return 0;
    for (int k = 0; k < n; ++k) {
      int d = 0;
      if (c.pointer(d) < 0) return 0;
      const int p = entry_from_pointer(d);
      if (list == 2 && found == 0 && entityTable.valid(p) && p <= entityTable.entityCount &&
          entityTable[p].type == 406 && entityTable[p].form == 15)
        found = p;
    }
  }
  return found;
}

// Keeps the identifiers the writer gave for the sons in the entry.
void keepIds(IgsSubEntity& slot, const IdList& ids) {
  if (ids.count <= 0) return;
  slot.outputIds.reset(new (std::nothrow) int[ids.count]);
  if (!slot.outputIds) return;
  std::memcpy(slot.outputIds.get(), ids.ids, sizeof(int) * static_cast<size_t>(ids.count));
  slot.outputCount = ids.count;
}

}  // namespace

// ---- Groups ------------------------------------------------------------------------------

int cee850(int entry, IgsGroup* out, int* pointEntity, int* propertyEntity) {
  if (pointEntity) *pointEntity = 0;
  if (propertyEntity) *propertyEntity = 0;
  if (!out || !entityTable.valid(entry)) return -1;
  IgsEntity& e = entityTable[entry];
  auto* r = e.parameters.as<IgsGroup>();
  if (!r) {
    auto typeOf = [](int i) { return entityTable.valid(i) && i <= entityTable.entityCount ? entityTable[i].type : 0; };
    // The header: a point and a name property leading the members.
    int a = 0, b = 0;
    bool header = false;
    {
      ParamCursor c(entry);
      if (!c.ok()) return -1;
      int n = 0, d1 = 0, d2 = 0;
      if (c.integer(n) > 0 && n >= 2 && c.pointer(d1) > 0 && c.pointer(d2) >= 0) {
        a = entry_from_pointer(d1), b = entry_from_pointer(d2);
        if (typeOf(a) != 116 && typeOf(b) == 116) std::swap(a, b);
        header = typeOf(a) == 116 && typeOf(b) == 406;
      }
    }
    // Without one, a name property among the group's property pointers names it.
    const int named = header ? 0 : groupNameProperty(entry);
    if (!header && named == 0) return -1;
    r = entityTable[entry].parameters.create<IgsGroup>();
    if (!r) {
      mfa100("cee850", 370, 2);
      return -1;
    }
    cee800(r->attributes, entityTable[entry].directory);
    cee810(entry);
    if (header) {
      IgsPoint point;
      if (cee200(a, &point, nullptr) == 0) r->origin = point.point;
      ldv701(a, 'd');
    } else {
      b = named;
    }
    IgsProperty property;
    if (cee480(b, &property) == 0 && property.data.isSet()) r->setNames(property.data.c_str(), nullptr);
    ldv701(b, 'd');
    r->scale = 1.0;
    if (pointEntity) *pointEntity = a;
    if (propertyEntity) *propertyEntity = b;
  }
  out->copyFrom(*r);
  return 0;
}

int cee841(int entry, IgsGroup* out, const char* prefix) {
  if (!out || !entityTable.valid(entry)) return -1;
  out->clear();
  std::string p = prefix ? prefix : "";
  if (!prefix) {
    std::string name = translatorSession.secondFileName;
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) name = name.substr(0, dot);
    p = name;
  }
  char buffer[300];
  snprintf(buffer, sizeof buffer, "%s.%d", p.c_str(), entityTable[entry].directory.sequence);
  out->setNames(buffer, nullptr);
  out->madeUpName = true;
  out->scale = 1.0;
  out->attributes.copyFrom(record_attributes(entityTable[entry].parameters));
  out->attributes.level = 0;
  return 0;
}

int cee600(int entry, IgsGroup* record, const TransformMatrix* outer, const TransformMatrix* group, IdList& ids) {
  trc_enter("cee600");
  IgsEntity& e = entityTable[entry];
  if (!(plusLevel() && cee850(entry, record, nullptr, nullptr) == 0)) {
    cee841(entry, record, "GRP");
    cee800(record->attributes, e.directory);
    record->attributes.level = 0;
  }
  sta800(e.type, e.directory.sequence, 'P');
  depthLine("-> cee600 : Begin of Group '%s', Depth = %d", record->name ? record->name : "", conversionState.depth++);
  int result = -1;
  cee_convert_sons(entry, outer, group, nullptr, 0, ids, &result);
  if (ids.count == 0) {
    mfa130(entry, 0);
    mfa100("cee600", 230, 1);
    result = -1;
  }
  depthLine("-> cee600 : End   of Group '%s', Depth = %d", record->name ? record->name : "", --conversionState.depth);
  trc_exit();
  return result == 0 || result == -88 ? 0 : -1;
}

// ---- Contours and areas -----------------------------------------------------------------

int cee720(int entry, IgsCompositeCurve* record, const TransformMatrix* outer, const TransformMatrix* group,
           std::unique_ptr<IgsTransformMatrix>* out, IdList& ids) {
  trc_enter("cee720");
  auto* r = ensureRecord<IgsCompositeCurve>(entry);
  if (!r) return trc_exit(), -1;
  record->copyFrom(*r);
  // Written already (met before through another father): its members are spent. The writer
  // takes over what was written; the boundary of an area converted is held by the area.
  if (entityTable[entry].state == 'd' || entityTable[entry].state == 'c') {
    for (EntityLink* f = entityTable[entry].fathers; f; f = f->next) {
      if (!entityTable.valid(f->index) || entityTable[f->index].type != 230) continue;
      char s = entityTable[f->index].state;
      if (s == 'r' || s == 'd' || s == 'c') return trc_exit(), -99;
    }
    return trc_exit(), 0;
  }
  out->reset(new (std::nothrow) IgsTransformMatrix());
  if (!*out) return trc_exit(), -1;
  if (entityTable[entry].matrix) (*out)->copyFrom(*entityTable[entry].matrix);
  else (*out)->matrix = cee_identity();
  TransformMatrix conversion = cee_identity();
  int sub = r->attributes.status.subordinate;
  // A curve of its own (not a subfigure's member) places its members by its own matrix alone:
  // the writer of the contour takes the members as written.
  if (sub == 1 || sub == 3) conversion.composeCopy(&(*out)->matrix, group);
  else if (entityTable[entry].matrix) conversion = (*out)->matrix;
  IgsEntity& e = entityTable[entry];
  sta800(e.type, e.directory.sequence, 'P');
  ses_contour_start();
  static const int kMembers[] = {110, 100, 112, 104, 102, 126};
  int result = -1;
  int blanked = settings.blankedFlag;
  int collected = cee_convert_sons(entry, outer, &conversion, kMembers, 6, ids, &result);
  settings.blankedFlag = blanked;
  if (collected == 0) {
    cee_located("cee720", entityTable[entry].sonCount ? 234 : 235, 1, 1, entry);
    result = -1;
  }
  if (settings.testLevel > 1)
    printf("-> cee720 : End   of contour, Depth = %d\n            Number of sons : %d\n", conversionState.depth,
           ids.count);
  trc_exit();
  return result == -1 ? -1 : 0;
}

int cee390(int entry, IgsSectionedArea* record, const TransformMatrix* outer, const TransformMatrix* group,
           IdList& ids) {
  trc_enter("cee390");
  auto* r = ensureRecord<IgsSectionedArea>(entry);
  if (!r) return trc_exit(), -1;
  record->copyFrom(*r);
  TransformMatrix conversion = cee_conversion_matrix(entry, r->attributes, group);
  int result = -1;
  int collected = cee_convert_sons(entry, outer, &conversion, nullptr, 0, ids, &result);
  if (collected == 0) {
    cee_located("cee390", 235, 1, 1, entry);
    result = -1;
  }
  trc_exit();
  return result == -1 ? -1 : 0;
}

// ---- Labels, symbols, unknown entities, dimensions -----------------------------------------

int cee465(int entry, IgsGeneralLabel* record, const TransformMatrix* outer, const TransformMatrix* group,
           IdList& ids) {
  trc_enter("cee465");
  IgsEntity& e = entityTable[entry];
  e.writtenType = 0;
  auto* r = ensureRecord<IgsGeneralLabel>(entry);
  if (!r) return trc_exit(), -1;
  record->copyFrom(*r);
  TransformMatrix conversion = cee_conversion_matrix(entry, r->attributes, group);
  CollectedList sons;
  if (!gatherSons(entry, outer, conversion, sons)) return trc_exit(), -1;
  int result = -88;
  bool label = !settings.graphicsFlag && sons.count == 2 && sons.entries[0].type == 212 && sons.entries[1].type == 214;
  if (label) {
    auto* leader = sons.entries[1].parameters.as<IgsLeader>();
    if (settings.sendingSystem == 31 && leader && std::abs(leader->arrowHeight) < 0.01 &&
        std::abs(leader->arrowWidth) < 0.02)
      label = false;
    auto* note = sons.entries[0].parameters.as<IgsGeneralNote>();
    if (label && leader && note) {
      record->notes.reset(new (std::nothrow) IgsGeneralNote[1]);
      if (record->notes) {
        record->notes[0].copyFrom(*note);
        record->noteCount = 1;
      }
      record->arrowPoint = leader->arrowPoint;
      if (leader->segmentCount > 0 && leader->segmentPoints) {
        record->segmentStart = leader->segmentPoints[0];
        record->segmentEnd = leader->segmentPoints[leader->segmentCount - 1];
      }
      ldv252(entry, 'i');
      result = 0;
    } else {
      label = false;
    }
  }
  if (!label) {
    e.writtenType = 402;
    if (sons.count > 0) cee160(entry, outer, &conversion, sons, ids);
    else {
      mfa130(entry, 0);
      mfa100("cee465", 232, 1);
    }
    result = -88;
  }
  sons.clear();
  sons.release();
  trc_exit();
  return result;
}

int cee650(int entry, IgsGeneralSymbol* record, const TransformMatrix* outer, const TransformMatrix* group,
           IdList& ids) {
  trc_enter("cee650");
  IgsEntity& e = entityTable[entry];
  e.writtenType = 0;
  auto* r = e.parameters.as<IgsGeneralSymbol>();
  if (!r) {
    mfa100("cee650", 370, 2);
    return trc_exit(), -1;
  }
  record->copyFrom(*r);
  TransformMatrix conversion = cee_conversion_matrix(entry, r->attributes, group);
  CollectedList sons;
  if (!gatherSons(entry, outer, conversion, sons)) return trc_exit(), -1;
  int code = 0;
  if (settings.graphicsFlag) code = 99;
  else if (sons.count > 0) {
    auto* note = sons.entries[0].type == 212 ? sons.entries[0].parameters.as<IgsGeneralNote>() : nullptr;
    if (!note || note->textCount == 0) code = 1;
    else {
      record->notes.reset(new (std::nothrow) IgsGeneralNote[1]);
      if (record->notes) record->notes[0].copyFrom(*note), record->noteCount = 1;
      const NoteText& s = note->texts[0];
      const char* t = s.text.c_str();
      static const char* f1001[26] = {"angle", nullptr, nullptr, "freesurface", "round", "parallel", "cylindric",
                                      "run_out", "symmetric", "position", "spline", "perpendic", "flat", nullptr,
                                      nullptr, nullptr, nullptr, "concentric", nullptr, nullptr, nullptr};
      static const char* f1003[26] = {"angle", "perpendic", nullptr, "freesurface", "round", "parallel", "cylindric",
                                      "run_out", "symmetric", "position", "spline", nullptr, "flat", nullptr,
                                      nullptr, nullptr, nullptr, "concentric", nullptr, "run_out2", "straight"};
      if (s.fontCode == 1001 || s.fontCode == 1003) {
        const char* name = nullptr;
        if (t[0] >= 'a' && t[0] <= 'z') name = (s.fontCode == 1001 ? f1001 : f1003)[t[0] - 'a'];
        if (!name) code = 88;
        else {
          snprintf(record->name, sizeof record->name, "%s", name);
          if (record->leaderCount > 0) code = 99;
        }
      } else {
        code = 2;
      }
      if (code == 0) {
        TransformMatrix m = sons.entries[0].matrix ? sons.entries[0].matrix->matrix : cee_identity();
        m.compose(&conversion);
        if (outer) m.compose(outer);
        Vector3d p = s.start;
        p.transform(&m);
        record->arrowPoint = record->segmentStart = p;
        record->segmentEnd = Vector3d();
      }
    }
  }
  int result = 0;
  if (code != 0 && sons.count > 0) {
    e.writtenType = 402;
    result = cee160(entry, outer, &conversion, sons, ids);
    result = result == 0 ? -88 : result;
  } else {
    ldv252(entry, 'i');
  }
  sons.clear();
  sons.release();
  trc_exit();
  return result;
}

int cee499(int entry, IgsSurface* record, const TransformMatrix* outer, const TransformMatrix* group, IdList& ids) {
  trc_enter("cee499");
  auto* r = ensureRecord<IgsSurface>(entry);
  if (!r) return trc_exit(), -1;
  record->copyFrom(*r);
  TransformMatrix conversion = cee_conversion_matrix(entry, r->attributes, group);
  depthLine("-> cee499 : Begin of unknown element, Depth = %d", nullptr, conversionState.depth++);
  int result = -1;
  int collected = cee_convert_sons(entry, outer, &conversion, nullptr, 0, ids, &result);
  if (collected == 0) {
    cee_located("cee499", 232, 1, 1, entry);
    result = -1;
  }
  depthLine("-> cee499 : End   of unknown element, Depth = %d", nullptr, --conversionState.depth);
  trc_exit();
  return result == -1 ? -1 : 0;
}

// ---- Curves on surfaces ------------------------------------------------------------------

namespace {

std::vector<SurfaceRole> surfaceRoles;  // by entry, for the run
std::vector<int> modelCurves;           // by entry of a 142: its CPTR entry, 0 none

// The role goes down the sons; a son that has a father of another role (model geometry
// elsewhere) keeps none, so does everything below it.
void markBelow(int entry, SurfaceRole role, bool top, int depth) {
  if (!entityTable.valid(entry) || entry > entityTable.entityCount || depth > 64) return;
  SurfaceRole& own = surfaceRoles[static_cast<size_t>(entry)];
  if (own != SurfaceRole::none) return;
  IgsEntity& e = entityTable[entry];
  if (!top)
    for (EntityLink* f = e.fathers; f; f = f->next) {
      if (!entityTable.valid(f->index) || f->index > entityTable.entityCount) continue;
      if (surfaceRoles[static_cast<size_t>(f->index)] == SurfaceRole::none && entityTable[f->index].type != 142) return;
    }
  own = role;
  SurfaceRole below = role == SurfaceRole::surface ? SurfaceRole::surfacePart : role;
  for (EntityLink* l = e.sons; l; l = l->next) markBelow(l->index, below, false, depth + 1);
}

}  // namespace

void cee_mark_surface_curves() {
  surfaceRoles.assign(static_cast<size_t>(entityTable.entityCount) + 1, SurfaceRole::none);
  modelCurves.assign(static_cast<size_t>(entityTable.entityCount) + 1, 0);
  auto entryOf = [](int d) {
    if (d <= 0) return 0;
    int i = entry_from_pointer(d);
    return entityTable.valid(i) && i <= entityTable.entityCount ? i : 0;
  };
  std::vector<int> curves;
  for (int i = 1; i <= entityTable.entityCount; ++i)
    if (entityTable.valid(i) && entityTable[i].type == 142) curves.push_back(i);
  // Parameter-plane curves first: a curve that is one never counts as a surface's part.
  std::vector<int> surfaces;
  for (int i : curves) {
    ParamCursor c(i);
    if (!c.ok()) continue;
    int crtn = 0, sptr = 0, bptr = 0, cptr = 0;
    if (c.integer(crtn) < 0 || c.pointer(sptr) < 0 || c.pointer(bptr) < 0 || c.pointer(cptr) < 0) continue;
    int b = entryOf(bptr), m = entryOf(cptr), sf = entryOf(sptr);
    if (b && b != m) markBelow(b, SurfaceRole::parameterCurve, true, 0);
    modelCurves[static_cast<size_t>(i)] = m;
    if (sf) surfaces.push_back(sf);
  }
  for (int sf : surfaces) markBelow(sf, SurfaceRole::surface, true, 0);
  // A model-space curve is drawn, whatever else refers to it.
  for (int i : curves) {
    int m = modelCurves[static_cast<size_t>(i)];
    if (m && surfaceRoles[static_cast<size_t>(m)] != SurfaceRole::parameterCurve)
      surfaceRoles[static_cast<size_t>(m)] = SurfaceRole::none;
  }
}

SurfaceRole cee_surface_role(int entry) {
  if (entry <= 0 || static_cast<size_t>(entry) >= surfaceRoles.size()) return SurfaceRole::none;
  return surfaceRoles[static_cast<size_t>(entry)];
}

int cee_model_curve(int entry) {
  if (entry <= 0 || static_cast<size_t>(entry) >= modelCurves.size()) return 0;
  return modelCurves[static_cast<size_t>(entry)];
}

// ---- The type table ----

namespace {

bool dxfRead() { return modeFlags.has(ModeFlags::DXF) && settings.kitRoad == 0; }

// The DXF block flags an instance or definition carries (1 anonymous, 4 external reference).
int blockFlags(int entry) {
  auto* g = entityTable[entry].parameters.as<IgsGroup>();
  return g ? g->value : 0;
}

}  // namespace

int cee_dispatch(int entry, const TransformMatrix* outer, const TransformMatrix* group, IgsSubEntity& slot,
                 bool borrow) {
  IgsEntity& e = entityTable[entry];
  int type = e.type;
  std::unique_ptr<IgsTransformMatrix> matrix;
  int result = -1;
  auto keep = [&](auto* record, int r) {
    result = r;
    if (r == 0 || r == -88) {
      slot.matrix = std::move(matrix);
    } else {
      slot.parameters.reset();
    }
    (void)record;
  };
  auto simple = [&](auto* tag, auto reader) {
    using R = std::remove_pointer_t<decltype(tag)>;
    R* record = slot.parameters.create<R>();
    if (!record) {
      mfa100("cee150", 370, 2);
      return -1;
    }
    int r = reader(entry, record, &matrix);
    keep(record, r);
    return r;
  };
  // With borrow the entry refers to the entity's own record (it outlives the list) instead of
  // holding a copy; the element writer copies what it would change.
  auto viewed = [&](auto* tag, auto reader) {
    using R = std::remove_pointer_t<decltype(tag)>;
    if (!borrow)
      return simple(tag, [&](int i, R* record, std::unique_ptr<IgsTransformMatrix>* m) {
        return reader(i, record, m, nullptr);
      });
    R* own = nullptr;
    int r = reader(entry, nullptr, &matrix, &own);
    if (r == 0 || r == -88) slot.parameters.borrow(own);
    keep(own, r);
    return r;
  };
  auto withSons = [&](auto* tag, auto converter) {
    using R = std::remove_pointer_t<decltype(tag)>;
    R* record = slot.parameters.create<R>();
    if (!record) {
      mfa100("cee150", 370, 2);
      return -1;
    }
    IdList ids(e.sonCount > 0 ? e.sonCount : 4);
    int r = converter(record, ids);
    if (r == 0 || r == -88) keepIds(slot, ids);
    keep(record, r);
    return r;
  };
  bool hasSons = e.sonCount > 0 && e.sons;
  switch (type) {
    case 100: return viewed(static_cast<IgsCircularArc*>(nullptr), cee280);
    case 102: {
      int blanked = settings.blankedFlag;
      if (settings.sendingSystem == 5) settings.blankedFlag = 0;
      int r = withSons(static_cast<IgsCompositeCurve*>(nullptr), [&](IgsCompositeCurve* rec, IdList& ids) {
        return cee720(entry, rec, outer, group, &matrix, ids);
      });
      settings.blankedFlag = blanked;
      return r;
    }
    case 104: return simple(static_cast<IgsConicArc*>(nullptr), cee320);
    case 142: {
      // A curve on a surface is drawn by its model-space curve, which the walk converts on its
      // own; one without it (a parameter-plane curve only) is left behind.
      int model = cee_model_curve(entry);
      if (model && cee_surface_role(model) == SurfaceRole::none) return -99;
      mfa130(entry, 0);
      mfa100("cee150", 510, 1);
      return -1;
    }
    case 106: return simple(static_cast<IgsCopiousData*>(nullptr), cee700);
    case 108: {
      int r = simple(static_cast<IgsPlane*>(nullptr), cee110);
      return r == 0 ? 0 : -1;
    }
    case 110: return viewed(static_cast<IgsLine*>(nullptr), cee240);
    case 112: return simple(static_cast<IgsParametricSpline*>(nullptr), cee360);
    case 116: return viewed(static_cast<IgsPoint*>(nullptr), cee200);
    case 125: return simple(static_cast<IgsFlash*>(nullptr), cee220);
    case 126: return simple(static_cast<IgsBSplineCurve*>(nullptr), cee380);
    case 202: case 206: case 216: case 218: case 220: case 222:
      return withSons(static_cast<IgsDimension*>(nullptr), [&](IgsDimension* rec, IdList& ids) {
        if (cee500(entry, rec, outer, group, &matrix, ids) == 1) return 0;
        return cee_dimension_convert(entry, rec, outer, group, &matrix);
      });
    case 210:
      if (!hasSons || !plusLevel()) break;
      return withSons(static_cast<IgsGeneralLabel*>(nullptr), [&](IgsGeneralLabel* rec, IdList& ids) {
        return cee465(entry, rec, outer, group, ids);
      });
    case 6050: return -99;  // a DXF attribute definition shows in its block only, never in an insert
    case 6051:               // a DXF attribute: a note
    case 212: {
      int r = viewed(static_cast<IgsGeneralNote*>(nullptr), cee440);
      if (r == 0) {
        auto* note = slot.parameters.as<IgsGeneralNote>();
        if (note && note->textCount > 0) {
          const char* t = note->texts[0].text.c_str();
          int markers = 0;
          for (const char* word : {"CO=", "NR=", "FLG=", "TEXT="})
            for (const char* p = strstr(t, word); p; p = strstr(p + 1, word)) ++markers;
          if (markers == 4) {
            slot.parameters.reset();
            return -99;
          }
        }
      }
      return r == 0 ? 0 : r;
    }
    case 214: return simple(static_cast<IgsLeader*>(nullptr), cee582);
    case 228:
      if (!hasSons || !(b1Level() || plusLevel())) break;
      return withSons(static_cast<IgsGeneralSymbol*>(nullptr), [&](IgsGeneralSymbol* rec, IdList& ids) {
        return cee650(entry, rec, outer, group, ids);
      });
    case 230:
      if (!plusLevel()) {
        cee_warning190(entry);
        return -1;
      }
      return withSons(static_cast<IgsSectionedArea*>(nullptr), [&](IgsSectionedArea* rec, IdList& ids) {
        return cee390(entry, rec, outer, group, ids);
      });
    case 308: {
      if (!plusLevel()) {
        cee_warning190(entry);
        return -1;
      }
      if (settings.subfigureHandling == 2 || (dxfRead() && (blockFlags(entry) & 5))) {
        ldv251(entry, 'i');
        return -99;
      }
      IgsGroup temporary;
      int r = cee680(entry, &temporary);
      if (r == 0) ldv251(entry, 'd');
      if (r == 0) return -99;  // the record is never kept
      return r == -10 ? -3 : r;
    }
    case 402:
      if (e.form == 1 || e.form == 7 || e.form == 14 || e.form == 15)
        return withSons(static_cast<IgsGroup*>(nullptr), [&](IgsGroup* rec, IdList& ids) {
          return cee600(entry, rec, outer, group, ids);
        });
      if (e.form == 13) {
        if (!plusLevel()) {
          cee_warning190(entry);
          return -1;
        }
        return withSons(static_cast<IgsDimension*>(nullptr), [&](IgsDimension* rec, IdList& ids) {
          return cee505(entry, rec, outer, group, &matrix, ids);
        });
      } else {
        int ints[2] = {e.form, e.type};
        MessageLocation where;
        where.entityType = e.type;
        where.parameterPointer = e.directory.sequence;
        where.value = 15;
        where.sectionCode = 2;
        mfa126("pov240", 521, 1, 1, 2, ints, 0, nullptr, nullptr, &where);
        return -1;
      }
    case 404: case 410: case 8888: return -3;  // skipped, the state stays
    case 406:
      if (e.form == 6731) {
        slot.parameters.create<IgsProperty>();
        return 0;
      }
      return -99;
    case 408: {
      int mode = settings.subfigureHandling;
      const int saved = mode;
      int r = -1;
      if (!plusLevel()) {
        cee_warning190(entry);
        ldv251(entry, 'e');
        return -1;
      }
      // A DXF anonymous block is dissolved; an external reference is not converted.
      int flags = dxfRead() ? blockFlags(entry) : 0;
      if (flags & 1) settings.subfigureHandling = mode = 2;
      else if (flags & 4) return -1;
      bool root = true;
      for (EntityLink* f = e.fathers; f; f = f->next) root = false;
      // Reached by the root walk while its first father (a group, not a property) still waits:
      // the instance is converted when its father is, so that it lands inside it.
      // (The walk hands its roots over for borrowing.)
      if (borrow && e.fathers && entityTable.valid(e.fathers->index)) {
        const IgsEntity& father = entityTable[e.fathers->index];
        if (father.type != 406 && father.state == 'w') {
          settings.subfigureHandling = saved;
          return -10;
        }
      }
      if (mode == 2 && root && conversionState.libraryModels) {
        settings.subfigureHandling = saved;
        return -10;
      }
      if (mode == 2) {
        r = withSons(static_cast<IgsGroup*>(nullptr), [&](IgsGroup* rec, IdList& ids) {
          return cee641(entry, rec, outer, group, &matrix, ids);
        });
      } else {
        r = simple(static_cast<IgsGroup*>(nullptr), [&](int i, IgsGroup* rec, std::unique_ptr<IgsTransformMatrix>* m) {
          return cee640(i, rec, m);
        });
      }
      settings.subfigureHandling = saved;
      return r;
    }
    default:
      if (!hasSons || !plusLevel()) break;
      return withSons(static_cast<IgsSurface*>(nullptr), [&](IgsSurface* rec, IdList& ids) {
        return cee499(entry, rec, outer, group, ids);
      });
  }
  mfa130(entry, 0);
  mfa100("cee150", 510, 1);
  return -1;
}

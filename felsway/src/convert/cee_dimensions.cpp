// felsway/src/convert/cee_dimensions.cpp - cee500-cee572: dimension entities; cee580-cee585: leaders; cee599: circle search.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "convert/cee_impl.h"
#include "driver/config.h"
#include "driver/zti_tables.h"
#include "entity/egr_geometry.h"
#include "iges_in/pov_parsers.h"
#include "messages/mfa_messages.h"
#include "messages/sta_statistics.h"
#include "messages/trc_trace.h"
#include "script/ses_writer.h"

namespace {

struct Trace {
  explicit Trace(const char* name) { trc_enter(name); }
  ~Trace() { trc_exit(); }
};

bool isDimensionType(int t) { return t == 202 || t == 206 || t == 216 || t == 218 || t == 220 || t == 222; }

// The empty-count lines of the compound frame.
void emptyCountLines(const char* name, int entry) {
  if (settings.testLevel < 2 || entityTable[entry].sonCount != 0) return;
  printf("%s : FEHLER : Anzahl der Sohnelemente in der lokalen Datenstruktur nicht eingetragen !!!!!\n", name);
  printf("                  Anzahl korrigiert -> ABLAUF KORREKT -> ldv966 korrigieren !!!!!\n");
  printf("         Index in der lokalen Datenstruktur : %ld\n", static_cast<long>(entry));
}

// A son list of the frame: room for the son count, or 10.
bool newSonList(const char* name, int entry, CollectedList& sons) {
  int capacity = entityTable[entry].sonCount > 0 ? entityTable[entry].sonCount : 10;
  sons.entries = new (std::nothrow) IgsSubEntity[static_cast<size_t>(capacity)];
  if (!sons.entries) {
    mfa100(name, 370, 2);
    return false;
  }
  sons.capacity = capacity;
  sons.count = 0;
  return true;
}

// The son list becomes the record's part list.
void takeParts(IgsDimension* record, CollectedList& sons) {
  record->parts.reset(sons.entries);
  record->partCount = sons.count;
  sons.entries = nullptr;
  sons.count = sons.capacity = 0;
  record->geometry.reset();
  record->geometryCount = 0;
  record->heldDimension = 0;
}

void copyMatrixOut(int entry, std::unique_ptr<IgsTransformMatrix>* out, const char* name) {
  if (!out || !entityTable[entry].matrix) return;
  out->reset(new (std::nothrow) IgsTransformMatrix());
  if (!*out) {
    mfa100(name, 370, 2);
    return;
  }
  (*out)->copyFrom(*entityTable[entry].matrix);
}

// Reads the parameters of a 202, 206 or 222 into its new kind record; 0, or -1.
int readKindParameters(int entry, IgsDimension& r, const char* name) {
  int type = entityTable[entry].type;
  if (type != 202 && type != 206 && type != 222) return 0;
  void* kind = r.createKindData(type);
  if (!kind) {
    mfa100(name, 370, 2);
    return -1;
  }
  IgsEntity& e = entityTable[entry];
  sta800(e.type, e.directory.sequence, 'P');
  ParamCursor c(entry);
  if (!c.ok()) {
    mfa100(name, 760, 1);
    return -1;
  }
  int pointers = type == 222 ? 2 : 3;
  for (int k = 0; k < pointers; ++k) {
    int d = 0;
    if (c.pointer(d) < 0) return -1;
  }
  double x = 0, y = 0;
  if (c.real(x) <= 0 || c.real(y) < 0) return -1;
  if (type == 202) {
    auto* a = static_cast<AngularDimensionData*>(kind);
    a->vertex = Vector3d(x, y, 0);
    if (c.real(a->radius) <= 0) return -1;
  } else if (type == 206) {
    static_cast<DiameterDimensionData*>(kind)->linePoint = Vector3d(x, y, 0);
  } else {
    static_cast<RadiusDimensionData*>(kind)->centre = Vector3d(x, y, 0);
  }
  return 0;
}

// The common frame of cee512 .. cee572.
int convertDimension(const char* name, int entry, IgsDimension* record, const TransformMatrix* outer,
                     const TransformMatrix* group, std::unique_ptr<IgsTransformMatrix>* out) {
  Trace t(name);
  IgsEntity& e = entityTable[entry];
  emptyCountLines(name, entry);
  CollectedList sons;
  if (!newSonList(name, entry, sons)) return -1;
  bool readNow = false;
  if (!e.parameters.as<IgsDimension>()) {
    auto* r = e.parameters.create<IgsDimension>();
    if (!r) {
      mfa100(name, 370, 2);
      sons.release();
      return -1;
    }
    r->kind = e.type;
    cee800(r->attributes, e.directory);
    if (readKindParameters(entry, *r, name) != 0) {
      e.parameters.reset();
      sons.release();
      return -1;
    }
    cee810(entry);
    readNow = true;
  }
  auto* own = entityTable[entry].parameters.as<IgsDimension>();
  record->clear();
  record->copyFrom(*own);
  record->kind = entityTable[entry].type;
  copyMatrixOut(entry, out, name);
  if (entry && entityTable[entry].type == 216 && settings.kitRoad) {
    for (int s = ldv021(entry, 408); s > 0; s = ldv021(entry, 408)) ldv200(s, 'i');
  }
  int result = cee150(entry, outer, group, nullptr, 0, sons);
  if (entityTable[entry].type == 222 && readNow) {
    for (int i = 0; i < sons.count; ++i) {
      auto* leader = sons.entries[i].type == 214 ? sons.entries[i].parameters.as<IgsLeader>() : nullptr;
      if (!leader) continue;
      if (auto* k = own->kindData.as<RadiusDimensionData>()) k->arcPoint = leader->arrowPoint;
      if (auto* k = record->kindData.as<RadiusDimensionData>()) k->arcPoint = leader->arrowPoint;
    }
  }
  // The diameter's ends are its leaders' arrowheads: the record read from the file holds only the
  // centre, and the circle search needs a point on the circle.
  if (entityTable[entry].type == 206 && readNow) {
    int leaders = 0;
    for (int i = 0; i < sons.count && leaders < 2; ++i) {
      auto* leader = sons.entries[i].type == 214 ? sons.entries[i].parameters.as<IgsLeader>() : nullptr;
      if (!leader) continue;
      for (IgsDimension* r : {own, record})
        if (auto* k = r->kindData.as<DiameterDimensionData>()) (leaders == 0 ? k->firstEnd : k->secondEnd) = leader->arrowPoint;
      ++leaders;
    }
  }
  takeParts(record, sons);
  return result;
}

}  // namespace

int cee512(int entry, IgsDimension* r, const TransformMatrix* o, const TransformMatrix* g,
           std::unique_ptr<IgsTransformMatrix>* out) {
  return convertDimension("cee512", entry, r, o, g, out);
}
int cee522(int entry, IgsDimension* r, const TransformMatrix* o, const TransformMatrix* g,
           std::unique_ptr<IgsTransformMatrix>* out) {
  return convertDimension("cee522", entry, r, o, g, out);
}
int cee532(int entry, IgsDimension* r, const TransformMatrix* o, const TransformMatrix* g,
           std::unique_ptr<IgsTransformMatrix>* out) {
  return convertDimension("cee532", entry, r, o, g, out);
}
int cee542(int entry, IgsDimension* r, const TransformMatrix* o, const TransformMatrix* g,
           std::unique_ptr<IgsTransformMatrix>* out) {
  return convertDimension("cee542", entry, r, o, g, out);
}
int cee552(int entry, IgsDimension* r, const TransformMatrix* o, const TransformMatrix* g,
           std::unique_ptr<IgsTransformMatrix>* out) {
  return convertDimension("cee552", entry, r, o, g, out);
}
int cee572(int entry, IgsDimension* r, const TransformMatrix* o, const TransformMatrix* g,
           std::unique_ptr<IgsTransformMatrix>* out) {
  return convertDimension("cee572", entry, r, o, g, out);
}

int cee_dimension_convert(int entry, IgsDimension* r, const TransformMatrix* o, const TransformMatrix* g,
                          std::unique_ptr<IgsTransformMatrix>* out) {
  switch (entityTable[entry].type) {
    case 202: return cee542(entry, r, o, g, out);
    case 206: return cee532(entry, r, o, g, out);
    case 216: return cee512(entry, r, o, g, out);
    case 218: return cee572(entry, r, o, g, out);
    case 220: return cee552(entry, r, o, g, out);
    case 222: return cee522(entry, r, o, g, out);
    default: return -1;
  }
}

int cee500(int entry, IgsDimension* record, const TransformMatrix* outer, const TransformMatrix* group,
           std::unique_ptr<IgsTransformMatrix>* out, IdList& ids) {
  Trace t("cee500");
  IgsEntity& e = entityTable[entry];
  EntityLink* reached = e.fatherCursor;
  for (EntityLink* f = e.fathers; f; f = f->next) {
    if (f == reached || (reached && f->index == reached->index)) continue;
    int father = f->index;
    if (!entityTable.valid(father) || entityTable[father].type != 402 || entityTable[father].form != 13) continue;
    if (entityTable[father].state == 'd' || entityTable[father].onPath) continue;
    entityTable[father].onPath = true;
    int r = cee505(father, record, outer, group, out, ids);
    entityTable[father].onPath = false;
    if (r == 0) {
      ldv701(father, 'd');
      return 1;
    }
  }
  return 0;
}

int cee505(int entry, IgsDimension* record, const TransformMatrix* outer, const TransformMatrix* group,
           std::unique_ptr<IgsTransformMatrix>* out, IdList& ids) {
  Trace t("cee505");
  emptyCountLines("cee505", entry);
  CollectedList sons;
  if (!newSonList("cee505", entry, sons)) return -1;
  int need = entityTable[entry].sonCount;
  if (ids.capacity < need) {
    int* grown = static_cast<int*>(std::realloc(ids.ids, sizeof(int) * static_cast<size_t>(need)));
    if (!grown) {
      mfa100("cee505", 370, 2);
      ids.count = ids.capacity = 0;
      sons.release();
      return -1;
    }
    ids.ids = grown;
    ids.capacity = need;
  }
  IgsEntity& e = entityTable[entry];
  if (!e.parameters.as<IgsDimension>()) {
    auto* r = e.parameters.create<IgsDimension>();
    if (!r) {
      mfa100("cee505", 370, 2);
      sons.release();
      return -1;
    }
    r->kind = 402;
    cee800(r->attributes, e.directory);
    cee810(entry);
  }
  record->clear();
  record->copyFrom(*entityTable[entry].parameters.as<IgsDimension>());
  record->kind = 402;
  if (entityTable[entry].matrix && settings.testLevel >= 5)
    printf("cee505 : Transformation von 402/13 wurde ignoriert !!\n");
  int result = cee150(entry, outer, group, nullptr, 0, sons);
  if (result != 0) {
    sons.clear();
    sons.release();
    return result;
  }
  if (sons.count < 1 || !isDimensionType(sons.entries[0].type)) {
    sons.clear();
    sons.release();
    return -1;
  }
  IgsSubEntity& first = sons.entries[0];
  auto* dimension = first.parameters.as<IgsDimension>();
  if (!dimension) {
    sons.clear();
    sons.release();
    return -1;
  }
  record->clear();
  record->copyFrom(*dimension);
  record->kind = first.type;
  record->parts = std::move(dimension->parts);
  record->partCount = dimension->partCount;
  dimension->partCount = 0;
  record->geometry = std::move(dimension->geometry);
  record->geometryCount = dimension->geometryCount;
  dimension->geometryCount = 0;
  first.skip = 1;
  if (first.matrix && out) {
    out->reset(new (std::nothrow) IgsTransformMatrix());
    if (!*out) mfa100("cee505", 370, 2);
    else (*out)->copyFrom(*first.matrix);
  }
  // The measured geometry: the sons after the dimension, moved into an array of their own.
  int n = sons.count - 1;
  record->geometry.reset();
  record->geometryCount = 0;
  record->heldDimension = first.index;
  if (n > 0) {
    record->geometry.reset(new (std::nothrow) IgsSubEntity[static_cast<size_t>(n)]);
    if (!record->geometry) {
      mfa100("cee505", 370, 2);
      sons.clear();
      sons.release();
      return -1;
    }
    for (int i = 0; i < n; ++i) record->geometry[i] = std::move(sons.entries[i + 1]);
    record->geometryCount = n;
  }
  sons.clear();
  sons.release();
  if (n == 0) return 0;
  CollectedList geometry;
  geometry.entries = record->geometry.release();
  geometry.count = geometry.capacity = n;
  int written = cee160(entry, outer, group, geometry, ids);
  record->geometry.reset(geometry.entries);
  geometry.entries = nullptr;
  return written;
}

int cee510(int entry, IgsDimension* record, const TransformMatrix* outer, const TransformMatrix* own, IdList& ids) {
  Trace t("cee510");
  IdList members(record->partCount > 0 ? record->partCount : 1);
  if (!members.ids) {
    mfa100("cee510", 370, 2);
    return -1;
  }
  TransformMatrix conversion = cee_identity();
  if (!settings.kitRoad && modeFlags.has(ModeFlags::DXF)) {
    conversion.identity = 0;
    conversion.R11 = conversion.R22 = conversion.R33 = 1.0;
    conversion.T1 = record->textPoint.x;
    conversion.T2 = record->textPoint.y;
    conversion.T3 = record->textPoint.z;
  }
  if (own) conversion.composeCopy(own, &conversion);
  if (outer) conversion.composeCopy(outer, &conversion);
  if (record->partCount <= 0 || !record->parts) return -1;
  CollectedList parts;
  parts.entries = record->parts.release();
  parts.count = parts.capacity = record->partCount;
  int r = cee160(entry, &conversion, nullptr, parts, members);
  record->parts.reset(parts.entries);
  parts.entries = nullptr;
  if (r != 0 || members.count == 0) return -1;
  IgsGroup group;
  cee841(entry, &group, "MASS");
  group.attributes.copyFrom(&record->attributes);
  if (ids.capacity == 0) {
    ids.ids = static_cast<int*>(std::malloc(2 * sizeof(int)));
    ids.capacity = ids.ids ? 2 : 0;
    ids.count = 0;
  }
  int result = ses500(entry, group, &conversion, members.ids, members.count, ids) == 0 ? -88 : -1;
  int held = record->heldDimension;
  if (result == -88 && record->geometryCount > 0 && held != entry && entityTable.valid(held) && ids.count > 0) {
    ldv701(held, 'd');
    IgsEntity& d = entityTable[held];
    d.outputIds.reset(new (std::nothrow) int[1]);
    if (d.outputIds) {
      d.outputIds[0] = ids.ids[ids.count - 1];
      d.outputCount = 1;
    }
  }
  return result;
}

// ---- Leaders ------------------------------------------------------------------------------------

int cee582(int entry, IgsLeader* out, std::unique_ptr<IgsTransformMatrix>* matrix) {
  Trace t("cee582");
  if (!entityTable.valid(entry) || !out) return -1;
  IgsEntity& e = entityTable[entry];
  auto* rec = e.parameters.as<IgsLeader>();
  if (!rec) {
    rec = e.parameters.create<IgsLeader>();
    if (!rec) {
      mfa100("cee582", 370, 2);
      return -1;
    }
    cee800(rec->attributes, e.directory);
    sta800(e.type, e.directory.sequence, 'P');
    ParamCursor c(entry);
    if (!c.ok()) {
      mfa100("cee582", 760, 1);
      e.parameters.reset();
      return -1;
    }
    int n = 0;
    bool ok = c.integer(n) > 0 && n > 0 && c.fits(n, 1) && c.real(rec->arrowHeight) > 0 &&
              c.real(rec->arrowWidth) > 0 && c.real(rec->zDepth) > 0 && c.real(rec->arrowPoint.x) > 0 &&
              c.real(rec->arrowPoint.y) > 0;
    if (ok) {
      rec->segmentPoints.reset(new (std::nothrow) Vector3d[static_cast<size_t>(n)]);
      if (!rec->segmentPoints) {
        mfa100("cee582", 370, 2);
        ok = false;
      }
      rec->segmentCount = ok ? n : 0;
      for (int k = 0; ok && k < n; ++k)
        ok = c.real(rec->segmentPoints[k].x) > 0 && c.real(rec->segmentPoints[k].y) >= 0;
    }
    if (!ok) {
      e.parameters.reset();
      return -1;
    }
    cee810(entry);
  }
  out->copyFrom(*rec);
  if (matrix) copyMatrixOut(entry, matrix, "cee582");
  return 0;
}

namespace {

int leaderLine(int entry, const IgsAttributes& a, const Vector3d& p, const Vector3d& q, const TransformMatrix* m,
               IdList& ids) {
  IgsLine line;
  line.attributes.copyFrom(&a);
  line.line.start = p;
  line.line.end = q;
  return ses240(entry, line, m, ids);
}

int leaderArc(int entry, const IgsAttributes& a, const Vector3d& c, const Vector3d& s, const Vector3d& e,
              const TransformMatrix* m, IdList& ids) {
  IgsCircularArc arc;
  arc.attributes.copyFrom(&a);
  arc.arc.centre = c;
  arc.arc.start = s;
  arc.arc.end = e;
  return ses280(entry, arc, m, ids);
}

}  // namespace

int cee585(int entry, IgsLeader& leader, const TransformMatrix* m, const Vector3d* centre, IdList& ids) {
  Trace t("cee585");
  if (leader.segmentCount < 1 || !leader.segmentPoints) return -1;
  const Vector3d P = leader.arrowPoint;
  const Vector3d S1 = leader.segmentPoints[0];
  Vector3d d;
  if (!centre) {
    d = S1 - P;
  } else {
    Vector3d u0 = (P - *centre).unit();
    double distance = 0;
    Vector3d q = egr220(*centre, u0, S1, &distance);
    d = S1 - q;
  }
  Vector3d u = d.unit();
  Vector3d n = egr410(u);
  IgsEntity& e = entityTable[entry];
  int form = zti640(e.form);
  e.form = form;
  double A = leader.arrowHeight, B = leader.arrowWidth;
  bool wedge = form == 1 || form == 2 || form == 3 || form == 11;
  if (wedge && settings.dinFlag) {
    A = 2.974 / scriptState.unitFactor;
    B = 0.784 / scriptState.unitFactor;
  }
  double a = A / 2, b = B / 2;
  const IgsAttributes& at = leader.attributes;
  int result = -1;
  auto line = [&](const Vector3d& p, const Vector3d& q) {
    if (leaderLine(entry, at, p, q, m, ids) == 0) result = 0;
  };
  switch (form) {
    case 1: case 2: case 3: case 11: {
      Vector3d base = P + u * A;
      Vector3d p1 = base + n * b, p2 = base - n * b;
      line(P, p1);
      line(P, p2);
      if (form != 1) line(p1, p2);
      break;
    }
    case 5: case 6: {
      Vector3d s = P + Vector3d(a, 0, 0);
      if (leaderArc(entry, at, P, s, s, m, ids) == 0) result = 0;
      break;
    }
    case 7: case 8: {
      Vector3d p1 = P + u * a + n * b;
      Vector3d p2 = p1 - u * B;
      Vector3d q = P - n * b;
      Vector3d p3 = q + u * B;
      line(p2, p1);
      line(p1, p3);
      line(p3, q);
      line(q, p2);
      break;
    }
    case 9:
      line(P - u * a - n * b, P + u * a + n * b);
      break;
    case 10:
      for (double sign : {1.0, -1.0}) {
        Vector3d c = P + u * (sign * a);
        Vector3d s = P - c;
        s.rotateZ(4.71238898);
        if (leaderArc(entry, at, c, c + s, P, m, ids) == 0) result = 0;
      }
      break;
    case 4:
      break;
    default: {
      mfa130(entry, 0);
      mfa110("cee585", 700, 1);
      break;
    }
  }
  return result;
}

int cee580(int entry, IgsLeader& leader, const TransformMatrix* m, IdList& ids) {
  Trace t("cee580");
  if (leader.segmentCount < 1 || !leader.segmentPoints) return -1;
  const int N = leader.segmentCount;
  const Vector3d* S = leader.segmentPoints.get();
  const IgsAttributes& a = leader.attributes;
  int position = 0;
  Vector3d vertex;
  IgsEntity& e = entityTable[entry];
  if (e.fathers && entityTable.valid(e.fathers->index) && entityTable[e.fathers->index].type == 202) {
    int father = e.fathers->index;
    auto* d = entityTable[father].parameters.as<IgsDimension>();
    if (!d) {
      IgsDimension scratch;
      std::unique_ptr<IgsTransformMatrix> none;
      // Reading the dimension record alone: its sons are converted with it only when it is.
      if (readKindParameters(father, scratch, "cee542") == 0) {
        if (auto* k = scratch.kindData.as<AngularDimensionData>()) vertex = k->vertex, position = -1;
      }
    } else if (auto* k = d->kindData.as<AngularDimensionData>()) {
      vertex = k->vertex;
      position = -1;
    }
    if (position == -1) {
      int count = 0;
      position = 0;
      for (EntityLink* s = entityTable[father].sons; s; s = s->next) {
        if (!entityTable.valid(s->index) || entityTable[s->index].type != 214) continue;
        ++count;
        if (s->index == entry) {
          position = count <= 2 ? count : 0;
          break;
        }
      }
    }
  }
  Vector3d arc1s, arc1e, arc2s, arc2e;
  if (position == 1) {
    arc1s = leader.arrowPoint, arc1e = S[0];
    arc2s = N > 1 ? S[1] : leader.arrowPoint, arc2e = S[0];
  } else if (position == 2) {
    arc1s = S[0], arc1e = leader.arrowPoint;
    arc2s = S[0], arc2e = N > 1 ? S[1] : leader.arrowPoint;
  }
  int result = cee585(entry, leader, m, position ? &vertex : nullptr, ids);
  bool wrote = false;
  int start = 0;
  Vector3d from = leader.arrowPoint;
  if (position) {
    if (leaderArc(0, a, vertex, arc1s, arc1e, m, ids) == 0) wrote = true;
    if (N > 1 && leaderArc(0, a, vertex, arc2s, arc2e, m, ids) == 0) wrote = true;
    start = 2;
    from = N > 1 ? S[1] : S[0];
  }
  if (settings.kitRoad) start = 1;
  for (int k = start; k < N; ++k) {
    if (leaderLine(0, a, from, S[k], m, ids) == 0) wrote = true;
    from = S[k];
  }
  return wrote ? 0 : result;
}

// ---- Circle search ---------------------------------------------------------------------------------

int cee599(int entry, IgsDimension* record, const TransformMatrix* outer, const TransformMatrix* own) {
  Trace t("cee599");
  int type = entityTable[entry].type;
  if (type != 222 && type != 206) return -1;
  TransformMatrix M = cee_identity();
  if (own) M.compose(own);
  if (outer) M.composeCopy(outer, &M);
  record->circleFlag = 0;
  Vector3d C0, Q0;
  if (type == 222) {
    auto* k = record->kindData.as<RadiusDimensionData>();
    if (!k) return -1;
    C0 = k->centre, Q0 = k->arcPoint;
  } else {
    auto* k = record->kindData.as<DiameterDimensionData>();
    if (!k) return -1;
    C0 = k->linePoint, Q0 = k->firstEnd;
  }
  Vector3d C1 = C0, Q1 = Q0;
  C1.transform(&M);
  Q1.transform(&M);
  IgsEntity& d = entityTable[entry];
  int dimFather = d.fathers ? d.fathers->index : 0;
  std::vector<int> level1, level2;
  double e10 = 10 * ALLG_SYST_EPSL;
  for (int i = 1; i <= entityTable.entityCount; ++i) {
    IgsEntity& a = entityTable[i];
    if (a.type != 100 || cee190(i, currentView.number) != 0) continue;
    int arcFather = a.fathers ? a.fathers->index : 0;
    if (arcFather != dimFather) continue;
    IgsCircularArc arc;
    if (cee280(i, &arc, nullptr) != 0) continue;
    bool written = a.outputCount == 1 && a.outputIds;
    const ArcGeometry& g = written ? arc.arcTransformed : arc.arc;
    const Vector3d& C = written ? C1 : C0;
    const Vector3d& Q = written ? Q1 : Q0;
    double radius = point_distance(arc.arc.centre, arc.arc.start);
    if (point_distance(C, g.centre) <= e10 && std::fabs(point_distance(Q, C) - radius) <= e10) {
      level1.push_back(i);
    } else if (egr975(g.start, g.end, g.centre, Q)) {
      level2.push_back(i);
    }
  }
  if (settings.testLevel >= 5) {
    printf("cee599 : Suchen Level 1, Anzahl gefundener Kreis(-boegen) fuer Radienmass : %ld\n",
           static_cast<long>(level1.size()));
    printf("         Suchen Level 2, Anzahl gefundener Kreis(-boegen) fuer Radienmass : %ld\n",
           static_cast<long>(level2.size()));
  }
  int chosen = !level1.empty() ? level1[0] : !level2.empty() ? level2[0] : 0;
  if (!chosen) return -1;
  IgsEntity& a = entityTable[chosen];
  record->geometry.reset(new (std::nothrow) IgsSubEntity[1]);
  if (!record->geometry) {
    mfa100("cee599", 370, 2);
    return -1;
  }
  IgsSubEntity& s = record->geometry[0];
  s.index = chosen;
  s.type = 100;
  int result = 0;
  if (!(a.outputCount == 1 && a.outputIds)) {
    IgsCircularArc arc;
    std::unique_ptr<IgsTransformMatrix> m;
    if (cee280(chosen, &arc, &m) != 0) {
      record->geometry.reset();
      return -1;
    }
    TransformMatrix combined = M;
    if (m) combined.compose(&m->matrix);
    IdList written(1);
    result = ses280(chosen, arc, &combined, written);
    ldv700(chosen, result, "cee599");
    if (result == 0 && written.count > 0) {
      IgsEntity& w = entityTable[chosen];
      w.outputIds.reset(new (std::nothrow) int[static_cast<size_t>(written.count)]);
      if (w.outputIds) {
        std::memcpy(w.outputIds.get(), written.ids, sizeof(int) * static_cast<size_t>(written.count));
        w.outputCount = written.count;
      }
    }
  }
  IgsEntity& w = entityTable[chosen];
  if (w.outputCount > 0 && w.outputIds) {
    s.outputIds.reset(new (std::nothrow) int[static_cast<size_t>(w.outputCount)]);
    if (s.outputIds) {
      std::memcpy(s.outputIds.get(), w.outputIds.get(), sizeof(int) * static_cast<size_t>(w.outputCount));
      s.outputCount = w.outputCount;
    }
  }
  record->geometryCount = 1;
  record->circleFlag = 1;
  if (level1.empty()) {
    IgsCircularArc arc;
    std::unique_ptr<IgsTransformMatrix> m;
    if (cee280(chosen, &arc, &m) == 0) {
      Vector3d c = arc.arc.centre;
      if (m) c.transform(&m->matrix);
      if (type == 222) {
        if (auto* k = record->kindData.as<RadiusDimensionData>()) k->centre = c;
      } else if (auto* k = record->kindData.as<DiameterDimensionData>()) {
        k->firstEnd = c;
      }
    }
  }
  return result;
}

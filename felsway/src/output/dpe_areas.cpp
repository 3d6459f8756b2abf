// felsway/src/output/dpe_areas.cpp - dpe400/dpe420/dpe421 sectioned areas, dpe805/dpe800 boundary curves and contour chaining, dpe700 composite curves.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <new>
#include <vector>
#include "driver/stt_sections.h"

#include "driver/config.h"
#include "drawing_in/hse_reader.h"
#include "dwg/dwg_kit.h"
#include "entity/igs_params.h"
#include "entity/ldv_entity_table.h"
#include "messages/mfa_messages.h"
#include "messages/trc_trace.h"
#include "output/dpe_output.h"
#include "output/gte_writer.h"
#include "output/vds_records.h"

SonArray::~SonArray() { delete[] data; }

bool SonArray::make(int n) {
  delete[] data;
  data = new (std::nothrow) IgsSubEntity[static_cast<size_t>(n > 0 ? n : 1)];
  capacity = data ? (n > 0 ? n : 1) : 0;
  count = 0;
  return data != nullptr;
}

SonWalk SonArray::walk(int parent, int* counter, int blank, int subordinate, int use, int hierarchy) {
  SonWalk w;
  w.parent = parent;
  w.array = &data;
  w.count = &count;
  w.capacity = &capacity;
  w.groupCounter = counter ? counter : &groupCounter;
  w.status.set(blank, subordinate, use, hierarchy);
  return w;
}

int dpe_son_capacity(int i, const char* module, bool sure, int reserved) {
  int sons = entityTable.valid(i) ? entityTable[i].sonCount : 0;
  if (sons > 0) return sons + reserved;
  printf("%s : FEHLER : Anzahl der Sohnelemente in der lokalen Datenstruktur nicht eingetragen !!!!!\n", module);
  printf(sure ? "                  Anzahl korrigiert -> ABLAUF KORREKT\n"
              : "                  Anzahl korrigiert -> ABLAUF EVTL. KORREKT\n");
  printf("         Index in der lokalen Datenstruktur : %ld\n", static_cast<long>(i));
  return 10;
}

namespace {

// The composite curves of area boundaries written as more than one loop: the curve's entry to the
// directory pointers of its further loops, the area's islands.
std::map<int, std::vector<int>>& islandsOf() {
  static std::map<int, std::vector<int>> islands;
  return islands;
}

// Whether the entry is a member of a sectioned area.
bool boundsArea(int i) {
  for (EntityLink* f = entityTable.valid(i) ? entityTable[i].fathers : nullptr; f; f = f->next)
    if (entityTable.valid(f->index) && entityTable[f->index].type == 230) return true;
  return false;
}

// Writes a composite curve; read is false for a contour made by the chaining, which has no
// record of its own (its attributes and kind are given).
int writeCurve(int i, int position, IgsCompositeCurve& c, bool read) {
  SonArray sons;
  if (!sons.make(dpe_son_capacity(i, "dpe700", false, 0))) return mfa100("dpe700", 370, 2), -1;
  if (read) {
    c.attributes.lineFont = 0;
    int r = hse700(i, position, c);
    if (r != 0) return r;
  }
  // On the kit road the members of a contour that bounds a hatch are one boundary loop.
  bool kit = dwg_road_writing();
  if (kit) dwg_road().loopBegin(sons.capacity);
  dpe150(sons.walk(i, nullptr, 0, 1, 0, 0));
  if (kit) dwg_road().loopEnd(sons.count);
  if (sons.count == 0) return -1;
  if (dpe_iges()) {
    // A composite curve is one chain, each member starting where the one before it ends: the
    // members leave in the order of their chain. Those of an area's boundary that make more than
    // one closed loop (the boundary and its islands) leave as a curve for each loop, this one the
    // loop of the largest extent (which encloses the others), the others curves of their own that
    // the area takes as its islands.
    std::vector<int> all(static_cast<size_t>(sons.count));
    for (int k = 0; k < sons.count; ++k) all[static_cast<size_t>(k)] = k;
    std::vector<std::vector<int>> loops;
    dpe800(sons.data, all, loops);
    if (loops.empty() || (loops.size() > 1 && !boundsArea(i))) loops = {all};
    auto write = [&](int entry, const std::vector<int>& loop, int structure) {
      std::vector<IgsSubEntity> members(loop.size());
      for (size_t k = 0; k < loop.size(); ++k) members[k].value = sons.data[loop[k]].value;
      long start = sectionRecord.p;
      vds700(c, members.data(), static_cast<int>(members.size()));
      EntryFields f = dpe_fields(102, 0, c.attributes);
      f.lineFont = 0;
      f.structure = structure;
      f.status.hierarchy = 1;
      dpe_write_entry(entry, start, f);
    };
    islandsOf().erase(i);
    for (size_t k = 1; k < loops.size(); ++k) {
      int n = ldv125();
      if (n < 0) return mfa100("dpe700", 370, 2), -1;
      IgsEntity& e = entityTable[n];
      e.type = 102;
      e.form = 0;
      e.directory.resetForOutputLabelled("KONTUR");
      write(n, loops[k], 2);
      islandsOf()[i].push_back(static_cast<int>(sectionRecord.d - 2));
      ldv701(n, 'd');
      dpe_store_level_bits(n);
    }
    write(i, loops.front(), c.attributes.lineFont);
  }
  return 0;
}

// End points of a son for the chaining: from the slot's record, else read afresh. For an arc
// its centre goes to centre (when given) and isArc is set.
bool sonEnds(const IgsSubEntity& slot, Vector3d& s, Vector3d& e, Vector3d* centre = nullptr, bool* isArc = nullptr) {
  if (isArc) *isArc = false;
  int type = entityTable.valid(slot.index) ? entityTable[slot.index].type : slot.type;
  const OwnedRecord& rec = slot.parameters;
  IgsLine line;
  IgsCircularArc arc;
  IgsPoint point;
  IgsParametricSpline spline;
  const IgsLine* l = rec.as<IgsLine>();
  const IgsCircularArc* a = rec.as<IgsCircularArc>();
  const IgsPoint* p = rec.as<IgsPoint>();
  const IgsParametricSpline* sp = rec.as<IgsParametricSpline>();
  const IgsConicArc* c = rec.as<IgsConicArc>();
  int position = entityTable.valid(slot.index) ? entityTable[slot.index].elementId() : 0;
  // A son written before this walk (state d) has no record in its slot.
  if (!rec && position > 0) {
    if (type == 110 && hse240(-1, position, line) == 0) l = &line;
    if (type == 100 && hse280(-1, position, arc) == 0) a = &arc;
    if (type == 116 && hse200(-1, position, point) == 0) p = &point;
    if (type == 112 && hse360(-1, position, spline) == 0) sp = &spline;
  }
  if (type == 110 && l) s = l->line.start, e = l->line.end;
  else if (type == 100 && a) {
    s = a->arc.start, e = a->arc.end;
    if (centre) *centre = a->arc.centre;
    if (isArc) *isArc = true;
  }
  else if (type == 112 && sp) s = sp->startPoint, e = sp->endPoint;
  else if (type == 116 && p) s = e = p->point;
  else if (type == 104 && c) {
    s.setTransformed(c->start, slot.matrix ? &slot.matrix->matrix : nullptr);
    e.setTransformed(c->end, slot.matrix ? &slot.matrix->matrix : nullptr);
  } else if (type == 100 || type == 104 || type == 110 || type == 112 || type == 116) {
    if (settings.testLevel >= 5) printf("dpe800 : Konturelementdaten unbekannt !!\n");
    s = e = Vector3d();
  } else {
    return false;
  }
  return true;
}

}  // namespace

int dpe805(const IgsSubEntity* sons, int count, std::vector<int>& curves, std::vector<int>& loose) {
  trc_enter("dpe805");
  curves.clear();
  loose.clear();
  EntityTable& t = entityTable;
  for (int k = 0; k < count; ++k) {
    int s = sons[k].index;
    int curve = -1;
    if (t.valid(s) && t[s].type == 102) curve = s;
    for (EntityLink* f = t.valid(s) ? t[s].fathers : nullptr; f && curve < 0; f = f->next)
      if (t.valid(f->index) && t[f->index].type == 102) curve = f->index;
    if (curve < 0) {
      loose.push_back(k);
      continue;
    }
    bool seen = false;
    for (int c : curves) seen = seen || c == curve;
    if (!seen) curves.push_back(curve);
  }
  trc_exit();
  return loose.empty() ? 0 : -1;
}

int dpe800(const IgsSubEntity* sons, const std::vector<int>& slots, std::vector<std::vector<int>>& contours) {
  trc_enter("dpe800");
  contours.clear();
  size_t n = slots.size();
  std::vector<Vector3d> starts(n), ends(n);
  // Each slot's extent: its end points, for an arc its whole circle.
  std::vector<double> x0(n), y0(n), x1(n), y1(n);
  Vector3d lastS, lastE;
  for (size_t k = 0; k < n; ++k) {
    // A son of another kind takes the end points of the slot examined before it.
    Vector3d centre;
    bool arc = false;
    if (!sonEnds(sons[slots[k]], starts[k], ends[k], &centre, &arc)) starts[k] = lastS, ends[k] = lastE;
    lastS = starts[k];
    lastE = ends[k];
    x0[k] = std::fmin(starts[k].x, ends[k].x), x1[k] = std::fmax(starts[k].x, ends[k].x);
    y0[k] = std::fmin(starts[k].y, ends[k].y), y1[k] = std::fmax(starts[k].y, ends[k].y);
    if (arc) {
      const double r = std::hypot(starts[k].x - centre.x, starts[k].y - centre.y);
      x0[k] = std::fmin(x0[k], centre.x - r), x1[k] = std::fmax(x1[k], centre.x + r);
      y0[k] = std::fmin(y0[k], centre.y - r), y1[k] = std::fmax(y1[k], centre.y + r);
    }
  }
  // The contour of the largest extent encloses the others: it goes first, as the outside one.
  size_t outer = 0;
  double outerArea = -1;
  std::vector<char> used(n, 0);
  size_t lowest = 0;
  while (true) {
    while (lowest < n && used[lowest]) ++lowest;
    if (lowest >= n) break;
    std::vector<int> contour{static_cast<int>(lowest)};
    used[lowest] = 1;
    Vector3d S = starts[lowest], E = ends[lowest];
    bool joined = true;
    while (joined) {
      joined = false;
      for (size_t k = lowest + 1; k < n; ++k) {
        if (used[k]) continue;
        const Vector3d &s = starts[k], &e = ends[k];
        bool c = E.isSame(s), d = S.isSame(e), a = S.isSame(s), f = E.isSame(e);
        if (c) E = e;
        if (d) S = s;
        if (a) S = e;
        if (f) E = s;
        if (c || f) {
          contour.push_back(static_cast<int>(k));
        } else if (d || a) {
          contour.insert(contour.begin(), static_cast<int>(k));
        } else {
          continue;
        }
        used[k] = 1;
        joined = true;
        break;
      }
    }
    if (settings.testLevel >= 5)
      printf("dpe800 : Anzahl Söhne der %d. Kontur : %d\n", static_cast<int>(contours.size() + 1),
             static_cast<int>(contour.size()));
    double cx0 = HUGE_VAL, cy0 = HUGE_VAL, cx1 = -HUGE_VAL, cy1 = -HUGE_VAL;
    for (int k : contour) {
      const size_t j = static_cast<size_t>(k);
      cx0 = std::fmin(cx0, x0[j]), cy0 = std::fmin(cy0, y0[j]);
      cx1 = std::fmax(cx1, x1[j]), cy1 = std::fmax(cy1, y1[j]);
    }
    const double area = (cx1 - cx0) * (cy1 - cy0);
    if (area > outerArea) outer = contours.size(), outerArea = area;
    for (int& k : contour) k = slots[static_cast<size_t>(k)];
    contours.push_back(std::move(contour));
  }
  if (outer > 0) std::rotate(contours.begin(), contours.begin() + static_cast<std::ptrdiff_t>(outer),
                             contours.begin() + static_cast<std::ptrdiff_t>(outer) + 1);
  if (settings.testLevel >= 5) printf("dpe800 : Anzahl erkannter Konturen  ->  %d\n", static_cast<int>(contours.size()));
  trc_exit();
  return 0;
}

int dpe700(int i, int position, IgsCompositeCurve& c) {
  trc_enter("dpe700");
  int r = writeCurve(i, position, c, true);
  trc_exit();
  return r;
}

int dpe400(int i, int position, IgsSectionedArea& area) {
  trc_enter("dpe400");
  if (entityTable.valid(i)) {
    entityTable[i].writtenType = 402;
    entityTable[i].writtenForm = 7;
  }
  SonArray sons;
  if (!sons.make(dpe_son_capacity(i, "dpe400", true, 0))) return mfa100("dpe400", 370, 2), trc_exit(), -1;
  int r = hse400(i, position, area);
  if (r != 0) return trc_exit(), r;
  IgsGroup group;
  group.attributes.copyFrom(&area.attributes);
  group.origin = area.passPoint;
  group.scale = 1.0;
  dpe150(sons.walk(i, nullptr, 0, 2, 0, 0));
  if (sons.count == 0) return trc_exit(), -1;
  if (dpe_iges()) {
    long start = sectionRecord.p;
    vds600(group, sons.data, sons.count);
    EntryFields f = dpe_fields(402, 7, area.attributes);
    f.lineFont = 1;
    dpe_write_entry(i, start, f);
  }
  trc_exit();
  return -88;
}

int dpe420(int i, int position, IgsSectionedArea& area) {
  trc_enter("dpe420");
  int r = hse400(i, position, area);
  if (r != 0) return trc_exit(), r;
  SonArray sons;
  if (!sons.make(dpe_son_capacity(i, "dpe420", true, 0))) return mfa100("dpe420", 370, 2), trc_exit(), -1;
  const bool kit = dwg_road_writing();
  // Boundary elements that lie in no contour of the area form its loops too.
  bool loose = false;
  EntityTable& links = entityTable;
  for (EntityLink* l = links[i].sons; kit && l; l = l->next) {
    if (!links.valid(l->index) || links[l->index].type == 102) continue;
    bool inContour = false;
    for (EntityLink* f = links[l->index].fathers; f && !inContour; f = f->next)
      inContour = links.valid(f->index) && links[f->index].type == 102;
    if (!inContour) loose = true;
  }
  if (kit) dwg_road().hatchBegin(area);
  if (loose) dwg_road().loopBegin(-1);
  dpe150(sons.walk(i, nullptr, 0, 1, 0, 0));
  if (loose) dwg_road().loopEnd(-1);
  if (kit) {
    area.boundaryMark = 0;
    dwg_road().hatchEnd(area);
  }
  if (sons.count == 0) return trc_exit(), -1;
  if (!dpe_iges()) return trc_exit(), 0;
  // Boundary curves are built when the area holds loose elements besides its contours.
  EntityTable& t = entityTable;
  for (int k = 0; k < sons.count; ++k)
    if (!t.valid(sons.data[k].index) || t[sons.data[k].index].type != 102) area.boundaryMark = 1;
  SonArray boundary;
  if (area.boundaryMark == 0) {
    // The curves in their order, then the further loops of each as islands.
    size_t islands = 0;
    for (int k = 0; k < sons.count; ++k)
      if (auto f = islandsOf().find(sons.data[k].index); f != islandsOf().end()) islands += f->second.size();
    if (!boundary.make(sons.count + static_cast<int>(islands))) return mfa100("dpe420", 370, 2), trc_exit(), -1;
    for (int k = 0; k < sons.count; ++k) {
      boundary.data[boundary.count].index = sons.data[k].index;
      boundary.data[boundary.count++].value = sons.data[k].value;
    }
    for (int k = 0; k < sons.count; ++k)
      if (auto f = islandsOf().find(sons.data[k].index); f != islandsOf().end())
        for (int pointer : f->second) boundary.data[boundary.count++].value = pointer;
  } else {
    std::vector<int> curves, loose;
    dpe805(sons.data, sons.count, curves, loose);
    std::vector<std::vector<int>> contours;
    if (!loose.empty() && dpe800(sons.data, loose, contours) != 0) return trc_exit(), -1;
    // Room for the further loops that the curves may be written as (each at most all its sons).
    int room = static_cast<int>(curves.size() + contours.size());
    for (int curve : curves) room += entityTable[curve].sonCount > 0 ? entityTable[curve].sonCount : 10;
    if (!boundary.make(room)) {
      mfa100("dpe420", 370, 2);
      return trc_exit(), -1;
    }
    auto add = [&](int index, int pointer) {
      boundary.data[boundary.count].index = index;
      boundary.data[boundary.count].value = pointer;
      ++boundary.count;
    };
    for (int curve : curves) {
      if (t[curve].state == 'd') {
        add(curve, t[curve].directory.sequence);
        continue;
      }
      IgsCompositeCurve c;
      t[curve].directory.resetForOutput();
      int written = dpe700(curve, t[curve].elementId(), c);
      if (written == 0) {
        add(curve, static_cast<int>(sectionRecord.d - 2));
        ldv701(curve, 'd');
      } else {
        ldv701(curve, 'e');
      }
      dpe_store_level_bits(curve);
      ldv215(curve);
    }
    for (size_t k = 0; k < contours.size(); ++k) {
      int n = ldv125();
      if (n < 0) return mfa100("dpe420", 370, 2), trc_exit(), -1;
      IgsEntity& e = entityTable[n];
      e.type = 102;
      e.form = 0;
      e.directory.resetForOutputLabelled("KONTUR");
      for (int slot : contours[k]) ldv847(n, sons.data[slot].index);
      entityTable[n].sonCursor = entityTable[n].sons;
      IgsCompositeCurve c;
      c.attributes.copyFrom(&area.attributes);
      c.attributes.status = IgsStatus();
      c.attributes.lineFont = k == 0 ? 1 : 2;  // dpe800 puts the enclosing contour first
      if (writeCurve(n, 0, c, false) == 0) {
        add(n, static_cast<int>(sectionRecord.d - 2));
        ldv701(n, 'd');
      } else {
        ldv701(n, 'e');
      }
      dpe_store_level_bits(n);
    }
    for (int curve : curves)
      if (auto f = islandsOf().find(curve); f != islandsOf().end())
        for (int pointer : f->second)
          if (boundary.count < boundary.capacity) add(0, pointer);
  }
  if (boundary.count == 0) return trc_exit(), -1;
  dpe421(i, area, boundary.data, boundary.count);
  trc_exit();
  return 0;
}

int dpe421(int i, IgsSectionedArea& area, const IgsSubEntity* boundary, int count) {
  trc_enter("dpe421");
  if (dpe_iges()) {
    long start = sectionRecord.p;
    vds410(area, boundary, count);
    EntryFields f = dpe_fields(230, entityTable.valid(i) ? entityTable[i].form : 0, area.attributes);
    // The area of a plane, which leaves without a group of its own, is independent.
    for (EntityLink* p = entityTable.valid(i) ? entityTable[i].fathers : nullptr; p; p = p->next)
      if (entityTable.valid(p->index) && entityTable[p->index].groupFlag != 0 && entityTable[p->index].type != 230)
        f.status.subordinate = 0;
    dpe_write_entry(i, start, f);
  }
  trc_exit();
  return 0;
}

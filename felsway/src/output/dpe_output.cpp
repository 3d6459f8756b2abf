// felsway/src/output/dpe_output.cpp - dpe100 the export walk, dpe150/dpe160 son walks, the leaf writers and their directory entries.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/dpe_output.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "driver/chk_levels.h"
#include "driver/config.h"
#include "driver/stt_sections.h"
#include "drawing_in/hse_reader.h"
#include "dwg/dwg_kit.h"
#include "dxf_out/dxf_writer.h"
#include "entity/igs_params.h"
#include "entity/ldv_entity_table.h"
#include "entity/ldv_impl.h"
#include "messages/mfa_messages.h"
#include "messages/trc_trace.h"
#include "output/gte_writer.h"
#include "output/vds_records.h"

namespace {

bool plus() { return modeFlags.has(ModeFlags::PLUS); }
bool blankedLetThrough(int blank) { return settings.blankedFlag != 0 || blank != 1; }

void storeLevelBits(int index) { dpe_store_level_bits(index); }

// The form of an entry; the scratch entry 0 counts, as the dimension parts write through it.
int formOf(int i) {
  if (i == 0 && entityTable.entries) return entityTable[0].form;
  return entityTable.valid(i) ? entityTable[i].form : 0;
}

void stateFromResult(int index, int result, const char* module) {
  switch (result) {
    case 0: ldv701(index, 'd'); break;
    case -99: ldv701(index, 'i'); break;
    case -88: ldv701(index, 'c'); break;
    case -10: break;
    default:
      mfa110(module, 790, 1);
      ldv701(index, 'e');
      break;
  }
}

// Grows the son array for one more slot: 5 at first, then twice the capacity.
bool roomForSon(SonWalk& w, const char* module) {
  if (*w.count + 1 <= *w.capacity) return true;
  int capacity = *w.capacity == 0 ? 5 : *w.capacity * 2;
  IgsSubEntity* grown = IgsSubEntity::growArray(*w.array, *w.count, capacity);
  if (!grown) {
    mfa100(module, 370, 2);
    return false;
  }
  *w.array = grown;
  *w.capacity = capacity;
  return true;
}

// A son written before joins the array as it is; true also for one that failed or is left out.
bool settledSon(SonWalk& w, int s) {
  const IgsEntity& e = entityTable[s];
  if (e.state == 'c' || e.state == 'd') {
    (*w.array)[*w.count].index = s;
    (*w.array)[*w.count].value = e.directory.sequence;
    ++*w.count;
    return true;
  }
  return e.state == 'e' || e.state == 'o' || e.state == 'v';
}

// Books a son by its writer's answer: written, it joins the array; else it leaves the sequence
// (and gives the walk's slot back where the walk filled it). False on a writer's failure. The
// writers may have grown the table or the array: both are taken afresh.
bool bookSon(SonWalk& w, int s, int r, bool filledSlot) {
  EntityTable& t = entityTable;
  IgsSubEntity& done = (*w.array)[*w.count];
  storeLevelBits(s);
  if (r == 0 || r == -10 || r == -88) {
    if (!filledSlot) done.index = s;
    done.value = t[s].directory.sequence;
    ++*w.count;
    ldv701(s, r == -88 ? 'c' : 'd');
    return true;
  }
  t[s].directory.sequence = 0;
  if (filledSlot) done.release();
  if (r == -99) {
    ldv701(s, 'i');
    return true;
  }
  mfa110("dpe150", 790, 1);
  ldv701(s, 'e');
  return false;
}

// The son's parameters made fresh in the walk's slot, with the walk's status.
template <class T>
T* sonParameters(IgsSubEntity& slot, const SonWalk& w) {
  T* e = slot.parameters.create<T>();
  if (e) e->attributes.resetWithStatus(w.status);
  return e;
}

// Reads one leaf and writes it unless `kept` leaves its blank digit out (-99); a reader's error as it is.
template <class T, class Kept>
int readAndWrite(int i, int position, T& e, int (*read)(int, int, T&), int (*write)(int, T&), Kept kept) {
  int r = read(i, position, e);
  if (r != 0) return r;
  return kept(dpe_blank_digit(e.attributes)) ? write(i, e) : -99;
}

// A top-level leaf, read into a record of its own.
template <class T>
int topLeaf(int i, int position, int (*read)(int, int, T&), int (*write)(int, T&)) {
  T e;
  return readAndWrite(i, position, e, read, write, blankedLetThrough);
}

// Reads and writes one top-level entity; the writer's answer.
int dispatchTop(int i, int position, int type, int* groupCounter) {
  switch (type) {
    case 8888: {
      IgsLayer layer;
      return dpe888(i, position, layer);
    }
    case 408: {
      IgsGroup g;
      if (!plus()) return dpe600(i, position, g, groupCounter);
      int r = dpe680(i, position, g, groupCounter);
      if (r == -88) {
        IgsGroup again;
        r = dpe640(i, position, again, groupCounter);
      }
      return r;
    }
    case 402: {
      IgsGroup g;
      return plus() ? dpe640(i, position, g, groupCounter) : dpe600(i, position, g, groupCounter);
    }
    case 210: {
      int kind = 0;
      dpe220(i, position, &kind, sectionRecord);
      return 0;
    }
    case 212:
      if (!dpe_texts_allowed()) return -99;
      return topLeaf(i, position, hse440, dpe440);
    case 116:
      return topLeaf(i, position, hse200, dpe200);
    case 100:
      return topLeaf(i, position, hse280, dpe280);
    case 104: {
      IgsConicArc c;
      IgsTransformMatrix m;
      int r = hse320(i, position, c, m);
      if (r != 0) return r;
      return blankedLetThrough(dpe_blank_digit(c.attributes)) ? dpe_conic_sequence(i, c, m) : -99;
    }
    case 110:
      return topLeaf(i, position, hse240, dpe240);
    case 112:
      return topLeaf(i, position, hse360, dpe330);
    case 444: {
      if (!dpe_texts_allowed()) return -99;
      IgsDimension d;
      return plus() && entityTable[i].sons ? dpe505(i, position, d) : dpe500(i, position, d);
    }
    case 230: {
      IgsSectionedArea area;
      if (plus()) return dpe420(i, position, area);
      if (modeFlags.has(ModeFlags::B1)) return dpe400(i, position, area);
      if (settings.testLevel >= 5)
        printf("-> dpe100 : Fl\xe4" "che (Index:%d, ID:%d) wird ignoriert (Leistungsstufenfehler)\n", i, position);
      return -99;
    }
    case 102: {
      IgsCompositeCurve c;
      return dpe700(i, position, c);
    }
    case 106:
      return topLeaf(i, position, hse710, dpe710);
    default:
      return -1;
  }
}

// Copious data of a sectioned area, or of a group that holds one.
bool hatchMember(int i) {
  EntityTable& t = entityTable;
  if (!t.valid(i)) return false;
  for (EntityLink* f = t[i].fathers; f; f = f->next) {
    if (!t.valid(f->index)) continue;
    const IgsEntity& father = t[f->index];
    if (father.type == 230) return true;
    if (father.type == 402)
      for (EntityLink* s = father.sons; s; s = s->next)
        if (t.valid(s->index) && t[s->index].type == 230) return true;
  }
  return false;
}

bool inHatchOrContour(int parent, unsigned mark) {
  EntityTable& t = entityTable;
  if (!t.valid(parent)) return false;
  for (EntityLink* f = t[parent].fathers; f; f = f->next) {
    int k = f->index;
    if (!t.valid(k) || t[k].visitMark == mark) continue;
    t[k].visitMark = mark;
    if (t[k].type == 230 || t[k].type == 102 || inHatchOrContour(k, mark)) return true;
  }
  return false;
}

}  // namespace

void dpe_store_level_bits(int index) {
  if (!entityTable.valid(index)) return;
  int bits = chk001(index);
  entityTable[index].levelBits = bits;
  modeFlags.requiredLevels |= bits;
}

bool dpe_iges() { return !modeFlags.has(ModeFlags::DXF | ModeFlags::DWG); }
bool dpe_own_dxf() { return modeFlags.has(ModeFlags::DXF) && settings.kitRoad == 0; }
bool dpe_texts_allowed() {
  return (modeFlags.has(ModeFlags::G1) && modeFlags.has(ModeFlags::B1)) || plus();
}

void dpe850(const IgsStatus& s, char* out) {
  auto digit = [](int v, int max) { return v >= 0 && v <= max ? v : 0; };
  snprintf(out, 9, "%02d%02d%02d%02d", digit(s.blank, 1), digit(s.subordinate, 3), digit(s.entityUse, 5),
           digit(s.hierarchy, 2));
}

EntryFields dpe_fields(int type, int form, const IgsAttributes& a) {
  EntryFields f;
  f.type = type;
  f.form = form;
  f.lineFont = a.lineFont;
  f.level = dpe_layer_level(a);
  f.plane = a.level;
  f.lineWeight = a.lineWeight;
  f.colour = a.colour;
  f.status = a.status;
  if (dpe_layer_hidden(f.level)) f.status.blank = 1;
  return f;
}

namespace {

// The layers by name (the first layer of a name wins) and their shown state by level.
std::unordered_map<std::string, int> levelOfName;
std::unordered_map<int, bool> shownOfLevel;
// The plane of every written entry, by entity index.
std::vector<int> writtenPlanes;

std::string trimmedName(const char* text) {
  std::string n = text ? text : "";
  while (!n.empty() && (n.back() == '\r' || n.back() == '\n' || n.back() == ' ' || n.back() == '\t')) n.pop_back();
  return n;
}

}  // namespace

void dpe_layers_clear() {
  levelOfName.clear();
  shownOfLevel.clear();
  writtenPlanes.clear();
}

void dpe_layer_enter(int number, const char* name, bool shown) {
  levelOfName.emplace(trimmedName(name), number);
  shownOfLevel.emplace(number, shown);
}

int dpe_layer_level(const IgsAttributes& a) {
  std::string name = trimmedName(a.layerName.c_str());
  if (name.empty()) return 0;
  auto known = levelOfName.find(name);
  if (known != levelOfName.end()) return known->second;
  int number = 0;
  char rest = 0;
  if (std::sscanf(name.c_str(), "layer%d%c", &number, &rest) == 1 && number >= 0) return number;
  return 0;
}

bool dpe_layer_hidden(int level) {
  auto l = shownOfLevel.find(level);
  return l != shownOfLevel.end() && !l->second;
}

int dpe_blank_digit(const IgsAttributes& a) {
  return dpe_layer_hidden(dpe_layer_level(a)) ? 1 : a.status.blank;
}

int dpe_written_plane(int index) {
  return index >= 0 && static_cast<size_t>(index) < writtenPlanes.size() ? writtenPlanes[static_cast<size_t>(index)] : 0;
}

void dpe_write_entry(int index, long pStart, const EntryFields& f) {
  if (!entityTable.valid(index) && index != 0) return;
  IgsEntity& e = entityTable[index];
  IgsDirectoryEntry& d = e.directory;
  d.type = d.type2 = f.type;
  if (e.type != f.type) {
    e.writtenType = f.type;
    e.writtenForm = f.form;
  }
  d.parameterPointer = static_cast<int>(pStart);
  d.parameterLineCount = static_cast<int>(sectionRecord.p - pStart);
  d.structure = f.structure;
  d.lineFont = f.lineFont;
  d.level = f.level;
  if (index >= 0) {
    if (writtenPlanes.size() <= static_cast<size_t>(index)) writtenPlanes.resize(static_cast<size_t>(index) + 1, 0);
    writtenPlanes[static_cast<size_t>(index)] = f.plane >= 0 ? f.plane : f.level;
  }
  d.matrixPointer = f.matrix;
  d.lineWeight = f.lineWeight;
  d.colour = f.colour;
  d.form = f.form;
  if (f.label) snprintf(d.label, sizeof d.label, "%-8.8s", f.label);
  dpe850(f.status, d.status);
  d.subscript = f.subscript >= 0 ? f.subscript : index;
  std::string l1, l2;
  vds800(d, l1, l2);
  vds820(l1, l2);
}

int dpe_keep_element(int parent, int blank) {
  if (settings.blankedFlag != 0 || blank != 1) return 1;
  return inHatchOrContour(parent, ldv_new_visit_mark()) ? 1 : 0;
}

// ---- Leaf writers -------------------------------------------------------------------------

namespace {

// Writes the IGES parameters through `params` and the directory entry of the fields it gives.
template <class Params>
void igesEntry(int i, Params params) {
  long start = sectionRecord.p;
  EntryFields f = params();
  dpe_write_entry(i, start, f);
}

// A leaf's way out: the own DXF writer, the DWG road or the IGES entry; `notIges` for any other.
template <class Dxf, class Road, class Params>
int leafOut(const char* name, int i, int notIges, Dxf toDxf, Road toRoad, Params params) {
  trc_enter(name);
  if (dpe_own_dxf()) {
    toDxf();
    return trc_exit(), 0;
  }
  if (dwg_road_writing()) return trc_exit(), toRoad();
  if (!dpe_iges()) return trc_exit(), notIges;
  igesEntry(i, params);
  trc_exit();
  return 0;
}

}  // namespace

int dpe200(int i, IgsPoint& p) {
  return leafOut("dpe200", i, 0, [&] { vds200_dxf(p); }, [&] { return dwg_road().point(p); }, [&] {
    vds200(p);
    EntryFields f = dpe_fields(116, 0, p.attributes);
    if (f.lineFont == 0) f.lineFont = 1, f.status.blank = 1;
    f.status.hierarchy = 1;
    return f;
  });
}

int dpe240(int i, IgsLine& l) {
  return leafOut("dpe240", i, 0, [&] { vds240_dxf(l); }, [&] { return dwg_road().line(l); }, [&] {
    vds240(l);
    EntryFields f = dpe_fields(110, 0, l.attributes);
    f.status.hierarchy = 1;
    return f;
  });
}

int dpe280(int i, IgsCircularArc& a) {
  return leafOut("dpe280", i, 0, [&] { vds280_dxf(a); }, [&] { return dwg_road().arc(a); }, [&] {
    vds280(a);
    EntryFields f = dpe_fields(100, 0, a.attributes);
    f.status.hierarchy = 1;
    return f;
  });
}

int dpe360(int i, IgsTransformMatrix& m) {
  trc_enter("dpe360");
  if (!dpe_iges()) return trc_exit(), 0;
  igesEntry(i, [&] {
    vds360(m);
    EntryFields f;
    f.type = 124;
    f.lineFont = 1;
    f.status.hierarchy = 1;
    f.label = "TRFOMATR";
    return f;
  });
  trc_exit();
  return 0;
}

int dpe320(int i, IgsConicArc& c, int matrixPointer, const IgsTransformMatrix& m) {
  return leafOut("dpe320", i, 0, [&] { dxf_conic_polyline(c, m); }, [&] { return dwg_road().conic(c, m); }, [&] {
    vds320(c);
    EntryFields f = dpe_fields(104, formOf(i), c.attributes);
    f.matrix = matrixPointer;
    f.status.hierarchy = 1;
    return f;
  });
}

int dpe_conic_sequence(int i, IgsConicArc& c, IgsTransformMatrix& m) {
  int k = ldv125();
  if (k < 0) return -1;
  IgsEntity& e = entityTable[k];
  e.type = 124;
  e.form = 0;
  e.directory.resetForOutputLabelled("TRFMATRX");
  dpe360(k, m);
  ldv701(k, 'd');
  storeLevelBits(k);
  return dpe320(i, c, static_cast<int>(sectionRecord.d - 2), m);
}

int dpe330(int i, IgsParametricSpline& s) {
  return leafOut("dpe330", i, 0, [&] { dxf_spline_polyline(s); }, [&] { return dwg_road().spline(s); }, [&] {
    // A spline known by its B-spline leaves as that curve; one known only by its segments as those.
    const size_t n = s.controlPoints.size();
    const bool bspline = s.degree >= 1 && n > static_cast<size_t>(s.degree) && s.knots.size() == n + s.degree + 1;
    if (bspline) vds332(s);
    else vds330(s);
    EntryFields f = dpe_fields(bspline ? 126 : 112, 0, s.attributes);
    f.status.hierarchy = 1;
    return f;
  });
}

int dpe440(int i, IgsGeneralNote& n) {
  return leafOut("dpe440", i, -99, [&] { vds440_dxf(n); }, [&] { return dwg_road().texts(n); }, [&] {
    vds440(n);
    EntryFields f = dpe_fields(212, formOf(i), n.attributes);
    f.lineFont = 1;
    f.status.entityUse = 1;
    f.status.hierarchy = 1;
    return f;
  });
}

int dpe560(int i, IgsLeader& l) {
  return leafOut("dpe560", i, -99, [&] { vds520_dxf(l); }, [&] { return dwg_road().leader(l); }, [&] {
    vds520(l);
    EntryFields f = dpe_fields(214, formOf(i), l.attributes);
    f.status.entityUse = 1;
    f.status.hierarchy = 1;
    return f;
  });
}

int dpe710(int i, IgsCopiousData& d) {
  int form = formOf(i);
  auto toRoad = [&] { return dwg_road().copious(d, form, hatchMember(i)); };
  return leafOut("dpe710", i, 0, [&] { vds710_dxf(d, form); }, toRoad, [&] {
    vds710(d);
    EntryFields f = dpe_fields(106, form, d.attributes);
    f.status.entityUse = 1;
    return f;
  });
}

void dpe314(int i, const IgsColorDefinition& c, SectionRecord&) {
  trc_enter("dpe314");
  if (dpe_iges() && entityTable.valid(i)) {
    igesEntry(i, [&] {
      vds314(c);
      EntryFields f;
      f.type = 314;
      f.form = entityTable[i].form;
      f.status.entityUse = 2;
      f.colour = c.attributes.colour;
      f.label = "COL_DEF";
      return f;
    });
  }
  if (entityTable.valid(i)) {
    entityTable[i].state = 'd';
    storeLevelBits(i);
  }
  trc_exit();
}

// ---- Labels and symbols -------------------------------------------------------------------

void dpe220(int i, int position, int* kind, SectionRecord&) {
  trc_enter("dpe220");
  IgsGeneralLabel label;
  IgsGeneralSymbol symbol;
  int k = 0;
  hse220(i, position, &k, label, symbol);
  if (kind) *kind = k;
  IgsSubEntity* array = nullptr;
  int count = 0, capacity = 0, counter = 0;
  SonWalk w;
  w.parent = i;
  w.array = &array;
  w.count = &count;
  w.capacity = &capacity;
  w.groupCounter = &counter;
  dpe160(w);
  if (count > 0 && dpe_iges()) {
    igesEntry(i, [&] {
      vds220(label, array, count);
      EntryFields f = dpe_fields(210, 0, label.attributes);
      if (f.lineFont == 0) f.lineFont = 1, f.status.blank = 1;
      f.status.hierarchy = 1;
      return f;
    });
  }
  delete[] array;
  trc_exit();
}

int dpe160(SonWalk w) {
  trc_enter("dpe160");
  EntityTable& t = entityTable;
  int result = 0;
  for (;;) {
    int position = 0, type = 0, s = 0;
    if (ldv011(w.parent, &position, &type, &s) != 0) break;
    if (!roomForSon(w, "dpe160")) return trc_exit(), -1;
    if (settledSon(w, s)) continue;
    int r = -1;
    switch (type) {
      case 212:
        if (!dpe_texts_allowed()) r = -99;
        else if (IgsGeneralNote* n = t[s].parameters.as<IgsGeneralNote>()) r = dpe440(s, *n);
        break;
      case 214:
        if (!dpe_texts_allowed()) r = -99;
        else if (IgsLeader* l = t[s].parameters.as<IgsLeader>()) r = dpe560(s, *l);
        break;
      case 110:
        if (IgsLine* l = t[s].parameters.as<IgsLine>()) r = dpe240(s, *l);
        break;
      case 100:
        if (IgsCircularArc* a = t[s].parameters.as<IgsCircularArc>()) r = dpe280(s, *a);
        break;
      case 116:
        if (IgsPoint* p = t[s].parameters.as<IgsPoint>()) r = dpe200(s, *p);
        break;
      default:
        break;
    }
    if (!bookSon(w, s, r, false)) result = -1;
  }
  trc_exit();
  return result;
}

// ---- The son walk ---------------------------------------------------------------------------

int dpe150(SonWalk w) {
  trc_enter("dpe150");
  EntityTable& t = entityTable;
  int walkResult = 0;
  for (;;) {
    int position = 0, type = 0, s = 0;
    int end = ldv011(w.parent, &position, &type, &s);
    if (end != 0) {
      if (end == -3) ldv701(w.parent, 'e');
      else if (end == -2) ldv701(w.parent, 'd');
      break;
    }
    t[s].directory.resetForOutput();
    if (!roomForSon(w, "dpe150")) return trc_exit(), -1;
    if (settledSon(w, s)) continue;
    IgsSubEntity& slot = (*w.array)[*w.count];
    auto kept = [&](int blank) { return dpe_keep_element(w.parent, blank) != 0; };
    slot.release();
    slot.index = s;
    slot.type = type;
    int r = -1;
    switch (type) {
      case 408: {
        IgsGroup* g = sonParameters<IgsGroup>(slot, w);
        if (!g) break;
        if (plus()) {
          r = dpe680(s, position, *g, w.groupCounter);
          if (r == -88) r = dpe640(s, position, *g, w.groupCounter);
        } else {
          r = dpe600(s, position, *g, w.groupCounter);
        }
        break;
      }
      case 402: {
        IgsGroup* g = sonParameters<IgsGroup>(slot, w);
        if (!g) break;
        r = plus() ? dpe640(s, position, *g, w.groupCounter) : dpe600(s, position, *g, w.groupCounter);
        break;
      }
      case 8888: {
        IgsLayer layer;
        r = dpe888(s, position, layer);
        break;
      }
      case 210: {
        int kind = 0;
        dpe220(s, position, &kind, sectionRecord);
        r = kind == 210 ? 0 : -1;
        break;
      }
      case 212: {
        if (!dpe_texts_allowed()) {
          r = -99;
          break;
        }
        if (IgsGeneralNote* n = sonParameters<IgsGeneralNote>(slot, w))
          r = readAndWrite(s, position, *n, hse440, dpe440, blankedLetThrough);
        break;
      }
      case 116:
        if (IgsPoint* p = sonParameters<IgsPoint>(slot, w))
          r = readAndWrite(s, position, *p, hse200, dpe200, blankedLetThrough);
        break;
      case 100:
        if (IgsCircularArc* a = sonParameters<IgsCircularArc>(slot, w))
          r = readAndWrite(s, position, *a, hse280, dpe280, kept);
        break;
      case 110:
        if (IgsLine* l = sonParameters<IgsLine>(slot, w)) r = readAndWrite(s, position, *l, hse240, dpe240, kept);
        break;
      case 112:
        if (IgsParametricSpline* sp = sonParameters<IgsParametricSpline>(slot, w))
          r = readAndWrite(s, position, *sp, hse360, dpe330, kept);
        break;
      case 104: {
        IgsConicArc* c = slot.parameters.create<IgsConicArc>();
        slot.matrix.reset(new (std::nothrow) IgsTransformMatrix());
        if (!c || !slot.matrix) break;
        c->attributes.resetWithStatus(w.status);
        r = hse320(s, position, *c, *slot.matrix);
        if (r == 0) r = kept(dpe_blank_digit(c->attributes)) ? dpe_conic_sequence(s, *c, *slot.matrix) : -99;
        break;
      }
      case 444: {
        if (!dpe_texts_allowed()) {
          r = -99;
          break;
        }
        IgsDimension* d = slot.parameters.create<IgsDimension>();
        if (!d) break;
        r = plus() && t[s].sons ? dpe505(s, position, *d) : dpe500(s, position, *d);
        break;
      }
      case 230: {
        if (plus() || modeFlags.has(ModeFlags::B1)) {
          IgsSectionedArea* area = sonParameters<IgsSectionedArea>(slot, w);
          if (!area) break;
          r = plus() ? dpe420(s, position, *area) : dpe400(s, position, *area);
          break;
        }
        if (settings.testLevel >= 5)
          printf("-> dpe150 : Fl\xe4" "che (Index:%d, ID:%d) wird ignoriert (Leistungsstufenfehler)\n", s, position);
        // Below B1 the area's boundary elements still go out, as sons of this parent.
        slot.release();
        ldv701(s, 'd');
        SonWalk inner = w;
        inner.parent = s;
        dpe150(inner);
        ldv701(s, 'd');
        continue;
      }
      case 102:
        if (IgsCompositeCurve* c = sonParameters<IgsCompositeCurve>(slot, w)) r = dpe700(s, position, *c);
        break;
      case 106:
        if (IgsCopiousData* d = sonParameters<IgsCopiousData>(slot, w))
          r = readAndWrite(s, position, *d, hse710, dpe710, blankedLetThrough);
        break;
      default:
        break;
    }
    bookSon(w, s, r, true);
  }
  trc_exit();
  return walkResult;
}

// ---- The export walk ------------------------------------------------------------------------

int dpe100() {
  trc_enter("dpe100");
  if (dwg_road_writing()) dwg_road().beginWalk();
  dpe_subfigures_clear();
  dpe_layers_clear();
  ldv965();
  int index = 0, position = 0, type = 0;
  while (ldv005(&index, &position, &type) == 0) {
    int groupCounter = 0;
    entityTable[index].directory.resetForOutput();
    int r = dispatchTop(index, position, type, &groupCounter);
    storeLevelBits(index);
    stateFromResult(index, r, "dpe100");
  }
  if (plus() && settings.outputFlag) dpe900(0, 0);
  trc_exit();
  return 0;
}

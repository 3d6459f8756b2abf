// felsway/src/entity/ldv_links.cpp - ldv: son and father links, the son order, the next-entity passes and the son walks.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Links come from parameter data, so a damaged file can make them cyclic; every walk that
// climbs fathers or descends sons marks what it has seen and never loops.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "driver/config.h"
#include "entity/ldv_entity_table.h"
#include "entity/ldv_impl.h"
#include "entity/ldv_services.h"
#include "messages/mfa_messages.h"

namespace {

constexpr int kSonOrder[] = {108, 118, 404, 410, 120, 122, 408, 308, 402, 230, 102,
                             210, 216, 206, 202, 222, 218, 220, 106, 104, 112};

EntityTable& table() { return entityTable; }

// Indexes a link may name: 0 .. entityCount + 1, and always inside the allocated array.
bool linkable(int i) {
  EntityTable& t = table();
  return t.entries && i >= 0 && i <= t.entityCount + 1 && i < t.capacity;
}

void reportRange(const char* module, int argument) {
  messageArgs.integer = argument;
  mfa100(module, 975, 2);
  messageArgs.clear();
}

// True for an index a link may name; otherwise the argument is reported for module.
bool linkableOrReported(const char* module, int i, int argument) {
  if (linkable(i)) return true;
  reportRange(module, argument);
  return false;
}

// A new link (malloc); null without memory, reported for module.
EntityLink* newLink(const char* module, int index, int order) {
  EntityLink* l = static_cast<EntityLink*>(std::malloc(sizeof(EntityLink)));
  if (l) {
    l->index = index;
    l->order = order;
    l->next = nullptr;
  } else {
    ldv_no_memory(module);
  }
  return l;
}

// Ordered insertion: before the first link with a greater key (equal keys keep their order).
void insertSon(IgsEntity& a, EntityLink* l) {
  if (!a.sons) {
    a.sons = a.sonTail = a.sonCursor = a.nestedCursor = l;
    a.sonCount = 1;
    a.sonMaxOrder = l->order;
    return;
  }
  a.sonCount += 1;
  if (a.sonTail && !a.sonTail->next && a.sonMaxOrder <= l->order) {
    // No key is greater: the place is the end.
    a.sonTail->next = l;
    a.sonTail = l;
    a.sonMaxOrder = l->order;
    return;
  }
  if (a.sons->order > l->order) {
    l->next = a.sons;
    a.sons = a.sonCursor = a.nestedCursor = l;
    return;
  }
  // The list is sorted: no link before the hint has a greater key than the hint, so a walk for a
  // key not below the hint's may start there (many sons of one key stay linear to link).
  EntityLink* p = a.sonHint && a.sonHint->order <= l->order ? a.sonHint : a.sons;
  while (p->next && p->next->order <= l->order) p = p->next;
  l->next = p->next;
  p->next = l;
  a.sonHint = l;
  if (!l->next) a.sonTail = l;
  if (l->order > a.sonMaxOrder) a.sonMaxOrder = l->order;
}

void appendSon(IgsEntity& a, EntityLink* l) {
  if (l->order > a.sonMaxOrder || !a.sons) a.sonMaxOrder = l->order;
  if (!a.sons) {
    a.sons = a.sonTail = a.sonCursor = a.nestedCursor = l;
  } else {
    EntityLink* tail = a.sonTail && !a.sonTail->next ? a.sonTail : a.sons;
    while (tail->next) tail = tail->next;
    tail->next = l;
    a.sonTail = l;
  }
  a.sonCount += 1;
}

void pushFather(IgsEntity& a, EntityLink* l) {
  l->next = a.fathers;
  a.fathers = l;
  a.fatherCount += 1;
  a.fatherCursor = l;
}

EntityLink* fatherLinkNaming(IgsEntity& son, int father) {
  for (EntityLink* l = son.fathers; l; l = l->next)
    if (l->index == father) return l;
  return nullptr;
}

void reportDelivered(int i, int* id, int* code) {
  IgsEntity& e = table().entries[i];
  if (ldv_out_direction()) {
    if (code) *code = e.type;
    if (id) *id = e.elementId();
  } else {
    if (code) *code = pointer_from_entry(i);
    if (id) *id = 0;
  }
}

}  // namespace

int son_order_key(int s) {
  EntityTable& t = table();
  if (s < 0 || !t.entries || s >= t.capacity) return 99;
  const IgsEntity& e = t.entries[s];
  bool in = !ldv_out_direction();
  if (in && e.type == 104 && e.form == 1) return 99;
  if (in && e.type == 106 && e.form == 40) return 99;
  for (int k = 0; k < static_cast<int>(sizeof kSonOrder / sizeof kSonOrder[0]); ++k)
    if (kSonOrder[k] == e.type) return k;
  if (e.type == 444 && (modeFlags.word & ModeFlags::OUT) && (modeFlags.word & 0x10)) return 20;
  return 99;
}

// A son link to s keyed by its son order; the entry 0 is stored as the null link.
static EntityLink* newSonLink(const char* module, int s) {
  int stored = s == 0 ? kNullLink : s;
  return newLink(module, stored, son_order_key(stored));
}

int ldv846(int a, int s, char kind) {
  TraceScope trace("ldv846");
  if (!linkableOrReported("ldv846", s, 2 * s - 2) || !linkableOrReported("ldv846", a, 2 * a - 2)) return -1;
  IgsEntity& e = table().entries[a];
  if (kind == 'f') {
    EntityLink* l = newSonLink("ldv846", s);
    if (!l) return -1;
    insertSon(e, l);
  } else {
    EntityLink* l = newLink("ldv846", s, 0);
    if (!l) return -1;
    pushFather(e, l);
  }
  return 0;
}

int ldv847(int a, int s) {
  TraceScope trace("ldv847");
  // The father is checked too: an index beyond the table would be written through.
  if (!linkableOrReported("ldv847", s, s) || !linkableOrReported("ldv847", a, a)) return -1;
  EntityLink* l = newSonLink("ldv847", s);
  if (!l) return -1;
  appendSon(table().entries[a], l);
  return 0;
}

int ldv848(int a, int s) {
  TraceScope trace("ldv848");
  if (!linkableOrReported("ldv848", s, s) || !linkableOrReported("ldv848", a, a)) return -1;
  EntityLink* son = newLink("ldv848", s, son_order_key(s));
  if (!son) return -1;
  insertSon(table().entries[a], son);
  EntityLink* father = newLink("ldv848", a, 0);
  if (!father) return -1;
  pushFather(table().entries[s], father);
  return 0;
}

int ldv215(int entry) {
  TraceScope trace("ldv215");
  EntityTable& t = table();
  if (!t.valid(entry)) return 0;
  for (EntityLink* f = t.entries[entry].fathers; f; f = f->next) {
    if (!t.valid(f->index)) continue;
    for (EntityLink* l = t.entries[f->index].sons; l; l = l->next)
      if (l->index == entry) {
        l->index = kRemovedLink;
        break;
      }
  }
  return 0;
}

int ldv001(int entry, int type) {
  TraceScope trace("ldv001");
  EntityTable& t = table();
  if (!t.valid(entry)) return 1;
  IgsEntity& e = t.entries[entry];
  if (type == 0) {
    if (!e.fathers) return 1;
    int f = e.fathers->index;
    return t.valid(f) && t.entries[f].type == 406 ? 1 : 0;
  }
  // Every ancestor once: cycles end and shared ancestors are not climbed twice.
  unsigned mark = ldv_new_visit_mark();
  e.visitMark = mark;
  std::vector<int> pending;
  for (EntityLink* l = e.fathers; l; l = l->next) pending.push_back(l->index);
  while (!pending.empty()) {
    int f = pending.back();
    pending.pop_back();
    if (!t.valid(f) || t.entries[f].visitMark == mark) continue;
    IgsEntity& father = t.entries[f];
    father.visitMark = mark;
    if (father.type == type) return 0;
    for (EntityLink* l = father.fathers; l; l = l->next) pending.push_back(l->index);
  }
  return 1;
}

int ldv006(int entry, int type, int* id, int* code) {
  TraceScope trace("ldv006");
  EntityTable& t = table();
  if (!t.valid(entry)) return -1;
  IgsEntity& e = t.entries[entry];
  if (e.state != 'w') return -1;
  if (type != 0 ? e.type != type : e.sons == nullptr) return -1;
  e.sonCursor = e.sons;
  reportDelivered(entry, id, code);
  return 0;
}

int ldv005(int* index, int* id, int* code) {
  TraceScope trace("ldv005");
  EntityTable& t = table();
  if (index) *index = -1;
  if (t.entityCount == 0 || !t.entries) return -1;
  const bool in = !ldv_out_direction();
  static constexpr int kPassTypes[kScanPasses] = {8888, 408, 308, 402, 230, 102, 402, 444, 216,
                                                  222,  202, 206, 210, 218, 220, 0,   0};
  int last = t.entityCount < t.capacity ? t.entityCount : t.capacity - 1;
  // What ldv006 refuses, passed over without the call: every pass walks the whole table.
  auto waiting = [&](int i, int type, int* id, int* code) {
    const IgsEntity& e = t.entries[i];
    if (e.state != 'w' || (type != 0 ? e.type != type : e.sons == nullptr)) return -1;
    return ldv006(i, type, id, code);
  };
  // Passes whose cursor is past the table are over: skipped at once (the first sixteen
  // compared four at a time where there are vectors).
  int first = 0;
#if defined(__SSE2__)
  static_assert(kScanPasses >= 16);
  {
    const __m128i bound = _mm_set1_epi32(last);
    auto over = [&](int q) {
      return _mm_cmpgt_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t.scanCursors + q)), bound);
    };
    const __m128i low = _mm_packs_epi32(over(0), over(4)), high = _mm_packs_epi32(over(8), over(12));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
    first = __builtin_ctz(~mask);
  }
#endif
  while (first < kScanPasses && t.scanCursors[first] > last) ++first;
  // Each pass of one type walks the table from its cursor. When one ends (no entry of the table
  // changed its state or type while it looked), a single sweep finds for all the type passes
  // after it their first waiting entry; those without one are over at once, without changing
  // anything, so the sweep holds until a pass meets an entry.
  constexpr int kTypePasses = 15;
  int swept[kTypePasses];
  bool sweepHolds = false;
  // The type passes of an entry's type as bits (402 has two), types below 1024 from a table.
  static constexpr struct PassMasks {
    std::uint16_t of[1024];
    constexpr PassMasks() : of() {
      for (int q = 0; q < kTypePasses; ++q)
        if (kPassTypes[q] < 1024) of[kPassTypes[q]] |= static_cast<std::uint16_t>(1u << q);
    }
  } kPassMasks;
  auto sweep = [&](int from) {
    int start = last + 1;
    unsigned open = 0;  // the passes without an entry yet
    for (int q = from; q < kTypePasses; ++q) {
      swept[q] = last + 1;
      int& c = t.scanCursors[q];
      if (c < 1) c = 1;
      if (c <= last) {
        start = std::min(start, c);
        open |= 1u << q;
      }
    }
    for (int i = start; i <= last && open != 0; ++i) {
      const IgsEntity& e = t.entries[i];
      if (e.state != 'w') continue;
      const auto type = static_cast<unsigned>(e.type);
      unsigned m = (type < 1024 ? kPassMasks.of[type] : type == static_cast<unsigned>(kPassTypes[0])) & open;
      for (; m != 0; m &= m - 1) {
        const int q = __builtin_ctz(m);
        if (i >= t.scanCursors[q]) {
          swept[q] = i;
          open &= ~(1u << q);
        }
      }
    }
    sweepHolds = true;
  };
  for (int pass = first; pass < kScanPasses; ++pass) {
    int& cursor = t.scanCursors[pass];
    if (cursor < 1) cursor = 1;
    const int type = kPassTypes[pass];
    const bool anyType = pass >= kTypePasses;
    if (sweepHolds && !anyType && cursor <= last) {
      cursor = swept[pass];
      if (cursor > last) continue;
      sweepHolds = false;
    }
    while (cursor <= last) {
      // Every pass takes waiting entries only, all but the last two of its type only: the others
      // are passed over in a tight loop.
      int i = static_cast<int>(t.entries.firstFrom(static_cast<std::size_t>(cursor), static_cast<std::size_t>(last),
                                                    [&](const IgsEntity& e) {
                                                      return e.state == 'w' && (anyType || e.type == type);
                                                    }));
      if (i > last) {
        cursor = i;
        if (!anyType && pass + 1 < kTypePasses) sweep(pass + 1);
        break;
      }
      cursor = i + 1;
      bool hit = false;
      switch (pass) {
        case 1:
          hit = waiting(i, 408, id, code) == 0 && ldv001(i, 308) == 1 && ldv020(i, 308) != 0;
          break;
        case 2:
          hit = waiting(i, 308, id, code) == 0 && ldv001(i, 308) == 1;
          break;
        case 3:
          hit = waiting(i, 402, id, code) == 0 && ldv001(i, 402) == 1 &&
                !(in && t.entries[i].directory.form == 13);
          break;
        case 5:
          hit = waiting(i, 102, id, code) == 0 && ldv001(i, 102) == 1;
          break;
        case 15:
          hit = waiting(i, 0, id, code) == 0 && ldv001(i, 0) == 1;
          break;
        case 16: {
          IgsEntity& e = t.entries[i];
          hit = e.state == 'w' && e.type != 124;
          if (hit) {
            e.sonCursor = e.sons;
            reportDelivered(i, id, code);
          }
          break;
        }
        default:
          hit = waiting(i, kPassTypes[pass], id, code) == 0;
          break;
      }
      if (hit) {
        if (index) *index = i;
        return 0;
      }
    }
  }
  return -1;
}

int ldv011(int entry, int* id, int* code, int* son) {
  TraceScope trace("ldv011");
  EntityTable& t = table();
  if (code) *code = -1;
  if (id) *id = 0;
  if (!t.valid(entry)) return -3;
  IgsEntity& e = t.entries[entry];
  while (e.sonCursor) {
    EntityLink* l = e.sonCursor;
    e.sonCursor = l->next;
    int s = l->index;
    if (s < 0 || !t.valid(s)) continue;  // removed, null or unusable links
    IgsEntity& sonEntry = t.entries[s];
    if (ldv_out_direction()) {
      if (code) *code = sonEntry.type;
      if (id) *id = sonEntry.elementId();
    } else {
      if (code) *code = pointer_from_entry(s);
    }
    sonEntry.fatherCursor = fatherLinkNaming(sonEntry, entry);
    if (son) *son = s;
    return 0;
  }
  if (!e.sons) return -3;
  return e.fathers ? -2 : -1;
}

int ldv012(int entry, int* id, int* code, int* son) {
  TraceScope trace("ldv012");
  EntityTable& t = table();
  if (code) *code = -1;
  if (id) *id = 0;
  if (!t.valid(entry)) return -1;
  // The depth-first walk over the nested cursors, with an explicit stack; an entry already
  // on the descent path is not entered again (cyclic links of a damaged file).
  std::vector<int> path{entry};
  t.entries[entry].onPath = true;
  auto leave = [&]() {
    for (int i : path) t.entries[i].onPath = false;
  };
  bool resumed = false;  // the top's current son has just been walked to its end
  while (!path.empty()) {
    IgsEntity& e = t.entries[path.back()];
    EntityLink* l = e.nestedCursor;
    if (!l) {
      e.onPath = false;
      path.pop_back();
      resumed = true;
      continue;
    }
    int s = l->index;
    bool usable = s >= 0 && t.valid(s);
    if (!resumed && usable && t.entries[s].type != 308 && !t.entries[s].onPath) {
      path.push_back(s);
      t.entries[s].onPath = true;
      continue;
    }
    resumed = false;
    if (code) *code = 2 * s - 1;
    if (son) *son = s;
    e.nestedCursor = l->next;
    if (!usable) continue;
    IgsEntity& sub = t.entries[s];
    sub.fatherCursor = fatherLinkNaming(sub, path.back());
    if (sub.type == 308) {
      leave();
      return 0;
    }
  }
  if (code) *code = -1;
  if (id) *id = 0;
  return -1;
}

int ldv020(int entry, int type) {
  TraceScope trace("ldv020");
  EntityTable& t = table();
  if (!t.valid(entry)) return 0;
  for (EntityLink* l = t.entries[entry].sons; l; l = l->next)
    if (t.valid(l->index) && t.entries[l->index].type == type) return l->index;
  return 0;
}

int ldv021(int entry, int type) {
  TraceScope trace("ldv021");
  EntityTable& t = table();
  if (!t.valid(entry)) return 0;
  IgsEntity& e = t.entries[entry];
  while (e.sonCursor) {
    EntityLink* l = e.sonCursor;
    e.sonCursor = l->next;
    if (t.valid(l->index) && t.entries[l->index].type == type) return l->index;
  }
  e.sonCursor = e.sons;
  return 0;
}

int ldv401(int entry, int type) {
  TraceScope trace("ldv401");
  EntityTable& t = table();
  if (!t.valid(entry)) return 0;
  unsigned mark = ldv_new_visit_mark();
  int p = entry;
  t.entries[p].visitMark = mark;
  for (;;) {
    EntityLink* l = t.entries[p].fatherCursor;
    if (!l || !t.valid(l->index)) return 0;
    int f = l->index;
    IgsEntity& father = t.entries[f];
    if (father.visitMark == mark) return 0;  // the chain of current fathers runs in a circle
    father.visitMark = mark;
    int ft = father.type;
    if (type == 444 ? (ft == 202 || ft == 206 || ft == 216 || ft == 218 || ft == 220 || ft == 222) : ft == type)
      return f;
    p = f;
  }
}

int ldv965() {
  TraceScope trace("ldv965");
  EntityTable& t = table();
  if (t.entityCount == 0 || !t.entries) return -1;
  const EntityModelServices& s = entityModelServices;
  int last = t.entityCount < t.capacity ? t.entityCount : t.capacity - 1;
  for (int i = 1; i <= last; ++i) {
    int ty = t.entries[i].type;
    bool single = ty == 102 || ty == 230 || ty == 444;
    bool runs = ty == 308 || ty == 402 || ty == 408;
    if ((single || runs) && s.hse131) {
      if (s.hse120) s.hse120();
      int member = 0;
      while (s.hse131(i, t.entries[i].elementId(), &member) == 0) {
        int j = -1;
        if (ldv160(member, 1, last, &j) != 0) continue;
        if (single) {
          ldv846(i, j, 'f');
          ldv846(j, i, 'b');
          continue;
        }
        int probe = member;
        if (s.hse211 && s.hse211("mass", &probe) == 0)
          while (j > 1 && t.entries[j - 1].elementId() == member) --j;
        for (; j <= last && t.entries[j].elementId() == member; ++j) {
          ldv846(i, j, 'f');
          ldv846(j, i, 'b');
        }
      }
    }
    IgsEntity& e = t.entries[i];
    e.sonCursor = e.nestedCursor = e.sons;
  }
  for (int i = 1; i <= last; ++i) {
    IgsEntity& e = t.entries[i];
    if ((e.type == 402 || e.type == 102) && !e.sons) {
      e.state = 'e';
      if (settings.testLevel >= 5) {
        std::printf("-> ldv965 : Komplexes Element (Gruppe) hat keine Soehne !!\n");
        std::printf("            ELEMENT : %ld, INDEX : %ld\n", static_cast<long>(e.type), static_cast<long>(i));
      }
    }
  }
  return 0;
}

// felsway/src/iges_in/pov_parsers.cpp - pov: parameter parsers of the IGES structure entities (links, drawings, views, colours).
// SPDX-License-Identifier: GPL-3.0-or-later
#include "iges_in/pov_parsers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "convert/cee_convert.h"
#include "driver/config.h"
#include "driver/scl_utils.h"
#include "driver/zti_tables.h"
#include "entity/igs_drawing_list.h"
#include "entity/ldv_entity_table.h"
#include "entity/ldv_services.h"
#include "iges_in/hvd_fields.h"
#include "iges_in/iges_levels.h"
#include "messages/mfa_messages.h"
#include "messages/sta_statistics.h"
#include "messages/trc_trace.h"
#include "script/ses_writer.h"

// ---- Field cursor ----------------------------------------------------------------------

ParamCursor::ParamCursor(int entry) {
  if (!entityTable.valid(entry)) return;
  const IgsDirectoryEntry& d = entityTable[entry].directory;
  text_ = hvd800_in(d.type, d.parameterPointer, d.parameterLineCount, local_, sizeof local_);
  p_ = text_;
}

ParamCursor::~ParamCursor() {
  if (text_ != local_) std::free(text_);
}

template <class Reader, class T>
int ParamCursor::read(Reader reader, T& value) {
  sta820();
  if (!p_) return -1;
  if (ended_) return 0;
  int flags = 0;
  T v = value;
  const char* q = reader(p_, &flags, &v);
  if (q) {
    p_ = q;
    if (!(flags & kFieldDefaulted)) value = v;
    if (flags & kFieldEnd) ended_ = true;
    return 1;
  }
  if (flags & kFieldEnd) {
    ended_ = true;
    return 0;
  }
  return -1;
}

int ParamCursor::integer(int& value) { return read(hvd200, value); }
int ParamCursor::real(double& value) { return read(hvd320, value); }
int ParamCursor::realFine(double& value) { return read(hvd320_fine, value); }

int ParamCursor::string(char*& value) {
  value = nullptr;
  // An empty text is the text read, not a default: it is owned by the caller like any other.
  auto text = [](const char* p, int* flags, char** v) {
    const char* q = hvd280(p, flags, v);
    *flags &= ~kFieldDefaulted;
    return q;
  };
  return read(text, value);
}

bool ParamCursor::fits(long count, int fieldsPerItem) const {
  return !ended_ ? hvd_count_fits(p_, count, fieldsPerItem) : count == 0;
}

int pov_link(int entry, int d, bool appended) {
  if (d == 0) return 0;
  int son = entry_from_pointer(d);
  if (!entityTable.valid(son) || son > entityTable.entityCount) {
    messageArgs.integer = d;
    mfa100(appended ? "ldv847" : "ldv846", 975, 2);
    messageArgs.clear();
    return -1;
  }
  if (appended) {
    if (ldv847(entry, son) != 0) return -1;
    return ldv846(son, entry, 'b');
  }
  return ldv848(entry, son);
}

namespace {

struct Trace {
  explicit Trace(const char* name) { trc_enter(name); }
  ~Trace() { trc_exit(); }
};

IgsEntity& E(int i) { return entityTable[i]; }

// Error 370 under the parser's name; -1.
int noMemory(const char* module) {
  mfa100(module, 370, 2);
  return -1;
}

// Attributes and chain of a parsed record.
template <class R>
int finishRecord(int entry, R* record) {
  cee800(record->attributes, E(entry).directory);
  return cee810(entry);
}

// A parser with a record: its trace, no sons yet, a fresh record of type R and the cursor on the
// entry's parameters (error 370 without either), then body(record, cursor).
template <class R, class Body>
int parseRecord(int entry, const char* name, Body body) {
  Trace t(name);
  E(entry).sonCount = 0;
  auto* r = E(entry).parameters.create<R>();
  if (!r) return noMemory(name);
  ParamCursor c(entry);
  if (!c.ok()) return noMemory(name);
  return body(r, c);
}

// Reads n pointers and links them; false when a read failed.
bool readPointers(ParamCursor& c, int entry, int n, bool appended) {
  for (int k = 0; k < n; ++k) {
    int d = 0;
    if (c.pointer(d) < 0) return false;
    pov_link(entry, d, appended);
  }
  return true;
}

// ---- Curves and surfaces ------------------------------------------------------------

int pov100(int entry) {
  return parseRecord<IgsCompositeCurve>(entry, "pov100", [&](IgsCompositeCurve* r, ParamCursor& c) {
    int n = 0;
    if (c.integer(n) < 0 || !c.fits(n, 1)) return noMemory("pov100");
    if (!readPointers(c, entry, n, false)) return noMemory("pov100");
    if (finishRecord(entry, r) != 0) return -1;
    r->attributes.lineFont = E(entry).directory.structure;
    return 0;
  });
}

int pov110(int entry) {
  return parseRecord<IgsPlane>(entry, "pov110", [&](IgsPlane* r, ParamCursor& c) {
    IgsEntity& e = E(entry);
    if (c.real(r->a) < 0 || c.real(r->b) < 0 || c.real(r->c) < 0 || c.real(r->d) < 0) return noMemory("pov110");
    int bound = 0;
    if (c.pointer(bound) < 0) return noMemory("pov110");
    if ((e.form != 0 && bound == 0) || (e.form == 0 && bound != 0)) {
      if (c.ended()) {
        mfa110("pov110", 912, 2);
        bound = 0;
        E(entry).form = E(entry).directory.form = 0;
      } else {
        mfa110("pov110", 913, 2);
        bound = 0;
      }
    }
    pov_link(entry, bound, false);
    if (c.real(r->symbolPoint.x) < 0 || c.real(r->symbolPoint.y) < 0 || c.real(r->symbolPoint.z) < 0 ||
        c.real(r->symbolSize) < 0)
      return noMemory("pov110");
    return finishRecord(entry, r);
  });
}

int surface(int entry, const char* name, int pointers) {
  return parseRecord<IgsSurface>(entry, name, [&](IgsSurface* r, ParamCursor& c) {
    if (!readPointers(c, entry, pointers, false)) return noMemory(name);
    return finishRecord(entry, r);
  });
}
int pov120(int entry) { return surface(entry, "pov120", 2); }
int pov130(int entry) { return surface(entry, "pov130", 2); }
int pov140(int entry) { return surface(entry, "pov140", 1); }

int pov145(int entry) {
  return parseRecord<IgsFlash>(entry, "pov145", [&](IgsFlash* r, ParamCursor& c) {
    if (c.real(r->reference.x) < 0 || c.real(r->reference.y) < 0 || c.real(r->size1) < 0 || c.real(r->size2) < 0 ||
        c.real(r->rotation) < 0)
      return noMemory("pov145");
    if (!readPointers(c, entry, 1, false)) return noMemory("pov145");
    return finishRecord(entry, r);
  });
}

// ---- Annotation and dimensions (no record: the dimension converters read on) ------------

int pointersOnly(int entry, const char* name, const char* layout) {
  Trace t(name);
  E(entry).sonCount = 0;
  ParamCursor c(entry);
  if (!c.ok()) return -1;
  for (const char* k = layout; *k; ++k) {
    if (*k == 'P') {
      if (!readPointers(c, entry, 1, false)) return -1;
    } else {
      double v = 0;
      if (c.real(v) < 0) return -1;
    }
  }
  return 0;
}
int pov200(int entry) { return pointersOnly(entry, "pov200", "PPPRRRPP"); }
int pov210(int entry) { return pointersOnly(entry, "pov210", "PPP"); }
int pov160(int entry) { return pointersOnly(entry, "pov160", "PPPPP"); }
int pov180(int entry) { return pointersOnly(entry, "pov180", "PP"); }
int pov170(int entry) { return pointersOnly(entry, "pov170", "PPP"); }
int pov190(int entry) { return pointersOnly(entry, "pov190", "PP"); }

int pov150(int entry) {
  return parseRecord<IgsGeneralLabel>(entry, "pov150", [&](IgsGeneralLabel* r, ParamCursor& c) {
    int n = 0;
    if (!readPointers(c, entry, 1, false) || c.integer(n) < 0 || !c.fits(n, 1)) return noMemory("pov150");
    if (!readPointers(c, entry, n, false)) return noMemory("pov150");
    return finishRecord(entry, r);
  });
}

int pov225(int entry) {
  return parseRecord<IgsGeneralSymbol>(entry, "pov225", [&](IgsGeneralSymbol* r, ParamCursor& c) {
    int n = 0, m = 0;
    if (!readPointers(c, entry, 1, true) || c.integer(n) < 0 || !c.fits(n, 1)) return noMemory("pov225");
    r->value1 = n;
    if (!readPointers(c, entry, n, true) || c.integer(m) < 0 || !c.fits(m, 1)) return noMemory("pov225");
    r->leaderCount = m;
    if (!readPointers(c, entry, m, true)) return noMemory("pov225");
    r->noteCount = 1;
    return finishRecord(entry, r);
  });
}

int pov220(int entry) {
  return parseRecord<IgsSectionedArea>(entry, "pov220", [&](IgsSectionedArea* r, ParamCursor& c) {
    int pattern = 0, n = 0;
    if (!readPointers(c, entry, 1, false) || c.integer(pattern) < 0) return noMemory("pov220");
    r->patternCode = static_cast<short>(pattern);
    if (c.real(r->passPoint.x) < 0 || c.real(r->passPoint.y) < 0 || c.real(r->passPoint.z) < 0 ||
        c.real(r->distance) < 0 || c.real(r->angle) < 0 || c.integer(n) < 0 || !c.fits(n, 1))
      return noMemory("pov220");
    if (!readPointers(c, entry, n, false)) return noMemory("pov220");
    return finishRecord(entry, r);
  });
}

// ---- Subfigures, groups, drawings, properties, instances, views, colours ----------------

int pov230(int entry) {
  return parseRecord<IgsGroup>(entry, "pov230", [&](IgsGroup* r, ParamCursor& c) {
    int depth = 0, n = 0;
    char* name = nullptr;
    if (c.integer(depth) < 0) return -1;
    r->value = depth;
    if (c.string(name) < 0) return -1;
    std::string cleaned = name ? name : "";
    std::free(name);
    while (!cleaned.empty() && cleaned.back() == ' ') cleaned.pop_back();
    bool replaced = false;
    for (char& ch : cleaned)
      if (ch == ' ') ch = '_', replaced = true;
    if (replaced) mfa110("pov230", 898, 2);
    r->setNames(cleaned.c_str(), nullptr);
    if (c.integer(n) < 0 || !c.fits(n, 1)) return -1;
    if (!readPointers(c, entry, n, false)) return -1;
    return finishRecord(entry, r);
  });
}

int pov240(int entry) {
  Trace t("pov240");
  IgsEntity& e = E(entry);
  e.sonCount = 0;
  int form = e.form;
  if (!(form == 1 || form == 3 || form == 4 || form == 7 || form == 13 || form == 14 || form == 15)) {
    int ints[2] = {form, e.type};
    MessageLocation where;
    where.entityType = e.type;
    where.parameterPointer = e.directory.sequence;
    where.value = 15;
    where.sectionCode = 2;
    mfa126("pov240", 521, 1, 2, 2, ints, 0, nullptr, nullptr, &where);
    return -1;
  }
  ParamCursor c(entry);
  if (!c.ok()) return -1;
  int n = 0, m = 0;
  if (c.integer(n) < 0) return -1;
  if (form == 3 || form == 4) {
    ldv701(entry, 'd');
    int discarded = 0;
    if (c.integer(discarded) < 0) return -1;
  } else if (form == 13) {
    if (c.integer(m) < 0) return -1;
  }
  long members = static_cast<long>(n) + m;
  if (!c.fits(members, form == 4 ? 5 : 1)) return -1;
  for (long k = 0; k < members; ++k) {
    int d = 0;
    if (c.pointer(d) < 0) return -1;
    if (form == 4)
      for (int j = 0; j < 4; ++j) {
        int x = 0;
        if (c.integer(x) < 0) return -1;
      }
    IgsEntity& me = E(entry);
    if (k == 2 && m == 0 && me.sons && me.sons->next && me.sonCount >= 2) {
      int a = me.sons->index, b = me.sons->next->index;
      auto typeOf = [](int i) { return entityTable.valid(i) ? entityTable[i].type : 0; };
      if ((typeOf(a) == 406 && typeOf(b) == 116) || (typeOf(a) == 116 && typeOf(b) == 406)) {
        EntityLink* l = me.sons;
        while (l) {
          EntityLink* next = l->next;
          std::free(l);
          l = next;
        }
        me.sons = me.sonCursor = me.nestedCursor = me.sonTail = me.sonHint = nullptr;
        me.sonCount = 0;
        me.sonMaxOrder = 0;
      }
    }
    if (d == 0) continue;
    int son = entry_from_pointer(d);
    int sonType = entityTable.valid(son) ? entityTable[son].type : 0;
    if (m == 0 || k == 0 || sonType == 116 || sonType == 110 || sonType == 100) pov_link(entry, d, false);
  }
  return 0;
}

int pov250(int entry) {
  return parseRecord<IgsDrawing>(entry, "pov250", [&](IgsDrawing* r, ParamCursor& c) {
    IgsEntity& e = E(entry);
    int n = 0;
    if (c.integer(n) < 0 || !c.fits(n, 3)) return noMemory("pov250");
    if (drawingList.create(3) != 0) return noMemory("pov250");
    if (drawingList.count >= drawingList.capacity && drawingList.grow(drawingList.capacity + 3) != 0)
      return noMemory("pov250");
    r->viewOrigins.reset(new (std::nothrow) Vector3d[n > 0 ? n : 1]);
    DrawingViewEntry* views = new (std::nothrow) DrawingViewEntry[n > 0 ? n : 1];
    if (!r->viewOrigins || !views) {
      delete[] views;
      return noMemory("pov250");
    }
    int valid = 0;
    for (int j = 0; j < n; ++j) {
      int d = 0;
      if (c.pointer(d) < 0) {
        delete[] views;
        return noMemory("pov250");
      }
      MessageLocation where;
      where.entityType = 404;
      where.parameterPointer = e.directory.parameterPointer;
      where.value = j + 3;
      where.sectionCode = 3;
      if (d < 0) {
        mfa126("pov250", 443, 1, 2, 1, &d, 0, nullptr, nullptr, &where);
        d = -d;
      }
      int v = entry_from_pointer(d);
      bool isView = d != 0 && entityTable.valid(v) && v <= entityTable.entityCount && entityTable[v].type == 410;
      if (isView) {
        views[valid].viewIndex = v;
      } else {
        int ints[2] = {d, entityTable.valid(v) ? entityTable[v].type : 0};
        mfa126("pov250", 444, 2, 2, 2, ints, 0, nullptr, nullptr, &where);
      }
      double x = 0, y = 0;
      if (c.real(x) < 0 || c.real(y) < 0) {
        delete[] views;
        return noMemory("pov250");
      }
      if (isView) r->viewOrigins[valid++] = Vector3d(x, y, 0);
    }
    r->viewCount = valid;
    int m = 0;
    if (c.integer(m) < 0 || !c.fits(m, 1)) {
      delete[] views;
      return -1;
    }
    for (int k = 0; k < m; ++k) {
      int d = 0;
      if (c.pointer(d) < 0 || d == 0) break;
      pov_link(entry, d, false);
    }
    DrawingEntry& de = drawingList[drawingList.count++];
    de.release();
    de.drawingIndex = entry;
    de.viewCount = valid;
    de.views = views;
    ldv701(entry, 'r');
    return 0;
  });
}

int pov280(int entry) {
  Trace t("pov280");
  IgsEntity& e = E(entry);
  e.sonCount = 0;
  if (e.form != 6731) return 0;
  ParamCursor c(entry);
  if (!c.ok()) return -1;
  int n = 0;
  if (c.integer(n) < 0 || !c.fits(n, 1)) return -1;
  if (!readPointers(c, entry, n, true)) return -1;
  scriptState.zMechanism = 1;
  return 0;
}

int pov260(int entry) {
  Trace t("pov260");
  E(entry).sonCount = 0;
  ParamCursor c(entry);
  if (!c.ok()) return -1;
  return readPointers(c, entry, 1, false) ? 0 : -1;
}

int pov900(int entry, ParamCursor& c) {
  Trace t("pov900");
  IgsEntity& e = E(entry);
  auto readBack = [&](int& count, std::unique_ptr<int[]>& array) -> int {
    int n = 0;
    int r = c.integer(n);
    if (r < 0) return c.ended() ? -1 : noMemory("pov900");
    if (n <= 0) return 0;
    if (!c.fits(n, 1)) return -1;
    array.reset(new (std::nothrow) int[n]);
    if (!array) return noMemory("pov900");
    count = n;
    for (int k = 0; k < n; ++k) {
      int d = 0;
      if (c.pointer(d) < 0) return c.ended() ? -1 : noMemory("pov900");
      array[k] = entry_from_pointer(d);
    }
    return 0;
  };
  if (readBack(e.associativityCount, e.associativities) != 0) return -1;
  return readBack(e.propertyCount, e.properties);
}

int pov270(int entry) {
  return parseRecord<IgsView>(entry, "pov270", [&](IgsView* r, ParamCursor& c) {
    if (c.integer(r->viewNumber) < 0) return noMemory("pov270");
    int sr = c.real(r->scale);
    if (sr < 0) return noMemory("pov270");
    if (r->scale < ALLG_SYST_EPSL) r->scale = 1.0;
    if (!readPointers(c, entry, 6, true)) return -1;
    cee800(r->attributes, E(entry).directory);
    pov900(entry, c);
    if (cee810(entry) != 0) return -1;
    ldv701(entry, 'r');
    return 0;
  });
}

int pov314(int entry) {
  Trace t("pov314");
  E(entry).sonCount = 0;
  auto* r = E(entry).parameters.create<IgsColorDefinition>();
  if (!r) return noMemory("pov314");
  ParamCursor c(entry);
  if (!c.ok()) {
    mfa100("pov314", 760, 1);
    return -1;
  }
  if (c.real(r->red) < 0 || c.real(r->green) < 0 || c.real(r->blue) < 0) return -1;
  char* name = nullptr;
  if (c.string(name) >= 0) r->name = name;
  zti510();
  auto component = [](double percent) {
    double clipped = percent < -1e6 ? -1e6 : percent > 1e6 ? 1e6 : percent;
    return static_cast<int>(clipped) * 255 / 100;
  };
  int red = component(r->red), green = component(r->green), blue = component(r->blue);
  int count = 0;
  const ColorValue* table = zti_colour_values(&count);
  int best = -1;
  if (table && count > 0) {
    long bestDistance = -1;
    for (int i = 0; i < count; ++i) {
      long dist = labs(table[i].red - red) + labs(table[i].green - green) + labs(table[i].blue - blue);
      if (dist == 0) {
        best = i;
        break;
      }
      if (bestDistance < 0 || dist < bestDistance) bestDistance = dist, best = i;
    }
  }
  if (best < 0) {
    r->value = 1;
    ldv701(entry, 'e');
    return 0;
  }
  r->value = table[best].number;
  if (settings.testLevel > 4)
    printf("-> pov314 : ausgewaehlte Farbe %d (RGB : %d %d %d) aus %d %d %d\n", table[best].number, table[best].red,
           table[best].green, table[best].blue, red, green, blue);
  ldv701(entry, 'd');
  return 0;
}

}  // namespace

void pov_register() {
  EntityModelServices& s = entityModelServices;
  s.pov100 = pov100;
  s.pov110 = pov110;
  s.pov120 = pov120;
  s.pov130 = pov130;
  s.pov140 = pov140;
  s.pov145 = pov145;
  s.pov150 = pov150;
  s.pov160 = pov160;
  s.pov170 = pov170;
  s.pov180 = pov180;
  s.pov190 = pov190;
  s.pov200 = pov200;
  s.pov210 = pov210;
  s.pov220 = pov220;
  s.pov225 = pov225;
  s.pov230 = pov230;
  s.pov240 = pov240;
  s.pov250 = pov250;
  s.pov260 = pov260;
  s.pov270 = pov270;
  s.pov280 = pov280;
  s.pov314 = pov314;
  s.levelFunctions = pov_level_functions;
}

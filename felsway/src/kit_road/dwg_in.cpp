// felsway/src/kit_road/dwg_in.cpp - DwgIn: the read of a file through the kit, the counting and filling walks, the layer records.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit_road/dwg_in.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <limits>
#include <memory>
#include <unordered_map>

#include "classlib/oxu_msg.h"
#include "classlib/oxu_string.h"
#include "driver/config.h"
#include "driver/scl_memory.h"
#include "driver/stt_driver.h"
#include "dwg/dwg_kit.h"
#include "entity/igs_drawing_list.h"
#include "entity/igs_name_list.h"
#include "entity/igs_params.h"
#include "kit/kit_files.h"
#include "kit/kit_services.h"
#include "kit/kit_text.h"
#include "kit_road/dwg_base.h"
#include "kit_road/dwg_graph_attr.h"
#include "kit_road/dwg_in_impl.h"
#include "driver/stt_driver.h"
#include "messages/sta_statistics.h"

namespace dwg_in {

State& state() {
  static State s;
  return s;
}

IgsEntity* reserved_entry(IgsEntity* table, int index, int reserved, int& refused, const char* key, const char* text) {
  if (!table) return nullptr;
  if (index < 1 || index > reserved) {
    if (refused++ == 0) {
      oxu_msg_stream() << oxu_msg_text(key, text) << index;
      oxu_msg_emit(2);
    }
    return nullptr;
  }
  return &reached(table, index);
}

IgsEntity* entry_at(IgsEntity* table, int index) {
  State& s = state();
  return reserved_entry(table, index, s.reserved, s.refused, "DwgIn::ConvertBlock_1",
                        "Record beyond the counted records refused: ");
}

IgsEntity& reached(IgsEntity* table, int index) {
  // The translator's table is made with its entries constructed as the walk reaches them.
  if (table == entityTable.entries.get()) entityTable.entries.reach(static_cast<std::size_t>(index));
  return table[index];
}

int index_of(const IgsEntity* table, const IgsEntity* entry) {
  return table && entry ? static_cast<int>(entry - table) : 0;
}

void fill_attributes(IgsAttributes& a, const kit::Entity& e, const IgsStatus& s) {
  a.reset();
  dwg_graph_attr().getGraphAttr(e, a);
  a.status = s;
  const State::Inherited& in = state().inherited;
  if (!in.active) {
    // By block with no block around it: the foreground colour, as other programs draw it.
    if (e.color.method() == kit::Color::ByBlock) a.colour = dwg_graph_attr().importColor[7];
    return;
  }
  const kit::LayerTableRecord* l = e.database() ? e.database()->get<kit::LayerTableRecord>(e.layer) : nullptr;
  take_inherited(a, in, l && l->name() == "0", e.color.method() == kit::Color::ByLayer,
                 e.color.method() == kit::Color::ByBlock);
}

void take_inherited(IgsAttributes& a, const State::Inherited& in, bool layerZero, bool byLayer, bool byBlock) {
  if (!in.active) return;
  if (layerZero) {
    a.layerName.set(in.level.c_str());
    if (byLayer) a.colour = in.layerColour;
  }
  if (byBlock) a.colour = in.blockColour;
}

State::Inherited inherited_by(const IgsAttributes& a, const State::Inherited& outer, bool hasLayer, bool layerZero,
                              int layerColour) {
  State::Inherited next;
  next.active = true;
  next.level = a.layerName.c_str();
  next.blockColour = a.colour;
  if (hasLayer && layerZero && outer.active) {
    next.layerColour = outer.layerColour;
  } else if (hasLayer) {
    const int c = layerColour < 0 ? -layerColour : layerColour;
    next.layerColour = c < 255 ? dwg_graph_attr().importColor[c] : dwg_graph_attr().importFallbackColor;
  }
  return next;
}

State::Inherited inherit_from(const kit::Entity& r, const IgsStatus& s) {
  IgsAttributes a;
  fill_attributes(a, r, s);  // the reference itself may take from an enclosing one
  const kit::LayerTableRecord* l = r.database() ? r.database()->get<kit::LayerTableRecord>(r.layer) : nullptr;
  return inherited_by(a, state().inherited, l != nullptr, l && l->name() == "0", l ? l->color.colorIndex() : 0);
}

int link_coded(IgsEntity* table, int father, int son, int code, bool fathers) {
  return link_within(table, state().reserved, father, son, code, fathers);
}

int link_within(IgsEntity* table, int reserved, int father, int son, int code, bool fathers) {
  if (!table || father < 1 || son < 1 || father > reserved || son > reserved) return 0;
  auto node = [](int index, int order) {
    EntityLink* l = static_cast<EntityLink*>(std::malloc(sizeof(EntityLink)));
    if (l) l->index = index, l->order = order, l->next = nullptr;
    return l;
  };
  EntityLink* l = node(son, code);
  if (!l) return 0;
  IgsEntity& a = reached(table, father);
  if (!a.sons) {
    a.sons = a.sonTail = a.sonCursor = a.nestedCursor = l;
    a.sonMaxOrder = code;
  } else {
    EntityLink* tail = a.sonTail && !a.sonTail->next ? a.sonTail : a.sons;
    while (tail->next) tail = tail->next;
    tail->next = l;
    a.sonTail = l;
    if (code > a.sonMaxOrder) a.sonMaxOrder = code;
  }
  ++a.sonCount;
  if (fathers) {
    EntityLink* f = node(father, code);
    if (!f) return 0;
    IgsEntity& b = reached(table, son);
    if (!b.fathers) {
      b.fathers = b.fatherCursor = f;
    } else {
      EntityLink* t = b.fathers;
      while (t->next) t = t->next;
      t->next = f;
    }
    ++b.fatherCount;
  }
  return 1;
}

std::string text_8bit(const std::string& s) {
  // The drawing holds Latin-1; the kit's strings are well-formed UTF-8.
  return oxu_utf8_to_latin1(s, false);
}

void report_left_behind(const std::map<std::string, long>& leftBehind) {
  // What the file holds that did not arrive, in one line: the import is no whole one.
  long left = 0;
  std::string list;
  for (const auto& [kind, n] : leftBehind) {
    left += n;
    list += (list.empty() ? "" : ", ") + std::to_string(n) + " " + kind;
  }
  if (left == 0) return;
  oxu_msg_stream() << oxu_msg_text("DwgIn::ReadFile_6", "Entities of the file not converted: ") << list;
  oxu_msg_emit(1);
  const long room = std::numeric_limits<int>::max() - std::max(importCounters.notConverted, 0);
  importCounters.notConverted += static_cast<int>(std::min(left, room));
}

int append_layers_and_line_types(bool listMark) {
  EntityTable& t = entityTable;
  for (NameList* n = &dwgLayerList; n && n->name.isSet(); n = n->next) {
    int index = ldv125();
    if (index < 0) break;
    IgsEntity& e = t[index];
    e.type = e.directory.type = e.directory.type2 = 8888;
    e.form = 0;
    if (IgsLayer* l = e.parameters.create<IgsLayer>()) {
      l->name.set(n->name.c_str());
      l->value = n->number;
      l->colour.number = static_cast<short>(n->colour);
      l->attributes.colour = n->colour;
      l->word2 = index;
      l->word1 = listMark ? n->current : n->state != 0 ? 1 : 0;
      l->attributes.status.blank = n->state != 0 ? 1 : 0;
    }
    n->entityIndex = index;
  }
  dwgLineTypeList.clear();
  LineTypeTable& lt = dwg_graph_attr().collectedLineTypes;
  for (int i = 0; i < lt.count(); ++i) {
    DwgLineType d;
    d.lineStyle = lt[i].cls;
    d.name = lt[i].name;
    d.description = lt[i].description;
    for (int k = 0; k < lt[i].dashCount && k < 6; ++k) d.dashes.push_back(lt[i].dashes[k]);
    dwgLineTypeList.push_back(std::move(d));
  }
  return ldv201('w');
}

std::string kind_name(const kit::Entity& e) {
  const char* name = e.isA().dxfName;
  if (const auto* u = kit::cast<kit::UnknownEntity>(&e)) name = u->dxfName.c_str();
  return name && *name ? name : "UNKNOWN";
}

void count_kind(const std::string& kind, bool arrived) {
  // Each kind its own row: the kinds the roads know in a fixed order, others as they come.
  static const char* const known[] = {"LINE",  "ARC",       "CIRCLE", "ELLIPSE", "SPLINE",   "LWPOLYLINE", "POLYLINE",
                                      "SOLID", "POINT",     "TEXT",   "MTEXT",   "DIMENSION", "LEADER",    "HATCH",
                                      "INSERT", "VIEWPORT", "ATTDEF", "3DFACE",  "TRACE",    "SHAPE",      "3DSOLID",
                                      "RAY",   "XLINE",     "MLINE",  "BODY",    "REGION",   "TOLERANCE"};
  static std::vector<std::string> others;
  int code = 0;
  for (std::size_t i = 0; i < std::size(known) && !code; ++i)
    if (kind == known[i]) code = 6001 + static_cast<int>(i);
  if (!code) {
    auto it = std::find(others.begin(), others.end(), kind);
    if (it == others.end()) it = others.insert(others.end(), kind);
    code = 6101 + static_cast<int>(it - others.begin());
  }
  sta_count_entity(statistics, code, 0, 4096, arrived ? 'd' : 'i', '0', 0);
  for (TypeCount* t = sta_first_type(statistics); t; t = t->right)
    if (t->type == code && !t->name) t->name = strdup(kind.c_str());
}

}  // namespace dwg_in

using namespace dwg_in;

namespace {

std::unique_ptr<kit::Database>& holder() {
  static std::unique_ptr<kit::Database> db;
  return db;
}
bool releaseRegistered = false;

bool named(const kit::BlockTableRecord& r, const char* name) { return kit::names_equal(r.name(), name); }

const IgsStatus kZeroStatus{};

// An entity of the file that the import leaves behind (filling pass): counted by its kind.
void leftBehind(const std::string& kind) {
  ++state().leftBehind[kind];
  ++state().leftCount;
}

}  // namespace

namespace {
long limitOfVisits = 2000000;

// The copies an array reference places, at most cap.
long copiesOf(const kit::BlockReference& b, long cap) {
  const long columns = b.columns > 1 ? b.columns : 1, rows = b.rows > 1 ? b.rows : 1;
  return columns > cap / rows ? cap : columns * rows;
}

// The entity visits the walk of a block makes with its references and dimensions followed,
// each block counted once, at most cap; a block that reaches itself counts as cap.
long visitsOf(kit::Database& db, const kit::BlockTableRecord& r, std::unordered_map<const void*, long>& known,
              long cap) {
  auto it = known.find(&r);
  if (it != known.end()) return it->second;
  known[&r] = cap;
  long n = 0;
  for (kit::Id id : r.entities) {
    if (n >= cap) break;
    const kit::Entity* e = db.get<kit::Entity>(id);
    if (!e) continue;
    kit::Id sub;
    long copies = 1;  // an array reference places columns x rows copies
    if (const auto* b = kit::cast<kit::BlockReference>(e)) {
      sub = b->block;
      copies = copiesOf(*b, cap);
    } else if (const auto* d = kit::cast<kit::Dimension>(e)) {
      sub = d->block;
    }
    n = copies > cap - n ? cap : n + copies;
    if (sub.isNull()) continue;
    if (const kit::BlockTableRecord* s = db.get<kit::BlockTableRecord>(sub)) {
      const long v = visitsOf(db, *s, known, cap);
      const long all = v > 0 && copies > cap / v ? cap : copies * v;
      n = all > cap - n ? cap : n + all;
    }
  }
  known[&r] = n;
  return n;
}

}  // namespace

bool DwgIn::beyondVisitLimit(kit::Database& db) {
  const kit::SymbolTable* t = db.table(db.blockTable());
  if (!t) return false;
  std::unordered_map<const void*, long> known;
  long sum = 0;
  for (kit::Id id : t->records()) {
    const kit::BlockTableRecord* r = db.get<kit::BlockTableRecord>(id);
    if (r && (named(*r, "*PAPER_SPACE") || named(*r, "*MODEL_SPACE"))) sum += visitsOf(db, *r, known, limitOfVisits + 1);
    if (sum > limitOfVisits) return true;
  }
  return false;
}

bool DwgIn::refusedBeyondVisitLimit(kit::Database& db) {
  if (!beyondVisitLimit(db)) return false;
  oxu_msg_stream() << oxu_msg_text("DwgIn::ReadFile_6", "The block references give more entities than ")
                   << visitLimit() << oxu_msg_text("DwgIn::ReadFile_7", "; the file is refused");
  oxu_msg_emit(2);
  return true;
}

void DwgIn::reportReadWarnings(const kit::Database& db) {
  // A file read in part says how many objects it skipped.
  for (const std::string& w : db.header.readWarnings) {
    oxu_msg_stream() << oxu_msg_text("DwgIn::ReadFile_5", "Read with a warning: ") << w;
    oxu_msg_emit(1);
  }
}

void DwgIn::placeArrays(kit::Database& db) {
  const kit::SymbolTable* t = db.table(db.blockTable());
  if (!t) return;
  for (kit::Id id : t->records()) {
    kit::BlockTableRecord* r = db.get<kit::BlockTableRecord>(id);
    if (!r) continue;
    std::vector<kit::Id> placed;
    placed.reserve(r->entities.size());
    for (kit::Id e : r->entities) {
      placed.push_back(e);
      kit::BlockReference* b = db.get<kit::BlockReference>(e);
      if (!b || (b->columns <= 1 && b->rows <= 1)) continue;
      const long columns = b->columns > 1 ? b->columns : 1, rows = b->rows > 1 ? b->rows : 1;
      b->columns = b->rows = 1;
      // The steps run along the reference's rotated axes in its own plane.
      const double c = std::cos(b->rotation), s = std::sin(b->rotation);
      for (long row = 0; row < rows; ++row)
        for (long column = 0; column < columns; ++column) {
          if (row == 0 && column == 0) continue;
          auto copy = std::make_unique<kit::BlockReference>(*b);
          copy->attributes.clear();  // the reference's attributes stay with its first copy
          copy->sequenceEnd = kit::Id();
          const double dx = static_cast<double>(column) * b->columnSpacing, dy = static_cast<double>(row) * b->rowSpacing;
          copy->position.x += dx * c - dy * s;
          copy->position.y += dx * s + dy * c;
          placed.push_back(db.add(std::move(copy), id));
        }
    }
    r->entities = std::move(placed);
  }
}

long DwgIn::visitLimit() { return limitOfVisits; }
void DwgIn::setVisitLimit(long limit) { limitOfVisits = limit > 0 ? limit : 2000000; }
int DwgIn::walkDepth() { return state().depth; }
double DwgIn::viewportScale() { return state().viewportScale; }
int DwgIn::reserved() { return state().reserved; }
int DwgIn::refusedWrites() { return state().refused; }
kit::Database* DwgIn::database() { return holder().get(); }

int DwgIn::init(const char* programPath) {
  dwgInputMode = 1;
  dwg_graph_attr();
  if (!programPath || !*programPath) {
    oxu_msg_stream() << oxu_msg_text("DwgIn::init", "Installation pathname missing. Can not continue!");
    oxu_msg_emit(4);
    return -1;
  }
  return DwgBase::initKit();
}

void DwgIn::releaseDatabase() {
  holder().reset();
  state().db = nullptr;
}

int DwgIn::ReadFile(const char* file) {
  drawingList.destroy();
  int result = -1;
  const std::string name = file ? file : "";
  std::string reason;
  if (!holder()) {
    kit::ReadOptions options;  // no code-page conversion, no partial load, nobody locked out, no password
    options.growing = &adviseHeapGrowth;  // a large drawing's objects fill the heap in huge pages
    kit::Result<std::unique_ptr<kit::Database>> r = kit::read_file(name, options);
    if (r.ok()) {
      holder() = std::move(r.value());
      reportReadWarnings(*holder());
    } else {
      reason = r.error().message;
    }
    if (!releaseRegistered) {
      releaseRegistered = true;
      std::atexit(&DwgIn::releaseDatabase);
    }
  }
  kit::Database* db = holder().get();
  state().db = db;
  if (!db) {
    oxu_msg_stream() << oxu_msg_text("DwgIn::ReadFile_1", "Cannot load AC file ") << name;
    oxu_msg_emit(2);
    if (!reason.empty()) {
      oxu_msg_stream() << oxu_msg_text("DwgIn::ReadFile_4", "Reason: ") << reason;
      oxu_msg_emit(1);
    }
  } else {
    result = convertDatabase(*db, name);
    // The table holds the drawing now: the database's memory serves the conversion's next
    // steps instead of waiting for the program's end.
    forget_graph_walk();
    releaseDatabase();
  }
  kit::stop();
  return result;
}

namespace {

int count_mismatches = 0;

}  // namespace

int DwgIn::countMismatches() {
  return count_mismatches;
}

int DwgIn::convertDatabase(kit::Database& db, const std::string& name) {
  // Every conversion is an import of its own: nothing an earlier one met or counted carries over.
  State& fresh = state();
  fresh = State();
  fresh.db = &db;
  if (db.header.readLeftOut > 0) fresh.leftBehind["left out by the reader"] = db.header.readLeftOut;
  importCounters = ImportCounters();
  forget_graph_walk();
  int result = -1;
  // Nested references that would give more entities than the walk visits refuse the file
  // before the walk and its records cost their memory.
  if (refusedBeyondVisitLimit(db)) return -1;
  placeArrays(db);
  const int counted = CountItems(db);
  printf("CountItems: %d\n", counted);
  // A file with nothing to convert gives an empty drawing: the filling walk still names what
  // it holds that did not arrive.
  if (ldv130(counted + 999, true) != 0) {
    oxu_msg_stream() << oxu_msg_text("DwgIn::ReadFile_3", "No memory for the records of file ") << name;
    oxu_msg_emit(2);
  } else {
    EntityTable& t = entityTable;
    // The links may name every entry of the new table while it is filled.
    t.entityCount = t.lastIndex = t.progressTotal = t.capacity - 1;
    state().reserved = counted;
    state().refused = 0;
    const int generated = GenerateItems(db, t.entries.get(), counted);
    t.entries.settle();
    printf("GenerateItems: %d\n", generated);
    if (generated + 1 != counted || state().refused > 0) {
      ++count_mismatches;
      oxu_msg_stream() << oxu_msg_text("DwgIn::ReadFile_5", "Counted and written records differ: ") << counted
                       << " / " << generated + 1;
      oxu_msg_emit(2);
    }
    const int len = generated + 1;
    t.entityCount = t.lastIndex = t.progressTotal = len > 0 ? len : 0;
    result = append_layers_and_line_types(false);
  }
  if (result == 0) report_left_behind(state().leftBehind);
  return result;
}

int DwgIn::CountItems(kit::Database& db) {
  state().db = &db;
  const kit::SymbolTable* t = db.table(db.blockTable());
  if (!t) return 0;
  const kit::BlockTableRecord* paper = nullptr;
  const kit::BlockTableRecord* model = nullptr;
  for (kit::Id id : t->records()) {
    const kit::BlockTableRecord* r = db.get<kit::BlockTableRecord>(id);
    if (!r) continue;
    if (named(*r, "*PAPER_SPACE") && !paper) paper = r;
    else if (named(*r, "*MODEL_SPACE") && !model) model = r;
  }
  // Counted as the filling walk goes: paper space first; model space, after a paper space
  // that yields records, like a block (its definition record counts).
  state().visits = 0;
  int sum = paper ? ConvertBlock(*paper, kDwgCount, nullptr, 0, kZeroStatus) : 0;
  if (model) sum += ConvertBlock(*model, kDwgCount, nullptr, sum, kZeroStatus);
  return sum;
}

int DwgIn::GenerateItems(kit::Database& db, IgsEntity* table, int) {
  state().db = &db;
  IgsStatus status;
  status.set(0, 0, 0, 0);
  globalParameters.modelScale = 1.0;
  state().visits = 0;
  const kit::SymbolTable* t = db.table(db.blockTable());
  int sum = 0;
  if (!t) return -1;
  for (const char* space : {"*PAPER_SPACE", "*MODEL_SPACE"})
    for (kit::Id id : t->records()) {
      const kit::BlockTableRecord* r = db.get<kit::BlockTableRecord>(id);
      if (r && named(*r, space)) {
        sum += ConvertBlock(*r, kDwgFill, table, sum, status);
        break;
      }
    }
  return sum - 1;
}

namespace {

// The kinds whose records take the scale matrix.
bool scaledKind(const kit::Entity& e) {
  return kit::cast<kit::Line>(&e) || kit::cast<kit::Arc>(&e) || kit::cast<kit::Circle>(&e) || kit::cast<kit::Text>(&e) ||
         kit::cast<kit::Solid>(&e) || kit::cast<kit::LwPolyline>(&e) || kit::cast<kit::Polyline2d>(&e) ||
         kit::cast<kit::Ellipse>(&e) || kit::cast<kit::Spline>(&e) || kit::cast<kit::MText>(&e) ||
         kit::cast<kit::Dimension>(&e);
}

TransformMatrix scaleOnly() {
  TransformMatrix m;
  m.R11 = m.R22 = settings.scale;
  m.R33 = 1;
  return m;
}

}  // namespace

std::unique_ptr<TransformMatrix> DwgIn::scaleMatrix(const kit::Entity& e) {
  if (!scaledKind(e)) return nullptr;
  return std::make_unique<TransformMatrix>(scaleOnly());
}

int DwgIn::linkToParent(int mode, IgsEntity* table, int father, int son) {
  if (mode == kDwgCount || father < 1 || state().depth < 2) return 0;
  return link_coded(table, father, son, 99, true);
}

int DwgIn::linkToDrawing(int mode, IgsEntity* table, int drawing, int son) {
  if (mode == kDwgCount || drawing < 1) return 0;
  return link_coded(table, drawing, son, 99, true);
}

int DwgIn::ConvertBlock(const kit::BlockTableRecord& record, int mode, IgsEntity* table, int start,
                        IgsStatus status) {
  State& s = state();
  kit::Database& db = *s.db;
  // A dimension's block makes no definition: its entities go straight under the dimension
  // (the same in both passes, so that they agree). The mark is taken even by a block too
  // deep to walk, so that it cannot pass to the next block.
  const bool dimensionBlock = s.dimensionBlock;
  s.dimensionBlock = false;
  // Insertions nest no deeper than the kit reads them: a deeper block adds nothing, in both passes.
  if (s.depth >= kit::ReadOptions().maxDepth) return 0;
  ++s.depth;
  int count = 0;
  int f = start;
  const bool paperBlock = named(record, "*PAPER_SPACE");
  if (start > 0 && !dimensionBlock) {
    if (mode == kDwgFill && paperBlock) s.paperSpace = true;
    const int index = start + 1;
    status.subordinate = 1;
    if (const kit::Entity* begin = db.get<kit::Entity>(record.blockBegin))
      count += createBlockDefinition(mode, index, f, table, *begin, status);
    if (count > 0) f = index;
  }
  bool endWalk = false;
  for (kit::Id id : record.entities) {
    if (endWalk) break;
    const kit::Entity* e = db.get<kit::Entity>(id);
    if (!e) continue;
    if (++s.visits > visitLimit()) {
      if (s.visits == visitLimit() + 1 && mode == kDwgCount) {
        oxu_msg_stream() << oxu_msg_text("DwgIn::ConvertBlock_2", "The block references give more entities than ")
                         << visitLimit() << oxu_msg_text("DwgIn::ConvertBlock_3", "; the rest is left out");
        oxu_msg_emit(2);
        ++importCounters.notConverted;
      }
      break;
    }
    s.paperSpace = false;
    bool converted = false;
    IgsAttributes* remembered = nullptr;
    const kit::BlockReference* reference = nullptr;
    // The drawing's own entities, each counted by its kind in the statistics.
    const bool spaceEntity = mode == kDwgFill && s.depth == 1;
    // Invisible entities are left out in both passes.
    if (!e->visible) {
      if (spaceEntity) count_kind(kind_name(*e), false);
      continue;
    }
    const long leftBefore = s.leftCount;
    if (mode == kDwgFill && paperBlock) s.paperSpace = true;
    const int index = start + count + 1;
    // The entity's first record, when the count reserved it (a write beyond is reported below).
    IgsEntity* rec = mode == kDwgFill && table && index >= 1 && index <= s.reserved ? &reached(table, index) : nullptr;
    status.subordinate = f > 0 ? 1 : 0;
    const int before = count;
    auto simple = [&]() {  // rows that add their 1 first and, counting, go on
      ++count;
      return mode == kDwgFill;
    };

    if (const kit::Line* l = kit::cast<kit::Line>(e)) {
      count += createLine(mode, rec, *l, l->start.x, l->start.y, l->end.x, l->end.y, status);
      converted = true;
      if (rec) remembered = record_attributes(rec->parameters);
    } else if (const kit::Arc* a = kit::cast<kit::Arc>(e)) {
      // The kit gives the ends in world coordinates; an arc whose normal points down runs
      // clockwise seen from above, so its ends swap to run counter-clockwise. Counting, the
      // arc is one record, without its points.
      if (mode == kDwgCount) {
        ++count;
      } else {
        kit::Point3 c = a->centerWcs(), p1 = a->startPoint(), p2 = a->endPoint();
        if (a->normal.z < 0) std::swap(p1, p2);
        count += createArc(mode, rec, *a, c.x, c.y, p1.x, p1.y, p2.x, p2.y, a->radius, status);
      }
      converted = true;
      if (rec) remembered = record_attributes(rec->parameters);
    } else if (const kit::Circle* ci = kit::cast<kit::Circle>(e)) {
      if (simple() && rec) {
        if (auto* r = make_record<IgsCircularArc>(*rec, 100, 0)) {
          kit::Point3 c = ci->centerWcs();
          r->arc.centre = Vector3d(c.x, c.y, 0);
          r->arc.start = r->arc.end = Vector3d(c.x + ci->radius, c.y, 0);
          fill_attributes(r->attributes, *e, status);
          remembered = &r->attributes;
        }
      }
      converted = true;
    } else if (const kit::Ellipse* el = kit::cast<kit::Ellipse>(e)) {
      if (simple() && rec) {
        if (auto* r = make_record<IgsConicArc>(*rec, 104, 1)) {
          Vector3d major(el->majorAxis.x, el->majorAxis.y, 0);
          double a = major.normalize();
          r->conic.centre = Vector3d(el->center.x, el->center.y, 0);
          r->conic.semiAxisA = a;
          r->conic.rotation = major.angleXY();
          r->conic.semiAxisB = el->ratio * a;
          kit::Point3 p1 = el->pointAtParam(el->startParam), p2 = el->pointAtParam(el->endParam);
          r->start = r->conic.start = Vector3d(p1.x, p1.y, 0);
          r->end = r->conic.end = Vector3d(p2.x, p2.y, 0);
          fill_attributes(r->attributes, *e, status);
          remembered = &r->attributes;
        }
      }
      converted = true;
    } else if (const kit::Spline* sp = kit::cast<kit::Spline>(e)) {
      if (simple() && rec) {
        if (auto* r = make_record<IgsBSplineCurve>(*rec, 126, 0)) {
          bool planar = std::fabs(sp->normal.x) < 1e-12 && std::fabs(sp->normal.y) < 1e-12;
          for (const kit::Point3& p : sp->controlPoints) planar = planar && std::fabs(p.z - sp->controlPoints[0].z) < 1e-12;
          r->planar = planar ? 1 : 0;
          r->closed = sp->closed ? 1 : 0;
          r->periodic = sp->periodic ? 1 : 0;
          if (!fill_spline(*sp, *r)) leftBehind("SPLINE");
          fill_attributes(r->attributes, *e, status);
          remembered = &r->attributes;
        }
      }
      converted = true;
    } else if (const kit::AttributeDefinition* ad = kit::cast<kit::AttributeDefinition>(e)) {
      if (mode == kDwgFill) {
        addAttributeDefinition(mode, index, f, table, *ad);
      }
    } else if (const kit::Attribute* at = kit::cast<kit::Attribute>(e)) {
      if (mode == kDwgFill) {
        addAttributeValue(mode, index, 0, table, *at);
      }
    } else if (const kit::Text* tx = kit::cast<kit::Text>(e)) {
      if (simple() && rec) {
        convertText(*tx, rec, status);
        remembered = record_attributes(rec->parameters);
      }
      converted = true;
    } else if (const kit::MText* mt = kit::cast<kit::MText>(e)) {
      if (simple() && rec) {
        converted = convertMText(*mt, rec, status);
        if (converted) remembered = record_attributes(rec->parameters);
      } else {
        converted = !mt->contents.empty();
      }
    } else if (const kit::Dimension* d = kit::cast<kit::Dimension>(e)) {
      const bool was = s.insideDimension;
      s.insideDimension = true;
      count += convertDimension(mode, index, table, *d, status);
      s.insideDimension = was;
      converted = true;
      if (rec) remembered = record_attributes(rec->parameters);
    } else if (const kit::Point* pt = kit::cast<kit::Point>(e)) {
      if (simple() && rec) {
        if (auto* r = make_record<IgsPoint>(*rec, 116, 0)) {
          r->point = Vector3d(pt->position.x, pt->position.y, 0);
          fill_attributes(r->attributes, *e, status);
          remembered = &r->attributes;
        }
      }
      converted = true;
    } else if (const kit::Solid* so = kit::cast<kit::Solid>(e)) {
      if (simple() && rec) {
        if (auto* r = make_record<IgsCopiousData>(*rec, 106, 63)) {
          kit::Point3 c[4];
          for (int k = 0; k < 4; ++k) c[k] = so->cornerWcs(k);
          // The file's corners run 1, 2, 4, 3 around the outline (in file order a four-corner
          // solid would be drawn as a bow tie).
          const int n = c[2] == c[3] ? 3 : 4;
          const int order[4] = {0, 1, 3, 2};
          r->count = r->capacity = n;
          r->points.reset(new Vector3d[4]);
          for (int k = 0; k < n; ++k) {
            const kit::Point3& q = c[n == 4 ? order[k] : k];
            r->points[k] = Vector3d(q.x, q.y, q.z);
          }
          fill_attributes(r->attributes, *e, status);
          remembered = &r->attributes;
        }
      }
      converted = true;
    } else if (const kit::BlockReference* br = kit::cast<kit::BlockReference>(e)) {
      count += convertBlockReference(mode, index, table, *br, status);
      reference = br;
      // Block references convert at the level PLUS only: below it they are left behind.
      if (mode == kDwgFill && s.depth == 1 && !modeFlags.has(ModeFlags::PLUS)) leftBehind("INSERT (converted with -plus)");
      converted = true;
      if (rec) remembered = record_attributes(rec->parameters);
    } else if (kit::cast<kit::SequenceEnd>(e)) {
      // nothing
    } else if (const kit::Polyline2d* pl = kit::cast<kit::Polyline2d>(e)) {
      if (simple() && rec) {
        if (auto* r = make_record<IgsCopiousData>(*rec, 106, 11)) {
          // Every vertex in world coordinates with its bulge; a closed polyline ends at its
          // first vertex again, so its closing segment is kept.
          const kit::Vertex2d* first = nullptr;
          for (kit::Id vid : pl->vertices) {
            const kit::Vertex2d* v = db.get<kit::Vertex2d>(vid);
            if (!v || (v->flags & 16)) continue;  // spline frame points are no part of the path
            if (!first) first = v;
            kit::Point3 p = pl->toWcs(v->position);
            r->addPoint(Vector3d(p.x, p.y, p.z), pl->normal.z < 0 ? -v->bulge : v->bulge);
          }
          if (pl->closed && first && r->count > 1) {
            kit::Point3 p = pl->toWcs(first->position);
            r->addPoint(Vector3d(p.x, p.y, p.z), 0);
          }
          fill_attributes(r->attributes, *e, status);
          remembered = &r->attributes;
        }
      }
      converted = true;
    } else if (const kit::Polyline3d* p3 = kit::cast<kit::Polyline3d>(e); p3 && (p3->flags & (16 | 64))) {
      // Meshes hold faces, not a path.
      if (mode == kDwgFill) leftBehind(p3->flags & 64 ? "POLYFACE MESH" : "POLYGON MESH");
    } else if (p3) {
      // A 3D polyline: its vertices in world coordinates as a path (seen from above).
      if (simple() && rec) {
        if (auto* r = make_record<IgsCopiousData>(*rec, 106, 12)) {
          kit::Point3 first;
          bool any = false;
          for (kit::Id vid : p3->vertices) {
            const kit::Vertex2d* v = db.get<kit::Vertex2d>(vid);
            if (!v || (v->flags & 16)) continue;  // spline frame points
            if (!any) first = v->position, any = true;
            r->addPoint(Vector3d(v->position.x, v->position.y, v->position.z), 0);
          }
          if ((p3->flags & 1) && any && r->count > 1) r->addPoint(Vector3d(first.x, first.y, first.z), 0);
          fill_attributes(r->attributes, *e, status);
          remembered = &r->attributes;
        }
      }
      converted = true;
    } else if (const kit::Viewport* vp = kit::cast<kit::Viewport>(e)) {
      if (simple() && rec && !convertViewport(*vp, rec, index)) endWalk = true;
    } else if (const kit::Leader* le = kit::cast<kit::Leader>(e)) {
      if (simple() && rec) {
        if (auto* r = make_record<IgsLeader>(*rec, 214, 1)) {
          const int n = static_cast<int>(le->vertices.size());
          if (n >= 1) {
            r->segmentCount = n;
            r->segmentPoints.reset(new Vector3d[static_cast<size_t>(n)]);
            for (int k = 0; k < n; ++k)
              r->segmentPoints[k] = Vector3d(le->vertices[k].x, le->vertices[k].y, le->vertices[k].z);
            r->arrowPoint = r->segmentPoints[0];
          }
          fill_attributes(r->attributes, *e, status);
          remembered = &r->attributes;
        }
      }
      converted = true;
    } else if (const kit::Hatch* h = kit::cast<kit::Hatch>(e)) {
      const int hatchRecords = convertHatch(mode, table, *h, index, f, status);
      count += hatchRecords;
      if (mode == kDwgFill && hatchRecords == 0) leftBehind("HATCH");
      else if (mode == kDwgFill && s.depth == 1 && !modeFlags.has(ModeFlags::PLUS)) leftBehind("HATCH (converted with -plus)");
      converted = true;
    } else if (const kit::LwPolyline* lw = kit::cast<kit::LwPolyline>(e)) {
      count += convertPolyline(mode, table, *lw, index, f, status);
      converted = true;
    } else if (const kit::UnknownEntity* u = kit::cast<kit::UnknownEntity>(e)) {
      if (mode == kDwgFill) leftBehind(u->dxfName.empty() ? "UNKNOWN" : u->dxfName);
    }

    auto scaled = [&](IgsEntity* r, const kit::Entity& of) {
      if (!scaledKind(of)) return;
      const TransformMatrix m = scaleOnly();
      if (r->matrix) {
        r->matrix->matrix.compose(&m);
      } else if (auto* tm = new (std::nothrow) IgsTransformMatrix()) {
        tm->matrix = m;
        r->matrix.reset(tm);
      }
    };
    if (spaceEntity) count_kind(kind_name(*e), count > before && s.leftCount == leftBefore);
    if (spaceEntity && rec && count > before) {
      // Named by its kind and handle, should its conversion fail.
      char handle[24];
      std::snprintf(handle, sizeof handle, " %llX", static_cast<unsigned long long>(e->id().handle));
      ldv_set_source(index, kind_name(*e) + handle);
    }
    if (mode == kDwgFill && count > before && !rec) entry_at(table, index);  // reports the refused write
    if (mode == kDwgFill && count > before && rec) scaled(rec, *e);
    if (converted && mode == kDwgFill && count > before) {
      linkToParent(mode, table, f, index);
      if (s.paperSpace && drawingList.count > 0 && drawingList.data)
        linkToDrawing(mode, table, drawingList[0].drawingIndex, index);
      if (remembered && remembered->level == -1 && f > 0) remembered->level = IgsEntity::level(f);
    }
    // The values of a reference's visible attributes: notes of their own beside the reference
    // (they stand in world coordinates), in both passes.
    if (reference)
      for (kit::Id aid : reference->attributes) {
        const kit::Attribute* at = db.get<kit::Attribute>(aid);
        if (!at || !at->visible || (at->flags & 1) || at->text.empty()) continue;
        const int ai = start + count + 1;
        ++count;
        if (mode != kDwgFill) continue;
        IgsEntity* arec = table && ai >= 1 && ai <= s.reserved ? &reached(table, ai) : nullptr;
        if (!arec) {
          entry_at(table, ai);
          continue;
        }
        convertText(*at, arec, status);
        arec->type = arec->directory.type = arec->directory.type2 = 6051;
        scaled(arec, *at);
        linkToParent(mode, table, f, ai);
        if (s.paperSpace && drawingList.count > 0 && drawingList.data)
          linkToDrawing(mode, table, drawingList[0].drawingIndex, ai);
        if (IgsAttributes* aa = record_attributes(arec->parameters); aa && aa->level == -1 && f > 0)
          aa->level = IgsEntity::level(f);
      }
  }
  s.paperSpace = false;
  --s.depth;
  return count;
}

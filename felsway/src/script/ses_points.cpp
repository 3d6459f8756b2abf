// felsway/src/script/ses_points.cpp - ses1000, ses1001: point statements, the point registry, length variables, view clipping.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <new>
#include <vector>

#include "convert/cee_convert.h"
#include "entity/egr_geometry.h"
#include "driver/config.h"
#include "messages/mfa_messages.h"
#include "script/ses_impl.h"
#include "script/ses_registry.h"

OriginRecord originRecord;

// ---- The point registry -------------------------------------------------------------------

std::size_t PointRegistry::probe(std::uint64_t k) const {
  const std::size_t mask = slotCount_ - 1;
  for (std::size_t i = mix(k) & mask;; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (s.head < 0 || s.key == k) return i;
  }
}

int PointRegistry::search(double x, double y, std::int64_t cx, std::int64_t cy, int context, std::size_t* own) const {
  const std::int64_t ox = tile(cx), oy = tile(cy);
  // The tiles holding the nine cells; of the matches the first in cell order, then insertion.
  int best = -1;
  std::int64_t bestX = 0, bestY = 0;
  for (std::int64_t tx = tile(cx - 1); tx <= tile(cx + 1); ++tx)
    for (std::int64_t ty = tile(cy - 1); ty <= tile(cy + 1); ++ty) {
      const std::size_t i = probe(key(tx, ty));
      if (tx == ox && ty == oy) *own = i;
      const Slot& s = slots_[i];
      if (s.head < 0) continue;
      for (int k = s.head; k >= 0; k = entry(k).next) {
        const Entry& e = entry(k);
        if (e.context != context || !(std::fabs(e.x - x) <= tolerance) || !(std::fabs(e.y - y) <= tolerance)) continue;
        const std::int64_t ex = cell(e.x), ey = cell(e.y);
        if (ex < cx - 1 || ex > cx + 1 || ey < cy - 1 || ey > cy + 1) continue;
        if (best < 0 || ex < bestX || (ex == bestX && (ey < bestY || (ey == bestY && k < best)))) {
          best = k;
          bestX = ex;
          bestY = ey;
        }
      }
    }
  return best;
}

int PointRegistry::find(double x, double y, int context) const {
  if (!std::isfinite(x) || !std::isfinite(y) || tiles_ == 0) return 0;
  std::size_t own = 0;
  const int best = search(x, y, cell(x), cell(y), context, &own);
  return best < 0 ? 0 : entry(best).element;
}

int PointRegistry::findOrAdd(double x, double y, int context, int element) {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0;
  if (full()) {
    // The table grows before the add: the slot the lookup ends at would move.
    int found = find(x, y, context);
    if (found) return found;
    add(x, y, context, element);
    return 0;
  }
  // The point's own tile is one of those searched: its slot takes the entry.
  const std::int64_t cx = cell(x), cy = cell(y);
  std::size_t own = 0;
  const int best = search(x, y, cx, cy, context, &own);
  const int found = best < 0 ? 0 : entry(best).element;
  if (found) return found;
  insert(own, key(tile(cx), tile(cy)), x, y, context, element);
  return 0;
}

void PointRegistry::add(double x, double y, int context, int element) {
  if (full()) grow();
  const std::uint64_t k = key(tile(cell(x)), tile(cell(y)));
  insert(probe(k), k, x, y, context, element);
}

void PointRegistry::insert(std::size_t slot, std::uint64_t k, double x, double y, int context, int element) {
  const int index = static_cast<int>(count_);
  if ((count_ >> kBlockShift) == blocks_.size() && !addBlock()) throw std::bad_alloc();
  // The next block comes while this one still has room: it is faulted in before it is written.
  if ((count_ & kBlockMask) == kBlockMask - kBlockMask / 8 && (count_ >> kBlockShift) + 1 == blocks_.size())
    addBlock();
  ++count_;
  Slot& s = slots_[slot];
  if (s.head < 0) {
    s = {k, index};
    ++tiles_;
    entry(index) = {x, y, context, element, -1};
  } else {
    entry(index) = {x, y, context, element, s.head};
    s.head = index;
  }
}

bool PointRegistry::addBlock() {
  HugeBlock block;
  if (!block.allocate((kBlockMask + 1) * sizeof(Entry))) return false;
  blocks_.push_back(std::move(block));
  return true;
}

void PointRegistry::grow() { rebuild(slotCount_ ? slotCount_ * 2 : 1024); }

std::size_t PointRegistry::slotsFor(std::size_t tiles) {
  if (tiles > (std::size_t{1} << 19)) tiles = std::size_t{1} << 19;
  std::size_t count = 1024;
  while ((tiles + 1) * 2 > count) count *= 2;
  return count;
}

void PointRegistry::reserve(std::size_t tiles) {
  if (count_ != 0 || slots_) return;
  rebuild(slotsFor(tiles));
}

void PointRegistry::prepare(std::size_t tiles) {
  static_assert(sizeof(Slot) == 16);
  if (count_ != 0 || slots_) return;
  const std::size_t count = slotsFor(tiles);
  if (prepared_.size() == count * sizeof(Slot)) return;
  Slot empty{0, -1};
  unsigned char pattern[sizeof(Slot)] = {};
  std::memcpy(pattern, &empty, sizeof pattern);  // the padding as zeros
  prepared_.start(count * sizeof(Slot), pattern);
}

void PointRegistry::rebuild(std::size_t count) {
  HugeBlock memory;
  Slot* fresh = nullptr;
  if (!slots_ && prepared_.size() == count * sizeof(Slot)) {
    // The empty table that prepare() made.
    memory = prepared_.take();
    fresh = static_cast<Slot*>(memory.data());
  } else {
    prepared_.reset();
    if (!memory.allocate(count * sizeof(Slot))) throw std::bad_alloc();
    fresh = static_cast<Slot*>(memory.data());
    for (std::size_t i = 0; i < count; ++i) fresh[i] = Slot{0, -1};
  }
  const std::size_t mask = count - 1;
  for (std::size_t j = 0; j < slotCount_; ++j) {
    const Slot& s = slots_[j];
    if (s.head < 0) continue;
    std::size_t i = mix(s.key) & mask;
    while (fresh[i].head >= 0) i = (i + 1) & mask;
    fresh[i] = s;
  }
  slotMemory_ = std::move(memory);
  slots_ = fresh;
  slotCount_ = count;
}

void PointRegistry::clear() {
  blocks_.clear();
  count_ = 0;
  slotMemory_.reset();
  slots_ = nullptr;
  slotCount_ = 0;
  tiles_ = 0;
}

namespace {

PointRegistry registry;

// Length registry: a binary tree by magnitude, walked without recursion.
struct LengthNode {
  double magnitude = 0;
  int positive = 0;
  int negative = 0;
  LengthNode* left = nullptr;
  LengthNode* right = nullptr;
};
LengthNode* lengthRoot = nullptr;

// The point a statement places its further points from (its first point, a centre) and the
// element the registry finds for it: the same while no point added since matches it, so it is
// not searched again. Every element number is positive.
struct Anchor {
  double x = 0, y = 0;
  int context = 0;
  int element = 0;
  bool set = false;
} anchor;

}  // namespace

void ses_registry_free() {
  registry.clear();
  anchor.set = false;
  originRecord = OriginRecord();
}

void ses_registry_renew() {
  double t = registry.tolerance;
  registry.clear();
  anchor.set = false;
  registry.tolerance = t;
}

void ses_registry_reserve(std::size_t points) { registry.reserve(points); }

void ses_registry_prepare(std::size_t points) { registry.prepare(points); }

void ses_registry_set_tolerance(double t) {
  if (registry.empty() && registry.tolerance == 0) registry.tolerance = t;
}

void ses_point_prefetch(const Vector3d& p) { registry.prefetch(p.x, p.y); }

void ses_set_origin(int element, double x, double y) {
  originRecord.element = element;
  originRecord.x = x;
  originRecord.y = y;
  originRecord.present = true;
  if (registry.tolerance == 0) registry.tolerance = ALLG_SYST_EPSL;
  anchor.set = false;
  registry.findOrAdd(0, 0, element, element);
}

void ses_lengths_free() {
  std::vector<LengthNode*> stack;
  if (lengthRoot) stack.push_back(lengthRoot);
  while (!stack.empty()) {
    LengthNode* n = stack.back();
    stack.pop_back();
    if (n->left) stack.push_back(n->left);
    if (n->right) stack.push_back(n->right);
    delete n;
  }
  lengthRoot = nullptr;
}

int ses_length_variable(double v, int proposed) {
  double e = ALLG_SYST_EPSL;
  if (!lengthRoot) {
    lengthRoot = new (std::nothrow) LengthNode();
    if (!lengthRoot) return -1;
  }
  double a = std::fabs(v);
  bool positive = v > 0;
  LengthNode* node = lengthRoot;
  for (;;) {
    if (std::fabs(a - node->magnitude) < e / 100) break;
    LengthNode*& next = a >= node->magnitude ? node->right : node->left;
    if (!next) {
      next = new (std::nothrow) LengthNode();
      if (!next) return -1;
      next->magnitude = a;
      node = next;
      break;
    }
    node = next;
  }
  int& mine = positive ? node->positive : node->negative;
  int other = positive ? node->negative : node->positive;
  if (mine) return mine;
  mine = proposed;
  std::string line = "L" + std::to_string(proposed) + "=";
  if (other) line += "length_inverse(L" + std::to_string(other) + ")";
  else line += "ZVCreateLengthAbsolute(" + ses_format_real(positive ? a : -a) + ",\"\")";
  ses_line(line);
  return 0;
}

namespace {

// An offset of a point statement: a number, or a length variable (its statement written when
// it is new).
struct Offset {
  bool real;
  double value;
  int length;
};

[[gnu::noinline]] Offset lengthOffset(double value) {
  int proposed = scriptState.lengthCounter;
  int n = ses_length_variable(value, proposed);
  if (n < 0) {
    mfa110("ses1000", 370, 2);
    return {false, 0, 0};
  }
  if (n == 0) {
    ++scriptState.lengthCounter;
    n = proposed;
  }
  return {false, 0, n};
}

[[gnu::always_inline]] inline Offset offset(double value) {
  return settings.pointMode != 0 ? Offset{true, value, 0} : lengthOffset(value);
}

[[gnu::always_inline]] inline void putOffset(ScriptCursor& line, const Offset& o) {
  if (o.real) line.real(o.value);
  else line.value(ScriptValue::Length, o.length);
}

int writePoint(const char* module, int entry, const IgsAttributes* attributes, const Vector3d* r,
               const Vector3d& p, bool attributed) {
  if (!originRecord.present) ses_main_model_start();
  int context = originRecord.element;
  int n = 0;
  if (!r) {
    n = originRecord.element;
  } else if (anchor.set && anchor.x == r->x && anchor.y == r->y && anchor.context == context) {
    n = anchor.element;
  } else {
    n = registry.find(r->x, r->y, context);
    anchor = {r->x, r->y, context, n, n > 0};
  }
  if (n == 0) printf("%s_create_point : Bezugspunkt nicht gefunden !\n", module);
  int k = scriptState.elementCounter;
  int found = registry.findOrAdd(p.x, p.y, context, k);
  if (found) {
    if (!r) anchor = {p.x, p.y, context, found, true};
    return found;
  }
  if (std::isfinite(p.x) && std::isfinite(p.y)) {
    // Added as k: an anchor it matches may be found as another element now.
    const double t = registry.tolerance;
    if (anchor.set && std::fabs(p.x - anchor.x) <= t && std::fabs(p.y - anchor.y) <= t) anchor.set = false;
    if (!r && k > 0) anchor = {p.x, p.y, context, k, true};
  }
  double dx = r ? p.x - r->x : p.x - originRecord.x;
  double dy = r ? p.y - r->y : p.y - originRecord.y;
  double tdx = dx, tdy = dy;  // the magnitudes compared by the attributed writer
  auto oversized = [&](double& d, double& originPart) {
    bool bad = std::fabs(d) > 2147483646.0 || (attributed && std::isnan(d));
    if (!bad) return;
    if (scriptState.elementCounter == 2 && std::isfinite(d)) {
      mfa110("ses1000", 1041, 2);
      originPart = d;
    } else {
      mfa110("ses1000", 1040, 2);
    }
    d = 0;
  };
  oversized(dx, originRecord.x);
  oversized(dy, originRecord.y);
  double e = ALLG_SYST_EPSL / 100;
  double cx = attributed ? tdx : dx, cy = attributed ? tdy : dy;
  auto within = [e](double v) { return !std::isnan(v) && std::fabs(v) <= e; };
  // The attributed tail is made before the line, for every attributed point, as the colour
  // lookup marks a colour definition done.
  char colour[kAttributeChars], source[kAttributeChars];
  std::size_t colourLength = 0, sourceLength = 0;
  if (attributed) {
    colourLength = ses870_to(colour, attributes ? attributes->colour : 0);
    sourceLength = ses_source_group_to(source, entry);
  }
  double f = scriptState.unitFactor;
  // The offsets' length variable statements go out before the line.
  enum { Same, SameX, SameY, Relative } kind = Relative;
  Offset first{}, second{};
  if (within(cx) && within(cy)) {
    kind = Same;
  } else if (within(cx)) {
    kind = SameX;
    first = offset(dy * f);
  } else if (within(cy)) {
    kind = SameY;
    first = offset(dx * f);
  } else {
    first = offset(dx * f);
    second = offset(dy * f);
  }
  if (kind != Same) ++scriptState.statementCounter;
  // The line straight into the pending block, its numbers left to the stream's writer.
  if (ses_room(2 * kAttributeChars + 64, 4)) {
    ScriptCursor line;
    line.element(k);
    if (kind == Same) {
      line.put('=');
      line.element(n);
    } else {
      if (kind == SameX) line.literal("=ZVCreatePointSameX(");
      else if (kind == SameY) line.literal("=ZVCreatePointSameY(");
      else line.literal("=ZVCreatePointRelative(");
      line.element(n);
      line.put(',');
      putOffset(line, first);
      if (kind == Relative) {
        line.put(',');
        putOffset(line, second);
      }
      if (attributed) {
        line.chars(attributes && attributes->status.blank == 1 ? ",1," : ",0,", 3);
        line.chars(colour, colourLength);
        line.put(',');
        line.chars(source, sourceLength);
        line.put(')');
      } else {
        line.literal(",0,{0},{})");
      }
    }
    line.put('\n');
    line.close();
  }
  ++scriptState.elementCounter;
  return k;
}

}  // namespace

int ses1000(const Vector3d* reference, const Vector3d& point) {
  return writePoint("ses1000", 0, nullptr, reference, point, false);
}

int ses1001(int entry, const IgsAttributes* attributes, const Vector3d* reference, const Vector3d& point) {
  return writePoint("ses1001", entry, attributes, reference, point, true);
}

// ---- View clipping ----------------------------------------------------------------------

namespace {

bool clipBox(Vector3d& a, Vector3d& b) {
  if (currentView.entity == 0 || !entityTable.valid(currentView.entity)) return false;
  auto* view = entityTable[currentView.entity].parameters.as<IgsView>();
  if (!view || !view->clipMin || !view->clipMax) return false;
  a = ses_transformed(*view->clipMin, currentView.matrix);
  b = ses_transformed(*view->clipMax, currentView.matrix);
  return true;
}

bool inBox(const Vector3d& p, const Vector3d& a, const Vector3d& b) {
  double e = ALLG_SYST_EPSL / 100;
  double x0 = std::fmin(a.x, b.x), x1 = std::fmax(a.x, b.x), y0 = std::fmin(a.y, b.y), y1 = std::fmax(a.y, b.y);
  bool narrowX = x1 - x0 < e, narrowY = y1 - y0 < e;
  bool okX = p.x >= x0 && p.x <= x1, okY = p.y >= y0 && p.y <= y1;
  if (narrowX && !narrowY) return okY;
  if (narrowY && !narrowX) return okX;
  return okX && okY;
}

// The four box edges as lines: point and direction.
void edges(const Vector3d& a, const Vector3d& b, Vector3d base[4], Vector3d dir[4]) {
  base[0] = a, dir[0] = Vector3d(0, b.y - a.y, 0);
  base[1] = b, dir[1] = Vector3d(0, a.y - b.y, 0);
  base[2] = b, dir[2] = Vector3d(a.x - b.x, 0, 0);
  base[3] = a, dir[3] = Vector3d(b.x - a.x, 0, 0);
}

}  // namespace

int ses190_point(const Vector3d& p) {
  Vector3d a, b;
  if (!clipBox(a, b)) return 0;
  return inBox(p, a, b) ? 0 : -1;
}

int ses190_pair(const Vector3d* p, const Vector3d* q) {
  Vector3d a, b;
  if (!clipBox(a, b)) return 0;
  return p && q && inBox(*p, a, b) && inBox(*q, a, b) ? 0 : -1;
}

int ses190_line(Vector3d& s, Vector3d& t) {
  Vector3d a, b;
  if (!clipBox(a, b)) return 0;
  Vector3d base[4], dir[4];
  edges(a, b, base, dir);
  for (int k = 0; k < 4; ++k) {
    if (inBox(s, a, b) && inBox(t, a, b)) return 0;
    Vector3d hit;
    Vector3d d = t - s;
    if (line_intersection(hit, base[k], dir[k], s, d) == 1 && hit.onSegment(s, t)) {
      if (inBox(s, a, b)) t = hit;
      else s = hit;
    }
  }
  return inBox(s, a, b) && inBox(t, a, b) ? 0 : -1;
}

int ses190_arc(Vector3d& s, const Vector3d& c, Vector3d& t) {
  Vector3d a, b;
  if (!clipBox(a, b)) return 0;
  bool sIn = inBox(s, a, b), tIn = inBox(t, a, b);
  if (sIn && tIn) return 0;
  if (!sIn && !tIn) return -1;
  Vector3d base[4], dir[4];
  edges(a, b, base, dir);
  double r = point_distance(s, c);
  for (int k = 0; k < 4; ++k) {
    Vector3d p1, p2;
    Vector3d u = dir[k].unit();
    if (egr910(c, r, base[k], u, &p1, &p2) == 0) continue;
    Vector3d* hit = nullptr;
    if (egr975(s, t, c, p1)) hit = &p1;
    else if (egr975(s, t, c, p2)) hit = &p2;
    if (!hit) continue;
    if (sIn) t = *hit;
    else s = *hit;
    break;
  }
  return 0;
}

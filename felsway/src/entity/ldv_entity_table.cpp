// felsway/src/entity/ldv_entity_table.cpp - ldv: the entity table, directory-entry parsing, filling and entry states.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "entity/ldv_entity_table.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "driver/chk_levels.h"
#include "driver/config.h"
#include "entity/ldv_impl.h"
#include "entity/ldv_services.h"
#include "messages/mfa_messages.h"
#include "messages/sta_statistics.h"
#include "driver/stt_driver.h"
#include "driver/stt_sections.h"

EntityTable entityTable;
bool ldvWholeDirectoryLines = true;

namespace {

unsigned gVisitMark = 0;

void freeLinks(EntityLink* l) {
  while (l) {
    EntityLink* n = l->next;
    std::free(l);
    l = n;
  }
}

// An 8-column (or narrower) field of an 80-column line, as "%ld" reads it: leading blanks,
// an optional sign, at least one digit. Columns beyond the end of a short line are empty.
[[gnu::noinline]] bool anyFieldValue(const char* line, std::size_t length, std::size_t column, std::size_t width,
                                     long* value) {
  if (!line || column >= length) return false;
  std::size_t end = std::min(length, column + width);
  std::size_t i = column;
  if constexpr (std::endian::native == std::endian::little) {
    // Most fields are blanks before a few digits: eight columns compared at once.
    while (i + 8 <= end) {
      std::uint64_t word;
      std::memcpy(&word, line + i, sizeof word);
      std::uint64_t other = word ^ 0x2020202020202020ull;  // zero bytes where the blanks are
      if (other != 0) {
        i += static_cast<std::size_t>(std::countr_zero(other)) / 8;
        break;
      }
      i += 8;
    }
  }
  while (i < end && (line[i] == ' ' || line[i] == '\t')) ++i;
  bool negative = false;
  if (i < end && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  if (i >= end || line[i] < '0' || line[i] > '9') return false;
  long v = 0;
  while (i < end && line[i] >= '0' && line[i] <= '9') {
    if (v < 100000000) v = v * 10 + (line[i] - '0');
    ++i;
  }
  *value = negative ? -v : v;
  return true;
}

// anyFieldValue with the common field of eight or seven columns (blanks, then digits to its
// end) read as one word, inline: the fields of a line are read side by side.
[[gnu::always_inline]] inline bool fieldValue(const char* line, std::size_t length, std::size_t column,
                                              std::size_t width, long* value) {
  if constexpr (std::endian::native == std::endian::little) {
    if (line && (width == 8 || (width == 7 && column >= 1)) && column + width <= length) {
      std::uint64_t word;
      std::memcpy(&word, line + column + width - 8, sizeof word);
      if (width == 7) word = (word & ~std::uint64_t{0xFF}) | 0x20;  // seven columns read as eight, the first blank
      const std::uint64_t other = word ^ 0x2020202020202020ull;
      if (other != 0) {
        const int blanks = std::countr_zero(other) / 8;
        const std::uint64_t digits = ~std::uint64_t{0} << (8 * blanks);
        constexpr std::uint64_t zeros = 0x3030303030303030ull, high = 0xF0F0F0F0F0F0F0F0ull;
        if ((word & high & digits) == (zeros & digits) &&
            ((word + 0x0606060606060606ull) & high & digits) == (zeros & digits)) {
          std::uint64_t v = (word & digits) - (zeros & digits);  // digit values, the blanks 0
          v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFull;
          v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFull;
          v = (v * 10000 + (v >> 32)) & 0xFFFFFFFFull;
          *value = static_cast<long>(v);
          return true;
        }
      }
    }
  }
  return anyFieldValue(line, length, column, width, value);
}

// Field 10 ("D%ld"): the letter D right at the start of the columns, then a number.
bool sequenceValue(const char* line, std::size_t length, std::size_t column, long* value) {
  if (!line || column >= length || line[column] != 'D') return false;
  return fieldValue(line, length, column + 1, 7, value);
}

// A directory line of 80 columns whose numeric fields are all blanks then digits (the common
// line), read at once: value[k] of the 8-column field k at column 8k, the last (k = 9) the
// columns 73-80 (column 73 read as a blank). True when every field of needed (bit k for field
// k) has that form; the values are then what fieldValue reads.
// A byte of ones for each field k of fields (bit k), field 0 the lowest byte.
constexpr std::uint64_t fieldBytes(unsigned fields) {
  std::uint64_t bytes = 0;
  for (int k = 0; k < 8; ++k)
    if (fields & (1u << k)) bytes |= std::uint64_t{0xFF} << (8 * k);
  return bytes;
}

template <unsigned needed>
[[gnu::always_inline]] inline bool commonLine(const char* line, std::size_t length, long* value) {
#if defined(__SSE2__)
  if (!line || length != 80) return false;
  const __m128i blank = _mm_set1_epi8(' '), zero = _mm_set1_epi8('0'), nine = _mm_set1_epi8(9);
  std::uint64_t blanks = 0, digits = 0;  // a bit per column, for columns 1-64 and 65-80
  unsigned blanksHigh = 0, digitsHigh = 0;
  auto chunk = [&](int c, __m128i x) {
    const __m128i digit = _mm_sub_epi8(x, zero);
    const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(digit, nine), digit);
    const auto b = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, blank)));
    const auto d = static_cast<unsigned>(_mm_movemask_epi8(isDigit));
    if (c < 4) {
      blanks |= std::uint64_t{b} << (16 * c);
      digits |= std::uint64_t{d} << (16 * c);
    } else {
      blanksHigh = b;
      digitsHigh = d;
    }
    // The digits' values, the blanks 0: pairs, fours, then the two fields of eight.
    const __m128i v = _mm_and_si128(digit, isDigit);
    const __m128i pairs =
        _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(v, _mm_set1_epi16(0xFF)), _mm_set1_epi16(10)), _mm_srli_epi16(v, 8));
    const __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));
    const __m128i eights = _mm_add_epi64(_mm_mul_epu32(fours, _mm_set1_epi32(10000)), _mm_srli_epi64(fours, 32));
    value[2 * c] = _mm_cvtsi128_si64(eights);
    value[2 * c + 1] = _mm_cvtsi128_si64(_mm_unpackhi_epi64(eights, eights));
  };
  const auto* p = reinterpret_cast<const __m128i*>(line);
  chunk(0, _mm_loadu_si128(p));
  chunk(1, _mm_loadu_si128(p + 1));
  chunk(2, _mm_loadu_si128(p + 2));
  chunk(3, _mm_loadu_si128(p + 3));
  // Column 73 (where the letter D stands) read as a blank.
  const __m128i keep = _mm_set_epi8(-1, -1, -1, -1, -1, -1, -1, 0, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i letter = _mm_set_epi8(0, 0, 0, 0, 0, 0, 0, ' ', 0, 0, 0, 0, 0, 0, 0, 0);
  chunk(4, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(p + 4), keep), letter));
  // A byte of eight bits per field: every column a blank or a digit, the last a digit, the
  // blanks a run from the first column (their byte plus one shares no bit with them).
  constexpr std::uint64_t need = fieldBytes(needed);
  constexpr unsigned needHigh = static_cast<unsigned>(fieldBytes(needed >> 8));
  constexpr std::uint64_t lows = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  const std::uint64_t runs = blanks & need & ~highs;
  const unsigned runsHigh = blanksHigh & needHigh & 0x7F7Fu;
  return ((blanks | digits) & need) == need && (digits & need & highs) == (need & highs) &&
         ((runs + lows) & runs) == 0 && ((blanksHigh | digitsHigh) & needHigh) == needHigh &&
         (digitsHigh & needHigh & 0x8080u) == (needHigh & 0x8080u) && ((runsHigh + 0x0101u) & runsHigh) == 0;
#else
  (void)line, (void)length, (void)value;
  return false;
#endif
}

int defaultLineWeight() {
  double width = globalParameters.maxLineWeightWidth;
  if (width <= 0) return 0;
  return static_cast<int>(globalParameters.maxLineWeightGradations / width * 0.25);
}

}  // namespace

namespace {

// The blocks output_ids_take carves from, in the order they came.
struct OutputIdBlocks {
  static constexpr std::size_t kBlock = 1 << 16;  // ids
  std::vector<std::unique_ptr<int[]>> blocks;
  std::vector<std::pair<const int*, const int*>> spans;
  std::size_t used = kBlock;  // of the last block
  std::size_t size = kBlock;

  int* take(int count) {
    const auto n = static_cast<std::size_t>(count > 0 ? count : 1);
    if (size - used < n) {
      const std::size_t fresh = std::max(n, kBlock);
      try {
        blocks.reserve(blocks.size() + 1);
        spans.reserve(spans.size() + 1);
      } catch (const std::bad_alloc&) {
        return nullptr;
      }
      int* block = new (std::nothrow) int[fresh];
      if (!block) return nullptr;
      blocks.emplace_back(block);
      spans.emplace_back(block, block + fresh);
      used = 0;
      size = fresh;
    }
    int* ids = blocks.back().get() + used;
    used += n;
    return ids;
  }
  bool holds(const int* ids) const {
    const std::less<const int*> before;  // an order of any two pointers
    for (const auto& [from, to] : spans)
      if (!before(ids, from) && before(ids, to)) return true;
    return false;
  }
  void clear() {
    blocks.clear();
    spans.clear();
    used = size = kBlock;
  }
};
// Never destroyed: entries freed at the exit still ask it.
OutputIdBlocks& outputIdBlocks() {
  static auto* blocks = new OutputIdBlocks;
  return *blocks;
}

}  // namespace

void OutputIdsFree::operator()(int* ids) const {
  if (!outputIdBlocks().holds(ids)) delete[] ids;
}

int* output_ids_take(int count) { return outputIdBlocks().take(count); }

void ldv_no_memory(const char* module) { mfa100(module, 370, 2); }

unsigned ldv_new_visit_mark() {
  if (++gVisitMark == 0) {
    // The counter wrapped: old marks could be mistaken for new ones, so clear them all.
    for (int i = 0; i < entityTable.capacity && entityTable.entries; ++i) entityTable.entries[i].visitMark = 0;
    gVisitMark = 1;
  }
  return gVisitMark;
}

bool ldv_out_direction() { return (modeFlags.word & ModeFlags::OUT) != 0; }

void matrix_links_free(MatrixLink* list) {
  while (list) {
    MatrixLink* n = list->next;
    std::free(list);
    list = n;
  }
}

void IgsDirectoryEntry::resetForOutput() { resetForOutputLabelled("        "); }

void IgsDirectoryEntry::resetForOutputLabelled(const char* text) {
  form = labelDisplay = matrixPointer = view = structure = 0;
  std::memcpy(status, "00000000", 9);
  std::memset(label, 0, sizeof label);
  if (text) std::memcpy(label, text, strnlen(text, 8));
}

IgsEntity& IgsEntity::operator=(IgsEntity&& o) noexcept {
  if (this == &o) return *this;
  freeOwned();
  type = o.type;
  form = o.form;
  writtenType = o.writtenType;
  writtenForm = o.writtenForm;
  groupFlag = o.groupFlag;
  levelBits = o.levelBits;
  dependence = o.dependence;
  directory = o.directory;
  sonCount = o.sonCount;
  sons = o.sons;
  sonCursor = o.sonCursor;
  nestedCursor = o.nestedCursor;
  fatherCount = o.fatherCount;
  fathers = o.fathers;
  fatherCursor = o.fatherCursor;
  state = o.state;
  elementHeader = std::move(o.elementHeader);
  matrix = std::move(o.matrix);
  parameters = std::move(o.parameters);
  outputCount = o.outputCount;
  outputIds = std::move(o.outputIds);
  associativityCount = o.associativityCount;
  associativities = std::move(o.associativities);
  propertyCount = o.propertyCount;
  properties = std::move(o.properties);
  sonTail = o.sonTail;
  sonHint = o.sonHint;
  sonMaxOrder = o.sonMaxOrder;
  visitMark = o.visitMark;
  onPath = o.onPath;
  o.sons = o.sonCursor = o.nestedCursor = o.fathers = o.fatherCursor = o.sonTail = o.sonHint = nullptr;
  o.release();
  return *this;
}

void IgsEntity::freeOwned() {
  elementHeader.reset();
  matrix.reset();
  associativities.reset();
  properties.reset();
  freeLinks(sons);
  freeLinks(fathers);
  sons = sonCursor = nestedCursor = sonTail = sonHint = fathers = fatherCursor = nullptr;
  outputIds.reset();
  record_release_by_type(parameters, type, form, false);
}

void IgsEntity::release() {
  freeOwned();
  type = form = writtenType = writtenForm = groupFlag = levelBits = 0;
  dependence = 0;
  directory = IgsDirectoryEntry();
  sonCount = fatherCount = 0;
  sonMaxOrder = 0;
  state = 0;
  outputCount = associativityCount = propertyCount = 0;
  visitMark = 0;
  onPath = false;
}

// The attribute block of an entry's record; null for an invalid entry or a record without one.
static const IgsAttributes* entryAttributes(int entry) {
  return entityTable.valid(entry) ? record_attributes(entityTable.entries[entry].parameters) : nullptr;
}

int IgsEntity::colour(int entry) {
  const IgsAttributes* a = entryAttributes(entry);
  return a ? a->colour : 0;
}

int IgsEntity::level(int entry) {
  const IgsAttributes* a = entryAttributes(entry);
  return a ? a->level : 0;
}

int ldv060() {
  TraceScope trace("ldv060");
  EntityTable& t = entityTable;
  t.countDone = 1;
  t.entityCount = t.doneCount = t.lastIndex = t.progressTotal = 0;
  ldv061();
  return 0;
}

int ldv061() {
  TraceScope trace("ldv061");
  for (int& c : entityTable.scanCursors) c = 1;
  return 0;
}

bool EntityStore::growTo(std::size_t n) { return add(n, true); }

bool EntityStore::growDeferred(std::size_t n) { return add(n, false); }

bool EntityStore::add(std::size_t n, bool construct) {
  if (n <= size_) return true;
  settle();
  const std::size_t runs = (n + kMask) >> kShift;
  const std::size_t fresh = runs - runs_.size();
  constexpr std::size_t runBytes = sizeof(IgsEntity) << kShift;
  try {
    chunks_.reserve(chunks_.size() + 1);
    growths_.reserve(growths_.size() + 1);
    runs_.reserve(runs);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (chunks_.empty() || chunks_.back().runs - chunks_.back().used < fresh) {
    Chunk chunk;
    chunk.runs = std::max(fresh, kChunkRuns);
    if (!chunk.memory.allocate(chunk.runs * runBytes)) return false;
    chunks_.push_back(std::move(chunk));
  }
  Chunk& chunk = chunks_.back();
  auto* first = static_cast<IgsEntity*>(chunk.memory.data()) + (chunk.used << kShift);
  chunk.used += fresh;
  growths_.push_back({runs_.size(), fresh});
  for (std::size_t k = 0; k < fresh; ++k) runs_.push_back(first + (k << kShift));
  size_ = runs << kShift;
  if (construct) settle();
  return true;
}

void EntityStore::constructThrough(std::size_t i) {
  // A few cache lines' worth beyond i: filled next, they are still in the cache.
  constexpr std::size_t kAhead = 64;
  const std::size_t end = std::min(size_, std::max(i + 1, constructed_ + kAhead));
  // Default-initialised: every member has its initialiser, and the padding is left as it is.
  for (std::size_t k = constructed_; k < end; ++k) new (&(*this)[k]) IgsEntity;
  constructed_ = end;
}

void EntityStore::reset() {
  forEachInResetOrder([](IgsEntity& e) { e.~IgsEntity(); });
  growths_.clear();
  runs_.clear();
  chunks_.clear();
  size_ = constructed_ = 0;
}

void EntityStore::swap(EntityStore& other) noexcept {
  chunks_.swap(other.chunks_);
  growths_.swap(other.growths_);
  runs_.swap(other.runs_);
  std::swap(size_, other.size_);
  std::swap(constructed_, other.constructed_);
}

namespace {

// The entries of the last run that ldv136 kept; reachable from here until they are freed.
EntityStore keptEntries;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

}  // namespace

namespace {
// What a reader that makes entries from another file's objects names them by ("DIMENSION 1F").
std::map<int, std::string>& sources() {
  static std::map<int, std::string> s;
  return s;
}
}  // namespace

void ldv_set_source(int entry, const std::string& name) { sources()[entry] = name; }

std::string ldv_source(int entry) {
  auto it = sources().find(entry);
  return it == sources().end() ? std::string() : it->second;
}

int ldv130(int n, bool deferred) {
  TraceScope trace("ldv130");
  EntityTable& t = entityTable;
  sources().clear();
  keptEntries.reset();
  t.entries.reset();
  outputIdBlocks().clear();  // no entry holds ids of them now
  t.capacity = 0;
  if (n < 0 || n >= INT_MAX) return -1;
  const std::size_t entries = static_cast<std::size_t>(n) + 1;
  if (!(deferred ? t.entries.growDeferred(entries) : t.entries.growTo(entries))) return -1;
  t.entries.reach(0);
  t.capacity = n + 1;
  return 0;
}

int ldv131() {
  TraceScope trace("ldv131");
  EntityTable& t = entityTable;
  // Twice the capacity up to 500 entries, then steps of 500: the new entries come as a block
  // beside the old ones, which stay in place, so filling a table of n entries stays linear in n.
  int old = t.capacity;
  int fresh = old < 1 ? 2 : (old > INT_MAX - 500 ? INT_MAX : std::min(old + 500, old <= INT_MAX / 2 ? 2 * old : INT_MAX));
  bool grown = fresh > old && t.entries.growTo(static_cast<std::size_t>(fresh));
  if (!grown) {
    if (settings.testLevel >= 5)
      std::printf("-> ldv131 : Datenstruktur zu klein\n          vergroessern von %d auf %d nicht moeglich !!!!\n",
                  old, fresh);
    return -1;
  }
  if (settings.testLevel >= 5)
    std::printf("-> ldv131 : Datenstruktur zu klein\n          vergroessern von %d auf %d\n", old, fresh);
  t.capacity = fresh;
  return 0;
}

int ldv125() {
  TraceScope trace("ldv125");
  EntityTable& t = entityTable;
  if ((t.lastIndex + 1 >= t.capacity || !t.entries) && ldv131() != 0) return -1;
  t.lastIndex += 1;
  t.progressTotal = t.entityCount = t.lastIndex;
  t.entries[t.lastIndex].state = 'w';
  if (settings.testLevel == 99) std::printf("-> ldv125 : Neuer Index : %d\n", t.lastIndex);
  return t.lastIndex;
}

int ldv135() {
  TraceScope trace("ldv135");
  EntityTable& t = entityTable;
  sources().clear();
  keptEntries.reset();
  t.entries.reset();
  outputIdBlocks().clear();
  t.entityCount = t.lastIndex = t.progressTotal = t.capacity = 0;
  return 0;
}

int ldv136() {
  if (kSanitized) return ldv135();
  TraceScope trace("ldv136");
  EntityTable& t = entityTable;
  keptEntries.reset();
  // The entries whose release is reported are released now, in ldv135's order; the others
  // report nothing when they are freed later. The type and form are looked at first: for most
  // entries the record, further along the entry, is not read.
  t.entries.forEachInResetOrder([](IgsEntity& e) {
    if (record_class_for(e.type, e.form) == RecordClass::None &&
        record_release_reports(e.parameters, e.type, e.form, false))
      e.release();
  });
  keptEntries.swap(t.entries);
  t.entityCount = t.lastIndex = t.progressTotal = t.capacity = 0;
  return 0;
}

int ldv954(const char* line) { return ldv954(line, line ? strnlen(line, 80) : 0); }

int ldv954(const char* line, std::size_t len) {
  TraceScope trace("ldv954");
  EntityTable& t = entityTable;
  // The reader stops at the terminate section's D count, which sized the table; a damaged
  // count must not write past the array, so a full table grows instead.
  if ((!t.entries || t.entityCount + 1 >= t.capacity) && ldv131() != 0) {
    ldv_no_memory("ldv954");
    return -1;
  }
  t.entityCount += 1;
  t.lastIndex += 1;
  t.progressTotal = t.lastIndex;
  int i = t.entityCount;
  t.entries.reach(static_cast<std::size_t>(i));
  IgsEntity& e = t.entries[i];
  e.state = 'w';
  IgsDirectoryEntry& d = e.directory;
  const long pLines = sectionRecord.p, dLines = sectionRecord.d;
  long v = 0;
  // Fields 1-8 and 10 of the common line at once; of any other line one by one.
  long common[10];
  const bool whole = ldvWholeDirectoryLines && commonLine<0x2FF>(line, len, common);
  auto field = [&](int k, long* out) {
    if (whole) return *out = common[k], true;
    return fieldValue(line, len, 8 * static_cast<std::size_t>(k), 8, out);
  };

  d.type = field(0, &v) ? static_cast<int>(v) : 0;
  sta800(d.type, pointer_from_entry(i), 'D');
  e.type = d.type;
  if (field(1, &v) && v >= 0 && v <= pLines) {
    d.parameterPointer = static_cast<int>(v);
  } else {
    d.parameterPointer = 0;
    d.type = 0;
  }
  d.structure = field(2, &v) ? static_cast<int>(v) : 0;
  d.lineFont = field(3, &v) ? static_cast<int>(v) : 1;
  d.level = e.type != 124 && field(4, &v) ? static_cast<int>(v) : 0;
  d.view = field(5, &v) && v >= 0 && v <= dLines ? static_cast<int>(v) : 0;
  d.matrixPointer = field(6, &v) && v >= 0 && v <= dLines ? static_cast<int>(v) : 0;
  d.labelDisplay = field(7, &v) ? static_cast<int>(v) : 0;
  std::memset(d.status, 0, sizeof d.status);
  if (whole)
    std::memcpy(d.status, line + 64, 8);
  else if (len > 64)
    std::memcpy(d.status, line + 64, std::min<std::size_t>(8, len - 64));
  if (whole)
    d.sequence = line[72] == 'D' ? static_cast<int>(common[9]) : 0;
  else
    d.sequence = sequenceValue(line, len, 72, &v) ? static_cast<int>(v) : 0;
  char c68 = len > 67 ? line[67] : ' ';
  e.dependence = (c68 == '1' || c68 == '3') ? 'p' : 'n';
  freeLinks(e.sons);
  freeLinks(e.fathers);
  e.sonCount = 0;
  e.sonMaxOrder = 0;
  e.fatherCount = 0;
  e.fathers = e.sons = e.nestedCursor = e.sonCursor = e.fatherCursor = e.sonTail = e.sonHint = nullptr;
  // The location counts the 10 fields read (nothing reports between them).
  sta820(10);
  return 0;
}

int ldv958(const char* line) { return ldv958(line, line ? strnlen(line, 80) : 0); }

int ldv958(const char* line, std::size_t len) {
  TraceScope trace("ldv958");
  EntityTable& t = entityTable;
  int i = t.entityCount;
  if (!t.valid(i)) return -1;  // a second line without a first one
  IgsEntity& e = t.entries[i];
  IgsDirectoryEntry& d = e.directory;
  long v = 0;
  // Fields 11-15, 19 and 20 of the common line at once; of any other line one by one.
  long common[10];
  const bool whole = ldvWholeDirectoryLines && commonLine<0x31F>(line, len, common);
  auto field = [&](int k, long* out) {
    if (whole) return *out = common[k], true;
    return k == 9 ? fieldValue(line, len, 73, 7, out) : fieldValue(line, len, 8 * static_cast<std::size_t>(k), 8, out);
  };
  sta800(d.type, pointer_from_entry(i), 'D');
  d.type2 = field(0, &v) ? static_cast<int>(v) : d.type;
  d.lineWeight = field(1, &v) ? static_cast<int>(v) : defaultLineWeight();
  d.colour = field(2, &v) ? static_cast<int>(v) : 7;
  // A count that does not parse, is negative or runs past the parameter section leaves the
  // entry without parameter parsing, like a bad parameter pointer.
  bool countOk = field(3, &v) && v >= 0 && (d.parameterPointer <= 0 || d.parameterPointer + v - 1 <= sectionRecord.p);
  if (countOk) {
    d.parameterLineCount = static_cast<int>(v);
  } else {
    d.parameterLineCount = 0;
    d.type = 0;
  }
  d.form = field(4, &v) ? static_cast<int>(v) : 0;
  e.form = d.form;
  std::memset(d.label, 0, sizeof d.label);
  if (len > 56) {
    std::size_t j = 56, end = std::min<std::size_t>(len, 64);
    while (j < end && line[j] == ' ') ++j;
    std::size_t k = 0;
    while (j < end && line[j] != ' ' && k < 8) d.label[k++] = line[j++];
  }
  d.subscript = field(8, &v) ? static_cast<int>(v) : 0;
  d.sequence2 = field(9, &v) ? static_cast<int>(v) : 0;
  // The location counts the 8 fields read (nothing reports between them).
  sta820(8);
  return 0;
}

int ldv966() {
  TraceScope trace("ldv966");
  EntityTable& t = entityTable;
  const EntityModelServices& s = entityModelServices;
  t.propertiesPresent = 0;
  t.drawingsPresent = 0;
  if (s.levelFunctions) s.levelFunctions();
  for (int i = 1; i <= t.entityCount && t.valid(i); ++i) {
    IgsEntity& e = t.entries[i];
    int bits = chk001(i);
    if (bits != 0 && modeFlags.word > 255) bits |= 0x100;
    e.levelBits = bits;
    modeFlags.requiredLevels |= bits;
    sta800(e.directory.type, e.directory.sequence, 'P');
    ParameterParser parser = nullptr;
    switch (e.directory.type) {
      case 102: parser = s.pov100; break;
      case 108: parser = s.pov110; break;
      case 118: parser = s.pov120; break;
      case 120: parser = s.pov130; break;
      case 122: parser = s.pov140; break;
      case 125: parser = s.pov145; break;
      case 202: parser = s.pov200; break;
      case 206: parser = s.pov210; break;
      case 210: parser = s.pov150; break;
      case 216: parser = s.pov160; break;
      case 218: parser = s.pov180; break;
      case 220: parser = s.pov170; break;
      case 222: parser = s.pov190; break;
      case 228: parser = s.pov225; break;
      case 230: parser = s.pov220; break;
      case 308: parser = s.pov230; break;
      case 314: parser = s.pov314; break;
      case 402: parser = s.pov240; break;
      case 404: parser = s.pov250; break;
      case 406: parser = s.pov280; break;
      case 408: parser = s.pov260; break;
      case 410: parser = s.pov270; break;
      default: break;
    }
    if (parser) parser(i);
    if (e.directory.type == 404 || e.directory.type == 410) t.drawingsPresent = 1;
    // A parser may have grown the table; take the entry afresh.
    IgsEntity& after = t.entries[i];
    after.sonCursor = after.nestedCursor = after.sons;
    show_progress(" ", i, t.entityCount);
  }
  return 0;
}

int ldv600(IgsAttributes& attributes, const IgsDirectoryEntry& directory) {
  TraceScope trace("ldv600");
  const char* s = directory.status;
  std::size_t n = strnlen(s, 8);
  auto at = [&](std::size_t pos) { return pos <= n ? s[pos - 1] : ' '; };
  int blank = at(2) == '1' ? 1 : 0;
  char c = at(4);
  int subordinate = (c >= '1' && c <= '3') ? c - '0' : 0;
  c = at(6);
  int use = (c >= '1' && c <= '5') ? c - '0' : 0;
  c = at(8);
  int hierarchy = (c == '1' || c == '2') ? c - '0' : 0;
  attributes.status.set(blank, subordinate, use, hierarchy);
  return 0;
}

int ldv500(int entry, MatrixLink** out) {
  TraceScope trace("ldv500");
  EntityTable& t = entityTable;
  if (out) *out = nullptr;
  if (entry < 0 || !out) return -1;
  if (!t.valid(entry) || entry > t.entityCount) return -1;
  unsigned mark = ldv_new_visit_mark();
  t.entries[entry].visitMark = mark;
  int i = entry;
  for (;;) {
    IgsEntity& e = t.entries[i];
    int m = e.directory.matrixPointer;
    if (m == 0) return 0;
    int k = entry_from_pointer(m);
    MessageLocation where;
    where.entityType = e.type;
    where.parameterPointer = e.directory.sequence;
    where.value = 0;
    where.sectionCode = 2;
    // A pointer beyond the table, to a non-matrix or back into the chain (a damaged file
    // would loop for ever) ends the chain.
    bool looped = t.valid(k) && k <= t.entityCount && t.entries[k].visitMark == mark;
    if (!t.valid(k) || k > t.entityCount || t.entries[k].type != 124 || looped) {
      mfa126("ldv500", 442, 2, 1, 1, &m, 0, nullptr, nullptr, &where);
      return -1;
    }
    if (m < 0) mfa126("ldv500", 441, 2, 2, 1, &m, 0, nullptr, nullptr, &where);
    MatrixLink* link = static_cast<MatrixLink*>(std::calloc(1, sizeof(MatrixLink)));
    if (!link) {
      ldv_no_memory("ldv500");
      return -1;
    }
    link->index = k;
    link->next = *out;
    *out = link;
    t.entries[k].visitMark = mark;
    i = k;
  }
}

int ldv050(ElementListNode** out) {
  TraceScope trace("ldv050");
  if (!out) return -1;
  *out = nullptr;
  const EntityModelServices& s = entityModelServices;
  if (s.hse100) s.hse100();
  // Collected in arrival order and stably sorted: the same list as sorted insertion (equal
  // ids keep their order) without its quadratic cost.
  std::vector<ElementListNode*> nodes;
  int result = 0;
  while (s.hse110) {
    int id = 0, type = 0;
    ElementHeader header;
    if (s.hse110(&id, &type, &header) != 0) break;
    if (type == 0) continue;
    ElementListNode* node = new (std::nothrow) ElementListNode{id, type, nullptr, nullptr};
    bool ok = node != nullptr;
    if (ok && header.nameCount != 0) {
      node->header = new (std::nothrow) ElementHeader(header);
      ok = node->header != nullptr;
    }
    if (ok) {
      try {
        nodes.push_back(node);
      } catch (const std::bad_alloc&) {
        ok = false;
      }
    }
    if (!ok) {
      if (node) delete node->header;
      delete node;
      ldv_no_memory("ldv050");
      result = -1;
      break;
    }
  }
  std::stable_sort(nodes.begin(), nodes.end(),
                   [](const ElementListNode* a, const ElementListNode* b) { return a->elementId < b->elementId; });
  for (std::size_t k = nodes.size(); k-- > 0;) {
    nodes[k]->next = *out;
    *out = nodes[k];
  }
  return result;
}

int ldv120(const ElementListNode* list, int* count) {
  TraceScope trace("ldv120");
  int n = 0;
  for (; list; list = list->next) ++n;
  if (count) *count = n;
  return 0;
}

int ldv140(const ElementListNode* list) {
  TraceScope trace("ldv140");
  EntityTable& t = entityTable;
  if (t.entityCount == 0) {
    t.lastIndex = t.progressTotal = 0;
    return -1;
  }
  int k = 1;
  for (; list; list = list->next, ++k) {
    // Never beyond the allocated table, whatever the list holds.
    if (!t.valid(k) || k > t.entityCount) return -1;
    IgsEntity& e = t.entries[k];
    if (list->header) {
      e.elementHeader.reset(new (std::nothrow) ElementHeader(*list->header));
      if (!e.elementHeader) {
        ldv_no_memory("ldv140");
        return -1;
      }
    }
    e.outputIds.reset(new (std::nothrow) int[1]);
    if (!e.outputIds) {
      ldv_no_memory("ldv140");
      return -1;
    }
    e.state = 'w';
    e.form = 0;
    e.type = list->entityType;
    e.outputCount = 1;
    e.outputIds[0] = list->elementId;
    t.lastIndex += 1;
    show_progress("ldv140", 99L * t.entityCount + t.lastIndex, 100L * t.entityCount);
  }
  t.progressTotal = t.lastIndex;
  return 0;
}

int ldv150(ElementListNode* list) {
  TraceScope trace("ldv150");
  while (list) {
    ElementListNode* n = list->next;
    delete list->header;
    delete list;
    list = n;
  }
  return 0;
}

int ldv160(int elementId, int low, int high, int* index) {
  TraceScope trace("ldv160");
  EntityTable& t = entityTable;
  if (index) *index = -1;
  low = std::max(low, 1);
  high = std::min(high, std::min(t.entityCount, t.capacity - 1));
  if (!t.entries || low > high) return -1;
  auto value = [&](int i) { return t.entries[i].elementId(); };
  for (;;) {
    if (value(high) == elementId) {
      if (index) *index = high;
      return 0;
    }
    if (value(low) == elementId) {
      if (index) *index = low;
      return 0;
    }
    if (value(low) <= elementId && elementId <= value(high)) {
      int mid = low + (high - low) / 2;
      if (mid != low && mid != high) {
        if (value(mid) < elementId)
          low = mid;
        else
          high = mid;
        continue;
      }
    }
    return -1;
  }
}

int ldv700(int entry, int result, const char* caller) {
  TraceScope trace("ldv700");
  char state;
  switch (result) {
    case 0: state = 'd'; break;
    case -99: state = 'i'; break;
    case -88: state = 'c'; break;
    case -1:
      mfa100(caller, 790, 1);
      state = 'e';
      break;
    default:
      mfa130(entry, 0);
      mfa110(caller, 560, 1);
      state = 'e';
      break;
  }
  return ldv701(entry, state);
}

int ldv701(int entry, char state) {
  TraceScope trace("ldv701");
  EntityTable& t = entityTable;
  if (!t.valid(entry)) return -1;
  IgsEntity& e = t.entries[entry];
  if (state != 'r' && state != 'w' && (e.state == 'w' || e.state == 'r')) {
    if (t.countDone) t.doneCount += 1;
    show_progress("ldv701", t.doneCount, t.progressTotal);
    if (entityModelServices.writeStatusPercent && t.progressTotal > 0)
      entityModelServices.writeStatusPercent(static_cast<int>(100LL * t.doneCount / t.progressTotal));
  }
  e.state = state;
  return 0;
}

namespace {

void rewindAndDrop(IgsEntity& e, char state) {
  if (state == 'w') {
    e.nestedCursor = e.sonCursor = e.sons;
    e.fatherCursor = e.fathers;
    if (!ldv_out_direction() && e.outputCount > 0 && e.outputIds) {
      e.outputIds.reset();
      e.outputCount = 0;
    }
  }
}

}  // namespace

int ldv200(int entry, char state) {
  TraceScope trace("ldv200");
  EntityTable& t = entityTable;
  if (!t.valid(entry)) return -1;
  // Depth first in son order, each entry once per call: a damaged file's cyclic links end
  // the descent instead of recursing for ever, and a deep tree needs no deep stack.
  unsigned mark = ldv_new_visit_mark();
  struct Frame {
    int index;
    EntityLink* next;
  };
  std::vector<Frame> stack;
  auto visit = [&](int i) {
    IgsEntity& e = t.entries[i];
    e.visitMark = mark;
    ldv701(i, state);
    rewindAndDrop(e, state);
    stack.push_back({i, e.sons});
  };
  visit(entry);
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (!f.next) {
      stack.pop_back();
      continue;
    }
    int s = f.next->index;
    f.next = f.next->next;
    if (!t.valid(s) || t.entries[s].visitMark == mark) continue;
    char st = t.entries[s].state;
    if (st == 'w' || st == 'r' || state == 'w') visit(s);
  }
  return 0;
}

int ldv201(char state) {
  TraceScope trace("ldv201");
  EntityTable& t = entityTable;
  bool dissolved = entityModelServices.converterGroupMode == 2;
  for (int i = 1; i <= t.entityCount && t.valid(i); ++i) {
    IgsEntity& e = t.entries[i];
    int ty = e.type;
    if (ty == 124 || ty == 314 || ty == 404 || ty == 410) continue;
    if (ty == 402 && (e.form == 3 || e.form == 4)) continue;
    if (!dissolved && (ty == 308 || ldv001(i, 308) == 0)) continue;
    e.state = state;
    if (state == 'w') {
      e.nestedCursor = e.sonCursor = e.sons;
      e.fatherCursor = e.fathers;
    }
    if (!ldv_out_direction() && e.outputIds) {
      e.outputIds.reset();
      e.outputCount = 0;
    }
  }
  return 0;
}

int ldv251(int entry, char state) {
  TraceScope trace("ldv251");
  if (ldv200(entry, state) != 0) return -1;
  return ldv701(entry, state);
}

int ldv252(int entry, char state) {
  TraceScope trace("ldv252");
  EntityTable& t = entityTable;
  if (!t.valid(entry)) return -1;
  char before = t.entries[entry].state;
  ldv200(entry, state);
  t.entries[entry].state = before;
  return 0;
}

int ldv155(IgsSubEntity* array, int n) {
  TraceScope trace("ldv155");
  for (int i = 0; array && i < n; ++i) array[i].release();
  return 0;
}

int ldv156(const IgsSubEntity* source, int n, int newSize, IgsSubEntity** out) {
  TraceScope trace("ldv156");
  if (!out) return -1;
  *out = nullptr;
  IgsSubEntity* fresh = new (std::nothrow) IgsSubEntity[newSize > 0 ? newSize : 1];
  if (!fresh) {
    ldv_no_memory("ldv156");
    return -1;
  }
  // Never more entries than the new array holds.
  int copies = std::min(n, newSize);
  for (int i = 0; source && i < copies; ++i) fresh[i].duplicateFrom(source[i]);
  *out = fresh;
  return 0;
}

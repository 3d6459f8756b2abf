// felsway/src/entity/ldv_entity_table.h - EntityTable of IgsEntity records, their links and the ldv operations on them.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// One table for the whole module; index 0 is allocated and left unused. Reading a file
// (IN), entry i holds the directory entry that starts on sequence number 2i - 1. Each ldv
// function reports to trc_enter/trc_exit and, unless its comment says otherwise, answers 0
// on success and a negative value on failure. Indexes, pointers and counts read from a
// file are validated against the table first.
#pragma once

#include <algorithm>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "driver/scl_memory.h"
#include "entity/igs_attributes.h"
#include "entity/igs_owned.h"
#include "entity/igs_params.h"

/// The two 80-column lines of an IGES directory entry.
struct IgsDirectoryEntry {
  int type = 0;
  int parameterPointer = 0;
  int structure = 0;
  int lineFont = 0;
  int level = 0;
  int view = 0;
  int matrixPointer = 0;
  int labelDisplay = 0;
  char status[10] = {};
  int sequence = 0;
  int type2 = 0;
  int lineWeight = 0;
  int colour = 0;
  int parameterLineCount = 0;
  int form = 0;
  char label[10] = {};
  int subscript = 0;
  int sequence2 = 0;

  /// form, labelDisplay, matrixPointer, view, structure 0; status "00000000"; label 8 blanks.
  void resetForOutput();
  /// As resetForOutput with the given label (at most 8 characters).
  void resetForOutputLabelled(const char* label);
};

/// Node of a son or father list (allocated with malloc, freed with free).
struct EntityLink {
  int index;  // the linked entry; -3 a null pointer of the parameter data, -99 a removed son
  int order;  // son order key; 0 in father lists
  EntityLink* next;
};

constexpr int kNullLink = -3;
constexpr int kRemovedLink = -99;

/// The converters' ids of the table's entries: small arrays carved from blocks that stay until
/// the table is made anew (ldv130, ldv135), instead of one allocation each; an array of new[]
/// is deleted as before. An array of the blocks stays with the table's entries (it is not
/// moved to an entry that outlives them).
struct OutputIdsFree {
  void operator()(int* ids) const;
};
using OutputIds = std::unique_ptr<int[], OutputIdsFree>;
/// count ids (uninitialised) from the table's blocks; null without memory.
int* output_ids_take(int count);

struct IgsEntity {
  // The fields every walk of the table reads (type, state, form, level bits, sons) share the
  // first cache line; the small fields are packed together.
  int type = 0;
  char state = 0;  // 'w' 'r' 'd' 'c' 'i' 'e' 'o'; 0 constructed
  char dependence = 0;  // 'p' physically dependent, 'n' otherwise
  bool onPath = false;
  int form = 0;
  int levelBits = 0;
  EntityLink* sons = nullptr;  // ordered by the son order key
  int sonCount = 0;
  int fatherCount = 0;
  EntityLink* sonCursor = nullptr;
  EntityLink* nestedCursor = nullptr;
  EntityLink* fathers = nullptr;  // newest first
  EntityLink* fatherCursor = nullptr;
  int writtenType = 0;
  int writtenForm = 0;
  int groupFlag = 0;
  int outputCount = 0;
  int associativityCount = 0;
  int propertyCount = 0;
  // Bookkeeping of the link operations: greatest son key, traversal mark; last son and the
  // son inserted last below (an ordered insertion at the end needs no walk; ordered insertions
  // of one key start at the hint).
  int sonMaxOrder = 0;
  unsigned visitMark = 0;
  IgsDirectoryEntry directory;
  std::unique_ptr<ElementHeader> elementHeader;  // OUT direction
  std::unique_ptr<IgsTransformMatrix> matrix;
  OwnedRecord parameters;  // class by type (and form for 402)
  OutputIds outputIds;  // IN: the converters' ids; OUT: one entry, the element id
  std::unique_ptr<int[]> associativities;
  std::unique_ptr<int[]> properties;
  EntityLink* sonTail = nullptr;
  EntityLink* sonHint = nullptr;

  IgsEntity() = default;
  ~IgsEntity() { freeOwned(); }
  IgsEntity(IgsEntity&& other) noexcept { *this = std::move(other); }
  IgsEntity& operator=(IgsEntity&& other) noexcept;
  IgsEntity(const IgsEntity&) = delete;
  IgsEntity& operator=(const IgsEntity&) = delete;

  /// Frees everything the entry owns and constructs it anew; a parameter record of a type
  /// without a record class is reported on standard output (and still freed).
  void release();
  void releaseAs(int newType) {
    type = newType;
    release();
  }
  /// The OUT direction's element id (outputIds[0]), 0 when none.
  int elementId() const { return outputCount > 0 && outputIds ? outputIds[0] : 0; }
  /// Colour of the parameter record's attribute block, 0 without one.
  static int colour(int entry);
  /// Level of the parameter record's attribute block, 0 without one.
  static int level(int entry);
  /// A new array of newCount entries holding the first oldCount moved from old (which is
  /// deleted); null without memory (old untouched).
  static IgsEntity* growArray(IgsEntity* old, int oldCount, int newCount) {
    return move_into_new_array(old, oldCount, newCount);
  }

private:
  void freeOwned();
};

/// OUT direction: one drawing element, sorted by element id (ldv050).
struct ElementListNode {
  int elementId;
  int entityType;
  ElementHeader* header;  // owned copy, or null
  ElementListNode* next;
};

/// One matrix of a transformation chain (ldv500); nodes are freed with matrix_links_free.
struct MatrixLink {
  int index;  // an entry of type 124
  MatrixLink* next;
};
void matrix_links_free(MatrixLink* list);

constexpr int kScanPasses = 17;

/// The table's entries in runs of 4096 that never move: growing adds runs and copies nothing, so
/// a reference to an entry stays good while the table grows. Entry i is found through the map of
/// runs; the runs of one growth (the first: ldv130's entries) are contiguous. Runs are carved
/// from chunks of memory in huge pages (HugeBlock), constructed as they are added.
class EntityStore {
public:
  EntityStore() = default;
  ~EntityStore() { reset(); }
  EntityStore(const EntityStore&) = delete;
  EntityStore& operator=(const EntityStore&) = delete;

  IgsEntity& operator[](std::size_t i) const { return runs_[i >> kShift][i & kMask]; }
  explicit operator bool() const { return !runs_.empty(); }
  /// The first growth's entries (ldv130's, contiguous), null when empty.
  IgsEntity* get() const { return runs_.empty() ? nullptr : runs_.front(); }
  /// Frees every entry: the growths in the order they came, each from its last entry back.
  void reset();
  /// Calls visit for every constructed entry in the order reset() frees them.
  template <class Visit>
  void forEachInResetOrder(Visit visit) const {
    for (const Growth& g : growths_) {
      IgsEntity* first = runs_[g.firstRun];
      const std::size_t base = g.firstRun << kShift;
      const std::size_t count = std::min(g.runs << kShift, constructed_ > base ? constructed_ - base : 0);
      for (std::size_t i = count; i-- > 0;) visit(first[i]);
    }
  }
  /// Exchanges the entries of two stores; nothing moves in memory.
  void swap(EntityStore& other) noexcept;
  /// Constructed entries (a multiple of 4096), at least every index below the table's capacity.
  std::size_t size() const { return size_; }
  /// Adds the runs so that n entries exist; false (nothing changed) without memory.
  bool growTo(std::size_t n);
  /// As growTo, but the new entries are constructed later, as the table is filled: reach(i)
  /// before entry i is first used, settle() for all of them. Until then only reached entries
  /// may be used. For memory faulted in ahead while the entries before it are filled.
  bool growDeferred(std::size_t n);
  /// Entry i (below size()) and every entry before it constructed.
  void reach(std::size_t i) {
    if (i >= constructed_) constructThrough(i);
  }
  /// Every entry constructed.
  void settle() {
    if (constructed_ < size_) constructThrough(size_ - 1);
  }
  /// The first index from i to last whose entry take accepts, or last + 1: a run at a time.
  template <class Take>
  std::size_t firstFrom(std::size_t i, std::size_t last, Take take) const {
    while (i <= last) {
      const IgsEntity* run = runs_[i >> kShift];
      const std::size_t base = i & ~kMask;
      const std::size_t stop = std::min(kMask, (i & kMask) + (last - i));
      for (std::size_t j = i & kMask; j <= stop; ++j)
        if (take(run[j])) return base + j;
      i = base + stop + 1;
    }
    return last + 1;
  }

private:
  static constexpr std::size_t kShift = 12;
  static constexpr std::size_t kMask = (std::size_t{1} << kShift) - 1;
  static constexpr std::size_t kChunkRuns = 15;  // 15 runs of 272-byte entries fill 8 huge pages
  struct Chunk {
    HugeBlock memory;
    std::size_t runs = 0;
    std::size_t used = 0;
  };
  struct Growth {
    std::size_t firstRun;
    std::size_t runs;
  };
  std::vector<Chunk> chunks_;
  std::vector<Growth> growths_;
  std::vector<IgsEntity*> runs_;  // runs_[k]: entries k * 4096 .. k * 4096 + 4095
  std::size_t size_ = 0;
  std::size_t constructed_ = 0;  // entries 0 .. constructed_ - 1 are constructed

  bool add(std::size_t n, bool construct);
  void constructThrough(std::size_t i);
};

struct EntityTable {
  EntityStore entries;  // element 0 never used
  int capacity = 0;     // allocated entries, element 0 included
  int entityCount = 0;  // entries the iterators visit (1 .. entityCount)
  int lastIndex = 0;    // highest index handed out
  int progressTotal = 0;
  int doneCount = 0;
  int countDone = 0;
  int scanCursors[kScanPasses] = {};
  int drawingsPresent = 0;
  int propertiesPresent = 0;

  bool valid(int i) const { return i >= 1 && i < capacity && entries; }
  IgsEntity& operator[](int i) { return entries[i]; }
};
extern EntityTable entityTable;

/// Entry index of a DE pointer: |p| / 2 + 1.
inline int entry_from_pointer(int p) { return (p < 0 ? -p : p) / 2 + 1; }
/// DE pointer of entry i: 2i - 1.
inline int pointer_from_entry(int i) { return 2 * i - 1; }

// Table life.
int ldv060();
int ldv061();
/// Allocates n + 1 constructed entries (the old array is released); -1 and capacity 0 without memory.
/// deferred: the entries are constructed as ldv954 fills them, the rest by stt950('D') at the
/// end of the directory section, which must follow before any other use of the table.
int ldv130(int n, bool deferred = false);
/// Raises the capacity by 500 or doubles it, whichever is less (at least 2); entries keep
/// their places. -1, table unchanged, when memory runs out.
int ldv131();
/// A new index in state 'w' (growing the table first when full); -1 when it cannot grow.
int ldv125();
/// Ends a run: the entries are released and the counters zeroed.
int ldv135();
/// The object of another file an entry was made from, as a reader names it (kind and handle);
/// forgotten with the table.
void ldv_set_source(int entry, const std::string& name);
std::string ldv_source(int entry);
/// Ends a run as ldv135 does, but keeps the entries' memory as it is until the next table is
/// made or ldv135 is called: a process that ends after the run gives it back at once, without
/// taking the entries apart one by one. Release reports come as ldv135 gives them. Under a
/// sanitizer (whose leak check does not look into the table's own mappings) ldv135.
int ldv136();

// Filling, IN direction.
/// Directory lines whose numeric fields all have the common form (blanks, then digits) are read
/// at once; false reads every line field by field (the tests compare the two).
extern bool ldvWholeDirectoryLines;
/// Creates the next entry from DE line 1 (growing the table when full); 0, -1 without memory.
/// Pointers are checked against the D and P counts of sectionRecord (the terminate section).
int ldv954(const char* line);
/// ldv954 of a line whose length, strnlen(line, 80), is known; len 0 for a null line.
int ldv954(const char* line, std::size_t len);
/// Parses DE line 2 into the entry with index entityCount; -1 when there is none.
int ldv958(const char* line);
/// ldv958 of a line whose length, strnlen(line, 80), is known; len 0 for a null line.
int ldv958(const char* line, std::size_t len);
/// Level bits and parameter parsing of every entry; 0.
int ldv966();
/// Decodes the directory status digits into the block's IgsStatus; 0.
int ldv600(IgsAttributes& attributes, const IgsDirectoryEntry& directory);
/// The entry's chain of matrices, last matrix first; -1 (messages 442/441) for a broken chain.
int ldv500(int entry, MatrixLink** out);

// Filling, OUT direction.
int ldv050(ElementListNode** out);
int ldv120(const ElementListNode* list, int* count);
int ldv140(const ElementListNode* list);
int ldv150(ElementListNode* list);
/// Binary search of an element id between two indexes; 0 and the index, or -1 and -1.
int ldv160(int elementId, int low, int high, int* index);

// States.
int ldv700(int entry, int result, const char* caller);
int ldv701(int entry, char state);
int ldv200(int entry, char state);
int ldv201(char state);
int ldv251(int entry, char state);
int ldv252(int entry, char state);

// Sub-entity arrays.
int ldv155(IgsSubEntity* array, int n);
int ldv156(const IgsSubEntity* source, int n, int newSize, IgsSubEntity** out);

// Links and traversal.
int ldv846(int a, int s, char kind);
int ldv847(int a, int s);
int ldv848(int a, int s);
int ldv215(int entry);
/// t != 0: 0 when an ancestor has type t, else 1. t == 0: 1 when top-level, else 0.
int ldv001(int entry, int type);
int ldv005(int* index, int* id, int* code);
int ldv006(int entry, int type, int* id, int* code);
/// 0 with the next son; -3 no sons at all, -1 exhausted without fathers, -2 exhausted with fathers.
int ldv011(int entry, int* id, int* code, int* son);
int ldv012(int entry, int* id, int* code, int* son);
int ldv020(int entry, int type);
int ldv021(int entry, int type);
int ldv401(int entry, int type);
int ldv965();
/// Son order key of entry s (99 for negative s).
int son_order_key(int s);

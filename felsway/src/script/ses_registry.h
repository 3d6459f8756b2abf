// felsway/src/script/ses_registry.h - PointRegistry: the points written so far, found again within the tolerance.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A point matches an entry of its context whose coordinates differ by at most the tolerance,
// among the entries of the nine cells (one tolerance wide) around the point's cell. Of several
// matches the first counts in the order of those cells (by x, then y) and, within a cell, of
// insertion. The cells are kept in tiles of 8 x 8 in one open-addressing table, so a lookup
// reads one tile's chain, two or four near a tile border, instead of nine table slots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "driver/scl_memory.h"

/// Ahead of the script's first point (when the entity count is known): the registry's table for
/// ses_registry_reserve(points) made on the prefault thread meanwhile.
void ses_registry_prepare(std::size_t points);

class PointRegistry {
public:
  double tolerance = 0;

  /// The element of the matching entry, 0 when none (or the point is not finite).
  int find(double x, double y, int context) const;
  /// The matching entry's element, or 0 after adding the point as element (a finite point only).
  int findOrAdd(double x, double y, int context, int element);
  void clear();
  bool empty() const { return count_ == 0; }
  /// Before the first point: a table for about that many tiles (at most 2^19), so that the
  /// registry need not grow through all the sizes below.
  void reserve(std::size_t tiles);
  /// Ahead of reserve(tiles): its empty table is made on the prefault thread meanwhile.
  void prepare(std::size_t tiles);
  /// A hint only: has the table slot where a lookup of the point starts brought into the cache,
  /// so that the lookups of several points known at once wait for memory once.
  void prefetch(double x, double y) const {
    if (!slots_) return;
    const std::int64_t cx = cell(x), cy = cell(y);
    const std::int64_t tx0 = tile(cx - 1), ty0 = tile(cy - 1);
    // The tiles of the cells around: one, or two along an axis where a border lies between.
    const int wx = tile(cx + 1) != tx0, wy = tile(cy + 1) != ty0;
    const std::size_t m = slotCount_ - 1;
    prefetchSlot(slots_ + (mix(key(tx0, ty0)) & m));
    if (wy) prefetchSlot(slots_ + (mix(key(tx0, ty0 + 1)) & m));
    if (wx) {
      prefetchSlot(slots_ + (mix(key(tx0 + 1, ty0)) & m));
      if (wy) prefetchSlot(slots_ + (mix(key(tx0 + 1, ty0 + 1)) & m));
    }
  }

  /// floor(v / tolerance), bounded to +-4e18 (NaN to the lower bound).
  std::int64_t cell(double v) const {
    double c = v / (tolerance > 0 ? tolerance : 1e-12);
    if (!(c > -4e18)) c = -4e18;
    if (!(c < 4e18)) c = 4e18;
    auto f = static_cast<std::int64_t>(c);
    return static_cast<double>(f) > c ? f - 1 : f;
  }

private:
  struct Entry {
    double x, y;
    int context;
    int element;
    int next;  // the entry added before it in the same tile, -1 at the end
  };
  struct Slot {
    std::uint64_t key;
    int head;  // the newest entry of the tile; -1: an empty slot
  };
  static constexpr int kTileShift = 3;
  /// The tile of a cell. The tiles start half a tile off the multiples of 8 cells: the cells of
  /// round coordinates (a tolerance of a power of ten) are multiples of 8, and so lie inside
  /// their tile with both neighbours, not on its border.
  static std::int64_t tile(std::int64_t c) { return (c + 4) >> kTileShift; }
  static constexpr std::size_t kBlockShift = 16;  // 65536 entries of 32 bytes: one huge page
  static constexpr std::size_t kBlockMask = (std::size_t{1} << kBlockShift) - 1;

  const Entry& entry(int i) const {
    auto k = static_cast<std::size_t>(i);
    return static_cast<const Entry*>(blocks_[k >> kBlockShift].data())[k & kBlockMask];
  }
  Entry& entry(int i) {
    auto k = static_cast<std::size_t>(i);
    return static_cast<Entry*>(blocks_[k >> kBlockShift].data())[k & kBlockMask];
  }
  static std::uint64_t key(std::int64_t tx, std::int64_t ty) {
    return (static_cast<std::uint64_t>(tx) * 0x9E3779B97F4A7C15ull) ^ static_cast<std::uint64_t>(ty);
  }
  static std::size_t mix(std::uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdull;
    k ^= k >> 33;
    return static_cast<std::size_t>(k);
  }
  static void prefetchSlot(const Slot* slot) {
    // Without the barrier GCC drops a prefetch whose address comes from the clamped division.
    asm volatile("" : "+r"(slot));
    __builtin_prefetch(slot);
  }
  /// The slot holding tile key k, or the empty slot that ends its probe.
  std::size_t probe(std::uint64_t k) const;
  /// The first matching entry of the point in cell (cx, cy), -1 when none; *own gets the probe
  /// slot of the point's own tile.
  int search(double x, double y, std::int64_t cx, std::int64_t cy, int context, std::size_t* own) const;
  /// One more tile would fill the table beyond half (linear probes stay short).
  bool full() const { return (tiles_ + 1) * 2 > slotCount_; }
  void add(double x, double y, int context, int element);
  void insert(std::size_t slot, std::uint64_t k, double x, double y, int context, int element);
  void grow();
  /// Another block of entries; false without memory.
  bool addBlock();
  /// Slots of a table reserved for that many tiles.
  static std::size_t slotsFor(std::size_t tiles);
  /// A table of count slots (a power of two) holding the tiles of the present one.
  void rebuild(std::size_t count);

  // Entries in blocks that never move: the registry grows without copying what it holds.
  std::vector<HugeBlock> blocks_;
  std::size_t count_ = 0;
  HugeBlock slotMemory_;
  FilledBlock prepared_;  // the empty table that prepare() started, or none
  Slot* slots_ = nullptr;  // slotCount_ long, a power of two, at most half full
  std::size_t slotCount_ = 0;
  std::size_t tiles_ = 0;
};

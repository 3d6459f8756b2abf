// felsway/src/driver/scl_memory.h - HugeBlock: large heap blocks whose memory comes in transparent huge pages;
// the heap's own growth advised the same way.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A table of many megabytes touched 4 KB at a time costs a page fault per page; advised for
// transparent huge pages before it is touched, it costs one per 2 MB and fewer TLB misses.
#pragma once

#include <atomic>
#include <cstddef>
#include <sys/types.h>

/// Call where the heap grows: once it has grown past a few megabytes, lets it grow in steps of
/// several megabytes and advises the part grown since the last call (whole 2 MB pages not yet in
/// use) as huge pages, as HugeBlock does for its blocks, and has it faulted in ahead
/// (prefaultMemory). Cheap: no system call unless the heap grew by a huge page. Advice only;
/// not thread-safe.
void adviseHeapGrowth();
/// The run will grow the heap by many megabytes (a large file is being read): adviseHeapGrowth
/// advises from its next call on, without waiting for the first megabytes.
void expectHeapGrowth();

/// Has a thread of its own fault the memory in (writable, its content unchanged) while the
/// caller goes on: the system clears fresh pages there, on another core, instead of at their
/// first touch. For memory about to be filled in order; a no-op where the system cannot do it.
/// From one thread only.
void prefaultMemory(void* from, std::size_t bytes);

/// Raw storage of at least bytes; below 2 MB from the heap, else a mapping of its own that
/// starts on a 2 MB boundary, whose whole 2 MB pages are advised as huge pages and which is
/// faulted in ahead. Moves, never copies.
class HugeBlock {
public:
  HugeBlock() = default;
  ~HugeBlock() { reset(); }
  HugeBlock(HugeBlock&& other) noexcept : data_(other.data_), mapped_(other.mapped_) {
    other.data_ = nullptr;
    other.mapped_ = 0;
  }
  HugeBlock& operator=(HugeBlock&& other) noexcept;
  HugeBlock(const HugeBlock&) = delete;
  HugeBlock& operator=(const HugeBlock&) = delete;

  /// Frees what it holds and takes a new block; false (holding none) without memory.
  bool allocate(std::size_t bytes);
  void reset();
  void* data() const { return data_; }

private:
  void* data_ = nullptr;
  std::size_t mapped_ = 0;  // the length of its own mapping; 0: from the heap
};

/// A HugeBlock that the prefault thread fills with copies of a 16-byte pattern while the caller
/// goes on (where the thread cannot take it, the caller fills it at once): memory that is needed
/// filled later, made ready ahead. take() waits for the fill.
class FilledBlock {
public:
  FilledBlock() = default;
  ~FilledBlock() { reset(); }
  FilledBlock(const FilledBlock&) = delete;
  FilledBlock& operator=(const FilledBlock&) = delete;

  /// Takes a block of bytes (rounded down to the pattern) and has it filled; false (holding
  /// none) without memory.
  bool start(std::size_t bytes, const void* pattern);
  /// The bytes held, 0 when none.
  std::size_t size() const { return bytes_; }
  /// The filled block; this one holds none after it.
  HugeBlock take();
  /// Frees the block (after its fill).
  void reset();

private:
  void wait();
  void fillHere();
  HugeBlock block_;
  std::size_t bytes_ = 0;
  unsigned char pattern_[16] = {};
  pid_t owner_ = 0;
  std::atomic<bool> done_{true};
};

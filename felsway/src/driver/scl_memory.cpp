// felsway/src/driver/scl_memory.cpp - HugeBlock, the advice on the heap's growth, the prefault thread.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver/scl_memory.h"

#include <malloc.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

#include "messages/trc_trace.h"

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kPage = 4096;
// Heap size from which its growth is advised; a small run keeps its small pages.
constexpr std::uintptr_t kHeapAdviceFrom = std::uintptr_t{16} << 20;
// The heap's growth step once it is advised.
constexpr int kHeapTopPad = 8 << 20;

// Faults fresh memory in on a thread of its own, so that the kernel clears its pages on another
// core while the translator fills the memory before it. Ranges wait in a ring of one writer
// (the translator's thread) and one reader; a request the full ring has no room for is
// dropped, and so is every request of a child of fork, which has no such thread. A range
// freed before its turn costs nothing (the system answers that nothing is mapped there). A fill
// (a range written with a pattern) is never dropped once taken: its owner waits for it.
class Prefault {
public:
  void request(std::uintptr_t from, std::uintptr_t to) {
    if (populateFailed_.load(std::memory_order_relaxed) || to <= from) return;
    push({from, to, nullptr, {}});
  }
  /// Has the range written with copies of the 16 bytes of pattern and done set; false when the
  /// thread cannot take it (the caller fills the range itself).
  bool requestFill(std::uintptr_t from, std::uintptr_t to, const void* pattern, std::atomic<bool>* done) {
    Range r{from, to, done, {}};
    std::memcpy(r.pattern, pattern, sizeof r.pattern);
    return push(r);
  }

private:
  static constexpr unsigned kRing = 64;
  struct Range {
    std::uintptr_t from, to;
    std::atomic<bool>* done;  // a fill: set once the range is written
    unsigned char pattern[16];
  };

  bool push(const Range& r) {
    if (failed_.load(std::memory_order_relaxed)) return false;
    if (!owner_) {
      owner_ = getpid();
      if (sem_init(&wake_, 0, 0) != 0) {
        failed_ = true;
        return false;
      }
      try {
        const TrcStopSignalsHeldBack helper;
        std::thread([this] { run(); }).detach();
      } catch (const std::system_error&) {
        failed_ = true;
        return false;
      }
    }
    if (owner_ != getpid()) return false;
    const unsigned head = head_.load(std::memory_order_relaxed);
    if (head - tail_.load(std::memory_order_acquire) == kRing) return false;
    ring_[head % kRing] = r;
    head_.store(head + 1, std::memory_order_release);
    sem_post(&wake_);
    return true;
  }

  void run() {
    for (;;) {
      while (sem_wait(&wake_) != 0 && errno == EINTR) {
      }
      const unsigned tail = tail_.load(std::memory_order_relaxed);
      if (tail == head_.load(std::memory_order_acquire)) continue;
      const Range r = ring_[tail % kRing];
      tail_.store(tail + 1, std::memory_order_release);
      if (r.done) {
        fill(r);
        r.done->store(true, std::memory_order_release);
        r.done->notify_all();
        continue;
      }
      if (populateFailed_.load(std::memory_order_relaxed)) continue;
      // A huge page at a time: the system holds the process's map for the whole of one call,
      // and the translator's own mappings (mmap, munmap) would wait for it.
      for (std::uintptr_t page = r.from & ~std::uintptr_t{kPage - 1}; page < r.to;) {
        const std::uintptr_t next = std::min<std::uintptr_t>((page + kHugePage) & ~std::uintptr_t{kHugePage - 1}, r.to);
        if (madvise(reinterpret_cast<void*>(page), next - page, MADV_POPULATE_WRITE) != 0) {
          if (errno == EINVAL) populateFailed_ = true;  // a system without it
          break;
        }
        page = next;
      }
    }
  }

  static void fill(const Range& r) {
    auto* p = reinterpret_cast<unsigned char*>(r.from);
    for (std::size_t n = r.to - r.from; n >= sizeof r.pattern; n -= sizeof r.pattern, p += sizeof r.pattern)
      std::memcpy(p, r.pattern, sizeof r.pattern);
  }

  sem_t wake_{};
  pid_t owner_ = 0;
  std::atomic<bool> failed_{false};          // no thread: nothing is taken
  std::atomic<bool> populateFailed_{false};  // the system cannot fault ranges in: fills only
  std::atomic<unsigned> head_{0};
  std::atomic<unsigned> tail_{0};
  Range ring_[kRing]{};
};

Prefault& prefault() {
  static auto* p = new Prefault;  // never destroyed: its thread may run until the exit
  return *p;
}
}  // namespace

void prefaultMemory(void* from, std::size_t bytes) {
  const auto start = reinterpret_cast<std::uintptr_t>(from);
  if (bytes <= UINTPTR_MAX - start) prefault().request(start, start + bytes);
}

namespace {
bool heapGrowthExpected = false;
}

void expectHeapGrowth() { heapGrowthExpected = true; }

void adviseHeapGrowth() {
  static std::uintptr_t start = 0;    // the heap's end at the first call
  static std::uintptr_t advised = 0;  // end of the advised part; 0: not advising yet
  // The heap's end as the C library keeps it: no system call.
  auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  if (end == static_cast<std::uintptr_t>(-1)) return;
  if (!start) start = end;
  if (!advised) {
    if (!heapGrowthExpected && (end < start || end - start < kHeapAdviceFrom)) return;
    mallopt(M_TOP_PAD, kHeapTopPad);
    advised = end;
    return;
  }
  if (end < advised) {  // trimmed: the advice went with the pages
    advised = end;
    return;
  }
  const std::uintptr_t from = (advised + kHugePage - 1) & ~std::uintptr_t{kHugePage - 1};
  const std::uintptr_t to = end & ~std::uintptr_t{kHugePage - 1};
  if (to <= from) return;
  madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  prefaultMemory(reinterpret_cast<void*>(advised), end - advised);
  advised = to;
}

HugeBlock& HugeBlock::operator=(HugeBlock&& other) noexcept {
  if (this != &other) {
    reset();
    data_ = other.data_;
    mapped_ = other.mapped_;
    other.data_ = nullptr;
    other.mapped_ = 0;
  }
  return *this;
}

bool HugeBlock::allocate(std::size_t bytes) {
  reset();
  if (bytes < kHugePage) {
    data_ = ::operator new(bytes ? bytes : 1, std::nothrow);
    return data_ != nullptr;
  }
  // A mapping of its own, cut to start on a huge page: its memory goes back to the system as
  // soon as it is freed, without the heap's bookkeeping of a large free.
  if (bytes > SIZE_MAX - 2 * kHugePage) return false;
  const std::size_t length = (bytes + kPage - 1) & ~(kPage - 1);
  void* raw = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return false;
  const auto first = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t start = (first + kHugePage - 1) & ~std::uintptr_t{kHugePage - 1};
  if (start > first) munmap(raw, start - first);
  munmap(reinterpret_cast<void*>(start + length), first + kHugePage - start);  // never empty
  data_ = reinterpret_cast<void*>(start);
  mapped_ = length;
  // Advice only: where the system gives no huge pages the block works as any other.
  madvise(data_, bytes & ~(kHugePage - 1), MADV_HUGEPAGE);
  prefaultMemory(data_, bytes);
  return true;
}

void HugeBlock::reset() {
  if (mapped_)
    munmap(data_, mapped_);
  else
    ::operator delete(data_);
  data_ = nullptr;
  mapped_ = 0;
}

bool FilledBlock::start(std::size_t bytes, const void* pattern) {
  reset();
  bytes -= bytes % sizeof pattern_;
  if (!block_.allocate(bytes)) return false;
  bytes_ = bytes;
  std::memcpy(pattern_, pattern, sizeof pattern_);
  owner_ = getpid();
  done_.store(false, std::memory_order_relaxed);
  const auto from = reinterpret_cast<std::uintptr_t>(block_.data());
  if (!prefault().requestFill(from, from + bytes, pattern_, &done_)) fillHere();
  return true;
}

void FilledBlock::fillHere() {
  auto* p = static_cast<unsigned char*>(block_.data());
  for (std::size_t i = 0; i < bytes_; i += sizeof pattern_) std::memcpy(p + i, pattern_, sizeof pattern_);
  done_.store(true, std::memory_order_relaxed);
}

void FilledBlock::wait() {
  if (done_.load(std::memory_order_acquire)) return;
  // A child of fork has no thread to finish the fill: it fills its own copy.
  if (owner_ != getpid()) return fillHere();
  while (!done_.load(std::memory_order_acquire)) done_.wait(false, std::memory_order_acquire);
}

HugeBlock FilledBlock::take() {
  wait();
  bytes_ = 0;
  return std::move(block_);
}

void FilledBlock::reset() {
  wait();
  block_.reset();
  bytes_ = 0;
}

// felsway/src/driver/scl_memory.cpp - HugeBlock, the advice on the heap's growth, the prefault thread.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver/scl_memory.h"

#include <malloc.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <new>
#include <system_error>
#include <thread>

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
// freed before its turn costs nothing (the system answers that nothing is mapped there).
class Prefault {
public:
  void request(std::uintptr_t from, std::uintptr_t to) {
    if (failed_.load(std::memory_order_relaxed) || to <= from) return;
    if (!owner_) {
      owner_ = getpid();
      if (sem_init(&wake_, 0, 0) != 0) {
        failed_ = true;
        return;
      }
      try {
        std::thread([this] { run(); }).detach();
      } catch (const std::system_error&) {
        failed_ = true;
        return;
      }
    }
    if (owner_ != getpid()) return;
    const unsigned head = head_.load(std::memory_order_relaxed);
    if (head - tail_.load(std::memory_order_acquire) == kRing) return;
    ring_[head % kRing] = {from, to};
    head_.store(head + 1, std::memory_order_release);
    sem_post(&wake_);
  }

private:
  static constexpr unsigned kRing = 64;
  struct Range {
    std::uintptr_t from, to;
  };

  void run() {
    while (!failed_.load(std::memory_order_relaxed)) {
      while (sem_wait(&wake_) != 0 && errno == EINTR) {
      }
      const unsigned tail = tail_.load(std::memory_order_relaxed);
      if (tail == head_.load(std::memory_order_acquire)) continue;
      const Range r = ring_[tail % kRing];
      tail_.store(tail + 1, std::memory_order_release);
      const std::uintptr_t page = r.from & ~std::uintptr_t{kPage - 1};
      if (madvise(reinterpret_cast<void*>(page), r.to - page, MADV_POPULATE_WRITE) != 0 && errno == EINVAL)
        failed_ = true;  // a system without it
    }
  }

  sem_t wake_{};
  pid_t owner_ = 0;
  std::atomic<bool> failed_{false};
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

void adviseHeapGrowth() {
  static std::uintptr_t start = 0;    // the heap's end at the first call
  static std::uintptr_t advised = 0;  // end of the advised part; 0: not advising yet
  // The heap's end as the C library keeps it: no system call.
  auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  if (end == static_cast<std::uintptr_t>(-1)) return;
  if (!start) start = end;
  if (!advised) {
    if (end < start || end - start < kHeapAdviceFrom) return;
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

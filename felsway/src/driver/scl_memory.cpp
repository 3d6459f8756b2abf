// felsway/src/driver/scl_memory.cpp - HugeBlock and the advice on the heap's growth.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver/scl_memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Heap size from which its growth is advised; a small run keeps its small pages.
constexpr std::uintptr_t kHeapAdviceFrom = std::uintptr_t{16} << 20;
// The heap's growth step once it is advised.
constexpr int kHeapTopPad = 8 << 20;
}  // namespace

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
  advised = to;
}

HugeBlock& HugeBlock::operator=(HugeBlock&& other) noexcept {
  if (this != &other) {
    reset();
    raw_ = other.raw_;
    data_ = other.data_;
    other.raw_ = other.data_ = nullptr;
  }
  return *this;
}

bool HugeBlock::allocate(std::size_t bytes) {
  reset();
  if (bytes < kHugePage) {
    raw_ = data_ = ::operator new(bytes ? bytes : 1, std::nothrow);
    return raw_ != nullptr;
  }
  if (bytes > SIZE_MAX - kHugePage) return false;
  raw_ = ::operator new(bytes + kHugePage, std::nothrow);
  if (!raw_) return false;
  auto start = (reinterpret_cast<std::uintptr_t>(raw_) + kHugePage - 1) & ~(kHugePage - 1);
  data_ = reinterpret_cast<void*>(start);
  // Advice only: where the system gives no huge pages the block works as any other.
  madvise(data_, bytes & ~(kHugePage - 1), MADV_HUGEPAGE);
  return true;
}

void HugeBlock::reset() {
  ::operator delete(raw_);
  raw_ = data_ = nullptr;
}

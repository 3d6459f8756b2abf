// felsway/src/driver/scl_memory.cpp - HugeBlock.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver/scl_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
}  // namespace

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

// core/memory_block.h - a block of memory a later pass reads, and asking the cache for it ahead.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <algorithm>
#include <cstddef>

struct C_memory_block {
    const void* at = nullptr;
    std::size_t size = 0;
};

/// Prefetches the cache lines of size bytes from at.
inline void prefetch_bytes(const void* at, std::size_t size) {
    const char* p = static_cast<const char*>(at);
    for (std::size_t k = 0; k < size; k += 64) __builtin_prefetch(p + k);
}

/// Prefetches at most the first most bytes of each of count blocks.
inline void prefetch_blocks(const C_memory_block* blocks, int count, std::size_t most) {
    for (int i = 0; i < count; ++i) prefetch_bytes(blocks[i].at, std::min(blocks[i].size, most));
}

// aql/mem.h - the interpreter's allocator: size-marked blocks, exact-size free lists, large
// blocks on the heap, variable-size pools and fixed-record pools, and the memory analysis.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every block carries a size word (mark 5 in the top 4 bits) in an 8-byte header, so usable
// addresses are aligned for doubles and pointers; block sizes are multiples of 8.
#pragma once
#include <cstddef>
#include <cstdint>

/// Header bytes in front of every small block.
constexpr std::size_t mem_header_size = 8;
/// Block sizes from this on go to the heap.
constexpr std::size_t mem_large_block = 4000;

/// A block of at least n usable bytes; null for n = 0 (or when the heap fails twice).
void* mem_alloc(std::size_t n);
/// Returns a block; null is ignored.
void mem_free(void* block);
/// The same as mem_free, for code that frees blocks it was given.
void aql_free_block(void* block);
/// mem_alloc(n * size) filled with zeros.
void* mem_calloc(std::size_t n, std::size_t size);
/// Resizes to at least n usable bytes, keeping the content; null acts as mem_alloc.
void* mem_realloc(void* block, std::size_t n);
/// The heap's last resort: gives the reserve back and tries once more.
void* mem_out_of_memory(std::size_t size);
/// With false, mem_out_of_memory shows neither of its two shortage notes: a program that ends
/// at once when memory runs out offers nothing to continue with, its "out of memory" says all.
/// On by default.
void mem_set_shortage_notes(bool on);
/// Gives the reserve back to the heap when it is still held (for the report of a failure
/// that did not come through mem_out_of_memory).
void mem_release_reserve();
/// The block size (header included, mark removed) of a block of mem_alloc.
std::size_t mem_block_size(const void* block);

/// Called whenever a request cannot be met (the heap failed twice, or the size cannot be
/// allocated at all), with the size asked for; the interpreter reports its run-time error there.
/// Answers the previous hook; null: none.
using mem_failure_hook = void (*)(std::size_t size);
mem_failure_hook mem_set_failure_hook(mem_failure_hook hook);
/// Reports a request that cannot be met through the failure hook (callers that refuse a size
/// before asking the heap).
void mem_fail(std::size_t size);
/// The largest single heap request that is granted (0: no limit); larger ones fail as when the
/// heap is exhausted, so that the behaviour on exhausted memory can be tried.
void mem_set_request_limit(std::size_t bytes);

/// The checking switch, read by the pools' inline paths (set it with mem_set_check).
extern bool mem_check_mode;
/// Sets the checking switch (new memory filled with 'e', frees checked); answers the old one.
bool mem_set_check(bool on);
bool mem_get_check();
/// Bytes in use (mem_analyse without printing).
long mem_check();
/// mem_analyse with printing to standard output.
long mem_report();
/// Forgets every remembered figure of the analysis.
void mem_reset_statistics();
/// Appends a line to "memory_analyse.dat".
void mem_trace(const void* address, std::size_t size, bool allocation);

/// Pool of variable-size blocks carved from chunks; blocks are freed only with the pool.
class mem_pool {
public:
    mem_pool(std::size_t chunk_size, const char* name);
    ~mem_pool();
    mem_pool(const mem_pool&) = delete;
    mem_pool& operator=(const mem_pool&) = delete;

    /// n bytes (rounded up to 8), aligned for doubles.
    void* alloc(std::size_t n) {
        const std::size_t b = (n + 7) & ~std::size_t{7};
        if (current_ && b <= static_cast<std::size_t>(current_->end - current_->free)) {
            void* p = current_->free;
            current_->free += b;
            return p;
        }
        return alloc_in_new_chunk(b);
    }
    /// Bytes carved so far.
    std::size_t used() const;
    /// Bytes of the chunks not carved yet.
    std::size_t spare() const;
    const char* name() const { return name_; }
    std::size_t chunk_size() const { return chunk_size_; }
    /// Bytes of the chunks held (carved or not); constant time.
    std::size_t held() const { return held_; }

    struct chunk {
        chunk* prev;
        char* free;
        char* end;
        std::uint64_t pad;
    };
    /// A point of the pool's carving to come back to.
    struct mark {
        chunk* at;
        char* free;
    };
    mark remember() const;
    /// Gives back everything carved after the mark (chunks made since are freed).
    void rollback(const mark& m);

private:
    friend long mem_analyse(bool print);
    friend void mem_reset_statistics();
    void new_chunk(std::size_t n);
    void* alloc_in_new_chunk(std::size_t b);

    mem_pool* next_ = nullptr;
    chunk* current_ = nullptr;
    std::size_t held_ = 0;
    std::size_t chunk_size_;
    long last_use_ = 0;
    const char* name_;
};

/// Pool of records of one size with a free list; every slot has guard bytes after its record.
class fixed_mem_pool {
public:
    fixed_mem_pool(std::size_t record_size, std::size_t count, const char* name);
    ~fixed_mem_pool();
    fixed_mem_pool(const fixed_mem_pool&) = delete;
    fixed_mem_pool& operator=(const fixed_mem_pool&) = delete;

    /// A record from the free list, else a slot carved.
    void* alloc() {
        if (!mem_check_mode) {
            if (free_) {
                free_record* f = free_;
                free_ = f->next;
                return f;
            }
            if (current_ && current_->free + slot_size_ <= current_->end) {
                void* p = current_->free;
                current_->free += slot_size_;
                return p;
            }
        }
        return alloc_slow();
    }
    /// n slots (n >= 1) carved in one step, one after the other as n allocs would give them,
    /// when the free list is empty and the current chunk holds them; else null (alloc each).
    char* carve(std::size_t n) {
        if (mem_check_mode || free_ || !current_ || n * slot_size_ > static_cast<std::size_t>(current_->end - current_->free))
            return nullptr;
        char* p = current_->free;
        current_->free += n * slot_size_;
        return p;
    }
    /// Puts the record on the free list; null is ignored.
    void free(void* record) {
        if (record && !mem_check_mode) {
            auto* f = static_cast<free_record*>(record);
            f->next = free_;
            free_ = f;
            return;
        }
        free_slow(record);
    }
    /// Puts the records of a chain linked through their first word, from first to last, on
    /// the free list in one step: the next allocs give them from the first on.
    void free_chain(void* first, void* last) {
        if (!mem_check_mode) {
            static_cast<free_record*>(last)->next = free_;
            free_ = static_cast<free_record*>(first);
            return;
        }
        free_chain_slow(first, last);
    }
    /// Bytes of the records in the free list.
    std::size_t free_bytes() const;
    /// Bytes carved so far.
    std::size_t used() const;
    /// Bytes of the chunks not carved yet.
    std::size_t spare() const;
    std::size_t slot_size() const { return slot_size_; }
    const char* name() const { return name_; }

private:
    friend long mem_analyse(bool print);
    friend void mem_reset_statistics();
    struct chunk {
        chunk* prev;
        char* free;
        char* end;
        std::uint64_t pad;
    };
    struct free_record {
        free_record* next;
    };
    void check_guards() const;
    bool owns(const void* record) const;
    void* alloc_slow();
    void free_slow(void* record);
    void free_chain_slow(void* first, void* last);

    fixed_mem_pool* next_ = nullptr;
    chunk* current_ = nullptr;
    std::size_t chunk_bytes_;
    std::size_t slot_size_;
    std::size_t record_size_;
    std::size_t guard_size_;
    long last_use_ = 0;
    const char* name_;
    free_record* free_ = nullptr;
};

long mem_analyse(bool print);

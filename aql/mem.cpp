// aql/mem.cpp - the interpreter's allocator, its pools and the memory analysis.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "aql/mem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "aql/sys.h"
#include "aql/version.h"
#include "core/platform.h"

extern const aql_version_info aql_version_mem = {__FILE__, __DATE__, __TIME__};

bool mem_check_mode = false;

namespace {

constexpr std::uint32_t size_mark = 5u << 28;
constexpr std::uint32_t size_mask = (1u << 28) - 1;
constexpr int free_list_count = 1000;
constexpr std::size_t reserve_size = 200000;
constexpr unsigned char check_fill = 101;
// Requests above this are refused like a failing heap (their block size would not fit).
constexpr std::size_t largest_request = std::size_t{1} << 62;

// Header of a small block: the size word, padded to 8 bytes.
struct block_header {
    std::uint32_t pad;
    std::uint32_t size_word;
};

// Header of a large block: links of the list of all large blocks, the whole block size, then
// the size word. The size word holds 28 bits: a block of 256 MB or more shows the largest size
// there (a large block all the same) and its size in the field before.
struct large_header {
    large_header* prev;
    large_header* next;
    std::size_t bytes;
    std::uint32_t pad;
    std::uint32_t size_word;
};
static_assert(sizeof(large_header) % 8 == 0);

struct free_block {
    free_block* next;
};

large_header* large_blocks = nullptr;
free_block* free_lists[free_list_count];
long free_list_figures[free_list_count];
long last_total = 0;
void* reserve_block = nullptr;
mem_pool* all_pools = nullptr;
fixed_mem_pool* all_fixed_pools = nullptr;
bool analysing = false;
mem_failure_hook failure_hook = nullptr;
std::size_t request_limit = 0;
bool shortage_notes = true;

// The heap, as far as the request limit lets it. Large blocks (the pools' chunks among them)
// are where a big run's memory grows: the heap's fresh part is advised there.
void* heap_alloc(std::size_t bytes) {
    if (request_limit && bytes > request_limit) return nullptr;
    void* p = std::malloc(bytes);
    advise_heap_growth();
    return p;
}

void* heap_realloc(void* block, std::size_t bytes) {
    if (request_limit && bytes > request_limit) return nullptr;
    return std::realloc(block, bytes);
}

std::uint32_t* size_word_of(const void* block) {
    return reinterpret_cast<std::uint32_t*>(const_cast<char*>(static_cast<const char*>(block)) - 4);
}

std::size_t block_size_for(std::size_t n) { return (n + mem_header_size + 7) & ~std::size_t{7}; }

// The size word of a block of c bytes.
std::uint32_t size_word_for(std::size_t c) {
    return static_cast<std::uint32_t>(c < size_mask ? c : size_mask) | size_mark;
}

mem_pool& default_pool() {
    static mem_pool* pool = [] {
        reserve_block = std::malloc(reserve_size);
        return new mem_pool(200000, "default pool");
    }();
    return *pool;
}

void* large_alloc(std::size_t c) {
    std::size_t bytes = c - mem_header_size + sizeof(large_header);
    void* raw = heap_alloc(bytes);
    if (!raw) raw = mem_out_of_memory(bytes);
    if (!raw) return nullptr;
    auto* h = static_cast<large_header*>(raw);
    h->prev = nullptr;
    h->next = large_blocks;
    if (large_blocks) large_blocks->prev = h;
    large_blocks = h;
    h->bytes = c;
    h->size_word = size_word_for(c);
    return h + 1;
}

large_header* large_of(const void* block) {
    return const_cast<large_header*>(static_cast<const large_header*>(block)) - 1;
}

// The block size of a block whose size word is given: large blocks keep theirs in the header.
std::size_t size_of(const void* block, std::uint32_t word) {
    const std::size_t c = word & size_mask;
    return c >= mem_large_block ? large_of(block)->bytes : c;
}

void unlink_large(large_header* h) {
    if (h->prev)
        h->prev->next = h->next;
    else
        large_blocks = h->next;
    if (h->next) h->next->prev = h->prev;
}

void check_all() {
    if (!analysing) (void)mem_check();
}

} // namespace

void* mem_alloc(std::size_t n) {
    if (n == 0) return nullptr;
    if (n > largest_request) {
        mem_fail(n);
        return nullptr;
    }
    if (mem_check_mode) check_all();
    std::size_t c = block_size_for(n);
    void* block;
    if (c >= mem_large_block) {
        block = large_alloc(c);
        if (!block) return nullptr;
    } else if (free_block* f = free_lists[c / 4]) {
        free_lists[c / 4] = f->next;
        block = f;
        if ((*size_word_of(block) & ~size_mask) != size_mark) sys_message("memory size flag overwritten in mem_alloc");
        *size_word_of(block) = size_word_for(c);
    } else {
        // The pool's chunk comes from the heap: its failure has been reported there.
        auto* h = static_cast<block_header*>(default_pool().alloc(c));
        if (!h) return nullptr;
        h->size_word = size_word_for(c);
        h->pad = 0;
        block = h + 1;
    }
    if (mem_check_mode) std::memset(block, check_fill, c - mem_header_size);
    return block;
}

std::size_t mem_block_size(const void* block) { return block ? size_of(block, *size_word_of(block)) : 0; }

void mem_free(void* block) {
    if (!block) return;
    std::uint32_t word = *size_word_of(block);
    if ((word & ~size_mask) != size_mark) sys_message("memory size flag overwritten in mem_free");
    std::size_t c = size_of(block, word);
    if (mem_check_mode) {
        check_all();
        if (c < mem_large_block)
            for (free_block* f = free_lists[c / 4]; f; f = f->next)
                if (f == block) {
                    sys_message("mem analyse : same block freed twice");
                    return;
                }
    }
    if (c >= mem_large_block) {
        large_header* h = large_of(block);
        unlink_large(h);
        std::free(h);
        return;
    }
    auto* f = static_cast<free_block*>(block);
    f->next = free_lists[c / 4];
    free_lists[c / 4] = f;
}

void aql_free_block(void* block) { mem_free(block); }

void* mem_calloc(std::size_t n, std::size_t size) {
    void* p = mem_alloc(n * size);
    if (p) std::memset(p, 0, n * size);
    return p;
}

void* mem_realloc(void* block, std::size_t n) {
    if (!block) return mem_alloc(n);
    if (n > largest_request) {
        mem_fail(n);
        return nullptr;
    }
    std::uint32_t word = *size_word_of(block);
    if ((word & ~size_mask) != size_mark) sys_message("memory size flag overwritten in mem_free");
    std::size_t b = size_of(block, word);
    std::size_t c = block_size_for(n);
    if (b >= mem_large_block && c >= mem_large_block) {
        large_header* h = large_of(block);
        unlink_large(h);
        std::size_t bytes = c - mem_header_size + sizeof(large_header);
        void* raw = heap_realloc(h, bytes);
        if (!raw) raw = mem_out_of_memory(bytes);
        if (!raw) {
            // The old block stays valid: link it again and give up.
            h->prev = nullptr;
            h->next = large_blocks;
            if (large_blocks) large_blocks->prev = h;
            large_blocks = h;
            return nullptr;
        }
        h = static_cast<large_header*>(raw);
        h->prev = nullptr;
        h->next = large_blocks;
        if (large_blocks) large_blocks->prev = h;
        large_blocks = h;
        h->bytes = c;
        h->size_word = size_word_for(c);
        return h + 1;
    }
    void* fresh = mem_alloc(n);
    if (!fresh) return nullptr;
    std::size_t keep = b - mem_header_size;
    if (n < keep) keep = n;
    std::memcpy(fresh, block, keep);
    mem_free(block);
    return fresh;
}

void mem_release_reserve() {
    std::free(reserve_block);
    reserve_block = nullptr;
}

void mem_set_shortage_notes(bool on) { shortage_notes = on; }

void* mem_out_of_memory(std::size_t size) {
    mem_release_reserve();
    if (shortage_notes) sys_message("running out of memory - press continue and save your model");
    void* p = heap_alloc(size);
    if (!p) {
        if (shortage_notes) sys_message("still out of memory - what a mess");
        mem_fail(size);
    }
    return p;
}

mem_failure_hook mem_set_failure_hook(mem_failure_hook hook) {
    mem_failure_hook old = failure_hook;
    failure_hook = hook;
    return old;
}

void mem_fail(std::size_t size) {
    if (failure_hook) failure_hook(size);
}

void mem_set_request_limit(std::size_t bytes) { request_limit = bytes; }

bool mem_set_check(bool on) {
    bool old = mem_check_mode;
    mem_check_mode = on;
    return old;
}

bool mem_get_check() { return mem_check_mode; }

// --- variable-size pools -----------------------------------------------------------------


mem_pool::mem_pool(std::size_t chunk_size, const char* name) : chunk_size_(chunk_size), name_(name) {
    next_ = all_pools;
    all_pools = this;
}

mem_pool::~mem_pool() {
    for (mem_pool** p = &all_pools; *p; p = &(*p)->next_)
        if (*p == this) {
            *p = next_;
            break;
        }
    while (current_) {
        chunk* prev = current_->prev;
        mem_free(current_);
        current_ = prev;
    }
    chunk_size_ = 0;
    if (mem_check_mode) check_all();
}

void mem_pool::new_chunk(std::size_t n) {
    if (n >= chunk_size_) {
        chunk_size_ = n + 8;
        // A note for developers: standard output is the script's own output.
        std::fputs("warning : someone is using the memory allocation system with a blocksize that is too small\n",
                   stderr);
    }
    auto* c = static_cast<chunk*>(mem_alloc(sizeof(chunk) + chunk_size_));
    if (!c) return;
    c->prev = current_;
    c->free = reinterpret_cast<char*>(c + 1);
    c->end = c->free + chunk_size_;
    held_ += chunk_size_;
    if (mem_check_mode) std::memset(c->free, check_fill, chunk_size_);
    current_ = c;
}

void* mem_pool::alloc_in_new_chunk(std::size_t b) {
    new_chunk(b);
    if (!current_ || current_->free + b > current_->end) return nullptr;
    void* p = current_->free;
    current_->free += b;
    return p;
}

mem_pool::mark mem_pool::remember() const { return {current_, current_ ? current_->free : nullptr}; }

void mem_pool::rollback(const mark& m) {
    while (current_ && current_ != m.at) {
        chunk* prev = current_->prev;
        held_ -= static_cast<std::size_t>(current_->end - reinterpret_cast<char*>(current_ + 1));
        mem_free(current_);
        current_ = prev;
    }
    if (current_ && m.free) {
        if (mem_check_mode) std::memset(m.free, check_fill, static_cast<std::size_t>(current_->free - m.free));
        current_->free = m.free;
    }
}

std::size_t mem_pool::used() const {
    std::size_t u = 0;
    for (chunk* c = current_; c; c = c->prev) u += static_cast<std::size_t>(c->free - reinterpret_cast<char*>(c + 1));
    return u;
}

std::size_t mem_pool::spare() const {
    std::size_t s = 0;
    for (chunk* c = current_; c; c = c->prev) s += static_cast<std::size_t>(c->end - c->free);
    return s;
}

// --- fixed-record pools --------------------------------------------------------------------

fixed_mem_pool::fixed_mem_pool(std::size_t record_size, std::size_t count, const char* name)
    : record_size_(record_size < sizeof(free_record) ? sizeof(free_record) : record_size), name_(name) {
    slot_size_ = (record_size_ + 8) & ~std::size_t{7};
    guard_size_ = slot_size_ - record_size_;
    chunk_bytes_ = record_size_ * count;
    next_ = all_fixed_pools;
    all_fixed_pools = this;
}

fixed_mem_pool::~fixed_mem_pool() {
    for (fixed_mem_pool** p = &all_fixed_pools; *p; p = &(*p)->next_)
        if (*p == this) {
            *p = next_;
            break;
        }
    while (current_) {
        chunk* prev = current_->prev;
        mem_free(current_);
        current_ = prev;
    }
    free_ = nullptr;
    if (mem_check_mode) check_all();
}

bool fixed_mem_pool::owns(const void* record) const {
    const char* r = static_cast<const char*>(record);
    for (chunk* c = current_; c; c = c->prev)
        if (r >= reinterpret_cast<const char*>(c + 1) && r < c->end) return true;
    return false;
}

void fixed_mem_pool::check_guards() const {
    for (chunk* c = current_; c; c = c->prev)
        for (char* s = reinterpret_cast<char*>(c + 1); s + slot_size_ <= c->free; s += slot_size_)
            if (static_cast<unsigned char>(s[record_size_]) != check_fill) {
                char text[100];
                std::snprintf(text, sizeof text, "FIXED MEM POOL CORRUPTED AT %lx REC SIZE %d",
                              static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(s)),
                              static_cast<int>(slot_size_));
                sys_message(text);
            }
}

void* fixed_mem_pool::alloc_slow() {
    void* p;
    if (free_) {
        p = free_;
        free_ = free_->next;
    } else {
        if (!current_ || current_->free + slot_size_ > current_->end) {
            auto* c = static_cast<chunk*>(mem_alloc(sizeof(chunk) + chunk_bytes_));
            if (!c) return nullptr;
            c->prev = current_;
            c->free = reinterpret_cast<char*>(c + 1);
            c->end = c->free + chunk_bytes_;
            current_ = c;
        }
        p = current_->free;
        current_->free += slot_size_;
    }
    if (mem_check_mode) {
        std::memset(p, check_fill, slot_size_);
        check_guards();
    }
    return p;
}

void fixed_mem_pool::free_slow(void* record) {
    if (!record) return;
    if (mem_check_mode) {
        for (free_record* f = free_; f; f = f->next)
            if (f == record) {
                sys_message("free of a record that is already in the free list");
                return;
            }
        if (!owns(record)) {
            sys_message("free of a record that was allocated from a different pool");
            return;
        }
    }
    auto* f = static_cast<free_record*>(record);
    f->next = free_;
    free_ = f;
}

void fixed_mem_pool::free_chain_slow(void* first, void* last) {
    // Each record checked as free_slow checks it; those that pass keep the chain's order.
    auto* r = static_cast<free_record*>(first);
    free_record* kept = nullptr;
    free_record** link = &kept;
    while (r) {
        free_record* next = r == last ? nullptr : r->next;
        bool good = true;
        if (mem_check_mode) {
            for (free_record* f = free_; f && good; f = f->next)
                if (f == r) {
                    sys_message("free of a record that is already in the free list");
                    good = false;
                }
            if (good && !owns(r)) {
                sys_message("free of a record that was allocated from a different pool");
                good = false;
            }
        }
        if (good) {
            *link = r;
            link = &r->next;
        }
        r = next;
    }
    *link = free_;
    free_ = kept;
}

std::size_t fixed_mem_pool::free_bytes() const {
    std::size_t n = 0;
    for (free_record* f = free_; f; f = f->next) ++n;
    return n * slot_size_;
}

std::size_t fixed_mem_pool::used() const {
    std::size_t u = 0;
    for (chunk* c = current_; c; c = c->prev) u += static_cast<std::size_t>(c->free - reinterpret_cast<char*>(c + 1));
    return u;
}

std::size_t fixed_mem_pool::spare() const {
    std::size_t s = 0;
    for (chunk* c = current_; c; c = c->prev) s += static_cast<std::size_t>(c->end - c->free);
    return s;
}

// --- analysis ------------------------------------------------------------------------------

long mem_analyse(bool print) {
    analysing = true;
    long s = 0;
    for (large_header* h = large_blocks; h; h = h->next) s += static_cast<long>(h->bytes);
    long u = s;
    for (fixed_mem_pool* p = all_fixed_pools; p; p = p->next_) {
        long f = static_cast<long>(p->free_bytes());
        long c = static_cast<long>(p->used());
        long d = c - f;
        if (print && d != p->last_use_) {
            sys_print("mem pool %20s : recsize = %10d, %10ld alloc.,  used = %10ld, delta = %10ld \n", p->name_,
                      static_cast<int>(p->record_size_), c, d, d - p->last_use_);
            p->last_use_ = d;
        }
        u -= f + static_cast<long>(p->spare());
    }
    for (mem_pool* p = all_pools; p; p = p->next_) {
        long v = static_cast<long>(p->spare());
        long c = static_cast<long>(p->used());
        if (print && c != p->last_use_) {
            sys_print("mem pool %20s : blksiz = %10d, %10ld alloc., %10ld used, delta = %10ld \n", p->name_,
                      static_cast<int>(p->chunk_size_), v + c, c, c - p->last_use_);
            p->last_use_ = c;
        }
        u -= v;
    }
    for (int i = 0; i < free_list_count; ++i) {
        long blocks = 0;
        for (free_block* f = free_lists[i]; f; f = f->next) {
            if ((*size_word_of(f) & ~size_mask) != size_mark) sys_message("memory size flag overwritten in analyse");
            ++blocks;
        }
        long b = blocks * 4 * i;
        if (print && b != free_list_figures[i]) {
            sys_print("free list : size = %10d ,  bytes = %10ld,  delta = %10ld \n", 4 * i, b, b - free_list_figures[i]);
            free_list_figures[i] = b;
        }
        u -= b;
    }
    if (print) {
        sys_print("count allocated = %ld   used = %ld   delta = % ld\n\n\n", s, u, u - last_total);
        last_total = u;
    }
    analysing = false;
    return u;
}

long mem_check() { return mem_analyse(false); }
long mem_report() { return mem_analyse(true); }

void mem_reset_statistics() {
    for (mem_pool* p = all_pools; p; p = p->next_) p->last_use_ = 0;
    for (fixed_mem_pool* p = all_fixed_pools; p; p = p->next_) p->last_use_ = 0;
    for (long& f : free_list_figures) f = 0;
    last_total = 0;
}

void mem_trace(const void* address, std::size_t size, bool allocation) {
    static std::FILE* trace = nullptr;
    static int sequence = 0;
    if (!trace) trace = std::fopen("memory_analyse.dat", "w");
    if (!trace) return;
    std::fprintf(trace, allocation ? "0x%lX %d \"alloc\" %d\n" : "0x%lX %d \"free\" %d\n",
                 static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(address)), sequence++,
                 static_cast<int>(size));
    std::fflush(trace);
}

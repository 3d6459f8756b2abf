// core/mglist.cpp - C_mglist and C_mplist: chunk ring growth, index walk and clearing.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/mglist.h"

#include "core/error.h"

#include <algorithm>
#include <iterator>

namespace {
// The chunk ring of both lists: the list object's own chunk is its head.
template <class Chunk>
void make_empty_ring(Chunk& head) {
    head.next = &head;
    head.prev = &head;
}

template <class Chunk>
void link_last(Chunk& head, Chunk* fresh) {
    fresh->next = &head;
    fresh->prev = head.prev;
    head.prev->next = fresh;
    head.prev = fresh;
}
} // namespace

// ---- C_mglist

void C_mglist::init(int blockSize) {
    blockSize_ = blockSize > 0 ? blockSize : 100;
    make_empty_ring(head_);
    std::fill(std::begin(head_.blocks), std::end(head_.blocks), nullptr);
    head_.blocks[0] = new C_geometric*[blockSize_];
    count_ = 0;
}

C_mglist::C_mglist(int blockSize) { init(blockSize); }

C_mglist::~C_mglist() {
    clear();
    delete[] head_.blocks[0];
}

int C_mglist::append(C_geometric* element) {
    const int a = count_;
    const int b = blockSize_;
    const int block = (a / b) % blocksPerChunk;
    Chunk* chunk = head_.prev;
    if (a > 0 && a % b == 0) {
        if (block != 0) {
            chunk->blocks[block] = new C_geometric*[b];
        } else {
            Chunk* fresh = new Chunk;
            std::fill(std::begin(fresh->blocks), std::end(fresh->blocks), nullptr);
            fresh->blocks[0] = new C_geometric*[b];
            link_last(head_, fresh);
            chunk = fresh;
        }
    }
    chunk->blocks[block][a % b] = element;
    return ++count_;
}

C_geometric** C_mglist::slotAt(int i) const {
    const int perChunk = blocksPerChunk * blockSize_;
    const Chunk* chunk = &head_;
    while (i >= perChunk) {
        chunk = chunk->next;
        i -= perChunk;
    }
    return &chunk->blocks[i / blockSize_][i % blockSize_];
}

C_geometric** C_mglist::operator[](int i) {
    if (i < 0 || i >= count_) {
        core_error_hook("C_mglist[]", 37);
        return nullptr;
    }
    return slotAt(i);
}

C_geometric* const* C_mglist::operator[](int i) const {
    if (i < 0 || i >= count_) {
        core_error_hook("C_mglist[]", 37);
        return nullptr;
    }
    return slotAt(i);
}

void C_mglist::clear() {
    if (count_ > 0) {
        int k = (count_ - 1) / blockSize_;
        for (int j = 1; j <= std::min(k, blocksPerChunk - 1); ++j) {
            delete[] head_.blocks[j];
            head_.blocks[j] = nullptr;
        }
        Chunk* chunk = head_.next;
        while (chunk != &head_) {
            k -= blocksPerChunk;
            for (int j = 0; j <= std::min(k, blocksPerChunk - 1); ++j) delete[] chunk->blocks[j];
            Chunk* next = chunk->next;
            delete chunk;
            chunk = next;
        }
    }
    make_empty_ring(head_);
    count_ = 0;
}

void C_mglist::assign(const C_mglist& other) {
    if (&other == this) return;
    clear();
    delete[] head_.blocks[0];
    head_.blocks[0] = nullptr;
    init(other.blockSize_);
    for (int i = 0; i < other.count_; ++i) append(*other.slotAt(i));
}

// ---- C_mplist

C_mplist::C_mplist() { make_empty_ring(head_); }

C_mplist::~C_mplist() { clear(); }

C_mplist::C_mplist(const C_mplist& other) : C_mplist() { assign(other); }

C_mplist& C_mplist::operator=(const C_mplist& other) {
    assign(other);
    return *this;
}

int C_mplist::append(const C_point& p) {
    Chunk* chunk = head_.prev;
    if (count_ > 0 && count_ % chunkSize == 0) {
        Chunk* fresh = new Chunk;  // its points start as (0, 0)
        link_last(head_, fresh);
        chunk = fresh;
    }
    chunk->points[count_ % chunkSize] = p;
    return ++count_;
}

C_point* C_mplist::pointAt(int i) const {
    const Chunk* chunk = &head_;
    while (i >= chunkSize) {
        chunk = chunk->next;
        i -= chunkSize;
    }
    return const_cast<C_point*>(&chunk->points[i]);
}

namespace {
// What an out-of-range index yields when the error hook returns: never a stored point.
C_point& scratch_point() {
    static C_point scratch;
    scratch.reset();
    return scratch;
}
} // namespace

C_point& C_mplist::operator[](int i) {
    if (i < 0 || i >= count_) {
        core_error_hook("C_mplist[]", 37);
        return scratch_point();
    }
    return *pointAt(i);
}

const C_point& C_mplist::operator[](int i) const {
    if (i < 0 || i >= count_) {
        core_error_hook("C_mplist[]", 37);
        return scratch_point();
    }
    return *pointAt(i);
}

void C_mplist::clear() {
    if (count_ == 0) return;
    Chunk* chunk = head_.next;
    while (chunk != &head_) {
        Chunk* next = chunk->next;
        delete chunk;
        chunk = next;
    }
    make_empty_ring(head_);
    count_ = 0;
}

void C_mplist::assign(const C_mplist& other) {
    if (&other == this) return;
    clear();
    for (int i = 0; i < other.count_; ++i) append(*other.pointAt(i));
}

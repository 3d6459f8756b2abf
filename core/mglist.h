// core/mglist.h - C_mglist and C_mplist, the chunked growable arrays of element pointers and points.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Both grow without moving what they hold: the address of a slot or a point stays valid while
// the list grows. The list object is its own first chunk; further chunks form a ring through
// `next` and `prev`. Neither list owns the elements (only `C_mglist::deleteAll` destroys them).
#pragma once
#include "core/point.h"

class C_geometric;

class C_mglist {
public:
    static constexpr int blocksPerChunk = 20;

    /// Blocks of n slots (100 when n <= 0); block 0 is allocated at construction.
    explicit C_mglist(int blockSize = 0);
    ~C_mglist();
    C_mglist(const C_mglist&) = delete;
    C_mglist& operator=(const C_mglist&) = delete;

    int count() const { return count_; }
    int blockSize() const { return blockSize_; }
    /// Stores the pointer (null too) at index count; returns the new count.
    int append(C_geometric* element);
    /// Address of slot i; out of range reports "C_mglist[]" with code 37 and gives null.
    C_geometric** operator[](int i);
    C_geometric* const* operator[](int i) const;
    /// Releases every block except block 0 (held in the list object) and every further chunk.
    void clear();
    /// Clears, takes the other's block size and appends its pointers in order.
    void assign(const C_mglist& other);

    /// Destroys every non-null element through its virtual destructor. The slots keep the
    /// dangling pointers: clear the list before reading it again.
    template <class T = C_geometric>
    void deleteAll() {
        for (int i = 0; i < count_; ++i) {
            C_geometric** slot = slotAt(i);
            if (*slot != nullptr) delete static_cast<T*>(*slot);
        }
    }

private:
    struct Chunk {
        Chunk* next;
        Chunk* prev;  ///< in the list object: the last chunk
        C_geometric** blocks[blocksPerChunk];
    };

    void init(int blockSize);
    C_geometric** slotAt(int i) const;

    Chunk head_;
    int count_ = 0;
    int blockSize_ = 100;
};

class C_mplist {
public:
    static constexpr int chunkSize = 16;

    C_mplist();
    ~C_mplist();
    /// An empty list followed by `assign`.
    C_mplist(const C_mplist& other);
    C_mplist& operator=(const C_mplist& other);

    int count() const { return count_; }
    /// Appends a copy at index count, adding a chunk of 16 points when full; answers the new count.
    int append(const C_point& p);
    /// Point i; out of range reports "C_mplist[]" with code 37 and gives a scratch point.
    C_point& operator[](int i);
    const C_point& operator[](int i) const;
    /// Frees all further chunks; count 0.
    void clear();
    /// Clears and appends copies of all points of the other.
    void assign(const C_mplist& other);

private:
    struct Chunk {
        Chunk* next;
        Chunk* prev;  ///< in the list object: the last chunk
        C_point points[chunkSize];
    };

    C_point* pointAt(int i) const;

    Chunk head_;
    int count_ = 0;
};

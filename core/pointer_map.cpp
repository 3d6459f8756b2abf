// core/pointer_map.cpp - C_pointer_map and C_pair_table.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/pointer_map.h"

#include "core/error.h"

#include <cstdlib>
#include <new>

// The Part allocates 1009 arrays of 20 pairs in the constructor. Here a bucket gets its first
// 20 pairs when its first pair arrives (the same growth rule, n = 0 counting as a multiple of
// 20 that needs room): a map made for a small copy costs nothing, and nothing else changes.

C_pointer_map::C_pointer_map() = default;

C_pointer_map::~C_pointer_map() {
    for (Pair* b : buckets_) std::free(b);
}

void C_pointer_map::insertKey(Key key, void* value) {
    int k = bucketOf(key);
    std::uint32_t n = counts_[k];
    if (n % growth == 0) {   // full (or not yet allocated): room for 20 more
        std::size_t room = (static_cast<std::size_t>(n) / growth + 1) * growth;
        void* grown = std::realloc(buckets_[k], room * sizeof(Pair));
        if (!grown) {
            core_error_hook("C_pointer_map::insert", 1);
            return;   // the hook returned (tests): the pair is dropped, the map stays intact
        }
        buckets_[k] = static_cast<Pair*>(grown);
    }
    buckets_[k][n] = Pair{key, value};
    counts_[k] = n + 1;
    ++size_;
}

void* C_pointer_map::findKey(Key key) const {
    int k = bucketOf(key);
    const Pair* b = buckets_[k];
    for (std::uint32_t i = 0, n = counts_[k]; i < n; ++i)
        if (b[i].key == key) return b[i].value;
    return nullptr;
}

// ---------------------------------------------------------------- C_pair_table

C_pair_table::~C_pair_table() {
    for (Node*& head : buckets_) {
        while (head) {
            Node* next = head->next;
            delete head->record;
            delete head;
            head = next;
        }
    }
}

int C_pair_table::insert(C_pair_record* record) {
    if (!record) return -1;
    int k = hash(record->key1, record->key2);
    Node* node = new (std::nothrow) Node{buckets_[k], record};
    if (!node) {
        core_error_hook("C_pair_table::insert", 1);
        delete record;   // the table was given the record; it is not kept
        return -1;
    }
    buckets_[k] = node;
    return k;
}

C_pair_record* C_pair_table::find(int key1, int key2) const {
    for (Node* n = buckets_[hash(key1, key2)]; n; n = n->next)
        if (n->record->key1 == key1 && n->record->key2 == key2) return n->record;
    return nullptr;
}

void C_pair_table::forget(int key1, int key2) {
    for (Node* n = buckets_[hash(key1, key2)]; n; n = n->next)
        if (n->record->key1 == key1 && n->record->key2 == key2) n->record->value = nullptr;
}

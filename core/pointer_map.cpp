// core/pointer_map.cpp - C_pointer_map and C_pair_table.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/pointer_map.h"

#include "core/error.h"

#include <cstdlib>
#include <new>

namespace {

// Keys up to this far beyond twice the pairs entered go to the array: the identifiers 1..N of a
// drawing file always do, a stray large identifier of a damaged file cannot make it huge.
constexpr std::uint64_t array_slack = 4096;
constexpr std::size_t first_table_size = 64;   // slots, a power of two

std::size_t hash_of(std::uint64_t key) {
    key ^= key >> 31;
    key *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(key ^ (key >> 29));
}

} // namespace

C_pointer_map::C_pointer_map() = default;

C_pointer_map::~C_pointer_map() {
    std::free(array_);
    std::free(table_);
}

C_pointer_map::Slot* C_pointer_map::slotOf(Key key) const {
    std::size_t mask = tableSize_ - 1;
    for (std::size_t i = hash_of(key) & mask;; i = (i + 1) & mask) {
        Slot* s = &table_[i];
        if (s->value == unentered() || s->key == key) return s;
    }
}

bool C_pointer_map::growArray(Key key) {
    std::size_t size = arraySize_ ? arraySize_ : 1024;
    while (size <= key) size *= 2;
    void* grown = std::realloc(array_, size * sizeof(void*));
    if (!grown) return false;
    array_ = static_cast<void**>(grown);
    for (std::size_t i = arraySize_; i < size; ++i) array_[i] = unentered();
    arraySize_ = size;
    // Keys of the table that the array covers now move over, so that no key is in both.
    if (tableUsed_ > 0) {
        bool moved = false;
        for (std::size_t i = 0; i < tableSize_; ++i)
            if (table_[i].value != unentered() && table_[i].key < arraySize_) moved = true;
        if (moved && !growTable()) return false;
    }
    return true;
}

bool C_pointer_map::growTable() {
    // Rebuilds the table, twice as large when it is half full; keys the array covers go there.
    std::size_t size = tableSize_ ? tableSize_ : first_table_size;
    if ((tableUsed_ + 1) * 2 > size) size *= 2;
    auto* fresh = static_cast<Slot*>(std::malloc(size * sizeof(Slot)));
    if (!fresh) return false;
    for (std::size_t i = 0; i < size; ++i) fresh[i] = Slot{0, unentered()};
    Slot* old = table_;
    std::size_t oldSize = tableSize_;
    table_ = fresh;
    tableSize_ = size;
    tableUsed_ = 0;
    for (std::size_t i = 0; i < oldSize; ++i) {
        if (old[i].value == unentered()) continue;
        if (old[i].key < arraySize_) {
            if (array_[old[i].key] == unentered()) array_[old[i].key] = old[i].value;
            continue;
        }
        *slotOf(old[i].key) = old[i];
        ++tableUsed_;
    }
    std::free(old);
    return true;
}

void C_pointer_map::insertKey(Key key, void* value) {
    if (key >= arraySize_ && key < 2 * static_cast<std::uint64_t>(size_) + array_slack && !growArray(key)) {
        core_error_hook("C_pointer_map::insert", 1);
        return;   // the hook returned (tests): the pair is dropped, the map stays intact
    }
    if (key < arraySize_) {
        insertAny(key, value);   // the array grew to hold it
        return;
    }
    if ((tableUsed_ + 1) * 2 > tableSize_ && !growTable()) {
        core_error_hook("C_pointer_map::insert", 1);
        return;
    }
    Slot* s = slotOf(key);
    if (s->value == unentered()) {
        *s = Slot{key, value};
        ++tableUsed_;
    }
    ++size_;
}

char C_pointer_map::unentered_marker_;

void* C_pointer_map::findInTable(Key key) const {
    if (tableUsed_ == 0) return nullptr;
    void* value = slotOf(key)->value;
    return value == unentered() ? nullptr : value;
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

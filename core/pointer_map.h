// core/pointer_map.h - the two fixed-size hash tables of 1009 buckets:
// C_pointer_map (stored element identifier or source element -> new object) and
// C_pair_table (records keyed by two integers; the menu's button states).
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <concepts>
#include <cstdint>

/// Maps the identifier an element had when it was stored (a 32-bit value of the drawing
/// file) or the address of the source element of a copy to the new object.
///
/// Keys are untyped: an element identifier read from a file (any integer type) or a pointer.
/// A key of 32 bits or less is taken zero-extended (so the identifier 0xCCCCCCCC read as a
/// signed int and read as an unsigned int is the same key); 64-bit integers and pointers are
/// taken as they are. The bucket is the low 32 bits of the key modulo 1009. The map owns its
/// bucket arrays, never the objects; it never rehashes and never removes single pairs.
class C_pointer_map {
public:
    using Key = std::uint64_t;
    static constexpr int bucket_count = 1009;
    static constexpr int growth = 20;   ///< bucket arrays grow by this many pairs

    C_pointer_map();
    ~C_pointer_map();
    C_pointer_map(const C_pointer_map&) = delete;
    C_pointer_map& operator=(const C_pointer_map&) = delete;

    /// Appends the pair key -> value to the key's bucket; a key entered twice gets a second
    /// pair (find answers the first). A failed allocation is reported through the core error
    /// hook ("C_pointer_map::insert", code 1) and the pair is dropped if the hook returns.
    void insert(const void* key, void* value) { insertKey(key_of(key), value); }
    template <std::integral T>
    void insert(T key, void* value) { insertKey(key_of(key), value); }

    /// The value of the first pair whose key equals the argument; null when there is none.
    void* find(const void* key) const { return findKey(key_of(key)); }
    template <std::integral T>
    void* find(T key) const { return findKey(key_of(key)); }

    /// find, cast to the caller's type.
    template <class V, class K>
    V* findAs(K key) const { return static_cast<V*>(find(key)); }

    /// Number of pairs entered.
    long size() const noexcept { return size_; }

    /// The bucket of a key: low 32 bits, modulo 1009.
    static int bucketOf(Key key) noexcept {
        return static_cast<int>(static_cast<std::uint32_t>(key) % bucket_count);
    }
    static Key key_of(const void* p) noexcept { return reinterpret_cast<std::uintptr_t>(p); }
    template <std::integral T>
    static constexpr Key key_of(T k) noexcept {
        if constexpr (sizeof(T) <= 4)
            return static_cast<std::uint32_t>(k);
        else
            return static_cast<Key>(k);
    }

private:
    struct Pair {
        Key key;
        void* value;
    };
    void insertKey(Key key, void* value);
    void* findKey(Key key) const;

    Pair* buckets_[bucket_count] = {};
    /// Pairs per bucket. The Part's counts are 16-bit (at most 32767 pairs per bucket); they
    /// are wider here so that a file with many identifiers in one bucket cannot overflow one.
    std::uint32_t counts_[bucket_count] = {};
    long size_ = 0;
};

/// A record of a C_pair_table: two 32-bit keys and a pointer-sized value word; callers derive
/// to add their own fields (the menu adds a 16-bit state). The table deletes its records
/// through the virtual destructor.
struct C_pair_record {
    int key1 = 0;
    int key2 = 0;
    void* value = nullptr;

    C_pair_record() = default;
    C_pair_record(int k1, int k2, void* v) : key1(k1), key2(k2), value(v) {}
    virtual ~C_pair_record() = default;
};

/// Records keyed by a pair of integers in 1009 chains; owns the nodes and the records.
class C_pair_table {
public:
    static constexpr int bucket_count = 1009;

    C_pair_table() = default;
    ~C_pair_table();
    C_pair_table(const C_pair_table&) = delete;
    C_pair_table& operator=(const C_pair_table&) = delete;

    /// Puts a new node for the record (the table takes it over) at the front of chain
    /// hash(key1, key2) and returns the bucket index; no check for an existing key.
    /// A null record is not entered: -1.
    int insert(C_pair_record* record);
    /// The first record of the chain (front first) with both keys equal; null when none.
    C_pair_record* find(int key1, int key2) const;
    /// Sets the value word of every record with these keys to null; the records stay.
    void forget(int key1, int key2);

    /// (key2 + key1 x 32767) mod 1009 on unsigned 32-bit numbers with wrap-around.
    static int hash(int key1, int key2) noexcept {
        std::uint32_t h = static_cast<std::uint32_t>(key2) + static_cast<std::uint32_t>(key1) * 32767u;
        return static_cast<int>(h % bucket_count);
    }

private:
    struct Node {
        Node* next;
        C_pair_record* record;
    };
    Node* buckets_[bucket_count] = {};
};

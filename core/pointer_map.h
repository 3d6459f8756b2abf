// core/pointer_map.h - C_pointer_map (stored element identifier or source element -> new
// object), which grows with its contents, and C_pair_table (records keyed by two integers in 1009
// chains; the menu's button states).
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <concepts>
#include <cstddef>
#include <cstdint>

/// Maps the identifier an element had when it was stored (a 32-bit value of the drawing
/// file) or the address of the source element of a copy to the new object.
///
/// Keys are untyped: an element identifier read from a file (any integer type) or a pointer.
/// A key of 32 bits or less is taken zero-extended (so the identifier 0xCCCCCCCC read as a
/// signed int and read as an unsigned int is the same key); 64-bit integers and pointers are
/// taken as they are. The map owns its storage, never the objects; it never removes single
/// pairs. A key entered twice keeps its first value.
///
/// The map grows with its contents, so that a load costs the same per element at any size: the
/// identifiers of a drawing file (1..N as the program writes them) index an array, other keys
/// (addresses, identifiers of older files) go to an open-addressing table that doubles when half
/// full.
class C_pointer_map {
public:
    using Key = std::uint64_t;
    /// The buckets of the hash table that the map started as; bucketOf keeps its rule.
    static constexpr int bucket_count = 1009;

    C_pointer_map();
    ~C_pointer_map();
    C_pointer_map(const C_pointer_map&) = delete;
    C_pointer_map& operator=(const C_pointer_map&) = delete;

    /// Enters the pair key -> value; a key entered before keeps its first value (find answers
    /// it), though the pair still counts in size. A failed allocation is reported through the
    /// core error hook ("C_pointer_map::insert", code 1) and the pair is dropped if the hook
    /// returns.
    void insert(const void* key, void* value) { insertAny(key_of(key), value); }
    template <std::integral T>
    void insert(T key, void* value) { insertAny(key_of(key), value); }

    /// The value paired with the first key equal to the argument; null if none matches.
    void* find(const void* key) const { return findKey(key_of(key)); }
    template <std::integral T>
    void* find(T key) const { return findKey(key_of(key)); }

    /// find, cast to the caller's type.
    template <class V, class K>
    V* findAs(K key) const { return static_cast<V*>(find(key)); }

    /// Number of pairs entered.
    long size() const noexcept { return size_; }

    /// The bucket of a key in a table of 1009 buckets: low 32 bits, modulo 1009.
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
    struct Slot {
        Key key;
        void* value;
    };
    /// The identifiers of a file go into the array in place; the rest (and a key the array
    /// must grow for) through insertKey.
    void insertAny(Key key, void* value) {
        if (key < arraySize_) {
            if (array_[key] == unentered()) array_[key] = value;
            ++size_;
            return;
        }
        insertKey(key, value);
    }
    void insertKey(Key key, void* value);
    void* findKey(Key key) const {
        if (key < arraySize_) {
            void* value = array_[key];
            return value == unentered() ? nullptr : value;
        }
        return findInTable(key);
    }
    void* findInTable(Key key) const;
    /// The value of a slot nobody entered: an address no caller can hold.
    static void* unentered() noexcept { return &unentered_marker_; }
    static char unentered_marker_;
    /// The slot of the key in the table, or the free slot where it would go.
    Slot* slotOf(Key key) const;
    bool growArray(Key key);
    bool growTable();

    /// Values by key for the keys below arraySize_; a slot not entered holds unentered().
    void** array_ = nullptr;
    std::size_t arraySize_ = 0;
    /// The other keys; capacity a power of two, a slot not entered holds the value unentered().
    Slot* table_ = nullptr;
    std::size_t tableSize_ = 0;
    std::size_t tableUsed_ = 0;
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

    /// Takes over the record and links a new node for it at the head of chain hash(key1, key2);
    /// answers the bucket index. Existing keys are not checked for.
    /// A null record is refused: -1.
    int insert(C_pair_record* record);
    /// The chain's first record (searching from the front) matching both keys; null if none.
    C_pair_record* find(int key1, int key2) const;
    /// Clears the value word of all records with these keys, keeping the records.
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

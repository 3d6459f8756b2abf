// tests/core/pointer_map_test.cpp - C_pointer_map and C_pair_table.
#include "core/pointer_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

int values[100];   // distinct addresses used as values
void* v(int i) { return &values[i]; }

} // namespace

TEST(PointerMap, FreshMapFindsNothing) {
    C_pointer_map map;
    for (std::uint32_t key : {0u, 1u, 1008u, 1009u, 0xCCCCCCCCu, 0xFFFFFFFFu})
        EXPECT_EQ(map.find(key), nullptr) << key;
    EXPECT_EQ(map.find(static_cast<const void*>(&map)), nullptr);
    EXPECT_EQ(map.size(), 0);
}

TEST(PointerMap, FindsInsertedPairs) {
    C_pointer_map map;
    struct Case {
        std::uint32_t key;
        int value;
    };
    const Case cases[] = {{1, 0}, {2, 1}, {1009, 2}, {2018, 3}, {0x12345678u, 4}, {0xFFFFFFFFu, 5}};
    for (const Case& c : cases) map.insert(c.key, v(c.value));
    for (const Case& c : cases) EXPECT_EQ(map.find(c.key), v(c.value)) << c.key;
    EXPECT_EQ(map.find(3u), nullptr);   // never inserted
    EXPECT_EQ(map.find(0x12345679u), nullptr);
    EXPECT_EQ(map.size(), 6);
}

TEST(PointerMap, SharedBucketKeepsBothKeys) {
    C_pointer_map map;
    EXPECT_EQ(C_pointer_map::bucketOf(5), C_pointer_map::bucketOf(5 + 1009));
    EXPECT_EQ(C_pointer_map::bucketOf(5), C_pointer_map::bucketOf(5 + 7 * 1009));
    map.insert(5u, v(0));
    map.insert(5u + 1009u, v(1));
    map.insert(5u + 7u * 1009u, v(2));
    EXPECT_EQ(map.find(5u), v(0));
    EXPECT_EQ(map.find(5u + 1009u), v(1));
    EXPECT_EQ(map.find(5u + 7u * 1009u), v(2));
    EXPECT_EQ(map.find(5u + 2u * 1009u), nullptr);
}

TEST(PointerMap, GrowthKeepsAllPairs) {
    // 21 pairs in one bucket trigger the first growth; 41 the second; 100 several.
    for (int count : {19, 20, 21, 40, 41, 100}) {
        C_pointer_map map;
        for (int i = 0; i < count; ++i) map.insert(static_cast<std::uint32_t>(17 + i * 1009), v(i));
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(map.find(static_cast<std::uint32_t>(17 + i * 1009)), v(i)) << count << " " << i;
        EXPECT_EQ(map.find(static_cast<std::uint32_t>(17 + count * 1009)), nullptr);
    }
}

TEST(PointerMap, DuplicateKeyFindsFirstValue) {
    C_pointer_map map;
    map.insert(42u, v(1));
    map.insert(42u, v(2));
    EXPECT_EQ(map.find(42u), v(1));
    EXPECT_EQ(map.size(), 2);
}

TEST(PointerMap, ThirtyTwoBitIdentifiersAreZeroExtended) {
    // An identifier read as a signed or an unsigned 32-bit number is the same key.
    C_pointer_map map;
    std::int32_t as_signed = static_cast<std::int32_t>(0xCCCCCCCCu);
    map.insert(as_signed, v(7));
    EXPECT_EQ(map.find(0xCCCCCCCCu), v(7));
    EXPECT_EQ(map.find(std::uint64_t{0xCCCCCCCCu}), v(7));
    EXPECT_EQ(map.find(as_signed), v(7));
    EXPECT_EQ(map.find(std::int64_t{as_signed}), nullptr);   // a 64-bit key is taken as it is
    map.insert(7, v(8));                                      // an int literal key
    EXPECT_EQ(map.find(7u), v(8));
}

TEST(PointerMap, PointerKeys) {
    // Copy operations map a source element to its copy.
    std::vector<std::unique_ptr<int>> sources;
    C_pointer_map map;
    for (int i = 0; i < 50; ++i) {
        sources.push_back(std::make_unique<int>(i));
        map.insert(sources.back().get(), v(i));
    }
    for (int i = 0; i < 50; ++i) EXPECT_EQ(map.find(sources[i].get()), v(i));
    EXPECT_EQ(map.findAs<int>(sources[3].get()), &values[3]);
    int other = 0;
    EXPECT_EQ(map.find(&other), nullptr);
    EXPECT_EQ(map.find(nullptr), nullptr);
    // A pointer and the same number are the same key.
    EXPECT_EQ(map.find(reinterpret_cast<std::uintptr_t>(sources[0].get())), v(0));
}

TEST(PointerMap, NullValueIsStoredButLooksAbsent) {
    C_pointer_map map;
    map.insert(9u, nullptr);
    map.insert(9u, v(1));
    EXPECT_EQ(map.find(9u), nullptr);   // the first pair wins
}

TEST(PointerMap, ManyKeys) {
    C_pointer_map map;
    const int n = 30000;
    for (int i = 0; i < n; ++i) map.insert(static_cast<std::uint32_t>(0x10000 + 24 * i), v(i % 100));
    for (int i = 0; i < n; i += 7)
        ASSERT_EQ(map.find(static_cast<std::uint32_t>(0x10000 + 24 * i)), v(i % 100)) << i;
    EXPECT_EQ(map.size(), n);
}

// ---------------------------------------------------------------- C_pair_table

namespace {

/// The menu's record: the two keys, the button and its on/off state.
struct ButtonRecord : C_pair_record {
    ButtonRecord(int f, int s, void* button, short st, int* destroyed)
        : C_pair_record(f, s, button), state(st), destroyed_(destroyed) {}
    ~ButtonRecord() override {
        if (destroyed_) ++*destroyed_;
    }
    short state;
    int* destroyed_;
};

} // namespace

TEST(PairTable, Hash) {
    struct Case {
        int key1, key2, bucket;
    };
    const Case cases[] = {
        {0, 0, 0},
        {0, 1009, 0},
        {1, 0, static_cast<int>(32767u % 1009u)},
        {20, 3, static_cast<int>((3u + 20u * 32767u) % 1009u)},
        {-1, 0, static_cast<int>((0xFFFFFFFFu * 32767u) % 1009u)},
        {70000, -5, static_cast<int>((static_cast<std::uint32_t>(-5) + 70000u * 32767u) % 1009u)},
    };
    for (const Case& c : cases) EXPECT_EQ(C_pair_table::hash(c.key1, c.key2), c.bucket) << c.key1 << "," << c.key2;
}

TEST(PairTable, InsertFindForget) {
    int destroyed = 0;
    {
        C_pair_table table;
        EXPECT_EQ(table.find(20, 3), nullptr);
        auto* a = new ButtonRecord(20, 3, v(1), 1, &destroyed);
        EXPECT_EQ(table.insert(a), C_pair_table::hash(20, 3));
        auto* b = new ButtonRecord(20, 4, v(2), 0, &destroyed);
        table.insert(b);
        EXPECT_EQ(table.find(20, 3), a);
        EXPECT_EQ(table.find(20, 4), b);
        EXPECT_EQ(table.find(3, 20), nullptr);
        EXPECT_EQ(static_cast<ButtonRecord*>(table.find(20, 3))->state, 1);

        table.forget(20, 3);
        ASSERT_EQ(table.find(20, 3), a);   // the record stays findable
        EXPECT_EQ(a->value, nullptr);       // with a null value word
        EXPECT_EQ(b->value, v(2));
        table.forget(99, 99);               // nothing to forget
        EXPECT_EQ(table.insert(nullptr), -1);
    }
    EXPECT_EQ(destroyed, 2);   // the table owns its records
}

TEST(PairTable, NewestRecordOfAKeyIsFoundFirst) {
    C_pair_table table;
    auto* first = new C_pair_record(5, 6, v(1));
    auto* second = new C_pair_record(5, 6, v(2));
    table.insert(first);
    table.insert(second);   // no check for an existing key: at the front of the chain
    EXPECT_EQ(table.find(5, 6), second);
    table.forget(5, 6);     // every record with the keys
    EXPECT_EQ(first->value, nullptr);
    EXPECT_EQ(second->value, nullptr);
}

TEST(PairTable, CollidingKeysInOneChain) {
    C_pair_table table;
    // (0, k) and (0, k + 1009) share a chain.
    auto* a = new C_pair_record(0, 12, v(1));
    auto* b = new C_pair_record(0, 12 + 1009, v(2));
    EXPECT_EQ(table.insert(a), table.insert(b));
    EXPECT_EQ(table.find(0, 12), a);
    EXPECT_EQ(table.find(0, 12 + 1009), b);
    table.forget(0, 12);
    EXPECT_EQ(a->value, nullptr);
    EXPECT_EQ(b->value, v(2));
}

// A load enters the partners' identifiers (after the drawing's own) first, then 1..N; copies
// enter addresses. Every key keeps its first value wherever it is held, at any size.
TEST(PointerMap, GrowsWithTheIdentifiersOfALoad) {
    const std::uint32_t n = 300000;
    std::vector<int> objects(n + 20);
    auto value = [&objects](std::uint32_t k) { return static_cast<void*>(&objects[k % objects.size()]); };
    C_pointer_map map;
    for (std::uint32_t k = n + 1; k <= n + 10; ++k) map.insert(k, value(k));
    for (std::uint32_t k = 1; k <= n; ++k) map.insert(k, value(k));
    int local[3];
    for (int& l : local) map.insert(static_cast<const void*>(&l), &l);
    map.insert(0xFFFFFFF0u, value(7));   // a stray identifier of a damaged file
    map.insert(5u, value(6));            // entered twice: the first value stays
    map.insert(n + 3, value(1));
    for (std::uint32_t k = 1; k <= n + 10; ++k) ASSERT_EQ(map.find(k), value(k)) << k;
    for (int& l : local) EXPECT_EQ(map.find(static_cast<const void*>(&l)), &l);
    EXPECT_EQ(map.find(0xFFFFFFF0u), value(7));
    EXPECT_EQ(map.find(0u), nullptr);
    EXPECT_EQ(map.find(n + 11), nullptr);
    EXPECT_EQ(map.find(0xFFFFFFF1u), nullptr);
    EXPECT_EQ(map.size(), static_cast<long>(n + 10 + 3 + 3));
}

// tests/core/slist_test.cpp - C_slist order, removal, sorting set operations, iterators and misuse reports.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/slist.h"

#include "core/error.h"
#include "tests/core/error_reports.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Item {
    int key;
    int tag;  // tells equal keys apart
};

int compare_items(const void* a, const void* b) {
    const Item* p = *static_cast<Item* const*>(a);
    const Item* q = *static_cast<Item* const*>(b);
    return p->key < q->key ? -1 : p->key > q->key ? 1 : 0;
}

std::vector<Item*> drain(C_tslist<Item>& list) {
    std::vector<Item*> out;
    while (Item* item = list.get()) out.push_back(item);
    return out;
}

std::vector<int> keys(C_tslist<Item>& list) {
    std::vector<int> out;
    for (Item* item : drain(list)) out.push_back(item->key);
    return out;
}

struct Reports : wendra_testing::Error_reports {};

} // namespace

TEST(Slist, InsertAppendGetOrder) {
    Item a{1, 0}, b{2, 0}, c{3, 0};
    C_tslist<Item> list;
    EXPECT_EQ(list.get(), nullptr);
    EXPECT_TRUE(list.isEmpty());
    list.insert(&a);
    EXPECT_EQ(list.get(), &a);
    EXPECT_TRUE(list.isEmpty());

    list.append(&a);
    list.append(&b);
    list.append(&c);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(drain(list), (std::vector<Item*>{&a, &b, &c}));

    list.append(&b);
    list.insert(&a);
    list.append(&c);
    EXPECT_EQ(drain(list), (std::vector<Item*>{&a, &b, &c}));
}

TEST(Slist, RemoveKeepsOrderAndLast) {
    Item a{1, 0}, b{2, 0}, c{3, 0}, d{4, 0};
    C_tslist<Item> list;
    list.append(&a);
    list.append(&b);
    list.append(&c);
    EXPECT_EQ(list.remove(&c), 1);
    list.append(&d);  // the predecessor of c became the last node
    EXPECT_EQ(list.remove(&c), 0);
    EXPECT_EQ(list.remove(&a), 1);
    EXPECT_EQ(drain(list), (std::vector<Item*>{&b, &d}));

    list.append(&a);
    EXPECT_EQ(list.remove(&a), 1);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.remove(&a), 0);
}

TEST(Slist, RemoveTakesFirstOfDuplicatePointers) {
    Item a{1, 0}, b{2, 0};
    C_tslist<Item> list;
    list.append(&a);
    list.append(&b);
    list.append(&a);
    EXPECT_EQ(list.remove(&a), 1);
    EXPECT_EQ(drain(list), (std::vector<Item*>{&b, &a}));
}

TEST(Slist, TakeMovesAllNodes) {
    Item a{1, 0}, b{2, 0};
    C_tslist<Item> from, to;
    from.append(&a);
    from.append(&b);
    to.take(from);
    EXPECT_TRUE(from.isEmpty());
    EXPECT_EQ(drain(to), (std::vector<Item*>{&a, &b}));
}

TEST(Slist, ClearLeavesElementsAlone) {
    Item a{1, 0};
    C_tslist<Item> list;
    list.append(&a);
    list.append(&a);
    list.clear();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(a.key, 1);
}

TEST(Slist, SortOperationsGiveDescendingOrder) {
    Item v1{1, 0}, v2{2, 0}, v2b{2, 1}, v3{3, 0}, v3b{3, 1};
    {
        C_tslist<Item> list;
        list.append(&v2);
        list.append(&v1);
        list.append(&v3);
        list.sort(compare_items);
        EXPECT_EQ(keys(list), (std::vector<int>{3, 2, 1}));
    }
    {
        C_tslist<Item> list;
        list.append(&v1);
        list.append(&v2);
        list.append(&v2b);
        list.append(&v3);
        list.keepSingles(compare_items);
        EXPECT_EQ(keys(list), (std::vector<int>{3, 1}));
    }
    {
        C_tslist<Item> mine, other;
        mine.append(&v1);
        mine.append(&v3);
        other.append(&v2);
        other.append(&v3b);
        mine.merge(other, compare_items);
        EXPECT_TRUE(other.isEmpty());
        // Of equal elements the one of this list is kept.
        EXPECT_EQ(drain(mine), (std::vector<Item*>{&v3, &v2, &v1}));
    }
}

TEST(Slist, SortEdgeCases) {
    Item a{5, 0}, b{5, 1};
    C_tslist<Item> mine, other;
    mine.merge(other, compare_items);  // both empty
    EXPECT_TRUE(mine.isEmpty());
    mine.keepSingles(compare_items);
    mine.sort(compare_items);
    EXPECT_TRUE(mine.isEmpty());

    other.append(&a);
    mine.merge(other, compare_items);  // one element from the other list
    EXPECT_EQ(drain(mine), (std::vector<Item*>{&a}));

    mine.append(&a);
    mine.keepSingles(compare_items);  // a single element stays
    EXPECT_EQ(drain(mine), (std::vector<Item*>{&a}));

    mine.append(&a);
    mine.append(&b);
    mine.keepSingles(compare_items);  // only a pair: nothing stays
    EXPECT_TRUE(mine.isEmpty());

    mine.append(&a);
    mine.append(&b);
    mine.merge(mine, compare_items);  // merge with itself drops the duplicates
    EXPECT_EQ(drain(mine), (std::vector<Item*>{&a}));
}

namespace {

// The exchange sort the list operations are defined by: neighbours swap on cmp > 0, then
// each element is put in front of the previous one.
std::vector<Item*> reference_sort(std::vector<Item*> v) {
    const int n = static_cast<int>(v.size());
    for (int i = 1; i < n; ++i)
        for (int j = 0; j < n - i; ++j)
            if (compare_items(&v[j], &v[j + 1]) > 0) std::swap(v[j], v[j + 1]);
    return v;
}

std::vector<Item*> reference_result(std::vector<Item*> v, int mode) {
    std::vector<Item*> sorted = reference_sort(std::move(v)), kept;
    if (mode == 0 || sorted.size() < 2) {
        kept = sorted;
    } else if (mode == 1) {  // merge: equal neighbours once
        kept.push_back(sorted[0]);
        for (size_t i = 1; i < sorted.size(); ++i)
            if (compare_items(&kept.back(), &sorted[i]) != 0) kept.push_back(sorted[i]);
    } else {  // keepSingles
        for (size_t i = 0; i < sorted.size();) {
            size_t j = i + 1;
            while (j < sorted.size() && compare_items(&sorted[i], &sorted[j]) == 0) ++j;
            if (j == i + 1) kept.push_back(sorted[i]);
            i = j;
        }
    }
    return std::vector<Item*>(kept.rbegin(), kept.rend());
}

} // namespace

TEST(Slist, SortMatchesExchangeSortOnRandomInput) {
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        const int n = static_cast<int>(random() % 40);
        std::vector<Item> items(n);
        std::vector<Item*> first, second;
        for (int i = 0; i < n; ++i) {
            items[i] = Item{static_cast<int>(random() % 8), i};
            (random() % 2 ? first : second).push_back(&items[i]);
        }
        std::vector<Item*> all = first;
        all.insert(all.end(), second.begin(), second.end());
        for (int mode = 0; mode < 3; ++mode) {
            C_tslist<Item> mine, other;
            for (Item* p : (mode == 1 ? first : all)) mine.append(p);
            for (Item* p : second) other.append(p);
            if (mode == 0) mine.sort(compare_items);
            if (mode == 1) mine.merge(other, compare_items);
            if (mode == 2) mine.keepSingles(compare_items);
            other.clear();
            EXPECT_EQ(drain(mine), reference_result(all, mode)) << "round " << round << " mode " << mode;
        }
    }
}

TEST(Slist, SubtractRemovesFirstEqualPerElement) {
    Item a{1, 0}, b{2, 0}, b2{2, 1}, c{3, 0}, probe{2, 9};
    C_tslist<Item> mine, other;
    mine.append(&a);
    mine.append(&b);
    mine.append(&c);
    mine.append(&b2);
    other.append(&probe);
    other.append(&c);
    mine.subtract(other, compare_items);
    EXPECT_EQ(other.count(), 2);  // unchanged
    EXPECT_EQ(drain(mine), (std::vector<Item*>{&a, &b2}));
    other.clear();

    mine.append(&a);
    mine.append(&b);
    mine.subtract(mine, compare_items);
    EXPECT_TRUE(mine.isEmpty());
}

TEST(Slist, IteratorWrapsAround) {
    Item a{1, 0}, b{2, 0};
    C_tslist<Item> list;
    C_tslist_iter<Item> it(list);
    EXPECT_EQ(it.next(), nullptr);
    EXPECT_EQ(it.next(), nullptr);
    list.append(&a);
    list.append(&b);
    it.reset(list);
    EXPECT_EQ(it.next(), &a);
    EXPECT_EQ(it.next(), &b);
    EXPECT_EQ(it.next(), nullptr);
    EXPECT_EQ(it.next(), &a);

    C_tslist<Item> other;
    other.append(&b);
    it.reset(other);
    EXPECT_EQ(it.next(), &b);
    EXPECT_EQ(it.next(), nullptr);
    list.clear();
    other.clear();
}

TEST(Slist, DeleteAllFreesOwnedObjects) {
    static int alive = 0;
    struct Counted {
        Counted() { ++alive; }
        ~Counted() { --alive; }
    };
    C_tslist<Counted> list;
    for (int i = 0; i < 3; ++i) list.append(new Counted);
    EXPECT_EQ(alive, 3);
    list.deleteAll();
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(Reports, NullElementsAreRefused) {
    C_slist list;
    list.insert(nullptr);
    list.append(nullptr);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(seen(), (std::vector<std::pair<std::string, int>>{{"C_slist (insert)", 39}, {"C_slist (append)", 39}}));
}

TEST_F(Reports, TakeIntoNonEmptyListTakesNothing) {
    Item a{1, 0}, b{2, 0};
    C_tslist<Item> to, from;
    to.append(&a);
    from.append(&b);
    to.take(from);
    EXPECT_EQ(seen(), (std::vector<std::pair<std::string, int>>{{"C_slist::take()", 14}}));
    EXPECT_EQ(drain(to), (std::vector<Item*>{&a}));
    EXPECT_EQ(drain(from), (std::vector<Item*>{&b}));
}

TEST_F(Reports, DestroyingNonEmptyList) {
    Item a{1, 0};
    {
        C_tslist<Item> list;
        list.append(&a);
    }
    EXPECT_EQ(seen(), (std::vector<std::pair<std::string, int>>{{"~C_slist", 14}}));
    {
        C_tslist<Item> list;
        list.append(&a);
        list.get();
    }
    EXPECT_EQ(seen().size(), 1u);
}

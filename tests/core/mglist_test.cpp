// tests/core/mglist_test.cpp - C_mglist and C_mplist growth across blocks and chunks, copies and index reports.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/mglist.h"

#include "core/error.h"
#include "tests/core/error_reports.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// Distinct fake element addresses; the list never dereferences them.
C_geometric* fake(long i) { return reinterpret_cast<C_geometric*>(0x1000 + 16 * i); }

struct IndexReports : wendra_testing::Error_reports {};

} // namespace

TEST(Mglist, DefaultBlockSizeAndSecondChunk) {
    C_mglist list(0);
    EXPECT_EQ(list.blockSize(), 100);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(list.append(fake(i)), i + 1);
    C_geometric** first = list[0];
    C_geometric** lastOfChunk = list[1999];
    EXPECT_EQ(list.append(fake(2000)), 2001);
    EXPECT_EQ(*list[2000], fake(2000));
    for (int i = 2001; i < 4500; ++i) list.append(fake(i));
    // Slots never move while the list grows.
    EXPECT_EQ(list[0], first);
    EXPECT_EQ(list[1999], lastOfChunk);
    for (int i = 0; i < 4500; ++i) ASSERT_EQ(*list[i], fake(i)) << i;
}

TEST(Mglist, SmallBlocksOverManyChunksClearAndRefill) {
    // Block size 3: a chunk holds 60 slots; 200 pointers need four chunks, the last partly.
    C_mglist list(3);
    for (int round = 0; round < 3; ++round) {
        const int n = round == 1 ? 61 : 200;
        for (int i = 0; i < n; ++i) list.append(i % 7 == 0 ? nullptr : fake(i));
        ASSERT_EQ(list.count(), n);
        for (int i = 0; i < n; ++i) ASSERT_EQ(*list[i], i % 7 == 0 ? nullptr : fake(i)) << i;
        list.clear();
        EXPECT_EQ(list.count(), 0);
    }
    list.clear();  // clearing an empty list
    list.append(fake(1));
    EXPECT_EQ(*list[0], fake(1));
}

TEST(Mglist, AssignTakesBlockSizeAndContents) {
    C_mglist source(10), target(0);
    for (int i = 0; i < 450; ++i) source.append(fake(i));
    target.append(fake(99));
    target.assign(source);
    EXPECT_EQ(target.blockSize(), 10);
    ASSERT_EQ(target.count(), 450);
    for (int i = 0; i < 450; ++i) ASSERT_EQ(*target[i], fake(i));
    target.assign(target);
    EXPECT_EQ(target.count(), 450);
    EXPECT_EQ(source.count(), 450);
}

TEST_F(IndexReports, MglistOutOfRange) {
    C_mglist list(5);
    list.append(fake(0));
    const C_mglist& view = list;
    EXPECT_EQ(list[-1], nullptr);
    EXPECT_EQ(list[1], nullptr);
    EXPECT_EQ(view[1], nullptr);
    EXPECT_EQ(*list[0], fake(0));
    EXPECT_EQ(seen(), (std::vector<std::pair<std::string, int>>(3, {"C_mglist[]", 37})));
    list.clear();
    EXPECT_EQ(list[0], nullptr);
    EXPECT_EQ(seen().size(), 4u);
}

TEST(Mplist, SecondChunkAndStableAddresses) {
    C_mplist list;
    for (int i = 0; i < 16; ++i) ASSERT_EQ(list.append(C_point(i, -i)), i + 1);
    C_point* first = &list[0];
    EXPECT_EQ(list.append(C_point(16, -16)), 17);
    EXPECT_EQ(list[16].x, 16.0);
    for (int i = 17; i < 100; ++i) list.append(C_point(i, -i));
    EXPECT_EQ(&list[0], first);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(list[i], C_point(i, -i)) << i;

    list.clear();
    EXPECT_EQ(list.count(), 0);
    list.clear();
    list.append(C_point(7, 8));
    EXPECT_EQ(&list[0], first);  // the first chunk is the list object and stays
    EXPECT_EQ(list[0], C_point(7, 8));
}

TEST(Mplist, CopiesAreDeep) {
    C_mplist source;
    for (int i = 0; i < 40; ++i) source.append(C_point(i, 2 * i));
    C_mplist copy(source);
    C_mplist assigned;
    assigned.append(C_point(-1, -1));
    assigned = source;
    source[3].set(100, 100);
    source.clear();
    for (const C_mplist* list : {&copy, &assigned}) {
        ASSERT_EQ(list->count(), 40);
        for (int i = 0; i < 40; ++i) ASSERT_EQ((*list)[i], C_point(i, 2 * i));
    }
    assigned = assigned;
    EXPECT_EQ(assigned.count(), 40);
}

TEST_F(IndexReports, MplistOutOfRangeTouchesNoStoredPoint) {
    C_mplist list;
    list.append(C_point(1, 2));
    list[1].set(9, 9);  // goes to a scratch point
    list[-1].set(9, 9);
    EXPECT_EQ(list[1], C_point(0, 0));
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list[0], C_point(1, 2));
    EXPECT_EQ(seen(), (std::vector<std::pair<std::string, int>>(3, {"C_mplist[]", 37})));
}

// tests/felsway/cee_lists_test.cpp - the dispatcher's collected list, its entries in a block of their own or a new[] array.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <new>

#include "convert/cee_convert.h"

namespace {

// A list of capacity entries made in a block, as the root walk's list is.
void makeInBlock(CollectedList& list, int capacity) {
  ASSERT_TRUE(list.block.allocate(static_cast<std::size_t>(capacity) * sizeof(IgsSubEntity)));
  list.entries = static_cast<IgsSubEntity*>(list.block.data());
  for (int i = 0; i < capacity; ++i) new (&list.entries[i]) IgsSubEntity;
  list.capacity = capacity;
}

// Entries 0 .. n - 1 hold their index and a record of their own.
void fill(CollectedList& list, int n) {
  for (int i = 0; i < n; ++i) {
    list.entries[i].index = i + 1;
    list.entries[i].type = 110;
    ASSERT_NE(list.entries[i].parameters.create<IgsLine>(), nullptr);
    list.entries[i].parameters.as<IgsLine>()->line.start.x = i;
  }
  list.count = n;
}

TEST(CollectedList, GrowsAndIsReleasedFromABlockAsFromAnArray) {
  for (bool inBlock : {true, false}) {
    SCOPED_TRACE(inBlock ? "in a block" : "a new[] array");
    CollectedList list;
    if (inBlock) {
      makeInBlock(list, 40);
    } else {
      list.entries = new IgsSubEntity[40];
      list.capacity = 40;
    }
    fill(list, 40);
    ASSERT_TRUE(list.grow(80));
    EXPECT_EQ(list.block.data(), nullptr);  // a grown list is a new[] array
    EXPECT_EQ(list.capacity, 80);
    EXPECT_EQ(list.count, 40);
    for (int i = 0; i < 40; ++i) {
      EXPECT_EQ(list.entries[i].index, i + 1);
      auto* line = list.entries[i].parameters.as<IgsLine>();
      ASSERT_NE(line, nullptr);
      EXPECT_EQ(line->line.start.x, i);
    }
    EXPECT_EQ(list.entries[40].index, 0);
    EXPECT_FALSE(list.entries[79].parameters);
    list.clear();
    list.release();
    EXPECT_EQ(list.entries, nullptr);
    EXPECT_EQ(list.capacity, 0);
  }
  // Released while in its block, with records still held.
  CollectedList list;
  makeInBlock(list, 25);
  fill(list, 10);
  list.release();
  EXPECT_EQ(list.entries, nullptr);
  EXPECT_EQ(list.block.data(), nullptr);
}

}  // namespace

// tests/felsway/oxu_trees_test.cpp - number tree, point tree and pointer array.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "classlib/oxu_trees.h"

#include <gtest/gtest.h>

#include <vector>

#include "driver/stt_sections.h"

namespace {

TEST(NumberTree, DottedNumbers) {
  NumberTree root;
  ASSERT_NE(root.insertPath("5", 110), nullptr);
  ASSERT_NE(root.insertPath("5.2", 116), nullptr);
  EXPECT_EQ(root.valueOf("5"), 110);
  EXPECT_EQ(root.valueOf("5.2"), 116);
  EXPECT_EQ(root.valueOf("5.2\n"), 116);
  EXPECT_EQ(root.valueOf("5.3"), 0);
  EXPECT_EQ(root.valueOf("0"), 0);
  EXPECT_EQ(root.valueOf("x"), 0);
  EXPECT_EQ(root.insertPath("0.1", 1), nullptr);
  // A deeper entry under a missing first level creates it with the entry's value.
  ASSERT_NE(root.insertPath("7.1", 33), nullptr);
  EXPECT_EQ(root.valueOf("7"), 33);
  EXPECT_EQ(root.valueOf("7.1"), 33);
  for (int k : {3, 9, 1}) root.insert(k, k * 10);
  EXPECT_EQ(NumberTree::find(&root, 9)->value, 90);
  EXPECT_EQ(root.insert(9, 1)->value, 90);  // an existing node keeps its value
}

TEST(NumberTree, SelectionWalksTheListInKeyOrder) {
  NumberTree root;
  root.insertPath("5", 1);
  for (const char* path : {"5.3", "5.1", "5.2"}) root.insertPath(path, path[2] - '0' + 100);
  root.select("5");
  std::vector<int> values;
  for (int v; (v = NumberTree::nextSelected()) != 0;) values.push_back(v);
  EXPECT_EQ(values, (std::vector<int>{101, 102, 103}));
  root.select("8");
  EXPECT_EQ(NumberTree::nextSelected(), 0);
  root.release();
  EXPECT_EQ(NumberTree::nextSelected(), 0);
}

TEST(NumberList, SortedInsertionKeepsEqualKeysInOrder) {
  NumberList list;
  int order = 0;
  for (int key : {3, 1, 3, 2}) list.insertSorted(new NumberNode(key, ++order));
  std::vector<std::pair<int, int>> got;
  for (NumberNode* n = list.head; n; n = n->next) got.emplace_back(n->key, n->value);
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{1, 2}, {2, 4}, {3, 1}, {3, 3}}));
  EXPECT_EQ(list.tail->value, 3);
  EXPECT_EQ(list.findByKey(7), nullptr);
  EXPECT_EQ(list.cursor, list.tail);
}

TEST(NumberList, LongChainIsDestroyedWithoutRecursion) {
  auto* list = new NumberList();
  for (int i = 1; i <= 200000; ++i) list->append(new NumberNode(i, i));
  delete list;  // would exhaust the stack if every node destroyed its successor recursively
  SUCCEED();
}

TEST(PointTree, PointsWithinTheTolerance) {
  PointTree::resetTolerance();
  PointTree root;
  EXPECT_EQ(root.setTolerance(0.001), 1);
  EXPECT_EQ(root.setTolerance(0.5), 0);  // only once
  EXPECT_DOUBLE_EQ(PointTree::tolerance(), 0.001);
  EXPECT_EQ(root.insertOrFind(1, 1, 4, 11), 0);
  EXPECT_EQ(root.insertOrFind(1.0005, 1, 4, 12), 11);
  EXPECT_EQ(root.insertOrFind(1.0005, 1, 0, 13), 11);
  EXPECT_EQ(root.insertOrFind(1.0005, 1, -4, 14), 0);  // a negative key always stores
  EXPECT_EQ(root.insertOrFind(5, 5, 4, 15), 0);
  EXPECT_EQ(root.insertOrFind(5, 5, 4, 16), 15);
  EXPECT_EQ(root.insertOrFind(1, 1, 7, 17), 0);  // another key at the same point
  EXPECT_EQ(root.insertOrFind(1, 1, 7, 18), 17);
  PointTree::resetTolerance();
}

TEST(PointerArray, GrowsByItsStep) {
  PointerArray a(31, 13, 1);
  int item = 0;
  a.setAt(&item, 40);
  EXPECT_EQ(a.capacity(), 44);
  EXPECT_EQ(a.count(), 41);
  for (int i = 31; i < 40; ++i) EXPECT_EQ(a.at(i), nullptr) << i;
  EXPECT_EQ(a.at(40), &item);
  a.append(&item);
  EXPECT_EQ(a.count(), 42);
  PointerArray zeroStep(0, 0, 1);  // a step of 0 still makes room
  zeroStep.append(&item);
  EXPECT_EQ(zeroStep.count(), 1);
}

TEST(SectionCounts, Clear) {
  SectionRecord r{1, 2, 3, 4, 5, 6};
  clearSectionCounts(r);
  EXPECT_EQ(r.s + r.g + r.d + r.p + r.t, 0);
  EXPECT_EQ(r.nextParameterLine, 6);
}

}  // namespace

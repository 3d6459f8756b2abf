// tests/commands/asm_data_test.cpp - the picked data of a command: the point stack and its
// indices, the picked elements and adding a selection, the carried values, and watching
// elements that are destroyed.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/framework/asm_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/error.h"
#include "elements/base/element.h"

namespace {

int hook_calls = 0;
void counting_hook(const char*, int) {
    ++hook_calls;
}

class Item : public C_element {
public:
    explicit Item(int key) : key(key) {}
    int key;
};

// By key, like qsort; the list keeps the sorted union.
int by_key(const void* a, const void* b) {
    const Item* x = *static_cast<Item* const*>(a);
    const Item* y = *static_cast<Item* const*>(b);
    return x->key - y->key;
}

std::vector<int> keys(const C_asm_data& data) {
    std::vector<int> out;
    auto it = data.elementIterator();
    while (C_geometric* e = it->next()) out.push_back(static_cast<Item*>(e)->key);
    return out;
}

void fill(C_tslist<C_geometric>& list, std::initializer_list<Item*> items) {
    for (Item* i : items) list.append(i);
}

class AsmDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = core_error_hook;
        core_error_hook = counting_hook;
        hook_calls = 0;
    }
    void TearDown() override { core_error_hook = saved_; }

    C_asm_data data;
    Item i1{1}, i2{2}, i3{3}, i4{4};

private:
    T_core_error_hook saved_ = nullptr;
};

TEST_F(AsmDataTest, PointsAreCountedFromTheTop) {
    data.pushPoint(C_point(1, 1));
    data.pushPoint(C_point(2, 2));
    data.pushPoint(C_point(3, 3));
    EXPECT_EQ(data.pointCount(), 3);
    EXPECT_EQ(*data.point(0), C_point(3, 3));
    EXPECT_EQ(*data.point(2), C_point(1, 1));
    data.point(1)->x = 7;   // a handler may change a stacked point
    EXPECT_EQ(*data.point(1), C_point(7, 2));
    EXPECT_EQ(data.faults(), 0);

    for (int bad : {3, -1, 100}) {
        data.clearFaults();
        C_point* p = data.point(bad);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(*p, C_point(0, 0)) << bad;
        EXPECT_EQ(data.faults(), fault_point_stack) << bad;
    }
    EXPECT_EQ(hook_calls, 0) << "the command resets; the program does not end";
}

TEST_F(AsmDataTest, ClearEmptiesTheCycleAndKeepsTheCarriedValues) {
    data.clear();   // empty: nothing happens
    data.setValue(2.5);
    data.setText("12,5");
    data.addToMarker(2);
    data.addToMarker(1);
    EXPECT_EQ(data.marker(), 3);
    data.pushPoint(C_point(1, 1));
    data.appendElement(&i1);
    data.setReferenceElement(&i2);
    data.clear();
    EXPECT_EQ(data.pointCount(), 0);
    EXPECT_TRUE(data.pickedElements()->isEmpty());
    EXPECT_EQ(data.marker(), 0);
    EXPECT_EQ(data.referenceElement(), nullptr);
    EXPECT_EQ(data.value(), 2.5);
    EXPECT_EQ(data.text(), "12,5");
    data.addToMarker(1);
    data.clearMarker();
    EXPECT_EQ(data.marker(), 0);
}

TEST_F(AsmDataTest, PickedElementsInsertAppendAndTake) {
    data.appendElement(&i2);
    data.insertElement(&i1);
    data.appendElement(&i3);
    EXPECT_EQ(keys(data), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(data.takeElement(), &i1);
    EXPECT_EQ(data.takeElement(), &i2);
    EXPECT_EQ(data.takeElement(), &i3);
    EXPECT_EQ(data.takeElement(), nullptr);
}

TEST_F(AsmDataTest, AddingASelection) {
    C_tslist<C_geometric> selection;

    // Into an empty picked list: in the selection's order.
    fill(selection, {&i3, &i1, &i2});
    data.addSelection(selection, by_key);
    EXPECT_EQ(keys(data), (std::vector<int>{3, 1, 2}));
    EXPECT_TRUE(selection.isEmpty());

    // A single element already picked: nothing changes, the selection still empties.
    fill(selection, {&i1});
    data.addSelection(selection, by_key);
    EXPECT_EQ(keys(data), (std::vector<int>{3, 1, 2}));
    EXPECT_TRUE(selection.isEmpty());

    // A single new element goes in front.
    fill(selection, {&i4});
    data.addSelection(selection, by_key);
    EXPECT_EQ(keys(data), (std::vector<int>{4, 3, 1, 2}));

    // Two or more: the sorted union of both lists, each element once.
    fill(selection, {&i2, &i1});
    data.addSelection(selection, by_key);
    std::vector<int> merged = keys(data);
    EXPECT_EQ(merged.size(), 4u);
    EXPECT_TRUE(std::is_sorted(merged.begin(), merged.end()) || std::is_sorted(merged.rbegin(), merged.rend()));
    EXPECT_TRUE(selection.isEmpty());
    data.clear();
}

TEST_F(AsmDataTest, WatchedElementsThatAreDestroyedAreNotedAndDropped) {
    auto* a = new Item(1);
    auto* b = new Item(2);
    auto* unwatched = new Item(3);
    data.appendElement(a);
    data.appendElement(no_element_marker());
    data.appendElement(b);
    data.setReferenceElement(b);
    data.watchElements();
    delete unwatched;
    EXPECT_EQ(data.faults(), 0);
    delete b;
    EXPECT_EQ(data.faults(), fault_deleted_element);
    EXPECT_EQ(data.dropDeletedElements(), 2);   // the list entry and the reference
    ASSERT_EQ(data.pickedElements()->count(), 2);
    EXPECT_EQ(data.takeElement(), a);
    EXPECT_EQ(data.takeElement(), no_element_marker());
    EXPECT_EQ(data.referenceElement(), nullptr);

    // While not watched (a step that deletes what it picked), nothing is noted.
    data.clearFaults();
    data.appendElement(a);
    data.watchElements();
    data.stopWatching();
    delete a;
    EXPECT_EQ(data.faults(), 0);
    data.clear();
}

TEST_F(AsmDataTest, ElementsDestroyedBeforeANewSnapshotStayNoted) {
    auto* a = new Item(1);
    data.appendElement(a);
    data.watchElements();
    delete a;
    data.watchElements();   // the list still holds the stale pointer
    EXPECT_EQ(data.faults(), fault_deleted_element);
    EXPECT_EQ(data.dropDeletedElements(), 1);
    EXPECT_TRUE(data.pickedElements()->isEmpty());
}

}  // namespace

// tests/links/assoc_list_test.cpp - link lists and the update list: copies, removal and
// re-mapping of links; collecting dependents, equal entries, the role order of the updates
// and their second pass, the "ACTUALIZED" count and redrawing.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "links/assoc_list.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "display/recording_display.h"
#include "core/error.h"
#include "core/mglist.h"
#include "core/pointer_map.h"
#include "core/slist.h"
#include "elements/base/element.h"

namespace {

std::vector<std::tuple<const C_geometric*, int, const C_geometric*>> updates;
std::vector<std::string> reports;
void capture_hook(const char* place, int code) {
    reports.push_back(std::string(place ? place : "") + " " + std::to_string(code));
}

// An element that accepts every link unless told otherwise, logs its updates and draws a
// cross at its own position.
class Probe : public C_element {
public:
    unsigned char type = 10;
    std::int16_t accept = 1;
    bool shown = true;
    int actualize = 0;   ///< updates that still name the element "ACTUALIZED"
    C_point at;
    int asked = 0;       ///< collectDependents calls

    Probe() = default;
    explicit Probe(double x) : at(x, 0.0) {}
    ~Probe() override { links().clear(); }

    using C_geometric::updateFromLink;
    unsigned char getType() const override { return type; }
    bool isLayerShown() const override { return shown; }
    std::int16_t acceptsLink(std::int16_t, C_geometric*, void*) override { return accept; }
    std::int16_t updateFromLink(std::int16_t role, C_geometric* other, void*, int) override {
        updates.emplace_back(this, role, other);
        if (actualize > 0) {
            --actualize;
            setName("ACTUALIZED");
        }
        return 1;
    }
    void collectDependents(C_update_list& list) override {
        ++asked;
        C_geometric::collectDependents(list);
    }
    void draw(C_display* display, T_drawmode mode) override { display->drawCross(at, mode); }
    C_box getBox() const override { return C_box(0, 0, 1, 1); }
};

// a is linked to b so that b sees the role.
void depends(Probe& b, std::int16_t role, Probe& a) {
    a.associate(static_cast<std::int16_t>(-role), &b, nullptr);
}

void* block(std::initializer_list<unsigned char> bytes) {
    std::vector<unsigned char> v(bytes);
    return link_data_new(v.data(), static_cast<int>(v.size()));
}

std::vector<unsigned char> bytes_of(const void* data) {
    const unsigned char* b = link_data_bytes(data);
    return std::vector<unsigned char>(b, b + link_data_size(data));
}

class AssocListTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = core_error_hook;
        core_error_hook = capture_hook;
        reports.clear();
        updates.clear();
    }
    void TearDown() override {
        core_error_hook = saved_;
        C_update_list::refreshFitTable = nullptr;
    }

private:
    T_core_error_hook saved_ = nullptr;
};

// --- the link list -------------------------------------------------------------------------

TEST_F(AssocListTest, CopyHoldsTheLinksReversedWithTheirOwnBlocks) {
    Probe a, b, c;
    C_assoc_list list;
    list.prepend(3, &c, block({3}));
    list.prepend(2, &b, nullptr);
    list.prepend(1, &a, block({1, 1}));   // A, B, C
    C_assoc_list copy(list);
    std::vector<C_geometric*> order;
    for (const C_assoc_node* n = copy.first(); n; n = n->next) order.push_back(n->other);
    EXPECT_EQ(order, (std::vector<C_geometric*>{&c, &b, &a}));
    const C_assoc_node* copiedA = copy.first()->next->next;
    EXPECT_NE(copiedA->data, list.first()->data);
    EXPECT_EQ(bytes_of(copiedA->data), (std::vector<unsigned char>{1, 1}));
    EXPECT_EQ(copy.first()->next->data, nullptr);
    list.clear();
    copy.clear();
    EXPECT_TRUE(reports.empty());
}

TEST_F(AssocListTest, RemoveValueAndRemap) {
    Probe a, b;
    C_assoc_list list;
    list.removeValue(&a);   // empty: nothing
    for (std::int16_t r = 1; r <= 3; ++r) list.prepend(r, &a, block({1}));
    list.removeValue(&b);
    EXPECT_EQ(list.count(), 3);
    list.removeValue(&a);
    EXPECT_TRUE(list.isEmpty());

    // If the map knows no value the list ends up empty; values it knows stay in order.
    auto* id1 = reinterpret_cast<C_geometric*>(std::uintptr_t{101});
    auto* id2 = reinterpret_cast<C_geometric*>(std::uintptr_t{102});
    list.prepend(1, id1, nullptr);
    list.prepend(2, id2, nullptr);
    list.prepend(3, id1, nullptr);
    C_pointer_map map;
    map.insert(id1, &b);
    list.remap(map);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.first()->role, 3);
    EXPECT_EQ(list.first()->other, &b);
    EXPECT_EQ(list.first()->next->role, 1);
    C_pointer_map none;
    list.remap(none);
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(AssocListTest, AListStillHoldingLinksIsReportedWhenDestroyed) {
    Probe a;
    {
        C_assoc_list list;
        list.prepend(1, &a, block({9}));
    }
    EXPECT_EQ(reports, (std::vector<std::string>{"~C_assoc_list 14"}));
}

// --- equal entries -------------------------------------------------------------------------

TEST_F(AssocListTest, FilletEntriesCountFromBothSides) {
    Probe e, s, s2, other;
    C_update_list list;
    list.add(&s2, -25, &e, nullptr);   // e is the fillet seen from s2
    EXPECT_EQ(list.count(&e, 25, &s, nullptr), 1);
    list.add(&e, 25, &s, nullptr);
    EXPECT_EQ(list.size(), 1) << "(e, 25, s) after (s2, -25, e)";
    list.add(&other, -25, &e, &list);
    EXPECT_EQ(list.size(), 1) << "(x, -25, e) after (s2, -25, e), whatever the data";

    C_update_list plain;
    plain.add(&e, 3, &s, nullptr);
    plain.add(&e, 3, &s, nullptr);
    EXPECT_EQ(plain.size(), 1);
    plain.add(&e, 3, &s2, nullptr);
    plain.add(&e, -3, &s, nullptr);
    plain.add(&e, 3, &s, &plain);
    EXPECT_EQ(plain.size(), 4) << "source, role and data each make another entry";
    EXPECT_EQ(plain.count(&e, 3, &s, nullptr), 1);
    EXPECT_EQ(plain.count(&e, 4, &s, nullptr), 0);
}

TEST_F(AssocListTest, AnEntryReachedThroughTwoPathsIsKeptOnce) {
    // a -> b -> d and a -> c -> b -> d: d follows b on both ways.
    Probe a, b, c, d;
    depends(b, 3, a);
    depends(c, 3, a);
    depends(b, 4, c);
    depends(d, 5, b);
    C_update_list list(&a);
    int entriesOfD = 0;
    for (const auto& e : list.entries()) entriesOfD += e.element == &d;
    EXPECT_EQ(entriesOfD, 1);
    EXPECT_FALSE(a.isMarked() || b.isMarked() || c.isMarked() || d.isMarked());
}

// --- order and passes ----------------------------------------------------------------------

TEST_F(AssocListTest, UpdatesRunHighestPriorityFirstAndTwice) {
    Probe s, e22, e1, e25;
    C_update_list list;
    list.add(&e1, 1, &s, nullptr);
    list.add(&e22, 22, &s, nullptr);
    list.add(&e25, -25, &s, nullptr);
    list.execute();
    std::vector<const C_geometric*> order;
    for (const auto& u : updates) order.push_back(std::get<0>(u));
    EXPECT_EQ(order, (std::vector<const C_geometric*>{&e22, &e25, &e1, &e22, &e25, &e1}));
    EXPECT_EQ(std::get<1>(updates[1]), -25);
    EXPECT_EQ(std::get<2>(updates[1]), &s);
}

TEST_F(AssocListTest, EqualPrioritiesKeepTheOrderInWhichTheyWereCollected) {
    // 21 and 9 share priority 9, 24 and 3 share 3.
    Probe s, a, b, c, d;
    C_update_list list;
    list.add(&a, 21, &s, nullptr);
    list.add(&b, 3, &s, nullptr);
    list.add(&c, -9, &s, nullptr);
    list.add(&d, 24, &s, nullptr);
    list.sort();
    std::vector<const C_geometric*> order;
    for (const auto& e : list.entries()) order.push_back(e.element);
    EXPECT_EQ(order, (std::vector<const C_geometric*>{&a, &c, &b, &d}));
}

TEST_F(AssocListTest, PriorityTable) {
    const int expected[27] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                              14, 15, 16, 17, 18, 19, 20, 9,  23, 15, 3,  2,  0};
    for (int r = 0; r <= 26; ++r) {
        EXPECT_EQ(C_update_list::priority(r), expected[r]) << r;
        EXPECT_EQ(C_update_list::priority(-r), expected[r]) << -r;
    }
}

TEST_F(AssocListTest, ActualizedElementsAreCountedPerPassAndTheFitTableRefreshedOnce) {
    static int refreshed = 0;
    refreshed = 0;
    C_update_list::refreshFitTable = [] { ++refreshed; };
    Probe s, once, twice, plain;
    once.actualize = 1;
    twice.actualize = 2;
    C_update_list list;
    list.add(&once, 1, &s, nullptr);
    list.add(&twice, 2, &s, nullptr);
    list.add(&plain, 3, &s, nullptr);
    list.execute();
    EXPECT_EQ(list.actualizedCount(), 3);
    EXPECT_EQ(once.name(), "");
    EXPECT_EQ(twice.name(), "");
    EXPECT_EQ(refreshed, 1);

    C_update_list quiet;
    quiet.add(&plain, 3, &s, nullptr);
    quiet.execute();
    EXPECT_EQ(refreshed, 1) << "nothing named: no refresh";
}

// --- starting elements ---------------------------------------------------------------------

TEST_F(AssocListTest, FilletsAndDimensionsStartNothingUnlessAsked) {
    for (unsigned char type : {26, 7}) {
        Probe start, dependent;
        start.type = type;
        depends(dependent, 3, start);
        C_update_list excluded(&start);
        EXPECT_EQ(excluded.size(), 0);
        excluded.execute();
        EXPECT_TRUE(updates.empty());
        C_update_list any(C_update_list::any_start, &start);
        EXPECT_EQ(any.size(), 1);
    }
    C_update_list none(static_cast<C_geometric*>(nullptr));
    EXPECT_EQ(none.size(), 0);
}

TEST_F(AssocListTest, SeveralElementsDoNotCollectEachOther) {
    // a and b are given together and linked to each other; a's dependent x is collected,
    // hidden's dependent is not, the fillet given is not asked.
    Probe a, b, x, hidden, y, fillet, z;
    depends(b, 3, a);
    depends(a, 3, b);
    depends(x, 4, a);
    hidden.shown = false;
    depends(y, 4, hidden);
    fillet.type = 26;
    depends(z, 4, fillet);

    C_tslist<C_geometric> given;
    for (C_geometric* e : std::initializer_list<C_geometric*>{&a, &b, &hidden, &fillet}) given.append(e);
    C_update_list fromList(given);
    ASSERT_EQ(fromList.size(), 1);
    EXPECT_EQ(fromList.entries()[0].element, &x);
    EXPECT_EQ(hidden.asked, 0);
    EXPECT_EQ(fillet.asked, 0);
    for (Probe* p : {&a, &b, &x, &hidden, &y, &fillet, &z}) EXPECT_FALSE(p->isMarked());

    C_mglist array;
    array.append(&a);
    array.append(nullptr);
    array.append(&b);
    C_update_list fromArray(array);
    ASSERT_EQ(fromArray.size(), 1);
    EXPECT_EQ(fromArray.entries()[0].element, &x);
    given.clear();
}

// --- redrawing -----------------------------------------------------------------------------

TEST_F(AssocListTest, RedrawDrawsShownDependentsInListOrderThenRefreshesOnce) {
    Probe s, first(1), second(2), off(3);
    first.setDisplayFlag(true);
    second.setDisplayFlag(true);
    off.setDisplayFlag(false);
    C_update_list list;
    list.add(&second, 1, &s, nullptr);
    list.add(&off, 1, &s, nullptr);
    list.add(&first, 1, &s, nullptr);   // in front
    C_recording_display display;
    list.redraw(&display, highlight_mode);
    const auto& lines = display.lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front().rfind("drawCross 1 0", 0), 0u) << lines.front();
    EXPECT_EQ(display.count("drawCross"), 2);
    EXPECT_EQ(display.count("refresh"), 1);
    EXPECT_EQ(lines.back(), "refresh");
    list.redraw(nullptr, normal_mode);   // nothing to draw on
}

}  // namespace

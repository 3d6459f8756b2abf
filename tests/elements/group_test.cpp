// tests/elements/group_test.cpp - C_group: the member ring and its iterators, boxes, copies,
// destruction, the tree operations and the forwarded queries.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/group/group.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "database/database.h"
#include "core/pointer_map.h"
#include "core/slist.h"
#include "core/transform.h"
#include "elements/base/element.h"
#include "geometry/intersect.h"
#include "elements/line/line.h"
#include "elements/point/marker.h"
#include "geometry/segment.h"
#include "settings/settings.h"

namespace {

// A segment element whose queries the tests control; counts its destructions.
class Probe : public C_element {
public:
    static int destroyed;
    C_segment seg;
    unsigned char type = 11;

    Probe(C_point a, C_point b) : seg(a, b) {}
    Probe(const Probe& other) : C_element(other), seg(other.seg), type(other.type) {}
    ~Probe() override { ++destroyed; }

    unsigned char getType() const override { return type; }
    void* getDataPoi() override { return &seg; }
    C_box getBox() const override { return C_box(seg.start, seg.end); }
    double squaredDistance(const C_point& p) const override { return nearestPoint(p).distance2(p); }
    double distance(const C_point& p) const override { return std::sqrt(squaredDistance(p)); }
    C_point nearestPoint(const C_point& p) const override {
        C_point d = seg.end - seg.start;
        double l2 = d.x * d.x + d.y * d.y;
        double t = l2 > 0 ? ((p.x - seg.start.x) * d.x + (p.y - seg.start.y) * d.y) / l2 : 0.0;
        t = std::fmax(0.0, std::fmin(1.0, t));
        return seg.start + d * t;
    }
    C_point significantPoint() const override { return (seg.start + seg.end) * 0.5; }
    C_point getLeftPoint(const C_point& p) const override { return p; }
    void intersect(C_geometric* other, C_tslist<C_point>& real, C_tslist<C_point>& apparent,
                   int& realCount, int& apparentCount) override {
        if (other->getType() != 11) return;   // leaves the counters alone, as the default does
        intersect_segments(seg, *static_cast<C_segment*>(other->getDataPoi()), real, apparent, realCount,
                           apparentCount);
    }
    void transformValue(C_transform t) override {
        seg.start = t.apply(seg.start);
        seg.end = t.apply(seg.end);
        if (isLinked() && owner()) owner()->addMemberBox(this);
    }
    void transformPosition(C_transform t, double) override { transformValue(t); }
    C_geometric* copy() const override { return new Probe(*this); }
    std::int16_t isaCopyOf(const C_geometric* other) const override {
        auto* p = dynamic_cast<const Probe*>(other);
        return p && p->seg.start == seg.start && p->seg.end == seg.end;
    }
};
int Probe::destroyed = 0;

// A group-like element of another type (a hatch stands for all of them).
class Hatchlike : public C_group {
public:
    unsigned char getType() const override { return 18; }
};

Probe* probe(double x0, double y0, double x1, double y1) {
    return new Probe(C_point(x0, y0), C_point(x1, y1));
}

std::vector<C_geometric*> members(const C_group& g) {
    std::vector<C_geometric*> out;
    C_member_iter it(g);
    while (C_geometric* m = it.next()) out.push_back(m);
    return out;
}

class GroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        Probe::destroyed = 0;
        saved_state_ = settings.layerTable().state(1);
        saved_flags_ = settings.newElementState();
        settings.layerTable().setEditable(1);
        settings.setNewElementState(0x0b);
    }
    void TearDown() override {
        settings.layerTable().setState(1, saved_state_);
        settings.setNewElementState(saved_flags_);
    }

private:
    int saved_state_ = 0;
    int saved_flags_ = 0x0b;
};

void expect_box(const C_box& b, double x0, double y0, double x1, double y1) {
    EXPECT_DOUBLE_EQ(b.min.x, x0);
    EXPECT_DOUBLE_EQ(b.min.y, y0);
    EXPECT_DOUBLE_EQ(b.max.x, x1);
    EXPECT_DOUBLE_EQ(b.max.y, y1);
}

// --- ring and iterators ------------------------------------------------------------------------

TEST_F(GroupTest, MembersKeepLinkOrderAndTheIteratorStopsAtTheEnd) {
    C_group g;
    C_member_iter empty(g);
    EXPECT_EQ(empty.next(), nullptr);

    Probe* a = probe(0, 0, 1, 0);
    Probe* b = probe(1, 0, 1, 1);
    Probe* c = probe(1, 1, 0, 1);
    a->link(g);
    b->link(g);
    c->link(g);
    EXPECT_EQ(g.first(), a);
    EXPECT_EQ(g.ring(), c);
    EXPECT_EQ(members(g), (std::vector<C_geometric*>{a, b, c}));
    EXPECT_TRUE(a->isLinked());
    EXPECT_EQ(a->owner(), &g);

    C_member_iter it(g);
    for (int i = 0; i < 3; ++i) EXPECT_NE(it.next(), nullptr);
    EXPECT_EQ(it.next(), nullptr);
    EXPECT_EQ(it.next(), nullptr);   // stays at the end

    // Taking the middle and the last out keeps the ring closed and its order.
    b->unlink();
    EXPECT_EQ(members(g), (std::vector<C_geometric*>{a, c}));
    c->unlink();
    EXPECT_EQ(g.ring(), a);
    EXPECT_EQ(g.takeFirst(), a);
    EXPECT_TRUE(g.isEmpty());
    EXPECT_FALSE(a->isLinked());
    delete a;
    delete b;
    delete c;
}

TEST_F(GroupTest, LeafIteratorWalksDepthFirstAndOnlyIntoPlainGroups) {
    C_group root;
    Probe* a = probe(0, 0, 1, 0);
    a->link(root);
    auto* sub = new C_group;
    Probe* b = probe(0, 1, 1, 1);
    b->link(*sub);
    auto* deeper = new C_group;
    Probe* c = probe(0, 2, 1, 2);
    c->link(*deeper);
    deeper->link(*sub);
    sub->link(root);
    auto* empty = new C_group;
    empty->link(root);
    auto* hatch = new Hatchlike;
    probe(0, 3, 1, 3)->link(*hatch);
    hatch->link(root);
    Probe* d = probe(0, 4, 1, 4);
    d->link(root);

    std::vector<C_geometric*> leaves;
    C_leaf_iter it(root);
    while (C_geometric* e = it.next()) leaves.push_back(e);
    EXPECT_EQ(leaves, (std::vector<C_geometric*>{a, b, c, hatch, d}));
}

// --- boxes -------------------------------------------------------------------------------------------

TEST_F(GroupTest, BoxesGrowUpTheTreeAndShrinkOnlyWhenRecomputed) {
    C_group fresh;
    expect_box(fresh.getBox(), 0, 0, 0, 0);

    C_group root;
    auto* sub = new C_group;
    sub->link(root);
    probe(0, 0, 2, 1)->link(*sub);
    expect_box(sub->getBox(), 0, 0, 2, 1);
    expect_box(root.getBox(), 0, 0, 2, 1);
    Probe* far = probe(5, 5, 6, 7);
    far->link(*sub);
    expect_box(root.getBox(), 0, 0, 6, 7);

    // Unlinking keeps the box; recomputing it shrinks it in the whole tree.
    far->unlink();
    expect_box(sub->getBox(), 0, 0, 6, 7);
    root.recomputeBox();
    expect_box(sub->getBox(), 0, 0, 2, 1);
    expect_box(root.getBox(), 0, 0, 2, 1);
    delete far;
}

TEST_F(GroupTest, AnEmptyBoxIsRepairedWhenAskedForAndStaysRepaired) {
    C_group source;
    C_group copy(source);   // a copy starts with the empty box
    EXPECT_GT(copy.cachedBox().min.x, 3e38);
    // Only the coordinates beyond the limit are replaced (max y of the empty box is 0).
    expect_box(copy.getBox(), 0, 0, 0.1, 0);
    expect_box(copy.cachedBox(), 0, 0, 0.1, 0);
}

TEST_F(GroupTest, FillingBoxUnitesTheVisibleMembersOnly) {
    C_group g;
    probe(0, 0, 1, 1)->link(g);
    Probe* hidden = probe(10, 10, 11, 11);
    hidden->link(g);
    hidden->setInvisible();
    C_box b;
    g.getBox(b);
    expect_box(b, 0, 0, 1, 1);
    expect_box(g.getBox(), 0, 0, 11, 11);
}

// --- copies and destruction ----------------------------------------------------------------------------

TEST_F(GroupTest, CopiesHoldCopiesOfTheMembersAndCompareByTheShorterRing) {
    C_group g;
    probe(0, 0, 1, 0)->link(g);
    probe(1, 0, 1, 1)->link(g);
    probe(1, 1, 0, 1)->link(g);
    std::unique_ptr<C_geometric> copy(g.copy());
    ASSERT_NE(copy, nullptr);
    auto* cg = static_cast<C_group*>(copy.get());
    EXPECT_EQ(cg->memberCount(), 3);
    EXPECT_TRUE(g.isaCopyOf(cg));

    // Members beyond the shorter ring are not compared.
    C_geometric* last = cg->ring();
    last->unlink();
    delete last;
    EXPECT_TRUE(g.isaCopyOf(cg));
    static_cast<Probe*>(cg->first())->seg.end = C_point(9, 9);
    EXPECT_FALSE(g.isaCopyOf(cg));
    EXPECT_FALSE(g.isaCopyOf(g.first()));   // not a group
}

TEST_F(GroupTest, DestroyingALinkedGroupHandsDisplayFlaggedMembersToItsOwner) {
    C_group root;
    Probe* before = probe(0, 0, 1, 0);
    before->link(root);
    auto* sub = new C_group;
    sub->link(root);
    Probe* kept1 = probe(0, 1, 1, 1);
    Probe* dropped = probe(0, 2, 1, 2);
    Probe* kept2 = probe(0, 3, 1, 3);
    for (Probe* p : {kept1, dropped, kept2}) p->link(*sub);
    dropped->setDisplayFlag(false);

    delete sub;
    EXPECT_EQ(Probe::destroyed, 1);
    EXPECT_EQ(members(root), (std::vector<C_geometric*>{before, kept1, kept2}));
    EXPECT_EQ(kept1->owner(), &root);
}

TEST_F(GroupTest, DestroyingAFreeGroupDestroysEveryMember) {
    auto* g = new C_group;
    auto* sub = new C_group;
    probe(0, 0, 1, 0)->link(*sub);
    sub->link(*g);
    probe(0, 1, 1, 1)->link(*g);
    delete g;
    EXPECT_EQ(Probe::destroyed, 2);
}

TEST_F(GroupTest, ATransformedCopyEmptiesTheSourceAndIsFree) {
    C_group g;
    probe(0, 0, 1, 0)->link(g);
    probe(0, 0, 0, 2)->link(g);
    C_transform move;
    move.translation(C_point(10, 20));
    std::unique_ptr<C_geometric> copy(g.copyTransformed(move, 0, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(g.isEmpty());
    EXPECT_EQ(Probe::destroyed, 2);   // the source members
    EXPECT_FALSE(copy->isLinked());
    auto* cg = static_cast<C_group*>(copy.get());
    ASSERT_EQ(cg->memberCount(), 2);
    EXPECT_EQ(static_cast<Probe*>(cg->first())->seg.start, C_point(10, 20));
    expect_box(cg->getBox(), 10, 20, 11, 22);
}

TEST_F(GroupTest, ConstructorFromAListMovesTheElementsOutOfTheirGroups) {
    C_group old;
    Probe* a = probe(0, 0, 1, 0);
    Probe* b = probe(0, 1, 1, 1);
    a->link(old);
    C_tslist<C_geometric> list;
    list.append(b);
    list.append(a);
    C_group g(list);
    list.clear();
    EXPECT_TRUE(old.isEmpty());
    EXPECT_EQ(members(g), (std::vector<C_geometric*>{b, a}));
}

TEST_F(GroupTest, CopyOnLayerKeepsNestedGroupsAndOnlyMembersOnTheLayer) {
    C_group g;
    Probe* on = probe(0, 0, 1, 0);
    on->setLayer(4);
    on->link(g);
    probe(0, 1, 1, 1)->link(g);   // layer 1
    auto* sub = new C_group;
    probe(0, 2, 1, 2)->link(*sub);
    sub->link(g);
    C_pointer_map map;
    std::unique_ptr<C_group> copy(C_group::copyOnLayer(g, map, 4));
    // Probe has no copyFor, so the member on the layer contributes nothing; the sub-group is
    // copied, empty.
    ASSERT_EQ(copy->memberCount(), 1);
    EXPECT_EQ(copy->first()->getType(), group_type_code);
    EXPECT_TRUE(static_cast<C_group*>(copy->first())->isEmpty());

    CMARKER* marker = new CMARKER(C_point(3, 3), 0, 0.0, C_string(), 0);
    marker->setLayer(4);
    marker->link(g);
    std::unique_ptr<C_group> second(C_group::copyOnLayer(g, map, 4));
    ASSERT_EQ(second->memberCount(), 2);
    EXPECT_EQ(second->ring()->getType(), 8);
}

// --- tree operations --------------------------------------------------------------------------------------

TEST_F(GroupTest, ContainsRecursiveFindsElementsTwoLevelsDown) {
    C_group root;
    auto* sub = new C_group;
    auto* deeper = new C_group;
    Probe* target = probe(0, 0, 1, 1);
    target->link(*deeper);
    deeper->link(*sub);
    sub->link(root);
    auto* later = new C_group;
    probe(5, 5, 6, 6)->link(*later);
    later->link(root);

    EXPECT_TRUE(root.containsRecursive(target));
    EXPECT_TRUE(root.containsRecursive(deeper));
    EXPECT_FALSE(later->containsRecursive(target));
    Probe outside(C_point(), C_point(1, 1));
    EXPECT_FALSE(root.containsRecursive(&outside));
}

TEST_F(GroupTest, CollectByTypeEntersPlainGroupsOnly) {
    C_group root;
    Probe* line = probe(0, 0, 1, 0);
    line->link(root);
    auto* sub = new C_group;
    Probe* arc = probe(0, 1, 1, 1);
    arc->type = 12;
    arc->link(*sub);
    sub->link(root);
    Probe* partsList = probe(0, 2, 1, 2);
    partsList->type = 21;
    partsList->link(root);
    auto* hatch = new Hatchlike;
    probe(0, 3, 1, 3)->link(*hatch);
    hatch->link(root);
    auto* marker = new CMARKER(C_point(1, 1), 0, 0.0, C_string(), 0);
    marker->link(*sub);

    C_tslist<C_geometric> lists[22];
    root.collectByType(0, lists);
    std::vector<int> counts;
    for (auto& l : lists) counts.push_back(l.count());
    std::vector<int> expected(22, 0);
    expected[0] = 1;    // the line, not the line inside the hatch
    expected[1] = 1;    // arc
    expected[9] = 1;    // the hatch itself
    expected[13] = 1;   // point
    EXPECT_EQ(counts, expected);
    for (auto& l : lists) l.clear();

    EXPECT_EQ(C_group::typeListIndex(31), 7);
    EXPECT_EQ(C_group::typeListIndex(34), 21);
    EXPECT_EQ(C_group::typeListIndex(36), -1);
    EXPECT_EQ(C_group::typeListIndex(15), -1);
}

TEST_F(GroupTest, FlattenTakesEveryLeafOut) {
    C_group root;
    Probe* a = probe(0, 0, 1, 0);
    a->link(root);
    auto* sub = new C_group;
    Probe* b = probe(0, 1, 1, 1);
    b->link(*sub);
    sub->link(root);
    C_tslist<C_geometric> out;
    root.flatten(out);
    EXPECT_TRUE(root.isEmpty());
    EXPECT_TRUE(sub->isEmpty());
    EXPECT_EQ(out.get(), a);
    EXPECT_EQ(out.get(), b);
    EXPECT_EQ(out.get(), nullptr);
    delete a;
    delete b;
    delete sub;
}

TEST_F(GroupTest, FlattenCanDeleteTheGroupsItEmpties) {
    // The emptied sub-groups belong to no group any more: asked to, flattening deletes them
    // (the sanitizer build sees a leak or a double delete), the flattened group itself stays.
    C_group root;
    auto* outer = new C_group;
    auto* inner = new C_group;
    Probe* a = probe(0, 0, 1, 0);
    Probe* b = probe(0, 1, 1, 1);
    a->link(*inner);
    inner->link(*outer);
    b->link(*outer);
    outer->link(root);
    C_tslist<C_geometric> out;
    root.flatten(out, true);
    EXPECT_TRUE(root.isEmpty());
    EXPECT_EQ(out.count(), 2);
    out.deleteAll();
}

TEST_F(GroupTest, CountsAndNeutralAnswersOfAnEmptyGroup) {
    C_group g;
    EXPECT_EQ(g.countElements(), 1);
    EXPECT_EQ(g.distance(C_point(1, 1)), HUGE_VAL);
    EXPECT_EQ(g.endPointDistance(C_point(1, 1)), HUGE_VAL);
    EXPECT_EQ(g.nearestPoint(C_point(1, 1)).x, HUGE_VAL);
    EXPECT_EQ(g.significantPoint().y, HUGE_VAL);
    EXPECT_TRUE(g.isLayerShown());

    auto* sub = new C_group;
    probe(0, 0, 4, 0)->link(*sub);
    sub->link(g);
    probe(0, 3, 4, 3)->link(g);
    EXPECT_EQ(g.countElements(), 4);
    EXPECT_DOUBLE_EQ(g.distance(C_point(2, 1)), 1.0);
    EXPECT_EQ(g.nearestPoint(C_point(2, 2.5)), C_point(2, 3));
    EXPECT_EQ(g.significantPoint(), C_point(2, 3));   // the last member's
}

// --- contour classification and intersections --------------------------------------------------------------

class ContourTest : public GroupTest {
protected:
    void SetUp() override {
        GroupTest::SetUp();
        for (auto [x0, y0, x1, y1] : {std::array{0., 0., 10., 0.}, std::array{10., 0., 10., 10.},
                                       std::array{10., 10., 0., 10.}, std::array{0., 10., 0., 0.}})
            probe(x0, y0, x1, y1)->link(square_);
    }
    C_group square_;
};

TEST_F(ContourTest, ElementsInsideAndOutsideAClosedContour) {
    Probe inside(C_point(2, 3), C_point(4, 3));
    Probe outside(C_point(12, 3), C_point(14, 3));
    EXPECT_EQ(square_.classifyElement(&inside), 1);
    EXPECT_EQ(square_.classifyElement(&outside), 0);
    // On the contour, with the left point on it as well: inside.
    Probe onEdge(C_point(2, 0), C_point(4, 0));
    EXPECT_EQ(square_.classifyElement(&onEdge), 1);
    EXPECT_EQ(square_.rayParity(C_point(5, 5)), 1);
    EXPECT_EQ(square_.rayParity(C_point(-5, 5)), 0);
}

TEST_F(ContourTest, IntersectSumsTheCountsOfEachMemberOnce) {
    // A member that finds nothing leaves the counters alone; its neighbour's count must not
    // be added a second time.
    auto* quiet = new CMARKER(C_point(5, 5), 0, 0.0, C_string(), 0);
    quiet->link(square_);
    CLINE across(C_point(-1, 5), C_point(11, 5));
    C_tslist<C_point> real, apparent;
    int realCount = 7, apparentCount = 7;
    square_.intersect(&across, real, apparent, realCount, apparentCount);
    EXPECT_EQ(realCount, 2);
    EXPECT_EQ(real.count(), 2);
    EXPECT_EQ(apparentCount, 0);
    real.deleteAll();
    apparent.deleteAll();
}

TEST_F(ContourTest, CompareNestingSortsTheInnerContourFirst) {
    C_group inner;
    probe(2, 2, 4, 4)->link(inner);
    C_group apart;
    probe(20, 20, 30, 30)->link(apart);
    C_geometric* a = &inner;
    C_geometric* b = &square_;
    C_geometric* c = &apart;
    C_geometric* none = nullptr;
    EXPECT_EQ(C_group::compare_nesting(&a, &b), -1);
    EXPECT_EQ(C_group::compare_nesting(&b, &a), 1);
    EXPECT_EQ(C_group::compare_nesting(&a, &c), 0);
    EXPECT_EQ(C_group::compare_nesting(&a, &a), 0);
    EXPECT_EQ(C_group::compare_nesting(&a, &none), 0);
}

// --- the member update pattern -------------------------------------------------------------------------

TEST_F(GroupTest, TransformMovesMembersOnShownLayersAndRebuildsTheBox) {
    int saved = settings.layerTable().state(5);
    settings.layerTable().setState(5, 0);   // not shown, also not by show-all
    C_group root;
    auto* g = new C_group;
    g->link(root);
    probe(0, 0, 1, 1)->link(*g);
    Probe* hidden = probe(0, 0, 2, 2);
    hidden->setLayer(5);
    hidden->link(*g);
    C_transform move;
    move.translation(C_point(100, 0));
    g->transform(move);
    EXPECT_EQ(static_cast<Probe*>(g->first())->seg.start, C_point(100, 0));
    EXPECT_EQ(hidden->seg.start, C_point(0, 0));   // its layer is not shown
    // The box is built afresh from the members that took part; the owner's only grows.
    expect_box(g->getBox(), 100, 0, 101, 1);
    expect_box(root.getBox(), 0, 0, 101, 2);

    // The by-value form takes every member.
    g->transformValue(move);
    EXPECT_EQ(hidden->seg.start, C_point(100, 0));
    settings.layerTable().setState(5, saved);
}

// --- the box version ----------------------------------------------------------------------------

TEST_F(GroupTest, BoxVersionCountsTheBoxesOfTheGroupsOfADrawingOnly) {
    C_transform shift;
    shift.translation(C_point(3, 1));
    // top > sub > deep, and top > like (of another type) > likeSub > likeMember, at x, y.
    struct Tree {
        C_group* top;
        C_group* sub;
        Probe* deep;
        Hatchlike* like;
        Probe* likeMember;
    };
    auto tree = [](double x, double y) {
        Tree t{new C_group, new C_group, probe(x, y, x + 1, y + 1), new Hatchlike, probe(x + 4, y, x + 5, y + 1)};
        auto* likeSub = new C_group;
        t.deep->link(*t.sub);
        t.sub->link(*t.top);
        t.likeMember->link(*likeSub);
        likeSub->link(*t.like);
        t.like->link(*t.top);
        return t;
    };
    // The drawing, on a sheet that a far member spans.
    C_database db;
    const Tree drawn = tree(0, 0);
    C_group* const outer = drawn.top;
    C_group* const inner = drawn.sub;
    Probe* const deep = drawn.deep;
    Hatchlike* const like = drawn.like;
    Probe* const likeMember = drawn.likeMember;
    db.insert(outer);
    db.insert(probe(-100, -100, 100, 100));
    // A group of no drawing built the same way, and one taken out of the drawing.
    const Tree free = tree(10, 10);
    C_group* const work = free.top;
    C_group* const workSub = free.sub;
    Probe* const workDeep = free.deep;
    Probe* const workLikeMember = free.likeMember;
    auto* taken = new C_group;
    Probe* takenMember = probe(-20, -20, -19, -19);
    takenMember->link(*taken);
    db.insert(taken);
    db.unlink(taken);
    auto* joining = new C_group;
    probe(60, -60, 61, -59)->link(*joining);

    // In order: each change starts from the one before.
    const struct {
        const char* name;
        std::function<void()> change;
        bool counts;
    } cases[] = {
        {"a member linked into a group of no drawing", [&] { probe(7, 7, 8, 8)->link(*work); }, false},
        {"a member linked deep into it beyond its boxes", [&] { probe(30, 30, 31, 31)->link(*workSub); }, false},
        {"a member deep in it moved", [&] { workDeep->transform(shift); }, false},
        {"a member in a group-like one in it moved", [&] { workLikeMember->transform(shift); }, false},
        {"the group moved", [&] { work->transform(shift); }, false},
        {"the group moved with its texts", [&] { work->transformWithTexts(shift, 1.0, 0); }, false},
        {"its box recomputed", [&] { work->recomputeBox(); }, false},
        {"a member of a group taken out of the drawing moved", [&] { takenMember->transform(shift); }, false},
        {"a member deep in the drawing moved", [&] { deep->transform(shift); }, true},
        {"a member in a group-like one in the drawing moved", [&] { likeMember->transform(shift); }, true},
        {"a group of the drawing moved", [&] { inner->transform(shift); }, true},
        {"a group-like one of the drawing moved", [&] { like->transform(shift); }, true},
        {"a group of the drawing moved with its texts", [&] { outer->transformWithTexts(shift, 1.0, 0); }, true},
        {"a member linked deep into the drawing beyond its box", [&] { probe(-50, 30, -49, 31)->link(*inner); },
         true},
        {"a group of no drawing linked deep into the drawing", [&] { joining->link(*inner); }, true},
        {"a group of the drawing recomputed", [&] { inner->recomputeBox(); }, true},
        {"the root recomputed", [&] { db.rootGroup()->recomputeBox(); }, true},
        {"the group of no drawing inserted within the sheet", [&] { db.insert(work); }, true},
        {"a member deep in it moved now", [&] { workDeep->transform(shift); }, true},
        {"a member in its group-like one moved now", [&] { workLikeMember->transform(shift); }, true},
        {"the group taken out put back", [&] { db.insert(taken); }, true},
        {"its member moved now", [&] { takenMember->transform(shift); }, true},
    };
    for (const auto& c : cases) {
        const std::uint64_t before = C_group::boxVersion();
        c.change();
        EXPECT_EQ(C_group::boxVersion() != before, c.counts) << c.name;
    }
}

}  // namespace

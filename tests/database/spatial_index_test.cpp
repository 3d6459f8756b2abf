// tests/database/spatial_index_test.cpp - the grid of member boxes: every member that meets a box
// is named, in ring order; box queries inside a draw pass answer what the walk answers.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "database/spatial_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "core/typeset.h"
#include "database/database.h"
#include "elements/arc/arc.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "elements/text/text.h"

namespace {

C_typeset every_type() {
    C_typeset all(0);
    all.mask = 0xFFFFFFFFu;
    return all;
}

std::vector<C_geometric*> collect(C_database& db, const C_box& box, const C_typeset& types = every_type()) {
    C_tslist<C_geometric> out;
    db.collectInBox(box, out, 0x8000, nullptr, types);
    std::vector<C_geometric*> v;
    while (C_geometric* e = out.get()) v.push_back(e);
    return v;
}

// Lines of every size (some far away, some huge), circles, nested groups and a member that
// touches the query box only within the box tolerance.
void fill(C_database& db, std::mt19937& random) {
    std::uniform_real_distribution<double> x(-50, 250), d(-3, 3);
    for (int i = 0; i < 600; ++i) {
        const C_point p(x(random), x(random));
        if (i % 7 == 0)
            db.insert(new CARC(p, std::fabs(d(random)) + 0.1));
        else
            db.insert(new CLINE(p, C_point(p.x + d(random), p.y + d(random))));
    }
    db.insert(new CLINE(C_point(-1e6, -1e6), C_point(1e6, 1e6)));
    db.insert(new CLINE(C_point(1e9, 1e9), C_point(1e9 + 1, 1e9)));
    db.insert(new CLINE(C_point(100.00005, 0), C_point(100.00005, 10)));
    auto* outer = new C_group;
    db.insert(outer);
    db.group_hot(outer);
    db.insert(new CLINE(C_point(10, 10), C_point(20, 20)));
    auto* inner = new C_group;
    db.insert(inner);
    db.group_hot(inner);
    db.insert(new CARC(C_point(150, 150), 5.0));
    db.resetHotGroup();
}

TEST(SpatialIndex, NamesEveryMemberThatMeetsTheBoxInRingOrder) {
    std::mt19937 random(7);
    C_database db;
    fill(db, random);
    C_typeset all(0);
    all.mask = 0xFFFFFFFFu;
    C_spatial_index index(*db.rootGroup(), all);
    std::vector<C_geometric*> ring;
    C_member_iter it(*db.rootGroup());
    while (C_geometric* m = it.next()) ring.push_back(m);
    ASSERT_EQ(index.memberCount(), static_cast<int>(ring.size()));
    std::uniform_real_distribution<double> x(-80, 280), w(0, 40);
    std::vector<C_box> queries = {C_box(0, 0, 100, 10), C_box(-1e12, -1e12, 1e12, 1e12), C_box(5, 5, 5, 5),
                                  C_box(1e9, 1e9, 1e9, 1e9), C_box(NAN, 0, 10, 10)};
    for (int i = 0; i < 300; ++i) {
        const double a = x(random), b = x(random);
        queries.emplace_back(a, b, a + w(random), b + w(random));
    }
    std::vector<C_geometric*> candidates;
    for (const C_box& q : queries) {
        index.candidates(q, candidates);
        for (std::size_t i = 1; i < candidates.size(); ++i) {
            const auto at = [&](C_geometric* m) { return std::find(ring.begin(), ring.end(), m) - ring.begin(); };
            ASSERT_LT(at(candidates[i - 1]), at(candidates[i])) << "not in ring order";
        }
        for (C_geometric* m : ring)
            if (m->getBox().intersects(q))
                EXPECT_NE(std::find(candidates.begin(), candidates.end(), m), candidates.end())
                    << "a member meeting (" << q.min.x << ", " << q.min.y << ")-(" << q.max.x << ", " << q.max.y
                    << ") is missing";
    }
}

TEST(SpatialIndex, BoxQueriesInADrawPassAnswerWhatTheWalkAnswers) {
    std::mt19937 random(11);
    C_database db;
    fill(db, random);
    std::uniform_real_distribution<double> x(-80, 280), w(0, 60);
    std::vector<C_box> queries;
    for (int i = 0; i < 100; ++i) {
        const double a = x(random), b = x(random);
        queries.emplace_back(a, b, a + w(random), b + w(random));
    }
    std::vector<std::vector<C_geometric*>> walked;
    // Every type, and arcs alone: the arc in the nested group is found through its groups.
    const C_typeset arcs(arc_type_code, 0);
    std::vector<std::vector<C_geometric*>> walkedArcs;
    for (const C_box& q : queries) {
        walked.push_back(collect(db, q));
        walkedArcs.push_back(collect(db, q, arcs));
    }
    EXPECT_EQ(collect(db, C_box(140, 140, 160, 160), arcs).size() >= 1, true);
    {
        C_draw_pass pass(db);
        C_draw_pass nested(db);
        for (std::size_t i = 0; i < queries.size(); ++i) {
            EXPECT_EQ(collect(db, queries[i]), walked[i]) << i;
            EXPECT_EQ(collect(db, queries[i], arcs), walkedArcs[i]) << i;
        }
        // An element inserted during the pass is found: the index is made anew.
        auto* late = new CLINE(C_point(1000, 1000), C_point(1001, 1001));
        db.insert(late);
        auto found = [&] {
            const std::vector<C_geometric*> v = collect(db, C_box(999, 999, 1002, 1002));
            return std::find(v.begin(), v.end(), late) != v.end();
        };
        // The first queries after a change walk, the later ones take the new index.
        for (int i = 0; i < 8; ++i) EXPECT_TRUE(found()) << i;
        EXPECT_NE(draw_pass_index(db, *db.rootGroup(), every_type()), nullptr);
        // A member linked into the root past the database makes the index anew as well.
        auto* linked = new CLINE(C_point(1000.5, 1000), C_point(1000.5, 1001));
        linked->link(*db.rootGroup());
        for (int i = 0; i < 8; ++i) {
            const std::vector<C_geometric*> v = collect(db, C_box(999, 999, 1002, 1002));
            EXPECT_NE(std::find(v.begin(), v.end(), linked), v.end()) << i;
        }
        db.deleteElement(linked);
        db.deleteElement(late);
        for (int i = 0; i < 8; ++i) {
            const std::vector<C_geometric*> v = collect(db, C_box(999, 999, 1002, 1002));
            EXPECT_EQ(v.size(), 1u) << "only the long diagonal line";
        }
    }
    EXPECT_EQ(draw_pass_index(db, *db.rootGroup(), every_type()), nullptr);
}

} // namespace

// tests/commands/offset_contour_commands_test.cpp - the offset chain and the offset-contour
// commands: chains ordered and closed, parallels on the pick side joined at their corners,
// arcs used up by the offset, degenerate and foreign elements, the distance question of
// command 109 and the through-point distance of command 263.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "commands/handlers/contour_actions.h"
#include "commands/handlers/offset_chain.h"
#include "core/message.h"
#include "core/slist.h"
#include "elements/arc/arc.h"
#include "geometry/arc_data.h"
#include "elements/line/line.h"
#include "elements/line/linehelp.h"
#include "tests/commands/command_fixture.h"

namespace {

using namespace command_testing;

constexpr double pi = 3.141592653589793;

C_segment segment_of(C_geometric* e) {
    return *static_cast<const C_segment*>(e->getDataPoi());
}

C_arc_data arc_of(C_geometric* e) {
    return *static_cast<const C_arc_data*>(e->getDataPoi());
}

// The box of the lines' end points, and whether every end meets the end of another line.
struct Outline {
    C_box box;
    bool joined = true;
};

Outline outline_of(const std::vector<C_geometric*>& lines) {
    Outline o;
    std::vector<C_point> ends;
    for (C_geometric* e : lines) {
        const C_segment s = segment_of(e);
        ends.push_back(s.start);
        ends.push_back(s.end);
    }
    o.box = C_box(ends[0].x, ends[0].y, ends[0].x, ends[0].y);
    for (std::size_t i = 0; i < ends.size(); ++i) {
        o.box.min.x = std::min(o.box.min.x, ends[i].x);
        o.box.min.y = std::min(o.box.min.y, ends[i].y);
        o.box.max.x = std::max(o.box.max.x, ends[i].x);
        o.box.max.y = std::max(o.box.max.y, ends[i].y);
        bool met = false;
        for (std::size_t j = 0; j < ends.size(); ++j)
            if (j / 2 != i / 2 && near(ends[i], ends[j], 1e-9)) met = true;
        o.joined = o.joined && met;
    }
    return o;
}

bool same_box(const C_box& a, const C_box& b) {
    return near(a.min, b.min, 1e-9) && near(a.max, b.max, 1e-9);
}

class Offset_contour_commands : public Command_test {
protected:
    ~Offset_contour_commands() override {
        release_contour_pieces();
        for (C_geometric* e : owned) delete e;
    }
    // The four sides of the rectangle (0, 0) - (40, 20), counter-clockwise, in the drawing.
    std::vector<C_geometric*> rectangle() {
        const C_point c[4] = {{0, 0}, {40, 0}, {40, 20}, {0, 20}};
        std::vector<C_geometric*> sides;
        for (int i = 0; i < 4; ++i) sides.push_back(add(new CLINE(c[i], c[(i + 1) % 4])));
        return sides;
    }
    void selectAll(const std::vector<C_geometric*>& es) {
        for (C_geometric* e : es) h.database().select(e);
    }
    std::vector<C_geometric*> selection() {
        std::vector<C_geometric*> out;
        C_tslist_iter<C_geometric> it(*h.database().selection());
        while (C_geometric* e = it.next()) out.push_back(e);
        return out;
    }
    void clearDrawing() {
        h.database().clearSelection();
        for (C_geometric* e : elements()) h.database().deleteElement(e);
    }
    // Runs the chain over free elements kept by the fixture; the parallels are kept too.
    std::vector<C_geometric*> offsetChain(const std::vector<C_geometric*>& es, C_point pick, bool* closed = nullptr) {
        C_tslist<C_geometric> candidates, output;
        for (C_geometric* e : es) {
            owned.push_back(e);
            candidates.append(e);
        }
        {
            C_offset_chain chain(candidates, pick, output);
            if (closed) *closed = chain.closed();
        }
        candidates.clear();
        std::vector<C_geometric*> out;
        while (C_geometric* e = output.get()) {
            owned.push_back(e);
            out.push_back(e);
        }
        return out;
    }
    std::vector<C_geometric*> owned;
};

// --- the offset chain ------------------------------------------------------------------------

TEST_F(Offset_contour_commands, AnOpenLineAndTangentArcGiveTwoJoinedParallelsOnThePickSide) {
    settings.setOffsetDistance(3.0);
    // The line (0, 0) - (20, 0) and the quarter arc about (20, 10) from (20, 0) up to (30, 10);
    // the arc is given running the other way, so the chain reverses it.
    C_geometric* line = new CLINE(C_point(0, 0), C_point(20, 0));
    C_geometric* arc = new CARC(C_arc_data(C_point(20, 10), 10.0, 0.0, -pi / 2));
    struct Case {
        C_point pick;
        double radius, y;
    } const cases[] = {{{10, -1}, 13.0, -3.0}, {{25, 2}, 7.0, 3.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        bool closed = true;
        const std::vector<C_geometric*> out = offsetChain({line->copy(), arc->copy()}, c.pick, &closed);
        EXPECT_FALSE(closed);
        ASSERT_EQ(out.size(), 2u);
        const auto lineAt = std::find_if(out.begin(), out.end(), [](C_geometric* e) { return e->getType() == 11; });
        const auto arcAt = std::find_if(out.begin(), out.end(), [](C_geometric* e) { return e->getType() == 12; });
        ASSERT_TRUE(lineAt != out.end() && arcAt != out.end());
        const C_segment s = segment_of(*lineAt);
        const C_arc_data a = arc_of(*arcAt);
        EXPECT_NEAR(a.rad, c.radius, 1e-9);
        EXPECT_TRUE(near(a.cp, C_point(20, 10), 1e-9));
        EXPECT_NEAR(s.start.y, c.y, 1e-9);
        EXPECT_NEAR(s.end.y, c.y, 1e-9);
        // The free end of the line stays where the parallel starts; the joined ends meet at
        // the tangent point below the arc's centre.
        const CARC* joined = static_cast<CARC*>(*arcAt);
        const C_point touch(20, c.y);
        EXPECT_TRUE(near(s.start, C_point(0, c.y), 1e-6) || near(s.end, C_point(0, c.y), 1e-6));
        EXPECT_TRUE(near(s.start, touch, 1e-6) || near(s.end, touch, 1e-6));
        EXPECT_TRUE(near(joined->startPoint(), touch, 1e-6) || near(joined->endPoint(), touch, 1e-6));
        EXPECT_NEAR(std::fabs(a.span), pi / 2, 1e-6);
    }
    delete line;
    delete arc;
}

TEST_F(Offset_contour_commands, AClosedChainIsFoundWhateverTheOrderAndDirectionOfItsElements) {
    settings.setOffsetDistance(2.0);
    // The rectangle's sides shuffled, two of them reversed, and a line of no length at a corner.
    const std::vector<C_geometric*> es = {
        new CLINE(C_point(40, 20), C_point(0, 20)), new CLINE(C_point(0, 0), C_point(40, 0)),
        new CLINE(C_point(0, 0), C_point(0, 20)),   new CLINE(C_point(40, 20), C_point(40, 20)),
        new CLINE(C_point(40, 20), C_point(40, 0)),
    };
    bool closed = false;
    const std::vector<C_geometric*> out = offsetChain(es, C_point(20, 1), &closed);
    EXPECT_TRUE(closed);
    ASSERT_EQ(out.size(), 4u);
    const Outline o = outline_of(out);
    EXPECT_TRUE(o.joined);
    EXPECT_TRUE(same_box(o.box, C_box(2, 2, 38, 18)));

    // A circle alone is closed; its parallel lies on the pick's side.
    for (double y : {63.0, 57.0}) {
        const std::vector<C_geometric*> ring = offsetChain({new CARC(C_point(50, 50), 10.0)}, C_point(50, y), &closed);
        EXPECT_TRUE(closed);
        ASSERT_EQ(ring.size(), 1u);
        EXPECT_NEAR(arc_of(ring[0]).rad, y > 60 ? 12.0 : 8.0, 1e-9);
    }
}

TEST_F(Offset_contour_commands, ForeignElementsAreDroppedWithTheirMessageAndAPickOnTheChainMakesNothing) {
    settings.setOffsetDistance(2.0);
    std::vector<C_geometric*> out = offsetChain(
        {new CLINE(C_point(0, 0), C_point(10, 0)), new CLINEHELP(C_point(10, 0), C_point(10, 10)),
         new CLINE(C_point(10, 0), C_point(10, 10))},
        C_point(5, 1.5));
    const std::vector<int> shown = h.messages().shownNumbers();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 538), 1);
    ASSERT_EQ(out.size(), 2u);
    for (C_geometric* e : out) {
        const C_segment s = segment_of(e);
        EXPECT_TRUE(near(s.start, C_point(8, 2), 1e-9) || near(s.end, C_point(8, 2), 1e-9));
    }

    h.messages().clear();
    out = offsetChain({new CLINEHELP(C_point(0, 0), C_point(10, 0))}, C_point(5, 1));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(h.messages().shownNumbers(), std::vector<int>{538});

    // No side to offset to.
    out = offsetChain({new CLINE(C_point(0, 0), C_point(10, 0))}, C_point(5, 0));
    EXPECT_TRUE(out.empty());
}

// --- command 109 ------------------------------------------------------------------------------

TEST_F(Offset_contour_commands, ARectangleOffsetsOutwardsAndInwardsWithItsCornersJoined) {
    struct Case {
        C_point pick;
        C_box expected;
    } const cases[] = {{{20, -3}, C_box(-5, -5, 45, 25)}, {{20, 3}, C_box(5, 5, 35, 15)}, {{43, 10}, C_box(-5, -5, 45, 25)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pick.x + c.pick.y);
        clearDrawing();
        const std::vector<C_geometric*> sides = rectangle();
        selectAll(sides);
        h.messages().answerNumber(5.0);
        start(109);
        EXPECT_NEAR(settings.offsetDistance(), 5.0, 1e-12);
        EXPECT_EQ(h.promptText(), command_testing::prompt_with_buttons(C_message(290).text()));
        h.point(c.pick.x, c.pick.y);
        EXPECT_EQ(h.step(), 0);
        const std::vector<C_geometric*> lines = ofType(11);
        ASSERT_EQ(lines.size(), 8u);
        const std::vector<C_geometric*> made = selection();
        ASSERT_EQ(made.size(), 4u);
        for (C_geometric* s : sides) EXPECT_EQ(std::count(made.begin(), made.end(), s), 0);
        const Outline o = outline_of(made);
        EXPECT_TRUE(o.joined);
        EXPECT_TRUE(same_box(o.box, c.expected));
    }
}

TEST_F(Offset_contour_commands, AnOffsetBeyondAnInnerRadiusDropsTheArcAndTheLinesMeet) {
    // The rectangle (0, 0) - (40, 20) with corners rounded by 3.
    const double r = 3.0;
    std::vector<C_geometric*> es = {
        add(new CLINE(C_point(r, 0), C_point(40 - r, 0))),   add(new CLINE(C_point(40, r), C_point(40, 20 - r))),
        add(new CLINE(C_point(40 - r, 20), C_point(r, 20))), add(new CLINE(C_point(0, 20 - r), C_point(0, r))),
        add(new CARC(C_arc_data(C_point(40 - r, r), r, -pi / 2, pi / 2))),
        add(new CARC(C_arc_data(C_point(40 - r, 20 - r), r, 0, pi / 2))),
        add(new CARC(C_arc_data(C_point(r, 20 - r), r, pi / 2, pi / 2))),
        add(new CARC(C_arc_data(C_point(r, r), r, pi, pi / 2))),
    };
    selectAll(es);
    h.messages().answerNumber(5.0);
    start(109);
    h.point(20, 4);
    const std::vector<C_geometric*> made = selection();
    ASSERT_EQ(made.size(), 4u);
    for (C_geometric* e : made) ASSERT_EQ(e->getType(), 11);
    const Outline o = outline_of(made);
    EXPECT_TRUE(o.joined);
    EXPECT_TRUE(same_box(o.box, C_box(5, 5, 35, 15)));

    // Outwards the arcs grow by the distance and stay tangent to the lines.
    clearDrawing();
    es = {
        add(new CLINE(C_point(r, 0), C_point(40 - r, 0))),   add(new CLINE(C_point(40, r), C_point(40, 20 - r))),
        add(new CLINE(C_point(40 - r, 20), C_point(r, 20))), add(new CLINE(C_point(0, 20 - r), C_point(0, r))),
        add(new CARC(C_arc_data(C_point(40 - r, r), r, -pi / 2, pi / 2))),
        add(new CARC(C_arc_data(C_point(40 - r, 20 - r), r, 0, pi / 2))),
        add(new CARC(C_arc_data(C_point(r, 20 - r), r, pi / 2, pi / 2))),
        add(new CARC(C_arc_data(C_point(r, r), r, pi, pi / 2))),
    };
    selectAll(es);
    start(263);
    h.point(20, -5);
    const std::vector<C_geometric*> grown = selection();
    ASSERT_EQ(grown.size(), 8u);
    std::vector<C_point> ends;
    for (C_geometric* e : grown) {
        if (e->getType() == 12) {
            EXPECT_NEAR(arc_of(e).rad, r + 5, 1e-9);
            EXPECT_NEAR(std::fabs(arc_of(e).span), pi / 2, 1e-6);
            ends.push_back(static_cast<CARC*>(e)->startPoint());
            ends.push_back(static_cast<CARC*>(e)->endPoint());
        } else {
            ends.push_back(segment_of(e).start);
            ends.push_back(segment_of(e).end);
        }
    }
    for (const C_point& p : ends)
        EXPECT_EQ(std::count_if(ends.begin(), ends.end(), [&](const C_point& q) { return near(p, q, 1e-6); }), 2)
            << p.x << " " << p.y;
}

TEST_F(Offset_contour_commands, TheDistanceQuestionRefusesValuesNotAboveZero) {
    for (double answer : {0.0, -4.0}) {
        SCOPED_TRACE(answer);
        settings.setOffsetDistance(7.0);
        h.messages().clear();
        h.messages().answerNumber(answer);
        start(109);
        EXPECT_EQ(h.messages().boxNumbers(), std::vector<int>{211});
        EXPECT_NEAR(settings.offsetDistance(), 7.0, 1e-12);
    }
    // The distance is offered in drawing units of 1:n and stays after the command.
    settings.setScale(2.0);
    settings.setOffsetDistance(6.0);
    h.messages().answerOffered();
    start(109);
    EXPECT_NEAR(settings.offsetDistance(), 6.0, 1e-12);
}

TEST_F(Offset_contour_commands, NothingChangesWithoutASelectionOrAClosedContour) {
    for (int command : {109, 263}) {
        SCOPED_TRACE(command);
        clearDrawing();
        const std::vector<C_geometric*> sides = rectangle();
        h.messages().answerOffered();
        start(command);
        h.point(20, 3);
        EXPECT_EQ(elements().size(), 4u);
        // Three sides make no closed contour: the selection stays as it was.
        selectAll({sides[0], sides[1], sides[2]});
        h.point(20, 3);
        EXPECT_EQ(elements().size(), 4u);
        EXPECT_EQ(selection().size(), 3u);
        EXPECT_EQ(h.step(), 0);
    }
}

// --- command 263 ------------------------------------------------------------------------------

TEST_F(Offset_contour_commands, ThroughAPointOffsetsByItsDistanceAndKeepsTheSetDistance) {
    struct Case {
        C_point pick;
        double scale;
        C_box expected;
    } const cases[] = {{{20, -7}, 1.0, C_box(-7, -7, 47, 27)},
                       {{38.5, 10}, 1.0, C_box(1.5, 1.5, 38.5, 18.5)},
                       {{20, -7}, 4.0, C_box(-7, -7, 47, 27)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pick.x + c.scale);
        settings.setScale(c.scale);
        clearDrawing();
        selectAll(rectangle());
        start(263);
        EXPECT_EQ(h.promptText(), command_testing::prompt_with_buttons(C_message(1028).text()));
        h.point(c.pick.x, c.pick.y);
        EXPECT_NEAR(settings.offsetDistance(), 10.0, 1e-12);
        const std::vector<C_geometric*> made = selection();
        ASSERT_EQ(made.size(), 4u);
        const Outline o = outline_of(made);
        EXPECT_TRUE(o.joined);
        EXPECT_TRUE(same_box(o.box, c.expected));
    }
}

TEST_F(Offset_contour_commands, ThroughAPointRefusesASelectionItCannotOffset) {
    std::vector<C_geometric*> es = rectangle();
    es.push_back(add(new CLINEHELP(C_point(0, 30), C_point(10, 30))));
    selectAll(es);
    start(263);
    h.point(20, -7);
    EXPECT_EQ(h.messages().boxNumbers(), std::vector<int>{161});
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(elements().size(), 5u);
    EXPECT_EQ(h.step(), 0);
}

} // namespace

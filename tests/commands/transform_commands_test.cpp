// tests/commands/transform_commands_test.cpp - the single-element transformations driven from
// their start: moving (twice, without turning, a fillet left alone), chained copies, copy
// series in a row and turned about the base point, rotation (typed angle, zero angle),
// mirroring, the repeat of the pending transformation, the element scale, regrouping (never
// into the element itself), and Escape at the direction of a move or copy (of the selection too).
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "commands/handlers/transform_actions.h"
#include "core/pending_transform.h"
#include "dimension/dimension.h"
#include "elements/arc/fillet.h"
#include "geometry/segment.h"
#include "geometry/hatch_params.h"
#include "elements/group/group.h"
#include "elements/hatch/hatch.h"
#include "elements/line/line.h"
#include "tests/commands/command_fixture.h"

namespace {

using namespace command_testing;

C_segment segment_of(C_geometric* e) {
    return *static_cast<C_segment*>(e->getDataPoi());
}

bool same_segment(const C_segment& s, C_point a, C_point b, double tolerance = 1e-9) {
    return near(s.start, a, tolerance) && near(s.end, b, tolerance);
}

class Transform_commands : public Command_test {
protected:
    Transform_commands() { pending_transform = C_pending_transform(); }
    ~Transform_commands() override { pending_transform = C_pending_transform(); }
};

TEST_F(Transform_commands, MoveWithoutTurningAndASecondPassFromTheFirstTarget) {
    C_geometric* line = add(new CLINE(C_point(0, 0), C_point(10, 0)));
    start(64);
    h.point(5, 0);       // the element
    h.point(0, 0);       // base point
    h.point(20, 0);      // target
    h.point(20, 0);      // direction point equal to the target: no turn
    EXPECT_TRUE(same_segment(segment_of(line), C_point(20, 0), C_point(30, 0))) << segment_of(line).start;
    EXPECT_EQ(h.step(), 2);
    h.point(20, 30);     // the second target: from where the first pass left it
    h.point(20, 30);
    EXPECT_TRUE(same_segment(segment_of(line), C_point(20, 30), C_point(30, 30))) << segment_of(line).start;
    EXPECT_EQ(pending_transform.mode(), 1);
    EXPECT_EQ(program_undo().kind, 1);
}

TEST_F(Transform_commands, TheMoveTurnsTowardsTheDirectionPoint) {
    C_geometric* line = add(new CLINE(C_point(0, 0), C_point(10, 0)));
    start(64);
    h.run({click(5, 0), click(0, 0), click(50, 50), click(50, 80)});
    EXPECT_TRUE(same_segment(segment_of(line), C_point(50, 50), C_point(50, 60))) << segment_of(line).end;
}

TEST_F(Transform_commands, AFilletIsNotMovedButThePendingMoveIsReplaced) {
    C_geometric* a = add(new CLINE(C_point(0, 0), C_point(100, 0)));
    C_geometric* b = add(new CLINE(C_point(0, 0), C_point(0, 100)));
    auto* fillet = new CFILLET(a, b, C_point(1, 2), C_point(1, 2));
    ASSERT_EQ(fillet->compute(20.0), 1);
    add(fillet);
    const C_point centre = fillet->centre();
    start(64);
    h.run({click(20 - 20 * std::cos(M_PI / 4), 20 - 20 * std::sin(M_PI / 4)), click(0, 0), click(0, 50),
           click(0, 50)});
    EXPECT_TRUE(near(fillet->centre(), centre));
    EXPECT_EQ(pending_transform.mode(), 1);
    EXPECT_TRUE(near(pending_transform.matrix().apply(C_point(0, 0)), C_point(0, 50)));
}

TEST_F(Transform_commands, RepeatedCopiesMakeAChainEachFromThePreviousOne) {
    add(new CLINE(C_point(0, 0), C_point(10, 0)));
    start(65);
    h.run({click(5, 0), click(0, 0)});
    for (int i = 1; i <= 3; ++i) h.run({click(20.0 * i, 0), click(20.0 * i, 0)});
    const auto lines = ofType(11);
    ASSERT_EQ(lines.size(), 4u);
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(same_segment(segment_of(lines[i]), C_point(20.0 * i, 0), C_point(20.0 * i + 10, 0))) << i;
    EXPECT_EQ(pending_transform.mode(), 2);
}

TEST_F(Transform_commands, CopySeries) {
    struct Case {
        double angle;
        C_point target;
        std::vector<C_segment> copies;
    };
    // From the base point (0, 0): a row of copies; turned about the base point.
    const std::vector<Case> cases = {
        {0, C_point(10, 0),
         {C_segment(C_point(15, 0), C_point(25, 0)), C_segment(C_point(25, 0), C_point(35, 0)),
          C_segment(C_point(35, 0), C_point(45, 0))}},
        {90, C_point(0, 0),
         {C_segment(C_point(0, 5), C_point(0, 15)), C_segment(C_point(-5, 0), C_point(-15, 0)),
          C_segment(C_point(0, -5), C_point(0, -15))}},
    };
    double y = 0.0;
    for (const Case& c : cases) {
        y += 1000.0;
        const C_point o(0, y);
        add(new CLINE(o + C_point(5, 0), o + C_point(15, 0)));
        const std::size_t before = ofType(11).size();
        start(68);
        h.point(o.x + 10, o.y);
        h.point(o.x, o.y);
        h.messages().answerNumber(c.angle);
        h.messages().answerNumber(3);
        h.point(o.x + c.target.x, o.y + c.target.y);
        const auto lines = ofType(11);
        ASSERT_EQ(lines.size(), before + 3) << c.angle;
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_TRUE(same_segment(segment_of(lines[before + i]), c.copies[i].start + o, c.copies[i].end + o, 1e-9))
                << c.angle << " copy " << i << " " << segment_of(lines[before + i]).start;
        EXPECT_EQ(pending_transform.mode(), 4);
        EXPECT_EQ(pending_transform.flag(), 3);
        EXPECT_EQ(h.step(), 0);
    }
}

TEST_F(Transform_commands, ANegativeCountIsAskedAgainAndZeroMakesNoCopy) {
    add(new CLINE(C_point(5, 0), C_point(15, 0)));
    start(68);
    h.run({click(10, 0), click(0, 0)});
    h.clearLogs();
    h.messages().answerNumber(0);
    h.messages().answerNumber(-2);
    h.messages().answerNumber(0);
    h.point(10, 0);
    EXPECT_EQ(h.boxes(), std::vector<int>{211});
    EXPECT_EQ(ofType(11).size(), 1u);
    EXPECT_EQ(pending_transform.flag(), 0);
}

TEST_F(Transform_commands, RepeatTheLastMoveAndTheLastRotation) {
    C_geometric* a = add(new CLINE(C_point(0, 0), C_point(10, 0)));
    C_geometric* b = add(new CLINE(C_point(0, 100), C_point(10, 100)));
    start(64);
    h.run({click(5, 0), click(0, 0), click(10, 0), click(10, 0)});
    EXPECT_TRUE(same_segment(segment_of(a), C_point(10, 0), C_point(20, 0)));
    start(185);
    h.point(5, 100);
    EXPECT_TRUE(same_segment(segment_of(b), C_point(10, 100), C_point(20, 100))) << segment_of(b).start;
    EXPECT_EQ(program_undo().kind, 16);

    // A rotation by 90 degrees about (0, 0) typed with the W key.
    start(66);
    h.run({click(15, 0), click(0, 0), click(100, 0)});
    h.messages().answerNumber(90);
    h.pressKey('w');
    EXPECT_TRUE(same_segment(segment_of(a), C_point(0, 10), C_point(0, 20), 1e-9)) << segment_of(a).start;
    EXPECT_EQ(h.step(), 3);
    start(185);
    h.point(15, 100);
    EXPECT_TRUE(same_segment(segment_of(b), C_point(-100, 10), C_point(-100, 20), 1e-9)) << segment_of(b).start;
}

TEST_F(Transform_commands, RepeatAfterAMirrorCopyMirrorsACopyAboutTheSameLine) {
    add(new CLINE(C_point(0, -100), C_point(0, 100)));   // the mirror line
    C_geometric* a = add(new CLINE(C_point(10, 0), C_point(20, 0)));
    C_geometric* b = add(new CLINE(C_point(10, 50), C_point(20, 50)));
    start(67);
    h.run({click(15, 0), click(0, 70)});
    EXPECT_EQ(h.step(), 1);
    ASSERT_EQ(ofType(11).size(), 4u);
    EXPECT_TRUE(same_segment(segment_of(ofType(11)[3]), C_point(-10, 0), C_point(-20, 0)));
    EXPECT_TRUE(same_segment(segment_of(a), C_point(10, 0), C_point(20, 0)));
    start(185);
    h.point(15, 50);
    ASSERT_EQ(ofType(11).size(), 5u);
    EXPECT_TRUE(same_segment(segment_of(ofType(11)[4]), C_point(-10, 50), C_point(-20, 50)));
    EXPECT_TRUE(same_segment(segment_of(b), C_point(10, 50), C_point(20, 50)));
    EXPECT_EQ(program_undo().kind, 17);
}

TEST_F(Transform_commands, RefusedTurnsAndMirrors) {
    C_geometric* a = add(new CLINE(C_point(10, 0), C_point(20, 0)));
    // The reference point on the centre.
    start(66);
    h.run({click(15, 0), click(0, 0)});
    h.clearLogs();
    h.point(0, 0);
    EXPECT_EQ(h.boxes(), std::vector<int>{479});
    EXPECT_EQ(h.step(), 1);
    // A new direction equal to the reference: no turn.
    h.run({click(0, 0), click(100, 0)});
    h.clearLogs();
    h.point(200, 0);
    EXPECT_EQ(h.boxes(), std::vector<int>{219});
    EXPECT_EQ(h.step(), 3);
    EXPECT_TRUE(same_segment(segment_of(a), C_point(10, 0), C_point(20, 0)));
    // The element as its own mirror line.
    start(248);
    h.point(15, 0);
    h.clearLogs();
    h.point(15, 0);
    EXPECT_EQ(h.boxes(), std::vector<int>{217});
    EXPECT_EQ(h.step(), 1);
    EXPECT_TRUE(same_segment(segment_of(a), C_point(10, 0), C_point(20, 0)));
}

TEST_F(Transform_commands, MirrorMovesTheElementItself) {
    add(new CLINE(C_point(-100, 50), C_point(100, 50)));
    C_geometric* a = add(new CLINE(C_point(10, 0), C_point(20, 0)));
    start(248);
    h.run({click(15, 0), click(0, 50)});
    EXPECT_TRUE(same_segment(segment_of(a), C_point(10, 100), C_point(20, 100))) << segment_of(a).start;
    EXPECT_EQ(ofType(11).size(), 2u);
    EXPECT_EQ(pending_transform.mode(), 6);
    EXPECT_EQ(program_undo().kind, 24);
}

TEST_F(Transform_commands, TheElementTakesTheDrawingScaleOfTheStartOnYes) {
    settings.setScale(1.0 / 50.0);
    auto* line = new CLINE(C_point(0, 0), C_point(10, 0));
    line->setScale(1.0 / 20.0);
    add(line);
    h.start(make_command(74));
    h.point(5, 0);
    EXPECT_DOUBLE_EQ(settings.scale(), 1.0 / 20.0);
    h.messages().answerYesNo(true);
    h.point(0, 0);
    EXPECT_DOUBLE_EQ(settings.scale(), 1.0 / 50.0);
    EXPECT_DOUBLE_EQ(line->getScale(), 1.0 / 50.0);

    line->setScale(1.0 / 20.0);
    h.start(make_command(74));
    h.point(5, 0);
    h.messages().answerYesNo(false);
    h.point(0, 0);
    EXPECT_DOUBLE_EQ(settings.scale(), 1.0 / 50.0);
    EXPECT_DOUBLE_EQ(line->getScale(), 1.0 / 20.0);
}

TEST_F(Transform_commands, RegroupingMovesTheElementIntoAGroupButNeverIntoItself) {
    h.database().setGroupsOpen(0);   // groups are picked whole
    C_tslist<C_geometric> members;
    members.append(new CLINE(C_point(100, 0), C_point(110, 0)));
    auto* group = new C_group(members);
    members.clear();
    add(group);
    C_geometric* line = add(new CLINE(C_point(0, 0), C_point(10, 0)));

    // Into the group picked (298) and into the group of the element at a point (296).
    h.start(make_command(298));
    h.run({click(5, 0), click(105, 0)});
    EXPECT_EQ(line->owner(), group);
    line->unlink();
    line->link(*h.database().rootGroup());
    h.start(make_command(296));
    h.run({click(5, 0), click(105, 0)});
    EXPECT_EQ(line->owner(), group);

    // The group into itself: refused either way.
    h.clearLogs();
    h.start(make_command(298));
    h.run({click(105, 0), click(105, 0)});
    EXPECT_EQ(group->owner(), h.database().rootGroup());
    h.start(make_command(296));
    h.run({click(105, 0), click(105, 0)});
    EXPECT_EQ(group->owner(), h.database().rootGroup());
    EXPECT_EQ(h.boxes(), (std::vector<int>{257, 257}));
}

TEST_F(Transform_commands, AnAttachedDimensionIsNeitherMovedNorTurned) {
    C_geometric* left = add(new CLINE(C_point(0, -20), C_point(0, 0)));
    C_geometric* right = add(new CLINE(C_point(50, -20), C_point(50, 0)));
    auto* dim = new CDIMENSION(left, right, C_point(0, 0), C_point(50, 0), C_point(25, 30));
    add(dim);
    ASSERT_EQ(dim->links().count(), 2);
    for (int n : {64, 66}) {
        start(n);
        h.clearLogs();
        h.point(25, 30);
        EXPECT_EQ(h.boxes(), std::vector<int>{504}) << n;
        EXPECT_EQ(h.step(), 0) << n;
    }
}

TEST_F(Transform_commands, WithoutAPendingTransformationTheRepeatDoesNothing) {
    C_geometric* a = add(new CLINE(C_point(0, 0), C_point(10, 0)));
    start(185);
    h.point(5, 0);
    EXPECT_TRUE(same_segment(segment_of(a), C_point(0, 0), C_point(10, 0)));
    EXPECT_EQ(ofType(11).size(), 1u);
}

TEST_F(Transform_commands, ARepeatedSeriesOfNoCopiesMakesNone) {
    add(new CLINE(C_point(5, 0), C_point(15, 0)));
    add(new CLINE(C_point(5, 100), C_point(15, 100)));
    start(68);
    h.run({click(10, 0), click(0, 0)});
    h.messages().answerNumber(0);
    h.messages().answerNumber(0);
    h.point(10, 0);
    start(185);
    h.point(10, 100);
    EXPECT_EQ(ofType(11).size(), 2u);
    EXPECT_EQ(program_undo().kind, 2);
    EXPECT_EQ(program_undo().current.count(), 0);
}

TEST_F(Transform_commands, TransferIntoThePlaneWithTheTargetOnTheBaseMapsWithoutMoving) {
    C_geometric* old = add(new CLINE(C_point(10, 0), C_point(20, 0)));
    const C_transform plane = program_axo().planeMatrix();
    start(137);
    h.run({click(15, 0), click(0, 0), click(0, 0)});
    const auto lines = ofType(11);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0], old);
    EXPECT_EQ(lines[0]->owner(), h.database().rootGroup());
    EXPECT_TRUE(same_segment(segment_of(lines[0]), plane.apply(C_point(10, 0)), plane.apply(C_point(20, 0)), 1e-9));
    EXPECT_EQ(h.step(), 2);
    EXPECT_EQ(axo_transfer_mode, 0);
}

TEST_F(Transform_commands, RescaleAboutTheSecondElementsPickPoint) {
    settings.setScale(1.0);
    C_geometric* a = add(new CLINE(C_point(10, 0), C_point(20, 0)));
    auto* b = new CLINE(C_point(0, 50), C_point(100, 50));
    b->setScale(0.5);
    add(b);
    h.start(make_command(75));
    h.run({click(15, 0), click(300, 300)});
    h.messages().answerYesNo(true);
    h.point(0, 50);
    EXPECT_DOUBLE_EQ(settings.scale(), 1.0);
    // Scaled about (0, 50) by 0.5 / 1.
    EXPECT_TRUE(same_segment(segment_of(a), C_point(5, 25), C_point(10, 25), 1e-9)) << segment_of(a).start;
    EXPECT_DOUBLE_EQ(a->getScale(), 2.0);
}

TEST_F(Transform_commands, AHatchIsNoGroupToMoveInto) {
    h.database().setGroupsOpen(0);
    C_tslist<C_geometric> boundary;
    boundary.append(new CLINE(C_point(100, 0), C_point(150, 0)));
    boundary.append(new CLINE(C_point(150, 0), C_point(150, 50)));
    boundary.append(new CLINE(C_point(150, 50), C_point(100, 50)));
    boundary.append(new CLINE(C_point(100, 50), C_point(100, 0)));
    C_hatch_params family;
    family.distance = 5.0;
    auto* hatch = new CHATCH(family, boundary, 0);
    boundary.clear();
    add(hatch);
    C_geometric* line = add(new CLINE(C_point(0, 0), C_point(10, 0)));
    h.start(make_command(298));
    h.clearLogs();
    h.run({click(5, 0), click(125, 0)});
    EXPECT_EQ(h.boxes(), std::vector<int>{257});
    EXPECT_EQ(line->owner(), h.database().rootGroup());
}

TEST_F(Transform_commands, CopiesGoToTheCurrentLayerOnlyWithCopyLayerMode207) {
    settings.setCurrentLayer(5);
    for (auto [mode, layer] : {std::pair{207, 5}, std::pair{208, 3}}) {
        settings.setInsertCommand(mode);
        const double y = 100.0 * mode;
        auto* line = new CLINE(C_point(0, y), C_point(10, y));
        line->attributes().layer = 3;
        add(line);
        start(65);
        h.run({click(5, y), click(0, y), click(50, y), click(50, y)});
        const auto lines = ofType(11);
        EXPECT_EQ(lines.back()->getLayer(), layer) << mode;
        // The repeated copy keeps the layer of the element copied.
        start(185);
        h.point(5, y);
        EXPECT_EQ(ofType(11).back()->getLayer(), 3) << mode;
    }
    settings.setInsertCommand(207);
}

// Escape at the direction step keeps the move or the copy as placed, unturned; earlier it
// leaves the drawing as it was. The selection commands as the element commands.
TEST_F(Transform_commands, EscapeAtTheDirectionKeepsThePlacementWithoutATurn) {
    struct Case {
        int command;
        bool selection;   // the selected line, no element picked
        bool copies;
    } const cases[] = {{64, false, false}, {65, false, true}, {15, true, false}, {20, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        for (bool atDirection : {true, false}) {
            h.database().clearSelection();
            for (C_geometric* e : ofType(11)) h.database().remove(e);
            C_geometric* line = add(new CLINE(C_point(0, 0), C_point(10, 0)));
            if (c.selection) h.database().select(line);
            start(c.command);
            if (!c.selection) h.point(5, 0);
            h.point(0, 0);
            if (atDirection) h.point(40, 30);
            h.move(40, 60);   // the preview turns towards the cursor
            h.manager().concludeAction();
            const auto lines = ofType(11);
            if (!atDirection) {
                // Escape at the target: nothing placed, nothing moved.
                ASSERT_EQ(lines.size(), 1u);
                EXPECT_TRUE(same_segment(segment_of(line), C_point(0, 0), C_point(10, 0)));
                continue;
            }
            ASSERT_EQ(lines.size(), c.copies ? 2u : 1u);
            C_geometric* placed = lines.back();
            EXPECT_TRUE(same_segment(segment_of(placed), C_point(40, 30), C_point(50, 30)))
                << segment_of(placed).start << " " << segment_of(placed).end;
            if (c.copies) {
                EXPECT_TRUE(same_segment(segment_of(line), C_point(0, 0), C_point(10, 0)));
            }
            EXPECT_EQ(pending_transform.mode(), c.copies ? 2 : 1);
        }
    }
}

}  // namespace

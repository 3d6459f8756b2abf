// tests/commands/dimension_commands_test.cpp - the dimension creation commands driven from their
// start to the dimensions they make: chains with their flags and shared ends, a text place asked
// for a text that does not fit, running dimensions whose master stretches and records the other
// side, running angles, the circle, three- and four-point and point forms, measuring two points,
// the angle of two lines, the scale rule, and a drawing dimensioned this way saved and read back.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "commands/handlers/dimension_actions.h"
#include "database/drawing_file.h"
#include "core/text_buffer.h"
#include "elements/arc/arc.h"
#include "elements/line/line.h"
#include "tests/commands/dimension_fixture.h"
#include "tests/tmpcheck/temp_folder.h"

namespace {

using namespace command_testing;

class Dimension_commands : public Dimension_test {};

TEST_F(Dimension_commands, ChainGivesItsFirstDimensionAndMembersOnSharedEnds) {
    start(57);
    h.point(0, 0);
    h.point(40, 0);
    h.point(20, 10);
    EXPECT_EQ(h.step(), 4);
    h.point(70, 0);
    h.point(100, 0);
    EXPECT_EQ(h.step(), 4);
    EXPECT_EQ(h.prompts(), (std::vector<int>{96, 97, 90, 97, 97, 97}));

    const std::vector<CDIMENSION*> d = dimensions();
    ASSERT_EQ(d.size(), 3u);
    const C_dim_params& first = d[0]->params();
    EXPECT_TRUE(spans(*d[0], C_point(0, 0), C_point(40, 0)));
    EXPECT_EQ(first.nc & 0x03, 0x02);
    EXPECT_EQ(first.hv, 0x20);   // a style of no form makes the chain aligned
    EXPECT_DOUBLE_EQ(first.pct, 0.5);
    EXPECT_TRUE(spans(*d[1], C_point(40, 0), C_point(70, 0)));
    EXPECT_TRUE(spans(*d[2], C_point(70, 0), C_point(100, 0)));
    for (CDIMENSION* member : {d[1], d[2]}) {
        EXPECT_EQ(member->params().nc & 0x03, 0x03);
        EXPECT_EQ(linked_partner(*member, -2), d[0]);   // hooked to the first dimension
        EXPECT_NEAR(member->params().lld, first.lld, 1e-9);
    }
    // Points on no element (the grid button) were warned about once per dimension.
    const std::vector<int> boxes = h.boxes();
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), 959), 1);
}

TEST_F(Dimension_commands, ChainAsksATextPlaceWhenTheTextDoesNotFit) {
    start(57);
    h.point(0, 0);
    h.point(0.5, 0);
    h.point(0.25, 5);   // the value is longer than half a millimetre
    EXPECT_EQ(h.step(), 3);
    EXPECT_TRUE(dimensions().empty());
    h.point(10, 8);     // the text place, 3 above the dimension line
    EXPECT_EQ(h.step(), 4);
    ASSERT_EQ(dimensions().size(), 1u);
    const C_dim_params& d = dimensions()[0]->params();
    EXPECT_TRUE(spans(*dimensions()[0], C_point(0, 0), C_point(0.5, 0)));
    EXPECT_EQ(d.nc & 0x02, 0x02);
    EXPECT_NEAR(std::fabs(d.dtd - 1.0), 3.0, 1e-9);

    // The next narrow member asks its text place too, and starts from the nearer end.
    h.point(1.0, 0);
    EXPECT_EQ(h.step(), 5);
    h.point(12, 9);
    EXPECT_EQ(h.step(), 4);
    ASSERT_EQ(dimensions().size(), 2u);
    EXPECT_TRUE(spans(*dimensions()[1], C_point(0.5, 0), C_point(1.0, 0)));
    EXPECT_EQ(dimensions()[1]->params().nc & 0x03, 0x03);
}

TEST_F(Dimension_commands, RunningRowStretchesItsMasterAndRecordsTheOtherSide) {
    start(58);
    h.point(0, 0);
    h.point(50, 0);
    h.point(25, 10);
    ASSERT_EQ(dimensions().size(), 1u);
    CDIMENSION* master = dimensions()[0];
    const C_dim_params& m = master->params();
    EXPECT_EQ(m.nc & 0x04, 0x04);
    EXPECT_EQ((m.nc & 0x08) != 0, near(m.p2, C_point(0, 0)));   // which end the origin is
    EXPECT_EQ(h.step(), 3);

    h.point(30, 0);   // between origin and far end: a member only
    ASSERT_EQ(dimensions().size(), 2u);
    EXPECT_TRUE(spans(*master, C_point(0, 0), C_point(50, 0)));
    EXPECT_TRUE(spans(*dimensions()[1], C_point(0, 0), C_point(30, 0)));

    h.point(80, 0);   // beyond the far end: the master stretches, the member takes its old end
    ASSERT_EQ(dimensions().size(), 3u);
    EXPECT_TRUE(spans(*master, C_point(0, 0), C_point(80, 0)));
    EXPECT_TRUE(spans(*dimensions()[2], C_point(0, 0), C_point(50, 0)));
    EXPECT_EQ(linked_partner(*dimensions()[2], -2), master);

    h.point(-20, 0);  // the origin's other side
    ASSERT_EQ(dimensions().size(), 4u);
    CDIMENSION* other = dimensions()[3];
    EXPECT_TRUE(spans(*other, C_point(-20, 0), C_point(0, 0)));
    const int flags = other->params().nc;
    EXPECT_TRUE(flags == 0x15 || flags == 0x1D) << flags;
    EXPECT_EQ(m.nc & 0x20, 0x20);
    EXPECT_TRUE(near(m.intersection, C_point(-20, 0)));
    for (CDIMENSION* member : {dimensions()[1], dimensions()[2], other}) EXPECT_EQ(member->params().nc & 0x05, 0x05);
    EXPECT_EQ(h.step(), 3);
}

TEST_F(Dimension_commands, ARunningRowIsTakenUpAgainFromItsMaster) {
    start(58);
    h.point(0, 0);
    h.point(50, 0);
    h.point(25, 10);
    CDIMENSION* master = dimensions()[0];
    h.cancel();
    start(204);
    EXPECT_EQ(h.rightButton(200, 200), -1);   // nothing there: the pick waits
    EXPECT_EQ(pickDimension(*master), 1);
    h.point(70, 0);
    ASSERT_EQ(dimensions().size(), 2u);
    EXPECT_TRUE(spans(*master, C_point(0, 0), C_point(70, 0)));
    EXPECT_TRUE(spans(*dimensions()[1], C_point(0, 0), C_point(50, 0)));
    EXPECT_EQ(h.step(), 1);

    // A plain dimension is no running dimension: the pick refuses it.
    h.cancel();
    CDIMENSION* plain = linear(C_point(0, 100), C_point(30, 100), C_point(15, 110));
    start(204);
    EXPECT_EQ(pickDimension(*plain), -1);
    EXPECT_EQ(h.step(), 0);
}

TEST_F(Dimension_commands, RunningAnglesMeasureFromOneVertexAndZeroLeg) {
    start(287);
    h.point(0, 0);
    h.point(10, 0);
    h.point(0, 10);
    EXPECT_EQ(h.step(), 3);
    h.point(7, 7);
    ASSERT_EQ(dimensions().size(), 1u);
    CDIMENSION* first = dimensions()[0];
    EXPECT_EQ(first->kind(), dim_kind_angle);
    EXPECT_EQ(first->params().nc & 0x40, 0x40);
    EXPECT_NEAR(first->measure(0), std::acos(0.0), 1e-9);
    h.point(-10, 0);
    ASSERT_EQ(dimensions().size(), 2u);
    CDIMENSION* member = dimensions()[1];
    EXPECT_EQ(member->params().nc & 0x41, 0x41);
    EXPECT_EQ(linked_partner(*member, -2), first);
    EXPECT_EQ(h.prompts(), (std::vector<int>{1140, 1141, 1142, 90, 1142, 1142}));

    // Command 288 continues from the first angle: vertex and zero leg come from it.
    h.cancel();
    start(288);
    EXPECT_EQ(pickDimension(*dimensions()[0]), 1);
    h.point(0, -10);
    ASSERT_EQ(dimensions().size(), 3u);
    EXPECT_TRUE(near(dimensions()[2]->params().intersection, C_point(0, 0)));
    EXPECT_TRUE(near(dimensions()[2]->params().p1, C_point(10, 0)));
}

TEST_F(Dimension_commands, CircleDimensionAsksADirectionOnlyForAFullCircleOfNoForm) {
    struct Case {
        const char* what;
        bool fullCircle;
        int fullCircleMode;
        std::vector<int> prompts;
    };
    // The first question asks for the circle (its own text, not "pick a dimension").
    for (const Case& c : {Case{"full circle, mode 0", true, 0, {1420, 98, 90, 1420}},
                          Case{"full circle, mode 1", true, 1, {1420, 90, 1420}},
                          Case{"half arc", false, 0, {1420, 90, 1420}}}) {
        SCOPED_TRACE(c.what);
        h.cancel();
        h.clearLogs();
        settings.setFullCircleMode(c.fullCircleMode);
        CARC* arc = c.fullCircle ? new CARC(C_point(0, 0), 10.0)
                                 : new CARC(C_point(0, 0), C_point(10, 0), C_point(-10, 0));
        add(arc);
        const std::size_t before = dimensions().size();
        start(40);
        h.rightButton(0, 10);
        if (c.fullCircle && c.fullCircleMode == 0) h.point(20, 5);
        h.point(25, 12);
        ASSERT_EQ(dimensions().size(), before + 1);
        CDIMENSION* d = dimensions().back();
        EXPECT_EQ(linked_partner(*d, -1), arc);
        EXPECT_EQ(h.prompts(), c.prompts);
        h.cancel();
        discard(d);
        discard(arc);
    }
}

TEST_F(Dimension_commands, KindsEightAndSixteenTakeTheirPointsByStyleAndCentring) {
    struct Case {
        const char* what;
        int command;
        int hv;
        int centred;
        std::vector<C_point> points;
        std::vector<int> prompts;
    };
    const std::vector<Case> cases = {
        {"kind 8, no form", 96, 0, 0, {{0, 0}, {20, 0}, {10, 5}, {10, 8}}, {96, 97, 90, 90, 96}},
        {"kind 8, centred texts", 96, 0, 1, {{0, 0}, {20, 0}, {10, 5}}, {96, 97, 90, 96}},
        {"kind 8, horizontal: the first point twice", 96, 1, 0, {{0, 0}, {20, 5}, {10, 8}}, {96, 90, 90, 96}},
        {"kind 16, horizontal still asks the second point", 97, 1, 0, {{0, 0}, {20, 0}, {10, 5}, {10, 8}},
         {96, 97, 90, 90, 96}},
        {"kind 16, centred texts", 97, 0, 1, {{0, 0}, {20, 0}, {10, 5}}, {96, 97, 90, 96}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.cancel();
        h.clearLogs();
        settings.dimensionStyle().hv = static_cast<unsigned char>(c.hv);
        settings.setCentreDimensionText(c.centred);
        const std::size_t before = dimensions().size();
        start(c.command);
        for (const C_point& p : c.points) h.point(p.x, p.y);
        ASSERT_EQ(dimensions().size(), before + 1);
        EXPECT_EQ(dimensions().back()->kind(), c.command == 96 ? dim_kind_text_on_line : dim_kind_text_on_arc);
        EXPECT_EQ(h.prompts(), c.prompts);
        EXPECT_EQ(h.step(), 0);
    }
}

TEST_F(Dimension_commands, ArcLengthStyleIsRefusedByTheDimensionForms) {
    settings.dimensionStyle().hv = 0x10;
    start(96);
    h.point(0, 0);
    EXPECT_EQ(h.step(), 0);
    EXPECT_EQ(h.boxes().back(), 647);
    h.cancel();
    start(104);
    add(new CLINE(C_point(0, 0), C_point(20, 0)));
    add(new CLINE(C_point(0, 0), C_point(0, 20)));
    h.rightButton(10, 0);
    h.rightButton(0, 10);
    EXPECT_EQ(h.step(), 0);
    EXPECT_EQ(h.boxes().back(), 647);
    EXPECT_TRUE(dimensions().empty());
}

TEST_F(Dimension_commands, AngleOfTwoLinesAndLinesThatDoNotMeet) {
    CLINE* a = static_cast<CLINE*>(add(new CLINE(C_point(0, 0), C_point(20, 0))));
    CLINE* b = static_cast<CLINE*>(add(new CLINE(C_point(0, 0), C_point(0, 20))));
    start(104);
    h.rightButton(10, 0);
    h.rightButton(0, 10);
    EXPECT_EQ(h.step(), 2);
    h.move(7, 7);
    h.point(7, 7);
    h.point(8, 8);
    ASSERT_EQ(dimensions().size(), 1u);
    CDIMENSION* d = dimensions()[0];
    EXPECT_EQ(d->kind(), dim_kind_angle);
    EXPECT_NEAR(d->measure(0), std::acos(0.0), 1e-9);
    EXPECT_TRUE(near(d->params().intersection, C_point(0, 0)));
    const C_geometric* first = linked_partner(*d, -1);
    EXPECT_TRUE(first == a || first == b);

    // Parallel lines: message 191 and back to the first line.
    add(new CLINE(C_point(0, 50), C_point(20, 50)));
    add(new CLINE(C_point(0, 60), C_point(20, 60)));
    h.rightButton(10, 50);
    h.rightButton(10, 60);
    EXPECT_EQ(h.step(), 0);
    EXPECT_EQ(h.boxes().back(), 191);
    EXPECT_EQ(dimensions().size(), 1u);
}

TEST_F(Dimension_commands, PointDimensionKeepsItsTextPlaceAsAnOffset) {
    start(290);
    h.point(5, 5);
    h.point(15, 25);
    ASSERT_EQ(dimensions().size(), 1u);
    const C_dim_params& d = dimensions()[0]->params();
    EXPECT_EQ(dimensions()[0]->kind(), dim_kind_point_mark);
    EXPECT_TRUE(near(d.p1, C_point(5, 5)));
    EXPECT_TRUE(near(d.intersection, C_point(10, 20)));
    EXPECT_EQ(h.step(), 0);
}

TEST_F(Dimension_commands, MeasuringTwoPointsFillsTheTextBufferWithTheStyleDecimals) {
    settings.dimensionStyle().decimals = 3;
    start(56);
    h.point(0, 0);
    h.point(30, 40);
    EXPECT_STREQ(text_buffer.text(), "50.000");
    bool asked = false;
    for (const auto& entry : h.messages().log())
        if (entry.number == 202) asked = std::string(entry.offered.text()) == "50.000";
    EXPECT_TRUE(asked);
    EXPECT_TRUE(dimensions().empty());
    EXPECT_EQ(h.step(), 0);
}

TEST_F(Dimension_commands, PointsOnElementsOfAnotherScaleAreRefused) {
    struct Case {
        int command;
        int stepAfter;   // measuring shows the message and starts over; a chain goes back too
    };
    for (const Case& c : {Case{56, 0}, Case{57, 0}, Case{58, 0}}) {
        SCOPED_TRACE(c.command);
        h.cancel();
        h.clearLogs();
        auto* line = new CLINE(C_point(0, 0), C_point(40, 0));
        line->setScale(2.0);
        add(line);
        start(c.command);
        h.catchButton(0, 0);     // caught on the line of scale 2
        h.point(0, 30);          // a free point: the scale of the attributes (1)
        EXPECT_EQ(h.step(), c.stepAfter);
        ASSERT_FALSE(h.boxes().empty());
        EXPECT_EQ(h.boxes().back(), 199);
        EXPECT_TRUE(dimensions().empty());
        h.cancel();
        discard(line);
    }
    // Two points on the same element pass whatever its scale.
    auto* line = new CLINE(C_point(0, 0), C_point(40, 0));
    line->setScale(2.0);
    add(line);
    start(57);
    h.catchButton(0, 0);
    h.catchButton(40, 0);
    EXPECT_EQ(h.step(), 2);
    // The chain follows the line it was caught on, and a member caught on another line too.
    h.point(20, 10);
    ASSERT_EQ(dimensions().size(), 1u);
    EXPECT_EQ(linked_partner(*dimensions()[0], -1), line);
    auto* next = new CLINE(C_point(70, 0), C_point(70, 30));
    next->setScale(2.0);
    add(next);
    h.catchButton(70, 0);
    ASSERT_EQ(dimensions().size(), 2u);
    EXPECT_TRUE(spans(*dimensions()[1], C_point(40, 0), C_point(70, 0)));
    const C_dim_params& member = dimensions()[1]->params();
    EXPECT_TRUE((member.e1 == line && member.e2 == next) || (member.e1 == next && member.e2 == line));
}

TEST_F(Dimension_commands, ADrawingDimensionedByTheCommandsReadsBackWithTheSameTexts) {
    start(57);
    h.point(0, 0);
    h.point(40, 0);
    h.point(20, 10);
    h.point(75, 0);
    h.cancel();
    start(58);
    h.point(0, 50);
    h.point(60, 50);
    h.point(30, 60);
    h.point(25, 50);
    h.cancel();
    start(290);
    h.point(5, 5);
    h.point(15, 25);
    h.cancel();
    fit_tolerance().execute(0, "H7");
    fit_table().execute(0, "1");
    start(211);
    pickDimension(*dimensions()[0]);
    h.cancel();
    ASSERT_STREQ(dimensions()[0]->fitText().text(), " H7");
    std::vector<std::string> texts;
    for (CDIMENSION* d : dimensions())
        texts.push_back(std::string(d->displayText(1).text()) + "|" + d->params().upper.text() + "|" +
                        d->params().lower.text());
    ASSERT_EQ(texts.size(), 5u);

    std::string dir_buf = test_temp_template("wendra_dimXXXXXX");
    char* dir = dir_buf.data();
    ASSERT_TRUE(mkdtemp(dir));
    const std::string path = std::string(dir) + "/dimensioned.wdn";
    ASSERT_TRUE(save_drawing_file(path.c_str(), h.database()).ok());
    std::vector<std::string> back;
    {
        C_database read;
        ASSERT_TRUE(read_drawing_file(path.c_str(), read, nullptr).ok());
        C_group* root = read.rootGroup();
        for (C_member_iter it(*root); C_geometric* e = it.next();)
            if (e->getType() == dimension_type_code) {
                CDIMENSION* d = static_cast<CDIMENSION*>(e);
                back.push_back(std::string(d->displayText(1).text()) + "|" + d->params().upper.text() + "|" +
                               d->params().lower.text());
            }
    }
    std::remove(path.c_str());
    rmdir(dir);
    EXPECT_EQ(back, texts);
}

}  // namespace

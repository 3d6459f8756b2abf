// tests/dimension/dimension_draw_test.cpp - what a dimension hands the recording device: arrowhead
// shapes and lengths, the filled triangles of each opening, frames 1 to 4 and the hatch
// outline, the chain dot, the per-kind routines, and a record that drawing leaves unchanged.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "display/recording_display.h"
#include "core/drawing_changes.h"
#include "core/slist.h"
#include "dimension/vardim.h"
#include "elements/arc/arc.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "tests/dimension/dimension_fixture.h"

using namespace dimension_fixture;

namespace {

class DrawTest : public DimensionTest {
protected:
    void SetUp() override {
        DimensionTest::SetUp();
        device_.setExpand(false);
    }
    void TearDown() override {
        settings.layerTable().setState(6, saved_);
        DimensionTest::TearDown();
    }
    int count(const char* op) const { return device_.count(op); }
    // The points of the device's lineTo lines, in order.
    std::vector<C_point> lineTos() const {
        std::vector<C_point> out;
        for (const std::string& l : device_.lines()) {
            double x, y;
            if (std::sscanf(l.c_str(), " lineTo %lf %lf", &x, &y) == 2) out.emplace_back(x, y);
        }
        return out;
    }
    static CDIMENSION linear(C_point p1, C_point p2, double lld) {
        CDIMENSION d(params(0, 0, p1, p2));
        d.params().lld = lld;
        d.updateText();
        return d;
    }

    C_recording_display device_;
    C_dim_device out_{device_, nullptr};
    int saved_ = 0;
};

TEST_F(DrawTest, ArrowheadShapesByStyle) {
    struct Case {
        int arrow, moves, lines;
    } cases[] = {
        {0x00, 1, 2},  {0x01, 1, 3},  {0x02, 4, 12}, {0x22, 5, 15}, {0x42, 5, 15}, {0x62, 6, 18},
        {0x03, 0, 0},  {0x04, 1, 1},  {0x07, 0, 0},  {0x08, 1, 12}, {0x0a, 2, 24}, {0x0b, 0, 0},
        {0x0c, 1, 2},  {0x61, 1, 3},
    };
    CDIMENSION d = linear({0, 0}, {10, 0}, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arrow);
        device_.clearLog();
        d.setArrowKind(c.arrow);
        d.drawArrow(&out_, normal_mode, {0, 0}, 0.0);
        EXPECT_EQ(count("moveTo"), c.moves);
        EXPECT_EQ(count("lineTo"), c.lines);
    }
}

TEST_F(DrawTest, ArrowLengthFollowsTheTextHeightAgainstTheStyle) {
    CDIMENSION d = linear({0, 0}, {10, 0}, 5);
    d.setArrowKind(0x01);
    d.drawArrow(&out_, normal_mode, {0, 0}, 0.0);
    std::vector<C_point> p = lineTos();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_NEAR(p[0].distance(C_point()), 3.75, 1e-4);
    EXPECT_NEAR(direction_angle(C_point(), p[0]), 0.14, 1e-4);
    d.params().height = 5.0f;
    device_.clearLog();
    d.drawArrow(&out_, normal_mode, {0, 0}, 0.0);
    EXPECT_NEAR(lineTos()[0].distance(C_point()), 7.5, 1e-4);
    // Outside texts turn the arrowhead round.
    d.params().height = 2.5f;
    d.params().pct = 1.5;
    device_.clearLog();
    d.drawArrow(&out_, normal_mode, {0, 0}, 0.0);
    EXPECT_LT(lineTos()[0].x, 0.0);

    d.setArrowKind(0x4c);
    EXPECT_EQ(d.arrowDepth(), 0.0);
    d.setArrowKind(0x02);
    EXPECT_NEAR(d.arrowDepth(), 0.75 * 5 * std::cos(0.14), 1e-12);
}

TEST_F(DrawTest, FramesOneToFourAndTheirHatchOutlines) {
    struct Case {
        int frame, lines, arcs, outlineLines, outlineArcs;
    } cases[] = {{0, 0, 0, 4, 0}, {1, 2, 2, 2, 2}, {2, 4, 0, 4, 0}, {3, 6, 0, 4, 0}, {4, 0, 2, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        CDIMENSION d = linear({0, 0}, {20, 0}, 5);
        d.params().frame = static_cast<unsigned char>(c.frame);
        device_.clearLog();
        d.drawTextBlock(&out_, normal_mode, 0, nullptr);
        EXPECT_EQ(count("drawStyledLine"), c.lines);
        EXPECT_EQ(count("drawArc"), c.arcs);
        EXPECT_EQ(count("drawText"), 1);

        C_group group;
        C_tslist<C_geometric> first, second;
        unsigned char layer = 17;
        d.collectTextOutline(first, second, &group, &layer);
        int lines = 0, arcs = 0;
        while (C_geometric* e = second.get()) {
            lines += e->getType() == 11;
            arcs += e->getType() == 12;
            EXPECT_EQ(e->getLayer(), 17);
        }
        first.clear();
        EXPECT_EQ(lines, c.outlineLines);
        EXPECT_EQ(arcs, c.outlineArcs);
        EXPECT_EQ(group.memberCount(), lines + arcs);
    }
    // Brackets: ticks of a third of the height.
    CDIMENSION d = linear({0, 0}, {20, 0}, 5);
    d.params().frame = 3;
    device_.clearLog();
    d.drawTextBlock(&out_, normal_mode, 0, nullptr);
    double x0, y0, x1, y1;
    ASSERT_EQ(std::sscanf(device_.lines()[3].c_str(), "drawStyledLine %lf %lf %lf %lf", &x0, &y0, &x1, &y1), 4);
    EXPECT_NEAR(std::hypot(x1 - x0, y1 - y0), 2.5 / 3, 1e-5);
}

TEST_F(DrawTest, HiddenLayerDrawsNothing) {
    CDIMENSION d = linear({0, 0}, {10, 0}, 5);
    d.setLayer(6);
    saved_ = settings.layerTable().state(6);
    settings.layerTable().setOff(6);
    d.draw(&device_, normal_mode);
    EXPECT_TRUE(device_.lines().empty());
}

// The fields drawing could change, compared before and after.
std::string fingerprint(const CDIMENSION& d) {
    const C_dim_params& p = d.params();
    std::ostringstream s;
    s << p.hv << ' ' << p.nc << ' ' << p.arrow << ' ' << p.ps << ' ' << p.pct << ' ' << p.text.text() << '|'
      << p.suffix.text() << '|' << int(p.prefix) << ' ' << p.p1 << p.p2 << p.intersection << p.lld;
    return s.str();
}

TEST_F(DrawTest, DrawingLeavesTheRecordAsItWas) {
    std::vector<CDIMENSION> all;
    for (int kind : {0, 1, 2, 4, 8, 16, 32, 64}) {
        C_dim_params p = params(kind, 0, {10, 0}, {0, 10});
        p.lld = 6;
        p.frame = 2;
        all.emplace_back(p);
    }
    C_dim_params arcForm = params(8, 0x10, {10, 0}, {0, 10});
    arcForm.lld = 3;
    all.emplace_back(arcForm);
    C_dim_params onArc = params(0, 0x10, {10, 0}, {0, 10});
    onArc.nc = 0x10;
    onArc.angle = pi / 2;
    all.emplace_back(onArc);
    C_dim_params directed = params(0, 0x20, {0, 0}, {-2, 10});
    directed.angle = 100 * pi / 180;
    directed.lld = 4;
    all.emplace_back(directed);
    C_dim_params angle = params(1, 0, {10, 0}, {0, 10});
    angle.lld = 8;
    angle.text = "stale";
    all.emplace_back(angle);
    for (CDIMENSION& d : all) {
        const std::string before = fingerprint(d);
        d.draw(&device_, normal_mode);
        EXPECT_EQ(fingerprint(d), before) << int(d.kind());
    }
    for (const std::string& l : device_.lines()) {
        EXPECT_EQ(l.find("nan"), std::string::npos) << l;
        EXPECT_EQ(l.find("inf"), std::string::npos) << l;
    }
}

TEST_F(DrawTest, DirectedTextReadsUpright) {
    C_dim_params p = params(0, 0x20, {0, 0}, {-2, 10});
    p.angle = 100 * pi / 180;
    p.lld = 4;
    CDIMENSION d(p);
    d.updateText();
    d.drawTextBlock(&out_, normal_mode, 0, nullptr);
    ASSERT_EQ(count("drawText"), 1);
    double angle = 0;
    for (const std::string& l : device_.lines())
        if (l.rfind("drawText", 0) == 0) std::sscanf(l.substr(l.find("angle=")).c_str(), "angle=%lf", &angle);
    EXPECT_NEAR(angle, 280 * pi / 180, 1e-5);
    EXPECT_EQ(d.params().hv, 0x20);
}

TEST_F(DrawTest, ChainMembersMarkTheSharedPointAfterAnotherChainMember) {
    // Too short for its text: the arrowheads go outside and the chain counter counts.
    CDIMENSION chain = linear({0, 0}, {2, 0}, 5);
    chain.params().nc = 0x03;
    chain.draw(&device_, normal_mode);
    const int firstMoves = count("moveTo"), firstLines = count("lineTo");
    EXPECT_EQ(dimension_chain_counter, 1);
    device_.clearLog();
    chain.draw(&device_, normal_mode);
    EXPECT_EQ(count("moveTo"), firstMoves + 2);   // the dot of a filled style: two rings of 12 chords
    EXPECT_EQ(count("lineTo"), firstLines + 24);
    // A dimension with its arrowheads inside resets the counter.
    CDIMENSION plain = linear({0, 0}, {40, 0}, 5);
    plain.draw(&device_, normal_mode);
    EXPECT_EQ(dimension_chain_counter, 0);
    // The export keeps its own counter: the drawing does not change what it writes.
    chain.draw(&device_, normal_mode);
    EXPECT_EQ(export_chain_counter, 0);
}

TEST_F(DrawTest, PerKindRoutines) {
    // Radius: one arrowhead at p2 pointing away from p1, with the text inside or outside.
    CDIMENSION radius(params(2, 0, {0, 0}, {10, 0}));
    radius.updateText();
    radius.params().arrow = 0x01;
    std::vector<C_point> p;
    for (double pct : {-0.5, 0.5}) {
        radius.params().pct = pct;
        device_.clearLog();
        radius.draw(&device_, normal_mode);
        p = lineTos();
        ASSERT_GE(p.size(), 3u);
        EXPECT_LT(p[0].x, 10.0) << pct;
        EXPECT_NEAR(p[2].x, 10.0, 1e-9) << pct;
    }

    // Point mark: cross and circle of size 2 whatever the height.
    C_dim_params m = params(64, 0, {5, 5}, {5, 5});
    m.height = 7.0f;
    m.intersection = C_point(1, 1);
    CDIMENSION mark(m);
    device_.clearLog();
    mark.draw(&device_, normal_mode);
    EXPECT_EQ(count("drawStyledLine"), 2);
    ASSERT_EQ(count("drawArc"), 1);
    bool circle = false;
    for (const std::string& l : device_.lines()) circle |= l.rfind("drawArc 5 5 2 0 7 ", 0) == 0;
    EXPECT_TRUE(circle);

    // Text on the line beyond end 2: the line reaches the far end of the text.
    CDIMENSION onLine(params(8, 0, {0, 0}, {10, 0}));
    onLine.params().lld = 0;
    onLine.params().pct = 1.2;
    onLine.params().text = "AB";
    device_.clearLog();
    onLine.drawStraightLine(&out_, normal_mode, 1.0);
    p = lineTos();
    ASSERT_FALSE(p.empty());
    EXPECT_NEAR(p.back().x, 13.0, 1e-6);

    // Text on an arc beyond its end: the arc spans pct × M plus the text's angular length.
    C_dim_params a = params(16, 0, {10, 0}, {0, 10});
    a.lld = 11.5;
    a.pct = 1.5;
    CDIMENSION arc(a);
    device_.clearLog();
    arc.drawArcLine(&out_, normal_mode, 5.0);
    double cx, cy, r, start, span;
    bool found = false;
    for (const std::string& l : device_.lines())
        if (std::sscanf(l.c_str(), "drawArc %lf %lf %lf %lf %lf", &cx, &cy, &r, &start, &span) == 5) found = true;
    ASSERT_TRUE(found);
    EXPECT_NEAR(span, 1.5 * pi / 2 + 0.5, 1e-5);
}

TEST_F(DrawTest, AngleOfAVariableDimensionShowsNoSuffix) {
    auto drawn = [this](CDIMENSION& d) {
        device_.clearLog();
        d.draw(&device_, normal_mode);
        for (const std::string& l : device_.lines())
            if (l.rfind("drawText", 0) == 0) return l.substr(0, l.find(" font="));
        return std::string();
    };
    C_dim_params p = params(1, 0, {10, 0}, {0, 10});
    p.lld = 8;
    CDIMENSION plain(p);
    EXPECT_EQ(drawn(plain), "drawText \"90|\\n\"");
    CVARDIM v;
    v.params() = p;
    EXPECT_EQ(drawn(v), "drawText \"90\\n\"");
}

TEST_F(DrawTest, SecondLineDrawsTheTextTwoHeightsLower) {
    CDIMENSION d = linear({0, 0}, {20, 0}, 5);
    double y0 = 0, y1 = 0;
    auto textY = [this] {
        double x = 0, y = 0;
        for (const std::string& l : device_.lines())
            if (l.rfind("drawText", 0) == 0) std::sscanf(l.substr(l.find(" at ")).c_str(), " at %lf %lf", &x, &y);
        return y;
    };
    d.drawTextBlock(&out_, normal_mode, 0, nullptr);
    y0 = textY();
    d.params().secondUnitFactor = 0.001;
    d.params().secondText = "0.02";
    device_.clearLog();
    d.drawTextBlock(&out_, normal_mode, 0, nullptr);
    y1 = textY();
    EXPECT_NEAR(y0 - y1, 5.0, 1e-5);

    // The extent mode draws nothing and answers the text's box.
    device_.clearLog();
    C_box box('i');
    d.drawTextBlock(&out_, normal_mode, 1, &box);
    EXPECT_TRUE(device_.lines().empty());
    EXPECT_FALSE(box.isEmpty());
}

// A dimension gives the device again what it drew last until something it is drawn from
// changes: its record or its attributes in place, a setting changed in an edit (a command's
// event); while an edit runs it draws anew every time.
TEST_F(DrawTest, DrawnAgainAsBeforeUntilWhatItIsDrawnFromChanges) {
    const float styleHeight = settings.dimensionStyle().height;
    enum When { no_edit, in_edit, drawn_in_edit };
    struct Case {
        const char* name;
        std::function<void(CDIMENSION&)> change;
        When when;
        bool changes;
    } cases[] = {
        {"nothing", [](CDIMENSION&) {}, no_edit, false},
        {"its second point in place", [](CDIMENSION& d) { d.params().p2 = C_point(14, 0); }, no_edit, true},
        {"its line type", [](CDIMENSION& d) { d.attributes().lineType = 1; }, no_edit, true},
        {"the style's height in an edit", [](CDIMENSION&) { settings.dimensionStyle().height = 5.0f; }, in_edit, true},
        {"the style's height, drawn in the edit",
         [](CDIMENSION&) { settings.dimensionStyle().height = 5.0f; }, drawn_in_edit, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDIMENSION d = linear({0, 0}, {10, 0}, 5);
        d.setArrowKind(0x02);
        if (c.when == drawn_in_edit) open_drawing_edit();
        device_.clearLog();
        d.draw(&device_, normal_mode);
        const std::vector<std::string> first = device_.lines();
        if (c.when == in_edit) open_drawing_edit();
        c.change(d);
        if (c.when == in_edit) close_drawing_edit();
        device_.clearLog();
        d.draw(&device_, normal_mode);
        const std::vector<std::string> again = device_.lines();
        CDIMENSION fresh = d;
        device_.clearLog();
        fresh.draw(&device_, normal_mode);
        if (c.when == drawn_in_edit) close_drawing_edit();
        EXPECT_EQ(again, device_.lines());
        EXPECT_EQ(again != first, c.changes);
        settings.dimensionStyle().height = styleHeight;
    }
}

} // namespace

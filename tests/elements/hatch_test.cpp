// tests/elements/hatch_test.cpp - hatches: the lines of a family against analytic segments, the
// shared grid of parallels, texts kept free, solid planes by nesting, caches, layers, copies and
// the records.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <QImage>

#include "database/database.h"
#include "display/recording_display.h"
#include "core/file_stream.h"
#include "core/mglist.h"
#include "core/pointer_map.h"
#include "elements/arc/arc.h"
#include "elements/arc/arcwc.h"
#include "elements/hatch/hatch.h"
#include "elements/hatch/plane.h"
#include "elements/line/line.h"
#include "elements/spline/spline.h"
#include "geometry/spline_curve.h"
#include "elements/text/text.h"
#include "settings/settings.h"
#include "tests/elements/element_fixture.h"

namespace {

using element_fixture::near_point;
constexpr double pi = std::numbers::pi;
constexpr double overhang = 0.00537;

C_tslist<C_geometric>* rectangle(C_tslist<C_geometric>& list, double x0, double y0, double x1, double y1) {
    list.append(new CLINE(C_point(x0, y0), C_point(x1, y0)));
    list.append(new CLINE(C_point(x1, y0), C_point(x1, y1)));
    list.append(new CLINE(C_point(x1, y1), C_point(x0, y1)));
    list.append(new CLINE(C_point(x0, y1), C_point(x0, y0)));
    return &list;
}

C_hatch_params family(double distance, double angle, unsigned char pen = 2) {
    C_hatch_params f;
    f.distance = distance;
    f.angle = angle;
    f.pen = pen;
    f.colour = 3;
    return f;
}

CHATCH* rectangle_hatch(double x0, double y0, double x1, double y1, double distance, double angle,
                        unsigned char solid = 0) {
    C_tslist<C_geometric> list;
    rectangle(list, x0, y0, x1, y1);
    auto* h = new CHATCH(family(distance, angle), list, solid);
    list.clear();
    return h;
}

const std::vector<C_segment>& lines_of(CHATCH& h) {
    if (h.lineCache().empty()) h.computeLines();
    return h.lineCache().front();
}

class HatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        mode_ = settings.outputMode();
        around_ = settings.hatchAroundTexts();
        turns_ = settings.hatchTurnsWithRotation();
        layer_ = settings.hatchLayer();
        byAttributes_ = settings.layerByAttributes();
        column_ = settings.layerTableColumn();
        fill_ = settings.fillColour();
        colourMode_ = settings.colorMode();
        settings.setHatchAroundTexts(0);
        settings.setHatchLayer(0);
    }
    void TearDown() override {
        settings.setOutputMode(mode_);
        settings.setHatchAroundTexts(around_);
        settings.setHatchTurnsWithRotation(turns_);
        settings.setHatchLayer(layer_);
        settings.setLayerByAttributes(byAttributes_);
        settings.setLayerTableColumn(column_);
        settings.setFillColor(fill_);
        settings.setColorMode(colourMode_);
    }

private:
    int mode_ = 1, around_ = 0, turns_ = 0, layer_ = 0, byAttributes_ = 0, column_ = 1, fill_ = 0,
        colourMode_ = 1;
};

// --- the lines of a family ---------------------------------------------------------------------

TEST_F(HatchTest, AngleZeroGivesHorizontalLinesOnTheGrid) {
    std::unique_ptr<CHATCH> h(rectangle_hatch(0, 0, 100, 50, 10, 0));
    const auto& s = lines_of(*h);
    // The parallels lie at multiples of the distance plus the grid's overhang, from the top.
    ASSERT_EQ(s.size(), 5u);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double y = 40.0 - 10.0 * i + overhang;
        EXPECT_TRUE(near_point(s[i].start, C_point(0, y)));
        EXPECT_TRUE(near_point(s[i].end, C_point(100, y)));
    }
    EXPECT_EQ(h->segmentCount(), 5);
}

TEST_F(HatchTest, AngleHalfPiGivesVerticalLinesMovingRight) {
    std::unique_ptr<CHATCH> h(rectangle_hatch(0, 0, 100, 50, 10, pi / 2));
    const auto& s = lines_of(*h);
    ASSERT_EQ(s.size(), 10u);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double x = 10.0 * (i + 1) - overhang;
        EXPECT_TRUE(near_point(s[i].start, C_point(x, 0), 1e-9));
        EXPECT_TRUE(near_point(s[i].end, C_point(x, 50), 1e-9));
    }
}

TEST_F(HatchTest, AngleQuarterPiTakesTheSteepBranchAndCoversTheRectangle) {
    const double d = 5.0;
    std::unique_ptr<CHATCH> h(rectangle_hatch(0, 0, 40, 20, d, pi / 4));
    const auto& s = lines_of(*h);
    ASSERT_FALSE(s.empty());
    // Every piece runs at 45 degrees between two points of the rectangle's border; the lines
    // x - y = k are d * sqrt(2) apart along x, so consecutive k differ by that much.
    const double step = d * std::sqrt(2.0);
    std::vector<double> k;
    for (const C_segment& seg : s) {
        for (const C_point& p : {seg.start, seg.end}) {
            bool onBorder = std::fabs(p.x) < 1e-9 || std::fabs(p.x - 40) < 1e-9 || std::fabs(p.y) < 1e-9 ||
                            std::fabs(p.y - 20) < 1e-9;
            EXPECT_TRUE(onBorder) << p.x << " " << p.y;
        }
        EXPECT_NEAR(seg.end.x - seg.start.x, seg.end.y - seg.start.y, 1e-9);
        EXPECT_LT(seg.start.y, seg.end.y);   // steep lines: ordered by y
        k.push_back(seg.start.x - seg.start.y);
    }
    for (std::size_t i = 1; i < k.size(); ++i) EXPECT_NEAR(k[i] - k[i - 1], step, 1e-9);
    // The lines lie on the grid: through the grid corner, x - y = m * step - 2 * overhang.
    const double r = std::fmod(k.front() + 2 * overhang, step);
    EXPECT_TRUE(std::fabs(r) < 1e-6 || std::fabs(r - step) < 1e-6 || std::fabs(r + step) < 1e-6) << r;
    // Lines cover the area: the first and last lie within one step of the corners.
    EXPECT_LT(k.front(), -20.0 + step);
    EXPECT_GT(k.back(), 40.0 - step);
}

TEST_F(HatchTest, CircleHatchMatchesTheChords) {
    C_tslist<C_geometric> list;
    list.append(new CARCWC(C_arc_data(C_point(0, 0), 20.0, 0.0, 2 * pi)));
    CHATCH h(family(10, 0), list, 0);
    list.clear();
    const auto& s = lines_of(h);
    ASSERT_EQ(s.size(), 4u);
    const double ys[] = {10 + overhang, overhang, -10 + overhang, -20 + 10 + overhang - 10 + 10};
    for (std::size_t i = 0; i < 3; ++i) {
        const double y = ys[i];
        const double x = std::sqrt(400.0 - y * y);
        EXPECT_TRUE(near_point(s[i].start, C_point(-x, y), 1e-6));
        EXPECT_TRUE(near_point(s[i].end, C_point(x, y), 1e-6));
    }
    const double y = -20 + overhang;
    EXPECT_NEAR(s[3].start.y, y, 1e-6);
    EXPECT_NEAR(s[3].end.x, std::sqrt(400.0 - y * y), 1e-6);
}

TEST_F(HatchTest, NeighbouringBoundariesShareTheirParallels) {
    // Two rectangles side by side, hatched at 30 degrees: the lines continue across the common
    // side, because both lie on the one grid of parallels.
    std::unique_ptr<CHATCH> left(rectangle_hatch(0, 0, 37, 23, 4, pi / 6));
    std::unique_ptr<CHATCH> right(rectangle_hatch(37, 0, 81, 23, 4, pi / 6));
    int matched = 0;
    for (const C_segment& a : lines_of(*left)) {
        if (std::fabs(a.end.x - 37) > 1e-9) continue;
        bool found = false;
        for (const C_segment& b : lines_of(*right))
            if (near_point(a.end, b.start, 1e-9)) found = true;
        EXPECT_TRUE(found) << a.end.x << " " << a.end.y;
        ++matched;
    }
    EXPECT_GT(matched, 3);
}

// A boundary of straight lines is crossed without the element interface: its lines must be bit
// for bit those of the same lines inside a group, which the hatch crosses member by member.
TEST_F(HatchTest, StraightBoundariesGiveTheLinesOfTheElementInterface) {
    struct Case {
        const char* what;
        std::vector<C_point> outline;
        bool hole;
        double distance, angle;
    };
    const std::vector<C_point> star = {{0, 0}, {20, 10}, {40, 0}, {30, 20}, {40, 40}, {20, 30}, {0, 40}, {10, 20}};
    const std::vector<C_point> slanted = {{1.3, 0.7}, {31.9, 4.1}, {27.2, 22.6}, {3.3, 18.4}};
    // The parallels at angle 0 and distance 10 lie at 10 k plus the grid's overhang: these
    // corners lie a hair beside them, so that the two points at a corner are equal within the
    // order's tolerance but not bit for bit, and their order decides the lines.
    const double o = overhang + 1e-11;
    const std::vector<C_point> zigzag = {{0, o},       {20, 10 + o}, {40, o},      {35, 20 + o}, {40, 40 + o},
                                         {20, 30 + o}, {0, 40 + o},  {10, 20 + o}, {5, 10 + o}};
    const Case cases[] = {
        {"corners on the parallels", zigzag, false, 10.0, 0.0},
        {"a star", star, false, 10.0, 0.0},
        {"the star at 45 degrees", star, false, 5.0 * std::sqrt(2.0), pi / 4},
        {"the star, upright lines", star, false, 5.0, pi / 2},
        {"the star with a hole", star, true, 1.5, 0.3},
        {"a slanted quadrangle, falling lines", slanted, false, 0.7, 2.5},
        {"the quadrangle with a hole, steep lines", slanted, true, 0.9, 1.2},
    };
    for (const Case& c : cases) {
        auto outline = [&c](C_tslist<C_geometric>& list) {
            const std::size_t n = c.outline.size();
            for (std::size_t i = 0; i < n; ++i) list.append(new CLINE(c.outline[i], c.outline[(i + 1) % n]));
            if (c.hole) rectangle(list, 15, 15, 25, 25);
        };
        C_tslist<C_geometric> direct, nested;
        outline(direct);
        CHATCH plain(family(c.distance, c.angle), direct, 0);
        direct.clear();
        C_tslist<C_geometric> members;
        outline(members);
        nested.append(new C_group(members));
        members.clear();
        CHATCH grouped(family(c.distance, c.angle), nested, 0);
        nested.clear();
        const std::vector<C_segment>& a = lines_of(plain);
        const std::vector<C_segment>& b = lines_of(grouped);
        ASSERT_FALSE(a.empty()) << c.what;
        ASSERT_EQ(a.size(), b.size()) << c.what;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const double pa[] = {a[i].start.x, a[i].start.y, a[i].end.x, a[i].end.y};
            const double pb[] = {b[i].start.x, b[i].start.y, b[i].end.x, b[i].end.y};
            for (int k = 0; k < 4; ++k) EXPECT_EQ(pa[k], pb[k]) << c.what << ", line " << i << ", value " << k;
        }
    }
}

TEST_F(HatchTest, DegenerateFamiliesGiveNoLines) {
    for (double d : {0.0, double(NAN), double(INFINITY), 1e-9}) {
        std::unique_ptr<CHATCH> h(rectangle_hatch(0, 0, 100, 50, d, 0));
        EXPECT_TRUE(lines_of(*h).empty()) << d;
    }
    CHATCH empty;
    empty.appendFamily(family(10, 0));
    empty.computeLines();
    EXPECT_EQ(empty.segmentCount(), 0);
}

// --- texts kept free ----------------------------------------------------------------------------

class HatchTextTest : public HatchTest {
protected:
    void SetUp() override {
        HatchTest::SetUp();
        previous_ = C_database::instance;
        C_database::instance = &db_;
    }
    void TearDown() override {
        C_database::instance = previous_;
        HatchTest::TearDown();
    }
    CTEXT* addText(const char* text, C_point at, double height) {
        C_text_data d;
        d.text = text;
        d.countLines();
        d.position = at;
        d.height = height;
        auto* t = new CTEXT(d);
        db_.insert(t);
        return t;
    }
    // True when a segment runs through the inside of the box.
    static bool crosses(const std::vector<C_segment>& s, const C_box& b) {
        for (const C_segment& seg : s)
            for (double t = 0.0; t <= 1.0; t += 0.001) {
                C_point p = seg.start + (seg.end - seg.start) * t;
                if (b.containsPointStrict(p)) return true;
            }
        return false;
    }

    C_database db_;
    C_database* previous_ = nullptr;
};

TEST_F(HatchTextTest, TextsInsideStayFreeWithTheSwitchOn) {
    CTEXT* text = addText("FREI", C_point(40, 20), 5.0);
    CHATCH* h = rectangle_hatch(0, 0, 100, 50, 2, pi / 4);
    db_.insert(h);
    C_point c[4];
    text->boxCorners(c);
    C_box box(c[0], c[2]);
    box.unite(C_box(c[1], c[3]));
    C_box inner(box.min.x + 1e-6, box.min.y + 1e-6, box.max.x - 1e-6, box.max.y - 1e-6);

    EXPECT_TRUE(crosses(lines_of(*h), inner));
    settings.setHatchAroundTexts(1);
    h->clearLines();
    EXPECT_FALSE(crosses(lines_of(*h), inner));
    // The lines stop at the box: some end on its border.
    int onBorder = 0;
    for (const C_segment& s : lines_of(*h))
        for (const C_point& p : {s.start, s.end})
            if (box.containsPoint(p) && !inner.containsPointStrict(p)) ++onBorder;
    EXPECT_GT(onBorder, 4);
}

TEST_F(HatchTextTest, BoundaryTextsAreNotKeptFree) {
    CTEXT* text = addText("RAND", C_point(40, 20), 5.0);
    CHATCH* h = rectangle_hatch(0, 0, 100, 50, 2, 0);
    db_.insert(h);
    settings.setHatchAroundTexts(1);
    const std::size_t around = lines_of(*h).size();
    db_.boundaryTexts().push_back(text);
    h->clearLines();
    const std::size_t through = lines_of(*h).size();
    EXPECT_LT(through, around);   // the lines are no longer cut in two at the text
    db_.boundaryTexts().clear();
}

TEST_F(HatchTextTest, ATextOverTheBorderIsClosedAlongIt) {
    // The text sticks out over the right side: the lines stop at its box, and the piece
    // between the box and the border is dropped too (the box is closed along the border).
    CTEXT* text = addText("RAND", C_point(90, 20), 5.0);
    CHATCH* h = rectangle_hatch(0, 0, 100, 50, 1, 0);
    db_.insert(h);
    settings.setHatchAroundTexts(1);
    C_point c[4];
    text->boxCorners(c);
    C_box box(c[0], c[2]);
    ASSERT_GT(box.max.x, 100.0);
    C_box insideArea(box.min.x + 1e-6, box.min.y + 1e-6, 100.0, box.max.y - 1e-6);
    EXPECT_FALSE(crosses(lines_of(*h), insideArea));
    int stopped = 0;
    for (const C_segment& s : lines_of(*h)) {
        EXPECT_LE(s.end.x, 100.0 + 1e-9);
        if (s.start.y > box.min.y && s.start.y < box.max.y) {
            EXPECT_NEAR(s.end.x, box.min.x, 1e-9);
            ++stopped;
        }
    }
    EXPECT_GT(stopped, 2);
}

// --- solid hatches ------------------------------------------------------------------------------

TEST_F(HatchTest, AnIslandGetsLevelTwoAndIsFilledWithColourZero) {
    settings.setFillColor(7);
    C_tslist<C_geometric> list;
    rectangle(list, 20, 20, 40, 30);   // the island first: nesting does not depend on order
    rectangle(list, 0, 0, 100, 50);
    CHATCH h(family(3, 0, 5), list, 1);
    list.clear();
    EXPECT_TRUE(h.isSolid());
    EXPECT_EQ(h.families().front().colour, 5);
    EXPECT_DOUBLE_EQ(h.families().front().distance, 0.5);

    C_recording_display display;
    h.draw(&display, static_cast<T_drawmode>(0));
    ASSERT_EQ(h.planeCache().size(), 2u);
    EXPECT_EQ(h.planeCache()[0]->fillColour(), 5);   // the outer area, level 1
    EXPECT_EQ(h.planeCache()[1]->fillColour(), 0);   // the island, level 2, painted after it
    C_box outer, island;
    h.planeCache()[0]->getBox(outer);
    h.planeCache()[1]->getBox(island);
    EXPECT_TRUE(near_point(outer.max, C_point(100, 50)));
    EXPECT_TRUE(near_point(island.max, C_point(40, 30)));
    EXPECT_EQ(display.count("fillPolygon"), 2);
    EXPECT_EQ(settings.fillColour(), 7);   // restored
}

TEST_F(HatchTest, SolidHatchesFollowTheLayerByAttributesRule) {
    struct Host : element_fixture::VersionHost {
        int lineTypeLayer(int row, int column) const override { return row == 0 && column == 3 ? 12 : 0; }
    } table;
    C_element_host* previous = set_element_host(&table);
    settings.setLayerByAttributes(1);
    settings.setLayerTableColumn(0);
    std::unique_ptr<CHATCH> solid(rectangle_hatch(0, 0, 10, 10, 1, 0, 1));
    EXPECT_EQ(solid->getLayer(), 12);   // the entry of pen 2
    settings.setHatchLayer(9);
    std::unique_ptr<CHATCH> onHatchLayer(rectangle_hatch(0, 0, 10, 10, 1, 0, 1));
    EXPECT_EQ(onHatchLayer->getLayer(), 9);
    set_element_host(previous);
}

// A solid hatch whose fill colour is set after it is made (the import scripts make it with pen 0,
// the colour commands change it) is drawn inside its boundary: on the screen its plane fills the
// area, and in the pen-by-pen passes of the PDF and TIFF exports, which draw a solid hatch as its
// lines and pick them by colour, every line of it is inked. The boundary is the heptagon of a
// solid fill of colour 7 in a real DXF file.
TEST_F(HatchTest, ASolidHatchIsDrawnInsideItsBoundaryAfterItsColourIsSet) {
    const C_point corners[] = {{7.939426, 9.010840052},      {7.559426, 9.795441862},      {6.708226, 9.983746296},
                               {6.032738, 9.432641985},      {6.04633288, 8.560968205},    {6.7386785312, 8.0311970284},
                               {7.58359225869, 8.24595455004}};
    const struct {
        const char* how;
        unsigned char madeWith, setTo;
    } rows[] = {{"made with pen 0, filled with 7", 0, 7}, {"colour 3 changed to 7", 3, 7}, {"colour 7 changed to 2", 7, 2}};
    const C_point inside[] = {{7.0, 9.0}, {6.4, 9.3}, {7.5, 8.6}, {6.8, 8.3}};
    auto inked = [](const QImage& picture, const C_point& at) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const int x = static_cast<int>(std::floor(at.x)) + dx, y = static_cast<int>(std::floor(at.y)) + dy;
                if (picture.valid(x, y) && picture.pixel(x, y) != qRgb(255, 255, 255)) return true;
            }
        return false;
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        C_tslist<C_geometric> list;
        for (int i = 0; i < 7; ++i) list.append(new CLINE(corners[i], corners[(i + 1) % 7]));
        CHATCH h(family(2, pi / 4, row.madeWith), list, 1);
        list.clear();
        h.setPen(row.setTo);
        EXPECT_EQ(h.pen(), row.setTo);

        C_image_display screen(300, 300);
        screen.resetView(C_box(5.5, 7.5, 8.5, 10.5));
        screen.clear();
        h.draw(&screen, normal_mode);
        ASSERT_EQ(h.planeCache().size(), 1u);
        EXPECT_EQ(h.planeCache()[0]->fillColour(), row.setTo);
        for (const C_point& p : inside) EXPECT_TRUE(inked(screen.image(), screen.view().toDevice(p))) << p;

        // Each pass on a picture of its own: the lines come in the pass of the fill colour only.
        const std::vector<C_segment>& lines = lines_of(h);
        ASSERT_GE(lines.size(), 3u);
        for (int pen = 1; pen < 16; ++pen) {
            C_image_display raster(300, 300);
            raster.resetView(C_box(5.5, 7.5, 8.5, 10.5));
            raster.clear();
            raster_export_switch = 1;
            h.drawPen(&raster, normal_mode, pen);
            raster_export_switch = 0;
            int drawn = 0;
            for (const C_segment& s : lines)
                drawn += inked(raster.image(), raster.view().toDevice((s.start + s.end) * 0.5)) ? 1 : 0;
            EXPECT_EQ(drawn, pen == row.setTo ? static_cast<int>(lines.size()) : 0) << "pass " << pen;
        }
    }
}

// --- caches, layers, transformations, copies -------------------------------------------------------

TEST_F(HatchTest, EditsAndTransformationsDropTheCaches) {
    std::unique_ptr<CHATCH> h(rectangle_hatch(0, 0, 100, 50, 10, 0));
    lines_of(*h);
    C_transform t;
    t.translation(C_point(5, 0));
    h->transformValue(t);
    EXPECT_TRUE(h->lineCache().empty());
    EXPECT_EQ(h->segmentCount(), 0);
    EXPECT_TRUE(near_point(lines_of(*h).front().start, C_point(5, 40 + overhang)));

    // A member moved by an edit reports its box: the hatch is hatched anew.
    auto* bottom = static_cast<CLINE*>(h->first());
    bottom->moveEndTo(C_point(105, 0), C_point(205, 0));
    EXPECT_TRUE(h->lineCache().empty());
}

TEST_F(HatchTest, RotationTurnsTheFamiliesOnlyWithTheSwitch) {
    std::unique_ptr<CHATCH> h(rectangle_hatch(0, 0, 100, 50, 10, 0.25));
    C_transform r;
    r.rotation(0.5);
    h->transformValue(r);
    EXPECT_DOUBLE_EQ(h->families().front().angle, 0.25);
    settings.setHatchTurnsWithRotation(1);
    h->transformValue(r);
    EXPECT_NEAR(h->families().front().angle, 0.75, 1e-12);
}

TEST_F(HatchTest, LayersGoToEveryFamilyAndMember) {
    std::unique_ptr<CHATCH> h(rectangle_hatch(0, 0, 100, 50, 10, 0));
    h->appendFamily(family(5, pi / 2));
    h->setLayer(7);
    EXPECT_EQ(h->families()[0].layer, 7);
    EXPECT_EQ(h->families()[1].layer, 7);
    EXPECT_EQ(h->first()->getLayer(), 7);
    EXPECT_EQ(h->countOnLayer(7), 1);
    EXPECT_EQ(h->countElements(), 1);
    h->moveLayer(7, 8);
    EXPECT_TRUE(h->isOnLayer(8));
    EXPECT_FALSE(h->isOnLayer(7));
    h->objectToLayer(18, 3);
    EXPECT_EQ(h->getLayer(), 3);
    h->objectToLayer(11, 4);
    EXPECT_EQ(h->getLayer(), 3);
}

TEST_F(HatchTest, CopiesKeepTheFamiliesInOrder) {
    std::unique_ptr<CHATCH> h(rectangle_hatch(0, 0, 100, 50, 10, 0));
    h->appendFamily(family(5, pi / 2));
    lines_of(*h);
    std::unique_ptr<C_geometric> c(h->copy());
    auto* copy = dynamic_cast<CHATCH*>(c.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->lineCache().empty());
    ASSERT_EQ(copy->families().size(), 2u);
    EXPECT_DOUBLE_EQ(copy->families()[1].distance, 5);
    EXPECT_TRUE(copy->isaCopyOf(h.get()));
    copy->computeLines();
    EXPECT_TRUE(copy->isaCopyOf(h.get()));
    std::unique_ptr<CHATCH> other(rectangle_hatch(0, 0, 100, 50, 10, 0.1));
    EXPECT_FALSE(other->isaCopyOf(h.get()));
}

TEST_F(HatchTest, SquaredDistanceIsTheNearerCornerInsideTheBox) {
    std::unique_ptr<CHATCH> h(rectangle_hatch(0, 0, 100, 50, 10, 0));
    EXPECT_DOUBLE_EQ(h->squaredDistance(C_point(10, 5)), 125.0);
    EXPECT_DOUBLE_EQ(h->squaredDistance(C_point(95, 45)), 50.0);
    EXPECT_EQ(h->squaredDistance(C_point(150, 5)), HUGE_VAL);
}

TEST_F(HatchTest, ExplodeGivesTheLinesCutAtThePartners) {
    std::unique_ptr<CHATCH> h(rectangle_hatch(0, 0, 100, 50, 10, 0));
    CLINE cutter(C_point(50, -10), C_point(50, 60));
    C_tslist<C_geometric> cutters, parts;
    cutters.append(&cutter);
    h->explodeWith(cutters, parts);
    cutters.clear();
    EXPECT_EQ(parts.count(), 10);
    while (C_geometric* p = parts.get()) {
        EXPECT_EQ(p->getType(), line_type_code);
        EXPECT_EQ(static_cast<CLINE*>(p)->colour(), 3);
        delete p;
    }
}

TEST_F(HatchTest, RelinkMovesASolidHatchBehindItsNeighbours) {
    C_group g;
    auto* a = new CLINE(C_point(0, 0), C_point(1, 1));
    a->link(g);
    CHATCH* solid = rectangle_hatch(0, 0, 10, 10, 1, 0, 1);
    solid->link(g);
    auto* b = new CLINE(C_point(2, 2), C_point(3, 3));
    b->link(g);
    solid->relink();
    std::vector<C_geometric*> order;
    C_member_iter it(g);
    while (C_geometric* m = it.next()) order.push_back(m);
    EXPECT_EQ(order, (std::vector<C_geometric*>{b, solid, a}));
}

// --- records ------------------------------------------------------------------------------------

TEST_F(HatchTest, NativeRecordRoundTripsWithoutTheCaches) {
    std::unique_ptr<CHATCH> h(rectangle_hatch(0, 0, 100, 50, 10, 0.5));
    h->appendFamily(family(4, 1.25, 6));
    lines_of(*h);
    auto bytes = element_fixture::store_record(*h, 1);
    // header ... then solid byte, count, per family 4 bytes and two doubles, the box.
    C_group group;
    C_input_file in(bytes.data(), bytes.size());
    C_pointer_map map;
    ASSERT_TRUE(group.restoreElement(in, map).ok());
    auto* back = dynamic_cast<CHATCH*>(group.first());
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->isSolid());
    ASSERT_EQ(back->families().size(), 2u);
    EXPECT_EQ(back->families()[1].pen, 6);
    EXPECT_DOUBLE_EQ(back->families()[1].angle, 1.25);
    EXPECT_EQ(back->memberCount(), 4);
    EXPECT_TRUE(back->lineCache().empty());
    back->computeLines();
    ASSERT_EQ(back->lineCache().size(), 2u);
    EXPECT_EQ(back->lineCache()[0].size(), h->lineCache()[0].size());
    // The caches were not written: a hatch without them gives the same bytes.
    std::unique_ptr<CHATCH> fresh(rectangle_hatch(0, 0, 100, 50, 10, 0.5));
    fresh->appendFamily(family(4, 1.25, 6));
    auto again = element_fixture::store_record(*fresh, 1);
    EXPECT_EQ(bytes.size(), again.size());
}

TEST_F(HatchTest, OlderFilesHaveNoSolidByte) {
    std::unique_ptr<CHATCH> h(rectangle_hatch(0, 0, 10, 10, 2, 0));
    auto bytes = element_fixture::store_record(*h, 1);
    // Drop the solid byte: it follows the header, which ends with the name's 2-byte length 0.
    element_fixture::VersionHost host;
    host.version = 687;
    C_element_host* previous = set_element_host(&host);
    auto current = bytes;
    CHATCH probe;
    C_input_file in0(bytes.data() + 5, bytes.size() - 5);
    C_pointer_map map0;
    ASSERT_TRUE(probe.retrieveHeader(in0, map0));
    const std::size_t solidAt = 5 + in0.offset();
    current.erase(current.begin() + static_cast<long>(solidAt));
    CHATCH back;
    EXPECT_EQ(element_fixture::retrieve_record(back, current), 1);
    EXPECT_FALSE(back.isSolid());
    EXPECT_EQ(back.families().size(), 1u);
    EXPECT_EQ(back.memberCount(), 4);
    set_element_host(previous);
}

TEST_F(HatchTest, OldLayoutFamilies) {
    // The 60-byte prefix: line type at 14, colour - 1 at 16, width code at 18 (big-endian).
    const struct {
        int lineType, colour, width;
        double distance, degrees;
        unsigned char pen, type, colourOut;
        double distanceOut;
    } rows[] = {
        {5, 2, 6, 3.0, 90.0, 4, 0, 3, 3.0},   // line type 5 % 4 - 1 = 0
        {4, 0, 2, 0.2, 45.0, 0, 0, 1, 0.5},   // line type 4 is solid; a distance below 0.5 is 0.5
        {3, 1, 9, 1.0, 0.0, 7, 2, 2, 1.0},
        {0, 1, 0, 1.0, 0.0, 0, 0, 2, 1.0},    // no line type 0 - 1 and no negative pen
    };
    for (const auto& row : rows) {
        unsigned char record[60] = {};
        record[15] = static_cast<unsigned char>(row.lineType);
        record[17] = static_cast<unsigned char>(row.colour);
        record[19] = static_cast<unsigned char>(row.width);
        element_fixture::Bytes b;
        element_fixture::put(b, row.distance);
        element_fixture::put(b, row.degrees);
        for (int i = 0; i < 4; ++i) element_fixture::put(b, 0.0);
        CHATCH h;
        C_input_file in(b.data(), b.size());
        ASSERT_EQ(h.retrieveOldFamily(in, record), 1);
        ASSERT_EQ(h.families().size(), 1u);
        const C_hatch_params& f = h.families().front();
        EXPECT_EQ(f.pen, row.pen) << row.lineType;
        EXPECT_EQ(f.lineType, row.type) << row.lineType;
        EXPECT_EQ(f.colour, row.colourOut) << row.lineType;
        EXPECT_DOUBLE_EQ(f.distance, row.distanceOut);
        EXPECT_NEAR(f.angle, row.degrees * pi / 180.0, 1e-12);
        C_input_file cut(b.data(), 40);
        EXPECT_EQ(h.retrieveOldFamily(cut, record), 0);
    }
}

TEST_F(HatchTest, EmptyHatchesWriteNothingAndModesTwoAndThreeWriteLines) {
    CHATCH empty;
    for (int mode : {1, 2, 3, 9}) EXPECT_TRUE(element_fixture::store_record(empty, mode).empty()) << mode;
    std::unique_ptr<CHATCH> h(rectangle_hatch(0, 0, 100, 50, 10, 0));
    EXPECT_TRUE(element_fixture::store_record(*h, 5).empty());
    auto bytes = element_fixture::store_record(*h, 3);
    C_group group;
    C_input_file in(bytes.data(), bytes.size());
    C_pointer_map map;
    settings.setOutputMode(1);
    ASSERT_TRUE(group.restoreElement(in, map).ok());
    auto* lines = dynamic_cast<C_group*>(group.first());
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->name(), C_string("HATCH"));
    EXPECT_EQ(lines->memberCount(), 5);
}

// Saved for the converters (modes 2 and 3) a hatch is the group of its lines on the hatch's layer,
// so that drw2dxf inserts its block and drw2iges writes its lines there; on a hidden layer too,
// which stays hidden.
TEST_F(HatchTest, LinesForTheConvertersLieOnTheHatchsLayer) {
    C_layer_table& layers = settings.layerTable();
    C_layer_table saved;
    layers.copyStatesTo(saved);
    for (bool hidden : {false, true})
    for (int mode : {2, 3}) {
        SCOPED_TRACE(std::to_string(mode) + (hidden ? " hidden" : ""));
        layers.endShowAll();
        layers.setState(7, hidden ? layer_used : layer_used | layer_editable | layer_drawable);
        std::unique_ptr<CHATCH> h(rectangle_hatch(0, 0, 100, 50, 10, 0));
        h->setLayer(7);
        auto bytes = element_fixture::store_record(*h, mode);
        EXPECT_EQ(layers.visibilityState(7) == 0, hidden);
        C_group group;
        C_input_file in(bytes.data(), bytes.size());
        C_pointer_map map;
        settings.setOutputMode(1);
        ASSERT_TRUE(group.restoreElement(in, map).ok());
        auto* lines = dynamic_cast<C_group*>(group.first());
        ASSERT_NE(lines, nullptr);
        ASSERT_EQ(lines->memberCount(), 5);
        C_member_iter it(*lines);
        while (C_geometric* line = it.next()) EXPECT_EQ(line->getLayer(), 7);
    }
    saved.copyStatesTo(layers);
}

// The value lines ("#...") of the records of an '@' export, record by record.
struct ExportRecord {
    std::string head;
    std::vector<std::string> values;
};

std::vector<ExportRecord> export_records(const std::string& text) {
    std::vector<ExportRecord> records;
    std::istringstream in(text);
    std::string row;
    while (std::getline(in, row)) {
        if (row.rfind("@", 0) == 0) records.push_back({row, {}});
        else if (row.rfind("#", 0) == 0 && !records.empty()) records.back().values.push_back(row.substr(1));
    }
    return records;
}

const ExportRecord* record_of(const std::vector<ExportRecord>& records, const std::string& kind) {
    for (const ExportRecord& r : records)
        if (r.head.rfind("@" + kind + " ", 0) == 0) return &r;
    return nullptr;
}

// What the export tells of a hatch's fill: the plane part's pattern word, for every kind of hatch.
TEST_F(HatchTest, TextExportNamesTheFillOfEveryKindOfHatch) {
    struct Row {
        const char* what;
        unsigned char solid;
        std::vector<C_hatch_params> more;
        const char* pattern;
    } rows[] = {
        {"single", 0, {}, "hatch_single"},
        {"crossed", 0, {family(6, pi / 4 + pi / 2)}, "hatch_cross"},
        {"crossed the other way", 0, {family(6, pi / 4 - pi / 2)}, "hatch_cross"},
        {"two families not at right angles", 0, {family(6, pi / 3)}, "hatch_single"},
        {"two families of other distances", 0, {family(3, pi / 4 + pi / 2)}, "hatch_single"},
        {"solid", 1, {}, "hatch_no"},
    };
    for (const Row& row : rows) {
        std::unique_ptr<CHATCH> h(rectangle_hatch(0, 0, 40, 30, 6, pi / 4, row.solid));
        for (const C_hatch_params& f : row.more) h->appendFamily(f);
        const auto records = export_records(element_fixture::text(element_fixture::store_record(*h, 9)));
        const ExportRecord* part = record_of(records, "plane_part");
        ASSERT_NE(part, nullptr) << row.what;
        ASSERT_GE(part->values.size(), 6u) << row.what;
        EXPECT_EQ(part->values[5], row.pattern) << row.what;
        // The lines of every family go out.
        const ExportRecord* lines = record_of(records, "hatch");
        ASSERT_NE(lines, nullptr) << row.what;
        EXPECT_EQ(lines->values[7], std::to_string(2 * h->segmentCount())) << row.what;
        EXPECT_GT(h->segmentCount(), 0) << row.what;
    }
}

// The end points of the contour parts of an export (a spline's are its first and last control
// points: the export's B-splines are clamped).
std::vector<std::pair<C_point, C_point>> contour_ends(const std::vector<ExportRecord>& records) {
    std::vector<std::pair<C_point, C_point>> ends;
    auto at = [](const ExportRecord& r, std::size_t i) { return std::stod(r.values.at(i)); };
    for (const ExportRecord& r : records) {
        if (r.head.rfind("@line ", 0) == 0)
            ends.push_back({C_point(at(r, 4), at(r, 5)), C_point(at(r, 6), at(r, 7))});
        else if (r.head.rfind("@spline ", 0) == 0) {
            EXPECT_EQ(r.values.at(5), "non_periodic_urbs");
            const std::size_t n = std::stoul(r.values.at(8));
            EXPECT_EQ(r.values.size(), 9 + 2 * n);
            ends.push_back({C_point(at(r, 9), at(r, 10)), C_point(at(r, 9 + 2 * (n - 1)), at(r, 10 + 2 * (n - 1)))});
        }
    }
    return ends;
}

// A boundary with a spline edge leaves as one closed loop with the spline as a B-spline part.
TEST_F(HatchTest, TextExportKeepsSplineEdgesInTheBoundary) {
    struct Row {
        const char* what;
        std::vector<C_point> nodes;
        bool smooth;
    } rows[] = {
        {"smooth spline", {C_point(40, 30), C_point(30, 36), C_point(15, 33), C_point(0, 30)}, true},
        {"spline with a corner", {C_point(40, 30), C_point(20, 45), C_point(0, 30)}, false},
    };
    for (const Row& row : rows) {
        C_spline_curve curve;
        for (const C_point& p : row.nodes) curve.appendNode(p);
        if (row.smooth) curve.interpolate();
        C_tslist<C_geometric> list;
        list.append(new CLINE(C_point(0, 0), C_point(40, 0)));
        list.append(new CLINE(C_point(40, 0), C_point(40, 30)));
        list.append(new C_spline(curve));
        list.append(new CLINE(C_point(0, 30), C_point(0, 0)));
        CHATCH h(family(5, pi / 4), list, 0);
        list.clear();
        export_record_counter = 5;
        export_enclosing_number = 0;
        const auto records = export_records(element_fixture::text(element_fixture::store_record(h, 9)));
        EXPECT_NE(record_of(records, "spline"), nullptr) << row.what;
        // Every end meets the end of another part: one closed loop.
        const auto ends = contour_ends(records);
        ASSERT_GE(ends.size(), 4u) << row.what;
        for (std::size_t i = 0; i < ends.size(); ++i)
            for (const C_point& p : {ends[i].first, ends[i].second}) {
                int meets = 0;
                for (std::size_t k = 0; k < ends.size(); ++k)
                    if (k != i && (near_point(p, ends[k].first, 1e-5) || near_point(p, ends[k].second, 1e-5))) ++meets;
                EXPECT_EQ(meets, 1) << row.what << " at " << p.x << " " << p.y;
            }
    }
}

// A hatch on a hidden layer leaves with its lines; the layer table is left as it was.
TEST_F(HatchTest, TextExportOfAHiddenHatchCarriesItsLines) {
    C_layer_table& t = settings.layerTable();
    const int showAll = t.isShowAll();
    const int before = t.state(7);
    t.endShowAll();
    t.setState(7, layer_used);
    std::unique_ptr<CHATCH> shown(rectangle_hatch(0, 0, 40, 30, 5, 0));
    std::unique_ptr<CHATCH> hidden(rectangle_hatch(0, 0, 40, 30, 5, 0));
    hidden->setLayer(7);
    const int states = t.state(7);
    auto count = [](CHATCH& h) {
        const auto records = export_records(element_fixture::text(element_fixture::store_record(h, 9)));
        const ExportRecord* lines = record_of(records, "hatch");
        return lines ? std::stoi(lines->values.at(7)) : -1;
    };
    const int want = count(*shown);
    EXPECT_GT(want, 0);
    EXPECT_EQ(count(*hidden), want);
    EXPECT_EQ(t.state(7), states);
    EXPECT_EQ(t.isShowAll(), 0);
    t.setState(7, before);
    if (showAll) t.showAll();
}

TEST_F(HatchTest, TextExportGolden) {
    C_tslist<C_geometric> list;
    list.append(new CLINE(C_point(0, 0), C_point(20, 0)));
    list.append(new CLINE(C_point(20, 0), C_point(20, 10)));
    list.append(new CARC(C_point(10, 10), C_point(20, 10), C_point(0, 10)));
    list.append(new CLINE(C_point(0, 10), C_point(0, 0)));
    CHATCH h(family(8, 0), list, 0);
    list.clear();
    h.setLayer(3);
    export_record_counter = 5;
    export_enclosing_number = 0;
    auto text = element_fixture::text(element_fixture::store_record(h, 9));
    EXPECT_EQ(export_record_counter, 6);
    const std::string golden =
        "\n@plane 5\n#layer3\n#3\n#0\n"
        "@hatch 5.1\n#layer3\n#3\n#visible\n#3 0 0 0 default\n#0\n#0\n#0.35\n#6\n"
        "#2.004030\n#16.005370\n#17.995970\n#16.005370\n"
        "#0.000000\n#8.005370\n#20.000000\n#8.005370\n"
        "#0.000000\n#0.005370\n#20.000000\n#0.005370\n"
        "@plane_part 5.2\n#layer3\n#3\n#visible\n#3\n#0\n#hatch_single\n#8.000000\n#0.000000\n"
        "@contour_part 5.2.1\n#layer3\n#3\n#deleted\n#0 -1 -1 -1 default\n#0\n#neutral\n"
        "@line 5.2.1.1\n#layer3\n#3\n#deleted\n#0 -1 -1 -1 default\n"
        "#0.000000\n#0.000000\n#20.000000\n#0.000000\n#0\n#1\n#0.5\n"
        "@line 5.2.1.2\n#layer3\n#3\n#deleted\n#0 -1 -1 -1 default\n"
        "#20.000000\n#0.000000\n#20.000000\n#10.000000\n#0\n#1\n#0.5\n"
        "@circle 5.2.1.3\n#layer3\n#3\n#deleted\n#0 -1 -1 -1 default\n"
        "#10.000000\n#10.000000\n#10.000000\n#+\n#arc\n#20.000000\n#10.000000\n#0.000000\n#10.000000\n"
        "#0\n#1\n#0.5\n"
        "@line 5.2.1.4\n#layer3\n#3\n#deleted\n#0 -1 -1 -1 default\n"
        "#0.000000\n#10.000000\n#0.000000\n#0.000000\n#0\n#1\n#0.5\n";
    EXPECT_EQ(text, golden);
}

}  // namespace

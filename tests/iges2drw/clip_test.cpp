// tests/iges2drw/clip_test.cpp - the clipping box of a view: points, segments and circular
// arcs cut to it, and a view with planes converted.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/iges2drw/iges2drw_testing.h"

#include <limits>

namespace {

constexpr double pi = 3.141592653589793;
constexpr double inf = std::numeric_limits<double>::infinity();

class Iges2drwClip : public Iges2drwTest {
protected:
    void SetUp() override {
        Iges2drwTest::SetUp();
        iges_test_file f;
        f.add(110, "0.,0.,0.,1.,0.,0.");
        ASSERT_EQ(convert(f), 0);
    }
    /// The box 0 <= x <= 10, 0 <= y <= 10 (left, top, right, bottom), or only some planes.
    void box(std::array<int, 6> use = {1, 1, 1, 1, 0, 0}) {
        converter->clipUse = use;
        converter->clipLimit = {0, 10, 10, 0, -inf, inf};
    }
};

TEST_F(Iges2drwClip, Segments) {
    box();
    struct Case {
        iges_pt3 p, q;
        int result;
        iges_pt3 p2, q2;
    } cases[] = {
        {{1, 1, 0}, {5, 5, 0}, 1, {1, 1, 0}, {5, 5, 0}},        // inside
        {{5, 5, 0}, {15, 5, 0}, 2, {5, 5, 0}, {10, 5, 0}},      // across the right plane
        {{15, 5, 0}, {5, 5, 0}, 2, {10, 5, 0}, {5, 5, 0}},      // the other way
        {{-5, 5, 0}, {15, 5, 0}, 2, {0, 5, 0}, {10, 5, 0}},     // across two planes
        {{5, 5, 0}, {10, 5, 0}, 1, {5, 5, 0}, {10, 5, 0}},      // touching a maximum plane
        {{11, 1, 0}, {12, 5, 0}, 0, {}, {}},                    // beyond
        {{-1, -1, 0}, {-5, 20, 0}, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        iges_pt3 p = c.p, q = c.q;
        EXPECT_EQ(converter->clipSegment(p, q), c.result);
        if (c.result) {
            EXPECT_NEAR(p.x, c.p2.x, 1e-12);
            EXPECT_NEAR(p.y, c.p2.y, 1e-12);
            EXPECT_NEAR(q.x, c.q2.x, 1e-12);
            EXPECT_NEAR(q.y, c.q2.y, 1e-12);
        }
    }
    EXPECT_EQ(converter->insideClipBox({10, 10, 5}), 1);
    EXPECT_EQ(converter->insideClipBox({10.5, 1, 0}), 0);
}

TEST_F(Iges2drwClip, Circles) {
    box({0, 0, 1, 0, 0, 0});   // only x <= 10
    const iges_pt3 down{0, 0, -1};   // centre less normal point: the arc's axis against z
    struct Case {
        const char* name;
        iges_pt3 centre;
        double r;
        int result, pieces;
    } cases[] = {
        {"crossing twice", {5, 0, 0}, 10, 2, 1},
        {"beyond", {30, 0, 0}, 5, 0, 0},
        {"touching from inside", {5, 0, 0}, 5, 1, 1},
        {"inside", {0, 0, 0}, 2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A full circle starting at its leftmost point.
        iges_pt3 s{c.centre.x - c.r, c.centre.y, 0};
        int pieces = -1;
        EXPECT_EQ(converter->clipArc(s, s, c.centre, down, c.r, pieces), c.result);
        EXPECT_EQ(pieces, c.pieces);
        EXPECT_EQ(converter->clipPoints.size(), static_cast<std::size_t>(2 * c.pieces));
    }
    // The crossing circle's two pieces, start to first crossing and second crossing round to
    // the start, come out as one arc across the start.
    int pieces = 0;
    iges_pt3 s{-5, 0, 0};
    converter->clipArc(s, s, {5, 0, 0}, down, 10, pieces);
    ASSERT_EQ(converter->clipPoints.size(), 2u);
    const auto& p = converter->clipPoints;
    double y = std::sqrt(100 - 25);
    EXPECT_NEAR(p[0].x, 10, 1e-9);
    EXPECT_NEAR(p[0].y, y, 1e-9);
    EXPECT_NEAR(p[1].x, 10, 1e-9);
    EXPECT_NEAR(p[1].y, -y, 1e-9);
}

TEST_F(Iges2drwClip, ArcsThatTouchOrLeave) {
    const iges_pt3 down{0, 0, -1};
    int pieces = 0;
    // The half circle from (10, 5) over (5, 10) to (0, 5) touches the right, top and left
    // planes of the box without crossing them.
    box();
    EXPECT_EQ(converter->clipArc({10, 5, 0}, {0, 5, 0}, {5, 5, 0}, down, 5, pieces), 1);
    EXPECT_EQ(pieces, 1);
    // From (5, -5) over (15, 5) to (5, 15) about (5, 5): out through x = 10 and back in.
    box({0, 0, 1, 0, 0, 0});
    EXPECT_EQ(converter->clipArc({5, -5, 0}, {5, 15, 0}, {5, 5, 0}, down, 10, pieces), 3);
    EXPECT_EQ(pieces, 2);
    ASSERT_EQ(converter->clipPoints.size(), 4u);
    const auto& p = converter->clipPoints;
    double h = 10 * std::sin(pi / 3);
    EXPECT_NEAR(p[1].x, 10, 1e-9);
    EXPECT_NEAR(p[1].y, 5 - h, 1e-9);
    EXPECT_NEAR(p[2].x, 10, 1e-9);
    EXPECT_NEAR(p[2].y, 5 + h, 1e-9);
    EXPECT_NEAR(p[3].y, 15, 1e-9);
    // A circle whose centre lies on a plane keeps the half inside it.
    box({0, 0, 0, 1, 0, 0});   // only y >= 0
    iges_pt3 s{-5, 0, 0};
    EXPECT_EQ(converter->clipArc(s, s, {5, 0, 0}, down, 10, pieces), 2);
    ASSERT_EQ(converter->clipPoints.size(), 2u);
    EXPECT_NEAR(p[0].x, 15, 1e-9);
    EXPECT_NEAR(p[1].x, -5, 1e-9);
}

// A view bounded by four planes: a line and a circle cut to it, a point outside dropped.
TEST_F(Iges2drwClip, ViewWithPlanes) {
    iges_test_file f;
    int left = f.add(108, "1.,0.,0.,0.,0,0.,0.,0.,0.");
    int top = f.add(108, "0.,1.,0.,10.,0,0.,0.,0.,0.");
    int right = f.add(108, "1.,0.,0.,10.,0,0.,0.,0.,0.");
    int bottom = f.add(108, "0.,1.,0.,0.,0,0.,0.,0.,0.");
    for (auto& e : f.entities) e.status = "00010000";
    int view = f.add(410, "1,1.0," + std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) + "," +
                              std::to_string(bottom) + ",0,0");
    f.entities.back().status = "00010000";
    f.add(110, "-5.,5.,0.,15.,5.,0.");
    f.add(100, "0.,5.,0.,-5.,0.,-5.,0.");   // full circle about (5, 0) of radius 10
    f.add(116, "20.,20.,0.");
    f.add(404, "1," + std::to_string(view) + ",0.,0.,0");
    ASSERT_EQ(convert(f, "map:drawing_to_0=0"), 0);
    std::vector<C_geometric*> all = leaves();
    std::vector<CLINE*> lines = of_type<CLINE>(all, 11);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(near_point(lines[0]->startPoint(), 0, 5));
    EXPECT_TRUE(near_point(lines[0]->endPoint(), 10, 5));
    std::vector<CARC*> arcs = of_type<CARC>(all, 12);
    ASSERT_GE(arcs.size(), 1u);
    for (CARC* a : arcs) {
        // Every piece lies in the box.
        for (double t : {0.0, 0.5, 1.0}) {
            double angle = a->startAngle() + t * a->span();
            double x = a->centre().x + a->radius() * std::cos(angle), y = a->centre().y + a->radius() * std::sin(angle);
            EXPECT_GE(x, -1e-9);
            EXPECT_LE(x, 10 + 1e-9);
            EXPECT_GE(y, -1e-9);
            EXPECT_LE(y, 10 + 1e-9);
        }
    }
    EXPECT_TRUE(of_type<CMARKER>(all, 8).empty());
    // Without the "108" switch the view is not clipped.
    ASSERT_EQ(convert(f, "map:drawing_to_0=0\nmap:108=0"), 0);
    lines = of_type<CLINE>(leaves(), 11);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(near_point(lines[0]->startPoint(), -5, 5));
    EXPECT_EQ(of_type<CMARKER>(leaves(), 8).size(), 1u);
    (void)pi;
}

} // namespace

// tests/iges2drw/curves_test.cpp - lines, circular arcs under matrices (tilted ones as
// ellipses) and points.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/iges2drw/iges2drw_testing.h"

namespace {

using Iges2drwCurves = Iges2drwTest;

constexpr double pi = 3.141592653589793;

/// An arc entity about (0, 0) of radius 10 from angle a0 to a1 (degrees), under the matrix.
iges_test_entity arc(double a0, double a1, int matrix = 0, double r1 = 10, double r2 = 10) {
    auto num = [](double v) {
        char b[64];
        std::snprintf(b, sizeof b, "%.12f", v);
        return std::string(b);
    };
    iges_test_entity e;
    e.type = 100;
    e.params = "0.,0.,0.," + num(r1 * std::cos(a0 * pi / 180)) + "," + num(r1 * std::sin(a0 * pi / 180)) + "," +
               num(r2 * std::cos(a1 * pi / 180)) + "," + num(r2 * std::sin(a1 * pi / 180));
    e.matrix = matrix;
    return e;
}

/// The point of an arc element at a fraction of its span.
C_point arc_point(const CARC& a, double f) {
    double t = a.startAngle() + f * (a.isFullCircle() ? 2 * pi : a.span());
    return C_point(a.centre().x + a.radius() * std::cos(t), a.centre().y + a.radius() * std::sin(t));
}

TEST_F(Iges2drwCurves, Lines) {
    iges_test_file f;
    f.add(110, "1.,2.,3.,4.,5.,6.");
    f.add(110, "7.,7.,0.,7.,7.,0.");   // of length 0
    ASSERT_EQ(convert(f, "map:drawing_to_0=0"), 0);
    std::vector<CLINE*> lines = of_type<CLINE>(leaves(), 11);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(near_point(lines[0]->startPoint(), 1, 2));
    EXPECT_TRUE(near_point(lines[0]->endPoint(), 4, 5));
    EXPECT_TRUE(near_point(lines[1]->startPoint(), 7, 7));
    EXPECT_TRUE(near_point(lines[1]->endPoint(), 7, 7));
}

// Arcs in the drawing plane: the same points after any matrix that keeps the plane.
TEST_F(Iges2drwCurves, ArcsUnderMatrices) {
    iges_test_file f;
    int mirror = f.add(124, "-1.,0.,0.,0.,0.,1.,0.,0.,0.,0.,1.,0.");
    int twice = f.add(124, "2.,0.,0.,0.,0.,2.,0.,0.,0.,0.,2.,0.");
    int half = f.add(124, "0.5,0.,0.,1.,0.,0.5,0.,0.,0.,0.,0.5,0.");
    struct Case {
        iges_test_entity entity;
        double cx, r, fromDeg, toDeg;   // the expected arc, counter-clockwise
        bool full;
    } cases[] = {
        {arc(0, 90), 0, 10, 0, 90, false},
        {arc(30, 30), 0, 10, 0, 0, true},                // start = end: a full circle
        {arc(30, 30, mirror), 0, 10, 0, 0, true},        // still full after a mirror
        {arc(0, 90, mirror), 0, 10, 90, 180, false},     // drawn from the end to the start
        {arc(0, 90, twice), 0, 20, 0, 90, false},
        {arc(0, 90, half), 1, 5, 0, 90, false},          // the normal is rebuilt from start and end
        {arc(0, 90, 0, 10, 10.005), 0, 10, 0, 90, false},   // radii 0.005 apart: accepted
    };
    for (const Case& c : cases) f.add(c.entity);
    f.add(arc(0, 90, 0, 10, 10.02));   // radii 0.02 apart: refused
    ASSERT_EQ(convert(f, "map:drawing_to_0=0"), 0);
    std::vector<CARC*> arcs = of_type<CARC>(leaves(), 12);
    ASSERT_EQ(arcs.size(), std::size(cases));
    for (std::size_t i = 0; i < arcs.size(); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        const CARC& a = *arcs[i];
        EXPECT_TRUE(near_point(a.centre(), c.cx, 0, 1e-9));
        EXPECT_NEAR(a.radius(), c.r, 1e-9);
        EXPECT_EQ(a.isFullCircle(), c.full);
        if (!c.full) {
            C_point s = arc_point(a, 0), e = arc_point(a, 1);
            EXPECT_TRUE(near_point(s, c.cx + c.r * std::cos(c.fromDeg * pi / 180), c.r * std::sin(c.fromDeg * pi / 180), 1e-6));
            EXPECT_TRUE(near_point(e, c.cx + c.r * std::cos(c.toDeg * pi / 180), c.r * std::sin(c.toDeg * pi / 180), 1e-6));
        }
    }
    EXPECT_EQ(iges_record_at(f.next() - 2)->conv_state, 0) << "a corrupt arc is refused";
}

// Arcs whose plane is turned out of the drawing plane become ellipses.
TEST_F(Iges2drwCurves, TiltedArcs) {
    const double c60 = std::cos(pi / 3), s60 = std::sin(pi / 3);
    iges_test_file f;
    int x90 = f.add(124, "1.,0.,0.,0.,0.,0.,-1.,0.,0.,1.,0.,0.");
    char m60[200];
    std::snprintf(m60, sizeof m60, "1.,0.,0.,0.,0.,%.15f,%.15f,0.,0.,%.15f,%.15f,0.", c60, -s60, s60, c60);
    int x60 = f.add(124, m60);
    f.add(arc(0, 0, x90));
    f.add(arc(0, 0, x60));
    f.add(arc(0, 90, x60));
    ASSERT_EQ(convert(f, "map:drawing_to_0=0"), 0);
    std::vector<CELLIPSE*> ellipses = of_type<CELLIPSE>(leaves(), 13);
    ASSERT_EQ(ellipses.size(), 3u);
    const C_ellipse_data& edgeOn = ellipses[0]->data();
    EXPECT_NEAR(edgeOn.a, 10, 1e-9);
    EXPECT_NEAR(edgeOn.b, 0, 1e-9);
    EXPECT_NEAR(std::sin(edgeOn.ang), 0, 1e-9) << "the major axis along x";
    const C_ellipse_data& full = ellipses[1]->data();
    EXPECT_NEAR(full.a, 10, 1e-9);
    EXPECT_NEAR(full.b, 5, 1e-9) << "r sin 30°";
    EXPECT_GE(full.span, 2 * pi);
    // The quarter arc ends where the turned circle's points lie: (10, 0) and (0, 5).
    const C_ellipse_data& q = ellipses[2]->data();
    auto at = [&](double t) {
        return C_point(q.cp.x + q.a * std::cos(t) * std::cos(q.ang) - q.b * std::sin(t) * std::sin(q.ang),
                       q.cp.y + q.a * std::cos(t) * std::sin(q.ang) + q.b * std::sin(t) * std::cos(q.ang));
    };
    C_point s = at(q.start), e = at(q.start + q.span);
    bool forward = near_point(s, 10, 0, 1e-6) && near_point(e, 0, 5, 1e-6);
    bool backward = near_point(s, 0, 5, 1e-6) && near_point(e, 10, 0, 1e-6);
    EXPECT_TRUE(forward || backward) << s.x << " " << s.y << " / " << e.x << " " << e.y;
    EXPECT_NEAR(q.span, pi / 2, 1e-9);
}

TEST_F(Iges2drwCurves, Points) {
    iges_test_file f;
    int def = f.add(308, "0,4HMARK,1," + std::to_string(f.next() + 2));
    f.entities.back().status = "00000200";   // a definition
    f.add(110, "0.,0.,0.,1.,1.,0.");
    f.entities.back().status = "00010000";   // a member of the definition
    f.add(116, "3.,4.,5.");
    f.add(116, "6.,7.,0.," + std::to_string(def));   // shown by a symbol
    ASSERT_EQ(convert(f, "map:drawing_to_0=0"), 0);
    std::vector<C_geometric*> all = leaves();
    std::vector<CMARKER*> markers = of_type<CMARKER>(all, 8);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_TRUE(near_point(markers[0]->position(), 3, 4));
    EXPECT_TRUE(markers[0]->isAuxiliary());
    EXPECT_EQ(of_type<CLINE>(all, 11).size(), 1u) << "the symbol's members are drawn instead of a marker";
}

// Solids written by Open CASCADE (make_iges --solids): each face a trimmed surface bounded by
// a curve on its surface. Their model-space edges arrive, seen from above, inside the solid's
// box; the parameter-plane curves (the cylinder's, in its (u, v) plane) never; the faces are
// named as left behind.
TEST_F(Iges2drwCurves, SolidsArriveAsTheirModelSpaceEdges) {
    struct Case {
        const char* file;
        double x0, y0, x1, y1;
        std::size_t lines, arcs;
        const char* left;
    } cases[] = {
        // The vertical edges (the cylinder's seam) collapse to lines of length 0.
        {"occt_box.igs", 500, 300, 540, 330, 24, 0, "6 Getrimmte Flaeche (144)"},
        {"occt_cylinder.igs", 480, 280, 520, 320, 2, 4, "3 Getrimmte Flaeche (144)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(convert(read(std::string(WENDRA_SOURCE_DIR) + "/tests/corpus/iges/" + c.file), "map:drawing_to_0=0"), 0);
        EXPECT_EQ(converter->leftOut, c.left);
        std::vector<C_geometric*> all = leaves();
        EXPECT_EQ(of_type<CLINE>(all, 11).size(), c.lines);
        EXPECT_EQ(of_type<CARC>(all, 12).size(), c.arcs);
        for (C_geometric* e : all) {
            C_box b = e->getBox();
            EXPECT_TRUE(b.min.x > c.x0 - 1e-6 && b.min.y > c.y0 - 1e-6 && b.max.x < c.x1 + 1e-6 && b.max.y < c.y1 + 1e-6)
                << e->getType() << " " << b.min.x << "," << b.min.y << " " << b.max.x << "," << b.max.y;
        }
    }
}

} // namespace

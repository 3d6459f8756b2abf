// tests/dxf/dxf2drw_geometry_test.cpp - how the DXF reader's elements map through a matrix:
// arcs, the ellipse refit, the text refit, and the angle and paper helpers.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "tools/dxf/dxf2drw/model.h"

using namespace dxf2drw;

namespace {

constexpr double exact = 1e-12;

C_transform mirror_x() {
    C_transform m = C_transform::identity();
    m.m[0][0] = -1.0;
    return m;
}

} // namespace

TEST(Dxf2drwGeometry, ArcsUnderMirrorRotationAndScaling) {
    CARC quarter({}, C_arc_data{0, 0, 2, 0, pi / 2});
    quarter.transform(mirror_x());
    // Rebuilt, the arc starts at the mirrored end point.
    EXPECT_NEAR(quarter.data().radius, 2, exact);
    EXPECT_NEAR(quarter.data().start, pi / 2, exact);
    EXPECT_NEAR(quarter.data().span, pi / 2, exact);

    struct Case {
        const char* what;
        C_transform m;
        double radius;
    } cases[] = {
        {"rotated", C_transform::rotation(pi / 2), 2.0},
        {"scaled by 3", C_transform::scaling(3, 3), 6.0},
    };
    for (const Case& c : cases) {
        CARC circle({}, C_arc_data{1, 1, 2, 0, 7.0});
        circle.transform(c.m);
        EXPECT_NEAR(circle.data().radius, c.radius, exact) << c.what;
        EXPECT_EQ(circle.data().start, 0.0) << c.what;
        EXPECT_EQ(circle.data().span, two_pi) << c.what;
    }
}

TEST(Dxf2drwGeometry, EllipseRefit) {
    struct Case {
        const char* what;
        C_ellipse_data in;
        C_transform m;
        C_ellipse_data out;
    } cases[] = {
        {"sheared by unequal scaling", {0, 0, 2, 1, pi / 4, 0, pi / 2}, C_transform::scaling(2, 1),
         {0, 0, 1.2031861127545327, 3.324506456314175, 1.908166797906673, 5.049759451496466, pi / 2}},
        {"full ellipse scaled", {0, 0, 2, 1, 0, 0, two_pi}, C_transform::scaling(3, 1), {0, 0, 6, 1, 0, 0, 8.0}},
        {"mirrored", {0, 0, 2, 1, 0, 0, pi / 2}, mirror_x(), {0, 0, 2, 1, pi, 0, -pi / 2}},
    };
    for (const Case& c : cases) {
        CELLIPSE e({}, c.in);
        e.transform(c.m);
        const C_ellipse_data& d = e.data();
        EXPECT_NEAR(d.cx, c.out.cx, exact) << c.what;
        EXPECT_NEAR(d.cy, c.out.cy, exact) << c.what;
        EXPECT_NEAR(d.a, c.out.a, exact) << c.what;
        EXPECT_NEAR(d.b, c.out.b, exact) << c.what;
        EXPECT_NEAR(d.angle, c.out.angle, exact) << c.what;
        EXPECT_NEAR(std::remainder(d.start - c.out.start, two_pi), 0.0, exact) << c.what;
        EXPECT_NEAR(d.span, c.out.span, exact) << c.what;
    }
}

TEST(Dxf2drwGeometry, ArcBecomesEllipseWithItsAttributes) {
    C_attributes a;
    a.layer = 4;
    CARC arc(a, C_arc_data{1, 2, 3, 0.25, 1.5});
    CELLIPSE e(arc);
    EXPECT_EQ(e.attributes().layer, 4);
    EXPECT_EQ(e.data().a, 3.0);
    EXPECT_EQ(e.data().b, 3.0);
    EXPECT_EQ(e.data().angle, 0.0);
    EXPECT_EQ(e.data().start, 0.25);
    EXPECT_EQ(e.data().span, 1.5);
}

TEST(Dxf2drwGeometry, TextCornersAndRefit) {
    C_text_data t;
    t.setSingleLine("ab");
    t.height = 1;
    CTEXT text({}, t);
    C_point c[4];
    text.boxCorners(c);
    const C_point expected[4] = {{-0.175, 0.5}, {-0.175, 2.5}, {1.925, 2.5}, {1.925, 0.5}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(c[i].x, expected[i].x, exact) << i;
        EXPECT_NEAR(c[i].y, expected[i].y, exact) << i;
    }
    text.transform(C_transform::identity());
    EXPECT_NEAR(text.data().x, 0.0, exact);
    EXPECT_NEAR(text.data().y, 0.0, exact);
    EXPECT_EQ(text.data().height, 1.0f);
    EXPECT_EQ(text.data().widthFactor, 1.0f);

    struct Case {
        const char* what;
        C_transform m;
        double x, y, angle, height, width;
    } cases[] = {
        {"rotated", C_transform::rotation(pi / 2), -4, 3, pi / 2, 2.5, 0.8},
        {"scaled by 2", C_transform::scaling(2, 2), 6, 8, 0, 5, 0.8},
        {"stretched in x", C_transform::scaling(2, 1), 6, 4, 0, 2.5, 1.6},
    };
    for (const Case& k : cases) {
        C_text_data d;
        d.text = "abcde\nfg\n";
        d.lineCount = 2;
        d.longestLine = 5;
        d.x = 3, d.y = 4, d.height = 2.5f, d.widthFactor = 0.8f;
        CTEXT two({}, d);
        two.transform(k.m);
        EXPECT_NEAR(two.data().x, k.x, 1e-6) << k.what;
        EXPECT_NEAR(two.data().y, k.y, 1e-6) << k.what;
        EXPECT_NEAR(two.data().angle, k.angle, exact) << k.what;
        EXPECT_NEAR(two.data().height, k.height, 1e-6) << k.what;
        EXPECT_NEAR(two.data().widthFactor, k.width, 1e-6) << k.what;
    }
}

TEST(Dxf2drwGeometry, AnglesAndPaper) {
    EXPECT_EQ(directionAngle(0, 0), 3 * pi / 2);
    EXPECT_EQ(directionAngle(0, 1), pi / 2);
    EXPECT_EQ(directionAngle(-1, 0), pi);
    EXPECT_NEAR(directionAngle(-1, -1), 5 * pi / 4, exact);
    EXPECT_NEAR(directionAngle(1, -1), 7 * pi / 4, exact);
    EXPECT_TRUE(angleInArc(5.5, 1.5, 0.3));
    EXPECT_FALSE(angleInArc(5.5, 1.0, 0.3));
    EXPECT_TRUE(angleInArc(1.0, -0.5, 0.7));   // a negative span is folded into the start
    EXPECT_EQ(dinFormatOf(0, 0, 297, 420), -1);
    EXPECT_EQ(dinFormatOf(10, 10, 430, 307), 3);
    EXPECT_EQ(dinFormatOf(0, 0, 1189, 841), 0);
    C_paper paper;
    EXPECT_EQ(paper.format(), 3);
    paper.setPaperFormat(9);
    EXPECT_EQ(paper.format(), 3);
    EXPECT_TRUE(C_transform::rotation(1.0).isSimilarity());
    EXPECT_TRUE(mirror_x().isSimilarity());
    EXPECT_FALSE(C_transform::scaling(2, 1).isSimilarity());
}

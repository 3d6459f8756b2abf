// tests/geometry/records_test.cpp - the geometry value records: defaults, copy rules, text
// metrics, the dash layouts and the ellipse parameter tests.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <type_traits>

#include "geometry/arc_data.h"
#include "geometry/attributes.h"
#include "geometry/dash_layout.h"
#include "geometry/dim_params.h"
#include "geometry/ellipse_data.h"
#include "geometry/hatch_params.h"
#include "geometry/segment.h"
#include "geometry/text_data.h"

namespace {

constexpr double pi = std::numbers::pi;

// Elements hand out the address of their embedded record as raw geometry data.
static_assert(std::is_standard_layout_v<C_segment>);
static_assert(std::is_standard_layout_v<C_arc_data>);
static_assert(std::is_standard_layout_v<C_ellipse_data>);
static_assert(sizeof(C_ellipse_data) == 7 * sizeof(double));

TEST(Records, DefaultsAndSimpleCopies) {
    const C_point pts[2] = {{1, 2}, {3, 4}};
    C_segment s;
    s.set(pts);
    EXPECT_EQ(s.start.x, 1);
    EXPECT_EQ(s.end.y, 4);
    const C_segment t(s);
    EXPECT_EQ(t.end.x, 3);

    const C_arc_data arc(C_point(1, 1), 2.0, 0.5, -1.0);
    EXPECT_EQ(arc.flags, 0);  // auxPoint (0, 0) is ignored by every user
    EXPECT_EQ(arc.auxPoint.x, 0);
    C_arc_data other;
    other.flags = 1;
    other.auxPoint = {9, 9};
    C_arc_data copy;
    copy.assign(other);
    EXPECT_EQ(copy.flags, 1);
    EXPECT_EQ(copy.auxPoint.x, 9);
    const C_ellipse_data e = arc.toEllipseData();
    EXPECT_EQ(e.cp.x, 1);
    EXPECT_EQ(e.a, 2.0);
    EXPECT_EQ(e.b, 2.0);
    EXPECT_EQ(e.ang, 0.0);
    EXPECT_EQ(e.start, 0.5);
    EXPECT_EQ(e.span, -1.0);

    const C_attributes at;
    EXPECT_EQ(at.pen, 0);
    EXPECT_EQ(at.lineType, 0);
    EXPECT_EQ(at.colour, 1);
    EXPECT_EQ(at.layer, 1);
    EXPECT_EQ(at.scale, 1.0);
    const C_hatch_params h;
    EXPECT_EQ(h.colour, 1);
    EXPECT_EQ(h.layer, 1);
    EXPECT_EQ(h.distance, 10.0);
    EXPECT_DOUBLE_EQ(h.angle, pi / 4);
}

TEST(Records, TextDataCopyLeavesReservedAlone) {
    C_text_data a;
    EXPECT_EQ(a.height, 2.5f);
    EXPECT_EQ(a.widthFactor, 1.0f);
    EXPECT_EQ(a.charSpacing, 0.2f);
    EXPECT_EQ(a.lineSpacing, 1.0f);
    a.text = "ab";
    a.font = "norm";
    a.reserved = 7;
    a.alignment = 2;
    C_text_data b(a);
    EXPECT_STREQ(b.text.text(), "ab");
    EXPECT_STREQ(b.font.text(), "norm");
    EXPECT_EQ(b.alignment, 2);
    EXPECT_EQ(b.reserved, 0);
    b.reserved = 3;
    b = a;
    EXPECT_EQ(b.reserved, 3);
    a.text = "changed";  // deep copies
    EXPECT_STREQ(b.text.text(), "ab");
}

struct LinesCase {
    const char* name;
    const char* text;  // null: a null text
    int lines, longest;
    const char* after;
};

TEST(Records, CountLinesTable) {
    const LinesCase cases[] = {
        {"null", nullptr, 0, 0, nullptr},
        {"empty allocated", "", 0, 0, ""},
        {"two line feeds", "\n\n", 2, 0, "\n\n"},
        {"terminated", "ab\n", 1, 2, "ab\n"},
        {"unterminated", "ab\ncde", 2, 3, "ab\ncde\n"},
        {"long last line", "a\nbcdef", 2, 5, "a\nbcdef\n"},
    };
    for (const auto& c : cases) {
        C_text_data t;
        t.text = c.text;
        t.countLines();
        EXPECT_EQ(t.lines, c.lines) << c.name;
        EXPECT_EQ(t.longestLine, c.longest) << c.name;
        if (c.after == nullptr) {
            EXPECT_TRUE(t.text.isNull()) << c.name;
        } else {
            EXPECT_STREQ(t.text.text(), c.after) << c.name;
        }
        t.countLines();  // a second call finds the text terminated
        EXPECT_EQ(t.lines, c.lines) << c.name;
        if (c.after) {
            EXPECT_STREQ(t.text.text(), c.after) << c.name;
        }
    }
}

TEST(Records, CountLinesSaturates) {
    C_text_data t;
    t.text = std::string(40000, '\n').c_str();
    t.countLines();
    EXPECT_EQ(t.lines, INT16_MAX);
    EXPECT_GT(t.blockHeight(), 0.0);
}

TEST(Records, TextMetrics) {
    C_text_data t;
    t.text = "abcd\nef";
    t.countLines();
    t.height = 5.0f;
    t.widthFactor = 0.5f;
    t.charSpacing = 0.0f;
    t.lineSpacing = 0.5f;
    EXPECT_DOUBLE_EQ(t.blockHeight(), 2 * 5.0 * 1.5);
    EXPECT_DOUBLE_EQ(t.lineWidth(), 4 * 0.7 * 5.0 * 0.5 * 1.0);
    C_text_data c;
    c.text = "ab\nc";
    c.lines = 9;
    c.countCharacters();
    EXPECT_STREQ(c.text.text(), "ab\nc\n");
    EXPECT_EQ(c.longestLine, 5);
    EXPECT_EQ(c.lines, 9);
    C_text_data n;
    n.countCharacters();
    EXPECT_EQ(n.longestLine, 0);
    EXPECT_TRUE(n.text.isNull());
}

TEST(Records, DimParamsCopiesDropTheElements) {
    C_dim_params d;
    EXPECT_STREQ(d.font.text(), "mass");
    EXPECT_EQ(d.decimals, 2);
    EXPECT_EQ(d.arrow, 2);
    EXPECT_EQ(d.dtd, 1.0);
    EXPECT_EQ(d.pct, 1.0);
    EXPECT_EQ(d.unitFactor, 1.0);
    EXPECT_EQ(d.height, 2.5f);
    auto* fake = reinterpret_cast<C_geometric*>(&d);  // never dereferenced
    d.e1 = fake;
    d.e2 = fake;
    d.of1 = 2;
    d.of2 = 3;
    d.p1 = {1, 2};
    d.p2 = {3, 4};
    d.text = "12";
    d.upper = "+0.1";
    d.suffix = "H7";
    d.prefix = 'R';
    d.lld = 7.5;
    d.type = 0x81;
    d.copied = 1;
    const C_dim_params c(d);
    EXPECT_EQ(c.e1, nullptr);
    EXPECT_EQ(c.e2, nullptr);
    EXPECT_EQ(c.of1, 0);
    EXPECT_EQ(c.of2, 0);
    EXPECT_EQ(c.p1.y, 2);
    EXPECT_EQ(c.p2.x, 3);
    EXPECT_STREQ(c.text.text(), "12");
    EXPECT_STREQ(c.upper.text(), "+0.1");
    EXPECT_STREQ(c.suffix.text(), "H7");
    EXPECT_EQ(c.prefix, 'R');
    EXPECT_EQ(c.lld, 7.5);
    EXPECT_EQ(c.type, 0x81);
    EXPECT_EQ(c.copied, 1);
    C_dim_params assigned;
    assigned.e1 = fake;
    assigned = d;
    EXPECT_EQ(assigned.e1, nullptr);
    EXPECT_EQ(assigned.of2, 0);
    EXPECT_STREQ(assigned.suffix.text(), "H7");
}

TEST(Records, DashLayouts) {
    const C_dash_layout a(dashed_pattern, 20.0, 1);
    EXPECT_EQ(a.count, 2u);
    EXPECT_DOUBLE_EQ(a.dashFraction, 4.0 / 7.0 / 2.0);
    EXPECT_DOUBLE_EQ(a.gapFraction, 3.0 / 7.0 / 2.0);
    EXPECT_DOUBLE_EQ(a.halfDash, a.dashFraction / 2.0);
    const C_dash_layout b(dashed_pattern, 3.0, 0);
    EXPECT_EQ(b.count, 0u);
    EXPECT_EQ(b.dashFraction, 1.0);
    EXPECT_EQ(b.gapFraction, 0.0);
    EXPECT_EQ(b.halfDash, 0.5);
    const C_dash_layout c(dashed_pattern, -20.0, 0);  // |L|
    EXPECT_EQ(c.count, 2u);
    const C_dash_layout m(dashed_pattern, 3.0, 4);  // the minimum count wins
    EXPECT_EQ(m.count, 4u);
    EXPECT_DOUBLE_EQ(m.dashFraction, 4.0 / 7.0 / 4.0);
    const C_dash_layout dd(dash_dot_pattern, 92.0, 0);
    EXPECT_EQ(dd.count, 10u);
    EXPECT_DOUBLE_EQ(dd.dotFraction, 0.2 / 9.2 / 10.0);
    EXPECT_DOUBLE_EQ(dd.gapFraction, 1.5 / 9.2 / 10.0);
    const C_dash_layout ddd(dash_dot_dot_pattern, 109.0, 0);
    EXPECT_EQ(ddd.count, 10u);
    EXPECT_DOUBLE_EQ(ddd.dashFraction, 6.0 / 10.9 / 10.0);
    const C_dash_layout dot(dotted_pattern, 23.0, 0, 2.0);  // P = 4.6
    EXPECT_EQ(dot.count, 5u);
    EXPECT_DOUBLE_EQ(dot.dashFraction, 0.6 / 4.6 / 5.0);
}

TEST(Records, DashLayoutCountIsBounded) {
    // A negative dotted length used to wrap to four billion periods.
    EXPECT_EQ(C_dash_layout(dotted_pattern, -23.0, 0, 2.0).count, 5u);
    EXPECT_EQ(C_dash_layout(dashed_pattern, 1e300, 0).count, C_dash_layout::max_count);
    EXPECT_EQ(C_dash_layout(dashed_pattern, std::numeric_limits<double>::infinity(), 0).count,
              C_dash_layout::max_count);
    const C_dash_layout n(dashed_pattern, std::numeric_limits<double>::quiet_NaN(), 0);
    EXPECT_EQ(n.count, 0u);
    EXPECT_EQ(n.dashFraction, 1.0);
    const C_dash_layout z(dotted_pattern, 10.0, 3, 0.0);  // no period
    EXPECT_EQ(z.count, 0u);
    EXPECT_EQ(z.dashFraction, 1.0);
    EXPECT_FALSE(std::isnan(z.gapFraction));
}

// ---------------------------------------------------------------- ellipse parameter tests

C_ellipse_data ell(double a, double b, double ang, double start, double span) {
    C_ellipse_data e;
    e.a = a;
    e.b = b;
    e.ang = ang;
    e.start = start;
    e.span = span;
    return e;
}

TEST(EllipseData, PointsAndParameters) {
    const C_ellipse_data e = ell(5, 2, pi / 2, 0, 8);
    const C_point p = ellipse_point(e, 0.0);  // the a axis points up
    EXPECT_NEAR(p.x, 0.0, 1e-12);
    EXPECT_NEAR(p.y, 5.0, 1e-12);
    for (double t : {0.1, 1.0, 2.5, 4.0, 6.0}) EXPECT_NEAR(ellipse_parameter(e, ellipse_point(e, t)), t, 1e-12);
}

TEST(EllipseData, WithinArcTolerance) {
    const double s = 0.01;
    const C_ellipse_data e = ell(4, 2, 0.3, s, pi / 2);
    auto at = [&](double t) { return ellipse_point(e, t); };
    EXPECT_TRUE(ellipse_is_within_arc(e, at(0.0095)));
    EXPECT_TRUE(ellipse_is_within_arc(e, at(s + pi / 2 + 0.0009)));
    EXPECT_FALSE(ellipse_is_within_arc(e, at(s + pi / 2 + 0.002)));
    // An arc from 0: a parameter just under 0 wraps to just under 2π and is outside.
    const C_ellipse_data z = ell(4, 2, 0.0, 0.0, 1.0);
    EXPECT_FALSE(ellipse_is_within_arc(z, ellipse_point(z, -0.0005)));
    // A clockwise arc is the same range turned round.
    const C_ellipse_data cw = ell(4, 2, 0.0, 1.0, -0.5);
    EXPECT_TRUE(ellipse_is_within_arc(cw, ellipse_point(cw, 0.75)));
    EXPECT_FALSE(ellipse_is_within_arc(cw, ellipse_point(cw, 1.2)));
    EXPECT_TRUE(ellipse_is_within_arc(ell(4, 2, 0, 0, 8), C_point(100, 3)));
    EXPECT_FALSE(ellipse_is_within_arc(z, C_point(std::numeric_limits<double>::quiet_NaN(), 1)));
}

TEST(EllipseData, OnCurveIsRadial) {
    const C_ellipse_data e = ell(5, 2, 0, 0, 8);
    EXPECT_TRUE(ellipse_is_on_curve(e, C_point(5.09, 0)));
    EXPECT_FALSE(ellipse_is_on_curve(e, C_point(5.11, 0)));
    EXPECT_TRUE(ellipse_is_on_curve(e, C_point(0, 1.95)));
}

TEST(EllipseData, NormalizeAndLotPoint) {
    C_ellipse_data e = ell(5, 2, 0, 1.0, -3.0);
    normalize_ellipse(e);
    EXPECT_NEAR(e.start, 2 * pi - 2.0, 1e-12);
    EXPECT_DOUBLE_EQ(e.span, 3.0);
    C_ellipse_data f = ell(5, 2, 0, 0, 8.0);
    normalize_ellipse(f);
    EXPECT_DOUBLE_EQ(f.span, 2 * pi);
    C_ellipse_data g = ell(5, 2, 0, 1e300, 1.0);  // bounded
    normalize_ellipse(g);
    EXPECT_GE(g.start, 0.0);
    EXPECT_LE(g.start, 2 * pi);
    // Far starts whose floor(t / 2π) * 2π misses by many turns: reduced at once, no loop.
    for (double far : {5.668104551707019e+290, -5.569455254601845e+100}) {
        C_ellipse_data h = ell(5, 2, 0, far, 1.0);
        normalize_ellipse(h);
        EXPECT_NEAR(h.start, std::fmod(far, 2 * pi) + (far < 0 ? 2 * pi : 0.0), 1e-12) << far;
    }

    const C_point foot = ellipse_lot_point(ell(5, 2, 0, 0, 8), C_point(3, 4));
    EXPECT_NEAR(foot.x, 2.4822, 1e-4);
    EXPECT_NEAR(foot.y, 1.7361, 1e-4);
    EXPECT_NEAR(foot.distance2(C_point(3, 4)), 5.3932, 1e-4);
    // Beyond the vertex on the major axis: the vertex itself.
    const C_point v = ellipse_lot_point(ell(5, 2, 0, 0, 8), C_point(7, 0));
    EXPECT_NEAR(v.x, 5.0, 1e-9);
    EXPECT_NEAR(v.y, 0.0, 1e-6);  // √ of a rounding error at the vertex
    // Circle-shaped: the radial foot.
    const C_point c = ellipse_lot_point(ell(2, 2, 0, 0, 8), C_point(3, 4));
    EXPECT_NEAR(c.x, 1.2, 1e-12);
    EXPECT_NEAR(c.y, 1.6, 1e-12);
    // The nearest point of an arc whose range excludes q's direction is an end point.
    const C_ellipse_data upper = ell(5, 2, 0, 0, pi);
    const C_point n = ellipse_nearest_point(upper, C_point(4, -3));
    EXPECT_NEAR(n.x, 5.0, 1e-12);
    EXPECT_NEAR(n.y, 0.0, 1e-12);
}

} // namespace

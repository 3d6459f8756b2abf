// tests/elements/arc_test.cpp - CARC: angle rules, construction, records in every output mode,
// the older layout, boxes, transformations, text forms and drawing.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/arc/arc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

#include "core/format.h"
#include "display/recording_display.h"
#include "core/transform.h"
#include "geometry/dim_params.h"
#include "elements/ellipse/ellipse.h"
#include "geometry/ellipse_data.h"
#include "elements/line/line.h"
#include "tests/elements/arc_testing.h"

using namespace arc_testing;

namespace {

constexpr int binary_modes[] = {1, 2, 3, 4, 7, 8, 12, 13, 14};
const double nan_value = std::numeric_limits<double>::quiet_NaN();

class ArcTest : public ArcFixture {};

CARC quarter(double r = 2.0) {
    return CARC(C_arc_data(C_point(1, 1), r, 0.0, pi / 2.0));
}

// --- angle rules -------------------------------------------------------------------------------

TEST_F(ArcTest, NormalizeBringsStartAndSpanIntoCanonicalForm) {
    struct Case {
        const char* why;
        double start, span, wantStart, wantSpan;
    };
    const Case cases[] = {
        {"the full-circle mark 7.0 becomes exactly 2π", 0.0, 7.0, 0.0, two_pi},
        {"a clockwise arc runs the other way round", 0.5, -1.0, 0.5 - 1.0 + two_pi, 1.0},
        {"below -2π is clamped first", 1.0, -9.0, 1.0 - two_pi + two_pi, two_pi},
        {"a start of exactly 2π stays", two_pi, 1.0, two_pi, 1.0},
        {"a start of several turns", 5 * two_pi + 1.0, 1.0, 1.0, 1.0},
        // Far starts whose floor(a / 2π) * 2π misses by many turns: reduced at once, no loop.
        {"a far positive start", 5.668104551707019e+290, 1.0, std::fmod(5.668104551707019e+290, two_pi), 1.0},
        {"a far negative start", -5.569455254601845e+100, 1.0, std::fmod(-5.569455254601845e+100, two_pi) + two_pi,
         1.0},
    };
    for (const Case& c : cases) {
        C_arc_data a(C_point(), 1.0, c.start, c.span);
        normalize_arc(a);
        EXPECT_NEAR(a.start, c.wantStart, 1e-12) << c.why;
        EXPECT_EQ(a.span, c.wantSpan) << c.why;
    }
    // A start that is no number or infinite ends normalize without looping.
    C_arc_data inf(C_point(), 1.0, HUGE_VAL, 1.0);
    normalize_arc(inf);
    EXPECT_EQ(inf.start, HUGE_VAL);
    EXPECT_EQ(angle_in_arc(5.668104551707019e+290, 1.0, -5.569455254601845e+100), 0);
}

TEST_F(ArcTest, AngleInArcIncludesBothEndsWithoutTolerance) {
    struct Case {
        double start, span, angle;
        int expected;
    };
    const Case cases[] = {
        {6.0, 1.0, 0.5, 1},   {6.0, 1.0, 6.0 + 1.0 - two_pi, 1}, {6.0, 1.0, 1.0, 0},
        {6.0, 1.0, 6.0, 1},   {0.0, pi / 2, pi / 2, 1},          {0.0, pi / 2, pi / 2 + 1e-12, 0},
        {pi / 2, -pi / 2, 0.25, 1}, {pi / 2, -pi / 2, 3.0, 0},   {0.0, 7.0, 5.0, 1},
        {0.0, 1.0, nan_value, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(angle_in_arc(c.start, c.span, c.angle), c.expected)
            << c.start << " " << c.span << " " << c.angle;
}

// --- construction -------------------------------------------------------------------------------

TEST_F(ArcTest, Constructors) {
    CARC circle(C_point(3, 4), 5.0);
    EXPECT_EQ(circle.span(), 7.0);
    EXPECT_TRUE(circle.isFullCircle());

    CARC q(C_point(0, 0), C_point(2, 0), C_point(0, 3));
    EXPECT_EQ(q.radius(), 2.0);
    EXPECT_EQ(q.startAngle(), 0.0);
    EXPECT_NEAR(q.span(), pi / 2, 1e-15);

    // The end before the start in angle: a turn is added, the span stays below 2π.
    CARC wrap(C_point(0, 0), C_point(0, 1), C_point(1, 0));
    EXPECT_NEAR(wrap.startAngle(), pi / 2, 1e-15);
    EXPECT_NEAR(wrap.span(), 3 * pi / 2, 1e-15);

    // The same direction twice is an arc of no extent, not a circle.
    CARC none(C_point(0, 0), C_point(1, 1), C_point(2, 2));
    EXPECT_EQ(none.span(), 0.0);
    EXPECT_FALSE(none.isFullCircle());
}

TEST_F(ArcTest, LineTypeThreeBecomesSolidInEveryConstructor) {
    settings.currentAttributes()->lineType = 3;
    const C_arc_data d(C_point(0, 0), 1.0, 0.0, 1.0);
    CARC a;
    CARC b(C_point(0, 0), 2.0);
    CARC c(C_point(0, 0), C_point(1, 0), C_point(0, 1));
    CARC e(d);
    CARC f(attributes(0, 3, 1, 1, 1.0));
    CARC g(attributes(0, 3, 1, 1, 1.0), d);
    for (const CARC* arc : {&a, &b, &c, &e, &f, &g}) EXPECT_EQ(arc->lineType(), 0);
    // A copy of an element that carries 3 anyway.
    g.setLineType(3);
    CARC copy(g);
    EXPECT_EQ(copy.lineType(), 0);
    std::unique_ptr<C_geometric> viaCopy(g.copy());
    EXPECT_EQ(static_cast<CARC*>(viaCopy.get())->lineType(), 0);
}

TEST_F(ArcTest, ConversionFromACircularEllipse) {
    C_ellipse_data data;
    data.cp = C_point(1, 2);
    data.a = 3.0;
    data.b = 3.005;
    data.ang = 1.0;
    data.start = 6.0;
    data.span = -1.0;
    CELLIPSE e(attributes(2, 1, 5, 9, 1.0), data);
    CARC arc(e);
    EXPECT_EQ(arc.centre().x, 1.0);
    EXPECT_EQ(arc.radius(), 3.0);
    EXPECT_NEAR(arc.startAngle(), 6.0, 1e-12);   // 1 + 6 - 1, normalized
    EXPECT_EQ(arc.span(), 1.0);
    EXPECT_EQ(arc.colour(), 5);
    data.b = 3.02;   // not circular
    CARC zero(CELLIPSE(attributes(2, 1, 5, 9, 1.0), data));
    EXPECT_EQ(zero.radius(), 0.0);
    EXPECT_EQ(zero.span(), 0.0);
}

TEST_F(ArcTest, CopyTransformedIsAnExactEllipse) {
    CARC arc(attributes(1, 0, 6, 3, 1.0), C_arc_data(C_point(1, 0), 2.0, 0.0, pi / 2));
    C_transform stretch;
    stretch.scaling(2.0, 1.0);
    std::unique_ptr<C_geometric> e(arc.copyTransformed(stretch));
    ASSERT_EQ(e->getType(), 13);
    const auto* ellipse = static_cast<const CELLIPSE*>(e.get());
    EXPECT_TRUE(near_point(ellipse->startPoint(), C_point(6, 0), 1e-9));
    EXPECT_TRUE(near_point(ellipse->endPoint(), C_point(2, 2), 1e-9));
    EXPECT_EQ(ellipse->colour(), 6);
    EXPECT_EQ(arc.radius(), 2.0);   // the arc itself stays
    std::unique_ptr<C_geometric> clone(arc.cloneTransformed(stretch));
    EXPECT_EQ(clone->getType(), 13);
}

// --- the native record ------------------------------------------------------------------------------

TEST_F(ArcTest, NativeRecordGoldenBytes) {
    C_arc_data d(C_point(1, 2), 3.0, 0.5, -7.0);
    d.flags = 0x11;
    d.auxPoint = C_point(4, 5);
    CARC arc(attributes(2, 1, 5, 7, 0.5), d);
    arc.setFlags(state_visible | state_selectable);
    Bytes expected = {0xCC, 0xCC, 0xCC, 0xCC, 12};
    put(expected, arc.fileId());
    put(expected, std::uint32_t{0});   // no partner
    put(expected, std::int16_t{0});    // no links
    put(expected, std::int16_t{0});    // empty tag
    expected.push_back(0x09);
    put(expected, std::int16_t{0});    // no name
    expected.insert(expected.end(), {2, 1, 5, 7});
    put(expected, 0.5);
    for (double v : {1.0, 2.0, 3.0, 0.5, -7.0}) put(expected, v);
    const Bytes withoutExtra = expected;
    expected.push_back(0x11);
    put(expected, 4.0);
    put(expected, 5.0);
    EXPECT_EQ(store(arc, 1), expected);
    // Modes 2 to 4 keep the partner identifier but not the extra point.
    EXPECT_EQ(store(arc, 3), withoutExtra);
}

TEST_F(ArcTest, EveryBinaryModeRoundTripsByteIdentical) {
    C_arc_data d(C_point(-1.5, 2e-9), 1234.5678, 0.25, arc_full_circle_span);
    d.flags = 0x13;
    d.auxPoint = C_point(9, -9);
    CARC arc(attributes(3, 61, 12, 200, 2.5), d);
    arc.setName("bogen");
    arc.setAttribute("KISS", "a@b");
    for (int mode : binary_modes) {
        // Mode 1 carries every field; 2 to 4 no extra point; the others neither the partner.
        host_.version = mode == 1 ? current_file_version : mode <= 4 ? 687 : 459;
        const Bytes first = store(arc, mode);
        CARC copy;
        ASSERT_EQ(retrieve(copy, first), 1) << "mode " << mode;
        EXPECT_EQ(copy.span(), 7.0) << "mode " << mode;   // the mark stays as held
        EXPECT_EQ(copy.radius(), 1234.5678);
        EXPECT_EQ(copy.getExtraPointFlags(), mode == 1 ? 0x13 : 0) << "mode " << mode;
        Bytes second = store(copy, mode);
        ASSERT_EQ(second.size(), first.size());
        std::copy(first.begin() + 5, first.begin() + 9, second.begin() + 5);   // the identifier
        EXPECT_EQ(second, first) << "mode " << mode;
    }
}

TEST_F(ArcTest, ExtraPointIsReadFromVersion688) {
    C_arc_data d(C_point(1, 1), 2.0, 0.0, 1.0);
    d.flags = 1;
    d.auxPoint = C_point(7, 8);
    CARC arc(d);
    Bytes record = store(arc, 1);
    host_.version = 688;
    CARC newer;
    ASSERT_EQ(retrieve(newer, record), 1);
    EXPECT_EQ(newer.getExtraPointFlags(), 1);
    EXPECT_EQ(newer.extraPoint().y, 8.0);
    // A 687 record ends 17 bytes earlier.
    host_.version = 687;
    Bytes older(record.begin(), record.end() - 17);
    CARC read;
    read.setExtraPointFlags(0x55);
    ASSERT_EQ(retrieve(read, older), 1);
    EXPECT_EQ(read.getExtraPointFlags(), 0);
}

TEST_F(ArcTest, EveryTruncatedRecordFails) {
    CARC arc(C_point(1, 2), 3.0);
    arc.setName("n");
    const Bytes record = store(arc, 1);
    for (std::size_t n = 5; n < record.size(); ++n) {
        Bytes cut(record.begin(), record.begin() + static_cast<long>(n));
        CARC read;
        EXPECT_EQ(retrieve(read, cut), 0) << "cut at " << n;
    }
}

TEST_F(ArcTest, ConverterModeThreeShrinksHugeScaledRadii) {
    settings.setRetrieveFlag(1);
    struct Case {
        double scale, radius, expected;
        int mode;
    };
    const Case cases[] = {
        {10.0, 600.0, 60.0, 3},     // 6000 > 5000
        {10.0, 500.0, 500.0, 3},    // exactly 5000 stays
        {10.0, 600.0, 600.0, 1},    // only in mode 3
    };
    for (const Case& c : cases) {
        CARC arc(attributes(0, 0, 1, 1, c.scale), C_arc_data(C_point(0, 0), c.radius, 0.0, 1.0));
        Bytes record = store(arc, c.mode);
        host_.version = c.mode == 1 ? current_file_version : 687;
        settings.setOutputMode(c.mode);
        CARC read;
        ASSERT_EQ(retrieve(read, record), 1);
        EXPECT_EQ(read.radius(), c.expected) << c.scale << " " << c.radius << " mode " << c.mode;
    }
}

// --- exports ---------------------------------------------------------------------------------------

TEST_F(ArcTest, TextExportRecords) {
    export_record_counter = 5;
    CARC cw(attributes(0, 1, 3, 7, 1.0), C_arc_data(C_point(1, 2), 2.0, pi / 2, -pi / 2));
    EXPECT_EQ(text(store(cw, 9)),
              "\n@circle 5\n#layer7\n#7\n#visible\n#3 0 0 0 default\n"
              "#1.000000\n#2.000000\n#2.000000\n#-\n#arc\n#1.000000\n#4.000000\n#3.000000\n#2.000000\n"
              "#0\n#1\n#" + std::string(format_string("%.2f", settings.penWidth(3))) + "\n");
    CARC circle(attributes(0, 0, 3, 7, 1.0), C_arc_data(C_point(0, 0), 1.0, 0.0, arc_full_circle_span));
    const std::string t = text(store(circle, 10));
    EXPECT_NE(t.find("#+\n#cir\n#0\n"), std::string::npos) << t;
    EXPECT_EQ(t.find("#arc"), std::string::npos);
}

TEST_F(ArcTest, CurveModesWriteOnlyInsideA3DGroup) {
    CARC arc(C_arc_data(C_point(1, 1), 2.0, 0.0, pi / 2));
    curve3DGroup = 0;
    export_record_counter = 3;
    EXPECT_TRUE(store(arc, 5).empty());
    EXPECT_TRUE(store(arc, 6).empty());
    EXPECT_EQ(export_record_counter, 3);
}

TEST_F(ArcTest, ExchangeRecordsInsideA3DGroup) {
    curve3DGroup = 1;
    settings.setOrigin(C_point(1, 1));
    // A full circle is the circle record, its values not rounded.
    CARC circle(C_point(1.1234567, 2), 3.0);
    Bytes b = store(circle, 6);
    ASSERT_EQ(b.size(), 8u + 24u);
    EXPECT_EQ(get<std::int32_t>(b, 0), 13);
    EXPECT_EQ(get<std::int32_t>(b, 4), 3);
    EXPECT_DOUBLE_EQ(get<double>(b, 8), 0.1234567);
    EXPECT_EQ(get<double>(b, 24), 3.0);
    // An arc: start, end, centre shifted and rounded to six decimals; a clockwise arc has a
    // negative radius.
    CARC cw(C_arc_data(C_point(1, 1), 2.0, pi / 2, -pi / 2));
    b = store(cw, 6);
    ASSERT_EQ(b.size(), 8u + 56u);
    EXPECT_EQ(get<std::int32_t>(b, 0), 14);
    EXPECT_EQ(get<std::int32_t>(b, 4), 7);
    const double want[] = {0.0, 2.0, 2.0, 0.0, 0.0, 0.0, -2.0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(get<double>(b, 8 + 8 * static_cast<std::size_t>(i)), want[i]) << i;
}

TEST_F(ArcTest, CurveTextIsNormalizedAndScaledOnACopy) {
    curve3DGroup = 1;
    settings.setScale(2.0);
    settings.setScaleCurveOutput(1);
    CARC cw(C_arc_data(C_point(1, 1), 2.0, pi / 2, -pi / 2));
    const C_arc_data before = cw.arcData();
    EXPECT_EQ(text(store(cw, 5)), "a 2.0000000000 2.0000000000 4.0000000000 0.0000000000 90.0000000000\n");
    // A full circle is scaled too (the 3D output scales its radius).
    CARC circle(C_point(1, 0), 1.5);
    EXPECT_EQ(text(store(circle, 5)), "a 2.0000000000 0.0000000000 3.0000000000 0.0000000000 360.0000000000\n");
    // Storing never changes the element.
    EXPECT_EQ(cw.arcData().cp.x, before.cp.x);
    EXPECT_EQ(cw.radius(), before.rad);
    EXPECT_EQ(cw.span(), before.span);
    EXPECT_EQ(circle.span(), 7.0);
}

// --- the older layout ------------------------------------------------------------------------------

Bytes old_prefix(std::int16_t code) {
    Bytes r(60, 0);
    r[11] = 17;   // layer
    r[12] = static_cast<unsigned char>(code >> 8);
    r[13] = static_cast<unsigned char>(code);
    r[17] = 4;   // colour 4 + 1
    Bytes scale;
    put(scale, 1.0);
    std::copy(scale.begin(), scale.end(), r.begin() + 52);
    return r;
}

TEST_F(ArcTest, OlderLayoutRecords) {
    struct Case {
        const char* why;
        std::int16_t code;
        double x, radius, startDegrees, endDegrees;
        int refused;
        double wantStart, wantSpan;
    };
    const Case cases[] = {
        {"code 3 is a full circle", 3, 5.0, 2.0, 0.0, 0.0, 0, 0.0, two_pi},
        {"code 83 too", 83, 5.0, 2.0, 999.0, 999.0, 0, 0.0, two_pi},
        {"angles are degrees plus 360", 6, 5.0, 2.0, 360.0 + 90.0, 360.0 + 180.0, 0, pi / 2, pi / 2},
        {"a radius below 0.001", 3, 5.0, 0.0009, 0.0, 0.0, 1, 0.0, two_pi},
        {"a span below 0.001", 6, 5.0, 2.0, 400.0, 400.0, 1, 0.0, 0.0},
        {"a centre beyond ten million", 3, 1.1e7, 2.0, 0.0, 0.0, 1, 0.0, 0.0},
        {"a centre that is no number", 3, nan_value, 2.0, 0.0, 0.0, 1, 0.0, 0.0},
        {"a radius that is no number", 3, 5.0, nan_value, 0.0, 0.0, 1, 0.0, two_pi},
    };
    for (const Case& c : cases) {
        Bytes data;
        for (double v : {c.x, 1.0, c.radius, c.startDegrees, c.endDegrees, 0.0, 0.0, 0.0, 0.0}) put(data, v);
        const Bytes prefix = old_prefix(c.code);
        C_input_file in(data.data(), data.size());
        CARC arc;
        EXPECT_EQ(arc.retrieveOldLayout(in, prefix.data()), c.refused) << c.why;
        if (c.refused) continue;
        EXPECT_NEAR(arc.startAngle(), c.wantStart, 1e-12) << c.why;
        EXPECT_NEAR(arc.span(), c.wantSpan, 1e-12) << c.why;
        EXPECT_EQ(arc.colour(), 5) << c.why;
        EXPECT_EQ(arc.layer(), 17) << c.why;
    }
    Bytes shortData;
    put(shortData, 1.0);
    C_input_file in(shortData.data(), shortData.size());
    CARC arc;
    EXPECT_EQ(arc.retrieveOldLayout(in, old_prefix(3).data()), 1);
}

// --- boxes ---------------------------------------------------------------------------------------

TEST_F(ArcTest, Boxes) {
    CARC q = quarter();
    C_box curve;
    q.getBox(curve);
    EXPECT_TRUE(near_point(curve.min, C_point(1, 1)));   // the start point and the end point
    EXPECT_TRUE(near_point(curve.max, C_point(3, 3)));
    // Only the second form holds the centre; a quarter from π/4 shows it.
    CARC q2(C_arc_data(C_point(0, 0), 1.0, pi / 4, pi / 2));
    q2.getBox(curve);
    EXPECT_NEAR(curve.min.y, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(curve.max.y, 1.0, 1e-12);
    C_box all = q2.getBox();
    EXPECT_EQ(all.min.y, 0.0);
    // The flagged extra point belongs to the second form.
    C_arc_data d = q2.arcData();
    d.flags = 1;
    d.auxPoint = C_point(5, -5);
    q2.setArcData(d);
    all = q2.getBox();
    EXPECT_EQ(all.max.x, 5.0);
    EXPECT_EQ(all.min.y, -5.0);
    // A full circle gives the circle's box.
    CARC circle(C_point(1, 1), 2.0);
    circle.getBox(curve);
    EXPECT_TRUE(near_point(curve.min, C_point(-1, -1)));
    EXPECT_TRUE(near_point(curve.max, C_point(3, 3)));
}

TEST_F(ArcTest, TheBoxFollowsTheRecordChangedBehindTheArc) {
    // The box is kept between asks: a record changed through the data pointer (as the edit
    // commands change it), by setArcData or by a move gives the box of the arc as it is now,
    // equal to that of a new arc of the same record, -0.0 and NaN included.
    CARC arc(C_arc_data(C_point(0, 0), 1.0, pi / 4, pi / 2));
    (void)arc.getBox();
    const C_arc_data changes[] = {
        C_arc_data(C_point(0, 0), 2.0, pi / 4, pi / 2),       // the radius
        C_arc_data(C_point(0, 0), 2.0, pi, pi / 2),           // the start
        C_arc_data(C_point(0, 0), 2.0, pi, 3 * pi / 2),       // the span
        C_arc_data(C_point(7, -3), 2.0, pi, 3 * pi / 2),      // the centre
        C_arc_data(C_point(-0.0, 0), 2.0, -0.0, pi / 2),      // signed zeros
        C_arc_data(C_point(1, 1), 2.0, std::numeric_limits<double>::quiet_NaN(), pi),
        C_arc_data(C_point(1, 1), 2.0, 0.5, 7.0),             // a full circle
    };
    for (const C_arc_data& d : changes) {
        *static_cast<C_arc_data*>(arc.getDataPoi()) = d;
        const C_box kept = arc.getBox();
        const C_box fresh = CARC(d).getBox();
        for (const auto& [got, want] : {std::pair{kept.min.x, fresh.min.x}, std::pair{kept.min.y, fresh.min.y},
                                        std::pair{kept.max.x, fresh.max.x}, std::pair{kept.max.y, fresh.max.y}})
            EXPECT_EQ(std::signbit(got), std::signbit(want)) << d.rad << " " << d.start << " " << d.span;
        EXPECT_TRUE(kept == fresh || std::isnan(d.start)) << d.rad << " " << d.start << " " << d.span;
        // Asked again, the same box.
        EXPECT_TRUE(arc.getBox() == kept || std::isnan(d.start));
    }
    arc.setArcData(C_arc_data(C_point(10, 10), 1.0, 0.0, pi / 2));
    EXPECT_TRUE(near_point(arc.getBox().max, C_point(11, 11)));
}

// --- transformations -------------------------------------------------------------------------------

TEST_F(ArcTest, MirrorMakesAClockwiseArc) {
    CARC q(C_arc_data(C_point(0, 0), 2.0, 0.0, pi / 2));
    C_transform m;
    m.mirror('M');   // at the x axis
    q.transform(m);
    EXPECT_NEAR(q.span(), -pi / 2, 1e-12);
    EXPECT_TRUE(near_point(q.startPoint(), C_point(2, 0)));
    EXPECT_TRUE(near_point(q.endPoint(), C_point(0, -2)));
}

TEST_F(ArcTest, TransformCases) {
    // A rotation keeps a counter-clockwise arc counter-clockwise.
    CARC q(C_arc_data(C_point(1, 0), 2.0, 0.0, pi / 2));
    C_transform r;
    r.rotation(pi / 2);
    q.transform(r);
    EXPECT_TRUE(near_point(q.centre(), C_point(0, 1)));
    EXPECT_NEAR(q.startAngle(), pi / 2, 1e-12);
    EXPECT_NEAR(q.span(), pi / 2, 1e-12);

    // A full circle keeps its radius and ends with start 0 and span exactly 2π.
    CARC circle(C_arc_data(C_point(1, 1), 2.0, 1.0, 7.0));
    C_transform s;
    s.scaling(3.0, 3.0);
    circle.transform(s);
    EXPECT_EQ(circle.radius(), 2.0);
    EXPECT_EQ(circle.startAngle(), 0.0);
    EXPECT_EQ(circle.span(), two_pi);
    EXPECT_TRUE(near_point(circle.centre(), C_point(3, 3)));
    CARC cw(C_arc_data(C_point(0, 0), 2.0, 1.0, -7.0));
    cw.transform(s);
    EXPECT_EQ(cw.span(), -two_pi);

    // An arc is scaled through its points; the flagged extra point moves along.
    C_arc_data d(C_point(0, 0), 1.0, 0.0, pi);
    d.flags = 1;
    d.auxPoint = C_point(1, 1);
    CARC half(d);
    half.transform(s);
    EXPECT_NEAR(half.radius(), 3.0, 1e-12);
    EXPECT_TRUE(near_point(half.extraPoint(), C_point(3, 3)));

    // transformPosition moves the centre and scales by the factor only.
    CARC p(C_arc_data(C_point(1, 1), 2.0, 0.5, 1.0));
    C_transform t;
    t.translation(C_point(1, 2));
    p.transformPosition(t, 2.0);
    EXPECT_TRUE(near_point(p.centre(), C_point(2, 3)));
    EXPECT_EQ(p.radius(), 4.0);
    EXPECT_EQ(p.startAngle(), 0.5);
}

TEST_F(ArcTest, CopiesKeepTheWholeRecord) {
    C_arc_data d(C_point(1, 2), 3.0, 0.5, 1.5);
    d.flags = 0x11;
    d.auxPoint = C_point(6, 7);
    CARC arc(attributes(1, 2, 3, 4, 2.0), d);
    arc.setName("x");
    std::unique_ptr<C_geometric> c(arc.copy());
    auto* copy = static_cast<CARC*>(c.get());
    EXPECT_EQ(copy->getExtraPointFlags(), 0x11);
    EXPECT_EQ(copy->extraPoint().y, 7.0);
    EXPECT_EQ(copy->colour(), 3);
    EXPECT_TRUE(copy->name().isEmpty());
    EXPECT_EQ(copy->isaCopyOf(&arc), 1);
    copy->setLineType(1);
    EXPECT_EQ(arc.isaCopyOf(copy), 0);   // another line type
}

// --- text forms and numbers ------------------------------------------------------------------------

TEST_F(ArcTest, MathRecordAndInvalidNumbers) {
    CARC arc(C_arc_data(C_point(1, 2), 3.0, 0.5, -1.0));
    EXPECT_STREQ(arc.toMathRecord(C_point(10, 20)).text(),
                 "A 11.000000000000 22.000000000000 3.000000000000 0.500000000000 -1.000000000000\n");
    EXPECT_EQ(arc.hasInvalidNumber(), 0);
    for (int field = 0; field < 3; ++field) {
        C_arc_data d = arc.arcData();
        (field == 0 ? d.cp.x : field == 1 ? d.cp.y : d.rad) = nan_value;
        CARC bad(d);
        EXPECT_EQ(bad.hasInvalidNumber(), 1) << field;
    }
    // The angles are not tested.
    CARC angles(C_arc_data(C_point(1, 2), 3.0, nan_value, HUGE_VAL));
    EXPECT_EQ(angles.hasInvalidNumber(), 0);
}

// --- drawing -----------------------------------------------------------------------------------------

TEST_F(ArcTest, DrawGoldenLog) {
    settings.setCentreMarks(1);
    C_arc_data d(C_point(1, 2), 3.0, 0.5, 1.0);
    d.flags = 1;
    d.auxPoint = C_point(4, 4);
    CARC arc(attributes(0, 1, 4, 2, 1.0), d);
    C_recording_display device;
    device.setExpand(false);
    arc.draw(&device, highlight_mode);
    EXPECT_EQ(device.text(),
              "drawArc 1 2 3 0.5 1 pen=0 type=1 colour=4 layer=2 scale=1 mode=1\n"
              "drawCross 1 2 mode=1\n"
              "drawSquare 4 4 mode=1\n");
    // A pen pass draws only the element's colour; the cross belongs to pen 1.
    device.clearLog();
    arc.drawPen(&device, normal_mode, 3);
    EXPECT_EQ(device.text(), "");
    arc.drawPen(&device, normal_mode, 4);
    EXPECT_EQ(device.count("drawArc"), 1);
    EXPECT_EQ(device.count("drawCross"), 0);
    device.clearLog();
    CARC one(attributes(0, 0, 1, 2, 1.0), d);
    one.drawPen(&device, normal_mode, 0);
    EXPECT_EQ(device.count("drawCross"), 1);
    EXPECT_EQ(device.count("drawSquare"), 0);
}

TEST_F(ArcTest, StyledLineTypesDrawTheirPatternPieces) {
    // Line type 31 is drawn with the pattern file 41: a dash of colour 4 over 3 of every 5
    // units and a dot of colour 5 at 4.
    std::filesystem::create_directories(root_ / "lib/linestyles");
    std::ofstream(root_ / "lib/linestyles/41") << "LINETYPE DESCRIPTIONFILE\nMUSTERLAENGE\n5\nFESTLAENGE\n0\n"
                                                  "MUSTER\nL 0 0 3 0 0 3 4 1\nL 0 0 1 0 4 1 5 1\nEND MUSTER\nEND\n";
    CARC arc(attributes(0, 31, 2, 1, 1.0), C_arc_data(C_point(0, 0), 10.0, 0.0, pi));
    C_recording_display device;
    device.setExpand(false);
    arc.draw(&device, normal_mode);
    EXPECT_EQ(device.text().find("drawArc 0 0 10 0 3.14159"), std::string::npos) << device.text();
    EXPECT_GT(device.lines().size(), 4u);
    EXPECT_NE(device.text().find("colour=4"), std::string::npos);
    EXPECT_NE(device.text().find("colour=5"), std::string::npos);
    EXPECT_EQ(settings.ncDrawing(), 0);   // set for the pieces only
    // A pen pass draws the pieces of that colour only.
    device.clearLog();
    arc.drawPen(&device, normal_mode, 5);
    EXPECT_FALSE(device.lines().empty());
    EXPECT_EQ(device.text().find("colour=4"), std::string::npos) << device.text();
    EXPECT_EQ(arc.lineType(), 31);
}

TEST_F(ArcTest, DrawingNeverChangesTheElement) {
    // Line type 31 has no line-style file here: the arc is drawn solid and keeps its type,
    // and the pen chosen for drawing is put back.
    settings.setColorMode(1);
    CARC arc(attributes(6, 31, 4, 2, 1.0), C_arc_data(C_point(0, 0), 1.0, 0.0, 1.0));
    C_recording_display device;
    device.setExpand(false);
    arc.draw(&device, normal_mode);
    EXPECT_EQ(device.count("drawArc"), 1);
    EXPECT_NE(device.text().find("pen=3 type=31"), std::string::npos) << device.text();
    EXPECT_EQ(arc.lineType(), 31);
    EXPECT_EQ(arc.pen(), 6);
    arc.draw(nullptr, normal_mode);   // no device: nothing
}

// --- links and dimensioning --------------------------------------------------------------------

TEST_F(ArcTest, AcceptedLinkRoles) {
    CARC arc(C_point(0, 0), 1.0);
    struct Case {
        std::int16_t role;
        int accepted, handled;
    };
    const Case cases[] = {
        {0, 1, 1},  {-26, 1, 1}, {-24, 1, 1}, {-23, 1, 0}, {-22, 1, 0}, {-21, 1, 1},
        {-12, 0, 1}, {-11, 0, 1}, {-9, 0, 1},  {-8, 0, 1},  {25, 0, 0},  {-1, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(arc.acceptsLink(c.role, nullptr, nullptr), c.accepted) << c.role;
        EXPECT_EQ(arc.updateFromLink(c.role, nullptr, nullptr), c.handled) << c.role;
    }
}

TEST_F(ArcTest, TangentLineFollowsTheCircle) {
    CARC circle(C_point(0, 0), 2.0);
    CLINE tangent(C_point(1, std::sqrt(3.0)), C_point(4, 0));   // from the tangent point to (4, 0)
    circle.associate(role_tangent, &tangent, nullptr);
    circle.setRadius(3.0);
    // Any update of the arc re-fits its tangent lines, keeping their far end.
    EXPECT_EQ(circle.updateFromLink(0, nullptr, nullptr), 1);
    EXPECT_TRUE(near_point(tangent.endPoint(), C_point(4, 0)));
    EXPECT_NEAR(tangent.startPoint().distance(C_point(0, 0)), 3.0, 1e-9);
    const C_point r = tangent.startPoint();
    const C_point v = tangent.endPoint() - r;
    EXPECT_NEAR(r.x * v.x + r.y * v.y, 0.0, 1e-9);   // perpendicular to the radius
    EXPECT_GT(tangent.startPoint().y, 0.0);          // the tangent point nearer the old one
    // A circle grown over the far end leaves the line as it was.
    const C_segment before = tangent.segment();
    circle.setRadius(5.0);
    circle.updateFromLink(role_tangent, &tangent, nullptr);
    EXPECT_TRUE(near_point(tangent.startPoint(), before.start));
    circle.links().removeValue(&tangent);
    tangent.links().removeValue(&circle);
}

// The variable dimension as the arc sees it through the shared services.
struct VardimValues {
    int kind = 0;
    int fixPoint = 0;
    int side = 1;
    C_transform adjust;
};
VardimValues vardim_values;

TEST_F(ArcTest, DrivenByAVariableDimension) {
    const C_line_link_services saved = line_link_services();
    C_line_link_services& services = line_link_services();
    services.adjustPoint = [](C_geometric&) { return vardim_values.adjust; };
    services.dimensionKind = [](const C_geometric&) { return vardim_values.kind; };
    services.fixPoint = [](const C_geometric&) { return vardim_values.fixPoint; };
    services.sideOf = [](const C_geometric&, const C_point&) { return vardim_values.side; };
    C_transform move, size, half, turn;
    move.translation(C_point(1, 2));
    size.translation(C_point(5, 0));
    half.translation(C_point(0, 3));
    turn.rotation(pi / 2);
    struct Case {
        const char* why;
        int kind, fixPoint, side;
        C_transform adjust;
        C_point centre;
        double radius;
    };
    const Case cases[] = {
        {"moved by the translation", 0, 0, 1, move, {4, 3}, 2.0},
        {"moved the other way on the other side", 0, 4, -1, move, {2, -1}, 2.0},
        {"a radius", 2, 0, 1, size, {3, 1}, 5.0},
        {"a radius of 0 is no value", 2, 0, 1, half, {3, 1}, 2.0},
        {"a diameter", 4, 0, 1, size, {3, 1}, 2.5},
        {"turned", 1, 0, 1, turn, {-1, 3}, 2.0},
        {"turned back on the other side", 1, 4, -1, turn, {1, -3}, 2.0},
    };
    C_geometric dimension;
    for (const Case& c : cases) {
        vardim_values = {c.kind, c.fixPoint, c.side, c.adjust};
        CARC arc(C_point(3, 1), 2.0);
        EXPECT_EQ(arc.updateFromLink(role_vardim_first, &dimension, nullptr), 1) << c.why;
        EXPECT_TRUE(near_point(arc.centre(), c.centre, 1e-12)) << c.why;
        EXPECT_NEAR(arc.radius(), c.radius, 1e-12) << c.why;
    }
    services = saved;
}

TEST_F(ArcTest, DimensionOfAFullCircle) {
    CARC circle(C_point(1, 1), 2.0);
    C_dim_params d;
    d.hv = 0x01;
    d.type = 0x80;   // the axonometric bit stays
    circle.dimension(d, C_point(5, 5));
    EXPECT_EQ(d.type, 0x80 | 4);
    EXPECT_EQ(d.hv, 0);
    EXPECT_TRUE(near_point(d.p1, C_point(-1, 1), 1e-12));   // a horizontal diameter
    EXPECT_TRUE(near_point(d.p2, C_point(3, 1), 1e-12));
    EXPECT_EQ(d.e1, &circle);
    EXPECT_EQ(d.e2, &circle);
    // With both bits the pick direction decides, and the bits stay.
    d.hv = 0x03;
    circle.dimension(d, C_point(1, 5));   // picked above: θ = π/2
    EXPECT_EQ(d.hv, 0x03);
    EXPECT_TRUE(near_point(d.p1, C_point(-1, 1), 1e-12));
    // hv 0x02 gives a vertical diameter; 0x20 one along the angle.
    d.hv = 0x02;
    circle.dimension(d, C_point(5, 5));
    EXPECT_TRUE(near_point(d.p1, C_point(1, -1), 1e-12));
    d.hv = 0x20;
    d.angle = pi / 4;
    circle.dimension(d, C_point(5, 5));
    EXPECT_NEAR((d.p2 - d.p1).x, (d.p2 - d.p1).y, 1e-12);
    // Picked below the centre: p1 and p2 change places.
    d.hv = 0;
    circle.dimension(d, C_point(1, -5));
    EXPECT_TRUE(near_point(d.p1, C_point(-1, 1), 1e-12));
    EXPECT_TRUE(near_point(d.p2, C_point(3, 1), 1e-12));
    // fullCircleMode: a radius towards the pick.
    settings.setFullCircleMode(1);
    circle.dimension(d, C_point(1, 5));
    EXPECT_EQ(d.type & 0x7f, 2);
    EXPECT_EQ(d.ps, 8);
    EXPECT_TRUE(near_point(d.p1, C_point(1, 1)));
    EXPECT_TRUE(near_point(d.p2, C_point(1, 3), 1e-12));
}

TEST_F(ArcTest, DimensionOfAnArc) {
    CARC q(C_arc_data(C_point(0, 0), 2.0, 0.0, pi / 2));
    C_dim_params d;
    struct Case {
        const char* why;
        C_point pick;
        C_point p2;
    };
    const Case cases[] = {
        {"picked on the arc's side", {3, 3}, {std::sqrt(2.0), std::sqrt(2.0)}},
        {"picked opposite: the arc point in the other direction", {-3, -3}, {std::sqrt(2.0), std::sqrt(2.0)}},
        {"outside in both directions: the nearer end", {-1, 3}, {0, 2}},
    };
    for (const Case& c : cases) {
        d.ps = 0x10;   // kept when 0x10 or 0x40 is set
        q.dimension(d, c.pick);
        EXPECT_EQ(d.type & 0x7f, 2) << c.why;
        EXPECT_EQ(d.ps, 0x10) << c.why;
        EXPECT_TRUE(near_point(d.p1, C_point(0, 0))) << c.why;
        EXPECT_TRUE(near_point(d.p2, c.p2, 1e-12)) << c.why;
    }
    // A chord dimension from the start to the end, reversed for a clockwise arc.
    d.hv = 0x10;
    q.dimension(d, C_point(3, 3));
    EXPECT_EQ(d.type & 0x7f, 0);
    EXPECT_EQ(d.of1, 2);
    EXPECT_EQ(d.of2, 3);
    EXPECT_TRUE(near_point(d.intersection, C_point(0, 0)));
    CARC cw(C_arc_data(C_point(0, 0), 2.0, pi / 2, -pi / 2));
    cw.dimension(d, C_point(3, 3));
    EXPECT_EQ(d.of1, 3);
    EXPECT_TRUE(near_point(d.p1, cw.endPoint(), 1e-12));
}

TEST_F(ArcTest, ModifyDimRefreshesAfterAChange) {
    // A moved circle keeps its horizontal diameter.
    CARC circle(C_point(1, 1), 2.0);
    C_dim_params d;
    d.hv = 0x01;
    circle.dimension(d, C_point(0, 0));
    C_transform move;
    move.translation(C_point(10, 5));
    circle.transform(move);
    circle.modifyDim(d, C_point(0, 0));
    EXPECT_TRUE(near_point(d.p1, C_point(9, 6), 1e-12));
    EXPECT_TRUE(near_point(d.p2, C_point(13, 6), 1e-12));

    // A radius whose direction leaves the shrunk arc flips, and its text goes across.
    CARC q(C_arc_data(C_point(0, 0), 2.0, 0.0, pi / 2));
    C_dim_params r;
    q.dimension(r, C_point(3, 3));
    r.pct = 0.5;
    q.setAngles(pi, pi / 2);
    q.modifyDim(r, C_point(0, 0));
    EXPECT_TRUE(near_point(r.p2, C_point(-std::sqrt(2.0), -std::sqrt(2.0)), 1e-12));
    EXPECT_EQ(r.pct, 1.5);

    // An NC dimension only takes its point by code.
    C_dim_params nc;
    nc.nc = 0x40;
    nc.e1 = &q;
    nc.of1 = 2;
    nc.p2 = C_point(7, 7);
    q.modifyDim(nc, C_point(0, 0));
    EXPECT_TRUE(near_point(nc.p1, q.startPoint()));
    EXPECT_EQ(nc.p2.x, 7.0);

    // Two measured elements that are one other element: message 200.
    CARC other(C_point(0, 0), 1.0);
    C_dim_params foreign;
    foreign.e1 = foreign.e2 = &other;
    q.modifyDim(foreign, C_point(0, 0));
    EXPECT_EQ(boxes(), std::vector<int>{200});
}

} // namespace

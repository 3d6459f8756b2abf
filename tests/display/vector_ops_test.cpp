// tests/display/vector_ops_test.cpp - the shared vector operations: dash patterns, dotted
// auxiliary lines, chords of arcs and ellipses, cubic flattening, carrier clipping.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/vector_ops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "display/display.h"
#include "core/mglist.h"
#include "display/recording_display.h"
#include "geometry/arc_data.h"
#include "geometry/attributes.h"
#include "geometry/ellipse_data.h"
#include "geometry/freehand_line.h"
#include "geometry/segment.h"

namespace {

constexpr double pi = 3.14159265358979323846;

C_attributes type(unsigned char lineType) {
    C_attributes a;
    a.lineType = lineType;
    return a;
}

/// A target without any widget: records the path calls and answers fixed queries.
struct C_path_log : C_path_target {
    struct Call {
        char kind;  // 'a' setAttributes, 'm' moveTo, 'l' lineTo, 'f' flushPath
        C_point p;
    };
    std::vector<Call> calls;
    double res = 0.5;
    C_box view;
    double height = 1.0;

    void setAttributes(const C_attributes&, T_drawmode) override { calls.push_back({'a', C_point()}); }
    void moveTo(const C_point& p) override { calls.push_back({'m', p}); }
    void lineTo(const C_point& p) override { calls.push_back({'l', p}); }
    void flushPath() override { calls.push_back({'f', C_point()}); }
    double resolution() const override { return res; }
    C_box viewBox() const override { return view; }
    double viewHeight() const override { return height; }

    std::string kinds() const {
        std::string s;
        for (const Call& c : calls) s += c.kind;
        return s;
    }
    int count(char kind) const {
        int n = 0;
        for (const Call& c : calls) n += c.kind == kind;
        return n;
    }
    const C_point& first(char kind) const {
        for (const Call& c : calls)
            if (c.kind == kind) return c.p;
        return calls.front().p;
    }
    const C_point& last(char kind) const {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->kind == kind) return it->p;
        return calls.back().p;
    }
};

C_ellipse_data ellipse(double a, double b, double start, double span, double angle = 0.0) {
    C_ellipse_data e;
    e.a = a;
    e.b = b;
    e.start = start;
    e.span = span;
    e.ang = angle;
    return e;
}

} // namespace

// --- styled lines ----------------------------------------------------------------------

TEST(StyledLine, DashedLineOfLengthTen) {
    C_recording_display d;
    d.drawStyledLine(C_segment(C_point(0, 0), C_point(10, 0)), type(1), normal_mode);
    EXPECT_EQ(d.text(),
              "drawStyledLine 0 0 10 0 pen=0 type=1 colour=1 layer=1 scale=1 mode=0\n"
              "  setAttributes pen=0 type=1 colour=1 layer=1 scale=1 mode=0\n"
              "  moveTo 0 0\n"
              "  lineTo 1.42857 0\n"      // half dash
              "  moveTo 3.57143 0\n"      // gap 2.1429
              "  lineTo 6.42857 0\n"      // dash 2.8571
              "  moveTo 8.57143 0\n"      // gap
              "  lineTo 10 0\n"           // closing half dash
              "  flushPath\n");
}

TEST(StyledLine, DashDotKindsDrawTheirDots) {
    struct Row {
        unsigned char lineType;
        double length;
        const char* kinds;  // after setAttributes and the first moveTo
    } rows[] = {
        // dash-dot, 18.4 long: two periods of 9.2 (dash 6, gap 1.5, dot 0.2, gap 1.5)
        {2, 18.4, "am" "l" "mlm" "l" "mlm" "l" "f"},
        // dash-dot-dot, 21.8 long: two periods of 10.9
        {61, 21.8, "am" "l" "mlmlm" "l" "mlmlm" "l" "f"},
    };
    for (const Row& row : rows) {
        C_path_log log;
        vector_styled_line(log, C_segment(C_point(0, 0), C_point(row.length, 0)), type(row.lineType), normal_mode);
        EXPECT_EQ(log.kinds(), row.kinds) << int(row.lineType);
        EXPECT_NEAR(log.calls[2].p.x, 3.0, 1e-9) << "half dash";
        EXPECT_NEAR(log.calls[3].p.x, 4.5, 1e-9) << "gap";
        EXPECT_NEAR(log.calls[4].p.x, 4.7, 1e-9) << "dot";
    }
}

TEST(StyledLine, ZeroLengthMakesTheFullSequenceAtTheStart) {
    C_path_log log;
    vector_styled_line(log, C_segment(C_point(3, 4), C_point(3, 4)), type(1), normal_mode);
    EXPECT_EQ(log.kinds(), "amlmlmlf");  // the same sequence as length 10, n = 2
    for (const auto& c : log.calls)
        if (c.kind == 'm' || c.kind == 'l') {
            EXPECT_TRUE(c.p == C_point(3, 4));
        }
}

TEST(StyledLine, OtherLineTypesAreSolid) {
    for (int lineType : {0, 4, 5, 60, 62, 255}) {
        C_path_log log;
        vector_styled_line(log, C_segment(C_point(0, 0), C_point(5, 5)), type(lineType), normal_mode);
        EXPECT_EQ(log.kinds(), "amlf") << lineType;
        EXPECT_TRUE(log.calls[2].p == C_point(5, 5));
    }
}

TEST(StyledLine, FreehandBreakLineSwingsToBothSides) {
    C_path_log shortLine;
    vector_styled_line(shortLine, C_segment(C_point(0, 0), C_point(3.9, 0)), type(3), normal_mode);
    EXPECT_EQ(shortLine.kinds(), "amlf");  // shorter than the minimum step: straight

    C_path_log a, b;
    vector_styled_line(a, C_segment(C_point(0, 0), C_point(50, 0)), type(3), normal_mode);
    vector_styled_line(b, C_segment(C_point(0, 0), C_point(50, 0)), type(3), normal_mode);
    ASSERT_GT(a.count('l'), 3);
    ASSERT_EQ(a.calls.size(), b.calls.size());
    std::vector<double> offsets;  // the points between the start and the closing lineTo
    for (std::size_t i = 2; i + 2 < a.calls.size(); ++i) {
        EXPECT_TRUE(a.calls[i].p == b.calls[i].p) << i;  // the same line looks the same
        offsets.push_back(a.calls[i].p.y);
    }
    EXPECT_LT(offsets[0], 0);  // first point right of the line
    for (std::size_t j = 0; j < offsets.size(); ++j) {
        EXPECT_GE(std::fabs(offsets[j]), 0.3 - 1e-9) << j;
        EXPECT_LE(std::fabs(offsets[j]), 1.7 + 1e-9) << j;
        if (j > 0) {
            EXPECT_LT(offsets[j] * offsets[j - 1], 0) << j;  // alternating
        }
    }
    EXPECT_TRUE(a.last('l') == C_point(50, 0));
}

TEST(StyledLine, FreehandBreakLineOnTheDeviceIsTheGeneratorsPolyline) {
    struct Row {
        const char* name;
        C_segment segment;
        bool wavy;  // whether the generator yields points at all
    } rows[] = {
        {"diagonal, 40 long", C_segment(C_point(1, 2), C_point(1 + 24, 2 + 32)), true},
        {"backwards along x", C_segment(C_point(50, -3), C_point(0, -3)), true},
        {"downwards", C_segment(C_point(0, 30), C_point(0, 0)), true},
        {"shorter than the minimum step: straight", C_segment(C_point(0, 0), C_point(3, 0)), false},
        {"zero length: straight", C_segment(C_point(3, 3), C_point(3, 3)), false},
    };
    const C_attributes breakLine = type(3);
    for (const Row& row : rows) {
        C_recording_display d;
        d.drawStyledLine(row.segment, breakLine, highlight_mode);

        // The expected log: the generator's points between the two end points, drawn as one path.
        C_recording_display expected;
        expected.setAttributes(breakLine, highlight_mode);
        expected.moveTo(row.segment.start);
        C_freehand_line generator;
        generator.start(row.segment.start, row.segment.end);
        C_point p;
        int points = 0;
        const C_point along = row.segment.end - row.segment.start;
        while (generator.nextPoint(p)) {
            expected.lineTo(p);
            ++points;
            // Every point lies off the straight line by at least the minimum amplitude.
            const C_point off = p - row.segment.start;
            const double across = std::fabs(along.x * off.y - along.y * off.x) / along.length();
            EXPECT_GE(across, C_freehand_line::minimum_amplitude - 1e-9) << row.name << " " << points;
        }
        expected.lineTo(row.segment.end);
        expected.flushPath();
        EXPECT_EQ(points > 3, row.wavy) << row.name;

        ASSERT_EQ(d.lines().size(), expected.lines().size() + 1) << row.name << "\n" << d.text();
        EXPECT_EQ(d.lines()[0].rfind("drawStyledLine ", 0), 0u) << row.name;
        for (std::size_t i = 0; i < expected.lines().size(); ++i)
            EXPECT_EQ(d.lines()[i + 1], "  " + expected.lines()[i]) << row.name << " line " << i + 1;
    }
}

TEST(StyledLine, AHugeLengthStaysBounded) {
    struct C_counter : C_path_log {
        long moves = 0;
        void moveTo(const C_point&) override { ++moves; }
        void lineTo(const C_point& p) override { end = p; }
        C_point end;
    } counter;
    vector_styled_line(counter, C_segment(C_point(0, 0), C_point(1e300, 0)), type(1), normal_mode);
    EXPECT_EQ(counter.moves, 1 + (1L << 24));  // the period count is capped
    EXPECT_TRUE(counter.end == C_point(1e300, 0));
}

// --- dotted auxiliary lines ------------------------------------------------------------

TEST(ClippedLine, InsideTheViewIsDottedUnchanged) {
    C_path_log log;
    log.view = C_box(-30, -30, 30, 30);
    log.height = 297.0;  // unit 1: dot 0.3, gap 2, period 2.3
    vector_clipped_line(log, C_segment(C_point(0, 0), C_point(23.5, 0)), type(0), normal_mode);
    // n = 10 periods: half dot, then 10 times gap and (but the 10th) dot, then the end.
    EXPECT_EQ(log.count('m'), 1 + 10);
    EXPECT_EQ(log.count('l'), 1 + 9 + 1);
    EXPECT_NEAR(log.calls[2].p.x, 23.5 * 0.3 / 2.3 / 10 / 2, 1e-12);
    EXPECT_NEAR(log.calls[3].p.x, 23.5 * (0.3 / 2 + 2) / 2.3 / 10, 1e-12);
    EXPECT_TRUE(log.last('l') == C_point(23.5, 0));
}

TEST(ClippedLine, EndOutsideTakesTheCarrierAcrossTheView) {
    C_path_log log;
    log.view = C_box(-10, -10, 10, 10);
    log.height = 20;
    vector_clipped_line(log, C_segment(C_point(0, 0), C_point(1, 1)), type(0), normal_mode);
    // (1, 1) lies inside: unchanged.
    EXPECT_TRUE(log.first('m') == C_point(0, 0));
    log.calls.clear();
    vector_clipped_line(log, C_segment(C_point(0, 0), C_point(20, 20)), type(0), normal_mode);
    // The crossing on the segment comes first, the one on its extension second.
    EXPECT_TRUE(log.first('m') == C_point(10, 10));
    EXPECT_TRUE(log.last('l') == C_point(-10, -10));
}

TEST(ClippedLine, NothingWhenTheCarrierMissesOrTouches) {
    struct Row {
        const char* name;
        C_segment segment;
    } rows[] = {
        {"wholly outside", C_segment(C_point(20, 0), C_point(30, 50))},
        {"touches a corner", C_segment(C_point(20, 0), C_point(15, 5))},  // carrier x + y = 20
        {"runs along the border outside", C_segment(C_point(11, -20), C_point(11, 20))},
    };
    for (const Row& row : rows) {
        C_path_log log;
        log.view = C_box(-10, -10, 10, 10);
        log.height = 20;
        vector_clipped_line(log, row.segment, type(0), normal_mode);
        EXPECT_TRUE(log.calls.empty()) << row.name;
    }
    C_recording_display d;  // no view yet: both corners (0, 0)
    d.drawClippedLine(C_segment(C_point(1, 1), C_point(2, 3)), type(0), normal_mode);
    EXPECT_EQ(d.lines().size(), 1u);
}

TEST(ClippedLine, AZeroSizeViewDoesNotLoop) {
    C_path_log log;
    log.view = C_box(-10, -10, 10, 10);
    log.height = 0.0;  // unit 0: the dot pattern has no period
    vector_clipped_line(log, C_segment(C_point(0, 0), C_point(5, 0)), type(0), normal_mode);
    EXPECT_EQ(log.kinds(), "amllf");
    EXPECT_TRUE(log.last('l') == C_point(5, 0));
}

TEST(CarrierClipping, GivesTheCrossingsOfTheInfiniteLine) {
    C_segment s;
    EXPECT_EQ(clip_carrier_to_box(C_segment(C_point(0, 0), C_point(1, 1)), C_box(-10, -10, 10, 10), s), 2);
    EXPECT_TRUE(s.start == C_point(-10, -10));
    EXPECT_TRUE(s.end == C_point(10, 10));
    EXPECT_EQ(clip_carrier_to_box(C_segment(C_point(3, 5), C_point(4, 5)), C_box(0, 0, 100, 50), s), 2);
    EXPECT_TRUE(s.start == C_point(0, 5));
    EXPECT_TRUE(s.end == C_point(100, 5));
    EXPECT_EQ(clip_carrier_to_box(C_segment(C_point(20, 0), C_point(15, 5)), C_box(-10, -10, 10, 10), s), 1);
    EXPECT_TRUE(s.start == C_point(10, 10));
    EXPECT_TRUE(s.end == C_point(0, 0));
}

// --- arcs and ellipses -----------------------------------------------------------------

TEST(EllipseChords, FullCircleOfRadiusTenHasTenChords) {
    EXPECT_NEAR(ellipse_chord_step(10, 0.5, 1), 0.6351, 1e-4);
    C_recording_display d;
    d.drawArc(C_arc_data(C_point(0, 0), 10, 0, 2 * pi), type(0), normal_mode);
    EXPECT_EQ(d.count("lineTo"), 10);
    EXPECT_EQ(d.count("moveTo"), 1);
    EXPECT_EQ(d.count("setAttributes"), 1);
}

TEST(EllipseChords, SpanIsClampedAndStartNormalised) {
    C_path_log log;
    vector_ellipse(log, nullptr, ellipse(10, 10, 0, 7.0), type(0), normal_mode);
    EXPECT_EQ(log.count('l'), 10);  // clamped to 2π, not trunc(7 / 0.6351) + 1 = 12
    EXPECT_NEAR(log.last('l').x, 10, 1e-9);
    EXPECT_NEAR(log.last('l').y, 0, 1e-9);
    log.calls.clear();
    vector_ellipse(log, nullptr, ellipse(10, 10, -1.0, 1.0), type(0), normal_mode);
    EXPECT_NEAR(log.first('m').x, 10 * std::cos(2 * pi - 1), 1e-9);
    EXPECT_NEAR(log.first('m').y, 10 * std::sin(2 * pi - 1), 1e-9);
    EXPECT_NEAR(log.last('l').x, 10, 1e-9);
    log.calls.clear();
    vector_ellipse(log, nullptr, ellipse(10, 10, 1e300, 1.0), type(0), normal_mode);  // no stepping loop
    EXPECT_EQ(log.count('m'), 1);
}

TEST(EllipseChords, DegenerateRecordsAreSkipped) {
    struct Row {
        const char* name;
        C_ellipse_data e;
        bool drawn;
    } rows[] = {
        {"a = 0, b = 5 is drawn", ellipse(0, 5, 0, 2 * pi), true},
        {"both half axes below 0.00001", ellipse(0.000009, -0.000009, 0, 2 * pi), false},
        {"span below 0.00001", ellipse(5, 5, 0, -0.000009), false},
        {"NaN span", ellipse(5, 5, 0, std::nan("")), false},
        {"infinite start", ellipse(5, 5, std::numeric_limits<double>::infinity(), 1), false},
    };
    for (const Row& row : rows) {
        C_path_log log;
        vector_ellipse(log, nullptr, row.e, type(0), normal_mode);
        EXPECT_EQ(!log.calls.empty(), row.drawn) << row.name;
    }
}

TEST(EllipseChords, ResolutionZeroOrNaNStaysBounded) {
    for (double res : {0.0, -1.0, std::nan("")}) {
        C_path_log log;
        log.res = res;
        vector_ellipse(log, nullptr, ellipse(10, 10, 0, 2 * pi), type(0), normal_mode);
        EXPECT_GE(log.count('l'), 1) << res;
        EXPECT_LE(log.count('l'), 100001) << res;
    }
}

TEST(EllipseChords, PlacedAndTransformedTracers) {
    C_path_log log;
    C_ellipse_data e = ellipse(5, 2, 0, pi / 2, pi / 2);
    e.cp = C_point(1, 1);
    vector_ellipse(log, nullptr, e, type(0), normal_mode);
    EXPECT_NEAR(log.first('m').x, 1, 1e-9);  // (5, 0) turned by 90°
    EXPECT_NEAR(log.first('m').y, 6, 1e-9);
    EXPECT_NEAR(log.last('l').x, -1, 1e-9);  // (0, 2) turned by 90°
    EXPECT_NEAR(log.last('l').y, 1, 1e-9);

    // Through a scaling by 2 the tolerance halves: step 2 acos(1 - 0.25 / 10), 15 chords.
    C_transform twice;
    twice.scaling(2, 2);
    log.calls.clear();
    vector_ellipse(log, &twice, ellipse(10, 10, 0, 2 * pi), type(0), normal_mode);
    EXPECT_EQ(log.count('l'), 15);
    EXPECT_NEAR(log.first('m').x, 20, 1e-9);
}

TEST(EllipseChords, ClockwiseArcRunsBackwards) {
    C_path_log log;
    vector_ellipse(log, nullptr, ellipse(10, 10, pi / 2, -pi / 2), type(0), normal_mode);
    EXPECT_NEAR(log.first('m').y, 10, 1e-9);
    EXPECT_NEAR(log.last('l').x, 10, 1e-9);
    EXPECT_NEAR(log.last('l').y, 0, 1e-9);
    for (const auto& c : log.calls)
        if (c.kind == 'l') {
            EXPECT_GE(c.p.x, -1e-9);  // stays in the first quadrant
        }
}

TEST(EllipseChords, DashedArcFitsWholePeriods) {
    // r 10, quarter circle: length 15.708, n = 2 (the arc minimum is trunc(1.57 / 3) + 1 = 1).
    C_recording_display d;
    d.setExpand(true);
    d.drawArc(C_arc_data(C_point(0, 0), 10, 0, pi / 2), type(1), normal_mode);
    EXPECT_EQ(d.count("moveTo"), 1 + 2);
    // The first dash ends at s + half dash x S = π/2 x 4/7/2/2.
    const double t = pi / 2 * 4.0 / 7 / 4;
    std::ostringstream first;
    first << "      lineTo " << C_point(10 * std::cos(t), 10 * std::sin(t)).x;
    bool found = false;
    for (const std::string& line : d.lines()) found |= line.rfind(first.str(), 0) == 0;
    EXPECT_TRUE(found) << d.text();
    const std::string last = d.lines()[d.lines().size() - 2];
    EXPECT_EQ(last, "      lineTo 0 10");
}

TEST(EllipseTracer, OneChordForASweepBelowTheStep) {
    C_path_log log;
    C_ellipse_tracer tracer(log, 3, 3, 0.5, C_point(0, 0));
    tracer.moveTo(0);
    tracer.lineTo(0.4);
    EXPECT_EQ(log.kinds(), "ml");
    tracer.lineTo(0.2);  // behind the current parameter: one chord back
    EXPECT_EQ(log.kinds(), "mll");
}

// --- cubic flattening ------------------------------------------------------------------

TEST(FlattenCubic, StraightSegmentGivesItsEndPoint) {
    const C_point c[4] = {C_point(0, 0), C_point(0, 0), C_point(3, 4), C_point(1, 1)};
    C_mplist points;
    flatten_cubic(c, 0.5, points);
    ASSERT_EQ(points.count(), 1);
    EXPECT_TRUE(points[0] == C_point(4, 5));
}

TEST(FlattenCubic, CurvedSegmentInOrderWithinTolerance) {
    // p(t) = (100 t, 100 t²): second derivative (0, 200).
    const C_point c[4] = {C_point(0, 0), C_point(0, 100), C_point(100, 0), C_point(0, 0)};
    C_mplist points;
    C_recording_display d;
    d.flattenCubic(c, points);
    EXPECT_EQ(d.text(), "flattenCubic 0 0 0 100 100 0 0 0 points=" + std::to_string(points.count()) + "\n");
    ASSERT_GT(points.count(), 4);
    for (int i = 1; i < points.count(); ++i) EXPECT_GT(points[i].x, points[i - 1].x);
    EXPECT_TRUE(points[points.count() - 1] == C_point(100, 100));
    // 200 d² < 5 needs d <= 1/8: exactly eight intervals.
    EXPECT_EQ(points.count(), 8);
}

TEST(FlattenCubic, ZeroResolutionOrNaNEnds) {
    const C_point curved[4] = {C_point(1, 0), C_point(0, 1), C_point(0, 0), C_point(0, 0)};
    const C_point broken[4] = {C_point(std::nan(""), 0), C_point(0, 1), C_point(0, 0), C_point(0, 0)};
    for (const C_point* c : {curved, broken}) {
        C_mplist points;
        flatten_cubic(c, 0.0, points);
        EXPECT_EQ(points.count(), 1 << max_cubic_depth);
    }
}

// tests/dimension/dimension_test.cpp - the dimension element: the kind-by-form matrix of measures,
// reference and text points, the constructors with their links and messages, the queries,
// copies and comparison, and the record of the drawing file.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/file_stream.h"
#include "core/mglist.h"
#include "core/pointer_map.h"
#include "core/slist.h"
#include "dimension/dimension.h"
#include "tests/dimension/dimension_fixture.h"
#include "elements/arc/arc.h"
#include "elements/base/factory.h"
#include "elements/ellipse/ellipse.h"
#include "elements/group/group.h"
#include "elements/line/line.h"

using namespace dimension_fixture;

namespace {

using Test = DimensionTest;

// --- the kind-by-form matrix ----------------------------------------------------------------------

struct Geometry_case {
    const char* name;
    int kind, hv, nc;
    C_point p1, p2, X;
    double lld, angle;
    double measure;
    C_point r1, r2, text;
};

// Hand-worked from the rules of measuring and text placement, with dtd 1, height 2.5 and pct
// 0.5 (text distance t = dtd - height = -1.5).
const Geometry_case geometry_cases[] = {
    {"aligned", 0, 0x00, 0, {0, 0}, {10, 0}, {}, 5, 0, 10, {0, 5}, {10, 5}, {5, 3.5}},
    {"horizontal", 0, 0x01, 0, {0, 0}, {10, 4}, {}, 6, 0, 10, {0, 6}, {10, 6}, {5, 4.5}},
    {"vertical below", 0, 0x02, 0, {0, 0}, {4, 10}, {}, -6, pi / 2, 10, {6, 0}, {6, 10}, {7.5, 5}},
    {"directed 3-4-5", 0, 0x20, 0, {0, 0}, {3, 4}, {}, 2, 0, 3, {0, 2}, {3, 2}, {1.5, 0.5}},
    {"text on line", 8, 0x00, 0, {0, 0}, {0, 10}, {}, 4, 0, 10, {-4, 0}, {-4, 10}, {-2.5, 5}},
    {"radius", 2, 0x00, 0, {0, 0}, {10, 0}, {}, 0, 0, 10, {0, 0}, {10, 0}, {5, -1.5}},
    {"diameter directed", 4, 0x20, 0, {-5, 0}, {5, 0}, {}, 3, 0, 10, {-5, 3}, {5, 3}, {0, 1.5}},
    {"angle", 1, 0x00, 0, {10, 0}, {0, 10}, {0, 0}, 8, 0, pi / 2, {8, 0}, {0, 8}, {6.5 * std::cos(pi / 4), 6.5 * std::sin(pi / 4)}},
    {"angle on arc", 16, 0x00, 0, {10, 0}, {0, 10}, {0, 0}, 10, 0, pi / 2, {10, 0}, {0, 10}, {7 * std::cos(pi / 4), 7 * std::sin(pi / 4)}},
    {"arc length", 0, 0x10, 0, {10, 0}, {0, 10}, {0, 0}, 2, pi / 2, pi / 2, {12, 0}, {0, 12}, {10.5 * std::cos(pi / 4), 10.5 * std::sin(pi / 4)}},
    {"ellipse", 32, 0x00, 0, {0, 0}, {3, 4}, {}, 2, pi / 2, 3, {0, 2}, {3, 2}, {1.5, 0.5}},
    {"point mark", 64, 0x01, 0, {5, 5}, {5, 5}, {3, 4}, 0, 0, 0, {5, 5}, {5, 5}, {8, 9}},
};

TEST_F(Test, KindByFormMatrixGivesMeasureReferenceAndTextPoints) {
    for (const Geometry_case& c : geometry_cases) {
        SCOPED_TRACE(c.name);
        C_dim_params d = params(c.kind, c.hv, c.p1, c.p2);
        d.nc = static_cast<unsigned char>(c.nc);
        d.intersection = c.X;
        d.lld = c.lld;
        d.angle = c.angle;
        CDIMENSION dim(d);
        EXPECT_NEAR(dim.measure(0), c.measure, 1e-9);
        EXPECT_TRUE(near(dim.referencePoint(1), c.r1));
        EXPECT_TRUE(near(dim.referencePoint(2), c.r2));
        EXPECT_TRUE(near(dim.textPosition(), c.text));
        EXPECT_TRUE(near(dim.referencePoint(3), C_point()));
        EXPECT_TRUE(near(dim.extensionEnd(0), C_point()));
    }
}

TEST_F(Test, AnglesReversedLegsAnchorsAndExtensionEnds) {
    C_dim_params d = params(1, 0, {1, 0}, {0, 1});
    d.lld = 10;
    CDIMENSION plain(d);
    EXPECT_NEAR(plain.measure(0), pi / 2, 1e-12);
    EXPECT_TRUE(near(plain.textAnchor(), C_point(10 * std::cos(pi / 4), 10 * std::sin(pi / 4))));
    for (int hv : {0x04, 0x08, 0x0c}) {
        d.hv = static_cast<unsigned char>(hv);
        EXPECT_NEAR(CDIMENSION(d).measure(0), 3 * pi / 2, 1e-12) << hv;
    }

    // A negative distance puts the extension ends 1.5 beyond the line on its own side.
    CDIMENSION below(params(0, 0, {0, 0}, {10, 0}));
    below.params().lld = -4;
    EXPECT_TRUE(near(below.extensionEnd(1), C_point(0, -5.5)));
    EXPECT_TRUE(near(below.extensionEnd(2), C_point(10, -5.5)));

    // A radius to the upper left reads upright: its text direction is turned by π.
    CDIMENSION radius(params(2, 0, {0, 0}, {-3, 3}));
    EXPECT_NEAR(radius.textAngle(1), 3 * pi / 4 + pi, 1e-12);

    // The baseline form puts its text beside extension end 2.
    CDIMENSION base(params(0, 0, {0, 0}, {10, 0}));
    base.params().lld = 5;
    base.params().nc = 0x04;
    base.params().textOffsetDistance = 2;
    base.params().textOffsetAngle = pi;
    EXPECT_TRUE(near(base.textPosition(), C_point(8, 6.5)));
}

TEST_F(Test, OffsetForValueMovesExactlyOneWindowedPoint) {
    CDIMENSION d(params(0, 0, {0, 0}, {10, 0}));
    C_point w[5] = {{8, -1}, {12, -1}, {12, 1}, {8, 1}, {8, -1}};
    C_tslist<C_point> window;
    for (C_point& p : w) window.append(&p);
    double out[2] = {0, 0};
    ASSERT_EQ(d.offsetForValue(window, 12.0, out), 1);
    EXPECT_NEAR(out[0], 2.0, 1e-12);
    EXPECT_NEAR(out[1], 0.0, 1e-12);

    C_point all[5] = {{-1, -1}, {12, -1}, {12, 1}, {-1, 1}, {-1, -1}};
    C_tslist<C_point> both;
    for (C_point& p : all) both.append(&p);
    out[0] = out[1] = 7;
    EXPECT_EQ(d.offsetForValue(both, 12.0, out), 0);
    EXPECT_EQ(out[0], 7);
    CDIMENSION angle(params(1, 0, {9, 0}, {0, 9}));
    EXPECT_EQ(angle.offsetForValue(window, 12.0, out), 0);

    // A zero unit factor or scale gives no displacement instead of a division by zero.
    d.params().unitFactor = 0.0;
    ASSERT_EQ(d.offsetForValue(window, 12.0, out), 1);
    EXPECT_EQ(out[0], 0.0);
    window.clear();
    both.clear();
}

TEST_F(Test, ZeroLengthDimensionsGiveNeutralPlacement) {
    CDIMENSION d(params(0, 0, {3, 3}, {3, 3}));
    d.setTextPosition(0.5);
    EXPECT_TRUE(std::isfinite(d.params().pct));
    d.placeText(d.referencePoint(1), {5, 5}, 2.0);
    EXPECT_EQ(d.params().pct, 2.0);
    d.placeTextOnLine({5, 5}, 2.0);
    EXPECT_TRUE(std::isfinite(d.params().pct));
    CDIMENSION angle(params(1, 0, {3, 3}, {3, 3}));
    angle.params().lld = 0;
    angle.placeTextAngular({5, 5}, 2.0);
    EXPECT_EQ(angle.params().pct, 1.0);
    EXPECT_TRUE(std::isfinite(angle.arrowDepth()));
    EXPECT_TRUE(angle.getBox().min.x <= angle.getBox().max.x);
}

// --- construction --------------------------------------------------------------------------------------

TEST_F(Test, PlainConstructorAdaptsToTheAxonometricViewAndTakesTheDimensionLayer) {
    CDIMENSION flat;
    EXPECT_EQ(flat.params().type & 0x80, 0);
    EXPECT_EQ(flat.layer(), 2);

    program_axo().setCrosshairMode(1);
    settings.setAxoType(2);
    settings.setAxoAngleI(0.4);
    settings.setAxoAngleJ(2.6);
    program_axo().setPlane(axo_plane_jk);
    settings.setDimensionLayer(9);
    CDIMENSION axo;
    EXPECT_EQ(axo.params().type & 0x80, 0x80);
    EXPECT_EQ(axo.params().axoType, 2);
    EXPECT_EQ(axo.params().axoPlane, axo_plane_jk);
    EXPECT_DOUBLE_EQ(axo.params().axoAngleI, 0.4);
    EXPECT_DOUBLE_EQ(axo.params().axoAngleJ, 2.6);
    EXPECT_EQ(axo.layer(), 9);
    CDIMENSION fromParams(settings.dimensionStyle());
    EXPECT_EQ(fromParams.params().type & 0x80, 0);
    EXPECT_EQ(fromParams.layer(), 9);
    program_axo().setPlane(axo_plane_ik);
}

TEST_F(Test, TwoPointDimensionOrdersPointsAndSwapsItsElements) {
    CLINE la({10, 0}, {10, 5}), lb({0, 0}, {0, 5});
    // The first picked point ends up as p2: nc bit 0x10 and the elements crosswise.
    CDIMENSION d(&la, &lb, {10, 0}, {0, 0}, {5, 4});
    EXPECT_TRUE(near(d.params().p1, {0, 0}));
    EXPECT_EQ(d.params().nc & 0x10, 0x10);
    EXPECT_EQ(d.params().e1, &lb);
    EXPECT_EQ(d.params().e2, &la);
    EXPECT_EQ(d.params().of1, 1);
    EXPECT_EQ(d.params().of2, 1);
    EXPECT_NEAR(d.params().lld, 4.0, 1e-12);
    EXPECT_EQ(d.params().text, "10");
    EXPECT_EQ(d.links().count(), 2);
    EXPECT_EQ(la.links().count(), 1);

    // The reserved value 1 means no element; a point that is no end point drops its element.
    setWarning(1);
    CLINE middle({-5, 0}, {5, 0});
    CDIMENSION free(no_element(), &middle, {1, 0}, {9, 0}, {5, 3});
    EXPECT_EQ(free.params().e1, nullptr);
    EXPECT_EQ(free.params().e2, nullptr);
    EXPECT_EQ(free.params().nc & 0x10, 0);
    EXPECT_EQ(boxes(), std::vector<int>{message_not_associative});
    // The commands' one-shot switch suppresses the warning once.
    default_message_sink().clear();
    dimension_warning_off = 1;
    CDIMENSION quiet(no_element(), no_element(), {1, 0}, {9, 0}, {5, 3});
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(dimension_warning_off, 0);
}

TEST_F(Test, ChainAndBaselineDimensionsFollowTheirBase) {
    CLINE l({0, 0}, {10, 0});
    CDIMENSION base(&l, &l, {0, 0}, {10, 0}, {5, 5});
    ASSERT_EQ(l.links().count(), 1);   // one element carrying both points: one link
    CLINE next({10, 0}, {20, 0});
    CDIMENSION chain(&next, &next, &base, {10, 0}, {20, 0});
    EXPECT_EQ(chain.params().nc & 0x07, 0x02);
    EXPECT_EQ(next.links().count(), 1);
    EXPECT_NEAR(chain.params().lld, 5.0, 1e-12);
    EXPECT_EQ(chain.params().pct, 0.5);
    EXPECT_EQ(chain.params().sh & 0x03, 0x01);

    default_message_sink().clear();
    CDIMENSION orphan(&next, &next, reinterpret_cast<CDIMENSION*>(no_element()), {10, 0}, {20, 0});
    EXPECT_EQ(boxes(), std::vector<int>{message_no_base_dimension});

    CDIMENSION baseline(&next, &base, {0, 0}, {20, 0});
    EXPECT_EQ(baseline.params().nc, 5);
    EXPECT_EQ(baseline.params().pct, 1.0);
    EXPECT_EQ(baseline.params().e2, &next);
    EXPECT_EQ(baseline.params().of2, 2);
    base.params().nc |= 0x08;
    CDIMENSION flipped(no_element(), &base, {0, 0}, {20, 0});
    EXPECT_EQ(flipped.params().nc, 13);
    EXPECT_EQ(flipped.params().pct, 0.0);
    int roleTwo = 0;
    for (const C_assoc_node* n = base.links().first(); n; n = n->next) roleTwo += n->role == 2;
    EXPECT_EQ(roleTwo, 3);
}

TEST_F(Test, AngleConstructorsSetRangesAndReflexFlags) {
    // Through a centre and two points: an arc above π keeps the smaller range.
    CDIMENSION reflex({0, 0}, {10, 0}, {0, -10}, {8, 0}, 0, no_element(), no_element());
    EXPECT_EQ(reflex.params().nc & 0x10, 0x10);
    EXPECT_NEAR(reflex.params().arcStart, 3 * pi / 2, 1e-12);
    EXPECT_NEAR(reflex.params().arcSpan, pi / 2, 1e-12);
    EXPECT_NEAR(reflex.params().lld, 8.0, 1e-12);
    CDIMENSION small({0, 0}, {10, 0}, {0, 10}, {8, 0}, 0, no_element(), no_element());
    EXPECT_EQ(small.params().nc & 0x10, 0);
    EXPECT_NEAR(small.params().arcSpan, pi / 2, 1e-12);

    // Continuing it widens the base's range to the new point.
    CDIMENSION next(&small, no_element(), {0, 0}, {0, 10}, {-10, 0.0001});
    EXPECT_EQ(next.params().nc & 0x41, 0x41);
    EXPECT_NEAR(small.params().arcSpan, dimension_fixture::pi - std::atan2(0.0001, 10), 1e-9);

    // Of an arc: its end points, both codes, one link.
    CARC arc(C_arc_data({0, 0}, 10, 0, pi / 2));
    CDIMENSION ofArc(&arc, {6, 6});
    EXPECT_EQ(ofArc.kind(), 1);
    EXPECT_EQ(ofArc.params().of1, 2);
    EXPECT_EQ(ofArc.params().of2, 3);
    EXPECT_EQ(arc.links().count(), 1);
    EXPECT_NEAR(ofArc.params().lld, std::hypot(6, 6), 1e-12);
    EXPECT_EQ(ofArc.params().text, "90");
    EXPECT_EQ(ofArc.params().suffix, "|");

    // Between two lines: the vertex and the legs towards the picks.
    CLINE a({2, 0}, {10, 0}), b({0, 2}, {0, 10});
    C_mplist points;
    points.append({5, 5});
    points.append({6, 0});
    points.append({0, 6});
    CDIMENSION lines(&a, &b, points, 0);
    EXPECT_TRUE(near(lines.params().intersection, {0, 0}));
    EXPECT_TRUE(near(lines.params().p1, {10, 0}));
    EXPECT_TRUE(near(lines.params().p2, {0, 10}));
    EXPECT_NEAR(lines.measure(0), pi / 2, 1e-12);
    EXPECT_NEAR(lines.params().lld, std::hypot(5, 5), 1e-12);
}

TEST_F(Test, ElementDimensionsItselfAndThreePointAndPointMarkForms) {
    settings.setFullCircleMode(0);
    CARC circle({0, 0}, 5.0);
    C_mplist points;
    points.append({0, 8});
    CDIMENSION diameter(&circle, points, 0);
    EXPECT_EQ(diameter.kind(), 4);
    EXPECT_EQ(diameter.params().hv, 0x20);
    EXPECT_NEAR(diameter.params().angle, direction_angle(diameter.params().p1, diameter.params().p2), 1e-12);
    EXPECT_EQ(diameter.params().text, "10");
    settings.setDiameterOnCircle(1);
    CDIMENSION onCircle(&circle, points, 0);
    EXPECT_EQ(onCircle.params().lld, 0.0);
    settings.setFullCircleMode(1);

    CDIMENSION textOnLine(0, {0, 0}, {10, 0}, {10, 4}, {5, 6}, 8);
    EXPECT_EQ(textOnLine.kind(), 8);
    EXPECT_EQ(textOnLine.params().text, " ");
    EXPECT_EQ(textOnLine.params().ps & 0x10, 0x10);
    EXPECT_EQ(textOnLine.params().sh & 0x03, 0x02);

    CDIMENSION onArc(0, {0, 0}, {10, 0}, {0, 3}, {5, 6}, 16);
    EXPECT_TRUE(near(onArc.params().p2, {0, 10}));
    EXPECT_NEAR(onArc.params().lld, 10.0, 1e-12);

    settings.setOrigin(C_point(1, 1));
    CDIMENSION mark({11, 6.5}, {14, 9}, no_element());
    EXPECT_EQ(mark.kind(), 64);
    EXPECT_TRUE(near(mark.params().intersection, {3, 2.5}));
    EXPECT_EQ(mark.params().text, "10.00/5.50");
    settings.setOrigin(C_point(0, 0));
}

TEST_F(Test, CentringSwitchSetsTheMiddleOrTheCentredPoint) {
    settings.setCentreDimensionText(1);
    CDIMENSION d(no_element(), no_element(), {0, 0}, {40, 0}, {2, 10});
    EXPECT_EQ(d.params().pct, 0.5);
    // The arc-angle form hands 0.5 to setTextPosition, which moves a text longer than the
    // measured value outside, whatever point was picked.
    CARC arc(C_arc_data({0, 0}, 10, 0, pi / 2));
    CDIMENSION a(&arc, {9.9, 0.5});
    CDIMENSION b(&arc, {0.5, 9.9});
    EXPECT_EQ(a.params().pct, b.params().pct);
    b.setTextPosition(0.5);
    EXPECT_EQ(a.params().pct, b.params().pct);
    settings.setCentreDimensionText(0);
    CDIMENSION off(no_element(), no_element(), {0, 0}, {40, 0}, {2, 10});
    EXPECT_LT(off.params().pct, 0.5);
}

// --- queries, copies and comparison --------------------------------------------------------------------------

TEST_F(Test, PickingAndSnappingQueries) {
    CDIMENSION same(params(0, 0, {1, 1}, {1, 1}));
    EXPECT_EQ(same.whichPoint({1, 1}), 1);
    CDIMENSION d(params(0, 0, {0, 0}, {10, 0}));
    d.params().lld = 5;
    EXPECT_EQ(d.whichPoint({10, 0}), 2);
    EXPECT_EQ(d.whichPoint({5, 0}), 0);
    EXPECT_TRUE(near(d.nearestPoint({5, -4}), {10, 0}));   // p2 wins a tie with p1
    const C_point T = d.textPosition();
    C_dim_params markParams = params(64, 0, {0, 0}, {0, 0});
    markParams.intersection = C_point(4, 0);
    CDIMENSION mark(markParams);
    EXPECT_TRUE(near(mark.nearestPoint({2, 0}), {0, 0}));   // the points win a tie with the text
    EXPECT_EQ(d.lot({3, 3}), HUGE_VAL);
    EXPECT_TRUE(near(d.lotPoint({3, 3}), {0, 0}));
    EXPECT_TRUE(near(d.significantPoint(), T));
    EXPECT_NEAR(d.distance({0, 3}), 3.0, 1e-12);
    EXPECT_EQ(d.getDataPoi(), &d.params());
}

TEST_F(Test, CopiesAreComparedWithoutTheirElementsAndStyleExtras) {
    CLINE l({0, 0}, {10, 0});
    CDIMENSION a(&l, &l, {0, 0}, {10, 0}, {5, 5});
    std::unique_ptr<C_geometric> copy(a.copy());
    auto* c = static_cast<CDIMENSION*>(copy.get());
    EXPECT_EQ(c->params().e1, nullptr);
    EXPECT_EQ(c->params().copied, 1);
    EXPECT_EQ(c->isaCopyOf(&a), 0);   // the point codes differ
    c->params().of1 = a.params().of1;
    c->params().of2 = a.params().of2;
    c->params().copied = 0;
    c->params().secondUnitFactor = 0.001;
    c->params().frame = 3;
    c->params().textOffsetAngle = 1.0;
    EXPECT_EQ(c->isaCopyOf(&a), 1);
    std::swap(c->params().p1, c->params().p2);
    EXPECT_EQ(c->isaCopyOf(&a), 0);   // points exchanged, codes not
    std::swap(c->params().of1, c->params().of2);
    c->params().of1 = 2;
    c->params().of2 = 1;
    EXPECT_EQ(c->isaCopyOf(&a), 1);
    c->params().text = "11";
    EXPECT_EQ(c->isaCopyOf(&a), 0);
    std::unique_ptr<CDIMENSION> linked(a.copyWithLinks());
    EXPECT_EQ(linked->params().e1, &l);
    EXPECT_EQ(linked->params().of1, 0);

    CDIMENSION broken(params(0, 0, {std::nan(""), 0}, {1, 0}));
    EXPECT_EQ(broken.hasInvalidNumber(), 1);
    EXPECT_EQ(a.hasInvalidNumber(), 0);

    // An exploded linear dimension is one copy with the attributes and no elements.
    C_tslist<C_geometric> cutters, pieces;
    a.setAttributes(4, 1, 6, 7, 2.0);
    a.explodeWith(cutters, pieces);
    ASSERT_EQ(pieces.count(), 1);
    auto* piece = static_cast<CDIMENSION*>(pieces.get());
    EXPECT_EQ(piece->params().e1, nullptr);
    EXPECT_EQ(piece->layer(), 7);
    EXPECT_EQ(piece->getScale(), 2.0);
    delete piece;
}

TEST_F(Test, LayersAndBoxes) {
    CDIMENSION d(params(0, 0, {0, 0}, {10, 0}));
    d.objectToLayer(11, 8);
    d.objectToLayer(7, 0);
    EXPECT_EQ(d.layer(), 2);
    d.objectToLayer(7, 8);
    EXPECT_EQ(d.layer(), 8);
    settings.setDimensionLayer(12);
    d.toCurrentLayer();
    EXPECT_EQ(d.layer(), 12);

    // An angle with its text outside reaches 10/lld beyond the start of its arc.
    C_dim_params p = params(1, 0, {20, 0}, {0, 20});
    p.lld = 20;
    p.pct = 1.5;
    CDIMENSION angle(p);
    const C_box box = angle.getBox();
    const double r = 20 + 2.5;
    EXPECT_NEAR(box.min.y, r * std::sin(-10.0 / 20), 1e-9);
}

// The box is kept between redraws; every input changed in place gives the box a dimension
// measuring afresh gives, never the kept one.
TEST_F(Test, KeptBoxFollowsEveryChangeMadeInPlace) {
    const int chainSign = settings.suppressChainSign();
    const C_point origin = settings.origin();
    const C_text_data style = settings.dimensionTextStyle();
    struct Case {
        const char* what;
        void (*prepare)(C_dim_params&);
        void (*change)(C_dim_params&);
    };
    const Case cases[] = {
        {"end point", [](C_dim_params&) {}, [](C_dim_params& d) { d.p2.x += 7.0; }},
        {"text", [](C_dim_params&) {}, [](C_dim_params& d) { d.text = "12345678901234567890"; }},
        {"height", [](C_dim_params&) {}, [](C_dim_params& d) { d.height = 7.0f; }},
        {"text position", [](C_dim_params&) {}, [](C_dim_params& d) { d.pct = 2.5; }},
        {"text distance", [](C_dim_params&) {}, [](C_dim_params& d) { d.dtd = 9.0; }},
        {"suffix", [](C_dim_params&) {}, [](C_dim_params& d) { d.suffix = " H7 with a long fit suffix"; }},
        {"tolerances", [](C_dim_params&) {},
         [](C_dim_params& d) {
             d.toleranced = 1;
             d.upper = "+0.0125 0.0125 0.0125 0.0125";
             d.lower = "-0.02";
         }},
        {"text style", [](C_dim_params&) {}, [](C_dim_params&) { settings.dimensionTextStyle().widthFactor = 10.0f; }},
        {"chain sign", [](C_dim_params& d) { d.nc = 0x0c; },
         [](C_dim_params&) { settings.setSuppressChainSign(settings.suppressChainSign() == 0 ? 1 : 0); }},
        {"origin", [](C_dim_params& d) { d.type = 0x40; },
         [](C_dim_params&) { settings.setOrigin(C_point(-12345.0, 678.0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        C_dim_params p = params(0, 0, {0, 0}, {20, 0});
        p.intersection = C_point(10, 5);
        p.lld = 5.0;
        p.text = "20";
        c.prepare(p);
        CDIMENSION d(p);
        const C_box before = d.getBox();
        EXPECT_EQ(d.getBox(), before);
        c.change(d.params());
        const C_box after = d.getBox();
        CDIMENSION fresh(d.params());
        EXPECT_EQ(after, fresh.getBox());
        EXPECT_FALSE(after == before);
        settings.setSuppressChainSign(chainSign);
        settings.setOrigin(origin);
        settings.dimensionTextStyle() = style;
    }
}

TEST_F(Test, DeletedMeasuredElementsLeaveTheDimension) {
    auto* l = new CLINE({0, 0}, {10, 0});
    CDIMENSION d(l, l, {0, 0}, {10, 0}, {5, 5});
    ASSERT_EQ(d.params().e1, l);
    delete l;
    EXPECT_EQ(d.params().e1, nullptr);
    EXPECT_EQ(d.params().e2, nullptr);
    EXPECT_EQ(d.links().count(), 0);
}

// --- records --------------------------------------------------------------------------------------------

using Bytes = std::vector<unsigned char>;

Bytes stored(const C_geometric& e, int mode) {
    settings.setOutputMode(mode);
    Bytes bytes;
    C_output_file out(bytes);
    e.store(out);
    out.close();
    return bytes;
}

TEST_F(Test, NativeRecordRoundTripsThroughTheFactory) {
    setComma(1);
    C_dim_params p = params(0, 0x20, {1, 2}, {30, 4});
    p.lld = 7.5;
    p.angle = 0.25;
    p.text = "12,5";
    p.upper = "+0.1";
    p.lower = "-0.2";
    p.suffix = " H7";
    p.prefix = '}';
    p.arcStart = 0.5;
    p.secondUnitFactor = 0.001;
    p.secondText = "0,03";
    p.extraFlags = 2;
    CDIMENSION d(p);
    const Bytes bytes = stored(d, 1);
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("12.50"), std::string::npos);

    C_input_file in(bytes.data() + 5, bytes.size() - 5);
    C_pointer_map map;
    std::unique_ptr<C_geometric> back(element_factory::create(7));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->retrieve(in, map), 1);
    const C_dim_params& r = static_cast<CDIMENSION*>(back.get())->params();
    EXPECT_EQ(r.text, "12,5");
    EXPECT_EQ(r.decimals, 2);
    EXPECT_TRUE(near(r.p2, {30, 4}));
    EXPECT_EQ(r.angle, 0.25);
    EXPECT_EQ(r.arcStart, 0.5);
    EXPECT_EQ(r.secondText, "0,03");
    EXPECT_EQ(r.extraFlags, 2);
    EXPECT_EQ(r.suffix, " H7");
    EXPECT_EQ(r.prefix, '}');

    // Trailing zeros kept: 12,50 and decimals 0x82.
    d.params().decimals = 0x82;
    const Bytes keep = stored(d, 1);
    C_input_file in2(keep.data() + 5, keep.size() - 5);
    CDIMENSION kept;
    ASSERT_EQ(kept.retrieve(in2, map), 1);
    EXPECT_EQ(kept.params().text, "12,50");
    EXPECT_EQ(kept.params().decimals, 0x82);

    // Modes 5 to 8 write nothing.
    for (int mode : {5, 6, 7, 8}) EXPECT_TRUE(stored(d, mode).empty()) << mode;
}

TEST_F(Test, RecordNamesItsElementsByIdentifierAndTheLoadRelinksThem) {
    C_group root;
    auto* l = new CLINE({0, 0}, {10, 0});
    l->link(root);
    auto* d = new CDIMENSION(l, l, {0, 0}, {10, 0}, {5, 5});
    d->link(root);
    settings.setOutputMode(1);
    Bytes bytes;
    {
        C_output_file out(bytes);
        root.storeMembers(out);
        out.close();
    }
    C_group back;
    C_input_file in(bytes.data(), bytes.size());
    C_pointer_map map;
    ASSERT_TRUE(back.restoreElement(in, map).ok());
    C_tslist<C_geometric> all;
    for (C_geometric* e = back.first(); e; e = e == back.ring() ? nullptr : e->next()) e->remapReferences(map);
    CDIMENSION* read = nullptr;
    CLINE* line = nullptr;
    for (C_geometric* e = back.first(); e; e = e == back.ring() ? nullptr : e->next()) {
        if (e->getType() == 7) read = static_cast<CDIMENSION*>(e);
        if (e->getType() == 11) line = static_cast<CLINE*>(e);
    }
    ASSERT_TRUE(read && line);
    EXPECT_EQ(read->params().e1, line);
    EXPECT_EQ(read->params().e2, line);
    EXPECT_EQ(read->params().of2, 2);
}

// --- the services the other element classes call --------------------------------------------------------

TEST_F(Test, ElementClassesReachTheDimensionThroughTheirServices) {
    CDIMENSION d(params(1, 0, {1, 0}, {0, 1}));
    d.params().nc = 0x46;
    ASSERT_TRUE(line_link_services().dimensionKind);
    EXPECT_EQ(line_link_services().dimensionKind(d), 1);
    EXPECT_FALSE(line_link_services().dimensionLinkFlag(d));
    EXPECT_EQ(ellipse_link_services().linkFlag(d), 0);
    ASSERT_TRUE(group_services().dimensionTextFlags);
    EXPECT_EQ(group_services().dimensionTextFlags(d), 0x46);
    EXPECT_STREQ(element_factory::find(7)->className, "CDIMENSION");
    EXPECT_STREQ(element_factory::find(9)->className, "CVARDIM");
}

} // namespace

// elements/arc/arc.cpp - CARC: construction, the angle rules, records in every output mode, the
// older layout, the dump, drawing, boxes, copies and transformations.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/arc/arc.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iostream>

#include "display/display.h"
#include "display/vector_ops.h"
#include "core/file_stream.h"
#include "core/format.h"
#include "core/transform.h"
#include "geometry/angles.h"
#include "elements/arc/arc_impl.h"
#include "elements/ellipse/ellipse.h"
#include "geometry/ellipse_data.h"
#include "elements/base/factory.h"
#include "elements/group/group.h"
#include "display/line_style.h"
#include "settings/settings.h"

using arc_impl::two_pi;

namespace {

// The record code and value count of a circle and of an arc in the binary 3D exchange.
constexpr std::int32_t exchange_circle_code = 13;
constexpr std::int32_t exchange_circle_values = 3;
constexpr std::int32_t exchange_arc_code = 14;
constexpr std::int32_t exchange_arc_values = 7;
// Old-layout element codes of full circles.
constexpr int old_circle_code = 3;
constexpr int old_filled_circle_code = 83;
constexpr double old_coordinate_limit = 1e7;
constexpr double old_min_size = 0.001;
// The break line is drawn by the devices along straight lines only; like the solid types up
// to it and 61 an arc draws it as one curve.
constexpr unsigned char break_line_type = 3;

bool is_text_export(int mode) {
    return mode >= 9 && mode <= 11;
}

double rounded_to_six_decimals(double v) {
    return c_atof(format_string("%.6f", v));
}

std::int16_t old_record_code(const unsigned char* record) {
    return static_cast<std::int16_t>((record[12] << 8) | record[13]);
}

C_point arc_point(const C_arc_data& a, double angle) {
    C_point p;
    return p.polar(a.cp, a.rad, angle);
}

void widen(C_box& box, double x, double y) {
    box.min.x = std::min(box.min.x, x);
    box.min.y = std::min(box.min.y, y);
    box.max.x = std::max(box.max.x, x);
    box.max.y = std::max(box.max.y, y);
}

} // namespace

// --- the angle rules -------------------------------------------------------------------------

void normalize_arc(C_arc_data& arc) {
    if (arc.span >= 0.0) {
        if (arc.span > two_pi) arc.span = two_pi;
    } else if (arc.span < 0.0) {
        if (arc.span < -two_pi) arc.span = -two_pi;
        arc.start += arc.span;
        arc.span = -arc.span;
    }
    arc.start = arc_impl::reduce_angle(arc.start);
}

namespace {

// The arc's start and span, finite, normalised.
C_arc_data normalised_span(double start, double span) {
    C_arc_data a;
    a.start = start;
    a.span = span;
    normalize_arc(a);
    return a;
}

// Whether the finite angle lies in the normalised arc.
bool in_normalised_arc(const C_arc_data& a, double angle) {
    angle = arc_impl::reduce_angle(angle);
    if (angle < a.start) angle += two_pi;
    return a.start <= angle && angle <= a.start + a.span;
}

} // namespace

std::int16_t angle_in_arc(double start, double span, double angle) {
    if (!std::isfinite(start) || !std::isfinite(span) || !std::isfinite(angle)) return 0;
    return in_normalised_arc(normalised_span(start, span), angle) ? 1 : 0;
}

void transform_arc(C_arc_data& arc, const C_transform& t, bool scaleFullCircle) {
    const bool flagged = arc.flags & 0x01;
    if (arc.span >= two_pi || arc.span <= -two_pi) {
        if (scaleFullCircle && t.at(0, 0) == t.at(1, 1)) arc.rad *= t.at(0, 0);
        arc.cp = t.apply(arc.cp);
        arc.span = arc.span >= two_pi ? two_pi : -two_pi;
        arc.start = 0.0;
        if (flagged) arc.auxPoint = t.apply(arc.auxPoint);
        return;
    }
    const C_point s = t.apply(arc_point(arc, arc.start));
    const C_point m = t.apply(arc_point(arc, arc.start + arc.span / 2.0));
    const C_point e = t.apply(arc_point(arc, arc.start + arc.span));
    arc.cp = t.apply(arc.cp);
    if (flagged) arc.auxPoint = t.apply(arc.auxPoint);
    arc.start = direction_angle(arc.cp, s);
    arc.span = direction_angle(arc.cp, e) - arc.start;
    arc.rad = arc.cp.distance(s);
    // The middle point tells which way round the mapped arc runs (a mirror turns it).
    if (!angle_in_arc(arc.start, arc.span, direction_angle(arc.cp, m)))
        arc.span = arc.span >= 0.0 ? arc.span - two_pi : arc.span + two_pi;
}

// --- construction ----------------------------------------------------------------------------

void CARC::finishConstruction() {
    applyCurveRules();
}

CARC::CARC() {
    finishConstruction();
}

CARC::CARC(C_attributes attributes) : C_element(attributes) {
    finishConstruction();
}

CARC::CARC(C_point centre, C_point startPoint, C_point endPoint) {
    arc_.cp = centre;
    arc_.rad = centre.distance(startPoint);
    arc_.start = direction_angle(centre, startPoint);
    double end = direction_angle(centre, endPoint);
    if (end < arc_.start) end += two_pi;
    arc_.span = end - arc_.start;
    finishConstruction();
}

CARC::CARC(C_point centre, double radius) : arc_(centre, radius, 0.0, arc_full_circle_span) {
    finishConstruction();
}

CARC::CARC(const C_arc_data& data) : arc_(data) {
    finishConstruction();
}

CARC::CARC(C_attributes attributes, const C_arc_data& data) : C_element(attributes), arc_(data) {
    finishConstruction();
}

CARC::CARC(const CARC& source) : C_element(source), arc_(source.arc_) {
    finishConstruction();
}

CARC::CARC(const CARC& source, C_pointer_map& map) : C_element(source, map), arc_(source.arc_) {
    finishConstruction();
}

CARC::CARC(const C_element& element) : C_element(element) {
    const auto* ellipse = dynamic_cast<const CELLIPSE*>(&element);
    if (ellipse && ellipse->isCircular()) {
        const C_ellipse_data& e = ellipse->data();
        arc_.cp = e.cp;
        arc_.rad = e.a;
        arc_.start = e.ang + e.start;
        arc_.span = e.span;
        normalize();
    }
    finishConstruction();
}

C_point CARC::startPoint() const {
    return arc_point(arc_, arc_.start);
}

C_point CARC::endPoint() const {
    return arc_point(arc_, arc_.start + arc_.span);
}

bool CARC::isFullCircle() const {
    return arc_.span >= two_pi;
}

std::int16_t CARC::pointAtAngle(double angle, C_point& out) const {
    if (std::fabs(arc_.span) > two_pi || angle_in_arc(arc_.start, arc_.span, angle)) {
        out = arc_point(arc_, angle);
        return 1;
    }
    return 0;
}

// --- records ---------------------------------------------------------------------------------

void CARC::store(C_output_file& out) const {
    int mode = settings.outputMode();
    if (mode == 5 || mode == 6) {
        if (curve3DGroup) storeCurve(out, mode);
        return;
    }
    storeHeader(out, arc_type_code);
    if (is_text_export(mode))
        storeTextData(out);
    else
        storeRecord(out, mode == 1);
}

void CARC::storeCurve(C_output_file& out, int mode) const {
    C_arc_data a = arc_;
    if (settings.scaleCurveOutput()) {
        C_transform scaling;
        scaling.scaling(settings.scale(), settings.scale());
        transform_arc(a, scaling, true);
    }
    if (mode == 6) {
        const C_point& o = settings.origin();
        if (std::fabs(a.span) > two_pi - 0.00001) {
            out.writeValue(exchange_circle_code);
            out.writeValue(exchange_circle_values);
            out.writeValue(a.cp.x - o.x);
            out.writeValue(a.cp.y - o.y);
            out.writeValue(a.rad);
            return;
        }
        const C_point s = arc_point(a, a.start);
        const C_point e = arc_point(a, a.start + a.span);
        out.writeValue(exchange_arc_code);
        out.writeValue(exchange_arc_values);
        for (double v : {s.x - o.x, s.y - o.y, e.x - o.x, e.y - o.y, a.cp.x - o.x, a.cp.y - o.y,
                         a.span < 0.0 ? -a.rad : a.rad})
            out.writeValue(rounded_to_six_decimals(v));
        return;
    }
    normalize_arc(a);
    const double startDegrees = a.start * 180.0 / arc_impl::pi;
    double endDegrees = (a.start + a.span) * 180.0 / arc_impl::pi;
    if (endDegrees < startDegrees) endDegrees += 360.0;
    out.writeLine(format_string("a %.10f %.10f %.10f %.10f %.10f", a.cp.x, a.cp.y, a.rad, startDegrees,
                                endDegrees),
                  0);
}

void CARC::storeTextData(C_output_file& out) const {
    out.writeLine(format_string("#%.6f", arc_.cp.x), 0);
    out.writeLine(format_string("#%.6f", arc_.cp.y), 0);
    out.writeLine(format_string("#%.6f", arc_.rad), 0);
    out.writeLine(arc_.span < 0.0 ? "#-" : "#+", 0);
    if (std::fabs(arc_.span) >= two_pi) {
        out.writeLine("#cir", 0);
    } else {
        const C_point s = startPoint();
        const C_point e = endPoint();
        out.writeLine("#arc", 0);
        out.writeLine(format_string("#%.6f", s.x), 0);
        out.writeLine(format_string("#%.6f", s.y), 0);
        out.writeLine(format_string("#%.6f", e.x), 0);
        out.writeLine(format_string("#%.6f", e.y), 0);
    }
    out.writeLine("#0", 0);
    storeLineStyle(out);
}

void CARC::storeRecord(C_output_file& out, bool extra) const {
    out.writeValue(arc_.cp.x);
    out.writeValue(arc_.cp.y);
    out.writeValue(arc_.rad);
    out.writeValue(arc_.start);
    out.writeValue(arc_.span);
    if (!extra) return;
    out.writeValue(arc_.flags);
    out.writeValue(arc_.auxPoint.x);
    out.writeValue(arc_.auxPoint.y);
}

int CARC::retrieveRecord(C_input_file& in) {
    if (!in.readValue(arc_.cp.x) || !in.readValue(arc_.cp.y) || !in.readValue(arc_.rad) ||
        !in.readValue(arc_.start) || !in.readValue(arc_.span))
        return 0;
    if (element_host().readsModeOneFields()) {
        if (!in.readValue(arc_.flags) || !in.readValue(arc_.auxPoint.x) || !in.readValue(arc_.auxPoint.y))
            return 0;
    } else {
        arc_.flags = 0;
    }
    return 1;
}

int CARC::retrieve(C_input_file& in, C_pointer_map& map) {
    if (!retrieveHeader(in, map) || !retrieveRecord(in)) return 0;
    if (settings.outputMode() == 3 && settings.retrieveFlag() && getScale() * arc_.rad > 5000.0)
        arc_.rad /= getScale();
    return in.failed() ? 0 : 1;
}

int CARC::retrieveOldLayout(C_input_file& in, const unsigned char* record) {
    double d[9];
    for (double& v : d)
        if (!in.readValue(v)) return 1;
    // Written so that a coordinate that is not a number is refused as well.
    if (!(std::fabs(d[0]) <= old_coordinate_limit) || !(std::fabs(d[1]) <= old_coordinate_limit)) return 1;
    arc_.cp = C_point(d[0], d[1]);
    arc_.rad = d[2];
    arc_.start = 0.0;
    int code = old_record_code(record);
    if (code == old_circle_code || code == old_filled_circle_code) {
        arc_.span = two_pi;
    } else {
        // The old layout holds degrees with 360 added.
        arc_.start = (d[3] - 360.0) / 360.0 * two_pi;
        arc_.span = (d[4] - 360.0) / 360.0 * two_pi - arc_.start;
    }
    setAttributesFromRecord(record);
    return arc_.rad >= old_min_size && arc_.span >= old_min_size ? 0 : 1;
}

// --- text forms ------------------------------------------------------------------------------

void CARC::print() const {
    std::cout << "\nI am a CARC (ADDR="
              << format_string("%jX", static_cast<std::uintmax_t>(reinterpret_cast<std::uintptr_t>(this)))
              << ")\n"
              << "cp = (" << arc_.cp.x << "," << arc_.cp.y << ")\n"
              << "rad = " << arc_.rad << "\n"
              << "start = " << arc_.start << "\n"
              << "span = " << arc_.span << "\n"
              << "Ebene = " << int(layer()) << "\n";
}

std::int16_t CARC::hasInvalidNumber() const {
    return std::isnan(arc_.cp.x) || std::isnan(arc_.cp.y) || std::isnan(arc_.rad) ? 1 : 0;
}

std::int16_t CARC::isaCopyOf(const C_geometric* other) const {
    const auto* o = dynamic_cast<const CARC*>(other);
    if (!o) return 0;
    bool same = arc_.cp == o->arc_.cp && arc_.rad == o->arc_.rad && arc_.start == o->arc_.start &&
                arc_.span == o->arc_.span;
    return same && o->hasLineType(attributes()) ? 1 : 0;
}

C_string CARC::toMathRecord(C_point offset) const {
    return C_string(format_string("A %.12f %.12f %.12f %.12f %.12f\n", arc_.cp.x + offset.x,
                                  arc_.cp.y + offset.y, arc_.rad, arc_.start, arc_.span));
}

// --- drawing ---------------------------------------------------------------------------------

void CARC::drawCurve(C_display* display, T_drawmode mode, int pen, bool penPass) {
    const int type = lineType();
    const bool whole = pen == 0 || pen == colour();
    if (type <= break_line_type || type == 61) {
        if (!whole) return;
        // An arc within one pixel is that pixel: its box is kept, and a device on which the box
        // falls into one pixel draws it without tracing the chords (of an arc that traces any).
        if (ellipse_traces(arc_.rad, arc_.rad, arc_.start, arc_.span)) {
            C_box box;
            getBox(box);
            if (display->drawDot(box, attributes(), mode)) return;
        }
        display->drawArc(arc_, attributes(), mode);
        return;
    }
    C_linestyle style(type >= 30 && type <= 32 ? type + 10 : type);
    if (style.isInvalid()) {
        // Drawn solid; the line type stays, so that the element is saved as it was made.
        if (whole) display->drawArc(arc_, attributes(), mode);
        return;
    }
    style.setArc(arc_.cp, arc_.rad, arc_.start, arc_.span);
    const bool own = drawsInOwnColour();
    const bool ncBefore = settings.ncDrawing() != 0;
    const bool nc = penPass || own;
    if (nc) settings.setNcDrawing();
    C_style_piece piece;
    while (style.nextArcPiece(attributes(), piece)) {
        if (penPass && pen != 0 && pen != piece.attributes.colour) continue;
        const C_attributes& used = own ? piece.attributes : attributes();
        if (piece.isArc)
            display->drawArc(piece.arc, used, mode);
        else
            display->drawStyledLine(piece.segment, used, mode);
    }
    if (nc && !ncBefore) settings.clearNcDrawing();
}

void CARC::draw(C_display* display, T_drawmode mode) {
    if (!display) return;
    const unsigned char savedPen = selectDrawPen();
    drawCurve(display, mode, 0, false);
    if (settings.centreMarks()) {
        display->drawCross(arc_.cp, mode);
        if (arc_.flags & 0x01) display->drawSquare(arc_.auxPoint, mode);
    }
    setPen(savedPen);
}

void CARC::drawPen(C_display* display, T_drawmode mode, int pen) {
    if (!display) return;
    drawCurve(display, mode, pen, true);
    if (settings.centreMarks() && (pen == 0 ? colour() : pen) == 1) display->drawCross(arc_.cp, mode);
}

// --- boxes -----------------------------------------------------------------------------------

namespace {

bool same_bits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

} // namespace

// Redrawing asks every arc for its box, and its end points cost a sine and a cosine each.
void CARC::getBox(C_box& box) const {
    if (boxKnown_ && same_bits(boxKey_.x, arc_.cp.x) && same_bits(boxKey_.y, arc_.cp.y) &&
        same_bits(boxKey_.rad, arc_.rad) && same_bits(boxKey_.start, arc_.start) &&
        same_bits(boxKey_.span, arc_.span)) {
        box = box_;
        return;
    }
    measureBox(box);
    boxKey_ = Box_key{arc_.cp.x, arc_.cp.y, arc_.rad, arc_.start, arc_.span};
    box_ = box;
    boxKnown_ = true;
}

void CARC::measureBox(C_box& box) const {
    box = C_box(startPoint(), endPoint());
    const double r = arc_.rad;
    const C_point& c = arc_.cp;
    // The four axis directions tested as angle_in_arc tests them, the arc normalised once.
    if (!std::isfinite(arc_.start) || !std::isfinite(arc_.span)) return;
    const C_arc_data a = normalised_span(arc_.start, arc_.span);
    if (in_normalised_arc(a, 0.0)) widen(box, c.x + r, c.y);
    if (in_normalised_arc(a, arc_impl::pi / 2.0)) widen(box, c.x, c.y + r);
    if (in_normalised_arc(a, arc_impl::pi)) widen(box, c.x - r, c.y);
    if (in_normalised_arc(a, 4.71238898038469)) widen(box, c.x, c.y - r);
}

C_box CARC::getBox() const {
    C_box box;
    getBox(box);
    widen(box, arc_.cp.x, arc_.cp.y);
    if (arc_.flags & 0x01) widen(box, arc_.auxPoint.x, arc_.auxPoint.y);
    return box;
}

// --- copies and transformations ------------------------------------------------------------

C_geometric* CARC::copy() const {
    return new CARC(*this);
}

C_geometric* CARC::copyFor(C_pointer_map& map) const {
    return new CARC(*this, map);
}

C_geometric* CARC::copyTransformed(const C_transform& t) const {
    // As an ellipse every matrix maps the curve exactly, shears and unequal scales included.
    auto* ellipse = new CELLIPSE(*this);
    ellipse->transform(t);
    if (isLinked() && owner()) owner()->addMemberBox(ellipse);
    return ellipse;
}

C_geometric* CARC::cloneTransformed(const C_transform& t) const {
    return copyTransformed(t);
}

void CARC::transformValue(C_transform t) {
    transform_arc(arc_, t, curve3DGroup != 0);
    reportBoxToOwner();
}

void CARC::transformPosition(C_transform t, double factor) {
    arc_.cp = t.apply(arc_.cp);
    arc_.rad *= factor;
    if (arc_.flags & 0x01) arc_.auxPoint = t.apply(arc_.auxPoint);
    reportBoxToOwner();
}

void CARC::toCurrentLayer() {
    toCurrentLayerOrRule();
}

void CARC::applyLayerByAttributes() {
    applyLayerRule();
}

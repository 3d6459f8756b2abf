// elements/ellipse/ellipse.cpp - CELLIPSE: construction, records in every output mode, the older
// layout, the dump, drawing, links to variable dimensions, copies and transformations.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/ellipse/ellipse.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <numbers>

#include "display/display.h"
#include "core/file_stream.h"
#include "core/format.h"
#include "database/old_layout.h"
#include "core/transform.h"
#include "geometry/angles.h"
#include "elements/arc/arc.h"
#include "elements/base/element_lists.h"
#include "elements/base/factory.h"
#include "elements/group/group.h"
#include "settings/settings.h"

namespace {

constexpr double pi = std::numbers::pi;
constexpr double two_pi = 2.0 * std::numbers::pi;

// Record codes and value counts of the binary 3D exchange.
constexpr std::int32_t exchange_ellipse_code = 15;
constexpr std::int32_t exchange_ellipse_values = 6;
constexpr std::int32_t exchange_arc_code = 16;
constexpr std::int32_t exchange_arc_values = 10;
// A span this close to 2π is written as a whole ellipse in the exchange.
constexpr double exchange_full_tolerance = 1e-5;
constexpr unsigned char hatch_type_code = 18;
constexpr int role_construction_link = -26;
// Offset of the angle (degrees) in the record prefix of the older layout.
constexpr int old_angle_offset = 44;

bool is_arc_type(int type) {
    return type == 12 || type == 16 || type == 26;
}

bool is_text_export(int mode) {
    return mode >= 9 && mode <= 11;
}

double rounded_to_six_decimals(double v) {
    return c_atof(format_string("%.6f", v));
}

double be_double(const unsigned char* p) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | p[i];
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// The polar angle (local frame, degrees) of the point of parameter t.
double polar_degrees(const C_ellipse_data& e, double t) {
    return vector_angle(e.a * std::cos(t), e.b * std::sin(t)) * 180.0 / pi;
}

C_geometric* read_old_ellipse(C_input_file& in, const unsigned char* record) {
    auto* e = new CELLIPSE;
    if (e->retrieveOldFormat(in, record) == 0) return e;
    delete e;
    return nullptr;
}

void ellipse_as_arcs(C_geometric& element, int pieces, T_element_list& arcs) {
    if (auto* e = dynamic_cast<CELLIPSE*>(&element)) e->approximateByArcs(pieces, arcs);
}

const bool services_installed = [] {
    old_layout_readers().ellipse = &read_old_ellipse;
    ellipse_to_arcs = &ellipse_as_arcs;
    return true;
}();

} // namespace

C_ellipse_link_services& ellipse_link_services() {
    static C_ellipse_link_services services;
    return services;
}

// --- construction ----------------------------------------------------------------------------

void CELLIPSE::finishConstruction() {
    (void)services_installed;
    applyCurveRules();
}

CELLIPSE::CELLIPSE() {
    finishConstruction();
}

CELLIPSE::CELLIPSE(C_attributes attributes) : C_element(attributes) {
    finishConstruction();
}

CELLIPSE::CELLIPSE(C_point centre, C_point axisPoint, double A, double B) {
    double s = settings.scale();
    // A broken drawing scale must not turn the axes into infinities.
    if (!(std::isfinite(s) && s > 0.0)) s = 1.0;
    e_.cp = centre;
    e_.ang = direction_angle(centre, axisPoint);
    e_.a = A / s;
    e_.b = B / s;
    e_.start = 0.0;
    e_.span = ellipse_full_span;
    finishConstruction();
}

CELLIPSE::CELLIPSE(C_point centre, C_point axisPoint, C_point corner) {
    e_.cp = centre;
    e_.ang = direction_angle(centre, axisPoint);
    const double dx = corner.x - centre.x, dy = corner.y - centre.y;
    const double c = std::cos(e_.ang), s = std::sin(e_.ang);
    e_.a = std::fabs(dx * c + dy * s);
    e_.b = std::fabs(dy * c - dx * s);
    e_.start = 0.0;
    e_.span = ellipse_full_span;
    finishConstruction();
}

CELLIPSE::CELLIPSE(C_point centre, double ang, double a, double b, C_point startPoint, C_point middle,
                   C_point endPoint) {
    e_.cp = centre;
    e_.ang = ang;
    e_.a = a;
    e_.b = b;
    e_.start = parameterOf(startPoint);
    const double end = parameterOf(endPoint);
    e_.span = end - e_.start;
    if (end < e_.start) e_.span += two_pi;
    // The middle point tells which way the arc runs.
    if (!isWithinArc(middle)) e_.span -= two_pi;
    normalize();
    finishConstruction();
}

CELLIPSE::CELLIPSE(const C_ellipse_data& data) : e_(data) {
    finishConstruction();
}

CELLIPSE::CELLIPSE(C_attributes attributes, const C_ellipse_data& data) : C_element(attributes), e_(data) {
    finishConstruction();
}

CELLIPSE::CELLIPSE(const CELLIPSE& source) : C_element(source), e_(source.e_) {
    finishConstruction();
}

CELLIPSE::CELLIPSE(const CELLIPSE& source, C_pointer_map& map) : C_element(source, map), e_(source.e_) {
    finishConstruction();
}

CELLIPSE::CELLIPSE(const C_element& arc) : C_element(arc) {
    if (is_arc_type(arc.getType())) {
        // getDataPoi only answers the record's address; the arc is not changed.
        const auto* data = static_cast<const C_arc_data*>(const_cast<C_element&>(arc).getDataPoi());
        if (data) e_ = data->toEllipseData();
    }
    finishConstruction();
}

// --- small accessors -------------------------------------------------------------------------

C_point CELLIPSE::pointAt(double t) const {
    return ellipse_point(e_, t);
}

C_point CELLIPSE::startPoint() const {
    return ellipse_point(e_, e_.start);
}

C_point CELLIPSE::endPoint() const {
    return ellipse_point(e_, e_.start + e_.span);
}

double CELLIPSE::parameterOf(const C_point& q) const {
    return ellipse_parameter(e_, q);
}

void CELLIPSE::normalize() {
    normalize_ellipse(e_);
}

bool CELLIPSE::isCircular() const {
    return std::fabs(e_.a - e_.b) < ellipse_circular_tolerance;
}

bool CELLIPSE::storedSpanIsFull() const {
    return e_.span >= two_pi;
}

void CELLIPSE::reportBox() {
    reportBoxToOwner();
}

void CELLIPSE::setArcByPoints(C_point s, C_point e) {
    e_.start = parameterOf(s);
    e_.span = parameterOf(e) - e_.start;
    if (e_.span < 0.0) e_.span += two_pi;
}

// --- records ---------------------------------------------------------------------------------

void CELLIPSE::store(C_output_file& out) const {
    if ((e_.a == 0.0 && e_.b == 0.0) || e_.span == 0.0) return;
    const int mode = settings.outputMode();
    if (mode == 5 || mode == 6) {
        if (curve3DGroup) storeCurve(out, mode);
        return;
    }
    storeHeader(out, getType());
    if (is_text_export(mode)) {
        storeText(out);
        return;
    }
    for (double v : {e_.cp.x, e_.cp.y, e_.a, e_.b, e_.ang, e_.start, e_.span}) out.writeValue(v);
}

void CELLIPSE::storeText(C_output_file& out) const {
    for (double v : {e_.cp.x, e_.cp.y, e_.a, e_.b}) out.writeLine(format_string("#%.6f", v), 0);
    out.writeLine(export_angle_line(e_.ang), 0);
    out.writeLine(e_.span < 0.0 ? "#-" : "#+", 0);
    if (std::fabs(e_.span) >= two_pi) {
        out.writeLine("#cir", 0);
    } else {
        const C_point s = startPoint();
        const C_point e = endPoint();
        out.writeLine("#arc", 0);
        for (double v : {s.x, s.y, e.x, e.y}) out.writeLine(format_string("#%.6f", v), 0);
    }
    out.writeLine("#0", 0);
    storeLineStyle(out);
}

void CELLIPSE::storeCurve(C_output_file& out, int mode) const {
    // The values written come from a copy: the element keeps its geometry.
    C_ellipse_data c = e_;
    if (settings.scaleCurveOutput()) {
        C_transform scaling;
        scaling.scaling(settings.scale(), settings.scale());
        transform_ellipse(c, scaling);
    }
    normalize_ellipse(c);
    if (mode == 5) {
        const double startDegrees = polar_degrees(c, c.start);
        double endDegrees = polar_degrees(c, c.start + c.span);
        if (endDegrees < startDegrees) endDegrees += 360.0;
        out.writeLine(format_string("e %.10f %.10f %.10f %.10f %.10f %.10f %.10f", c.cp.x, c.cp.y, startDegrees,
                                    endDegrees, c.a, c.b, c.ang * 180.0 / pi),
                      0);
        return;
    }
    const C_point& o = settings.origin();
    if (c.span > two_pi - exchange_full_tolerance && c.span < two_pi + exchange_full_tolerance) {
        out.writeValue(exchange_ellipse_code);
        out.writeValue(exchange_ellipse_values);
        for (double v : {c.cp.x - o.x, c.cp.y - o.y, c.a, c.b, std::cos(c.ang), std::sin(c.ang)}) out.writeValue(v);
        return;
    }
    const C_point s = ellipse_point(c, c.start);
    const C_point e = ellipse_point(c, c.start + c.span);
    out.writeValue(exchange_arc_code);
    out.writeValue(exchange_arc_values);
    for (double v : {s.x - o.x, s.y - o.y, e.x - o.x, e.y - o.y, c.cp.x - o.x, c.cp.y - o.y, c.a, c.b})
        out.writeValue(rounded_to_six_decimals(v));
    out.writeValue(std::cos(c.ang));
    out.writeValue(std::sin(c.ang));
}

int CELLIPSE::retrieve(C_input_file& in, C_pointer_map& map) {
    if (!retrieveHeader(in, map)) return 0;
    C_ellipse_data d;
    if (!in.readValue(d.cp.x) || !in.readValue(d.cp.y) || !in.readValue(d.a) || !in.readValue(d.b) ||
        !in.readValue(d.ang) || !in.readValue(d.start) || !in.readValue(d.span))
        return 0;
    e_ = d;
    return in.failed() ? 0 : 1;
}

int CELLIPSE::retrieveOldFormat(C_input_file& in, const unsigned char* record) {
    C_ellipse_data d;
    if (!in.readValue(d.cp.x) || !in.readValue(d.cp.y) || !in.readValue(d.a) || !in.readValue(d.b)) return 1;
    if (!std::isfinite(d.cp.x) || !std::isfinite(d.cp.y) || !std::isfinite(d.a) || !std::isfinite(d.b)) return 1;
    d.start = 0.0;
    d.span = two_pi;
    const double degrees = be_double(record + old_angle_offset);
    double ang = std::isfinite(degrees) ? -degrees * pi / 180.0 : 0.0;
    // A damaged angle may be far out: whole turns first, then the loops of [0, 2π].
    if (std::fabs(ang) > 64.0 * two_pi) ang = std::fmod(ang, two_pi);
    while (ang < 0.0) ang += two_pi;
    while (ang > two_pi) ang -= two_pi;
    d.ang = ang;
    e_ = d;
    setAttributesFromRecord(record);
    return 0;
}

// --- text forms ------------------------------------------------------------------------------

void CELLIPSE::print() const {
    std::cout << "\nI am a CELLIPSE ( ADDR="
              << format_string("%jX", static_cast<std::uintmax_t>(reinterpret_cast<std::uintptr_t>(this)))
              << ")\n"
              << "cp = (" << e_.cp.x << "," << e_.cp.y << ")\n"
              << "a = " << e_.a << " , b = " << e_.b << "\n"
              << "ang = " << e_.ang << " , start = " << e_.start << " , span " << e_.span << "\n"
              << "Ebene = " << int(layer()) << "\n";
}

std::int16_t CELLIPSE::hasInvalidNumber() const {
    return std::isnan(e_.cp.x) || std::isnan(e_.cp.y) || std::isnan(e_.a) || std::isnan(e_.b) ? 1 : 0;
}

std::int16_t CELLIPSE::isaCopyOf(const C_geometric* other) const {
    const auto* o = dynamic_cast<const CELLIPSE*>(other);
    if (!o) return 0;
    const C_ellipse_data& p = o->e_;
    // The angles of the test for axes named the other way round, each in [0, π].
    auto half_turn = [](double a) {
        while (a < 0.0) a += pi;
        while (a > pi) a -= pi;
        return a;
    };
    if (!std::isfinite(e_.ang) || !std::isfinite(p.ang)) return 0;
    const double d = half_turn(e_.ang) - half_turn(p.ang);
    const bool sameAxes = std::fabs(e_.ang - p.ang) < 1e-10 && e_.a == p.a && e_.b == p.b;
    const bool swappedAxes =
        (std::fabs(d + pi / 2.0) < 1e-10 || std::fabs(d - pi / 2.0) < 1e-10) && e_.a == p.b && e_.b == p.a;
    if (!(e_.cp == p.cp) || !(sameAxes || swappedAxes)) return 0;
    if (e_.start != p.start || e_.span != p.span) return 0;
    return o->hasLineType(attributes()) ? 1 : 0;
}

// --- drawing ---------------------------------------------------------------------------------

void CELLIPSE::draw(C_display* display, T_drawmode mode) {
    if (!display) return;
    const unsigned char savedPen = selectDrawPen();
    display->drawEllipse(e_, attributes(), mode);
    if (settings.centreMarks()) {
        display->drawCross(e_.cp, mode);
        drawFocusMarks(display, mode);
    }
    setPen(savedPen);
}

void CELLIPSE::drawFocusMarks(C_display* display, T_drawmode mode) const {
    if (e_.a == e_.b) return;
    const bool alongA = e_.a > e_.b;
    const double f = alongA ? std::sqrt(e_.a * e_.a - e_.b * e_.b) : std::sqrt(e_.b * e_.b - e_.a * e_.a);
    const double c = std::cos(e_.ang), s = std::sin(e_.ang);
    for (double sign : {-1.0, 1.0}) {
        const double lx = alongA ? sign * f : 0.0, ly = alongA ? 0.0 : sign * f;
        display->drawCross(C_point(e_.cp.x + lx * c - ly * s, e_.cp.y + lx * s + ly * c), mode);
    }
}

void CELLIPSE::collectSnapPoints(C_display* display) {
    if (!display) return;
    display->drawCross(e_.cp, normal_mode);
    if (storedSpanIsFull()) return;
    display->drawCross(startPoint(), normal_mode);
    display->drawCross(endPoint(), normal_mode);
}

void CELLIPSE::collectEndPoint(C_display* display, T_drawmode mode, unsigned char which) {
    if (display && which == 1) display->drawCross(e_.cp, mode);
}

// --- links -----------------------------------------------------------------------------------

std::int16_t CELLIPSE::acceptsLink(std::int16_t role, C_geometric* other, void*) {
    if (role == role_construction_link) return 1;
    if (role == role_vardim_first) {
        auto linkFlag = ellipse_link_services().linkFlag;
        return other && linkFlag && linkFlag(*other) != 0 ? 1 : 0;
    }
    return 0;
}

std::int16_t CELLIPSE::updateFromLink(std::int16_t role, C_geometric* other, void*) {
    if (role == role_construction_link) return 1;
    if (role != role_vardim_first) return 0;
    followVariableDimension(other);
    return 1;
}

void CELLIPSE::followVariableDimension(C_geometric* vardim) {
    const C_ellipse_link_services& s = ellipse_link_services();
    C_transform t;
    if (!vardim || !s.adjustment || !s.kind || !s.adjustment(*vardim, t)) return;
    const bool sided = s.fixPoint && s.sideOf && s.fixPoint(*vardim) == 4;
    if (s.kind(*vardim) & 1) {
        if (sided && s.sideOf(*vardim, e_.cp) != 1)
            transformValue(t.inverse());
        else
            transformValue(t);
    } else {
        C_point move = t.apply(C_point(0.0, 0.0));
        if (sided) move *= s.sideOf(*vardim, e_.cp);
        e_.cp += move;
        reportBox();
    }
    if (owner() && owner()->getType() == hatch_type_code && s.clearHatch) s.clearHatch(*owner());
}

// --- copies and transformations --------------------------------------------------------------

C_geometric* CELLIPSE::copy() const {
    return new CELLIPSE(*this);
}

C_geometric* CELLIPSE::copyFor(C_pointer_map& map) const {
    return new CELLIPSE(*this, map);
}

C_geometric* CELLIPSE::copyTransformed(const C_transform& t) const {
    auto* moved = static_cast<CELLIPSE*>(copy());
    moved->transformValue(t);
    C_geometric* result = moved;
    if (moved->isCircular()) {
        result = new CARC(static_cast<const C_element&>(*moved));
        delete moved;
    }
    if (isLinked() && owner()) owner()->addMemberBox(result);
    return result;
}

C_geometric* CELLIPSE::cloneTransformed(const C_transform& t) const {
    return copyTransformed(t);
}

void CELLIPSE::transformValue(C_transform t) {
    transform_ellipse(e_, t);
    reportBox();
}

void CELLIPSE::transformPosition(C_transform t, double factor) {
    e_.cp = t.apply(e_.cp);
    e_.a *= factor;
    e_.b *= factor;
    reportBox();
}

void CELLIPSE::toCurrentLayer() {
    toCurrentLayerOrRule();
}

void CELLIPSE::applyLayerByAttributes() {
    applyLayerRule();
}

std::int16_t CELLIPSE::tangente(C_geometric*) {
    unsupported("C_geometric::tangente");
    return 0;
}

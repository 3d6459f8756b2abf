// elements/line/line.cpp - CLINE: construction, records in every output mode, the older layout,
// the dump, drawing, boxes, copies, transformations, the layer rules and the partner.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/line/line.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>

#include "display/display.h"
#include "core/file_stream.h"
#include "core/format.h"
#include "display/vector_ops.h"
#include "elements/base/factory.h"
#include "elements/group/group.h"
#include "elements/line/linehelp.h"
#include "display/line_style.h"
#include "settings/settings.h"

namespace {

// The record code and value count of a line in the binary 3D exchange.
constexpr std::int32_t exchange_line_code = 11;
constexpr std::int32_t exchange_line_values = 4;
// The element code of an auxiliary line in the older layout.
constexpr int old_auxiliary_line_code = 2;
// Lines of the older layout shorter than 0.001 are refused.
constexpr double old_min_squared_length = 1e-6;

bool is_text_export(int mode) {
    return mode >= 9 && mode <= 11;
}

// The exchange file holds six decimals; the value written is the one a reader of the text
// form would get.
double rounded_to_six_decimals(double v) {
    return c_atof(format_string("%.6f", v));
}

std::int16_t old_record_code(const unsigned char* record) {
    return static_cast<std::int16_t>((record[12] << 8) | record[13]);
}

// The line types every device draws itself.
bool is_device_line_type(unsigned char type) {
    return type == line_type_solid || type == line_type_dashed || type == line_type_dash_dot ||
           type == line_type_freehand || type == line_type_dash_dot_dot;
}

// Sets the NC drawing flag for the pieces of a line style and clears it afterwards unless it
// was set before.
class Nc_drawing_scope {
public:
    explicit Nc_drawing_scope(bool on) : on_(on), wasSet_(settings.ncDrawing() != 0) {
        if (on_) settings.setNcDrawing();
    }
    ~Nc_drawing_scope() {
        if (on_ && !wasSet_) settings.clearNcDrawing();
    }
    Nc_drawing_scope(const Nc_drawing_scope&) = delete;
    Nc_drawing_scope& operator=(const Nc_drawing_scope&) = delete;

private:
    bool on_;
    bool wasSet_;
};

void draw_piece(C_display& display, const C_style_piece& piece, const C_attributes& attributes,
                T_drawmode mode) {
    if (piece.isArc)
        display.drawArc(piece.arc, attributes, mode);
    else
        display.drawStyledLine(piece.segment, attributes, mode);
}

} // namespace

C_line_link_services& line_link_services() {
    static C_line_link_services services;
    return services;
}

CLINE::CLINE() {
    applyLayerRule();
}

CLINE::CLINE(C_point start, C_point end) : segment_(start, end) {
    applyLayerRule();
}

CLINE::CLINE(C_point start, C_point end, C_attributes attributes)
    : C_element(attributes), segment_(start, end) {
    applyLayerRule();
}

CLINE::CLINE(const C_segment& segment) : segment_(segment) {
    applyLayerRule();
}

CLINE::CLINE(C_attributes attributes, const C_segment& segment)
    : C_element(attributes), segment_(segment) {
    applyLayerRule();
}

CLINE::CLINE(const CLINE& source) : C_element(source), segment_(source.segment_) {
    applyLayerRule();
}

CLINE::CLINE(const CLINE& source, C_pointer_map& map)
    : C_element(source, map), segment_(source.segment_) {
    applyLayerRule();
}

// --- records -----------------------------------------------------------------------------------

void CLINE::store(C_output_file& out) const {
    int mode = settings.outputMode();
    // The drawing's own file keeps a line of no length, as it was drawn or read; the exchange
    // forms and the converter files leave it out.
    if (isDegenerate() && mode != 1) return;
    if (mode == 5 || mode == 6) {
        if (!curve3DGroup) return;
        C_segment s = segment_;
        if (settings.scaleCurveOutput()) {
            C_transform scaling;
            scaling.scaling(settings.scale(), settings.scale());
            s.start = scaling.apply(s.start);
            s.end = scaling.apply(s.end);
        }
        if (mode == 6) {
            const C_point& o = settings.origin();
            out.writeValue(exchange_line_code);
            out.writeValue(exchange_line_values);
            out.writeValue(rounded_to_six_decimals(s.start.x - o.x));
            out.writeValue(rounded_to_six_decimals(s.start.y - o.y));
            out.writeValue(rounded_to_six_decimals(s.end.x - o.x));
            out.writeValue(rounded_to_six_decimals(s.end.y - o.y));
        } else {
            out.writeLine(
                format_string("l %.10f %.10f %.10f %.10f", s.start.x, s.start.y, s.end.x, s.end.y),
                0);
        }
        return;
    }
    storeHeader(out, line_type_code);
    if (is_text_export(mode)) {
        out.writeLine(format_string("#%.6f", segment_.start.x), 0);
        out.writeLine(format_string("#%.6f", segment_.start.y), 0);
        out.writeLine(format_string("#%.6f", segment_.end.x), 0);
        out.writeLine(format_string("#%.6f", segment_.end.y), 0);
        out.writeLine("#0", 0);
        storeLineStyle(out);
        return;
    }
    storeSegment(out);
}

void CLINE::storeSegment(C_output_file& out) const {
    unsigned char bytes[4 * sizeof(double)];
    const double values[4] = {segment_.start.x, segment_.start.y, segment_.end.x, segment_.end.y};
    for (int i = 0; i < 4; ++i) std::memcpy(bytes + i * sizeof(double), file_order(values[i]).data(), sizeof(double));
    out.write(bytes, sizeof bytes, 0);
}

int CLINE::retrieveSegment(C_input_file& in) {
    if (const unsigned char* p = in.peek(32)) {
        segment_ = C_segment(C_point(C_input_file::valueAt<double>(p), C_input_file::valueAt<double>(p + 8)),
                             C_point(C_input_file::valueAt<double>(p + 16), C_input_file::valueAt<double>(p + 24)));
        in.skip(32);
        return 1;
    }
    return in.readValue(segment_.start.x) && in.readValue(segment_.start.y) &&
                   in.readValue(segment_.end.x) && in.readValue(segment_.end.y)
               ? 1
               : 0;
}

int CLINE::retrieve(C_input_file& in, C_pointer_map& map) {
    if (!retrieveHeader(in, map)) return 0;
    if (!retrieveSegment(in)) return 0;
    return in.failed() ? 0 : 1;
}

int CLINE::retrieveOldFormat(C_input_file& in, const unsigned char* record) {
    if (!retrieveSegment(in)) return 1;
    setAttributesFromRecord(record);
    if (old_record_code(record) == old_auxiliary_line_code)
        setFlags(static_cast<std::uint8_t>(flags() | state_auxiliary));
    // Written so that a NaN length is refused as well.
    return segment_.start.distance2(segment_.end) >= old_min_squared_length ? 0 : 1;
}

// --- text forms --------------------------------------------------------------------------------

void CLINE::print() const {
    const auto address = static_cast<std::uintmax_t>(reinterpret_cast<std::uintptr_t>(this));
    std::cout << "\nI am a CLINE (ADDR=" << format_string("%jX", address) << ")\n"
              << "p1" << segment_.start << "\np2" << segment_.end << "\nEbene = " << int(layer())
              << "\n";
}

C_string CLINE::toMathRecord(C_point offset) const {
    return C_string(format_string("L %.12f %.12f %.12f %.12f\n", segment_.start.x + offset.x,
                                  segment_.start.y + offset.y, segment_.end.x + offset.x,
                                  segment_.end.y + offset.y));
}

// --- queries -----------------------------------------------------------------------------------

std::int16_t CLINE::hasInvalidNumber() const {
    return std::isnan(segment_.start.x) || std::isnan(segment_.start.y) ||
                   std::isnan(segment_.end.x) || std::isnan(segment_.end.y)
               ? 1
               : 0;
}

std::int16_t CLINE::isaCopyOf(const C_geometric* other) const {
    const auto* line = dynamic_cast<const CLINE*>(other);
    if (!line) return 0;
    const C_segment& o = line->segment_;
    bool same = (segment_.start == o.start && segment_.end == o.end) ||
                (segment_.start == o.end && segment_.end == o.start);
    return same && line->hasLineType(attributes()) ? 1 : 0;
}

C_box CLINE::getBox() const {
    return C_box(segment_.start, segment_.end);
}

// Drawing never changes the element: a style that cannot be loaded draws the line solid on a
// copy of the attributes, and the element keeps its line type for the next try.
void CLINE::draw(C_display* display, T_drawmode mode) {
    if (!display) return;
    const unsigned char savedPen = selectDrawPen();
    const unsigned char type = lineType();
    if (is_device_line_type(type)) {
        display->drawStyledLine(segment_, attributes(), mode);
    } else {
        C_linestyle style(type);
        if (style.isInvalid()) {
            C_attributes solid = attributes();
            solid.lineType = line_type_solid;
            display->drawStyledLine(segment_, solid, mode);
        } else {
            style.setLine(segment_.start, segment_.end);
            const bool ownColour = drawsInOwnColour();
            Nc_drawing_scope nc(ownColour);
            C_style_piece piece;
            while (style.nextLinePiece(attributes(), piece))
                draw_piece(*display, piece, ownColour ? piece.attributes : attributes(), mode);
        }
    }
    setPen(savedPen);
}

void CLINE::drawPen(C_display* display, T_drawmode mode, int pen) {
    if (!display) return;
    const unsigned char type = lineType();
    const bool wholeLine = pen == 0 || pen == colour();
    if (is_device_line_type(type)) {
        if (wholeLine) display->drawStyledLine(segment_, attributes(), mode);
        return;
    }
    C_linestyle style(type);
    if (style.isInvalid()) {
        C_attributes solid = attributes();
        solid.lineType = line_type_solid;
        if (wholeLine) display->drawStyledLine(segment_, solid, mode);
        return;
    }
    style.setLine(segment_.start, segment_.end);
    Nc_drawing_scope nc(true);
    C_style_piece piece;
    while (style.nextLinePiece(attributes(), piece))
        if (pen == 0 || pen == piece.attributes.colour) draw_piece(*display, piece, piece.attributes, mode);
}

void CLINE::collectSnapPoints(C_display* display) {
    if (!display) return;
    display->drawCross(segment_.start, normal_mode);
    display->drawCross(segment_.end, normal_mode);
}

void CLINE::collectEndPoint(C_display* display, T_drawmode mode, unsigned char which) {
    if (!display) return;
    if (which == 1)
        display->drawCross(segment_.start, mode);
    else if (which == 2)
        display->drawCross(segment_.end, mode);
}

C_geometric* CLINE::copy() const {
    return new CLINE(*this);
}

C_geometric* CLINE::copyFor(C_pointer_map& map) const {
    return new CLINE(*this, map);
}

// --- changes -----------------------------------------------------------------------------------

void CLINE::updateOwnerBox() {
    reportBoxToOwner();
}

C_segment* CLINE::partnerSegment() const {
    C_geometric* other = partner();
    // A partner still holding a file identifier is no element yet.
    if (!other || other == this || !referencesResolved()) return nullptr;
    const unsigned char type = other->getType();
    if (type != line_type_code && type != linehelp_type_code) return nullptr;
    return static_cast<C_segment*>(other->getDataPoi());
}

void CLINE::matchedPartnerPoints(const C_segment& p, C_point& r0, C_point& r1) const {
    const bool reversed = p.start.distance2(segment_.end) < p.start.distance2(segment_.start) &&
                          p.end.distance2(segment_.start) < p.end.distance2(segment_.end);
    r0 = reversed ? p.end : p.start;
    r1 = reversed ? p.start : p.end;
}

void CLINE::transformPartner(const C_transform& t, bool position) {
    C_geometric* other = partner();
    // A partner still holding a file identifier is no element yet; the mark stops a partner
    // ring of a damaged file from recursing for ever.
    if (!other || other == this || !referencesResolved() || other->isMarked()) return;
    std::uint8_t saved = flags();
    setFlags(static_cast<std::uint8_t>(saved | state_marked));
    if (position)
        other->transformPosition(t, 0.0);
    else
        other->transformValue(t);
    setFlags(static_cast<std::uint8_t>((flags() & ~state_marked) | (saved & state_marked)));
}

void CLINE::transformValue(C_transform t) {
    segment_.start = t.apply(segment_.start);
    segment_.end = t.apply(segment_.end);
    transformPartner(t, false);
    updateOwnerBox();
}

void CLINE::transformPosition(C_transform t, double factor) {
    segment_.start = t.apply(segment_.start);
    segment_.end = t.apply(segment_.end);
    transformPartner(t, true);
    updateOwnerBox();
}

void CLINE::toCurrentLayer() {
    toCurrentLayerOrRule();
}

void CLINE::applyLayerByAttributes() {
    applyLayerRule();
}

// elements/text/posnumber.cpp - CPOSNUMBER: construction, layout, records, the '@' parts,
// queries, drawing, transformations and the coordinate-table line.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/text/posnumber.h"

#include <cmath>
#include <cstdlib>
#include <iostream>

#include "database/database.h"
#include "display/display.h"
#include "core/file_stream.h"
#include "core/format.h"
#include "core/typeset.h"
#include "elements/base/database_view.h"
#include "geometry/arc_data.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "elements/point/coordpoint.h"
#include "elements/text/label_impl.h"
#include "elements/text/text.h"
#include "settings/settings.h"

namespace {

constexpr unsigned char coordinate_point_code = 33;
constexpr int window_depth = 0x8000;

bool is_text_export(int mode) {
    return mode >= 9 && mode <= 11;
}

int parts_list_number(const C_geometric& e) {
    const auto* item = dynamic_cast<const CPOSNUMBER*>(&e);
    return item ? item->referenceNumber() : 0;
}

const bool services_installed = [] {
    database_services().partsListNumber = &parts_list_number;
    return true;
}();

double squared_to_segment(const C_segment& s, const C_point& p) {
    return CLINE(C_attributes(), s).squaredDistance(p);
}

C_box segment_box(const C_segment& s) {
    return C_box(s.start, s.end);
}

// The records written for the converter programs leave the reference number out; the text
// they carry, "R_N" with N the item number, still holds it, and "N" alone tells that the item
// number has none. Anything else keeps the fallback.
int reference_in_text(const C_string& text, int number, int fallback) {
    const char* t = text.text();
    char* end = nullptr;
    const long reference = std::strtol(t, &end, 10);
    if (end != t && (*end == '\n' || *end == '\0') && reference == std::labs(static_cast<long>(number))) return 0;
    if (end == t || *end != '_' || reference <= 0 || reference > 0x7fffffff) return fallback;
    const char* rest = end + 1;
    const long shown = std::strtol(rest, &end, 10);
    if (end == rest || (*end != '\n' && *end != '\0') || shown != std::labs(static_cast<long>(number)))
        return fallback;
    return static_cast<int>(reference);
}

double rounded(double v, int decimals) {
    const double f = std::pow(10.0, decimals);
    return std::trunc(v * f + 0.5) / f;
}

} // namespace

// --- construction ----------------------------------------------------------------------------

CPOSNUMBER::CPOSNUMBER() {
    (void)services_installed;
}

CPOSNUMBER::CPOSNUMBER(C_point partPoint, C_point bendPoint, int number, int referenceNumber)
    : number_(number), reference_(referenceNumber), leader_(partPoint, bendPoint) {
    label_impl::start_label(*this, t_);
    makeText();
    rebuildUnderline();
}

CPOSNUMBER::CPOSNUMBER(const CPOSNUMBER& source)
    : C_element(source), number_(source.number_), reference_(source.reference_), leader_(source.leader_),
      underline_(source.underline_), t_(source.t_) {}

CPOSNUMBER::CPOSNUMBER(const CPOSNUMBER& source, C_pointer_map& map)
    : C_element(source, map), number_(source.number_), reference_(source.reference_), leader_(source.leader_),
      underline_(source.underline_), t_(source.t_) {}

C_geometric* CPOSNUMBER::copy() const {
    return new CPOSNUMBER(*this);
}

C_geometric* CPOSNUMBER::copyFor(C_pointer_map& map) const {
    return new CPOSNUMBER(*this, map);
}

void CPOSNUMBER::makeText() {
    const int shown = std::abs(number_);
    t_.text = reference_ != 0 ? format_string("%d_%d\n", reference_, shown) : format_string("%d\n", shown);
    t_.countLines();
}

void CPOSNUMBER::rebuildUnderline() {
    underline_.start = underline_.end = leader_.end;
    const double w = t_.lineWidth();
    if (leader_.end.x - leader_.start.x > 0.0)
        underline_.end.x += w;
    else
        underline_.start.x -= w;
    t_.position = underline_.start;
}

void CPOSNUMBER::reportBox() {
    reportBoxToOwner();
}

// --- records ---------------------------------------------------------------------------------

void CPOSNUMBER::store(C_output_file& out) const {
    const int mode = settings.outputMode();
    if (mode == 5 || mode == 6) return;
    if (is_text_export(mode)) {
        label_impl::store_export_group(out, *this, [this](C_output_file& o) { exportParts(o); });
        return;
    }
    storeHeader(out, posnumber_type_code);
    out.writeValue(number_);
    if (mode == 1) out.writeValue(reference_);
    for (const C_segment* s : {&leader_, &underline_})
        for (double v : {s->start.x, s->start.y, s->end.x, s->end.y}) out.writeValue(v);
    label_impl::store_text_fields(out, t_);
}

// Only output mode 1 writes the reference number: the file says whether its records carry it
// (a drawing of version 688 or above), not the output mode in force while it is read.
int CPOSNUMBER::retrieve(C_input_file& in, C_pointer_map& map) {
    if (!retrieveHeader(in, map)) return 0;
    const int version = element_host().readVersion();
    std::int32_t number = 0, reference = current_parts_list_number;
    if (!in.readValue(number)) return 0;
    const bool withReference = element_host().readsModeOneFields();
    if (withReference && !in.readValue(reference)) return 0;
    C_segment leader, underline;
    for (C_segment* s : {&leader, &underline})
        if (!in.readValue(s->start.x) || !in.readValue(s->start.y) || !in.readValue(s->end.x) ||
            !in.readValue(s->end.y))
            return 0;
    C_text_data d;
    if (!label_impl::retrieve_text_fields(in, d)) return 0;
    if (version < posnumber_reference_version) {
        const int shown = d.text.toInt();
        // Widened: a damaged file's number may be the lowest int, which has no negation.
        if (shown != number && shown != -static_cast<std::int64_t>(number)) number = shown;
    } else if (!withReference) {
        reference = reference_in_text(d.text, number, reference);
    }
    number_ = number;
    reference_ = reference;
    leader_ = leader;
    underline_ = underline;
    t_ = d;
    // The text stays where it was stored; only its characters follow the numbers.
    const C_point position = t_.position;
    makeText();
    t_.position = position;
    return in.failed() ? 0 : 1;
}

void CPOSNUMBER::exportParts(C_output_file& out) const {
    const C_attributes parts = label_impl::leader_attributes(*this);
    CTEXT text(t_);
    text.setColor(1);
    text.setLineType(lineType());
    text.setPen(parts.pen);
    store_label_record(out, text);
    for (const C_segment* s : {&leader_, &underline_}) {
        CLINE line(s->start, s->end);
        line.setColor(1);
        line.setLineType(lineType());
        line.setPen(parts.pen);
        line.store(out);
    }
}

void CPOSNUMBER::print() const {
    std::cout << "\nI am a CPOSNUMBER (ADDR="
              << format_string("%jX", static_cast<std::uintmax_t>(reinterpret_cast<std::uintptr_t>(this))) << ")\n"
              << "number = " << number_ << " , reference = " << reference_ << "\n"
              << "leader = (" << leader_.start.x << "," << leader_.start.y << ") - (" << leader_.end.x << ","
              << leader_.end.y << ")\n";
}

// --- queries ---------------------------------------------------------------------------------

C_box CPOSNUMBER::getBox() const {
    C_box b = segment_box(leader_);
    b.unite(segment_box(underline_));
    label_impl::unite_text_box(b, t_);
    return b;
}

double CPOSNUMBER::squaredDistance(const C_point& p) const {
    return std::min(squared_to_segment(leader_, p), squared_to_segment(underline_, p));
}

C_point CPOSNUMBER::nearestPoint(const C_point& p) const {
    const C_point a = CLINE(C_attributes(), leader_).nearestPoint(p);
    const C_point b = CLINE(C_attributes(), underline_).nearestPoint(p);
    return p.distance2(a) < p.distance2(b) ? a : b;
}

C_point CPOSNUMBER::nearestEndPoint(const C_point& p) const {
    const C_point a = CLINE(C_attributes(), leader_).nearestEndPoint(p);
    const C_point b = CLINE(C_attributes(), underline_).nearestEndPoint(p);
    return p.distance2(a) < p.distance2(b) ? a : b;
}

double CPOSNUMBER::endPointDistance(const C_point& p) const {
    return std::min({p.distance2(leader_.start), p.distance2(leader_.end), p.distance2(underline_.end)});
}

std::int16_t CPOSNUMBER::isaCopyOf(const C_geometric* other) const {
    const auto* o = dynamic_cast<const CPOSNUMBER*>(other);
    if (!o) return 0;
    if (!(leader_.start == o->leader_.start) || !(leader_.end == o->leader_.end) ||
        !(underline_.start == o->underline_.start) || !(underline_.end == o->underline_.end) ||
        !label_impl::same_label(t_, o->t_))
        return 0;
    return o->hasLineType(attributes()) ? 1 : 0;
}

// --- drawing ---------------------------------------------------------------------------------

void CPOSNUMBER::drawLines(C_display* display, T_drawmode mode, const C_attributes& lines) const {
    display->drawStyledLine(leader_, lines, mode);
    display->drawStyledLine(underline_, lines, mode);
}

void CPOSNUMBER::draw(C_display* display, T_drawmode mode) {
    label_impl::draw_label(*this, display, mode, t_,
                           [&](const C_attributes& lines) { drawLines(display, mode, lines); });
}

void CPOSNUMBER::drawPen(C_display* display, T_drawmode mode, int pen) {
    label_impl::draw_label_pen(*this, display, mode, pen, t_,
                               [&](const C_attributes& lines) { drawLines(display, mode, lines); });
}

// --- transformations -------------------------------------------------------------------------

void CPOSNUMBER::transformValue(C_transform t) {
    leader_.start = t.apply(leader_.start);
    leader_.end = t.apply(leader_.end);
    rebuildUnderline();
    reportBox();
}

void CPOSNUMBER::transformPosition(C_transform t, double) {
    transformValue(t);
}

template <class Inside>
void CPOSNUMBER::stretchPoints(Inside inside, const C_point& offset) {
    bool moved = false;
    if (inside(leader_.start)) {
        leader_.start += offset;
        moved = true;
    }
    if (inside(leader_.end)) {
        leader_.end += offset;
        rebuildUnderline();
        moved = true;
    }
    if (moved) reportBox();
}

void CPOSNUMBER::stretch(const C_box& window, const C_point& offset) {
    stretchPoints([&](const C_point& p) { return window.containsPointStrict(p); }, offset);
}

void CPOSNUMBER::stretchRegion(const C_tslist<C_point>& polygon, const C_point& offset) {
    stretchPoints([&](const C_point& p) { return p.isInsidePolygon(polygon) != 0; }, offset);
}

// --- the coordinate table --------------------------------------------------------------------

int CPOSNUMBER::writeTableLine(C_output_file& out, C_group& group, const C_point& point) {
    C_point reference = settings.origin();
    if (C_database::instance) {
        const C_box window = C_database_view::current ? C_database_view::current->viewWindow()
                                                      : C_database_view().viewWindow();
        C_tslist<C_geometric> points;
        C_database::instance->selectInWindow(window, points, window_depth, nullptr, C_typeset(coordinate_point_code, 0));
        while (C_geometric* e = points.get()) {
            const auto* cp = dynamic_cast<const CCOORDPOINT*>(e);
            if (cp && cp->number() == current_parts_list_number) {
                reference = cp->position();
                break;
            }
        }
        points.clear();
    }
    double x = leader_.start.x - reference.x, y = leader_.start.y - reference.y, q = 0.0;
    if (number_ < 0) {
        C_geometric* arc = C_database::instance ? C_database::instance->findElementsAt(
                                                      leader_.start, window_depth, nullptr, C_typeset(12, 16, 26, 0))
                                                : nullptr;
        const auto* data = arc ? static_cast<const C_arc_data*>(arc->getDataPoi()) : nullptr;
        if (data && settings.circleAsRadius() != 0)
            q = data->rad;
        else if (data && std::fabs(data->span) >= 2.0 * M_PI)
            q = 2.0 * data->rad;
        else
            number_ = -number_;
    }
    const double scale = settings.scale();
    const int d = settings.dimensionStyle().decimals & 0x7f;
    x = rounded(x * scale, d + 1);
    y = rounded(y * scale, d + 1);
    q = rounded(q * scale, d + 1);
    const C_string f = format_string("%df", d);
    C_string valueFormat, plainFormat;
    if (reference_ != 0) {
        valueFormat = format_string("    %d_%s%s%s%s%s%s\n", reference_, "%-3d%13.", f.text(), "%15.", f.text(), "%15.",
                                    f.text());
        plainFormat = format_string("    %d_%s%s%s%s\n", reference_, "%-3d%13.", f.text(), "%15.", f.text());
    } else {
        valueFormat = format_string("%s%s%s%s%s%s\n", "%6d%16.", f.text(), "%15.", f.text(), "%15.", f.text());
        plainFormat = format_string("%s%s%s%s\n", "%6d%16.", f.text(), "%15.", f.text());
    }
    const C_string line = q > 0.0 ? format_string(valueFormat.text(), -number_, x, y, q)
                                  : format_string(plainFormat.text(), number_, x, y);
    const int written = out.writeLine(line.text(), 1);

    C_text_data data(settings.textStyle());
    data.lineSpacing = 1.0f;
    data.position = point;
    data.text = line;
    data.lines = 1;
    data.longestLine = static_cast<std::int16_t>(line.length() - 1);
    auto* text = new CTEXT(data);
    text->link(group);
    return written;
}

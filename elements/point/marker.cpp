// elements/point/marker.cpp - CMARKER: construction, records in every output mode, point queries,
// transformations and drawing.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/point/marker.h"

#include <cmath>
#include <cstring>

#include "elements/base/database_view.h"
#include "display/display.h"
#include "core/file_stream.h"
#include "core/format.h"
#include "core/message.h"
#include "core/slist.h"
#include "geometry/arc_data.h"
#include "geometry/dim_params.h"
#include "elements/base/factory.h"
#include "elements/group/group.h"
#include "geometry/segment.h"
#include "elements/base/single_point.h"
#include "settings/settings.h"

namespace {

// Half the side of the box of a point.

// The markers' circles are started at 0 with a span beyond a full turn.
constexpr double marker_circle_span = 7.0;
// Points draw in colour 1 whatever their own colour.
constexpr unsigned char marker_colour = 1;
// The diagonal cross follows the view window: its half size is this part of the window height.
constexpr double cross_view_divisor = 200.0;
// The upright cross of the origin marker follows the device's view height.
constexpr double upright_arm_divisor = 23.0;
constexpr double upright_circle_divisor = 48.0;

// The view window the diagonal cross is sized by.
C_box view_window() {
    return C_database_view::current ? C_database_view::current->viewWindow() : *settings.drawingArea();
}

bool is_text_export(int mode) {
    return mode >= 9 && mode <= 11;
}

// A file may hold infinities or NaNs where a coordinate belongs; the point then sits at 0.
double usable_coordinate(double v) {
    return std::isfinite(v) ? v : 0.0;
}

} // namespace

CMARKER::CMARKER() = default;

CMARKER::CMARKER(C_point position, std::int16_t kind, double value, const C_string& nameText,
                 std::int16_t style)
    : C_single_point(position), kind_(kind), value_(value), nameText_(nameText), style_(style) {}

CMARKER::CMARKER(C_attributes attributes, C_point position, std::int16_t kind, double value)
    : C_single_point(attributes, position), kind_(kind), value_(value) {}

CMARKER::CMARKER(const CMARKER& source)
    : C_single_point(source), kind_(source.kind_), value_(source.value_),
      nameText_(source.nameText_), style_(source.style_) {}

CMARKER::CMARKER(const CMARKER& source, C_pointer_map& map)
    : C_single_point(source, map), kind_(source.kind_),
      value_(source.value_), nameText_(source.nameText_), style_(source.style_) {}

// --- records -----------------------------------------------------------------------------------

void CMARKER::store(C_output_file& out) const {
    int mode = settings.outputMode();
    if (mode == 5 || mode == 6) return;
    storeHeader(out, marker_type_code);
    if (is_text_export(mode)) {
        out.writeLine(format_string("#%.6f", position_.x), 0);
        out.writeLine(format_string("#%.6f", position_.y), 0);
        return;
    }
    out.writeValue(position_.x);
    out.writeValue(position_.y);
    out.writeValue(kind_);
    out.writeValue(value_);
    out.writeString(nameText_);
}

int CMARKER::retrieve(C_input_file& in, C_pointer_map& map) {
    if (!retrieveHeader(in, map)) return 0;
    double x = 0.0, y = 0.0;
    if (!in.readValue(x) || !in.readValue(y) || !in.readValue(kind_) || !in.readValue(value_))
        return 0;
    if (in.readString(nameText_) != 2) return 0;
    position_.set(usable_coordinate(x), usable_coordinate(y));
    style_ = 0;
    return in.failed() ? 0 : 1;
}

int CMARKER::retrieveOldFormat(C_input_file& in, const unsigned char* record) {
    double x = 0.0, y = 0.0, value = 0.0;
    if (!in.readValue(x) || !in.readValue(y) || !in.readValue(value)) return 1;
    position_.set(usable_coordinate(x), usable_coordinate(y));
    value_ = value;
    kind_ = 0;
    setAttributesFromRecord(record);
    return 0;
}

// --- queries -----------------------------------------------------------------------------------

void CMARKER::significantPoint(C_point& out) const {
    out = position_;
}

std::int16_t CMARKER::isaCopyOf(const C_geometric* other) const {
    const auto* marker = dynamic_cast<const CMARKER*>(other);
    if (!marker) return 0;
    if (!(position_ == marker->position_) || kind_ != marker->kind_ || value_ != marker->value_ ||
        style_ != marker->style_)
        return 0;
    if ((!nameText_.isEmpty() || !marker->nameText_.isEmpty()) &&
        std::strcmp(nameText_.text(), marker->nameText_.text()) != 0)
        return 0;
    return marker->hasLineType(attributes()) ? 1 : 0;
}

std::int16_t CMARKER::getFileNamePosition(C_point& position, double& angle) const {
    if (std::strcmp(nameText_.text(), file_name_marker_text) != 0) return 0;
    position = position_;
    return 1;
}

// --- changes -----------------------------------------------------------------------------------

void CMARKER::transformValue(C_transform t) {
    position_ = t.apply(position_);
    reportBoxToOwner();
}

void CMARKER::transformPosition(C_transform t, double factor) {
    position_ = t.apply(position_);
    reportBoxToOwner();
}

void CMARKER::moveBy(const C_point& offset) {
    position_ += offset;
    reportBoxToOwner();
}

void CMARKER::stretch(const C_box& window, const C_point& offset) {
    if (window.containsPointStrict(position_)) moveBy(offset);
}

void CMARKER::stretchRegion(const C_tslist<C_point>& polygon, const C_point& offset) {
    if (position_.isInsidePolygon(polygon)) moveBy(offset);
}

void CMARKER::draw(C_display* display, T_drawmode mode) {
    if (!display) return;
    // With auxiliary elements hidden only the origin marker stays.
    if (!settings.showHelperElements() && !(position_ == settings.origin())) return;
    C_attributes record = attributes();
    record.colour = marker_colour;
    effectivePen(record);
    const C_point& p = position_;
    double radius = 0.0;
    if (style_ == 0) {
        const C_box window = view_window();
        const double h = (window.max.y - window.min.y) / cross_view_divisor;
        display->drawStyledLine(C_segment(p - C_point(h, h), p + C_point(h, h)), record, mode);
        display->drawStyledLine(C_segment(p + C_point(h, -h), p - C_point(h, -h)), record, mode);
        radius = h;
    } else {
        const double v = display->viewHeight();
        const double arm = v / upright_arm_divisor;
        display->drawStyledLine(C_segment(p + C_point(arm, 0.0), p - C_point(arm, 0.0)), record, mode);
        display->drawStyledLine(C_segment(p - C_point(0.0, arm), p + C_point(0.0, arm)), record, mode);
        radius = v / upright_circle_divisor;
    }
    display->drawArc(C_arc_data(p, radius, 0.0, marker_circle_span), record, mode);
}

C_geometric* CMARKER::copy() const {
    return new CMARKER(*this);
}

C_geometric* CMARKER::copyFor(C_pointer_map& map) const {
    return new CMARKER(*this, map);
}

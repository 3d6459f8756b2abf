// elements/base/element.cpp - C_element: drawing attributes, drawing pen, layers, world scale and
// the attribute part of the record prefix.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/base/element.h"

#include <cmath>
#include <cstring>

#include "core/file_stream.h"
#include "core/format.h"
#include "core/layer_table.h"
#include "core/pointer_map.h"
#include "elements/group/group.h"
#include "settings/settings.h"

namespace {

// Colours an element may have; others read from a file become 3.
constexpr int first_colour = 1;
constexpr int last_colour = 20;
constexpr unsigned char fallback_colour = 3;
// Layer 255 lies outside every layer loop and file format.
constexpr unsigned char no_layer = 255;

// Texts and title fields scale their height with the world: the text's own transformation,
// when the text class is part of the program; else they move like every other element.
bool transform_as_text(C_element& e, const C_transform& t, double factor) {
    unsigned char type = e.getType();
    if (type != 14 && type != 36) return false;
    auto transformText = group_services().transformText;
    if (!transformText) return false;
    transformText(e, t, static_cast<float>(factor), 1);
    return true;
}

// T = translation(origin) * scaling(f, f) * translation(-origin): scaling about the origin.
C_transform scaling_about(const C_point& origin, double f) {
    C_transform to, scale, back;
    to.translation(origin);
    scale.scaling(f, f);
    back.translation(-origin);
    return to * scale * back;
}

std::int16_t be16(const unsigned char* p) {
    return static_cast<std::int16_t>((p[0] << 8) | p[1]);
}

double be_double(const unsigned char* p) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | p[i];
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

} // namespace

C_element::C_element() : attributes_(*settings.currentAttributes()) {}

C_element::C_element(const C_element& source) : C_geometric(source), attributes_(source.attributes_) {}

C_element::C_element(const C_element& source, C_pointer_map& map)
    : C_geometric(source, map), attributes_(source.attributes_) {}

C_element::C_element(C_attributes attributes) : attributes_(attributes) {}

void C_element::setAttributes(unsigned char pen, unsigned char lineType, unsigned char colour,
                              unsigned char layer, double scale) {
    attributes_.pen = pen;
    attributes_.lineType = lineType;
    attributes_.colour = colour;
    attributes_.layer = layer;
    attributes_.scale = scale;
}

// --- drawing pen ------------------------------------------------------------------------------

unsigned char C_element::effectivePen(C_attributes& record) const {
    unsigned char previous = record.pen;
    if (inList_) {
        record.pen = static_cast<unsigned char>(settings.highlightColor());
    } else if (element_host().isOutsideHotGroup(this)) {
        record.pen = static_cast<unsigned char>(element_host().outsideHotGroupPen());
    } else {
        switch (settings.colorMode()) {
        case 1: record.pen = static_cast<unsigned char>(record.colour - 1); break;
        case 2: record.pen = static_cast<unsigned char>(settings.layerPen(attributes_.layer)); break;
        default: break;
        }
    }
    return previous;
}

bool C_element::drawsInOwnColour() const {
    if (inList_) return false;
    if (element_host().isOutsideHotGroup(this)) return false;
    int mode = settings.colorMode();
    return mode == 0 || mode == 1;
}

void C_element::drawPen(C_display* display, T_drawmode mode, int pen) {
    if (pen == 0 || pen == attributes_.colour) draw(display, mode);
}

// --- layers ---------------------------------------------------------------------------------

bool C_element::isVisible() const {
    return settings.layerTable().visibilityState(attributes_.layer) && C_geometric::isVisible();
}

bool C_element::isSelectable() const {
    return settings.layerTable().visibilityState(attributes_.layer) && C_geometric::isSelectable();
}

bool C_element::isLayerShown() const {
    return settings.layerTable().shownState(attributes_.layer) != 0;
}

void C_element::showLayer() {
    settings.layerTable().setExportMark(attributes_.layer);
}

void C_element::moveLayer(unsigned char from, unsigned char to) {
    if (attributes_.layer == from) attributes_.layer = to;
}

void C_element::applyLayerRule() {
    if (!settings.layerByAttributes()) return;
    int column = settings.layerTableColumn() ? attributes_.colour : attributes_.pen + 1;
    int layer = element_host().lineTypeLayer(attributes_.lineType, column);
    if (layer != 0) setLayer(static_cast<unsigned char>(layer));
}

namespace {
// The line type that draws a zig-zag break line; lines only.
constexpr unsigned char break_line_type = 3;
} // namespace

void C_element::applyCurveRules() {
    if (attributes_.lineType == break_line_type) attributes_.lineType = 0;
    applyLayerRule();
}

void C_element::toCurrentLayerOrRule() {
    if (!settings.layerByAttributes())
        C_geometric::toCurrentLayer();
    else
        applyLayerRule();
}

// --- world scale ------------------------------------------------------------------------------

void C_element::changeWorld(C_point origin, double scale) {
    if (!isLayerShown()) return;
    double ratio = getScale() / scale;
    C_transform t = scaling_about(origin, ratio);
    setScale(scale);
    if (!transform_as_text(*this, t, ratio)) transformPosition(t, ratio);
}

void C_element::setWorld(C_point origin, double scale) {
    if (!isLayerShown()) return;
    double ratio = getScale() / scale;
    C_transform t;
    if (std::isfinite(ratio) && std::isfinite(origin.x) && std::isfinite(origin.y)) {
        // The product of the move and the scaling below, entry by entry, for finite values
        // (0.0 + v as the product's sums give it: -0.0 becomes 0.0).
        t.set(0.0 + ratio, 0.0, 0.0 + origin.x, 0.0, 0.0 + ratio, 0.0 + origin.y);
    } else {
        C_transform to, s;
        to.translation(origin);
        s.scaling(ratio, ratio);
        t = to * s;
    }
    setScale(scale);
    transformPosition(t, ratio);
}

void C_element::rescaleWorld(C_point origin, double factor) {
    if (!isLayerShown()) return;
    C_transform t = scaling_about(origin, factor);
    setScale(getScale() / factor);
    if (!transform_as_text(*this, t, factor)) transformPosition(t, factor);
}

void C_element::refreshScale() {
    if (!isLayerShown()) return;
    double s = getScale();
    if (!std::isfinite(s) || s == 0.0) return;
    if (s >= 1.0) {
        double d = s * 1000.0;
        double e = std::round(d);
        if (d != e) s = e / 1000.0;
    } else {
        double d = 1.0 / s * 1000.0;
        double e = std::round(d);
        if (d != e && e != 0.0) s = 1.0 / (e / 1000.0);
    }
    setScale(s);
}

// --- older layout ---------------------------------------------------------------------------

void C_element::setAttributesFromRecord(const unsigned char* record) {
    // The 60-byte big-endian prefix of the older layout: eb (layer) at 10, la (line type) at
    // 14, sta (colour - 1) at 16, col (width code) at 18, mfak (scale) at 52.
    attributes_.colour = static_cast<unsigned char>(be16(record + 16) + 1);
    auto lineType = static_cast<unsigned char>(be16(record + 14) % 4);
    if (lineType > 0) --lineType;
    attributes_.lineType = lineType;
    int width = be16(record + 18);
    attributes_.pen = static_cast<unsigned char>(width <= 1 ? 0 : width >= 10 ? 7 : width - 2);
    attributes_.scale = be_double(record + 52);
    attributes_.layer = record[11];
}

// --- record prefix --------------------------------------------------------------------------

namespace {

const char* kind_word(unsigned char type) {
    switch (type) {
    case 7: return "measure";
    case 8: case 32: case 33: case 34: return "point";
    case 11: return "line";
    case 12: case 16: return "circle";
    case 13: case 17: return "ellips";
    case 14: case 36: return "text";
    case 23: return "spline";
    default: return "unbekannt";
    }
}

} // namespace

int export_record_counter = 1;
int export_enclosing_number = 0;

const char* export_angle_line(double radians) {
    // Six decimals when they hold the angle within 1e-12 (0, 0.5, ...), keeping the short form of
    // the common angles; otherwise twelve, which hold a point 1000 mm out within 1e-9 mm.
    // (Computed, not read back: strtod would follow the locale's decimal sign.)
    if (std::fabs(std::round(radians * 1e6) / 1e6 - radians) <= 1e-12) return format_string("#%.6f", radians);
    return format_string("#%.12f", radians);
}

void C_element::storeHeader(C_output_file& out, unsigned char type) const {
    int mode = settings.outputMode();
    if (mode >= 9 && mode <= 11) {
        out.writeLine("", 0);
        const char* record = export_enclosing_number
            ? format_string("@%s %d.%d", kind_word(type), export_enclosing_number, export_record_counter)
            : format_string("@%s %d", kind_word(type), export_record_counter);
        ++export_record_counter;
        out.writeLine(record, 0);
        C_string layerName = settings.layerTable().layerName(attributes_.layer);
        out.writeLine(layerName.isEmpty() ? format_string("#layer%d", attributes_.layer)
                                          : format_string("#%s", layerName.text()),
                      0);
        out.writeLine(format_string("#%d", attributes_.layer), 0);
        out.writeLine("#visible", 0);
        int colour = type == 7 ? 1 : attributes_.colour;
        int red = 0, green = 0, blue = 0;
        element_host().screenColour(colour, red, green, blue);
        out.writeLine(format_string("#%d %d %d %d default", colour, red, green, blue), 0);
        return;
    }
    unsigned char tail[4 + sizeof attributes_.scale] = {attributes_.pen, attributes_.lineType, attributes_.colour,
                                                        attributes_.layer};
    std::memcpy(tail + 4, file_order(attributes_.scale).data(), sizeof attributes_.scale);
    C_geometric::storeHeader(out, type, tail, sizeof tail);
}

int C_element::retrieveHeader(C_input_file& in, C_pointer_map& map) {
    if (!C_geometric::retrieveHeader(in, map)) return 0;
    C_attributes a;
    if (const unsigned char* p = in.peek(12)) {
        a.pen = p[0];
        a.lineType = p[1];
        a.colour = p[2];
        a.layer = p[3];
        a.scale = C_input_file::valueAt<double>(p + 4);
        in.skip(12);
    } else if (!in.readValue(a.pen) || !in.readValue(a.lineType) || !in.readValue(a.colour) ||
               !in.readValue(a.layer) || !in.readValue(a.scale)) {
        return 0;
    }
    if (a.colour < first_colour || a.colour > last_colour) a.colour = fallback_colour;
    if (a.layer == no_layer) {
        in.setFailed();
        return 0;
    }
    attributes_ = a;
    return 1;
}

void C_element::storeLineStyle(C_output_file& out) const {
    out.writeLine(format_string("#%d", attributes_.lineType), 0);
    out.writeLine(format_string("#%.2f", settings.penWidth(attributes_.colour)), 0);
}

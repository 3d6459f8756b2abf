// elements/arc/arcwc.cpp - CARCWC: construction, the centre lines in drawing and export, records,
// the older layout, pieces, parallels and transformations.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/arc/arcwc.h"

#include <cmath>
#include <vector>

#include "display/display.h"
#include "core/file_stream.h"
#include "core/message.h"
#include "core/transform.h"
#include "geometry/angles.h"
#include "elements/arc/arc_impl.h"
#include "elements/base/factory.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "settings/settings.h"

using arc_impl::two_pi;

namespace {

// Message of a parallel circle whose radius would be negative.
constexpr int message_negative_radius = 289;
constexpr double old_min_radius = 0.001;
// The centre lines are dash-dot lines in colour 1.
constexpr unsigned char axis_line_type = 2;
constexpr unsigned char axis_colour = 1;
constexpr unsigned char axis_plot_pen = 2;

C_attributes explicit_attributes(unsigned char pen, unsigned char lineType, unsigned char colour,
                                 unsigned char layer) {
    C_attributes a = *settings.currentAttributes();
    a.pen = pen;
    a.lineType = lineType;
    a.colour = colour;
    a.layer = layer;
    return a;
}

} // namespace

// --- construction ----------------------------------------------------------------------------

CARCWC::CARCWC() = default;

CARCWC::CARCWC(C_point centre, double radius)
    : CARC(C_arc_data(centre, radius, 0.0, axis_circle_full_span)), axisAngle_(settings.orthoAngle()) {}

CARCWC::CARCWC(const C_arc_data& data) : CARC(data), axisAngle_(settings.orthoAngle()) {}

CARCWC::CARCWC(unsigned char pen, unsigned char lineType, unsigned char colour, unsigned char layer,
               const C_arc_data& data)
    : CARC(explicit_attributes(pen, lineType, colour, layer), data), axisAngle_(settings.orthoAngle()) {}

CARCWC::CARCWC(const CARC& source) : CARC(source), axisAngle_(source.getExtraValue()) {}

CARCWC::CARCWC(const CARCWC& source) : CARC(source), axisAngle_(source.axisAngle_) {}

CARCWC::CARCWC(const CARCWC& source, C_pointer_map& map) : CARC(source, map), axisAngle_(source.axisAngle_) {}

C_point CARCWC::axisPoint(double dx, double dy) const {
    C_transform r;
    r.rotationAboutPoint(arc_.cp, axisAngle_);
    return r.apply(arc_.cp + C_point(dx, dy));
}

// --- records ---------------------------------------------------------------------------------

void CARCWC::store(C_output_file& out) const {
    const int mode = settings.outputMode();
    if (mode == 5 || mode == 6) {
        if (curve3DGroup) storeCurve(out, mode);
        return;
    }
    storeHeader(out, axis_circle_type_code);
    if (mode >= 9 && mode <= 11) {
        storeTextData(out);
        if (arc_.span < two_pi) return;
        const double reach = axis_line_reach * arc_.rad;
        const C_segment axes[2] = {C_segment(axisPoint(reach, 0.0), axisPoint(-reach, 0.0)),
                                   C_segment(axisPoint(0.0, reach), axisPoint(0.0, -reach))};
        for (const C_segment& s : axes) {
            CLINE line(s);
            line.setColor(axis_colour);
            line.setLineType(axis_line_type);
            line.setPen(pen());
            line.store(out);
        }
        return;
    }
    storeRecord(out, mode == 1);
    out.writeValue(axisAngle_);
}

int CARCWC::retrieve(C_input_file& in, C_pointer_map& map) {
    if (!retrieveHeader(in, map) || !retrieveRecord(in)) return 0;
    if (!in.readValue(axisAngle_)) return 0;
    return in.failed() ? 0 : 1;
}

int CARCWC::retrieveOldLayout(C_input_file& in, const unsigned char* record) {
    double d[9];
    for (double& v : d)
        if (!in.readValue(v)) return 1;
    arc_.cp = C_point(d[0], d[1]);
    arc_.rad = d[2];
    arc_.start = 0.0;
    arc_.span = arc_full_circle_span;
    setAttributesFromRecord(record);
    // Written so that values that are not numbers are refused as well.
    if (!std::isfinite(d[0]) || !std::isfinite(d[1])) return 1;
    return arc_.rad >= old_min_radius ? 0 : 1;
}

// --- queries ---------------------------------------------------------------------------------

C_point CARCWC::nearestEndPoint(const C_point& p) const {
    std::vector<C_point> candidates;
    const double r = arc_.rad;
    if (std::fabs(arc_.span) < two_pi)
        candidates = {startPoint(), endPoint()};
    else
        candidates = {axisPoint(r, 0.0), axisPoint(0.0, r), axisPoint(-r, 0.0), axisPoint(0.0, -r)};
    C_point best = candidates.front();
    double bestDistance = p.distance2(best);
    for (const C_point& c : candidates) {
        const double d = p.distance2(c);
        if (d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    return best;
}

// --- drawing ---------------------------------------------------------------------------------

void CARCWC::draw(C_display* display, T_drawmode mode) {
    if (!display) return;
    C_attributes axes = attributes();
    axes.lineType = axis_line_type;
    axes.colour = axis_colour;
    effectivePen(axes);
    const unsigned char savedPen = selectDrawPen();
    display->drawArc(arc_, attributes(), mode);
    setPen(savedPen);
    if (arc_.span >= two_pi) {
        const double reach = axis_line_reach * arc_.rad;
        for (const C_point& end : {axisPoint(-reach, 0.0), axisPoint(reach, 0.0), axisPoint(0.0, reach),
                                   axisPoint(0.0, -reach)})
            display->drawStyledLine(C_segment(arc_.cp, end), axes, mode);
    } else if (settings.centreMarks()) {
        display->drawCross(arc_.cp, mode);
    }
}

void CARCWC::drawPen(C_display* display, T_drawmode mode, int pen) {
    if (!display) return;
    C_attributes axes = *settings.currentAttributes();
    axes.pen = axis_plot_pen;
    axes.lineType = axis_line_type;
    axes.colour = axis_colour;
    if (pen == 0 || pen == colour()) display->drawArc(arc_, attributes(), mode);
    if ((pen == 0 ? 1 : pen) != 1) return;
    if (arc_.span >= two_pi) {
        const double reach = axis_line_reach * arc_.rad;
        for (const C_point& end : {axisPoint(-reach, 0.0), axisPoint(reach, 0.0), axisPoint(0.0, reach),
                                   axisPoint(0.0, -reach)})
            display->drawStyledLine(C_segment(arc_.cp, end), axes, mode);
    } else if (settings.centreMarks()) {
        display->drawCross(arc_.cp, mode);
    }
}

// --- pieces and parallels --------------------------------------------------------------------

void CARCWC::explodeWith(C_tslist<C_geometric>& cutters, C_tslist<C_geometric>& pieces) {
    std::vector<C_arc_data> records;
    splitRecords(cutters, records);
    if (records.empty()) {
        pieces.append(new CARCWC(*this));
        return;
    }
    for (const C_arc_data& r : records) {
        auto* piece = new CARCWC(*this);
        piece->arc_.assign(r);
        pieces.append(piece);
    }
}

void CARCWC::cutOut(C_geometric* cutter, C_tslist<C_geometric>& pieces) {
    std::vector<C_arc_data> records;
    cutOutRecords(cutter, records);
    for (const C_arc_data& r : records) {
        auto* piece = new CARCWC(*this);
        piece->arc_.assign(r);
        pieces.append(piece);
    }
}

C_geometric* CARCWC::compute_parallele(C_point pick) {
    const double d = settings.offsetDistanceScaled();
    const double r = pick.distance(arc_.cp) >= arc_.rad ? arc_.rad + d : arc_.rad - d;
    if (r < 0.0 || std::isnan(r)) {
        C_message(message_negative_radius).showBox();
        return nullptr;
    }
    C_arc_data data = arc_;
    data.rad = r;
    auto* parallel = new CARCWC(data);
    parallel->setLayer(static_cast<unsigned char>(settings.currentLayer()));
    return parallel;
}

// --- transformations and copies --------------------------------------------------------------

void CARCWC::transformValue(C_transform t) {
    const double a = axisAngle_;
    CARC::transformValue(t);
    axisAngle_ = direction_angle(t.apply(C_point(0.0, 0.0)), t.apply(C_point(std::cos(a), std::sin(a))));
}

void CARCWC::transformPosition(C_transform t, double factor) {
    arc_.cp = t.apply(arc_.cp);
    arc_.rad *= factor;
    reportBoxToOwner();
}

C_geometric* CARCWC::copy() const {
    return new CARCWC(*this);
}

C_geometric* CARCWC::copyFor(C_pointer_map& map) const {
    return new CARCWC(*this, map);
}

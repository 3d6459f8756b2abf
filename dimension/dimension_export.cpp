// dimension/dimension_export.cpp - the drawn parts of a dimension in the '@' text export: the
// entry, the two forms of a part (records nested in the '@measure' record, or elements of their
// own), the parts of each kind (lines, arcs, terminators, texts, frames, marks and deviations).
// The export draws nothing and leaves the record as it was apart from the work points, which
// keep the corners of the last text frame.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dimension/dimension.h"

#include <cmath>
#include <string>

#include "core/file_stream.h"
#include "core/format.h"
#include "dimension/dimension_impl.h"
#include "geometry/segment.h"
#include "geometry/text_data.h"
#include "elements/line/line.h"
#include "elements/text/text.h"
#include "settings/settings.h"

using namespace dimension_impl;

namespace {

constexpr double arrow_size = 0.75;

struct Opening {
    double half;
    double legs;
    int copies;
};

Opening export_opening(unsigned char arrow) {
    switch (arrow & 0x60) {
    case 0x20: return {0.174532, 5.0 * arrow_size, 5};
    case 0x40: return {0.261799, 4.0 * arrow_size, 5};
    case 0x60: return {0.785398, 3.0 * arrow_size, 6};
    default: return {0.14, 5.0 * arrow_size, 4};
    }
}

// How a part is written: the form, its colour, and whether its element carries the dimension's
// attribute record (frame, leader and main text of the text block) or the current one.
struct Part {
    C_output_file& out;
    const CDIMENSION& dim;
    std::int16_t form;
    int colour = 1;
    bool own = false;

    bool record() const { return form == 1; }

    // The temporary element whose header and line-style lines the part writes.
    CLINE element() const {
        C_attributes a = own ? dim.attributes() : *settings.currentAttributes();
        a.colour = static_cast<unsigned char>(colour);
        a.lineType = 0;
        CLINE e(a, C_segment());
        e.attributes() = a;
        return e;
    }

    void value(double v) const { out.writeLine(format_string("#%.6f", v), 0); }
    void angle(double radians) const { out.writeLine(export_angle_line(radians), 0); }
    void point(const C_point& p) const {
        value(p.x);
        value(p.y);
    }

    void recordHeader(const char* keyword) const {
        out.writeLine(keyword, 0);
        out.writeLine(format_string("#%s", dimension_part_layer_name().text()), 0);
        out.writeLine(format_string("#%d", dim.layer()), 0);
        out.writeLine("#visible", 0);
        int red = 0, green = 0, blue = 0;
        element_host().screenColour(colour, red, green, blue);
        out.writeLine(format_string("#%d %d %d %d default", colour, red, green, blue), 0);
    }
    void recordEnd(const CLINE& styleOf) const {
        styleOf.storeLineStyle(out);
        out.writeLine("#EOE", 0);
    }

    void line(const C_point& a, const C_point& b) const {
        const CLINE e = element();
        if (record()) {
            recordHeader("#d_line 0");
            point(a);
            point(b);
            recordEnd(e);
            return;
        }
        e.storeHeader(out, 11);
        point(a);
        point(b);
        out.writeLine("#0", 0);
        e.storeLineStyle(out);
    }

    // An arc about c through two points; the element form writes the sign of the span.
    void arc(const C_point& c, double radius, const C_point& from, const C_point& to, double span,
             bool alwaysPlus = false) const {
        const CLINE e = element();
        if (record()) {
            recordHeader("#d_arc_3p 0");
            point(c);
            point(from);
            point(to);
            recordEnd(e);
            return;
        }
        e.storeHeader(out, 12);
        point(c);
        value(radius);
        out.writeLine(!alwaysPlus && span < 0.0 ? "#-" : "#+", 0);
        out.writeLine("#arc", 0);
        point(from);
        point(to);
        out.writeLine("#0", 0);
        e.storeLineStyle(out);
    }

    // A full circle element (element form only).
    void circle(const C_point& c, double radius, const char* radiusLine = nullptr) const {
        const CLINE e = element();
        e.storeHeader(out, 12);
        point(c);
        if (radiusLine)
            out.writeLine(radiusLine, 0);
        else
            value(radius);
        out.writeLine("#+", 0);
        out.writeLine("#cir", 0);
        out.writeLine("#0", 0);
        e.storeLineStyle(out);
    }

    void triangle(const C_point& tip, const C_point& b1, const C_point& b2) const {
        const CLINE e = element();
        recordHeader("#d_nonfill_triangle 0");
        point(tip);
        point(b1);
        point(b2);
        recordEnd(e);
    }

    // A text: the record with its width value, or the text element with the font line.
    void text(const C_text_data& t, double width, const char* fontLine) const {
        const CLINE e = element();
        if (record()) {
            recordHeader("#d_string_angle 0");
            out.writeLine(format_string("#%s", t.text.text()), 0);
            angle(t.angle);
            value(t.height);
            value(width);
            point(t.position);
            recordEnd(e);
            return;
        }
        e.storeHeader(out, 14);
        point(t.position);
        value(t.height);
        angle(t.angle);
        C_point c[4];
        text_box_corners(t, c, 0.0);
        value(c[0].x);
        value(c[2].x);
        value(c[0].y);
        value(c[2].y);
        out.writeLine("#mnone", 0);
        out.writeLine(fontLine, 0);
        value((1.0 + t.charSpacing) * t.widthFactor / 1.415);
        value(t.lineWidth());
        out.writeLine("#str", 0);
        out.writeLine(format_string("#%d", t.longestLine), 0);
        out.writeLine(format_string("#%s", t.text.text()), 0);
    }
};

// The font line of the main text: "#0 " and the export name of its font.
std::string main_font_line(const C_text_data& t) {
    std::string line = "#0 ";
    if (const C_string* foreign = export_font_table().foreignName(t.font)) line += foreign->text();
    return line;
}

double reading_angle(double d) {
    if (d > pi && d < 3.0 * half_pi) return d + half_pi;
    if (d >= 3.0 * half_pi && d < two_pi) return d + half_pi - two_pi;
    if (d <= half_pi) return d - half_pi + two_pi;
    return d - half_pi;
}

C_point local(const C_point& o, double a, double x, double y) {
    return C_point(o.x + x * std::cos(a) - y * std::sin(a), o.y + x * std::sin(a) + y * std::cos(a));
}

void set_text(C_text_data& t, const std::string& s, int longest) {
    t.text = s.c_str();
    t.lines = 1;
    t.longestLine = static_cast<std::int16_t>(longest);
}

// Restores hv and arrow, the two fields the export flips for a moment.
class Flag_guard {
public:
    explicit Flag_guard(C_dim_params& d) : d_(d), hv_(d.hv), arrow_(d.arrow) {}
    ~Flag_guard() {
        d_.hv = hv_;
        d_.arrow = arrow_;
    }
    Flag_guard(const Flag_guard&) = delete;
    Flag_guard& operator=(const Flag_guard&) = delete;

private:
    C_dim_params& d_;
    unsigned char hv_, arrow_;
};

} // namespace

// --- the entry and the assemblers ------------------------------------------------------------------

void CDIMENSION::exportParts(C_output_file& out, std::int16_t form) {
    const C_string name = settings.layerTable().layerName(layer());
    dimension_part_layer_name() = name.isEmpty() ? C_string(format_string("layer%d", layer())) : name;
    if (!isSelectable()) return;
    Flag_guard guard(d_);
    switch (kind()) {
    case dim_kind_angle: exportAngleParts(out, form); break;
    case dim_kind_text_on_line: exportTextOnLineParts(out, form); break;
    case dim_kind_text_on_arc: exportTextOnArcParts(out, form); break;
    case dim_kind_point_mark: exportPointMarkParts(out, form); break;
    default: exportLinearParts(out, form); break;
    }
}

void CDIMENSION::exportLinearParts(C_output_file& out, std::int16_t form) {
    const double L = textLength();
    exportBody(out, L / 2.0, form);
    const double A1 = textAngle(1), A2 = textAngle(2);
    if (kind() == dim_kind_radius) {
        exportArrow(out, d_.p2, d_.pct < 0.0 ? dir(d_.p1, d_.p2) : dir(d_.p2, d_.p1), form);
        return;
    }
    auto dot = [&](const C_point& tip, double a) {
        const unsigned char saved = d_.arrow;
        d_.arrow = static_cast<unsigned char>((d_.arrow & ~0x0c) | 0x08);
        exportArrow(out, tip, a, form);
        d_.arrow = saved;
    };
    if (d_.nc & 0x04) {
        const bool selector = !(d_.nc & 0x01) ? (d_.nc & 0x08) != 0 : (d_.sh & 0x02) != 0;
        if (selector) {
            exportArrow(out, referencePoint(1), A1, form);
            dot(referencePoint(2), A2);
        } else {
            exportArrow(out, referencePoint(2), A1 + pi, form);
            dot(referencePoint(1), A1);
        }
        return;
    }
    const double t = 2.0 * arrowDepth();
    const double m = measure(0);
    if ((d_.nc & 0x02) && (m < L || m <= t)) {
        exportOutsideArrows(out, form);
        return;
    }
    exportArrow(out, referencePoint(1), A1, form);
    exportArrow(out, referencePoint(2), A2 + pi, form);
    export_chain_counter = 0;
}

void CDIMENSION::exportBody(C_output_file& out, double v, std::int16_t form) {
    bool arcBody;
    if (d_.e1 && d_.e2) {
        const int t = d_.e1->getType();
        arcBody = (d_.hv & 0x10) && (t == 12 || t == 26);
    } else {
        arcBody = (d_.hv & 0x10) && (d_.nc & 0x10);
    }
    if (arcBody)
        exportArcBody(out, v, form);
    else
        exportStraightBody(out, v, form);
}

void CDIMENSION::exportTextOnLineParts(C_output_file& out, std::int16_t form) {
    const double A1 = textAngle(1);
    if (!(d_.sh & 0x01)) exportArrow(out, referencePoint(1), A1, form);
    if (!(d_.sh & 0x02)) exportArrow(out, referencePoint(2), A1 + pi, form);
    exportLineOfTextOnLine(out, textLength() / 2.0, form);
    exportTextBlock(out, form);
}

// --- terminators -------------------------------------------------------------------------------------

void CDIMENSION::exportArrow(C_output_file& out, C_point tip, double a, std::int16_t form) {
    const bool outside = d_.pct < 0.0 || d_.pct > 1.0;
    if (outside && kind() != dim_kind_text_on_line && !(d_.nc & 0x04)) a += pi;
    if (form != 1) {
        exportArrowElements(out, tip, a);
        return;
    }
    if ((d_.arrow & 0x03) == 3) return;
    const Opening o = export_opening(d_.arrow);
    const C_point b1 = polar(tip, o.legs, a + o.half), b2 = polar(tip, o.legs, a - o.half);
    Part{out, *this, form}.triangle(tip, b1, b2);
}

void CDIMENSION::exportArrowElements(C_output_file& out, C_point tip, double a) {
    if (d_.pct < 0.0 || d_.pct > 1.0) a += pi;
    const Part part{out, *this, 0};
    const int fill = d_.arrow & 0x03;
    const int shape = d_.arrow & 0x0c;
    if (shape == 0x04) {
        if (fill != 3) part.line(polar(tip, 2.25, a - half_pi - 0.78), polar(tip, 2.25, a + 0.78));
        return;
    }
    if (shape == 0x08) {
        if (fill != 3) part.circle(tip, arrow_size);
        return;
    }
    if (fill == 3) return;
    const Opening o = export_opening(d_.arrow);
    const int copies = fill == 2 ? o.copies : 1;
    C_point p = tip;
    for (int i = 0; i < copies; ++i) {
        const C_point b1 = polar(p, o.legs, a + o.half), b2 = polar(p, o.legs, a - o.half);
        part.line(p, b1);
        part.line(p, b2);
        part.line(b1, b2);
        p = polar(p, 0.125 / std::sin(o.half), a);
    }
}

void CDIMENSION::exportOutsideArrows(C_output_file& out, std::int16_t form) {
    const bool outside = d_.pct < 0.0 || d_.pct > 1.0;
    const bool swapped = d_.nc & 0x10;
    const double A1 = textAngle(1);
    if (!(d_.nc & 0x01)) {
        export_chain_counter = 0;
        if (swapped)
            exportArrow(out, referencePoint(2), outside ? A1 + pi : A1, form);
        else
            exportArrow(out, referencePoint(1), outside ? A1 : A1 + pi, form);
    }
    if (d_.nc & 0x20) {
        if (swapped)
            exportArrow(out, referencePoint(1), outside ? A1 : A1 + pi, form);
        else
            exportArrow(out, referencePoint(2), outside ? A1 + pi : A1, form);
    }
    if (export_chain_counter != 0) {
        const unsigned char saved = d_.arrow;
        d_.arrow = static_cast<unsigned char>((d_.arrow & ~0x0c) | 0x08);
        if (swapped)
            exportArrow(out, referencePoint(2), textAngle(2), form);
        else
            exportArrow(out, referencePoint(1), A1, form);
        d_.arrow = saved;
    }
    export_chain_counter = 1;
}

// --- lines and arcs ---------------------------------------------------------------------------------

void CDIMENSION::exportExtensionLine(C_output_file& out, int side, double e, std::int16_t form) {
    const Part part{out, *this, form};
    if (side == 1) {
        const double a = lineAngle(1);
        C_point start = d_.p1;
        if ((d_.sh & 0x10) && std::fabs(d_.lld) > d_.mhld) {
            if (d_.sh & 0x20)
                start = d_.lld > 0.0 ? polar(d_.p1, d_.mhld, a) : polar(d_.p1, d_.mhld, a + pi);
            else
                start = d_.lld > 0.0 ? polar(d_.p1, d_.lld - d_.mhld, a) : polar(d_.p1, d_.lld + d_.mhld, a);
        }
        part.line(start, extensionEnd(1));
        return;
    }
    double o;
    if (d_.nc & 0x04)
        o = d_.lld > 0.0 ? 2.0 * e + 1.5 : -1.5 - 2.0 * e;
    else
        o = d_.lld > 0.0 ? 1.5 : -1.5;
    const double a = lineAngle(2);
    C_point B = referencePoint(2);
    C_point stop;
    const int f = d_.hv & 0x33;
    if (f == 0x01 || f == 0x02 || f == 0x20) {
        if (side_of(d_.p1, d_.p2, B) != side_of(d_.p1, d_.p2, polar(d_.p1, d_.lld, a))) o = -o;
        stop = polar(B, o, a);
    } else if (d_.nc & 0x04) {
        B = extensionEnd(2);
        stop = B;
    } else {
        stop = polar(B, o, a);
    }
    C_point start = d_.p2;
    const double reach = d_.p2.distance(B);
    if ((d_.sh & 0x10) && reach > d_.mhld) {
        const double d = std::fabs(dir(d_.p2, B) - a) < 0.00001 ? a : a + pi;
        start = polar(d_.p2, (d_.sh & 0x20) ? d_.mhld : reach - d_.mhld, d);
    }
    part.line(start, stop);
}

void CDIMENSION::exportStraightBody(C_output_file& out, double v, std::int16_t form) {
    const Part part{out, *this, form};
    const C_point R1 = referencePoint(1), R2 = referencePoint(2), T = textAnchor();
    const double A1 = textAngle(1);
    const bool radius = kind() == dim_kind_radius;
    const bool chainOrBase = d_.nc & 0x06;
    if (!radius) {
        if (!((d_.sh & 0x01) && !chainOrBase)) exportExtensionLine(out, 1, (d_.nc & 0x0d) == 0x04 ? 0.0 : v, form);
        const double m = measure(0);
        if ((d_.nc & 0x02) && (m < 2.0 * v || m <= 2.0 * arrowDepth())) {
            if (d_.nc & 0x20) {
                if (d_.nc & 0x10)
                    part.line(polar(R1, -10.0, A1), R1);
                else
                    part.line(R2, polar(R2, 10.0, A1));
            }
            if (!(d_.nc & 0x01)) {
                if (d_.nc & 0x10)
                    part.line(R2, polar(R2, 10.0, A1));
                else
                    part.line(polar(R1, -10.0, A1), R1);
            }
        }
        if (!((d_.sh & 0x02) && !chainOrBase)) exportExtensionLine(out, 2, (d_.nc & 0x0d) == 0x0c ? 0.0 : v, form);
    }
    exportTextBlock(out, form);
    if (d_.nc & 0x04) v = 0.0;
    C_point S, E;
    if (radius) {
        const double b = dir(d_.p1, d_.p2);
        if (d_.extraFlags & 0x01) {
            S = d_.p1;
            E = d_.pct > 1.0 ? polar(T, v, b) : d_.p2;
        } else {
            S = d_.p2;
            E = d_.pct > 1.0 ? polar(T, v, b) : polar(T, -v, b);
        }
    } else if (d_.nc & 0x02) {
        S = R1;
        E = R2;
    } else if (d_.nc & 0x04) {
        S = R1;
        E = R2;
        if (d_.nc & 0x20) {
            const C_point F = foot_on(R1, R2, d_.intersection);
            if (F.distance2(R1) < F.distance2(R2))
                S = F;
            else
                E = F;
        }
    } else if (d_.pct > 1.0) {
        S = polar(R1, -10.0, A1);
        E = polar(T, v, A1);
    } else if (d_.pct < 0.0) {
        S = polar(T, -v, A1);
        E = polar(R2, 10.0, A1);
    } else {
        S = R1;
        E = R2;
    }
    part.line(S, E);
}

void CDIMENSION::exportArcBody(C_output_file& out, double v, std::int16_t form) {
    const C_point& X = d_.intersection;
    const double m = measure(0);
    double r = X.distance(d_.p1) + d_.lld;
    if (m <= half_pi && d_.angle >= pi) r = d_.p1.distance(d_.p2) / 2.0;
    const double a1 = dir(X, referencePoint(1)), a2 = dir(X, referencePoint(2));
    double start = a1, span = d_.angle;
    if (d_.pct < 0.0) {
        start = a2 + safe_div(10.0, r);
        span = (d_.pct - 1.0) * d_.angle - safe_div(2.0 * v, r);
    } else if (d_.pct > 1.0) {
        start = a1 - safe_div(10.0, r);
        span = d_.pct * d_.angle + safe_div(2.0 * v, r);
    }
    Part{out, *this, form}.arc(X, r, polar(X, r, start), polar(X, r, start + span), span);
    if (!(d_.sh & 0x01)) exportExtensionLine(out, 1, v, form);
    if (!(d_.sh & 0x02)) exportExtensionLine(out, 2, v, form);
    exportTextBlock(out, form);
}

void CDIMENSION::exportLineOfTextOnLine(C_output_file& out, double v, std::int16_t form) {
    if (!(d_.sh & 0x01)) {
        exportExtensionLine(out, 1, 0.0, form);
    } else if (!(d_.sh & 0x02)) {
        exportExtensionLine(out, 2, 0.0, form);
    } else {
        exportExtensionLine(out, 1, 0.0, form);
        exportExtensionLine(out, 2, 0.0, form);
    }
    const C_point T = textAnchor();
    const double A1 = textAngle(1);
    const C_point S = d_.pct < 0.0 ? polar(T, -v, A1) : referencePoint(1);
    const C_point E = d_.pct > 1.0 ? polar(T, v, A1) : referencePoint(2);
    Part{out, *this, form}.line(S, E);
}

namespace {

double arc_start_direction(const C_dim_params& d) {
    if ((d.hv & 0x0c) == 0x0c) return dir(d.p2, d.intersection);
    if (d.hv & 0x04) return dir(d.p1, d.intersection);
    return dir(d.intersection, d.p1);
}

} // namespace

void CDIMENSION::exportAngleArc(C_output_file& out, double v, std::int16_t form) {
    const C_point& X = d_.intersection;
    const double S = arc_start_direction(d_);
    const double m = measure(0);
    double start = S, span = m;
    const bool outside = d_.pct < 0.0 || d_.pct > 1.0;
    if (d_.pct > 1.0) {
        start = S - safe_div(10.0, d_.lld);
        span = m * d_.pct + safe_div(v + 10.0, d_.lld);
    } else if (d_.pct < 0.0) {
        start = S + d_.pct * m - safe_div(v, d_.lld);
        span = m - m * d_.pct + safe_div(v + 10.0, d_.lld);
    }
    const Part part{out, *this, form};
    const C_point R1 = referencePoint(1), R2 = referencePoint(2);
    part.arc(X, d_.lld, R1, R2, span);
    if (outside) {
        part.arc(X, d_.lld, polar(X, d_.lld, start), R1, span);
        part.arc(X, d_.lld, R2, polar(X, d_.lld, start + span), span);
    }
}

void CDIMENSION::exportAngleParts(C_output_file& out, std::int16_t form) {
    const C_point& X = d_.intersection;
    const double S = arc_start_direction(d_);
    const double m = measure(0);
    const Part part{out, *this, form};
    auto leg = [&](const C_point& P, C_geometric* e, double direction, const C_point& R) {
        if (!e) return;
        if (e->getType() == 11 || (d_.nc & 0x40)) {
            part.line(X, R);
            return;
        }
        const double D = X.distance(P);
        const double r = std::fabs(d_.lld);
        if (D < r)
            part.line(P, polar(P, std::fabs(d_.lld + d_.dtd) - D, direction));
        else if (D > r && !(P == X))
            part.line(P, polar(P, d_.lld - D - 1.5, direction));
    };
    leg(d_.p1, d_.e1, S, referencePoint(1));
    leg(d_.p2, d_.e2, S + m, referencePoint(2));

    // The text on the arc, without the height correction of the drawing.
    const double L = textLength();
    C_text_data td = textData();
    const std::string text = fullText(1).text();
    set_text(td, text, static_cast<int>(text.size()) - 1);
    const double d = normalised_once(S + m * d_.pct);
    const C_point anchor = d >= 0.0 && d < pi ? polar(X, d_.lld + d_.dtd, d) : polar(X, d_.lld - d_.dtd, d);
    td.angle = reading_angle(d);
    td.position = polar(anchor, -L / 2.0, td.angle);
    if (d_.frame == 1 || d_.frame == 2) {
        const double t = d_.height / 2.0;
        const double H = 2.0 * t + d_.height, W = 2.0 * t + L;
        const C_point P0 = td.position - C_point(std::cos(td.angle), std::sin(td.angle)) * (d_.charSpacing + t);
        workPoints_[0] = P0;
        workPoints_[1] = local(P0, td.angle, 0.0, H);
        workPoints_[2] = local(P0, td.angle, W, H);
        workPoints_[3] = local(P0, td.angle, W, 0.0);
        workPoints_[4] = P0;
    }
    Part{out, *this, form, textColour()}.text(td, L, "#0");
    exportOverline(out, td, L, form);
    exportDeviations(out, td, attributes(), form);
    exportAngleArc(out, L / 2.0, form);
    exportArrow(out, polar(X, d_.lld, S), S + half_pi, form);
    exportArrow(out, polar(X, d_.lld, S + m), S + m - half_pi, form);
}

void CDIMENSION::exportLegsAndArc(C_output_file& out, double v) {
    const C_point& X = d_.intersection;
    const Part part{out, *this, 0};
    if ((d_.sh & 0x03) == 0x03) {
        part.line(X, d_.p1);
        part.line(X, d_.p2);
    } else if (d_.sh & 0x01) {
        part.line(X, d_.p2);
    } else {
        part.line(X, d_.p1);
    }
    const double s = dir(X, d_.p1);
    const double m = measure(0);
    const double r = d_.lld - 1.5;
    const double w = safe_div(v, r);
    double start = s, span = m;
    if (d_.pct > 1.0) {
        span = m * d_.pct + w;
    } else if (d_.pct < 0.0) {
        start = d_.pct * m + s - w;
        span = m - m * d_.pct + w;
    }
    if (std::fabs(span) >= two_pi)
        part.circle(X, r);
    else
        part.arc(X, r, polar(X, r, start), polar(X, r, start + span), span, true);
}

void CDIMENSION::exportTextOnArcParts(C_output_file& out, std::int16_t) {
    const C_point& X = d_.intersection;
    const double L = textLength();
    exportLegsAndArc(out, L / 2.0);
    C_text_data td = textData();
    const std::string text = fullText(1).text();
    set_text(td, text, static_cast<int>(text.size()) - 1);
    const double s = dir(X, d_.p1);
    const double m = measure(0);
    const double d = normalised_once(m * d_.pct + s);
    const double r0 = d_.lld - 1.5;
    const C_point anchor = d >= 0.0 && d < pi ? polar(X, r0 + d_.dtd, d) : polar(X, r0 - d_.dtd, d);
    td.angle = reading_angle(d);
    td.position = polar(anchor, -L / 2.0, td.angle);
    Part{out, *this, 0, textColour()}.text(td, L, "#0");
    exportDeviationsOnArc(out, td, attributes());
    if (d_.sh & 0x01)
        exportArrowElements(out, polar(X, r0, s + m), d_.pct >= 0.0 ? s + m - half_pi : s + m + half_pi);
    else
        exportArrowElements(out, polar(X, r0, s), d_.pct > 1.0 ? s - half_pi : s + half_pi);
}

void CDIMENSION::exportPointMarkParts(C_output_file& out, std::int16_t) {
    C_text_data td = textData();
    const std::string text = fullText(1).text();
    set_text(td, text, static_cast<int>(text.size()) - 1);
    td.position = d_.p1 + d_.intersection;
    td.angle = 0.0;
    const Part part{out, *this, 0};
    Part{out, *this, 0, textColour()}.text(td, textLength() / 2.0, "#0");
    const C_point& p = d_.p1;
    part.line(p - C_point(2, 2), p + C_point(2, 2));
    part.line(p - C_point(-2, 2), p + C_point(-2, 2));
    part.circle(p, 2.0, "#2.0");
}

// --- texts -------------------------------------------------------------------------------------------

void CDIMENSION::exportTextBlock(C_output_file& out, std::int16_t form) {
    const C_point& X = d_.intersection;
    const double h = d_.height, cs = d_.charSpacing;
    const double L = textLength();
    C_text_data td = textData();
    const std::string text = kind() == dim_kind_text_on_line ? std::string(d_.text.text()) + "\n"
                                                             : std::string(fullText(1).text());
    set_text(td, text, static_cast<int>(text.size()) - 1);

    double a;
    const unsigned char savedHv = d_.hv;
    if (d_.hv & 0x10) {
        const double e = dir(X, textAnchor());
        a = e > pi ? e + half_pi : e - half_pi;
    } else {
        a = (d_.nc & 0x04) ? lineAngle(1) : textAngle(1);
        const bool upsideDown = a > half_pi && a <= 3.0 * half_pi;
        if (d_.hv & 0x23) {
            if (upsideDown) {
                a += pi;
                d_.hv = static_cast<unsigned char>(d_.hv ^ 0x40);
                while (a > two_pi) a -= two_pi;
            }
        } else {
            if (upsideDown) a += pi;
            while (a > two_pi) a -= two_pi;
        }
    }
    const C_point B0 = textLinePoint();
    d_.hv = savedHv;
    const C_point u(std::cos(a), std::sin(a));
    const double t = d_.frame == 1 || d_.frame == 2 ? h / 2.0 : 0.0;
    const bool baseline = (d_.nc & 0x04) && !(d_.nc & 0x02);
    bool folded = false;
    C_point B;
    if (baseline) {
        std::int16_t f = 0;
        B = baselineTextPoint(B0, L, a, &f, 0).offsetNormal(-0.6 * h, a);
        folded = f != 0;
        if (d_.frame) {
            workPoints_[0] = B.offsetNormal(0.4 * h, a);
            if (folded) {
                B = B - u * (2.0 * t);
                workPoints_[0] = workPoints_[0] - u * (3.5 * t);
            } else {
                B = B + u * (cs + t);
                workPoints_[0] = workPoints_[0] + u * (t / 2.0);
            }
        }
    } else {
        B = B0 - u * (L / 2.0);
    }

    Part own{out, *this, form, 1, true};
    C_point leaderEnd = B0;
    if (d_.frame) {
        const double H = (d_.hv & 0x10) ? h + 3.0 * t : 2.0 * t + h;
        const double W = 2.0 * t + L;
        if (!(d_.nc & 0x04)) {
            workPoints_[0] = B - u * (cs + t);
            B = B.offsetNormal(t, a);
        }
        C_point* wp = workPoints_;
        const C_point P0 = wp[0];
        wp[1] = local(P0, a, 0.0, H);
        wp[2] = local(P0, a, W, H);
        wp[3] = local(P0, a, W, 0.0);
        wp[4] = P0;
        if (d_.frame == 2) {
            wp[5] = folded ? local(P0, a, W, H / 2.0) : local(P0, a, 0.0, H / 2.0);
            own.line(wp[0], wp[1]);
            own.line(wp[1], wp[2]);
            own.line(wp[2], wp[3]);
            own.line(wp[3], wp[4]);
            leaderEnd = wp[5];
        } else if (d_.frame == 1) {
            wp[0] = P0 + u * (h / 3.0);
            const C_point O = wp[0];
            const double x3 = W - 2.0 * h / 3.0;
            wp[1] = local(O, a, 0.0, H);
            wp[3] = local(O, a, x3, 0.0);
            wp[2] = local(O, a, x3, H);
            wp[5] = local(O, a, 0.0, H / 2.0);
            wp[6] = local(O, a, x3, H / 2.0);
            wp[4] = folded ? local(O, a, x3 + H / 2.0, H / 2.0) : local(O, a, -H / 2.0, H / 2.0);
            own.line(wp[0], wp[3]);
            own.line(wp[1], wp[2]);
            own.arc(wp[5], wp[5].distance(wp[1]), wp[1], wp[0], pi);
            own.arc(wp[6], wp[6].distance(wp[3]), wp[3], wp[2], pi);
            leaderEnd = wp[4];
        }
    }
    if (d_.nc & 0x04) {
        const int sel = d_.nc & 0x18;
        const C_point E = extensionEnd(sel == 0x08 || sel == 0x10 ? 1 : 2);
        const C_point target = d_.frame == 1 || d_.frame == 2 ? leaderEnd : B0;
        if (!(E == target)) own.line(E, target);
    }
    td.position = B;
    td.angle = a;
    own.text(td, L / 2.0, main_font_line(td).c_str());

    C_text_data shorter = td;
    shorter.longestLine = static_cast<std::int16_t>(td.longestLine - 1);
    const double W1 = shorter.lineWidth();

    if ((d_.nc & 0x05) == 0x04) {
        C_text_data zero = td;
        set_text(zero, "0", 1);
        std::int16_t f = 0;
        const C_point e = extensionEnd((d_.nc & 0x08) ? 2 : 1);
        zero.position = baselineTextPoint(e, zero.lineWidth(), a, &f, 0).offsetNormal(-0.6 * h, a);
        Part{out, *this, form, 1}.text(zero, W1, "#0");
    }
    exportOverline(out, td, W1, form);
    exportDeviations(out, td, attributes(), form);
}

void CDIMENSION::exportOverline(C_output_file& out, const C_text_data& text, double w, std::int16_t form) {
    const Part part{out, *this, form, textColour()};
    const double h = d_.height, cs = d_.charSpacing;
    if ((d_.ps & 0x10) && w > 0.0 && kind() != dim_kind_text_on_line) {
        const C_point Q = polar(text.position, h - 1.0, text.angle + half_pi);
        part.line(Q, polar(Q, w, text.angle));
        return;
    }
    if (!(d_.hv & 0x10) || (d_.ps & 0x40)) return;
    const C_point T = textAnchor();
    const double e = dir(d_.intersection, T);
    const double r = w - 0.7 * h * cs;
    const double span = 1.0472;
    const double reach = 0.866 * w - d_.dtd - h - 1.5;
    C_point centre;
    double start;
    if (e > pi) {
        centre = polar(polar(T, reach, e), 0.35 * h * cs, e - half_pi);
        if (d_.frame) centre = polar(centre, -h / 2.0, e);
        start = e - pi - 0.5236;
    } else {
        centre = polar(polar(T, reach, e + pi), 0.35 * h * cs, e + half_pi);
        if (d_.frame) centre = polar(centre, h / 2.0, e);
        start = e - 0.5236;
    }
    part.arc(centre, r, polar(centre, r, start), polar(centre, r, start + span), span);
}

void CDIMENSION::exportDeviations(C_output_file& out, const C_text_data& text, const C_attributes&,
                                  std::int16_t form) {
    if (!(d_.toleranced & 0x07)) return;
    const double W = text.lineWidth();
    const double H = text.height;
    C_text_data t = text;
    t.height = static_cast<float>(text.height * 2.0 / 3.0);
    t.charSpacing = static_cast<float>(text.charSpacing * 2.0 / 3.0);
    const Part part{out, *this, form, 1};
    if (!d_.upper.isEmpty()) {
        // A symmetric tolerance leaves led by "%%p", whichever sign (or none) it holds: the
        // translator knows it by that sign.
        std::string s = d_.toleranced == 1 ? "%%p" + symmetric_tolerance_value(d_.upper) : d_.upper.text();
        if (s[0] == '~') s.replace(0, 1, "%%p");
        s += "\n";
        set_text(t, s, static_cast<int>(s.size()));
        t.position = polar(text.position, W, text.angle);
        if (d_.toleranced != 1) t.position = polar(t.position, H, text.angle + half_pi);
        part.text(t, W, "#0");
    }
    if (!d_.lower.isEmpty()) {
        const std::string s = std::string(d_.lower.text()) + "\n";
        set_text(t, s, static_cast<int>(s.size()) - 1);
        t.position = polar(text.position, W, text.angle);
        part.text(t, W, "#0");
    }
}

void CDIMENSION::exportDeviationsOnArc(C_output_file& out, const C_text_data& text, const C_attributes&) {
    if (!(d_.toleranced & 0x07)) return;
    C_text_data shorter = text;
    shorter.longestLine = static_cast<std::int16_t>(text.longestLine - 1);
    const double W = shorter.lineWidth();
    const double H = text.height;
    C_text_data t = text;
    t.height = static_cast<float>(text.height * 2.0 / 3.0);
    t.charSpacing = static_cast<float>(text.charSpacing * 2.0 / 3.0);
    const Part part{out, *this, 0, 1};
    if (!d_.upper.isEmpty()) {
        std::string s = d_.toleranced == 1 ? "\x1f" + symmetric_tolerance_value(d_.upper) : d_.upper.text();
        if (s[0] == '~') s[0] = 0x1f;
        s += "\n";
        set_text(t, s, static_cast<int>(s.size()));
        t.position = polar(text.position, W, text.angle);
        if (d_.toleranced != 1) t.position = polar(t.position, H, text.angle + half_pi);
        part.text(t, W, "#0");
    }
    if (!d_.lower.isEmpty()) {
        const std::string s = std::string(d_.lower.text()) + "\n";
        set_text(t, s, static_cast<int>(s.size()) - 1);
        t.position = polar(text.position, W, text.angle);
        part.text(t, W, "#0");
    }
}

// elements/hatch/hatch_export.cpp - the shared '@' export parts of planes and hatches.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/hatch/hatch_export_impl.h"

#include <cmath>
#include <numbers>

#include "core/file_stream.h"
#include "core/format.h"
#include "core/mglist.h"
#include "display/vector_ops.h"
#include "elements/arc/arc.h"
#include "elements/base/element.h"
#include "elements/ellipse/ellipse.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "elements/spline/spline.h"
#include "elements/spline/spline_bspline.h"
#include "geometry/spline_curve.h"
#include "settings/settings.h"

namespace hatch_export {

namespace {

constexpr double full_turn = 2.0 * std::numbers::pi;
// The chord tolerance of a spline edge that leaves as lines (as a spline of its own does).
constexpr double spline_chord_resolution = 0.004;

void line(C_output_file& out, const char* text) {
    out.writeLine(text, 0);
}

void value(C_output_file& out, double v) {
    out.writeLine(format_string("#%.6f", v), 0);
}

void part_head(C_output_file& out, const char* kind, const std::string& number, int index, int layer) {
    line(out, format_string("@%s %s.2.1.%d", kind, number.c_str(), index));
    write_layer_name(out, layer);
    line(out, format_string("#%d", layer));
    line(out, "#deleted");
    line(out, "#0 -1 -1 -1 default");
}

void part_tail(C_output_file& out, int count) {
    line(out, format_string("#%d", count));
    line(out, "#1");
    line(out, "#0.5");
}

// "#+" / "#-" by the sign of the span, then "#cir" or "#arc" and the two end points.
void sweep(C_output_file& out, double span, const C_point& from, const C_point& to) {
    line(out, span >= 0.0 ? "#+" : "#-");
    if (std::fabs(span) >= full_turn) {
        line(out, "#cir");
        return;
    }
    line(out, "#arc");
    value(out, from.x);
    value(out, from.y);
    value(out, to.x);
    value(out, to.y);
}

void line_part(C_output_file& out, const std::string& number, int index, int layer, int count, const C_point& from,
               const C_point& to) {
    part_head(out, "line", number, index, layer);
    value(out, from.x);
    value(out, from.y);
    value(out, to.x);
    value(out, to.y);
    part_tail(out, count);
}

// A spline edge: the uniform B-spline that follows it, else the chain of lines along it, so the
// boundary stays closed either way. Returns the next index.
int spline_part(C_output_file& out, const C_spline& spline, const std::string& number, int index, int layer,
                int count) {
    const C_spline_curve& curve = spline.curve();
    C_uniform_bspline b;
    if (uniform_bspline_of(curve, spline_bspline_tolerance, b)) {
        line(out, format_string("@spline %s.2.1.%d", number.c_str(), index));
        write_layer_name(out, layer);
        line(out, format_string("#%d", layer));
        line(out, "#deleted");
        line(out, "#0 -1 -1 -1 default");
        line(out, format_string("#%.2f", settings.penWidth(spline.colour())));
        line(out, b.closed ? "#periodic_urbs" : "#non_periodic_urbs");
        line(out, format_string("#%d", b.degree));
        line(out, format_string("#%d", count));
        line(out, format_string("#%d", static_cast<int>(b.controls.size())));
        for (const C_point& p : b.controls) {
            value(out, std::fabs(p.x) < 5e-7 ? 0.0 : p.x);
            value(out, std::fabs(p.y) < 5e-7 ? 0.0 : p.y);
        }
        return index + 1;
    }
    if (curve.isEmpty()) return index;
    C_mplist points;
    points.append(curve.firstNode());
    for (int i = 0; i < curve.segmentCount(); ++i) {
        C_point c[4];
        curve.segmentCoefficients(i, c);
        flatten_cubic(c, spline_chord_resolution, points);
    }
    for (int i = 0; i + 1 < points.count(); ++i) line_part(out, number, index++, layer, count, points[i], points[i + 1]);
    return index;
}

}  // namespace

std::string record_number() {
    return export_enclosing_number ? format_string("%d.%d", export_enclosing_number, export_record_counter)
                                   : format_string("%d", export_record_counter);
}

void write_layer_name(C_output_file& out, int layer) {
    C_string name = settings.layerTable().layerName(layer);
    line(out, name.isEmpty() ? format_string("#layer%d", layer) : format_string("#%s", name.text()));
}

void write_screen_colour(C_output_file& out, int colour) {
    int red = 0, green = 0, blue = 0;
    element_host().screenColour(colour, red, green, blue);
    line(out, format_string("#%d %d %d %d default", colour, red, green, blue));
}

void write_contour_members(C_output_file& out, const C_group& group, const std::string& number, int layer,
                           int count) {
    int index = 1;
    C_member_iter it(group);
    while (C_geometric* m = it.next()) {
        const unsigned char type = m->getType();
        const bool isLine = type == line_type_code || type == 31;
        const bool isArc = type == arc_type_code || type == 16 || type == 26;
        const bool isEllipse = type == ellipse_type_code || type == 17;
        if (auto* l = isLine ? dynamic_cast<const CLINE*>(m) : nullptr) {
            line_part(out, number, index++, layer, count, l->startPoint(), l->endPoint());
            continue;
        }
        if (auto* sp = type == spline_type_code ? dynamic_cast<const C_spline*>(m) : nullptr) {
            index = spline_part(out, *sp, number, index, layer, count);
            continue;
        }
        if (auto* a = isArc ? dynamic_cast<const CARC*>(m) : nullptr) {
            const C_arc_data& d = a->arcData();
            part_head(out, "circle", number, index, layer);
            value(out, d.cp.x);
            value(out, d.cp.y);
            value(out, d.rad);
            C_point from(d.cp.x + d.rad * std::cos(d.start), d.cp.y + d.rad * std::sin(d.start));
            C_point to(d.cp.x + d.rad * std::cos(d.start + d.span), d.cp.y + d.rad * std::sin(d.start + d.span));
            sweep(out, d.span, from, to);
        } else if (auto* e = isEllipse ? dynamic_cast<const CELLIPSE*>(m) : nullptr) {
            const C_ellipse_data& d = e->data();
            part_head(out, "ellips", number, index, layer);
            value(out, d.cp.x);
            value(out, d.cp.y);
            value(out, d.a);
            value(out, d.b);
            line(out, export_angle_line(d.ang));
            sweep(out, d.span, e->startPoint(), e->endPoint());
        } else {
            continue;
        }
        part_tail(out, count);
        ++index;
    }
}

}  // namespace hatch_export

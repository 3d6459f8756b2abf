// elements/interaction/readout.cpp - the x/y, length/angle and axonometric readouts: units,
// formats and labels.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/interaction/readout.h"

#include <numbers>

#include "core/format.h"
#include "elements/group/axo.h"

C_point relative_reference;

namespace {

// The unit words and formats of one length unit factor; a null format shows nothing.
struct Unit_formats {
    const char* unit;
    const char* xy;
    const char* lengthAngle;
    const char* axoUnit;
    const char* axo;
};

// The factor is compared exactly: any other value takes the last row.
Unit_formats formats_for(double factor) {
    if (factor == 1.0)
        return {"mm", " %3s%6.2f %2s\n %3s%6.2f %2s", " %3s%6.2f %2s\n %3s%6.2f ", "mm",
                " %3s%6.2f %4s\n %3s%6.2f %4s"};
    if (factor == 0.001)
        return {"m", " %3s%8.5f %2s\n %3s%8.5f %2s", " %3s%8.5f %2s\n %3s%6.2f ", "m",
                " %3s%8.5f %4s\n %3s%8.5f %4s"};
    if (factor == 1e-6)
        return {"km", " %3s%9.7f %2s\n %3s%9.7f %2s", " %3s%9.7f %2s\n %3s%6.2f", "km",
                " %3s%9.7f %4s\n %3s%9.7f %4s"};
    if (factor == 1.0 / 25.4)
        return {"in", " %3s%6.2f %2s\n %3s%6.2f %2s", " %3s%6.2f %2s\n %3s%6.2f", "inch",
                " %3s%6.2f %4s\n %3s%6.2f %4s"};
    return {nullptr, " %3s%6.2f \n %3s%6.2f", nullptr, nullptr, nullptr};
}

double drawing_factor() {
    return settings.lengthUnitFactor() * settings.scale();
}

} // namespace

bool C_coord_readout::relative() {
    return settings.relativeCoordinates() != 0;
}

C_point C_coord_readout::reference() {
    return relative() ? settings.origin() + relative_reference : settings.origin();
}

void C_coord_readout::show(const C_point& cursor) {
    C_string lines;
    if (!text(cursor, lines)) return;
    box_.clear();
    box_.setText(lines.text());
}

bool C_coord_readout::text(const C_point& cursor, C_string& out) const {
    const Unit_formats f = formats_for(settings.lengthUnitFactor());
    const C_point d = (cursor - reference()) * drawing_factor();
    const char* x = relative() ? "x= " : "X= ";
    const char* y = relative() ? "y= " : "Y= ";
    out = f.unit ? format_string(f.xy, x, d.x, f.unit, y, d.y, f.unit) : format_string(f.xy, x, d.x, y, d.y);
    return true;
}

bool C_length_readout::text(const C_point& cursor, C_string& out) const {
    const Unit_formats f = formats_for(settings.lengthUnitFactor());
    if (!f.lengthAngle) return false;
    const C_point r = reference();
    const double length = r.distance(cursor) * drawing_factor();
    const double angle = direction_angle(r, cursor) * settings.angleUnit() / (2.0 * std::numbers::pi);
    out = format_string(f.lengthAngle, relative() ? "l= " : "L= ", length, f.unit, relative() ? "w= " : "W= ",
                        angle);
    return true;
}

bool C_axo_readout::text(const C_point& cursor, C_string& out) const {
    const Unit_formats f = formats_for(settings.lengthUnitFactor());
    if (!f.axo) return false;
    const C_axo& axo = program_axo();
    const int plane = axo.plane();
    const C_point uv = axo.planeDelta(reference(), cursor, plane) * drawing_factor();
    // The axes of the plane: 5 is the i-k plane, 6 the j-k plane, any other the plane 3.
    const bool rel = relative();
    const char* first = plane == axo_plane_ik ? (rel ? "i= " : "I= ")
                        : plane == axo_plane_jk ? (rel ? "k= " : "K= ")
                                                : (rel ? "j= " : "J= ");
    const char* second = plane == axo_plane_ik ? (rel ? "k= " : "K= ")
                         : plane == axo_plane_jk ? (rel ? "j= " : "J= ")
                                                 : (rel ? "i= " : "I= ");
    out = format_string(f.axo, first, uv.x, f.axoUnit, second, uv.y, f.axoUnit);
    return true;
}

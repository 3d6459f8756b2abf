// dimension/dimension_lines.cpp - the single pieces of a drawn dimension: extension lines, the
// straight and arc dimension lines, the arc and legs of an angle, the arrowheads in their styles,
// the mark over the text and the deviation texts, with the arrowhead depth and the text point
// of the baseline form.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dimension/dimension.h"

#include <cmath>
#include <string>

#include "display/display.h"
#include "dimension/dimension_impl.h"
#include "geometry/arc_data.h"
#include "geometry/text_data.h"
#include "settings/settings.h"

using namespace dimension_impl;

namespace {

struct Opening {
    double half;     // half opening (radians)
    double legs;     // leg length in units of the size factor
    int filled;      // triangles of a filled arrowhead
    double step;     // shortening of each filled triangle, as a part of the leg
};

Opening opening_of(unsigned char arrow) {
    switch (arrow & 0x60) {
    case 0x20: return {0.174532, 5.0, 5, 0.23};
    case 0x40: return {0.261799, 4.0, 5, 0.22};
    case 0x60: return {0.785398, 3.0, 6, 0.2};
    default: return {0.14, 5.0, 4, 0.27};
    }
}

void line(C_dim_device* device, const C_point& a, const C_point& b) {
    device->moveTo(a);
    device->lineTo(b);
}

double start_direction(const C_dim_params& d) {
    if ((d.hv & 0x0c) == 0x0c) return dir(d.p2, d.intersection);
    if (d.hv & 0x04) return dir(d.p1, d.intersection);
    return dir(d.intersection, d.p1);
}

} // namespace

int CDIMENSION::textColour() const {
    if (!settings.textHeightFollowsColour() || d_.height >= 3.5f) return 2;
    return 1;
}

C_attributes CDIMENSION::lineAttributes() const {
    C_attributes a = attributes();
    a.colour = 1;
    a.lineType = 0;
    effectivePen(a);
    return a;
}

C_attributes CDIMENSION::textAttributes() const {
    C_attributes a = attributes();
    a.colour = static_cast<unsigned char>(textColour());
    a.lineType = 0;
    effectivePen(a);
    return a;
}

namespace {

// The attributes of the line routines: colour 1, the element's own line type unless solid.
C_attributes routine_attributes(const CDIMENSION& d, bool solid) {
    C_attributes a = d.attributes();
    a.colour = 1;
    if (solid) a.lineType = 0;
    d.effectivePen(a);
    return a;
}

} // namespace

void CDIMENSION::drawLines(C_dim_device* device, T_drawmode mode) {
    if (!device) return;
    device->setAttributes(routine_attributes(*this, false), mode);
    if (!(d_.sh & 0x01)) drawExtensionLine(device, 1, 0.0);
    line(device, referencePoint(1), referencePoint(2));
    if (!(d_.sh & 0x02)) drawExtensionLine(device, 2, 0.0);
    device->flushPath();
}

void CDIMENSION::drawExtensionLine(C_dim_device* device, int end, double w) {
    if (!device) return;
    const bool baseline = d_.nc & 0x04;
    double o = d_.lld < 0.0 ? -1.5 : 1.5;
    if (baseline) o = d_.lld < 0.0 ? -1.5 - 2.0 * w : 2.0 * w + 1.5;
    if (end == 1) {
        const double a = lineAngle(1);
        C_point start = d_.p1;
        if ((d_.sh & 0x10) && std::fabs(d_.lld) > d_.mhld) {
            if (d_.sh & 0x20)
                start = d_.lld > 0.0 ? polar(d_.p1, d_.mhld, a) : polar(d_.p1, d_.mhld, a + pi);
            else
                start = d_.lld > 0.0 ? polar(d_.p1, d_.lld - d_.mhld, a) : polar(d_.p1, d_.mhld + d_.lld, a);
        }
        line(device, start, extensionEnd(1));
        return;
    }
    const double a = lineAngle(2);
    const C_point R2 = referencePoint(2);
    const int form = d_.hv & 0x33;
    const bool directedForm = form == 0x01 || form == 0x02 || form == 0x20;
    C_point stop;
    if (!directedForm) {
        stop = baseline ? extensionEnd(2) : polar(R2, o, a);
    } else {
        const bool same = side_of(d_.p1, d_.p2, R2) == side_of(d_.p1, d_.p2, polar(d_.p1, d_.lld, a));
        stop = polar(R2, same ? o : -o, a);
    }
    C_point start = d_.p2;
    const double reach = d_.p2.distance(R2);
    if ((d_.sh & 0x10) && reach > d_.mhld) {
        const bool agree = std::fabs(dir(d_.p2, R2) - a) < 0.00001;
        const double along = (d_.sh & 0x20) ? d_.mhld : reach - d_.mhld;
        start = polar(d_.p2, along, agree ? a : a + pi);
    }
    line(device, start, stop);
}

void CDIMENSION::drawDimensionLine(C_dim_device* device, T_drawmode mode, double w) {
    // The arc form measured on an arc or fillet draws the arc line; the drawing does not store
    // that as nc bit 0x10 (the record stays as it was).
    bool arcLine;
    if (d_.e1 && d_.e2) {
        const int t = d_.e1->getType();
        arcLine = (d_.hv & 0x10) && (t == 12 || t == 26);
    } else {
        arcLine = (d_.hv & 0x10) && (d_.nc & 0x10);
    }
    if (arcLine)
        drawArcDimensionLine(device, mode, w);
    else
        drawStraightDimensionLine(device, mode, w);
}

void CDIMENSION::drawStraightDimensionLine(C_dim_device* device, T_drawmode mode, double w) {
    if (!device) return;
    device->setAttributes(routine_attributes(*this, false), mode);
    const C_point T = textAnchor();
    const double t = textAngle(1);
    if (d_.nc & 0x04) w = 0.0;
    if (kind() == dim_kind_radius) {
        const double b = dir(d_.p1, d_.p2);
        const bool fromCentre = (d_.extraFlags & 0x01) && d_.pct > 0.0;
        const C_point start = fromCentre ? d_.p1 : d_.p2;
        C_point stop = d_.pct <= 1.0 ? polar(T, -w, b) : polar(T, w, b);
        if ((d_.extraFlags & 0x01) && d_.pct <= 1.0) stop = d_.p2;
        line(device, start, stop);
        device->flushPath();
        return;
    }
    if (!(d_.sh & 0x01)) drawExtensionLine(device, 1, w);
    if ((d_.nc & 0x05) != 0x05) {
        const C_point R1 = referencePoint(1), R2 = referencePoint(2);
        if (d_.nc & 0x04) {
            C_point a = R1, b = R2;
            if (d_.nc & 0x20) {
                const C_point F = foot_on(R1, R2, d_.intersection);
                if (F.distance2(R1) < F.distance2(R2))
                    a = F;
                else
                    b = F;
            }
            line(device, a, b);
        } else if (d_.nc & 0x02) {
            line(device, R1, R2);
            const double m = measure(0);
            if (m < 2.0 * w || m <= 2.0 * arrowDepth() || d_.pct < 0.0 || d_.pct > 1.0) {
                if (d_.nc & 0x20) {
                    if (d_.nc & 0x10)
                        line(device, polar(R1, -10.0, t), R1);
                    else
                        line(device, R2, polar(R2, 10.0, t));
                }
                if (!(d_.nc & 0x01)) {
                    if (d_.nc & 0x10)
                        line(device, R2, polar(R2, 10.0, t));
                    else
                        line(device, polar(R1, -10.0, t), R1);
                }
            }
        } else if (d_.pct > 1.0) {
            line(device, polar(R1, -10.0, t), polar(T, w, t));
        } else if (d_.pct < 0.0) {
            line(device, polar(T, -w, t), polar(R2, 10.0, t));
        } else {
            line(device, R1, R2);
        }
    }
    if (!(d_.sh & 0x02)) drawExtensionLine(device, 2, w);
    device->flushPath();
}

void CDIMENSION::drawArcDimensionLine(C_dim_device* device, T_drawmode mode, double w) {
    if (!device) return;
    const C_point& X = d_.intersection;
    const double m = measure(0);
    double R;
    if (m > half_pi)
        R = X.distance(d_.p1) + d_.lld;
    else if (d_.angle >= pi)
        R = d_.p1.distance(d_.p2) / 2.0;
    else
        R = X.distance(d_.p1) + d_.lld;
    const double b1 = dir(X, referencePoint(1)), b2 = dir(X, referencePoint(2));
    double start = b1, span = d_.angle;
    if (d_.pct > 1.0) {
        start = b1 - safe_div(10.0, R);
        span = d_.pct * d_.angle + safe_div(2.0 * w, R);
    } else if (d_.pct < 0.0) {
        start = b2 + safe_div(10.0, R);
        span = (d_.pct - 1.0) * d_.angle - safe_div(2.0 * w, R);
    }
    const C_attributes a = routine_attributes(*this, true);
    device->drawArc(C_arc_data(X, R, start, span), a, mode);
    device->setAttributes(a, mode);
    if (!(d_.sh & 0x01)) drawExtensionLine(device, 1, w);
    if (!(d_.sh & 0x02)) drawExtensionLine(device, 2, w);
    device->flushPath();
}

void CDIMENSION::drawAngleArc(C_dim_device* device, T_drawmode mode, double w) {
    if (!device) return;
    const C_point& X = d_.intersection;
    const double m = measure(0);
    const double a0 = start_direction(d_);
    const C_attributes attrs = routine_attributes(*this, true);
    if (!(d_.nc & 0x40)) {
        double start = a0, span = m;
        if (d_.pct > 1.0) {
            start = a0 - safe_div(10.0, d_.lld);
            span = safe_div(w + 10.0, d_.lld) + m * d_.pct;
        } else if (d_.pct < 0.0) {
            start = a0 + m * d_.pct - safe_div(w, d_.lld);
            span = safe_div(w + 10.0, d_.lld) + m - m * d_.pct;
        }
        device->drawArc(C_arc_data(X, d_.lld, start, span), attrs, mode);
    } else if (!(d_.nc & 0x01)) {
        device->drawArc(C_arc_data(X, d_.lld, d_.arcStart, d_.arcSpan), attrs, mode);
    }
    device->setAttributes(attrs, mode);
    auto leg = [&](const C_point& P, const C_geometric* E, bool reversed, double a) {
        if (!E) {
            line(device, X, polar(X, d_.lld + 1.5, a));
            return;
        }
        C_point F = P;
        if (E->getType() == 11) {
            const auto* points = static_cast<const C_point*>(const_cast<C_geometric*>(E)->getDataPoi());
            F = points[0] == P ? points[1] : points[0];
        }
        const double dF = X.distance(F);
        if (!reversed) {
            if (d_.lld <= X.distance(P)) {
                if (std::fabs(dir(X, F) - a) < 1e-10 && !(F == X) && dF > d_.lld)
                    line(device, F, polar(X, d_.lld - 1.5, a));
            } else {
                line(device, P, polar(X, d_.lld + 1.5, a));
            }
        } else if (std::fabs(dir(F, X) - a) < 1e-10 || dF < d_.lld) {
            line(device, F, polar(X, d_.lld + 1.5, a));
        }
    };
    if (!(d_.nc & 0x01)) leg(d_.p1, d_.e1, d_.hv & 0x04, a0);
    leg(d_.p2, d_.e2, d_.hv & 0x08, a0 + m);
    device->flushPath();
}

void CDIMENSION::drawArrow(C_dim_device* device, T_drawmode mode, C_point tip, double a) {
    if (!device) return;
    const double k = safe_div(d_.height, settings.dimensionStyle().height);
    const double s = 0.75 * k;
    const bool outside = d_.pct < 0.0 || d_.pct > 1.0;
    if (outside && kind() != dim_kind_text_on_line && !(d_.nc & 0x04))
        a += pi;
    else if ((d_.nc & 0x50) == 0x50)
        a += pi;
    const int fill = d_.arrow & 0x03;
    const int form = d_.arrow & 0x0c;
    device->setAttributes(routine_attributes(*this, false), mode);
    if (form == 0x04) {
        if (fill != 3) line(device, polar(tip, 3.0 * s, a - half_pi - 0.78), polar(tip, 3.0 * s, a + 0.78));
    } else if (form == 0x08) {
        auto ring = [&](double r) {
            device->moveTo(polar(tip, r, 0.0));
            for (int i = 1; i <= 12; ++i) device->lineTo(polar(tip, r, i * pi / 6.0));
        };
        if (fill == 2) {
            ring(s * s);
            ring((s - 0.3) * s);
        } else if (fill != 3) {
            ring(1.25 * s);
        }
    } else {
        const Opening o = opening_of(d_.arrow);
        const double L = o.legs * s;
        // The legs' directions are the same for every triangle: their cosines and sines once
        // (the points polar gives).
        const double upper = a + o.half, lower = a - o.half;
        const double cu = std::cos(upper), su = std::sin(upper), cl = std::cos(lower), sl = std::sin(lower);
        auto triangle = [&](const C_point& p, double l) {
            device->moveTo(p);
            device->lineTo(C_point(p.x + l * cu, p.y + l * su));
            device->lineTo(C_point(p.x + l * cl, p.y + l * sl));
            device->lineTo(p);
        };
        if (fill == 1) {
            triangle(tip, L);
        } else if (fill == 2) {
            C_point p = tip;
            const double q = o.step * L;
            const double advance = safe_div(0.125 * k, std::sin(o.half));
            const double ca = std::cos(a), sa = std::sin(a);
            for (int i = 0; i < o.filled; ++i) {
                triangle(p, L - i * q);
                p = C_point(p.x + advance * ca, p.y + advance * sa);
            }
        } else if (fill == 0) {
            device->moveTo(polar(tip, L, a + o.half));
            device->lineTo(tip);
            device->lineTo(polar(tip, L, a - o.half));
        }
    }
    device->flushPath();
}

void CDIMENSION::drawOverline(C_dim_device* device, T_drawmode mode, const C_text_data& text, double W) {
    if (!device) return;
    C_attributes attrs = attributes();
    attrs.colour = static_cast<unsigned char>(textColour());
    attrs.lineType = 0;
    effectivePen(attrs);
    if ((d_.ps & 0x10) && W > 0.0 && kind() != dim_kind_text_on_line) {
        const C_point S = polar(text.position, d_.height - 1.0, text.angle + half_pi);
        device->setAttributes(attrs, mode);
        line(device, S, polar(S, W, text.angle));
        device->flushPath();
        return;
    }
    if (!(d_.hv & 0x10) || (d_.ps & 0x40)) return;
    const double h = d_.height, cs = d_.charSpacing;
    const C_point c = textAnchor();
    const double a = dir(d_.intersection, c);
    const double reach = 0.866 * W - d_.dtd - h - 1.5;
    C_point centre;
    double start;
    if (a > pi) {
        centre = polar(c, reach, a);
        centre = polar(centre, 0.35 * h * cs, a - half_pi);
        if (d_.frame) centre = polar(centre, -h / 2.0, a);
        start = a - pi - 0.5236;
    } else {
        centre = polar(c, reach, a + pi);
        centre = polar(centre, 0.35 * h * cs, a + half_pi);
        if (d_.frame) centre = polar(centre, h / 2.0, a);
        start = a - 0.5236;
    }
    device->drawArc(C_arc_data(centre, W - 0.7 * h * cs, start, 1.0472), attrs, mode);
}

void CDIMENSION::drawTolerances(C_dim_device* device, T_drawmode mode, const C_text_data& text) {
    if (!device || !(d_.toleranced & 0x07)) return;
    C_attributes attrs = attributes();
    attrs.colour = 1;
    attrs.lineType = 0;
    effectivePen(attrs);
    const double width = text.lineWidth();
    const double H = text.height;
    C_text_data t = text;
    t.height = static_cast<float>(text.height * 2.0 / 3.0);
    t.charSpacing = static_cast<float>(text.charSpacing * 2.0 / 3.0);
    auto put = [&](const C_string& s, double raise) {
        t.text = (std::string(s.text()) + "\n").c_str();
        t.longestLine = static_cast<std::int16_t>(s.length());
        t.lines = 1;
        t.position = polar(polar(text.position, width, text.angle), raise, text.angle + half_pi);
        device->drawText(t, attrs, mode);
    };
    if (!d_.upper.isEmpty()) put(d_.upper, d_.toleranced == 1 ? H / 2.0 : H);
    if (!d_.lower.isEmpty()) put(d_.lower, 0.0);
}

double CDIMENSION::arrowDepth() const {
    // Either form bit makes a terminator without depth (also both: 0x4c has none).
    if (d_.arrow & 0x0c) return 0.0;
    const double s = 0.75 * safe_div(d_.height, settings.dimensionStyle().height);
    const Opening o = opening_of(d_.arrow);
    return s * o.legs * std::cos(o.half);
}

C_point CDIMENSION::baselineTextPoint(C_point base, double length, double direction, std::int16_t* folded,
                                      std::int16_t side) const {
    if ((d_.nc & 0x44) == 0) return polar(base, length, direction);
    double d;
    if (d_.nc & 0x04)
        d = lineAngle(1);
    else
        d = side == 0 ? dir(d_.intersection, d_.p2) : dir(d_.intersection, d_.p1);
    const double foldedDistance = -length + 1.0 + d_.charSpacing - 1.5;
    const bool equal = d == direction;
    const bool fold = d_.lld > 0.0 ? !equal : equal;
    if (fold && folded) *folded = 1;
    return polar(base, fold ? foldedDistance : 1.5, direction);
}

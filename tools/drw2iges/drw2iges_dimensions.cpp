// tools/drw2iges/drw2iges_dimensions.cpp - dimensions as IGES dimension entities: linear (216),
// diameter (206), radius (222) and angular (202), each with its note, leaders and witness lines,
// the geometry from the dimension element's own services and its texts as the element draws them.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/drw2iges/drw2iges_export.h"

#include <cctype>
#include <cmath>

#include "dimension/dimension.h"
#include "elements/base/geometric.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "elements/text/text.h"
#include "settings/settings.h"

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double two_pi = 2 * pi;
constexpr double point_tolerance = 1e-9;

C_point polar_of(const C_point& p, double d, double a) { return C_point(p.x + d * std::cos(a), p.y + d * std::sin(a)); }
double angle_of(const C_point& a, const C_point& b) {
    double v = std::atan2(b.y - a.y, b.x - a.x);
    return v < 0 ? v + two_pi : v;
}
double distance_of(const C_point& a, const C_point& b) { return std::hypot(b.x - a.x, b.y - a.y); }
C_point middle(const C_point& a, const C_point& b) { return C_point((a.x + b.x) / 2, (a.y + b.y) / 2); }

struct segment {
    C_point a, b;
};

} // namespace

leader_head decode_arrow(unsigned char arrows, int side) {
    leader_head out;
    // The drawing program's arrow byte: bits 0x10 and 0x80 leave out the first and the second
    // arrowhead.
    const bool left = (side == 1 && (arrows & 0x10)) || (side == 2 && (arrows & 0x80));
    const int presence = arrows & 0x03;
    const int kind = (arrows & 0x0c) == 0 ? 5 : (arrows & 0x0c) == 0x04 ? 4 : (arrows & 0x0c) == 0x08 ? 8 : 0;
    auto size = [](double leg, double opening, double& width, double& height) {
        width = 2 * leg * std::cos((180 - opening) / 2 * pi / 180);
        height = std::sqrt(std::max(0.0, leg * leg - width * width / 4));
    };
    if (presence == 3 || left || kind == 0) {
        out.form = 4;
        return out;
    }
    double w = 0, h = 0;
    if (kind == 4) {
        size(2.25, 45, w, h);
        out.height = 2 * h, out.width = 2 * w, out.form = 9;
    } else if (kind == 5) {
        double len = 3.75, opening = 15;
        switch (arrows & 0x60) {
        case 0x20: len = 3.75, opening = 20; break;
        case 0x40: len = 3, opening = 30; break;
        case 0x60: len = 2.25, opening = 90; break;
        default: break;
        }
        size(len / 2, opening, w, h);
        out.height = 2 * h, out.width = w;
        out.form = presence == 1 ? 2 : presence == 2 ? 3 : 1;
    } else {
        out.height = out.width = 1.5;
        out.form = presence == 2 ? 6 : 5;
        out.tipShift = side == 1 ? -0.75 : 0.75;
    }
    return out;
}

namespace {

/// The working state of one dimension's conversion.
struct dimension_parts {
    C_iges_export& x;
    CDIMENSION& dim;
    const C_dim_params& d;

    /// A part record's directory: the view, physically dependent, annotation.
    iges_record* part(int kind, int type, int form) {
        iges_record* r = x.newRecord(kind);
        x.setAttributes(r);
        x.setDirectory(type, -1, 0, physical_dep, annotation, global_defer, r);
        r->form_nr = static_cast<std::int16_t>(form);
        return r;
    }

    iges_record* witness(const C_point& p, const C_point& q) {
        iges_record* r = part(iges_copious_data, 106, 40);
        auto& m = r->iges.copious_data();
        m.interp_flag = 1;
        m.elem_cnt = 3;
        m.z_val = 0;
        if (x.dimensionFlag)
            m.elem_lst_2d = {{q.x, q.y}, {q.x, q.y}, {p.x, p.y}};
        else
            m.elem_lst_2d = {{p.x, p.y}, {p.x, p.y}, {q.x, q.y}};
        return x.enter(r);
    }

    iges_record* leader(C_point tip, const C_point& second, const C_point& third, int side, double direction) {
        if (d.pct < 0 || d.pct > 1) direction += pi;
        leader_head head = decode_arrow(d.arrow, side);
        iges_record* r = part(iges_arrow, 214, head.form);
        tip = polar_of(tip, head.tipShift, direction);
        auto& m = r->iges.arrow();
        m.height = head.height, m.width = head.width, m.zt = 0;
        m.head = {tip.x, tip.y};
        if (distance_of(second, tip) <= point_tolerance)
            m.points = {{third.x, third.y}};
        else
            m.points = {{second.x, second.y}, {third.x, third.y}};
        m.n = static_cast<std::int32_t>(m.points.size());
        return x.enter(r);
    }

    /// The note: the texts the dimension draws (main text, zero, tolerances), one string per
    /// line, in the dimension's text font.
    iges_record* note() {
        C_group texts;
        dim.explodeInto(texts);
        iges_record* r = x.newRecord(iges_general_note);
        x.setAttributes(r);
        x.setDirectory(212, -1, 0, physical_dep, annotation, global_defer, r);
        r->line_font = iges_ref::number(1);
        C_member_iter it(texts);
        while (C_geometric* e = it.next()) {
            if (e->getType() != 14) continue;
            C_text_data t = static_cast<CTEXT*>(e)->textData();
            if (t.font.isEmpty()) t.font = d.font.isEmpty() ? C_string("mass") : d.font;
            // The element draws its numbers with the decimal comma of the setting; the file
            // carries them with the point the drawing stores (as drw2dxf writes them).
            if (settings.decimalComma()) {
                std::string shown = t.text.text() ? t.text.text() : "";
                for (std::size_t k = 1; k + 1 < shown.size(); ++k)
                    if (shown[k] == ',' && std::isdigit(static_cast<unsigned char>(shown[k - 1])) &&
                        std::isdigit(static_cast<unsigned char>(shown[k + 1])))
                        shown[k] = '.';
                t.text = C_string(shown.c_str());
            }
            x.appendTextStrings(r, t);
        }
        return x.enter(r);
    }

    double halfText() const { return (d.nc & 0x10) ? 0.0 : dim.textLength() / 2; }
    C_point E(int i) const { return dim.referencePoint(i); }
    /// The direction of the dimension line at side 1.
    double a1() const {
        C_point e1 = E(1), e2 = E(2);
        return distance_of(e1, e2) > point_tolerance ? angle_of(e1, e2) : dim.textAngle(1);
    }

    segment dimensionLine(double h) const {
        const C_point q = dim.textAnchor();
        if (dim.kind() == dim_kind_radius) {
            double a = angle_of(d.p1, d.p2);
            return {d.p2, d.pct > 1 ? polar_of(q, h, a) : polar_of(q, -h, a)};
        }
        const double a = a1();
        if (d.pct < 0) return {polar_of(q, -h, a), polar_of(E(2), 10, a)};
        if (d.pct > 1) return {polar_of(E(1), -10, a), polar_of(q, h, a)};
        return {E(1), E(2)};
    }

    /// The witness line of a side: from the measured point (moved by the gap rules) to the end
    /// of the element's extension line.
    segment witnessLine(int side) const {
        const C_point& p = side == 1 ? d.p1 : d.p2;
        const C_point foot = dim.extensionEnd(side);
        C_point start = p;
        const double l = distance_of(p, foot);
        if ((d.sh & 0x10) && l > d.mhld) {
            double a = angle_of(p, foot);
            start = polar_of(p, (d.sh & 0x20) ? d.mhld : l - d.mhld, a);
        }
        return {start, foot};
    }

    iges_record* record(int kind, int type, bool withView) {
        iges_record* r = x.newRecord(kind);
        x.setAttributes(r);
        int subord = x.structureMode == structure_group ? logical_dep : independent;
        x.setDirectory(type, withView ? -1 : 0, 0, subord, annotation, withView ? global_top_down : global_defer, r);
        return r;
    }
};

/// A symmetric tolerance leaves led by the dimension font's plus-minus sign "~", whichever sign
/// (or none) the drawing gives it: iges2drw and the translator know it by that sign. The
/// dimension's own text comes back when the conversion ends.
struct signed_symmetric_tolerance {
    explicit signed_symmetric_tolerance(C_dim_params& p) : d(p), kept(p.upper) {
        if (d.toleranced == 1 && !d.upper.isEmpty())
            d.upper = C_string(("~" + symmetric_tolerance_value(d.upper)).c_str());
    }
    ~signed_symmetric_tolerance() { d.upper = kept; }
    signed_symmetric_tolerance(const signed_symmetric_tolerance&) = delete;
    signed_symmetric_tolerance& operator=(const signed_symmetric_tolerance&) = delete;
    C_dim_params& d;
    const C_string kept;
};

} // namespace

iges_record* C_iges_export::convertDimension(CDIMENSION& element) {
    C_dim_params params = element.params();
    const int kind = element.kind();
    const bool asLinear = kind == dim_kind_diameter && option("diameter_to_linear") == 1 && params.lld != 0;
    // The working dimension of the conversion: the element itself, or a linear copy.
    std::unique_ptr<CDIMENSION> copy;
    if (asLinear) {
        params.type = static_cast<unsigned char>((params.type & 0x80) | dim_kind_linear);
        copy = std::make_unique<CDIMENSION>(params);
    }
    CDIMENSION& dim = copy ? *copy : element;
    const signed_symmetric_tolerance sign{dim.params()};
    const C_dim_params& d = dim.params();
    dimension_parts p{*this, dim, d};
    const double h = p.halfText();
    const double m = dim.measure(0);
    const C_point V = d.intersection;
    auto arc_point = [&](double R, double a) { return polar_of(V, R, a); };

    switch (dim.kind()) {
    case dim_kind_radius: {
        iges_record* r = p.record(iges_radius_dim, 222, true);
        const double radius = distance_of(d.p1, d.p2), theta = angle_of(d.p1, d.p2);
        const C_point W = polar_of(d.p1, d.pct * radius, theta);
        const C_point T = polar_of(W, d.pct > 1 ? h : -h, theta);
        auto& rd = r->iges.radius_dim();
        rd.leader = p.leader(d.p2, d.p2, T, 1, dim.textAngle(1));
        rd.note = p.note();
        rd.centre = {d.p1.x, d.p1.y};
        return r;
    }
    case dim_kind_diameter: {
        iges_record* r = p.record(iges_diameter_dim, 206, true);
        const C_point M = middle(d.p1, d.p2);
        auto& dd = r->iges.diameter_dim();
        dd.leader1 = p.leader(d.p1, d.p1, M, 1, angle_of(M, d.p1));
        dd.leader2 = p.leader(d.p2, d.p2, M, 2, angle_of(M, d.p2));
        dd.note = p.note();
        dd.centre = {M.x, M.y};
        return r;
    }
    case dim_kind_angle:
    case dim_kind_text_on_arc: {
        const bool lines = dim.kind() == dim_kind_angle;
        iges_record* r = p.record(iges_angular_dim, 202, lines);
        auto& ad = r->iges.angular_dim();
        const double R = d.lld;
        const double A1 = angle_of(V, d.p1);
        double B = A1;
        if (d.hv & 0x04) B = (d.hv & 0x08) ? angle_of(d.p2, V) : angle_of(d.p1, V);
        const double base = lines ? B : A1;
        double S = base, U = m;
        const double hr = R != 0 ? h / R : 0, ten = R != 0 ? 10 / R : 0;
        if (d.pct > 1) {
            S = lines ? base - ten : base;
            U = d.pct * m + (lines ? hr + ten : hr);
        } else if (d.pct < 0) {
            S = base + d.pct * m - hr;
            U = m - d.pct * m + (lines ? hr + ten : hr);
        }
        const C_point mid = arc_point(R, S + U / 2);
        if (lines) dimensionFlag = 1;
        // Witness lines along the legs where the dimension arc runs beyond a leg's point.
        for (int leg = 1; leg <= 2; ++leg) {
            const C_point& pt = leg == 1 ? d.p1 : d.p2;
            const double dirLeg = leg == 1 ? B : B + m;
            const double rp = distance_of(pt, V);
            iges_record* w = nullptr;
            if (lines && rp < std::fabs(R))
                w = p.witness(pt, polar_of(pt, std::fabs(R) + 1.5 - rp, dirLeg));
            else if (!lines && (leg == 1 || (d.sh & 0x02)))
                w = p.witness(V, leg == 1 ? ((d.sh & 0x03) == 0x01 ? d.p2 : d.p1) : d.p2);
            (leg == 1 ? ad.witness1 : ad.witness2) = w;
        }
        dimensionFlag = 0;
        const bool inside = d.pct >= 0 && d.pct <= 1;
        if (inside || !lines) {
            ad.leader1 = p.leader(arc_point(R, S), arc_point(R, S), mid, 1, S + pi / 2);
            ad.leader2 = p.leader(arc_point(R, S + U), arc_point(R, S + U), mid, 2, S + U - pi / 2);
        } else {
            ad.leader1 = p.leader(arc_point(R, B), arc_point(R, S), mid, 1, B + pi / 2);
            ad.leader2 = p.leader(arc_point(R, B + m), arc_point(R, S + U), mid, 2, B + m - pi / 2);
        }
        if (!lines) ad.leader2->blank_stat = blanked;
        ad.note = p.note();
        ad.vertex = {V.x, V.y};
        ad.radius = R;
        return r;
    }
    default: break;
    }

    if (d.hv & 0x10) {
        // An arc length: the dimension arc about the vertex.
        iges_record* r = p.record(iges_angular_dim, 202, true);
        auto& ad = r->iges.angular_dim();
        const double R = (m > pi / 2 || d.angle < pi) ? distance_of(V, d.p1) + d.lld : distance_of(d.p1, d.p2) / 2;
        const double a1 = angle_of(V, p.E(1));
        const double L = 2 * h;
        double S = a1, U = d.angle;
        if (R != 0 && d.pct > 1) S = a1 - 10 / R, U = d.pct * d.angle + 2 * L / R;
        if (R != 0 && d.pct < 0) S = angle_of(V, p.E(2)) + 10 / R, U = (d.pct - 1) * d.angle - 2 * L / R;
        const C_point mid = arc_point(R, S + U / 2);
        segment w1 = p.witnessLine(1), w2 = p.witnessLine(2);
        ad.witness1 = p.witness(w1.a, w1.b);
        ad.witness2 = p.witness(w2.a, w2.b);
        ad.leader1 = p.leader(arc_point(R, S), arc_point(R, S), mid, 1, S + pi / 2);
        ad.leader2 = p.leader(arc_point(R, S + U), arc_point(R, S + U), mid, 2, S + U - pi / 2);
        ad.note = p.note();
        ad.vertex = {V.x, V.y};
        ad.radius = R;
        return r;
    }

    const bool span = dim.kind() == dim_kind_text_on_line;
    iges_record* r = p.record(iges_linear_dim, 216, !span);
    auto& ld = r->iges.linear_dim();
    if (!(d.sh & 0x01)) {
        segment w = p.witnessLine(1);
        ld.witness1 = p.witness(w.a, w.b);
    }
    if (!(d.sh & 0x02)) {
        segment w = p.witnessLine(2);
        ld.witness2 = p.witness(w.a, w.b);
    }
    const double a1 = p.a1();
    if (span) {
        const C_point q = dim.textAnchor();
        const C_point R = d.pct >= 0 ? p.E(1) : polar_of(q, -h, a1);
        const C_point T = d.pct <= 1 ? p.E(2) : polar_of(q, h, a1);
        if (d.pct <= 1) {
            ld.leader1 = p.leader(p.E(1), T, R, 1, a1);
            ld.leader2 = p.leader(p.E(2), R, T, 2, a1 + pi);
        } else {
            ld.leader1 = p.leader(p.E(2), R, T, 1, a1);
            ld.leader2 = p.leader(p.E(2), R, T, 2, a1 + pi);
        }
        if (ld.witness1) ld.leader2->blank_stat = blanked;
        if (ld.witness2) ld.leader1->blank_stat = blanked;
    } else {
        segment S = p.dimensionLine(h);
        const C_point M = middle(S.a, S.b);
        ld.leader1 = p.leader(p.E(1), S.a, M, 1, a1);
        ld.leader2 = p.leader(p.E(2), S.b, M, 2, a1 + pi);
    }
    ld.note = p.note();
    // A running (NC) dimension as a group of its parts.
    if ((d.nc & 0x05) == 0x04 && option("nc_to_linear") == 0) {
        iges_record* g = newRecord(iges_assoc_inst);
        makeGroupHeader(g, 5);
        auto& members = g->iges.assoc_inst();
        members.list2.clear();
        for (iges_record* part : {ld.note, ld.leader1, ld.leader2, ld.witness1, ld.witness2}) {
            if (!part) continue;
            part->subord_stat = logical_dep;
            members.list2.push_back(part);
        }
        members.n = static_cast<std::int32_t>(members.list2.size());
        iges_record_free(r->kind, r);
        return g;
    }
    return r;
}

// tools/iges2drw/iges_bspline.cpp - rational B-splines (126) and offset curves (130) into spline
// elements.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/iges2drw/iges_converter.h"

#include <cmath>
#include <cstdio>

#include "core/mglist.h"
#include "elements/spline/spline.h"
#include "tools/iges2drw/iges_bezier.h"
#include "tools/iges2drw/iges_vectors.h"

void (*iges_fatal_exit)(int code) = [](int code) { std::exit(code); };

namespace {

/// The B-spline's lists hold what its counts promise, with finite values and positive weights.
bool usable_bspline(const iges_ratio_b_spline_member& m) {
    if (m.degree < 1 || m.index < m.degree) return false;
    std::size_t k = static_cast<std::size_t>(m.index);
    if (m.knot_seq.size() != k + static_cast<std::size_t>(m.degree) + 2 || m.weights.size() != k + 1 ||
        m.contr_pts.size() != k + 1)
        return false;
    for (double v : m.knot_seq)
        if (!std::isfinite(v)) return false;
    for (std::size_t i = 1; i < m.knot_seq.size(); ++i)
        if (m.knot_seq[i] < m.knot_seq[i - 1]) return false;
    for (double v : m.weights)
        if (!(v > 0) || !std::isfinite(v)) return false;
    for (const iges_pt3& p : m.contr_pts)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    return std::isfinite(m.start_p) && std::isfinite(m.end_p);
}

} // namespace

iges_pt3 bspline_point_at(iges_record* r, double u) {
    const iges_ratio_b_spline_member& m = r->iges.ratio_b_spline();
    if (!usable_bspline(m)) return {};
    int degree = m.degree, spans = m.index + 1 - m.degree;
    std::vector<double> x, y, z;
    for (const iges_pt3& p : m.contr_pts) {
        x.push_back(p.x);
        y.push_back(p.y);
        z.push_back(p.z);
    }
    const double* knots = m.knot_seq.data() + 1;
    return {bspline_value(degree, spans, u, knots, x.data(), m.weights.data()),
            bspline_value(degree, spans, u, knots, y.data(), m.weights.data()),
            bspline_value(degree, spans, u, knots, z.data(), m.weights.data())};
}

void report_offset_base(iges_record* base) {
    std::printf("Element %d nicht in Offset Curve (130) enthalten\n", base ? iges_type_table[base->kind].type : 0);
}

int C_iges_converter::convertRationalBSpline(iges_record* r, const C_iges_chain& chain, C_iges_offset* offset) {
    if (!r) return 0;
    C_iges_chain own = chain;
    own.insert(own.begin(), r);
    if (!convertFlags[iges_ratio_b_spline]) {
        r->conv_state = 2;
        return 0;
    }
    if (r->severity > 0) return 0;
    if (!offset) {
        if (!viewAccepts(r) || !applyAttributes(r)) return 0;
        if (forcedLayer != -1) attributes.layer = static_cast<unsigned char>(forcedLayer & 0xFF);
    }
    const iges_ratio_b_spline_member& m = r->iges.ratio_b_spline();
    int degree = m.degree, spans = m.index + 1 - m.degree;
    if (!usable_bspline(m)) {
        std::fprintf(stderr, "Spline 126 degree=%d L=%d: unusable knots, weights or control points\n", degree, spans);
        r->conv_state = 2;
        return 0;
    }
    std::vector<double> x, y;
    for (const iges_pt3& p : m.contr_pts) {
        iges_pt3 q = p;
        for (iges_record* c : own) apply_entity_transforms(*this, 15, c, 1, &q);
        apply_subfigure_placement(*this, 1, &q);
        if (currentView) {
            apply_entity_transforms(*this, 15, currentView, 1, &q);
            apply_view_placement(*this, currentView, 1, &q);
        }
        x.push_back(q.x);
        y.push_back(q.y);
    }
    applyViewScale(currentView);
    double v0 = m.start_p, v1 = m.end_p;
    double vector[3] = {0, 0, 0};
    if (offset) {
        // The offset lies on the side of normal × tangent, as for an offset line (and as Open
        // CASCADE reads the entity): the vector is the normal times the distance.
        iges_pt3 o{0, 0, 0};
        iges_pt3 v = vec3_scale_values(offset->normal, offset->distance);
        for (iges_record* c : own) {
            apply_entity_transforms(*this, 15, c, 1, &o);
            apply_entity_transforms(*this, 15, c, 1, &v);
        }
        apply_subfigure_placement(*this, 1, &o);
        apply_subfigure_placement(*this, 1, &v);
        if (currentView) {
            apply_entity_transforms(*this, 15, currentView, 1, &o);
            apply_entity_transforms(*this, 15, currentView, 1, &v);
            double s = currentView->iges.view().scale;
            o = vec3_scale_values(o, s);
            v = vec3_scale_values(v, s);
        }
        iges_pt3 d = vec3_sub(v, o);
        vector[0] = d.x;
        vector[1] = d.y;
        vector[2] = d.z;
        if (offset->start < v0 || offset->end > v1) {
            std::fprintf(stderr, "Offset Curve %g...%g is out of Spline definition space\n", offset->start, offset->end);
            return 0;
        }
        v0 = offset->start;
        v1 = offset->end;
    }
    RationalBezier form(degree, spans, v0, v1, m.knot_seq.data() + 1, x.data(), y.data(), m.weights.data());
    ApproxBezier approx(form, splineTolerance, offset ? vector : nullptr);
    if (approx.failed()) {
        bezier_depth_help();
        iges_fatal_exit(1);
        return 0;
    }
    // The pieces into spline elements; a spline holds at most as many pieces as its record
    // can count, further pieces go into the next one.
    const int perSpline = (spline_max_entries - 1) / 3;
    int n = approx.count();
    C_spline* last = nullptr;
    for (int first = 0; first < n; first += perSpline) {
        int end = std::min(n, first + perSpline);
        auto* spline = new C_spline(attributes);
        C_mplist& pts = spline->curve().points;
        for (int i = first; i < end; ++i) {
            const double* px = approx.xValues(i);
            const double* py = approx.yValues(i);
            if (i > 0) {
                const double* qx = approx.xValues(i - 1);
                const double* qy = approx.yValues(i - 1);
                if (std::fabs(qx[3] - px[0]) > 1e-10 || std::fabs(qy[3] - py[0]) > 1e-10)
                    std::fprintf(stderr, "Spline 126 degree=%d L=%d: unexpected gab in approx. spline\n", degree, spans);
            }
            pts.append(C_point(px[0], py[0]));
            pts.append(C_point(3 * (px[1] - px[0]), 3 * (py[1] - py[0])));
            pts.append(C_point(3 * (px[3] - px[2]), 3 * (py[3] - py[2])));
        }
        const double* ex = approx.xValues(end - 1);
        const double* ey = approx.yValues(end - 1);
        pts.append(C_point(ex[3], ey[3]));
        const double* sx = approx.xValues(0);
        const double* sy = approx.yValues(0);
        bool closed = first == 0 && end == n && ex[3] == sx[0] && ey[3] == sy[0];
        spline->setMode(closed ? spline_closed_flag : 0);
        last = spline;
        lastSpline = spline;
        insertElement(spline, true);
    }
    (void)last;
    r->conv_state = 2;
    return 0;
}

int C_iges_converter::convertOffsetCurve(iges_record* r, const C_iges_chain& chain) {
    if (!r) return 0;
    C_iges_chain own = chain;
    own.insert(own.begin(), r);
    if (!convertFlags[iges_offset_curve]) {
        r->conv_state = 2;
        return 0;
    }
    if (r->severity > 1) return 0;
    if (!viewAccepts(r) || !applyAttributes(r)) return 0;
    const iges_offset_curve_member& m = r->iges.offset_curve();
    if (m.flag != 1) {
        std::fprintf(stderr, "offset curve with flag=%d (ignored)\n", m.flag);
        r->conv_state = 2;
        return 0;
    }
    C_iges_offset offset{m.norm_vec, m.dist_1, m.start_pv, m.end_pv};
    iges_record* base = m.ptr;
    if (!base) {
        report_offset_base(base);
        return 1;
    }
    int saved = base->conv_state;
    if (base->kind == iges_line) {
        convertLine(base, own, &offset.normal, offset.distance);
        r->conv_state = 2;
    } else if (base->kind == iges_ratio_b_spline) {
        convertRationalBSpline(base, own, &offset);
        r->conv_state = 2;
    } else {
        // Not drawn: the curve stays unconverted and is named as left behind.
        report_offset_base(base);
    }
    base->conv_state = saved;
    return 1;
}

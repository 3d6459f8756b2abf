// tools/iges2drw/iges_conic.cpp - conic arcs: ellipses as elliptic arcs, hyperbolas and
// parabolas as groups of lines.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/iges2drw/iges_converter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/transform.h"
#include "elements/ellipse/ellipse.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "geometry/ellipse_data.h"
#include "tools/iges2drw/iges_vectors.h"
#include "tools/igeslib/iges_config_text.h"
#include "tools/igeslib/iges_reader.h"

namespace {

C_point xy(const iges_pt3& p) { return C_point(p.x, p.y); }

/// The conic's frame: rotation θ that clears the xy term and the rotated coefficients.
struct conic_frame {
    double c = 1, s = 0;         // cos θ, sin θ
    double a = 0, cc = 0, d = 0, e = 0, f = 0;   // A', C', D', E', F
};

conic_frame rotate_conic(const iges_conic_arc_member& m) {
    conic_frame r;
    double theta = same_value(m.b, 0) ? 0.0 : 0.5 * std::atan2(m.b, m.a - m.c);
    r.c = std::cos(theta);
    r.s = std::sin(theta);
    r.a = m.a * r.c * r.c + m.b * r.c * r.s + m.c * r.s * r.s;
    r.cc = m.a * r.s * r.s - m.b * r.c * r.s + m.c * r.c * r.c;
    r.d = m.d * r.c + m.e * r.s;
    r.e = -m.d * r.s + m.e * r.c;
    r.f = m.f;
    return r;
}

/// World point of frame coordinates and back.
iges_pt2 to_world(const conic_frame& r, double u, double v) { return {r.c * u - r.s * v, r.s * u + r.c * v}; }
iges_pt2 to_frame(const conic_frame& r, double x, double y) { return {r.c * x + r.s * y, -r.s * x + r.c * y}; }

/// The steps of a hyperbola or parabola: from the configuration, 5 to 200.
int conic_steps(const C_iges_config& c) {
    double n = c.approxFactor("conic_arc");
    if (!(n >= 5)) return 5;
    if (n > 200) return 200;
    return static_cast<int>(n);
}

/// The symmetric matrix of an ellipse given by centre, half axes and axis angle.
void ellipse_matrix(const C_ellipse_data& e, double (&m)[3][3]) {
    double c = std::cos(e.ang), s = std::sin(e.ang);
    double ia = 1 / (e.a * e.a), ib = 1 / (e.b * e.b);
    double A = c * c * ia + s * s * ib, C = s * s * ia + c * c * ib, B = 2 * c * s * (ia - ib);
    double x0 = e.cp.x, y0 = e.cp.y;
    double D = -2 * A * x0 - B * y0, E = -2 * C * y0 - B * x0;
    double F = A * x0 * x0 + B * x0 * y0 + C * y0 * y0 - 1;
    m[0][0] = A;
    m[0][1] = m[1][0] = B / 2;
    m[1][1] = C;
    m[0][2] = m[2][0] = D / 2;
    m[1][2] = m[2][1] = E / 2;
    m[2][2] = F;
}

double parameter_of(const C_ellipse_data& e, const C_point& p) {
    double dx = p.x - e.cp.x, dy = p.y - e.cp.y;
    double c = std::cos(-e.ang), s = std::sin(-e.ang);
    double x = c * dx - s * dy, y = s * dx + c * dy;
    return std::atan2(y * e.a, x * e.b);
}

} // namespace

int C_iges_converter::convertConicArc(iges_record* r, const C_iges_chain& chain) {
    if (!commonEntry(r, 0)) return 0;
    iges_conic_arc_member& m = r->iges.conic_arc();
    r->form_nr = 0;
    double A = m.a, B = m.b, C = m.c, D = m.d, E = m.e, F = m.f;
    double Q1 = A + C;
    double Q2 = A * C - (B / 2) * (B / 2);
    double Q3 = A * (C * F - (E / 2) * (E / 2)) - (B / 2) * ((B / 2) * F - (E / 2) * (D / 2)) +
                (D / 2) * ((B / 2) * (E / 2) - C * (D / 2));
    bool ellipse = Q2 > 0 && Q1 * Q3 < 0;
    if (!ellipse && (same_value(Q3, 0) || (Q2 >= 0 && !same_value(Q2, 0)))) {
        // Degenerate or imaginary: counted among the unusable conics of the protocol.
        ++iges_state().stats[3][iges_conic_arc];
        r->conv_state = 2;
        return 0;
    }
    C_iges_chain own = chain;
    own.insert(own.begin(), r);
    conic_frame frame = rotate_conic(m);
    if (ellipse) {
        // In the conic's own frame: A' u² + C' v² + D' u + E' v + F = 0.
        double u0 = -frame.d / (2 * frame.a), v0 = -frame.e / (2 * frame.cc);
        double k = -(frame.f - frame.d * frame.d / (4 * frame.a) - frame.e * frame.e / (4 * frame.cc));
        if (!(k / frame.a > 0 && k / frame.cc > 0)) {
            ++iges_state().stats[3][iges_conic_arc];
            r->conv_state = 2;
            return 0;
        }
        double a = std::sqrt(k / frame.a), b = std::sqrt(k / frame.cc);
        double axis = std::atan2(frame.s, frame.c);
        iges_pt2 centre = to_world(frame, u0, v0);
        C_ellipse_data e;
        e.cp = C_point(centre.x, centre.y);
        e.a = a;
        e.b = b;
        e.ang = axis;
        if (std::fabs(m.start.x - m.end.x) < 1e-12 && std::fabs(m.start.y - m.end.y) < 1e-12) {
            e.start = 0;
            e.span = ellipse_full_span;
        } else {
            double t1 = parameter_of(e, C_point(m.start.x, m.start.y));
            double t2 = parameter_of(e, C_point(m.end.x, m.end.y));
            if (t1 > t2) t1 -= iges_two_pi;   // counter-clockwise from the start to the end
            e.start = t1;
            e.span = t2 - t1;
        }
        // The whole map of the entity's plane into the drawing is affine: carried as three
        // points, it carries the ellipse (axes, angle and direction) exactly.
        iges_pt3 p[3] = {{0, 0, m.zt}, {1, 0, m.zt}, {0, 1, m.zt}};
        iges_pt3 normal[4] = {{e.cp.x, e.cp.y, m.zt}, {m.start.x, m.start.y, m.zt}, {m.end.x, m.end.y, m.zt},
                              {e.cp.x, e.cp.y, m.zt + 1}};
        carryPoints(3, own, 3, p);
        carryPoints(3, own, 4, normal);
        C_transform map;
        map.set(p[1].x - p[0].x, p[2].x - p[0].x, p[0].x, p[1].y - p[0].y, p[2].y - p[0].y, p[0].y);
        transform_ellipse(e, map);
        if (clipping) {
            double q[3][3];
            ellipse_matrix(e, q);
            iges_pt3 s{normal[1].x, normal[1].y, 0}, en{normal[2].x, normal[2].y, 0}, c{e.cp.x, e.cp.y, 0};
            // The arc runs about centre - normal point: under a mirroring matrix the normal
            // point comes out below the centre and the arc turns clockwise in the drawing.
            const iges_pt3 axisVector = vec3_sub(normal[0], normal[3]);
            int pieces = 0;
            int got = clipConic(q, s, en, c, axisVector, pieces);
            if (got == 0) {
                r->conv_state = 2;
                clearClipPoints();
                return 1;
            }
            if (got != 1) {
                // Each piece runs from its first point to its second in the arc's direction; the
                // ellipse element runs counter-clockwise, so a clockwise piece starts at its end.
                const bool clockwise = axisVector.z > 0;
                for (std::size_t i = 0; i + 1 < clipPoints.size(); i += 2) {
                    const iges_pt3& from = clockwise ? clipPoints[i + 1] : clipPoints[i];
                    const iges_pt3& to = clockwise ? clipPoints[i] : clipPoints[i + 1];
                    double pa = parameter_of(e, xy(from)), pb = parameter_of(e, xy(to));
                    double span = pb - pa;
                    if (span <= 0) span += iges_two_pi;
                    C_ellipse_data piece = e;
                    piece.start = pa;
                    piece.span = span;
                    auto* el = new CELLIPSE(attributes, piece);
                    lastEllipse = el;
                    insertElement(el, true);
                }
                clearClipPoints();
                r->conv_state = 2;
                return 0;
            }
            clearClipPoints();
        }
        auto* el = new CELLIPSE(attributes, e);
        lastEllipse = el;
        insertElement(el, true);
        r->conv_state = 2;
        return 0;
    }
    // Hyperbolas and parabolas: lines through n + 1 points of the frame.
    int n = conic_steps(config);
    std::vector<iges_pt2> points;
    iges_pt2 s = to_frame(frame, m.start.x, m.start.y), e = to_frame(frame, m.end.x, m.end.y);
    if (same_value(Q2, 0)) {
        // A parabola: one of A', C' vanishes; the other coordinate runs along the steps.
        bool alongV = std::fabs(frame.a) < std::fabs(frame.cc);   // u = f(v)
        double p0 = alongV ? s.y : s.x, p1 = alongV ? e.y : e.x;
        for (int i = 0; i <= n; ++i) {
            double t = p0 + (p1 - p0) * i / n;
            double u, v;
            if (alongV) {
                v = t;
                u = same_value(frame.d, 0) ? 0 : -(frame.cc * v * v + frame.e * v + frame.f) / frame.d;
            } else {
                u = t;
                v = same_value(frame.e, 0) ? 0 : -(frame.a * u * u + frame.d * u + frame.f) / frame.e;
            }
            points.push_back(to_world(frame, u, v));
        }
    } else {
        double u0 = -frame.d / (2 * frame.a), v0 = -frame.e / (2 * frame.cc);
        double k = -(frame.f - frame.d * frame.d / (4 * frame.a) - frame.e * frame.e / (4 * frame.cc));
        bool alongU = k / frame.a > 0;   // opens along the frame's u axis
        double a = std::sqrt(std::fabs(k / frame.a)), b = std::sqrt(std::fabs(k / frame.cc));
        auto parameter = [&](const iges_pt2& q) {
            double du = q.x - u0, dv = q.y - v0;
            // u = a sec t, v = b tan t (or the two exchanged): cos t = a / du.
            double co = alongU ? a / du : b / dv;
            double ta = alongU ? dv / b : du / a;
            return std::atan2(ta * co, co);
        };
        double t1 = parameter(s), t2 = parameter(e);
        bool sameBranch = std::cos(t1) * std::cos(t2) > 0;
        if (!sameBranch) {
            // No arc of a hyperbola joins its two branches: the entity is unusable and named.
            ++iges_state().stats[3][iges_conic_arc];
            std::printf("%s %d\n", iges_msg(164), r->dir_nr);
            r->conv_state = 2;
            return 0;
        }
        for (int i = 0; i <= n; ++i) {
            double t = t1 + (t2 - t1) * i / n;
            double sec = 1 / std::cos(t), tan = std::tan(t);
            double u = alongU ? u0 + a * sec : u0 + a * tan;
            double v = alongU ? v0 + b * tan : v0 + b * sec;
            points.push_back(to_world(frame, u, v));
        }
    }
    auto* group = new C_group();
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        iges_pt3 q[2] = {{points[i].x, points[i].y, m.zt}, {points[i + 1].x, points[i + 1].y, m.zt}};
        carryPoints(6, own, 2, q);
        if (clipping && clipSegment(q[0], q[1]) == 0) continue;
        auto* line = new CLINE(xy(q[0]), xy(q[1]), attributes);
        lastLine = line;
        line->link(*group);
    }
    r->conv_state = 2;
    C_member_iter it(*group);
    if (!it.next()) {
        delete group;
        return 1;
    }
    insertElement(group, true);
    return 1;
}

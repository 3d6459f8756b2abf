// commands/handlers/bar_placement.cpp - profile-bar geometry: straight pieces, bends, how
// directions and bend angles snap to the angle step, and the four ways a bend can sit at a
// corner of a strand.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every conversion to an integer below truncates towards zero.
#include "commands/handlers/bar_builder.h"

#include <cmath>
#include <cstdlib>

#include "commands/handlers/screen_services.h"
#include "core/format.h"
#include "core/transform.h"
#include "elements/arc/arc.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "settings/settings.h"

namespace {

constexpr double pi = 3.141592653589793;

double dir(const C_point& a, const C_point& b) {
    return std::atan2(b.y - a.y, b.x - a.x);
}

C_point unit(double a) {
    return C_point(std::cos(a), std::sin(a));
}

// The angle brought into (-pi, pi].
double normalized(double a) {
    return std::atan2(std::sin(a), std::cos(a));
}

void link_line(C_group& g, const C_point& a, const C_point& b) {
    (new CLINE(a, b))->link(g);
}


CARC* make_arc(const C_point& C, double r, double a0, double t) {
    auto* arc = new CARC(C, r);
    arc->setAngles(a0, t);
    return arc;
}

// The frame in which the leg from a to b runs along +x: to(p) maps into it, R back out.
struct Frame {
    C_transform R, back;
    explicit Frame(const C_point& a, const C_point& b) {
        const double angle = dir(a, b);
        R.rotation(angle);
        back.rotation(-angle);
    }
    C_point to(const C_point& p) const { return back.apply(p); }
    C_point out(const C_point& p) const { return R.apply(p); }
};

// The centre of the bend that turns from a leg along +x at the corner (frame coordinates):
// tangentHalf is tan of half the turn, used while the turn stays below a quarter.
void corner_centre(bool left, bool small, double tangentHalf, double r, const C_point& corner, C_point& C,
                   double& start, C_point& T) {
    if (left) {
        C = corner + (small ? C_point(-r * tangentHalf, r) : C_point(-r, r));
        start = -pi / 2;
        T = C - C_point(0, r);
    } else {
        C = corner + (small ? C_point(r * tangentHalf, -r) : C_point(-r, -r));
        start = pi / 2;
        T = C + C_point(0, r);
    }
}

double tangent_offset(const C_point& C, const C_point& P, double r) {
    const double d = C.distance(P);
    return d >= r && d > 0.0 ? std::acos(r / d) : 0.0;
}

// A third point farther than r from the centre of the bend at the corner P1 (on the side it
// turns to) moves to the point where its tangent to that circle touches it.
void to_tangent_point(const C_point& P0, const C_point& P1, C_point& P2, double r) {
    const bool left = std::sin(dir(P1, P2) - dir(P0, P1)) > 0;
    const C_point C = P1.offsetNormal(left ? r : -r, dir(P0, P1));
    const double l = P2.distance(C);
    if (l > r) {
        const double v = r * r / l, e = std::sqrt(r * r - v * v);
        const C_point axis = (P2 - C) / l;
        const C_point right(axis.y, -axis.x);
        P2 = C + axis * v + right * (left ? e : -e);
    }
}

} // namespace

// --- snapping --------------------------------------------------------------------------------------

int C_bar_builder::snapSteps(double h) const {
    const int n = steps_;
    if (n <= 0 || !std::isfinite(h) || std::fabs(h) > 1e6) return 0;
    const double c = h / pi;
    long k;
    if (h > 0) {
        k = static_cast<long>(c * n + 0.5);
        while (k > n) k -= 2L * n;
    } else {
        k = static_cast<long>(c * n - 0.5);
        while (k < -n) k += 2L * n;
    }
    return static_cast<int>(k);
}

double C_bar_builder::snapAngle(int code, double h) const {
    const std::int16_t c = static_cast<std::int16_t>(code);
    if (settings.orthoOn() && (c == 0 || c == 1001 || c == 1002) && steps_ > 0) return snapSteps(h) * pi / steps_;
    return h;
}

void C_bar_builder::adoptOrthoAngle(int code, double angle) const {
    if (code == 0 || !settings.orthoOn()) return;
    settings.setOrthoAngle(angle);
    screen_services().setButtonState(20, 53, "arg");
}

C_point bar_direction(const C_point& P0, const C_point& P1) {
    if (!settings.orthoOn()) return P1;
    C_bar_builder& b = bar_builder();
    const double a = dir(P0, P1);
    const double base = settings.orthoAngle();
    const int n = b.angleSteps();
    if (n <= 0) return P1;
    const double snapped = base + b.snapSteps(a - base) * pi / n;
    C_transform t;
    t.rotationAboutPoint(P0, snapped - a);
    return t.apply(P1);
}

C_point C_bar_builder::endPoint(const C_point& P0, const C_point& P1) const {
    const C_point v = P1 - P0;
    const double L = v.length();
    const double r = bend_.radius;
    if (L > r) return P0 + v * ((L - r) / L);
    return P0;
}

// --- pieces ----------------------------------------------------------------------------------------

C_group* build_straight_piece(const C_point& S, const C_point& E, int preview) {
    C_bar_builder& b = bar_builder();
    if (b.lookupStraight(preview) == -1) return nullptr;
    const double a = dir(S, E);
    const C_point N = unit(a + pi / 2);
    const double h = b.straight().width / 2;
    const C_point Sp = S + N * h, Sm = S - N * h, Ep = E + N * h, Em = E - N * h;
    auto* g = new C_group;
    link_line(*g, S, Sp);
    link_line(*g, Sp, Ep);
    link_line(*g, Ep, E);
    link_line(*g, E, Em);
    link_line(*g, Em, Sm);
    link_line(*g, Sm, S);
    g->changeLineType(0);
    if (b.centreLine()) {
        auto* centre = new CLINE(S, E);
        centre->link(*g);
        centre->changeLineType(2);
        centre->changeColor(1);
    }
    if (!preview) {
        C_string st("1 1 ");
        st += b.straight().text;
        g->setAttribute("ST", st.text());
        g->setName(b.straight().name);
        g->setAttribute("ST.LAENGE", format_string("%10.2f", S.distance(E) * settings.scale()));
    }
    return g;
}

C_group* C_bar_builder::makeBend(const C_point& C, double a0, double t, C_point& end, int preview) {
    // A library's sizes can be absurd: geometry that is not a number builds no bend.
    if (!std::isfinite(C.x) || !std::isfinite(C.y) || !std::isfinite(a0) || !std::isfinite(t)) return nullptr;
    const C_point D = unit(a0), F = unit(a0 + t);
    const double r = bend_.radius, h = bend_.width / 2;
    auto* L1 = new CLINE(C + D * (r - h), C + D * r);
    auto* L2 = new CLINE(C + D * r, C + D * (r + h));
    auto* L3 = new CLINE(C + F * r, C + F * (r - h));
    auto* L4 = new CLINE(C + F * (r + h), C + F * r);
    auto* g = new C_group;
    L2->link(*g);
    make_arc(C, r + h, a0, t)->link(*g);
    L4->link(*g);
    L3->link(*g);
    make_arc(C, r - h, a0, t)->link(*g);
    L1->link(*g);
    g->changeLineType(0);
    end = C + F * r;
    if (centreLine_) {
        CARC* centre = make_arc(C, r, a0, t);
        centre->link(*g);
        centre->changeLineType(2);
        centre->changeColor(1);
    }
    if (!preview) {
        const double degrees = std::fabs(std::round(t * 180.0 / pi));
        const std::string format = bend_.text.str();
        const std::size_t at = format.find("%d");
        std::string label = "1 1 ";
        if (at == std::string::npos)
            label += format;
        else
            label += format.substr(0, at) + std::to_string(static_cast<long>(degrees)) + format.substr(at + 2);
        g->setAttribute("ST", label.c_str());
        g->setName(bend_.name);
        g->setAttribute("ST.B_LAENGE", format_string("%10.2f", std::fabs(t * r) * settings.scale()));
    }
    return g;
}

// --- bends at corners ------------------------------------------------------------------------------

C_group* C_bar_builder::placeAngled(C_point& P1, const C_point& P2, C_point& P0, int preview, double& angle) {
    if (lookupBend(preview) == -1) return nullptr;
    const int n = steps_ > 0 ? steps_ : 1;
    const double r = bend_.radius;
    const Frame f(P1, P2);
    const C_point p2 = f.to(P2), p0 = f.to(P0);
    const double h = dir(p2, p0);
    int m = snapSteps(h);
    if (m == 0) m = h > 0 ? 1 : -1;
    const bool left = h > 0;
    C_point C, T;
    double start = 0.0;
    const bool small = left ? m < n / 2 : m > -(n / 2);
    corner_centre(left, small, std::tan(m * pi / (2.0 * n)), r, p2, C, start, T);
    const double u = tangent_offset(C, p0, r);
    const double toP0 = dir(C, p0);
    int k;
    if (h > pi / 2) {
        k = p0.y < C.y ? n : static_cast<int>(((toP0 - u + pi / 2) * n / pi) + 0.5);
        if (k > n) k = n;
    } else if (h >= -pi / 2) {
        k = m;
    } else {
        k = p0.y > C.y ? -n : static_cast<int>(((toP0 + u - pi / 2) * n / pi) - 0.5);
        if (k < -n) k = -n;
    }
    C_point B;
    C_group* bend = makeBend(C, start, k * pi / n, B, preview);
    if (!bend) return nullptr;
    bend->transform(f.R);
    P1 = f.out(T);
    P0 = f.out(B);
    angle = dir(f.out(C), P0) - pi / 2;
    return bend;
}

C_group* C_bar_builder::placeByPoints(const C_point& P0, const C_point& P1, C_point& P2, int preview, double& angle) {
    if (lookupBend(preview) == -1) return nullptr;
    to_tangent_point(P0, P1, P2, bend_.radius);
    return bendAtCorner(P0, P1, P2, preview, angle);
}

C_group* C_bar_builder::bendAtCorner(const C_point& P0, const C_point& P1, C_point& P2, int preview, double& angle) {
    const double r = bend_.radius;
    const int n = steps_ > 0 ? steps_ : 1;
    const bool left = std::sin(dir(P1, P2) - dir(P0, P1)) > 0;
    const C_point C = P1.offsetNormal(left ? r : -r, dir(P0, P1));
    const double a0 = dir(C, P1);
    double q = normalized(dir(C, P2) - a0);
    if (left && q < 1e-10) q = pi;
    if (!left && q > -1e-10) q = -pi;
    int k = snapSteps(q);
    if (k == 0) k = q > 0 ? 1 : -1;
    C_point end;
    C_group* bend = makeBend(C, a0, k * pi / n, end, preview);
    if (!bend) return nullptr;
    P2 = end;
    angle = a0 + k * pi / n - pi / 2;
    return bend;
}

C_group* C_bar_builder::placeParallel(C_point& P0, const C_point& P1, C_point& P2, int code) {
    const int preview = code == 0;
    if (lookupBend(preview) == -1) return nullptr;
    const double r = bend_.radius;
    const Frame f(P0, P1);
    const C_point p1 = f.to(P1), p2 = f.to(P2);
    const double h = dir(p1, p2);
    const double g = snapAngle(code, h);
    const bool left = h > 0;
    C_point C, T;
    double start = 0.0;
    corner_centre(left, left ? h < pi / 2 : h > -pi / 2, std::tan(g / 2), r, p1, C, start, T);
    const double u = tangent_offset(C, p2, r);
    const double toP2 = dir(C, p2);
    double K;
    if (h > pi / 2) {
        const double v = toP2 - u + pi / 2;
        K = p2.y < C.y || v > pi ? pi : v;
    } else if (h >= -pi / 2) {
        K = h;
    } else {
        const double v = toP2 + u - pi / 2;
        K = p2.y > C.y || v < -pi ? -pi : v;
    }
    const double t = snapAngle(code, K);
    if (t == 0.0) {
        P0 = P1;
        P2 = P1;
        return nullptr;
    }
    C_point B;
    C_group* bend = makeBend(C, start, t, B, preview);
    if (!bend) return nullptr;
    bend->transform(f.R);
    P0 = f.out(T);
    P2 = f.out(B);
    const double angle = dir(f.out(C), P2) - pi / 2;
    adoptOrthoAngle(code, angle);
    return bend;
}

C_group* C_bar_builder::placeFromLine(const C_point& P0, const C_point& P1, C_point& P2, int code) {
    if (lookupBend(code == 0) == -1) return nullptr;
    to_tangent_point(P0, P1, P2, bend_.radius);
    return bendFromLine(P0, P1, P2, code);
}

C_group* C_bar_builder::bendFromLine(const C_point& P0, const C_point& P1, C_point& P2, int code) {
    const double r = bend_.radius;
    const bool left = std::sin(dir(P1, P2) - dir(P0, P1)) > 0;
    const C_point C = P1.offsetNormal(left ? r : -r, dir(P0, P1));
    const double a0 = dir(C, P1);
    double q = normalized(dir(C, P2) - a0);
    if (left && q < 1e-10) q = pi;
    if (!left && q > -1e-10) q = -pi;
    const double t = snapAngle(code, q);
    if (t == 0.0) return nullptr;
    C_point end;
    C_group* bend = makeBend(C, a0, t, end, code == 0);
    if (!bend) return nullptr;
    P2 = end;
    adoptOrthoAngle(code, a0 + t - pi / 2);
    return bend;
}

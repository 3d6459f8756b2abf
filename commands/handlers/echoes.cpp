// commands/handlers/echoes.cpp - the rubber-band echoes of the drawing and construction
// commands.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/handlers/echoes.h"

#include <cmath>
#include <memory>

#include "commands/framework/asm_data.h"
#include "commands/handlers/handler_support.h"
#include "commands/handlers/point_input.h"
#include "display/display.h"
#include "commands/framework/handlers.h"
#include "core/message.h"
#include "core/message_sink.h"
#include "core/transform.h"
#include "elements/arc/arc.h"
#include "elements/base/geometric.h"
#include "elements/ellipse/ellipse.h"
#include "geometry/angles.h"
#include "geometry/arc_data.h"
#include "geometry/intersect.h"
#include "geometry/numeric.h"
#include "geometry/text_data.h"
#include "elements/group/axo.h"
#include "elements/line/line.h"
#include "settings/settings.h"

C_attributes echo_attributes;
void (*view_cursor_hook)(int which) = nullptr;

namespace {

// The radius question the circle echoes show while the pointer moves, with the buttons and
// keys of the point question, as the step's own prompt names them.
void show_radius_prompt() {
    const C_message question(settings.fullCircleMode() ? 1107 : 1106);
    C_string text(question.shownText());
    text += "   (";
    text += C_message(settings.catchButton() != 0 ? buttons_middle_catches : buttons_left_catches).shownText();
    text += ")";
    current_message_sink().showPrompt(question.number(), text.text());
}

constexpr double axis_overhang = 1.3;
constexpr int centre_line_type = 2;

void mark_points(C_asm_data* data, C_display* d) {
    for (int i = 0; i < data->pointCount(); ++i) d->drawCross(*data->point(i), echo_mode);
}

C_attributes current_copy() {
    return *settings.currentAttributes();
}

// The four centre-line arms about the centre, h1 along the axis and h2 across, turned by angle.
void draw_centre_lines(C_display* d, const C_point& centre, double h1, double h2, double angle) {
    C_attributes a = current_copy();
    a.lineType = centre_line_type;
    C_transform r;
    r.rotationAboutPoint(centre, angle);
    const C_point ends[4] = {centre - C_point(h1, 0.0), centre + C_point(h1, 0.0), centre + C_point(0.0, h2),
                             centre - C_point(0.0, h2)};
    for (const C_point& e : ends) d->drawStyledLine(C_segment(centre, r.apply(e)), a, echo_mode);
}

// The centre of the circle through three points; false when they lie on a line.
bool centre_of(const C_point& a, const C_point& b, const C_point& c, C_point& centre) {
    return circle_centre_from_three_points(a.x, a.y, b.x, b.y, c.x, c.y, centre) == 0;
}

C_arc_data full_circle(const C_point& centre, double radius) {
    return C_arc_data(centre, radius, 0.0, full_span);
}

C_point project(const C_point& p) {
    return program_axo().projectPoint(p, axo_plane());
}

C_point unproject(const C_point& uv) {
    return program_axo().projectPointWith(uv, axo_plane());
}

// The intersections of two full circles; answers how many (0 to 2).
int circle_crossings(const C_arc_data& a, const C_arc_data& b, C_point& p1, C_point& p2) {
    C_arc_data fa = a, fb = b;
    fa.start = fb.start = 0.0;
    fa.span = fb.span = two_pi;
    T_point_list on, off;
    int nOn = 0, nOff = 0;
    intersect_circles(fa, fb, on, off, nOn, nOff);
    int n = 0;
    for (T_point_list* list : {&on, &off}) {
        C_tslist_iter<C_point> it(*list);
        while (const C_point* q = it.next()) {
            if (n == 0) p1 = *q;
            else if (n == 1) p2 = *q;
            ++n;
        }
    }
    on.deleteAll();
    off.deleteAll();
    if (n == 1) p2 = p1;
    return n > 2 ? 2 : n;
}

bool on_sweep(const C_arc_data& arc, const C_point& centre, const C_point& p) {
    if (std::fabs(arc.span) >= two_pi) return true;
    return angle_in_sweep(arc.start, arc.span, direction_angle(centre, p)) != 0;
}

} // namespace

bool begin_echo(int flags, C_display*& display) {
    if (flags & echo_erase) canvas_echo_kind = 0;
    if (!(flags & echo_draw)) return false;
    display = screen_display_of_drawing();
    if (!display) return false;
    canvas_echo_restart = 1;
    canvas_echo_kind = 1;
    return true;
}

// --- shared echoes ---------------------------------------------------------------------------------

void C_point_marks_echo::echo(C_asm_data* data, C_point, int flags) {
    if (!(flags & echo_draw)) return;
    if (C_display* d = screen_display_of_drawing()) mark_points(data, d);
}

void C_rectangle_echo::echo(C_asm_data* data, C_point cursor, int flags) {
    C_display* d = nullptr;
    if (!begin_echo(flags, d)) return;
    box_ = C_box(*data->point(0), cursor);
    d->setAttributes(echo_attributes, echo_mode);
    d->moveTo(box_.min);
    d->lineTo(C_point(box_.min.x, box_.max.y));
    d->lineTo(box_.max);
    d->lineTo(C_point(box_.max.x, box_.min.y));
    d->lineTo(box_.min);
    d->flushPath();
}

void C_polygon_echo::echo(C_asm_data* data, C_point cursor, int flags) {
    C_display* d = nullptr;
    if (!begin_echo(flags, d)) return;
    d->setAttributes(echo_attributes, echo_mode);
    const int n = data->pointCount();
    if (n == 1) {
        d->moveTo(*data->point(0));
        d->lineTo(cursor);
    } else {
        d->moveTo(cursor);
        for (int i = 0; i < n; ++i) d->lineTo(*data->point(i));
        d->lineTo(cursor);
    }
    d->flushPath();
}

void C_text_frame_echo::echo(C_asm_data*, C_point cursor, int flags) {
    C_display* d = nullptr;
    if (!begin_echo(flags, d)) return;
    C_text_data style = settings.textStyle();
    const double a = settings.orthoOn() ? settings.orthoAngle() : style.angle;
    const double w = style.lineWidth(), h = style.blockHeight();
    C_transform t;
    t.rotationAbout(a, cursor);
    corners_[0] = cursor;
    corners_[1] = t.apply(C_point(0.0, h));
    corners_[2] = t.apply(C_point(w, h));
    corners_[3] = t.apply(C_point(w, 0.0));
    d->setAttributes(echo_attributes, echo_mode);
    d->moveTo(corners_[0]);
    for (int i = 1; i < 4; ++i) d->lineTo(corners_[i]);
    d->lineTo(corners_[0]);
    d->flushPath();
}

void C_perpendicular_echo::echo(C_asm_data* data, C_point cursor, int flags) {
    C_display* d = nullptr;
    if (!begin_echo(flags, d)) return;
    const C_point b = data->value() != 0.0 ? *data->point(2) : *data->point(0);
    const CLINE reference(*data->point(1), b);
    segment_ = C_segment(*data->point(0), reference.lotPoint(cursor));
    d->drawStyledLine(segment_, *settings.currentAttributes(), echo_mode);
}

void C_bisector_point_echo::echo(C_asm_data* data, C_point cursor, int flags) {
    C_display* d = nullptr;
    if (!begin_echo(flags, d)) return;
    const C_point b = data->value() != 0.0 ? *data->point(2) : *data->point(1);
    const CLINE reference(b, *data->point(0));
    segment_ = C_segment(*data->point(0), reference.lotPoint(cursor));
    d->drawStyledLine(segment_, *settings.currentAttributes(), echo_mode);
}

void C_element_foot_echo::echo(C_asm_data* data, C_point cursor, int flags) {
    C_display* d = nullptr;
    if (!begin_echo(flags, d)) return;
    auto it = data->elementIterator();
    C_geometric* e = it->next();
    if (!e || e == no_element_marker()) return;
    segment_ = C_segment(e->lotPoint(cursor), cursor);
    d->drawStyledLine(segment_, *settings.currentAttributes(), echo_mode);
}

void C_rubber_line_echo::echo(C_asm_data* data, C_point cursor, int flags) {
    C_display* d = nullptr;
    if (!begin_echo(flags, d)) return;
    segment_ = C_segment(*data->point(0), cursor);
    d->drawStyledLine(segment_, *settings.currentAttributes(), echo_mode);
}

void C_snapped_rubber_line_echo::echo(C_asm_data* data, C_point cursor, int flags) {
    if (flags & echo_draw) cursor = snapped_end(*data->point(0), cursor);
    C_rubber_line_echo::echo(data, cursor, flags);
}

void C_help_line_echo::echo(C_asm_data* data, C_point cursor, int flags) {
    C_display* d = nullptr;
    if (!begin_echo(flags, d)) return;
    segment_ = C_segment(*data->point(0), snapped_end(*data->point(0), cursor));
    d->drawClippedLine(segment_, *settings.currentAttributes(), echo_mode);
}

void rectangle_corners(const C_point& a, const C_point& c, C_point& b, C_point& d) {
    if (axo_active()) {
        const C_point pa = project(a), pc = project(c);
        b = unproject(C_point(pc.x, pa.y));
        d = unproject(C_point(pa.x, pc.y));
    } else {
        const C_point h = ortho_point(a, c, settings.orthoAngle()) - a;
        b = a + h;
        d = c - h;
    }
    if (b.y != a.y) std::swap(b, d);
}

void C_rectangle_sides_echo::echo(C_asm_data* data, C_point cursor, int flags) {
    C_display* disp = nullptr;
    if (!begin_echo(flags, disp)) return;
    const C_point a = *data->point(0);
    C_point b, d;
    rectangle_corners(a, cursor, b, d);
    const int mode = settings.lineVariant();
    if (mode == 2) b = d;
    const C_attributes& attr = *settings.currentAttributes();
    disp->drawStyledLine(C_segment(a, b), attr, echo_mode);
    disp->drawStyledLine(C_segment(b, cursor), attr, echo_mode);
    if (mode == 0) {
        disp->drawStyledLine(C_segment(a, d), attr, echo_mode);
        disp->drawStyledLine(C_segment(d, cursor), attr, echo_mode);
    }
}

// --- circles, arcs, ellipses ---------------------------------------------------------------------

void C_circle_echo::echo(C_asm_data* data, C_point cursor, int flags) {
    C_display* d = nullptr;
    if (!begin_echo(flags, d)) return;
    const C_point centre = *data->point(0);
    d->drawArc(full_circle(centre, cursor.distance(centre)), current_copy(), echo_mode);
    mark_points(data, d);
    show_radius_prompt();
}

void C_axis_circle_echo::echo(C_asm_data* data, C_point cursor, int flags) {
    C_display* d = nullptr;
    if (!begin_echo(flags, d)) return;
    const C_point centre = *data->point(0);
    const double r = cursor.distance(centre);
    d->drawArc(full_circle(centre, r), current_copy(), echo_mode);
    draw_centre_lines(d, centre, axis_overhang * r, axis_overhang * r, settings.orthoAngle());
    show_radius_prompt();
}

void C_axo_circle_echo::echo(C_asm_data* data, C_point cursor, int flags) {
    C_display* d = nullptr;
    if (!begin_echo(flags, d)) return;
    const C_point centre = *data->point(0);
    const int plane = axo_plane();
    C_ellipse_data e;
    e.cp = centre;
    e.ang = axo_circle_axis_angle(plane);
    const C_point ab = axo_circle_semi_axes(centre, cursor, e.ang, plane);
    e.a = ab.x;
    e.b = ab.y;
    e.start = 0.0;
    e.span = full_span;
    d->drawEllipse(e, current_copy(), echo_mode);
    mark_points(data, d);
}

void C_circle_three_points_echo::echo(C_asm_data* data, C_point cursor, int flags) {
    C_display* d = nullptr;
    if (!begin_echo(flags, d)) return;
    centre_of(*data->point(1), *data->point(0), cursor, centre_);   // on a line: the last centre
    d->drawArc(C_arc_data(centre_, centre_.distance(*data->point(0)), 0.0, two_pi), current_copy(), echo_mode);
    mark_points(data, d);
}

void C_axis_circle_three_points_echo::echo(C_asm_data* data, C_point cursor, int flags) {
    C_display* d = nullptr;
    if (!begin_echo(flags, d)) return;
    centre_of(*data->point(1), *data->point(0), cursor, centre_);
    const double r = centre_.distance(*data->point(0));
    d->drawArc(C_arc_data(centre_, r, 0.0, two_pi), current_copy(), echo_mode);
    draw_centre_lines(d, centre_, axis_overhang * r, axis_overhang * r, settings.orthoAngle());
    mark_points(data, d);
}

void C_axo_three_point_circle_echo::echo(C_asm_data* data, C_point cursor, int flags) {
    const C_attributes attributes = current_copy();
    C_display* d = nullptr;
    if (!begin_echo(flags, d)) return;
    const int plane = axo_plane();
    C_point centre = ellipse_.cp;
    if (centre_of(project(*data->point(1)), project(*data->point(0)), project(cursor), centre))
        centre = unproject(centre);
    ellipse_.cp = centre;
    ellipse_.ang = axo_circle_axis_angle(plane);
    const C_point ab = axo_circle_semi_axes(centre, *data->point(0), ellipse_.ang, plane);
    ellipse_.a = ab.x;
    ellipse_.b = ab.y;
    ellipse_.start = 0.0;
    ellipse_.span = full_span;
    d->drawEllipse(ellipse_, attributes, echo_mode);
    mark_points(data, d);
}

void C_arc_centre_echo::echo(C_asm_data* data, C_point cursor, int flags) {
    C_display* d = nullptr;
    if (!begin_echo(flags, d)) return;
    const C_point centre = *data->point(1), from = *data->point(0);
    const double s = direction_angle(centre, from), e = direction_angle(centre, cursor);
    const double span = e >= s ? e - s : e + two_pi - s;
    d->drawArc(C_arc_data(centre, from.distance(centre), s, span), current_copy(), echo_mode);
    mark_points(data, d);
}

namespace {

// The elliptic arc of a plane circle about the centre from the start point to the end
// direction (the element the axonometric arc do-it makes).
std::unique_ptr<CELLIPSE> axo_centre_arc(const C_point& centre, const C_point& start, const C_point& end) {
    const int plane = axo_plane();
    const double theta = axo_circle_axis_angle(plane);
    const C_point ab = axo_circle_semi_axes(centre, start, theta, plane);
    const double a1 = direction_angle(centre, start);
    double a2 = direction_angle(centre, end);
    if (a2 < a1) a2 += two_pi;
    C_point middle;
    middle.polar(centre, ab.x, a1 + (a2 - a1) / 2.0);
    return std::make_unique<CELLIPSE>(centre, theta, ab.x, ab.y, start, middle, end);
}

} // namespace

std::unique_ptr<C_geometric> make_axo_centre_arc(const C_point& centre, const C_point& start, const C_point& end) {
    return axo_centre_arc(centre, start, end);
}

void C_axo_arc_centre_echo::echo(C_asm_data* data, C_point cursor, int flags) {
    C_display* d = nullptr;
    if (!begin_echo(flags, d)) return;
    auto e = axo_centre_arc(*data->point(1), *data->point(0), cursor);
    d->drawEllipse(*static_cast<C_ellipse_data*>(e->getDataPoi()), current_copy(), echo_mode);
    mark_points(data, d);
}

void three_point_arc_angles(double a0, double a1, double a2, double& start, double& span) {
    if (a0 < a2 && (a1 < a0 || a1 > a2)) {
        start = a2;
        span = two_pi - a2 + a0;
    } else if (a0 > a2 && (a1 < a2 || a1 > a0)) {
        start = a0;
        span = two_pi - a0 + a2;
    } else {
        start = a0;
        span = a2 - a0;
    }
}

void C_arc_three_points_echo::echo(C_asm_data* data, C_point cursor, int flags) {
    C_display* d = nullptr;
    if (!begin_echo(flags, d)) return;
    const C_point p0 = *data->point(1), p1 = *data->point(0);
    centre_of(p0, p1, cursor, centre_);
    double start = 0.0, span = 0.0;
    three_point_arc_angles(direction_angle(centre_, p0), direction_angle(centre_, p1),
                           direction_angle(centre_, cursor), start, span);
    d->drawArc(C_arc_data(centre_, centre_.distance(p0), start, span), current_copy(), echo_mode);
    mark_points(data, d);
}

std::unique_ptr<C_geometric> make_axo_three_point_arc(const C_point& start, const C_point& through, const C_point& end,
                                                      bool& onLine) {
    onLine = false;
    C_point centre;
    if (!centre_of(project(start), project(through), project(end), centre)) {
        onLine = true;
        return nullptr;
    }
    centre = unproject(centre);
    const int plane = axo_plane();
    const double theta = axo_circle_axis_angle(plane);
    const C_point ab = axo_circle_semi_axes(centre, end, theta, plane);
    return std::make_unique<CELLIPSE>(centre, theta, ab.x, ab.y, start, through, end);
}

void C_axo_arc_three_points_echo::echo(C_asm_data* data, C_point cursor, int flags) {
    C_display* d = nullptr;
    if (!begin_echo(flags, d)) return;
    bool onLine = false;
    auto e = make_axo_three_point_arc(*data->point(1), *data->point(0), cursor, onLine);
    if (e) d->drawEllipse(*static_cast<C_ellipse_data*>(e->getDataPoi()), current_copy(), echo_mode);
    mark_points(data, d);
}

namespace {

C_ellipse_data corner_ellipse(const C_point& centre, const C_point& axisPoint, const C_point& corner) {
    C_ellipse_data e;
    e.cp = centre;
    e.ang = direction_angle(centre, axisPoint);
    const double dx = corner.x - centre.x, dy = corner.y - centre.y;
    e.a = std::fabs(dx * std::cos(e.ang) + dy * std::sin(e.ang));
    e.b = std::fabs(dy * std::cos(e.ang) - dx * std::sin(e.ang));
    e.start = 0.0;
    e.span = full_span;
    return e;
}

} // namespace

void C_ellipse_echo::echo(C_asm_data* data, C_point cursor, int flags) {
    C_display* d = nullptr;
    if (!begin_echo(flags, d)) return;
    d->drawEllipse(corner_ellipse(*data->point(1), *data->point(0), cursor), current_copy(), echo_mode);
    mark_points(data, d);
}

void C_axis_ellipse_echo::echo(C_asm_data* data, C_point cursor, int flags) {
    C_display* d = nullptr;
    if (!begin_echo(flags, d)) return;
    const C_ellipse_data e = corner_ellipse(*data->point(1), *data->point(0), cursor);
    d->drawEllipse(e, current_copy(), echo_mode);
    draw_centre_lines(d, e.cp, axis_overhang * e.a, axis_overhang * e.b, e.ang);
}

// --- tangents ---------------------------------------------------------------------------------------

int tangent_point_to_arc(const C_point& p, const C_point& pick, const C_arc_data& arc, C_point& touch) {
    const double r = arc.rad;
    const double d2 = p.distance2(arc.cp);
    if (d2 < r * r) return 1;
    C_point t1, t2;
    if (circle_crossings(arc, C_arc_data(p, std::sqrt(d2 - r * r), 0.0, two_pi), t1, t2) == 0) return 2;
    const bool ok1 = on_sweep(arc, arc.cp, t1), ok2 = on_sweep(arc, arc.cp, t2);
    if (!ok1 && !ok2) return 2;
    if (!ok1) t1 = t2;
    if (!ok2) t2 = t1;
    touch = t1.distance2(pick) <= t2.distance2(pick) ? t1 : t2;
    return 0;
}

void C_tangent_echo::echo(C_asm_data* data, C_point cursor, int flags) {
    auto it = data->elementIterator();
    C_geometric* e = it->next();
    if (!e || e == no_element_marker()) return;
    const int type = e->getType();
    if (type != 12 && type != 16 && type != 26) return;
    C_display* d = nullptr;
    if (!begin_echo(flags, d)) return;
    const C_arc_data arc = *static_cast<C_arc_data*>(e->getDataPoi());
    C_point touch;
    if (tangent_point_to_arc(cursor, *data->point(0), arc, touch) == 0) segment_ = C_segment(touch, cursor);
    else segment_ = C_segment();
    d->drawStyledLine(segment_, current_copy(), echo_mode);
    mark_points(data, d);
}

int plane_of_circle_ellipse(const C_ellipse_data& e) {
    for (int plane : {axo_plane_ik, axo_plane_jk, axo_plane_ij})
        if (std::fabs(e.ang - axo_circle_axis_angle(plane)) < 1e-12) return plane;
    return 0;
}

int axo_tangent_point(const C_ellipse_data& e, int plane, const C_point& p, const C_point& q, C_point& touch) {
    const C_axo& axo = program_axo();
    const C_point pp = axo.projectPoint(p, plane), pq = axo.projectPoint(q, plane);
    const C_point pc = axo.projectPoint(e.cp, plane);
    C_arc_data circle;
    if (e.span >= two_pi) {
        const C_point rim = e.cp + C_point(e.a * std::cos(e.ang), e.a * std::sin(e.ang));
        circle = C_arc_data(pc, pc.distance(axo.projectPoint(rim, plane)), 0.0, two_pi);
    } else {
        C_transform r;
        r.rotationAboutPoint(e.cp, e.ang);
        const C_point s = r.apply(e.cp + C_point(e.a * std::cos(e.start), e.b * std::sin(e.start)));
        const C_point t = r.apply(e.cp + C_point(e.a * std::cos(e.start + e.span), e.b * std::sin(e.start + e.span)));
        const CARC arc(pc, axo.projectPoint(s, plane), axo.projectPoint(t, plane));
        circle = *static_cast<const C_arc_data*>(const_cast<CARC&>(arc).getDataPoi());
    }
    const double d2 = pp.distance2(pc), r2 = circle.rad * circle.rad;
    if (d2 <= r2) return 78;
    C_point t1, t2;
    if (circle_crossings(circle, C_arc_data(pp, std::sqrt(d2 - r2), 0.0, two_pi), t1, t2) < 2) return 1;
    const bool ok1 = on_sweep(circle, pc, t1), ok2 = on_sweep(circle, pc, t2);
    if (!ok1 && !ok2) return 1;
    if (!ok1) t1 = t2;
    if (!ok2) t2 = t1;
    const C_point chosen = t1.distance2(pq) <= t2.distance2(pq) ? t1 : t2;
    touch = axo.projectPointWith(chosen, plane);
    return 0;
}

void C_axo_tangent_echo::echo(C_asm_data* data, C_point cursor, int flags) {
    auto it = data->elementIterator();
    C_geometric* e = it->next();
    if (!e || e == no_element_marker() || e->getType() != 13) return;
    const C_ellipse_data ell = *static_cast<C_ellipse_data*>(e->getDataPoi());
    const int plane = plane_of_circle_ellipse(ell);
    if (!plane) return;
    C_display* d = nullptr;
    if (!begin_echo(flags, d)) return;
    C_point touch;
    C_segment s;
    if (axo_tangent_point(ell, plane, cursor, *data->point(0), touch) == 0) s = C_segment(touch, cursor);
    d->drawStyledLine(s, current_copy(), echo_mode);
}

void C_view_cursor_echo_a::echo(C_asm_data*, C_point, int flags) {
    if (flags == echo_draw && view_cursor_hook) view_cursor_hook(0);
}

void C_view_cursor_echo_b::echo(C_asm_data*, C_point, int flags) {
    if (flags == echo_draw && view_cursor_hook) view_cursor_hook(1);
}

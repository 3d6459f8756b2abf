// display/vector_ops.cpp - dash patterns, dotted auxiliary lines, ellipse chords, cubic
// flattening, carrier clipping and the view mapping.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/vector_ops.h"

#include <cmath>
#include <cstdint>

#include "core/mglist.h"
#include "core/slist.h"
#include "geometry/attributes.h"
#include "geometry/dash_layout.h"
#include "geometry/ellipse_data.h"
#include "geometry/freehand_line.h"
#include "geometry/intersect.h"
#include "geometry/segment.h"

namespace {

constexpr double two_pi = 6.283185307179586;
/// A freehand break line never has more points than this.
constexpr long max_freehand_points = 1 << 20;

C_point at(const C_segment& s, double t) {
    return C_point(s.start.x + t * (s.end.x - s.start.x), s.start.y + t * (s.end.y - s.start.y));
}

bool is_pattern_type(unsigned char type) {
    return type == line_type_dashed || type == line_type_dash_dot || type == line_type_dash_dot_dot;
}

C_dash_layout pattern_layout(unsigned char type, double length, std::uint32_t minCount) {
    if (type == line_type_dash_dot) return C_dash_layout(dash_dot_pattern, length, minCount);
    if (type == line_type_dash_dot_dot) return C_dash_layout(dash_dot_dot_pattern, length, minCount);
    return C_dash_layout(dashed_pattern, length, minCount);
}

} // namespace

C_path_target::~C_path_target() = default;

void vector_styled_line(C_path_target& target, const C_segment& segment,
                        const C_attributes& attributes, T_drawmode mode) {
    target.setAttributes(attributes, mode);
    target.moveTo(segment.start);
    const unsigned char type = attributes.lineType;
    if (is_pattern_type(type)) {
        const double length = segment.start.distance(segment.end);
        const C_dash_layout p = pattern_layout(type, length, 2);
        double t = p.halfDash;
        target.lineTo(at(segment, t));
        for (std::uint32_t i = 1; i <= p.count; ++i) {
            t += p.gapFraction;
            target.moveTo(at(segment, t));
            if (type == line_type_dash_dot || type == line_type_dash_dot_dot) {
                t += p.dotFraction;
                target.lineTo(at(segment, t));
                t += p.gapFraction;
                target.moveTo(at(segment, t));
            }
            if (type == line_type_dash_dot_dot) {
                t += p.dotFraction;
                target.lineTo(at(segment, t));
                t += p.gapFraction;
                target.moveTo(at(segment, t));
            }
            if (i != p.count) {
                t += p.dashFraction;
                target.lineTo(at(segment, t));
            }
        }
    }
    if (type == line_type_freehand) {
        C_freehand_line freehand;
        freehand.start(segment.start, segment.end);
        // Steps are at least 3.937 long; the bound only matters for absurd lengths.
        C_point p;
        for (long i = 0; i < max_freehand_points && freehand.nextPoint(p); ++i) target.lineTo(p);
    }
    target.lineTo(segment.end);
    target.flushPath();
}

int clip_carrier_to_box(const C_segment& segment, const C_box& box, C_segment& result) {
    result = C_segment();
    const C_point corners[5] = {box.min, C_point(box.min.x, box.max.y), box.max,
                                C_point(box.max.x, box.min.y), box.min};
    C_tslist<C_point> real, apparent;
    for (int i = 0; i < 4; ++i) {
        C_tslist<C_point> on, off;
        int nOn = 0, nOff = 0;
        intersect_segments(C_segment(corners[i], corners[i + 1]), segment, on, off, nOn, nOff);
        while (C_point* p = on.get()) real.append(p);
        while (C_point* p = off.get()) apparent.append(p);
    }
    int found = 0;
    auto visit = [&](C_tslist<C_point>& list) {
        while (C_point* p = list.get()) {
            if (box.containsPoint(*p)) {
                if (found == 0) {
                    result.start = *p;
                    found = 1;
                } else if (!(*p == result.start)) {
                    result.end = *p;
                    found = 2;
                }
            }
            delete p;
        }
    };
    visit(real);
    visit(apparent);
    return found;
}

void vector_clipped_line(C_path_target& target, const C_segment& segment,
                         const C_attributes& attributes, T_drawmode mode) {
    const C_box box = target.viewBox();
    C_segment piece = segment;
    if (!box.containsPointStrict(segment.end)) {
        if (clip_carrier_to_box(segment, box, piece) != 2) return;
    }
    const double unit = target.viewHeight() / 297.0;
    const C_dash_layout p(dotted_pattern, piece.start.distance(piece.end), 2, unit);
    target.setAttributes(attributes, mode);
    target.moveTo(piece.start);
    double t = p.halfDash;
    target.lineTo(at(piece, t));
    for (std::uint32_t i = 1; i <= p.count; ++i) {
        t += p.gapFraction;
        target.moveTo(at(piece, t));
        if (i != p.count) {
            t += p.dashFraction;
            target.lineTo(at(piece, t));
        }
    }
    target.lineTo(piece.end);
    target.flushPath();
}

double ellipse_chord_step(double r, double tol, double span) {
    double step = tol <= 2.0 * r ? 2.0 * std::acos(1.0 - tol / r) : two_pi;
    if (!(step >= min_chord_step)) step = min_chord_step;
    return span >= 0.0 ? step : -step;
}

void vector_ellipse(C_path_target& target, const C_transform* transform,
                    const C_ellipse_data& ellipse, const C_attributes& attributes,
                    T_drawmode mode) {
    const double a = ellipse.a, b = ellipse.b;
    double s = ellipse.start, span = ellipse.span;
    if (!ellipse_traces(a, b, s, span)) return;
    target.setAttributes(attributes, mode);
    if (s < 0.0 || s > two_pi) {
        s = std::fmod(s, two_pi);
        if (s < 0.0) s += two_pi;
    }
    const double r = a > b ? a : b;
    double tol = target.resolution();
    if (transform) {
        const C_point d = transform->apply(C_point(0.7071, 0.7071)) - transform->apply(C_point(0.0, 0.0));
        tol /= d.length();
    }
    const double step = ellipse_chord_step(r, tol, span);
    if (span > two_pi) span = two_pi;
    if (span < -two_pi) span = -two_pi;

    const double end = s + span;
    const unsigned char type = attributes.lineType;
    auto trace = [&](C_ellipse_tracer& tracer) {
        tracer.moveTo(s);
        if (is_pattern_type(type)) {
            const auto minCount = static_cast<std::uint32_t>(std::trunc(std::fabs(span) / 3.0)) + 1;
            const C_dash_layout p = pattern_layout(type, r * span, minCount);
            auto before = [&](double t) { return span >= 0.0 ? t < end : t > end; };
            // Each pass advances by a whole period; the bound keeps a period too small to
            // move the parameter in floating point from looping.
            const std::uint64_t passes = std::uint64_t(p.count) + 2;
            double t = s + p.halfDash * span;
            for (std::uint64_t pass = 0; pass < passes && before(t); ++pass) {
                tracer.lineTo(t);
                t += p.gapFraction * span;
                tracer.moveTo(t);
                if (type == line_type_dash_dot || type == line_type_dash_dot_dot) {
                    t += p.dotFraction * span;
                    tracer.lineTo(t);
                    t += p.gapFraction * span;
                    tracer.moveTo(t);
                }
                if (type == line_type_dash_dot_dot) {
                    t += p.dotFraction * span;
                    tracer.lineTo(t);
                    t += p.gapFraction * span;
                    tracer.moveTo(t);
                }
                t += p.dashFraction * span;
            }
        }
        tracer.lineTo(end);
    };
    if (transform) {
        C_ellipse_tracer_transformed tracer(target, a, b, step, ellipse.cp, ellipse.ang, *transform);
        trace(tracer);
    } else if (ellipse.ang != 0.0) {
        C_ellipse_tracer_placed tracer(target, a, b, step, ellipse.cp, ellipse.ang);
        trace(tracer);
    } else {
        C_ellipse_tracer tracer(target, a, b, step, ellipse.cp);
        trace(tracer);
    }
    target.flushPath();
}

void flatten_cubic(const C_point c[4], double resolution, C_mplist& points) {
    const double tol = 10.0 * resolution;
    auto point = [&](double t) {
        return C_point(((c[0].x * t + c[1].x) * t + c[2].x) * t + c[3].x,
                       ((c[0].y * t + c[1].y) * t + c[2].y) * t + c[3].y);
    };
    auto curvature = [&](double t) {
        return C_point(6.0 * c[0].x * t + 2.0 * c[1].x, 6.0 * c[0].y * t + 2.0 * c[1].y).length();
    };
    auto subdivide = [&](auto& self, double t0, double t1, int depth) -> void {
        const double d2 = (t1 - t0) * (t1 - t0);
        if (depth >= max_cubic_depth || (curvature(t0) * d2 < tol && curvature(t1) * d2 < tol)) {
            points.append(point(t1));
            return;
        }
        const double mid = (t0 + t1) / 2.0;
        self(self, t0, mid, depth + 1);
        self(self, mid, t1, depth + 1);
    };
    subdivide(subdivide, 0.0, 1.0, 0);
}

// --- ellipse tracers --------------------------------------------------------------------

C_ellipse_tracer::C_ellipse_tracer(C_path_target& target, double a, double b, double step,
                                   const C_point& centre)
    : step_(step), target_(target), centre_(centre), axes_(a, b) {}

C_ellipse_tracer::~C_ellipse_tracer() = default;

C_point C_ellipse_tracer::place(const C_point& local) const { return local + centre_; }

void C_ellipse_tracer::moveTo(double t) {
    t_ = t;
    u_ = C_point(std::cos(t), std::sin(t));
    target_.moveTo(place(axes_.scaled(u_)));
}

void C_ellipse_tracer::lineTo(double t) {
    const double delta = t - t_;
    t_ = t;
    double n = std::trunc(delta / step_) + 1.0;
    if (!(n >= 1.0)) n = 1.0;
    if (n > max_chords_per_trace) n = max_chords_per_trace;
    const double turn = delta / n;
    const double c = std::cos(turn), s = std::sin(turn);
    for (long i = 0, count = static_cast<long>(n); i < count; ++i) {
        u_ = C_point(c * u_.x - s * u_.y, s * u_.x + c * u_.y);
        target_.lineTo(place(axes_.scaled(u_)));
    }
}

C_ellipse_tracer_placed::C_ellipse_tracer_placed(C_path_target& target, double a, double b,
                                                 double step, const C_point& centre, double angle)
    : C_ellipse_tracer(target, a, b, step, centre) {
    C_transform move, turn;
    placement_ = move.translation(centre) * turn.rotation(angle);
}

C_point C_ellipse_tracer_placed::place(const C_point& local) const { return placement_.apply(local); }

C_ellipse_tracer_transformed::C_ellipse_tracer_transformed(C_path_target& target, double a,
                                                           double b, double step,
                                                           const C_point& centre, double angle,
                                                           const C_transform& extra)
    : C_ellipse_tracer_placed(target, a, b, step, centre, angle) {
    placement_ = extra * placement_;
}

// --- view mapping -----------------------------------------------------------------------

void C_view_mapping::setDeviceSize(int width, int height) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
}

bool C_view_mapping::setView(const C_box& box, int flag) {
    const double sx = width_ / (box.max.x - box.min.x);
    const double sy = height_ / (box.max.y - box.min.y);
    if ((sx >= sy ? sy : sx) > max_scale) return false;
    if (!fit(box)) return false;
    ring_[count_ % ring_size] = C_box(toDrawing(width_, 0.0), toDrawing(0.0, height_));
    ++count_;
    if (flag) zoom_ = 1.0;
    return true;
}

bool C_view_mapping::fit(const C_box& box) {
    const double W = width_, H = height_;
    const double sx = W / (box.max.x - box.min.x);
    const double sy = H / (box.max.y - box.min.y);
    double s, ox, oy;
    if (sx >= sy) {
        s = sy;
        ox = (width_ / 2) - s * (box.min.x + box.max.x) / 2.0;
        oy = H + s * box.min.y;
    } else {
        s = sx;
        ox = -s * box.min.x;
        oy = (height_ / 2) + s * (box.min.y + box.max.y) / 2.0;
    }
    // A zero-size device or a reversed or broken box gives no usable scale; the pixel
    // mapping divides by it.
    if (!(s > 0.0) || !std::isfinite(s) || !std::isfinite(ox) || !std::isfinite(oy)) return false;
    scale_ = s;
    ox_ = ox;
    oy_ = oy;
    return true;
}

void C_view_mapping::resetView(const C_box& box) {
    zoom_ = 1.0;
    count_ = 0;
    setView(box, 1);
}

void C_view_mapping::previousView() {
    count_ -= 2;
    if (count_ < 0) {
        count_ = 1;
        return;
    }
    if (!setView(ring_[count_ % ring_size], 1)) count_ += 2;
}

C_box C_view_mapping::viewBox() const {
    return count_ > 0 ? ring_[(count_ - 1) % ring_size] : C_box();
}

void C_view_mapping::setScale(double s) {
    if (s > 0.0 && std::isfinite(s)) scale_ = s;
}

void C_view_mapping::toPixel(const C_point& p, int& px, int& py) const {
    auto pixel = [](double v) {
        v = std::trunc(v + 0.5);
        if (!(v == v)) return 0;
        if (v < -32768.0) return -32768;
        if (v > 32767.0) return 32767;
        return static_cast<int>(v);
    };
    const C_point d = toDevice(p);
    px = pixel(d.x);
    py = pixel(d.y);
}

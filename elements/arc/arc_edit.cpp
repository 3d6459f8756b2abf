// elements/arc/arc_edit.cpp - CARC editing: reversing, splitting, cutting out, dividing,
// parallels, stretching, moving and trimming ends, and the tangent from a point.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/box.h"
#include "core/message.h"
#include "core/mglist.h"
#include "core/transform.h"
#include "geometry/angles.h"
#include "elements/arc/arc.h"
#include "elements/arc/arc_impl.h"
#include "geometry/arc_points.h"
#include "elements/group/group.h"
#include "geometry/intersect.h"
#include "elements/line/line.h"
#include "geometry/segment.h"
#include "settings/settings.h"

using arc_impl::C_point_lists;
using arc_impl::two_pi;

namespace {

// Splitting and cutting merge points closer than this length along the arc.
constexpr double split_length_tolerance = 0.00015;
// Message of a tangent asked from a point inside the circle.
constexpr int message_point_inside = 78;
// Radii below this make the circle intersections find nothing.
constexpr double touching_radius = 1e-5;

// The start and span of the counter-clockwise arc about centre from the direction of a to
// that of b (the three-point construction).
C_arc_data ccw_record(const C_point& centre, double radius, const C_point& a, const C_point& b) {
    C_arc_data r(centre, radius, direction_angle(centre, a), 0.0);
    double end = direction_angle(centre, b);
    if (end < r.start) end += two_pi;
    r.span = end - r.start;
    return r;
}

bool is_arc_type(int type) {
    return type == arc_type_code || type == 16 || type == 26;
}

template <class List>
std::vector<C_geometric*> to_vector(List& list) {
    std::vector<C_geometric*> v;
    C_tslist_iter<C_geometric> it(list);
    while (C_geometric* e = it.next()) v.push_back(e);
    return v;
}

} // namespace

// --- reversing ---------------------------------------------------------------------------------

void CARC::swap() {
    arc_.start += arc_.span;
    arc_.span = -arc_.span;
}

// --- splitting ---------------------------------------------------------------------------------

void CARC::splitRecords(C_tslist<C_geometric>& cutters, std::vector<C_arc_data>& records) {
    records.clear();
    if (cutters.isEmpty()) return;
    normalize();
    // A circle of no size has no angles to split at.
    if (!(arc_.rad > 0.0)) return;
    const double tolerance = split_length_tolerance / arc_.rad;

    std::vector<C_point> points;
    if (arc_.span < two_pi) {
        points.push_back(startPoint());
        points.push_back(endPoint());
    }
    C_tslist_iter<C_geometric> it(cutters);
    while (C_geometric* cutter = it.next()) {
        C_point_lists found;
        intersectExtended(cutter, found.real, found.apparent, found.realCount, found.apparentCount);
        C_tslist_iter<C_point> p(found.real);
        while (C_point* q = p.next()) points.push_back(*q);
    }

    // Ascending angle from the arc's start; points within the tolerance of the one kept
    // before them are the same point.
    const std::vector<C_point> kept = points_by_angle(points, arc_.cp, arc_.start, tolerance);
    if (kept.size() < 2) return;
    for (std::size_t i = 0; i + 1 < kept.size(); ++i)
        records.push_back(ccw_record(arc_.cp, arc_.rad, kept[i], kept[i + 1]));
    if (arc_.span >= two_pi) records.push_back(ccw_record(arc_.cp, arc_.rad, kept.back(), kept.front()));
}

void CARC::explode(C_mglist& cutters, C_mglist& pieces) {
    C_tslist<C_geometric> list;
    for (int i = 0; i < cutters.count(); ++i)
        if (C_geometric* c = *cutters[i]) list.append(c);
    std::vector<C_arc_data> records;
    splitRecords(list, records);
    list.clear();
    if (records.empty()) {
        pieces.append(new CARC(*this));
        return;
    }
    for (const C_arc_data& r : records) {
        auto* piece = new CARC(*this);
        piece->arc_.assign(r);
        pieces.append(piece);
    }
}

void CARC::explodeWith(C_tslist<C_geometric>& cutters, C_tslist<C_geometric>& pieces) {
    std::vector<C_arc_data> records;
    splitRecords(cutters, records);
    if (records.empty()) {
        pieces.append(new CARC(*this));
        return;
    }
    for (const C_arc_data& r : records) {
        auto* piece = new CARC(*this);
        piece->arc_.assign(r);
        pieces.append(piece);
    }
}

// --- cutting out -------------------------------------------------------------------------------

void CARC::cutOutRecords(C_geometric* cutter, std::vector<C_arc_data>& records) const {
    records.clear();
    // Only another arc covers a part of the circle; anything else leaves the arc whole.
    if (!cutter || !is_arc_type(cutter->getType()) || !cutter->getDataPoi() || !(arc_.rad > 0.0)) {
        records.push_back(arc_);
        return;
    }
    C_arc_data r = *static_cast<const C_arc_data*>(cutter->getDataPoi());
    const double tolerance = split_length_tolerance / arc_.rad;
    if (std::fabs(r.span) >= two_pi) return;
    if (std::fabs(arc_.span) >= two_pi) {
        if (r.span < 0.0) {
            r.start += r.span;
            r.span = -r.span;
        }
        const double gap = r.span - two_pi;
        if (std::fabs(gap) > tolerance) {
            C_arc_data piece = r;
            piece.start = r.start + gap;
            piece.span = -gap;
            records.push_back(piece);
        }
        return;
    }
    C_arc_data t = arc_;
    normalize_arc(t);
    normalize_arc(r);
    // An infinite start stays infinite: the turn loops below would never end.
    if (!std::isfinite(t.start) || !std::isfinite(r.start)) {
        records.push_back(arc_);
        return;
    }
    if (t.start >= two_pi) t.start -= two_pi;
    while (r.start >= two_pi) r.start -= two_pi;
    while (t.start - tolerance > r.start) r.start += two_pi;

    // What is left of [start, end] of this arc once the cutter is taken away, also where the
    // cutter reaches round past 2π onto the arc's beginning.
    std::vector<std::pair<double, double>> left{{t.start, t.start + t.span}};
    for (double shift : {0.0, -two_pi}) {
        const double from = r.start + shift;
        const double to = r.start + r.span + shift;
        std::vector<std::pair<double, double>> next;
        for (const auto& [a, b] : left) {
            if (to <= a || from >= b) {
                next.emplace_back(a, b);
                continue;
            }
            if (from > a) next.emplace_back(a, from);
            if (to < b) next.emplace_back(to, b);
        }
        left = std::move(next);
    }
    for (const auto& [a, b] : left) {
        if (b - a <= tolerance) continue;
        records.push_back(C_arc_data(t.cp, t.rad, a, b - a));
    }
}

void CARC::cutOut(C_geometric* cutter, C_tslist<C_geometric>& pieces) {
    std::vector<C_arc_data> records;
    cutOutRecords(cutter, records);
    for (const C_arc_data& r : records) {
        auto* piece = new CARC(*this);
        piece->arc_.assign(r);
        pieces.append(piece);
    }
}

// --- dividing and parallels --------------------------------------------------------------------

void CARC::divideNParts(int n, C_tslist<C_geometric>& pieces) {
    if (n <= 0) return;
    const double step = isFullCircle() ? two_pi / n : arc_.span / n;
    for (int i = 0; i < n; ++i)
        pieces.append(new CARC(attributeRecord(), C_arc_data(arc_.cp, arc_.rad, arc_.start + i * step, step)));
}

C_geometric* CARC::compute_parallele(C_point pick) {
    const double d = settings.offsetDistanceScaled();
    const double r = pick.distance(arc_.cp) >= arc_.rad ? arc_.rad + d : arc_.rad - d;
    if (!(r > 0.0)) return nullptr;
    C_arc_data data = arc_;
    data.rad = r;
    auto* parallel = new CARC(data);
    parallel->setLayer(static_cast<unsigned char>(settings.currentLayer()));
    return parallel;
}

C_geometric* CARC::parallelThroughPoint(const C_segment& reference, const C_point& offset, C_point& origin) {
    const CLINE chord(startPoint(), endPoint());
    C_transform turn;
    turn.rotation(chord.angleTo(reference));
    const C_point v = turn.apply(offset);

    // The middle of the arc. Taken from the chord's middle (mirrored through the centre beyond
    // a half turn) it is the same point, but for a half circle that middle is the centre,
    // whose direction rounding decides.
    C_point m;
    m.polar(arc_.cp, arc_.rad, arc_.start + arc_.span / 2.0);
    origin = m;
    if (arc_.rad == 0.0) return nullptr;
    return compute_parallele(m + v * 0.0001);
}

// --- stretching --------------------------------------------------------------------------------

void CARC::stretch(const C_box& window, const C_point& offset) {
    bool moves;
    if (isFullCircle())
        moves = getBox().isInside(window);
    else
        moves = window.containsPointStrict(startPoint()) && window.containsPointStrict(endPoint());
    if (!moves) return;
    arc_.cp += offset;
    reportBoxToOwner();
}

void CARC::stretchRegion(const C_tslist<C_point>& polygon, const C_point& offset) {
    bool moves;
    if (isFullCircle())
        moves = getBox().isInside(C_box(polygon));
    else
        moves = startPoint().isInsidePolygon(polygon) && endPoint().isInsidePolygon(polygon);
    if (!moves) return;
    arc_.cp += offset;
    reportBoxToOwner();
}

// --- moving and trimming ends ------------------------------------------------------------------

void CARC::moveNearerEndTo(C_point pick, C_point target) {
    const C_point s = startPoint();
    const C_point e = endPoint();
    C_arc_data r;
    if (pick.distance2(s) <= pick.distance2(e))
        r = arc_.span >= 0.0 ? ccw_record(arc_.cp, arc_.rad, target, e) : ccw_record(arc_.cp, arc_.rad, e, target);
    else
        r = arc_.span >= 0.0 ? ccw_record(arc_.cp, arc_.rad, s, target) : ccw_record(arc_.cp, arc_.rad, target, s);
    arc_.start = r.start;
    // Dragging one end onto the other makes a full circle.
    arc_.span = r.span == 0.0 ? two_pi : r.span;
    reportBoxToOwner();
}

void CARC::moveEndTo(const C_point& pick, const C_point& target) {
    C_point_lists found;
    intersect_segment_circle(C_segment(arc_.cp, target), arc_, found.real, found.apparent, found.realCount,
                             found.apparentCount);
    // Without a point on the circle in that direction (the target at the centre) the arc
    // keeps its ends: no place is made up.
    if (found.empty()) return;
    C_point x;
    double best = HUGE_VAL;
    found.forEach([&](const C_point& p) {
        const double d = p.distance2(target);
        if (d < best) {
            best = d;
            x = p;
        }
    });
    moveNearerEndTo(pick, x);
}

void CARC::trimWith(const C_point& pick, double amount, int absolute, int symmetric) {
    // An amount that is no number (a formula that failed) would leave no arc at all.
    if (!std::isfinite(amount)) return;
    int half = settings.angleUnit() / 2;
    if (half <= 0) half = 180;   // a unit count of 0 or 1 would leave no unit
    const double u = arc_impl::pi / half;
    const double l = arc_.start / u;
    const double m = arc_.span / u;
    const double b = arc_.span >= 0.0 ? 1.0 : -1.0;
    const double a = amount;
    const bool atStart = startPoint().distance2(pick) <= endPoint().distance2(pick);
    double start = arc_.start;
    double span;
    if (absolute) {
        if (symmetric) {
            start = (l + m / 2.0 - a / 2.0) * u;
            span = a * u;
        } else {
            if (atStart) start = (l + m - b * a) * u;
            span = b * a * u;
        }
    } else {
        if (symmetric) {
            start = (l - b * a) * u;
            span = (m + 2.0 * b * a) * u;
        } else {
            if (atStart) start = (l - b * a) * u;
            span = (m + b * a) * u;
        }
    }
    arc_.start = start;
    arc_.span = span;
    reportBoxToOwner();
}

int CARC::splitAt(C_geometric* other, int endCode) {
    const C_point a = endCode == 2 ? startPoint() : endPoint();
    const bool clockwise = arc_.span <= 0.0;
    C_point_lists found;
    intersect(other, found.real, found.apparent, found.realCount, found.apparentCount);
    if (found.empty()) return 0;
    C_point x;
    double best = HUGE_VAL;
    found.forEach([&](const C_point& p) {
        const double d = p.distance2(a);
        if (d < best) {
            best = d;
            x = p;
        }
    });
    moveEndTo(a, x);
    if (clockwise) swap();
    return 1;
}

// --- the tangent from a point ------------------------------------------------------------------

std::int16_t CARC::adaptToPoint(C_segment& out, C_point p, C_point q) {
    const C_arc_data circle(arc_.cp, arc_.rad, 0.0, two_pi);
    const double d2 = p.distance2(arc_.cp);
    if (d2 < arc_.rad * arc_.rad) {
        C_message(message_point_inside).show();
        return 1;
    }
    const double reach = std::sqrt(d2 - arc_.rad * arc_.rad);
    C_point candidates[2];
    int n;
    if (reach < touching_radius) {
        // A point on the circle is its own tangent point.
        candidates[0] = p;
        n = 1;
    } else {
        n = arc_arc_intersections(C_arc_data(p, reach, 0.0, two_pi), circle, candidates[0], candidates[1]);
        if (n == 0) return 1;
    }
    if (n == 2) {
        const bool on0 = angle_in_arc(arc_.start, arc_.span, direction_angle(arc_.cp, candidates[0]));
        const bool on1 = angle_in_arc(arc_.start, arc_.span, direction_angle(arc_.cp, candidates[1]));
        if (!on0 && !on1) return 1;
        if (!on0) candidates[0] = candidates[1];
        if (!on1) candidates[1] = candidates[0];
    }
    C_point touch = candidates[0];
    if (n == 2 && candidates[1].distance2(q) < candidates[0].distance2(q)) touch = candidates[1];
    out = C_segment(touch, p);
    return 0;
}

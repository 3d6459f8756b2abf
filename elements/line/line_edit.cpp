// elements/line/line_edit.cpp - CLINE editing: swapping, splitting at intersections, cutting out,
// division, parallels, stretching, moving and trimming ends, length changes, the angle
// bisector and the chamfer.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "display/display.h"
#include "core/mglist.h"
#include "core/slist.h"
#include "core/transform.h"
#include "geometry/angles.h"
#include "geometry/arc_data.h"
#include "elements/arc/arc_impl.h"
#include "geometry/intersect.h"
#include "elements/line/line.h"
#include "elements/line/linehelp.h"
#include "settings/settings.h"

using arc_impl::C_point_lists;

namespace {

constexpr double pi = std::numbers::pi;

constexpr unsigned char tangent_record_code = 31;
// Split points whose squared distances from the start differ by less than this are one.
constexpr double split_tolerance = 1.5e-6;
// Pieces of cutOut no longer than this are dropped.
constexpr double min_piece_length = 1e-6;
// trimAtPoint: the pick's foot lies beyond the target when farther than this (squared).
constexpr double trim_tolerance2 = 0.00001;
// The chamfer's length tests.
constexpr double chamfer_tolerance2 = 1e-10;
// The smallest construction radius and distance of split_angle.
constexpr double min_bisector_size = 0.2;
// The span of a full construction circle.
constexpr double full_circle_span = 7.0;

bool is_segment_type(unsigned char type) {
    return type == line_type_code || type == linehelp_type_code;
}

// Two candidate points of a line through a construction circle: the first real one and the
// first apparent one if both kinds exist, otherwise the first two of the kind found.
bool two_candidates(const C_point_lists& found, C_point& a, C_point& b) {
    C_tslist_iter<C_point> real(found.real);
    C_tslist_iter<C_point> apparent(found.apparent);
    const C_point* r1 = real.next();
    const C_point* a1 = apparent.next();
    if (r1 && a1) {
        a = *r1;
        b = *a1;
        return true;
    }
    C_tslist_iter<C_point>& only = r1 ? real : apparent;
    const C_point* first = r1 ? r1 : a1;
    const C_point* second = only.next();
    if (!first || !second) return false;
    a = *first;
    b = *second;
    return true;
}

} // namespace

// --- direction and splitting ---------------------------------------------------------------------

void CLINE::swap() {
    std::swap(segment_.start, segment_.end);
}

std::vector<C_segment> CLINE::splitSegments(const std::vector<C_geometric*>& cutters) {
    std::vector<C_point> points{segment_.start};
    for (C_geometric* cutter : cutters) {
        if (!cutter) continue;
        C_point_lists found;
        intersectExtended(cutter, found.real, found.apparent, found.realCount, found.apparentCount);
        C_tslist_iter<C_point> it(found.real);
        while (const C_point* p = it.next())
            if (std::isfinite(p->x) && std::isfinite(p->y)) points.push_back(*p);
    }
    points.push_back(segment_.end);
    const C_point origin = segment_.start;
    std::stable_sort(points.begin(), points.end(), [&](const C_point& a, const C_point& b) {
        return a.distance2(origin) < b.distance2(origin);
    });
    std::vector<C_point> kept;
    for (const C_point& p : points) {
        if (!kept.empty() && std::fabs(p.distance2(origin) - kept.back().distance2(origin)) < split_tolerance)
            continue;
        kept.push_back(p);
    }
    std::vector<C_segment> pieces;
    for (std::size_t i = 1; i < kept.size(); ++i) pieces.emplace_back(kept[i - 1], kept[i]);
    return pieces;
}

void CLINE::explode(C_mglist& cutters, C_mglist& pieces) {
    std::vector<C_geometric*> list;
    for (int i = 0; i < cutters.count(); ++i)
        if (C_geometric** slot = cutters[i]) list.push_back(*slot);
    const std::vector<C_segment> segments = splitSegments(list);
    if (segments.empty()) {
        pieces.append(new CLINE(*this));
        return;
    }
    for (const C_segment& s : segments) {
        auto* piece = new CLINE(*this);
        piece->setSegment(s);
        pieces.append(piece);
    }
}

void CLINE::explodeWith(C_tslist<C_geometric>& cutters, C_tslist<C_geometric>& pieces) {
    std::vector<C_geometric*> list;
    C_tslist_iter<C_geometric> it(cutters);
    while (C_geometric* e = it.next()) list.push_back(e);
    const std::vector<C_segment> segments = splitSegments(list);
    if (segments.empty()) {
        pieces.append(new CLINE(*this));
        return;
    }
    for (const C_segment& s : segments) {
        auto* piece = new CLINE(*this);
        piece->setSegment(s);
        pieces.append(piece);
    }
}

void CLINE::cutOut(C_geometric* cutter, C_tslist<C_geometric>& pieces) {
    // Only a line's record is a segment; reading another element's record as one would cut at
    // meaningless points.
    const void* record = cutter && is_segment_type(cutter->getType()) ? cutter->getDataPoi() : nullptr;
    if (!record) {
        pieces.append(new CLINE(*this));
        return;
    }
    const C_segment& c = *static_cast<const C_segment*>(record);
    if (isDegenerate()) {
        pieces.append(new CLINE(*this));
        return;
    }
    // The cut points ordered along the line. One that lies beyond an end is taken at that end,
    // so that no piece reaches outside the line.
    const C_point v = segment_.end - segment_.start;
    auto along = [&](const C_point& p) {
        const C_point d = p - segment_.start;
        return (d.x * v.x + d.y * v.y) / (v.x * v.x + v.y * v.y);
    };
    const double t1 = along(c.start), t2 = along(c.end);
    // Cut points that are no numbers cut nothing away.
    if (!std::isfinite(t1) || !std::isfinite(t2)) {
        pieces.append(new CLINE(*this));
        return;
    }
    const bool c1First =
        t1 < t2 || (t1 == t2 && segment_.start.distance2(c.start) < segment_.start.distance2(c.end));
    const C_point& near = c1First ? c.start : c.end;
    const C_point& far = c1First ? c.end : c.start;
    const double tNear = c1First ? t1 : t2, tFar = c1First ? t2 : t1;
    std::vector<C_segment> parts;
    if (tNear > 0.0) parts.emplace_back(segment_.start, tNear < 1.0 ? near : segment_.end);
    if (tFar < 1.0) parts.emplace_back(tFar > 0.0 ? far : segment_.start, segment_.end);
    for (const C_segment& s : parts) {
        if (!(s.start.distance(s.end) > min_piece_length)) continue;
        auto* piece = new CLINE(*this);
        piece->setSegment(s);
        pieces.append(piece);
    }
}

void CLINE::divideNParts(int n, C_tslist<C_geometric>& pieces) {
    if (n <= 0 || isDegenerate()) return;
    const double step = getLength() / n;
    const double theta = direction_angle(segment_.start, segment_.end);
    C_point from = segment_.start;
    for (int i = 0; i < n; ++i) {
        C_point to;
        // The last piece ends exactly at the end point, so the pieces chain up without a gap.
        if (i == n - 1)
            to = segment_.end;
        else
            to.polar(segment_.start, (i + 1) * step, theta);
        pieces.append(new CLINE(attributeRecord(), C_segment(from, to)));
        from = to;
    }
}

// --- parallels -------------------------------------------------------------------------------------

C_segment CLINE::offsetSegment(const C_point& pick, double d) const {
    if (isDegenerate()) return segment_;
    const int s = sideOf(pick);
    if (s == 0) return segment_;
    const double theta = direction_angle(segment_.start, segment_.end);
    return C_segment(segment_.start.offsetNormal(s * d, theta), segment_.end.offsetNormal(s * d, theta));
}

C_geometric* CLINE::compute_parallele(C_point pick) {
    auto* line = new CLINE(offsetSegment(pick, settings.offsetDistanceScaled()));
    line->setLayer(static_cast<unsigned char>(settings.currentLayer()));
    return line;
}

// The reference stays as it is: the interface hands it in as a constant.
C_geometric* CLINE::parallelThroughPoint(const C_segment& reference, const C_point& offset,
                                         C_point& origin) {
    C_transform turn;
    turn.rotation(angleTo(reference));
    origin = segment_.start;
    return compute_parallele(segment_.start + turn.apply(offset));
}

// --- stretching and moving ends ---------------------------------------------------------------------

template <class Inside>
void CLINE::stretchEnds(Inside inside, const C_point& s) {
    bool moved = false;
    C_segment* p = partnerSegment();
    if (!p) {
        if (inside(segment_.start)) {
            segment_.start += s;
            moved = true;
        }
        if (inside(segment_.end)) {
            segment_.end += s;
            moved = true;
        }
    } else {
        C_point r0, r1;
        matchedPartnerPoints(*p, r0, r1);
        if (inside(segment_.start) && inside(segment_.end)) {
            segment_.start += s;
            segment_.end += s;
            r0 += s;
            r1 += s;
            moved = true;
        } else {
            // The line stays on its partner, which turns about its fixed end.
            if (inside(segment_.start)) {
                C_transform turn;
                turn.rotationAboutPoint(r1, direction_angle(r1, r0 + s) - direction_angle(r1, r0));
                segment_.end = turn.apply(segment_.end);
                r0 += s;
                segment_.start = r0;
                moved = true;
            }
            if (inside(segment_.end)) {
                C_transform turn;
                turn.rotationAboutPoint(r0, direction_angle(r0, r1 + s) - direction_angle(r0, r1));
                segment_.start = turn.apply(segment_.start);
                r1 += s;
                segment_.end = r1;
                moved = true;
            }
        }
        *p = C_segment(r0, r1);
    }
    if (moved) updateOwnerBox();
}

void CLINE::stretch(const C_box& window, const C_point& offset) {
    stretchEnds([&](const C_point& p) { return window.containsPointStrict(p); }, offset);
}

void CLINE::stretchRegion(const C_tslist<C_point>& polygon, const C_point& offset) {
    stretchEnds([&](const C_point& p) { return p.isInsidePolygon(polygon) != 0; }, offset);
}

void CLINE::moveEndTo(const C_point& pick, const C_point& target) {
    const C_point f = foot(target);
    if (segment_.end.distance2(pick) < segment_.start.distance2(pick))
        segment_.end = f;
    else
        segment_.start = f;
    updateOwnerBox();
}

void CLINE::trimAtPoint(const C_point& p, const C_point& q) {
    const C_point f = foot(p);
    const CLINE toTarget(segment_.start, q);
    if (toTarget.squaredDistance(f) >= trim_tolerance2)
        segment_.start = q;
    else
        segment_.end = q;
    updateOwnerBox();
}

int CLINE::splitAt(C_geometric* other, int endCode) {
    const C_point e = endCode == 2 ? segment_.end : segment_.start;
    C_point_lists found;
    intersect(other, found.real, found.apparent, found.realCount, found.apparentCount);
    bool any = false;
    double best = 0.0;
    C_point x;
    found.forEach([&](const C_point& p) {
        const double d = p.distance2(e);
        if (!any || d < best) {
            x = p;
            best = d;
            any = true;
        }
    });
    if (!any) return 0;
    moveEndTo(e, x);
    return 1;
}

// --- length changes --------------------------------------------------------------------------------

void CLINE::trimWith(const C_point& pick, double length, int absolute, int bothEnds) {
    const double f = getScale();
    const double amount = length / f;
    // Without a direction, or with a scale that gives no finite length, there is nothing to
    // measure along.
    if (isDegenerate() || !std::isfinite(amount)) return;
    const C_point m = significantPoint();
    const C_point s = segment_.start;
    const C_point e = segment_.end;
    const bool startIsNear = !(e.distance2(pick) < s.distance2(pick));
    if (absolute && bothEnds) {
        segment_.start = m + (m - s) * (amount / (2.0 * m.distance(s)));
        segment_.end = m + (m - e) * (amount / (2.0 * m.distance(e)));
    } else if (absolute) {
        C_point& n = startIsNear ? segment_.start : segment_.end;
        const C_point r = startIsNear ? e : s;
        n = r + (n - r) * (amount / n.distance(r));
    } else if (bothEnds) {
        segment_.start = s + (s - m) * (amount / m.distance(s));
        segment_.end = e + (e - m) * (amount / m.distance(e));
    } else {
        C_point& n = startIsNear ? segment_.start : segment_.end;
        n = n + (n - m) * (amount / m.distance(n));
    }
    updateOwnerBox();
}

// --- the angle bisector ----------------------------------------------------------------------------

int CLINE::split_angle(C_geometric* other, C_point pick1, C_point pick2, C_segment& out) {
    if (!other || (other->getType() != line_type_code && other->getType() != tangent_record_code))
        return 1;
    const void* record = other->getDataPoi();
    if (!record) return 1;
    const C_segment& arm = *static_cast<const C_segment*>(record);
    C_point corner;
    {
        C_point_lists found;
        intersect_segments(segment_, arm, found.real, found.apparent, found.realCount, found.apparentCount);
        if (found.empty()) return 1;
        corner = !found.real.isEmpty() ? *C_tslist_iter<C_point>(found.real).next()
                                       : *C_tslist_iter<C_point>(found.apparent).next();
    }
    double r = std::max(corner.distance2(pick1), corner.distance2(pick2));
    if (!(r >= min_bisector_size)) r = min_bisector_size;
    const C_arc_data circle(corner, r, 0.0, full_circle_span);

    C_point e, f;
    {
        C_point a, b;
        C_point_lists found;
        intersect_segment_circle(segment_, circle, found.real, found.apparent, found.realCount,
                                 found.apparentCount);
        if (!two_candidates(found, a, b)) return 1;
        e = a.distance2(pick1) < b.distance2(pick1) ? a : b;
    }
    {
        C_point a, b;
        C_point_lists found;
        intersect_segment_circle(arm, circle, found.real, found.apparent, found.realCount,
                                 found.apparentCount);
        if (!two_candidates(found, a, b)) return 1;
        f = b.distance2(pick2) < a.distance2(pick2) ? b : a;
    }
    double w = e.distance(f);
    if (!(w >= min_bisector_size)) w = min_bisector_size;
    C_point_lists crossing;
    intersect_circles(C_arc_data(e, 0.7 * w, 0.0, full_circle_span),
                      C_arc_data(f, 0.7 * w, 0.0, full_circle_span), crossing.real, crossing.apparent,
                      crossing.realCount, crossing.apparentCount);
    // The two crossings lie on the bisecting line on either side of the middle of e and f;
    // beyond a right angle the nearer one lies behind the corner, so the farther one is taken.
    bool any = false;
    C_point x;
    C_tslist_iter<C_point> it(crossing.real);
    while (const C_point* p = it.next()) {
        if (!any || p->distance2(corner) > x.distance2(corner)) x = *p;
        any = true;
    }
    if (!any) return 1;
    out = C_segment(corner, x);
    return 0;
}

// --- the chamfer -----------------------------------------------------------------------------------

int CLINE::otherEnd(const C_point& p, C_point& out) const {
    if (p == segment_.start) {
        out = segment_.end;
        return 2;
    }
    out = segment_.start;
    return 1;
}

int CLINE::fartherEnd(const C_point& p, C_point& out) const {
    if (segment_.start.distance2(p) >= segment_.end.distance2(p)) {
        out = segment_.start;
        return 1;
    }
    out = segment_.end;
    return 2;
}

int CLINE::pickedEnd(const C_point& p, const C_segment& other, C_point& out) const {
    for (int code = 1; code <= 2; ++code) {
        const C_point& end = code == 1 ? segment_.start : segment_.end;
        C_tslist<C_point> triangle;
        C_point corners[4] = {other.start, end, other.end, other.start};
        for (C_point& c : corners) triangle.append(&c);
        const bool inside = p.isInsidePolygon(triangle) != 0;
        triangle.clear();
        if (inside) {
            out = end;
            return code;
        }
    }
    return 0;
}

namespace {

enum class Chamfer_mode { both, this_only, other_only };

// The chamfer's pick moved onto the carrier of line along the direction of the other line:
// the crossing of line with the parallel to the other through the pick.
C_point project_pick(const C_segment& line, const C_segment& other, const C_point& pick) {
    C_point_lists found;
    intersect_segments(line, C_segment(pick, pick + (other.end - other.start)), found.real, found.apparent,
                       found.realCount, found.apparentCount);
    if (!found.real.isEmpty()) return *C_tslist_iter<C_point>(found.real).next();
    if (!found.apparent.isEmpty()) return *C_tslist_iter<C_point>(found.apparent).next();
    return pick;
}

// Within the line's reach: nearer to both ends than the line is long.
bool within_reach(const C_segment& line, const C_point& x) {
    const double length2 = line.start.distance2(line.end);
    return x.distance2(line.start) < length2 && x.distance2(line.end) < length2;
}

// The point at distance d from x towards k.
C_point towards(const C_point& x, const C_point& k, double d) {
    return x + (k - x) * (d / x.distance(k));
}

} // namespace

int CLINE::chamfer(C_display* device, const C_point& pick, CLINE& l, C_segment& out, double scale) {
    C_point x, k, m;
    int kCode = 0, mCode = 0;
    Chamfer_mode mode = Chamfer_mode::both;
    {
        C_point_lists found;
        intersect_segments(segment_, l.segment_, found.real, found.apparent, found.realCount,
                           found.apparentCount);
        if (found.empty()) return 4;
        if (!found.real.isEmpty()) {
            x = *C_tslist_iter<C_point>(found.real).next();
            const bool atThis = x == segment_.start || x == segment_.end;
            const bool atOther = x == l.segment_.start || x == l.segment_.end;
            if (atThis && atOther) {
                kCode = otherEnd(x, k);
                mCode = l.otherEnd(x, m);
            } else {
                kCode = pickedEnd(pick, l.segment_, k);
                mCode = l.pickedEnd(pick, segment_, m);
                if (kCode == 0 || mCode == 0) return 1;
                mode = atThis ? Chamfer_mode::this_only : atOther ? Chamfer_mode::other_only : Chamfer_mode::both;
            }
        } else {
            x = *C_tslist_iter<C_point>(found.apparent).next();
            kCode = fartherEnd(x, k);
            mCode = l.fartherEnd(x, m);
            C_point h = pick;
            if (within_reach(segment_, x)) {
                h = project_pick(segment_, l.segment_, h);
                if (k.distance2(h) > k.distance2(x)) kCode = otherEnd(k, k);
            }
            if (within_reach(l.segment_, x)) {
                h = project_pick(l.segment_, segment_, h);
                if (m.distance2(h) > m.distance2(x)) mCode = l.otherEnd(m, m);
            }
        }
    }

    const double d = settings.scale() * settings.unscaledLength(settings.chamferLength()) / scale;
    const double j = std::fabs(settings.chamferAngle());
    const double kx2 = x.distance2(k);
    // A kept end at the corner gives no direction to measure along.
    if (!(d >= 0.0) || !std::isfinite(d) || d * d - kx2 >= chamfer_tolerance2 || !(kx2 > 0.0)) return 2;
    const C_point t1 = towards(x, k, d);

    double u = std::fabs(x.angleTo(k) - x.angleTo(m));
    if (u > pi) u = 2.0 * pi - u;
    const double across = std::sin(pi - j - u);
    if (!(j + u < pi) || !(across > 0.0)) return 3;
    const double e = d * std::sin(j) / across;
    const double mx2 = x.distance2(m);
    if (e * e - mx2 >= chamfer_tolerance2 || !(mx2 > 0.0)) return 2;
    const C_point t2 = towards(x, m, e);
    out = C_segment(t1, t2);

    if (device) {
        draw(device, highlight_mode);
        l.draw(device, highlight_mode);
    }
    // The end at the corner moves; the partner's point of the same index goes with it.
    auto moveCorner = [](CLINE& line, int keptCode, const C_point& to) {
        C_segment* partner = line.partnerSegment();
        if (keptCode == 1) {
            line.segment_.end = to;
            if (partner) partner->end = to;
        } else {
            line.segment_.start = to;
            if (partner) partner->start = to;
        }
    };
    if (mode != Chamfer_mode::other_only) moveCorner(*this, kCode, t1);
    if (mode != Chamfer_mode::this_only) moveCorner(l, mCode, t2);
    if (device) {
        draw(device, normal_mode);
        l.draw(device, normal_mode);
    }
    return 0;
}

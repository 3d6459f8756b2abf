// elements/line/line_geometry.cpp - CLINE queries: distance, foot, side, characteristic
// points, intersections with any curve kind, corner ends of two lines, tangency terms.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>

#include "core/slist.h"
#include "display/vector_ops.h"
#include "geometry/angles.h"
#include "geometry/arc_data.h"
#include "elements/arc/arc_impl.h"
#include "geometry/ellipse_data.h"
#include "geometry/freehand_line.h"
#include "geometry/intersect.h"
#include "geometry/spline_curve.h"
#include "elements/line/line.h"
#include "elements/line/linehelp.h"

using arc_impl::C_point_lists;

namespace {

// A point lies at an end of the line when its squared distance from it is below this.
constexpr double end_tolerance2 = 1e-6;
// Touching and overlapping end points of intersectExtended.
constexpr double touch_tolerance2 = 1e-12;

bool is_segment_type(unsigned char type) {
    return type == line_type_code || type == linehelp_type_code;
}

bool is_arc_type(unsigned char type) {
    return type == 12 || type == 16 || type == 26;
}

bool is_ellipse_type(unsigned char type) {
    return type == 13 || type == 17;
}

constexpr unsigned char spline_code = 23;

void take_all(C_tslist<C_point>& from, C_tslist<C_point>& to) {
    while (C_point* p = from.get()) to.append(p);
}

} // namespace

// --- feet and sides ------------------------------------------------------------------------------

C_point CLINE::foot(const C_point& p) const {
    if (isDegenerate()) return segment_.start;
    const C_point v = segment_.end - segment_.start;
    const C_point d = p - segment_.start;
    const double t = (d.x * v.x + d.y * v.y) / (v.x * v.x + v.y * v.y);
    return segment_.start + v * t;
}

int CLINE::sideOf(const C_point& p) const {
    const C_point f = foot(p);
    if (f == p) return 0;
    const double theta = direction_angle(segment_.start, segment_.end);
    return std::sin(direction_angle(f, p) - theta) > 0.0 ? 1 : -1;
}

int CLINE::lotPointOnSegment(const C_point& p, C_point& out) const {
    if (isDegenerate()) {
        out = segment_.start;
        return 1;
    }
    const C_point f = foot(p);
    if (!f.isBetween(segment_.start, segment_.end)) return 0;
    out = f;
    return 1;
}

double CLINE::angleTo(const C_segment& s) const {
    if (segment_.start.distance2(s.end) >= end_tolerance2)
        return segment_.end.angleTo(segment_.start) - s.end.angleTo(s.start);
    return segment_.start.angleTo(segment_.end) - s.start.angleTo(s.end);
}

// --- the distance family ---------------------------------------------------------------------------

double CLINE::squaredDistance(const C_point& p) const {
    if (isDegenerate()) return segment_.start.distance2(p);
    const C_point f = foot(p);
    if (f.isBetween(segment_.start, segment_.end)) return f.distance2(p);
    const double a = segment_.start.distance2(p);
    const double b = segment_.end.distance2(p);
    return a < b ? a : b;
}

C_point CLINE::nearestPoint(const C_point& p) const {
    if (isDegenerate()) return segment_.start;
    const C_point f = foot(p);
    if (f.isBetween(segment_.start, segment_.end)) return f;
    return segment_.start.distance2(p) < segment_.end.distance2(p) ? segment_.start : segment_.end;
}

C_point CLINE::nearestEndPoint(const C_point& p) const {
    return segment_.end.distance2(p) < segment_.start.distance2(p) ? segment_.end : segment_.start;
}

double CLINE::endPointDistance(const C_point& p) const {
    const double a = segment_.start.distance2(p);
    const double b = segment_.end.distance2(p);
    return a < b ? a : b;
}

double CLINE::lot(C_point p) const {
    return foot(p).distance(p);
}

C_point CLINE::lotPoint(C_point p) const {
    return foot(p);
}

// --- characteristic points -------------------------------------------------------------------------

void CLINE::significantPoint(C_point& out) const {
    out = significantPoint();
}

C_point CLINE::significantPoint() const {
    return segment_.start + (segment_.end - segment_.start) * 0.5;
}

unsigned char CLINE::whichPoint(C_point p) const {
    if (p == segment_.start) return 1;
    if (p == segment_.end) return 2;
    return 0;
}

C_point CLINE::getOppositePoint(const C_point& p) const {
    return segment_.start.distance2(p) < end_tolerance2 ? segment_.end : segment_.start;
}

C_point CLINE::getDirPoint(const C_point& p) const {
    return getOppositePoint(p);
}

bool CLINE::testPoint(const C_point& p) const {
    return segment_.start.distance2(p) < end_tolerance2 || segment_.end.distance2(p) < end_tolerance2;
}

C_point CLINE::getLeftPoint(const C_point& p) const {
    return sideOf(p) == 1 ? segment_.end : segment_.start;
}

double CLINE::getLength() const {
    return segment_.start.distance(segment_.end);
}

int CLINE::insidePolygon(const C_tslist<C_point>& polygon, C_tslist<C_point>& out) const {
    out.deleteAll();
    int n = 0;
    for (const C_point& end : {segment_.start, segment_.end}) {
        if (end.isInsidePolygon(polygon)) {
            out.append(new C_point(end));
            ++n;
        }
    }
    return n;
}

// --- tangency --------------------------------------------------------------------------------------

void CLINE::getTangentTerms(double& a, C_point& n, double& c, double& b, int k) const {
    a = 0.0;
    b = 1.0;
    if (isDegenerate()) {
        // No direction, so no distance from a carrier: the condition holds for no circle.
        n = C_point(0.0, 0.0);
        c = 0.0;
        return;
    }
    const C_point v = segment_.end - segment_.start;
    const double length = v.length();
    n = C_point(-v.y, v.x) * (k / length);
    const C_point origin(0.0, 0.0);
    c = k * sideOf(origin) * lot(origin);
}

// --- intersections ---------------------------------------------------------------------------------

void CLINE::intersect(C_geometric* other, C_tslist<C_point>& real, C_tslist<C_point>& apparent,
                      int& realCount, int& apparentCount) {
    if (!other) return;
    const unsigned char type = other->getType();
    if (!is_segment_type(type) && !is_arc_type(type) && !is_ellipse_type(type) && type != spline_code) return;
    const void* record = other->getDataPoi();
    if (!record) return;
    if (type == spline_code)
        intersect_spline_segment(segment_, *static_cast<const C_spline_curve*>(record), real, apparent, realCount,
                                 apparentCount);
    else if (is_segment_type(type))
        intersect_segments(segment_, *static_cast<const C_segment*>(record), real, apparent, realCount,
                           apparentCount);
    else if (is_arc_type(type))
        intersect_segment_circle(segment_, *static_cast<const C_arc_data*>(record), real, apparent,
                                 realCount, apparentCount);
    else
        intersect_segment_ellipse(segment_, *static_cast<const C_ellipse_data*>(record), real,
                                  apparent, realCount, apparentCount);
}

void CLINE::intersectExtended(C_geometric* other, C_tslist<C_point>& real, C_tslist<C_point>& apparent,
                              int& realCount, int& apparentCount) {
    if (!other || other->getType() == linehelp_type_code) return;
    intersect(other, real, apparent, realCount, apparentCount);
    if (other->getType() != line_type_code || !other->getDataPoi()) return;
    const CLINE temporary(*static_cast<const C_segment*>(other->getDataPoi()));
    const C_segment& o = temporary.segment();
    if (squaredDistance(o.start) < touch_tolerance2) real.append(new C_point(o.start));
    if (squaredDistance(o.end) < touch_tolerance2) real.append(new C_point(o.end));
    if (temporary.squaredDistance(segment_.start) < touch_tolerance2) real.append(new C_point(segment_.start));
    if (temporary.squaredDistance(segment_.end) < touch_tolerance2) real.append(new C_point(segment_.end));
    realCount = real.count();
}

// A break line (line type 3) is cut where its visible zig-zag crosses, piece by piece; pieces
// whose box is clear of the other element are passed over.
void CLINE::intersectVisibleParts(C_geometric* other, C_tslist<C_point>& real, C_tslist<C_point>& apparent,
                                  int& realCount, int& apparentCount) {
    if (lineType() != line_type_freehand) {
        intersect(other, real, apparent, realCount, apparentCount);
        return;
    }
    realCount = 0;
    apparentCount = 0;
    if (!other) return;
    const C_box otherBox = other->getBox();
    CLINE piece(segment_.start, segment_.start);
    auto cut = [&](const C_point& to) {
        piece.setEndPoint(to);
        if (piece.getBox().intersects(otherBox)) {
            int nReal = 0, nApparent = 0;
            piece.intersect(other, real, apparent, nReal, nApparent);
            realCount += nReal;
            apparentCount += nApparent;
        }
        piece.setStartPoint(to);
    };
    C_freehand_line zigzag;
    zigzag.start(segment_.start, segment_.end);
    C_point next;
    while (zigzag.nextPoint(next)) cut(next);
    cut(segment_.end);
}

void CLINE::intersectContour(const C_tslist<C_point>& contour, C_tslist<C_point>& real,
                             C_tslist<C_point>& apparent, int& realCount, int& apparentCount) {
    C_tslist_iter<C_point> it(contour);
    const C_point* previous = it.next();
    if (!previous) return;
    while (const C_point* p = it.next()) {
        C_tslist<C_point> on, off;
        int nOn = 0, nOff = 0;
        intersect_segments(segment_, C_segment(*previous, *p), on, off, nOn, nOff);
        take_all(on, real);
        take_all(off, apparent);
        realCount += nOn;
        apparentCount += nOff;
        previous = p;
    }
}

bool CLINE::intersectFirst(C_geometric* other, C_point& out) {
    C_point_lists found;
    intersect(other, found.real, found.apparent, found.realCount, found.apparentCount);
    bool any = false;
    double best = 0.0;
    found.forEach([&](const C_point& p) {
        const double d = p.distance2(segment_.end);
        if (!any || d < best) {
            out = p;
            best = d;
            any = true;
        }
    });
    return any;
}

// --- the corner of two lines -----------------------------------------------------------------------

void CLINE::relationTo(const C_point& p, const CLINE& l, C_point& out1, C_point& out2) const {
    const C_point& ls = l.startPoint();
    const C_point& le = l.endPoint();
    const int s1 = sideOf(ls);
    const int s2 = sideOf(le);
    int s;
    if (s1 == s2)
        s = lot(le) > lot(ls) ? -s1 : s1;
    else
        s = s1 != 0 ? s1 : s2 != 0 ? -s2 : 1;
    const bool c = sideOf(p) == 1;
    const bool d = l.sideOf(p) == 1;
    const bool positive = s == 1;
    // The corner table, by the sides of the pick seen from both lines and the side of l.
    const bool takeEnd = c == d ? c == positive : c != positive;
    const bool takeLStart = c == positive;
    out1 = takeEnd ? segment_.end : segment_.start;
    out2 = takeLStart ? ls : le;
}

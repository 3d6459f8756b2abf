// elements/hatch/hatch_lines.cpp - the lines of a hatch family on the global grid of parallels,
// the obstacles that keep texts and dimension texts free, and the fill planes of solid hatches.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/hatch/hatch.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/typeset.h"
#include "display/vector_ops.h"
#include "elements/base/element_lists.h"
#include "elements/hatch/plane.h"
#include "elements/line/line.h"
#include "elements/text/text.h"
#include "geometry/intersect.h"
#include "settings/settings.h"

namespace {

constexpr double line_margin = 3.9;
constexpr double grid_overhang = 0.00537;
constexpr double singular = 1e-7;
constexpr double flat_limit = 0.707106781;
constexpr double order_tolerance = 5e-10;
constexpr double on_obstacle = 1e-10;
constexpr unsigned char dimension_code = 7;
/// Families that would need more parallels than this (a distance far too small for the area)
/// get none: the program would otherwise not come back.
constexpr double max_family_lines = 1e6;

// Crossing points along the line: by x for flat lines, by y for steep ones; coordinates closer
// than 5e-10 count as equal.
struct C_line_order {
    bool byX;
    bool operator()(const C_point& a, const C_point& b) const {
        double u = byX ? a.x : a.y, v = byX ? b.x : b.y;
        if (std::fabs(u - v) < order_tolerance) return false;
        return u < v;
    }
};

std::vector<C_point> take_points(C_tslist<C_point>& list) {
    std::vector<C_point> points;
    while (C_point* p = list.get()) {
        points.push_back(*p);
        delete p;
    }
    return points;
}

// The real crossings of the probe with the group's members (members near the probe only).
std::vector<C_point> crossings(C_group& group, C_geometric& probe, int* count = nullptr) {
    C_tslist<C_point> real, apparent;
    int realCount = 0, apparentCount = 0;
    group.intersectMembers(&probe, real, apparent, realCount, apparentCount);
    apparent.deleteAll();
    if (count) *count = realCount;
    return take_points(real);
}

// The element as a straight line; null for any other.
const CLINE* straight_line(const C_geometric* e) {
    return e->getType() == line_type_code ? dynamic_cast<const CLINE*>(e) : nullptr;
}

// The members of the group as segments, in ring order, when every one is a straight line that is
// not a break line (whose crossings follow its zig-zag): their crossings with a probe line are
// then those of the segments.
bool plain_segments(const C_group& group, std::vector<C_segment>& out) {
    out.clear();
    C_member_iter it(group);
    while (C_geometric* m = it.next()) {
        const CLINE* line = straight_line(m);
        if (!line || line->lineType() == line_type_freehand) return false;
        out.push_back(line->segment());
    }
    return true;
}

// The real crossings of the probe with the segments, in the order crossings() gives them (each
// member puts its point in front of those before).
void segment_crossings(const std::vector<C_segment>& segments, const C_segment& probe, std::vector<C_point>& points) {
    points.clear();
    C_point p;
    bool on = false;
    for (const C_segment& s : segments)
        if (segment_crossing(s, probe, p, on) && on) points.push_back(p);
    std::reverse(points.begin(), points.end());
}

// std::stable_sort, without its buffer for the usual two points (the order's tolerance makes it no
// strict order, so longer runs keep the library's way).
void sort_along(std::vector<C_point>& points, const C_line_order& order) {
    if (points.size() == 2) {
        if (order(points[1], points[0])) std::swap(points[0], points[1]);
        return;
    }
    std::stable_sort(points.begin(), points.end(), order);
}

// An element of an obstacle with its box widened by more than the distance that counts as on it,
// for lines; other elements are always measured.
struct C_obstacle_part {
    C_geometric* element;
    int id;
    bool boxed;
    C_box box;
};

constexpr double on_obstacle_reach = 1e-4;   // well above sqrt(on_obstacle)

std::vector<C_obstacle_part> obstacle_parts(const std::vector<C_geometric*>& elements) {
    std::vector<C_obstacle_part> parts;
    parts.reserve(elements.size());
    for (C_geometric* e : elements) {
        C_obstacle_part part{e, e->getLayer(), false, C_box()};
        if (const CLINE* line = straight_line(e)) {
            const C_box b(line->segment().start, line->segment().end);
            part.boxed = true;
            part.box = C_box(b.min.x - on_obstacle_reach, b.min.y - on_obstacle_reach, b.max.x + on_obstacle_reach,
                             b.max.y + on_obstacle_reach);
        }
        parts.push_back(part);
    }
    return parts;
}

// The texts and dimension texts in the hatch's box, as outline elements in one group; each
// candidate's elements carry its id as their layer.
class C_obstacles {
public:
    C_obstacles(CHATCH& hatch, bool textGroups) : hatch_(hatch) {
        auto query = hatch_services().elementsInBox;
        if (!query) return;
        C_tslist<C_geometric> candidates;
        query(hatch, hatch.getBox(), C_typeset(dimension_code, text_type_code, title_field_type_code, 0), candidates);
        unsigned char id = 1;
        while (C_geometric* c = candidates.get()) {
            add(*c, id, textGroups);
            ++id;
        }
    }
    ~C_obstacles() {
        for (C_group* g : textGroups_) delete g;
    }
    C_obstacles(const C_obstacles&) = delete;
    C_obstacles& operator=(const C_obstacles&) = delete;

    bool empty() const { return elements_.empty(); }
    C_group& group() { return group_; }
    const std::vector<C_geometric*>& elements() const { return elements_; }
    /// The groups of buildPlanes, one per candidate (empty for a boundary text); taken over by
    /// the caller.
    std::vector<C_group*> takeTextGroups() {
        std::vector<C_group*> groups;
        groups.swap(textGroups_);
        return groups;
    }

private:
    void add(C_geometric& c, unsigned char id, bool textGroups) {
        C_group* target = &group_;
        if (textGroups) {
            textGroups_.push_back(new C_group);
            target = textGroups_.back();
        }
        C_tslist<C_geometric> found, loose;
        if (c.getType() == dimension_code) {
            if (auto outline = hatch_services().collectTextOutline) outline(c, found, loose, *target, id);
        } else if (auto* text = dynamic_cast<CTEXT*>(&c)) {
            auto boundary = hatch_services().isBoundaryText;
            if (boundary && boundary(hatch_, c)) {
                found.clear();
                return;
            }
            C_point corners[4];
            text->boxCorners(corners);
            for (int i = 0; i < 4; ++i) {
                auto* edge = new CLINE(corners[i], corners[(i + 1) % 4]);
                edge->setLayer(id);
                edge->link(*target);
                found.append(edge);
                loose.append(edge);
            }
        }
        while (C_geometric* e = found.get()) elements_.push_back(e);
        if (textGroups) {
            loose.clear();
            return;
        }
        // A box that sticks out over the boundary is closed along the boundary: the two outline
        // elements that cross it once each are joined.
        std::vector<C_point> ends;
        int single = 0;
        while (C_geometric* e = loose.get()) {
            C_tslist<C_point> real, apparent;
            int realCount = 0, apparentCount = 0;
            hatch_.intersectVisibleParts(e, real, apparent, realCount, apparentCount);
            std::vector<C_point> points = take_points(real);
            apparent.deleteAll();
            if (realCount == 1 && points.size() == 1) {
                ++single;
                ends.push_back(points.front());
            }
        }
        if (single == 2) {
            auto* join = new CLINE(ends[0], ends[1]);
            join->setLayer(id);
            join->link(group_);
            elements_.push_back(join);
        }
    }

    CHATCH& hatch_;
    C_group group_;
    std::vector<C_geometric*> elements_;
    std::vector<C_group*> textGroups_;
};

// Whether the point is on the part: a point outside a line's widened box is farther from it than
// the distance that counts.
bool on_part(const C_obstacle_part& part, const C_point& p) {
    if (part.boxed && (p.x < part.box.min.x || p.x > part.box.max.x || p.y < part.box.min.y || p.y > part.box.max.y))
        return false;
    return part.element->squaredDistance(p) < on_obstacle;
}

// True when both ends lie on the same obstacle (the counter restarts at every new id).
bool inside_one_obstacle(const std::vector<C_obstacle_part>& obstacles, const C_point& u, const C_point& v) {
    int counter = 0;
    int previous = -1;
    for (const C_obstacle_part& part : obstacles) {
        if (part.id != previous) counter = 0;
        previous = part.id;
        if (on_part(part, u)) ++counter;
        if (on_part(part, v)) ++counter;
        if (counter >= 2) return true;
    }
    return false;
}

}  // namespace

void CHATCH::familyLines(std::vector<C_segment>& out, const C_hatch_params& family) {
    const double d = std::fabs(family.distance);
    const double a = family.angle;
    if (!(d > 0.0) || !std::isfinite(d) || !std::isfinite(a)) return;
    const double s = std::sin(a), c = std::cos(a);

    // The grid: every hatch with this distance and angle uses the same parallels.
    const double m = d / 2.0 + line_margin;
    const double gx = std::fabs(s) > singular ? std::fabs(d / s) : d;
    const double gy = std::fabs(c) > singular ? std::fabs(d / c) : d;
    C_box b;
    C_group::getBox(b);
    if (b.isEmpty()) return;
    b.min.x = std::floor((b.min.x - m) / gx) * gx - grid_overhang;
    b.min.y = std::floor((b.min.y - m) / gy) * gy - grid_overhang;
    b.max.x = std::ceil((b.max.x + m) / gx) * gx + grid_overhang;
    b.max.y = std::ceil((b.max.y + m) / gy) * gy + grid_overhang;

    const bool rising = (s >= 0.0) == (c >= 0.0);
    C_point A = rising ? C_point(b.min.x, b.max.y) : C_point(b.max.x, b.max.y);
    const C_point B = rising ? C_point(b.max.x, b.min.y) : C_point(b.min.x, b.min.y);
    const double sigma = rising ? 1.0 : -1.0;

    const bool flat = std::fabs(s) < flat_limit;
    C_point E, step;
    double count = 0.0;
    if (flat) {
        E = C_point(B.x, A.y + (B.x - A.x) * s / c);
        step = C_point(0.0, -std::fabs(d / c));
        count = std::trunc((B.y - E.y) / step.y);
    } else {
        E = C_point(A.x + (B.y - A.y) * c / s, B.y);
        step = C_point(sigma * std::fabs(d / s), 0.0);
        count = std::trunc((B.x - E.x) / step.x);
    }
    if (!(count > 0.0) || count > max_family_lines) return;
    const long n = static_cast<long>(count);
    const C_line_order order{flat};

    std::unique_ptr<C_obstacles> obstacles;
    std::vector<C_obstacle_part> parts;
    std::vector<C_segment> obstacleSegments;
    bool plainObstacles = false;
    if (settings.hatchAroundTexts()) {
        obstacles = std::make_unique<C_obstacles>(*this, false);
        if (obstacles->empty()) {
            obstacles.reset();
        } else {
            parts = obstacle_parts(obstacles->elements());
            plainObstacles = plain_segments(obstacles->group(), obstacleSegments);
        }
    }

    std::vector<C_segment> boundary;
    const bool plainBoundary = plain_segments(*this, boundary);
    CLINE probe;
    std::vector<C_point> points, cuts;
    for (long k = 0; k < n; ++k) {
        A += step;
        E += step;
        probe.setSegment(C_segment(A, E));
        if (plainBoundary)
            segment_crossings(boundary, probe.segment(), points);
        else
            points = crossings(*this, probe);
        sort_along(points, order);
        for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
            const C_point& p = points[i];
            const C_point& q = points[i + 1];
            if (p == q) continue;
            if (!obstacles) {
                out.emplace_back(p, q);
                continue;
            }
            int hits = 0;
            if (plainObstacles) {
                segment_crossings(obstacleSegments, C_segment(p, q), cuts);
                hits = static_cast<int>(cuts.size());
            } else {
                CLINE piece(p, q);
                cuts = crossings(obstacles->group(), piece, &hits);
            }
            if (hits == 0) {
                out.emplace_back(p, q);
                continue;
            }
            cuts.push_back(p);
            cuts.push_back(q);
            sort_along(cuts, order);
            for (std::size_t j = 0; j + 1 < cuts.size(); ++j) {
                const C_point& u = cuts[j];
                const C_point& v = cuts[j + 1];
                if (u == v) continue;
                if (!inside_one_obstacle(parts, u, v)) out.emplace_back(u, v);
            }
        }
    }
}

// --- fill planes -------------------------------------------------------------------------------------

namespace {

struct C_chain {
    C_group* group;
    int level;
    C_box box;
};

}  // namespace

void CHATCH::buildPlanes() {
    clearPlanes();
    C_group copy(*this);

    std::vector<C_group*> textGroups;
    if (settings.hatchAroundTexts()) textGroups = C_obstacles(*this, true).takeTextGroups();

    // The boundary copies as connected chains; what is no curve cannot bound a plane.
    C_tslist<C_geometric> curves;
    while (C_geometric* e = copy.takeFirst()) {
        C_point a, b;
        if (curve_end_points(*e, a, b))
            curves.append(e);
        else
            delete e;
    }
    std::vector<C_chain*> working;
    while (!curves.isEmpty()) {
        C_tslist<C_geometric> chain;
        int error = 0;
        chain_elements(curves, chain, error);
        if (chain.isEmpty()) break;
        auto* g = new C_group(chain);
        chain.clear();
        C_box box;
        g->getBox(box);
        working.push_back(new C_chain{g, 1, box});
    }
    curves.deleteAll();

    // Nesting levels: a chain inside another goes one level deeper, pass by pass.
    std::vector<C_chain*> result;
    int level = 2;
    while (!working.empty()) {
        std::vector<C_chain*> next;
        auto queued = [&next](C_chain* c) { return std::find(next.begin(), next.end(), c) != next.end(); };
        while (!working.empty()) {
            C_chain* g = working.front();
            working.erase(working.begin());
            for (C_chain* h : working) {
                if (g->box == h->box || !g->box.intersects(h->box)) continue;
                if (g->box.isInside(h->box)) {
                    g->level = level;
                    if (!queued(g)) next.push_back(g);
                    break;
                }
                h->level = level;
                if (!queued(h)) next.push_back(h);
            }
            if (g->level < level) result.push_back(g);
            working.erase(std::remove_if(working.begin(), working.end(), queued), working.end());
        }
        ++level;
        working.swap(next);
    }

    const int savedFill = settings.fillColour();
    const int pen = families_.empty() ? 0 : families_.front().pen;
    auto makePlane = [this](C_group& g) {
        C_tslist<C_geometric> members;
        while (C_geometric* m = g.takeFirst()) members.append(m);
        planeCache_.push_back(new CPLANE(members));
        members.clear();
    };
    for (C_chain* c : result) {
        settings.setFillColor(c->level % 2 ? pen : 0);
        makePlane(*c->group);
        delete c->group;
        delete c;
    }
    settings.setFillColor(0);
    for (C_group* g : textGroups) {
        makePlane(*g);
        delete g;
    }
    settings.setFillColor(savedFill);
}

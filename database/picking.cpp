// database/picking.cpp - the database's queries by point and by window or polygon: window and
// polygon selection, the box collections, picking one or two elements and catching a point.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "database/picking.h"

#include <cmath>
#include <vector>

#include "core/box.h"
#include "database/database.h"
#include "database/spatial_index.h"
#include "core/mglist.h"
#include "core/slist.h"
#include "core/typeset.h"
#include "elements/base/element_lists.h"
#include "elements/base/geometric.h"
#include "elements/group/group.h"
#include "settings/settings.h"

namespace {

constexpr unsigned char dimension_code = 7;
constexpr unsigned char hatch_code = 18;
constexpr unsigned char balloon_code = 35;
constexpr int text_flag_hidden = 0x01;

// How a query enters groups and hatches.
enum class T_enter {
    window,     // selectInWindow: groups with openGroups (not "pmt") or depth > 0, hatches with depth > 0
    touching,   // groups with openGroups, groups and hatches with depth > 0
    depth_only  // collect_in_box: groups and hatches only with depth > 0
};

struct C_query {
    T_enter enter = T_enter::window;
    bool pmtRule = false;             // a group named "pmt" is entered only for depth > 0
    std::uint8_t openGroups = 0;
    std::uint8_t* groupsOpened = nullptr;   // set when openGroups made a group be entered
    const C_box* region = nullptr;    // entered groups must meet it
};

// The walk of a window selection: groups that meet the window are entered, "pmt" only below
// the top; groupsOpened (may be null) learns when openGroups made a group be entered.
C_query window_query(const C_box& window, std::uint8_t openGroups, std::uint8_t* groupsOpened) {
    C_query q;
    q.enter = T_enter::window;
    q.pmtRule = true;
    q.openGroups = openGroups;
    q.groupsOpened = groupsOpened;
    q.region = &window;
    return q;
}

C_group* enterable(C_geometric* m, int depth, const C_query& q, bool& byOpenGroups) {
    byOpenGroups = false;
    unsigned char type = m->getType();
    bool group = type == group_type_code;
    bool hatch = type == hatch_code;
    if (!group && !hatch) return nullptr;
    bool enter = false;
    if (depth > 0) {
        enter = true;
    } else if (group && q.enter != T_enter::depth_only && q.openGroups) {
        enter = !(q.pmtRule && m->name() == "pmt");
        byOpenGroups = enter;
    }
    return enter ? dynamic_cast<C_group*>(m) : nullptr;
}

// The walk shared by the whole family: consider(m) is called for every visible member that is
// not entered; it answers whether m was taken.
// Entered groups are searched level by level on a stack of their own, at any depth.
template <class Consider>
int walk(C_group& group, int depth, const C_query& q, Consider& consider) {
    struct Level {
        C_member_iter members;
        int depth;
    };
    int count = 0;
    std::vector<Level> levels;
    levels.push_back({C_member_iter(group), depth});
    while (!levels.empty()) {
        C_geometric* m = levels.back().members.next();
        if (!m) {
            levels.pop_back();
            continue;
        }
        if (!m->isVisible()) continue;
        int here = levels.back().depth;
        bool byOpenGroups = false;
        if (C_group* sub = enterable(m, here, q, byOpenGroups)) {
            if (byOpenGroups && q.groupsOpened) *q.groupsOpened = 1;
            if (!q.region || sub->getBox().intersects(*q.region)) levels.push_back({C_member_iter(*sub), here - 1});
            continue;
        }
        if (consider(m)) ++count;
    }
    return count;
}

// One member as walk takes it at the top: the count it adds.
template <class Consider>
int walk_member(C_geometric& m, int depth, const C_query& q, Consider& consider) {
    if (!m.isVisible()) return 0;
    bool byOpenGroups = false;
    if (C_group* sub = enterable(&m, depth, q, byOpenGroups)) {
        if (byOpenGroups && q.groupsOpened) *q.groupsOpened = 1;
        if (!q.region || sub->getBox().intersects(*q.region)) return walk(*sub, depth - 1, q, consider);
        return 0;
    }
    return consider(&m) ? 1 : 0;
}

void window_outline(const C_box& w, C_tslist<C_point>& outline) {
    outline.append(new C_point(w.min.x, w.min.y));
    outline.append(new C_point(w.max.x, w.min.y));
    outline.append(new C_point(w.max.x, w.max.y));
    outline.append(new C_point(w.min.x, w.max.y));
    outline.append(new C_point(w.min.x, w.min.y));
}

bool box_inside(const C_box& b, const C_box& w) {
    return b.min.x >= w.min.x && b.max.x <= w.max.x && b.min.y >= w.min.y && b.max.y <= w.max.y;
}

bool crosses_outline(C_geometric& m, const C_tslist<C_point>& outline) {
    C_tslist<C_point> real, apparent;
    int nReal = 0, nApparent = 0;
    m.intersectContour(outline, real, apparent, nReal, nApparent);
    real.deleteAll();
    apparent.deleteAll();
    return nReal > 0;
}

int classify(C_geometric& m, const C_tslist<C_point>& polygon) {
    C_tslist<C_point> real;
    int count = 0;
    int result = classify_in_polygon(m, polygon, real, count);
    real.deleteAll();
    return result;
}

C_box polygon_box(const C_tslist<C_point>& polygon) {
    C_box b('i');
    C_tslist_iter<C_point> it(polygon);
    while (const C_point* p = it.next()) b.unite(C_box(*p, *p));
    return b;
}

C_box pick_box(const C_point& p, double t) {
    return C_box(p.x - t, p.y - t, p.x + t, p.y + t);
}

double squared(const C_point& a, const C_point& b) {
    double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

} // namespace

int pick_box_divisor(int setting) {
    return setting == 1 ? 24 : setting == 3 ? 6 : 12;
}

int collect_in_box(const C_box& box, C_mglist& out, int depth, const C_group& group, const C_typeset& types) {
    C_query q;
    q.enter = T_enter::depth_only;
    q.region = &box;
    auto consider = [&](C_geometric* m) {
        if (!m->hasDisplayFlag() || !types.contains(m->getType()) || !m->getBox().intersects(box)) return false;
        out.append(m);
        return true;
    };
    return walk(const_cast<C_group&>(group), depth, q, consider);
}

double C_database::pickBoxHalfSize() {
    double height = C_database_view::current ? C_database_view::current->viewHeight() : 240.0;
    return height / pick_box_divisor(settings.snapRadius());
}

// --- window selection ------------------------------------------------------------------------------

int C_database::selectInWindow(const C_box& window, C_tslist<C_geometric>& out, int depth, C_group* group,
                               const C_typeset& types) {
    if (!group) group = root_.get();
    C_tslist<C_point> outline;
    window_outline(window, outline);
    C_query q = window_query(window, openGroups_, &groupsOpened_);
    bool crossing = settings.windowSelectSwitch() != 0;
    auto consider = [&](C_geometric* m) {
        if (!types.contains(m->getType())) return false;
        C_box b = m->getBox();
        unsigned char type = m->getType();
        if ((type == group_type_code || type == hatch_code) && !b.intersects(window)) return false;
        bool take = box_inside(b, window);
        if (!take && crossing && b.intersects(window)) take = crosses_outline(*m, outline);
        if (take) out.append(m);
        return take;
    };
    int n = walk(*group, depth, q, consider);
    outline.deleteAll();
    return n;
}

int C_database::selectItemNumbersInWindow(const C_box& window, C_tslist<C_geometric>& out, int depth,
                                          C_group* group, const C_typeset& types) {
    if (!group) group = root_.get();
    C_tslist<C_point> outline;
    window_outline(window, outline);
    C_query q = window_query(window, openGroups_, &groupsOpened_);
    bool crossing = settings.windowSelectSwitch() != 0;
    auto partsList = database_services().partsListNumber;
    auto consider = [&](C_geometric* m) {
        unsigned char type = m->getType();
        if (!types.contains(type)) return false;
        if (type != balloon_code && partsList && partsList(*m) != current_parts_list_number) return false;
        C_box b = m->getBox();
        if ((type == group_type_code || type == hatch_code) && !b.intersects(window)) return false;
        bool take = box_inside(b, window);
        if (!take && crossing && b.intersects(window)) take = crosses_outline(*m, outline);
        if (take) out.append(m);
        return take;
    };
    int n = walk(*group, depth, q, consider);
    outline.deleteAll();
    return n;
}

int C_database::selectInWindowArray(const C_box& window, C_mglist& out, int depth, C_group* group,
                                    const C_typeset& types) {
    if (!group) group = root_.get();
    C_query q = window_query(window, openGroups_, nullptr);
    auto consider = [&](C_geometric* m) {
        unsigned char type = m->getType();
        if (!types.contains(type)) return false;
        C_box b = m->getBox();
        if ((type == group_type_code || type == hatch_code) && !b.intersects(window)) return false;
        if (!box_inside(b, window)) return false;
        out.append(m);
        return true;
    };
    return walk(*group, depth, q, consider);
}

int C_database::selectInPolygon(const C_tslist<C_point>& polygon, C_tslist<C_geometric>& out, int depth,
                                C_group* group, const C_typeset& types) {
    C_tslist<C_geometric> candidates;
    selectInWindow(polygon_box(polygon), candidates, depth, group, types);
    int n = 0;
    while (C_geometric* m = candidates.get()) {
        if (m->isVisible() && classify(*m, polygon) == 1) {
            out.append(m);
            ++n;
        }
    }
    return n;
}

namespace {

// The touching family: the box inside the window, or the element meets the outline.
template <class Append>
int touching(C_group& group, const C_tslist<C_point>& outline, const C_box& region, bool boxInsideTakes,
             int depth, std::uint8_t openGroups, const C_typeset& types, Append append) {
    C_query q;
    q.enter = T_enter::touching;
    q.openGroups = openGroups;
    q.region = &region;
    auto consider = [&](C_geometric* m) {
        if (!types.contains(m->getType())) return false;
        C_box b = m->getBox();
        if (!b.intersects(region)) return false;
        bool take = (boxInsideTakes && box_inside(b, region)) || classify(*m, outline) != 0;
        if (take) append(m);
        return take;
    };
    return walk(group, depth, q, consider);
}

} // namespace

int C_database::selectTouchingWindow(const C_box& window, C_tslist<C_geometric>& out, int depth, C_group* group,
                                     const C_typeset& types) {
    C_tslist<C_point> outline;
    window_outline(window, outline);
    int n = touching(group ? *group : *root_, outline, window, true, depth, openGroups_, types,
                     [&out](C_geometric* m) { out.append(m); });
    outline.deleteAll();
    return n;
}

int C_database::selectTouchingWindowArray(const C_box& window, C_mglist& out, int depth, C_group* group,
                                          const C_typeset& types) {
    C_tslist<C_point> outline;
    window_outline(window, outline);
    int n = touching(group ? *group : *root_, outline, window, true, depth, openGroups_, types,
                     [&out](C_geometric* m) { out.append(m); });
    outline.deleteAll();
    return n;
}

int C_database::selectTouchingPolygon(const C_tslist<C_point>& polygon, C_tslist<C_geometric>& out, int depth,
                                      C_group* group, const C_typeset& types) {
    return touching(group ? *group : *root_, polygon, polygon_box(polygon), false, depth, openGroups_, types,
                    [&out](C_geometric* m) { out.append(m); });
}

int C_database::selectTouchingPolygonArray(const C_tslist<C_point>& polygon, C_mglist& out, int depth,
                                           C_group* group, const C_typeset& types) {
    return touching(group ? *group : *root_, polygon, polygon_box(polygon), false, depth, openGroups_, types,
                    [&out](C_geometric* m) { out.append(m); });
}

int C_database::collectInBox(const C_box& box, C_tslist<C_geometric>& out, int depth, C_group* group,
                             const C_typeset& types) {
    C_query q;
    q.enter = T_enter::touching;
    q.openGroups = openGroups_;
    q.region = &box;
    auto consider = [&](C_geometric* m) {
        if (!m->hasDisplayFlag() || !types.contains(m->getType()) || !m->getBox().intersects(box)) return false;
        out.append(m);
        return true;
    };
    C_group& from = group ? *group : *root_;
    // A member whose box misses the query's adds nothing: while the drawing is drawn only the
    // members the index names are walked, in the same order.
    // The index kept for redraws, while it holds, else the one of a draw pass.
    if (&from == root_.get()) {
        const C_spatial_index* index = keptIndex();
        if (index && !index->narrows(box)) index = nullptr;
        if (!index) index = draw_pass_index(*this, from, types);
        if (index) {
            std::vector<C_geometric*> candidates;
            index->candidates(box, candidates);
            int count = 0;
            for (C_geometric* m : candidates) count += walk_member(*m, depth, q, consider);
            return count;
        }
    }
    return walk(from, depth, q, consider);
}

int C_database::collectDimensionsInBox(const C_box& box, C_tslist<C_geometric>& out, int depth, C_group* group) {
    C_query q;
    q.enter = T_enter::touching;
    q.openGroups = openGroups_;
    q.region = &box;
    auto textFlags = group_services().dimensionTextFlags;
    auto consider = [&](C_geometric* m) {
        if (!m->hasDisplayFlag() || m->getType() != dimension_code) return false;
        if (textFlags && (textFlags(*m) & text_flag_hidden)) return false;
        if (!m->getBox().intersects(box)) return false;
        out.append(m);
        return true;
    };
    return walk(group ? *group : *root_, depth, q, consider);
}

// --- picking ---------------------------------------------------------------------------------------

namespace {

C_geometric* nearest_of(C_tslist<C_geometric>& candidates, const C_point& point) {
    C_geometric* winner = nullptr;
    double best = HUGE_VAL;
    while (C_geometric* c = candidates.get()) {
        double d = c->squaredDistance(point);
        if (!winner || d < best) {
            winner = c;
            best = d;
        } else if (d == best && !winner->isLayerShown() && c->isLayerShown()) {
            winner = c;
        }
    }
    return winner;
}

} // namespace

C_geometric* C_database::findElementsAt(const C_point& point, int depth, C_group* group, const C_typeset& types) {
    C_tslist<C_geometric> candidates;
    collectInBox(pick_box(point, pickBoxHalfSize()), candidates, depth, group, types);
    return nearest_of(candidates, point);
}

C_geometric* C_database::findDimensionAt(const C_point& point, int depth, C_group* group) {
    C_tslist<C_geometric> candidates;
    collectDimensionsInBox(pick_box(point, pickBoxHalfSize()), candidates, depth, group);
    return nearest_of(candidates, point);
}

int C_database::pickTwo(const C_point& point, int depth, C_group* group, const C_typeset& first,
                        const C_typeset& second, C_geometric*& out1, C_geometric*& out2) {
    out1 = out2 = nullptr;
    C_tslist<C_geometric> candidates;
    collectInBox(pick_box(point, pickBoxHalfSize()), candidates, depth, group, first | second);
    double d1 = HUGE_VAL, d2 = HUGE_VAL;
    bool same = first == second;
    while (C_geometric* c = candidates.get()) {
        double d = c->squaredDistance(point);
        if (same) {
            if (!out1 || d < d1) {
                out2 = out1;
                d2 = d1;
                out1 = c;
                d1 = d;
            } else if (d > d1 && (!out2 || d < d2)) {
                out2 = c;
                d2 = d;
            }
        } else if (first.contains(c->getType()) && (!out1 || d < d1)) {
            out1 = c;
            d1 = d;
        } else if (second.contains(c->getType()) && (!out2 || d < d2)) {
            out2 = c;
            d2 = d;
        }
    }
    if (out1 && out1->getScale() != settings.scale()) settings.showScale(out1->getScale());
    return (out1 ? 1 : 0) + (out2 ? 1 : 0);
}

int C_database::pickNearest(C_point& point, C_geometric*& element, int depth, C_group* group,
                            const C_typeset& types) {
    double t = pickBoxHalfSize();
    C_box box = pick_box(point, t);
    C_mglist candidates(50);
    collect_in_box(box, candidates, depth, group ? *group : *root_, types);
    const C_point origin = settings.origin();
    element = nullptr;
    if (candidates.count() == 0) {
        if (box.containsPointStrict(origin)) {
            point = origin;
            return 3;
        }
        return 0;
    }

    std::vector<C_geometric*> list;
    for (int i = 0; i < candidates.count(); ++i) list.push_back(*candidates[i]);
    double d = HUGE_VAL;
    C_point best = point;
    C_geometric* winner = nullptr;
    int result = 0;
    for (C_geometric* c : list) {
        C_point q = c->nearestEndPoint(point);
        double dq = squared(q, point);
        if (dq < d) {
            d = dq;
            best = q;
            winner = c;
            result = 1;
        }
    }
    if (list.size() > 5 && t * t > d) {
        C_box small = pick_box(point, std::sqrt(d));
        std::vector<C_geometric*> kept;
        for (C_geometric* c : list)
            if (c->getBox().intersects(small)) kept.push_back(c);
        list.swap(kept);
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        C_geometric* a = list[i];
        C_box boxA = a->getBox();
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            C_geometric* b = list[j];
            if (!boxA.intersects(b->getBox())) continue;
            C_tslist<C_point> real, apparent;
            int nReal = 0, nApparent = 0;
            a->intersect(b, real, apparent, nReal, nApparent);
            C_tslist_iter<C_point> it(real);
            while (const C_point* q = it.next()) {
                double dq = 2.0 * squared(*q, point);
                if (dq < d) {
                    d = dq;
                    best = *q;
                    winner = b;
                    if (b->getScale() != a->getScale()) result = 2;
                }
            }
            real.deleteAll();
            apparent.deleteAll();
        }
    }
    if (squared(origin, point) < d) {
        point = origin;
        element = nullptr;
        return 3;
    }
    point = best;
    element = winner;
    return result;
}

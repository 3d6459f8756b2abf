// commands/handlers/offset_chain.cpp - ordering the offset chain, its parallels and joining
// them.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/handlers/offset_chain.h"

#include <cmath>
#include <deque>
#include <vector>

#include "core/message.h"
#include "core/transform.h"
#include "elements/arc/arc.h"
#include "elements/base/geometric.h"
#include "elements/line/line.h"
#include "settings/settings.h"

namespace {

constexpr int message_not_chainable = 538;
constexpr double same_point2 = 1e-6;

// Lines, arcs, circles and fillets.
bool chainable(const C_geometric* e) {
    const int t = e->getType();
    return t == 11 || t == 12 || t == 16 || t == 26;
}

bool is_line(const C_geometric* e) {
    return e->getType() == 11;
}

const CARC* as_arc(const C_geometric* e) {
    return is_line(e) ? nullptr : dynamic_cast<const CARC*>(e);
}

// The two ends of a chain element: a line's points, an arc's points at start and start + span
// (both at the start for a full circle, whose span may be the marker value above 2π).
C_segment ends_of(const C_geometric* e) {
    if (const CARC* a = as_arc(e))
        return a->isFullCircle() ? C_segment(a->startPoint(), a->startPoint()) : C_segment(a->startPoint(), a->endPoint());
    return *static_cast<const C_segment*>(const_cast<C_geometric*>(e)->getDataPoi());
}

// A line of no length or an arc of no radius bounds nothing and offsets to nothing.
bool degenerate(const C_geometric* e) {
    if (const CARC* a = as_arc(e)) {
        const C_arc_data& d = *static_cast<const C_arc_data*>(const_cast<CARC*>(a)->getDataPoi());
        return !(d.rad > 0.0) || d.span == 0.0;
    }
    const C_segment s = ends_of(e);
    return s.start.distance2(s.end) == 0.0;
}

bool same(const C_point& a, const C_point& b) {
    return a.distance2(b) < same_point2;
}

double direction(const C_segment& s) {
    return std::atan2(s.end.y - s.start.y, s.end.x - s.start.x);
}

C_point turned(const C_point& v, double angle) {
    C_transform t;
    t.rotation(angle);
    return t.apply(v);
}

// End code that moves the element's end (mode 2) or its start (mode 1); for arcs the start
// is code 2.
int end_code(const C_geometric* e, int mode) {
    return as_arc(e) ? 3 - mode : mode;
}

} // namespace

C_offset_chain::C_offset_chain(C_tslist<C_geometric>& candidates, C_point pick, C_tslist<C_geometric>& output) {
    C_geometric* first = nullptr;
    double best = 0.0;
    {
        C_tslist_iter<C_geometric> it(candidates);
        while (C_geometric* e = it.next()) {
            const double d = e->distance(pick);
            if (!first || d < best) {
                first = e;
                best = d;
            }
        }
    }
    if (!first) return;
    closed_ = orderChain(first, pick, candidates) == 1;
    // Without a side to offset to (the pick on the element) nothing is made.
    if (chain_.isEmpty() || offset_.length() == 0.0) return;

    bool atFarEnd = true;
    C_tslist_iter<C_geometric> it(chain_);
    while (C_geometric* e = it.next()) {
        C_geometric* parallel;
        if (atFarEnd) {
            const int t = e->getType();
            parallel = e->compute_parallele(t == 11 || t == 14 || t == 36 ? foot_ + offset_ : foot_ + offset_ * 0.001);
            atFarEnd = false;
        } else {
            const C_segment previous = reference_;
            parallel = e->parallelThroughPoint(reference_, offset_, foot_);
            reference_ = ends_of(e);
            offset_ = turned(offset_, direction(reference_) - direction(previous));
        }
        // An arc whose radius the offset uses up has no parallel; its neighbours meet.
        if (parallel) parallels_.append(parallel);
    }
    if (parallels_.isEmpty()) return;
    join_offset_elements(parallels_, joined_, closed_ ? 1 : 0, 2);
    if (!joined_.isEmpty()) join_offset_elements(joined_, output, closed_ ? 1 : 0, 1);
}

C_offset_chain::~C_offset_chain() {
    chain_.clear();
    parallels_.clear();
    joined_.clear();
}

int C_offset_chain::orderChain(C_geometric* first, C_point pick, C_tslist<C_geometric>& candidates) {
    chain_.clear();
    closed_ = false;
    if (!chainable(first) || degenerate(first)) {
        candidates.clear();
        if (!chainable(first)) C_message(message_not_chainable).show();
        return 0;
    }
    const C_segment ab = ends_of(first);
    foot_ = first->lotPoint(pick);
    offset_ = pick - foot_;
    if (const CARC* a = as_arc(first); a && !same(ab.start, ab.end)) {
        const C_arc_data& d = *static_cast<const C_arc_data*>(const_cast<CARC*>(a)->getDataPoi());
        C_point middle;
        middle.polar(d.cp, d.rad, d.start + d.span / 2.0);
        const C_point chordMiddle = (ab.start + ab.end) * 0.5;
        foot_ = middle;
        offset_ = pick.distance(d.cp) >= d.rad ? middle - chordMiddle : chordMiddle - middle;
    }
    reference_ = ab;
    const double length = offset_.length();
    if (length > 0.0) offset_ = offset_ * (settings.offsetDistanceScaled() / length);

    std::deque<C_geometric*> chain{first};
    C_point start = ab.start;
    C_point end = ab.end;
    std::vector<C_geometric*> rest;
    {
        C_tslist_iter<C_geometric> it(candidates);
        while (C_geometric* e = it.next()) {
            if (e == first) continue;
            if (!chainable(e)) {
                C_message(message_not_chainable).show();
                continue;
            }
            if (!degenerate(e)) rest.push_back(e);
        }
    }
    bool added = true;
    while (added && !rest.empty()) {
        added = false;
        for (auto it = rest.begin(); it != rest.end();) {
            C_geometric* e = *it;
            const C_segment s = ends_of(e);
            bool taken = true;
            if (same(s.end, start)) {
                chain.push_front(e);
                start = s.start;
            } else if (same(s.start, start)) {
                e->swap();
                chain.push_front(e);
                start = s.end;
            } else if (same(s.start, end)) {
                chain.push_back(e);
                end = s.end;
            } else if (same(s.end, end)) {
                e->swap();
                chain.push_back(e);
                end = s.start;
            } else {
                taken = false;
            }
            if (taken) {
                it = rest.erase(it);
                added = true;
            } else {
                ++it;
            }
        }
    }

    // The offset chain is built from the far end back to the start, and the running reference
    // ends up at the far end.
    bool afterFirst = false;
    for (C_geometric* e : chain) {
        if (afterFirst) {
            const C_segment previous = reference_;
            delete e->parallelThroughPoint(reference_, offset_, foot_);
            reference_ = ends_of(e);
            offset_ = turned(offset_, direction(reference_) - direction(previous));
        }
        if (e == first) afterFirst = true;
        chain_.insert(e);
    }
    return same(start, end) ? 1 : 0;
}

void join_offset_elements(C_tslist<C_geometric>& input, C_tslist<C_geometric>& output, int closed, int mode) {
    std::vector<C_geometric*> a;
    {
        C_tslist_iter<C_geometric> it(input);
        while (C_geometric* e = it.next()) a.push_back(e);
    }
    const std::size_t n = a.size();
    for (std::size_t i = 1; i < n; ++i) a[i]->splitAt(a[i - 1], end_code(a[i], mode));
    if (closed && n > 1) {
        a[0]->splitAt(a[n - 1], end_code(a[0], mode));
        C_geometric* head = a[0];
        a.erase(a.begin());
        a.push_back(head);
    }
    for (C_geometric* e : a) output.insert(e);
}

// database/load_relinker.cpp - C_load_relinker.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "database/load_relinker.h"

#include <algorithm>

#include "core/pointer_map.h"
#include "elements/arc/arc.h"
#include "elements/arc/arcwc.h"
#include "elements/arc/fillet.h"
#include "elements/base/geometric.h"
#include "elements/ellipse/ellipse.h"
#include "elements/ellipse/ellipsewc.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "elements/line/linehelp.h"
#include "elements/spline/spline.h"
#include "elements/text/text.h"

namespace {

// The kinds whose links and partner C_geometric re-points and checks alone (no member, no field
// of their own names another record), and the plain group, whose members are elements of the
// tree of their own.
bool relinked_early(unsigned char type) {
    switch (type) {
    case line_type_code:
    case arc_type_code:
    case ellipse_type_code:
    case text_type_code:
    case axis_circle_type_code:
    case axis_ellipse_type_code:
    case spline_type_code:
    case linehelp_type_code:
    case group_type_code:
        return true;
    default:
        return false;
    }
}

} // namespace

C_load_relinker::C_load_relinker(C_pointer_map& map, bool references)
    : map_(map), references_(references), complete_(references) {
    waiting_.reserve(room_);
}

void C_load_relinker::memberRead(C_geometric* member) {
    if (!references_) return;
    if (readOne(member) == group_type_code) {
        // The plain groups inside at any depth, a level each, without a call per level.
        std::vector<C_member_iter> levels{C_member_iter(*static_cast<C_group*>(member))};
        while (!levels.empty()) {
            C_geometric* e = levels.back().next();
            if (!e)
                levels.pop_back();
            else if (readOne(e) == group_type_code)
                levels.emplace_back(*static_cast<C_group*>(e));
        }
    }
    retryDeferred();
}

unsigned char C_load_relinker::readOne(C_geometric* e) {
    highestRead_ = std::max(highestRead_, e->symbolicPointer());
    const unsigned char type = e->getType();
    if (!relinked_early(type) || e->referencesResolved() || e->partner())
        complete_ = false;
    else
        relinkEarly(e);
    return type;
}

inline void C_load_relinker::relinkEarly(C_geometric* e) {
    const std::uint64_t missing = e->remapLinksIfRead(map_);
    if (missing == 0)
        visit(e);
    else if (missing == C_geometric::links_not_remapped)
        complete_ = false;
    else
        deferred_.push({missing, e});
}

void C_load_relinker::retryDeferred() {
    while (!deferred_.empty() && deferred_.top().first <= highestRead_) {
        C_geometric* e = deferred_.top().second;
        deferred_.pop();
        // An identifier below those read already is one the file does not hold (or holds out
        // of order): then the walk takes the element.
        const std::uint64_t missing = e->remapLinksIfRead(map_);
        if (missing == 0)
            visit(e);
        else if (missing != C_geometric::links_not_remapped && missing > highestRead_)
            deferred_.push({missing, e});
        else
            complete_ = false;
    }
}

void C_load_relinker::walk(C_group& root) {
    if (complete_ && deferred_.empty()) return;
    root.remapVisiting(map_, references_, &C_load_relinker::visitFromWalk, this);
}

void C_load_relinker::visitFromWalk(C_geometric* e, void* context) {
    auto& self = *static_cast<C_load_relinker*>(context);
    if (!self.fillets_ && e->getType() == fillet_type_code) self.fillets_ = true;
    if (e->partner()) self.partnered_.push_back(e);
    self.visit(e);
}

// The record reader puts each link it reads at the front of the list, the reverse of the file;
// turned round, the links are in the order they had when they were stored, so that a drawing
// read back stores the same bytes again.
void C_load_relinker::settle(C_geometric* e) {
    e->removeOneSidedLinks();
    e->links().reverse();
}

// Settles the other ends of e's links that waited for e only; ready stays true when all of them
// are re-linked.
inline void C_load_relinker::settleOthers(C_geometric* e, bool& ready) {
    for (const C_assoc_node* node = e->links().first(); node; node = node->next) {
        C_geometric* other = node->other;
        if (!other || other == e) continue;
        if (!other->referencesResolved()) {
            ready = false;
        } else if (other->settlePending() && other->linkTargetsResolved()) {
            settleResolved(other);
            other->setSettlePending(false);
            // In a chain it is the last one that waited: the list stays short.
            if (!waiting_.empty() && waiting_.back() == other) waiting_.pop_back();
        }
    }
}

// Each element is settled as soon as the other ends of all its links are re-linked, while its
// records are still at hand: the answer of removeOneSidedLinks is the same then as after the
// whole re-linking (a link is kept when both ends name each other, and dropping a one-sided
// link never takes the back link of a kept one).
inline void C_load_relinker::visit(C_geometric* e) {
    bool ready = true;
    settleOthers(e, ready);
    if (ready)
        settleResolved(e);   // settleOthers found every other end re-linked
    else
        wait(e);
}

// settle for an element whose link targets are all re-linked: in one pass where the base
// class's removeOneSidedLinks is the element's.
inline void C_load_relinker::settleResolved(C_geometric* e) {
    if (e->relinkedEarly())
        e->settleEarly();
    else
        settle(e);
}

// In a drawing of chains nearly every element waits, for the next one.
inline void C_load_relinker::wait(C_geometric* e) {
    if (waiting_.size() >= room_) compactWaiting();
    e->setSettlePending(true);
    waiting_.push_back(e);
}

void C_load_relinker::compactWaiting() {
    std::erase_if(waiting_, [](const C_geometric* w) { return !w->settlePending(); });
    if (waiting_.size() > room_ / 2) room_ *= 2;
}

void C_load_relinker::settleWaiting() {
    for (C_geometric* e : waiting_) {
        if (!e->settlePending()) continue;
        e->setSettlePending(false);
        settle(e);
    }
    waiting_.clear();
}

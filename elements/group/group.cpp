// elements/group/group.cpp - C_group: the member ring, the tree operations, the element interface
// forwarded to the members, and the group record as it is written.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/group/group.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/file_stream.h"
#include "core/format.h"
#include "core/mglist.h"
#include "core/pointer_map.h"
#include "elements/base/factory.h"
#include "elements/base/database_view.h"
#include "elements/base/element.h"
#include "elements/line/line.h"
#include "settings/settings.h"

namespace {

constexpr unsigned char dimension_code = 7;
constexpr unsigned char text_code = 14;
constexpr unsigned char hatch_code = 18;
constexpr unsigned char symbol_hatch_code = 19;
constexpr unsigned char fillet_code = 26;
constexpr unsigned char plane_code = 27;
constexpr double intersect_margin = 3.9;
constexpr double classify_tolerance = 1e-5;
constexpr unsigned char end_marker[] = {0xCC, 0xCC, 0xCC, 0xCC, group_end_code};

bool is_plain_group(const C_geometric* e) {
    return e && e->getType() == group_type_code;
}

// The members in ring order, for walks whose steps may change the ring.
std::vector<C_geometric*> members_of(const C_group& group) {
    std::vector<C_geometric*> members;
    C_member_iter it(group);
    while (C_geometric* m = it.next()) members.push_back(m);
    return members;
}

template <class Op>
void for_members(const C_group& group, Op op) {
    C_member_iter it(group);
    while (C_geometric* m = it.next()) op(m);
}

C_group* plain(C_geometric* e) {
    return is_plain_group(e) ? static_cast<C_group*>(e) : nullptr;
}

// What a walk over a group tree does after a member.
enum class T_step { next, enter, stop };

// Depth first over the members of a group tree, with a stack of levels instead of recursion:
// visit(m, g) is asked for every member in ring order, g being m when it is a plain group (else
// null); enter for a plain group visits its members next, stop ends the walk. True when stopped.
template <class Visit>
bool walk_tree(const C_group& top, Visit visit) {
    std::vector<C_member_iter> levels;
    levels.emplace_back(top);
    while (!levels.empty()) {
        C_geometric* m = levels.back().next();
        if (!m) {
            levels.pop_back();
            continue;
        }
        C_group* g = plain(m);
        T_step step = visit(m, g);
        if (step == T_step::stop) return true;
        if (step == T_step::enter && g) levels.emplace_back(*g);
    }
    return false;
}

// op on every member below the top that is not a plain group, through the plain groups that
// enter lets in: the forwarding of a group operation to its members, for the whole tree.
template <class Enter, class Op>
void for_leaves(const C_group& top, Enter enter, Op op) {
    walk_tree(top, [&](C_geometric* m, C_group* g) {
        if (g) return enter(g) ? T_step::enter : T_step::next;
        op(m);
        return T_step::next;
    });
}

template <class Op>
void for_all_leaves(const C_group& top, Op op) {
    for_leaves(top, [](C_group*) { return true; }, op);
}

// As walk_tree, over the members each group has when the walk reaches it, for walks whose steps
// may change rings; leave(g) follows the members of each nested group.
template <class Visit, class Leave>
void walk_tree_fixed(C_group& top, Visit visit, Leave leave) {
    struct Level {
        C_group* group;
        std::vector<C_geometric*> members;
        std::size_t next;
    };
    std::vector<Level> levels;
    levels.push_back({&top, members_of(top), 0});
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.members.size()) {
            C_group* done = level.group;
            levels.pop_back();
            if (!levels.empty()) leave(done);
            continue;
        }
        C_geometric* m = level.members[level.next++];
        C_group* g = plain(m);
        if (visit(m, g) == T_step::enter && g) levels.push_back({g, members_of(*g), 0});
    }
}

// A value for every plain group of a tree, the top included, from those of its members: leaf(m)
// for the other members, folded with combine from start.
template <class T, class Leaf, class Combine>
std::unordered_map<const C_group*, T> reduce_tree(const C_group& top, T start, Leaf leaf, Combine combine) {
    struct Level {
        const C_group* group;
        C_member_iter members;
        T value;
    };
    std::unordered_map<const C_group*, T> values;
    std::vector<Level> levels;
    levels.push_back({&top, C_member_iter(top), start});
    while (!levels.empty()) {
        C_geometric* m = levels.back().members.next();
        if (!m) {
            const C_group* done = levels.back().group;
            T value = levels.back().value;
            levels.pop_back();
            values[done] = value;
            if (!levels.empty()) levels.back().value = combine(levels.back().value, value);
            continue;
        }
        if (C_group* g = plain(m)) {
            levels.push_back({g, C_member_iter(*g), start});
            continue;
        }
        levels.back().value = combine(levels.back().value, leaf(m));
    }
    return values;
}

// Whether a plain group holds an element at some depth. A group with an element of its own
// answers at that member; groups met on the way are answered with it, so that every group is
// looked into once.
class Filled_groups {
public:
    bool operator()(const C_group* top) {
        if (auto known = known_.find(top); known != known_.end()) return known->second;
        std::vector<std::pair<const C_group*, C_member_iter>> path;
        path.emplace_back(top, C_member_iter(*top));
        while (!path.empty()) {
            C_geometric* m = path.back().second.next();
            if (!m) {
                known_[path.back().first] = false;
                path.pop_back();
                continue;
            }
            const C_group* g = plain(m);
            if (g) {
                auto known = known_.find(g);
                if (known == known_.end()) {
                    path.emplace_back(g, C_member_iter(*g));
                    continue;
                }
                if (!known->second) continue;
            }
            // An element below every group of the path.
            for (const auto& level : path) known_[level.first] = true;
            return true;
        }
        return false;
    }

private:
    std::unordered_map<const C_group*, bool> known_;
};

// isLayerShown of members, where that of a plain group (all members below it shown) is found
// once per tree instead of once per level.
class Shown_members {
public:
    bool shown(C_geometric* m) {
        C_group* g = plain(m);
        if (!g) return m->isLayerShown();
        auto known = known_.find(g);
        if (known != known_.end()) return known->second;
        auto found = reduce_tree<bool>(*g, true, [](C_geometric* e) { return e->isLayerShown(); },
                                       [](bool a, bool b) { return a && b; });
        known_.merge(found);
        return known_[g];
    }

private:
    std::unordered_map<const C_group*, bool> known_;
};

// Destroys an element; a plain group's tree goes with a stack of levels, each group emptied
// (its members in ring order, nested groups first) before it is deleted, as the destructors
// would do it one inside the other.
void destroy_tree(C_geometric* e) {
    C_group* top = plain(e);
    if (!top) {
        delete e;
        return;
    }
    // Every level frees all its members, so a fillet among them needs no arc in its place.
    top->markDissolving();
    std::vector<C_group*> levels{top};
    while (!levels.empty()) {
        C_group* g = levels.back();
        C_geometric* m = g->takeFirst();
        if (!m) {
            levels.pop_back();
            delete g;
        } else if (C_group* sub = plain(m)) {
            sub->markDissolving();
            levels.push_back(sub);
        } else {
            delete m;
        }
    }
}

// Copies the members of a group tree into another group: copyMember(m) makes the copy of a
// member that is not a plain group (null: skipped); a plain group gets shell(g), which its
// members' copies join, and the shell joins its own copied owner once they are in, so that every
// box grows as it would from whole copies.
template <class Shell, class Copy>
void copy_tree(const C_group& from, C_group& to, Shell shell, Copy copyMember) {
    struct Level {
        C_member_iter members;
        C_group* copy;
    };
    std::vector<Level> levels;
    levels.push_back({C_member_iter(from), &to});
    while (!levels.empty()) {
        C_geometric* m = levels.back().members.next();
        if (!m) {
            C_group* done = levels.back().copy;
            levels.pop_back();
            if (!levels.empty()) done->link(*levels.back().copy);
            continue;
        }
        if (C_group* g = plain(m)) {
            levels.push_back({C_member_iter(*g), shell(*g)});
            continue;
        }
        if (C_geometric* c = copyMember(m)) c->link(*levels.back().copy);
    }
}

C_box widened(const C_box& b, double d) {
    return C_box(b.min.x - d, b.min.y - d, b.max.x + d, b.max.y + d);
}

// The screen display on which groups erase and draw; null without a screen.
C_display* main_display() {
    return C_database_view::current ? C_database_view::current->mainDisplay() : nullptr;
}

C_geometric* make_segment_element(const C_point& a, const C_point& b) {
    return new CLINE(a, b);
}

} // namespace

long C_group::drawnCount = 0;

std::int16_t export_contour_groups = 0;
std::int16_t export_group_records = 0;
std::int16_t export_auxiliary_elements = 0;
std::int16_t curve3DGroup = 0;
int curve3DGroupCount = 0;

C_group_services& group_services() {
    static C_group_services services;
    return services;
}

// --- construction ------------------------------------------------------------------------------

C_group::C_group() = default;

C_group::C_group(const C_tslist<C_geometric>& elements) {
    C_tslist_iter<C_geometric> it(elements);
    while (C_geometric* e = it.next()) {
        if (e->isLinked()) e->unlink();
        e->link(*this);
    }
}

// Nested plain groups are copied by the copy of the top group, level by level (copy_tree).

C_group::C_group(const C_group& other) : C_geometric(other), box_('i') {
    copy_tree(other, *this, [](const C_group& g) { return new C_group(g, Base_only{}); },
              [](C_geometric* m) { return m->copy(); });
}

C_group::C_group(const C_group& other, C_pointer_map& map) : C_geometric(other, map) {
    copy_tree(other, *this, [&map](const C_group& g) { return new C_group(g, map, Base_only{}); },
              [&map](C_geometric* m) { return m->copyFor(map); });
}

C_group::C_group(const C_group& other, C_pointer_map& map, Base_only) : C_geometric(other, map) {}

C_group::C_group(const C_group& other, Base_only) : C_geometric(other), box_('i') {}

C_group* C_group::copyOnLayer(const C_group& other, C_pointer_map& map, unsigned char layer) {
    C_group* g = new C_group(other, map, Base_only{});
    copy_tree(other, *g, [&map](const C_group& sub) { return new C_group(sub, map, Base_only{}); },
              [&map, layer](C_geometric* m) { return m->isOnLayer(layer) ? m->copyFor(map) : nullptr; });
    return g;
}

C_group::~C_group() {
    recordNumbers_.clear();
    C_group_services& services = group_services();
    // The fit table must not keep a group that is gone, linked or not.
    if (services.fitTableGroup && services.fitTableGroup() == this) {
        if (services.fitTableForget) services.fitTableForget();
        if (services.setFitTablePosition) services.setFitTablePosition(C_point(25.0, 25.0));
    }
    if (isLinked() && owner()) {
        C_group* up = owner();
        while (C_geometric* m = takeFirst()) {
            if (m->hasDisplayFlag())
                m->link(*up);
            else
                destroy_tree(m);
        }
        unlink();
    } else {
        dissolving_ = true;
        while (C_geometric* m = takeFirst()) destroy_tree(m);
    }
}

// --- the ring ------------------------------------------------------------------------------------

int C_group::memberCount() const {
    int n = 0;
    for_members(*this, [&n](C_geometric*) { ++n; });
    return n;
}

std::uint64_t C_group::boxVersion_ = 0;

void C_group::markDrawingRoot() {
    drawingRoot_ = true;
    ++boxVersion_;
}

bool C_group::isInDrawing() const {
    // Up to the top of the owners; a group rebuilding its box knows the answer already.
    const C_group* g = this;
    for (;;) {
        if (g->updating_) return g->updating_ == updating_drawn;
        if (!g->isLinked() || !g->owner()) return g->drawingRoot_;
        g = g->owner();
    }
}

std::uint64_t C_group::next_ring_version() {
    static std::uint64_t last = 0;
    return ++last;
}

void C_group::appendToRing(C_geometric* element) {
    ringVersion_ = next_ring_version();
    if (!ring_) {
        element->pre_ = element;
        element->next_ = element;
    } else {
        C_geometric* head = ring_->next_;
        element->pre_ = ring_;
        element->next_ = head;
        ring_->next_ = element;
        head->pre_ = element;
    }
    ring_ = element;
}

void C_group::removeFromRing(C_geometric* element) {
    if (!ring_ || !element->next_ || !element->pre_) return;
    ringVersion_ = next_ring_version();
    if (element->next_ == element) {
        if (ring_ == element) ring_ = nullptr;
        return;
    }
    element->pre_->next_ = element->next_;
    element->next_->pre_ = element->pre_;
    if (ring_ == element) ring_ = element->pre_;
}

void C_group::replaceMember(C_geometric* old, C_geometric* element) {
    if (!old || !element || old == element || !old->isLinked() || old->group_ != this || element->isLinked() ||
        !ring_)
        return;
    extendBox(element->getBox());
    ringVersion_ = next_ring_version();
    if (old->next_ == old) {
        element->pre_ = element;
        element->next_ = element;
    } else {
        element->pre_ = old->pre_;
        element->next_ = old->next_;
        old->pre_->next_ = element;
        old->next_->pre_ = element;
    }
    if (ring_ == old) ring_ = element;
    element->group_ = this;
    element->flags_ |= state_linked;
    old->flags_ &= static_cast<std::uint8_t>(~state_linked);
}

C_geometric* C_group::takeFirst() {
    C_geometric* f = first();
    if (f) f->unlink();
    return f;
}

void C_group::extendBox(const C_box& b) {
    // A group in no other (the usual target of new elements) has no owner to tell.
    if (!isLinked() || !owner()) {
        if (drawingRoot_) ++boxVersion_;
        box_ = ring_ ? b.united(box_) : b;
        return;
    }
    // Up the owners while the boxes grow. A box that stays as it was changes nothing; the top,
    // which tells whether the grown ones count, is looked for only past a grown one (a group
    // nested deep takes member after member within its box).
    C_box grown = b;
    C_group* g = this;
    for (;;) {
        C_box old = g->box_;
        g->box_ = g->ring_ ? grown.united(g->box_) : grown;
        if (g->box_ == old) {
            if (g != this && g->isInDrawing()) ++boxVersion_;
            return;
        }
        if (!g->isLinked() || !g->owner()) break;
        grown = g->box_;
        g = g->owner();
    }
    if (g->isInDrawing()) ++boxVersion_;
}

// --- tree operations -------------------------------------------------------------------------------

void C_group::flatten(C_tslist<C_geometric>& out, bool deleteEmptied) {
    std::vector<C_group*> levels{this};
    while (!levels.empty()) {
        C_geometric* m = levels.back()->takeFirst();
        if (!m) {
            if (deleteEmptied && levels.back() != this) delete levels.back();
            levels.pop_back();
        } else if (C_group* sub = plain(m))
            levels.push_back(sub);
        else
            out.append(m);
    }
}

bool C_group::containsRecursive(const C_geometric* e) const {
    // Down from this group, comparing addresses only: e may be an element that is gone.
    return walk_tree(*this, [e](C_geometric* m, C_group* g) {
        if (m == e) return T_step::stop;
        return g ? T_step::enter : T_step::next;
    });
}

int C_group::typeListIndex(int type) {
    switch (type) {
    case 11: return 0;
    case 12: return 1;
    case 16: return 2;
    case 13: return 3;
    case 17: return 4;
    case 7: return 5;
    case 26: return 6;
    case 31: return 7;
    case 14: return 8;
    case 18: return 9;
    case 19: return 10;
    case 23: return 11;
    case 24: return 12;
    case 8: return 13;
    case 9: return 14;
    case 22: return 15;
    case 28: return 16;
    case 27: return 17;
    case 35: return 18;
    case 33: return 19;
    case 32: return 20;
    case 34: return 21;
    default: return -1;
    }
}

void C_group::collectByType(int, C_tslist<C_geometric>* lists) {
    for_all_leaves(*this, [lists](C_geometric* m) {
        int k = typeListIndex(m->getType());
        if (k >= 0) lists[k].append(m);
    });
}

void C_group::blinkSubgroups(C_display* display) {
    for_members(*this, [display](C_geometric* m) {
        if (is_plain_group(m)) m->blink(display);
    });
}

void C_group::countNamedGroups(const C_geometric& part, int& count, double& length) const {
    const char* name = part.name().text();
    walk_tree(*this, [&](C_geometric* m, C_group* g) {
        if (!g) return T_step::next;
        if (std::strcmp(g->name().text(), name) != 0) return T_step::enter;
        if (g != &part) {
            ++count;
            length += g->getAttribute("ST.LAENGE").toDouble();
        }
        return T_step::next;
    });
}

void C_group::drawInWindow(C_display* display, T_drawmode mode, const C_box& window) {
    auto inWindow = [&window](C_geometric* m) { return m->getBox().intersects(window) && m->isSelectable(); };
    for_leaves(*this, inWindow, [&](C_geometric* m) {
        if (!inWindow(m)) return;
        m->draw(display, mode);
        ++drawnCount;
    });
}

void C_group::moveFitTable(const C_transform& t) {
    if (name() != "pmt") return;
    if (main_display()) draw(main_display(), static_cast<T_drawmode>(1));
    C_group_services& services = group_services();
    if (services.fitTablePosition && services.setFitTablePosition)
        services.setFitTablePosition(t.apply(services.fitTablePosition()));
}

template <class Op>
void C_group::updateMembers(bool shownOnly, Op op) {
    const bool drawn = isInDrawing();
    if (drawn) ++boxVersion_;
    updating_ = drawn ? updating_drawn : updating_free;
    bool any = false;
    // The operation may move a member's box; members never leave the ring here.
    for (C_geometric* m : members_of(*this)) {
        if (shownOnly && !m->isLayerShown()) continue;
        op(m);
        if (!any) {
            box_ = m->getBox();
            any = true;
        } else {
            addMemberBox(m);
        }
    }
    updating_ = 0;
    if (any && isLinked() && owner()) owner()->addMemberBox(this);
}

// updateMembers for an operation that a plain group passes on to its members in the same form:
// each nested group's box is rebuilt from its members after they changed, then counts as a
// changed member of its owner; only the top reports to its owner.
template <class Pre, class Op>
void C_group::updateTree(bool shownOnly, Pre pre, Op op) {
    struct Level {
        C_group* group;
        std::vector<C_geometric*> members;
        std::size_t next;
        bool any;
    };
    Shown_members shown;
    auto changed = [](Level& level, C_geometric* m) {
        if (!level.any) {
            level.group->box_ = m->getBox();
            level.any = true;
        } else {
            level.group->addMemberBox(m);
        }
    };
    std::vector<Level> levels;
    const bool drawn = isInDrawing();
    if (drawn) ++boxVersion_;
    updating_ = drawn ? updating_drawn : updating_free;
    levels.push_back({this, members_of(*this), 0, false});
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.members.size()) {
            C_group* done = level.group;
            bool any = level.any;
            done->updating_ = 0;
            levels.pop_back();
            if (!levels.empty()) {
                changed(levels.back(), done);
            } else if (any && isLinked() && owner()) {
                owner()->addMemberBox(this);
            }
            continue;
        }
        C_geometric* m = level.members[level.next++];
        if (shownOnly && !shown.shown(m)) continue;
        if (C_group* g = plain(m)) {
            pre(*g);
            g->updating_ = updating_;
            levels.push_back({g, members_of(*g), 0, false});
            continue;
        }
        op(m);
        changed(level, m);
    }
}

void C_group::transformWithTexts(const C_transform& m, double textScale, short textFlag) {
    moveFitTable(m);
    C_group_services& services = group_services();
    updateMembers(true, [&](C_geometric* e) {
        if (e->getType() == text_code && services.transformText)
            services.transformText(*e, m, static_cast<float>(textScale), textFlag);
        else
            e->transformPosition(m, textScale);
    });
}

short C_group::rayParity(const C_point& p) {
    C_box b = getBox();
    C_point far(b.min.x + (b.max.x - b.min.x) / M_PI, b.max.y + (b.max.y - b.min.y) * M_PI);
    C_geometric* ray = make_segment_element(p, far);
    if (!ray) return 0;
    C_tslist<C_point> real, apparent;
    int realCount = 0, apparentCount = 0;
    intersectVisibleParts(ray, real, apparent, realCount, apparentCount);
    real.deleteAll();
    apparent.deleteAll();
    delete ray;
    return static_cast<short>(realCount % 2 != 0 ? 1 : 0);
}

short C_group::classifyElement(C_geometric* element) {
    C_point p = element->significantPoint();
    if (distance(p) >= classify_tolerance) return rayParity(p);
    C_box b;
    element->getBox(b);
    double y = b.min.y + 0.3 * (b.max.y - b.min.y);
    if (C_geometric* across = make_segment_element(C_point(b.min.x, y), C_point(b.max.x, y))) {
        C_tslist<C_point> real, apparent;
        int realCount = 0, apparentCount = 0;
        element->intersect(across, real, apparent, realCount, apparentCount);
        C_tslist_iter<C_point> it(real);
        if (C_point* hit = it.next()) p = *hit;
        real.deleteAll();
        apparent.deleteAll();
        delete across;
    }
    C_point left = element->getLeftPoint(p);
    if (distance(p) < classify_tolerance || distance(left) < classify_tolerance) return 1;
    return rayParity(p);
}

int C_group::compare_nesting(const void* a, const void* b) {
    const C_geometric* ea = *static_cast<C_geometric* const*>(a);
    const C_geometric* eb = *static_cast<C_geometric* const*>(b);
    if (!ea || !eb) return 0;
    C_box ba, bb;
    ea->getBox(ba);
    eb->getBox(bb);
    if (ba == bb || !ba.intersects(bb)) return 0;
    return ba.isInside(bb) ? -1 : 1;
}

// --- element interface: links and marks -----------------------------------------------------------

void C_group::collectDependents(C_update_list& list) {
    // The members of the whole tree are marked, so that links between them are not followed;
    // each member follows its own links with its mark taken off.
    mark();
    walk_tree_fixed(
        *this,
        [&list](C_geometric* m, C_group* g) {
            if (g) return T_step::enter;
            unsigned char type = m->getType();
            if (type == fillet_code || type == dimension_code) return T_step::next;
            m->unmark();
            m->collectDependents(list);
            m->mark();
            return T_step::next;
        },
        [](C_group*) {});
    unmark();
}

std::int16_t C_group::updateFromLink(std::int16_t role, C_geometric* other, void* data) {
    return acceptsLink(role, other, data);
}

std::int16_t C_group::acceptsLink(std::int16_t role, C_geometric*, void*) {
    return role == -26 ? 1 : 0;
}

void C_group::detach(C_geometric* from) {
    // A fillet of the group replaced by its arc is freed after the walk over the members.
    C_release_scope scope;
    C_geometric::detach(from);
    if (from != this || isMarked()) return;
    // The group leaves the drawing: so do its members, nested groups with theirs. Each group's
    // members are collected when it is reached, because a member's detach may put an arc in
    // place of a fillet of that very group.
    C_geometric::mark();
    walk_tree_fixed(
        *this,
        [](C_geometric* m, C_group* g) {
            if (!g) {
                m->detach(m);
                return T_step::next;
            }
            // A group's own links; the base detach marks the tree below it for that, which
            // only matters when there are links (and would cost a walk per level).
            if (!g->links().isEmpty()) g->C_geometric::detach(g);
            if (g->isMarked()) return T_step::next;
            g->C_geometric::mark();
            return T_step::enter;
        },
        [](C_group* g) { g->C_geometric::unmark(); });
    C_geometric::unmark();
}

void C_group::mark() {
    for_all_leaves(*this, [](C_geometric* m) {
        unsigned char type = m->getType();
        if (type != fillet_code && type != dimension_code) m->mark();
    });
}

void C_group::unmark() {
    for_all_leaves(*this, [](C_geometric* m) { m->unmark(); });
}

void C_group::checkAssociations() {
    for_all_leaves(*this, [](C_geometric* m) { m->checkAssociations(); });
}

void C_group::blinkIfDb(const char* text) {
    const char* prefix = text ? text : "";
    auto own = [prefix](C_group& g) {
        if (g.getAttribute("DB").startsWith(prefix) && main_display()) g.blink(main_display());
    };
    own(*this);
    walk_tree(*this, [&](C_geometric* m, C_group* g) {
        if (!g) {
            m->blinkIfDb(text);
            return T_step::next;
        }
        own(*g);
        return T_step::enter;
    });
}

// --- element interface: attributes ------------------------------------------------------------------

namespace {

// op on the selectable members on shown layers, through the plain groups that are both.
template <class Op>
void for_shown_selectable(const C_group& top, Op op) {
    Shown_members shown;
    auto takes = [&shown](C_geometric* m) { return m->isSelectable() && shown.shown(m); };
    for_leaves(top, takes, [&](C_geometric* m) {
        if (takes(m)) op(m);
    });
}

} // namespace

void C_group::changeColor(unsigned char colour) {
    for_shown_selectable(*this, [colour](C_geometric* m) { m->changeColor(colour); });
}

void C_group::changePen(unsigned char pen) {
    for_shown_selectable(*this, [pen](C_geometric* m) { m->changePen(pen); });
}

void C_group::changeLineType(unsigned char lineType) {
    for_shown_selectable(*this, [lineType](C_geometric* m) { m->changeLineType(lineType); });
}

void C_group::setScale(double scale) {
    for_all_leaves(*this, [scale](C_geometric* m) { m->setScale(scale); });
}

void C_group::applyDimensionValue(int value) {
    for_all_leaves(*this, [value](C_geometric* m) { m->applyDimensionValue(value); });
}

#define WENDRA_GROUP_FORWARD(op)                                        \
    void C_group::op() {                                                \
        for_all_leaves(*this, [](C_geometric* m) { m->op(); });         \
    }
WENDRA_GROUP_FORWARD(applyTextFont)
WENDRA_GROUP_FORWARD(applyDimensionFont)
WENDRA_GROUP_FORWARD(applyTextHeight)
WENDRA_GROUP_FORWARD(applyTextAngle)
WENDRA_GROUP_FORWARD(applyTextWidthFactor)
WENDRA_GROUP_FORWARD(applyTextLineSpacing)
WENDRA_GROUP_FORWARD(applyTextCharSpacing)
WENDRA_GROUP_FORWARD(applyTextSlant)
WENDRA_GROUP_FORWARD(applyTextMode)
WENDRA_GROUP_FORWARD(applyTextGeometry)
WENDRA_GROUP_FORWARD(applyHatchSetting)
WENDRA_GROUP_FORWARD(applyDimensionTextHeight)
WENDRA_GROUP_FORWARD(applyDimensionTextWidth)
WENDRA_GROUP_FORWARD(applyDimensionFlags)
WENDRA_GROUP_FORWARD(toCurrentLayer)
WENDRA_GROUP_FORWARD(showLayer)
WENDRA_GROUP_FORWARD(applyLayerByAttributes)
WENDRA_GROUP_FORWARD(putInList)
WENDRA_GROUP_FORWARD(putOutList)
#undef WENDRA_GROUP_FORWARD

void C_group::setDimensionDistance(double distance) {
    for_all_leaves(*this, [distance](C_geometric* m) { m->setDimensionDistance(distance); });
}

void C_group::collectTitleFields(C_geometric** fields) {
    for_all_leaves(*this, [fields](C_geometric* m) { m->collectTitleFields(fields); });
}

C_string C_group::toMathRecord(C_point offset) const {
    C_string joined;
    for_all_leaves(*this, [&joined, offset](C_geometric* m) { joined += m->toMathRecord(offset); });
    return joined;
}

void C_group::remapLinks(C_pointer_map& map) {
    remapVisiting(map, false, nullptr, nullptr);
}

void C_group::remapReferences(C_pointer_map& map) {
    remapVisiting(map, true, nullptr, nullptr);
}

void C_group::remapVisiting(C_pointer_map& map, bool references, T_tree_visit visit, void* context) {
    // A group's own part without the virtual remapLinks, which would re-point the members
    // a second time: a second pass looks up elements instead of identifiers and drops them.
    C_geometric::remapLinks(map);
    if (references) remapPartner(map);
    walk_tree(*this, [&](C_geometric* m, C_group* g) {
        // Re-linked while the records were read: only a plain group's members may be left.
        if (m->relinkedEarly()) return g ? T_step::enter : T_step::next;
        if (!g) {
            if (references)
                m->remapReferences(map);
            else
                m->remapLinks(map);
            if (visit) {
                visit(m, context);
                // The members of other group-likes were re-pointed by their own call.
                if (C_group* like = m->asGroup()) {
                    C_tree_iter inner(*like, true);
                    while (C_geometric* e = inner.next()) visit(e, context);
                }
            }
            return T_step::next;
        }
        g->C_geometric::remapLinks(map);
        if (references) g->remapPartner(map);
        if (visit) visit(g, context);
        return T_step::enter;
    });
}

void C_group::collectGroups(C_tslist<C_geometric>& groups) {
    groups.append(this);
    walk_tree(*this, [&groups](C_geometric* m, C_group* g) {
        if (g) {
            groups.append(g);
            return T_step::enter;
        }
        unsigned char type = m->getType();
        if (type != plane_code && type != hatch_code && type != symbol_hatch_code) m->collectGroups(groups);
        return T_step::next;
    });
}

void C_group::collectSnapPoints(C_display* display) {
    for_all_leaves(*this, [display](C_geometric* m) { m->collectSnapPoints(display); });
}

bool C_group::isLayerShown() const {
    return !walk_tree(*this, [](C_geometric* m, C_group* g) {
        if (g) return T_step::enter;
        return m->isLayerShown() ? T_step::next : T_step::stop;
    });
}

void C_group::objectToLayer(unsigned char type, unsigned char layer) {
    for_all_leaves(*this, [type, layer](C_geometric* m) { m->objectToLayer(type, layer); });
}

void C_group::moveLayer(unsigned char from, unsigned char to) {
    for_all_leaves(*this, [from, to](C_geometric* m) { m->moveLayer(from, to); });
}

void C_group::setLayer(unsigned char layer) {
    for_all_leaves(*this, [layer](C_geometric* m) { m->setLayer(layer); });
}

void C_group::setFillColor(int colour) {
    for_all_leaves(*this, [colour](C_geometric* m) { m->setFillColor(colour); });
}

void C_group::readKissAttribute() {
    C_geometric::readKissAttribute();
    walk_tree(*this, [](C_geometric* m, C_group* g) {
        if (!g) {
            m->readKissAttribute();
            return T_step::next;
        }
        g->C_geometric::readKissAttribute();
        return T_step::enter;
    });
}

// --- element interface: geometry ----------------------------------------------------------------------

void C_group::getBox(C_box& box) const {
    box = C_box('i');
    for_leaves(*this, [](C_group* g) { return g->isVisible(); }, [&box](C_geometric* m) {
        if (!m->isVisible()) return;
        C_box b;
        m->getBox(b);
        box.unite(b);
    });
}

C_box C_group::getBox() const {
    auto fix = [](double& v, double replacement) {
        if (!(v > -group_box_limit && v < group_box_limit)) v = replacement;
    };
    fix(box_.min.x, 0.0);
    fix(box_.min.y, 0.0);
    fix(box_.max.x, 0.1);
    fix(box_.max.y, 0.1);
    return box_;
}

// The distances and nearest points of a group are those of the nearest member below it.

double C_group::distance(const C_point& p) const {
    double best = HUGE_VAL;
    for_all_leaves(*this, [&](C_geometric* m) { best = std::fmin(best, m->distance(p)); });
    return best;
}

double C_group::squaredDistance(const C_point& p) const {
    double best = HUGE_VAL;
    for_all_leaves(*this, [&](C_geometric* m) { best = std::fmin(best, m->squaredDistance(p)); });
    return best;
}

double C_group::endPointDistance(const C_point& p) const {
    double best = HUGE_VAL;
    for_all_leaves(*this, [&](C_geometric* m) { best = std::fmin(best, m->endPointDistance(p)); });
    return best;
}

C_point C_group::nearestPoint(const C_point& p) const {
    C_point best(HUGE_VAL, HUGE_VAL);
    double bestDistance = HUGE_VAL;
    for_all_leaves(*this, [&](C_geometric* m) {
        C_point q = m->nearestPoint(p);
        double d = q.distance2(p);
        if (d < bestDistance) {
            bestDistance = d;
            best = q;
        }
    });
    return best;
}

C_point C_group::nearestEndPoint(const C_point& p) const {
    C_point best(HUGE_VAL, HUGE_VAL);
    double bestDistance = HUGE_VAL;
    for_all_leaves(*this, [&](C_geometric* m) {
        C_point q = m->nearestEndPoint(p);
        double d = q.distance2(p);
        if (d < bestDistance) {
            bestDistance = d;
            best = q;
        }
    });
    return best;
}

namespace {

// The last member of a group, through nested plain groups: the one whose point is the group's.
const C_geometric* last_leaf(const C_group& group) {
    const C_geometric* m = group.ring();
    while (m && is_plain_group(m)) m = static_cast<const C_group*>(m)->ring();
    return m;
}

} // namespace

void C_group::significantPoint(C_point& out) const {
    if (const C_geometric* m = last_leaf(*this))
        m->significantPoint(out);
    else
        out.set(HUGE_VAL, HUGE_VAL);
}

C_point C_group::significantPoint() const {
    const C_geometric* m = last_leaf(*this);
    return m ? m->significantPoint() : C_point(HUGE_VAL, HUGE_VAL);
}

std::int16_t C_group::isaCopyOf(const C_geometric* other) const {
    const C_group* g = dynamic_cast<const C_group*>(other);
    if (!g) return 0;
    // Member by member, as far as the shorter ring goes; nested plain groups pair by pair.
    std::vector<std::pair<C_member_iter, C_member_iter>> levels;
    levels.emplace_back(C_member_iter(*this), C_member_iter(*g));
    while (!levels.empty()) {
        C_geometric* a = levels.back().first.next();
        C_geometric* b = levels.back().second.next();
        if (!a || !b) {
            levels.pop_back();
            continue;
        }
        if (C_group* sub = plain(a)) {
            const C_group* theirs = dynamic_cast<const C_group*>(b);
            if (!theirs) return 0;
            levels.emplace_back(C_member_iter(*sub), C_member_iter(*theirs));
            continue;
        }
        if (!a->isaCopyOf(b)) return 0;
    }
    return 1;
}

C_geometric* C_group::findTextAt(C_point p) {
    C_geometric* found = nullptr;
    walk_tree(*this, [&](C_geometric* m, C_group* g) {
        if (g) return T_step::enter;
        found = m->findTextAt(p);
        return found ? T_step::stop : T_step::next;
    });
    return found;
}

bool C_group::hasDbReference() const {
    return walk_tree(*this, [](C_geometric* m, C_group* g) {
        C_string db = m->getAttribute("DB");
        if (!db.isEmpty() && !db.startsWith("NONE")) return T_step::stop;
        if (g) return T_step::enter;
        return m->hasDbReference() ? T_step::stop : T_step::next;
    });
}

void C_group::splitInsideOutside(C_group& contour, C_tslist<C_geometric>& inside,
                                 C_tslist<C_geometric>& outside) {
    C_leaf_iter it(*this);
    while (C_geometric* leaf = it.next()) leaf->splitInsideOutside(contour, inside, outside);
}

void C_group::draw(C_display* display, T_drawmode mode) {
    auto drawn = [](C_geometric* m) { return m->isSelectable(); };
    for_leaves(*this, drawn, [&](C_geometric* m) {
        if (drawn(m)) m->draw(display, mode);
    });
}

void C_group::drawPen(C_display* display, T_drawmode mode, int pen) {
    auto drawn = [](C_geometric* m) { return m->isSelectable() && !m->isAuxiliary(); };
    for_leaves(*this, drawn, [&](C_geometric* m) {
        if (drawn(m)) m->drawPen(display, mode, pen);
    });
}

int C_group::countOnLayer(int layer) const {
    int n = 0;
    for_all_leaves(*this, [&n, layer](C_geometric* m) { n += m->countOnLayer(layer); });
    return n;
}

int C_group::countElements() const {
    int n = 1;
    walk_tree(*this, [&n](C_geometric* m, C_group* g) {
        if (g) {
            ++n;
            return T_step::enter;
        }
        n += m->countElements();
        return T_step::next;
    });
    return n;
}

void C_group::addMemberBox(C_geometric* element) {
    // Up the plain owners while none of them is rebuilding its box; another owner takes the
    // box through its own operation. Counted where the walk ends, which knows the top.
    C_group* g = this;
    for (;;) {
        g->box_.unite(element->getBox());
        if (g->updating_ || !g->isLinked() || !g->owner()) {
            if (g->isInDrawing()) ++boxVersion_;
            return;
        }
        C_group* up = g->owner();
        if (!is_plain_group(up)) {
            up->addMemberBox(g);
            return;
        }
        element = g;
        g = up;
    }
}

void C_group::recomputeBox() {
    recomputeBoxVisiting(nullptr, nullptr);
}

void C_group::recomputeBoxVisiting(T_tree_visit visit, void* context) {
    if (!ring_) return;
    if (isInDrawing()) ++boxVersion_;
    // After its members, each nested group's box is its members' union (an empty one keeps its
    // box); its owner then takes it in. Only the top reports to its owner.
    struct Level {
        C_group* group;
        C_member_iter members;
        bool started;
    };
    auto take = [](Level& level, C_geometric* m) {
        if (!level.started) {
            level.group->box_ = m->getBox();
            level.started = true;
        } else {
            level.group->box_.unite(m->getBox());
        }
    };
    std::vector<Level> levels;
    levels.push_back({this, C_member_iter(*this), false});
    while (!levels.empty()) {
        C_geometric* m = levels.back().members.next();
        if (!m) {
            C_group* done = levels.back().group;
            levels.pop_back();
            if (!levels.empty()) take(levels.back(), done);
            continue;
        }
        if (visit) visit(m, context);
        C_group* g = plain(m);
        if (g && g->ring_) {
            levels.push_back({g, C_member_iter(*g), false});
            continue;
        }
        // The first member is brought up to date too: a stale sub-group box would stay.
        if (!g) {
            m->recomputeBox();
            // The members of other group-likes keep their own box walk; the visit goes on into them.
            if (C_group* like = visit ? m->asGroup() : nullptr) {
                C_tree_iter inner(*like, true);
                while (C_geometric* e = inner.next()) visit(e, context);
            }
        }
        take(levels.back(), m);
    }
    reportBoxToOwner();
}

void C_group::print() const {
    // Each group's count of elements is found once for the whole tree.
    auto counts = reduce_tree<int>(*this, 1, [](C_geometric* m) { return m->countElements(); },
                                   [](int a, int b) { return a + b; });
    auto address_of = [](const C_group* g) {
        return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(g));
    };
    auto open = [&](const C_group* g) {
        std::printf("\nI am a CGROUP (ADDR=%lX)\n", address_of(g));
        std::printf("  %dItems\n", counts[g]);
        std::printf("---------------------------\n");
    };
    auto close = [&](const C_group* g) { std::printf("-----end of CGROUP (%lX)-----\n", address_of(g)); };
    open(this);
    std::vector<std::pair<const C_group*, C_member_iter>> levels;
    levels.emplace_back(this, C_member_iter(*this));
    while (!levels.empty()) {
        C_geometric* m = levels.back().second.next();
        if (!m) {
            close(levels.back().first);
            levels.pop_back();
        } else if (C_group* g = plain(m)) {
            open(g);
            levels.emplace_back(g, C_member_iter(*g));
        } else {
            m->print();
        }
    }
}

void C_group::intersectVisibleParts(C_geometric* other, C_tslist<C_point>& real, C_tslist<C_point>& apparent,
                                    int& realCount, int& apparentCount) {
    intersectMembers(other, real, apparent, realCount, apparentCount);
}

void C_group::intersectMembers(C_geometric* other, C_tslist<C_point>& real, C_tslist<C_point>& apparent,
                               int& realCount, int& apparentCount) {
    C_box query = widened(other->getBox(), intersect_margin);
    auto near = [&query](C_geometric* m) { return m->getBox().intersects(query); };
    for_leaves(*this, near, [&](C_geometric* m) {
        if (!near(m)) return;
        int r = 0, a = 0;
        m->intersectVisibleParts(other, real, apparent, r, a);
        realCount += r;
        apparentCount += a;
    });
}

void C_group::intersect(C_geometric* other, C_tslist<C_point>& real, C_tslist<C_point>& apparent,
                        int& realCount, int& apparentCount) {
    int sumReal = 0, sumApparent = 0;
    for_all_leaves(*this, [&](C_geometric* m) {
        // Zeroed for each member: a member that finds nothing may leave the counters as they
        // were, and the previous member's count would be added twice.
        realCount = 0;
        apparentCount = 0;
        m->intersect(other, real, apparent, realCount, apparentCount);
        sumReal += realCount;
        sumApparent += apparentCount;
    });
    realCount = sumReal;
    apparentCount = sumApparent;
}

void C_group::intersectContour(const C_tslist<C_point>& contour, C_tslist<C_point>& real,
                               C_tslist<C_point>& apparent, int& realCount, int& apparentCount) {
    for_all_leaves(*this,
                   [&](C_geometric* m) { m->intersectContour(contour, real, apparent, realCount, apparentCount); });
}

// --- element interface: transformations -------------------------------------------------------------------

void C_group::transform(const C_transform& t) {
    moveFitTable(t);
    updateTree(true, [&t](C_group& g) { g.moveFitTable(t); }, [&t](C_geometric* m) { m->transform(t); });
}

void C_group::transformValue(C_transform t) {
    moveFitTable(t);
    updateTree(false, [&t](C_group& g) { g.moveFitTable(t); }, [&t](C_geometric* m) { m->transformValue(t); });
}

void C_group::transformPosition(C_transform t, double factor) {
    moveFitTable(t);
    updateTree(true, [&t](C_group& g) { g.moveFitTable(t); },
               [&t, factor](C_geometric* m) { m->transformPosition(t, factor); });
}

void C_group::multiplyScale(double factor) {
    Shown_members shown;
    for_leaves(*this, [&shown](C_group* g) { return shown.shown(g); }, [&](C_geometric* m) {
        if (m->isLayerShown()) m->multiplyScale(factor);
    });
}

namespace {
constexpr auto no_group_step = [](C_group&) {};
}

void C_group::changeWorld(C_point origin, double scale) {
    updateTree(true, no_group_step, [origin, scale](C_geometric* m) { m->changeWorld(origin, scale); });
}

void C_group::setWorld(C_point origin, double scale) {
    updateTree(true, no_group_step, [origin, scale](C_geometric* m) { m->setWorld(origin, scale); });
}

void C_group::rescaleWorld(C_point origin, double factor) {
    updateTree(true, no_group_step, [origin, factor](C_geometric* m) { m->rescaleWorld(origin, factor); });
}

void C_group::refreshScale() {
    Shown_members shown;
    for_leaves(*this, [&shown](C_group* g) { return shown.shown(g); }, [](C_geometric* m) {
        if (m->isLayerShown()) m->refreshScale();
    });
}

void C_group::stretch(const C_box& window, const C_point& offset) {
    updateTree(true, no_group_step, [&](C_geometric* m) { m->stretch(window, offset); });
}

void C_group::stretchRegion(const C_tslist<C_point>& polygon, const C_point& offset) {
    updateTree(true, no_group_step, [&](C_geometric* m) { m->stretchRegion(polygon, offset); });
}

C_geometric* C_group::copyTransformed(const C_transform& t, int, int) const {
    C_tslist<C_geometric> first, second;
    C_group* g = const_cast<C_group*>(this)->transformedCopy(t, first, second, false);
    first.clear();
    second.clear();
    return g;
}

C_geometric* C_group::cloneTransformed(const C_transform& t, int, int) const {
    C_tslist<C_geometric> first, second;
    C_group* g = const_cast<C_group*>(this)->transformedCopy(t, first, second, true);
    first.clear();
    second.clear();
    return g;
}

C_geometric* C_group::copy() const {
    return new C_group(*this);
}

C_geometric* C_group::copyFor(C_pointer_map& map) const {
    return new C_group(*this, map);
}

// --- the group record (writing) ----------------------------------------------------------------------

bool C_group::isEmptyTree() const {
    return !walk_tree(*this, [](C_geometric*, C_group* g) { return g ? T_step::enter : T_step::stop; });
}

namespace {

bool export_mode(int mode) {
    return mode >= 9 && mode <= 11;
}

// The layer a group's '@' records name: that of its first member, looked for through leading
// sub-groups (a group has no layer of its own). The groups passed on the way learn it too, so
// that a tree of groups costs one walk down each chain of first members.
int export_layer(const C_group& group, std::unordered_map<const C_group*, int>& known) {
    std::vector<const C_group*> chain;
    const C_geometric* m = &group;
    int layer = 0;
    for (;;) {
        const auto* g = static_cast<const C_group*>(m);
        if (auto found = known.find(g); found != known.end()) {
            layer = found->second;
            break;
        }
        chain.push_back(g);
        m = g->first();
        if (!m || !is_plain_group(m)) {
            layer = m ? m->getLayer() : 0;
            break;
        }
    }
    for (const C_group* g : chain) known[g] = layer;
    return layer;
}

void write_layer_lines(C_output_file& out, int layer) {
    C_string name = settings.layerTable().layerName(layer);
    if (name.isEmpty())
        out.writeLine(format_string("#layer%d", layer), 0);
    else
        out.writeLine(format_string("#%s", name.text()), 0);
    out.writeLine(format_string("#%d", layer), 0);
}

// The name a group's '@' records carry so that the translator names its block after it: empty
// for an unnamed group and for the dimension groups ("N_dim" names a kind, not a group), control
// bytes as '_' so that the name stays on its line, blanks at its ends left out (the reader trims
// them). Latin-1 bytes otherwise as the drawing holds them.
std::string export_group_name(const C_group& group) {
    if (group.name().isEmpty() || group.name() == "N_dim") return std::string();
    std::string n = group.name().text();
    for (char& c : n)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '_';
    std::size_t first = n.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    return n.substr(first, n.find_last_not_of(' ') - first + 1);
}

} // namespace

// What a group record keeps between the writes before and after its members.
struct C_group::Store_frame {
    const C_group* group = nullptr;
    int number = 0;          ///< '@group' record number
    int layer = 0;           ///< the layer its '@' records name
    bool contour = false;    ///< written as an '@user' contour
    bool notes = false;      ///< the members' record numbers are noted for the '@group' record
    /// The '@' layers of the groups of the tree being written.
    std::unordered_map<const C_group*, int>* layers = nullptr;
};

void C_group::storeOpen(C_output_file& out, int mode, Store_frame& frame) const {
    frame.group = this;
    bool solid = name() == "3D_GROUP";
    if (mode == 5) {
        if (!solid) return;
        curve3DGroup = 1;
        ++curve3DGroupCount;
        out.writeLine(format_string("C %d", curve3DGroupCount), 0);
        return;
    }
    if (mode == 6) {
        if (!solid) return;
        curve3DGroup = 1;
        out.writeValue(std::int32_t{24});
        out.writeValue(std::int32_t{0});
        return;
    }
    if (export_mode(mode)) {
        frame.layer = export_layer(*this, *frame.layers);
        if (export_contour_groups) {
            frame.contour = true;
            out.writeLine("", 0);
            export_enclosing_number = export_record_counter++;
            out.writeLine(format_string("@user %d", export_enclosing_number), 0);
            write_layer_lines(out, frame.layer);
            out.writeLine("#visible", 0);
            out.writeLine(("#" + export_group_name(*this)).c_str(), 0);
            out.writeLine("#special", 0);
            return;
        }
        recordNumbers_.clear();
        frame.number = export_record_counter++;
        frame.notes = true;
        return;
    }
    storeHeader(out, group_type_code);
    C_box b = getBox();
    out.writeValue(b.min.x);
    out.writeValue(b.min.y);
    out.writeValue(b.max.x);
    out.writeValue(b.max.y);
}

void C_group::storeClose(C_output_file& out, int mode, const Store_frame& frame) const {
    if (mode == 5 || mode == 6) {
        if (name() != "3D_GROUP") return;
        if (mode == 5) out.writeLine("E", 0);
        curve3DGroup = 0;
        return;
    }
    if (export_mode(mode)) {
        if (frame.contour) {
            export_enclosing_number = 0;
            return;
        }
        if (!export_group_records) {
            recordNumbers_.clear();
            return;
        }
        out.writeLine("", 0);
        // A named group's name follows its number on the record's line.
        const std::string name = export_group_name(*this);
        out.writeLine((format_string("@group %d", frame.number) + (name.empty() ? "" : " " + name)).c_str(), 0);
        write_layer_lines(out, frame.layer);
        while (!recordNumbers_.isEmpty()) {
            auto n = static_cast<int>(reinterpret_cast<std::intptr_t>(recordNumbers_.get()));
            out.writeLine(format_string("#%d", n), 0);
        }
        return;
    }
    out.write(end_marker, sizeof end_marker, 0);
}

void C_group::storeTree(C_output_file& out, const Store_frame* self) const {
    int mode = settings.outputMode();
    // Which groups hold an element at some depth, each group asked once.
    Filled_groups filled;
    // A member goes to the file when inactive layers are saved, its layer is shown or it is a
    // group; the '@' export leaves auxiliary elements out unless asked; empty groups write
    // nothing.
    auto written = [&](C_geometric* m, C_group* g) {
        if (!(g || settings.saveInactiveLayers() || m->isLayerShown())) return false;
        if (export_mode(mode) && m->isAuxiliary() && !export_auxiliary_elements) return false;
        return !g || filled(g);
    };
    struct Level {
        Store_frame frame;
        C_member_iter members;
    };
    std::unordered_map<const C_group*, int> layers;
    std::vector<Level> levels;
    Store_frame top;
    if (self) top = *self;
    top.group = this;
    levels.push_back({top, C_member_iter(*this)});
    while (!levels.empty()) {
        C_geometric* m = levels.back().members.next();
        if (!m) {
            Store_frame done = levels.back().frame;
            levels.pop_back();
            if (!levels.empty()) done.group->storeClose(out, mode, done);
            continue;
        }
        C_group* g = plain(m);
        if (!written(m, g)) continue;
        const Store_frame& holder = levels.back().frame;
        if (holder.notes)
            holder.group->recordNumbers_.append(reinterpret_cast<void*>(static_cast<std::intptr_t>(export_record_counter)));
        if (g) {
            Store_frame frame;
            frame.layers = &layers;
            g->storeOpen(out, mode, frame);
            levels.push_back({frame, C_member_iter(*g)});
            continue;
        }
        m->store(out);
    }
}

void C_group::storeMembers(C_output_file& out) const {
    storeTree(out, nullptr);
}

void C_group::storeContents(C_output_file& out) const {
    int mode = settings.outputMode();
    if (mode == 5) {
        if (curve3DGroup) out.writeLine(format_string("C %d", curve3DGroupCount), 0);
    } else if (mode == 6) {
        if (curve3DGroup) {
            out.writeValue(std::int32_t{24});
            out.writeValue(std::int32_t{0});
        }
    } else if (!export_mode(mode)) {
        C_box b = getBox();
        out.writeValue(b.min.x);
        out.writeValue(b.min.y);
        out.writeValue(b.max.x);
        out.writeValue(b.max.y);
    }
    storeMembers(out);
}

void C_group::store(C_output_file& out) const {
    if (isEmptyTree()) return;
    int mode = settings.outputMode();
    std::unordered_map<const C_group*, int> layers;
    Store_frame frame;
    frame.layers = &layers;
    storeOpen(out, mode, frame);
    storeTree(out, &frame);
    storeClose(out, mode, frame);
}

// --- iterators -------------------------------------------------------------------------------------------

C_leaf_iter::C_leaf_iter(const C_group& group) {
    levels_.emplace_back(group);
}

C_geometric* C_leaf_iter::next() {
    while (!levels_.empty()) {
        C_geometric* m = levels_.back().next();
        if (!m) {
            levels_.pop_back();
            continue;
        }
        if (is_plain_group(m)) {
            levels_.emplace_back(*static_cast<C_group*>(m));
            continue;
        }
        return m;
    }
    return nullptr;
}

C_tree_iter::C_tree_iter(const C_group& top, bool groupLikes) : groupLikes_(groupLikes) {
    levels_.emplace_back(top);
}

C_geometric* C_tree_iter::next() {
    if (enter_) {
        levels_.emplace_back(*enter_);
        enter_ = nullptr;
    }
    while (!levels_.empty()) {
        C_geometric* m = levels_.back().next();
        if (!m) {
            levels_.pop_back();
            continue;
        }
        if (const C_group* g = m->asGroup(); g && (groupLikes_ || g->getType() == group_type_code)) enter_ = g;
        return m;
    }
    return nullptr;
}

// --- operations that change the drawing -------------------------------------------------------------

void C_group::deleteOnLayer(unsigned char layer) {
    C_release_scope scope;   // the found elements stay alive until the loop is done
    C_mglist found(1000);
    C_leaf_iter it(*this);
    while (C_geometric* e = it.next())
        if (e->isOnLayer(layer)) found.append(e);
    C_element_host& host = element_host();
    for (int i = 0; i < found.count(); ++i) {
        C_geometric* e = *found[i];
        if (C_display* display = main_display()) e->draw(display, static_cast<T_drawmode>(1));
        if (!host.removeFromDrawing(e)) return;
    }
}

C_group* C_group::transformedCopy(const C_transform& t, C_tslist<C_geometric>& first,
                                  C_tslist<C_geometric>& second, bool clone) {
    // Level by level: a nested plain group's copy is the new group of its members' copies, made
    // before it takes its place among the copies of its owner's members.
    C_element_host& host = element_host();
    struct Level {
        C_group* source;
        std::vector<C_geometric*> members;
        std::size_t next;
        C_group* copy;
        std::vector<C_geometric*> done;
    };
    auto place = [&](Level& level, C_geometric* source, C_geometric* c) {
        if (c) {
            source->collectAssociations(first, second, c);
            if (c->isLinked()) c->unlink();
            c->link(*level.copy);
            host.rememberInsert(c);
        }
        source->unlink();
        level.done.push_back(source);
    };
    std::vector<Level> levels;
    C_group* top = new C_group;
    levels.push_back({this, members_of(*this), 0, top, {}});
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.members.size()) {
            for (C_geometric* source : level.done) {
                host.forgetInsert(source);
                delete source;
            }
            C_group* source = level.source;
            C_group* copy = level.copy;
            levels.pop_back();
            if (!levels.empty()) place(levels.back(), source, copy);
            continue;
        }
        C_geometric* source = level.members[level.next++];
        if (C_group* g = plain(source)) {
            levels.push_back({g, members_of(*g), 0, new C_group, {}});
            continue;
        }
        place(level, source, clone ? source->cloneTransformed(t, 0, 0) : source->copyTransformed(t, 0, 0));
    }
    return top;
}

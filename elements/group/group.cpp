// elements/group/group.cpp - C_group: the member ring, the tree operations, the element interface
// forwarded to the members, and the group record as it is written.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/group/group.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/file_stream.h"
#include "core/format.h"
#include "core/mglist.h"
#include "core/pointer_map.h"
#include "elements/base/factory.h"
#include "elements/base/database_view.h"
#include "elements/base/element.h"
#include "elements/line/line.h"
#include "shell/settings/settings.h"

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

C_group::C_group(const C_group& other) : C_geometric(other), box_('i') {
    for_members(other, [this](C_geometric* m) {
        if (C_geometric* c = m->copy()) c->link(*this);
    });
}

C_group::C_group(const C_group& other, C_pointer_map& map) : C_geometric(other, map) {
    for_members(other, [this, &map](C_geometric* m) {
        if (C_geometric* c = m->copyFor(map)) c->link(*this);
    });
}

C_group::C_group(const C_group& other, C_pointer_map& map, Base_only) : C_geometric(other, map) {}

C_group* C_group::copyOnLayer(const C_group& other, C_pointer_map& map, unsigned char layer) {
    C_group* g = new C_group(other, map, Base_only{});
    for_members(other, [g, &map, layer](C_geometric* m) {
        C_geometric* c = nullptr;
        if (m->isOnLayer(layer))
            c = m->copyFor(map);
        else if (is_plain_group(m))
            c = copyOnLayer(*static_cast<C_group*>(m), map, layer);
        if (c) c->link(*g);
    });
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
                delete m;
        }
        unlink();
    } else {
        dissolving_ = true;
        while (C_geometric* m = takeFirst()) delete m;
    }
}

// --- the ring ------------------------------------------------------------------------------------

C_geometric* C_group::first() const {
    return ring_ ? ring_->next_ : nullptr;
}

int C_group::memberCount() const {
    int n = 0;
    for_members(*this, [&n](C_geometric*) { ++n; });
    return n;
}

void C_group::appendToRing(C_geometric* element) {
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
    if (element->next_ == element) {
        if (ring_ == element) ring_ = nullptr;
        return;
    }
    element->pre_->next_ = element->next_;
    element->next_->pre_ = element->pre_;
    if (ring_ == element) ring_ = element->pre_;
}

C_geometric* C_group::takeFirst() {
    C_geometric* f = first();
    if (f) f->unlink();
    return f;
}

void C_group::extendBox(const C_box& b) {
    C_box old = box_;
    box_ = ring_ ? b.united(box_) : b;
    if (box_ == old) return;
    if (isLinked() && owner()) owner()->extendBox(box_);
}

// --- tree operations -------------------------------------------------------------------------------

void C_group::flatten(C_tslist<C_geometric>& out) {
    while (C_geometric* m = takeFirst()) {
        if (is_plain_group(m))
            static_cast<C_group*>(m)->flatten(out);
        else
            out.append(m);
    }
}

bool C_group::containsRecursive(const C_geometric* e) const {
    C_member_iter it(*this);
    while (C_geometric* m = it.next()) {
        if (m == e) return true;
        if (is_plain_group(m) && static_cast<C_group*>(m)->containsRecursive(e)) return true;
    }
    return false;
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

void C_group::collectByType(int pass, C_tslist<C_geometric>* lists) {
    for_members(*this, [pass, lists](C_geometric* m) {
        if (is_plain_group(m)) {
            static_cast<C_group*>(m)->collectByType(pass, lists);
            return;
        }
        int k = typeListIndex(m->getType());
        if (k >= 0) lists[k].append(m);
    });
}

void C_group::blinkSubgroups(C_display* display) {
    for_members(*this, [display](C_geometric* m) {
        if (is_plain_group(m)) m->blink(display);
    });
}

void C_group::drawInWindow(C_display* display, T_drawmode mode, const C_box& window) {
    for_members(*this, [&](C_geometric* m) {
        if (!m->getBox().intersects(window) || !m->isSelectable()) return;
        if (is_plain_group(m)) {
            static_cast<C_group*>(m)->drawInWindow(display, mode, window);
        } else {
            m->draw(display, mode);
            ++drawnCount;
        }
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
    updating_ = 1;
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
    mark();
    for (C_geometric* m : members_of(*this)) {
        unsigned char type = m->getType();
        if (type == fillet_code || type == dimension_code) continue;
        m->unmark();
        m->collectDependents(list);
        m->mark();
    }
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
    // The group leaves the drawing: so do its members. Collected first, because a member's
    // detach may put an arc in place of a fillet of this very group.
    C_geometric::mark();
    for (C_geometric* m : members_of(*this)) m->detach(m);
    C_geometric::unmark();
}

void C_group::mark() {
    for_members(*this, [](C_geometric* m) {
        unsigned char type = m->getType();
        if (type != fillet_code && type != dimension_code) m->mark();
    });
}

void C_group::unmark() {
    for_members(*this, [](C_geometric* m) { m->unmark(); });
}

void C_group::checkAssociations() {
    for_members(*this, [](C_geometric* m) { m->checkAssociations(); });
}

void C_group::blinkIfDb(const char* text) {
    if (getAttribute("DB").startsWith(text ? text : "") && main_display()) blink(main_display());
    for_members(*this, [text](C_geometric* m) { m->blinkIfDb(text); });
}

// --- element interface: attributes ------------------------------------------------------------------

void C_group::changeColor(unsigned char colour) {
    for_members(*this, [colour](C_geometric* m) {
        if (m->isSelectable() && m->isLayerShown()) m->changeColor(colour);
    });
}

void C_group::changePen(unsigned char pen) {
    for_members(*this, [pen](C_geometric* m) {
        if (m->isSelectable() && m->isLayerShown()) m->changePen(pen);
    });
}

void C_group::changeLineType(unsigned char lineType) {
    for_members(*this, [lineType](C_geometric* m) {
        if (m->isSelectable() && m->isLayerShown()) m->changeLineType(lineType);
    });
}

void C_group::setScale(double scale) {
    for_members(*this, [scale](C_geometric* m) { m->setScale(scale); });
}

void C_group::applyDimensionValue(int value) {
    for_members(*this, [value](C_geometric* m) { m->applyDimensionValue(value); });
}

#define WENDRA_GROUP_FORWARD(op)                                        \
    void C_group::op() {                                                \
        for_members(*this, [](C_geometric* m) { m->op(); });            \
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
    for_members(*this, [distance](C_geometric* m) { m->setDimensionDistance(distance); });
}

void C_group::collectTitleFields(C_geometric** fields) {
    for_members(*this, [fields](C_geometric* m) { m->collectTitleFields(fields); });
}

C_string C_group::toMathRecord(C_point offset) const {
    C_string joined;
    for_members(*this, [&joined, offset](C_geometric* m) { joined += m->toMathRecord(offset); });
    return joined;
}

void C_group::remapLinks(C_pointer_map& map) {
    C_geometric::remapLinks(map);
    for_members(*this, [&map](C_geometric* m) { m->remapLinks(map); });
}

void C_group::remapReferences(C_pointer_map& map) {
    // The group's own part without the virtual remapLinks, which would re-point the members
    // a second time: a second pass looks up elements instead of identifiers and drops them.
    C_geometric::remapLinks(map);
    remapPartner(map);
    for_members(*this, [&map](C_geometric* m) { m->remapReferences(map); });
}

void C_group::collectGroups(C_tslist<C_geometric>& groups) {
    groups.append(this);
    for_members(*this, [&groups](C_geometric* m) {
        unsigned char type = m->getType();
        if (type != plane_code && type != hatch_code && type != symbol_hatch_code) m->collectGroups(groups);
    });
}

void C_group::collectSnapPoints(C_display* display) {
    for_members(*this, [display](C_geometric* m) { m->collectSnapPoints(display); });
}

bool C_group::isLayerShown() const {
    C_member_iter it(*this);
    while (C_geometric* m = it.next())
        if (!m->isLayerShown()) return false;
    return true;
}

void C_group::objectToLayer(unsigned char type, unsigned char layer) {
    for_members(*this, [type, layer](C_geometric* m) { m->objectToLayer(type, layer); });
}

void C_group::moveLayer(unsigned char from, unsigned char to) {
    for_members(*this, [from, to](C_geometric* m) { m->moveLayer(from, to); });
}

void C_group::setLayer(unsigned char layer) {
    for_members(*this, [layer](C_geometric* m) { m->setLayer(layer); });
}

void C_group::setFillColor(int colour) {
    for_members(*this, [colour](C_geometric* m) { m->setFillColor(colour); });
}

void C_group::readKissAttribute() {
    C_geometric::readKissAttribute();
    for_members(*this, [](C_geometric* m) { m->readKissAttribute(); });
}

// --- element interface: geometry ----------------------------------------------------------------------

void C_group::getBox(C_box& box) const {
    box = C_box('i');
    for_members(*this, [&box](C_geometric* m) {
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

double C_group::distance(const C_point& p) const {
    double best = HUGE_VAL;
    for_members(*this, [&](C_geometric* m) { best = std::fmin(best, m->distance(p)); });
    return best;
}

double C_group::squaredDistance(const C_point& p) const {
    double best = HUGE_VAL;
    for_members(*this, [&](C_geometric* m) { best = std::fmin(best, m->squaredDistance(p)); });
    return best;
}

double C_group::endPointDistance(const C_point& p) const {
    double best = HUGE_VAL;
    for_members(*this, [&](C_geometric* m) { best = std::fmin(best, m->endPointDistance(p)); });
    return best;
}

C_point C_group::nearestPoint(const C_point& p) const {
    C_point best(HUGE_VAL, HUGE_VAL);
    double bestDistance = HUGE_VAL;
    for_members(*this, [&](C_geometric* m) {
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
    for_members(*this, [&](C_geometric* m) {
        C_point q = m->nearestEndPoint(p);
        double d = q.distance2(p);
        if (d < bestDistance) {
            bestDistance = d;
            best = q;
        }
    });
    return best;
}

void C_group::significantPoint(C_point& out) const {
    if (ring_)
        ring_->significantPoint(out);
    else
        out.set(HUGE_VAL, HUGE_VAL);
}

C_point C_group::significantPoint() const {
    return ring_ ? ring_->significantPoint() : C_point(HUGE_VAL, HUGE_VAL);
}

std::int16_t C_group::isaCopyOf(const C_geometric* other) const {
    const C_group* g = dynamic_cast<const C_group*>(other);
    if (!g) return 0;
    C_member_iter mine(*this);
    C_member_iter theirs(*g);
    for (;;) {
        C_geometric* a = mine.next();
        C_geometric* b = theirs.next();
        if (!a || !b) return 1;
        if (!a->isaCopyOf(b)) return 0;
    }
}

C_geometric* C_group::findTextAt(C_point p) {
    C_member_iter it(*this);
    while (C_geometric* m = it.next())
        if (C_geometric* found = m->findTextAt(p)) return found;
    return nullptr;
}

bool C_group::hasDbReference() const {
    C_member_iter it(*this);
    while (C_geometric* m = it.next()) {
        C_string db = m->getAttribute("DB");
        if (!db.isEmpty() && !db.startsWith("NONE")) return true;
        if (m->hasDbReference()) return true;
    }
    return false;
}

void C_group::splitInsideOutside(C_group& contour, C_tslist<C_geometric>& inside,
                                 C_tslist<C_geometric>& outside) {
    C_leaf_iter it(*this);
    while (C_geometric* leaf = it.next()) leaf->splitInsideOutside(contour, inside, outside);
}

void C_group::draw(C_display* display, T_drawmode mode) {
    for_members(*this, [display, mode](C_geometric* m) {
        if (m->isSelectable()) m->draw(display, mode);
    });
}

void C_group::drawPen(C_display* display, T_drawmode mode, int pen) {
    for_members(*this, [display, mode, pen](C_geometric* m) {
        if (m->isSelectable() && !m->isAuxiliary()) m->drawPen(display, mode, pen);
    });
}

int C_group::countOnLayer(int layer) const {
    int n = 0;
    for_members(*this, [&n, layer](C_geometric* m) { n += m->countOnLayer(layer); });
    return n;
}

int C_group::countElements() const {
    int n = 1;
    for_members(*this, [&n](C_geometric* m) { n += m->countElements(); });
    return n;
}

void C_group::addMemberBox(C_geometric* element) {
    box_.unite(element->getBox());
    if (!updating_ && isLinked() && owner()) owner()->addMemberBox(this);
}

void C_group::recomputeBox() {
    if (!ring_) return;
    bool started = false;
    for_members(*this, [this, &started](C_geometric* m) {
        // The first member is brought up to date too: a stale sub-group box would stay.
        m->recomputeBox();
        if (!started) {
            box_ = m->getBox();
            started = true;
        } else {
            box_.unite(m->getBox());
        }
    });
    if (isLinked() && owner()) owner()->addMemberBox(this);
}

void C_group::print() const {
    unsigned long address = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(this));
    std::printf("\nI am a CGROUP (ADDR=%lX)\n", address);
    std::printf("  %dItems\n", countElements());
    std::printf("---------------------------\n");
    for_members(*this, [](C_geometric* m) { m->print(); });
    std::printf("-----end of CGROUP (%lX)-----\n", address);
}

void C_group::intersectVisibleParts(C_geometric* other, C_tslist<C_point>& real, C_tslist<C_point>& apparent,
                                    int& realCount, int& apparentCount) {
    intersectMembers(other, real, apparent, realCount, apparentCount);
}

void C_group::intersectMembers(C_geometric* other, C_tslist<C_point>& real, C_tslist<C_point>& apparent,
                               int& realCount, int& apparentCount) {
    C_box query = widened(other->getBox(), intersect_margin);
    for_members(*this, [&](C_geometric* m) {
        if (!m->getBox().intersects(query)) return;
        int r = 0, a = 0;
        m->intersectVisibleParts(other, real, apparent, r, a);
        realCount += r;
        apparentCount += a;
    });
}

void C_group::intersect(C_geometric* other, C_tslist<C_point>& real, C_tslist<C_point>& apparent,
                        int& realCount, int& apparentCount) {
    int sumReal = 0, sumApparent = 0;
    for_members(*this, [&](C_geometric* m) {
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
    for_members(*this, [&](C_geometric* m) { m->intersectContour(contour, real, apparent, realCount, apparentCount); });
}

// --- element interface: transformations -------------------------------------------------------------------

void C_group::transform(const C_transform& t) {
    moveFitTable(t);
    updateMembers(true, [&t](C_geometric* m) { m->transform(t); });
}

void C_group::transformValue(C_transform t) {
    moveFitTable(t);
    updateMembers(false, [&t](C_geometric* m) { m->transformValue(t); });
}

void C_group::transformPosition(C_transform t, double factor) {
    moveFitTable(t);
    updateMembers(true, [&t, factor](C_geometric* m) { m->transformPosition(t, factor); });
}

void C_group::multiplyScale(double factor) {
    for_members(*this, [factor](C_geometric* m) {
        if (m->isLayerShown()) m->multiplyScale(factor);
    });
}

void C_group::changeWorld(C_point origin, double scale) {
    updateMembers(true, [origin, scale](C_geometric* m) { m->changeWorld(origin, scale); });
}

void C_group::setWorld(C_point origin, double scale) {
    updateMembers(true, [origin, scale](C_geometric* m) { m->setWorld(origin, scale); });
}

void C_group::rescaleWorld(C_point origin, double factor) {
    updateMembers(true, [origin, factor](C_geometric* m) { m->rescaleWorld(origin, factor); });
}

void C_group::refreshScale() {
    for_members(*this, [](C_geometric* m) {
        if (m->isLayerShown()) m->refreshScale();
    });
}

void C_group::stretch(const C_box& window, const C_point& offset) {
    updateMembers(true, [&](C_geometric* m) { m->stretch(window, offset); });
}

void C_group::stretchRegion(const C_tslist<C_point>& polygon, const C_point& offset) {
    updateMembers(true, [&](C_geometric* m) { m->stretchRegion(polygon, offset); });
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
    C_member_iter it(*this);
    while (C_geometric* m = it.next()) {
        if (!is_plain_group(m)) return false;
        if (!static_cast<C_group*>(m)->isEmptyTree()) return false;
    }
    return true;
}

namespace {

bool export_mode(int mode) {
    return mode >= 9 && mode <= 11;
}

// A member goes to the file when inactive layers are saved, its layer is shown or it is a group;
// the '@' export leaves auxiliary elements out unless asked; empty groups write nothing.
bool member_written(const C_geometric* m, int mode) {
    if (!(settings.saveInactiveLayers() || m->isLayerShown() || is_plain_group(m))) return false;
    if (export_mode(mode) && m->isAuxiliary() && !export_auxiliary_elements) return false;
    if (is_plain_group(m) && static_cast<const C_group*>(m)->isEmptyTree()) return false;
    return true;
}

// The layer a group's '@' records name: that of its first member, looked for through leading
// sub-groups (a group has no layer of its own).
int export_layer(const C_group& group) {
    const C_geometric* m = group.first();
    for (int depth = 0; m && is_plain_group(m) && depth < group_max_read_depth; ++depth)
        m = static_cast<const C_group*>(m)->first();
    return m ? m->getLayer() : 0;
}

void write_layer_lines(C_output_file& out, int layer) {
    C_string name = settings.layerTable().layerName(layer);
    if (name.isEmpty())
        out.writeLine(format_string("#layer%d", layer), 0);
    else
        out.writeLine(format_string("#%s", name.text()), 0);
    out.writeLine(format_string("#%d", layer), 0);
}

} // namespace

void C_group::storeMembers(C_output_file& out) const {
    int mode = settings.outputMode();
    for_members(*this, [&out, mode](C_geometric* m) {
        if (member_written(m, mode)) m->store(out);
    });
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
    bool solid = name() == "3D_GROUP";

    if (mode == 5) {
        if (!solid) {
            storeMembers(out);
            return;
        }
        curve3DGroup = 1;
        ++curve3DGroupCount;
        out.writeLine(format_string("C %d", curve3DGroupCount), 0);
        storeMembers(out);
        out.writeLine("E", 0);
        curve3DGroup = 0;
        return;
    }
    if (mode == 6) {
        if (!solid) {
            storeMembers(out);
            return;
        }
        curve3DGroup = 1;
        out.writeValue(std::int32_t{24});
        out.writeValue(std::int32_t{0});
        storeMembers(out);
        curve3DGroup = 0;
        return;
    }
    if (export_mode(mode)) {
        int layer = export_layer(*this);
        if (export_contour_groups) {
            out.writeLine("", 0);
            export_enclosing_number = export_record_counter++;
            out.writeLine(format_string("@user %d", export_enclosing_number), 0);
            write_layer_lines(out, layer);
            out.writeLine("#visible", 0);
            out.writeLine("#", 0);
            out.writeLine("#special", 0);
            storeMembers(out);
            export_enclosing_number = 0;
            return;
        }
        recordNumbers_.clear();
        int number = export_record_counter++;
        for_members(*this, [&](C_geometric* m) {
            if (!member_written(m, mode)) return;
            recordNumbers_.append(reinterpret_cast<void*>(static_cast<std::intptr_t>(export_record_counter)));
            m->store(out);
        });
        if (!export_group_records) {
            recordNumbers_.clear();
            return;
        }
        out.writeLine("", 0);
        out.writeLine(format_string("@group %d", number), 0);
        write_layer_lines(out, layer);
        while (!recordNumbers_.isEmpty()) {
            auto n = static_cast<int>(reinterpret_cast<std::intptr_t>(recordNumbers_.get()));
            out.writeLine(format_string("#%d", n), 0);
        }
        return;
    }

    storeHeader(out, group_type_code);
    storeContents(out);
    out.write(end_marker, sizeof end_marker, 0);
}

// --- iterators -------------------------------------------------------------------------------------------

C_geometric* C_member_iter::next() {
    C_geometric* head = group_->first();
    if (!head) return nullptr;
    if (!current_) {
        if (position_ != 0) return nullptr;
        current_ = head;
        ++position_;
        return current_;
    }
    C_geometric* following = current_->next();
    if (following == head || !following) {
        current_ = nullptr;
        return nullptr;
    }
    current_ = following;
    ++position_;
    return current_;
}

C_leaf_iter::C_leaf_iter(const C_group& group) : top_(new Level{C_member_iter(group), nullptr}) {}

C_leaf_iter::~C_leaf_iter() {
    while (top_) {
        Level* below = top_->below;
        delete top_;
        top_ = below;
    }
}

C_geometric* C_leaf_iter::next() {
    while (top_) {
        C_geometric* m = top_->members.next();
        if (!m) {
            Level* below = top_->below;
            delete top_;
            top_ = below;
            continue;
        }
        if (is_plain_group(m)) {
            top_ = new Level{C_member_iter(*static_cast<C_group*>(m)), top_};
            continue;
        }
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
    C_element_host& host = element_host();
    C_group* g = new C_group;
    std::vector<C_geometric*> sources = members_of(*this);
    std::vector<C_geometric*> done;
    for (C_geometric* source : sources) {
        C_geometric* c = clone ? source->cloneTransformed(t, 0, 0) : source->copyTransformed(t, 0, 0);
        if (c) {
            source->collectAssociations(first, second, c);
            if (c->isLinked()) c->unlink();
            c->link(*g);
            host.rememberInsert(c);
        }
        source->unlink();
        done.push_back(source);
    }
    for (C_geometric* source : done) {
        host.forgetInsert(source);
        delete source;
    }
    if (g->isLinked() && g->owner()) g->owner()->addMemberBox(g);
    return g;
}

// database/undo.cpp - C_undo_record: recording, the validity switch and the execution of
// the 29 kinds of record.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "database/undo.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "links/assoc_list.h"
#include "database/database.h"
#include "database/spatial_index.h"
#include "elements/arc/fillet.h"
#include "elements/base/database_view.h"
#include "elements/base/geometric.h"
#include "geometry/arc_data.h"
#include "geometry/dim_params.h"
#include "geometry/ellipse_data.h"
#include "geometry/segment.h"
#include "elements/group/group.h"

namespace {

constexpr unsigned char line_code = 11;
constexpr unsigned char arc_code = 12;
constexpr unsigned char ellipse_code = 13;
constexpr unsigned char dimension_code = 7;
constexpr unsigned char fillet_code = 26;
constexpr std::int16_t role_fillet_to_element = 25;

using T_elements = std::vector<C_geometric*>;

T_elements elements_of(const C_mglist& list) {
    T_elements out;
    for (int i = 0; i < list.count(); ++i)
        if (C_geometric* const* slot = list[i]) out.push_back(*slot);
    return out;
}

void fill(C_mglist& list, const T_elements& elements) {
    list.clear();
    for (C_geometric* e : elements) list.append(e);
}

void copy_into(C_mglist& list, const C_mglist* source) {
    list.clear();
    if (!source) return;
    for (int i = 0; i < source->count(); ++i)
        if (C_geometric* const* slot = (*source)[i]) list.append(*slot);
}

bool holds(const C_mglist& list, const C_geometric* e) {
    for (int i = 0; i < list.count(); ++i)
        if (C_geometric* const* slot = list[i]; slot && *slot == e) return true;
    return false;
}

C_display* screen() {
    return C_database_view::current ? C_database_view::current->mainDisplay() : nullptr;
}

void erase(C_geometric* e) {
    if (C_display* d = screen(); d && e) e->draw(d, highlight_mode);
}

void draw(C_geometric* e) {
    if (C_display* d = screen(); d && e) e->draw(d, normal_mode);
}

// The elements that depend on changed ones: drawn (erased) before the change, updated after it.
class Dependents {
public:
    explicit Dependents(C_geometric* element) : list_(element) {}
    explicit Dependents(const T_elements& elements) : list_(filled(array_, elements)) {}
    void draw(T_drawmode mode) const {
        C_display* d = screen();
        if (!d) return;
        T_elements done;
        for (const C_update_list::Entry& entry : list_.entries()) {
            C_geometric* e = entry.element;
            if (!e || std::find(done.begin(), done.end(), e) != done.end()) continue;
            done.push_back(e);
            if (e->isVisible()) e->draw(d, mode);
        }
    }
    void execute() { list_.execute(); }

private:
    static const C_mglist& filled(C_mglist& array, const T_elements& elements) {
        for (C_geometric* e : elements) array.append(e);
        return array;
    }
    C_mglist array_;  // the elements of the list form; declared before list_, which reads it
    C_update_list list_;
};

// Takes an element out of the drawing. The record holds it from now on, so it does not stay in
// the database's ring of removals, which frees what it pushes out (an exchange of more than the
// ring's 30 elements would free elements the record still names).
void remove_from_drawing(C_geometric* e) {
    C_database* db = C_database::instance;
    if (!db || !e) return;
    erase(e);
    db->remove(e);
    db->forgetRemoved(e);
}

// Puts an element back; it leaves the ring of removals too, which would free it again later.
void insert_into_drawing(C_geometric* e) {
    C_database* db = C_database::instance;
    if (!db || !e || e->isLinked()) return;
    draw(e);
    if (db->isRemoved(e)) db->forgetRemoved(e);
    db->insert(e);
    db->forgetInsert(e);
}

void update_owner_box(C_geometric* e) {
    if (e && e->isLinked() && e->owner()) e->owner()->addMemberBox(e);
}

C_segment* segment_of(C_geometric* e) {
    return e && e->getType() == line_code ? static_cast<C_segment*>(e->getDataPoi()) : nullptr;
}

// The two points of a partner line and of another (or (0, 0) twice when there is none).
void exchange_partner_points(C_geometric* a, C_geometric* b) {
    C_segment* sa = segment_of(a);
    if (!sa) return;
    C_segment* sb = segment_of(b);
    if (sb)
        std::swap(*sa, *sb);
    else if (!b)
        *sa = C_segment(C_point(0, 0), C_point(0, 0));
}

// The geometry of an element and of its copy: the two points of a line, the centre, radius,
// start and span of an arc, all of an ellipse's record.
void exchange_geometry(C_geometric* e, C_geometric* copy, bool linesOnly) {
    if (!e || !copy || e->getType() != copy->getType()) return;
    switch (e->getType()) {
    case line_code: std::swap(*segment_of(e), *segment_of(copy)); break;
    case arc_code:
        if (linesOnly) return;
        {
            auto& a = *static_cast<C_arc_data*>(e->getDataPoi());
            auto& b = *static_cast<C_arc_data*>(copy->getDataPoi());
            std::swap(a.cp, b.cp);
            std::swap(a.rad, b.rad);
            std::swap(a.start, b.start);
            std::swap(a.span, b.span);
        }
        break;
    case ellipse_code:
        if (linesOnly) return;
        std::swap(*static_cast<C_ellipse_data*>(e->getDataPoi()), *static_cast<C_ellipse_data*>(copy->getDataPoi()));
        break;
    default: return;
    }
    update_owner_box(e);
}

// A dimension that follows other elements is redrawn by them, not here.
bool drawn_again(C_geometric* e, const C_mglist& moved) {
    if (!e || e->getType() != dimension_code) return true;
    const auto params = undo_services().dimensionParams;
    const C_dim_params* d = params ? params(*e) : nullptr;
    if (!d) return true;
    if ((d->nc & 0x01) && (d->nc & (0x02 | 0x04 | 0x40))) return false;
    return !(holds(moved, d->e1) || holds(moved, d->e2));
}

} // namespace

C_undo_services& undo_services() {
    static C_undo_services services;
    return services;
}

C_undo_record& program_undo() {
    static C_undo_record record;
    return record;
}

void forget_undone_element(const C_geometric& element) {
    program_undo().forget(element);
    if (undo_services().forgetElement) undo_services().forgetElement(element);
}

void C_undo_record::forget(const C_geometric& element) {
    if (executing_ || !valid) return;
    if (holds(moved, &element) || holds(previous, &element) || holds(current, &element) || fillet == &element)
        setValid(0);
}

C_undo_record::~C_undo_record() {
    polygon.deleteAll();
}

// --- recording -------------------------------------------------------------------------------------

void C_undo_record::releaseLists() {
    // The copies of a corner record are the record's alone; a new recording may name them
    // again, and then they stay.
    if (kind == 28 || kind == 29) {
        for (C_geometric* e : elements_of(previous))
            if (e && !e->isLinked()) delete e;
    }
    previous.clear();
    moved.clear();
    current.clear();
}

void C_undo_record::record(C_asm_data* data, C_transform t, C_mglist* movedList, C_mglist* previousList,
                           C_mglist* currentList, int newKind) {
    // The given lists may be the record's own (or share elements with them).
    C_mglist m(100), p(100), c(100);
    copy_into(m, movedList);
    copy_into(p, previousList);
    copy_into(c, currentList);
    if (kind == 28 || kind == 29)
        for (int i = previous.count() - 1; i >= 0; --i)
            if (holds(m, *previous[i]) || holds(p, *previous[i]) || holds(c, *previous[i])) *previous[i] = nullptr;
    releaseLists();
    copy_into(moved, &m);
    copy_into(previous, &p);
    copy_into(current, &c);
    kind = newKind;
    transform = t;
    commandData = data;
}

void C_undo_record::recordTrim(C_mglist* currentList, C_mglist* previousList, C_mglist* movedList,
                               C_geometric* first, C_geometric* last, int newKind) {
    record(commandData, transform, movedList, previousList, currentList, newKind);
    firstPartner = first;
    lastPartner = last;
}

void C_undo_record::recordCorner(C_mglist* currentList, C_mglist* previousList, C_geometric* first,
                                 C_geometric* last, int newKind) {
    record(commandData, transform, nullptr, previousList, currentList, newKind);
    firstPartner = first;
    lastPartner = last;
}

void C_undo_record::recordFillet(CFILLET* f, double radius, int newKind) {
    fillet = f;
    value = radius;
    kind = newKind;
}

void C_undo_record::recordStretch(C_mglist* movedList, C_box w, C_tslist<C_point>* points, C_point v,
                                  int newKind) {
    C_mglist m(100);
    copy_into(m, movedList);
    copy_into(moved, &m);
    polygon.deleteAll();
    if (points) {
        C_tslist_iter<C_point> it(*points);
        while (C_point* p = it.next()) polygon.append(new C_point(*p));
    }
    window = w;
    vector = v;
    kind = newKind;
}

void C_undo_record::setValid(int flag) {
    valid = flag;
    if (kind == 13 || kind == 14 || kind == 22 || kind == 23) {
        for (C_geometric* e : elements_of(previous)) delete e;
        previous.clear();
    }
}

// --- execution -----------------------------------------------------------------------------------

int C_undo_record::undo(C_dispatcher* dispatcher) {
    C_edit_scope edit;   // the elements change back in place
    if (!valid) return 1;
    executing_ = true;
    switch (kind) {
    case 1: transformEach(true); break;
    case 16: transformEach(false); break;
    case 2:
    case 17: exchange(false, false); break;
    case 3: {
        exchange(false, false);
        const C_undo_services& s = undo_services();
        if (commandData && s.takeFirstPicked && s.clearData && s.appendPicked) {
            C_geometric* taken = s.takeFirstPicked(*commandData);
            s.clearData(*commandData);
            if (moved.count() > 0) s.appendPicked(*commandData, *moved[0]);
            moved.clear();
            moved.append(taken);
        }
        break;
    }
    case 4:
    case 7:
    case 18: transformTogether(); break;
    case 5:
    case 6:
    case 19:
    case 21: exchange(true, true); break;
    case 8:
    case 20: exchange(true, false); break;
    case 9:
        if (dispatcher && undo_services().callFunction) undo_services().callFunction(*dispatcher, 60, 0, "arg");
        break;
    case 11: stretchBack(false); break;
    case 12: stretchBack(true); break;
    case 13: filletRedo(); break;
    case 14: filletUndo(); break;
    case 15: changeFilletRadius(); break;
    case 22:
    case 23: trimmedLinesUndo(kind == 22); break;
    case 24:
    case 26: transformPlain(true); break;
    case 25:
    case 27: transformPlain(false); break;
    case 28:
    case 29:
        trimmedElements(kind == 28, true, false);
        kind = kind == 29 ? 28 : 29;
        break;
    default: break;   // kind 10 and unknown kinds
    }
    executing_ = false;
    valid = 1;
    return 1;
}

void C_undo_record::replacePushedPoint(int fromBottom, const C_transform& t) {
    const auto pushed = undo_services().pushedPoint;
    if (!commandData || !pushed) return;
    if (C_point* p = pushed(*commandData, fromBottom)) *p = t.apply(*p);
}

void C_undo_record::recomputeSelectionBox() {
    C_box* box = undo_services().selectionBox;
    C_database* db = C_database::instance;
    if (!box || !db || db->selection()->isEmpty()) return;
    C_box united('i');
    C_tslist_iter<C_geometric> it(*db->selection());
    while (C_geometric* e = it.next()) united.unite(e->getBox());
    *box = united;
}

// Kinds 1 and 16: one element after the other, each with its dependents.
void C_undo_record::transformEach(bool withPoint) {
    const C_transform t = transform.inverse();
    for (C_geometric* e : elements_of(moved)) {
        if (!e) continue;
        Dependents dependents(e);
        erase(e);
        dependents.draw(highlight_mode);
        e->transform(t);
        dependents.execute();
        draw(e);
        dependents.draw(normal_mode);
    }
    if (withPoint) replacePushedPoint(0, t);
    transform = t;
}

// Kinds 4, 7 and 18: all elements with one list of dependents, dimensions drawn by their rule.
void C_undo_record::transformTogether() {
    const C_transform t = transform.inverse();
    const T_elements elements = elements_of(moved);
    Dependents dependents(elements);
    dependents.draw(highlight_mode);
    for (C_geometric* e : elements) {
        if (!e) continue;
        erase(e);
        e->transform(t);
        if (drawn_again(e, moved)) draw(e);
    }
    dependents.execute();
    dependents.draw(normal_mode);
    if (kind == 4) {
        replacePushedPoint(0, t);
        recomputeSelectionBox();
    } else if (kind == 7) {
        replacePushedPoint(1, t);
    }
    transform = t;
}

// Kinds 24 to 27: the transformation again, without dependents; it stays as recorded.
void C_undo_record::transformPlain(bool firstOnly) {
    const C_transform t = transform.inverse();
    T_elements elements = elements_of(moved);
    if (firstOnly && elements.size() > 1) elements.erase(elements.begin() + 1, elements.end());
    for (C_geometric* e : elements) {
        if (!e) continue;
        erase(e);
        e->transform(t);
        draw(e);
    }
}

void C_undo_record::exchange(bool filletsFirst, bool withSelection) {
    T_elements removing = elements_of(current);
    if (filletsFirst) {
        removing.erase(std::remove(removing.begin(), removing.end(), nullptr), removing.end());
        std::stable_partition(removing.begin(), removing.end(),
                              [](C_geometric* e) { return e->getType() == fillet_code; });
    }
    T_elements removed;
    for (C_geometric* e : removing) {
        remove_from_drawing(e);
        removed.push_back(e);
    }
    const T_elements inserting = elements_of(previous);
    for (C_geometric* e : inserting) insert_into_drawing(e);

    if (withSelection && C_database::instance) {
        C_tslist<C_geometric>* selection = C_database::instance->selection();
        T_elements old;
        while (C_geometric* e = selection->get()) {
            e->putOutList();
            old.push_back(e);
        }
        for (C_geometric* e : elements_of(moved)) {
            if (!e) continue;
            e->putInList();
            draw(e);
            selection->append(e);
        }
        fill(moved, old);
    }
    if (kind == 5) {
        recomputeSelectionBox();
        const C_transform t = transform.inverse();
        replacePushedPoint(0, t);
        transform = t;
    } else if (kind == 19) {
        transform = transform.inverse();
    }
    fill(current, inserting);
    fill(previous, removed);
}

// Kinds 11 and 12: the stretch back by the negated vector.
void C_undo_record::stretchBack(bool byPolygon) {
    if (byPolygon) {
        C_tslist_iter<C_point> it(polygon);
        while (C_point* p = it.next()) *p += vector;
    } else {
        window.min += vector;
        window.max += vector;
    }
    vector = -vector;
    const T_elements elements = elements_of(moved);
    for (C_geometric* e : elements)
        if (e && e->isLayerShown()) erase(e);
    Dependents dependents(elements);
    dependents.draw(highlight_mode);
    for (C_geometric* e : elements) {
        if (!e || !e->isLayerShown()) continue;
        if (byPolygon)
            e->stretchRegion(polygon, vector);
        else
            e->stretch(window, vector);
        if (drawn_again(e, moved)) draw(e);
    }
    dependents.execute();
    dependents.draw(normal_mode);
}

void C_undo_record::changeFilletRadius() {
    if (!fillet) return;
    const double saved = static_cast<const C_arc_data*>(fillet->getDataPoi())->rad;
    C_geometric* parts[3] = {fillet->firstElement(), fillet->secondElement(), fillet};
    std::vector<std::unique_ptr<Dependents>> lists;
    for (C_geometric* e : parts) lists.push_back(std::make_unique<Dependents>(e));
    for (C_geometric* e : parts) erase(e);
    for (const auto& l : lists) l->draw(highlight_mode);
    fillet->compute(value);
    for (C_geometric* e : parts) draw(e);
    for (const auto& l : lists) {
        l->execute();
        l->draw(normal_mode);
    }
    value = saved;
}

// The trimmed-element step over `current` with the copies in `previous`.
void C_undo_record::trimmedElements(bool redo, bool linesOnly, bool withDependents) {
    const T_elements elements = elements_of(current);
    const T_elements copies = elements_of(previous);
    C_geometric* firstSeen = firstPartner;
    C_geometric* lastSeen = lastPartner;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        C_geometric* e = elements[i];
        C_geometric* copy = i < copies.size() ? copies[i] : nullptr;
        if (!e) continue;
        std::unique_ptr<Dependents> dependents;
        if (withDependents) {
            dependents = std::make_unique<Dependents>(e);
            dependents->draw(highlight_mode);
        }
        erase(e);
        if (linesOnly || e->getType() == line_code) {
            C_geometric* slot = i == 0 ? firstPartner : lastPartner;
            C_geometric* partner = e->partner();
            if (!redo) {
                if (slot)
                    exchange_partner_points(slot, partner);
                else {
                    if (copy) copy->setPartner(partner);
                    e->setPartner(nullptr);
                }
            } else {
                if (partner)
                    exchange_partner_points(partner, slot);
                else {
                    if (copy) copy->setPartner(nullptr);
                    e->setPartner(slot);
                }
            }
            (i == 0 ? firstSeen : lastSeen) = partner;
        }
        exchange_geometry(e, copy, linesOnly);
        draw(e);
        if (dependents) {
            dependents->execute();
            dependents->draw(normal_mode);
        }
    }
    firstPartner = firstSeen;
    lastPartner = lastSeen;
}

// Kind 14: the fillet arc leaves the drawing, the trimmed elements get their ends back.
void C_undo_record::filletUndo() {
    C_geometric* arc = moved.count() > 0 ? *moved[0] : nullptr;
    if (arc) {
        erase(arc);
        if (C_database::instance) C_database::instance->unlink(arc);
        arc->detach(arc);
    }
    trimmedElements(false, false, true);
    kind = 13;
}

// Kind 13: trimmed again and joined to the arc, which comes back.
void C_undo_record::filletRedo() {
    C_geometric* arc = moved.count() > 0 ? *moved[0] : nullptr;
    trimmedElements(true, false, true);
    if (arc) {
        for (C_geometric* e : elements_of(current))
            if (e) arc->associate(role_fillet_to_element, e, nullptr);
        draw(arc);
        if (C_database::instance && !arc->isLinked()) C_database::instance->insert(arc);
    }
    kind = 14;
}

// Kinds 23 and 22: the element put between two trimmed lines leaves and comes back.
void C_undo_record::trimmedLinesUndo(bool redo) {
    C_geometric* inserted = moved.count() > 0 ? *moved[0] : nullptr;
    if (!redo) {
        if (inserted) {
            remove_from_drawing(inserted);
            inserted->detach(inserted);
        }
        trimmedElements(false, true, false);
        kind = 22;
    } else {
        trimmedElements(true, true, false);
        insert_into_drawing(inserted);
        kind = 23;
    }
}

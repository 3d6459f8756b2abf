// database/database.cpp - C_database: life cycle, the rings, changing the drawing, selection,
// layers of the whole drawing and redrawing.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "database/database.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "database/drawing_header.h"
#include "database/spatial_index.h"
#include "database/hatch_services.h"
#include "database/undo.h"
#include "core/error.h"
#include "core/message.h"
#include "core/platform.h"
#include "core/screen_colours.h"
#include "core/pointer_map.h"
#include "display/display.h"
#include "elements/base/element_lists.h"
#include "elements/base/geometric.h"
#include "elements/group/group.h"
#include "elements/point/marker.h"
#include "settings/settings.h"

C_database* C_database::instance = nullptr;
int C_database::readVersion = current_file_version;
C_database::T_read_layout C_database::readLayout = C_database::drawing_layout;
C_group* C_database::insertedDrawing = nullptr;
C_database* C_database::reading_ = nullptr;
int current_parts_list_number = 1;

namespace {

constexpr int not_linked_code = 19;
constexpr int blink_milliseconds = 500;
constexpr int hidden_layer_message = 658;
// From these versions on, records carry the partner identifier and the fields of output mode 1.
constexpr int partner_identifier_version = 460;
constexpr int mode_one_fields_version = 688;
constexpr unsigned char dimension_code = 7;
constexpr unsigned char vardim_code = 9;
constexpr unsigned char text_code = 14;
constexpr unsigned char hatch_code = 18;
constexpr unsigned char fillet_code = 26;
constexpr unsigned char plane_code = 27;
constexpr unsigned char title_field_code = 36;
// Text flags of a dimension that leave it to its caller instead of the removed ring.
constexpr int dimension_not_kept_flags = 0x46;

int previous_slot(int i) { return i == 0 ? C_database::ring_size - 1 : i - 1; }

// Members of a group taken before the walk, so that the walk may unlink them.
std::vector<C_geometric*> members_of(const C_group& group) {
    std::vector<C_geometric*> out;
    C_member_iter it(group);
    while (C_geometric* m = it.next()) out.push_back(m);
    return out;
}

// Every database alive: its root's tree is a drawing that owns its elements.
std::vector<C_database*>& live_databases() {
    static std::vector<C_database*> all;
    return all;
}

} // namespace

C_database* C_database::owner(const C_geometric* element) {
    const C_geometric* top = element;
    while (top && top->isLinked() && top->owner()) top = top->owner();
    if (!top) return nullptr;
    for (C_database* db : live_databases()) {
        if (top == db->root_.get() || db->dupSet_.count(top)) return db;
        if (std::find(db->dupRead_.begin(), db->dupRead_.end(), top) != db->dupRead_.end()) return db;
    }
    return nullptr;
}

C_database* C_database::holding(const C_geometric* element) {
    if (C_database* db = owner(element)) return db;
    return reading_ ? reading_ : instance;
}

// The element side's view of the drawing: partners go to the database being read (or the
// edited one), the rest to the edited drawing.
class C_database::Host final : public C_element_host {
public:
    void addDupLink(C_geometric* element) override {
        if (C_database* db = reading_ ? reading_ : instance) db->addDupLink(element);
    }
    void deselect(C_geometric* element) override {
        if (instance) instance->deselect(element);
    }
    void replaceInsert(C_geometric* old, C_geometric* replacement) override {
        if (instance) instance->replaceInsert(old, replacement);
    }
    void rememberInsert(C_geometric* element) override {
        if (instance) instance->rememberInsert(element);
    }
    void forgetInsert(C_geometric* element) override {
        if (instance) instance->forgetInsert(element);
    }
    bool removeFromDrawing(C_geometric* element) override {
        if (!instance) return false;
        instance->remove(element);
        return true;
    }
    int readVersion() const override { return C_database::readVersion; }
    bool readsPartnerIdentifier() const override {
        return C_database::readVersion >= partner_identifier_version && readLayout != stream_layout;
    }
    bool readsModeOneFields() const override {
        return C_database::readVersion >= mode_one_fields_version && readLayout == drawing_layout;
    }
    bool readsFullRecords() const override { return readLayout == drawing_layout; }
    bool readsConverterRecords() const override { return readLayout == converter_layout; }
    bool inDrawing(const C_group* group) const override { return owner(group) != nullptr; }
    int lineTypeLayer(int row, int column) const override { return settings.lineTypeLayer(row, column); }
    void screenColour(int colour, int& red, int& green, int& blue) const override {
        red = green = blue = 0;
        if (colour < 0 || colour >= screen_rgb_size) return;
        red = screen_rgb.red[colour], green = screen_rgb.green[colour], blue = screen_rgb.blue[colour];
    }
    C_geometric* convertFilletToArc(C_geometric* fillet) override {
        auto convert = database_services().filletToArc;
        return convert && fillet ? convert(*fillet) : nullptr;
    }
};

C_database_services& database_services() {
    static C_database_services services;
    return services;
}


// --- life cycle --------------------------------------------------------------------------------

C_database::C_database()
    : header_(std::make_unique<C_drawing_header>()), root_(std::make_unique<C_group>()) {
    static Host host;
    static bool installed = false;
    if (!installed) {
        // Installed once: the host forwards to whichever database is current.
        set_element_host(&host);
        install_hatch_database_services();
        installed = true;
    }
    root_->markDrawingRoot();
    hotGroup_ = root_.get();
    insertedDrawing = nullptr;
    live_databases().push_back(this);
}

C_database::~C_database() {
    std::vector<C_database*>& all = live_databases();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    if (instance == this) instance = nullptr;
    if (reading_ == this) reading_ = nullptr;
    selection_.clear();
    marked_.clear();
    purgeRemoved();
    // The whole drawing goes: elements need not tell each other.
    bool bulk = C_geometric::bulkDelete;
    C_geometric::bulkDelete = true;
    root_.reset();
    // The partner elements belong to the duplicate list.
    std::unordered_set<C_geometric*> freed;
    for (int i = 0; i < dupLinks_.count(); ++i) {
        C_geometric* e = *dupLinks_[i];
        if (e && !e->isLinked() && freed.insert(e).second) delete e;
    }
    C_geometric::bulkDelete = bulk;
    dupLinks_.clear();
    dupSet_.clear();
}

int C_database::elementCount() const {
    return root_->countElements();
}

int C_database::countOnLayer(short layer) const {
    return root_->countOnLayer(layer);
}

C_display* C_database::mainDisplay() const {
    return C_database_view::current ? C_database_view::current->mainDisplay() : nullptr;
}

void C_database::refresh(C_display* display) const {
    if (C_database_view::current && display) C_database_view::current->refresh(display);
}

static void draw_on(C_geometric* e, C_display* display, T_drawmode mode) {
    if (e && display) e->draw(display, mode);
}

// --- the rings ---------------------------------------------------------------------------------

void C_database::storeRing(C_geometric** ring, int& index, C_geometric* element) {
    index = (index + 1) % ring_size;
    ring[index] = element;
}

C_geometric* C_database::takeRing(C_geometric** ring, int& index) {
    int slot = index;
    for (int n = 0; n < ring_size; ++n) {
        if (C_geometric* e = ring[slot]) {
            ring[slot] = nullptr;
            index = previous_slot(slot);
            return e;
        }
        slot = previous_slot(slot);
    }
    index = previous_slot(index);
    return nullptr;
}

void C_database::clearRingSlot(C_geometric** ring, const C_geometric* element) {
    for (int i = 0; i < ring_size; ++i) {
        if (ring[i] == element) {
            ring[i] = nullptr;
            return;
        }
    }
}

void C_database::rememberInsert(C_geometric* element) {
    storeRing(insertRing_, insertIndex_, element);
}

void C_database::forgetInsert(C_geometric* element) {
    if (element) clearRingSlot(insertRing_, element);
}

void C_database::replaceInsert(C_geometric* old, C_geometric* replacement) {
    if (!old) return;
    for (auto& slot : insertRing_) {
        if (slot == old) {
            slot = replacement;
            return;
        }
    }
}

void C_database::rememberRemoved(C_geometric* element) {
    int next = (removedIndex_ + 1) % ring_size;
    // An element pushed out by newer removals can no longer be restored: it is freed here
    // unless something put it back into a drawing meanwhile.
    C_geometric* old = removedRing_[next];
    if (old && old != element && !old->isLinked()) {
        removeDupLink(old);
        if (pushedOut_) {
            pushedOut_->push_back(old);
        } else {
            freePartnerOf(old);
            delete old;
        }
    }
    storeRing(removedRing_, removedIndex_, element);
}

void C_database::forgetRemoved(C_geometric* element) {
    if (element) clearRingSlot(removedRing_, element);
}

int C_database::isRemoved(const C_geometric* element) const {
    if (!element) return 0;
    for (const C_geometric* slot : removedRing_)
        if (slot == element) return 1;
    return 0;
}

C_geometric* C_database::takeLastInserted() {
    return takeRing(insertRing_, insertIndex_);
}

C_geometric* C_database::lastInserted() const {
    for (int n = 0; n < ring_size; ++n)
        if (C_geometric* e = insertSlot(insertIndex_ + ring_size - n)) return e;
    return nullptr;
}

C_geometric* C_database::takeLastRemoved() {
    return takeRing(removedRing_, removedIndex_);
}

void C_database::purgeRemoved() {
    while (C_geometric* e = takeLastRemoved()) {
        if (e->isLinked()) continue;   // back in a drawing: not ours to free
        removeDupLink(e);
        freePartnerOf(e);
        delete e;
    }
}

void C_database::freePartnerOf(C_geometric* element) {
    // Removing the element took its partner out of the duplicate list; nothing else holds it
    // (every partner is its own element's), so it goes with the element.
    C_geometric* p = element->partner();
    if (!p || p == element || p->isLinked() || dupSet_.count(p)) return;
    element->setPartner(nullptr);
    delete p;
}

void C_database::addDupLink(C_geometric* element) {
    // A partner is a free element, entered once: a damaged file can name a member of the
    // drawing or one partner twice, which must not end in a double delete.
    if (!element || element->isLinked() || dupSet_.count(element)) return;
    dupSet_.insert(element);
    dupLinks_.append(element);
}

void C_database::removeDupLink(const C_geometric* element) {
    if (!element) return;
    dupSet_.erase(element);
    for (int i = 0; i < dupLinks_.count(); ++i) {
        C_geometric** slot = dupLinks_[i];
        if (*slot == element) *slot = nullptr;
    }
}

// --- changing the drawing --------------------------------------------------------------------

int C_database::insert(C_geometric* element) {
    if (!element) return insertIndex_;
    // A drawing built element by element grows its heap as a loaded one does (the factory's
    // reads advise it): a large drawing's elements then lie on huge pages, and a view that
    // draws a part of them scattered over the whole heap waits far less for the page tables.
    static unsigned inserted = 0;
    if ((++inserted & 1023) == 0) advise_heap_growth();
    draw_pass_changed(*this);
    element->link(*hotGroup_);
    modified_ = 1;
    changedSinceAutosave_ = 1;
    rememberInsert(element);
    return insertIndex_;
}

void C_database::leaveIfHot(C_geometric* element) {
    // New elements must not go into a group that has left the drawing.
    auto* group = dynamic_cast<C_group*>(element);
    if (group && (group == hotGroup_ || group->containsRecursive(hotGroup_)))
        hotGroup_ = element->owner() ? element->owner() : root_.get();
}

void C_database::removeCore(C_geometric* element) {
    if (element->partner()) removeDupLink(element->partner());
    element->detach(element);
    if (element->isLinked()) element->unlink();
}

void C_database::unlink(C_geometric* element) {
    if (!element || element == root_.get()) return;
    draw_pass_changed(*this);
    leaveIfHot(element);
    removeCore(element);
    forget_undone_element(*element);
    modified_ = 1;
    changedSinceAutosave_ = 1;
    forgetInsert(element);
}

void C_database::remove(C_geometric* element) {
    if (!element || element == root_.get()) return;
    draw_pass_changed(*this);
    leaveIfHot(element);
    removeCore(element);
    forget_undone_element(*element);
    if (element->getType() == dimension_code) {
        auto textFlags = group_services().dimensionTextFlags;
        int flags = textFlags ? textFlags(*element) : 0;
        if (!(flags & dimension_not_kept_flags)) rememberRemoved(element);
        auto& services = database_services();
        if (services.hasFitText && services.removeFromFitTable && services.hasFitText(*element))
            services.removeFromFitTable(*element);
    } else {
        rememberRemoved(element);
    }
    modified_ = 1;
    changedSinceAutosave_ = 1;
    forgetInsert(element);
}

void C_database::deleteElement(C_geometric* element) {
    if (!element || element == root_.get()) return;
    draw_pass_changed(*this);
    if (element == hotGroup_) {
        hotGroup_ = element->owner() ? element->owner() : root_.get();
    } else if (element->getType() == group_type_code &&
               static_cast<C_group*>(element)->containsRecursive(hotGroup_)) {
        // The hot group goes with it: its owner's owner takes over.
        hotGroup_ = element->owner() ? element->owner() : root_.get();
    }
    forgetEverywhere(element);
    if (auto* group = dynamic_cast<C_group*>(element)) {
        // Members that go with the group must not stay behind in the selection or the rings.
        std::vector<C_group*> stack{group};
        while (!stack.empty()) {
            C_group* g = stack.back();
            stack.pop_back();
            for (C_geometric* m : members_of(*g)) {
                forgetEverywhere(m);
                if (auto* sub = dynamic_cast<C_group*>(m)) stack.push_back(sub);
            }
        }
    }
    // A linked group hands its shown members to its owner itself; any other element leaves
    // the ring first so that the ring keeps no dangling member.
    if (element->getType() != group_type_code && element->isLinked()) element->unlink();
    delete element;
}

void C_database::forgetEverywhere(C_geometric* element) {
    selection_.remove(element);
    marked_.remove(element);
    forgetInsert(element);
    forgetRemoved(element);
    removeDupLink(element);
}

void C_database::group_hot(C_group* group) {
    if (!group) group = root_.get();
    if (group != root_.get() && !group->isLinked()) {
        core_error_hook("C_database.group_hot(C_group*): ", not_linked_code);
        // New elements would go into a group outside the drawing and be lost: refused.
        return;
    }
    hotGroup_ = group;
}

void C_database::leaveHotGroup() {
    if (hotGroup_ != root_.get()) hotGroup_ = hotGroup_->owner() ? hotGroup_->owner() : root_.get();
    if (settings.redrawOnGroupChange()) redrawAll(mainDisplay());
}

void C_database::resetHotGroup() {
    hotGroup_ = root_.get();
    if (settings.redrawOnGroupChange()) redrawAll(mainDisplay());
}

void C_database::enterGroupAt(const C_point& point) {
    C_typeset all(0);
    all.mask = 0xFFFFFFFFu;
    C_geometric* e = findElementsAt(point, 32768, root_.get(), all);
    if (e && e->isLinked() && e->owner()) {
        hotGroup_ = e->owner();
        if (C_display* d = mainDisplay()) hotGroup_->blink(d);
    }
}

void C_database::groupSelection() {
    C_edit_scope edit;   // members change in place
    if (selection_.isEmpty()) return;
    // The new group goes into the hot group: that must not be inside the new group.
    C_tslist_iter<C_geometric> it(selection_);
    while (C_geometric* e = it.next()) leaveIfHot(e);
    auto* group = new C_group(selection_);
    selection_.clear();
    insert(group);
    group->putOutList();
    draw_on(group, mainDisplay(), normal_mode);
}

void C_database::groupSelection3D() {
    C_edit_scope edit;   // members change in place
    if (selection_.isEmpty()) return;
    C_tslist<C_geometric> ordered;
    C_tslist_iter<C_geometric> it(selection_);
    while (C_geometric* e = it.next()) {
        leaveIfHot(e);
        ordered.append(e);
    }
    C_tslist<C_geometric> contour;
    int error = 0;
    order_contour_elements(ordered, contour, error);
    if (!contour.isEmpty()) {
        // The ordered elements came back into the list too: take the contour's order.
        ordered.clear();
        ordered.take(contour);
    }
    C_tslist_iter<C_geometric> each(ordered);
    while (C_geometric* e = each.next()) e->putOutList();
    auto* group = new C_group(ordered);
    ordered.clear();
    group->setName("3D_GROUP");
    selection_.clear();
    insert(group);
    group->putInList();
    draw_on(group, mainDisplay(), normal_mode);
}

void C_database::restoreLastRemoved() {
    C_edit_scope edit;   // members change in place
    C_geometric* e = takeLastRemoved();
    if (!e) return;
    // The group it came from may have gone since; then it comes back into the hot group.
    C_group* g = e->owner();
    if (!g || (g != root_.get() && !root_->containsRecursive(g))) g = hotGroup_;
    C_geometric* back = e;
    if (e->getType() == vardim_code) {
        if (auto restore = database_services().restoreVariableDimension) {
            if (C_geometric* d = restore(*e)) {
                back = d;
                delete e;   // replaced: neither in the drawing nor in the ring any more
            }
        }
    } else if (e->getType() == fillet_code) {
        if (C_geometric* arc = element_host().convertFilletToArc(e)) {
            back = arc;
            delete e;
        }
    }
    back->link(*g);
    // The removal took the partner out of the duplicate list; it belongs to the drawing again.
    if (back->partner()) addDupLink(back->partner());
    if (back->getType() == hatch_code) {
        if (auto relink = database_services().relinkHatch) relink(*back);
        if (C_database_view::current) C_database_view::current->redrawViews();
    } else {
        draw_on(back, mainDisplay(), normal_mode);
    }
    modified_ = 1;
    changedSinceAutosave_ = 1;
    rememberInsert(back);
}

void C_database::undoLastInsert() {
    C_geometric* e = takeLastInserted();
    if (!e) return;
    selection_.remove(e);
    e->putOutList();
    draw_on(e, mainDisplay(), highlight_mode);
    remove(e);
}

// --- selection ---------------------------------------------------------------------------------

void C_database::select(C_geometric* element) {
    if (!element) return;
    C_tslist_iter<C_geometric> it(selection_);
    while (C_geometric* e = it.next())
        if (e == element) return;
    selection_.append(element);
    element->putInList();
    draw_on(element, mainDisplay(), normal_mode);
}

void C_database::deselect(C_geometric* element) {
    selection_.remove(element);
}

void C_database::clearSelection() {
    if (C_database_view::current) C_database_view::current->resetEcho();
    C_display* d = mainDisplay();
    while (C_geometric* e = selection_.get()) {
        if (e->isInList()) {
            e->putOutList();
            draw_on(e, d, normal_mode);
        }
    }
    refresh(d);
    groupsOpened_ = 0;
}

void C_database::blinkElements(C_display* display, C_tslist<C_geometric>& elements) {
    C_tslist_iter<C_geometric> it(elements);
    while (C_geometric* e = it.next()) draw_on(e, display, highlight_mode);
    refresh(display);
    if (C_database_view::current) C_database_view::current->pause(blink_milliseconds);
    C_tslist_iter<C_geometric> again(elements);
    while (C_geometric* e = again.next()) draw_on(e, display, normal_mode);
}

void C_database::blinkSelection(C_display* display) {
    blinkElements(display, selection_);
}

void C_database::deleteSelection(C_display* display) {
    C_release_scope scope;   // elements the loop collected stay alive until it is done
    std::vector<C_geometric*> chosen;
    C_tslist_iter<C_geometric> it(selection_);
    while (C_geometric* e = it.next()) chosen.push_back(e);
    int hidden = 0;
    // Fillets go first: none may be rebuilt around an element about to be deleted.
    for (int pass = 0; pass < 2; ++pass) {
        for (C_geometric* e : chosen) {
            if ((e->getType() == fillet_code) != (pass == 0)) continue;
            if (!e->isLayerShown()) {
                ++hidden;
                continue;
            }
            draw_on(e, display, highlight_mode);
            e->putOutList();
            if (e->isLinked()) remove(e);
        }
    }
    selection_.clear();
    if (hidden > 0) C_message(hidden_layer_message).showBox();
}

namespace {

bool is_text(const C_geometric& e) {
    return e.getType() == text_code || e.getType() == title_field_code;
}

} // namespace

void C_database::deleteSelectedTexts(C_display* display) {
    C_release_scope scope;   // elements the loop collected stay alive until it is done
    std::vector<C_geometric*> chosen;
    C_tslist_iter<C_geometric> it(selection_);
    while (C_geometric* e = it.next())
        if (is_text(*e) && e->isLayerShown()) chosen.push_back(e);
    for (C_geometric* e : chosen) {
        draw_on(e, display, highlight_mode);
        e->putOutList();
        // A removed element must not stay selected.
        selection_.remove(e);
        if (e->isLinked()) remove(e);
    }
}

void C_database::deleteSelectedDimensions(C_display* display) {
    C_release_scope scope;   // elements the loop collected stay alive until it is done
    std::vector<C_geometric*> chosen;
    C_tslist_iter<C_geometric> it(selection_);
    while (C_geometric* e = it.next())
        if (e->getType() == dimension_code && e->isLayerShown()) chosen.push_back(e);
    for (C_geometric* e : chosen) {
        draw_on(e, display, highlight_mode);
        e->putOutList();
        selection_.remove(e);
        if (e->isLinked()) remove(e);
    }
}

void C_database::deleteSelectedPlanes(C_display* display) {
    C_release_scope scope;   // elements the loop collected stay alive until it is done
    std::vector<C_geometric*> chosen;
    C_tslist_iter<C_geometric> it(selection_);
    while (C_geometric* e = it.next())
        if (e->getType() == plane_code && e->isLayerShown()) chosen.push_back(e);
    for (C_geometric* e : chosen) {
        draw_on(e, display, highlight_mode);
        e->putOutList();
        e->setFillColor(0);
        selection_.remove(e);
        if (e->isLinked()) remove(e);
    }
    if (C_database_view::current) C_database_view::current->redrawViews();
}

void C_database::setSelectionLayer(std::uint8_t layer) {
    C_edit_scope edit;   // members change in place
    C_tslist_iter<C_geometric> it(selection_);
    while (C_geometric* e = it.next()) e->setLayer(layer);
}

// --- layers of the whole drawing -------------------------------------------------------------------

void C_database::copyLayer(std::uint8_t from, std::uint8_t to) {
    C_edit_scope edit;   // members change in place
    C_pointer_map map;
    std::vector<C_geometric*> copies;
    for (C_geometric* m : members_of(*root_)) {
        C_geometric* copy = nullptr;
        if (m->getType() == group_type_code)
            copy = C_group::copyOnLayer(*static_cast<C_group*>(m), map, from);
        else if (m->isOnLayer(from))
            copy = m->copyFor(map);
        if (copy) copies.push_back(copy);
    }
    C_display* d = mainDisplay();
    for (C_geometric* copy : copies) {
        copy->remapLinks(map);
        copy->setDisplayFlag(true);
        copy->moveLayer(from, to);
        insert(copy);
        draw_on(copy, d, normal_mode);
    }
}

void C_database::moveLayer(std::uint8_t from, std::uint8_t to) {
    C_edit_scope edit;   // members change in place
    C_display* d = mainDisplay();
    for (C_geometric* m : members_of(*root_)) {
        m->moveLayer(from, to);
        draw_on(m, d, normal_mode);
    }
}

void C_database::deleteLayer(std::uint8_t layer) {
    C_edit_scope edit;   // members change in place
    C_release_scope scope;   // elements the loop collected stay alive until it is done
    C_display* d = mainDisplay();
    for (C_geometric* m : members_of(*root_)) {
        if (m->getType() == group_type_code) {
            static_cast<C_group*>(m)->deleteOnLayer(layer);
        } else if (m->isOnLayer(layer)) {
            draw_on(m, d, highlight_mode);
            remove(m);
        }
    }
}

void C_database::objectsToLayer(std::uint8_t type, std::uint8_t layer) {
    C_edit_scope edit;   // members change in place
    C_display* d = mainDisplay();
    for (C_geometric* m : members_of(*root_)) {
        if (!m->isLayerShown()) continue;
        m->objectToLayer(type, layer);
        if (m->isSelectable()) draw_on(m, d, normal_mode);
    }
}

void C_database::applyLayersByAttributes() {
    C_edit_scope edit;   // members change in place
    C_display* d = mainDisplay();
    for (C_geometric* m : members_of(*root_)) {
        if (!m->isLayerShown()) continue;
        m->applyLayerByAttributes();
        if (m->isSelectable()) draw_on(m, d, normal_mode);
    }
}

// --- drawing ---------------------------------------------------------------------------------------

void C_database::drawOriginMarker(C_display* display) const {
    if (!display) return;
    CMARKER marker(settings.origin(), 0, 0.0, C_string(), 0);
    marker.draw(display, normal_mode);
}

void C_database::redrawAll(C_display* display) {
    if (!display) return;
    C_draw_pass pass(*this);
    bool echo = C_database_view::current ? C_database_view::current->suspendEcho() : false;
    drawOriginMarker(display);
    for (C_geometric* m : members_of(*root_))
        if (m != hotGroup_ && m->isSelectable()) m->draw(display, normal_mode);
    if (hotGroup_ != root_.get()) hotGroup_->draw(display, normal_mode);
    refresh(display);
    if (C_database_view::current) C_database_view::current->restoreEcho(echo);
}

namespace {

// Whether the window shows a small part of the box: a walk through the index then costs less
// than one over every member.
bool shows_part(const C_box& window, const C_box& all) {
    const double w = std::min(window.max.x, all.max.x) - std::max(window.min.x, all.min.x);
    const double h = std::min(window.max.y, all.max.y) - std::max(window.min.y, all.min.y);
    const double area = (all.max.x - all.min.x) * (all.max.y - all.min.y);
    if (!(area > 0.0) || !std::isfinite(area)) return false;
    if (!(w > 0.0 && h > 0.0)) return true;
    return w * h * 4.0 <= area;
}

// The memory of their own that the members some places ahead read to draw, in two stages: the
// fetch of the members themselves was asked for earlier.
inline void prefetch_draws(C_geometric* const* order, std::size_t i, std::size_t n) {
    if (i + 4 < n && order[i + 4]->fetchesToDraw()) order[i + 4]->prefetchDraw(0);
    if (i + 2 < n && order[i + 2]->fetchesToDraw()) order[i + 2]->prefetchDraw(1);
}

} // namespace

const C_spatial_index* C_database::keptIndex() const {
    if (!kept_ || C_edit_scope::isOpen() || keptRoot_ != root_.get() || keptVersion_ != root_->ringVersion() ||
        keptCount_ != drawing_change_count() + C_group::boxVersion())
        return nullptr;
    return kept_.get();
}

const std::vector<C_geometric*>* C_database::rootMembersInOrder() const {
    if (drawOrderGroup_ != root_.get() || drawOrderVersion_ != root_->ringVersion()) return nullptr;
    return &drawOrder_;
}

void C_database::noteChange() {
    draw_pass_changed(*this);
}

void C_database::redrawWindow(C_display* display, const C_box& window) {
    if (!display) return;
    C_draw_pass pass(*this);
    bool echo = C_database_view::current ? C_database_view::current->suspendEcho() : false;
    drawOriginMarker(display);
    C_group::drawnCount = 0;
    const bool part = !C_edit_scope::isOpen() && shows_part(window, root_->getBox());
    const C_spatial_index* index = part ? keptIndex() : nullptr;
    if (!index && kept_ && !keptIndex()) kept_.reset();
    if (part && !index) {
        // The first redraw of a part of the sheet since the last change makes the index from the
        // members' boxes as they are now (taking them changes nothing).
        const std::uint64_t count = drawing_change_count() + C_group::boxVersion();
        const std::uint64_t version = root_->ringVersion();
        std::vector<C_geometric*> members;
        std::vector<C_box> boxes;
        if (drawOrderGroup_ == root_.get() && drawOrderVersion_ == version) {
            // The ring as the walk keeps it: the elements ahead are fetched meanwhile.
            members = drawOrder_;
            boxes.reserve(members.size());
            for (std::size_t i = 0; i < members.size(); ++i) {
                if (i + 8 < members.size()) __builtin_prefetch(members[i + 8]);
                boxes.push_back(index_box(*members[i], members[i]->getBox()));
            }
        } else {
            // Each member's box while the ring walk is at it.
            C_member_iter it(*root_);
            while (C_geometric* m = it.next()) {
                members.push_back(m);
                boxes.push_back(index_box(*m, m->getBox()));
            }
        }
        if (count == drawing_change_count() + C_group::boxVersion() && version == root_->ringVersion()) {
            kept_ = std::make_unique<C_spatial_index>(std::move(members), std::move(boxes));
            keptRoot_ = root_.get();
            keptVersion_ = version;
            keptCount_ = count;
            index = kept_.get();
        }
    }
    if (index && index->narrows(window)) {
        // The members whose boxes met the window when the index was made, in ring order; their
        // boxes are tested again as the walk's are.
        // Into the list kept for them (its memory is used again), or one of its own for a
        // redraw from within a redraw.
        std::vector<C_geometric*> nested;
        std::vector<C_geometric*>& candidates = drawOrderInUse_ ? nested : candidates_;
        index->candidates(window, candidates);
        drawListInWindow(display, candidates, window, hotGroup_);
    } else {
        // The members in ring order from a list kept while the ring stays as it is: read from the
        // list, the elements some places ahead are fetched while the one at hand is tested and
        // drawn (walking the ring itself waits for each element before the next one's address is
        // known). A redraw from within a redraw walks a list of its own.
        std::vector<C_geometric*> nested;
        const bool outer = !drawOrderInUse_;
        if (!outer) {
            nested = members_of(*root_);
        } else if (drawOrderGroup_ != root_.get() || drawOrderVersion_ != root_->ringVersion()) {
            drawOrder_ = members_of(*root_);
            drawOrderGroup_ = root_.get();
            drawOrderVersion_ = root_->ringVersion();
        }
        drawListInWindow(display, outer ? drawOrder_ : nested, window, hotGroup_);
    }
    if (hotGroup_ != root_.get() && hotGroup_->getBox().intersects(window))
        hotGroup_->drawInWindow(display, normal_mode, window);
    refresh(display);
    if (C_database_view::current) C_database_view::current->restoreEcho(echo);
}

void C_database::drawListInWindow(C_display* display, const std::vector<C_geometric*>& list, const C_box& window,
                                  const C_geometric* skipped) {
    // Drawing changes no ring; the list is not touched while it is walked (a redraw meanwhile
    // walks a list of its own).
    struct In_use {
        bool& flag;
        bool kept;
        ~In_use() { flag = kept; }
    } inUse{drawOrderInUse_, drawOrderInUse_};
    drawOrderInUse_ = true;
    constexpr std::size_t ahead = 8;
    C_geometric* const* const order = list.data();
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + ahead < n) {
            const char* later = reinterpret_cast<const char*>(order[i + ahead]);
            __builtin_prefetch(later);
            __builtin_prefetch(later + 64);
        }
        prefetch_draws(order, i, n);
        C_geometric* m = order[i];
        if (m == skipped || !m->isSelectable() || !m->getBox().intersects(window)) continue;
        if (m->getType() == group_type_code) {
            static_cast<C_group*>(m)->drawInWindow(display, normal_mode, window);
        } else {
            m->draw(display, normal_mode);
            ++C_group::drawnCount;
        }
    }
}

void C_database::drawRead(C_display* display) {
    const C_box view = display->viewBox();
    const double area = (view.max.x - view.min.x) * (view.max.y - view.min.y);
    if (!(area > 0.0) || !std::isfinite(area))
        root_->draw(display, normal_mode);
    else if (const std::vector<C_geometric*>* list = rootMembersInOrder())
        drawListInWindow(display, *list, view, nullptr);
    else
        root_->drawInWindow(display, normal_mode, view);
}

void C_database::redrawHotGroup(C_display* display) {
    if (!display) return;
    C_draw_pass pass(*this);
    bool echo = C_database_view::current ? C_database_view::current->suspendEcho() : false;
    drawOriginMarker(display);
    for (C_geometric* m : members_of(*hotGroup_))
        if (m->isSelectable()) m->draw(display, normal_mode);
    refresh(display);
    if (C_database_view::current) C_database_view::current->restoreEcho(echo);
}

namespace {

// The elements of a group tree wholly inside the window (the plain cut without pieces, used
// when no region clipper is part of the program).
void collect_inside(const C_group& group, const C_box& window, C_tslist<C_geometric>& inside) {
    C_tree_iter it(group);
    while (C_geometric* m = it.next())
        if (m->getType() != group_type_code && m->getBox().isInside(window)) inside.append(m);
}

void clip_group_to_window(C_group& group, C_display* display, const C_box& window) {
    if (!display) return;
    group.recomputeBox();
    C_box region = group.getBox();
    double dx = (region.max.x - region.min.x) / 10.0;
    double dy = (region.max.y - region.min.y) / 10.0;
    region.set(region.min.x - dx, region.min.y - dy, region.max.x + dx, region.max.y + dy);

    C_tslist<C_geometric> inside, crossing, piecesIn, piecesOut;
    auto& services = database_services();
    if (services.collectInRegion) {
        services.collectInRegion(group, window, region, inside, crossing);
        if (services.cutAtOutline) {
            C_tslist<C_point> outline;
            outline.append(new C_point(window.min.x, window.min.y));
            outline.append(new C_point(window.min.x, window.max.y));
            outline.append(new C_point(window.max.x, window.max.y));
            outline.append(new C_point(window.max.x, window.min.y));
            services.cutAtOutline(crossing, outline, piecesIn, piecesOut);
            outline.deleteAll();
        }
        crossing.clear();
    } else {
        collect_inside(group, window, inside);
    }
    piecesOut.deleteAll();

    auto drawable = [](const C_geometric* e) { return e->isSelectable() && !e->isAuxiliary(); };
    auto pass = [&](int pen) {
        for (C_tslist<C_geometric>* list : {&inside, &piecesIn}) {
            C_tslist_iter<C_geometric> it(*list);
            while (C_geometric* e = it.next())
                if (drawable(e)) e->drawPen(display, normal_mode, pen);
        }
    };
    const std::int16_t* hpgl2 = services.hpgl2Active;
    if (hpgl2 && *hpgl2 && settings.fillMode()) {
        pass(0);
    } else {
        int pens = C_database_view::current ? C_database_view::current->penCount() : 1;
        for (int pen = 1; pen <= pens; ++pen) {
            pass(pen);
            if (C_database_view::current) C_database_view::current->refresh(display);
        }
    }
    inside.clear();
    piecesIn.deleteAll();
}

} // namespace

void C_database::clipToWindow(C_display* display, const C_box& window) {
    C_edit_scope edit;   // members change in place
    std::uint8_t open = openGroups_;
    openGroups_ = 1;
    clip_group_to_window(*root_, display, window);
    openGroups_ = open;
}

void C_database::clipInsertedToWindow(C_display* display, const C_box& window) {
    C_edit_scope edit;   // members change in place
    if (!insertedDrawing) return;
    std::uint8_t open = openGroups_;
    openGroups_ = 1;
    clip_group_to_window(*insertedDrawing, display, window);
    openGroups_ = open;
}

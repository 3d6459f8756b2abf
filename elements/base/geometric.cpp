// elements/base/geometric.cpp - C_geometric: construction, links, tag attributes and the defaults
// of the element interface.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/base/geometric.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/mglist.h"
#include "core/pointer_map.h"
#include "core/slist.h"
#include "elements/group/group.h"
#include "geometry/numeric.h"
#include "settings/settings.h"

namespace {

constexpr int unsupported_code = 32;
constexpr int already_linked_code = 18;
constexpr double plane_limit = 3.40282347e38;
constexpr char listing_separator = '\x06';

C_element_host default_host;
C_element_host* current_host = &default_host;

// Identifiers of the drawing files: a counter, so that files do not depend on addresses.
std::uint32_t next_file_id = 0;

std::uint32_t new_file_id() {
    if (++next_file_id == 0) ++next_file_id;
    return next_file_id;
}

} // namespace

void C_geometric::setFileId(std::uint32_t id) {
    if (id == 0) return;
    fileId_ = id;
    if (id > next_file_id) next_file_id = id;
}

C_element_host& element_host() {
    return *current_host;
}

C_element_host* set_element_host(C_element_host* host) {
    C_element_host* previous = current_host == &default_host ? nullptr : current_host;
    current_host = host ? host : &default_host;
    return previous;
}

// --- elements freed after the walk ---------------------------------------------------------------

namespace {

std::vector<C_geometric*>& release_queue() {
    static std::vector<C_geometric*> queue;
    return queue;
}

} // namespace

int C_release_scope::depth_ = 0;

C_release_scope::~C_release_scope() {
    if (--depth_ > 0) return;
    // Freeing may detach and so queue more; each round takes what is queued now.
    std::vector<C_geometric*>& queue = release_queue();
    while (!queue.empty()) {
        std::vector<C_geometric*> now;
        now.swap(queue);
        for (C_geometric* e : now) delete e;
    }
}

void C_release_scope::release(C_geometric* element) {
    if (!element) return;
    if (depth_ == 0) {
        delete element;
        return;
    }
    std::vector<C_geometric*>& queue = release_queue();
    if (std::find(queue.begin(), queue.end(), element) == queue.end()) queue.push_back(element);
}

int C_release_scope::pending() {
    return static_cast<int>(release_queue().size());
}

bool C_geometric::bulkDelete = false;
void (*C_geometric::deletionHook)(const C_geometric*) = nullptr;

namespace {
using deletion_observer = void (*)(const C_geometric*);
deletion_observer deletion_observers[4] = {};
int deletion_observer_count = 0;
} // namespace

bool C_geometric::addDeletionObserver(void (*observer)(const C_geometric*)) {
    for (int i = 0; i < deletion_observer_count; ++i)
        if (deletion_observers[i] == observer) return true;
    if (!observer || deletion_observer_count == 4) return false;
    deletion_observers[deletion_observer_count++] = observer;
    return true;
}

void C_geometric::removeDeletionObserver(void (*observer)(const C_geometric*)) {
    for (int i = 0; i < deletion_observer_count; ++i)
        if (deletion_observers[i] == observer) {
            for (int j = i + 1; j < deletion_observer_count; ++j) deletion_observers[j - 1] = deletion_observers[j];
            --deletion_observer_count;
            return;
        }
}
bool C_geometric::suppressLinkNotification = false;

void C_geometric::unsupported(const char* place) {
    core_error_hook(place, unsupported_code);
}

// --- construction ---------------------------------------------------------------------------

C_geometric::C_geometric()
    : flags_(static_cast<std::uint8_t>(settings.newElementState())), fileId_(new_file_id()) {}

C_geometric::C_geometric(const C_geometric& source)
    : group_(source.group_),
      flags_(static_cast<std::uint8_t>(source.flags_ & ~state_linked)),
      fileId_(new_file_id()) {}

C_geometric::C_geometric(const C_geometric& source, C_pointer_map& map)
    : group_(source.group_),
      symbolicPointer_(reinterpret_cast<std::uintptr_t>(&source)),
      links_(source.links_),
      tag_(source.tag_),
      flags_(static_cast<std::uint8_t>(source.flags_ & ~state_linked)),
      name_(source.name_),
      fileId_(new_file_id()) {
    // Links of a source read from a file and never re-linked hold identifiers, not elements.
    unresolved_ = source.unresolved_;
    if (source.partner_ && !source.unresolved_) {
        partner_ = source.partner_->copy();
        if (partner_) element_host().addDupLink(partner_);
    }
    map.insert(&source, this);
}

C_geometric::~C_geometric() {
    if (deletionHook) deletionHook(this);
    for (int i = 0; i < deletion_observer_count; ++i) deletion_observers[i](this);
    if (!bulkDelete && !unresolved_) detach(this);
    links_.clear();
}

// --- the group ring ---------------------------------------------------------------------------

void C_geometric::link(C_group& group) {
    if (isLinked()) {
        core_error_hook("C_geometric.link(), ", already_linked_code);
        return;
    }
    group.extendBox(getBox());
    group.appendToRing(this);
    group_ = &group;
    flags_ |= state_linked;
}

void C_geometric::unlink() {
    if (!isLinked()) return;
    if (group_) group_->removeFromRing(this);
    flags_ &= static_cast<std::uint8_t>(~state_linked);
}

namespace {

// Builds the ring of the group again in its order with a and b exchanged (either may be
// absent from it), through the group's own ring operations.
void exchange_in_ring(C_group& group, C_geometric* a, C_geometric* b) {
    std::vector<C_geometric*> members;
    C_member_iter it(group);
    while (C_geometric* m = it.next()) members.push_back(m);
    for (C_geometric*& m : members) {
        if (m == a)
            m = b;
        else if (m == b)
            m = a;
    }
    while (C_geometric* m = group.first()) group.removeFromRing(m);
    for (C_geometric* m : members) group.appendToRing(m);
}

} // namespace

void C_geometric::replaceInRing(C_geometric* other) {
    if (!other || other == this) return;
    C_group* mine = isLinked() ? group_ : nullptr;
    C_group* theirs = other->isLinked() ? other->group_ : nullptr;
    if (!mine && !theirs) return;
    if (mine) exchange_in_ring(*mine, this, other);
    if (theirs && theirs != mine) exchange_in_ring(*theirs, this, other);
    std::uint8_t myBit = flags_ & state_linked;
    std::uint8_t theirBit = other->flags_ & state_linked;
    flags_ = static_cast<std::uint8_t>((flags_ & ~state_linked) | theirBit);
    other->flags_ = static_cast<std::uint8_t>((other->flags_ & ~state_linked) | myBit);
    if (mine) other->group_ = mine;
    if (theirs) group_ = theirs;
}

// --- links ----------------------------------------------------------------------------------

void C_geometric::associate(std::int16_t role, C_geometric* other, void* data) {
    if (!other || role == 0) {
        link_data_free(data);
        return;
    }
    void* copy = link_data_copy(data);
    links_.prepend(role, other, data);
    other->links_.prepend(static_cast<std::int16_t>(-role), this, copy);
}

int C_geometric::removeOneSidedLinks() {
    int removed = 0;
    for (C_assoc_node* node = links_.first(); node;) {
        C_assoc_node* following = node->next;
        const bool matched = !unresolved_ && node->other && !node->other->unresolved_ && namedBack(node);
        if (!matched) {
            links_.removeNode(node);
            delete node;
            ++removed;
        }
        node = following;
    }
    return removed;
}

void C_geometric::collectDependents(C_update_list& list) {
    if (isMarked() || unresolved_) return;
    mark();
    for (C_assoc_node* node = links_.first(); node; node = node->next) {
        C_geometric* other = node->other;
        std::int16_t role = static_cast<std::int16_t>(-node->role);
        if (other && !other->isMarked() && other->acceptsLink(role, this, node->data)) {
            list.add(other, role, this, node->data);
            other->collectDependents(list);
        }
    }
    unmark();
}

std::int16_t C_geometric::updateFromLink(std::int16_t, C_geometric*, void*) {
    return 0;
}

std::int16_t C_geometric::updateFromLink(std::int16_t role, C_geometric* other, void* data, int) {
    return updateFromLink(role, other, data);
}

std::int16_t C_geometric::acceptsLink(std::int16_t, C_geometric*, void*) {
    return 0;
}

void C_geometric::detach(C_geometric* from) {
    if (isMarked()) return;
    if (unresolved_) {
        // Identifiers of an unfinished load: there is nobody to tell.
        if (from == this) links_.clear();
        return;
    }
    mark();
    if (from == this) {
        // Fillets that lose this partner are replaced after the walk, each once: a replaced
        // fillet is freed, and a damaged file can link the same fillet twice.
        C_release_scope scope;
        std::vector<C_geometric*> fillets;
        while (C_assoc_node* node = links_.takeFirst()) {
            C_geometric* other = node->other;
            std::int16_t role = node->role;
            if (other) {
                other->detach(this);
                if (role == -role_fillet && other != this && other->getType() == 26 &&
                    std::find(fillets.begin(), fillets.end(), other) == fillets.end())
                    fillets.push_back(other);
            }
            delete node;
        }
        for (C_geometric* fillet : fillets) replaceFillet(fillet);
    } else {
        // The entries leave the list before linkRemoved runs, so that a handler that changes
        // the links cannot free a block still in use.
        std::vector<C_assoc_node*> gone;
        for (C_assoc_node* node = links_.first(); node;) {
            C_assoc_node* following = node->next;
            if (node->other == from) {
                links_.removeNode(node);
                gone.push_back(node);
            }
            node = following;
        }
        for (C_assoc_node* node : gone) {
            if (!suppressLinkNotification) linkRemoved(node->role, from, node->data);
            delete node;
        }
    }
    unmark();
}

void C_geometric::replaceFillet(C_geometric* fillet) {
    C_element_host& host = element_host();
    if (fillet->isLinked()) {
        C_group* group = fillet->owner();
        // A group that frees all its members frees the fillet with them: no arc is needed.
        if (group && group->isDissolving()) return;
        C_geometric* arc = host.convertFilletToArc(fillet);
        if (!arc) return;   // no arc can take its place: the fillet stays
        fillet->unlink();
        host.deselect(fillet);
        host.replaceInsert(fillet, arc);
        if (group) arc->link(*group);
        // A drawing owned the fillet through its group (or a partner group); now its arc stands
        // there and nothing links to the fillet any more. Out of a group the caller holds, the
        // caller keeps it.
        if (group && host.inDrawing(group)) C_release_scope::release(fillet);
    } else {
        C_geometric* arc = host.convertFilletToArc(fillet);
        delete arc;   // nobody takes an arc of a fillet that is not in the drawing
    }
}

void C_geometric::linkRemoved(std::int16_t, C_geometric*, void*) {}

void C_geometric::mark() {
    flags_ |= state_marked;
}

void C_geometric::unmark() {
    flags_ &= static_cast<std::uint8_t>(~state_marked);
}

void C_geometric::remapLinks(C_pointer_map& map) {
    links_.remap(map);
    symbolicPointer_ = 0;
    unresolved_ = false;
}

void C_geometric::remapReferences(C_pointer_map& map) {
    remapLinks(map);
    remapPartner(map);
}

void C_geometric::remapPartner(C_pointer_map& map) {
    if (partner_) {
        partner_ = static_cast<C_geometric*>(map.find(static_cast<const void*>(partner_)));
        if (partner_ == this) partner_ = nullptr;
        if (partner_ && partner_->getType() == 11) element_host().addDupLink(partner_);
    }
}

// --- tag attributes ---------------------------------------------------------------------------

namespace {

// One pass over the records of a tag (see getAttribute); calls visit(name, value) for each
// record until visit answers true. A well-formed empty record ("name@0@@", which earlier versions
// wrote for an attribute set to nothing) is passed over, so the records after it stay
// readable. Answers false when a record without a length, with a length that is no positive
// number, or cut off by the end of the tag ended the scan.
template <class Visit>
bool scan_tag(const char* t, std::size_t length, Visit visit) {
    std::size_t p = 0;
    for (;;) {
        while (p < length && t[p] == '@') ++p;
        if (p >= length) return true;
        std::size_t start = p;
        while (p < length && t[p] != '@') ++p;
        const std::string_view name(t + start, p - start);
        if (p < length) ++p;
        while (p < length && t[p] == '@') ++p;
        if (p >= length) return false;
        start = p;
        while (p < length && t[p] != '@') ++p;
        std::string count(t + start, p - start);
        if (p < length) ++p;   // the '@' after the length
        if (count == "0") {
            if (p < length && t[p] != '@') return false;   // a value behind a length 0: damaged
            continue;
        }
        long n = std::strtol(count.c_str(), nullptr, 10);
        std::size_t left = length - p;
        std::size_t take = n <= 0 ? 0 : (static_cast<std::size_t>(n) < left ? static_cast<std::size_t>(n) : left);
        if (take == 0) return false;
        const std::string_view value(t + p, take);
        p += take;
        if (visit(name, value)) return true;
    }
}

} // namespace

const C_string C_geometric::no_tag;

C_string C_geometric::getAttribute(const char* name) const {
    if (tag().isEmpty()) return C_string();
    const char* t = tag().text();
    std::size_t length = std::strlen(t);
    if (name && *name) {
        std::string found;
        bool hit = false;
        scan_tag(t, length, [&](std::string_view n, std::string_view v) {
            if (n == name) {
                found = v;
                hit = true;
                return true;
            }
            return false;
        });
        return hit ? C_string(std::string_view(found)) : C_string();
    }
    // The listing leaves empty records out: rebuilding the tag from it drops them.
    std::string listing;
    scan_tag(t, length, [&](std::string_view n, std::string_view v) {
        listing += n;
        listing += '=';
        listing += v;
        listing += listing_separator;
        return false;
    });
    return listing.empty() ? C_string() : C_string(std::string_view(listing));
}

namespace {

// A world record whose value is a number equal to its default.
bool default_world_record(std::string_view name, std::string_view value) {
    double fallback;
    if (name == "world_xp" || name == "world_yp")
        fallback = 0.0;
    else if (name == "scale")
        fallback = 1.0;
    else
        return false;
    const std::string text(value);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0' && v == fallback;
}

} // namespace

const C_string& C_geometric::storedTag() const {
    if (!tag_ || tag_->isEmpty()) return tag();
    // Elements of one world share their tag: the last one seen is reduced once.
    thread_local std::shared_ptr<const C_string> last;
    thread_local C_string lastStored;
    if (tag_ == last) return lastStored;
    const char* t = tag_->text();
    const std::size_t length = std::strlen(t);
    std::string kept;
    bool dropped = false;
    const bool whole = scan_tag(t, length, [&](std::string_view n, std::string_view v) {
        if (default_world_record(n, v)) {
            dropped = true;
            return false;
        }
        kept += n;
        kept += '@';
        kept += std::to_string(v.size());
        kept += '@';
        kept += v;
        kept += '@';
        return false;
    });
    lastStored = whole && dropped ? (kept.empty() ? C_string() : C_string(std::string_view(kept))) : *tag_;
    last = tag_;
    return lastStored;
}

void C_geometric::setAttribute(const char* name, const char* value) {
    bool named = name && *name;
    if (!value) value = "";
    C_string old = named ? getAttribute(name) : C_string();
    if (named && old.isEmpty()) {
        if (!*value) return;   // nothing to remove; an empty record would only hide later ones
        std::string record = name;
        record += '@';
        record += std::to_string(std::strlen(value));
        record += '@';
        record += value;
        record += '@';
        C_string tag = this->tag();
        tag += record.c_str();
        tag_ = std::make_shared<const C_string>(std::move(tag));
        return;
    }
    std::string source = named ? getAttribute(nullptr).str() : std::string(value);
    tag_ = nullptr;
    std::size_t p = 0;
    while (p < source.size()) {
        std::size_t end = source.find(listing_separator, p);
        if (end == std::string::npos) end = source.size();
        std::string item = source.substr(p, end - p);
        p = end + 1;
        std::size_t eq = item.find('=');
        if (eq == std::string::npos) continue;
        std::string itemName = item.substr(0, eq);
        std::string itemValue = item.substr(eq + 1);
        if (itemValue.empty()) continue;
        if (old.isEmpty() || itemName != name) {
            setAttribute(itemName.c_str(), itemValue.c_str());
        } else if (*value) {
            setAttribute(itemName.c_str(), value);
        }
    }
}

void C_geometric::readKissAttribute() {
    (void)getAttribute("KISS");
}

// --- defaults of the element interface ----------------------------------------------------------

void C_geometric::getTangentTerms(double&, C_point&, double&, double&, int) const {}
void C_geometric::checkAssociations() {}
void C_geometric::collectAssociations(C_tslist<C_geometric>&, C_tslist<C_geometric>&, C_geometric*) {}
void C_geometric::blinkIfDb(const char*) {}
void C_geometric::setExtraValue(double) {}
double C_geometric::getExtraValue() const { return 0.0; }
void C_geometric::changeColor(unsigned char) {}
void C_geometric::changePen(unsigned char) {}
void C_geometric::changeLineType(unsigned char) {}
void C_geometric::setLineType(unsigned char) {}
void C_geometric::setColor(unsigned char) {}
double C_geometric::getScale() const { return 1.0; }
void C_geometric::setScale(double) {}
void C_geometric::applyDimensionValue(int) {}
void C_geometric::checkNcDimension(C_string&, std::int16_t&) {}
void C_geometric::reportDimension(C_string&, std::int16_t&) {}
void C_geometric::applyTextFont() {}
void C_geometric::applyDimensionFont() {}
void C_geometric::applyTextHeight() {}
void C_geometric::applyTextAngle() {}
void C_geometric::applyTextWidthFactor() {}
void C_geometric::applyTextLineSpacing() {}
void C_geometric::applyTextCharSpacing() {}
void C_geometric::applyTextSlant() {}
void C_geometric::applyTextMode() {}
void C_geometric::applyTextGeometry() {}
void C_geometric::applyHatchSetting() {}
void C_geometric::applyDimensionTextHeight() {}
void C_geometric::applyDimensionTextWidth() {}
void C_geometric::applyDimensionFlags() {}
void C_geometric::setDimensionDistance(double) {}
void C_geometric::collectTitleFields(C_geometric**) {}
void C_geometric::markDuplicate(C_geometric*) {}
C_string C_geometric::toMathRecord(C_point) const { return C_string(); }

void C_geometric::store(C_output_file& out) const {
    storeHeader(out, base_type_code);
}

int C_geometric::retrieve(C_input_file& in, C_pointer_map& map) {
    return retrieveHeader(in, map);
}

void C_geometric::collectGroups(C_tslist<C_geometric>&) {}

int C_geometric::split_angle(C_geometric*, C_point, C_point, C_segment&) {
    unsupported("C_geometric::split_angle()");
    return 1;
}

unsigned char C_geometric::getType() const { return base_type_code; }

void C_geometric::getBox(C_box& box) const {
    box = getBox();
}

C_box C_geometric::getBox() const {
    return C_box(-plane_limit, -plane_limit, plane_limit, plane_limit);
}

double C_geometric::distance(const C_point& p) const { return std::sqrt(squaredDistance(p)); }
double C_geometric::squaredDistance(const C_point&) const { return HUGE_VAL; }
C_point C_geometric::nearestPoint(const C_point&) const { return C_point(HUGE_VAL, HUGE_VAL); }
C_point C_geometric::nearestEndPoint(const C_point&) const { return C_point(HUGE_VAL, HUGE_VAL); }
double C_geometric::endPointDistance(const C_point&) const { return HUGE_VAL; }

double C_geometric::lot(C_point) const {
    unsupported("C_geometric::lot");
    return 0.0;
}

C_point C_geometric::lotPoint(C_point) const {
    unsupported("C_geometric::lotPoint");
    return C_point(0.0, 0.0);
}

void C_geometric::significantPoint(C_point& out) const {
    std::fputs("C_geometric::significantPoint() called\n", stdout);
    out = C_point(HUGE_VAL, HUGE_VAL);
}

C_point C_geometric::significantPoint() const {
    std::fputs("C_geometric::significantPoint() called\n", stdout);
    return C_point(HUGE_VAL, HUGE_VAL);
}

void* C_geometric::getDataPoi() {
    unsupported("C_geometric::getDataPoi");
    return nullptr;
}

std::int16_t C_geometric::insideSection(C_point) const {
    unsupported("C_geometric::insideSection");
    return 0;
}

unsigned char C_geometric::whichPoint(C_point) const {
    unsupported("C_geometric::whichPoint");
    return 0;
}

C_point C_geometric::getOppositePoint(const C_point&) const {
    unsupported("C_geometric::getOppositePoint");
    return C_point(HUGE_VAL, HUGE_VAL);
}

C_point C_geometric::getDirPoint(const C_point&) const {
    unsupported("C_geometric::getDirPoint");
    return C_point(HUGE_VAL, HUGE_VAL);
}

bool C_geometric::testPoint(const C_point&) const {
    unsupported("C_geometric::getOppositePoint");
    return false;
}

C_point C_geometric::getLeftPoint(const C_point&) const {
    unsupported("C_geometric::getLeftPoint");
    return C_point(HUGE_VAL, HUGE_VAL);
}

double C_geometric::getLength() const {
    unsupported("C_geometric::getLength()");
    return 0.0;
}

void C_geometric::swap() {}

int C_geometric::insidePolygon(const C_tslist<C_point>&, C_tslist<C_point>&) const {
    unsupported("C_geometric::insidePolygon()");
    return 0;
}

std::int16_t C_geometric::isaCopyOf(const C_geometric*) const {
    unsupported("C_geometric::isaCopyOf");
    return 0;
}

std::int16_t C_geometric::hasInvalidNumber() const { return 0; }
std::int16_t C_geometric::getFileNamePosition(C_point&, double&) const { return 0; }
C_geometric* C_geometric::findTextAt(C_point) { return nullptr; }
bool C_geometric::hasDbReference() const { return false; }
void C_geometric::relinkMembers() {}

void C_geometric::putInList() {
    unsupported("C_geometric:: putInList");
}

void C_geometric::putOutList() {
    unsupported("C_geometric:: putOutList");
}

void C_geometric::splitInsideOutside(C_group& contour, C_tslist<C_geometric>& inside,
                                     C_tslist<C_geometric>& outside) {
    constexpr int contour_block = 500;
    C_mglist pieces(contour_block);
    if (getBox().intersects(contour.getBox())) {
        // The contour's elements, also those its groups hold: a group cuts nothing itself.
        C_mglist cutters(contour_block);
        C_leaf_iter it(contour);
        while (C_geometric* member = it.next()) cutters.append(member);
        explode(cutters, pieces);
    } else if (C_geometric* piece = copy()) {
        pieces.append(piece);
    }
    for (int i = 0; i < pieces.count(); ++i) {
        C_geometric* piece = *pieces[i];
        if (!piece) continue;
        if (contour.classifyElement(piece))
            inside.append(piece);
        else
            outside.append(piece);
    }
}

bool C_geometric::isInList() const { return true; }

void C_geometric::prefetchDraw(int) const {}

void C_geometric::draw(C_display*, T_drawmode) {
    std::fputs("C_geometric::draw(C_display*, T_drawmode) called\n", stdout);
}

void C_geometric::drawPen(C_display*, T_drawmode, int) {
    std::fputs("C_geometric::drawPen(C_display*, T_drawmode, int) called\n", stdout);
}

int C_geometric::countOnLayer(int layer) const {
    return static_cast<std::int16_t>(getLayer()) == static_cast<std::int16_t>(layer) ? 1 : 0;
}

int C_geometric::countElements() const { return 1; }
void C_geometric::addMemberBox(C_geometric*) {}

void C_geometric::reportBoxToOwner() {
    if (isLinked() && owner()) owner()->addMemberBox(this);
}
void C_geometric::recomputeBox() {}
void C_geometric::print() const {}

void C_geometric::intersectVisibleParts(C_geometric* other, C_tslist<C_point>& real,
                                        C_tslist<C_point>& apparent, int& realCount, int& apparentCount) {
    intersect(other, real, apparent, realCount, apparentCount);
}

void C_geometric::intersectExtended(C_geometric*, C_tslist<C_point>&, C_tslist<C_point>&, int&, int&) {}
void C_geometric::intersect(C_geometric*, C_tslist<C_point>&, C_tslist<C_point>&, int&, int&) {}
void C_geometric::intersectContour(const C_tslist<C_point>&, C_tslist<C_point>&, C_tslist<C_point>&, int&, int&) {}

void C_geometric::printPrivate() const {
    std::printf("\nPrivate Data of geometric :\n");
    std::printf("pre\t\t\t\t%lu\n", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(pre_)));
    std::printf("next\t\t\t\t%lu\n", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(next_)));
    std::printf("symbolicPointer\t%llu\n", static_cast<unsigned long long>(symbolicPointer_));
    std::printf("group\t\t\t\t%lu\n", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(group_)));
    std::printf("tag\t\t\t\t%s\n", tag().text());
    std::printf("flags\t\t\t\t%d\n", flags_);
    std::printf("name\t\t\t\t%s\n", name_.text());
}

void C_geometric::blink(C_display* display) {
    draw(display, highlight_mode);
    sleep_ms(1000);
    draw(display, normal_mode);
}

std::int16_t C_geometric::tangente(C_geometric*) {
    unsupported("C_geometric::tangente");
    return 0;
}

void C_geometric::explode(C_mglist&, C_mglist& pieces) {
    if (C_geometric* piece = copy()) pieces.append(piece);
}

void C_geometric::explodeWith(C_tslist<C_geometric>&, C_tslist<C_geometric>& pieces) {
    if (C_geometric* piece = copy()) pieces.append(piece);
}

void C_geometric::explodeWith(C_geometric* cutter, C_tslist<C_geometric>& pieces) {
    C_tslist<C_geometric> cutters;
    if (cutter) cutters.append(cutter);
    explodeWith(cutters, pieces);
    cutters.clear();
}

std::int16_t C_geometric::adaptToPoint(C_segment&, C_point, C_point) { return 0; }

void C_geometric::dimension(C_dim_params&, C_point) {
    unsupported("C_geometric::dimension");
}

void C_geometric::modifyDim(C_dim_params&, C_point) {
    unsupported("C_geometric::modifyDim");
}

C_geometric* C_geometric::compute_parallele(C_point) {
    unsupported("C_geometric::compute_parallele");
    return nullptr;
}

C_geometric* C_geometric::parallelThroughPoint(const C_segment&, const C_point&, C_point&) {
    return nullptr;
}

void C_geometric::cutOut(C_geometric*, C_tslist<C_geometric>& pieces) {
    if (C_geometric* piece = copy()) pieces.append(piece);
}

void C_geometric::divideNParts(int, C_tslist<C_geometric>&) {
    unsupported("C_geometric:: divideNParts");
}

void C_geometric::collectSnapPoints(C_display*) {}
void C_geometric::collectEndPoint(C_display*, T_drawmode, unsigned char) {}

bool C_geometric::isVisible() const {
    return (flags_ & state_visible) && (!(flags_ & state_auxiliary) || settings.showHelperElements());
}

bool C_geometric::isSelectable() const {
    return (flags_ & state_visible) && (flags_ & state_selectable) &&
           (!(flags_ & state_auxiliary) || settings.showHelperElements());
}

bool C_geometric::isLayerShown() const { return true; }
bool C_geometric::isAuxiliary() const { return flags_ & state_auxiliary; }

void C_geometric::objectToLayer(unsigned char, unsigned char) {
    unsupported("C_geometric::objectToLayer");
}

void C_geometric::moveLayer(unsigned char, unsigned char) {
    unsupported("C_geometric::moveLayer");
}

void C_geometric::setLayer(unsigned char) {}

void C_geometric::toCurrentLayer() {
    setLayer(static_cast<unsigned char>(settings.currentLayer()));
}

void C_geometric::showLayer() {}
void C_geometric::applyLayerByAttributes() {}
unsigned char C_geometric::getLayer() const { return 0; }
std::int16_t C_geometric::isOnLayer(unsigned char) const { return 0; }
void C_geometric::setFillColor(int) {}

void C_geometric::transform(const C_transform& t) {
    transformValue(t);
}

void C_geometric::transformValue(C_transform) {}
void C_geometric::transformPosition(C_transform, double) {}
void C_geometric::multiplyScale(double) {}
void C_geometric::changeWorld(C_point, double) {}
void C_geometric::setWorld(C_point, double) {}
void C_geometric::rescaleWorld(C_point, double) {}
void C_geometric::refreshScale() {}

C_geometric* C_geometric::copyTransformed(const C_transform& t) const {
    C_geometric* c = copy();
    if (c) c->transformValue(t);
    return c;
}

C_geometric* C_geometric::copyTransformed(const C_transform& t, int, int) const {
    return copyTransformed(t);
}

C_geometric* C_geometric::cloneTransformed(const C_transform& t) const {
    return copyTransformed(t);
}

C_geometric* C_geometric::cloneTransformed(const C_transform& t, int, int) const {
    return cloneTransformed(t);
}

C_geometric* C_geometric::copy() const {
    std::fputs("C_geometric::copy() called\n", stdout);
    return nullptr;
}

C_geometric* C_geometric::copyFor(C_pointer_map&) const { return nullptr; }
void C_geometric::stretch(const C_box&, const C_point&) {}
void C_geometric::stretchRegion(const C_tslist<C_point>&, const C_point&) {}
void C_geometric::moveEndTo(const C_point&, const C_point&) {}
void C_geometric::trimWith(const C_point&, double, int, int) {}
int C_geometric::splitAt(C_geometric*, int) { return 0; }

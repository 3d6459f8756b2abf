// links/assoc_list.cpp - link lists of elements and the update list.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "links/assoc_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "display/display.h"
#include "core/error.h"
#include "core/mglist.h"
#include "core/pointer_map.h"
#include "core/slist.h"
#include "elements/base/geometric.h"

namespace {

constexpr int not_empty_code = 14;
constexpr int max_block_bytes = 32767;

// Priority of the absolute roles 0 to 26; other roles rank as themselves.
constexpr int role_priority[27] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9, 10, 11, 12, 13,
                                   14, 15, 16, 17, 18, 19, 20, 9, 23, 15, 3,  2,  0};

} // namespace

// --- data blocks ----------------------------------------------------------------------------

void* link_data_new(const void* bytes, int n) {
    if (n < 1 || n > max_block_bytes) return nullptr;
    auto* block = new unsigned char[static_cast<std::size_t>(n) + 2]();
    std::int16_t count = static_cast<std::int16_t>(n);
    std::memcpy(block, &count, 2);
    if (bytes) std::memcpy(block + 2, bytes, static_cast<std::size_t>(n));
    return block;
}

int link_data_size(const void* block) {
    if (!block) return 0;
    std::int16_t count;
    std::memcpy(&count, block, 2);
    return count < 0 ? 0 : count;
}

unsigned char* link_data_bytes(void* block) {
    return block ? static_cast<unsigned char*>(block) + 2 : nullptr;
}

const unsigned char* link_data_bytes(const void* block) {
    return block ? static_cast<const unsigned char*>(block) + 2 : nullptr;
}

void* link_data_copy(const void* block) {
    if (!block) return nullptr;
    int n = link_data_size(block);
    if (n == 0) {
        // A block that holds no bytes is still a block: keep its count.
        auto* copy = new unsigned char[2]();
        std::memcpy(copy, block, 2);
        return copy;
    }
    return link_data_new(link_data_bytes(block), n);
}

void link_data_free(void* block) {
    delete[] static_cast<unsigned char*>(block);
}

// --- C_assoc_list ---------------------------------------------------------------------------

C_assoc_list::C_assoc_list(const C_assoc_list& other) {
    for (const C_assoc_node* node = other.head_; node; node = node->next)
        prepend(node->role, node->other, link_data_copy(node->data));
}

C_assoc_list::~C_assoc_list() {
    if (head_) {
        core_error_hook("~C_assoc_list", not_empty_code);
        clear();
    }
}

int C_assoc_list::count() const {
    int n = 0;
    for (const C_assoc_node* node = head_; node; node = node->next) ++n;
    return n;
}

void C_assoc_list::prepend(std::int16_t role, C_geometric* other, void* data) {
    auto* node = new C_assoc_node(role, other, data);
    node->next = head_;
    head_ = node;
}

void C_assoc_list::reverse() {
    C_assoc_node* reversed = nullptr;
    while (C_assoc_node* node = head_) {
        head_ = node->next;
        node->next = reversed;
        reversed = node;
    }
    head_ = reversed;
}

void C_assoc_list::removeValue(const C_geometric* element) {
    C_assoc_node** link = &head_;
    while (C_assoc_node* node = *link) {
        if (node->other == element) {
            *link = node->next;
            delete node;
        } else {
            link = &node->next;
        }
    }
}

void C_assoc_list::remap(const C_pointer_map& map) {
    C_assoc_node** link = &head_;
    while (C_assoc_node* node = *link) {
        node->other = static_cast<C_geometric*>(node->other ? map.find(static_cast<const void*>(node->other)) : nullptr);
        if (!node->other) {
            *link = node->next;
            delete node;
        } else {
            link = &node->next;
        }
    }
}

C_assoc_node* C_assoc_list::takeFirst() {
    C_assoc_node* node = head_;
    if (node) {
        head_ = node->next;
        node->next = nullptr;
    }
    return node;
}

int C_assoc_list::removeNode(C_assoc_node* target) {
    for (C_assoc_node** link = &head_; *link; link = &(*link)->next) {
        if (*link == target) {
            *link = target->next;
            target->next = nullptr;
            return 1;
        }
    }
    return 0;
}

void C_assoc_list::clear() {
    while (C_assoc_node* node = takeFirst()) delete node;
}

// --- walkers --------------------------------------------------------------------------------

C_assoc_iter::C_assoc_iter(const C_geometric& element) : list_(&element.links()) {}

std::int16_t C_assoc_iter::next(std::int16_t& role, C_geometric*& other, void*& data) {
    node_ = started_ ? (node_ ? node_->next : nullptr) : list_->first();
    started_ = true;
    if (!node_) {
        started_ = false;   // the next call starts again at the first entry
        role = 0;
        other = nullptr;
        data = nullptr;
        return 0;
    }
    role = node_->role;
    other = node_->other;
    data = node_->data;
    return 1;
}

std::int16_t C_assoc_cursor::next(std::int16_t& role, C_geometric*& other, void*& data) {
    if (!node_) {
        role = 0;
        other = nullptr;
        data = nullptr;
        return 0;
    }
    role = node_->role;
    other = node_->other;
    data = node_->data;
    node_ = node_->next;
    return 1;
}

// --- C_update_list --------------------------------------------------------------------------

namespace {

constexpr unsigned char fillet_code = 26;
constexpr unsigned char dimension_code = 7;
constexpr std::int16_t fillet_role = 25;

bool starts_nothing(const C_geometric* element) {
    unsigned char type = element->getType();
    return type == fillet_code || type == dimension_code;
}

bool same_entry(const C_update_list::Entry& a, const C_update_list::Entry& b) {
    return a.element == b.element && a.role == b.role && a.source == b.source && a.data == b.data;
}

std::size_t mix(std::size_t h, std::size_t v) {
    return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

} // namespace

void (*C_update_list::refreshFitTable)() = nullptr;

std::size_t C_update_list::Key_hash::operator()(const Entry& e) const noexcept {
    std::size_t h = std::hash<const void*>()(e.element);
    h = mix(h, std::hash<const void*>()(e.source));
    h = mix(h, std::hash<const void*>()(e.data));
    return mix(h, static_cast<std::size_t>(static_cast<std::uint16_t>(e.role)));
}

bool C_update_list::Key_equal::operator()(const Entry& a, const Entry& b) const noexcept {
    return same_entry(a, b);
}

C_update_list::C_update_list(C_geometric* element, int context) : context_(context) {
    if (element && !starts_nothing(element)) element->collectDependents(*this);
}

C_update_list::C_update_list(T_any_start, C_geometric* element, int context) : context_(context) {
    if (element) element->collectDependents(*this);
}

C_update_list::C_update_list(const C_tslist<C_geometric>& elements, int context) : context_(context) {
    std::vector<C_geometric*> given;
    C_tslist_iter<C_geometric> it(elements);
    while (C_geometric* element = it.next()) given.push_back(element);
    collectFromAll(given.data(), given.size());
}

C_update_list::C_update_list(const C_mglist& elements, int context) : context_(context) {
    std::vector<C_geometric*> given;
    given.reserve(static_cast<std::size_t>(elements.count()));
    for (int i = 0; i < elements.count(); ++i) {
        C_geometric* const* slot = elements[i];
        if (slot && *slot) given.push_back(*slot);
    }
    collectFromAll(given.data(), given.size());
}

void C_update_list::collectFromAll(C_geometric* const* elements, std::size_t n) {
    // Starting elements keep their mark while the others are asked, so no starting element ends
    // up collected as another one's dependent.
    for (std::size_t i = 0; i < n; ++i)
        if (!starts_nothing(elements[i])) elements[i]->mark();
    for (std::size_t i = 0; i < n; ++i) {
        C_geometric* element = elements[i];
        if (starts_nothing(element)) continue;
        element->unmark();
        if (element->isLayerShown()) element->collectDependents(*this);
        element->mark();
    }
    for (std::size_t i = 0; i < n; ++i) elements[i]->unmark();
}

const C_geometric* C_update_list::filletOf(const Entry& e) {
    return e.role == fillet_role ? e.element : e.source;
}

void C_update_list::index(const Entry& e) {
    if (e.role == fillet_role || e.role == -fillet_role)
        ++fillets_[filletOf(e)];
    else
        plain_.insert(e);
}

int C_update_list::count(C_geometric* element, std::int16_t role, C_geometric* source, void* data) const {
    Entry probe{element, role, source, data};
    if (role == fillet_role || role == -fillet_role) {
        auto it = fillets_.find(filletOf(probe));
        return it == fillets_.end() ? 0 : it->second;
    }
    return plain_.count(probe) ? 1 : 0;
}

void C_update_list::add(C_geometric* element, std::int16_t role, C_geometric* source, void* data) {
    if (count(element, role, source, data) > 0) return;
    Entry entry{element, role, source, data};
    entries_.push_back(entry);
    index(entry);
}

int C_update_list::priority(int role) {
    int r = std::abs(role);
    return r < 27 ? role_priority[r] : r;
}

void C_update_list::sort() {
    // entries_ runs from the end of the list to its front: the front's lowest priority comes
    // last here, and entries of equal priority keep their order.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return priority(a.role) > priority(b.role); });
    auto end = std::unique(entries_.begin(), entries_.end(), same_entry);
    if (end == entries_.end()) return;
    entries_.erase(end, entries_.end());
    plain_.clear();
    fillets_.clear();
    for (const Entry& e : entries_) index(e);
}

void C_update_list::updateAll() {
    for (const Entry& e : entries_) {
        e.element->updateFromLink(e.role, e.source, e.data, context_);
        if (e.element->name() == "ACTUALIZED") {
            ++actualizedCount_;
            e.element->setName("");
        }
    }
}

void C_update_list::execute() {
    // Twice: an element that follows another may have been updated before the one it
    // follows had moved.
    sort();
    updateAll();
    sort();
    updateAll();
    if (actualizedCount_ > 0 && refreshFitTable) refreshFitTable();
}

void C_update_list::redraw(C_display* display, T_drawmode mode) const {
    if (!display) return;
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->element->hasDisplayFlag()) it->element->draw(display, mode);
    display->refresh();
}

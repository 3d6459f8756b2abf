// commands/framework/asm_data.cpp - the picked data of a running command.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/framework/asm_data.h"

#include <algorithm>

#include "elements/base/geometric.h"

namespace {

// The data that watch their elements; the deletion hook asks each of them. Never destroyed:
// elements may still be destroyed while the program's static objects go.
std::vector<C_asm_data*>& watching() {
    static auto* list = new std::vector<C_asm_data*>;
    return *list;
}

bool is_element(const C_geometric* e) {
    return e && e != no_element_marker();
}

} // namespace

void asm_data_element_destroyed(const C_geometric* element) {
    for (C_asm_data* data : watching()) {
        if (data->watched_.erase(element)) {
            data->deleted_.insert(element);
            data->faults_ |= fault_deleted_element;
        }
    }
}

C_asm_data::C_asm_data() = default;

C_asm_data::~C_asm_data() {
    stopWatching();
    elements_.clear();
}

void C_asm_data::clear() {
    points_.clear();
    points_.shrink_to_fit();
    marker_ = 0;
    elements_.clear();
    reference_ = nullptr;
    // Nothing destroyed is held any more.
    deleted_.clear();
    watched_.clear();
    faults_ &= static_cast<std::uint8_t>(~fault_deleted_element);
}

void C_asm_data::pushPoint(C_point p) {
    points_.push_back(p);
}

C_point* C_asm_data::point(int i) {
    if (i < 0 || i >= pointCount()) {
        faults_ |= fault_point_stack;
        scratch_ = C_point(0.0, 0.0);
        return &scratch_;
    }
    return &points_[points_.size() - 1 - static_cast<std::size_t>(i)];
}

std::unique_ptr<C_tslist_iter<C_geometric>> C_asm_data::elementIterator() const {
    return std::make_unique<C_tslist_iter<C_geometric>>(elements_);
}

void C_asm_data::addSelection(C_tslist<C_geometric>& selection, T_slist_compare compare) {
    if (elements_.isEmpty()) {
        elements_.take(selection);
        return;
    }
    if (selection.count() == 1) {
        C_geometric* element = selection.get();
        C_tslist_iter<C_geometric> it(elements_);
        while (C_geometric* picked = it.next())
            if (picked == element) return;
        elements_.insert(element);
        return;
    }
    elements_.merge(selection, compare);
}

void C_asm_data::watchElements() {
    watched_.clear();
    C_tslist_iter<C_geometric> it(elements_);
    while (C_geometric* e = it.next())
        if (is_element(e) && !deleted_.count(e)) watched_.insert(e);
    if (is_element(reference_) && !deleted_.count(reference_)) watched_.insert(reference_);
    if (!registered_) {
        watching().push_back(this);
        registered_ = true;
        if (!C_geometric::deletionHook) C_geometric::deletionHook = asm_data_element_destroyed;
    }
}

void C_asm_data::stopWatching() {
    watched_.clear();
    if (!registered_) return;
    auto& list = watching();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    registered_ = false;
}

int C_asm_data::dropDeletedElements() {
    if (deleted_.empty()) return 0;
    int dropped = 0;
    C_tslist<C_geometric> kept;
    while (!elements_.isEmpty()) {
        C_geometric* e = elements_.get();
        if (deleted_.count(e))
            ++dropped;
        else
            kept.append(e);
    }
    elements_.take(kept);
    if (deleted_.count(reference_)) {
        reference_ = nullptr;
        ++dropped;
    }
    deleted_.clear();
    return dropped;
}

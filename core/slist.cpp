// core/slist.cpp - C_slist: nodes, iteration and the sorting set operations.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/slist.h"

#include "core/error.h"

#include <new>

C_slist::~C_slist() {
    if (last_ == nullptr) return;
    core_error_hook("~C_slist", 14);
    // Reached only when the hook returns (tests): free the nodes rather than leak them.
    clear();
}

int C_slist::count() const {
    if (last_ == nullptr) return 0;
    int n = 0;
    const Node* node = last_;
    do {
        ++n;
        node = node->next;
    } while (node != last_);
    return n;
}

C_slist::Node* C_slist::newNode(void* element, const char* place) {
    if (element == nullptr) {
        core_error_hook(place, 39);
        return nullptr;
    }
    Node* node = new (std::nothrow) Node{nullptr, element};
    if (node == nullptr) core_error_hook(place, 1);
    return node;
}

void C_slist::linkFront(Node* node) {
    if (last_ == nullptr) {
        node->next = node;
        last_ = node;
    } else {
        node->next = last_->next;
        last_->next = node;
    }
}

void C_slist::linkBack(Node* node) {
    linkFront(node);
    last_ = node;
}

void C_slist::insert(void* element) {
    if (Node* node = newNode(element, "C_slist (insert)")) linkFront(node);
}

void C_slist::append(void* element) {
    if (Node* node = newNode(element, "C_slist (append)")) linkBack(node);
}

void* C_slist::get() {
    if (last_ == nullptr) return nullptr;
    Node* first = last_->next;
    void* data = first->data;
    if (first == last_)
        last_ = nullptr;
    else
        last_->next = first->next;
    delete first;
    return data;
}

int C_slist::remove(const void* element) {
    if (last_ == nullptr) return 0;
    Node* prev = last_;
    do {
        Node* node = prev->next;
        if (node->data == element) {
            if (node == prev)
                last_ = nullptr;
            else {
                prev->next = node->next;
                if (node == last_) last_ = prev;
            }
            delete node;
            return 1;
        }
        prev = node;
    } while (prev != last_);
    return 0;
}

void C_slist::take(C_slist& other) {
    if (&other == this) return;
    if (last_ != nullptr) {
        core_error_hook("C_slist::take()", 14);
        return;
    }
    last_ = other.last_;
    other.last_ = nullptr;
}

void C_slist::clear() {
    if (last_ == nullptr) return;
    Node* node = last_->next;
    last_->next = nullptr;
    while (node != nullptr) {
        Node* next = node->next;
        delete node;
        node = next;
    }
    last_ = nullptr;
}

void C_slist::subtract(const C_slist& other, T_slist_compare cmp) {
    if (&other == this) {
        clear();  // every element removes itself
        return;
    }
    if (other.last_ == nullptr) return;
    const Node* theirs = other.last_;
    do {
        theirs = theirs->next;
        if (last_ == nullptr) return;
        Node* prev = last_;
        do {
            Node* node = prev->next;
            if (cmp(&node->data, &theirs->data) == 0) {
                remove(node->data);
                break;
            }
            prev = node;
        } while (prev != last_);
    } while (theirs != other.last_);
}

namespace {

// Stable merge sort of node pointers by their data: a right element goes first only when
// the left one compares greater, which gives the same order as an exchange sort that
// swaps neighbours on cmp > 0, in O(n log n) and safe for any comparison.
template <class Node>
void stable_sort_nodes(Node** a, Node** buffer, int n, T_slist_compare cmp) {
    for (int width = 1; width < n; width *= 2) {
        for (int lo = 0; lo < n; lo += 2 * width) {
            int mid = lo + width < n ? lo + width : n;
            int hi = lo + 2 * width < n ? lo + 2 * width : n;
            int i = lo, j = mid, k = lo;
            while (i < mid && j < hi) {
                if (cmp(&a[i]->data, &a[j]->data) > 0)
                    buffer[k++] = a[j++];
                else
                    buffer[k++] = a[i++];
            }
            while (i < mid) buffer[k++] = a[i++];
            while (j < hi) buffer[k++] = a[j++];
        }
        for (int k = 0; k < n; ++k) a[k] = buffer[k];
    }
}

} // namespace

// Takes the nodes of this list (and of `other`), sorts them and links them back, each in
// front of the previous one, so the greatest comes first. Nodes are reused, so nothing is
// allocated per element; when the array cannot be had the lists stay as they are.
void C_slist::sortInto(C_slist* other, T_slist_compare cmp, Reduce reduce) {
    int n = count() + (other != nullptr && other != this ? other->count() : 0);
    if (n == 0) return;
    Node** nodes = new (std::nothrow) Node*[2 * static_cast<long>(n)];
    if (nodes == nullptr) {
        core_error_hook("C_slist (merge)", 1);
        return;
    }
    int k = 0;
    C_slist* const sources[2] = {this, other != this ? other : nullptr};
    for (C_slist* list : sources) {
        if (list == nullptr || list->last_ == nullptr) continue;
        Node* node = list->last_->next;
        list->last_->next = nullptr;
        for (; node != nullptr; node = node->next) nodes[k++] = node;
        list->last_ = nullptr;
    }
    if (n > 1) stable_sort_nodes(nodes, nodes + n, n, cmp);

    if (reduce == Reduce::none || n == 1) {
        for (int i = 0; i < n; ++i) linkFront(nodes[i]);
    } else if (reduce == Reduce::duplicates) {
        Node* kept = nodes[0];
        linkFront(kept);
        for (int i = 1; i < n; ++i) {
            if (cmp(&kept->data, &nodes[i]->data) != 0) {
                kept = nodes[i];
                linkFront(kept);
            } else {
                delete nodes[i];
            }
        }
    } else {
        Node* kept = nodes[0];
        bool duplicate = false;
        for (int i = 1; i < n; ++i) {
            if (cmp(&kept->data, &nodes[i]->data) != 0) {
                if (duplicate)
                    delete kept;
                else
                    linkFront(kept);
                kept = nodes[i];
                duplicate = false;
            } else {
                duplicate = true;
                delete nodes[i];
            }
        }
        if (duplicate)
            delete kept;
        else
            linkFront(kept);
    }
    delete[] nodes;
}

void C_slist::merge(C_slist& other, T_slist_compare cmp) { sortInto(&other, cmp, Reduce::duplicates); }

void C_slist::keepSingles(T_slist_compare cmp) { sortInto(nullptr, cmp, Reduce::singles); }

void C_slist::sort(T_slist_compare cmp) { sortInto(nullptr, cmp, Reduce::none); }

void* C_slist_iter::next() {
    const C_slist::Node* last = list_->last_;
    if (last == nullptr) {
        current_ = nullptr;
        return nullptr;
    }
    if (current_ == nullptr)
        current_ = last->next;
    else if (current_ == last) {
        current_ = nullptr;
        return nullptr;
    } else
        current_ = current_->next;
    return current_->data;
}

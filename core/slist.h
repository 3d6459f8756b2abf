// core/slist.h - C_slist, the circular singly linked pointer list, its iterator and typed wrappers.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The list never owns its elements (only `C_tslist::deleteAll` frees them). Misuse goes to
// `core_error_hook`; a list must be emptied (get or clear) before it is destroyed.
#pragma once

/// Sort comparison over two element slots (each argument points to a stored pointer),
/// like the comparison of qsort: below, equal to or above 0.
using T_slist_compare = int (*)(const void* a, const void* b);

class C_slist {
public:
    C_slist() = default;
    /// A list with nodes left reports "~C_slist" with code 14.
    ~C_slist();
    C_slist(const C_slist&) = delete;
    C_slist& operator=(const C_slist&) = delete;

    bool isEmpty() const { return last_ == nullptr; }
    /// Counted by walking the list.
    int count() const;

    /// Puts the element in front of the first; null reports "C_slist (insert)" code 39.
    void insert(void* element);
    /// Puts the element behind the last; null reports "C_slist (append)" code 39.
    void append(void* element);
    /// Removes and returns the first element; null when the list is empty.
    void* get();
    /// Removes the first node holding this pointer: 1, or 0 when there is none.
    int remove(const void* element);
    /// Takes over all nodes of `other`; a non-empty receiver reports "C_slist::take()" code 14
    /// and takes nothing.
    void take(C_slist& other);
    /// Frees every node, the elements stay.
    void clear();

    // The sorting operations leave the list in descending order of `cmp`.

    /// Sorted union with `other`, equal elements once; `other` becomes empty.
    void merge(C_slist& other, T_slist_compare cmp);
    /// For each element of `other` in order, removes the first equal element of this list.
    void subtract(const C_slist& other, T_slist_compare cmp);
    /// Sorts, then removes every element that occurs more than once, with all its copies.
    void keepSingles(T_slist_compare cmp);
    /// Sorts, keeping equal elements.
    void sort(T_slist_compare cmp);

private:
    struct Node {
        Node* next;
        void* data;
    };
    enum class Reduce { none, duplicates, singles };

    Node* newNode(void* element, const char* place);
    void linkFront(Node* node);
    void linkBack(Node* node);
    void sortInto(C_slist* other, T_slist_compare cmp, Reduce reduce);

    Node* last_ = nullptr;  ///< its `next` is the first node

    friend class C_slist_iter;
};

class C_slist_iter {
public:
    explicit C_slist_iter(const C_slist& list) : list_(&list) {}
    /// Binds to `list` and goes back before its first element.
    void reset(const C_slist& list) { list_ = &list; current_ = nullptr; }
    /// The next element; null after the last, and the walk then starts again.
    void* next();

private:
    const C_slist::Node* current_ = nullptr;
    const C_slist* list_;
};

/// Typed access to a `C_slist`; same layout, every operation forwards.
template <class T>
class C_tslist : public C_slist {
public:
    C_tslist() = default;
    ~C_tslist() = default;

    T* get() { return static_cast<T*>(C_slist::get()); }
    void append(T* element) { C_slist::append(element); }
    void insert(T* element) { C_slist::insert(element); }
    int remove(const T* element) { return C_slist::remove(element); }
    void take(C_tslist& other) { C_slist::take(other); }
    void merge(C_tslist& other, T_slist_compare cmp) { C_slist::merge(other, cmp); }
    void subtract(const C_tslist& other, T_slist_compare cmp) { C_slist::subtract(other, cmp); }

    /// Takes every element out and deletes it (for lists that own their objects).
    void deleteAll() {
        while (T* element = get()) delete element;
    }
};

template <class T>
class C_tslist_iter : public C_slist_iter {
public:
    explicit C_tslist_iter(const C_tslist<T>& list) : C_slist_iter(list) {}
    void reset(const C_tslist<T>& list) { C_slist_iter::reset(list); }
    T* next() { return static_cast<T*>(C_slist_iter::next()); }
};

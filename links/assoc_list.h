// links/assoc_list.h - C_assoc_list, the link list of an element, its two walkers, and
// C_update_list, which lets the dependents of changed elements follow them in role order.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A link's data block is either null or a signed 16-bit byte count n (host order) followed
// by n bytes; each node owns its block.
#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "display/drawmode.h"

class C_display;
class C_geometric;
class C_mglist;
class C_pointer_map;
template <class T> class C_tslist;

/// A new data block holding the n bytes (n < 1 or more than 32767 gives null).
void* link_data_new(const void* bytes, int n);
/// A copy of a block (null gives null).
void* link_data_copy(const void* block);
/// Bytes held by a block (0 for null).
int link_data_size(const void* block);
/// The bytes of a block (null for null).
unsigned char* link_data_bytes(void* block);
const unsigned char* link_data_bytes(const void* block);
void link_data_free(void* block);

struct C_assoc_node {
    C_assoc_node* next = nullptr;
    std::int16_t role = 0;
    C_geometric* other = nullptr;
    void* data = nullptr;   ///< owned

    C_assoc_node(std::int16_t r, C_geometric* o, void* d) : role(r), other(o), data(d) {}
    ~C_assoc_node() { link_data_free(data); }
    C_assoc_node(const C_assoc_node&) = delete;
    C_assoc_node& operator=(const C_assoc_node&) = delete;
};

class C_assoc_list {
public:
    C_assoc_list() = default;
    /// Deep copy: each node gets its own data block; the copy lists the nodes in reverse.
    C_assoc_list(const C_assoc_list& other);
    C_assoc_list& operator=(const C_assoc_list&) = delete;
    /// A list that is not empty is reported ("~C_assoc_list", code 14) and then released.
    ~C_assoc_list();

    bool isEmpty() const { return head_ == nullptr; }
    int count() const;
    C_assoc_node* first() const { return head_; }

    /// A new node at the front; the list takes over the data block.
    void prepend(std::int16_t role, C_geometric* other, void* data);
    /// Drops each node that links to the given element, with its data.
    void removeValue(const C_geometric* element);
    /// Maps each node's other element through the map, dropping nodes that map to null.
    void remap(const C_pointer_map& map);
    /// Takes the first node off the list; the caller deletes it. Null when empty.
    C_assoc_node* takeFirst();
    /// Removes one node (found by address); 1 when it was in the list.
    int removeNode(C_assoc_node* node);
    /// Releases every node.
    void clear();
    /// Turns the order of the nodes round.
    void reverse();
    /// Frees the nodes keep(node) answers false for and turns the others round, in one pass.
    template <class Keep>
    void keepTurned(Keep keep) {
        C_assoc_node* turned = nullptr;
        while (C_assoc_node* node = head_) {
            head_ = node->next;
            if (keep(node)) {
                node->next = turned;
                turned = node;
            } else {
                delete node;
            }
        }
        head_ = turned;
    }

private:
    C_assoc_node* head_ = nullptr;
};

/// Walks an element's links; after the last one next answers 0 once and starts again.
class C_assoc_iter {
public:
    explicit C_assoc_iter(const C_assoc_list& list) : list_(&list) {}
    explicit C_assoc_iter(const C_geometric& element);
    std::int16_t next(std::int16_t& role, C_geometric*& other, void*& data);

private:
    const C_assoc_list* list_;
    const C_assoc_node* node_ = nullptr;
    bool started_ = false;
};

/// One pass over a list: the node under the cursor, then a step on; 0, outputs zeroed, at the end.
class C_assoc_cursor {
public:
    explicit C_assoc_cursor(const C_assoc_list& list) : node_(list.first()) {}
    std::int16_t next(std::int16_t& role, C_geometric*& other, void*& data);

private:
    const C_assoc_node* node_;
};

/// Dependents of changed elements, each with the link that makes it depend, and the run
/// that makes them follow.
///
/// Conceptually a chain with the latest entry at its front. Sorting puts the lowest role
/// priority first and the highest last (stable for equal priorities), and execute runs from
/// the end towards the front, so higher priorities update earlier. Adding costs constant
/// time and sorting n log n, so a list of many dependents never compares all pairs with
/// each other.
class C_update_list {
public:
    struct Entry {
        C_geometric* element;   ///< the dependent element
        std::int16_t role;      ///< the role as seen from the dependent element
        C_geometric* source;    ///< the element it follows
        void* data;             ///< the link's data block (not owned)
    };

    /// Tag of the constructor that starts from any element, fillets and dimensions included.
    struct T_any_start {};
    static constexpr T_any_start any_start{};

    /// Called once at the end of execute when an updated element bore the name "ACTUALIZED";
    /// the fit table installs it and refreshes its texts when its table is drawn. Null: none.
    static void (*refreshFitTable)();

    C_update_list() = default;
    /// The dependents of the element (null, fillets and dimensions start nothing). context is
    /// passed to every update: 0 draws on the screen, 1 does not.
    explicit C_update_list(C_geometric* element, int context = 0);
    /// The dependents of any element, fillets and dimensions too.
    C_update_list(T_any_start, C_geometric* element, int context = 0);
    /// Dependents of all elements of the list (fillets and dimensions start nothing; elements
    /// on hidden layers are skipped); no element of the list is collected as a dependent of
    /// another one.
    explicit C_update_list(const C_tslist<C_geometric>& elements, int context = 0);
    explicit C_update_list(const C_mglist& elements, int context = 0);
    C_update_list(const C_update_list&) = delete;
    C_update_list& operator=(const C_update_list&) = delete;

    /// Prepends an entry unless an equal one exists already (count above 0).
    void add(C_geometric* element, std::int16_t role, C_geometric* source, void* data);
    /// Number of entries equal to the given one: for role 25 every entry of role 25 for that
    /// element and every entry of role -25 whose source is the element; for role -25 every
    /// entry of role -25 with that source and every entry of role 25 whose element is the
    /// source; for any other role the entries with the same element, role, source and data.
    int count(C_geometric* element, std::int16_t role, C_geometric* source, void* data) const;
    /// Orders the entries by the priority of their roles (lowest at the front) and drops an
    /// entry equal to its neighbour.
    void sort();
    /// Sorts and updates every entry, the highest priority first (each element's
    /// updateFromLink with role, source, data and context; an element then named
    /// "ACTUALIZED" is counted and its name emptied); then sorts and updates all entries a
    /// second time. Ends with the fit-table refresh when something was counted.
    void execute();
    /// Draws every entry's element that has the display flag, front to end, then refreshes
    /// the display once. A null display draws nothing.
    void redraw(C_display* display, T_drawmode mode) const;

    int context() const { return context_; }
    /// The number of updates, over the list's lifetime, that left the updated element named
    /// "ACTUALIZED".
    int actualizedCount() const { return actualizedCount_; }
    int size() const { return static_cast<int>(entries_.size()); }
    /// The entries from the end of the list to its front: in the order they were added, and
    /// in update order once sorted.
    const std::vector<Entry>& entries() const { return entries_; }
    /// Priority of a role: the same for r and -r; a higher one is updated earlier.
    static int priority(int role);

private:
    struct Key_hash {
        std::size_t operator()(const Entry& e) const noexcept;
    };
    struct Key_equal {
        bool operator()(const Entry& a, const Entry& b) const noexcept;
    };

    /// The dependents of several elements, guarded by the marks (the list and array forms).
    void collectFromAll(C_geometric* const* elements, std::size_t n);
    /// The element both sides of a fillet link name: the element of role 25, the source of -25.
    static const C_geometric* filletOf(const Entry& e);
    void index(const Entry& e);
    void updateAll();

    std::vector<Entry> entries_;
    /// The entries other than of roles 25 and -25, for count.
    std::unordered_set<Entry, Key_hash, Key_equal> plain_;
    /// Entries of role 25 or -25 by the fillet they name.
    std::unordered_map<const C_geometric*, int> fillets_;
    int context_ = 0;
    int actualizedCount_ = 0;
};

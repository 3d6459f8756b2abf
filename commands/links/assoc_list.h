// commands/links/assoc_list.h - C_assoc_list, the link list of an element, its two walkers, and
// C_update_list, which follows links when an element changes.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A link's data block is null or a block that begins with a signed 16-bit byte count n (host
// order) followed by n bytes; every list node owns its own block.
#pragma once
#include <cstdint>
#include <vector>

class C_geometric;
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
    /// Copies every node with its own copy of the data block; the copy holds them reversed.
    C_assoc_list(const C_assoc_list& other);
    C_assoc_list& operator=(const C_assoc_list&) = delete;
    /// A list that is not empty is reported ("~C_assoc_list", code 14) and then released.
    ~C_assoc_list();

    bool isEmpty() const { return head_ == nullptr; }
    int count() const;
    C_assoc_node* first() const { return head_; }

    /// A new node at the front; the list takes over the data block.
    void prepend(std::int16_t role, C_geometric* other, void* data);
    /// Removes every node whose other element is the given one, freeing their data.
    void removeValue(const C_geometric* element);
    /// Replaces every node's other element through the map; nodes that map to null go.
    void remap(const C_pointer_map& map);
    /// Takes the first node off the list; the caller deletes it. Null when empty.
    C_assoc_node* takeFirst();
    /// Removes one node (found by address); 1 when it was in the list.
    int removeNode(C_assoc_node* node);
    /// Releases every node.
    void clear();
    /// Turns the order of the nodes round.
    void reverse();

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

/// Walks a list once: the node at the cursor, then advances; 0 with zeroed outputs at the end.
class C_assoc_cursor {
public:
    explicit C_assoc_cursor(const C_assoc_list& list) : node_(list.first()) {}
    std::int16_t next(std::int16_t& role, C_geometric*& other, void*& data);

private:
    const C_assoc_node* node_;
};

/// The elements that depend on changed elements, with the link that makes them depend.
class C_update_list {
public:
    struct Entry {
        C_geometric* element;   ///< the dependent element
        std::int16_t role;      ///< the role as seen from the dependent element
        C_geometric* source;    ///< the element it follows
        void* data;             ///< the link's data block (not owned)
    };

    C_update_list() = default;
    /// Collects the dependents of the element (fillets and dimensions start nothing).
    explicit C_update_list(C_geometric* element, int extra = 0);
    /// Collects the dependents of every element of the list.
    explicit C_update_list(const C_tslist<C_geometric>& elements, int extra = 0);

    /// Adds an entry unless an equal one is present.
    void add(C_geometric* element, std::int16_t role, C_geometric* source, void* data);
    /// Collects the dependents of one more element.
    void collectFrom(C_geometric* element);
    /// Orders the entries by the priority of their roles, merges adjacent equal entries and
    /// calls each entry's updateFromLink with the extra value (0 draw on the screen, 1 do not).
    void execute();

    int extra() const { return extra_; }
    void setExtra(int extra) { extra_ = extra; }
    const std::vector<Entry>& entries() const { return entries_; }
    /// Priority of a role: lower runs first.
    static int priority(int role);

private:
    std::vector<Entry> entries_;
    int extra_ = 0;
};

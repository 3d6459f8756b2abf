// database/load_relinker.h - C_load_relinker: the re-linking of a load's element tree (file
// identifiers made elements, links that only one end names dropped), done for most elements
// right after their records are read, for the rest by a walk after the records.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

class C_geometric;
class C_group;
class C_pointer_map;

/// The reader tells it of every member it links into the root (memberRead or memberMissed),
/// then calls walk and, once the partner records are re-linked too, settleWaiting.
///
/// Right after a member of the root is read, the elements of its tree whose links only the
/// base class re-points (lines, arcs, ellipses, texts, splines, construction lines and the plain
/// groups) are re-linked, when they name no partner and every identifier they name is read
/// already; one that names records further on is tried again once they are read. The walk then
/// re-links the others in the order of the tree and passes over those done; where none is left
/// it does not run. Each element is settled (one-sided links dropped, links in stored order) as
/// soon as the other ends of all its links are re-linked, whichever of the two does it: the
/// answer is the same as after the whole re-linking.
class C_load_relinker {
public:
    /// references: the file has partner identifiers (remapReferences); without them (old
    /// versions) the walk does it all.
    C_load_relinker(C_pointer_map& map, bool references);
    C_load_relinker(const C_load_relinker&) = delete;
    C_load_relinker& operator=(const C_load_relinker&) = delete;

    /// A member just linked into the root, read whole.
    void memberRead(C_geometric* member);
    /// A member linked into the root that was not read whole (a cut or damaged group).
    void memberMissed() { complete_ = false; }
    /// Re-links the elements of the tree not re-linked yet, in the order of the tree.
    void walk(C_group& root);
    /// Settles the elements still waiting: what is not re-linked by now never will be.
    void settleWaiting();
    /// Drops the one-sided links of e and puts its links in their stored order.
    static void settle(C_geometric* e);

    /// Whether the tree holds a fillet (at any depth).
    bool fillets() const { return fillets_; }
    /// The elements of the tree that name a partner, in the order of the tree.
    const std::vector<C_geometric*>& partnered() const { return partnered_; }

private:
    /// Re-links e early where it can be; answers its type.
    unsigned char readOne(C_geometric* e);
    void relinkEarly(C_geometric* e);
    void retryDeferred();
    void visit(C_geometric* e);
    void settleOthers(C_geometric* e, bool& ready);
    void settleResolved(C_geometric* e);
    static void visitFromWalk(C_geometric* e, void* context);
    void wait(C_geometric* e);
    void compactWaiting();

    C_pointer_map& map_;
    const bool references_;
    /// False once an element of the tree is left for the walk.
    bool complete_;
    bool fillets_ = false;
    std::vector<C_geometric*> partnered_;
    /// Elements waiting for the other ends of their links; the settled ones are let go of
    /// whenever it is full, so that it stays short.
    std::vector<C_geometric*> waiting_;
    std::size_t room_ = 1024;
    /// Elements naming identifiers not read yet, by the highest of them, lowest first.
    using Deferred = std::pair<std::uint64_t, C_geometric*>;
    std::priority_queue<Deferred, std::vector<Deferred>, std::greater<>> deferred_;
    /// The highest identifier of the records read so far.
    std::uint64_t highestRead_ = 0;
};

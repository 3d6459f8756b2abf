// database/spatial_index.h - C_spatial_index, a grid over the boxes of a group's members, and the
// draw pass that keeps one for the root group of a drawing while the drawing is drawn.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A hatch asks the drawing for the texts and dimensions in its box each time it is drawn; with a
// walk over every element that made a redraw quadratic in the drawing's size. While a draw pass
// lives the drawing does not change (drawing moves nothing), so after a few queries the pass
// makes an index of the root's members and the later ones use it. Inserting an element into the
// database drops the index.
#pragma once
#include <cstdint>
#include <vector>

#include "core/box.h"
#include "core/typeset.h"

class C_database;
class C_geometric;
class C_group;

class C_spatial_index {
public:
    /// Indexes the members of the group by their boxes as they are now: those of the types,
    /// and the groups and hatches (a query enters them).
    C_spatial_index(const C_group& group, const C_typeset& types);
    /// Every member of the types, group or hatch whose box meets the box (C_box::intersects),
    /// in ring order, and possibly some more.
    void candidates(const C_box& box, std::vector<C_geometric*>& out) const;
    int memberCount() const { return static_cast<int>(members_.size()); }
    /// Whether the group's ring still begins and ends with the members it had (a member
    /// appended or taken from either end outside the database makes the index old).
    bool sameEnds(const C_group& group) const;

private:
    std::vector<C_geometric*> members_;   // ring order
    const C_geometric* first_ = nullptr;
    const C_geometric* last_ = nullptr;
    std::vector<int> always_;             // members of any box: huge, empty or not finite
    double x0_ = 0, y0_ = 0, cellWidth_ = 1, cellHeight_ = 1;
    int columns_ = 0, rows_ = 0;
    std::vector<int> cellStart_;          // the members of cell c: cellItems_[cellStart_[c] ..]
    std::vector<int> cellItems_;
    mutable std::vector<int> scratch_;
};

/// While one lives (they nest), box queries of the database's root go through an index.
class C_draw_pass {
public:
    explicit C_draw_pass(C_database& db);
    ~C_draw_pass();
    C_draw_pass(const C_draw_pass&) = delete;
    C_draw_pass& operator=(const C_draw_pass&) = delete;

private:
    C_database& db_;
};

/// The index of the root group for queries of the types during a draw pass of the database
/// (made when the pass has asked a few times); null outside a pass and before.
const C_spatial_index* draw_pass_index(const C_database& db, const C_group& root, const C_typeset& types);
/// The drawing changed: a pass makes its index anew.
void draw_pass_changed(const C_database& db);

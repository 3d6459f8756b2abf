// commands/handlers/construction.cpp - the construction record.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/handlers/construction.h"

#include <algorithm>

#include "database/database.h"
#include "elements/base/database_view.h"
#include "elements/base/geometric.h"
#include "elements/group/group.h"

namespace {

constexpr int type_group = 15;

C_display* screen() {
    return C_database_view::current ? C_database_view::current->mainDisplay() : nullptr;
}

} // namespace

void transform_shown(C_geometric* e, const C_transform& m) {
    if (e->getType() != type_group) {
        if (e->isLayerShown()) e->transform(m);
        return;
    }
    std::vector<C_geometric*> members;
    C_member_iter it(static_cast<C_group&>(*e));
    while (C_geometric* member = it.next()) members.push_back(member);
    for (C_geometric* member : members) transform_shown(member, m);
    e->recomputeBox();
}

void C_construction::setParameters(const C_transform& matrix, std::vector<C_geometric*> first,
                                   std::vector<C_geometric*> second, std::vector<C_geometric*> third, int kind) {
    matrix_ = matrix;
    lists_[0] = std::move(first);
    lists_[1] = std::move(second);
    lists_[2] = std::move(third);
    kind_ = kind;
}

int C_construction::execute(C_event_sink*) {
    return 0;
}

void C_construction::forget(const C_geometric* element) {
    for (auto& l : lists_) l.erase(std::remove(l.begin(), l.end(), element), l.end());
}

bool C_construction::undoTransform() {
    if (!undoable_) return false;
    undoable_ = false;
    C_database* db = C_database::instance;
    if (!db) return false;
    C_display* d = screen();
    switch (kind_) {
    case 18:
    case 27: {
        const C_transform back = matrix_.inverse();
        const std::vector<C_geometric*> moved = lists_[0];
        for (C_geometric* e : moved) {
            if (d) e->draw(d, highlight_mode);
            if (kind_ == 27) transform_shown(e, back);
            else e->transform(back);
            if (d) e->draw(d, normal_mode);
        }
        return !moved.empty();
    }
    case 19:
    case 20:
    case 21: {
        // The copies leave the drawing; removing them also takes them out of the lists.
        const std::vector<C_geometric*> made = lists_[2];
        for (C_geometric* c : made) {
            db->deselect(c);
            c->putOutList();
            if (d) c->draw(d, highlight_mode);
            db->remove(c);
        }
        return !made.empty();
    }
    default: return false;
    }
}

C_construction& construction() {
    static C_construction record;
    return record;
}

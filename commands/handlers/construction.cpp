// commands/handlers/construction.cpp - the construction record.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/handlers/construction.h"

#include <algorithm>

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

C_construction& construction() {
    static C_construction record;
    return record;
}

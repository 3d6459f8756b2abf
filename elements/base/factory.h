// elements/base/factory.h - the element factory: the one table from the type code of an element
// record to the class that reads it.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The table lives in factory.cpp; a new element class adds its creator to its code's row there.
// A code of the drawing file whose class is not part of the program yet reads as an error of
// the group that holds it (C_group::restoreElement).
#pragma once
#include <cstdint>

#include "core/pointer_map.h"

class C_geometric;

/// A new element of the class with its default constructor, owned by the caller.
using T_element_creator = C_geometric* (*)();
/// The element that takes the place of one just read (the arc of a fillet of an old file, the
/// plain dimension of a variable dimension), owned by the caller; null keeps the element read.
using T_element_replacement = C_geometric* (*)(C_geometric& read);

struct C_element_class {
    unsigned char code = 0;
    const char* className = "";
    T_element_creator create = nullptr;
    T_element_replacement replace = nullptr;
};

namespace element_factory {

/// Gives a creator to a code the table names but whose class is not part of the program yet
/// (a stand-in for tests). Refused (false) for a code without a class, a code whose class is
/// built, a second creator and a null creator.
bool registerClass(const C_element_class& entry);
/// The class of a record type code; null when the program has none for it.
const C_element_class* find(int code);
/// A new element for the code; null when the program has no class for it.
C_geometric* create(int code);
/// The class the drawing file assigns to a record type code, whether or not it is part of the
/// program yet ("CTANGENT" for 31); null for codes without a class (10, 20, 25, 29, 30 ...).
const char* plannedClassName(int code);

/// The element counting switch: while it is on, every element read advances elementsRead;
/// while it is off, each restoreElement call starts the count at 0 again. Drawing insertion
/// turns it on.
extern bool elementCounting;
extern long elementsRead;

/// Elements read but not put into the drawing (invalid numbers, records cut by the end of the
/// file, elements replaced after reading). They stay alive until the load has re-linked its
/// identifiers, because the load's pointer map still names them; releaseDiscarded then
/// re-links and destroys them, so that no element keeps a link to them.
int discardedCount();
void discard(C_geometric* element);
/// Called by the top-level reader after remapLinks / remapReferences with the load's map.
void releaseDiscarded(C_pointer_map& map);

} // namespace element_factory

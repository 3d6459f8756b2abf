// felsway/src/entity/igs_name_list.cpp - the name list: adding, finding and marking the current entry.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "entity/igs_name_list.h"

#include <new>

NameList dwgLayerList;

void NameList::clear() {
  NameList* e = next;
  next = nullptr;
  while (e) {
    NameList* n = e->next;
    e->next = nullptr;  // freed one by one, never recursively
    delete e;
    e = n;
  }
  name.reset();
  entityIndex = colour = state = number = current = 0;
  tail = nullptr;
}

int NameList::add(const char* text, int index, int c, int s, int cur) {
  int ignored = 0;
  int found = findCurrent(text, &ignored);
  if (found > 0) return found;
  if (!tail) {
    if (name.set(text) != 0) return -1;
    number = 1;
    entityIndex = index, colour = c, state = s, current = cur;
    tail = this;
    return 1;
  }
  NameList* e = new (std::nothrow) NameList();
  if (!e || e->name.set(text) != 0) {
    delete e;
    return -1;
  }
  e->number = tail->number + 1;
  e->entityIndex = index, e->colour = c, e->state = s, e->current = cur;
  tail->next = e;
  tail = e;
  return e->number;
}

int NameList::find(const char* text, int* currentOut, int* entityIndexOut) const {
  for (const NameList* e = this; e && text; e = e->next)
    if (e->name.isSet() && e->name == text) {
      if (currentOut) *currentOut = e->current;
      if (entityIndexOut) *entityIndexOut = e->entityIndex;
      return e->number;
    }
  if (entityIndexOut) *entityIndexOut = 0;
  return 0;
}

int NameList::findCurrent(const char* text, int* currentOut) const {
  int index = 0;
  return find(text, currentOut, &index);
}

int NameList::markCurrent(const char* text) {
  int result = 0;
  for (NameList* e = this; e; e = e->next) {
    bool match = text && e->name.isSet() && e->name == text;
    e->current = match ? 1 : 0;
    if (match && result == 0) result = e->number;
  }
  return result;
}

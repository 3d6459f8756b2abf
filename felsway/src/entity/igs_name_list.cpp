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
  byName.reset();
  marked = nullptr;
  swept = false;
}

const NameList* NameList::named(const char* text) const {
  if (!text || !tail || !byName) return nullptr;
  auto it = byName->find(text);
  return it == byName->end() ? nullptr : it->second;
}

int NameList::add(const char* text, int index, int c, int s, int cur) {
  int ignored = 0;
  int found = findCurrent(text, &ignored);
  if (found > 0) return found;
  if (!text) return -1;
  try {
    if (!byName) byName = std::make_unique<std::unordered_map<std::string, NameList*>>();
    if (!tail) {
      if (name.set(text) != 0) return -1;
      byName->emplace(text, this);
      number = 1;
      entityIndex = index, colour = c, state = s, current = cur;
      if (cur) swept = false;
      tail = this;
      return 1;
    }
    NameList* e = new (std::nothrow) NameList();
    if (!e || e->name.set(text) != 0) {
      delete e;
      return -1;
    }
    byName->emplace(text, e);
    e->number = tail->number + 1;
    e->entityIndex = index, e->colour = c, e->state = s, e->current = cur;
    if (cur) swept = false;
    tail->next = e;
    tail = e;
    return e->number;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

int NameList::find(const char* text, int* currentOut, int* entityIndexOut) const {
  if (const NameList* e = named(text)) {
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
  if (!swept) {
    for (NameList* e = this; e; e = e->next) e->current = 0;
    swept = true;
  } else if (marked) {
    marked->current = 0;
  }
  marked = const_cast<NameList*>(named(text));
  if (!marked) return 0;
  marked->current = 1;
  return marked->number;
}

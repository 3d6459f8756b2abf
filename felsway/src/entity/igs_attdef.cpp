// felsway/src/entity/igs_attdef.cpp - attribute definition lists of blocks: entries, copies and unique tags.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "entity/igs_attdef.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

void AttributeDefinition::destroy(int flags) {
  if (flags & 1) {
    delete this;
    return;
  }
  release();
}

void AttributeDefinition::setPlacement(const AttributeDefinitionPlacement& p) {
  position = p.position;
  height = p.height;
  heightExtra = p.heightExtra;
  rotation = p.rotation;
  slant = p.slant;
  widthFactor = p.widthFactor;
  alignment = p.alignment;
  visible = p.visible;
}

void AttributeDefinition::reset() {
  // Texts still held are freed: a reset never drops an allocation.
  std::free(tag);
  std::free(prompt);
  if (kind == 1) {
    std::free(value);
    std::free(defaultValue);
  }
  number = 0;
  kind = 0;
  tag = prompt = nullptr;
  position.clear();
  value = nullptr;
  defaultValue = nullptr;
  height = 3.5;
  heightExtra = 0;
  rotation = 0;
  slant = 0;
  widthFactor = 1.0;
  style.clear();
  alignment = 0;
  visible = 0;
  next = nullptr;
}

void AttributeDefinition::release() { reset(); }

void AttributeDefinition::copyFrom(const AttributeDefinition& src) {
  number = src.number;
  kind = src.kind;
  tag = text_duplicate(src.tag);
  prompt = text_duplicate(src.prompt);
  position = src.position;
  if (kind == 1) {
    value = text_duplicate(src.value);
    defaultValue = text_duplicate(src.defaultValue);
  }
  height = src.height;
  heightExtra = src.heightExtra;
  rotation = src.rotation;
  widthFactor = src.widthFactor;
  alignment = src.alignment;
  next = nullptr;
}

AttributeDefinitionList& AttributeDefinitionList::operator=(AttributeDefinitionList&& other) noexcept {
  if (this != &other) {
    release();
    count = other.count;
    first = other.first;
    other.count = 0;
    other.first = nullptr;
  }
  return *this;
}

void AttributeDefinitionList::release() {
  AttributeDefinition* e = first;
  while (e) {
    AttributeDefinition* n = e->next;
    e->destroy(1);
    e = n;
  }
  count = 0;
  first = nullptr;
}

void AttributeDefinitionList::copyFrom(const AttributeDefinitionList& src) {
  count = src.count;
  AttributeDefinition** link = &first;
  while (*link) link = &(*link)->next;
  for (const AttributeDefinition* e = src.first; e; e = e->next) {
    AttributeDefinition* copy = new (std::nothrow) AttributeDefinition();
    if (!copy) break;
    copy->copyFrom(*e);
    *link = copy;
    link = &copy->next;
  }
}

AttributeDefinition* AttributeDefinitionList::append() {
  AttributeDefinition* entry = new (std::nothrow) AttributeDefinition();
  if (!entry) return nullptr;
  int n = 1;
  AttributeDefinition** link = &first;
  while (*link) {
    link = &(*link)->next;
    ++n;
  }
  *link = entry;
  entry->number = n;
  return entry;
}

AttributeDefinition* AttributeDefinitionList::lookup(const char* tag) const {
  if (!tag) return nullptr;
  for (AttributeDefinition* e = first; e; e = e->next)
    if (e->tag && std::strcmp(e->tag, tag) == 0) return e;
  return nullptr;
}

int AttributeDefinitionList::addDefinition(const char* tag, const char* prompt, const char* defaultValue,
                                           const Vector3d& position, double height, double rotation, double slant,
                                           double widthFactor, int alignment, int visible) {
  AttributeDefinition* e = append();
  if (!e) return 0;
  e->kind = 1;
  e->tag = text_duplicate(tag);
  e->prompt = text_duplicate(prompt);
  e->defaultValue = text_duplicate(defaultValue);
  e->setPlacement({position, height, 0, rotation, slant, widthFactor, alignment, visible});
  ++count;
  return e->number;
}

int AttributeDefinitionList::addAttribute(const char* tag, const char* value, const TextStyle& style,
                                          const Vector3d& position, double height, double rotation, double slant,
                                          double widthFactor, int alignment, int visible) {
  AttributeDefinition* e = append();
  if (!e) return -1;
  e->kind = 1;
  e->tag = text_duplicate(tag);
  e->value = text_duplicate(value);
  if (e->value) {
    // Trailing blanks go; the first character always stays.
    std::size_t n = std::strlen(e->value);
    while (n > 1 && e->value[n - 1] == ' ') e->value[--n] = 0;
  }
  e->style.copyFrom(style);
  e->setPlacement({position, height, 0, rotation, slant, widthFactor, alignment, visible});
  ++count;
  return 0;
}

char* AttributeDefinitionList::uniqueTag(const char* tag) const {
  if (!tag) tag = "";
  std::size_t size = std::strlen(tag) + 11;
  char* text = static_cast<char*>(std::malloc(size));
  if (!text) return nullptr;
  std::snprintf(text, size, "%s", tag);
  if (!lookup(text)) return text;
  for (int n = 2; n > 0; ++n) {
    std::snprintf(text, size, "%s%d", tag, n);
    if (!lookup(text)) break;
  }
  std::printf("-> ATTDEF / ATTRIB not unique, name changed to %s !\n", text);
  return text;
}

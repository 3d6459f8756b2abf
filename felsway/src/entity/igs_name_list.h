// felsway/src/entity/igs_name_list.h - NameList: named, numbered entries in insertion order (the DWG layer list).
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "entity/igs_owned.h"

/// The list object is itself the first entry; further entries belong to it. Names are
/// unique (compared byte for byte), numbers run 1, 2, 3 in list order, nothing is removed.
struct NameList {
  OwnedText name;
  int entityIndex = 0;
  int colour = 0;
  int state = 0;
  int number = 0;
  int current = 0;
  NameList* next = nullptr;
  NameList* tail = nullptr;  // list object only; null while empty
  /// List object only: its entries by name, and the one entry marked current (none: null),
  /// so that finding, adding and marking cost the same however long the list is.
  std::unique_ptr<std::unordered_map<std::string, NameList*>> byName;
  NameList* marked = nullptr;

  NameList() = default;
  ~NameList() { clear(); }
  NameList(const NameList&) = delete;
  NameList& operator=(const NameList&) = delete;

  /// An empty list (the entries it held are freed).
  void clear();
  /// The entry's number; an existing name keeps its entry and values; -1 without memory.
  int add(const char* text, int entityIndex, int colour, int state, int current);
  /// The number of the first entry named text (0 when none; then *entityIndexOut is 0 and
  /// *currentOut is left alone).
  int find(const char* text, int* currentOut, int* entityIndexOut) const;
  int findCurrent(const char* text, int* currentOut) const;
  /// current 1 on the entry named text, 0 on all others; its number, 0 when none. (Entries
  /// that were added current are cleared the first time; after that only the one marked.)
  int markCurrent(const char* text);

private:
  const NameList* named(const char* text) const;
  bool swept = false;  // every entry added current has been cleared once
};

/// The DWG layers of the run.
extern NameList dwgLayerList;

// felsway/src/entity/igs_name_list.h - NameList: named, numbered entries in insertion order (the DWG layer list).
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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
  /// current 1 on the entry named text, 0 on all others; its number, 0 when none.
  int markCurrent(const char* text);
};

/// The DWG layers of the run.
extern NameList dwgLayerList;

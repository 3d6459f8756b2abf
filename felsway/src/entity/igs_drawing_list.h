// felsway/src/entity/igs_drawing_list.h - the drawing list (drawings with their views) and the EUCLID view list.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "entity/igs_owned.h"

struct DrawingViewEntry {
  int value = 0;                   // never filled in this system
  std::unique_ptr<char[]> buffer;  // never filled in this system
  int viewIndex = 0;               // entity-table index of the view (410)

  void release() {
    value = 0;
    buffer.reset();
    viewIndex = 0;
  }
  /// Flag 2: delete[] of an array; else one record (flag 1 frees it, without flag 1 it is released in place).
  static void destroyArray(DrawingViewEntry* array, int flags);
  /// A new array of newCapacity entries holding the old ones moved (old deleted); null without memory.
  static DrawingViewEntry* growArray(DrawingViewEntry* old, int oldCapacity, int newCapacity) {
    return move_into_new_array(old, oldCapacity, newCapacity);
  }
};

struct DrawingEntry {
  int drawingIndex = 0;  // entity-table index of the drawing (404)
  int viewCount = 0;     // views filled in views
  DrawingViewEntry* views = nullptr;  // owned array (new[]), in the order of the view pointers

  DrawingEntry() = default;
  ~DrawingEntry() { release(); }
  DrawingEntry(DrawingEntry&& o) noexcept : drawingIndex(o.drawingIndex), viewCount(o.viewCount), views(o.views) {
    o.drawingIndex = o.viewCount = 0;
    o.views = nullptr;
  }
  DrawingEntry& operator=(DrawingEntry&& o) noexcept;
  DrawingEntry(const DrawingEntry&) = delete;
  DrawingEntry& operator=(const DrawingEntry&) = delete;

  /// Destroys the views array (when set), then zeroes the three words.
  void release();
  static void destroyArray(DrawingEntry* array, int flags);
  static DrawingEntry* growArray(DrawingEntry* old, int oldCapacity, int newCapacity) {
    return move_into_new_array(old, oldCapacity, newCapacity);
  }
};

/// The drawings of the sending file (IGES drawings, DXF and DWG viewports).
extern RecordArray<DrawingEntry> drawingList;
/// All view entities of a file sent by the system "EUCLID".
extern RecordArray<DrawingViewEntry> euclidViewList;

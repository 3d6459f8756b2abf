// felsway/src/entity/igs_drawing_list.cpp - drawing and view entries: release, destruction of arrays, the two lists.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "entity/igs_drawing_list.h"

RecordArray<DrawingEntry> drawingList;
RecordArray<DrawingViewEntry> euclidViewList;

void DrawingViewEntry::destroyArray(DrawingViewEntry* array, int flags) { destroy_records(array, flags); }

DrawingEntry& DrawingEntry::operator=(DrawingEntry&& o) noexcept {
  if (this != &o) {
    release();
    drawingIndex = o.drawingIndex;
    viewCount = o.viewCount;
    views = o.views;
    o.drawingIndex = o.viewCount = 0;
    o.views = nullptr;
  }
  return *this;
}

void DrawingEntry::release() {
  if (views) DrawingViewEntry::destroyArray(views, 3);
  views = nullptr;
  drawingIndex = viewCount = 0;
}

void DrawingEntry::destroyArray(DrawingEntry* array, int flags) { destroy_records(array, flags); }

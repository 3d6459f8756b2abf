// felsway/src/igs_dxf_tables.cpp - DXF table entries: destroying single records and whole arrays.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "igs_dxf_tables.h"

namespace {

template <class T>
void destroy(T* array, int flags) {
  if (!array) return;
  if (flags & 2)
    delete[] array;
  else if (flags & 1)
    delete array;
  else
    array->release();
}

}  // namespace

void DxfLayerEntry::destroyArray(DxfLayerEntry* array, int flags) { destroy(array, flags); }
void DxfLineTypeEntry::destroyArray(DxfLineTypeEntry* array, int flags) { destroy(array, flags); }
void DxfDimStyleEntry::destroyArray(DxfDimStyleEntry* array, int flags) { destroy(array, flags); }
void DxfTextStyleEntry::destroyArray(DxfTextStyleEntry* array, int flags) { destroy(array, flags); }

// felsway/src/entity/igs_dxf_tables.cpp - DXF table entries: destroying single records and whole arrays.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "entity/igs_dxf_tables.h"

void DxfLayerEntry::destroyArray(DxfLayerEntry* array, int flags) { destroy_records(array, flags); }
void DxfLineTypeEntry::destroyArray(DxfLineTypeEntry* array, int flags) { destroy_records(array, flags); }
void DxfDimStyleEntry::destroyArray(DxfDimStyleEntry* array, int flags) { destroy_records(array, flags); }
void DxfTextStyleEntry::destroyArray(DxfTextStyleEntry* array, int flags) { destroy_records(array, flags); }

// felsway/src/dxf_out/dxf_writer.cpp - the own DXF R12 writer's line-type table; its section writers are still absent.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dxf_out/dxf_writer.h"

#include <cstring>

#include "messages/trc_trace.h"

RecordArray<DxfLineTypeEntry> dxfLineTypes;
RecordArray<DxfLayerEntry> dxfLayers;

void dxf211(int lineStyle, const char* name, const char* description, double patternLength, int dashCount,
            const double* dashLengths) {
  trc_enter("dxf211");
  RecordArray<DxfLineTypeEntry>& t = dxfLineTypes;
  if (!t.data && t.create(10) != 0) return trc_exit();
  if (t.count >= t.capacity && t.grow((t.capacity + 1) * 2) != 0) return trc_exit();
  DxfLineTypeEntry& e = t.data[t.count];
  e.clear();
  e.name.set(name);
  e.description.set(description);
  e.styleClass = lineStyle;
  e.patternLength = patternLength;
  e.dashCount = dashCount > 0 ? dashCount : 0;
  if (e.dashCount > 0) {
    e.dashLengths.reset(new (std::nothrow) double[static_cast<size_t>(e.dashCount)]);
    if (!e.dashLengths) {
      e.clear();
      return trc_exit();
    }
    for (int i = 0; i < e.dashCount; ++i) e.dashLengths[i] = dashLengths ? dashLengths[i] : 0.0;
  }
  e.flags = 0;
  e.alignment = 0;
  ++t.count;
  trc_exit();
}

int dxf_linetype_count() { return dxfLineTypes.count; }

int dxf_linetype_style(int index) {
  return index >= 0 && index < dxfLineTypes.count ? dxfLineTypes.data[index].styleClass : 0;
}

const char* dxf_linetype_name(int index) {
  return index >= 0 && index < dxfLineTypes.count ? dxfLineTypes.data[index].name.get() : nullptr;
}

void dxf_linetype_release() { dxfLineTypes.destroy(); }

int dxf_write_header(FILE*) { return -1; }
int dxf_write_ltype(FILE*) { return -1; }
int dxf150(FILE*) { return -1; }
int dxf_write_tail(FILE*) { return -1; }
void dxf_assign_layers() {}

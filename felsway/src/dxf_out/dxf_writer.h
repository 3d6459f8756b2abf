// felsway/src/dxf_out/dxf_writer.h - the own DXF R12 writer's entries: sections, layer assignment and the line-type table.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The section writers are not part of this build yet: they answer failure, so an
// own DXF export ends with exit code 22. The line-type table is complete; the
// assignment tables fill it (zti201) and ask it (zti240).
#pragma once

#include <cstdio>

#include "entity/igs_dxf_tables.h"

/// The LTYPE and LAYER tables that the own DXF reader and writer share.
extern RecordArray<DxfLineTypeEntry> dxfLineTypes;
extern RecordArray<DxfLayerEntry> dxfLayers;

/// Appends a line type to the DXF line-type table (copies name, description, dashes).
void dxf211(int lineStyle, const char* name, const char* description, double patternLength, int dashCount,
            const double* dashLengths);
/// Entries of the DXF line-type table.
int dxf_linetype_count();
/// Drawing line style number (styleClass) of entry index; 0 for a bad index.
int dxf_linetype_style(int index);
/// Name of entry index, null for a bad index.
const char* dxf_linetype_name(int index);
/// Destroys the line-type table.
void dxf_linetype_release();

/// HEADER, LTYPE and LAYER sections and the tail after ENTITIES; 0 on success.
int dxf_write_header(FILE* out);
int dxf_write_ltype(FILE* out);
int dxf150(FILE* out);
int dxf_write_tail(FILE* out);
/// Layer assignment of the export's line styles and widths.
void dxf_assign_layers();

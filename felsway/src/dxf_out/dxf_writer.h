// felsway/src/dxf_out/dxf_writer.h - the own DXF R12 writer: file head, line-type and layer tables, entity and block records.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Entity records go to the current target: the ENTITIES section file, or the block being
// written. Blocks are collected whole and then appended to the BLOCKS section file, so that
// a nested group's block never lands inside its parent's definition.
#pragma once

#include <cstdio>
#include <string>

#include "entity/igs_dxf_tables.h"

struct IgsLine;
struct IgsCircularArc;
struct IgsCopiousData;
struct IgsPoint;
struct IgsGeneralNote;
struct IgsLeader;
struct IgsConicArc;
struct IgsTransformMatrix;
struct IgsParametricSpline;
struct IgsAttributes;

/// The LTYPE and LAYER tables that the own DXF reader and writer share.
extern RecordArray<DxfLineTypeEntry> dxfLineTypes;
extern RecordArray<DxfLayerEntry> dxfLayers;

/// Appends a line type to the DXF line-type table (copies name, description, dashes).
void dxf211(int lineStyle, const char* name, const char* description, double patternLength, int dashCount,
            const double* dashLengths);
int dxf_linetype_count();
/// Drawing line style number (styleClass) of entry index; 0 for a bad index.
int dxf_linetype_style(int index);
/// Name of entry index, null for a bad index.
const char* dxf_linetype_name(int index);
void dxf_linetype_release();

/// The two comment records (start file); 0.
int dxf_sse100();
/// HEADER section (global file); 0.
int dxf_gte100();
/// Opens TABLES and writes the LTYPE table (directory file); 0.
int gte110();
/// Layer group of one record of these attributes, written to out (null: the current target).
int dxf105(FILE* out, const IgsAttributes& attributes);
/// A layer of the drawing as its layer record gives it (line font 0, colour 0: none given).
void dxf_define_layer(const char* name, int lineFont, int colour, bool shown);
/// DXF layer name of a drawing layer; a new layer on first use, with the record's colour,
/// line type and state or the line type of line font; entry: the layer's table entry.
std::string dxf_drawing_layer(const char* drawingName, int lineFont, const DxfLayerEntry** entry);
/// LAYER table and the end of TABLES (directory file); 0.
int dxf150();
/// Forgets the layers, the block counter and the targets (start of an export).
void dxf_reset_output();

/// Current target of entity records.
void dxf_put(const std::string& text);
/// Starts a block (name made valid and unique); its records collect until dxf_end_block.
void dxf_begin_block(const char* name, const IgsAttributes& attributes);
/// Ends the block: its definition goes to the BLOCKS file, an INSERT at insertion point,
/// scale and rotation (radians) to the enclosing target when insert is set.
void dxf_end_block(bool insert, double x, double y, double scale, double rotation);
/// Drops the innermost open block (a group without members).
void dxf_discard_block();
/// Layer name of (line font, line weight) when "_LAYR numm" asks for it; a new layer on first use.
std::string dxf_layer_name(int lineFont, double weight);
/// Number of open blocks.
int dxf_block_depth();

/// Entity records.
void vds240_dxf(IgsLine& line);
void vds280_dxf(IgsCircularArc& arc);
void vds710_dxf(const IgsCopiousData& data, int form);
void vds200_dxf(const IgsPoint& point);
/// A general note as TEXT records, one per string.
void vds440_dxf(const IgsGeneralNote& note);
/// A leader as lines.
void vds520_dxf(const IgsLeader& leader);
/// A conic arc or a spline as a POLYLINE through points on the curve.
void dxf_conic_polyline(const IgsConicArc& conic, const IgsTransformMatrix& matrix);
void dxf_spline_polyline(const IgsParametricSpline& spline);

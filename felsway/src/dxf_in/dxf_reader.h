// felsway/src/dxf_in/dxf_reader.h - the own DXF R12 reader: group record, tables, entity readers and section readers.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Turns the group pairs of a DXF file (untrusted) into entity table entries carrying the
// IGES reader's types and records. Each section reader works on the open stream and the
// caller's current pair (code and value), which it updates in place. End of file stops
// the loop that meets it and is no error in itself.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "entity/geo_values.h"
#include "entity/igs_dxf_tables.h"

// The table records under the names both directions use.
using DxfLayerRecord = DxfLayerEntry;
using DxfLineTypeRecord = DxfLineTypeEntry;
using DxfTextStyleRecord = DxfTextStyleEntry;
using DxfDimStyleRecord = DxfDimStyleEntry;

/// The groups of the one object being read; a later group of a code overwrites an earlier one,
/// except code 49, whose values are collected.
struct DxfGroupRecord {
  std::string texts[9];     // codes 1 to 9
  std::string continued;    // every code 3 in file order: the pieces an MTEXT puts before its code 1
  Vector3d points[9];       // point n: codes 10+n, 20+n, 30+n
  double thickness = 0;     // 39
  double reals[9] = {};     // 40 to 48
  std::vector<double> dashes;  // 49, in file order
  double angles[9] = {};    // 50 to 58, degrees
  int colour = 0;           // 62, absolute value
  bool colourGiven = false;  // a 62 was read (without one an entity is BYLAYER)
  bool colourOff = false;    // the 62 was negative: a layer that is off
  int follows = 0;          // 66
  int paperSpace = 0;       // 67
  int viewportStatus = 0;   // 68
  int viewportNumber = 0;   // 69
  int ints[9] = {};         // 70 to 78
  double reals140[9] = {};  // 140 to 148
  int ints170[9] = {};      // 170 to 178
  Vector3d extrusion;       // 210, 220, 230

  /// Empties the texts and zeroes every number; the code-49 storage is kept.
  void clear();
  const std::string& text(int code) const { return texts[code - 1]; }
};
extern DxfGroupRecord dxfGroups;

/// The HEADER's dimension variables, its current dimension style and spline type.
struct DxfHeaderRecord {
  DxfDimStyleEntry dimensions;  // name stays empty
  OwnedText dimStyle;           // $DIMSTYLE
  int splineType = 0;           // $SPLINETYPE
  int insUnits = -1;            // $INSUNITS, -1 not given
  int measurement = -1;         // $MEASUREMENT (0 imperial, 1 metric), -1 not given
  void clear();
};
extern DxfHeaderRecord dxfHeader;

/// DIMSTYLE and STYLE tables of the reader (LAYER and LTYPE are dxfLayers and dxfLineTypes).
extern RecordArray<DxfDimStyleEntry> dxfDimStyles;
extern RecordArray<DxfTextStyleEntry> dxfTextStyles;

/// The value buffer size the Part's pair reader names; the reader keeps values whole.
constexpr int kDxfValueSize = 255;

// ---- Pairs and objects ----------------------------------------------------------------------

/// Stores one group in dxfGroups.
int hvd500(int code, const std::string& value);
/// Reads the groups of one object (dxfGroups cleared first); position = the line of its code-0
/// line. The pair that ends it (code 0 or above 1005) stays in code and value. -1 at the end of
/// the file.
int hvd502(FILE* stream, long* position, int* code, std::string& value);
/// The next pair; -1 at the end of the file.
int dxf_read_pair(FILE* stream, int* code, std::string& value);

// ---- Mode settings and the section frame ------------------------------------------------------

/// Own DXF defaults before the configuration is read: dimension mode 1, statistics on, unit inch.
void stt510();
/// After the configuration: layers under their source names.
void stt520();
/// The HEADER pass (first section); 0 when a HEADER section was met.
int stt840(FILE* file);
/// TABLES, BLOCKS, ENTITIES (stream after the section name); 0.
int stt842(FILE* file);
int stt844(FILE* file);
int stt846(FILE* file);
/// The entity loop; father = the block whose entities are read, 0 in ENTITIES. 0, or -1 when
/// no entry could be made for a 3DFACE.
int stt847(FILE* file, int father, int* code, std::string& value, bool pending);
/// Links instances and dimensions to their blocks.
int stt845();
/// Releases the tables after the script.
void stt849();
/// The HEADER pass of the import (the reader reset first): warning 972 and the stream back at
/// its start when the file has no HEADER; true when a HEADER was read.
bool dxf_header_pass(FILE* file);
/// Without a _UNIT line in the configuration, the unit the header names ($INSUNITS, else
/// $MEASUREMENT) replaces the inch default.
void dxf_take_file_unit();
/// The section loop of the import step: TABLES, BLOCKS and ENTITIES read, every other section
/// skipped, warnings 973, 974, 976, the resolution step; the number of sections read (the HEADER
/// pass included): 0 means the file holds none, -1 that it is refused (blocks nested deeper than
/// the conversion follows, or inserts dissolving into more instances than it makes).
int dxf_section_loop(FILE* file);
/// Back to an empty reader (tables, lists, header); the start of every own DXF import.
void dxf_reader_reset();
/// True when the reader made no drawing or its drawing has no view.
bool dxf_drawing_list_empty();

// ---- Tables -------------------------------------------------------------------------------------

int dxf100(int count);
int dxf110();
int dxf120(const char* name);
int dxf190();
int dxf200(int count);
int dxf210();
int dxf220(const char* name);
/// The drawing's line type a line type's name tells (1 dashed and dotted, 2 dash-dot and centre
/// line, 61 dash-dot-dot and phantom), 0 for a name that tells none.
int dxf_line_style_of_name(const char* name);
/// dxf220; a name the table lacks but whose kind its name tells gets an entry of that kind.
int dxf_line_type_index(const char* name);
int dxf290();
int dxf300(int count);
int dxf310();
int dxf320(const char* name);
int dxf390();
int dxf400(int count);
int dxf410();
int dxf420(const char* name);
int dxf490();
/// The drawing's line type (0 solid, 1 dashed, 2 dash-dot, 61 dash-dot-dot) of a line type from
/// its dash count, first two dashes and pattern length.
int dxf_line_style(int dashCount, double d0, double d1, double patternLength);

// ---- Entities -----------------------------------------------------------------------------------

/// The common attribute step of an entry made from the current groups.
int ldv800(int index, long line, int father);

/// What an entity of a block takes from each insert that places it (bits): the insert's layer
/// (the entity lies on layer "0"), its colour (colour BYBLOCK), the colour of the layer the
/// entity comes to lie on (colour BYLAYER on layer "0").
constexpr unsigned kDxfTakesLayer = 1, kDxfTakesColour = 2, kDxfTakesLayerColour = 4;
unsigned dxf_block_inheritance(int index);
/// The colour of the layer table's record index (7 outside the table).
int dxf_layer_colour(int index);
/// Forgets what the entities of the file read before took.
void dxf_block_inheritance_clear();
/// Attaches the object coordinate system of the extrusion; -1 without memory.
int ldv820(int index, const Vector3d& extrusion);
int ldv801(int* slot);  // LINE
int ldv802(int* slot);  // POINT
int ldv803(int* slot);  // CIRCLE
int ldv804(int* slot);  // ARC
int ldv806(int* slot);  // TRACE, SOLID
int ldv807(int* slot);  // TEXT
int ldv807_mtext(int* slot);  // MTEXT
int ldv808(int* slot);  // SHAPE
int ldv809(int* slot);  // BLOCK
int ldv810(int* slot);  // INSERT
int ldv811(int* slot);  // ATTDEF
int ldv812(int* slot);  // ATTRIB
int ldv813(FILE* stream, int* slot, int* code, std::string& value);  // POLYLINE
int ldv817(FILE* stream, int* slot, int* code, std::string& value);  // VIEWPORT
int ldv818(int* slot);  // DIMENSION
int ldv819();           // the drawing entity

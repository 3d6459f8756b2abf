// felsway/src/drawing_in/hse_reader.h - hse: the drawing text reader (header, indexing pass, member walk) and its element readers.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The text export is not kept in memory. The indexing pass notes each '@' record's drawing
// position (file length less the offset behind its '@'); an element reader seeks back to
// its record when the output dispatcher requests it. Readers answer 0 when read, -1 when a
// value fails to parse or the record or file ends too soon, -99 when not translated and
// -88 for a user element the configuration leaves out.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "entity/geo_values.h"

struct ElementHeader;
struct IgsPoint;
struct IgsLine;
struct IgsCircularArc;
struct IgsConicArc;
struct IgsTransformMatrix;
struct IgsParametricSpline;
struct IgsGeneralLabel;
struct IgsGeneralSymbol;
struct IgsGeneralNote;
struct IgsLeader;
struct IgsGroup;
struct IgsLayer;
struct IgsSubEntity;
struct IgsSectionedArea;
struct IgsCompositeCurve;
struct IgsCopiousData;
class PlaneKeyTable;

// ---- Start, header, indexing (Part of the driver and the entity model's loader) ----
void hse_reader_start();
void hse_reader_end();
/// Opens the text export named by the driver and reads its header; 0, -1 a header block cut
/// short or a file that ends before "general", -99 the file cannot be opened.
int hse100();
/// The header of a text export given by name (what hse100 does with the driver's name).
int hse_open(const char* fileName);
/// The same on an open stream, which the reader then owns (closes at hse_reader_end).
int hse_open_stream(FILE* file);
/// Next '@' record: 0 with its drawing position and entity type (0 for keywords without
/// one); -99 when no record is left.
int hse110(int* drawingPosition, int* entityType, ElementHeader* header);
/// The reference point of the header.
Vector3d hse101();
/// Result of the last hse100: 0, -1 or -99 (the driver fails the export on non-zero).
int hse_header_result();
/// Registers the reader's entries with the entity model.
void hse_register_services();

/// Header values the writers use.
struct DrawingExtents {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  double maxCoordinate = 0;
};
const DrawingExtents& hse_extents();
int hse_file_version();
/// The drawing's extent when no text export gives it (element files).
void hse_set_extents(double xMin, double yMin, double xMax, double yMax);
int hse_ellipse_version();
/// The plane key table of the header (null before hse100).
PlaneKeyTable* hse_plane_keys();

// ---- Member walk ----
void hse120();
/// 0 a member and its drawing position; 1 no further member; -2 no members.
int hse131(int entityIndex, int drawingPosition, int* memberPosition);
/// Linker hook for the member names "punkt" and "mass": always -1.
int hse211(const char* name, int* value);

// ---- Element readers ----
int hse200(int entityIndex, int drawingPosition, IgsPoint& point);
int hse240(int entityIndex, int drawingPosition, IgsLine& line);
int hse280(int entityIndex, int drawingPosition, IgsCircularArc& arc);
int hse220(int entityIndex, int drawingPosition, int* subType, IgsGeneralLabel& label, IgsGeneralSymbol& symbol);
int hse214(int entityIndex, int drawingPosition, IgsLeader& leader);
int hse320(int entityIndex, int drawingPosition, IgsConicArc& conic, IgsTransformMatrix& matrix);
int hse360(int entityIndex, int drawingPosition, IgsParametricSpline& spline);
/// Control points to polynomial segments; 0, -1 (error 370) without memory.
int hse951(const double* x, const double* y, int n, int degree, int closed, int* segmentCount,
           std::vector<double>& xCoefficients, std::vector<double>& yCoefficients);
/// Fills the spline record from the segments; 0, -1 without memory.
int hse952(const std::vector<double>& xCoefficients, const std::vector<double>& yCoefficients, int segmentCount,
           int degree, const char* statusWord, int colour, double planeValue, IgsParametricSpline& spline);
int hse440(int entityIndex, int drawingPosition, IgsGeneralNote& note);
/// "plane_part" as a sectioned area; 0, -1 another keyword, a bad value or the record's end.
int hse400(int entityIndex, int drawingPosition, IgsSectionedArea& area);
/// "contour_part" and "contour" as a composite curve (its kind in the line font); 0, -99
/// another keyword, -1 a bad value or the record's end.
int hse700(int entityIndex, int drawingPosition, IgsCompositeCurve& curve);
/// Hatch lines and the polygon primitives as copious data; a negative entity index reads
/// without touching the table. 0, -99 another keyword, no points or a hatch the level does
/// not carry, -1 a bad value or the record's end.
int hse710(int entityIndex, int drawingPosition, IgsCopiousData& data);
int hse680(int entityIndex, int drawingPosition, IgsGroup& group);
int hse600(int entityIndex, int drawingPosition, IgsGroup& group);
int hse888(int entityIndex, int drawingPosition, IgsLayer& layer);
/// The plane-list members: directory pointers of the entities by plane; 0, -1 none, -99 flag set.
int hse900(int flag, int drawingPosition, IgsSubEntity** members, int* count);

// ---- Driver questions ----
/// The drawing name found in the file; "cad_2d" (the text names none).
std::string hse800(const char* firstFile);
/// 0: the text carries no picture.
int hse805();
/// 0: supplies nothing.
int hse810(double value);
/// The minimum resolution of global.cfg.
int hse820(float* resolution);

// felsway/src/output/dpe_output.h - dpe: the output dispatcher, its son walks and the entity writers.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Writer answers: 0 written; -1 failed; -99 not written; -88 written as another type;
// -10 output made elsewhere. The dispatcher turns them into the states d, e, i and c.
#pragma once

#include <vector>

#include "entity/igs_attributes.h"

struct IgsColorDefinition;
struct IgsSubEntity;
struct IgsPoint;
struct IgsLine;
struct IgsCircularArc;
struct IgsConicArc;
struct IgsTransformMatrix;
struct IgsParametricSpline;
struct IgsGeneralNote;
struct IgsLeader;
struct IgsCopiousData;
struct IgsGroup;
struct IgsLayer;
struct IgsProperty;
struct IgsSectionedArea;
struct IgsCompositeCurve;
struct IgsDimension;
struct SectionRecord;

/// Argument of the son walks: the parent and the caller's son array.
struct SonWalk {
  int parent = 0;
  IgsSubEntity** array = nullptr;
  int* count = nullptr;
  int* capacity = nullptr;
  int* groupCounter = nullptr;
  IgsStatus status;
};

/// Writes every entity of the table; 0.
int dpe100();
int dpe150(SonWalk walk);
int dpe160(SonWalk walk);
void dpe220(int entityIndex, int drawingPosition, int* kind, SectionRecord& counts);
/// Writes an IGES colour definition entity; the entry's state becomes 'd'.
void dpe314(int entityIndex, const IgsColorDefinition& colour, SectionRecord& counts);
/// Leaf writers; 0, or -99 when the mode writes nothing for the kind.
int dpe200(int entityIndex, IgsPoint& point);
int dpe240(int entityIndex, IgsLine& line);
int dpe280(int entityIndex, IgsCircularArc& arc);
int dpe320(int entityIndex, IgsConicArc& conic, int matrixPointer, const IgsTransformMatrix& matrix);
int dpe330(int entityIndex, IgsParametricSpline& spline);
int dpe360(int entityIndex, IgsTransformMatrix& matrix);
int dpe440(int entityIndex, IgsGeneralNote& note);
int dpe560(int entityIndex, IgsLeader& leader);
int dpe710(int entityIndex, IgsCopiousData& data);
/// The conic with its matrix entity first; 0, -1 when the table cannot take the matrix.
int dpe_conic_sequence(int entityIndex, IgsConicArc& conic, IgsTransformMatrix& matrix);
/// Eight status characters of four digits.
void dpe850(const IgsStatus& status, char* out);
/// Whether an element that was read as a son of parent goes out (1) or not.
int dpe_keep_element(int parent, int blank);
/// Directory entry of an IGES entity written from pStart: type, form and attributes.
struct EntryFields {
  int type = 0;
  int form = 0;
  int lineFont = 0;
  int level = 0;
  int plane = -1;  // the entity's plane for the plane list; -1 the level
  int lineWeight = 0;
  int colour = 0;
  int matrix = 0;
  int structure = 0;
  IgsStatus status;
  const char* label = nullptr;
  int subscript = -1;  // the entity subscript word; -1 the entity's own index
};
void dpe_write_entry(int entityIndex, long pStart, const EntryFields& fields);
/// The fields of the attributes: the level of the element's layer, its plane kept aside, and
/// the blank digit 1 on a hidden layer.
EntryFields dpe_fields(int type, int form, const IgsAttributes& a);

// The drawing's layers as IGES levels: each layer record enters its number, name and state
// before the elements are written (layers come first in the walk).
void dpe_layers_clear();
void dpe_layer_enter(int number, const char* name, bool shown);
/// The level of the element's layer: the layer of its name, else the number of a name
/// "layerN" (the drawing's name for a layer without one), else 0.
int dpe_layer_level(const IgsAttributes& a);
/// True when the level is a layer that the drawing hides.
bool dpe_layer_hidden(int level);
/// The blank digit of the element: 1 when blanked itself or on a hidden layer.
int dpe_blank_digit(const IgsAttributes& a);
/// The plane an entity was written with (the plane list groups by it); 0 when unknown.
int dpe_written_plane(int entityIndex);
/// Level bits of the entry into its levelBits and the run's required levels.
void dpe_store_level_bits(int index);
bool dpe_iges();
bool dpe_own_dxf();
bool dpe_texts_allowed();

// Groups, subfigures, layers (dpe_groups.cpp).
int dpe600(int entityIndex, int drawingPosition, IgsGroup& group, int* groupCounter);
int dpe640(int entityIndex, int drawingPosition, IgsGroup& group, int* groupCounter);
int dpe680(int entityIndex, int drawingPosition, IgsGroup& group, int* groupCounter);
int dpe690(int definitionIndex, int ownSons, IgsGroup& definition, IgsSubEntity* members, int memberCount);
int dpe580(int entityIndex, IgsProperty& property);
int dpe888(int entityIndex, int drawingPosition, IgsLayer& layer);
int dpe900(int, int);
void dpe_subfigures_clear();

/// Son arrays of the compound writers: released with the writer.
struct SonArray {
  IgsSubEntity* data = nullptr;
  int count = 0;
  int capacity = 0;
  int groupCounter = 0;
  SonArray() = default;
  ~SonArray();
  SonArray(const SonArray&) = delete;
  SonArray& operator=(const SonArray&) = delete;
  /// n entries (at least 1); false without memory.
  bool make(int n);
  /// The walk of parent's sons into this array; counter null uses the array's own.
  SonWalk walk(int parent, int* counter, int blank, int subordinate, int use, int hierarchy);
};
/// The son array's first capacity: the entry's son count plus reserved, or 10 with the
/// three report lines when no son count was entered.
int dpe_son_capacity(int entityIndex, const char* module, bool sure, int reserved);

// Hatches, contours and dimensions (dpe_areas.cpp, dpe_dimensions.cpp).
int dpe400(int entityIndex, int drawingPosition, IgsSectionedArea& area);
int dpe420(int entityIndex, int drawingPosition, IgsSectionedArea& area);
int dpe421(int entityIndex, IgsSectionedArea& area, const IgsSubEntity* boundary, int count);
/// The composite curves the sons belong to (a son that is one counts as its own), each once
/// in order of first appearance; loose gets the sons that belong to none. 0 when there is none
/// such, -1 otherwise.
int dpe805(const IgsSubEntity* sons, int count, std::vector<int>& curves, std::vector<int>& loose);
/// Chains the sons at the positions given into contours of connected end points: each
/// contour a list of son positions. 0, -1 without memory.
int dpe800(const IgsSubEntity* sons, const std::vector<int>& slots, std::vector<std::vector<int>>& contours);
int dpe700(int entityIndex, int drawingPosition, IgsCompositeCurve& curve);
int dpe500(int entityIndex, int drawingPosition, IgsDimension& dimension);
int dpe505(int entityIndex, int drawingPosition, IgsDimension& dimension);

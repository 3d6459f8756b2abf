// felsway/src/convert/cee_convert.h - cee: the conversion of the entity table into script statements.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Converters return 0 converted, -88 written as part of something else (its sons as a
// group), -99 not to be converted, -10 try again later, -1 failed.
#pragma once

#include <memory>

#include "driver/scl_memory.h"
#include "entity/igs_params.h"
#include "entity/ldv_entity_table.h"

struct IgsColorDefinition;
struct SubfigureName;
struct IdList;

/// The subfigure name table the IGES conversion builds (read by the statistics report).
extern SubfigureName* subfigureNames;
extern int subfigureNameCount;

/// The view being converted: number -99 and entity 0 when none.
struct CurrentView {
  int number = -99;
  int entity = 0;
  int position = 0;
  TransformMatrix* matrix = nullptr;  // owned by the conversion driver
};
extern CurrentView currentView;

/// The collected-element list of the dispatcher: entries owned by the list.
struct CollectedList {
  IgsSubEntity* entries = nullptr;  // new[] array of capacity entries, or constructed in block
  int count = 0;
  int capacity = 0;
  HugeBlock block;  // the entries' memory where they were made in a block (the root walk's list)
  /// Releases every entry and the array.
  void release();
  /// Releases the counted entries' contents; the count becomes 0.
  void clear();
  /// The entries moved into a new[] array of fresh entries; false (list unchanged) without memory.
  bool grow(int fresh);
};

/// Ahead of cee100 (once the entity count is known): the memory of the root walk's list for
/// that many entries made ready meanwhile.
void cee_prepare_root_list(int entries);

/// Converts all entities of the table into script statements; 0 on success.
int cee100();
/// Opens the script and converts into it: 0, -7 when it cannot be opened, -5 when the conversion failed.
int cee_script_convert();
/// Writes every subfigure definition below the entity first; 0.
int cee180(int entry);
/// Collects the sons of father (0: the root walk) into list; 0, or -1 without memory.
int cee150(int father, const TransformMatrix* outer, const TransformMatrix* group, const int* allowed,
           int allowedCount, CollectedList& list);
/// Writes the collected entries; 0, or -1 without memory.
int cee160(int father, const TransformMatrix* outer, const TransformMatrix* group, CollectedList& list,
           IdList& ids);

// Attributes and transformation chains.
/// The attribute block from the directory entry.
void cee800(IgsAttributes& attributes, const IgsDirectoryEntry& directory);
/// The entity's combined chain matrix into entity.matrix (none for no matrix or the identity); 0.
int cee810(int entry);
/// A copy of the 124's matrix into out (parsed on first use); 0, or -1.
int cee820(int entry, TransformMatrix* out);
/// Copies the colour definition record of that entry; 0, -1 when the entry holds none.
int cee314(int entityIndex, IgsColorDefinition* out);
/// The layer name the attribute block carries, or null.
const char* cee195(int entry, const IgsAttributes& attributes);

// Views.
/// 0 when the entity is shown in the view, -1 when not.
int cee190(int entry, int viewNumber);
int cee191(int view, const char** name);
int cee192(int view);
/// The view matrix (drawing: the 404 whose origin is added, or -1) into out; 0, or -1.
int cee831(int view, int drawing, std::unique_ptr<TransformMatrix>* out);
int cee270(int view, IgsView* out);
int cee480(int entry, IgsProperty* out);

// Groups.
int cee850(int entry, IgsGroup* out, int* pointEntity, int* propertyEntity);
int cee841(int entry, IgsGroup* out, const char* prefix);

// Geometry readers (record copy and matrix copy). With view the record is not copied: view
// receives the entity's own record (out may be null).
int cee200(int entry, IgsPoint* out, std::unique_ptr<IgsTransformMatrix>* matrix, IgsPoint** view = nullptr);
int cee240(int entry, IgsLine* out, std::unique_ptr<IgsTransformMatrix>* matrix, IgsLine** view = nullptr);
int cee280(int entry, IgsCircularArc* out, std::unique_ptr<IgsTransformMatrix>* matrix,
           IgsCircularArc** view = nullptr);
int cee320(int entry, IgsConicArc* out, std::unique_ptr<IgsTransformMatrix>* matrix);
int cee360(int entry, IgsParametricSpline* out, std::unique_ptr<IgsTransformMatrix>* matrix);
int cee380(int entry, IgsBSplineCurve* out, std::unique_ptr<IgsTransformMatrix>* matrix);
int cee440(int entry, IgsGeneralNote* out, std::unique_ptr<IgsTransformMatrix>* matrix,
           IgsGeneralNote** view = nullptr);
int cee700(int entry, IgsCopiousData* out, std::unique_ptr<IgsTransformMatrix>* matrix);
int cee110(int entry, IgsPlane* out, std::unique_ptr<IgsTransformMatrix>* matrix);
int cee220(int entry, IgsFlash* out, std::unique_ptr<IgsTransformMatrix>* matrix);

/// Run-wide values of the conversion that tests and the statistics read.
struct ConversionState {
  int warning190 = 0;       // times warning 190 was given
  int depth = 0;            // protocol depth of the compound converters
  int libraryModels = 0;    // 1 while subfigure models are written
  double instanceScale = 1.0;
  int instanceNesting = 0;
  long dissolvedInstances = 0;  // instances dissolved in the run
  long undissolved = 0;  // instances left out: nested too deep or beyond the limit
  long dissolvedLimit = 200000;  // beyond it instances are not dissolved (the fuzz targets lower it)
  long textsLosingCharacters = 0;  // texts with characters the drawing's Latin-1 cannot hold
};
extern ConversionState conversionState;
/// Back to the start of a run (tests run several conversions in one process).
void cee_reset();

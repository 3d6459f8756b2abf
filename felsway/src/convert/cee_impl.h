// felsway/src/convert/cee_impl.h - helpers and converters shared by the conversion's files.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "convert/cee_convert.h"

struct IdList;

bool plusLevel();
bool b1Level();
/// Warning 190 at the entity: protocol and screen the first time, then the protocol only.
void cee_warning190(int entry);
/// A numbered message located at the entity's parameter data.
void cee_located(const char* module, int number, int severity, int kind, int entry);
void cee_clear_subfigure_names();
/// Builds the entry's record by type and calls its converter; the converter's result
/// (-2: the walk is to stop). With borrow (a root list, read by the element writer only) the
/// records of points, lines, arcs and notes are the entity's own, not copies.
int cee_dispatch(int entry, const TransformMatrix* outer, const TransformMatrix* group, IgsSubEntity& slot,
                 bool borrow);

// Compound converters.
int cee600(int entry, IgsGroup* record, const TransformMatrix* outer, const TransformMatrix* group, IdList& ids);
int cee720(int entry, IgsCompositeCurve* record, const TransformMatrix* outer, const TransformMatrix* group,
           std::unique_ptr<IgsTransformMatrix>* out, IdList& ids);
int cee390(int entry, IgsSectionedArea* record, const TransformMatrix* outer, const TransformMatrix* group, IdList& ids);
int cee465(int entry, IgsGeneralLabel* record, const TransformMatrix* outer, const TransformMatrix* group, IdList& ids);
int cee650(int entry, IgsGeneralSymbol* record, const TransformMatrix* outer, const TransformMatrix* group, IdList& ids);
int cee499(int entry, IgsSurface* record, const TransformMatrix* outer, const TransformMatrix* group, IdList& ids);

// Curves on surfaces (142) of 3D models.
/// What an entity is to the curves on surfaces of the file.
enum class SurfaceRole : unsigned char {
  none = 0,
  parameterCurve,  ///< a curve in a surface's parameter plane (a 142's BPTR, or below one only)
  surface,         ///< the surface a 142 lies on: no drawing element, left behind
  surfacePart,     ///< below such a surface only (its axis, generatrix ...)
};
/// Reads the curves on surfaces of the table and gives every entity its role; once per run,
/// before the walk.
void cee_mark_surface_curves();
SurfaceRole cee_surface_role(int entry);
/// The model-space curve (CPTR) of a 142, as an entry; 0 when it has none.
int cee_model_curve(int entry);
// Dimensions and leaders.
int cee500(int entry, IgsDimension* record, const TransformMatrix* outer, const TransformMatrix* group,
           std::unique_ptr<IgsTransformMatrix>* out, IdList& ids);
int cee505(int entry, IgsDimension* record, const TransformMatrix* outer, const TransformMatrix* group,
           std::unique_ptr<IgsTransformMatrix>* out, IdList& ids);
int cee512(int entry, IgsDimension* record, const TransformMatrix* outer, const TransformMatrix* group,
           std::unique_ptr<IgsTransformMatrix>* out);
int cee522(int entry, IgsDimension* record, const TransformMatrix* outer, const TransformMatrix* group,
           std::unique_ptr<IgsTransformMatrix>* out);
int cee532(int entry, IgsDimension* record, const TransformMatrix* outer, const TransformMatrix* group,
           std::unique_ptr<IgsTransformMatrix>* out);
int cee542(int entry, IgsDimension* record, const TransformMatrix* outer, const TransformMatrix* group,
           std::unique_ptr<IgsTransformMatrix>* out);
int cee552(int entry, IgsDimension* record, const TransformMatrix* outer, const TransformMatrix* group,
           std::unique_ptr<IgsTransformMatrix>* out);
int cee572(int entry, IgsDimension* record, const TransformMatrix* outer, const TransformMatrix* group,
           std::unique_ptr<IgsTransformMatrix>* out);
/// The converter of the entity's dimension type.
int cee_dimension_convert(int entry, IgsDimension* record, const TransformMatrix* outer, const TransformMatrix* group,
                          std::unique_ptr<IgsTransformMatrix>* out);
/// The dimension's parts as a geometry group named "MASS"; -88 written, -1 not.
int cee510(int entry, IgsDimension* record, const TransformMatrix* outer, const TransformMatrix* own, IdList& ids);
int cee582(int entry, IgsLeader* out, std::unique_ptr<IgsTransformMatrix>* matrix);
/// A leader as lines (and arcs about an angular dimension's vertex) with its arrowhead.
int cee580(int entry, IgsLeader& leader, const TransformMatrix* m, IdList& ids);
int cee585(int entry, IgsLeader& leader, const TransformMatrix* m, const Vector3d* centre, IdList& ids);
/// Attaches the measured arc of a radius or diameter dimension as its geometry list; 0 found.
int cee599(int entry, IgsDimension* record, const TransformMatrix* outer, const TransformMatrix* own);
int cee640(int entry, IgsGroup* record, std::unique_ptr<IgsTransformMatrix>* out);
int cee641(int entry, IgsGroup* record, const TransformMatrix* outer, const TransformMatrix* group,
           std::unique_ptr<IgsTransformMatrix>* out, IdList& ids);
int cee680(int entry, IgsGroup* record);
int cee870(int entry, IgsGroup* record);

/// The identity matrix (flag set).
TransformMatrix cee_identity();
/// The conversion matrix of a compound entity: its own matrix (or the identity), composed
/// after the parent for a physically dependent one.
TransformMatrix cee_conversion_matrix(int entry, const IgsAttributes& attributes, const TransformMatrix* parent);
/// Collects and writes the sons of a compound entity; the number written into ids, the
/// writer's result in *result (-1 when nothing was collected).
int cee_convert_sons(int entry, const TransformMatrix* outer, const TransformMatrix* group, const int* allowed,
                     int allowedCount, IdList& ids, int* result);

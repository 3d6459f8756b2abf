// felsway/src/output/vds_records.h - vds: the IGES parameter records of the entity kinds.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

struct IgsPoint;
struct IgsLine;
struct IgsCircularArc;
struct IgsColorDefinition;
struct IgsConicArc;
struct IgsParametricSpline;
struct IgsTransformMatrix;
struct IgsGeneralNote;
struct IgsGeneralLabel;
struct IgsLeader;
struct IgsProperty;
struct IgsGroup;
struct IgsCopiousData;
struct IgsSubEntity;
struct IgsSectionedArea;
struct IgsCompositeCurve;
struct IgsDimension;

void vds200(const IgsPoint& point);
/// The note pointer (0 without members) and, always, the leader count and leader pointers.
void vds220(const IgsGeneralLabel& label, const IgsSubEntity* members, int n);
/// Sets both Z of the record to 0.0 first.
void vds240(IgsLine& line);
void vds280(const IgsCircularArc& arc);
void vds314(const IgsColorDefinition& colour);
void vds320(const IgsConicArc& conic);
void vds330(const IgsParametricSpline& spline);
/// The spline as type 126 from its control points and knots (`degree` >= 1, knots for every point).
void vds332(const IgsParametricSpline& spline);
void vds360(const IgsTransformMatrix& matrix);
void vds440(const IgsGeneralNote& note);
void vds520(const IgsLeader& leader);
void vds580(const IgsProperty& property);
/// 406 form 3, the level function: two values, code 0 and the level's name.
void vds583(const std::string& levelName);
/// A name as an IGES string holds it: the blanks and line ends at its end left out, every other
/// control byte '_'; the level's names, the subfigures' and the groups' name properties.
std::string vds_name_text(const std::string& name);
/// A layer's name as an IGES level name: vds_name_text; an empty name is "layer" and the
/// number, as the drawing names such a layer.
std::string vds_level_name(const std::string& name, int number);
/// A list entity of type: n, the member pointers, the pointer lists (with a property's directory
/// pointer, not 0, that one property pointer).
void vds610(int type, const IgsSubEntity* members, int n, int property = 0);
/// 402 of the members; with a name property's directory pointer (not 0), that one property pointer.
void vds600(const IgsGroup& group, const IgsSubEntity* members, int n, int nameProperty = 0);
void vds680(const IgsGroup& instance, int definitionPointer);
void vds690(const IgsGroup& definition, const IgsSubEntity* members, int n);
void vds710(const IgsCopiousData& data);
/// The area's boundary: member 1 the outer curve, the others its islands.
void vds410(const IgsSectionedArea& area, const IgsSubEntity* boundary, int n);
void vds700(const IgsCompositeCurve& curve, const IgsSubEntity* members, int n);
/// 402 form 13: the dimension and its measured geometry (geometry[0] the dimension).
void vds505(const IgsDimension& dimension);
/// Dimension records from the dimension's part list (0 for a part the list lacks).
void vds510(const IgsDimension& dimension);
void vds512(const IgsDimension& dimension);
void vds514(const IgsDimension& dimension);
void vds518(const IgsDimension& dimension);

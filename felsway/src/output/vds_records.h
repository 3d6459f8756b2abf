// felsway/src/output/vds_records.h - vds: the IGES parameter records of the entity kinds.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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

void vds200(const IgsPoint& point);
/// The note pointer (0 without members) and, always, the leader count and leader pointers.
void vds220(const IgsGeneralLabel& label, const IgsSubEntity* members, int n);
/// Sets both Z of the record to 0.0 first.
void vds240(IgsLine& line);
void vds280(const IgsCircularArc& arc);
void vds314(const IgsColorDefinition& colour);
void vds320(const IgsConicArc& conic);
void vds330(const IgsParametricSpline& spline);
void vds360(const IgsTransformMatrix& matrix);
void vds440(const IgsGeneralNote& note);
void vds520(const IgsLeader& leader);
void vds580(const IgsProperty& property);
/// A list entity of type: n, the member pointers, the pointer lists.
void vds610(int type, const IgsSubEntity* members, int n);
void vds600(const IgsGroup& group, const IgsSubEntity* members, int n);
void vds680(const IgsGroup& instance, int definitionPointer);
void vds690(const IgsGroup& definition, const IgsSubEntity* members, int n);
void vds710(const IgsCopiousData& data);

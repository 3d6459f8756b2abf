// felsway/src/convert/cee_convert.h - the IGES-to-script converters' entries that the driver and the colour tables call.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The converters are not part of this build yet: cee100 answers failure, so an
// import ends with exit code 35 once its earlier steps succeed.
#pragma once

struct IgsColorDefinition;
struct SubfigureName;

/// The subfigure name table the IGES conversion builds (read by the statistics report).
extern SubfigureName* subfigureNames;
extern int subfigureNameCount;

/// Converts all entities of the table into script statements; 0 on success.
int cee100();
/// Copies the colour definition record of that entry; 0, -1 when the entry holds none.
int cee314(int entityIndex, IgsColorDefinition* out);

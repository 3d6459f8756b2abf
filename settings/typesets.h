// settings/typesets.h - the eighteen element-type sets that pickers hand to the database.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Built once at start-up, never changed. The mask keeps code mod 32, so codes 32 to 36 use
// the bits of 0 to 4; since no element code is below 7, no set picks up a wrong kind.
#pragma once
#include "core/typeset.h"

extern const C_typeset any_element_types;        ///< every kind but the coordinate point (33)
extern const C_typeset any_but_plane_types;      ///< as any_element_types without 27 and 28
extern const C_typeset plain_element_types;
extern const C_typeset hatch_types;
extern const C_typeset line_arc_types;
extern const C_typeset line_arc_group_types;
extern const C_typeset snap_element_types;       ///< whose points the standard point input catches
extern const C_typeset curve_text_types;
extern const C_typeset curve_text_constr_types;
extern const C_typeset group_types;
extern const C_typeset line_arc_types_alt;       ///< a second set with the members of line_arc_types
extern const C_typeset line_types;
extern const C_typeset arc_types;
extern const C_typeset ellipse_types;
extern const C_typeset dimension_types;
extern const C_typeset conic_types;
extern const C_typeset conic_text_types;
extern const C_typeset text_dimension_types;     ///< texts and dimensions a hatch keeps free

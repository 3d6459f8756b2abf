// elements/hatch/hatch_export_impl.h - what the '@' records of planes and hatches share: the
// record number text, the layer lines and the boundary members as contour parts.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

class C_geometric;
class C_group;
class C_output_file;

namespace hatch_export {

/// The record number of the next '@' record ("%d", or "%d.%d" inside a user block).
std::string record_number();
/// "#name" of the layer (or "#layer%d" for a layer without a name).
void write_layer_name(C_output_file& out, int layer);
/// "#%d %d %d %d default" with the colour and its components in the screen colour table.
void write_screen_colour(C_output_file& out, int colour);
/// Lines, arcs (with axis circles and fillets), ellipses and splines of the group as
/// "@line N.2.1.i" ... records in ring order; count is written after the geometry (the plane
/// counter of planes, 0 for hatches). A spline goes as its B-spline, or as lines along it where
/// none follows it. Other members are left out.
void write_contour_members(C_output_file& out, const C_group& group, const std::string& number, int layer,
                           int count);

}  // namespace hatch_export

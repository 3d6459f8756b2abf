// elements/single_point.h - queries shared by the elements that stand at one point
// (marker, coordinate point, reference drawing).
#pragma once

#include "core/point.h"
#include "core/slist.h"

class C_dim_params;
class C_geometric;

/// Deletes the points of out, then appends a copy of position when it lies inside the
/// polygon; answers the number appended.
int single_point_inside_polygon(const C_point& position, const C_tslist<C_point>& polygon,
                                C_tslist<C_point>& out);

/// Sets p1 and/or p2 of d to position where e1 and/or e2 is element; when neither is,
/// shows message 200.
void single_point_modify_dim(C_dim_params& d, const C_geometric* element, const C_point& position);

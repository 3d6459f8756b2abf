// elements/single_point.cpp - queries shared by the elements that stand at one point.
#include "elements/single_point.h"

#include "core/message.h"
#include "elements/dim_params.h"

int single_point_inside_polygon(const C_point& position, const C_tslist<C_point>& polygon,
                                C_tslist<C_point>& out) {
    out.deleteAll();
    if (!position.isInsidePolygon(polygon)) return 0;
    out.append(new C_point(position));
    return 1;
}

void single_point_modify_dim(C_dim_params& d, const C_geometric* element, const C_point& position) {
    bool measured = false;
    if (d.e1 == element) {
        d.p1 = position;
        measured = true;
    }
    if (d.e2 == element) {
        d.p2 = position;
        measured = true;
    }
    if (!measured) C_message(200).showBox();
}

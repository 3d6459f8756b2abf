// elements/base/single_point.h - queries shared by the elements that stand at one point
// (marker, coordinate point, reference drawing).
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/point.h"
#include "core/slist.h"
#include "elements/base/element.h"

class C_dim_params;
class C_geometric;

/// Deletes the points of out, then appends a copy of position when it lies inside the
/// polygon; answers the number appended.
int single_point_inside_polygon(const C_point& position, const C_tslist<C_point>& polygon,
                                C_tslist<C_point>& out);

/// Sets p1 and/or p2 of d to position where e1 and/or e2 is element; when neither is,
/// shows message 200.
void single_point_modify_dim(C_dim_params& d, const C_geometric* element, const C_point& position);

/// The base of the elements that stand at one point: the position and the queries that
/// answer it (box, distances, nearest and foot points, polygon test, dimension points).
class C_single_point : public C_element {
public:
    const C_point& position() const { return position_; }
    void setPosition(const C_point& p) { position_ = p; }

    using C_geometric::getBox;
    using C_geometric::significantPoint;

    C_box getBox() const override;
    double distance(const C_point& p) const override;
    double squaredDistance(const C_point& p) const override;
    C_point nearestPoint(const C_point& p) const override;
    C_point nearestEndPoint(const C_point& p) const override;
    double endPointDistance(const C_point& p) const override;
    double lot(C_point p) const override;
    C_point lotPoint(C_point p) const override;
    C_point significantPoint() const override;
    unsigned char whichPoint(C_point p) const override { return 1; }
    /// Deletes the points of out, then appends a copy of the position when it lies inside;
    /// answers the number appended.
    int insidePolygon(const C_tslist<C_point>& polygon, C_tslist<C_point>& out) const override;
    /// The dimension's measured point on this element becomes the position; message 200 when
    /// the element is neither of the dimension's two elements.
    void modifyDim(C_dim_params& d, C_point p) override;

protected:
    C_single_point() = default;
    explicit C_single_point(C_point position) : position_(position) {}
    C_single_point(C_attributes attributes, C_point position) : C_element(attributes), position_(position) {}
    C_single_point(const C_single_point& source) = default;
    C_single_point(const C_single_point& source, C_pointer_map& map)
        : C_element(source, map), position_(source.position_) {}

    C_point position_;
};

// elements/hatch/point_list_display.cpp - C_point_list_display: line-to points into a point list.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/hatch/point_list_display.h"

#include "core/mglist.h"

C_point_list_display::C_point_list_display(C_mplist& points) : points_(points) {}

C_point_list_display::~C_point_list_display() = default;

void C_point_list_display::lineTo(const C_point& p) {
    points_.append(p);
}

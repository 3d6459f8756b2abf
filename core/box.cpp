// core/box.cpp - C_box: ordering, containment, union, transformation and outline.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/box.h"

#include "core/slist.h"
#include "core/transform.h"

#include <algorithm>
#include <cmath>
#include <ostream>

C_box::C_box(char kind) {
    if (kind == 'i') {
        min.set(empty_box_limit, 0.0);
        max.set(-empty_box_limit, 0.0);
    }
}

C_box::C_box(const C_tslist<C_point>& points) {
    C_tslist_iter<C_point> it(points);
    const C_point* p = it.next();
    if (p == nullptr) return;
    min = *p;
    max = *p;
    while ((p = it.next()) != nullptr) {
        min.x = std::min(min.x, p->x);
        min.y = std::min(min.y, p->y);
        max.x = std::max(max.x, p->x);
        max.y = std::max(max.y, p->y);
    }
}

void C_box::set(double x0, double y0, double x1, double y1) {
    min.set(std::min(x0, x1), std::min(y0, y1));
    max.set(std::max(x0, x1), std::max(y0, y1));
}

void C_box::getCorners(double& x0, double& y0, double& x1, double& y1) const {
    x0 = min.x;
    y0 = min.y;
    x1 = max.x;
    y1 = max.y;
}

bool C_box::containsStrict(double x, double y) const {
    return min.x < x && x < max.x && min.y < y && y < max.y;
}

bool C_box::containsPoint(const C_point& p) const {
    return p.x + 1e-6 >= min.x && p.y + 1e-6 >= min.y && p.x - 1e-6 <= max.x && p.y - 1e-6 <= max.y;
}

bool C_box::isInside(const C_box& b) const {
    return min.x >= b.min.x && min.y >= b.min.y && max.x <= b.max.x && max.y <= b.max.y;
}

C_box C_box::united(const C_box& b) const {
    C_box r = *this;
    return r.unite(b);
}

C_box& C_box::unite(const C_box& b) {
    if (b.isEmpty()) return *this;
    if (isEmpty()) return *this = b;
    min.set(std::min(min.x, b.min.x), std::min(min.y, b.min.y));
    max.set(std::max(max.x, b.max.x), std::max(max.y, b.max.y));
    return *this;
}

void C_box::transform(const C_transform& t) {
    const C_point corners[4] = {t.apply(min), t.apply(C_point(min.x, max.y)), t.apply(max),
                                t.apply(C_point(max.x, min.y))};
    min = corners[0];
    max = corners[0];
    for (const C_point& p : corners) {
        min.set(std::min(min.x, p.x), std::min(min.y, p.y));
        max.set(std::max(max.x, p.x), std::max(max.y, p.y));
    }
}

void C_box::appendCorners(C_tslist<C_point>& points) const {
    points.append(new C_point(min));
    points.append(new C_point(min.x, max.y));
    points.append(new C_point(max));
    points.append(new C_point(max.x, min.y));
    points.append(new C_point(min));
}

int C_box::compareArea(const C_box& b) const {
    const double mine = std::fabs((max.x - min.x) * (max.y - min.y));
    const double theirs = std::fabs((b.max.x - b.min.x) * (b.max.y - b.min.y));
    if (std::fabs(mine - theirs) < 0.00001) return 0;
    return mine > theirs ? 1 : -1;
}

std::ostream& operator<<(std::ostream& out, const C_box& b) {
    return out << "(" << b.min.x << ", " << b.min.y << ")" << ",(" << b.max.x << ", " << b.max.y << ")\n";
}

// dimension/dimension_transform.cpp - moving, rotating, mirroring, scaling and stretching a
// dimension while its text stays readable and on the measured geometry's side; the stated
// direction is kept or turned, the value measured again, the text placed again, the fit renewed.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dimension/dimension.h"

#include <cmath>

#include "core/box.h"
#include "core/slist.h"
#include "core/transform.h"
#include "links/assoc_list.h"
#include "dimension/dimension_impl.h"
#include "elements/arc/arc.h"
#include "elements/ellipse/ellipse.h"
#include "elements/group/axo.h"
#include "elements/group/group.h"
#include "settings/settings.h"

using namespace dimension_impl;

namespace {

bool is_mirror(const C_transform& t) {
    return std::fabs(t.at(0, 0) + t.at(1, 1)) < 1e-5 && std::fabs(t.at(0, 1) - t.at(1, 0)) < 1e-5;
}

void exchange_sh(unsigned char& sh) {
    if (sh & 0x01)
        sh = static_cast<unsigned char>((sh & ~0x01) | 0x02);
    else if (sh & 0x02)
        sh = static_cast<unsigned char>((sh & ~0x02) | 0x01);
}

} // namespace

void CDIMENSION::transformValue(C_transform T) {
    transformWith(T, false);
}

void CDIMENSION::transformGeometry(C_transform T) {
    transformWith(T, true);
}

void CDIMENSION::transformWith(const C_transform& T, bool geometryOnly) {
    const bool mirror = is_mirror(T);
    const int axoMode = geometryOnly ? 0 : axo_transform_mode;
    const C_point a = textAnchor();
    const C_point K1 = d_.p1, K2 = polar(d_.p1, 100.0, textAngle(1));
    const C_point p1o = d_.p1, p2o = d_.p2;
    const C_point p1n = T.apply(d_.p1), p2n = T.apply(d_.p2), an = T.apply(a);
    if (axoMode == 1) adaptToAxonometry();
    if (axoMode == 2) d_.type = static_cast<unsigned char>(d_.type & 0x7f);
    const bool rotate = settings.rotateDimensions() != 0;
    if (geometryOnly || (rotate && !mirror) || axoMode != 0) {
        d_.angle = dir(p1n, T.apply(polar(d_.p1, 100.0, d_.angle)));
        d_.textOffsetAngle = dir(p1n, T.apply(polar(d_.p1, 100.0, d_.textOffsetAngle)));
    }
    auto changesSide = [&] {
        const C_point L2 = polar(d_.p1, 100.0, textAngle(1));
        return side_of(K1, K2, a) != side_of(d_.p1, L2, an);
    };
    auto reformat = [&] {
        if (!geometryOnly) formatValue(measure(1));
    };
    const int k = kind();
    switch (k) {
    case dim_kind_radius:
        d_.p1 = p1n;
        d_.p2 = p2n;
        reformat();
        break;
    case dim_kind_diameter: {
        const C_point c((p1n.x + p2n.x) / 2.0, (p1n.y + p2n.y) / 2.0);
        const double r = p1n.distance(p2n) / 2.0;
        if (!geometryOnly && !rotate && axoMode == 0) {
            setPoints(polar(c, r, d_.angle + pi), polar(c, r, d_.angle));
            if (mirror) mirrorTextPosition();
        } else {
            setPoints(p1n, p2n);
            if (changesSide())
                d_.lld = -d_.lld;
            else if (mirror)
                mirrorTextPosition();
        }
        reformat();
        placeText(referencePoint(1), textAnchor(), textLength() / 2.0);
        break;
    }
    case dim_kind_angle:
        if ((d_.nc & 0x40) && !geometryOnly) {
            d_.p1 = p1n;
            d_.p2 = p2n;
            d_.intersection = T.apply(d_.intersection);
            if (d_.e1) d_.of1 = d_.e1->whichPoint(d_.p1);
            if (d_.e2) d_.of2 = d_.e2->whichPoint(d_.p2);
            updateReflexFlag();
        } else {
            double s;
            angleStartPoint(&s);
            const C_point M = polar(d_.intersection, d_.lld, s + measure(0) / 2.0);
            d_.intersection = T.apply(d_.intersection);
            if (d_.e1 && d_.e2 && d_.e1 == d_.e2 && (d_.e1->getType() == 12 || d_.e1->getType() == 26)) {
                if (const auto* arc = dynamic_cast<const CARC*>(d_.e1)) setArcPoints(*arc);
            } else if (d_.e1 && d_.e2) {
                const unsigned char of1 = d_.of1, of2 = d_.of2;
                setAnglePoints(d_.e1, d_.e2, p1n, p2n, d_.intersection, T.apply(M));
                if (d_.p1 == p1n) {
                    d_.of1 = of1;
                    d_.of2 = of2;
                } else {
                    d_.of1 = of2;
                    d_.of2 = of1;
                    const int rays = d_.hv & 0x0c;
                    if (rays == 0x04 || rays == 0x08)
                        d_.hv = static_cast<unsigned char>((d_.hv & ~0x0c) | (rays ^ 0x0c));
                }
            } else {
                orderPoints(p1n, p2n);
            }
            if (mirror) mirrorTextPosition();
        }
        break;
    case dim_kind_text_on_line:
        d_.p1 = p1n;
        d_.p2 = p2n;
        if (changesSide())
            d_.lld = -d_.lld;
        else if (mirror)
            mirrorTextPosition();
        placeText(referencePoint(1), an, textLength() / 2.0);
        break;
    case dim_kind_text_on_arc:
        d_.intersection = T.apply(d_.intersection);
        setPoints(p1n, p2n);
        if (!(d_.p1 == p1n)) exchange_sh(d_.sh);
        break;
    case dim_kind_ellipse: {
        C_point q1 = p1n, q2 = p2n;
        const bool keepDirection = !geometryOnly && !rotate && axoMode == 0;
        if (keepDirection && d_.e1 && (d_.e1->getType() == 13 || d_.e1->getType() == 17))
            if (auto* ellipse = dynamic_cast<CELLIPSE*>(d_.e1)) ellipse->tangentPoints(d_.angle, q1, q2);
        const C_point q = polar(d_.intersection, d_.lld, d_.angle);
        d_.intersection = T.apply(d_.intersection);
        const double beta = dir(d_.intersection, T.apply(q));
        if (!keepDirection) d_.angle = beta > pi ? beta - pi : beta;
        const C_point G2 = polar(d_.intersection, std::fabs(d_.lld), d_.angle);
        if (side_of(d_.intersection, G2, q1) == 1) {
            d_.p1 = q1;
            d_.p2 = q2;
            if (mirror) d_.lld = -d_.lld;
        } else {
            d_.p1 = q2;
            d_.p2 = q1;
            const C_point H2 = polar(d_.p1, 100.0, d_.angle + half_pi);
            const double sigma = side_of(d_.p1, H2, d_.p2);
            const double delta = foot_on(d_.p1, H2, d_.p2).distance(d_.p2);
            if (mirror) {
                d_.lld = d_.lld - sigma * delta;
                mirrorTextPosition();
            } else {
                d_.lld = -(d_.lld + sigma * delta);
            }
        }
        reformat();
        placeText(referencePoint(1), textAnchor(), textLength() / 2.0);
        break;
    }
    default: {
        setPoints(p1n, p2n);
        if ((d_.nc & 0x15) == 0x15) {
            for (C_assoc_node* node = links().first(); node; node = node->next) {
                if (node->role != -2) continue;
                if (auto* R = dynamic_cast<CDIMENSION*>(node->other)) {
                    if (R->params().intersection == p1o)
                        d_.p1 = R->params().intersection;
                    else if (R->params().intersection == p2o)
                        d_.p2 = R->params().intersection;
                }
                break;
            }
        } else if (!geometryOnly && d_.copied && (d_.nc & 0x25) == 0x24) {
            d_.intersection = T.apply(d_.intersection);
        }
        if (!(d_.p1 == p1n)) {
            if (d_.nc & 0x04) {
                d_.nc = static_cast<unsigned char>(d_.nc ^ 0x08);
                exchange_sh(d_.sh);
            } else if (d_.nc & 0x02) {
                exchange_sh(d_.sh);
            }
        }
        if (d_.hv & 0x10) {
            if (mirror) {
                d_.p1 = p2n;
                d_.p2 = p1n;
            }
            d_.intersection = T.apply(d_.intersection);
            reformat();
            if (mirror) mirrorTextPosition();
            placeTextOnArc(textAnchor(), textLength() / 2.0);
        } else {
            reformat();
            if (geometryOnly) {
                if (mirror) {
                    if (changesSide())
                        d_.lld = -d_.lld;
                    else
                        mirrorTextPosition();
                }
            } else if (!((d_.hv & 3) && !mirror)) {
                if (changesSide())
                    d_.lld = -d_.lld;
                else if (mirror)
                    mirrorTextPosition();
            }
            if (!(d_.nc & 0x04)) placeText(referencePoint(1), textAnchor(), textLength() / 2.0);
        }
        break;
    }
    }
    fitRefresh();
    if (owner()) owner()->addMemberBox(this);
}

void CDIMENSION::transformPosition(C_transform T, double s) {
    if (settings.scaleDimensionTexts()) d_.height = static_cast<float>(d_.height * s);
    const double lld = d_.lld, dtd = d_.dtd;
    transformValue(T);
    d_.lld = lld * s;
    d_.dtd = dtd * s;
}

void CDIMENSION::stretch(const C_box& region, const C_point& d) {
    stretchWith([&region](const C_point& p) { return region.containsPointStrict(p); }, d);
}

void CDIMENSION::stretchRegion(const C_tslist<C_point>& polygon, const C_point& d) {
    stretchWith([&polygon](const C_point& p) { return p.isInsidePolygon(polygon) != 0; }, d);
}

template <class Inside>
void CDIMENSION::stretchWith(Inside inside, const C_point& d) {
    const double m0 = measure(0);
    const double L0 = textLength();
    const C_point p1o = d_.p1, p2o = d_.p2;
    const int k = kind();
    const int units = settings.angleUnit();
    bool moved = false, moved1 = false, moved2 = false;
    if (k == dim_kind_radius) {
        d_.p1 = d_.p1 + d;
        d_.p2 = d_.p2 + d;
        fitRefresh();
        if (owner()) owner()->addMemberBox(this);
        return;
    }
    if (k == dim_kind_text_on_line || k == dim_kind_text_on_arc) {
        if (inside(d_.p1) || inside(d_.p2) || inside(d_.intersection)) {
            d_.p1 = d_.p1 + d;
            d_.p2 = d_.p2 + d;
            d_.intersection = d_.intersection + d;
            moved = true;
        }
    } else if (k == dim_kind_ellipse) {
        if (inside(d_.p1) && inside(d_.p2)) {
            d_.p1 = d_.p1 + d;
            d_.p2 = d_.p2 + d;
            d_.intersection = d_.intersection + d;
            moved = true;
        }
    } else {
        if (inside(d_.p1)) {
            d_.p1 = d_.p1 + d;
            moved = moved1 = true;
        }
        if (inside(d_.p2)) {
            d_.p2 = d_.p2 + d;
            moved = moved2 = true;
        }
    }
    if (moved) {
        if (k == dim_kind_angle) {
            if (inside(d_.intersection)) d_.intersection = d_.intersection + d;
            formatValue(measure(1) * units / two_pi);
            if (!(d_.nc & 0x40)) placeTextAngular(textPosition(), textLength() / 2.0);
        } else if (k == dim_kind_text_on_line || k == dim_kind_text_on_arc) {
        } else if (d_.hv & 0x10) {
            if (moved1 && moved2) {
                d_.intersection = d_.intersection + d;
                orderPoints(d_.p1, d_.p2);
                formatValue(measure(1));
                placeTextOnArc(textAnchor(), textLength() / 2.0);
            } else {
                d_.p1 = p1o;
                d_.p2 = p2o;
            }
        } else if (!(d_.nc & 0x06)) {
            setPoints(d_.p1, d_.p2);
            formatValue(measure(1));
            placeText(referencePoint(1), textPosition(), textLength() / 2.0);
        } else {
            formatValue(measure(1));
            if (d_.nc & 0x02) {
                const double m = measure(0), L = textLength();
                if (m < L && m0 >= L0) {
                    d_.dtd += d_.height;
                } else if (m >= L && m0 < L0) {
                    d_.dtd = settings.dimensionStyle().dtd;
                    d_.pct = 0.5;
                }
            } else if ((d_.nc & 0x15) == 0x15) {
                const C_point from = moved2 ? p2o : p1o;
                const C_point to = moved2 ? d_.p2 : d_.p1;
                for (C_assoc_node* node = links().first(); node; node = node->next)
                    if (node->role == -2)
                        if (auto* R = dynamic_cast<CDIMENSION*>(node->other))
                            if (R->params().intersection == from) R->setIntersection(to);
            }
        }
        if (owner()) owner()->addMemberBox(this);
    }
    fitRefresh();
}

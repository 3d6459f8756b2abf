// dimension/dimension_queries.cpp - the element operations that pick, snap to, box, copy, compare,
// explode and re-link a dimension, and the upkeep of the chain, baseline and angle-chain forms.
// Nothing here draws.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dimension/dimension.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "core/box.h"
#include "core/pointer_map.h"
#include "core/slist.h"
#include "dimension/dimension_impl.h"
#include "elements/arc/arc.h"
#include "geometry/intersect.h"
#include "geometry/segment.h"
#include "settings/settings.h"

using namespace dimension_impl;

namespace {

// The box of an arc of the circle about c: its end points and the axis points inside the
// sweep.
void add_arc_box(std::vector<C_point>& points, const C_point& c, double r, double start, double span) {
    if (span < 0.0) {
        start += span;
        span = -span;
    }
    if (span > two_pi) span = two_pi;
    points.push_back(polar(c, r, start));
    points.push_back(polar(c, r, start + span));
    for (int k = 0; k < 4; ++k) {
        const double a = k * half_pi;
        if (angle_in_range(start, span, a)) points.push_back(polar(c, r, a));
    }
}

C_box box_of(const std::vector<C_point>& points) {
    C_box box('i');
    for (const C_point& p : points) box.unite(C_box(p, p));
    return box;
}

bool equal_texts(const C_string& a, const C_string& b) {
    if (a.isEmpty() && b.isEmpty()) return true;
    return a == b;
}

} // namespace

// --- picking and snapping ------------------------------------------------------------------------

unsigned char CDIMENSION::whichPoint(C_point p) const {
    if (p == d_.p1) return 1;
    if (p == d_.p2) return 2;
    return 0;
}

double CDIMENSION::squaredDistance(const C_point& p) const {
    const C_point T = textPosition();
    return std::min({p.distance2(d_.p1), p.distance2(d_.p2), p.distance2(T)});
}

double CDIMENSION::distance(const C_point& p) const {
    return std::sqrt(squaredDistance(p));
}

C_point CDIMENSION::nearestPoint(const C_point& p) const {
    const C_point T = textPosition();
    const double d1 = p.distance2(d_.p1), d2 = p.distance2(d_.p2), dt = p.distance2(T);
    // p2 wins a tie with p1; either wins a tie with the text position.
    const C_point& best = d2 <= d1 ? d_.p2 : d_.p1;
    const double db = std::min(d1, d2);
    return db <= dt ? best : T;
}

double CDIMENSION::lot(C_point) const {
    return HUGE_VAL;
}

// --- extent ------------------------------------------------------------------------------------------

namespace {

bool same_bits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool same_bits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

bool same_bits(const C_point& a, const C_point& b) {
    return same_bits(a.x, b.x) && same_bits(a.y, b.y);
}

bool same_text(const C_string& a, const C_string& b) {
    return std::strcmp(a.text(), b.text()) == 0;
}

bool same_style(const C_text_data& a, const C_text_data& b) {
    static_assert(sizeof(C_text_data) == 72, "a new field of C_text_data belongs in same_style");
    return same_bits(a.position, b.position) && same_bits(a.angle, b.angle) && same_bits(a.slant, b.slant) &&
           same_bits(a.height, b.height) && same_bits(a.widthFactor, b.widthFactor) &&
           same_bits(a.charSpacing, b.charSpacing) && same_bits(a.lineSpacing, b.lineSpacing) &&
           a.alignment == b.alignment && a.reserved == b.reserved && a.lines == b.lines &&
           a.longestLine == b.longestLine && same_text(a.font, b.font) && same_text(a.text, b.text);
}

} // namespace

// Every field the box and the drawing can read; e1, e2 and their point codes the box never reads.
bool dimension_impl::same_params(const C_dim_params& a, const C_dim_params& b) {
    static_assert(sizeof(C_dim_params) == 264, "a new field of C_dim_params belongs in same_params");
    return same_bits(a.p1, b.p1) && same_bits(a.p2, b.p2) && same_bits(a.intersection, b.intersection) &&
           same_bits(a.lld, b.lld) && same_bits(a.dtd, b.dtd) && same_bits(a.pct, b.pct) &&
           same_bits(a.angle, b.angle) && same_bits(a.mhld, b.mhld) && same_bits(a.unitFactor, b.unitFactor) &&
           same_bits(a.secondUnitFactor, b.secondUnitFactor) && same_bits(a.axoAngleI, b.axoAngleI) &&
           same_bits(a.axoAngleJ, b.axoAngleJ) && same_bits(a.textOffsetAngle, b.textOffsetAngle) &&
           same_bits(a.textOffsetDistance, b.textOffsetDistance) && same_bits(a.arcStart, b.arcStart) &&
           same_bits(a.arcSpan, b.arcSpan) && a.axoType == b.axoType && a.axoPlane == b.axoPlane &&
           a.copied == b.copied && a.decimals == b.decimals && a.arrow == b.arrow && a.toleranced == b.toleranced &&
           a.nc == b.nc && a.sh == b.sh && a.type == b.type && a.hv == b.hv && a.ps == b.ps && a.frame == b.frame &&
           a.extraFlags == b.extraFlags && same_bits(a.height, b.height) && same_bits(a.charSpacing, b.charSpacing) &&
           same_text(a.font, b.font) && same_text(a.text, b.text) && same_text(a.secondText, b.secondText) &&
           same_text(a.upper, b.upper) && same_text(a.lower, b.lower) && a.prefix == b.prefix &&
           same_text(a.suffix, b.suffix);
}

// Redrawing asks every dimension for its box, and measuring it lays out the text block. The box
// reads the parameters, the dimension text style, the chain sign switch (the text's sign) and
// the origin (the text of a coordinate dimension); nothing else.
C_box CDIMENSION::getBox() const {
    const C_text_data& style = settings.dimensionTextStyle();
    const int chainSign = settings.suppressChainSign();
    const C_point& origin = settings.origin();
    Box_memo& m = boxMemo_;
    if (m.known && m.chainSign == chainSign && same_bits(m.origin, origin) && same_params(m.params, d_) &&
        same_style(m.style, style))
        return m.box;
    m.known = false;
    m.params = d_;
    const C_box box = measureBox();
    // Measuring sets the prefix and suffix of the text; a record it changed is measured again
    // next time, so that the memo holds only what measuring leaves as it was.
    if (same_params(m.params, d_)) {
        m.style = style;
        m.chainSign = chainSign;
        m.origin = origin;
        m.box = box;
        m.known = true;
    }
    return box;
}

C_box CDIMENSION::measureBox() const {
    const C_point& X = d_.intersection;
    const C_point T = textPosition();
    // At most two arcs of six points each and the text point: no growing on the way.
    std::vector<C_point> points;
    points.reserve(13);
    auto arcFormArcs = [&] {
        const double r = X.distance(d_.p1);
        add_arc_box(points, X, r, dir(X, d_.p1), measure(0));
        add_arc_box(points, X, r + d_.lld + d_.height, dir(X, extensionEnd(1)), d_.angle);
        points.push_back(T);
    };
    if (d_.hv & 0x10) {
        arcFormArcs();
        return box_of(points);
    }
    const double w = textLength() / 2.0;
    const double m = measure(0);
    if (d_.type & 0x01) {
        const double r = d_.lld + d_.height;
        const double a0 = dir(X, d_.p1);
        double start = a0, span = m;
        if (d_.pct < 0.0) {
            start = a0 + d_.pct * m - safe_div(w, d_.lld);
            span = m - d_.pct * m + safe_div(w + 10.0, d_.lld);
        } else if (d_.pct > 1.0) {
            start = a0 - safe_div(10.0, d_.lld);
            span = d_.pct * m + safe_div(w + 10.0, d_.lld);
        }
        add_arc_box(points, X, r, start, span);
        points.push_back(polar(T, 2.0 * d_.height, dir(X, T)));
    } else {
        points.push_back(T);
        const C_point anchor = textAnchor();
        if (kind() == dim_kind_radius) {
            points.push_back(d_.p2);
            points.push_back(polar(anchor, d_.pct <= 1.0 ? -w : w, dir(d_.p1, d_.p2)));
        } else {
            points.push_back(d_.p1);
            points.push_back(d_.p2);
            const double t = textAngle(1);
            if (d_.pct < 0.0) {
                points.push_back(referencePoint(2));
                points.push_back(polar(anchor, -w, t));
            } else if (d_.pct > 1.0) {
                points.push_back(referencePoint(1));
                points.push_back(polar(anchor, w, t));
            } else {
                points.push_back(referencePoint(1));
                points.push_back(referencePoint(2));
            }
        }
    }
    C_box box = box_of(points);
    C_box text('i');
    // The text block restores every bit it flips; the record stays as it was.
    const_cast<CDIMENSION*>(this)->drawTextBlock(nullptr, normal_mode, 1, &text);
    return box.united(text);
}

void CDIMENSION::getBox(C_box& box) const {
    box = getBox();
}

void CDIMENSION::intersectContour(const C_tslist<C_point>& contour, C_tslist<C_point>& real,
                                  C_tslist<C_point>& apparent, int& realCount, int& apparentCount) {
    int onSum = 0, offSum = 0;
    C_tslist_iter<C_point> it(contour);
    const C_point* previous = it.next();
    while (const C_point* p = it.next()) {
        int on = 0, off = 0;
        intersect_dimension_lines(d_, C_segment(*previous, *p), real, apparent, on, off);
        onSum += on;
        offSum += off;
        previous = p;
    }
    realCount = onSum;
    apparentCount = offSum;
}

void CDIMENSION::explodeWith(C_tslist<C_geometric>& cutters, C_tslist<C_geometric>& pieces) {
    auto copyOfThis = [this] {
        auto* d = new CDIMENSION(d_);
        const C_attributes& a = attributes();
        d->setAttributes(a.pen, a.lineType, a.colour, a.layer, a.scale);
        return d;
    };
    if (kind() == dim_kind_text_on_arc || ((d_.hv & 0x10) && kind() != dim_kind_angle)) {
        const C_point& X = d_.intersection;
        CARC arc(C_arc_data(X, X.distance(d_.p1), dir(X, d_.p1), measure(0)));
        C_tslist<C_geometric> parts;
        arc.explodeWith(cutters, parts);
        while (C_geometric* part = parts.get()) {
            // The angle dimension of the piece has the piece's end points; only an uncut arc
            // gives this dimension back.
            if (auto* piece = dynamic_cast<CARC*>(part)) {
                const C_arc_data& r = piece->arcData();
                C_point s = polar(r.cp, r.rad, r.start), e = polar(r.cp, r.rad, r.start + r.span);
                if (r.span < 0.0) std::swap(s, e);
                if (s.distance2(d_.p1) < 1e-12 && e.distance2(d_.p2) < 1e-12) pieces.append(copyOfThis());
            }
            delete part;
        }
        return;
    }
    pieces.append(copyOfThis());
}

// --- copies and comparison ---------------------------------------------------------------------

C_geometric* CDIMENSION::copy() const {
    auto* d = new CDIMENSION(d_);
    d->markCopied();
    return d;
}

C_geometric* CDIMENSION::copyFor(C_pointer_map& map) const {
    return new CDIMENSION(*this, map);
}

CDIMENSION* CDIMENSION::copyWithLinks() const {
    auto* d = static_cast<CDIMENSION*>(copy());
    d->d_.e1 = d_.e1;
    d->d_.e2 = d_.e2;
    return d;
}

std::int16_t CDIMENSION::isaCopyOf(const C_geometric* other) const {
    const auto* o = dynamic_cast<const CDIMENSION*>(other);
    if (!o) return 0;
    const C_dim_params& a = d_;
    const C_dim_params& b = o->d_;
    const bool straight = a.p1 == b.p1 && a.p2 == b.p2 && a.of1 == b.of1 && a.of2 == b.of2;
    const bool crossed = a.p1 == b.p2 && a.p2 == b.p1 && a.of1 == b.of2 && a.of2 == b.of1;
    if (!straight && !crossed) return 0;
    if (!(a.intersection == b.intersection)) return 0;
    if (a.angle != b.angle || a.dtd != b.dtd || a.pct != b.pct || a.lld != b.lld || a.mhld != b.mhld ||
        a.unitFactor != b.unitFactor)
        return 0;
    if (a.decimals != b.decimals || a.arrow != b.arrow || a.toleranced != b.toleranced || a.type != b.type ||
        a.nc != b.nc || a.sh != b.sh || a.hv != b.hv || a.ps != b.ps)
        return 0;
    if (a.height != b.height || a.charSpacing != b.charSpacing) return 0;
    if (!equal_texts(a.font, b.font) || !equal_texts(a.text, b.text) || !equal_texts(a.upper, b.upper) ||
        !equal_texts(a.lower, b.lower) || a.prefix != b.prefix || !equal_texts(a.suffix, b.suffix))
        return 0;
    const C_attributes& x = attributes();
    const C_attributes& y = o->attributes();
    return x.pen == y.pen && x.lineType == y.lineType && x.colour == y.colour && x.layer == y.layer &&
                   x.scale == y.scale
               ? 1
               : 0;
}

std::int16_t CDIMENSION::hasInvalidNumber() const {
    return std::isnan(d_.p1.x) || std::isnan(d_.p1.y) || std::isnan(d_.p2.x) || std::isnan(d_.p2.y) ? 1 : 0;
}

// --- layers -------------------------------------------------------------------------------------------

void CDIMENSION::objectToLayer(unsigned char type, unsigned char layer) {
    if (type == dimension_type_code && layer != 0) setLayer(layer);
}

void CDIMENSION::toCurrentLayer() {
    if (settings.dimensionLayer() != 0)
        setLayer(static_cast<unsigned char>(settings.dimensionLayer()));
    else
        C_geometric::toCurrentLayer();
}

// --- links --------------------------------------------------------------------------------------------

namespace {

bool hangs_others(const C_dim_params& d) {
    const int f = d.nc & 0x47;
    return f == 0x02 || f == 0x04 || f == 0x40;
}

} // namespace

void CDIMENSION::checkAssociations() {
    if (!hangs_others(d_)) return;
    // The update list starts nothing from a dimension; its dependents are entered by hand.
    C_update_list list;
    for (C_assoc_node* node = links().first(); node; node = node->next)
        if (node->role == -role_dimension_second && node->other)
            list.add(node->other, role_dimension_second, this, node->data);
    list.execute();
}

void CDIMENSION::collectAssociations(C_tslist<C_geometric>& sources, C_tslist<C_geometric>& copies,
                                     C_geometric* copy) {
    if (hangs_others(d_)) {
        sources.append(this);
        copies.append(copy);
        return;
    }
    if (!(d_.nc & 0x01) || !copy) return;
    for (C_assoc_node* node = links().first(); node; node = node->next) {
        if (node->role != role_dimension_second) continue;
        C_tslist_iter<C_geometric> s(sources), c(copies);
        C_geometric* source;
        while ((source = s.next())) {
            C_geometric* copied = c.next();
            if (source == node->other) {
                if (copied) copy->associate(role_dimension_second, copied, nullptr);
                return;
            }
        }
    }
}

void CDIMENSION::swapStyle(CDIMENSION& other) {
    C_dim_params& a = d_;
    C_dim_params& b = other.d_;
    std::swap(a.font, b.font);
    std::swap(a.text, b.text);
    std::swap(a.upper, b.upper);
    std::swap(a.lower, b.lower);
    std::swap(a.suffix, b.suffix);
    std::swap(a.prefix, b.prefix);
    std::swap(a.pct, b.pct);
    std::swap(a.mhld, b.mhld);
    std::swap(a.unitFactor, b.unitFactor);
    std::swap(a.axoAngleI, b.axoAngleI);
    std::swap(a.axoAngleJ, b.axoAngleJ);
    std::swap(a.textOffsetDistance, b.textOffsetDistance);
    std::swap(a.axoType, b.axoType);
    std::swap(a.axoPlane, b.axoPlane);
    std::swap(a.copied, b.copied);
    std::swap(a.decimals, b.decimals);
    std::swap(a.arrow, b.arrow);
    std::swap(a.toleranced, b.toleranced);
    std::swap(a.ps, b.ps);
    std::swap(a.frame, b.frame);
    std::swap(a.extraFlags, b.extraFlags);
    std::swap(a.height, b.height);
    std::swap(a.charSpacing, b.charSpacing);
}

void CDIMENSION::updateAngleRange(const C_geometric* skip) {
    const C_point& X = d_.intersection;
    const bool reflex = d_.nc & 0x10;
    d_.arcStart = reflex ? dir(X, d_.p2) : dir(X, d_.p1);
    const double end = reflex ? dir(X, d_.p1) : dir(X, d_.p2);
    d_.arcSpan = end - d_.arcStart;
    if (d_.arcSpan < 0.0) d_.arcSpan += two_pi;
    for (C_assoc_node* node = links().first(); node; node = node->next) {
        if (node->role != -role_dimension_second || !node->other || node->other == skip) continue;
        const auto* derived = dynamic_cast<const CDIMENSION*>(node->other);
        if (!derived) continue;
        const double d = dir(derived->d_.intersection, derived->d_.p2);
        if (angle_in_range(d_.arcStart, d_.arcSpan, d)) continue;
        double stop = d_.arcStart + d_.arcSpan;
        if (derived->d_.nc & 0x10)
            d_.arcStart = d;
        else
            stop = d;
        d_.arcSpan = stop - d_.arcStart;
        if (d_.arcSpan < 0.0) d_.arcSpan += two_pi;
    }
}

void CDIMENSION::updateReflexFlag() {
    const C_point& X = d_.intersection;
    double span = dir(X, d_.p2) - dir(X, d_.p1);
    if (span < 0.0) span += two_pi;
    d_.nc = static_cast<unsigned char>(span > pi ? d_.nc | 0x10 : d_.nc & ~0x10);
}

namespace {

bool links_to(const C_geometric& e, const C_geometric* other) {
    for (const C_assoc_node* node = e.links().first(); node; node = node->next)
        if (node->other == other) return true;
    return false;
}

} // namespace

// A file names the measured elements by their identifiers, a group copy by the source elements:
// the map gives the elements. One the dimension holds no link to (a damaged file, an element the
// load or the copy leaves out) is not kept, so that no measured element outlives its link.
void CDIMENSION::remapLinks(C_pointer_map& map) {
    C_geometric::remapLinks(map);
    auto resolve = [&](C_geometric*& e, std::uint32_t& id) {
        if (id != 0)
            e = static_cast<C_geometric*>(map.find(id));
        else if (e)
            e = static_cast<C_geometric*>(map.find(static_cast<const void*>(e)));
        id = 0;
    };
    resolve(d_.e1, e1Id_);
    resolve(d_.e2, e2Id_);
    dropUnlinkedEnds();
}

// A load drops the links the other side does not hold (a damaged file) after every element is
// re-linked, and frees the records nobody claims without telling whoever linked them one-sidedly:
// a measured element must go with its link.
int CDIMENSION::removeOneSidedLinks() {
    const int dropped = C_element::removeOneSidedLinks();
    dropUnlinkedEnds();
    return dropped;
}

void CDIMENSION::dropUnlinkedEnds() {
    auto drop = [this](C_geometric*& e, unsigned char& code) {
        if (e && !links_to(*this, e)) e = nullptr;
        if (!e) code = 0;
    };
    drop(d_.e1, d_.of1);
    drop(d_.e2, d_.of2);
}

// The links go first (linkRemoved may bind the end to another element); an end still naming
// the element that leaves is cleared.
void CDIMENSION::detach(C_geometric* from) {
    C_element::detach(from);
    if (from && from != this) {
        if (d_.e1 == from) {
            d_.e1 = nullptr;
            d_.of1 = 0;
        }
        if (d_.e2 == from) {
            d_.e2 = nullptr;
            d_.of2 = 0;
        }
    }
}


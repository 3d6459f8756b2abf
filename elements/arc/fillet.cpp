// elements/arc/fillet.cpp - CFILLET: the three solvers, trimming the partners, following them
// through links, the arc that replaces a fillet, records and copies.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/arc/fillet.h"

#include <cmath>
#include <cstdint>
#include <iostream>

#include "links/assoc_list.h"
#include "database/database.h"
#include "display/display.h"
#include "core/file_stream.h"
#include "core/format.h"
#include "core/pointer_map.h"
#include "core/transform.h"
#include "geometry/angles.h"
#include "elements/arc/arc_impl.h"
#include "elements/base/factory.h"
#include "elements/group/group.h"
#include "geometry/intersect.h"
#include "elements/line/line.h"
#include "geometry/segment.h"
#include "settings/settings.h"

using arc_impl::C_point_lists;
using arc_impl::pi;
using arc_impl::two_pi;

namespace {

constexpr int tangent_record_code = 31;
constexpr int axis_circle_code = 16;
// Both ends of a line lie in one direction from a crossing point when their directions
// differ by less than this.
constexpr double same_direction = 0.00001;

// Lines and tangent lines, which are lines too.
bool is_line(const C_geometric* e) {
    const int t = e->getType();
    return (t == line_type_code || t == tangent_record_code) && dynamic_cast<const CLINE*>(e);
}

bool is_arc(const C_geometric* e) {
    const int t = e->getType();
    return t == arc_type_code || t == axis_circle_code;
}

const C_segment& segment_of(C_geometric* e) {
    return *static_cast<const C_segment*>(e->getDataPoi());
}

const C_arc_data& arc_of(C_geometric* e) {
    return *static_cast<const C_arc_data*>(e->getDataPoi());
}

// The untrimmed geometry of a line: its partner when that is a line read and re-linked, else
// null (the caller makes a copy).
C_geometric* line_reference(C_geometric* line) {
    C_geometric* p = line->referencesResolved() ? line->partner() : nullptr;
    return p && is_line(p) && p->getDataPoi() ? p : nullptr;
}

// The untrimmed circle of an arc: its partner's when it has one, else its own.
C_arc_data arc_reference(C_geometric* arc) {
    C_geometric* p = arc->referencesResolved() ? arc->partner() : nullptr;
    if (p && p->getDataPoi() && (p->getType() == arc_type_code || p->getType() == axis_circle_code ||
                                 p->getType() == fillet_type_code))
        return arc_of(p);
    return arc_of(arc);
}

// The offset circle of an arc towards the side of pick at distance d (the arc's parallel):
// false when it would have no size. The arc's own rule is used for axis circles too, whose
// parallel reports a negative radius to the user: inside a fillet that is no error.
bool arc_offset(const C_arc_data& a, const C_point& pick, double d, C_arc_data& out) {
    const double r = pick.distance(a.cp) >= a.rad ? a.rad + d : a.rad - d;
    if (!(r > 0.0)) return false;
    out = a;
    out.rad = r;
    return true;
}

// The offset circle of an arc partner; a fillet larger than twice the arc encloses the arc's
// circle when the side point lies inside it.
bool arc_partner_offset(const C_arc_data& a, const C_point& pick, double radius, C_arc_data& out,
                        bool& enclosing) {
    if (arc_offset(a, pick, radius, out)) return true;
    if (!(2.0 * a.rad < radius)) return false;
    const C_point outside(a.cp.x + a.rad + 10.0, a.cp.y);
    enclosing = arc_offset(a, outside, radius - 2.0 * a.rad, out);
    return enclosing;
}

// Where a fillet circle of that centre and radius touches the partner: the foot on a line;
// on a circle the point on the line of both centres whose distance to the centre is nearer
// the radius (towards the fillet's centre unless the fillet encloses the circle).
C_point tangent_point(C_geometric* partner, const C_point& centre, double radius) {
    if (is_line(partner)) return partner->lotPoint(centre);
    const C_arc_data& a = arc_of(partner);
    const double direction = direction_angle(a.cp, centre);
    C_point towards, away;
    towards.polar(a.cp, a.rad, direction);
    away.polar(a.cp, a.rad, direction + pi);
    return std::fabs(away.distance(centre) - radius) < std::fabs(towards.distance(centre) - radius) ? away
                                                                                                    : towards;
}

double angle_difference(double a, double b) {
    double d = std::fabs(a - b);
    return d > pi ? two_pi - d : d;
}

// The point of a list nearest to (or farthest from) p; a later point wins only when strictly
// nearer (farther).
C_point pick_candidate(const C_point_lists& points, const C_point& p, bool farthest) {
    C_point chosen;
    bool first = true;
    double best = 0.0;
    points.forEach([&](const C_point& q) {
        const double d = q.distance2(p);
        if (first || (farthest ? d > best : d < best)) {
            chosen = q;
            best = d;
            first = false;
        }
    });
    return chosen;
}

C_point first_point(const C_point_lists& points) {
    C_point p;
    bool taken = false;
    points.forEach([&](const C_point& q) {
        if (!taken) p = q;
        taken = true;
    });
    return p;
}

C_point opposite_end(const C_segment& s, const C_point& p) {
    return p.distance2(s.start) < 1e-6 ? s.end : s.start;
}

bool inside_root(const C_geometric* e, const C_database* database) {
    if (!database || !database->rootGroup()) return false;
    for (const C_geometric* g = e; g && g->isLinked(); g = g->owner())
        if (g->owner() == database->rootGroup()) return true;
    return false;
}

C_display* screen_display() {
    return C_database_view::current ? C_database_view::current->mainDisplay() : nullptr;
}

bool fillet_is_valid(const C_geometric& fillet) {
    const auto* f = dynamic_cast<const CFILLET*>(&fillet);
    return f && f->isValid();
}

C_geometric* fillet_to_arc_of(C_geometric& fillet, C_database* database) {
    auto* f = dynamic_cast<CFILLET*>(&fillet);
    return f ? f->convertToArc(database) : nullptr;
}

C_geometric* fillet_to_arc(C_geometric& fillet) {
    return fillet_to_arc_of(fillet, nullptr);
}


struct C_fillet_services {
    C_fillet_services() {
        group_services().filletIsValid = fillet_is_valid;
        group_services().filletToArc = fillet_to_arc_of;
        database_services().filletToArc = fillet_to_arc;
    }
};

const C_fillet_services fillet_services;

} // namespace

// --- construction ----------------------------------------------------------------------------

CFILLET::CFILLET() = default;

CFILLET::CFILLET(C_geometric* first, C_geometric* second, C_point firstPick, C_point secondPick)
    : firstPick_(firstPick), secondPick_(secondPick), first_(first), second_(second) {}

CFILLET::CFILLET(const CFILLET& source)
    : CARC(source),
      firstPick_(source.firstPick_),
      secondPick_(source.secondPick_),
      first_(source.first_),
      second_(source.second_),
      firstId_(source.firstId_),
      secondId_(source.secondId_),
      idsPending_(source.idsPending_) {}

CFILLET::CFILLET(const CFILLET& source, C_pointer_map& map)
    : CARC(source, map),
      firstPick_(source.firstPick_),
      secondPick_(source.secondPick_),
      first_(source.first_),
      second_(source.second_),
      firstId_(source.firstId_),
      secondId_(source.secondId_),
      idsPending_(source.idsPending_) {}

// --- computing ---------------------------------------------------------------------------------

void CFILLET::arcFromCentre(const C_point& centre, double radius, const C_point& t1, const C_point& t2,
                            unsigned char flags, const C_point& extra) {
    const double a1 = direction_angle(centre, t1);
    const double a2 = direction_angle(centre, t2);
    const double low = std::min(a1, a2);
    const double high = std::max(a1, a2);
    C_arc_data r(centre, radius, 0.0, 0.0);
    if (high - low < pi) {
        r.start = low;
        r.span = high - low;
    } else {
        r.start = high;
        r.span = low + two_pi - high;
    }
    r.flags = flags;
    r.auxPoint = extra;
    arc_ = r;
}

int CFILLET::compute(double radius) {
    if (!first_ || !second_ || idsPending_) return 0;
    // A fillet of no size touches nothing; the geometry below would have no direction.
    if (!(radius > 0.0)) return 0;
    // The offset curves are the partners' parallels at the fillet radius; they are computed
    // here from the partners' geometry, so the settings' offset distance is not touched.
    const bool line1 = is_line(first_), arc1 = is_arc(first_);
    const bool line2 = is_line(second_), arc2 = is_arc(second_);
    if (!(line1 || arc1) || !(line2 || arc2)) return 0;
    if (!first_->getDataPoi() || !second_->getDataPoi()) return 0;
    if (arc1 && arc2) return computeArcArc(radius);
    if (line1 && arc2) return computeLineArc(radius, first_, second_);
    if (arc1 && line2) return computeLineArc(radius, second_, first_);
    return computeLineLine(radius);
}

int CFILLET::computeLineLine(double radius) {
    C_geometric* l1 = first_;
    C_geometric* l2 = second_;
    const CLINE& line1 = *static_cast<const CLINE*>(l1);
    const CLINE& line2 = *static_cast<const CLINE*>(l2);
    C_geometric* r1 = line_reference(l1);
    C_geometric* r2 = line_reference(l2);
    C_geometric* new1 = r1 ? nullptr : l1->copy();
    C_geometric* new2 = r2 ? nullptr : l2->copy();
    if (!r1) r1 = new1;
    if (!r2) r2 = new2;
    auto discard = [&] {
        delete new1;
        delete new2;
        return 0;
    };
    if (!r1 || !r2) return discard();
    const C_segment s1 = segment_of(r1);
    const C_segment s2 = segment_of(r2);

    C_point_lists crossing;
    intersect_segments(s1, s2, crossing.real, crossing.apparent, crossing.realCount, crossing.apparentCount);
    if (crossing.empty()) return discard();   // parallel lines
    const C_point corner = first_point(crossing);

    // Side points inside the corner, unless a line reaches past the crossing point.
    C_point u1, u2;
    bool found = true;
    if (s1.start == s2.start) {
        u1 = s1.end;
        u2 = s2.end;
    } else if (s1.start == s2.end) {
        u1 = s1.end;
        u2 = s2.start;
    } else if (s1.end == s2.start) {
        u1 = s1.start;
        u2 = s2.end;
    } else if (s1.end == s2.end) {
        u1 = s1.start;
        u2 = s2.start;
    } else {
        found = false;
        crossing.forEach([&](const C_point& z) {
            const bool oneWay1 = angle_difference(direction_angle(z, s1.start), direction_angle(z, s1.end)) <
                                 same_direction;
            const bool oneWay2 = angle_difference(direction_angle(z, s2.start), direction_angle(z, s2.end)) <
                                 same_direction;
            if (!oneWay1 || !oneWay2) return;
            u1 = s1.start.distance2(z) > s1.end.distance2(z) ? s1.start : s1.end;
            u2 = s2.start.distance2(z) > s2.end.distance2(z) ? s2.start : s2.end;
            found = true;
        });
    }
    if (found) firstPick_ = secondPick_ = (u1 + u2) * 0.5;

    const C_segment o1 = line1.offsetSegment(firstPick_, radius);
    const C_segment o2 = line2.offsetSegment(secondPick_, radius);
    C_point_lists centres;
    intersect_segments(o1, o2, centres.real, centres.apparent, centres.realCount, centres.apparentCount);
    if (centres.empty()) return discard();
    const C_point centre = first_point(centres);

    const C_point t1 = tangent_point(l1, centre, radius);
    const C_point t2 = tangent_point(l2, centre, radius);
    arcFromCentre(centre, radius, t1, t2, static_cast<unsigned char>(arc_.flags | 0x01), corner);

    C_point keep1, keep2;
    line1.relationTo(centre, line2, keep1, keep2);
    for (auto [line, reference] : {std::pair{l1, new1}, std::pair{l2, new2}}) {
        if (!reference) continue;
        line->setPartner(reference);
        element_host().addDupLink(reference);
    }
    if (!(arc_.flags & fillet_keep_partners)) {
        if (!(keep1 == t1)) l1->moveEndTo(opposite_end(segment_of(l1), keep1), t1);
        if (!(keep2 == t2)) l2->moveEndTo(opposite_end(segment_of(l2), keep2), t2);
    }
    firstPick_ = secondPick_ = centre;
    return 1;
}

int CFILLET::computeArcArc(double radius) {
    const C_arc_data r1 = arc_reference(first_);
    const C_arc_data r2 = arc_reference(second_);
    C_point_lists crossing;
    intersect_circles(r1, r2, crossing.real, crossing.apparent, crossing.realCount, crossing.apparentCount);
    // Without a crossing there is no corner point: the flag says so rather than a point (0, 0).
    unsigned char flags = crossing.empty() ? static_cast<unsigned char>(arc_.flags & ~0x01)
                                           : static_cast<unsigned char>(arc_.flags | 0x01);
    const C_point corner = crossing.empty() ? C_point() : first_point(crossing);

    bool enclosing = false;
    C_arc_data o1, o2;
    if (!arc_partner_offset(arc_of(first_), firstPick_, radius, o1, enclosing)) return 0;
    if (!arc_partner_offset(arc_of(second_), secondPick_, radius, o2, enclosing)) return 0;
    C_point_lists centres;
    intersect_circles(o1, o2, centres.real, centres.apparent, centres.realCount, centres.apparentCount);
    if (centres.empty()) return 0;
    const C_point centre = pick_candidate(centres, secondPick_, enclosing);

    const C_point t1 = tangent_point(first_, centre, radius);
    const C_point t2 = tangent_point(second_, centre, radius);
    arcFromCentre(centre, radius, t1, t2, flags, corner);

    const C_point k = crossing.empty() ? centre : pick_candidate(crossing, centre, false);
    if (!(arc_.flags & fillet_keep_partners)) {
        for (auto [partner, touch] : {std::pair{first_, t1}, std::pair{second_, t2}}) {
            auto* arc = dynamic_cast<CARC*>(partner);
            if (arc && partner->getType() == arc_type_code && !arc->isFullCircle()) partner->moveEndTo(k, touch);
        }
    }
    return 1;
}

int CFILLET::computeLineArc(double radius, C_geometric* line, C_geometric* arc) {
    C_geometric* reference = line_reference(line);
    C_geometric* fresh = reference ? nullptr : line->copy();
    if (!reference) reference = fresh;
    auto discard = [&] {
        delete fresh;
        return 0;
    };
    if (!reference) return discard();
    const C_arc_data circle = arc_reference(arc);
    C_point_lists crossing;
    intersect_segment_circle(segment_of(reference), circle, crossing.real, crossing.apparent, crossing.realCount,
                             crossing.apparentCount);
    unsigned char flags = crossing.empty() ? static_cast<unsigned char>(arc_.flags & ~0x01)
                                           : static_cast<unsigned char>(arc_.flags | 0x01);
    const C_point corner = crossing.empty() ? C_point() : first_point(crossing);

    const bool lineFirst = line == first_;
    const C_point& linePick = lineFirst ? firstPick_ : secondPick_;
    const C_point& arcPick = lineFirst ? secondPick_ : firstPick_;
    const C_segment offsetLine = static_cast<const CLINE*>(line)->offsetSegment(linePick, radius);
    bool enclosing = false;
    C_arc_data offsetCircle;
    if (!arc_partner_offset(arc_of(arc), arcPick, radius, offsetCircle, enclosing)) return discard();
    C_point_lists centres;
    intersect_segment_circle(offsetLine, offsetCircle, centres.real, centres.apparent, centres.realCount,
                             centres.apparentCount);
    if (centres.empty()) return discard();
    const C_point centre = pick_candidate(centres, secondPick_, enclosing);

    const C_point lineTouch = tangent_point(line, centre, radius);
    const C_point arcTouch = tangent_point(arc, centre, radius);
    if (lineFirst)
        arcFromCentre(centre, radius, lineTouch, arcTouch, flags, corner);
    else
        arcFromCentre(centre, radius, arcTouch, lineTouch, flags, corner);

    const C_point k = crossing.empty() ? centre : pick_candidate(crossing, centre, false);
    const bool trim = !(arc_.flags & fillet_keep_partners);
    if (trim) line->moveEndTo(k, lineTouch);
    if (fresh) {
        line->setPartner(fresh);
        element_host().addDupLink(fresh);
    }
    auto* partnerArc = dynamic_cast<CARC*>(arc);
    if (trim && partnerArc && !partnerArc->isFullCircle()) arc->moveEndTo(k, arcTouch);
    firstPick_ = secondPick_ = centre;
    return 1;
}

std::int16_t CFILLET::isValid() const {
    if (!first_ || !second_ || idsPending_) return 0;
    for (const C_geometric* p : {first_, second_})
        if (p->getType() == line_type_code && !p->partner()) return 0;
    return 1;
}

void CFILLET::keepPartners() {
    setExtraPointFlags(static_cast<unsigned char>(getExtraPointFlags() | fillet_keep_partners));
}

CARC* CFILLET::convertToArc(C_database* database) {
    // The partners' uncut copies are in the duplicate list of the drawing that holds the fillet.
    if (!database) database = C_database::holding(this);
    for (C_geometric* partner : {first_, second_}) {
        if (!partner || idsPending_) continue;
        partner->markDuplicate(this);
        if (partner->name() == "NO_DUP") {
            if (C_geometric* reference = partner->partner()) {
                if (database) database->removeDupLink(reference);
                partner->setPartner(nullptr);
                if (!inside_root(reference, database)) delete reference;
            }
            partner->setName("");
        }
        partner->links().removeValue(this);
    }
    auto* arc = new CARC(attributeRecord(), arc_);
    for (C_assoc_node* node = links().first(); node; node = node->next) {
        C_geometric* other = node->other;
        if (!other || !referencesResolved()) continue;
        if (node->role != role_fillet) arc->associate(node->role, other, link_data_copy(node->data));
        other->links().removeValue(this);
        // A fillet built on this one (a damaged file) must not keep it as a partner: the fillet
        // is freed once its arc stands in its place.
        if (auto* built = dynamic_cast<CFILLET*>(other); built && built != this)
            built->linkRemoved(static_cast<std::int16_t>(-node->role), this, node->data);
    }
    // Nothing refers to the fillet any more, and it refers to nothing: whoever disposes of it
    // later cannot reach elements that are gone by then.
    links().clear();
    first_ = second_ = nullptr;
    return arc;
}

// --- links ---------------------------------------------------------------------------------------

std::int16_t CFILLET::updateFromLink(std::int16_t role, C_geometric* other, void* data) {
    return updateFromLink(role, other, data, 0);
}

std::int16_t CFILLET::updateFromLink(std::int16_t role, C_geometric* other, void*, int extra) {
    if (role == 0 || (role >= 7 && role <= 12) || role == -26) return 1;
    switch (role) {
    case role_fillet: {
        if (!first_ || !second_) return 1;
        C_display* display = extra == 0 ? screen_display() : nullptr;
        if (display) {
            draw(display, highlight_mode);
            first_->draw(display, highlight_mode);
            second_->draw(display, highlight_mode);
        }
        compute(arc_.rad);
        if (display) {
            draw(display, normal_mode);
            first_->draw(display, normal_mode);
            second_->draw(display, normal_mode);
        }
        return 1;
    }
    case role_tangent: refitTangent(other); return 1;
    case role_vardim_first:
        if (other) followDimension(*other);
        return 1;
    default: return 0;
    }
}

void CFILLET::followDimension(C_geometric& dimension) {
    const C_line_link_services& services = line_link_services();
    if (!services.adjustPoint || !services.dimensionKind) return;
    C_transform t = services.adjustPoint(dimension);
    const C_point m = t.apply(C_point(0.0, 0.0));
    const int kind = services.dimensionKind(dimension) & 0x7f;
    if (kind == 1) {
        if (services.fixPoint && services.sideOf && services.fixPoint(dimension) == 4 &&
            services.sideOf(dimension, arc_.cp) != 1)
            t = t.inverse();
        transform(t);
    } else if (kind == 2) {
        compute(m.x);
    } else if (kind == 4) {
        compute(m.x / 2.0);
    } else {
        firstPick_ += m;
        secondPick_ += m;
        return;
    }
    C_group* group = owner();
    if (group && group->getType() == 18 && services.clearHatchContours) services.clearHatchContours(*group);
}

std::int16_t CFILLET::acceptsLink(std::int16_t role, C_geometric* other, void*) {
    if (role == role_vardim_first) {
        const auto linkFlag = line_link_services().dimensionLinkFlag;
        return other && linkFlag && linkFlag(*other) ? 1 : 0;
    }
    return role == 0 || role == role_fillet || role == -26 ? 1 : 0;
}

void CFILLET::linkRemoved(std::int16_t, C_geometric* other, void*) {
    if (first_ == other) first_ = nullptr;
    if (second_ == other) second_ = nullptr;
}

void CFILLET::remapLinks(C_pointer_map& map) {
    C_geometric::remapLinks(map);
    if (idsPending_) {
        first_ = firstId_ ? map.findAs<C_geometric>(firstId_) : nullptr;
        second_ = secondId_ ? map.findAs<C_geometric>(secondId_) : nullptr;
        firstId_ = secondId_ = 0;
        idsPending_ = false;
        return;
    }
    if (first_) first_ = map.findAs<C_geometric>(static_cast<const void*>(first_));
    if (second_) second_ = map.findAs<C_geometric>(static_cast<const void*>(second_));
}

void CFILLET::remapReferences(C_pointer_map& map) {
    remapLinks(map);
}

int CFILLET::removeOneSidedLinks() {
    int removed = C_geometric::removeOneSidedLinks();
    auto backed = [this](const C_geometric* partner) {
        for (const C_assoc_node* node = links().first(); node; node = node->next)
            if (node->other == partner && (node->role == role_fillet || node->role == -role_fillet)) return true;
        return false;
    };
    if (first_ && !backed(first_)) first_ = nullptr;
    if (second_ && !backed(second_)) second_ = nullptr;
    return removed;
}

// --- records ---------------------------------------------------------------------------------

void CFILLET::store(C_output_file& out) const {
    const int mode = settings.outputMode();
    if (mode == 5 || mode == 6) return;
    if (mode >= 9 && mode <= 11) {
        CARC::store(out);
        return;
    }
    storeHeader(out, fillet_type_code);
    storeRecord(out, false);
    out.writeValue(firstPick_.x);
    out.writeValue(firstPick_.y);
    out.writeValue(secondPick_.x);
    out.writeValue(secondPick_.y);
    auto id = [this](const C_geometric* e, std::uint32_t pending) -> std::int32_t {
        if (idsPending_) return static_cast<std::int32_t>(pending);
        return e ? static_cast<std::int32_t>(e->fileId()) : 0;
    };
    out.writeValue(id(first_, firstId_));
    out.writeValue(id(second_, secondId_));
    if (mode != 1) return;
    out.writeValue(arc_.flags);
    out.writeValue(arc_.auxPoint.x);
    out.writeValue(arc_.auxPoint.y);
}

int CFILLET::retrieve(C_input_file& in, C_pointer_map& map) {
    if (!retrieveHeader(in, map)) return 0;
    C_arc_data a;
    std::int32_t firstId = 0;
    std::int32_t secondId = 0;
    if (!in.readValue(a.cp.x) || !in.readValue(a.cp.y) || !in.readValue(a.rad) || !in.readValue(a.start) ||
        !in.readValue(a.span) || !in.readValue(firstPick_.x) || !in.readValue(firstPick_.y) ||
        !in.readValue(secondPick_.x) || !in.readValue(secondPick_.y) || !in.readValue(firstId) ||
        !in.readValue(secondId))
        return 0;
    if (element_host().readsModeOneFields() &&
        (!in.readValue(a.flags) || !in.readValue(a.auxPoint.x) || !in.readValue(a.auxPoint.y)))
        return 0;
    arc_ = a;
    first_ = second_ = nullptr;
    firstId_ = static_cast<std::uint32_t>(firstId);
    secondId_ = static_cast<std::uint32_t>(secondId);
    idsPending_ = true;
    return in.failed() ? 0 : 1;
}

// --- drawing and text forms ------------------------------------------------------------------

void CFILLET::draw(C_display* display, T_drawmode mode) {
    if (!display) return;
    CARC::draw(display, mode);
    if (!settings.centreMarks()) return;
    C_point middle;
    display->drawSquare(middle.polar(arc_.cp, arc_.rad, arc_.start + arc_.span / 2.0), mode);
}

void CFILLET::print() const {
    std::cout << "\nI am a CFILLET (ADDR="
              << format_string("%jX", static_cast<std::uintmax_t>(reinterpret_cast<std::uintptr_t>(this)))
              << ")\n";
}

// --- copies and changes ----------------------------------------------------------------------

void CFILLET::transformValue(C_transform t) {
    CARC::transformValue(t);
    firstPick_ = t.apply(firstPick_);
    secondPick_ = t.apply(secondPick_);
}

void CFILLET::transformPosition(C_transform t, double factor) {
    CARC::transformPosition(t, factor);
    firstPick_ = t.apply(firstPick_);
    secondPick_ = t.apply(secondPick_);
}

C_geometric* CFILLET::copy() const {
    return new CFILLET(*this);
}

C_geometric* CFILLET::copyFor(C_pointer_map& map) const {
    return new CFILLET(*this, map);
}

template <class Inside>
void CFILLET::stretchWith(Inside inside, const C_point& offset) {
    if (inside(firstPick_)) firstPick_ += offset;
    if (inside(secondPick_)) secondPick_ += offset;
    // With both partners the fillet follows them through its links.
    if (first_ && second_) return;
    normalize();
    if (!inside(startPoint()) && !inside(endPoint()) && !inside(arc_.cp)) return;
    arc_.cp += offset;
    reportBoxToOwner();
}

void CFILLET::stretch(const C_box& window, const C_point& offset) {
    stretchWith([&window](const C_point& p) { return window.containsPointStrict(p); }, offset);
}

void CFILLET::stretchRegion(const C_tslist<C_point>& polygon, const C_point& offset) {
    stretchWith([&polygon](const C_point& p) { return p.isInsidePolygon(polygon) != 0; }, offset);
}

// Fillets of files before 460 are kept as plain arcs.
C_geometric* fillet_of_old_file(C_geometric& read) {
    auto* f = dynamic_cast<CFILLET*>(&read);
    return f ? new CARC(static_cast<const CARC&>(*f)) : nullptr;
}

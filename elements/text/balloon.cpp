// elements/text/balloon.cpp - CBALLOON: construction, records, the parts in the other output
// modes, queries, drawing, transformations and the target reference.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/text/balloon.h"

#include <cmath>
#include <iostream>

#include "display/display.h"
#include "core/file_stream.h"
#include "core/format.h"
#include "core/pointer_map.h"
#include "elements/arc/arc.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "elements/text/label_impl.h"
#include "elements/text/text.h"
#include "settings/settings.h"

namespace {

constexpr int balloon_link_role = 26;
// The span of the balloon's circle: a full circle.
constexpr double full_span = 7.0;

C_point box_centre(const C_text_data& t) {
    C_point c[4];
    text_box_corners(t, c);
    return c[0] + (c[2] - c[0]) * 0.5;
}

} // namespace

// --- construction ----------------------------------------------------------------------------

CBALLOON::CBALLOON() = default;

CBALLOON::CBALLOON(C_point leaderStart, C_point textPosition, C_geometric* target, int number, short withCircle)
    : number_(number), withCircle_(withCircle), target_(target) {
    label_impl::start_label(*this, t_);
    t_.text = format_string("%d\n", number);
    t_.countLines();
    t_.position = textPosition;
    circle_.cp = box_centre(t_);
    const double h = t_.height, w = t_.lineWidth();
    circle_.rad = 3.0 * h >= w ? 3.0 * h / 2.0 : w / 2.0;
    circle_.start = 0.0;
    circle_.span = full_span;
    circle_.flags = 0;
    const double a = std::atan2(leaderStart.y - circle_.cp.y, leaderStart.x - circle_.cp.x);
    leader_ = C_segment(leaderStart,
                        C_point(circle_.cp.x + circle_.rad * std::cos(a), circle_.cp.y + circle_.rad * std::sin(a)));
    if (target_) associate(balloon_link_role, target_, nullptr);
}

CBALLOON::CBALLOON(const CBALLOON& source)
    : C_element(source), number_(source.number_), withCircle_(source.withCircle_), target_(source.target_),
      leader_(source.leader_), circle_(source.circle_), t_(source.t_) {
    if (target_) associate(balloon_link_role, target_, nullptr);
}

CBALLOON::CBALLOON(const CBALLOON& source, C_pointer_map& map)
    : C_element(source, map), number_(source.number_), withCircle_(source.withCircle_), target_(source.target_),
      leader_(source.leader_), circle_(source.circle_), t_(source.t_) {}

C_geometric* CBALLOON::copy() const {
    return new CBALLOON(*this);
}

C_geometric* CBALLOON::copyFor(C_pointer_map& map) const {
    return new CBALLOON(*this, map);
}

void CBALLOON::recentreText() {
    t_.position = circle_.cp - (box_centre(t_) - t_.position);
}

void CBALLOON::reportBox() {
    reportBoxToOwner();
}

C_attributes CBALLOON::partAttributes() const {
    C_attributes a = attributeRecord();
    effectivePen(a);
    if (settings.colorMode() == 1) a.pen = 0;
    a.colour = 1;
    return a;
}

// --- links -----------------------------------------------------------------------------------

std::int16_t CBALLOON::updateFromLink(std::int16_t role, C_geometric*, void*) {
    return role == balloon_link_role ? 1 : 0;
}

std::int16_t CBALLOON::acceptsLink(std::int16_t role, C_geometric*, void*) {
    return role == balloon_link_role ? 1 : 0;
}

// The target is held through a link (role 26), so that a target that goes away takes itself
// out of the balloon. A file names the target by its identifier, a copy by the source element:
// the map gives the element; one the balloon holds no link to (a damaged file, an element the
// load discards, a target left out of the copy) is not kept.
void CBALLOON::remapLinks(C_pointer_map& map) {
    C_geometric::remapLinks(map);
    if (targetId_ != 0)
        target_ = static_cast<C_geometric*>(map.find(targetId_));
    else if (target_)
        target_ = static_cast<C_geometric*>(map.find(static_cast<const void*>(target_)));
    targetId_ = 0;
    if (target_ && !isLinkedTo(target_)) target_ = nullptr;
}

bool CBALLOON::isLinkedTo(const C_geometric* element) const {
    for (const C_assoc_node* node = links().first(); node; node = node->next)
        if (node->other == element) return true;
    return false;
}

int CBALLOON::removeOneSidedLinks() {
    const int dropped = C_geometric::removeOneSidedLinks();
    if (target_ && !isLinkedTo(target_)) target_ = nullptr;
    return dropped;
}

void CBALLOON::detach(C_geometric* from) {
    if (from == target_) target_ = nullptr;
    C_geometric::detach(from);
}

void CBALLOON::linkRemoved(std::int16_t role, C_geometric* other, void* data) {
    if (other == target_) target_ = nullptr;
    C_element::linkRemoved(role, other, data);
}

void CBALLOON::remapReferences(C_pointer_map& map) {
    remapLinks(map);
}

// --- records ---------------------------------------------------------------------------------

void CBALLOON::store(C_output_file& out) const {
    const int mode = settings.outputMode();
    if (mode == 5 || mode == 6) return;
    if (mode >= 9 && mode <= 11) {
        label_impl::store_export_group(out, *this, [this](C_output_file& o) { exportParts(o); });
        return;
    }
    if (mode == 2 || mode == 3) {
        storeParts(out);
        return;
    }
    storeHeader(out, balloon_type_code);
    out.writeValue(number_);
    if (mode == 1) {
        out.writeValue(withCircle_);
        out.writeValue(static_cast<std::int32_t>(target_ ? target_->fileId() : 0));
    }
    for (double v : {leader_.start.x, leader_.start.y, leader_.end.x, leader_.end.y, circle_.cp.x, circle_.cp.y,
                     circle_.rad, circle_.start, circle_.span})
        out.writeValue(v);
    if (mode == 1) {
        out.writeValue(circle_.flags);
        out.writeValue(circle_.auxPoint.x);
        out.writeValue(circle_.auxPoint.y);
    }
    label_impl::store_text_fields(out, t_);
}

// The circle flag, the target and the circle's flags and auxiliary point are written in output
// mode 1 only: the other modes that write the record (4, 7, 8) do not read them.
int CBALLOON::retrieve(C_input_file& in, C_pointer_map& map) {
    if (!retrieveHeader(in, map)) return 0;
    // Only output mode 1 writes the circle switch, the target and the circle's extra fields:
    // the file tells whether its records carry them, not the output mode in force.
    const bool native = element_host().readsFullRecords();
    std::int32_t number = 0, target = 0;
    std::int16_t withCircle = 0;
    if (!in.readValue(number)) return 0;
    if (native && (!in.readValue(withCircle) || !in.readValue(target))) return 0;
    C_segment leader;
    C_arc_data circle;
    for (double* v : {&leader.start.x, &leader.start.y, &leader.end.x, &leader.end.y, &circle.cp.x, &circle.cp.y,
                      &circle.rad, &circle.start, &circle.span})
        if (!in.readValue(*v)) return 0;
    if (native && element_host().readsModeOneFields() &&
        (!in.readValue(circle.flags) || !in.readValue(circle.auxPoint.x) || !in.readValue(circle.auxPoint.y)))
        return 0;
    C_text_data d;
    if (!label_impl::retrieve_text_fields(in, d)) return 0;
    number_ = number;
    withCircle_ = withCircle;
    targetId_ = static_cast<std::uint32_t>(target);
    target_ = nullptr;
    leader_ = leader;
    circle_ = circle;
    t_ = d;
    return in.failed() ? 0 : 1;
}

void CBALLOON::storeParts(C_output_file& out) const {
    C_attributes own = attributeRecord();
    effectivePen(own);
    if (settings.colorMode() == 1) own.pen = 0;
    CTEXT text(own, t_);
    text.setLineType(lineType());
    text.store(out);
    const C_attributes parts = partAttributes();
    CLINE line(leader_.start, leader_.end, parts);
    line.store(out);
    CARC arc(parts, circle_);
    arc.store(out);
}

void CBALLOON::exportParts(C_output_file& out) const {
    C_attributes own = *settings.currentAttributes();
    const C_attributes parts = partAttributes();
    own.pen = parts.pen;
    own.lineType = lineType();
    own.colour = colour();
    store_label_record(out, CTEXT(own, t_));
    C_attributes lines = *settings.currentAttributes();
    lines.pen = parts.pen;
    lines.lineType = lineType();
    lines.colour = 1;
    CLINE(leader_.start, leader_.end, lines).store(out);
    CARC(lines, circle_).store(out);
}

void CBALLOON::print() const {
    std::cout << "\nI am a CBALLOON (ADDR="
              << format_string("%jX", static_cast<std::uintmax_t>(reinterpret_cast<std::uintptr_t>(this))) << ")\n"
              << "number = " << number_ << " , circle = " << withCircle_ << "\n"
              << "centre = (" << circle_.cp.x << "," << circle_.cp.y << ") , radius = " << circle_.rad << "\n";
}

// --- queries ---------------------------------------------------------------------------------

C_box CBALLOON::getBox() const {
    C_box b(leader_.start, leader_.end);
    label_impl::unite_text_box(b, t_);
    if (withCircle_)
        b.unite(C_box(circle_.cp.x - circle_.rad, circle_.cp.y - circle_.rad, circle_.cp.x + circle_.rad,
                      circle_.cp.y + circle_.rad));
    return b;
}

double CBALLOON::squaredDistance(const C_point& p) const {
    const double toLeader = CLINE(C_attributes(), leader_).squaredDistance(p);
    const double d = p.distance(circle_.cp) - circle_.rad;
    return std::min(toLeader, d * d);
}

C_point CBALLOON::nearestPoint(const C_point& p) const {
    const C_point a = CLINE(C_attributes(), leader_).nearestPoint(p);
    const C_point b = CARC(C_attributes(), circle_).nearestPoint(p);
    return p.distance2(a) < p.distance2(b) ? a : b;
}

C_point CBALLOON::nearestEndPoint(const C_point& p) const {
    const C_point a = CLINE(C_attributes(), leader_).nearestEndPoint(p);
    const C_point b = CARC(C_attributes(), circle_).nearestEndPoint(p);
    return p.distance2(a) < p.distance2(b) ? a : b;
}

double CBALLOON::endPointDistance(const C_point& p) const {
    return std::min({p.distance2(leader_.start), p.distance2(leader_.end), p.distance2(circle_.cp)});
}

std::int16_t CBALLOON::isaCopyOf(const C_geometric* other) const {
    const auto* o = dynamic_cast<const CBALLOON*>(other);
    if (!o) return 0;
    if (!(leader_.start == o->leader_.start) || !(leader_.end == o->leader_.end) || !(circle_.cp == o->circle_.cp) ||
        circle_.rad != o->circle_.rad || !label_impl::same_label(t_, o->t_))
        return 0;
    return o->hasLineType(attributes()) ? 1 : 0;
}

// --- drawing ---------------------------------------------------------------------------------

void CBALLOON::drawLines(C_display* display, T_drawmode mode, const C_attributes& lines) const {
    display->drawStyledLine(leader_, lines, mode);
    if (withCircle_) display->drawArc(circle_, lines, mode);
}

void CBALLOON::draw(C_display* display, T_drawmode mode) {
    label_impl::draw_label(*this, display, mode, t_,
                           [&](const C_attributes& lines) { drawLines(display, mode, lines); });
}

void CBALLOON::drawPen(C_display* display, T_drawmode mode, int pen) {
    label_impl::draw_label_pen(*this, display, mode, pen, t_,
                               [&](const C_attributes& lines) { drawLines(display, mode, lines); });
}

// --- transformations -------------------------------------------------------------------------

void CBALLOON::transformValue(C_transform t) {
    leader_.start = t.apply(leader_.start);
    leader_.end = t.apply(leader_.end);
    circle_.cp = t.apply(circle_.cp);
    recentreText();
    reportBox();
}

template <class Inside>
void CBALLOON::stretchPoints(Inside inside, const C_point& offset) {
    bool moved = false;
    if (inside(leader_.start)) {
        leader_.start += offset;
        moved = true;
    }
    if (inside(circle_.cp)) {
        circle_.cp += offset;
        leader_.end += offset;
        recentreText();
        moved = true;
    }
    if (moved) reportBox();
}

void CBALLOON::stretch(const C_box& window, const C_point& offset) {
    stretchPoints([&](const C_point& p) { return window.containsPointStrict(p); }, offset);
}

void CBALLOON::stretchRegion(const C_tslist<C_point>& polygon, const C_point& offset) {
    stretchPoints([&](const C_point& p) { return p.isInsidePolygon(polygon) != 0; }, offset);
}

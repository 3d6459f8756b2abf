// elements/hatch/hatch.cpp - CHATCH: construction, layers, drawing, the element interface and the
// records (native, the line group of modes 2 and 3, the '@' export).
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/hatch/hatch.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "core/file_stream.h"
#include "display/display.h"
#include "core/format.h"
#include "core/layer_table.h"
#include "core/pointer_map.h"
#include "elements/base/database_view.h"
#include "elements/base/element_lists.h"
#include "elements/ellipse/ellipse.h"
#include "elements/hatch/hatch_export_impl.h"
#include "elements/hatch/plane.h"
#include "elements/line/line.h"
#include "elements/text/text.h"
#include "settings/settings.h"

std::int16_t hatch_regenerate = 0;
std::int16_t raster_export_switch = 0;

C_hatch_services& hatch_services() {
    static C_hatch_services services;
    return services;
}

namespace {

constexpr unsigned char end_marker[] = {0xCC, 0xCC, 0xCC, 0xCC, group_end_code};
constexpr int solid_byte_version = 688;
constexpr double solid_distance = 0.5;
constexpr double two_pi = 2.0 * std::numbers::pi;

C_display* main_display() {
    return C_database_view::current ? C_database_view::current->mainDisplay() : nullptr;
}

CHATCH* as_hatch(C_geometric& e) {
    return e.getType() == hatch_type_code ? dynamic_cast<CHATCH*>(&e) : nullptr;
}

// The edits of boundary members (lines, arcs, ellipses, texts) drop the owning hatch's caches.
void clear_hatch(C_geometric& hatch) {
    if (CHATCH* h = as_hatch(hatch)) {
        h->clearLines();
        h->clearPlanes();
    }
}

const bool services_installed = [] {
    line_link_services().clearHatchContours = clear_hatch;   // lines, arcs, fillets
    ellipse_link_services().clearHatch = clear_hatch;        // ellipses, texts, value texts
    return true;
}();

std::int16_t be16(const unsigned char* p) {
    return static_cast<std::int16_t>((p[0] << 8) | p[1]);
}

}  // namespace

// --- construction ------------------------------------------------------------------------------

CHATCH::CHATCH() = default;

CHATCH::CHATCH(C_hatch_params family, const C_tslist<C_geometric>& boundary, unsigned char solid)
    : C_group(boundary), solid_(solid ? 1 : 0) {
    family.layer = static_cast<unsigned char>(settings.hatchLayer() ? settings.hatchLayer() : settings.currentLayer());
    if (solid_) {
        family.colour = family.pen;
        family.distance = solid_distance;
        if (settings.hatchLayer() == 0)
            if (int layer = plane_layer_by_attributes(family.pen)) family.layer = static_cast<unsigned char>(layer);
    }
    setLayer(family.layer);
    families_.push_back(family);
}

CHATCH::CHATCH(const C_tslist<C_geometric>& boundary) : C_group(boundary) {}

CHATCH::CHATCH(const CHATCH& other) : C_group(other), families_(other.families_), solid_(other.solid_) {}

CHATCH::CHATCH(const CHATCH& other, C_pointer_map& map)
    : C_group(other, map), families_(other.families_), solid_(other.solid_) {}

CHATCH::~CHATCH() {
    clearLines();
    clearPlanes();
}

void CHATCH::clearLines() {
    lineCache_.clear();
    segmentCount_ = 0;
}

void CHATCH::clearPlanes() {
    for (CPLANE* p : planeCache_) delete p;
    planeCache_.clear();
}

void CHATCH::computeLines() {
    clearLines();
    for (const C_hatch_params& f : families_) {
        std::vector<C_segment> segments;
        familyLines(segments, f);
        segmentCount_ += static_cast<std::int32_t>(segments.size());
        lineCache_.push_back(std::move(segments));
    }
}

int CHATCH::retrieveOldFamily(C_input_file& in, const unsigned char* record) {
    double v[6] = {};
    for (double& d : v)
        if (!in.readValue(d)) return 0;
    // The prefix of the older layout: line type at 14, colour - 1 at 16, width code at 18.
    const int oldLineType = be16(record + 14);
    const int oldColour = be16(record + 16);
    const int oldPen = be16(record + 18);
    C_hatch_params f;
    f.colour = static_cast<unsigned char>(oldColour + 1);
    // Line type 0 of the older layout (and its multiples of 4) has no predecessor: solid.
    int type = oldLineType == 4 ? 0 : oldLineType % 4 - 1;
    f.lineType = static_cast<unsigned char>(type < 0 ? 0 : type);
    f.pen = static_cast<unsigned char>(oldPen < 2 ? 0 : oldPen - 2);
    f.distance = v[0] < solid_distance || !std::isfinite(v[0]) ? solid_distance : v[0];
    f.angle = std::isfinite(v[1]) ? v[1] / 360.0 * two_pi : 0.0;
    families_.push_back(f);
    return 1;
}

void CHATCH::setPen(unsigned char pen) {
    // A solid hatch's lines carry its fill colour: the pen-by-pen passes of the raster exports
    // pick them by colour.
    for (C_hatch_params& f : families_) {
        f.pen = pen;
        if (solid_) f.colour = pen;
    }
}

// --- layers ---------------------------------------------------------------------------------------

int CHATCH::solidRuleLayer() const {
    if (settings.hatchLayer() != 0 || !solid_ || families_.empty()) return 0;
    return plane_layer_by_attributes(families_.front().pen);
}

int CHATCH::countOnLayer(int layer) const {
    return !families_.empty() && families_.front().layer == layer ? 1 : 0;
}

bool CHATCH::isSelectable() const {
    if (isEmpty()) return false;
    return settings.layerTable().visibilityState(getLayer()) != 0;
}

bool CHATCH::isLayerShown() const {
    if (isEmpty()) return false;
    return settings.layerTable().shownState(getLayer()) != 0;
}

void CHATCH::objectToLayer(unsigned char type, unsigned char layer) {
    if (type == hatch_type_code && layer != 0) setLayer(layer);
}

void CHATCH::moveLayer(unsigned char from, unsigned char to) {
    for (C_hatch_params& f : families_)
        if (f.layer == from) f.layer = to;
    C_group::moveLayer(from, to);
}

void CHATCH::setLayer(unsigned char layer) {
    for (C_hatch_params& f : families_) f.layer = layer;
    C_group::setLayer(layer);
}

void CHATCH::toCurrentLayer() {
    int layer = settings.hatchLayer();
    if (layer == 0) layer = solidRuleLayer();
    if (layer != 0)
        setLayer(static_cast<unsigned char>(layer));
    else
        C_geometric::toCurrentLayer();
}

void CHATCH::applyLayerByAttributes() {
    if (int layer = solidRuleLayer()) setLayer(static_cast<unsigned char>(layer));
}

std::int16_t CHATCH::isOnLayer(unsigned char layer) const {
    for (const C_hatch_params& f : families_)
        if (f.layer == layer) return 1;
    return 0;
}

// --- settings and drawing ----------------------------------------------------------------------------

void CHATCH::applyHatchSetting() {
    for (C_hatch_params& f : families_) {
        if (C_display* d = main_display()) draw(d, static_cast<T_drawmode>(1));
        clearCaches();
        const unsigned char layer = f.layer;
        f = settings.hatchParams();
        f.pen = static_cast<unsigned char>(settings.fillColour());
        // The family stays on its layer: the settings' record carries no layer of the hatch.
        f.layer = layer;
        if (C_display* d = main_display()) draw(d, static_cast<T_drawmode>(0));
    }
}

unsigned char CHATCH::familyPen(const C_hatch_params& family) const {
    if (highlighted_) return static_cast<unsigned char>(settings.highlightColor());
    if (settings.redrawOnGroupChange() && !is_in_hot_group(*this))
        return static_cast<unsigned char>(element_host().outsideHotGroupPen());
    if (int n = settings.hatchPen()) return static_cast<unsigned char>(n - 1);
    switch (settings.colorMode()) {
    case 0: return family.pen;
    case 1: return static_cast<unsigned char>(family.colour - 1);
    case 2: return static_cast<unsigned char>(settings.layerPen(family.layer));
    default: return 0;
    }
}

void CHATCH::drawLines(C_display* display, T_drawmode mode, int colour) {
    if (hatch_regenerate) clearLines();
    if (lineCache_.empty()) computeLines();
    const C_layer_table& layers = settings.layerTable();
    for (std::size_t i = 0; i < families_.size() && i < lineCache_.size(); ++i) {
        const C_hatch_params& f = families_[i];
        if (!layers.visibilityState(f.layer) && !layers.isShowAll()) continue;
        if (colour != 0 && f.colour != colour) continue;
        C_attributes a;
        a.pen = familyPen(f);
        a.lineType = f.lineType;
        a.colour = f.colour;
        a.layer = f.layer;
        display->drawLines(lineCache_[i].data(), static_cast<int>(lineCache_[i].size()), a, mode);
    }
}

void CHATCH::drawSolidAsLines(C_display* display, T_drawmode mode, int colour) {
    const C_layer_table& layers = settings.layerTable();
    for (const C_hatch_params& f : families_) {
        if (!layers.visibilityState(f.layer) && !layers.isShowAll()) continue;
        if (colour != 0 && f.colour != colour) continue;
        C_hatch_params dense = f;
        dense.distance = raster_solid_distance;
        std::vector<C_segment> segments;
        familyLines(segments, dense);
        C_attributes a;
        a.pen = familyPen(f);
        a.lineType = 0;
        a.colour = f.colour;
        a.layer = f.layer;
        display->drawLines(segments.data(), static_cast<int>(segments.size()), a, mode);
    }
}

void CHATCH::drawHatch(C_display* display, T_drawmode mode) {
    if (!display) return;
    // The raster exports' converter fills no polygons: the area is covered with lines.
    if (solid_ && raster_export_switch != 0) {
        drawSolidAsLines(display, mode, 0);
        return;
    }
    if (solid_) {
        if (hatch_regenerate) clearPlanes();
        if (planeCache_.empty()) buildPlanes();
        for (CPLANE* p : planeCache_) p->draw(display, mode);
        return;
    }
    drawLines(display, mode, 0);
}

void CHATCH::drawHatchInColour(C_display* display, T_drawmode mode, int colour) {
    if (!display) return;
    if (solid_ && raster_export_switch == 0) {
        if (hatch_regenerate) clearPlanes();
        if (planeCache_.empty()) buildPlanes();
        for (CPLANE* p : planeCache_) p->drawPen(display, mode, colour);
        return;
    }
    if (solid_) {
        drawSolidAsLines(display, mode, colour);
        return;
    }
    drawLines(display, mode, colour);
}

void CHATCH::draw(C_display* display, T_drawmode mode) {
    if (isEmpty()) return;
    drawHatch(display, mode);
    C_group::draw(display, mode);
    keepDrawBlocks();
}

// Taken after each drawing, while all of it is in the cache; a block given up before the next
// drawing is only fetched, never read.
void CHATCH::keepDrawBlocks() {
    int n = 0;
    auto add = [&](const void* at, std::size_t size) {
        if (at && size && n < most_draw_blocks) drawBlocks_[n++] = C_memory_block{at, size};
    };
    add(families_.data(), families_.size() * sizeof(C_hatch_params));
    add(lineCache_.data(), lineCache_.size() * sizeof(lineCache_[0]));
    for (std::size_t i = 0; i < lineCache_.size() && i < 2; ++i)
        add(lineCache_[i].data(), lineCache_[i].size() * sizeof(C_segment));
    // The first members in ring order (as the drawing walks them).
    if (C_geometric* last = ring()) {
        C_geometric* m = last;
        do {
            m = m->next();
            add(m, 128);
        } while (m != last && n < most_draw_blocks);
    }
    drawBlockCount_ = n;
    setFetchesToDraw();
}

void CHATCH::prefetchDraw(int stage) const { prefetchOwnOrBlocks(stage, sizeof(*this), drawBlocks_, drawBlockCount_); }

void CHATCH::drawPen(C_display* display, T_drawmode mode, int pen) {
    C_group::drawPen(display, mode, pen);
    drawHatchInColour(display, mode, pen);
}

void CHATCH::addMemberBox(C_geometric* element) {
    // A member reports a changed box after every edit of its geometry.
    clearCaches();
    C_group::addMemberBox(element);
}

void CHATCH::relink() {
    if (!solid_ || !isLinked() || !owner()) return;
    C_group* group = owner();
    unlink();
    link(*group);
    // The ring pointer moves on to the member after the hatch: that member becomes the last.
    C_geometric* after = next();
    if (after && after != this) {
        after->unlink();
        after->link(*group);
    }
}

// --- queries ----------------------------------------------------------------------------------------

double CHATCH::squaredDistance(const C_point& p) const {
    const C_box b = getBox();
    if (!b.containsPointStrict(p)) return HUGE_VAL;
    return std::fmin(p.distance2(b.min), p.distance2(b.max));
}

std::int16_t CHATCH::isaCopyOf(const C_geometric* other) const {
    if (isEmpty()) return 1;
    const auto* h = dynamic_cast<const CHATCH*>(other);
    if (!h) return 0;
    for (std::size_t i = 0; i < families_.size() && i < h->families_.size(); ++i) {
        const C_hatch_params& a = families_[i];
        const C_hatch_params& b = h->families_[i];
        if (a.lineType != b.lineType || a.distance != b.distance || a.angle != b.angle) return 0;
    }
    for (std::size_t i = 0; i < lineCache_.size() && i < h->lineCache_.size(); ++i) {
        const auto& mine = lineCache_[i];
        const auto& theirs = h->lineCache_[i];
        for (std::size_t k = 0; k < mine.size() && k < theirs.size(); ++k)
            if (!(mine[k].start == theirs[k].start) || !(mine[k].end == theirs[k].end)) return 0;
    }
    return getBox() == h->getBox() ? 1 : 0;
}

void CHATCH::splitInsideOutside(C_group& contour, C_tslist<C_geometric>& inside, C_tslist<C_geometric>& outside) {
    const C_hatch_params family = families_.empty() ? C_hatch_params() : families_.front();
    if (!getBox().intersects(contour.getBox())) {
        if (C_geometric* c = copy()) outside.append(c);
        return;
    }
    C_tslist<C_geometric> boundaryIn, boundaryOut, contourIn, contourOut;
    C_group::splitInsideOutside(contour, boundaryIn, boundaryOut);
    // The contour's plain split: a hatch given as the contour would split this hatch again.
    contour.C_group::splitInsideOutside(*this, contourIn, contourOut);

    C_tslist<C_geometric> insideList, outsideList;
    insideList.take(boundaryIn);
    outsideList.take(boundaryOut);
    C_tslist_iter<C_geometric> it(contourIn);
    while (C_geometric* piece = it.next()) {
        insideList.append(piece);
        if (C_geometric* c = piece->copy()) outsideList.append(c);
    }
    contourIn.clear();
    inside.append(new CHATCH(family, insideList, solid_));
    outside.append(new CHATCH(family, outsideList, solid_));
    insideList.clear();
    outsideList.clear();
    contourOut.deleteAll();
}

void CHATCH::explodeWith(C_tslist<C_geometric>& cutters, C_tslist<C_geometric>& pieces) {
    if (solid_) return;
    if (lineCache_.empty()) computeLines();
    for (std::size_t i = 0; i < families_.size() && i < lineCache_.size(); ++i) {
        const C_hatch_params& f = families_[i];
        C_attributes a;
        a.pen = f.pen;
        a.lineType = f.lineType;
        a.colour = f.colour;
        a.layer = f.layer;
        for (const C_segment& s : lineCache_[i]) {
            CLINE line(a, s);
            line.setLayer(f.layer);
            line.explodeWith(cutters, pieces);
        }
    }
}

// --- transformations ----------------------------------------------------------------------------------

void CHATCH::transform(const C_transform& t) {
    transformValue(t);
}

void CHATCH::transformValue(C_transform t) {
    C_group::transformValue(t);
    double angle = t.angle();
    while (angle >= two_pi) angle -= std::numbers::pi;
    while (angle <= -two_pi) angle += std::numbers::pi;
    if (settings.hatchTurnsWithRotation())
        for (C_hatch_params& f : families_) f.angle += angle;
    clearCaches();
}

#define WENDRA_HATCH_THEN_CLEAR(signature, call) \
    void CHATCH::signature {                     \
        C_group::call;                           \
        clearCaches();                           \
    }
WENDRA_HATCH_THEN_CLEAR(transformPosition(C_transform t, double factor), transformPosition(t, factor))
WENDRA_HATCH_THEN_CLEAR(multiplyScale(double factor), multiplyScale(factor))
WENDRA_HATCH_THEN_CLEAR(changeWorld(C_point origin, double scale), changeWorld(origin, scale))
WENDRA_HATCH_THEN_CLEAR(setWorld(C_point origin, double scale), setWorld(origin, scale))
WENDRA_HATCH_THEN_CLEAR(rescaleWorld(C_point origin, double factor), rescaleWorld(origin, factor))
WENDRA_HATCH_THEN_CLEAR(refreshScale(), refreshScale())
WENDRA_HATCH_THEN_CLEAR(stretch(const C_box& window, const C_point& offset), stretch(window, offset))
WENDRA_HATCH_THEN_CLEAR(stretchRegion(const C_tslist<C_point>& polygon, const C_point& offset),
                        stretchRegion(polygon, offset))
#undef WENDRA_HATCH_THEN_CLEAR

CHATCH* CHATCH::transformedHatch(const C_transform& t, bool clone) {
    C_element_host& host = element_host();
    auto* h = new CHATCH(*this);
    while (C_geometric* m = h->takeFirst()) delete m;
    std::vector<C_geometric*> sources;
    C_member_iter it(*this);
    while (C_geometric* m = it.next()) sources.push_back(m);
    for (C_geometric* source : sources) {
        C_geometric* c = clone ? source->cloneTransformed(t) : source->copyTransformed(t);
        if (c) {
            if (c->isLinked()) c->unlink();
            c->link(*h);
            host.rememberInsert(c);
        }
        source->unlink();
        host.forgetInsert(source);
        delete source;
    }
    if (h->owner()) h->owner()->addMemberBox(h);
    return h;
}

C_geometric* CHATCH::copyTransformed(const C_transform& t, int, int) const {
    return const_cast<CHATCH*>(this)->transformedHatch(t, false);
}

C_geometric* CHATCH::cloneTransformed(const C_transform& t, int, int) const {
    return const_cast<CHATCH*>(this)->transformedHatch(t, true);
}

C_geometric* CHATCH::copy() const {
    return new CHATCH(*this);
}

C_geometric* CHATCH::copyFor(C_pointer_map& map) const {
    return new CHATCH(*this, map);
}

// --- records ------------------------------------------------------------------------------------------

void CHATCH::store(C_output_file& out) const {
    if (isEmpty()) return;
    const int mode = settings.outputMode();
    auto* self = const_cast<CHATCH*>(this);
    if (mode == 2 || mode == 3) {
        // The lines of the drawing, also on a hidden layer (see exportLines).
        const bool dropLines = exportLines();
        C_group lines;
        lines.setName(mode == 2 ? "N_hatch" : "HATCH");
        for (std::size_t i = 0; i < families_.size() && i < lineCache_.size(); ++i) {
            C_attributes a;
            a.pen = families_[i].pen;
            a.lineType = families_[i].lineType;
            a.colour = families_[i].colour;
            a.layer = families_[i].layer;
            for (const C_segment& s : lineCache_[i]) {
                auto* line = new CLINE(a, s);
                line->setLayer(families_[i].layer);
                line->link(lines);
            }
        }
        lines.store(out);
        if (dropLines) self->clearLines();
        return;
    }
    if (mode == 5 || mode == 6) return;
    if (mode >= 9 && mode <= 11) {
        storeExport(out);
        return;
    }
    storeHeader(out, hatch_type_code);
    out.writeValue(solid_);
    out.writeValue(static_cast<std::int32_t>(families_.size()));
    for (const C_hatch_params& f : families_) {
        out.writeValue(f.pen);
        out.writeValue(f.lineType);
        out.writeValue(f.colour);
        out.writeValue(f.layer);
        out.writeValue(f.distance);
        out.writeValue(f.angle);
    }
    storeContents(out);
    out.write(end_marker, sizeof end_marker, 0);
}

namespace {

// The pattern word of the export: a solid hatch has none (it leaves as a fill), a hatch whose
// second family is its first at right angles is a crossed one.
const char* pattern_word(const std::vector<C_hatch_params>& families, bool solid) {
    if (solid) return "#hatch_no";
    if (families.size() == 2) {
        const C_hatch_params& a = families[0];
        const C_hatch_params& b = families[1];
        const double turn = std::remainder(b.angle - a.angle - std::numbers::pi / 2.0, std::numbers::pi);
        if (std::fabs(turn) < 1e-9 && std::fabs(std::fabs(a.distance) - std::fabs(b.distance)) < 1e-9)
            return "#hatch_cross";
    }
    return "#hatch_single";
}

}  // namespace

bool CHATCH::exportLines() const {
    auto* self = const_cast<CHATCH*>(this);
    if (lineCache_.empty()) self->computeLines();
    C_layer_table& layers = settings.layerTable();
    if (segmentCount_ > 0 || layers.isShowAll()) return false;
    // A hatch on a hidden layer (or with hidden boundary members) gets the lines of its drawing
    // as if every layer were shown: the export carries the drawing, not the screen. They are not
    // kept, so the screen finds its own again.
    C_layer_table saved;
    layers.copyStatesTo(saved);
    layers.showAll();
    self->clearLines();
    self->computeLines();
    saved.copyStatesTo(layers);
    return true;
}

void CHATCH::storeExport(C_output_file& out) const {
    using namespace hatch_export;
    const bool dropLines = exportLines();
    const C_hatch_params first = families_.empty() ? C_hatch_params() : families_.front();
    const int layer = first.layer;
    const std::string n = record_number();
    auto line = [&out](const char* text) { out.writeLine(text, 0); };
    auto layerLines = [&] {
        write_layer_name(out, layer);
        line(format_string("#%d", layer));
    };
    auto value = [&](double v) { line(format_string("#%.6f", v)); };

    line("");
    line(format_string("@plane %s", n.c_str()));
    ++export_record_counter;
    layerLines();
    line("#0");

    line(format_string("@hatch %s.1", n.c_str()));
    layerLines();
    line("#visible");
    if (solid_) {
        write_screen_colour(out, first.pen);
    } else {
        int red = 0, green = 0, blue = 0;
        if (auto second = hatch_services().secondColour)
            second(first.colour, red, green, blue);
        else
            element_host().screenColour(first.colour, red, green, blue);
        line(format_string("#%d %d %d %d default", first.colour, red, green, blue));
    }
    line("#0");
    line(format_string("#%d", first.lineType));
    line(format_string("#%.2f", settings.penWidth(first.colour)));
    line(format_string("#%d", 2 * segmentCount_));
    for (const auto& segments : lineCache_)
        for (const C_segment& s : segments) {
            value(s.start.x);
            value(s.start.y);
            value(s.end.x);
            value(s.end.y);
        }

    line(format_string("@plane_part %s.2", n.c_str()));
    layerLines();
    line("#visible");
    line(format_string("#%d", first.colour));
    line("#0");
    line(pattern_word(families_, solid_ != 0));
    value(first.distance);
    line(export_angle_line(first.angle));

    line(format_string("@contour_part %s.2.%d", n.c_str(), 1));
    layerLines();
    line("#deleted");
    line("#0 -1 -1 -1 default");
    line("#0");
    line("#neutral");

    write_contour_members(out, *this, n, layer, 0);
    if (dropLines) const_cast<CHATCH*>(this)->clearLines();
}

int CHATCH::retrieve(C_input_file& in, C_pointer_map& map) {
    if (!retrieveHeader(in, map)) return 0;
    solid_ = 0;
    if (element_host().readVersion() >= solid_byte_version && !in.readValue(solid_)) return 0;
    std::int32_t count = 0;
    if (!in.readValue(count)) return 0;
    if (count < 0) {
        in.setFailed();
        return 0;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        C_hatch_params f;
        if (!in.readValue(f.pen) || !in.readValue(f.lineType) || !in.readValue(f.colour) ||
            !in.readValue(f.layer) || !in.readValue(f.distance) || !in.readValue(f.angle))
            return 0;
        families_.push_back(f);
    }
    return restoreMembers(in, map).ok() ? 1 : 0;
}

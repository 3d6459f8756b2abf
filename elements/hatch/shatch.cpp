// elements/hatch/shatch.cpp - CSHATCH: the pattern, the tiled and clipped pieces, layers,
// transformations and the records.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/hatch/shatch.h"

#include <cmath>

#include "core/file_stream.h"
#include "core/format.h"
#include "core/message.h"
#include "core/pointer_map.h"
#include "elements/base/factory.h"
#include "settings/settings.h"

namespace {

constexpr unsigned char end_marker[] = {0xCC, 0xCC, 0xCC, 0xCC, group_end_code};
constexpr double smallest_pattern = 0.1;

std::int16_t default_layer() {
    return static_cast<std::int16_t>(settings.hatchLayer() ? settings.hatchLayer() : settings.currentLayer());
}

C_geometric* detached(C_geometric* e) {
    if (e) e->setOwner(nullptr);
    return e;
}

C_transform moved_by(const C_point& d) {
    C_transform t;
    t.translation(d);
    return t;
}

}  // namespace

// --- construction ------------------------------------------------------------------------------

CSHATCH::CSHATCH() : layer_(default_layer()) {}

CSHATCH::CSHATCH(const C_tslist<C_geometric>& boundary, C_geometric* pattern)
    : C_group(boundary), layer_(default_layer()) {
    if (pattern) pattern_ = detached(pattern->isLinked() ? pattern->copy() : pattern);
}

CSHATCH::CSHATCH(const CSHATCH& other)
    : C_group(other), layer_(other.layer_), pattern_(other.pattern_ ? detached(other.pattern_->copy()) : nullptr) {}

CSHATCH::CSHATCH(const CSHATCH& other, C_pointer_map& map)
    : C_group(other, map),
      layer_(other.layer_),
      pattern_(other.pattern_ ? detached(other.pattern_->copy()) : nullptr) {}

CSHATCH::~CSHATCH() {
    clearPieces();
    delete pattern_;
}

// --- pieces --------------------------------------------------------------------------------------

void CSHATCH::clearPieces() {
    for (C_geometric* p : pieces_) delete p;
    pieces_.clear();
}

void CSHATCH::buildPieces() {
    clearPieces();
    if (!pattern_) return;
    const C_box H = getBox();
    const C_box P = pattern_->getBox();
    const double sx = P.max.x - P.min.x, sy = P.max.y - P.min.y;
    if (!(sx >= smallest_pattern) || !(sy >= smallest_pattern) || !std::isfinite(sx) || !std::isfinite(sy)) return;
    const double rows = std::ceil((H.max.y - H.min.y) / sy);
    const double columns = std::ceil((H.max.x - H.min.x) / sx);
    if (!(rows >= 1.0) || !(columns >= 1.0)) return;
    if (rows * columns > symbol_hatch_max_tiles) {
        C_string text(format_string("Symbolschraffur: %.0f Muster passen nicht in die Fl\xe4" "che (h\xf6" "chstens %.0f)",
                                    rows * columns, symbol_hatch_max_tiles));
        C_message(text).showBox();
        return;
    }

    // Tiles row by row, each from the one before it, the first at the box's minimum corner.
    C_geometric* rowStart = nullptr;
    for (int r = 0; r < static_cast<int>(rows); ++r) {
        C_geometric* tile = nullptr;
        if (!rowStart) {
            tile = pattern_->copy();
            if (!tile) return;
            tile->transformValue(moved_by(H.min - P.min));
        } else {
            tile = rowStart->copy();
            if (!tile) break;
            tile->transformValue(moved_by(C_point(0.0, sy)));
            delete rowStart;
        }
        rowStart = tile->copy();
        for (int c = 0; c < static_cast<int>(columns); ++c) {
            C_tslist<C_geometric> inside, outside;
            C_geometric* next = c + 1 < static_cast<int>(columns) ? tile->copy() : nullptr;
            tile->splitInsideOutside(*this, inside, outside);
            delete tile;
            outside.deleteAll();
            while (C_geometric* piece = inside.get()) {
                piece->setOwner(this);
                piece->setLayer(static_cast<unsigned char>(layer_));
                pieces_.push_back(piece);
            }
            if (!next) break;
            next->transformValue(moved_by(C_point(sx, 0.0)));
            tile = next;
        }
    }
    delete rowStart;
}

void CSHATCH::ensurePieces() {
    if (pattern_ && pieces_.empty()) buildPieces();
}

int CSHATCH::pieceCount() {
    ensurePieces();
    return static_cast<int>(pieces_.size());
}

void CSHATCH::relinkMembers() {
    C_group* group = owner();
    if (!group) return;
    for (C_geometric* p : pieces_) p->link(*group);
    pieces_.clear();
}

// --- the element interface -----------------------------------------------------------------------

std::int16_t CSHATCH::isaCopyOf(const C_geometric* other) const {
    const auto* s = dynamic_cast<const CSHATCH*>(other);
    if (!s || s->layer_ != layer_) return 0;
    if (!pattern_ || !s->pattern_) {
        if (pattern_ || s->pattern_) return 0;
    } else if (!pattern_->isaCopyOf(s->pattern_)) {
        return 0;
    }
    if (pieces_.size() != s->pieces_.size()) return 0;
    for (std::size_t i = 0; i < pieces_.size(); ++i)
        if (!pieces_[i]->isaCopyOf(s->pieces_[i])) return 0;
    return 1;
}

void CSHATCH::putInList() {
    ensurePieces();
    if (!pieces_.empty()) {
        for (C_geometric* p : pieces_) p->putInList();
        pattern_->putInList();
    }
    C_group::putInList();
}

void CSHATCH::putOutList() {
    ensurePieces();
    if (!pieces_.empty()) {
        for (C_geometric* p : pieces_) p->putOutList();
        pattern_->putOutList();
    }
    C_group::putOutList();
}

void CSHATCH::draw(C_display* display, T_drawmode mode) {
    C_group::draw(display, mode);
    ensurePieces();
    for (C_geometric* p : pieces_) p->draw(display, mode);
}

void CSHATCH::drawPen(C_display* display, T_drawmode mode, int pen) {
    C_group::drawPen(display, mode, pen);
    ensurePieces();
    for (C_geometric* p : pieces_) p->drawPen(display, mode, pen);
}

void CSHATCH::explodeWith(C_tslist<C_geometric>& cutters, C_tslist<C_geometric>& parts) {
    ensurePieces();
    for (C_geometric* p : pieces_) {
        p->setLayer(static_cast<unsigned char>(layer_));
        p->explodeWith(cutters, parts);
    }
}

bool CSHATCH::isSelectable() const {
    return settings.layerTable().visibilityState(layer_) != 0;
}

bool CSHATCH::isLayerShown() const {
    return settings.layerTable().shownState(layer_) != 0;
}

void CSHATCH::objectToLayer(unsigned char type, unsigned char layer) {
    if (type == symbol_hatch_type_code && layer != 0) setLayer(layer);
}

void CSHATCH::moveLayer(unsigned char from, unsigned char to) {
    if (layer_ != from) return;
    layer_ = to;
    for (C_geometric* p : pieces_) p->setLayer(to);
}

void CSHATCH::setLayer(unsigned char layer) {
    layer_ = layer;
    for (C_geometric* p : pieces_) p->setLayer(layer);
}

#define WENDRA_SHATCH_THEN_CLEAR(signature, call) \
    void CSHATCH::signature {                     \
        C_group::call;                            \
        clearPieces();                            \
    }
WENDRA_SHATCH_THEN_CLEAR(transform(const C_transform& t), transform(t))
WENDRA_SHATCH_THEN_CLEAR(transformValue(C_transform t), transformValue(t))
WENDRA_SHATCH_THEN_CLEAR(transformPosition(C_transform t, double factor), transformPosition(t, factor))
WENDRA_SHATCH_THEN_CLEAR(multiplyScale(double factor), multiplyScale(factor))
WENDRA_SHATCH_THEN_CLEAR(changeWorld(C_point origin, double scale), changeWorld(origin, scale))
WENDRA_SHATCH_THEN_CLEAR(setWorld(C_point origin, double scale), setWorld(origin, scale))
WENDRA_SHATCH_THEN_CLEAR(rescaleWorld(C_point origin, double factor), rescaleWorld(origin, factor))
WENDRA_SHATCH_THEN_CLEAR(refreshScale(), refreshScale())
WENDRA_SHATCH_THEN_CLEAR(stretch(const C_box& window, const C_point& offset), stretch(window, offset))
WENDRA_SHATCH_THEN_CLEAR(stretchRegion(const C_tslist<C_point>& polygon, const C_point& offset),
                         stretchRegion(polygon, offset))
#undef WENDRA_SHATCH_THEN_CLEAR

CSHATCH* CSHATCH::transformedCopy(const C_transform& t) const {
    auto* c = new CSHATCH(*this);
    c->transformValue(t);
    if (c->pattern_) c->pattern_->transformValue(t);
    return c;
}

C_geometric* CSHATCH::copyTransformed(const C_transform& t, int, int) const {
    return transformedCopy(t);
}

C_geometric* CSHATCH::cloneTransformed(const C_transform& t, int, int) const {
    return transformedCopy(t);
}

C_geometric* CSHATCH::copy() const {
    return new CSHATCH(*this);
}

C_geometric* CSHATCH::copyFor(C_pointer_map& map) const {
    return new CSHATCH(*this, map);
}

// --- records --------------------------------------------------------------------------------------

void CSHATCH::store(C_output_file& out) const {
    if (isEmpty() || !pattern_) return;
    const int mode = settings.outputMode();
    if (mode == 5 || mode == 6) return;
    if (mode == 2 || mode == 3 || (mode >= 9 && mode <= 11)) {
        const_cast<CSHATCH*>(this)->ensurePieces();
        C_group copies;
        copies.setName(mode == 2 ? "N_shatch" : "HATCH");
        for (C_geometric* p : pieces_)
            if (C_geometric* c = p->copy()) {
                c->setOwner(nullptr);
                c->link(copies);
            }
        copies.store(out);
        return;
    }
    storeHeader(out, symbol_hatch_type_code);
    out.writeValue(layer_);
    pattern_->store(out);
    out.write(end_marker, sizeof end_marker, 0);
    storeContents(out);
    out.write(end_marker, sizeof end_marker, 0);
}

int CSHATCH::retrieve(C_input_file& in, C_pointer_map& map) {
    const long at = in.offset() - 1;
    if (!retrieveHeader(in, map)) return 0;
    if (!in.readValue(layer_)) return 0;
    // A damaged length in the prefix may have taken in the pattern's record.
    element_factory::takeBackGroupRecords(in, symbol_hatch_type_code);
    C_group holder;
    // Every symbol hatch written holds its pattern: one without it lost the pattern's record.
    const bool read = holder.restoreElement(in, map).ok() && holder.first();
    clearPieces();
    delete pattern_;
    pattern_ = nullptr;
    // The pattern is a template: a copy without links and partner. What was read stays alive
    // until the load has re-linked its identifiers, since other records may name it.
    if (read && holder.first()) pattern_ = detached(holder.first()->copy());
    if (C_geometric* first = holder.takeFirst()) element_factory::discard(first);
    // One pattern record is written: more are records of the boundary whose end record came
    // too early (the end record of the pattern moved), and they stay what they are.
    if (!holder.isEmpty()) {
        element_factory::notePatterns(at);
        while (C_geometric* e = holder.takeFirst()) {
            if (read)
                e->link(*this);
            else
                element_factory::discard(e);
        }
    }
    if (!read) {
        // The pattern's record is damaged: the rest of the record cannot be found.
        in.setFailed();
        return 0;
    }
    if (!restoreMembers(in, map).ok()) return 0;
    // Without a boundary it writes nothing: a drawing that kept it would lose it at its next
    // save. It is refused here, where that is said.
    return isEmpty() ? 0 : 1;
}

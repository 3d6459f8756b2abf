// elements/hatch/shatch.h - CSHATCH, the symbol hatch: a group whose members are the boundary of
// an area, filled with copies of a pattern element tiled in a grid and clipped to the area.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <vector>

#include "elements/group/group.h"

/// The type code of CSHATCH.
constexpr unsigned char symbol_hatch_type_code = 19;
/// A tiling of more copies of the pattern than this is refused (with a message): the program
/// would not come back for a long time and keep a huge drawing.
constexpr double symbol_hatch_max_tiles = 100000.0;

class CSHATCH : public C_group {
public:
    /// No members, no pattern; the hatch layer of the settings (else the current layer).
    CSHATCH();
    /// The elements of the list become members; a pattern that is linked into a group is
    /// copied, otherwise taken over; it is kept detached (no owner).
    CSHATCH(const C_tslist<C_geometric>& boundary, C_geometric* pattern);
    /// The group copy, a detached copy of the pattern, the layer; no pieces.
    CSHATCH(const CSHATCH& other);
    CSHATCH(const CSHATCH& other, C_pointer_map& map);
    /// Deletes the pieces and the pattern.
    ~CSHATCH() override;

    const C_geometric* pattern() const { return pattern_; }
    /// The pattern, written inside the record: the store gives it an identifier of its own.
    C_geometric* pattern() { return pattern_; }
    int layer() const { return layer_; }
    /// Pieces inside the boundary, built on demand; each names the symbol hatch as owner
    /// without being linked into it. None for a pattern under 0.1 wide or high; a tiling
    /// beyond symbol_hatch_max_tiles is refused with a message and gives none.
    void buildPieces();
    /// The number of pieces, built first when there is a pattern and none.
    int pieceCount();
    void clearPieces();
    const std::vector<C_geometric*>& pieces() const { return pieces_; }

    // --- the element interface -------------------------------------------------------------

    using C_group::copyTransformed;
    using C_group::cloneTransformed;
    using C_group::explodeWith;

    /// Nothing without members or pattern; modes 2, 3 and 9 to 11 the pieces as a group,
    /// 5 and 6 nothing, every other mode the native record.
    void store(C_output_file& out) const override;
    int retrieve(C_input_file& in, C_pointer_map& map) override;
    unsigned char getType() const override { return symbol_hatch_type_code; }
    std::int16_t isaCopyOf(const C_geometric* other) const override;
    /// The pieces become members of the owner group; the piece list is emptied.
    void relinkMembers() override;
    void putInList() override;
    void putOutList() override;
    void draw(C_display* display, T_drawmode mode) override;
    void drawPen(C_display* display, T_drawmode mode, int pen) override;
    void explode(C_mglist& cutters, C_mglist& pieces) override {}
    void explodeWith(C_tslist<C_geometric>& cutters, C_tslist<C_geometric>& pieces) override;
    void explodeWith(C_geometric* cutter, C_tslist<C_geometric>& pieces) override {}
    void collectSnapPoints(C_display* display) override {}
    bool isSelectable() const override;
    bool isLayerShown() const override;
    void objectToLayer(unsigned char type, unsigned char layer) override;
    void moveLayer(unsigned char from, unsigned char to) override;
    void setLayer(unsigned char layer) override;
    unsigned char getLayer() const override { return static_cast<unsigned char>(layer_); }
    std::int16_t isOnLayer(unsigned char layer) const override { return layer_ == layer; }
    void transform(const C_transform& t) override;
    void transformValue(C_transform t) override;
    void transformPosition(C_transform t, double factor) override;
    void multiplyScale(double factor) override;
    void changeWorld(C_point origin, double scale) override;
    void setWorld(C_point origin, double scale) override;
    void rescaleWorld(C_point origin, double factor) override;
    void refreshScale() override;
    void stretch(const C_box& window, const C_point& offset) override;
    void stretchRegion(const C_tslist<C_point>& polygon, const C_point& offset) override;
    C_geometric* copyTransformed(const C_transform& t, int a, int b) const override;
    C_geometric* cloneTransformed(const C_transform& t, int a, int b) const override;
    C_geometric* copy() const override;
    C_geometric* copyFor(C_pointer_map& map) const override;

private:
    void ensurePieces();
    CSHATCH* transformedCopy(const C_transform& t) const;

    std::int16_t layer_ = 0;
    C_geometric* pattern_ = nullptr;
    std::vector<C_geometric*> pieces_;
};

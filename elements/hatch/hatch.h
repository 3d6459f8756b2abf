// elements/hatch/hatch.h - CHATCH, the hatch: a group whose members are the boundary of an area
// (outer contour and islands), filled with families of parallel lines or, solid, with planes.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Hatch lines and fill planes are caches built from the boundary and the families when first
// needed and dropped by every change of geometry; they are never written to the drawing file.
// The class is spread over hatch.cpp (construction, the element interface, records) and
// hatch_lines.cpp (the lines of a family, the obstacles around texts, the fill planes).
#pragma once
#include <cstdint>
#include <vector>

#include "geometry/hatch_params.h"
#include "geometry/segment.h"
#include "elements/group/group.h"

class CPLANE;
class C_typeset;

/// The type code of CHATCH.
constexpr unsigned char hatch_type_code = 18;

/// 1 while the settings command switching hatching around texts redraws the drawing, so
/// that hatches rebuild their lines and planes.
extern std::int16_t hatch_regenerate;
/// Held at 1 by the raster export commands while they draw: solid hatches are drawn as lines,
/// so close (raster_solid_distance, the plotter pens' width) that they cover the area.
extern std::int16_t raster_export_switch;
constexpr double raster_solid_distance = 0.1;

/// What a hatch needs of the drawing and of element classes it does not know. The database
/// side and the dimension element fill their entries; a null entry skips the step (no
/// obstacles are found, dimensions keep no text free).
struct C_hatch_services {
    /// Appends the visible elements of the types to out whose boxes meet the box, from the
    /// root group of the drawing that holds the hatch down (groups and hatches entered).
    void (*elementsInBox)(const C_geometric& hatch, const C_box& box, const C_typeset& types,
                          C_tslist<C_geometric>& out) = nullptr;
    /// True when the text is one of the boundary texts (texts picked as a contour) of the
    /// drawing that holds the hatch.
    bool (*isBoundaryText)(const C_geometric& hatch, const C_geometric& text) = nullptr;
    /// The outline of the text of an element that keeps its text free (dimensions): new
    /// elements with the id as their layer, each linked into the group and appended to
    /// obstacles; those that may join the boundary also go to loose.
    void (*collectTextOutline)(C_geometric& element, C_tslist<C_geometric>& obstacles,
                               C_tslist<C_geometric>& loose, C_group& group, unsigned char id) = nullptr;
    /// The components of a colour in the settings' second colour table; null takes the screen
    /// colour table.
    void (*secondColour)(int colour, int& red, int& green, int& blue) = nullptr;
};

/// The one set (never null; entries may be).
C_hatch_services& hatch_services();

class CHATCH : public C_group {
public:
    /// No members, no family, not solid (the file readers).
    CHATCH();
    /// The elements of the list become members; the family goes on the hatch layer of the
    /// settings (else the current layer); a solid hatch gets colour = pen and distance 0.5.
    CHATCH(C_hatch_params family, const C_tslist<C_geometric>& boundary, unsigned char solid);
    /// Members from the list, no family (the older layout adds them with retrieveOldFamily).
    explicit CHATCH(const C_tslist<C_geometric>& boundary);
    /// Families and the solid byte copied; both caches empty.
    CHATCH(const CHATCH& other);
    CHATCH(const CHATCH& other, C_pointer_map& map);
    ~CHATCH() override;

    // --- data --------------------------------------------------------------------------------

    const std::vector<C_hatch_params>& families() const { return families_; }
    void appendFamily(const C_hatch_params& family) { families_.push_back(family); }
    bool isSolid() const { return solid_ != 0; }
    /// Per family, in family order, the cached segments (empty until computed).
    const std::vector<std::vector<C_segment>>& lineCache() const { return lineCache_; }
    const std::vector<CPLANE*>& planeCache() const { return planeCache_; }
    int segmentCount() const { return segmentCount_; }
    bool isHighlighted() const { return highlighted_ != 0; }

    // --- lines and planes (hatch_lines.cpp) -----------------------------------------------------

    /// Fills lineCache from the families.
    void computeLines();
    /// The segments of one family over the boundary.
    void familyLines(std::vector<C_segment>& out, const C_hatch_params& family);
    /// The fill planes of a solid hatch.
    void buildPlanes();
    void clearLines();
    void clearPlanes();

    // --- drawing ------------------------------------------------------------------------------

    /// Planes (solid) on the main display, or the lines on the display.
    void drawHatch(C_display* display, T_drawmode mode);
    /// As drawHatch, pen by pen: planes by drawPen unless a raster export runs; lines of the
    /// families of that colour (0: all).
    void drawHatchInColour(C_display* display, T_drawmode mode, int colour);
    /// The pen a family's lines are drawn with.
    unsigned char familyPen(const C_hatch_params& family) const;
    /// Solid hatches: unlinks and links the hatch into its owner again, so that it becomes the
    /// newest member, drawn after the elements before it; the ring pointer then names the
    /// member after it.
    void relink();
    /// A family of the older layout: six big-endian doubles after the element's record
    /// prefix. 1, or 0 when the input ran out.
    int retrieveOldFamily(C_input_file& in, const unsigned char* record);

    void setPen(unsigned char pen);
    unsigned char pen() const { return families_.empty() ? 0 : families_.front().pen; }

    // --- the element interface -------------------------------------------------------------

    using C_group::copyTransformed;
    using C_group::cloneTransformed;
    using C_group::getBox;
    using C_group::explodeWith;

    void applyHatchSetting() override;
    /// Nothing without members; modes 2 and 3 the lines as a group of lines, 5 and 6 nothing,
    /// 9 to 11 the '@' records, every other mode the native record.
    void store(C_output_file& out) const override;
    int retrieve(C_input_file& in, C_pointer_map& map) override;
    unsigned char getType() const override { return hatch_type_code; }
    /// Inside the cached box: the squared distance to the nearer box corner; else HUGE_VAL.
    double squaredDistance(const C_point& p) const override;
    void* getDataPoi() override { return &families_; }
    std::int16_t isaCopyOf(const C_geometric* other) const override;
    void splitInsideOutside(C_group& contour, C_tslist<C_geometric>& inside,
                            C_tslist<C_geometric>& outside) override;
    void putInList() override { highlighted_ = 1; }
    void putOutList() override { highlighted_ = 0; }
    void draw(C_display* display, T_drawmode mode) override;
    void prefetchDraw(int stage) const override;
    void drawPen(C_display* display, T_drawmode mode, int pen) override;
    int countOnLayer(int layer) const override;
    int countElements() const override { return 1; }
    /// The group's, after dropping both caches: members report their new boxes after edits.
    void addMemberBox(C_geometric* element) override;
    void explode(C_mglist& cutters, C_mglist& pieces) override {}
    void explodeWith(C_tslist<C_geometric>& cutters, C_tslist<C_geometric>& pieces) override;
    void explodeWith(C_geometric* cutter, C_tslist<C_geometric>& pieces) override {}
    void collectSnapPoints(C_display* display) override {}
    bool isSelectable() const override;
    bool isLayerShown() const override;
    void objectToLayer(unsigned char type, unsigned char layer) override;
    void moveLayer(unsigned char from, unsigned char to) override;
    void setLayer(unsigned char layer) override;
    void toCurrentLayer() override;
    void applyLayerByAttributes() override;
    unsigned char getLayer() const override { return families_.empty() ? 0 : families_.front().layer; }
    std::int16_t isOnLayer(unsigned char layer) const override;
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
    /// The lines for the '@' export; true when they were found with every layer shown and are
    /// to be dropped after writing.
    bool exportLines() const;
    /// The layer-by-attributes layer of a solid hatch without a hatch layer, 0 when none.
    int solidRuleLayer() const;
    void clearCaches() {
        clearLines();
        clearPlanes();
    }
    /// The transformed copy: a new hatch of the members' copies; this one is left empty.
    CHATCH* transformedHatch(const C_transform& t, bool clone);
    void storeExport(C_output_file& out) const;
    void drawLines(C_display* display, T_drawmode mode, int colour);
    /// A solid hatch for the raster exports: each family's lines raster_solid_distance apart.
    void drawSolidAsLines(C_display* display, T_drawmode mode, int colour);

    std::vector<C_hatch_params> families_;
    std::vector<std::vector<C_segment>> lineCache_;
    std::vector<CPLANE*> planeCache_;
    std::uint8_t highlighted_ = 0;
    std::int32_t segmentCount_ = 0;
    std::uint8_t solid_ = 0;
    /// The memory the last drawing read beyond the hatch (its families, lines and first
    /// members), for prefetchDraw.
    static constexpr int most_draw_blocks = 10;
    C_memory_block drawBlocks_[most_draw_blocks] = {};
    int drawBlockCount_ = 0;
    void keepDrawBlocks();
};

// elements/line/line.h - CLINE, the straight line segment element: construction, records in every
// output mode, drawing, geometry queries, editing, links and dimensioning.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The class is spread over line.cpp (construction, records, drawing, boxes, transformations),
// line_geometry.cpp (queries and intersections), line_edit.cpp (editing) and line_links.cpp
// (links and dimensioning).
#pragma once
#include <cstdint>
#include <vector>

#include "core/point.h"
#include "core/transform.h"
#include "elements/base/element.h"
#include "geometry/segment.h"

/// The type code of CLINE (and of the tangent line, which stores itself under its own code).
constexpr unsigned char line_type_code = 11;

/// What a line asks of the variable dimension (type 9) that drives one of its ends, of the
/// dimension whose link it accepts and of the hatch that owns it. Those classes' own files fill
/// the entries; a null entry skips the step that needs it (a driven end then stays put, and a
/// variable-dimension link is refused).
struct C_line_link_services {
    /// Bit 0 of the dimension's link flag byte.
    bool (*dimensionLinkFlag)(const C_geometric& dimension) = nullptr;
    /// The dimension's kind byte.
    int (*dimensionKind)(const C_geometric& dimension) = nullptr;
    /// The fixed-point code of the variable dimension.
    int (*fixPoint)(const C_geometric& vardim) = nullptr;
    /// The displacement of the variable dimension's last change.
    C_transform (*adjustPoint)(C_geometric& vardim) = nullptr;
    /// The side of a point relative to the measuring line (1 for one side).
    int (*sideOf)(const C_geometric& vardim, const C_point& p) = nullptr;
    /// Drops a hatch's computed contours and islands, so that they are built again.
    void (*clearHatchContours)(C_geometric& hatch) = nullptr;
};

/// The one set of line link services (never null; entries may be).
C_line_link_services& line_link_services();

class CLINE : public C_element {
public:
    /// A zero-length line at the origin with the current settings' attributes.
    CLINE();
    /// Current attributes of the settings.
    CLINE(C_point start, C_point end);
    CLINE(C_point start, C_point end, C_attributes attributes);
    /// Current attributes of the settings.
    explicit CLINE(const C_segment& segment);
    CLINE(C_attributes attributes, const C_segment& segment);
    CLINE(const CLINE& source);
    CLINE(const CLINE& source, C_pointer_map& map);
    ~CLINE() override = default;

    const C_point& startPoint() const { return segment_.start; }
    const C_point& endPoint() const { return segment_.end; }
    void setStartPoint(const C_point& p) { segment_.start = p; }
    void setEndPoint(const C_point& p) { segment_.end = p; }
    const C_segment& segment() const { return segment_; }
    void setSegment(const C_segment& segment) { segment_ = segment; }
    /// Start and end are equal points (within the point tolerance).
    bool isDegenerate() const { return segment_.start == segment_.end; }

    /// The line record of the older drawing layout: four big-endian doubles, attributes from the
    /// 60-byte record prefix, element code 2 marks the line auxiliary. 1 (refuse) when the line
    /// is shorter than 0.001 or the stream ran out, else 0.
    int retrieveOldFormat(C_input_file& in, const unsigned char* record);

    // --- geometry (line_geometry.cpp) ------------------------------------------------------

    /// The perpendicular foot of p on the carrier; the start point for a degenerate line.
    C_point foot(const C_point& p) const;
    /// 0 for a point on the carrier, +1 on its left (seen along the line), -1 on its right.
    int sideOf(const C_point& p) const;
    /// The foot of p when it lies within the segment's box (1), else 0 and out unchanged; a
    /// degenerate line answers its start point (1).
    int lotPointOnSegment(const C_point& p, C_point& out) const;
    /// The turn from s to this line; the directions are taken away from the common corner when
    /// this line's start lies at s's end. Not reduced to any range.
    double angleTo(const C_segment& s) const;
    /// The intersection with the other element nearest to the end point, real or apparent;
    /// false (out unchanged) when there is none.
    bool intersectFirst(C_geometric* other, C_point& out);
    /// The ends of this line (out1) and of l (out2) that belong to the corner picked at p.
    void relationTo(const C_point& p, const CLINE& l, C_point& out1, C_point& out2) const;

    // --- editing (line_edit.cpp) -----------------------------------------------------------

    /// The segment moved by d to the side of the pick; a pick on the carrier, and a degenerate
    /// line, give the segment itself.
    C_segment offsetSegment(const C_point& pick, double d) const;
    /// The end other than p: the end point (2) when p is the start point, else the start (1).
    int otherEnd(const C_point& p, C_point& out) const;
    /// The end farther from p: the start (1) on a tie, else the end point (2).
    int fartherEnd(const C_point& p, C_point& out) const;
    /// The end whose triangle with the other segment's ends holds p (1 start, 2 end point);
    /// 0 (out unchanged) when neither does.
    int pickedEnd(const C_point& p, const C_segment& other, C_point& out) const;
    /// Keeps the part on which the pick p lies, up to q.
    void trimAtPoint(const C_point& p, const C_point& q);
    /// Chamfers the corner with l using the settings' length and angle; the chamfer goes to
    /// out. 0 done; on 1 (pick outside every corner region), 2 (a line too short), 3 (angles
    /// form no triangle) or 4 (lines never meet) nothing is changed. Nothing is drawn when the
    /// device is null.
    int chamfer(C_display* device, const C_point& pick, CLINE& l, C_segment& out, double scale);

    // --- links (line_links.cpp) ------------------------------------------------------------

    /// Moves the end that a variable dimension drives (role -21 the start, -22 the end point),
    /// keeping the partner in step; nothing without the variable dimension's services.
    void followVariableDimension(std::int16_t role, C_geometric& vardim);

    // --- the element interface (line.cpp) --------------------------------------------------

    using C_geometric::getBox;
    using C_geometric::significantPoint;
    using C_geometric::explodeWith;
    using C_geometric::updateFromLink;

    unsigned char getType() const override { return line_type_code; }
    /// The segment (start point, then end point).
    void* getDataPoi() override { return &segment_; }
    /// Nothing for a degenerate line; the curve text or exchange record inside a "3D_GROUP"
    /// group in modes 5 and 6, nothing otherwise in those modes; the '@' record in 9 to 11;
    /// the binary record in every other mode.
    void store(C_output_file& out) const override;
    /// The prefix and four doubles; 0 when the record is cut short or damaged.
    int retrieve(C_input_file& in, C_pointer_map& map) override;
    void print() const override;
    /// "L x1 y1 x2 y2\n" with twelve decimals, each point shifted by the offset.
    C_string toMathRecord(C_point offset) const override;
    /// 1 when a coordinate is NaN (infinities are not reported).
    std::int16_t hasInvalidNumber() const override;
    /// 1 for another line on the same two points (either order) with this line type.
    std::int16_t isaCopyOf(const C_geometric* other) const override;
    C_box getBox() const override;
    /// The built-in line types through the device, every other type through its line-style
    /// file; a style that cannot be loaded draws solid (the line type stays). A null device
    /// draws nothing.
    void draw(C_display* display, T_drawmode mode) override;
    /// As draw, only what has colour pen (0: the element's own colour), no pen chosen.
    void drawPen(C_display* display, T_drawmode mode, int pen) override;
    C_geometric* copy() const override;
    C_geometric* copyFor(C_pointer_map& map) const override;
    /// Both points, the partner by the same matrix, then the owning group's box.
    void transformValue(C_transform t) override;
    /// As transformValue; the factor is ignored.
    void transformPosition(C_transform t, double factor) override;
    void toCurrentLayer() override;
    void applyLayerByAttributes() override;
    /// A cross at each end.
    void collectSnapPoints(C_display* display) override;
    /// A cross at the start (which 1) or the end point (which 2).
    void collectEndPoint(C_display* display, T_drawmode mode, unsigned char which) override;

    // --- queries (line_geometry.cpp) -------------------------------------------------------

    /// k x (signed distance from the line) = radius as A = 0, N, C, B = 1; a degenerate line
    /// gives N = 0 and C = 0, so that no circle can touch it.
    void getTangentTerms(double& a, C_point& n, double& c, double& b, int k) const override;
    double squaredDistance(const C_point& p) const override;
    C_point nearestPoint(const C_point& p) const override;
    C_point nearestEndPoint(const C_point& p) const override;
    double endPointDistance(const C_point& p) const override;
    double lot(C_point p) const override;
    C_point lotPoint(C_point p) const override;
    void significantPoint(C_point& out) const override;
    C_point significantPoint() const override;
    unsigned char whichPoint(C_point p) const override;
    C_point getOppositePoint(const C_point& p) const override;
    C_point getDirPoint(const C_point& p) const override;
    bool testPoint(const C_point& p) const override;
    C_point getLeftPoint(const C_point& p) const override;
    double getLength() const override;
    /// The list is emptied (its points freed), then gets copies of the ends inside the closed
    /// polygon; answers their number.
    int insidePolygon(const C_tslist<C_point>& polygon, C_tslist<C_point>& out) const override;
    /// A break line (line type 3) gives the crossings of its drawn zig-zag, counted from 0;
    /// every other line type those of intersect.
    void intersectVisibleParts(C_geometric* other, C_tslist<C_point>& real, C_tslist<C_point>& apparent,
                               int& realCount, int& apparentCount) override;
    /// intersect, plus the touching and overlapping ends of another line; construction lines
    /// are not intersected at all.
    void intersectExtended(C_geometric* other, C_tslist<C_point>& real, C_tslist<C_point>& apparent,
                           int& realCount, int& apparentCount) override;
    /// Lines, construction lines, arcs, circles, fillets, ellipses and splines; any other element
    /// leaves the lists and counters alone.
    void intersect(C_geometric* other, C_tslist<C_point>& real, C_tslist<C_point>& apparent,
                   int& realCount, int& apparentCount) override;
    /// Each pair of consecutive points of the open polyline; the counters grow.
    void intersectContour(const C_tslist<C_point>& contour, C_tslist<C_point>& real,
                          C_tslist<C_point>& apparent, int& realCount, int& apparentCount) override;

    // --- editing (line_edit.cpp) -----------------------------------------------------------

    void swap() override;
    void explode(C_mglist& cutters, C_mglist& pieces) override;
    void explodeWith(C_tslist<C_geometric>& cutters, C_tslist<C_geometric>& pieces) override;
    /// Removes the part between the cutting line's two points, a point beyond an end taken at
    /// that end; a cutter that is no line, or cut points that are no numbers, cut nothing (one
    /// copy).
    void cutOut(C_geometric* cutter, C_tslist<C_geometric>& pieces) override;
    /// n equal pieces with this line's attributes; nothing for n <= 0 or a degenerate line.
    void divideNParts(int n, C_tslist<C_geometric>& pieces) override;
    C_geometric* compute_parallele(C_point pick) override;
    C_geometric* parallelThroughPoint(const C_segment& reference, const C_point& offset,
                                      C_point& origin) override;
    void stretch(const C_box& window, const C_point& offset) override;
    void stretchRegion(const C_tslist<C_point>& polygon, const C_point& offset) override;
    void moveEndTo(const C_point& pick, const C_point& target) override;
    /// Sets (absolute) or changes the length, at the end nearer the pick or at both ends; a
    /// degenerate line or an element scale of 0 changes nothing.
    void trimWith(const C_point& pick, double length, int absolute, int bothEnds) override;
    int splitAt(C_geometric* other, int endCode) override;
    /// 1 for another element than a line, for parallel lines and when the construction finds
    /// no point; else 0 and out from the corner along the bisector.
    int split_angle(C_geometric* other, C_point pick1, C_point pick2, C_segment& out) override;

    // --- links and dimensioning (line_links.cpp) -------------------------------------------

    void markDuplicate(C_geometric* element) override;
    std::int16_t acceptsLink(std::int16_t role, C_geometric* other, void* data) override;
    std::int16_t updateFromLink(std::int16_t role, C_geometric* other, void* data) override;
    std::int16_t updateFromLink(std::int16_t role, C_geometric* other, void* data, int extra) override;
    void linkRemoved(std::int16_t role, C_geometric* other, void* data) override;
    void dimension(C_dim_params& d, C_point p) override;
    void modifyDim(C_dim_params& d, C_point p) override;

protected:
    /// The four doubles of the binary record.
    void storeSegment(C_output_file& out) const;
    /// Reads the four doubles; 1, or 0 when the stream ran out.
    int retrieveSegment(C_input_file& in);
    /// Lets the owning group take in the element's box (only while it is a member).
    void updateOwnerBox();
    /// The partner's segment when the partner is a resolved line other than this one.
    C_segment* partnerSegment() const;
    /// The partner's points in the order of this line's ends (the matching of the partner):
    /// r0 belongs to the start point, r1 to the end point. Written back as (r0, r1), the
    /// partner then runs the way the line does.
    void matchedPartnerPoints(const C_segment& partner, C_point& r0, C_point& r1) const;

    C_segment segment_;

private:
    void transformPartner(const C_transform& t, bool position);
    /// The piece segments between consecutive real intersections with the cutters.
    std::vector<C_segment> splitSegments(const std::vector<C_geometric*>& cutters);
    /// Moves the ends that the test puts inside by the offset, rotating about the partner.
    template <class Inside>
    void stretchEnds(Inside inside, const C_point& offset);
};

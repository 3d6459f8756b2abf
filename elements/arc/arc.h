// elements/arc/arc.h - CARC, the circular arc and full circle element, with the angle rules and
// the free arc functions the other elements share.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The class is spread over arc.cpp (construction, records, drawing, boxes, transformations),
// arc_geometry.cpp (queries), arc_edit.cpp (editing) and arc_links.cpp (links and
// dimensioning).
#pragma once
#include <cstdint>
#include <vector>

#include "core/point.h"
#include "geometry/arc_data.h"
#include "elements/base/element.h"

class C_segment;
class C_transform;

/// The type code of CARC.
constexpr unsigned char arc_type_code = 12;
/// The span the centre-and-radius constructor stores for a full circle.
constexpr double arc_full_circle_span = 7.0;

/// Whether the angle lies on the arc from start over span: both ends included, no tolerance;
/// start, span and angle are brought into canonical form first (on copies). Non-finite
/// values give 0.
std::int16_t angle_in_arc(double start, double span, double angle);

/// Brings an arc record into canonical form: span in [0, 2π], start in [0, 2π].
void normalize_arc(C_arc_data& arc);

/// Maps an arc record by t. A full circle keeps its radius (scaled only when scaleFullCircle is
/// set and t scales both axes alike), gets start 0 and span ±2π; a mirror makes the span
/// change sign.
void transform_arc(C_arc_data& arc, const C_transform& t, bool scaleFullCircle);

/// Real intersection points of the two circles: answers how many; p1 gets the first, p2 the
/// second if there are two, and outputs without a point keep their value.
std::int16_t arc_arc_intersections(const C_arc_data& a, const C_arc_data& b, C_point& p1, C_point& p2);

class CARC;
/// The full circle (centre, radius) against the arc: out = the first real point, else the
/// first apparent one; 1, or 0 (out unchanged) when the two do not meet at all.
int circle_meets_arc(const CARC& arc, C_point centre, double radius, C_point& out);

class CARC : public C_element {
public:
    /// Current attributes, zero arc record.
    CARC();
    explicit CARC(C_attributes attributes);
    /// The counter-clockwise arc about centre from the direction of startPoint to that of
    /// endPoint (span in [0, 2π); equal directions give 0); current attributes.
    CARC(C_point centre, C_point startPoint, C_point endPoint);
    /// A full circle (start 0, span 7.0); current attributes.
    CARC(C_point centre, double radius);
    /// Current attributes.
    explicit CARC(const C_arc_data& data);
    CARC(C_attributes attributes, const C_arc_data& data);
    CARC(const CARC& source);
    CARC(const CARC& source, C_pointer_map& map);
    /// The arc of a circular ellipse element (half axes within 0.01 of each other),
    /// normalized; any other element gives a zero arc record. Attributes copied.
    explicit CARC(const C_element& ellipse);
    ~CARC() override = default;

    // --- data ----------------------------------------------------------------------------

    const C_arc_data& arcData() const { return arc_; }
    void setArcData(const C_arc_data& data) { arc_ = data; }
    const C_point& centre() const { return arc_.cp; }
    double radius() const { return arc_.rad; }
    double startAngle() const { return arc_.start; }
    double span() const { return arc_.span; }
    void setCentre(const C_point& c) { arc_.cp = c; }
    void setRadius(double r) { arc_.rad = r; }
    void setAngles(double start, double span) {
        arc_.start = start;
        arc_.span = span;
    }
    const C_point& extraPoint() const { return arc_.auxPoint; }
    void setExtraPoint(const C_point& p) { arc_.auxPoint = p; }
    C_point startPoint() const;
    C_point endPoint() const;

    void normalize() { normalize_arc(arc_); }
    /// span >= 2π.
    bool isFullCircle() const;
    /// Sets out to the circle point at the angle and answers 1 if |span| > 2π or the arc covers
    /// the angle; answers 0 otherwise, out untouched.
    std::int16_t pointAtAngle(double angle, C_point& out) const;
    /// Code 1 the centre, 2 the start, 3 the end (for a full circle the centre), 4 the extra
    /// point if flagged (else the centre); any other code the centre.
    C_point getPoint(int code) const;

    /// The arc record of the older drawing layout (nine big-endian doubles) on a default arc;
    /// record is the 60-byte record prefix. 1 (refuse) for a centre beyond ±1e7 or not a
    /// number, a radius or span below 0.001, or a record cut short; else 0.
    int retrieveOldLayout(C_input_file& in, const unsigned char* record);

    /// The end of the arc moved onto the circle in the direction of target.
    void moveNearerEndTo(C_point pick, C_point target);
    /// Where a tangent from the other element (line: from its end farther from the arc end of
    /// the code, 2 the start; arc: towards its centre) touches this circle; (HUGE_VAL,
    /// HUGE_VAL) for any other element and when no tangent exists.
    C_point tangentPointFrom(const C_geometric* other, std::int16_t endCode) const;
    /// Appends the end points of either arc that lie on the other (squared distance below
    /// 1e-6) to real.
    void addTouchingEnds(const C_arc_data& other, C_tslist<C_point>& real) const;

    virtual unsigned char getExtraPointFlags() const { return arc_.flags; }
    virtual void setExtraPointFlags(unsigned char flags) { arc_.flags = flags; }

    // --- the element interface (arc.cpp) ---------------------------------------------------

    using C_geometric::getBox;
    using C_geometric::significantPoint;
    using C_geometric::explodeWith;
    using C_geometric::copyTransformed;
    using C_geometric::cloneTransformed;

    unsigned char getType() const override { return arc_type_code; }
    void* getDataPoi() override { return &arc_; }
    /// The curve text or exchange record inside a "3D_GROUP" group in modes 5 and 6 (nothing
    /// otherwise in those modes), the '@' record in 9 to 11, the binary record in every other
    /// mode.
    void store(C_output_file& out) const override;
    /// The prefix and the class data; 0 when the record is cut short or damaged.
    int retrieve(C_input_file& in, C_pointer_map& map) override;
    void print() const override;
    std::int16_t hasInvalidNumber() const override;
    std::int16_t isaCopyOf(const C_geometric* other) const override;
    C_string toMathRecord(C_point offset) const override;
    void draw(C_display* display, T_drawmode mode) override;
    void drawPen(C_display* display, T_drawmode mode, int pen) override;
    /// The box of the curve.
    void getBox(C_box& box) const override;
    /// The box of the curve, the centre and the flagged extra point.
    C_box getBox() const override;
    C_geometric* copy() const override;
    C_geometric* copyFor(C_pointer_map& map) const override;
    /// An ellipse element made from the arc and transformed (exact for every matrix).
    C_geometric* copyTransformed(const C_transform& t) const override;
    C_geometric* cloneTransformed(const C_transform& t) const override;
    void transformValue(C_transform t) override;
    void transformPosition(C_transform t, double factor) override;
    void toCurrentLayer() override;
    void applyLayerByAttributes() override;

    // --- queries (arc_geometry.cpp) ----------------------------------------------------------

    void getTangentTerms(double& a, C_point& n, double& c, double& b, int k) const override;
    double distance(const C_point& p) const override;
    double squaredDistance(const C_point& p) const override;
    C_point nearestPoint(const C_point& p) const override;
    C_point nearestEndPoint(const C_point& p) const override;
    double endPointDistance(const C_point& p) const override;
    double lot(C_point p) const override;
    C_point lotPoint(C_point p) const override;
    void significantPoint(C_point& out) const override;
    C_point significantPoint() const override;
    std::int16_t insideSection(C_point p) const override;
    unsigned char whichPoint(C_point p) const override;
    C_point getOppositePoint(const C_point& p) const override;
    /// Normalizes the arc (the one query that changes it), then a point just inside the arc
    /// from the end designated by p.
    C_point getDirPoint(const C_point& p) const override;
    bool testPoint(const C_point& p) const override;
    C_point getLeftPoint(const C_point& p) const override;
    double getLength() const override;
    int insidePolygon(const C_tslist<C_point>& polygon, C_tslist<C_point>& out) const override;
    void intersectVisibleParts(C_geometric* other, C_tslist<C_point>& real, C_tslist<C_point>& apparent,
                               int& realCount, int& apparentCount) override;
    void intersectExtended(C_geometric* other, C_tslist<C_point>& real, C_tslist<C_point>& apparent,
                           int& realCount, int& apparentCount) override;
    void intersect(C_geometric* other, C_tslist<C_point>& real, C_tslist<C_point>& apparent,
                   int& realCount, int& apparentCount) override;
    void intersectContour(const C_tslist<C_point>& contour, C_tslist<C_point>& real,
                          C_tslist<C_point>& apparent, int& realCount, int& apparentCount) override;
    std::int16_t tangente(C_geometric* other) override;
    void collectSnapPoints(C_display* display) override;
    void collectEndPoint(C_display* display, T_drawmode mode, unsigned char which) override;

    // --- editing (arc_edit.cpp) --------------------------------------------------------------

    void swap() override;
    void explode(C_mglist& cutters, C_mglist& pieces) override;
    void explodeWith(C_tslist<C_geometric>& cutters, C_tslist<C_geometric>& pieces) override;
    void cutOut(C_geometric* cutter, C_tslist<C_geometric>& pieces) override;
    void divideNParts(int n, C_tslist<C_geometric>& pieces) override;
    C_geometric* compute_parallele(C_point pick) override;
    C_geometric* parallelThroughPoint(const C_segment& reference, const C_point& offset,
                                      C_point& origin) override;
    void stretch(const C_box& window, const C_point& offset) override;
    void stretchRegion(const C_tslist<C_point>& polygon, const C_point& offset) override;
    void moveEndTo(const C_point& pick, const C_point& target) override;
    void trimWith(const C_point& pick, double amount, int absolute, int symmetric) override;
    int splitAt(C_geometric* other, int endCode) override;
    /// The tangent from p to the arc as the segment (tangent point, p), the tangent point
    /// nearest q; 1 (message 78 for a p inside the circle) when there is none.
    std::int16_t adaptToPoint(C_segment& out, C_point p, C_point q) override;

    // --- links and dimensioning (arc_links.cpp) ---------------------------------------------

    using C_geometric::updateFromLink;
    std::int16_t updateFromLink(std::int16_t role, C_geometric* other, void* data) override;
    std::int16_t acceptsLink(std::int16_t role, C_geometric* other, void* data) override;
    void linkRemoved(std::int16_t role, C_geometric* other, void* data) override;
    void dimension(C_dim_params& d, C_point p) override;
    void modifyDim(C_dim_params& d, C_point p) override;

protected:
    /// The records of the pieces of a split at the cutters' intersections (no piece records
    /// means a copy of the whole arc). The arc is normalized first.
    void splitRecords(C_tslist<C_geometric>& cutters, std::vector<C_arc_data>& records);
    /// The records that remain when the cutter's part of the circle is cut out.
    void cutOutRecords(C_geometric* cutter, std::vector<C_arc_data>& records) const;
    /// Fits the tangent line (a line element) to this circle from its far end.
    void refitTangent(C_geometric* tangent);
    /// Moves, turns or sizes the arc as the driving variable dimension asks.
    void followVariableDimension(C_geometric& vardim);
    /// The curve text (mode 5) or exchange record (mode 6) of a "3D_GROUP" member.
    void storeCurve(C_output_file& out, int mode) const;
    /// The '@' class data lines after the header.
    void storeTextData(C_output_file& out) const;
    /// The binary class data; the extra point only with extra.
    void storeRecord(C_output_file& out, bool extra) const;
    /// The five doubles and, when the file carries the fields of output mode 1 (version 688 on,
    /// written in mode 1), the extra point; 1, or 0 when cut short.
    int retrieveRecord(C_input_file& in);
    /// Draws the arc with the element's line type, in a pen pass only what has colour pen
    /// (0: everything); the pen is not chosen.
    void drawCurve(C_display* display, T_drawmode mode, int pen, bool penPass);

    C_arc_data arc_;

private:
    /// Line type 3 becomes 0, then the layer-by-attributes rule.
    void finishConstruction();
    /// The box of the arc from its end points and the axis points it passes.
    void measureBox(C_box& box) const;

    // The box of the arc as it was last asked for, with the centre, radius and angles it came
    // from: the record changes without the element seeing it (getDataPoi, the edit commands), so
    // the values themselves, bit for bit, tell whether the box still holds.
    struct Box_key {
        double x = 0, y = 0, rad = 0, start = 0, span = 0;
    };
    mutable Box_key boxKey_;
    mutable C_box box_;
    mutable bool boxKnown_ = false;
};

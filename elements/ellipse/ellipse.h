// elements/ellipse/ellipse.h - CELLIPSE, the full ellipse and elliptic arc element, and the services
// through which it follows a driving variable dimension.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The class is spread over ellipse.cpp (construction, records, the dump, drawing, links,
// copies), ellipse_geometry.cpp (queries, boxes, the affine map, the approximation by arcs)
// and ellipse_edit.cpp (splitting, cutting, dividing, parallels, stretching, trimming,
// dimensioning). The axis ellipse CELLIPSEWC is in elements/ellipsewc.h.
#pragma once
#include <cstdint>
#include <vector>

#include "core/point.h"
#include "elements/base/element.h"
#include "geometry/ellipse_data.h"

class C_transform;

/// The type code of CELLIPSE.
constexpr unsigned char ellipse_type_code = 13;
/// The span the constructors store for a full ellipse (normalize makes it 2π).
constexpr double ellipse_full_span = 8.0;
/// Ellipses whose semi-axes differ by less than this are circles: their transformed copies
/// are arcs.
constexpr double ellipse_circular_tolerance = 0.01;

/// What an ellipse needs of the dimension classes to follow a variable dimension (role -21).
/// The dimension's own file fills the entries; while one is null the ellipse accepts no such
/// link and stays where it is.
struct C_ellipse_link_services {
    /// Bit 0 of the dimension's link flag byte.
    int (*linkFlag)(const C_geometric& dimension) = nullptr;
    /// The dimension's kind byte.
    int (*kind)(const C_geometric& dimension) = nullptr;
    /// The transformation that carries the driven elements along with the dimension's last
    /// change; false when it has none.
    bool (*adjustment)(C_geometric& vardim, C_transform& out) = nullptr;
    /// The fixed-point code of a variable dimension (4: driven elements ask sideOf).
    int (*fixPoint)(const C_geometric& vardim) = nullptr;
    /// The side of a point relative to the dimension's measuring line: 1 or another value.
    int (*sideOf)(const C_geometric& vardim, const C_point& p) = nullptr;
    /// Drops a hatch's computed contours and islands so that it is built again.
    void (*clearHatch)(C_geometric& hatch) = nullptr;
};

/// The one set of services (never null; entries may be).
C_ellipse_link_services& ellipse_link_services();

/// Maps an ellipse record by an affine matrix (conjugate diameters turned into principal
/// axes). A full ellipse stays full with start 0 and span 8.0; a mirror makes an arc run the
/// other way round.
void transform_ellipse(C_ellipse_data& e, const C_transform& t);

/// The two points of the ellipse whose tangent has the world direction phi, for an axis angle
/// already in (-π, π].
void ellipse_tangent_points(const C_ellipse_data& e, double phi, C_point& q1, C_point& q2);

/// The length of the elliptic arc, integrated numerically (the span limited to one turn);
/// 0 for a record that is not finite.
double ellipse_arc_length(const C_ellipse_data& e);

class CELLIPSE : public C_element {
public:
    /// Current attributes, centre (0, 0), both semi-axes 0.
    CELLIPSE();
    explicit CELLIPSE(C_attributes attributes);
    /// A full ellipse about centre with its first axis towards axisPoint and the semi-axes
    /// A and B given at the drawing scale (divided by it; a scale that is not a positive
    /// number counts as 1).
    CELLIPSE(C_point centre, C_point axisPoint, double A, double B);
    /// A full ellipse about centre, first axis towards axisPoint, through corner.
    CELLIPSE(C_point centre, C_point axisPoint, C_point corner);
    /// The arc of the ellipse (centre, ang, a, b) from startPoint over middle to endPoint.
    CELLIPSE(C_point centre, double ang, double a, double b, C_point startPoint, C_point middle,
             C_point endPoint);
    /// Current attributes.
    explicit CELLIPSE(const C_ellipse_data& data);
    CELLIPSE(C_attributes attributes, const C_ellipse_data& data);
    CELLIPSE(const CELLIPSE& source);
    CELLIPSE(const CELLIPSE& source, C_pointer_map& map);
    /// The ellipse of an arc or circle element (types 12, 16, 26); any other element gives
    /// both semi-axes 0. Attributes copied.
    explicit CELLIPSE(const C_element& arc);
    ~CELLIPSE() override = default;

    // --- data ----------------------------------------------------------------------------

    const C_ellipse_data& data() const { return e_; }
    void setData(const C_ellipse_data& data) { e_ = data; }
    const C_point& centre() const { return e_.cp; }
    double semiAxisA() const { return e_.a; }
    double semiAxisB() const { return e_.b; }
    double axisAngle() const { return e_.ang; }
    double startParameter() const { return e_.start; }
    double span() const { return e_.span; }

    C_point startPoint() const;
    C_point endPoint() const;
    /// The point of parameter t.
    C_point pointAt(double t) const;
    /// Parameter of the point where the ray from the centre through q meets the ellipse.
    double parameterOf(const C_point& q) const;
    /// The same curve with 0 <= span <= 2π and 0 <= start <= 2π.
    void normalize();
    /// |a - b| < 0.01.
    bool isCircular() const;
    /// The counter-clockwise arc from the parameter of s to that of e.
    void setArcByPoints(C_point s, C_point e);
    /// The ellipse record of the older drawing layout: four big-endian doubles (centre and
    /// semi-axes), the angle in degrees from the 60-byte record prefix. 0 when read, 1 (refuse)
    /// when the stream ran out or a value is not finite.
    int retrieveOldFormat(C_input_file& in, const unsigned char* record);

    // --- geometry (ellipse_geometry.cpp) ----------------------------------------------------

    /// The parameter of q lies within the arc widened by 0.001; always for a full ellipse.
    bool isWithinArc(const C_point& q) const;
    /// q lies within 0.1 of the ellipse point on the ray from the centre through q.
    bool isOnEllipse(const C_point& q) const;
    /// The two points whose tangent has the world direction phi; the axis angle is written
    /// back in (-π, π].
    void tangentPoints(double phi, C_point& q1, C_point& q2);
    /// Both foci (the centre for a circle-shaped ellipse).
    void foci(C_point& f1, C_point& f2) const;
    /// Appends arcs that approximate the ellipse, n per quarter of the parameter; nothing for
    /// a semi-axis below 1e-6 or n below 1. The ellipse is normalised.
    void approximateByArcs(int n, C_tslist<C_geometric>& arcs);

    // --- the element interface (ellipse.cpp) ---------------------------------------------------

    using C_geometric::getBox;
    using C_geometric::significantPoint;
    using C_geometric::explodeWith;
    using C_geometric::copyTransformed;
    using C_geometric::cloneTransformed;
    using C_geometric::updateFromLink;

    unsigned char getType() const override { return ellipse_type_code; }
    void* getDataPoi() override { return &e_; }
    /// Writes nothing for a = b = 0 or span 0. In modes 5 and 6: the curve text or exchange
    /// record when inside a "3D_GROUP" group, otherwise nothing; in 9 to 11 the '@' record;
    /// in all other modes the binary record.
    void store(C_output_file& out) const override;
    /// The prefix and seven doubles; 0 when the record is cut short or damaged.
    int retrieve(C_input_file& in, C_pointer_map& map) override;
    void print() const override;
    /// 1 when the centre or a semi-axis is NaN.
    std::int16_t hasInvalidNumber() const override;
    std::int16_t isaCopyOf(const C_geometric* other) const override;
    void draw(C_display* display, T_drawmode mode) override;
    std::int16_t updateFromLink(std::int16_t role, C_geometric* other, void* data) override;
    std::int16_t acceptsLink(std::int16_t role, C_geometric* other, void* data) override;
    void linkRemoved(std::int16_t role, C_geometric* other, void* data) override {}
    C_geometric* copy() const override;
    C_geometric* copyFor(C_pointer_map& map) const override;
    /// A transformed copy: an arc when it came out circular, else an ellipse of this class.
    C_geometric* copyTransformed(const C_transform& t) const override;
    C_geometric* cloneTransformed(const C_transform& t) const override;
    void transformValue(C_transform t) override;
    void transformPosition(C_transform t, double factor) override;
    void toCurrentLayer() override;
    void applyLayerByAttributes() override;
    std::int16_t tangente(C_geometric* other) override;
    void collectSnapPoints(C_display* display) override;
    void collectEndPoint(C_display* display, T_drawmode mode, unsigned char which) override;

    // --- queries (ellipse_geometry.cpp) ----------------------------------------------------

    /// The tight box of the curve.
    void getBox(C_box& box) const override;
    /// The tight box and the centre.
    C_box getBox() const override;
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
    C_point getDirPoint(const C_point& p) const override;
    bool testPoint(const C_point& p) const override;
    C_point getLeftPoint(const C_point& p) const override;
    /// The true length of the arc (numerical integration).
    double getLength() const override;
    void swap() override;
    int insidePolygon(const C_tslist<C_point>& polygon, C_tslist<C_point>& out) const override;
    void intersectExtended(C_geometric* other, C_tslist<C_point>& real, C_tslist<C_point>& apparent,
                           int& realCount, int& apparentCount) override;
    void intersect(C_geometric* other, C_tslist<C_point>& real, C_tslist<C_point>& apparent,
                   int& realCount, int& apparentCount) override;
    void intersectContour(const C_tslist<C_point>& contour, C_tslist<C_point>& real,
                          C_tslist<C_point>& apparent, int& realCount, int& apparentCount) override;

    // --- editing (ellipse_edit.cpp) ----------------------------------------------------------

    void explode(C_mglist& cutters, C_mglist& pieces) override;
    void explodeWith(C_tslist<C_geometric>& cutters, C_tslist<C_geometric>& pieces) override;
    void cutOut(C_geometric* cutter, C_tslist<C_geometric>& pieces) override;
    void divideNParts(int n, C_tslist<C_geometric>& pieces) override;
    /// The ellipse with both semi-axes changed by the offset distance; null (message 289) when
    /// a semi-axis would become negative.
    C_geometric* compute_parallele(C_point pick) override;
    void stretch(const C_box& window, const C_point& offset) override;
    void stretchRegion(const C_tslist<C_point>& polygon, const C_point& offset) override;
    /// An end moved onto the line from target to the centre; nothing changes when that line
    /// meets the ellipse nowhere (the target at the centre).
    void moveEndTo(const C_point& pick, const C_point& target) override;
    void trimWith(const C_point& pick, double value, int exact, int both) override;
    void dimension(C_dim_params& d, C_point p) override;
    void modifyDim(C_dim_params& d, C_point p) override;

protected:
    /// Line type 3 becomes 0, then the layer-by-attributes rule.
    void finishConstruction();
    /// A new piece of this class with this element's attributes and the record.
    virtual CELLIPSE* newPiece(const C_ellipse_data& data) const;
    /// A new element of this class with the current attributes and the record.
    virtual CELLIPSE* newWithCurrentAttributes(const C_ellipse_data& data) const;
    /// The records of the pieces between the cutters' intersection points; empty when there
    /// are too few points (the whole ellipse is one piece then). Normalises the ellipse.
    void splitRecords(const std::vector<C_geometric*>& cutters, std::vector<C_ellipse_data>& records);
    /// The records that remain when the cutter's part is cut out.
    void cutOutRecords(C_geometric* cutter, std::vector<C_ellipse_data>& records);
    /// Whether the stored, not normalised span makes a full ellipse (2π or more).
    bool storedSpanIsFull() const;
    /// The owning group takes the changed box into account.
    void reportBox();
    /// The crosses at the two foci (a ≠ b), in the order the centre marks draw them.
    void drawFocusMarks(C_display* display, T_drawmode mode) const;

    C_ellipse_data e_;

private:
    /// The curve text (mode 5) or exchange record (mode 6) of a "3D_GROUP" member.
    void storeCurve(C_output_file& out, int mode) const;
    /// The '@' class data lines after the header.
    void storeText(C_output_file& out) const;
    /// Follows a variable dimension (role -21).
    void followVariableDimension(C_geometric* vardim);
};

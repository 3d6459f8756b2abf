// elements/spline/spline.h - C_spline, the free-form curve element: a chain of cubic Hermite
// segments (C_spline_curve) with its records, drawing, queries, splitting and cutting.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "elements/base/element.h"
#include "geometry/spline_curve.h"

class C_mplist;

/// The type code of C_spline.
constexpr unsigned char spline_type_code = 23;

class C_spline : public C_element {
public:
    /// Current attributes of the settings, empty curve.
    C_spline();
    /// Current attributes of the settings and a copy of the curve.
    explicit C_spline(const C_spline_curve& curve);
    /// The attributes with an empty curve (the pieces of a split).
    explicit C_spline(C_attributes attributes);
    C_spline(const C_spline& source);
    C_spline(const C_spline& source, C_pointer_map& map);
    ~C_spline() override = default;

    C_spline_curve& curve() { return curve_; }
    const C_spline_curve& curve() const { return curve_; }
    int segmentCount() const { return curve_.segmentCount(); }
    bool isClosed() const { return curve_.isClosed(); }
    /// Sets `typ` (the script function's closed flag).
    void setMode(std::int16_t typ) { curve_.typ = typ; }

    // --- building (the spline commands) ---------------------------------------------------
    // A spline longer than the drawing file can hold is refused: the operation shows a
    // message and answers false, the curve unchanged.

    bool appendNode(const C_point& p);
    bool prependNode(const C_point& p);
    bool close();
    /// Refused with a message for a closed spline whose first and last nodes differ.
    bool interpolate();
    void removeNode(int k) { curve_.removeNode(k); }
    bool insertNode(int i, double t);

    /// The points of the drawn polyline: the first node, then each segment's points from the
    /// display (its cubic flattening; without a display, the vector device's at resolution 0.5).
    void polyline(C_display* display, C_mplist& points) const;

    // --- the element interface -------------------------------------------------------------

    using C_geometric::getBox;
    using C_geometric::significantPoint;
    using C_geometric::explodeWith;

    /// The binary record in modes 1 to 4, 7, 8 (and every other binary mode), in the '@' modes a
    /// spline record of the uniform B-spline that follows the curve within 0.005 mm (else a group
    /// of lines), nothing in modes 5 and 6.
    void store(C_output_file& out) const override;
    /// The prefix and the curve; 0 when the record is cut short or damaged.
    int retrieve(C_input_file& in, C_pointer_map& map) override;
    unsigned char getType() const override { return spline_type_code; }
    C_box getBox() const override;
    double squaredDistance(const C_point& p) const override;
    C_point nearestPoint(const C_point& p) const override;
    C_point nearestEndPoint(const C_point& p) const override;
    double endPointDistance(const C_point& p) const override;
    C_point lotPoint(C_point p) const override;
    void significantPoint(C_point& out) const override;
    C_point significantPoint() const override;
    /// The curve record.
    void* getDataPoi() override { return &curve_; }
    unsigned char whichPoint(C_point) const override { return 0; }
    C_point getOppositePoint(const C_point& p) const override;
    C_point getDirPoint(const C_point& p) const override;
    bool testPoint(const C_point& p) const override;
    /// Seen from the curve point nearest to p: the last node when p lies on the left of the
    /// direction of travel (the direction lies at least a half turn past p's), else the first.
    C_point getLeftPoint(const C_point& p) const override;
    double getLength() const override;
    std::int16_t isaCopyOf(const C_geometric* other) const override;
    void draw(C_display* display, T_drawmode mode) override;
    void print() const override;
    /// Lines only (type 11); other elements add nothing.
    void intersect(C_geometric* other, C_tslist<C_point>& real, C_tslist<C_point>& apparent,
                   int& realCount, int& apparentCount) override;
    void intersectContour(const C_tslist<C_point>& contour, C_tslist<C_point>& real,
                          C_tslist<C_point>& apparent, int& realCount, int& apparentCount) override;
    /// The pieces between the crossings with the cutting lines; without a cut (or a single cut
    /// of a closed spline) one copy with the range (0, n). More than 255 crossings are refused
    /// with a message: one unchanged copy.
    void explode(C_mglist& cutters, C_mglist& pieces) override;
    void explodeWith(C_tslist<C_geometric>& cutters, C_tslist<C_geometric>& pieces) override;
    void modifyDim(C_dim_params&, C_point) override {}
    /// The pieces that remain when the piece (a spline made by explode from this one) is cut
    /// away, with the range (-1, -1); nothing when the piece is the whole spline. A piece whose
    /// range lies outside this spline, or that is no spline, is refused with a message: one
    /// unchanged copy.
    void cutOut(C_geometric* piece, C_tslist<C_geometric>& pieces) override;
    void collectSnapPoints(C_display*) override {}
    void toCurrentLayer() override;
    void applyLayerByAttributes() override;
    void transformValue(C_transform t) override;
    void transformPosition(C_transform t, double factor) override;
    C_geometric* copy() const override;
    C_geometric* copyFor(C_pointer_map& map) const override;
    void stretch(const C_box& window, const C_point& offset) override;
    void stretchRegion(const C_tslist<C_point>& polygon, const C_point& offset) override;

private:
    void finishConstruction();
    /// The cut parameters of the cutting lines; false (with the message shown) when there are
    /// more than the split takes.
    bool cutParameters(const std::vector<C_geometric*>& cutters, std::vector<double>& params) const;
    /// The pieces of explode as new elements.
    void explodePieces(const std::vector<C_geometric*>& cutters, std::vector<C_spline*>& out) const;
    void updateOwnerBox();
    void storeTextExport(C_output_file& out) const;

    C_spline_curve curve_;
};

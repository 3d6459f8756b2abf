// elements/arc/arcwc.h - CARCWC, the circle with centre lines: an arc that keeps the direction of
// its cross and draws and exports it while it is a full circle.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "core/point.h"
#include "elements/arc/arc.h"

/// The type code of CARCWC.
constexpr unsigned char axis_circle_type_code = 16;
/// The span the centre-and-radius constructor stores for a full circle.
constexpr double axis_circle_full_span = 8.0;
/// The centre lines reach this many radii from the centre.
constexpr double axis_line_reach = 1.3;

class CARCWC : public CARC {
public:
    /// Zero arc record, axis angle 0.
    CARCWC();
    /// A full circle (span 8.0) with the settings' ortho angle as axis angle.
    CARCWC(C_point centre, double radius);
    /// The settings' ortho angle as axis angle.
    explicit CARCWC(const C_arc_data& data);
    CARCWC(unsigned char pen, unsigned char lineType, unsigned char colour, unsigned char layer,
           const C_arc_data& data);
    /// The other's attributes, state and arc data; its extra value as axis angle.
    explicit CARCWC(const CARC& source);
    CARCWC(const CARCWC& source);
    CARCWC(const CARCWC& source, C_pointer_map& map);
    ~CARCWC() override = default;

    double axisAngle() const { return axisAngle_; }

    /// The record of the older drawing layout (nine big-endian doubles, the first three the
    /// centre and radius). 1 (refuse) for a radius below 0.001 or not a number, a centre that
    /// is not a number, or a record cut short; else 0.
    int retrieveOldLayout(C_input_file& in, const unsigned char* record);

    // --- the element interface -------------------------------------------------------------

    using CARC::explodeWith;

    void setExtraValue(double value) override { axisAngle_ = value; }
    double getExtraValue() const override { return axisAngle_; }
    void store(C_output_file& out) const override;
    int retrieve(C_input_file& in, C_pointer_map& map) override;
    unsigned char getType() const override { return axis_circle_type_code; }
    /// The full circle's four axis points, else the start and end point.
    C_point nearestEndPoint(const C_point& p) const override;
    void draw(C_display* display, T_drawmode mode) override;
    void drawPen(C_display* display, T_drawmode mode, int pen) override;
    /// The pieces are axis circles with this one's attributes and axis angle.
    void explodeWith(C_tslist<C_geometric>& cutters, C_tslist<C_geometric>& pieces) override;
    /// Message 289 and null for a negative offset radius; a radius of 0 is made.
    C_geometric* compute_parallele(C_point pick) override;
    void cutOut(C_geometric* cutter, C_tslist<C_geometric>& pieces) override;
    /// An axis circle marks no points.
    void collectSnapPoints(C_display* display) override {}
    void transformValue(C_transform t) override;
    void transformPosition(C_transform t, double factor) override;
    C_geometric* copy() const override;
    C_geometric* copyFor(C_pointer_map& map) const override;

private:
    /// The ends of the four centre-line pieces from the centre (in drawing order), or of the
    /// two export lines.
    C_point axisPoint(double dx, double dy) const;

    double axisAngle_ = 0.0;
};

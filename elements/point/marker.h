// elements/point/marker.h - CMARKER, the point element: construction points, the origin marker,
// the area module's centroid and the title block's file-name position.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "core/point.h"
#include "core/string.h"
#include "elements/base/single_point.h"

/// The type code of CMARKER.
constexpr unsigned char marker_type_code = 8;
/// The name text of the marker that tells a title block where the file name goes.
constexpr const char* file_name_marker_text = "pos_filename";

class CMARKER : public C_single_point {
public:
    /// Position (0, 0), kind 0, value 0, empty text, style 0, attributes from the settings.
    CMARKER();
    CMARKER(C_point position, std::int16_t kind, double value, const C_string& nameText,
            std::int16_t style);
    /// Empty text, style 0.
    CMARKER(C_attributes attributes, C_point position, std::int16_t kind, double value);
    CMARKER(const CMARKER& source);
    CMARKER(const CMARKER& source, C_pointer_map& map);
    ~CMARKER() override = default;

    std::int16_t kind() const { return kind_; }
    void setKind(std::int16_t kind) { kind_ = kind; }
    double value() const { return value_; }
    void setValue(double value) { value_ = value; }
    const C_string& nameText() const { return nameText_; }
    void setNameText(const C_string& text) { nameText_ = text; }
    /// 0 diagonal cross, other values upright cross (origin marker); never stored.
    std::int16_t markerStyle() const { return style_; }
    void setMarkerStyle(std::int16_t style) { style_ = style; }

    /// The point record of the older drawing layout: x, y and value (big-endian doubles),
    /// kind 0, attributes from the 60-byte record prefix. 0 when read, 1 when the stream ran
    /// out (the record is damaged).
    int retrieveOldFormat(C_input_file& in, const unsigned char* record);

    // --- the element interface -------------------------------------------------------------

    using C_geometric::getBox;
    using C_geometric::significantPoint;

    unsigned char getType() const override { return marker_type_code; }
    /// Nothing in output modes 5 and 6; the '@' lines in 9 to 11; else the binary record.
    void store(C_output_file& out) const override;
    /// Infinite or NaN coordinates read as 0; 0 when the record is cut short or damaged.
    int retrieve(C_input_file& in, C_pointer_map& map) override;
    void significantPoint(C_point& out) const override;
    std::int16_t isaCopyOf(const C_geometric* other) const override;
    /// The position and 1 for the file-name marker; the angle is left alone.
    std::int16_t getFileNamePosition(C_point& position, double& angle) const override;
    void transformValue(C_transform t) override;
    void transformPosition(C_transform t, double factor) override;
    void stretch(const C_box& window, const C_point& offset) override;
    void stretchRegion(const C_tslist<C_point>& polygon, const C_point& offset) override;
    /// The cross (diagonal, or upright for a non-zero style) and its circle in colour 1; with
    /// auxiliary elements hidden only a marker at the drawing origin is drawn. No display: nothing.
    void draw(C_display* display, T_drawmode mode) override;
    C_geometric* copy() const override;
    C_geometric* copyFor(C_pointer_map& map) const override;

private:
    void moveBy(const C_point& offset);

    std::int16_t kind_ = 0;
    double value_ = 0.0;
    C_string nameText_;
    std::int16_t style_ = 0;
};

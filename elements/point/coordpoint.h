// elements/point/coordpoint.h - CCOORDPOINT, the numbered coordinate point drawn as a cross in a
// circle with its "X/Y" label.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "core/point.h"
#include "elements/base/single_point.h"

/// The type code of CCOORDPOINT.
constexpr unsigned char coordpoint_type_code = 33;

class CCOORDPOINT : public C_single_point {
public:
    /// Position (0, 0), number 0.
    CCOORDPOINT();
    CCOORDPOINT(C_point position, std::int32_t number);
    CCOORDPOINT(const CCOORDPOINT& source);
    CCOORDPOINT(const CCOORDPOINT& source, C_pointer_map& map);
    ~CCOORDPOINT() override = default;

    /// The number of the label; 0 shows none.
    std::int32_t number() const { return number_; }
    void setNumber(std::int32_t number) { number_ = number; }

    // --- the element interface -------------------------------------------------------------

    using C_geometric::getBox;
    using C_geometric::significantPoint;

    unsigned char getType() const override { return coordpoint_type_code; }
    /// Nothing in output modes 2, 3, 5 and 6; the '@' lines in 9 to 11; else the binary record.
    void store(C_output_file& out) const override;
    /// Infinite or NaN coordinates read as 0; 0 when the record is cut short.
    int retrieve(C_input_file& in, C_pointer_map& map) override;
    std::int16_t isaCopyOf(const C_geometric* other) const override;
    void transformValue(C_transform t) override;
    void transformPosition(C_transform t, double factor) override;
    void stretch(const C_box& window, const C_point& offset) override;
    void stretchRegion(const C_tslist<C_point>& polygon, const C_point& offset) override;
    /// The cross in a circle and the "X/Y" label in colour 1; nothing at the drawing origin.
    void draw(C_display* display, T_drawmode mode) override;
    /// The same in the pen passes 0 and 1 only, at the origin too.
    void drawPen(C_display* display, T_drawmode mode, int pen) override;
    C_geometric* copy() const override;
    C_geometric* copyFor(C_pointer_map& map) const override;

private:
    void moveBy(const C_point& offset);
    /// The cross, its circle and the label.
    void drawSymbol(C_display* display, T_drawmode mode) const;

    std::int32_t number_ = 0;
};

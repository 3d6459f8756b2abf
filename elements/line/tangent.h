// elements/line/tangent.h - CTANGENT, the line that stays tangent to a circle or arc: from the
// tangent point (its start) to a given point (its end), with the pick point that chooses the
// tangent.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// To the rest of the program a tangent is a line (type 11); only the binary drawing file
// stores it under its own record code, with both pick points. The circle holds the link
// (-24, tangent), the tangent (24, circle).
#pragma once
#include <cstdint>

#include "elements/line/line.h"

/// The record code of a tangent line in the binary drawing file.
constexpr unsigned char tangent_record_code = 31;
/// The tangent's role of its link to the circle.
constexpr std::int16_t role_tangent_circle = 24;

class CTANGENT : public CLINE {
public:
    /// Line defaults, both pick points (0, 0).
    CTANGENT();
    /// A line from the segment with the current attributes, plus both pick points.
    CTANGENT(const C_segment& line, C_point first, C_point second);
    CTANGENT(const CTANGENT& source);
    CTANGENT(const CTANGENT& source, C_pointer_map& map);
    ~CTANGENT() override = default;

    /// Where the circle was picked: it chooses the tangent.
    C_point click_first;
    /// The other pick point, unchanged; it is only stored, copied and printed.
    C_point click_second;

    /// Lets every circle of a role-24 link move the start point onto itself, chosen by the
    /// first pick point.
    void readapt();

    // --- the element interface -------------------------------------------------------------

    /// Role 24 re-adapts; -21 and -22 move the start or the end as the variable dimension
    /// says; -26, -11, -10, -8 and -7 change nothing (1); other roles answer 0. Re-adapting
    /// follows in every case.
    std::int16_t updateFromLink(std::int16_t role, C_geometric* other, void* data) override;
    /// The same (the update lists pass their extra value).
    std::int16_t updateFromLink(std::int16_t role, C_geometric* other, void* data, int extra) override;
    /// Roles 24, -21, -22 and -26.
    std::int16_t acceptsLink(std::int16_t role, C_geometric* other, void* data) override;
    /// Record code 31 with both pick points in the binary modes; a plain line in modes 6 and 9
    /// to 11; nothing in mode 5.
    void store(C_output_file& out) const override;
    int retrieve(C_input_file& in, C_pointer_map& map) override;
    void print() const override;
    C_geometric* copy() const override;
    C_geometric* copyFor(C_pointer_map& map) const override;
    /// The line's stretch; the first pick point moves when the window holds it; then
    /// re-adapting.
    void stretch(const C_box& window, const C_point& offset) override;
    /// The ends inside the polygon move; no re-adapting.
    void stretchRegion(const C_tslist<C_point>& polygon, const C_point& offset) override;

private:
    /// The end a variable dimension drives (-21 the start, -22 the end) follows its change.
    void followVariableDimension(std::int16_t role, C_geometric& vardim);
};

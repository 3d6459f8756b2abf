// elements/line/linehelp.h - CLINEHELP, the construction line of unlimited length, and
// C_dash_pattern, the built-in dash patterns laid along a polyline.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "core/box.h"
#include "display/drawmode.h"
#include "core/point.h"
#include "elements/line/line.h"
#include "geometry/segment.h"

class C_attributes;
class C_mplist;

/// The type code of CLINEHELP.
constexpr unsigned char linehelp_type_code = 24;

/// A line whose two points only fix its carrier; shown across the whole view window and
/// always created auxiliary.
class CLINEHELP : public CLINE {
public:
    CLINEHELP();
    CLINEHELP(const CLINEHELP& source);
    CLINEHELP(const CLINEHELP& source, C_pointer_map& map);
    CLINEHELP(C_point start, C_point end);
    explicit CLINEHELP(const C_segment& segment);
    ~CLINEHELP() override = default;

    /// The carrier's crossings with the view window; (0, 0) - (0, 0) when it misses the window
    /// or only touches it. The element keeps its points.
    C_segment visibleSegment() const;
    /// The carrier's crossings with the box (margin 1e-6); when two distinct ones are found
    /// they become the element's points. A carrier that misses the box gives (0, 0) - (0, 0),
    /// one that only touches it (the touching point, (0, 0)).
    C_segment clipToBox(const C_box& box);

    using CLINE::getBox;

    unsigned char getType() const override { return linehelp_type_code; }
    /// The prefix with type code 24 and four doubles in output modes 1 to 4; nothing in every
    /// other mode and for a line without a carrier.
    void store(C_output_file& out) const override;
    /// The dotted line across the view window; nothing when the carrier misses the window.
    void draw(C_display* display, T_drawmode mode) override;
    /// The box of the visible segment; the empty box when the carrier misses the view window.
    C_box getBox() const override;
    C_geometric* copyFor(C_pointer_map& map) const override;

private:
    /// The crossings with the box into out; answers how many distinct ones were found.
    int crossings(const C_box& box, C_segment& out) const;
};

/// Lays the dashed, dash-dot and dash-dot-dot patterns along a polyline with a whole number
/// of periods and half a dash at each end. Neither the points nor the device are owned.
class C_dash_pattern {
public:
    /// A null device draws nothing.
    C_dash_pattern(const C_mplist& points, C_display* device);

    /// Total length of the polyline.
    double totalLength() const;
    /// Advances the pen by a along the polyline from p towards vertex i, drawing or, at the end,
    /// just moving. It does not go past the last point.
    void walk(bool draw, double a, C_point& p, int& i);
    /// At least n periods (line type 1).
    void drawDashed(int n, const C_attributes& attributes, T_drawmode mode);
    /// At least n periods (line type 2).
    void drawDashDot(int n, const C_attributes& attributes, T_drawmode mode);
    /// At least n periods (line type 61).
    void drawDashDotDot(int n, const C_attributes& attributes, T_drawmode mode);

private:
    /// The pattern with that many dots per period (0 dashed, 1 dash-dot, 2 dash-dot-dot).
    void drawPattern(int dots, int n, const C_attributes& attributes, T_drawmode mode);

    C_display* device_;
    double totalLength_;
    const C_mplist* points_;
};

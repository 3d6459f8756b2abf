// commands/handlers/dimension_actions.h - the step handlers that create dimensions: linear and
// chain dimensions, measuring two points, running dimensions from one origin, angles between
// lines and over arcs, running angles, dimensions of circles and ellipses, the three- and
// four-point forms of kinds 8 and 16 and the point dimension; their inputs, checks and previews.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Points are read from the top of the stack (point 0 the last pushed); the picked list holds one
// entry per dimension point, the element the point was caught on or the no-element marker.
// Every preview echo owns one dimension built from the current style, re-set on every cursor
// move and drawn in echo mode.
#pragma once
#include <cstdint>
#include <memory>

#include "commands/framework/handlers.h"
#include "core/point.h"
#include "geometry/segment.h"

class CDIMENSION;
class C_display;
class C_geometric;

// --- shared rules ----------------------------------------------------------------------------------

/// Two scales match when their quotient lies strictly between 0.999999 and 1.000001.
bool ratio_is_one(double a, double b);
/// The scale rule of the dimension points: the first two picked entries against each other
/// and against the scale of the current attributes. A failure shows message 199: 1; else 0.
int dimension_points_scale_check(C_asm_data* data);
/// After a passed scale check: message 959 once for a caught point while the warning is on.
void warn_caught_dimension_point();
/// The dimension of a picked entry; null for the marker and for other elements.
CDIMENSION* as_dimension(C_geometric* e);
/// The dimension line moved so that the text sits at the point.
void place_through(CDIMENSION& d, const C_point& p);
/// Frame around a text line at the text position, rotated by the angle; in the text's axes
/// its corners lie at x = -half and half, y = h and 2h.
void draw_text_frame(C_display* display, const C_point& at, double angle, double half, double h);
/// The link partner of the role in the element's links; null when none.
C_geometric* linked_partner(const C_geometric& element, std::int16_t role);

// --- inputs ----------------------------------------------------------------------------------------

/// A running dimension (nc 0x04) under the cursor: pushes its origin and its reference point 1
/// and appends it; anything else is rejected.
class C_running_dimension_pick_input : public C_input {
public:
    std::int16_t input(C_asm_data* data, C_point* cursor, std::int16_t code) override;
};
/// A running angle dimension (nc 0x40) under the cursor: pushes its vertex and its first
/// measured point and appends it.
class C_dimension_aux_point_input : public C_input {
public:
    std::int16_t input(C_asm_data* data, C_point* cursor, std::int16_t code) override;
};

// --- linear, chain and measuring ---------------------------------------------------------------------

/// Second point of a linear dimension: a pending typed length (1029), the arc-length style
/// (647, 1), the scale rule (199, 1) and the caught-point warning.
class A_check_dimension_points : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Second point of chains and running dimensions: the scale rule and the warning.
class A_check_dimension_scale : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The linear dimension of points 2 and 1 through point 0.
class A_linear_dimension : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The first dimension of a chain; 1 when its text does not fit (a text place is asked).
class A_chain_dimension_first : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The first dimension of a chain with its text at point 0.
class A_chain_dimension_text : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The next chain member from the shared end nearer the new point; 1 when its text does not fit.
class A_chain_dimension_next : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The next chain member with its text at point 0.
class A_chain_dimension_next_text : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// Run when a chain command ends: the last picked dimension, when it is not among the 30 newest
/// insertions, is marked (nc 0x20) and redrawn; the chain counter at 1 goes back to 0.
class A_chain_finish : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The distance of points 1 and 0 as a dimension would show it: into the text buffer and shown
/// with message 202; nothing is created.
class A_measure_dimension_value : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};

/// The base of the echoes that show a dimension: owns the preview built from the current style.
class C_dimension_preview_echo : public C_echo {
public:
    C_dimension_preview_echo();
    ~C_dimension_preview_echo() override;

protected:
    /// The preview with the current style taken in again (points and elements cleared).
    CDIMENSION& fresh();
    CDIMENSION& preview() { return *preview_; }
    void drawPreview(C_display* display);

private:
    std::unique_ptr<CDIMENSION> preview_;
};

/// The linear preview between the cursor and point 0, its line through the cursor.
class C_dimension_rubber_echo : public C_dimension_preview_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;
};
/// The linear preview between points 1 and 0, its line through the cursor.
class C_dimension_position_echo : public C_dimension_preview_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;
};
/// The linear preview of points 0 and 1 through the cursor with its text frame.
class C_linear_dimension_echo : public C_dimension_preview_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;
};
/// The chain preview of points 2 and 1 through point 0 with the text frame at its place or, for a
/// text that does not fit, at the cursor with a leader.
class C_dimension_text_place_echo : public C_dimension_preview_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;
};

// --- running dimensions --------------------------------------------------------------------------------

/// The master of a running dimension from the origin (point 2) to point 1 through point 0.
class A_running_dimension_first : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// One more member of the row; a point beyond the master stretches the master.
class A_running_dimension_next : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The picked running dimension's scale against the current one (199, 1).
class A_check_running_dimension : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};

// --- angles ----------------------------------------------------------------------------------------

/// Blinks the picked element; an arc or fillet is picked twice and answers 1 (no second line).
class A_angle_first_element : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The arc-length style (647) and two lines that do not meet (191) empty the data: 1.
class A_check_angle_lines : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The angle between the two picked lines with the variant; an arc picked twice gives its angle.
class A_angle_dimension : public C_action {
public:
    explicit A_angle_dimension(int variant = 0) : variant_(variant) {}
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;

protected:
    int variant_;
};
/// The angle of two lines of command 104 (variant 1).
class A_lines_angle_dimension : public A_angle_dimension {
public:
    A_lines_angle_dimension() : A_angle_dimension(1) {}
};
/// The first running angle from the vertex (point 3), the zero leg (point 2) and point 1.
class A_running_angle_first : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// One more running angle to the new point.
class A_running_angle_next : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};

/// The angle of the two picked lines with the quadrant (and arc) at the cursor.
class C_angle_quadrant_echo : public C_dimension_preview_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;

protected:
    /// The preview of the two picked lines (or the picked arc) with its quadrant at q, the
    /// second line picked at point pickIndex; false when the picked entries make no angle.
    bool setUp(C_asm_data* data, const C_point& q, int pickIndex, bool centreText);
};
class C_lines_angle_quadrant_echo : public C_angle_quadrant_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;
};
/// The angle with its quadrant from point 0 and its text at the cursor, with the text frame.
class C_angle_dimension_echo : public C_angle_quadrant_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;
};
class C_lines_angle_dimension_echo : public C_angle_dimension_echo {};
/// The running angle about point 2 from point 1 to point 0, never more than half a turn.
class C_running_angle_echo : public C_dimension_preview_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;
};

// --- circles, three and four points, point dimensions ------------------------------------------------

/// By the picked element: 1 when a full circle (or an ellipse) needs a direction point.
class A_check_circle_element : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// The dimension of the picked circle, arc, fillet or ellipse from all stacked points.
class A_circle_dimension : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// By the style's form: horizontal and vertical take point 0 twice (0); the arc-length style is
/// refused with message 647 and the command starts over; else 1 (a second point follows).
class A_check_oriented_style : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// With centred texts the dimension of kind 8 or 16 of points 2, 1 and 0 (answer 1); else 0.
class A_three_point_dimension : public C_action {
public:
    explicit A_three_point_dimension(int kind) : kind_(kind) {}
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
    int kind() const { return kind_; }

private:
    int kind_;
};
/// The dimension of kind 8 or 16 of points 3, 2 and 1 with its text at point 0.
class A_four_point_dimension : public C_action {
public:
    explicit A_four_point_dimension(int kind) : kind_(kind) {}
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
    int kind() const { return kind_; }

private:
    int kind_;
};
/// The point dimension (kind 64) at point 1 with its text at point 0.
class A_kind64_dimension : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};

/// The picked element's dimension through the cursor.
class C_circle_points_echo : public C_dimension_preview_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;
};
/// The same with the direction point, the value and the text frame at the cursor.
class C_circle_dimension_echo : public C_dimension_preview_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;
};
/// A rubber line starting at point 0, kept horizontal or vertical as the style demands.
class C_three_point_echo : public C_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;

private:
    C_segment segment_;
};
/// The kind 8 preview of points 1 and 0 with the cursor (depth 0), or one point deeper.
class C_three_point_position_echo : public C_dimension_preview_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;

protected:
    void show(C_asm_data* data, C_point cursor, int flags, int depth, bool text);
};
class C_four_point_dimension_echo : public C_three_point_position_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;
};
/// The kind 16 preview about point 1 (depth 0), or one point deeper with its text at the cursor.
class C_three_point_kind16_echo : public C_dimension_preview_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;

protected:
    void show(C_asm_data* data, C_point cursor, int flags, int depth, bool text);
};
class C_four_point_kind16_echo : public C_three_point_kind16_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;
};
/// The point dimension at point 0 with its text at the cursor.
class C_kind64_echo : public C_dimension_preview_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;
};

// commands/handlers/echoes.h - the rubber-band echoes of the drawing and construction
// commands: point marks, rectangle, polygon, text frame, the foot and line echoes, the line,
// help-line and rectangle-side echoes, circles, arcs and ellipses (plain, with centre lines and
// in the axonometric plane), tangents and the two view cursor echoes.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every echo but the point marks follows one frame: flags bit 1 stops the canvas painting
// the previous echo (canvas_echo_kind 0), and with bit 2 a new echo path is started
// (canvas_echo_restart 1, canvas_echo_kind 1) and the geometry drawn in echo mode on the
// screen display. Point 0 is the last pushed point.
#pragma once

#include <memory>

#include "commands/framework/handlers.h"
#include "core/box.h"
#include "geometry/attributes.h"
#include "geometry/ellipse_data.h"
#include "geometry/segment.h"

class C_arc_data;
class C_display;
class C_geometric;

/// Attributes of the outline echoes: pen and line type 0, colour, layer and scale 1.
extern C_attributes echo_attributes;

/// The echo frame: false when nothing is to be drawn; else the canvas starts a new path and
/// the screen display is answered in display.
bool begin_echo(int flags, C_display*& display);

/// A cross at every stacked point; never touches the canvas echo state.
class C_point_marks_echo : public C_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;
};

/// The axis-parallel box of point 0 and the cursor.
class C_rectangle_echo : public C_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;

private:
    C_box box_;
};

/// The polygon through the stacked points, closed through the cursor.
class C_polygon_echo : public C_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;
};

/// The frame of a text block of the current text style with its reference corner at the
/// cursor.
class C_text_frame_echo : public C_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;

private:
    C_point corners_[4];
};

/// A line from point 0 to the cursor's foot on the line joining point 0 with point 1 (with
/// point 2 when the carried value is set).
class C_perpendicular_echo : public C_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;

protected:
    C_segment segment_;
};

/// The same with the reference line point 1 (point 2) - point 0.
class C_bisector_point_echo : public C_perpendicular_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;
};

/// A line to the cursor from its perpendicular foot on the first picked element.
class C_element_foot_echo : public C_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;

private:
    C_segment segment_;
};

/// A line in the current attributes from point 0 to the cursor.
class C_rubber_line_echo : public C_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;

protected:
    C_segment segment_;
};

/// The rubber line to the cursor snapped orthogonally or onto the plane axes.
class C_snapped_rubber_line_echo : public C_rubber_line_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;
};

/// The help line through point 0 and the snapped cursor, clipped to the view.
class C_help_line_echo : public C_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;

private:
    C_segment segment_;
};

/// The sides of the rectangle over point 0 and the cursor that the rectangle mode draws.
class C_rectangle_sides_echo : public C_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;
};

/// The corners B and D of the rectangle over A and C: along the orthogonal (or axonometric
/// plane) axes, B and D exchanged when B does not share A's y.
void rectangle_corners(const C_point& a, const C_point& c, C_point& b, C_point& d);

// --- circles, arcs, ellipses -----------------------------------------------------------------

/// The circle about point 0 through the cursor; the prompt of the radius or diameter step.
class C_circle_echo : public C_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;
};
/// The same with its centre lines.
class C_axis_circle_echo : public C_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;
};
/// The ellipse of the plane circle about point 0 through the cursor.
class C_axo_circle_echo : public C_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;
};
/// The circle through points 1, 0 and the cursor.
class C_circle_three_points_echo : public C_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;

protected:
    C_point centre_;
};
class C_axis_circle_three_points_echo : public C_circle_three_points_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;
};
/// The plane circle through points 1, 0 and the cursor as its ellipse.
class C_axo_three_point_circle_echo : public C_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;

private:
    C_ellipse_data ellipse_;
};
/// The arc about point 1 from point 0 to the cursor's direction.
class C_arc_centre_echo : public C_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;
};
class C_axo_arc_centre_echo : public C_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;
};
/// An arc starting at point 1, passing point 0, ending at the cursor.
class C_arc_three_points_echo : public C_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;

private:
    C_point centre_;
};
class C_axo_arc_three_points_echo : public C_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;
};
/// The ellipse about point 1 with its axis towards point 0 whose box corner is the cursor.
class C_ellipse_echo : public C_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;
};
class C_axis_ellipse_echo : public C_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;
};

// --- tangents and views ------------------------------------------------------------------------

/// The tangent from the cursor onto the first picked arc, circle or fillet.
class C_tangent_echo : public C_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;

private:
    C_segment segment_;
};
/// The tangent from the cursor to the first picked ellipse of a plane circle.
class C_axo_tangent_echo : public C_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;
};

/// The cursor hook of the view echoes: sets the first (0) or second (1) view-drag cursor.
extern void (*view_cursor_hook)(int which);
class C_view_cursor_echo_a : public C_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;
};
class C_view_cursor_echo_b : public C_echo {
public:
    void echo(C_asm_data* data, C_point cursor, int flags) override;
};

// --- shared constructions of echoes and do-its ---------------------------------------------

/// Start and span of the arc from the direction a0 through a1 to a2 (all from the centre).
void three_point_arc_angles(double a0, double a1, double a2, double& start, double& span);
/// The tangent from p to the circle (or arc) data, touching on the side of the pick point;
/// 0 and the tangent point, 1 when p lies inside, 2 when both tangent points lie off the arc.
int tangent_point_to_arc(const C_point& p, const C_point& pick, const C_arc_data& arc, C_point& touch);
/// The plane (5, 6 or 3) whose circles the ellipse shows; 0 when none.
int plane_of_circle_ellipse(const C_ellipse_data& e);
/// The tangent from p (pick point q) to the ellipse of a plane circle, mapped back into the
/// view: 0 and the touching point, else non-zero (78 when p lies inside).
int axo_tangent_point(const C_ellipse_data& e, int plane, const C_point& p, const C_point& q, C_point& touch);
/// The elliptic arc of a plane circle about the centre from the start point to the end
/// direction.
std::unique_ptr<C_geometric> make_axo_centre_arc(const C_point& centre, const C_point& start, const C_point& end);
/// The elliptic arc of a plane circle from start through the middle point to end; null with
/// onLine set when the three lie on a line in the plane.
std::unique_ptr<C_geometric> make_axo_three_point_arc(const C_point& start, const C_point& through, const C_point& end,
                                                      bool& onLine);

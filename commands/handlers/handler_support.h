// commands/handlers/handler_support.h - what the step handlers share: the drawing and its
// screen display, element insertion, blinking, the element-scale rule, the orthogonal snap of
// a segment end and the axonometric circle helpers.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "core/point.h"
#include "core/slist.h"

class C_database;
class C_display;
class C_geometric;
class C_group;

/// The drawing the commands work on (null outside the program and the tests).
C_database* drawing();
/// The screen display on which new elements, blinks and echoes are drawn (null when none).
C_display* screen_display_of_drawing();
/// The hot group of the drawing (null without a drawing).
C_group* hot_group();
/// Inserts the element into the drawing and draws it on the screen display (mode 0);
/// without a drawing the element is deleted. Answers the element or null.
C_geometric* insert_and_draw(C_geometric* element);
/// Draws the element on the screen display in the mode (0 draw, 1 erase or highlight, 2 echo).
void draw_element(C_geometric* element, int mode);
/// Draws the elements highlighted, waits, draws them normally.
void blink_list(C_tslist<C_geometric>& elements);
/// Moves the mouse pointer to the drawing point.
void move_pointer(const C_point& p);

/// The element's scale becomes the drawing scale when they differ (shown in the scale box,
/// the crosshair hidden meanwhile). Groups (15), hatches (18), planes (27) and code 25 are
/// skipped unless all is true.
void adopt_element_scale(C_geometric* element, bool all = false);

/// The end point of a rubber line from base towards raw: orthogonally snapped while
/// rotated orthogonal input is on, else onto the current plane's axes while axonometric
/// drawing is on, else raw.
C_point snapped_end(const C_point& base, const C_point& raw);

/// Direction of the main axis of the ellipse a circle in the plane is drawn as.
double axo_circle_axis_angle(int plane);
/// The semi-axes (a, b) of that ellipse about centre through the point.
C_point axo_circle_semi_axes(const C_point& centre, const C_point& point, double axisAngle, int plane);

/// Full turn and the full-span marker of full circles and ellipses.
constexpr double two_pi = 6.283185307179586;
constexpr double pi_value = two_pi / 2.0;
constexpr double full_span = 8.0;

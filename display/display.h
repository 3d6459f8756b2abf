// display/display.h - the drawing modes, C_display (the device every element draws on) and
// C_vector_display (the operations every device reduces to moves and lines).
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The order of the virtual operations is part of the interface: they follow the six frame
// operations of C_frame_widget in this order, and derived devices and callers rely on it.
// C_display keeps no data; the state (view, pens, output streams) belongs to the devices.
#pragma once
#include <cstdint>
#include "core/box.h"
#include "display/drawmode.h"
#include "display/frame.h"
#include "core/point.h"

class C_arc_data;
class C_attributes;
class C_ellipse_data;
class C_mplist;
class C_segment;
class C_text_data;
class C_transform;
template <class T> class C_tslist;

/// A character of a text by its grid (display/stroke_font.h): the distinct x and y of its
/// segments' ends in font units, each ascending, placed by x' = sx xs[i] + tx, y' = sy ys[j] + ty
/// with the scales of the call.
struct C_glyph_cell {
    const double* xs;
    const double* ys;
    unsigned nx, ny;
    double tx, ty;
    /// For the split of the x at index i and the y at index j (0 <= i <= nx, 0 <= j <= ny), at
    /// groups[i (ny + 1) + j]: bit a + 2 b is set when some segment end has an x index below i
    /// (a = 0) or not (a = 1) and a y index below j (b = 0) or not (b = 1).
    const std::uint8_t* groups;
    /// The indices of the last segment's ends: x, y, x, y.
    const std::uint16_t* lastEnds;
};

/// The colour byte that means "no forced colour".
constexpr int no_forced_colour = 255;

class C_display : public C_frame_widget {
public:
    C_display();
    ~C_display() override;

    /// Sets the next path's colour and width from the record and the mode.
    virtual void setAttributes(const C_attributes& attributes, T_drawmode mode);
    /// Draws from the current position to p; p becomes current.
    virtual void lineTo(const C_point& p);
    virtual void moveTo(const C_point& p);
    /// Ends the current path; buffering devices draw it now.
    virtual void flushPath();
    /// The smallest distance in drawing units the device can still show (chord steps follow
    /// it); the base answers 1.0.
    virtual double resolution() const;
    /// Paints the box (drawing units) with the background.
    virtual void eraseBox(const C_box& box);
    virtual void clear();
    /// Makes what was drawn visible.
    virtual void refresh();
    /// Closes a painting pass on an off-screen image.
    virtual void endPainting();
    /// A straight line in the record's line type.
    virtual void drawStyledLine(const C_segment& segment, const C_attributes& attributes, T_drawmode mode);
    /// A dotted auxiliary line clipped to the view; its dots keep their size at every zoom.
    virtual void drawClippedLine(const C_segment& segment, const C_attributes& attributes, T_drawmode mode);
    /// A text in its font.
    virtual void drawText(const C_text_data& text, const C_attributes& attributes, T_drawmode mode);
    /// An elliptic arc without a transformation.
    virtual void drawEllipse(const C_ellipse_data& ellipse, const C_attributes& attributes, T_drawmode mode);
    /// A circle or circular arc.
    virtual void drawArc(const C_arc_data& arc, const C_attributes& attributes, T_drawmode mode);
    /// Appends the points of one cubic segment (coefficients of t³, t², t, 1) after its
    /// start point to the list; draws nothing.
    virtual void flattenCubic(const C_point coefficients[4], C_mplist& points);
    /// Point markers: a diagonal cross and a small square.
    virtual void drawCross(const C_point& p, T_drawmode mode);
    virtual void drawSquare(const C_point& p, T_drawmode mode);
    /// An elliptic arc mapped by the transformation (null: none).
    virtual void drawEllipseTransformed(const C_transform* transform, const C_ellipse_data& ellipse,
                                        const C_attributes& attributes, T_drawmode mode);
    /// A circular arc mapped by the transformation (null: none).
    virtual void drawArcTransformed(const C_transform* transform, const C_arc_data& arc,
                                    const C_attributes& attributes, T_drawmode mode);
    /// A filled polygon; fewer than three points draw nothing.
    virtual void fillPolygon(const C_mplist& points, int colour, T_drawmode mode);
    /// Shows the box and begins a new view history.
    virtual void resetView(const C_box& box);
    /// Shows the box and remembers it; a set flag also resets the zoom factor.
    virtual void setView(const C_box& box, int flag);
    /// No device does anything here; it holds its place in the order.
    virtual void viewOp(int a, int b);
    virtual void previousView();
    /// The box of drawing units now shown; the base answers both corners (0, 0).
    virtual C_box viewBox() const;
    /// The height of the view box; the base answers 1.0.
    virtual double viewHeight() const;
    /// Page preview: narrows what the widget shows to the proportions of the box, centred.
    virtual void limitToBox(const C_box& box);
    /// Gives the widget its full area back and resets the view to the box.
    virtual void restoreFullArea(const C_box& box);
    virtual void showInputCursor();
    virtual void showPassiveCursor();
    /// 1 while the input cursor is shown.
    virtual short hasInputCursor() const;
    /// Every following element in this colour; `no_forced_colour` is the same as none.
    virtual void setForcedColour(int colour);
    virtual void clearForcedColour();
    /// Puts the mouse pointer at the device position of the point.
    virtual void setPointerPosition(const C_point& p);
    /// setPointerPosition under the name the command steps use.
    void setPointer(const C_point& p) { setPointerPosition(p); }
    /// resetView under the name the view commands use: shows the box, empties the view ring.
    void viewAll(const C_box& box) { resetView(box); }
    /// The drawing point under the mouse pointer; the base answers (0, 0).
    virtual C_point pointerPosition() const;
    /// Device units per drawing unit; the base answers 1.0.
    virtual double scale() const;
    virtual void setScale(double scale);
    /// For screens with sub-screens: 1 while forwarding to them is switched off.
    virtual int isForwardingSuppressed() const;
    /// For screens, the sub-screens that also get each drawing operation; null otherwise.
    virtual C_tslist<C_display>* subScreens() const;
    /// A path in the attributes that lies wholly in the box, by a device on which the whole box
    /// falls into one pixel: draws that pixel as the path would and answers true. Otherwise it
    /// draws nothing and answers false (the base); the caller draws the path then.
    virtual bool drawDot(const C_box& box, const C_attributes& attributes, T_drawmode mode);
    /// The lines in order, each as drawStyledLine draws it (the base calls it for each).
    virtual void drawLines(const C_segment* segments, int count, const C_attributes& attributes, T_drawmode mode);
    /// Segments between the points of a grid of drawing coordinates, in order: segment k runs
    /// from (xs[e[0]], ys[e[1]]) to (xs[e[2]], ys[e[3]]), e = ends + 4 k. A device that draws
    /// them to the pixels drawLines gives those segments draws them and answers true; with no
    /// segments it only answers whether it would. The base answers false and draws nothing.
    virtual bool drawGridLines(const double* xs, int nx, const double* ys, int ny, const std::uint16_t* ends,
                               int count, const C_attributes& attributes, T_drawmode mode);
    /// The characters of a text, each by its grid, as drawGridLines draws their segments: a
    /// device on which every character falls into at most two pixel columns and two rows draws
    /// them and answers true. Otherwise, and in the base, it draws nothing of them and answers
    /// false; the caller draws the segments then.
    virtual bool drawGlyphCells(const C_glyph_cell* cells, int count, double sx, double sy,
                                const C_attributes& attributes, T_drawmode mode);
};

/// The device base of every concrete device: the element-level operations reduced to
/// setAttributes, moveTo, lineTo and flushPath (display/vector_ops.h), texts through the stroke
/// fonts (display/stroke_font.h). Markers and filled polygons stay empty.
class C_vector_display : public C_display {
public:
    C_vector_display();
    ~C_vector_display() override;

    /// 0.5.
    double resolution() const override;
    /// Line types 1, 2 and 61 as dash patterns, 3 as the freehand break line; other types
    /// solid.
    void drawStyledLine(const C_segment& segment, const C_attributes& attributes, T_drawmode mode) override;
    void drawClippedLine(const C_segment& segment, const C_attributes& attributes, T_drawmode mode) override;
    /// Strokes of the text's font; an empty name, or a font that failed to load, draws with
    /// the default font.
    void drawText(const C_text_data& text, const C_attributes& attributes, T_drawmode mode) override;
    /// drawEllipseTransformed without a transformation.
    void drawEllipse(const C_ellipse_data& ellipse, const C_attributes& attributes, T_drawmode mode) override;
    /// The arc as an ellipse record, then drawEllipse.
    void drawArc(const C_arc_data& arc, const C_attributes& attributes, T_drawmode mode) override;
    void flattenCubic(const C_point coefficients[4], C_mplist& points) override;
    /// Chords at the device resolution, dashed for line types 1, 2 and 61.
    void drawEllipseTransformed(const C_transform* transform, const C_ellipse_data& ellipse,
                                const C_attributes& attributes, T_drawmode mode) override;
    /// The arc as an ellipse record, then drawEllipseTransformed.
    void drawArcTransformed(const C_transform* transform, const C_arc_data& arc,
                            const C_attributes& attributes, T_drawmode mode) override;
};

/// The point markers of the screen devices, the same size at every zoom: half size
/// h = viewHeight / 200 about p, drawn with the device's drawStyledLine in the record (the
/// settings' current one) with line type 0 and colour byte 1. The cross is the two diagonals,
/// the square its four sides from the lower left corner counter-clockwise.
void draw_screen_cross(C_display& device, const C_point& p, const C_attributes& current, T_drawmode mode);
void draw_screen_square(C_display& device, const C_point& p, const C_attributes& current, T_drawmode mode);

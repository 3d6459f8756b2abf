// shell/screen_display.h - C_screen_display, the main view: a canvas that keeps the sub-screens
// (further views of the drawing) and passes every drawing operation on to them, and that knows
// which view the pointer is over, which one was clicked last and which one the drawing
// commands address.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "core/slist.h"
#include "shell/canvas.h"

class C_screen_display : public C_canvas_display {
public:
    /// The main view in the parent widget; its view starts as (0, 0) to (427, 297).
    C_screen_display(C_event_sink* sink, int x, int y, int width, int height, QWidget* parent);
    ~C_screen_display() override;

    /// Opens a sub-screen: rect in drawing units of this view (its top left corner places the
    /// window, its size times the scale gives the pixels), showing region. It becomes the
    /// active target and shows the drawing inside region.
    C_canvas_display* openSubscreen(const C_box& rect, const C_box& region, short primary, short embedded);
    /// Takes the view out of the list (not deleted); the active target becomes the first
    /// sub-screen left, or this view.
    void removeSubscreen(C_canvas_display* view);
    /// Deletes the active sub-screen; nothing while this view is the active target.
    void closeActiveSubscreen();
    C_canvas_display* activeTarget() const { return active_; }
    /// The active target becomes the view clicked last (this view before any click).
    void selectTarget();
    void setActiveTarget(C_canvas_display* view) { active_ = view ? view : this; }
    /// Shows and raises every sub-screen window unless forwarding is suppressed.
    void refreshSubscreens();
    /// The crosshair at pixel (x, y) of the pointer canvas; the other views show neither a
    /// crosshair nor a pointer.
    void updateCursors(int x, int y);
    void setInputCanvas(C_canvas_display* view) { input_ = view; }
    void setPointerCanvas(C_canvas_display* view) { pointer_ = view; }
    C_canvas_display* inputCanvas() const { return input_; }
    C_canvas_display* pointerCanvas() const { return pointer_; }
    int subscreenCount() const { return count_; }
    /// Sub-screen i in list order (null outside).
    C_canvas_display* subscreen(int i) const;

    // --- forwarded device operations -----------------------------------------------------

    void setAttributes(const C_attributes& attributes, T_drawmode mode) override;
    void lineTo(const C_point& p) override;
    void moveTo(const C_point& p) override;
    void flushPath() override;
    void eraseBox(const C_box& box) override;
    void clear() override;
    void refresh() override;
    void fillPolygon(const C_mplist& points, int colour, T_drawmode mode) override;
    /// Without sub-screens to pass them to, solid lines go straight to this view's path.
    void drawStyledLine(const C_segment& segment, const C_attributes& attributes, T_drawmode mode) override;
    /// Without sub-screens, solid lines of one record take its attributes once.
    void drawLines(const C_segment* segments, int count, const C_attributes& attributes, T_drawmode mode) override;
    /// Without sub-screens, solid lines on a grid go to this view's pixels by the grid.
    bool drawGridLines(const double* xs, int nx, const double* ys, int ny, const std::uint16_t* ends, int count,
                       const C_attributes& attributes, T_drawmode mode) override;
    /// Without sub-screens, solid characters within two pixels each way go to this view's pixels.
    bool drawGlyphCells(const C_glyph_cell* cells, int count, double sx, double sy, const C_attributes& attributes,
                        T_drawmode mode) override;
    /// An ellipse or arc within one pixel is that pixel.
    void drawEllipseTransformed(const C_transform* transform, const C_ellipse_data& ellipse,
                                const C_attributes& attributes, T_drawmode mode) override;
    /// Without sub-screens: the pixel of a box within one pixel.
    bool drawDot(const C_box& box, const C_attributes& attributes, T_drawmode mode) override;
    void showInputCursor() override;
    void showPassiveCursor() override;
    void redrawRegion(short x, short y, short width, short height, int flag) override;
    int isForwardingSuppressed() const override { return suppressed_; }
    C_tslist<C_display>* subScreens() const override { return const_cast<C_tslist<C_display>*>(&list_); }

    /// Suppress and restore the forwarding around a change of this view alone.
    void holdSubscreens() { suppressed_ = 1; }
    void releaseSubscreens() { suppressed_ = 0; }

    /// Runs f with the forwarding suppressed (restored afterwards).
    template <class F> void alone(F&& f) {
        const int kept = suppressed_;
        suppressed_ = 1;
        f();
        suppressed_ = kept;
    }

private:
    template <class F> void forward(F&& f);
    // Nothing is passed on: no sub-screens, or the forwarding suppressed.
    bool drawsAlone() const { return suppressed_ || list_.isEmpty(); }

    C_tslist<C_display> list_;
    C_canvas_display* active_;
    C_canvas_display* input_ = nullptr;
    C_canvas_display* pointer_ = nullptr;
    int suppressed_ = 0;
    int count_ = 0;
};

/// The program's screen display (null until the main screen made it).
extern C_screen_display* screen_display;

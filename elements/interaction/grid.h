// elements/interaction/grid.h - C_grid, the drawing grid: draws and erases its nodes on the
// screen display (rectangular, polar or axonometric, by the settings' coordinate mode), snaps
// entered points to it, and redraws itself when one of its settings changes.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The grid's values live in the settings (origin, spacings, minimum pixel spacings, the
// coordinate mode and the node-cross flag); the object keeps only its two switches, the plane
// it was last drawn for and the size of its marks. Erasing draws the same nodes again with
// draw mode 1.
#pragma once
#include <cstdint>

#include "core/box.h"
#include "display/drawmode.h"
#include "core/point.h"

class C_display;

/// Bits of C_grid's flags.
enum : std::uint8_t {
    grid_visible = 0x01,   ///< the grid is shown
    grid_active = 0x02,    ///< the grid snaps (and is drawn while also visible)
};

/// No more nodes than this are drawn at once; a denser grid is left out of the picture.
constexpr long grid_max_nodes = 1000000;

class C_grid {
public:
    /// All flags clear, plane 0.
    C_grid();

    void setVisible(bool on);
    bool isVisible() const { return flags_ & grid_visible; }
    void setActive(bool on);
    bool isActive() const { return flags_ & grid_active; }
    std::uint8_t flags() const { return flags_; }
    std::int16_t plane() const { return plane_; }
    double markSize() const { return markSize_; }

    /// When active and visible: draws over the screen display's view box (mode 0).
    void show();
    /// The same with draw mode 1, which erases.
    void hide();
    /// Draws (mode 0) over the box only, when active and visible.
    void showIn(const C_box& box);
    /// Draws when it was inactive and is visible; then active.
    void activate();
    /// Inactive; then erases when visible.
    void deactivate();
    /// Erases or draws as the new visible state asks while active; stores it.
    void setShown(bool on);

    /// The node the point snaps to in the coordinate mode; p itself while inactive.
    C_point constrainPoint(C_point p) const;

    /// Store a spacing; the grid is erased and drawn again only when the spacing as drawn (after
    /// the pixel adjustment) changes while it is active and visible.
    void setStep(C_point step);
    void setPolarSteps(double radiusStep, double angleStep);
    void setAxoStep(double step);
    /// Nothing for the current origin; else stores it (erased and drawn again when shown).
    void setOrigin(C_point origin);
    /// Stores the node-cross flag (erased and drawn again when shown).
    void setCrossMarks(short on);
    /// Stores the plane; erased and drawn again when shown with crosses in the axonometric mode
    /// and the plane changed.
    void setPlane(short plane);
    /// The axonometric grid must be hidden and shown around a change of the projection.
    bool axoRedrawNeeded() const;

    /// Draws the nodes inside the region on the display (and on its sub-screens when it does
    /// not pass its operations on to them).
    void draw(C_display* display, const C_box& region, T_drawmode mode);

    /// Built-in function 5. Subcode 0: argument '0', '1' or '2' turns the active switch off, on
    /// or the other way; subcode 1 does so for the visible switch; subcode 2 asks for the
    /// spacings of the coordinate mode, repeating until each answer is valid (cancelling changes
    /// nothing). Answers 0.
    int execute(int subcode, const char* argument);

    // --- the pixel adjustment (spacings never denser than the minimum pixel spacing) ------

    /// A spacing raised to a whole multiple that keeps at least `minPixels` pixels apart.
    static double adjustedSpacing(double spacing, double scale, int minPixels);
    /// The settings' rectangular, polar (radius, angle) and axonometric spacings as drawn at
    /// the display scale.
    static C_point drawnStep(double scale);
    static C_point drawnPolarSteps(double scale);
    static double drawnAxoStep(double scale);

private:
    void drawOn(C_display& display, const C_box& region, T_drawmode mode);
    void drawRectangular(C_display& display, const C_box& region);
    void drawPolar(C_display& display, const C_box& region);
    void drawAxonometric(C_display& display, const C_box& region);
    /// Node mark styles 1 (rectangular), 2 (polar ray at angle a), 3 (axonometric).
    void mark(C_display& display, const C_point& p, int style, double a) const;
    /// Erase, change, draw when active and visible; else only the change.
    template <class Change> void redrawAround(Change change);
    /// The point snapped to the axonometric grid of that step.
    static C_point snapAxonometric(const C_point& p, double step);

    std::uint8_t flags_ = 0;
    std::int16_t plane_ = 0;
    double markSize_ = 0.0;
};

/// The one grid of the program.
C_grid& program_grid();
/// The screen display the grid draws on (the database view's main display); null without one.
C_display* grid_display();

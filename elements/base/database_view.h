// elements/base/database_view.h - C_database_view, what the drawing database and its elements
// need of the screen: the main display, refresh, echo state, the view window, the preview.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <vector>

#include "core/box.h"

class C_display;
class C_group;

/// What the database needs of the screen. The defaults draw nothing and wait for nothing.
class C_database_view {
public:
    /// The view the screen side installed; null in tools, tests and fuzzing.
    static C_database_view* current;

    virtual ~C_database_view() = default;
    /// The main display (the screen canvas); null when there is none.
    virtual C_display* mainDisplay() { return nullptr; }
    /// Shows what was drawn on the display.
    virtual void refresh(C_display* display) {}
    /// Clears the canvas echo state.
    virtual void resetEcho() {}
    /// Clears the canvas's echo-drawn flag for a redraw; answers the old value.
    virtual bool suspendEcho() { return false; }
    virtual void restoreEcho(bool echoDrawn) {}
    /// Waits (the blink of elements).
    virtual void pause(int milliseconds) {}
    /// Redraws every view (the view command).
    virtual void redrawViews() {}
    /// Height of the visible part of the drawing on the main display, in drawing units.
    virtual double viewHeight() { return 240.0; }
    /// How many pens the main window's colour table has.
    virtual int penCount() { return 1; }
    /// Resets the main display's view to the window.
    virtual void resetView(const C_box& window) {}
    /// The current view window in world coordinates; by default the settings' drawing area.
    virtual C_box viewWindow();
    /// The preview picture of the drawing header: a BMP image file of the window drawn by the
    /// database (or by the group when it is not null), 420 x 170 pixels at most. False when
    /// no picture can be made.
    virtual bool previewImage(const C_box& window, const C_group* group, std::vector<unsigned char>& bmp) {
        return false;
    }
};

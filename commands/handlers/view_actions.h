// commands/handlers/view_actions.h - the do-its of the view commands (zoom window, pan,
// previous view, whole drawing area, drawing extent, true size, sub-screen, outside program
// window) and the screen services they reach through C_view_host.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A view change on a window W: zoom W to the box (resetting the wheel factor), clear W and
// redraw the drawing inside W's new view box. While W is the main display the sub-screens are
// held, so that they keep their picture. With sub-screens open the last click chooses W.
#pragma once
#include <cstdint>

#include "commands/framework/handlers.h"
#include "core/box.h"

class C_display;

/// What the view commands need of the screen beyond the main display. The shell installs
/// one; without one there are no sub-screens and the main display is every target.
class C_view_host {
public:
    virtual ~C_view_host() = default;
    /// Number of open sub-screens.
    virtual int subscreenCount() { return 0; }
    /// Makes the view clicked last the target and answers it.
    virtual C_display* selectTarget();
    /// Keeps operations on the main display from reaching the sub-screens, and back.
    virtual void holdSubscreens() {}
    virtual void releaseSubscreens() {}
    /// Opens a sub-screen window (rect in drawing units of the main view) showing region.
    virtual void openSubscreen(const C_box& rect, const C_box& region) {}
    /// The main display's size in pixels.
    virtual void pixelSize(int& width, int& height);
    /// Drops every override cursor.
    virtual void restoreCursor() {}
    /// Sets the upper-left (0) or lower-right (1) corner cursor.
    virtual void cornerCursor(int which) {}
    /// Starts the outside program of built-in function 17 that waits for its window position:
    /// on the X display (empty: none) or at the position "+x+y" (empty: none); sameScreen 0
    /// places it on the other screen. The tool starter knows neither display nor screen: the
    /// program starts on the program's own display, at the position when one is given.
    virtual void startProgramAt(const char* display, const char* position, int sameScreen);
};

/// The installed host; null outside the program.
extern C_view_host* view_host;
/// The installed host or a default one.
C_view_host& view_services();

/// The view change on W with box B (see above).
void redisplay(C_display* w, const C_box& b);

/// 12 without sub-screens: the window of points 1 and 0 on the main display.
class A_zoom_window : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 12 with sub-screens: the window of points 2 and 1 on the window clicked with point 0.
class A_zoom_window_in : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 100 without sub-screens: the view moved so that point 0 is its centre, same scale.
class A_pan : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 100 with sub-screens: the clicked window's view centred on point 1.
class A_pan_in : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 79 with sub-screens: the clicked window shows the drawing area.
class A_view_all_in : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 78 with sub-screens: the clicked window's previous view.
class A_previous_view_in : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 205: the drawing's box widened by a tenth on every side.
class A_zoom_extents : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 264: the drawing area shrunk about its centre to true size.
class A_zoom_true_size : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 32: a sub-screen of region (points 3 and 2) in the window of points 1 and 0; 1 when the
/// region needs more than 5000 pixels per drawing unit (message 562).
class A_open_subscreen : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};
/// 62: starts the outside program on the typed X display or at the clicked position.
class A_place_program_window : public C_action {
public:
    std::int16_t DoIt(C_asm_data* data, C_point cursor, std::int16_t code) override;
};

/// The previous view (subcode 1) or the drawing area (0) on the main display, as built-in
/// function 2 does; the commands 78 and 79 without sub-screens.
void main_view_step(int subcode);

/// The true-size box: the box shrunk about its centre by f = maximum x / 420 × drawing scale
/// × zoom factor (settings key 99).
C_box true_size_box(const C_box& area);

// shell/screen_view_host.cpp - the screen services of the view commands.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/screen_view_host.h"

#include "commands/handlers/echoes.h"
#include "shell/main_window.h"
#include "shell/screen_display.h"

namespace {

void set_corner_cursor(int which) {
    if (view_host) view_host->cornerCursor(which);
}

} // namespace

C_screen_view_host::C_screen_view_host() {
    view_host = this;
    view_cursor_hook = set_corner_cursor;
}

C_screen_view_host::~C_screen_view_host() {
    if (view_host == this) view_host = nullptr;
    if (view_cursor_hook == set_corner_cursor) view_cursor_hook = nullptr;
}

int C_screen_view_host::subscreenCount() {
    return screen_display ? screen_display->subscreenCount() : 0;
}

C_display* C_screen_view_host::selectTarget() {
    if (!screen_display) return nullptr;
    screen_display->selectTarget();
    return screen_display->activeTarget();
}

void C_screen_view_host::holdSubscreens() {
    if (screen_display) screen_display->holdSubscreens();
}

void C_screen_view_host::releaseSubscreens() {
    if (screen_display) screen_display->releaseSubscreens();
}

void C_screen_view_host::openSubscreen(const C_box& rect, const C_box& region) {
    if (screen_display) screen_display->openSubscreen(rect, region, 1, 0);
}

void C_screen_view_host::restoreCursor() {
    if (main_window) main_window->restoreCursor();
}

void C_screen_view_host::cornerCursor(int which) {
    if (main_window) main_window->setCursor(which == 0 ? main_window->upperLeftCursor() : main_window->lowerRightCursor());
}

// shell/screen_view.cpp - the screen side of the database and of the settings.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/screen_view.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "commands/framework/handlers.h"
#include "dialogs/btx.h"
#include "shell/main_screen.h"
#include "shell/main_window.h"
#include "shell/screen_display.h"
#include "shell/screen_palette.h"
#include "shell/view_functions.h"

C_display* C_screen_view::mainDisplay() {
    return screen_display;
}

void C_screen_view::refresh(C_display* display) {
    if (display) display->refresh();
}

void C_screen_view::resetEcho() {
    C_main_window::resetEcho();
}

bool C_screen_view::suspendEcho() {
    keptEchoKind_ = canvas_echo_kind;
    canvas_echo_kind = 0;
    return keptEchoKind_ != 0;
}

void C_screen_view::restoreEcho(bool) {
    canvas_echo_kind = keptEchoKind_;
}

void C_screen_view::pause(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        QThread::msleep(5);
    }
}

void C_screen_view::redrawViews() {
    C_view_command().execute(0, nullptr);
}

double C_screen_view::viewHeight() {
    return screen_display ? screen_display->viewHeight() : 240.0;
}

int C_screen_view::penCount() {
    return screen_palette.plainCount;
}

void C_screen_view::resetView(const C_box& window) {
    if (screen_display) screen_display->resetView(window);
}

C_box C_screen_view::viewWindow() {
    return screen_display ? screen_display->viewBox() : C_database_view::viewWindow();
}

void C_screen_view::showScaleText(const char* text) {
    if (main_screen && main_screen->scaleBox()) {
        main_screen->scaleBox()->clear();
        main_screen->scaleBox()->setText(text);
    }
}

void C_screen_view::drawOriginMarker(const C_point& position, int drawMode) {
    if (screen_display) screen_display->drawCross(position, static_cast<T_drawmode>(drawMode));
}

// shell/canvas_input.cpp - mouse, key and wheel events of a canvas: event codes for the
// dispatcher, shortcuts, the timers of the main window, the wheel zoom and the centring.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/canvas.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include "core/function.h"
#include "shell/main_window.h"
#include "shell/screen_display.h"
#include "settings/settings.h"
#include "shell/shortcuts.h"

namespace {

// Removes the wait cursors unless a command put up its own cursor meanwhile.
void restore_wait_cursors() {
    while (QApplication::overrideCursor() && !(main_window && main_window->ownCursor()))
        QApplication::restoreOverrideCursor();
}

} // namespace

void C_canvas_display::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (main_window) {
        if (!autosave_armed && settings.autosaveMinutes() != 0) {
            main_window->startAutosaveTimer(settings.autosaveMinutes() * 60000);
            autosave_armed = 1;
        }
        if (!save_reminder_armed && settings.saveReminderMinutes() != 0) {
            main_window->startReminderTimer(settings.saveReminderMinutes() * 60000);
            save_reminder_armed = 1;
        }
    }
    const bool middleCatches = settings.catchButton() != 0;
    std::int16_t code;
    switch (event->button()) {
    case Qt::LeftButton:
        code = middleCatches ? 1002 : 1003;
        break;
    case Qt::RightButton:
        code = 1001;
        break;
    case Qt::MiddleButton:
        code = middleCatches ? 1003 : 1002;
        break;
    default:
        if (const C_shortcut* s = find_shortcut(static_cast<int>(event->button()))) {
            if (sink_) sink_->call(s->function, s->subcode, s->argument.text());
            update();
            return;
        }
        code = 1002;
        break;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QPoint at = event->position().toPoint();
    last_pointer_x = at.x();
    last_pointer_y = at.y();
    inputEvent(code, static_cast<std::int16_t>(at.x()), static_cast<std::int16_t>(at.y()));
    restore_wait_cursors();
    update();
}

void C_canvas_display::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    // The keys go where the pointer is: Return and the typed coordinates reach the canvas
    // without a click first (after a menu button or a dialog took the focus away).
    if (!hasFocus() && !QApplication::activeModalWidget() && !QApplication::activePopupWidget())
        setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    last_pointer_x = at.x();
    last_pointer_y = at.y();
    pointerMoved(static_cast<short>(at.x()), static_cast<short>(at.y()));
    update();
    if (screen_) screen_->update();
}

void C_canvas_display::keyPressEvent(QKeyEvent* event) {
    event->accept();
    int k = event->key();
    if (const C_shortcut* s = find_shortcut(k)) {
        if (sink_) sink_->call(s->function, s->subcode, s->argument.text());
        repaint();
        return;
    }
    if (k == Qt::Key_Escape && settings.escapeEndsCommand() != 0) {
        // The running command ends: interactive command 0 starts, as after a menu's reset.
        if (sink_) sink_->endCommand();
        update();
        return;
    }
    if (k == Qt::Key_Control && settings.ctrlZoomCentre() != 0) {
        centreOnPointer();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (k >= 'A' && k <= 'Z') {
        const QByteArray text = event->text().toLatin1();
        if (!text.isEmpty()) k = static_cast<unsigned char>(text[0]);
    }
    // A key comes with the point under the pointer: Return and Enter take the point there.
    inputEvent(static_cast<std::int16_t>(k & 0xffff), static_cast<std::int16_t>(last_pointer_x),
               static_cast<std::int16_t>(last_pointer_y));
    restore_wait_cursors();
}

void C_canvas_display::wheelEvent(QWheelEvent* event) {
    if (settings.wheelZoom() == 0) {
        event->ignore();
        return;
    }
    event->accept();
    const QPoint at = event->position().toPoint();
    wheelZoom(event->angleDelta().y(), at.x(), at.y());
    update();
}

void C_canvas_display::closeEvent(QCloseEvent* event) {
    event->accept();
    if (screen_) {
        screen_->removeSubscreen(this);
        deleteLater();
    }
}

void C_canvas_display::pointerMoved(short x, short y) {
    C_screen_display* s = screen();
    if (s) s->setPointerCanvas(this);
    if (crosshairOn_ && s) {
        if (!crossNotDrawn_) s->updateCursors(crossX_, crossY_);
        s->updateCursors(x, y);
    }
    if (sink_) sink_->motion(toDrawing(x, y));
}

void C_canvas_display::inputEvent(std::int16_t code, std::int16_t x, std::int16_t y) {
    C_screen_display* s = screen();
    if (s) s->setInputCanvas(this);
    if (crosshairOn_ && !crossNotDrawn_ && s) s->updateCursors(crossX_, crossY_);
    if (sink_) sink_->event(code, toDrawing(x, y));
    if (crosshairOn_ && s) s->updateCursors(x, y);
}

// dialogs/dialog_host.cpp - the dialog host and the override-cursor rule.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/dialog_host.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace {

QSize available_size() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) return screen->availableGeometry().size();
    return QSize(1280, 1024);
}

} // namespace

int C_dialog_host::usableWidth() const {
    return screenWidth > 0 ? screenWidth : available_size().width();
}

int C_dialog_host::usableHeight() const {
    return screenHeight > 0 ? screenHeight : available_size().height();
}

C_dialog_host& dialog_host() {
    static C_dialog_host host;
    return host;
}

void remove_override_cursors() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

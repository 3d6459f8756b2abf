// filecmds/window_title.cpp - the main window's title and icon text after a drawing was opened
// or saved.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "filecmds/file_commands.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QWidget>

#include "core/format.h"
#include "core/platform.h"
#include "dialogs/dialog_host.h"

void C_file_commands::setWindowTitle(const char* path) {
    const std::string p = path ? path : "";
    windowTitle_ = format_string("Wendra 2011: %s (%d)", p.c_str(), static_cast<int>(::getpid()));
    std::size_t at = p.rfind('/');
    if (at == std::string::npos) at = p.rfind('\\');
    const std::string icon = at == std::string::npos ? p : p.substr(at + 1);
    // Without an application (tools, benchmarks) there is no window to name.
    if (!QCoreApplication::instance()) return;
    if (QWidget* w = dialog_host().mainWindow) {
        // The path is the system's name (UTF-8), also within the Latin-1 title text.
        w->setWindowTitle(QString::fromStdString(shown_utf8(windowTitle_.text())));
        w->setWindowIconText(QString::fromStdString(shown_utf8(icon)));
    }
}

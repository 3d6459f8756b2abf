// tools/colour/qcolormix/main.cpp - qcolormix, which edits the drawing program's colour
// file "~\defaults\wendra_colors.cfg".
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QTranslator>

#include <cstdlib>

#include "core/path.h"
#include "core/platform.h"
#include "tools/colour/qcolormix/colour_window.h"
#include "tools/qt_program_start.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Qt's own texts (the colour dialog) in German.
    qt_program_start(app);
    Window window(native_path(home_path("~\\defaults\\wendra_colors.cfg")));
    window.show();
    return app.exec();
}

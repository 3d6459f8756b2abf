// tools/iconpaint/qt/main.cpp - iconpaint, the icon editor the menu editor starts for a 24 x 24
// button picture: it edits the exchange file "c:\temp\me_bm.pic" and takes no arguments.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <new>

#include <QApplication>
#include <QFile>
#include <QSessionManager>

#include "tools/iconpaint/qt/icon_window.h"
#include "tools/qt_program_start.h"

namespace {

// The text tool's font: the same file everywhere, so the text measures are the same.
QString font_file() {
    for (const char* p : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/dejavu/DejaVuSans.ttf"})
        if (QFile::exists(QString::fromLatin1(p))) return QString::fromLatin1(p);
    return QString();
}

void out_of_memory() {
    FatalError("Out of memory", 0);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qt_program_start(app);
    std::set_new_handler(out_of_memory);
    C_icon_window window(font_file());
    // The system's end-task request takes the exit flow; "Abbruch" refuses it.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, [](QSessionManager& manager) {
        if (!ExitFlow()) manager.cancel();
    });
    window.startEditing();
    window.show();
    const int code = QApplication::exec();
    ResetIconEditor();
    return code == 0 ? 0 : code;
}

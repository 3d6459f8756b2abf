// tools/zivazodiver/main.cpp - zivazodiver, the title-block editor: reads the drawing program's
// values from the exchange folder and answers there when the user confirms.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QFont>

#include "tools/zivazodiver/title_block_window.h"
#include "tools/qt_program_start.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qt_program_start(app);
    Window window;
    window.setRecords(read_title_block_file(title_block_request));
    window.initChoices();
    window.setFont(QFont("Helvetica", 9));
    window.setWindowTitle("Schriftfeld Information");
    window.show();
    app.exec();
    return 0;
}

// tools/menucraft/qt/main.cpp - menucraft, the menu editor of the drawing program's menu files
// (Qt): options, the window, the editor and the fatal-error path.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "core/error.h"
#include "core/message.h"
#include "core/path.h"
#include "core/platform.h"
#include "dialogs/qt_message_sink.h"
#include "tools/menucraft/qt/editor_window.h"
#include "tools/qt_program_start.h"

namespace {

C_menu_editor_window* the_window = nullptr;

// The error hook: the text, the template's picture kept in the exchange folder, a non-zero
// exit so that whoever started the editor sees the failure.
[[noreturn]] void fatal_error(const char* place, int code) {
    std::fprintf(stderr, "%s: %s\n", place ? place : "", core_error_text(code));
    if (the_window) (void)the_window->editor().writeFatalPicture();
    std::fflush(stderr);
    std::_Exit(1);
}

void fatal_hook(const char* place, int code) {
    fatal_error(place, code);
}

} // namespace

int main(int argc, char** argv) {
    core_error_hook = fatal_hook;
    // The title and hint texts: this loads the catalogue (a missing one is fatal).
    for (int n : {933, 934, 935, 936}) (void)C_message(n).text();

    QApplication app(argc, argv);
    // The standard dialogs in the editor's German, whatever the locale says; numbers in files
    // in the C locale.
    qt_program_start(app);
    init_user_dir();

    C_editor_options options;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
    if (parse_editor_options(words, false, options) != 0) {
        std::fputs(shown_utf8(editor_usage_text()).c_str(), stdout);
        return 2;
    }

    C_qt_message_sink sink;
    set_message_sink(&sink);
    C_menu_editor_window window(options);
    the_window = &window;
    sink.setParent(&window);
    sink.setFont(QFont(QStringLiteral("Helvetica"), 10));
    window.show();
    const int code = QApplication::exec();
    the_window = nullptr;
    set_message_sink(nullptr);
    return code;
}

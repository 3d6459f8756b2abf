// tools/menucraft/x11/main.cpp - xmenucraft, the menu editor on the X Window System: options,
// the window, the editor, the event loop and the fatal-error path.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <cstdlib>

#include "core/error.h"
#include "core/file_stream.h"
#include "core/message.h"
#include "core/path.h"
#include "core/platform.h"
#include "tools/menucraft/x11/x_editor.h"

namespace {

C_x_editor_window* the_window = nullptr;

// The text, the template's picture kept in the exchange folder, a non-zero exit.
void fatal_error(const char* place, int code) {
    std::fprintf(stderr, "%s: %s\n", place ? place : "", core_error_text(code));
    if (the_window) (void)the_window->editor().writeFatalPicture();
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

int main(int argc, char** argv) {
    // A stop signal ends the program with 128 + N, the menu file left as it was.
    end_cleanly_on_stop_signals();
    core_error_hook = fatal_error;
    for (int n : {933, 934, 935, 936}) (void)C_message(n).text();
    init_user_dir();
    C_editor_options options;
    if (parse_editor_options(split_command_words(argc, argv), true, options) != 0) {
        std::fputs(shown_utf8(editor_usage_text()).c_str(), stdout);
        return 2;
    }
    C_x_editor_window window(options);
    the_window = &window;
    set_message_sink(&window);
    const int code = window.run();
    set_message_sink(nullptr);
    the_window = nullptr;
    return code;
}

// shell/program_start.cpp - WinMain: command line, the process-wide objects in their order, the
// drawing of the command line, the event loop.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/program_start.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <unistd.h>

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "cadscript/cad_functions.h"
#include "database/database.h"
#include "database/drawing_file.h"
#include "display/stroke_font.h"
#include "core/format.h"
#include "core/message.h"
#include "core/message_sink.h"
#include "core/process.h"
#include "core/path.h"
#include "core/platform.h"
#include "core/user_locale.h"
#include "dialogs/btx.h"
#include "dialogs/dialog_host.h"
#include "elements/group/axo.h"
#include "dialogs/qt_message_sink.h"
#include "filecmds/file_commands.h"
#include "filecmds/folder_runs.h"
#include "shell/crash_save.h"
#include "shell/dispatcher.h"
#include "shell/main_screen.h"
#include "shell/main_window.h"
#include "shell/screen_display.h"
#include "shell/screen_palette.h"
#include "shell/screen_view.h"
#include "shell/screen_view_host.h"
#include "shell/self_test.h"
#include "settings/settings.h"
#include "shell/shortcuts.h"

C_string product_name;
C_string version_year;

std::vector<std::string> split_command_line(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size() && static_cast<int>(words.size()) < command_line_word_limit) {
        while (i < text.size() && text[i] == ' ') ++i;
        if (i >= text.size()) break;
        std::size_t j = text.find(' ', i);
        if (j == std::string_view::npos) j = text.size();
        words.emplace_back(text.substr(i, j - i));
        i = j;
    }
    return words;
}

std::string join_arguments(int argc, char** argv) {
    std::string text;
    for (int i = 0; i < argc; ++i) {
        if (i) text += ' ';
        const std::string word = argv[i] ? argv[i] : "";
        if (word.find(' ') != std::string::npos)
            text += '"' + word + '"';
        else
            text += word;
    }
    return text;
}

namespace {

// The name from word `first`: a name beginning with a double quote takes the following words
// with one blank each and ends before its next double quote.
std::string quoted_name(const std::vector<std::string>& words, std::size_t first) {
    std::string name = words[first];
    if (name.empty() || name[0] != '"') return name;
    name.erase(0, 1);
    for (std::size_t i = first + 1; i < words.size(); ++i) name += ' ' + words[i];
    const std::size_t quote = name.find('"');
    if (quote != std::string::npos) name.resize(quote);
    return name;
}

} // namespace

C_start_request analyse_command_line(const std::vector<std::string>& words,
                                     const std::function<bool(const std::string&)>& exists) {
    C_start_request r;
    int n = static_cast<int>(words.size());
    if (n >= 3 && (words[1] == "-pdf_convert" || words[1] == "-tiff_convert")) {
        const std::string name = quoted_name(words, 2);
        if (exists(name)) {
            r.form = words[1] == "-pdf_convert" ? T_start_form::pdf_conversion : T_start_form::tiff_conversion;
            r.conversionFile = name;
            n = 3;
        } else {
            r.form = T_start_form::conversion_missing;
            r.conversionFile = name;
        }
    } else if (n >= 2) {
        r.drawing = quoted_name(words, 1);
        r.hasDrawing = true;
        if (exists(r.drawing)) {
            r.form = T_start_form::open;
            n = 2;
        }
    }
    if (n == 4) {
        r.drawing = words[1];
        r.hasDrawing = true;
        r.titleWords[0] = words[2];
        r.titleWords[1] = words[3];
        r.form = T_start_form::open_title_block;
    }
    r.wordCount = n;
    return r;
}

C_string outside_program(const C_string& path, const char* fallback) {
    const std::string p = path.str();
    std::size_t cut = p.rfind('/');
    if (cut == std::string::npos) cut = p.rfind('\\');
    if (cut == std::string::npos) return C_string(fallback);
    // Started by name later: its folder goes on the search path.
    const std::string folder = native_path(p.substr(0, cut));
    const char* old = std::getenv("PATH");
    const std::string value = old && *old ? std::string(old) + ":" + folder : folder;
    setenv("PATH", value.c_str(), 1);
    return C_string(p.substr(cut + 1).c_str());
}

namespace {

// A name as given, made absolute when it exists, so that the working directory may change
// (the settings file can move it) without losing the drawing.
// A drawing named at start is kept with its full path, also when it does not exist yet, so
// that a save writes where the user said; path prefixes (~ ! $) and drive letters stay.
std::string absolute_drawing_name(const std::string& name) {
    if (name.empty() || name[0] == '~' || name[0] == '!' || name[0] == '$' || (name.size() > 1 && name[1] == ':'))
        return name;
    if (is_absolute_path(name)) return name;
    if (char* cwd = getcwd(nullptr, 0)) {
        std::string full = join_path(cwd, name);
        std::free(cwd);
        return full;
    }
    return name;
}

// The message about a drawing named at start that could not be opened, under its name: the
// program runs on with an empty drawing of that name.
void report_start_drawing(const std::string& name, int message) {
    C_message(2, name.c_str(), 2, ":\n", 1, message).showBox();
}

std::string absolute_if_there(const std::string& name) {
    if (name.empty() || is_absolute_path(name) || !file_exists(name)) return name;
    if (char* cwd = getcwd(nullptr, 0)) {
        std::string full = join_path(cwd, name);
        std::free(cwd);
        return full;
    }
    return name;
}

void fill_status_boxes(C_main_screen& screen) {
    screen.layerBox()->setText(format_string(" %s %3d", C_message(256).text(), settings.currentLayer()));
    const double scale = settings.scale();
    if (scale >= 1.0)
        screen.scaleBox()->setText(format_string(" %s 1:%6.2f", C_message(603).text(), scale));
    else
        screen.scaleBox()->setText(format_string(" %s %6.2f:1", C_message(603).text(), scale > 0.0 ? 1.0 / scale : 0.0));
    screen.angleUnitBox()->setText(format_string(" %s", C_message(settings.angleUnit() == 400 ? 961 : 962).text()));
}

// What the dialogs and text windows take from the main window.
void fill_dialog_host(const C_main_window& window) {
    C_dialog_host& host = dialog_host();
    host.mainWindow = const_cast<C_main_window*>(&window);
    host.normalFont = window.mainFont();
    host.smallFont = window.smallFont();
    host.fixedFont = window.fixedFont();
    host.background = screen_palette.background;
    host.foreground = screen_palette.foreground;
    host.crossCursor = window.crossCursor();
    host.menuCursor = window.menuCursor();
    host.inputCursor = window.inputCursor();
    host.layoutOffset = window.menuAreaHeight();
}

// A line on standard error: the catalogue's text (Latin-1) in UTF-8, the name byte for byte.
void report(const char* what, const std::string& detail) {
    std::fprintf(stderr, "wendra: %s%s%s\n", latin1_to_utf8(what).c_str(), detail.empty() ? "" : ": ", detail.c_str());
}

QtMessageHandler qt_messages_before = nullptr;

// A batch run under cron or env -i has no runtime folder: Qt's note that it took one of its
// own is no news on the terminal, where the run's summary goes. Every other message passes.
void quiet_runtime_folder_note(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
    if (qt_messages_before) {
        qt_messages_before(type, context, text);
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

// A batch conversion opens no window, so it needs no display: where none is set and the user
// chose no platform, Qt's offscreen platform carries the run.
void choose_batch_platform(int argc, char** argv) {
    if (argc < 3) return;
    const std::string option = argv[1];
    if (option != "-pdf_convert" && option != "-tiff_convert") return;
    qt_messages_before = qInstallMessageHandler(quiet_runtime_folder_note);
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    if (set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY")) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

} // namespace

int WinMain(int argc, char** argv) {
    choose_batch_platform(argc, argv);
    QApplication app(argc, argv);
    // Qt has taken the user's locale: numbers in files and texts stay in the C locale.
    use_user_locale();
    // The standard dialogs (the file dialog, their questions) speak the program's German,
    // whatever the locale says.
    auto* translator = new QTranslator(&app);
    if (translator->load("qt_de", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
    screen_ready = 0;

    const std::vector<std::string> words = split_command_line(join_arguments(argc, argv));
    // A conversion names a directory, every other form a drawing.
    const bool convertOption = words.size() >= 3 && (words[1] == "-pdf_convert" || words[1] == "-tiff_convert");
    C_start_request start = analyse_command_line(words, [convertOption](const std::string& name) {
        return convertOption ? file_exists(name) : is_regular_file(name);
    });
    start.drawing = absolute_drawing_name(start.drawing);
    start.conversionFile = absolute_if_there(start.conversionFile);
    // A conversion is a batch run: without its file it ends at once, with a message and a
    // failure code, and opens no window.
    if (start.form == T_start_form::conversion_missing) {
        report(C_message(238).text(), start.conversionFile);
        return 1;
    }
    const bool conversion =
        start.form == T_start_form::pdf_conversion || start.form == T_start_form::tiff_conversion;

    init_user_dir();
    (void)exchange_dir();
    auto* window = new C_main_window;
    (void)settings.load();
    window->placeOnScreen(!conversion);
    if (settings.shortcuts()) load_shortcuts();
    text_editor_program = outside_program(settings.ntEditor(), "wordpad.exe");
    spreadsheet_program = outside_program(settings.spreadsheetPath(), "excel.exe");
    word_processor_program = outside_program(settings.wordProcessorPath(), "winword.exe");
    product_name = "Wendra";
    version_year = "2011";

    C_database::instance = new C_database;
    auto dispatcher = std::make_unique<C_dispatcher>();
    main_dispatcher = dispatcher.get();
    if (start.hasDrawing && file_commands) file_commands->setCurrentName(start.drawing.c_str());
    if (conversion && file_commands) file_commands->setConversionInput(start.conversionFile.c_str());

    auto* screen = new C_main_screen(dispatcher.get(), window);
    screen_display = screen->canvas();
    program_axo();
    fill_dialog_host(*window);
    C_qt_message_sink sink;
    sink.setParent(window);
    sink.setFont(window->mainFont());
    sink.setPromptHandler([screen](const QString& text) { screen->promptLine()->setText(C_qt_message_sink::toCString(text).text()); });
    set_message_sink(&sink);
    C_screen_view view;
    C_screen_view_host viewHost;
    C_database_view::current = &view;
    settings.setView(&view);
    screen_display->zoomToBox(C_box(0.0, 0.0, 500.0, 300.0), 1);
    create_default_font();

    if (dispatcher->init() != 0) return 1;
    register_wrs_functions();
    set_import_display(screen_display);
    C_database::instance->redrawAll(screen_display);
    fill_status_boxes(*screen);
    install_crash_handlers();
    // A crash save names the drawing it came from: its file, else the name it was given.
    set_crash_origin_source([] {
        if (!file_commands) return std::string();
        const C_string& file = file_commands->currentPath();
        const C_string& name = file.isEmpty() ? file_commands->currentName() : file;
        return name.isEmpty() ? std::string() : native_path(expand_path(name));
    });

    int startMessage = 0;
    std::string partlyRead;   // the message of a drawing read in part
    if (start.form == T_start_form::none && start.hasDrawing) {
        // Not a file to open: a new drawing under that name.
        const std::string path = native_path(expand_path(start.drawing.c_str()));
        startMessage = is_directory(path)  ? start_directory_message
                       : file_exists(path) ? start_unreadable_message
                                           : start_missing_message;
        // A drawing that does not exist yet is saved under its name without a question; a
        // folder or a file that is no drawing is never overwritten by a plain save.
        if (startMessage == start_missing_message && file_commands) file_commands->setCurrentPath(start.drawing.c_str());
    }
    if (start.form == T_start_form::open || start.form == T_start_form::open_title_block) {
        auto opened = file_commands->importFile(0, screen_display);
        if (!opened.ok() && opened.error().code == partly_read_status)
            partlyRead = opened.error().message;
        else if (!opened.ok())
            startMessage = opened.error().code == drawing_error_open ? start_unreadable_message : not_a_drawing_message;
        if (start.form == T_start_form::open_title_block) {
            auto imported = file_commands->importTitleBlock(start.titleWords[0].c_str(), start.titleWords[1].c_str());
            if (!imported.ok()) report(imported.error().message.c_str(), start.titleWords[0]);
        }
    } else if (conversion) {
        auto converted = file_commands->convertAtStart(start.form == T_start_form::pdf_conversion ? 14 : 12);
        set_message_sink(nullptr);
        dialog_host() = C_dialog_host();
        C_database_view::current = nullptr;
        settings.setView(nullptr);
        delete window;
        if (!converted.ok()) {
            std::fprintf(stderr, "wendra: %s\n", converted.error().message.c_str());   // already UTF-8
            return 1;
        }
        std::printf("%s\n", converted.value().c_str());
        return 0;
    }
    window->show();
    // The file selector and the other dialog programs stay above this window.
    set_child_variable(transient_window_variable, std::to_string(static_cast<unsigned long long>(window->winId())));
    // The test mode runs its script meanwhile, so that it can answer the box.
    start_self_test(window);
    if (startMessage) report_start_drawing(start.drawing, startMessage);
    if (!partlyRead.empty()) C_message(2, start.drawing.c_str(), 2, ":\n", 2, partlyRead.c_str()).showBox();
    window->reportUnreadableColours();
    // What an earlier run saved when it ended by a fault or a signal.
    if (const std::string notice = crash_saves_notice(waiting_crash_saves()); !notice.empty()) {
        const C_string text(notice.c_str());
        C_message(text).showLongBox();
    }
    app.exec();
    set_message_sink(nullptr);
    dialog_host() = C_dialog_host();
    dispatcher.reset();
    set_import_display(nullptr);
    free_script_point_table();
    return 0;
}

// shell/main_window.cpp - the main window: colour file, fonts, cursors, placement, timers and
// the event hook of the menu requests.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/main_window.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimerEvent>

#include "commands/framework/handlers.h"
#include "core/format.h"
#include "core/message.h"
#include "core/path.h"
#include "core/platform.h"
#include "filecmds/file_commands.h"
#include "shell/main_screen.h"
#include "shell/screen_display.h"
#include "shell/screen_palette.h"
#include "settings/settings.h"
#include "shell/dispatcher.h"

C_main_window* main_window = nullptr;

namespace {

bool copy_plain_file(const std::string& from, const std::string& to) {
    std::FILE* in = open_file(from, "rb");
    if (!in) return false;
    std::FILE* out = open_file(to, "wb");
    if (!out) {
        std::fclose(in);
        return false;
    }
    char buffer[4096];
    std::size_t n;
    bool ok = true;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) ok = ok && std::fwrite(buffer, 1, n, out) == n;
    std::fclose(in);
    return std::fclose(out) == 0 && ok;
}

// A 16 x 16 X bitmap that is its own mask; the Qt shape when the file cannot be read.
std::unique_ptr<QCursor> load_cursor(const char* name, int hotX, int hotY, Qt::CursorShape fallback) {
    QBitmap bitmap;
    const QString path = QString::fromStdString(native_path(expand_path(name)));
    if (bitmap.load(path, "XBM")) return std::make_unique<QCursor>(bitmap, bitmap, hotX, hotY);
    return std::make_unique<QCursor>(fallback);
}

} // namespace

C_main_window::C_main_window() {
    main_window = this;
    const std::string colourFile = native_path(expand_path("~\\defaults\\wendra_colors.cfg"));
    if (!file_exists(colourFile))
        copy_plain_file(join_path(install_directory().str(), "lib/wendra_colors.cfg"), colourFile);
    const QList<QScreen*> screens = QGuiApplication::screens();
    screens_ = static_cast<int>(screens.size());
    primary_ = static_cast<int>(screens.indexOf(QGuiApplication::primaryScreen()));
    if (primary_ < 0) primary_ = 0;
    twoScreens_ = screens_ >= 2 && primary_ == 0 ? 1 : 0;
    fixedFont_ = QFont("Courier", 10);
    mainFont_ = QFont("Helvetica", 10);
    smallFont_ = QFont("Helvetica", 9);
    colourFile_ = colourFile;
    unreadableColours_ = read_screen_palette(C_colour_file(colourFile.c_str()), screen_palette);
    loadCursors();
}

void C_main_window::reportUnreadableColours() const {
    if (unreadableColours_.empty()) return;
    C_message_copy(format_string("%s %s:\n%s", C_message(1466).text(), colourFile_.c_str(), unreadableColours_.c_str()))
        .showLongBox();
}

C_main_window::~C_main_window() {
    delete mainScreen_;
    mainScreen_ = nullptr;
    if (main_window == this) main_window = nullptr;
}

void C_main_window::loadCursors() {
    cross_ = load_cursor("$lib/cross.cmb", 7, 7, Qt::CrossCursor);
    crossH_ = load_cursor("$lib/cr_h.cmb", 7, 7, Qt::CrossCursor);
    null_ = load_cursor("$lib/null.cmb", 7, 7, Qt::BlankCursor);
    input_ = load_cursor("$lib/input.cmb", 3, 15, Qt::IBeamCursor);
    menu_ = load_cursor("$lib/menu.cmb", 7, 7, Qt::ArrowCursor);
    upperLeft_ = load_cursor("$lib/ul_angle.cmb", 7, 7, Qt::SizeFDiagCursor);
    lowerRight_ = load_cursor("$lib/lr_angle.cmb", 7, 7, Qt::SizeFDiagCursor);
}

void C_main_window::layoutFor(int screenWidth, int screenHeight, int fixedSize, int largeIcons, int& width,
                              int& height, int& menuWidth, int& menuHeight) {
    width = screenWidth;
    if (width > 2000) width /= 2;
    width -= 8;
    height = screenHeight - 25;
    if (fixedSize == 1) {
        if (width > 1272) width = 1272;
        if (height > 999) height = 999;
    }
    const double steps = (width - 178) / 40.0;
    menuWidth = static_cast<int>(steps * 25.0 + 1.0);
    menuHeight = static_cast<int>(steps * 5.0 + 1.0);
    if (largeIcons == 0) {
        if (menuWidth > 750) menuWidth = 750;
        if (menuHeight > 150) menuHeight = 150;
    }
}

void C_main_window::placeOnScreen(bool showIt) {
    QRect r(0, 0, 1280, 1024);
    if (QScreen* s = QGuiApplication::primaryScreen()) r = s->geometry();
    layoutFor(r.width(), r.height(), settings.windowSize(), settings.iconSize(), width_, height_, menuWidth_,
              menuHeight_);
    QPalette pal = palette();
    pal.setColor(QPalette::Button, screen_palette.foreground);
    pal.setColor(QPalette::Window, screen_palette.subBackground);
    setPalette(pal);
    setAutoFillBackground(true);
    setWindowTitle("Wendra 2011");
    setGeometry(r.left() + 3, r.top() + 21, width_, height_);
    parentWindow_ = this;
    if (showIt) show();
}

bool C_main_window::event(QEvent* e) {
    if (!screen_display || !mainScreen_) return QWidget::event(e);
    if (!request_run) mainScreen_->processRequests();
    if (e->type() == QEvent::Timer) {
        const int id = static_cast<QTimerEvent*>(e)->timerId();
        if (id == autosave_.timerId()) {
            e->accept();
            if (file_commands) file_commands->autosave();
            autosave_armed = 0;
            return true;
        }
        if (id == reminder_.timerId()) {
            e->accept();
            save_reminder_armed = 0;
            C_message(1287).showBox();
            return true;
        }
    }
    if (e->type() == static_cast<QEvent::Type>(menu_deletion_event)) {
        e->accept();
        mainScreen_->removeMenuToDelete();
        return true;
    }
    // The information column keeps to the right edge of a narrowed or widened window.
    if (e->type() == QEvent::Resize) mainScreen_->placeInformationColumn(width());
    return QWidget::event(e);
}

void C_main_window::closeEvent(QCloseEvent* e) {
    // Before the program has started, or after its dispatcher is gone, nothing can be asked.
    if (!main_dispatcher || !screen_display) {
        e->accept();
        return;
    }
    // Function 1 ends the process when the changes may go; it returns when they stay.
    e->ignore();
    main_dispatcher->call(1, 0, "arg");
}

short C_main_window::setCursor(const QCursor& cursor) {
    QApplication::setOverrideCursor(cursor);
    ownCursor_ = 1;
    return 0;
}

void C_main_window::restoreCursor() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    ownCursor_ = 0;
}

void C_main_window::showCrossCursor() {
    // The settings' cursor-shape switch comes with the settings function; the commands' flag
    // already chooses the horizontal cross.
    const bool horizontal = horizontal_cross_flag == 1;
    const QCursor& c = horizontal ? *crossH_ : *cross_;
    if (!screen_display) return;
    for (int i = 0; i < screen_display->subscreenCount(); ++i)
        if (C_canvas_display* v = screen_display->subscreen(i)) v->setCursors(&c, &c);
    screen_display->setCursors(&c, &c);
}

short C_main_window::menuColourSet(int n) const {
    return n >= 1 && n < menu_colour_count && screen_palette.menuSet[n] ? 1 : 0;
}

QColor C_main_window::menuColour(int n) const {
    if (n < 0 || n >= menu_colour_count || !screen_palette.menuSet[n]) return QColor();
    return screen_palette.menu[n];
}

void C_main_window::resetEcho() {
    canvas_echo_kind = 0;
    canvas_echo_start = C_point(0.0, 0.0);
    canvas_echo_current = C_point(0.0, 0.0);
    canvas_echo_angle = 0.0;
}

void parse_geometry(char* text, int* x, int* y, int* width, int* height) {
    int* outputs[4] = {width, height, x, y};
    char* save = nullptr;
    char* piece = strtok_r(text, "=x+-", &save);
    for (int i = 0; i < 4 && piece; ++i) {
        *outputs[i] = std::atoi(piece);
        piece = strtok_r(nullptr, "=x+-", &save);
    }
}

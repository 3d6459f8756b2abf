// tools/menucraft/qt/editor_window.cpp - menucraft's window, its areas and picture buttons.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/menucraft/qt/editor_window.h"

#include <csignal>
#include <cstdio>

#include <QApplication>
#include <QBitmap>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include "core/colour_file.h"
#include "core/error.h"
#include "core/path.h"
#include "core/platform.h"
#include "core/process.h"
#include "dialogs/btx.h"
#include "dialogs/dialog_host.h"

int editor_mouse_code(Qt::MouseButton button) {
    if (button == Qt::LeftButton) return 1003;
    if (button == Qt::RightButton) return 1001;
    return 1002;
}

// --- area ------------------------------------------------------------------------------------

C_menu_area_widget::C_menu_area_widget(C_menu_editor_window* window, int slot)
    : QWidget(window), window_(window), slot_(slot) {
    setMouseTracking(true);
    setAutoFillBackground(true);
}

void C_menu_area_widget::mousePressEvent(QMouseEvent* e) {
    e->accept();
    const QPoint p = e->position().toPoint();
    window_->editor().areaPress(slot_, p.x(), p.y(), editor_mouse_code(e->button()));
}

void C_menu_area_widget::mouseMoveEvent(QMouseEvent* e) {
    e->accept();
    const QPoint p = e->position().toPoint();
    window_->editor().areaMotion(slot_, p.x(), p.y());
}

// --- picture button --------------------------------------------------------------------------

C_picture_widget::C_picture_widget(C_menu_editor_window* window, C_edit_button* button, QWidget* parent)
    : QWidget(parent), window_(window), button_(button) {
    setMouseTracking(true);
    refresh();
}

void C_picture_widget::refresh() {
    if (!button_) return;
    const C_menu_record& r = button_->data;
    setGeometry(r.x, r.y, r.width + 2, r.height + 2);
    if (!button_->data.name.empty()) setToolTip(QString::fromLatin1(button_->data.name.c_str()));
    // The picture as a one-bit image: set bits ink (1), clear bits background (0).
    QImage img(r.width, r.height, QImage::Format_Mono);
    if (img.isNull()) core_error_hook("C_picture_Pixmap", 21);
    img.setColorCount(2);
    img.fill(0);
    const int wpr = r.wordsPerRow();
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            const std::size_t k = static_cast<std::size_t>(y * wpr + x / 16);
            if (k < r.words.size() && (r.words[k] >> (x % 16) & 1u)) img.setPixel(x, y, 1);
        }
    picture_ = img;
    update();
}

void C_picture_widget::paintEvent(QPaintEvent*) {
    if (!button_) return;
    QColor c[4];
    window_->buttonColours(button_->data, c);
    const QColor ink = button_->lit ? c[2] : c[0];
    const QColor paper = button_->lit ? c[3] : c[1];
    QImage img = picture_;
    img.setColor(0, paper.rgb());
    img.setColor(1, ink.rgb());
    QPainter p(this);
    p.fillRect(rect(), paper);
    p.drawImage(1, 1, img);
    p.setPen(window_->foreground());
    p.drawRect(0, 0, width() - 1, height() - 1);
}

void C_picture_widget::mousePressEvent(QMouseEvent* e) {
    e->accept();
    if (button_) window_->editor().buttonPress(*button_, editor_mouse_code(e->button()));
}

void C_picture_widget::mouseMoveEvent(QMouseEvent* e) {
    e->accept();
    if (!button_ || button_->slot < 0) return;
    // The pointer in the coordinates of the button's area.
    const QPoint p = mapToParent(e->position().toPoint());
    window_->editor().buttonMotion(*button_, p.x(), p.y());
}

// --- window ----------------------------------------------------------------------------------

C_menu_editor_window::C_menu_editor_window(const C_editor_options& options) : options_(options) {
    setObjectName(QStringLiteral("menucraft"));
    loadColours();
    loadCursors();
    C_dialog_host& host = dialog_host();
    host.mainWindow = this;
    host.normalFont = mainFont_;
    host.foreground = foreground_;
    host.background = background_;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, background_);
    pal.setColor(QPalette::WindowText, foreground_);
    pal.setColor(QPalette::Base, background_);
    pal.setColor(QPalette::Text, foreground_);
    setPalette(pal);
    setAutoFillBackground(true);
    setFont(mainFont_);
    setWindowTitle(QStringLiteral("Menucraft"));
    setFixedSize(options_.areaWidth, options_.windowHeight());
    move(options_.x, options_.y);

    const int W = options_.areaWidth, H = options_.areaHeight, cw = options_.controlWidth;
    const int T = C_editor_options::top, B = C_editor_options::box;
    auto box = [&](T_text_box which, int x, int y, int w, int h) {
        auto* b = new C_btx(x, y, w, h, &mainFont_, 0, 1, 0, this);
        boxes_[static_cast<std::size_t>(which)] = b;
    };
    box(T_text_box::title, -1, 49, cw + 1, 26);
    box(T_text_box::message, -1, T, W, B);
    box(T_text_box::hint, cw, -1, W - cw - 72, T);
    box(T_text_box::label1, -1, T + B, W, B);
    box(T_text_box::label2, -1, T + 2 * B + H, W, B);

    C_menu_editor::C_variant variant;
    editor_ = std::make_unique<C_menu_editor>(*this, options_, variant);
    editor_->start();
    setMenuCursor();
}

C_menu_editor_window::~C_menu_editor_window() {
    editor_.reset();
    if (dialog_host().mainWindow == this) dialog_host().mainWindow = nullptr;
}

void C_menu_editor_window::loadColours() {
    const C_colour_file file(expand_path("~\\defaults\\wendra_colors.cfg"));
    for (const std::string& line : file.lines()) {
        if (line.find("menucraft") == std::string::npos) continue;
        // Second piece of the line, split at colons, blanks, commas and TABs.
        std::vector<std::string> pieces;
        std::string piece;
        for (char ch : line) {
            if (ch == ':' || ch == ' ' || ch == ',' || ch == '\t') {
                if (!piece.empty()) pieces.push_back(piece);
                piece.clear();
            } else {
                piece += ch;
            }
        }
        if (!piece.empty()) pieces.push_back(piece);
        if (pieces.size() < 2) continue;
        const QColor c(QString::fromLatin1(pieces[1].c_str()));
        if (!c.isValid()) continue;
        if (line.find("menucraft.Foreground") != std::string::npos) foreground_ = c;
        else if (line.find("menucraft.Background") != std::string::npos) background_ = c;
    }
    const auto menu = file.menuColours();
    for (int n = 1; n < 20; ++n) {
        const C_colour_file::T_menu_colour& m = menu[static_cast<std::size_t>(n)];
        if (!m.set || !m.hasValue) continue;
        const QColor c(QString::fromLatin1(m.value.c_str()));
        if (!c.isValid()) continue;
        menuColours_[static_cast<std::size_t>(n)] = c;
        menuDefined_[static_cast<std::size_t>(n)] = true;
    }
}

void C_menu_editor_window::loadCursors() {
    struct C_cursor_file {
        const char* bitmap;
        const char* mask;
        int hx, hy;
    };
    static const C_cursor_file files[5] = {
        {"$lib/cross.cmb", "$lib/cross_mask.cmb", 7, 7}, {"$lib/busy.cmb", "$lib/busy_mask.cmb", 7, 7},
        {"$lib/menu.cmb", nullptr, 7, 7},                 {"$lib/input.cmb", nullptr, 3, 15},
        {"$lib/std.cmb", nullptr, 7, 7},
    };
    for (int i = 0; i < 5; ++i) {
        const QString path = QString::fromLocal8Bit(native_path(expand_path(files[i].bitmap)));
        QBitmap bitmap(path, "XBM");
        QBitmap mask = bitmap;
        if (files[i].mask) mask = QBitmap(QString::fromLocal8Bit(native_path(expand_path(files[i].mask))), "XBM");
        if (bitmap.isNull() || mask.isNull()) core_error_hook("X11_resources", 22);
        cursors_[static_cast<std::size_t>(i)] = QCursor(bitmap, mask, files[i].hx, files[i].hy);
    }
}

void C_menu_editor_window::setMenuCursor() {
    setCursor(cursors_[2]);
    for (auto& [slot, w] : areas_)
        if (w) w->setCursor(cursors_[2]);
}

bool C_menu_editor_window::menuColourDefined(int n) const {
    return n >= 1 && n <= 19 && menuDefined_[static_cast<std::size_t>(n)];
}

QColor C_menu_editor_window::menuColour(int n) const {
    return menuColourDefined(n) ? menuColours_[static_cast<std::size_t>(n)] : QColor();
}

void C_menu_editor_window::buttonColours(const C_menu_record& r, QColor out[4]) const {
    bool defined = true;
    for (int c : r.colours)
        if (!menuColourDefined(c)) defined = false;
    if (!defined) {
        out[0] = foreground_;
        out[1] = background_;
        out[2] = background_;
        out[3] = foreground_;
        return;
    }
    for (int i = 0; i < 4; ++i) out[i] = menuColour(r.colours[i]);
}

C_menu_area_widget* C_menu_editor_window::area(int slot) const {
    const auto it = areas_.find(slot);
    return it == areas_.end() ? nullptr : it->second.data();
}

C_picture_widget* C_menu_editor_window::previewWidget() const {
    C_edit_button* p = editor_ ? editor_->preview() : nullptr;
    return p ? static_cast<C_picture_widget*>(p->view) : nullptr;
}

void C_menu_editor_window::areaCreated(int slot, int x, int y, int width, int height) {
    auto* a = new C_menu_area_widget(this, slot);
    a->setGeometry(x, y, width, height);
    QPalette pal = a->palette();
    pal.setColor(QPalette::Window, background_);
    a->setPalette(pal);
    a->setCursor(cursors_[2]);
    a->show();
    areas_[slot] = a;
}

void C_menu_editor_window::areaRemoved(int slot) {
    const auto it = areas_.find(slot);
    if (it == areas_.end()) return;
    if (it->second) {
        it->second->hide();
        it->second->deleteLater();
    }
    areas_.erase(it);
}

void C_menu_editor_window::buttonCreated(C_edit_button& b) {
    QWidget* parent = b.slot < 0 ? static_cast<QWidget*>(this) : area(b.slot);
    if (!parent) return;
    auto* w = new C_picture_widget(this, &b, parent);
    b.view = w;
    w->show();
    w->raise();
}

void C_menu_editor_window::buttonRemoved(C_edit_button& b) {
    auto* w = static_cast<C_picture_widget*>(b.view);
    b.view = nullptr;
    if (!w) return;
    // The widget may be handling the press that removed its button.
    w->forget();
    w->hide();
    w->deleteLater();
}

void C_menu_editor_window::buttonChanged(C_edit_button& b) {
    if (auto* w = static_cast<C_picture_widget*>(b.view)) w->refresh();
}

void C_menu_editor_window::showText(T_text_box which, const std::string& text) {
    C_btx* b = textBox(which);
    if (!b) return;
    b->clear();
    b->show(text.c_str());
}

void C_menu_editor_window::post(int event) {
    QCoreApplication::postEvent(this, new QEvent(static_cast<QEvent::Type>(event)));
}

void C_menu_editor_window::runPictureEditor(const std::string&) {
    // The icon editor takes no arguments: it always works on the exchange file.
    const std::vector<std::string> argv{pictureEditor_};
    QApplication::setOverrideCursor(cursors_[1]);
    // A stop signal meanwhile stops the icon editor, then us through our own handler.
    int stopped = 0;
    const int code = spawn_passing_stop_signals(argv, &stopped);
    if (stopped) std::raise(stopped);
    QApplication::restoreOverrideCursor();
    if (code < 0) std::fprintf(stderr, "menucraft: %s cannot be started (not beside menucraft nor along PATH)\n", pictureEditor_.c_str());
}

void C_menu_editor_window::end(int code) {
    QCoreApplication::exit(code);
}

C_box_geometry C_menu_editor_window::dialogPlace() const {
    const QPoint p = pos();
    return C_box_geometry{p.x() + 70, p.y() + 115, 400, 50};
}

bool C_menu_editor_window::event(QEvent* e) {
    const int type = static_cast<int>(e->type());
    if (type == 1000 || type == 1001) {
        editor_->handleEvent(type);
        return true;
    }
    return QWidget::event(e);
}

void C_menu_editor_window::mousePressEvent(QMouseEvent* e) {
    e->accept();
}

void C_menu_editor_window::mouseMoveEvent(QMouseEvent* e) {
    e->accept();
}

void C_menu_editor_window::keyPressEvent(QKeyEvent* e) {
    e->accept();
}

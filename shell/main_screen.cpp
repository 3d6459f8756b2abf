// shell/main_screen.cpp - the layout of the main screen and the menu request queue.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/main_screen.h"

#include <cstdio>
#include <cstring>

#include <QFontMetrics>
#include <QPalette>
#include <QWidget>

#include "core/format.h"
#include "core/message.h"
#include "core/message_sink.h"
#include "core/path.h"
#include "core/platform.h"
#include "dialogs/btx.h"
#include "shell/main_window.h"
#include "shell/screen_display.h"
#include "shell/screen_palette.h"

C_main_screen* main_screen = nullptr;
std::int16_t request_run = 0;
std::uint8_t request_immediate = 0;
std::int16_t screen_ready = 0;
C_string text_buffer;

namespace {

struct C_request {
    int code = 0;
    C_string name;
};
C_request queue[request_capacity];
int queue_count = 0;

} // namespace

C_main_screen::C_main_screen(C_event_sink* dispatcher, C_main_window* window) : dispatcher_(dispatcher) {
    main_screen = this;
    const int W = window->windowWidth(), H = window->windowHeight();
    const int M = window->menuAreaHeight();
    const char* titleText = "Wendra 2011 ";
    canvas_ = new C_screen_display(dispatcher, -1, M + 22, W + 1, H - M - 24, window);

    menuFrame_ = new QWidget(window);
    menuFrame_->setGeometry(1, 1, W - 145, M);
    QPalette pal = menuFrame_->palette();
    pal.setColor(QPalette::Button, screen_palette.foreground);
    pal.setColor(QPalette::Window, screen_palette.background);
    menuFrame_->setPalette(pal);
    menuFrame_->setAutoFillBackground(true);
    menuFrame_->show();

    const QFont& main = window->mainFont();
    const QFont& small = window->smallFont();
    const int T = static_cast<int>(QFontMetrics(main).horizontalAdvance(QString::fromLatin1(titleText)) * 1.1);
    const int titleLength = static_cast<int>(std::strlen(titleText)) + 1;
    title_ = new C_btx(window, 0, M - 1, T, 22, main, titleLength);
    coordinates_ = new C_btx(window, W - 145, M - 18, 144, 39, small, 0);
    angleUnit_ = new C_btx(window, W - 145, M - 40, 144, 21, small, 20);
    paperFormat_ = new C_btx(window, W - 145, M - 94, 144, 53, small, 50);
    scale_ = new C_btx(window, W - 145, M - 117, 144, 22, small, 20);
    layer_ = new C_btx(window, W - 145, -1, 144, M - 117, small, 50);
    prompt_ = new C_btx(window, T + 1, M - 1, W - T - 147, 22, main, 100);
    window->setCursor(window->crossCursor());
    window->restoreCursor();
    title_->setText(titleText);
    window->setMainScreen(this);
    loadMainMenu("std");
    loadStripMenu("prot");
}

C_main_screen::~C_main_screen() {
    delete title_;
    delete angleUnit_;
    delete coordinates_;
    delete prompt_;
    delete paperFormat_;
    delete scale_;
    delete layer_;
    delete canvas_;
    delete menuFrame_;
    if (main_screen == this) main_screen = nullptr;
}

int C_main_screen::queuedRequests() const {
    return queue_count;
}

int C_main_screen::request(int code, const char* name) {
    if (request_immediate) return carryOut(code, name);
    // A full queue refuses further requests until the next run.
    if (queue_count >= request_capacity) return 0;
    queue[queue_count].code = code;
    queue[queue_count].name = name ? name : "";
    ++queue_count;
    return 0;
}

int C_main_screen::carryOut(int code, const char* name) {
    switch (code) {
    case request_main_menu:
        // Without the menus nothing is loaded; the request still makes the screen ready.
        screen_ready = 1;
        return 0;
    case request_sub_menu: {
        C_string found;
        if (!find_in_search_path(name, "~menu,!menu,$menu", found)) return 41;
        std::FILE* f = open_file(found.text(), "rb");
        if (!f) return 41;
        std::fclose(f);
        return 0;
    }
    case request_remove_main_menu:
        mainSlot_ = -1;
        return 0;
    case request_remove_sub_menu:
        subSlot_ = -1;
        return 0;
    case request_strip_menu:
    default:
        return 0;
    }
}

int C_main_screen::loadMainMenu(const char* name) {
    return request(request_main_menu, name);
}

int C_main_screen::loadSubMenu(const char* name) {
    return request(request_sub_menu, name);
}

int C_main_screen::loadStripMenu(const char* name) {
    return request(request_strip_menu, name);
}

int C_main_screen::removeMainMenu() {
    return request(request_remove_main_menu, nullptr);
}

int C_main_screen::removeSubMenu() {
    return request(request_remove_sub_menu, nullptr);
}

void C_main_screen::removeMenuToDelete() {
    slotToDelete_ = -1;
}

void C_main_screen::processRequests() {
    request_run = 1;
    if (queue_count > 0) {
        request_immediate = 1;
        // Requests made by the message boxes' loops run at once; take the queue first.
        C_request taken[request_capacity];
        const int n = queue_count;
        for (int i = 0; i < n; ++i) taken[i] = queue[i];
        queue_count = 0;
        for (int i = 0; i < n; ++i) {
            const int status = carryOut(taken[i].code, taken[i].name.text());
            if (status != 0) C_message(status).showBox();
        }
        request_immediate = 0;
    }
    request_run = 0;
}

void C_main_screen::showText(const char* text, int x, int y, int width, int height) {
    current_message_sink().showBox(-1, T_box_kind::long_box, text, C_box_geometry{x, y, width, height});
}

int C_main_screen::setButtonState(int, int, const char*) {
    return 0;
}

const char* C_main_screen::formatPair(double x, double y) {
    return format_string("%.15lf %.15lf", x, y);
}

const char* C_main_screen::formatValue(double v) {
    return format_string("%.15lf", v);
}

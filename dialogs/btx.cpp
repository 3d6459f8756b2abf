// dialogs/btx.cpp - the status text box, its questions and the key wait.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/btx.h"

#include <QFontMetrics>
#include <QPalette>
#include <QTextEdit>

#include <cstring>

#include "core/platform.h"
#include "dialogs/basic_dialogs.h"
#include "dialogs/dialog_host.h"
#include "settings/settings.h"

namespace {

// Latin-1 texts that may carry system names (UTF-8) to the widgets and back.
QString shown(const char* text) {
    return QString::fromStdString(shown_utf8(text ? text : ""));
}

QByteArray drawing_bytes(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return QByteArray::fromStdString(drawing_text(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))));
}

} // namespace

namespace {

void colour(QWidget* w) {
    const C_dialog_host& host = dialog_host();
    QPalette pal = w->palette();
    for (QPalette::ColorRole role :
         {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::Light, QPalette::Dark, QPalette::Mid})
        pal.setColor(role, host.background);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::BrightText})
        pal.setColor(role, host.foreground);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// Copies the answer into a caller's buffer of size bytes, cut to what it holds.
void copy_answer(const QByteArray& answer, char* buffer, int size) {
    if (!buffer || size <= 0) return;
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(answer.size()), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, answer.constData(), n);
    buffer[n] = '\0';
}

QRect question_place(int y, int height) {
    return QRect(105, y, 500, height);
}

} // namespace

C_btx::C_btx(int x, int y, int width, int height, const QFont* font, int keep, int show, int length,
             QWidget* parent)
    : width_(static_cast<short>(width)), height_(static_cast<short>(height)), keep_(keep), length_(length) {
    const C_dialog_host& host = dialog_host();
    if (!parent) parent = host.mainWindow;
    if (parent) setParent(parent);
    const QFont& f = font ? *font : host.normalFont;
    setFont(f);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setGeometry(x, y, width + 2, height + 2);
    colour(this);

    box_ = new QTextEdit(this);
    box_->setFrameStyle(QFrame::NoFrame);
    box_->setGeometry(1, 1, width, height);
    box_->setFont(f);
    box_->setReadOnly(true);
    box_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box_->setFocusPolicy(Qt::NoFocus);
    colour(box_);
    colour(box_->viewport());

    const QFontMetrics metrics(f);
    charWidth_ = metrics.maxWidth();
    lineHeight_ = metrics.ascent() + metrics.descent();
    ascent_ = metrics.ascent();
    if (show)
        QFrame::show();
    else
        QFrame::hide();
}

C_btx::C_btx(QWidget* parent, int x, int y, int width, int height, const QFont& font, int length)
    : C_btx(x, y, width, height, &font, 1, 1, length, parent) {}

C_btx::~C_btx() = default;

void C_btx::show(const char* text) {
    if (!text) return;
    box_->setPlainText(shown(text));
}

void C_btx::setText(const char* text) {
    if (!text) return;
    C_string cut;
    if (length_ > 0 && static_cast<int>(std::strlen(text)) > length_) {
        cut.assign(length_, text);
        text = cut.text();
    }
    if (keep_) kept_ = C_string(text);
    show(text);
}

void C_btx::clear() {
    box_->clear();
}

void C_btx::redraw() {
    clear();
    show(kept_.text());
}

QByteArray C_btx::shownText() const {
    return drawing_bytes(box_->toPlainText());
}

short C_btx::input(const char* prompt, const char* offered, char* answer, int size) {
    clear();
    const QString given = shown(offered);
    QString typed;
    if (!exec_input_dialog(shown(prompt), given, true, question_place(170, 100),
                           dialog_host().normalFont, dialog_host().mainWindow, typed))
        return 2;
    const QByteArray bytes = drawing_bytes(typed);
    copy_answer(bytes, answer, size);
    return bytes == drawing_bytes(given) ? 0 : 1;
}

short C_btx::inputLower(const char* prompt, char* buffer, int size) {
    const QString given = shown(buffer);
    QString typed;
    if (!exec_input_dialog(shown(prompt), given, false, question_place(270, 100),
                           dialog_host().normalFont, dialog_host().mainWindow, typed))
        return 0;
    copy_answer(drawing_bytes(typed), buffer, size);
    return 1;
}

short C_btx::ask(const char* question, int defaultYes) {
    clear();
    return exec_yes_no_dialog(shown(question), defaultYes != 0,
                              question_place(170, 50), dialog_host().normalFont, dialog_host().mainWindow)
               ? 1
               : 0;
}

namespace {

short wait_in_key_input(QWidget* parent, bool clicks) {
    KeyInput dialog(parent);
    dialog.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    dialog.setFixedSize(1, 1);
    if (clicks) {
        dialog.endOnClick([](Qt::MouseButton b) {
            const bool swapped = settings.catchButton() != 0;
            if (b == Qt::RightButton) return 1001;
            if (b == Qt::LeftButton) return swapped ? 1002 : 1003;
            if (b == Qt::MiddleButton) return swapped ? 1003 : 1002;
            return 0;
        });
    }
    dialog.exec();
    return static_cast<short>(dialog.key());
}

} // namespace

short wait_for_key(QWidget* parent) {
    return wait_in_key_input(parent, false);
}

short wait_for_key_or_click(QWidget* parent) {
    return wait_in_key_input(parent, true);
}

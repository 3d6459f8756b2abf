// dialogs/btx.cpp - the text boxes of the main screen.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/btx.h"

C_btx::C_btx(QWidget* parent, int x, int y, int width, int height, const QFont& font, int length)
    : QLabel(parent), length_(length) {
    setFont(font);
    setGeometry(x, y, width, height);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xd4, 0xd0, 0xc8));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    show();
}

void C_btx::setText(const char* text) {
    QString s = QString::fromLatin1(text ? text : "");
    if (length_ > 0 && s.size() > length_) s.truncate(length_);
    QLabel::setText(s);
}

void C_btx::clear() {
    QLabel::clear();
}

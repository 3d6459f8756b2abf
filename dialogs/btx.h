// dialogs/btx.h - C_btx, a one-line (or few-line) text box of the main screen: the title, the
// prompt line and the status boxes.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QFont>
#include <QLabel>

class C_btx : public QLabel {
public:
    /// A box at the rectangle of the parent, in the font; length is the longest text it
    /// shows (0: no limit).
    C_btx(QWidget* parent, int x, int y, int width, int height, const QFont& font, int length);
    /// Shows the text (Latin-1), cut to the length.
    void setText(const char* text);
    void clear();
    /// The text shown, Latin-1.
    QByteArray shownText() const { return text().toLatin1(); }

private:
    int length_;
};

// dialogs/qt_message_sink.cpp - the modal Qt dialogs behind C_qt_message_sink.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/qt_message_sink.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The canvas may show a cross or a busy cursor; over a dialog the user sees an arrow.
class C_arrow_cursor_scope {
public:
    C_arrow_cursor_scope() { QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor)); }
    ~C_arrow_cursor_scope() { QApplication::restoreOverrideCursor(); }
    C_arrow_cursor_scope(const C_arrow_cursor_scope&) = delete;
    C_arrow_cursor_scope& operator=(const C_arrow_cursor_scope&) = delete;
};

// A status box that stays until the next key that is not a modifier alone.
class C_key_closed_box : public QDialog {
public:
    C_key_closed_box(const QString& text, QWidget* parent)
        : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
        auto* area = new QPlainTextEdit(text, this);
        area->setReadOnly(true);
        area->setFocusPolicy(Qt::NoFocus);   // keys go to the box, not to the text area
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->addWidget(area);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        event->accept();
        switch (event->key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
        case Qt::Key_AltGr:
            return;
        default:
            accept();
        }
    }
};

QDialog* long_box(const QString& text, QWidget* parent) {
    auto* dialog = new QDialog(parent);
    auto* area = new QPlainTextEdit(text, dialog);
    area->setReadOnly(true);
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(area);
    layout->addLayout(buttons);
    return dialog;
}

} // namespace

QString C_qt_message_sink::toQString(const char* text) {
    return QString::fromLatin1(text ? text : "");
}

C_string C_qt_message_sink::toCString(const QString& text) {
    QByteArray bytes = text.toLatin1();
    return C_string(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void C_qt_message_sink::prepare(QWidget* dialog, const C_box_geometry& where) const {
    dialog->setWindowTitle(QStringLiteral(" "));
    dialog->setFont(has_font_ ? font_ : QApplication::font());
    QRect r(where.x, where.y, std::max(1, where.width), std::max(1, where.height));
    QScreen* screen = parent_ ? parent_->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // An error box grows with the number of errors; keep it on the screen.
        QRect available = screen->availableGeometry();
        r.setWidth(std::min(r.width(), available.width()));
        r.setHeight(std::min(r.height(), available.height()));
        if (r.right() > available.right()) r.moveRight(available.right());
        if (r.bottom() > available.bottom()) r.moveBottom(available.bottom());
        if (r.left() < available.left()) r.moveLeft(available.left());
        if (r.top() < available.top()) r.moveTop(available.top());
    }
    dialog->move(r.topLeft());
    dialog->resize(r.size());
}

void C_qt_message_sink::showPrompt(int, const char* text) {
    prompt_ = toQString(text);
    if (prompt_handler_) prompt_handler_(prompt_);
}

void C_qt_message_sink::showBox(int, T_box_kind kind, const char* text, const C_box_geometry& where) {
    C_arrow_cursor_scope arrow;
    QString message = toQString(text);
    switch (kind) {
    case T_box_kind::short_box: {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral(" "), message, QMessageBox::NoButton, parent_);
        box.setTextFormat(Qt::PlainText);
        QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
        prepare(&box, where);
        box.exec();
        break;
    }
    case T_box_kind::long_box: {
        QDialog* box = long_box(message, parent_);
        prepare(box, where);
        box->exec();
        delete box;
        break;
    }
    case T_box_kind::status_box: {
        C_key_closed_box box(message, parent_);
        prepare(&box, where);
        box.exec();
        break;
    }
    }
}

C_sink_answer C_qt_message_sink::askText(int, const char* prompt, const char* offered, T_input_place place,
                                         const C_box_geometry& where) {
    if (place == T_input_place::upper) showPrompt(-1, "");
    C_arrow_cursor_scope arrow;
    QInputDialog dialog(parent_);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(toQString(prompt));
    dialog.setTextValue(toQString(offered));
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Abbruch"));
    prepare(&dialog, where);
    if (place == T_input_place::lower) {
        // The dialog selects its text when shown; the lower question offers it for editing.
        QTimer::singleShot(0, &dialog, [&dialog] {
            if (auto* line = dialog.findChild<QLineEdit*>()) {
                line->deselect();
                line->end(false);
            }
        });
    }
    C_sink_answer answer;
    answer.confirmed = dialog.exec() == QDialog::Accepted;
    if (answer.confirmed) answer.text = toCString(dialog.textValue());
    return answer;
}

bool C_qt_message_sink::askYesNo(int, const char* question, bool default_yes, const C_box_geometry& where) {
    showPrompt(-1, "");
    C_arrow_cursor_scope arrow;
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral(" "), toQString(question), QMessageBox::NoButton, parent_);
    box.setTextFormat(Qt::PlainText);
    // With the mnemonics the keys J and N answer without Alt.
    QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    box.setDefaultButton(default_yes ? yes : no);
    box.setEscapeButton(no);
    prepare(&box, where);
    box.exec();
    return box.clickedButton() == yes;
}

// dialogs/qt_message_sink.h - C_qt_message_sink, the message sink of the drawing program:
// message boxes and questions as modal Qt dialogs with German buttons.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "core/message_sink.h"

#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

/// Shows every box and question modally; texts go in and come out as Latin-1. Geometries
/// are fitted into the available screen. All dialogs carry the window title " ".
class C_qt_message_sink : public C_message_sink {
public:
    /// The parent of the dialogs (null: top-level windows).
    void setParent(QWidget* parent) { parent_ = parent; }
    /// The font of the dialogs (unset: the application font).
    void setFont(const QFont& font) {
        font_ = font;
        has_font_ = true;
    }
    /// Where prompt-line texts go; without a handler they are only kept.
    void setPromptHandler(std::function<void(const QString&)> handler) { prompt_handler_ = std::move(handler); }
    /// The prompt line's text as last set.
    const QString& promptText() const { return prompt_; }

    void showPrompt(int number, const char* text) override;
    void showBox(int number, T_box_kind kind, const char* text, const C_box_geometry& where) override;
    C_sink_answer askText(int number, const char* prompt, const char* offered, T_input_place place,
                          const C_box_geometry& where) override;
    bool askYesNo(int number, const char* question, bool default_yes, const C_box_geometry& where) override;

    /// The Latin-1 conversions used for every text.
    static QString toQString(const char* text);
    static C_string toCString(const QString& text);

private:
    void prepare(QWidget* dialog, const C_box_geometry& where) const;

    QPointer<QWidget> parent_;
    QFont font_;
    bool has_font_ = false;
    std::function<void(const QString&)> prompt_handler_;
    QString prompt_;
};

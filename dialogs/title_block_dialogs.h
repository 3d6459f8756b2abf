// dialogs/title_block_dialogs.h - ZivazodiverDialog and ZivazodiverDialog_KZD, the standard and
// the customer form of the title-block values: 69 numbered lines, one per title-block field.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every line 1 to 69 exists, whether the form shows it or not; a line that is not shown keeps
// the text it was given. Labels are catalogue messages.
#pragma once
#include <QDialog>
#include <QString>

#include <ctime>

#include "core/string.h"

class QGridLayout;
class QLineEdit;

/// Number of title-block lines (numbers 1 to 69).
constexpr int title_block_lines = 69;

/// "%02d.%02d.%02d" of the day, the month and the year less 2000 (2100 gives "100").
C_string title_block_date(const std::tm& date);

class ZivazodiverDialog : public QDialog {
    Q_OBJECT
public:
    explicit ZivazodiverDialog(QWidget* parent);
    /// The text of line n (1 to 69); other numbers give an empty text.
    QString text(int n) const;
    /// Replaces the text of line n; other numbers change nothing.
    void setText(int n, const QString& text);
    void selectAll(int n);
    /// Puts today's date into line 3, the form's first date field.
    void setCurrentDate();
    /// Today's date as the form writes it.
    static void dateText(C_string& text);
    QLineEdit* line(int n) const;

public slots:
    void verify();
    void no_verify();
    void date_1();   ///< line 3
    void date_2();   ///< line 7
    void date_3();   ///< line 5

private:
    QLineEdit* lines_[title_block_lines + 1] = {};
};

class ZivazodiverDialog_KZD : public QDialog {
    Q_OBJECT
public:
    explicit ZivazodiverDialog_KZD(QWidget* parent);
    QString text(int n) const;
    void setText(int n, const QString& text);
    void selectAll(int n);
    /// Puts today's date into line 12, the form's first date field.
    void setCurrentDate();
    static void dateText(C_string& text);
    QLineEdit* line(int n) const;

public slots:
    void verify();
    void no_verify();
    void date_1();   ///< line 12
    void date_2();   ///< line 14

private:
    QLineEdit* lines_[title_block_lines + 1] = {};
};

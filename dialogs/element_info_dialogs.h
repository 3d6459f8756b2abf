// dialogs/element_info_dialogs.h - ElementInfoDialog, SplineInfoDialog and ContourInfoDialog, the
// dialogs of the element information command.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The dialogs know no elements: the command gives the label messages, fills the numbered
// lines and spin boxes, runs the dialog and reads them back. Numbers in lines have the
// decimals of the dimension style; a line read as a number may hold a formula, with a
// decimal comma. Numbers of widgets a dialog does not have give an empty text or 0 and
// change nothing.
#pragma once
#include <QDialog>
#include <QString>

#include "core/string.h"

class QLabel;
class QLineEdit;
class QSpinBox;

/// Caller-chosen rows of labelled lines plus the attribute spin boxes: 0 for the line type
/// (0 to 61), 1 the pen (1 to 20), 2 the colour (1 to 20), 4 the layer (1 to 254); from ten
/// messages on, spin box 9 (0 to 2) takes row 10 in place of line 9.
class ElementInfoDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int line_count = 24;

    /// count messages (1 to 20; the first is the heading, message i labels line i); number
    /// chooses the label of the optional row (line 23): message 311 from 1.0 on, else 382.
    /// With exactly three messages there is no optional row.
    ElementInfoDialog(QWidget* parent, short count, const short* messages, double number);

    C_string text(int n) const;
    double value(int n) const;
    void setText(int n, const QString& text);
    void setValue(int n, double value);
    int spin(int i) const;
    /// Sets a spin box, clamped to its range.
    void setSpin(int i, int value);
    void selectAll(int n);

    QLineEdit* line(int n) const;
    QSpinBox* spinBox(int i) const;

public slots:
    void verify();
    void no_verify();

private:
    QLineEdit* lines_[line_count + 1] = {};
    QSpinBox* spins_[10] = {};
};

/// The attributes and one value (line 3) of a spline: spin boxes 0, 1, 2 and 4 as above.
class SplineInfoDialog : public QDialog {
    Q_OBJECT
public:
    SplineInfoDialog(QWidget* parent, double number);

    double value(int n) const;
    void setValue(int n, double value);
    int spin(int i) const;
    void setSpin(int i, int value);

    QLineEdit* line(int n) const;
    QSpinBox* spinBox(int i) const;

public slots:
    void verify();
    void no_verify();

private:
    QLineEdit* line_ = nullptr;
    QSpinBox* spins_[5] = {};
};

/// A heading and two spin boxes: 1 (1 to 20) and 2 (1 to 254), labelled by the caller.
class ContourInfoDialog : public QDialog {
    Q_OBJECT
public:
    /// messages: heading, first and second spin box.
    ContourInfoDialog(QWidget* parent, const short* messages);

    int spin(int i) const;
    void setSpin(int i, int value);
    QSpinBox* spinBox(int i) const;

public slots:
    void verify();
    void no_verify();

private:
    QSpinBox* spins_[3] = {};
};

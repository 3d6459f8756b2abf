// dialogs/dimension_info_dialog.h - DimensionInfoDialog, the settings of one dimension: two
// numbers and a font name in lines, the decimals and the layer in spin boxes, three kinds of
// presentation in combo boxes.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Like the element information dialogs it knows no dimension: the dimension-information
// command fills the numbered widgets and reads them back. Numbers of widgets the dialog does
// not have give an empty text or 0 and change nothing.
#pragma once
#include <QDialog>
#include <QString>

#include "core/string.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

class DimensionInfoDialog : public QDialog {
    Q_OBJECT
public:
    explicit DimensionInfoDialog(QWidget* parent);

    /// Lines 0 to 2.
    C_string text(int i) const;
    /// The line as a number: commas become points, the text is evaluated as a formula.
    double value(int i) const;
    void setText(int i, const QString& text);
    /// The number with the decimals of the dimension style.
    void setValue(int i, double value);
    void selectAll(int i);
    /// Spin boxes 0 (decimals, 0 to 10) and 1 (layer, 1 to 254); setting clamps to the range.
    int spin(int i) const;
    void setSpin(int i, int value);
    /// Combo boxes 0 to 2, 0-based indexes.
    int comboIndex(int i) const;
    void setComboIndex(int i, int index);

    QLineEdit* line(int i) const;
    QSpinBox* spinBox(int i) const;
    QComboBox* comboBox(int i) const;

public slots:
    void verify();
    void no_verify();

private:
    QLineEdit* lines_[3] = {};
    QSpinBox* spins_[2] = {};
    QComboBox* combos_[3] = {};
};

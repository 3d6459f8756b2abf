// dialogs/info_dialogs_impl.h - what the element and dimension information dialogs share: their
// labels, numbers in lines, the spin boxes and the button grid.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

class QDialog;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace info_dialogs {

/// Catalogue message n followed by ": ".
QLabel* label(int n, QWidget* parent);
/// A spin box of the range.
QSpinBox* spin_box(int minimum, int maximum, QWidget* parent);
/// The decimals of the dimension style (the low seven bits of its decimals byte).
int style_decimals();
/// The line's text read as a number: commas become points, the text is evaluated as a formula.
double line_value(const QLineEdit* line);
/// The number with the style's decimals ("%.2lf" for two).
QString number_text(double value);
/// Minimum row heights and column widths of a grid.
void minimum(QGridLayout* grid, std::initializer_list<std::pair<int, int>> rows,
             std::initializer_list<std::pair<int, int>> columns);
/// The button grid: " OK " (default, verify) at (1, 1), " Abbruch " (no_verify) at (1, 3); the
/// texts are given already translated. Answers the grid.
QGridLayout* button_grid(QPushButton* ok, QPushButton* cancel, std::initializer_list<std::pair<int, int>> rows,
                         std::initializer_list<std::pair<int, int>> columns);
/// Stacks the grids as the dialog's layout and sets the arrow override cursor.
void install(QDialog* dialog, std::initializer_list<QGridLayout*> grids);

} // namespace info_dialogs

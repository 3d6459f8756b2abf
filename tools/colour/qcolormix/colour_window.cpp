// tools/colour/qcolormix/colour_window.cpp - the colour editor's dialog.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/colour/qcolormix/colour_window.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

#include "core/file_stream.h"
#include "core/format.h"
#include "core/x11_colours.h"

QColor colour_from_text(const std::string& text) {
    int r, g, b;
    if (!text.empty() && text[0] != '#' && x11_colour(text.c_str(), r, g, b)) return QColor(r, g, b);
    return QColor::fromString(QString::fromLatin1(text.c_str()));
}

std::string colour_to_text(const QColor& c) {
    return format_string("#%02x%02x%02x", c.red(), c.green(), c.blue());
}

Window::Window(const std::string& path, QWidget* parent) : QDialog(parent), path_(path) {
    model_ = new QStandardItemModel(colour_table_rows, colour_table_columns, this);
    for (int c = 0; c < colour_table_columns; ++c)
        model_->setHeaderData(c, Qt::Horizontal, tr(colour_column_header(c)), Qt::EditRole);
    table_ = new QTableView(this);
    table_->setModel(model_);
    static const int widths[colour_table_columns] = {110, 140, 110, 120, 130};
    for (int c = 0; c < colour_table_columns; ++c) table_->setColumnWidth(c, widths[c]);
    for (int r = 0; r < colour_table_rows; ++r) table_->setRowHeight(r, 30);
    // The labels name the keys written back: they are not edited in place.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    accept_ = new QPushButton(tr(" Farben übernehmen "), this);
    accept_->setDefault(true);
    cancel_ = new QPushButton(tr("   Abbrechen   "), this);
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &Window::changeColor);
    connect(accept_, &QPushButton::clicked, this, &Window::verify);
    connect(cancel_, &QPushButton::clicked, this, &Window::reject);

    auto* upper = new QGridLayout;
    upper->addWidget(table_, 1, 1);
    upper->setRowMinimumHeight(0, 10);
    upper->setRowMinimumHeight(2, 10);
    upper->setColumnMinimumWidth(0, 10);
    upper->setColumnMinimumWidth(2, 10);
    auto* lower = new QGridLayout;
    lower->addWidget(accept_, 1, 1);
    lower->addWidget(cancel_, 1, 2);
    lower->setRowMinimumHeight(0, 10);
    lower->setRowMinimumHeight(2, 30);
    lower->setColumnMinimumWidth(0, 400);
    lower->setColumnMinimumWidth(3, 10);
    auto* box = new QVBoxLayout;
    box->addLayout(upper);
    box->addLayout(lower);
    setLayout(box);

    setGeometry(50, 50, 676, 737);
    setWindowTitle("  Wendra Farbmischer");
    readFile();
}

bool Window::keyToCell(QString& key, int& row, int& column) {
    std::string label;
    if (!colour_key_to_cell(key.toStdString(), row, column, label)) return false;
    key = QString::fromUtf8(label.c_str());
    return true;
}

void Window::cellToKey(QString& label) {
    label = QString::fromStdString(colour_cell_to_key(label.toStdString()));
}

void Window::readFile() {
    bool exists = false;
    auto text = read_colour_file_text(path_.c_str(), exists);
    if (!text.ok()) {
        readFailed_ = true;
        return;
    }
    file_ = C_colour_table::fromText(text.value());
    for (int r = 0; r < colour_table_rows; ++r)
        for (int c = 0; c < colour_table_columns; ++c) {
            const C_colour_table::T_cell& cell = file_.cell(r, c);
            if (cell.label.empty()) continue;
            auto* item = new QStandardItem(QString::fromUtf8(cell.label.c_str()));
            const QColor colour = colour_from_text(cell.value);
            if (colour.isValid()) item->setData(colour, Qt::DecorationRole);
            model_->setItem(r, c, item);
            colours_[r * colour_table_columns + c] = colour;
        }
}

void Window::setCellColour(int row, int column, const QColor& colour) {
    colours_[row * colour_table_columns + column] = colour;
    if (QStandardItem* item = model_->item(row, column)) item->setData(colour, Qt::DecorationRole);
    // Changed cells go back as "#rrggbb"; a cell the user never changed keeps its text.
    file_.cell(row, column).value = colour_to_text(colour);
}

std::string Window::fileText() const {
    C_colour_table out = file_;
    for (int r = 0; r < colour_table_rows; ++r)
        for (int c = 0; c < colour_table_columns; ++c) {
            C_colour_table::T_cell& cell = out.cell(r, c);
            if (!model_->item(r, c)) {
                cell.label.clear();
                continue;
            }
            // A cell keeps the text it was read with until the user picks a colour for it.
            cell.label = model_->item(r, c)->text().toStdString();
        }
    return out.text();
}

void Window::verify() {
    if (readFailed_) {
        QMessageBox::warning(this, windowTitle(),
                             QString::fromUtf8("Die Farbdatei %1 konnte nicht gelesen werden; sie wird nicht überschrieben.")
                                 .arg(QString::fromLocal8Bit(path_.c_str())));
        accept();
        return;
    }
    // A stop signal from here on waits to the end: a colour file in place ends the run with 0.
    hold_stop_signals(true);
    const wendra::Status written = write_colour_file_text(path_.c_str(), fileText());
    if (!written.ok()) {
        hold_stop_signals(false);
        QMessageBox::warning(this, windowTitle(),
                             QString::fromUtf8("Die Farbdatei %1 konnte nicht geschrieben werden; die alte Datei bleibt.")
                                 .arg(QString::fromLocal8Bit(path_.c_str())));
        return;
    }
    accept();
}

void Window::changeColor() {
    if (table_->selectionModel()->selection().isEmpty()) return;
    const QModelIndex current = table_->currentIndex();
    const int row = current.row(), column = current.column();
    auto parent = std::make_unique<QWidget>();
    parent->move(850, 100);
    if (row >= 0 && column >= 0 && storedColour(row, column).isValid()) {
        const QColor chosen = QColorDialog::getColor(storedColour(row, column), parent.get());
        if (chosen.isValid()) setCellColour(row, column, chosen);
    }
    table_->clearSelection();
}

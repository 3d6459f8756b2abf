// dialogs/dimension_info_dialog.cpp - the dimension information dialog.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/dimension_info_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "core/message.h"
#include "dialogs/dialog_host.h"
#include "dialogs/info_dialogs_impl.h"

using namespace info_dialogs;

namespace {

constexpr Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;

QComboBox* combo(std::initializer_list<int> messages, QWidget* parent) {
    auto* c = new QComboBox(parent);
    for (int n : messages) c->addItem(QString::fromLatin1(C_message(n).text()));
    return c;
}

template <class T, std::size_t N>
T* at(T* const (&items)[N], int i) {
    return i >= 0 && i < static_cast<int>(N) ? items[i] : nullptr;
}

} // namespace

DimensionInfoDialog::DimensionInfoDialog(QWidget* parent) : QDialog(parent) {
    QLabel* heading = label(1250, this);
    QLabel* height = label(325, this);
    QLabel* following = label(328, this);
    QLabel* font = label(620, this);
    QLabel* decimals = label(1267, this);
    QLabel* style = label(1251, this);
    QLabel* end = label(1258, this);
    QLabel* form = label(1262, this);
    QLabel* layer = label(323, this);
    combos_[0] = combo({1252, 1253, 1254, 1255, 1256, 1257}, this);
    combos_[1] = combo({1259, 1260, 1261}, this);
    combos_[2] = combo({1263, 1264, 1265, 1266}, this);
    spins_[0] = spin_box(0, 10, this);
    spins_[1] = spin_box(1, 254, this);
    for (QLineEdit*& l : lines_) l = new QLineEdit(this);

    auto* g = new QGridLayout;
    minimum(g, {{0, 30}}, {{0, 20}, {1, 80}, {2, 30}, {3, 70}, {4, 80}, {5, 30}, {6, 30}});
    g->addWidget(heading, 1, 1, right);
    g->addWidget(style, 1, 4, right);
    g->addWidget(combos_[0], 1, 5, left);
    g->addWidget(height, 2, 1, right);
    g->addWidget(lines_[0], 2, 2, left);
    g->addWidget(end, 2, 4, right);
    g->addWidget(combos_[1], 2, 5, left);
    g->addWidget(following, 3, 1, right);
    g->addWidget(lines_[1], 3, 2, left);
    g->addWidget(form, 3, 4, right);
    g->addWidget(combos_[2], 3, 5, left);
    g->addWidget(font, 4, 1, right);
    g->addWidget(lines_[2], 4, 2, left);
    g->addWidget(decimals, 5, 1, right);
    g->addWidget(spins_[0], 5, 2, left);
    g->addWidget(layer, 5, 4, right);
    g->addWidget(spins_[1], 5, 5, left);

    auto* ok = new QPushButton(tr(" OK "), this);
    auto* cancel = new QPushButton(tr(" Abbruch "), this);
    connect(ok, &QPushButton::clicked, this, &DimensionInfoDialog::verify);
    connect(cancel, &QPushButton::clicked, this, &DimensionInfoDialog::no_verify);
    QGridLayout* b = button_grid(ok, cancel, {{0, 20}, {2, 20}}, {{0, 300}, {1, 20}, {2, 5}, {3, 20}, {4, 30}});
    install(this, {g, b});
}

QLineEdit* DimensionInfoDialog::line(int i) const {
    return at(lines_, i);
}

QSpinBox* DimensionInfoDialog::spinBox(int i) const {
    return at(spins_, i);
}

QComboBox* DimensionInfoDialog::comboBox(int i) const {
    return at(combos_, i);
}

C_string DimensionInfoDialog::text(int i) const {
    QLineEdit* l = line(i);
    return C_string(l ? l->text().toLatin1().constData() : "");
}

double DimensionInfoDialog::value(int i) const {
    return line_value(line(i));
}

void DimensionInfoDialog::setText(int i, const QString& text) {
    if (QLineEdit* l = line(i)) l->setText(text);
}

void DimensionInfoDialog::setValue(int i, double value) {
    if (QLineEdit* l = line(i)) l->setText(number_text(value));
}

void DimensionInfoDialog::selectAll(int i) {
    if (QLineEdit* l = line(i)) l->selectAll();
}

int DimensionInfoDialog::spin(int i) const {
    QSpinBox* s = spinBox(i);
    return s ? s->value() : 0;
}

void DimensionInfoDialog::setSpin(int i, int value) {
    if (QSpinBox* s = spinBox(i)) s->setValue(value);
}

int DimensionInfoDialog::comboIndex(int i) const {
    QComboBox* c = comboBox(i);
    return c ? c->currentIndex() : 0;
}

void DimensionInfoDialog::setComboIndex(int i, int index) {
    QComboBox* c = comboBox(i);
    if (c && index >= 0 && index < c->count()) c->setCurrentIndex(index);
}

void DimensionInfoDialog::verify() {
    QDialog::accept();
    remove_override_cursors();
}

void DimensionInfoDialog::no_verify() {
    QDialog::reject();
    remove_override_cursors();
}

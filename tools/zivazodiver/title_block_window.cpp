// tools/zivazodiver/title_block_window.cpp - the title-block dialog.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/zivazodiver/title_block_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <ctime>

#include "core/file_stream.h"
#include "core/path.h"
#include "core/platform.h"

namespace {

enum { tolerance_1, tolerance_2, material, surface, mounting };
// The hidden field of each choice.
constexpr int choice_field[5] = {36, 37, 9, 34, 35};

QString latin1(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

QLabel* label(const char* text, Qt::Alignment side) {
    auto* l = new QLabel(QString::fromUtf8(text));
    l->setAlignment(side | Qt::AlignVCenter);
    return l;
}

void widths(QGridLayout* g, std::initializer_list<std::pair<int, int>> columns) {
    for (const auto& [c, w] : columns) g->setColumnMinimumWidth(c, w);
}

// The user's list, else the installation's.
std::vector<std::string> choice_list(const char* userName, const char* installName) {
    std::vector<std::string> entries;
    if (!read_choice_file(native_path(home_path(userName)).c_str(), entries))
        read_choice_file(native_path(expand_path(installName)).c_str(), entries);
    return entries;
}

} // namespace

QString todayText() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return QString::asprintf("%02d.%02d.%02d", t.tm_mday, t.tm_mon + 1, t.tm_year - 100);
}

Window::Window(QWidget* parent) : QDialog(parent) {
    for (int k = 1; k <= title_block_records; ++k) fields_[static_cast<std::size_t>(k)] = new QLineEdit(this);
    for (QComboBox*& c : choices_) {
        c = new QComboBox(this);
        c->setEditable(true);
    }
    choices_[tolerance_1]->addItems({" ", "f", "m", "c", "v"});
    choices_[tolerance_2]->addItems({" ", "H", "K", "L"});
    choices_[mounting]->addItems({" ", "nach Montage"});
    connect(choices_[tolerance_1], &QComboBox::textActivated, this, &Window::getTolStr_1);
    getTolStr_1(choices_[tolerance_1]->currentText());
    connect(choices_[tolerance_2], &QComboBox::textActivated, this, &Window::getTolStr_2);
    getTolStr_2(choices_[tolerance_2]->currentText());
    connect(choices_[material], &QComboBox::textActivated, this, &Window::getMaterial);
    getMaterial(choices_[material]->currentText());
    connect(choices_[surface], &QComboBox::textActivated, this, &Window::getOberflaeche);
    getOberflaeche(choices_[surface]->currentText());
    connect(choices_[mounting], &QComboBox::textActivated, this, &Window::getMontage);
    getMontage(choices_[mounting]->currentText());

    auto field = [this](int k) { return fields_[static_cast<std::size_t>(k)]; };
    auto dateButton = [this](void (Window::*slot)()) {
        auto* b = new QPushButton("aktuelles Datum eintragen", this);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    const Qt::Alignment R = Qt::AlignRight, L = Qt::AlignLeft;

    auto* b1 = new QGridLayout;
    b1->setRowMinimumHeight(0, 15);
    b1->setRowMinimumHeight(3, 10);
    widths(b1, {{0, 10}, {1, 120}, {2, 280}, {3, 50}, {5, 90}, {6, 70}, {7, 90}, {8, 5}, {9, 90}, {10, 60}, {11, 10}});
    b1->addWidget(label("Benennung ", R), 1, 1);
    b1->addWidget(field(1), 1, 2);
    b1->addWidget(label("Zeichnungsnummer ", R), 1, 4);
    b1->addWidget(field(2), 1, 5);
    b1->addWidget(label("Ursprung", L), 1, 7);
    b1->addWidget(field(15), 1, 9);
    b1->addWidget(label("Ersatz durch", L), 2, 7);
    b1->addWidget(field(16), 2, 9);
    b1->addWidget(label("Zeichnung erstellt ", R), 4, 4);
    b1->addWidget(field(5), 4, 5);
    b1->addWidget(label("Datum ", R), 4, 6);
    b1->addWidget(field(6), 4, 7);
    b1->addWidget(dateButton(&Window::date_2), 4, 9, 1, 2, L);
    b1->addWidget(label("Material / Werkstoffnr. ", R), 5, 1);
    b1->addWidget(choices_[material], 5, 2);
    b1->addWidget(label("geprüft ", R), 5, 4);
    b1->addWidget(field(7), 5, 5);
    b1->addWidget(label("Datum ", R), 5, 6);
    b1->addWidget(field(8), 5, 7);
    b1->addWidget(dateButton(&Window::date_3), 5, 9, 1, 2, L);
    b1->addWidget(label("Halbzeugabmessung ", R), 6, 1);
    b1->addWidget(field(10), 6, 2);
    b1->addWidget(label("Stand ", R), 6, 4);
    b1->addWidget(field(3), 6, 5);
    b1->addWidget(label("Datum ", R), 6, 6);
    b1->addWidget(field(4), 6, 7);
    b1->addWidget(dateButton(&Window::date_1), 6, 9, 1, 2, L);

    auto* b2 = new QGridLayout;
    b2->setRowMinimumHeight(0, 15);
    widths(b2, {{0, 10}, {1, 120}, {2, 180}, {3, 120}, {4, 50}, {5, 30}, {7, 400}, {8, 10}});
    b2->addWidget(label("Oberflächenschutz ", R), 1, 1);
    b2->addWidget(choices_[surface], 1, 2, 1, 6);
    b2->addWidget(label("nach Montage ", R), 2, 1);
    b2->addWidget(choices_[mounting], 2, 2);
    b2->addWidget(label("Schichtdicke qm", R), 2, 3);
    b2->addWidget(field(13), 2, 4);
    b2->addWidget(label("+/-", R), 2, 5);
    b2->addWidget(field(14), 2, 6);

    auto* b3 = new QGridLayout;
    b3->setRowMinimumHeight(0, 20);
    widths(b3, {{0, 10}, {1, 120}, {2, 30}, {3, 5}, {4, 30}, {5, 420}, {7, 30}, {8, 200}});
    b3->addWidget(label("Allgemeintoleranzen DIN ISO 2768 ", L), 1, 1);
    b3->addWidget(choices_[tolerance_1], 1, 2);
    b3->addWidget(choices_[tolerance_2], 1, 4);
    b3->addWidget(label("Maßstab", R), 1, 6);
    b3->addWidget(field(38), 1, 7);

    auto* b4 = new QGridLayout;
    b4->setRowMinimumHeight(0, 15);
    widths(b4, {{0, 10}, {1, 120}, {2, 30}, {3, 40}, {4, 70}, {5, 30}, {6, 300}, {8, 30}, {9, 200}});
    b4->addWidget(label("alle nichttolerierten \nBohrungsabstände \nnicht größer als ", L), 1, 1, 2, 1);
    b4->addWidget(field(32), 1, 2);
    b4->addWidget(label("Kante-außen ", L), 1, 4);
    b4->addWidget(field(11), 1, 5);
    b4->addWidget(label("Blattgröße", R), 1, 7);
    b4->addWidget(field(39), 1, 8);
    b4->addWidget(field(33), 2, 2);
    b4->addWidget(label("Kante-innen ", L), 2, 4);
    b4->addWidget(field(12), 2, 5);
    b4->addWidget(label("Blatt-Nr.", R), 2, 7);
    b4->addWidget(field(40), 2, 8);

    auto* b5 = new QGridLayout;
    b5->setRowMinimumHeight(0, 20);
    widths(b5, {{0, 10}, {1, 20}, {2, 5}, {3, 80}, {4, 5}, {5, 700}, {6, 5}, {7, 80}, {8, 5}, {9, 80}, {10, 10}});
    const char* heads[5] = {" ÄZ", " Ä.-Nr.", " Änderung", " Datum", " Name"};
    for (int c = 0; c < 5; ++c) {
        b5->addWidget(label(heads[c], L), 1, 1 + 2 * c);
        for (int r = 0; r < 3; ++r) b5->addWidget(field(17 + 5 * r + c), 2 + r, 1 + 2 * c);
    }

    auto* b6 = new QGridLayout;
    b6->setRowMinimumHeight(0, 20);
    b6->setRowMinimumHeight(2, 20);
    widths(b6, {{0, 750}, {1, 100}, {2, 5}, {3, 100}, {4, 10}});
    accept_ = new QPushButton(" Werte eintragen ", this);
    accept_->setDefault(true);
    auto* cancel = new QPushButton("   Abbruch   ", this);
    b6->addWidget(accept_, 1, 1);
    b6->addWidget(cancel, 1, 3);
    connect(accept_, &QPushButton::clicked, this, &Window::verify);
    connect(cancel, &QPushButton::clicked, this, &Window::reject);

    auto* box = new QVBoxLayout;
    for (QGridLayout* g : {b1, b2, b3, b4, b5, b6}) box->addLayout(g, 0);
    setLayout(box);
    // The fields of the choices and of records 41 to 49 hold values, they are never shown.
    for (int k : {9, 34, 35, 36, 37}) fields_[static_cast<std::size_t>(k)]->hide();
    for (int k = 41; k <= title_block_records; ++k) fields_[static_cast<std::size_t>(k)]->hide();
}

QString Window::fieldText(int k) const {
    return k >= 1 && k <= title_block_records ? fields_[static_cast<std::size_t>(k)]->text() : QString();
}

void Window::setFieldText(int k, const QString& text) {
    if (k >= 1 && k <= title_block_records) fields_[static_cast<std::size_t>(k)]->setText(text);
}

void Window::setRecords(const std::array<std::string, title_block_records>& records) {
    for (int k = 1; k <= title_block_records; ++k) {
        const std::string& r = records[static_cast<std::size_t>(k - 1)];
        if (!r.empty()) setFieldText(k, latin1(r));
    }
}

std::array<std::string, title_block_records> Window::records() const {
    std::array<std::string, title_block_records> out;
    for (int k = 1; k <= title_block_records; ++k) {
        const QByteArray bytes = fieldText(k).toLatin1();
        out[static_cast<std::size_t>(k - 1)] = std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    return out;
}

void Window::initChoices() {
    setFieldText(4, todayText());
    choices_[tolerance_1]->setEditText(fieldText(36));
    choices_[tolerance_2]->setEditText(fieldText(37));
    choices_[mounting]->setEditText(fieldText(35));
    for (const std::string& e : choice_list("~/defaults/trov_werkstoff.txt", "$lib/trov_werkstoff.txt"))
        choices_[material]->addItem(latin1(e));
    choices_[material]->setEditText(fieldText(9));
    for (const std::string& e : choice_list("~/defaults/trov_oberflaeche.txt", "$lib/trov_oberflaeche.txt"))
        choices_[surface]->addItem(latin1(e));
    choices_[surface]->setEditText(fieldText(34));
}

void Window::takeChoices() {
    for (int i = 0; i < 5; ++i) setFieldText(choice_field[i], choices_[static_cast<std::size_t>(i)]->currentText());
}

void Window::verify() {
    takeChoices();
    // A stop signal from here on waits to the end: an answer in place ends the run with 0.
    hold_stop_signals(true);
    if (!write_title_block_answer(answerPath_.c_str(), records())) {
        hold_stop_signals(false);
        QMessageBox::warning(this, windowTitle(),
                             QString::fromUtf8("Die Schriftfeldwerte konnten nicht gespeichert werden; "
                                               "die Zeichnung bleibt unverändert."));
    }
    accept();
}

void Window::date_1() {
    setFieldText(4, todayText());
}
void Window::date_2() {
    setFieldText(6, todayText());
}
void Window::date_3() {
    setFieldText(8, todayText());
}
void Window::getTolStr_1(const QString& text) {
    setFieldText(36, text);
}
void Window::getTolStr_2(const QString& text) {
    setFieldText(37, text);
}
void Window::getMaterial(const QString& text) {
    setFieldText(9, text);
}
void Window::getOberflaeche(const QString& text) {
    setFieldText(34, text);
}
void Window::getMontage(const QString& text) {
    setFieldText(35, text);
}

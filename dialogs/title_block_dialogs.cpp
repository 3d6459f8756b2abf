// dialogs/title_block_dialogs.cpp - the two title-block forms: their grids, lines and dates.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/title_block_dialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/format.h"
#include "core/message.h"
#include "dialogs/basic_dialogs.h"
#include "dialogs/dialog_host.h"

namespace {

C_string today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return title_block_date(local);
}

bool valid_line(int n) {
    return n >= 1 && n <= title_block_lines;
}

// What both forms share: the lines, the labels, the grids and the two buttons below.
class C_form {
public:
    C_form(QDialog* dialog, QLineEdit** lines) : dialog_(dialog), lines_(lines) {
        for (int n = 1; n <= title_block_lines; ++n) lines_[n] = new QLineEdit(dialog);
    }

    QGridLayout* grid() {
        auto* g = new QGridLayout;
        grids_.push_back(g);
        return g;
    }

    // Catalogue message n followed by one blank.
    QLabel* message(int n) const {
        return new QLabel(QString::fromLatin1(C_message(n).text()) + QLatin1Char(' '), dialog_);
    }
    // A column head of the revision table: the message between two blanks.
    QLabel* head(int n) const {
        return new QLabel(QLatin1Char(' ') + QString::fromLatin1(C_message(n).text()) + QLatin1Char(' '), dialog_);
    }
    QLabel* literal(const char* latin1) const { return new QLabel(QString::fromLatin1(latin1), dialog_); }

    static void put(QGridLayout* g, QLabel* label, int row, int column, Qt::Alignment alignment) {
        g->addWidget(label, row, column, alignment);
    }
    void line(QGridLayout* g, int n, int row, int column) {
        g->addWidget(lines_[n], row, column);
        placed_[n] = true;
    }

    QPushButton* dateButton(const QString& text) const { return new QPushButton(text, dialog_); }
    static void placeDate(QGridLayout* g, QPushButton* b, int row, int column) {
        g->addWidget(b, row, column, 1, 2, Qt::AlignLeft);
    }

    static void minimum(QGridLayout* g, std::initializer_list<std::pair<int, int>> rows,
                        std::initializer_list<std::pair<int, int>> columns) {
        for (auto [r, h] : rows) g->setRowMinimumHeight(r, h);
        for (auto [c, w] : columns) g->setColumnMinimumWidth(c, w);
    }

    // The column heads and the widths shared by both revision grids.
    void revisionHeads(QGridLayout* g) const {
        minimum(g, {}, {{0, 10}, {1, 20}, {2, 5}, {3, 700}, {4, 5}, {5, 80}, {6, 5}, {7, 80}, {8, 10}});
        put(g, head(1237), 1, 1, Qt::AlignLeft);
        put(g, head(1238), 1, 3, Qt::AlignLeft);
        put(g, head(1228), 1, 5, Qt::AlignLeft);
        put(g, head(1239), 1, 7, Qt::AlignLeft);
    }

    // " Werte eintragen " and "   Abbruch   ", then every grid stacked.
    template <class Dialog>
    void finish(Dialog* d, const QString& accept, const QString& cancel) {
        QGridLayout* g = grid();
        minimum(g, {{0, 20}, {2, 20}}, {{0, 750}, {1, 100}, {2, 5}, {3, 100}, {4, 10}});
        auto* ok = new QPushButton(accept, d);
        auto* no = new QPushButton(cancel, d);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, d, &Dialog::verify);
        QObject::connect(no, &QPushButton::clicked, d, &Dialog::no_verify);
        g->addWidget(ok, 1, 1);
        g->addWidget(no, 1, 3);
        auto* stack = new QVBoxLayout;
        for (QGridLayout* each : grids_) stack->addLayout(each);
        d->setLayout(stack);
        // The lines the form does not show keep their texts out of sight.
        for (int n = 1; n <= title_block_lines; ++n)
            if (!placed_[n]) lines_[n]->hide();
        set_dialog_cursor();
    }

private:
    QDialog* dialog_;
    QLineEdit** lines_;
    std::vector<QGridLayout*> grids_;
    bool placed_[title_block_lines + 1] = {};
};

constexpr Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;

} // namespace

C_string title_block_date(const std::tm& date) {
    return C_string(format_string("%02d.%02d.%02d", date.tm_mday, date.tm_mon + 1, date.tm_year + 1900 - 2000));
}

// --- ZivazodiverDialog -----------------------------------------------------------------------

ZivazodiverDialog::ZivazodiverDialog(QWidget* parent) : QDialog(parent) {
    C_form f(this, lines_);
    QPushButton* dates[3];
    for (QPushButton*& b : dates) b = f.dateButton(tr("aktuelles Datum eintragen"));
    connect(dates[0], &QPushButton::clicked, this, &ZivazodiverDialog::date_1);
    connect(dates[1], &QPushButton::clicked, this, &ZivazodiverDialog::date_2);
    connect(dates[2], &QPushButton::clicked, this, &ZivazodiverDialog::date_3);

    QGridLayout* h = f.grid();
    C_form::minimum(h, {{0, 15}, {4, 20}, {8, 30}, {11, 30}},
                    {{0, 10}, {1, 120}, {2, 280}, {3, 50}, {5, 90}, {6, 70}, {7, 90}, {8, 5}, {9, 90}, {10, 60},
                     {11, 10}});
    // Columns 1-2 and 4-5: right-aligned label, line.
    struct Pair {
        int row, column, message, line;
    };
    const Pair pairs[] = {
        {1, 1, 1225, 1},  {1, 4, 1226, 2},  {3, 1, 1240, 47}, {5, 1, 1231, 9},  {5, 4, 1227, 4},
        {6, 1, 1232, 10}, {6, 4, 1230, 8},  {7, 1, 1241, 48}, {7, 4, 1229, 6},  {9, 1, 1242, 49},
        {9, 4, 1243, 50}, {10, 1, 1244, 51}, {5, 6, 1228, 3},  {6, 6, 1228, 7},  {7, 6, 1228, 5},
        {9, 6, 1245, 52}, {10, 6, 1233, 11},
    };
    for (const Pair& p : pairs) {
        C_form::put(h, f.message(p.message), p.row, p.column, right);
        f.line(h, p.line, p.row, p.column + 1);
    }
    // The three numbers at the right: label in column 7, line in column 9.
    const Pair numbers[] = {{1, 7, 1236, 14}, {2, 7, 1234, 12}, {3, 7, 1235, 13}};
    for (const Pair& p : numbers) {
        C_form::put(h, f.message(p.message), p.row, 7, left);
        f.line(h, p.line, p.row, 9);
    }
    C_form::placeDate(h, dates[0], 5, 9);
    C_form::placeDate(h, dates[1], 6, 9);
    C_form::placeDate(h, dates[2], 7, 9);

    QGridLayout* r = f.grid();
    C_form::minimum(r, {{0, 20}}, {});
    f.revisionHeads(r);
    for (int row = 2; row <= 9; ++row) {
        f.line(r, 4 * row + 7, row, 1);
        f.line(r, 4 * row + 8, row, 3);
        f.line(r, 4 * row + 9, row, 5);
        f.line(r, 4 * row + 10, row, 7);
    }
    f.finish(this, tr(" Werte eintragen "), tr("   Abbruch   "));
}

QString ZivazodiverDialog::text(int n) const {
    return valid_line(n) ? lines_[n]->text() : QString();
}

void ZivazodiverDialog::setText(int n, const QString& text) {
    if (valid_line(n)) lines_[n]->setText(text);
}

void ZivazodiverDialog::selectAll(int n) {
    if (valid_line(n)) lines_[n]->selectAll();
}

QLineEdit* ZivazodiverDialog::line(int n) const {
    return valid_line(n) ? lines_[n] : nullptr;
}

void ZivazodiverDialog::dateText(C_string& text) {
    text = today();
}

void ZivazodiverDialog::setCurrentDate() {
    date_1();
}

void ZivazodiverDialog::verify() {
    QDialog::accept();
    remove_override_cursors();
}

void ZivazodiverDialog::no_verify() {
    QDialog::reject();
    remove_override_cursors();
}

void ZivazodiverDialog::date_1() {
    lines_[3]->setText(QString::fromLatin1(today().text()));
}

void ZivazodiverDialog::date_2() {
    lines_[7]->setText(QString::fromLatin1(today().text()));
}

void ZivazodiverDialog::date_3() {
    lines_[5]->setText(QString::fromLatin1(today().text()));
}

// --- ZivazodiverDialog_KZD -------------------------------------------------------------------

ZivazodiverDialog_KZD::ZivazodiverDialog_KZD(QWidget* parent) : QDialog(parent) {
    C_form f(this, lines_);
    QPushButton* first = f.dateButton(tr("aktuelles Datum eintragen"));
    QPushButton* second = f.dateButton(tr("aktuelles Datum eintragen"));
    connect(first, &QPushButton::clicked, this, &ZivazodiverDialog_KZD::date_1);
    connect(second, &QPushButton::clicked, this, &ZivazodiverDialog_KZD::date_2);

    struct Labelled {
        int row, column;
        int message;           // 0: the literal
        const char* literal;
        Qt::Alignment alignment;
        int line, lineColumn;
    };
    auto place = [&f](QGridLayout* g, const Labelled& l) mutable {
        C_form::put(g, l.message ? f.message(l.message) : f.literal(l.literal), l.row, l.column, l.alignment);
        f.line(g, l.line, l.row, l.lineColumn);
    };

    QGridLayout* h = f.grid();
    C_form::minimum(h, {{0, 15}, {4, 10}},
                    {{0, 10}, {1, 130}, {2, 280}, {3, 30}, {5, 90}, {6, 70}, {7, 90}, {8, 5}, {9, 90}, {10, 60},
                     {11, 10}});
    const Labelled header[] = {
        {1, 1, 1225, nullptr, right, 3, 2},
        {1, 4, 1226, nullptr, right, 2, 5},
        {1, 7, 1236, nullptr, left, 8, 9},
        {2, 1, 0, "Typ Zeile 1 ", right, 4, 2},
        {2, 7, 1234, nullptr, left, 9, 9},
        {3, 1, 0, "Typ Zeile 2 ", right, 5, 2},
        {3, 7, 1235, nullptr, left, 10, 9},
        {5, 1, 0, "Halbzeug ", right, 19, 2},
        {5, 4, 1230, nullptr, right, 13, 5},
        {5, 6, 1228, nullptr, right, 14, 7},
        {6, 1, 0, "Werkstoff ", right, 20, 2},
        {6, 4, 1229, nullptr, right, 11, 5},
        {6, 6, 1228, nullptr, right, 12, 7},
        {7, 1, 0, "Norm, Kennzahl ", right, 21, 2},
    };
    for (const Labelled& l : header) place(h, l);
    C_form::placeDate(h, second, 5, 9);
    C_form::placeDate(h, first, 6, 9);

    QGridLayout* s = f.grid();
    C_form::minimum(s, {{2, 20}},
                    {{0, 10}, {1, 130}, {2, 280}, {3, 80}, {5, 90}, {6, 70}, {7, 80}, {8, 15}, {9, 50}, {10, 100},
                     {11, 10}});
    const Labelled second_grid[] = {
        {0, 1, 0, "Modell-Nummer ", right, 22, 2},
        {0, 4, 1243, nullptr, right, 7, 5},
        {0, 6, 1245, nullptr, right, 17, 7},
        {0, 9, 0, "AZ-E ", right, 25, 10},
        {1, 1, 1241, nullptr, right, 23, 2},
        {1, 4, 0, "Ma\xdfstab 2 ", right, 24, 5},
        {1, 6, 1233, nullptr, right, 18, 7},
        {1, 9, 0, "Ident-Nr. ", right, 30, 10},
    };
    for (const Labelled& l : second_grid) place(s, l);

    QGridLayout* t = f.grid();
    C_form::minimum(t, {}, {{0, 10}, {1, 130}, {2, 280}, {3, 140}, {4, 290}, {5, 190}});
    place(t, {1, 1, 0, "freier Text 1 ", right, 26, 2});
    place(t, {1, 3, 0, "freier Text 2 ", right, 27, 4});

    QGridLayout* r = f.grid();
    C_form::minimum(r, {{0, 40}}, {});
    f.revisionHeads(r);
    for (int row = 2; row <= 9; ++row) {
        f.line(r, 40 - row, row, 1);
        f.line(r, 50 - row, row, 3);
        f.line(r, 60 - row, row, 5);
        f.line(r, 70 - row, row, 7);
    }
    f.finish(this, tr(" Werte eintragen "), tr("   Abbruch   "));
}

QString ZivazodiverDialog_KZD::text(int n) const {
    return valid_line(n) ? lines_[n]->text() : QString();
}

void ZivazodiverDialog_KZD::setText(int n, const QString& text) {
    if (valid_line(n)) lines_[n]->setText(text);
}

void ZivazodiverDialog_KZD::selectAll(int n) {
    if (valid_line(n)) lines_[n]->selectAll();
}

QLineEdit* ZivazodiverDialog_KZD::line(int n) const {
    return valid_line(n) ? lines_[n] : nullptr;
}

void ZivazodiverDialog_KZD::dateText(C_string& text) {
    text = today();
}

void ZivazodiverDialog_KZD::setCurrentDate() {
    date_1();
}

void ZivazodiverDialog_KZD::verify() {
    QDialog::accept();
    remove_override_cursors();
}

void ZivazodiverDialog_KZD::no_verify() {
    QDialog::reject();
    remove_override_cursors();
}

void ZivazodiverDialog_KZD::date_1() {
    lines_[12]->setText(QString::fromLatin1(today().text()));
}

void ZivazodiverDialog_KZD::date_2() {
    lines_[14]->setText(QString::fromLatin1(today().text()));
}

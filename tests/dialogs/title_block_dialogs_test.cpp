// tests/dialogs/title_block_dialogs_test.cpp - the two title-block forms: every line exists, the
// lines stand where the forms put them, hidden lines keep their texts, the date buttons.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/title_block_dialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialog_testing.h"

using namespace dialog_testing;

namespace {

class TitleBlockDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        use_installed_catalogue();
    }
    void TearDown() override { remove_override_cursors(); }
};

QGridLayout* grid(QDialog& d, int i) {
    return qobject_cast<QGridLayout*>(d.layout()->itemAt(i)->layout());
}

QWidget* at(QGridLayout* g, int row, int column) {
    QLayoutItem* item = g->itemAtPosition(row, column);
    return item ? item->widget() : nullptr;
}

QString label_at(QGridLayout* g, int row, int column) {
    auto* l = qobject_cast<QLabel*>(at(g, row, column));
    return l ? l->text() : QStringLiteral("<none>");
}

QString message(int n, const char* before = "", const char* after = " ") {
    return QString::fromLatin1(before) + QString::fromLatin1(C_message(n).text()) + QString::fromLatin1(after);
}

C_string today() {
    C_string t;
    ZivazodiverDialog::dateText(t);
    return t;
}

TEST_F(TitleBlockDialogs, DatesAreDayMonthAndTheYearLess2000) {
    struct Row {
        int day, month, year;
        const char* text;
    };
    const Row rows[] = {{15, 3, 2011, "15.03.11"}, {1, 1, 2000, "01.01.00"}, {31, 12, 2099, "31.12.99"},
                        {2, 2, 2100, "02.02.100"}};
    for (const Row& r : rows) {
        std::tm t{};
        t.tm_mday = r.day;
        t.tm_mon = r.month - 1;
        t.tm_year = r.year - 1900;
        EXPECT_STREQ(title_block_date(t).text(), r.text);
    }
    EXPECT_EQ(today().length(), 8);
}

TEST_F(TitleBlockDialogs, StandardForm) {
    ZivazodiverDialog d(nullptr);
    EXPECT_STREQ(d.metaObject()->className(), "ZivazodiverDialog");
    EXPECT_EQ(own_slots(d.metaObject()),
              (std::vector<std::string>{"verify()", "no_verify()", "date_1()", "date_2()", "date_3()"}));
    // Every line exists and answers its text; other numbers do not.
    for (int n = 1; n <= title_block_lines; ++n) d.setText(n, QString::number(n));
    for (int n = 1; n <= title_block_lines; ++n) EXPECT_EQ(d.text(n), QString::number(n));
    d.setText(0, "x");
    d.setText(70, "x");
    EXPECT_EQ(d.text(0), "");
    EXPECT_EQ(d.text(70), "");

    ASSERT_EQ(d.layout()->count(), 3);
    QGridLayout* h = grid(d, 0);
    EXPECT_EQ(at(h, 1, 2), d.line(1));
    EXPECT_EQ(at(h, 1, 5), d.line(2));
    EXPECT_EQ(at(h, 1, 9), d.line(14));
    EXPECT_EQ(at(h, 2, 9), d.line(12));
    EXPECT_EQ(at(h, 3, 2), d.line(47));
    EXPECT_EQ(at(h, 5, 7), d.line(3));
    EXPECT_EQ(at(h, 7, 7), d.line(5));
    EXPECT_EQ(at(h, 9, 7), d.line(52));
    EXPECT_EQ(at(h, 10, 7), d.line(11));
    EXPECT_EQ(label_at(h, 1, 1), message(1225));
    EXPECT_EQ(label_at(h, 1, 7), message(1236));
    EXPECT_EQ(label_at(h, 10, 6), message(1233));
    EXPECT_EQ(h->itemAtPosition(1, 1)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(h->itemAtPosition(1, 7)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(h->rowMinimumHeight(8), 30);
    EXPECT_EQ(h->columnMinimumWidth(2), 280);
    auto* date = qobject_cast<QPushButton*>(at(h, 5, 9));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->text(), "aktuelles Datum eintragen");
    int r, c, rs, cs;
    h->getItemPosition(h->indexOf(date), &r, &c, &rs, &cs);
    EXPECT_EQ(cs, 2);

    QGridLayout* rev = grid(d, 1);
    EXPECT_EQ(label_at(rev, 1, 1), message(1237, " "));
    EXPECT_EQ(label_at(rev, 1, 7), message(1239, " "));
    EXPECT_EQ(at(rev, 2, 1), d.line(15));
    EXPECT_EQ(at(rev, 2, 7), d.line(18));
    EXPECT_EQ(at(rev, 9, 1), d.line(43));
    EXPECT_EQ(at(rev, 9, 7), d.line(46));
    EXPECT_EQ(rev->columnMinimumWidth(3), 700);

    // Lines 53 to 69 are not shown and keep what they were given.
    d.show();
    for (int n = 1; n <= title_block_lines; ++n) EXPECT_EQ(d.line(n)->isVisible(), n <= 52) << n;
    EXPECT_EQ(d.text(60), "60");
    d.hide();
}

TEST_F(TitleBlockDialogs, StandardDateButtons) {
    ZivazodiverDialog d(nullptr);
    d.setText(3, "01.01.99");
    d.setCurrentDate();
    EXPECT_STREQ(d.text(3).toLatin1().constData(), today().text());
    const QList<QPushButton*> dates = [&] {
        QList<QPushButton*> list;
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->text() == "aktuelles Datum eintragen") list.push_back(b);
        return list;
    }();
    ASSERT_EQ(dates.size(), 3);
    const int lines[] = {3, 7, 5};
    for (int i = 0; i < 3; ++i) {
        d.setText(lines[i], "");
        dates[i]->click();
        dates[i]->click();   // twice: the same text
        EXPECT_STREQ(d.text(lines[i]).toLatin1().constData(), today().text()) << i;
        EXPECT_EQ(d.result(), 0);   // the dialog stays open
    }
}

TEST_F(TitleBlockDialogs, CustomerForm) {
    ZivazodiverDialog_KZD d(nullptr);
    EXPECT_STREQ(d.metaObject()->className(), "ZivazodiverDialog_KZD");
    EXPECT_EQ(own_slots(d.metaObject()), (std::vector<std::string>{"verify()", "no_verify()", "date_1()", "date_2()"}));
    ASSERT_EQ(d.layout()->count(), 5);
    QGridLayout* h = grid(d, 0);
    EXPECT_EQ(at(h, 1, 2), d.line(3));
    EXPECT_EQ(label_at(h, 2, 1), "Typ Zeile 1 ");
    EXPECT_EQ(label_at(h, 7, 1), "Norm, Kennzahl ");
    EXPECT_EQ(at(h, 6, 7), d.line(12));
    EXPECT_EQ(at(h, 5, 7), d.line(14));
    QGridLayout* second = grid(d, 1);
    EXPECT_EQ(label_at(second, 1, 4), QString::fromUtf8("Maßstab 2 "));
    EXPECT_EQ(label_at(second, 0, 9), "AZ-E ");
    EXPECT_EQ(at(second, 1, 10), d.line(30));
    QGridLayout* free = grid(d, 2);
    EXPECT_EQ(label_at(free, 1, 3), "freier Text 2 ");
    EXPECT_EQ(at(free, 1, 4), d.line(27));
    // The revision rows in reverse: the top row holds the eighth entry.
    QGridLayout* rev = grid(d, 3);
    EXPECT_EQ(rev->rowMinimumHeight(0), 40);
    const int top[] = {38, 48, 58, 68}, bottom[] = {31, 41, 51, 61};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(at(rev, 2, 1 + 2 * k), d.line(top[k]));
        EXPECT_EQ(at(rev, 9, 1 + 2 * k), d.line(bottom[k]));
    }

    const std::vector<int> hidden = {1, 6, 15, 16, 28, 29, 39, 40, 49, 50, 59, 60, 69};
    for (int n = 1; n <= title_block_lines; ++n) d.setText(n, QString::number(n));
    d.show();
    for (int n = 1; n <= title_block_lines; ++n) {
        const bool isHidden = std::find(hidden.begin(), hidden.end(), n) != hidden.end();
        EXPECT_EQ(d.line(n)->isVisible(), !isHidden) << n;
        EXPECT_EQ(d.text(n), QString::number(n));
    }
    d.hide();

    d.setCurrentDate();
    EXPECT_STREQ(d.text(12).toLatin1().constData(), today().text());
    d.setText(14, "");
    d.date_2();
    EXPECT_STREQ(d.text(14).toLatin1().constData(), today().text());
}

TEST_F(TitleBlockDialogs, AcceptedThroughTheDefaultButton) {
    for (int form = 0; form < 2; ++form) {
        std::unique_ptr<QDialog> d(form == 0 ? static_cast<QDialog*>(new ZivazodiverDialog(nullptr))
                                             : new ZivazodiverDialog_KZD(nullptr));
        auto* ok = qobject_cast<QPushButton*>(button(d.get(), " Werte eintragen "));
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->isDefault());
        ASSERT_NE(button(d.get(), "   Abbruch   "), nullptr);
        when_modal([](QWidget* w) { press(w, Qt::Key_Return, Qt::NoModifier, "\r"); });
        EXPECT_EQ(d->exec(), 1);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        when_modal([](QWidget* w) { button(w, "   Abbruch   ")->click(); });
        EXPECT_EQ(d->exec(), 0);
    }
}

} // namespace

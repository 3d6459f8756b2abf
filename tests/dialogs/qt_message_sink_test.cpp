// tests/dialogs/qt_message_sink_test.cpp - the Qt message sink builds and answers its modal
// dialogs (offscreen), alone and behind C_message.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/qt_message_sink.h"

#include "core/message.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The application lives from the first test to the end of the run and is destroyed before
// the static objects of Qt go away.
class C_qt_environment : public ::testing::Environment {
public:
    void TearDown() override {
        delete application;
        application = nullptr;
    }
    static inline QApplication* application = nullptr;
};

const auto* const qt_environment = ::testing::AddGlobalTestEnvironment(new C_qt_environment);

QApplication& app() {
    static int argc = 1;
    static char name[] = "qt_message_sink_test";
    static char* argv[] = {name, nullptr};
    if (!C_qt_environment::application) C_qt_environment::application = new QApplication(argc, argv);
    return *C_qt_environment::application;
}

// Runs the handler on the modal dialog as soon as one is up; fails after two seconds.
void whenModal(std::function<void(QWidget*)> handler) {
    auto* timer = new QTimer(&app());
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, ticks, handler] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            if (++*ticks > 200) {
                timer->stop();
                timer->deleteLater();
                ADD_FAILURE() << "no modal dialog appeared";
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        handler(modal);
    });
    timer->start(10);
}

QAbstractButton* buttonWithText(QWidget* w, const QString& text) {
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

class QtMessageSinkTest : public ::testing::Test {
protected:
    void SetUp() override { app(); }
    C_qt_message_sink sink_;
    C_box_geometry where_{105, 170, 500, 50};
};

TEST_F(QtMessageSinkTest, ShortBoxShowsTheLatin1TextWithAnOkButton) {
    QString seen_text, seen_title;
    bool had_ok = false;
    whenModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        seen_text = box->text();
        seen_title = box->windowTitle();
        QAbstractButton* ok = buttonWithText(box, "OK");
        had_ok = ok != nullptr;
        if (ok) ok->click();
        else box->accept();
    });
    sink_.showBox(200, T_box_kind::short_box, "Bema\xdfung <b>", where_);
    EXPECT_EQ(seen_text, QString::fromUtf8("Bemaßung <b>"));
    EXPECT_EQ(seen_title, " ");
    EXPECT_TRUE(had_ok);
}

TEST_F(QtMessageSinkTest, LongAndStatusBoxes) {
    QString long_text;
    whenModal([&](QWidget* w) {
        auto* area = w->findChild<QPlainTextEdit*>();
        ASSERT_NE(area, nullptr);
        long_text = area->toPlainText();
        EXPECT_TRUE(area->isReadOnly());
        QAbstractButton* ok = buttonWithText(w, "OK");
        ASSERT_NE(ok, nullptr);
        ok->click();
    });
    sink_.showBox(-1, T_box_kind::long_box, "Zeile 1\nZeile 2", {105, 170, 500, 280});
    EXPECT_EQ(long_text, "Zeile 1\nZeile 2");

    // The status box ignores a modifier alone and closes on the next key.
    bool still_open_after_shift = false;
    whenModal([&](QWidget* w) {
        QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
        QApplication::sendEvent(w, &shift);
        still_open_after_shift = w->isVisible();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        QApplication::sendEvent(w, &key);
    });
    sink_.showBox(-1, T_box_kind::status_box, "1/0\n  ^\nDivision durch Null\n", {500, 50, 500, 80});
    EXPECT_TRUE(still_open_after_shift);
}

TEST_F(QtMessageSinkTest, TextQuestionAnswersTypedTextOrCancel) {
    QString label, offered;
    whenModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        label = dialog->labelText();
        offered = dialog->textValue();
        EXPECT_NE(buttonWithText(dialog, "Abbruch"), nullptr);
        dialog->findChild<QLineEdit*>()->setText(QString::fromUtf8("grün"));
        dialog->accept();
    });
    C_sink_answer answer = sink_.askText(100, "Wert:", "alt", T_input_place::upper, {105, 170, 500, 100});
    EXPECT_TRUE(answer.confirmed);
    EXPECT_STREQ(answer.text.text(), "gr\xfcn");
    EXPECT_EQ(label, "Wert:");
    EXPECT_EQ(offered, "alt");

    whenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    C_sink_answer cancelled = sink_.askText(100, "Wert", "7", T_input_place::lower, {105, 270, 500, 100});
    EXPECT_FALSE(cancelled.confirmed);
}

TEST_F(QtMessageSinkTest, YesNoQuestionHasGermanButtonsAndTheDefault) {
    for (bool default_yes : {false, true}) {
        QString default_text;
        whenModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            ASSERT_NE(box->defaultButton(), nullptr);
            default_text = box->defaultButton()->text();
            buttonWithText(box, "&Ja")->click();
        });
        EXPECT_TRUE(sink_.askYesNo(707, "Aufl\xf6sen?", default_yes, where_));
        EXPECT_EQ(default_text, default_yes ? "&Ja" : "&Nein");
    }
    whenModal([](QWidget* w) { buttonWithText(w, "&Nein")->click(); });
    EXPECT_FALSE(sink_.askYesNo(707, "?", true, where_));
}

TEST_F(QtMessageSinkTest, MessageQuestionThroughTheQtSink) {
    C_message_sink* previous = set_message_sink(&sink_);
    whenModal([](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>()->setText("1,5*2");
        dialog->accept();
    });
    double value = 1.0;
    C_message_copy prompt("Wert");
    EXPECT_EQ(prompt.askDouble(value), 1);
    EXPECT_DOUBLE_EQ(value, 3.0);

    QString prompt_line = "x";
    sink_.setPromptHandler([&](const QString& text) { prompt_line = text; });
    C_message_copy("Punkt w\xe4hlen").show();
    EXPECT_EQ(prompt_line, QString::fromUtf8("Punkt wählen"));
    set_message_sink(previous);
}

} // namespace

// tests/dialogs/dialog_testing.h - what the widget tests share: the offscreen application, the
// installation's message catalogue, answering a modal dialog from a timer, finding buttons.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/message.h"
#include "core/path.h"
#include "dialogs/dialog_host.h"

namespace dialog_testing {

/// The application lives from the first use to the end of the run and is deleted before Qt's
/// static objects go away.
class Qt_environment : public ::testing::Environment {
public:
    void TearDown() override {
        dialog_host() = C_dialog_host();
        delete application;
        application = nullptr;
    }
    static inline QApplication* application = nullptr;
};

inline const auto* const qt_environment = ::testing::AddGlobalTestEnvironment(new Qt_environment);

inline QApplication& app() {
    static int argc = 1;
    static char name[] = "dialog_test";
    static char* argv[] = {name, nullptr};
    if (!Qt_environment::application) Qt_environment::application = new QApplication(argc, argv);
    return *Qt_environment::application;
}

/// The installation's catalogue (data/lib/messages_qt) for the labels.
inline void use_installed_catalogue() {
    const char* data = std::getenv("WENDRA_TEST_DATA");
    setenv("WENDRA", data ? data : WENDRA_SOURCE_DIR "/data", 1);
    reset_path_state_for_testing();
    reset_message_tables_for_testing();
}

/// Runs the handler on the modal dialog as soon as one is up; fails after two seconds.
inline void when_modal(std::function<void(QWidget*)> handler) {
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

inline QAbstractButton* button(QWidget* w, const QString& text) {
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

/// Sends a key press with the text it produces.
inline void press(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(w, &event);
}

/// The slots a class declares itself, in order ("verify()", ...).
inline std::vector<std::string> own_slots(const QMetaObject* meta) {
    std::vector<std::string> names;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        QMetaMethod m = meta->method(i);
        if (m.methodType() == QMetaMethod::Slot) names.push_back(m.methodSignature().toStdString());
    }
    return names;
}

/// Number of application override cursors (they are popped to count and pushed back).
inline int override_cursor_depth() {
    std::vector<QCursor> cursors;
    while (QApplication::overrideCursor()) {
        cursors.push_back(*QApplication::overrideCursor());
        QApplication::restoreOverrideCursor();
    }
    for (auto it = cursors.rbegin(); it != cursors.rend(); ++it) QApplication::setOverrideCursor(*it);
    return static_cast<int>(cursors.size());
}

} // namespace dialog_testing

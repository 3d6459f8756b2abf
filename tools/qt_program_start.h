// tools/qt_program_start.h - what every Qt companion program does right after building its
// application: the user's locale with numbers in the C locale, Qt's own texts (the standard
// dialogs, their buttons) in German, and a stop signal that leaves no temporary behind.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

#include <string>

#include "core/file_stream.h"
#include "core/platform.h"
#include "core/user_locale.h"

/// Qt's German translation comes from the installation ("$WENDRA\lib\qt_de") when it carries
/// one, else from Qt's own translations; without either the texts stay as Qt has them.
inline void qt_program_start(QApplication& app) {
    // SIGTERM, SIGHUP and SIGINT end the program with 128 + N, the file it was writing left
    // as it was.
    end_cleanly_on_stop_signals();
    // Qt has taken the whole user locale: numbers go back to the C locale.
    use_user_locale();
    auto* translator = new QTranslator(&app);
    const char* wendra = env_text("WENDRA");
    const std::string installed = wendra ? native_path(std::string(wendra) + "\\lib\\qt_de") : std::string();
    if ((!installed.empty() && translator->load(QString::fromLocal8Bit(installed.c_str()))) ||
        translator->load(QStringLiteral("qt_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

// tools/pickfile/main.cpp - pickfile, the drawing file selector: answers the drawing program in
// the exchange folder's "dirname.txt" and by its exit code (1 chosen, 2 cancelled, 0 no answer).
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>
#include <QWindow>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/file_stream.h"
#include "core/path.h"
#include "core/platform.h"
#include "core/process.h"
#include "tools/pickfile/drawing_dialog.h"
#include "tools/pickfile/texts.h"
#include "tools/qt_program_start.h"

namespace {

// Writes the answer through a temporary file; a failed write leaves no answer of an earlier run.
bool write_answer(const std::string& path, const std::string& text) {
    bool ok = false;
    {
        int status = 0;
        C_output_file out(path.c_str(), &status);
        if (status == 0) {
            out.write(text.data(), static_cast<unsigned>(text.size()), 0);
            ok = out.close() && !C_file_stream::writeFailed;
        }
    }
    if (!ok) remove_file(path);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Qt's own file dialog speaks German, as the drawing program does.
    qt_program_start(app);
    C_text_table texts;
    texts.load(join_path(install_directory().str(), "lib/pickfile.txt").c_str());

    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
    C_pick_request request = parse_pick_request(words);
    if (!request.ok) {
        QMessageBox::critical(nullptr, " ", QString::fromLatin1(texts.get("ERROR_WRONGARGUMENTS").c_str()));
        return -1;
    }
    if (request.directory.size() > 255) request.directory.resize(255);
    if (request.proposedName.size() > 259) request.proposedName.resize(259);
    const std::string start = native_path(request.directory);
    if (start.empty() || chdir(start.c_str()) != 0) {
        char here[PATH_MAX];
        request.directory = getcwd(here, sizeof here) ? here : ".";
    } else {
        request.directory = start;
    }

    const bool openDialog = request.mode != 0;
    const QString filter = QString::fromLatin1(texts.get(filter_key(request.filter, openDialog)).c_str());
    CDrawingFileDialog dialog(request.mode, filter, texts);
    // The drawing program may give this run its own title and a file name to propose.
    const char* title = env_text(selector_title_variable);
    const char* proposed = env_text(selector_name_variable);
    if (proposed && request.proposedName.empty()) request.proposedName = proposed;
    dialog.setStart(QString::fromLocal8Bit(request.directory.c_str()), QString::fromLocal8Bit(request.proposedName.c_str()),
                    QString::fromLatin1(title ? title : texts.get("TEXT_TITLE").c_str()));
    // Above the drawing program's window, and the preview above the dialog.
    dialog.winId();
    if (const char* parent = env_text(transient_window_variable))
        if (QWindow* owner = QWindow::fromWinId(static_cast<WId>(std::strtoull(parent, nullptr, 10))))
            if (dialog.windowHandle()) dialog.windowHandle()->setTransientParent(owner);
    set_child_variable(transient_window_variable, std::to_string(static_cast<unsigned long long>(dialog.winId())));
    const int result = dialog.exec();
    QString directory, name;
    dialog.takeResult(directory, name);

    auto answer = exchange_path("dirname.txt");
    if (!answer.ok()) return 0;
    const QByteArray d = directory.toLocal8Bit(), n = name.toLocal8Bit();
    const auto text = answer_text(std::string(d.constData(), static_cast<std::size_t>(d.size())),
                                  std::string(n.constData(), static_cast<std::size_t>(n.size())));
    // A name with a line break cannot be answered: the drawing program would read another name.
    if (!text) {
        QMessageBox::critical(nullptr, " ", QString::fromLatin1(texts.get("ERROR_LINEBREAK").c_str()));
        return 0;
    }
    // A stop signal from here on waits to the end: an answer in place ends the run with its code.
    hold_stop_signals(true);
    if (!write_answer(answer.value(), *text)) {
        hold_stop_signals(false);
        return 0;
    }
    return result == QDialog::Accepted ? 1 : 2;
}

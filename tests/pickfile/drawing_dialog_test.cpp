// tests/pickfile/drawing_dialog_test.cpp - the selector's dialog headless: the header panel for
// every kind of file, which preview program starts for which version, one control file at a time,
// and none left when the dialog ends.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QListView>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/core/env_fixture.h"
#include "tests/pickfile/drawings.h"
#include "tests/tools/gui_testing.h"
#include "tools/pickfile/drawing_dialog.h"

namespace fs = std::filesystem;
using namespace pickfile_testing;

using gui_testing::read_all;

namespace {

// Closes a box the dialog puts up (it would wait for an answer) and notes that one came.
struct Box_watcher {
    bool shown = false;
    QTimer timer;
    explicit Box_watcher(const QWidget& dialog) {
        QObject::connect(&timer, &QTimer::timeout, [this, &dialog] {
            if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &dialog) {
                shown = true;
                modal->close();
            }
        });
        timer.start(20);
    }
};

QApplication& app() { return gui_testing::application("pickfile_test"); }

std::vector<std::string> control_files(const fs::path& exchange) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(exchange))
        if (e.path().filename().string().rfind("pickfile_ctr_", 0) == 0) out.push_back(e.path().filename().string());
    return out;
}

class Drawing_dialog : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        root_ = dir_.path();
        fs::create_directories(root_ / "d");
        fs::create_directories(root_ / "x");
        exchange_.emplace("WENDRA_TEMP", (root_ / "x").c_str());
        texts_ = C_text_table::fromText("WARNING_UNKNOWNFORMAT \"keine Zeichnung\"\n");
        // The preview programs write down what they were started with.
        for (const char* name : {"recent", "older"}) {
            const fs::path p = root_ / name;
            std::ofstream(p) << "#!/bin/sh\necho \"$1 $2\" >> " << (root_ / (std::string(name) + ".log")).string() << "\n";
            fs::permissions(p, fs::perms::owner_all);
        }
        const std::string bmp = preview_bmp();
        write("a902.wdn", drawing_bytes("9.0 2", "Flansch", bmp));
        write("b901.wdn", drawing_bytes("9.0 1", "Welle", bmp));
        write("c900.wdn", drawing_bytes("9.0 0", "Deckel", bmp));
        write("d689.wdn", drawing_bytes("6.8 9", "Bolzen", ""));
        write("e688.wdn", drawing_bytes("6.8 8", "Alt", ""));
        std::string old(2048, '\0');
        old.replace(0, 6, "  3.45");
        old.replace(10, 10, "01.02.1995");
        old.replace(20, 10, "03.04.1996");
        old.replace(30, 5, "Welle");
        old[60] = '4';
        write("f345.wdn", old);
        write("g.txt", "just text\n");
    }
    void write(const char* name, const std::string& bytes) {
        std::ofstream(root_ / "d" / name, std::ios::binary) << bytes;
    }
    std::string log(const char* name) {
        // The programs start without being waited for.
        const fs::path p = root_ / (std::string(name) + ".log");
        for (int i = 0; i < 200 && !fs::exists(p); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return read_all(p);
    }
    QString path(const char* name) const {
        return QString::fromStdString((root_ / "d" / name).string());
    }

    wendra_testing::Temp_dir dir_{"pickfile"};
    fs::path root_;
    std::optional<wendra_testing::Scoped_env> exchange_;
    C_text_table texts_;
};

TEST_F(Drawing_dialog, HeaderPanelAndPreviews) {
    CDrawingFileDialog dialog(1, "Zeichnungen|*.wdn|Alle|*.*|", texts_);
    dialog.setPreviewPrograms((root_ / "recent").string(), (root_ / "older").string());
    dialog.setStart(QString::fromStdString((root_ / "d").string()), "", "Titel");
    EXPECT_EQ(dialog.windowTitle(), "Titel");
    EXPECT_EQ(dialog.nameFilters(), (QStringList{"Zeichnungen (*.wdn)", "Alle (*)"}));

    dialog.showDrawingInfo(path("a902.wdn"));
    EXPECT_EQ(dialog.headerField(1003), "DIN 3");
    EXPECT_EQ(dialog.headerField(1004), "1:2");
    EXPECT_EQ(dialog.headerField(1005), "Flansch");
    EXPECT_EQ(dialog.headerField(1006), "27.12.26 23:22");
    EXPECT_EQ(dialog.headerField(1007), "01.02.25 10:00");
    // One control file, named by our process and the preview's number, holding the number.
    const std::string first = "pickfile_ctr_" + std::to_string(getpid()) + "_1.txt";
    EXPECT_EQ(control_files(root_ / "x"), std::vector<std::string>{first});
    EXPECT_EQ(read_all(root_ / "x" / first), "1");
    EXPECT_EQ(log("recent"), path("a902.wdn").toStdString() + " " + (root_ / "x" / first).string() + "\n");

    struct Step {
        const char* file;
        int previews;   // previews started after the selection
        const char* comment;
    };
    const Step steps[] = {
        {"b901.wdn", 2, "Welle"},    // 901: the recent preview
        {"c900.wdn", 3, "Deckel"},   // 689 .. 900: the older one
        {"d689.wdn", 4, "Bolzen"},
        {"e688.wdn", 4, "Alt"},      // 688: header only
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.file);
        dialog.showDrawingInfo(path(s.file));
        EXPECT_EQ(dialog.headerField(1005), s.comment);
        EXPECT_EQ(dialog.previews(), s.previews);
        // Only the latest preview's control file is left.
        const auto files = control_files(root_ / "x");
        if (std::string(s.file) == "e688.wdn") EXPECT_TRUE(files.empty());
        else EXPECT_EQ(files, std::vector<std::string>{fs::path(dialog.controlFile()).filename().string()});
    }
    const std::string recent = log("recent"), older = log("older");
    EXPECT_EQ(std::count(recent.begin(), recent.end(), '\n'), 2);
    EXPECT_EQ(std::count(older.begin(), older.end(), '\n'), 2);

    // The older binary header: its fields, no scale, no preview.
    dialog.showDrawingInfo(path("a902.wdn"));
    dialog.showDrawingInfo(path("f345.wdn"));
    EXPECT_EQ(dialog.headerField(1003), "DIN A4");
    EXPECT_EQ(dialog.headerField(1004), "");
    EXPECT_EQ(dialog.headerField(1005), "Welle");
    EXPECT_EQ(dialog.headerField(1006), "03.04.1996");
    EXPECT_EQ(dialog.headerField(1007), "01.02.1995");
    EXPECT_TRUE(control_files(root_ / "x").empty());
    // Another file: the warning, the rest empty.
    dialog.showDrawingInfo(path("g.txt"));
    EXPECT_EQ(dialog.headerField(1003), "keine Zeichnung");
    EXPECT_EQ(dialog.headerField(1005), "");
    // A file that cannot be read and a folder keep what the panel shows.
    dialog.showDrawingInfo(path("missing.wdn"));
    dialog.showDrawingInfo(QString::fromStdString((root_ / "d").string()));
    EXPECT_EQ(dialog.headerField(1003), "keine Zeichnung");

    // A folder change and the end of the dialog end the running preview.
    dialog.showDrawingInfo(path("a902.wdn"));
    EXPECT_EQ(control_files(root_ / "x").size(), 1u);
    dialog.OnFolderChange();
    EXPECT_TRUE(control_files(root_ / "x").empty());
    dialog.showDrawingInfo(path("a902.wdn"));
    QString directory, name;
    dialog.takeResult(directory, name);
    EXPECT_TRUE(control_files(root_ / "x").empty());
    EXPECT_EQ(directory.toStdString(), (root_ / "d").string());
    EXPECT_EQ(name, "");   // not accepted: the proposed name
}

// Beside the header panel the file list shows at least ten rows, and the type column is as
// wide as a drawing's type text, in the list and in the details.
TEST_F(Drawing_dialog, TheFileListShowsItsRowsAndWholeTypes) {
    // In German, as the program shows it.
    QTranslator german;
    if (german.load(QStringLiteral("qt_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&german);
    CDrawingFileDialog dialog(1, "Zeichnungen|*.wdn|Alle|*.*|", texts_);
    dialog.setStart(QString::fromStdString((root_ / "d").string()), "", "Titel");
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(tree, nullptr);
    QModelIndex drawing;
    for (int i = 0; i < 200 && !drawing.isValid(); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        const QAbstractItemModel* model = tree->model();
        for (int r = 0; r < model->rowCount(tree->rootIndex()); ++r)
            if (model->index(r, 0, tree->rootIndex()).data().toString() == QStringLiteral("a902.wdn"))
                drawing = model->index(r, 2, tree->rootIndex());
    }
    ASSERT_TRUE(drawing.isValid());
    QApplication::processEvents();
    const QString type = drawing.data().toString();
    ASSERT_FALSE(type.isEmpty());
    EXPECT_GE(tree->header()->sectionSize(2), tree->fontMetrics().horizontalAdvance(type)) << type.toStdString();
    EXPECT_GE(tree->viewport()->height(), 10 * tree->fontMetrics().lineSpacing());
    auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_NE(list, nullptr);
    EXPECT_GE(list->minimumHeight(), 10 * list->fontMetrics().lineSpacing());
    QApplication::removeTranslator(&german);
}

TEST_F(Drawing_dialog, DirectoryButtonTakesTheFolderShown) {
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    {
        CDrawingFileDialog dialog(0, "", texts_);
        dialog.setStart(QString::fromStdString(root_.string()), "_", "t");
        dialog.setDirectory(QString::fromStdString((root_ / "d").string()));
        dialog.OnDirectoryButton();
        EXPECT_EQ(dialog.chosenDirectory().toStdString(), (root_ / "d").string());
        EXPECT_EQ(fs::current_path(), root_ / "d");
        QString directory, name;
        dialog.takeResult(directory, name);
        EXPECT_EQ(name, "_");
    }
    ASSERT_EQ(chdir(here), 0);
}

// Asked for a directory (the proposed name "_"), the directory button and the dialog's own
// confirmation take the folder shown as the answer: no file need exist there and no "file not
// found" box comes up. A folder selected is entered first.
TEST_F(Drawing_dialog, ADirectoryIsChosenWithoutAFile) {
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    fs::create_directories(root_ / "d" / "unter");
    for (const bool button : {true, false}) {
        SCOPED_TRACE(button ? "the directory button" : "the dialog's confirmation");
        CDrawingFileDialog dialog(1, "", texts_);
        dialog.setStart(QString::fromStdString(root_.string()), "_", "t");
        EXPECT_TRUE(dialog.choosesDirectory());
        dialog.setDirectory(QString::fromStdString((root_ / "d").string()));
        // A box of the file dialog would wait for an answer: it is closed and counted.
        Box_watcher boxes(dialog);
        if (button) {
            dialog.OnDirectoryButton();
        } else {
            dialog.selectFile(QString::fromStdString((root_ / "d" / "unter").string()));
            dialog.accept();
            EXPECT_NE(dialog.result(), QDialog::Accepted);   // the folder is entered
            EXPECT_EQ(dialog.directory().absolutePath().toStdString(), (root_ / "d" / "unter").string());
            dialog.selectFile("_");
            dialog.accept();
        }
        EXPECT_FALSE(boxes.shown);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        QString directory, name;
        dialog.takeResult(directory, name);
        EXPECT_EQ(directory.toStdString(), (button ? root_ / "d" : root_ / "d" / "unter").string());
        EXPECT_EQ(name, "_");
        ASSERT_EQ(chdir(here), 0);
    }
    // A file dialog without "_" still asks for a file.
    CDrawingFileDialog files(1, "", texts_);
    files.setStart(QString::fromStdString(root_.string()), "", "t");
    EXPECT_FALSE(files.choosesDirectory());
}

// A name with a line break cannot go into the two-line answer: the dialog refuses it with a
// box and stays open, for a file that is there (open) and one that is to be made (save).
TEST_F(Drawing_dialog, ANameWithALineBreakIsRefused) {
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    for (const char* brk : {"\n", "\r", "\r\n"}) {
        const std::string there = std::string("zwei") + brk + "zeilen.wdn";
        write(there.c_str(), drawing_bytes("9.0 2", "Flansch", ""));
        for (int mode : {0, 1}) {
            const std::string broken = mode ? there : std::string("neu") + brk + "zeilen.wdn";
            // Beside it a name that is taken: one that is there to open, a new one to save.
            for (const std::string& name : {broken, std::string(mode ? "a902.wdn" : "neu.wdn")}) {
                const bool refused = name == broken;
                SCOPED_TRACE(testing::PrintToString(name) + (mode ? " open" : " save"));
                CDrawingFileDialog dialog(mode, "", texts_);
                dialog.setStart(QString::fromStdString((root_ / "d").string()), "", "t");
                dialog.setDirectory(QString::fromStdString((root_ / "d").string()));
                Box_watcher boxes(dialog);
                dialog.selectFile(QString::fromStdString((root_ / "d" / name).string()));
                dialog.accept();
                EXPECT_EQ(boxes.shown, refused);
                EXPECT_EQ(dialog.result() == QDialog::Accepted, !refused);
                ASSERT_EQ(chdir(here), 0);
            }
        }
    }
}

} // namespace

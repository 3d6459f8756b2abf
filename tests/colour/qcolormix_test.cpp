// tests/colour/qcolormix_test.cpp - the colour editor: its table from a colour file, the colour
// dialog's answer, writing back in column order, files it must not overwrite, and the program on
// a private X server driven by xdotool.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

#include "tests/tools/gui_testing.h"
#include "tests/tools/x_session.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "tests/core/env_fixture.h"
#include "tools/colour/qcolormix/colour_window.h"
#include "tools/qt_program_start.h"

namespace fs = std::filesystem;

using gui_testing::read_all;

namespace {

QApplication& app() { return gui_testing::application("qcolormix_test"); }

// Closes the next message box as soon as it shows.
void close_next_box() {
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) box->accept();
    });
}

const char* const sample =
    "! colours\n"
    "lumbard.Menucolor1:\tred\n"
    "lumbard.ScreenColor0:\t#fe4133\n"
    "\n"
    "lumbard.Background:\tgray38\n"
    "lumbard.FillColor0:\tyellow\n"
    "lumbard.Cursor:\tno colour\n";

class Qcolormix : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        root_ = dir_.path();
        fs::create_directories(root_ / "defaults");
        path_ = (root_ / "defaults" / "wendra_colors.cfg").string();
    }
    wendra_testing::Temp_dir dir_{"qcolormix"};
    fs::path root_;
    std::string path_;
};

TEST_F(Qcolormix, TableColoursAndWritingBack) {
    std::ofstream(path_) << sample;
    Window w(path_);
    EXPECT_EQ(w.windowTitle(), "  Wendra Farbmischer");
    EXPECT_EQ(w.geometry(), QRect(50, 50, 676, 737));
    auto* model = static_cast<QStandardItemModel*>(w.table()->model());
    EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), QString::fromUtf8("Füllfarben"));
    ASSERT_NE(model->item(0, 0), nullptr);
    EXPECT_EQ(model->item(0, 0)->text(), "    Stift 1");
    EXPECT_EQ(w.storedColour(0, 0), QColor("#fe4133"));
    EXPECT_EQ(w.storedColour(8, 1), QColor(97, 97, 97));   // an X11 name, as the drawing program reads it
    EXPECT_EQ(model->item(0, 4)->text(), QString::fromUtf8("    Menüfarbe 1"));
    EXPECT_FALSE(w.storedColour(4, 1).isValid());            // "no colour": a cell without colour
    EXPECT_EQ(model->item(5, 1), nullptr);

    // The colour dialog's answer for pen 1.
    w.setCellColour(0, 0, QColor(0x12, 0x34, 0x56));
    w.verify();
    EXPECT_EQ(read_all(path_),
              "lumbard.ScreenColor0:\t#123456\n"
              "lumbard.Cursor:\tno colour\n"
              "lumbard.Background:\tgray38\n"
              "lumbard.Menucolor1:\tred\n"
              "! colours\n"
              "\n"
              "lumbard.FillColor0:\tyellow\n");
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST_F(Qcolormix, NeverOverwritesWhatItCouldNotReadAndReportsAFailedWrite) {
    // A folder in the file's place cannot be read: the table is empty and nothing is written.
    fs::create_directory(path_);
    {
        Window w(path_);
        close_next_box();
        w.verify();
        EXPECT_TRUE(fs::is_directory(path_));
    }
    fs::remove(path_);
    // A file in a folder that is gone by the time of writing: reported, the dialog stays open.
    std::ofstream(path_) << sample;
    Window w(path_);
    fs::remove_all(root_ / "defaults");
    close_next_box();
    w.show();
    w.verify();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(fs::exists(path_));
    // A missing file: the table is empty; writing makes the (empty) file.
    fs::create_directories(root_ / "defaults");
    Window fresh(path_);
    fresh.verify();
    EXPECT_EQ(read_all(path_), "");
}

TEST_F(Qcolormix, KeysAndLabelsThroughTheDialogsFunctions) {
    QString key = "lumbard.LayerColor16";
    int row = -1, column = -1;
    ASSERT_TRUE(Window::keyToCell(key, row, column));
    EXPECT_EQ(key, "    Ebene 16");
    EXPECT_EQ(row, 15);
    EXPECT_EQ(column, 2);
    Window::cellToKey(key);
    EXPECT_EQ(key, "lumbard.LayerColor16");
    QString other = "lumbard.ScreenNcolors";
    EXPECT_FALSE(Window::keyToCell(other, row, column));
    EXPECT_EQ(other, "lumbard.ScreenNcolors");
    EXPECT_EQ(colour_from_text("medium turquoise"), QColor(72, 209, 204));
    EXPECT_EQ(colour_from_text("#fff"), QColor(255, 255, 255));
    EXPECT_FALSE(colour_from_text("nonsense").isValid());
    EXPECT_EQ(colour_to_text(QColor(1, 2, 255)), "#0102ff");
}

// Qt's own texts come in German, as the program starts them: the colour dialog's title and
// buttons (the installation carries no translation of its own: Qt's is taken).
TEST_F(Qcolormix, TheColourDialogSpeaksGerman) {
    wendra_testing::Scoped_env wendra("WENDRA", WENDRA_SOURCE_DIR "/data");
    qt_program_start(app());
    QColorDialog dialog;
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(buttons->button(QDialogButtonBox::Cancel), nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Farbauswahl"));
}

// --- on a real screen ------------------------------------------------------------------------------

TEST_F(Qcolormix, PickAColourOnTheScreenAndTakeIt) {
    if (!x_testing::tools_available()) GTEST_SKIP() << "Xvfb or xdotool missing";
    x_testing::Session x(24);
    ASSERT_TRUE(x.ok());
    std::ofstream(path_) << sample;
    const pid_t pid = x.start({x_testing::program("qcolormix")}, {{"WDN_USERDIR", root_.string()}, {"HOME", root_.string()}});
    const unsigned long window = x.window("Wendra Farbmischer");
    ASSERT_NE(window, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    int wx, wy, ww, wh;
    ASSERT_TRUE(x.geometry(window, wx, wy, ww, wh));
    // The pen 1 cell shows its colour: find it on the screen, in the first column.
    QImage shot = x.grab();
    int px = -1, py = -1;
    for (int y = wy; y < wy + wh && px < 0; ++y)
        for (int xx = wx; xx < wx + ww; ++xx)
            if ((shot.pixel(xx, y) & 0xffffff) == 0xfe4133) {
                px = xx;
                py = y;
                break;
            }
    ASSERT_GE(px, 0) << "pen 1's colour is not on the screen";
    EXPECT_LT(px - wx, 130);
    // The grey of the background cell appears in the second column.
    EXPECT_GT(x_testing::count_colour(shot, wx + 120, wy, 150, wh, qRgb(97, 97, 97)), 20);
    // A click opens the colour dialog; its HTML field takes the new colour, Enter confirms.
    x.click(px + 2, py + 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    // The dialog speaks German: "&Helligkeit:" and "&HTML:" share Alt+H, the second press
    // reaches the HTML field.
    x.xdotool({"key", "alt+h"});
    x.xdotool({"key", "alt+h"});
    x.xdotool({"key", "ctrl+a"});
    x.xdotool({"type", "--delay", "20", "#123456"});
    x.xdotool({"key", "Return"});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    shot = x.grab();
    EXPECT_GT(x_testing::count_colour(shot, wx, wy, ww, wh, qRgb(0x12, 0x34, 0x56)), 20);
    // Enter in the editor is " Farben übernehmen ": the file is written and the program ends.
    x.xdotool({"key", "Return"});
    EXPECT_EQ(x.finish(pid, 10000), 0);
    const std::string written = read_all(path_);
    EXPECT_EQ(written.substr(0, 30), "lumbard.ScreenColor0:\t#123456\n");
    EXPECT_NE(written.find("! colours\n\nlumbard.FillColor0:\tyellow\n"), std::string::npos) << written;
}

} // namespace

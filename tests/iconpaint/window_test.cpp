// tests/iconpaint/window_test.cpp - iconpaint's Qt windows headless: the start on the exchange
// file and without it, the menu dimming, the keyboard routing, the text tool with the
// program's font, the clipboard's erase colour and the exit flow of closing the window.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/iconpaint/qt/icon_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QImage>
#include <QToolButton>

#include <fstream>

#include "tests/iconpaint/icon_fixture.h"

namespace {

QApplication& app() {
    static int argc = 1;
    static char name[] = "iconpaint_window_test";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

const char* const font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

} // namespace

class Icon_window_test : public Icon_test {
protected:
    void SetUp() override {
        app();
        Icon_test::SetUp();
        ResetIconEditor();
    }
    void TearDown() override {
        window_.reset();
        Icon_test::TearDown();
    }
    /// The window started on an exchange file with the given first value bytes.
    void start(const std::string& values = "") {
        if (!values.empty())
            std::ofstream(exchangeFile()) << "#define C:\\temp\\me_bm_width 24\n#define C:\\temp\\me_bm_height 24\n"
                                             "static char C:\\temp\\me_bm_bits[] = {\n"
                                          << values << "};\n";
        window_ = std::make_unique<C_icon_window>(QString::fromLatin1(font));
        window_->setScriptedAnswer(3);
        window_->startEditing();
    }
    std::unique_ptr<C_icon_window> window_;
};

TEST_F(Icon_window_test, StartsOnTheExchangeFile) {
    start(" 0x01, 0x00, 0x80,");
    EXPECT_EQ(window_->windowTitle(), QString::fromStdString("Icon Editor - " + exchangeFile()));
    ASSERT_NE(SelectedIcon(), nullptr);
    EXPECT_EQ(SelectedIcon()->current(0, 0), 0);
    EXPECT_EQ(SelectedIcon()->current(23, 0), 0);
    // The two-colour palette replaced the sixteen colours shown at start.
    ASSERT_NE(window_->palette(1), nullptr);
    EXPECT_TRUE(window_->palette(1)->isVisibleTo(window_.get()));
    EXPECT_FALSE(window_->palette(4)->isVisibleTo(window_.get()));
    EXPECT_TRUE(window_->colourButton(1, 0)->isChecked());
    EXPECT_EQ(window_->sampleCanvasWidget()->size(), QSize(24, 24));
    EXPECT_EQ(EditCanvas().pixel(5, 5), 0x000000u);
    EXPECT_TRUE(window_->toolButton(tool_pencil)->isChecked());
    EXPECT_TRUE(window_->messages().empty());
}

TEST_F(Icon_window_test, StartsWithoutTheExchangeFile) {
    start();
    ASSERT_EQ(window_->messages().size(), 1u);
    EXPECT_EQ(window_->messages()[0].rfind("Die Datei '" + exchangeFile() + "' kann nicht geladen werden.", 0), 0u)
        << window_->messages()[0];
    EXPECT_EQ(SelectedIcon(), nullptr);
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Icon Editor - [Untitled]"));
    SaveCallback();
    EXPECT_FALSE(std::filesystem::exists(exchangeFile()));
    QCloseEvent close;
    QCoreApplication::sendEvent(window_.get(), &close);
    EXPECT_TRUE(close.isAccepted());   // nothing to save: it ends at once
}

TEST_F(Icon_window_test, MenuDimmingAndKeys) {
    start(" 0x00,");
    QApplication::clipboard()->clear();
    window_->dimMenus();
    for (const char* item : {"SAVE", "UNDO", "REDO", "CUT", "COPY"})
        EXPECT_FALSE(window_->menuItem(item)->isEnabled()) << item;
    EXPECT_TRUE(window_->menuItem("GRID")->isChecked());
    // Arrow keys with the pencil change nothing.
    SelectedIcon()->pixels[3][3][0] = 0;
    EXPECT_TRUE(window_->handleKey(Qt::Key_Right, Qt::NoModifier, QString()));
    EXPECT_EQ(SelectedIcon()->current(3, 3), 0);
    // With a selection they move it; the menus follow.
    window_->menuItem("SELECTALL")->trigger();
    EXPECT_TRUE(window_->toolButton(tool_select)->isChecked());
    window_->handleKey(Qt::Key_Right, Qt::NoModifier, QString());
    window_->handleKey(Qt::Key_Down, Qt::KeypadModifier, QString());
    EXPECT_EQ(SelectedIcon()->current(4, 4), 0);
    EXPECT_EQ(SelectedIcon()->current(3, 3), erase_colour);
    window_->dimMenus();
    for (const char* item : {"SAVE", "UNDO", "CUT", "COPY"}) EXPECT_TRUE(window_->menuItem(item)->isEnabled()) << item;
    // Copy: transparent pixels go to the clipboard with alpha 0; paste turns them back.
    window_->menuItem("COPY")->trigger();
    window_->dimMenus();
    EXPECT_TRUE(window_->menuItem("PASTE")->isEnabled());
    QImage img(3, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, 0x00000000u);
    img.setPixel(1, 0, 0xFF000000u);
    img.setPixel(2, 0, 0x00FFFFFFu);
    QApplication::clipboard()->setImage(img);
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(window_->takeClipboard(w, h, pixels));
    EXPECT_EQ(pixels, (std::vector<std::uint32_t>{transparent_rgb, 0x000000, transparent_rgb}));
}

TEST_F(Icon_window_test, TextWithTheProgramsFont) {
    start(" 0x00,");
    int w = 0, h = 0;
    ASSERT_TRUE(window_->textSize("NIDialogMetaFont", "Ab", w, h));
    EXPECT_GT(w, 8);
    EXPECT_LE(w, 24);
    EXPECT_GE(h, 10);
    SetCurrentTool(tool_text);
    for (const char* k : {"A", "b"}) window_->handleKey(k[0], Qt::NoModifier, QString::fromLatin1(k));
    int inked = 0, lowest = -1;
    for (int x = 0; x < 24; ++x)
        for (int y = 0; y < 24; ++y)
            if (SelectedIcon()->current(x, y) == 0) ++inked, lowest = std::max(lowest, y);
    EXPECT_GT(inked, 10);
    EXPECT_EQ(lowest, 23);   // the text stands on the bottom row
    // A text wider than the icon is refused key by key.
    for (int i = 0; i < 10; ++i) window_->handleKey('W', Qt::NoModifier, QStringLiteral("W"));
    window_->textSize("", gTextTool().text, w, h);
    EXPECT_LE(w, 24);
    // Closing asks; "Abbruch" keeps the window.
    QCloseEvent close;
    QCoreApplication::sendEvent(window_.get(), &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_NE(window_->messages().back().find("speichern in " + exchangeFile() + "?"), std::string::npos);
}

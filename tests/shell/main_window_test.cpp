// tests/shell/main_window_test.cpp - the colour file, the window layout, geometry texts, and the
// main window with its cursors, fonts and main screen.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/main_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QApplication>

#include "display/recording_display.h"
#include "core/message.h"
#include "core/screen_colours.h"
#include "dialogs/btx.h"
#include "shell/main_screen.h"
#include "shell/screen_display.h"
#include "shell/screen_palette.h"
#include "tests/shell/shell_fixture.h"

namespace {

QColor named(const char* name) {
    return colour_from_name(name);
}

TEST(ColourFile, CountsAndDefaults) {
    // Without a count line: 16 element colours from the default list.
    C_screen_palette p;
    read_screen_palette(C_colour_file::fromText("lumbard.ScreenColor3:\t#010203\n"), p);
    EXPECT_EQ(p.plainCount, 16);
    EXPECT_EQ(p.screen.size(), 35u);
    EXPECT_EQ(p.screen[3], QColor(1, 2, 3));
    EXPECT_EQ(p.screen[0], named("#fe4133"));
    EXPECT_EQ(screen_rgb.red[3], 1);
    EXPECT_EQ(highlight_colour_1, 16);
    // 20 colours: 16 to 19 repeat the first four defaults, Alist1 is colour 20.
    read_screen_palette(C_colour_file::fromText("lumbard.ScreenNcolors: 20\nlumbard.Alist1:\tred\n"), p);
    EXPECT_EQ(p.plainCount, 20);
    EXPECT_EQ(p.screen[19], named("#ffc575"));
    EXPECT_EQ(p.screen[20], QColor(255, 0, 0));
    EXPECT_EQ(highlight_colour_1, 20);
    EXPECT_EQ(p.screen[23], named("aquamarine"));   // the first layer colour
    // FillNcolors 3 gives the background and three fill colours.
    read_screen_palette(C_colour_file::fromText("lumbard.FillNcolors:\t3\nlumbard.FillColor2:\tblue\n"), p);
    ASSERT_EQ(p.fill.size(), 4u);
    EXPECT_EQ(p.fill[0], p.background);
    EXPECT_EQ(p.fill[1], named("yellow"));
    EXPECT_EQ(p.fill[2], QColor(0, 0, 255));
    EXPECT_EQ(fill_rgb.blue[0], 254);
    // A file that cannot be opened: every colour its default.
    C_colour_file missing("/nonexistent/wendra_colors.cfg");
    EXPECT_FALSE(missing.opened());
    EXPECT_EQ(palette_lookup(missing, "Background", "gray38"), QColor(97, 97, 97));
}

TEST(ColourFile, LookupRules) {
    const C_colour_file f = C_colour_file::fromText(
        "x lumbard.Background:\t#102030\tcomment\n"   // the pattern anywhere in the line
        "lumbard.Foreground: no tab\n"                 // a matching line without TAB: the default
        "lumbard.ScreenEcho:\tMedium Turquoise\n");    // X11 names in any case and spacing
    EXPECT_EQ(palette_lookup(f, "Background", "gray38"), QColor(0x10, 0x20, 0x30));
    std::string report;
    EXPECT_EQ(palette_lookup(f, "Foreground", "white", &report), QColor(255, 255, 255));
    EXPECT_EQ(report, "lumbard.Foreground: \"\"\n");
    EXPECT_EQ(palette_lookup(f, "ScreenEcho", "white"), QColor(72, 209, 204));
    EXPECT_EQ(palette_lookup(f, "SubBackground", "black"), QColor(0, 0, 0));
}

TEST(ColourFile, MenuColours) {
    C_screen_palette p;
    read_screen_palette(C_colour_file::fromText("lumbard.Menucolor25:\tred\n"
                            "lumbard.Menucolor3:\tslate blue\n"
                            "lumbard.Menucolor0:\tred\n"
                            "lumbard.Menucolor4:\tred\n"
                            "lumbard.Menucolor4:\tblue\n"), p);
    screen_palette = p;
    C_main_window* none = nullptr;
    (void)none;
    EXPECT_FALSE(p.menuSet[3]);   // only the first word, "slate", which is no colour: undefined
    EXPECT_EQ(p.menu[4], QColor(0, 0, 255));
    EXPECT_TRUE(p.menuSet[0]);
    screen_palette = C_screen_palette();
}

// Every value that is no colour - a CR or its escape written into it, a cut name, no value
// at all - gives the default and a line of the report; the values that are colours are taken.
TEST(ColourFile, ValuesThatAreNoColoursTakeTheirDefaultsAndAreReported) {
    struct Case {
        const char* line;
        const char* reported;   // nullptr: a colour, taken
    };
    const Case cases[] = {
        {"lumbard.Background:\t#616161\\015", "lumbard.Background: \"#616161\\015\""},
        {"lumbard.Foreground:\tmedium turquoise\x01", "lumbard.Foreground: \"medium turquoise\\001\""},
        {"lumbard.SubBackground:\t", "lumbard.SubBackground: \"\""},
        {"lumbard.ScreenEcho:\t#12345", "lumbard.ScreenEcho: \"#12345\""},
        {"lumbard.ScreenColor2:\tno colour", "lumbard.ScreenColor2: \"no colour\""},
        {"lumbard.LayerColor0:\t#zzzzzz", "lumbard.LayerColor0: \"#zzzzzz\""},
        {"lumbard.FillColor1:\tgrey200", "lumbard.FillColor1: \"grey200\""},
        {"lumbard.Menucolor5:\t#ab", "lumbard.Menucolor5: \"#ab\""},
        {"lumbard.Alist1:\t#abcdef", nullptr},
        {"lumbard.Menucolor6:\tred", nullptr},
    };
    std::string file, expected;
    for (const Case& c : cases) {
        file += std::string(c.line) + "\r\n";   // a CR before the line end is nothing
        if (c.reported) expected += std::string(c.reported) + "\n";
    }
    C_screen_palette p;
    const std::string report = read_screen_palette(C_colour_file::fromText(file), p);
    // The report's lines come in the order of reading; compared as a whole set.
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
            end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            out.push_back(text.substr(at, end - at));
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(lines(report), lines(expected));
    const C_screen_palette defaults;
    EXPECT_EQ(p.background, defaults.background);
    EXPECT_EQ(p.foreground, defaults.foreground);
    EXPECT_EQ(p.subBackground, defaults.subBackground);
    EXPECT_EQ(p.screenEcho, defaults.screenEcho);
    EXPECT_EQ(p.screen[2], defaults.screen[2]);
    EXPECT_EQ(p.screen[16], QColor(0xab, 0xcd, 0xef));
    EXPECT_EQ(p.screen[19], defaults.screen[19]);   // layer colour 0
    EXPECT_EQ(p.fill[1], defaults.fill[1]);
    EXPECT_FALSE(p.menuSet[5]);
    EXPECT_TRUE(p.menuSet[6]);
    EXPECT_EQ(p.menu[6], QColor(255, 0, 0));
    // A file whose values are all colours has nothing to report.
    EXPECT_EQ(read_screen_palette(C_colour_file::fromText("lumbard.Background:\tgray38\r\n"), p), "");
}

TEST(MainWindowLayout, ScreenSizes) {
    int w, h, mw, mh;
    C_main_window::layoutFor(2560, 1440, 0, 1, w, h, mw, mh);
    EXPECT_EQ(w, 1272);
    EXPECT_EQ(h, 1415);
    EXPECT_EQ(mw, 684);
    EXPECT_EQ(mh, 137);
    C_main_window::layoutFor(1920, 1200, 1, 0, w, h, mw, mh);
    EXPECT_EQ(w, 1272);
    EXPECT_EQ(h, 999);
    EXPECT_EQ(mw, 684);
    EXPECT_EQ(mh, 137);
    C_main_window::layoutFor(4000, 1200, 0, 0, w, h, mw, mh);
    EXPECT_EQ(w, 1992);
    EXPECT_EQ(mw, 750);   // small pictograms
    EXPECT_EQ(mh, 150);
}

TEST(MainWindowLayout, GeometryTexts) {
    int x = -1, y = -1, w = -1, h = -1;
    char full[] = "640x480+10+20";
    parse_geometry(full, &x, &y, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    x = y = 7;
    char part[] = "300x200";
    parse_geometry(part, &x, &y, &w, &h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 7);
}

class Main_window_test : public Shell_test {
protected:
    C_headless_application* app() { return nullptr; }
};

TEST_F(Main_window_test, BuildsTheWorkingArea) {
    C_image_display qt(1, 1);   // makes the headless application
    auto* window = new C_main_window;
    // The installation's colour file became the user's.
    EXPECT_TRUE(std::filesystem::exists(user() / "defaults" / "wendra_colors.cfg"));
    EXPECT_EQ(screen_palette.background, QColor(97, 97, 97));
    EXPECT_FALSE(window->crossCursor().bitmap().isNull());
    EXPECT_EQ(window->crossCursor().hotSpot(), QPoint(7, 7));
    EXPECT_EQ(window->inputCursor().hotSpot(), QPoint(3, 15));
    window->placeOnScreen(false);
    auto* screen = new C_main_screen(nullptr, window);
    EXPECT_EQ(main_screen, screen);
    const int M = window->menuAreaHeight();
    EXPECT_EQ(screen->canvas()->geometry(), QRect(-1, M + 22, window->windowWidth() + 1, window->windowHeight() - M - 24));
    // A box is its text area of the given size in a one-pixel frame.
    EXPECT_EQ(screen->scaleBox()->geometry(), QRect(window->windowWidth() - 145, M - 117, 146, 24));
    EXPECT_EQ(std::string(screen->titleBox()->shownText().constData()), "Wendra 2011 ");
    // The prompt line keeps a long point question whole, with what the buttons do at its end.
    const std::string question = std::string(C_message(1106).text()) + "   (" + C_message(1421).text() + ")";
    ASSERT_GT(question.size(), 100u);
    screen->promptLine()->setText(question.c_str());
    EXPECT_EQ(std::string(screen->promptLine()->shownText().constData()), question);
    // The two menu requests wait for the window's first event.
    EXPECT_EQ(screen->queuedRequests(), 2);
    screen_display = screen->canvas();
    screen_ready = 0;
    QApplication::sendPostedEvents();
    QEvent any(QEvent::User);
    QApplication::sendEvent(window, &any);
    EXPECT_EQ(screen->queuedRequests(), 0);
    EXPECT_EQ(screen_ready, 1);
    // A sub-menu found nowhere answers 41 once the queue runs.
    sink_.clear();
    screen->loadSubMenu("nirgends");
    QApplication::sendEvent(window, &any);
    EXPECT_EQ(sink_.boxNumbers(), std::vector<int>{41});
    screen_display = nullptr;
    delete window;
    EXPECT_EQ(main_screen, nullptr);
}

// The user's colour file with values that are no colours (a CR written into them as its
// escape, as a colour editor once did): the window shows the defaults, and says so once the
// program's boxes are there, naming the file and each value.
TEST_F(Main_window_test, SaysWhichColoursOfTheColourFileAreNoColours) {
    C_image_display qt(1, 1);
    writeUserFile("defaults/wendra_colors.cfg", "lumbard.Background:\t#102030\\015\nlumbard.Foreground:\tred\n");
    auto* window = new C_main_window;
    EXPECT_EQ(screen_palette.background, QColor(97, 97, 97));   // gray38, the default
    EXPECT_EQ(screen_palette.foreground, QColor(255, 0, 0));
    EXPECT_TRUE(sink_.boxNumbers().empty());                   // nothing before the program's boxes
    window->reportUnreadableColours();
    ASSERT_EQ(sink_.log().size(), 1u);
    const std::string path = (user() / "defaults" / "wendra_colors.cfg").string();
    EXPECT_EQ(sink_.log().back().text.str(),
              std::string(C_message(1466).text()) + " " + path + ":\nlumbard.Background: \"#102030\\015\"\n");
    delete window;
    screen_palette = C_screen_palette();
    // A file whose values are all colours: nothing to say.
    writeUserFile("defaults/wendra_colors.cfg", "lumbard.Background:\tgray38\r\n");
    sink_.clear();
    window = new C_main_window;
    window->reportUnreadableColours();
    EXPECT_TRUE(sink_.log().empty());
    delete window;
    screen_palette = C_screen_palette();
}

} // namespace

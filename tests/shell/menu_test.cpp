// tests/shell/menu_test.cpp - the menu file reader (header, kind words, geometry, pictures,
// counts, faults of the file), the slots, the button-state registry, the push, toggle and
// radio buttons with their states, tooltips and placement, the pictogram menus of "std", the
// shipped menus (every command in one, every menu in its place, every line type named), and
// the menu requests of the main screen that wait for the end of the event.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/menu/menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <QCoreApplication>
#include <QMouseEvent>

#include "display/recording_display.h"
#include "core/message.h"
#include "core/platform.h"
#include "shell/functions/layer_function.h"
#include "shell/main_screen.h"
#include "shell/main_window.h"
#include "shell/menu/picture.h"
#include "shell/screen_display.h"
#include "shell/screen_palette.h"
#include "tests/shell/shell_fixture.h"

namespace {

// Records the calls of the buttons and answers the status set for a pair.
struct Recorder : C_event_sink {
    std::vector<std::tuple<int, int, std::string>> calls;
    std::map<std::pair<int, int>, int> answers;
    int named = 0;
    int call(int f, int s, const char* a) override {
        calls.emplace_back(f, s, a ? a : "");
        auto it = answers.find({f, s});
        return it == answers.end() ? 0 : it->second;
    }
    int callNamed(const char*, const char*) override {
        ++named;
        return 0;
    }
};

std::string words(int n, const char* w = "ffff") {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::string(w) + " ";
    return s;
}

// One record line with a 16 x 2 picture.
std::string record(const std::string& kind, int f, int s, const std::string& arg = "arg",
                   const std::string& geometry = "=16x2+0+0") {
    return kind + " " + std::to_string(f) + " " + std::to_string(s) + " b\t" + arg + "\t" + geometry + "\t" +
           words(2) + "\n";
}

std::string header(int count, int designHeight = 151, const std::string& version = "5.6 A") {
    return "Wendra Menu\n" + version + "\n" + std::to_string(count) + "\n750 " + std::to_string(designHeight) +
           "\ntitle\n";
}

class Menu_test : public Shell_test, private C_headless_application {
protected:
    void SetUp() override {
        Shell_test::SetUp();
        menu_ = std::make_unique<C_menu>(100);
        menu_->setDispatcher(&rec_);
        menu_->setMenuHeight(151);
        menu_->makeSlotWidget(0, 0, 0, 750, 151);
        layer_dialog_open = false;
        picture_file_counter = 0;
        history_row = 0;
    }
    void TearDown() override {
        menu_.reset();
        Shell_test::TearDown();
    }
    int read(const std::string& text, int slot = 0, short pictogram = 0) {
        std::istringstream in(text);
        return menu_->readButtons(slot, in, pictogram);
    }
    std::vector<C_picture*> buttons(int slot = 0) { return menu_->buttons(slot); }

    Recorder rec_;
    std::unique_ptr<C_menu> menu_;
};

TEST_F(Menu_test, HeaderChecks) {
    struct Case {
        const char* name;
        std::string text;
        int status;
    };
    const Case cases[] = {
        {"valid", header(1) + record("T", 2, 0), 0},
        {"CR LF line ends", "Wendra Menu\r\n5.6 A\r\n1\r\n750 151\r\nt\r\n" + record("T", 2, 0), 0},
        {"a blank after the header text", "Wendra Menu \n5.6 A\n1\n750 151\nt\n" + record("T", 2, 0), 42},
        {"version 3.9", header(1, 151, "3.9 A") + record("T", 2, 0), 42},
        {"version 4 with A", header(1, 151, "4 A") + record("T", 2, 0), 0},
        {"5.6 directly followed by A", header(1, 151, "5.6A") + record("T", 2, 0), 0},
        {"letter B", header(1, 151, "5.6 B") + record("T", 2, 0), 42},
        {"no count", "Wendra Menu\n5.6 A\nx\n", 42},
        {"no title line", "Wendra Menu\n5.6 A\n1\n750 151\n", 42},
        {"no records", header(1), 43},
        {"an unknown kind letter", header(2) + record("T", 2, 0) + record("X", 2, 1), 43},
    };
    for (const Case& c : cases) {
        C_menu m(2);
        m.makeSlotWidget(0, 0, 0, 10, 10);
        m.setMenuHeight(151);
        std::istringstream in(c.text);
        EXPECT_EQ(m.readButtons(0, in, 0), c.status) << c.name;
    }
}

TEST_F(Menu_test, CountBoundsTheRecordsAndPicturesHaveTheirWords) {
    std::string text = header(3);
    for (int i = 0; i < 5; ++i) text += record("T", 2, i);
    ASSERT_EQ(read(text), 0);
    ASSERT_EQ(buttons().size(), 3u);
    // The slot's first button is the one read last; the ring runs on in reading order.
    EXPECT_EQ(buttons()[0]->subcode(), 2);
    EXPECT_EQ(buttons()[1]->subcode(), 0);
    // A 24 x 24 picture has 48 words, two per row: the next record reads right.
    const std::string pic = "T 2 7 b\targ\t=24x24+0+0\t" + words(48, "0x0001") + "\n";
    C_menu m(1);
    m.makeSlotWidget(0, 0, 0, 10, 10);
    m.setMenuHeight(151);
    std::istringstream in(header(2) + pic + record("T", 2, 8));
    ASSERT_EQ(m.readButtons(0, in, 0), 0);
    const auto b = m.buttons(0);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[1]->pictureWidth(), 24);
    EXPECT_EQ(b[0]->subcode(), 8);
    // Word bit 0 is the leftmost pixel of its row.
    const QImage img = b[1]->picture().toImage();
    EXPECT_EQ(img.pixelIndex(0, 0), 1);
    EXPECT_EQ(img.pixelIndex(1, 0), 0);
    EXPECT_EQ(img.pixelIndex(16, 5), 1);
}

TEST_F(Menu_test, KindWords) {
    struct Case {
        const char* word;
        char letter, sign;
        int group;
        bool colours;   // the four colours of the word were taken
    };
    screen_palette.menuSet[1] = screen_palette.menuSet[2] = screen_palette.menuSet[3] = true;
    screen_palette.menuSet[4] = true;
    screen_palette.menu[1] = QColor(1, 1, 1);
    screen_palette.menu[4] = QColor(4, 4, 4);
    const Case cases[] = {
        {"R0+1,2,3,4", 'R', '+', 0, false},        // group 0 is invalid: defaults there
        {"R12*1,2,3,4", 'R', '+', 12, false},      // an asterisk for the sign
        {"r12-1,2,3,4", 'r', '-', 12, true},
        {"R0x1f+", 'R', '+', 31, false},           // strtol base 0
        {"R200+", 'R', '+', 0, false},
        {"G-1,2,3", 'G', '-', 0, false},           // three colours: all defaults
        {"G+1,2,3,4x", 'G', '+', 0, true},         // what follows the fourth does not count
        {"G+1,2,3,25", 'G', '+', 0, false},        // not a menu colour
        {"T1,2,3,4", 'T', '+', 0, true},
        {"", 0, '+', 0, false},
    };
    for (const Case& c : cases) {
        char letter = '?', sign = '?';
        int group = -1;
        QColor col[4];
        C_menu::parseKindWord(c.word, letter, sign, group, col);
        EXPECT_EQ(letter, c.letter) << c.word;
        EXPECT_EQ(sign, c.sign) << c.word;
        EXPECT_EQ(group, c.group) << c.word;
        EXPECT_EQ(col[0] == QColor(1, 1, 1) && col[3] == QColor(4, 4, 4), c.colours) << c.word;
        if (!c.colours) {
            EXPECT_EQ(col[0], screen_palette.foreground) << c.word;
        }
    }
    for (int i = 1; i <= 4; ++i) screen_palette.menuSet[i] = false;
}

TEST_F(Menu_test, GeometryAndPlacement) {
    // "+-5" reads as 5: '-' separates like '+'. Only width and height: placed at (0, 0).
    ASSERT_EQ(read(header(2) + record("T", 2, 0, "arg", "=16x2+10+-5") + record("T", 2, 1, "arg", "=16x2")), 0);
    const auto b = buttons();
    EXPECT_EQ(b[1]->label()->geometry(), QRect(10, 5, 18, 4));
    EXPECT_EQ(b[0]->label()->geometry(), QRect(0, 0, 18, 4));
    // A menu scale of 1.5: X 10 and W 24 place the button at 15, 36 pixels wide before the border.
    C_menu m(1);
    m.makeSlotWidget(0, 0, 0, 10, 10);
    m.setMenuHeight(226);   // (226 - 1) / (151 - 1) = 1.5
    std::istringstream in(header(1) + "T 2 0 b\targ\t=24x24+10+0\t" + words(48) + "\n");
    ASSERT_EQ(m.readButtons(0, in, 0), 0);
    EXPECT_DOUBLE_EQ(menu_scale, 1.5);
    C_picture* p = m.buttons(0)[0];
    EXPECT_EQ(p->label()->geometry().x(), 15);
    EXPECT_EQ(p->label()->geometry().width(), 36 + 2);
    EXPECT_EQ(p->displayWidth(), 36);
    EXPECT_EQ(p->pictureWidth(), 24);
}

TEST_F(Menu_test, FaultsOfTheFileLoadWithAMessage) {
    // Design height 1: no scale from (H - 1) / 0; the buttons keep their design places.
    ASSERT_EQ(read(header(1, 1) + record("T", 2, 0, "arg", "=16x2+10+20")), 0);
    EXPECT_DOUBLE_EQ(menu_scale, 1.0);
    EXPECT_EQ(sink_.boxNumbers().size(), 1u);
    EXPECT_EQ(buttons()[0]->label()->geometry().topLeft(), QPoint(10, 20));
    sink_.clear();
    // A picture size of 0 or beyond a byte: that record is left out, the others load.
    C_menu m(1);
    m.makeSlotWidget(0, 0, 0, 10, 10);
    m.setMenuHeight(151);
    std::istringstream in(header(3) + "T 2 0 b\targ\t=0x5+0+0\t\n" + "T 2 1 b\targ\t=300x2+0+0\t" + words(38) +
                          "\n" + record("T", 2, 2));
    ASSERT_EQ(m.readButtons(0, in, 0), 0);
    ASSERT_EQ(m.buttons(0).size(), 1u);
    EXPECT_EQ(m.buttons(0)[0]->subcode(), 2);
    // Both are reported together, each with its line.
    ASSERT_EQ(sink_.boxNumbers().size(), 1u);
    const std::string report = sink_.log().back().text.str();
    EXPECT_NE(report.find("Zeile 6: Knopf 1 (2 0)"), std::string::npos) << report;
    EXPECT_NE(report.find("Zeile 7: Knopf 2 (2 1)"), std::string::npos) << report;
    // A picture cut short: the missing words are blank, not undefined.
    C_menu t(1);
    t.makeSlotWidget(0, 0, 0, 10, 10);
    t.setMenuHeight(151);
    std::istringstream cut(header(1) + "T 2 0 b\targ\t=16x4+0+0\tffff ");
    ASSERT_EQ(t.readButtons(0, cut, 0), 0);
    const QImage img = t.buttons(0)[0]->picture().toImage();
    EXPECT_EQ(img.pixelIndex(3, 0), 1);
    for (int y = 1; y < 4; ++y) EXPECT_EQ(img.pixelIndex(3, y), 0) << y;
}

TEST_F(Menu_test, SlotsAndRemoval) {
    C_menu m(2);
    int slot = -1;
    // Files are found along "~menu,!menu,$menu": the installation's std menu is there.
    EXPECT_EQ(m.loadMenu(&rec_, 0, 0, 10, 10, "no-such-menu", slot), 41);
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(m.loadMenu(&rec_, 0, 0, 10, 10, "prot", slot), 0);
    EXPECT_EQ(slot, 1);
    // Full: 43 and slot -1.
    EXPECT_EQ(m.loadMenu(&rec_, 0, 0, 10, 10, "prot", slot), 43);
    EXPECT_EQ(slot, -1);
    m.removeMenu(0, 1);
    EXPECT_EQ(m.slot(0).widget, nullptr);
    // The layer window's button stays while the window is open, and so does its slot.
    ASSERT_EQ(read(header(2) + record("T", 50, 0) + record("G+", 5, 0)), 0);
    layer_dialog_open = true;
    menu_->removeMenu(0, 1);
    ASSERT_EQ(buttons().size(), 1u);
    EXPECT_EQ(buttons()[0]->function(), 50);
    EXPECT_NE(menu_->slot(0).widget, nullptr);
    layer_dialog_open = false;
    menu_->removeMenu(0, 1);
    EXPECT_EQ(menu_->slot(0).widget, nullptr);
    EXPECT_EQ(menu_->slot(0).first, nullptr);
}

TEST_F(Menu_test, Registry) {
    EXPECT_EQ(menu_->buttonState(10, 3), -1);
    C_picture* a = reinterpret_cast<C_picture*>(0x10);
    C_picture* b = reinterpret_cast<C_picture*>(0x20);
    menu_->buttonOn(10, 3, a);
    EXPECT_EQ(menu_->buttonState(10, 3), 1);
    menu_->buttonOff(10, 3, b);
    EXPECT_EQ(menu_->buttonState(10, 3), 0);
    EXPECT_EQ(menu_->buttonOf(10, 3), a);   // the entry keeps the button it holds
    menu_->forgetButton(10, 3);
    menu_->buttonOn(10, 3, b);              // a forgotten button's place is taken again
    EXPECT_EQ(menu_->buttonOf(10, 3), b);
    menu_->forgetButton(10, 3);
    // Pairs in the same bucket stay apart: (s + f x 32767) mod 1009.
    menu_->buttonOn(0, 1009, nullptr);
    menu_->buttonOff(0, 0, nullptr);
    EXPECT_EQ(menu_->buttonState(0, 1009), 1);
    EXPECT_EQ(menu_->buttonState(0, 0), 0);
    // A button's destruction forgets the button, not the state.
    ASSERT_EQ(read(header(1) + record("G+", 5, 1, "1")), 0);
    EXPECT_EQ(menu_->buttonOf(5, 1), buttons()[0]);
    menu_->removeMenu(0, 1);
    EXPECT_EQ(menu_->buttonOf(5, 1), nullptr);
    EXPECT_EQ(menu_->buttonState(5, 1), 1);
}

TEST_F(Menu_test, TogglesKeepTheirState) {
    // Sign '-' with '1': starts on and runs with it; a failing function leaves it off with '0'.
    rec_.answers[{10, 3}] = 49;
    ASSERT_EQ(read(header(1) + record("G-", 10, 3, "1xyz")), 0);
    ASSERT_EQ(rec_.calls.size(), 1u);
    EXPECT_EQ(std::get<2>(rec_.calls[0]), "1xyz");
    C_picture* t = buttons()[0];
    EXPECT_EQ(t->state(), 0);
    EXPECT_EQ(t->argument(), "0xyz");
    EXPECT_EQ(menu_->buttonState(10, 3), 0);
    // Sign '+' and the registry's off: starts off although its argument begins with '1'.
    rec_.answers.clear();
    menu_->buttonOff(10, 4, nullptr);
    ASSERT_EQ(read(header(1) + record("G+", 10, 4, "1")), 0);
    C_picture* u = buttons()[0];
    EXPECT_EQ(u->state(), 0);
    // A press flips, registers and runs with the new state; a failure flips back.
    u->press();
    EXPECT_EQ(u->state(), 1);
    EXPECT_EQ(std::get<2>(rec_.calls.back()), "1");
    EXPECT_EQ(menu_->buttonState(10, 4), 1);
    rec_.answers[{10, 4}] = 656;
    u->press();
    EXPECT_EQ(u->state(), 1);
    EXPECT_EQ(u->argument(), "1");
    // The state survives the menu: a '+' toggle loaded again starts on.
    menu_->removeMenu(0, 1);
    menu_->makeSlotWidget(0, 0, 0, 10, 10);
    rec_.answers.clear();
    ASSERT_EQ(read(header(1) + record("G+", 10, 4, "0")), 0);
    EXPECT_EQ(buttons()[0]->state(), 1);
    EXPECT_EQ(std::get<2>(rec_.calls.back()), "1");
    // setState shows a state without running the function.
    const std::size_t n = rec_.calls.size();
    EXPECT_EQ(menu_->setButtonState(10, 4, "0"), 0);
    EXPECT_EQ(buttons()[0]->state(), 0);
    EXPECT_EQ(rec_.calls.size(), n);
}

TEST_F(Menu_test, RadioGroups) {
    ASSERT_EQ(read(header(3) + record("R7+", 10, 1) + record("r7+", 10, 2) + record("r7+", 10, 3)), 0);
    auto b = buttons();
    C_picture* first = b[1];
    C_picture* second = b[2];
    C_picture* third = b[0];
    EXPECT_EQ(first->state(), 1);
    EXPECT_EQ(first->groupNumber(), 7);
    ASSERT_EQ(rec_.calls.size(), 1u);   // only the button that starts on ran
    // The second's press switches the first off before its function runs.
    struct Watch : C_event_sink {
        C_picture* first = nullptr;
        int firstStateAtCall = -1;
        int call(int, int, const char*) override {
            firstStateAtCall = first->state();
            return 5;
        }
    } watch;
    watch.first = first;
    menu_->setDispatcher(&watch);
    second->press();
    EXPECT_EQ(watch.firstStateAtCall, 0);
    // After the failure the first is on again, also in the registry, and the second is off.
    EXPECT_EQ(first->state(), 1);
    EXPECT_EQ(menu_->buttonState(10, 1), 1);
    EXPECT_EQ(second->state(), 0);
    EXPECT_EQ(menu_->buttonState(10, 2), 0);
    menu_->setDispatcher(&rec_);
    third->press();
    EXPECT_EQ(third->state(), 1);
    EXPECT_EQ(first->state(), 0);
    // Loaded again, a '+' radio takes the registry's state: the third starts on.
    menu_->removeMenu(0, 1);
    menu_->makeSlotWidget(0, 0, 0, 10, 10);
    ASSERT_EQ(read(header(3) + record("R7+", 10, 1) + record("r7+", 10, 2) + record("r7+", 10, 3)), 0);
    b = buttons();
    EXPECT_EQ(b[1]->state(), 0);
    EXPECT_EQ(b[0]->state(), 1);
}

TEST_F(Menu_test, PushButtonsAndHistoryCopies) {
    menu_->makeSlotWidget(1, 700, 0, 30, 151);
    ASSERT_EQ(read(header(2) + record("T", 3, 1, "zeichnen") + record("T", 0, 0)), 0);
    C_picture* sub = buttons()[1];
    C_picture* unnumbered = buttons()[0];
    unnumbered->press();
    EXPECT_EQ(rec_.named, 1);   // function 0 goes by name
    EXPECT_TRUE(rec_.calls.empty());
    for (int i = 0; i < 6; ++i) sub->press();
    EXPECT_EQ(sub->state(), 0);
    ASSERT_EQ(rec_.calls.size(), 6u);
    EXPECT_EQ(std::get<2>(rec_.calls[0]), "zeichnen");
    const auto copies = buttons(1);
    ASSERT_EQ(copies.size(), 6u);
    // Rows 0, 25, 50, 75, 100 and 0 again.
    // Each copy joins the ring after the first and becomes the first: newest, then oldest on.
    const int rows[6] = {0, 0, 25, 50, 75, 100};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(copies[i]->label()->geometry().y(), rows[i]) << i;
    EXPECT_TRUE(copies[0]->label()->toolTip().isEmpty());
    copies[0]->press();
    EXPECT_EQ(std::get<2>(rec_.calls.back()), "zeichnen");
}

TEST_F(Menu_test, TooltipsAndPictureFiles) {
    EXPECT_EQ(C_picture::tooltipText(118, 5, "arg"), "Sonderlinie 5: Liniendefinition editieren");
    EXPECT_EQ(C_picture::tooltipText(13, 17, "x.wdn"), std::string(C_help_msg(2, 17).text()) + ": x.wdn");
    EXPECT_EQ(C_picture::tooltipText(13, 18, "x.wdn"), C_help_msg(2, 18).text());
    EXPECT_EQ(C_picture::tooltipText(77, 3, "arg"), C_help_msg(31, 77).text());
    EXPECT_EQ(C_picture::tooltipText(3, 1, "raster"), "Untermen\xfc \xf6" "ffnen: raster");
    EXPECT_EQ(C_picture::tooltipText(0, 1, "a"), "");
    // The shipped texts are German.
    EXPECT_EQ(C_picture::tooltipText(109, 0, "arg"), "Alle Elemente zeigen");
    EXPECT_EQ(C_picture::tooltipText(10, 3, "arg"), "Farbe 3");
    ASSERT_EQ(read(header(1) + record("T", 109, 0)), 0);
    EXPECT_EQ(buttons()[0]->label()->toolTip(), "Alle Elemente zeigen");
    // The temporary picture files count 0 to 5000, then from 0 again; none is left behind.
    picture_file_counter = 5000;
    ASSERT_EQ(read(header(1) + record("T", 2, 0)), 0);
    EXPECT_EQ(picture_file_counter, 0);
    EXPECT_TRUE(list_regular_files((root_ / "temp").string()).empty());
}

TEST_F(Menu_test, StdReadsThePictogramMenusHidden) {
    C_menu m(3);
    int slot = -1;
    ASSERT_EQ(m.loadMenu(&rec_, 0, 0, 750, 151, "std", slot), 0);
    // The pictogram menus ran their toggles and their 'R' radios: the colour 1 of P_COLOR, the
    // alignment of P_TEXT; their 'r' radios did not run.
    auto ran = [&](int f, int s) {
        for (const auto& c : rec_.calls)
            if (std::get<0>(c) == f && std::get<1>(c) == s) return true;
        return false;
    };
    EXPECT_TRUE(ran(10, 1));
    EXPECT_TRUE(ran(10, 105));
    EXPECT_TRUE(ran(10, 268));
    EXPECT_FALSE(ran(10, 2));
    EXPECT_FALSE(ran(10, 106));
    int hidden = 0, shown = 0;
    for (C_picture* b : m.buttons(slot)) (b->label()->isHidden() ? hidden : shown) += 1;
    EXPECT_GT(hidden, 10);
    EXPECT_EQ(shown, 48);
    // Hidden radios of the pictogram menus leave the registry alone.
    EXPECT_EQ(m.buttonState(10, 1), -1);
    EXPECT_EQ(m.buttonState(10, 268), 1);
}

TEST_F(Menu_test, EveryFunctionAndCommandIsInAMenu) {
    // Every numbered function of the table and every command 0..306 has a button somewhere.
    std::set<std::pair<int, int>> seen;
    for (const std::string& name : list_regular_files(WENDRA_SOURCE_DIR "/data/menu")) {
        C_menu m(1);
        m.makeSlotWidget(0, 0, 0, 10, 10);
        m.setMenuHeight(151);
        std::ifstream in(std::string(WENDRA_SOURCE_DIR "/data/menu/") + name, std::ios::binary);
        ASSERT_EQ(m.readButtons(0, in, 0), 0) << name;
        for (C_picture* b : m.buttons(0)) seen.insert({b->function(), b->subcode()});
    }
    const int empty[] = {0, 24, 25, 26, 27, 28, 29, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 45, 46, 47, 48,
                         57, 58, 59, 66, 79, 80, 81, 82, 83, 89, 90, 91, 94, 98, 103, 106, 108, 112, 131,
                         119, 136, 137, 138, 139};
    for (int f = 1; f < 140; ++f) {
        if (std::find(std::begin(empty), std::end(empty), f) != std::end(empty)) continue;
        bool found = false;
        for (const auto& p : seen) found = found || p.first == f;
        EXPECT_TRUE(found) << "function " << f;
    }
    for (int n = 0; n <= 306; ++n) EXPECT_TRUE(seen.count({20, n})) << "command " << n;
}

// Every button that makes a line type current names the type, in its label and its tooltip;
// a type drawn by a line-style file carries the name that file gives it. Every type has a button.
TEST_F(Menu_test, EveryLineTypeButtonNamesItsType) {
    auto lineType = [](int s) {
        if (s >= 96 && s <= 99) return s - 96;
        if (s == 100) return 61;
        if (s >= 230 && s <= 244) return s - 226;
        if (s >= 246 && s <= 265) return s - 227;
        if (s >= 313 && s <= 334) return s - 274;
        return -1;
    };
    auto bare = [](const std::string& text) {
        // Nothing but "Linientyp" and a number (or a number alone).
        std::string rest = text.rfind("Linientyp", 0) == 0 ? text.substr(9) : text;
        return rest.find_first_not_of(" 0123456789|:") == std::string::npos;
    };
    std::set<int> named;
    for (const std::string& name : list_regular_files(WENDRA_SOURCE_DIR "/data/menu")) {
        C_menu m(1);
        m.makeSlotWidget(0, 0, 0, 10, 10);
        m.setMenuHeight(151);
        std::ifstream in(std::string(WENDRA_SOURCE_DIR "/data/menu/") + name, std::ios::binary);
        ASSERT_EQ(m.readButtons(0, in, 0), 0) << name;
        for (C_picture* b : m.buttons(0)) {
            const int type = b->function() == 10 ? lineType(b->subcode()) : -1;
            if (type < 0) continue;
            const std::string tip = b->label()->toolTip().toStdString();
            EXPECT_FALSE(bare(b->name())) << name << ": " << b->name();
            EXPECT_FALSE(bare(tip)) << name << ": " << tip;
            EXPECT_EQ(tip.rfind("Linientyp " + std::to_string(type) + ": ", 0), 0u) << name << ": " << tip;
            const int file = type < 40 ? type - 3 : type;
            std::ifstream style(std::string(WENDRA_SOURCE_DIR "/data/lib/linestyles/") + std::to_string(file),
                                std::ios::binary);
            std::string first, second;
            if (type > 3 && type != 61 && std::getline(style, first) && std::getline(style, second)) {
                // "Linientyp N: name (how it is drawn)": the label is the name.
                const std::string given = second.substr(second.find(": ") + 2);
                // (The record's name field keeps the blank after the subcode.)
                const std::string label = b->name().substr(b->name().find_first_not_of(' '));
                EXPECT_EQ(given.substr(0, given.find(" (")), label) << name;
                EXPECT_EQ(QString::fromLatin1(second.c_str()).toStdString(), tip) << name;
            }
            named.insert(type);
        }
    }
    for (int type = 0; type <= 61; ++type) EXPECT_TRUE(named.count(type)) << "no button for line type " << type;
}

// At the window size of a 1280 x 1024 screen every shipped menu in its place of the menu area:
// each button's picture lies inside its panel and each panel inside the menu, and loading
// reports nothing.
TEST_F(Menu_test, EveryShippedMenuFitsItsPlaceAtTheDefaultSize) {
    int width = 0, height = 0, menuWidth = 0, menuHeight = 0;
    C_main_window::layoutFor(1280, 1024, 0, 0, width, height, menuWidth, menuHeight);
    int files = 0;
    for (const std::string& name : list_regular_files(WENDRA_SOURCE_DIR "/data/menu")) {
        // The menu editor's control menus ("me_*") lie in the editor's own window (its tests).
        if (name.rfind("me_", 0) == 0) continue;
        // The main menu left, the strip menu at the right edge, every other one as a sub-menu.
        const int slotWidth = name == "std" ? menuWidth : name == "prot" ? 30 : width - menuWidth - 176;
        C_menu m(1);
        m.makeSlotWidget(0, 0, 0, slotWidth, menuHeight);
        m.setMenuHeight(menuHeight);
        std::ifstream in(std::string(WENDRA_SOURCE_DIR "/data/menu/") + name, std::ios::binary);
        sink_.clear();
        ASSERT_EQ(m.readButtons(0, in, 0, name.c_str()), 0) << name;
        EXPECT_GE(menu_scale, 1.0) << name;
        EXPECT_EQ(m.lastReport(), "") << name;
        EXPECT_TRUE(sink_.boxNumbers().empty()) << name;
        for (C_picture* b : m.buttons(0)) {
            const QRect ink = b->inkRect();
            EXPECT_FALSE(ink.isEmpty()) << name << " " << b->name();
            EXPECT_TRUE(b->label()->contentsRect().contains(ink)) << name << " " << b->name();
            EXPECT_TRUE(QRect(0, 0, slotWidth, menuHeight).contains(b->label()->geometry())) << name << " " << b->name();
            EXPECT_FALSE(b->label()->toolTip().isEmpty()) << name << " " << b->name();
        }
        ++files;
    }
    EXPECT_GT(files, 30);
}

// A faulty menu file still loads its buttons; what is wrong is reported once, by line: a panel
// outside the menu, a function or a command that does not exist. (A picture always fits its
// panel at the design size or larger; a window smaller than the design cuts every picture,
// which is not the file's fault and not reported.)
TEST_F(Menu_test, AFaultyMenuFileIsReportedOnceByLine) {
    C_menu m(1);
    m.makeSlotWidget(0, 0, 0, 100, 60);
    m.setMenuHeight(151);
    std::istringstream in(header(6) +
                          "T 2 0 fine\targ\t=16x2+0+0\t" + words(2) + "\n" +               // line 6
                          "T 2 1 big\targ\t=24x24+0+10\t" + words(48) + "\n" +            // all inked, fits
                          "T 2 2 outside\targ\t=16x2+120+0\t" + words(2) + "\n" +        // beyond 100
                          "T 24 0 nofunction\targ\t=16x2+0+40\t" + words(2) + "\n" +     // an empty slot
                          "T 20 307 nocommand\targ\t=16x2+20+40\t" + words(2) + "\n" +   // beyond 306
                          "T 20 306 lastcommand\targ\t=16x2+40+40\t" + words(2) + "\n");
    ASSERT_EQ(m.readButtons(0, in, 0, "kaputt"), 0);
    EXPECT_EQ(m.buttons(0).size(), 6u);
    const std::string expected = std::string("Zeile 8: ") + C_message(1455).text() + "\n" +
                                 "Zeile 9: " + C_message(1456).text() + "\n" + "Zeile 10: " + C_message(1457).text() +
                                 "\n";
    EXPECT_EQ(m.lastReport(), expected);
    ASSERT_EQ(sink_.boxNumbers().size(), 1u);
    EXPECT_EQ(sink_.log().back().text.str(), std::string(C_message(1453).text()) + " kaputt:\n" + expected);
    // Shrunk to half the design, the big picture is cut, but nothing is reported.
    C_menu small(1);
    small.makeSlotWidget(0, 0, 0, 100, 60);
    small.setMenuHeight(76);
    std::istringstream again(header(1) + "T 2 1 big\targ\t=24x24+0+10\t" + words(48) + "\n");
    sink_.clear();
    ASSERT_EQ(small.readButtons(0, again, 0, "klein"), 0);
    EXPECT_FALSE(small.buttons(0)[0]->label()->contentsRect().contains(small.buttons(0)[0]->inkRect()));
    EXPECT_EQ(small.lastReport(), "");
    EXPECT_TRUE(sink_.boxNumbers().empty());
    EXPECT_TRUE(builtin_function_exists(1));
    EXPECT_TRUE(builtin_function_exists(135));
    EXPECT_FALSE(builtin_function_exists(24));
    EXPECT_FALSE(builtin_function_exists(140));
    EXPECT_FALSE(builtin_function_exists(0));
}

// The main screen's requests: queued outside a run, carried out by processRequests; a
// replaced menu is hidden at once and deleted when the posted event arrives.
class Menu_screen_test : public Shell_test, private C_headless_application {};

TEST_F(Menu_screen_test, RequestsWaitForTheEndOfTheEvent) {
    auto* window = new C_main_window;
    window->placeOnScreen(false);
    Recorder rec;
    auto* screen = new C_main_screen(&rec, window);
    screen_display = screen->canvas();
    // Construction queued "std" and "prot"; nothing is loaded yet and the screen is not ready.
    EXPECT_EQ(screen->queuedRequests(), 2);
    EXPECT_EQ(screen->mainMenuSlot(), -1);
    EXPECT_EQ(screen_ready, 0);
    screen->processRequests();
    EXPECT_EQ(screen->queuedRequests(), 0);
    EXPECT_EQ(screen->mainMenuSlot(), 0);
    EXPECT_EQ(screen->stripMenuSlot(), 1);
    EXPECT_EQ(screen_ready, 1);
    C_menu* menus = screen->menus();
    // A sub-menu request waits; a missing one shows 41 and leaves the shown sub-menu.
    EXPECT_EQ(screen->loadSubMenu("raster"), 0);
    EXPECT_EQ(screen->subMenuSlot(), -1);
    screen->processRequests();
    const int sub = screen->subMenuSlot();
    ASSERT_EQ(sub, 2);
    screen->loadSubMenu("no-such-menu");
    sink_.clear();
    screen->processRequests();
    EXPECT_EQ(sink_.boxNumbers(), std::vector<int>{41});
    EXPECT_EQ(screen->subMenuSlot(), sub);
    // A second sub-menu hides the first at once; the deletion event removes it.
    screen->loadSubMenu("ebenen");
    screen->processRequests();
    EXPECT_EQ(screen->subMenuSlot(), 3);
    EXPECT_NE(menus->slot(sub).widget, nullptr);
    for (C_picture* b : menus->buttons(sub)) EXPECT_TRUE(b->label()->isHidden());
    QCoreApplication::sendPostedEvents(window, menu_deletion_event);
    EXPECT_EQ(menus->slot(sub).widget, nullptr);
    // A strip menu loaded twice stays in both slots.
    screen->loadStripMenu("prot");
    screen->processRequests();
    EXPECT_NE(menus->slot(1).widget, nullptr);
    EXPECT_EQ(screen->stripMenuSlot(), 2);
    screen_display = nullptr;
    delete window;   // with its main screen
    screen_ready = 0;
}

} // namespace

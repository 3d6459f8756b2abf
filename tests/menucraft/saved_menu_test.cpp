// tests/menucraft/saved_menu_test.cpp - the shipped menus as the editors save them: every menu
// holds the panel size the editors write, and the main menu saved by either editor without a
// change reads in the drawing program with no message and every button where it was.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QLabel>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/function.h"
#include "core/platform.h"
#include "shell/main_window.h"
#include "shell/menu/menu.h"
#include "shell/menu/picture.h"
#include "tests/menucraft/editor_fixture.h"
#include "tests/tools/gui_testing.h"
#include "tools/menucraft/menu_file.h"

namespace fs = std::filesystem;

namespace {

QApplication& app() { return gui_testing::application("menucraft_saved_menu_test"); }

struct No_calls : C_event_sink {
    int call(int, int, const char*) override { return 0; }
    int callNamed(const char*, const char*) override { return 0; }
};

std::string file_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each shipped menu, read by the editors' reader, has the panel size in its line 4 that the
// editors compute when they write it (their menu area height of 125): saving it unchanged
// keeps the design size the drawing program scales it by.
TEST_F(Editor_test, EveryShippedMenuHoldsThePanelSizeTheEditorsWrite) {
    int files = 0;
    for (const std::string& name : list_regular_files(WENDRA_SOURCE_DIR "/data/menu")) {
        if (name.rfind("me_", 0) == 0) continue;   // the editors' own control menus are never saved
        for (const bool x11 : {false, true}) {
            C_menu_read_rules rules;
            rules.signedGeometry = x11;
            C_menu_file f;
            ASSERT_EQ(read_menu_text(file_text(fs::path(WENDRA_SOURCE_DIR "/data/menu") / name), rules, nullptr, f), 0)
                << name;
            int width = 0, height = 0;
            menu_panel_size(f.records, C_editor_options().areaHeight, width, height);
            EXPECT_EQ(width, f.panelWidth) << name << (x11 ? " (xmenucraft)" : " (menucraft)");
            EXPECT_EQ(height, f.panelHeight) << name << (x11 ? " (xmenucraft)" : " (menucraft)");
        }
        ++files;
    }
    EXPECT_GT(files, 30);
}

// The buttons the drawing program makes of a menu file at the window size of a 1280 x 1024
// screen: name and place of each label, in file order; the report of the reading.
struct Shown {
    std::vector<std::tuple<std::string, int, int, int, int>> labels;
    std::string report;
    bool inside = true;
};

Shown shown_by_the_drawing_program(const std::string& text, const char* name) {
    int width = 0, height = 0, menuWidth = 0, menuHeight = 0;
    C_main_window::layoutFor(1280, 1024, 0, 0, width, height, menuWidth, menuHeight);
    No_calls calls;
    C_menu m(1);
    m.setDispatcher(&calls);
    m.makeSlotWidget(0, 0, 0, menuWidth, menuHeight);
    m.setMenuHeight(menuHeight);
    std::istringstream in(text);
    Shown out;
    if (m.readButtons(0, in, 0, name) != 0) {
        out.report = "not read";
        return out;
    }
    out.report = m.lastReport();
    for (C_picture* b : m.buttons(0)) {
        const QRect g = b->label()->geometry();
        out.labels.emplace_back(b->name(), g.x(), g.y(), g.width(), g.height());
        out.inside = out.inside && QRect(0, 0, menuWidth, menuHeight).contains(g) &&
                     b->label()->contentsRect().contains(b->inkRect());
    }
    std::sort(out.labels.begin(), out.labels.end());
    return out;
}

// The main menu loaded into menu area 1 of each editor and saved under another name without a
// change: the drawing program reads it with no message, every button inside the menu, each
// where the shipped file puts it (none missing, moved or added).
TEST_F(Editor_test, TheMainMenuSavedByEitherEditorShowsAsBefore) {
    app();
    const std::string shipped = file_text(fs::path(WENDRA_SOURCE_DIR "/data/menu") / "std");
    const Shown before = shown_by_the_drawing_program(shipped, "std");
    ASSERT_EQ(before.report, "");
    ASSERT_EQ(before.labels.size(), 48u);
    ASSERT_TRUE(before.inside);
    for (const bool x11 : {false, true}) {
        SCOPED_TRACE(x11 ? "xmenucraft" : "menucraft");
        editor_.reset();
        start(C_editor_options(), x11);
        load(0, "std");
        ASSERT_EQ(area(0).size(), 48u);
        sink_.answerText("std_saved");
        command(3);
        const std::string saved = file_text(root_ / "user" / "menu" / "std_saved");
        ASSERT_FALSE(saved.empty());
        sink_.clear();
        const Shown after = shown_by_the_drawing_program(saved, "std_saved");
        EXPECT_EQ(after.report, "");
        EXPECT_TRUE(sink_.boxNumbers().empty());
        EXPECT_TRUE(after.inside);
        EXPECT_EQ(after.labels, before.labels);
        fs::remove(root_ / "user" / "menu" / "std_saved");
    }
}

} // namespace

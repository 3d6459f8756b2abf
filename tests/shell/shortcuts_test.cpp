// tests/shell/shortcuts_test.cpp - the shortcuts file: fields, inherited numbers, the first of
// two equal keys, the copy of the installation's file and the settings switch.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/shortcuts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/shell/shell_fixture.h"

namespace {

TEST(ShortcutTable, FieldsAndInheritedNumbers) {
    C_shortcut_table t;
    t.parse("# comment\r\n"
            "Help\t16777264\t43\t0\r\n"              // F1 -> function 43, subcode 0
            "Zoom\t\t\t65\t2\t7\tZoom all\tnote\n"   // runs of tabs count as one
            "Inherit\t66\n"                          // function and subcode of the line before
            "NoKey\tabc\t9\t9\n"                     // key 0: nothing, but its numbers pass on
            "Next\t67\n"
            "\n"
            "Twice\t65\t1\t1\n");
    ASSERT_EQ(t.count, 5);
    EXPECT_EQ(t.entries[0].key, 16777264);
    EXPECT_EQ(t.entries[0].function, 43);
    EXPECT_EQ(t.entries[0].subcode, 0);
    EXPECT_STREQ(t.entries[0].argument.text(), "");
    EXPECT_EQ(t.entries[1].function, 2);
    EXPECT_EQ(t.entries[1].subcode, 7);
    EXPECT_STREQ(t.entries[1].argument.text(), "Zoom all");
    EXPECT_EQ(t.entries[2].function, 2);
    EXPECT_EQ(t.entries[2].subcode, 7);
    EXPECT_EQ(t.entries[3].function, 9);
    // The first of two equal keys fires.
    EXPECT_EQ(t.find(65)->function, 2);
    EXPECT_EQ(t.find(99), nullptr);
}

TEST(ShortcutTable, HoldsFiftyEntries) {
    std::ostringstream text;
    for (int i = 1; i <= 60; ++i) text << "k\t" << i << "\t1\t0\n";
    C_shortcut_table t;
    t.parse(text.str());
    EXPECT_EQ(t.count, shortcut_capacity);
    EXPECT_EQ(t.find(51), nullptr);
}

class Shortcut_file : public Shell_test {};

TEST_F(Shortcut_file, TheInstallationsFileIsCopiedAndRead) {
    load_shortcuts();
    EXPECT_TRUE(std::filesystem::exists(user() / "defaults" / "shortcuts.cfg"));
    ASSERT_GT(shortcut_table.count, 0);
    // F5 shows the whole drawing area.
    const C_shortcut* f5 = shortcut_table.find(0x01000034);
    ASSERT_NE(f5, nullptr);
    EXPECT_EQ(f5->function, 2);
    EXPECT_EQ(f5->subcode, 0);
    // The user's own file is read as it is, not replaced.
    writeUserFile("defaults/shortcuts.cfg", "Mine\t70\t68\t0\n");
    load_shortcuts();
    EXPECT_EQ(shortcut_table.count, 1);
    EXPECT_EQ(shortcut_table.find(70)->function, 68);
}

TEST_F(Shortcut_file, TheSettingsSwitchDecidesWhetherKeysAreLookedUp) {
    writeUserFile("defaults/shortcuts.cfg", "Mine\t70\t68\t0\n");
    load_shortcuts();
    settings.loadText("179\t0\n");
    EXPECT_EQ(find_shortcut(70), nullptr);
    settings.loadText("179\t1\n");
    ASSERT_NE(find_shortcut(70), nullptr);
    settings.loadText("179\t0\n");
}

TEST_F(Shortcut_file, AMissingFileLeavesTheTableEmpty) {
    setenv("WENDRA", (root_ / "nowhere").c_str(), 1);
    reset_path_state_for_testing();
    init_user_dir();
    load_shortcuts();
    EXPECT_EQ(shortcut_table.count, 0);
}

} // namespace

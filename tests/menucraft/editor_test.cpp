// tests/menucraft/editor_test.cpp - the menu editor headless: the start, placing on the grid
// with its clamping, picking up, replacing, deleting and moving, radio groups, saving (ring
// order, full paths, failures, the numbering of function 95), the commands and presets, the
// property dialogue, and the hand-off to a fake picture editor with its 24 x 24 rule.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/menucraft/editor_fixture.h"

#include <unistd.h>

#include "core/platform.h"
#include "core/xbm.h"

namespace fs = std::filesystem;

TEST_F(Editor_test, StartShowsTheControlMenuAreasTextsAndTemplate) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int controlButtons, controlWidth, indentation;
    };
    const Case cases[] = {
        {"user", {}, 30, 377, 13},
        {"developer", {"-d"}, 22, 276, 20},
        {"alp", {"-alp"}, 22, 276, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fe_ = Fake_frontend();
        C_editor_options o;
        ASSERT_EQ(parse_editor_options(c.args, false, o), 0);
        C_menu_editor& e = start(o);
        ASSERT_GE(e.controlSlot(), 0);
        EXPECT_EQ(static_cast<int>(e.buttons(e.controlSlot()).size()), c.controlButtons);
        EXPECT_EQ(fe_.areas[e.controlSlot()].w, c.controlWidth);
        EXPECT_EQ(fe_.areas[e.controlSlot()].h, 51);
        // Every control button runs an editor command.
        for (const C_edit_button* b : e.buttons(e.controlSlot())) {
            EXPECT_EQ(b->data.function, 97);
            EXPECT_EQ(b->listener, T_listener::none);
        }
        ASSERT_GE(e.areaSlot(0), 0);
        EXPECT_EQ(fe_.areas[e.areaSlot(0)].y, 138);
        EXPECT_EQ(fe_.areas[e.areaSlot(1)].y, 295);
        EXPECT_TRUE(area(0).empty());
        EXPECT_EQ(fe_.texts[T_text_box::title], C_menu_editor::messageText(933));
        EXPECT_EQ(fe_.texts[T_text_box::label1], C_menu_editor::messageText(934) + "1: ");
        EXPECT_EQ(fe_.texts[T_text_box::hint].find_first_not_of(' '), static_cast<std::size_t>(c.indentation));
        ASSERT_NE(e.templateButton(), nullptr);
        EXPECT_EQ(e.templateButton()->data.name, "TempButton");
        EXPECT_EQ(e.templateButton()->data.group, 255);
        ASSERT_NE(e.preview(), nullptr);
        EXPECT_EQ(e.preview()->data.width, 72);
        EXPECT_EQ(e.preview()->data.x, 676 - 71);
        editor_.reset();
    }
}

TEST_F(Editor_test, PlacingSnapsToTheGridAndStaysInTheArea) {
    struct Case {
        int px, py, w, h, x, y;
    };
    const Case cases[] = {
        {37, 62, 24, 24, 25, 50},     // down to the 25-pixel grid
        {670, 10, 24, 24, 650, 0},    // 650 + 24 fits into 676
        {675, 10, 40, 24, 636, 0},    // 650 + 40 does not: W - w
        {0, 124, 24, 24, 0, 100},     // 100 + 24 ends on H - 1
        {0, 124, 24, 30, 0, 94},      // H - 1 - h
    };
    C_menu_editor& e = start();
    for (const Case& c : cases) {
        e.resizePicture(c.w, c.h);
        const std::size_t before = area(1).size();
        e.areaPress(e.areaSlot(1), c.px, c.py, 1001);   // every mouse button places
        ASSERT_EQ(area(1).size(), before + 1);
        const C_edit_button* b = area(1).front();    // the new anchor
        EXPECT_EQ(b->data.x, c.x) << c.px << "," << c.py;
        EXPECT_EQ(b->data.y, c.y) << c.px << "," << c.py;
        EXPECT_EQ(b->listener, T_listener::edit);
    }
    EXPECT_TRUE(e.areaChanged(1));
    EXPECT_FALSE(e.areaChanged(0));
    // Presses on the control menu, and presses in the delete and move modes, place nothing.
    e.areaPress(e.controlSlot(), 300, 10, 1003);
    command(7);
    e.areaPress(e.areaSlot(0), 10, 10, 1003);
    command(16);
    e.areaPress(e.areaSlot(0), 10, 10, 1003);
    EXPECT_TRUE(area(0).empty());
    EXPECT_EQ(static_cast<int>(e.buttons(e.controlSlot()).size()), 30);
}

TEST_F(Editor_test, MousePicksUpReplacesDeletesAndMoves) {
    writeMenu("m", menu_text({"T", "T", "T"}));
    C_menu_editor& e = start();
    load(0, "m");
    ASSERT_EQ(area(0).size(), 3u);
    EXPECT_EQ(e.areaName(0), "m");
    EXPECT_NE(fe_.texts[T_text_box::label1].find("1:  m"), std::string::npos);
    auto find = [&](int subcode) -> C_edit_button* {
        for (C_edit_button* b : area(0))
            if (b->data.subcode == subcode) return b;
        return nullptr;
    };
    // Left click: picked up into the template and the preview.
    press(find(1), 1003);
    EXPECT_EQ(e.templateButton()->data.subcode, 1);
    EXPECT_EQ(e.templateButton()->data.words[0], 2);
    EXPECT_EQ(e.preview()->data.words[0], 0x38);   // bit 1 three times enlarged: columns 3 to 5
    EXPECT_FALSE(e.areaChanged(0));
    // Right click: replaced by the template at its place.
    press(find(2), 1001);
    EXPECT_EQ(find(2), nullptr);
    EXPECT_EQ(area(0).size(), 3u);
    EXPECT_EQ(area(0).front()->data.x, 50);
    EXPECT_TRUE(e.areaChanged(0));
    // Delete mode acts once.
    command(7);
    EXPECT_EQ(e.mode(), 1);
    EXPECT_EQ(fe_.texts[T_text_box::message], C_menu_editor::messageText(350));
    press(find(0));
    EXPECT_EQ(area(0).size(), 2u);
    EXPECT_EQ(e.mode(), 0);
    // Move: choose, follow the pointer, put down.
    command(16);
    C_edit_button* moving = area(0).front();
    press(moving);
    EXPECT_EQ(e.mode(), 4);
    e.areaMotion(e.areaSlot(0), 200, 60);
    EXPECT_EQ(moving->data.x, 188);
    EXPECT_EQ(moving->data.y, 48);
    e.buttonMotion(*moving, 2000, 2000);   // clamped into the area
    EXPECT_EQ(moving->data.x, 676 - 24);
    EXPECT_EQ(moving->data.y, 124 - 24);
    e.areaMotion(e.areaSlot(1), 10, 10);   // another area: ignored
    EXPECT_EQ(moving->data.x, 676 - 24);
    press(moving);
    EXPECT_EQ(e.mode(), 0);
    // A control button in the move mode runs its command and ends the mode.
    command(16);
    C_edit_button* newTemplate = nullptr;
    for (C_edit_button* b : e.buttons(e.controlSlot()))
        if (b->data.subcode == 18) newTemplate = b;
    press(newTemplate);
    EXPECT_EQ(e.mode(), 0);
    EXPECT_EQ(e.templateButton()->data.subcode, 0);
}

TEST_F(Editor_test, TheOnlyButtonGoneLeavesAnUnnamedArea) {
    writeMenu("one", menu_text({"T"}));
    C_menu_editor& e = start();
    load(0, "one");
    command(7);
    press(area(0).front());
    EXPECT_TRUE(area(0).empty());
    EXPECT_EQ(e.areaName(0), "");
    EXPECT_FALSE(e.areaChanged(0));
    load(1, "one");
    press(area(1).front(), 1001);
    EXPECT_EQ(area(1).size(), 1u);
    EXPECT_EQ(e.areaName(1), "");
    EXPECT_TRUE(e.areaChanged(1));
}

TEST_F(Editor_test, RadioButtonsOfAGroup) {
    writeMenu("radio", "Wendra Menu\n5.6 A\n3\n676 125\nt\n"
                       "R7-0,0,0,0 2 0 a\targ\t=24x24+0+0\t\n"
                       "r7-0,0,0,0 2 1 b\targ\t=24x24+25+0\t\n"
                       "R8-0,0,0,0 2 2 c\targ\t=24x24+50+0\t\n");
    C_menu_editor& e = start();
    load(0, "radio");
    ASSERT_EQ(area(0).size(), 3u);
    // Placing an R template of group 7 makes the other R of group 7 an r; group 8 stays.
    e.templateButton()->data.kind = 'R';
    e.templateButton()->data.group = 7;
    e.areaPress(e.areaSlot(0), 200, 0, 1003);
    std::map<int, char> kinds;
    for (const C_edit_button* b : area(0)) kinds[b->data.group * 10 + b->data.subcode] = b->data.kind;
    EXPECT_EQ(kinds[70], 'r');
    EXPECT_EQ(kinds[71], 'r');
    EXPECT_EQ(kinds[82], 'R');
    // A group the readers refuse (above 199) is placed as group 0 with the default colours.
    e.templateButton()->data.group = 230;
    e.templateButton()->data.colours[0] = 1;
    e.templateButton()->data.colours[1] = e.templateButton()->data.colours[2] = e.templateButton()->data.colours[3] = 2;
    e.areaPress(e.areaSlot(0), 300, 0, 1003);
    EXPECT_EQ(area(0).front()->data.group, 0);
    EXPECT_TRUE(area(0).front()->data.defaultColours());
}

TEST_F(Editor_test, SavingWritesTheRingFromTheAnchorByFullPath) {
    writeMenu("ring", menu_text({"T", "G", "r", "T"}));
    C_menu_editor& e = start();
    load(0, "ring");
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    sink_.answerText("saved");
    command(3);
    char after[4096];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(before, after);   // the working directory is never changed
    const std::string text = readFile(root_ / "user" / "menu" / "saved");
    C_menu_file f;
    ASSERT_EQ(read_menu_text(text, C_menu_read_rules(), nullptr, f), 0);
    std::vector<int> order;
    for (const C_menu_record& r : f.records) order.push_back(r.subcode);
    EXPECT_EQ(order, (std::vector<int>{3, 0, 1, 2}));   // the last record first
    EXPECT_NE(text.find("Wendra-Menue <saved>"), std::string::npos);
    EXPECT_EQ(e.areaName(0), "saved");
    EXPECT_FALSE(e.areaChanged(0));
    EXPECT_TRUE(fs::exists(root_ / "user" / "menu" / "ring"));   // nothing else touched

    // An absolute name: its folder is made (one level).
    const fs::path other = root_ / "elsewhere" / "abs";
    sink_.answerText(other.c_str());
    command(3);
    EXPECT_TRUE(fs::exists(other));
    // A place that cannot be written: message 349, the old name and the changed flag stay.
    e.areaPress(e.areaSlot(0), 400, 50, 1003);
    const fs::path blocked = root_ / "elsewhere" / "abs" / "sub" / "x";
    sink_.answerText(blocked.c_str());
    command(3);
    EXPECT_EQ(sink_.boxNumbers().back(), 349);
    EXPECT_TRUE(e.areaChanged(0));
    EXPECT_EQ(e.areaName(0), other.string());
    // An empty area asks nothing.
    const std::size_t asked = sink_.log().size();
    command(5);
    EXPECT_EQ(sink_.log().size(), asked);
}

TEST_F(Editor_test, PlaceholdersOfFunction95AreNumberedOnSaving) {
    struct Case {
        const char* what;
        std::string readLast;   // the menu read last before placing ("" the control menu)
        std::vector<int> expected;
    };
    writeMenu("with7", menu_text({"T", "T", "T", "T", "T", "T", "T", "T"}, 95));   // subcodes 0 to 7
    const Case cases[] = {
        {"only the control menu read", "", {2, 3}},
        {"a function-95 subcode 7 read last", "with7", {8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fe_ = Fake_frontend();
        C_menu_editor& e = start();
        if (!c.readLast.empty()) {
            load(1, c.readLast);
        }
        sink_.answerText("DN 100");
        command(25);   // nominal pressure: function 95, placeholder 10000
        EXPECT_EQ(e.templateButton()->data.subcode, 10000);
        e.areaPress(e.areaSlot(0), 0, 0, 1003);
        e.areaPress(e.areaSlot(0), 50, 0, 1003);
        sink_.answerText("numbered");
        command(3);
        std::vector<int> subcodes;
        for (const C_edit_button* b : area(0)) subcodes.push_back(b->data.subcode);
        EXPECT_EQ(subcodes, c.expected);   // in the buttons too
        editor_.reset();
    }
}

TEST_F(Editor_test, Presets) {
    struct Case {
        int subcode;
        std::vector<std::string> answers;   // "" cancels: the template's argument stays
        const char* name;
        int function, code;
        char kind;
        int group;
        std::string argument;
    };
    const Case cases[] = {
        {12, {"std"}, "HAUPTMENUE", 3, 0, 'T', 255, "std"},
        {15, {"sym"}, "SYMBOL", 13, 17, 'r', 1, "sym"},
        {20, {""}, "UNIXTTY", 17, 3, 'T', 255, "xterm -sb -sl 256 -fn 9x15 -g =80x25+200+240 -e arg&"},
        {20, {"top"}, "UNIXTTY", 17, 3, 'T', 255, "xterm -sb -sl 256 -fn 9x15 -g =80x25+200+240 -e top&"},
        {21, {"doc", "12", "3"}, "DOKUMENT", 19, 13, 'T', 255, "doc"},
        {23, {"rohr"}, "ALP_lade_Rohr_normdatei", 95, 10200, 'r', 21, "rohr"},
        {32, {"eb"}, "EBENENDEFINITION", 50, 24, 'r', 29, "eb"},
        {34, {"d"}, "plot_delta", 10, 400, 'r', 49, "d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subcode);
        fe_ = Fake_frontend();
        C_menu_editor& e = start();
        for (const std::string& a : c.answers)
            if (a.empty()) sink_.answerCancel();
            else sink_.answerText(a.c_str());
        command(c.subcode);
        const C_menu_record& t = e.templateButton()->data;
        EXPECT_EQ(t.name, c.name);
        EXPECT_EQ(t.function, c.function);
        EXPECT_EQ(t.subcode, c.code);
        EXPECT_EQ(t.kind, c.kind);
        EXPECT_EQ(t.group, c.group);
        EXPECT_EQ(t.argument, c.argument);
        EXPECT_EQ(sink_.pendingAnswers(), 0u);
        editor_.reset();
    }
    // A function-95 preset keeps an R on.
    fe_ = Fake_frontend();
    C_menu_editor& e = start();
    // An empty argument and no answer: only the terminal's words.
    e.templateButton()->data.argument.clear();
    sink_.answerCancel();
    command(20);
    EXPECT_EQ(e.templateButton()->data.argument, "xterm -sb -sl 256 -fn 9x15 -g =80x25+200+240 &");
    e.templateButton()->data.kind = 'R';
    sink_.answerText("dn");
    command(26);
    EXPECT_EQ(e.templateButton()->data.kind, 'R');
    // Presets do not rebuild the preview.
    EXPECT_EQ(e.preview()->data.name, "TempButton");
}

TEST_F(Editor_test, PropertyDialogue) {
    C_menu_editor& e = start();
    // kind, group, mark, function, subcode, name, argument, colours
    for (const char* a : {"R", "300", "x", "13", "16", "Zeichnung", "drw", "1,2,3,4"}) sink_.answerText(a);
    command(9);
    const C_menu_record& t = e.templateButton()->data;
    EXPECT_EQ(t.kind, 'R');
    EXPECT_EQ(t.group, 300 & 0xFF);
    EXPECT_EQ(t.mark, '+');
    EXPECT_EQ(t.function, 13);
    EXPECT_EQ(t.subcode, 16);
    EXPECT_EQ(t.name, "Zeichnung");
    EXPECT_EQ(t.argument, "drw");
    EXPECT_EQ(std::vector<int>(t.colours, t.colours + 4), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(e.preview()->data.name, "Zeichnung");   // rebuilt
    // Colours: a bad list keeps them (1054), a 0 or undefined one takes the defaults (1055).
    struct Case {
        const char* answer;
        std::vector<int> colours;
        int box;
    };
    const Case cases[] = {{"1,2,3", {1, 2, 3, 4}, 1054}, {"rot", {1, 2, 3, 4}, 1054}, {"1,2,9,4", {1, 2, 3, 4}, 1054},
                          {"1,0,3,4", {0, 0, 0, 0}, 1055}, {"5,4,3,2,1", {5, 4, 3, 2}, 0}};
    for (const Case& c : cases) {
        sink_.clear();
        if (e.templateButton()->data.defaultColours()) {
            for (int i = 0; i < 4; ++i) e.templateButton()->data.colours[i] = i + 1;
        }
        sink_.answerText(c.answer);
        command(27);
        const C_menu_record& r = e.templateButton()->data;
        EXPECT_EQ(std::vector<int>(r.colours, r.colours + 4), c.colours) << c.answer;
        const std::vector<int> boxes = sink_.boxNumbers();
        EXPECT_EQ(boxes.empty() ? 0 : boxes.back(), c.box) << c.answer;
    }
    // Empty answers keep everything; the kind X places nothing.
    sink_.clear();
    sink_.answerText("X");
    command(9);
    EXPECT_EQ(e.templateButton()->data.kind, 'X');
    EXPECT_EQ(e.templateButton()->data.function, 13);
    e.areaPress(e.areaSlot(0), 0, 0, 1003);
    EXPECT_TRUE(area(0).empty());
}

TEST_F(Editor_test, HintIndentationFollowsThePreviewWidth) {
    struct Case {
        bool developer;
        int width, indentation;
    };
    const Case cases[] = {{false, 24, 13}, {false, 40, 13}, {false, 80, 13}, {false, 82, 12}, {false, 99, 6},
                          {true, 40, 20}, {true, 99, 6}};
    for (const Case& c : cases) {
        fe_ = Fake_frontend();
        C_editor_options o;
        if (c.developer) o.controlWidth = 275;
        C_menu_editor& e = start(o);
        e.resizePicture(c.width, 24);
        EXPECT_EQ(fe_.texts[T_text_box::hint].find_first_not_of(' '), static_cast<std::size_t>(c.indentation)) << c.width;
        EXPECT_EQ(e.preview()->data.x, 676 - 3 * c.width + 1);
        editor_.reset();
    }
}

TEST_F(Editor_test, PictureSizeToggleArgumentAndRadioStart) {
    C_menu_editor& e = start();
    e.templateButton()->data.words[0] = 0x8001;   // pixels (0, 0) and (15, 0)
    e.templateButton()->data.words[46] = 0x00ff;  // row 23
    // 120 is out of range and asked again; the height equal to the area's is asked again too.
    for (const char* a : {"120", "16", "125", "30"}) sink_.answerText(a);
    command(17);
    const C_menu_record& t = e.templateButton()->data;
    EXPECT_EQ(t.width, 16);
    EXPECT_EQ(t.height, 30);
    EXPECT_EQ(t.words[0], 0x8001);
    EXPECT_EQ(t.words[23], 0x00ff);
    EXPECT_EQ(t.words[24], 0);   // new rows are background
    EXPECT_EQ(e.preview()->data.height, 90);
    // Cancelled with the width out of range: nothing changes.
    e.templateButton()->data.width = 16;
    sink_.answerText("0");
    sink_.answerCancel();
    command(17);
    EXPECT_EQ(e.templateButton()->data.height, 30);

    struct Case {
        const char* argument;
        bool yes;
        const char* result;
    };
    for (const Case c : {Case{"1", false, "0"}, Case{"0", true, "1"}, Case{"arg", true, "arg"}}) {
        e.templateButton()->data.argument = c.argument;
        sink_.answerYesNo(c.yes);
        command(28);
        EXPECT_EQ(e.templateButton()->data.argument, c.result) << c.argument;
        sink_.clear();
    }
    e.templateButton()->data.kind = 'r';
    sink_.answerYesNo(true);
    command(33);
    EXPECT_EQ(e.templateButton()->data.kind, 'R');
    e.templateButton()->data.kind = 'T';
    sink_.answerYesNo(false);
    command(33);
    EXPECT_EQ(e.templateButton()->data.kind, 'T');
}

TEST_F(Editor_test, EndOffersBothChangedMenusAndSwitchingTheControlMenu) {
    C_menu_editor& e = start();
    e.areaPress(e.areaSlot(0), 0, 0, 1003);
    e.areaPress(e.areaSlot(1), 0, 0, 1003);
    sink_.answerYesNo(false);
    sink_.answerYesNo(false);
    command(1);
    EXPECT_EQ(sink_.shownNumbers(), (std::vector<int>{395, 396}));
    EXPECT_EQ(fe_.ended, 0);

    // The switch waits for event 1000: the pressed control button is not destroyed under it.
    e.call(97, 22, "me_std_developer");
    EXPECT_EQ(static_cast<int>(e.buttons(e.controlSlot()).size()), 30);
    ASSERT_EQ(fe_.posted.size(), 1u);
    pump();
    EXPECT_EQ(static_cast<int>(e.buttons(e.controlSlot()).size()), 22);
    EXPECT_EQ(fe_.areas[e.controlSlot()].w, 376 + 1);
    sink_.clear();
    command(22, "no such menu");
    EXPECT_EQ(sink_.boxNumbers(), (std::vector<int>{41}));
    // Other functions do nothing; a named call shows itself.
    EXPECT_EQ(e.call(13, 16, "x"), 0);
    e.callNamed("hilfe", "a1");
    EXPECT_EQ(fe_.texts[T_text_box::message], "Name: hilfe, Arg: a1");
}

TEST_F(Editor_test, ButtonsOfFunction97RunTheirCommandWhenCreated) {
    // A toggle runs its function once when it is loaded: here the delete mode.
    writeMenu("toggle", "Wendra Menu\n5.6 A\n1\n676 125\nt\nG-0,0,0,0 97 7 t\t1\t=24x24+0+0\t\n");
    C_menu_editor& e = start();
    load(0, "toggle");
    EXPECT_EQ(e.mode(), 1);
    EXPECT_TRUE(area(0).front()->lit);
}

TEST_F(Editor_test, HandOffToThePictureEditor) {
    C_menu_editor& e = start();
    const fs::path exchange = root_ / "temp" / "me_bm.pic";
    std::string seen;
    fe_.pictureEditor = [&](const std::string& file) {
        EXPECT_EQ(fs::path(file), exchange);
        seen = readFile(file);
        // The picture editor draws a pixel, leaves a backup and writes the file in place.
        C_xbm_image img;
        ASSERT_TRUE(xbm_read(file.c_str(), img));
        img.setPixel(3, 2, true);
        std::ofstream(file + "~") << seen;
        ASSERT_EQ(xbm_write_named(img, "me_bm", file.c_str()), 1);
    };
    command(6);
    EXPECT_EQ(fe_.pictureEditorRuns, 1);
    EXPECT_EQ(seen.size(), 539u);   // the blank template's picture
    EXPECT_EQ(seen.substr(0, 31), "#define C:\\temp\\me_bm_width 24\n");
    EXPECT_EQ(e.templateButton()->data.words[2 * 2], 1u << 3);
    EXPECT_EQ(e.preview()->data.words[static_cast<std::size_t>(6 * 5)] & (7u << 9), 7u << 9);
    EXPECT_FALSE(fs::exists(exchange));
    EXPECT_FALSE(fs::exists(exchange.string() + "~"));

    // An editor that leaves nothing readable: the template stays.
    fe_.pictureEditor = [](const std::string& file) { fs::remove(file); };
    command(6);
    EXPECT_EQ(e.templateButton()->data.words[4], 1u << 3);

    // Another size than 24 x 24 would come back cut: refused with a message, nothing started.
    sink_.answerText("40");
    sink_.answerText("24");
    command(17);
    sink_.clear();
    command(6);
    EXPECT_EQ(fe_.pictureEditorRuns, 2);
    EXPECT_EQ(sink_.boxNumbers(), (std::vector<int>{937}));
    EXPECT_EQ(e.templateButton()->data.width, 40);
    EXPECT_FALSE(fs::exists(exchange));

    // The X editor's bitmap editor takes any size.
    editor_.reset();
    fe_ = Fake_frontend();
    C_menu_editor& x = start(C_editor_options(), true);
    x.resizePicture(40, 30);
    fe_.pictureEditor = [&](const std::string& file) {
        C_xbm_image img;
        ASSERT_TRUE(xbm_read(file.c_str(), img));
        EXPECT_EQ(img.width(), 40);
        EXPECT_EQ(img.height(), 30);
    };
    command(6);
    EXPECT_EQ(fe_.pictureEditorRuns, 1);
    EXPECT_EQ(x.templateButton()->data.width, 40);
}

// A menu file that is there but refused is said in a box with its name and the line at which
// reading stopped; a control menu that is missing at start is said with its name.
TEST_F(Editor_test, ARefusedMenuIsSaidWithItsNameAndLine) {
    std::string badHeader = menu_text({"T"});
    badHeader.replace(badHeader.find("5.6 A"), 5, "3.9 A");
    writeMenu("kopf", badHeader);
    writeMenu("knopf", menu_text({"T", "X"}));
    writeMenu("fein", menu_text({"T", "G"}));
    C_menu_editor& e = start();
    struct Case {
        const char* name;
        int number;   // -1: nothing said
        int line;
    };
    const Case cases[] = {{"kopf", 42, 2}, {"knopf", 43, 7}, {"fein", -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink_.clear();
        load(0, c.name);
        const std::vector<int> boxes = sink_.boxNumbers();
        if (c.number < 0) {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        ASSERT_EQ(boxes, std::vector<int>{c.number});
        const std::string path = (root_ / "user" / "menu" / c.name).string();
        for (const auto& entry : sink_.log()) {
            if (entry.event != C_scripted_message_sink::T_event::box) continue;
            EXPECT_EQ(entry.text.str(), C_menu_editor::messageText(c.number) + "\n" + path + ", " +
                                            C_menu_editor::messageText(1454) + " " + std::to_string(c.line));
        }
        EXPECT_TRUE(e.buttons(e.areaSlot(0)).empty());
    }
    // The control menu missing at start.
    editor_.reset();
    sink_.clear();
    C_editor_options options;
    options.controlMenu = "fehlt";
    start(options);
    ASSERT_EQ(sink_.boxNumbers(), std::vector<int>{41});
    EXPECT_EQ(sink_.log().back().text.str(), C_menu_editor::messageText(41) + "\nfehlt");
}

TEST_F(Editor_test, TheFatalPictureGoesToTheExchangeFolder) {
    C_menu_editor& e = start();
    e.templateButton()->data.words[0] = 0x0005;
    ASSERT_TRUE(e.writeFatalPicture());
    const std::string text = readFile(root_ / "temp" / "tmp.pic");
    EXPECT_EQ(text.substr(0, 19), "#define tmp_width 2");
    EXPECT_FALSE(fs::exists("tmp.pic"));
    C_xbm_image back;
    ASSERT_TRUE(xbm_read((root_ / "temp" / "tmp.pic").c_str(), back));
    EXPECT_TRUE(back.pixel(2, 0));
}

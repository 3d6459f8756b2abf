// tests/menucraft/menu_file_test.cpp - the menu editors' menu file: header and record statuses,
// kind words and their colour fallbacks, geometry forms, the writer's record layout, blank
// names, the numbering of function 95, radio groups above 127 and records of any length; and
// the drawing program's own reader on every file the writer makes.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/menucraft/menu_file.h"

#include <gtest/gtest.h>

#include <clocale>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "display/recording_display.h"
#include "shell/menu/menu.h"
#include "shell/menu/picture.h"
#include "shell/screen_palette.h"
#include "tests/shell/shell_fixture.h"

namespace {

const std::function<bool(int)> colours_1_to_5 = [](int n) { return n >= 1 && n <= 5; };

std::string header(int count, const char* first = "Wendra Menu", const char* version = "5.6 A") {
    return std::string(first) + "\n" + version + "\n" + std::to_string(count) + "\n676 125\nWendra-Menue <m>\n";
}

std::string record(const std::string& kind, int f = 2, int s = 0, const std::string& geometry = "=16x2+0+0",
                   const std::string& words = "1 2 ") {
    return kind + " " + std::to_string(f) + " " + std::to_string(s) + " name\targ\t" + geometry + "\t" + words + "\n";
}

C_menu_record button(char kind, int x, int y, int w = 16, int h = 2) {
    C_menu_record r;
    r.kind = kind;
    r.name = "b";
    r.argument = "a";
    r.width = w;
    r.height = h;
    r.x = x;
    r.y = y;
    r.words.assign(static_cast<std::size_t>(h * r.wordsPerRow()), 0);
    return r;
}

int read(const std::string& text, C_menu_file& out, C_subcode_counters* counters = nullptr, bool x11 = false) {
    C_menu_read_rules rules;
    rules.colourDefined = colours_1_to_5;
    rules.signedGeometry = x11;
    return read_menu_text(text, rules, counters, out);
}

} // namespace

TEST(MenuFile, Statuses) {
    struct Case {
        const char* what;
        std::string text;
        int status;
        std::size_t records;
        int line;   // where a refused file stopped
    };
    const Case cases[] = {
        {"valid", header(1) + record("T"), 0, 1, 0},
        {"the older first line", header(1, "Gorvaine Menu") + record("T"), 0, 1, 0},
        {"CR LF line ends", "Wendra Menu\r\n5.6 A\r\n1\r\n676 125\r\nt\r\n" + record("T"), 0, 1, 0},
        {"another first line", header(1, "Wendra Menue") + record("T"), 42, 0, 1},
        {"version below 4", header(1, "Wendra Menu", "3.9 A") + record("T"), 42, 0, 2},
        {"version without A", header(1, "Wendra Menu", "5.6 B") + record("T"), 42, 0, 2},
        {"no count", "Wendra Menu\n5.6 A\nx\n676 125\nt\n", 42, 0, 3},
        {"no panel size", "Wendra Menu\n5.6 A\n1\n676\nt\n", 42, 0, 4},
        {"no title line", "Wendra Menu\n5.6 A\n1\n676 125\n", 42, 0, 5},
        {"no records", header(1), 43, 0, 6},
        {"count 0", header(0) + record("T"), 43, 0, 3},
        {"the count bounds the records", header(2) + record("T") + record("G") + record("T"), 0, 2, 0},
        {"a kind letter of no button", header(2) + record("T") + record("X"), 43, 1, 7},
        {"an empty record line", header(2) + record("T") + "\n", 43, 1, 7},
        {"picture height 0", header(1) + record("T", 2, 0, "=16x0+0+0"), 43, 0, 6},
        {"picture width 0", header(1) + record("T", 2, 0, "=0x2+0+0"), 43, 0, 6},
        {"a picture larger than any menu", header(1) + record("T", 2, 0, "=5000x5000+0+0"), 43, 0, 6},
        {"a record cut before its numbers ends the file", header(3) + record("T") + "T 2\n" + record("T"), 0, 1, 0},
        {"more records promised than there are", header(9) + record("T") + record("r1-0,0,0,0"), 0, 2, 0},
    };
    for (const Case& c : cases) {
        C_menu_file f;
        EXPECT_EQ(read(c.text, f), c.status) << c.what;
        EXPECT_EQ(f.records.size(), c.records) << c.what;
        EXPECT_EQ(f.refusedLine, c.line) << c.what;
    }
    C_menu_file f;
    EXPECT_EQ(read_menu_file("/no/such/menu", C_menu_read_rules(), nullptr, f), 41);
}

// Numbers in a menu file are read alike whatever the program's locale: under a German one
// (a decimal comma) the version "5.6" still reads, in the editors' reader and in the drawing
// program's.
TEST(MenuFile, TheVersionReadsUnderAGermanLocale) {
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale";
    C_menu_file f;
    const int editors = read(header(1) + record("T"), f);
    std::istringstream in(header(1) + record("T"));
    int count = 0, width = 0, height = 0;
    const bool drawingProgram = C_menu::readHeader(in, count, width, height);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(editors, 0);
    EXPECT_EQ(f.records.size(), 1u);
    EXPECT_TRUE(drawingProgram);
    EXPECT_EQ(height, 125);
}

TEST(MenuFile, KindWords) {
    struct Case {
        const char* word;
        char kind, mark;
        int group;
        std::vector<int> colours;
    };
    const Case cases[] = {
        {"T1,2,3,4", 'T', '-', 0, {1, 2, 3, 4}},
        {"T", 'T', '-', 0, {0, 0, 0, 0}},                 // no colours: the defaults
        {"T1,2,3", 'T', '-', 0, {0, 0, 0, 0}},            // three colours: the defaults
        {"T1,2,3,4,5", 'T', '-', 0, {1, 2, 3, 4}},        // a fifth is ignored
        {"T1,0,3,4", 'T', '-', 0, {0, 0, 0, 0}},          // 0 gives the defaults for all four
        {"T1,2,3,9", 'T', '-', 0, {0, 0, 0, 0}},          // 9 is not defined
        {"G+1,2,3,4", 'G', '+', 0, {1, 2, 3, 4}},
        {"G1,2,3,4", 'G', '-', 0, {0, 0, 0, 0}},          // no mark: default mark and colours
        {"R12-1,1,2,2", 'R', '-', 12, {1, 1, 2, 2}},
        {"r0x10+1,2,3,4", 'r', '+', 16, {1, 2, 3, 4}},   // hexadecimal group
        {"R010+1,2,3,4", 'R', '+', 8, {1, 2, 3, 4}},     // octal group
        {"R199-1,2,3,4", 'R', '-', 199, {1, 2, 3, 4}},
        {"R200-1,2,3,4", 'R', '-', 0, {0, 0, 0, 0}},      // outside 1 to 199: nothing further read
        {"R-56-1,2,3,4", 'R', '-', 0, {0, 0, 0, 0}},      // a signed byte's 200
    };
    for (const Case& c : cases) {
        C_menu_record r;
        parse_kind_word(c.word, r, colours_1_to_5);
        EXPECT_EQ(r.kind, c.kind) << c.word;
        EXPECT_EQ(r.mark, c.mark) << c.word;
        EXPECT_EQ(r.group, c.group) << c.word;
        EXPECT_EQ(std::vector<int>(r.colours, r.colours + 4), c.colours) << c.word;
    }
}

TEST(MenuFile, FieldsOfARecord) {
    const std::string longName(150, 'n');
    C_menu_file f;
    ASSERT_EQ(read(header(2) + "T 13 16 " + longName + "\targ ument\t=24x3+5+7\t1f ffff 0 0010 \n" +
                       "R5+1,2,3,4 95 -3 TempButton\targ\t=24x1-4+9\tdeadbeef1 0\n",
                   f),
              0);
    const C_menu_record& a = f.records[0];
    EXPECT_EQ(a.function, 13);
    EXPECT_EQ(a.subcode, 16);
    EXPECT_EQ(a.name, std::string(99, 'n'));   // the field width
    EXPECT_EQ(a.argument, "arg ument");
    EXPECT_EQ(a.width, 24);
    EXPECT_EQ(a.height, 3);
    EXPECT_EQ(a.x, 5);
    EXPECT_EQ(a.y, 7);
    // Two words a row; the picture cut short is blank.
    EXPECT_EQ(a.words, (std::vector<std::uint16_t>{0x1f, 0xffff, 0, 0x10, 0, 0}));
    const C_menu_record& b = f.records[1];
    EXPECT_EQ(b.subcode, -3);
    EXPECT_EQ(b.x, 4);   // the minus sign is lost
    EXPECT_EQ(b.y, 9);
    EXPECT_EQ(b.words[0], 0xeef1);   // nine characters of a word as hexadecimal, 0xdeadbeef1, cut to 16 bits

    // The X editor keeps the sign.
    C_menu_file x;
    ASSERT_EQ(read(header(1) + record("T", 2, 0, "=16x2-4-9"), x, nullptr, true), 0);
    EXPECT_EQ(x.records[0].x, -4);
    EXPECT_EQ(x.records[0].y, -9);
    // ... and refuses a panel larger than its screen.
    C_menu_read_rules small;
    small.maxPanelWidth = 600;
    EXPECT_EQ(read_menu_text(header(1) + record("T"), small, nullptr, x), 42);
}

TEST(MenuFile, WriterLayoutAndPanelSize) {
    std::vector<C_menu_record> records = {button('T', 0, 0), button('G', 400, 20, 24, 24), button('R', 0, 130, 24, 24)};
    records[0].colours[0] = 1, records[0].colours[1] = 2, records[0].colours[2] = 3, records[0].colours[3] = 4;
    records[0].words = {0x000f, 0xabcd};
    records[1].mark = '+';
    records[2].group = 7;
    C_subcode_counters counters;
    const std::string text = menu_file_text("test menu", records, 125, counters);
    std::istringstream in(text);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line)) lines.push_back(line);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "Wendra Menu");
    EXPECT_EQ(lines[1], "5.6 A");
    EXPECT_EQ(lines[2], "3");
    EXPECT_EQ(lines[3], "426 156");   // 400 + 24 + 2 wide, 130 + 24 + 2 high
    EXPECT_EQ(lines[4], "Wendra-Menue <test menu>");
    EXPECT_EQ(lines[5], "T1,2,3,4 0 0 b\ta\t=16x2+0+0\tf abcd ");
    EXPECT_EQ(lines[6].substr(0, 30), "G+0,0,0,0 0 0 b\ta\t=24x24+400+2");
    EXPECT_EQ(lines[7].substr(0, 22), "R7-0,0,0,0 0 0 b\ta\t=24");
    // A small menu still records the main menu's width and the area's height.
    int w = 0, h = 0;
    menu_panel_size({button('T', 0, 0)}, 300, w, h);
    EXPECT_EQ(w, 376);
    EXPECT_EQ(h, 300);
}

TEST(MenuFile, BlankNamesAndHighRadioGroupsRoundTrip) {
    std::vector<C_menu_record> records;
    for (const char* blank : {"", " ", "\t \n"}) {
        C_menu_record r = button('T', 0, 0);
        r.name = blank;
        r.argument = blank;
        records.push_back(r);
    }
    for (int g : {127, 128, 150, 199}) {
        C_menu_record r = button('r', 0, 0);
        r.group = g;
        records.push_back(r);
    }
    C_menu_record tabbed = button('T', 0, 0);
    tabbed.name = "a\tb";
    records.push_back(tabbed);
    C_subcode_counters counters;
    const std::string text = menu_file_text("m", records, 125, counters);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(records[static_cast<std::size_t>(i)].name, "TempButton");   // in the record itself too
        EXPECT_EQ(records[static_cast<std::size_t>(i)].argument, "arg");
    }
    C_menu_file f;
    ASSERT_EQ(read(text, f), 0);
    ASSERT_EQ(f.records.size(), records.size());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f.records[static_cast<std::size_t>(i)].name, "TempButton");
    // Groups 128 to 199 come back: they are written as positive numbers.
    EXPECT_EQ(f.records[3].group, 127);
    EXPECT_EQ(f.records[4].group, 128);
    EXPECT_EQ(f.records[5].group, 150);
    EXPECT_EQ(f.records[6].group, 199);
    // A TAB inside a name would shift every later field: it is written as a blank.
    EXPECT_EQ(f.records[7].name, "a b");
    EXPECT_EQ(f.records[7].argument, "a");
}

TEST(MenuFile, NumbersThePlaceholdersOfFunction95) {
    struct Case {
        const char* what;
        std::vector<int> readSubcodes;    // function-95 records of the file read before
        std::vector<int> placeholders;    // written in this order
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"nothing read: the start values", {}, {10000, 10100, 10200, 10300}, {1, 101, 201, 301}},
        {"a file without function 95 was read", {-1}, {10000, 10000}, {2, 3}},
        {"subcode 7 read last", {7, 3}, {10000}, {8}},
        {"each range its own counter", {150, 250, 399}, {10100, 10200, 10300, 10000}, {151, 251, 400, 2}},
        {"400 counts, 401 does not", {400, 401}, {10300}, {401}},
        {"other subcodes stay", {}, {10001, 5}, {10001, 5}},
    };
    for (const Case& c : cases) {
        C_subcode_counters counters;
        if (!c.readSubcodes.empty()) {
            std::string text = header(static_cast<int>(c.readSubcodes.size()));
            for (int s : c.readSubcodes) text += record("T", s < 0 ? 2 : 95, s < 0 ? 0 : s);
            C_menu_file f;
            ASSERT_EQ(read(text, f, &counters), 0) << c.what;
        }
        std::vector<C_menu_record> records;
        for (int s : c.placeholders) {
            C_menu_record r = button('r', 0, 0);
            r.function = 95;
            r.subcode = s;
            records.push_back(r);
        }
        (void)menu_file_text("m", records, 125, counters);
        for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].subcode, c.expected[i]) << c.what << " " << i;
    }
}

TEST(MenuFile, RecordsHaveNoLengthLimit) {
    // A picture far larger than the old 15 000-byte record buffer holds.
    C_menu_record big = button('T', 0, 0, 99, 1000);
    for (std::size_t i = 0; i < big.words.size(); ++i) big.words[i] = static_cast<std::uint16_t>(0xffff - i);
    std::vector<C_menu_record> records{big};
    C_subcode_counters counters;
    const std::string text = menu_file_text("m", records, 125, counters);
    EXPECT_GT(menu_record_line(records[0]).size(), 15000u);
    C_menu_file f;
    ASSERT_EQ(read(text, f), 0);
    EXPECT_EQ(f.records[0].words, records[0].words);
}

// --- the drawing program reads what the editors write ----------------------------------------------

class Shell_reads_editor_files : public Shell_test, private C_headless_application {};

TEST_F(Shell_reads_editor_files, EveryKindColourAndSize) {
    screen_palette.menuSet[1] = screen_palette.menuSet[2] = true;
    screen_palette.menu[1] = QColor(Qt::red);
    screen_palette.menu[2] = QColor(Qt::blue);
    std::vector<C_menu_record> records;
    const char kinds[] = {'T', 'G', 'R', 'r'};
    for (int i = 0; i < 12; ++i) {
        C_menu_record r = button(kinds[i % 4], 25 * i, 25 * (i % 3), 8 + 7 * i, 24);
        for (std::size_t k = 0; k < r.words.size(); ++k) r.words[k] = static_cast<std::uint16_t>(0x1234 * (k + i + 1));
        r.function = 97;
        r.subcode = i;
        r.group = kinds[i % 4] == 'R' || kinds[i % 4] == 'r' ? 140 + i : 255;
        r.mark = i % 2 ? '+' : '-';
        if (i % 3 == 0) r.colours[0] = 1, r.colours[1] = 2, r.colours[2] = 2, r.colours[3] = 1;
        if (i == 5) r.name.clear();
        records.push_back(r);
    }
    C_subcode_counters counters;
    const std::string text = menu_file_text("editor menu", records, 125, counters);
    C_menu m(2);
    m.makeSlotWidget(0, 0, 0, 676, 125);
    m.setMenuHeight(125);
    std::istringstream in(text);
    ASSERT_EQ(m.readButtons(0, in, 0), 0);
    const auto shown = m.buttons(0);
    ASSERT_EQ(shown.size(), records.size());
    std::set<int> subcodes;
    for (const C_picture* b : shown) {
        subcodes.insert(b->subcode());
        const C_menu_record& r = records[static_cast<std::size_t>(b->subcode())];
        EXPECT_EQ(b->kind() == 'r' ? 'r' : b->kind(), r.kind == 'r' ? 'r' : r.kind);
        EXPECT_EQ(b->pictureWidth(), r.width);
        EXPECT_EQ(b->pictureHeight(), r.height);
        if (r.kind == 'R' || r.kind == 'r') {
            EXPECT_EQ(b->groupNumber(), r.group) << r.subcode;
        }
        if (!r.defaultColours()) {
            EXPECT_EQ(b->colour(0), QColor(Qt::red)) << r.subcode;
        }
    }
    EXPECT_EQ(subcodes.size(), records.size());
}

// tests/iconpaint/model_test.cpp - the icon editor headless: the rasterisation of lines,
// rectangles, ovals and the flood fill; drawing with the mouse; selections with their
// enclosure, moves and the clipboard; undo and redo; flips and rotations; the text tool's
// typing and commit; the views with their grid; the colour selector; the exchange file.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/iconpaint/icon_fixture.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <fstream>

namespace {

using Points = std::vector<std::pair<int, int>>;

void record(void* data, IconPoint p, int) {
    static_cast<Points*>(data)->push_back({p.x, p.y});
}

std::set<std::pair<int, int>> as_set(const Points& p) {
    return {p.begin(), p.end()};
}

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(IconShapes, Lines) {
    struct Case {
        IconPoint a, b;
        Points plotted;   // in plotting order
    };
    const Case cases[] = {
        {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},   // slope 1: x-major
        {{0, 0}, {1, 3}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},   // y-major
        {{0, 3}, {3, 0}, {{0, 3}, {1, 2}, {2, 1}, {3, 0}}},   // slope -1: x-major, from the smaller x
        {{5, 2}, {1, 2}, {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}},
        {{2, 4}, {2, 1}, {{2, 1}, {2, 2}, {2, 3}, {2, 4}}},   // vertical: y-major from the smaller y
        {{7, 7}, {7, 7}, {{7, 7}}},                           // one point
        {{0, 0}, {4, 1}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
    };
    for (const Case& c : cases) {
        Points p;
        GenericDrawLine(c.a, c.b, record, &p, 0);
        EXPECT_EQ(p, c.plotted) << c.a.x << "," << c.a.y << " - " << c.b.x << "," << c.b.y;
    }
}

TEST(IconShapes, RectanglesPlotEachPixelAsTheRulesSay) {
    Points frame, filled;
    GenericDrawRect({3, 2}, {0, 2}, false, record, &frame, 0);
    EXPECT_EQ(frame.size(), 8u);   // a row one pixel high twice, no side pixels
    EXPECT_EQ(as_set(frame).size(), 4u);
    GenericDrawRect({3, 2}, {0, 2}, true, record, &filled, 0);
    EXPECT_EQ(filled.size(), 4u);
    Points box;
    GenericDrawRect({4, 4}, {1, 1}, false, record, &box, 0);
    EXPECT_EQ(as_set(box).size(), 12u);
    EXPECT_EQ(as_set(box).count({2, 2}), 0u);
}

TEST_F(Icon_test, Ovals) {
    struct Case {
        IconPoint a, b;
        bool filled;
        std::set<std::pair<int, int>> exact;   // empty: only the spans are checked
        int minX, maxX, minY, maxY;
    };
    const Case cases[] = {
        {{0, 0}, {5, 5}, false, {}, 0, 5, 0, 5},
        {{0, 0}, {0, 6}, false, {{0, 3}}, 0, 0, 3, 3},           // one column: only around the centre
        {{0, 0}, {1, 6}, false, {{0, 3}, {1, 3}}, 0, 1, 3, 3},   // two columns
        {{0, 4}, {5, 4}, false, {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}}, 0, 5, 4, 4},   // one row
        {{2, 2}, {12, 8}, true, {}, 2, 12, 2, 8},
    };
    for (const Case& c : cases) {
        Icon_Clear(icon());
        Icon_DrawOval(icon(), c.a, c.b, 0, 0, c.filled);
        const auto got = ink();
        ASSERT_FALSE(got.empty());
        if (!c.exact.empty()) {
            EXPECT_EQ(got, c.exact) << c.b.x;
        }
        int minX = 99, maxX = -1, minY = 99, maxY = -1;
        for (const auto& [x, y] : got) {
            minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
        EXPECT_EQ(minX, c.minX);
        EXPECT_EQ(maxX, c.maxX);
        EXPECT_EQ(minY, c.minY);
        EXPECT_EQ(maxY, c.maxY);
        // Both halves mirror each other.
        for (const auto& [x, y] : got) EXPECT_TRUE(got.count({c.a.x + c.b.x - x, y})) << x << "," << y;
    }
    // The filled oval has no holes: each row is one run.
    Icon_Clear(icon());
    Icon_DrawOval(icon(), {2, 2}, {12, 8}, 0, 0, true);
    for (int y = 2; y <= 8; ++y) {
        int runs = 0;
        for (int x = 0; x < 24; ++x) runs += icon()->current(x, y) == 0 && (x == 0 || icon()->current(x - 1, y) != 0);
        EXPECT_EQ(runs, 1) << y;
    }
}

TEST_F(Icon_test, FloodFillStaysFourConnected) {
    // A diagonal line from (0, 5) to (5, 0): the fill does not pass its steps.
    Icon_DrawLine(icon(), {0, 5}, {5, 0}, 0, 0);
    Icon_FloodFill(icon(), {0, 0}, 1, 0);
    int filled = 0;
    for (int x = 0; x < 24; ++x)
        for (int y = 0; y < 24; ++y) filled += icon()->current(x, y) == 1;
    EXPECT_EQ(filled, 15);   // the triangle above the line
    EXPECT_EQ(icon()->current(5, 5), erase_colour);
    // The colour already under the start: nothing changes.
    const auto before = ink();
    Icon_FloodFill(icon(), {0, 0}, 1, 0);
    EXPECT_EQ(ink(), before);
    Icon_FloodFill(icon(), {10, 10}, 0, 0);
    EXPECT_EQ(ink().size(), 24u * 24u - 0u);
}

TEST_F(Icon_test, ToolsDrawWithTheMouse) {
    // Pencil: a drag joins its cells with lines.
    drag({{1, 1}, {5, 1}, {5, 4}});
    EXPECT_EQ(ink().size(), 8u);
    EXPECT_TRUE(file()->modified);
    // A rectangle follows the pointer: only the last one stays.
    Icon_Clear(icon());
    SetCurrentTool(tool_rect);
    drag({{2, 2}, {20, 20}, {6, 5}});
    EXPECT_EQ(ink().size(), 14u);
    EXPECT_TRUE(ink().count({6, 5}));
    // A press beyond the icon's cells but inside the canvas changes no pixel, yet records a step.
    Icon_Clear(icon());
    file()->undoAvailable = false;
    SetCurrentTool(tool_pencil);
    EditingAreaCallback(T_mouse_event::press, 280, 280);
    EditingAreaCallback(T_mouse_event::release, 280, 280);
    EXPECT_TRUE(ink().empty());
    EXPECT_TRUE(file()->undoAvailable);
    // A press outside the canvas is not one: the later moves draw nothing.
    EditingAreaCallback(T_mouse_event::press, 300, 10);
    EditingAreaCallback(T_mouse_event::move, at(3), at(3));
    EXPECT_TRUE(ink().empty());
    // The flood fill.
    SetCurrentTool(tool_flood);
    click(10, 10);
    EXPECT_EQ(ink().size(), 576u);
}

TEST_F(Icon_test, UndoRedoFlipsAndRotations) {
    drag({{0, 0}, {3, 0}});
    const auto drawn = ink();
    UndoCallback();
    EXPECT_TRUE(ink().empty());
    EXPECT_FALSE(file()->undoAvailable);   // one step only
    EXPECT_TRUE(file()->redoAvailable);
    RedoCallback();
    EXPECT_EQ(ink(), drawn);
    EXPECT_TRUE(file()->undoAvailable);

    paint({{1, 0}, {2, 0}, {0, 5}});
    const auto start = ink();
    RotateRightCallback();
    EXPECT_TRUE(ink().count({23, 1}));   // (x, y) -> (23 - y, x)
    EXPECT_TRUE(ink().count({18, 0}));
    for (int i = 0; i < 3; ++i) RotateRightCallback();
    EXPECT_EQ(ink(), start);
    RotateLeftCallback();
    EXPECT_TRUE(ink().count({0, 22}));   // (x, y) -> (y, 23 - x)
    RotateRightCallback();
    FlipHCallback();
    EXPECT_TRUE(ink().count({22, 0}));
    FlipHCallback();
    FlipVCallback();
    EXPECT_TRUE(ink().count({1, 23}));
    FlipVCallback();
    EXPECT_EQ(ink(), start);
    UndoCallback();   // the last flip recorded its step
    EXPECT_TRUE(ink().count({1, 23}));
}

TEST_F(Icon_test, SelectionsEnclosureAndTransparency) {
    paint({{5, 5}, {6, 6}, {20, 20}});
    // A closed free-form outline selects what it encloses, not the transparent pixels.
    SetCurrentTool(tool_select);
    drag({{2, 2}, {9, 2}, {9, 9}, {2, 9}});
    EditSelection* sel = &gEditSelection();
    ASSERT_TRUE(Sel_IsActive(sel));
    EXPECT_TRUE(Sel_IsIconPixelSelected(sel, {5, 5}));
    EXPECT_TRUE(Sel_IsIconPixelSelected(sel, {6, 6}));
    EXPECT_FALSE(Sel_IsIconPixelSelected(sel, {4, 4}));   // transparent
    EXPECT_FALSE(Sel_IsIconPixelSelected(sel, {20, 20}));
    EXPECT_EQ(Sel_Bounds(sel), (IconRect{5, 5, 2, 2}));
    // Dragging it moves its pixels on the release; the old place shows the erase colour.
    drag({{5, 5}, {8, 5}, {10, 7}});
    EXPECT_EQ(ink(), (std::set<std::pair<int, int>>{{10, 7}, {11, 8}, {20, 20}}));
    // Arrow steps: refused with a beep when every pixel would leave the icon.
    SetCurrentTool(tool_select_square);
    drag({{19, 19}, {22, 22}});
    ASSERT_TRUE(Sel_IsActive(sel));
    SetCurrentTool(tool_select_square);   // the tool already current: the selection stays
    ASSERT_TRUE(Sel_IsActive(sel));
    for (int i = 0; i < 3; ++i) MoveSelectionByKey(1, 0);
    EXPECT_TRUE(ink().count({23, 20}));
    EXPECT_EQ(rt_.beeps, 0);
    MoveSelectionByKey(1, 0);
    EXPECT_EQ(rt_.beeps, 1);
    EXPECT_TRUE(ink().count({23, 20}));
    // Transparent pixels only: no selection, so cut and copy have nothing.
    SetCurrentTool(tool_select_square);
    drag({{0, 12}, {3, 15}});
    EXPECT_FALSE(Sel_IsActive(sel));
    // A press and release without a move selects that one pixel.
    drag({{10, 7}});
    EXPECT_TRUE(Sel_IsActive(sel));
    EXPECT_EQ(Sel_Bounds(sel), (IconRect{7, 10, 1, 1}));
}

TEST_F(Icon_test, SelectionRulesOfTheBorder) {
    for (int x = 0; x < 24; ++x)
        for (int y = 0; y < 24; ++y) icon()->pixels[x][y][0] = (x + y) % 2;
    EditSelection* sel = &gEditSelection();
    // An outline along the whole border selects the whole area.
    Sel_ClearSelection(sel, icon());
    GenericDrawRect({0, 0}, {23, 23}, false, Sel_SetPixelCallback, sel, sel_marked);
    Sel_Compute(sel, icon());
    EXPECT_EQ(Sel_Bounds(sel), (IconRect{0, 0, 24, 24}));
    EXPECT_TRUE(Sel_IsIconPixelSelected(sel, {12, 12}));
    // A rectangle dragged past the last column is open: only its frame pixels are selected.
    SetCurrentTool(tool_select_square);
    EditingAreaCallback(T_mouse_event::press, at(18), at(3));
    EditingAreaCallback(T_mouse_event::move, 400, at(8));
    EditingAreaCallback(T_mouse_event::release, 400, at(8));
    EXPECT_TRUE(Sel_IsIconPixelSelected(sel, {18, 5}));
    EXPECT_FALSE(Sel_IsIconPixelSelected(sel, {20, 5}));
    EXPECT_TRUE(Sel_IsIconPixelSelected(sel, {20, 3}));
}

TEST_F(Icon_test, DeleteCutCopyPaste) {
    paint({{1, 1}, {2, 2}});
    // Delete with nothing selected clears everything; undo brings it back.
    DeleteCallback();
    EXPECT_TRUE(ink().empty());
    UndoCallback();
    EXPECT_EQ(ink().size(), 2u);
    // Cut: the clipboard gets a bitmap of the bounds, unselected pixels in the erase colour.
    SelectAllCallback();
    CutCallback();
    EXPECT_TRUE(ink().empty());
    int w = 0, h = 0;
    std::vector<std::uint32_t> clip;
    ASSERT_TRUE(rt_.takeClipboard(w, h, clip));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(clip, (std::vector<std::uint32_t>{0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000}));
    // Paste: a bitmap larger than the icon is cut to its top-left 24 x 24; near white and
    // transparent pixels stay unselected, pure red comes in as colour 0.
    std::vector<std::uint32_t> big(30 * 30, 0xF0F0F0);
    big[0] = 0xFF0000;
    big[1] = transparent_rgb;
    big[29] = 0x000000;   // beyond column 23: cut off
    big[31] = 0x202020;
    rt_.putClipboard(30, 30, big);
    PasteCallback();
    EXPECT_EQ(GetCurrentTool(), tool_select);
    EXPECT_EQ(ink(), (std::set<std::pair<int, int>>{{0, 0}, {1, 1}}));
    EXPECT_EQ(icon()->current(0, 0), 0);
    EXPECT_TRUE(Sel_IsActive(&gEditSelection()));
    // Moving a pasted selection shows the picture under it.
    UndoCallback();
    paint({{5, 0}});
    PasteCallback();
    MoveSelectionByKey(5, 0);
    EXPECT_TRUE(ink().count({0, 0}) == 0 && ink().count({5, 0}) == 1);
    MoveSelectionByKey(-5, 0);
    EXPECT_TRUE(ink().count({5, 0}));
}

TEST_F(Icon_test, NearestColourMeasure) {
    const std::vector<std::uint32_t> table = {0xFFFFFF, 0x000000, 0xFFFFFF};
    EXPECT_EQ(NearestColorIndex(0xFF0000, table), 1);   // red is nearer to black
    EXPECT_EQ(NearestColorIndex(0xC0C0C0, table), 0);   // the first of equal entries
    EXPECT_EQ(NearestColorIndex(0x000000, table), 1);
}

TEST_F(Icon_test, TextToolTypesAndCommitsAsOneStep) {
    paint({{10, 10}});
    SetCurrentTool(tool_text);
    EditSelection* sel = &gEditSelection();
    // Without a press the text stands on the bottom row.
    TextTool_HandleKey(sel, icon(), 'a', false);
    EXPECT_TRUE(Sel_IsActive(sel));
    EXPECT_TRUE(ink().count({0, 23}));
    EXPECT_TRUE(ink().count({2, 19}));
    EXPECT_TRUE(file()->modified);
    // A press elsewhere commits it and sets the next position: the lowest row above it.
    click(5, 12);
    EXPECT_FALSE(Sel_IsActive(sel));
    TextTool_HandleKey(sel, icon(), 'b', false);
    TextTool_HandleKey(sel, icon(), 'c', false);
    EXPECT_TRUE(ink().count({5, 11}) && ink().count({11, 7}));
    EXPECT_FALSE(ink().count({5, 12}));
    // Backspace takes a character away again.
    TextTool_HandleKey(sel, icon(), 0, true);
    EXPECT_FALSE(ink().count({10, 7}));
    // No character may grow the text past the icon's width: it is refused, with a beep.
    for (int i = 0; i < 6; ++i) TextTool_HandleKey(sel, icon(), 'x', false);
    EXPECT_EQ(gTextTool().text.size(), 6u);   // 6 x 4 = 24 fits, the seventh does not
    EXPECT_EQ(rt_.beeps, 1);
    // Choosing another tool commits; one undo removes the whole text.
    SetCurrentTool(tool_pencil);
    EXPECT_TRUE(ink().count({5, 11}));
    UndoCallback();
    EXPECT_FALSE(ink().count({5, 11}));
    EXPECT_TRUE(ink().count({0, 23}));   // the first text, committed before, stays
    EXPECT_TRUE(ink().count({10, 10}));
}

TEST_F(Icon_test, TextColoursAndUndoOfFloatingText) {
    SetCurrentTool(tool_text);
    EditSelection* sel = &gEditSelection();
    // Typing while the erase colour is current beeps and makes colour 0 current.
    ColorSelect_SetIndex(&gColorSelector(), erase_colour);
    TextTool_HandleKey(sel, icon(), 'a', false);
    EXPECT_EQ(rt_.beeps, 1);
    EXPECT_EQ(ColorSelect_GetIndex(&gColorSelector()), 0);
    // Undo while the text floats only drops it.
    UndoCallback();
    EXPECT_TRUE(ink().empty());
    // White text matches the erase display colour first: it arrives without pixels.
    ColorSelect_SetIndex(&gColorSelector(), 1);
    TextTool_HandleKey(sel, icon(), 'a', false);
    EXPECT_TRUE(ink().empty());
    EXPECT_FALSE(Sel_IsActive(sel));
    // A 49th byte is never taken.
    gTextTool().text = std::string(48, 'x');
    TextTool_HandleKey(sel, icon(), 'y', false);
    EXPECT_EQ(gTextTool().text.find('y'), std::string::npos);
}

TEST_F(Icon_test, ViewsGridAndOutline) {
    paint({{0, 0}});
    Icon_InvalDisplay(icon(), view_both, -1);
    Display_Update(icon(), view_both);
    const IconCanvas& c = EditCanvas();
    EXPECT_EQ(c.pixel(5, 5), 0x000000u);         // the cell's inside
    EXPECT_EQ(c.pixel(5 + 11, 5), 0xFFFFFFu);    // a transparent cell in the erase colour
    // The grid line between two cells: stippled grey and the canvas colour.
    std::set<std::uint32_t> line;
    for (int y = 0; y < 11; ++y) line.insert(c.pixel(21, y));
    EXPECT_EQ(line, (std::set<std::uint32_t>{0xA0A0A0, 0xFFFFFF}));
    EXPECT_EQ(SampleCanvas().pixel(0, 0), 0x000000u);
    EXPECT_EQ(SampleCanvas().pixel(1, 0), 0xFFFFFFu);
    // Without the grid the cells are painted at full size.
    ShowGridCallback();
    EXPECT_EQ(c.pixel(10, 5), 0x000000u);
    ShowGridCallback();
    EXPECT_TRUE(c.pixel(10, 5) == 0xA0A0A0u || c.pixel(10, 5) == 0xFFFFFFu);
    // A selection's outline marches: the pattern moves down a row per tick.
    SelectAllCallback();
    const auto before = gEditSelection().pattern;
    Display_AnimateSelection(icon(), &gEditSelection());
    EXPECT_EQ(gEditSelection().pattern[0], before[7]);
    EXPECT_EQ(gEditSelection().pattern[1], before[0]);
    std::set<std::uint32_t> bar;
    for (int x = 0; x < 10; ++x) bar.insert(c.pixel(x, 0));
    EXPECT_TRUE(bar.count(0xD0D0FF));
}

TEST_F(Icon_test, ColourSelector) {
    std::vector<std::uint32_t> t;
    GetDefaultColorTable(t, 8, 256);
    EXPECT_EQ(t[36 * 5 + 6 * 2 + 3], 0xFF6699u);
    EXPECT_EQ(t[216], 0x000000u);
    EXPECT_EQ(t[231], 0xFFFFFFu);
    EXPECT_EQ(t[255], 0x000000u);
    GetDefaultColorTable(t, 4, 16);
    EXPECT_EQ(t[9], 0xFF0000u);
    std::vector<std::uint32_t> untouched{7};
    GetDefaultColorTable(untouched, 3, 1);
    EXPECT_EQ(untouched[0], 7u);

    ColorSelector* s = &gColorSelector();
    EXPECT_EQ(ColorSelect_Depth(s), 1);   // the icon's palette
    EXPECT_EQ(ColorSelect_BtnToIndex(s, ColorSelect_IndexToBtn(s, erase_colour)), erase_colour);
    // Redefining colour 1 repaints its pixels and changes the document, not the file.
    paint({{3, 3}}, 1);
    ColorSelect_SetIndex(s, 1);
    file()->modified = false;
    EditColorCallback(0xFF0000, true);
    EXPECT_EQ(EditCanvas().pixel(3 * 11 + 5, 3 * 11 + 5), 0xFF0000u);
    EXPECT_TRUE(file()->modified);
    EXPECT_EQ(IconFile_WritePicBits(icon()).find("0xff"), std::string::npos);
    // A change of depth with the erase colour current makes colour 0 current.
    ColorSelect_SetIndex(s, erase_colour);
    ColorSelect_SetDepth(s, 4);
    EXPECT_EQ(ColorSelect_GetIndex(s), 0);
}

TEST_F(Icon_test, ExchangeFileLayout) {
    std::string blank = "#define C:\\temp\\me_bm_width 24\n#define C:\\temp\\me_bm_height 24\n"
                        "static char C:\\temp\\me_bm_bits[] = {\n";
    for (int line = 0; line < 6; ++line) {
        for (int i = 0; i < 12; ++i) blank += line == 5 && i == 11 ? " 0x00};" : " 0x00,";
        blank += "\n";
    }
    EXPECT_EQ(IconFile_WritePicBits(icon()), blank);
    EXPECT_EQ(blank.size(), 539u);
    // A pixel in colour 1 is ink as much as one in colour 0.
    paint({{0, 0}, {9, 0}}, 1);
    paint({{23, 23}}, 0);
    const std::string text = IconFile_WritePicBits(icon());
    EXPECT_EQ(text.substr(100, 18), " 0x01, 0x02, 0x00,");
    EXPECT_EQ(text.substr(text.size() - 8), " 0x80};\n");
    Icon_Clear(icon());
    IconFile_ReadPicBits(text, icon());
    EXPECT_EQ(ink(), (std::set<std::pair<int, int>>{{0, 0}, {9, 0}, {23, 23}}));
    EXPECT_EQ(icon()->current(9, 0), 0);   // ink reads back as colour 0
}

TEST_F(Icon_test, ExchangeFileReaderRules) {
    const std::string head = "#define x 24\n#define y 24\nstatic char z[] = {\n";
    struct Case {
        const char* what;
        std::string text;
        std::set<std::pair<int, int>> ink;
    };
    std::string after72 = head;
    for (int i = 0; i < 72; ++i) after72 += " 0x00,";
    after72 += " 0xff, 0xff};";
    std::string beyond1000 = head + std::string(1000, ' ') + " 0x01,";
    std::string all = head;
    for (int i = 0; i < 72; ++i) all += " 0xff,";
    std::set<std::pair<int, int>> full;
    for (int x = 0; x < 24; ++x)
        for (int y = 0; y < 24; ++y) full.insert({x, y});
    const Case cases[] = {
        {"values after a blank", head + " 0x03,", {{0, 0}, {1, 0}}},
        // A token that is not read is passed over: the next value is the first byte.
        {"no blank before 0x", head + "0x1f, 0x01,", {{0, 0}}},
        {"capital X", head + " 0X1f, 0x01,", {{0, 0}}},
        {"the first token is never a value", " 0x01, 0x02,", {{1, 0}}},
        {"at most two digits", head + " 0x1ff,", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {"text behind the 72nd value", after72, {}},
        {"beyond the first 1000 bytes", beyond1000, {}},
        {"all 0xff", all, full},
        {"fewer values: the rest transparent", head + " 0x80}", {{7, 0}}},
    };
    for (const Case& c : cases) {
        Icon_Clear(icon());
        IconFile_ReadPicBits(c.text, icon());
        EXPECT_EQ(ink(), c.ink) << c.what;
    }
}

TEST_F(Icon_test, SavingOpeningAndThePrompt) {
    // Saving writes the first icon to the exchange file, whatever the document's path was.
    paint({{2, 0}});
    file()->path = "/somewhere/else.pic";
    file()->modified = true;
    SaveCallback();
    EXPECT_EQ(file()->path, exchange_pic_file);
    EXPECT_FALSE(file()->modified);
    EXPECT_EQ(read_all(exchangeFile()).substr(100, 6), " 0x04,");
    // Opening reads it into a new document that replaces the active one.
    ASSERT_EQ(IconFile_Open(exchange_pic_file), 1);
    EXPECT_EQ(ink(), (std::set<std::pair<int, int>>{{2, 0}}));
    // The title names the exchange file where it lies on the disk.
    EXPECT_EQ(rt_.title, "Icon Editor - " + exchangeFile());
    EXPECT_FALSE(file()->undoAvailable);
    // A missing file: the message, the active document stays.
    IconFile* kept = file();
    EXPECT_EQ(IconFile_Open("/no/such/me_bm.pic"), 0);
    EXPECT_EQ(file(), kept);
    EXPECT_EQ(rt_.messages.back(), "Die Datei '/no/such/me_bm.pic' kann nicht geladen werden.\n\nSie ist vielleicht "
                                   "besch\xe4" "digt oder enth\xe4lt kein Bild, das der Icon-Editor kennt.");
    EXPECT_EQ(IconFile_Open(exchange_pic_file + std::string("x")), 0);
    EXPECT_NE(rt_.messages.back().find("'" + exchangeFile() + "x'"), std::string::npos) << rt_.messages.back();

    // The exit flow: unmodified ends at once; "Nein" ends without writing; "Abbruch" stays.
    rt_.messages.clear();
    EXPECT_TRUE(ExitFlow());
    EXPECT_TRUE(rt_.messages.empty());
    paint({{0, 0}});
    file()->modified = true;
    const std::string before = read_all(exchangeFile());
    rt_.answer = 2;
    EXPECT_TRUE(ExitFlow());
    EXPECT_EQ(read_all(exchangeFile()), before);
    EXPECT_EQ(rt_.messages.back(), "\xc4nderungen speichern in " + exchangeFile() + "?");
    rt_.answer = 3;
    EXPECT_FALSE(ExitFlow());
    // "Ja" with a place that cannot be written: the message, the program stays, nothing lost.
    std::filesystem::remove(exchangeFile());
    std::filesystem::create_directory(exchangeFile());
    rt_.answer = 1;
    EXPECT_FALSE(ExitFlow());
    EXPECT_EQ(rt_.messages.back(), "Fehler beim Speichern");
    EXPECT_TRUE(file()->modified);
    std::filesystem::remove(exchangeFile());
    EXPECT_TRUE(ExitFlow());
    EXPECT_EQ(read_all(exchangeFile()).substr(100, 6), " 0x05,");
}

TEST_F(Icon_test, AFifoAsTheExchangeFileIsRefusedAtOnce) {
    // The open came before the regular-file check: a FIFO held the editor in open() for ever.
    // The load runs in a child, which the test ends when it does not come back in time.
    const std::string fifo = (root_ / "me_bm.pic").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(IconFile_Open(fifo) == 0 && !rt_.messages.empty() ? 0 : 1);
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 500 && done == 0; ++i) {
        done = waitpid(pid, &status, WNOHANG);
        if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (done == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    ASSERT_NE(done, 0) << "still waiting in the open after 5 seconds";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "not refused with the message";
}

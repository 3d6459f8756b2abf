// tests/dialogs/document_test.cpp - the text document window: geometry and its cuts, putText,
// header lines, scrolling and its stops, the hit test, events to the owner, field editing,
// the block mark and the button strip.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/document.h"

#include <QTest>

#include <string>
#include <vector>

#include "core/error.h"
#include "dialog_testing.h"

using namespace dialog_testing;

namespace {

struct C_event {
    std::string what;
    int code = 0, column = 0, line = 0;
    bool operator==(const C_event&) const = default;
};

std::ostream& operator<<(std::ostream& os, const C_event& e) {
    return os << e.what << "(" << e.code << ", " << e.column << ", " << e.line << ")";
}

class Owner : public C_document_function {
public:
    std::vector<C_event> events;
    void documentClosed() override { events.push_back({"closed"}); }
    void fieldEdited(int key) override { events.push_back({"edited", key}); }
    void documentEvent(int code, int column, int line) override { events.push_back({"event", code, column, line}); }
};

std::vector<std::pair<std::string, int>> reported;

void record_error(const char* place, int code) {
    reported.emplace_back(place, code);
}

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        dialog_host().screenWidth = 1280;
        dialog_host().screenHeight = 1024;
        saved_hook_ = core_error_hook;
        core_error_hook = record_error;
        reported.clear();
    }
    void TearDown() override {
        core_error_hook = saved_hook_;
        dialog_host() = C_dialog_host();
    }

    std::string line(const C_document& d, int n) {
        C_string s;
        EXPECT_EQ(d.getLine(n, s), 0);
        return s.text();
    }
    // The pixel centre of window body cell (c, r) and of header row h.
    static QPoint cell(const C_document& d, int c, int r) {
        return QPoint(d.textLeft() + c * d.cellWidth() + d.cellWidth() / 2, d.textTop() + r * d.cellHeight() + d.cellHeight() / 2);
    }
    static QPoint button(int n) { return QPoint((n - 1) * 25 + 12, 13); }

    T_core_error_hook saved_hook_ = nullptr;
    Owner owner_;
};

TEST_F(DocumentTest, GeometryAndItsCuts) {
    C_document d(10, 20, 40, 10, 100, &owner_);
    const int cw = d.cellWidth(), ch = d.cellHeight();
    EXPECT_EQ(owner_.document(), &d);
    EXPECT_EQ(d.geometry(), QRect(10, 20, std::max(41 * cw, 176), 11 * ch + 26));
    EXPECT_EQ(d.visibleColumns(), std::max(41 * cw, 176) / cw - 1);
    EXPECT_EQ(d.bodyRows(), 10);
    EXPECT_EQ(d.totalRows(), 10);
    EXPECT_EQ(d.textLeft(), cw / 2);
    EXPECT_EQ(d.textTop(), 26 + ch / 2);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.buttonPicture().size(), QSize(176, 26));

    // Five columns still open 176 pixels wide.
    C_document narrow(0, 0, 5, 3, 10, nullptr);
    EXPECT_EQ(narrow.width(), std::max(6 * cw, 176));
    EXPECT_EQ(narrow.visibleColumns(), narrow.width() / cw - 1);

    // Near the right and bottom edges the window is cut, and so are its cells.
    C_document cut(1280 - 300, 1024 - 100, 200, 80, 10, nullptr);
    EXPECT_EQ(cut.width(), 300);
    EXPECT_EQ(cut.height(), 100);
    EXPECT_EQ(cut.visibleColumns(), 300 / cw - 1);
    EXPECT_EQ(cut.bodyRows(), (100 - 26) / ch - 1);
    EXPECT_TRUE(reported.empty());

    C_document none(0, 0, 0, 5, 10, nullptr);
    EXPECT_EQ(reported, (std::vector<std::pair<std::string, int>>{{"C_document::C_document", 21}}));
}

TEST_F(DocumentTest, PutTextKeepsTheFrontAndDropsTheRest) {
    C_document d(0, 0, 40, 10, 20, &owner_);
    d.putText(10, 3, "ab");
    EXPECT_EQ(line(d, 3), "          ab");
    d.putText(2, 3, "X");
    EXPECT_EQ(line(d, 3), "  X");
    d.putText(0, 3, "Zeile drei");
    d.putText(6, 3, "3");
    EXPECT_EQ(line(d, 3), "Zeile 3");
    EXPECT_EQ(d.lastLine(), 3);
    d.putText(0, 20, "nicht da");   // outside the buffer: ignored
    d.putText(0, -1, "auch nicht");
    EXPECT_EQ(d.lastLine(), 3);
    C_string s("alt");
    EXPECT_EQ(d.getLine(20, s), 1);
    EXPECT_EQ(d.getLine(-1, s), 1);
    EXPECT_STREQ(s.text(), "alt");
}

TEST_F(DocumentTest, HeaderLinesStayWhileTheBodyScrolls) {
    C_document d(0, 0, 40, 10, 200, &owner_);
    EXPECT_EQ(d.setHeaderLines(10), 1);   // no body row left
    EXPECT_EQ(d.setHeaderLines(-1), 1);
    C_document small(0, 0, 40, 10, 1, nullptr);
    EXPECT_EQ(small.setHeaderLines(2), 1);   // more than the buffer

    EXPECT_EQ(d.setHeaderLines(2), 0);
    EXPECT_EQ(d.headerLines(), 2);
    EXPECT_EQ(d.bodyRows(), 8);
    EXPECT_EQ(d.firstLine(), 2);
    EXPECT_EQ(d.textTop(), 26 + d.cellHeight() / 2 + 2 * d.cellHeight());
    d.putText(0, 0, "Dokument: test     50 Zeilen");
    d.putText(0, 1, std::string(80, '_').c_str());
    for (int i = 2; i < 52; ++i) d.putText(0, i, ("Zeile " + std::to_string(i)).c_str());
    // Up, to the top: the body never shows buffer lines 0 and 1.
    for (int b : {4, 6}) {
        d.handleInput(1003, button(b).x(), button(b).y());
        EXPECT_EQ(d.firstLine(), 2) << b;
    }
    d.handleInput(1003, button(3).x(), button(3).y());   // half a page down
    EXPECT_EQ(d.firstLine(), 6);
    d.handleInput(1003, button(7).x(), button(7).y());   // to the end
    EXPECT_EQ(d.firstLine(), 51 - 8 + 1);
    d.handleInput(1003, button(3).x(), button(3).y());   // the last line stays the bottom row
    EXPECT_EQ(d.firstLine(), 44);
    d.scrollTo(0, -5);
    EXPECT_EQ(d.firstLine(), 2);
}

TEST_F(DocumentTest, ScrollingRightStopsAtTheLongestVisibleLine) {
    C_document d(0, 0, 20, 5, 100, &owner_);
    const int v = d.visibleColumns();
    d.putText(0, 0, std::string(v + 30, 'a').c_str());
    d.putText(0, 1, "kurz");
    d.putText(0, 50, std::string(v + 90, 'b').c_str());   // out of sight: does not count
    d.scrollTo(1000, 0);
    EXPECT_EQ(d.firstColumn(), 30);
    d.handleInput(1003, button(2).x(), button(2).y());   // left by half the width
    EXPECT_EQ(d.firstColumn(), std::max(0, 30 - std::max(1, v / 2)));
    d.handleInput(1003, button(5).x(), button(5).y());
    d.handleInput(1003, button(5).x(), button(5).y());
    EXPECT_EQ(d.firstColumn(), 30);
    d.scrollTo(-10, 0);
    EXPECT_EQ(d.firstColumn(), 0);
}

TEST_F(DocumentTest, HitTest) {
    C_document d(0, 0, 40, 10, 100, &owner_);
    const int cw = d.cellWidth(), ch = d.cellHeight();
    struct Row {
        QPoint at;
        int result, column, row;
    };
    const Row rows[] = {
        {cell(d, 3, 2), 0, 3, 2},
        {QPoint(0, 0), 1, 0, 0},
        {QPoint(24, 25), 1, 0, 0},
        {QPoint(25, 5), 2, 0, 0},
        {QPoint(174, 5), 7, 0, 0},
        {QPoint(d.textLeft() - 1, d.textTop() + ch), 99, 0, 0},   // left of the text columns
    };
    for (const Row& r : rows) {
        const C_document_hit hit = d.hitTest(r.at.x(), r.at.y());
        EXPECT_EQ(hit.result, r.result) << r.at.x() << "," << r.at.y();
        if (r.result == 0) {
            EXPECT_EQ(hit.column, r.column);
            EXPECT_EQ(hit.row, r.row);
        }
    }
    // x = 180 in the top 26 pixels is no button: nothing without header lines...
    EXPECT_EQ(d.hitTest(180, 10).result, 99);
    // ...a header cell when header rows lie there.
    ASSERT_EQ(d.setHeaderLines(2), 0);
    const int y = d.headerTop() + ch + ch / 2;
    if (y < 26) {
        const C_document_hit h = d.hitTest(180, y);
        EXPECT_EQ(h.result, 98);
        EXPECT_EQ(h.row, 1);
        EXPECT_EQ(h.column, (180 - d.textLeft()) / cw);
    }
    const C_document_hit header = d.hitTest(d.textLeft() + 2 * cw + 1, d.headerTop() + ch + 1);
    EXPECT_EQ(header.result, 98);
    EXPECT_EQ(header.row, 1);
    EXPECT_EQ(header.column, 2);
}

TEST_F(DocumentTest, EventsReachTheOwner) {
    C_document d(0, 0, 40, 10, 100, &owner_);
    for (int i = 0; i < 40; ++i) d.putText(0, i, std::string(100, 'x').c_str());
    d.scrollTo(5, 7);
    ASSERT_EQ(d.firstColumn(), 5);
    ASSERT_EQ(d.firstLine(), 7);
    const QPoint c = cell(d, 2, 3);
    d.handleInput(1001, c.x(), c.y());   // a press on a text cell: buffer column and line
    d.handleInput('k', c.x(), c.y());    // a key with the cell under the pointer
    d.handleInput('k', 400, 5);          // a key off the cells
    d.handleInput(1003, button(1).x(), button(1).y());
    d.handleInput(1003, 180, 5);         // nothing
    EXPECT_EQ(owner_.events, (std::vector<C_event>{{"event", 1001, 7, 10}, {"event", 'k', 7, 10},
                                                  {"event", 'k', -1, -1}, {"closed"}}));
}

TEST_F(DocumentTest, FieldEditingOfWidthTwo) {
    C_document d(0, 0, 40, 10, 100, &owner_);
    d.putText(0, 3, "Farbe: 12  Kommentar");
    C_string target("vorher");
    d.editField(7, 3, 2, &target);
    EXPECT_TRUE(d.editing());
    EXPECT_EQ(line(d, 3), "Farbe: ");   // field and rest of line cleared
    EXPECT_EQ(d.markColumn(), 7);
    EXPECT_EQ(d.markRow(), 3);
    // The mark fills the cursor cell with the foreground.
    const QPoint m = cell(d, 7, 3);
    EXPECT_EQ(d.picture().pixelColor(m), dialog_host().foreground);

    const QPoint anywhere = cell(d, 0, 0);
    for (int key : {'4', '2', '7'}) d.handleInput(key, anywhere.x(), anywhere.y());
    EXPECT_EQ(line(d, 3), "Farbe: 42");   // a third key is ignored
    for (int i = 0; i < 4; ++i) d.handleInput(127, anywhere.x(), anywhere.y());
    EXPECT_EQ(line(d, 3), "Farbe: ");     // never before the field start
    EXPECT_EQ(d.cursorColumn(), 7);
    d.handleInput('9', anywhere.x(), anywhere.y());
    EXPECT_TRUE(owner_.events.empty());   // keys go to the field, not to the owner
    d.handleInput(13, anywhere.x(), anywhere.y());
    EXPECT_FALSE(d.editing());
    EXPECT_STREQ(target.text(), "9");
    EXPECT_EQ(owner_.events, (std::vector<C_event>{{"edited", 13}}));
    EXPECT_EQ(d.markColumn(), 1000);
    EXPECT_EQ(d.picture().pixelColor(m), dialog_host().background);

    // A mouse press ends an edit too, with its code.
    d.editField(0, 5, 10, &target);
    d.handleInput('a', 0, 0);
    d.handleInput(1001, anywhere.x(), anywhere.y());
    EXPECT_STREQ(target.text(), "a");
    EXPECT_EQ(owner_.events.back(), (C_event{"edited", 1001}));

    // A field far to the right or below scrolls into view.
    for (int i = 0; i < 60; ++i) d.putText(0, i, std::string(300, '.').c_str());
    d.editField(200, 50, 3, &target);
    EXPECT_EQ(d.firstColumn(), 200);
    EXPECT_EQ(d.firstLine(), 50 - d.bodyRows() / 2);
    d.handleInput(27, 0, 0);
}

TEST_F(DocumentTest, TypingPastTheRightEdgeScrolls) {
    C_document d(0, 0, 5, 4, 10, &owner_);
    const int v = d.visibleColumns();
    C_string target;
    d.editField(v - 2, 1, 20, &target);
    for (int i = 0; i < 4; ++i) d.handleInput('z', 0, 0);
    EXPECT_GT(d.firstColumn(), 0);
    EXPECT_EQ(d.cursorColumn(), v + 2);
    d.handleInput(13, 0, 0);
    EXPECT_STREQ(target.text(), "zzzz");
}

TEST_F(DocumentTest, RefreshAndTheFrameOperations) {
    C_document d(0, 0, 40, 10, 20, &owner_);
    EXPECT_FALSE(d.shown());
    d.redrawRect(0, 0, 10, 10);   // the first refresh only notes the window was shown
    EXPECT_TRUE(d.shown());
    d.putText(0, 0, "WWWW");
    QImage before = d.picture();
    d.redrawRegion(0, 0, 10, 10, 0);   // flag 0: refresh, everything drawn again
    EXPECT_EQ(d.picture(), before);
    bool inked = false;
    for (int x = 0; x < 4 * d.cellWidth() && !inked; ++x)
        inked = d.picture().pixelColor(d.textLeft() + x, d.textTop() + d.ascent() - 2) != dialog_host().background;
    EXPECT_TRUE(inked);
}

TEST_F(DocumentTest, WindowEventsBecomeCodes) {
    C_document d(0, 0, 40, 10, 20, &owner_);
    QTest::mouseClick(&d, Qt::LeftButton, Qt::NoModifier, button(1));
    QTest::mouseClick(&d, Qt::RightButton, Qt::NoModifier, cell(d, 1, 1));
    EXPECT_EQ(owner_.events, (std::vector<C_event>{{"closed"}, {"event", 1001, 1, 1}}));
    C_string target;
    d.editField(0, 2, 5, &target);
    QTest::keyClicks(&d, "ab");
    QTest::keyClick(&d, Qt::Key_Backspace);
    QTest::keyClick(&d, Qt::Key_Return);
    EXPECT_STREQ(target.text(), "a");
    EXPECT_EQ(owner_.events.back(), (C_event{"edited", 13}));
}

TEST_F(DocumentTest, OwnerAndDocumentLetGoOfEachOther) {
    auto* d = new C_document(0, 0, 10, 5, 5, &owner_);
    EXPECT_EQ(owner_.document(), d);
    delete d;
    EXPECT_EQ(owner_.document(), nullptr);
    {
        Owner shortLived;
        new C_document(0, 0, 10, 5, 5, &shortLived);   // deleted with its owner
    }
}

} // namespace

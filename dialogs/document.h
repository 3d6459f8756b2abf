// dialogs/document.h - C_document, the text document window: text lines on a fixed grid of
// character cells with fixed header lines, a seven-button strip (close and scrolling), a
// block mark and editing of one field at a time; and C_document_function, the base of
// built-in functions owning such a window.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The window paints from a picture of its own size, the button strip taking the top-left
// 176 x 26 pixels. Body cell (c, r) sits at text left + c cell widths and text top + r cell
// heights; header row h at header top + h cell heights. Texts are 8-bit
// (Latin-1).
#pragma once
#include <QBitmap>
#include <QFont>
#include <QImage>

#include <memory>
#include <string>
#include <vector>

#include "display/frame.h"
#include "core/function.h"
#include "core/string.h"

class C_document;

/// A built-in function that owns a document window and hears of its buttons, keys, clicks and
/// edited fields. The base does nothing with them.
class C_document_function : public C_function {
public:
    using C_function::C_function;
    /// Deletes a document still open.
    ~C_document_function() override;

    /// The "Ende" button was pressed.
    virtual void documentClosed();
    /// Field editing ended with the key (the typed text is in the field's target).
    virtual void fieldEdited(int key);
    /// A key, or a press on a text or header cell: the code with the buffer column and line
    /// (a header press gives the header row; a key off the cells gives -1, -1).
    virtual void documentEvent(int code, int column, int line);

    /// The open document (set by the document itself), null when none.
    C_document* document() const { return document_; }

private:
    friend class C_document;
    C_document* document_ = nullptr;
};

/// What a hit test found.
struct C_document_hit {
    int result = 99;   ///< 0 body cell, 1 .. 7 a button, 98 header cell, 99 nothing
    int column = 0;    ///< window cell
    int row = 0;
};

class C_document : public C_frame_widget {
public:
    static constexpr int strip_width = 176;
    static constexpr int strip_height = 26;
    static constexpr int edit_buffer_size = 1000;

    /// A top-level window at (x, y) for columns x lines cells (at least 176 pixels wide, cut at
    /// the edges of the usable screen) over a buffer of bufferLines empty lines, shown at once;
    /// the document becomes the owner's. Fewer than one column or line is reported to the core
    /// error hook ("C_document::C_document", 21) and taken as one.
    C_document(int x, int y, int columns, int lines, int bufferLines, C_document_function* owner);
    ~C_document() override;

    /// Writes text into buffer line `line` from `column` on: the line keeps its first column
    /// characters (padded with blanks) and loses whatever followed. A line outside the buffer
    /// is ignored.
    void putText(int column, int line, const char* text);
    /// Buffer lines 0 .. n-1 stay fixed at the top. 1 (refused) when n is negative, leaves no
    /// body row or exceeds the buffer; else 0.
    short setHeaderLines(int n);
    /// Copies buffer line `line` into the string: 0, or 1 for a line outside the buffer.
    short getLine(int line, C_string& text) const;
    /// Starts editing a field of at most width characters at (column, line) of the buffer;
    /// the typed text goes into target when the edit ends. A line outside the buffer starts
    /// nothing.
    void editField(int column, int line, int width, C_string* target);
    /// Handles one event: key characters below 1000, mouse codes from 1000 up, at window pixel
    /// (x, y).
    void handleInput(int code, int x, int y);
    /// Scrolls to the first visible column and body line, kept within the text.
    void scrollTo(int column, int line);
    /// Window pixels to cells.
    C_document_hit hitTest(int x, int y) const;
    /// The block mark on a window cell; outside the visible cells (1000, 1000) no mark.
    void setMark(int column, int row);

    /// The refresh: the first call only notes that the window was shown; later ones repaint
    /// everything.
    void redraw() override;
    void refresh() { redraw(); }
    /// The frame's first operation refreshes.
    void redrawRect(short x, short y, short width, short height) override;

    // The state, for owners and tests.
    int cellWidth() const { return cellW_; }
    int cellHeight() const { return cellH_; }
    int ascent() const { return ascent_; }
    int visibleColumns() const { return visibleColumns_; }
    int bodyRows() const { return bodyRows_; }
    int totalRows() const { return totalRows_; }
    int headerLines() const { return headerLines_; }
    int bufferLines() const { return static_cast<int>(lines_.size()); }
    int lastLine() const { return lastLine_; }
    int firstColumn() const { return firstColumn_; }
    int firstLine() const { return firstLine_; }
    int textLeft() const { return textLeft_; }
    int textTop() const { return textTop_; }
    int headerTop() const { return textTop_ - headerLines_ * cellH_; }
    int markColumn() const { return markColumn_; }
    int markRow() const { return markRow_; }
    bool editing() const { return target_ != nullptr; }
    int cursorColumn() const { return cursorColumn_; }
    bool shown() const { return shown_ != 0; }
    C_document_function* owner() const { return owner_; }
    /// The picture the window shows (without the button strip).
    const QImage& picture() const { return picture_; }
    const QBitmap& buttonPicture() const { return buttons_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void editKey(int key);
    bool isVisibleBodyLine(int line) const;
    bool isVisibleColumn(int column) const;
    int halfWidth() const;
    QRect rowRect(int top) const;
    QRect cellRect(int column, int row) const;
    void eraseAll();
    void repaintAll();
    void drawRow(int line, int top);
    void eraseRow(int top);
    void redrawBodyRow(int line);
    void drawCell(int column, int row);
    void eraseCell(int column, int row);
    void movePointerTo(int x, int y);
    void makeButtonPicture();

    C_document_function* owner_;
    QFont font_;
    int cellW_ = 1;
    int cellH_ = 1;
    int ascent_ = 0;
    std::vector<std::string> lines_;
    int lastLine_ = 0;
    int visibleColumns_ = 0;
    int bodyRows_ = 0;
    int totalRows_ = 0;
    int headerLines_ = 0;
    int firstColumn_ = 0;
    int firstLine_ = 0;
    int textLeft_ = 0;
    int textTop_ = 0;
    int markColumn_ = 0;
    int markRow_ = 0;
    bool markDrawn_ = false;
    unsigned char shown_ = 0;
    // Field editing; target_ null while no field is edited.
    int fieldStart_ = 0;
    int fieldLine_ = 0;
    int fieldWidth_ = 0;
    C_string* target_ = nullptr;
    std::unique_ptr<std::string> editBuffer_;
    int cursorColumn_ = 0;
    QImage picture_;
    QBitmap buttons_;
};

// shell/canvas.h - C_canvas_display, a drawing view on the screen: a Qt frame that is also a
// drawing device. It keeps the drawing in an off-screen image, paints the echo and the
// crosshair over it, maps drawing coordinates to pixels and turns mouse, key and wheel
// events into calls of the event sink (the dispatcher).
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The device operations keep the names of C_display: redrawRect and redrawRegion ask the view
// function (21) to redraw a pixel rectangle, redraw asks it to redraw every view, resolution is
// half a pixel, clear erases the whole view, refresh repaints it at once, endPainting ends the
// echo painter, setView zooms to a box, limitToBox and restoreFullArea shrink and restore the
// widget, showInputCursor and showPassiveCursor switch the crosshair on and off.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <QColor>
#include <QImage>
#include <QLine>
#include <QPen>

#include "display/display.h"
#include "display/vector_ops.h"

class C_ellipse_data;
class C_event_sink;
class C_screen_display;
class QPainter;
class QPainterPath;
class QPixmap;

/// Widget position of the most recent mouse press or motion, over all canvases.
extern int last_pointer_x;
extern int last_pointer_y;
/// 1 while the autosave or the reminder timer runs and has not fired since.
extern std::int16_t autosave_armed;
extern std::int16_t save_reminder_armed;

class C_canvas_display : public C_vector_display {
public:
    static constexpr int line_buffer_size = 100;
    static constexpr int history_size = C_view_mapping::ring_size;

    /// A main view: child of the parent widget (the main window) at the rectangle.
    C_canvas_display(C_event_sink* sink, int x, int y, int width, int height, QWidget* parent);
    /// A sub-screen of the screen display: (x, y) is a drawing point of the screen display,
    /// the window's top left corner; embedded views lie inside the screen display, the others
    /// are tool windows.
    C_canvas_display(C_event_sink* sink, C_screen_display* screen, double x, double y, int width, int height,
                     short primary, short embedded);
    ~C_canvas_display() override;

    // --- device operations -----------------------------------------------------------------

    /// Asks built-in function 21 to redraw the part of the view under the pixel rectangle.
    void redrawRect(short x, short y, short width, short height) override;
    void redrawRegion(short x, short y, short width, short height, int flag) override;
    /// Asks built-in function 21 to redraw every view.
    void redraw() override;
    /// Records the pointer canvas, moves the crosshair and sends the motion.
    void pointerMoved(short x, short y) override;

    void setAttributes(const C_attributes& attributes, T_drawmode mode) override;
    void lineTo(const C_point& p) override;
    void moveTo(const C_point& p) override;
    void flushPath() override;
    /// Half a pixel in drawing units.
    double resolution() const override;
    void eraseBox(const C_box& box) override;
    /// The whole view in its background colour.
    void clear() override;
    /// Repaints the widget at once.
    void refresh() override;
    void endPainting() override;
    void drawStyledLine(const C_segment& segment, const C_attributes& attributes, T_drawmode mode) override;
    void drawCross(const C_point& p, T_drawmode mode) override;
    void drawSquare(const C_point& p, T_drawmode mode) override;
    void fillPolygon(const C_mplist& points, int colour, T_drawmode mode) override;
    void resetView(const C_box& box) override;
    /// Zooms to the box (see zoomToBox).
    void setView(const C_box& box, int flag) override { zoomToBox(box, static_cast<short>(flag)); }
    void previousView() override;
    C_box viewBox() const override;
    double viewHeight() const override;
    void limitToBox(const C_box& box) override;
    void restoreFullArea(const C_box& box) override;
    void showInputCursor() override { crosshairOn(); }
    void showPassiveCursor() override { crosshairOff(); }
    short hasInputCursor() const override { return crosshairOn_; }
    void setForcedColour(int colour) override { override_ = colour; }
    void clearForcedColour() override { override_ = no_forced_colour; }
    void setPointerPosition(const C_point& p) override;
    C_point pointerPosition() const override;
    double scale() const override { return view_.scale(); }
    void setScale(double s) override { view_.setScale(s); }

    /// One input event (a mouse code or a key character) at the pixel.
    virtual void inputEvent(std::int16_t code, std::int16_t x, std::int16_t y);

    // --- view --------------------------------------------------------------------------------

    /// Marks the view changed (and with resetFactor sets the wheel factor back to 1.0); a box
    /// needing over 5000 pixels per drawing unit, or no box, changes nothing more.
    void zoomToBox(const C_box& box, short resetFactor);
    /// The 16-bit pixel of a drawing point (limited to the 16-bit range, NaN gives 0).
    void toPixel(const C_point& p, std::int16_t& px, std::int16_t& py) const;
    C_point toDrawing(int px, int py) const { return view_.toDrawing(px, py); }
    /// The drawing box the view shows.
    C_box visibleArea() const;
    /// One wheel step (negative: towards the user): zooms by the settings' step within the
    /// zoom-out limit, erases and redraws. With key 190 on and a pointer pixel given, the
    /// drawing point under the pointer stays where it is; otherwise about the view's centre.
    void wheelZoom(int delta, int pointerX = -1, int pointerY = -1);
    /// Moves the view so that its centre is the last pointer pixel; erases and redraws.
    void centreOnPointer();
    double wheelFactor() const { return view_.zoomFactor(); }
    int historyCount() const { return view_.viewCount(); }
    const C_view_mapping& mapping() const { return view_; }
    int areaWidth() const { return view_.deviceWidth(); }
    int areaHeight() const { return view_.deviceHeight(); }

    // --- crosshair, colours, cursors ---------------------------------------------------------

    void crosshairOn();
    void crosshairOff();
    short isCrosshairOn() const { return crosshairOn_; }
    /// Puts the crosshair lines through the pixel for the next paint.
    void drawCrosshairAt(int x, int y);
    int crosshairX() const { return crossX_; }
    int crosshairY() const { return crossY_; }
    /// 1 while the crosshair is not drawn.
    short crosshairNotDrawn() const { return crossNotDrawn_; }
    void setCursors(const QCursor* a, const QCursor* b);
    void raiseView();
    /// Tool-window colours: button Foreground, window and erase colour SubBackground.
    void useToolWindowColours();
    bool isSubscreen() const { return screen_ != nullptr; }

    /// The off-screen picture (tests and the benchmark).
    const QImage& image();
    /// The segments waiting in the line buffer.
    int bufferedSegments() const { return count_; }
    const QLine& bufferedSegment(int i) const { return buffer_[i]; }
    const QPen& pen() const { return pen_; }
    /// The colour that erases this view.
    const QColor& eraseColour() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    /// The screen display this view belongs to (itself for the screen display).
    C_screen_display* screen() const;
    /// A path wholly in the box, drawn with setAttributes, moveTo, lineTo and flushPath of this
    /// view: when the box falls into one pixel and the pen is opaque (so that many lines on the
    /// pixel set it as one does), the pixel is drawn as one line of no length and the answer is
    /// true. Echoes and echo mode answer false.
    bool dotOfBox(const C_box& box, const C_attributes& attributes, T_drawmode mode);
    /// An ellipse or arc without a transformation, its axes parallel to the drawing's and its
    /// line type not a dash pattern, drawn as vector_ellipse draws it on this view.
    void traceEllipse(const C_ellipse_data& ellipse, const C_attributes& attributes, T_drawmode mode);
    /// setAttributes, moveTo to the start, lineTo to the end and flushPath of this view.
    void traceSolidSegment(const C_segment& segment, const C_attributes& attributes, T_drawmode mode);
    /// Each segment as moveTo, lineTo and flushPath after setAttributes draw it.
    void traceSegments(const C_segment* segments, int count);
    /// The segments of a grid (C_display::drawGridLines) as traceSegments draws them, after
    /// setAttributes; false, drawing nothing, unless the pen is opaque and no echo is drawn.
    /// With no segments only the answer.
    bool traceGrid(const double* xs, int nx, const double* ys, int ny, const std::uint16_t* ends, int count,
                   const C_attributes& attributes, T_drawmode mode);
    /// The characters of a text (C_display::drawGlyphCells) as traceGrid draws the grid of their
    /// segments, when that sets the pixels of the segments' ends alone: each character within
    /// two pixel columns and rows inside the image, an opaque thin pen and no echo. False
    /// otherwise, drawing nothing.
    bool traceGlyphCells(const C_glyph_cell* cells, int count, double sx, double sy, const C_attributes& attributes,
                         T_drawmode mode);
    /// Applies the fit of the box without the 5000 limit and without a history record, then
    /// erases and redraws the part of the drawing inside it.
    void showZoomedBox(const C_box& box);

    C_event_sink* sink_;
    C_screen_display* screen_ = nullptr;   // set for sub-screens
    int wx_, wy_, ww_, wh_;                  // the widget rectangle

public:
    struct Short_line_table;

private:
    void initCanvas(int width, int height);
    void drawBuffered();
    void appendSegment(std::int64_t lx, std::int64_t ly, std::int64_t nx, std::int64_t ny);
    void appendClipped(std::int64_t lx, std::int64_t ly, std::int64_t nx, std::int64_t ny, std::int64_t W,
                       std::int64_t H);
    /// lineTo of the pixel.
    void lineToPixel(int x, int y);
    // One batch of lines in pixels: the lines go to the buffer, repeats of an opaque pen left
    // out, and at the end the buffer holds what the flush of the last line alone would leave.
    struct Trace {
        QLine last;
        bool lastKept = false;
        bool first = true;
        bool repeatable = false;
        int ax = 0, ay = 0, bx = 0, by = 0;
    };
    void beginTrace(Trace& t, bool repeatable);
    void traceLine(Trace& t, int x0, int y0, int x1, int y1);
    void endTrace(Trace& t);
    void drawSolidLines();
    /// The lines waiting in the painter's pen, drawn before the pen changes; the pixels set
    /// straight go on waiting (each holds its own colour).
    void drawPenLines() {
        if (!solidLines_.empty()) drawSolidLines();
    }
    void addSolidLine(const QLine& line);
    bool setLinePixels(const QLine& line);
    void addPainterLine(const QLine& line);
    /// The pixel store after the ones before it; the cache line is fetched now and the store
    /// made a few stores later.
    void storePixel(QRgb* at) { storePixels(at, &zeroOffset_, &zeroOffset_ + 1); }
    /// storePixel for at + each offset in [offset, end), in order. The ring's head stays in a
    /// register meanwhile (a pixel store could be a store to it, as far as the compiler knows).
    void storePixels(QRgb* at, const int* offset, const int* end) {
        unsigned head = pendingHead_;
        const QRgb value = penPixel_;
        for (; offset != end; ++offset) {
            QRgb* const p = at + *offset;
            __builtin_prefetch(p, 1);
            Pending_pixel& slot = pendingPixels_[head];
            *slot.at = slot.value;
            slot = Pending_pixel{p, value};
            head = (head + 1) & (pending_pixels - 1);
        }
        pendingHead_ = head;
        pending_ = true;
    }
    /// Makes every pixel store waiting.
    void storePendingPixels();
    /// Drops every pixel store waiting.
    void dropPendingPixels();
    void setPainterPen(const QPen& pen);
    void restartEcho();
    void takePen(QRgb rgba, int width);
    const QColor& backgroundOfView() const;

    C_view_mapping view_;
    QColor echoColour_;
    QColor mainBackground_;
    QColor subBackground_;
    QColor eraseColour_;
    QColor penColour_;
    QColor fillColour_;
    QPen pen_;
    QImage image_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<QPainterPath> echoPath_;
    std::unique_ptr<QPixmap> echoPicture_;
    std::unique_ptr<QPainter> echoPainter_;
    std::unique_ptr<QPainterPath> crosshairPath_;
    QLine buffer_[line_buffer_size];
    int count_ = 0;
    // The lines of the last traceSegments call by their ends in pixels (the end with the smaller
    // y, then x, first), marked with the call's number, with what clipping made of them: a
    // repeat in an opaque pen is left out.
    struct Traced_line {
        int x0, y0, x1, y1;
        unsigned call;
        bool kept;      // the clipped line is in the drawing area
        QLine clipped;
    };
    static constexpr unsigned traced_slots = 256;
    std::array<Traced_line, traced_slots> traced_{};
    unsigned tracedCall_ = 0;
    int lastX_ = 0;
    int lastY_ = 0;
    int override_ = no_forced_colour;
    std::int16_t crosshairOn_ = 0;
    int crossX_ = 0;
    int crossY_ = 0;
    std::int16_t crossNotDrawn_ = 1;
    // The pen last set on the image painter, so that runs of lines in one colour set it once.
    QPen painterPen_;
    bool painterPenSet_ = false;
    bool painterPenApplied_ = false;
    struct Kept_pen {
        QPen pen;
        QRgb rgba = 0;
        int width = 0;
        bool used = false;
    };
    std::array<Kept_pen, 8> keptPens_;
    int nextKeptPen_ = 0;
    QRgb painterRgba_ = 0;
    int painterWidth_ = 0;
    // The colour of pen_ as pixels: the pen is made anew only when it or the width changes.
    QRgb penRgba_ = 0;
    bool penKnown_ = false;
    // The colour setAttributes took last, byte for byte, and its pixel value.
    QColor rgbaSource_;
    QRgb sourceRgba_ = QColor().rgba();
    // cos and sin of the last angles of traceEllipse, by the angle's bits.
    static constexpr int unit_cache_bits = 4;
    struct Unit_entry {
        std::uint64_t key = 0;
        C_point unit;
        bool used = false;
    };
    Unit_entry unitCache_[1 << unit_cache_bits];
    C_point unitOf(double angle);
    // Solid lines of drawStyledLine in the painter's pen, not yet drawn.
    static constexpr std::size_t solid_batch = 4096;
    std::vector<QLine> solidLines_;
    bool penOpaque_ = false;
    // The pixel value (premultiplied, opaque, never 0) a dot of the painter's pen sets; 0 when
    // dots go to the painter.
    QRgb penPixel_ = 0;
    // Short lines of the painter's pen are set from a table of the engine's pixels, straight
    // into the image's bytes.
    bool shortLines_ = false;
    const Short_line_table* shortTable_ = nullptr;
    // The table's pixels as offsets from a line's first end in the image's rows of stride
    // shortOffsetsStride_.
    std::vector<int> shortOffsets_;
    int shortOffsetsStride_ = 0;
    static constexpr int zeroOffset_ = 0;
    QRgb* bits_ = nullptr;
    int stride_ = 0;
    int imageWidth_ = 0;
    int imageHeight_ = 0;
    int penWidth_ = 0;
    // The pixels set straight into the image lie anywhere in it, most on a cache line of their
    // own: the stores wait in order in a ring while their lines come in. Everything else that
    // reads or writes the image goes through drawSolidLines, which makes them first.
    static constexpr unsigned pending_pixels = 32;
    struct Pending_pixel {
        QRgb* at;
        QRgb value;
    };
    // A slot without a store of its own holds one to the sink, so that a store always makes the
    // one in its slot.
    QRgb pendingSink_ = 0;
    Pending_pixel pendingPixels_[pending_pixels];
    unsigned pendingHead_ = 0;
    bool pending_ = false;
};

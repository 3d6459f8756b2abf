// tests/shell/canvas_test.cpp - the canvas: clipping in lineTo, the line buffer, 16-bit pixels,
// zooms and their history, the wheel zoom, the input events and their codes, the screen
// display with sub-screens, and the echo colour.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QWheelEvent>

#include "commands/framework/handlers.h"
#include "display/recording_display.h"
#include "core/function.h"
#include "core/mglist.h"
#include "geometry/attributes.h"
#include "geometry/ellipse_data.h"
#include "geometry/segment.h"
#include "elements/base/database_view.h"
#include "elements/interaction/grid.h"
#include "elements/arc/arc.h"
#include "elements/base/element.h"
#include "elements/ellipse/ellipse.h"
#include "elements/line/line.h"
#include "elements/text/text.h"
#include "geometry/text_data.h"
#include "shell/screen_display.h"
#include "shell/screen_palette.h"
#include "shell/shortcuts.h"
#include "tests/shell/shell_fixture.h"

namespace {

// Everything the canvas sends to the dispatcher.
struct Sink : C_event_sink {
    struct Event {
        std::int16_t code;
        C_point at;
    };
    std::vector<Event> events;
    std::vector<C_point> motions;
    std::vector<int> calls;
    void motion(C_point p) override { motions.push_back(p); }
    void event(std::int16_t code, C_point p) override { events.push_back({code, p}); }
    int call(int function, int subcode, const char*) override {
        calls.push_back(function * 1000 + subcode);
        return 0;
    }
};

class Canvas_test : public Shell_test {
protected:
    void SetUp() override {
        Shell_test::SetUp();
        qt_ = std::make_unique<C_image_display>(1, 1);   // the headless application
        parent_ = std::make_unique<QWidget>();
        settings.loadText("161\t0\n179\t0\n174\t1\n175\t1\n176\t5\n181\t0\n182\t0\n190\t1\n191\t1\n");
    }
    void TearDown() override {
        canvas_.reset();
        parent_.reset();
        settings.loadText("161\t0\n179\t0\n174\t1\n175\t1\n176\t5\n181\t0\n182\t0\n190\t1\n191\t1\n");
        Shell_test::TearDown();
    }
    C_canvas_display& canvas(int w = 100, int h = 100) {
        canvas_ = std::make_unique<C_canvas_display>(&sink_events_, 0, 0, w, h, parent_.get());
        return *canvas_;
    }
    std::unique_ptr<C_image_display> qt_;
    std::unique_ptr<QWidget> parent_;
    std::unique_ptr<C_canvas_display> canvas_;
    Sink sink_events_;
};

TEST_F(Canvas_test, LineToClipsToTheDrawingArea) {
    C_canvas_display& c = canvas(100, 100);
    // One drawing unit per pixel, y up from the bottom row.
    c.resetView(C_box(0, 0, 100, 100));
    ASSERT_DOUBLE_EQ(c.scale(), 1.0);
    struct Row {
        C_point a, b;
        int count;
        QLine expected;
    };
    const Row rows[] = {
        {{-50, 90}, {50, 90}, 1, QLine(0, 10, 50, 10)},     // horizontal: the left end moves to 0
        {{-10, 110}, {-5, 80}, 0, QLine()},                 // both x negative: nothing
        {{20, 150}, {20, -50}, 1, QLine(20, 0, 20, 100)},   // vertical: both ends cut
        {{-50, 50}, {150, 50}, 1, QLine(0, 50, 100, 50)},
        {{-100, 0}, {100, 100}, 1, QLine(0, 50, 100, 0)},   // a slanted line cut at the left
        {{-100, -100}, {200, 200}, 1, QLine(0, 100, 100, 0)},   // a diagonal cut at both ends
        {{150, 10}, {200, 20}, 0, QLine()},                 // wholly to the right
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.a.x);
        c.setAttributes(C_attributes(), normal_mode);
        c.moveTo(row.a);
        c.lineTo(row.b);
        ASSERT_EQ(c.bufferedSegments(), row.count);
        if (row.count) {
            const QLine l = c.bufferedSegment(0);
            const QLine e = row.expected;
            // Either direction of the same segment; rounding of negative pixels may move an end by
            // one pixel.
            auto near = [](QPoint p, QPoint q) { return std::abs(p.x() - q.x()) <= 1 && std::abs(p.y() - q.y()) <= 1; };
            const bool same = (near(l.p1(), e.p1()) && near(l.p2(), e.p2())) || (near(l.p1(), e.p2()) && near(l.p2(), e.p1()));
            EXPECT_TRUE(same) << l.x1() << "," << l.y1() << " " << l.x2() << "," << l.y2();
        }
    }
}

// Inside the drawing area a segment is buffered as it is, its ends ordered: by x on a pixel row,
// else by y (the order the clipping gives the ends of every segment).
TEST_F(Canvas_test, SegmentsInsideTheAreaKeepTheirEndsInOrder) {
    C_canvas_display& c = canvas(100, 100);
    c.resetView(C_box(0, 0, 100, 100));
    struct Row {
        C_point a, b;
        QLine expected;
    };
    const Row rows[] = {
        {{10, 90}, {30, 90}, QLine(10, 10, 30, 10)},     {{30, 90}, {10, 90}, QLine(10, 10, 30, 10)},
        {{20, 20}, {20, 70}, QLine(20, 30, 20, 80)},     {{20, 70}, {20, 20}, QLine(20, 30, 20, 80)},
        {{10, 10}, {40, 50}, QLine(40, 50, 10, 90)},     {{40, 50}, {10, 10}, QLine(40, 50, 10, 90)},
        {{10, 50}, {40, 10}, QLine(10, 50, 40, 90)},     {{40, 10}, {10, 50}, QLine(10, 50, 40, 90)},
        {{5, 5}, {5, 5}, QLine(5, 95, 5, 95)},           {{100, 0}, {0, 100}, QLine(0, 0, 100, 100)},
        {{0, 100}, {100, 100}, QLine(0, 0, 100, 0)},     {{100, 0}, {100, 100}, QLine(100, 0, 100, 100)},
        {{60, 40}, {61, 41}, QLine(61, 59, 60, 60)},     {{61, 40}, {60, 41}, QLine(60, 59, 61, 60)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.a.x << "," << row.a.y << " " << row.b.x << "," << row.b.y);
        c.setAttributes(C_attributes(), normal_mode);
        c.moveTo(row.a);
        c.lineTo(row.b);
        ASSERT_EQ(c.bufferedSegments(), 1);
        EXPECT_EQ(c.bufferedSegment(0), row.expected);
    }
}

TEST_F(Canvas_test, TheHundredAndFirstSegmentDrawsTheBufferFirst) {
    C_canvas_display& c = canvas(200, 200);
    c.resetView(C_box(0, 0, 200, 200));
    C_attributes a;
    a.pen = 4;
    c.setAttributes(a, normal_mode);
    c.moveTo(C_point(0, 100));
    for (int i = 1; i <= 100; ++i) c.lineTo(C_point(i, 100));
    EXPECT_EQ(c.bufferedSegments(), 100);
    EXPECT_NE(c.image().pixelColor(50, 100), screen_palette.screenColour(4));   // not drawn yet
    c.lineTo(C_point(101, 100));
    EXPECT_EQ(c.bufferedSegments(), 1);
    EXPECT_EQ(c.image().pixelColor(50, 100), screen_palette.screenColour(4));
}

TEST_F(Canvas_test, PixelsStayWithinSixteenBitsAndBadBoxesChangeNothing) {
    C_canvas_display& c = canvas(100, 100);
    c.resetView(C_box(0, 0, 100, 100));
    std::int16_t x, y;
    c.toPixel(C_point(1e12, -1e12), x, y);
    EXPECT_EQ(x, 32767);
    EXPECT_EQ(y, 32767);
    c.toPixel(C_point(std::nan(""), 5), x, y);
    EXPECT_EQ(x, 0);
    // Far outside a line still clips (no overflow in the clipping).
    c.setAttributes(C_attributes(), normal_mode);
    c.moveTo(C_point(-1e15, 50));
    c.lineTo(C_point(1e15, 50));
    ASSERT_EQ(c.bufferedSegments(), 1);
    EXPECT_EQ(std::abs(c.bufferedSegment(0).dx()), 100);
    // A zero-size box, and one too small, leave the view as it was.
    const double scale = c.scale();
    c.zoomToBox(C_box(5, 5, 5, 5), 1);
    c.zoomToBox(C_box(5, 5, 5.00001, 5.00001), 1);
    EXPECT_DOUBLE_EQ(c.scale(), scale);
    c.wheelZoom(120);   // of a view box (0, 0)-(0, 0) after nothing else
    EXPECT_TRUE(std::isfinite(c.scale()));
}

TEST_F(Canvas_test, ZoomHistory) {
    C_canvas_display& c = canvas(100, 100);
    EXPECT_EQ(c.historyCount(), 1);   // the A3 sheet of the constructor
    c.resetView(C_box(0, 0, 100, 100));
    c.zoomToBox(C_box(0, 0, 50, 50), 1);
    c.zoomToBox(C_box(0, 0, 10, 10), 1);
    c.previousView();
    EXPECT_EQ(c.historyCount(), 2);
    EXPECT_DOUBLE_EQ(c.viewBox().max.x, 50.0);
    c.previousView();
    c.previousView();   // below the first: the counter becomes 1
    EXPECT_EQ(c.historyCount(), 1);
    for (int i = 0; i < 17; ++i) c.zoomToBox(C_box(0, 0, 10 + i, 10 + i), 1);
    EXPECT_EQ(c.historyCount(), 18);
    EXPECT_DOUBLE_EQ(c.mapping().ringEntry(1).max.x, 26.0);   // the 17th overwrote entry 1
}

TEST_F(Canvas_test, WheelZoom) {
    C_canvas_display& c = canvas(100, 100);
    c.resetView(C_box(0, 0, 100, 100));
    const double step = 0.07f;
    settings.loadText("182\t0\n");
    // Towards the user zooms in with key 182 at 0; steps compound on the latest view.
    c.wheelZoom(-120);
    EXPECT_DOUBLE_EQ(c.wheelFactor(), 1.0 - 5 * step);
    c.wheelZoom(-120);
    EXPECT_DOUBLE_EQ(c.wheelFactor(), (1.0 - 5 * step) * (1.0 - 5 * step));
    EXPECT_NEAR(c.toDrawing(100, 0).x - c.toDrawing(0, 0).x, 100.0 * 0.65 * 0.65, 1e-6);
    // Key 176 outside 1..10 steps like its limit.
    c.resetView(C_box(0, 0, 100, 100));
    settings.loadText("176\t25\n");
    c.wheelZoom(120);
    EXPECT_DOUBLE_EQ(c.wheelFactor(), 1.0 + 10 * step);
    c.resetView(C_box(0, 0, 100, 100));
    settings.loadText("176\t-3\n182\t1\n");
    c.wheelZoom(120);   // with key 182 set, away from the user zooms in
    EXPECT_DOUBLE_EQ(c.wheelFactor(), 1.0 - step);
    // Key 181 at 1 with a view larger than the sheet: the sheet, the factor unchanged.
    settings.loadText("176\t5\n182\t0\n181\t1\n");
    c.resetView(C_box(-1000, -1000, 1000, 1000));
    c.wheelZoom(-120);
    EXPECT_DOUBLE_EQ(c.wheelFactor(), 1.0);
    const C_box sheet = *settings.drawingArea();
    EXPECT_NEAR(c.toDrawing(0, 100).y, sheet.min.y - (sheet.max.x - sheet.min.x - (sheet.max.y - sheet.min.y)) / 2, 1e-6);
}

// The shipped wheel (keys 182 and 190 at 1): forward zooms in and the point under the pointer
// stays under it; key 190 at 0 zooms about the centre again, key 182 at 0 turns the direction.
TEST_F(Canvas_test, WheelForwardZoomsInAtThePointer) {
    C_canvas_display& c = canvas(100, 100);
    struct Row {
        const char* keys;
        int px, py;
        bool zoomsIn, pointerStays;
    } rows[] = {
        {"182\t1\n190\t1\n", 25, 75, true, true},
        {"182\t1\n190\t1\n", 90, 10, true, true},
        {"182\t1\n190\t0\n", 25, 75, true, false},
        {"182\t0\n190\t1\n", 25, 75, false, true},
    };
    for (const Row& r : rows) {
        settings.loadText(r.keys);
        c.resetView(C_box(0, 0, 100, 100));
        const C_point before = c.toDrawing(r.px, r.py);
        const double width = c.toDrawing(100, 0).x - c.toDrawing(0, 0).x;
        c.wheelZoom(120, r.px, r.py);
        const double after = c.toDrawing(100, 0).x - c.toDrawing(0, 0).x;
        EXPECT_EQ(after < width, r.zoomsIn) << r.keys << " " << r.px;
        const C_point now = c.toDrawing(r.px, r.py);
        const bool stays = std::abs(now.x - before.x) < 0.6 && std::abs(now.y - before.y) < 0.6;
        EXPECT_EQ(stays, r.pointerStays) << r.keys << " " << r.px << ": " << now.x << " " << now.y;
    }
}

TEST_F(Canvas_test, MouseButtonsAndKeysBecomeEventCodes) {
    C_canvas_display& c = canvas(100, 100);
    c.resetView(C_box(0, 0, 100, 100));
    auto press = [&](Qt::MouseButton b) {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(10, 20), QPointF(10, 20), b, b, Qt::NoModifier);
        QApplication::sendEvent(&c, &e);
    };
    auto key = [&](int k, const QString& text) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(&c, &e);
    };
    press(Qt::LeftButton);
    press(Qt::MiddleButton);
    press(Qt::RightButton);
    settings.loadText("161\t1\n");
    press(Qt::LeftButton);
    press(Qt::MiddleButton);
    press(Qt::ExtraButton1);   // no shortcut: 1002
    key(Qt::Key_A, "a");
    key(Qt::Key_A, "A");
    key(Qt::Key_5, "5");
    key(Qt::Key_Escape, "");   // shipped: ends the running command (function 20, command 0)
    EXPECT_EQ(sink_events_.calls, (std::vector<int>{20000}));
    settings.loadText("191\t0\n");
    key(Qt::Key_Escape, "");   // key 191 off: the command gets the key's code
    key(Qt::Key_F1, "");
    settings.loadText("175\t0\n");
    key(Qt::Key_Control, "");
    std::vector<int> codes;
    for (const auto& e : sink_events_.events) codes.push_back(e.code);
    EXPECT_EQ(codes, (std::vector<int>{1003, 1002, 1001, 1002, 1003, 1002, 97, 65, 53, 0, 48, 33}));
    // Presses carry their pixel, keys the pixel of the last press or motion.
    EXPECT_DOUBLE_EQ(sink_events_.events[0].at.x, 10.0);
    EXPECT_DOUBLE_EQ(sink_events_.events[0].at.y, 80.0);
    EXPECT_DOUBLE_EQ(sink_events_.events[6].at.x, 10.0);
    EXPECT_DOUBLE_EQ(sink_events_.events[6].at.y, 80.0);
}

// Return and Enter at a point question take the point under the pointer, not a corner of the
// sheet; so does any other key. The pointer over the canvas gives it the keys.
TEST_F(Canvas_test, ReturnAndEnterTakeThePointUnderThePointer) {
    C_canvas_display& c = canvas(100, 100);
    c.resetView(C_box(0, 0, 100, 100));
    auto* elsewhere = new QWidget(parent_.get());
    elsewhere->setFocusPolicy(Qt::StrongFocus);
    parent_->show();
    parent_->activateWindow();
    QApplication::processEvents();
    elsewhere->setFocus();
    QApplication::processEvents();
    const bool focusable = elsewhere->hasFocus();
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(50, 50), QPointF(50, 50), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&c, &move);
    }
    ASSERT_TRUE(focusable);
    EXPECT_TRUE(c.hasFocus());
    struct Row {
        int key;
        std::int16_t code;
        int px, py;
    } rows[] = {{Qt::Key_Return, 4, 30, 40}, {Qt::Key_Enter, 5, 75, 10}, {Qt::Key_X, 'x', 5, 95}};
    for (const Row& r : rows) {
        QMouseEvent move(QEvent::MouseMove, QPointF(r.px, r.py), QPointF(r.px, r.py), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&c, &move);
        sink_events_.events.clear();
        QKeyEvent e(QEvent::KeyPress, r.key, Qt::NoModifier, r.key == Qt::Key_X ? QStringLiteral("x") : QString());
        QApplication::sendEvent(&c, &e);
        ASSERT_EQ(sink_events_.events.size(), 1u) << r.key;
        EXPECT_EQ(sink_events_.events[0].code, r.code);
        const C_point expected = c.toDrawing(r.px, r.py);
        EXPECT_DOUBLE_EQ(sink_events_.events[0].at.x, expected.x) << r.key;
        EXPECT_DOUBLE_EQ(sink_events_.events[0].at.y, expected.y) << r.key;
        EXPECT_NE(sink_events_.events[0].at.x, 0.0) << r.key;
    }
}

TEST_F(Canvas_test, ShortcutsTakeKeysAndExtraButtons) {
    C_canvas_display& c = canvas(100, 100);
    writeUserFile("defaults/shortcuts.cfg", "Back\t8\t2\t1\nF5\t16777268\t21\t0\n");
    load_shortcuts();
    settings.loadText("179\t1\n");
    QMouseEvent extra(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::BackButton, Qt::BackButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&c, &extra);
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(&c, &f5);
    EXPECT_EQ(sink_events_.calls, (std::vector<int>{2001, 21000}));
    EXPECT_TRUE(sink_events_.events.empty());
    // The main buttons never go through the table.
    QMouseEvent left(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&c, &left);
    EXPECT_EQ(sink_events_.events.size(), 1u);
}

TEST_F(Canvas_test, WheelAndControlKey) {
    C_canvas_display& c = canvas(100, 100);
    c.resetView(C_box(0, 0, 100, 100));
    settings.loadText("174\t0\n");
    QWheelEvent w(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(&c, &w);
    EXPECT_FALSE(w.isAccepted());   // passed on to the parent
    EXPECT_DOUBLE_EQ(c.wheelFactor(), 1.0);
    // Control centres the view on the last pointer pixel and sends nothing.
    QMouseEvent move(QEvent::MouseMove, QPointF(75, 50), QPointF(75, 50), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&c, &move);
    ASSERT_EQ(sink_events_.motions.size(), 1u);
    EXPECT_DOUBLE_EQ(sink_events_.motions[0].x, 75.0);
    QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QApplication::sendEvent(&c, &ctrl);
    EXPECT_TRUE(sink_events_.events.empty());
    EXPECT_NEAR(c.viewBox().min.x, 25.0, 1e-9);
}

TEST_F(Canvas_test, PressesArmTheTimersOnce) {
    autosave_armed = 0;
    save_reminder_armed = 0;
    C_canvas_display& c = canvas(100, 100);
    settings.loadText("92\t0\n189\t0\n");
    QMouseEvent left(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&c, &left);
    // Without a main window no timer starts; the flags stay.
    EXPECT_EQ(autosave_armed, 0);
    EXPECT_EQ(save_reminder_armed, 0);
}

TEST_F(Canvas_test, EchoDrawnTwiceGoesAgain) {
    C_canvas_display& c = canvas(100, 100);
    c.resetView(C_box(0, 0, 100, 100));
    C_attributes a;
    const C_segment s(C_point(10, 50), C_point(90, 50));
    c.drawStyledLine(s, a, echo_mode);
    EXPECT_EQ(c.image().pixelColor(50, 50), screen_palette.screenEcho);
    c.drawStyledLine(s, a, echo_mode);
    EXPECT_EQ(c.image().pixelColor(50, 50), screen_palette.background);
    // A colour override beyond the table draws colour 0.
    c.setForcedColour(200);
    c.drawStyledLine(s, a, normal_mode);
    EXPECT_EQ(c.image().pixelColor(50, 50), screen_palette.screenColour(0));
    c.clearForcedColour();
}

TEST_F(Canvas_test, DotsAndLinesAreThePixelsThePainterDraws) {
    // The canvas sets the pixel of a line of no length itself and hands the other lines of one
    // pen to the painter together, leaving out repeats: the picture is the one the painter
    // draws line by line.
    C_canvas_display& c = canvas(64, 48);
    c.resetView(C_box(0, 0, 64, 48));
    QImage expected(64, 48, QImage::Format_ARGB32_Premultiplied);
    expected.fill(screen_palette.background);
    QPainter p(&expected);
    std::uint32_t seed = 7;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
    };
    for (int i = 0; i < 3000; ++i) {
        C_attributes a;
        a.pen = static_cast<unsigned char>((i / 7) % 5);
        const C_point from(next(80) - 8, next(64) - 8);
        // Mostly dots, some repeated, some short and long lines.
        const int kind = next(10);
        const C_point to = kind < 6 ? from : kind < 8 ? C_point(from.x + next(3) - 1, from.y + next(3) - 1)
                                                      : C_point(next(80) - 8, next(64) - 8);
        for (int k = 0; k < (kind == 0 ? 3 : 1); ++k) {
            c.drawStyledLine(C_segment(from, to), a, normal_mode);
            std::int16_t x0, y0, x1, y1;
            c.toPixel(from, x0, y0);
            c.toPixel(to, x1, y1);
            p.setPen(QPen(screen_palette.screenColour(a.pen), 0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            p.drawLine(x0, y0, x1, y1);
        }
        if (i % 500 == 0) {
            // A filled polygon between the lines keeps its place in the order.
            C_mplist square;
            const C_point corner(next(50), next(40));
            for (const C_point& q : {corner, C_point(corner.x + 6, corner.y), C_point(corner.x + 6, corner.y + 6),
                                     C_point(corner.x, corner.y + 6)})
                square.append(q);
            c.fillPolygon(square, 2, normal_mode);
            QPolygon polygon;
            for (int k = 0; k < square.count(); ++k) {
                std::int16_t x, y;
                c.toPixel(square[k], x, y);
                polygon << QPoint(x, y);
            }
            const QColor fill = screen_palette.fillColour(2);
            p.setPen(QPen(fill, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            p.setBrush(QBrush(fill, Qt::SolidPattern));
            p.drawPolygon(polygon, Qt::OddEvenFill);
            p.setBrush(Qt::NoBrush);
        }
    }
    p.end();
    const QImage& drawn = c.image();
    int differing = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            if (drawn.pixel(x, y) != expected.pixel(x, y)) ++differing;
    EXPECT_EQ(differing, 0);
}

TEST_F(Canvas_test, ShortLinesAreThePixelsThePainterDraws) {
    // Lines of a few pixels are set from a table of the painter's pixels: every extent up to
    // and beyond the table's reach, from several places, each on its own picture, against the
    // painter drawing the same line; lines near the edge go to the painter.
    C_canvas_display& c = canvas(48, 40);
    c.resetView(C_box(0, 0, 48, 40));
    QImage expected(48, 40, QImage::Format_ARGB32_Premultiplied);
    C_attributes a;
    a.pen = 3;
    const QPen pen(screen_palette.screenColour(a.pen), 0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    int differing = 0, cases = 0;
    const QPoint starts[] = {{20, 19}, {23, 16}, {17, 22}, {1, 2}, {46, 38}};
    for (const QPoint start : starts)
        for (int dy = -15; dy <= 15; ++dy)
            for (int dx = -15; dx <= 15; ++dx) {
                // Pixel centres: y counts up from the bottom row.
                const C_segment segment(C_point(start.x(), 40 - start.y()),
                                        C_point(start.x() + dx, 40 - start.y() - dy));
                c.clear();
                c.drawStyledLine(segment, a, normal_mode);
                std::int16_t x0, y0, x1, y1;
                c.toPixel(segment.start, x0, y0);
                c.toPixel(segment.end, x1, y1);
                const QLine line(x0, y0, x1, y1);
                expected.fill(c.eraseColour());
                QPainter p(&expected);
                p.setPen(pen);
                p.drawLine(line);
                p.end();
                const QImage& drawn = c.image();
                int here = 0;
                for (int y = 0; y < 40; ++y)
                    for (int x = 0; x < 48; ++x)
                        if (drawn.pixel(x, y) != expected.pixel(x, y)) ++here;
                if (here) ADD_FAILURE() << "line " << line.x1() << "," << line.y1() << " to " << line.x2() << ","
                                        << line.y2() << ": " << here << " pixels differ";
                differing += here;
                ++cases;
            }
    EXPECT_EQ(differing, 0) << "of " << cases << " lines";
}

class Screen_test : public Canvas_test {};

// Arcs, circles, ellipses and texts smaller than a pixel are drawn as their pixel: the picture
// is the one their chords and strokes give, as a screen with a sub-screen (which takes every
// element through the path operations) draws it, at the edges and outside the view too, in
// opaque and see-through colours.
TEST_F(Screen_test, ElementsWithinAPixelAreThePixelsOfTheirPaths) {
    struct Null_view : C_database_view {
        C_display* display = nullptr;
        C_display* mainDisplay() override { return display; }
    } view;
    C_database_view* saved_view = C_database_view::current;
    C_database_view::current = &view;
    auto screen = std::make_unique<C_screen_display>(&sink_events_, 0, 0, 160, 120, parent_.get());
    screen_display = screen.get();
    view.display = screen.get();
    // About a third of a pixel per drawing unit, as a sheet of 420 wide on 160 pixels.
    screen->resetView(C_box(0, 0, 420, 315));
    std::vector<std::unique_ptr<C_geometric>> elements;
    std::uint32_t seed = 11;
    auto next = [&seed](double range) {
        seed = seed * 1103515245u + 12345u;
        return range * static_cast<double>((seed >> 8) & 0xffff) / 65536.0;
    };
    auto attributes = [&](C_element* e, int i) {
        e->attributes().pen = static_cast<unsigned char>(i % 9);
        e->attributes().colour = static_cast<unsigned char>(i % 9 + 1);
        e->attributes().lineType = static_cast<unsigned char>(i % 13 == 0 ? 1 : 0);
    };
    for (int i = 0; i < 3000; ++i) {
        const C_point p(next(460) - 20, next(355) - 20);
        const int kind = i % 4;
        C_element* e = nullptr;
        if (kind == 0) {
            e = new CARC(p, 0.05 + next(6.0));
        } else if (kind == 1) {
            e = new CARC(C_arc_data(p, 0.05 + next(4.0), next(6.3), next(6.3) - 3.0));
        } else if (kind == 2) {
            e = new CELLIPSE(p, C_point(p.x + next(3.0), p.y + next(3.0)), 0.1 + next(3.0), 0.1 + next(1.5));
        } else {
            C_text_data d;
            d.text = i % 8 == 3 ? "M12x1.5" : "Welle\nDIN";
            d.position = p;
            d.height = static_cast<float>(0.2 + next(4.0));
            d.angle = next(1.0) < 0.3 ? next(6.3) : 0.0;
            d.font = "std";
            d.countLines();
            e = new CTEXT(d);
        }
        attributes(e, i);
        elements.emplace_back(e);
    }
    auto draw_all = [&] {
        screen->clear();
        for (int pass = 0; pass < 2; ++pass) {
            // The second pass in the wide lines of the NC drawing.
            if (pass == 1) settings.setNcDrawing();
            for (auto& e : elements) e->draw(screen.get(), normal_mode);
            if (pass == 1) settings.clearNcDrawing();
        }
        screen->flushPath();
        return screen->image().copy();
    };
    // See-through colours blend once for every chord: the pixel may not stand for them.
    const QColor kept = screen_palette.screen[5];
    screen_palette.screen[5] = QColor(200, 40, 40, 128);
    const QImage alone = draw_all();
    C_canvas_display* sub = screen->openSubscreen(C_box(0, 100, 40, 140), C_box(0, 0, 50, 50), 1, 1);
    ASSERT_NE(sub, nullptr);
    const QImage forwarded = draw_all();
    screen_palette.screen[5] = kept;
    int differing = 0, drawn = 0;
    const QRgb background = screen->eraseColour().rgba();
    for (int y = 0; y < alone.height(); ++y)
        for (int x = 0; x < alone.width(); ++x) {
            if (alone.pixel(x, y) != forwarded.pixel(x, y)) ++differing;
            if (forwarded.pixel(x, y) != background) ++drawn;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(drawn, 2000);
    screen->closeActiveSubscreen();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    screen_display = nullptr;
    C_database_view::current = saved_view;
}

// Texts whose characters are about a pixel in size, from a third of a pixel to a few pixels:
// the screen alone draws them with its shortcuts (characters as their pixel, the strokes of a
// text in one batch), the screen with a sub-screen takes every stroke through the path
// operations. Turned, slanted, narrow and wide, spaced, several lines and alignments, dashed
// and wide lines, at the edges of the view, in opaque and see-through colours: the same picture.
TEST_F(Screen_test, TextsAroundAPixelAreThePixelsOfTheirStrokes) {
    struct Null_view : C_database_view {
        C_display* display = nullptr;
        C_display* mainDisplay() override { return display; }
    } view;
    C_database_view* saved_view = C_database_view::current;
    C_database_view::current = &view;
    auto screen = std::make_unique<C_screen_display>(&sink_events_, 0, 0, 200, 150, parent_.get());
    screen_display = screen.get();
    view.display = screen.get();
    // A pixel is 1.5 drawing units: a character of height 1 is two thirds of a pixel high.
    screen->resetView(C_box(0, 0, 300, 225));
    std::vector<std::unique_ptr<C_geometric>> elements;
    std::uint32_t seed = 29;
    auto next = [&seed](double range) {
        seed = seed * 1103515245u + 12345u;
        return range * static_cast<double>((seed >> 8) & 0xffff) / 65536.0;
    };
    const char* const texts[] = {"M12x1.5", "Welle\nDIN 471", "0123456789", "ABC\nD\nEFGH", ".,;:-+", "Ra 3,2"};
    for (int i = 0; i < 2400; ++i) {
        C_text_data d;
        d.text = texts[i % 6];
        d.position = C_point(next(340) - 20, next(265) - 20);
        // Heights about the pixel: half of them between a third and two pixels high.
        d.height = static_cast<float>(i % 2 ? 0.5 + next(2.5) : 0.5 + next(8.0));
        d.angle = i % 5 == 1 ? next(6.3) : 0.0;
        d.slant = i % 7 == 2 ? static_cast<float>(next(1.0) - 0.5) : 0.0f;
        d.widthFactor = i % 3 == 1 ? static_cast<float>(0.3 + next(2.0)) : 1.0f;
        d.charSpacing = i % 4 == 3 ? static_cast<float>(next(1.5) - 0.2) : 0.2f;
        d.lineSpacing = i % 6 == 1 ? static_cast<float>(next(1.0)) : 1.0f;
        d.alignment = static_cast<std::int16_t>(i % 3);
        d.font = i % 11 == 4 ? "mass" : "std";
        d.countLines();
        auto* e = new CTEXT(d);
        e->attributes().pen = static_cast<unsigned char>(i % 9);
        e->attributes().colour = static_cast<unsigned char>(i % 9 + 1);
        e->attributes().lineType = static_cast<unsigned char>(i % 17 == 0 ? 1 : i % 23 == 0 ? 3 : 0);
        elements.emplace_back(e);
    }
    auto draw_all = [&] {
        screen->clear();
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) settings.setNcDrawing();
            for (auto& e : elements) e->draw(screen.get(), normal_mode);
            if (pass == 1) settings.clearNcDrawing();
        }
        screen->flushPath();
        return screen->image().copy();
    };
    const QColor kept = screen_palette.screen[5];
    screen_palette.screen[5] = QColor(40, 200, 40, 100);
    const QImage alone = draw_all();
    C_canvas_display* sub = screen->openSubscreen(C_box(0, 100, 40, 140), C_box(0, 0, 50, 50), 1, 1);
    ASSERT_NE(sub, nullptr);
    const QImage forwarded = draw_all();
    screen_palette.screen[5] = kept;
    int differing = 0, drawn = 0;
    const QRgb background = screen->eraseColour().rgba();
    for (int y = 0; y < alone.height(); ++y)
        for (int x = 0; x < alone.width(); ++x) {
            if (alone.pixel(x, y) != forwarded.pixel(x, y)) ++differing;
            if (forwarded.pixel(x, y) != background) ++drawn;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(drawn, 4000);
    screen->closeActiveSubscreen();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    screen_display = nullptr;
    C_database_view::current = saved_view;
}

// Texts whose characters each fall into two pixel columns and rows or fewer, as on the whole
// sheet, are set by their characters' pixels alone: every subpixel place of a text on a lattice
// of sevenths of a pixel, heights from a third of a pixel to two pixels, narrow, wide and
// mirrored, in two fonts and at the edges of the view, give the picture of their strokes through
// the path operations (the screen with a sub-screen), and each leaves the last stroke in the
// line buffer as those do.
TEST_F(Screen_test, CharactersOnTwoPixelsAreThePixelsOfTheirStrokes) {
    struct Null_view : C_database_view {
        C_display* display = nullptr;
        C_display* mainDisplay() override { return display; }
    } view;
    C_database_view* saved_view = C_database_view::current;
    C_database_view::current = &view;
    auto screen = std::make_unique<C_screen_display>(&sink_events_, 0, 0, 120, 90, parent_.get());
    screen_display = screen.get();
    view.display = screen.get();
    // Three drawing units to the pixel.
    screen->resetView(C_box(0, 0, 360, 270));
    const char* const texts[] = {"M12x1.5", "0123456789", "WAVEKxz", "Ra 3,2", "(-+/)", "%20H7"};
    const float heights[] = {1.0f, 2.5f, 3.0f, 4.4f, 6.0f};
    const float widths[] = {1.0f, 0.4f, 2.0f, -1.0f};
    std::vector<std::unique_ptr<C_geometric>> elements;
    int i = 0;
    for (const float height : heights)
        for (const float width : widths)
            for (int fx = 0; fx < 7; ++fx)
                for (int fy = 0; fy < 7; ++fy, ++i) {
                    C_text_data d;
                    d.text = texts[i % 6];
                    // Rows of texts across the view; every twentieth beyond its edges.
                    const double edge = i % 20 == 7 ? -12.0 : i % 20 == 13 ? 350.0 : 0.0;
                    d.position = C_point(edge + 3.0 * (i % 9) * 13 + 3.0 * fx / 7.0,
                                         3.0 * ((i / 9) % 85) + 3.0 * fy / 7.0 + (i % 20 == 17 ? 262.0 : 0.0));
                    d.height = height;
                    d.widthFactor = width;
                    d.font = i % 5 == 3 ? "mass" : "std";
                    d.countLines();
                    auto* e = new CTEXT(d);
                    e->attributes().pen = static_cast<unsigned char>(i % 9);
                    elements.emplace_back(e);
                }
    auto draw_all = [&](std::vector<std::pair<int, QLine>>& left) {
        screen->clear();
        for (auto& e : elements) {
            e->draw(screen.get(), normal_mode);
            left.emplace_back(screen->bufferedSegments(),
                              screen->bufferedSegments() > 0 ? screen->bufferedSegment(0) : QLine());
        }
        screen->flushPath();
        return screen->image().copy();
    };
    std::vector<std::pair<int, QLine>> leftAlone, leftForwarded;
    const QImage alone = draw_all(leftAlone);
    C_canvas_display* sub = screen->openSubscreen(C_box(0, 100, 40, 140), C_box(0, 0, 50, 50), 1, 1);
    ASSERT_NE(sub, nullptr);
    const QImage forwarded = draw_all(leftForwarded);
    int differing = 0, drawn = 0;
    const QRgb background = screen->eraseColour().rgba();
    for (int y = 0; y < alone.height(); ++y)
        for (int x = 0; x < alone.width(); ++x) {
            if (alone.pixel(x, y) != forwarded.pixel(x, y)) ++differing;
            if (forwarded.pixel(x, y) != background) ++drawn;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(drawn, 3000);
    EXPECT_EQ(leftAlone, leftForwarded);
    screen->closeActiveSubscreen();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    screen_display = nullptr;
    C_database_view::current = saved_view;
}

// Lines handed over together end as the same flushes one by one end: the same picture, and
// the buffer holding the last flush's segment (none when that one fell outside the view).
TEST_F(Screen_test, LinesTogetherLeaveWhatTheirFlushesLeave) {
    struct Case {
        const char* name;
        std::vector<C_segment> segments;
        QColor colour;
    };
    const QColor opaque(10, 20, 200), through(200, 20, 10, 90);
    const std::vector<C_segment> mixed = {
        C_segment(C_point(3, 3), C_point(40, 20)),   C_segment(C_point(40, 20), C_point(3, 3)),
        C_segment(C_point(5, 5), C_point(5, 5)),     C_segment(C_point(5, 5), C_point(5, 5)),
        C_segment(C_point(-9, 10), C_point(70, 30)), C_segment(C_point(30, -5), C_point(30, 90)),
        C_segment(C_point(60, 2), C_point(-3, 2)),   C_segment(C_point(20, 20), C_point(21, 21))};
    std::vector<C_segment> ending_outside = mixed;
    ending_outside.push_back(C_segment(C_point(-50, -50), C_point(-40, -60)));
    std::vector<C_segment> ending_repeated = mixed;
    ending_repeated.push_back(mixed.back());
    // Repeats further back, turned round: of a line in the view, and of one outside it.
    std::vector<C_segment> ending_turned = mixed;
    ending_turned.push_back(C_segment(mixed[4].end, mixed[4].start));
    std::vector<C_segment> ending_turned_outside = ending_outside;
    ending_turned_outside.push_back(mixed[2]);
    ending_turned_outside.push_back(C_segment(ending_outside.back().end, ending_outside.back().start));
    std::vector<C_segment> many;
    for (int i = 0; i < 250; ++i)
        many.push_back(C_segment(C_point(i % 70 - 5, i % 23), C_point(i % 13 + i % 50, i % 61 - 4)));
    for (int i = 0; i < 120; ++i) many.push_back(C_segment(many[i * 2].end, many[i * 2].start));
    const Case cases[] = {{"mixed", mixed, opaque},
                          {"mixed see-through", mixed, through},
                          {"ending outside", ending_outside, opaque},
                          {"ending repeated", ending_repeated, opaque},
                          {"ending repeated see-through", ending_repeated, through},
                          {"ending turned", ending_turned, opaque},
                          {"ending turned see-through", ending_turned, through},
                          {"ending turned outside", ending_turned_outside, opaque},
                          {"more than a buffer", many, opaque},
                          {"more than a buffer see-through", many, through}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QColor kept = screen_palette.screen[4];
        screen_palette.screen[4] = c.colour;
        C_attributes a;
        a.pen = 4;
        auto together = std::make_unique<C_screen_display>(&sink_events_, 0, 0, 64, 48, parent_.get());
        together->resetView(C_box(0, 0, 64, 48));
        together->drawLines(c.segments.data(), static_cast<int>(c.segments.size()), a, normal_mode);
        auto single = std::make_unique<C_screen_display>(&sink_events_, 0, 0, 64, 48, parent_.get());
        single->resetView(C_box(0, 0, 64, 48));
        for (const C_segment& s : c.segments) {
            single->setAttributes(a, normal_mode);
            single->C_canvas_display::moveTo(s.start);
            single->C_canvas_display::lineTo(s.end);
            single->C_canvas_display::flushPath();
        }
        // The waiting segment is drawn by the next flush of the path: both draw it again.
        ASSERT_EQ(together->bufferedSegments(), single->bufferedSegments());
        if (single->bufferedSegments() == 1) {
            EXPECT_EQ(together->bufferedSegment(0), single->bufferedSegment(0));
        }
        together->C_canvas_display::flushPath();
        single->C_canvas_display::flushPath();
        EXPECT_TRUE(together->image() == single->image());
        screen_palette.screen[4] = kept;
    }
}

// The screen traces arcs and ellipses of axes parallel to the drawing's itself (dots for those
// within a pixel, the sines and cosines of their angles kept): the picture is the one of the
// vector base's chords, for radii about each change of the chord count, at three zooms, for
// starts and spans outside one turn, in opaque and see-through colours and in line types with
// and without dashes, and for arcs that start on the edge of a pixel.
TEST_F(Screen_test, ArcsAreThePixelsOfTheVectorChords) {
    auto screen = std::make_unique<C_screen_display>(&sink_events_, 0, 0, 200, 150, parent_.get());
    screen_display = screen.get();
    const QColor kept = screen_palette.screen[5];
    screen_palette.screen[5] = QColor(40, 200, 40, 100);
    std::uint32_t seed = 5;
    auto next = [&seed](double range) {
        seed = seed * 1103515245u + 12345u;
        return range * static_cast<double>((seed >> 8) & 0xffff) / 65536.0;
    };
    const double starts[] = {0.0, 0.0, 1.3, -0.5, 7.0, 6.283185307179586};
    const double spans[] = {6.283185307179586, -6.283185307179586, 1.0, -1.3, 7.5, 0.3, 4.0};
    for (const double scale : {0.34, 1.0, 7.0}) {
        screen->resetView(C_box(0, 0, 200 / scale, 150 / scale));
        const double tol = screen->resolution();
        // Half the tolerance (one chord below it), and the radii at which a turn takes k chords.
        std::vector<double> radii{tol / 2};
        for (int k = 2; k <= 9; ++k) radii.push_back(tol / (1.0 - std::cos(3.141592653589793 / k)));
        std::vector<C_ellipse_data> arcs;
        for (const double r0 : radii)
            for (const double f : {0.98, 0.9999, 1.0, 1.0001, 1.02})
                for (int i = 0; i < 6; ++i) {
                    C_ellipse_data e;
                    e.cp = C_point(next(200 / scale), next(150 / scale));
                    e.a = r0 * f;
                    e.b = i % 3 == 2 ? e.a * 0.6 : e.a;
                    e.start = starts[(i + arcs.size()) % 6];
                    e.span = spans[arcs.size() % 7];
                    arcs.push_back(e);
                }
        // Starts and spans all round, from below a pixel to a few pixels; every other one with
        // its start point exactly on the left edge of a pixel (x + 0.5 a whole number, as the
        // chord ends are found with the library's cosine), where a point a little off lies on
        // the pixel before.
        const C_view_mapping& m = screen->mapping();
        for (int i = 0; i < 160; ++i) {
            C_ellipse_data e;
            e.a = e.b = tol * (0.2 + next(8.0));
            e.cp = C_point(next(200 / scale), next(150 / scale));
            e.start = next(6.0) + 0.1;
            e.span = next(14.0) - 7.0;
            if (i % 2 == 0) {
                const double edge = std::floor(next(180)) + 10.0;
                const double c = std::cos(e.start);
                const auto at = [&](double x) { return m.toDevice(C_point(e.a * c + x, 0.0)).x + 0.5; };
                double x = (edge - 0.5 - m.offsetX()) / scale - e.a * c;
                for (int k = 0; k < 64 && at(x) != edge; ++k) x = std::nextafter(x, at(x) < edge ? 1e9 : -1e9);
                e.cp.x = x;
            }
            arcs.push_back(e);
        }
        auto draw_all = [&](bool base) {
            screen->clear();
            for (std::size_t i = 0; i < arcs.size(); ++i) {
                C_attributes a;
                a.pen = static_cast<unsigned char>(i % 9);
                a.lineType = static_cast<unsigned char>(i % 11 == 0 ? 1 : i % 7 == 0 ? 3 : 0);
                if (base) screen->C_vector_display::drawEllipseTransformed(nullptr, arcs[i], a, normal_mode);
                else screen->drawEllipse(arcs[i], a, normal_mode);
            }
            return screen->image().copy();
        };
        const QImage traced = draw_all(false);
        const QImage chords = draw_all(true);
        int differing = 0, drawn = 0;
        const QRgb background = screen->eraseColour().rgba();
        for (int y = 0; y < traced.height(); ++y)
            for (int x = 0; x < traced.width(); ++x) {
                if (traced.pixel(x, y) != chords.pixel(x, y)) ++differing;
                if (chords.pixel(x, y) != background) ++drawn;
            }
        EXPECT_EQ(differing, 0) << "at " << scale << " pixels per unit";
        EXPECT_GT(drawn, 200) << "at " << scale << " pixels per unit";
    }
    screen_palette.screen[5] = kept;
    screen_display = nullptr;
}

// The canvas keeps the pixel value of the colour it took last and the stores of dots and short
// lines wait a little: a colour changed in the palette is the one drawn next, and erasing and
// filling come after the pixels drawn before them.
TEST_F(Canvas_test, PixelsKeepTheirOrderAndColour) {
    C_canvas_display& c = canvas(64, 48);
    c.resetView(C_box(0, 0, 64, 48));
    const QColor kept = screen_palette.screen[3];
    C_attributes a;
    a.pen = 3;
    // Dots and short lines all over, more than wait at any time, then the left half erased.
    for (int i = 0; i < 300; ++i) {
        const C_point p(i % 60 + 2, (i * 7) % 44 + 2);
        c.drawStyledLine(C_segment(p, C_point(p.x + i % 3, p.y)), a, normal_mode);
    }
    c.eraseBox(C_box(0, 0, 32, 48));
    const QImage& after = c.image();
    int left = 0, right = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            if (after.pixel(x, y) != c.eraseColour().rgba()) ++(x < 32 ? left : right);
    EXPECT_EQ(left, 0);
    EXPECT_GT(right, 100);
    // The same pen index in a colour changed in between.
    screen_palette.screen[3] = QColor(1, 2, 3);
    c.drawStyledLine(C_segment(C_point(10, 10), C_point(10, 10)), a, normal_mode);
    std::int16_t x, y;
    c.toPixel(C_point(10, 10), x, y);
    EXPECT_EQ(c.image().pixelColor(x, y), QColor(1, 2, 3));
    // A dot under a filled square that comes after it.
    c.drawStyledLine(C_segment(C_point(20, 20), C_point(20, 20)), a, normal_mode);
    C_mplist square;
    for (const C_point& q : {C_point(18, 18), C_point(23, 18), C_point(23, 23), C_point(18, 23)}) square.append(q);
    c.fillPolygon(square, 2, normal_mode);
    c.toPixel(C_point(20, 20), x, y);
    EXPECT_EQ(c.image().pixelColor(x, y), screen_palette.fillColour(2));
    screen_palette.screen[3] = kept;
    // Across changes of the pen: a dot, a long line over it in another colour (the painter
    // draws it), a dot in a third colour on the line; the last one drawn shows at each pixel.
    C_attributes b = a, d = a;
    b.pen = 4;
    d.pen = 5;
    c.drawStyledLine(C_segment(C_point(30, 30), C_point(30, 30)), a, normal_mode);
    c.drawStyledLine(C_segment(C_point(5, 30), C_point(60, 30)), b, normal_mode);
    c.drawStyledLine(C_segment(C_point(40, 30), C_point(40, 30)), d, normal_mode);
    c.drawStyledLine(C_segment(C_point(30, 30), C_point(30, 30)), a, normal_mode);
    const QImage& crossed = c.image();
    for (const auto& [at, pen] : {std::pair{C_point(30, 30), a.pen}, std::pair{C_point(40, 30), d.pen},
                                  std::pair{C_point(50, 30), b.pen}}) {
        c.toPixel(at, x, y);
        EXPECT_EQ(crossed.pixelColor(x, y), screen_palette.screenColour(pen)) << at.x;
    }
}

TEST_F(Screen_test, ErasingDrawsTheGridAgain) {
    // After eraseBox and eraseAll (clear) the construction grid was gone, while snapping to it
    // stayed on: every redraw, zoom or view-all removed it.
    struct Grid_view : C_database_view {
        C_display* display = nullptr;
        C_display* mainDisplay() override { return display; }
    } view;
    auto screen = std::make_unique<C_screen_display>(&sink_events_, 0, 0, 400, 300, parent_.get());
    screen->resetView(C_box(0, 0, 400, 300));
    view.display = screen.get();
    C_database_view* saved_view = C_database_view::current;
    C_database_view::current = &view;
    C_grid& grid = program_grid();
    const C_point saved_step = settings.gridDistance();
    const C_point saved_origin = settings.gridOrigin();
    settings.setGridOrigin(C_point(0, 0));
    grid.setStep(C_point(20, 20));
    grid.setVisible(true);
    grid.setActive(true);
    const QColor background = screen->image().pixelColor(1, 1);
    // The grid nodes inside a box, as pixels of another colour than the background.
    auto nodes_in = [&](double x0, double y0, double x1, double y1) {
        int marked = 0, all = 0;
        for (double x = x0; x <= x1; x += 20)
            for (double y = y0; y <= y1; y += 20) {
                std::int16_t px, py;
                screen->toPixel(C_point(x, y), px, py);
                ++all;
                if (screen->image().pixelColor(px, py) != background) ++marked;
            }
        return all == marked;
    };
    grid.show();
    ASSERT_TRUE(nodes_in(100, 100, 200, 200));
    screen->eraseBox(C_box(90, 90, 210, 210));
    EXPECT_TRUE(nodes_in(100, 100, 200, 200)) << "eraseBox";
    screen->clear();
    EXPECT_TRUE(nodes_in(20, 20, 380, 280)) << "eraseAll";
    // Without snapping the grid is not drawn.
    grid.setActive(false);
    screen->clear();
    EXPECT_FALSE(nodes_in(100, 100, 120, 120));
    grid.setVisible(false);
    settings.setGridDistance(saved_step);
    settings.setGridOrigin(saved_origin);
    C_database_view::current = saved_view;
}

TEST_F(Screen_test, SubScreensTakeEveryLine) {
    auto screen = std::make_unique<C_screen_display>(&sink_events_, 0, 0, 400, 300, parent_.get());
    screen_display = screen.get();
    screen->resetView(C_box(0, 0, 400, 300));
    EXPECT_EQ(screen->activeTarget(), screen.get());
    C_canvas_display* a = screen->openSubscreen(C_box(0, 100, 100, 200), C_box(0, 0, 50, 50), 1, 1);
    C_canvas_display* b = screen->openSubscreen(C_box(200, 100, 300, 200), C_box(0, 0, 200, 200), 1, 0);
    EXPECT_EQ(screen->subscreenCount(), 2);
    EXPECT_EQ(screen->activeTarget(), b);
    EXPECT_EQ(a->width(), 100);
    // A line on the screen display reaches each view at its own scale.
    C_attributes pen;
    pen.pen = 3;
    const C_segment s(C_point(0, 10), C_point(40, 10));
    screen->drawStyledLine(s, pen, normal_mode);
    const QColor colour = screen_palette.screenColour(3);
    std::int16_t x, y;
    screen->toPixel(C_point(20, 10), x, y);
    EXPECT_EQ(screen->image().pixelColor(x, y), colour);
    a->toPixel(C_point(20, 10), x, y);
    EXPECT_EQ(a->image().pixelColor(x, y), colour);
    b->toPixel(C_point(20, 10), x, y);
    EXPECT_EQ(b->image().pixelColor(x, y), colour);
    // With the forwarding suppressed only the screen display draws.
    const C_segment t(C_point(0, 30), C_point(40, 30));
    screen->alone([&] { screen->drawStyledLine(t, pen, normal_mode); });
    a->toPixel(C_point(20, 30), x, y);
    EXPECT_NE(a->image().pixelColor(x, y), colour);
    // A press in a sub-screen makes it the target; closing them gives the screen display back.
    a->inputEvent(1002, 5, 5);
    screen->selectTarget();
    EXPECT_EQ(screen->activeTarget(), a);
    screen->closeActiveSubscreen();
    EXPECT_EQ(screen->activeTarget(), b);
    EXPECT_EQ(screen->inputCanvas(), nullptr);
    screen->closeActiveSubscreen();
    EXPECT_EQ(screen->activeTarget(), screen.get());
    screen->closeActiveSubscreen();   // the screen display itself: nothing
    EXPECT_EQ(screen->subscreenCount(), 0);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    screen_display = nullptr;
}

} // namespace

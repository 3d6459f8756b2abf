// tests/shell/view_functions_test.cpp - the view built-in functions on a screen display: the
// whole sheet and the previous view (2), redraw (21) before and after the screen is ready, the
// region redraw, and the value display mode (97).
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/view_functions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "display/recording_display.h"
#include "elements/line/line.h"
#include "elements/text/valuetext.h"
#include "shell/functions/selection_functions.h"
#include "shell/main_screen.h"
#include "shell/screen_display.h"
#include "shell/screen_palette.h"
#include "shell/screen_view.h"
#include "tests/shell/screen_display_fixture.h"

namespace {

class View_functions : public Screen_display_test {
protected:
    void SetUp() override {
        Screen_display_test::SetUp();
        openScreen(200, 100);
        C_attributes a;
        a.pen = 2;
        a.colour = 3;   // shown in colour - 1
        database_.insert(new CLINE(a, C_segment(C_point(0, 50), C_point(400, 50))));
    }
    // The colour at the pixel of a drawing point on the screen display.
    QColor at(double x, double y) {
        std::int16_t px, py;
        screen_->toPixel(C_point(x, y), px, py);
        return screen_->image().pixelColor(px, py);
    }
};

TEST_F(View_functions, RedrawWaitsForTheScreen) {
    C_view_command redraw;
    screen_ready = 0;
    EXPECT_EQ(redraw.execute(0, nullptr), 0);
    EXPECT_NE(at(100, 50), screen_palette.screenColour(2));
    screen_ready = 1;
    EXPECT_EQ(redraw.execute(0, nullptr), 0);
    EXPECT_EQ(at(100, 50), screen_palette.screenColour(2));
    // A region: erased and the elements that reach into it drawn again.
    screen_->clear();
    const C_box box(50, 0, 150, 100);
    EXPECT_EQ(redraw.execute(1, reinterpret_cast<const char*>(&box)), 0);
    EXPECT_EQ(at(100, 50), screen_palette.screenColour(2));
    EXPECT_EQ(screen_->activeTarget(), screen_.get());
}

// Undo of the last element: where it crossed other elements they are whole again at once,
// not cut by the erasing in the background colour; the undone element is gone.
TEST_F(View_functions, UndoRedrawsWhatTheUndoneElementCrossed) {
    C_screen_view view;
    struct Restore {
        C_database_view* kept = C_database_view::current;
        ~Restore() { C_database_view::current = kept; }
    } restore;
    C_database_view::current = &view;
    screen_ready = 1;
    // Whether the colour is at the pixel of the point or at one of its eight neighbours.
    auto near = [&](C_point p, const QColor& c) {
        std::int16_t px, py;
        screen_->toPixel(p, px, py);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (screen_->image().valid(px + dx, py + dy) && screen_->image().pixelColor(px + dx, py + dy) == c)
                    return true;
        return false;
    };
    const QColor horizontal = screen_palette.screenColour(2);
    struct Row {
        const char* what;
        C_segment undone;
        C_point crossing, onUndone;
    } rows[] = {
        {"vertical", C_segment(C_point(100, 0), C_point(100, 100)), C_point(100, 50), C_point(100, 80)},
        {"slanted", C_segment(C_point(20, 10), C_point(120, 90)), C_point(70, 50), C_point(95, 70)},
        {"along it", C_segment(C_point(60, 50), C_point(90, 50)), C_point(75, 50), C_point(75, 50)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        C_attributes a;
        a.pen = 4;
        a.colour = 5;
        database_.insert(new CLINE(a, r.undone));
        C_view_command().execute(0, nullptr);
        ASSERT_TRUE(near(r.onUndone, screen_palette.screenColour(4)));
        C_clear_selection_function(nullptr).execute(0, "arg");
        EXPECT_EQ(at(r.crossing.x, r.crossing.y), horizontal);
        EXPECT_FALSE(near(r.onUndone, screen_palette.screenColour(4)));
        // The whole line beside the crossing as well.
        for (double x = r.crossing.x - 4; x <= r.crossing.x + 4; x += 1) EXPECT_EQ(at(x, 50), horizontal) << x;
    }
}

TEST_F(View_functions, WholeSheetAndPreviousView) {
    C_view_window_function view;
    const C_box area = *settings.drawingArea();
    // Shipped: the sheet with a thin margin, its edges inside the view.
    settings.loadText("192\t1\n");
    screen_->zoomToBox(C_box(0, 0, 20, 10), 1);
    EXPECT_EQ(view.execute(0, ""), 0);
    const C_box shown = screen_->viewBox();
    EXPECT_LT(shown.min.x, area.min.x);
    EXPECT_LT(shown.min.y, area.min.y);
    EXPECT_GT(shown.max.x, area.max.x);
    EXPECT_GT(shown.max.y, area.max.y);
    EXPECT_LT(shown.max.y - shown.min.y, (area.max.y - area.min.y) * 1.1);
    // Key 192 at 0: edge to edge.
    settings.loadText("192\t0\n");
    screen_->zoomToBox(C_box(0, 0, 20, 10), 1);
    EXPECT_EQ(view.execute(0, ""), 0);
    EXPECT_NEAR(screen_->viewBox().max.y - screen_->viewBox().min.y, area.max.y - area.min.y, 1e-9);
    EXPECT_EQ(screen_->historyCount(), 1);
    screen_->zoomToBox(C_box(0, 0, 20, 10), 1);
    EXPECT_EQ(view.execute(1, ""), 0);
    EXPECT_EQ(screen_->historyCount(), 1);
    EXPECT_NEAR(screen_->viewBox().max.y, area.max.y, 1e-9);
    EXPECT_EQ(view.execute(7, ""), 0);   // other subcodes: nothing
}

TEST(ValueDisplay, Function97SetsTheMode) {
    C_value_display_function f;
    EXPECT_EQ(f.execute(2, ""), 0);
    EXPECT_EQ(value_display_mode, 2);
    f.execute(0, "");
    EXPECT_EQ(value_display_mode, 0);
}

} // namespace

// tests/shell/view_functions_test.cpp - the view built-in functions on a screen display: the
// whole sheet and the previous view (2), redraw (21) before and after the screen is ready, the
// region redraw, and the value display mode (97).
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/view_functions.h"

#include <gtest/gtest.h>

#include <memory>

#include "display/recording_display.h"
#include "elements/line/line.h"
#include "elements/text/valuetext.h"
#include "shell/main_screen.h"
#include "shell/screen_display.h"
#include "shell/screen_palette.h"
#include "tests/shell/shell_fixture.h"

namespace {

class View_functions : public Shell_test {
protected:
    void SetUp() override {
        Shell_test::SetUp();
        qt_ = std::make_unique<C_image_display>(1, 1);
        parent_ = std::make_unique<QWidget>();
        screen_ = std::make_unique<C_screen_display>(nullptr, 0, 0, 200, 100, parent_.get());
        screen_display = screen_.get();
        C_attributes a;
        a.pen = 2;
        a.colour = 3;   // shown in colour - 1
        database_.insert(new CLINE(a, C_segment(C_point(0, 50), C_point(400, 50))));
    }
    void TearDown() override {
        screen_display = nullptr;
        screen_ready = 0;
        screen_.reset();
        parent_.reset();
        Shell_test::TearDown();
    }
    // The colour at the pixel of a drawing point on the screen display.
    QColor at(double x, double y) {
        std::int16_t px, py;
        screen_->toPixel(C_point(x, y), px, py);
        return screen_->image().pixelColor(px, py);
    }
    std::unique_ptr<C_image_display> qt_;
    std::unique_ptr<QWidget> parent_;
    std::unique_ptr<C_screen_display> screen_;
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

// tests/shell/screen_display_fixture.h - a shell test with a screen display in a hidden parent
// widget and, where the test asks for it, the screen's view as the current view.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QWidget>

#include "display/recording_display.h"
#include "shell/main_screen.h"
#include "shell/screen_display.h"
#include "shell/screen_view.h"
#include "tests/shell/shell_fixture.h"

class Screen_display_test : public Shell_test {
protected:
    /// A screen display of the size; it becomes the program's screen display.
    void openScreen(int width, int height) {
        qt_ = std::make_unique<C_image_display>(1, 1);
        parent_ = std::make_unique<QWidget>();
        screen_ = std::make_unique<C_screen_display>(nullptr, 0, 0, width, height, parent_.get());
        screen_display = screen_.get();
    }
    /// The screen's view becomes the current view (the one before is kept) and the screen ready.
    void useScreenView() {
        kept_view_ = C_database_view::current;
        C_database_view::current = &view_;
        viewInUse_ = true;
        screen_ready = 1;
    }
    /// Puts the view kept by useScreenView back; once only.
    void restoreView() {
        if (!viewInUse_) return;
        C_database_view::current = kept_view_;
        viewInUse_ = false;
    }
    void TearDown() override {
        restoreView();
        screen_display = nullptr;
        screen_ready = 0;
        screen_.reset();
        parent_.reset();
        Shell_test::TearDown();
    }

    std::unique_ptr<C_image_display> qt_;
    std::unique_ptr<QWidget> parent_;
    std::unique_ptr<C_screen_display> screen_;
    C_screen_view view_;

private:
    C_database_view* kept_view_ = nullptr;
    bool viewInUse_ = false;
};

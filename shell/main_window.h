// shell/main_window.h - C_main_window, the top-level window of the drawing program: colours
// from the colour file, fonts, cursors, size and place on the screen, the autosave and
// reminder timers, and the event hook that carries out queued menu requests.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <QBasicTimer>
#include <QColor>
#include <QCursor>
#include <QFont>
#include <QWidget>

class C_main_screen;
class QCloseEvent;

/// The type of the event posted to delete a replaced menu.
constexpr int menu_deletion_event = 1000;

class C_main_window : public QWidget {
public:
    /// Reads the colour file (copying the installation's to the user's defaults first when
    /// the user has none), makes the fonts and the cursors.
    C_main_window();
    ~C_main_window() override;

    /// Sizes and places the window on the primary screen and shows it (a conversion run sizes
    /// it without showing it).
    void placeOnScreen(bool showIt = true);
    /// The window width and height and the menu area size that placeOnScreen computes for a
    /// screen rectangle with the settings' fixed-size (187) and pictogram-size (183) keys.
    static void layoutFor(int screenWidth, int screenHeight, int fixedSize, int largeIcons, int& width,
                          int& height, int& menuWidth, int& menuHeight);

    bool event(QEvent* e) override;
    /// The window manager's close asks like the quit function (built-in function 1): the
    /// window closes only when that function ends the program.
    void closeEvent(QCloseEvent* e) override;

    /// A command's own override cursor (kept through the input events); 0.
    short setCursor(const QCursor& cursor);
    /// Removes every override cursor.
    void restoreCursor();
    short ownCursor() const { return ownCursor_; }
    /// The cross (or the horizontal cross) on every view.
    void showCrossCursor();

    short menuColourSet(int n) const;
    QColor menuColour(int n) const;

    /// Forgets the echo of the views: no echo, start and current point (0, 0), angle 0.
    static void resetEcho();

    void startAutosaveTimer(int milliseconds) { autosave_.start(milliseconds, this); }
    void startReminderTimer(int milliseconds) { reminder_.start(milliseconds, this); }

    const QCursor& crossCursor() const { return *cross_; }
    const QCursor& horizontalCrossCursor() const { return *crossH_; }
    const QCursor& nullCursor() const { return *null_; }
    const QCursor& inputCursor() const { return *input_; }
    const QCursor& menuCursor() const { return *menu_; }
    const QCursor& upperLeftCursor() const { return *upperLeft_; }
    const QCursor& lowerRightCursor() const { return *lowerRight_; }
    const QFont& fixedFont() const { return fixedFont_; }
    const QFont& mainFont() const { return mainFont_; }
    const QFont& smallFont() const { return smallFont_; }
    int screenCount() const { return screens_; }
    int primaryScreen() const { return primary_; }
    int windowWidth() const { return width_; }
    int windowHeight() const { return height_; }
    int menuAreaWidth() const { return menuWidth_; }
    int menuAreaHeight() const { return menuHeight_; }
    QWidget* parentWindow() const { return parentWindow_; }

    void setMainScreen(C_main_screen* screen) { mainScreen_ = screen; }
    C_main_screen* mainScreen() const { return mainScreen_; }

    /// Says which values of the colour file are no colours (their defaults are shown); nothing
    /// when every value was read. For the start, once the program's message boxes are there.
    void reportUnreadableColours() const;

private:
    void loadCursors();

    short ownCursor_ = 0;
    QBasicTimer autosave_;
    QBasicTimer reminder_;
    std::unique_ptr<QCursor> cross_, crossH_, null_, input_, menu_, upperLeft_, lowerRight_;
    std::string colourFile_;
    std::string unreadableColours_;   ///< the report of read_screen_palette
    int screens_ = 1;
    int primary_ = 0;
    short twoScreens_ = 0;
    QWidget* parentWindow_ = nullptr;
    int width_ = 1000;
    int height_ = 800;
    int menuWidth_ = 500;
    int menuHeight_ = 100;
    QFont fixedFont_;
    QFont mainFont_;
    QFont smallFont_;
    C_main_screen* mainScreen_ = nullptr;
};

/// The program's main window (null until program start made it).
extern C_main_window* main_window;
/// Set by commands that want the horizontal cross on the views.
extern std::int16_t horizontal_cross_flag;

/// Splits "WxH+X+Y" at "=x+-" and converts the first four pieces: width, height, x, y. The
/// outputs of missing pieces keep what the caller set. The text is changed.
void parse_geometry(char* text, int* x, int* y, int* width, int* height);

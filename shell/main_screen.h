// shell/main_screen.h - C_main_screen, the working area inside the main window: the canvas, the
// menu area, the title box, the prompt line and the status boxes; the queue of menu requests
// that are carried out at the main window's next event.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <vector>

#include "core/string.h"
#include "core/text_buffer.h"

class C_btx;
class C_event_sink;
class C_main_window;
class C_menu;
class C_screen_display;
class QWidget;

/// Request codes of the queue.
enum : int {
    request_main_menu = 1,
    request_sub_menu = 2,
    request_remove_main_menu = 3,
    request_remove_sub_menu = 4,
    request_strip_menu = 5,
};
constexpr int request_capacity = 10;

/// 1 while processRequests runs; the main window starts no second run meanwhile.
extern std::int16_t request_run;
/// 1 while processRequests carries out requests: new requests run at once then.
extern std::uint8_t request_immediate;
/// Set by every main-menu request carried out; built-in function 21 draws nothing before.
extern std::int16_t screen_ready;

class C_main_screen {
public:
    /// Builds the canvas and the boxes in the window (laid out from its size) and queues the
    /// main menu "std" and the strip menu "prot".
    C_main_screen(C_event_sink* dispatcher, C_main_window* window);
    virtual ~C_main_screen();
    C_main_screen(const C_main_screen&) = delete;
    C_main_screen& operator=(const C_main_screen&) = delete;

    /// Carries out the queued requests; a non-zero status is shown as its message.
    virtual void processRequests();

    int loadMainMenu(const char* name);
    int loadSubMenu(const char* name);
    int loadStripMenu(const char* name);
    int removeMainMenu();
    int removeSubMenu();
    /// The deletion event of a replaced menu arrived.
    void removeMenuToDelete();

    /// A modal message window with the text.
    void showText(const char* text, int x, int y, int width, int height);
    int setButtonState(int function, int subcode, const char* text);
    /// "%.15lf %.15lf" and "%.15lf" in format_string buffers.
    static const char* formatPair(double x, double y);
    static const char* formatValue(double v);
    void setFlag() { flag_ = 1; }
    void clearFlag() { flag_ = 0; }
    short flag() const { return flag_; }

    C_screen_display* canvas() const { return canvas_; }
    C_btx* promptLine() const { return prompt_; }
    /// Moves the information column (coordinates, angle unit, paper format, scale, layer) to
    /// the right edge of a window of that width and fits the menu area and the prompt line
    /// beside it; a width below the column's own keeps the column at the left edge.
    void placeInformationColumn(int windowWidth);
    C_btx* titleBox() const { return title_; }
    C_btx* coordinateBox() const { return coordinates_; }
    C_btx* angleUnitBox() const { return angleUnit_; }
    C_btx* paperFormatBox() const { return paperFormat_; }
    C_btx* scaleBox() const { return scale_; }
    C_btx* layerBox() const { return layer_; }
    int queuedRequests() const;
    int mainMenuSlot() const { return mainSlot_; }
    int subMenuSlot() const { return subSlot_; }
    int stripMenuSlot() const { return stripSlot_; }
    C_menu* menus() const { return menus_; }
    QWidget* menuFrame() const { return menuFrame_; }

private:
    int request(int code, const char* name);
    int carryOut(int code, const char* name);
    /// Loads into a new slot; a failed slot, or the menu it replaces, is hidden and deleted
    /// after the event.
    int load(const char* name, int x, int y, int width, int height, int& current, bool replaces);
    void hideAndDelete(int slot);

    C_event_sink* dispatcher_;
    int mainSlot_ = -1;
    int subSlot_ = -1;
    int stripSlot_ = -1;
    short flag_ = 0;
    // Replaced menus waiting for the deletion event (more than one when a second replacement
    // comes before the event).
    std::vector<int> slotsToDelete_;
    C_main_window* window_ = nullptr;
    C_menu* menus_ = nullptr;
    C_btx* title_ = nullptr;
    C_btx* angleUnit_ = nullptr;
    C_btx* coordinates_ = nullptr;
    C_btx* prompt_ = nullptr;
    C_btx* paperFormat_ = nullptr;
    C_btx* scale_ = nullptr;
    C_btx* layer_ = nullptr;
    C_screen_display* canvas_ = nullptr;
    QWidget* menuFrame_ = nullptr;
};

/// The program's main screen (null until program start made it).
extern C_main_screen* main_screen;

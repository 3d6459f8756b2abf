// tools/iconpaint/icon_editor.h - the icon editor without its windows: the icon and its two
// views, the drawing engine, the floating selection, the tools and the text tool, the
// document with the exchange file, and the colour selector.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// No Qt here: the views are IconCanvas pixel buffers that the program's widgets show, and
// everything else the program's run-time does (cursors, clipboard, popups, the text font)
// goes through IconRunTime, which tests replace. Names follow the editor's modules:
// iconutil (Icon_*, Display_*, Generic*, Grid_*, Sel_*), the tools (SetCurrentTool,
// EditingArea_*, TextTool_*), the document (IconFile_*) and iconcolr (ColorSelect_*).
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// --- values ---------------------------------------------------------------------------------------

/// The pixel store's side: an icon uses its width x height part.
inline constexpr int icon_store_side = 48;
/// The colour value of transparent pixels.
inline constexpr int erase_colour = -2;
/// A saved state that holds nothing yet.
inline constexpr int nothing_saved = -1;
/// The run-time's marker of a transparent canvas pixel.
inline constexpr std::uint32_t transparent_rgb = 0x1000000;

/// View flags.
enum : int { view_edit = 1, view_sample = 2, view_both = 3 };

/// Undo kinds.
enum : int {
    undo_move = 1, undo_draw = 2, undo_cut = 3, undo_paste = 4, undo_delete = 5, undo_redo = 6, undo_text = 7
};

/// Tools.
enum : int {
    tool_pencil = 0, tool_select = 1, tool_select_square = 2, tool_text = 3, tool_line = 4, tool_flood = 5,
    tool_rect = 6, tool_filled_rect = 7, tool_oval = 8, tool_filled_oval = 9, tool_count = 10
};

/// Mouse events of the editing area.
enum class T_mouse_event { press, move, release };

struct IconPoint {
    int x = 0, y = 0;
    bool operator==(const IconPoint&) const = default;
};
struct IconRect {
    int top = 0, left = 0, height = 0, width = 0;
    bool operator==(const IconRect&) const = default;
};

// --- canvases -------------------------------------------------------------------------------------

/// A canvas: 0xRRGGBB pixels (transparent_rgb for none), drawn in batches. The program's
/// widget shows it and repaints when a batch ends.
class IconCanvas {
public:
    IconCanvas(int width, int height, std::uint32_t background);
    int width() const { return width_; }
    int height() const { return height_; }
    /// New size, every pixel the background.
    void setSize(int width, int height);
    void clear();
    void setBackground(std::uint32_t rgb) { background_ = rgb; }
    std::uint32_t background() const { return background_; }
    /// 0 outside the canvas.
    std::uint32_t pixel(int x, int y) const;
    void setPixel(int x, int y, std::uint32_t rgb);
    /// A rectangle in the colour; with a pattern (eight row bytes, bit 7 leftmost) the clear
    /// bits take the canvas's background. Clipped to the canvas.
    void fillRect(int top, int left, int height, int width, std::uint32_t rgb, const std::uint8_t* pattern = nullptr);
    void beginBatch() { ++batch_; }
    /// The last end of nested batches tells the view.
    void endBatch();
    /// Called at the end of every outermost batch and outside batches at every change.
    void (*changed)(IconCanvas&) = nullptr;
    void* view = nullptr;
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }

private:
    void touched();
    int width_ = 0, height_ = 0;
    std::uint32_t background_ = 0;
    std::vector<std::uint32_t> pixels_;
    int batch_ = 0;
    bool dirty_ = false;
};

/// What the editor needs of its run-time; the defaults do nothing (tests, headless runs).
class IconRunTime {
public:
    virtual ~IconRunTime();
    virtual void setBusy(bool) {}
    virtual void beep() {}
    virtual void setTitle(const std::string&) {}
    /// 0 shape A, 1 shape B, 2 over a selected pixel.
    virtual void setEditCursor(int) {}
    /// The tool's palette button and menu item show it current or not.
    virtual void showTool(int, bool) {}
    virtual void checkGrid(bool) {}
    virtual void showPalette(int) {}
    virtual void setColourButton(int, std::uint32_t) {}
    virtual void pressColourButton(int, bool) {}
    virtual void setColourControl(std::uint32_t) {}
    virtual void fitPreview(int, int) {}
    virtual void setPreviewBackground(std::uint32_t) {}
    virtual void activateEditArea() {}
    /// A message box with one button.
    virtual void message(const std::string&, const std::string&) {}
    /// A box with three buttons; 1, 2 or 3 for the button chosen (Enter 1, Escape 3).
    virtual int threeButtons(const std::string&, const std::string&, const std::string&, const std::string&,
                             const std::string&) {
        return 2;
    }
    /// The system clipboard: a bitmap of canvas pixels.
    virtual bool clipboardHasBitmap() const { return !clipboard_.empty(); }
    virtual void putClipboard(int width, int height, const std::vector<std::uint32_t>& pixels);
    virtual bool takeClipboard(int& width, int& height, std::vector<std::uint32_t>& pixels);
    /// The size of a text in a font; false when it cannot be measured.
    virtual bool textSize(const std::string&, const std::string&, int& width, int& height) {
        width = height = 0;
        return false;
    }
    /// Draws the text at the canvas's top-left corner on a transparent background.
    virtual void drawText(IconCanvas&, const std::string&, const std::string&, std::uint32_t) {}
    /// An error of a caller (the toolbox's assertion report).
    virtual void report(const char*) {}

private:
    int clipWidth_ = 0, clipHeight_ = 0;
    std::vector<std::uint32_t> clipboard_;
};

/// The run-time in use (a do-nothing one until the program or a test sets its own).
IconRunTime& runTime();
void setRunTime(IconRunTime* runTime);

/// The editing canvas (285 x 285), the preview canvas and the hidden clipboard canvas.
IconCanvas& EditCanvas();
IconCanvas& SampleCanvas();
IconCanvas& GetClipboardCanvas();

// --- icon (iconutil) ------------------------------------------------------------------------------

struct IconFile;

struct Icon {
    int colorCount = 2;
    int bitsPerPixel = 1;
    int height = 24;
    int width = 24;
    std::string description;
    int type = 0;
    int cellWidth = 11;
    int cellHeight = 11;
    std::vector<std::uint32_t> colorTable;
    /// [x][y][k]: k 0 the current colour, 1 to 3 the saved states 0 to 2.
    int pixels[icon_store_side][icon_store_side][4] = {};
    IconFile* file = nullptr;

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    int current(int x, int y) const { return pixels[x][y][0]; }
};

struct DisplayCell {
    int gridState = 0;      ///< 0 not drawn, 1 painted without grid, 2 grid lines drawn
    int outline = 0;        ///< selection outline flags last drawn
    int editColour = -1;    ///< shown in the editing area; -1 forces a repaint
    int sampleColour = -1;  ///< shown in the preview
};

/// The display cache.
struct IconDisplay {
    DisplayCell cells[icon_store_side][icon_store_side];
};
IconDisplay& gDisplay();

/// (24, 24, 2 colours, 1 bit) for types 0 to 26; false for others.
bool Icon_TypeToDescription(int type, int& width, int& height, int& colours, int& bitsPerPixel, std::string& description);
/// The first type of that kind, -1 when none.
int Icon_DescriptionToType(int width, int height, int colours);

Icon* Icon_New(IconFile* file, int type);
void Icon_Clear(Icon* icon);
void Icon_SetPixel(Icon* icon, IconPoint p, int colour, int views);
void Icon_InvalDisplay(Icon* icon, int views, int colour);
void Icon_SaveState(Icon* icon, int slot);
void Icon_RestoreState(Icon* icon, int slot, bool swap);
void Icon_DrawLine(Icon* icon, IconPoint a, IconPoint b, int colour, int views);
void Icon_DrawRect(Icon* icon, IconPoint a, IconPoint b, int colour, int views, bool filled);
void Icon_DrawOval(Icon* icon, IconPoint a, IconPoint b, int colour, int views, bool filled);
void Icon_FloodFill(Icon* icon, IconPoint start, int colour, int views);

using PlotCallback = void (*)(void* data, IconPoint p, int value);
using ReadCallback = int (*)(void* data, IconPoint p);
void GenericDrawLine(IconPoint a, IconPoint b, PlotCallback plot, void* data, int value);
void GenericDrawRect(IconPoint a, IconPoint b, bool filled, PlotCallback plot, void* data, int value);
void GenericFloodFill(void* data, IconPoint start, IconRect bounds, ReadCallback read, PlotCallback plot, int value);
void Icon_PlotCallback(void* icon, IconPoint p, int colour);
int Icon_GetPixelCallback(void* icon, IconPoint p);

void StartIconBatchDraw(int views);
void EndIconBatchDraw(int views);
void Display_Update(Icon* icon, int views);
void Display_PaintCell(Icon* icon, int x, int y);
void Display_FitSampleCanvas();

bool Grid_Visible();
void Grid_SetVisible(bool visible);
void Grid_Invalidate();

/// Menu items of the editing menus.
void UndoCallback();
void RedoCallback();
void FlipHCallback();
void FlipVCallback();
void RotateLeftCallback();
void RotateRightCallback();
void ShowGridCallback();

// --- selection ------------------------------------------------------------------------------------

enum : int {
    sel_marked = 0x40, sel_reached = 0x80, sel_selected = 0x20, sel_top = 0x02, sel_left = 0x04,
    sel_bottom = 0x08, sel_right = 0x10, sel_redraw = 0x100
};

struct EditSelection {
    bool active = false;
    IconPoint position;
    int width = icon_store_side, height = icon_store_side;
    int lifted[icon_store_side][icon_store_side] = {};      ///< [x][y], local coordinates
    int background[icon_store_side][icon_store_side] = {};  ///< [x][y], icon coordinates
    int mask[icon_store_side][icon_store_side] = {};
    int scratch[icon_store_side][icon_store_side] = {};
    std::array<std::uint8_t, 8> pattern = {0x99, 0x33, 0x66, 0xCC, 0x99, 0x33, 0x66, 0xCC};
};
EditSelection& gEditSelection();

void Sel_ClearSelection(EditSelection* sel, Icon* icon);
bool Sel_IsActive(const EditSelection* sel);
IconPoint Sel_GetPosition(const EditSelection* sel);
void Sel_SetPosition(EditSelection* sel, IconPoint p);
void Sel_Invalidate(EditSelection* sel);
void Sel_SelectPixel(EditSelection* sel, IconPoint p);
void Sel_SetPixelCallback(void* sel, IconPoint p, int value);
int Sel_GetPixelCallback(void* sel, IconPoint p);
bool Sel_IsIconPixelSelected(const EditSelection* sel, IconPoint p);
void Sel_Compute(EditSelection* sel, Icon* icon);
void Sel_CalcOutlineAppearance(EditSelection* sel);
void Sel_LiftUp(EditSelection* sel, Icon* icon);
void Sel_Apply(EditSelection* sel, Icon* icon);
void Sel_RestoreBackground(EditSelection* sel, Icon* icon);
bool Sel_ShiftSelection(EditSelection* sel, Icon* icon, int dx, int dy);
IconRect Sel_Bounds(const EditSelection* sel);
void Sel_SelectAll(EditSelection* sel, Icon* icon);
void Sel_Delete(EditSelection* sel, Icon* icon);
void Sel_CopyToClipboard(EditSelection* sel, Icon* icon);
void Sel_CutToClipboard(EditSelection* sel, Icon* icon);
void Sel_PasteFromClipboard(EditSelection* sel, Icon* icon);
void Sel_TakePixelsFromCanvas(EditSelection* sel, Icon* icon, const IconCanvas& canvas);
void Sel_Reset(EditSelection* sel, Icon* icon);
void Display_AnimateSelection(Icon* icon, EditSelection* sel);
void Display_DrawSelectionOutline(IconDisplay& display, Icon* icon, EditSelection* sel);
/// The first entry of the table nearest to the colour (the toolbox's distance measure).
int NearestColorIndex(std::uint32_t rgb, const std::vector<std::uint32_t>& table);

void CutCallback();
void CopyCallback();
void PasteCallback();
void DeleteCallback();
void SelectAllCallback();
/// Arrow keys with a selection tool (or the text tool): the selection moves by the step.
void MoveSelectionByKey(int dx, int dy);

// --- tools ----------------------------------------------------------------------------------------

struct TextTool {
    std::string text;                        ///< at most 48 bytes
    std::string font = "NIDialogMetaFont";
    IconPoint position{0, 24};
};
TextTool& gTextTool();
/// The tool's cursor shape: 0 (A) or 1 (B).
int ToolCursorShape(int tool);
void InitTools();
int GetCurrentTool();
void SetCurrentTool(int tool);
void SetCursorForCurrentTool();
/// A mouse event at a point of the editing canvas.
void EditingAreaCallback(T_mouse_event event, int x, int y);
void EditingArea_HandleMouse(T_mouse_event event, IconPoint cell);
void TextTool_HandleToolChange(EditSelection* sel, Icon* icon, int newTool, int oldTool);
void TextTool_CommitText(EditSelection* sel, Icon* icon);
void TextTool_ClearText(Icon* icon);
void TextTool_SetPosition(IconPoint p);
IconPoint TextTool_GetPosition();
void TextTool_SetMetaFont(Icon* icon, const std::string& font);
const std::string& TextTool_GetMetaFont();
/// A key for the text tool: its character byte (0 for none) or backspace.
void TextTool_HandleKey(EditSelection* sel, Icon* icon, int character, bool backspace);
void TextTool_Render(EditSelection* sel, Icon* icon, const std::string& text, IconPoint position);
void TextColor_HandleColorChange();

// --- document -------------------------------------------------------------------------------------

/// The exchange file of the menu editor.
inline constexpr const char* exchange_pic_file = "c:\\temp\\me_bm.pic";
/// The name of a new document that no file holds yet.
inline constexpr const char* untitled_icon_file = "[Untitled]";

struct IconFile {
    bool redoAvailable = false;
    bool undoAvailable = true;
    int lastUndoKind = 0;
    bool modified = false;
    std::vector<std::unique_ptr<Icon>> icons;
    Icon* selected = nullptr;
    std::string path = untitled_icon_file;
};

IconFile* IconFile_New();
void IconFile_Dispose(IconFile* file);
int IconFile_Open(const std::string& name);
int IconFile_Load(IconFile* file, const std::string& name);
/// 1 written, 0 not; opened tells whether the file could be opened.
int IconFile_Save(IconFile* file, int* opened);
int IconFile_PromptToSave(IconFile* file);
void IconFile_SetActive(IconFile* file);
void IconFile_UpdateWindowTitle(IconFile* file);
void IconFile_SelectIcon(Icon* icon);
void IconFile_SaveUndoInfo(IconFile* file, int kind);
IconFile* ActiveIconFile();
Icon* SelectedIcon();
/// The 72 values of the first 1000 bytes into the icon (missing values transparent).
void IconFile_ReadPicBits(std::string_view text, Icon* icon);
/// The exchange file's text for the icon (539 characters for a picture without ink).
std::string IconFile_WritePicBits(const Icon* icon);
/// The menu items and buttons "Speichern".
void SaveCallback();
/// The exit flow: true when it went on (the program may end).
bool ExitFlow();

// --- colour selector (iconcolr) -------------------------------------------------------------------

struct ColorSelector {
    int currentIndex = 0;
    std::uint32_t eraseColour = 0xFFFFFF;
    int depth = 0;
    int colourCount = 0;
    Icon* installed = nullptr;
};
ColorSelector& gColorSelector();

void GetDefaultColorTable(std::vector<std::uint32_t>& table, int depth, int count);
void ColorSelect_SetDepth(ColorSelector* s, int depth);
int ColorSelect_Depth(const ColorSelector* s);
void ColorSelect_InstallIcon(ColorSelector* s, Icon* icon);
void ColorSelect_UnInstallIcon(ColorSelector* s, Icon* icon);
int ColorSelect_GetIndex(const ColorSelector* s);
void ColorSelect_SetIndex(ColorSelector* s, int index);
std::uint32_t ColorSelect_GetIndexColor(const ColorSelector* s, int index);
void ColorSelect_SetIndexColor(ColorSelector* s, int index, std::uint32_t rgb);
/// The button number of a colour value (-1 for the erase button), and back.
int ColorSelect_IndexToBtn(const ColorSelector* s, int index);
int ColorSelect_BtnToIndex(const ColorSelector* s, int button);
/// A click on a colour or erase button.
void ColorBtnCallback(int button);
/// The colour control "Farbauswahl": a colour being chosen, or committed.
void EditColorCallback(std::uint32_t rgb, bool commit);

/// Everything back to the start of the program (tests).
void ResetIconEditor();

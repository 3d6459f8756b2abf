// shell/functions/layer_function.h - C_layer_function, built-in function 50: the layer
// dialog, layers on and off, write and default layers, moving, copying and deleting the
// elements of a layer, the merge mode of layer names and the line-type layer table; the two
// occupancy reports.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <string>

#include "dialogs/document.h"
#include "dialogs/layer_document.h"
#include "core/string.h"

/// True while the layer dialog of subcode 0 is open.
extern bool layer_dialog_open;

class C_layer_function : public C_document_function, public C_layer_window_owner {
public:
    /// Every subcode answers 0 (errors are shown as messages). Subcode 0 runs the layer table
    /// window modally (layers 1 to 254 in rows of 259); subcode 1 writes the occupancy to
    /// standard output and shows it in the text window as well.
    int execute(int subcode, const char* argument) override;

    /// The layer window's callbacks; rows 5 to 258 are layers 1 to 254. documentClosed also
    /// ends the layer table window: the open flag is cleared, the window goes and the views
    /// are redrawn.
    void documentClosed() override;
    /// A state chosen in the window ends "show all layers" (which would keep every layer on
    /// the screen), and the menu's switch shows it off.
    void layerStateChosen(int layer) override;
    /// A new layer table window with every layer's row filled (the caller runs it).
    C_layer_document* openLayerWindow();
    /// The state of a layer as the window shows it: 2 editable, 1 shown, 0 off.
    static int shownState(int layer);
    void fieldEdited(int ignored) override;
    /// Button 1001, 1002, 1003; column 24 and above the comment, 21 to 23 the colour, up to
    /// 20 the state.
    void documentEvent(int button, int column, int row) override;
    /// The row of a layer: number, state (2 editable, 1 drawable, 0 off), colour, element
    /// count and name, separated by tabs.
    static std::string rowText(int layer);
    /// The text of the cell being edited (the window sets it before fieldEdited).
    void setEditText(const char* text) { editText_ = text; }
    bool editing() const { return editing_ != 0; }

    /// The occupancy report of the layer table as text (lines ended by CR LF).
    static std::string occupancyReport(const char* drawingName);
    /// Writes it to the file; false when the file cannot be written.
    static bool writeOccupancyReport(const char* path, const char* drawingName);
    /// Reads a report back into the layer table and the settings; false when unreadable.
    static bool readOccupancyReport(const char* path);
    static void readOccupancyText(const std::string& text);
    /// The console report (standard output).
    static std::string consoleReport();
    /// Loads "~/defaults/linestyle_layer.cfg" into the line-type layer table; false (and
    /// message 1169) when it cannot be read.
    static bool loadLineTypeTable();
    static void parseLineTypeTable(const std::string& text);
    /// The table entry of a line type (0..69) and a column (1..20); 0 outside.
    static int lineTypeLayer(int lineType, int column);

private:
    std::int16_t editing_ = 0;
    std::int16_t editColumn_ = 0;
    std::int16_t editRow_ = 0;
    std::int16_t commentColumn_ = 0;
    C_string editText_;
};

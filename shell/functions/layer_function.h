// shell/functions/layer_function.h - C_layer_function, built-in function 50: the layer
// dialog, layers on and off, write and default layers, moving, copying and deleting the
// elements of a layer, the merge mode of layer names and the line-type layer table; the two
// occupancy reports.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <string>

#include "core/function.h"
#include "core/string.h"

/// True while the layer dialog of subcode 0 is open.
extern bool layer_dialog_open;

class C_layer_function : public C_function {
public:
    /// Every subcode answers 0 (errors are shown as messages).
    int execute(int subcode, const char* argument) override;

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
};

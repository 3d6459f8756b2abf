// filecmds/math_export.h - the drawing program's side of the area module exchange: the checks of
// the picked contours, "~Modul_in.math", the run of areacalc, reading "~Modul_out.math" into
// the result text, "~Modul_rslt.math" and the centroid point, and the table "~rslt_math.xls".
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The lists live in the export object of the contour commands (C_math_export, built-in function
// 53); install_area_module_exchange makes this file its computation.
#pragma once
#include <cstdint>

#include "core/string.h"

class C_geometric;
class C_math_export;

constexpr const char* area_module_program = "areacalc";
constexpr const char* area_module_output_file = "~Modul_out.math";
constexpr const char* area_module_result_file = "~Modul_rslt.math";
constexpr const char* area_module_table_file = "~rslt_math.xls";
/// More picked elements than this are refused (message 660, status 663).
constexpr int area_module_pick_limit = 100;

/// Formatted results of the last run, and how many lines of "~Modul_out.math" were read.
extern C_string math_result_text;
extern std::int16_t math_result_lines;

/// Makes the exchange the computation of the program's export object.
void install_area_module_exchange();

class C_area_module_exchange {
public:
    explicit C_area_module_exchange(C_math_export& object) : object_(object) {}

    /// Subcodes 0-5 and 9 run areacalc with "f", "b", "s", "g", "l", "r", "w"; 6 shows the
    /// results again; 7 and 8 blink the outer and the inner contours; 10 discards both lists;
    /// 11 writes the result table; any other subcode prepares the exchange file and answers
    /// 593.
    int execute(int subcode);
    /// The run for a mode letter (0 without a letter: the checks and the exchange file only,
    /// then 593). 0, 593, 598, 663, 664, 667 or 711.
    int run(char mode);
    /// 0 to go on; 663 (after message 660; both lists discarded) for too many elements; 1 when
    /// the user ended the run after two equal contours (both lists discarded).
    int checkPicked();
    /// Writes the exchange file from the picked contours (they become the exported ones), or
    /// from the exported ones and a new reference: 0, 664 (not written) or 711 (nothing to
    /// export).
    int prepareExchange();
    /// "~Modul_out.math" into the result text, "~Modul_rslt.math" and the centroid point: 0;
    /// -1 without the output file; -2 when the result file could not be created (the text is
    /// read all the same); 593 for a line that lacks a word.
    int readResults();
    /// "~Modul_out.math" as the tab-separated "~rslt_math.xls", shown in the spreadsheet
    /// program: 0; 598 when a file cannot be opened; 593 for a line that lacks a word.
    int writeResultTable();
    /// Every member of the outer ("CONTOUR_+") or inner ("CONTOUR_-") contours of the picked
    /// list (when it has contours, else the exported list) is drawn highlighted for a second.
    void blinkContours(bool outer);
    /// The members of the group drawn highlighted for a second.
    static void blinkGroup(C_geometric& element);
    /// The list is not empty and not just one element named "REFERENCE...".
    bool hasContours() const;

private:
    int read(bool table);
    C_math_export& object_;
};

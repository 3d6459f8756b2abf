// cadscript/cad_functions.h - the CAD script functions "wrs_functions" as the drawing program sees
// them: registration, the import settings and the group that an import run fills, the pre-scan
// of a script's worlds, and the module state's end.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The functions are built-ins of the aql interpreter (aql/aql.h): every element-creating call
// makes one element, links it into the import target group and answers an element handle.
// What they read and answer is in cad_impl.h.
#pragma once
#include <memory>
#include <vector>

#include "core/string.h"

struct aql_builtin_row;
class C_display;
class C_group;

/// The most pairs of each import font table.
constexpr int import_font_pair_limit = 256;

/// The import settings: filled from the translator configuration before each import run and
/// read by the text, dimension and spline functions.
struct C_import_settings {
    struct Font_map {
        C_string foreign;
        C_string drawing;
    };
    struct Font_factor {
        C_string foreign;
        double factor;
    };
    std::vector<Font_map> fontMap;
    std::vector<Font_factor> fontFactors;
    /// The width factor of fonts without a pair of their own.
    double otherFontFactor = 1.0;
    double dimensionHeightFactor = 1.0;
    /// Splines are imported as lines.
    bool splineAsLines = false;

    /// Refused (false) past 256 pairs.
    bool addFontMap(const char* foreign, const char* drawing);
    bool addFontFactor(const char* foreign, double factor);
    /// Both tables empty, both factors 1.0 (the spline switch stays).
    void clearFonts();
};

/// The one set of import settings.
C_import_settings& import_settings();

/// Registers the library "wrs_functions" with the interpreter (once; it is looked up after the
/// interpreter's own libraries) and the module's version record.
void register_wrs_functions();
void register_aqlFunctions_version();
/// The table of the 33 functions, ended by a row of nulls.
const aql_builtin_row* wrs_functions();
/// The import library that register_wrs_functions registers beside them: the functions the
/// translator scripts call that need the drawing (felsway_createfunc.inc holds the others), the
/// objects top and origin and the attributes program.unit and program.mode.
const aql_builtin_row* import_library_functions();
void register_import_library();
/// The word program.mode answers: "batch" for a run without a window (aqlrun), else
/// "interactive" (the default).
void set_import_run_mode(const char* mode);
/// program.unit answers "mm" again (drawing_inch_mm changes it).
void reset_import_units();

/// The group new elements are linked into; null when there is none (elements are then not
/// made). A group that is destroyed is forgotten.
void set_import_target_group(C_group* group);
C_group* import_target_group();

/// The device whose cubic flattening turns splines into lines (the screen display); null uses
/// the vector device's resolution of 0.5 drawing units.
void set_import_display(C_display* display);

/// Records, for each "ZVSetWorld" line of the script in order, the world it switches to;
/// resets the set-world cursor and the current world number. An unreadable file records none.
void prescan_script_worlds(const char* path);
/// The same pre-scan, beside the caller when beside is set (in a thread of its own that only
/// reads the file and fills a list of its own): the state is left as prescan_script_worlds
/// leaves it by finish, or by the destructor.
class C_world_prescan {
public:
    C_world_prescan(const char* path, bool beside);
    ~C_world_prescan();
    C_world_prescan(const C_world_prescan&) = delete;
    C_world_prescan& operator=(const C_world_prescan&) = delete;
    void finish();

private:
    struct Scan;
    std::unique_ptr<Scan> scan_;
};

/// Frees the contours that no plane took (called after each import run).
void free_script_contours();
/// Frees the point table, the element table and the contours (program end).
void free_script_point_table();

/// Receives the text of every script report (shown nowhere else); null: none.
using script_report_hook = void (*)(const char* text);
script_report_hook set_script_report_hook(script_report_hook hook);

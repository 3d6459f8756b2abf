// tools/drw2iges/drw2iges_export.h - C_iges_export, the drawing to IGES converter: the drawing
// read with the drawing program's reader, its elements written as IGES records in a counting
// and an output pass (a dispatch by element type), the frame entities of every file, the Start
// and Global sections, and the file and its protocol.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/point.h"
#include "geometry/arc_data.h"
#include "geometry/attributes.h"
#include "geometry/dim_params.h"
#include "geometry/ellipse_data.h"
#include "geometry/text_data.h"
#include "tools/drw2iges/drw2iges_config.h"
#include "tools/igeslib/iges_decode.h"
#include "tools/igeslib/iges_record.h"

class C_database;
class C_geometric;
class C_group;
class CDIMENSION;

/// The program's version text.
constexpr const char* drw2iges_version = "3.1 Rev.2";

/// The object kinds of the counters and the protocol rows.
enum export_kind : int {
    kind_line = 0, kind_arc = 1, kind_ellipse = 2, kind_axis_circle = 3, kind_axis_ellipse = 4, kind_marker = 5,
    kind_text = 6, kind_dimension = 7, kind_group = 8, kind_hatch = 9, kind_symbol_hatch = 10, kind_item_number = 11,
    kind_coordinate = 12, kind_spline = 13, kind_vardim = 14, kind_vargroup = 15, kind_fillet = 16,
    kind_consline = 17, kind_contour = 18, kind_tangent = 19, kind_marker_group = 20,
};
constexpr int export_kind_count = 21;

/// Why the converter could not start: the text for standard error and the exit code.
struct C_export_start_error {
    int exitCode = 1;
    std::string text;
};

/// The structure the records being made belong to.
enum export_structure : int { structure_none = 0, structure_group = 1, structure_composite = 2 };

class C_iges_export {
public:
    /// Catalogue, configuration and the two files checked (the IGES file's folder must take a
    /// new file, the drawing must be readable); null and the reason otherwise.
    /// The configuration is the named file, or with an empty name the one found in the folders
    /// `iges`.
    static std::unique_ptr<C_iges_export> create(const std::string& drawingPath, const std::string& igesPath,
                                                  const std::string& configPath, C_export_start_error& error);
    /// A converter with an empty configuration and no files (tests and the fuzz target).
    static std::unique_ptr<C_iges_export> createBare();
    ~C_iges_export();

    /// Reads the drawing, converts it and writes the IGES file: 0, or 1 after its message on
    /// standard error (unreadable header, version below 400, damaged layer table, a file that
    /// cannot be written). No IGES file is left by a failed run.
    int run();
    /// The drawing from the file or from bytes: 0, or the message number of the failure.
    int readDrawing();
    int readDrawingBytes(const std::string& bytes);
    /// Start and Global data, the counting pass, the frame entities and the output pass.
    void convert();
    /// The IGES file of the records made.
    std::string fileText();
    /// The protocol beside the IGES file; false when it cannot be written.
    bool writeProtocol() const;
    std::string protocolText() const;

    // --- configuration -------------------------------------------------------------------------
    C_converter_config config;
    int option(const char* name) const { return config.switchOf(name); }
    int levelOf(const char* name) const { return config.layerOf(name); }

    // --- the drawing and the sections --------------------------------------------------------------
    std::unique_ptr<C_database> database;
    int drawingVersion = 0;
    bool damaged = false;   ///< the element part ended at damage; what was read is converted
    std::string drawingPath, igesPath;
    std::vector<std::string> startTexts;
    iges_global global;

    void startSection();
    void makeGlobal();
    double maxCoordinate() const;
    std::string stampFileDate() const;
    std::string modelDate() const;

    // --- passes and the entity table -------------------------------------------------------------
    int pass = 0;   ///< 0 counting, 1 output
    std::array<std::array<int, 2>, export_kind_count> counters{};   ///< elements found, entities planned
    std::vector<iges_record*> table{nullptr};                        ///< slot 0 unused
    /// A new record of the kind (type number set).
    iges_record* newRecord(int kind);
    /// Enters the record into the table (it grows as needed).
    iges_record* enter(iges_record* r);
    /// The output operation of one element in the current pass.
    void out(C_geometric* e);
    /// The output of every member of a group in ring order.
    void outMembers(const C_group& g);

    // --- the current element ---------------------------------------------------------------------
    C_attributes current;
    int auxiliary = 0;
    C_text_data text;
    int structureMode = structure_none;
    iges_record* openGroup = nullptr;
    int groupIndex = 0;
    iges_record* openComposite = nullptr;
    int compositeIndex = 0;
    int contourColour = 0, contourLayer = 0;
    int levelOverride = -1;
    int dimensionFlag = 0;
    iges_record* viewRecord = nullptr;
    iges_record* drawingRecord = nullptr;

    /// Colour, line font, line weight and level from the current attributes; the blank status
    /// of a layer that the drawing hides.
    void setAttributes(iges_record* r);
    /// The drawing layers the elements were written on (in the output pass).
    std::vector<bool> layersWritten = std::vector<bool>(256, false);
    /// A level function (406 form 3) for every layer of the drawing or of an element: on the
    /// layer's level, with its name and its blank status.
    void makeLevelNames();
    /// Type, view (-1: the file's view), matrix, status codes.
    void setDirectory(int type, int view, int matrix, int subord, int use, int hierarchy, iges_record* r);
    /// The membership rule: into the open group (logically dependent) or the open composite
    /// curve (physically dependent, its colour and layer); answers the status.
    int membership(iges_record* r);
    /// Stores the record as the next member of the open group.
    void addToGroup(iges_record* r);
    /// A transformation matrix record (attributes 0).
    void makeTransform(iges_record* r);

    // --- curves ------------------------------------------------------------------------------------
    void makeLine(iges_record* r, const C_point& a, const C_point& b);
    void makeConstructionLine(iges_record* r, const C_point& a, const C_point& b);
    void makeArc(iges_record* r, const C_arc_data& arc);
    void makeCentreLines(iges_record* first, iges_record* second, const C_arc_data& arc);
    iges_record* makeConic(iges_record* conic, iges_record* matrix, const C_ellipse_data& e);
    void makeConicWithAxes(iges_record* conic, iges_record* axis1, iges_record* axis2, iges_record* matrix,
                           const C_ellipse_data& e);
    void makeSplineCurve(iges_record* r, const C_geometric& spline);
    void makeCompositeCurve(iges_record* r, int members);

    // --- texts -------------------------------------------------------------------------------------
    /// The note of the current text.
    void makeNote(iges_record* r);
    /// The strings of one more text appended to a note.
    void appendTextStrings(iges_record* note, const C_text_data& t);

    // --- dimensions --------------------------------------------------------------------------------
    /// The dimension's entity (and its parts): the record to enter, or null when nothing.
    iges_record* convertDimension(CDIMENSION& dim);

    // --- markers, hatches, groups, labels ---------------------------------------------------------
    void makeGroupHeader(iges_record* r, int members);
    void makePoint(iges_record* r, const C_point& p, iges_record* symbol = nullptr);
    void makeMarkerFigure(iges_record* r, int members);
    void makeMarkerSymbol(iges_record* circle, iges_record* line1, iges_record* line2, const C_point& c);
    void makeHatchData(iges_record* r, int lines);
    void makeCoordinateLabel(iges_record* label, const C_point& q1, const C_point& q2, const C_point& q3);

private:
    C_iges_export();
    /// The element's attributes and auxiliary flag become the current ones.
    void takeAttributes(const C_geometric& e);
    /// The kinds of the elements of the drawing program.
    void outGroup(C_group& g, int kind, const char* switchName, bool alwaysStructure, int level);
    void outMarker(C_geometric& e);
    void outHatch(C_geometric& e);
    void outPlane(C_geometric& e);
    void outDimension(C_geometric& e);
    void outText(const C_text_data& t, int kind, const char* switchName);
    void outItemNumber(C_geometric& e);
    void outBalloon(C_geometric& e);
    void outCoordinatePoint(C_geometric& e);
    void makeFrame();
};

/// Lines of the alignment's padding (1 centred, 2 right).
/// A layer's name as an IGES level name: trailing line ends and blanks dropped, control
/// characters '_'; an empty name is "layer" and the number, as the drawing names such a layer.
std::string iges_level_name(const std::string& name, int number);
/// True when the drawing hides the layer (defined, neither drawn nor editable).
bool layer_hidden(int layer);

/// Lines of the alignment's padding (1 centred, 2 right).
std::string align_line(int alignment, std::size_t width, const std::string& line);
/// The umlaut conversion of a lettering font ("DIN1", "ISO3098-1", "DIN1451-1", "BENSON"):
/// mode 0 every umlaut code becomes "#", any other mode the two-letter form.
std::string convert_umlauts(const std::string& font, int mode, const std::string& text);
/// Arrowhead of the dimension's arrow byte for a leader: AH, AW, IGES form and the tip moved
/// (0 unchanged) along the leader.
struct leader_head {
    double height = 0, width = 0;
    int form = 1;
    double tipShift = 0;
};
leader_head decode_arrow(unsigned char arrows, int side);

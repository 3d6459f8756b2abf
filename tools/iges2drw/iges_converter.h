// tools/iges2drw/iges_converter.h - C_iges_converter, the one converter object of iges2drw: the
// run (construction, header and layer transfer, the conversion pass, the drawing written),
// the attribute mapping, the carrying of points into drawing coordinates, the view clipping
// and the converters of the entity kinds.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The converters are spread over iges_converter.cpp (the run), iges_pass.cpp (the pass and the
// dispatch), iges_curves.cpp (lines, arcs, points), iges_clip.cpp (the clipping box) and
// iges_structures.cpp (associativities, subfigures, properties, the drawing format).
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "database/database.h"
#include "geometry/attributes.h"
#include "tools/iges2drw/iges_config.h"
#include "tools/iges2drw/iges_protocol.h"
#include "tools/igeslib/iges_record.h"

class C_geometric;
class C_group;

/// Records an entity is converted for: first the entity, then the parents on whose behalf
/// it is converted, innermost first.
using C_iges_chain = std::vector<iges_record*>;

/// The longest chain and the deepest nesting of associativities.
constexpr std::size_t iges_chain_limit = 2000;
constexpr int iges_assoc_stack_size = 50;

/// Insertion modes: where new elements go.
enum T_insertion_mode {
    insert_drawing = 0, insert_associativity = 1, insert_composite = 2, insert_annotation = 3,
    insert_boundary = 4
};

/// The offset record an offset curve hands to its base curve's converter.
struct C_iges_offset {
    iges_pt3 normal;
    double distance = 0;
    double start = 0, end = 0;
};

/// Bit of iges_record::flags: a composite curve or a dimension draws the entity.
constexpr std::uint8_t iges_flag_taken = 0x01;
/// Bit of iges_record::flags: a member of a subfigure definition, drawn only where an
/// instance places it.
constexpr std::uint8_t iges_flag_definition_member = 0x02;

/// Bit of iges_record::flags: a curve in the parameter plane of a surface (the BPTR of a curve
/// on a surface, or a member of one), never drawn.
constexpr std::uint8_t iges_flag_parameter_curve = 0x04;

/// Bit of iges_record::flags: a surface whose boundary curves were drawn while the surface
/// itself is no element (named as left behind).
constexpr std::uint8_t iges_flag_surface_left = 0x08;

/// The deepest nesting of subfigure instances.
constexpr std::size_t iges_instance_depth_limit = 64;

/// One subfigure instance being placed: its scale and translation, the instance (whose own
/// matrices follow the placement), the records it is converted for and its definition.
struct C_iges_placement {
    double scale = 1.0;
    iges_pt3 offset;
    iges_record* instance = nullptr;
    std::vector<iges_record*> outer;
    iges_record* definition = nullptr;
};

/// Ends the program (exit code); the fuzz target puts its own.
extern void (*iges_fatal_exit)(int code);

/// Exit code and text of a failed construction.
struct C_iges_start_error {
    int exitCode = 1;
    std::string text;      ///< the complete text for standard error
    std::string outText;   ///< a text for standard output
};

class C_iges_converter {
public:
    /// Builds the converter: the catalogue, the IGES file readable, the drawing creatable,
    /// the configuration read. Null with the error's text when any of them fails.
    static std::unique_ptr<C_iges_converter> create(const std::string& igesPath, const std::string& drawingPath,
                                                    C_iges_start_error& error);
    /// The same with the configuration file given (tests).
    static std::unique_ptr<C_iges_converter> create(const std::string& igesPath, const std::string& drawingPath,
                                                    const std::string& configPath, C_iges_start_error& error);
    /// A converter that reads no file: the catalogue and configuration as loaded (none: every
    /// switch on), for a record table filled from a buffer (the fuzz target).
    static std::unique_ptr<C_iges_converter> createBare();
    ~C_iges_converter();

    /// Reads the IGES file, transfers the header and the layers, converts, writes the drawing
    /// and the protocol. 0 when the drawing was written, 1 when it could not be; what the
    /// conversion left behind is then in `leftOut`.
    int run();
    std::string leftOut;

    // --- steps of the run (iges_converter.cpp) ---------------------------------------------------

    void transferHeader();
    void transferLayers();
    /// Names the layers as the file's level functions (406 form 3) name their levels; a
    /// blanked level function hides its layer.
    void nameLayersByLevelFunctions();
    /// The drawing's bytes: header, layer section and elements in the native layout.
    std::string drawingBytes();
    /// Writes the drawing (temporary, renamed) and the protocol; 0, or 1 with the message on
    /// standard error when the drawing could not be written.
    int writeDrawing();
    /// Sets the current attributes from the entity's directory entry; 0 when the entity is
    /// blanked and skipped.
    int applyAttributes(iges_record* record);
    void applyColor(iges_record* record);
    void applyLineType(iges_record* record);

    // --- the pass (iges_pass.cpp) ----------------------------------------------------------------

    int convertAll();
    /// The entities the pass left behind, by kind in one line ("2 Getrimmte Flaeche (144),
    /// ..."); empty when everything arrived.
    std::string leftBehind() const;
    int convertEntity(iges_record* record, const C_iges_chain& chain);
    int convertDrawing(iges_record* drawing);
    int convertView(iges_record* view);
    void readEntityFlags();
    /// Marks the members of composite curves and the leaders of dimensions that are drawn
    /// through them.
    void markTakenEntities();
    void applyLineWidth(double width);
    int applyViewScale(iges_record* view);
    /// Common entry steps 1 and 2 (flag, severity limit) and, with `full`, 3 to 5 (view,
    /// attributes, forced layer); false when the entity is not converted.
    bool commonEntry(iges_record* record, double severityLimit, bool full = true);
    /// Step 3 alone: the entity is seen in the current view.
    bool viewAccepts(iges_record* record) const;
    /// Carries points into drawing coordinates: the chain's matrices, the subfigure
    /// placement, the current view's matrices and placement, then the element scale.
    void carryPoints(int curveKind, const C_iges_chain& chain, int n, iges_pt3* points);
    /// Links a new element by the insertion mode; `allModes` false for lines and markers,
    /// which go into the drawing in modes 0 and 4.
    void insertElement(C_geometric* element, bool allModes);

    // --- curves (iges_curves.cpp) ----------------------------------------------------------------

    int convertLine(iges_record* record, const C_iges_chain& chain, const iges_pt3* normal = nullptr,
                    double offset = 0.0);
    int convertCircularArc(iges_record* record, const C_iges_chain& chain);
    void convertTiltedArc(const iges_pt3& normalPoint, const iges_pt3& start, const iges_pt3& end,
                          const iges_pt3& centre, double span);
    int convertPoint(iges_record* record, const C_iges_chain& chain);

    // --- composite curves and copious data (iges_composite.cpp) ----------------------------------

    int convertCompositeCurve(iges_record* record, const C_iges_chain& chain);
    void inheritAttributes(iges_record* parent, iges_record* member);
    int convertCopiousData(iges_record* record, const C_iges_chain& chain);
    int convertCopiousPoints(iges_record* record, const C_iges_chain& chain);
    int convertCopiousPath(iges_record* record, const C_iges_chain& chain);
    int convertCopiousPath3D(iges_record* record, const C_iges_chain& chain);
    int convertSectionLines(iges_record* record, const C_iges_chain& chain);
    int convertWitnessLine(iges_record* record, const C_iges_chain& chain);
    int witnessLinePoints(iges_record* record, C_point& first, C_point& second, C_point& last, const C_iges_chain& chain);

    // --- conics, parametric splines, B-splines (iges_conic.cpp, iges_spline.cpp, iges_bspline.cpp)

    int convertConicArc(iges_record* record, const C_iges_chain& chain);
    int convertParametricSpline(iges_record* record, const C_iges_chain& chain);
    int convertRationalBSpline(iges_record* record, const C_iges_chain& chain, C_iges_offset* offset = nullptr);
    int convertOffsetCurve(iges_record* record, const C_iges_chain& chain);

    // --- curves on surfaces of 3D models (iges_curves.cpp) ---------------------------------------

    /// A curve on a surface (142) is drawn by its model-space curve; 0 when it has none.
    int convertCurveOnSurface(iges_record* record, const C_iges_chain& chain);
    /// The boundary curves of a trimmed surface (144); the surface itself is no element and is
    /// named as left behind.
    int convertTrimmedSurface(iges_record* record, const C_iges_chain& chain);

    // --- notes, leaders, dimensions, symbols (iges_notes.cpp, iges_dimensions.cpp) ---------------

    int convertGeneralNote(iges_record* record, const C_iges_chain& chain);
    int convertGeneralLabel(iges_record* record, const C_iges_chain& chain);
    int convertLeader(iges_record* record, iges_record* parent, const C_iges_chain& chain);
    int analyseDimensionNote(iges_record* note, C_point& textPoint, C_string& main, C_string& upper, C_string& lower,
                             double& height, double& spacing, const C_iges_chain& chain, const iges_pt3& p1,
                             const iges_pt3& p2);
    int leaderHead(iges_record* leader, C_point& head, int& arrow, const C_iges_chain& chain);
    int convertDimension(iges_record* record, const C_iges_chain& chain);
    int decomposeDimension(iges_record* record, const C_iges_chain& chain);
    int convertAngularDimension(iges_record* record, const C_iges_chain& chain);
    int convertDiameterDimension(iges_record* record, const C_iges_chain& chain);
    int convertLinearDimension(iges_record* record, const C_iges_chain& chain);
    int convertRadiusDimension(iges_record* record, const C_iges_chain& chain);
    int convertGeneralSymbol(iges_record* record, const C_iges_chain& chain);
    int convertSectionedArea(iges_record* record, const C_iges_chain& chain);
    /// Common entry of the annotation converters: flag, severity, view, attributes.
    bool annotationEntry(iges_record* record, int severityLimit = 0);
    /// Carries one point with the chain (entity first), the placement, the current view and
    /// the element scale.
    iges_pt3 carryPoint(const iges_pt3& p, int curveKind, const C_iges_chain& chain);

    // --- clipping (iges_clip.cpp) ----------------------------------------------------------------

    void setClipBox(iges_record* view);
    int insideClipBox(const iges_pt3& p) const;
    int clipSegment(iges_pt3& start, iges_pt3& end) const;
    int clipArc(const iges_pt3& s, const iges_pt3& e, const iges_pt3& c, const iges_pt3& v, double r, int& pieces);
    int clipConic(const double (&matrix)[3][3], const iges_pt3& s, const iges_pt3& e, const iges_pt3& c,
                  const iges_pt3& v, int& pieces);
    void addClipPoint(const iges_pt3& p) { clipPoints.push_back(p); }
    iges_pt3 clipPoint(int index) const { return clipPoints[static_cast<std::size_t>(index)]; }
    void removeClipPoint(int index) { clipPoints.erase(clipPoints.begin() + index); }
    void clearClipPoints() { clipPoints.clear(); }

    // --- structures (iges_structures.cpp) --------------------------------------------------------

    int convertAssociativity(iges_record* record, const C_iges_chain& chain);
    int convertSubfigureMembers(iges_record* definition, const C_iges_chain& chain);
    int convertSubfigureInstance(iges_record* record, const C_iges_chain& chain);
    int convertProperty(iges_record* record, const C_iges_chain& chain);
    int setDrawingFormat();
    /// Scales the converted drawing from the file's unit (Global section) to millimetres.
    void toMillimetres();

    // --- the objects of the run ------------------------------------------------------------------

    C_iges_config config;
    std::string configPath;
    C_iges_protocol protocol;
    C_font_tables fontTables{};
    std::unique_ptr<C_database> database;
    std::string igesPath;
    std::string drawingPath;

    // --- conversion state --------------------------------------------------------------------------

    /// Bit 0: blanked entities are converted too.
    int flagWord = 0;
    std::array<int, iges_kind_count> convertFlags{};
    /// The current attributes that new elements take.
    C_attributes attributes;

    iges_record* currentView = nullptr;
    iges_pt3 viewOrigin;
    int clipping = 0;
    /// Left, top, right, bottom, back, front: use flags and limits.
    std::array<int, 6> clipUse{};
    std::array<double, 6> clipLimit{};
    std::vector<iges_pt3> clipPoints;

    int insertionMode = insert_drawing;
    C_group* assocGroup = nullptr;
    C_group* annotationGroup = nullptr;
    C_group* compositeGroup = nullptr;
    std::vector<C_geometric*> boundaryList;
    int forcedLayer = -1;
    int memberInheritance = 1;
    iges_pt3 instanceOffset;
    double instanceScale = 1.0;
    /// The instances being placed, innermost last.
    std::vector<C_iges_placement> placements;
    C_geometric* lastLine = nullptr;
    C_geometric* lastArc = nullptr;
    C_geometric* lastEllipse = nullptr;
    C_geometric* lastPoint = nullptr;
    C_geometric* lastSpline = nullptr;
    C_geometric* lastText = nullptr;
    C_geometric* lastContour = nullptr;
    /// The tolerance of the B-spline approximation ("approx:spline_126").
    double splineTolerance = 1.0;
    /// The fill colour of contours made from composite curves.
    int contourFillColour = 0;

    /// The associativity stack.
    std::array<C_group*, iges_assoc_stack_size> assocStack{};
    int assocDepth = 0;

private:
    C_iges_converter() = default;
    /// The entity's view test and the notice of a refused entity.
    void refuseNesting(iges_record* record, int message);
};

/// Carries N points through the matrices of the start record (innermost first); curve kinds
/// 1 and 3 correct their normal point (the fourth point) after every matrix.
void apply_entity_transforms(C_iges_converter& c, int curveKind, iges_record* start, int n, iges_pt3* points);
/// The placements of the instances being converted (innermost first), then the instance
/// offset and scale.
void apply_subfigure_placement(C_iges_converter& c, int n, iges_pt3* points, int curveKind = 4);
void apply_view_placement(C_iges_converter& c, iges_record* view, int n, iges_pt3* points);
/// 1 when the record is a view with any clipping plane.
int view_has_clip_planes(iges_record* view);
/// A point of the plane carried into drawing coordinates.
iges_pt3 clip_plane_point(iges_record* plane, iges_record* view, C_iges_converter& c);
/// Unites the boxes of the element and of everything below it into the box.
void drawing_extent(C_box& box, C_geometric* element);

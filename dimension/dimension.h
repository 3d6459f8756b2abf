// dimension/dimension.h - CDIMENSION, the dimension element: record, kinds and form bits, the
// constructors of the dimensioning commands, measuring and text placement, queries and copies,
// drawing and the export of its drawn parts.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The class is spread over dimension.cpp (construction, accessors, services of the other
// element classes), dimension_measure.cpp (measured value, reference and text points),
// dimension_queries.cpp (picking, box, copies, comparison, layers, association upkeep),
// dimension_lines.cpp (extension and dimension lines, arrowheads, marks), dimension_draw.cpp
// (the drawing of each kind and the text block), dimension_export.cpp (the drawn parts in the
// '@' text export), dimension_text.cpp (text, placement and point order), dimension_record.cpp
// (the records of the drawing file and the '@measure' record), dimension_old_format.cpp (old
// binary records), dimension_explode.cpp (the conversion into primitives and the pen-separated
// drawing), dimension_links.cpp (link updates), dimension_transform.cpp (transform and stretch)
// and dimension_nc.cpp (NC check, report, settings taken in, dump). The fit table is fit/.
//
// Drawing and exporting leave the record as it was: bits the routines flip while they work
// are put back before they return.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/box.h"
#include "core/point.h"
#include "core/transform.h"
#include "core/string.h"
#include "dimension/dim_device.h"
#include "elements/base/element.h"
#include "geometry/dim_params.h"
#include "display/display_list.h"
#include "geometry/text_data.h"

class CARC;
class CLINE;
class C_mplist;
class C_text_data;
class C_arc_data;
class C_group;
class C_output_file;

/// The type codes of CDIMENSION and CVARDIM.
constexpr unsigned char dimension_type_code = 7;
constexpr unsigned char vardim_type_code = 9;

/// Dimension kinds (`type` & 0x7f).
enum : int {
    dim_kind_linear = 0,
    dim_kind_angle = 1,
    dim_kind_radius = 2,
    dim_kind_diameter = 4,
    dim_kind_text_on_line = 8,
    dim_kind_text_on_arc = 16,
    dim_kind_ellipse = 32,
    dim_kind_point_mark = 64,
};

/// Messages of the construction.
constexpr int message_no_base_dimension = 207;
constexpr int message_not_associative = 1187;
constexpr int message_invalid_kind = 189;

/// The reserved element pointer of the constructors that means "no element"; it never reaches
/// the stored record.
bool is_no_element(const C_geometric* e);
C_geometric* no_element();

/// Set by a dimensioning command to keep warning 1187 quiet for the next dimension only; each
/// constructor that reads it sets it back to 0.
extern std::int16_t dimension_warning_off;

/// The chain counter of the drawing: set to 0 by a dimension drawn with its arrowheads inside,
/// advanced by a chain member whose arrowheads go outside; a chain member drawn while it is not 0
/// marks the shared point with a dot. The part export keeps its own (export_chain_counter), so
/// that what the screen drew last does not change an export.
extern std::int16_t dimension_chain_counter;
extern std::int16_t export_chain_counter;

/// The layer name every record of the part export writes (set by CDIMENSION::exportParts).
C_string& dimension_part_layer_name();

/// The value of a symmetric tolerance (`toleranced` 1) without the plus-minus sign it is led by:
/// the dimension font's "~", the sign code 0x1F, Latin-1's 0xB1 or "%%p"; a text without a sign is
/// the value itself.
std::string symmetric_tolerance_value(const C_string& upper);

class CDIMENSION : public C_element {
public:
    // --- construction (dimension.cpp) --------------------------------------------------------

    /// The settings' dimension style, the axonometric adaptation while that view is on and
    /// the default dimension layer when one is set (the drawing readers, the commands).
    CDIMENSION();
    /// The given parameter set (without elements), the default dimension layer; no
    /// axonometric adaptation.
    explicit CDIMENSION(const C_dim_params& params);
    /// For copyFor: the element part's group copy, the parameter set with e1, e2, of1, of2.
    CDIMENSION(const CDIMENSION& source, C_pointer_map& map);
    /// 1. Angle of an arc; the text point places the text.
    CDIMENSION(CARC* arc, C_point textPoint);
    /// 2. The element dimensions itself (radius, diameter, length) from the picked points: with
    /// mode 3 points[0] is the text point and points[1] the point handed to the element,
    /// otherwise points[0] is both. An empty list uses (0, 0).
    CDIMENSION(C_geometric* element, const C_mplist& points, int mode);
    /// 3. Three-point dimension of kind 8 or 16 (the integer is not used).
    CDIMENSION(int unused, C_point a, C_point b, C_point c, C_point textPoint, int kind);
    /// 4. Two-point linear dimension; either element may be no_element().
    CDIMENSION(C_geometric* ea, C_geometric* eb, C_point a, C_point b, C_point textPoint);
    /// 5. Chain dimension continuing base (no_element(): message 207, no geometry).
    CDIMENSION(C_geometric* ea, C_geometric* eb, CDIMENSION* base, C_point a, C_point b);
    /// 6. Baseline dimension from the base point a of base to b on element e.
    CDIMENSION(C_geometric* e, CDIMENSION* base, C_point a, C_point b);
    /// 7. Angle between two lines: points[0] the text point, points[1] and points[2] the picks
    /// on the lines; fewer than three points give (0, 0) for the missing ones.
    CDIMENSION(CLINE* la, CLINE* lb, const C_mplist& points, int chooseSide);
    /// 8. Angle spanned at a centre between two points.
    CDIMENSION(C_point centre, C_point a, C_point b, C_point radiusPoint, int unused, C_geometric* ea,
               C_geometric* eb);
    /// 9. Angle continuing the angle dimension base (whose range widens to cover it).
    CDIMENSION(CDIMENSION* base, C_geometric* eb, C_point centre, C_point a, C_point b);
    /// 10. Point mark (kind 64) at p with its text at the text point.
    CDIMENSION(C_point p, C_point textPoint, C_geometric* e);
    /// Leaves the fit table, which must never hold a dimension that is gone.
    ~CDIMENSION() override;

    /// Sets bit 7 of `type` and stores the settings' axonometry type, the current plane and the
    /// settings' angles i and j.
    void adaptToAxonometry();

    // --- accessors ---------------------------------------------------------------------------

    C_dim_params& params() { return d_; }
    const C_dim_params& params() const { return d_; }
    C_dim_params* geometryData() { return &d_; }
    int kind() const { return d_.type & 0x7f; }
    int frameFlags() const { return d_.hv; }
    int textFlags() const { return d_.nc; }
    void setTextFlags(int nc) { d_.nc = static_cast<unsigned char>(nc); }
    void setFlags(int bits) { d_.ps = static_cast<unsigned char>(d_.ps | bits); }
    void clearFlags(int bits) { d_.ps = static_cast<unsigned char>(d_.ps & ~bits); }
    void setArrowKind(int arrow) { d_.arrow = static_cast<unsigned char>(arrow); }
    double rotation() const { return d_.angle; }
    void setTextFraction(double pct) { d_.pct = pct; }
    void setIntersection(const C_point& p) { d_.intersection = p; }
    double getLld() const { return d_.lld; }
    void setLld(double lld) { d_.lld = lld; }
    void setUnitFactor(double f) { d_.unitFactor = f; }
    void setText(const C_string& text) { d_.text = text; }
    void markCopied() { d_.copied = 1; }
    /// The fit text: the suffix of a dimension whose deviations come from a fit.
    const C_string& fitText() const { return d_.suffix; }
    const C_point& workPoint(int i) const { return workPoints_[i & 7]; }
    /// Bit 0 of the pending-move byte that elements linked to a variable dimension test; a
    /// plain dimension has none.
    virtual int linkFlag() const { return 0; }

    // --- construction helpers (dimension_text.cpp; completed by the placement code) ----------

    /// Assigns a and b to p1 and p2 in the order that kind and direction form call for.
    void orderPoints(C_point a, C_point b);
    /// orderPoints keeping e1/of1 with p1 and e2/of2 with p2; in the arc form unchanged.
    void setPoints(C_point a, C_point b);
    /// p1, p2, e1, e2 and the point codes from an arc (reversed for a negative span).
    void setArcPoints(const CARC& arc);
    /// The legs of an angle: p1, p2, e1, e2 and their point codes, so that the pick lies in the
    /// counter-clockwise sweep from p1 to p2 about the vertex.
    void setAnglePoints(C_geometric* la, C_geometric* lb, C_point a, C_point b, C_point vertex, C_point pick);
    void setLegPoints(C_geometric* la, C_geometric* lb, C_point a, C_point b, C_point vertex, C_point pick) {
        setAnglePoints(la, lb, a, b, vertex, pick);
    }
    /// The reversed-leg bits 0x04/0x08 of hv for an angle above π between two lines.
    void setReversedLegs(C_point pick);
    void chooseAngleSide(C_point pick) { setReversedLegs(pick); }
    /// Sets lld (and angle in the arc form) so that the dimension line passes through q.
    void compute(C_point q);
    /// compute through q, then the text distance taken off: q is where the text sits.
    void computeFromTextPoint(C_point q);
    /// dtd such that the text passes through q.
    void setTextDistance(C_point q);
    /// The style values of the settings: hv, angle, ps, decimals (one more for angles),
    /// height, spacing, dtd, mhld, sh, and the unit factor.
    void takeStyle();
    /// pct = 1 - pct (the measured points were exchanged).
    void mirrorTextPosition() { d_.pct = 1.0 - d_.pct; }
    /// The direction of the extension line at end i (the name of the drawing code: lineAngle).
    double extensionAngle(int i) const { return lineAngle(i); }
    /// The scale of e1, else of e2, else the dimension's own.
    double referenceScale() const;
    double elementScale() const { return referenceScale(); }

    // --- text (dimension_text.cpp; completed by the value formatting) ------------------------

    /// The first text of a new dimension from its measured value, with the prompts for a text
    /// of the user's own (392, 654), tolerances (388-390) and a thread pitch (391).
    void makeText();
    /// Rewrites text from the measured value unless ps & 0x50 fixes it; tolerances and a
    /// suffix of the user's own stay.
    void updateText();
    /// Writes the value into text (and secondText) with the dimension's decimals; a value of
    /// zero or below empties the value texts (the rest of the dimension stays as it is).
    void formatValue(double value);
    /// Fixes decimal separator and trailing zeros of a single formatted number in place.
    void tidyNumber(C_string& number) const;
    /// The tolerance prompts of makeText (only when the style asks for tolerances).
    void askTolerances();
    /// The thread pitch prompt of makeText (only for the thread symbol).
    void askThreadSuffix();
    /// The display text, each line ending in "\n": symbol, value, unit word and suffix, and
    /// with a non-zero flag the second value with its unit line. Recomputes prefix.
    C_string displayText(int withSecond);
    /// The same for the name the drawing code uses.
    C_string fullText(int withSecond) { return displayText(withSecond); }
    /// The text of the exchange export: DXF codes for the diameter and degree signs, brackets
    /// of raw and auxiliary dimensions.
    C_string exportText();
    /// Width of the text as one line in the dimension text style: prefix, value, unit word,
    /// suffix, and the longer deviation, which is two thirds high.
    double textLength() const;
    /// Sets pct and moves a text that does not fit outside.
    void setTextPosition(double fraction);
    void placeText(C_point reference, C_point textPoint, double halfLength);
    void placeTextOnLine(C_point textPoint, double halfLength);
    void placeTextOnArc(C_point textPoint, double halfLength);
    void placeTextAngular(C_point textPoint, double halfLength);
    /// Count of characters behind the first '.' or ',' of the text.
    int textDecimals() const;

    // --- measuring and text placement (dimension_measure.cpp) --------------------------------

    /// The measured value in drawing units or radians; a non-zero switch lets an axonometric
    /// dimension be measured in its true plane.
    double measure(int reproject) const;
    /// End point 1 or 2 of the dimension line; (0, 0) for other indices.
    C_point referencePoint(int i) const;
    /// Where extension line 1 or 2 ends, 1.5 past the dimension line; (0, 0) for other indices.
    C_point extensionEnd(int i) const;
    /// Direction of the extension line at end i, in [0, 2π).
    double lineAngle(int i) const;
    /// Direction along which the text runs at end i, in [0, 2π).
    double textAngle(int i) const;
    /// The point at the text position fraction along the dimension line or arc.
    C_point textAnchor() const;
    /// Insertion point of the text line.
    C_point textPosition() const;
    /// The same with the full text distance (no height correction, no kind-64 case).
    C_point textLinePoint() const;
    /// 1 and the displacement that makes a linear dimension show value; 0 (out unchanged) for
    /// other kinds or when not exactly one measured point lies inside the window.
    int offsetForValue(const C_tslist<C_point>& window, double value, double out[2]) const;

    // --- queries, copies, association upkeep (dimension_queries.cpp) -------------------------

    using C_geometric::getBox;
    using C_geometric::significantPoint;
    using C_geometric::explodeWith;
    using C_geometric::updateFromLink;

    unsigned char whichPoint(C_point p) const override;
    double distance(const C_point& p) const override;
    double squaredDistance(const C_point& p) const override;
    double endPointDistance(const C_point& p) const override { return squaredDistance(p); }
    C_point nearestPoint(const C_point& p) const override;
    C_point nearestEndPoint(const C_point& p) const override { return nearestPoint(p); }
    double lot(C_point p) const override;
    C_point lotPoint(C_point p) const override { return d_.p1; }
    void significantPoint(C_point& out) const override { out = textPosition(); }
    C_point significantPoint() const override { return textPosition(); }
    void* getDataPoi() override { return &d_; }
    void getBox(C_box& box) const override;
    C_box getBox() const override;
    void intersectContour(const C_tslist<C_point>& contour, C_tslist<C_point>& real, C_tslist<C_point>& apparent,
                          int& realCount, int& apparentCount) override;
    void explodeWith(C_tslist<C_geometric>& cutters, C_tslist<C_geometric>& pieces) override;
    void explodeWith(C_geometric* cutter, C_tslist<C_geometric>& pieces) override {}
    void printPrivate() const override {}
    void dimension(C_dim_params& d, C_point p) override {}
    void collectSnapPoints(C_display* display) override {}
    std::int16_t isaCopyOf(const C_geometric* other) const override;
    std::int16_t hasInvalidNumber() const override;
    void objectToLayer(unsigned char type, unsigned char layer) override;
    void toCurrentLayer() override;
    void setDimensionDistance(double distance) override { d_.dtd = distance; }
    void checkAssociations() override;
    void collectAssociations(C_tslist<C_geometric>& sources, C_tslist<C_geometric>& copies,
                             C_geometric* copy) override;
    void remapLinks(C_pointer_map& map) override;
    void remapReferences(C_pointer_map& map) override { remapLinks(map); }
    /// Also lets go of a measured element whose link was one-sided.
    int removeOneSidedLinks() override;
    void detach(C_geometric* from) override;
    /// A measured element going away: the end takes another element at its point in the hot
    /// group, or becomes free (an angle's end moves onto its arc).
    void linkRemoved(std::int16_t role, C_geometric* other, void* data) override;
    /// Links of roles 0, 2, -1; -2 in a chain mode; -21/-22 from a variable dimension whose
    /// pending move moves the free end.
    std::int16_t acceptsLink(std::int16_t role, C_geometric* other, void* data) override;
    /// Follows the linked element (followLink), then the fit refresh; 1 handled, 0 not.
    std::int16_t updateFromLink(std::int16_t role, C_geometric* other, void* data) override;
    std::int16_t followLink(std::int16_t role, C_geometric* other, void* data);
    /// A fillet rebuilt as a new element: e1 or e2 on the old one takes the new one.
    void replaceReference(std::int16_t role, C_geometric* oldElement, C_geometric* newElement, void* data);
    /// A dimension that measures this one: its dimension line through reference point 1.
    void modifyDim(C_dim_params& d, C_point p) override;
    /// A fitted dimension is looked up again and re-entered in the fit table.
    void fitRefresh();
    unsigned char getType() const override { return dimension_type_code; }
    C_geometric* copy() const override;
    C_geometric* copyFor(C_pointer_map& map) const override;
    /// copy with e1 and e2 of this dimension (their point codes stay 0).
    CDIMENSION* copyWithLinks() const;
    /// Exchanges the style fields with another dimension's parameter set.
    void swapStyle(CDIMENSION& other);
    /// Recomputes arcStart and arcSpan of an angle dimension and widens them over the
    /// dimensions derived from it (links of role 2), leaving out skip.
    void updateAngleRange(const C_geometric* skip);
    /// Sets nc bit 0x10 when the arc from p1 to p2 about the intersection exceeds π.
    void updateReflexFlag();
    void print() const override;

    // --- records (dimension_record.cpp; completed by the record code) -----------------------

    /// Native modes 1 to 4: element header and class data; '@' modes: the group of drawn
    /// parts for kinds 16 and 64 and the baseline form; nothing otherwise.
    void store(C_output_file& out) const override;
    /// Element header, then the class data.
    int retrieve(C_input_file& in, C_pointer_map& map) override;
    /// The class data without the element header: the record (modes 1, 3, 4, and 2 when the
    /// dimension passes as one), the group of primitives (mode 2 otherwise) or the body of the
    /// '@measure' record (modes 9 to 11).
    void storeData(C_output_file& out) const;
    /// Reads the class data as the version of the drawing and the host's full-record flag
    /// dictate; 1, or 0 if the data ends early.
    int retrieveData(C_input_file& in);
    /// Reads the fields that follow the class data in a derived record; false when cut short.
    using T_record_trailer = std::function<bool(C_input_file&)>;
    /// The same with the derived record's own fields read after the class data: a file for the
    /// converter programs tells its record layout only by where the whole record ends.
    int retrieveData(C_input_file& in, const T_record_trailer& trailer);
    /// The converter mode 2 keeps a dimension as one: kind 0, 2 or 4, dimensions not wanted as
    /// groups, nc & 0x0f clear and hv not the arc form alone.
    bool passesAsDimension() const;
    /// The record itself, full (modes 1 and 4) or short.
    void storeRecord(C_output_file& out, bool full) const;
    /// The body of the '@measure' record after its header.
    void storeMeasureBody(C_output_file& out);
    /// The frame of box and theoretical dimensions as '@' records.
    void storeFrameRecords(C_output_file& out) const;
    /// Old binary drawings (versions below 400): the geometry record (code 22) whose header is
    /// record, its text record after it. 0 complete; 1 the next record is no text record (its
    /// header is handed back in record); 2 dropped (an angle without vertex, a damaged record).
    int retrieveOldFormat(C_input_file& in, unsigned char* record, C_geometric* const* table, int count,
                          CDIMENSION*& chainReference, std::int16_t& previousChain);
    /// The angle between the two measured lines of an old record; 0, or 2 without a vertex.
    int retrieveOldAngle(C_point& textPoint, double distance, int flags, double textLength);

    // --- checks, reports and settings (dimension_nc.cpp) -------------------------------------

    /// An NC dimension (nc 0x01 and 0x04) that shares no point with its reference dimension, or
    /// whose reference is gone, appends three lines to the report.
    void checkNcDimension(C_string& report, std::int16_t& lines) override;
    /// A dimension without association appends its points, text and scale.
    void reportDimension(C_string& report, std::int16_t& lines) override;
    /// The NC origin settles on the reference end a or b farthest from the dimension's point.
    void updateNcOrigin(C_point a, C_point b);
    /// The measured points inside the polygon (new points, owned by out); their count.
    int insidePolygon(const C_tslist<C_point>& polygon, C_tslist<C_point>& out) const override;
    /// The dimension settings taken into the dimension, each redrawing it once.
    void applyDimensionValue(int which) override;
    void applyDimensionFont() override;
    void applyDimensionTextHeight() override;
    void applyDimensionTextWidth() override;
    void applyDimensionFlags() override;

    // --- transform and stretch (dimension_transform.cpp) --------------------------------------

    /// Moves, turns, mirrors or scales the dimension keeping its text readable and on its side;
    /// the stated direction turns only with the setting (or in the axonometric modes).
    void transformValue(C_transform t) override;
    /// The same on the geometry alone (the axonometric working copy): no re-formatting.
    void transformGeometry(C_transform t);
    /// transformValue with the distances of line and text scaled (and the height, by setting).
    void transformPosition(C_transform t, double factor) override;
    /// Moves the measured points that lie strictly inside the box (kinds by their rules).
    void stretch(const C_box& window, const C_point& offset) override;
    void stretchRegion(const C_tslist<C_point>& polygon, const C_point& offset) override;

    // --- conversion into primitives and pen-separated drawing (dimension_explode.cpp) --------

    /// Output modes 2 and 3: the dimension as a group "N_dim" of lines, arcs and texts, written
    /// through the group's store; nothing for a dimension that is not selectable.
    void storeAsGroup(C_output_file& out);
    /// Appends the primitives of the dimension's kind to the group (which owns them).
    void explodeInto(C_group& group);
    void explodeGeneral(C_group& group);
    void explodeAngular(C_group& group);
    void explodeOneSided(C_group& group);
    void explodeOneSidedAngular(C_group& group);
    void explodeCoordinate(C_group& group);
    /// One terminator by the arrow byte, its legs running from the tip along the direction.
    void addTerminator(C_group& group, C_point tip, double direction);
    void addPointTerminator(C_group& group, C_point tip, double direction);
    void addOutsideTerminators(C_group& group);
    void addTexts(C_group& group);
    void addTextMarks(C_group& group, C_text_data text, double width);
    void addToleranceTexts(C_group& group, C_text_data text, C_attributes attributes);
    void addDimensionLine(C_group& group, double halfText);
    void addStraightDimensionLine(C_group& group, double halfText);
    void addArcDimensionLine(C_group& group, double halfText);
    void addExtensionLine(C_group& group, int end, double length);
    void addSimpleDimensionLine(C_group& group, double halfText);
    void addAngularLines(C_group& group, double halfText);
    void addOneSidedArc(C_group& group, double textLength);
    /// The pen-separated drawing: the primitives of the conversion, each drawn in the pass of
    /// its colour (pen 0 draws all); the dimension's two-line text with a second value.
    void drawPen(C_display* display, T_drawmode mode, int pen) override;

    // --- lines, arrows and marks (dimension_lines.cpp) ---------------------------------------

    /// The rubber band: extension lines and the line between the reference points.
    void drawLines(C_dim_device* device, T_drawmode mode);
    void drawExtensionLine(C_dim_device* device, int end, double halfText);
    void drawDimensionLine(C_dim_device* device, T_drawmode mode, double halfText);
    void drawStraightDimensionLine(C_dim_device* device, T_drawmode mode, double halfText);
    void drawArcDimensionLine(C_dim_device* device, T_drawmode mode, double halfText);
    void drawAngleArc(C_dim_device* device, T_drawmode mode, double halfText);
    void drawArrow(C_dim_device* device, T_drawmode mode, C_point tip, double direction);
    void drawOverline(C_dim_device* device, T_drawmode mode, const C_text_data& text, double width);
    void drawTolerances(C_dim_device* device, T_drawmode mode, const C_text_data& text);
    double arrowDepth() const;
    C_point baselineTextPoint(C_point base, double length, double direction, std::int16_t* folded,
                              std::int16_t side) const;

    // --- drawing (dimension_draw.cpp) ---------------------------------------------------------

    void draw(C_display* device, T_drawmode mode) override;
    void prefetchDraw(int stage) const override;
    void drawLinear(C_dim_device* device, T_drawmode mode);
    void drawAngular(C_dim_device* device, T_drawmode mode);
    void drawTextOnLine(C_dim_device* device, T_drawmode mode);
    void drawTextOnArc(C_dim_device* device, T_drawmode mode);
    void drawPointMark(C_dim_device* device, T_drawmode mode);
    void drawStraightLine(C_dim_device* device, T_drawmode mode, double halfText);
    void drawArcLine(C_dim_device* device, T_drawmode mode, double textLength);
    void drawChainArrows(C_dim_device* device, T_drawmode mode);
    /// The text block; with a non-zero extent flag nothing is drawn and box receives the
    /// text's box.
    void drawTextBlock(C_dim_device* device, T_drawmode mode, std::int16_t extent, C_box* box);
    /// The outline of the text (frame or text box) as lines and arcs: appended to both lists,
    /// put on the layer and linked into the group (which owns them).
    void collectTextOutline(C_tslist<C_geometric>& first, C_tslist<C_geometric>& second, C_group* group,
                            unsigned char* layer);

    // --- part export (dimension_export.cpp, dimension_export_text.cpp) -----------------------

    /// The drawn parts in the '@' export: form 1 records nested in the '@measure' record,
    /// any other form separate elements. Nothing for a dimension that is not shown.
    void exportParts(C_output_file& out, std::int16_t form);
    void exportLinearParts(C_output_file& out, std::int16_t form);
    void exportAngleParts(C_output_file& out, std::int16_t form);
    void exportTextOnLineParts(C_output_file& out, std::int16_t form);
    void exportTextOnArcParts(C_output_file& out, std::int16_t form);
    void exportPointMarkParts(C_output_file& out, std::int16_t form);
    void exportArrow(C_output_file& out, C_point tip, double direction, std::int16_t form);
    void exportArrowElements(C_output_file& out, C_point tip, double direction);
    void exportOutsideArrows(C_output_file& out, std::int16_t form);
    void exportExtensionLine(C_output_file& out, int side, double e, std::int16_t form);
    void exportBody(C_output_file& out, double v, std::int16_t form);
    void exportStraightBody(C_output_file& out, double v, std::int16_t form);
    void exportArcBody(C_output_file& out, double v, std::int16_t form);
    void exportLineOfTextOnLine(C_output_file& out, double v, std::int16_t form);
    void exportAngleArc(C_output_file& out, double v, std::int16_t form);
    void exportLegsAndArc(C_output_file& out, double v);
    void exportTextBlock(C_output_file& out, std::int16_t form);
    void exportOverline(C_output_file& out, const C_text_data& text, double width, std::int16_t form);
    void exportDeviations(C_output_file& out, const C_text_data& text, const C_attributes& attributes,
                          std::int16_t form);
    void exportDeviationsOnArc(C_output_file& out, const C_text_data& text, const C_attributes& attributes);

protected:
    /// Fields 26 to 43 of the record and the conversions of older versions, read as a drawing
    /// of version V with or without the full fields; 1, or 0 when cut short.
    int retrieveTail(C_input_file& in, int V, bool full);
    /// The parameter set, work points and element part of the constructors 1 to 10.
    struct Command_tag {};
    explicit CDIMENSION(Command_tag);
    /// Common step A: point codes of e1 and e2, links of role -1, warning 1187.
    void associateElements(bool warn);
    /// Common step S: e1's scale when both elements share it (key 173), else elementScale.
    void takeScale();
    /// Common step T for the arc, element, three-point, two-point and two-line constructors.
    enum class T_placement { reference, on_line, on_arc, angular };
    void placeNewText(C_point textPoint, T_placement how, bool centredBySetter);
    /// The unit factors of the settings.
    void takeUnitFactors();
    /// The text data of the dimension's texts: the dimension text style with its height,
    /// spacing and font.
    C_text_data textData() const;
    /// The attribute copy of lines (colour 1, line type 0) and of texts (colour 2 or 1 by the
    /// 3.5 rule), each through effectivePen.
    C_attributes lineAttributes() const;
    C_attributes textAttributes() const;
    /// Colour of texts and marks: 1 while the colour-by-pen switch is on and the height is
    /// below 3.5, else 2.
    int textColour() const;

    /// The line (colour 1) or text (colour of texts) attributes of a converted part: the
    /// dimension's pen, layer and scale, line type 0.
    C_attributes primitiveAttributes(bool text) const;
    void addLine(C_group& group, const C_point& a, const C_point& b, bool text = false) const;
    void addArc(C_group& group, const C_arc_data& data, bool text = false) const;
    /// A text-coloured arc about c, counter-clockwise from s to e.
    void addArcThrough(C_group& group, const C_point& c, const C_point& s, const C_point& e) const;
    void addText(C_group& group, const C_text_data& data, const C_attributes& attributes) const;
    C_text_data primitiveTextData(const C_string& text) const;
    /// The frame of the measure kind 1 to 4 at its base corner; its corners go to the work
    /// points, and attach receives the leader's point of the running form.
    void addFrame(C_group& group, C_point base, double angle, double height, double width, bool moved,
                  C_point* attach);
    /// The point where the dimension arc of an angle starts; its direction into start.
    C_point angleStartPoint(double* start) const;

    void transformWith(const C_transform& t, bool geometryOnly);
    template <class Take>
    void takeSetting(Take take);
    template <class Inside>
    void stretchWith(Inside inside, const C_point& offset);

    C_dim_params d_;
    /// The box as last measured, with everything it was measured from: the parameters (their
    /// links and point codes aside, which the box never reads), the dimension text style, the
    /// chain sign switch and the origin. Parameters change in place without a notice, so the
    /// box is taken from here only while all of them are bit for bit the same.
    struct Box_memo {
        bool known = false;
        C_dim_params params;
        C_text_data style;
        int chainSign = 0;
        C_point origin;
        C_box box;
    };
    mutable Box_memo boxMemo_;
    /// The drawing as last drawn, given to the device again while nothing it was drawn from
    /// can have changed: the count of drawing changes and the groups' box version are the same
    /// (every command's event and built-in function counts as a change, so settings and
    /// elements changed in one are caught), no edit is running, and the parameters with their
    /// links, the attributes, the mode and the chain counter are what they were (the counter
    /// is left as the drawing left it). A copy of the dimension starts without one.
    struct Draw_memo {
        std::uint64_t changes = 0, boxes = 0;
        T_drawmode mode = normal_mode;
        std::int16_t chainBefore = 0, chainAfter = 0;
        C_dim_params params;
        C_attributes attributes;
        C_display_list list;
    };
    struct Draw_memo_slot {
        Draw_memo_slot() = default;
        Draw_memo_slot(const Draw_memo_slot&) {}
        Draw_memo_slot& operator=(const Draw_memo_slot&) {
            memo.reset();
            known = false;
            return *this;
        }
        std::unique_ptr<Draw_memo> memo;
        bool known = false;
    };
    Draw_memo_slot drawMemo_;
    /// The memory the last drawing read beyond the element, for prefetchDraw.
    C_display_list::Block drawBlocks_[C_display_list::most_blocks + 1];
    int drawBlockCount_ = 0;
    void keepDrawBlocks();
    C_box measureBox() const;
    C_point workPoints_[8];
    /// Set while the pen-separated drawing builds its primitives.
    bool penPass_ = false;
    int penFilter_ = 0;
    /// e1 or e2 that the dimension holds no link to is cleared with its point code.
    void dropUnlinkedEnds();
    /// File identifiers of e1 and e2 between retrieve and remapLinks.
    std::uint32_t e1Id_ = 0;
    std::uint32_t e2Id_ = 0;

};

// elements/text/text.h - CTEXT, the free text element, and CTITLEFIELD, the text that stands for
// one field of a title block; the text box every query works on, and the export font table.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The class is spread over text.cpp (construction, records, the older layout, the '@' record,
// title fields) and text_geometry.cpp (box, queries, intersections, drawing, editing,
// transformations, links).
#pragma once
#include <cstdint>
#include <vector>

#include "core/point.h"
#include "core/string.h"
#include "elements/base/element.h"
#include "geometry/text_data.h"

class C_transform;

/// The type codes of CTEXT and CTITLEFIELD.
constexpr unsigned char text_type_code = 14;
constexpr unsigned char title_field_type_code = 36;
/// Entries of the array that collectTitleFields fills.
constexpr int title_field_slots = 70;

/// The font names the '@' export writes for the drawing's fonts: pairs of a drawing font name
/// and the foreign name to write for it, filled by the exchange commands before an export
/// (count reset to 0 first). The first pair whose drawing font matches wins.
struct C_export_font_table {
    int count = 0;
    std::vector<C_string> drawingFonts;
    std::vector<C_string> foreignFonts;

    void clear() {
        count = 0;
        drawingFonts.clear();
        foreignFonts.clear();
    }
    void add(const char* drawingFont, const char* foreignFont) {
        drawingFonts.emplace_back(drawingFont);
        foreignFonts.emplace_back(foreignFont);
        ++count;
    }
    /// The foreign name of a drawing font; null when no pair names it.
    const C_string* foreignName(const C_string& drawingFont) const;
};

/// The one table (never null).
C_export_font_table& export_font_table();

/// The four corners of the box of a text record: c0 half a character gap left of the first
/// character and half a line gap above the position, c1 above c0, c2 opposite, c3 right of c0.
/// A width of 0 means the record's line width.
void text_box_corners(const C_text_data& t, C_point corners[4], double width = 0.0);
/// The vector from c0 back to the position.
C_point text_corner_offset(const C_text_data& t);

class CTEXT : public C_element {
public:
    /// Element defaults, default text record, line type 0 (the file readers).
    CTEXT();
    /// Defaults from the settings and the given record; colour by height when the settings'
    /// colour-by-pen switch is on; the default text layer when one is set.
    explicit CTEXT(const C_text_data& data);
    /// The same, taking over the record's font and text (the record keeps neither).
    explicit CTEXT(C_text_data&& data);
    /// The settings' text style with c0 at the point (the rotated orthogonal angle when that
    /// input is on), colour and layer rules as above.
    explicit CTEXT(const C_point& firstCorner);
    /// The given attributes and record, line type 0, nothing else.
    CTEXT(C_attributes attributes, const C_text_data& data);
    CTEXT(const CTEXT& source);
    CTEXT(const CTEXT& source, C_pointer_map& map);
    ~CTEXT() override = default;

    // --- data ------------------------------------------------------------------------------

    const C_text_data& textData() const { return t_; }
    C_text_data& textData() { return t_; }
    /// Replaces the record; line counts are taken as given.
    void setTextData(const C_text_data& data) { t_ = data; }
    /// Replaces the characters and counts the lines.
    void setText(const char* text);
    const C_point& position() const { return t_.position; }

    /// The address of the text string.
    virtual C_string* textString() { return &t_.text; }
    /// Angle, height, width factor and position from four corners (the inverse of the box).
    virtual void fitToCorners(const C_point corners[4]);
    /// The vector from the first box corner back to the position.
    virtual C_point cornerOffset() const { return text_corner_offset(t_); }

    /// c0..c3 into the caller's array; a width of 0 means the line width.
    void boxCorners(C_point corners[4], double width = 0.0) const { text_box_corners(t_, corners, width); }
    C_point boxCentre() const;
    /// The colour by the height: below 3.5 colour 1 ... from 28 at least colour 8.
    void colourByHeight();
    /// position = t(position); the height follows the factor while the settings scale texts;
    /// colour by height with the colour-by-pen switch; owner box update.
    void transformScaled(const C_transform& t, double factor);
    /// The text part of an element of the older layout (height, 80 characters, 8 reserved
    /// bytes, 24 font bytes, pitch). 1 when the text has characters, 0 when it is empty, has
    /// more than 40 characters or the record is cut off (the caller discards it).
    int retrieveOldFormat(C_input_file& in, const unsigned char* record);

    // --- the element interface ----------------------------------------------------------------

    using C_geometric::getBox;
    using C_geometric::significantPoint;
    using C_geometric::updateFromLink;

    std::int16_t updateFromLink(std::int16_t role, C_geometric* other, void* data) override;
    std::int16_t acceptsLink(std::int16_t role, C_geometric* other, void* data) override;
    void linkRemoved(std::int16_t role, C_geometric* other, void* data) override {}
    void applyTextFont() override;
    void applyTextHeight() override;
    void applyTextAngle() override;
    void applyTextWidthFactor() override;
    void applyTextLineSpacing() override;
    void applyTextCharSpacing() override;
    void applyTextSlant() override;
    void applyTextMode() override;
    void applyTextGeometry() override;
    void collectTitleFields(C_geometric** fields) override {}
    /// Binary modes 1-4, 7, 8: the record; 9-11: the '@' text record; 5, 6: nothing.
    void store(C_output_file& out) const override;
    /// The record; the font is loaded when no loaded font has its name (a missing font file
    /// shows the name and message 61).
    int retrieve(C_input_file& in, C_pointer_map& map) override;
    unsigned char getType() const override { return text_type_code; }
    C_box getBox() const override;
    double squaredDistance(const C_point& p) const override;
    C_point nearestPoint(const C_point& p) const override;
    C_point nearestEndPoint(const C_point& p) const override;
    double endPointDistance(const C_point& p) const override { return squaredDistance(p); }
    double lot(C_point p) const override { return distance(p); }
    C_point lotPoint(C_point p) const override { return nearestPoint(p); }
    void significantPoint(C_point& out) const override { out = boxCentre(); }
    C_point significantPoint() const override { return boxCentre(); }
    void* getDataPoi() override { return &t_.position; }
    unsigned char whichPoint(C_point p) const override { return 1; }
    C_point getLeftPoint(const C_point& p) const override;
    int insidePolygon(const C_tslist<C_point>& polygon, C_tslist<C_point>& out) const override;
    std::int16_t isaCopyOf(const C_geometric* other) const override;
    std::int16_t hasInvalidNumber() const override;
    C_geometric* findTextAt(C_point p) override;
    void draw(C_display* display, T_drawmode mode) override;
    void drawPen(C_display* display, T_drawmode mode, int pen) override;
    void intersect(C_geometric* other, C_tslist<C_point>& real, C_tslist<C_point>& apparent, int& realCount,
                   int& apparentCount) override;
    void intersectContour(const C_tslist<C_point>& contour, C_tslist<C_point>& real, C_tslist<C_point>& apparent,
                          int& realCount, int& apparentCount) override {}
    /// A new text (not inserted) whose position is the start of the baseline moved by the
    /// settings' offset distance to the side of the pick.
    C_geometric* compute_parallele(C_point pick) override;
    void collectSnapPoints(C_display* display) override;
    void objectToLayer(unsigned char type, unsigned char layer) override;
    void toCurrentLayer() override;
    /// Mirror-aware: text mirror modes 1 and 2 keep a mirrored text readable.
    void transform(const C_transform& t) override;
    void transformValue(C_transform t) override;
    void transformPosition(C_transform t, double factor) override;
    C_geometric* copy() const override;
    C_geometric* copyFor(C_pointer_map& map) const override;
    void stretch(const C_box& window, const C_point& offset) override;
    void stretchRegion(const C_tslist<C_point>& polygon, const C_point& offset) override;
    void moveEndTo(const C_point& pick, const C_point& target) override;
    void trimWith(const C_point& pick, double length, int absolute, int bothEnds) override;
    void print() const override;

protected:
    /// The binary record after the header; the field name and number are CTITLEFIELD's.
    void storeRecord(C_output_file& out, unsigned char type) const;
    /// The fields after the header; 0 when the stream ran out.
    int retrieveRecord(C_input_file& in);
    /// The '@' record (header and lines).
    void storeText(C_output_file& out) const;
    /// The owning group takes the changed box into account.
    void reportBox();

    C_text_data t_;

private:
    /// The box as last measured, with the record's values it was measured from. The record
    /// changes in place without a notice, so the box is taken from here only while all of them
    /// are bit for bit the same.
    struct Box_memo {
        bool known = false;
        C_point position;
        double angle = 0.0;
        float height = 0.0f, widthFactor = 0.0f, charSpacing = 0.0f, lineSpacing = 0.0f;
        std::int16_t lines = 0, longestLine = 0;
        C_box box;
    };
    mutable Box_memo boxMemo_;
    void finishConstruction();
    /// finishConstruction, then colour by height and the default text layer as the settings ask.
    void applySettingsRules();
    /// Draws with mode 1, changes one style field (24 .. 33), draws with mode 0.
    void applyStyleField(int field);
    /// Edge index nearest to the pick (a later edge wins a tie).
    int nearestEdge(const C_point corners[4], const C_point& pick) const;
};

/// The field number of a title-block field name ("F12" 12, "textB" 11, "ind2" 32, "change1"
/// 41, "date3" 53, "nam1" 61, "feldA" 19); 0 for a name that matches no prefix.
int title_field_number(const C_string& name);

class CTITLEFIELD : public CTEXT {
public:
    /// The file readers.
    CTITLEFIELD();
    /// The field made from a placeholder text: its text becomes the field name, the number is
    /// derived from it, the text becomes empty.
    explicit CTITLEFIELD(const CTEXT& text);
    CTITLEFIELD(const CTITLEFIELD& source);
    CTITLEFIELD(const CTITLEFIELD& source, C_pointer_map& map);
    ~CTITLEFIELD() override = default;

    const C_string& fieldName() const { return fieldName_; }
    std::int16_t fieldNumber() const { return fieldNumber_; }

    /// fields[field number] = this when the number lies in 0 .. title_field_slots - 1.
    void collectTitleFields(C_geometric** fields) override;
    /// Output mode 1: type 36 with field name and number; every other mode: the CTEXT record.
    void store(C_output_file& out) const override;
    int retrieve(C_input_file& in, C_pointer_map& map) override;
    unsigned char getType() const override { return title_field_type_code; }
    C_geometric* copy() const override;
    C_geometric* copyFor(C_pointer_map& map) const override;

private:
    C_string fieldName_;
    std::int16_t fieldNumber_ = 0;
};

/// The '@' record of the label text of a compound element (item number, balloon): header,
/// position, height, angle, the box's x and y extent, "#mnone", "#0", the spacing, "#0" and
/// the one line as "#str".
void store_label_record(C_output_file& out, const CTEXT& text);
/// The "@group" record of a compound element's parts: its number, the layer name and number,
/// and the record numbers from number + 1 up to those written since.
void store_parts_group(C_output_file& out, int number, int layer);

// elements/text/posnumber.h - CPOSNUMBER, the item number of an assembly drawing: a number on a
// horizontal underline with a leader to the part, and its line of the coordinate table.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "elements/base/element.h"
#include "geometry/segment.h"
#include "geometry/text_data.h"

class C_group;

/// The type code of CPOSNUMBER.
constexpr unsigned char posnumber_type_code = 22;
/// Drawings from this version on store the reference number.
constexpr int posnumber_reference_version = 688;

class CPOSNUMBER : public C_element {
public:
    /// The file readers.
    CPOSNUMBER();
    /// The item number from the part point to the bend point: height and font of the settings'
    /// text style, line spacing 0.5, the settings' current colour and pen, line type 0.
    CPOSNUMBER(C_point partPoint, C_point bendPoint, int number, int referenceNumber);
    CPOSNUMBER(const CPOSNUMBER& source);
    CPOSNUMBER(const CPOSNUMBER& source, C_pointer_map& map);
    ~CPOSNUMBER() override = default;

    int number() const { return number_; }
    int referenceNumber() const { return reference_; }
    const C_segment& leader() const { return leader_; }
    const C_segment& underline() const { return underline_; }
    /// A copy of the text record.
    C_text_data textRecord() const { return t_; }

    /// The coordinate-table line of the item, relative to the coordinate point of the current
    /// reference number in the view window (else the settings' origin), written with CR LF;
    /// its text goes into the group at the point. Answers the line write's result. A negative
    /// number without a circle to measure turns positive.
    int writeTableLine(C_output_file& out, C_group& group, const C_point& point);
    /// The '@' records of text, leader and underline.
    virtual void exportParts(C_output_file& out) const;

    // --- the element interface ----------------------------------------------------------------

    using C_geometric::getBox;
    using C_geometric::significantPoint;

    /// Binary modes 1-4, 7, 8: the record (the reference number in mode 1 only); 9-11: the
    /// parts and their group record; 5, 6: nothing.
    void store(C_output_file& out) const override;
    /// Reads what the output mode in force writes.
    int retrieve(C_input_file& in, C_pointer_map& map) override;
    unsigned char getType() const override { return posnumber_type_code; }
    C_box getBox() const override;
    double squaredDistance(const C_point& p) const override;
    C_point nearestPoint(const C_point& p) const override;
    C_point nearestEndPoint(const C_point& p) const override;
    double endPointDistance(const C_point& p) const override;
    void significantPoint(C_point& out) const override { out = leader_.end; }
    C_point significantPoint() const override { return leader_.end; }
    std::int16_t isaCopyOf(const C_geometric* other) const override;
    void draw(C_display* display, T_drawmode mode) override;
    void drawPen(C_display* display, T_drawmode mode, int pen) override;
    void transformValue(C_transform t) override;
    void transformPosition(C_transform t, double factor) override;
    C_geometric* copy() const override;
    C_geometric* copyFor(C_pointer_map& map) const override;
    void stretch(const C_box& window, const C_point& offset) override;
    void stretchRegion(const C_tslist<C_point>& polygon, const C_point& offset) override;
    void print() const override;

private:
    /// The text from the numbers: "%d_%d\n" with a reference number, else "%d\n".
    void makeText();
    /// Underline from the bend point by the text's line width, to the right when the leader
    /// runs to the right, else to the left; the text stands on its first point.
    void rebuildUnderline();
    void reportBox();
    /// The leader and the underline.
    void drawLines(C_display* display, T_drawmode mode, const C_attributes& lines) const;
    /// Moves the points inside (the test), the bend point with the layout rule.
    template <class Inside> void stretchPoints(Inside inside, const C_point& offset);

    std::int32_t number_ = 0;
    std::int32_t reference_ = 0;
    C_segment leader_;
    C_segment underline_;
    C_text_data t_;
};

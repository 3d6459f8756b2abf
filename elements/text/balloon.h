// elements/text/balloon.h - CBALLOON, an item number as a one-line text in a circle, with a
// leader running to the circle from a point on a drawing element.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "elements/base/element.h"
#include "geometry/arc_data.h"
#include "geometry/segment.h"
#include "geometry/text_data.h"

/// The type code of CBALLOON.
constexpr unsigned char balloon_type_code = 35;
/// Drawings from this version on store the circle's flags and auxiliary point.

class CBALLOON : public C_element {
public:
    /// The file readers: empty leader, circle and text.
    CBALLOON();
    /// The balloon of the command, linked to its target with role 26: the number as text at the text position (height and font of
    /// the settings' text style, line spacing 0.5), the circle about the text box's centre with
    /// half the larger of 3 x height and the line width, the leader from leaderStart to the
    /// circle; the settings' current colour and pen, line type 0.
    CBALLOON(C_point leaderStart, C_point textPosition, C_geometric* target, int number, short withCircle);
    CBALLOON(const CBALLOON& source);
    CBALLOON(const CBALLOON& source, C_pointer_map& map);
    ~CBALLOON() override = default;

    int number() const { return number_; }
    short withCircle() const { return withCircle_; }
    C_geometric* target() const { return target_; }
    const C_segment& leader() const { return leader_; }
    const C_arc_data& circle() const { return circle_; }
    const C_text_data& textData() const { return t_; }

    /// The '@' records of text, leader and circle.
    virtual void exportParts(C_output_file& out) const;
    /// The text, leader and circle as three element records (output modes 2 and 3).
    virtual void storeParts(C_output_file& out) const;

    // --- the element interface ----------------------------------------------------------------

    using C_geometric::getBox;
    using C_geometric::significantPoint;
    using C_geometric::updateFromLink;

    std::int16_t updateFromLink(std::int16_t role, C_geometric* other, void* data) override;
    std::int16_t acceptsLink(std::int16_t role, C_geometric* other, void* data) override;
    /// The target through the map; null unless the balloon holds a link to it.
    void remapLinks(C_pointer_map& map) override;
    int removeOneSidedLinks() override;
    /// A target that goes away is forgotten.
    void detach(C_geometric* from) override;
    void linkRemoved(std::int16_t role, C_geometric* other, void* data) override;
    void remapReferences(C_pointer_map& map) override;
    /// Modes 1, 4, 7, 8: the record (number of circle flag, target, flags and auxiliary point
    /// in mode 1 only); 2, 3: the three parts; 9-11: the parts and their group; 5, 6: nothing.
    void store(C_output_file& out) const override;
    /// Reads what the output mode in force writes.
    int retrieve(C_input_file& in, C_pointer_map& map) override;
    unsigned char getType() const override { return balloon_type_code; }
    C_box getBox() const override;
    double squaredDistance(const C_point& p) const override;
    C_point nearestPoint(const C_point& p) const override;
    C_point nearestEndPoint(const C_point& p) const override;
    double endPointDistance(const C_point& p) const override;
    void significantPoint(C_point& out) const override { out = circle_.cp; }
    C_point significantPoint() const override { return circle_.cp; }
    std::int16_t isaCopyOf(const C_geometric* other) const override;
    void draw(C_display* display, T_drawmode mode) override;
    void drawPen(C_display* display, T_drawmode mode, int pen) override;
    void transformValue(C_transform t) override;
    void transformPosition(C_transform t, double factor) override { transformValue(t); }
    C_geometric* copy() const override;
    C_geometric* copyFor(C_pointer_map& map) const override;
    void stretch(const C_box& window, const C_point& offset) override;
    void stretchRegion(const C_tslist<C_point>& polygon, const C_point& offset) override;
    void print() const override;

private:
    bool isLinkedTo(const C_geometric* element) const;
    /// The text's position: the circle centre less the text box centre's offset.
    void recentreText();
    void reportBox();
    /// The leader and, with the circle switch on, the circle.
    void drawLines(C_display* display, T_drawmode mode, const C_attributes& lines) const;
    template <class Inside> void stretchPoints(Inside inside, const C_point& offset);
    /// The attributes of the leader and circle parts: colour 1, the draw pen (0 in colour
    /// mode 1).
    C_attributes partAttributes() const;

    std::int32_t number_ = 0;
    std::int16_t withCircle_ = 0;
    C_geometric* target_ = nullptr;
    /// The target's identifier from the file until remapLinks.
    std::uint32_t targetId_ = 0;
    C_segment leader_;
    C_arc_data circle_;
    C_text_data t_;
};

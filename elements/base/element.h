// elements/base/element.h - C_element, the base of every single drawable element: the drawing
// attributes (pen, line type, colour, layer, element scale), the in-list byte and the
// attribute part of the record prefix.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "geometry/attributes.h"
#include "elements/base/geometric.h"

class C_element : public C_geometric {
public:
    /// Attributes from the settings' current attribute record, in-list byte 0.
    C_element();
    /// Template copy: attributes copied, in-list byte 0.
    C_element(const C_element& source);
    /// Copy for a group copy: attributes copied, in-list byte 0.
    C_element(const C_element& source, C_pointer_map& map);
    explicit C_element(C_attributes attributes);
    ~C_element() override = default;

    unsigned char pen() const { return attributes_.pen; }
    unsigned char lineType() const { return attributes_.lineType; }
    unsigned char colour() const { return attributes_.colour; }
    unsigned char layer() const { return attributes_.layer; }
    void setPen(unsigned char pen) { attributes_.pen = pen; }
    void setAttributes(unsigned char pen, unsigned char lineType, unsigned char colour,
                       unsigned char layer, double scale);
    /// A copy of the attribute record.
    C_attributes attributeRecord() const { return attributes_; }
    C_attributes& attributes() { return attributes_; }
    const C_attributes& attributes() const { return attributes_; }
    std::uint8_t inListByte() const { return inList_; }

    /// Sets the record's pen to the pen the element is drawn with; answers the pen it had, for
    /// the caller to put back after drawing.
    unsigned char effectivePen(C_attributes& record) const;
    /// effectivePen on the element's own record.
    unsigned char selectDrawPen() { return effectivePen(attributes_); }
    /// Whether centre and end marks are drawn in the element's own colour.
    bool drawsInOwnColour() const;
    bool hasLineType(const C_attributes& record) const { return attributes_.lineType == record.lineType; }
    /// Reads the attributes from an old-layout element record (64 bytes or more).
    void setAttributesFromRecord(const unsigned char* record);

    /// The '@' header lines in output modes 9 to 11; else the C_geometric prefix and the
    /// attribute bytes and scale.
    void storeHeader(C_output_file& out, unsigned char type) const;
    /// C_geometric::retrieveHeader and the attributes (a colour of 0 or above 20 reads as 3;
    /// layer 255 is damage). 1, or 0 on failure.
    int retrieveHeader(C_input_file& in, C_pointer_map& map);
    /// The '@' line type and line width lines.
    void storeLineStyle(C_output_file& out) const;

    // --- the element interface -------------------------------------------------------------

    void changeColor(unsigned char colour) override { attributes_.colour = colour; }
    void setColor(unsigned char colour) override { attributes_.colour = colour; }
    void changePen(unsigned char pen) override { attributes_.pen = pen; }
    void changeLineType(unsigned char lineType) override { attributes_.lineType = lineType; }
    void setLineType(unsigned char lineType) override { attributes_.lineType = lineType; }
    double getScale() const override { return attributes_.scale; }
    void setScale(double scale) override { attributes_.scale = scale; }
    void multiplyScale(double factor) override { attributes_.scale *= factor; }
    void putInList() override { inList_ = 1; }
    void putOutList() override { inList_ = 0; }
    bool isInList() const override { return inList_ != 0; }
    void drawPen(C_display* display, T_drawmode mode, int pen) override;
    bool isVisible() const override;
    bool isSelectable() const override;
    bool isLayerShown() const override;
    void showLayer() override;
    void setLayer(unsigned char layer) override { attributes_.layer = layer; }
    unsigned char getLayer() const override { return attributes_.layer; }
    std::int16_t isOnLayer(unsigned char layer) const override { return attributes_.layer == layer; }
    void moveLayer(unsigned char from, unsigned char to) override;
    void objectToLayer(unsigned char type, unsigned char layer) override {}
    void applyLayerByAttributes() override {}
    std::int16_t hasInvalidNumber() const override { return 0; }
    /// The root of squaredDistance: an element that measures the squared distance needs no own.
    double distance(const C_point& p) const override { return C_geometric::distance(p); }
    double squaredDistance(const C_point& p) const override { return C_geometric::squaredDistance(p); }
    C_point nearestPoint(const C_point& p) const override { return C_geometric::nearestPoint(p); }
    C_point nearestEndPoint(const C_point& p) const override { return C_geometric::nearestEndPoint(p); }
    double endPointDistance(const C_point& p) const override { return C_geometric::endPointDistance(p); }
    void changeWorld(C_point origin, double scale) override;
    void setWorld(C_point origin, double scale) override;
    void rescaleWorld(C_point origin, double factor) override;
    void refreshScale() override;

protected:
    /// The layer-by-attributes rule that lines, arcs, ellipses and splines apply: with the
    /// settings' switch on, a non-zero entry of the line-style/layer table becomes the layer.
    void applyLayerRule();
    /// The construction rule of arcs, ellipses and splines: the break line type, which only
    /// lines draw, becomes solid; then the layer rule.
    void applyCurveRules();
    /// toCurrentLayer of the elements under the layer rule: the current layer while the
    /// settings' switch is off, else the rule.
    void toCurrentLayerOrRule();

private:
    C_attributes attributes_;
    std::uint8_t inList_ = 0;
};

/// The running number of the '@' export records (groups and elements): each header takes it
/// and increments it; the export command sets it to 1, the layer records move it on.
extern int export_record_counter;
/// The record number of the enclosing contour group while its members are written, else 0.
extern int export_enclosing_number;
/// An angle's '#' value line of the '@' export (in one of format_string's rotating buffers):
/// with twelve decimals, or six when these hold it within 1e-12 radians.
const char* export_angle_line(double radians);

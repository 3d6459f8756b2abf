// display/display.cpp - the do-nothing defaults of the drawing device base.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/display.h"

#include "geometry/segment.h"

C_display::C_display() = default;
C_display::~C_display() = default;

void C_display::setAttributes(const C_attributes&, T_drawmode) {}
void C_display::lineTo(const C_point&) {}
void C_display::moveTo(const C_point&) {}
void C_display::flushPath() {}
double C_display::resolution() const { return 1.0; }
void C_display::eraseBox(const C_box&) {}
void C_display::clear() {}
void C_display::refresh() {}
void C_display::endPainting() {}
void C_display::drawStyledLine(const C_segment&, const C_attributes&, T_drawmode) {}
void C_display::drawClippedLine(const C_segment&, const C_attributes&, T_drawmode) {}
void C_display::drawText(const C_text_data&, const C_attributes&, T_drawmode) {}
void C_display::drawEllipse(const C_ellipse_data&, const C_attributes&, T_drawmode) {}
void C_display::drawArc(const C_arc_data&, const C_attributes&, T_drawmode) {}
void C_display::flattenCubic(const C_point[4], C_mplist&) {}
void C_display::drawCross(const C_point&, T_drawmode) {}
void C_display::drawSquare(const C_point&, T_drawmode) {}
void C_display::drawEllipseTransformed(const C_transform*, const C_ellipse_data&, const C_attributes&,
                                       T_drawmode) {}
void C_display::drawArcTransformed(const C_transform*, const C_arc_data&, const C_attributes&, T_drawmode) {}
void C_display::fillPolygon(const C_mplist&, int, T_drawmode) {}
void C_display::resetView(const C_box&) {}
void C_display::setView(const C_box&, int) {}
void C_display::viewOp(int, int) {}
void C_display::previousView() {}
C_box C_display::viewBox() const { return C_box(); }
double C_display::viewHeight() const { return 1.0; }
void C_display::limitToBox(const C_box&) {}
void C_display::restoreFullArea(const C_box&) {}
void C_display::showInputCursor() {}
void C_display::showPassiveCursor() {}
short C_display::hasInputCursor() const { return 0; }
void C_display::setForcedColour(int) {}
void C_display::clearForcedColour() {}
void C_display::setPointerPosition(const C_point&) {}
C_point C_display::pointerPosition() const { return C_point(0.0, 0.0); }
double C_display::scale() const { return 1.0; }
void C_display::setScale(double) {}
int C_display::isForwardingSuppressed() const { return 0; }
C_tslist<C_display>* C_display::subScreens() const { return nullptr; }
bool C_display::drawDot(const C_box&, const C_attributes&, T_drawmode) { return false; }
void C_display::drawLines(const C_segment* segments, int count, const C_attributes& attributes, T_drawmode mode) {
    for (int i = 0; i < count; ++i) drawStyledLine(segments[i], attributes, mode);
}
bool C_display::drawGridLines(const double*, int, const double*, int, const std::uint16_t*, int, const C_attributes&,
                              T_drawmode) {
    return false;
}
bool C_display::drawGlyphCells(const C_glyph_cell*, int, double, double, const C_attributes&, T_drawmode) {
    return false;
}

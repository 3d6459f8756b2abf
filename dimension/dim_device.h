// dimension/dim_device.h - C_dim_device: the device as a dimension's drawing routines see it,
// the seven operations they use; each goes to the device and, while the drawing is kept, into
// the dimension's display list as well.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "display/display_list.h"

class C_display;

class C_dim_device {
public:
    C_dim_device(C_display& device, C_display_list* kept) : device_(device), kept_(kept) {}

    void setAttributes(const C_attributes& attributes, T_drawmode mode);
    void moveTo(const C_point& p);
    void lineTo(const C_point& p);
    void flushPath();
    void drawStyledLine(const C_segment& segment, const C_attributes& attributes, T_drawmode mode);
    void drawArc(const C_arc_data& arc, const C_attributes& attributes, T_drawmode mode);
    void drawText(const C_text_data& text, const C_attributes& attributes, T_drawmode mode);

private:
    C_display& device_;
    C_display_list* kept_;
};

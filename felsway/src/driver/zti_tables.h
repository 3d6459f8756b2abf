// felsway/src/driver/zti_tables.h - zti: global.cfg and the assignment tables of line styles, widths, colours and leaders.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct ColorValue;

/// global.cfg from the assignment root; 0, -1 when it does not open (error 150).
int zti100();
/// linestyle.cfg (IGES runs); 0, -1.
int zti200();
/// dxf_linetypes.zuor (DXF and DWG runs); 0, -1.
int zti201();
/// The line font of the drawing's line type: IGES by linestyle.cfg (1 when it has no pair), DXF
/// and DWG the line type itself.
int zti220(int lineStyle);
/// The line font of a solid line: IGES font 1; on DXF and DWG runs the drawing's type 0.
int zti_solid_line_font();
/// The drawing's line type of an IGES line font pattern (1 solid, 2 dashed, 3 phantom, 4 centre
/// line, 5 dotted): 0 solid, 1 dashed, 2 dash-dot, 61 dash-dot-dot; what the script cannot draw
/// gets its nearest type, an unknown pattern solid.
int zti_drawing_line_type(int pattern);
/// The drawing's line type of an entity's line font.
int zti240(int value);
int zti300();
int zti320(double width);
double zti340(int weight);
/// color.cfg (not with the kit road); 0, -1.
int zti500();
/// farbtabelle.zuor; 0, -1.
int zti510();
int zti520(int colour);
int zti521(const ColorValue& colour, int* igesColour, int* definition);
int zti540(int colour, short* red, short* green, short* blue);
/// leader.cfg (IGES runs without the kit road); 0, -1.
int zti600();
int zti620(int arrowKind);
int zti640(int leaderForm);

void resetDefinedColours();
void releaseDefinedColours();
int reserveDefinedColour();
/// A fresh array of newCount colour values with the old entries copied in; frees the old one.
ColorValue* growColourValues(ColorValue* old, int oldCount, int newCount);

/// Inspection for the translator's users and tests.
struct LineStylePair {
  int lineFont;
  int lineStyle;
};
const LineStylePair* zti_line_styles();  // 64 pairs
double zti_line_weight_factor();
int zti_class_count(int colourClass);
const int* zti_class_colours(int colourClass);
const ColorValue* zti_colour_values(int* count);
struct LeaderPair {
  int form;
  int arrowKind;
};
const LeaderPair* zti_leaders();  // 11 pairs
/// Line-width list of zti340 (object database version 1); empty unless filled.
void zti_set_line_widths(const double* widths, int count);
/// Restores every table to its state before loading.
void zti_reset();

// devices/hpgl2_display.h - C_hpgl2_display, the plot file in HP-GL/2 (device code H2) or in
// plain HP-GL (codes H, HR, Hf and Hr), the process-wide HP-GL/2 switch and the raster
// export's pen map.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <memory>

#include "devices/plot_display.h"

/// On while an HP-GL/2 plot (or a print) is made: the plot commands set it before they create
/// the device, the device's destructor clears it. While it is on and the settings' fill mode
/// is set, the database draws a plot in one pass instead of pen by pen.
extern std::int16_t hpgl2_mode;

/// The pen map of the raster export: while it is active, the HP-GL/2 device writes the entry
/// of an element's pen instead of the pen.
struct C_plot_pen_map {
    static constexpr int size = 32;
    std::int16_t active = 0;
    int entries[size] = {};
    /// The entry of the pen; while it is 0 and the pen is above 8, that of the pen 8 lower.
    /// 0 when none is found (pens beyond the table have no entry).
    int lookup(int pen) const;
};
extern C_plot_pen_map plot_pen_map;

class C_hpgl2_display : public C_plot_display {
public:
    /// Writes the header. On entry the status holds the variant (0, 1 adds a page feed after
    /// the header, 2, 3 writes texts with the special signs remapped); it returns 0, or 60
    /// when the file cannot be opened. Flag bit 0 mirrors, bit 1 turns the plot.
    C_hpgl2_display(const C_box& window, const C_point& origin, double scale, const char* fileName, int* status,
                    std::int16_t flags);
    /// The same into the given stream instead of a file.
    C_hpgl2_display(const C_box& window, const C_point& origin, double scale, std::unique_ptr<C_output_file> stream,
                    int* status, std::int16_t flags);
    /// Writes the end of the plot and closes the file (status 60 when it could not be
    /// written); switches hpgl2_mode off.
    ~C_hpgl2_display() override;

    void setAttributes(const C_attributes& attributes, T_drawmode mode) override;
    void lineTo(const C_point& p) override;
    void moveTo(const C_point& p) override;
    void drawText(const C_text_data& text, const C_attributes& attributes, T_drawmode mode) override;
    /// A solid full circle as one circle instruction; every other arc as chords.
    void drawArc(const C_arc_data& arc, const C_attributes& attributes, T_drawmode mode) override;
    /// The polygon filled with fill colour `colour` in pen 21 (HP-GL/2 only).
    void fillPolygon(const C_mplist& points, int colour, T_drawmode mode) override;

    /// The pen of the colour byte (mapped while the pen map is active), its colour and width.
    void writePenSelection(const C_attributes& attributes);
    /// Texts of variant 3: plotter characters for fonts "mass", "std" and none, the special
    /// signs remapped; lines longer than 148 characters are refused with message 659.
    void drawTextRemapped(const C_text_data& text, const C_attributes& attributes, T_drawmode mode);
    /// Texts of the other variants: plotter characters for "mass" and "std" when settings key
    /// 105 asks for them, the special signs drawn in their cells.
    void drawTextWithSymbols(const C_text_data& text, const C_attributes& attributes, T_drawmode mode);

    int variant() const { return variant_; }
    /// The box as the plot file's absolute plotter coordinates (the plot's opening moves
    /// included): where its corners lie on the converter's page.
    C_box plotterBox(const C_box& box) const;

private:
    void start(const C_point& origin, std::int16_t flags);
    void writeLabels(const C_text_data& text, const C_attributes& attributes, T_drawmode mode, int limit, bool remap);
    void symbolCircle(const C_point& centre, double radius, const C_attributes& attributes, T_drawmode mode) override;
    void copySequence(const char* name);

    int variant_ = 0;
    double startX_ = 0.0, startY_ = 0.0;   ///< the pen where the reference point lies
    bool hpgl2_ = false;   ///< hpgl2_mode as it was when the device was made
};

/// The red, green and blue values of screen colour k; black for an index outside the table.
void plot_screen_colour(int k, int& r, int& g, int& b);
/// The same of fill colour k; fill colour 0 for an index outside the table.
void plot_fill_colour(int k, int& r, int& g, int& b);
/// The colour index of an element for the plot colours by the settings' colour mode: the
/// first attribute byte (0), the colour byte less one (1) or the layer's colour (2), as an
/// 8-bit value.
int plot_colour_index(const C_attributes& attributes);

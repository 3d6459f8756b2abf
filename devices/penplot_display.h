// devices/penplot_display.h - two pen plotters with their own command languages:
// C_penplot_display (device codes B and BG) and C_penplot2_display (code b).
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <memory>

#include "devices/plot_display.h"

/// 40 units per millimetre, "MV"/"DR" steps, "TX" texts in pieces of 255 characters, mirror
/// applied to points and texts.
class C_penplot_display : public C_plot_display {
public:
    /// Writes the start moves; status 0, or 60 when the file cannot be opened.
    C_penplot_display(const C_box& window, const C_point& origin, double scale, const char* fileName, int* status,
                      std::int16_t flags);
    C_penplot_display(const C_box& window, const C_point& origin, double scale,
                      std::unique_ptr<C_output_file> stream, int* status, std::int16_t flags);
    ~C_penplot_display() override;

    void setAttributes(const C_attributes& attributes, T_drawmode mode) override;
    void lineTo(const C_point& p) override;
    void moveTo(const C_point& p) override;
    void drawText(const C_text_data& text, const C_attributes& attributes, T_drawmode mode) override;
    /// Every arc as chords within the arc tolerance.
    void drawArc(const C_arc_data& arc, const C_attributes& attributes, T_drawmode mode) override;

    void writePenSelection(const C_attributes& attributes);

private:
    void start(const C_point& origin, std::int16_t flags);
    void writeStep(const char* instruction, double dx, double dy);
    /// "TV" and "MV" to the point and back: the last position does not change.
    void writeTextVector(const C_point& end);
    void symbolCircle(const C_point& centre, double radius, const C_attributes& attributes, T_drawmode mode) override;
};

/// 20 units per millimetre, "PL" steps with a pen-down flag, at most pen 3, "SZ"/"TX"/"NT" texts
/// in pieces of 99 characters; the mirror flag is kept but not applied.
class C_penplot2_display : public C_plot_display {
public:
    C_penplot2_display(const C_box& window, const C_point& origin, double scale, const char* fileName, int* status,
                       std::int16_t flags);
    C_penplot2_display(const C_box& window, const C_point& origin, double scale,
                       std::unique_ptr<C_output_file> stream, int* status, std::int16_t flags);
    ~C_penplot2_display() override;

    void setAttributes(const C_attributes& attributes, T_drawmode mode) override;
    void lineTo(const C_point& p) override;
    void moveTo(const C_point& p) override;
    void drawText(const C_text_data& text, const C_attributes& attributes, T_drawmode mode) override;

    void writePenSelection(const C_attributes& attributes);
    /// The mirror flag as given (no transform uses it).
    bool mirrorFlag() const { return mirrorFlag_; }

private:
    void start(const C_point& origin);
    void writeStep(double dx, double dy, int down);
    void symbolCircle(const C_point& centre, double radius, const C_attributes& attributes, T_drawmode mode) override;

    bool mirrorFlag_ = false;
};

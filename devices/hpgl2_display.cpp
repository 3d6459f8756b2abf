// devices/hpgl2_display.cpp - the HP-GL/2 and HP-GL plot file.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/hpgl2_display.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/file_stream.h"
#include "core/message.h"
#include "core/mglist.h"
#include "core/path.h"
#include "core/platform.h"
#include "core/screen_colours.h"
#include "database/database.h"
#include "geometry/arc_data.h"
#include "geometry/attributes.h"
#include "geometry/text_data.h"
#include "settings/settings.h"

std::int16_t hpgl2_mode = 0;
C_plot_pen_map plot_pen_map;

namespace {

constexpr double hpgl2_units = 40.0;
// Handshake, label terminator 3, solid lines, relative plotting, standard character set.
constexpr const char* header_block[] = {"\x1b.P1:", "DT\x03;", "LT;", "PR;", "CS ;", "SS;"};
// The width of a pen without a width setting: the plotters' own default line width.
constexpr double default_pen_width = 0.35;

// The database draws HP-GL/2 plots in one pass while the switch is on.
const bool database_knows_switch = [] {
    database_services().hpgl2Active = &hpgl2_mode;
    return true;
}();

// ",r,g,b" of a pen colour instruction.
void write_rgb(C_plot_writer& out, int r, int g, int b) {
    out.character(',');
    out.integer(r);
    out.character(',');
    out.integer(g);
    out.character(',');
    out.integer(b);
}

} // namespace

int C_plot_pen_map::lookup(int pen) const {
    auto entry = [this](int p) { return p >= 0 && p < size ? entries[p] : 0; };
    int found = entry(pen);
    while (found == 0 && pen > 8) {
        pen -= 8;
        found = entry(pen);
    }
    return found;
}

void plot_screen_colour(int k, int& r, int& g, int& b) {
    if (k < 0 || k >= screen_rgb_size) {
        r = g = b = 0;
        return;
    }
    r = screen_rgb.red[k];
    g = screen_rgb.green[k];
    b = screen_rgb.blue[k];
}

void plot_fill_colour(int k, int& r, int& g, int& b) {
    if (k < 0 || k >= fill_colour_count || k >= fill_rgb_size) k = 0;
    r = fill_rgb.red[k];
    g = fill_rgb.green[k];
    b = fill_rgb.blue[k];
}

int plot_colour_index(const C_attributes& a) {
    switch (settings.colorMode()) {
    case 0: return a.pen;
    case 1: return static_cast<std::uint8_t>(a.colour - 1);
    case 2: return static_cast<std::uint8_t>(settings.layerPen(a.layer));
    default: return static_cast<std::uint8_t>(a.colour - 1);
    }
}

C_hpgl2_display::C_hpgl2_display(const C_box& window, const C_point& origin, double scale, const char* fileName,
                                 int* status, std::int16_t flags)
    : C_plot_display(window, scale, hpgl2_units, fileName, status, nullptr) {
    start(origin, flags);
}

C_hpgl2_display::C_hpgl2_display(const C_box& window, const C_point& origin, double scale,
                                 std::unique_ptr<C_output_file> stream, int* status, std::int16_t flags)
    : C_plot_display(window, scale, hpgl2_units, nullptr, status, std::move(stream)) {
    start(origin, flags);
}

void C_hpgl2_display::start(const C_point& origin, std::int16_t flags) {
    variant_ = entryStatus_;
    hpgl2_ = hpgl2_mode != 0;
    mirror_ = (flags & 1) != 0;
    rotate_ = (flags & 2) != 0;

    if (hpgl2_ && settings.hpgl2Sequences() != 0) copySequence("~h2_start");
    if (hpgl2_) {
        out_.text("BP;");
        out_.endLine();
        if (settings.hpgl2PlotSize() != 0) {
            const double f = std::fmax(settings.hpgl2FormatFactor(), 1.0) * scale_;
            out_.text("IN;PS");
            out_.number(std::trunc(window_.max.x - window_.min.x) * f * hpgl2_units);
            out_.character(',');
            out_.number(std::trunc(window_.max.y - window_.min.y) * f * hpgl2_units);
            out_.character(';');
            out_.endLine();
        }
    }
    for (const char* line : header_block) {
        out_.text(line);
        out_.endLine();
    }
    out_.text("CT 1;");
    out_.endLine();
    if (variant_ == 1) {
        out_.text("PG;");
        out_.endLine();
    }
    if (hpgl2_) {
        out_.text("NP 32;");
        out_.endLine();
        if (settings.fillMode() != 0) {
            out_.text("TR 0;");
            out_.endLine();
        }
    }

    const C_point& offset = settings.plotOffset();
    const double ox = std::trunc(offset.x * hpgl2_units);
    const double oy = std::trunc(offset.y * hpgl2_units);
    if (mirror_) {
        reference_ = C_point(window_.max.x - origin.x, origin.y);
        out_.text("PU");
        out_.number(std::trunc(window_.max.x * hpgl2_units * scale_));
        out_.text(",0;");
        out_.endLine();
        out_.text("PU");
        out_.number(-ox);
        startX_ = std::trunc(window_.max.x * hpgl2_units * scale_) - ox;
    } else {
        reference_ = origin;
        out_.text("PU40,0;");
        out_.endLine();
        out_.text("PU");
        out_.number(ox);
        startX_ = 40.0 + ox;
    }
    startY_ = oy;
    out_.character(',');
    out_.number(oy);
    out_.character(';');
    out_.endLine();
}

C_box C_hpgl2_display::plotterBox(const C_box& box) const {
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    plotterPosition(box.min, x0, y0);
    plotterPosition(box.max, x1, y1);
    return C_box(startX_ + std::fmin(x0, x1), startY_ + std::fmin(y0, y1), startX_ + std::fmax(x0, x1),
                 startY_ + std::fmax(y0, y1));
}

C_hpgl2_display::~C_hpgl2_display() {
    writeMoveBack();
    // The closing move takes the plot scale; the opening move did not.
    const C_point& offset = settings.plotOffset();
    const double px = offset.x * scale_ * hpgl2_units;
    const double py = offset.y * scale_ * hpgl2_units;
    out_.text("PU");
    out_.number(std::trunc(mirror_ ? px : -px));
    out_.character(',');
    out_.number(std::trunc(-py));
    out_.character(';');
    out_.endLine();
    if (!mirror_) {
        out_.text("PU-40,0;");
        out_.endLine();
    }
    out_.text("SP0;");
    out_.endLine();
    if (hpgl2_) {
        out_.text("PG;");
        out_.endLine();
        if (settings.plotCopies() > 1) {
            out_.text("RP");
            out_.integer(settings.plotCopies() - 1);
            out_.character(';');
            out_.endLine();
        }
        if (settings.hpgl2Sequences() == 2) copySequence("~h2_stop");
    }
    hpgl2_mode = 0;
    finishFile();
}

void C_hpgl2_display::copySequence(const char* name) {
    std::FILE* f = open_file(expand_path(name), "rb");
    if (!f) return;
    std::string line;
    int c;
    bool pending = false;
    while ((c = std::fgetc(f)) != EOF) {
        if (c == '\n') {
            out_.text(line);
            out_.endLine();
            line.clear();
            pending = false;
            continue;
        }
        if (c != '\r') line.push_back(static_cast<char>(c));
        pending = true;
    }
    if (pending) {
        out_.text(line);
        out_.endLine();
    }
    std::fclose(f);
}

// --- pens and paths -----------------------------------------------------------------------------

void C_hpgl2_display::setAttributes(const C_attributes& attributes, T_drawmode) {
    writePenSelection(attributes);
}

void C_hpgl2_display::writePenSelection(const C_attributes& attributes) {
    const int colour = attributes.colour;
    if (colour != currentPen_ || plot_pen_map.active) {
        currentPen_ = plot_pen_map.active ? plot_pen_map.lookup(colour) : colour;
        out_.text("SP");
        out_.integer(currentPen_);
        out_.character(';');
        out_.endLine();
    }
    if (!hpgl2_) return;
    if (settings.fillMode() != 0) {
        out_.text("PC");
        out_.integer(currentPen_);
        if (settings.monochromePlot()) {
            out_.text(",0,0,0");
        } else {
            int r, g, b;
            plot_screen_colour(plot_colour_index(attributes), r, g, b);
            write_rgb(out_, r, g, b);
        }
        out_.character(';');
        out_.endLine();
    }
    if (settings.hpgl2PenWidths() != 0) {
        const double width = currentPen_ >= 1 && currentPen_ <= settings_pen_count ? settings.penWidth(currentPen_)
                                                                                   : default_pen_width;
        out_.text("PW");
        out_.number(width);
        out_.character(',');
        out_.integer(currentPen_);
        out_.character(';');
        out_.endLine();
    }
}

void C_hpgl2_display::lineTo(const C_point& p) {
    double dx, dy;
    if (!stepTo(p, dx, dy)) return;
    out_.text("PD");
    out_.number(dx);
    out_.character(',');
    out_.number(dy);
    out_.character(';');
    out_.endLine();
}

void C_hpgl2_display::moveTo(const C_point& p) {
    double dx, dy;
    if (!stepTo(p, dx, dy) || (dx == 0.0 && dy == 0.0)) return;
    out_.text("PU");
    out_.number(dx);
    out_.character(',');
    out_.number(dy);
    out_.character(';');
    out_.endLine();
}

void C_hpgl2_display::drawArc(const C_arc_data& arc, const C_attributes& attributes, T_drawmode mode) {
    if (attributes.lineType == 0 && arc.span >= 2.0 * M_PI) {
        writePenSelection(attributes);
        writeCircleAt(arc.cp, arc.rad);
        return;
    }
    drawArcAsSegments(arc, attributes, mode);
}

void C_hpgl2_display::symbolCircle(const C_point& centre, double radius, const C_attributes&, T_drawmode) {
    writeCircleAt(centre, radius);
}

void C_hpgl2_display::fillPolygon(const C_mplist& points, int colour, T_drawmode) {
    // Plain HP-GL has no fill instructions and no pen 21.
    if (points.count() < 3 || !hpgl2_) return;
    currentPen_ = 21;
    int r, g, b;
    plot_fill_colour(colour, r, g, b);
    out_.text("PC21");
    if (settings.monochromePlot()) {
        out_.text(",255,255,255");
    } else {
        write_rgb(out_, r, g, b);
    }
    out_.character(';');
    out_.endLine();
    out_.text("SP21;");
    out_.endLine();
    if (settings.fillMode() == 1) {
        out_.text("FT1;");
    } else {
        out_.text("FT10,");
        out_.number(100.0 - (0.3 * r + 0.59 * g + 0.11 * b) / 2.55);
        out_.character(';');
    }
    out_.endLine();
    moveTo(points[0]);
    out_.text("PM0;");
    out_.endLine();
    for (int i = 1; i < points.count(); ++i) lineTo(points[i]);
    lineTo(points[0]);
    out_.text("PM2;");
    out_.endLine();
    out_.text("FP;");
    out_.endLine();
}

// --- texts --------------------------------------------------------------------------------------

void C_hpgl2_display::drawText(const C_text_data& text, const C_attributes& attributes, T_drawmode mode) {
    if (variant_ == 3)
        drawTextRemapped(text, attributes, mode);
    else
        drawTextWithSymbols(text, attributes, mode);
}

void C_hpgl2_display::drawTextRemapped(const C_text_data& text, const C_attributes& attributes, T_drawmode mode) {
    if (dropsText(text)) return;
    if (!text.font.isEmpty() && !(settings.hpgl2Option() != 0 && isPlotterFont(text.font))) {
        drawTextAsVectors(text, attributes, mode);
        return;
    }
    writeLabels(text, attributes, mode, 148, true);
}

void C_hpgl2_display::drawTextWithSymbols(const C_text_data& text, const C_attributes& attributes, T_drawmode mode) {
    if (dropsText(text)) return;
    if (!(settings.hpgl2Option() != 0 && isPlotterFont(text.font))) {
        drawTextAsVectors(text, attributes, mode);
        return;
    }
    writeLabels(text, attributes, mode, settings.plotMaxTextLength(), false);
}

void C_hpgl2_display::writeLabels(const C_text_data& text, const C_attributes& attributes, T_drawmode mode,
                                  int limit, bool remap) {
    if (text.lines == 0 || text.longestLine == 0) return;
    if (text.longestLine > limit) {
        const std::string first(text.text.text(), std::min<std::size_t>(10, text.text.length()));
        C_message(2, first.c_str(), 1, 659).showBox();
        return;
    }
    writePenSelection(attributes);
    const double height = text.height;
    const double w = height * text.widthFactor * 0.7;
    const double s = mirror_ ? -1.0 : 1.0;
    writeLabelSize(w, height, s);
    const double e = (text.charSpacing + 1.0) / 1.5 - 1.0;
    if (e > -0.01 && e < 0.01) {
        out_.text("ES;");
    } else {
        out_.text("ES ");
        out_.number(e);
        out_.character(';');
    }
    out_.endLine();
    const double a = text.angle;
    writeLabelDirection(mirror_ && a != 0.0 ? -a : a, s * text.slant);

    const bool mass = text.font == "mass";
    const std::vector<std::string> lines = textLines(text.text);
    const int count = text.lines;
    const C_point across(-std::sin(a), std::cos(a));
    std::vector<C_symbol> symbols;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        int lead = 0;
        std::string field = layoutField(lines[k], text.longestLine, text.alignment, lead);
        symbols.clear();
        if (mass && remap) {
            for (char& c : field) {
                switch (static_cast<unsigned char>(c)) {
                case mass_square: c = 64; break;
                case mass_degree: c = 96; break;
                case mass_diameter: c = 35; break;
                case mass_plus_minus: c = 36; break;
                default: break;
                }
            }
        } else if (mass) {
            takeSymbols(field, 0, symbols);
        }
        // The label terminator inside a text would end the label and run the rest as
        // instructions.
        for (char& c : field)
            if (c == '\x03') c = ' ';
        const C_point at = text.position + across * lineDistance(text, static_cast<int>(k) + 1, count);
        moveTo(at);
        out_.text("LB");
        out_.text(field);
        out_.text("\r\x03;");
        out_.endLine();
        if (!symbols.empty())
            drawSymbols(symbols, at, a, w * (1.0 + text.charSpacing), w, height, attributes, mode);
    }
}

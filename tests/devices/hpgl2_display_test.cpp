// tests/devices/hpgl2_display_test.cpp - the HP-GL/2 and HP-GL plot file of the H codes against
// golden files: header, start and closing moves, pens and their colours and widths, the pen
// map, circles and arcs, plotter labels with the special signs of "mass", fills, mirror,
// rotation, offsets, copies, the start and stop sequences and the clip limits; the statuses
// of files that cannot be written.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/file_stream.h"
#include "core/message_sink.h"
#include "tests/devices/plot_golden.h"

namespace {

using namespace plot_testing;

const auto* const environment = ::testing::AddGlobalTestEnvironment(new Plot_environment);

class Hpgl2_display : public Plot_test {};

struct Golden_case {
    const char* name;
    Plot_setup setup;
    std::function<void(C_display&)> draw;
};

const T_drawmode draw0 = static_cast<T_drawmode>(0);

std::vector<Golden_case> golden_cases() {
    const double pi = M_PI;
    return {
        // Nothing in the window: header, plot size, start moves and the closing sequence.
        {"h2_empty.plt", {}, [](C_display&) {}},
        // A move to the current position writes nothing, a line to it PD0,0; one SP for two
        // elements of one colour while PC and PW follow every element; colour mode 0 takes the
        // pen byte as colour index, mode 2 the layer's colour.
        {"h2_moves_and_pens.plt", {}, [](C_display& d) {
             line(d, 0, 0, 0, 0);
             line(d, 0, 0, 10, 5);
             line(d, 10, 5, 20, 5, pen(7));
             settings.setColorMode(0);
             line(d, 20, 5, 30, 5, pen(7, 0, 4));
             settings.setColorMode(1);
             line(d, 30, 5, 40, 5, pen(25));   // no width setting: the default width
             line(d, 40, 5, 50, 5, pen(200));  // colour index 199 lies beyond the table: black
         }},
        // With the pen map on every element selects its pen again, a pen without an entry
        // falls back 8 at a time, and one without any becomes 0.
        {"h2_pen_map.plt", {}, [](C_display& d) {
             plot_pen_map.active = 1;
             plot_pen_map.entries[1] = 4;
             plot_pen_map.entries[5] = 9;
             line(d, 0, 0, 10, 0, pen(1));
             line(d, 10, 0, 20, 0, pen(1));
             line(d, 20, 0, 30, 0, pen(21));   // 21 -> 13 -> 5
             line(d, 30, 0, 40, 0, pen(3));    // no entry: pen 0
             plot_pen_map.active = 0;
         }},
        // A solid full circle is one CI (at least 1 unit); a dashed full circle and an arc are
        // strokes within the arc tolerance.
        {"h2_circles.plt", {.settingsText = "84\t0.3\n"}, [pi](C_display& d) {
             d.drawArc(arc(50, 25, 0.01, 0, 2 * pi), pen(1), draw0);
             d.drawArc(arc(50, 25, 10, 0, 2 * pi), pen(1), draw0);
             d.drawArc(arc(50, 25, 10, 0, 2 * pi), pen(2, 1), draw0);
             d.drawArc(arc(20, 20, 8, 0.25 * pi, 0.5 * pi), pen(3), draw0);
         }},
        // Plotter labels: two lines centred, the four special signs of "mass" drawn in their
        // cells, a slanted and turned line, a text too low to plot, vector text for another font.
        {"h2_labels.plt", {.settingsText = "105\t1\n"}, [pi](C_display& d) {
             d.drawText(text("AB\nCDEF\n", "std", 10, 10, 5.0, 1), pen(1), draw0);
             C_text_data signs = text("{12|}8~0,1\n", "mass", 10, 30, 3.5);
             signs.charSpacing = 0.5f;
             d.drawText(signs, pen(2), draw0);
             C_text_data turned = text("R5\n", "std", 60, 10, 2.5, 2, 0.5 * pi);
             turned.slant = 0.2f;
             d.drawText(turned, pen(1), draw0);
             d.drawText(text("low\n", "std", 60, 40, 0.1), pen(1), draw0);
             d.drawText(text("Vx\n", "DIN1", 70, 40, 2.5), pen(1), draw0);
         }},
        // Variant 3 (HR) writes the signs as plotter characters and plots texts without a font.
        {"hr_labels.plt", {.hpgl2 = false, .variant = 3, .settingsText = "105\t1\n"}, [](C_display& d) {
             d.drawText(text("{12|}8~0,1\n", "mass", 10, 30, 3.5), pen(2), draw0);
             d.drawText(text("x\n", "", 10, 10, 2.5), pen(1), draw0);
         }},
        // Fills: two points draw nothing; pen 21 takes the fill colour, the next element its
        // pen again; grey percentage in fill mode 2; white in monochrome.
        {"h2_fills.plt", {}, [](C_display& d) {
             fill(d, {C_point(0, 0), C_point(10, 0)}, 3);
             fill(d, {C_point(0, 0), C_point(10, 0), C_point(10, 10)}, 3);
             line(d, 0, 0, 10, 10, pen(1));
             settings.loadText("102\t2\n");
             fill(d, {C_point(20, 0), C_point(30, 0), C_point(30, 10), C_point(20, 10)}, 99);   // outside the table
             settings.setMonochromePlot(1);
             fill(d, {C_point(40, 0), C_point(50, 0), C_point(50, 10)}, 5);
             line(d, 40, 0, 50, 10, pen(1));
             settings.setMonochromePlot(0);
         }},
        // Mirror with a plot offset, three copies, the start and stop sequences.
        {"h2_mirror_offset.plt", {.flags = 1, .settingsText = "60\t10\n61\t5\n103\t2\n"}, [pi](C_display& d) {
             line(d, 0, 0, 100, 50);
             d.drawText(text("M\n", "std", 20, 20, 5.0, 0, 0.25 * pi), pen(1), draw0);
             settings.setPlotCopies(3);
         }},
        // Rotated at scale 0.5, the clip limits are 64000 drawing units: points past them are
        // dropped and the following line resumes at the last point written.
        {"h2_rotate_half.plt", {.flags = 2, .scale = 0.5, .settingsText = "110\t0\n102\t0\n107\t0\n"}, [](C_display& d) {
             line(d, 0, 0, 100, 50);
             line(d, 100, 50, 63999, 0);
             line(d, 63999, 0, 64001, 0);
             line(d, 64001, 0, 0, 10);
         }},
        // Scale 2 keeps the limits at 32000; variant 1 (Hf) feeds a page after the header.
        {"hf_double.plt", {.hpgl2 = false, .variant = 1, .scale = 2.0}, [](C_display& d) {
             line(d, 0, 0, 31999, 0);
             line(d, 31999, 0, 32001, 0);
             line(d, 32001, 0, 10, 10);
         }},
    };
}

TEST_F(Hpgl2_display, PlotFilesMatchTheirGoldenFiles) {
    const fs::path sequences = user();
    write_file(sequences / "h2_start", "ESC%-12345X@PJL ENTER LANGUAGE=HPGL2\r\nIN;\n");
    write_file(sequences / "h2_stop", "ESC%-12345X");
    for (const Golden_case& c : golden_cases()) {
        SCOPED_TRACE(c.name);
        default_plot_state();
        expect_golden(c.name, make_plot(c.setup, c.draw));
    }
}

TEST_F(Hpgl2_display, ALabelLineBeyondTheLimitIsRefusedWithMessage659) {
    struct Limit_case {
        int variant;
        const char* settingsText;
        int length;
        bool plotted;
    };
    const Limit_case cases[] = {
        {3, "105\t1\n", 148, true}, {3, "105\t1\n", 149, false},   // variant 3: 148 characters
        {0, "105\t1\n101\t20\n", 20, true}, {0, "105\t1\n101\t20\n", 21, false},   // key 101
    };
    for (const Limit_case& c : cases) {
        default_plot_state();
        default_message_sink().clear();
        const std::string line = "0123456789abcdefghij" + std::string(static_cast<std::size_t>(c.length - 20), 'x');
        const std::string plot = make_plot({.hpgl2 = false, .variant = c.variant, .settingsText = c.settingsText},
                                           [&](C_display& d) {
                                               d.drawText(text((line + "\n").c_str(), "std", 1, 1), pen(1), draw0);
                                           });
        EXPECT_EQ(plot.find("LB") != std::string::npos, c.plotted) << c.length;
        const std::vector<int> boxes = default_message_sink().boxNumbers();
        if (c.plotted) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            const std::string shown = default_message_sink().log().back().text.text();
            EXPECT_EQ(shown.substr(0, 10), "0123456789") << "the text's first ten characters come first";
            EXPECT_NE(shown.find("zu lang"), std::string::npos) << shown;
        }
    }
}

TEST_F(Hpgl2_display, APlotFileThatCannotBeWrittenAnswers60AndLeavesTheOldFile) {
    // The folder does not exist: 60 from construction on.
    int status = 0;
    hpgl2_mode = 1;
    {
        C_hpgl2_display d(C_box(0, 0, 10, 10), C_point(0, 0), 1.0, (user() / "missing/plot.H2").c_str(), &status, 0);
        EXPECT_EQ(status, plot_status_file_error);
        line(d, 0, 0, 5, 5);
    }
    EXPECT_EQ(status, plot_status_file_error);
    EXPECT_FALSE(fs::exists(user() / "missing"));
    // A write that fails in the middle: 60 after destruction, nothing of the plot left.
    for (std::size_t capacity : {std::size_t(10), std::size_t(5000)}) {
        std::vector<unsigned char> sink;
        status = 0;
        {
            C_hpgl2_display d(C_box(0, 0, 100, 100), C_point(0, 0), 1.0,
                              std::make_unique<C_output_file>(sink, capacity), &status, 0);
            for (int i = 0; i < 1000; ++i) line(d, i % 100, 0, 0, i % 100);
        }
        EXPECT_EQ(status, plot_status_file_error) << capacity;
        EXPECT_EQ(C_file_stream::writeFailed, 0);
    }
}

}  // namespace

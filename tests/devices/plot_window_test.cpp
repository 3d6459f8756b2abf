// tests/devices/plot_window_test.cpp - plotting from the user's side with the installation's own
// configuration and scripts: the plot-window command over two picked corners writes the plot
// file of plotter 1, whose picture by hp2xx shows the drawing's lines; the shipped plot script
// copies the file into the spool folder and the remove script takes it away again.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QImage>

#include "commands/catalogue/catalogue.h"
#include "devices/plot_functions.h"
#include "elements/arc/arc.h"
#include "elements/line/line.h"
#include "tests/commands/command_fixture.h"
#include "tests/devices/plot_fixture.h"

namespace {

using namespace plot_testing;

const auto* const environment = ::testing::AddGlobalTestEnvironment(new Plot_environment);

class Plot_window : public command_testing::Command_test {
protected:
    void SetUp() override {
        default_plot_state();
        spool_.emplace("WENDRA_PLOT_SPOOL", (Plot_environment::root / "spool").c_str());
    }
    void TearDown() override {
        spool_.reset();
        default_plot_state();
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(Plot_environment::root, ec))
            if (entry.path().filename() != "defaults") fs::remove_all(entry.path(), ec);
    }
    std::optional<wendra_testing::Scoped_env> spool_;
};

TEST_F(Plot_window, ThePlotWindowCommandWritesThePlotFileOfPlotter1) {
    if (run_command("hp2xx -h 2>&1 | head -1").empty()) GTEST_SKIP() << "hp2xx is not installed";
    auto add = [&](double x0, double y0, double x1, double y1, int colour) {
        auto* l = new CLINE(C_segment(C_point(x0, y0), C_point(x1, y1)));
        l->setColor(static_cast<unsigned char>(colour));
        h.database().insert(l);
    };
    add(20, 20, 180, 80, 1);
    add(20, 50, 180, 50, 2);
    add(250, 50, 300, 50, 1);   // outside the window
    h.messages().answerOffered();   // the plot file, as offered
    h.start(make_command(24));
    h.point(0, 0);
    h.point(200, 100);
    EXPECT_TRUE(h.boxes().empty());
    const fs::path plot = Plot_environment::root / "plot" / "plot.H2";
    ASSERT_TRUE(fs::exists(plot));
    EXPECT_EQ(read_file(plot).rfind("BP;\r\nIN;PS12000,6000;\r\n", 0), 0u);

    const fs::path png = Plot_environment::root / "plot.png";
    int status = -1;
    const std::string log = run_command("hp2xx -q -m png -t -d 50 -f '" + png.string() + "' '" + plot.string() + "'", &status);
    ASSERT_EQ(status, 0) << log;
    QImage image(QString::fromStdString(png.string()));
    ASSERT_FALSE(image.isNull());
    // The sheet of the plot size (300 x 150 mm) at 50 dots per inch; hp2xx adds a few pixels
    // of its own around it.
    EXPECT_NEAR(image.width(), 300 / 25.4 * 50, 4);
    EXPECT_NEAR(image.height(), 150 / 25.4 * 50, 4);
    auto pixel_of = [&](double x, double y) {
        // 1 mm to the right for the first move, then the drawing from the window's corner.
        const double px = (1.0 + x) / 25.4 * 50, py = (150.0 - y) / 25.4 * 50;
        return QPoint(static_cast<int>(px), static_cast<int>(py));
    };
    auto inked = [&](double x, double y) {
        const QPoint p = pixel_of(x, y);
        for (int dx = -3; dx <= 3; ++dx)
            for (int dy = -3; dy <= 3; ++dy) {
                const QColor c = image.pixelColor(p + QPoint(dx, dy));
                if (c.lightness() < 200 || c.saturation() > 100) return true;
            }
        return false;
    };
    for (double t : {0.1, 0.3, 0.5, 0.7, 0.9}) {
        EXPECT_TRUE(inked(20 + 160 * t, 20 + 60 * t)) << "diagonal at " << t;
        EXPECT_TRUE(inked(20 + 160 * t, 50)) << "horizontal at " << t;
    }
    for (const C_point p : {C_point(100, 90), C_point(60, 10), C_point(190, 30)})
        EXPECT_FALSE(inked(p.x, p.y)) << p.x << "," << p.y;
    // Kept for a look when the picture is not what it should be.
    if (HasFailure()) fs::copy_file(png, fs::current_path() / "plot_window.png.out", fs::copy_options::overwrite_existing);
}

TEST_F(Plot_window, TheShippedScriptsSpoolAndRemoveThePlotFile) {
    const fs::path folder = Plot_environment::root / "plot";
    write_file(folder / "plot.H2", "BP;\r\n");
    write_file(folder / "a1.H2", "1");
    write_file(folder / "a2.H2", "2");
    const fs::path spool = Plot_environment::root / "spool" / "plotter1";
    h.messages().answerText("plot");
    EXPECT_EQ(C_send_plot_file().execute(0, ""), 0);
    h.messages().answerText("a*");
    EXPECT_EQ(C_send_plot_file().execute(0, ""), 0);
    std::vector<std::string> spooled;
    for (const auto& e : fs::directory_iterator(spool)) spooled.push_back(read_file(e.path()));
    std::sort(spooled.begin(), spooled.end());
    EXPECT_EQ(spooled, (std::vector<std::string>{"1", "2", "BP;\r\n"}));
    // A pattern that matches nothing is refused by the script.
    h.messages().answerText("zz*");
    EXPECT_EQ(C_send_plot_file().execute(0, ""), 177);
    EXPECT_EQ(C_remove_plot_jobs().execute(0, ""), 0);
    EXPECT_TRUE(fs::is_empty(spool));
    // Without an X window the hardcopy script refuses.
    h.messages().answerYesNo(true);
    EXPECT_EQ(C_hardcopy_screen().execute(0, ""), 176);
}

}  // namespace

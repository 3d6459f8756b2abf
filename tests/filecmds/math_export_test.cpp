// tests/filecmds/math_export_test.cpp - built-in function 53: contours picked by the area
// module's commands, "~Modul_in.math", the real areacalc for every mode letter, the result text,
// "~Modul_rslt.math", the centroid point, "~rslt_math.xls"; the units and decimals of the results,
// the checks of the picked contours and every failure the user is told of.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>

#include "core/file_stream.h"

#include "commands/handlers/area_scale_actions.h"
#include "elements/arc/arc.h"
#include "elements/base/database_view.h"
#include "elements/point/marker.h"
#include "filecmds/math_export.h"
#include "filecmds/report_files.h"
#include "tests/filecmds/file_fixture.h"

namespace {

using namespace file_testing;

// An areacalc that writes $FAKE_MATH_OUT (escapes as printf %b reads them) as its output
// and ends with $FAKE_MATH_EXIT.
const char* fake_areacalc = R"sh(#!/bin/sh
if [ -n "$FAKE_MATH_OUT" ]; then printf '%b' "$FAKE_MATH_OUT" > "$WDN_USERDIR/Modul_out.math"; fi
exit "${FAKE_MATH_EXIT:-0}"
)sh";

class Math_export : public File_test {
protected:
    Math_export() : fakeBin("wendra-fake-areacalc") {
        write_text(fakeBin.path() + "/areacalc", fake_areacalc);
        fs::permissions(fakeBin.path() + "/areacalc", fs::perms::owner_all);
        for (const char* f : {"Modul_in.math", "Modul_out.math", "Modul_rslt.math", "rslt_math.xls"})
            fs::remove_all(user() / f);
        settings.dimensionStyle().decimals = 2;
        settings.setOrigin(C_point(0, 0));
        settings.setScale(1.0);
        settings.setLengthUnitFactor(1.0);
        install_area_module_exchange();
        report_viewer_start = [this](const std::vector<std::string>& argv) { viewers.push_back(argv); };
    }
    ~Math_export() override {
        math_export().discardPicked();
        math_export().discardExported();
        math_export().run = nullptr;
        math_export().contourScale = 0.0;
        math_result_text = C_string();
        math_result_lines = 0;
        report_viewer_start = nullptr;
        unsetenv("FAKE_MATH_OUT");
        unsetenv("FAKE_MATH_EXIT");
        settings.setLengthUnitFactor(1.0);
    }
    static fs::path user() { return File_environment::root / "user"; }

    // Puts the real areacalc (or the fake one) first on the search path.
    std::unique_ptr<wendra_testing::Scoped_env> searchPath(bool real) {
        const std::string dir = real ? fs::path(AREACALC_BINARY).parent_path().string() : fakeBin.path();
        const char* old = std::getenv("PATH");
        return std::make_unique<wendra_testing::Scoped_env>("PATH", (dir + ":" + (old ? old : "")).c_str());
    }
    // The square (x, y)-(x + side, y + side) as four lines of the drawing.
    std::vector<CLINE*> square(double x, double y, double side) {
        return {line(x, y, x + side, y), line(x + side, y, x + side, y + side), line(x + side, y + side, x, y + side),
                line(x, y + side, x, y)};
    }
    // A contour group handed over directly (a copy of each line).
    void handOver(const char* name, const std::vector<CLINE*>& lines) {
        auto* g = new C_group;
        g->setName(name);
        for (CLINE* l : lines) l->copy()->link(*g);
        math_export_add(g);
    }
    int markers() {
        int n = 0;
        C_member_iter it(*h.database().rootGroup());
        while (C_geometric* m = it.next())
            if (m->getType() == marker_type_code) ++n;
        return n;
    }
    const CMARKER* lastMarker() {
        const CMARKER* found = nullptr;
        C_member_iter it(*h.database().rootGroup());
        while (C_geometric* m = it.next())
            if (auto* k = dynamic_cast<const CMARKER*>(m)) found = k;
        return found;
    }
    // The long boxes shown (the result windows) with their placement.
    std::vector<C_scripted_message_sink::C_entry> resultWindows() {
        std::vector<C_scripted_message_sink::C_entry> out;
        for (const auto& e : h.messages().log())
            if (e.event == C_scripted_message_sink::T_event::box && e.kind == T_box_kind::long_box) out.push_back(e);
        return out;
    }
    int run(int subcode) { return math_export().execute(subcode, ""); }

    wendra_testing::Temp_dir fakeBin;
    std::vector<std::vector<std::string>> viewers;
};

} // namespace

TEST_F(Math_export, PickedContoursThroughAreacalcForEveryModeLetter) {
    const auto path = searchPath(true);
    square(100, 100, 10);
    CLINE* reference = line(100, 50, 100, 80);   // vertical: the axis x = 100
    h.start(make_command(142));
    h.point(105, 100);
    ASSERT_EQ(math_export().exportList.count(), 1);

    struct Case {
        int subcode;
        std::vector<std::string> lines;   // the result text, line by line
        bool marker;
    };
    const Case cases[] = {
        {0,
         {"Fl\xe4" "che : 100.00  mm2", "Umfang : 40.00 mm", "Schwerpunkt : xs 105.00 ys 105.00  mm",
          "Tr\xe4gheitsmoment (x-Schwerachse):  Ix: 0.08  cm4", "Tr\xe4gheitsmoment (y-Schwerachse):  Iy: 0.08  cm4",
          "Widerstandsmoment (x-Achse):  Wx unten: -0.17  cm3    Wx oben: 0.17  cm3",
          "Widerstandsmoment (y-Achse):  Wy links: -0.17  cm3    Wy rechts: 0.17  cm3"},
         true},
        {1, {"Umfang : 40.00 mm"}, false},
        {2, {"Fl\xe4" "che : 100.00  mm2"}, false},
        {3, {"Schwerpunkt : xs 105.00 ys 105.00  mm"}, true},
        {4, {"Tr\xe4gheitsmoment (x-Schwerachse):  Ix: 0.08  cm4", "Tr\xe4gheitsmoment (y-Schwerachse):  Iy: 0.08  cm4"},
         false},
        {9, {"Widerstandsmoment (x-Achse):  Wx unten: -0.17  cm3    Wx oben: 0.17  cm3",
             "Widerstandsmoment (y-Achse):  Wy links: -0.17  cm3    Wy rechts: 0.17  cm3"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subcode);
        h.messages().clear();
        const int before = markers();
        EXPECT_EQ(run(c.subcode), 0);
        std::string expected;
        for (const std::string& l : c.lines) expected += l + "\n";
        EXPECT_EQ(std::string(math_result_text.text()), expected);
        EXPECT_EQ(read_text(user() / "Modul_rslt.math"), expected);
        // The output begins with an empty line, which counts (not so for the moduli alone).
        EXPECT_EQ(math_result_lines, static_cast<int>(c.lines.size()) + (c.subcode == 9 ? 0 : 1));
        const auto windows = resultWindows();
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows[0].where.x, 100);
        EXPECT_EQ(windows[0].where.y, 50);
        EXPECT_EQ(windows[0].where.width, 900);
        EXPECT_EQ(windows[0].where.height, 40 * math_result_lines);
        EXPECT_EQ(markers(), before + (c.marker ? 1 : 0));
        if (c.marker) {
            EXPECT_NEAR(lastMarker()->position().x, 105.0, 1e-9);
            EXPECT_NEAR(lastMarker()->position().y, 105.0, 1e-9);
        }
        // The settings' text offers the results to the next text command.
        EXPECT_EQ(std::string(settings.textStyle().text.text()), expected);
    }

    // A reference line alone runs mode "r" with the contours of the last run.
    h.start(make_command(126));
    h.messages().clear();
    h.point(100, 60);
    const std::string input = read_text(user() / "Modul_in.math");
    EXPECT_NE(input.find("CONTOUR_+"), std::string::npos);
    EXPECT_NE(input.find("REFERENCE\nR 100.000000000000 50.000000000000 100.000000000000 80.000000000000\n"),
              std::string::npos)
        << input;
    EXPECT_EQ(std::string(math_result_text.text()), "Tr\xe4gheitsmoment (Bezugsachse):  Ib: 0.33  cm4\n");
    EXPECT_EQ(reference->owner(), h.database().rootGroup());   // the drawing keeps its line

    // Subcode 11: the tab-separated table, shown in the spreadsheet program.
    run(0);
    EXPECT_EQ(run(11), 0);
    const std::string table = read_text(user() / "rslt_math.xls");
    EXPECT_EQ(table.substr(0, table.find("Schwerpunkt")),
              "Fl\xe4" "che:\t\t100.00  mm2\nUmfang:\t\t40.00  mm\n");
    EXPECT_NE(table.find("Schwerpunkt:\txs\t105.00\tys\t105.00  mm\n"), std::string::npos) << table;
    EXPECT_NE(table.find("Tr\xe4gheitsmoment (x-Schwerachse):\tIx:\t0.08  cm4\n"), std::string::npos) << table;
    EXPECT_NE(table.find("Widerstandsmoment (x-Achse):\tWx unten:\t-0.17  cm3\tWx oben:\t0.17  cm3\n"),
              std::string::npos)
        << table;
    ASSERT_EQ(viewers.size(), 1u);
    EXPECT_EQ(viewers[0], (std::vector<std::string>{"xdg-open", (user() / "rslt_math.xls").string()}));

    // Subcode 6 shows the last results again; 7 and 8 blink; 10 discards both lists.
    h.messages().clear();
    EXPECT_EQ(run(6), 0);
    ASSERT_EQ(resultWindows().size(), 1u);
    EXPECT_EQ(resultWindows()[0].where.x, 105);
    EXPECT_EQ(resultWindows()[0].where.height, 70 * math_result_lines);
    EXPECT_EQ(run(7), 0);
    EXPECT_EQ(run(8), 0);
    EXPECT_EQ(run(10), 0);
    EXPECT_TRUE(math_export().exportList.isEmpty());
    EXPECT_TRUE(math_export().resultList.isEmpty());
    EXPECT_EQ(run(0), 711);
}

TEST_F(Math_export, AnnulusOfACircleWithAHole) {
    const auto path = searchPath(true);
    auto* outer = new CARC(C_point(50, 50), 20.0);
    auto* hole = new CARC(C_point(50, 50), 5.0);
    h.database().insert(outer);
    h.database().insert(hole);
    h.start(make_command(142));
    h.point(70, 50);
    h.start(make_command(143));
    h.point(55, 50);
    EXPECT_EQ(run(2), 0);
    const double area = 3.14159265358979323846 * (400 - 25);
    EXPECT_EQ(std::string(math_result_text.text()), report_format("Fl\xe4" "che : %.2f  mm2\n", area));
}

TEST_F(Math_export, UnitsDecimalsAndTheCentroidPoint) {
    struct Case {
        double factor;
        const char* output;
        const char* shown;
    };
    const Case cases[] = {
        {0.001, "Fl\xe4" "che = 2500000.0\n", "Fl\xe4" "che : 2.50  m2\n"},
        {1.0 / 25.4, "Umfang = 254\n", "Umfang : 10.00 inch\n"},
        {0.000001, "Umfang = 3000000\n", "Umfang : 3.00 km\n"},
        {0.5, "Umfang = 3\n", "Umfang : 3.00 mm\n"},   // an unknown factor counts as 1
        {1.0, "Schwerpunkt : xs 110 ys 60\n", "Schwerpunkt : xs 100.00 ys 50.00  mm\n"},
        {1.0, "Tr\xe4gheitsmoment (x-Schwerachse): Ix: 123456\n", "Tr\xe4gheitsmoment (x-Schwerachse):  Ix: 12.35  cm4\n"},
        {1.0, "Widerstandsmoment (x-Achse): Wu: 2500 Wo: -1250\n",
         "Widerstandsmoment (x-Achse):  Wu: 2.50  cm3    Wo: -1.25  cm3\n"},
        {1.0, "Schwerpunkt : xs undefiniert ys undefiniert\n", "Schwerpunkt : xs undefiniert ys undefiniert  mm\n"},
        {1.0, "Tr\xe4gheitsmoment (x-Schwerachse): Ix: 1\nUmfang = 2\n",   // cm sticks once a moment set it
         "Tr\xe4gheitsmoment (x-Schwerachse):  Ix: 0.00  cm4\nUmfang : 2.00 cm\n"},
    };
    settings.setOrigin(C_point(10, 10));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        settings.setLengthUnitFactor(c.factor);
        write_text(user() / "Modul_out.math", c.output);
        C_area_module_exchange exchange(math_export());
        EXPECT_EQ(exchange.readResults(), 0);
        EXPECT_EQ(std::string(math_result_text.text()), c.shown);
    }
    settings.setOrigin(C_point(0, 0));

    // The marker comes back in drawing coordinates; a scale of 0 divides by nothing.
    for (double scale : {2.0, 0.0}) {
        math_export().contourScale = scale;
        write_text(user() / "Modul_out.math", "\nCMARKER 20 30\n");
        EXPECT_EQ(C_area_module_exchange(math_export()).readResults(), 0);
        const double s = scale > 0 ? scale : 1.0;
        EXPECT_NEAR(lastMarker()->position().x, 20 / s, 1e-12);
        EXPECT_NEAR(lastMarker()->position().y, 30 / s, 1e-12);
        EXPECT_EQ(math_result_lines, 1);   // the marker line is not counted
    }
}

TEST_F(Math_export, ChecksOfThePickedContours) {
    const auto path = searchPath(false);
    setenv("FAKE_MATH_OUT", "\\nUmfang = 1\\n", 1);
    const std::vector<CLINE*> sq = square(0, 0, 10);

    // More than 100: both lists go.
    for (int i = 0; i < 101; ++i) handOver("CONTOUR_+", {sq[0]});
    h.messages().clear();
    EXPECT_EQ(run(0), 663);
    EXPECT_EQ(h.boxes(), std::vector<int>{660});
    EXPECT_TRUE(math_export().exportList.isEmpty());

    // Two equal contours: "no" goes on with both, "yes" gives both lists up.
    handOver("CONTOUR_+", sq);
    handOver("CONTOUR_+", sq);
    h.messages().clear();
    h.messages().answerYesNo(false);
    EXPECT_EQ(run(1), 0);
    EXPECT_EQ(h.boxes().front(), 661);
    const std::string input = read_text(user() / "Modul_in.math");
    EXPECT_NE(input.find("CONTOUR_+"), input.rfind("CONTOUR_+"));
    EXPECT_EQ(std::string(math_result_text.text()), "Umfang : 1.00 mm\n");
    handOver("CONTOUR_+", sq);
    handOver("CONTOUR_-", sq);
    h.messages().answerYesNo(true);
    math_result_text = C_string();
    EXPECT_EQ(run(1), 0);
    EXPECT_TRUE(math_export().exportList.isEmpty());
    EXPECT_TRUE(math_export().resultList.isEmpty());
    EXPECT_TRUE(math_result_text.isEmpty());

    // Elements of different scales cannot be computed together.
    auto* g = new C_group;
    g->setName("CONTOUR_+");
    for (int i = 0; i < 4; ++i) {
        auto* copy = static_cast<CLINE*>(sq[static_cast<std::size_t>(i)]->copy());
        if (i == 2) copy->multiplyScale(2.0);
        copy->link(*g);
    }
    math_export_add(g);
    EXPECT_EQ(run(0), 667);

    // Nothing to export; a subcode without a letter writes the file and says 593.
    math_export().discardExported();
    EXPECT_EQ(run(0), 711);
    handOver("CONTOUR_+", sq);
    fs::remove(user() / "Modul_in.math");
    EXPECT_EQ(run(12), 593);
    EXPECT_TRUE(fs::exists(user() / "Modul_in.math"));
}

// The export list as the area commands leave it: each picked contour a group of its own named
// by its kind (the same contour twice: two groups), an oblique reference line refused (592)
// with the command reset, a horizontal one within 0.00001 taken as "REFERENCE".
TEST_F(Math_export, TheExportListAfterTheAreaCommands) {
    const auto path = searchPath(false);
    setenv("FAKE_MATH_OUT", "\\nUmfang = 1\\n", 1);
    square(0, 0, 10);
    square(50, 0, 5);
    auto names = [] {
        std::vector<std::string> out;
        C_tslist_iter<C_geometric> it(math_export().exportList);
        while (C_geometric* e = it.next()) out.push_back(e->name().str());
        return out;
    };
    h.start(make_command(142));
    h.point(5, 0);
    h.point(5, 0);
    h.start(make_command(143));
    h.point(52, 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"CONTOUR_+", "CONTOUR_+", "CONTOUR_-"}));
    C_tslist_iter<C_geometric> first(math_export().exportList);
    EXPECT_EQ(first.next()->asGroup()->memberCount(), 4) << "the four sides of the square";

    line(100, 0, 130, 0.00001);    // differs by 0.00001 in y only: still oblique
    line(100, 50, 130, 50.000009);  // below 0.00001: horizontal
    h.start(make_command(126));
    h.messages().clear();
    h.point(115, 0);
    EXPECT_EQ(h.boxes(), std::vector<int>{592});
    EXPECT_EQ(h.step(), 0);
    EXPECT_EQ(names().size(), 3u);
    h.point(115, 50);
    // The run that follows asks about the two equal outer contours (661).
    EXPECT_EQ(h.boxes().at(1), 661);
    const std::string input = read_text(user() / "Modul_in.math");
    EXPECT_NE(input.find("REFERENCE"), std::string::npos) << input;
}

TEST_F(Math_export, FailuresOfTheModuleAreReported) {
    const auto path = searchPath(false);
    const std::vector<CLINE*> sq = square(0, 0, 10);
    handOver("CONTOUR_+", sq);

    // A failing module: its exit code in a message.
    setenv("FAKE_MATH_EXIT", "2", 1);
    h.messages().clear();
    EXPECT_EQ(run(0), 0);
    ASSERT_EQ(h.boxTexts().size(), 1u);
    EXPECT_NE(h.boxTexts()[0].find(C_message(596).text()), std::string::npos);
    EXPECT_NE(h.boxTexts()[0].find("(areacalc 2)"), std::string::npos) << h.boxTexts()[0];
    unsetenv("FAKE_MATH_EXIT");

    // No output file, and an output with a word missing.
    EXPECT_EQ(run(0), 598);
    setenv("FAKE_MATH_OUT", "\\nUmfang = 3\\nFl\xe4" "che =\\n", 1);
    fs::remove(user() / "Modul_rslt.math");
    EXPECT_EQ(run(2), 593);
    EXPECT_FALSE(fs::exists(user() / "Modul_rslt.math"));   // no half a result file
    h.messages().clear();
    EXPECT_EQ(run(11), 593);
    EXPECT_TRUE(viewers.empty());
    fs::remove(user() / "Modul_out.math");
    unsetenv("FAKE_MATH_OUT");
    EXPECT_EQ(run(11), 598);

    // The exchange file cannot be written: the contours stay picked for the next try.
    math_export().discardExported();
    handOver("CONTOUR_+", sq);
    fs::remove(user() / "Modul_in.math");
    fs::create_directories(user() / "Modul_in.math");
    EXPECT_EQ(run(0), 664);
    EXPECT_EQ(math_export().exportList.count(), 1);
    fs::remove_all(user() / "Modul_in.math");
    EXPECT_EQ(C_file_stream::writeFailed, 0);   // the failure was answered, not left for others

    // The module neither beside the program nor on the search path: the start failure says so,
    // with the module's name.
    const auto none = std::make_unique<wendra_testing::Scoped_env>("PATH", "/nonexistent");
    h.messages().clear();
    EXPECT_EQ(run(0), 0);
    ASSERT_EQ(h.boxTexts().size(), 1u);
    EXPECT_EQ(h.boxes(), std::vector<int>{1490});
    EXPECT_NE(h.boxTexts()[0].find("areacalc"), std::string::npos) << h.boxTexts()[0];
}

TEST_F(Math_export, BeforeAnyRunThereIsNothingToShow) {
    h.messages().clear();
    EXPECT_EQ(run(6), 0);
    EXPECT_TRUE(h.messages().log().empty());
}

namespace {

// A screen that remembers how the blinks wait.
struct Pause_view : C_database_view {
    C_display* display = nullptr;
    std::vector<int> pauses;
    C_display* mainDisplay() override { return display; }
    void pause(int milliseconds) override { pauses.push_back(milliseconds); }
};

} // namespace

TEST_F(Math_export, BlinksWaitATimedSecond) {
    const std::vector<CLINE*> sq = square(0, 0, 10);
    handOver("CONTOUR_+", sq);
    handOver("CONTOUR_-", sq);
    Pause_view view;
    view.display = C_database_view::current ? C_database_view::current->mainDisplay() : nullptr;
    C_database_view* saved = C_database_view::current;
    C_database_view::current = &view;
    C_area_module_exchange exchange(math_export());
    exchange.blinkContours(true);
    exchange.blinkContours(false);
    C_tslist_iter<C_geometric> it(math_export().exportList);
    C_area_module_exchange::blinkGroup(*it.next());
    C_database_view::current = saved;
    EXPECT_EQ(view.pauses, (std::vector<int>{1000, 1000, 1000}));
}

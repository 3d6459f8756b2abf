// tests/shell/shell_functions_test.cpp - the built-in functions of the shell on a drawing:
// view all (109) and true size (116), paper format (6), new drawing (43), fit into the
// drawing area (126), the attribute, delete and select functions, the transformation of the
// selection (99, 100, 71), the axonometry (84), the command starters (16, 65, 117, 121), the
// outside tools (3, 11, 14, 18, 118) through fake programs, the diagnostic dumps (49) and the
// layer function (50).
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "commands/handlers/construction.h"
#include "commands/handlers/edit_support.h"
#include "database/undo.h"
#include "commands/handlers/item_number_actions.h"
#include "display/recording_display.h"
#include "core/pending_transform.h"
#include "dialogs/btx.h"
#include "core/platform.h"
#include "elements/group/axo.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "elements/pipe/pipe.h"
#include "elements/point/marker.h"
#include "shell/functions/debug_dump.h"
#include "shell/functions/grid_functions.h"
#include "shell/functions/layer_function.h"
#include "shell/functions/selection_functions.h"
#include "shell/functions/sheet_functions.h"
#include "shell/functions/starter_functions.h"
#include "shell/functions/transform_functions.h"
#include "shell/main_screen.h"
#include "shell/main_window.h"
#include "shell/menu/menu.h"
#include "shell/program_start.h"
#include "shell/screen_display.h"
#include "shell/view_functions.h"
#include "tests/shell/shell_fixture.h"

namespace {

constexpr double pi = 3.14159265358979323846;

struct Recorder : C_event_sink {
    std::vector<std::tuple<int, int, std::string>> calls;
    int call(int f, int s, const char* a) override {
        calls.emplace_back(f, s, a ? a : "");
        return 0;
    }
};

class Functions : public Shell_test, private C_headless_application {
protected:
    void SetUp() override {
        Shell_test::SetUp();
        for (int n = 0; n < C_layer_table::layer_count; ++n) layerStates_[n] = settings.layerTable().state(n);
        showAll_ = settings.layerTable().isShowAll();
        // Layers 1 to 20 editable, the others (200 among them) hidden.
        settings.layerTable().endShowAll();
        for (int n = 1; n <= 20; ++n) settings.layerTable().setEditable(n);
        area_ = *settings.drawingArea();
        unsetenv("DEVARO_HOME");
    }
    void TearDown() override {
        if (showAll_) settings.layerTable().showAll();
        for (int n = 0; n < C_layer_table::layer_count; ++n) settings.layerTable().setState(n, layerStates_[n]);
        settings.setDrawingArea(area_);
        if (screen_) {
            screen_display = nullptr;
            delete window_;   // with its main screen
            screen_ = nullptr;
            screen_ready = 0;
        }
        if (!savedPath_.empty()) setenv("PATH", savedPath_.c_str(), 1);
        C_debug_dump_function::output = &std::cout;
        C_debug_dump_function::input = &std::cin;
        Shell_test::TearDown();
    }
    // A main window with its main screen and canvas, the menus loaded.
    void makeScreen() {
        window_ = new C_main_window;
        window_->placeOnScreen(false);
        screen_ = new C_main_screen(&rec_, window_);
        screen_display = screen_->canvas();
        screen_->processRequests();
        rec_.calls.clear();   // the toggles of the loaded menus ran their functions
    }
    CLINE* line(double x0, double y0, double x1, double y1, int layer = 1) {
        C_attributes a;
        a.layer = static_cast<unsigned char>(layer);
        auto* l = new CLINE(C_point(x0, y0), C_point(x1, y1), a);
        database_.insert(l);
        return l;
    }
    void fakeProgram(const std::string& name, const std::string& body) {
        const auto dir = root_ / "bin";
        std::filesystem::create_directories(dir);
        const auto path = dir / name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        ::chmod(path.c_str(), 0755);
        if (savedPath_.empty()) savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
        setenv("PATH", (dir.string() + ":" + savedPath_).c_str(), 1);
    }
    std::string exchange(const char* name) { return (root_ / "temp" / name).string(); }
    static std::string slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static bool waitFor(const std::string& path) {
        for (int i = 0; i < 200 && !std::filesystem::exists(path); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return std::filesystem::exists(path);
    }

    Recorder rec_;
    C_main_window* window_ = nullptr;
    C_main_screen* screen_ = nullptr;
    std::string savedPath_;
    int layerStates_[C_layer_table::layer_count] = {};
    int showAll_ = 0;
    C_box area_;
};

TEST_F(Functions, ViewAllAndTrueSize) {
    // 109: a tenth of the extent on each side before the zoom's own fitting.
    EXPECT_EQ(C_view_all_function::marginBox(C_box(0, 0, 100, 50)), C_box(-10, -5, 110, 55));
    // 116: f = 1.3 x 1 x 420 / 420 on the A3 area; the right edge, not the width, counts.
    C_box b;
    ASSERT_TRUE(C_true_size_function::trueSizeBox(C_box(0, 0, 420, 297), 1.3, 1.0, b));
    EXPECT_NEAR(b.min.x, 48.46, 0.005);
    EXPECT_NEAR(b.min.y, 34.27, 0.005);
    EXPECT_NEAR(b.max.x, 371.54, 0.005);
    EXPECT_NEAR(b.max.y, 262.73, 0.005);
    ASSERT_TRUE(C_true_size_function::trueSizeBox(C_box(100, 0, 520, 297), 1.3, 1.0, b));
    const double f = 1.3 * 520 / 420;
    EXPECT_NEAR(b.min.x, 100 + (420 - 420 / f) / 2, 1e-9);
    EXPECT_FALSE(C_true_size_function::trueSizeBox(C_box(0, 0, 420, 297), 0.0, 1.0, b));
    // On the screen: an empty drawing shows 849; otherwise the view takes in the elements.
    makeScreen();
    C_view_all_function all(&rec_);
    all.execute(0, "arg");
    EXPECT_EQ(sink_.boxNumbers(), std::vector<int>{849});
    line(0, 0, 100, 50);
    all.execute(0, "arg");
    const C_box v = screen_display->viewBox();
    EXPECT_LE(v.min.x, -10 + 1e-9);
    EXPECT_GE(v.max.x, 110 - 1e-9);
    EXPECT_LE(v.min.y, -5 + 1e-9);
    C_true_size_function(&rec_).execute(0, "arg");
    EXPECT_TRUE(rec_.calls.empty());
}

TEST_F(Functions, Switches) {
    makeScreen();
    // Two calls of 51 with '2' bring the pointer style back to its start; 'x' does nothing.
    C_display_toggle_function pointer;
    const short start = screen_display->isCrosshairOn();
    pointer.execute(0, "2");
    EXPECT_NE(screen_display->isCrosshairOn(), start);
    pointer.execute(0, "x");
    EXPECT_NE(screen_display->isCrosshairOn(), start);
    pointer.execute(0, "2");
    EXPECT_EQ(screen_display->isCrosshairOn(), start);
    // 67 with '2' on closed groups opens them, a second '2' closes them again.
    C_database_toggle_function groups;
    database_.setGroupsOpen(0);
    groups.execute(0, "2");
    EXPECT_EQ(database_.groupsOpen(), 1);
    groups.execute(0, "2");
    EXPECT_EQ(database_.groupsOpen(), 0);
    groups.execute(0, "0");
    EXPECT_EQ(database_.groupsOpen(), 1);
    // 86 and 87: 'x' changes nothing, '2' flips.
    C_pipe& pipe = program_pipe();
    const std::int16_t centre = pipe.centreLine, second = pipe.secondSwitch;
    C_pipe_switch_a_function a;
    C_pipe_switch_b_function b;
    a.execute(0, "x");
    b.execute(0, "x");
    EXPECT_EQ(pipe.centreLine, centre);
    EXPECT_EQ(pipe.secondSwitch, second);
    a.execute(0, "2");
    b.execute(0, "0");
    EXPECT_EQ(pipe.centreLine, centre ? 0 : 1);
    EXPECT_EQ(pipe.secondSwitch, 0);
    pipe.centreLine = centre;
    pipe.secondSwitch = second;
    // 85: 0.5 is asked again, 0.51 stored.
    const double factor = settings.pipeBendFactor();
    sink_.answerNumber(0.5);
    sink_.answerNumber(0.51);
    C_factor_function().execute(0, "arg");
    EXPECT_DOUBLE_EQ(settings.pipeBendFactor(), 0.51);
    settings.setPipeBendFactor(factor);
    // The pending element of an ending command is erased and forgotten, its parts deleted.
    auto* pending = new CLINE(C_point(0, 0), C_point(1, 0));
    settings.setPendingElement(pending);
    settings.addPendingPart(new CLINE(C_point(0, 1), C_point(1, 1)));
    settings.setPendingState(3);
    EXPECT_EQ(C_pending_discard_function().execute(1, "arg"), 0);
    EXPECT_EQ(settings.pendingElement(), nullptr);
    EXPECT_EQ(settings.pendingPartCount(), 0);
    EXPECT_EQ(settings.pendingState(), 0);
    delete pending;
    EXPECT_EQ(C_pending_discard_function().execute(1, "arg"), 0);
}

TEST_F(Functions, PaperFormat) {
    makeScreen();
    auto shown = [&] { return std::string(screen_->paperFormatBox()->shownText().constData()); };
    settings.setDrawingArea(C_box(100, 50, 520, 347));
    C_paper_format_function f;
    f.execute(10000, "arg");
    EXPECT_NE(shown().find("X=520.00"), std::string::npos) << shown();
    EXPECT_NE(shown().find("Y=347.00"), std::string::npos);
    EXPECT_EQ(*settings.drawingArea(), C_box(100, 50, 520, 347));
    // Subcode 2 with A4 keeps the lower-left corner.
    sink_.answerNumber(7);   // outside 0..6: asked again
    sink_.answerNumber(4);
    f.execute(2, "arg");
    EXPECT_EQ(*settings.drawingArea(), C_box(100, 50, 397, 260));
    EXPECT_EQ(settings.paperFormat(), 4);
    EXPECT_EQ(shown(), " Format :  DIN A4\n X=297.00\n Y=210.00");
    // Subcode 1: a free format.
    settings.setDrawingArea(C_box(0, 0, 420, 297));
    sink_.answerNumber(500);
    sink_.answerNumber(300);
    f.execute(1, "arg");
    EXPECT_EQ(*settings.drawingArea(), C_box(0, 0, 500, 300));
    EXPECT_EQ(settings.paperFormat(), -1);
    EXPECT_EQ(shown(), C_paper_format_function::statusText(-1, 500, 300));
    // Subcode 3 with '2' twice gives back the canvas geometry.
    const QRect g = screen_display->geometry();
    f.execute(3, "2");
    EXPECT_EQ(settings.fitToSheet(), 1);
    f.execute(3, "2");
    EXPECT_EQ(settings.fitToSheet(), 0);
    EXPECT_EQ(screen_display->geometry(), g);
}

TEST_F(Functions, NewDrawing) {
    C_database* kept = C_database::instance;
    auto* db = new C_database;
    C_database::instance = db;
    db->insert(new CLINE(C_point(0, 0), C_point(1, 1)));
    db->setModified(1);
    settings.layerTable().setLayerName(5, "Achsen");
    C_new_drawing_function f(&rec_);
    // Layers are hidden: the warning 496 comes before the save question.
    sink_.answerYesNo(false);
    EXPECT_EQ(f.execute(0, "arg"), 0);
    EXPECT_EQ(C_database::instance, db);
    sink_.answerYesNo(true);
    sink_.answerSave(T_save_answer::cancel);
    EXPECT_EQ(f.execute(0, "arg"), 0);
    EXPECT_EQ(C_database::instance, db);
    EXPECT_EQ(sink_.shownNumbers(), (std::vector<int>{496, 496, 203}));
    db->setGroupsOpen(0);
    next_item_number = 9;
    next_balloon_number = 4;
    sink_.answerYesNo(true);
    sink_.answerSave(T_save_answer::discard);
    EXPECT_EQ(f.execute(0, "arg"), 0);
    // The item numbers start again, the balloons count on.
    EXPECT_EQ(next_item_number, 1);
    EXPECT_EQ(next_balloon_number, 4);
    next_balloon_number = 1;
    const int empty = C_database().elementCount();
    EXPECT_EQ(C_database::instance->elementCount(), empty);
    EXPECT_EQ(C_database::instance->groupsOpen(), 0);
    EXPECT_STREQ(settings.layerTable().layerName(5).text(), "");
    // Without changes nothing is asked.
    sink_.clear();
    C_database::instance->insert(new CLINE(C_point(0, 0), C_point(1, 1)));
    C_database::instance->setModified(0);
    f.execute(0, "arg");
    EXPECT_TRUE(sink_.shownNumbers().empty());
    EXPECT_EQ(C_database::instance->elementCount(), empty);
    delete C_database::instance;
    C_database::instance = kept;
}

// The save question of quit (45) and new drawing (203): the changes go when they were
// discarded or really saved (function 13, subcode 48, answered done and the drawing no longer
// changed); otherwise the drawing and the program stay as they are.
TEST_F(Functions, TheSaveQuestionSavesDiscardsOrKeepsTheChanges) {
    struct Saver : C_event_sink {
        int status = 0;
        bool clears = true;
        std::vector<std::pair<int, int>> calls;
        int call(int f, int s, const char*) override {
            calls.emplace_back(f, s);
            if (f == 13 && s == 48 && clears && (status == 0 || status == 1)) C_database::instance->setModified(0);
            return status;
        }
    };
    struct Case {
        const char* name;
        T_save_answer answer;
        int status;    // of the save
        bool clears;   // the save leaves the drawing unchanged
        bool gone;     // the changes may go: the program ends, the new drawing comes
    } const cases[] = {
        {"discarded", T_save_answer::discard, 0, true, true},
        {"cancelled", T_save_answer::cancel, 0, true, false},
        {"saved", T_save_answer::save, 0, true, true},
        {"saved with a prompt status", T_save_answer::save, 1, true, true},
        {"the save failed", T_save_answer::save, 49, false, false},
        {"the file name was cancelled", T_save_answer::save, 0, false, false},
    };
    C_database* kept = C_database::instance;
    settings.layerTable().showAll();
    static int exited;
    auto* previousHook = C_quit_function::exitHook;
    C_quit_function::exitHook = [](int status) { exited = status + 1; };
    for (const Case& c : cases) {
        for (int function : {1, 43}) {
            auto* db = new C_database;
            C_database::instance = db;
            db->insert(new CLINE(C_point(0, 0), C_point(1, 1)));
            db->setModified(1);
            Saver saver;
            saver.status = c.status;
            saver.clears = c.clears;
            sink_.clear();
            sink_.answerSave(c.answer);
            exited = 0;
            if (function == 1) C_quit_function(&saver).execute(0, "arg");
            else C_new_drawing_function(&saver).execute(0, "arg");
            const std::string where = std::string(c.name) + ", function " + std::to_string(function);
            EXPECT_EQ(sink_.shownNumbers(), (std::vector<int>{function == 1 ? 45 : 203})) << where;
            using Calls = std::vector<std::pair<int, int>>;
            const Calls saved = c.answer == T_save_answer::save ? Calls{{13, 48}} : Calls{};
            EXPECT_EQ(saver.calls, saved) << where;
            if (function == 1) EXPECT_EQ(exited, c.gone ? 1 : 0) << where;
            // The new database may take the old one's address: its emptiness tells them apart.
            else EXPECT_EQ(C_database::instance->elementCount() == C_database().elementCount(), c.gone) << where;
            delete C_database::instance;   // the kept drawing, or the new one
        }
    }
    // Without changes nothing is asked and the program ends.
    C_database::instance = new C_database;
    sink_.clear();
    exited = 0;
    C_quit_function(&rec_).execute(0, "arg");
    EXPECT_EQ(exited, 1);
    EXPECT_TRUE(sink_.shownNumbers().empty());
    delete C_database::instance;
    C_database::instance = kept;
    C_quit_function::exitHook = previousHook;
    settings.layerTable().endShowAll();
}

TEST_F(Functions, FitIntoTheDrawingArea) {
    EXPECT_DOUBLE_EQ(C_fit_to_paper_function::fitFactor(C_box(10, 10, 110, 60), C_box(0, 0, 420, 297)), 4.2);
    EXPECT_EQ(C_fit_to_paper_function::fitFactor(C_box(10, 10, 10, 60), C_box(0, 0, 420, 297)), 0.0);
    settings.setDrawingArea(C_box(0, 0, 420, 297));
    settings.setOrigin(C_point(0, 0));
    CLINE* l = line(10, 10, 110, 60);
    C_fit_to_paper_function f(&rec_);
    sink_.answerYesNo(false);
    f.execute(0, "arg");
    EXPECT_EQ(l->segment().start, C_point(10, 10));
    sink_.answerYesNo(true);
    f.execute(0, "arg");
    EXPECT_NEAR(l->segment().start.x, 0, 1e-9);
    EXPECT_NEAR(l->segment().end.x, 420, 1e-9);
    EXPECT_NEAR(l->segment().end.y, 210, 1e-9);
    EXPECT_NEAR(l->getScale(), 1.0 / 4.2, 1e-9);
    // A vertical line alone has no width: nothing changes (no division by zero).
    database_.remove(l);
    CLINE* v = line(5, 0, 5, 10);
    sink_.answerYesNo(true);
    f.execute(0, "arg");
    EXPECT_EQ(v->segment().start, C_point(5, 0));
}

TEST_F(Functions, AttributesDeleteAndSelect) {
    CLINE* a = line(0, 0, 10, 0);
    CLINE* hidden = line(0, 5, 10, 5, 200);
    database_.select(a);
    settings.setCurrentColour(7);
    C_attribute_function attr;
    sink_.answerYesNo(false);
    attr.execute(0, "arg");
    EXPECT_NE(a->attributes().colour, 7);
    sink_.answerYesNo(true);
    attr.execute(0, "arg");
    EXPECT_EQ(a->attributes().colour, 7);
    // Subcode 7: a fill colour outside the table shows 722 and asks no yes/no question.
    sink_.clear();
    sink_.answerNumber(999);
    attr.execute(7, "arg");
    EXPECT_EQ(sink_.boxNumbers(), std::vector<int>{722});
    // An empty selection still asks.
    database_.clearSelection();
    sink_.clear();
    attr.execute(5, "arg");
    EXPECT_EQ(sink_.shownNumbers(), std::vector<int>{869});
    // 113 selects what is on shown layers only.
    C_select_all_function(&rec_).execute(0, "arg");
    EXPECT_EQ(database_.selection()->count(), 1);
    EXPECT_EQ(database_.selection()->get(), a);
    database_.clearSelection();
    // 44: points inside nested groups go; 44 with subcode 5 asks nothing.
    auto* p1 = new CMARKER(C_point(1, 1), 0, 0.0, C_string(""), 0);
    database_.insert(p1);
    C_tslist<C_geometric> members;
    auto* p2 = new CMARKER(C_point(2, 2), 0, 0.0, C_string(""), 0);
    members.append(p2);
    auto* g = new C_group(members);
    members.clear();
    database_.insert(g);
    const int before = database_.elementCount();
    C_delete_auxiliary_function del;
    sink_.clear();
    del.execute(5, "arg");
    EXPECT_TRUE(sink_.shownNumbers().empty());
    sink_.answerYesNo(true);
    del.execute(1, "arg");
    EXPECT_EQ(database_.elementCount(), before - 2);
    EXPECT_TRUE(g->isEmpty());
    (void)hidden;
}

TEST_F(Functions, TransformationOfTheSelection) {
    CLINE* l = line(0, 0, 5, 0);
    database_.select(l);
    C_transform t;
    t.translation(C_point(10, 0));
    pending_transform.setMatrix(t);
    pending_transform.setMode(4);
    pending_transform.setFlag(3);
    C_transform_function f(&rec_);
    EXPECT_EQ(f.execute(0, "arg"), 0);
    // The source line and copies at 10, 20 and 30; the source is selected, the copies not.
    std::vector<double> starts;
    C_member_iter it(*database_.rootGroup());
    while (C_geometric* e = it.next()) starts.push_back(static_cast<CLINE*>(e)->segment().start.x);
    std::sort(starts.begin(), starts.end());
    EXPECT_EQ(starts, (std::vector<double>{0, 10, 20, 30}));
    ASSERT_EQ(database_.selection()->count(), 1);
    EXPECT_EQ(construction().kind(), 20);
    EXPECT_EQ(construction().list(2).size(), 3u);
    // Mode 2: the copy is the new selection.
    pending_transform.setMode(2);
    f.execute(0, "arg");
    ASSERT_EQ(database_.selection()->count(), 1);
    C_geometric* copy = nullptr;
    {
        C_tslist_iter<C_geometric> s(*database_.selection());
        copy = s.next();
    }
    EXPECT_NE(copy, l);
    EXPECT_EQ(static_cast<CLINE*>(copy)->segment().start, C_point(10, 0));
    EXPECT_EQ(l->segment().start, C_point(0, 0));
    // Modes 1 and 3 leave elements on hidden layers alone; mode 7 does nothing.
    database_.clearSelection();
    CLINE* h = line(0, 9, 1, 9, 200);
    database_.select(h);
    for (int mode : {1, 3, 7}) {
        pending_transform.setMode(static_cast<std::int16_t>(mode));
        f.execute(0, "arg");
        EXPECT_EQ(h->segment().start, C_point(0, 9)) << mode;
    }
    // 99: with a selection it applies 100, without one it starts command 185.
    C_transform_start_function start(&rec_);
    start.execute(0, "arg");
    database_.clearSelection();
    start.execute(0, "arg");
    ASSERT_EQ(rec_.calls.size(), 2u);
    EXPECT_EQ(rec_.calls[0], std::make_tuple(100, 0, std::string("arg")));
    EXPECT_EQ(rec_.calls[1], std::make_tuple(20, 185, std::string("arg")));
    EXPECT_EQ(C_construction_function(&rec_).execute(0, "arg"), 0);
    pending_transform.setMode(0);
}

// "Rückgängig" (64) takes back the last change whatever it was: a transformation of the
// selection to its old place, its copies out of the drawing, a command's recorded step, an
// insertion; with nothing to take back it says so and changes nothing.
TEST_F(Functions, UndoTakesBackTheLastChangeWhateverItWas) {
    construction().clearUndoable();
    program_undo().setValid(0);
    C_clear_selection_function undo(&rec_);
    sink_.clear();
    EXPECT_EQ(undo.execute(0, "arg"), 0);
    EXPECT_EQ(sink_.boxNumbers(), std::vector<int>{1311});

    C_transform t;
    t.translation(C_point(10, 0));
    pending_transform.setMatrix(t);
    C_transform_function transform(&rec_);
    auto empty = [&] {
        std::vector<C_geometric*> all;
        C_member_iter it(*database_.rootGroup());
        while (C_geometric* e = it.next()) all.push_back(e);
        for (C_geometric* e : all) database_.remove(e);
    };
    auto starts = [&] {
        std::vector<double> xs;
        C_member_iter it(*database_.rootGroup());
        while (C_geometric* e = it.next()) xs.push_back(static_cast<CLINE*>(e)->segment().start.x);
        std::sort(xs.begin(), xs.end());
        return xs;
    };
    struct Row {
        const char* what;
        int mode;
        int flag;
        std::vector<double> transformed;   // the lines' starts after the transformation
    } const rows[] = {
        {"moved", 1, 0, {10}},
        {"copied, the copy selected", 2, 0, {0, 10}},
        {"copied three times", 4, 3, {0, 10, 20, 30}},
        {"moved with the members on shown layers", 6, 0, {10}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        empty();
        CLINE* l = line(0, 0, 5, 0);
        database_.select(l);
        pending_transform.setMode(static_cast<std::int16_t>(r.mode));
        pending_transform.setFlag(static_cast<std::int16_t>(r.flag));
        // The menu road between the transformation and the undo runs other functions.
        rec_.calls.clear();
        ASSERT_EQ(transform.execute(0, "arg"), 0);
        EXPECT_EQ(starts(), r.transformed);
        sink_.clear();
        EXPECT_EQ(undo.execute(0, "arg"), 0);
        EXPECT_EQ(starts(), std::vector<double>{0});   // back in place, nothing else
        EXPECT_EQ(l->segment().start, C_point(0, 0));
        EXPECT_EQ(sink_.boxNumbers(), std::vector<int>{});
        // The next undo takes back the change before: the insertion of the line.
        EXPECT_EQ(undo.execute(0, "arg"), 0);
        EXPECT_EQ(starts(), std::vector<double>{});
    }

    // An insertion after a transformation is the newer change: it goes first, then the
    // transformation is taken back.
    empty();
    CLINE* moved = line(0, 0, 5, 0);
    database_.select(moved);
    pending_transform.setMode(1);
    transform.execute(0, "arg");
    line(50, 0, 60, 0);
    EXPECT_EQ(starts(), (std::vector<double>{10, 50}));
    undo.execute(0, "arg");
    EXPECT_EQ(starts(), std::vector<double>{10});
    undo.execute(0, "arg");
    EXPECT_EQ(starts(), std::vector<double>{0});

    // A command's recorded step (a rotation of one element) comes back the same way, and a
    // record that names an element taken out of the drawing meanwhile is not executed.
    C_transform turn;
    turn.rotationAboutPoint(C_point(0, 0), pi / 2);
    for (bool removedMeanwhile : {false, true}) {
        SCOPED_TRACE(removedMeanwhile ? "its element removed" : "recorded");
        empty();
        CLINE* keep = line(100, 0, 110, 0);
        CLINE* turned = line(0, 0, 5, 0);
        turned->transform(turn);
        C_mglist m(4);
        m.append(turned);
        fresh_undo_record().record(nullptr, turn, &m, nullptr, nullptr, 16);
        if (removedMeanwhile) database_.remove(turned);
        sink_.clear();
        undo.execute(0, "arg");
        if (removedMeanwhile) {
            EXPECT_EQ(starts(), std::vector<double>{});   // the newest insertion still there went
            EXPECT_FALSE(keep->isLinked());
        } else {
            EXPECT_NEAR(turned->segment().end.x, 5.0, 1e-9);
            EXPECT_NEAR(turned->segment().end.y, 0.0, 1e-9);
            EXPECT_EQ(starts(), (std::vector<double>{0, 100}));
        }
    }
    pending_transform.setMode(0);
    pending_transform.setFlag(0);
}

TEST_F(Functions, AxisAnglesOfTheAxonometry) {
    const int unit = settings.angleUnit();
    const int type = settings.axoType();
    const double i0 = settings.axoAngleI(), j0 = settings.axoAngleJ();
    settings.setAngleUnit(360);
    C_axonometry_function f;
    const double deg = pi / 180.0;
    program_axo();   // made on first use from the settings (isometric: 30 and 150 degrees)
    settings.setAxoType(4);
    settings.setAxoAngleI(20 * deg);
    settings.setAxoAngleJ(160 * deg);
    // 30 and 30 degrees: accepted as type 4 with axis j at 150 degrees.
    EXPECT_TRUE(C_axonometry_function::anglesAccepted(30 * deg, 30 * deg, 0.1 * deg));
    sink_.answerText("30");
    sink_.answerText("30");
    f.execute(4, "arg");
    EXPECT_EQ(settings.axoType(), 4);
    EXPECT_NEAR(settings.axoAngleI(), 30 * deg, 1e-9);
    EXPECT_NEAR(settings.axoAngleJ(), 150 * deg, 1e-9);
    // 45 and 45: tan x tan = 1 is not below 1 - t.
    EXPECT_FALSE(C_axonometry_function::anglesAccepted(45 * deg, 45 * deg, 0.1 * deg));
    sink_.clear();
    sink_.answerText("45");
    sink_.answerText("45");
    f.execute(4, "arg");
    EXPECT_EQ(sink_.boxNumbers(), std::vector<int>{641});
    EXPECT_NEAR(settings.axoAngleI(), 30 * deg, 1e-9);
    // Both answers unchanged: nothing, not even the type.
    sink_.clear();
    sink_.answerOffered();
    sink_.answerOffered();
    f.execute(4, "arg");
    EXPECT_TRUE(sink_.boxNumbers().empty());
    EXPECT_EQ(settings.axoType(), 4);
    // "iso": isometric without the second question.
    sink_.clear();
    sink_.answerText("iso");
    f.execute(4, "arg");
    EXPECT_EQ(settings.axoType(), 1);
    EXPECT_EQ(sink_.shownNumbers(), std::vector<int>{636});
    // Planes: subcode 1 twice changes once.
    program_axo().setPlane(axo_plane_ij);
    f.execute(1, "arg");
    EXPECT_EQ(program_axo().plane(), axo_plane_ik);
    f.execute(1, "arg");
    EXPECT_EQ(program_axo().plane(), axo_plane_ik);
    f.execute(3, "arg");
    EXPECT_EQ(program_axo().plane(), axo_plane_ij);
    f.execute(0, "arg");
    EXPECT_NE(program_axo().crosshairMode(), 0);
    program_axo().setCrosshairMode(0);
    settings.setAngleUnit(unit);
    settings.setAxoType(type);
    settings.setAxoAngleI(i0);
    settings.setAxoAngleJ(j0);
    program_axo().initFromSettings();
}

TEST_F(Functions, CommandStarters) {
    EXPECT_EQ(C_selection_command_function::commandFor(4, true), 68);
    EXPECT_EQ(C_selection_command_function::commandFor(4, false), 69);
    EXPECT_EQ(C_selection_command_function::commandFor(12, true), -1);
    C_selection_command_function sel(&rec_);
    sel.execute(4, "arg");
    database_.select(line(0, 0, 1, 1));
    sel.execute(4, "arg");
    EXPECT_EQ(sel.execute(12, "arg"), 0);
    C_pick_command_function(&rec_).execute(0, "arg");
    settings.dimensionStyle().hv = 32;
    C_command_function(&rec_).execute(0, "arg");
    settings.dimensionStyle().hv = 16;
    C_command_function(&rec_).execute(0, "arg");
    settings.dimensionStyle().hv = 0;
    C_measure_start_function(&rec_).execute(0, "arg");   // editor loop 1: the repeating 272
    std::vector<int> started;
    for (const auto& c : rec_.calls) {
        EXPECT_EQ(std::get<0>(c), 20);
        EXPECT_EQ(std::get<2>(c), "arg");
        started.push_back(std::get<1>(c));
    }
    EXPECT_EQ(started, (std::vector<int>{68, 69, 90, 267, 272}));
}

TEST_F(Functions, OutsideToolsThroughArgumentVectors) {
    // 18 runs the user's line through the command interpreter; its exit status decides.
    C_system_command_function sys;
    EXPECT_EQ(sys.execute(0, ""), 0);
    EXPECT_EQ(sys.execute(0, "true"), 0);
    EXPECT_EQ(sys.execute(0, "exit 1"), 148);
    // 118: the text editor with the line-style file of the user directory as its one argument.
    const std::string seen = (root_ / "editor-args").string();
    fakeProgram("fake-editor", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + seen + "'");
    const C_string editor = text_editor_program;
    text_editor_program = (root_ / "bin" / "fake-editor").c_str();
    EXPECT_EQ(C_linestyle_edit_function(&rec_).execute(12, "arg"), 0);
    text_editor_program = editor;
    EXPECT_EQ(slurp(seen), (user() / "lib" / "linestyles" / "12").string() + "\n");
    // 11 and 14 start their programs without waiting and without arguments.
    const std::string g = (root_ / "glyphcraft-ran").string(), m = (root_ / "menucraft-ran").string();
    fakeProgram("glyphcraft", "echo $# > '" + g + "'");
    fakeProgram("menucraft", "echo $# > '" + m + "'");
    C_font_editor_function().execute(0, "arg");
    C_menu_editor_function().execute(0, "arg");
    ASSERT_TRUE(waitFor(g));
    ASSERT_TRUE(waitFor(m));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(slurp(g), "0\n");
    // Without the programs nothing is reported.
    setenv("PATH", "/nonexistent", 1);
    sink_.clear();
    C_font_editor_function().execute(0, "arg");
    C_linestyle_edit_function(&rec_).execute(3, "arg");
    EXPECT_TRUE(sink_.boxNumbers().empty());
}

TEST_F(Functions, MenuChooser) {
    makeScreen();
    std::filesystem::create_directories(user() / "menu");
    std::ofstream(user() / "menu" / "mine") << "x";
    const std::string answer = exchange("aktuelles_menu.txt"), list = exchange("menuauswahl.txt");
    fakeProgram("panelpick", "cp '" + list + "' '" + exchange("seen.txt") + "'\nprintf 'ok\\n$menu\\\\raster\\n' > '" +
                                 answer + "'");
    C_menu_choice_function f;
    EXPECT_EQ(f.execute(3, "arg"), 0);   // queued: the load waits for the end of the event
    EXPECT_EQ(screen_->subMenuSlot(), -1);
    screen_->processRequests();
    EXPECT_GE(screen_->subMenuSlot(), 0);
    std::istringstream seen(slurp(exchange("seen.txt")));
    std::string line;
    std::getline(seen, line);
    EXPECT_EQ(line, "~menu\\mine");
    int installed = 0;
    while (std::getline(seen, line)) {
        EXPECT_EQ(line.rfind("$menu\\", 0), 0u) << line;
        ++installed;
    }
    EXPECT_GT(installed, 20);
    // No "ok": nothing is loaded. Subcode 2 with an empty answer loads nothing.
    fakeProgram("panelpick", "printf 'no\\nraster\\n' > '" + answer + "'");
    EXPECT_EQ(f.execute(3, "arg"), 0);
    EXPECT_EQ(screen_->queuedRequests(), 0);
    sink_.answerText("");
    EXPECT_EQ(f.execute(2, "arg"), 0);
    EXPECT_EQ(screen_->queuedRequests(), 0);
    EXPECT_EQ(f.execute(7, "arg"), 0);
}

TEST_F(Functions, DiagnosticDumps) {
    std::ostringstream out;
    C_debug_dump_function::output = &out;
    C_debug_dump_function d;
    d.execute(0, "arg");
    EXPECT_EQ(out.str(), "--------- print database ---------\n------------------------------------------\n");
    // Two vertical strips of width 1: area 20, centroid (1, 5) and the moments.
    out.str("");
    std::istringstream in("-1");
    C_debug_dump_function::input = &in;
    database_.select(line(0, 0, 0, 10));
    database_.select(line(1, 0, 1, 10));
    database_.select(line(0, 0, 0.00001, 10));   // not a strip, however steep
    d.execute(3, "arg");
    EXPECT_EQ(out.str(),
              "nur senkrechte Schraffuren\nIntervallbreite : \nFlaeche: 20\n\nSchwerpunkt : Sx : 1 Sy : 5\n"
              "lokales Flaechentraegheitsmomente\nIx : 83.3333 Iy : 0.833333\n"
              "Flaechentraegheitsmomente\nIx : 166.667 Iy : 6.66667\n");
    // Subcode 5 stops at the first selected element that is no group.
    database_.clearSelection();
    C_tslist<C_geometric> none;
    auto* g1 = new C_group(none);
    auto* g2 = new C_group(none);
    database_.insert(g1);
    database_.insert(g2);
    database_.select(g1);
    database_.select(line(5, 5, 6, 6));
    database_.select(g2);
    sink_.answerText("1200");
    d.execute(5, "arg");
    EXPECT_STREQ(g1->getAttribute("ST.LAENGE").text(), "1200");
    EXPECT_STREQ(g2->getAttribute("ST.LAENGE").text(), "");
    out.str("");
    EXPECT_EQ(d.execute(7, "arg"), 0);
    EXPECT_EQ(d.execute(-1, "arg"), 0);
    EXPECT_EQ(out.str(), "");
}

TEST_F(Functions, LayerFunction) {
    C_layer_table& t = settings.layerTable();
    // A report line for layer 12, editable, colour 5, name A reads back the same.
    t.setEditable(12);
    t.setLayerName(12, "A");
    settings.setLayerColour(12, 5);
    const std::string report = C_layer_function::occupancyReport("teil.wdn");
    int layerLines = 0;
    std::istringstream lines(report);
    for (std::string l; std::getline(lines, l);)
        if (l.find("editieren") != std::string::npos || l.find("anzeigen") != std::string::npos ||
            l.find("    -    ") != std::string::npos)
            ++layerLines;
    EXPECT_EQ(layerLines, 254);
    t.setOff(12);
    t.setLayerName(12, "");
    settings.setLayerColour(12, 0);
    C_layer_function::readOccupancyText(report);
    EXPECT_NE(t.state(12) & layer_editable, 0);
    EXPECT_STREQ(t.layerName(12).text(), "A");
    EXPECT_EQ(settings.layerPen(12), 5);
    // The title line names layer 0 after the drawing.
    EXPECT_STREQ(t.layerName(0).text(), "teil.wdn");
    EXPECT_EQ(t.state(0) & (layer_editable | layer_drawable), 0);
    // Subcode 24: layers 3, 7, 8 and 9 editable, the others off, all used.
    C_layer_function f;
    f.execute(24, "3,7-9");
    for (int n = 1; n <= 254; ++n) {
        const bool editable = n == 3 || (n >= 7 && n <= 9);
        EXPECT_EQ((t.state(n) & layer_editable) != 0, editable) << n;
        EXPECT_NE(t.state(n) & layer_used, 0) << n;
    }
    // Subcode 9: 4 is asked again, 2 fills empty names until the mode is restored.
    const int mode = t.mergeMode();
    sink_.answerNumber(4);
    sink_.answerNumber(2);
    f.execute(9, "arg");
    EXPECT_EQ(t.mergeMode(), layer_merge_fill);
    t.restoreMergeMode();
    EXPECT_EQ(t.mergeMode(), mode);
    // The line-type table: pass 4 runs after pass 2.
    C_layer_function::parseLineTypeTable("Stift\negal\t3\t40\n2\t3\t41\n#\t1\t1\n");
    for (int row : {0, 1, 3, 60}) EXPECT_EQ(settings.lineTypeLayer(row, 3), 40) << row;
    EXPECT_EQ(settings.lineTypeLayer(2, 3), 41);
    EXPECT_EQ(settings.lineTypeLayer(1, 1), 0);
    EXPECT_EQ(settings.layerByAttributes(), 1);
    EXPECT_EQ(settings.layerTableColumn(), 1);
    EXPECT_NE(slurp(exchange("ebenen.txt")).find("0 0 40 0"), std::string::npos);
    // A missing file: 1169, the table on with every entry 0.
    sink_.clear();
    f.execute(25, "1");
    EXPECT_EQ(sink_.boxNumbers(), std::vector<int>{1169});
    EXPECT_EQ(settings.lineTypeLayer(2, 3), 0);
    f.execute(25, "0");
    EXPECT_EQ(settings.layerByAttributes(), 0);
    sink_.clear();
    f.execute(26, "arg");
    EXPECT_EQ(sink_.boxNumbers(), std::vector<int>{1170});
    // An invalid layer: 82.
    sink_.clear();
    sink_.answerNumber(300);
    f.execute(2, "arg");
    EXPECT_EQ(sink_.boxNumbers(), std::vector<int>{82});
    // The window's callbacks: rows 5 to 258 are layers 1 to 254.
    sink_.clear();
    f.documentEvent(1003, 5, 4);
    f.documentEvent(1003, 5, 259);
    EXPECT_TRUE(sink_.boxNumbers().empty());
    if (!settings.layerManagement()) {
        f.documentEvent(1003, 5, 16);
        EXPECT_EQ(sink_.boxNumbers(), std::vector<int>{1163});
    }
    f.documentEvent(1001, 22, 16);   // the colour of layer 12
    EXPECT_TRUE(f.editing());
    f.setEditText("20");
    sink_.clear();
    f.fieldEdited(0);
    EXPECT_EQ(sink_.boxNumbers(), std::vector<int>{710});
    f.documentEvent(1001, 22, 16);
    f.setEditText("7");
    f.fieldEdited(0);
    EXPECT_EQ(settings.layerPen(12), 7);
    // The comment column: the text editor edits an exchange file; its first line is the name.
    fakeProgram("fake-editor", "printf 'Neu\\r\\nrest' > \"$1\"");
    const C_string editor = text_editor_program;
    text_editor_program = (root_ / "bin" / "fake-editor").c_str();
    f.documentEvent(1001, 24, 16);
    text_editor_program = editor;
    EXPECT_STREQ(t.layerName(12).text(), "Neu");
    EXPECT_EQ(C_layer_function::rowText(12).rfind("12\t", 0), 0u);
    t.pushMergeMode();
    t.clearNames();
    t.restoreMergeMode();
}

} // namespace

// tests/commands/fit_commands_test.cpp - the fit commands: a fit attached once with its deviations
// and tolerance form, the fit table growing by rows and dimensions and shrinking until its drawing
// goes, sizes above the table's range, switching the display of the deviations, and showing a
// dimension's row and a row's dimensions.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file_stream.h"
#include "database/drawing_file.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "tests/commands/dimension_fixture.h"

namespace {

using namespace command_testing;

class Fit_commands : public Dimension_test {
protected:
    Fit_commands() {
        fit_tolerance().execute(0, "H7");
        fit_table().execute(0, "1");
    }
    void run(int command, CDIMENSION& d) {
        start(command);
        pickDimension(d);
        h.cancel();
    }
};

TEST_F(Fit_commands, AFitIsAttachedOnceWithItsDeviationsAndToleranceForm) {
    for (int shown : {0, 1}) {
        SCOPED_TRACE(shown);
        reset_fit_state();
        fit_tolerance().execute(0, "H7");
        fit_table().execute(0, "1");
        fit_table().execute(1, shown ? "1" : "0");
        CDIMENSION* d = linear(C_point(0, 100.0 * shown), C_point(20, 100.0 * shown), C_point(10, 100.0 * shown + 10));
        run(211, *d);
        const C_dim_params& p = d->params();
        EXPECT_STREQ(p.suffix.text(), " H7");
        EXPECT_STREQ(p.upper.text(), "0.0210");   // H7 over 18 to 30: +21 µm
        EXPECT_STREQ(p.lower.text(), "0.0000");
        EXPECT_EQ(p.toleranced, shown ? 14 : 0);

        // A second run finds the fit text and changes nothing.
        fit_tolerance().execute(0, "h6");
        run(211, *d);
        EXPECT_STREQ(p.suffix.text(), " H7");
        EXPECT_STREQ(p.upper.text(), "0.0210");
        EXPECT_EQ(fit_table().rowCount(), 1);
        EXPECT_EQ(fit_table().row(0).count, 1);
    }
}

TEST_F(Fit_commands, TheTableGrowsAndShrinksWithItsFittedDimensions) {
    CDIMENSION* a = linear(C_point(0, 0), C_point(20, 0), C_point(10, 10));
    CDIMENSION* b = linear(C_point(0, 50), C_point(20, 50), C_point(10, 60));
    CDIMENSION* c = linear(C_point(0, 100), C_point(30, 100), C_point(15, 110));
    run(211, *a);
    ASSERT_TRUE(fit_table().tableGroup());
    EXPECT_STREQ(fit_table().tableGroup()->name().text(), "pmt");
    run(211, *b);
    run(211, *c);
    ASSERT_EQ(fit_table().rowCount(), 2);   // 20 H7 twice, 30 H7 once
    EXPECT_EQ(fit_table().row(0).count, 2);
    EXPECT_EQ(fit_table().row(1).count, 1);

    run(215, *c);   // its row goes with it
    EXPECT_TRUE(c->fitText().isEmpty());
    EXPECT_TRUE(c->params().upper.isEmpty());
    EXPECT_TRUE(c->params().lower.isEmpty());
    EXPECT_EQ(fit_table().rowCount(), 1);
    ASSERT_TRUE(fit_table().tableGroup());

    run(215, *a);
    EXPECT_EQ(fit_table().rowCount(), 1);
    EXPECT_EQ(fit_table().row(0).count, 1);
    run(215, *b);   // the last row: the drawing goes and the table starts at (25, 25) again
    EXPECT_EQ(fit_table().rowCount(), 0);
    EXPECT_FALSE(fit_table().tableGroup());
    EXPECT_TRUE(near(fit_table_position(), C_point(25, 25)));
    for (C_geometric* e : elements()) EXPECT_NE(std::string(e->name().text()), "pmt");

    run(211, *c);
    EXPECT_EQ(fit_table().rowCount(), 1);
    EXPECT_TRUE(fit_table().tableGroup());
}

// An opened drawing finds its table and rows again, through the list of the root's members the
// load keeps and, once that no longer holds, along the ring.
TEST_F(Fit_commands, AnOpenedDrawingFindsItsTableAndRows) {
    CDIMENSION* a = linear(C_point(0, 0), C_point(20, 0), C_point(10, 10));
    CDIMENSION* b = linear(C_point(0, 50), C_point(30, 50), C_point(15, 60));
    run(211, *a);
    run(211, *b);
    ASSERT_EQ(fit_table().rowCount(), 2);
    std::vector<unsigned char> bytes;
    {
        C_output_file out(bytes);
        ASSERT_TRUE(write_drawing(out, h.database()).ok());
    }
    fit_table().clear();
    C_database back;
    ASSERT_TRUE(read_drawing_buffer(bytes.data(), bytes.size(), back).ok());
    C_database* const saved = C_database::instance;
    C_database::instance = &back;
    for (bool listed : {true, false}) {
        SCOPED_TRACE(listed);
        if (!listed) back.insert(new CLINE(C_point(0, 0), C_point(1, 1)));
        ASSERT_EQ(back.rootMembersInOrder() != nullptr, listed);
        fit_table().clear();
        fit_table().rebuildFromDrawing();
        ASSERT_TRUE(fit_table().tableGroup());
        EXPECT_EQ(fit_table().tableGroup()->owner(), back.rootGroup());
        EXPECT_EQ(fit_table().rowCount(), 2);
    }
    fit_table().clear();
    C_database::instance = saved;
}

TEST_F(Fit_commands, SizesAboveTheRangeAndMissingTablesLeaveTheDimension) {
    CDIMENSION* big = linear(C_point(0, 0), C_point(700, 0), C_point(350, 10));
    run(211, *big);
    EXPECT_EQ(h.boxes().back(), 851);
    EXPECT_TRUE(big->fitText().isEmpty());
    EXPECT_TRUE(big->params().upper.isEmpty());
    EXPECT_EQ(fit_table().rowCount(), 0);

    fit_tolerance().execute(0, "Q99");   // no such table
    CDIMENSION* d = linear(C_point(0, 50), C_point(20, 50), C_point(10, 60));
    run(211, *d);
    EXPECT_EQ(h.boxes().back(), 850);
    EXPECT_TRUE(d->fitText().isEmpty());
    EXPECT_EQ(fit_table().rowCount(), 0);
}

TEST_F(Fit_commands, TogglingTheDeviationDisplay) {
    struct Case {
        int before, once, twice;
    };
    CDIMENSION* d = linear(C_point(0, 0), C_point(20, 0), C_point(10, 10));
    for (const Case& c : {Case{0, 14, 0}, Case{14, 0, 14}, Case{6, 0, 14}, Case{8, 14, 0}}) {
        d->params().toleranced = static_cast<unsigned char>(c.before);
        d->params().ps |= 0x20;
        run(228, *d);
        EXPECT_EQ(d->params().toleranced, c.once) << c.before;
        EXPECT_EQ(d->params().ps & 0x20, 0);
        run(228, *d);
        EXPECT_EQ(d->params().toleranced, c.twice) << c.before;
    }
}

TEST_F(Fit_commands, ShowingRowsBlinksOnlyWhatBelongsToTheTable) {
    CDIMENSION* in = linear(C_point(0, 0), C_point(20, 0), C_point(10, 10));
    CDIMENSION* out = linear(C_point(0, 50), C_point(40, 50), C_point(20, 60));
    run(211, *in);
    ASSERT_TRUE(fit_table().rowGraphics(0));

    h.clearLogs();
    run(213, *out);
    EXPECT_TRUE(h.display().lines().empty());
    run(213, *in);
    EXPECT_FALSE(h.display().lines().empty());

    // A click on the row's size text blinks the row and its dimension.
    C_group* row = fit_table().rowGraphics(0);
    C_point at;
    for (C_member_iter it(*row); C_geometric* m = it.next();)
        if (m->name() == "measure") at = m->significantPoint();
    start(212);
    h.clearLogs();
    h.point(at.x, at.y);
    const std::size_t withRow = h.display().lines().size();
    EXPECT_GT(withRow, 0u);
    h.clearLogs();
    h.point(500, 500);   // nothing there
    EXPECT_TRUE(h.display().lines().empty());
}

}  // namespace

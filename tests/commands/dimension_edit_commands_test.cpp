// tests/commands/dimension_edit_commands_test.cpp - the commands that change or delete existing
// dimensions: deleting with the running-row question and the fit table, rewriting the value,
// taking the style, the unit factors and the arrow kind, the refusals of hidden layers and
// variable dimensions, moving the dimension line and the text (and leaving between the steps;
// the edge under the old place drawn again), and the dimension dialog accepted and cancelled.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "commands/handlers/dimension_actions.h"
#include "commands/handlers/dimension_edit_actions.h"
#include "core/layer_table.h"
#include "settings/settings.h"
#include "dialogs/dimension_info_dialog.h"
#include "dimension/vardim.h"
#include "elements/line/line.h"
#include "shell/canvas.h"
#include "tests/commands/dimension_fixture.h"

namespace {

using namespace command_testing;

class Dimension_edit_commands : public Dimension_test {
protected:
    /// A running master of the free points (0, 0) and (50, 0) made by command 58.
    CDIMENSION* runningMaster() {
        start(58);
        h.point(0, 0);
        h.point(50, 0);
        h.point(25, 10);
        h.cancel();
        return dimensions().back();
    }
    /// The current fit H7 attached to the dimension by command 211 with the table switch on.
    void fit(CDIMENSION& d) {
        fit_tolerance().execute(0, "H7");
        fit_table().execute(0, "1");
        start(211);
        pickDimension(d);
        h.cancel();
    }
};

TEST_F(Dimension_edit_commands, DeletingARunningMasterAsksFirstAndKeepsItsFitUntilConfirmed) {
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept" : "deleted");
        h.clearLogs();
        CDIMENSION* master = runningMaster();
        fit(*master);
        ASSERT_FALSE(master->fitText().isEmpty());
        ASSERT_EQ(fit_table().rowCount(), 1);
        ASSERT_TRUE(fit_table().tableGroup());
        const C_string upper = master->params().upper;

        start(59);
        h.messages().answerYesNo(keep);
        pickDimension(*master);
        const std::vector<int> shown = h.messages().shownNumbers();
        EXPECT_NE(std::find(shown.begin(), shown.end(), 948), shown.end());
        if (keep) {
            // Nothing of the dimension changed: its fit, deviations and row are all there.
            ASSERT_EQ(dimensions().size(), 1u);
            EXPECT_STREQ(master->fitText().text(), " H7");
            EXPECT_STREQ(master->params().upper.text(), upper.text());
            EXPECT_EQ(fit_table().rowCount(), 1);
            EXPECT_TRUE(fit_table().tableGroup());
            h.cancel();
            discard(master);
        } else {
            // Gone (a running dimension is not kept for restoring), and out of the table.
            EXPECT_TRUE(dimensions().empty());
            EXPECT_EQ(fit_table().rowCount(), 0);
            EXPECT_FALSE(fit_table().tableGroup());
            EXPECT_TRUE(near(fit_table_position(), C_point(25, 25)));
        }
        h.cancel();
        reset_fit_state();
    }
}

TEST_F(Dimension_edit_commands, DeletingTheFarthestMemberBeyondTheOriginAsksToo) {
    start(58);
    h.point(0, 0);
    h.point(50, 0);
    h.point(25, 10);
    h.point(-20, 0);   // the origin's other side: the master records this end
    h.point(30, 0);    // a member between origin and far end
    h.cancel();
    ASSERT_EQ(dimensions().size(), 3u);
    CDIMENSION* master = dimensions()[0];
    CDIMENSION* beyond = dimensions()[1];
    CDIMENSION* inside = dimensions()[2];
    ASSERT_EQ(beyond->params().nc & 0x10, 0x10);
    start(59);
    h.messages().answerYesNo(true);
    pickDimension(*beyond);
    EXPECT_EQ(dimensions().size(), 3u);
    h.messages().answerYesNo(false);
    pickDimension(*beyond);
    EXPECT_EQ(dimensions().size(), 2u);
    h.clearLogs();
    pickDimension(*inside);   // a member within the row goes without a question
    EXPECT_EQ(dimensions().size(), 1u);
    EXPECT_EQ(dimensions()[0], master);
    const std::vector<int> shown = h.messages().shownNumbers();
    EXPECT_EQ(std::find(shown.begin(), shown.end(), 948), shown.end());
}

TEST_F(Dimension_edit_commands, DeletingAPlainDimensionAsksNothing) {
    CDIMENSION* d = linear(C_point(0, 0), C_point(30, 0), C_point(15, 10));
    h.database().select(d);
    start(59);
    EXPECT_EQ(h.rightButton(200, 200), -1);   // no dimension: the pick waits
    pickDimension(*d);
    EXPECT_TRUE(dimensions().empty());
    EXPECT_EQ(h.selection().count(), 0);
    const std::vector<int> shown = h.messages().shownNumbers();
    EXPECT_EQ(std::find(shown.begin(), shown.end(), 948), shown.end());
}

TEST_F(Dimension_edit_commands, ValueStyleUnitAndArrowAreTakenIntoThePickedDimension) {
    CDIMENSION* d = linear(C_point(0, 0), C_point(50, 0), C_point(25, 10));
    C_dim_params& p = d->params();

    p.text = "abc";
    p.ps |= 0x50;
    start(85);
    pickDimension(*d);
    EXPECT_STREQ(p.text.text(), "50");
    EXPECT_EQ(p.ps & 0x50, 0);

    settings.dimensionStyle().height = 5.0f;
    settings.dimensionStyle().decimals = 3;
    start(86);
    pickDimension(*d);
    EXPECT_FLOAT_EQ(p.height, 5.0f);
    EXPECT_EQ(p.decimals, 3);

    settings.setLengthUnitFactor(0.001);
    start(199);
    pickDimension(*d);
    EXPECT_DOUBLE_EQ(p.unitFactor, 0.001);
    EXPECT_STREQ(p.text.text(), "0,05");

    // Without a second factor the dimension keeps what it shows; with one it takes it.
    start(293);
    pickDimension(*d);
    EXPECT_DOUBLE_EQ(p.unitFactor, 0.001);
    EXPECT_STREQ(p.text.text(), "0,05");
    settings.setSecondUnitFactor(1.0 / 25.4);
    pickDimension(*d);
    EXPECT_DOUBLE_EQ(p.unitFactor, 1.0 / 25.4);
    EXPECT_STREQ(p.text.text(), "1,969");

    settings.dimensionStyle().arrow = 0x44;
    start(292);
    pickDimension(*d);
    EXPECT_EQ(p.arrow, 0x44);
}

TEST_F(Dimension_edit_commands, HiddenLayersAndVariableDimensionsAreRefused) {
    struct Case {
        int command;
        bool variable;
        int message;
    };
    for (const Case& c : {Case{85, false, 23}, Case{86, false, 23}, Case{292, false, 23}, Case{59, false, 23},
                          Case{85, true, 817}, Case{86, true, 817}, Case{199, true, 817}, Case{293, true, 817}}) {
        SCOPED_TRACE(c.command);
        h.cancel();
        h.clearLogs();
        CDIMENSION* d = nullptr;
        if (c.variable) {
            auto* v = new CVARDIM;
            v->setPoints(C_point(0, 0), C_point(40, 0));
            v->compute(C_point(20, 10));
            v->updateText();
            d = v;
        } else {
            d = new CDIMENSION(no_element(), no_element(), C_point(0, 0), C_point(40, 0), C_point(20, 10));
            d->setLayer(7);
        }
        add(d);
        const int layerState = settings.layerTable().state(7);
        if (!c.variable) settings.layerTable().setState(7, 0x01);   // drawn, not shown for editing
        const C_dim_params before = d->params();
        settings.dimensionStyle().arrow = 0x08;
        settings.dimensionStyle().height = 7.0f;
        start(c.command);
        pickDimension(*d);
        settings.layerTable().setState(7, layerState);
        ASSERT_FALSE(h.boxes().empty());
        EXPECT_EQ(h.boxes().back(), c.message);
        ASSERT_EQ(dimensions().size(), 1u);
        EXPECT_EQ(d->params().arrow, before.arrow);
        EXPECT_FLOAT_EQ(d->params().height, before.height);
        EXPECT_STREQ(d->params().text.text(), before.text.text());
        h.cancel();
        discard(d);
    }
}

TEST_F(Dimension_edit_commands, MovingTheLineAndTheTextChangeOnlyThePickedDimension) {
    CDIMENSION* d = linear(C_point(0, 0), C_point(40, 0), C_point(20, 10));
    start(88);
    pickDimension(*d);
    EXPECT_EQ(h.step(), 1);
    h.move(20, 25);
    EXPECT_GT(h.display().lines().size(), 0u);
    h.point(20, 25);
    EXPECT_EQ(h.step(), 0);
    ASSERT_EQ(dimensions().size(), 1u);   // the work copy never enters the drawing
    EXPECT_NEAR(std::fabs(d->params().lld), 25.0, 1e-9);
    EXPECT_TRUE(spans(*d, C_point(0, 0), C_point(40, 0)));

    start(115);
    pickDimension(*d);
    h.point(30, 40);
    ASSERT_EQ(dimensions().size(), 1u);
    EXPECT_NEAR(d->textLinePoint().y, 40.0, 1e-9);   // the text line passes through the point
    EXPECT_GT(d->params().pct, 0.5);   // the text moved towards the second end

    // Leaving between the two steps frees the work copy (the leak check sees it).
    start(115);
    pickDimension(*d);
    EXPECT_EQ(h.step(), 1);
    h.cancel();
    start(88);
    pickDimension(*d);
    h.cancel();
    EXPECT_EQ(dimensions().size(), 1u);
}

// The points of the first path the echo drew (the text frame), up to its flush.
std::vector<C_point> first_path(const std::vector<std::string>& lines) {
    std::vector<C_point> points;
    for (const std::string& line : lines) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "moveTo" && !points.empty()) break;
        if (word == "flushPath" && !points.empty()) break;
        if (word != "moveTo" && word != "lineTo") continue;
        double x = 0, y = 0;
        in >> x >> y;
        points.emplace_back(x, y);
    }
    return points;
}

::testing::AssertionResult same_path(const std::vector<C_point>& got, const std::vector<C_point>& expected) {
    if (got.size() != expected.size())
        return ::testing::AssertionFailure() << got.size() << " points, not " << expected.size();
    for (std::size_t i = 0; i < got.size(); ++i)
        if (!near(got[i], expected[i], 1e-4))
            return ::testing::AssertionFailure() << "point " << i << ": " << got[i].x << " " << got[i].y << " not "
                                                 << expected[i].x << " " << expected[i].y;
    return ::testing::AssertionSuccess();
}

TEST_F(Dimension_edit_commands, ThePreviewsFrameTheTextWhereItWillStand) {
    // Text height 2.5, half the text of "40.00" 2.1.
    struct Row {
        const char* name;
        int command;
        C_point cursor;
        C_point a, b, position;   // the linear dimension
        unsigned char nc, hv;
        double angle;
        std::vector<C_point> frame;
    };
    const double down = -1.5707963267948966;
    const Row rows[] = {
        // 115, running (text at extension line end 2): across that extension line at the
        // cursor, on the dimension line's side.
        {"text of a running dimension", 115, C_point(45, 30), C_point(0, 0), C_point(40, 0), C_point(20, 10), 0x04, 0,
         0.0, {{43.75, 30}, {43.75, 34.2}, {46.25, 34.2}, {46.25, 30}, {43.75, 30}}},
        {"text of a running dimension below its points", 115, C_point(45, -30), C_point(0, 0), C_point(40, 0),
         C_point(20, -10), 0x04, 0, 0.0, {{43.75, -30}, {43.75, -34.2}, {46.25, -34.2}, {46.25, -30}, {43.75, -30}}},
        // 88, running: the same frame, at the text on the moved extension line end.
        {"line of a running dimension", 88, C_point(30, 25), C_point(0, 0), C_point(40, 0), C_point(20, 10), 0x04, 0,
         0.0, {{38.75, 26.5}, {38.75, 30.7}, {41.25, 30.7}, {41.25, 26.5}, {38.75, 26.5}}},
        // 88, a vertical dimension whose text would run downwards (3 pi / 2): turned round.
        {"line of an oriented dimension", 88, C_point(-15, 20), C_point(0, 40), C_point(0, 0), C_point(-10, 20), 0,
         0x02, down, {{-16, 17.9}, {-18.5, 17.9}, {-18.5, 22.1}, {-16, 22.1}, {-16, 17.9}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CDIMENSION* d = linear(row.a, row.b, row.position);
        d->params().nc = row.nc;
        if (row.hv) {
            d->params().hv = row.hv;
            d->params().angle = row.angle;
        }
        start(row.command);
        pickDimension(*d);
        ASSERT_EQ(h.step(), 1);
        h.display().clearLog();
        h.move(row.cursor.x, row.cursor.y);
        EXPECT_TRUE(same_path(first_path(h.display().lines()), row.frame));
        h.cancel();
        discard(d);
    }

    // 115 on angle dimensions: the frame across the direction from the vertex; a running angle
    // dimension shows the outline of its text on the arc, 18 points.
    for (unsigned char nc : {0x00, 0x40}) {
        SCOPED_TRACE(nc);
        C_dim_params q = settings.dimensionStyle();
        q.type = 1;
        q.intersection = C_point(0, 0);
        q.p1 = C_point(20, 0);
        q.p2 = C_point(0, 20);
        q.lld = 15;
        q.arcSpan = 1.5707963267948966;
        q.nc = nc;
        auto* a = new CDIMENSION(q);
        add(a);
        a->updateText();
        start(115);
        h.rightButton(10.6066, 10.6066);
        ASSERT_EQ(h.step(), 1);
        h.display().clearLog();
        h.move(5, 25);
        const std::vector<C_point> frame = first_path(h.display().lines());
        if (nc == 0) {
            ASSERT_EQ(frame.size(), 5u);
            // The frame's base (corners 0 and 3) runs across the direction from the vertex to
            // the middle of the base.
            const C_point middle((frame[0].x + frame[3].x) / 2, (frame[0].y + frame[3].y) / 2);
            const C_point along = frame[3] - frame[0];
            // (The log holds six digits.)
            EXPECT_NEAR((along.x * middle.x + along.y * middle.y) / (along.distance(C_point()) * middle.distance(C_point())),
                        0.0, 1e-4);
            EXPECT_NEAR(along.distance(C_point()), a->textLength(), 1e-3);
        } else {
            ASSERT_EQ(frame.size(), 19u);   // 18 points and back to the first
            EXPECT_TRUE(near(frame.front(), frame.back(), 1e-9));
            const double inner = frame[0].distance(C_point());
            for (int i = 0; i < 9; ++i) {
                EXPECT_NEAR(frame[i].distance(C_point()), inner, 1e-3) << i;
                EXPECT_NEAR(frame[9 + i].distance(C_point()), inner + 2.5, 1e-3) << i;
            }
        }
        h.cancel();
        discard(a);
    }
}

TEST_F(Dimension_edit_commands, ArrowKindsRoundTripThroughTheDialogChoices) {
    for (int arrow : {0x00, 0x01, 0x02, 0x03, 0x04, 0x08, 0x21, 0x42, 0x60}) {
        int m = 0, e = 0, f = 0, kept = 0;
        decode_arrow_kind(arrow, m, e, f, kept);
        EXPECT_EQ(encode_arrow_kind(m, e, f, kept), arrow) << arrow;
    }
    int m = 0, e = 0, f = 0, kept = 0;
    decode_arrow_kind(0x43, m, e, f, kept);
    EXPECT_EQ(m, 4);
    EXPECT_EQ(encode_arrow_kind(5, 1, 1, 0x2c), 0x3c);
    EXPECT_EQ(encode_arrow_kind(6, 1, 1, 0x2c), 0xac);
}

TEST_F(Dimension_edit_commands, TheDialogWritesBackOnlyWhenAccepted) {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    auto* saved = run_dimension_dialog;
    CDIMENSION* d = linear(C_point(0, 0), C_point(40, 0), C_point(20, 10));
    d->params().decimals = 0x82;
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        static bool accepting;
        static double heightShown;
        accepting = accept;
        heightShown = 0.0;
        run_dimension_dialog = [](DimensionInfoDialog& dialog) {
            heightShown = dialog.value(0);
            dialog.setValue(0, 6.0);
            dialog.setSpin(0, 4);
            dialog.setComboIndex(0, 1);   // style 2
            return accepting ? 1 : 0;
        };
        start(216);
        EXPECT_EQ(h.command()->kind(), 0);
        pickDimension(*d);
        EXPECT_DOUBLE_EQ(heightShown, 2.5);
        if (accept) {
            EXPECT_FLOAT_EQ(d->params().height, 6.0f);
            EXPECT_EQ(d->params().decimals, 0x84);   // the flag bit stays
            EXPECT_EQ(d->params().arrow, 0x04);
            EXPECT_STREQ(d->params().text.text(), "40,0000");
        } else {
            EXPECT_FLOAT_EQ(d->params().height, 2.5f);
            EXPECT_EQ(d->params().decimals, 0x82);
            EXPECT_EQ(d->params().arrow, 2);
        }
    }
    run_dimension_dialog = saved;
}

// Moving the dimension line (and the text) paints the old place over with the background: the
// edge that ran under it is drawn again, as "Neu zeichnen" would.
TEST_F(Dimension_edit_commands, MovingTheLineOrTheTextDrawsAgainTheEdgeUnderIt) {
    for (int command : {88, 115}) {
        SCOPED_TRACE(command);
        C_geometric* edge = add(new CLINE(C_point(-10, 10), C_point(50, 10)));
        CDIMENSION* d = linear(C_point(0, 0), C_point(40, 0), C_point(20, 10));
        QWidget parent;
        C_canvas_display canvas(nullptr, 0, 0, 400, 300, &parent);
        canvas.resetView(C_box(-20, -20, 60, 40));
        h.setMainDisplay(&canvas);
        h.database().redrawAll(&canvas);
        const QRgb background = canvas.image().pixel(2, 2);
        auto edgeInked = [&](double x) {
            const QImage& picture = canvas.image();
            std::int16_t px = 0, py = 0;
            canvas.toPixel(C_point(x, 10), px, py);
            for (int dy = -1; dy <= 1; ++dy) {
                if (picture.valid(px, py + dy) && picture.pixel(px, py + dy) != background) return true;
            }
            return false;
        };
        for (double x = -8; x <= 48; x += 2) ASSERT_TRUE(edgeInked(x)) << "before, at " << x;
        start(command);
        pickDimension(*d);
        h.point(20, 28);
        for (double x = -8; x <= 48; x += 2) EXPECT_TRUE(edgeInked(x)) << "after, at " << x;
        h.cancel();
        h.setMainDisplay(nullptr);
        discard(d);
        h.database().remove(edge);
    }
}

}  // namespace

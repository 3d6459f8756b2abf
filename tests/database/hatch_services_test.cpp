// tests/database/hatch_services_test.cpp - the database side of hatches: obstacles found in the drawing
// that holds the hatch, dimension texts kept free through their outline, boundary texts, and the
// kept drawings of the drawing that a hatch's first drawing leaves standing.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/drawing_changes.h"
#include "database/database.h"
#include "dimension/dimension.h"
#include "display/recording_display.h"
#include "elements/group/group.h"
#include "elements/hatch/hatch.h"
#include "elements/line/line.h"
#include "elements/text/text.h"
#include "settings/settings.h"
#include "tests/dimension/dimension_fixture.h"

namespace {

using namespace dimension_fixture;

class HatchServicesTest : public DimensionTest {
protected:
    void SetUp() override {
        DimensionTest::SetUp();
        around_ = settings.hatchAroundTexts();
        settings.setHatchAroundTexts(0);
        previous_ = C_database::instance;
        C_database::instance = &db_;
    }
    void TearDown() override {
        C_database::instance = previous_;
        settings.setHatchAroundTexts(around_);
        DimensionTest::TearDown();
    }
    CHATCH* hatch(double distance) { return hatchIn(db_, distance, 0); }
    static CHATCH* hatchIn(C_database& db, double distance, unsigned char solid) {
        C_tslist<C_geometric> list;
        list.append(new CLINE(C_point(0, 0), C_point(100, 0)));
        list.append(new CLINE(C_point(100, 0), C_point(100, 50)));
        list.append(new CLINE(C_point(100, 50), C_point(0, 50)));
        list.append(new CLINE(C_point(0, 50), C_point(0, 0)));
        C_hatch_params f;
        f.distance = distance;
        f.angle = 0.0;
        auto* h = new CHATCH(f, list, solid);
        list.clear();
        h->setLayer(1);
        db.insert(h);
        return h;
    }
    // A dimension from a to b with its text at a line distance of 5.
    CDIMENSION* dimension(C_point a, C_point b) {
        auto* d = new CDIMENSION(params(0, 0, a, b));
        d->params().lld = 5;
        d->updateText();
        return d;
    }
    // The text "X" of height 5 at (40, 20), inside the hatch.
    static CTEXT* text_x() {
        C_text_data t;
        t.text = "X";
        t.countLines();
        t.position = C_point(40, 20);
        t.height = 5;
        return new CTEXT(t);
    }
    static int inside(const std::vector<C_segment>& segments, const C_box& b) {
        int n = 0;
        for (const C_segment& s : segments)
            for (double t = 0.0; t <= 1.0; t += 0.0005)
                if (b.containsPointStrict(s.start + (s.end - s.start) * t)) {
                    ++n;
                    break;
                }
        return n;
    }

    C_database db_;
    C_database* previous_ = nullptr;
    int around_ = 0;
};

TEST_F(HatchServicesTest, DimensionTextsStayFree) {
    CDIMENSION* d = dimension(C_point(20, 20), C_point(80, 20));
    db_.insert(d);
    C_group outline;
    C_tslist<C_geometric> first, second;
    unsigned char id = 1;
    d->collectTextOutline(first, second, &outline, &id);
    first.clear();
    second.clear();
    C_box textBox;
    outline.getBox(textBox);
    ASSERT_FALSE(textBox.isEmpty());
    C_box inner(textBox.min.x + 0.01, textBox.min.y + 0.01, textBox.max.x - 0.01, textBox.max.y - 0.01);

    CHATCH* h = hatch(0.5);
    h->computeLines();
    EXPECT_GT(inside(h->lineCache().front(), inner), 0);
    settings.setHatchAroundTexts(1);
    h->computeLines();
    EXPECT_EQ(inside(h->lineCache().front(), inner), 0);
    // The lines around the text are still there.
    C_box around(textBox.min.x - 5, textBox.min.y, textBox.min.x - 1, textBox.max.y);
    EXPECT_GT(inside(h->lineCache().front(), around), 0);
}

TEST_F(HatchServicesTest, HatchesOfAnotherDrawingFindNoObstacles) {
    // A text of the edited drawing does not reach a hatch held by another database.
    db_.insert(text_x());
    C_database other;
    C_tslist<C_geometric> list;
    list.append(new CLINE(C_point(0, 0), C_point(100, 0)));
    list.append(new CLINE(C_point(100, 0), C_point(100, 50)));
    list.append(new CLINE(C_point(100, 50), C_point(0, 50)));
    list.append(new CLINE(C_point(0, 50), C_point(0, 0)));
    C_hatch_params f;
    f.distance = 1;
    auto* h = new CHATCH(f, list, 0);
    list.clear();
    h->setLayer(1);
    other.insert(h);
    settings.setHatchAroundTexts(1);
    h->computeLines();
    const int around = h->segmentCount();
    EXPECT_GT(around, 0);
    settings.setHatchAroundTexts(0);
    h->computeLines();
    EXPECT_EQ(h->segmentCount(), around);
}

TEST_F(HatchServicesTest, AHatchsFirstDrawingLeavesTheKeptDrawingsStanding) {
    // The hatch keeps its lines or planes free of an obstacle in it, through groups of its own
    // that are in no drawing: filling them changes none of the drawing's boxes. A dimension
    // drawn ahead of the hatch and the index of the root made ahead of it stay as they were made.
    struct Case {
        const char* name;
        unsigned char solid;
        bool text;   // a text as the obstacle, else a dimension
    } cases[] = {
        {"lines around a dimension", 0, false},
        {"lines around a text", 0, true},
        {"planes around a dimension", 1, false},
        {"planes around a text", 1, true},
    };
    settings.setHatchAroundTexts(1);
    const float styleHeight = settings.dimensionStyle().height;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C_database db;
        C_database::instance = &db;
        db.insert(dimension(C_point(20, 70), C_point(80, 70)));
        if (c.text)
            db.insert(text_x());
        else
            db.insert(dimension(C_point(20, 20), C_point(80, 20)));
        hatchIn(db, 1.0, c.solid);
        // Far off, so that the window shows a part of the sheet: the redraw keeps an index.
        db.insert(new CLINE(C_point(900, 700), C_point(901, 701)));

        const C_box window(-10, -10, 110, 90);
        C_recording_display device;
        device.setView(window, 1);
        auto draw = [&] {
            device.clearLog();
            db.redrawWindow(&device, window);
            return device.lines();
        };
        const std::uint64_t boxes = C_group::boxVersion();
        const std::vector<std::string> first = draw();
        EXPECT_EQ(C_group::boxVersion(), boxes);
        const C_spatial_index* index = db.keptIndex();
        EXPECT_NE(index, nullptr);

        // A style change that nothing counts shows only in a dimension drawn anew: the second
        // drawing gives what the first one kept.
        settings.dimensionStyle().height = 5.0f;
        EXPECT_EQ(draw(), first);
        EXPECT_EQ(C_group::boxVersion(), boxes);
        EXPECT_EQ(db.keptIndex(), index);
        note_drawing_change();
        EXPECT_NE(draw(), first) << "the style shows once a change is counted";
        settings.dimensionStyle().height = styleHeight;
    }
}

}  // namespace

// tests/commands/pick_inputs_test.cpp - the element-pick inputs and the special inputs: what
// each pushes and appends, cursor-first picks that leave their point on a failure, the
// full-circle and picked-twice refusals, the right-button marker, the layer pick, keys that
// pick like buttons, the dimension point, the polygon and window selections, the rotation key
// and the display name.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "commands/framework/asm_data.h"
#include "commands/handlers/pick_inputs.h"
#include "core/platform.h"
#include "elements/arc/arc.h"
#include "elements/line/line.h"
#include "tests/commands/command_fixture.h"

namespace {

using namespace command_testing;

constexpr double pi = 3.141592653589793;

class Pick_inputs : public Command_test {
protected:
    std::int16_t run(C_input& input, std::int16_t code, C_point at) { return input.input(&data, &at, code); }
    int picked() {
        int n = 0;
        auto it = data.elementIterator();
        while (it->next()) ++n;
        return n;
    }
    C_geometric* first() {
        auto it = data.elementIterator();
        return it->next();
    }
    C_asm_data data;
};

TEST_F(Pick_inputs, CursorFirstPicksLeaveTheirPointOnAFailure) {
    C_value_text_pick_input valueText;
    EXPECT_EQ(run(valueText, 1002, C_point(50, 50)), 1);
    EXPECT_EQ(data.pointCount(), 1);
    C_line_pick_input line;   // pushes only on success
    EXPECT_EQ(run(line, 1002, C_point(50, 50)), 1);
    EXPECT_EQ(data.pointCount(), 1);
}

TEST_F(Pick_inputs, AKeyPicksLikeAButton) {
    C_geometric* l = add(new CLINE(C_point(0, 0), C_point(10, 0)));
    C_line_pick_input input;
    EXPECT_EQ(run(input, 'q', C_point(5, 1)), 0);
    EXPECT_EQ(first(), l);
    EXPECT_TRUE(near(*data.point(0), C_point(5, 1)));
}

TEST_F(Pick_inputs, FullCirclesAreRefusedWhereOpenCurvesAreNeeded) {
    add(new CARC(C_point(0, 0), 10.0));
    C_edge_pick_input edge;
    EXPECT_EQ(run(edge, 1002, C_point(10, 0)), 1);
    EXPECT_EQ(data.pointCount(), 0);
    add(new CARC(C_point(100, 100), C_point(110, 100), C_point(90, 100)));   // a half arc
    EXPECT_EQ(run(edge, 1002, C_point(100, 110)), 0);
}

TEST_F(Pick_inputs, AnElementPickedAlreadyIsRefused) {
    add(new CLINE(C_point(0, 0), C_point(10, 0)));
    C_new_curve_pick_input input;
    EXPECT_EQ(run(input, 1002, C_point(5, 0)), 0);
    EXPECT_EQ(run(input, 1002, C_point(5, 0)), 1);
    EXPECT_EQ(picked(), 1);
}

TEST_F(Pick_inputs, TheRightButtonEndsSegmentPickingWithTheMarker) {
    add(new CLINE(C_point(0, 0), C_point(10, 0)));
    C_segment_or_button_input input;
    EXPECT_EQ(run(input, 1001, C_point(5, 0)), 0);
    EXPECT_EQ(first(), no_element_marker());
}

TEST_F(Pick_inputs, TheLayerPickSetsTheLayerOfNewElements) {
    C_geometric* l = add(new CLINE(C_point(0, 0), C_point(10, 0)));
    l->setLayer(12);
    C_layer_pick_input input;
    EXPECT_EQ(run(input, 1002, C_point(5, 0)), 0);
    EXPECT_EQ(settings.currentLayer(), 12);
}

TEST_F(Pick_inputs, TheDrawnElementPickAdoptsTheElementsScale) {
    C_geometric* l = add(new CLINE(C_point(0, 0), C_point(10, 0)));
    l->setScale(5.0);
    C_drawn_element_pick_input input;
    EXPECT_EQ(run(input, 1002, C_point(5, 0)), 0);
    EXPECT_DOUBLE_EQ(settings.scale(), 5.0);
}

TEST_F(Pick_inputs, TheDimensionPointOverEmptySpace) {
    C_dimension_point_input input;
    EXPECT_EQ(run(input, 1001, C_point(3, 3)), 0);
    EXPECT_TRUE(near(*data.point(0), C_point(3, 3)));
    EXPECT_EQ(first(), no_element_marker());
    EXPECT_EQ(free_dimension_point_flag, 1);
    free_dimension_point_flag = 0;
    EXPECT_EQ(run(input, 'x', C_point(3, 3)), 1);
}

TEST_F(Pick_inputs, TheDimensionPointCatchesAnEndWithItsElement) {
    C_geometric* l = add(new CLINE(C_point(0, 0), C_point(10, 0)));
    settings.setOrigin(C_point(500, 500));
    C_dimension_point_input input;
    EXPECT_EQ(run(input, 1003, C_point(9, 1)), 0);
    EXPECT_TRUE(near(*data.point(0), C_point(10, 0)));
    EXPECT_EQ(first(), l);
}

TEST_F(Pick_inputs, APolygonCollectsCornersThenSelects) {
    C_geometric* inside = add(new CLINE(C_point(1, 1), C_point(2, 2)));
    add(new CLINE(C_point(50, 50), C_point(60, 60)));
    C_polygon_select_input input;
    EXPECT_EQ(run(input, 1002, C_point(0, 0)), 1);
    EXPECT_EQ(run(input, 1002, C_point(10, 0)), 1);
    EXPECT_EQ(run(input, 1002, C_point(10, 10)), 1);
    EXPECT_EQ(run(input, 1003, C_point(0, 10)), 0);
    EXPECT_EQ(data.pointCount(), 4);
    ASSERT_EQ(picked(), 1);
    EXPECT_EQ(first(), inside);
}

TEST_F(Pick_inputs, TheLayerWindowSelectionReplacesTheData) {
    C_geometric* shown = add(new CLINE(C_point(1, 1), C_point(2, 2)));
    C_geometric* hidden = add(new CLINE(C_point(3, 3), C_point(4, 4)));
    hidden->setLayer(40);
    const int state = settings.layerTable().state(40);
    settings.layerTable().setState(40, layer_drawable);   // drawn but not editable
    C_layer_window_select_input input;
    data.pushPoint(C_point(0, 0));
    EXPECT_EQ(run(input, event_return, C_point(10, 10)), 0);
    EXPECT_EQ(data.pointCount(), 0);   // the corners are gone
    ASSERT_EQ(picked(), 1);
    EXPECT_EQ(first(), shown);
    EXPECT_EQ(h.boxes(), std::vector<int>{23});
    settings.layerTable().setState(40, state);
}

TEST_F(Pick_inputs, TheWindowSelectionKeepsItsCorners) {
    add(new CLINE(C_point(1, 1), C_point(2, 2)));
    C_window_select_input input;
    data.pushPoint(C_point(0, 0));
    EXPECT_EQ(run(input, event_return, C_point(10, 10)), 0);
    EXPECT_EQ(data.pointCount(), 2);
    EXPECT_EQ(picked(), 1);
}

TEST_F(Pick_inputs, TheRotationKeyTurnsByTheAngleUnit) {
    struct Case {
        int units;
        C_point expected;
    };
    const Case cases[] = {{360, C_point(0, 1)}, {720, C_point(std::sqrt(0.5), std::sqrt(0.5))}};
    for (const Case& c : cases) {
        settings.setAngleUnit(c.units);
        data.clear();
        data.pushPoint(C_point(0, 0));
        data.pushPoint(C_point(1, 0));
        C_rotate_key_input input;
        h.messages().answerNumber(90);
        EXPECT_EQ(run(input, 'w', C_point()), 0);
        EXPECT_TRUE(near(*data.point(0), c.expected, 1e-9)) << c.units << " " << *data.point(0);
    }
}

TEST_F(Pick_inputs, TheDisplayNameWithItsDefaults) {
    C_display_name_input input;
    h.messages().answerOffered();
    h.messages().answerOffered();
    h.messages().answerOffered();
    EXPECT_EQ(run(input, 'd', C_point(1, 1)), 0);
    std::string host = host_name(49);
    if (host.empty()) host = "unix";
    EXPECT_EQ(data.text().str(), host + ":0.0");
    EXPECT_EQ(run(input, 1002, C_point(1, 1)), 0);
    EXPECT_EQ(data.text().str(), "");
    EXPECT_EQ(run(input, 'x', C_point(1, 1)), 1);
}

TEST_F(Pick_inputs, ButtonInputsRejectKeys) {
    C_button_only_input buttons;
    EXPECT_EQ(run(buttons, 1003, C_point()), 0);
    EXPECT_EQ(run(buttons, 'a', C_point()), 1);
    EXPECT_EQ(data.pointCount(), 0);
    C_raw_button_input raw;
    EXPECT_EQ(run(raw, 1001, C_point(2, 2)), 0);
    EXPECT_EQ(data.pointCount(), 1);
    C_polygon_point_input polygon;
    EXPECT_EQ(run(polygon, 1002, C_point(3, 3)), 1);
    EXPECT_EQ(run(polygon, 1001, C_point(4, 4)), 0);
    EXPECT_EQ(data.pointCount(), 3);
}

}  // namespace

// tests/commands/echoes_test.cpp - the echoes on the recording display: the echo frame and its
// canvas state, point marks, rectangle, polygon, text frame, the foot echoes, the circle echoes'
// prompts, the view cursor echoes, and the drag echoes with their box outline, their limits
// and the picture shortcut of large copies.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "commands/framework/asm.h"
#include "commands/framework/asm_data.h"
#include "commands/framework/handlers.h"
#include "commands/handlers/drag_echoes.h"
#include "commands/handlers/echoes.h"
#include "elements/group/group.h"
#include "elements/line/line.h"
#include "elements/text/text.h"
#include "tests/commands/command_fixture.h"

namespace {

using namespace command_testing;

constexpr double pi = 3.141592653589793;

class Echoes : public Command_test {
protected:
    Echoes() { canvas_echo_kind = 0; }
    ~Echoes() override {
        placement_symbol = nullptr;
        loaded_element_count = 0;
        drag_box = C_box();
    }
    std::vector<std::string> lines(const char* word) {
        std::vector<std::string> out;
        for (const std::string& l : h.display().lines())
            if (l.rfind(word, 0) == 0) out.push_back(l);
        return out;
    }
    C_asm_data data;
};

TEST_F(Echoes, TheFrameErasesWithBitOneAndStartsAPathWithBitTwo) {
    C_rubber_line_echo echo;
    data.pushPoint(C_point(0, 0));
    canvas_echo_kind = 1;
    echo.echo(&data, C_point(5, 5), echo_erase);
    EXPECT_EQ(canvas_echo_kind, 0);
    EXPECT_TRUE(h.display().lines().empty());
    canvas_echo_restart = 0;
    echo.echo(&data, C_point(5, 5), echo_both);
    EXPECT_EQ(canvas_echo_kind, 1);
    EXPECT_EQ(canvas_echo_restart, 1);
    ASSERT_EQ(lines("drawStyledLine").size(), 1u);
    EXPECT_NE(lines("drawStyledLine")[0].find("mode=2"), std::string::npos);
}

TEST_F(Echoes, PointMarksLeaveTheCanvasStateAlone) {
    C_point_marks_echo echo;
    for (int i = 0; i < 3; ++i) data.pushPoint(C_point(i, i));
    canvas_echo_kind = 1;
    echo.echo(&data, C_point(), echo_erase);
    EXPECT_EQ(canvas_echo_kind, 1);
    EXPECT_TRUE(h.display().lines().empty());
    echo.echo(&data, C_point(), echo_draw);
    EXPECT_EQ(h.display().count("drawCross"), 3);
}

TEST_F(Echoes, TheRectangleStartsAtItsLowerLeftCornerEitherWay) {
    C_rectangle_echo echo;
    data.pushPoint(C_point(10, 10));
    echo.echo(&data, C_point(0, 0), echo_draw);
    const std::vector<std::string> first = h.display().lines();
    h.clearLogs();
    data.clear();
    data.pushPoint(C_point(0, 0));
    echo.echo(&data, C_point(10, 10), echo_draw);
    EXPECT_EQ(h.display().lines(), first);
    ASSERT_GE(lines("moveTo").size(), 1u);
    EXPECT_EQ(lines("moveTo")[0], "moveTo 0 0");
    EXPECT_EQ(lines("lineTo")[0], "lineTo 0 10");
}

TEST_F(Echoes, ThePolygonIsClosedThroughTheCursor) {
    C_polygon_echo echo;
    data.pushPoint(C_point(0, 0));
    echo.echo(&data, C_point(5, 0), echo_draw);
    EXPECT_EQ(lines("lineTo").size(), 1u);   // one point: an open line
    h.clearLogs();
    data.pushPoint(C_point(5, 5));
    echo.echo(&data, C_point(0, 5), echo_draw);
    EXPECT_EQ(lines("moveTo"), std::vector<std::string>{"moveTo 0 5"});
    EXPECT_EQ(lines("lineTo"), (std::vector<std::string>{"lineTo 5 5", "lineTo 0 0", "lineTo 0 5"}));
}

TEST_F(Echoes, TheTextFrameTurnsWithOrthogonalInput) {
    settings.textStyle().text = "ABCD";
    settings.textStyle().countLines();
    settings.textStyle().angle = 0.2;
    settings.setOrthoOn(1);
    settings.setOrthoAngle(pi / 2);
    C_text_frame_echo echo;
    echo.echo(&data, C_point(10, 10), echo_draw);
    const auto to = lines("lineTo");
    ASSERT_EQ(to.size(), 4u);
    // The second corner lies left of the cursor: the height runs along -x.
    double x = 0.0, y = 0.0;
    ASSERT_EQ(std::sscanf(to[0].c_str(), "lineTo %lf %lf", &x, &y), 2);
    EXPECT_LT(x, 10.0);
    EXPECT_NEAR(y, 10.0, 1e-6);
}

TEST_F(Echoes, TheBisectorEchoMeasuresFromTheFartherPointWhenTheValueIsSet) {
    data.pushPoint(C_point(0, 0));    // point 2
    data.pushPoint(C_point(10, 0));   // point 1
    data.pushPoint(C_point(10, 0));   // point 0 equal to point 1
    C_bisector_point_echo echo;
    data.setValue(1.0);
    echo.echo(&data, C_point(5, 5), echo_draw);
    EXPECT_EQ(lines("drawStyledLine")[0].rfind("drawStyledLine 10 0 5 0", 0), 0u) << lines("drawStyledLine")[0];
}

TEST_F(Echoes, TheFootEchoDrawsNothingWithoutAPickedElement) {
    C_element_foot_echo echo;
    echo.echo(&data, C_point(5, 5), echo_draw);
    EXPECT_EQ(h.display().count("drawStyledLine"), 0);
}

TEST_F(Echoes, TheViewCursorEchoesActOnlyOnAStepChange) {
    static int calls[2];
    calls[0] = calls[1] = 0;
    view_cursor_hook = [](int which) { ++calls[which]; };
    C_view_cursor_echo_a a;
    C_view_cursor_echo_b b;
    a.echo(&data, C_point(), echo_both);
    b.echo(&data, C_point(), echo_both);
    EXPECT_EQ(calls[0] + calls[1], 0);
    a.echo(&data, C_point(), echo_draw);
    b.echo(&data, C_point(), echo_draw);
    EXPECT_EQ(calls[0], 1);
    EXPECT_EQ(calls[1], 1);
    view_cursor_hook = nullptr;
}

// --- drag echoes ----------------------------------------------------------------------------------

C_group* group_of(int members) {
    auto* g = new C_group();
    for (int i = 0; i < members; ++i) (new CLINE(C_point(i, 0), C_point(i, 1)))->link(*g);
    return g;
}

TEST_F(Echoes, TheMoveEchoWithoutASymbolDrawsTheDragBoxAtTheCursor) {
    C_move_echo echo;
    echo.echo(&data, C_point(3, 4), echo_draw);
    // The box outline of the zero box: every vector at the cursor.
    for (const std::string& l : lines("lineTo")) EXPECT_EQ(l, "lineTo 3 4");
    EXPECT_EQ(lines("lineTo").size(), 9u);   // four sides and five inner lines
}

TEST_F(Echoes, ASymbolBelowTheEchoLimitIsDrawnElementByElement) {
    std::unique_ptr<C_geometric> symbol(group_of(3));
    placement_symbol = symbol.get();
    settings.setBoxEchoSwitch(1);
    struct Case {
        int loaded;
        bool detailed;
    };
    const int limit = settings.echoBoxLimit();
    const Case cases[] = {{limit, false}, {limit - 1, true}};
    for (const Case& c : cases) {
        loaded_element_count = c.loaded;
        h.clearLogs();
        new_echo_flag = 1;
        C_move_echo echo;
        echo.echo(&data, C_point(10, 10), echo_draw);
        EXPECT_EQ(h.display().count("drawStyledLine") > 0, c.detailed) << c.loaded;
    }
}

TEST_F(Echoes, CopiesAboveTheImageLimitUseThePictureOnLaterMotions) {
    struct Case {
        int members;
        bool picture;
    };
    // The copy is a group holding a copy of the selected group: 2 + members elements; 120 are
    // drawn in full, 121 go into the picture.
    const Case cases[] = {{118, false}, {119, true}};
    settings.setBoxEchoSwitch(1);
    for (const Case& c : cases) {
        for (C_geometric* e : elements()) h.database().deleteElement(e);
        C_geometric* g = add(group_of(c.members));
        h.database().select(g);
        data.clear();
        data.pushPoint(C_point(0, 0));
        C_move_elements_echo echo;
        new_echo_flag = 1;
        echo.echo(&data, C_point(1, 1), echo_draw);
        h.clearLogs();
        echo.echo(&data, C_point(2, 2), echo_both);
        if (c.picture) {
            EXPECT_EQ(canvas_echo_kind, 2) << c.members;
            EXPECT_EQ(h.display().count("drawStyledLine"), 0) << c.members;
            EXPECT_TRUE(near(canvas_echo_current, C_point(2, 2)));
            EXPECT_TRUE(near(canvas_echo_start, C_point(1, 1)));
        } else {
            EXPECT_EQ(canvas_echo_kind, 1) << c.members;
            EXPECT_GT(h.display().count("drawStyledLine"), 0) << c.members;
        }
        h.database().clearSelection();
    }
}

TEST_F(Echoes, ARotateEchoTurnsTheSymbolTowardsTheCursor) {
    std::unique_ptr<C_geometric> symbol(group_of(1));
    placement_symbol = symbol.get();
    settings.setBoxEchoSwitch(1);
    data.pushPoint(C_point(5, 5));
    C_rotate_echo echo;
    echo.echo(&data, C_point(5, 10), echo_draw);   // straight above: a quarter turn
    const auto l = lines("drawStyledLine");
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].rfind("drawStyledLine 5 5 4 5", 0), 0u) << l[0];
}

TEST_F(Echoes, APickedTextIsShownAsItsBoxWithoutTheDetailedEcho) {
    settings.textStyle().text = "AB";
    settings.textStyle().countLines();
    C_geometric* t = add(new CTEXT(C_point(0, 0)));
    data.pushPoint(C_point(0, 0));
    data.appendElement(t);
    C_move_element_echo echo;
    echo.echo(&data, C_point(1, 0), echo_draw);
    EXPECT_EQ(h.display().count("drawText"), 0);
    EXPECT_EQ(lines("moveTo").size(), 6u);   // the outline and its five inner lines
}

TEST_F(Echoes, OnlyErasingDrawsNothing) {
    C_move_element_echo echo;
    canvas_echo_kind = 2;
    echo.echo(&data, C_point(1, 0), echo_erase);
    EXPECT_EQ(canvas_echo_kind, 0);
    EXPECT_TRUE(h.display().lines().empty());
}

// --- circle echoes ----------------------------------------------------------------------------------

TEST_F(Echoes, TheCircleEchoShowsThePromptOfTheChosenStep) {
    data.pushPoint(C_point(0, 0));
    C_circle_echo echo;
    settings.setFullCircleMode(0);
    echo.echo(&data, C_point(3, 4), echo_draw);
    EXPECT_EQ(h.lastPrompt(), 1106);
    settings.setFullCircleMode(1);
    echo.echo(&data, C_point(3, 4), echo_both);
    EXPECT_EQ(h.lastPrompt(), 1107);
    EXPECT_EQ(lines("drawArc")[0].rfind("drawArc 0 0 5 0 8", 0), 0u) << lines("drawArc")[0];
}

TEST_F(Echoes, TheAxisCircleEchoDrawsFourDashedArms) {
    data.pushPoint(C_point(0, 0));
    C_axis_circle_echo echo;
    echo.echo(&data, C_point(10, 0), echo_draw);
    const auto arms = lines("drawStyledLine");
    ASSERT_EQ(arms.size(), 4u);
    EXPECT_EQ(arms[0].rfind("drawStyledLine 0 0 -13 0", 0), 0u) << arms[0];
    EXPECT_NE(arms[0].find("type=2"), std::string::npos);
}

TEST_F(Echoes, TheThreePointArcEchoFollowsTheCursor) {
    data.pushPoint(C_point(1, 0));
    data.pushPoint(C_point(0, 1));
    C_arc_three_points_echo echo;
    echo.echo(&data, C_point(-1, 0), echo_draw);
    EXPECT_EQ(lines("drawArc")[0].rfind("drawArc 0 0 1 0 3.14159", 0), 0u) << lines("drawArc")[0];
}

}  // namespace
